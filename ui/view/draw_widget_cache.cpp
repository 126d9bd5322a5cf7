// What the view's widget drawers share: textures made once from an image
// and kept in the cache, their quads, and rich-text labels.
#include "ui/view/graphic_view.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>

#include <cmath>

#include "render/gl_sprite.h"
#include "ui/view/widget_drawing.h"
#include "ui/window/window_shell.h"

namespace {

// Texts are laid out at the screen's resolution; an image painted with
// them must have the same one, or the glyphs come out at another size
// than the layout measured.
double screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

QImage transparentImage(int w, int h)
{
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int dotsPerMetre = int(std::lround(screenDpi() / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

void paintDocument(QPainter* painter, QTextDocument* document, const QColor& colour, const QPointF& at)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, colour);
    painter->save();
    painter->translate(at);
    document->documentLayout()->draw(painter, context);
    painter->restore();
}

} // namespace

QString GraphicView::skinName() const
{
    const WindowShell* shell = WindowShell::instance();
    return shell && !shell->settings().skin.isEmpty() ? shell->settings().skin : QStringLiteral("standard");
}

const TextureCacheEntry* GraphicView::cachedImage(const TextureCacheEntry& key, const std::function<QImage()>& make,
    bool mipmaps)
{
    if (TextureCacheEntry* entry = m_textureCache.findCacheEntry(key))
        return entry;
    const QImage image = make();
    TextureCacheEntry* entry = m_textureCache.addCacheEntry(image, key, mipmaps, false);
    if (entry && key.width == 0 && key.height == 0) {
        entry->width = image.width();
        entry->height = image.height();
    }
    return entry;
}

void GraphicView::drawCachedImage(const TextureCacheEntry& entry, double x, double y, uint32_t flags, double alpha)
{
    gl_draw_image_quad(x, y, entry.width, entry.height, entry.sExtent, entry.tExtent, flags, alpha,
        GLuint(entry.texture), 1);
}

const TextureCacheEntry* GraphicView::labelTexture(int kind, const QString& html, const QFont& font,
    const double* colour, uint32_t flags, bool shadowed)
{
    const double s = zoom();
    // The text, its font and the zoom decide the image, so a frame finds
    // its labels without laying them out again.
    TextureCacheEntry key(kind);
    cacheKeyDigest((html + QLatin1Char('\n') + font.family() + QLatin1Char('\n') + QString::number(font.pointSizeF()))
                       .toUtf8()
                       .constData(),
        key.digest);
    key.flags = int(flags);
    key.colourSet = 1;
    std::copy(colour, colour + 4, key.colour);
    key.extra1 = int(std::lround(s * 1000));
    key.extra2 = shadowed ? 1 : 0;
    return cachedImage(key, [&] {
        const double d = 96.0 / screenDpi();
        QFont scaled = font;
        scaled.setPointSizeF(font.pointSizeF() * s);
        QTextDocument document;
        document.setDocumentMargin(1);
        document.setDefaultFont(scaled);
        document.setHtml(html);
        const QSizeF size = document.size() * d;
        QImage image = transparentImage(int(std::ceil(size.width())), int(std::ceil(size.height())));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(d, d);
        const QColor ink = QColor::fromRgbF(colour[0], colour[1], colour[2], colour[3]);
        if (shadowed)
            paintDocument(&painter, &document, QColor::fromRgbF(0, 0, 0, colour[3]), QPointF(0.8 * s, 0.8 * s));
        paintDocument(&painter, &document, ink, QPointF(0, shadowed ? 0.8 * s : 0));
        painter.end();
        return image;
    }, false);
}
