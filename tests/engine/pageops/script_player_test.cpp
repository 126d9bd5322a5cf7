// Scripts as a player meets them, through the document's entry points under
// a fixed clock: buttons fire by their style, what the kernel leaves alone
// is queued as event scripts, and the queue turns pages and selects tools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/button_press.h"
#include "document/doc_codes.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_requests.h"
#include "document/doc_tools.h"
#include "document/object_index.h"
#include "document/page_ops.h"
#include "kernel/clock.h"
#include "kernel/figure_state.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/graph.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/event_script.h"
#include "pageops_fixture.h"

namespace {

// Drives buttons, page scripts and undo on a three-page document and checks which event scripts
// land in the document's request queue. The tests place buttons through button(), and most then
// call play() to switch the profile before press(), release() or click() act at the view's centre.
// dispatch() takes the queue, returns the script texts and runs each one's navigation, so it can
// also turn the page or change the tool. Hold times come from g_now_ms, which moves only when a
// test adds to it.
constexpr int32_t kPointTool = 38;

int64_t fixed_clock()
{
    return 1700000000;
}

// The steady clock in milliseconds, moved on by the tests.
int64_t g_now_ms = 0;
// Reads g_now_ms at each call, so a press and release with no change in between count as held for
// 0 ms.
int64_t fixed_millis()
{
    return g_now_ms;
}

class PlayerScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both time sources go in before the document is built, so nothing done to it during the
        // test reads a real clock.
        clock_set_source(fixed_clock);
        g_now_ms = 5000;
        clock_set_millis_source(fixed_millis);
        doc = make_pages_doc(3);
        d = doc.get();
        Figure* fig = d->figure;
        // The origin sits at pixel (400, 300), the middle of the 800 by 600 view. press() and
        // release() use that same pixel, which is why a button centred at the origin is hit;
        // changing one means changing the other.
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        fig->view_width = 800;
        fig->view_height = 600;
    }
    void TearDown() override
    {
        // The document goes first, while the fixed clocks are still installed. The sources are set
        // through global functions, so they have to be reset here or they would outlive the test.
        doc.reset();
        clock_set_source(nullptr);
        clock_set_millis_source(nullptr);
    }

    // A button of the style centred at the figure's origin on page 1's layer.
    FigObject* button(int32_t style, const char* script)
    {
        FigObject* b = obj_create_button_icon(d->figure->objects);
        EXPECT_NE(b, nullptr);
        obj_add_layer(b, doc_layer_at(d, 1));
        fig_register_object(b, d->figure);
        // Centred at the origin, the button spans x from -1 to 1 and y from -0.5 to 0.5. The
        // clamping check in PressingAtAButtonTakesShortClicksOnly depends on this width.
        btn_set_size(2.0, 1.0, b);
        btn_set_style(b, style);
        btn_script_set(script, b);
        doc_apply_page_layers(d, 1);
        return b;
    }
    void play(int32_t profile = DOC_PROFILE_PLAYER)
    {
        // A failed ASSERT returns from play() only; the calling test carries on with the old
        // profile.
        ASSERT_EQ(doc_set_profile(d, profile), 1);
        // Drops the flags raised while the document was being set up, so a later look at
        // DIRTY_ACTIONS tells only about what the test did after play().
        doc_take_all_dirty_flags(d);
    }
    void press() { doc_pointer_press(d, 1, 0, 400, 300); }
    void release() { doc_pointer_release(d, 1, 0, 400, 300); }
    void click()
    {
        press();
        release();
    }
    // The queued requests as texts, run through the navigation as the
    // host's dispatch runs them; the queue is emptied.
    std::vector<std::string> dispatch(std::vector<int32_t>* answers = nullptr)
    {
        std::vector<std::string> texts;
        // Taking the requests hands the queue over to this helper, which must free it. A second
        // dispatch() without new input therefore returns an empty list.
        PtrArray* queue = doc_take_action_requests(d);
        for (int32_t i = 0; i < ptr_array_count(queue); ++i) {
            EventScript* script = static_cast<EventScript*>(queue->items[i]);
            // The text is copied into a string before the script runs and before the queue is
            // freed, so the returned list stays valid.
            texts.push_back(act_script_text(script));
            // Requests run in queue order, and each one sees the page and tool left by the one
            // before.
            int32_t answer = act_script_run_navigation(script, d);
            if (answers)
                answers->push_back(answer);
        }
        doc_free_action_requests(&queue);
        return texts;
    }
    using Texts = std::vector<std::string>;

    DocPtr doc;
    // Borrowed from doc and valid only until TearDown resets it.
    DocRecord* d = nullptr;
};

TEST_F(PlayerScripts, ButtonsFireByTheirStyle)
{
    // The script also has an onDown part, yet a button of this style queues only onClick: the
    // style picks the events, not the script.
    FigObject* clicked = button(BUTTON_CLICK, "onClick(say(1));onDown(say(2))");
    play();
    click();
    EXPECT_EQ(dispatch(), Texts{"onClick(say(1))"});

    btn_set_style(clicked, BUTTON_TOGGLE);
    btn_script_set("onDown(d());onUp(u())", clicked);
    click();
    EXPECT_EQ(dispatch(), Texts{"onDown(d())"});
    click();
    EXPECT_EQ(dispatch(), Texts{"onUp(u())"}) << "a toggle button alternates";

    // The two toggle clicks ended with onUp, so the button is up again when it becomes a push
    // button and the next press can send it down.
    btn_set_style(clicked, BUTTON_PUSH);
    press();
    EXPECT_EQ(dispatch(), Texts{"onDown(d())"}) << "a push button goes down at the press";
    release();
    EXPECT_EQ(dispatch(), Texts{"onUp(u())"}) << "and up at the release";
}

TEST_F(PlayerScripts, APressHeldLongerThanASecondIsNoClick)
{
    // All three events are in the script, so the queued text shows which one the style and the
    // hold time chose.
    FigObject* b = button(BUTTON_CLICK, "onClick(c());onDown(d());onUp(u())");
    play();
    // The limit is inclusive: 1000 ms still clicks and 1001 ms does not. The rows share one button
    // and their order matters for the toggle: the 1500 ms row leaves its state alone, so the 300
    // ms row after it still gives onDown rather than onUp.
    const struct {
        int32_t style;
        int64_t held;
        Texts at_release;
    } cases[] = {
        {BUTTON_CLICK, 1500, {}},
        {BUTTON_CLICK, 1001, {}},
        {BUTTON_CLICK, 1000, {"onClick(c())"}},
        {BUTTON_CLICK, 0, {"onClick(c())"}},
        {BUTTON_TOGGLE, 1500, {}},
        {BUTTON_TOGGLE, 300, {"onDown(d())"}},
        // A push button that went down at the press comes up all the same.
        {BUTTON_PUSH, 1500, {"onUp(u())"}},
    };
    for (const auto& c : cases) {
        btn_set_style(b, c.style);
        press();
        // Empties what the press itself queued, such as a push button's onDown, so at_release is
        // compared with the release's scripts alone.
        dispatch();
        g_now_ms += c.held;
        release();
        EXPECT_EQ(dispatch(), c.at_release) << "style " << c.style << " held " << c.held;
    }
}

// A click taken while the button is held: only a short press of the
// pointer tool on the pressed button, never while a sequence is paused.
TEST_F(PlayerScripts, PressingAtAButtonTakesShortClicksOnly)
{
    Figure* fig = d->figure;
    FigObject* b = button(BUTTON_PUSH, "onDown(d());onUp(u())");
    FigObject* other = button(BUTTON_CLICK, "onClick(c())");
    const Vec2 aside = {6.0, 4.0};
    // Both buttons are created at the origin; this one is moved away so that the press at the
    // view's centre meets b.
    btn_set_position(other, &aside);
    play();
    // Lies right of the button's edge at x = 1 but within its height. The press is accepted all
    // the same because the button is passed explicitly, and the point is then clamped from (5.0,
    // 0.2) to (1.0, 0.2).
    const Vec2 beside = {5.0, 0.2};
    press();
    EXPECT_EQ(dispatch(), Texts{"onDown(d())"});
    EXPECT_EQ(fig_press_button_at(&beside, fig, other), 0) << "not the pressed button";
    // 800 ms after the press, still inside the one-second limit.
    g_now_ms += 800;
    ASSERT_EQ(fig_press_button_at(&beside, fig, b), 1);
    EXPECT_EQ(dispatch(), Texts{"onUp(u())"}) << "the push button fires";
    EXPECT_TRUE(obj_is_selected(fig, b));
    EXPECT_DOUBLE_EQ(fig->last_pointer_x, 1.0) << "clamped into the button";
    EXPECT_DOUBLE_EQ(fig->last_pointer_y, 0.2);

    // A sequence counts as paused when one is active and the play state is 2; with state 1 the
    // same sequence no longer blocks the press.
    fig->active_sequence = obj_create_sequence(fig->objects, 1, "s", 0, 0, 0, 0);
    ASSERT_NE(fig->active_sequence, nullptr);
    d->play_state = 2;
    EXPECT_TRUE(fig_sequence_paused(fig));
    EXPECT_EQ(fig_press_button_at(&beside, fig, b), 0) << "while paused";
    d->play_state = 1;
    EXPECT_FALSE(fig_sequence_paused(fig));
    EXPECT_EQ(fig_press_button_at(&beside, fig, b), 1);
    // Removes the script of the press just accepted, so the empty queue expected further down
    // speaks only for the refused one.
    dispatch();
    fig->active_sequence = nullptr;

    // The pointer has not been released since the first press, which is now 800 + 1500 = 2300 ms
    // ago.
    g_now_ms += 1500;
    EXPECT_EQ(fig_press_button_at(&beside, fig, b), 0) << "held too long";
    EXPECT_EQ(dispatch(), Texts{});
    release();
}

// The indexed trigger goes on with macro and sequence buttons as their
// click does.
TEST_F(PlayerScripts, IndexedTriggerPressesMacroAndSequenceButtons)
{
    Figure* fig = d->figure;
    // A bare macro record is enough here, since the test only compares its address with
    // chosen_macro.
    FigObject* macro = obj_new(OBJ_HEADER_SIZE + 1024, fig->objects, KIND_MACRO, 0, nullptr);
    FigObject* of_macro = obj_create_button_of_macro(fig->objects, macro);
    ASSERT_NE(of_macro, nullptr);
    fig_register_object(of_macro, fig);
    // The index covers registered objects and has to be rebuilt after each registration. The macro
    // button gets index 0 now, and the sequence button gets index 1 after the second rebuild.
    ASSERT_EQ(fig_index_buttons_and_actions(fig), 1);
    EXPECT_EQ(fig_trigger_indexed_object(0, fig, "onClick"), 1);
    EXPECT_EQ(fig->current_tool, 137);
    EXPECT_EQ(fig->chosen_macro, macro);
    EXPECT_EQ(fig_trigger_indexed_object(0, fig, "onClick"), 1);
    EXPECT_EQ(fig->current_tool, TOOL_CMD_POINTER) << "a second press gives the pointer back";
    // Without a button the press is refused with 0, the same answer as for a button of the wrong
    // kind.
    EXPECT_EQ(fig_press_macro_button(0, 0, nullptr, fig), 0);
    EXPECT_EQ(fig_press_sequence_button(fig, of_macro), 0) << "not a sequence button";

    FigObject* sequence = obj_create_sequence(fig->objects, 1, "s", 0, 0, 0, 0);
    FigObject* of_sequence = obj_create_button_of_sequence(fig->objects, sequence);
    ASSERT_NE(of_sequence, nullptr);
    // With recording on, the press must return 0 and leave the active sequence as it was. The
    // button is not registered yet, which the direct call does not need but the indexed trigger
    // below does.
    fig->sequence_recording = 1;
    fig->active_sequence = sequence;
    d->play_state = 1;
    EXPECT_EQ(fig_press_sequence_button(fig, of_sequence), 0) << "refused while recording";
    EXPECT_EQ(fig->active_sequence, sequence);
    fig->sequence_recording = 0;
    fig_register_object(of_sequence, fig);
    ASSERT_EQ(fig_index_buttons_and_actions(fig), 1);
    EXPECT_EQ(fig_trigger_indexed_object(1, fig, "onClick"), 1);
    EXPECT_EQ(fig->active_sequence, nullptr) << "the playing sequence's button stops it";
    EXPECT_EQ(d->play_state, 0);
    EXPECT_EQ(fig_press_macro_button(0, 0, of_sequence, fig), 0) << "not a macro button";
}

TEST_F(PlayerScripts, ScriptsThatRunNothing)
{
    // The outer parenthesis is never closed. That is enough to stop the click from queueing
    // anything, although the page renumbering accepts a last event that the end of the text
    // closes.
    FigObject* b = button(BUTTON_CLICK, "onClick(say(1)");
    play();
    click();
    EXPECT_EQ(dispatch(), Texts{}) << "a script with a syntax error";
    btn_script_set(nullptr, b);
    click();
    EXPECT_EQ(dispatch(), Texts{}) << "no script";
    // Pixel (50, 50) is far from the button at the view's centre, so the press and release meet no
    // object.
    doc_pointer_press(d, 1, 0, 50, 50);
    doc_pointer_release(d, 1, 0, 50, 50);
    EXPECT_EQ(dispatch(), Texts{}) << "nothing under the pointer";

    // The translator's filter lets "onEnter" through alone.
    btn_script_set("onClick(say(1))", b);
    // Changes the profile of the same document: the script is well formed this time, so the empty
    // queue comes from the filter and not from the button.
    play(DOC_PROFILE_TRANSLATOR);
    click();
    EXPECT_EQ(dispatch(), Texts{});
    page_record(d, 2)->action_script = str_dup("onEnter(say(2));onClick(say(3))");
    ASSERT_TRUE(doc_goto_page(d, 2, 1));
    EXPECT_EQ(dispatch(), Texts{"onEnter(say(2))"});
}

TEST_F(PlayerScripts, TheQueueTurnsPagesAndSelectsTools)
{
    // Two onClick events in one script become two separate requests, queued in the order they are
    // written.
    button(BUTTON_CLICK, "onClick(select_tool(point_tool));onClick(goto_page(next))");
    play();
    click();
    // The flag is up as soon as the click has queued its scripts, before dispatch() runs them.
    // Reading the flags also clears them.
    EXPECT_NE(doc_take_all_dirty_flags(d) & DIRTY_ACTIONS, 0u);
    std::vector<int32_t> answers;
    EXPECT_EQ(dispatch(&answers), (Texts{"onClick(select_tool(point_tool))", "onClick(goto_page(next))"}));
    // 0 is the answer for navigation that was carried out, here once for the tool and once for the
    // page.
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(doc_current_page(d), 2);
    EXPECT_EQ(doc_get_tool(d, nullptr), kPointTool);

    // The button is on page 1's layer only, and the first click turned to page 2, so the test has
    // to go back before it can click again.
    ASSERT_TRUE(doc_goto_page(d, 1, 0));
    click();
    dispatch();
    EXPECT_EQ(doc_get_tool(d, nullptr), TOOL_CMD_POINTER) << "a second click gives the pointer back";
}

TEST_F(PlayerScripts, PagesNamedWrongAreNotTriedAgain)
{
    // The document has three pages, so "4" is just past the end. 4294967298 is 2^32 + 2: cut down
    // to 32 bits it would name page 2, so the expected -2 shows that large numbers are refused,
    // not wrapped.
    const struct {
        const char* argument;
        int32_t answer;
        int32_t page;
    } cases[] = {
        {"3", 0, 3}, {"last", 0, 3}, {"first", 0, 1}, {"seven", -2, 1},
        {"99999999999", -2, 1}, {"4294967298", -2, 1}, {"latest_displayed", -2, 1}, {"4", -2, 1},
    };
    play();
    for (const auto& c : cases) {
        ASSERT_TRUE(doc_goto_page(d, 1, 0));
        EventScript* script = act_script_new();
        ASSERT_EQ(act_script_build("onClick", script, "goto_page", c.argument), 1);
        EXPECT_EQ(act_script_run_navigation(script, d), c.answer) << c.argument;
        EXPECT_EQ(doc_current_page(d), c.page) << c.argument;
        if (c.answer == -2) {
            // Page 2 differs from the page of the first attempt. The same script object must
            // answer -2 again and leave the document there.
            ASSERT_TRUE(doc_goto_page(d, 2, 0));
            EXPECT_EQ(act_script_run_navigation(script, d), -2) << c.argument;
            EXPECT_EQ(doc_current_page(d), 2) << c.argument << ": not tried again";
        }
        act_script_free(script);
    }
    // A text that does not parse is refused by the setter, and running the script then gives -1.
    // That is distinct from -2, the answer for a wrong page and for a null script.
    EventScript* bad = act_script_new();
    EXPECT_EQ(act_script_set_text(bad, "no script"), 0);
    EXPECT_EQ(act_script_run_navigation(bad, d), -1);
    act_script_free(bad);
    EXPECT_EQ(act_script_run_navigation(nullptr, d), -2);
}

TEST_F(PlayerScripts, EnteringAPageRunsItsScript)
{
    // Entering page 2 only queues the script; page 3 is reached when dispatch() runs it.
    page_record(d, 2)->action_script = str_dup("onEnter(goto_page(3))");
    play();
    ASSERT_TRUE(doc_goto_page(d, 2, 1));
    dispatch();
    EXPECT_EQ(doc_current_page(d), 3);
    // Running a page script goes through a temporary button in the figure. An equal count before
    // and after shows that it was removed.
    int32_t objects = d->figure->objects->count;
    EXPECT_EQ(page_run_action_script(d, page_record(d, 2)), 1);
    EXPECT_EQ(d->figure->objects->count, objects) << "the button that ran it is gone";
}

}  // namespace

namespace {

// The figure text keeps the event an action object last saw: undoing and
// redoing the change it watched brings that event back and fires nothing.
TEST_F(PlayerScripts, UndoAndRedoOfTheWatchedChangeFireNothing)
{
    Figure* fig = d->figure;
    FigObject* watched = obj_create_freenumber(fig->objects, 0);
    // The number starts at 0 and is read as a boolean, so the first recompute records onFalse as
    // the last event.
    obj_number_value(watched)->value_type = NUMBER_BOOLEAN;
    obj_add_layer(watched, doc_layer_at(d, 1));
    fig_register_object(watched, fig);
    FigObject* action = obj_create_action(fig->objects, watched);
    ASSERT_EQ(act_set_action_script(action, "onTrue(say(1));onFalse(say(0))"), 1);
    fig_register_object(action, fig);
    obj_list_recompute_all(fig->objects, nullptr);
    ASSERT_STREQ(obj_action_data(action)->last_event, "onFalse");
    // An empty modification followed by clearing the history leaves the change below as the one
    // step to undo.
    doc_begin_modification(d, 0);
    doc_end_modification(d);
    doc_clear_history(d);

    ASSERT_EQ(doc_begin_modification(d, 0), 1);
    // The value is written straight into the object, so it must be marked changed and recomputed
    // by hand. Doing this between begin and end makes it one history step.
    obj_number_value(watched)->value = 1;
    obj_mark_changed(watched);
    obj_recompute(watched);
    doc_end_modification(d);
    EXPECT_EQ(dispatch(), Texts{"onTrue(say(1))"});

    // Undo has to come first, as redo needs a step that was undone.
    for (bool undo : {true, false}) {
        ASSERT_EQ(undo ? doc_undo(d) : doc_redo(d), 1);
        obj_list_recompute_all(fig->objects, nullptr);
        // Undo and redo read the figure again: the objects are new records.
        FigObject* now = nullptr;
        // The pointers from before the undo must not be used any more, so the action object is
        // looked up by its action data. The figure holds a single one.
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (obj_action_data(obj))
                now = obj;
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(obj_action_data(now)->last_event, undo ? "onFalse" : "onTrue");
        EXPECT_EQ(obj_number_value(now->parents[0])->value, undo ? 0.0 : 1.0);
        // After undo the value 0 meets the restored "onFalse", and after redo 1 meets "onTrue".
        // The recompute finds no new event, so nothing is queued.
        EXPECT_EQ(dispatch(), Texts{}) << (undo ? "undo" : "redo");
    }
}

}  // namespace
