// The solver's pair cases on random figures against closed forms, the order
// of the solutions (the stored intersection indexes), the extent rules and
// the chain cases on hand-built sample chains.

#include "inters_fixture.h"
#include "kernel/locus_samples.h"

namespace {

// Used for pairs with a straight object; the circle pairs below compare at 1e-8 and the
// hand-written tables at 1e-12.
constexpr double kNear = 1e-9;
// Configurations this close to an end, an arc end or a tangency are skipped
// by the random tests: there the answer rests on the tolerances, which the
// tables below test on purpose.
constexpr double kMargin = 1e-6;

// Mode 0 accepts every parameter, mode 1 the half line t >= 0, mode 2 the stretch 0 to 1. The flag
// is written on every call and is independent of the result: t = -1e-7 in mode 1 returns false and
// still sets near_end, so a caller has to look at both.
bool in_mode(int mode, long double t, bool* near_end)
{
    *near_end = (mode >= 1 && std::fabs((double)t) < kMargin) || (mode == 2 && std::fabs((double)t - 1) < kMargin);
    return mode == 0 || (t >= 0 && (mode == 1 || t <= 1));
}

// Circle through three points (circumcentre) and whether x lies on the arc
// from a through b to c: x and b on the same side of the chord ac.
struct Arc3 {
    Vec2 a, b, c, centre;
    double radius;
    // Cross product of the chord a to c with a to x: positive left of the chord, negative right of
    // it, and its size is the distance from the chord times the chord's length.
    double side(Vec2 x) const { return (c.x - a.x) * (x.y - a.y) - (c.y - a.y) * (x.x - a.x); }
    // Expects x to lie on the circle already; only the side of the chord is tested. With a = (1,
    // 0), b = (0, 1), c = (-1, 0), side(b) is -2 and side((0, -1)) is 2, so the product is
    // negative and the lower point is off the arc.
    bool holds(Vec2 x, bool* near_end) const
    {
        double sx = side(x), sb = side(b);
        *near_end = std::fabs(sx) < kMargin;
        return sx * sb > 0;
    }
};

// For (1, 0), (0, 1), (-1, 0) the divisor d is 4, the centre comes out as (0, 0) and the radius as
// 1. Collinear points make d zero and the radius infinite or NaN, so a caller must test the radius
// before using the arc.
Arc3 arc_through(Vec2 a, Vec2 b, Vec2 c)
{
    long double d = 2 * ((long double)a.x * (b.y - c.y) + (long double)b.x * (c.y - a.y) + (long double)c.x * (a.y - b.y));
    long double a2 = (long double)a.x * a.x + (long double)a.y * a.y, b2 = (long double)b.x * b.x + (long double)b.y * b.y,
                c2 = (long double)c.x * c.x + (long double)c.y * c.y;
    Vec2 o{double((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d),
           double((a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d)};
    return Arc3{a, b, c, o, std::hypot(a.x - o.x, a.y - o.y)};
}

}  // namespace

TEST_F(IntersTest, TwoStraightObjectsMeetWithinBothModes)
{
    random15_seed(1701);
    int met = 0;
    for (int trial = 0; trial < 600; ++trial) {
        // The first mode changes each trial and the second every third, so nine trials in a row go
        // through all nine pairs of modes; trial 5, for one, is a segment against a ray.
        int ma = trial % 3, mb = (trial / 3) % 3;
        Vec2 a0 = rnd_point(10), a1 = rnd_point(10), b0 = rnd_point(10), b1 = rnd_point(10);
        FigObject* a = straight(ma, a0, a1);
        FigObject* b = straight(mb, b0, b1);
        long double dx = (long double)a1.x - a0.x, dy = (long double)a1.y - a0.y;
        long double ex = (long double)b1.x - b0.x, ey = (long double)b1.y - b0.y;
        long double det = dx * ey - dy * ex;
        long double wx = (long double)b0.x - a0.x, wy = (long double)b0.y - a0.y;
        // Solves a0 + t·d = b0 + s·e by crossing both sides with e, then with d. For (0, 0)-(2, 0)
        // against (1, -1)-(1, 1), det is 4 and both t and s are 0.5. Parallel figures divide by
        // zero here, and the check on det below discards them before t or s counts.
        long double t = (wx * ey - wy * ex) / det, s = (wx * dy - wy * dx) / det;
        bool near_a = false, near_b = false;
        // When the first object already rules the crossing out, the second in_mode is not called
        // and near_b stays false. That is enough, because the answer is then "none" wherever s
        // falls.
        bool inside = in_mode(ma, t, &near_a) && in_mode(mb, s, &near_b);
        if (near_a || near_b || std::fabs((double)det) < kMargin)
            continue;
        std::vector<Expected> want;
        if (inside)
            want.push_back({0, Vec2{double(a0.x + t * dx), double(a0.y + t * dy)}});
        met += inside;
        // One expectation serves both flags: between two straight objects the ends of rays and
        // segments count even with the restriction off, unlike the circle pairs, where flag 0 uses
        // the full line.
        for (int restrict_flag = 0; restrict_flag < 2; ++restrict_flag)
            EXPECT_TRUE(same_slots(solve(a, b, restrict_flag), want, kNear)) << "trial " << trial;
    }
    // Without this floor the test could pass on figures that hardly ever cross, comparing empty
    // tables with empty lists.
    EXPECT_GT(met, 100);
}

TEST_F(IntersTest, StraightObjectAndCircleOrArcByLineParameter)
{
    random15_seed(2202);
    int kept = 0, dropped = 0;
    for (int trial = 0; trial < 600; ++trial) {
        int mode = trial % 3;
        // Advances every third trial while the mode advances each trial, so six trials cover the
        // three modes against both a circle and an arc.
        bool use_arc = (trial / 3) % 2 == 1;
        Vec2 p0 = rnd_point(6), p1 = rnd_point(6);
        FigObject* line = straight(mode, p0, p1);
        Arc3 arc{};
        FigObject* circle;
        if (use_arc) {
            arc = arc_through(rnd_point(5), rnd_point(5), rnd_point(5));
            // Written as a negated comparison so that a NaN radius is rejected too; nearly
            // collinear points, whose circle is huge, go the same way.
            if (!(arc.radius < 50))
                continue;
            circle = arc3(arc.a, arc.b, arc.c);
        } else {
            arc.centre = rnd_point(4);
            arc.radius = rnd(0.5, 5);
            circle = round(arc.centre, Vec2{arc.centre.x + arc.radius, arc.centre.y});
        }
        LineCircleRoots roots = line_circle_roots(p0, p1, arc.centre, arc.radius);
        // Tangent and nearly tangent lines are left to the edge-case table. A line that misses the
        // circle has n = 0 and stays in, and then both lists are empty.
        if (roots.n == 1 || (roots.n == 2 && std::fabs(double(roots.t[1] - roots.t[0])) < kMargin))
            continue;
        // Either argument order numbers by the line parameter.
        FigObject* order[2][2] = {{line, circle}, {circle, line}};
        std::vector<Expected> all, restricted;
        bool skip = false;
        for (int i = 0; i < roots.n; ++i) {
            all.push_back({i, roots.point[i]});
            bool near_end = false, near_arc = false;
            bool keep = in_mode(mode, roots.t[i], &near_end) && (!use_arc || arc.holds(roots.point[i], &near_arc));
            skip = skip || near_end || near_arc;
            // The root keeps its index i when another one falls away: a segment that reaches only
            // the second crossing expects {1, point}, not {0, point}. Renumbering the survivors
            // would break figures that refer to a solution by its stored index.
            if (keep)
                restricted.push_back({i, roots.point[i]});
        }
        if (skip)
            continue;
        kept += int(restricted.size());
        dropped += int(all.size() - restricted.size());
        for (auto& pair : order) {
            int r = 0;
            EXPECT_TRUE(same_slots(solve(pair[0], pair[1], 0, &r), all, kNear)) << "trial " << trial;
            // The output count is compared on the unrestricted call, where it has to equal the
            // number of roots.
            EXPECT_EQ(r, roots.n);
            EXPECT_TRUE(same_slots(solve(pair[0], pair[1], 1), restricted, kNear)) << "trial " << trial;
        }
    }
    // Both floors are needed: kept shows that the restricted lists are not simply empty, dropped
    // that the restriction really removed crossings.
    EXPECT_GT(kept, 100);
    EXPECT_GT(dropped, 100);
}

TEST_F(IntersTest, TwoCirclesOrArcsLeftOfTheCentreLineFirst)
{
    random15_seed(3303);
    int kept = 0, dropped = 0;
    for (int trial = 0; trial < 500; ++trial) {
        Arc3 c[2];
        FigObject* obj[2];
        // The two low bits of the trial number choose circle or arc for each side, so four trials
        // cover the four pairs; trial 2 is a circle against an arc.
        bool arcs[2] = {trial % 2 == 1, (trial / 2) % 2 == 1};
        bool skip = false;
        for (int k = 0; k < 2; ++k) {
            if (arcs[k]) {
                c[k] = arc_through(rnd_point(4), rnd_point(4), rnd_point(4));
                // The rejection is only noted here, since a continue would move on to the second
                // figure instead of the next trial.
                skip = skip || !(c[k].radius < 40);
                obj[k] = arc3(c[k].a, c[k].b, c[k].c);
            } else {
                c[k].centre = rnd_point(3);
                c[k].radius = rnd(0.5, 4);
                obj[k] = round(c[k].centre, Vec2{c[k].centre.x, c[k].centre.y + c[k].radius});
            }
        }
        CircleCircleRoots roots = circle_circle_roots(c[0].centre, c[0].radius, c[1].centre, c[1].radius);
        // Measured before the number of roots is known, and it only counts in the n == 2 test that
        // follows.
        double gap = std::hypot(roots.point[0].x - roots.point[1].x, roots.point[0].y - roots.point[1].y);
        if (skip || roots.n == 1 || (roots.n == 2 && gap < 1e-4))
            continue;
        std::vector<Expected> all, restricted;
        for (int i = 0; i < roots.n; ++i) {
            all.push_back({i, roots.point[i]});
            bool keep = true;
            for (int k = 0; k < 2; ++k) {
                bool near_end = false;
                // holds stands on the left of && so that it runs, and writes near_end, for the
                // second arc even when the first has already ruled the point out.
                if (arcs[k])
                    keep = c[k].holds(roots.point[i], &near_end) && keep;
                skip = skip || near_end;
            }
            if (keep)
                restricted.push_back({i, roots.point[i]});
        }
        if (skip)
            continue;
        kept += int(restricted.size());
        dropped += int(all.size() - restricted.size());
        // Crossings as little as 1e-4 apart pass the filter above, and there a small error in a
        // centre or radius grows in the points, so the tolerance is wider than kNear.
        EXPECT_TRUE(same_slots(solve(obj[0], obj[1], 0), all, 1e-8)) << "trial " << trial;
        EXPECT_TRUE(same_slots(solve(obj[0], obj[1], 1), restricted, 1e-8)) << "trial " << trial;
    }
    EXPECT_GT(kept, 80);
    EXPECT_GT(dropped, 80);
}

TEST_F(IntersTest, OrderAndToleranceEdgeCases)
{
    // The height at which unit circles about (0, 0) and (1, 0) cross: x is 0.5, so y is the root
    // of 1 - 0.25.
    const double h = std::sqrt(3.0) / 2;
    struct Case {
        const char* name;
        FigObject* first;
        FigObject* second;
        int restrict_flag;
        std::vector<Expected> want;
    };
    FigObject* unit0 = round({0, 0}, {1, 0});
    FigObject* unit1 = round({1, 0}, {2, 0});
    FigObject* tangent = straight(0, {-3, 1}, {3, 1});
    // The upper half of the unit circle about (0, 0) (through (0, 1)) and the
    // lower half (through (0, −1)).
    FigObject* upper = arc3({1, 0}, {0, 1}, {-1, 0});
    FigObject* lower = arc3({1, 0}, {0, -1}, {-1, 0});
    // A double solution fills both indexes with the same point, and a dropped one leaves its index
    // unused. For the ray from (0, 0) through (0.5, 0) the circle lies at parameters -2 and 2;
    // index 0 is behind the start, so only index 1 is expected.
    const Case cases[] = {
        {"two unit circles: index 0 left of the first centre to the second", unit0, unit1, 0,
         {{0, {0.5, h}}, {1, {0.5, -h}}}},
        {"the same circles the other way round", unit1, unit0, 0, {{0, {0.5, -h}}, {1, {0.5, h}}}},
        {"a tangent line fills both indexes", tangent, unit0, 0, {{0, {0, 1}}, {1, {0, 1}}}},
        {"a tangent line, restricted to an arc through the touching point", tangent, upper, 1,
         {{0, {0, 1}}, {1, {0, 1}}}},
        {"a tangent line, restricted to an arc that leaves it out", tangent, lower, 1, {}},
        {"a segment ending on the circle survives the restriction", straight(2, {-2, 0}, {-1, 0}), unit0, 1,
         {{0, {-1, 0}}}},
        {"a ray starting inside keeps only its forward crossing", straight(1, {0, 0}, {0.5, 0}), unit0, 1,
         {{1, {1, 0}}}},
        {"a segment inside the circle keeps nothing", straight(2, {-0.5, 0}, {0.5, 0}), unit0, 1, {}},
        {"without the restriction the full line counts", straight(2, {-0.5, 0}, {0.5, 0}), unit0, 0,
         {{0, {-1, 0}}, {1, {1, 0}}}},
        {"parallel overlapping segments have no crossing", straight(2, {0, 0}, {2, 0}), straight(2, {1, 0}, {3, 0}),
         0, {}},
        {"segments meeting end to end", straight(2, {0, 0}, {1, 0}), straight(2, {1, 0}, {1, 1}), 1, {{0, {1, 0}}}},
        {"a degenerate segment on a line", straight(2, {1, 1}, {1, 1}), straight(0, {0, 0}, {2, 2}), 0,
         {{0, {1, 1}}}},
        {"a degenerate ray counts nowhere", straight(1, {1, 1}, {1, 1}), straight(0, {0, 0}, {2, 2}), 0, {}},
        {"a degenerate segment on a circle", straight(2, {0, 1}, {0, 1}), unit0, 0, {{0, {0, 1}}, {1, {0, 1}}}},
        {"a circle of radius 0 on a line", straight(0, {-1, 2}, {1, 2}), round({0.25, 2}, {0.25, 2}), 0,
         {{0, {0.25, 2}}, {1, {0.25, 2}}}},
        {"a circle of radius 0 on another circle", round({0, 1}, {0, 1}), unit0, 0, {{0, {0, 1}}, {1, {0, 1}}}},
        {"two circles touching from outside", unit0, round({2, 0}, {3, 0}), 0, {{0, {1, 0}}, {1, {1, 0}}}},
        {"concentric circles have none", unit0, round({0, 0}, {2, 0}), 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(same_slots(solve(c.first, c.second, c.restrict_flag), c.want, 1e-12)) << c.name;
}

// Three refusals are told apart: -1 for an object that cannot take part, -2 for no table or a
// count of 0, -3 for a count that does not fit the pair. Line and circle need 2, two lines need 1,
// so 2 is wrong for the latter.
TEST_F(IntersTest, SolverArgumentsAndCounts)
{
    FigObject* line = straight(0, {0, 0}, {1, 0});
    FigObject* circle = round({0, 0}, {1, 0});
    IntersectionSlot table[4];
    inters_table_init(4, table);
    EXPECT_EQ(obj_intersect_objects(nullptr, circle, 0, 2, table), -1);
    EXPECT_EQ(obj_intersect_objects(line, circle, 0, 2, nullptr), -2);
    EXPECT_EQ(obj_intersect_objects(line, circle, 0, 0, table), -2);
    EXPECT_EQ(obj_intersect_objects(line, circle, 0, 3, table), -3);
    EXPECT_EQ(obj_intersect_objects(line, straight(0, {0, 1}, {1, 2}), 0, 2, table), -3);
    // The refused calls above must not have written into the table.
    EXPECT_EQ(table[0].role, INTERS_EMPTY);
    EXPECT_EQ(obj_intersect_objects(line, pt(0, 0), 0, 2, table), -1);

}

TEST_F(IntersTest, SolutionCountsPerPairOfFamilies)
{
    FigObject* line = straight(0, {0, 0}, {1, 0});
    FigObject* seg = straight(2, {0, 0}, {1, 1});
    FigObject* circle = round({0, 0}, {1, 0});
    FigObject* arc = arc3({1, 0}, {0, 1}, {-1, 0});
    FigObject* vec = vector({0, 0}, {1, 2});
    // The curves from here on get just a kind and a size, with no shape set up, as the counts
    // asked for below go by pairs of kinds.
    FigObject* conic = object(KIND_CONIC_5P, 4096);
    FigObject* conic2 = object(KIND_ELLIPSE, 4096);
    FigObject* locus = object(KIND_LOCUS, 4096);
    FigObject* locus2 = object(KIND_BUILT_LOCUS, 4096);
    FigObject* graph = object(KIND_GRAPH, 4096);
    FigObject* graph2 = object(KIND_GRAPH, 4096);
    FigObject* p = pt(0, 0);
    struct Case {
        FigObject* a;
        FigObject* b;
        // A positive value is the number of solutions the pair is given, -1 a pair that cannot be
        // intersected, and 0 a missing object or an object with itself. Locus with graph is
        // refused in both orders, though each is accepted with its own family.
        int32_t count;
    } const cases[] = {
        {line, seg, 1},     {vec, line, 1},      {line, circle, 2},   {arc, seg, 2},     {line, conic, 2},
        {line, locus, 20},  {graph, seg, 20},    {circle, arc, 2},    {circle, conic, 4}, {arc, graph, 20},
        {conic, conic2, 4}, {conic, locus, 20},  {locus, locus2, 20}, {graph, graph2, 20}, {locus, graph, -1},
        {graph, locus, -1}, {line, p, -1},       {line, line, 0},     {nullptr, line, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(obj_inters_solution_count(c.a, c.b), c.count) << (c.a ? c.a->kind : 0) << " x " << (c.b ? c.b->kind : 0);
        // Validity folds 0 and -1 together: both mean that the pair is not usable.
        EXPECT_EQ(obj_inters_pair_valid(c.a, c.b), c.count > 0 ? 1 : 0);
    }
}

// ---- Chains ----------------------------------------------------------------------------

namespace {

// Owns its samples and frees both the chain and the spare list at the end of the test. It must not
// be copied, since two copies would free the same lists. Samples go in after last, so the chain
// runs in the order of the calls.
struct Chain {
    LocusSampleList list = {nullptr, nullptr};
    LocusSample* last = nullptr;
    ~Chain()
    {
        locus_free_samples(list.head);
        locus_free_samples(list.spare);
    }
    Chain& add(double x, double y)
    {
        Vec2 p{x, y};
        last = locus_insert_sample(0, last, &list, &p);
        return *this;
    }
    Chain& invalid()
    {
        // A null position is what makes the sample invalid.
        last = locus_insert_sample(0, last, &list, nullptr);
        return *this;
    }
    Chain& cut()
    {
        // Marks the sample added last, so at least one add has to come first.
        last->break_after = 1;
        return *this;
    }
};

std::vector<IntersectionSlot> used(const IntersectionSlot* table, int32_t count)
{
    std::vector<IntersectionSlot> out;
    // Stops at the first empty slot, which relies on the table being filled from the front. The
    // index stored in a slot may still differ from its position, as with the ray below.
    for (int32_t i = 0; i < count && table[i].role != INTERS_EMPTY; ++i)
        out.push_back(table[i]);
    return out;
}

}  // namespace

TEST_F(IntersTest, LineAgainstAChainByLineParameter)
{
    // A zigzag crossing the x axis at 3, 1 and 2 (in chain order), with a
    // break after the sample at (4, 1), so no crossing at 5.
    Chain zig;
    zig.add(3, -1).add(3, 1).add(1, 1).add(1, -1).add(2, -1).add(2, 1).add(4, 1).cut().add(6, -1);
    FigObject* axis_line = straight(0, {0, 0}, {1, 0});
    IntersectionSlot table[20];
    inters_table_init(20, table);
    // The line runs from x = 0 to x = 1, so its parameter equals x and the crossings found at 3,
    // 1, 2 are expected sorted as 1, 2, 3.
    EXPECT_EQ(inters_line_chain(axis_line, zig.list.head, 0, 20, table), 3);
    EXPECT_TRUE(same_slots(used(table, 20), {{0, {1, 0}}, {1, {2, 0}}, {2, {3, 0}}}, 1e-12));

    // A ray from x = 1.5 keeps the later two under their own indexes.
    FigObject* ray = straight(1, {1.5, 0}, {2.5, 0});
    // Cleared before each run, so that a third slot left from the previous call cannot be read as
    // a result of this one.
    inters_table_init(20, table);
    EXPECT_EQ(inters_line_chain(ray, zig.list.head, 1, 20, table), 2);
    EXPECT_TRUE(same_slots(used(table, 20), {{1, {2, 0}}, {2, {3, 0}}}, 1e-12));

    // The count caps the collection.
    inters_table_init(2, table);
    EXPECT_EQ(inters_line_chain(axis_line, zig.list.head, 0, 2, table), 2);
    EXPECT_EQ(inters_line_chain(axis_line, nullptr, 0, 2, table), -1);
    EXPECT_EQ(inters_line_chain(axis_line, zig.list.head, 0, 0, table), -2);
}

TEST_F(IntersTest, CircleAgainstAChainByAngle)
{
    FigObject* unit = round({0, 0}, {1, 0});
    IntersectionSlot table[20];
    // A chain with a sample exactly on the circle at (0, 1): both segments
    // that meet there report it. The crossing at (−1, 0) comes first in
    // chain order but last by angle.
    Chain c;
    c.add(-2, 0).add(-0.5, 0).add(0, 0.5).add(0, 1).add(0, 2);
    inters_table_init(20, table);
    // The angles are π/2 twice for (0, 1) and π for (-1, 0), which gives the indexes 0, 1 and 2.
    EXPECT_EQ(inters_circle_chain(unit, c.list.head, 0, 20, table), 3);
    EXPECT_TRUE(same_slots(used(table, 20), {{0, {0, 1}}, {1, {0, 1}}, {2, {-1, 0}}}, 1e-12));

    // An invalid sample and a break leave gaps without crossings.
    Chain gaps;
    // Joined directly, (-2, 0) and (2, 0) would cross the circle twice, and (0.2, 0.2) to (3, 3)
    // once. The one piece that is left, (0.5, 0.5) to (0.2, 0.2), lies wholly inside.
    gaps.add(-2, 0).invalid().add(2, 0).cut().add(0.5, 0.5).add(0.2, 0.2).cut().add(3, 3);
    inters_table_init(20, table);
    EXPECT_EQ(inters_circle_chain(unit, gaps.list.head, 0, 20, table), 0);

    // Restricted to the upper half of the unit circle, the crossing at angle
    // 5π/3 goes; its index stays its own.
    FigObject* upper = arc3({1, 0}, {0, 1}, {-1, 0});
    Chain vertical;
    vertical.add(0.5, -2).add(0.5, 2);
    inters_table_init(20, table);
    // The chain crosses at y = ±√0.75, at angles π/3 and 5π/3, and the first is on the arc with
    // index 0.
    EXPECT_EQ(inters_circle_chain(upper, vertical.list.head, 1, 20, table), 1);
    EXPECT_TRUE(same_slots(used(table, 20), {{0, {0.5, std::sqrt(0.75)}}}, 1e-12));
}

TEST_F(IntersTest, TwoChainsInTheOrderFound)
{
    // The first chain runs along y = 0 through a sample at (1, 0); the second
    // has a sample on it at (2, 0) and crosses it again at (3, 0).
    Chain first, second;
    first.add(0, 0).add(1, 0).add(4, 0);
    second.add(1, 1).add(1, -1).add(2, 0).add(3, 1).add(3, -1);
    IntersectionSlot table[20];
    inters_table_init(20, table);
    // (1, 0) is the start of the first chain's second segment only (the
    // first segment leaves its end out); (2, 0) ends and starts segments of
    // the closed second chain, so it comes twice.
    EXPECT_EQ(inters_chain_chain(first.list.head, second.list.head, 20, table), 4);
    EXPECT_TRUE(same_slots(used(table, 20), {{0, {1, 0}}, {1, {2, 0}}, {2, {2, 0}}, {3, {3, 0}}}, 1e-12));
}
