// The launcher's texts and the toolkit's standard buttons, translated from
// the launcher's own string files "strings_<locale>.launcher.xml": the
// requested locale first, then en_US key by key.
#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

class Translator : public QTranslator {
public:
    // Reads the strings folder and, for an empty locale, the user's choice
    // or the installation's default, from the settings file (the built-in
    // one by default). Relative folders are taken from baseDir (the
    // launcher's folder when empty).
    Translator(QObject* parent, const QString& locale,
               const QString& settingsFile = QStringLiteral(":/resources/settings/settings.ini"),
               const QString& baseDir = QString());

    enum Table { Fallback, Main };
    // Fills a table from the locale's string file. A missing or malformed
    // file leaves the table as it was; false then.
    bool load(const QString& locale, Table table);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

    QString locale() const { return m_locale; }

private:
    QString m_stringsDir;
    QString m_baseDir;
    QString m_locale;
    QHash<QString, QString> m_fallback;
    QHash<QString, QString> m_main;
};
