// 3D models, contact shadows and the virtual compass on a real OpenGL
// context (Mesa's software renderer). The instrument scenes are the test's
// own boxes, written as scene XML and loaded as the program loads its
// built-in ones, so that the frames depend on this test alone. Each frame
// runs the camera, the frame start, the page and the five passes with their
// states, calling the drawers in every pass as the render pass would.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_model.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_slab.h"
#include "render/gl_sprite.h"
#include "render/gl_style.h"
#include "render/gl_translucent.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"
#include "support/gui/gl_compare.h"
#include "support/gui/gl_figure_host.h"
#include "support/gui/gl_host.h"

namespace {

const double kPi = 3.14159265358979323846;
const int kWidth = 320, kHeight = 240;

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

// One white light along the line of sight: a face turned to the viewer
// shows its colour, a face turned away stays black.
void head_light(void)
{
    GlLightTable* t = gl_light_table();
    *t = GlLightTable{};
    t->lights[0] = GlLight{1, 1, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {1, 0, 0}};
    t->shininess = 1;
}

struct Camera {
    double zoom = 1, elevation = 90, azimuth = 0;
};

// Where a page point shows in the window (orthographic camera): the page
// turns about its centre by the azimuth and tilts away by 90° − elevation.
void window_of(const Camera& c, double x, double y, double z, double* wx, double* wy)
{
    const double az = c.azimuth * kPi / 180, tilt = (90 - c.elevation) * kPi / 180;
    const double px = x - kWidth / 2.0, py = y - kHeight / 2.0;
    const double rx = px * std::cos(az) - py * std::sin(az), ry = px * std::sin(az) + py * std::cos(az);
    const double ty = ry * std::cos(tilt) - z * std::sin(tilt), tz = ry * std::sin(tilt) + z * std::cos(tilt);
    const double w = 1 - 0.0005 * tz;
    *wx = kWidth / 2.0 + c.zoom * rx / w;
    *wy = kHeight / 2.0 + c.zoom * ty / w;
}

// ---- Scene XML of boxes --------------------------------------------------------------------------

struct Box {
    double x0, x1, y0, y1, z0, z1;
    int material;
};

struct Material {
    double r, g, b;
    int texture;  // -1 for none
};

void append_numbers(std::string& out, std::initializer_list<double> values)
{
    for (double v : values) {
        out += std::to_string(v);
        out += ' ';
    }
}

// Six faces of four corners each, counterclockwise seen from outside, with
// their normals and texture coordinates.
std::string box_object(int id, const Box& b)
{
    const double x[2] = {b.x0, b.x1}, y[2] = {b.y0, b.y1}, z[2] = {b.z0, b.z1};
    struct Face {
        int corners[4][3];
        double normal[3];
    } faces[] = {
        {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 0, 1}},
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {1, 0, 0}},
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {-1, 0, 0}},
        {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {0, 1, 0}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0}},
    };
    std::string vertices, normals, uvs, triangles;
    const double corner_uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            const int* c = faces[f].corners[k];
            append_numbers(vertices, {x[c[0]], y[c[1]], z[c[2]]});
            append_numbers(normals, {faces[f].normal[0], faces[f].normal[1], faces[f].normal[2]});
            append_numbers(uvs, {corner_uv[k][0], corner_uv[k][1]});
        }
        const int v = 4 * f;
        triangles += std::to_string(v) + ' ' + std::to_string(v + 1) + ' ' + std::to_string(v + 2) + ' ' +
                     std::to_string(v) + ' ' + std::to_string(v + 2) + ' ' + std::to_string(v + 3) + ' ';
    }
    return "<object id=\"" + std::to_string(id) + "\"><material_id>" + std::to_string(b.material) +
           "</material_id><vertices count=\"24\">" + vertices + "</vertices><normals count=\"24\">" + normals +
           "</normals><uvs count=\"24\">" + uvs + "</uvs><triangles count=\"12\">" + triangles +
           "</triangles></object>";
}

std::string scene_text(const std::vector<Material>& materials, const std::vector<Box>& boxes,
                       const std::vector<QByteArray>& textures = {})
{
    std::string out = "<scene>";
    if (!textures.empty()) {
        out += "<textures count=\"" + std::to_string(textures.size()) + "\">";
        for (size_t i = 0; i < textures.size(); ++i)
            out += "<texture id=\"" + std::to_string(i) + "\" size=\"" + std::to_string(textures[i].size()) + "\">" +
                   textures[i].toBase64().toStdString() + "</texture>";
        out += "</textures>";
    }
    out += "<materials count=\"" + std::to_string(materials.size()) + "\">";
    for (size_t i = 0; i < materials.size(); ++i) {
        const Material& m = materials[i];
        std::string colour;
        append_numbers(colour, {m.r, m.g, m.b});
        out += "<material id=\"" + std::to_string(i) + "\">";
        if (m.texture >= 0)
            out += "<texture_id>" + std::to_string(m.texture) + "</texture_id>";
        out += "<ambiant>" + colour + "</ambiant><diffuse>" + colour + "</diffuse><specular>0 0 0</specular>";
        out += "</material>";
    }
    out += "</materials><objects count=\"" + std::to_string(boxes.size()) + "\">";
    for (size_t i = 0; i < boxes.size(); ++i)
        out += box_object(static_cast<int>(i), boxes[i]);
    return out + "</objects></scene>";
}

// A PNG of 8 × 8 squares in two colours.
QByteArray checker_png(QColor a, QColor b)
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, ((x / 8 + y / 8) % 2 ? a : b).rgb());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The compass's parts as boxes along their local z, at the lengths the pose
// gives them (drawn at 0.7): needle leg dark grey, pencil foot blue, upper
// leg green, head red; the other meshes are small grey blocks.
std::string compasses_text(void)
{
    const double s = 1 / 0.7;
    std::vector<Box> boxes(13, Box{-2, 2, -2, 2, 0, 4, 0});
    boxes[4] = Box{-4, 4, -4, 4, 0, 183.631 * s, 0};
    boxes[3] = Box{-4, 4, -4, 4, 0, 105.581 * s, 1};
    boxes[5] = Box{-4, 4, -4, 4, 0, 78.05 * s, 2};
    boxes[2] = Box{-6.3 * s, 6.3 * s, -8, 8, -8, 8, 3};
    return scene_text({{0.3, 0.3, 0.3, -1}, {0.1, 0.2, 0.9, -1}, {0.1, 0.8, 0.2, -1}, {0.9, 0.1, 0.1, -1}}, boxes);
}

// The contact shadow: a square a hundredth above the page across the unit
// box, facing up.
std::string distributor_text(void)
{
    return "<scene><objects count=\"1\"><object id=\"0\"><vertices count=\"4\">-1 -1 0.01 1 -1 0.01 1 1 0.01 -1 1 "
           "0.01</vertices><normals count=\"4\">0 0 1 0 0 1 0 0 1 0 0 1</normals><triangles count=\"2\">0 1 2 0 2 "
           "3</triangles></object></objects></scene>";
}

std::string not_found_text(void)
{
    return scene_text({{1, 1, 1, 0}}, {Box{0, 1, 0, 1, 0, 1, 0}}, {checker_png(Qt::magenta, Qt::white)});
}

DrawStyle model_style(uint32_t flags = 0)
{
    DrawStyle s{};
    s.pensize = 1;
    s.filled = 1;
    for (int i = 0; i < 4; ++i) {
        s.pencolor[i] = 1;
        s.fillcolor[i] = 1;
    }
    s.pencolor[0] = s.pencolor[1] = s.pencolor[2] = 0.2;
    s.flags = flags;
    return s;
}

ModelPlacement placement_of(double x0, double y0, double x1, double y1)
{
    // Corner 3 is the origin, corner 2 along x, corner 0 along y.
    ModelPlacement p;
    const double c[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    std::memcpy(p.corners, c, sizeof c);
    return p;
}

class GlModels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.show_and_settle()) << "no OpenGL context of the window's size on this display";
        host.makeCurrent();
        instruments_free();
        const std::string compasses = compasses_text(), missing = not_found_text(), shadow = distributor_text();
        ASSERT_EQ(instruments_load(compasses.data(), compasses.size(), missing.data(), missing.size(), nullptr, 0,
                                   nullptr, 0, nullptr, 0, shadow.data(), shadow.size(), nullptr, 0),
                  1);
        ASSERT_NE(instruments_scene(INSTRUMENT_COMPASSES), nullptr);
        ASSERT_EQ(instruments_scene(INSTRUMENT_COMPASSES)->object_count, 13u);
        gl_figure_host_upload_textures(const_cast<ModelScene*>(instruments_scene(INSTRUMENT_MODEL_NOT_FOUND)));
        shipped_lights();
    }

    void TearDown() override
    {
        instruments_free();
        for (ModelScene* s : owned)
            scene_free(s);
        shipped_lights();
    }

    bool paint(const Camera& c, const std::function<void()>& draw, int shadow = 0)
    {
        return host.render([&](GlTestHost&) {
            gl_set_camera(kWidth, kHeight, kWidth, kHeight, 0, 0, 0, 0, c.elevation, c.azimuth, c.zoom, 0);
            PageFrame frame{};
            frame.shadow = static_cast<uint8_t>(shadow);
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

    ModelScene* own(const std::string& text)
    {
        ModelScene* scene = scene_read(text.data(), text.size());
        owned.push_back(scene);
        return scene;
    }

    GlPixel at(const Camera& c, double x, double y, double z)
    {
        double wx, wy;
        window_of(c, x, y, z, &wx, &wy);
        return host.pixel(static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy)));
    }

    GlTestHost host{kWidth, kHeight};
    std::vector<ModelScene*> owned;
};

bool near_colour(const GlPixel& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Seen from above under a light along the line of sight, an opaque box shows
// its lit top face; drawn inside out it would show the inside of its floor,
// turned away from the light.
TEST_F(GlModels, ModelShowsItsOutsideLitFromTheViewer)
{
    head_light();
    ModelScene* box = own(scene_text({{0.8, 0.4, 0.1, -1}}, {Box{0, 1, 0, 1, 0, 1, 0}}));
    const ModelPlacement place = placement_of(100, 70, 220, 170);
    const DrawStyle style = model_style();
    for (double elevation : {90.0, 50.0}) {
        SCOPED_TRACE(elevation);
        Camera cam;
        cam.elevation = elevation;
        cam.azimuth = 20;
        ASSERT_TRUE(paint(cam, [&] { gl_draw_model3d(box, &place, 40, &style); }));
        const GlPixel top = at(cam, 160, 120, 40);
        EXPECT_GT(top.r, 150) << "the top face is lit";
        EXPECT_GT(top.r, top.b + 100) << "in the box's colour";
    }
}

// A model textured through the host under the program's lights: the checker
// shows on its top, and its faces are shaded apart.
TEST_F(GlModels, LitTexturedModelMatchesItsReference)
{
    ModelScene* box = own(scene_text({{1, 1, 1, 0}}, {Box{0, 1, 0, 1, 0, 1, 0}},
                                     {checker_png(QColor(230, 40, 30), QColor(240, 220, 40))}));
    ASSERT_EQ(gl_figure_host_upload_textures(box), 1);
    const ModelPlacement place = placement_of(110, 80, 210, 160);
    const DrawStyle style = model_style();
    Camera cam;
    cam.elevation = 45;
    cam.azimuth = 30;
    ASSERT_TRUE(paint(cam, [&] { gl_draw_model3d(box, &place, 50, &style); }));
    int red = 0, yellow = 0;
    for (double x = 115; x < 205; x += 3)
        for (double y = 85; y < 155; y += 3) {
            const GlPixel p = at(cam, x, y, 50);
            red += p.r > 120 && p.g < p.r / 2 && p.b < p.r / 2;
            yellow += p.r > 120 && p.g > 100 && p.b < p.g / 2;
        }
    EXPECT_GT(red, 40) << "red squares of the texture";
    EXPECT_GT(yellow, 40) << "yellow squares of the texture";
    EXPECT_EQ(gl_compare_reference(host, "model_textured_lit.png"), "");
}

TEST_F(GlModels, MissingSceneIsDrawnAsTheModelNotFoundBox)
{
    const ModelPlacement place = placement_of(100, 70, 220, 170);
    const DrawStyle style = model_style();
    Camera cam;
    cam.elevation = 60;
    cam.azimuth = 15;
    ASSERT_TRUE(paint(cam, [&] { gl_draw_model3d(nullptr, &place, 30, &style); }));
    int magenta = 0;
    for (double x = 105; x < 215; x += 4)
        for (double y = 75; y < 165; y += 4) {
            const GlPixel p = at(cam, x, y, 30);
            magenta += p.r > 100 && p.b > 100 && p.g < p.r / 2;
        }
    EXPECT_GT(magenta, 100) << "the placeholder's texture";
    EXPECT_EQ(gl_compare_reference(host, "model_not_found.png"), "");
    // Without the placeholder loaded there is nothing to draw.
    instruments_free();
    ASSERT_TRUE(paint(cam, [&] { gl_draw_model3d(nullptr, &place, 30, &style); }));
    EXPECT_TRUE(near_colour(at(cam, 160, 120, 30), 255, 255, 255, 8)) << "the page shows";
}

// A selected model gets a blue rim around its outline, washed over the
// page, from its faces grown along their normals; its body stays in its own
// colour. Seen tilted, so that the grown sides show.
TEST_F(GlModels, SelectedModelHasABlueRim)
{
    ModelScene* box = own(scene_text({{0.9, 0.6, 0.1, -1}}, {Box{0, 1, 0, 1, 0, 1, 0}}));
    const ModelPlacement place = placement_of(100, 70, 220, 170);
    auto blue = [](const GlPixel& p) { return p.b > p.r + 40 && p.b > 150; };
    auto count_blue = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += blue(host.pixel(x, y));
        return n;
    };
    Camera cam;
    cam.elevation = 50;
    cam.azimuth = 20;
    const DrawStyle selected = model_style(0x1);
    ASSERT_TRUE(paint(cam, [&] { gl_draw_model3d(box, &place, 20, &selected); }));
    EXPECT_GT(count_blue(), 300) << "a rim a few pixels wide around the model";
    EXPECT_FALSE(blue(at(cam, 160, 120, 20))) << "the body is not washed";
    EXPECT_EQ(gl_compare_reference(host, "model_selected_rim.png"), "");
    const DrawStyle plain = model_style();
    ASSERT_TRUE(paint(cam, [&] { gl_draw_model3d(box, &place, 20, &plain); }));
    EXPECT_EQ(count_blue(), 0) << "no rim unselected";
}

// Raised models, images and polygons (bit 0x400) lie on a bluish shadow a
// little wider than themselves, but only while the frame asks for shadows.
TEST_F(GlModels, ContactShadowOnlyWithTheFramesShadowFlag)
{
    head_light();
    ModelScene* box = own(scene_text({{0.2, 0.7, 0.2, -1}}, {Box{0, 1, 0, 1, 0, 1, 0}}));
    const ModelPlacement place = placement_of(100, 70, 220, 170);
    const DrawStyle raised = model_style(0x400);
    const double corners[8] = {100, 70, 220, 70, 220, 170, 100, 170};
    const double square[12] = {100, 70, 220, 70, 220, 170, 100, 70, 220, 170, 100, 170};
    const int32_t edges[6] = {1, 1, 0, 0, 1, 1};
    DrawStyle filled = raised;
    filled.fillcolor[0] = 0.2;
    filled.fillcolor[1] = 0.7;
    filled.fillcolor[2] = 0.2;
    struct Case {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"model", [&] { gl_draw_model3d(box, &place, 20, &raised); }},
        {"polygon", [&] { gl_draw_triangles(8, corners, 12, square, 6, edges, &filled); }},
        {"image", [&] {
             gl_draw_image(host.textures()[1], 0, 8, corners, &raised, 0, 0, 1, 1, host.textures(), nullptr);
         }},
    };
    Camera cam;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(paint(cam, c.draw, 0));
        EXPECT_TRUE(near_colour(at(cam, 160, 70 - 3, 0), 255, 255, 255, 6)) << "no shadow without the flag";
        ASSERT_TRUE(paint(cam, c.draw, 1));
        // A quarter of (0.5, 0.5, 1) lit from the front over the white
        // page: (223, 223, 255), lighter where the shiny flush of pass 1
        // draws it (what images queue in pass 0); a shadow lit from behind
        // would darken the page grey.
        const GlPixel p = at(cam, 160, 70 - 3, 0);
        EXPECT_TRUE(p.b > 250 && p.r < 245 && p.r > 215 && std::abs(p.r - p.g) < 4)
            << int(p.r) << "," << int(p.g) << "," << int(p.b);
        EXPECT_TRUE(near_colour(at(cam, 160, 70 - 8, 0), 255, 255, 255, 6)) << "the shadow ends 5 units out";
        if (std::string(c.name) == "model") {
            EXPECT_EQ(gl_compare_reference(host, "model_shadow.png"), "");
        }
    }
}

// A mesh that reached the drawer with a face past its vertices and fewer
// normals than vertices: the face is skipped, the others are lit by their
// face normals, and nothing outside the arrays is read.
TEST_F(GlModels, TranslucentMeshSkipsFacesOutsideItsArrays)
{
    double vertices[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    double normals[6] = {0, 0, 1, 0, 0, 1};
    int32_t triangles[9] = {0, 1, 2, 0, 2, 99, -1, 2, 3};
    ModelObject mesh{};
    mesh.vertex_count = 4;
    mesh.normal_count = 2;
    mesh.triangle_count = 3;
    mesh.vertices = vertices;
    mesh.normals = normals;
    mesh.triangles = triangles;
    ModelScene scene{};
    scene.object_count = 1;
    scene.objects = &mesh;
    ASSERT_EQ(gl_camera_store(kWidth, kHeight, kWidth, kHeight, 0, 0, 0, 0, 90, 0, 1, 0), 1);
    gl_set_render_pass(1);
    bsp_queue_clear();
    glColor4d(0.5, 0.5, 1, 0.25);
    const Vec3 origin{100, 100, 0}, x{50, 0, 0}, y{0, 50, 0}, z{0, 0, 1};
    gl_draw_mesh_translucent(&scene, &origin, &x, &y, &z);
    ASSERT_EQ(bsp_queue_count(), 1);
    EXPECT_DOUBLE_EQ(bsp_queued(0)->colour[3], 0.25) << "in the current colour";
    gl_draw_mesh_translucent(nullptr, &origin, &x, &y, &z);
    gl_draw_mesh_translucent(&scene, &origin, nullptr, &y, &z);
    EXPECT_EQ(bsp_queue_count(), 1);
    bsp_queue_clear();
}

// The compass hint stands closed on the needle while the centre is picked,
// and opens from the needle to the pencil while the circle is.
TEST_F(GlModels, CompassStandsClosedAndOpenAsTheHintSays)
{
    Camera cam;
    cam.elevation = 25;
    cam.azimuth = 0;
    cam.zoom = 0.55;
    const DrawStyle style = model_style();
    const int32_t center[1] = {1}, circle[1] = {2};
    const double needle[2] = {100, 220}, open[4] = {100, 220, 260, 220};
    auto grey = [](const GlPixel& p) { return std::abs(p.r - p.b) < 20 && p.r < 150 && p.r > 20; };
    auto blue = [](const GlPixel& p) { return p.b > p.r + 60; };

    ASSERT_TRUE(paint(cam, [&] { gl_draw_compass_hint_slot(center, 2, needle, &style); }));
    EXPECT_TRUE(grey(at(cam, 100, 220, 60))) << "the needle leg stands on the needle";
    EXPECT_FALSE(blue(at(cam, 260, 220, 30))) << "nothing at the open pencil";
    EXPECT_EQ(gl_compare_reference(host, "compass_closed.png"), "");

    ASSERT_TRUE(paint(cam, [&] { gl_draw_compass_hint_slot(circle, 4, open, &style); }));
    GlCompassPose pose;
    ASSERT_EQ(gl_compass_pose(100, 220, 260, 220, &pose), 1);
    const double foot_a = (pose.spread + pose.knee[0]) / 2, foot_h = pose.knee[1] / 2;
    EXPECT_TRUE(blue(at(cam, 100 + foot_a, 220, foot_h))) << "the pencil foot leans to the pencil";
    EXPECT_TRUE(grey(at(cam, 100 + pose.hinge[0] / 2, 220, pose.hinge[1] / 2))) << "the needle leg leans out";
    EXPECT_EQ(gl_compare_reference(host, "compass_open.png"), "");

    // Only pass 1 draws it, and only for the compass's own tags.
    ASSERT_TRUE(paint(cam, [&] {
        if (gl_get_render_pass() != 1)
            gl_draw_compass_hint("virtual_compass_pick_circle", 28, open, &style);
        gl_draw_compass_hint("virtual_compass_pick_circl", 27, open, &style);
        gl_draw_compass_hint("virtual_compass_pick_circle", 27, open, &style);
    }));
    EXPECT_FALSE(blue(at(cam, 100 + foot_a, 220, foot_h)));
}

}  // namespace
