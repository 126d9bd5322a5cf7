// Polygons built through their constructors in a figure: reuse, the kinds'
// computations, what a dragged vertex recomputes, and the queries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "support/layered_figure.h"

namespace {

// Shared helpers over the layered figure fixture. The tests build a polygon from parent points in
// the same list and read it back through the kernel's query functions, so they check what a caller
// of the kernel sees.
class Polygons : public LayeredFigureTest {
protected:
    // A refusal by the constructor comes back as null through placed, so refused and accepted
    // polygons are checked with the same helper. The order of the points is passed on as given,
    // and it matters both for the outline and for reuse.
    FigObject* polygon(std::vector<FigObject*> points)
    {
        return placed(obj_create_polygon(list, static_cast<int32_t>(points.size()), points.data()));
    }
    // Copies the vertices out, so a result stays usable after the polygon is recomputed. An object
    // without polygon points gives an empty vector; callers that index [2] count on at least three
    // vertices.
    std::vector<Vec2> vertices(FigObject* p)
    {
        int32_t n = 0;
        const Vec2* v = obj_get_polygon_points(p, &n);
        return v ? std::vector<Vec2>(v, v + n) : std::vector<Vec2>{};
    }
    // Recomputes the number before reading it, so the value follows parents that changed since the
    // last pass. The checks do not end the test, and v starts zeroed so that a failed read does
    // not return an indeterminate value.
    double value(FigObject* number)
    {
        NumberValue v{};
        EXPECT_EQ(1, obj_recompute(number));
        EXPECT_EQ(1, obj_get_number_value(number, &v));
        return v.value;
    }
    // For points expected to be defined: the check does not stop the helper, and the coordinates
    // are dereferenced right after it. An undefined point is tested through obj_is_defined
    // directly, as with the star further down.
    Vec2 at(FigObject* point)
    {
        EXPECT_EQ(1, obj_is_defined(point));
        return *obj_point_coords(point);
    }
    // Sets the coordinates, marks the point and leaves the recompute to the caller, so that a test
    // can look at the up_to_date flags in between. ASSERT_EQ returns from this helper alone; after
    // a refused move the calling test runs on.
    void move(FigObject* point, Vec2 to)
    {
        ASSERT_EQ(1, obj_set_free_point(&to, point, 0));
        obj_mark_changed(point);
    }
};

// Evaluates v once, so a call such as vertices(p)[0] copies the polygon a single time, and
// compares each coordinate within 1e-9. As a macro it reports a failure at the line of the caller.
#define EXPECT_AT(ex, ey, v)           \
    do {                               \
        Vec2 got_ = (v);               \
        EXPECT_NEAR((ex), got_.x, 1e-9); \
        EXPECT_NEAR((ey), got_.y, 1e-9); \
    } while (0)

TEST_F(Polygons, ReuseFollowsParentOrderAndTheRegularCountAndStep)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* c = point(0, 3);
    FigObject* abc = polygon({a, b, c});
    ASSERT_NE(nullptr, abc);
    EXPECT_EQ(abc, polygon({a, b, c}));
    // The same triangle started from another vertex is a different construction: reuse compares
    // the parents in order and does not look for a cyclic shift.
    FigObject* bca = polygon({b, c, a});
    ASSERT_NE(nullptr, bca);
    EXPECT_NE(abc, bca);
    EXPECT_EQ(nullptr, polygon({a, b}));
    // Three entries but two distinct points: a repeated parent is refused at construction,
    // whatever the coordinates are.
    EXPECT_EQ(nullptr, polygon({a, b, a}));

    // The step has to stay below the number of sides: with 3 and 3, each step would be a full turn
    // back to the first vertex. The next two calls fail on two sides and on a centre that is also
    // the vertex.
    EXPECT_EQ(nullptr, obj_create_regular_polygon(list, a, b, 3, 3));
    EXPECT_EQ(nullptr, obj_create_regular_polygon(list, a, b, 2, 1));
    EXPECT_EQ(nullptr, obj_create_regular_polygon(list, a, a, 5, 1));
    FigObject* pentagon = placed(obj_create_regular_polygon(list, a, b, 5, 1));
    // Same centre, same vertex and same count as the pentagon. The step alone tells the two apart,
    // so reuse has to compare it along with the parents.
    FigObject* star = placed(obj_create_regular_polygon(list, a, b, 5, 2));
    ASSERT_TRUE(pentagon && star);
    EXPECT_NE(pentagon, star);
    EXPECT_EQ(star, obj_create_regular_polygon(list, a, b, 5, 2));
    EXPECT_EQ(pentagon, obj_create_regular_polygon(list, a, b, 5, 1));
    EXPECT_FALSE(obj_same_construction(pentagon, star)) << "merging keeps stars apart from their polygon";
    // With keep_duplicates set, the constructor makes a second object although an equal one
    // exists. The flag goes back to 0 at once, because the reuse check on the symmetric image
    // below depends on it.
    list->keep_duplicates = 1;
    FigObject* twin = placed(obj_create_regular_polygon(list, a, b, 5, 2));
    list->keep_duplicates = 0;
    ASSERT_NE(nullptr, twin);
    EXPECT_NE(star, twin);
    EXPECT_TRUE(obj_same_construction(star, twin));

    FigObject* o = point(1, 1);
    FigObject* image = placed(obj_create_pg_ctrsym(list, abc, o));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(image, obj_create_pg_ctrsym(list, abc, o));
    EXPECT_EQ(nullptr, obj_create_pg_ctrsym(list, abc, abc)) << "a polygon is no centre";
}

TEST_F(Polygons, KindsComputeTheirVerticesAndShape)
{
    FigObject* o = point(0, 0);
    FigObject* v0 = point(2, 0);
    // The columns convex to regular_step hold what obj_get_polygon_info reports. A convex value of
    // 0 does not mean concave: the general quadrilateral turns left at each of its corners and
    // still expects 0. vertex2 is the vertex at index 2, found for the regular kinds at angle 2 *
    // step * 2π / count from the first one: π for the square, hence (-2, 0), and 8π/5 for the
    // pentagram.
    struct Row {
        const char* name;
        FigObject* polygon;
        int32_t count, convex, regular, regular_count, regular_step;
        Vec2 vertex2;
    } rows[] = {
        {"square by points", polygon({point(0, 0), point(1, 0), point(1, 1), point(0, 1)}), 4, 1, 1, 4, 1, {1, 1}},
        {"general quadrilateral", polygon({point(0, 0), point(3, 0), point(2, 2), point(0, 1)}), 4, 0, 0, 0, 0,
         {2, 2}},
        {"regular square", placed(obj_create_regular_polygon(list, o, v0, 4, 1)), 4, 1, 1, 4, 1, {-2, 0}},
        {"pentagram", placed(obj_create_regular_polygon(list, o, v0, 5, 2)), 5, 0, 1, 5, 2,
         {2 * std::cos(8 * M_PI / 5), 2 * std::sin(8 * M_PI / 5)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The flags start at 9, a value no row expects, so an output left unwritten shows up as a
        // failure even where 0 is the right answer.
        int32_t count = 0, convex = 9, regular = 9, rc = 9, rs = 9;
        ASSERT_EQ(1, obj_get_polygon_info(r.polygon, &count, &convex, &regular, &rc, &rs));
        EXPECT_EQ(r.count, count);
        EXPECT_EQ(r.convex, convex);
        EXPECT_EQ(r.regular, regular);
        EXPECT_EQ(r.regular_count, rc);
        EXPECT_EQ(r.regular_step, rs);
        EXPECT_AT(r.vertex2.x, r.vertex2.y, vertices(r.polygon)[2]);
    }
    int32_t step = 0, n = 0;
    EXPECT_EQ(1, obj_get_regular_polygon_params(rows[3].polygon, &step, &n));
    EXPECT_EQ(2, step);
    EXPECT_EQ(5, n);
    // The square through four points is reported as regular by its shape, but it was not built
    // from a count and a step, so there are no parameters to return.
    EXPECT_EQ(0, obj_get_regular_polygon_params(rows[0].polygon, &step, &n));
}

TEST_F(Polygons, ImagesRotateByZeroAndTakeRadiansAsTheyAre)
{
    FigObject* p = polygon({point(1, 0), point(3, 0), point(2, 2)});
    FigObject* o = point(0, 0);
    FigObject* zero = placed(obj_create_freenumber(list, 0.0));
    FigObject* quarter = placed(obj_create_freenumber(list, M_PI / 2));
    FigObject* ninety = placed(obj_create_freenumber(list, 90.0));
    // The record is read whole, its unit changed and then written back, so the value π/2 stays as
    // it was. The number 90 keeps the unit it was created with and is taken as degrees; both must
    // give the same quarter turn.
    NumberValue radians{};
    ASSERT_EQ(1, obj_get_number_value(quarter, &radians));
    radians.value_type = NUMBER_RADIANS;
    ASSERT_EQ(1, obj_set_number_record(quarter, &radians));

    FigObject* same = placed(obj_create_pg_rotate(list, p, o, zero));
    FigObject* turned = placed(obj_create_pg_rotate(list, p, o, quarter));
    FigObject* turned_deg = placed(obj_create_pg_rotate(list, p, o, ninety));
    ASSERT_TRUE(same && turned && turned_deg);
    std::vector<Vec2> src = vertices(p), s = vertices(same), t = vertices(turned), d = vertices(turned_deg);
    ASSERT_EQ(3u, s.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(src[i].x, s[i].x);  // not merely near: untouched
        EXPECT_EQ(src[i].y, s[i].y);
        // A quarter turn about the origin sends (x, y) to (-y, x), so the vertex (3, 0) lands on
        // (0, 3).
        EXPECT_AT(-src[i].y, src[i].x, t[i]);
        EXPECT_AT(-src[i].y, src[i].x, d[i]);
    }
    FigObject* axis = placed(obj_create_line2pts(list, point(0, 5), point(1, 5)));
    FigObject* flipped = placed(obj_create_pg_axisym(list, p, axis));
    // Vertex 2 is (2, 2) in the source. The mirror line y = 5 takes it to (2, 8), the shift by (1,
    // 1) to (3, 3), and the factor 2 about the origin to (4, 4).
    EXPECT_AT(2, 8, vertices(flipped)[2]);
    FigObject* shifted = placed(obj_create_pg_transl_2p(list, p, o, point(1, 1)));
    EXPECT_AT(3, 3, vertices(shifted)[2]);
    FigObject* grown = placed(obj_create_pg_dilate(list, p, o, placed(obj_create_freenumber(list, 2.0))));
    EXPECT_AT(4, 4, vertices(grown)[2]);
}

TEST_F(Polygons, DraggingAVertexRecomputesWhatIsBuiltOnThePolygonOnly)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* c = point(4, 4);
    FigObject* d = point(0, 4);
    FigObject* p = polygon({a, b, c, d});
    FigObject* o = point(10, 0);
    FigObject* image = placed(obj_create_pg_ctrsym(list, p, o));
    FigObject* image_vertex = placed(obj_create_vertex_polygon(list, image, 0));
    // Edge i runs from vertex i to the next one, so edge 3 is the closing edge from d back to a,
    // and it moves when a is dragged.
    FigObject* edge = placed(obj_create_edge_polygon(list, p, 3));
    FigObject* on = placed(obj_create_pointon(list, p));
    FigObject* in = placed(obj_create_pointin(list, p));
    FigObject* area = placed(obj_create_nb_area(list, p));
    FigObject* perimeter = placed(obj_create_nb_length(list, p));
    FigObject* e = point(20, 0);
    FigObject* f = point(24, 0);
    FigObject* g = point(20, 3);
    FigObject* other = polygon({e, f, g});
    FigObject* other_area = placed(obj_create_nb_area(list, other));
    FigObject* segment = placed(obj_create_segment(list, e, f));
    // Each polygon in a group, the dragged one's group inside another.
    FigObject* group = placed(obj_create_group(list));
    FigObject* outer = placed(obj_create_group(list));
    FigObject* other_group = placed(obj_create_group(list));
    ASSERT_TRUE(image && image_vertex && edge && on && in && area && perimeter && other && segment && group && outer &&
                other_group);
    ASSERT_EQ(1, obj_add_member(group, p));
    ASSERT_EQ(1, obj_add_member(outer, group));
    ASSERT_EQ(1, obj_add_member(other_group, other));
    EXPECT_EQ(KIND_POLYGON_VERTEX, image_vertex->kind);
    EXPECT_EQ(KIND_EDGE, edge->kind);
    ASSERT_EQ(1, obj_point_on_set_parameter(on, 3.25));  // a quarter along D→A
    ASSERT_EQ(1, obj_point_in_set_parameters(in, 0.5, 0.5));
    obj_mark_changed(on);
    obj_mark_changed(in);
    // Brings the whole list up to date first. Without this pass the flags checked after the move
    // could be 0 for reasons that have nothing to do with the drag.
    obj_list_recompute_all(list, nullptr);
    EXPECT_AT(0, 3, at(on));
    EXPECT_DOUBLE_EQ(16.0, value(area));
    EXPECT_DOUBLE_EQ(16.0, value(perimeter));
    Vec2 in_before = at(in);
    for (FigObject* x : {group, outer, other_group})
        ASSERT_EQ(1, x->up_to_date);

    move(a, Vec2{-4, 0});
    // Everything reached from a through the polygon is out of date, even at second hand: the
    // image's vertex through the image, and the outer group through the inner one.
    for (FigObject* x : {p, image, image_vertex, edge, on, in, area, perimeter, group, outer})
        EXPECT_EQ(0, x->up_to_date) << "kind " << x->kind << " follows the vertex";
    // The vertices b, c and d share the polygon with a but do not depend on it, and neither does
    // the centre o. The second polygon shows that the marking stays off unrelated objects.
    for (FigObject* x : {b, c, d, o, e, f, g, other, other_area, segment, other_group})
        EXPECT_EQ(1, x->up_to_date) << "kind " << x->kind << " does not depend on it";
    obj_list_recompute_all(list, nullptr);

    EXPECT_AT(-4, 0, vertices(p)[0]);
    // The image is taken about (10, 0), so the x of vertex 0 becomes 2 * 10 - (-4) = 24.
    EXPECT_AT(24, 0, at(image_vertex));
    Vec2 e0, e1;
    ASSERT_EQ(1, obj_get_line_points(edge, &e0, &e1));
    EXPECT_AT(0, 4, e0);
    EXPECT_AT(-4, 0, e1);
    double t = 0;
    ASSERT_EQ(1, obj_point_on_get_parameter(&t, on));
    EXPECT_EQ(3.25, t) << "the point keeps its edge and fraction";
    // A quarter of the way from (0, 4) to (-4, 0) is (-1, 3). The parameter is kept and the
    // position follows from it.
    EXPECT_AT(-1, 3, at(on));
    EXPECT_NE(in_before.x, at(in).x) << "the point in the polygon moves with it";
    // The square is now a trapezium with parallel sides 8 and 4 and height 4, so its area is (8 +
    // 4) / 2 * 4 = 24. The slanted side adds the 4√2 in the perimeter.
    EXPECT_DOUBLE_EQ(24.0, value(area));
    EXPECT_NEAR(12 + 4 + 4 * std::sqrt(2.0), value(perimeter), 1e-12);
    EXPECT_DOUBLE_EQ(6.0, value(other_area));
}

TEST_F(Polygons, PointsOnAndInFollowTheirDrag)
{
    FigObject* p = polygon({point(0, 0), point(4, 0), point(4, 4), point(0, 4)});
    FigObject* on = placed(obj_create_pointon(list, p));
    FigObject* in = placed(obj_create_pointin(list, p));
    Vec2 to{5, 1};
    // The nearest boundary point to (5, 1) is (4, 1) on edge 1, which runs from (4, 0) to (4, 4):
    // a quarter along, hence 1.25.
    ASSERT_EQ(1, obj_point_on_from_position(on, &to, 0));
    double t = 0;
    obj_point_on_get_parameter(&t, on);
    EXPECT_DOUBLE_EQ(1.25, t);
    obj_mark_changed(on);
    EXPECT_AT(4, 1, at(on));

    to = Vec2{3, 1};
    ASSERT_EQ(1, obj_point_in_from_position(in, &to, 0));
    obj_mark_changed(in);
    EXPECT_AT(3, 1, at(in));
    to = Vec2{9, 2};  // outside: brought back onto the edge the ray crosses
    ASSERT_EQ(1, obj_point_in_from_position(in, &to, 0));
    obj_mark_changed(in);
    EXPECT_AT(4, 2, at(in));

    // A star is no region to place a point in.
    FigObject* star = placed(obj_create_regular_polygon(list, point(0, 10), point(2, 10), 5, 2));
    // Construction succeeds and the result is merely undefined, so the object exists in the figure
    // although it has no position.
    FigObject* in_star = placed(obj_create_pointin(list, star));
    ASSERT_NE(nullptr, in_star);
    EXPECT_EQ(0, obj_is_defined(in_star));
}

TEST_F(Polygons, CentroidsFromTrianglesAndFlatPolygonsFail)
{
    // An L shape is not marked convex: its centroid comes from the triangles.
    FigObject* l = polygon({point(0, 0), point(2, 0), point(2, 1), point(1, 1), point(1, 2), point(0, 2)});
    Vec2 c;
    ASSERT_EQ(1, obj_get_polygon_centroid(l, &c));
    // The L is a 2 by 1 rectangle with centroid (1, 0.5) and a unit square with centroid (0.5,
    // 1.5). Weighted by the areas 2 and 1, both coordinates come to 2.5 / 3.
    EXPECT_AT(5.0 / 6.0, 5.0 / 6.0, c);
    PolygonTriangle* triangles = nullptr;
    int32_t count = 0;
    ASSERT_EQ(1, obj_get_polygon_triangles(l, &triangles, &count));
    // Six vertices give 6 - 2 = 4 triangles. Of their 12 sides, 6 lie on the outline and the other
    // 6 are the three diagonals, each counted from both triangles.
    EXPECT_EQ(4, count);
    int32_t on_edges = 0;
    for (int32_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            on_edges += triangles[i].on_edge[k];
    EXPECT_EQ(6, on_edges) << "each edge of the outline is a side of one triangle";
    std::free(triangles);

    FigObject* star = placed(obj_create_regular_polygon(list, point(3, 3), point(5, 3), 5, 2));
    ASSERT_EQ(1, obj_get_polygon_centroid(star, &c));
    EXPECT_AT(3, 3, c);

    // Flat and non-convex: no centroid, so that a rotation or a flip falls
    // back on the vertex mean instead of turning about the origin.
    FigObject* flat = polygon({point(5, 5), point(7, 5), point(6, 5), point(9, 5)});
    EXPECT_EQ(0, obj_get_polygon_centroid(flat, &c));
    // c held the star's centre until now, so this shows that a failed call zeroes its output.
    EXPECT_AT(0, 0, c);
    ASSERT_EQ(1, obj_get_polygon_vertex_mean(flat, &c));
    EXPECT_AT(6.75, 5, c);
    FigObject* flat_triangle = polygon({point(5, 8), point(7, 8), point(6, 8)});
    EXPECT_EQ(0, obj_get_polygon_centroid(flat_triangle, &c));
}

TEST_F(Polygons, HitPartsAndTheEnclosedRectangle)
{
    FigObject* p = polygon({point(0, 0), point(10, 0), point(10, 10), point(0, 10)});
    // answer is what obj_hit_part returns, part and index say what was hit, and meets is
    // obj_meets_rect's answer, which looks at the outline alone. The small rectangle in the middle
    // therefore hits the polygon without meeting it. The one at (10, 10) touches two edges as
    // well, and the vertex takes precedence.
    struct Row {
        const char* name;
        WorldRect rect;
        int answer, part, index, meets;
    } rows[] = {
        {"a vertex", {9.9, 9.9, 10.1, 10.1}, 1, 4, 2, 1},
        {"an edge", {4.9, 9.9, 5.1, 10.1}, 1, 5, 2, 1},
        {"the closing edge", {-0.1, 4.9, 0.1, 5.1}, 1, 5, 3, 1},
        {"inside, enclosed", {4.9, 4.9, 5.1, 5.1}, 1, 6, 0, 0},
        {"outside", {20, 20, 21, 21}, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HitPart hit{9, 9, 9};
        EXPECT_EQ(r.answer, obj_hit_part(&r.rect, p, &hit));
        EXPECT_EQ(r.part, hit.part);
        EXPECT_EQ(r.index, hit.index1);
        EXPECT_EQ(r.meets, obj_meets_rect(p, &r.rect, 0));
    }
    double distance = 0;
    ASSERT_EQ(1, obj_distance(p, Vec2{5, 12}, &distance));
    EXPECT_DOUBLE_EQ(2.0, distance);
}

TEST_F(Polygons, InsideCounterUsesThePolygon)
{
    FigObject* p = polygon({point(0, 0), point(4, 0), point(0, 4)});
    FigObject* in = placed(obj_create_pointin(list, p));
    // (3, 3) lies beyond the slanted side, where x + y = 4. (2, 0) is on the boundary and counts
    // as inside, as does the point placed in the polygon, which makes three of four.
    FigObject* pts[] = {point(1, 1), point(3, 3), point(2, 0), in};
    FigObject* counter = placed(obj_create_nb_incounter(list, p, 4, pts));
    ASSERT_NE(nullptr, counter);
    EXPECT_EQ(3.0, value(counter));
}

}  // namespace

namespace {

TEST_F(Polygons, MeasureTransferWalksTheBoundary)
{
    FigObject* a = point(0, 0);
    FigObject* p = polygon({a, point(4, 0), point(4, 2), point(0, 2)});  // perimeter 12
    // The length is measured along the outline from a. For 5, the bottom side uses up 4 and the
    // remaining 1 goes up the right side to (4, 1); 125 gives the same place after ten full turns
    // of 12.
    struct Row {
        double length;
        Vec2 expected;
    } rows[] = {
        {5.0, {4, 1}},
        {-1.0, {0, 1}},    // backwards from the start vertex
        {12.0, {0, 0}},    // a whole turn
        {125.0, {4, 1}},   // ten turns and five
    };
    for (const Row& r : rows) {
        FigObject* n = placed(obj_create_freenumber(list, r.length));
        FigObject* q = placed(obj_create_pt_meastransf_ex(list, n, p, a, 0));
        ASSERT_NE(nullptr, q) << r.length;
        EXPECT_AT(r.expected.x, r.expected.y, at(q));
    }
}

}  // namespace
