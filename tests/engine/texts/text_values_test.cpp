// Values as texts show them: the scientific form with its superscript
// exponent, the closed-expression test and the π test.
#include <gtest/gtest.h>

#include <string>

#include "kernel/util.h"
#include "objects/text_values.h"

namespace {

std::string formatted(int scientific, double value, int32_t decimals = 2)
{
    NumberValue v{};
    v.value = value;
    v.decimals = decimals;
    char* text = nullptr;
    EXPECT_EQ(txt_format_value(scientific, &v, &text), 1);
    std::string out = text ? text : "(null)";
    mem_free(text);
    return out;
}

TEST(TextValues, ScientificFormWritesTheExponentAsASuperscript)
{
    struct Case {
        double value;
        const char* text;
    } const cases[] = {
        {2500000, "2.5 10<SUP>6</SUP>"},
        {1000000, "10<SUP>6</SUP>"},
        {0.0000001, "10<SUP>-7</SUP>"},
        {-10000000000.0, "-10<SUP>10</SUP>"},
        {-0.000025, "-2.5 10<SUP>-5</SUP>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(1, c.value), c.text) << c.value;
    EXPECT_EQ(formatted(1, 0), formatted(0, 0)) << "0 goes to the plain form";
}

// Six significant digits without an exponent gave an empty text reported
// as success; such a value reads as its plain text.
TEST(TextValues, AScientificValueWithoutExponentReadsPlain)
{
    for (double value : {12345.0, 3.25, -0.5}) {
        SCOPED_TRACE(value);
        const std::string plain = formatted(0, value);
        EXPECT_FALSE(plain.empty());
        EXPECT_EQ(formatted(1, value), plain);
    }
}

TEST(TextValues, ClosedExpressionsAndPiTexts)
{
    NumberValue v{};
    EXPECT_TRUE(expr_text_is_valid("12", &v));
    EXPECT_EQ(v.value, 12);
    EXPECT_FALSE(expr_text_is_valid("$a+1", &v));
    EXPECT_EQ(v.status, NUMBER_UNDEFINED);
    EXPECT_FALSE(expr_text_is_valid("x", &v));
    EXPECT_FALSE(expr_text_is_valid(nullptr, &v));
    for (const char* pi : {"pi", "-PI", "Pi", "2\xCF\x80"})
        EXPECT_TRUE(txt_is_pi_text(pi)) << pi;
    for (const char* other : {"pie", "--pi", "", "p"})
        EXPECT_FALSE(txt_is_pi_text(other)) << other;
}

}  // namespace
