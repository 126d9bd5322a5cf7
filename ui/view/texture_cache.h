// Textures the page view makes from toolkit images (texts, button faces,
// media and appearance images), kept while the page keeps drawing them.
// Entries are found again by a key compared field by field; an entry missed
// in two frames goes when the next one is added, so a static page keeps its
// textures and a changing one replaces its stale ones as it goes.
#pragma once

#include <QList>

class QImage;
class QString;

// A cache entry; a key is an entry whose result fields (extents, origins,
// texture, image, age) are still zero. A plain record: the cache owns the
// texture and the kept image of its own entries, so copying a record never
// copies that ownership.
struct TextureCacheEntry {
    // A zeroed record of this kind.
    explicit TextureCacheEntry(int kind = 0);

    // Chosen by the drawers; 1 keeps the image itself and makes no texture,
    // 10 is a named image.
    int kind;
    // MD5 of the source (text, markup or name).
    unsigned char digest[16];
    // Compared only where the key's value is not 0; a mipmapped upload
    // stores the width and height of the image it used.
    int width, height;
    int flags;
    int extra1, extra2;
    // When set in the key, the colour is compared too.
    int colourSet;
    double colour[4];
    // Must be equal in key and entry; when set, colour2 is compared too.
    unsigned char colour2Set;
    double colour2[4];
    // Share of the texture the image covers (at most 1) and its origin.
    double sExtent, tExtent;
    double sOrigin, tOrigin;
    // OpenGL texture name, 0 when none.
    int texture;
    // The kept image of a kind-1 entry.
    QImage* image;
    // Frames since the entry was last found.
    int age;
};

// The cache of one view, in insertion order. It uses OpenGL only for
// entries that hold a texture, and then needs the view's context current.
class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Frees the records and kept images but deletes no texture: the owner
    // calls removeAllEntries with its own context current first, and a
    // texture left over goes with its context.
    ~TextureCache();

    // The first entry equal to the key, its age reset to 0; null when none.
    TextureCacheEntry* findCacheEntry(const TextureCacheEntry& key);
    // Purges, then appends a copy of the key filled from the image: kind 1
    // keeps a copy of the image, other kinds upload it (uploadCacheTexture).
    // The new entry; null when the image is null or no texture could be made,
    // and then the cache holds what the purge left.
    TextureCacheEntry* addCacheEntry(const QImage& image, const TextureCacheEntry& key, bool mipmaps, bool repeat);
    // Removes every entry of age 2 or more with its texture and image.
    void purgeImageCache();
    // Makes every entry whose digest is the MD5 of the name's Latin-1 bytes
    // stale and, when there was one, purges at once.
    void invalidateImage(const QString& name);
    // One frame has been drawn: every entry grows one frame older.
    void ageCacheEntries();
    // Removes every entry that holds a texture (texts are made again after a
    // language change); entries that only keep an image stay.
    void removeTexturedEntries();
    // Removes every entry.
    void removeAllEntries();

    // The entries in insertion order.
    const QList<TextureCacheEntry*>& entries() const { return m_entries; }

private:
    void removeAt(int index);

    QList<TextureCacheEntry*> m_entries;
};

// Writes the MD5 digest of the C string's bytes (no terminator) into the 16
// bytes at out; a null text counts as empty. Does nothing when out is null.
void cacheKeyDigest(const char* text, unsigned char* out);

// True when the two 16-byte digests are equal; false when either is null.
bool cacheDigestEqual(const unsigned char* a, const unsigned char* b);

// The texture size for a w × h image: the smallest powers of two (from 1)
// not below w and h, each lowered to maxSize when larger. A maxSize of 0
// reads GL_MAX_TEXTURE_SIZE from the current context, and with no context
// current the sizes are not capped (then at most 2^30). Null outputs are
// skipped.
void textureSize(int w, int h, int* tw, int* th, int maxSize = 0);

// Uploads the image into a new texture of the entry, with the current
// context: power-of-two size (the image scaled down where it exceeds the
// largest texture), extents set, origins 0. With mipmaps the area beyond the
// image repeats its last column and row, filters are linear and mipmapped,
// the border is the image's first pixel, and the wrap repeats or clamps;
// width, height and age become the used size and 0. Without, filters are
// nearest, the wrap clamps and only level 0 is uploaded. False (entry
// unchanged) when the entry or image is null or no texture name could be
// made (no context current).
bool uploadCacheTexture(const QImage& image, TextureCacheEntry* entry, bool mipmaps, bool repeat);

// Prepares an image for an OpenGL upload in place: 32-bit images (RGB,
// ARGB, premultiplied ARGB, the last made plain) are rewritten in red,
// green, blue, alpha byte order and the answer is true; any other format is
// left as it is and the answer is false.
bool convertImageForGl(QImage& image);

// A new texture of the image with the current context: format GL_ALPHA (one
// byte per pixel, an image of another depth read as grey) or GL_RGBA (an
// image of another depth converted to 32 bits first) as internal and pixel
// format; wrap GL_REPEAT or GL_CLAMP per axis; linear filters, and with
// mipmaps every level down to 1 × 1. The texture name; 0 when the image is
// null, the format is neither of the two, or no name could be made (no
// context current).
unsigned int makeTexture(const QImage& image, unsigned int format, bool repeatS, bool repeatT, bool mipmaps);

// The image scaled smoothly to w × h (aspect ignored) as one mipmap level:
// an 8-bit image becomes 8 bits holding the scaled red channel, any other
// image is prepared with convertImageForGl. A null image when the image is
// null or a size is below 1.
QImage scaledMipmapImage(const QImage& image, int w, int h);
