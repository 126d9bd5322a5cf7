// The text form of numbers: whole values of any size, trimmed and untrimmed
// decimals, and the words of undefined, boolean and π-typed values.
#include <clocale>
#include <string>

#include "number_fixture.h"

namespace {

// The exact decimal expansion of the double nearest to 1e100.
const char* const kTenToTheHundred =
    "10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104";

// One value and the exact text expected for it; the plain and the formula tests both build their
// tables from it.
struct TextCase {
    double value;
    const char* text;
};

TEST_F(NumberTest, PlainValuesTrimTheirZeros)
{
    // Plain numbers show at most six decimals, rounded and then stripped of trailing zeros: 2/3
    // gives 0.666667 and 0.5 loses five zeros. Rounding comes before the sign and the whole-value
    // form are settled, so -1e-9 reads "0" rather than "-0", and -4.9999999999 reads "-5". The
    // rows around 2147483647 cross the 32-bit limits in both directions.
    const TextCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {-7.0, "-7"},
        {2147483647.0, "2147483647"},
        {-2147483648.0, "-2147483648"},
        {2147483648.0, "2147483648"},
        {-3e9, "-3000000000"},
        {1e15, "1000000000000000"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.333333"},
        {-2.0 / 3.0, "-0.666667"},
        {123456.125, "123456.125"},
        {1e-9, "0"},
        {-1e-9, "0"},
        {2.0000000001, "2"},
        {-4.9999999999, "-5"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(text(number(c.value)), c.text) << c.value;
}

TEST_F(NumberTest, WholeValuesBeyondThirtyTwoBitsKeepTheirDigits)
{
    // Both points have x = 0, so the lines through them are vertical and have no finite slope. The
    // expected texts show the kernel answering with 1e100 instead, which is whole and must print
    // all its 101 digits.
    FigObject* low = point(0, 0);
    FigObject* high = point(0, 1);
    FigObject* up = placed(obj_create_nb_slope(list, placed(obj_create_line2pts(list, low, high))));
    // Running from high to low reverses the direction, which turns the sign of the slope and
    // nothing else.
    FigObject* down = placed(obj_create_nb_slope(list, placed(obj_create_ray2pts(list, high, low))));
    EXPECT_EQ(text(up), kTenToTheHundred);
    EXPECT_EQ(text(down), std::string("-") + kTenToTheHundred);
}

TEST_F(NumberTest, WordsOfUndefinedBooleanAndPiValues)
{
    FigObject* n = number(0.5);
    // This points at the live record of the number, so the writes in the loop below are what
    // text() reads.
    NumberValue* r = obj_number_value(n);
    struct Case {
        int32_t status;
        int32_t type;
        double value;
        const char* text;
    };
    // An undefined status wins over the type, hence "?" even for a boolean. A π-typed value shows
    // only its sign: 3.14 and 0.0 both read π, -3.14 reads -π. The bytes CF 80 are π in UTF-8.
    // Degrees get no unit and are trimmed like plain numbers.
    const Case cases[] = {
        {NUMBER_UNDEFINED, NUMBER_PLAIN, 1.5, "?"},
        {NUMBER_UNDEFINED, NUMBER_BOOLEAN, 1.0, "?"},
        {NUMBER_ORDINARY, NUMBER_BOOLEAN, 1.0, "True"},
        {NUMBER_ORDINARY, NUMBER_BOOLEAN, 0.0, "False"},
        {NUMBER_ORDINARY, NUMBER_PI, 3.14, "\xCF\x80"},
        {NUMBER_ORDINARY, NUMBER_PI, 0.0, "\xCF\x80"},
        {NUMBER_ORDINARY, NUMBER_PI, -3.14, "-\xCF\x80"},
        {NUMBER_ORDINARY, NUMBER_DEGREES, 45.5, "45.5"},
    };
    for (const Case& c : cases) {
        r->status = c.status;
        r->value_type = c.type;
        r->value = c.value;
        EXPECT_EQ(text(n), c.text) << c.value;
    }
}

TEST_F(NumberTest, FormulasShowingPiKeepTenDecimals)
{
    FigObject* result = placed(obj_create_nb_calculator_result(list, 0, nullptr, "2*pi"));
    ASSERT_NE(result, nullptr);
    // The calculator is not part of the kernel: the test stands in for it.
    ASSERT_EQ(obj_recompute(result), 1);
    result->up_to_date = 1;
    NumberValue* r = obj_number_value(result);
    // Fractions get ten decimals with their zeros kept, so 2.25 becomes 2.2500000000, while a
    // whole value such as 3.0 still prints bare. The two values near 3e9 check that the long form
    // also holds beyond 32 bits.
    const TextCase cases[] = {
        {-0.5, "-0.5000000000"},
        {2.25, "2.2500000000"},
        {-2.25, "-2.2500000000"},
        {1.0 / 3.0, "0.3333333333"},
        {3.0, "3"},
        {3e9 + 0.5, "3000000000.5000000000"},
        {-3e9 - 0.5, "-3000000000.5000000000"},
    };
    for (const TextCase& c : cases) {
        *r = NumberValue{};
        // The record has just been reset to zeros, so no status or type from an earlier row can
        // affect this one.
        r->value = c.value;
        EXPECT_EQ(text(result), c.text) << c.value;
    }
    // With a type other than plain the same result falls back to six decimals, but the zeros stay:
    // 0.500000, not 0.5.
    r->value = 0.5;
    r->value_type = NUMBER_DEGREES;
    EXPECT_EQ(text(result), "0.500000") << "only plain numbers take the long form";

    // The counterpart: a formula without pi gives the ordinary trimmed form, so the long form
    // depends on the formula and not on the number being a calculator result.
    FigObject* plain = placed(obj_create_nb_calculator_result(list, 0, nullptr, "2*e"));
    ASSERT_EQ(obj_recompute(plain), 1);
    plain->up_to_date = 1;
    *obj_number_value(plain) = NumberValue{};
    obj_number_value(plain)->value = -0.5;
    EXPECT_EQ(text(plain), "-0.5");
}

TEST_F(NumberTest, TextAppendsAndHandsBackTheRecord)
{
    FigObject* n = number(2.5);
    char* t = nullptr;
    // The text starts non-empty, which shows that the call appends to the string instead of
    // replacing it.
    ASSERT_TRUE(str_append(&t, "x = "));
    NumberValue out = {};
    EXPECT_EQ(obj_number_to_text(n, &out, &t), 1);
    EXPECT_STREQ(t, "x = 2.5");
    EXPECT_EQ(out.value, 2.5);
    EXPECT_EQ(out.decimals, 7);
    str_free(&t);

    // A point carries no number: the call answers 0, marks the record undefined over the values of
    // the earlier success, and adds no text.
    EXPECT_EQ(obj_number_to_text(point(0, 0), &out, &t), 0);
    EXPECT_EQ(out.status, NUMBER_UNDEFINED);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(obj_number_to_text(nullptr, nullptr, &t), 0);
}

TEST_F(NumberTest, TextIgnoresTheDecimalCommaOfTheCLocale)
{
    // Passing nullptr only asks for the current locale. The answer is copied into a string because
    // a later setlocale call may overwrite the storage it points to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A refused setlocale leaves the locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "fr_FR.utf8"))
        GTEST_SKIP() << "no decimal-comma locale";
    // The text is taken under the comma locale but compared after the restore, so a mismatch
    // cannot leave the locale changed for other tests.
    std::string shown = text(number(-1.25));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(shown, "-1.25");
}

}  // namespace

namespace {

TEST_F(NumberTest, TheDecimalSeparatorReplacesThePoint)
{
    FigObject* n = number(-0.25);
    FigObject* whole = number(12);
    // The first format is the decimal separator; a whole value such as 12 has no place for it and
    // stays unchanged.
    const char* formats[] = {","};
    ASSERT_EQ(num_set_formats(formats, 1), 1);
    EXPECT_EQ(text(n), "-0,25");
    EXPECT_EQ(text(whole), "12");
    char* handed = nullptr;
    EXPECT_EQ(fig_cb_number_format(list, &handed), 1) << "the figure hands out the separator";
    EXPECT_STREQ(handed, ",");
    str_free(&handed);

    // Both refusals concern the count: one format without an array, then nine, more than the array
    // holds.
    EXPECT_EQ(num_set_formats(nullptr, 1), 0);
    EXPECT_EQ(num_set_formats(formats, 9), 0);
    EXPECT_EQ(text(n), "-0,25") << "a refused call keeps the formats";
    // A count of zero goes back to the point. The call takes no figure, so the setting is not tied
    // to this fixture, and clearing it also keeps the comma out of later tests.
    ASSERT_EQ(num_set_formats(nullptr, 0), 1);
    EXPECT_EQ(text(n), "-0.25");
    EXPECT_EQ(fig_cb_number_format(list, &handed), 0);
    EXPECT_EQ(handed, nullptr);
}

}  // namespace
