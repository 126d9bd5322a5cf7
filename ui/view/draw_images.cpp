// The textures of image objects (the image and its highlight silhouette)
// and of 3D models, handed to the engine's image and model drawers.
#include "ui/view/graphic_view.h"

#include <QImage>

#include <cstring>

#include "document/vkd_doc.h"
#include "render/gl_model.h"
#include "render/gl_sprite.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"
#include "ui/view/widget_drawing.h"
#include "ui/window/document.h"

// Gets textures from the shared cache, filling it on a miss, and passes their GL names to the
// engine. Images are keyed by a digest of the media name plus the style flags, model textures by
// model name and index. Missing media fall back to a placeholder under a key of its own, so the
// placeholder's textures are made once for all of them.
void GraphicView::drawImage(const char* media, int32_t count, const double* corners, const DrawStyle* style,
    int32_t flag)
{
    if (!media || !style)
        return;
    const QString name = QString::fromUtf8(media);
    // A missing image and every other missing one share the placeholder.
    TextureCacheEntry key(CacheKindNamedImage);
    cacheKeyDigest(media, key.digest);
    key.flags = int(style->flags);
    QImage source;
    // The cache is asked first, so the document has to supply the image only on a miss.
    const TextureCacheEntry* image = m_textureCache.findCacheEntry(key);
    if (!image) {
        source = m_document ? m_document->mediaImage(name) : QImage();
        if (source.isNull()) {
            // The digest is replaced before cachedImage runs, and the silhouette's key below is
            // copied from it. The name itself is never cached as missing, so each draw asks the
            // document again and an image that arrives later is picked up.
            std::memcpy(key.digest, kNotFoundImageKey, 16);
            const QImage* missing = m_document ? m_document->missingImage() : nullptr;
            if (missing)
                source = *missing;
        }
        image = cachedImage(key, [&] { return source; }, true);
    }
    if (!image)
        return;
    GLuint silhouette = 0;
    if (imageWantsSilhouette(style->flags)) {
        TextureCacheEntry halo = key;
        halo.kind = CacheKindSilhouette;
        const TextureCacheEntry* entry = cachedImage(halo, [&] {
            // The source is still null when the image came from the cache, so it is fetched again,
            // but only if the silhouette has to be made.
            if (source.isNull()) {
                source = m_document ? m_document->mediaImage(name) : QImage();
                const QImage* missing = m_document ? m_document->missingImage() : nullptr;
                if (source.isNull() && missing)
                    source = *missing;
            }
            return imageSilhouette(source);
        }, true);
        silhouette = entry ? GLuint(entry->texture) : 0;
    }
    // The flag travels as a pointer, null when it is zero. It points to this call's parameter and
    // is valid only until the function returns.
    gl_draw_image(GLuint(image->texture), silhouette, count, corners, style, 0, 0, image->sExtent, image->tExtent,
        m_textures, flag ? static_cast<const void*>(&flag) : nullptr);
}

void GraphicView::drawModel3d(const char* media, int32_t count, const double* corners, double depth,
    const DrawStyle* style)
{
    // Four corners of x and y need eight numbers.
    if (!corners || count < 8 || !style)
        return;
    const ModelScene* found = media && record() ? media_get_model(record(), media) : nullptr;
    const ModelScene* scene = found ? found : instruments_scene(INSTRUMENT_MODEL_NOT_FOUND);
    if (!scene)
        return;
    // The placeholder model has its own name in the key, so its textures never mix with those of a
    // real model.
    const QByteArray name = found ? QByteArray(media) : QByteArray(kModelNotFoundKey);
    for (uint32_t i = 0; i < scene->texture_count; ++i) {
        ModelTexture& texture = scene->textures[i];
        const TextureCacheEntry* entry = cachedImage(modelTextureCacheKey(name, int(i)), [&] {
            QImage image;
            if (texture.bytes && texture.size > 0)
                image.loadFromData(texture.bytes, texture.size);
            if (image.isNull())
                return image;
            int w = 0, h = 0;
            // The image is stretched to the size textureSize gives, which is harmless since
            // texture coordinates are relative. It is also flipped, because Qt's first row is the
            // top while GL's texture origin is at the bottom.
            textureSize(image.width(), image.height(), &w, &h);
            return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored(false, true);
        }, true);
        // The name is set afresh at each draw from the current cache entry, and is 0 when there is
        // none.
        texture.gl_name = entry ? uint32_t(entry->texture) : 0;
    }
    ModelPlacement placement;
    for (int i = 0; i < 4; ++i) {
        // Corner i takes the pair at 2i and 2i + 1, so corner 2 reads entries 4 and 5.
        placement.corners[i][0] = corners[2 * i];
        placement.corners[i][1] = corners[2 * i + 1];
    }
    gl_draw_model3d(scene, &placement, depth, style);
}
