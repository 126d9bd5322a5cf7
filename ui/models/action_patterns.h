// The pieces of the action-script grammar as regular-expression texts in
// QRegExp syntax. The script reader, the multiple-choice reader, the
// named-parameter pattern of the parameter editors and the action
// interpreter all build on these, so that they accept exactly the same
// names and values.
#pragma once

#include <QRegExp>
#include <QString>

extern const char kWordPattern[];          // (\w+)
extern const char kQuotedTextPattern[];    // a double-quoted text; a backslash escapes a quote or a backslash
extern const char kParameterNamePattern[]; // [\w\d $@]*, the unquoted parameter (may be empty)
// The word pattern, "=", then the quoted-text pattern: a named parameter
// such as orientation="portrait"; capture 1 is the name, capture 2 the value
// as written between the quotes.
QString keyValuePattern();

// One script parameter: quoted, named or plain (capture 1).
QString actionParameterPattern();
// An event: its name (capture 1) and the text of its commands (capture 2).
QString actionEventPattern();
// A command: its name (capture 1) and the text of its parameters (capture 2).
QString actionCommandPattern();
// One parameter (capture 1) and the comma after it.
QString actionParameterStepPattern();
// A multiple-choice statement: its name (capture 1) and its key="value"
// pairs (capture 2); matched minimally.
QString qcmStatementPattern();
// One key (capture 1) and its value as written (capture 2), with the comma
// after it; matched minimally.
QString qcmArgumentPattern();

// Whether QRegExp's \w takes the character: letters, digits and other
// numbers, marks, and the underscore (not the other connectors).
bool isPatternWordCharacter(QChar c);

// What pattern.indexIn(text, from) answers for a pattern that starts with
// the word pattern and an opening parenthesis (an event or a statement),
// given as `anchored`, the same pattern behind "^". Such a match starts only
// where a run of word characters starts (or at `from`) and that run is
// followed by "(", and a match from inside a run exists only if one from
// its start does; so only those places are tried, which keeps a long run of
// word characters from costing its length at each of its characters. The
// captures are those of `anchored`.
int indexOfWordCall(QRegExp& anchored, const QString& text, int from);
