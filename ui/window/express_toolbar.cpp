#include "ui/window/express_toolbar.h"

#include "ui/window/window_shell.h"

ExpressToolbar::ExpressToolbar(Document* document, MenuHandler* menus, QWidget* parent)
    : QToolBar(parent)
    , m_document(document)
    , m_menus(menus)
{
    setObjectName(QStringLiteral("expressToolbar"));
    setMovable(false);
    setFloatable(false);
    m_fullScreen = WindowShell::userSetting(QStringLiteral("fullScreen"), true).toBool();
}

bool ExpressToolbar::fullScreenShown() const
{
    return m_fullScreen;
}

void ExpressToolbar::updateFullScreenButton(bool fullScreen)
{
    m_fullScreen = fullScreen;
}
