// The page drawings as layouts: backdrop rectangle and colours, tiles of the
// background and foreground images, the sheet's border, the notebook frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/gl_page.h"
#include "render/gl_textures.h"

namespace {

// The defaults give the flat, upright view. All four margins differ, so a layout that swaps two
// sides cannot pass by symmetry; they shift the page by (40 − 10)/2 = 15 pixels across and (20 −
// 30)/2 = −5 down.
PageView view_of(double zoom = 1.0, double elevation = 90.0, double azimuth = 0.0)
{
    PageView v{};
    v.viewport_width = 800;
    v.viewport_height = 600;
    v.page_width = 400;
    v.page_height = 300;
    v.zoom = zoom;
    v.margin_left = 40;
    v.margin_top = 20;
    v.margin_right = 10;
    v.margin_bottom = 30;
    v.elevation = elevation;
    v.azimuth = azimuth;
    return v;
}

// Value-initialisation leaves colours, extents and tiling at zero, and −1 marks both images as
// absent, so a test gets an image only after naming a texture.
PageFrame frame_of(const PageView& v)
{
    PageFrame f{};
    f.page_width = v.page_width;
    f.page_height = v.page_height;
    f.foreground.texture = -1;
    f.background.texture = -1;
    return f;
}

TEST(GlPageBackdrop, GreyOutsideAndPageColourBlendedWithWhite)
{
    const PageView v = view_of(2.0);
    PageFrame f = frame_of(v);
    // At alpha 0.5 each channel becomes c · 0.5 + 0.5, so 0.2 gives 0.6, 0.4 gives 0.7 and 1.0
    // stays. The blended result is opaque, hence the 1.0 expected in the fourth place.
    const double bg[4] = {0.2, 0.4, 1.0, 0.5};
    for (int i = 0; i < 4; ++i)
        f.background.colour[i] = bg[i];
    PageBackdropLayout b;
    ASSERT_EQ(gl_page_backdrop_layout(&f, &v, 1, &b), 1);
    EXPECT_EQ(b.grey, 0.97);
    EXPECT_EQ(b.paper, 1);
    EXPECT_DOUBLE_EQ(b.colour[0], 0.6);
    EXPECT_DOUBLE_EQ(b.colour[1], 0.7);
    EXPECT_DOUBLE_EQ(b.colour[2], 1.0);
    EXPECT_DOUBLE_EQ(b.colour[3], 1.0);
    EXPECT_EQ(b.image, 0);

    // The device rectangle is the page's screen rectangle of the flat view.
    double px[4];
    ASSERT_EQ(gl_page_screen_rect(&v, px), 1);
    EXPECT_DOUBLE_EQ(px[0], 400 - 400 + 15);  // vw/2 − zoom·W/2 + (mL − mR)/2
    EXPECT_DOUBLE_EQ(px[1], 300 - 300 - 5);
    // Pixels are mapped to −1..1, with y turned over because pixel rows count downwards. The left
    // edge at 15 becomes 15/400 − 1 = −0.9625; the top edge at −5 becomes 1 + 5/300, slightly
    // outside the viewport.
    const double to_ndc_x[2] = {px[0] / 400 - 1, px[2] / 400 - 1};
    const double to_ndc_y[2] = {1 - px[1] / 300, 1 - px[3] / 300};
    EXPECT_NEAR(b.rect[0], to_ndc_x[0], 1e-12);
    EXPECT_NEAR(b.rect[2], to_ndc_x[1], 1e-12);
    EXPECT_NEAR(b.rect[1], to_ndc_y[0], 1e-12);
    EXPECT_NEAR(b.rect[3], to_ndc_y[1], 1e-12);

    ASSERT_EQ(gl_page_backdrop_layout(&f, &v, 0, &b), 1);
    EXPECT_EQ(b.paper, 0);
    // A viewport without width leaves nothing to divide by when pixels become device units, so the
    // layout reports failure; a missing paper, as just above, is still a success.
    PageView empty = v;
    empty.viewport_width = 0;
    EXPECT_EQ(gl_page_backdrop_layout(&f, &empty, 1, &b), 0);
}

TEST(GlPageBackdrop, TextureZeroOrNegativeDrawsNoImage)
{
    const PageView v = view_of();
    // Texture 0 counts as absent just like −1. The extents are 1 in every round, which leaves the
    // texture number as the only thing deciding the count.
    for (int32_t texture : {-1, 0, 7}) {
        PageFrame f = frame_of(v);
        f.background.texture = texture;
        f.foreground.texture = texture;
        f.background.s_extent = f.foreground.s_extent = 1;
        f.background.t_extent = f.foreground.t_extent = 1;
        PageQuad q[4];
        const int32_t expected = texture > 0 ? 1 : 0;
        EXPECT_EQ(gl_page_backdrop_tiles(&f, &v, q, 4), expected) << texture;
        EXPECT_EQ(gl_page_foreground_tiles(&f, q, 4), expected) << texture;
    }
}

TEST(GlPageTiles, CutLayoutEndsWithANarrowerColumnCutInProportion)
{
    std::vector<PageQuad> q(16);
    // 100 × 50 with tiles 30 × 40: columns 30, 30, 30, 10; rows 40, 10.
    const int32_t n = gl_page_tiles(0, 0, 100, 50, 1.0, 30, 40, 0.8, 0.5, 1, q.data(), 16);
    ASSERT_EQ(n, 8);
    // Quads come row by row: 0 to 3 are the first row, 4 to 7 the second. The last column keeps 10
    // of 30 units, so s1 shrinks to about 0.267, and the last row keeps 10 of 40, so t1 is 0.125.
    // Without this scaling a cut tile would squeeze the whole image into its sliver.
    const PageQuad& last_col = q[3];
    EXPECT_DOUBLE_EQ(last_col.x0, 90);
    EXPECT_DOUBLE_EQ(last_col.x1, 100);
    EXPECT_DOUBLE_EQ(last_col.s1, 0.8 * 10 / 30);
    EXPECT_DOUBLE_EQ(last_col.t1, 0.5);
    const PageQuad& corner = q[7];
    EXPECT_DOUBLE_EQ(corner.y0, 40);
    EXPECT_DOUBLE_EQ(corner.y1, 50);
    EXPECT_DOUBLE_EQ(corner.t1, 0.5 * 10 / 40);
    EXPECT_DOUBLE_EQ(q[0].s1, 0.8);  // whole tiles keep the full extent
    EXPECT_DOUBLE_EQ(q[0].s0, 0.0);
    EXPECT_DOUBLE_EQ(q[0].t0, 0.0);
}

TEST(GlPageTiles, LayoutsByDirectionCutAndLimits)
{
    struct Case {
        double width, height, y_sign, tile_w, tile_h;
        int32_t cut, max;
        int32_t count;
        double last_x1, last_y1;
    };
    // With the limit of 5 the last quad is the first one of the second row, ending at x = 30 and y
    // = 50. NAN has its own row because it compares false with everything, so a bare "not
    // positive" comparison could let it through.
    const Case cases[] = {
        {90, 40, 1, 30, 40, 1, 16, 3, 90, 40},        // exact multiple: no sliver
        {100, 50, 1, 30, 40, 0, 16, 8, 120, 80},      // whole tiles past the edge
        {100, 50, -1, 30, 40, 1, 16, 8, 100, -50},    // device coordinates go down
        {100, 50, 1, 30, 40, 1, 5, 5, 30, 50},        // the limit stops the layout
        {100, 50, 1, 0, 40, 1, 16, 0, 0, 0},          // no tile width
        {100, 50, 1, NAN, 40, 1, 16, 0, 0, 0},
        {0, 50, 1, 30, 40, 1, 16, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<PageQuad> q(16);
        const int32_t n =
            gl_page_tiles(0, 0, c.width, c.height, c.y_sign, c.tile_w, c.tile_h, 1, 1, c.cut, q.data(), c.max);
        ASSERT_EQ(n, c.count) << c.width << "x" << c.height << " cut " << c.cut;
        if (n > 0) {
            EXPECT_DOUBLE_EQ(q[n - 1].x1, c.last_x1);
            EXPECT_DOUBLE_EQ(q[n - 1].y1, c.last_y1);
        }
    }
    EXPECT_EQ(gl_page_tiles(0, 0, 1, 1, 1, 1, 1, 1, 1, 1, nullptr, 4), 0);
}

TEST(GlPageTiles, TiledBackgroundUsesZoomedImageSizeInDeviceUnits)
{
    const PageView v = view_of(1.0);
    PageFrame f = frame_of(v);
    f.background.texture = 3;
    f.background.tiled = 1;
    // At zoom 1 one tile is 150 of 800 pixels, or 0.375 device units. Columns start at 0, 150 and
    // 300, the third showing 100 of its 150 units, and the height of 300 fills the page in one
    // row.
    f.background.image_width = 150;   // 400 / 150: two whole columns and a cut one
    f.background.image_height = 300;
    f.background.s_extent = 1;
    f.background.t_extent = 1;
    PageQuad q[8];
    ASSERT_EQ(gl_page_backdrop_tiles(&f, &v, q, 8), 3);
    EXPECT_NEAR(q[0].x1 - q[0].x0, 2.0 * 150 / 800, 1e-12);
    EXPECT_NEAR(q[2].s1, 100.0 / 150.0, 1e-12);
    EXPECT_LT(q[0].y1, q[0].y0);  // rows run down the screen

    f.background.tiled = 0;
    ASSERT_EQ(gl_page_backdrop_tiles(&f, &v, q, 8), 1);
    EXPECT_NEAR(q[0].x1 - q[0].x0, 2.0 * 400 / 800, 1e-12);
}

TEST(GlPageSheet, BorderOnlyOutsideTheFlatView)
{
    struct Case {
        double elevation, azimuth;
        double half_width;
    };
    // Azimuth 180 counts as flat too, with some tolerance: 180.5 still has no border while 181 has
    // one. One degree off elevation 90 is enough to bring it back.
    const Case cases[] = {
        {90, 0, 0},  {90, 180, 0}, {90, 180.5, 0}, {90, 181, 1},
        {89, 0, 1},  {90, 30, 1},  {60, 0, 1},
    };
    for (const Case& c : cases) {
        const PageView v = view_of(1.0, c.elevation, c.azimuth);
        PageFrame f = frame_of(v);
        f.foreground.colour[0] = 1;
        f.foreground.colour[3] = 0;  // fully transparent: white
        PageSheetLayout s;
        ASSERT_EQ(gl_page_sheet_layout(&f, &v, &s), 1);
        EXPECT_EQ(s.border_half_width, c.half_width) << c.elevation << " " << c.azimuth;
        EXPECT_EQ(s.colour[1], 1.0);
        EXPECT_EQ(s.border_colour[0], 0.8);
        EXPECT_EQ(s.corners[0][1], 300.0);
        EXPECT_EQ(s.corners[2][0], 400.0);
    }
}

TEST(GlPageForeground, WholeTilesFromTheOriginWhileTheyStartInsideThePage)
{
    const PageView v = view_of();
    PageFrame f = frame_of(v);
    f.foreground.texture = 9;
    f.foreground.tiled = 1;
    // Tiles start at x = 0, 150, 300 and at y = 0, 200, all inside 400 × 300, which makes 3 · 2 =
    // 6. The last runs on to 450 and 400.
    f.foreground.image_width = 150;
    f.foreground.image_height = 200;
    f.foreground.s_extent = 0.75;
    f.foreground.t_extent = 1;
    PageQuad q[16];
    ASSERT_EQ(gl_page_foreground_tiles(&f, q, 16), 6);
    EXPECT_EQ(q[5].x1, 450.0);
    EXPECT_EQ(q[5].y1, 400.0);
    EXPECT_EQ(q[5].s1, 0.75);  // the stencil cuts, not the texture
}

TEST(GlPageNotebook, ImagesPerSideForSpiralAndDirection)
{
    struct Case {
        int32_t spiral, rtl;
        // texture and mirror flag of the eight pieces in drawing order
        int32_t tex[GL_PAGE_NOTEBOOK_PIECES];
        int32_t mirrored[GL_PAGE_NOTEBOOK_PIECES];
    };
    // Without a binding the reading direction changes nothing. With one, right to left mirrors the
    // first six pieces and exchanges the side textures, while the strips 67 and 68 stay as they
    // are.
    const Case cases[] = {
        {0, 0, {70, 72, 69, 70, 72, 69, 67, 68}, {1, 1, 1, 0, 0, 0, 0, 0}},
        {0, 1, {70, 72, 69, 70, 72, 69, 67, 68}, {1, 1, 1, 0, 0, 0, 0, 0}},
        {1, 0, {66, 71, 73, 70, 72, 69, 67, 68}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 1, {66, 70, 72, 69, 71, 73, 67, 68}, {1, 1, 1, 1, 1, 1, 0, 0}},
    };
    const PageView v = view_of(2.0);
    double r[4];
    ASSERT_EQ(gl_page_screen_rect(&v, r), 1);
    for (const Case& c : cases) {
        NotebookLayout l;
        ASSERT_EQ(gl_page_notebook_layout(&v, c.spiral, c.rtl, &l), 1);
        for (int i = 0; i < GL_PAGE_NOTEBOOK_PIECES; ++i) {
            EXPECT_EQ(l.pieces[i].texture, c.tex[i]) << "spiral " << c.spiral << " rtl " << c.rtl << " piece " << i;
            EXPECT_EQ(l.pieces[i].mirrored, c.mirrored[i]) << "spiral " << c.spiral << " rtl " << c.rtl << " piece " << i;
        }
        if (c.spiral) {
            // The binding sits in the margin on the reading side and repeats
            // once per 16 pixels of page height.
            const NotebookPiece& b = l.pieces[0];
            // A page height of 600 pixels gives 37.5 repeats, rounded down to 37 so that the
            // texture ends on a whole one.
            EXPECT_EQ(b.t1, std::floor(2.0 * 300 / 16));
            EXPECT_EQ(b.x0, c.rtl ? r[2] : r[0] - v.margin_left);
            EXPECT_EQ(b.x1, c.rtl ? r[2] + v.margin_right : r[0]);
        }
        EXPECT_EQ(l.pieces[6].x0, r[0] - 1);  // the top strip overlaps the corners
        // These fills lap one pixel over the frame's outer edge: with r[1] = −5 and a top margin
        // of 20 the first one ends at −24, not −25.
        EXPECT_EQ(l.fills[0][3], r[1] - v.margin_top + 1);
        EXPECT_EQ(l.fills[3][0], r[2] + v.margin_right - 1);
        EXPECT_NEAR(l.fill_colour[0], 231.0 / 255.0, 1e-15);
    }
}

}  // namespace

namespace {

TEST(GlTextureTable, IndicesFollowTheViewsTableOrder)
{
    struct Row {
        int32_t index;
        int32_t expected;
    };
    // The notebook cases compare raw numbers such as 66 and 73, so a constant inserted in
    // mid-table would shift the later ones and break both tests. GLTEX_COUNT is one past the last
    // index.
    const Row rows[] = {
        {GLTEX_POINT_FIRST + 7 * GLTEX_POINT_PER_SHAPE + 2, 23},  // last sqt texture
        {GLTEX_LINE_CRAPO, 25}, {GLTEX_ARROW_CRAPO, 31},         {GLTEX_KEY_DOWN_FIRST + 5, 43},
        {GLTEX_UNUSED_51, 51},  {GLTEX_MCQ_RADIO, 64},           {GLTEX_SPIRAL, 66},
        {GLTEX_SHADOW_SW, 73},  {GLTEX_NOISE, 74},               {GLTEX_COUNT, 75},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.index, r.expected);
}

}  // namespace
