// Images and models under the pointer, through the document's entry points:
// moved by their inside, resized by a corner, each drag one undo step.
#include "engine/drag/drag_fixture.h"

#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "tools/pointer_handlers.h"

namespace {

// Drives pointer drags on a figure holding a 4 by 2 image centred on the origin, then reads the
// result back through the kernel getters. SetUp places the image, settles the document and stores
// its text in before. A test picks pixels from world points, drags through them, and turns the
// pixels it really used back into world points, so the tight tolerances do not depend on where a
// pixel falls. A test that adds objects must settle and take before again, because
// expect_one_undo_step compares the whole figure text with it.
class ImageDrag : public DragDocument {
protected:
    void SetUp() override
    {
        DragDocument::SetUp();
        image = place(obj_create_freemedia(fig->objects));
        const Vec2 at{0, 0};
        ASSERT_EQ(obj_set_media_position(image, &at, 0), 1);
        ASSERT_EQ(obj_set_media_size(image, 4, 2), 1);
        ASSERT_EQ(obj_set_media_file(image, "picture.png"), 1);
        settle();
        before = figure_text(doc.get());
    }

    Vec2 centre()
    {
        Vec2 c{};
        EXPECT_EQ(obj_get_media_position(image, &c), 1);
        return c;
    }
    Vec2 size()
    {
        Vec2 s{};
        EXPECT_EQ(obj_get_media_size(image, &s.x, &s.y), 1);
        return s;
    }
    // One drag is one step: undo gives back the figure text byte for byte.
    void expect_one_undo_step()
    {
        // The order matters: the single undo must restore the text first, and only then may
        // nothing be left to undo. A drag recorded as one step per pointer move would fail both
        // checks.
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before) << first_difference(figure_text(doc.get()), before);
        EXPECT_EQ(doc_can_undo(doc.get()), 0);
    }

    FigObject* image = nullptr;
    std::string before;
};

TEST_F(ImageDrag, AnImageMovesByItsInside)
{
    // The grab lies inside the image, which spans -2 to 2 by -1 to 1, but off its centre. An image
    // that jumped with its centre to the pointer would therefore end in the wrong place.
    const Pixel start = pixel_of(Vec2{0.5, 0.25});
    const Pixel end = {start.x + 70, start.y - 35};
    drag({start, {start.x + 20, start.y - 10}, end});
    // The centre began at the origin, so its final position equals the world distance between the
    // first and last pixel. The pixel passed in between must leave no trace.
    const Vec2 moved = Vec2{world_of(end).x - world_of(start).x, world_of(end).y - world_of(start).y};
    EXPECT_NEAR(centre().x, moved.x, 1e-9);
    EXPECT_NEAR(centre().y, moved.y, 1e-9);
    EXPECT_EQ(size().x, 4);
    EXPECT_EQ(size().y, 2);
    expect_one_undo_step();
}

TEST_F(ImageDrag, ACornerResizesKeepingTheAspectOrFreelyWithControl)
{
    // The corner (2, 1) is dragged to about (3, 3). With the aspect kept, the half width 3 gives
    // width 6 and height 6 / 2 = 3; with Control each axis follows the pointer, giving 6 by 6.
    struct Case {
        const char* name;
        int32_t modifiers;
        Vec2 to;
        Vec2 size;
    } const cases[] = {
        {"aspect kept", 0, {3, 3}, {6, 3}},
        {"free with Control", POINTER_CONTROL, {3, 3}, {6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixel corner = pixel_of(Vec2{2, 1});
        const Pixel end = pixel_of(c.to);
        drag({corner, {corner.x + 10, corner.y - 10}, end}, c.modifiers);
        const Vec2 reached = world_of(end);
        // The centre stays fixed, so the width is twice the pointer's horizontal distance from the
        // origin.
        const double width = 2 * std::fabs(reached.x);
        EXPECT_NEAR(size().x, width, 1e-9);
        EXPECT_NEAR(size().y, c.modifiers ? 2 * std::fabs(reached.y) : width / 2, 1e-9);
        // These looser checks tie the result to the round numbers of the table, with room for the
        // pixel grid.
        EXPECT_NEAR(size().x, c.size.x, 0.05);
        EXPECT_NEAR(size().y, c.size.y, 0.05);
        EXPECT_EQ(centre().x, 0) << "the centre stays";
        EXPECT_EQ(centre().y, 0);
        // The undo also brings back the 4 by 2 image, so the next case finds its corner at (2, 1)
        // again.
        expect_one_undo_step();
    }
}

TEST_F(ImageDrag, ASizeUnderAQuarterIsNotTaken)
{
    const Pixel corner = pixel_of(Vec2{2, 1});
    // A corner this close to the centre asks for a size of about 0.1 by 0.1. The first drag has no
    // stop in between, so no acceptable size is ever offered and the figure text must not change.
    const Pixel middle = pixel_of(Vec2{0.05, 0.05});
    drag({corner, middle}, POINTER_CONTROL);
    EXPECT_EQ(size().x, 4);
    EXPECT_EQ(size().y, 2);
    EXPECT_EQ(figure_text(doc.get()), before);
    // Passing below the quarter keeps the last size above it.
    const Pixel on_the_way = pixel_of(Vec2{1, 0.5});
    // The stop at (1, 0.5) gives 2 by 1, which is taken; the last point is then refused and that
    // size remains.
    drag({corner, on_the_way, middle}, POINTER_CONTROL);
    EXPECT_NEAR(size().x, 2, 0.05);
    EXPECT_NEAR(size().y, 1, 0.05);
}

TEST_F(ImageDrag, AFreeModelMovesWithThePointer)
{
    FigObject* model = place(obj_create_freemodel3(fig->objects));
    const Vec2 at{-6, -4};
    ASSERT_EQ(obj_set_model3_position(model, &at, 0), 1);
    ASSERT_EQ(obj_set_model3_size(model, 2, 2), 1);
    settle();
    // The snapshot from SetUp does not contain the model, so it is taken again here.
    before = figure_text(doc.get());
    // The model spans -7 to -5 by -5 to -3, so this is the middle of its right edge.
    const Pixel edge = pixel_of(Vec2{-5, -4});
    const Pixel end = {edge.x + 40, edge.y + 20};
    drag({edge, {edge.x + 20, edge.y + 10}, end});
    Vec2 got{};
    ASSERT_EQ(obj_get_model3_position(model, &got), 1);
    const Vec2 moved = Vec2{world_of(end).x - world_of(edge).x, world_of(end).y - world_of(edge).y};
    EXPECT_NEAR(got.x, at.x + moved.x, 1e-9);
    EXPECT_NEAR(got.y, at.y + moved.y, 1e-9);
    expect_one_undo_step();
}

// A template image or model on a point stays; the drag takes a copy of it
// on a new point, with the template's file, size and depth.
TEST_F(ImageDrag, ATemplateOnAPointIsCopiedAndTheCopyDragged)
{
    struct Case {
        const char* name;
        bool model;
    } const cases[] = {{"image", false}, {"model", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds are 2 by 2 around (5, 5), so one grab point, (6, 5) on the right edge, serves
        // both rounds.
        FigObject* holder = point(5, 5);
        FigObject* model = place(c.model ? obj_create_attachedmodel3(fig->objects, holder)
                                         : obj_create_attachedmedia(fig->objects, holder));
        if (c.model) {
            ASSERT_EQ(obj_set_model3_size(model, 2, 2), 1);
            ASSERT_EQ(obj_set_model3_depth(model, 1.5), 1);
            ASSERT_EQ(obj_set_model3_file(model, "cube.3ds"), 1);
        } else {
            ASSERT_EQ(obj_set_media_size(model, 2, 2), 1);
            ASSERT_EQ(obj_set_media_file(model, "stamp.png"), 1);
        }
        ASSERT_TRUE(fig_set_object_template(fig, model, 1));
        settle();
        // The text is taken in each round because the holder and template of the round before are
        // still in the figure.
        const std::string start_text = figure_text(doc.get());
        const int32_t count = fig->objects->count;
        const Pixel edge = pixel_of(Vec2{6, 5});
        const Pixel end = {edge.x + 60, edge.y + 30};
        drag({edge, {edge.x + 20, edge.y + 10}, end});
        // The drag adds two objects, the new point and the copy on it, and the copy is the last in
        // the list.
        ASSERT_EQ(fig->objects->count, count + 2);
        FigObject* copy = fig->objects->last;
        ASSERT_NE(copy, model);
        EXPECT_EQ(copy->kind, model->kind);
        EXPECT_EQ(copy->state & STATE_TEMPLATE, 0u);
        char *name = nullptr, *wanted = nullptr;
        ASSERT_EQ(c.model ? obj_get_model3_file(copy, &name) : obj_get_media_file(copy, &name), 1);
        ASSERT_EQ(c.model ? obj_get_model3_file(model, &wanted) : obj_get_media_file(model, &wanted), 1);
        EXPECT_STREQ(name, wanted);
        // The getters hand out strings that the caller must free.
        mem_free(name);
        mem_free(wanted);
        if (c.model) {
            double depth = 0;
            ASSERT_EQ(obj_get_model3_depth(copy, &depth), 1);
            EXPECT_EQ(depth, 1.5);
        }
        const Vec2 moved = {world_of(end).x - world_of(edge).x, world_of(end).y - world_of(edge).y};
        // The copy's first parent is the point that carries it, so the drag shows in that point's
        // position.
        const Vec2 new_point = position(copy->parents[0]);
        EXPECT_NEAR(new_point.x, 5 + moved.x, 1e-9);
        EXPECT_NEAR(new_point.y, 5 + moved.y, 1e-9);
        EXPECT_EQ(position(holder).x, 5) << "the template stays";
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), start_text) << first_difference(figure_text(doc.get()), start_text);
        before = figure_text(doc.get());
    }
}

TEST_F(ImageDrag, HoveringNamesTheFileOfTheImageOrModel)
{
    FigObject* model = place(obj_create_freemodel3(fig->objects));
    const Vec2 at{-6, -4};
    ASSERT_EQ(obj_set_model3_position(model, &at, 0), 1);
    ASSERT_EQ(obj_set_model3_size(model, 2, 2), 1);
    ASSERT_EQ(obj_set_model3_file(model, "cube.3ds"), 1);
    settle();
    struct Case {
        const char* name;
        Vec2 at;
        const char* media;
        const char* model;
    } const cases[] = {
        {"the image's edge", {2, 0}, "picture.png", nullptr},
        {"the model's edge", {-5, -4}, nullptr, "cube.3ds"},
    };
    for (const Case& c : cases) {
        const Pixel p = pixel_of(c.at);
        ASSERT_EQ(doc_pointer_move(doc.get(), 0, 0, p.x, p.y), 1) << c.name;
        ASSERT_NE(fig->hint, nullptr) << c.name;
        // A null expectation matches only a null string, so the hint must also leave the other
        // kind's file name empty, even after hovering over that kind just before.
        EXPECT_STREQ(fig->hint->mediaFile, c.media) << c.name;
        EXPECT_STREQ(fig->hint->modelFile, c.model) << c.name;
    }
}

}  // namespace
