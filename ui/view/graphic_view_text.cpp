// Texts on the page as cached textures: the engine's rich texts, the
// frames behind notes and text zones, the texts of free questions and the
// HTML boxes of the calculator and tooltips. Each is rendered into an
// image once, kept in the texture cache under a key that changes with what
// it shows, and drawn as one textured quad per frame.
#include "ui/view/graphic_view.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/style.h"
#include "objects/rich_text.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "render/gl_widget.h"
#include "render/render_widgets.h"
#include "ui/view/text_edit_host.h"
#include "ui/window/window_shell.h"

namespace {

// The lookup key is built from one of these kinds, so two images of equal size and digest but
// different purpose get different keys. KindPixels also tells the drawing code to expect a flipped
// image instead of a texture.
enum TextCacheKind {
    KindPixels = 1,   // larger than the largest texture: the image itself is kept
    KindText = 2,
    KindNoteFrame = 3,
    KindRichTextBox = 5,
};

// The size stays zero when the query yields nothing, and 2048 is then assumed. The callers compare
// both sides of an image with the result before choosing between texture and pixels.
int largestTexture()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : 2048;
}

// The emphasis and blink factors are multiplied, and a missing style means fully opaque. The fade
// is applied when the quad is drawn and is not part of the cache key, so a blinking text is not
// rendered again for each step.
double fadeOf(const DrawStyle* style)
{
    return style ? gl_emphasis_alpha(style) * gl_blink_alpha(style) : 1.0;
}

// Rounded to whole window pixels at the zoom.
double snapped(double v, double s)
{
    // At zoom 1.5 a position of 10.3 is 15.45 pixels, which rounds to 15 and gives back 10.
    // Without this the texture's pixels would fall between the window's and the text would blur. A
    // zoom of zero or less leaves the value alone.
    return s > 0 ? std::floor(v * s + 0.5) / s : v;
}

// The white colour leaves the texture's own colours unchanged and its alpha fades the whole quad.
// Texturing is switched off again so that plain shapes drawn next are not textured, but blending
// stays on.
void drawCachedTexture(const TextureCacheEntry* entry, double x, double y, double w, double h, double alpha)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(1, 1, 1, alpha);
    glBindTexture(GL_TEXTURE_2D, GLuint(entry->texture));
    gl_textured_quad(x, y, x + w, y + h, entry->sOrigin, entry->tOrigin, entry->sOrigin + entry->sExtent,
        entry->tOrigin + entry->tExtent);
    glDisable(GL_TEXTURE_2D);
}

// An image kept as pixels, drawn with its lower-left corner at (x, y + h).
void drawPixels(const QImage& image, double x, double bottom)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glRasterPos2d(x, bottom);
    glDrawPixels(image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.constBits());
}

// Flipped and in OpenGL's byte order, for glDrawPixels.
QImage pixelImage(const QImage& image)
{
    // glDrawPixels takes the bottom row first, while a QImage stores the top row first.
    QImage flipped = image.mirrored(false, true);
    convertImageForGl(flipped);
    return flipped;
}

// Draws the halo one unit outside the box on every side. It works on a copy of the style, so when
// 0x10 and 0x4000 are both set, exchanging 0x10 for 0x1 does not reach the caller's style.
void rectHalo(const DrawStyle* style, double x, double y, double w, double h, const GLuint* textures)
{
    if (!style || !style->flags || !textures)
        return;
    DrawStyle halo = *style;
    if ((halo.flags & 0x10) && (halo.flags & 0x4000)) {
        halo.flags &= ~0x10u;
        halo.flags |= 0x1;
    }
    gl_draw_rect_halo(x - 1, y - 1, w + 2, h + 2, &halo, textures, 0);
}

// True only for text without a right-to-left run whose alignment is absent, has no data or is 0.
// drawText widens the layout more for such text.
bool leftToRightLeft(const TextTree* tree)
{
    if (rtf_find_run(tree, rtf_tags[RTF_RTL]))
        return false;
    const TextRun* align = rtf_find_run(tree, rtf_tags[RTF_ALIGN]);
    const int32_t* code = align ? static_cast<const int32_t*>(rtf_run_data(align)) : nullptr;
    return !code || *code == 0;
}


// The skin's frame document for a note or a text zone, rendered at the
// frame's size in pixels: its first rect takes that size (96 pixels to the
// inch) and its second and third gradient stops keep the shaded bands 6.4
// pixels high. Null when the skin has no such document.
QImage textFrameImage(bool note, int width, int height)
{
    const WindowShell* shell = WindowShell::instance();
    if (!shell)
        return QImage();
    QDomDocument svg = shell->xmlDocument(note ? QStringLiteral("objects/text_note") : QStringLiteral("objects/text_zone"));
    QDomElement rect = svg.elementsByTagName(QStringLiteral("rect")).item(0).toElement();
    if (rect.isNull())
        return QImage();
    constexpr double kPixelsPerCm = 37.8;
    // The size is written in centimetres: a frame 378 pixels wide becomes 10cm.
    rect.setAttribute(QStringLiteral("width"), QStringLiteral("%1cm").arg(width / kPixelsPerCm));
    rect.setAttribute(QStringLiteral("height"), QStringLiteral("%1cm").arg(height / kPixelsPerCm));
    const QDomNodeList stops = svg.elementsByTagName(QStringLiteral("stop"));
    // The stops are percentages of the height, so the band has to be worked out again for each
    // size: at 64 pixels it is about 10, which puts the second stop at 10% and the third at 90%.
    const double band = 0.1693333 * kPixelsPerCm / height * 100;
    if (stops.size() >= 2)
        stops.item(1).toElement().setAttribute(QStringLiteral("offset"), QStringLiteral("%1%").arg(band));
    if (stops.size() >= 3)
        stops.item(2).toElement().setAttribute(QStringLiteral("offset"), QStringLiteral("%1%").arg(100 - band));
    QSvgRenderer renderer(svg.toByteArray());
    if (!renderer.isValid())
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
}  // namespace

// Looks the text up by content, flags and pixel size, and lays it out through the text host only
// when that misses. The fill, the text and the halo are then drawn in that order on every call, so
// the cached image holds the text alone on a transparent ground.
void GraphicView::drawText(const TextTree* tree, double x, double y, double w, double h, const DrawStyle* style)
{
    if (!tree || !tree->text || !m_viewTextHost)
        return;
    const double s = zoom();
    const int pw = int(std::floor(s * w + 0.5)), ph = int(std::floor(s * h + 0.5));
    if (pw <= 0 || ph <= 0)
        return;
    const int frame = style ? style->boxframe : 0;
    // Left-aligned text is laid out a little wider, so that a line the
    // engine measured whole never wraps under the toolkit's own metrics.
    const double dpi = 96 / screenDpiScale();
    const int base = leftToRightLeft(tree) ? 2 : 1;
    // At 96 dpi left-aligned text gets a factor of 1.15 and other text 1. With a screen scale of
    // 1.25 the dpi is 76.8 and the factors become 1.6 and 0.8. Framed text keeps its exact width.
    double k = dpi == 96 ? (base == 2 ? 1.15 : 1.0) : base * dpi / 96;
    if (frame)
        k = 1;
    // One more unit goes with any factor other than 1: a box 100 wide at 1.15 is laid out 116
    // wide.
    const double e = k != 1 ? 1 : 0;

    const int largest = largestTexture();
    const bool pixels = pw > largest || ph > largest;
    TextureCacheEntry key(pixels ? KindPixels : KindText);
    // The digest stands for the tree's content, so an edited text misses the cache and is rendered
    // anew. A zoom that changes the pixel size does the same through the width and height.
    rtf_fingerprint(tree, key.digest);
    key.flags = style ? int(style->flags) : 0;
    key.width = pw;
    key.height = ph;
    TextureCacheEntry* entry = m_textureCache.findCacheEntry(key);
    if (!entry) {
        QImage image(pw, ph, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double lw = std::floor(w + 0.5) * k + e, lh = std::floor(h + 0.5);
        // The host paints through this pointer. The painter is local, so the pointer is cleared
        // before it goes out of scope.
        m_viewTextHost->painter = &painter;
        // The horizontal scale comes from the unwidened width. The extra layout width therefore
        // only delays wrapping and does not squeeze the letters.
        textHostDrawText(m_viewTextHost, 0, 0, lw, lh, tree, pw / std::floor(w + 0.5), ph / lh);
        m_viewTextHost->painter = nullptr;
        painter.end();
        entry = m_textureCache.addCacheEntry(pixels ? pixelImage(image) : image, key, false, false);
        if (!entry)
            return;
    }
    const double left = snapped(x, s), top = snapped(y, s);
    // The fill lies under the transparent text image and must come first. A frame widens it by 2
    // units left and right, and boxframe 1 also by 2 above and below.
    if (style && style->filled) {
        const double m = frame ? 2 : 0, v = frame == 1 ? 2 : 0;
        gl_fill_rect(left - m, top - v, w + 2 * m, h + 2 * v, style->fillcolor);
    }
    if (pixels && entry->image)
        drawPixels(*entry->image, left, top + ph / s);
    else
        drawCachedTexture(entry, left, top, pw / s, ph / s, fadeOf(style));
    rectHalo(style, left, top, pw / s, ph / s, m_textures);
}

// Here y is the bottom edge of the box, which extends up to y - h. The frame reaches 4 units
// beyond the box on each side, so a box of 100 by 50 at zoom 2 needs an image of 216 by 116
// pixels.
void GraphicView::drawTextNote(double x, double y, double w, double h, const DrawStyle* style)
{
    const double s = zoom();
    const int g = 4;
    const int fw = int(std::floor((w + 2 * g) * s + 0.5)), fh = int(std::floor((h + 2 * g) * s + 0.5));
    const bool note = style && style->boxframe == 1;
    // The standard skin frames its texts with the engine's own bevel.
    if (fw <= 0 || fh <= 0 || m_noSkinTextFrame[note ? 0 : 1] || skinName() == QLatin1String("standard")) {
        gl_draw_note_frame(x, y, w, h, style);
        return;
    }
    TextureCacheEntry key(KindNoteFrame);
    key.width = fw;
    key.height = fh;
    // Notes and text zones have different frame documents, so a note and a zone of equal size must
    // not share an entry.
    key.extra1 = note ? 1 : 2;
    TextureCacheEntry* entry = m_textureCache.findCacheEntry(key);
    if (!entry) {
        const QImage frame = textFrameImage(note, fw, fh);
        if (frame.isNull()) {
            // Remembered for notes and zones separately, so that later calls go straight to the
            // engine's frame instead of trying the skin's document on every paint.
            m_noSkinTextFrame[note ? 0 : 1] = true;
            gl_draw_note_frame(x, y, w, h, style);
            return;
        }
        entry = m_textureCache.addCacheEntry(frame, key, true, false);
        if (!entry)
            return;
    }
    drawCachedTexture(entry, x - g, y - h - g, w + 2 * g, h + 2 * g, fadeOf(style));
}

// Lays the HTML out at the zoomed font size, caches the visible part and draws it centred
// vertically in the box. A width or height of zero or less takes the text's own size, and then
// nothing is cut off or shifted in that direction.
void GraphicView::drawRichTextBox(const QString& html, double x, double y, double w, double h, const char* fontName,
    double size, const DrawStyle* style, double opacity, bool rightAlign)
{
    const double s = zoom() > 0 ? zoom() : 1;
    const double d = screenDpiScale();
    QTextDocument doc;
    QFont font(QString::fromUtf8(fontName ? fontName : "Arial"));
    font.setPointSizeF(std::max(1.0, s * size));
    doc.setDefaultFont(font);
    doc.setHtml(html);
    // The document's size is in layout units, and the screen scale turns it into image pixels; the
    // painter below is scaled by the same factor so that the text fills the image.
    const int fullWidth = int(std::ceil(doc.size().width() * d));
    int tw = fullWidth;
    const int th = int(std::ceil(doc.size().height() * d));
    if (w <= 0)
        w = tw / s;
    if (h <= 0)
        h = th / s;
    if (tw <= 0 || th <= 0)
        return;
    // A text wider than its box shows its end: a calculator line keeps
    // what was typed last in view.
    tw = std::min(tw, int(std::floor(s * w + 0.5)));
    const int largest = largestTexture();
    const bool pixels = tw > largest || th > largest;
    TextureCacheEntry key(pixels ? KindPixels : KindRichTextBox);
    const QByteArray bytes = html.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    // An MD5 digest is 16 bytes long; it serves here only as a short fingerprint of the HTML.
    std::memcpy(key.digest, digest.constData(), 16);
    key.flags = style ? int(style->flags) : 0;
    key.width = tw;
    key.height = th;
    // The font follows the zoom, but a cropped text may keep its pixel size, so the zoom itself is
    // in the key, in thousandths: 1.5 gives 1500.
    key.extra1 = int(std::floor(s * 1000 + 0.5));
    TextureCacheEntry* entry = m_textureCache.findCacheEntry(key);
    if (!entry) {
        QImage image(fullWidth, th, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(d, d);
        doc.drawContents(&painter);
        painter.end();
        // The whole line is rendered first and its right end kept: with 300 pixels of text in a
        // box of 200, the copy starts at column 100.
        if (fullWidth > tw)
            image = image.copy(fullWidth - tw, 0, tw, th);
        entry = m_textureCache.addCacheEntry(pixels ? pixelImage(image) : image, key, false, false);
        if (!entry)
            return;
    }
    const double qw = tw / s, qh = th / s;
    const double left = rightAlign ? x + w - qw : x;
    const double top = y + (h - qh) / 2;
    if (pixels && entry->image)
        drawPixels(*entry->image, left, top + qh);
    else
        drawCachedTexture(entry, left, top, qw, qh, opacity);
    rectHalo(style, left, top, qw, qh, m_textures);
}

// Draws the question's frame first and then the texts over it. Only areas named QUESTION_AREA or
// RESPONSE_AREA that have a non-empty text are drawn. The pen colour is written into the HTML, so
// a new colour changes the digest and with it the cached image.
void GraphicView::drawMcqText(const QuestionDrawRecord* record, const DrawStyle* style)
{
    if (!record || !style)
        return;
    gl_draw_question_frame(record, style, m_textures);
    for (int32_t i = 0; record->areas && i < record->area_count; ++i) {
        const QuestionDrawArea& a = record->areas[i];
        const bool texted = a.name && (std::strcmp(a.name, "QUESTION_AREA") == 0 || std::strcmp(a.name, "RESPONSE_AREA") == 0);
        if (!texted || !a.text || !*a.text)
            continue;
        const QString words = QString::fromUtf8(a.font_style ? a.font_style : "");
        // Clamps a colour part to 0 to 255 and writes two hex digits, padded with a zero: 0.5
        // gives 127, thus 7F.
        auto channel = [](double v) { return QStringLiteral("%1").arg(std::max(0, std::min(255, int(v * 255))), 2, 16, QLatin1Char('0')).toUpper(); };
        QString html = QStringLiteral("<font color=\"#%1%2%3\">")
                           .arg(channel(style->pencolor[0]), channel(style->pencolor[1]), channel(style->pencolor[2]));
        const char* const tags[] = { "b", "i", "u", "sup" };
        const char* const names[] = { "bold", "italic", "underline", "exponent" };
        QString closing;
        for (int t = 0; t < 4; ++t)
            if (words.contains(QLatin1String(names[t]))) {
                html += QStringLiteral("<%1>").arg(QLatin1String(tags[t]));
                // Closing tags are put in front, so they mirror the opening ones: bold and italic
                // give <b><i>text</i></b>.
                closing.prepend(QStringLiteral("</%1>").arg(QLatin1String(tags[t])));
            }
        html += QString::fromUtf8(a.text) + closing + QStringLiteral("</font>");
        // The zero width and height ask for the text's natural size at the area's first corner.
        // The pen's alpha is not in the HTML colour, so it is multiplied into the opacity here.
        drawRichTextBox(html, a.corners[0], a.corners[1], 0, 0, a.font_name, a.font_size, style,
            style->pencolor[3] * fadeOf(style), words.contains(QLatin1String("righttoleft")));
    }
}
