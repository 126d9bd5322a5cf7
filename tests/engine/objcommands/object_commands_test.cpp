// The object commands on a page: their effects and notifications, and the
// scripts that would fire themselves or delete one token twice.
#include "commands_fixture.h"

#include <cmath>

#include "document/script_timers.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"
#include "objects/script_animations.h"
#include "objects/slider_kind.h"

namespace {

// Readers that return plain values, and a maker of scripted buttons. The readers start from 0 and
// ignore the getter's answer, so a failed read looks like a 0.
class Commands : public CommandsTest {
protected:
    double value_of(FigObject* n)
    {
        double v = 0;
        obj_get_value(n, &v);
        return v;
    }
    Vec2 at(FigObject* p)
    {
        Vec2 v{};
        obj_get_point(p, &v);
        return v;
    }
    // Places the button before its script is set, so it has an id by then. A script that names its
    // own button still needs two steps: create it with an empty script, then set the real one
    // using ref.
    FigObject* button(const std::string& script, int32_t style = BUTTON_CLICK)
    {
        FigObject* b = placed(obj_create_button_icon(fig->objects));
        EXPECT_EQ(btn_set_style(b, style), 1);
        EXPECT_EQ(btn_script_set(script.c_str(), b), 1);
        return b;
    }
};

// An unknown name is not an error: the call answers 1 and reports handled as 0, so the caller can
// try the name elsewhere. A missing figure, event name or handled pointer answers 0, even for a
// name the table knows.
TEST_F(Commands, NamesOutsideTheTableAreLeftToTheDocument)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    EXPECT_EQ(run("goto_page", ref(p)), 1);
    EXPECT_EQ(last_handled, 0);
    EXPECT_EQ(log, "");
    int handled = 0;
    EXPECT_EQ(act_execute_command("", "hide_objects", nullptr, "onClick", &handled), 0);
    EXPECT_EQ(act_execute_command("", "hide_objects", fig, nullptr, &handled), 0);
    EXPECT_EQ(act_execute_command("", "hide_objects", fig, "onClick", nullptr), 0);
}

// The rows run in order on the same two points, and each starts from the visibility the row before
// left. The third row, for example, finds p hidden and q visible, and shows both with a fade for
// p.
TEST_F(Commands, ShowHideAndFade)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    FigObject* q = placed(obj_create_freepoint(fig->objects, 1, 0));
    const std::string both = ref(p) + "," + ref(q);
    struct Case {
        const char* command;
        std::string args;
        bool p_hidden, q_hidden;
        const char* log;
        bool p_fades;
    } cases[] = {
        {"hide_objects", ref(p), true, false, "changed;", false},
        {"hide_objects", ref(p) + ",400", true, false, "", false},  // already hidden: no fade, no change
        {"show_objects", both + ",400", false, false, "changed;", true},
        {"toggle_objects_visibility", both, true, true, "changed;", false},
        {"hide_objects", "$999999", true, true, "", false},         // no such object
        {"show_objects", both + ",nan", false, false, "changed;", false},
        {"hide_objects", both + ",-5", true, true, "changed;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        // Ends a fade left by an earlier row, which would otherwise count as one started by this
        // row. Visibility is not reset.
        act_stop_object_animations(fig, p);
        EXPECT_EQ(run(c.command, c.args), 1);
        EXPECT_EQ(last_handled, 1);
        // Visibility switches at once, even when a fade starts. A duration that is no number or is
        // negative still shows or hides the objects, just without the fade.
        EXPECT_EQ(fig_object_is_hidden(fig, p) != 0, c.p_hidden);
        EXPECT_EQ(fig_object_is_hidden(fig, q) != 0, c.q_hidden);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(anim_object_is_animated(fig, p), c.p_fades);
    }
}

// Commands differ in how they treat extra strings: lock_objects drops them and goes ahead,
// edit_lock_objects does nothing when one is present. Both answer 1, so the log is what tells them
// apart.
TEST_F(Commands, FlagsLocksAndTimers)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    FigObject* timer = placed(obj_create_freesymbolicnumber(fig->objects, "timer"));
    FigObject* plain = placed(obj_create_freenumber(fig->objects, 4));
    // A value other than 0, so that the 0 read after reset_timers proves the reset.
    ASSERT_EQ(obj_set_number_value(timer, 30), 1);
    struct Case {
        const char* command;
        std::string args;
        const char* log;
    } cases[] = {
        {"lock_objects", ref(p) + ",anything", "changed;"},  // strings dropped
        {"edit_lock_objects", ref(p), "changed;"},
        {"edit_lock_objects", ref(p) + ",1", ""},            // ids only
        {"freeze_timers", ref(timer) + "," + ref(plain), "changed;"},
        {"reset_timers", ref(timer), "changed;"},
        {"animate_objects", ref(p) + ",1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command, c.args), 1);
        EXPECT_EQ(log, c.log);
    }
    // Checked after the loop, so the states also show that later rows did no harm: the ignored
    // edit_lock_objects call has not undone the edit lock, and the reset has not unfrozen the
    // timer.
    EXPECT_NE(obj_is_movelocked(fig, p), 0u);
    EXPECT_NE(obj_is_editlocked(fig, p), 0u);
    EXPECT_NE(obj_is_timer_frozen(fig, timer), 0u);
    EXPECT_EQ(obj_is_timer_frozen(fig, plain), 0u) << "only timers freeze";
    EXPECT_EQ(value_of(timer), 0.0);
    run("unlock_objects", ref(p));
    run("unfreeze_timers", ref(timer));
    EXPECT_EQ(obj_is_movelocked(fig, p), 0u);
    EXPECT_EQ(obj_is_timer_frozen(fig, timer), 0u);
}

TEST_F(Commands, IncrementDecrementAndReset)
{
    FigObject* n = placed(obj_create_freenumber(fig->objects, 2.5));
    FigObject* flag = placed(obj_create_freenumber(fig->objects, 0));
    // Copies the record, changes one field and writes it back, so the other fields stay as the
    // constructor set them.
    NumberValue boolean = *obj_number_value(flag);
    boolean.value_type = NUMBER_BOOLEAN;
    ASSERT_EQ(obj_set_number_record(flag, &boolean), 1);
    FigObject* undefined = placed(obj_create_freenumber(fig->objects, 7));
    NumberValue none = *obj_number_value(undefined);
    // The number 7 remains in the record; the status alone makes the increment leave it untouched
    // and log nothing.
    none.status = NUMBER_UNDEFINED;
    ASSERT_EQ(obj_set_number_record(undefined, &none), 1);
    FigObject* slider = placed(obj_create_freeslider(fig->objects));
    FigObject* symbol = placed(obj_create_freesymbolicnumber(fig->objects, "object_user_change"));
    ASSERT_EQ(obj_set_number_value(symbol, 9), 1);

    struct Case {
        const char* command;
        FigObject* target;
        double value;
        const char* log;
    } cases[] = {
        {"increment_objects", n, 3.5, "changed;"},
        {"decrement_objects", n, 2.5, "changed;"},
        {"increment_objects", flag, 1, "changed;"},
        {"increment_objects", flag, 1, "changed;"},  // stays true
        {"decrement_objects", flag, 0, "changed;"},
        {"increment_objects", undefined, 7, ""},
        {"increment_objects", slider, 1, "changed;"},
        {"reset_objects", n, 0, "changed;"},
        {"reset_objects", slider, 0, "changed;"},
        {"reset_objects", symbol, 0, ""},            // reset without a change noted
    };
    // The rows share their targets, so their order counts: n goes 2.5, 3.5, 2.5, 0 and flag goes
    // 1, 1, 0. The second increment of flag notes a change although its value stays at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command, ref(c.target)), 1);
        EXPECT_EQ(value_of(c.target), c.value);
        EXPECT_EQ(log, c.log);
    }
    // Counting up and down must write the value and keep the type, or the flag would turn into a
    // plain number.
    EXPECT_EQ(obj_number_value(flag)->value_type, NUMBER_BOOLEAN);
}

// A value text may be a number, a fraction, or "@" with the id of another number whose value is
// taken. If it yields nothing, the target keeps its value and no change is noted, so n stays at
// 2.75 after "1/0" and at 42 after the unknown source.
TEST_F(Commands, ValuateReadsValuesAndSources)
{
    FigObject* n = placed(obj_create_freenumber(fig->objects, 1));
    FigObject* source = placed(obj_create_freenumber(fig->objects, 42));
    FigObject* symbol = placed(obj_create_freesymbolicnumber(fig->objects, "object_user_change"));
    struct Case {
        FigObject* target;
        std::string value;
        double expected;
        const char* log;
    } cases[] = {
        {n, "2.75", 2.75, "changed;"},
        {n, "1/0", 2.75, ""},                          // a fraction over 0 gives nothing
        {n, "@" + std::to_string(source->id), 42, "changed;"},
        {n, "@999999", 42, ""},                        // no such source
        {symbol, "2.5", 3, "changed;"},
        {symbol, "-2.5", -2, "changed;"},
        {n, "", 42, ""},                               // an empty value skips
    };
    // The symbolic number takes whole values with halves rounded upwards: 2.5 becomes 3 and -2.5
    // becomes -2, not -3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The quotes matter for the empty value: a bare trailing comma adds no string, whereas a
        // quoted empty piece still counts as one value for the one id.
        EXPECT_EQ(run("valuate_objects", ref(c.target) + ",\"" + c.value + "\""), 1);
        EXPECT_EQ(value_of(c.target), c.expected);
        EXPECT_EQ(log, c.log);
    }
    // Ids and values are paired by position and their numbers must agree. The 5 is not shared out,
    // nor given to the first id alone.
    EXPECT_EQ(run("valuate_objects", ref(n) + "," + ref(source) + ",5"), 1);
    EXPECT_EQ(value_of(n), 42) << "two ids and one value: nothing";
}

// Each id takes the position string at the same place: p gets "1.5,2" and the slider "0,-3.25". If
// the counts differ, nothing moves, not even the first object.
TEST_F(Commands, LocateMovesPointsAndWidgets)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    FigObject* q = placed(obj_create_freepoint(fig->objects, 0, 0));
    FigObject* slider = placed(obj_create_freeslider(fig->objects));
    EXPECT_EQ(run("locate_objects", ref(p) + "," + ref(q) + ",\"1.5,2\""), 1);
    EXPECT_EQ(log, "") << "two ids, one position";
    EXPECT_EQ(run("locate_objects", ref(p) + "," + ref(slider) + ",\"1.5,2\",\"0,-3.25\""), 1);
    EXPECT_EQ(log, "moved;");
    EXPECT_EQ(at(p).x, 1.5);
    EXPECT_EQ(at(p).y, 2.0);
    Vec2 corner{};
    // A slider has no point to read; its position is the corner, which the command sets in place
    // of a point's coordinates.
    ASSERT_EQ(obj_get_slider_position(slider, &corner), 1);
    EXPECT_EQ(corner.y, -3.25);
    // 1e999 lies beyond a double, so the pair is not used. The command still answers 1, and p
    // keeps the x of the earlier move.
    EXPECT_EQ(run("locate_objects", ref(p) + ",\"1e999,2\""), 1);
    EXPECT_EQ(at(p).x, 1.5) << "an unreadable position is skipped";
}

// Without a period the command starts nothing, while a period of 0 is accepted and does start a
// pulse. Pulsing is display only, so no row notes a change.
TEST_F(Commands, PulsesTakeAPeriodAndACount)
{
    FigObject* p = placed(obj_create_freepoint(fig->objects, 0, 0));
    struct Case {
        std::string args;
        bool pulses;
    } cases[] = {{ref(p), false}, {ref(p) + ",0", true}, {ref(p) + ",250,3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        act_stop_object_animations(fig, p);
        EXPECT_EQ(run("pulse_objects", c.args), 1);
        EXPECT_EQ(anim_object_is_animated(fig, p), c.pulses);
        EXPECT_EQ(log, "");
    }
    // Three periods of 250 ms end after about 750 ms.
    double now = 1000;
    // The last row left p pulsing with 250 ms and a count of 3. This first tick sets the start of
    // that pulse at 1000.
    anim_tick(fig, nullptr, now);
    int32_t periods = 0;
    // The limit of 3000 ends the loop even if the pulse never stops; the check after it then fails
    // instead of the test hanging.
    while (anim_object_is_animated(fig, p) && now < 3000) {
        now += 10;
        anim_tick(fig, nullptr, now);
        periods = std::max(periods, anim_phases(p).periods);
    }
    // 3 times 250 is 750. Time moves in steps of 10, so the end is noticed on a step at or just
    // after that; 760 with a margin of 20 accepts 740 to 780.
    EXPECT_NEAR(now - 1000, 760, 20);
    EXPECT_EQ(run("pulse_objects", ref(p) + ",500"), 1);
    EXPECT_EQ(run("unpulse_objects", ref(p)), 1);
    EXPECT_FALSE(anim_object_is_animated(fig, p));
}

// State strings have the form key="value". A value that is no number, as in opaque="x", does not
// switch its state on, and the other pairs in the same call still take effect.
TEST_F(Commands, ContainersChangeStateAndEmpty)
{
    FigObject* box = placed(obj_create_freecontainer(fig->objects));
    EXPECT_EQ(run("set_container_state", ref(box) + ",closed=\"1\",opaque=\"x\""), 1);
    int32_t closed = 0, reduced = 0, opaque = 0;
    ASSERT_EQ(obj_get_container_state(box, &closed, &reduced, &opaque), 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(opaque, 0);
    // Only the keys given are looked at: red reaches reduced and c reaches closed.
    EXPECT_EQ(run("set_container_state", ref(box) + ",red=\"1\",c=\"0\""), 1);
    ASSERT_EQ(obj_get_container_state(box, &closed, &reduced, &opaque), 1);
    EXPECT_EQ(reduced, 1) << "a key that starts a name sets it";
    EXPECT_EQ(closed, 0);

    // A point and a segment built on it: deleting the point takes the
    // segment too, which must not be deleted a second time.
    FigObject* a = placed(obj_create_freepoint(fig->objects, 0, 0));
    FigObject* b = placed(obj_create_freepoint(fig->objects, 1, 0));
    FigObject* s = placed(obj_create_segment(fig->objects, a, b));
    // Both the point and the segment that depends on it go in, so the contents list names an
    // object that is already gone once the point has been deleted.
    ASSERT_EQ(obj_container_add(box, a), 1);
    ASSERT_EQ(obj_container_add(box, s), 1);
    EXPECT_EQ(run("delete_container_tokens", ref(box)), 1);
    EXPECT_EQ(log, "tokens;");
    EXPECT_EQ(obj_container_content_count(box), 0);
    // Four objects existed: the container, a, b and s. Deleting a takes s along, which leaves two;
    // b was never put into the container.
    EXPECT_EQ(fig->objects->count, 2) << "the container and the free point b";
}

// Scripts that would fire without end, or run over many ids, come back.
TEST_F(Commands, HostileScriptsReturn)
{
    FigObject* self = button("");
    // The script names its own button, so it can be set only now that the id exists. Firing it
    // asks for the same button again, and the test passes only if that chain ends and the call
    // answers 1.
    ASSERT_EQ(btn_script_set(("onClick(trigger_object_action(" + ref(self) + "))").c_str(), self), 1);
    EXPECT_EQ(run("trigger_object_action", ref(self)), 1);

    FigObject* first = button("");
    FigObject* second = button("onClick(trigger_object_action(" + ref(first) + "))");
    // Closes a ring of two: first fires second and second fires first. A check that merely
    // compares a button with itself would miss this one.
    ASSERT_EQ(btn_script_set(("onClick(trigger_object_action(" + ref(second) + "))").c_str(), first), 1);
    EXPECT_EQ(run("trigger_object_action", ref(first)), 1);

    FigObject* n = placed(obj_create_freenumber(fig->objects, 0));
    FigObject* push = button("", BUTTON_PUSH);
    // The increment stands before the button fires itself, so n counts how often the script ran.
    ASSERT_EQ(btn_script_set(("onDown(increment_objects(" + ref(n) + ");trigger_object_action(" + ref(push) +
                              "))").c_str(),
                             push),
              1);
    EXPECT_EQ(run("trigger_object_action", ref(push)), 1);
    // At least one run must have happened. The test leaves open how many repeats are allowed
    // before the chain is cut.
    EXPECT_GE(value_of(n), 1.0);

    std::string many = "";
    // Builds one argument text that names the same object 1000 times, so duplicates and a long id
    // list are tried together. The second command adds a fade to that load.
    for (int i = 0; i < 1000; ++i)
        many += (i ? "," : "") + ref(n);
    EXPECT_EQ(run("increment_objects", many), 1);
    EXPECT_EQ(run("hide_objects", many + ",20"), 1);
}

}  // namespace
