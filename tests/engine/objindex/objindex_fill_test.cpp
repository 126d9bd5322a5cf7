// Filling the object index: under the pointer, the selection and other
// filters, by identifier, an object with its parts, and taking objects out.

#include "objindex_fixture.h"

#include "kernel/constructors.h"
#include "kernel/frame_constructors.h"
#include "kernel/number_constructors.h"
#include "objects/expression_kind.h"
#include "objects/text_reference.h"

namespace {

using Objects = std::vector<FigObject*>;

// ---- Under the pointer ----------------------------------------------------------------------

TEST_F(ObjIndexTest, EmptySpotGivesNothingAndClearsTheSelection)
{
    // The selected point lies well away from the picked spot (3, 3), so the lost selection can
    // only come from the empty pick itself.
    FigObject* a = point(0, 0);
    fig_select_object(fig, a, 1);
    EXPECT_EQ(index_at(3, 3), 0);
    EXPECT_FALSE(obj_is_selected(fig, a));
    EXPECT_EQ(fig->count_selected, 0);
}

// The outline passes through (2, 0), where the point named on also lies, so one pick meets two
// objects. The centre is 2 units away and stays out.
TEST_F(ObjIndexTest, PickedObjectsAreIndexedFrontmostFirstAndTheSelectionCleared)
{
    FigObject* centre = point(0, 0);
    FigObject* on = point(2, 0);
    FigObject* circle = add(obj_create_circle2pts(list, centre, on));
    FigObject* other = point(-2, 0);
    // This point lies on the circle too, but 4 units from the picked spot. It is selected without
    // being picked, which lets the test see the old selection being dropped.
    fig_select_object(fig, other, 1);
    EXPECT_EQ(index_at(2, 0), 2);
    EXPECT_EQ(index(), (Objects{circle, on}));  // the circle is drawn after the point
    EXPECT_FALSE(obj_is_selected(fig, other));
}

TEST_F(ObjIndexTest, PickingASelectedObjectGivesTheWholeSelectionAndKeepsIt)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(2, 0);
    FigObject* c = point(4, 0);
    // Selecting c before a makes the order telling: the index comes back as a, c, the order of
    // creation and not that of selection.
    fig_select_object(fig, c, 1);
    fig_select_object(fig, a, 1);
    // Only c is under the pointer, yet the count is 2, because picking a selected object brings in
    // the rest of the selection. The unselected b stays out although it lies between them.
    EXPECT_EQ(index_at(4, 0), 2);
    EXPECT_EQ(index(), (Objects{a, c}));
    EXPECT_TRUE(obj_is_selected(fig, a));
    EXPECT_TRUE(obj_is_selected(fig, c));
    EXPECT_FALSE(obj_is_selected(fig, b));
}

TEST_F(ObjIndexTest, WithoutKeepingTheSelectionAPickedSelectedObjectIsDeselected)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(2, 0);
    fig_select_object(fig, a, 1);
    fig_select_object(fig, b, 1);
    // The last argument 0 turns off keeping the selection, so b alone is indexed and a is dropped
    // as well. The result 1 reports success, not a count, unlike the result of index_at.
    ASSERT_EQ(fig_index_at_point(fig, 2, 0, 0), 1);
    EXPECT_EQ(index(), (Objects{b}));
    EXPECT_EQ(fig->count_selected, 0);
}

// Inside a circle, away from its outline, only the interior pick finds it;
// the figure's interior and hollow modes decide whether it may.
TEST_F(ObjIndexTest, InsideAShapeTheInteriorPickTakesOver)
{
    FigObject* circle = add(obj_create_circle2pts(list, point(0, 0), point(3, 0)));
    // The first case has both modes on and finds the circle. Each of the other two switches one
    // mode to 0, which is enough to find nothing.
    struct Case {
        int32_t interior, hollow, count;
    } cases[] = {{2, 1, 1}, {0, 1, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
        fig->pick_interior_mode = c.interior;
        fig->pick_hollow_mode = c.hollow;
        // The spot (1, 1) is about 1.41 from the centre while the outline runs at radius 3, so an
        // outline pick has nothing near it.
        EXPECT_EQ(index_at(1, 1), c.count) << c.interior << " " << c.hollow;
        if (c.count) {
            EXPECT_EQ(index(), (Objects{circle}));
        }
    }
}

// What the outline pick finds is all: the disc around the centre is not
// asked.
TEST_F(ObjIndexTest, TheInteriorPickIsOnlyTheFallback)
{
    // The spot (0, 0) is on the centre point and also inside the disc of radius 3. A count of 1
    // shows that the disc was not added to the outline pick's result.
    FigObject* centre = point(0, 0);
    add(obj_create_circle2pts(list, centre, point(3, 0)));
    EXPECT_EQ(index_at(0, 0), 1);
    EXPECT_EQ(index(), (Objects{centre}));
}

// The view point goes through the figure's zoom and origin.
TEST_F(ObjIndexTest, TheViewPointIsMappedToTheFigure)
{
    FigObject* a = point(1, 1);
    FigObject* b = point(2, 2);
    // The view is changed after the points are built, because index_at converts each figure
    // position with the view then in force. The pick has to undo the same zoom and origin to
    // arrive back at (2, 2) or (1, 1).
    ASSERT_EQ(fig_set_zoom(fig, 2.0), 1);
    fig->screen_origin_x = 300;
    fig->screen_origin_y = 200;
    EXPECT_EQ(index_at(2, 2), 1);
    EXPECT_EQ(index(), (Objects{b}));
    EXPECT_EQ(index_at(1, 1), 1);
    EXPECT_EQ(index(), (Objects{a}));
}

TEST_F(ObjIndexTest, NoPickInAnEmptyFigureLeavesTheIndexAlone)
{
    // A figure with no objects answers 0. That differs from a figure whose objects cannot be
    // picked, where fig_index_at_point answers 1 and leaves an empty index. A null document gives
    // 0 too.
    EXPECT_EQ(fig_index_at_point(fig, 0, 0, 1), 0);
    EXPECT_EQ(doc_index_objects_at(nullptr, 0, 0), 0);
}

TEST_F(ObjIndexTest, HiddenGhostAndEdgeObjectsAreNotPicked)
{
    FigObject* hidden = point(0, 0);
    fig_set_object_masked(fig, hidden, 1);
    FigObject* ghost = point(2, 0);
    // The ghost bit is written straight into the state, while the hidden point goes through its
    // setter.
    ghost->state |= STATE_GHOST;
    // Each pick is aimed exactly at an object, so the zero count comes from the object's state and
    // not from distance. The call itself still succeeds.
    EXPECT_EQ(fig_index_at_point(fig, 0, 0, 0), 1);
    EXPECT_EQ(fig->index_count, 0);
    EXPECT_EQ(fig_index_at_point(fig, 2, 0, 0), 1);
    EXPECT_EQ(fig->index_count, 0);
}

TEST_F(ObjIndexTest, ALabelOfAnExpressionShowsTheExpression)
{
    FigObject* expression = add(obj_create_expression(list, "1+2"));
    // The label has the expression as its only parent, and that parent is what the lookup hands
    // back.
    FigObject* label = raw(KIND_LABEL, {expression});
    Vec2 at = {0, 0};
    EXPECT_EQ(txt_reference_at_point(&at, fig, label), expression);
    // The expression asked about itself refers to nothing, and a missing position gives null even
    // for the label that answered before.
    EXPECT_EQ(txt_reference_at_point(&at, fig, expression), nullptr);
    EXPECT_EQ(txt_reference_at_point(nullptr, fig, label), nullptr);
}

// ---- Filters --------------------------------------------------------------------------------

TEST_F(ObjIndexTest, SelectionLeavesOutEdgesAnswersAndActionsAndPutsMacrosAndSequencesLast)
{
    // The macro is created first on purpose: in plain list order it would lead the index, so
    // finding it behind p and q shows that it was moved.
    FigObject* macro = raw(KIND_MACRO);
    FigObject* p = point(0, 0);
    FigObject* sequence = raw(KIND_SEQUENCE);
    FigObject* edge = raw(KIND_EDGE);
    FigObject* answer = raw(KIND_ANSWER_TEXT);
    FigObject* action = raw(KIND_ACTION);
    FigObject* q = point(1, 0);
    for (FigObject* obj : {macro, p, sequence, edge, answer, action, q}) {
        // The bit and the counter are raised together, since the selection filter gives an empty
        // index while count_selected is 0.
        obj->state |= STATE_SELECTED;
        fig->count_selected++;
    }
    // Seven objects are selected and three kinds are dropped, which leaves 4. The ordinary objects
    // p and q keep their list order, then macro and sequence follow in theirs.
    EXPECT_EQ(doc_index_selected_objects(doc.get()), 4);
    EXPECT_EQ(index(), (Objects{p, q, macro, sequence}));
}

// A filter with a counter trusts it: a bit set behind the counters' back
// is not seen while the counter says none.
TEST_F(ObjIndexTest, AFilterIsEmptyAtOnceWhenItsCounterIsZero)
{
    struct Case {
        IndexFilter filter;
        uint32_t bit;
        // A pointer to member lets one loop drive a different counter of the figure for each
        // filter.
        int32_t Figure::*counter;
    } cases[] = {
        {index_filter_selected, STATE_SELECTED, &Figure::count_selected},
        {index_filter_valued, STATE_VALUED, &Figure::count_valued},
        {index_filter_designated, STATE_DESIGNATED, &Figure::count_designated},
    };
    FigObject* p = point(0, 0);
    for (const Case& c : cases) {
        // The index is filled beforehand, so the zero count below shows that the filter call
        // emptied it.
        set_index({p});
        // Plain assignment replaces the whole state, so the bit of the previous case is gone
        // before the next filter runs.
        p->state = c.bit;
        fig->*c.counter = 0;
        // An empty result still counts as success, and only the index count tells the two outcomes
        // apart.
        EXPECT_EQ(fig_index_filtered(fig, c.filter), 1);
        EXPECT_EQ(fig->index_count, 0);
        fig->*c.counter = 1;
        EXPECT_EQ(fig_index_filtered(fig, c.filter), 1);
        EXPECT_EQ(index(), (Objects{p}));
        // The counter goes back to 0 because the next case overwrites the bit it would be
        // counting.
        fig->*c.counter = 0;
    }
    p->state = 0;
    FigObject* macro = raw(KIND_MACRO);
    // The macro filter goes by kind instead of a state bit, but it obeys its counter in the same
    // way: with 0 the macro in the list is not found, with 1 it is.
    fig->count_macros = 0;
    EXPECT_EQ(fig_index_filtered(fig, index_filter_macro), 1);
    EXPECT_EQ(fig->index_count, 0);
    fig->count_macros = 1;
    EXPECT_EQ(fig_index_filtered(fig, index_filter_macro), 1);
    EXPECT_EQ(index(), (Objects{macro}));
    fig->count_macros = 0;
}

TEST_F(ObjIndexTest, AMissingFilterEmptiesTheIndexAndFails)
{
    // The index starts with one object, so both the zero count and the null array are the work of
    // the failing call.
    set_index({point(0, 0)});
    EXPECT_EQ(fig_index_filtered(fig, nullptr), 0);
    EXPECT_EQ(fig->index_count, 0);
    EXPECT_EQ(fig->index_objects, nullptr);
}

TEST_F(ObjIndexTest, ButtonsAndActionsAndAnimatableObjects)
{
    FigObject* free = point(0, 0);
    FigObject* locked = point(1, 0);
    // The move lock is the one difference between the two points, and it keeps this one out of the
    // animatable objects below.
    fig_set_object_movelock(fig, locked, 1);
    FigObject* button = raw(KIND_BUTTON_ICON);
    FigObject* action = raw(KIND_ACTION);
    FigObject* media = raw(KIND_FREE_MEDIA);
    // Three filters run over the same five objects, each replacing the index left by the one
    // before. The button passes the first two, the action only the first and the media only the
    // second.
    ASSERT_EQ(fig_index_buttons_and_actions(fig), 1);
    EXPECT_EQ(index(), (Objects{button, action}));
    ASSERT_EQ(fig_index_filtered(fig, index_filter_button_or_media), 1);
    EXPECT_EQ(index(), (Objects{button, media}));
    ASSERT_EQ(fig_index_filtered(fig, index_filter_animatable), 1);
    EXPECT_EQ(index(), (Objects{free}));
}

// ---- By identifier --------------------------------------------------------------------------

TEST_F(ObjIndexTest, ByIdsTakesTheFirstObjectOfEachIdentifierAndSkipsUnknownOnes)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* twin = point(2, 0);
    // The identifiers are overwritten by hand so that a and twin share 7; a comes first in the
    // list and must win.
    a->id = 7;
    b->id = 9;
    twin->id = 7;
    int32_t ids[] = {9, 404, 7, 9};
    // Traced through the array: 9 gives b, 404 gives nothing, 7 gives a, and the second 9 gives b
    // again. The index follows the order of the identifiers and keeps repeats, hence 3.
    EXPECT_EQ(doc_index_objects_by_ids(doc.get(), 4, ids), 3);
    EXPECT_EQ(index(), (Objects{b, a, b}));
    int32_t unknown[] = {404};
    EXPECT_EQ(doc_index_objects_by_ids(doc.get(), 1, unknown), 0);
    EXPECT_EQ(fig->index_count, 0);
    // A count of zero, a missing array and a missing document all answer 0.
    EXPECT_EQ(fig_index_by_ids(fig, 0, ids), 0);
    EXPECT_EQ(fig_index_by_ids(fig, 2, nullptr), 0);
    EXPECT_EQ(doc_index_objects_by_ids(nullptr, 1, ids), 0);
}

// ---- Parts ----------------------------------------------------------------------------------

TEST_F(ObjIndexTest, PartsAreTheObjectAndItsParentsInOrder)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(2, 0);
    FigObject* segment = add(obj_create_segment(list, a, b));
    set_index({a, segment});
    // Position 1 is the segment. The old index is replaced by the segment followed by its two end
    // points, and the result is the new count.
    EXPECT_EQ(doc_index_object_parts(doc.get(), 1), 3);
    EXPECT_EQ(index(), (Objects{segment, a, b}));
}

// A coordinate system stands for what the user sees of it: for its axes
// and grid, the points it is built on (ghosts left out); for other objects
// its grid, or itself when it has none.
TEST_F(ObjIndexTest, ACoordinateSystemAmongTheParentsIsReplaced)
{
    FigObject* origin = point(0, 0);
    FigObject* first = point(1, 0);
    FigObject* second = point(0, 1);
    // The ghost mark keeps this point out of the parts of the axis and the grid, which therefore
    // list two of the three defining points.
    second->state |= STATE_GHOST;
    FigObject* system = add(obj_create_coordsystem_3pts(list, origin, first, second));
    FigObject* axis = add(obj_create_axis(list, system, 0));
    // The locus stands for an object that is neither axis nor grid. Its only parent is the system,
    // so whatever takes the system's place shows up directly behind it.
    FigObject* user = raw(KIND_LOCUS, {system});
    set_index({user});
    // No grid exists yet, so the system stands for itself. This call answers 1 for success, while
    // doc_index_object_parts below answers with the number of parts.
    EXPECT_EQ(fig_index_object_parts(fig, 0), 1);
    EXPECT_EQ(index(), (Objects{user, system}));

    // From here on the same locus gets the grid in place of the system, as the last case shows.
    FigObject* grid = add(obj_create_grid(list, system));
    struct Case {
        FigObject* obj;
        Objects parts;
    } cases[] = {
        {axis, {axis, origin, first}},
        {grid, {grid, origin, first}},
        {user, {user, grid}},
    };
    for (const Case& c : cases) {
        set_index({c.obj});
        EXPECT_EQ(doc_index_object_parts(doc.get(), 0), static_cast<int32_t>(c.parts.size()));
        EXPECT_EQ(index(), c.parts);
    }
}

TEST_F(ObjIndexTest, PartsOfAnInvalidPositionChangeNothing)
{
    FigObject* a = point(0, 0);
    set_index({a});
    // With one entry only position 0 is valid, so -1 and 1 are the nearest positions on either
    // side of the range.
    for (int32_t position : {-1, 1}) {
        EXPECT_EQ(doc_index_object_parts(doc.get(), position), 0);
        EXPECT_EQ(index(), (Objects{a}));
    }
}

// ---- Removal --------------------------------------------------------------------------------

TEST_F(ObjIndexTest, RemovingTakesOutEveryOccurrence)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    set_index({a, b, a});
    // One call takes out both entries of a, and the result 1 means that something was removed, not
    // how many. The repeated call finds nothing and answers 0.
    EXPECT_EQ(fig_index_remove(fig, a), 1);
    EXPECT_EQ(index(), (Objects{b}));
    EXPECT_EQ(fig_index_remove(fig, a), 0);
    EXPECT_EQ(fig_index_remove(fig, b), 1);
    // Taking out the last entry leaves a null array and not an empty block.
    EXPECT_EQ(fig->index_objects, nullptr);
    EXPECT_EQ(fig_index_remove(fig, nullptr), 0);
    // Starting from -1 shows that the 0 was written by the call.
    int32_t count = -1;
    EXPECT_EQ(fig_index_count(fig, &count), 1);
    EXPECT_EQ(count, 0);
}

// A deleted object leaves the index with everything built on it.
TEST_F(ObjIndexTest, DeletedObjectsLeaveTheIndex)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* c = point(2, 0);
    FigObject* segment = add(obj_create_segment(list, a, b));
    set_index({segment, c, a, b});
    FigObject* held = a;
    ASSERT_EQ(fig_delete_object(&held, fig), 1);
    // The segment goes because it is built on a. Its other end b does not depend on a, so it
    // stays, and c and b keep their order.
    EXPECT_EQ(index(), (Objects{c, b}));
}

}  // namespace
