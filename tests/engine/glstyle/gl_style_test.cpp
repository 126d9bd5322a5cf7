// Style factors, the pass protocol of 3D primitives and the stencil clip
// quad, all without an OpenGL context.
#include <gtest/gtest.h>

#include <cstdint>

#include "kernel/style.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"

namespace {

// The colour channels differ so that a swapped one shows. Pulse and animation values stay 0 until
// a test sets them.
DrawStyle style_with(uint32_t flags, double fill_alpha = 1.0)
{
    DrawStyle s{};
    s.flags = flags;
    s.fillcolor[0] = 0.1;
    s.fillcolor[1] = 0.2;
    s.fillcolor[2] = 0.3;
    s.fillcolor[3] = fill_alpha;
    return s;
}

TEST(GlStyleFactors, PulseScaleIsABumpOfThePulseValue)
{
    struct Case {
        uint32_t flags;
        double p;
        double expected;
    };
    // Only bit 0x200000 switches the pulse on. The expected values follow 5p up to 0.25, then
    // 5(0.5 − p) down to 0.5, and stay zero after that: 0.1 and 0.4 both give 0.5.
    const Case cases[] = {
        {0, 0.25, 0.0},          {0x200000, 0.0, 0.0},   {0x200000, 0.1, 0.5},
        {0x200000, 0.25, 1.25},  {0x200000, 0.4, 0.5},   {0x200000, 0.5, 0.0},
        {0x200000, 0.75, 0.0},   {0x200000, 1.0, 0.0},   {0x400000, 0.25, 0.0},
    };
    for (const Case& c : cases) {
        DrawStyle s = style_with(c.flags);
        s.pulse_value = c.p;
        EXPECT_NEAR(gl_pulse_scale(&s), c.expected, 1e-12) << std::hex << c.flags << " p=" << c.p;
    }
    EXPECT_EQ(gl_pulse_scale(nullptr), 0.0);
}

TEST(GlStyleFactors, BlinkAlphaFallsToZeroAtHalfAndRisesAgain)
{
    struct Case {
        uint32_t flags;
        double a;
        double expected;
    };
    // With bit 0x400000 the values follow |1 − 2a|, so 0.25 and 0.75 both give 0.5. Without it the
    // answer is 1, which leaves a multiplied alpha unchanged.
    const Case cases[] = {
        {0, 0.5, 1.0},          {0x200000, 0.5, 1.0},   {0x400000, 0.0, 1.0},
        {0x400000, 0.25, 0.5},  {0x400000, 0.5, 0.0},   {0x400000, 0.75, 0.5},
        {0x400000, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        DrawStyle s = style_with(c.flags);
        s.animation_value = c.a;
        EXPECT_NEAR(gl_blink_alpha(&s), c.expected, 1e-12) << std::hex << c.flags << " a=" << c.a;
        EXPECT_EQ(gl_blink_alpha_of(&s), gl_blink_alpha(&s));
    }
    EXPECT_EQ(gl_blink_alpha(nullptr), 1.0);
}

TEST(GlStyleFactors, EmphasisAlphaByBitsPhaseAndFillAlpha)
{
    struct Case {
        uint32_t flags;
        double fill_alpha;
        double phase;
        double expected;
    };
    // The values are linear in the phase: revealed 0.4 + 0.6 · phase, provisional 0.25 + 0.5 ·
    // phase, faint factor 0.1 + 0.2 · phase. At 0.5 the hidden bit gives 0.2, and a fill alpha
    // below 0.5 lifts that to 0.45. The last row has none of these bits and stays at 1 despite its
    // faint fill.
    const Case cases[] = {
        {0, 1.0, 0.3, 1.0},
        // Revealed ignores every other bit and the fill alpha.
        {0x800000, 1.0, 0.0, 0.4},
        {0x800000, 0.1, 1.0, 1.0},
        {0x800000 | 0x10 | 0x182, 0.1, 0.5, 0.7},
        // Provisional alone.
        {0x10, 1.0, 0.0, 0.25},
        {0x10, 1.0, 1.0, 0.75},
        // Hidden, pressed-free translucent bits scale by the faint factor.
        {0x2, 1.0, 0.5, 0.2},
        {0x80, 1.0, 1.0, 0.3},
        {0x10 | 0x100, 1.0, 1.0, 0.75 * 0.3},
        // A faint fill gets a quarter more; exactly 0.5 does not.
        {0x2, 0.49, 0.5, 0.45},
        {0x2, 0.5, 0.5, 0.2},
        {0x10, 0.2, 0.5, 0.75},
        {0x1, 0.2, 0.5, 1.0},
    };
    for (const Case& c : cases) {
        const DrawStyle s = style_with(c.flags, c.fill_alpha);
        EXPECT_NEAR(gl_emphasis_alpha_at(&s, c.phase), c.expected, 1e-12)
            << std::hex << c.flags << std::dec << " fill=" << c.fill_alpha << " phase=" << c.phase;
    }
    // gl_emphasis_alpha takes the phase from shared state, so it must be set before the call and
    // is put back to 0 to keep it from leaking into later tests.
    gl_set_pulse_phase(1.0f);
    const DrawStyle s = style_with(0x800000);
    EXPECT_NEAR(gl_emphasis_alpha(&s), 1.0, 1e-12);
    gl_set_pulse_phase(0.0f);
}

TEST(GlStyleFactors, HaloWidthNeedsBothGroupsToWiden)
{
    struct Case {
        uint32_t flags;
        double phase;
        double expected;
    };
    // The wide halo is 5.25 and the narrow one 3.15; a pulsing bit scales either by 0.6 + 0.4 ·
    // phase, which is 0.8 at phase 0.5. Without such a bit the phase has no effect, so 0.7 still
    // expects the full 3.15.
    const Case cases[] = {
        {0, 0.7, 3.15},
        {0x1, 0.7, 3.15},             // wide group alone stays narrow
        {0x84001, 1.0, 3.15},           // the wide bits outside the pulsing group
        {0x200, 1.0, 3.15},           // pulsing alone: narrow, full phase
        {0x200, 0.0, 3.15 * 0.6},
        {0x1 | 0x200, 1.0, 5.25},
        {0x80000 | 0x100000, 0.5, 5.25 * 0.8},
        {0x20, 0.0, 5.25 * 0.6},        // draggable sits in both groups
    };
    for (const Case& c : cases) {
        const DrawStyle s = style_with(c.flags);
        EXPECT_NEAR(gl_halo_width_at(&s, c.phase), c.expected, 1e-12)
            << std::hex << c.flags << std::dec << " phase=" << c.phase;
    }
}

TEST(GlStylePasses, EachPassPicksItsPresetFromTheStateBits)
{
    struct Case {
        uint32_t flags;
        int32_t pass[5];
    };
    const int32_t N = GL_PRESET_NONE, O = GL_PRESET_OPAQUE, H = GL_PRESET_HALO_MARK,
                  T = GL_PRESET_TRANSLUCENT, L = GL_PRESET_HIGHLIGHT;
    // Columns are passes 0 to 4. Pass 1 holds the opaque drawing, pass 2 the halo mark, and pass 3
    // either the highlight or the translucent fill. Selected 0x1 skips pass 1, while involved 0x8
    // is drawn there and highlighted as well.
    const Case cases[] = {
        {0x0, {N, O, N, N, N}},
        {0x4, {N, O, N, N, N}},                // animated only: plain
        {0x1, {N, N, H, L, N}},                // selected
        {0x8, {N, O, H, L, N}},                // involved: plain yet emphasised
        {0x8 | 0x10, {N, O, N, N, N}},         // provisional suppresses the highlight
        {0x2, {N, N, N, T, N}},                // hidden: translucent
        {0x1 | 0x80, {N, N, H, T, N}},         // translucency wins in pass 3
        {0x800000, {N, N, N, T, N}},
        {0x100000, {N, N, H, L, N}},
    };
    for (const Case& c : cases)
        for (int32_t p = 0; p < 5; ++p)
            EXPECT_EQ(gl_pass_preset(p, c.flags), c.pass[p]) << std::hex << c.flags << " pass " << p;
    // A pass number outside 0 to 4 yields the empty preset, so a caller needs no range check of
    // its own.
    EXPECT_EQ(gl_pass_preset(5, 0), N);
    EXPECT_EQ(gl_pass_preset(-1, 0), N);
}

TEST(GlStylePasses, PresetColoursAndTheHighlightGlow)
{
    // Blinking at 0.25 gives a factor of 0.5, which enters the opaque alpha alone: 0.5 · 0.8 =
    // 0.4. The translucent preset uses the hidden bit's emphasis at phase 0.5 instead, 0.2 · 0.8 =
    // 0.16, and the highlight keeps the plain 0.8.
    DrawStyle s = style_with(0x400000 | 0x2, 0.8);
    s.animation_value = 0.25;
    double c[4];
    ASSERT_EQ(gl_preset_color(GL_PRESET_OPAQUE, &s, 0.5, c), 1);
    EXPECT_DOUBLE_EQ(c[0], 0.1);
    EXPECT_DOUBLE_EQ(c[3], 0.5 * 0.8);
    ASSERT_EQ(gl_preset_color(GL_PRESET_HIGHLIGHT, &s, 0.5, c), 1);
    EXPECT_DOUBLE_EQ(c[3], 0.8);
    ASSERT_EQ(gl_preset_color(GL_PRESET_TRANSLUCENT, &s, 0.5, c), 1);
    EXPECT_DOUBLE_EQ(c[3], 0.2 * 0.8);
    // The halo mark supplies no colour even for a valid style, so callers have to look at the
    // result before using the array.
    EXPECT_EQ(gl_preset_color(GL_PRESET_HALO_MARK, &s, 0.5, c), 0);
    EXPECT_EQ(gl_preset_color(GL_PRESET_OPAQUE, nullptr, 0.5, c), 0);

    float e[4];
    // Selection alone gives black emission. The bits in the loop give colour · 0.5 + 0.2 at full
    // phase, about 0.359 in the first channel, and at phase 0 only the 0.2 remains.
    gl_highlight_emission(0x1, 1.0f, e);
    EXPECT_EQ(e[0], 0.0f);
    EXPECT_EQ(e[3], 1.0f);
    for (uint32_t flags : {0x8u, 0x200u, 0x100000u}) {
        gl_highlight_emission(flags, 1.0f, e);
        EXPECT_FLOAT_EQ(e[0], 0.31764707f * 0.5f + 0.2f) << std::hex << flags;
        EXPECT_FLOAT_EQ(e[3], 0.8f * 0.5f + 0.2f);
    }
    gl_highlight_emission(0x8, 0.0f, e);
    EXPECT_FLOAT_EQ(e[2], 0.2f);
}

// The kernel hands the clipping slots the rectangle's left, top, width and
// downward height; the stencil must cover exactly that rectangle and only
// in pass 0, or the later passes leave the halo value over it.
TEST(GlStyleClip, QuadCoversTheKernelRectangleDownwards)
{
    struct Case {
        double x, y, w, h;
        float expected[8];
    };
    // Corners run from (x, y) across, down and back: the first case reaches 10 + 30 = 40 and 20 +
    // 40 = 60. A height of 0 is still accepted and gives a flat quad.
    const Case cases[] = {
        {10, 20, 30, 40, {10, 20, 40, 20, 40, 60, 10, 60}},
        {0, 0, 5, 0, {0, 0, 5, 0, 5, 0, 0, 0}},
        {-4, 100.5, 8, 0.25, {-4, 100.5f, 4, 100.5f, 4, 100.75f, -4, 100.75f}},
    };
    for (const Case& c : cases) {
        float q[8];
        ASSERT_EQ(gl_clip_rect_quad(c.x, c.y, c.w, c.h, q), 1);
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(q[i], c.expected[i]) << "corner value " << i << " of y=" << c.y;
    }
    EXPECT_EQ(gl_clip_rect_quad(0, 0, 1, 1, nullptr), 0);
}

// Outside pass 0 the clipping pair answers 0 before any OpenGL call, so
// it runs here without a context.
TEST(GlStyleClip, OnlyPassZeroStamps)
{
    const int expected[5] = {1, 0, 0, 0, 0};
    for (int32_t p = 0; p < 5; ++p)
        EXPECT_EQ(gl_clip_rect_stamps(p), expected[p]) << "pass " << p;
    // The render pass is shared state, so the value found here is put back after the loop.
    const int32_t saved = gl_get_render_pass();
    for (int32_t p = 1; p < 5; ++p) {
        gl_set_render_pass(p);
        EXPECT_EQ(gl_clip_rect_begin(10, 20, 30, 40), 0) << "pass " << p;
        EXPECT_EQ(gl_clip_rect_restore(10, 20, 30, 40), 0) << "pass " << p;
    }
    gl_set_render_pass(saved);
}

TEST(GlStyleHelpers, NormalsAndMatrices)
{
    // The cross product (b − a) × (c − a) is (0, 0, 6), scaled to length 1; exchanging b and c
    // reverses it. A repeated point gives a zero vector, whose length must not be used as a
    // divisor.
    const Vec3 a{0, 0, 0}, b{2, 0, 0}, c{0, 3, 0};
    Vec3 n;
    ASSERT_EQ(gl_flat_normal(&a, &b, &c, &n), 1);
    EXPECT_DOUBLE_EQ(n.z, 1.0);
    ASSERT_EQ(gl_flat_normal(&a, &c, &b, &n), 1);
    EXPECT_DOUBLE_EQ(n.z, -1.0);
    ASSERT_EQ(gl_flat_normal(&a, &a, &b, &n), 1);  // degenerate: zero, no NaN
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.z, 0.0);
    EXPECT_EQ(gl_flat_normal(nullptr, &b, &c, &n), 0);

    double rows[16], cols[16];
    for (int i = 0; i < 16; ++i)
        rows[i] = i;
    ASSERT_EQ(gl_matrix_columns(rows, cols), 1);
    EXPECT_EQ(cols[1], 4.0);   // row 1, column 0
    EXPECT_EQ(cols[4], 1.0);   // row 0, column 1
    EXPECT_EQ(cols[15], 15.0);
    // Source and target must be different arrays: a plain copy in place would overwrite entries
    // before they are read.
    EXPECT_EQ(gl_matrix_columns(rows, rows), 0);

    const Vec3 za{0, 0, 1}, xb{1, 2, 3}, yc{4, 5, 6};
    double m[16];
    ASSERT_EQ(gl_basis_matrix(&za, &xb, &yc, m), 1);
    // The first argument lands in the third column, after xb and yc. The vectors are copied
    // unscaled, as (1, 2, 3) shows, and the last column is that of a matrix without translation.
    const double expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
}

}  // namespace
