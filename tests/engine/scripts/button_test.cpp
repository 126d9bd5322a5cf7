// Buttons: their data, firing style and press state, the short forms of
// their scripts, their outline and hit parts, and how they fire.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ui_defaults.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/action_trigger.h"
#include "objects/button_kind.h"
#include "support/test_lcg.h"

namespace {

// Gives each test a fresh object list whose fire_action callback notes the commands that scripts
// run. Tests look at that record instead of at real effects, and free only the list, not the
// single objects.
class Buttons : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = obj_list_new();
        ASSERT_NE(list, nullptr);
        list->callbacks.fire_action = record;
        list->callbacks.user_data = this;
    }
    void TearDown() override { obj_list_free(&list); }

    // A static function, as the list stores a plain callback; the fixture comes back through ud.
    // Arguments are not recorded, and entries read "event:command".
    static int record(ObjectList*, const char* event, const char* command, const char*, void* ud)
    {
        static_cast<Buttons*>(ud)->fired.push_back(std::string(event) + ":" + command);
        return 1;
    }
    FigObject* button(int32_t style, const char* script)
    {
        FigObject* b = obj_create_button_icon(list);
        // The style goes first because the same text is treated differently by style: a tool name
        // becomes a script on a click button and stays as it is on a toggle button. A null script
        // is accepted as well.
        EXPECT_EQ(btn_set_style(b, style), 1);
        EXPECT_EQ(btn_script_set(script, b), 1);
        return b;
    }
    std::string script_of(FigObject* b)
    {
        char* text = nullptr;
        // The text handed out belongs to the caller, who has to free it. It stays null for a
        // button without a script, shown here as "(none)".
        obj_get_button_script(b, &text);
        std::string out = text ? text : "(none)";
        mem_free(text);
        return out;
    }

    ObjectList* list = nullptr;
    std::vector<std::string> fired;
};

TEST_F(Buttons, ANewButtonClicksReleasedAtScaleOneAndTheDefaultSize)
{
    FigObject* b = obj_create_button_icon(list);
    const ButtonData* d = obj_button_data(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->style, BUTTON_CLICK);
    EXPECT_EQ(d->pressed, BUTTON_RELEASED);
    EXPECT_EQ(d->scale, 1.0);
    // Compared with the defaults in force rather than with fixed numbers, so the test holds when
    // these are changed.
    EXPECT_EQ(d->width, ui_defaults()->button_width);
    EXPECT_EQ(d->height, ui_defaults()->button_height);
    EXPECT_EQ(obj_create_button_of_macro(list, b), nullptr) << "a macro button needs a macro";
    EXPECT_EQ(obj_button_data(nullptr), nullptr);
}

TEST_F(Buttons, StylesAndPressStatesTheKindsAccept)
{
    FigObject* icon = obj_create_button_icon(list);
    EXPECT_EQ(btn_set_style(icon, 4), 0);
    EXPECT_EQ(btn_set_style(icon, BUTTON_TOGGLE), 1);
    // Pressed while the button is a toggle, the style that keeps this state. The change to a push
    // button below then has something to release.
    EXPECT_EQ(btn_set_pressed(icon, BUTTON_PRESSED), 1);
    int32_t state = 0;
    EXPECT_EQ(btn_get_pressed(icon, &state), 1);
    EXPECT_EQ(state, BUTTON_PRESSED);
    EXPECT_EQ(btn_set_pressed(icon, 3), 0);
    EXPECT_EQ(btn_set_style(icon, BUTTON_PUSH), 1);
    EXPECT_EQ(btn_get_pressed(icon, &state), 1);
    EXPECT_EQ(state, BUTTON_RELEASED) << "styles 1 and 3 release";
    // The call answers 1 although the state stays released: the answer says that the value was
    // acceptable, not that the button is now pressed.
    EXPECT_EQ(btn_set_pressed(icon, BUTTON_PRESSED), 1);
    EXPECT_EQ(btn_get_pressed(icon, &state), 1);
    EXPECT_EQ(state, BUTTON_RELEASED) << "a push button is never left pressed";

    // A macro button always clicks.
    FigObject* macro = obj_new(OBJ_HEADER_SIZE + 1024, list, KIND_MACRO, 0, nullptr);
    FigObject* of_macro = obj_create_button_of_macro(list, macro);
    ASSERT_NE(of_macro, nullptr);
    // Here too the call succeeds without effect, so callers have to read the style back to know
    // it.
    EXPECT_EQ(btn_set_style(of_macro, BUTTON_TOGGLE), 1);
    int32_t style = 0;
    EXPECT_EQ(btn_get_style(of_macro, &style), 1);
    EXPECT_EQ(style, BUTTON_CLICK);
    // The kind decides which parents fit: a macro button takes a macro, a sequence button refuses
    // one, and an icon button takes no parent at all.
    EXPECT_TRUE(btn_parents_valid(KIND_BUTTON_MACRO, &macro, 1));
    EXPECT_FALSE(btn_parents_valid(KIND_BUTTON_SEQUENCE, &macro, 1));
    EXPECT_FALSE(btn_parents_valid(KIND_BUTTON_ICON, &macro, 1));
    EXPECT_TRUE(btn_parents_valid(KIND_BUTTON_ICON, nullptr, 0));
    // A macro is not a button, so the read fails, and it leaves 0 in style instead of the value
    // from the call before.
    EXPECT_EQ(btn_get_style(macro, &style), 0);
    EXPECT_EQ(style, 0);
}

TEST_F(Buttons, ClickButtonsTurnToolNamesIntoScripts)
{
    // Only click buttons rewrite, and only when there is a tool name: "set_tool " with nothing
    // after it is kept, and so is a text that is already a script.
    const struct {
        int32_t style;
        const char* text;
        const char* stored;
    } cases[] = {
        {BUTTON_CLICK, "item_point_tool", "onClick(select_tool(item_point_tool))"},
        {BUTTON_CLICK, "set_tool segment_tool", "onClick(select_tool(segment_tool))"},
        {BUTTON_CLICK, "set_tool ", "set_tool "},
        {BUTTON_CLICK, "onClick(goto_page(2))", "onClick(goto_page(2))"},
        {BUTTON_TOGGLE, "item_point_tool", "item_point_tool"},
        {BUTTON_TOGGLE, "set_tool segment_tool", "set_tool segment_tool"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(script_of(button(c.style, c.text)), c.stored) << c.text;
}

TEST_F(Buttons, FiringFollowsTheStyle)
{
    // The script answers all three events with different commands, so the record shows which event
    // the style chose.
    const char script[] = "onClick(c());onDown(d());onUp(u())";
    const struct {
        const char* what;
        int32_t style;
        const char* script;
        int times;
        int answer;
        std::vector<std::string> fired;
    } cases[] = {
        {"a click button clicks", BUTTON_CLICK, script, 2, 1, {"onClick:c", "onClick:c"}},
        {"a toggle button alternates", BUTTON_TOGGLE, script, 3, 1, {"onDown:d", "onUp:u", "onDown:d"}},
        {"a push button goes down, then up", BUTTON_PUSH, script, 2, 1, {"onDown:d", "onUp:u"}},
        {"an icon button without script fails", BUTTON_CLICK, nullptr, 1, 0, {}},
        {"a script that does not read runs nothing", BUTTON_CLICK, "onClick(c()", 1, 0, {}},
    };
    for (const auto& c : cases) {
        // The record belongs to the fixture and would otherwise carry over from one case to the
        // next.
        fired.clear();
        // A new button for each case starts released, which the toggle case relies on: three
        // firings give down, up, down.
        FigObject* b = button(c.style, c.script);
        for (int i = 0; i < c.times; ++i)
            EXPECT_EQ(obj_trigger_button(b), c.answer) << c.what;
        EXPECT_EQ(fired, c.fired) << c.what;
    }
    // A named event runs as it is and leaves the press state alone.
    fired.clear();
    // Left to its style, this released toggle would fire onDown first, so onClick in the record
    // shows that the name given was used.
    FigObject* toggle = button(BUTTON_TOGGLE, script);
    EXPECT_EQ(act_trigger_object("onClick", toggle), 1);
    int32_t state = 0;
    btn_get_pressed(toggle, &state);
    EXPECT_EQ(state, BUTTON_RELEASED);
    EXPECT_EQ(fired, std::vector<std::string>{"onClick:c"});
    // An object without any script succeeds and runs nothing.
    FigObject* plain = obj_new(OBJ_HEADER_SIZE + 1024, list, KIND_FREE_NUMBER, 0, nullptr);
    EXPECT_EQ(act_trigger_object("onClick", plain), 1);
}

// A script that gives its own button a new script, or deletes it, while
// it runs: the table being run stays whole until the run ends.
TEST_F(Buttons, ARunThatReplacesItsOwnScriptEndsOnTheTableItStarted)
{
    // Two commands are needed: the first replaces the script, and the second shows that the run
    // still reads the old table.
    FigObject* b = button(BUTTON_CLICK, "onClick(first();second())");
    struct Context {
        FigObject* button;
        std::vector<std::string> seen;
    } context{b, {}};
    // Replaces the fixture as user data, because the callback needs the button too. The lambda
    // captures nothing, so it can serve as a plain function pointer.
    list->callbacks.user_data = &context;
    list->callbacks.fire_action = [](ObjectList*, const char*, const char* command, const char*, void* ud) {
        Context* c = static_cast<Context*>(ud);
        c->seen.push_back(command);
        // Replaces the script on the first command of a run only. As seen is cleared between the
        // firings, the second run does it again with the same text, which changes nothing in the
        // result.
        if (c->seen.size() == 1)
            btn_script_set("onClick(other())", c->button);
        return 1;
    };
    EXPECT_EQ(obj_trigger_button(b), 1);
    EXPECT_EQ(context.seen, (std::vector<std::string>{"first", "second"}));
    context.seen.clear();
    EXPECT_EQ(obj_trigger_button(b), 1);
    EXPECT_EQ(context.seen, std::vector<std::string>{"other"}) << "the next firing reads the new text";
}

TEST_F(Buttons, ClicksOnPlainObjectsRunTheirOwnScripts)
{
    FigObject* scripted = obj_create_freepoint(list, 1, 1);
    obj_set_script_text(scripted, "onClick(c())");
    FigObject* bare = obj_create_freepoint(list, 2, 2);
    FigObject* boolean = obj_create_freenumber(list, 1);
    // Being a boolean is enough to take a number out of plain geometry, as checked below, even
    // though it has a click script.
    obj_number_value(boolean)->value_type = NUMBER_BOOLEAN;
    obj_set_script_text(boolean, "onClick(b())");
    FigObject* clicked = button(BUTTON_CLICK, "onClick(x())");
    FigObject* target = nullptr;
    // The call does more than look up the target: it also runs the script, which is why the record
    // holds onClick:c afterwards.
    EXPECT_TRUE(fig_click_script_target(scripted, &target, 1));
    EXPECT_EQ(target, scripted);
    EXPECT_EQ(fired, std::vector<std::string>{"onClick:c"});
    // The target still points to the scripted point here, so the null below shows that a miss
    // resets it.
    EXPECT_FALSE(fig_click_script_target(bare, &target, 1));
    EXPECT_EQ(target, nullptr);
    EXPECT_FALSE(obj_is_plain_geometry(clicked));
    EXPECT_FALSE(obj_is_plain_geometry(boolean));
    EXPECT_FALSE(fig_click_script_target(clicked, nullptr, 1)) << "a button runs its script its own way";
    // Still the one entry from the scripted point: the two refused calls ran nothing.
    EXPECT_EQ(fired.size(), 1u);
}

// The test's own reading of a hit: corners first, then edges, then the
// centre of the query inside.
HitPart expected_hit(const Vec2* c, const WorldRect& q)
{
    // Borders count as inside, so a query that just touches a corner hits it.
    auto inside = [&q](Vec2 p) { return p.x >= q.x_min && p.x <= q.x_max && p.y >= q.y_min && p.y <= q.y_max; };
    // Corners have to be tried before edges, since a query that holds a corner also meets the two
    // edges ending there. With several corners inside, the lowest index wins.
    for (int32_t i = 0; i < 4; ++i)
        if (inside(c[i]))
            return {BUTTON_HIT_CORNER, i, 0};
    for (int32_t i = 0; i < 4; ++i) {
        // Edge i runs from corner i to the next one; the remainder closes the outline from corner
        // 3 back to corner 0.
        Vec2 a = c[i], b = c[(i + 1) % 4];
        // Axis-parallel edges: a horizontal one crosses when its height lies
        // in the query and its span meets the query's; a vertical one alike.
        bool crosses = a.y == b.y ? a.y >= q.y_min && a.y <= q.y_max && std::min(a.x, b.x) <= q.x_max &&
                                        std::max(a.x, b.x) >= q.x_min
                                  : a.x >= q.x_min && a.x <= q.x_max && std::min(a.y, b.y) <= q.y_max &&
                                        std::max(a.y, b.y) >= q.y_min;
        if (crosses)
            return {BUTTON_HIT_EDGE, i, 0};
    }
    // With no corner inside and no edge crossed, the query lies wholly within the button or wholly
    // outside it, so one point decides. Corners 0 and 2 are the low and high ends of both axes.
    Vec2 centre = {(q.x_min + q.x_max) / 2, (q.y_min + q.y_max) / 2};
    if (centre.x >= c[0].x && centre.x <= c[2].x && centre.y >= c[0].y && centre.y <= c[2].y)
        return {BUTTON_HIT_INSIDE, 0, 0};
    return {0, 0, 0};
}

TEST_F(Buttons, HitPartsOfRandomQueriesAreTheOutlinesOwn)
{
    FigObject* b = obj_create_button_icon(list);
    Vec2 centre = {1.0, -2.0};
    ASSERT_EQ(btn_set_position(b, &centre), 1);
    ASSERT_EQ(btn_set_size(4.0, 2.0, b), 1);
    // The scale multiplies the size about the centre: 4 by 2 becomes 6 by 3, so x runs from 1 - 3
    // = -2 to 4, and y from -2 - 1.5 = -3.5 to -0.5.
    ASSERT_EQ(btn_set_scale(1.5, b), 1);
    Vec2 c[4];
    ASSERT_EQ(btn_corners(c, b), 1);
    EXPECT_EQ(c[0].x, -2.0);
    EXPECT_EQ(c[0].y, -3.5);
    EXPECT_EQ(c[2].x, 4.0);
    EXPECT_EQ(c[2].y, -0.5);
    // A fixed seed gives the same queries in each run, so a failure can be repeated.
    Lcg rng{46};
    for (int n = 0; n < 2000; ++n) {
        // The starting points reach past the outline on all sides, so the queries include misses
        // as well as corners, edges and the inside.
        double x = -4 + rng.below(1000) * 0.01, y = -6 + rng.below(800) * 0.01;
        // The added 0.05 keeps every query from being empty in either direction.
        WorldRect q = {x, y, x + 0.05 + rng.below(300) * 0.01, y + 0.05 + rng.below(300) * 0.01};
        // Cleared for each query, because the part and index are compared even when nothing is
        // found, and must then be 0.
        HitPart got{};
        int found = btn_hit_part(b, &q, &got);
        HitPart want = expected_hit(c, q);
        ASSERT_EQ(found, want.part != 0 ? 1 : 0) << x << "," << y;
        EXPECT_EQ(got.part, want.part) << x << "," << y;
        EXPECT_EQ(got.index1, want.index1) << x << "," << y;
        // Inside hits are left out, since such a query touches no part of the outline.
        if (want.part == BUTTON_HIT_CORNER || want.part == BUTTON_HIT_EDGE) {
            EXPECT_EQ(btn_emit_geometry(&q, nullptr, b), 1) << "an outline in the query meets it";
        }
    }
    // Its centre (0.25, -2.25) is within the button and its sides stay clear of all edges. This
    // case does not depend on what the random queries happen to cover.
    WorldRect within = {0.0, -2.5, 0.5, -2.0};
    HitPart hit{};
    EXPECT_EQ(btn_hit_part(b, &within, &hit), 1);
    EXPECT_EQ(hit.part, BUTTON_HIT_INSIDE) << "a query wholly inside";
    // Starts below the accepted range, so a call that wrote nothing would fail the last check. The
    // point lies 6.5 under the lower edge, which shows that points off the outline can be
    // projected too.
    double t = -1;
    Vec2 below = {1.0, -10.0};
    EXPECT_EQ(btn_project_point(b, &below, &t), 1);
    EXPECT_GE(t, 0.0);
}

}  // namespace
