/*
 * Turns entries of a resource catalogue, taken from the application context or handed to the
 * constructor, into Qt images, pixmaps and strings, while the cursor lookup ignores its names and
 * gives the arrow.
 */
#include "app/resource_store.h"

#include "document/app_context.h"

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
    int32_t size = 0;
    const void* bytes = res_get_image(m_catalog, name.toLocal8Bit().constData(), &size);
    QImage out;
    // Bytes that are absent or cannot be decoded leave a null image, which pixmap turns into a
    // null pixmap.
    if (bytes && size > 0)
        out.loadFromData(static_cast<const uchar*>(bytes), size);
    return out;
}

QPixmap ResourceStore::pixmap(const QString& name) const
{
    return QPixmap::fromImage(image(name));
}

bool ResourceStore::hasImage(const QString& name) const
{
    return res_has_image(m_catalog, name.toLocal8Bit().constData());
}

QString ResourceStore::string(const QString& key) const
{
    const char* value = res_get_string(m_catalog, key.toUtf8().constData());
    return value ? QString::fromUtf8(value) : QString();
}

QCursor ResourceStore::cursor(const QString&, const QString&) const
{
    return QCursor(Qt::ArrowCursor);
}
