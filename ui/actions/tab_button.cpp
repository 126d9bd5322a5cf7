#include "ui/actions/tab_button.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Large enough that the icon hands back its own image size: icons never
// scale their pictures up.
constexpr int kAnyExtent = 1024;
}

TabButton::TabButton(QWidget* parent, const QIcon& icon)
    : QWidget(parent)
    , m_icon(icon)
{
    setActive(false);
}

void TabButton::setActive(bool active)
{
    m_active = active;
    m_pixmap = m_icon.pixmap(kAnyExtent, QIcon::Normal, active ? QIcon::On : QIcon::Off);
    // An opaque picture has no mask: the tab is then its whole rectangle.
    const QBitmap shape = m_pixmap.mask();
    if (shape.isNull())
        clearMask();
    else
        setMask(shape);
    setMinimumSize(m_pixmap.size());
    setMaximumSize(m_pixmap.size());
    update();
}

bool TabButton::isActive() const
{
    return m_active;
}

QSize TabButton::sizeHint() const
{
    return m_pixmap.size();
}

void TabButton::mouseReleaseEvent(QMouseEvent*)
{
    Q_EMIT buttonPressed();
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_pixmap);
}
