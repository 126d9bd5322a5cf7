// Timers counting whole seconds on the page, their state text and undo;
// moves, pulses and fades advanced by the clock.
#include "commands_fixture.h"

#include <algorithm>
#include <cmath>

#include "document/doc_modify.h"
#include "document/doc_commands.h"
#include "document/script_timers.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "tools/pointer_release.h"
#include "objects/script_animations.h"

namespace {

class Timers : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        fig->timer_mode = 1;  // the document plays
    }
    FigObject* timer(double value)
    {
        FigObject* t = placed(obj_create_freesymbolicnumber(fig->objects, "timer"));
        EXPECT_EQ(obj_set_number_value(t, value), 1);
        return t;
    }
    double value_of(FigObject* n)
    {
        double v = 0;
        obj_get_value(n, &v);
        return v;
    }
};

TEST_F(Timers, CountWholeSecondsFromTheirValue)
{
    FigObject* five = timer(5);
    FigObject* frac = timer(2.7);
    struct Step {
        double now;
        double five, frac;
    } steps[] = {
        {1000, 5, 2.7},  // the first tick takes the time base
        {1999, 5, 2},    // 2.7 counts from 2
        {2001, 6, 3},
        {4500, 8, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        EXPECT_TRUE(timers_any_active(fig));
        timers_tick(fig, s.now);
        EXPECT_EQ(value_of(five), s.five);
        EXPECT_EQ(value_of(frac), s.frac);
    }
}

TEST_F(Timers, FrozenAndOffPageTimersKeepTheirValue)
{
    FigObject* frozen = timer(5);
    FigObject* away = placed(obj_create_freesymbolicnumber(fig->objects, "timer"));
    obj_set_number_value(away, 3);
    // On a layer of no page.
    obj_clear_layers(away);
    obj_add_layer(away, 999);
    timers_tick(fig, 0);
    ASSERT_EQ(run("freeze_timers", ref(frozen)), 1);
    timers_tick(fig, 5000);
    EXPECT_EQ(value_of(frozen), 5);
    EXPECT_EQ(value_of(away), 3);
    // Running again, they count from the value they kept.
    ASSERT_EQ(run("unfreeze_timers", ref(frozen)), 1);
    timers_tick(fig, 6000);
    timers_tick(fig, 7100);
    EXPECT_EQ(value_of(frozen), 6);
    ASSERT_EQ(run("reset_timers", ref(frozen)), 1);
    EXPECT_EQ(value_of(frozen), 0);
    timers_tick(fig, 7200);
    timers_tick(fig, 8300);
    EXPECT_EQ(value_of(frozen), 1);
}

TEST_F(Timers, StateTextsSetModeAndValues)
{
    FigObject* a = timer(1);
    FigObject* b = timer(2);
    const std::string ida = std::to_string(a->id), idb = std::to_string(b->id);
    struct Case {
        std::string text;
        double a, b;
        int32_t mode;
    } cases[] = {
        {"timerMode=stop,(" + ida + ",30)", 30, 2, TIMER_STOP},
        {"timerMode=start,(" + ida + ",4),(" + idb + ";5)", 4, 2, TIMER_START},  // a malformed second group
        {"timerMode=run,(" + ida + ",7),(" + idb + ",1e999)", 7, 2, TIMER_RUN},
        {"timerMode=go,(99999999999,1),(" + idb + ",8)", 7, 2, TIMER_RUN},        // an id beyond 32 bits ends it
        {"(" + idb + ",9)", 7, 9, TIMER_RUN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(timers_read_state(c.text.c_str(), fig), 1);
        EXPECT_EQ(value_of(a), c.a);
        EXPECT_EQ(value_of(b), c.b);
        EXPECT_EQ(fig->timer_run_mode, c.mode);
    }
    char* text = nullptr;
    ASSERT_EQ(timers_write_state(&text, fig), 1);
    EXPECT_EQ(std::string(text), "timerMode=run,(" + ida + ",7),(" + idb + ",9)");
    mem_free(text);
}

TEST_F(Timers, KeepTheirClockAcrossUndo)
{
    FigObject* t = timer(0);
    const int32_t id = t->id;
    int32_t length = 0;
    char* before = hist_capture_figure(fig, &length, 0);
    ASSERT_NE(before, nullptr);
    timers_tick(fig, 0);
    timers_tick(fig, 12500);
    ASSERT_EQ(value_of(t), 12);
    ASSERT_EQ(hist_restore_figure(fig, before, length), 1);
    mem_free(before);
    FigObject* back = obj_list_find_by_id(fig->objects, id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(value_of(back), 12);
    timers_tick(fig, 13000);
    timers_tick(fig, 14100);
    EXPECT_EQ(value_of(back), 13);
}

class Animations : public CommandsTest {
protected:
    Vec2 at(FigObject* p)
    {
        Vec2 v{};
        obj_get_point(p, &v);
        return v;
    }
    // Ticks every 10 ms from start until nothing animates: the clock then.
    double run_until_still(double start, double limit)
    {
        double now = start;
        while (anim_any_active(fig) && now < limit) {
            now += 10;
            anim_tick(fig, nullptr, now);
        }
        return now;
    }
};

TEST_F(Animations, MovesGlideAndEndOnTheTarget)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    AnimationEntry move{};
    move.kind = ANIM_MOVE;
    move.object = p;
    move.speed = 12;
    move.target = {6, 0};
    ASSERT_EQ(act_start_animation(fig, &move), 1);
    int32_t moved = 1;
    EXPECT_EQ(anim_tick(fig, &moved, 1000), 1);
    EXPECT_EQ(moved, 0) << "the first tick never moves";
    EXPECT_EQ(at(p).x, 0.0);
    const double end = run_until_still(1000, 5000);
    EXPECT_NEAR(end - 1000, 500, 20);
    EXPECT_EQ(at(p).x, 6.0);
    EXPECT_EQ(at(p).y, 0.0);

    // Refused entries change nothing.
    AnimationEntry still = move;
    still.speed = 0;
    EXPECT_EQ(act_start_animation(fig, &still), 0);
    AnimationEntry odd = move;
    odd.kind = 3;
    EXPECT_EQ(act_start_animation(fig, &odd), 0);
    EXPECT_FALSE(anim_any_active(fig));
}

// A glide toward a goal too far for the squares of its offsets still steps
// by its speed rather than jumping there.
TEST_F(Animations, AFarGoalIsApproachedStepByStep)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    AnimationEntry move{};
    move.kind = ANIM_MOVE;
    move.object = p;
    move.speed = 12;
    move.target = {3e200, 4e200};
    ASSERT_EQ(act_start_animation(fig, &move), 1);
    anim_tick(fig, nullptr, 1000);
    EXPECT_EQ(anim_tick(fig, nullptr, 1500), 1);
    EXPECT_NEAR(at(p).x, 3.6, 1e-9);
    EXPECT_NEAR(at(p).y, 4.8, 1e-9);
}

// A glide keeps its heading from tick to tick; a point moved aside on the
// way, or a reference that moves, turns it toward its goal again.
TEST_F(Animations, AGlideMovedAsideHeadsForItsGoalAgain)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    FigObject* base = placed(obj_create_freepoint(fig->objects, 0, 0));
    AnimationEntry move{};
    move.kind = ANIM_MOVE;
    move.object = p;
    move.speed = 1;
    move.target = {6, 0};
    move.reference = base;
    ASSERT_EQ(act_start_animation(fig, &move), 1);
    anim_tick(fig, nullptr, 0);
    anim_tick(fig, nullptr, 1000);
    EXPECT_DOUBLE_EQ(at(p).x, 1.0);
    EXPECT_DOUBLE_EQ(at(p).y, 0.0);

    // One unit along the straight line from where the point stood to the goal.
    const auto one_unit_on = [](Vec2 from, Vec2 goal) {
        const double d = std::hypot(goal.x - from.x, goal.y - from.y);
        return Vec2{from.x + (goal.x - from.x) / d, from.y + (goal.y - from.y) / d};
    };
    const Vec2 aside = {1, 4};
    ASSERT_EQ(obj_move_point(p, &aside, 0), 1);
    anim_tick(fig, nullptr, 2000);
    Vec2 expected = one_unit_on(aside, {6, 0});
    EXPECT_NEAR(at(p).x, expected.x, 1e-12);
    EXPECT_NEAR(at(p).y, expected.y, 1e-12);

    const Vec2 raised = {0, 3.2};
    ASSERT_EQ(obj_move_point(base, &raised, 0), 1);
    anim_tick(fig, nullptr, 3000);
    expected = one_unit_on(expected, {6, 3.2});
    EXPECT_NEAR(at(p).x, expected.x, 1e-12) << "toward the goal the reference carries";
    EXPECT_NEAR(at(p).y, expected.y, 1e-12);
    run_until_still(3000, 20000);
    EXPECT_EQ(at(p).x, 6.0);
    EXPECT_EQ(at(p).y, 3.2);
}

TEST_F(Animations, PulsesAndFadesRunTheirPhases)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    AnimationEntry pulse{};
    pulse.kind = ANIM_PULSE;
    pulse.object = p;
    pulse.duration = 1000;
    pulse.repetitions = 3;
    ASSERT_EQ(act_start_animation(fig, &pulse), 1);
    anim_tick(fig, nullptr, 0);
    EXPECT_NEAR(run_until_still(0, 10000), 3000, 40);  // each period restarts at the tick that ends the last
    EXPECT_EQ(anim_phases(p).blinking, 0) << "an ended entry clears the phases";

    // A fade beside a pulse: both run; a second pulse replaces the first.
    ASSERT_EQ(act_start_animation(fig, &pulse), 1);
    ASSERT_EQ(act_start_animation(fig, &pulse), 1);
    AnimationEntry fade{};
    fade.kind = ANIM_FADE_OUT;
    fade.object = p;
    fade.duration = 400;
    ASSERT_EQ(act_start_animation(fig, &fade), 1);
    EXPECT_EQ(fig->script_animation_count, 2);
    act_stop_object_animations(fig, p);

    // A 400 ms fade out runs the blink phase from 0 to 0.5, then ends.
    ASSERT_EQ(run("hide_objects", ref(p) + ",400"), 1);
    double last = -1, now = 0;
    anim_tick(fig, nullptr, now);
    EXPECT_EQ(anim_phases(p).blink, 0.0);
    while (anim_any_active(fig) && now < 2000) {
        now += 50;
        anim_tick(fig, nullptr, now);
        if (anim_any_active(fig)) {
            EXPECT_GE(anim_phases(p).blink, last);
            last = anim_phases(p).blink;
        }
    }
    EXPECT_EQ(last, 0.5);
    EXPECT_NEAR(now, 450, 1);
}

TEST_F(Animations, DeletedObjectsStopTheirAnimations)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    ASSERT_EQ(run("pulse_objects", ref(p) + ",100,5"), 1);
    ASSERT_TRUE(anim_any_active(fig));
    FigObject* holder = p;
    ASSERT_EQ(fig_delete_object(&holder, fig), 1);
    EXPECT_FALSE(anim_any_active(fig));
}

TEST_F(Animations, ADroppedTokenGlidesIntoItsCell)
{
    FigObject* box = placed(obj_create_freecontainer(fig->objects));
    const Vec2 corner = {10, 0};
    ASSERT_EQ(obj_set_container_position(box, &corner), 1);
    FigObject* token = placed(obj_create_freepoint(fig->objects, 0, 0));
    const Vec2 slot = {12, -1};
    ASSERT_EQ(fig_container_move_token(token, box, &slot, fig), 1);
    anim_tick(fig, nullptr, 0);
    anim_tick(fig, nullptr, 100);
    EXPECT_GT(at(token).x, 0.0);
    EXPECT_LT(at(token).x, 12.0) << "on its way, not there at once";
    // The cell goes with its container while the token glides.
    const Vec2 moved = {20, 0};
    ASSERT_EQ(obj_set_container_position(box, &moved), 1);
    run_until_still(100, 10000);
    EXPECT_EQ(at(token).x, 22.0);
    EXPECT_EQ(at(token).y, -1.0);
    EXPECT_EQ(fig_container_move_token(token, nullptr, &slot, fig), 0);
}

}  // namespace

namespace {

// The page menu's timer reset is offered only while a timer on the page
// has left 0, and brings every such timer back to it.
TEST_F(Timers, ResetIsOfferedOnceATimerLeftZero)
{
    FigObject* a = timer(0);
    FigObject* b = timer(0);
    EXPECT_EQ(fig_timers_can_reset(fig), 0);
    ASSERT_EQ(obj_set_number_value(b, 4), 1);
    EXPECT_EQ(fig_timers_can_reset(fig), 1);
    EXPECT_EQ(fig_timers_reset(fig, 0.0), 1);
    EXPECT_EQ(value_of(a), 0);
    EXPECT_EQ(value_of(b), 0);
    EXPECT_EQ(fig_timers_can_reset(fig), 0);
    EXPECT_EQ(fig_timers_can_reset(nullptr), 0);
    EXPECT_EQ(fig_timers_reset(nullptr, 0.0), 0);
}

}  // namespace
