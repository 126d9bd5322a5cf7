// Point sprites (texture entries per shape, layers, quads), image windows and
// glows, and the hint tag; no OpenGL context is needed.

#include <gtest/gtest.h>

#include <cmath>

#include "render/gl_sprite.h"
#include "render/gl_style.h"

namespace {

// Starts from drawstyle_init's defaults, then makes pen and fill fully opaque white, so a test
// sees transparency only where it lowers an alpha itself. Fields such as pulse_value keep their
// initial value until the caller sets them.
DrawStyle point_style(int32_t shape, uint32_t flags)
{
    DrawStyle s;
    drawstyle_init(&s);
    s.pointshape = shape;
    s.flags = flags;
    for (int i = 0; i < 4; ++i) {
        s.pencolor[i] = 1.0;
        s.fillcolor[i] = 1.0;
    }
    return s;
}

// The 1 at (2,2) means an untilted page, so quads keep their full height.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(GlSprite, EachShapeHasItsThreeImages)
{
    // Entries 0-23 hold vcl, vct, dcl, dct, dil, dit, sql, sqt, three each.
    const struct {
        int32_t shape;
        int32_t base;
    } rows[] = {{1, 15}, {2, 12}, {3, 3}, {4, 0}, {5, 9}, {6, 6}, {7, 21}, {8, 18}, {0, 0}, {9, 0}, {-3, 0}};
    // Shapes outside 1 to 8 fall back to base 0, the images of shape 4, so a bad shape still
    // yields valid texture entries. Flag 0x1 asks for a halo, without which only the base image
    // would be used. Shape 1 then draws 17, 16 and 15, in that order.
    for (const auto& r : rows) {
        EXPECT_EQ(gl_point_sprite_base(r.shape), r.base) << r.shape;
        DrawStyle s = point_style(r.shape, 0x1);
        GlSpriteLayer layers[3];
        ASSERT_EQ(gl_point_sprite_layers(&s, 0, layers), 3);
        EXPECT_EQ(layers[0].texture, r.base + 2);
        EXPECT_EQ(layers[1].texture, r.base + 1);
        EXPECT_EQ(layers[2].texture, r.base);
    }
}

TEST(GlSprite, LayersFollowTheStateBits)
{
    // The two halo fields are read only for rows with three layers; their zeros in one-layer rows
    // mean nothing.
    struct Row {
        uint32_t flags;
        double phi;
        int32_t layers;
        double halo_alpha;
        double halo_size;
    };
    // For 0x200 the halo alpha follows phi: at 0.5 it is (0.4 + 0.2) · 0.8 = 0.48, and at phi 1 it
    // would reach the steady 0.8. Joined with 0x4000 at phi 1, the halo also grows from 10 to 11.
    const Row rows[] = {
        {0, 0, 1, 0, 0},
        {0x8, 0, 3, 0.8, 10},
        {0x4000, 0, 3, 0.8, 10},
        {0x200, 0.5, 3, (0.8 * 0.5 + 0.2) * 0.8, 10},
        {0x4200, 1, 3, 0.8, 11},
        {0x8 | 0x10, 0, 1, 0, 0},  // provisional: no halo, no white layer
        {0x4200 | 0x10, 0, 1, 0, 0},
    };
    for (const Row& r : rows) {
        DrawStyle s = point_style(3, r.flags);
        // An alpha other than 1 shows which layers take the pen's: the halo and the white layer
        // must not.
        s.pencolor[3] = 0.6;
        GlSpriteLayer layers[3];
        ASSERT_EQ(gl_point_sprite_layers(&s, r.phi, layers), r.layers) << std::hex << r.flags;
        // The pen is drawn last, on top, so its index is 0 or 2 depending on the layer count.
        const GlSpriteLayer& pen = layers[r.layers - 1];
        EXPECT_EQ(pen.size, 10);
        EXPECT_DOUBLE_EQ(pen.rgba[3], 0.6 * gl_emphasis_alpha_at(&s, r.phi));
        if (r.layers == 3) {
            EXPECT_DOUBLE_EQ(layers[0].rgba[3], r.halo_alpha);
            EXPECT_EQ(layers[0].size, r.halo_size);
            EXPECT_DOUBLE_EQ(layers[0].rgba[0], 81.0 / 255.0);
            EXPECT_EQ(layers[1].rgba[3], 1.0);
            EXPECT_EQ(layers[1].size, 10);
        }
    }
    EXPECT_EQ(gl_point_sprite_layers(nullptr, 0, nullptr), 0);
}

TEST(GlSprite, QuadIsCentredOnThePointWithHalfSideOfItsSize)
{
    struct Row {
        double x, y, c;
        uint32_t flags;
        double half;
    };
    const Row rows[] = {
        {0, 0, 10, 0, 10},
        {-7.5, 3, 11, 0, 11},
        {4, 4, 10, 0x200000, 16.25},  // pulse value 0.25: 62.5 % larger
    };
    for (const Row& r : rows) {
        DrawStyle s = point_style(1, r.flags);
        // Set for every row, yet only the row with 0x200000 may grow: 10 · 1.625 = 16.25.
        s.pulse_value = 0.25;
        GlStrokeVertex q[4];
        ASSERT_EQ(gl_point_quad_corners(r.x, r.y, r.c, &s, kIdentity, q), 1);
        // s runs along the view's y, t along its x (u = c·(b, k·a), v = c·(a, −k·b)).
        const double expect[4][4] = {{-1, -1, 0, 0}, {-1, 1, 1, 0}, {1, 1, 1, 1}, {1, -1, 0, 1}};
        // For the second row corner 0 is (-7.5 - 11, 3 - 11) = (-18.5, -8) and corner 1 is (-18.5,
        // 14).
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(q[i].x, r.x + expect[i][0] * r.half);
            EXPECT_DOUBLE_EQ(q[i].y, r.y + expect[i][1] * r.half);
            EXPECT_EQ(q[i].s, expect[i][2]);
            EXPECT_EQ(q[i].t, expect[i][3]);
        }
    }
}

TEST(GlSprite, QuadTurnsWithThePageAndFlattensWhenTilted)
{
    // The page turned by 30° about z and tilted so that MV(2,2) = 0.2.
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    const double mv[16] = {c30, -s30, 0, 0, s30, c30, 0, 0, 0, 0, 0.2, 0, 0, 0, 0, 1};
    DrawStyle s = point_style(1, 0);
    GlStrokeVertex q[4];
    ASSERT_EQ(gl_point_quad_corners(2, 3, 10, &s, mv, q), 1);
    // The flattening factor lies halfway between MV(2,2) and 1: (0.2 + 1) / 2.
    const double k = 0.6;
    // Opposite corners are symmetric about the centre.
    EXPECT_DOUBLE_EQ(q[0].x + q[2].x, 4);
    // Sums of opposite corners are twice the centre (2, 3), whatever the turn or tilt.
    EXPECT_DOUBLE_EQ(q[1].y + q[3].y, 6);
    // Corner 0 to corner 1 is 2u, u = c·(b, k·a).
    double ux = (q[1].x - q[0].x) / 2, uy = (q[1].y - q[0].y) / 2;
    // Expected here is u = (-5, 5.196): only the second component carries the factor k.
    EXPECT_NEAR(ux, 10 * -s30, 1e-12);
    EXPECT_NEAR(uy, 10 * k * c30, 1e-12);
    const double nan_mv[16] = {NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(gl_point_quad_corners(0, 0, 10, &s, nan_mv, q), 0);
    EXPECT_EQ(gl_point_quad_corners(NAN, 0, 10, &s, kIdentity, q), 0);
    EXPECT_EQ(gl_point_quad_corners(0, 0, 10, nullptr, kIdentity, q), 0);
}

TEST(GlImage, WindowShrinksWithThePulse)
{
    double w[4];
    DrawStyle s = point_style(0, 0x200000);
    s.pulse_value = 0.25;
    // The inset is 1.25 % of each extent per side, so the half-height window loses 0.00625 where
    // the full width loses 0.0125.
    ASSERT_EQ(gl_image_window(&s, 0, 0, 1, 0.5, w), 1);
    EXPECT_DOUBLE_EQ(w[0], 0.0125);
    EXPECT_DOUBLE_EQ(w[1], 0.00625);
    EXPECT_DOUBLE_EQ(w[2], 1 - 0.0125);
    EXPECT_DOUBLE_EQ(w[3], 0.5 - 0.00625);
    // The pulse value stays at 0.25; without its flag the window must come back unchanged, hence
    // the exact comparisons.
    s.flags = 0;
    ASSERT_EQ(gl_image_window(&s, 0.1, 0.2, 0.3, 0.4, w), 1);
    EXPECT_EQ(w[0], 0.1);
    EXPECT_EQ(w[3], 0.4);
    EXPECT_EQ(gl_image_window(&s, 0, 0, 1, 1, nullptr), 0);
}

TEST(GlImage, GlowShiftsRingTheImage)
{
    double o[16];
    ASSERT_EQ(gl_image_glow_offsets(3.15, o), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(std::hypot(o[2 * i], o[2 * i + 1]), 1.2 * 3.15, 1e-12);
    // Equal lengths alone would also fit eight identical shifts; a zero sum shows that they
    // balance around the image.
    double sx = 0, sy = 0;
    for (int i = 0; i < 8; ++i) {
        sx += o[2 * i];
        sy += o[2 * i + 1];
    }
    EXPECT_NEAR(sx, 0, 1e-12);
    EXPECT_NEAR(sy, 0, 1e-12);
}

TEST(GlHint, OnlyTheRotationAxisTagIsDrawn)
{
    EXPECT_EQ(gl_hint_is_rotation_axis("hint_view_object_rotation_axis"), 1);
    // The tag must match as a whole and in case: a prefix, a longer tag and the upper-case form
    // are refused.
    for (const char* tag : {"hint_view_object_rotation", "hint_view_object_rotation_axis2", "", "HINT_VIEW_OBJECT_ROTATION_AXIS"})
        EXPECT_EQ(gl_hint_is_rotation_axis(tag), 0) << tag;
    EXPECT_EQ(gl_hint_is_rotation_axis(nullptr), 0);
}

TEST(GlImage, PlainQuadAlphaTakesOnlyTheStateFlags)
{
    // Without flags the second argument is the answer and the third plays no part.
    EXPECT_DOUBLE_EQ(gl_image_quad_alpha(0, 0.7, 0.3), 0.7);
    EXPECT_DOUBLE_EQ(gl_image_quad_alpha(0x800000, 1, 1), 1.0);
    // A default style has no fill alpha, so a bit of 0x192 adds 0.25.
    EXPECT_DOUBLE_EQ(gl_image_quad_alpha(0x10, 1, 0.5), 0.75);
}

}  // namespace
