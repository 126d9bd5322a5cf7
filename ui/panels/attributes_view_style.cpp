#include "ui/panels/attributes_view_style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QWidget>

namespace {

// The squares of the checkerboard that shows through translucent colours.
constexpr int kCheckerSquare = 7;

// The roles are read in the option's colour group, which follows the
// button's state; owners write them in every group.
void drawSwatch(const QStyleOptionComplex* option, QPainter* painter)
{
    const QRect rect = option->rect;
    const QPalette& palette = option->palette;
    if (palette.brush(QPalette::Window) == QBrush(Qt::white)) {
        if (option->state & QStyle::State_Enabled) {
            for (int x = 0; x < rect.width(); x += kCheckerSquare)
                for (int y = 0; y < rect.height(); y += kCheckerSquare) {
                    const bool even = (x / kCheckerSquare + y / kCheckerSquare) % 2 == 0;
                    painter->fillRect(QRect(rect.x() + x + 1, rect.y() + y + 1, kCheckerSquare, kCheckerSquare),
                        even ? Qt::white : Qt::black);
                }
        } else {
            painter->fillRect(rect, Qt::white);
        }
        painter->fillRect(rect, palette.brush(QPalette::Button));
        painter->setPen(palette.color(QPalette::Dark));
    } else {
        painter->drawPixmap(rect.adjusted(1, 1, -1, -1),
            QPixmap(QStringLiteral(":/resources/bitmaps/heterogeneous_colors.png")));
    }
    painter->drawRect(QRect(rect.topLeft(), QSize(rect.width() - 1, rect.height() - 1)));
}

} // namespace

AttributesViewStyle::AttributesViewStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void AttributesViewStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
    QPainter* painter, const QWidget* widget) const
{
    if (control == CC_GroupBox) {
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            QStyleOptionGroupBox copy(*box);
            if (widget && !widget->isEnabled()) {
                // The base style titles with the window text and ignores the
                // option's text colour, so both carry the dimmer colour.
                const QColor dark = box->palette.color(QPalette::Dark);
                copy.textColor = dark;
                copy.palette.setColor(QPalette::WindowText, dark);
            }
            QProxyStyle::drawComplexControl(control, &copy, painter, widget);
        }
        return;
    }
    if (control == CC_ToolButton)
        drawSwatch(option, painter);
}

int AttributesViewStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ButtonIconSize)
        return 16;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
