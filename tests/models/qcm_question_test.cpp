/*
 * Checks the text form of questions and their answers with fixed cases: the escape functions
 * first, then default values, reading, writing and reading back. Expected questions in the reading
 * table start from blank(), because the reader begins with empty fonts while a default question
 * has Arial 18. Each case keeps its answers apart from its question, and the two are joined just
 * before the comparison. The last tests write with toText() and hand the result to the
 * constructor, so that both directions must agree.
 */
#include <gtest/gtest.h>

#include "qt_print.h"
#include "ui/models/qcm_question.h"
#include "ui/models/text_escapes.h"

namespace {

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// A question as the reader starts it: single choice, empty texts and fonts.
QCMQuestion blank()
{
    // The type stays at its default of 1, which the text form calls "unique"; text and font_style
    // are empty by default, so only the two other font members need clearing.
    QCMQuestion q;
    q.font_name.clear();
    q.font_size.clear();
    return q;
}

QCMResponse answer(const char* text, bool check = false, bool correct = false)
{
    // Unlike blank(), this keeps the default fonts and the value "0": the first answer read starts
    // from those defaults, not from empty texts.
    QCMResponse r(utf8(text));
    r.check = check;
    r.correct = correct;
    return r;
}

TEST(TextEscapes, EachFunction)
{
    // Several cases show that a function goes over its text once and leaves its own result alone:
    // "&amp;lt;" becomes "&lt;" and not "<", and removing the tag inside "<<br>br>" leaves a new
    // "<br>" standing. A backslash before an ordinary letter, as in a\b, is kept by
    // unescapeQuotedText.
    const struct {
        QString& (*fn)(QString&);
        const char* in;
        const char* out;
    } cases[] = {
        { escapeHtml, "a<b & c>", "a&lt;b &amp; c&gt;" },
        { escapeHtml, "&lt;", "&amp;lt;" },
        { unescapeEntities, "a&lt;b &amp; c&gt;", "a<b & c>" },
        { unescapeEntities, "&amp;lt;", "&lt;" },
        { unescapeEntities, "&AMP;", "&AMP;" },
        { escapeQuotedText, "\\\"", "\\\\\\\"" },
        { escapeQuotedText, "plain", "plain" },
        { unescapeQuotedText, "\\\\\\\"", "\\\"" },
        { unescapeQuotedText, "a\\b", "a\\b" },
        { stripBreakTags, "a<br/>b<br>c<tab/>d<tab>e", "abcde" },
        { stripBreakTags, "<BR><br >", "<BR><br >" },
        { stripBreakTags, "<<br>br>", "<br>" },
    };
    for (const auto& c : cases) {
        QString text = utf8(c.in);
        // The functions change their argument in place and return a reference to it, which is what
        // lets calls be nested. The next check relies on this call having changed the text.
        EXPECT_EQ(&c.fn(text), &text);
        EXPECT_EQ(text, utf8(c.out)) << c.in;
    }
}

TEST(QcmQuestion, DefaultsOfTheTwoTypes)
{
    const QCMQuestion q;
    EXPECT_EQ(q.type, 1);
    EXPECT_EQ(q.text, "");
    EXPECT_EQ(q.font_name, "Arial");
    EXPECT_EQ(q.font_style, "");
    EXPECT_EQ(q.font_size, "18");
    EXPECT_TRUE(q.responses.isEmpty());
    const QCMResponse r("A");
    EXPECT_FALSE(r.check);
    EXPECT_FALSE(r.correct);
    EXPECT_EQ(r.text, "A");
    EXPECT_EQ(r.font_name, "Arial");
    EXPECT_EQ(r.font_style, "");
    EXPECT_EQ(r.font_size, "18");
    EXPECT_EQ(r.value, "0");
    EXPECT_EQ(QCMResponse().text, "");
}

TEST(QcmQuestion, ReadsStatements)
{
    QCMQuestion multiple = blank();
    multiple.type = 0;
    QCMQuestion textQ = blank();
    textQ.text = "Q";
    // The matching case has two question statements. The second names only the text, so "B"
    // replaces "A" while the font "F" and the size "12" stay from the first.
    QCMQuestion fonts = blank();
    fonts.text = "B";
    fonts.font_name = "F";
    fonts.font_size = "12";

    const struct {
        const char* form;
        QCMQuestion expected;
        QList<QCMResponse> responses;
    } cases[] = {
        { "", blank(), {} },
        { "no statement here", blank(), {} },
        // Only "unique" is single choice; "button" sets nothing.
        { "config(type=\"multiple\");", multiple, {} },
        { "config(type=\"\");", multiple, {} },
        { "config(type=\"Unique\");", multiple, {} },
        { "config(type=\"unique\");", blank(), {} },
        { "config(button=\"checkbox\");", blank(), {} },
        { "config(type=\"multiple\");config(type=\"unique\");", blank(), {} },
        // Unreadable statements are skipped whole.
        { "config();", blank(), {} },
        { "config(type=\"multiple\", button=\"radio\");", blank(), {} },
        { "config( type=\"multiple\");", blank(), {} },
        { "config(type=multiple);", blank(), {} },
        { "config(type);", blank(), {} },
        { "question(text=\"a\\nb\");", blank(), {} },
        { "question(text=\"Q\")", blank(), {} },
        { "xconfig(type=\"multiple\");", blank(), {} },
        // Keys a statement does not use are read over.
        { "question(value=\"5\",text=\"Q\",type=\"multiple\");", textQ, {} },
        { "junk question(text=\"Q\"); more", textQ, {} },
        { "question(text=\"A\",font_name=\"F\",font_size=\"12\");question(text=\"B\");", fonts, {} },
        // check and correct are true for "on" only.
        { "response(check=\"on\",correct=\"on\");", blank(), { answer("", true, true) } },
        { "response(check=\"off\",correct=\"yes\");response(check=\"1\",correct=\"\");", blank(),
            { answer(""), answer("") } },
        // An answer starts from the one before it.
        { "response(foo=\"x\");", blank(), { answer("") } },
        { "response(text=\"A\",check=\"on\",value=\"7\");response(text=\"B\");response(correct=\"on\");", blank(),
            { [] {
                 QCMResponse r = answer("A", true);
                 r.value = "7";
                 return r;
             }(),
                [] {
                    QCMResponse r = answer("B", true);
                    r.value = "7";
                    return r;
                }(),
                [] {
                    // The third statement names only correct, so its text "B" comes from the
                    // second answer, and its check and value have come down from the first.
                    QCMResponse r = answer("B", true, true);
                    r.value = "7";
                    return r;
                }() } },
        { "response(text=\"\");", blank(), { answer("") } },
        // Values: escapes, closing characters inside quotes, tags, entities.
        { "question(text=\"a);b\");", [] {
             QCMQuestion q = blank();
             // The ");" inside the quotes belongs to the value and does not end the statement.
             q.text = "a);b";
             return q;
         }(),
            {} },
        { "question(text=\"say \\\"hi\\\" \\\\o/\");", [] {
             QCMQuestion q = blank();
             // Without the C++ escaping the form holds \"hi\" \\o/, where each backslash pair or
             // escaped quote stands for one character.
             q.text = "say \"hi\" \\o/";
             return q;
         }(),
            {} },
        { "question(text=\"a<br/>b<br>c<tab/>d<tab>e &lt;br&gt; &amp;lt;\",font_style=\"&lt;b&gt;\");", [] {
             QCMQuestion q = blank();
             // Literal tags go before entities are decoded: the four written tags vanish, while
             // "&lt;br&gt;" turns into a "<br>" that stays.
             q.text = "abcde <br> &lt;";
             // Entities are decoded in texts only; a font style keeps them as written.
             q.font_style = "&lt;b&gt;";
             return q;
         }(),
            {} },
        { "question(text=\"\xC3\xA9t\xC3\xA9\",font_name=\"\xE5\xAE\x8B\xE4\xBD\x93\");", [] {
             QCMQuestion q = blank();
             q.text = utf8("\xC3\xA9t\xC3\xA9");
             q.font_name = utf8("\xE5\xAE\x8B\xE4\xBD\x93");
             return q;
         }(),
            {} },
    };
    for (const auto& c : cases) {
        const QCMQuestion q(utf8(c.form));
        QCMQuestion expected = c.expected;
        expected.responses = c.responses;
        // Single members are compared before the whole question, so a failure names the member
        // that differs; the final comparison also covers the contents of the answers.
        EXPECT_EQ(q.type, expected.type) << c.form;
        EXPECT_EQ(q.text, expected.text) << c.form;
        EXPECT_EQ(q.font_name, expected.font_name) << c.form;
        EXPECT_EQ(q.font_style, expected.font_style) << c.form;
        EXPECT_EQ(q.font_size, expected.font_size) << c.form;
        EXPECT_EQ(q.responses.size(), expected.responses.size()) << c.form;
        EXPECT_TRUE(q == expected) << c.form;
    }
}

TEST(QcmQuestion, WritesTheTextForm)
{
    QCMQuestion q;
    q.text = "Q";
    q.responses.append(QCMResponse("A"));
    EXPECT_EQ(q.toText(),
        "config(type=\"unique\",button=\"radio\");"
        "question(text=\"Q\",font_name=\"Arial\",font_style=\"\",font_size=\"18\");"
        "response(text=\"A\",font_name=\"Arial\",font_style=\"\",font_size=\"18\",value=\"0\",check=\"off\","
        "correct=\"off\");");

    QCMQuestion none;
    none.type = 0;
    // A question without answers writes no response statement. The button follows from the type,
    // and the reader ignores it.
    EXPECT_EQ(none.toText(),
        "config(type=\"multiple\",button=\"checkbox\");"
        "question(text=\"\",font_name=\"Arial\",font_style=\"\",font_size=\"18\");");

    QCMQuestion marks;
    // The "&lt;" here is plain text typed as such, so its ampersand is escaped too and it is
    // written as "&amp;lt;"; otherwise it would read back as "<".
    marks.text = "a<b & \"c\" &lt;";
    marks.responses.append(answer("", true, false));
    const QString written = marks.toText();
    EXPECT_TRUE(written.contains("question(text=\"a&lt;b &amp; \\\"c\\\" &amp;lt;\","));
    EXPECT_TRUE(written.contains("response(text=\"\",font_name=\"Arial\",font_style=\"\",font_size=\"18\","
                                 "value=\"0\",check=\"on\",correct=\"off\");"));
    EXPECT_TRUE(QCMQuestion(written) == marks);
}

// Font names, styles, sizes and values are quote-escaped like the texts:
// a backslash or a double quote in them once changed the value or lost the
// whole answer on the next reading.
TEST(QcmQuestion, EveryValueWithQuotesOrBackslashesReadsBack)
{
    QCMQuestion q;
    q.font_name = "Ari\"al\\x";
    // A backslash at the very end must be written doubled, or it would escape the closing quote
    // and the value would run on into the next key.
    q.font_style = "b\\";
    q.font_size = "1\"8";
    QCMResponse r("A");
    r.font_name = "\\\"";
    r.font_style = "i\\n";
    r.font_size = "\"";
    // The value is v\"w, four characters, and is written as v\\\"w: two for the backslash and two
    // for the quote.
    r.value = "v\\\"w";
    q.responses.append(r);
    const QString written = q.toText();
    EXPECT_TRUE(written.contains("font_name=\"Ari\\\"al\\\\x\",font_style=\"b\\\\\",font_size=\"1\\\"8\""));
    EXPECT_TRUE(written.contains("value=\"v\\\\\\\"w\""));
    const QCMQuestion back(written);
    EXPECT_EQ(back.font_name, q.font_name);
    EXPECT_EQ(back.font_style, q.font_style);
    EXPECT_EQ(back.font_size, q.font_size);
    ASSERT_EQ(back.responses.size(), 1);
    EXPECT_TRUE(back.responses[0] == r);
}

} // namespace
