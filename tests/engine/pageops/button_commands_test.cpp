// A button whose script acts on objects, pressed by a player through the
// document's entry points under a fixed clock: the press and release are
// one undo step, the document tick runs the fade it started, undo gives
// back the figure as it was, and running timers count on across undo and
// redo.

#include <gtest/gtest.h>

#include <string>

#include "document/doc_codes.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_tick.h"
#include "kernel/accessors.h"
#include "kernel/clock.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"
#include "objects/script_animations.h"
#include "pageops_fixture.h"

namespace {

int64_t g_now_ms = 0;
int64_t fixed_millis()
{
    return g_now_ms;
}
int64_t fixed_clock()
{
    return 1700000000;
}

class ButtonCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_set_source(fixed_clock);
        clock_set_millis_source(fixed_millis);
        newDocument();
    }
    void TearDown() override
    {
        doc.reset();
        clock_set_source(nullptr);
        clock_set_millis_source(nullptr);
    }
    void newDocument()
    {
        g_now_ms = 5000;
        doc = make_pages_doc(1);
        d = doc.get();
        fig = d->figure;
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        fig->view_width = 800;
        fig->view_height = 600;
    }

    FigObject* placed(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        obj_add_layer(obj, doc_layer_at(d, 1));
        fig_register_object(obj, fig);
        obj_assign_id(fig->objects, obj);
        return obj;
    }
    static std::string ref(FigObject* obj) { return "$" + std::to_string(obj->id); }
    // A button of the style at the origin running the commands at its click
    // (a push button at its press).
    FigObject* button(int32_t style, const std::string& commands)
    {
        FigObject* b = placed(obj_create_button_icon(fig->objects));
        btn_set_size(2.0, 1.0, b);
        btn_set_style(b, style);
        const std::string script = std::string(style == BUTTON_PUSH ? "onDown(" : "onClick(") + commands + ")";
        EXPECT_EQ(btn_script_set(script.c_str(), b), 1);
        return b;
    }
    // The player's view of the page as it stands, with nothing to undo.
    void play()
    {
        doc_apply_page_layers(d, 1);
        doc_clear_history(d);
        ASSERT_EQ(doc_set_profile(d, DOC_PROFILE_PLAYER), 1);
    }
    // A short click at the origin, the pointer coming from aside as a
    // host's would.
    void click()
    {
        doc_pointer_move(d, 0, 0, 390, 290);
        doc_pointer_move(d, 0, 0, 400, 300);
        ASSERT_TRUE(doc_pointer_press(d, 1, 0, 400, 300));
        g_now_ms += 100;
        ASSERT_TRUE(doc_pointer_release(d, 1, 0, 400, 300));
    }
    FigObject* byId(int32_t id) { return obj_list_find_by_id(fig->objects, id); }
    double valueOf(int32_t id)
    {
        double v = -1;
        EXPECT_EQ(obj_get_value(byId(id), &v), 1);
        return v;
    }

    DocPtr doc;
    DocRecord* d = nullptr;
    Figure* fig = nullptr;
};

// Press and release, and all the script did between them, are one step.
TEST_F(ButtonCommands, AClickThatFadesLocatesAndCountsIsOneUndoStep)
{
    for (const int32_t style : {BUTTON_CLICK, BUTTON_PUSH}) {
        SCOPED_TRACE(style);
        newDocument();
        FigObject* hidden = placed(obj_create_freepoint(fig->objects, -5.0, 3.0));
        FigObject* moved = placed(obj_create_freepoint(fig->objects, 4.0, 4.0));
        FigObject* number = placed(obj_create_freenumber(fig->objects, 2.0));
        button(style, "hide_objects(" + ref(hidden) + ",400);locate_objects(" + ref(moved) +
                          ",\"1.5,-2\");increment_objects(" + ref(number) + ")");
        play();
        const std::string before = slot_bytes(d, 0);

        click();
        EXPECT_TRUE(fig_object_is_hidden(fig, hidden));
        Vec2 at{};
        obj_get_point(moved, &at);
        EXPECT_EQ(at.x, 1.5);
        EXPECT_EQ(at.y, -2.0);
        EXPECT_EQ(obj_number_value(number)->value, 3.0);

        // The fade runs the blink phase from 0 to 0.5 over its 400 ms, then ends.
        const double start = 10000;
        const struct {
            double at, phase;
            int32_t blinking;
        } ticks[] = {{0, 0.0, 1}, {100, 0.125, 1}, {200, 0.25, 1}, {400, 0.5, 1}, {410, 0.0, 0}};
        for (const auto& t : ticks) {
            SCOPED_TRACE(t.at);
            ASSERT_TRUE(doc_tick(d, start + t.at, nullptr));
            EXPECT_DOUBLE_EQ(anim_phases(hidden).blink, t.phase);
            EXPECT_EQ(anim_phases(hidden).blinking, t.blinking);
        }
        EXPECT_EQ(fig->script_animation_count, 0);

        ASSERT_EQ(doc_undo(d), 1);
        EXPECT_EQ(slot_bytes(d, 0), before);
        EXPECT_EQ(doc_can_undo(d), 0) << "press and release were one step";
    }
}

// Undo and redo read the figure again; the timers keep the values their
// clock gave them, not the ones the step left.
TEST_F(ButtonCommands, RunningTimersKeepTheirValuesAcrossUndoAndRedo)
{
    FigObject* timer = placed(obj_create_freesymbolicnumber(fig->objects, "timer"));
    ASSERT_EQ(obj_set_number_value(timer, 5), 1);
    FigObject* number = placed(obj_create_freenumber(fig->objects, 0.0));
    button(BUTTON_CLICK, "increment_objects(" + ref(number) + ")");
    const int32_t timer_id = timer->id, number_id = number->id;
    play();
    fig_set_timer_mode(fig, 1);
    doc_tick(d, 1000, nullptr);
    doc_tick(d, 3100, nullptr);
    ASSERT_EQ(valueOf(timer_id), 7.0);

    click();
    ASSERT_EQ(valueOf(number_id), 1.0);
    doc_tick(d, 4200, nullptr);
    ASSERT_EQ(valueOf(timer_id), 8.0);

    // Each read of the figure gives the timer its value back; its count
    // restarts at the next tick, a second from which it shows one more.
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(valueOf(number_id), 0.0);
    EXPECT_EQ(valueOf(timer_id), 8.0) << "undo";
    doc_tick(d, 5300, nullptr);
    doc_tick(d, 6350, nullptr);
    EXPECT_EQ(valueOf(timer_id), 9.0) << "counting on after undo";

    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_EQ(valueOf(number_id), 1.0);
    EXPECT_EQ(valueOf(timer_id), 9.0) << "redo";
    doc_tick(d, 7400, nullptr);
    doc_tick(d, 8450, nullptr);
    EXPECT_EQ(valueOf(timer_id), 10.0) << "counting on after redo";
}

}  // namespace
