// Sliders: the engine's own bar and thumb in the "standard" skin; in any
// other skin the skin's SVG bar, resized and coloured for each slider, and
// its thumb image.
#include "ui/view/graphic_view.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include "kernel/style.h"
#include "render/gl_pass.h"
#include "render/gl_sprite.h"
#include "render/gl_style.h"
#include "render/gl_widget.h"
#include "render/render_widgets.h"
#include "ui/view/widget_drawing.h"
#include "ui/window/window_shell.h"

// Draws the frame first, then branches on the skin name. The "standard" branch leaves everything
// to the engine and returns. The other one draws grey ticks, then in pass 4 builds the bar and the
// thumb as cached textures and lays the thumb over the bar.
void GraphicView::drawSlider(const SliderDrawRecord* record, const DrawStyle* style)
{
    double box[4];
    if (!record || !style || !gl_widget_rect(record->frame, box))
        return;
    gl_draw_slider_frame(box[0], box[1], box[2] - box[0], box[3] - box[1], style, m_textures);
    if (skinName() == QLatin1String("standard")) {
        const double black[4] = { 0, 0, 0, 1 };
        gl_draw_slider_ticks(record, black, 0.8, 0.2, 0.75, style);
        gl_draw_slider_parts(record, style, m_textures);
        return;
    }
    const double grey[4] = { 158 / 255.0, 158 / 255.0, 158 / 255.0, 1 };
    gl_draw_slider_ticks(record, grey, 0.8, 0.3, 0.5, style);
    SliderParts parts;
    // The pass is tested only here, after the ticks, so frame and ticks are drawn in other passes
    // too. A skinned slider needs both its bar and its thumb, or neither is drawn.
    if (!sliderParts(record, &parts) || !parts.hasBar || !parts.hasThumb || gl_get_render_pass() != 4)
        return;
    const double s = zoom();
    const WindowShell* shell = WindowShell::instance();
    // The blink's alpha is applied when drawing and stays out of the cache keys, so blinking
    // reuses the same textures.
    const double fade = gl_blink_alpha_of(style);
    const TextureCacheEntry barKey = sliderBarCacheKey(parts, s, *style);
    if (const TextureCacheEntry* bar = cachedImage(barKey, [&] {
            QDomDocument svg = shell ? shell->xmlDocument(QStringLiteral("objects/slider_bar")) : QDomDocument();
            recolourSliderBar(&svg, parts, style->pencolor);
            // The image takes its size from the key, so the two can't disagree. The minimum of 1
            // matters because a QImage with a zero side is null and can't be painted on.
            QImage image(std::max(1, barKey.width), std::max(1, barKey.height), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QSvgRenderer renderer(svg.toByteArray());
            QPainter painter(&image);
            renderer.render(&painter);
            return image;
        }, false))
        drawCachedImage(*bar, parts.bar.x(), parts.bar.y(), style->flags, fade);
    const TextureCacheEntry thumbKey = sliderThumbCacheKey(parts, s, style->flags);
    if (const TextureCacheEntry* thumb = cachedImage(thumbKey, [&] {
            if (!shell)
                return QImage();
            const QString name = sliderThumbName(parts);
            if (parts.horizontal)
                return shell->image(name, QSize(thumbKey.width, thumbKey.height));
            // For a vertical slider the image is requested with its sides swapped and then turned
            // a quarter: a 20 by 30 thumb is loaded as 30 by 20 and comes out 20 by 30.
            return shell->image(name, QSize(thumbKey.height, thumbKey.width)).transformed(QTransform().rotate(-90));
        }, false))
        drawCachedImage(*thumb, parts.thumb.x(), parts.thumb.y(), style->flags, fade);
}
