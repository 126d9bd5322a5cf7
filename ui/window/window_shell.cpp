#include "ui/window/window_shell.h"

#include <QCursor>

#include <QApplication>
#include <QSettings>

#include "document/vkd_doc.h"

AppSettings::~AppSettings()
{
    tool_layout_free(&editorTools);
}

WindowShell* WindowShell::instance()
{
    return dynamic_cast<WindowShell*>(QCoreApplication::instance());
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
