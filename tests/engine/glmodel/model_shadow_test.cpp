// The contact shadow as the translucent queue receives it, without a
// context: only with the frame's shadow flag, where its frame puts it, in
// the shadow colour, and turned towards the viewer however its frame is
// oriented.
#include <gtest/gtest.h>

#include <cmath>

#include "render/gl_camera.h"
#include "render/gl_model.h"
#include "render/gl_pass.h"
#include "render/gl_translucent.h"
#include "render/instrument_models.h"

namespace {

// A unit square facing up, a hundredth above the page.
const char kSquare[] =
    "<scene><objects count=\"1\"><object id=\"0\"><vertices count=\"4\">-1 -1 0.01 1 -1 0.01 1 1 0.01 -1 1 0.01"
    "</vertices><normals count=\"4\">0 0 1 0 0 1 0 0 1 0 0 1</normals><triangles count=\"2\">0 1 2 0 2 3"
    "</triangles></object></objects></scene>";

class ModelShadow : public ::testing::Test {
protected:
    void SetUp() override
    {
        instruments_free();
        ASSERT_EQ(instruments_load(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, kSquare,
                                   sizeof kSquare - 1, nullptr, 0),
                  1);
        ASSERT_EQ(gl_camera_store(400, 300, 400, 300, 0, 0, 0, 0, 60, 20, 1, 0), 1);
        gl_set_render_pass(1);
        bsp_queue_clear();
    }
    void TearDown() override
    {
        instruments_free();
        bsp_queue_clear();
        gl_frame_store(0, 0);
    }
};

// The signed area of a queued triangle on the screen and the way its first
// normal faces (towards the viewer is negative device z).
double screen_turn(const TranslucentTriangle* t)
{
    const Vec3 *a = &t->vertices[0], *b = &t->vertices[1], *c = &t->vertices[2];
    return (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
}

TEST_F(ModelShadow, QueuedOnlyWithTheFramesShadowFlag)
{
    const Vec3 centre{200, 150, 0}, ax{50, 0, 0}, ay{0, 30, 0}, az{0, 0, 5};
    gl_frame_store(0, 0);
    gl_draw_shadow(&centre, &ax, &ay, &az);
    EXPECT_EQ(bsp_queue_count(), 0);
    gl_frame_store(0, 1);
    gl_draw_shadow(&centre, &ax, &ay, &az);
    ASSERT_EQ(bsp_queue_count(), 2);
    const TranslucentTriangle* t = bsp_queued(0);
    EXPECT_EQ(t->cls, TRANSLUCENT_FLAT);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(t->colour[i], GL_SHADOW_COLOUR[i]);
    // Its first corner is the scene's (-1, -1, 0.01) on the frame.
    const Vec3 corner{200 - 50, 150 - 30, 0.05};
    Vec3 expected{};
    ASSERT_EQ(gl_project_point(&corner, &expected), 1);
    EXPECT_NEAR(t->vertices[0].x, expected.x, 1e-9);
    EXPECT_NEAR(t->vertices[0].y, expected.y, 1e-9);
    EXPECT_NEAR(t->vertices[0].z, expected.z, 1e-9);
}

TEST_F(ModelShadow, UnderAnOutlineFiveUnitsWiderThanItsBox)
{
    gl_frame_store(0, 1);
    const double outline[8] = {100, 100, 160, 100, 160, 140, NAN, 0};
    gl_draw_outline_shadow(8, outline);
    ASSERT_EQ(bsp_queue_count(), 2);
    const Vec3 corner{100 - 5, 100 - 5, 0.05};
    Vec3 expected{};
    ASSERT_EQ(gl_project_point(&corner, &expected), 1);
    EXPECT_NEAR(bsp_queued(0)->vertices[0].x, expected.x, 1e-9);
    EXPECT_NEAR(bsp_queued(0)->vertices[0].y, expected.y, 1e-9);
    bsp_queue_clear();
    const double nothing[2] = {NAN, NAN};
    gl_draw_outline_shadow(2, nothing);
    gl_draw_outline_shadow(8, nullptr);
    EXPECT_EQ(bsp_queue_count(), 0);
}

// Queued faces are lit on the side they turn to the screen: a frame that
// mirrors the shadow (its y axis reversed, as the page's downward y gives)
// still queues faces that turn the same way as under an upright frame.
TEST_F(ModelShadow, FacesTurnTheSameWayUnderAMirroredFrame)
{
    gl_frame_store(0, 1);
    const Vec3 centre{200, 150, 0}, ax{50, 0, 0}, up{0, 30, 0}, down{0, -30, 0}, az{0, 0, 5};
    gl_draw_shadow(&centre, &ax, &up, &az);
    gl_draw_shadow(&centre, &ax, &down, &az);
    ASSERT_EQ(bsp_queue_count(), 4);
    const double upright = screen_turn(bsp_queued(0)), mirrored = screen_turn(bsp_queued(2));
    EXPECT_NE(upright, 0);
    EXPECT_GT(upright * mirrored, 0) << "both turn the same way on the screen";
}

}  // namespace
