/*
 * Turns images into OpenGL textures and keeps them, or the images themselves, in a list searched
 * by key. A lookup goes through findCacheEntry; after a miss, addCacheEntry purges stale entries,
 * copies the key and uploads through uploadCacheTexture, which sizes, pads and sends the pixels.
 * Age links the steps: a find resets it, ageCacheEntries raises it once per frame, and the purge
 * removes entries at 2 or more. makeTexture shares the upload helpers but stays outside the cache,
 * so its texture name is left to the caller. Creating, filling and deleting textures act on the
 * current context.
 */
#include "ui/view/texture_cache.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QOpenGLContext>
#include <QString>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

void md5Into(const QByteArray& bytes, unsigned char* out)
{
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    std::memcpy(out, digest.constData(), 16);
}

bool sameColour(const double* a, const double* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// Zero in the key's width, height or colour flag means "any".
bool keyMatches(const TextureCacheEntry& key, const TextureCacheEntry& entry)
{
    // The test is one-sided: zeros act as wildcards in key and not in entry, so swapping the
    // arguments changes the answer. A key of width 0 finds an entry 300 wide, while a key of width
    // 300 does not find an entry of width 0.
    return key.kind == entry.kind && cacheDigestEqual(key.digest, entry.digest) && key.flags == entry.flags
        && key.extra1 == entry.extra1 && key.extra2 == entry.extra2
        && (key.width == 0 || key.width == entry.width) && (key.height == 0 || key.height == entry.height)
        && (key.colourSet == 0 || sameColour(key.colour, entry.colour)) && key.colour2Set == entry.colour2Set
        && (key.colour2Set == 0 || sameColour(key.colour2, entry.colour2));
}

int powerOfTwoAtLeast(int n)
{
    // Sizes of 1 or less give 1 and 300 gives 512. The loop stops at 2^30 because one more shift
    // would overflow int.
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

int currentMaxTextureSize()
{
    if (!QOpenGLContext::currentContext())
        return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// OpenGL reads as many bytes per texel as the format has, so the image must
// have that depth whatever the file it came from held.
QImage withDepthFor(const QImage& image, GLenum format)
{
    if (format == GL_ALPHA)
        return image.depth() == 8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    return image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// QImage rows start on 4-byte boundaries, which is what an unpack alignment
// of 4 expects for any width.
void uploadLevel(int level, GLenum format, const QImage& image)
{
    glTexImage2D(GL_TEXTURE_2D, level, GLint(format), image.width(), image.height(), 0, format, GL_UNSIGNED_BYTE,
        image.constBits());
}

// Level 0 from the source, then each level halved (a side of 1 stays 1)
// and scaled from the source again, down to 1 × 1.
void uploadLevels(const QImage& source, GLenum format, bool mipmaps)
{
    // The alignment is state of the whole context, so the earlier value is saved and put back. A
    // grey image 5 pixels wide has rows of 8 bytes, which fits the alignment of 4 set here.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    QImage level0 = source;
    convertImageForGl(level0);
    uploadLevel(0, format, level0);
    int w = source.width();
    int h = source.height();
    // An 8 × 2 source gives 8 × 2, 4 × 1, 2 × 1 and 1 × 1. The chain must reach 1 × 1, as a
    // texture with missing levels is incomplete for a mipmapped filter.
    for (int level = 1; mipmaps && (w > 1 || h > 1); ++level) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        uploadLevel(level, format, scaledMipmapImage(source, w, h));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Linear filtering and the smaller mipmap levels reach past the image into
// the padding; repeating the last column and row keeps its edge colour
// there. The corner takes the image's last pixel.
void padByEdgeReplication(QImage& image, int usedWidth, int usedHeight)
{
    const int tw = image.width();
    const int th = image.height();
    // Columns are filled before rows, so the last used row already has its full width when it is
    // copied down. Both used sizes must be at least 1, since the pixel before the boundary is
    // read.
    if (usedWidth < tw) {
        for (int y = 0; y < usedHeight; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + usedWidth, row + tw, row[usedWidth - 1]);
        }
    }
    if (usedHeight < th) {
        const uchar* last = image.scanLine(usedHeight - 1);
        for (int y = usedHeight; y < th; ++y)
            std::memcpy(image.scanLine(y), last, size_t(tw) * 4);
    }
}

void setWrap(GLint wrapS, GLint wrapT)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
}

void setFilters(GLint minifying, GLint magnifying)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minifying);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnifying);
}

GLuint newBoundTexture()
{
    // Without a context no OpenGL call is made and 0 is returned. Otherwise the new texture stays
    // bound, which the filter, wrap and upload helpers rely on.
    if (!QOpenGLContext::currentContext())
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name)
        glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

} // namespace

TextureCacheEntry::TextureCacheEntry(int kind)
    : kind(kind)
    , digest {}
    , width(0)
    , height(0)
    , flags(0)
    , extra1(0)
    , extra2(0)
    , colourSet(0)
    , colour {}
    , colour2Set(0)
    , colour2 {}
    , sExtent(0)
    , tExtent(0)
    , sOrigin(0)
    , tOrigin(0)
    , texture(0)
    , image(nullptr)
    , age(0)
{
}

TextureCache::~TextureCache()
{
    for (TextureCacheEntry* entry : m_entries) {
        delete entry->image;
        delete entry;
    }
}

TextureCacheEntry* TextureCache::findCacheEntry(const TextureCacheEntry& key)
{
    for (TextureCacheEntry* entry : m_entries) {
        if (keyMatches(key, *entry)) {
            entry->age = 0;
            return entry;
        }
    }
    return nullptr;
}

TextureCacheEntry* TextureCache::addCacheEntry(
    const QImage& image, const TextureCacheEntry& key, bool mipmaps, bool repeat)
{
    // The purge comes before the image test, so a failed add also drops stale entries. Entry
    // pointers obtained earlier may dangle after this call.
    purgeImageCache();
    if (image.isNull())
        return nullptr;
    auto* entry = new TextureCacheEntry(key);
    // A key copied from a live entry could carry its texture and image; clearing them keeps two
    // records from freeing the same things.
    entry->sExtent = entry->tExtent = entry->sOrigin = entry->tOrigin = 0;
    entry->texture = 0;
    entry->image = nullptr;
    entry->age = 0;
    if (key.kind == 1) {
        entry->image = new QImage(image);
    } else if (!uploadCacheTexture(image, entry, mipmaps, repeat)) {
        delete entry;
        return nullptr;
    }
    m_entries.append(entry);
    return entry;
}

void TextureCache::purgeImageCache()
{
    // After a removal the next entry moves to index i, so i advances only when the entry stays.
    for (int i = 0; i < m_entries.size();) {
        if (m_entries[i]->age >= 2)
            removeAt(i);
        else
            ++i;
    }
}

void TextureCache::invalidateImage(const QString& name)
{
    unsigned char digest[16];
    md5Into(name.toLatin1(), digest);
    bool matched = false;
    for (TextureCacheEntry* entry : m_entries) {
        if (cacheDigestEqual(entry->digest, digest)) {
            // An age of 2 or more marks an entry as stale, so the purge below takes it without
            // waiting for the next add.
            entry->age = 1234;
            matched = true;
        }
    }
    if (matched)
        purgeImageCache();
}

void TextureCache::ageCacheEntries()
{
    // A page that stays for ever must not overflow the count.
    for (TextureCacheEntry* entry : m_entries) {
        if (entry->age < INT_MAX)
            ++entry->age;
    }
}

void TextureCache::removeTexturedEntries()
{
    for (int i = 0; i < m_entries.size();) {
        if (m_entries[i]->texture != 0)
            removeAt(i);
        else
            ++i;
    }
}

void TextureCache::removeAllEntries()
{
    while (!m_entries.isEmpty())
        removeAt(m_entries.size() - 1);
}

void TextureCache::removeAt(int index)
{
    TextureCacheEntry* entry = m_entries.takeAt(index);
    if (entry->texture != 0) {
        const GLuint name = GLuint(entry->texture);
        glDeleteTextures(1, &name);
    }
    delete entry->image;
    delete entry;
}

void cacheKeyDigest(const char* text, unsigned char* out)
{
    if (!out)
        return;
    md5Into(QByteArray::fromRawData(text ? text : "", text ? int(std::strlen(text)) : 0), out);
}

bool cacheDigestEqual(const unsigned char* a, const unsigned char* b)
{
    return a && b && std::memcmp(a, b, 16) == 0;
}

void textureSize(int w, int h, int* tw, int* th, int maxSize)
{
    if (maxSize <= 0)
        maxSize = currentMaxTextureSize();
    // With a limit of 256, a 300 × 100 image gets 256 × 128; with no known limit, INT_MAX leaves
    // the powers of two as they are.
    const int cap = maxSize > 0 ? maxSize : INT_MAX;
    if (tw)
        *tw = std::min(powerOfTwoAtLeast(w), cap);
    if (th)
        *th = std::min(powerOfTwoAtLeast(h), cap);
}

bool uploadCacheTexture(const QImage& image, TextureCacheEntry* entry, bool mipmaps, bool repeat)
{
    if (!entry || image.isNull())
        return false;
    int w = image.width();
    int h = image.height();
    int tw = 0;
    int th = 0;
    textureSize(w, h, &tw, &th);
    // cw and h end up as the part of the texture the image covers. With no cap, 300 × 200 lies in
    // 512 × 256 and the extents become 0.586 and 0.781; under a cap of 256 it is squeezed to 256 ×
    // 200, with extents 1 and 0.781.
    const int cw = std::min(tw, w);
    QImage padded = image;
    if (th < h) {
        padded = padded.scaled(cw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        h = th;
    } else if (tw < w) {
        padded = padded.scaled(cw, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Edge padding writes 32-bit pixels directly, so the format is fixed before it; copy then
    // enlarges the canvas with transparent pixels.
    padded = padded.convertToFormat(QImage::Format_ARGB32);
    if (padded.width() != tw || padded.height() != th)
        padded = padded.copy(0, 0, tw, th);
    // The name is made after the pixel work and before the entry is touched, so a failure leaves
    // the entry as it was.
    const GLuint name = newBoundTexture();
    if (!name)
        return false;
    entry->sExtent = std::min(1.0, double(cw) / tw);
    entry->tExtent = std::min(1.0, double(h) / th);
    entry->sOrigin = entry->tOrigin = 0;
    entry->texture = int(name);
    if (mipmaps) {
        setFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        const QRgb corner = padded.pixel(0, 0);
        const GLfloat border[4] = { qRed(corner) / 255.0f, qGreen(corner) / 255.0f, qBlue(corner) / 255.0f,
            qAlpha(corner) / 255.0f };
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP;
        setWrap(wrap, wrap);
        padByEdgeReplication(padded, cw, h);
        uploadLevels(padded, GL_RGBA, true);
        // Later keys that give a size are compared with this used size, not with the one in the
        // key the entry was added with.
        entry->width = cw;
        entry->height = h;
        entry->age = 0;
    } else {
        setFilters(GL_NEAREST, GL_NEAREST);
        setWrap(GL_CLAMP, GL_CLAMP);
        uploadLevels(padded, GL_RGBA, false);
    }
    return true;
}

bool convertImageForGl(QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Red, green, blue, alpha in memory whatever the byte order of the
        // machine; premultiplied colours come back to plain ones.
        image = image.convertToFormat(QImage::Format_RGBA8888);
        return true;
    default:
        return false;
    }
}

unsigned int makeTexture(const QImage& image, unsigned int format, bool repeatS, bool repeatT, bool mipmaps)
{
    if (image.isNull() || (format != GL_ALPHA && format != GL_RGBA))
        return 0;
    const GLuint name = newBoundTexture();
    if (!name)
        return 0;
    setWrap(repeatS ? GL_REPEAT : GL_CLAMP, repeatT ? GL_REPEAT : GL_CLAMP);
    setFilters(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR);
    uploadLevels(withDepthFor(image, format), format, mipmaps);
    return name;
}

QImage scaledMipmapImage(const QImage& image, int w, int h)
{
    if (image.isNull() || w < 1 || h < 1)
        return QImage();
    QImage scaled = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.depth() != 8) {
        convertImageForGl(scaled);
        return scaled;
    }
    // The scaled picture may have another depth, while a GL_ALPHA upload reads one byte per texel.
    // The value is therefore written back to 8 bits, taken from red because the channels of a grey
    // pixel are equal.
    QImage level(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar* row = level.scanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = uchar(qRed(scaled.pixel(x, y)));
    }
    return level;
}
