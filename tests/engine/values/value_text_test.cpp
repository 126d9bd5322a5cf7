// Value texts, checked against a reference that rounds the exact decimal
// expansion of each double with digit arithmetic of its own.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernel/number_value.h"
#include "kernel/util.h"
#include "objects/value_text.h"

namespace {

// ---- Reference: exact decimal digits and their rounding -----------------------------------

struct Decimal {
    // Taken from the sign bit, so a negative zero counts as negative too.
    bool negative = false;
    std::string whole;     // at least one digit
    std::string fraction;  // every decimal of the exact value
};

// value = m · 2^e exactly; for e < 0 that is m · 5^-e / 10^-e, so the digits of
// m · 5^-e are the digits of the value with the point -e places from the right.
Decimal exact_decimal(double value)
{
    // The value must be finite. For zero, m is 0 and no digits are produced; the padding below
    // then supplies them, giving "0" and a fraction of zeros.
    Decimal d;
    d.negative = std::signbit(value);
    int exponent = 0;
    double mantissa = std::frexp(std::fabs(value), &exponent);
    // frexp leaves a mantissa from 0.5 up to 1, and a double has 53 significant bits, so scaling
    // by 2^53 gives a whole number without loss. For 0.125 the mantissa is 0.5 and the exponent
    // -2, so m is 2^52 and e is -55.
    uint64_t m = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    int e = exponent - 53;
    std::vector<int> digits;  // little-endian
    for (; m; m /= 10)
        digits.push_back(static_cast<int>(m % 10));
    // Schoolbook multiplication on the little-endian digits. With a factor of at most 5 the carry
    // never exceeds 4, and what is left after the top digit is appended as new digits.
    auto multiply = [&digits](int factor) {
        int carry = 0;
        for (int& digit : digits) {
            int p = digit * factor + carry;
            digit = p % 10;
            carry = p / 10;
        }
        for (; carry; carry /= 10)
            digits.push_back(carry % 10);
    };
    for (; e > 0; --e)
        multiply(2);
    const int scale = e < 0 ? -e : 0;
    for (int i = 0; i < scale; ++i)
        multiply(5);
    // Pads until there is one digit more than the scale, so that the split below leaves at least
    // one digit before the point for values under 1.
    while (static_cast<int>(digits.size()) <= scale)
        digits.push_back(0);
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text += static_cast<char>('0' + *it);
    d.whole = text.substr(0, text.size() - scale);
    d.fraction = text.substr(text.size() - scale);
    // If the whole part is all zeros the search finds nothing and returns npos; the limit of
    // size() - 1 then keeps one zero.
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size() - 1));
    return d;
}

// The value with `places` decimals, a tie going away from zero.
std::string round_away(const Decimal& d, int places)
{
    // The added zeros make sure that the digit at index places exists even when more decimals are
    // asked for than the exact value has.
    std::string fraction = d.fraction + std::string(places + 1, '0');
    std::string digits = d.whole + fraction.substr(0, places);
    // The digits are exact, so the first dropped digit alone decides. 0.125 with two decimals has
    // the digits 012 and drops a 5, which gives 013 and so "0.13".
    if (fraction[places] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        // Nines turn to zero until a digit can take the carry. If there is none, as for 9.5
        // without decimals, a 1 is put in front and 9 becomes 10. The index is signed because it
        // must be able to fall below zero.
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    std::string text = digits.substr(0, digits.size() - places);
    if (places > 0)
        text += "." + digits.substr(digits.size() - places);
    // The sign is kept even when the digits round to zero; reference_text removes it later.
    return (d.negative ? "-" : "") + text;
}

// The formatter's number steps for an unlocalized, unit-less value.
std::string reference_text(const Decimal& exact, int decimals)
{
    // A negative count of decimals means none.
    const int d = std::max(0, decimals);
    std::string text = round_away(exact, d);
    // From 12 decimals on there is no correction for ties, so 0.0001220703125 with 12 decimals
    // keeps the rounding away from zero and ends in 313.
    if (d < 12) {
        const std::string wide = round_away(exact, 12);
        const size_t point = wide.find('.');
        // Decimals d + 1 to 12; the twelfth never breaks a tie.
        const std::string after = wide.substr(point + 1 + d, 12 - d);
        const std::string between = after.substr(1, after.size() - 1).substr(0, after.size() > 1 ? after.size() - 2 : 0);
        const char kept = d == 0 ? wide[point - 1] : wide[point + d];
        // A tie, judged on the value rounded to 12 decimals, goes to the even digit. For 0.125
        // with two decimals the digit kept is 2, so the "0.13" from above becomes "0.12"; for
        // 0.135 it is 3 and "0.14" stands. Restoring one character is enough: an even digit raised
        // by one is at most 9, so no carry reached the digits before it.
        if (after[0] == '5' && between.find_first_not_of('0') == std::string::npos && (kept - '0') % 2 == 0)
            text.back() = kept;
    }
    // Zeros are stripped only behind a point. Without this test 10 without decimals would become
    // 1.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // Drops the minus of a value that rounded to zero, so -0.001 with two decimals reads "0".
    if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

// ---- Helpers -------------------------------------------------------------------------------

ValueText number(double value, int32_t decimals)
{
    // All other fields start at zero, so unit display, localization, sign space and the
    // truth-value flag are off until a test sets them.
    ValueText r{};
    r.value = value;
    r.decimals = decimals;
    return r;
}

// Copies the formatted text and releases it. A refused record shows up as "<null>", which no valid
// value produces.
std::string shown(const ValueText& r)
{
    char* text = val_format_text(&r);
    std::string s = text ? text : "<null>";
    str_free(&text);
    return s;
}

class ValueTextTest : public ::testing::Test {
protected:
    // The format texts are shared state that outlives a test. They are reset before and after each
    // one, so that a decimal comma installed here cannot reach another test.
    void SetUp() override { num_set_formats(nullptr, 0); }
    void TearDown() override { num_set_formats(nullptr, 0); }
    // Installs the eight texts; the words stay at their defaults.
    static void install(const char* decimal, const char* group)
    {
        // The six entries not named are null.
        const char* texts[8] = {decimal, group};
        ASSERT_EQ(val_set_format_texts(texts), 1);
    }
};

// Values that stress ties and carries, in several magnitudes, and random ones.
std::vector<double> sweep_values()
{
    std::vector<double> values;
    // Steps of 1/8 and 1/4096 are exact in binary and give true ties; steps of 1/1000 are mostly
    // inexact and fall close to them. The third series runs from 7.99 to 11.99, so it carries
    // across 10.
    for (int k = -400; k <= 400; ++k) {
        values.push_back(k / 8.0);
        values.push_back(k / 1000.0);
        values.push_back(k * 0.005 + 9.99);
        values.push_back(k / 4096.0);
    }
    values.push_back(0.0001220703125);  // 2^-13: a tie at the 13th decimal
    values.push_back(9999999.5);
    values.push_back(-9999999.99999);
    values.push_back(1e-7);
    values.push_back(-1.00000001e-7);
    std::mt19937_64 generator(20261213);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The exponents run from -20 to 23, so the magnitudes stay within 2^23 = 8388608, below the
    // limit of 10000000 past which the formatter writes "###".
    for (int i = 0; i < 1500; ++i)
        values.push_back(std::ldexp(unit(generator), static_cast<int>(generator() % 44) - 20));
    return values;
}

int sweep_mismatches()
{
    int mismatches = 0;
    for (double value : sweep_values()) {
        // The formatter shows a magnitude of up to 1e-7 as zero, so the reference is given zero as
        // well. The sweep holds 1e-7 itself and a value just beyond it.
        const Decimal exact = exact_decimal(std::fabs(value) <= 1e-7 ? 0.0 : value);
        // Covers a negative count and both sides of the change at 12 decimals.
        for (int d = -1; d <= 16; ++d) {
            std::string expected = reference_text(exact, d);
            std::string got = shown(number(value, d));
            // Reports only the first five differences in full but counts them all.
            if (got != expected && ++mismatches <= 5)
                ADD_FAILURE() << "value " << value << " decimals " << d << ": " << got << " vs " << expected;
        }
    }
    return mismatches;
}

// ---- Number steps --------------------------------------------------------------------------

TEST_F(ValueTextTest, NumbersAgreeWithExactDecimalRounding)
{
    EXPECT_EQ(sweep_mismatches(), 0);
}

TEST_F(ValueTextTest, NumbersIgnoreTheDecimalCommaOfTheCLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "fr_FR.utf8"))
        GTEST_SKIP() << "no decimal-comma locale";
    const int mismatches = sweep_mismatches();
    // Comes after the sweep, which expects the default point in every text.
    install(",", " ");
    ValueText localized = number(1234567.1234567, 7);
    localized.localize = 1;
    const std::string grouped = shown(localized);
    const bool exact = val_is_exact(2, 0.1) && !val_is_exact(1, 0.25);
    // The results are gathered under the foreign locale and compared only after the old one is
    // back.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(grouped, "1 234 567,123 456 7");
    EXPECT_TRUE(exact);
}

TEST_F(ValueTextTest, NumberCases)
{
    struct Case {
        double value;
        int32_t decimals;
        const char* text;
    };
    // Ties go to the even digit, so 0.5 gives 0 and 9.5 gives 10. The limit of 10000000 itself is
    // still written in either sign; anything beyond it, and NAN, gives "###". A huge count of
    // decimals ends with the last digit of the double, 55 for 0.1, without padding.
    const Case cases[] = {
        {0.125, 2, "0.12"},        {0.135, 2, "0.14"},         {2.5, -2, "2"},
        {3.5, -2, "4"},            {0.5, 0, "0"},              {-0.5, 0, "0"},
        {9.5, 0, "10"},            {2.5, 2, "2.5"},            {3.0, 2, "3"},
        {-0.0000001, 3, "0"},      {-0.001, 2, "0"},           {999.9996, 3, "1000"},
        {-999.9996, 3, "-1000"},   {0.0001220703125, 12, "0.000122070313"},
        {10000000, 0, "10000000"}, {-10000000, 0, "-10000000"}, {20000000, 2, "###"},
        {-10000000.5, 0, "###"},   {NAN, 2, "###"},            {0.1, 2000000000, "0.1000000000000000055511151231257827021181583404541015625"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(number(c.value, c.decimals)), c.text) << c.value << " with " << c.decimals;
}

TEST_F(ValueTextTest, KindsWordsAndSymbols)
{
    ValueText r = number(1, 2);
    r.kind = VALUE_TEXT_INFINITE;
    EXPECT_EQ(shown(r), "INF");
    r.kind = VALUE_TEXT_UNDEFINED;
    EXPECT_EQ(shown(r), "?");
    // A kind the formatter does not know is refused with null, as is a missing record.
    r.kind = 3;
    EXPECT_EQ(val_format_text(&r), nullptr);
    EXPECT_EQ(val_format_text(nullptr), nullptr);

    // -3.14159 divided by pi is about -0.999999, which is -1 at two decimals. A factor of 1 is not
    // written, so only the sign and the symbol remain.
    ValueText pi = number(-3.14159, 2);
    pi.unit = VALUE_UNIT_PI;
    pi.show_unit = 1;
    EXPECT_EQ(shown(pi), "-\xCF\x80");
    pi.value = 3.14159;
    EXPECT_EQ(shown(pi), "\xCF\x80");

    ValueText truth = number(0, 2);
    truth.boolean = 1;
    truth.unit = VALUE_UNIT_PI;
    EXPECT_EQ(shown(truth), "False") << "a truth value wins over the unit";
    // Any value other than zero counts as true, including a negative one.
    truth.value = -2;
    EXPECT_EQ(shown(truth), "True");
    truth.localize = 1;
    EXPECT_EQ(shown(truth), "True") << "no word configured";

    // In order: decimal mark, group mark, list separator, undefined, infinite, out of range, true,
    // false.
    const char* texts[8] = {",", " ", ";", "undef", "inf", "too big", "Vrai", "Faux"};
    ASSERT_EQ(val_set_format_texts(texts), 1);
    EXPECT_EQ(shown(truth), "Vrai");
    truth.value = 0;
    EXPECT_EQ(shown(truth), "Faux");
    // The configured truth words need localize, but the words for infinite, undefined and out of
    // range below are used without it.
    truth.localize = 0;
    EXPECT_EQ(shown(truth), "False");
    EXPECT_EQ(shown(number(2e7, 0)), "too big");
    r.kind = VALUE_TEXT_INFINITE;
    EXPECT_EQ(shown(r), "inf");
    r.kind = VALUE_TEXT_UNDEFINED;
    EXPECT_EQ(shown(r), "undef");
    EXPECT_STREQ(val_list_separator(), ";");
    EXPECT_EQ(val_set_format_texts(nullptr), 0);
    EXPECT_STREQ(val_list_separator(), ";") << "a refused call keeps the texts";
}

TEST_F(ValueTextTest, UnitsAndSignSpace)
{
    struct Case {
        double value;
        int32_t unit;
        int32_t dimension;
        int32_t show_unit;
        int32_t sign_space;
        const char* text;
    };
    // A length gets a unit only for dimensions 1 to 3; with 4 the bare number is left. The sign
    // space belongs to a written minus, so -0.001, which rounds to 0 and loses its sign, gets
    // none.
    const Case cases[] = {
        {12.3456, VALUE_UNIT_LENGTH, 2, 1, 0, "12.35 cm\xC2\xB2"},
        {12.3456, VALUE_UNIT_LENGTH, 1, 1, 0, "12.35 cm"},
        {12.3456, VALUE_UNIT_LENGTH, 3, 1, 0, "12.35 cm\xC2\xB3"},
        {12.3456, VALUE_UNIT_LENGTH, 4, 1, 0, "12.35"},
        {12.3456, VALUE_UNIT_LENGTH, 2, 0, 0, "12.35"},
        {30, VALUE_UNIT_DEGREES, 1, 1, 0, "30\xC2\xB0"},
        {1.5, VALUE_UNIT_RADIANS, 0, 1, 0, "1.5rd"},
        {-3, VALUE_UNIT_LENGTH, 0, 0, 1, "- 3"},
        {-3, VALUE_UNIT_DEGREES, 0, 1, 1, "- 3\xC2\xB0"},
        {3, VALUE_UNIT_LENGTH, 0, 0, 1, "3"},
        {-0.001, VALUE_UNIT_LENGTH, 0, 0, 1, "0"},
    };
    for (const Case& c : cases) {
        ValueText r = number(c.value, 2);
        r.unit = c.unit;
        r.dimension = c.dimension;
        r.show_unit = c.show_unit;
        r.sign_space = c.sign_space;
        EXPECT_EQ(shown(r), c.text) << c.value << " unit " << c.unit;
    }
}

// ---- Localized digits ----------------------------------------------------------------------

TEST_F(ValueTextTest, GroupingAndDecimalMark)
{
    // Groups of three are counted outward from the decimal mark on both sides, so 1234567.1234567
    // gives "1 234 567,123 456 7". Without localize there is no grouping, yet a comma is still
    // used as the decimal mark, whereas "x" is ignored. Of ",;" only the first character is taken.
    struct Case {
        const char* decimal;
        const char* group;
        int32_t localize;
        int32_t sign_space;
        double value;
        int32_t decimals;
        const char* text;
    };
    // Two expected texts are split into adjacent literals because a hexadecimal escape would
    // otherwise take in the digits that follow it.
    const Case cases[] = {
        {",", " ", 1, 0, 1234.5, 2, "1 234,5"},
        {",", " ", 1, 0, 1234567.1234567, 7, "1 234 567,123 456 7"},
        {",", " ", 1, 0, 0.0001, 4, "0,000 1"},
        {",", " ", 1, 0, 123, 0, "123"},
        {",", " ", 1, 0, 123456, 0, "123 456"},
        {",", " ", 1, 1, -1234, 0, "- 1 234"},
        {",", " ", 1, 0, 1234.125, 2, "1 234,12"},
        {",", " ", 0, 0, 1234.5, 2, "1234,5"},
        {",", "", 1, 0, 1234.5, 2, "1234,5"},
        {".", ",", 1, 0, 1234567.25, 2, "1,234,567.25"},
        {"x", " ", 0, 0, 1234.5, 2, "1234.5"},
        {"x", " ", 1, 0, 1234.5, 2, "1 234x5"},
        {",;", " ", 1, 0, 1.5, 2, "1,5"},
        {",", "\xC2\xA0", 1, 0, 1234.5, 2, "1\xC2\xA0" "234,5"},
        {",", ".", 1, 0, 1234.5, 2, "1.234,5"},
        {nullptr, " ", 1, 0, 1234.5, 2, "1 234.5"},
        {"\xD9\xAB", "", 1, 0, 1234.5, 2, "1234\xD9\xAB" "5"},
    };
    for (const Case& c : cases) {
        install(c.decimal, c.group);
        ValueText r = number(c.value, c.decimals);
        r.localize = c.localize;
        r.sign_space = c.sign_space;
        // The null decimal mark is replaced for the message, since streaming a null character
        // pointer is undefined.
        EXPECT_EQ(shown(r), c.text) << c.value << " with '" << (c.decimal ? c.decimal : "") << "' and '"
                                    << c.group << "'";
    }
}

// ---- Numeric tests -------------------------------------------------------------------------

TEST_F(ValueTextTest, ExactRangeAndEquality)
{
    // Asks whether a value needs no more than the given decimals, within a tolerance: 0.1 passes
    // at two although its double is inexact, and 1/3 passes at 20. Values that are not finite
    // fail.
    struct Exact {
        int32_t decimals;
        double value;
        bool exact;
    };
    const Exact exact[] = {
        {2, 0.25, true}, {1, 0.25, false}, {2, 0.1, true},       {0, 3.0, true},      {-1, 3.0, true},
        {-1, 3.5, false}, {5, 1 / 3.0, false}, {20, 1 / 3.0, true}, {2, INFINITY, false}, {2, NAN, false},
    };
    for (const Exact& c : exact)
        EXPECT_EQ(val_is_exact(c.decimals, c.value), c.exact) << c.value << " with " << c.decimals;

    // Both limits belong to the range.
    EXPECT_TRUE(val_in_range(10000000.0));
    EXPECT_TRUE(val_in_range(-10000000.0));
    EXPECT_FALSE(val_in_range(10000000.000001));
    EXPECT_FALSE(val_in_range(NAN));

    // Both values are rounded before they are compared: 1.234 and 1.2349 meet at 1.23, while 1.236
    // becomes 1.24. A tie goes away from zero here, so 0.125 equals 0.13 although its text is
    // "0.12". Infinities are equal only with the same sign, and NAN equals nothing.
    struct Equal {
        int32_t decimals;
        double a;
        double b;
        bool equal;
    };
    const Equal equal[] = {
        {2, 1.234, 1.2349, true},      {2, 1.234, 1.236, false}, {2, 0.125, 0.13, true},
        {-3, 2.4, 2.0, true},          {0, 2.5, 3.0, true},      {3, -0.0001, 0.0, true},
        {2, INFINITY, INFINITY, true}, {2, INFINITY, -INFINITY, false}, {2, NAN, NAN, false},
        {2, 1.0, NAN, false},
    };
    for (const Equal& c : equal)
        EXPECT_EQ(val_equal_at(c.decimals, c.a, c.b), c.equal) << c.a << " and " << c.b;
}

}  // namespace
