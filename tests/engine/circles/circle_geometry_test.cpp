// Visible arcs, quadrilateral tests, drawing, hit parts and distances of
// circles and arcs.

#include <vector>

#include "circle_fixture.h"

namespace {

// The corners are stored unsorted, so callers pass the smaller x and y first.
WorldRect box(double x0, double y0, double x1, double y1)
{
    return WorldRect{x0, y0, x1, y1};
}

// A pick box of half-width h around a position.
WorldRect around(double x, double y, double h = 0.25)
{
    return WorldRect{x - h, y - h, x + h, y + h};
}

// Collects what one drawing pass reports: the phases in the order they arrive, and the last
// geometry that came with a phase.
struct Recorded {
    std::vector<int32_t> phases;
    ObjGeometry geometry{};
};

// Callback for obj_emit_geometry; user must point to a Recorded. The geometry is copied, so a test
// can read it after the drawing call has returned, and a phase that brings none leaves the earlier
// copy in place.
int record(FigObject*, int32_t phase, const ObjGeometry* geom, void* user)
{
    Recorded* r = static_cast<Recorded*>(user);
    r->phases.push_back(phase);
    if (geom)
        r->geometry = *geom;
    return 1;
}

}  // namespace

// ---- Visible arcs ---------------------------------------------------------------------

TEST_F(CircleTest, ClipOfAFullCircle)
{
    // The record is filled by hand and passed straight to the clip, so no object or recomputation
    // takes part.
    CircleData unit{{0, 0}, 1, 0, 0};
    struct Case {
        const char* name;
        WorldRect rect;
        int answer;
        int32_t count;
    };
    // The count tells the outcomes apart: −1 means the whole circle is visible, 2 means one piece
    // given by its two ends, 0 means nothing. In the last case the corner (0.5, 0.5) lies about
    // 0.71 from the centre, short of the radius 1, so the outline never enters the rectangle.
    const Case cases[] = {
        {"wholly inside", box(-2, -2, 2, 2), 1, -1},
        {"right half", box(0, -2, 2, 2), 1, 2},
        {"far away", box(5, 5, 6, 6), 0, 0},
        {"the rectangle inside the disc", box(-0.5, -0.5, 0.5, 0.5), 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GeoCrossings pieces;
        // A value that no case expects, so a count of 0 proves that the call wrote it.
        pieces.count = 7;
        EXPECT_EQ(obj_circle_clip(&k.rect, &unit, nullptr, &pieces), k.answer);
        EXPECT_EQ(pieces.count, k.count);
        EXPECT_EQ(obj_circle_clip(&k.rect, &unit, nullptr, nullptr), k.answer);
    }
    // The visible half runs counterclockwise from the bottom to the top.
    GeoCrossings half;
    // The edge x = 0 cuts the circle at (0, −1) and (0, 1). The piece between them passes through
    // angle 0, so its first parameter, 3π/2, is larger than its last, π/2: code that walks a piece
    // can't assume rising angles.
    ASSERT_EQ(obj_circle_clip(&cases[1].rect, &unit, nullptr, &half), 1);
    EXPECT_AT(0, -1, half.points[0]);
    EXPECT_NEAR(half.params[0], 3 * kPi / 2, kTol);
    EXPECT_AT(0, 1, half.points[1]);
    EXPECT_NEAR(half.params[1], kPi / 2, kTol);
}

TEST_F(CircleTest, ClipOfAPointCircle)
{
    // Radius 0 is a valid circle that shrinks to its centre. When visible it has its own count,
    // −2, which keeps it apart from a whole circle (−1) and from cut pieces.
    CircleData dot{{1, 1}, 0, 0, 0};
    GeoCrossings pieces;
    WorldRect seen = box(0, 0, 2, 2), missed = box(3, 3, 4, 4);
    EXPECT_EQ(obj_circle_clip(&seen, &dot, nullptr, &pieces), 1);
    EXPECT_EQ(pieces.count, -2);
    // The same result object still holds −2 from the call before, so the 0 checked next shows that
    // a miss resets it.
    EXPECT_EQ(obj_circle_clip(&missed, &dot, nullptr, &pieces), 0);
    EXPECT_EQ(pieces.count, 0);
    // The centre (1, 1) is inside the visible rectangle, so only the radius can cause the refusal.
    // A negative radius and a NaN must both be turned down and not be taken for a point circle.
    CircleData bad{{1, 1}, -1, 0, 0};
    EXPECT_EQ(obj_circle_clip(&seen, &bad, nullptr, &pieces), 0);
    CircleData nan_radius{{1, 1}, std::nan(""), 0, 0};
    EXPECT_EQ(obj_circle_clip(&seen, &nan_radius, nullptr, &pieces), 0);
    EXPECT_EQ(obj_circle_clip(nullptr, &dot, nullptr, &pieces), 0);
    EXPECT_EQ(obj_circle_clip(&seen, nullptr, nullptr, &pieces), 0);
}

TEST_F(CircleTest, ClipOfArcs)
{
    const ArcData upper = *obj_arc_data(upper_arc());
    // Going from (1, 0) through (0, −1) to (−1, 0) makes this arc clockwise, which covers the
    // opposite direction to the upper arc.
    const ArcData lower = *obj_arc_data(arc({1, 0}, {0, -1}, {-1, 0}));
    struct Case {
        const char* name;
        const ArcData* arc;
        WorldRect rect;
        int answer;
        int32_t count;
    };
    // A wholly visible arc has count 2, not −1, because it has two ends to report. In the cases
    // that answer 0 the rectangle does meet the full circle, for example at (0, −1) for the upper
    // arc, but only where the arc does not run.
    const Case cases[] = {
        {"whole upper arc", &upper, box(-2, -2, 2, 2), 1, 2},
        {"upper arc, only the lower half visible", &upper, box(-2, -2, 2, -0.5), 0, 0},
        {"upper arc, right half", &upper, box(0, -2, 2, 2), 1, 2},
        {"clockwise lower arc, only the upper half visible", &lower, box(-2, 0.5, 2, 2), 0, 0},
        {"clockwise lower arc, lower half", &lower, box(-2, -2, 2, -0.5), 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GeoCrossings pieces;
        EXPECT_EQ(obj_circle_clip(&k.rect, nullptr, k.arc, &pieces), k.answer);
        EXPECT_EQ(pieces.count, k.count);
        // Without a result the arc is still cut to its extent.
        EXPECT_EQ(obj_circle_clip(&k.rect, nullptr, k.arc, nullptr), k.answer);
    }
    GeoCrossings pieces;
    WorldRect all = box(-2, -2, 2, 2), right = box(0, -2, 2, 2);
    ASSERT_EQ(obj_circle_clip(&all, nullptr, &upper, &pieces), 1);
    EXPECT_AT(1, 0, pieces.points[0]);
    EXPECT_AT(-1, 0, pieces.points[1]);
    EXPECT_NEAR(pieces.params[1], kPi, kTol);
    // Here the rectangle cuts the arc: the piece keeps the arc's own start (1, 0) but ends at (0,
    // 1), where the edge x = 0 crosses it.
    ASSERT_EQ(obj_circle_clip(&right, nullptr, &upper, &pieces), 1);
    EXPECT_AT(1, 0, pieces.points[0]);
    EXPECT_AT(0, 1, pieces.points[1]);
}

TEST_F(CircleTest, MeetsQuadrilateral)
{
    CircleData unit{{0, 0}, 1, 0, 0};
    const ArcData upper = *obj_arc_data(upper_arc());
    // The side x = 0.5 cuts the unit circle at y ≈ ±0.87, so both the full circle and the upper
    // arc cross this figure.
    const Vec2 crossing[4] = {{0.5, -2}, {2, -2}, {2, 2}, {0.5, 2}};
    const Vec2 lower_side[4] = {{-2, -2}, {2, -2}, {2, -0.5}, {-2, -0.5}};
    const Vec2 within[4] = {{-0.2, -0.2}, {0.2, -0.2}, {0.2, 0.2}, {-0.2, 0.2}};
    const Vec2 far[4] = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
    // Starts at neither 0 nor 1, so the first check shows that the flag was written.
    int inside = -1;
    EXPECT_EQ(obj_circle_meets_quad(&unit, nullptr, crossing, &inside), 1);
    EXPECT_EQ(inside, 0);
    // An answer of 0 has two meanings, and the inside flag separates them: 1 when the
    // quadrilateral lies within the disc, as here, and 0 when it lies away from the circle.
    EXPECT_EQ(obj_circle_meets_quad(&unit, nullptr, within, &inside), 0);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(obj_circle_meets_quad(&unit, nullptr, far, &inside), 0);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(obj_circle_meets_quad(nullptr, &upper, crossing, nullptr), 1);
    // The same quadrilateral gives 1 for the circle and 0 for the arc: its top side y = −0.5 is
    // below every point of the upper arc, which has y ≥ 0.
    EXPECT_EQ(obj_circle_meets_quad(&unit, nullptr, lower_side, nullptr), 1);
    EXPECT_EQ(obj_circle_meets_quad(nullptr, &upper, lower_side, nullptr), 0);
    EXPECT_EQ(obj_circle_meets_quad(&unit, nullptr, nullptr, &inside), 0);
    EXPECT_EQ(obj_circle_meets_quad(nullptr, nullptr, far, &inside), 0);
}

TEST_F(CircleTest, KernelRectangleAndQuadrilateralTests)
{
    // The same unit circle and upper arc, now as objects, so the kernel has to pick the right
    // record, circle or arc, before it tests the shape.
    FigObject* c = object(KIND_CIRCLE_POINT, sizeof(CircleData), {point(0, 0), point(1, 0)});
    FigObject* a = upper_arc();
    WorldRect lower = box(-2, -2, 2, -0.5);
    EXPECT_EQ(obj_meets_rect(c, &lower, 0), 1);
    EXPECT_EQ(obj_meets_rect(a, &lower, 0), 0);
    const Vec2 right[4] = {{0.5, -2}, {2, -2}, {2, 2}, {0.5, 2}};
    EXPECT_EQ(obj_meets_quad(c, right, 0), 1);
    EXPECT_EQ(obj_meets_quad(a, right, 0), 1);
}

// ---- Drawing ----------------------------------------------------------------------------

TEST_F(CircleTest, CompassByZeroIsDrawnAsAPointWhenItsCentreIsVisible)
{
    // The number parent comes first and gives the radius, the point parent after it gives the
    // centre.
    FigObject* c = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(0), point(1, 1)});
    Recorded seen;
    WorldRect visible = box(0, 0, 2, 2);
    ASSERT_EQ(obj_emit_geometry(c, &visible, record, &seen), 1);
    EXPECT_EQ(seen.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_EMIT, GEOM_END}));
    EXPECT_EQ(seen.geometry.crossings.count, -2);
    EXPECT_EQ(seen.geometry.shape, 1);
    // The values hold the centre x, the centre y and the radius, in that order.
    EXPECT_EQ(seen.geometry.values[0], 1);
    EXPECT_EQ(seen.geometry.values[1], 1);
    EXPECT_EQ(seen.geometry.values[2], 0);

    Recorded hidden;
    WorldRect elsewhere = box(5, 5, 6, 6);
    // Drawing a hidden figure still returns 1. The difference shows only in the phases, where
    // GEOM_FAILED takes the place of GEOM_EMIT and GEOM_END still follows.
    ASSERT_EQ(obj_emit_geometry(c, &elsewhere, record, &hidden), 1);
    EXPECT_EQ(hidden.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_FAILED, GEOM_END}));
}

TEST_F(CircleTest, ArcGeometryCarriesItsAnglesAndPieces)
{
    FigObject* a = arc({1, 0}, {0, -1}, {-1, 0});
    Recorded r;
    WorldRect all = box(-2, -2, 2, 2);
    ASSERT_EQ(obj_emit_geometry(a, &all, record, &r), 1);
    // Stops the test here if nothing was emitted, since the checks below would then read an empty
    // geometry.
    ASSERT_EQ(r.phases[1], GEOM_EMIT);
    EXPECT_EQ(r.geometry.shape, 2);
    EXPECT_EQ(r.geometry.crossings.count, 2);
    EXPECT_NEAR(r.geometry.values[2], 1, kTol);
    EXPECT_NEAR(r.geometry.values[3], 0, kTol);
    // The sign keeps the direction: this arc runs clockwise from angle 0, so the value is −π. The
    // visible piece below is counterclockwise all the same, so its points come in the opposite
    // order to the arc's.
    EXPECT_NEAR(r.geometry.values[4], -kPi, kTol);
    // Counterclockwise piece: from the end (−1, 0) round to the start.
    EXPECT_AT(-1, 0, r.geometry.crossings.points[0]);
    EXPECT_AT(1, 0, r.geometry.crossings.points[1]);
    EXPECT_EQ(obj_circle_emit(a, &all, nullptr), 0);
}

// ---- Hit parts -----------------------------------------------------------------------------

TEST_F(CircleTest, HitPartsOfCirclesAndArcs)
{
    FigObject* large = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(10), point(0, 0)});
    FigObject* small = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(0.1), point(0, 0)});
    FigObject* dot = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(0), point(0, 0)});
    FigObject* a = upper_arc();
    struct Case {
        const char* name;
        FigObject* obj;
        WorldRect pick;
        HitPart expected;
    };
    // Part 7 is a circle's outline, 8 the inside of its disc, 9 an arc's end (index1 is 0 for the
    // start, 1 for the end) and 10 the rest of the arc. The box around (1, 0) also covers some of
    // the arc beyond its start, so an end wins over the body. A circle small enough to fit in the
    // pick box counts as outline, not disc.
    const Case cases[] = {
        {"pick box wholly inside a large disc", large, box(1, 1, 2, 2), {8, 0, 0}},
        {"pick box on the outline", large, around(10, 0), {7, 0, 0}},
        {"pick box outside", large, around(20, 20), {0, 0, 0}},
        {"small circle inside the pick box", small, around(0, 0), {7, 0, 0}},
        {"point circle inside the pick box", dot, around(0, 0), {7, 0, 0}},
        {"point circle outside the pick box", dot, around(3, 3), {0, 0, 0}},
        {"arc start", a, around(1, 0), {9, 0, 0}},
        {"arc end", a, around(-1, 0), {9, 1, 0}},
        {"arc middle", a, around(0, 1), {10, 0, 0}},
        {"on the circle, off the arc", a, around(0, -1), {0, 0, 0}},
        {"inside an arc is nothing", a, around(0, 0.2, 0.1), {0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Filled with fives so that the zeros expected on a miss must come from the call.
        HitPart hit{5, 5, 5};
        EXPECT_EQ(obj_hit_part(&k.pick, k.obj, &hit), k.expected.part ? 1 : 0);
        EXPECT_EQ(hit.part, k.expected.part);
        EXPECT_EQ(hit.index1, k.expected.index1);
        EXPECT_EQ(hit.index2, k.expected.index2);
    }
    HitPart hit{5, 5, 5};
    WorldRect pick = around(10, 0);
    EXPECT_EQ(obj_circle_hit_part(large, &pick, &hit), 1);
    // The hit still holds part 7 from the call above, so the check that follows shows that a
    // refused call clears it.
    EXPECT_EQ(obj_circle_hit_part(large, nullptr, &hit), 0);
    EXPECT_EQ(hit.part, 0);
    EXPECT_EQ(obj_circle_hit_part(point(0, 0), &pick, &hit), 0);
    EXPECT_EQ(obj_circle_hit_part(large, &pick, nullptr), 0);
}

TEST_F(CircleTest, HitPartsInACoordinateSystemUseItsUnits)
{
    // One system unit is ten world units: the circle of radius 1 reaches
    // world (10, 0).
    FigObject* cs = system({0, 0}, {10, 0}, {0, 10});
    FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {point_in(cs, 0, 0)});
    // The only parent is the centre, so the radius is written into the record by hand, before the
    // circle is first computed.
    obj_circle_data(c)->radius = 1;
    ASSERT_EQ(obj_is_defined(c), 1);
    struct Case {
        const char* name;
        WorldRect pick;
        int32_t part;
    };
    // Pick boxes are in world units. The box from (2, 2) to (3, 3) is 0.2 to 0.3 in system units,
    // well within radius 1; a radius taken as world units would miss all of it.
    const Case cases[] = {
        {"on the outline", around(10, 0), 7},
        {"inside the disc", box(2, 2, 3, 3), 8},
        {"outside", around(20, 20), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HitPart hit{};
        EXPECT_EQ(obj_hit_part(&k.pick, c, &hit), k.part ? 1 : 0);
        EXPECT_EQ(hit.part, k.part);
    }
    WorldRect pick = around(10, 0);
    EXPECT_EQ(obj_meets_rect(c, &pick, 0), 1);
    const Vec2 quad[4] = {{9.5, -0.5}, {10.5, -0.5}, {10.5, 0.5}, {9.5, 0.5}};
    EXPECT_EQ(obj_meets_quad(c, quad, 0), 1);
    int inside = -1;
    const Vec2 within[4] = {{2, 2}, {3, 2}, {3, 3}, {2, 3}};
    EXPECT_EQ(obj_circle_in_quad(c, within, &inside), 0);
    EXPECT_EQ(inside, 1);

    // point_in takes world positions, so this arc has world radius 10, the same as the circle. The
    // bottom box lies on that circle but off the arc, hence no hit.
    FigObject* a = object(KIND_ARC_3P, sizeof(ArcData), {point_in(cs, 10, 0), point_in(cs, 0, 10), point_in(cs, -10, 0)});
    HitPart hit{};
    WorldRect top = around(0, 10), bottom = around(0, -10);
    EXPECT_EQ(obj_hit_part(&top, a, &hit), 1);
    EXPECT_EQ(hit.part, 10);
    EXPECT_EQ(obj_hit_part(&bottom, a, &hit), 0);
}

// ---- Distances -----------------------------------------------------------------------------

TEST_F(CircleTest, Distances)
{
    FigObject* c = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(2), point(0, 0)});
    FigObject* dot = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(0), point(1, 1)});
    FigObject* a = upper_arc();
    struct Case {
        const char* name;
        FigObject* obj;
        Vec2 from;
        double distance;
    };
    // For a circle the distance is to the outline: (3, 4) is 5 from the centre, less radius 2,
    // gives 3. For an arc the nearest point of the full circle counts only if the arc passes
    // through it; otherwise the nearer end does, so (0, −3) gives √(1² + 3²) = √10.
    const Case cases[] = {
        {"outside the circle", c, {3, 4}, 3},
        {"inside the circle", c, {1, 0}, 1},
        {"the centre is one radius away", c, {0, 0}, 2},
        {"point circle", dot, {4, 5}, 5},
        {"over the arc", a, {0, 2}, 1},
        {"below the arc, both ends equally near", a, {0, -3}, std::sqrt(10.0)},
        {"below the arc, nearer the start", a, {2, -1}, std::sqrt(2.0)},
        {"below the arc, nearer the end", a, {-1, -1}, 1},
        {"the arc's centre", a, {0, 0}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        double d = -1;
        EXPECT_EQ(obj_distance(k.obj, k.from, &d), 1);
        EXPECT_NEAR(d, k.distance, kTol);
    }
    double d = -1;
    EXPECT_EQ(obj_circle_distance(c, Vec2{1, 1}, nullptr), 0);
    EXPECT_EQ(obj_circle_distance(point(0, 0), Vec2{1, 1}, &d), 0);
    // The failed call replaced the −1 with 0, so the output does not keep its old value.
    EXPECT_EQ(d, 0);
}

TEST_F(CircleTest, DistancesInACoordinateSystemAreInItsUnits)
{
    FigObject* cs = system({0, 0}, {10, 0}, {0, 10});
    FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {point_in(cs, 0, 0)});
    obj_circle_data(c)->radius = 1;
    double d = -1;
    // World (30, 0) is 3 system units from the centre, less radius 1, gives 2. An answer in world
    // units would be 20.
    EXPECT_EQ(obj_distance(c, Vec2{30, 0}, &d), 1);
    EXPECT_NEAR(d, 2, kTol);

    // An arc's nearer end is measured in the same units as the circle.
    FigObject* a = object(KIND_ARC_3P, sizeof(ArcData), {point_in(cs, 10, 0), point_in(cs, 0, 10), point_in(cs, -10, 0)});
    ASSERT_EQ(obj_is_defined(a), 1);
    // World (20, −10) is (2, −1) in the system, off the arc; the start is at (1, 0), so the
    // distance is √2.
    EXPECT_EQ(obj_distance(a, Vec2{20, -10}, &d), 1);
    EXPECT_NEAR(d, std::sqrt(2.0), kTol);
}

TEST_F(CircleTest, MacroInstanceRecordsAreReadOneIndexFurtherOn)
{
    // This object has no parents, and its record is written by hand, so the circle functions are
    // called directly. From (1, 5) the centre (1, 1) is 4 away, less radius 2, gives 2, and (3, 1)
    // lies on the outline.
    FigObject* instance = object(KIND_MACRO_CIRCLE, sizeof(CircleData));
    CircleData* d = data<CircleData>(instance);
    d->center = Vec2{1, 1};
    d->radius = 2;
    double distance = -1;
    EXPECT_EQ(obj_circle_distance(instance, Vec2{1, 5}, &distance), 1);
    EXPECT_NEAR(distance, 2, kTol);
    HitPart hit{};
    WorldRect pick = around(3, 1);
    EXPECT_EQ(obj_circle_hit_part(instance, &pick, &hit), 1);
    EXPECT_EQ(hit.part, 7);
}
