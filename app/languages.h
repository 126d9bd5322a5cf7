// The languages vkd offers: one string file per locale in the resources'
// "languages" folder, and the rule that picks the language at start-up.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

struct LanguageEntry {
    QString code;        // locale code ("fr_FR") or "system"
    QString name;        // display name
    bool current = false;
    QDateTime modified;  // the string file's time; null for "system"
};

// The configured language among list for the requested code: "system"
// when requested and listed, else the entry of that code, else "system",
// "en_US", the installation's language or the first entry, whichever is
// listed first in that order; "en_US" for an empty list.
QString languageChoose(const QVector<LanguageEntry>& list, const QString& requested, const QString& installation);

// The user's locale name ("fr_FR") as the environment gives it (LC_ALL,
// LC_MESSAGES, then LANG, without encoding or modifier); "en_US" for the
// C and POSIX locales or when none is set.
QString languageFromEnvironment();
