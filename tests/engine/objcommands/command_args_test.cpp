// The argument texts of object commands: the split into ids and strings,
// the checked number readers, the value sources and the command table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/action_args.h"
#include "document/action_commands.h"
#include "kernel/util.h"

namespace {

// Owned copies of one split's answer, so that a case can compare whole vectors after the C arrays
// are gone.
struct Split {
    int ok;
    std::vector<int32_t> ids;
    std::vector<std::string> strings;
};

// Copies both arrays before it releases them. The two go back by different routes: ids through
// mem_free, strings through act_free_strings, which takes the addresses of the array and of its
// count. Refused texts pass through here as well, so the splitter has to set both counts even when
// it answers 0.
Split split(const char* text)
{
    int32_t id_count = -1, string_count = -1;
    int32_t* ids = nullptr;
    char** strings = nullptr;
    Split s;
    s.ok = act_split_arguments(text, &id_count, &ids, &string_count, &strings);
    // With no ids the pointer may still be null; null plus 0 is an empty range, so assign simply
    // leaves the vector empty.
    s.ids.assign(ids, ids + id_count);
    for (int32_t i = 0; i < string_count; ++i)
        s.strings.emplace_back(strings[i]);
    mem_free(ids);
    act_free_strings(&strings, &string_count);
    return s;
}

// The text is cut at commas that are neither quoted nor protected by a backslash, and a piece with
// "$" goes to the ids, another to the strings. Each list keeps its own order, but how ids and
// strings were interleaved is lost: "$5,,x" gives {5} and {"", "x"}.
TEST(CommandArguments, SplitIntoIdsAndStrings)
{
    struct Case {
        const char* text;
        int ok;
        std::vector<int32_t> ids;
        std::vector<std::string> strings;
    } cases[] = {
        {"", 1, {}, {}},
        {"$12,$13,300", 1, {12, 13}, {"300"}},
        {"$12,$13,\"1.5,2\",\"0,-3.25\"", 1, {12, 13}, {"1.5,2", "0,-3.25"}},
        {"$5,", 1, {5}, {}},                       // a trailing comma adds nothing
        {"$5,,x", 1, {5}, {"", "x"}},              // two commas make an empty string
        {",$5", 1, {5}, {""}},
        {"a\\,b,c", 1, {}, {"a,b", "c"}},          // a protected comma
        {"\"say \\\"hi\\\"\",t\\tab", 1, {}, {"say \"hi\"", "t\tab"}},
        {"\"", 1, {}, {"\""}},                     // a lone quote is no pair
        {"end\\", 1, {}, {"end\\"}},               // a backslash at the very end stays
        {"x$7y", 1, {7}, {}},                      // digits after the first "$"
        {"$ 7", 1, {7}, {}},
        {"$-3", 1, {-3}, {}},
        {"$", 0, {}, {}},                          // "$" without digits fails the split
        {"$5,$x", 0, {}, {}},
        {"$5,$99999999999", 0, {}, {}},            // beyond 32 bits
        {"$5,\"a,$6\"", 1, {5, 6}, {}},            // a quoted piece with "$" is a reference
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Split s = split(c.text);
        // The lists are compared for refused texts too: "$5,$x" must hand back no ids at all,
        // although "$5" alone reads well.
        EXPECT_EQ(s.ok, c.ok);
        EXPECT_EQ(s.ids, c.ids);
        EXPECT_EQ(s.strings, c.strings);
    }
    int32_t n = 0, m = 0;
    int32_t* ids = nullptr;
    char** strings = nullptr;
    // A null text is refused. The second call uses "$1", which would split well, so its 0 can only
    // come from the missing id count pointer.
    EXPECT_EQ(act_split_arguments(nullptr, &n, &ids, &m, &strings), 0);
    EXPECT_EQ(act_split_arguments("$1", nullptr, &ids, &m, &strings), 0);
}

// Leading blanks and a sign are taken, then digits up to the first character that does not fit: "
// -12x" gives -12. The form decides what fits. "0x10" in decimal stops at the x and gives 0, while
// with any base "010" is octal 8 and "09" gives 0, because 9 is no octal digit. A number outside
// 32 bits is refused, not cut down: 2147483647 reads, 2147483648 does not.
TEST(CommandArguments, IntegersReadCheckedInEveryForm)
{
    struct Case {
        const char* text;
        int32_t form;
        int ok;
        int32_t value;
    } cases[] = {
        {"400", ACT_INT_DECIMAL, 1, 400},
        {"  -12x", ACT_INT_DECIMAL, 1, -12},
        {"+7", ACT_INT_DECIMAL, 1, 7},
        {"0x10", ACT_INT_DECIMAL, 1, 0},
        {"010", ACT_INT_DECIMAL, 1, 10},
        {"0x1F", ACT_INT_ANY_BASE, 1, 31},
        {"010", ACT_INT_ANY_BASE, 1, 8},
        {"0", ACT_INT_ANY_BASE, 1, 0},
        {"09", ACT_INT_ANY_BASE, 1, 0},
        {"2147483647", ACT_INT_DECIMAL, 1, 2147483647},
        {"-2147483648", ACT_INT_DECIMAL, 1, INT32_MIN},
        {"2147483648", ACT_INT_DECIMAL, 0, 0},
        {"99999999999", ACT_INT_DECIMAL, 0, 0},
        {"0x100000000", ACT_INT_ANY_BASE, 0, 0},
        {"", ACT_INT_DECIMAL, 0, 0},
        {"-", ACT_INT_DECIMAL, 0, 0},
        {"abc", ACT_INT_DECIMAL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set to 0 before each call because the refused rows expect 0 afterwards: a failed read
        // must not leave a partial or clamped number behind.
        int32_t value = 0;
        EXPECT_EQ(act_read_int(c.text, c.form, &value, nullptr), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

// A number is read from the start of the text and the rest is ignored, so "1.5,2" gives 1.5.
// Well-formed text can still fail: "1e999" overflows a double to infinity and is refused just as
// "inf" is.
TEST(CommandArguments, NumbersReadOnlyWhenFinite)
{
    struct Case {
        const char* text;
        int ok;
        double value;
    } cases[] = {
        {"1.5,2", 1, 1.5}, {" -3.25", 1, -3.25}, {"+2", 1, 2},     {"1.5E+003", 1, 1500},
        {"nan", 0, 0},     {"inf", 0, 0},        {"-inf", 0, 0},   {"1e999", 0, 0},
        {"", 0, 0},        {"x1", 0, 0},         {"+-1", 0, 0},    {".5", 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 0;
        EXPECT_EQ(act_read_double(c.text, &value, nullptr), c.ok);
        // Exact comparison works here because the expected values, such as 1.5, -3.25 and 1500,
        // have exact binary forms.
        EXPECT_EQ(value, c.value);
    }
}

TEST(CommandArguments, FractionsAndValueTexts)
{
    double a = 0, b = 0;
    int a_pi = 0, b_pi = 0;
    // Numerator and denominator come back apart, undivided, so a caller has to deal with a zero
    // denominator itself.
    EXPECT_EQ(act_parse_fraction("3/4", &a, &b, &a_pi, &b_pi), 1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    // The suffix marks the numerator alone as a multiple of pi; the numbers before it are read as
    // usual.
    EXPECT_EQ(act_parse_fraction("1/2 PI_num", &a, &b, &a_pi, &b_pi), 1);
    EXPECT_EQ(a_pi, 1);
    EXPECT_EQ(b_pi, 0);
    // Both halves are required: a denominator that is no number fails, and so does a text without
    // a slash.
    EXPECT_EQ(act_parse_fraction("1/x", &a, &b, &a_pi, &b_pi), 0);
    EXPECT_EQ(act_parse_fraction("12", &a, &b, &a_pi, &b_pi), 0);

}

// After the number's comma: "PI", or the unit text of the figure text.
TEST(CommandArguments, ValueTextsCarryTheirDisplayAfterAComma)
{
    struct Case {
        const char* text;
        double value;
        int32_t status, type, dimension;
    } cases[] = {
        {"2.5", 2.5, NUMBER_ORDINARY, NUMBER_PLAIN, 0},
        {"2.5,PI", 2.5, NUMBER_ORDINARY, NUMBER_PI, 0},
        {"0.5,cm[1],PI", 0.5, NUMBER_ORDINARY, NUMBER_PI, 0},  // "PI" anywhere wins
        {"90,deg", 90, NUMBER_ORDINARY, NUMBER_DEGREES, 0},
        {"1.5,rad", 1.5, NUMBER_ORDINARY, NUMBER_RADIANS, 0},
        {"1,bool", 1, NUMBER_ORDINARY, NUMBER_BOOLEAN, 0},
        {"12,cm[2]", 12, NUMBER_ORDINARY, NUMBER_PLAIN, 2},
        {"3,cm[99999999999]", 3, NUMBER_ORDINARY, NUMBER_PLAIN, 0},  // an exponent past 32 bits reads 0
        {"7,inf", 7, NUMBER_INFINITE, NUMBER_PLAIN, 0},
        {"7,ind", 7, NUMBER_UNDEFINED, NUMBER_PLAIN, 0},
        {"4,", 4, NUMBER_ORDINARY, NUMBER_PLAIN, 0},
        {"4,anything", 4, NUMBER_ORDINARY, NUMBER_PLAIN, 0},
        {"nan", 0, NUMBER_UNDEFINED, NUMBER_PLAIN, 0},  // no number: indeterminate
        {"nan,deg", 0, NUMBER_UNDEFINED, NUMBER_PLAIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NumberValue value{};
        char* display = nullptr;
        // The answer is 1 even for "nan": unreadable text is reported through the status, with
        // value 0, and not as a failed call. ASSERT ends the test before a display text that may
        // not have been set is compared.
        ASSERT_EQ(act_read_value(nullptr, c.text, &value, &display), 1);
        // The display is the complete input, number included: "2.5,PI" comes back whole. It
        // belongs to the caller, who frees it with mem_free.
        EXPECT_STREQ(display, c.text);
        EXPECT_EQ(value.value, c.value);
        // The status is separate from the number: "7,inf" is infinite and still carries 7, so code
        // that looks at the value alone would take it for an ordinary 7.
        EXPECT_EQ(value.status, c.status);
        EXPECT_EQ(value.value_type, c.type);
        EXPECT_EQ(value.dimension, c.dimension);
        mem_free(display);
    }
}

// The whole name has to match, so a trailing blank is enough to miss. 0 stands for a name that is
// not in the table, which means no command may use 0 as its id.
TEST(CommandArguments, CommandTableAnswersByName)
{
    struct Case {
        const char* name;
        int32_t id;
    } cases[] = {
        {"hide_objects", 1},     {"show_objects", 2},       {"toggle_objects_visibility", 3},
        {"animate_objects", 4},  {"trigger_object_action", 12}, {"locate_objects_ex", 13},
        {"locate_objects", 22},  {"reset_timers", 23},      {"valuate_objects", 14},
        {"goto_page", 0},        {"", 0},                   {"hide_objects ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(act_command_id(c.name), c.id) << c.name;
    EXPECT_EQ(act_command_id(nullptr), 0);
}

}  // namespace
