// Off-screen page pixmaps and printing: not drawn yet.
#include "ui/view/graphic_view.h"

#include <QPixmap>

QPixmap GraphicView::renderPagePixmap(int, int)
{
    return QPixmap();
}

void GraphicView::releaseTextures()
{
    m_textureCache.removeAllEntries();
}

void GraphicView::onPrintRequest(QPrinter*)
{
}
