// Push buttons with their skinned faces and icons, icons alone, and the
// dispenser mark over containers.
#include "ui/view/graphic_view.h"

#include <QPainter>
#include <QSvgRenderer>

#include "document/vkd_doc.h"
#include "kernel/style.h"
#include "render/gl_sprite.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "ui/view/widget_drawing.h"
#include "ui/window/document.h"
#include "ui/window/resource_store.h"
#include "ui/window/window_shell.h"

namespace {

// A skin without face images still shows the icons, on a face of this size.
constexpr int FallbackFaceSide = 64;

QImage skinImage(const QString& name, const QSize& size)
{
    const WindowShell* shell = WindowShell::instance();
    return shell ? shell->image(name, size) : QImage();
}

// The halo around a face: a lit button's growth is not the halo's, and a
// valued provisional button shows the selection halo.
DrawStyle haloStyle(const DrawStyle& style)
{
    DrawStyle halo = style;
    halo.flags &= ~0x200u;
    if ((halo.flags & 0x10) && (halo.flags & 0x4000)) {
        halo.flags &= ~(0x10u | 0x200u);
        halo.flags |= 0x1;
    }
    return halo;
}

QRectF grownWhenHighlighted(const QRectF& rect, uint32_t flags)
{
    return (flags & 0x200) ? rect.adjusted(-1, -1, 1, 1) : rect;
}

} // namespace

void GraphicView::drawButton(const char* name, double x, double y, double w, double h, const DrawStyle* style,
    int32_t frameless)
{
    if (!style)
        return;
    DocRecord* doc = record();
    const QString resolved = resolvedButtonName(QString::fromUtf8(name ? name : ""), true,
        doc && doc_get_sequence_record_state(doc) != 0, doc && doc_get_rtl_orientation(doc) == 1);
    const bool bare = frameless != 0;
    const bool pushed = style->flags & 0x40;
    const ButtonMetrics metrics = currentButtonMetrics();
    // A colour being dragged would leave one texture per colour it passes.
    const bool keep = !(m_document && m_document->isColorChangeInProgress());
    auto render = [&] {
        QImage face = (pushed ? buttonPushedImage() : buttonImage()).convertToFormat(QImage::Format_ARGB32);
        const QSize size = face.isNull() ? QSize(FallbackFaceSide, FallbackFaceSide) : face.size();
        const QRectF content = buttonContentArea(size, metrics, bare);
        const WindowShell* shell = WindowShell::instance();
        if (bare || face.isNull()) {
            face = QImage(size, QImage::Format_ARGB32);
            face.fill(qRgba(255, 255, 255, 0));
        } else if (style->filled && shell && skinName() == QLatin1String("clean")) {
            QDomDocument svg = shell->xmlDocument(QStringLiteral("objects/button"));
            recolourCleanButton(&svg, style->fillcolor, pushed);
            QSvgRenderer renderer(svg.toByteArray());
            if (renderer.isValid()) {
                face = QImage(size, QImage::Format_ARGB32);
                face.fill(Qt::transparent);
                QPainter painter(&face);
                renderer.render(&painter);
            }
        }
        QPainter painter(&face);
        const QSize iconSize(std::max(1, int(content.width())), std::max(1, int(content.height())));
        QImage icon = m_document ? m_document->resourceStore().image(resolved) : QImage();
        if (icon.isNull())
            icon = skinImage(QStringLiteral("actions/") + resolved, iconSize);
        if (icon.isNull())
            icon = skinImage(QStringLiteral("buttons/") + resolved, iconSize);
        if (!icon.isNull()) {
            painter.drawImage(content.topLeft(), icon.scaled(iconSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        } else if (m_document) {
            const QImage media = m_document->mediaImage(resolved);
            if (!media.isNull()) {
                const QImage fitted = media.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                painter.drawImage(QPointF(content.x() + (content.width() - fitted.width()) / 2,
                                      content.y() + (content.height() - fitted.height()) / 2),
                    fitted);
            }
        }
        return face;
    };
    const QRectF rect = buttonScreenRect(QRectF(x, y, w, h), metrics, style->flags & 0x200);
    const double fade = gl_blink_alpha_of(style);
    if (keep) {
        if (const TextureCacheEntry* entry = cachedImage(buttonCacheKey(resolved, *style, bare), render, true))
            gl_draw_image_quad(rect.x(), rect.y(), rect.width(), rect.height(), entry->sExtent, entry->tExtent,
                style->flags, fade, GLuint(entry->texture), 0);
    } else {
        const GLuint texture = makeTexture(render(), GL_RGBA, false, false, true);
        if (texture) {
            gl_draw_image_quad(rect.x(), rect.y(), rect.width(), rect.height(), 1, 1, style->flags, 1, texture, 0);
            glDeleteTextures(1, &texture);
        }
    }
    const DrawStyle halo = haloStyle(*style);
    gl_draw_rect_halo(rect.x(), rect.y(), rect.width(), rect.height(), &halo, m_textures, 0);
}

void GraphicView::drawButtonImage(const char* name, double x, double y, double w, double h, const DrawStyle* style)
{
    if (!style)
        return;
    DocRecord* doc = record();
    const QString resolved = resolvedButtonName(QString::fromUtf8(name ? name : ""), false, false,
        doc && doc_get_rtl_orientation(doc) == 1);
    const TextureCacheEntry* entry = m_textureCache.findCacheEntry(namedImageCacheKey(resolved, style->flags, false));
    if (!entry) {
        const QImage icon = m_document ? m_document->resourceStore().image(resolved) : QImage();
        if (!icon.isNull()) {
            entry = cachedImage(namedImageCacheKey(resolved, style->flags, false), [&] { return icon; }, true);
        } else {
            // Every missing icon shares the placeholder's one texture.
            entry = cachedImage(namedImageCacheKey(resolved, style->flags, true), [&] {
                const QImage* missing = m_document ? m_document->missingImage() : nullptr;
                return missing ? *missing : QImage();
            }, true);
        }
    }
    const QRectF rect = grownWhenHighlighted(QRectF(x, y, w, h), style->flags);
    if (entry)
        gl_draw_image_quad(rect.x(), rect.y(), rect.width(), rect.height(), entry->sExtent, entry->tExtent,
            style->flags, gl_blink_alpha_of(style), GLuint(entry->texture), 0);
    const DrawStyle halo = haloStyle(*style);
    gl_draw_rect_halo(rect.x(), rect.y(), rect.width(), rect.height(), &halo, m_textures, 0);
}

void GraphicView::drawDispenserHint(double x, double y, double w, double h, const DrawStyle* style, int32_t noLift)
{
    if (!style || dispenserHintImage().isNull())
        return;
    TextureCacheEntry key(CacheKindDispenser);
    key.flags = int(style->flags);
    const TextureCacheEntry* entry = cachedImage(key, [&] { return dispenserHintImage(); }, true);
    if (!entry)
        return;
    QRectF rect = grownWhenHighlighted(QRectF(x, y, w, h), style->flags);
    if (!noLift) {
        double elevation = 90;
        DocRecord* doc = record();
        if (!doc || !page_get_elevation(doc, &elevation))
            elevation = 90;
        rect.translate(0, -(90 - elevation) * 0.2);
    }
    gl_draw_image_quad(rect.x(), rect.y(), rect.width(), rect.height(), entry->sExtent, entry->tExtent, style->flags,
        gl_blink_alpha_of(style), GLuint(entry->texture), 0);
}
