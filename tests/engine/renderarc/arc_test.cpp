// Circles and arcs as polylines: where the points land against the true
// curve, the pieces an arc is split into, angle normalisation (including
// angles that are huge or not finite), frames, full circles and the filled
// sector fan.

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "kernel/util.h"
#include "render/render_arc.h"
#include "renderarc_fixture.h"

namespace {

// Draws arcs, circles and sectors through the renderer into a recording host and compares the
// recorded points with the exact curve. An Arc describes the curve in the units of its Frame; draw
// copies that frame into the style and hands over figure coordinates, and expect_on_arc takes the
// recorded points back through to_frame, where even an oblique ellipse is a plain circle again.
// The host keeps its calls until it is cleared, so a test that draws repeatedly clears it before
// each drawing. The last test covers the growing point list by itself.
struct Frame {
    bool on = false;
    Vec2 origin{0, 0}, xaxis{1, 0}, yaxis{0, 1};

    Vec2 to_figure(const Vec2& f) const
    {
        if (!on)
            return f;
        return Vec2{origin.x + f.x * xaxis.x + f.y * yaxis.x, origin.y + f.x * xaxis.y + f.y * yaxis.y};
    }
    // Solves p = origin + x·xaxis + y·yaxis by Cramer's rule, so the axes must not be parallel, or
    // det is zero. With origin (1, 1) and axes (2, 0) and (0, 2), the point (3, 1) has det 4 and
    // gives (2·2 / 4, 0) = (1, 0).
    Vec2 to_frame(const Vec2& p) const
    {
        if (!on)
            return p;
        const double det = xaxis.x * yaxis.y - xaxis.y * yaxis.x;
        const double dx = p.x - origin.x, dy = p.y - origin.y;
        return Vec2{(dx * yaxis.y - dy * yaxis.x) / det, (xaxis.x * dy - xaxis.y * dx) / det};
    }
};

// An arc as the test means it: in frame units when the frame is on.
struct Arc {
    Vec2 centre;
    double radius;
    double start, end;  // the angles handed over
    // Kept apart from end - start because the end angle may lie whole turns below the start, while
    // the drawn turn stays the same.
    double sweep;       // the counterclockwise turn from start to end
    Frame frame;

    Vec2 point_at(double angle) const
    {
        return frame.to_figure(Vec2{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
};

// Returns the counterclockwise turn about the centre from one point to the other, in [0, 2π). A
// point a hair before the starting point therefore comes out just under 2π and not slightly
// negative, which callers have to allow for.
double angle_offset(const Vec2& centre, const Vec2& from, const Vec2& p)
{
    const double a = std::atan2(from.y - centre.y, from.x - centre.x);
    double d = std::atan2(p.y - centre.y, p.x - centre.x) - a;
    // fmod keeps the sign of its first operand, so the result may still be negative and needs one
    // more turn added.
    d = std::fmod(d, 2 * kPiD);
    return d < 0 ? d + 2 * kPiD : d;
}

::testing::AssertionResult close_to(const Vec2& want, const Vec2& got, double tol)
{
    if (std::fabs(want.x - got.x) <= tol && std::fabs(want.y - got.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << want.x << ", " << want.y
                                         << ")";
}

class ArcTest : public RenderArcTest {
protected:
    void use_frame(const Frame& f)
    {
        style.has_frame = f.on ? 1 : 0;
        style.frame_origin[0] = f.origin.x;
        style.frame_origin[1] = f.origin.y;
        style.frame_xaxis[0] = f.xaxis.x;
        style.frame_xaxis[1] = f.xaxis.y;
        style.frame_yaxis[0] = f.yaxis.x;
        style.frame_yaxis[1] = f.yaxis.y;
    }

    // The centre and the two end points go over in figure coordinates, whereas the radius and the
    // angles stay in frame units. The style is overwritten with the arc's frame on every call, so
    // a frame left by an earlier arc does not leak into this one.
    int draw(const Arc& arc, int filled = 0, int inner = 0)
    {
        use_frame(arc.frame);
        const Vec2 centre = arc.frame.to_figure(arc.centre);
        const Vec2 from = arc.point_at(arc.start);
        const Vec2 to = arc.point_at(arc.end);
        return render_arc(&to, fig, &centre, &from, filled, inner, &style, arc.radius, arc.start, arc.end);
    }

    // Every point and every chord midpoint of the polyline lies within half
    // a pixel plus 0.03 % of the radius of the arc (measured in the frame),
    // inside the arc's turn, and the polyline ends on the arc's end points.
    void expect_on_arc(const std::vector<Vec2>& figure_points, const Arc& arc, bool check_ends = true)
    {
        // An empty list, as only_polyline returns when nothing was recorded, stops here before
        // front() and back() are reached.
        ASSERT_GE(figure_points.size(), 2u);
        std::vector<Vec2> pts;
        for (const Vec2& p : figure_points)
            pts.push_back(arc.frame.to_frame(p));
        const double tol = half_pixel() + 3e-4 * arc.radius;
        const Vec2 from{arc.centre.x + arc.radius * std::cos(arc.start), arc.centre.y + arc.radius * std::sin(arc.start)};
        // The distance tolerance turned into an angle at this radius. The small extra term absorbs
        // rounding in atan2.
        const double slack = tol / arc.radius + 1e-9;
        auto check = [&](const Vec2& q, size_t i) {
            const double r = std::hypot(q.x - arc.centre.x, q.y - arc.centre.y);
            EXPECT_LE(std::fabs(r - arc.radius), tol) << "point " << i << " of " << pts.size();
            const double off = angle_offset(arc.centre, from, q);
            // The second condition accepts points that lie just before the start, whose turn wraps
            // to nearly 2π.
            EXPECT_TRUE(off <= arc.sweep + slack || off >= 2 * kPiD - slack)
                << "point " << i << " at turn " << off << " outside the sweep " << arc.sweep;
        };
        for (size_t i = 0; i < pts.size(); ++i) {
            check(pts[i], i);
            // The midpoint of a chord is its farthest point from the circle, so checking it bounds
            // the error of the whole chord. A polyline with too few points would pass at its
            // vertices but fail here.
            if (i + 1 < pts.size())
                check(Vec2{0.5 * (pts[i].x + pts[i + 1].x), 0.5 * (pts[i].y + pts[i + 1].y)}, i);
        }
        if (check_ends) {
            // The end points are held to a far tighter bound than the curve, since they should be
            // the exact ends and not approximations. The bound grows with the coordinates because
            // rounding does too.
            const double end_tol = 1e-9 * (1.0 + std::fabs(arc.centre.x) + std::fabs(arc.centre.y) + arc.radius);
            EXPECT_TRUE(close_to(arc.point_at(arc.start), figure_points.front(), end_tol * 10));
            EXPECT_TRUE(close_to(arc.point_at(arc.end), figure_points.back(), end_tol * 10));
        }
    }

    // Also fails when anything besides a single polyline was recorded. With no polyline at all it
    // returns an empty list instead of indexing into nothing.
    std::vector<Vec2> only_polyline()
    {
        std::vector<const RecordedCall*> lines = host.of_slot(DRAW_POLYLINE);
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_EQ(host.calls.size(), lines.size());
        return lines.empty() ? std::vector<Vec2>{} : polyline_points(*lines[0]);
    }
};

Frame random_frame(Doubles01& rnd)
{
    Frame f;
    f.on = true;
    f.origin = {rnd.in(-5, 5), rnd.in(-5, 5)};
    const double a = rnd.in(0, 2 * kPiD), la = rnd.in(0.3, 3);
    // The second axis is 0.3 to π - 0.3 counterclockwise from the first. The determinant
    // la·lb·sin(b - a) is thus at least about 0.3·0.3·0.296 = 0.027, and to_frame never divides by
    // something close to zero.
    const double b = a + rnd.in(0.3, kPiD - 0.3), lb = rnd.in(0.3, 3);
    f.xaxis = {la * std::cos(a), la * std::sin(a)};
    f.yaxis = {lb * std::cos(b), lb * std::sin(b)};
    return f;
}

TEST_F(ArcTest, RandomArcsFollowTheirCircle)
{
    const double zooms[] = {0.2, 1.0, 3.7, 15.0};
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Doubles01 rnd(seed);
        set_view(zooms[seed % 4], 37.8, static_cast<int32_t>(rnd.in(-300, 300)), static_cast<int32_t>(rnd.in(0, 600)),
                 seed % 3 != 0);
        Arc arc;
        arc.centre = {rnd.in(-20, 20), rnd.in(-20, 20)};
        // Drawn evenly on a logarithmic scale, so that small radii near 0.05 turn up as often as
        // large ones near 40.
        arc.radius = std::exp(rnd.in(std::log(0.05), std::log(40.0)));
        arc.start = rnd.in(-15, 15);
        // Ordinary sweeps, sweeps of a whole turn, and end angles below the
        // start by whole turns (which wrap round).
        arc.sweep = seed % 10 == 0 ? 2 * kPiD : rnd.in(0.01, 2 * kPiD - 0.01);
        // Whole-turn sweeps must not be moved back: one turn less would make the end equal to the
        // start, and equal angles draw nothing. Other seeds go back up to three turns; seed 7, for
        // example, ends 6π below start + sweep.
        const int turns_back = seed % 10 == 0 ? 0 : static_cast<int>(seed % 4);
        arc.end = arc.start + arc.sweep - 2 * kPiD * turns_back;
        if (seed % 2 == 0)
            arc.frame = random_frame(rnd);
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " start " << arc.start << " end " << arc.end
                                          << " zoom " << fig->zoom);
        host.clear();
        ASSERT_EQ(draw(arc), 1);
        expect_on_arc(only_polyline(), arc);
        // Stops at the first bad seed, so that one fault does not fill the log with hundreds of
        // failures.
        if (HasFailure())
            return;
    }
}

// With a tolerance far above the radius every piece is one cubic: the
// first gives four points, each further one three.
TEST_F(ArcTest, OnePiecePerQuarterTurn)
{
    // At this zoom half a pixel is 0.5 / (1e-6·37.8), about 13,000 units, against a radius of 1,
    // so accuracy never asks for a finer split.
    set_view(1e-6, 37.8, 0, 0, 1);
    const struct {
        double start, end;
        int pieces;
    } rows[] = {
        {0, kPiD / 2, 1},         {1, 1 + kPiD / 2, 1},  {0.3, 0.6, 1},          {0, kPiD / 2 + 0.01, 2},
        {-2, -2 + kPiD, 2},       {0, 1.5 * kPiD, 3},    {0, 2 * kPiD, 4},       {5, 5 - 0.5 * kPiD, 3},
        {7 * kPiD, 7.25 * kPiD, 1},
    };
    for (const auto& row : rows) {
        const Vec2 c{2, 3};
        const Vec2 a{c.x + std::cos(row.start), c.y + std::sin(row.start)};
        const Vec2 b{c.x + std::cos(row.end), c.y + std::sin(row.end)};
        // The list starts out empty, and render_arc_points allocates it as it grows. The caller
        // owns the block afterwards and returns it with mem_free.
        int32_t count = 0, capacity = 0;
        double* points = nullptr;
        EXPECT_EQ(render_arc_points(&c, fig, &a, &b, &count, &capacity, &points, 1.0, row.start, row.end), 1);
        // A turn of π/2 + 0.01 just exceeds one quarter and needs two pieces, hence 1 + 3·2 = 7
        // points. From 5 to 5 - π/2 the arc wraps round to a turn of 3π/2, hence three pieces and
        // 10 points.
        EXPECT_EQ(count, 1 + 3 * row.pieces) << row.start << " to " << row.end;
        mem_free(points);
    }
}

// Start angles a few turns away give the same arc as within the first turn.
TEST_F(ArcTest, AnglesAreTakenModuloATurn)
{
    const Vec2 c{-1, 2};
    const double r = 3;
    auto points_of = [&](double start, double end) {
        const Vec2 a{c.x + r * std::cos(start), c.y + r * std::sin(start)};
        const Vec2 b{c.x + r * std::cos(end), c.y + r * std::sin(end)};
        int32_t count = 0, capacity = 0;
        double* points = nullptr;
        render_arc_points(&c, fig, &a, &b, &count, &capacity, &points, r, start, end);
        // Each point takes two doubles. They are copied out before the block is released.
        std::vector<double> out(points, points + 2 * count);
        mem_free(points);
        return out;
    };
    const std::vector<double> base = points_of(0.4, 2.9);
    ASSERT_FALSE(base.empty());
    const double shifts[] = {2 * kPiD, 6 * kPiD, -2 * kPiD, -10 * kPiD};
    for (double shift : shifts) {
        // Both angles move by the same whole turns, so the end points differ from the base case by
        // rounding alone, and the point count must be identical.
        const std::vector<double> moved = points_of(0.4 + shift, 2.9 + shift);
        ASSERT_EQ(moved.size(), base.size()) << shift;
        for (size_t i = 0; i < base.size(); ++i)
            EXPECT_NEAR(moved[i], base[i], 1e-9) << shift << " at " << i;
    }
    // An end angle below the start goes round the other way to reach it.
    const std::vector<double> wrapped = points_of(2.9, 0.4);
    ASSERT_FALSE(wrapped.empty());
    EXPECT_NEAR(wrapped[0], c.x + r * std::cos(2.9), 1e-12);
    // The values alternate x and y, so the last x is the second value from the end. The turn from
    // 2.9 up to 0.4 + 2π is about 3.78.
    EXPECT_NEAR(wrapped[wrapped.size() - 2], c.x + r * std::cos(0.4), 1e-12);
}

// Angles that are not finite draw nothing; huge angles are brought into a
// turn at once instead of a turn at a time, so every call comes back.
TEST_F(ArcTest, HugeAndNonFiniteAnglesFinish)
{
    // -1.7e308 and 1.7e308 are both finite, but their difference of 3.4e308 overflows a double, so
    // that row draws nothing. Between 1e300 and -1e300 the difference is still finite and an arc
    // is drawn.
    const double inf = INFINITY, nan = NAN;
    const struct {
        double start, end;
        bool draws;
    } rows[] = {
        {nan, 1, false},  {1, nan, false},       {inf, 1, false},           {0, -inf, false},
        {-inf, inf, false}, {nan, nan, false},   {-1.7e308, 1.7e308, false}, {1e20, 1, true},
        {1, -1e20, true}, {1e300, -1e300, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.start << " to " << row.end);
        // The arc that the angles mean once brought into [0, 2π).
        auto in_turn = [](double a) {
            double r = std::fmod(a, 2 * kPiD);
            return r < 0 ? r + 2 * kPiD : r;
        };
        Arc arc;
        arc.centre = {1, -2};
        arc.radius = 2.5;
        arc.start = std::isfinite(row.start) ? in_turn(row.start) : row.start;
        arc.end = std::isfinite(row.end) ? in_turn(row.end) : row.end;
        // Both angles now lie within one turn, so a single added turn is enough to put the end
        // above the start.
        if (row.draws && arc.end < arc.start)
            arc.end += 2 * kPiD;
        arc.sweep = arc.end - arc.start;
        // Cosine and sine of a non-finite angle are NaN. Fixed points on the circle stand in, at
        // angle 0 and at a quarter turn, so that the angles are the sole non-finite arguments of
        // the call.
        const Vec2 from = std::isfinite(arc.start) ? arc.point_at(arc.start) : Vec2{3.5, -2};
        const Vec2 to = std::isfinite(arc.end) ? arc.point_at(arc.end) : Vec2{1, 0.5};
        host.clear();
        int answer = -1;
        finish_within(10.0, [&] {
            // The angles go over as they stand in the row. The reduced ones serve to work out the
            // end points and the expected curve.
            answer = render_arc(&to, fig, &arc.centre, &from, 0, 0, &style, arc.radius, row.start, row.end);
        });
        if (!row.draws) {
            EXPECT_EQ(answer, 0);
            EXPECT_TRUE(host.calls.empty());
            continue;
        }
        EXPECT_EQ(answer, 1);
        expect_on_arc(only_polyline(), arc);
    }
}

TEST_F(ArcTest, NothingForAZeroRadiusEqualAnglesOrAHostWithoutLines)
{
    const Vec2 c{0, 0}, a{1, 0}, b{0, 1};
    EXPECT_EQ(render_arc(&b, fig, &c, &a, 0, 0, &style, 0.0, 0, kPiD / 2), 0);
    EXPECT_EQ(render_arc(&b, fig, &c, &a, 0, 0, &style, -1.0, 0, kPiD / 2), 0);
    EXPECT_EQ(render_arc(&b, fig, &c, &a, 0, 0, &style, 1.0, 0.5, 0.5), 0);
    // The refused cases are a zero radius, a negative radius, equal angles and a null style. Each
    // changes one thing about a quarter arc that could otherwise be drawn.
    EXPECT_EQ(render_arc(&b, fig, &c, &a, 0, 0, nullptr, 1.0, 0, kPiD / 2), 0);
    EXPECT_TRUE(host.calls.empty());
    // The arguments are valid again for the call below, so its answer of 0 comes from the slots of
    // the host alone.
    host.attach(fig, (1ull << DRAW_SEGMENT) | (1ull << DRAW_POLYLINE));
    EXPECT_EQ(render_arc(&b, fig, &c, &a, 0, 0, &style, 1.0, 0, kPiD / 2), 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ArcTest, FullCircleIsFourQuarterPolylinesWithoutACircleSlot)
{
    set_view(2.5, 37.8, 100, 400, 1);
    const Vec2 c{3, -1};
    ASSERT_EQ(render_full_circle(1.7, &c, fig, &style), 1);
    std::vector<const RecordedCall*> lines = host.of_slot(DRAW_POLYLINE);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(host.calls.size(), 4u);
    for (int q = 0; q < 4; ++q) {
        const std::vector<Vec2> pts = polyline_points(*lines[q]);
        // Each quarter, whichever way it runs, is the arc of its quadrant.
        const double lo = q * kPiD / 2;
        Arc arc{c, 1.7, lo, lo + kPiD / 2, kPiD / 2, Frame{}};
        // The quarters alternate in direction: the second runs from π back to π/2. It is reversed
        // before the comparison because expect_on_arc wants the start angle at the front.
        const bool forward = q % 2 == 0;
        std::vector<Vec2> ordered = pts;
        if (!forward)
            ordered.assign(pts.rbegin(), pts.rend());
        SCOPED_TRACE(::testing::Message() << "quadrant " << q + 1);
        expect_on_arc(ordered, arc);
    }
}

TEST_F(ArcTest, FullCircleUsesTheCircleSlotWhenThereIsOne)
{
    host.attach(fig);
    set_view(2.0, 37.8, 10, 500, 1);
    const Vec2 c{1, 2};
    ASSERT_EQ(render_full_circle(1.5, &c, fig, &style), 1);
    ASSERT_EQ(host.calls.size(), 1u);
    const RecordedCall& call = host.calls[0];
    EXPECT_EQ(call.slot, DRAW_CIRCLE);
    ASSERT_EQ(call.values.size(), 3u);
    // One unit is 2·37.8 = 75.6 pixels here. The centre lands at 10 + 75.6 = 85.6 and 500 - 151.2
    // = 348.8, with y subtracted because it grows upwards in the figure, and the radius becomes
    // 113.4.
    EXPECT_DOUBLE_EQ(call.values[0], 10 + 1 * 2.0 * 37.8);
    EXPECT_DOUBLE_EQ(call.values[1], 500 - 2 * 2.0 * 37.8);
    EXPECT_DOUBLE_EQ(call.values[2], 1.5 * 2.0 * 37.8);
}

// A circle of frame radius 1 about the origin of the frame (1, 1), (2, 0),
// (0, 2) is the figure circle of radius 2 about (1, 1); an oblique frame
// gives the ellipse that the frame makes of the circle.
TEST_F(ArcTest, FullCircleFollowsTheStyleFrame)
{
    Frame f;
    f.on = true;
    f.origin = {1, 1};
    f.xaxis = {2, 0};
    f.yaxis = {0, 2};
    use_frame(f);
    const Vec2 c{1, 1};
    // The centre is given in figure coordinates, where (1, 1) is the origin of the frame, while
    // the radius of 1 is in frame units.
    ASSERT_EQ(render_full_circle_polylines(&c, fig, &style, 1.0), 1);
    std::vector<const RecordedCall*> lines = host.of_slot(DRAW_POLYLINE);
    ASSERT_EQ(lines.size(), 4u);
    // The frame doubles lengths, so an error allowed in frame units may be twice as large in the
    // figure.
    const double tol = 2 * (half_pixel() + 3e-4);
    for (const RecordedCall* call : lines) {
        for (const Vec2& p : polyline_points(*call))
            EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 2.0, tol);
    }
    // The first quarter starts at angle 0, which is (1, 0) in the frame and (1 + 1·2, 1) = (3, 1)
    // in the figure.
    EXPECT_TRUE(close_to({3, 1}, polyline_points(*lines[0]).front(), 1e-12));

    Doubles01 rnd(77);
    for (int i = 0; i < 20; ++i) {
        host.clear();
        Arc arc;
        arc.frame = random_frame(rnd);
        arc.centre = {rnd.in(-3, 3), rnd.in(-3, 3)};
        arc.radius = rnd.in(0.2, 5);
        use_frame(arc.frame);
        const Vec2 centre = arc.frame.to_figure(arc.centre);
        ASSERT_EQ(render_full_circle_polylines(&centre, fig, &style, arc.radius), 1);
        lines = host.of_slot(DRAW_POLYLINE);
        ASSERT_EQ(lines.size(), 4u);
        for (int q = 0; q < 4; ++q) {
            std::vector<Vec2> pts = polyline_points(*lines[q]);
            if (q % 2)
                std::reverse(pts.begin(), pts.end());
            arc.start = q * kPiD / 2;
            arc.end = arc.start + kPiD / 2;
            arc.sweep = kPiD / 2;
            SCOPED_TRACE(::testing::Message() << "circle " << i << " quadrant " << q + 1);
            expect_on_arc(pts, arc);
        }
    }
}

// The fan's boundary edges are exactly the edges of the sector's outline:
// the chords of the arc and the two radii.
TEST_F(ArcTest, FilledSectorFanMarksTheArcAndTheRadiiOnly)
{
    Doubles01 rnd(5);
    for (int i = 0; i < 30; ++i) {
        host.clear();
        Arc arc;
        arc.centre = {rnd.in(-4, 4), rnd.in(-4, 4)};
        arc.radius = rnd.in(0.1, 6);
        arc.start = rnd.in(-7, 7);
        arc.sweep = rnd.in(0.05, 2 * kPiD - 0.05);
        arc.end = arc.start + arc.sweep;
        ASSERT_EQ(draw(arc, 1, 1), 1);
        std::vector<const RecordedCall*> fans = host.of_slot(DRAW_TRIANGLES);
        ASSERT_EQ(fans.size(), 1u);
        ASSERT_EQ(host.calls.size(), 1u);
        const RecordedCall& call = *fans[0];
        // The integers hold three counts followed by one flag per triangle edge. The values hold
        // the outline coordinates and then the triangle coordinates, six for each triangle, which
        // is why there are half as many flags as triangle values.
        const int32_t outline_count = call.ints[0], triangle_count = call.ints[1], flag_count = call.ints[2];
        ASSERT_EQ(triangle_count % 6, 0);
        ASSERT_EQ(flag_count, triangle_count / 2);
        ASSERT_EQ(static_cast<int32_t>(call.values.size()), outline_count + triangle_count);
        ASSERT_EQ(static_cast<int32_t>(call.ints.size()), 3 + flag_count);
        using Edge = std::tuple<double, double, double, double>;
        // Puts the smaller end first, so that an edge matches whichever way the outline or a
        // triangle runs along it. The coordinates are compared exactly, so both parts of the call
        // must carry identical doubles.
        auto edge = [](double x1, double y1, double x2, double y2) {
            return std::make_pair(x1, y1) < std::make_pair(x2, y2) ? Edge{x1, y1, x2, y2} : Edge{x2, y2, x1, y1};
        };
        // Multisets keep repeated edges, so an edge marked twice by mistake would not pass
        // unnoticed.
        std::multiset<Edge> outline, boundary;
        for (int32_t k = 0; k < outline_count; k += 4)
            outline.insert(edge(call.values[k], call.values[k + 1], call.values[k + 2], call.values[k + 3]));
        const double* tri = call.values.data() + outline_count;
        for (int32_t t = 0; t < triangle_count / 6; ++t) {
            for (int j = 0; j < 3; ++j) {
                const int n = (j + 1) % 3;
                // Flag j of a triangle belongs to the edge from corner j to the next one, and
                // corner 2 wraps round to corner 0.
                if (call.ints[3 + 3 * t + j] == 1)
                    boundary.insert(edge(tri[6 * t + 2 * j], tri[6 * t + 2 * j + 1], tri[6 * t + 2 * n],
                                         tri[6 * t + 2 * n + 1]));
            }
        }
        EXPECT_EQ(boundary, outline) << "sector " << i;
        // The outline is the arc followed by the centre.
        const Vec2 last = to_figure(call.values[outline_count - 4], call.values[outline_count - 3]);
        EXPECT_TRUE(close_to(arc.centre, last, 1e-9));
    }
    host.clear();
    Arc arc{{0, 0}, 2, 0, 1, 1, Frame{}};
    ASSERT_EQ(draw(arc, 1, 0), 1);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].ints[1], 0) << "without inner triangles only the outline";
}

TEST_F(ArcTest, PointListGrowsWithSlackAndSurvivesAFailedGrowth)
{
    int32_t count = 0, capacity = 0;
    double* points = nullptr;
    const double src[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(render_points_append(&count, 3, src, &capacity, &points), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(capacity, 3 + 128);
    // The list has room for 131 points. The first 42 appends bring it to 129 and fit; the 43rd
    // needs 132 and makes it grow to 132 + 128 = 260.
    for (int i = 0; i < 43; ++i)
        ASSERT_EQ(render_points_append(&count, 3, src, &capacity, &points), 1);
    EXPECT_EQ(count, 132);
    EXPECT_EQ(capacity, 132 + 128);
    mem_fail_after(0);
    // Appends that fit must succeed even while allocation fails. Another 42 of them fill the list
    // to 258 of 260 points, so the next three need a larger block.
    for (int i = 0; i < 50 && count + 3 <= capacity; ++i)
        ASSERT_EQ(render_points_append(&count, 3, src, &capacity, &points), 1);
    const int32_t before = count;
    EXPECT_EQ(render_points_append(&count, 3, src, &capacity, &points), 0);
    mem_fail_after(-1);
    EXPECT_EQ(count, before);
    // A failed growth leaves the old block in place with its contents and its count, so the caller
    // can still read it and has to free it.
    EXPECT_EQ(points[2 * before - 1], 6);
    EXPECT_EQ(render_points_append(nullptr, 3, src, &capacity, &points), 0);
    EXPECT_EQ(render_points_append(&count, 3, nullptr, &capacity, &points), 0);
    mem_free(points);
}

}  // namespace
