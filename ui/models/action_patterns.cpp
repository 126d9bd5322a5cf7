/*
 * Builds regular-expression texts by concatenation, from words and quoted texts up to whole
 * events, and finds where a run of word characters opens a call. Larger patterns embed the smaller
 * ones, so a capturing group added to a piece shifts the capture numbers of the patterns built on
 * it. indexOfWordCall walks the text run by run and leaves the full match to the pattern it is
 * given.
 */
#include "action_patterns.h"

#include <algorithm>

const char kWordPattern[] = R"((\w+))";
// The raw string needs its own delimiter because the pattern itself contains a parenthesis
// followed by a quote.
const char kQuotedTextPattern[] = R"re("(([^\\"]|\\"|\\\\)*)")re";
const char kParameterNamePattern[] = R"([\w\d $@]*)";

QString keyValuePattern()
{
    return QLatin1String(kWordPattern) + QLatin1Char('=') + QLatin1String(kQuotedTextPattern);
}

QString actionParameterPattern()
{
    return QLatin1Char('(') + QLatin1String(kQuotedTextPattern) + QLatin1Char('|') + keyValuePattern()
        + QLatin1Char('|') + QLatin1String(kParameterNamePattern) + QLatin1Char(')');
}

namespace {

QString parameterListPattern()
{
    return actionParameterPattern() + QLatin1String("(,") + actionParameterPattern() + QLatin1String(")*");
}

} // namespace

QString actionEventPattern()
{
    return QLatin1String(kWordPattern) + QLatin1String("\\(((\\w+\\(") + parameterListPattern()
        + QLatin1String("\\);?)*)\\);?");
}

QString actionCommandPattern()
{
    return QLatin1String(kWordPattern) + QLatin1String("\\((") + parameterListPattern() + QLatin1String(")\\);?");
}

QString actionParameterStepPattern()
{
    return actionParameterPattern() + QLatin1String(",?");
}

QString qcmStatementPattern()
{
    return QLatin1String(kWordPattern) + QLatin1String("\\((") + keyValuePattern() + QLatin1String("(,")
        + keyValuePattern() + QLatin1String(")*)\\);");
}

QString qcmArgumentPattern()
{
    return keyValuePattern() + QLatin1String(",?");
}

bool isPatternWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

int indexOfWordCall(QRegExp& anchored, const QString& text, int from)
{
    const int size = text.size();
    int at = std::max(from, 0);
    while (at < size) {
        if (!isPatternWordCharacter(text[at])) {
            ++at;
            continue;
        }
        int end = at + 1;
        while (end < size && isPatternWordCharacter(text[end]))
            ++end;
        // The cheap look at the next character comes first. CaretAtOffset lets "^" hold at this
        // place; by default it would hold only at position 0.
        if (end < size && text[end] == QLatin1Char('(') && anchored.indexIn(text, at, QRegExp::CaretAtOffset) == at)
            return at;
        at = end;
    }
    return -1;
}
