#include "translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QXmlStreamReader>

#include <cstring>

namespace {

// The toolkit's standard-button texts and the keys asked for instead.
struct ButtonRow {
    const char* source;
    const char* key;
};
const ButtonRow kButtonRows[] = {
    {"Cancel", "lic_cancel_btn"},
    {"Abort", "lic_abort_btn"},
    {"&Yes", "lic_yes_btn"},
    {"&No", "lic_no_btn"},
};

const char kOrganisation[] = "Lumetrix";

// The key and value pairs of a string file: for each `string` of the root
// `kmt_objects`, the text of its `id` and of its `value` joined by "=" and
// split again at the first "=", so that an id holding "=" gives the rest of
// it to the value. Read as a stream: the file's path never becomes part of
// a query text. False for a file that is missing or not well-formed.
bool readStringFile(const QString& path, QHash<QString, QString>* pairs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("kmt_objects"))
        return false;
    QHash<QString, QString> read;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("string")) {
            xml.skipCurrentElement();
            continue;
        }
        QString id;
        QString value;
        bool haveId = false;
        bool haveValue = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("id") && !haveId) {
                id = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                haveId = true;
            } else if (xml.name() == QLatin1String("value") && !haveValue) {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                haveValue = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        const QString joined = id + QLatin1Char('=') + value;
        const int split = joined.indexOf(QLatin1Char('='));
        read.insert(joined.left(split), joined.mid(split + 1));
    }
    // Reading on to the end also catches damage after the last entry.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    *pairs = read;
    return true;
}

} // namespace

Translator::Translator(QObject* parent, const QString& locale, const QString& settingsFile, const QString& baseDir)
    : QTranslator(parent)
    , m_baseDir(baseDir.isEmpty() ? QCoreApplication::applicationDirPath() : baseDir)
    , m_locale(locale)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    m_stringsDir = settings.value(QStringLiteral("language/strings_dir")).toString();
    if (m_locale.isEmpty()) {
        QSettings user(QString::fromLatin1(kOrganisation), QCoreApplication::applicationName());
        if (user.contains(QStringLiteral("language"))) {
            m_locale = user.value(QStringLiteral("language")).toString();
        } else {
            const QString defaults = QDir(m_baseDir).absoluteFilePath(
                settings.value(QStringLiteral("language/default_ini")).toString());
            QSettings installation(defaults, QSettings::IniFormat);
            if (installation.status() == QSettings::NoError)
                m_locale = installation.value(QStringLiteral("language"), QStringLiteral("en_US")).toString();
        }
    }
    load(QStringLiteral("en_US"), Fallback);
    load(m_locale, Main);
}

bool Translator::load(const QString& locale, Table table)
{
    const QString name = QStringLiteral("strings_%1.launcher.xml").arg(locale);
    const QString path = QDir(QDir(m_baseDir).absoluteFilePath(m_stringsDir)).absoluteFilePath(name);
    QHash<QString, QString> read;
    if (!readStringFile(path, &read))
        return false;
    QHash<QString, QString>& target = table == Fallback ? m_fallback : m_main;
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        target.insert(it.key(), it.value());
    return true;
}

QString Translator::translate(const char*, const char* sourceText, const char*, int) const
{
    if (!sourceText)
        return QString();
    const char* key = sourceText;
    if (std::strncmp(sourceText, "lic_", 4) != 0) {
        for (const ButtonRow& row : kButtonRows) {
            if (std::strcmp(sourceText, row.source) == 0) {
                key = row.key;
                break;
            }
        }
    }
    const QString text = QString::fromUtf8(key);
    auto found = m_main.constFind(text);
    if (found != m_main.cend())
        return found.value();
    return m_fallback.value(text);
}
