// The document's tick: redraw pacing, animated points, the pointer-speed
// filter, the view animation and a clock that is set back or is no number.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/object_state.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "support/blank_document.h"
#include "tools/animated_objects.h"
#include "tools/drag.h"

namespace {

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class Tick : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(doc_create_blank(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc_append_page(doc.get()), 1);
        ASSERT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
        ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0x7));
        ASSERT_EQ(page_set_current_layer(doc.get(), 1), 1);
        ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
        fig = doc->figure;
        ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
        doc->dirty = 0;
    }

    FigObject* placed(FigObject* obj)
    {
        obj_add_layer(obj, layer);
        fig_register_object(obj, fig);
        return obj;
    }
    // A point at x = 5 of a segment from x = 0 to 10, animated at the speed.
    FigObject* animated_point(double speed)
    {
        FigObject* a = placed(obj_create_freepoint(fig->objects, 0, 0));
        FigObject* b = placed(obj_create_freepoint(fig->objects, 10, 0));
        FigObject* p = placed(obj_create_pointon(fig->objects, placed(obj_create_segment(fig->objects, a, b))));
        Vec2 middle{5, 0};
        obj_point_on_from_position(p, &middle, 0);
        obj_mark_changed(p);
        AnimationRecord r = {speed, 0, 0.0, 0, 0};
        fig_set_object_animation(fig, &r, p);
        fig_set_object_animated(fig, p, 1);
        return p;
    }
    double x_of(FigObject* p)
    {
        Vec2 v{};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v.x;
    }
    // One tick: what it asks of the host, the dirty bits taken.
    struct Answer {
        bool result;
        int32_t fast;
        uint32_t dirty;
    };
    Answer tick(double now)
    {
        doc->dirty = 0;
        Answer a{};
        a.result = doc_tick(doc.get(), now, &a.fast);
        a.dirty = doc->dirty;
        return a;
    }

    DocPtr doc;
    Figure* fig = nullptr;
    int32_t layer = 0;
};

TEST_F(Tick, IdleAsksForADrawingOnlyAfter100ms)
{
    doc->last_drawing = 0.0;
    Answer a = tick(60.0);
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.fast, 0);
    EXPECT_EQ(a.dirty, 0u);
    EXPECT_EQ(tick(100.0).dirty, 0u);
    a = tick(100.5);
    EXPECT_EQ(a.dirty, uint32_t(DIRTY_CONTENT));
    EXPECT_EQ(a.fast, 0);
    EXPECT_EQ(doc_get_tick_time(doc.get()), 100.5);
    EXPECT_EQ(doc_get_tick_time(nullptr), 0.0);
}

// The mask and lock tools and the revealed mode blink: their figure ticks
// fast and is drawn every 33.3 ms though nothing moves.
TEST_F(Tick, BlinkingFiguresTickFastAndRedrawAt30Hz)
{
    struct Case {
        int32_t tool;
        int32_t revealed;
        int32_t fast;
    };
    const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {17, 0, 1}, {20, 0, 1}, {21, 0, 0}, {16, 0, 0}};
    double start = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        fig->current_tool = c.tool;
        fig->revealed = c.revealed;
        start += 1000.0;
        doc->last_drawing = start;
        Answer a = tick(start + 33.0);
        EXPECT_EQ(a.fast, c.fast);
        EXPECT_EQ(a.dirty, 0u);
        a = tick(start + 34.0);
        EXPECT_EQ(a.dirty, c.fast ? uint32_t(DIRTY_CONTENT) : 0u);
    }
}

TEST_F(Tick, AnimatedPointsTickFast)
{
    FigObject* p = animated_point(2.0);
    ASSERT_EQ(doc_set_animated(doc.get(), 1), 1);
    EXPECT_EQ(tick(1000.0).fast, 0) << "the first tick takes the time";
    Answer a = tick(1500.0);
    EXPECT_EQ(a.fast, 1);
    EXPECT_EQ(a.dirty & (DIRTY_CONTENT | DIRTY_CURSOR), uint32_t(DIRTY_CONTENT | DIRTY_CURSOR));
    EXPECT_NEAR(x_of(p), 6.0, 1e-12);
    ASSERT_EQ(doc_set_animated(doc.get(), 0), 1);
    EXPECT_EQ(tick(2000.0).fast, 0);
    EXPECT_NEAR(x_of(p), 6.0, 1e-12);
}

// Switching the setting on starts the figure's animations and timers, also
// when the document was set up with it.
TEST_F(Tick, TheAnimatedSettingReachesTheFigure)
{
    ASSERT_EQ(doc_set_animated(doc.get(), 1), 1);
    EXPECT_EQ(fig->animation_state, ANIMATION_STARTING);
    EXPECT_EQ(fig->timer_mode, 1);
    fig->animation_state = ANIMATION_RUNNING;
    ASSERT_EQ(doc_set_animated(doc.get(), 1), 1);
    EXPECT_EQ(fig->animation_state, ANIMATION_STARTING) << "applied in every case";
    ASSERT_EQ(doc_set_animated(doc.get(), 0), 1);
    EXPECT_EQ(fig->animation_state, ANIMATION_STOPPED);
    EXPECT_EQ(fig->timer_mode, 0);
    EXPECT_EQ(doc_apply_animated(nullptr), 0);
}

// A clock set back counts as a tick at which no time passed: the redraw
// pacing and the animated points go on from the new time.
TEST_F(Tick, AClockSetBackLosesNoTimeAndJumpsNowhere)
{
    FigObject* p = animated_point(2.0);
    doc_set_animated(doc.get(), 1);
    tick(10000.0);
    doc->last_drawing = 10000.0;
    Answer a = tick(100.0);
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.dirty, 0u);
    EXPECT_NEAR(x_of(p), 5.0, 1e-12);
    a = tick(600.0);
    EXPECT_NEAR(x_of(p), 6.0, 1e-12) << "500 ms since the tick that set the clock back";
    EXPECT_NE(a.dirty & DIRTY_CONTENT, 0u);
    EXPECT_EQ(doc->last_drawing, 100.0);
}

TEST_F(Tick, AClockThatIsNoNumberIsIgnored)
{
    tick(500.0);
    for (double bad : {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Answer a = tick(bad);
        EXPECT_FALSE(a.result);
        EXPECT_EQ(a.fast, 0);
        EXPECT_EQ(a.dirty, 0u);
        EXPECT_EQ(doc_get_tick_time(doc.get()), 500.0);
    }
    int32_t fast = 7;
    EXPECT_FALSE(doc_tick(nullptr, 1.0, &fast));
    EXPECT_EQ(fast, 0);
    EXPECT_TRUE(doc_tick(doc.get(), 600.0, nullptr));
}

// The pointer's speed, the mean of the last four samples, sets the
// fast-move flag (which pauses hover picks) above 3.75 and clears it below
// 1.25; the tick at which the pointer comes to rest after moving refreshes
// the hover and ticks fast.
TEST_F(Tick, PointerSpeedSetsAndClearsFastMove)
{
    fig->view_scale = 1.0;
    fig->pointer.inView = 1;
    fig->pointer.x = 100;
    fig->pointer.y = 100;
    EXPECT_EQ(tick(1000.0).fast, 0);
    EXPECT_EQ(fig->pointer.eventTime, 1000.0) << "the first tick only takes the time";
    struct Row {
        double move;  // units in 100 ms
        uint8_t flag;
        int32_t fast;
    };
    const Row rows[] = {
        {1.2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1},  // mean 3: not fast; then at rest
        {2.0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0},              // mean 5: fast
        {0.8, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0},              // mean 2: still fast
        {0, 0, 1},   {0, 0, 0},                                    // at rest, reported once
    };
    double now = 1000.0;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        fig->pointer.x += rows[i].move * fig->px_per_unit_x;
        now += 100.0;
        Answer a = tick(now);
        EXPECT_EQ(fig->pointer.fastMove, rows[i].flag) << i;
        EXPECT_EQ(a.fast, rows[i].fast) << i;
    }
}

// While the page's view turns, keys are refused; the tick turns it, easing,
// and ends the animation on the target angles.
TEST_F(Tick, ViewAnimationTurnsThePageAndRefusesKeys)
{
    tick(1000.0);
    double azimuth = 0, elevation = 0;
    page_get_azimuth(doc.get(), &azimuth);
    page_get_elevation(doc.get(), &elevation);
    const double mid_azimuth = (azimuth + 40.0) / 2, mid_elevation = (elevation + 20.0) / 2;
    ASSERT_TRUE(doc_set_page_view_angles(doc.get(), 40.0, 20.0, 1000.0));
    EXPECT_FALSE(doc_key_press(doc.get(), ENGINE_KEY_SHIFT, 0));
    EXPECT_EQ(doc->key_depth, 0);
    Answer a = tick(1500.0);
    EXPECT_EQ(a.fast, 1);
    page_get_azimuth(doc.get(), &azimuth);
    page_get_elevation(doc.get(), &elevation);
    EXPECT_NEAR(azimuth, mid_azimuth, 1e-9) << "eased halfway at half time";
    EXPECT_NEAR(elevation, mid_elevation, 1e-9);
    tick(2000.0);
    EXPECT_FALSE(doc_view_animation_running(doc.get()));
    page_get_azimuth(doc.get(), &azimuth);
    EXPECT_EQ(azimuth, 40.0);
    EXPECT_TRUE(doc_key_press(doc.get(), ENGINE_KEY_SHIFT, 0));
    EXPECT_TRUE(doc_key_release(doc.get(), ENGINE_KEY_SHIFT, 0));
}

// A view animation whose page went away ends instead of refusing input for
// ever.
TEST_F(Tick, ViewAnimationWithoutAPageEnds)
{
    doc->view_animating = 1;
    doc->view_anim_duration = 1000.0;
    doc->current_page = 0;
    EXPECT_FALSE(doc_advance_view_animation(10.0, doc.get()));
    EXPECT_FALSE(doc_view_animation_running(doc.get()));
}

TEST_F(Tick, ViewTimers)
{
    EXPECT_EQ(doc_view_timer1_elapsed(doc.get(), 1), 1);
    EXPECT_EQ(fig->blink_phase, 1);
    EXPECT_EQ(doc->dirty, uint32_t(DIRTY_CONTENT | DIRTY_CURSOR));
    doc->dirty = 0;
    EXPECT_EQ(doc_view_timer1_elapsed(doc.get(), 1), 1);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_EQ(doc_view_timer2_elapsed(doc.get()), 1);
    EXPECT_EQ(doc_view_timer3_elapsed(doc.get()), 1);
    EXPECT_EQ(doc->dirty, uint32_t(DIRTY_CONTENT | DIRTY_CURSOR));
    EXPECT_EQ(fig->pointer.dragConsumed, 0) << "no object was taken by a press";
    EXPECT_EQ(doc_view_timer1_elapsed(nullptr, 1), 0);
    EXPECT_EQ(doc_view_timer2_elapsed(nullptr), 0);
    EXPECT_EQ(doc_view_timer3_elapsed(nullptr), 0);
}

TEST_F(Tick, LongPressTakesTheDragOfAPressThatHeldATarget)
{
    // Without a target the long press does nothing; with one (and nothing
    // dragged yet) it counts as a move that consumed the press.
    fig->current_tool = TOOL_CMD_POINTER;
    fig->pointer.down = 1;
    EXPECT_EQ(fig_long_press(fig), 0);
    EXPECT_EQ(fig->pointer.dragConsumed, 0);
    DragState* drag = fig_drag_state(fig);
    ASSERT_NE(drag, nullptr);
    drag->objectDrag = 1;
    EXPECT_EQ(fig_long_press(fig), 1);
    EXPECT_EQ(fig->pointer.inView, 1);
    EXPECT_EQ(fig->pointer.moved, 1);
    EXPECT_EQ(fig->pointer.dragConsumed, 1);
    EXPECT_EQ(fig_long_press(fig), 0) << "once consumed, the press is not taken again";
}

}  // namespace

// The tick tells the host when its drawing is only the idle pace's, so
// that a view may show its last frame again; anything else that asks for
// a drawing, a fast figure, something that moved, or taking the bit by
// another hand, takes that away.
TEST_F(Tick, SaysWhenItsDrawingIsOnlyTheIdlePace)
{
    doc->last_drawing = 0.0;
    EXPECT_EQ(tick(100.5).dirty, uint32_t(DIRTY_CONTENT));
    EXPECT_TRUE(doc_take_idle_redraw(doc.get()));
    EXPECT_FALSE(doc_take_idle_redraw(doc.get()));

    doc->dirty = DIRTY_CONTENT;
    doc->last_drawing = 200.0;
    doc_tick(doc.get(), 400.0, nullptr);
    EXPECT_FALSE(doc_take_idle_redraw(doc.get())) << "an edit asked first";

    doc->last_drawing = 400.0;
    tick(600.0);
    EXPECT_EQ(doc_take_dirty_flags(doc.get(), DIRTY_CONTENT), uint32_t(DIRTY_CONTENT));
    EXPECT_FALSE(doc_take_idle_redraw(doc.get())) << "the bit went elsewhere";

    fig->current_tool = 17;
    doc->last_drawing = 600.0;
    EXPECT_EQ(tick(800.0).fast, 1);
    EXPECT_FALSE(doc_take_idle_redraw(doc.get())) << "a blinking figure";
    fig->current_tool = 1;

    animated_point(1.0);
    ASSERT_EQ(doc_set_animated(doc.get(), 1), 1);
    tick(1000.0);
    doc_take_idle_redraw(doc.get());
    doc->last_drawing = 1000.0;
    EXPECT_EQ(tick(1500.0).fast, 1);
    EXPECT_FALSE(doc_take_idle_redraw(doc.get())) << "a moving point";
    EXPECT_FALSE(doc_take_idle_redraw(nullptr));
}
