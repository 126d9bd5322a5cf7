// Number text of the figure format: exact forms, the reader, and bit-exact
// round trips, also under a decimal-comma C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "formats/io_number.h"

namespace {

// Writes x into a buffer of the size the writer demands and returns it as a string; f is an
// optional printf-like format, null for the default form.
std::string format(double x, const char* f = nullptr)
{
    char out[IO_NUMBER_TEXT_SIZE];
    // Filling the buffer with a non-zero byte makes sure the terminator comes from the writer and
    // not from memory that happened to be zero.
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(1, io_format_number(x, f, out)) << x;
    return out;
}

// Compares representations, since == would take -0.0 for 0.0 and let a lost sign pass.
bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expect_exact_forms()
{
    struct Case {
        double x;
        const char* format;
        const char* text;
    };
    // Without a format, small values get sixteen decimals and lose trailing zeros: 1.1 ends in
    // 0001, while 0.1 rounds to a clean 0.1. From 100 up the exponent form takes over, with at
    // least three exponent digits, though 100 itself stays plain. At the low end 0.00001 is still
    // plain and 0.000001 is not. A given format decides the case of the exponent letter, and its
    // zeros are trimmed too: 2.500e-001 becomes 2.5e-001.
    const Case cases[] = {
        {0, nullptr, "0"},
        {2.5, nullptr, "2.5"},
        {1000, nullptr, "1E+003"},
        {1234.5, nullptr, "1.2345E+003"},
        {1.1, nullptr, "1.1000000000000001"},
        {0.000001, nullptr, "9.9999999999999995E-007"},
        {100, nullptr, "100"},
        {100.5, nullptr, "1.005E+002"},
        {0.00001, nullptr, "0.00001"},
        {-3, nullptr, "-3"},
        {-1000, nullptr, "-1E+003"},
        {123456789, nullptr, "1.23456789E+008"},
        {1e300, nullptr, "1.0000000000000001E+300"},
        {2.5e-300, nullptr, "2.5E-300"},
        {0.1, nullptr, "0.1"},
        {99.99, nullptr, "99.9899999999999949"},
        {-0.0, nullptr, "-0"},
        {0.5, "%.6lf", "0.5"},
        {0.0000001, "%.6lf", "0"},
        {12.25, "%.6lf", "12.25"},
        {150, "%.6lf", "1.5E+002"}, // the format applies below 100 only
        {0.25, "%.3e", "2.5e-001"},
        {0.25, "%.3E", "2.5E-001"},
        {HUGE_VAL, nullptr, "INF"},
        {-HUGE_VAL, nullptr, "-INF"},
        {NAN, nullptr, "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, format(c.x, c.format)) << "x = " << c.x;
}

// Stands for "the whole text" in the consumed column, so the length of the very long row need not
// be counted by hand.
const size_t kWhole = static_cast<size_t>(-1);

void expect_readings()
{
    struct Case {
        const char* text;
        int rc;
        double value;
        size_t consumed;
    };
    // The consumed count includes leading blanks, so "  -2.5,3" stops after 6 characters. An
    // exponent letter without digits is left unread: "1e" is 1 with one character used. Overflow
    // gives an infinity and underflow gives 0, both as successes; a text without a number gives rc
    // 0, value 0 and nothing consumed.
    const Case cases[] = {
        {"1E+003", 1, 1000, 6},
        {"1e-0007", 1, 1e-7, 7},
        {"9.9999999999999995E-007", 1, 0.000001, 23},
        {"  -2.5,3", 1, -2.5, 6},
        {"+3)", 1, 3, 2},
        {".5", 1, 0.5, 2},
        {"7.", 1, 7, 2},
        {"1.005E+002);", 1, 100.5, 10},
        {"1e", 1, 1, 1},
        {"1e400", 1, HUGE_VAL, 5},
        {"-1e400", 1, -HUGE_VAL, 6},
        {"1e-400", 1, 0, 6},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000001",
         1, 0, kWhole},
        {"INF", 1, HUGE_VAL, 3},
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"-", 0, 0, 0},
        {"+-1", 0, 0, 0},
        {",5", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The start value differs from the expected results, so the zeros of the refused rows must
        // have been written by the reader.
        double value = 42;
        const char* stop = nullptr;
        EXPECT_EQ(c.rc, io_parse_number(c.text, &value, &stop)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        size_t consumed = c.consumed == kWhole ? std::strlen(c.text) : c.consumed;
        EXPECT_EQ(consumed, static_cast<size_t>(stop - c.text)) << c.text;
    }
    // Not terminated: the span ends the number.
    const char digits[] = {'1', '2', '3', '4'};
    double value = 0;
    const char* stop = nullptr;
    // Only the first two of the four digits lie in the span, so the result is 12 and the stop
    // pointer is the end of the span.
    ASSERT_EQ(1, io_parse_number_span(digits, digits + 2, &value, &stop));
    EXPECT_EQ(12.0, value);
    EXPECT_EQ(digits + 2, stop);
}

// Finite doubles of every exponent (random bit patterns) and ordinary values
// of every magnitude class the writer treats differently.
void expect_round_trips()
{
    // The fixed seed gives the same bit patterns on each run, so a failing value can be
    // reproduced.
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double scales[] = {1e-7, 1e-5, 3e-5, 1e-3, 0.1, 0.4, 1, 7, 99, 100, 101, 1e5, 1e200};
    char text[IO_NUMBER_TEXT_SIZE];
    for (int i = 0; i < 200000; ++i) {
        double x;
        // Odd turns take raw bit patterns. Even turns take a scaled value; i / 2 goes up by one
        // from one even turn to the next, so the thirteen scales are used in rotation.
        if (i % 2) {
            uint64_t bits = rng();
            std::memcpy(&x, &bits, sizeof x);
            // Patterns with all exponent bits set are infinities and NaNs, which the bit-for-bit
            // promise leaves out.
            if (!std::isfinite(x))
                continue;
        } else {
            x = unit(rng) * scales[(i / 2) % (sizeof scales / sizeof scales[0])];
        }
        ASSERT_EQ(1, io_format_number(x, nullptr, text));
        ASSERT_LT(std::strlen(text), static_cast<size_t>(IO_NUMBER_TEXT_SIZE));
        double back = 0;
        const char* stop = nullptr;
        ASSERT_EQ(1, io_parse_number(text, &back, &stop)) << text;
        // The reader must use the whole text; a correct value with characters left over would
        // still be a failure.
        ASSERT_EQ('\0', *stop) << text;
        ASSERT_TRUE(same_bits(x, back)) << text << " from " << x;
    }
}

TEST(NumberText, ExactForms)
{
    expect_exact_forms();
}

TEST(NumberText, Reading)
{
    expect_readings();
}

TEST(NumberText, RoundTripsBitForBit)
{
    expect_round_trips();
}

TEST(NumberText, SmallMagnitudesKeepEveryDigit)
{
    // Sixteen decimals hold only twelve significant digits of this value.
    const double x = 1.2345678901234567e-5;
    std::string text = format(x);
    // Finding the digits at position 0 makes this a prefix check. It asks for nineteen decimals
    // and leaves the last digits open, which the bitwise comparison below settles.
    EXPECT_EQ(0u, text.find("0.0000123456789012345"));
    EXPECT_EQ(std::string::npos, text.find('E'));
    double back = 0;
    ASSERT_EQ(1, io_parse_number(text.c_str(), &back, nullptr));
    EXPECT_TRUE(same_bits(x, back));
}

TEST(NumberText, BadArguments)
{
    // The non-empty start value shows that a refused format empties the buffer. The formats
    // refused are a wrong conversion, too large a precision and characters after the conversion.
    char out[IO_NUMBER_TEXT_SIZE] = "x";
    EXPECT_EQ(0, io_format_number(1.0, nullptr, nullptr));
    EXPECT_EQ(0, io_format_number(1.0, "%d", out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, io_format_number(1.0, "%.99lf", out));
    EXPECT_EQ(0, io_format_number(1.0, "%.6lfx", out));
    double value = 5;
    // A null text still sets the value to 0, while a null value pointer is refused even for a
    // readable text.
    EXPECT_EQ(0, io_parse_number(nullptr, &value, nullptr));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(0, io_parse_number("1", nullptr, nullptr));
}

TEST(NumberText, DecimalCommaLocaleChangesNothing)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        << "the fr_FR.UTF-8 locale is missing (scripts/setup.sh generates it)";
    // Confirms that the comma is really in force; otherwise the checks below would prove nothing
    // about it.
    ASSERT_STREQ(",", std::localeconv()->decimal_point);
    expect_exact_forms();
    expect_readings();
    expect_round_trips();
    // A failed ASSERT inside the helpers returns only from that helper, so this restore is still
    // reached.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
