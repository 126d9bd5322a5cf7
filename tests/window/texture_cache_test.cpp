// The view's texture cache: which entries a key finds, when unused entries
// go, and what a texture holds after upload (read back from a real context
// on the virtual display). Entries of kind 1 keep only an image, so their
// bookkeeping runs without any context.
#include <gtest/gtest.h>

#include <QColor>
#include <QGLWidget>
#include <QImage>
#include <QString>
#include <QtTest/QTest>

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "ui/view/texture_cache.h"

namespace {

// Drives a TextureCache through keys built by keyOf, which hashes a name into the entry's digest
// and leaves the other fields for the test to set. Tests usually add an image under a key, call
// ageCacheEntries to end a frame, look the key up again and compare the pointers that come back.
// The plain tests use kind 1 and need no context. Those on TextureCacheGlTest share one widget,
// whose context must be current before a texture is made and until the cache is emptied. The free
// functions textureSize, convertImageForGl and makeTexture are also tested directly.
TextureCacheEntry keyOf(const char* name, int kind = 1)
{
    TextureCacheEntry key(kind);
    cacheKeyDigest(name, key.digest);
    return key;
}

QImage filled(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// Compares addresses only and never reads through the pointer, so a test may ask about an entry
// the cache has already deleted. The const_cast is there because the list holds non-const
// pointers; nothing is modified.
bool holds(const TextureCache& cache, const TextureCacheEntry* entry)
{
    return cache.entries().contains(const_cast<TextureCacheEntry*>(entry));
}

std::string hex(const unsigned char* digest)
{
    // The length is given as 16 because a digest is raw bytes, not a C string: the first expected
    // digest below has a zero as its sixth byte and would be cut short there.
    return QByteArray(reinterpret_cast<const char*>(digest), 16).toHex().toStdString();
}

TEST(TextureCacheDigest, IsTheMd5OfTheTextBytes)
{
    unsigned char digest[16];
    cacheKeyDigest("", digest);
    EXPECT_EQ(hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
    // A null name is accepted and hashed like empty text, so it yields a full digest instead of
    // leaving the buffer unwritten.
    cacheKeyDigest(nullptr, digest);
    EXPECT_EQ(hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
    cacheKeyDigest("abc", digest);
    EXPECT_EQ(hex(digest), "900150983cd24fb0d6963f7d28e17f72");

    unsigned char other[16];
    std::memcpy(other, digest, 16);
    EXPECT_TRUE(cacheDigestEqual(digest, other));
    // Flipping one bit of the last byte shows that the comparison reaches all 16 bytes. A null on
    // either side counts as unequal.
    other[15] ^= 1;
    EXPECT_FALSE(cacheDigestEqual(digest, other));
    EXPECT_FALSE(cacheDigestEqual(digest, nullptr));
    EXPECT_FALSE(cacheDigestEqual(nullptr, digest));
}

// The stored entry: 40 × 20, colour red, no second colour.
TEST(TextureCacheKey, ComparesFieldByFieldWithZeroWidthHeightAndColourFlagMeaningAny)
{
    struct Case {
        const char* what;
        void (*change)(TextureCacheEntry&);
        bool found;
    };
    const Case cases[] = {
        { "the same key", [](TextureCacheEntry&) {}, true },
        { "width 0", [](TextureCacheEntry& k) { k.width = 0; }, true },
        { "height 0", [](TextureCacheEntry& k) { k.height = 0; }, true },
        { "both 0", [](TextureCacheEntry& k) { k.width = k.height = 0; }, true },
        { "another width", [](TextureCacheEntry& k) { k.width = 41; }, false },
        { "another height", [](TextureCacheEntry& k) { k.height = 21; }, false },
        { "colour not set, other colour", [](TextureCacheEntry& k) { k.colourSet = 0; k.colour[1] = 1; }, true },
        { "colour set, other colour", [](TextureCacheEntry& k) { k.colour[3] = 0.5; }, false },
        { "second colour set in the key only", [](TextureCacheEntry& k) { k.colour2Set = 1; }, false },
        { "other kind", [](TextureCacheEntry& k) { k.kind = 2; }, false },
        { "other digest", [](TextureCacheEntry& k) { k.digest[0] ^= 1; }, false },
        { "other flags", [](TextureCacheEntry& k) { k.flags = 1; }, false },
        { "other extra1", [](TextureCacheEntry& k) { k.extra1 = 1; }, false },
        { "other extra2", [](TextureCacheEntry& k) { k.extra2 = 1; }, false },
    };
    TextureCache cache;
    TextureCacheEntry stored = keyOf("label");
    stored.width = 40;
    stored.height = 20;
    stored.colourSet = 1;
    // Components 0 and 3 are set to 1, giving opaque red in red, green, blue, alpha order. The
    // cases below change single components, so a comparison that skipped alpha would fail on the
    // 0.5 case.
    stored.colour[0] = stored.colour[3] = 1;
    const TextureCacheEntry* entry = cache.addCacheEntry(filled(4, 4), stored, false, false);
    ASSERT_NE(entry, nullptr);
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the stored key, so exactly one deviation is tested
        // at a time. Repeated lookups are fine here because nothing is aged or added between them,
        // and a miss returns null, which differs from the entry.
        TextureCacheEntry key = stored;
        c.change(key);
        EXPECT_EQ(cache.findCacheEntry(key) == entry, c.found) << c.what;
    }
}

// The second colour is stricter than the first: clearing colour2Set in the key does not mean
// "any", it makes the key differ from a stored entry that has the flag. With both flags set, the
// values must match too, so 0.5 against the stored 0.25 misses.
TEST(TextureCacheKey, SecondColourMustBeSetInBothAndEqual)
{
    TextureCache cache;
    TextureCacheEntry stored = keyOf("label");
    stored.colour2Set = 1;
    stored.colour2[2] = 0.25;
    ASSERT_NE(cache.addCacheEntry(filled(2, 2), stored, false, false), nullptr);
    TextureCacheEntry key = stored;
    EXPECT_NE(cache.findCacheEntry(key), nullptr);
    key.colour2[2] = 0.5;
    EXPECT_EQ(cache.findCacheEntry(key), nullptr);
    key = stored;
    key.colour2Set = 0;
    EXPECT_EQ(cache.findCacheEntry(key), nullptr);
}

// A key with width 0 fits both the 80 wide and the 10 wide entry, so the result depends on order
// alone. The test also shows that adding does not merge entries with the same digest; both are
// kept.
TEST(TextureCacheKey, FindsTheFirstEntryInInsertionOrder)
{
    TextureCache cache;
    TextureCacheEntry wide = keyOf("label");
    wide.width = 80;
    TextureCacheEntry narrow = keyOf("label");
    narrow.width = 10;
    const TextureCacheEntry* first = cache.addCacheEntry(filled(2, 2), wide, false, false);
    cache.addCacheEntry(filled(2, 2), narrow, false, false);
    EXPECT_EQ(cache.findCacheEntry(keyOf("label")), first);
}

// Each letter is one drawn frame after the one that added the entry: F finds
// the entry, M misses it; b and m do the same after another drawer has added
// an entry in that frame. Only an addition removes the entry, and only once
// it has been missed in two frames (the one of the addition included).
TEST(TextureCacheAgeing, UnusedEntriesGoAtTheNextAdditionAfterTwoMissedFrames)
{
    struct Case {
        const char* frames;
        bool kept;
    };
    const Case cases[] = {
        { "bbbbbbbb", true },
        { "FFFFm", true },
        { "FmFmFm", true },
        { "m", true },
        { "Mm", false },
        { "FMm", false },
        { "FMMMMMMM", true },
        { "FMMMMMMF", true },
        { "FMMMMMMFm", true },
        { "FMMMMMMm", false },
    };
    // Two traces: in "FMm" the entry is found, then missed in M, and the addition in m comes with
    // the second miss, so it goes. In "FMMMMMMFm" the late F wipes out six misses, so m counts as
    // only the first and the entry stays.
    for (const Case& c : cases) {
        TextureCache cache;
        const TextureCacheEntry* entry = cache.addCacheEntry(filled(2, 2), keyOf("kept"), false, false);
        // Ends the frame in which the entry was added, so the first letter of the case stands for
        // the next frame.
        cache.ageCacheEntries();
        int added = 0;
        for (const char* frame = c.frames; *frame; ++frame) {
            const bool wasHeld = holds(cache, entry);
            const bool adds = *frame == 'b' || *frame == 'm';
            if (adds) {
                // The counter gives every added entry its own name, new0, new1 and so on, so none
                // of them can answer a lookup for "kept". The array is a local because keyOf is
                // handed a pointer into it.
                const QByteArray name = "new" + QByteArray::number(added++);
                // The addition comes before the lookup within the frame, so in a "b" frame the
                // entry must survive the purge on the strength of the previous frame's lookup.
                EXPECT_NE(cache.addCacheEntry(filled(2, 2), keyOf(name.constData()), false, false), nullptr);
            } else {
                EXPECT_EQ(holds(cache, entry), wasHeld) << c.frames << ": gone without an addition";
            }
            // The lookup is not just a check: it is what marks the entry as used in this frame.
            // Calling it for M or m as well would break those cases.
            if (*frame == 'b' || *frame == 'F') {
                EXPECT_EQ(cache.findCacheEntry(keyOf("kept")), entry) << c.frames;
            }
            cache.ageCacheEntries();
        }
        EXPECT_EQ(holds(cache, entry), c.kept) << c.frames;
    }
}

TEST(TextureCacheAgeing, InvalidatingANamePurgesItsEntriesAtOnceEvenWhenJustUsed)
{
    TextureCache cache;
    TextureCacheEntry picture = keyOf("3f2a.png");
    const TextureCacheEntry* first = cache.addCacheEntry(filled(2, 2), picture, false, false);
    // Same digest, other flags, so this becomes a separate entry. Invalidating by name has to
    // remove both, since the name fixes only the digest and not the flags.
    picture.flags = 4;
    const TextureCacheEntry* second = cache.addCacheEntry(filled(2, 2), picture, false, false);
    const TextureCacheEntry* other = cache.addCacheEntry(filled(2, 2), keyOf("other.png"), false, false);
    const TextureCacheEntry* stale = cache.addCacheEntry(filled(2, 2), keyOf("stale.png"), false, false);
    // Two frames without a lookup make all four entries old enough to go. The three lookups that
    // follow refresh all but "stale", which sets up the difference checked after the purge.
    cache.ageCacheEntries();
    cache.ageCacheEntries();
    EXPECT_EQ(cache.findCacheEntry(keyOf("3f2a.png")), first);
    EXPECT_EQ(cache.findCacheEntry(picture), second);
    EXPECT_EQ(cache.findCacheEntry(keyOf("other.png")), other);

    // A name that matches nothing must not trigger a purge: "stale" is already due to go, yet the
    // count stays at 4.
    cache.invalidateImage(QStringLiteral("unknown.png"));
    EXPECT_EQ(cache.entries().size(), 4) << "no match, no purge";

    // A match does trigger one. Both entries of the name go although they were found a moment ago,
    // "stale" goes with them for its age, and "other" stays because it was just looked up.
    cache.invalidateImage(QStringLiteral("3f2a.png"));
    EXPECT_EQ(cache.entries(), QList<TextureCacheEntry*>({ const_cast<TextureCacheEntry*>(other) }));
    EXPECT_FALSE(holds(cache, stale)) << "the purge takes every stale entry";
}

TEST(TextureCacheAgeing, ANullImageAddsNothingAfterThePurge)
{
    TextureCache cache;
    const TextureCacheEntry* stale = cache.addCacheEntry(filled(2, 2), keyOf("stale"), false, false);
    const TextureCacheEntry* used = cache.addCacheEntry(filled(2, 2), keyOf("used"), false, false);
    cache.ageCacheEntries();
    cache.ageCacheEntries();
    EXPECT_EQ(cache.findCacheEntry(keyOf("used")), used);
    // The purge runs before the image is examined, so a call that returns null can still delete
    // old entries. A caller must not assume that a failed addition left earlier entry pointers
    // valid.
    EXPECT_EQ(cache.addCacheEntry(QImage(), keyOf("null"), false, false), nullptr);
    EXPECT_EQ(cache.entries(), QList<TextureCacheEntry*>({ const_cast<TextureCacheEntry*>(used) }));
    EXPECT_FALSE(holds(cache, stale));
    EXPECT_EQ(cache.findCacheEntry(keyOf("null")), nullptr);
}

TEST(TextureCacheEntries, KindOneKeepsACopyOfTheImageAndTheKeysSize)
{
    TextureCache cache;
    TextureCacheEntry key = keyOf("tooltip");
    key.width = 7;
    QImage image = filled(3, 5);
    const TextureCacheEntry* entry = cache.addCacheEntry(image, key, true, true);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->image, nullptr);
    // Repainting the caller's image after the addition shows that the entry does not follow later
    // changes: its pixel stays red.
    image.fill(Qt::blue);
    EXPECT_EQ(entry->image->pixel(0, 0), QColor(Qt::red).rgb());
    // The width comes from the key, 7, and not from the 3 pixel wide image, even though the third
    // argument is true. For kind 10 the same argument makes the entry take the image's size, as
    // the padding test shows.
    EXPECT_EQ(entry->width, 7);
    EXPECT_EQ(entry->texture, 0);
    // An entry of kind 1 has texture 0, so removing the textured entries passes it over; only
    // removeAllEntries takes it.
    cache.removeTexturedEntries();
    EXPECT_EQ(cache.entries().size(), 1);
    cache.removeAllEntries();
    EXPECT_TRUE(cache.entries().isEmpty());
}

TEST(TextureCacheSizes, PowersOfTwoCappedByTheLargestTexture)
{
    struct Case {
        int size;
        int texture;
    };
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 3, 4 }, { 64, 64 }, { 65, 128 }, { 1024, 1024 }, { 1025, 1024 },
        { 1 << 30, 1024 } };
    for (const Case& c : cases) {
        // Both results start at -1, a value textureSize never gives here, so an output left
        // unwritten would show up. Every size is tried once as width and once as height, beside a
        // fixed 2 or 5, to show that the sides are rounded separately: 65 becomes 128, 1025 is
        // capped at 1024, and 0 becomes 1.
        int tw = -1;
        int th = -1;
        textureSize(c.size, 2, &tw, &th, 1024);
        EXPECT_EQ(tw, c.texture) << c.size;
        EXPECT_EQ(th, 2) << c.size;
        textureSize(5, c.size, &tw, &th, 1024);
        EXPECT_EQ(tw, 8) << c.size;
        EXPECT_EQ(th, c.texture) << c.size;
    }
}

TEST(TextureCacheImages, ThirtyTwoBitImagesBecomeRedGreenBlueAlphaBytes)
{
    QImage plain(1, 1, QImage::Format_ARGB32);
    plain.setPixel(0, 0, qRgba(10, 20, 30, 40));
    QImage opaque(1, 1, QImage::Format_RGB32);
    opaque.setPixel(0, 0, qRgb(10, 20, 30));
    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The stored colour is already multiplied by alpha 128. Undoing that gives 64 * 255 / 128 =
    // 127.5 for red and 32 * 255 / 128 = 63.75 for blue, so the comparison below allows a
    // difference of 1 for rounding.
    premultiplied.setPixel(0, 0, qRgba(64, 0, 32, 128));
    QImage indexed(1, 1, QImage::Format_Indexed8);
    indexed.setColorCount(1);
    indexed.setColor(0, qRgb(1, 2, 3));
    // The palette image is the refused case: the function returns false and the single byte is
    // still the index 0, not a colour.
    indexed.fill(0);
    struct Case {
        const char* what;
        QImage image;
        bool converted;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        { "ARGB", plain, true, { 10, 20, 30, 40 } },
        { "RGB", opaque, true, { 10, 20, 30, 255 } },
        { "premultiplied", premultiplied, true, { 127, 0, 63, 128 } },
        { "indexed", indexed, false, { 0 } },
    };
    for (const Case& c : cases) {
        // The conversion works in place, so each case hands over its own copy.
        QImage image = c.image;
        EXPECT_EQ(convertImageForGl(image), c.converted) << c.what;
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_NEAR(image.constBits()[i], c.bytes[i], 1) << c.what << " byte " << i;
    }
}

// A real context on the virtual display; textures are read back level by
// level.
class TextureCacheGlTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as Qt needs its application object before a widget can be
        // made. The context is made current last, once the window is exposed and known to be
        // valid; the cache and the GL calls in the tests all act on that current context. A failed
        // ASSERT here makes the test body be skipped, but TearDown still runs.
        AppFixture::SetUp();
        start();
        m_widget = std::make_unique<QGLWidget>();
        m_widget->resize(64, 64);
        m_widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
        ASSERT_TRUE(m_widget->isValid());
        m_widget->makeCurrent();
    }

    void TearDown() override
    {
        // The order matters: textures can be deleted only while their context exists, so the cache
        // is emptied before the widget goes, and the widget goes before the application fixture is
        // taken down.
        m_cache.removeAllEntries();
        m_widget.reset();
        AppFixture::TearDown();
    }

    static int levelSize(unsigned int texture, int level, GLenum which)
    {
        // Leaves the texture bound. A level that was never defined reports size 0, so a check for
        // 1 also proves that the level exists.
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, which, &size);
        return size;
    }

    // One level as alpha or as red, green, blue, alpha bytes, top row of the
    // image first.
    static std::vector<uchar> levelTexels(unsigned int texture, GLenum format, int width, int height, int level = 0)
    {
        const int channels = format == GL_ALPHA ? 1 : 4;
        // GL writes the whole level whatever size is passed in, so width and height must be the
        // level's true size or the buffer would be overrun.
        std::vector<uchar> texels(size_t(width) * height * channels);
        glBindTexture(GL_TEXTURE_2D, texture);
        // With the default alignment of 4, a row of three alpha bytes would be written as four,
        // shifting later rows and running past the end of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    std::unique_ptr<QGLWidget> m_widget;
    TextureCache m_cache;
};

// Every pixel its own colour, so that a padding texel shows which image
// pixel it copies.
QImage distinct(int w, int h)
{
    // The colour steps of 40 stay within a byte up to 7 pixels a side (40 * 6 + 10 = 250); a
    // larger image would wrap round and no longer have distinct pixels.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(40 * x + 10, 40 * y + 10, 200, 255));
    return image;
}

TEST_F(TextureCacheGlTest, PaddingRepeatsTheLastColumnAndRowOfTheImage)
{
    struct Case {
        int w, h;
        int tw, th;
    };
    const Case cases[] = { { 3, 4, 4, 4 }, { 4, 3, 4, 4 }, { 3, 2, 4, 2 }, { 5, 3, 8, 4 }, { 4, 4, 4, 4 } };
    for (const Case& c : cases) {
        const QImage image = distinct(c.w, c.h);
        // The five cases share one key. Adding does not look for an existing entry, so each call
        // still makes a new texture from its own image.
        const TextureCacheEntry* entry = m_cache.addCacheEntry(image, keyOf("pad", 10), true, false);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->texture, 0);
        const auto texture = unsigned(entry->texture);
        EXPECT_EQ(entry->width, c.w);
        EXPECT_EQ(entry->height, c.h);
        // The extents tell how much of the padded texture the image covers: 5 x 3 in an 8 x 4
        // texture gives 0.625 and 0.75.
        EXPECT_DOUBLE_EQ(entry->sExtent, double(c.w) / c.tw);
        EXPECT_DOUBLE_EQ(entry->tExtent, double(c.h) / c.th);
        ASSERT_EQ(levelSize(texture, 0, GL_TEXTURE_WIDTH), c.tw);
        ASSERT_EQ(levelSize(texture, 0, GL_TEXTURE_HEIGHT), c.th);
        const std::vector<uchar> texels = levelTexels(texture, GL_RGBA, c.tw, c.th);
        for (int y = 0; y < c.th; ++y) {
            for (int x = 0; x < c.tw; ++x) {
                // Clamping the coordinates gives the expected padding: in the 5 x 3 case texel 7,3
                // must equal pixel 4,2. Without such copies, filtering at the image's edge would
                // blend in unrelated texels.
                const QRgb want = image.pixel(std::min(x, c.w - 1), std::min(y, c.h - 1));
                const uchar* got = &texels[(size_t(y) * c.tw + x) * 4];
                EXPECT_EQ(QColor(got[0], got[1], got[2], got[3]).rgba(), want)
                    << c.w << "x" << c.h << " texel " << x << "," << y;
            }
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(TextureCacheGlTest, MipmappedTexturesHaveEveryLevelAndPlainOnesKeepTheKeysSize)
{
    const TextureCacheEntry* mipmapped = m_cache.addCacheEntry(distinct(5, 3), keyOf("mip", 10), true, true);
    ASSERT_NE(mipmapped, nullptr);
    const auto texture = unsigned(mipmapped->texture);
    // A 5 x 3 image is padded to 8 x 4, and halving gives 4 x 2, 2 x 1 and 1 x 1, so level 3 is
    // the last one.
    EXPECT_EQ(levelSize(texture, 3, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelSize(texture, 3, GL_TEXTURE_HEIGHT), 1);

    TextureCacheEntry key = keyOf("plain", 10);
    key.width = 9;
    const TextureCacheEntry* plain = m_cache.addCacheEntry(distinct(5, 3), key, false, false);
    ASSERT_NE(plain, nullptr);
    // With the third argument false the entry keeps the key's size, here 9 and an unset height of
    // 0, while the extents still follow the image: 5 of 8 and 3 of 4.
    EXPECT_EQ(plain->width, 9);
    EXPECT_EQ(plain->height, 0);
    EXPECT_DOUBLE_EQ(plain->sExtent, 5.0 / 8);
    EXPECT_DOUBLE_EQ(plain->tExtent, 3.0 / 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureCacheGlTest, AnImageBeyondTheLargestTextureIsScaledDown)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    int tw = 0;
    int th = 0;
    // Without the fifth argument the limit is the context's own largest texture size, so this call
    // needs a current context.
    textureSize(largest + 1, 3, &tw, &th);
    EXPECT_EQ(tw, largest);
    EXPECT_EQ(th, 4);

    const TextureCacheEntry* entry = m_cache.addCacheEntry(filled(largest + 1, 2), keyOf("wide", 10), true, false);
    ASSERT_NE(entry, nullptr);
    // The entry reports the size after scaling, not that of the image handed in, and an extent of
    // 1 shows that no padding column was added.
    EXPECT_EQ(entry->width, largest);
    EXPECT_DOUBLE_EQ(entry->sExtent, 1.0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureCacheGlTest, RemovingEntriesDeletesTheirTextures)
{
    const TextureCacheEntry* text = m_cache.addCacheEntry(filled(4, 4), keyOf("text", 2), true, false);
    const TextureCacheEntry* kept = m_cache.addCacheEntry(filled(4, 4), keyOf("kept"), true, false);
    const TextureCacheEntry* media = m_cache.addCacheEntry(filled(4, 4), keyOf("media.png", 10), true, false);
    ASSERT_TRUE(text && kept && media);
    // The texture names are copied out first because the entries are deleted by the calls below
    // and must not be read afterwards.
    const auto textTexture = unsigned(text->texture);
    const auto mediaTexture = unsigned(media->texture);
    // Only the named picture loses its texture. The text entry was added in the same frame, so it
    // is not old enough for the purge that comes with the invalidation.
    m_cache.invalidateImage(QStringLiteral("media.png"));
    EXPECT_FALSE(glIsTexture(mediaTexture));
    EXPECT_TRUE(glIsTexture(textTexture));
    m_cache.removeTexturedEntries();
    EXPECT_FALSE(glIsTexture(textTexture));
    EXPECT_EQ(m_cache.entries(), QList<TextureCacheEntry*>({ const_cast<TextureCacheEntry*>(kept) }));
}

// The test host uploads with an unpack alignment of 1; an 8-bit image and its
// smaller levels keep rows padded to 4 bytes, and an 8-bit palette image
// becomes colours.
TEST_F(TextureCacheGlTest, MadeTexturesHoldTheImageWhateverItsFormatAndTheUnpackAlignment)
{
    QImage grey(3, 2, QImage::Format_Grayscale8);
    // Gives 10, 40, 70 in the first row and 110, 140, 170 in the second. Each row has 3 bytes of
    // pixels and 1 of padding; read with an alignment of 1, the padding byte would land in the
    // second row.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            grey.scanLine(y)[x] = uchar(10 + 30 * x + 100 * y);
    QImage palette(2, 2, QImage::Format_Indexed8);
    palette.setColorCount(2);
    palette.setColor(0, qRgba(250, 0, 0, 255));
    palette.setColor(1, qRgba(0, 0, 250, 128));
    palette.fill(0);
    palette.setPixel(1, 1, 1);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const unsigned alpha = makeTexture(grey, GL_ALPHA, false, false, true);
    const unsigned rgba = makeTexture(palette, GL_RGBA, true, true, false);
    // Level 1 of this 6 x 4 image is 3 x 2, so its rows are padded again although those of level 0
    // at 6 bytes are not 3 wide. One grey throughout means that a padding byte read as a pixel can
    // show up as a value other than 77.
    QImage even(6, 4, QImage::Format_Grayscale8);
    even.fill(77);
    const unsigned levels = makeTexture(even, GL_ALPHA, false, false, true);
    GLint alignment = 0;
    // The texture code may change the alignment for its uploads but has to put back the caller's
    // value, here 1.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    ASSERT_NE(alpha, 0u);
    ASSERT_NE(rgba, 0u);
    ASSERT_NE(levels, 0u);

    const std::vector<uchar> alphas = levelTexels(alpha, GL_ALPHA, 3, 2);
    EXPECT_EQ(alphas, std::vector<uchar>({ 10, 40, 70, 110, 140, 170 }));
    EXPECT_EQ(levelSize(alpha, 1, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelSize(alpha, 1, GL_TEXTURE_HEIGHT), 1);
    const std::vector<uchar> colours = levelTexels(rgba, GL_RGBA, 2, 2);
    EXPECT_EQ(colours, std::vector<uchar>({ 250, 0, 0, 255, 250, 0, 0, 255, 250, 0, 0, 255, 0, 0, 250, 128 }));
    EXPECT_EQ(levelTexels(levels, GL_ALPHA, 3, 2, 1), std::vector<uchar>(6, 77));
    // A null image gives the name 0 instead of a texture, and the error check after it shows that
    // no bad GL call was made on the way.
    EXPECT_EQ(makeTexture(QImage(), GL_RGBA, false, false, false), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // These textures were made directly and do not belong to the cache, so TearDown would not
    // delete them.
    const GLuint names[3] = { alpha, rgba, levels };
    glDeleteTextures(3, names);
}

} // namespace
