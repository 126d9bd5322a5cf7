// The readers search events and statements only where a run of word
// characters starts and is followed by "(": these tests hold that search to
// what the plain pattern search answers.
#include <gtest/gtest.h>

#include "qt_print.h"
#include "support/test_lcg.h"
#include "ui/models/action_patterns.h"
#include "ui/models/action_script.h"

namespace {

TEST(PatternSearch, WordCharactersAreThoseOfQRegExp)
{
    QRegExp word(QStringLiteral("\\w"));
    // The counter is an int because a ushort would wrap to 0 before reaching 0x10000 and the loop
    // would not end. Lone surrogates are among the units compared.
    for (int unit = 0; unit < 0x10000; ++unit) {
        const QChar c { ushort(unit) };
        ASSERT_EQ(isPatternWordCharacter(c), word.exactMatch(QString(c))) << unit;
    }
}

QString noise(Lcg& rng, const QStringList& pieces, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        // Five additions in six are grammar pieces. The rest are single units, half of them ASCII
        // and half from 0x2000 to 0x20FF, which break up or extend the word runs.
        if (rng.below(6))
            text += pieces[rng.below(pieces.size())];
        else
            text += QChar(ushort(rng.below(2) ? rng.below(0x80) : 0x2000 + rng.below(0x100)));
    }
    return text;
}

const QStringList& scriptPieces()
{
    static const QStringList pieces = { "onClick(", "on", "Click", "(", ")", ");", "));", ";", ",", "f(", "g()",
        "$1", "\"", "\\", "\\\"", "k=\"v\"", "=", "a-b", " ", "_", "\xE2\x80\xBF", QString::fromUtf8("\xC3\xA9"),
        QString(QChar(0x0301)), QString(QChar(0x203F)) };
    return pieces;
}

const QStringList& qcmPieces()
{
    static const QStringList pieces = { "config(", "response(", "text=\"", "\"", "\",", "\");", ");", "(", ",",
        "=", "a", "\\", "\\\"", "\\\\", " ", "x", QString::fromUtf8("\xC3\xA9"), QString(QChar(0x203F)) };
    return pieces;
}

void expectSameSearch(Lcg& rng, const QString& pattern, bool minimal, const QStringList& pieces)
{
    QRegExp plain(pattern);
    // The caret goes in front of the whole pattern, so a pattern with an alternative at its top
    // level would have only its first branch anchored. It adds no group, which keeps the captures
    // of both expressions comparable.
    QRegExp anchored(QLatin1Char('^') + pattern);
    plain.setMinimal(minimal);
    anchored.setMinimal(minimal);
    for (int round = 0; round < 1500; ++round) {
        const QString text = noise(rng, pieces, rng.below(30));
        // Steps of one to four make searches start inside word runs as well as before them, and
        // from may equal the text's size, where nothing is left to search.
        for (int from = 0; from <= text.size(); from += 1 + rng.below(4)) {
            const int expected = plain.indexIn(text, from);
            const int found = indexOfWordCall(anchored, text, from);
            ASSERT_EQ(found, expected) << text << " from " << from;
            // Equal positions are not enough: a reader moves on by the matched length and takes
            // names and bodies from the captures. After a failed search there is nothing to
            // compare.
            if (found >= 0) {
                ASSERT_EQ(anchored.matchedLength(), plain.matchedLength()) << text;
                ASSERT_EQ(anchored.capturedTexts(), plain.capturedTexts()) << text;
            }
        }
    }
}

TEST(PatternSearch, EventsAreFoundWhereThePlainSearchFindsThem)
{
    Lcg rng { 21 };
    expectSameSearch(rng, actionEventPattern(), false, scriptPieces());
}

TEST(PatternSearch, StatementsAreFoundWhereThePlainSearchFindsThem)
{
    Lcg rng { 22 };
    expectSameSearch(rng, qcmStatementPattern(), true, qcmPieces());
}

// The reading as the grammar states it, every search a plain one.
QList<ActionEvent> plainRead(const QString& text)
{
    QRegExp event(actionEventPattern());
    QRegExp command(actionCommandPattern());
    QRegExp step(actionParameterStepPattern());
    QList<ActionEvent> events;
    // Each search resumes right behind the last match, so unreadable text between events is passed
    // over. The patterns must not match an empty string here, or the position would stay put and
    // the loop would not end.
    for (int at = 0, found; (found = event.indexIn(text, at)) >= 0; at = found + event.matchedLength()) {
        ActionEvent e(event.cap(1));
        const QString body = event.cap(2);
        // Positions in this loop count from the start of the event's body, not of the whole text.
        for (int c = 0, hit; (hit = command.indexIn(body, c)) >= 0; c = hit + command.matchedLength()) {
            ActionCommand read;
            read.name = command.cap(1);
            if (read.name == "open_parent_document")
                read.name = "close_document";
            if (read.name == "reset_timers")
                read.name = "reset_objects";
            const QString parameters = command.cap(2);
            // The position is tested before the search, so empty parentheses give no parameter at
            // all and a step that could match nothing is not tried at the end of the list.
            for (int p = 0, s; p < parameters.size() && (s = step.indexIn(parameters, p)) >= 0;
                 p = s + step.matchedLength())
                read.parameters.append(step.cap(1));
            e.commands.append(read);
        }
        events.append(e);
    }
    return events;
}

TEST(PatternSearch, ScriptsReadAsThePlainSearchReadsThem)
{
    Lcg rng { 23 };
    for (int round = 0; round < 2000; ++round) {
        const QString text = noise(rng, scriptPieces(), rng.below(40));
        ASSERT_EQ(ActionScript(0, text).events, plainRead(text)) << text;
    }
}

} // namespace
