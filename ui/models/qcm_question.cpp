/*
 * Converts a multiple-choice question between its text form and the QCMQuestion model. Reading
 * finds one statement after another, splits its arguments into key and value, decodes the value
 * and hands it to the question or to the answer being built. Writing emits the config statement,
 * the question and then the answers in list order, with the escapes that reading undoes. Both
 * directions take their words from one table.
 */
#include "qcm_question.h"

#include <QRegExp>
#include <QStringList>

#include "action_patterns.h"
#include "text_escapes.h"

namespace {

// The words of the text form, in one table.
enum Word {
    WordConfig,
    WordQuestion,
    WordResponse,
    WordType,
    WordButton,
    WordText,
    WordFontName,
    WordFontSize,
    WordFontStyle,
    WordCheck,
    WordCorrect,
    WordValue,
    WordUnique,
    WordMultiple,
    WordRadio,
    WordCheckbox,
    WordOn,
    WordOff,
    WordCount,
};

// Indexed by Word, so the entries must stand in the order of the enumerators; a new word goes to
// the same position in both.
const char* const kWords[WordCount] = {
    "config", "question", "response", "type", "button", "text", "font_name", "font_size", "font_style",
    "check", "correct", "value", "unique", "multiple", "radio", "checkbox", "on", "off",
};

QLatin1String word(Word w)
{
    return QLatin1String(kWords[w]);
}

// Statement and argument patterns, minimal matching: a statement is a name
// and one or more key="value" pairs between parentheses, closed by ");".
// Statements are searched with indexOfWordCall, hence anchored.
struct QcmPatterns {
    QRegExp statement;
    QRegExp argument;
};

const QcmPatterns& qcmPatterns()
{
    static const QcmPatterns patterns = [] {
        QcmPatterns p { QRegExp(QLatin1Char('^') + qcmStatementPattern()), QRegExp(qcmArgumentPattern()) };
        // With greedy matching an open-ended part of the pattern could stretch over the statements
        // or pairs that follow.
        p.statement.setMinimal(true);
        p.argument.setMinimal(true);
        return p;
    }();
    return patterns;
}

// Unknown keys are ignored. The two flags become true for the exact word "on" and false for any
// other value.
void setResponseMember(QCMResponse& response, const QString& key, const QString& value)
{
    if (key == word(WordText))
        response.text = value;
    else if (key == word(WordFontName))
        response.font_name = value;
    else if (key == word(WordFontStyle))
        response.font_style = value;
    else if (key == word(WordFontSize))
        response.font_size = value;
    else if (key == word(WordValue))
        response.value = value;
    else if (key == word(WordCheck))
        response.check = value == word(WordOn);
    else if (key == word(WordCorrect))
        response.correct = value == word(WordOn);
}

void setQuestionMember(QCMQuestion& question, const QString& key, const QString& value)
{
    if (key == word(WordText))
        question.text = value;
    else if (key == word(WordFontName))
        question.font_name = value;
    else if (key == word(WordFontStyle))
        question.font_style = value;
    else if (key == word(WordFontSize))
        question.font_size = value;
}

// The value as the model keeps it: quote escapes undone, and for a text
// its break tags dropped and its entities decoded.
QString readValue(const QString& key, QString value)
{
    // The helpers' results are not assigned: this relies on them editing the string in place, and
    // the by-value parameter keeps the caller's copy untouched.
    unescapeQuotedText(value);
    // Tags go before entities are decoded; the other way round, a break tag spelled with entities
    // would turn into a real one and be dropped from the text.
    if (key == word(WordText))
        unescapeEntities(stripBreakTags(value));
    return value;
}

QString pair(Word key, QString value)
{
    return word(key) + QLatin1String("=\"") + escapeQuotedText(value) + QLatin1Char('"');
}

// The HTML escape is applied first and the quote escape in pair second, so readValue undoes them
// in reverse order.
QString textPair(QString text)
{
    return pair(WordText, escapeHtml(text));
}

// For example, the name question with the pairs text="A" and font_size="18" gives
// question(text="A",font_size="18");
QString statement(Word name, const QStringList& pairs)
{
    return word(name) + QLatin1Char('(') + pairs.join(QLatin1Char(',')) + QLatin1String(");");
}

QLatin1String onOff(bool on)
{
    return word(on ? WordOn : WordOff);
}

} // namespace

QCMResponse::QCMResponse()
    : font_name(QStringLiteral("Arial"))
    , font_size(QStringLiteral("18"))
    , value(QStringLiteral("0"))
{
}

QCMResponse::QCMResponse(const QString& answer)
    : QCMResponse()
{
    text = answer;
}

bool operator==(const QCMResponse& a, const QCMResponse& b)
{
    return a.check == b.check && a.correct == b.correct && a.text == b.text && a.font_name == b.font_name
        && a.font_style == b.font_style && a.font_size == b.font_size && a.value == b.value;
}

bool operator!=(const QCMResponse& a, const QCMResponse& b)
{
    return !(a == b);
}

QCMQuestion::QCMQuestion()
    : font_name(QStringLiteral("Arial"))
    , font_size(QStringLiteral("18"))
{
}

// The default constructor is not involved, so its Arial and 18 are not applied to the question
// here; the answers do start from their defaults, through scratch.
QCMQuestion::QCMQuestion(const QString& form)
{
    // Matching stores its captures in the QRegExp object, so each read works on its own copies of
    // the shared patterns.
    QRegExp statementPattern = qcmPatterns().statement;
    QRegExp argument = qcmPatterns().argument;
    // Never reset between statements: an answer inherits what its statement
    // leaves out from the answer before it.
    QCMResponse scratch;
    int at = 0;
    // The search resumes behind the last match, passing over text that fits no statement. The
    // length test ends the loop on an empty match, which would otherwise repeat at the same
    // position forever.
    for (int found; (found = indexOfWordCall(statementPattern, form, at)) >= 0 && statementPattern.matchedLength() > 0;) {
        at = found + statementPattern.matchedLength();
        const QString name = statementPattern.cap(1);
        const QString arguments = statementPattern.cap(2);
        for (int from = 0, hit; (hit = argument.indexIn(arguments, from)) >= 0 && argument.matchedLength() > 0;) {
            from = hit + argument.matchedLength();
            const QString key = argument.cap(1);
            const QString value = readValue(key, argument.cap(2));
            if (name == word(WordConfig)) {
                // Only the type key of config is read, and any value but "unique" gives 0. The
                // button word is ignored, since toText derives it from the type.
                if (key == word(WordType))
                    type = value == word(WordUnique) ? 1 : 0;
            } else if (name == word(WordQuestion)) {
                setQuestionMember(*this, key, value);
            } else if (name == word(WordResponse)) {
                setResponseMember(scratch, key, value);
            }
        }
        // Appends a copy once the arguments are used up. After response(text="A",value="2"); a
        // following response(text="B"); also gets the value 2, and a check or correct flag carries
        // over the same way.
        if (name == word(WordResponse))
            responses.append(scratch);
    }
}

QString QCMQuestion::toText() const
{
    // Any non-zero type is written as unique with radio, and zero as multiple with checkbox.
    QString form = statement(WordConfig,
        { pair(WordType, word(type ? WordUnique : WordMultiple)), pair(WordButton, word(type ? WordRadio : WordCheckbox)) });
    form += statement(WordQuestion,
        { textPair(text), pair(WordFontName, font_name), pair(WordFontStyle, font_style),
            pair(WordFontSize, font_size) });
    for (const QCMResponse& response : responses) {
        // Each answer is written with its full set of keys, even empty values and "off". Leaving
        // one out would make the reader fill it from the answer before.
        form += statement(WordResponse,
            { textPair(response.text), pair(WordFontName, response.font_name),
                pair(WordFontStyle, response.font_style), pair(WordFontSize, response.font_size),
                pair(WordValue, response.value), pair(WordCheck, onOff(response.check)),
                pair(WordCorrect, onOff(response.correct)) });
    }
    return form;
}

bool operator==(const QCMQuestion& a, const QCMQuestion& b)
{
    // The answers are compared in order, so the same answers in another sequence make a different
    // question.
    return a.type == b.type && a.text == b.text && a.font_name == b.font_name && a.font_style == b.font_style
        && a.font_size == b.font_size && a.responses == b.responses;
}

bool operator!=(const QCMQuestion& a, const QCMQuestion& b)
{
    return !(a == b);
}
