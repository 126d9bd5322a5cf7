// What may be animated, by the animate tool and by scripts alike; the speed
// the animate tool gives what it starts; and the flash of a point a
// construction tool took at a click without building anything yet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/action_commands.h"
#include "document/doc_pointer.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure_gestures.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/object_state.h"
#include "kernel/screen.h"
#include "kernel/tool_commands.h"
#include "objects/script_animations.h"
#include "support/pointer_document.h"
#include "support/sample_figure.h"
#include "tools/tool_record.h"
#include "tools/tool_settings.h"

namespace {

constexpr int32_t kAnimateTool = 21;
// At namespace scope so that the change hook, a lambda without captures, can reach it.
int changes = 0;

class AnimateRelease : public PointerDocumentTest {
protected:
    // The base class has to run first, since the list is taken from its fig. The point on the
    // segment is the one the tests animate, and the recompute gives it its position.
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        list = fig->objects;
        a = point(-2, 2);
        b = point(2, 2);
        segment = place(obj_create_segment(list, a, b));
        on = place(obj_create_pointon(list, segment));
        obj_list_recompute_all(list, nullptr);
    }
    // Also gives the object an id, because the scripts below address it as "$" followed by that
    // id.
    FigObject* place(FigObject* obj)
    {
        FigObject* placed = sample_figure_place(doc.get(), obj, sample_style(2, 0, 0, 0, 1, 1));
        obj_assign_id(list, placed);
        return placed;
    }
    FigObject* point(double x, double y) { return place(obj_create_freepoint(list, x, y)); }
    Vec2 pixel(Vec2 world)
    {
        Vec2 at{};
        fig_world_point_to_screen(world.x, world.y, fig, &at);
        return at;
    }
    // Comes in from 20 pixels to the right before pressing, so the press follows a real pointer
    // move onto the spot, as it does with a mouse.
    void click(Vec2 world)
    {
        const Vec2 at = pixel(world);
        doc_pointer_move(doc.get(), 0, 0, int32_t(at.x) + 20, int32_t(at.y));
        doc_pointer_move(doc.get(), 0, 0, int32_t(at.x), int32_t(at.y));
        doc_pointer_press(doc.get(), 1, 0, int32_t(at.x), int32_t(at.y));
        doc_pointer_release(doc.get(), 1, 0, int32_t(at.x), int32_t(at.y));
    }
    // An object built on the point on the segment, for the walks.
    FigObject* dependent()
    {
        FigObject* d = place(obj_create_segment(list, on, a));
        obj_list_recompute_all(list, nullptr);
        return d;
    }

    ObjectList* list = nullptr;
    FigObject *a = nullptr, *b = nullptr, *segment = nullptr, *on = nullptr;
};

TEST_F(AnimateRelease, OnlyAPointFreeOfLocksAndUniformObjectsMayAnimate)
{
    EXPECT_TRUE(fig_object_can_animate(on, fig));
    EXPECT_TRUE(fig_object_can_animate(a, fig)) << "a free point moves by itself";
    EXPECT_FALSE(fig_object_can_animate(segment, fig));
    EXPECT_FALSE(fig_object_can_animate(nullptr, fig));
    EXPECT_FALSE(fig_object_can_animate(on, nullptr));

    FigObject* built = dependent();
    // Each case flags either the point itself or the segment built on it, but the question is
    // always about the point: a flag on a dependent has to hold it back too.
    const struct {
        const char* why;
        FigObject* flagged;
        uint32_t bit;
    } cases[] = {
        {"locked itself", on, STATE_MOVE_LOCK},
        {"a locked dependent", built, STATE_MOVE_LOCK},
        {"a uniform dependent", built, STATE_UNIFORM},
        {"uniform itself", on, STATE_UNIFORM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        c.flagged->state |= c.bit;
        EXPECT_FALSE(fig_object_can_animate(on, fig));
        // Scripts ask the same: nothing is animated and no change is noted.
        int handled = 0;
        changes = 0;
        // Set after the flag is raised and the counter cleared, so that it counts what the command
        // does and not the preparation.
        fig->event_hooks.changed = [](Figure*) { ++changes; };
        // The command returns 1 even though it starts nothing, so its result can't be used to tell
        // whether the point moves.
        EXPECT_EQ(act_execute_command(("$" + std::to_string(on->id)).c_str(), "animate_objects", fig, "onClick",
                                      &handled),
                  1);
        EXPECT_FALSE(obj_is_animated(fig, on));
        EXPECT_EQ(changes, 0);
        // Cleared again so that the cases don't add up, and so that the same command can succeed
        // after the loop.
        c.flagged->state &= ~c.bit;
    }
    int handled = 0;
    EXPECT_EQ(act_execute_command(("$" + std::to_string(on->id)).c_str(), "animate_objects", fig, "onClick",
                                  &handled),
              1);
    EXPECT_TRUE(obj_is_animated(fig, on));
}

TEST_F(AnimateRelease, TheAnimateToolStartsAPointAtTheFiguresSpeed)
{
    EXPECT_EQ(fig_get_animation_speed(fig), kDefaultAnimationSpeed);
    // NaN is refused, and the speed set next is 2.5.
    EXPECT_EQ(fig_set_animation_speed(fig, std::nan("")), 0);
    ASSERT_EQ(fig_set_animation_speed(fig, 2.5), 1);
    // The tool's animation kind is no speed.
    ToolSettings settings{};
    tool_settings_defaults(&settings);
    // Chosen different from 2.5, so the value in the record tells which of the two was used.
    settings.animation_kind = 4;
    ASSERT_EQ(doc_select_tool(doc.get(), kAnimateTool, 0, &settings), 1);
    Vec2 at{};
    ASSERT_EQ(obj_get_point(on, &at), 1);
    click(at);
    ASSERT_TRUE(obj_is_animated(fig, on));
    AnimationRecord record{};
    ASSERT_EQ(fig_get_object_animation(&record, on, fig), 1);
    EXPECT_EQ(record.value_a, 2.5);

    // Stopping it keeps the speed; a point with a locked dependent is not
    // offered and stays still.
    click(at);
    EXPECT_FALSE(obj_is_animated(fig, on));
    // The point is at rest after the second click; the lock sits on a segment built on it, and a
    // third click must not start it again.
    dependent()->state |= STATE_MOVE_LOCK;
    click(at);
    EXPECT_FALSE(obj_is_animated(fig, on));
}

TEST_F(AnimateRelease, APointTakenWithoutBuildingFlashes)
{
    ASSERT_EQ(doc_select_tool(doc.get(), tool_id_from_name("segment_tool"), 0, nullptr), 1);
    // A single click gives the segment tool its first point and leaves it waiting for the second.
    click({-4, -2});
    ASSERT_EQ(fig->tool->inputs.count, 1);
    FigObject* taken = fig->tool->inputs.items[0];
    ASSERT_TRUE(tool_object_is_provisional(taken)) << "the first point of the segment, not built yet";
    EXPECT_TRUE(anim_object_is_animated(fig, taken));
    // The phase is read after two ticks, at 1000 and 1040, so that the animation has had time to
    // advance.
    anim_tick(fig, nullptr, 1000);
    anim_tick(fig, nullptr, 1040);
    EXPECT_EQ(anim_phases(taken).appearing, 1);
}

}  // namespace
