// The 3D drawers, the translucent queue and filled polygons on a real
// OpenGL context (Mesa's software renderer): each frame runs the camera,
// the frame start, the page and the five passes with their states, and
// calls the drawers in every pass as the render pass would. Probes are
// computed by the test from the camera's description and the colours.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>

#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_slab.h"
#include "render/gl_solid.h"
#include "render/gl_style.h"
#include "render/gl_translucent.h"
#include "support/gui/gl_compare.h"
#include "support/gui/gl_figure_host.h"
#include "support/gui/gl_host.h"

namespace {

const double kPi = 3.14159265358979323846;
const int kWidth = 320, kHeight = 240;

// The three lights of the shipped light description.
void shipped_lights(void)
{
    GlLightTable* t = gl_light_table();
    *t = GlLightTable{};
    t->lights[0] = GlLight{1, 1, 1, {0, 0, 0}, {0, 0, 0}, {37, 37, 37}, {176, 176, 176}, {0, 0, 0}, {1, 0, 0}};
    t->lights[1] = GlLight{1, 0, 1, {0, 0, 100000}, {0, 0, -1}, {0, 0, 0}, {147, 147, 147}, {0, 0, 0}, {1, 0, 0}};
    t->lights[2] = GlLight{1, 0, 1, {-7888, -5731, -2221}, {0.788808, 0.573107, 0.222105}, {0, 0, 0}, {60, 60, 60},
                           {0, 0, 0}, {1, 0, 0}};
    t->material_specular[0] = t->material_specular[1] = t->material_specular[2] = 255;
    t->shininess = 56;
}

// One white light along the line of sight and nothing else, so that a
// surface facing the viewer shows exactly its colour.
void head_light(void)
{
    GlLightTable* t = gl_light_table();
    *t = GlLightTable{};
    t->lights[0] = GlLight{1, 1, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {1, 0, 0}};
    t->shininess = 1;
}

struct Camera {
    double zoom = 1, elevation = 90, azimuth = 0;
    int perspective = 0;
};

// Where a page point (x, y, z) shows in the window, from the camera's
// description: the page turns about its centre by the azimuth, tilts away
// by 90° − elevation (z, towards the viewer, then leans up the screen), and
// points nearer the viewer grow by 1/(1 − 0.0005·depth).
void window_of(const Camera& c, double x, double y, double z, double* wx, double* wy)
{
    const double az = c.azimuth * kPi / 180, tilt = (90 - c.elevation) * kPi / 180;
    double a = 0.0005;
    if (c.perspective && c.elevation > 60)
        a = std::fmax(0.0, (1 - (c.elevation - 60) / 30) * 0.0005);
    const double px = x - kWidth / 2.0, py = y - kHeight / 2.0;
    const double rx = px * std::cos(az) - py * std::sin(az), ry = px * std::sin(az) + py * std::cos(az);
    const double ty = ry * std::cos(tilt) - z * std::sin(tilt), tz = ry * std::sin(tilt) + z * std::cos(tilt);
    const double w = 1 - a * tz;
    *wx = kWidth / 2.0 + c.zoom * rx / w;
    *wy = kHeight / 2.0 + c.zoom * ty / w;
}

DrawStyle solid_style(double r, double g, double b, double a, uint32_t flags = 0)
{
    DrawStyle s{};
    s.pointshape = 1;
    s.pencolor[0] = 0.1;
    s.pencolor[1] = 0.1;
    s.pencolor[2] = 0.1;
    s.pencolor[3] = 1;
    s.pensize = 1;
    s.filled = 1;
    s.fillcolor[0] = r;
    s.fillcolor[1] = g;
    s.fillcolor[2] = b;
    s.fillcolor[3] = a;
    s.flags = flags;
    return s;
}

class GlSolids : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.show_and_settle()) << "no OpenGL context of the window's size on this display";
        host.makeCurrent();
        shipped_lights();
    }

    void TearDown() override { shipped_lights(); }

    // One frame: the page sheet, then `draw` called in every pass after the
    // pass's state, as the render pass does.
    bool paint(const Camera& c, const std::function<void()>& draw)
    {
        return host.render([&](GlTestHost&) {
            gl_set_camera(kWidth, kHeight, kWidth, kHeight, 0, 0, 0, 0, c.elevation, c.azimuth, c.zoom,
                          c.perspective);
            PageFrame frame{};
            frame.page_width = kWidth;
            frame.page_height = kHeight;
            frame.foreground = PageAppearance{-1, 0, 1, 1, 0, 0, 1, {1, 1, 1, 1}};
            frame.background = frame.foreground;
            gl_begin_frame(&frame);
            gl_draw_backdrop(&frame, host.textures(), 1);
            gl_draw_page_sheet(&frame, host.textures());
            for (int32_t pass = 0; pass <= 4; ++pass) {
                gl_set_render_pass(pass);
                gl_apply_render_pass_state(pass);
                draw();
            }
        });
    }

    GlTestHost host{kWidth, kHeight};
};

void expect_colour(const GlPixel& p, double r, double g, double b, int tolerance, const char* what)
{
    EXPECT_NEAR(p.r, 255 * r, tolerance) << what;
    EXPECT_NEAR(p.g, 255 * g, tolerance) << what;
    EXPECT_NEAR(p.b, 255 * b, tolerance) << what;
}

// The translucent sphere is drawn after the opaque cylinder under it, its
// near side blended over the cylinder's top: alpha·sphere + (1 − alpha)·
// cylinder, with alpha 0.4 for a sphere flashed by bit 0x800000 at phase 0.
TEST_F(GlSolids, TranslucentSphereCentreIsItsBlendOverTheOpaqueCylinder)
{
    head_light();
    const DrawStyle cylinder = solid_style(0.2, 0.6, 0.2, 1);
    const DrawStyle sphere = solid_style(0.9, 0.2, 0.2, 1, 0x800000);
    ASSERT_TRUE(paint(Camera{}, [&] {
        gl_draw_cylinder(160, 120, 80, 10, &cylinder);
        gl_draw_sphere(160, 120, 60, &sphere);
    }));
    const double a = 0.4;
    expect_colour(host.pixel(160, 120), a * 0.9 + (1 - a) * 0.2, a * 0.2 + (1 - a) * 0.6, a * 0.2 + (1 - a) * 0.2,
                  3, "sphere over cylinder");
    // Off the sphere, the cylinder's top in its own colour.
    expect_colour(host.pixel(160 + 60, 120), 0.2, 0.6, 0.2, 3, "cylinder alone");
}

// Without its flush, the translucent sphere would not show at all.
TEST_F(GlSolids, TranslucentSurfacesQueuedInPassThreeAreDrawnBeforeTheOverlay)
{
    head_light();
    const DrawStyle sphere = solid_style(0.9, 0.2, 0.2, 1, 0x800000);
    int32_t queued_before_overlay = -1;
    ASSERT_TRUE(paint(Camera{}, [&] {
        if (gl_get_render_pass() == 3) {
            gl_draw_sphere(160, 120, 60, &sphere);
            queued_before_overlay = bsp_queue_count();
        }
    }));
    EXPECT_GT(queued_before_overlay, 300);
    const GlPixel p = host.pixel(160, 120);
    EXPECT_GT(p.r, p.g + 60) << "the sphere's red shows over the white page";
    // A new frame's pass 0 empties the queue.
    gl_set_render_pass(0);
    EXPECT_EQ(bsp_queue_count(), 0);
}

// Seen from the side, a sphere of size 10 rests on the page: its lowest
// pixel is where the page point under its centre shows.
TEST_F(GlSolids, SphereRestsOnThePageWhereTheProjectionPutsItsFoot)
{
    const DrawStyle sphere = solid_style(0.2, 0.2, 0.9, 1);
    Camera side;
    side.elevation = 0;
    side.zoom = 4;
    ASSERT_TRUE(paint(side, [&] { gl_draw_sphere(160, 120, 10, &sphere); }));
    double fx, fy, tx, ty;
    window_of(side, 160, 120, 0, &fx, &fy);
    window_of(side, 160, 120, 10, &tx, &ty);
    int lowest = -1, highest = -1;
    for (int y = 0; y < kHeight; ++y) {
        const GlPixel p = host.pixel(static_cast<int>(fx), y);
        if (p.b > p.r + 40) {
            if (highest < 0)
                highest = y;
            lowest = y;
        }
    }
    ASSERT_GE(lowest, 0) << "the sphere shows";
    EXPECT_NEAR(lowest + 1, fy, 1.5) << "its foot touches the page";
    EXPECT_NEAR(highest, ty, 1.5) << "its top is 10 above the page";
}

// A selected cylinder's halo rim is washed blue; seen from the side it
// reaches below the page by the halo width (3.15 at zoom 4).
TEST_F(GlSolids, CylinderHaloReachesBelowThePageByTheHaloWidth)
{
    const DrawStyle cylinder = solid_style(0.8, 0.8, 0.2, 1, 0x1);
    Camera side;
    side.elevation = 0;
    side.zoom = 4;
    ASSERT_TRUE(paint(side, [&] { gl_draw_cylinder(160, 120, 10, 12, &cylinder); }));
    double fx, fy;
    window_of(side, 160, 120, 0, &fx, &fy);
    auto blue = [&](int y) {
        const GlPixel p = host.pixel(static_cast<int>(fx), y);
        return p.b > p.r + 30 && p.b > 150;
    };
    const double reach = 3.15 * side.zoom;
    EXPECT_TRUE(blue(static_cast<int>(fy + reach - 2))) << "blue just above the halo's lower edge";
    EXPECT_FALSE(blue(static_cast<int>(fy + reach + 2))) << "nothing below it";
    // The body itself is highlighted, not washed.
    EXPECT_FALSE(blue(static_cast<int>(fy - 20)));
}

// Opaque solids face the viewer: none of them is culled away, whichever
// side is seen.
TEST_F(GlSolids, OpaqueSolidsShowTheirFillFromAboveAndTilted)
{
    const DrawStyle fill = solid_style(0.9, 0.3, 0.1, 1);
    struct Case {
        const char* name;
        std::function<void()> draw;
        double z;  // a height inside the solid's top over (160, 120)
    } cases[] = {
        {"sphere", [&] { gl_draw_sphere(160, 120, 40, &fill); }, 20},
        {"cone", [&] { gl_draw_cone(160, 120, 30, 20, &fill); }, 5},
        {"cylinder", [&] { gl_draw_cylinder(160, 120, 30, 20, &fill); }, 20},
        {"3D point", [&] {
             DrawStyle p = fill;
             p.pointshape = 8;
             p.pencolor[0] = 0.9;
             p.pencolor[1] = 0.3;
             p.pencolor[2] = 0.1;
             const double at[3] = {160, 120, 0};
             gl_draw_3d_point(at, &p);
         }, 0},
    };
    for (const Case& c : cases) {
        for (double elevation : {90.0, 40.0}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(elevation);
            Camera cam;
            cam.elevation = elevation;
            cam.azimuth = 30;
            ASSERT_TRUE(paint(cam, c.draw));
            double wx, wy;
            window_of(cam, 160, 120, c.z, &wx, &wy);
            const GlPixel p = host.pixel(static_cast<int>(wx), static_cast<int>(wy));
            EXPECT_GT(p.r, p.b + 40) << "the fill shows, lit";
        }
    }
}

// A filled polygon lies in the page plane of a tilted view.
TEST_F(GlSolids, FilledPolygonLiesInTheTiltedPagePlane)
{
    const DrawStyle fill = solid_style(0.1, 0.2, 0.9, 1);
    const double square[12] = {100, 60, 220, 60, 220, 180, 100, 60, 220, 180, 100, 180};
    const int32_t flags[6] = {1, 1, 0, 0, 1, 1};
    Camera tilted;
    tilted.elevation = 50;
    tilted.azimuth = 20;
    ASSERT_TRUE(paint(tilted, [&] { gl_draw_triangles(0, nullptr, 12, square, 6, flags, &fill); }));
    struct Probe {
        double x, y;
        bool inside;
    } probes[] = {{110, 70, true}, {210, 170, true}, {160, 120, true}, {90, 50, false}, {230, 190, false}};
    for (const Probe& p : probes) {
        double wx, wy;
        window_of(tilted, p.x, p.y, 0, &wx, &wy);
        const GlPixel px = host.pixel(static_cast<int>(wx), static_cast<int>(wy));
        EXPECT_EQ(px.b > px.r + 100, p.inside) << p.x << "," << p.y;
    }
}

// Reference frames of three scenes, flat and tilted: an opaque cylinder
// through a translucent sphere, a translucent cone crossing a translucent
// slab, and a selected cube with its blue rim.
TEST_F(GlSolids, SceneFramesMatchTheirReferences)
{
    const DrawStyle cylinder = solid_style(0.2, 0.6, 0.2, 1);
    const DrawStyle sphere = solid_style(0.9, 0.2, 0.2, 0.4, 0x2);
    const DrawStyle cone = solid_style(0.9, 0.7, 0.1, 1, 0x800000);
    const DrawStyle slab = solid_style(0.2, 0.3, 0.9, 0.6, GL_BIT_TANGRAM | 0x2);
    DrawStyle cube = solid_style(0.5, 0.5, 0.5, 1, 0x1);
    cube.pointshape = 8;
    cube.pencolor[0] = 0.6;
    cube.pencolor[1] = 0.4;
    cube.pencolor[2] = 0.2;
    const double piece[6] = {90, 150, 230, 150, 160, 70};
    const int32_t edges[3] = {1, 1, 1};
    const double corner[3] = {160, 120, 10};
    struct Scene {
        const char* name;
        std::function<void()> draw;
    } scenes[] = {
        {"solids_cylinder_sphere", [&] {
             gl_draw_cylinder(160, 120, 30, 50, &cylinder);
             gl_draw_sphere(160, 120, 80, &sphere);
         }},
        {"solids_cone_slab", [&] {
             gl_draw_triangles(0, nullptr, 6, piece, 3, edges, &slab);
             gl_draw_cone(160, 120, 35, 40, &cone);
         }},
        {"solids_selected_cube", [&] { gl_draw_3d_point(corner, &cube); }},
    };
    for (const Scene& s : scenes) {
        for (int tilted = 0; tilted < 2; ++tilted) {
            SCOPED_TRACE(s.name);
            Camera cam;
            if (tilted) {
                cam.elevation = 55;
                cam.azimuth = 25;
                cam.perspective = 1;
            }
            cam.zoom = 1.2;
            ASSERT_TRUE(paint(cam, s.draw));
            const std::string name = std::string(s.name) + (tilted ? "_tilted.png" : "_flat.png");
            EXPECT_EQ(gl_compare_reference(host, name), "");
        }
    }
}

}  // namespace
