// The atlas that batched marks draw from: where images lie, the texture
// coordinates they read, the ink a sprite needs, and a batch that is not
// open; no OpenGL context is needed.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/gl_batch.h"
#include "render/gl_stroke.h"
#include "support/test_lcg.h"

namespace {

struct Sizes {
    uint8_t fits[GLTEX_COUNT] = {};
    int32_t widths[GLTEX_COUNT] = {};
    int32_t heights[GLTEX_COUNT] = {};

    void hold(int32_t index, uint8_t fit, int32_t w, int32_t h)
    {
        fits[index] = fit;
        widths[index] = w;
        heights[index] = h;
    }
};

// The view's marks: 24 point images of 32 x 32 and the 4 x 64 line profile.
Sizes viewMarks()
{
    Sizes s;
    for (int32_t i = 0; i < 24; ++i)
        s.hold(i, GL_ATLAS_WHOLE, 32, 32);
    s.hold(GLTEX_LINE_FULL, GL_ATLAS_ROWS, 4, 64);
    return s;
}

TEST(GlAtlas, LaysTheMarksOutSideBySideWithClearPixelsBetween)
{
    Sizes s = viewMarks();
    GlAtlas atlas;
    ASSERT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, 4096, &atlas), 1);
    EXPECT_EQ(atlas.width, 1024);
    EXPECT_EQ(atlas.height, 64);
    EXPECT_EQ(atlas.texture, 0u);
    // Every held image keeps a clear pixel to its left, right, top and
    // bottom, unless it is a line profile as high as the atlas.
    std::vector<int> owner(static_cast<size_t>(atlas.width) * atlas.height, -1);
    for (int32_t i = 0; i < GLTEX_COUNT; ++i) {
        const GlAtlasEntry& e = atlas.entries[i];
        if (i > GLTEX_LINE_FULL) {
            EXPECT_EQ(e.fit, GL_ATLAS_NONE) << i;
            continue;
        }
        ASSERT_EQ(e.fit, s.fits[i]) << i;
        const bool rows = e.fit == GL_ATLAS_ROWS;
        EXPECT_EQ(e.width, rows ? 2 : 32) << i;
        EXPECT_EQ(e.y, rows ? 0 : 1) << i;
        const int pad_y = rows ? 0 : 1;
        for (int y = e.y - pad_y; y < e.y + e.height + pad_y; ++y)
            for (int x = e.x - 1; x < e.x + e.width + 1; ++x) {
                ASSERT_TRUE(x >= 0 && x < atlas.width && y >= 0 && y < atlas.height) << i;
                EXPECT_EQ(owner[static_cast<size_t>(y) * atlas.width + x], -1) << i << " at " << x << "," << y;
                owner[static_cast<size_t>(y) * atlas.width + x] = i;
            }
    }
}

TEST(GlAtlas, RefusesWhatItCannotHold)
{
    const struct {
        const char* what;
        int32_t index;
        uint8_t fit;
        int32_t w, h, max;
    } rows[] = {
        {"an unknown fit", 3, 7, 32, 32, 4096},
        {"an empty image", 3, GL_ATLAS_WHOLE, 0, 32, 4096},
        {"a row too wide", 3, GL_ATLAS_WHOLE, 32, 32, 512},
        {"an image too high", 3, GL_ATLAS_WHOLE, 32, 5000, 4096},
    };
    for (const auto& r : rows) {
        Sizes s = viewMarks();
        s.hold(r.index, r.fit, r.w, r.h);
        GlAtlas atlas;
        atlas.width = 99;
        EXPECT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, r.max, &atlas), 0) << r.what;
        EXPECT_EQ(atlas.width, 0) << r.what;
        EXPECT_EQ(atlas.entries[0].fit, GL_ATLAS_NONE) << r.what;
    }
    Sizes s = viewMarks();
    EXPECT_EQ(gl_atlas_layout(nullptr, s.widths, s.heights, 4096, nullptr), 0);
    GlAtlas atlas;
    EXPECT_EQ(gl_atlas_layout(s.fits, nullptr, s.heights, 4096, &atlas), 0);
}

TEST(GlAtlas, CoordinatesReadTheImagesOwnTexels)
{
    Sizes s = viewMarks();
    GlAtlas atlas;
    ASSERT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, 4096, &atlas), 1);
    const GlAtlasEntry& p = atlas.entries[5];
    const GlAtlasEntry& l = atlas.entries[GLTEX_LINE_FULL];
    const struct {
        int32_t index;
        double s, t, atlas_s, atlas_t;
    } rows[] = {
        {5, 0, 0, p.x / 1024.0, 1 / 64.0},
        {5, 1, 1, (p.x + 32) / 1024.0, 33 / 64.0},
        {5, 0.5, 0.25, (p.x + 16) / 1024.0, 9 / 64.0},
        // A line profile reads between its two equal columns whatever s is,
        // and its own t unchanged.
        {GLTEX_LINE_FULL, 0, 0, (l.x + 1) / 1024.0, 0},
        {GLTEX_LINE_FULL, 37.25, 0.3, (l.x + 1) / 1024.0, 0.3},
    };
    for (const auto& r : rows) {
        double out[2] = {-1, -1};
        ASSERT_EQ(gl_atlas_coords(&atlas, r.index, r.s, r.t, out), 1) << r.index;
        EXPECT_DOUBLE_EQ(out[0], r.atlas_s) << r.index << " " << r.s;
        EXPECT_EQ(out[1], r.atlas_t) << r.index << " " << r.t;
    }
    double out[2];
    EXPECT_EQ(gl_atlas_coords(&atlas, GLTEX_LINE_CRAPO, 0, 0, out), 0);
    EXPECT_EQ(gl_atlas_coords(&atlas, -1, 0, 0, out), 0);
    EXPECT_EQ(gl_atlas_coords(&atlas, GLTEX_COUNT, 0, 0, out), 0);
    EXPECT_EQ(gl_atlas_coords(nullptr, 5, 0, 0, out), 0);
}

TEST(GlAtlas, InkIsWhereTheImageOrItsFilterIsNotClear)
{
    // An 8 x 8 image (rows 12 bytes apart) with ink from column 3 to 4 of
    // row 2 and at column 7 of row 5: one more pixel each side, within the
    // image.
    std::vector<uint8_t> pixels(12 * 8, 0);
    pixels[2 * 12 + 3] = 9;
    pixels[2 * 12 + 4] = 255;
    pixels[5 * 12 + 7] = 1;
    // Bytes past the width are not the image's.
    pixels[7 * 12 + 10] = 200;
    Sizes s;
    s.hold(2, GL_ATLAS_WHOLE, 8, 8);
    s.hold(3, GL_ATLAS_WHOLE, 8, 8);
    s.hold(GLTEX_LINE_FULL, GL_ATLAS_ROWS, 4, 8);
    GlAtlas atlas;
    ASSERT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, 4096, &atlas), 1);
    double ink[4];
    ASSERT_EQ(gl_atlas_ink(&atlas, 2, ink), 1);
    EXPECT_EQ(ink[0], 0.0);
    EXPECT_EQ(ink[3], 1.0);
    ASSERT_EQ(gl_atlas_set_ink(&atlas, 2, pixels.data(), 12), 1);
    ASSERT_EQ(gl_atlas_ink(&atlas, 2, ink), 1);
    EXPECT_EQ(ink[0], 2 / 8.0);
    EXPECT_EQ(ink[1], 1 / 8.0);
    EXPECT_EQ(ink[2], 1.0);
    EXPECT_EQ(ink[3], 7 / 8.0);
    // An image with nothing in it keeps its whole quad.
    const std::vector<uint8_t> clear(12 * 8, 0);
    ASSERT_EQ(gl_atlas_set_ink(&atlas, 3, clear.data(), 12), 1);
    ASSERT_EQ(gl_atlas_ink(&atlas, 3, ink), 1);
    EXPECT_EQ(ink[0], 0.0);
    EXPECT_EQ(ink[2], 1.0);
    // Only whole images are cropped.
    EXPECT_EQ(gl_atlas_set_ink(&atlas, GLTEX_LINE_FULL, pixels.data(), 12), 0);
    EXPECT_EQ(gl_atlas_set_ink(&atlas, 4, pixels.data(), 12), 0);
    EXPECT_EQ(gl_atlas_set_ink(&atlas, 2, nullptr, 12), 0);
    EXPECT_EQ(gl_atlas_set_ink(&atlas, 2, pixels.data(), 0), 0);
}

TEST(GlAtlas, FitFollowsHowTheTextureRepeats)
{
    // Rows 4 bytes apart; the last byte of each row is not the image's.
    const uint8_t rows[12] = {5, 5, 5, 9, 7, 7, 7, 9, 0, 0, 0, 9};
    const uint8_t head[12] = {5, 6, 5, 0, 7, 7, 7, 0, 0, 0, 0, 0};
    const struct {
        const char* what;
        const uint8_t* pixels;
        int32_t stride, width, height, repeat_s;
        uint8_t fit;
    } cases[] = {
        {"clamped: whole", head, 4, 3, 3, 0, GL_ATLAS_WHOLE},
        {"repeating, one value a row: two columns", rows, 4, 3, 3, 1, GL_ATLAS_ROWS},
        {"a line of one value a row: two columns", rows, 4, 3, 3, 2, GL_ATLAS_ROWS},
        {"a head repeating otherwise: edges wrapped", head, 4, 3, 3, 1, GL_ATLAS_WRAP_S},
        {"a line repeating otherwise: a run of copies", head, 4, 3, 3, 2, GL_ATLAS_WRAP_RUN},
        {"an unknown repeat", head, 4, 3, 3, 3, GL_ATLAS_NONE},
        {"the byte past a row is not read", rows, 4, 3, 3, 1, GL_ATLAS_ROWS},
        {"no pixels", nullptr, 4, 3, 3, 0, GL_ATLAS_NONE},
        {"no width", head, 4, 0, 3, 0, GL_ATLAS_NONE},
        {"no height", head, 4, 3, 0, 1, GL_ATLAS_NONE},
        {"stride narrower than a row", head, 2, 3, 3, 1, GL_ATLAS_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gl_atlas_fit(c.pixels, c.stride, c.width, c.height, c.repeat_s), c.fit) << c.what;
}

// Copied images read in the atlas what their own textures read: a whole
// image as it is with clear pixels around, a line profile as its two
// columns, an arrow head (repeating along s) with the opposite edge's
// column beside each edge, which is what linear filtering at s = 0 and 1
// of a repeating texture reaches.
TEST(GlAtlas, CopiedImagesKeepWhatTheirFilterReadsAtTheEdges)
{
    Sizes s = viewMarks();
    s.hold(GLTEX_ARROW, GL_ATLAS_WRAP_S, 4, 3);
    GlAtlas atlas;
    ASSERT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, 4096, &atlas), 1);
    const int32_t stride = atlas.width;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * atlas.height, 0);
    // Rows 5 bytes apart: the last byte of each is not the image's.
    const uint8_t head[15] = {10, 11, 12, 13, 99, 20, 21, 22, 23, 99, 30, 31, 32, 33, 99};
    ASSERT_EQ(gl_atlas_copy_image(&atlas, GLTEX_ARROW, head, 5, pixels.data(), stride), 1);
    const GlAtlasEntry& e = atlas.entries[GLTEX_ARROW];
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(e.y + y) * stride + e.x + x]; };
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(at(-1, y), head[5 * y + 3]) << y;
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(at(x, y), head[5 * y + x]) << x << "," << y;
        EXPECT_EQ(at(4, y), head[5 * y]) << y;
    }
    // Above and below, the clamped edge reads transparency.
    for (int32_t x = -1; x <= 4; ++x) {
        EXPECT_EQ(at(x, -1), 0) << x;
        EXPECT_EQ(at(x, 3), 0) << x;
    }
    // A line profile keeps one value per row in both columns.
    std::vector<uint8_t> profile(64 * 4);
    for (int32_t y = 0; y < 64; ++y)
        profile[static_cast<size_t>(y) * 4] = static_cast<uint8_t>(y * 3);
    ASSERT_EQ(gl_atlas_copy_image(&atlas, GLTEX_LINE_FULL, profile.data(), 4, pixels.data(), stride), 1);
    const GlAtlasEntry& l = atlas.entries[GLTEX_LINE_FULL];
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(pixels[static_cast<size_t>(l.y + y) * stride + l.x + x], y * 3) << x << "," << y;
    // A whole image leaves its padding clear.
    std::vector<uint8_t> point(32 * 32, 255);
    ASSERT_EQ(gl_atlas_copy_image(&atlas, 7, point.data(), 32, pixels.data(), stride), 1);
    const GlAtlasEntry& p = atlas.entries[7];
    EXPECT_EQ(pixels[static_cast<size_t>(p.y) * stride + p.x - 1], 0);
    EXPECT_EQ(pixels[static_cast<size_t>(p.y) * stride + p.x + 32], 0);
    EXPECT_EQ(pixels[static_cast<size_t>(p.y + 31) * stride + p.x + 31], 255);
    // A halo's profile is held as a run of copies, wrapped at the run's
    // ends, and read at s from 0 to the run's length.
    s.hold(GLTEX_LINE_CRAPO, GL_ATLAS_WRAP_RUN, 4, 3);
    GlAtlas run;
    ASSERT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, 4096, &run), 1);
    const GlAtlasEntry& r = run.entries[GLTEX_LINE_CRAPO];
    ASSERT_EQ(r.width, 4 * GL_ATLAS_RUN);
    ASSERT_EQ(r.repeats, GL_ATLAS_RUN);
    std::vector<uint8_t> run_pixels(static_cast<size_t>(run.width) * run.height, 0);
    ASSERT_EQ(gl_atlas_copy_image(&run, GLTEX_LINE_CRAPO, head, 5, run_pixels.data(), run.width), 1);
    for (int32_t y = 0; y < 3; ++y) {
        const uint8_t* row = run_pixels.data() + static_cast<size_t>(r.y + y) * run.width + r.x;
        EXPECT_EQ(row[-1], head[5 * y + 3]) << y;
        for (int32_t x = 0; x < r.width; ++x)
            ASSERT_EQ(row[x], head[5 * y + x % 4]) << x << "," << y;
        EXPECT_EQ(row[r.width], head[5 * y]) << y;
    }
    double st[2];
    ASSERT_EQ(gl_atlas_coords(&run, GLTEX_LINE_CRAPO, GL_ATLAS_RUN, 0.5, st), 1);
    EXPECT_DOUBLE_EQ(st[0], double(r.x + r.width) / run.width);
    ASSERT_EQ(gl_atlas_coords(&run, GLTEX_LINE_CRAPO, 2.5, 0.5, st), 1);
    EXPECT_DOUBLE_EQ(st[0], (r.x + 10.0) / run.width);
    // Refused: what the atlas does not hold, strides too narrow, nulls.
    EXPECT_EQ(gl_atlas_copy_image(&atlas, GLTEX_LINE_CRAPO, head, 5, pixels.data(), stride), 0);
    EXPECT_EQ(gl_atlas_copy_image(&atlas, GLTEX_ARROW, head, 3, pixels.data(), stride), 0);
    EXPECT_EQ(gl_atlas_copy_image(&atlas, GLTEX_ARROW, head, 5, pixels.data(), stride - 1), 0);
    EXPECT_EQ(gl_atlas_copy_image(&atlas, GLTEX_ARROW, nullptr, 5, pixels.data(), stride), 0);
    EXPECT_EQ(gl_atlas_copy_image(nullptr, GLTEX_ARROW, head, 5, pixels.data(), stride), 0);
    EXPECT_EQ(gl_atlas_copy_image(&atlas, GLTEX_ARROW, head, 5, nullptr, stride), 0);
}

// A mark beyond the copies the atlas holds of an image that repeats along
// s is left to its drawer, which draws with the repeating texture itself,
// when the image is held once (an arrow head) or its pieces would not fit
// one draw.
TEST(GlBatch, AMarkBeyondWhatTheAtlasHoldsIsLeftToItsDrawer)
{
    Sizes s = viewMarks();
    s.hold(GLTEX_LINE_CRAPO, GL_ATLAS_WRAP_RUN, 64, 64);
    s.hold(GLTEX_ARROW, GL_ATLAS_WRAP_S, 64, 64);
    GlAtlas atlas;
    ASSERT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, 4096, &atlas), 1);
    atlas.texture = 1;
    const uint32_t textures[GLTEX_COUNT] = {};
    const double rgba[4] = {0, 0, 0, 1};
    gl_batch_begin(&atlas, textures);
    ASSERT_EQ(gl_batch_takes(GLTEX_LINE_CRAPO), 1);
    const GlStrokeVertex endless[3] = {{0, 0, 0, 0}, {1e6, 0, -1e6, 0}, {0, 1, 0, 1}};
    EXPECT_EQ(gl_batch_triangles(GLTEX_LINE_CRAPO, rgba, endless, 3), 0);
    const GlStrokeVertex beyond[3] = {{0, 0, 0, 0}, {1, 0, 1.5, 0}, {0, 1, 0, 1}};
    EXPECT_EQ(gl_batch_triangles(GLTEX_ARROW, rgba, beyond, 3), 0);
    // Nothing was queued, so closing draws nothing (no context here).
    gl_batch_end();
    EXPECT_EQ(gl_batch_open(), 0);
}

double signed_area(const GlStrokeVertex& a, const GlStrokeVertex& b, const GlStrokeVertex& c)
{
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// The value at (x, y) of the plane through the triangle's three values of
// a coordinate (s or t).
double plane_at(const GlStrokeVertex* tri, double GlStrokeVertex::*field, double x, double y)
{
    const GlStrokeVertex p{x, y, 0, 0};
    const double whole = signed_area(tri[0], tri[1], tri[2]);
    const double w0 = signed_area(p, tri[1], tri[2]) / whole;
    const double w1 = signed_area(tri[0], p, tri[2]) / whole;
    const double w2 = signed_area(tri[0], tri[1], p) / whole;
    return w0 * (tri[0].*field) + w1 * (tri[1].*field) + w2 * (tri[2].*field);
}

// A halo ribbon's s runs over many repeats: cut at every whole run of
// repeats (one, or the atlas's run of copies), each piece lies in one run,
// the pieces cover the triangle (areas add up, same orientation) and read
// the triangle's own t and s modulo the run wherever they lie.
TEST(GlRepeatPieces, PiecesCoverTheTriangleOneRepeatEach)
{
    Lcg rng{20261215u};
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (rng.next() / 4294967295.0); };
    std::vector<GlStrokeVertex> out(4096);
    for (int round = 0; round < 200; ++round) {
        GlStrokeVertex tri[3];
        for (GlStrokeVertex& v : tri)
            v = GlStrokeVertex{uniform(0, 200), uniform(0, 200), uniform(-30, 5), uniform(0, 1)};
        if (round % 10 == 0)
            tri[1].s = tri[0].s;  // an edge along a level
        if (round % 25 == 0)
            tri[0].s = std::floor(tri[0].s);  // a corner on a whole repeat
        const double area = signed_area(tri[0], tri[1], tri[2]);
        if (std::fabs(area) < 1e-3)
            continue;
        const int32_t run = round % 2 ? GL_ATLAS_RUN : 1;
        const int32_t n = gl_repeat_pieces(tri, 3, run, out.data(), int32_t(out.size()));
        ASSERT_GT(n, 0) << round;
        ASSERT_EQ(n % 3, 0);
        double covered = 0;
        for (int32_t i = 0; i < n; i += 3) {
            const double piece = signed_area(out[size_t(i)], out[size_t(i) + 1], out[size_t(i) + 2]);
            EXPECT_GE(piece * area, 0.0) << round << " piece " << i / 3;
            covered += piece;
        }
        EXPECT_NEAR(covered, area, 1e-9 * std::fabs(area)) << round;
        for (int32_t i = 0; i < n; ++i) {
            const GlStrokeVertex& v = out[size_t(i)];
            EXPECT_GE(v.s, 0.0) << round;
            EXPECT_LE(v.s, run) << round;
            const double s = plane_at(tri, &GlStrokeVertex::s, v.x, v.y);
            const double runs = (s - v.s) / run;
            EXPECT_NEAR(runs, std::round(runs), 1e-6) << round << " vertex " << i;
            EXPECT_NEAR(v.t, plane_at(tri, &GlStrokeVertex::t, v.x, v.y), 1e-9) << round << " vertex " << i;
        }
    }
}

TEST(GlRepeatPieces, OneRepeatStaysWholeAndBadInputIsRefused)
{
    const GlStrokeVertex within[3] = {{0, 0, 0.25, 0}, {10, 0, 0.75, 0}, {0, 10, 0.5, 1}};
    GlStrokeVertex out[64];
    ASSERT_EQ(gl_repeat_pieces(within, 3, 1, out, 64), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].x, within[i].x);
        EXPECT_EQ(out[i].s, within[i].s);
    }
    // Three repeats lower, the same triangle moves back by three; in runs
    // of sixteen, by sixteen.
    const GlStrokeVertex lower[3] = {{0, 0, -2.75, 0}, {10, 0, -2.25, 0}, {0, 10, -2.5, 1}};
    ASSERT_EQ(gl_repeat_pieces(lower, 3, 1, out, 64), 3);
    EXPECT_EQ(out[0].s, 0.25);
    ASSERT_EQ(gl_repeat_pieces(lower, 3, 16, out, 64), 3);
    EXPECT_EQ(out[0].s, 13.25);
    GlStrokeVertex nan_s[3] = {within[0], within[1], within[2]};
    nan_s[1].s = std::nan("");
    const GlStrokeVertex long_run[3] = {{0, 0, 0, 0}, {1000, 0, -200, 0}, {0, 10, 0, 1}};
    const struct {
        const char* what;
        const GlStrokeVertex* v;
        int32_t count, run;
        GlStrokeVertex* out;
        int32_t capacity;
    } refused[] = {
        {"no triangles", nullptr, 3, 1, out, 64},
        {"no room", within, 3, 1, nullptr, 64},
        {"not whole triangles", within, 2, 1, out, 64},
        {"no run", within, 3, 0, out, 64},
        {"a value not finite", nan_s, 3, 1, out, 64},
        {"more repeats than room", long_run, 3, 1, out, 64},
    };
    for (const auto& r : refused)
        EXPECT_EQ(gl_repeat_pieces(r.v, r.count, r.run, r.out, r.capacity), -1) << r.what;
    // s too far to count stays refused without a long walk.
    const GlStrokeVertex far[3] = {{0, 0, 0, 0}, {1, 0, -1e300, 0}, {0, 1, 0, 1}};
    EXPECT_EQ(gl_repeat_pieces(far, 3, 16, out, 64), -1);
}

TEST(GlBatch, WithoutAnOpenBatchMarksAreDrawnByTheirDrawers)
{
    Sizes s = viewMarks();
    GlAtlas atlas;
    ASSERT_EQ(gl_atlas_layout(s.fits, s.widths, s.heights, 4096, &atlas), 1);
    const double rgba[4] = {0, 0, 0, 1};
    const GlStrokeVertex v[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}};
    // An atlas without a texture opens nothing.
    const uint32_t textures[GLTEX_COUNT] = {};
    gl_batch_begin(&atlas, textures);
    EXPECT_EQ(gl_batch_open(), 0);
    EXPECT_EQ(gl_batch_atlas(), nullptr);
    EXPECT_EQ(gl_batch_takes(3), 0);
    EXPECT_EQ(gl_batch_triangles(3, rgba, v, 3), 0);
    gl_batch_flush();
    gl_batch_end();
}

}  // namespace
