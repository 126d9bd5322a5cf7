// Seeded random inputs over the models' round trips.
#include <gtest/gtest.h>

#include "support/test_lcg.h"
#include "qt_print.h"
#include "ui/models/action_script.h"
#include "ui/models/qcm_question.h"

namespace {

QString pick(Lcg& rng, const QStringList& from)
{
    return from[rng.below(from.size())];
}

// A text of the characters that matter to the escapes and the grammar, and
// some beyond ASCII.
QString randomText(Lcg& rng, int maxLength, const QStringList& alphabet)
{
    QString text;
    // The + 1 lets maxLength itself be drawn. Length counts picks, not characters: an entry such
    // as "<br/>" adds five at once, so a text can grow longer than maxLength.
    const int length = rng.below(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text += pick(rng, alphabet);
    return text;
}

const QStringList& trickyCharacters()
{
    // The four-byte UTF-8 entry becomes a surrogate pair in a QString, so a single pick of it adds
    // two QChars.
    static const QStringList chars = { "\"", "\\", ",", "a", "Z", "0", " ", "(", ")", ";", "$", "=",
        QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xE4\xB8\xAD"), QString::fromUtf8("\xF0\x9F\x98\x80"),
        "<", ">", "&", "\n" };
    return chars;
}

TEST(ModelProperties, UnquoteReversesQuote)
{
    Lcg rng { 11 };
    for (int i = 0; i < 2000; ++i) {
        const QString text = randomText(rng, 12, trickyCharacters());
        ASSERT_EQ(unquoteParameter(quoteParameter(text)), text) << qPrintable(text);
    }
}

QString randomWord(Lcg& rng)
{
    // No run of these pieces can spell open_parent_document or reset_timers, the two names that
    // change on reading, so a word built here comes back as it was written.
    static const QStringList pieces = { "on", "Click", "show", "_", "objects", "x", "1", "Z",
        QString::fromUtf8("\xC3\xA9") };
    QString word = pick(rng, pieces);
    // Each 1 drawn adds another piece and the first 0 ends the word, so a word has at least one
    // piece and no fixed upper length.
    while (rng.below(2))
        word += pick(rng, pieces);
    return word;
}

// One parameter in one of the three written forms.
QString randomParameter(Lcg& rng)
{
    // Bare parameters are written without quoting, so this list leaves out the comma, the quote
    // and the parentheses that the script's own grammar uses.
    static const QStringList plain = { "a", "B", "7", " ", "$", "@", "_", QString::fromUtf8("\xC3\xA9") };
    switch (rng.below(4)) {
    case 0:
        return quoteParameter(randomText(rng, 6, trickyCharacters()));
    case 1:
        return randomWord(rng) + QLatin1Char('=') + quoteParameter(randomText(rng, 5, trickyCharacters()));
    case 2:
        return QLatin1Char('$') + QString::number(rng.below(1000));
    default:
        return randomText(rng, 5, plain);
    }
}

// A script in the writer's form straight from the grammar: the renamed
// commands left out, a lone empty parameter written as empty parentheses,
// a last empty parameter of a longer list closed by a comma.
QString randomWrittenScript(Lcg& rng)
{
    QString text;
    const int events = rng.below(4);
    for (int e = 0; e < events; ++e) {
        QStringList commands;
        const int count = rng.below(4);
        for (int c = 0; c < count; ++c) {
            QStringList parameters;
            const int n = rng.below(4);
            for (int p = 0; p < n; ++p)
                parameters.append(randomParameter(rng));
            if (parameters.size() == 1 && parameters[0].isEmpty())
                parameters.clear();
            QString list = parameters.join(QLatin1Char(','));
            // The list { "a", "" } joins to "a,", where the comma only ends the first parameter;
            // the extra one makes it "a,,", so the empty last parameter is not lost.
            if (parameters.size() > 1 && parameters.last().isEmpty())
                list += QLatin1Char(',');
            commands.append(randomWord(rng) + QLatin1Char('(') + list + QLatin1Char(')'));
        }
        // An event with two commands comes out as "x(f(1,2);g());" and one without commands as
        // "x();".
        text += randomWord(rng) + QLatin1Char('(') + commands.join(QLatin1Char(';')) + QLatin1String(");");
    }
    return text;
}

TEST(ModelProperties, ScriptsInTheWritersFormReadBackByteForByte)
{
    Lcg rng { 12 };
    for (int i = 0; i < 1500; ++i) {
        const QString text = randomWrittenScript(rng);
        const ActionScript script(0, text);
        ASSERT_EQ(script.toText(), text);
    }
}

// Grammar pieces and noise in any order.
QString randomScriptNoise(Lcg& rng)
{
    static const QStringList pieces = { "onClick(", "onDown(", "show_objects(", "f(", ")", ");", "));", ";", ",",
        ",,", "$1", "$", "\"", "\\", "\\\"", "\"a,b);c\"", "k=\"v\"", "k=", "a-b", ".", " ", "x", "@",
        QString::fromUtf8("\xC3\xA9"), "open_parent_document(", "reset_timers(" };
    QString text;
    const int count = rng.below(24);
    // About one addition in eight is a single code unit below 0x250, control characters included,
    // so the reader also meets characters that no piece holds.
    for (int i = 0; i < count; ++i)
        text += rng.below(8) ? pick(rng, pieces) : QString(QChar(ushort(rng.below(0x250))));
    return text;
}

TEST(ModelProperties, WritingAnyScriptIsAFixedPointAfterOneRound)
{
    Lcg rng { 13 };
    const int kinds[] = { 0, 1, 2, 4, 16 };
    for (int i = 0; i < 3000; ++i) {
        const QString text = randomScriptNoise(rng);
        const int kind = kinds[rng.below(5)];
        // The first writing may differ from the noise, since unreadable parts can be dropped and a
        // command such as open_parent_document is renamed to close_document. The second writing is
        // therefore compared with the first, not with the input.
        const QString once = ActionScript(kind, text).toText();
        const ActionScript again(kind, once);
        ASSERT_EQ(again.toText(), once) << qPrintable(text);
    }
}

TEST(ModelProperties, RandomQuestionsReadBackMemberByMember)
{
    Lcg rng { 14 };
    QStringList alphabet = trickyCharacters();
    // The reader strips literal break tags from texts, so a "<br>" in a question survives only
    // because it is written as "&lt;br&gt;". Ready-made entities and escapes check that text which
    // already looks escaped is escaped once more.
    alphabet << "<br/>" << "<br>" << "<tab/>" << "<tab>" << "&lt;" << "&amp;" << "\\\"" << "\");";
    for (int i = 0; i < 500; ++i) {
        QCMQuestion q;
        q.type = quint8(rng.below(2));
        q.text = randomText(rng, 10, alphabet);
        q.font_name = randomText(rng, 4, alphabet);
        q.font_style = randomText(rng, 3, alphabet);
        q.font_size = randomText(rng, 3, alphabet);
        const int answers = rng.below(5);
        // Every field of every answer is drawn anew. The reader starts an answer from the one
        // before it, so a key missing from the written form would show up as a value carried over
        // from its neighbour.
        for (int a = 0; a < answers; ++a) {
            QCMResponse r(randomText(rng, 6, alphabet));
            r.check = rng.below(2);
            r.correct = rng.below(2);
            r.font_name = randomText(rng, 4, alphabet);
            r.font_style = randomText(rng, 3, alphabet);
            r.font_size = randomText(rng, 3, alphabet);
            r.value = randomText(rng, 3, alphabet);
            q.responses.append(r);
        }
        const QString written = q.toText();
        const QCMQuestion back(written);
        ASSERT_EQ(back.type, q.type) << qPrintable(written);
        ASSERT_EQ(back.text, q.text) << qPrintable(written);
        ASSERT_EQ(back.font_name, q.font_name) << qPrintable(written);
        ASSERT_EQ(back.font_style, q.font_style) << qPrintable(written);
        ASSERT_EQ(back.font_size, q.font_size) << qPrintable(written);
        // The sizes must agree before the loop below indexes both lists; the assertion ends the
        // test otherwise.
        ASSERT_EQ(back.responses.size(), q.responses.size()) << qPrintable(written);
        for (int a = 0; a < answers; ++a)
            ASSERT_TRUE(back.responses[a] == q.responses[a]) << a << qPrintable(written);
        ASSERT_EQ(back.toText(), written);
    }
}

} // namespace
