// The drawing style of an object: which of its state marks the current tool
// shows, the marks of texts, cells, buttons and timers, and the storing of
// a style into polygons and composites.
#include <gtest/gtest.h>

#include "kernel/kinds/composite.h"
#include "kernel/composite_constructors.h"
#include "kernel/number_value.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/style_defaults.h"
#include "kernel/util.h"
#include "objstyle_fixture.h"

namespace {

// Tool numbers as the figure holds them in current_tool; the cases below switch between them.
enum : int32_t {
    POINTER = 1,
    CHOOSE = 5,
    MASK = 17,
    MASK_UNLOCKED = 18,
    LOCK_MOVE = 19,
    LOCK_EDIT = 20,
    ANIMATE = 21,
    TANGRAM = 23,
    TEMPLATE = 24,
    FREEZE_TIMER = 25,
    SELECT_SCORE = 26,
    MACRO_INSTANTIATION = 137,
};

// Adds an object of the kind and raises the given state bits through the figure's setter. The
// fixture is passed in because the case table stores plain functions.
FigObject* marked(ObjStyleTest& t, int32_t kind, uint32_t bits)
{
    FigObject* o = t.add(kind);
    EXPECT_EQ(fig_set_object_flags(t.figure(), o, 1, bits), 1);
    return o;
}

FigObject* hidden_point(ObjStyleTest& t)
{
    return marked(t, KIND_FREE_POINT, STATE_MASKED);
}

// A grid without a style of its own draws no lines: it counts as hidden.
FigObject* bare_grid(ObjStyleTest& t)
{
    return t.add(KIND_GRID);
}

// Builds a label on a symbolic number whose source text decides whether it counts as a timer. The
// freeze bit sits on the number, not on the label, so the label's marks have to be drawn from its
// parent.
FigObject* timer_label(ObjStyleTest& t, const char* source, bool frozen)
{
    FigObject* number = t.add(KIND_SYMBOLIC_NUMBER);
    // The record gets its own copy of the text and not the caller's literal.
    static_cast<SymbolicNumberData*>(obj_kind_data(number))->source = str_dup(source);
    if (frozen)
        number->state |= STATE_FREEZE_TIMER;
    return t.add(KIND_LABEL, {number});
}

// The vertex is the same in both uses; only the kind of its polygon differs, and that decides
// whether a drag hint may show.
FigObject* vertex_of(ObjStyleTest& t, int32_t polygon_kind)
{
    FigObject* polygon = t.add(polygon_kind);
    return t.add(KIND_POLYGON_VERTEX, {polygon});
}

// One expected look under one tool. All bits of present must be set and all bits of absent clear;
// any other bit is left unchecked. Since make is a plain function pointer, it takes captureless
// lambdas as well as the named helpers above.
struct FlagCase {
    const char* what;
    FigObject* (*make)(ObjStyleTest&);
    int32_t tool;
    int32_t revealed;
    int32_t drag_hints;
    uint32_t present;
    uint32_t absent;
};

TEST_F(ObjStyleTest, EachMarkShowsOnlyWithTheToolThatEditsIt)
{
    // Cases for one mark sit side by side with different tools. A selected point shows 0x1 with
    // the pointer tool, 0x10 with the choose tool and neither with the mask tool, where absent is
    // 0x11. A mark may also show except under one tool: the designated mark 0x80000 is there with
    // the pointer tool and gone with the animate tool.
    const FlagCase cases[] = {
        {"move lock, pointer tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_MOVE_LOCK); },
         POINTER, 0, 0, 0, 0x80},
        {"move lock, lock-move tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_MOVE_LOCK); },
         LOCK_MOVE, 0, 0, 0x80, 0},
        {"edit lock, lock-move tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_EDIT_LOCK); },
         LOCK_MOVE, 0, 0, 0, 0x100},
        {"edit lock, lock-edit tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_EDIT_LOCK); },
         LOCK_EDIT, 0, 0, 0x100, 0},
        {"selected, pointer tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_SELECTED); },
         POINTER, 0, 0, 0x1, 0x10},
        {"selected, choose tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_SELECTED); },
         CHOOSE, 0, 0, 0x10, 0x1},
        {"selected, mask tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_SELECTED); }, MASK,
         0, 0, 0, 0x11},
        {"designated, pointer tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_DESIGNATED); },
         POINTER, 0, 0, 0x80000, 0},
        {"designated, animate tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_DESIGNATED); },
         ANIMATE, 0, 0, 0, 0x80000},
        {"animated, animate tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_ANIMATED); },
         ANIMATE, 0, 0, 0x4, 0},
        {"animated, pointer tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_ANIMATED); },
         POINTER, 0, 0, 0, 0x4},
        {"score, score tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_NUMBER, STATE_SCORE); },
         SELECT_SCORE, 0, 0, 0x100000, 0},
        {"score, pointer tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_NUMBER, STATE_SCORE); }, POINTER,
         0, 0, 0, 0x100000},
        {"hidden grid, pointer tool", bare_grid, POINTER, 0, 0, 0, 0x2},
        {"hidden grid, mask-unlocked tool", bare_grid, MASK_UNLOCKED, 0, 0, 0, 0x2},
        {"hidden grid, mask tool", bare_grid, MASK, 0, 0, 0x2, 0},
        {"tangram piece, tangram tool", [](ObjStyleTest& t) { return marked(t, KIND_POLYGON, STATE_TANGRAM); },
         TANGRAM, 0, 0, 0x1200, 0},
        {"tangram piece, pointer tool", [](ObjStyleTest& t) { return marked(t, KIND_POLYGON, STATE_TANGRAM); },
         POINTER, 0, 0, 0x1000, 0x200},
        {"template, template tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_TEMPLATE); },
         TEMPLATE, 0, 0, 0x600, 0},
        {"template, tangram tool", [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_TEMPLATE); },
         TANGRAM, 0, 0, 0x400, 0x200},
        {"prism on a tangram piece",
         [](ObjStyleTest& t) { return t.add(KIND_PRISM, {marked(t, KIND_POLYGON, STATE_TANGRAM)}); }, POINTER, 0, 0,
         0x1000, 0x2000},
        {"label of a frozen timer", [](ObjStyleTest& t) { return timer_label(t, "timer", true); }, POINTER, 0, 0,
         0x18000, 0x200},
        {"label of a frozen timer, freeze tool", [](ObjStyleTest& t) { return timer_label(t, "timer", true); },
         FREEZE_TIMER, 0, 0, 0x18200, 0},
        {"label of a running timer, freeze tool", [](ObjStyleTest& t) { return timer_label(t, "timer", false); },
         FREEZE_TIMER, 0, 0, 0x8000, 0x10200},
        {"label of a change counter", [](ObjStyleTest& t) { return timer_label(t, "object_user_change", true); },
         POINTER, 0, 0, 0, 0x18000},
        {"hidden, not revealed", hidden_point, POINTER, 0, 0, 0x2, 0x800000},
        {"hidden, revealed", hidden_point, POINTER, 1, 0, 0x800002, 0},
        {"hidden, revealed, mask tool", hidden_point, MASK, 1, 0, 0x2, 0x800000},
        {"hidden, revealed, lock-move tool", hidden_point, LOCK_MOVE, 1, 0, 0, 0x800002},
        {"hidden, revealed, draggable", hidden_point, POINTER, 1, 1, 0x20, 0x800002},
        {"free point, drag hints", [](ObjStyleTest& t) { return t.add(KIND_FREE_POINT); }, POINTER, 0, 1, 0x20, 0},
        {"free point, drag hints off", [](ObjStyleTest& t) { return t.add(KIND_FREE_POINT); }, POINTER, 0, 0, 0,
         0x20},
        {"free point, drag hints, choose tool", [](ObjStyleTest& t) { return t.add(KIND_FREE_POINT); }, CHOOSE, 0, 1,
         0, 0x20},
        {"move-locked point, drag hints",
         [](ObjStyleTest& t) { return marked(t, KIND_FREE_POINT, STATE_MOVE_LOCK); }, POINTER, 0, 1, 0, 0x20},
        {"line through two points, drag hints", [](ObjStyleTest& t) { return t.add(KIND_LINE_2P); }, POINTER, 0, 1,
         0, 0x20},
        {"vertex of a polygon, drag hints", [](ObjStyleTest& t) { return vertex_of(t, KIND_POLYGON); }, POINTER, 0,
         1, 0x20, 0},
        {"vertex of an image polygon, drag hints", [](ObjStyleTest& t) { return vertex_of(t, KIND_BUILT_POLYGON); },
         POINTER, 0, 1, 0, 0x20},
    };
    for (const FlagCase& c : cases) {
        // The object is made before the tool is set, so the look has to come from the figure's
        // settings at the time the style is asked for, not at creation.
        FigObject* obj = c.make(*this);
        ASSERT_NE(obj, nullptr) << c.what;
        // All three settings are written for each case, because the figure is shared and would
        // otherwise keep those of the case before.
        fig->current_tool = c.tool;
        fig->revealed = c.revealed;
        fig->drag_hints = c.drag_hints;
        // Drag hints need the pointer in the view. With this set, a missing 0x20 is due to the
        // case's own tool, lock, kind or setting.
        fig->pointer.inView = 1;
        uint32_t flags = flags_of(obj);
        // Comparing with the whole mask demands every bit. For the label of a frozen timer,
        // 0x18000 asks for 0x8000, which a running timer shows too, and for 0x10000, which goes
        // with the freezing.
        EXPECT_EQ(flags & c.present, c.present) << c.what << std::hex << ": flags 0x" << flags;
        EXPECT_EQ(flags & c.absent, 0u) << c.what << std::hex << ": flags 0x" << flags;
    }
}

// Changes one pointer field at a time: first out of the view, then in the view but pressed, then
// in the view and released. Only the last gives the hint.
TEST_F(ObjStyleTest, DragHintsWaitForThePointerToRest)
{
    FigObject* point = add(KIND_FREE_POINT);
    fig->drag_hints = 1;
    fig->pointer.inView = 0;
    EXPECT_EQ(flags_of(point) & 0x20, 0u) << "pointer outside the view";
    fig->pointer.inView = 1;
    fig->pointer.down = 1;
    EXPECT_EQ(flags_of(point) & 0x20, 0u) << "a press under way";
    fig->pointer.down = 0;
    EXPECT_EQ(flags_of(point) & 0x20, 0x20u);
}

TEST_F(ObjStyleTest, TextsCellsAndOverridesFillTheirFields)
{
    // Both kinds get a box frame, but with different values, and only the zone carries the bit
    // 0x20000.
    DrawStyle zone = style_of(add(KIND_TEXT_ZONE));
    EXPECT_EQ(zone.flags & 0x20000, 0x20000u);
    EXPECT_EQ(zone.boxframe, 2);
    DrawStyle note = style_of(add(KIND_TEXT_NOTE));
    EXPECT_EQ(note.boxframe, 1);
    EXPECT_EQ(note.flags & 0x20000, 0u);

    FigObject* table = add(KIND_CELL_ARRAY);
    ObjectStyle look;
    objstyle_init(&look);
    // These values are set on the table only, so finding them in the cell's style shows that they
    // were taken from its parent.
    look.pensize = 7.0;
    look.filled = 1;
    look.pencolor[2] = 0.5;
    ASSERT_EQ(obj_set_style(table, &look), 1);
    FigObject* cell = add(KIND_CELL_TEXT, {table});
    // The selected bit is set so that its absence from the cell's flags means something.
    cell->state |= STATE_SELECTED;
    DrawStyle drawn = style_of(cell);
    EXPECT_EQ(drawn.flags & 0x40000, 0x40000u);
    EXPECT_EQ(drawn.flags & 0x801, 0u) << "a cell shows neither selection nor fixed text";
    EXPECT_EQ(drawn.pensize, 7.0) << "the table's style";
    EXPECT_EQ(drawn.pencolor[2], 0.5);
    // The fill is the exception: the table is filled, but the cell is reported unfilled.
    EXPECT_EQ(drawn.filled, 0);

    FigObject* point = add(KIND_FREE_POINT);
    // Each of the two draw values has its own switch, flag and field: the first gives 0x200000 and
    // pulse_value, the second 0x400000 and animation_value. Masking with 0x600000 also checks that
    // the other flag is clear.
    point->details->view_state->draw_value1_on = 1;
    point->details->view_state->draw_value1 = 0.25;
    DrawStyle pulsing = style_of(point);
    EXPECT_EQ(pulsing.flags & 0x600000, 0x200000u);
    EXPECT_EQ(pulsing.pulse_value, 0.25);
    // Only the switch is turned off and the stored 0.25 remains, so the pulse_value of 0 read
    // below shows that a value without its switch is not passed on.
    point->details->view_state->draw_value1_on = 0;
    point->details->view_state->draw_value2_on = 1;
    point->details->view_state->draw_value2 = 0.75;
    DrawStyle fading = style_of(point);
    EXPECT_EQ(fading.flags & 0x600000, 0x400000u);
    EXPECT_EQ(fading.animation_value, 0.75);
    EXPECT_EQ(fading.pulse_value, 0.0);
}

TEST_F(ObjStyleTest, ButtonsOfTheRunningMacroAndSequenceShowPressed)
{
    FigObject* macro = add(KIND_MACRO);
    FigObject* macro_button = add(KIND_BUTTON_MACRO, {macro});
    FigObject* sequence = add(KIND_SEQUENCE);
    FigObject* sequence_button = add(KIND_BUTTON_SEQUENCE, {sequence});
    // Being the chosen macro is not enough for its button to look pressed. The instantiation tool
    // must be current as well, which is set next.
    fig->chosen_macro = macro;
    EXPECT_EQ(flags_of(macro_button) & 0x40, 0u) << "chosen, but the tool is not running";
    fig->current_tool = MACRO_INSTANTIATION;
    EXPECT_EQ(flags_of(macro_button) & 0x40, 0x40u);
    EXPECT_EQ(flags_of(sequence_button) & 0x40, 0u);
    // The sequence button follows active_sequence, so the running macro tool left it unpressed
    // until now.
    fig->active_sequence = sequence;
    EXPECT_EQ(flags_of(sequence_button) & 0x40, 0x40u);
    // Both references are cleared so that the figure does not go into the teardown with a macro or
    // sequence still active.
    fig->chosen_macro = nullptr;
    fig->active_sequence = nullptr;
}

TEST_F(ObjStyleTest, TheRunningConstructionMarksWhatItInvolves)
{
    // The grid is built on the system, which lets the test see whether involvement of the system
    // reaches a dependent object.
    FigObject* system = add(KIND_COORDSYS_1P);
    FigObject* grid = add(KIND_GRID, {system});
    FigObject* provisional = add(KIND_FREE_POINT);
    FigObject* other = add(KIND_FREE_POINT);
    EXPECT_EQ(flags_of(grid) & 0x18, 0u) << "no tool services";

    // From here the test steers the answers through the fields of tool. The mask 0x18 covers both
    // marks, 0x8 for an involved object and 0x10 for the provisional one.
    install_tool();
    tool.involved = system;
    tool.provisional = provisional;
    // Objects are already named, but nothing is marked until running is set.
    EXPECT_EQ(flags_of(grid) & 0x18, 0u) << "no construction running";
    tool.running = true;
    EXPECT_EQ(flags_of(grid) & 0x18, 0x8u) << "its coordinate system is involved";
    EXPECT_EQ(flags_of(provisional) & 0x18, 0x10u);
    EXPECT_EQ(flags_of(other) & 0x18, 0u);
    // The involved object is asked for again at each style request, so changing the field is
    // enough to move the mark.
    tool.involved = other;
    EXPECT_EQ(flags_of(other) & 0x18, 0x8u);
    // The figure is detached from the tool services before the fixture is torn down.
    fig->services = nullptr;
}

TEST_F(ObjStyleTest, MissingArgumentsGiveAResetRecord)
{
    FigObject* point = add(KIND_FREE_POINT);
    DrawStyle s;
    drawstyle_init(&s);
    // Values other than the defaults go in first, so the zeros below prove that the failing call
    // resets the record and does not leave it as it was.
    s.flags = 0xff;
    s.pensize = 3.0;
    EXPECT_EQ(fig_get_object_style(&s, nullptr, point), 0);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.pensize, 0.0);
    EXPECT_EQ(fig_get_object_style(&s, fig, nullptr), 0);
    EXPECT_EQ(fig_get_object_style(nullptr, fig, point), 0);
    EXPECT_EQ(fig_set_object_style(fig, nullptr, point), 0);
    EXPECT_EQ(fig_set_object_style(nullptr, &s, point), 0);
    // The mask also starts with bits set. When the object is missing, it is cleared and the call
    // reports failure.
    uint32_t mask = 7;
    EXPECT_FALSE(fig_style_attribute_mask(fig, &mask, nullptr));
    EXPECT_EQ(mask, 0u);
    EXPECT_FALSE(fig_style_attribute_mask(fig, nullptr, point));
}

// ---- Storing a style ------------------------------------------------------------------

DrawStyle red_fill()
{
    DrawStyle s;
    // The whole record is initialised first and then the object style within it, and only
    // afterwards are the fields set, since either call could undo them.
    drawstyle_init(&s);
    objstyle_init(drawstyle_object_style(&s));
    s.fillcolor[0] = 1.0;
    s.fillcolor[1] = 0.0;
    s.fillcolor[2] = 0.0;
    s.fillcolor[3] = 1.0;
    s.filled = 1;
    s.pensize = 5.0;
    return s;
}

// Differs from red_fill in each field that the tests compare: fillcolor[0] stays at its initial 0,
// fillcolor[2] is 0.5 against 0, the pen is 1.5 against 5, and it is not filled.
ObjectStyle plain_style()
{
    ObjectStyle s;
    objstyle_init(&s);
    s.fillcolor[2] = 0.5;
    s.pensize = 1.5;
    return s;
}

// The style travels in two ways: storing it on the polygon pushes it to the edges that exist, and
// an edge made later fetches it when it gets its default style. In both cases the fill switch is
// turned off, while the fill colour is copied.
TEST_F(ObjStyleTest, APolygonHandsItsStyleToItsEdgesUnfilled)
{
    FigObject* polygon = add(KIND_POLYGON);
    FigObject* edge = add(KIND_EDGE, {polygon});
    FigObject* vertex = add(KIND_POLYGON_VERTEX, {polygon});
    DrawStyle style = red_fill();
    ASSERT_EQ(fig_set_object_style(fig, &style, polygon), 1);
    // The polygon keeps its own fill, so the edge's 0 below was changed on the copy and not on the
    // original.
    EXPECT_EQ(polygon->details->style->filled, 1);
    ASSERT_NE(edge->details->style, nullptr);
    EXPECT_EQ(edge->details->style->pensize, 5.0);
    EXPECT_EQ(edge->details->style->fillcolor[0], 1.0);
    EXPECT_EQ(edge->details->style->filled, 0);
    EXPECT_EQ(vertex->details->style, nullptr) << "only edges follow";

    FigObject* new_edge = add(KIND_EDGE, {polygon});
    ASSERT_EQ(fig_apply_default_style(fig, new_edge), 1);
    EXPECT_EQ(new_edge->details->style->pensize, 5.0) << "a new edge takes its polygon's style";
    EXPECT_EQ(new_edge->details->style->filled, 0);
}

TEST_F(ObjStyleTest, ANewFacetTakesItsSolidsStyleFilled)
{
    FigObject* prism = add(KIND_PRISM);
    ObjectStyle look = plain_style();
    // The solid is explicitly unfilled, so the facet's 1 cannot have been copied from it. This is
    // the reverse of an edge, which loses its polygon's fill.
    look.filled = 0;
    ASSERT_EQ(obj_set_style(prism, &look), 1);
    FigObject* facet = add(KIND_POLYHEDRON_FACET, {prism});
    ASSERT_EQ(fig_apply_default_style(fig, facet), 1);
    EXPECT_EQ(facet->details->style->pensize, 1.5);
    EXPECT_EQ(facet->details->style->fillcolor[2], 0.5);
    EXPECT_EQ(facet->details->style->filled, 1);
}

// The outer group holds a text, a point and the inner group, and the inner group holds another
// text. One call on the outer group must therefore reach through two levels and pass over the
// point.
TEST_F(ObjStyleTest, AGroupFillReachesOnlyMembersThatTakeAFill)
{
    FigObject* outer = obj_create_group(list);
    FigObject* inner = obj_create_group(list);
    FigObject* text = add(KIND_FREE_TEXT);
    FigObject* point = add(KIND_FREE_POINT);
    FigObject* nested_text = add(KIND_TEXT_NOTE);
    const ObjectStyle before = plain_style();
    // Each member gets a known style beforehand, so that unchanged values can be told from changed
    // ones and the style record exists when it is read.
    for (FigObject* o : {text, point, nested_text})
        ASSERT_EQ(obj_set_style(o, &before), 1);
    ASSERT_EQ(obj_link_member(outer, text), 1);
    ASSERT_EQ(obj_link_member(outer, point), 1);
    ASSERT_EQ(obj_link_member(inner, nested_text), 1);
    ASSERT_EQ(obj_link_member(outer, inner), 1);
    // The bits 0x30 are those of the fill. If a point had them, the checks that it keeps its old
    // colour would be wrong.
    ASSERT_EQ(obj_style_attribute_mask(point) & 0x30, 0u) << "a point takes no fill";

    DrawStyle red = red_fill();
    ASSERT_EQ(fig_set_object_style(fig, &red, outer), 1);
    for (FigObject* t : {text, nested_text}) {
        EXPECT_EQ(t->details->style->fillcolor[0], 1.0);
        EXPECT_EQ(t->details->style->fillcolor[2], 0.0);
        EXPECT_EQ(t->details->style->filled, 1);
        // The style stored on the group has a pen size of 5, so 1.5 here shows that the pen was
        // held back.
        EXPECT_EQ(t->details->style->pensize, 1.5) << "only the fill is handed on";
    }
    EXPECT_EQ(point->details->style->fillcolor[0], 0.0);
    EXPECT_EQ(point->details->style->fillcolor[2], 0.5);
    EXPECT_EQ(point->details->style->filled, 0);

    // An edit-locked group keeps its members as they are.
    const ObjectStyle again = plain_style();
    // The first pass turned this text red, so it is put back to plain before the locked case;
    // otherwise a colour handed on could not be noticed.
    ASSERT_EQ(obj_set_style(text, &again), 1);
    ASSERT_EQ(fig_set_object_flags(fig, outer, 1, STATE_EDIT_LOCK), 1);
    // Storing succeeds in spite of the lock, and the group takes the red fill itself. Only the
    // handing on to its members stops.
    ASSERT_EQ(fig_set_object_style(fig, &red, outer), 1);
    EXPECT_EQ(outer->details->style->fillcolor[0], 1.0);
    EXPECT_EQ(text->details->style->fillcolor[0], 0.0);
}

TEST_F(ObjStyleTest, TheAttributeMaskIsEmptyWhileEditLocked)
{
    FigObject* circle = add(KIND_CIRCLE_RADIUS);
    uint32_t mask = 0;
    ASSERT_TRUE(fig_style_attribute_mask(fig, &mask, circle));
    // Without a lock the figure's answer is the object's own mask, and the check against 0 makes
    // sure that there is something for the lock to hide.
    EXPECT_EQ(mask, obj_style_attribute_mask(circle));
    EXPECT_NE(mask, 0u);
    ASSERT_EQ(fig_set_object_flags(fig, circle, 1, STATE_EDIT_LOCK), 1);
    // The call still returns true for a locked object. The lock shows as an empty mask, not as a
    // failure.
    ASSERT_TRUE(fig_style_attribute_mask(fig, &mask, circle));
    EXPECT_EQ(mask, 0u);
    // The circle keeps its lock bit; suspending locks on the figure alone brings the attributes
    // back.
    fig->locks_suspended = 1;
    ASSERT_TRUE(fig_style_attribute_mask(fig, &mask, circle));
    EXPECT_NE(mask, 0u) << "a lock out of force hides nothing";
}

} // namespace
