// Which objects a drag really moves, and how the drag lists are cleaned.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "tools/drag.h"

namespace {

using Objects = std::vector<FigObject*>;

// Runs each case on a fresh figure with no document or pointer events. Tests build objects in the
// figure's list, then either ask collect() which objects a drag would carry or fill the drag
// state's lists with set_list() and normalize them. Results are compared as vectors, so the order
// of the objects counts as much as their presence.
class DragCollectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        list = fig->objects;
        // The drag state is borrowed from the figure, like the object list; TearDown frees only
        // the figure and the fixture's own result list.
        drag = fig_drag_state(fig);
        ASSERT_NE(drag, nullptr);
    }
    void TearDown() override
    {
        // The result list goes first, while the objects it points to still exist.
        drag_list_free(&out);
        fig_free(&fig);
    }

    FigObject* point(double x, double y) { return obj_create_freepoint(list, x, y); }

    // The collection of the objects; result in *ok.
    Objects collect(const Objects& objects, DragLineInfo* line_info, int* ok = nullptr)
    {
        // Empties the result of the previous call, so a test can collect several times without the
        // lists running together. The first call frees a list that is still all zero.
        drag_list_free(&out);
        // A null line_info turns off the check on sliding directions, and points on a carrier are
        // then traced to the free points the carrier is built on.
        int result = fig_drag_collect_moved(fig, 0, static_cast<int32_t>(objects.size()), objects.data(), &out,
                                            line_info);
        if (ok)
            *ok = result;
        // The objects are copied out, so the returned vector stays valid when the next call frees
        // the list. With a count of 0 the range is empty even if items is null.
        return Objects(out.items, out.items + out.count);
    }

    // drag_list_add refuses null, so a null entry is written over a
    // placeholder.
    void set_list(DragList* target, const Objects& objects)
    {
        // Replaces the whole content of the target. The figure must already hold an object, since
        // the first one is the placeholder; each add has to lengthen the list although the same
        // placeholder goes in again, or repeated entries could not be set up.
        drag_list_free(target);
        for (FigObject* obj : objects) {
            ASSERT_EQ(drag_list_add(target, fig->objects->first), 1);
            target->items[target->count - 1] = obj;
        }
    }
    static Objects items(const DragList& l) { return Objects(l.items, l.items + l.count); }

    Figure* fig = nullptr;
    ObjectList* list = nullptr;
    DragState* drag = nullptr;
    // Zeroed so that freeing it before any collection has run is valid.
    DragList out = {};
};

TEST_F(DragCollectTest, BuiltPointReachesItsFreeParentsInTheOrderOfTheWalk)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(2, 0);
    FigObject* m = obj_create_pt_mid2pts(list, a, b);
    FigObject* c = point(5, 5);
    FigObject* angle = obj_create_freenumber(list, 30.0);
    FigObject* r = obj_create_pt_rotate(list, m, c, angle);
    FigObject* lone = point(9, 9);
    ASSERT_TRUE(r);
    // The rotation's parents in order (the angle stays), each to its free
    // parents before the next, then the next object; an object reached
    // twice is taken once.
    EXPECT_EQ(collect({r, lone, a}, nullptr), (Objects{a, b, c, lone}));
}

TEST_F(DragCollectTest, GroupMembersComeBeforeTheMemberThatBroughtThem)
{
    FigObject* s = point(0, 0);
    FigObject* t = point(1, 0);
    FigObject* r = obj_create_pt_mid2pts(list, s, t);
    FigObject* p = point(3, 0);
    FigObject* q = point(4, 0);
    FigObject* group = obj_create_group(list);
    for (FigObject* member : {p, q, r})
        ASSERT_EQ(obj_link_member(group, member), 1);
    // r: its parents, then the group's leaves one level deeper; p first
    // collects the leaves (adding q) and then itself.
    EXPECT_EQ(collect({r}, nullptr), (Objects{s, t, q, p}));
}

// Each round adds a line through the last point and a new point on that line, so the walk from the
// end back to the root passes 100000 built objects. A walk that called itself for each parent
// could run out of stack here.
TEST_F(DragCollectTest, LongChainOfBuiltObjectsCollectsItsRootWithoutDeepCalls)
{
    FigObject* root = point(0, 0);
    FigObject* last = root;
    for (int i = 0; i < 50000; ++i) {
        FigObject* line = obj_create_line1pt(list, last);
        ASSERT_NE(line, nullptr);
        last = obj_create_pointon(list, line);
        ASSERT_NE(last, nullptr);
    }
    // One root plus two objects for each of the 50000 rounds gives 100001.
    ASSERT_GE(list->count, 100001);
    int ok = 0;
    EXPECT_EQ(collect({last}, nullptr, &ok), (Objects{root}));
    EXPECT_EQ(ok, 1);
}

TEST_F(DragCollectTest, PointsOnLinesSlideTogetherOnlyWhenTheLinesAreParallel)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* c = point(0, 1);
    FigObject* d = point(1, 1);
    FigObject* e = point(0, 3);
    FigObject* f = point(1, 4);
    FigObject* ab = obj_create_line2pts(list, a, b);
    FigObject* cd = obj_create_line2pts(list, c, d);
    // This line runs in direction (1, 1), while the other two both run in direction (1, 0).
    FigObject* ef = obj_create_line2pts(list, e, f);
    FigObject* p = obj_create_pointon(list, ab);
    FigObject* q = obj_create_pointon(list, cd);
    FigObject* s = obj_create_pointon(list, ef);

    DragLineInfo info = {};
    int ok = 0;
    // With line_info given, the point slides on its line and is taken itself; its carrier's points
    // a and b stay where they are.
    EXPECT_EQ(collect({p}, &info, &ok), (Objects{p}));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(info.state, 1);
    EXPECT_EQ(info.tag, 'L');

    EXPECT_EQ(collect({p, q}, &info, &ok), (Objects{p, q}));
    EXPECT_EQ(ok, 1);

    // The directions (1, 0) and (1, 1) cannot be followed by one common slide, so the collection
    // fails and the state that was 1 after the earlier calls ends at 0.
    collect({p, s}, &info, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(info.state, 0);
    // Without the check the carriers' free parents move instead.
    EXPECT_EQ(collect({p, s}, nullptr, &ok), (Objects{a, b, e, f}));
    EXPECT_EQ(ok, 1);
}

TEST_F(DragCollectTest, PointOnACircleRecordsItsDirectionButTakesNoPartner)
{
    FigObject* o = point(0, 0);
    FigObject* circle = obj_create_circle2pts(list, o, point(1, 0));
    FigObject* a = point(0, 0);
    FigObject* line = obj_create_line2pts(list, a, point(1, 0));
    FigObject* on_circle = obj_create_pointon(list, circle);
    FigObject* on_line = obj_create_pointon(list, line);
    DragLineInfo info = {};
    // Starts at 1 so that the 0 expected below must have been written by the refused collection.
    int ok = 1;
    // Alone, the point is still accepted with the check on; its tag is 'X', where a point on a
    // line gives 'L'.
    EXPECT_EQ(collect({on_circle}, &info), (Objects{on_circle}));
    EXPECT_EQ(info.tag, 'X');
    collect({on_circle, on_line}, &info, &ok);
    EXPECT_EQ(ok, 0);
}

TEST_F(DragCollectTest, RegularPolygonVertexDraggedAloneIsAddedItself)
{
    FigObject* centre = point(0, 0);
    FigObject* first = point(1, 0);
    FigObject* polygon = obj_create_regular_polygon(list, centre, first, 5, 1);
    ASSERT_NE(polygon, nullptr);
    FigObject* vertex = obj_create_vertex_polygon(list, polygon, 2);
    ASSERT_NE(vertex, nullptr);
    DragLineInfo info = {};
    // The vertex is a built object, yet asking for it directly returns it and not the centre and
    // first vertex, with or without line_info.
    EXPECT_EQ(collect({vertex}, &info), (Objects{vertex}));
    EXPECT_EQ(collect({vertex}, nullptr), (Objects{vertex}));
    // Reached through something built on it, it moves its polygon's points.
    FigObject* m = obj_create_pt_mid2pts(list, vertex, point(7, 7));
    // Fetches the point at (7, 7), which was created inside the call above and has no name of its
    // own.
    FigObject* other = m->parents[1];
    EXPECT_EQ(collect({m}, nullptr), (Objects{centre, first, other}));
}

TEST_F(DragCollectTest, MoveLockedObjectRefusesTheDragUnlessItIsAWidget)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    ASSERT_EQ(fig_set_object_flags(fig, b, 1, STATE_MOVE_LOCK), 1);
    // Preset to success, so the refusal has to overwrite it. One locked object is enough to refuse
    // the drag, even with the unlocked a in the same request.
    int ok = 1;
    collect({a, b}, nullptr, &ok);
    EXPECT_EQ(ok, 0);

    FigObject* button = obj_new(obj_record_size(1024, KIND_BUTTON_ICON), list, KIND_BUTTON_ICON, 0, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(fig_set_object_flags(fig, button, 1, STATE_MOVE_LOCK), 1);
    // The button carries the same lock bit that made b refuse the drag, and is still collected.
    EXPECT_EQ(collect({button}, nullptr, &ok), (Objects{button}));
    EXPECT_EQ(ok, 1);

    // With the figure's lock mode off, b can be dragged although its own lock bit is still set.
    fig->movelock_mode = 0;
    EXPECT_EQ(collect({b}, nullptr, &ok), (Objects{b}));
    EXPECT_EQ(ok, 1);
}

TEST_F(DragCollectTest, GridMovesItselfAndTheThreePointsOfItsSystem)
{
    FigObject* o = point(0, 0);
    FigObject* i = point(1, 0);
    FigObject* j = point(0, 1);
    FigObject* system = obj_create_coordsystem_3pts(list, o, i, j);
    ASSERT_NE(system, nullptr);
    FigObject* grid = obj_create_grid(list, system);
    ASSERT_NE(grid, nullptr);
    // The grid is listed itself, ahead of the points. The system between them is only walked
    // through to reach o, i and j and does not appear.
    EXPECT_EQ(collect({grid}, nullptr), (Objects{grid, o, i, j}));
}

// Which parents of a built object carry its move, by kind and subtype.
TEST_F(DragCollectTest, BuiltObjectsMoveThroughTheParentsTheirRulesKeep)
{
    // build creates the object together with its own points and writes the expected collection
    // through the pointer; it returns the object to collect.
    struct Case {
        const char* name;
        std::function<FigObject*(Objects* expected)> build;
    };
    // Shared by several cases. It is a parent of the objects built from it but never belongs to an
    // expected list, since a number does not carry a move.
    FigObject* number = obj_create_freenumber(list, 2.0);
    const Case cases[] = {
        {"rotation keeps the point and the centre",
         [&](Objects* e) {
             FigObject *x = point(1, 0), *c = point(0, 0);
             *e = {x, c};
             return obj_create_pt_rotate(list, x, c, number);
         }},
        {"dilation keeps the point and the centre",
         [&](Objects* e) {
             FigObject *x = point(1, 0), *c = point(0, 0);
             *e = {x, c};
             return obj_create_pt_dilate(list, x, c, number);
         }},
        {"translation by a vector keeps both",
         [&](Objects* e) {
             FigObject *x = point(1, 0), *u = point(0, 0), *v = point(0, 1);
             *e = {x, u, v};
             return obj_create_pt_transl_v(list, x, obj_create_vector2pts(list, u, v));
         }},
        {"translation by two points keeps all three",
         [&](Objects* e) {
             FigObject *x = point(1, 0), *u = point(0, 0), *v = point(0, 1);
             *e = {x, u, v};
             return obj_create_pt_transl_2p(list, x, u, v);
         }},
        {"point from two numbers keeps none",
         [&](Objects* e) {
             *e = {};
             // Both parents are numbers, so the expected collection is empty.
             return obj_create_pt_2numbers(list, number, obj_create_freenumber(list, 3.0));
         }},
        {"measurement transfer keeps its carrier",
         [&](Objects* e) {
             FigObject *u = point(0, 0), *v = point(0, 1);
             *e = {u, v};
             return obj_create_pt_meastransf(list, number, obj_create_vector2pts(list, u, v));
         }},
        {"perpendicular keeps its point",
         [&](Objects* e) {
             FigObject *u = point(0, 0), *v = point(0, 1), *p = point(3, 3);
             *e = {p};
             // The line only gives the direction, so its points u and v stay out and p alone
             // carries the move.
             return obj_create_ln_perpen(list, obj_create_line2pts(list, u, v), p);
         }},
        {"parallel through a point of its line keeps both",
         [&](Objects* e) {
             FigObject *u = point(0, 0), *v = point(0, 1);
             FigObject* line = obj_create_line2pts(list, u, v);
             FigObject* on = obj_create_pointon(list, line);
             *e = {u, v};
             // The point lies on the very line that gives the direction, so it leads back to u and
             // v too, and each is taken once.
             return obj_create_ln_parall(list, line, on);
         }},
        {"compass from a number keeps its centre",
         [&](Objects* e) {
             FigObject* c = point(0, 0);
             *e = {c};
             return obj_create_cc_compass_nb(list, number, c);
         }},
        {"compass from two points keeps its centre",
         [&](Objects* e) {
             FigObject *a = point(0, 0), *b = point(1, 0), *c = point(5, 5);
             *e = {c};
             // Points a and b only set the radius, so moving c alone carries the circle without
             // changing its size.
             return obj_create_cc_compass_2p(list, a, b, c);
         }},
        {"compass centred on one of its two points keeps the two points",
         [&](Objects* e) {
             FigObject *a = point(0, 0), *b = point(1, 0);
             *e = {a, b};
             // Here the centre also sets the radius. Moving a alone to (-1, 0) would stretch the
             // radius from 1 to 2, so b must come along.
             return obj_create_cc_compass_2p(list, a, b, a);
         }},
        {"compass on a segment keeps its centre",
         [&](Objects* e) {
             FigObject *a = point(0, 0), *b = point(1, 0), *c = point(5, 5);
             *e = {c};
             return obj_create_cc_compass_seg(list, obj_create_segment(list, a, b), c);
         }},
        {"compass centred on a segment's built middle keeps the segment",
         [&](Objects* e) {
             FigObject *a = point(0, 0), *b = point(2, 0);
             FigObject* segment = obj_create_segment(list, a, b);
             *e = {a, b};
             // The middle is built and cannot move by itself, so the drag goes through the
             // segment's ends a and b.
             return obj_create_cc_compass_seg(list, segment, obj_create_pt_midseg(list, segment));
         }},
        {"vector sum keeps its point and the vectors built on it",
         [&](Objects* e) {
             FigObject *p = point(0, 0), *h = point(1, 1), *u = point(4, 4), *w = point(5, 6);
             *e = {p, h};
             // The vector from p to h starts at the sum's own point, and h must follow p to keep
             // it unchanged. The vector from u to w shares no point with p and stays.
             return obj_create_vector_sum(list, p, obj_create_vector2pts(list, p, h),
                                          obj_create_vector2pts(list, u, w));
         }},
    };
    // The figure is not cleared between cases. Each case makes its own points, so objects left by
    // earlier ones do not enter its expected list.
    for (const Case& c : cases) {
        Objects expected;
        FigObject* obj = c.build(&expected);
        ASSERT_NE(obj, nullptr) << c.name;
        EXPECT_EQ(collect({obj}, nullptr), expected) << c.name;
    }
}

// ---- Cleaning the lists ----------------------------------------------------------------------

TEST_F(DragCollectTest, NormalizeDropsRepeatsNullsAndCarriedPoints)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* on = obj_create_pointon(list, obj_create_line2pts(list, a, b));
    FigObject* c = point(4, 4);
    set_list(&drag->moved, {a, nullptr, on, a, c, on});
    // c stands in both lists and survives in both: repeats are dropped within a list, not across
    // lists.
    set_list(&drag->rotated, {c, c});
    ASSERT_EQ(fig_drag_normalize_lists(fig), 1);
    EXPECT_EQ(items(drag->moved), (Objects{a, c}));
    EXPECT_EQ(items(drag->rotated), (Objects{c}));
    EXPECT_EQ(drag->handles.tokenDrag, 0);
}

TEST_F(DragCollectTest, NormalizeDropsTheEditedTextAndVerticesThatCannotTurnTheirPolygon)
{
    FigObject* first = point(1, 0);
    // The centre is built on the first vertex, so turning that vertex about the centre would shift
    // the centre as well.
    FigObject* centre = obj_create_pt_ctrsym(list, first, point(3, 3));
    FigObject* polygon = obj_create_regular_polygon(list, centre, first, 4, 1);
    ASSERT_NE(polygon, nullptr);
    FigObject* vertex = obj_create_vertex_polygon(list, polygon, 1);
    FigObject* edited = point(6, 6);
    fig->edit_text = edited;
    set_list(&drag->moved, {edited, vertex});
    set_list(&drag->templates, {edited, vertex});
    ASSERT_EQ(fig_drag_normalize_lists(fig), 1);
    // The edited object stays in the moved list and is dropped only from the templates, while the
    // vertex leaves both.
    EXPECT_EQ(items(drag->moved), (Objects{edited}));
    EXPECT_EQ(items(drag->templates), Objects{});
    fig->edit_text = nullptr;
}

TEST_F(DragCollectTest, NormalizeBringsThePartnersOfUniformConstructionsAndGroups)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* c = point(0, 1);
    FigObject* pts[] = {a, b, c};
    // Built on a but without the uniform mark, so it must not bring b and c into the moved list.
    FigObject* triangle = obj_create_polygon(list, 3, pts);
    ASSERT_NE(triangle, nullptr);
    // The uniform shape is built on the midpoint of a: its parents come in.
    FigObject* d = point(3, 3);
    FigObject* m = obj_create_pt_mid2pts(list, a, d);
    FigObject* e = point(5, 0);
    FigObject* seg = obj_create_segment(list, m, e);
    ASSERT_EQ(fig_set_object_flags(fig, seg, 1, STATE_UNIFORM), 1);
    // A group built on e brings its other members.
    FigObject* g = point(8, 8);
    FigObject* h = point(9, 9);
    FigObject* group = obj_create_group(list);
    FigObject* image = obj_create_pt_ctrsym(list, e, g);
    for (FigObject* member : {image, h})
        ASSERT_EQ(obj_link_member(group, member), 1);
    (void)triangle;

    set_list(&drag->moved, {a});
    set_list(&drag->templates, {a});
    ASSERT_EQ(fig_drag_normalize_lists(fig), 1);
    // From a the search reaches m, then the uniform segment on m, which adds e; the image built on
    // e then brings its group with h. The points d and g stay out, although m and the image are
    // built on them.
    EXPECT_EQ(items(drag->moved), (Objects{a, m, e, image, h}));
    // Only the moved list grows; the same start in the templates brings no partners.
    EXPECT_EQ(items(drag->templates), (Objects{a}));
}

TEST_F(DragCollectTest, NormalizeSortsTokensNearestFirstAndKeepsTheirStarts)
{
    FigObject* far = point(3, 0);
    FigObject* near = point(0, 1);
    FigObject* middle = point(0, -2);
    // The class property is what sets these points apart from the plain ones in the earlier test,
    // where tokenDrag stayed 0.
    for (FigObject* token : {far, near, middle}) {
        *obj_properties_holder(token) = kv_new();
        ASSERT_EQ(kv_set_text(obj_properties(token), "class=\"a\""), 1);
    }
    // Distances are measured from here: 3 for far, 1 for near and 2 for middle. The negative y of
    // middle shows that distance decides, not the coordinate.
    drag->pressPoint = Vec2{0.0, 0.0};
    set_list(&drag->moved, {far, near, middle});
    ASSERT_EQ(fig_drag_normalize_lists(fig), 1);
    EXPECT_EQ(items(drag->moved), (Objects{near, middle, far}));
    EXPECT_EQ(drag->handles.tokenDrag, 1);
    for (FigObject* token : {far, near, middle}) {
        ASSERT_TRUE(token->details->view_state && token->details->view_state->saved_position);
        // Nothing has moved yet, so the saved start must equal the current coordinates exactly.
        EXPECT_EQ(token->details->view_state->saved_position->x, obj_point_coords(token)->x);
        EXPECT_EQ(token->details->view_state->saved_position->y, obj_point_coords(token)->y);
    }
}

}  // namespace
