// The user interface's model of a multiple-choice question and its text
// form, the one string in which the question object keeps its question,
// answers, fonts and correct answers:
//
//   config(type="unique",button="radio");question(text="Q",font_name="Arial",
//   font_style="",font_size="18");response(text="A",...,check="off",correct="off");
//
// Statements follow each other with nothing between; each is a name and
// key="value" pairs. Inside a value a double quote is written \" and a
// backslash \\; text values also carry &lt; &gt; &amp; for < > &.
#pragma once

#include <QList>
#include <QString>

// One answer.
class QCMResponse {
public:
    QCMResponse();
    explicit QCMResponse(const QString& text);

    bool check = false;
    bool correct = false; // a correct answer
    QString text;         // plain text: no markup, no escapes
    QString font_name;
    QString font_style;
    QString font_size; // decimal text
    QString value;     // carried with the answer as it stands
};

bool operator==(const QCMResponse& a, const QCMResponse& b);
bool operator!=(const QCMResponse& a, const QCMResponse& b);

class QCMQuestion {
public:
    // Single choice, empty text, "Arial" 18, no answers.
    QCMQuestion();
    // Reads a text form: starts from single choice, empty texts and fonts
    // and no answers, then applies every statement that reads; whatever does
    // not is skipped. An answer takes the members its statement leaves out
    // from the answer before it. Never fails.
    explicit QCMQuestion(const QString& text);

    // The text form: config, question, then one response per answer. Every
    // value is quote-escaped; text values are HTML-escaped first.
    QString toText() const;

    quint8 type = 1; // 1 single choice ("unique"), 0 multiple choice ("multiple")
    QString text;
    QString font_name;
    QString font_style;
    QString font_size;
    QList<QCMResponse> responses;
};

bool operator==(const QCMQuestion& a, const QCMQuestion& b);
bool operator!=(const QCMQuestion& a, const QCMQuestion& b);
