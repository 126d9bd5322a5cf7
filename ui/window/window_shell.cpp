#include "ui/window/window_shell.h"

#include <QCursor>

#include <QApplication>
#include <QSettings>

#include "document/vkd_doc.h"

AppSettings::~AppSettings()
{
    tool_layout_free(&editorTools);
}

namespace {

// The application asked about last, and its shell (null when it is none):
// the windows ask for the shell many times on every change of the
// document, and the cast across the application's bases is slow. A shell
// made or gone forgets it, so an application made later at the same
// address is asked afresh.
struct ShellOfApplication {
    const QCoreApplication* application = nullptr;
    WindowShell* shell = nullptr;
};
ShellOfApplication g_lastAsked;

} // namespace

WindowShell::WindowShell()
{
    g_lastAsked = ShellOfApplication();
}

WindowShell::~WindowShell()
{
    g_lastAsked = ShellOfApplication();
}

WindowShell* WindowShell::instance()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application != g_lastAsked.application)
        g_lastAsked = ShellOfApplication{ application, dynamic_cast<WindowShell*>(application) };
    return g_lastAsked.shell;
}

QString WindowShell::name()
{
    return QStringLiteral("Vezna");
}

QString WindowShell::text(const char* key)
{
    const char* value = res_get_string(ctx_get_strings(ctx_get()), key);
    return value ? QString::fromUtf8(value) : QString::fromLatin1(key);
}

void WindowShell::setWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WindowShell::setArrowCursor()
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
}

void WindowShell::restoreCursor()
{
    QApplication::restoreOverrideCursor();
}

QVariant WindowShell::userSetting(const QString& key, const QVariant& fallback)
{
    WindowShell* shell = instance();
    return shell ? shell->storedSetting(key, fallback) : QSettings().value(key, fallback);
}

ShellNotifier* WindowShell::notifier()
{
    return &m_notifier;
}

QDomDocument WindowShell::xmlDocument(const QString&, const QString&) const
{
    return QDomDocument();
}

QCursor WindowShell::pipetteCursor() const
{
    return QCursor(Qt::CrossCursor);
}

QStringList WindowShell::fontFamilies() const
{
    return {QStringLiteral("Arial"), QStringLiteral("Times New Roman")};
}

void WindowShell::clearRecentFiles()
{
    setRecentFiles({});
}

QString WindowShell::editionName(const QString& id) const
{
    return id;
}

bool WindowShell::hasDocumentation() const
{
    return false;
}

void WindowShell::showDocumentation()
{
}

void WindowShell::showAbout()
{
}

QVector<ShellLanguage> WindowShell::shellLanguages()
{
    return {};
}

QString WindowShell::systemLanguage() const
{
    return QString();
}

void WindowShell::setLanguage(const QString&)
{
}

bool WindowShell::exportCollectionTexts()
{
    return false;
}

bool WindowShell::importCollectionTexts()
{
    return false;
}
