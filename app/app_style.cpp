#include "app/app_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QMainWindow>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace {

// The base style's icon for one standard pixmap and layout direction,
// made when it is first drawn, measured or listed. Every tool bar makes
// its extension button at once, yet the button shows only when the bar
// runs out of room: most windows never draw it.
class BaseStyleIconEngine : public QIconEngine {
public:
    BaseStyleIconEngine(const QProxyStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_style(style)
        , m_which(which)
        , m_direction(direction)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return const_cast<BaseStyleIconEngine*>(this)->icon().availableSizes(mode, state);
    }

    QIconEngine* clone() const override
    {
        return new BaseStyleIconEngine(*this);
    }

private:
    const QIcon& icon()
    {
        if (!m_made) {
            m_made = true;
            QStyleOption option;
            option.direction = m_direction;
            if (m_style)
                m_icon = m_style->baseStyle()->standardIcon(m_which, &option);
        }
        return m_icon;
    }

    QPointer<const QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    QIcon m_icon;
    bool m_made = false;
};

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
    const QIcon icon = deferredIcon(standardIcon) ? QIcon(new BaseStyleIconEngine(this, standardIcon, direction))
                                                  : QProxyStyle::standardIcon(standardIcon, option, widget);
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
