// The drawn extent of lines and rays: its defaults, the lengths that cover
// the objects on a line, dragging its ends, and its invalidation.

#include <cstring>

#include "line_fixture.h"

namespace {

constexpr double kRoot2 = 1.4142135623730951;

using LineExtentTest = LineTest;

TEST_F(LineExtentTest, ResetGivesLinesAnExtentAndSegmentsNone)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(1, 0);
    const LineExtent& e = obj_line_geometry(line(KIND_RAY_2P, {a, b}))->extent;
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(e.min_start, 0.5);
    EXPECT_EQ(e.auto_start, 1);
    EXPECT_EQ(e.min_end, 0.5);
    EXPECT_EQ(e.auto_end, 1);
    EXPECT_EQ(e.valid, 0);
    EXPECT_EQ(e.frozen, 0);

    FigObject* seg = line(KIND_SEGMENT, {a, b});
    obj_line_geometry(seg)->extent.min_end = 3;
    ASSERT_EQ(line_extent_reset(seg), 1);
    const LineExtent zero{};
    EXPECT_EQ(std::memcmp(&obj_line_geometry(seg)->extent, &zero, sizeof zero), 0);
    EXPECT_EQ(line_extent_enable(seg, 1), 0);
    EXPECT_EQ(line_extent_set(1, 2, 1, 2, 1, seg), 1);
    EXPECT_EQ(obj_line_geometry(seg)->extent.enabled, 0);
    EXPECT_EQ(line_extent_reset(a), 0);
}

TEST_F(LineExtentTest, EndCoversTheObjectsOnTheLine)
{
    // The line through (0,0) and (1,0) with a point on it at t = 3:
    // end_length = max(0.5, 3 - 1 + 0.5) = 2.5 past p1, so E2 = (3.5, 0).
    FigObject* l = line(KIND_LINE_2P, {pt(0, 0), pt(1, 0)});
    ASSERT_TRUE(defined(l));
    FigObject* p = point_on(l, 3);
    EXPECT_AT(3.5, 0, end(l, 2));
    EXPECT_AT(-0.5, 0, end(l, 1));
    EXPECT_EQ(obj_line_geometry(l)->extent.end_length, 2.5);

    // A point before p0 pushes the start out.
    FigObject* q = point_on(l, -2);
    EXPECT_AT(-2.5, 0, end(l, 1));

    // Dragging end 2 to (5, 2) sets min_end to |F - p1| = 4 with F = (5, 0).
    Vec2 drag{5, 2};
    ASSERT_EQ(line_extent_drag_end(2, &drag, l), 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.min_end, 4);
    EXPECT_AT(5, 0, end(l, 2));
    // Dragging inside the covered part leaves the cover; end 1 likewise.
    drag = Vec2{0.5, 0};
    ASSERT_EQ(line_extent_drag_end(2, &drag, l), 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.min_end, 2);
    EXPECT_AT(3.5, 0, end(l, 2));
    drag = Vec2{-6, 1};
    ASSERT_EQ(line_extent_drag_end(1, &drag, l), 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.min_start, 6);
    EXPECT_AT(-6, 0, end(l, 1));
    drag = Vec2{0.5, 1};
    ASSERT_EQ(line_extent_drag_end(1, &drag, l), 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.min_start, 2);
    (void)p;
    (void)q;
}

TEST_F(LineExtentTest, EndsByKindAndMode)
{
    // Kinds 11 and 13 measure their end from p1, the others from p0; a ray
    // starts at p0 and has no first end to drag.
    FigObject* o = pt(0, 0);
    FigObject* by_dir = line(KIND_LINE_POINT_DIR, {o}, {2, 0});
    FigObject* ray = line(KIND_RAY_2P, {o, pt(1, 0)});
    ASSERT_TRUE(defined(by_dir));
    ASSERT_TRUE(defined(ray));
    point_on(by_dir, 3);
    point_on(ray, 4);
    EXPECT_AT(3.5, 0, end(by_dir, 2));
    EXPECT_AT(4.5, 0, end(ray, 2));
    Vec2 e{9, 9};
    EXPECT_EQ(obj_line_extended_end(ray, &e, 1), 0);
    EXPECT_AT(0, 0, e);

    Vec2 drag{5, 2};
    ASSERT_EQ(line_extent_drag_end(2, &drag, by_dir), 1);
    EXPECT_EQ(obj_line_geometry(by_dir)->extent.min_end, 5);
    EXPECT_AT(5, 0, end(by_dir, 2));
    EXPECT_EQ(line_extent_drag_end(1, &drag, ray), 0);
    EXPECT_EQ(line_extent_drag_end(3, &drag, by_dir), 0);
    FigObject* seg = line(KIND_SEGMENT, {o, pt(1, 1)});
    ASSERT_TRUE(defined(seg));
    EXPECT_EQ(line_extent_drag_end(2, &drag, seg), 0);
    EXPECT_EQ(obj_line_extended_end(seg, &e, 2), 0);
}

TEST_F(LineExtentTest, PerpendicularAndSourceCoverTheirCrossing)
{
    // The source line reaches the foot of a perpendicular built on it, and
    // the perpendicular reaches its source.
    FigObject* l = line(KIND_LINE_2P, {pt(0, 0), pt(1, 0)});
    FigObject* p = pt(5, 3);
    FigObject* perp = built_line(LN_PERPENDICULAR, {l, p});
    ASSERT_TRUE(defined(perp));
    EXPECT_AT(5.5, 0, end(l, 2));
    EXPECT_AT(5, -0.5, end(perp, 1));
    EXPECT_AT(5, 3.5, end(perp, 2));

    // Moving the perpendicular's point moves the foot, and the source's end follows.
    *obj_point_coords(p) = Vec2{8, 3};
    obj_mark_changed(p);
    ASSERT_TRUE(defined(perp));
    EXPECT_AT(8.5, 0, end(l, 2));
}

TEST_F(LineExtentTest, AngleBisectorReachesTheOppositeSide)
{
    FigObject* bis = built_line(LN_ANGLE_BISECTOR, {pt(4, 0), pt(0, 0), pt(0, 4)});
    ASSERT_TRUE(defined(bis));
    // It crosses the side from (4,0) to (0,4) at (2,2), 2·√2 from the vertex.
    double reach = (2 * kRoot2 + 0.5) / kRoot2;
    EXPECT_TRUE(near_point(reach, reach, end(bis, 2), 1e-12));
}

TEST_F(LineExtentTest, UserSettingsAndFrozenExtent)
{
    FigObject* l = line(KIND_LINE_2P, {pt(0, 0), pt(1, 0)});
    ASSERT_TRUE(defined(l));
    point_on(l, 10);
    // Without the automatic flags only the minimums count.
    ASSERT_EQ(line_extent_set(1, 2, 0, 3, 0, l), 1);
    EXPECT_AT(-2, 0, end(l, 1));
    EXPECT_AT(4, 0, end(l, 2));
    // Negative, infinite and not-a-number minimums become 0 (the margin stays).
    ASSERT_EQ(line_extent_set(7, -1, 0, std::nan(""), 0, l), 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.enabled, 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.min_start, 0);
    EXPECT_EQ(obj_line_geometry(l)->extent.min_end, 0);
    EXPECT_AT(-0.5, 0, end(l, 1));
    ASSERT_EQ(line_extent_set(1, INFINITY, 0, 1, 0, l), 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.min_start, 0);

    // A frozen extent keeps its lengths.
    LineExtent& e = obj_line_geometry(l)->extent;
    e.frozen = 1;
    e.valid = 0;
    e.start_length = 9;
    line_extent_update(l);
    EXPECT_EQ(e.start_length, 9);
    EXPECT_EQ(e.valid, 0);

    // Disabling it clips the line to the whole rectangle.
    e.frozen = 0;
    ASSERT_EQ(line_extent_enable(l, 0), 1);
    Vec2 out{9, 9};
    EXPECT_EQ(obj_line_extended_end(l, &out, 2), 0);
    WorldRect r = rect(-100, -1, 100, 1);
    GeoCrossings c{};
    ASSERT_EQ(obj_line_clip(&r, l, 0, &c), 1);
    EXPECT_AT(-100, 0, c.points[0]);
    EXPECT_AT(100, 0, c.points[1]);
}

TEST_F(LineExtentTest, CoordinateSystemClipDecides)
{
    // A system that clips draws its lines across the whole rectangle; one
    // that does not gives them the default extent again.
    for (int32_t clip : {1, 0}) {
        SCOPED_TRACE(clip);
        FigObject* cs = system({0, 0}, {1, 0}, {0, 1}, clip);
        FigObject* l = line(KIND_LINE_2P, {point_in(cs, 0, 0), point_in(cs, 1, 0)});
        obj_line_geometry(l)->extent.min_end = 6;
        line_extent_enable(l, clip);
        ASSERT_TRUE(defined(l));
        const LineExtent& e = obj_line_geometry(l)->extent;
        EXPECT_EQ(e.enabled, 1 - clip);
        if (!clip) {
            EXPECT_EQ(e.min_end, 0.5);
            EXPECT_EQ(e.end_length, 0.5);
        }
    }
    // A segment of a system that does not clip still has no extent.
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1}, 0);
    FigObject* seg = line(KIND_SEGMENT, {point_in(cs, 0, 0), point_in(cs, 1, 0)});
    ASSERT_TRUE(defined(seg));
    EXPECT_EQ(obj_line_geometry(seg)->extent.enabled, 0);
    EXPECT_EQ(obj_line_geometry(seg)->extent.min_end, 0);
}

TEST_F(LineExtentTest, LongChainsUpdateWithoutRecursion)
{
    // Each line is the image of the one before about a point of it (the
    // same line, turned round); a change at the bottom reaches the whole
    // chain, and the top updates its parents first. In a system that does
    // not clip, so that the lines keep their extent.
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1}, 0);
    FigObject* first = line(KIND_LINE_2P, {point_in(cs, 0, 0), point_in(cs, 1, 0)});
    FigObject* last = first;
    for (int i = 0; i < 50000; ++i)
        last = built_line(LN_CENTRAL_SYMMETRY, {last, point_on(last, 0.5)});
    ASSERT_TRUE(defined(last));
    EXPECT_AT(0.5, 0, end(last, 2));
    ASSERT_EQ(obj_line_geometry(last)->extent.valid, 1);
    ASSERT_EQ(obj_line_geometry(first)->extent.valid, 1);
    point_on(first, 7);
    EXPECT_EQ(obj_line_geometry(last)->extent.valid, 0);
    EXPECT_AT(0.5, 0, end(last, 2));
    EXPECT_EQ(obj_line_geometry(first)->extent.valid, 1);
    EXPECT_AT(7.5, 0, end(first, 2));
}

TEST_F(LineExtentTest, InvalidationVisitsEachObjectOnce)
{
    // A ladder of perpendiculars through points on the previous line: every
    // line is reached from its child and from the child's point, so a walk
    // without memory of what it visited doubles its work at every rung.
    FigObject* rung = line(KIND_LINE_2P, {pt(0, 0), pt(1, 0)});
    FigObject* bottom = rung;
    for (int i = 0; i < 80; ++i) {
        FigObject* p = point_on(rung, 1);
        rung = built_line(LN_PERPENDICULAR, {rung, p});
    }
    ASSERT_TRUE(defined(rung));
    end(rung, 2);
    ASSERT_EQ(obj_line_geometry(bottom)->extent.valid, 1);
    line_extent_invalidate(rung);
    EXPECT_EQ(obj_line_geometry(bottom)->extent.valid, 0);
    line_extent_invalidate(rung);
    line_extent_invalidate(point_on(rung, 2));
}

TEST_F(LineExtentTest, InvalidationMarksTracesChanged)
{
    FigObject* l = line(KIND_LINE_2P, {pt(0, 0), pt(1, 0)});
    ASSERT_TRUE(defined(l));
    ASSERT_EQ(obj_line_geometry(l)->extent.valid, 1);
    FigObject* trace = object(KIND_TRACE, 64, {l});
    trace->up_to_date = 1;
    line_extent_invalidate(l);
    EXPECT_EQ(trace->up_to_date, 0);
    EXPECT_EQ(obj_line_geometry(l)->extent.valid, 0);
}

TEST_F(LineExtentTest, CoverLengths)
{
    FigObject* l = line(KIND_LINE_2P, {pt(0, 0), pt(2, 0)});
    ASSERT_TRUE(defined(l));
    point_on(l, -1.5);
    point_on(l, 0.5);
    double before = -1, beyond = -1;
    ASSERT_EQ(obj_line_overhang(l, &before, &beyond), 1);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(beyond, 0);  // a point between p0 and p1 needs nothing past p1

    // A point whose position comes from elsewhere does not count.
    FigObject* far = point_on(l, 10);
    obj_set_value_source(far, pt(20, 0));
    ASSERT_EQ(obj_line_overhang(l, &before, &beyond), 1);
    EXPECT_EQ(beyond, 0);

    // Axes and lines without extent have no cover.
    FigObject* x_axis = axis(system({0, 0}, {1, 0}, {0, 1}), 0);
    point_on(x_axis, 5);
    ASSERT_EQ(obj_line_overhang(x_axis, &before, &beyond), 1);
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(obj_line_overhang(nullptr, &before, &beyond), 0);
    EXPECT_EQ(obj_line_overhang(l, nullptr, &beyond), 0);
}

// The overhang of a line through two points is measured past the point that
// ends there: before p0, and beyond p1 less |p0p1|.
TEST_F(LineExtentTest, OverhangReachesThePointsBeyondEitherEnd)
{
    const struct {
        double t;
        double before, after;
    } cases[] = {
        {2.0, 0.0, 5.0},
        {-1.0, 5.0, 0.0},
        {0.5, 0.0, 0.0},
        {1.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        FigObject* l = line(KIND_LINE_2P, {pt(1, 1), pt(4, 5)});
        ASSERT_TRUE(defined(l));
        point_on(l, c.t);
        double before = -1.0, after = -1.0;
        ASSERT_EQ(obj_line_overhang(l, &before, &after), 1) << c.t;
        EXPECT_NEAR(before, c.before, 1e-12) << c.t;
        EXPECT_NEAR(after, c.after, 1e-12) << c.t;
    }
}

TEST_F(LineExtentTest, OverhangOfAnAxisIsNoneAndOfAFixedLineUnknown)
{
    FigObject* x_axis = axis(system({0, 0}, {1, 0}, {0, 1}), 0);
    point_on(x_axis, 7);
    double before = -1.0, after = -1.0;
    EXPECT_EQ(obj_line_overhang(x_axis, &before, &after), 1);
    EXPECT_EQ(before, 0.0);
    EXPECT_EQ(after, 0.0);

    FigObject* segment = line(KIND_SEGMENT, {pt(0, 0), pt(1, 0)});
    before = after = -1.0;
    EXPECT_EQ(obj_line_overhang(segment, &before, &after), 0) << "a segment is never extended";
    EXPECT_EQ(before, 0.0);
    EXPECT_EQ(after, 0.0);
    EXPECT_EQ(obj_line_overhang(pt(0, 0), &before, &after), 0) << "no line geometry";
}

// A perpendicular and a bisector reach the object they are built on: the
// foot on the first parent's line, the crossing of the segment from the
// first to the third parent.
TEST_F(LineExtentTest, OverhangOfBuiltLinesReachesWhatTheyAreBuiltOn)
{
    FigObject* base = line(KIND_LINE_2P, {pt(0, 0), pt(1, 0)});
    FigObject* perpendicular = built_line(LN_PERPENDICULAR, {base, pt(3, 6)});
    FigObject* bisector = built_line(LN_ANGLE_BISECTOR, {pt(10, 1), pt(0, 9), pt(-10, 1)});
    const struct {
        FigObject* l;
        Vec2 reached;
    } cases[] = {{perpendicular, {3, 0}}, {bisector, {0, 1}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(defined(c.l));
        const LineData* d = obj_line_geometry(c.l);
        const double t = ((c.reached.x - d->p0.x) * (d->p1.x - d->p0.x) + (c.reached.y - d->p0.y) * (d->p1.y - d->p0.y)) /
                         ((d->p1.x - d->p0.x) * (d->p1.x - d->p0.x) + (d->p1.y - d->p0.y) * (d->p1.y - d->p0.y));
        const double reach = std::hypot(c.reached.x - d->p0.x, c.reached.y - d->p0.y);
        double before = -1.0, after = -1.0;
        ASSERT_EQ(obj_line_overhang(c.l, &before, &after), 1);
        EXPECT_NEAR(before, t < 0 ? reach : 0.0, 1e-9);
        EXPECT_NEAR(after, t > 0 ? reach : 0.0, 1e-9);
    }
}

}  // namespace
