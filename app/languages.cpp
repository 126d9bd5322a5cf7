// Loading and switching languages, the language list and the start-up
// choice (Application's part of it) and the default multiple-choice text.
#include "app/languages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include "app/application.h"
#include "app/language_dialog.h"
#include "app/store_scope.h"
#include "ui/window/main_window.h"
#include "document/vkd_doc.h"
#include "kernel/ui_defaults.h"
#include "ui/models/qcm_question.h"

namespace {

// The one language that loadLanguage can load without a file, and the last resort of the choosing
// functions.
const char kFallback[] = "en_US";

// Any file larger is not a string file: the reader would hold it whole.
const qint64 kStringFileLimit = 64 * 1024 * 1024;

// Fails for a file that can't be opened, is over the limit or is empty. The size is tested before
// reading, so an oversized file never reaches memory; one of exactly 64 MiB still passes.
bool readSmallFile(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kStringFileLimit)
        return false;
    *bytes = file.readAll();
    return !bytes->isEmpty();
}

} // namespace

QString languageChoose(const QVector<LanguageEntry>& list, const QString& requested, const QString& installation)
{
    // These point into the list, which stays unchanged during the call. Each keeps the first
    // match, so duplicates later in the list don't count.
    const LanguageEntry* system = nullptr;
    const LanguageEntry* english = nullptr;
    const LanguageEntry* installed = nullptr;
    for (const LanguageEntry& entry : list) {
        if (entry.code == QLatin1String("system")) {
            if (requested == entry.code)
                return entry.code;
            system = system ? system : &entry;
        }
        if (!english && entry.code == QLatin1String(kFallback))
            english = &entry;
        if (!installed && entry.code == installation)
            installed = &entry;
    }
    for (const LanguageEntry& entry : list) {
        if (entry.code == requested)
            return entry.code;
    }
    // For a requested "de_DE" that isn't listed, a list of "system", "fr_FR" and "en_US" gives
    // "system". Without the "system" entry it gives "en_US", even when the installation language
    // is "fr_FR".
    for (const LanguageEntry* entry : { system, english, installed }) {
        if (entry)
            return entry->code;
    }
    return list.isEmpty() ? QString::fromLatin1(kFallback) : list.first().code;
}

QString languageFromEnvironment()
{
    // The first variable that isn't empty decides. With LC_ALL set to "C" the search ends there,
    // and LANG is not consulted even if it names a language.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        QString value = QString::fromLocal8Bit(qgetenv(name));
        if (value.isEmpty())
            continue;
        // "fr_FR.UTF-8" becomes "fr_FR" at the first cut; "de_DE@euro" has no dot and needs the
        // second.
        value = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        // The neutral locale is the toolkit's English.
        if (value == QLatin1String("C") || value == QLatin1String("POSIX"))
            break;
        return value;
    }
    return QString::fromLatin1(kFallback);
}

// Maps a two-letter language to the one locale that stands for it. systemLanguage relies on this
// map when the exact locale has no file, so it must be filled before then.
void Application::initLanguageMap()
{
    m_languageMap.clear();
    const char* const pairs[][2] = { { "ar", "ar_MA" }, { "el", "el_GR" }, { "en", "en_US" }, { "es", "es_CO" },
        { "fr", "fr_FR" }, { "it", "it_IT" }, { "ko", "ko_KR" }, { "pt", "pt_BR" } };
    for (const auto& pair : pairs)
        m_languageMap.insert(QLatin1String(pair[0]), QLatin1String(pair[1]));
}

QString Application::languagesFolder() const
{
    // The path is joined without a separator, so m_resourcesPath must end with one.
    return m_resourcesPath + QStringLiteral("languages");
}

QString Application::systemLanguage() const
{
    const QDir folder(languagesFolder());
    if (!folder.exists())
        return QString();
    const QString name = languageFromEnvironment();
    // A value such as ".UTF-8" is not empty in the environment but leaves an empty name after the
    // cut.
    if (name.isEmpty())
        return QString();
    if (folder.exists(QStringLiteral("strings_%1.xml").arg(name)))
        return name;
    // "fr_CA" without a file of its own becomes "fr_FR" through "fr". "de_DE" has no pair, and the
    // empty result tells callers that the system language is unsupported.
    return m_languageMap.value(name.left(2));
}

// Fills the main catalogue, or the fallback one when fallback is set. An unreadable folder or main
// file returns false before the current language changes; a damaged main file also returns false,
// but the locale is still switched.
bool Application::loadLanguage(const QString& locale, bool fallback)
{
    bool complete = true;
    // The main catalogue needs no file for "en_US", so this works even without a languages folder.
    // As a fallback, "en_US" is read from its file like the others.
    if (!fallback && locale == QLatin1String(kFallback)) {
        ctx_load_strings(m_context, nullptr, 0, 0, 1);
    } else {
        QString code = locale;
        if (code == QLatin1String("system")) {
            code = systemLanguage();
            if (code.isEmpty())
                code = QLatin1String(kFallback);
        }
        const QString base = QStringLiteral("strings_") + code;
        const QDir folder(languagesFolder());
        if (!folder.exists())
            return false;
        QByteArray bytes;
        if (!readSmallFile(folder.filePath(base + QStringLiteral(".xml")), &bytes))
            return false;
        const int target = fallback ? 1 : 0;
        // A damaged file leaves its catalogue empty: lookups fall through
        // to English, and the caller hears of it.
        if (!ctx_load_strings(m_context, bytes.constData(), int32_t(bytes.size()), target, 1)) {
            qWarning("vkd: the string file %s is damaged", qPrintable(folder.filePath(base + QStringLiteral(".xml"))));
            complete = false;
        }
        // Additional files such as "strings_fr_FR.extra.xml" follow the main file in name order.
        // An unreadable or empty one is skipped, and a damaged one is only logged: neither affects
        // the result.
        const QStringList parts = folder.entryList({ base + QStringLiteral(".*.xml") }, QDir::Files, QDir::Name);
        for (const QString& part : parts) {
            QByteArray more;
            if (readSmallFile(folder.filePath(part), &more)
                && !ctx_load_strings(m_context, more.constData(), int32_t(more.size()), target, 0))
                qWarning("vkd: the string file %s is damaged", qPrintable(folder.filePath(part)));
        }
    }
    // Loading the fallback catalogue must not change the locale or the current language.
    if (!fallback) {
        // "system" names no locale: the toolkit's neutral one then.
        const QLocale named(locale);
        QLocale::setDefault(locale.size() == 5 && named.language() != QLocale::C ? named : QLocale::c());
        // Keeps "system" as it was asked for, not the locale it resolved to, so that languages()
        // marks the "system" entry as current.
        m_currentLanguage = locale;
    }
    return complete;
}

void Application::setLanguage(const QString& locale)
{
    loadLanguage(locale, false);
    // Player mode never writes the choice. The scope closes with this block, before the signal's
    // slots run.
    if (m_mode != ModePlayer && m_storeUsable) {
        const StoreScope scope(this);
        scope.store().setValue(QStringLiteral("language"), locale);
    }
    Q_EMIT languageChanged();
}

QVector<LanguageEntry> Application::languages(bool useCache)
{
    const QDir folder(languagesFolder());
    // Each question mark, escaped in the literal, matches one character: "strings_fr_FR.xml" fits,
    // while "strings_fr_FR.extra.xml" does not, so additional files don't appear as languages.
    const QFileInfoList files = folder.entryInfoList({ QStringLiteral("strings_\?\?_\?\?.xml") },
        QDir::Files | QDir::Hidden, QDir::NoSort);
    // The old list is kept before clearing, since its names serve as the cache below.
    const QVector<LanguageEntry> previous = m_languageList;
    m_languageList.clear();

    LanguageEntry system;
    system.code = QStringLiteral("system");
    system.name = text("edit_system_language_menu");
    const QString own = systemLanguage();
    if (!own.isEmpty())
        system.name += QStringLiteral(" (") + QString(own).replace(QLatin1Char('_'), QLatin1Char('-')) + QLatin1Char(')');
    system.current = m_currentLanguage == system.code;
    m_languageList.append(system);

    for (const QFileInfo& file : files) {
        LanguageEntry entry;
        // "strings_" has 8 characters, so the 5 after it are the code, such as "fr_FR".
        entry.code = file.fileName().mid(8, 5);
        entry.current = entry.code == m_currentLanguage;
        entry.modified = file.lastModified();
        if (useCache) {
            for (const LanguageEntry& old : previous) {
                // A cached name holds only while the file's time is unchanged; an edited file is
                // read again.
                if (old.code == entry.code && !old.name.isEmpty() && old.modified == entry.modified) {
                    entry.name = old.name;
                    break;
                }
            }
        }
        if (entry.name.isEmpty()) {
            QByteArray bytes;
            char* name = readSmallFile(file.filePath(), &bytes)
                ? ctx_read_catalog_string(m_context, "language", int32_t(bytes.size()), bytes.constData())
                : nullptr;
            // A file that can't be read or has no name for itself is still listed, under its code.
            entry.name = name && *name ? QString::fromUtf8(name) : entry.code;
            // The name is a separate allocation that belongs to this function; fromUtf8 has
            // already copied it.
            mem_free(name);
        }
        m_languageList.append(entry);
    }
    return m_languageList;
}

QString Application::configuredLanguage(const QString& requestedAtFirst)
{
    QString requested = requestedAtFirst;
    // The dialog appears only when the system language is wanted and has no match; an explicit
    // code goes straight to languageChoose.
    if (requested == QLatin1String("system") && systemLanguage().isEmpty()) {
        LanguageDialog dialog(this, activationWindow());
        if (dialog.exec() != QDialog::Accepted) {
            // The event loop has not started: quit() would be ignored, so
            // the program ends once the constructor returns.
            m_quitAtStart = true;
        }
        const StoreScope scope(this);
        // The setting is read after the dialog closes; "system" stands in when nothing is stored
        // or the store can't be used.
        requested = m_storeUsable ? scope.store().value(QStringLiteral("language"), QStringLiteral("system")).toString()
                                  : QStringLiteral("system");
    }
    // The requested code may have no file, so the result is always taken through the list and its
    // fallbacks.
    return languageChoose(languages(false), requested, m_settings.installationLanguage);
}

bool Application::quitAtStart() const
{
    return m_quitAtStart;
}

void Application::onLanguageChanged()
{
    QCMQuestion question;
    question.text = text("qcm_default_question");
    // The loop numbers the answers from 1 to 3 by filling the placeholder of the same translated
    // text.
    for (int i = 1; i <= 3; ++i)
        question.responses.append(QCMResponse(text("qcm_default_answer").arg(i)));
    ui_defaults_set_choice_text(question.toText().toUtf8().constData());
}

QVector<ShellLanguage> Application::shellLanguages()
{
    QVector<ShellLanguage> entries;
    // Using the cache avoids reopening string files whose time hasn't changed.
    for (const LanguageEntry& entry : languages(true))
        entries.append({ entry.code, entry.name, entry.current });
    return entries;
}
