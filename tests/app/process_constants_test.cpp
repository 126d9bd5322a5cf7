/*
 * Pins the exact text of shared constants and runs the key-value pattern against sample
 * attributes, so an edit that shifts its capture groups shows up here.
 */
#include <gtest/gtest.h>

#include <QRegExp>

#include "app/process_constants.h"

namespace {

TEST(ProcessConstants, PatternTextsAreExact)
{
    EXPECT_STREQ(kWordPattern, "(\\w+)");
    EXPECT_STREQ(kQuotedTextPattern, "\"(([^\\\\\"]|\\\\\"|\\\\\\\\)*)\"");
    EXPECT_STREQ(kParameterNamePattern, "[\\w\\d $@]*");
    // The quoted pattern is appended whole, so its own outer group becomes group 2, after the key
    // in group 1.
    EXPECT_EQ(keyValuePattern(), QString("(\\w+)=") + kQuotedTextPattern);
    EXPECT_EQ(QString(kFontSizes).split(',').size(), 22);
    EXPECT_TRUE(fontFamilies().isEmpty());
}

TEST(ProcessConstants, KeyValuePatternReadsEscapedQuotes)
{
    QRegExp pattern(keyValuePattern());
    ASSERT_TRUE(pattern.isValid());
    const struct {
        const char* text;
        const char* key;
        const char* value; // null: no match
    } cases[] = {
        { R"x(name="plain")x", "name", "plain" },
        { R"x(say="a \"quoted\" word")x", "say", R"x(a \"quoted\" word)x" },
        { R"x(path="c:\\dir")x", "path", R"x(c:\\dir)x" },
        { R"x(bad="open)x", "", nullptr },
    };
    for (const auto& c : cases) {
        const int at = pattern.indexIn(c.text);
        if (!c.value) {
            EXPECT_EQ(at, -1) << c.text;
            continue;
        }
        ASSERT_EQ(at, 0) << c.text;
        EXPECT_EQ(pattern.cap(1), c.key);
        EXPECT_EQ(pattern.cap(2), c.value);
    }
}

} // namespace
