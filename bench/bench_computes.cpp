// One recomputation of a built point, a built line, a line through two
// points, a circle and an intersection point, each beside the bare formula
// of what it computes.
// The counter "ratio" is the engine's compute over the formula's. Where the
// engine's arithmetic is fixed (its results keep every bit) and does more
// than the formula (the circle through three points meets two bisectors; two
// circles are crossed by angles and give both points; crossings keep their
// rules for parallels, ends and numbers that are none), "ratio_same" sets it
// beside that same arithmetic written as plain C, checked once to give the
// engine's bits. BM_ComputeInDrag times the computes whose parents are
// points as a drag runs them, from the parents' coordinates: outside a drag
// a compute first reaches them through its record, its parents' list and
// each parent's record, three loads that wait on one another.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "bench_halves.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"

namespace {

enum Compute {
    MIDPOINT,
    POINT_ROTATION,
    PERPENDICULAR,
    LINE_2PTS,
    CIRCLE_2PTS,
    CIRCLE_3PTS,
    INTER_LINES,
    INTER_LINE_CIRCLE,
    INTER_CIRCLES,
    PERP_BISECTOR,
    AXIAL_SYMMETRY,
};

constexpr int kCallsPerStep = 1000;

struct Inputs {
    double ax = -1.3, ay = 0.4, bx = 2.1, by = 1.7, cx = 0.6, cy = -2.2, dx = 0.3, dy = 2.5, angle = 0.7;
};

// What each compute finds, written as plain arithmetic over doubles.
__attribute__((noinline)) void bare_formula(Compute c, const Inputs& in, double* out)
{
    switch (c) {
    case MIDPOINT:
        out[0] = (in.ax + in.bx) / 2;
        out[1] = (in.ay + in.by) / 2;
        return;
    case POINT_ROTATION: {
        const double s = std::sin(in.angle), k = std::cos(in.angle);
        const double dx = in.ax - in.bx, dy = in.ay - in.by;
        out[0] = in.bx + k * dx - s * dy;
        out[1] = in.by + s * dx + k * dy;
        return;
    }
    case PERPENDICULAR: {
        // Through c, along the normal of the line ab, as two points.
        const double dx = in.bx - in.ax, dy = in.by - in.ay, n = std::sqrt(dx * dx + dy * dy);
        out[0] = in.cx;
        out[1] = in.cy;
        out[2] = in.cx - dy / n;
        out[3] = in.cy + dx / n;
        return;
    }
    case LINE_2PTS: {
        const double dx = in.bx - in.ax, dy = in.by - in.ay;
        out[0] = in.ax;
        out[1] = in.ay;
        out[2] = dx;
        out[3] = dy;
        out[4] = dx * dx + dy * dy > 0;
        return;
    }
    case CIRCLE_2PTS: {
        const double dx = in.bx - in.ax, dy = in.by - in.ay;
        out[0] = in.ax;
        out[1] = in.ay;
        out[2] = std::sqrt(dx * dx + dy * dy);
        return;
    }
    case CIRCLE_3PTS: {
        const double bx = in.bx - in.ax, by = in.by - in.ay, cx = in.cx - in.ax, cy = in.cy - in.ay;
        const double d = 2 * (bx * cy - by * cx);
        const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
        out[0] = in.ax + ux;
        out[1] = in.ay + uy;
        out[2] = std::sqrt(ux * ux + uy * uy);
        return;
    }
    case INTER_LINES: {
        // Line ab with line cd.
        const double ux = in.bx - in.ax, uy = in.by - in.ay, vx = in.dx - in.cx, vy = in.dy - in.cy;
        const double t = ((in.cx - in.ax) * vy - (in.cy - in.ay) * vx) / (ux * vy - uy * vx);
        out[0] = in.ax + t * ux;
        out[1] = in.ay + t * uy;
        return;
    }
    case INTER_LINE_CIRCLE: {
        // Line ab with the circle about c through d: the first crossing.
        const double ux = in.bx - in.ax, uy = in.by - in.ay, wx = in.ax - in.cx, wy = in.ay - in.cy;
        const double rx = in.dx - in.cx, ry = in.dy - in.cy;
        const double a = ux * ux + uy * uy, b = ux * wx + uy * wy, c = wx * wx + wy * wy - (rx * rx + ry * ry);
        const double t = (-b - std::sqrt(b * b - a * c)) / a;
        out[0] = in.ax + t * ux;
        out[1] = in.ay + t * uy;
        return;
    }
    case INTER_CIRCLES: {
        // The circle about a through b with the circle about c through d.
        const double r1 = std::hypot(in.bx - in.ax, in.by - in.ay), r2 = std::hypot(in.dx - in.cx, in.dy - in.cy);
        const double ex = in.cx - in.ax, ey = in.cy - in.ay, d2 = ex * ex + ey * ey, d = std::sqrt(d2);
        const double along = (d2 + r1 * r1 - r2 * r2) / (2 * d), h = std::sqrt(r1 * r1 - along * along);
        out[0] = in.ax + (along * ex - h * ey) / d;
        out[1] = in.ay + (along * ey + h * ex) / d;
        return;
    }
    case PERP_BISECTOR: {
        // Through the middle of ab, along its unit normal, as two points.
        const double dx = in.bx - in.ax, dy = in.by - in.ay, n = std::sqrt(dx * dx + dy * dy);
        out[0] = (in.ax + in.bx) / 2;
        out[1] = (in.ay + in.by) / 2;
        out[2] = out[0] - dy / n;
        out[3] = out[1] + dx / n;
        return;
    }
    case AXIAL_SYMMETRY: {
        // The image of a in the line cd.
        const double ux = in.dx - in.cx, uy = in.dy - in.cy;
        const double t = ((in.ax - in.cx) * ux + (in.ay - in.cy) * uy) / (ux * ux + uy * uy);
        out[0] = 2 * (in.cx + t * ux) - in.ax;
        out[1] = 2 * (in.cy + t * uy) - in.ay;
        return;
    }
    }
}

// The engine's own arithmetic for the computes whose formula does less, as
// plain C over the same inputs, in the engine's order of operations: what
// each compute must pay for its results to keep every bit. The number of
// outputs (a circle's centre and radius, or both solutions of a pair), 0 for
// the computes whose formula is the engine's arithmetic.
__attribute__((noinline)) int same_arithmetic(Compute c, const Inputs& in, double* out)
{
    constexpr double eps = GEO_EPSILON, two_pi = GEO_TWO_PI;
    switch (c) {
    case CIRCLE_3PTS: {
        // The centre where the perpendicular bisectors of ab and ac meet,
        // each drawn through its midpoint along the unit normal (a point met
        // twice gives a normal that is not a number, which meets nothing).
        const double abx = in.bx - in.ax, aby = in.by - in.ay, acx = in.cx - in.ax, acy = in.cy - in.ay;
        const double l1 = std::sqrt(abx * abx + aby * aby), l2 = std::sqrt(acx * acx + acy * acy);
        const double m1x = (in.ax + in.bx) / 2.0, m1y = (in.ay + in.by) / 2.0;
        const double m2x = (in.ax + in.cx) / 2.0, m2y = (in.ay + in.cy) / 2.0;
        const double d1x = (m1x - aby / l1) - m1x, d1y = (m1y + abx / l1) - m1y;
        const double d2x = (m2x - acy / l2) - m2x, d2y = (m2y + acx / l2) - m2y;
        const double cr = d1x * d2y - d1y * d2x;
        if (!(std::fabs(cr) > eps))
            return 0;
        const double wx = m2x - m1x, wy = m2y - m1y;
        const double t = (wx * d2y - wy * d2x) / cr;
        const double ox = t == 0.0 ? m1x : t == 1.0 ? m1x - aby / l1 : m1x + t * d1x;
        const double oy = t == 0.0 ? m1y : t == 1.0 ? m1y + abx / l1 : m1y + t * d1y;
        const double vx = in.ax - ox, vy = in.ay - oy;
        out[0] = ox;
        out[1] = oy;
        out[2] = std::sqrt(vx * vx + vy * vy);
        return 3;
    }
    case INTER_LINES: {
        // The formula with the rules it leaves out: lines of one point
        // handled apart, parallels refused within the tolerance, a crossing
        // that is not a number refused, the ends themselves at t = 0 and 1.
        if ((in.ax == in.bx && in.ay == in.by) || (in.cx == in.dx && in.cy == in.dy))
            return 0;
        const double ux = in.bx - in.ax, uy = in.by - in.ay, vx = in.dx - in.cx, vy = in.dy - in.cy;
        const double cr = ux * vy - uy * vx;
        if (!(std::fabs(cr) > eps))
            return 0;
        const double wx = in.cx - in.ax, wy = in.cy - in.ay;
        const double t = (wx * vy - wy * vx) / cr;
        if (!(t == t) || !std::isfinite(wx * uy - wy * ux))
            return 0;
        out[0] = t == 0.0 ? in.ax : t == 1.0 ? in.bx : in.ax + t * ux;
        out[1] = t == 0.0 ? in.ay : t == 1.0 ? in.by : in.ay + t * uy;
        out[2] = out[0];
        out[3] = out[1];
        return 4;
    }
    case INTER_LINE_CIRCLE: {
        // Both crossings by their parameters along ab.
        const double rx = in.dx - in.cx, ry = in.dy - in.cy, r = std::sqrt(rx * rx + ry * ry);
        const double ux = in.bx - in.ax, uy = in.by - in.ay, wx = in.cx - in.ax, wy = in.cy - in.ay;
        const double m = ux * ux + uy * uy, w = ux * wy - uy * wx, disc = r * r * m - w * w;
        if (disc < 0.0 || m == 0.0)
            return 0;
        const double o = ux * wx + uy * wy, s = disc > 0.0 ? std::sqrt(disc) : 0.0;
        const double ts[2] = {(o - s) / m, (o + s) / m};
        for (int i = disc > 0.0 ? 1 : 0; i >= 0; --i) {
            const double t = ts[i];
            const double x = t == 0.0 ? in.ax : t == 1.0 ? in.bx : in.ax + t * ux;
            const double y = t == 0.0 ? in.ay : t == 1.0 ? in.by : in.ay + t * uy;
            if (x == in.cx && y == in.cy)
                return 0;
            out[2 * i] = x;
            out[2 * i + 1] = y;
        }
        if (disc == 0.0) {
            out[2] = out[0];
            out[3] = out[1];
        }
        return 4;
    }
    case INTER_CIRCLES: {
        // The angles on the second circle from the direction between the
        // centres; both points are found (either one failing fails both)
        // where the centres lie the second radius apart, else only the
        // first (the one build() numbers).
        const double px = in.bx - in.ax, py = in.by - in.ay, r1 = std::sqrt(px * px + py * py);
        const double qx = in.dx - in.cx, qy = in.dy - in.cy, r2 = std::sqrt(qx * qx + qy * qy);
        const double ex = in.cx - in.ax, ey = in.cy - in.ay, l = std::sqrt(ex * ex + ey * ey);
        if (l - eps > r1 + r2 || l <= eps)
            return 0;
        const double k = (r1 * r1 - r2 * r2 - l * l) / (2.0 * r2 * l);
        if (!(k >= -1.0 && k <= 1.0))
            return 0;
        double theta = std::atan2(ey, ex);
        if (theta < 0.0)
            theta += two_pi;
        if (theta >= two_pi)
            theta = 0.0;
        const double spread = k == 1.0 ? 0.0 : k == -1.0 ? two_pi / 2 : std::acos(k);
        double angles[2] = {theta + spread, theta - spread + two_pi};
        const bool both = !(std::fabs(l - r2) > 1e-14 * (std::fabs(in.cx) + std::fabs(in.cy) + r2 + l) + 1e-300);
        for (int i = k == 1.0 || k == -1.0 || !both ? 0 : 1; i >= 0; --i) {
            while (angles[i] >= two_pi)
                angles[i] -= two_pi;
            const double x = in.cx + r2 * std::cos(angles[i]), y = in.cy + r2 * std::sin(angles[i]);
            if (x == in.ax && y == in.ay)
                return 0;
            out[2 * i] = x;
            out[2 * i + 1] = y;
        }
        if (k == 1.0 || k == -1.0 || !both) {
            out[2] = out[0];
            out[3] = out[1];
        }
        return 4;
    }
    default: return 0;
    }
}

FigObject* build(Compute c, ObjectList* list, const Inputs& in)
{
    FigObject* a = obj_create_freepoint(list, in.ax, in.ay);
    FigObject* b = obj_create_freepoint(list, in.bx, in.by);
    FigObject* p = obj_create_freepoint(list, in.cx, in.cy);
    FigObject* q = obj_create_freepoint(list, in.dx, in.dy);
    switch (c) {
    case MIDPOINT:
        return obj_create_pt_mid2pts(list, a, b);
    case POINT_ROTATION:
        return obj_create_pt_rotate(list, a, b, obj_create_freenumber(list, in.angle));
    case PERPENDICULAR:
        return obj_create_ln_perpen(list, obj_create_line2pts(list, a, b), p);
    case LINE_2PTS:
        return obj_create_line2pts(list, a, b);
    case CIRCLE_2PTS:
        return obj_create_circle2pts(list, a, b);
    case CIRCLE_3PTS:
        return obj_create_circle3pts(list, a, b, p);
    case INTER_LINES:
        return obj_create_pointinter(list, obj_create_line2pts(list, a, b), obj_create_line2pts(list, p, q), nullptr);
    case INTER_LINE_CIRCLE:
        return obj_create_pointinter(list, obj_create_line2pts(list, a, b), obj_create_circle2pts(list, p, q),
                                     nullptr);
    case INTER_CIRCLES:
        return obj_create_pointinter(list, obj_create_circle2pts(list, a, b), obj_create_circle2pts(list, p, q),
                                     nullptr);
    case PERP_BISECTOR:
        return obj_create_ln_perpbis_2p(list, a, b);
    case AXIAL_SYMMETRY:
        return obj_create_pt_axisym(list, a, obj_create_line2pts(list, p, q));
    }
    return nullptr;
}

uint64_t bits_of(double v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The engine's result has the bits of the same arithmetic's: a circle's
// centre and radius (three values), or of two solutions (four values) the
// one the intersection point's index numbers.
bool same_bits(FigObject* obj, const double* want, int count)
{
    Vec2 p{0.0, 0.0};
    double radius = 0.0;
    if (count == 3)
        return obj_get_circle_center_radius(obj, &p, &radius) == 1 && bits_of(p.x) == bits_of(want[0]) &&
               bits_of(p.y) == bits_of(want[1]) && bits_of(radius) == bits_of(want[2]);
    const int32_t index = static_cast<const InterPointData*>(obj_family_data(obj))->index;
    return obj_get_point(obj, &p) == 1 && (index == 0 || index == 1) &&
           bits_of(p.x) == bits_of(want[2 * index]) && bits_of(p.y) == bits_of(want[2 * index + 1]);
}

// One compute's object over its free points, brought up to date; freed
// with the scene.
struct ComputeScene {
    explicit ComputeScene(Compute c) : compute(c), list(obj_list_new()), obj(build(c, list, in))
    {
        obj_list_recompute_all(list, nullptr);
    }
    ~ComputeScene() { obj_list_free(&list); }
    ComputeScene(const ComputeScene&) = delete;
    ComputeScene& operator=(const ComputeScene&) = delete;

    Compute compute;
    Inputs in;
    ObjectList* list;
    FigObject* obj;
};

void BM_Compute(benchmark::State& state)
{
    ComputeScene scene(static_cast<Compute>(state.range(0)));
    const Compute c = scene.compute;
    const Inputs& in = scene.in;
    FigObject* obj = scene.obj;
    double sink[5] = {};
    double same_out[4] = {};
    // The engine crosses two lines or two circles in their order in the
    // list, which build() leaves to the compiler.
    Inputs same_in = in;
    Vec2 first_point{0.0, 0.0};
    if ((c == INTER_LINES || c == INTER_CIRCLES) && obj_get_point(obj->parents[0]->parents[0], &first_point) == 1 &&
        first_point.x != in.ax) {
        std::swap(same_in.ax, same_in.cx);
        std::swap(same_in.ay, same_in.cy);
        std::swap(same_in.bx, same_in.dx);
        std::swap(same_in.by, same_in.dy);
    }
    const int same_count = same_arithmetic(c, same_in, same_out);
    if (same_count > 0 && !same_bits(obj, same_out, same_count)) {
        state.SkipWithError("the same-arithmetic baseline does not give the engine's bits");
        return;
    }
    auto measured = [&] {
        for (int i = 0; i < kCallsPerStep; ++i)
            benchmark::DoNotOptimize(obj_compute_by_kind(obj));
    };
    auto formula = [&] {
        for (int i = 0; i < kCallsPerStep; ++i) {
            bare_formula(c, in, sink);
            benchmark::DoNotOptimize(sink);
        }
    };
    auto same = [&] {
        for (int i = 0; i < kCallsPerStep; ++i) {
            same_arithmetic(c, same_in, same_out);
            benchmark::DoNotOptimize(same_out);
        }
    };
    HalfTotals t;
    double same_seconds = 0.0;
    if (same_count == 0) {
        t = run_halves(state, [] {}, measured, formula);
    } else {
        // Three halves, each in every place of the order in turn, so that
        // none always inherits another's warm cache.
        static const int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
        int turn = 0;
        for (auto _ : state) {
            double seconds[3] = {};
            for (int half : kOrders[turn]) {
                seconds[half] = half == 0 ? half_seconds(measured) : half == 1 ? half_seconds(formula)
                                                                              : half_seconds(same);
            }
            turn = (turn + 1) % 6;
            state.SetIterationTime(seconds[0]);
            t.measured += seconds[0];
            t.baseline += seconds[1];
            same_seconds += seconds[2];
        }
    }
    report_halves(state, t);
    if (same_seconds > 0) {
        state.counters["same_us_per_step"] = same_seconds / static_cast<double>(state.iterations()) * 1e6;
        state.counters["ratio_same"] = t.measured / same_seconds;
    }
    state.counters["ns_per_call"] = t.measured / static_cast<double>(state.iterations()) / kCallsPerStep * 1e9;
    state.counters["defined"] = obj && obj->defined;
}

BENCHMARK(BM_Compute)
    ->ArgNames({"compute"})
    ->DenseRange(MIDPOINT, AXIAL_SYMMETRY)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The computes whose parents are all points as a drag's plan runs them:
// from the parents' coordinates, whose places the plan notes once.
void BM_ComputeInDrag(benchmark::State& state)
{
    ComputeScene scene(static_cast<Compute>(state.range(0)));
    const Compute c = scene.compute;
    const Inputs& in = scene.in;
    FigObject* obj = scene.obj;
    const int32_t count = obj ? obj->parent_count : 0;
    int (*compute_at)(FigObject*, const Vec2* const*, int32_t) =
        obj && static_cast<uint32_t>(obj->kind) <= static_cast<uint32_t>(KIND_LAST) ? kKindCompute.compute_at[obj->kind]
                                                                                   : nullptr;
    const Vec2* at[3] = {};
    bool points = compute_at && count >= 1 && count <= 3;
    for (int32_t i = 0; points && i < count; ++i)
        points = (at[i] = obj_point_coords(obj->parents[i])) != nullptr;
    if (!points || compute_at(obj, at, count) != 1) {
        state.SkipWithError("no computation from the parents' coordinates");
        return;
    }
    double sink[5] = {};
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            for (int i = 0; i < kCallsPerStep; ++i)
                benchmark::DoNotOptimize(compute_at(obj, at, count));
        },
        [&] {
            for (int i = 0; i < kCallsPerStep; ++i) {
                bare_formula(c, in, sink);
                benchmark::DoNotOptimize(sink);
            }
        });
    report_halves(state, t);
    state.counters["ns_per_call"] = t.measured / static_cast<double>(state.iterations()) / kCallsPerStep * 1e9;
}

BENCHMARK(BM_ComputeInDrag)
    ->ArgNames({"compute"})
    ->Arg(MIDPOINT)
    ->Arg(LINE_2PTS)
    ->Arg(CIRCLE_2PTS)
    ->Arg(CIRCLE_3PTS)
    ->Arg(PERP_BISECTOR)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
