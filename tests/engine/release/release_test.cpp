// The release of the main button at engine level: the pointer block and the
// drag record are filled by hand as the press and the drag would leave them,
// then fig_pointer_release runs. Selection clicks and rectangles, the state
// tools, pressed buttons, token drops and the end of every release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "kernel/clock.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/container.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "objects/button_kind.h"
#include "kernel/style_access.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "support/pointer_document.h"
#include "support/sample_figure.h"
#include "tools/families/container_drop.h"
#include "tools/drag.h"
#include "tools/pointer_handlers.h"
#include "tools/pointer_release.h"
#include "tools/tool_settings.h"

namespace {

// Short names keep the case tables below to one line a row.
constexpr int32_t S = POINTER_SHIFT;
constexpr int32_t C = POINTER_CONTROL;

// A segment with a point on it, a lone point, and a point far off.
class ReleaseTest : public PointerDocumentTest {
protected:
    // on_segment is a free point that merely lies on the middle of the segment, so a click at (0,
    // 2) meets two objects without one depending on the other. lone and far_off stand well away
    // from it and from each other.
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        list = fig->objects;
        a = point(-2, 2);
        b = point(2, 2);
        segment = place(obj_create_segment(list, a, b));
        on_segment = point(0, 2);
        lone = point(-4, -2);
        far_off = point(5, -3);
        obj_list_recompute_all(list, nullptr);
        // The lock tools act only on objects of unlocked layers.
        for (int32_t i = 0; i < fig->layer_count; ++i)
            fig->layers[i].flags &= ~uint32_t(LAYER_LOCKED);
    }

    FigObject* place(FigObject* obj) { return sample_figure_place(doc.get(), obj, sample_style(2, 0, 0, 0, 1, 1)); }
    FigObject* point(double x, double y) { return place(obj_create_freepoint(list, x, y)); }

    // The tests think in world coordinates, the release in pixels; every position passes through
    // here.
    Vec2 pixel(Vec2 world)
    {
        Vec2 at{};
        fig_world_point_to_screen(world.x, world.y, fig, &at);
        return at;
    }

    // Leaves the pointer block as a press at `from` and the moves to `to`
    // would, then releases at `to`.
    int release(Vec2 from, Vec2 to, int32_t modifiers = 0, bool area = false)
    {
        // The release position is handed over twice, in the pointer block and as arguments,
        // because fig_pointer_release takes it separately.
        arm(from, to, modifiers, area);
        return fig_pointer_release(fig, pixel(to).x, pixel(to).y);
    }
    // Press and release at one spot, so arm leaves moved at 0 and the release counts as a click.
    int click(Vec2 at, int32_t modifiers = 0) { return release(at, at, modifiers); }

    // Overwrites the fields listed here and leaves the drag record alone, so a test that needs
    // dragged objects or pressed handles fills that in afterwards.
    void arm(Vec2 from, Vec2 to, int32_t modifiers = 0, bool area = false)
    {
        PointerState& p = fig->pointer;
        Vec2 f = pixel(from), t = pixel(to);
        p.down = 1;
        p.button = 1;
        // Set to the present, so the release follows the press almost at once.
        p.pressTime = static_cast<double>(clock_millis());
        p.pressX = f.x;
        p.pressY = f.y;
        p.x = t.x;
        p.y = t.y;
        p.pressModifiers = modifiers;
        // The larger of the two axis distances decides, from 5 pixels on: 3 across and 4 down is
        // still a click, 5 across is a drag. A rectangle selection counts as moved whatever its
        // size.
        p.moved = std::fmax(std::fabs(f.x - t.x), std::fabs(f.y - t.y)) >= 5 || area ? 1 : 0;
        p.areaSelect = area ? 1 : 0;
    }

    // A failed assertion leaves this helper and not the test that called it, which then goes on
    // with the previous tool.
    void tool(int32_t id) { ASSERT_EQ(doc_select_tool(doc.get(), id, 0, nullptr), 1); }

    // Returns objects in list order, which need not be the order a test writes them in;
    // comparisons of several objects therefore sort both sides. If several bits are passed, one of
    // them is enough.
    std::vector<FigObject*> with(uint32_t bit) const
    {
        std::vector<FigObject*> out;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj->state & bit)
                out.push_back(obj);
        return out;
    }
    void select_only(std::vector<FigObject*> objects)
    {
        // Clears the old selection first, so that exactly the given objects remain selected; an
        // empty list leaves nothing selected.
        fig_select_all(fig, 0, 0);
        for (FigObject* obj : objects)
            fig_select_object(fig, obj, 1);
    }

    ObjectList* list = nullptr;
    FigObject *a = nullptr, *b = nullptr, *segment = nullptr, *on_segment = nullptr, *lone = nullptr,
              *far_off = nullptr;
};

using Objects = std::vector<FigObject*>;

// Each case starts from its own selection, clicks once and compares the whole set of selected
// objects, so one wrongly added shows up as well as one missing.
TEST_F(ReleaseTest, PointerClicksSelectByModifiers)
{
    struct Case {
        const char* what;
        Objects before;
        Vec2 at;
        int32_t modifiers;
        Objects after;
    };
    const Vec2 empty{3, 5};
    // (-1, 2) lies on the segment between its end at -2 and the point at 0, so it hits the segment
    // alone. At (0, 2) the segment is under the pointer too, and the point wins.
    const Case cases[] = {
        {"an exclusive click replaces the selection", {lone, far_off}, {-1, 2}, 0, {segment}},
        {"Shift adds", {lone}, {-1, 2}, S, {segment, lone}},
        {"Shift keeps what is selected", {segment}, {-1, 2}, S, {segment}},
        {"Control toggles on", {lone}, {-1, 2}, C, {segment, lone}},
        {"Control toggles off", {segment, lone}, {-1, 2}, C, {lone}},
        {"a point on a segment: only the point", {}, {0, 2}, 0, {on_segment}},
        {"empty space clears", {lone, segment}, empty, 0, {}},
        {"empty space with Shift keeps", {lone, segment}, empty, S, {lone, segment}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select_only(c.before);
        EXPECT_EQ(click(c.at, c.modifiers), 1);
        Objects expected = c.after;
        Objects got = with(STATE_SELECTED);
        // Sorts by address, which has no meaning beyond making the two sets comparable.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
    // Of two points in one place, one click selects one.
    FigObject* twin = point(5, -3);
    // twin now stands exactly on far_off, at (5, -3), and the recompute comes before the click
    // that has to choose between them.
    obj_list_recompute_all(list, nullptr);
    select_only({});
    click({5, -3});
    EXPECT_EQ(with(STATE_SELECTED).size(), 1u);
    // A state tool takes both.
    tool(19);
    // Control makes the tool set the lock, not toggle it, so both points must end up locked
    // whatever they were before.
    click({5, -3}, C);
    EXPECT_TRUE((twin->state & STATE_MOVE_LOCK) && (far_off->state & STATE_MOVE_LOCK));
}

// Rectangles go through release with area set, from one corner to the opposite one.
TEST_F(ReleaseTest, RectanglePicksWhatLiesInsideEvenWhenFlat)
{
    // far_off lies outside the first rectangle, so it has to drop out when the selection is
    // replaced.
    select_only({far_off});
    EXPECT_EQ(release({-5, -1}, {-3, -3}, 0, true), 1);
    EXPECT_EQ(with(STATE_SELECTED), Objects{lone}) << "what lies inside replaces the old selection";
    // Spans x from -5 to 6 and y from -4 to -1: both lone points are inside, while the segment at
    // y = 2 stays out.
    EXPECT_EQ(release({-5, -1}, {6, -4}, S, true), 1);
    Objects got = with(STATE_SELECTED);
    std::sort(got.begin(), got.end());
    Objects expected = {lone, far_off};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << "with Shift, everything inside is added";

    // A rectangle of no size at all still holds the point it sits on.
    select_only({});
    // Converts the point's pixel back to world coordinates and moves the point there. Without this
    // round trip the point and a rectangle of no size could differ by a rounding step, and nothing
    // would be inside.
    Vec2 at{};
    fig_screen_point_to_world(pixel({-4, -2}).x, pixel({-4, -2}).y, fig, &at);
    obj_move_point_to(lone, at.x, at.y);
    obj_list_recompute_all(list, nullptr);
    // With from equal to to, it is the area flag that makes this a rectangle and not a click.
    EXPECT_EQ(release(at, at, 0, true), 1);
    EXPECT_EQ(with(STATE_SELECTED), Objects{lone});
}

TEST_F(ReleaseTest, ControlOnEmptySpaceSetsTheBitEverywhereButChooseToolsClearIt)
{
    const Vec2 empty{3, 5};
    struct Case {
        int32_t tool;
        uint32_t bit;
        bool everywhere;
    };
    // The first five tools set their bit on all objects; tool 5 works the other way and takes its
    // bit off, hence the separate branch below.
    const Case cases[] = {
        {1, STATE_SELECTED, true},    {17, STATE_MASKED, true},  {19, STATE_MOVE_LOCK, true},
        {20, STATE_EDIT_LOCK, true},  {24, STATE_TEMPLATE, true},
        {5, STATE_VALUED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Removes what the previous case left everywhere; otherwise a full count could come from
        // that and not from this click.
        for (FigObject* obj = list->first; obj; obj = obj->next)
            fig_set_object_flags(fig, obj, 0,
                                 STATE_SELECTED | STATE_MASKED | STATE_MOVE_LOCK | STATE_EDIT_LOCK | STATE_TEMPLATE);
        // Gives tool 5 something to clear. Without it the empty result would prove nothing.
        fig_set_object_valued(fig, lone, 1);
        tool(c.tool);
        click(empty, C);
        if (c.bit == STATE_VALUED) {
            EXPECT_TRUE(with(STATE_VALUED).empty());
            continue;
        }
        if (c.everywhere) {
            // Compares with the list's own count, so any object added to the scene is included.
            EXPECT_EQ(with(c.bit).size(), static_cast<size_t>(list->count));
        }
    }
    // Shift with Control is no clear-all.
    tool(19);
    // Starts with no locks at all, so that a single one after the click would show that Control
    // still acted as a set-all.
    for (FigObject* obj = list->first; obj; obj = obj->next)
        fig_set_object_movelock(fig, obj, 0);
    click(empty, C | S);
    EXPECT_TRUE(with(STATE_MOVE_LOCK).empty());
}

TEST_F(ReleaseTest, StateToolsSetWithControlClearWithShiftToggleWithNeither)
{
    // The template tool gets a polygon as its target. The click at (7, 3) falls on the middle of
    // the side between its first two corners, (6, 3) and (8, 3).
    FigObject* corners[] = {point(6, 3), point(8, 3), point(7, 5)};
    FigObject* polygon = place(obj_create_polygon(list, 3, corners));
    obj_list_recompute_all(list, nullptr);
    struct Case {
        int32_t tool;
        uint32_t bit;
        FigObject* target;
        Vec2 at;
    };
    const Case tools[] = {{17, STATE_MASKED, lone, {-4, -2}},
                          {19, STATE_MOVE_LOCK, lone, {-4, -2}},
                          {20, STATE_EDIT_LOCK, lone, {-4, -2}},
                          {24, STATE_TEMPLATE, polygon, {7, 3}}};
    struct Step {
        int32_t modifiers;
        bool before;
        bool after;
    };
    // Each pair of modifiers is tried from both starting states: Control ends set and Shift ends
    // cleared whichever it was, while no modifier turns it round.
    const Step steps[] = {{C, false, true}, {C, true, true}, {S, true, false}, {S, false, false},
                          {0, false, true}, {0, true, false}};
    for (const Case& t : tools) {
        tool(t.tool);
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "tool " << t.tool << " modifiers " << s.modifiers << " from "
                                            << s.before);
            // Puts the target in the step's starting state directly, so no step depends on the one
            // before.
            fig_set_object_flags(fig, t.target, s.before ? 1 : 0, t.bit);
            ASSERT_EQ(click(t.at, s.modifiers), 1);
            EXPECT_EQ((t.target->state & t.bit) != 0, s.after);
            // An object away from the click must keep its state, whatever the modifiers.
            EXPECT_FALSE(far_off->state & t.bit);
        }
    }
}

// far_off is selected beforehand because a deletion that worked on the old selection would take it
// too. The test reads the count and far_off afterwards and leaves lone alone, since that object is
// gone.
TEST_F(ReleaseTest, DeleteToolsDeleteTheClickedObjectAtTheEnd)
{
    tool(3);
    select_only({far_off});
    const int32_t before = list->count;
    EXPECT_EQ(click({-4, -2}), 1);
    EXPECT_EQ(list->count, before - 1) << "the old selection was cleared, the clicked point deleted";
    EXPECT_EQ(far_off->state & STATE_SELECTED, 0u);
    EXPECT_EQ(fig->count_selected, 0);
}

// Fills the pointer block and the drag record with leftovers, then checks that a release clears
// them for a main button, another button and no press at all.
TEST_F(ReleaseTest, EveryReleaseEndsWithAnEmptyPointerBlockAndDrag)
{
    struct Case {
        const char* what;
        int32_t down;
        int32_t button;
        int answer;
    };
    const Case cases[] = {
        {"main button", 1, 1, 1}, {"other button", 1, 2, 1}, {"no press", 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arm({-4, -2}, {-4, -2}, S);
        // Arms a normal press first; the next lines then override the button fields for the case.
        fig->pointer.down = c.down;
        fig->pointer.button = c.button;
        fig->pointer.dragConsumed = 1;
        DragState* d = fig_drag_state(fig);
        ASSERT_NE(d, nullptr);
        // Without an entry and a flag in the record, finding it empty afterwards would prove
        // nothing.
        drag_list_add(&d->moved, lone);
        d->objectDrag = 1;
        fig_set_object_highlight(lone, fig, 1);
        // Released at (7, 9), so a pointer block that kept the release position would show 7 and
        // not 0 in x.
        EXPECT_EQ(fig_pointer_release(fig, 7, 9), c.answer);
        const PointerState& p = fig->pointer;
        EXPECT_EQ(p.down, 0);
        EXPECT_EQ(p.moved, 0);
        EXPECT_EQ(p.dragConsumed, 0);
        EXPECT_EQ(p.pressModifiers, 0);
        EXPECT_EQ(p.x, 0.0);
        // The cursor goes back to 1, so clearing the whole block to zero would not be enough.
        EXPECT_EQ(p.cursor, 1);
        EXPECT_EQ(fig->drag->moved.count, 0);
        EXPECT_EQ(fig->drag->objectDrag, 0);
        // With no press the release answers 0 and the highlight stays, although the block and the
        // drag are emptied all the same.
        EXPECT_EQ((lone->state & STATE_HIGHLIGHT) != 0, c.answer == 0) << "highlights clear after a press only";
        // The case without a press leaves the highlight on, so it is taken off by hand.
        fig_set_object_highlight(lone, fig, 0);
    }
    EXPECT_EQ(fig_pointer_release(nullptr, 0, 0), 0);
}

// The settings are shared by the four tools, and each is expected to take its own part: shape,
// size, pen colour or background.
TEST_F(ReleaseTest, StyleToolsStyleTheClickedObjectOrTheBackground)
{
    // Zeroed first, so the colour is (1, 0, 0) with alpha 0.25. The alpha is given a value on
    // purpose, to show that it is ignored while its flag is 0.
    ToolSettings settings = {};
    settings.pen_size = 4;
    settings.point_shape = 5;
    settings.color[0] = 1.0;
    settings.color[3] = 0.25;
    settings.color_flags[0] = 1;  // the colour, not the alpha
    struct Case {
        int32_t tool;
        Vec2 at;
    };
    // Tool 32 gets a point, 33 and 34 the segment, and 35 empty space, since it colours the
    // background.
    const Case cases[] = {{32, {-4, -2}}, {33, {-1, 2}}, {34, {-1, 2}}, {35, {3, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Passes 1 where the tool helper passes 0; after one click the pointer tool has to be
        // current again, so the tool is selected anew for each case.
        ASSERT_EQ(doc_select_tool(doc.get(), c.tool, 1, &settings), 1);
        FigObject* clicked = c.tool == 32 ? lone : segment;
        ObjectStyle before{};
        ASSERT_EQ(obj_get_style(clicked, &before), 1);
        // Read before the click, because the check on the alpha compares with what was there and
        // not with a fixed number.
        const double back_alpha = fig->back_color[3];
        EXPECT_EQ(click(c.at), 1);
        ObjectStyle after{};
        ASSERT_EQ(obj_get_style(clicked, &after), 1);
        switch (c.tool) {
        case 32: EXPECT_EQ(after.pointshape, 5); break;
        case 33: EXPECT_EQ(after.pensize, 4.0); break;
        case 34:
            EXPECT_EQ(after.pencolor[0], 1.0);
            EXPECT_EQ(after.pencolor[3], before.pencolor[3]) << "the alpha is not set";
            break;
        default:
            EXPECT_EQ(fig->back_color[0], 1.0);
            EXPECT_EQ(fig->back_color[1], 0.0);
            EXPECT_EQ(fig->back_color[3], back_alpha) << "the alpha is not set";
            break;
        }
        EXPECT_EQ(fig->current_tool, TOOL_CMD_POINTER) << "a one-shot tool gives way";
    }
    // Far from the click nothing changes.
    ObjectStyle other{};
    // far_off still has the pen size it was placed with, although a size of 4 was applied to the
    // segment.
    ASSERT_EQ(obj_get_style(far_off, &other), 1);
    EXPECT_EQ(other.pensize, 1.0);
}

TEST_F(ReleaseTest, AnimatedManipulationSetsTheSpeedAlongThePath)
{
    // A point bound to the segment, unlike on_segment, so that it has a path to run along.
    FigObject* slider = place(obj_create_pointon(list, segment));
    ASSERT_NE(slider, nullptr);
    obj_list_recompute_all(list, nullptr);
    Vec2 at{};
    ASSERT_EQ(obj_get_point(slider, &at), 1);
    tool(TOOL_CMD_ANIMANIPULATION);
    // The expected speed follows the length of the drag in world units, whether along the segment
    // or across it: (3, 0) and (0, 3) both give 3. A drag of (40, 1) is about 40 long and is held
    // to 10.
    const struct {
        double dx, dy;
        double speed;
    } cases[] = {{3, 0, 3}, {0, 3, 0}, {40, 1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        // The previous case left the point animated; it is stopped so that the check at the end
        // concerns this release.
        fig_set_object_animated(fig, slider, 0);
        arm(at, {at.x + c.dx, at.y + c.dy});
        // Has to be repeated in each case, because every release empties the list of moved
        // objects.
        drag_list_add(&fig_drag_state(fig)->moved, slider);
        Vec2 to = pixel({at.x + c.dx, at.y + c.dy});
        ASSERT_EQ(fig_pointer_release(fig, to.x, to.y), 1);
        AnimationRecord record{};
        ASSERT_EQ(fig_get_object_animation(&record, slider, fig), 1);
        // Compares the size without the sign, so the direction of travel is not part of this
        // check.
        EXPECT_NEAR(std::fabs(record.value_a), c.speed, 0.05) << "the pixel grid rounds the pointer";
        EXPECT_TRUE(obj_is_animated(fig, slider));
    }
}

// ---- Pressed buttons ---------------------------------------------------------------------

struct Fired {
    std::vector<std::string> commands;
    // Static, so that it can be stored as a plain function pointer; the object comes back through
    // the user pointer set in callbacks.user_data. Event and command are joined with a colon.
    static int fire(ObjectList*, const char* event, const char* command, const char*, void* user)
    {
        static_cast<Fired*>(user)->commands.push_back(std::string(event) + ":" + command);
        return 1;
    }
};

TEST_F(ReleaseTest, PressedButtonFiresOnlyWhenReleasedOverIt)
{
    Fired fired;
    list->callbacks.fire_action = Fired::fire;
    list->callbacks.user_data = &fired;
    FigObject* button = place(obj_create_button_icon(list));
    const Vec2 centre = {-4, -2};
    // Placed at the spot where the press is armed, so the first case releases over the button and
    // the second over empty space.
    ASSERT_EQ(btn_set_position(button, &centre), 1);
    ASSERT_EQ(btn_script_set("onClick(show_objects($1););", button), 1);
    struct Case {
        Vec2 release;
        size_t fired;
    };
    const Case cases[] = {{{-4, -2}, 1}, {{3, 5}, 0}};
    for (const Case& c : cases) {
        fired.commands.clear();
        arm({-4, -2}, c.release);
        DragState* d = fig_drag_state(fig);
        // The button is named in the drag record, as a press would leave it. The release empties
        // that record, so both fields are set again for each case.
        d->handles.pressedButton = button;
        d->handles.buttonPressed = 1;
        // Something else is selected, so that a release treated as an ordinary click would change
        // the selection and be noticed.
        select_only({far_off});
        EXPECT_EQ(fig_pointer_release(fig, pixel(c.release).x, pixel(c.release).y), 1);
        EXPECT_EQ(fired.commands.size(), c.fired);
        EXPECT_EQ(with(STATE_SELECTED), Objects{far_off}) << "the button owns the click";
    }
    EXPECT_EQ(fired.commands.size(), 0u);
}

// ---- Token drops ---------------------------------------------------------------------------

class TokenDropTest : public ReleaseTest {
protected:
    // A token is a free point with a class property, which containers compare with their accept
    // and limit lists.
    FigObject* token(const char* classes, double x, double y)
    {
        FigObject* p = point(x, y);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(kv_replace_text(obj_properties_holder(p), (std::string("class=\"") + classes + "\"").c_str()), 1);
        return p;
    }
    FigObject* container(const char* properties, double x, double y)
    {
        FigObject* c = place(obj_create_freecontainer(list));
        EXPECT_NE(c, nullptr);
        Vec2 at{x, y};
        EXPECT_EQ(obj_set_container_position(c, &at), 1);
        EXPECT_EQ(obj_set_container_size(c, 3, 3), 1);
        // The properties carry the rules: in accept="a,b",limit="a[1]" both classes may enter, but
        // at most one token of class a.
        EXPECT_EQ(obj_set_container_params(c, properties), 1);
        return c;
    }
    // Drags the token to `to` (moving it there as the drag would, keeping
    // where it stood at press) and releases over the container.
    void drop(FigObject* t, Vec2 to, FigObject* target)
    {
        // The starting position has to be read before the token is moved, since it is what a
        // refusal sends it back to.
        Vec2 from{};
        ASSERT_EQ(obj_get_point(t, &from), 1);
        arm(from, to);
        DragState* d = fig_drag_state(fig);
        drag_list_add(&d->moved, t);
        d->objectDrag = 1;
        d->handles.tokenDrag = 1;
        // The target is given outright and may be null; the release takes it from here, so no
        // pointer move has to find the container first.
        d->handles.dropContainer = target;
        ASSERT_NE(t->details->view_state, nullptr);
        // Must be an allocated copy, because the release frees it; a pointer to the local variable
        // would not do.
        t->details->view_state->saved_position = static_cast<Vec2*>(mem_dup(&from, sizeof from));
        obj_move_point_to(t, to.x, to.y);
        ASSERT_EQ(fig_pointer_release(fig, pixel(to).x, pixel(to).y), 1);
        // Brings positions up to date after the drop, before a test reads them.
        obj_list_recompute_all(list, nullptr);
    }
    Vec2 at(FigObject* t)
    {
        Vec2 v{};
        obj_get_point(t, &v);
        return v;
    }
};

TEST_F(TokenDropTest, ContainersTakeOrReturnDroppedTokens)
{
    // The limit names class a alone, so the b tokens that gather in box from case to case are not
    // held back by it.
    FigObject* box = container("accept=\"a,b\",limit=\"a[1]\"", 0, 0);
    // Accepts any class, so it can hold the c token that box refuses.
    FigObject* other = container("accept=\"*\"", -8, 6);
    struct Case {
        const char* what;
        const char* classes;
        FigObject* from;      // container holding the token before, or null
        FigObject* target;    // container it is dropped on, or null
        FigObject* ends_in;   // container holding it after
        bool back_in_place;   // a refused free token returns to its start
    };
    // A refused token has two ways back: one that was free returns to its starting point, one that
    // came from a container ends in that container again.
    const Case cases[] = {
        {"an accepted token joins", "b", nullptr, box, box, false},
        {"a refused class stays out and goes back", "c", nullptr, box, nullptr, true},
        {"dropped on nothing, it stays where dropped", "b", nullptr, nullptr, nullptr, false},
        {"refused, it returns to its container", "c", other, box, other, false},
        {"accepted, it moves from one to the other", "b", other, box, box, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new token for each case; those of earlier cases stay in the figure and in their
        // containers.
        FigObject* t = token(c.classes, 6, -6);
        if (c.from)
        {
            ASSERT_EQ(obj_container_add(c.from, t), 1);
        }
        obj_list_recompute_all(list, nullptr);
        // Read after the token may have entered a container and the figure was recomputed, so it
        // is where the drag begins.
        Vec2 start = at(t);
        drop(t, {1.5, -1.5}, c.target);
        EXPECT_EQ(obj_get_holding_container(t), c.ends_in);
        if (c.back_in_place) {
            EXPECT_DOUBLE_EQ(at(t).x, start.x);
            EXPECT_DOUBLE_EQ(at(t).y, start.y);
        }
        if (c.ends_in == nullptr && !c.back_in_place) {
            EXPECT_DOUBLE_EQ(at(t).x, 1.5);
        }
        EXPECT_EQ(t->details->view_state->saved_position, nullptr) << "the start position is freed with the drop";
    }
}

TEST_F(TokenDropTest, LimitsHoldAndATokenDroppedBackOnItsContainerIsReaccepted)
{
    FigObject* box = container("accept=\"a\",limit=\"a[1]\"", 0, 0);
    // Fills the single place for class a, so that the next token of that class has to be refused.
    FigObject* first = token("a", 6, -6);
    drop(first, {1, -1}, box);
    ASSERT_EQ(obj_get_holding_container(first), box);
    FigObject* second = token("a", 6, -6);
    drop(second, {1, -1}, box);
    EXPECT_EQ(obj_get_holding_container(second), nullptr) << "the limit of one is reached";
    // The container is full with this very token. Counting it against itself would refuse it, so
    // it has to be taken out before the limit is checked.
    drop(first, {2, -2}, box);
    EXPECT_EQ(obj_get_holding_container(first), box) << "taken out, then counted again under the same limit";
    // One and not two: the token is not entered a second time.
    EXPECT_EQ(obj_container_content_count(box), 1);

    // Taken out first, a full container's own token is counted again and
    // goes in last.
    FigObject* full = container("accept=\"a\",limit=\"a[2]\"", -8, 6);
    FigObject* one = token("a", 6, -6);
    FigObject* two = token("a", 6, -6);
    // The order of these drops matters: one and two fill the container, then one is dropped again
    // and moves behind two.
    drop(one, {-7, 5}, full);
    drop(two, {-6, 4}, full);
    drop(one, {-7, 4}, full);
    FigObject** members = nullptr;
    int32_t count = 0;
    ASSERT_EQ(obj_get_container_contents(full, &members, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(members[0], two);
    EXPECT_EQ(members[1], one);
    // The array belongs to the caller and is freed here; the tokens in it stay with the figure.
    mem_free(members);
}

// The pressed bar acts on the selected container, so box is selected once and must still be
// selected after each release.
TEST_F(TokenDropTest, PressedBarsSwitchTheSelectedContainersStates)
{
    FigObject* box = container("accept=\"*\"", 0, 0);
    select_only({box});
    // The cases build on each other and must keep their order: bar 0 turns iconized on and off
    // again, bar 1 closes the container, and bar 2 makes it opaque while it is still closed.
    const struct {
        int bar;
        int32_t closed, iconized, opaque;
    } cases[] = {{0, 0, 1, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        arm({1, -1}, {1, -1});
        DragState* d = fig_drag_state(fig);
        // Two marks are set, the general one and that of the bar itself; the release clears the
        // drag record, so both are needed again each time.
        d->handles.containerAnyBar = 1;
        d->handles.containerBar[c.bar] = 1;
        ASSERT_EQ(fig_pointer_release(fig, pixel({1, -1}).x, pixel({1, -1}).y), 1);
        // Starts at -1, which is no valid expectation here, so a value that was not filled in
        // can't pass for 0.
        int32_t closed = -1, iconized = -1, opaque = -1;
        ASSERT_EQ(obj_container_get_state(box, &closed, &iconized, &opaque), 1);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(iconized, c.iconized);
        EXPECT_EQ(opaque, c.opaque);
        EXPECT_EQ(with(STATE_SELECTED), Objects{box}) << "the bar owns the click";
    }
}

}  // namespace
