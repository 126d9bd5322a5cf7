// Locks, animation, score, working marks, counting switches and the view
// state of each object.
#include "kernel/draw_order.h"
#include "kernel/kinds/line.h"
#include "kernel/number_value.h"
#include "state_fixture.h"

namespace {

using LockTest = StateTest;

// Move lock and animation cannot both be set on one object: switching on either takes the other
// off. The figure keeps two tallies, animated_count and count_animated, and both must follow.
TEST_F(LockTest, MoveLockAndAnimationExcludeEachOther)
{
    FigObject* p = add(KIND_FREE_POINT);
    ASSERT_EQ(fig_set_object_animated(fig, p, 1), 1);
    ASSERT_EQ(fig->animated_count, 1);
    // No call switches the animation off here. The lock does it, and brings both tallies from 1
    // back to 0.
    fig_set_object_movelock(fig, p, 1);
    EXPECT_FALSE(obj_is_animated(fig, p));
    EXPECT_EQ(fig->animated_count, 0);
    EXPECT_EQ(fig->count_animated, 0);

    // The reverse direction: the point still carries the lock from above, so this request has to
    // remove it before the animation can stand.
    fig_set_object_animated(fig, p, 1);
    EXPECT_FALSE(obj_is_movelocked(fig, p));
    EXPECT_TRUE(obj_is_animated(fig, p));
    EXPECT_EQ(count_mismatches(), "");
}

// Kind decides who may be animated: a free point and a point on a segment are accepted, while a
// segment and a midpoint built from two points are refused with 0.
TEST_F(LockTest, OnlyPointsThatMoveByThemselvesAnimate)
{
    FigObject* free_point = add(KIND_FREE_POINT);
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* segment = add(KIND_SEGMENT, {a, b});
    FigObject* on_segment = add(KIND_POINT_ON, {segment});
    FigObject* midpoint = add(KIND_BUILT_POINT, {a, b});
    // The value 2 serves as a marker. The two refused calls must leave it alone, and the first
    // accepted call replaces it with 1, so the mode change is tied to success.
    fig->animation_mode = 2;
    EXPECT_EQ(fig_set_object_animated(fig, segment, 1), 0);
    EXPECT_EQ(fig_set_object_animated(fig, midpoint, 1), 0);
    EXPECT_EQ(fig->animation_mode, 2);
    EXPECT_EQ(fig_set_object_animated(fig, on_segment, 1), 1);
    EXPECT_EQ(fig->animation_mode, 1);
    EXPECT_EQ(fig_set_object_animated(fig, free_point, 1), 1);
    // Switching off is accepted even for a kind that cannot be switched on. It returns 1 and
    // leaves animated_count at 2, for on_segment and free_point.
    EXPECT_EQ(fig_set_object_animated(fig, segment, 0), 1);
    EXPECT_EQ(fig->animated_count, 2);
    EXPECT_EQ(count_mismatches(), "");
}

// A flag set on a child acts upwards here: marking the segment as template or uniform takes the
// animation off the points it is built on.
TEST_F(LockTest, TemplateAndUniformStopTheParentsAnimation)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* segment = add(KIND_SEGMENT, {a, b});
    fig_set_object_animated(fig, a, 1);
    fig_set_object_animated(fig, b, 1);
    fig_set_object_template(fig, segment, 1);
    EXPECT_FALSE(obj_is_animated(fig, a));
    EXPECT_FALSE(obj_is_animated(fig, b));
    // The template step left b without animation, so it is requested again to give the uniform
    // step something to take off. The second route goes through the general flag setter, which
    // must have the same side effect as the dedicated template call.
    fig_set_object_animated(fig, b, 1);
    fig_set_object_flags(fig, segment, 1, STATE_UNIFORM);
    EXPECT_FALSE(obj_is_animated(fig, b));
    EXPECT_EQ(count_mismatches(), "");
}

// An edit lock set on an object is passed up to some of its parents and not to others. The
// parent's kind, its label and the kind of the locked object all play a part.
TEST_F(LockTest, EditLockReachesTheValuesAnObjectIsBuiltOn)
{
    FigObject* plain = add(KIND_FREE_NUMBER);
    FigObject* labelled = add(KIND_FREE_NUMBER);
    add(KIND_LABEL, {labelled});
    FigObject* expression = add(KIND_EXPRESSION);
    FigObject* calculator_result = add(KIND_BUILT_NUMBER);
    // The kind alone is plain KIND_BUILT_NUMBER. The subtype is what makes this a calculator
    // result, so it has to be written before any lock is set.
    static_cast<BuiltNumberData*>(obj_kind_data(calculator_result))->subtype = SUB_CALCULATOR_RESULT;
    FigObject* point = add(KIND_FREE_POINT);
    // One object with five different parents lets a single lock call show which of them follow.
    // The same calculator result is also a parent of the circle below, where the outcome differs.
    FigObject* built = add(KIND_BUILT_NUMBER, {plain, labelled, expression, calculator_result, point});
    FigObject* circle = add(KIND_CIRCLE_RADIUS, {point, calculator_result});

    struct Case {
        const char* name;
        FigObject* locked;
        FigObject* parent;
        // True when the parent's edit lock must go on and off together with that of the locked
        // object, false when it must stay off throughout.
        bool follows;
    } cases[] = {
        {"free number", built, plain, true},
        {"free number with its own label", built, labelled, false},
        {"expression", built, expression, true},
        {"calculator result under a built number", built, calculator_result, false},
        {"calculator result under a circle", circle, calculator_result, true},
        {"point", built, point, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Locking comes before unlocking, so the second pass checks that the lock is withdrawn
        // from the parent too. It also leaves every row clean for the next, which matters because
        // built and calculator_result appear in several rows.
        for (int set : {1, 0}) {
            fig_set_object_editlock(fig, c.locked, set);
            // For the free number, follows is true, so the lock is expected with set 1 and gone
            // with set 0. For the point, follows is false and both passes expect no lock.
            EXPECT_EQ(obj_is_editlocked(fig, c.parent) != 0, c.follows && set);
        }
    }
    EXPECT_EQ(count_mismatches(), "");
}

// A lock bit takes effect when the matching mode is on or the object lies on a locked layer, and
// locks are not suspended. Without the bit neither mode nor layer locks anything, and suspension
// overrides both.
TEST_F(LockTest, LocksAreInForceByModeOrLockedLayer)
{
    set_layers({{1, LAYER_DRAWABLE}, {2, LAYER_DRAWABLE | LAYER_LOCKED}});
    FigObject* free_layer = add(KIND_FREE_POINT);
    FigObject* locked_layer = add(KIND_FREE_POINT);
    obj_add_layer(free_layer, 1);
    obj_add_layer(locked_layer, 2);
    struct Case {
        const char* name;
        FigObject* obj;
        uint32_t bits;
        int32_t mode;
        uint8_t suspended;
        int expected;
    } cases[] = {
        {"bit, mode on", free_layer, STATE_MOVE_LOCK | STATE_EDIT_LOCK, 1, 0, 1},
        {"no bit", free_layer, 0, 1, 0, 0},
        {"mode off", free_layer, STATE_MOVE_LOCK | STATE_EDIT_LOCK, 0, 0, 0},
        {"suspended", free_layer, STATE_MOVE_LOCK | STATE_EDIT_LOCK, 1, 1, 0},
        {"locked layer, mode off", locked_layer, STATE_MOVE_LOCK | STATE_EDIT_LOCK, 0, 0, 1},
        {"locked layer, suspended", locked_layer, STATE_MOVE_LOCK | STATE_EDIT_LOCK, 1, 1, 0},
        {"locked layer, no bit", locked_layer, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share two objects, so the bits of the row before must go first. Otherwise "locked
        // layer, no bit" would inherit both locks from the row above it and give 1 instead of 0.
        fig_set_object_flags(fig, c.obj, 0, STATE_MOVE_LOCK | STATE_EDIT_LOCK);
        fig_set_object_flags(fig, c.obj, 1, c.bits);
        // Both modes get the same value because one expected column serves the move check and the
        // edit check alike.
        fig->movelock_mode = c.mode;
        fig->editlock_mode = c.mode;
        fig->locks_suspended = c.suspended;
        EXPECT_EQ(fig_is_move_locked(fig, c.obj), c.expected);
        EXPECT_EQ(fig_is_edit_locked(fig, c.obj), c.expected);
        // This query is about the figure as a whole and does not look at layers. In the row
        // "locked layer, mode off" the object is edit-locked, yet the result here is 0.
        EXPECT_EQ(fig_edit_lock_active(fig), c.mode && !c.suspended ? 1 : 0);
    }
}

// An ordinary point is blocked from picking only with both locks on it, whereas a question group
// or an answer is blocked by its move lock alone. The block applies under the pointer tool and
// depends on the edit lock mode.
TEST_F(LockTest, PickBlockedCases)
{
    FigObject* both = add(KIND_FREE_POINT);
    fig_set_object_flags(fig, both, 1, STATE_MOVE_LOCK | STATE_EDIT_LOCK);
    FigObject* move_only = add(KIND_FREE_POINT);
    fig_set_object_flags(fig, move_only, 1, STATE_MOVE_LOCK);
    // The group and the answer get no edit lock bit, so a result of 1 for them cannot come from
    // the rule for points.
    FigObject* group = add(KIND_MCQ_GROUP);
    fig_set_object_flags(fig, group, 1, STATE_MOVE_LOCK);
    FigObject* answer = add(KIND_ANSWER_TEXT);
    fig_set_object_flags(fig, answer, 1, STATE_MOVE_LOCK);
    struct Case {
        const char* name;
        FigObject* obj;
        // Tool 1 is the pointer. Tool 3 stands for another tool, under which even a point with
        // both locks can be picked.
        int32_t tool;
        int32_t edit_mode;
        int expected;
    } cases[] = {
        {"both locks under the pointer", both, 1, 1, 1},
        {"both locks under another tool", both, 3, 1, 0},
        {"move lock only", move_only, 1, 1, 0},
        {"move-locked question group", group, 1, 1, 1},
        {"move-locked question group, edit locks off", group, 1, 0, 0},
        {"move-locked answer", answer, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fig->current_tool = c.tool;
        // Only the edit lock mode varies between rows. Setting it to 0 frees the group although
        // its move lock bit is still there.
        fig->editlock_mode = c.edit_mode;
        EXPECT_EQ(fig_object_pick_blocked(c.obj, fig), c.expected);
    }
}

// A highlight request may be refused, or redirected to another object, depending on locks, kind,
// grouping, current tool and selection.
TEST_F(LockTest, HighlightGoesWhereThePointerMayAct)
{
    FigObject* blocked = add(KIND_FREE_POINT);
    fig_set_object_flags(fig, blocked, 1, STATE_MOVE_LOCK | STATE_EDIT_LOCK);
    // The button carries the same two locks as the point, so the different outcome comes from its
    // kind: a button still takes the highlight while locked.
    FigObject* button = add(KIND_BUTTON_ICON);
    fig_set_object_flags(fig, button, 1, STATE_MOVE_LOCK | STATE_EDIT_LOCK);
    fig_set_object_highlight(blocked, fig, 1);
    fig_set_object_highlight(button, fig, 1);
    EXPECT_FALSE(obj_is_highlighted(fig, blocked));
    EXPECT_TRUE(obj_is_highlighted(fig, button));

    FigObject* group = add(KIND_MCQ_GROUP);
    FigObject* question = add(KIND_FREE_TEXT);
    FigObject* answer = add(KIND_ANSWER_TEXT);
    join(group, {question, answer});
    // The question is highlighted in advance through the raw flag setter, so that the next call
    // can be seen to remove it. Within the group the highlight moves and does not pile up.
    fig_set_object_flags(fig, question, 1, STATE_HIGHLIGHT);
    // The request names the answer, but the highlight lands on the group that holds it, and the
    // answer itself stays without.
    fig_set_object_highlight(answer, fig, 1);
    EXPECT_TRUE(obj_is_highlighted(fig, group));
    EXPECT_FALSE(obj_is_highlighted(fig, question));
    EXPECT_FALSE(obj_is_highlighted(fig, answer));

    fig->current_tool = 27;  // the text tool works on the answer itself
    fig_set_object_highlight(answer, fig, 1);
    EXPECT_TRUE(obj_is_highlighted(fig, answer));

    fig->current_tool = 1;
    // Group and answer may still be highlighted from the steps above. Clearing everything first
    // means that the two negative checks below speak only about the new request.
    fig_set_hot_all(0, fig);
    EXPECT_EQ(fig->count_highlighted, 0);
    // Once the group is selected, a request on its answer has no effect at all: neither the answer
    // nor the group lights up.
    fig_select_object(fig, group, 1);
    fig_set_object_highlight(answer, fig, 1);
    EXPECT_FALSE(obj_is_highlighted(fig, answer));
    EXPECT_FALSE(obj_is_highlighted(fig, group));
    EXPECT_EQ(count_mismatches(), "");
}

// Default locks depend on the kind and, for labels and axes, on what the object is attached to.
// Some kinds are left as they are, which is not the same as having their locks removed.
TEST_F(LockTest, DefaultLocksByKind)
{
    FigObject* point = add(KIND_FREE_POINT);
    FigObject* number = add(KIND_FREE_NUMBER);
    FigObject* button = add(KIND_BUTTON_ICON);
    FigObject* origin = add(KIND_FREE_POINT);
    FigObject* plain_cs = add(KIND_COORDSYS_1P, {origin});
    // Both systems share one origin and differ only in the grid built on grid_cs. That is why an
    // axis on the first gets the edit lock alone and an axis on the second gets both.
    FigObject* grid_cs = add(KIND_COORDSYS_1P, {origin});
    FigObject* grid = add(KIND_GRID, {grid_cs});
    const uint32_t both = STATE_MOVE_LOCK | STATE_EDIT_LOCK;
    // A marker no real result can equal, since the comparison masks the state down to two bits. It
    // has to differ from 0, which is the expected result for the host kind: both locks taken off.
    const uint32_t unchanged = ~0u;
    struct Case {
        const char* name;
        FigObject* obj;
        uint32_t expected;
    } cases[] = {
        {"free media", add(KIND_FREE_MEDIA), both},
        {"label of a button", add(KIND_LABEL, {button}), both},
        {"label naming a point", add(KIND_LABEL, {point}), STATE_EDIT_LOCK},
        {"label of a number", add(KIND_LABEL, {number}), both},
        {"answer", add(KIND_ANSWER_TEXT), STATE_MOVE_LOCK},
        {"text zone", add(KIND_TEXT_ZONE), STATE_MOVE_LOCK},
        {"note", add(KIND_TEXT_NOTE), STATE_MOVE_LOCK},
        {"question group", add(KIND_MCQ_GROUP), STATE_MOVE_LOCK},
        {"question", add(KIND_MCQ), both},
        {"slider", add(KIND_SLIDER), both},
        {"cell array", add(KIND_CELL_ARRAY), both},
        {"grid", grid, both},
        {"free text", add(KIND_FREE_TEXT), both},
        {"point", point, STATE_EDIT_LOCK},
        {"circle", add(KIND_CIRCLE_RADIUS, {point}), STATE_EDIT_LOCK},
        {"container", add(KIND_CONTAINER), both},
        {"graph", add(KIND_GRAPH), both},
        {"sphere", add(KIND_SPHERE), STATE_EDIT_LOCK},
        {"axis", add(KIND_AXIS, {plain_cs}), STATE_EDIT_LOCK},
        {"axis of a system with a grid", add(KIND_AXIS, {grid_cs}), both},
        {"number", number, unchanged},
        {"macro", add(KIND_MACRO), unchanged},
        {"coordinate system", plain_cs, unchanged},
        {"action", add(KIND_ACTION, {number}), unchanged},
        {"host kind", add(KIND_COUNTING), 0},
    };
    // With the setting off the call returns 0. With it on, the rows below expect 1 even for kinds
    // whose locks are left unchanged.
    fig->default_locks = 0;
    EXPECT_EQ(fig_apply_default_locks(point, fig), 0);
    fig->default_locks = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts once without locks and once with both, because the defaults must replace
        // old bits and not merely add to them. An answer that starts with both must end with the
        // move lock only.
        for (uint32_t before : {0u, both}) {
            fig_set_object_flags(fig, c.obj, 0, both);
            fig_set_object_flags(fig, c.obj, 1, before);
            EXPECT_EQ(fig_apply_default_locks(c.obj, fig), 1);
            // For a number the result is whatever was there before: 0 stays 0 and both stays both.
            EXPECT_EQ(c.obj->state & both, c.expected == unchanged ? before : c.expected);
        }
    }
}

// With page confinement on, media, models and nets are confined in a drag, while plain points and
// texts are not. A point counts as confined when it carries such an object, directly or through
// its segment.
TEST_F(LockTest, DragConfinement)
{
    FigObject* point = add(KIND_FREE_POINT);
    FigObject* carrier = add(KIND_FREE_POINT);
    add(KIND_MEDIA_ON_POINT, {carrier});
    FigObject* end = add(KIND_FREE_POINT);
    FigObject* other = add(KIND_FREE_POINT);
    FigObject* segment = add(KIND_SEGMENT, {end, other});
    obj_line_geometry(segment)->mode = 2;
    // The model hangs on the segment, not on the point, so for end the check has to look past the
    // direct child to what that child carries.
    add(KIND_MODEL3D_ON_POINT, {segment});
    struct Case {
        const char* name;
        FigObject* obj;
        int32_t confinement;
        // The function answers whether the drag is free, so 1 means unconfined and 0 means held.
        // Free media gives 1 with confinement off and 0 with it on.
        int expected;
    } cases[] = {
        {"free media, confinement off", add(KIND_FREE_MEDIA), 0, 1},
        {"free media", add(KIND_FREE_MEDIA), 1, 0},
        {"free model", add(KIND_FREE_MODEL3D), 1, 0},
        {"net", add(KIND_NET), 1, 0},
        {"plain point", point, 1, 1},
        {"point carrying media", carrier, 1, 0},
        {"point whose one segment carries a model", end, 1, 0},
        {"text", add(KIND_FREE_TEXT), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fig->page_confinement = c.confinement;
        EXPECT_EQ(fig_drag_unconfined(fig, c.obj), c.expected);
    }
    fig->page_confinement = 1;
    // Suspending the locks switches page keeping off as well: the answer is 0 although
    // page_confinement is 1.
    fig->locks_suspended = 1;
    EXPECT_EQ(fig_keeps_in_page(fig, point), 0);
}

using MarkTest = StateTest;

// The score mark belongs to at most one object in the figure, so setting it on b has to take it
// from a without a separate call.
TEST_F(MarkTest, ScoreIsHeldByOneObjectAtMost)
{
    FigObject* a = add(KIND_FREE_NUMBER);
    FigObject* b = add(KIND_FREE_NUMBER);
    fig_set_object_score(fig, a, 1);
    fig_set_object_score(fig, b, 1);
    EXPECT_FALSE(obj_is_score(fig, a));
    EXPECT_TRUE(obj_is_score(fig, b));
    // The sweep over the figure only works in the off direction. With 1 as second argument it
    // returns 0 and b keeps its mark; with 0 it returns 1 and the mark goes.
    EXPECT_EQ(fig_clear_score_all(fig, 1, 0), 0);
    EXPECT_TRUE(obj_is_score(fig, b));
    EXPECT_EQ(fig_clear_score_all(fig, 0, 0), 1);
    EXPECT_FALSE(obj_is_score(fig, b));
}

// The sweep accepts delete marks but leaves lasting state such as the selection alone. Its return
// value does not tell the two apart: it is 1 in all three calls.
TEST_F(MarkTest, ClearMarksOnlySweepsWorkingMarks)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    fig_set_object_flags(fig, a, 1, STATE_SELECTED | STATE_DELETE_MARK_A);
    fig_set_object_flags(fig, b, 1, STATE_DELETE_MARK_A | STATE_DELETE_MARK_B);
    EXPECT_EQ(fig_clear_marks_all(STATE_SELECTED, fig), 1);
    EXPECT_TRUE(obj_is_selected(fig, a));
    // One bit that may not be swept spoils the whole mask: the delete mark is not cleared either,
    // though it would be on its own.
    EXPECT_EQ(fig_clear_marks_all(STATE_DELETE_MARK_A | STATE_SELECTED, fig), 1);
    EXPECT_TRUE(a->state & STATE_DELETE_MARK_A);
    EXPECT_EQ(fig_clear_marks_all(STATE_DELETE_MARK_A, fig), 1);
    // Comparing the full state, not one bit, shows that nothing else was touched: a keeps its
    // selection and b its second delete mark.
    EXPECT_EQ(a->state, STATE_SELECTED);
    EXPECT_EQ(b->state, STATE_DELETE_MARK_B);
}

// Both roles of a polygon make its vertices and corner points ghosts and the polygon uniform. Only
// one role can be held at a time.
TEST_F(MarkTest, TangramAndBlockPatternExcludeEachOther)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* c = add(KIND_FREE_POINT);
    FigObject* poly = add(KIND_POLYGON, {a, b, c});
    FigObject* vertex = add(KIND_POLYGON_VERTEX, {poly});
    fig_set_object_tangram(fig, poly, 1);
    EXPECT_TRUE(obj_is_ghost(fig, vertex));
    EXPECT_TRUE(obj_is_ghost(fig, a));
    EXPECT_TRUE(poly->state & STATE_UNIFORM);
    // Changing role directly is the delicate case: dropping the tangram must not strip the ghost
    // and uniform bits, because the block pattern needs them too.
    fig_set_object_blockpattern(fig, poly, 1);
    EXPECT_FALSE(obj_is_tangram(fig, poly));
    EXPECT_TRUE(obj_is_blockpattern(fig, poly));
    EXPECT_TRUE(obj_is_ghost(fig, vertex));
    EXPECT_TRUE(poly->state & STATE_UNIFORM);
    // No role is left now, so the borrowed bits come off the vertex, the corner points and the
    // polygon.
    fig_set_object_blockpattern(fig, poly, 0);
    EXPECT_FALSE(obj_is_ghost(fig, vertex));
    EXPECT_FALSE(obj_is_ghost(fig, c));
    EXPECT_FALSE(poly->state & STATE_UNIFORM);
}

// Designating a number, macro or solid also designates what shows it: the text that refers to the
// number, the button of the macro and the facet of the prism.
TEST_F(MarkTest, DesignationReachesTheShowingText)
{
    FigObject* n = add(KIND_FREE_NUMBER);
    FigObject* cell_table = add(KIND_CELL_ARRAY);
    FigObject* cell = add(KIND_CELL_TEXT, {cell_table});
    FigObject* text = add(KIND_FREE_TEXT);
    // The cell and the text refer to the same number, so the cell staying undesignated is a matter
    // of its kind, not of a missing reference.
    refer(cell, n);
    refer(text, n);
    FigObject* macro = add(KIND_MACRO);
    FigObject* button = add(KIND_BUTTON_MACRO, {macro});
    FigObject* base = add(KIND_FREE_POINT);
    FigObject* prism = add(KIND_PRISM, {base});
    FigObject* facet = add(KIND_POLYHEDRON_FACET, {prism});
    for (FigObject* o : {n, macro, prism})
        fig_set_object_flags(fig, o, 1, STATE_DESIGNATED);
    EXPECT_TRUE(obj_is_designated(fig, text));
    EXPECT_FALSE(obj_is_designated(fig, cell));
    EXPECT_TRUE(obj_is_designated(fig, button));
    EXPECT_TRUE(obj_is_designated(fig, facet));
    // One sweep has to reach the three sources as well as the objects designated through them for
    // the count to come down to zero.
    fig_set_designation_all(0, fig);
    EXPECT_EQ(fig->count_designated, 0);
    EXPECT_EQ(count_mismatches(), "");
}

// Timer and counter are the same kind of object. The source string decides, so it must be set
// before the freeze is requested.
TEST_F(MarkTest, FreezeTimerTakesOnlyTimers)
{
    FigObject* timer = add(KIND_SYMBOLIC_NUMBER);
    FigObject* counter = add(KIND_SYMBOLIC_NUMBER);
    static_cast<SymbolicNumberData*>(obj_kind_data(timer))->source = str_dup("timer");
    static_cast<SymbolicNumberData*>(obj_kind_data(counter))->source = str_dup("object_user_change");
    EXPECT_EQ(fig_set_object_freeze_timer(fig, timer, 1), 1);
    EXPECT_TRUE(obj_is_timer_frozen(fig, timer));
    EXPECT_EQ(fig_set_object_freeze_timer(fig, counter, 1), 0);
    // The setter refuses to freeze the counter, so the bit is written directly. Clearing must work
    // on any symbolic number, even one that could not have been frozen.
    counter->state |= STATE_FREEZE_TIMER;
    EXPECT_EQ(fig_set_object_freeze_timer(fig, counter, 0), 1);
    EXPECT_FALSE(obj_is_timer_frozen(fig, counter));
}

TEST_F(MarkTest, TransientMarksAreClearedEverywhere)
{
    FigObject* a = add(KIND_FREE_TEXT);
    FigObject* b = add(KIND_TEXT_ZONE);
    fig_set_object_flags(fig, a, 1, STATE_TRANSIENT);
    fig_set_object_flags(fig, b, 1, STATE_TRANSIENT);
    EXPECT_EQ(fig->count_transient, 2);
    fig_clear_transient_marks(fig);
    // Only b's bit is read directly below. For a, the count falling from 2 to 0 is the evidence.
    EXPECT_EQ(fig->count_transient, 0);
    EXPECT_FALSE(b->state & STATE_TRANSIENT);
}

using CountingTest = StateTest;

TEST_F(CountingTest, SuspendedCountingLeavesEveryCountAlone)
{
    FigObject* p = add(KIND_FREE_POINT);
    fig->counting_suspended = 1;
    // Sixteen flag bits go on in one call, so many counted flags are exercised together. None of
    // them may raise a count while counting is suspended.
    fig_set_object_flags(fig, p, 1, 0xFFFF);
    EXPECT_EQ(fig->count_selected, 0);
    EXPECT_EQ(fig->count_hidden, 0);
    EXPECT_EQ(fig->count_movelocked, 0);
    EXPECT_EQ(fig->count_highlighted, 0);
    EXPECT_EQ(fig->count_animated, 0);
    EXPECT_EQ(fig->animated_count, 0);
    // These bits never entered the counts. They are wiped directly because deleting the object
    // with them would take them off counts that were never raised.
    p->state = 0;
}

// The two suspension switches are independent: stopping the spread to children does not stop the
// counting of the object itself.
TEST_F(CountingTest, SuspendedPropagationStillCounts)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* c = add(KIND_FREE_POINT);
    FigObject* poly = add(KIND_POLYGON, {a, b, c});
    FigObject* edge = add(KIND_EDGE, {poly});
    fig->propagation_suspended = 1;
    // Selecting a polygon normally selects its edges as well. Here the count of 1 stands for the
    // polygon alone.
    fig_select_object(fig, poly, 1);
    EXPECT_FALSE(obj_is_selected(fig, edge));
    EXPECT_EQ(fig->count_selected, 1);
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(CountingTest, ForgetAndCopyKeepTheCounts)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* c = add(KIND_FREE_POINT);
    FigObject* poly = add(KIND_POLYGON, {a, b, c});
    FigObject* edge = add(KIND_EDGE, {poly});
    FigObject* other_edge = add(KIND_EDGE, {poly});
    // This also selects the two edges, so count_selected_edges is 2 before the first of them is
    // forgotten.
    fig_select_object(fig, poly, 1);
    fig_set_object_animated(fig, a, 1);

    fig_forget_object_flags(fig, edge);
    EXPECT_EQ(edge->state, 0u);
    EXPECT_EQ(fig->count_selected_edges, 1);
    fig_forget_object_flags(fig, a);
    EXPECT_EQ(fig->animated_count, 0);
    EXPECT_EQ(count_mismatches(), "");

    fig_set_object_animated(fig, b, 1);
    // The source comes first and the receiver last. The forgotten edge gets the selection back
    // from its sibling, and the edge count returns from 1 to 2.
    EXPECT_EQ(fig_copy_object_flags(other_edge, fig, edge), 1);
    EXPECT_EQ(fig->count_selected_edges, 2);
    EXPECT_EQ(fig_copy_object_flags(b, fig, c), 1);
    EXPECT_EQ(fig->animated_count, 2);
    // Source and receiver are the same object. A copy that took the old bits off before reading
    // the new ones would lose them here.
    EXPECT_EQ(fig_copy_object_flags(c, fig, c), 1);
    EXPECT_EQ(count_mismatches(), "");
}

// Suspension keeps bits off the counts while they are set; bits that were
// counted come off when their object leaves, suspended or not.
TEST_F(CountingTest, ForgetAndCopyCountWhileCountingIsSuspended)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* c = add(KIND_FREE_POINT);
    // These bits are set while counting still runs, so they are in the counts. The masked bit is
    // tallied under count_hidden.
    fig_set_object_flags(fig, a, 1, STATE_SELECTED | STATE_MASKED);
    fig_set_object_animated(fig, a, 1);
    fig_set_object_flags(fig, b, 1, STATE_MOVE_LOCK);
    fig->counting_suspended = 1;

    fig_forget_object_flags(fig, a);
    EXPECT_EQ(fig->count_selected, 0);
    EXPECT_EQ(fig->count_hidden, 0);
    EXPECT_EQ(fig->count_animated, 0);
    EXPECT_EQ(fig->animated_count, 0);
    // Copying adds to the counts despite the suspension: c gains the move lock of b and the tally
    // goes from 1 to 2. A plain flag setter would have left it alone.
    EXPECT_EQ(fig_copy_object_flags(b, fig, c), 1);
    EXPECT_EQ(fig->count_movelocked, 2);
    fig->counting_suspended = 0;
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(CountingTest, DeletingAnObjectTakesItsBitsOffTheCounts)
{
    FigObject* table = add(KIND_CELL_ARRAY);
    FigObject* p = add(KIND_FREE_POINT);
    fig_set_object_flags(fig, p, 1, STATE_SELECTED | STATE_VALUED | STATE_DESIGNATED);
    fig_set_object_animated(fig, p, 1);
    fig_select_object(fig, table, 1);
    fig_delete_object(&p, fig);
    fig_delete_object(&table, fig);
    // Point and table were both selected, so zero is reached only if each deletion takes off its
    // own share.
    EXPECT_EQ(fig->count_selected, 0);
    EXPECT_EQ(fig->count_cellarrays, 0);
    EXPECT_EQ(fig->animated_count, 0);
    EXPECT_EQ(count_mismatches(), "");
}

using ViewStateTest = StateTest;

TEST_F(ViewStateTest, InitCountsKindsAndGivesValuesIdentifiers)
{
    // The objects come straight from obj_new, so the sweep below does their state set-up. Later
    // checks go by position: 4 is the number, 5 the text zone and 6 the point.
    FigObject* objs[] = {
        obj_new(obj_record_size(512, KIND_CONTAINER), list, KIND_CONTAINER, 0, nullptr),
        obj_new(obj_record_size(512, KIND_CELL_ARRAY), list, KIND_CELL_ARRAY, 0, nullptr),
        obj_new(obj_record_size(512, KIND_MACRO_DATA_VIEW), list, KIND_MACRO_DATA_VIEW, 0, nullptr),
        obj_new(obj_record_size(512, KIND_MACRO), list, KIND_MACRO, 0, nullptr),
        obj_new(obj_record_size(512, KIND_FREE_NUMBER), list, KIND_FREE_NUMBER, 0, nullptr),
        obj_new(obj_record_size(512, KIND_TEXT_ZONE), list, KIND_TEXT_ZONE, 0, nullptr),
        obj_new(obj_record_size(512, KIND_FREE_POINT), list, KIND_FREE_POINT, 0, nullptr),
    };
    // Set to valid first, so that the drop to 0 shows that the set-up invalidates the draw order.
    fig->draw_order.order_valid = 1;
    EXPECT_EQ(fig_init_all_object_states(fig), 1);
    EXPECT_EQ(fig->draw_order.order_valid, 0);
    for (FigObject* o : objs)
        EXPECT_NE(o->details->view_state, nullptr);
    EXPECT_EQ(fig->count_holders, 1);
    EXPECT_EQ(fig->count_cellarrays, 1);
    EXPECT_EQ(fig->count_dataviews, 1);
    EXPECT_EQ(fig->count_macros, 1);
    // The number and the text zone receive an identifier, while the point keeps 0. Of the first
    // two, only the text zone has its references marked as current.
    EXPECT_NE(objs[4]->id, 0);
    EXPECT_NE(objs[5]->id, 0);
    EXPECT_EQ(objs[6]->id, 0);
    EXPECT_EQ(objs[5]->details->refs_current, 1);
    EXPECT_EQ(objs[4]->details->refs_current, 0);

    // A second registration changes nothing but the draw order's validity.
    ObjectState* kept = objs[0]->details->view_state;
    fig->draw_order.order_valid = 1;
    EXPECT_EQ(fig_register_object(objs[0], fig), 1);
    // The same pointer means that the existing view state was kept and not replaced. The holder
    // count staying at 1 shows that the container was not counted twice.
    EXPECT_EQ(objs[0]->details->view_state, kept);
    EXPECT_EQ(fig->count_holders, 1);
    EXPECT_EQ(fig->draw_order.order_valid, 0);
}

TEST_F(ViewStateTest, InitWithoutFigureCountsNothing)
{
    FigObject* macro = obj_new(obj_record_size(512, KIND_MACRO), list, KIND_MACRO, 0, nullptr);
    // A figure is optional here: the view state is still created and the call succeeds, but there
    // is no count to raise. Registration, checked below, does need the figure and returns 0
    // without one.
    EXPECT_EQ(fig_init_object_state(macro, nullptr), 1);
    EXPECT_NE(macro->details->view_state, nullptr);
    EXPECT_EQ(fig->count_macros, 0);
    fig->count_macros = 1;  // the clean-up lowers it when the figure deletes the macro
    EXPECT_EQ(fig_init_object_state(nullptr, fig), 0);
    EXPECT_EQ(fig_register_object(macro, nullptr), 0);
}

TEST_F(ViewStateTest, AnimationRecordDefaultsAndCopy)
{
    AnimationRecord record;
    // The record starts uninitialised, so the call has to write all five fields. The last one
    // defaults to 1, not 0.
    anim_record_default(&record);
    EXPECT_EQ(record.value_a, 0.0);
    EXPECT_EQ(record.word_a, 0);
    EXPECT_EQ(record.value_b, 0.0);
    EXPECT_EQ(record.word_b, 0);
    EXPECT_EQ(record.word_c, 1);
    // Five different values, so a field that is skipped or swapped in the copy cannot go
    // unnoticed.
    AnimationRecord source = {1.5, 2, 3.5, 4, 5};
    AnimationRecord copy = {};
    EXPECT_EQ(anim_record_copy(&source, &copy), 1);
    EXPECT_EQ(copy.value_a, 1.5);
    EXPECT_EQ(copy.word_a, 2);
    EXPECT_EQ(copy.value_b, 3.5);
    EXPECT_EQ(copy.word_b, 4);
    EXPECT_EQ(copy.word_c, 5);
    EXPECT_EQ(anim_record_copy(nullptr, &copy), 0);
}

// A missing figure or object gives a zero or null result and no crash. The argument order varies
// between these functions, so the null moves with it.
TEST_F(ViewStateTest, MissingArgumentsGiveZero)
{
    FigObject* p = add(KIND_FREE_POINT);
    EXPECT_EQ(fig_set_object_flags(nullptr, p, 1, STATE_SELECTED), 0);
    EXPECT_EQ(fig_set_object_flags(fig, nullptr, 1, STATE_SELECTED), 0);
    EXPECT_EQ(fig_select_object(fig, nullptr, 1), 0);
    EXPECT_EQ(fig_set_object_masked(nullptr, p, 1), 0);
    EXPECT_EQ(fig_set_object_highlight(nullptr, fig, 1), 0);
    EXPECT_EQ(fig_set_object_score(fig, nullptr, 1), 0);
    EXPECT_EQ(fig_select_all(nullptr, 1, 0), 0);
    EXPECT_EQ(fig_copy_object_flags(nullptr, fig, p), 0);
    EXPECT_EQ(fig_is_move_locked(fig, nullptr), 0);
    EXPECT_EQ(fig_drag_unconfined(nullptr, p), 0);
    EXPECT_EQ(obj_is_selected(fig, nullptr), 0u);
    EXPECT_EQ(fig_object_is_hidden(fig, nullptr), 0u);
    EXPECT_EQ(fig_selected_count(nullptr), 0);
    EXPECT_EQ(fig_single_selected_table(nullptr), nullptr);
    EXPECT_EQ(fig_clear_marks_all(0x10000000, nullptr), 0);
}

TEST_F(ViewStateTest, RecomputeActionsReachesEveryAction)
{
    FigObject* n = add(KIND_FREE_NUMBER);
    FigObject* action = add(KIND_ACTION, {n});
    // The action is marked stale by hand, so the value 1 afterwards can only come from the
    // recomputation.
    action->up_to_date = 0;
    EXPECT_EQ(fig_recompute_actions(fig), 1);
    EXPECT_EQ(action->up_to_date, 1);
}

}  // namespace
