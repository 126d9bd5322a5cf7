// Releasing the drag and snapshot blocks of objects' view states.

#include <gtest/gtest.h>

#include "kernel/object.h"
#include "kernel/object_state.h"
#include "kernel/util.h"
#include "render/objstate_release.h"

namespace {

// Fills view states with heap blocks and checks that each release function frees its own kind and
// leaves the other in place. The fixture builds objects and states as plain members without a
// figure, so its TearDown has to free whatever a test left. A later test lets a figure delete a
// real object carrying the same blocks, and the last one clears an animation record in place.
Vec2* block(int32_t count)
{
    return static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2) * static_cast<size_t>(count)));
}

// Stays void because ASSERT_NE returns from the function without a value.
void fill_drag_buffers(ObjectState* state)
{
    DragBuffers* drag = obj_state_drag_buffers(state);
    ASSERT_NE(drag, nullptr);
    drag->drag_vertices = block(3);
    drag->drag_vertex_count = 3;
    drag->drag_parent_positions = block(2);
    drag->drag_parent_count = 2;
    // A segment takes two points, so 2 segments need a block of 4.
    drag->drag_segments = block(4);
    drag->drag_segment_count = 2;
}

// Objects with a view state whose four blocks are all filled, and one
// without a view state.
class ObjStateRelease : public ::testing::Test {
protected:
    FigObject with_state[2] = {};
    FigObject bare = {};
    ObjectDetails details[3] = {};
    ObjectState states[2] = {};

    void SetUp() override
    {
        // Only details are attached, so view_state stays null and this object has nothing to
        // release.
        bare.details = &details[2];
        for (int i = 0; i < 2; ++i) {
            with_state[i].details = &details[i];
            ObjectState& s = states[i];
            fill_drag_buffers(&s);
            s.saved_position = block(1);
            // A nonzero marker: if a release wiped the whole state instead of one block, the value
            // would be lost.
            s.draw_slot = 7;
            with_state[i].details->view_state = &s;
        }
    }
    void TearDown() override
    {
        // Runs after tests that have already released some blocks, so both calls must accept
        // pointers that are null by then.
        for (ObjectState& s : states) {
            obj_state_free_drag_buffers(&s);
            mem_free(s.saved_position);
        }
    }
};

TEST_F(ObjStateRelease, DragBuffersGoAndTheSnapshotStays)
{
    // The object without a view state and the null entry sit between the two full ones, so the
    // loop has to skip them and still reach the last.
    FigObject* objects[] = {&with_state[0], &bare, nullptr, &with_state[1]};
    EXPECT_EQ(objstate_free_drag_buffers(4, objects), 1);
    for (const ObjectState& s : states) {
        EXPECT_EQ(s.drag, nullptr);
        EXPECT_NE(s.saved_position, nullptr);
        EXPECT_EQ(s.draw_slot, 7);
    }
    EXPECT_EQ(objstate_free_drag_buffers(4, objects), 1) << "a second release finds nothing to free";
}

TEST_F(ObjStateRelease, SnapshotGoesAndTheDragBuffersStay)
{
    FigObject* objects[] = {&bare, &with_state[1]};
    EXPECT_EQ(objstate_free_snapshot(2, objects), 1);
    EXPECT_EQ(states[1].saved_position, nullptr);
    EXPECT_NE(states[1].drag, nullptr);
    EXPECT_NE(states[0].saved_position, nullptr) << "outside the count";
}

// The result tells whether the arguments were usable, not whether something was freed: a lone bare
// object gives 1, while a count of 0 or -1 or a null array gives 0 and leaves the blocks alone.
TEST_F(ObjStateRelease, ObjectsWithoutViewStateOrArgumentsMissing)
{
    FigObject* only_bare[] = {&bare};
    EXPECT_EQ(objstate_free_drag_buffers(1, only_bare), 1);
    EXPECT_EQ(objstate_free_snapshot(1, only_bare), 1);
    FigObject* objects[] = {&with_state[0]};
    EXPECT_EQ(objstate_free_drag_buffers(0, objects), 0);
    EXPECT_EQ(objstate_free_drag_buffers(1, nullptr), 0);
    EXPECT_EQ(objstate_free_snapshot(-1, objects), 0);
    EXPECT_EQ(objstate_free_snapshot(1, nullptr), 0);
    EXPECT_NE(states[0].drag, nullptr);
    EXPECT_NE(states[0].saved_position, nullptr);
}

}  // namespace

#include "kernel/figure_state.h"
#include "support/kernel_fixture.h"

namespace {

using ObjStateDelete = KernelTest;

// The leak checker of the sanitizer run is what watches this one.
TEST_F(ObjStateDelete, DeletingAnObjectFreesItsDragAndSnapshotBlocks)
{
    FigObject* a = make();
    ASSERT_EQ(fig_init_object_state(a, fig), 1);
    ASSERT_NE(a->details->view_state, nullptr);
    fill_drag_buffers(a->details->view_state);
    // The test frees neither block itself. If the deletion missed one, the expectations below
    // would still pass and only a leak report would show it.
    a->details->view_state->saved_position = block(1);
    EXPECT_EQ(fig_delete_object(&a, fig), 1);
    EXPECT_EQ(a, nullptr);
}

}  // namespace

namespace {

TEST(ObjStateAnimation, ClearingZeroesTheWholeRecord)
{
    // Every field starts nonzero, so one that is not cleared is noticed. The record lives on the
    // stack, which means clearing must zero it in place and not free it.
    AnimationRecord record = {0.5, 1, 2.5, 1, 1};
    ObjectState state = {};
    state.animation = &record;
    FigObject obj = {};
    ObjectDetails details = {};
    obj.details = &details;
    obj.details->view_state = &state;
    FigObject* holder = &obj;
    EXPECT_EQ(objstate_clear_animation(&holder), 1);
    EXPECT_EQ(record.value_a, 0.0);
    EXPECT_EQ(record.word_a, 0);
    EXPECT_EQ(record.value_b, 0.0);
    EXPECT_EQ(record.word_b, 0);
    EXPECT_EQ(record.word_c, 0);

    // From here one link of the chain is missing at a time: the record, the view state, the
    // object, and finally the holder itself. Each gives 0.
    state.animation = nullptr;
    EXPECT_EQ(objstate_clear_animation(&holder), 0);
    obj.details->view_state = nullptr;
    EXPECT_EQ(objstate_clear_animation(&holder), 0);
    FigObject* none = nullptr;
    EXPECT_EQ(objstate_clear_animation(&none), 0);
    EXPECT_EQ(objstate_clear_animation(nullptr), 0);
}

}  // namespace
