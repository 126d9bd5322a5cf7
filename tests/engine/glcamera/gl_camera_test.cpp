// The renderer's camera without an OpenGL context: perspective strength,
// the matrix library, the stored matrices and scroll values, and the round
// trips between page points, the kernel's view pixels and pick rays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "kernel/figure.h"
#include "kernel/screen.h"
#include "kernel/random15.h"
#include "render/gl_camera.h"
#include "render/gl_pass.h"

namespace {

// Exercises the camera arithmetic with plain numbers, so no drawing context is needed. A test
// stores a camera, which replaces the one shared view that gl_view() exposes, and then projects,
// unprojects or picks through it. Expected values come from closed formulas, from the kernel's own
// conversion or from going there and back. Because the stored view and the render pass are global,
// they outlive a test: a new test has to store its camera and set its pass before relying on them.
struct Camera {
    double vw, vh, pw, ph, ml, mt, mr, mb, elevation, azimuth, zoom;
    int perspective;
};

// An ASSERT inside a helper returns only from the helper. The calling test records the failure but
// runs on, with whatever view was stored before.
void store(const Camera& c)
{
    ASSERT_EQ(gl_camera_store(c.vw, c.vh, c.pw, c.ph, c.ml, c.mt, c.mr, c.mb, c.elevation, c.azimuth,
                              c.zoom, c.perspective),
              1);
}

// Reads sixteen entries and tests each against the unit matrix; the tolerance is absolute and
// chosen by the caller.
void expect_identity(const double* m, double tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m[4 * r + c], r == c ? 1.0 : 0.0, tolerance) << r << "," << c;
}

// A figure whose view is the page, as the document keeps it.
struct FigureFixture : ::testing::Test {
    Figure* fig = nullptr;
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        fig->view_width = 800;
        fig->view_height = 600;
        // The figure's origin lies off the page centre (400, 300), so a conversion that confuses
        // the two is off by 10 pixels each way.
        fig->screen_origin_x = 410;
        fig->screen_origin_y = 290;
        fig->zoom = 1.25;
        // The render pass is global and changes how page points convert, so it is reset both
        // before and after each test.
        gl_set_render_pass(0);
    }
    void TearDown() override
    {
        fig_free(&fig);
        gl_set_render_pass(0);
    }
};

}  // namespace

TEST(GlCameraPerspective, StrengthByElevationAndFlag)
{
    const struct {
        double elevation;
        int flag;
        double strength;
        double eye;
    } cases[] = {
        {30.0, 0, 0.0005, 1000.0},   {30.0, 1, 0.0005, 1000.0},  {60.0, 1, 0.0005, 1000.0},
        {60.0, 0, 0.0005, 1000.0},   {75.0, 1, 0.00025, 2000.0}, {75.0, 0, 0.0005, 1000.0},
        {90.0, 1, 0.0, 10000.0},     {90.0, 0, 0.0005, 1000.0},
    };
    // With the flag set, the strength stays at 0.0005 up to an elevation of 60 and falls to 0 at
    // 90, 75 being halfway. Without it the strength is constant. The eye distance is 1 / (2A), for
    // example 1 / 0.001 = 1000; for strength 0, where that would divide by zero, it is fixed at
    // 10000.
    for (const auto& c : cases) {
        double a = gl_camera_perspective(c.elevation, c.flag);
        EXPECT_NEAR(a, c.strength, 1e-15) << c.elevation << " " << c.flag;
        EXPECT_NEAR(gl_camera_eye_distance(a), c.eye, 1e-9) << c.elevation << " " << c.flag;
    }
}

TEST(GlCameraPerspective, RaisedPointGrowsByStrength)
{
    // A point 100 units above the page centre: with strength A it lands
    // 1/(1 − 100A) further out than its foot.
    const struct {
        int flag;
        double factor;
    } cases[] = {{1, 1.0}, {0, 1.0 / (1.0 - 100.0 * 0.0005)}};
    // Seen from straight above, flag 1 gives strength 0 and no growth; flag 0 gives 1 / (1 -
    // 0.05), about 1.053.
    for (const auto& c : cases) {
        store({800, 600, 800, 600, 0, 0, 0, 0, 90.0, 0.0, 1.0, c.flag});
        // The foot lies 100 to the right of the page centre (400, 300), so nf.x isn't zero and can
        // serve as divisor. The y values lie on the centre line and aren't compared.
        Vec3 foot{500, 300, 0}, top{500, 300, 100}, nf{}, nt{};
        ASSERT_EQ(gl_project_point(&foot, &nf), 1);
        ASSERT_EQ(gl_project_point(&top, &nt), 1);
        EXPECT_NEAR(nt.x / nf.x, c.factor, 1e-12) << c.flag;
    }
}

TEST(GlCameraMatrix, InverseTimesMatrixIsIdentity)
{
    for (uint32_t seed : {1u, 7u, 1234u, 99991u}) {
        random15_seed(seed);
        for (int n = 0; n < 25; ++n) {
            double m[16], inv[16], p[16];
            for (double& e : m)
                e = random15_next() / 32767.0 * 20.0 - 10.0;
            ASSERT_EQ(mat4_invert(inv, m), 1) << seed;
            // mat4_mul returns its output array, so the product can go straight into the check.
            // Both orders are tried, since a wrong element layout could hide in just one.
            expect_identity(mat4_mul(p, inv, m), 1e-9);
            expect_identity(mat4_mul(p, m, inv), 1e-9);
        }
    }
}

TEST(GlCameraMatrix, SingularMatricesAreRefused)
{
    // The second row is twice the first, so the determinant is 0.
    double singular4[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5};
    double out[16];
    for (double& e : out)
        e = 42.0;
    // A refused inversion must not write to the output: the 42s have to survive.
    EXPECT_EQ(mat4_invert(out, singular4), 0);
    for (double e : out)
        EXPECT_EQ(e, 42.0);
    EXPECT_EQ(mat4_invert(nullptr, singular4), 0);

    double singular3[9] = {1, 2, 3, 2, 4, 6, 7, 8, 9};
    double kept[9];
    for (int i = 0; i < 9; ++i)
        kept[i] = singular3[i];
    // The 3 × 3 version inverts in place, so on refusal the input itself has to be intact. Here
    // too the second row is twice the first.
    EXPECT_EQ(mat3_invert(singular3), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(singular3[i], kept[i]);

    // The determinant is 2·3 - 1·3 = 3. The matrix is copied first because the inversion
    // overwrites its argument, and m3 is still needed for the product.
    double m3[9] = {2, 0, 1, 0, 3, 0, 1, 0, 1}, inv3[9], prod[9];
    for (int i = 0; i < 9; ++i)
        inv3[i] = m3[i];
    ASSERT_EQ(mat3_invert(inv3), 1);
    mat3_mul_normal(prod, m3, inv3);
    // In nine entries the diagonal sits at 0, 4 and 8, the multiples of 4.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(prod[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12);
}

TEST(GlCameraMatrix, RotationTranslationAndTransposedApply)
{
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    camera_translate(m, 10, 20, 30);
    // Each call multiplies on the right, so the step added last acts on the point first: (1, 0, 0)
    // turns to (0, 1, 0) and is then moved to (10, 21, 30). In the other order the translation
    // would be turned as well.
    camera_rotate(m, 90.0, 0, 0, 1);
    double p[3] = {1, 0, 0};
    ASSERT_EQ(mat4_transform_point(m, p), 1);
    EXPECT_NEAR(p[0], 10.0, 1e-12);
    EXPECT_NEAR(p[1], 21.0, 1e-12);
    EXPECT_NEAR(p[2], 30.0, 1e-12);

    double n[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, v[3] = {1, 0, 0};
    // Applied to the first unit vector, the result is the first three stored entries, 1, 2, 3; the
    // untransposed product would give 1, 4, 7.
    mat3_apply_transposed(n, v);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(v[2], 3.0);
}

TEST(GlCameraState, ScrollValuesAndDerivedMatrices)
{
    const struct {
        Camera cam;
        // The scroll is half the zoomed page plus half the difference of opposite margins. For the
        // second camera, x = 800·2 / 2 + (10 - 40) / 2 = 785 and y = 600·2 / 2 + (50 - 30) / 2 =
        // 610.
        double scroll_x, scroll_y;
    } cases[] = {
        {{800, 600, 800, 600, 0, 0, 0, 0, 90, 0, 1.0, 0}, 400.0, 300.0},
        {{1000, 700, 800, 600, 40, 30, 10, 50, 90, 0, 2.0, 0}, 785.0, 610.0},
        {{1000, 700, 800, 600, 40, 30, 10, 50, 60, 30, 0.5, 1}, 185.0, 160.0},
    };
    for (const auto& c : cases) {
        store(c.cam);
        const GlView* v = gl_view();
        EXPECT_DOUBLE_EQ(v->scroll_x, c.scroll_x);
        EXPECT_DOUBLE_EQ(v->scroll_y, c.scroll_y);
        EXPECT_DOUBLE_EQ(v->inverse_zoom, 1.0 / c.cam.zoom);
        EXPECT_EQ(v->viewport[2], c.cam.vw);
        EXPECT_EQ(v->viewport[3], c.cam.vh);
        double p[16];
        // The stored inverse must belong to the stored combined matrix; picking and unprojecting
        // would drift from projecting if one were updated without the other.
        expect_identity(mat4_mul(p, v->inverse_combined, v->combined), 1e-9);
        double mv3[9], p3[9], expected[9];
        mat3_from_mat4(mv3, v->modelview);
        mat3_from_mat4(p3, v->projection);
        mat3_invert(mv3);
        mat3_invert(p3);
        // The normal matrix is the product of the two separately inverted 3 × 3 parts, modelview
        // first. EXPECT_DOUBLE_EQ leaves only a few units in the last place, so the test has to
        // take the same steps in the same order.
        mat3_mul_normal(expected, mv3, p3);
        for (int i = 0; i < 9; ++i)
            EXPECT_DOUBLE_EQ(v->normal[i], expected[i]);
    }
    EXPECT_EQ(gl_camera_store(0, 600, 800, 600, 0, 0, 0, 0, 90, 0, 1, 0), 0);
    EXPECT_EQ(gl_camera_store(800, 600, 800, 600, 0, 0, 0, 0, 90, 0, 0.0, 0), 0);
    // Zero viewport width and zero zoom are refused before anything is stored: the view still
    // holds the zoom of the table's last camera.
    EXPECT_DOUBLE_EQ(gl_view()->zoom, 0.5);
}

TEST(GlCameraState, FlatViewByAngles)
{
    const struct {
        double elevation, azimuth;
        // Flat requires looking straight down and a page that is upright or upside down. An
        // azimuth half a degree off 180 still passes, a full degree doesn't, and an elevation of
        // 89.9 is already tilted.
        int flat;
    } cases[] = {{90, 0, 1}, {90, 180, 1}, {90, 180.5, 1}, {90, 181, 0}, {89.9, 0, 0}, {90, 30, 0}};
    for (const auto& c : cases) {
        store({800, 600, 800, 600, 0, 0, 0, 0, c.elevation, c.azimuth, 1.0, 0});
        EXPECT_EQ(gl_view_is_flat(), c.flat) << c.elevation << " " << c.azimuth;
    }
}

TEST(GlCameraState, PageToScreenAgreesBetweenPlaneAndOverlayPasses)
{
    // In a flat view a mark drawn in pass 0 (identity modelview, camera
    // projection) and one drawn in pass 4 (overlay matrices) land on the same
    // normalised position as the page point through the camera.
    store({1000, 700, 800, 600, 40, 30, 10, 50, 90, 0, 1.5, 0});
    const GlView* v = gl_view();
    double omv[16], op[16], overlay[16];
    ASSERT_EQ(gl_overlay_matrices(omv, op), 1);
    mat4_mul(overlay, op, omv);
    for (Vec2 page : {Vec2{0, 0}, Vec2{800, 600}, Vec2{123.5, 456.25}}) {
        // The transform works in place, so the page point is copied once for each matrix.
        double through_camera[3] = {page.x, page.y, 0}, through_overlay[3] = {page.x, page.y, 0};
        mat4_transform_point(v->combined, through_camera);
        mat4_transform_point(overlay, through_overlay);
        EXPECT_NEAR(through_overlay[0], through_camera[0], 1e-12);
        EXPECT_NEAR(through_overlay[1], through_camera[1], 1e-12);
        for (int32_t pass : {0, 4}) {
            gl_set_render_pass(pass);
            Vec2 s{};
            ASSERT_EQ(gl_page_to_screen(&page, &s), 1);
            double drawn[3] = {s.x, s.y, 0};
            // gl_page_to_screen has already done the modelview part, so only a projection is
            // applied here: the overlay's own in pass 4, the camera's in pass 0. Using the wrong
            // one would shift the mark.
            mat4_transform_point(pass == 4 ? op : v->projection, drawn);
            EXPECT_NEAR(drawn[0], through_camera[0], 1e-12) << pass;
            EXPECT_NEAR(drawn[1], through_camera[1], 1e-12) << pass;
        }
    }
    gl_set_render_pass(0);
}

TEST_F(FigureFixture, FlatViewMatchesKernelViewPixels)
{
    const Camera cams[] = {
        {800, 600, 800, 600, 0, 0, 0, 0, 90, 0, 1.0, 0},
        {1000, 700, 800, 600, 40, 30, 10, 50, 90, 0, 2.0, 0},
        {640, 480, 800, 600, 25, 0, 5, 35, 90, 0, 0.5, 1},
    };
    const Vec2 points[] = {{0, 0}, {3.5, -2.25}, {-7.0, 4.0}};
    for (const Camera& c : cams) {
        store(c);
        for (const Vec2& p : points) {
            Vec2 screen{};
            fig_world_point_to_screen(p.x, p.y, fig, &screen);
            double vx = 0, vy = 0;
            // The camera's zoom and margins must cancel out: the result is in the figure's view
            // pixels, whatever window the camera was stored for.
            ASSERT_EQ(gl_project_to_view(fig, &vx, &vy, screen.x, screen.y, 0.0), 1);
            EXPECT_NEAR(vx, screen.x, 1e-9) << c.zoom << " " << p.x;
            EXPECT_NEAR(vy, screen.y, 1e-9) << c.zoom << " " << p.y;

            Vec3 far_end{}, near_end{};
            // The pick ray counts y from the bottom of the view while the projection counts from
            // the top, hence the flip by the view height.
            ASSERT_EQ(gl_pick_ray(vx, fig->view_height - vy, fig, &far_end, &near_end), 1);
            // The share of the way from the near to the far end at which the ray reaches height 0.
            // A near height of 10 and a far one of -30 would give t = 10 / 40 = 0.25.
            double t = near_end.z / (near_end.z - far_end.z);
            EXPECT_NEAR(near_end.x + t * (far_end.x - near_end.x), p.x, 1e-9);
            EXPECT_NEAR(near_end.y + t * (far_end.y - near_end.y), p.y, 1e-9);
        }
    }
}

TEST_F(FigureFixture, ProjectedPointLiesOnItsPickRay)
{
    const Camera cams[] = {
        {800, 600, 800, 600, 0, 0, 0, 0, 90, 0, 1.0, 0},
        {1000, 700, 800, 600, 40, 30, 10, 50, 60, 30, 1.0, 1},
        {1000, 700, 800, 600, 40, 30, 10, 50, 60, 30, 2.5, 0},
        {900, 900, 800, 600, 0, 60, 20, 10, 75, -45, 0.75, 1},
    };
    const Vec3 points[] = {{400, 300, 0}, {120, 510, 0}, {650, 80, 90}, {300, 200, -40}};
    for (const Camera& c : cams) {
        store(c);
        for (const Vec3& p : points) {
            double vx = 0, vy = 0;
            ASSERT_EQ(gl_project_to_view(fig, &vx, &vy, p.x, p.y, p.z), 1);
            Vec3 far_end{}, near_end{};
            ASSERT_EQ(gl_pick_ray(vx, fig->view_height - vy, fig, &far_end, &near_end), 1);
            // The page point in figure units, as the ray is given.
            double sx = fig->zoom * fig->px_per_unit_x, sy = fig->zoom * fig->px_per_unit_y;
            // Moves to the figure's origin, divides by pixels per unit and turns y upwards. Page
            // point (400, 300) becomes (-10 / sx, -10 / sy) with this fixture. Heights have no
            // scale of their own and use the x one.
            Vec3 q{(p.x - fig->screen_origin_x) / sx, -(p.y - fig->screen_origin_y) / sy, p.z / sx};
            Vec3 d{far_end.x - near_end.x, far_end.y - near_end.y, far_end.z - near_end.z};
            Vec3 w{q.x - near_end.x, q.y - near_end.y, q.z - near_end.z};
            Vec3 cross{d.y * w.z - d.z * w.y, d.z * w.x - d.x * w.z, d.x * w.y - d.y * w.x};
            // The distance of q from the ray's line is |d × w| / |d|, with w running from the near
            // end to q. It needs no crossing with the ground, so it also works for the points
            // above and below the page.
            double distance = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z) /
                              std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            EXPECT_LT(distance, 1e-7) << c.elevation << " " << c.zoom << " " << p.x;
        }
    }
}

TEST_F(FigureFixture, PickRayRefusesMissingArguments)
{
    store({800, 600, 800, 600, 0, 0, 0, 0, 60, 30, 1.0, 1});
    Vec3 far_end{1, 2, 3}, near_end{4, 5, 6};
    EXPECT_EQ(gl_pick_ray(10, 10, nullptr, &far_end, &near_end), 0);
    // The outputs start with distinct values, so a partial write before the refusal would show.
    EXPECT_EQ(far_end.x, 1.0);
    EXPECT_EQ(near_end.z, 6.0);
    double x = 7, y = 8;
    EXPECT_EQ(gl_project_to_view(nullptr, &x, &y, 1, 2, 3), 0);
    EXPECT_EQ(x, 7.0);
    fig->zoom = 0.0;
    // A zero zoom leaves no pixels-per-unit scale to divide by, so the ray is refused like a
    // missing figure.
    EXPECT_EQ(gl_pick_ray(10, 10, fig, &far_end, &near_end), 0);
    EXPECT_EQ(far_end.y, 2.0);
}

TEST(GlCameraFrame, FrameStoreKeepsPhaseShadowAndRestartsPasses)
{
    gl_set_render_pass(3);
    EXPECT_EQ(gl_frame_store(0.75f, 1), 1);
    // Storing a frame sets the pass back to 0 from the 3 chosen above, so a new frame doesn't
    // begin with the pass the last one ended on.
    EXPECT_EQ(gl_get_render_pass(), 0);
    // 0.75 is exact in binary, so plain equality holds for the float.
    EXPECT_EQ(gl_view()->pulse_phase, 0.75f);
    EXPECT_EQ(gl_view()->shadow, 1);
    for (const GlLight& l : gl_light_table()->lights)
        EXPECT_EQ(l.enabled, 0);
}

TEST(GlCameraState, UnprojectUndoesProjection)
{
    store({1000, 700, 800, 600, 40, 30, 10, 50, 60, 30, 1.5, 1});
    const GlView* v = gl_view();
    for (Vec3 p : {Vec3{400, 300, 0}, Vec3{10, 590, 35}, Vec3{700, 20, -80}}) {
        Vec3 n{}, back{};
        ASSERT_EQ(gl_project_point(&p, &n), 1);
        // Normalised coordinates run from -1 to 1; (n + 1) / 2 brings them to 0 to 1, and x and y
        // are then scaled to viewport pixels. Depth stays between 0 and 1, the form gl_unproject
        // takes.
        ASSERT_EQ(gl_unproject((n.x + 1) / 2 * v->viewport_width, (n.y + 1) / 2 * v->viewport_height,
                               (n.z + 1) / 2, &back),
                  1);
        EXPECT_NEAR(back.x, p.x, 1e-8);
        EXPECT_NEAR(back.y, p.y, 1e-8);
        EXPECT_NEAR(back.z, p.z, 1e-8);
    }
}

TEST(GlCameraLights, PositionByPlacement)
{
    // A flat view of a page 800 × 600 without margins: the line of sight
    // runs down the z axis through the page centre, the near plane lies at
    // the eye distance 1000.
    store({800, 600, 800, 600, 0, 0, 0, 0, 90, 0, 1.0, 0});
    GlLight l{};
    l.position[0] = 1, l.position[1] = 2, l.position[2] = 3;
    l.direction[0] = 0, l.direction[1] = 0.6, l.direction[2] = -0.8;
    // The fourth component is 1 for a light at a place and 0 for one that is only a direction. A
    // camera-relative light sits at the eye or points along the line of sight, ignoring its own
    // fields. Otherwise the position is used as it stands, or the direction is negated, (0, 0.6,
    // -0.8) becoming (0, -0.6, 0.8), because OpenGL wants the vector towards the light.
    const struct {
        int32_t camera_relative, positional;
        double x, y, z, w;
    } cases[] = {
        {1, 1, 400, 300, 1000, 1}, {1, 0, 0, 0, 1, 0}, {0, 1, 1, 2, 3, 1}, {0, 0, 0, -0.6, 0.8, 0},
    };
    for (const auto& c : cases) {
        l.camera_relative = c.camera_relative;
        l.positional = c.positional;
        double p[4] = {};
        ASSERT_EQ(gl_light_position(&l, p), 1);
        EXPECT_NEAR(p[0], c.x, 1e-9) << c.camera_relative << c.positional;
        EXPECT_NEAR(p[1], c.y, 1e-9) << c.camera_relative << c.positional;
        EXPECT_NEAR(p[2], c.z, 1e-9) << c.camera_relative << c.positional;
        EXPECT_EQ(p[3], c.w);
    }
    EXPECT_EQ(gl_light_position(nullptr, nullptr), 0);
}

TEST(GlCameraState, PlanePassMarksFollowATiltedPage)
{
    // A screen-aligned mark drawn at gl_page_to_screen with an identity
    // modelview lands where the camera shows the page point.
    store({1000, 700, 800, 600, 40, 30, 10, 50, 60, 30, 1.5, 1});
    const GlView* v = gl_view();
    gl_set_render_pass(0);
    for (Vec2 page : {Vec2{0, 0}, Vec2{800, 600}, Vec2{123.5, 456.25}}) {
        Vec3 p{page.x, page.y, 0}, n{};
        ASSERT_EQ(gl_project_point(&p, &n), 1);
        Vec2 s{};
        ASSERT_EQ(gl_page_to_screen(&page, &s), 1);
        double drawn[3] = {s.x, s.y, 0};
        // Just the projection is applied, standing for a mark drawn with an identity modelview.
        // The result must equal the full camera projection of the same page point.
        mat4_transform_point(v->projection, drawn);
        EXPECT_NEAR(drawn[0], n.x, 1e-12);
        EXPECT_NEAR(drawn[1], n.y, 1e-12);
    }
}
