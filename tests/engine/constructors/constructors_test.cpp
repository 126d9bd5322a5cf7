/*
 * Exercises the geometric constructors, which either create an object in a list or hand back an
 * equal one that is already there. The tests build small figures from points, repeat calls with
 * the same or swapped parents, and compare the returned pointers and the list's object count.
 * Reuse depends on two pieces of shared state, the list's keep_duplicates flag and the layers an
 * object lies on, so objects meant to be found again go through placed() first. Moving a point
 * takes three steps in order: set its coordinates, mark it changed, recompute what is to be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/layered_figure.h"

namespace {

using Constructors = LayeredFigureTest;

// Recomputes before reading, because the stored coordinates of a point marked changed are those of
// its last computation. The result is a copy, so a later recompute does not alter it.
Vec2 position(FigObject* p)
{
    EXPECT_EQ(obj_recompute(p), 1);
    return *obj_point_coords(p);
}

// Builds a triangle with its sides and midpoints, checks that repeated calls find them, then drags
// A to see which objects go out of date and where they end up.
TEST_F(Constructors, TriangleWithMidpoints)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* c = point(0, 2);

    FigObject* ab = placed(obj_create_line2pts(list, a, b));
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(obj_create_line2pts(list, b, a), ab) << "the line through B and A is the line through A and B";
    FigObject* ray_ab = placed(obj_create_ray2pts(list, a, b));
    FigObject* ray_ba = placed(obj_create_ray2pts(list, b, a));
    ASSERT_NE(ray_ab, nullptr);
    ASSERT_NE(ray_ba, nullptr);
    EXPECT_NE(ray_ab, ray_ba) << "rays keep their origin";
    EXPECT_EQ(obj_create_ray2pts(list, a, b), ray_ab);

    FigObject* side_ab = placed(obj_create_segment(list, a, b));
    FigObject* side_bc = placed(obj_create_segment(list, b, c));
    FigObject* side_ca = placed(obj_create_segment(list, c, a));
    EXPECT_EQ(obj_create_segment(list, b, a), side_ab);

    FigObject* m_ab = placed(obj_create_pt_mid2pts(list, a, b));
    FigObject* m_bc = placed(obj_create_pt_midseg(list, side_bc));
    FigObject* m_ca = placed(obj_create_pt_midseg(list, side_ca));
    ASSERT_TRUE(m_ab && m_bc && m_ca);
    // Taken after the three midpoints exist, so the repeated calls below must leave it unchanged.
    // Midpoints, like segments and lines, match with their two points in either order.
    int32_t count = list->count;
    EXPECT_EQ(obj_create_pt_mid2pts(list, a, b), m_ab) << "the same midpoint twice";
    EXPECT_EQ(obj_create_pt_mid2pts(list, b, a), m_ab) << "middle of B and A";
    EXPECT_EQ(obj_create_pt_midseg(list, side_bc), m_bc);
    EXPECT_EQ(list->count, count) << "nothing new was created";

    // A point that does not depend on A.
    FigObject* far = point(10, 10);
    FigObject* m_far = placed(obj_create_pt_mid2pts(list, c, far));
    // Sets the flags to 1 before the drag. Without this, a flag of 0 afterwards would not show
    // that the drag caused it.
    obj_list_recompute_all(list, nullptr);

    // A(0,0) and B(4,0) give x = 2, and B with C(0,2) gives y = 1.
    EXPECT_DOUBLE_EQ(position(m_ab).x, 2.0);
    EXPECT_DOUBLE_EQ(position(m_bc).y, 1.0);

    // Drag A: everything built on A goes out of date, nothing else does.
    Vec2 to = {2, 4};
    ASSERT_EQ(obj_set_free_point(&to, a, 0), 1);
    // Marking reaches indirect dependents as well: m_ca is built on side_ca, which is built on A,
    // and both must turn stale.
    obj_mark_changed(a);
    for (FigObject* dependent : {ab, ray_ab, ray_ba, side_ab, side_ca, m_ab, m_ca})
        EXPECT_EQ(dependent->up_to_date, 0);
    // B and C share dependents with A but do not depend on it, so marking must go down from A and
    // not back up to the other parents.
    for (FigObject* other : {b, c, side_bc, m_bc, far, m_far})
        EXPECT_EQ(other->up_to_date, 1);

    obj_list_recompute_all(list, nullptr);
    // With A at (2,4), the middle of A and B(4,0) is (3,2), and the middle of C(0,2) and A is
    // (1,3).
    EXPECT_DOUBLE_EQ(position(m_ab).x, 3.0);
    EXPECT_DOUBLE_EQ(position(m_ab).y, 2.0);
    EXPECT_DOUBLE_EQ(position(m_ca).x, 1.0);
    EXPECT_DOUBLE_EQ(position(m_ca).y, 3.0);
    LineData* line = obj_line_geometry(ab);
    // The sum of both y values, 4 + 0, is the same whichever of the two points the line stores
    // first.
    EXPECT_DOUBLE_EQ(line->p0.y + line->p1.y, 4.0) << "the line follows A";
}

// With the flag on, equal lines and midpoints are created anew, while an axis is still looked up
// by its system and index.
TEST_F(Constructors, KeepDuplicatesCreatesEveryObjectButAxes)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    list->keep_duplicates = 1;
    FigObject* first = obj_create_line2pts(list, a, b);
    FigObject* second = obj_create_line2pts(list, a, b);
    EXPECT_NE(first, second);
    // The compiler may run the two calls in either order; the check holds both ways because each
    // must create its own point.
    EXPECT_NE(obj_create_pt_mid2pts(list, a, b), obj_create_pt_mid2pts(list, a, b));

    // A bare record made with obj_new is enough here, since obj_create_axis is only asked to find
    // or create axes 0 and 1 below it and to refuse index 2.
    FigObject* cs = obj_new(OBJ_HEADER_SIZE + 128, list, KIND_COORDSYS_1P, 1, &a);
    FigObject* axis = obj_create_axis(list, cs, 0);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(obj_create_axis(list, cs, 0), axis) << "an axis is found whatever the flag";
    EXPECT_NE(obj_create_axis(list, cs, 1), axis);
    EXPECT_EQ(obj_create_axis(list, cs, 2), nullptr);
}

// An equal object is reused only if it passes the figure's layer test. The three parts cover an
// object on no layer, one on a layer that is not drawn, and a list with no figure behind it.
TEST_F(Constructors, LayerTestDecidesReuse)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);

    // Left out of placed() on purpose, so that it lies on no layer.
    FigObject* off_layer = obj_create_segment(list, a, b);
    ASSERT_NE(off_layer, nullptr);
    FigObject* again = obj_create_segment(list, a, b);
    EXPECT_NE(again, off_layer) << "an equal object on no layer is not reused";

    // Layer 2 can be picked but is neither active nor drawable, so an object that lies only there
    // fails the test.
    FigLayer layers[] = {{1, LAYER_ACTIVE | LAYER_DRAWABLE}, {2, LAYER_PICKABLE}};
    mem_free(fig->layers);
    // The figure gets a heap copy because its array is released with mem_free, as the line above
    // does with the old one; a pointer to the local array could not be. The count has to change
    // together with the array.
    fig->layers = static_cast<FigLayer*>(mem_dup(layers, sizeof(layers)));
    fig->layer_count = 2;
    FigObject* hidden_layer = obj_create_line2pts(list, a, b);
    obj_add_layer(hidden_layer, 2);
    EXPECT_NE(obj_create_line2pts(list, a, b), hidden_layer) << "only on a layer that is not drawn";

    // Without the figure's drawable service every equal object is reused.
    ObjectList* bare = obj_list_new();
    FigObject* p = obj_create_freepoint(bare, 0, 0);
    FigObject* q = obj_create_freepoint(bare, 1, 1);
    // Whichever call runs first creates the segment and the other finds it, so the unspecified
    // order of evaluation does not matter.
    EXPECT_EQ(obj_create_segment(bare, p, q), obj_create_segment(bare, q, p));
    obj_list_free(&bare);
}

// Where the result of a construction is already known from how the objects were built, the
// constructor returns that existing object instead of a new point or line.
TEST_F(Constructors, NaturalResults)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(3, 1);
    FigObject* segment = placed(obj_create_segment(list, a, b));
    FigObject* on_segment = placed(obj_create_pointon(list, segment));
    ASSERT_NE(on_segment, nullptr);

    EXPECT_EQ(obj_create_pt_axisym(list, on_segment, segment), on_segment) << "a point on the axis is its own image";
    EXPECT_EQ(obj_create_pt_axisym(list, a, segment), a) << "an end of the segment lies on it";
    FigObject* ab = placed(obj_create_vector2pts(list, a, b));
    // (0,0) moved by the vector (3,1) lands on (3,1). The answer is the object B itself, not a new
    // point with the same coordinates.
    EXPECT_EQ(obj_create_pt_transl_v(list, a, ab), b) << "A translated by the vector AB is B";
    EXPECT_EQ(obj_create_pt_transl_2p(list, a, a, b), b);
    EXPECT_EQ(obj_create_vertex_line(list, segment, 0), a) << "vertex 0 of segment AB is A";
    EXPECT_EQ(obj_create_vertex_line(list, segment, 1), b);
    EXPECT_EQ(obj_create_ln_parall(list, segment, a), segment) << "the parallel through a point on the line";

    // A line on one point has A as its sole defining point, so no existing object can serve as its
    // vertex 1 and a new one must be made.
    FigObject* line = placed(obj_create_line1pt(list, a));
    FigObject* vertex = placed(obj_create_vertex_line(list, line, 1));
    ASSERT_NE(vertex, nullptr);
    EXPECT_NE(vertex, a);
    EXPECT_EQ(obj_create_vertex_line(list, line, 1), vertex) << "found by its index";
    EXPECT_EQ(vertex->details->layer_count, 1) << "a new vertex takes its parent's layers";
}

// An edge is made only where no segment joins the two vertices yet. A new edge remembers its index
// in the polygon and is found again by it.
TEST_F(Constructors, EdgesReuseTheSegmentJoiningTheirEnds)
{
    FigObject* v[4] = {point(0, 0), point(2, 0), point(2, 2), point(0, 2)};
    FigObject* polygon = placed(obj_new(OBJ_HEADER_SIZE + 256, list, KIND_POLYGON, 4, v));
    FigObject* side = placed(obj_create_segment(list, v[2], v[1]));  // the side from vertex 1 to 2, reversed
    EXPECT_EQ(obj_create_edge_polygon(list, polygon, 1), side);
    // Edge 3 runs from vertex 3 back to vertex 0. No segment joins these, so this call creates an
    // object of the edge kind.
    FigObject* edge = placed(obj_create_edge_polygon(list, polygon, 3));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->kind, KIND_EDGE);
    EXPECT_EQ(obj_line_geometry(edge)->edge_index, 3);
    EXPECT_EQ(obj_create_edge_polygon(list, polygon, 3), edge);
    // Four vertices give edges 0 to 3, so an index equal to the vertex count is refused.
    EXPECT_EQ(obj_create_edge_polygon(list, polygon, 4), nullptr);
    EXPECT_EQ(obj_create_vertex_polygon(list, polygon, 2), v[2]);
}

TEST_F(Constructors, RefusesBadParentsAndPositions)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* segment = placed(obj_create_segment(list, a, b));
    // Must be read before the table below, because the constructor calls run while the table is
    // being initialised.
    int32_t count = list->count;
    struct Case {
        const char* name;
        FigObject* result;
    };
    const Case cases[] = {
        {"segment A A", obj_create_segment(list, a, a)},
        {"line with a missing point", obj_create_line2pts(list, a, nullptr)},
        {"missing list", obj_create_line2pts(nullptr, a, b)},
        {"vertex 2 of a line", obj_create_vertex_line(list, segment, 2)},
        {"midpoint of A and A", obj_create_pt_mid2pts(list, a, a)},
        {"symmetry of A about A", obj_create_pt_ctrsym(list, a, a)},
        {"circle through A, B, A", obj_create_circle3pts(list, a, b, a)},
        {"vector of a point and a segment", obj_create_vector2pts(list, a, segment)},
        {"intersection of two points", obj_create_pointinter(list, a, b, nullptr)},
        {"free point at NaN", obj_create_freepoint(list, std::nan(""), 0)},
        {"free point at infinity", obj_create_freepoint(list, 0, -INFINITY)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, nullptr) << c.name;
    EXPECT_EQ(list->count, count) << "nothing was allocated";
}

// Calls the search directly for its error codes, then shows that a translation compares its
// parents in order, unlike a segment or a midpoint.
TEST_F(Constructors, FindEqualArgumentsAndOrderedTranslations)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* c = point(0, 1);
    FigObject* found = a;
    // An empty parent array answers -1 and a null parent -2. Since found starts as A, the null
    // afterwards shows that a failed search clears its output.
    EXPECT_EQ(obj_find_equal(0, &a, KIND_SEGMENT, 0, nullptr, &found), -1);
    EXPECT_EQ(found, nullptr);
    FigObject* with_missing[] = {a, nullptr};
    EXPECT_EQ(obj_find_equal(2, with_missing, KIND_SEGMENT, 0, nullptr, &found), -2);

    // The start and the end of a translation cannot be swapped.
    FigObject* image = placed(obj_create_pt_transl_2p(list, c, a, b));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(obj_create_pt_transl_2p(list, c, a, b), image);
    // From C(0,1), the translation from A to B gives (1,1) and the one from B to A gives (-1,1),
    // so returning the first image here would put the point in the wrong place.
    FigObject* back = placed(obj_create_pt_transl_2p(list, c, b, a));
    EXPECT_NE(back, image);
}

}  // namespace

namespace {

// A hidden point follows its carrier at once, so that what depends on it
// without being drawn stays in place.
TEST_F(Constructors, HiddenPointOnAMovedSegmentIsRecomputedWithIt)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* segment = placed(obj_create_segment(list, a, b));
    FigObject* middle = placed(obj_create_pt_midseg(list, segment));
    // An identical second call, so this is the same midpoint; it stands for the shown point in the
    // checks below.
    FigObject* visible = placed(obj_create_pt_midseg(list, segment));
    ASSERT_EQ(middle, visible);
    FigObject* hidden = placed(obj_create_pointon(list, segment));
    // Set before the full recompute, so that every object starts up to date and the masked flag is
    // what separates the two points afterwards.
    hidden->state |= STATE_MASKED;
    obj_list_recompute_all(list, nullptr);

    Vec2 to = {0, 2};
    obj_set_free_point(&to, a, 0);
    obj_mark_changed(a);
    // Only the segment is asked for. The hidden point has to be recomputed as part of that call,
    // while the midpoint on the same segment stays stale.
    ASSERT_EQ(obj_recompute(segment), 1);
    EXPECT_EQ(hidden->up_to_date, 1) << "recomputed with the segment";
    EXPECT_EQ(middle->up_to_date, 0) << "a shown point waits until asked";
}

}  // namespace
