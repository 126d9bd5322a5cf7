#include "app/app_style.h"

#include <QGuiApplication>
#include <QStyleFactory>
#include <QStyleOption>

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
}

// Every tool bar's extension button and every dock's title buttons ask
// for the same few icons, and the base style reads their image files anew
// at each call: a window would read them some twenty times at start. Of
// the option the base style reads only the layout direction.
QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    const int key = int(standardIcon) * 2 + (direction == Qt::RightToLeft ? 1 : 0);
    auto known = m_standardIcons.constFind(key);
    if (known != m_standardIcons.constEnd())
        return *known;
    const QIcon icon = QProxyStyle::standardIcon(standardIcon, option, widget);
    m_standardIcons.insert(key, icon);
    return icon;
}
