/*
 * Turns catalogue bytes and integers, looked up by name, into Qt values. cursor() builds on
 * pixmap(), which builds on image(); both image() and hasImage() first have the application read
 * its pending icons, so that a look-up does not run ahead of them. The store keeps just the
 * catalogue pointer it was built with, so that catalogue must outlive it.
 */
#include "ui/window/resource_store.h"

#include <QBitmap>

#include "document/vkd_doc.h"
#include "ui/window/window_shell.h"

namespace {

// The application reads its icons file on the first image look-up rather
// than at start.
void readPendingIcons()
{
    if (WindowShell* app = WindowShell::instance())
        app->loadPendingIcons();
}

} // namespace

ResourceStore::ResourceStore()
    : m_catalog(ctx_get_strings(ctx_get()))
{
}

ResourceStore::ResourceStore(ResourceCatalog* catalog)
    : m_catalog(catalog)
{
}

QImage ResourceStore::image(const QString& name) const
{
    readPendingIcons();
    int32_t size = 0;
    const void* bytes = res_get_image(m_catalog, name.toLocal8Bit().constData(), &size);
    QImage out;
    if (bytes && size > 0)
        out.loadFromData(static_cast<const uchar*>(bytes), size);
    return out;
}

QPixmap ResourceStore::pixmap(const QString& name) const
{
    return QPixmap::fromImage(image(name));
}

// Nothing is decoded here, so this can be true for bytes from which image() gets a null image.
bool ResourceStore::hasImage(const QString& name) const
{
    readPendingIcons();
    return res_has_image(m_catalog, name.toLocal8Bit().constData());
}

QString ResourceStore::string(const QString& key) const
{
    const char* value = res_get_string(m_catalog, key.toUtf8().constData());
    return value ? QString::fromUtf8(value) : QString();
}

QCursor ResourceStore::cursor(const QString& name, const QString& hotSpotName) const
{
    if (name.isNull())
        return QCursor(Qt::ArrowCursor);
    // The platforms this program runs on (X11 and the offscreen one of the
    // tests) show colour cursors; twoColourCursor serves the others.
    QPixmap drawing = pixmap(name + QStringLiteral("_color"));
    if (drawing.isNull())
        drawing = pixmap(name);
    if (drawing.isNull())
        return QCursor(Qt::ArrowCursor);
    // The "_color" suffix stays out of the hot-spot keys: for name "pen" the drawing may be
    // "pen_color", but the keys are "pen_hotspot_x" and "pen_hotspot_y".
    const QString hot = hotSpotName.isNull() ? name : hotSpotName;
    const int x = res_get_int(m_catalog, (hot + QStringLiteral("_hotspot_x")).toUtf8().constData());
    const int y = res_get_int(m_catalog, (hot + QStringLiteral("_hotspot_y")).toUtf8().constData());
    return QCursor(drawing, x, y);
}

QCursor twoColourCursor(const QImage& image, int hotX, int hotY)
{
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage bits(argb.size(), QImage::Format_Mono);
    QImage mask(argb.size(), QImage::Format_Mono);
    // Index 1 is black, the bitmap's set bit (Qt::color1).
    const QVector<QRgb> table { qRgb(255, 255, 255), qRgb(0, 0, 0) };
    bits.setColorTable(table);
    mask.setColorTable(table);
    // A new QImage holds undefined pixels, and the loop below writes ones only.
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 128)
                continue;
            // Alpha 200 with grey 40 sets both bits and shows black; alpha 200 with grey 200 sets
            // the mask alone and shows white. A bit is not set without its mask.
            mask.setPixel(x, y, 1);
            if (qGray(line[x]) < 128)
                bits.setPixel(x, y, 1);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hotX, hotY);
}
