// The tooltip beside the pointer (white text in a dark glow, readable on
// any page) and the tool's cursor drawn into the page.
#include "ui/view/graphic_view.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

#include <cmath>

#include "document/vkd_doc.h"
#include "kernel/style.h"
#include "render/gl_pass.h"
#include "render/gl_sprite.h"
#include "render/gl_stroke.h"
#include "ui/view/widget_drawing.h"
#include "ui/window/window_shell.h"

// Places two things that follow the pointer, both through cached textures. drawTooltip decides
// whether and where to show a text and leaves the drawing to renderTooltip, which builds the glow
// and fits the result to the view. drawCursor works separately in pass 4, with a drawn cross when
// the cursor has no bitmap.
void GraphicView::drawTooltip(const char* text, double x, double y)
{
    if (!text || !text[0] || m_rotating || QApplication::widgetAt(QCursor::pos()) != this)
        return;
    const QPointF offset = m_dragHover ? QPointF(14, -4) : QPointF(12, 12);
    // The offset is in view pixels, so it is added between the two conversions. The tooltip then
    // keeps its distance from the pointer at any zoom.
    const QPointF at = viewToPage(pageToView(x, y).x() + offset.x(), pageToView(x, y).y() + offset.y());
    renderTooltip(QString::fromUtf8(text), at);
}

void GraphicView::renderTooltip(const QString& text, const QPointF& at)
{
    DocRecord* doc = record();
    if (!doc || doc_current_layer(doc) == 0)
        return;
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    document.setPlainText(text);
    // Sizes are rounded up so that a fraction of a pixel doesn't cut off the last glyphs: 80.2
    // becomes 81.
    const QSize size(int(std::ceil(document.size().width())), int(std::ceil(document.size().height())));
    TextureCacheEntry key(CacheKindTooltip);
    cacheKeyDigest(text.toUtf8().constData(), key.digest);
    key.width = size.width();
    key.height = size.height();
    const TextureCacheEntry* entry = cachedImage(key, [&] {
        QImage ink(size, QImage::Format_ARGB32);
        ink.fill(Qt::transparent);
        {
            // The inner block ends this painter before the finished ink is read for the glow.
            QPainter painter(&ink);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            QAbstractTextDocumentLayout::PaintContext paint;
            paint.palette.setColor(QPalette::Text, QColor(255, 255, 255, 255));
            document.documentLayout()->draw(&painter, paint);
        }
        // The glow is computed from the text's own pixels, and the text is then painted over it so
        // that it stays sharp.
        QImage glow = tooltipGlow(ink, tooltipBlurImage());
        QPainter painter(&glow);
        painter.drawImage(0, 0, ink);
        return glow;
    }, false);
    if (!entry)
        return;
    const QPointF window = pageToView(at.x(), at.y());
    // Placement is worked out in view pixels, where the view's width and height apply, and
    // converted back to page units for the quad.
    const QPointF placed = tooltipPlacement(window, QSizeF(entry->width, entry->height), QSizeF(width(), height()));
    const QPointF page = viewToPage(placed.x(), placed.y());
    gl_draw_image_quad(page.x(), page.y(), entry->width, entry->height, entry->sExtent, entry->tExtent, 0, 1,
        GLuint(entry->texture), 1);
}

void GraphicView::drawCursor(double x, double y, const DrawStyle* style)
{
    if (!style || gl_get_render_pass() != 4)
        return;
    DocRecord* doc = record();
    int id = doc ? doc_get_cursor_shape(doc) : 1;
    // With no document, or an id of zero or less, cursor 1 is used.
    if (id <= 0)
        id = 1;
    const WindowShell* shell = WindowShell::instance();
    const QCursor cursor = shell ? shell->cursor(id, false) : QCursor();
    const QImage image = cursor.pixmap().toImage();
    // A cursor without a pixmap, such as the default one used when there is no shell, gives a null
    // image. A cross 16 units wide then marks the point.
    if (image.isNull()) {
        qDebug() << "Bitmap cursor not found for id" << id;
        gl_draw_segment(x - 8, y, x + 8, y, style, m_textures, 1);
        gl_draw_segment(x, y - 8, x, y + 8, style, m_textures, 1);
        return;
    }
    TextureCacheEntry key(CacheKindCursor);
    key.width = image.width();
    key.height = image.height();
    // The id belongs in the key because different cursors can have the same size.
    key.extra1 = id;
    const TextureCacheEntry* entry = cachedImage(key, [&] { return image; }, false);
    if (!entry)
        return;
    const double s = zoom() > 0 ? zoom() : 1;
    // The hot spot is in bitmap pixels and is divided by the zoom, so that it falls on x and y: 8
    // pixels at zoom 2 shift the image by 4 units.
    drawCachedImage(*entry, x - cursor.hotSpot().x() / s, y - cursor.hotSpot().y() / s, style->flags, 0.9);
}
