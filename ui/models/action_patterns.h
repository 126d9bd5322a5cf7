// The pieces of the action-script grammar as regular-expression texts in
// QRegExp syntax. The script reader, the named-parameter pattern of the
// parameter editors and the action interpreter all build on these, so that
// they accept exactly the same parameters.
#pragma once

#include <QString>

extern const char kWordPattern[];          // (\w+)
extern const char kQuotedTextPattern[];    // a double-quoted text; a backslash escapes a quote or a backslash
extern const char kParameterNamePattern[]; // [\w\d $@]*, the unquoted parameter (may be empty)
// The word pattern, "=", then the quoted-text pattern: a named parameter
// such as orientation="portrait"; capture 1 is the name, capture 2 the value
// as written between the quotes.
QString keyValuePattern();
