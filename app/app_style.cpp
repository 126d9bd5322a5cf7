#include "app/app_style.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include "ui/window/lazy_icon_engine.h"

namespace {

// The standard pixmaps whose base style icon is never null (the base style
// draws them from its own images), so a deferred icon can answer that it
// is not null without making it.
bool deferredIcon(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_ToolBarHorizontalExtensionButton || which == QStyle::SP_ToolBarVerticalExtensionButton;
}

} // namespace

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
    // The base style's icon is made when first drawn, measured or listed:
    // every tool bar makes its extension button at once, yet the button
    // shows only when the bar runs out of room, and most windows never draw it.
    QIcon icon;
    if (deferredIcon(standardIcon)) {
        const QPointer<const QProxyStyle> style(this);
        icon = QIcon(new LazyIconEngine([style, standardIcon, direction] {
            QStyleOption baseOption;
            baseOption.direction = direction;
            return style ? style->baseStyle()->standardIcon(standardIcon, &baseOption) : QIcon();
        }));
    } else {
        icon = QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    m_standardIcons.insert(key, icon);
    return icon;
}

// A main window animates its parts only while one is dragged to another
// place, and no tool bar or dock here can be dragged: every other layout
// places them at once. With an animation time the window still runs an
// empty animation object for each part at each layout, a dozen at start.
int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
    QStyleHintReturn* returnData) const
{
    if (hint == SH_Widget_Animation_Duration && widget && !qobject_cast<const QTabBar*>(widget)
        && qobject_cast<const QMainWindow*>(widget->parentWidget()))
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
