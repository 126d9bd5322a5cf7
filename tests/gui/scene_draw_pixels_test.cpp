// One scene mesh drawn with OpenGL (Mesa's software renderer), seen from
// above with one white light along the line of sight: its material's
// ambient colour shows, a grown mesh reaches further by the growth in page
// units whatever the modelview's scale, and a mesh whose lists do not match
// its vertices draws only what it holds.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/model_scene.h"
#include "support/gui/gl_host.h"

namespace {

const int kWidth = 320, kHeight = 240;

// A box from −1 to 1, its top face (z = 1) facing the viewer, each corner's
// normal pointing out of the box from its centre so that growth widens it;
// the first `normals` of its 24 vertices have one.
std::string box_text(int normals)
{
    const int faces[6][4][3] = {
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
    };
    const std::string out = std::to_string(1 / std::sqrt(3.0));
    std::string vertices, normal_list, list;
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            for (int a = 0; a < 3; ++a) {
                vertices += std::to_string(faces[f][k][a]) + " ";
                if (4 * f + k < normals)
                    normal_list += (faces[f][k][a] < 0 ? "-" : "") + out + " ";
            }
        }
        const int b = 4 * f;
        for (int i : {b, b + 1, b + 2, b, b + 2, b + 3})
            list += std::to_string(i) + " ";
    }
    return "<scene><materials count=\"1\"><material id=\"0\"><ambiant>0.2 0.6 0.2</ambiant>"
           "<diffuse>0.2 0.6 0.2</diffuse><specular>0 0 0</specular></material></materials>"
           "<objects count=\"1\"><object id=\"0\"><material_id>0</material_id><vertices count=\"24\">" +
           vertices + "</vertices><normals count=\"" + std::to_string(normals) + "\">" + normal_list +
           "</normals><triangles count=\"12\">" + list + "</triangles></object></objects></scene>";
}

struct SceneDeleter {
    void operator()(ModelScene* scene) const { scene_free(scene); }
};
using ScenePtr = std::unique_ptr<ModelScene, SceneDeleter>;

class SceneDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.show_and_settle()) << "no OpenGL context of the window's size on this display";
        host.makeCurrent();
        GlLightTable* t = gl_light_table();
        saved = *t;
        *t = GlLightTable{};
        t->lights[0] = GlLight{1, 1, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {1, 0, 0}};
        t->shininess = 1;
    }

    void TearDown() override { *gl_light_table() = saved; }

    // One frame from above; `draw` runs in pass 1 with the opaque state, the
    // modelview moved to the window's centre and scaled by 40.
    bool paint(const std::function<void()>& draw)
    {
        return host.render([&](GlTestHost&) {
            gl_set_camera(kWidth, kHeight, kWidth, kHeight, 0, 0, 0, 0, 90, 0, 1, 0);
            PageFrame frame{};
            frame.page_width = kWidth;
            frame.page_height = kHeight;
            frame.foreground = PageAppearance{-1, 0, 1, 1, 0, 0, 1, {1, 1, 1, 1}};
            frame.background = frame.foreground;
            gl_begin_frame(&frame);
            gl_draw_backdrop(&frame, host.textures(), 1);
            gl_draw_page_sheet(&frame, host.textures());
            gl_set_render_pass(1);
            gl_apply_render_pass_state(1);
            DrawStyle style{};
            style.fillcolor[3] = style.pencolor[3] = 1;
            gl_state_opaque(&style);
            // Which winding faces the viewer is the model drawer's choice;
            // here both sides are drawn and the depth test keeps the top.
            glDisable(GL_CULL_FACE);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glTranslated(kWidth / 2.0, kHeight / 2.0, 0);
            glScaled(40, 40, 40);
            // As the model drawer has it: lit at the scaled size.
            glEnable(GL_RESCALE_NORMAL);
            draw();
            glDisable(GL_RESCALE_NORMAL);
            glPopMatrix();
        });
    }

    bool green(int x, int y) const
    {
        const GlPixel p = host.pixel(x, y);
        return p.g > 40 && p.g > 2 * p.r && p.g > 2 * p.b;
    }

    GlTestHost host{kWidth, kHeight};
    GlLightTable saved{};
};

const double kOpaque[4] = {1, 1, 1, 1};

} // namespace

TEST_F(SceneDraw, TheMaterialShowsAndGrowthIsInPageUnits)
{
    const std::string text = box_text(24);
    ScenePtr scene(scene_read(text.data(), text.size()));
    ASSERT_TRUE(scene && scene->object_count == 1);
    ASSERT_TRUE(paint([&] { scene_draw_object(0, kOpaque, &scene->objects[0]); }));
    // The light along the line of sight meets the corners' normals at
    // 1/√3.
    const GlPixel centre = host.pixel(kWidth / 2, kHeight / 2);
    const double lit = 255 / std::sqrt(3.0);
    EXPECT_NEAR(centre.r, 0.2 * lit, 4);
    EXPECT_NEAR(centre.g, 0.6 * lit, 4);
    EXPECT_TRUE(green(kWidth / 2 + 35, kHeight / 2)) << "inside the 80-pixel top";
    EXPECT_FALSE(green(kWidth / 2 + 45, kHeight / 2)) << "outside it";

    // Grown by 10 page units along the corners' normals: the top's corners
    // move out by 10/√3 pixels on each axis, not by 40 times that.
    ASSERT_TRUE(paint([&] { scene_draw_object(10, kOpaque, &scene->objects[0]); }));
    EXPECT_TRUE(green(kWidth / 2 + 44, kHeight / 2));
    EXPECT_FALSE(green(kWidth / 2 + 50, kHeight / 2));
}

TEST_F(SceneDraw, ListsThatDoNotMatchTheVerticesDrawOnlyWhatTheyHold)
{
    // Half the normals: the box is drawn without them, as is and grown.
    const std::string few = box_text(12);
    ScenePtr scene(scene_read(few.data(), few.size()));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objects[0].normal_count, 12u);
    for (double growth : {0.0, 5.0}) {
        ASSERT_TRUE(paint([&] { scene_draw_object(growth, kOpaque, &scene->objects[0]); }));
        EXPECT_TRUE(green(kWidth / 2, kHeight / 2)) << growth;
    }

    // A hand-built mesh whose second triangle points past its vertices: the
    // first is drawn, the second skipped.
    const std::string text = box_text(24);
    ScenePtr stray(scene_read(text.data(), text.size()));
    ASSERT_TRUE(stray);
    ModelObject& object = stray->objects[0];
    object.triangle_count = 2;
    object.triangles[3] = 0;
    object.triangles[4] = 2;
    object.triangles[5] = 4000000;
    for (double growth : {0.0, 5.0}) {
        ASSERT_TRUE(paint([&] { scene_draw_object(growth, kOpaque, &object); }));
        // One side of the top's diagonal only.
        EXPECT_NE(green(kWidth / 2 + 30, kHeight / 2), green(kWidth / 2 - 30, kHeight / 2)) << growth;
    }
    ASSERT_TRUE(paint([&] { scene_draw_object(0, kOpaque, nullptr); }));
    EXPECT_FALSE(green(kWidth / 2, kHeight / 2));
}
