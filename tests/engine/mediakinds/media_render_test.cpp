// Images and models drawn into a recording host: the image over its
// corners, the model with its depth, and the dispenser hint at their top
// right corner, a model's lifted to its top.
#include "engine/renderkind/renderkind_fixture.h"

#include "kernel/figure.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"

namespace {

// A tilted view that shows a point of height h (in view pixels) that many
// pixels higher on the screen.
int raise_by_height(Figure*, double sx, double sy, double height, double* out_x, double* out_y)
{
    *out_x = sx;
    *out_y = sy - height;
    return 1;
}

class MediaRender : public RenderKindTest {
protected:
    FigObject* image()
    {
        FigObject* m = obj_create_freemedia(list);
        const Vec2 at{0, 0};
        EXPECT_EQ(obj_set_media_position(m, &at, 0), 1);
        EXPECT_EQ(obj_set_media_size(m, 4, 2), 1);
        EXPECT_EQ(obj_set_media_file(m, "sun.png"), 1);
        return m;
    }
    FigObject* model()
    {
        FigObject* m = obj_create_freemodel3(list);
        const Vec2 at{0, 0};
        EXPECT_EQ(obj_set_model3_position(m, &at, 0), 1);
        EXPECT_EQ(obj_set_model3_size(m, 4, 2), 1);
        EXPECT_EQ(obj_set_model3_depth(m, 3), 1);
        EXPECT_EQ(obj_set_model3_file(m, "cube.3ds"), 1);
        return m;
    }
};

TEST_F(MediaRender, TheImageAndTheModelAreDrawnOverTheirCorners)
{
    draw(image());
    ASSERT_EQ(count(DRAW_IMAGE), 1u);
    EXPECT_VALUES(host.of_slot(DRAW_IMAGE)[0], 80, 110, 120, 110, 120, 90, 80, 90);
    host.clear();
    draw(model());
    ASSERT_EQ(count(DRAW_MODEL3D), 1u);
}

TEST_F(MediaRender, AnImageCoveringTheWholeAreaIsStillDrawn)
{
    FigObject* m = image();
    set_area(-0.5, -0.5, 0.5, 0.5);
    draw(m);
    EXPECT_EQ(count(DRAW_IMAGE), 1u);
    set_area(3, 3, 4, 4);
    host.clear();
    draw(m);
    EXPECT_EQ(count(DRAW_IMAGE), 0u);
}

TEST_F(MediaRender, TheDispenserHintSitsAtTheTopRightCornerAndOnAModelsTop)
{
    DrawStyle style{};
    const double s = 6.6;
    render_dispenser_hint(fig, image(), &style);
    ASSERT_EQ(count(DRAW_DISPENSER_HINT), 1u);
    EXPECT_VALUES(host.of_slot(DRAW_DISPENSER_HINT)[0], 120 - s * 0.66, 90 - s * 0.34, s, s);

    host.clear();
    FigObject* m = model();
    render_dispenser_hint(fig, m, &style);
    ASSERT_EQ(count(DRAW_DISPENSER_HINT), 1u);
    EXPECT_VALUES(host.of_slot(DRAW_DISPENSER_HINT)[0], 120 - s * 0.66, 90 - s * 0.34, s, s);  // a flat view

    // Tilted: the corner at the top less 0.4356, 25.644 pixels up, to
    // whole pixels.
    host.clear();
    fig->view_3d = 1;
    fig->document_hooks.project_point = raise_by_height;
    render_dispenser_hint(fig, m, &style);
    ASSERT_EQ(count(DRAW_DISPENSER_HINT), 1u);
    EXPECT_VALUES(host.of_slot(DRAW_DISPENSER_HINT)[0], 120 - s * 0.66, 64 - s * 0.34, s, s);
    fig->view_3d = 0;
    fig->document_hooks.project_point = nullptr;
}

}  // namespace
