// Loci: the sampling's edge cases, the sampled path against curves computed
// here independently, what sampling leaves behind, points on loci, crossings
// with other curves, images and hostile figures.
#include <cmath>
#include <vector>

#include "curves_fixture.h"
#include "kernel/composite_constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/polygon_constructors.h"

namespace {

constexpr double kPiL = 3.141592653589793;

double off_polyline(Vec2 p, Vec2 a, Vec2 b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::fmin(1.0, std::fmax(0.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

class Locus : public CurvesTest {
protected:
    // The hyperbola x² − y² = 1 through five of its points.
    FigObject* hyperbola()
    {
        const double s = std::sqrt(2.0);
        FigObject* p[5] = {pt(1, 0), pt(-1, 0), pt(s, 1), pt(s, -1), pt(-s, 1)};
        return obj_create_conic5pts(list, p);
    }
    // The crossing of the perpendicular to `line` at `d` with `curve`
    // nearest to `near`.
    FigObject* perpendicular_crossing(FigObject* line, FigObject* d, FigObject* curve, Vec2 near)
    {
        FigObject* perp = obj_create_ln_perpen(list, line, d);
        return obj_create_pointinter(list, perp, curve, &near);
    }
};

// ---- The edge cases of the sampling ---------------------------------------------------------

TEST_F(Locus, SegmentDriverRefinesToShortStraightChords)
{
    FigObject* seg = obj_create_segment(list, pt(-3, 0), pt(3, 0));
    FigObject* d = obj_create_pointon(list, seg);
    FigObject* m = obj_create_pt_mid2pts(list, pt(0, 4), d);
    FigObject* locus = obj_create_locus(list, m, d);
    ASSERT_NE(locus, nullptr);
    ASSERT_EQ(obj_is_defined(locus), 1);
    const LocusSample* head = obj_locus_samples(locus);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->t, 0.0);
    const LocusSample* last = head;
    int pairs = 0;
    for (const LocusSample* s = head; s->next; s = s->next) {
        last = s->next;
        ASSERT_TRUE(locus_pair_drawable(s));
        ++pairs;
        EXPECT_LE(std::hypot(s->next->point.x - s->point.x, s->next->point.y - s->point.y), 1.0);
    }
    EXPECT_EQ(last->t, 1.0);
    EXPECT_GE(pairs, 2);
    EXPECT_EQ(obj_locus_schedule(locus)->step, 0.01);
}

TEST_F(Locus, UndefinedMiddleThirdLeavesAGapWithDefinedSamplesOnBothSides)
{
    FigObject* axis = obj_create_segment(list, pt(-3, 0), pt(3, 0));
    FigObject* d = obj_create_pointon(list, axis);
    obj_point_on_set_parameter(d, 0.05);
    obj_mark_changed(d);
    FigObject* x = perpendicular_crossing(axis, d, hyperbola(), Vec2{-3, 3});
    ASSERT_NE(x, nullptr);
    FigObject* locus = obj_create_locus(list, x, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    EXPECT_GE(invalid_count(locus), 1);
    double left = -1, right = 2;
    for (const LocusSample* s = obj_locus_samples(locus); s; s = s->next) {
        if (s->invalid) {
            EXPECT_GT(s->t, 1.0 / 3.0);
            EXPECT_LT(s->t, 2.0 / 3.0);
            continue;
        }
        if (s->t < 0.5)
            left = std::fmax(left, s->t);
        else
            right = std::fmin(right, s->t);
    }
    EXPECT_NEAR(left, 1.0 / 3.0, 1e-3);
    EXPECT_NEAR(right, 2.0 / 3.0, 1e-3);
    // Independently: the crossing exists where |x| >= 1, and every drawn
    // pair lies on x² − y² = 1 with its middle parameter in a defined
    // stretch.
    int pairs = for_each_drawable_point(locus, [](Vec2 p, double t) {
        EXPECT_NEAR(p.x * p.x - p.y * p.y, 1.0, 0.05) << p.x << "," << p.y;
        EXPECT_GE(std::fabs(-3.0 + 6.0 * t), 1.0 - 1e-6) << t;
    });
    EXPECT_GT(pairs, 10);
}

TEST_F(Locus, TracedPointUndefinedEverywhereMakesTheLocusUndefined)
{
    FigObject* seg = obj_create_segment(list, pt(-3, 0), pt(3, 0));
    FigObject* d = obj_create_pointon(list, seg);
    // A vertical through the driver never meets the circle far to the right.
    FigObject* x = perpendicular_crossing(seg, d, circle(10, 0, 1), Vec2{9, 0});
    ASSERT_NE(x, nullptr);
    FigObject* locus = obj_create_locus(list, x, d);
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(obj_is_defined(locus), 0);
    EXPECT_EQ(obj_locus_samples(locus), nullptr);
}

TEST_F(Locus, ClosedCarrierReusesTheFirstPointAtTheLastBreakpoint)
{
    FigObject* c = circle(1, 1, 2);
    FigObject* d = obj_create_pointon(list, c);
    FigObject* m = obj_create_pt_mid2pts(list, pt(5, 0), d);
    FigObject* locus = obj_create_locus(list, m, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    const LocusSample* head = obj_locus_samples(locus);
    const LocusSample* last = head;
    while (last->next)
        last = last->next;
    EXPECT_EQ(head->t, 0.0);
    EXPECT_EQ(last->t, 6.283185307179586);
    EXPECT_EQ(last->point.x, head->point.x);
    EXPECT_EQ(last->point.y, head->point.y);
    EXPECT_EQ(obj_locus_schedule(locus)->closed, 1);
}

// ---- Independent curves ------------------------------------------------------------------

TEST_F(Locus, MidpointOfAFixedPointAndAPointOnACircleIsTheHalfSizeCircle)
{
    FigObject* c = circle(2, -1, 3);
    FigObject* d = obj_create_pointon(list, c);
    FigObject* m = obj_create_pt_mid2pts(list, pt(-4, 5), d);
    FigObject* locus = obj_create_locus(list, m, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    const Vec2 centre{(2 - 4) / 2.0, (-1 + 5) / 2.0};
    int pairs = for_each_drawable_point(locus, [&](Vec2 p, double) {
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 1.5, 0.01);
    });
    EXPECT_GT(pairs, 8);
}

TEST_F(Locus, LimaconFromACircleAndAFixedPointOnIt)
{
    // P on the circle of radius a about O; the point at distance k from the
    // driver D on the line PD traces r = 2a cos(θ − φ) ± k about P.
    const double a = 2.0, k = 1.5;
    FigObject* c = circle(0, 0, a);
    FigObject* p = pt(-a, 0);
    FigObject* d = obj_create_pointon(list, c);
    obj_point_on_set_parameter(d, 1.0);
    obj_mark_changed(d);
    FigObject* line = obj_create_line2pts(list, p, d);
    FigObject* around = obj_create_cc_compass_nb(list, number(k), d);
    Vec2 dp = at(d);
    FigObject* x = obj_create_pointinter(list, line, around, &dp);
    ASSERT_NE(x, nullptr);
    FigObject* locus = obj_create_locus(list, x, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    // The limaçon P + (2a cos θ + k)(cos θ, sin θ), densely, as a polyline.
    std::vector<Vec2> curve;
    for (int i = 0; i <= 20000; ++i) {
        const double th = 2 * kPiL * i / 20000.0, r = 2 * a * std::cos(th) + k;
        curve.push_back(Vec2{-a + r * std::cos(th), r * std::sin(th)});
    }
    int pairs = for_each_drawable_point(locus, [&](Vec2 q, double) {
        double best = 1e9;
        for (size_t i = 0; i + 1 < curve.size(); ++i)
            best = std::fmin(best, off_polyline(q, curve[i], curve[i + 1]));
        EXPECT_LT(best, 0.01) << q.x << "," << q.y;
    });
    EXPECT_GT(pairs, 20);
}

TEST_F(Locus, ConchoidThroughAnIntersection)
{
    // Pole P, base line y = 0; the circle of radius k about the driver D on
    // the base meets the line PD at the traced point: the conchoid of
    // Nicomedes, |PX| = |PD| ± k along the same ray.
    const double k = 1.0;
    FigObject* p = pt(0, 2);
    FigObject* base = obj_create_line2pts(list, pt(0, 0), pt(1, 0));
    FigObject* d = obj_create_pointon(list, base);
    FigObject* ray = obj_create_line2pts(list, p, d);
    FigObject* around = obj_create_cc_compass_nb(list, number(k), d);
    Vec2 near{at(d).x, at(d).y - 1};
    FigObject* x = obj_create_pointinter(list, ray, around, &near);
    FigObject* locus = obj_create_locus(list, x, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    int pairs = for_each_drawable_point(locus, [&](Vec2 q, double) {
        // The base point on the line P→q, and its distance from q.
        if (std::fabs(q.y - 2.0) < 1e-9)
            return;
        const double s = 2.0 / (2.0 - q.y);
        const Vec2 foot{s * q.x, 0.0};
        EXPECT_NEAR(std::hypot(q.x - foot.x, q.y - foot.y), k, 0.01) << q.x << "," << q.y;
    });
    EXPECT_GT(pairs, 20);
}

// The traced point is the midpoint of a fixed point F and the driver, so
// 2X − F lies on the carrier; `off` measures how far a point is from it.
struct CarrierCase {
    const char* name;
    FigObject* (*carrier)(Locus* t, ObjectList* list);
    double (*off)(Vec2 p);
};

class LocusCarriers : public Locus, public ::testing::WithParamInterface<CarrierCase> {
public:
    FigObject* point_at(double x, double y) { return pt(x, y); }
    FigObject* circle_at(double x, double y, double r) { return circle(x, y, r); }
    FigObject* conic()
    {
        FigObject* p[5] = {pt(2, 0), pt(0, 1), pt(-2, 0), pt(0, -1), pt(std::sqrt(2.0), std::sqrt(0.5))};
        return obj_create_conic5pts(list, p);
    }
};

double off_segment(Vec2 p, Vec2 a, Vec2 b, int mode)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    if (mode >= 1 && t < 0)
        t = 0;
    if (mode == 2 && t > 1)
        t = 1;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

const CarrierCase kCarriers[] = {
    {"segment",
     [](Locus* t, ObjectList* l) {
         auto* c = static_cast<LocusCarriers*>(t);
         return obj_create_segment(l, c->point_at(-1, -1), c->point_at(3, 2));
     },
     [](Vec2 p) { return off_segment(p, {-1, -1}, {3, 2}, 2); }},
    {"ray",
     [](Locus* t, ObjectList* l) {
         auto* c = static_cast<LocusCarriers*>(t);
         return obj_create_ray2pts(l, c->point_at(1, 0), c->point_at(1, 1));
     },
     [](Vec2 p) { return off_segment(p, {1, 0}, {1, 1}, 1); }},
    {"line",
     [](Locus* t, ObjectList* l) {
         auto* c = static_cast<LocusCarriers*>(t);
         return obj_create_line2pts(l, c->point_at(0, 1), c->point_at(2, 0));
     },
     [](Vec2 p) { return off_segment(p, {0, 1}, {2, 0}, 0); }},
    {"circle", [](Locus* t, ObjectList*) { return static_cast<LocusCarriers*>(t)->circle_at(1, 2, 2.5); },
     [](Vec2 p) { return std::fabs(std::hypot(p.x - 1, p.y - 2) - 2.5); }},
    {"arc",
     [](Locus* t, ObjectList* l) {
         auto* c = static_cast<LocusCarriers*>(t);
         return obj_create_arccircle(l, c->point_at(2, 0), c->point_at(0, 2), c->point_at(-2, 0));
     },
     [](Vec2 p) { return p.y < -1e-9 ? 1.0 : std::fabs(std::hypot(p.x, p.y) - 2.0); }},
    {"polygon",
     [](Locus* t, ObjectList* l) {
         auto* c = static_cast<LocusCarriers*>(t);
         FigObject* v[3] = {c->point_at(0, 0), c->point_at(4, 0), c->point_at(0, 3)};
         return obj_create_polygon(l, 3, v);
     },
     [](Vec2 p) {
         return std::fmin(off_segment(p, {0, 0}, {4, 0}, 2),
                          std::fmin(off_segment(p, {4, 0}, {0, 3}, 2), off_segment(p, {0, 3}, {0, 0}, 2)));
     }},
    {"conic", [](Locus* t, ObjectList*) { return static_cast<LocusCarriers*>(t)->conic(); },
     // Distance to x²/4 + y² = 1 near the point: the residual over the gradient.
     [](Vec2 p) { return std::fabs(p.x * p.x / 4 + p.y * p.y - 1.0) / std::hypot(p.x / 2, 2 * p.y); }},
    {"locus",
     [](Locus* t, ObjectList* l) {
         auto* c = static_cast<LocusCarriers*>(t);
         FigObject* d = obj_create_pointon(l, c->circle_at(0, 0, 4));
         return obj_create_locus(l, obj_create_pt_mid2pts(l, c->point_at(2, 0), d), d);
     },
     [](Vec2 p) { return std::fabs(std::hypot(p.x - 1, p.y) - 2.0); }},
};

TEST_P(LocusCarriers, DrawnPairsStayOnTheImageOfTheCarrier)
{
    const Vec2 f{0.5, -0.5};
    FigObject* carrier = GetParam().carrier(this, list);
    ASSERT_NE(carrier, nullptr);
    FigObject* d = obj_create_pointon(list, carrier);
    FigObject* m = obj_create_pt_mid2pts(list, pt(f.x, f.y), d);
    FigObject* locus = obj_create_locus(list, m, d);
    ASSERT_NE(locus, nullptr);
    ASSERT_EQ(obj_is_defined(locus), 1);
    double worst = 0.0;
    int pairs = for_each_drawable_point(locus, [&](Vec2 p, double t) {
        const double off = GetParam().off(Vec2{2 * p.x - f.x, 2 * p.y - f.y}) / 2.0;
        if (off > 0.01)
            ADD_FAILURE() << "off by " << off << " at " << p.x << ", " << p.y << " t " << t;
        worst = std::fmax(worst, off);
    });
    EXPECT_GT(pairs, 2);
    EXPECT_LT(worst, 0.01);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, LocusCarriers, ::testing::ValuesIn(kCarriers),
                         [](const ::testing::TestParamInfo<CarrierCase>& info) { return info.param.name; });

}  // namespace
