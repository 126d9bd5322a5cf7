// Values of figure text records: escaped strings, unit texts, serials,
// integers and the cutting of string values out of records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/expr_value.h"

namespace {

std::string take(char* text)
{
    std::string s = text ? text : "(null)";
    mem_free(text);
    return s;
}

std::string escaped(const char* text)
{
    char* out = nullptr;
    EXPECT_EQ(1, io_escape_string(text, &out));
    return take(out);
}

std::string unescaped(const char* text)
{
    char* out = nullptr;
    EXPECT_EQ(1, io_unescape_string(text, &out));
    return take(out);
}

TEST(RecordStrings, EscapeAndUnescape)
{
    struct Case {
        const char *plain, *escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"a\tb", "a\\tb"},
        {"line\nnext", "line\\nnext"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"\\n", "\\\\n"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x88\x92", "\xc3\xa9t\xc3\xa9 \xe2\x88\x92"},
        {"\r", "\r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.escaped, escaped(c.plain)) << c.plain;
        EXPECT_EQ(c.plain, unescaped(c.escaped)) << c.escaped;
    }
    // Reading is lenient: other escaped bytes stand for themselves, and a
    // backslash at the very end stays.
    EXPECT_EQ("x", unescaped("\\x"));
    EXPECT_EQ("a\\", unescaped("a\\"));
    EXPECT_EQ("\\", unescaped("\\"));
    EXPECT_EQ("\"", unescaped("\\\""));

    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(1, io_escape_string(nullptr, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(1, io_unescape_string(nullptr, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, io_escape_string("a", nullptr));
    EXPECT_EQ(0, io_unescape_string("a", nullptr));
}

ExprValue with_units(int32_t status, int32_t type, int32_t length, int32_t time)
{
    ExprValue v = expr_value_zero();
    v.number.status = status;
    v.number.value_type = type;
    v.number.dimension = length;
    v.number.time_exponent = time;
    return v;
}

TEST(UnitText, Formats)
{
    struct Case {
        ExprValue value;
        const char* text;
    };
    const Case cases[] = {
        {with_units(0, NUMBER_PLAIN, 0, 0), ""},
        {with_units(0, NUMBER_PLAIN, 2, -1), "cm[2],sec[-1]"},
        {with_units(0, NUMBER_PLAIN, 1, 0), "cm[1]"},
        {with_units(0, NUMBER_PLAIN, 0, 3), "sec[3]"},
        {with_units(0, NUMBER_PI, -2, 0), "cm[-2]"},
        {with_units(0, NUMBER_DEGREES, 1, 0), "deg"},
        {with_units(0, NUMBER_RADIANS, 0, 0), "rad"},
        {with_units(0, NUMBER_BOOLEAN, 0, 0), "bool"},
        {with_units(0, NUMBER_FRACTION, 1, 1), ""},
        {with_units(1, NUMBER_DEGREES, 1, 0), "inf"},
        {with_units(2, NUMBER_PLAIN, 1, 1), "ind"},
        {with_units(3, NUMBER_DEGREES, 0, 0), ""},
        {with_units(0, NUMBER_PLAIN, INT32_MIN, INT32_MAX), "cm[-2147483648],sec[2147483647]"},
    };
    TextBuf out{};
    for (const Case& c : cases) {
        ASSERT_EQ(1, buf_set(&out, "stale"));
        EXPECT_EQ(1, io_format_unit(&out, &c.value));
        EXPECT_STREQ(c.text, out.data) << c.text;
    }
    buf_free(&out);
    ExprValue v = expr_value_zero();
    EXPECT_EQ(0, io_format_unit(nullptr, &v));
    EXPECT_EQ(0, io_format_unit(&out, nullptr));
}

TEST(UnitText, Parses)
{
    struct Case {
        const char* text;
        int32_t status, type, length, time;
    };
    const Case cases[] = {
        {"", 0, NUMBER_PLAIN, 0, 0},
        {"cm[2],sec[-1]", 0, NUMBER_PLAIN, 2, -1},
        {"sec[4],cm[3]", 0, NUMBER_PLAIN, 3, 4},
        {"deg,cm[1]", 0, NUMBER_DEGREES, 0, 0},
        {"rad", 0, NUMBER_RADIANS, 0, 0},
        {"bool", 0, NUMBER_BOOLEAN, 0, 0},
        {"inf", 1, NUMBER_PLAIN, 0, 0},
        {"ind", 2, NUMBER_PLAIN, 0, 0},
        {"inf,ind", 1, NUMBER_PLAIN, 0, 0},
        {"cm,cm[5]", 0, NUMBER_PLAIN, 5, 0}, // only a "cm" directly followed by "[" counts
        {"cm[x]", 0, NUMBER_PLAIN, 0, 0},
        {"cm[", 0, NUMBER_PLAIN, 0, 0},
        {"cm[99999999999]", 0, NUMBER_PLAIN, 0, 0},
        {"cm[7", 0, NUMBER_PLAIN, 7, 0},
    };
    for (const Case& c : cases) {
        ExprValue v = with_units(2, NUMBER_PI, 9, 9);
        EXPECT_EQ(1, io_parse_unit(&v, c.text)) << c.text;
        EXPECT_EQ(c.status, v.number.status) << c.text;
        EXPECT_EQ(c.type, v.number.value_type) << c.text;
        EXPECT_EQ(c.length, v.number.dimension) << c.text;
        EXPECT_EQ(c.time, v.number.time_exponent) << c.text;
    }
    ExprValue v = with_units(2, NUMBER_PI, 9, 9);
    EXPECT_EQ(0, io_parse_unit(&v, nullptr));
    EXPECT_EQ(0, v.number.status);
    EXPECT_EQ(0, v.number.dimension);
    EXPECT_EQ(0, io_parse_unit(nullptr, "cm[1]"));
}

// What the writer writes, the reader reads back (a π value keeps its units
// but not its kind, which travels in its own attribute).
TEST(UnitText, RoundTrips)
{
    const ExprValue values[] = {
        with_units(0, NUMBER_PLAIN, 2, -1), with_units(0, NUMBER_PLAIN, -3, 0), with_units(0, NUMBER_DEGREES, 0, 0),
        with_units(0, NUMBER_RADIANS, 0, 0), with_units(0, NUMBER_BOOLEAN, 0, 0), with_units(1, NUMBER_PLAIN, 0, 0),
        with_units(2, NUMBER_PLAIN, 0, 0),
    };
    TextBuf text{};
    for (const ExprValue& v : values) {
        ASSERT_EQ(1, io_format_unit(&text, &v));
        ExprValue back = expr_value_zero();
        ASSERT_EQ(1, io_parse_unit(&back, text.data));
        EXPECT_EQ(v.number.status, back.number.status) << text.data;
        EXPECT_EQ(v.number.value_type, back.number.value_type) << text.data;
        EXPECT_EQ(v.number.dimension, back.number.dimension) << text.data;
        EXPECT_EQ(v.number.time_exponent, back.number.time_exponent) << text.data;
    }
    buf_free(&text);
}

TEST(RecordFields, SerialsIntegersAndCommas)
{
    struct Case {
        const char* text;
        int skip;
        int32_t serial;
        int consumed; // bytes the cursor moved
    };
    const Case cases[] = {
        {"12,5)", 0, 12, 3},
        {"7)", 0, 7, 2},
        {"0)", 0, 0, 2},
        {"-4)", 0, 0, 3},
        {"x)", 0, 0, 0},
        {"12", 0, 0, 0},
        {"", 0, 0, 0},
        {"k00(3,1,2);", 1, 3, 6},
        {"kat(14);", 1, 14, 7},
        {"kat14,2", 1, 0, 0},
        {"99999999999,1)", 0, 0, 0},
        {"2147483647)", 0, 2147483647, 11},
        // Plain digits are read in place, anything else by the full reader:
        // both give the same.
        {"123456789,1)", 0, 123456789, 10},
        {"1234567890)", 0, 1234567890, 11},
        {"000000007)", 0, 7, 10},
        {" 5 ,", 0, 5, 4},
        {"5x,", 0, 5, 3},
        {"3),4", 0, 3, 3},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(c.serial, io_parse_serial(c.skip, &cursor)) << c.text;
        EXPECT_EQ(c.consumed, cursor - c.text) << c.text;
    }
    EXPECT_EQ(0, io_parse_serial(0, nullptr));

    struct Int {
        const char* text;
        int rc;
        int32_t value;
    };
    const Int ints[] = {
        {"42", 1, 42},          {" -7,", 1, -7},      {"+3", 1, 3},  {"2147483648", 0, 0},
        {"-2147483648", 1, INT32_MIN}, {"-", 0, 0},   {"x1", 0, 0},  {"1.9", 1, 1},
    };
    for (const Int& c : ints) {
        int32_t value = 99;
        EXPECT_EQ(c.rc, io_parse_int(c.text, &value, nullptr)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }

    const char digits[] = "0123456789x";
    EXPECT_EQ(123456789, io_plain_digits(digits + 1, digits + 10));
    EXPECT_EQ(12, io_plain_digits(digits, digits + 3));
    EXPECT_EQ(-1, io_plain_digits(digits, digits + 10)); // ten digits
    EXPECT_EQ(-1, io_plain_digits(digits + 8, digits + 11));
    EXPECT_EQ(-1, io_plain_digits(digits, digits));
    EXPECT_EQ(-1, io_plain_digits(nullptr, digits));

    EXPECT_EQ(2, io_count_commas("k11(3,1,2);"));
    EXPECT_EQ(0, io_count_commas(""));
    EXPECT_EQ(-1, io_count_commas(nullptr));
}

// Numbers in records are read up to their separator, whatever the digits.
TEST(RecordFields, NumbersEndAtTheirSeparator)
{
    const char* record = "k00(1,1.1000000000000001,9.9999999999999995E-007,1e-0007);";
    const char* p = record + 6;
    const double expected[] = {1.1, 0.000001, 1e-7};
    for (double x : expected) {
        double value = 0;
        ASSERT_EQ(1, io_parse_number(p, &value, &p));
        EXPECT_EQ(x, value);
        ASSERT_TRUE(*p == ',' || *p == ')');
        ++p;
    }
}

TEST(RecordStrings, CutsTheLastValue)
{
    struct Case {
        const char* value;
        int rc;
        const char* text;
    };
    const Case cases[] = {
        {"\"hello\");", 1, "hello"},
        {"\"say \\\"hi\\\" \\\\\");", 1, "say \\\"hi\\\" \\\\"},
        {"\"a);b\",\"c\");", 1, "a);b\",\"c"},
        {"\"\");", 1, ""},
        {"cube);", 1, "cube"},
        {"f(x));", 1, "f(x)"},
        {"\"open);", 0, nullptr},
        {"no end", 0, nullptr},
    };
    for (const Case& c : cases) {
        char* out = nullptr;
        EXPECT_EQ(c.rc, io_cut_last_string(c.value, &out)) << c.value;
        if (c.text) {
            EXPECT_EQ(c.text, take(out)) << c.value;
        } else {
            EXPECT_EQ(nullptr, out) << c.value;
        }
    }
}

struct Item {
    std::string name, value;
};

// The items of a set_attributes record after its serial, or "error".
std::vector<Item> attributes(const char* items, int* rc)
{
    std::vector<Item> found;
    const char* cursor = items;
    const char *name, *value;
    int32_t name_length, value_length;
    while ((*rc = io_next_attribute(&cursor, &name, &name_length, &value, &value_length)) == 1)
        found.push_back({std::string(name, name_length), std::string(value, value_length)});
    return found;
}

TEST(RecordStrings, CutsAttributeValues)
{
    int rc = 9;
    std::vector<Item> items = attributes("a02=\"1.5\",a03=\"0.1,0.2,0.3,1\",a31=\"x=\\\"y\\\"\");", &rc);
    EXPECT_EQ(0, rc);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("a02", items[0].name);
    EXPECT_EQ("1.5", items[0].value);
    EXPECT_EQ("0.1,0.2,0.3,1", items[1].value);
    EXPECT_EQ("a31", items[2].name);
    EXPECT_EQ("x=\\\"y\\\"", items[2].value);

    items = attributes("a09=\"\");", &rc);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("", items[0].value);
    attributes("a09=1);", &rc);
    EXPECT_EQ(-1, rc);
    attributes("a09=\\\"1\");", &rc);
    EXPECT_EQ(-1, rc);
    attributes("a09=\"open);", &rc);
    EXPECT_EQ(-1, rc);
}

// A value that ends in a backslash is written with the backslash doubled
// just before the closing quote; that quote still ends the value.
TEST(RecordStrings, AttributeValueEndingInABackslashReadsBack)
{
    const char* plain[] = {"C:\\temp\\", "\\", "a\\\\", "\\\"", "x\"\\"};
    for (const char* text : plain) {
        std::string record = "a09=\"" + escaped(text) + "\",a31=\"next\");";
        int rc = 9;
        std::vector<Item> items = attributes(record.c_str(), &rc);
        EXPECT_EQ(0, rc) << record;
        ASSERT_EQ(2u, items.size()) << record;
        EXPECT_EQ(text, unescaped(items[0].value.c_str())) << record;
        EXPECT_EQ("next", items[1].value) << record;
    }
}

} // namespace
