/*
 * Skips the base painting for logical section 3, so the blank title stays with that column even
 * when sections are moved.
 */
#include "ui/panels/my_header_view.h"

namespace {

const int kLinkSection = 3;

} // namespace

MyHeaderView::MyHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

void MyHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (logicalIndex == kLinkSection)
        return;
    QHeaderView::paintSection(painter, rect, logicalIndex);
}
