// Figures built through the constructors for the intersection tests, and the
// independent closed forms the solver is compared with.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/intersection.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "support/geometry_fixture.h"

// One expected solution: its index and where it lies.
struct Expected {
    int32_t index;
    Vec2 point;
};

// Crossings of the full line P0 + t(P1 − P0) with the circle, by t: the
// roots of |P0 − C + t d|² = r², in long double.
struct LineCircleRoots {
    int n = 0;
    long double t[2] = {0, 0};
    Vec2 point[2] = {};
};

inline LineCircleRoots line_circle_roots(Vec2 p0, Vec2 p1, Vec2 c, double r)
{
    LineCircleRoots out;
    long double dx = (long double)p1.x - p0.x, dy = (long double)p1.y - p0.y;
    long double fx = (long double)p0.x - c.x, fy = (long double)p0.y - c.y;
    long double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy), cc = fx * fx + fy * fy - (long double)r * r;
    long double disc = b * b - 4 * a * cc;
    if (disc < 0)
        return out;
    long double s = std::sqrt(disc);
    out.t[0] = (-b - s) / (2 * a);
    out.t[1] = (-b + s) / (2 * a);
    out.n = disc == 0 ? 1 : 2;
    for (int i = 0; i < 2; ++i)
        out.point[i] = Vec2{double(p0.x + out.t[i] * dx), double(p0.y + out.t[i] * dy)};
    return out;
}

// Crossings of two circles: index 0 left of the directed line from the first
// centre to the second, index 1 right of it. n = 0 when they miss.
struct CircleCircleRoots {
    int n = 0;
    Vec2 point[2] = {};
};

inline CircleCircleRoots circle_circle_roots(Vec2 a, double ra, Vec2 b, double rb)
{
    CircleCircleRoots out;
    long double dx = (long double)b.x - a.x, dy = (long double)b.y - a.y;
    long double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0 || d > ra + rb || d < std::fabs(ra - rb))
        return out;
    long double along = (d * d + (long double)ra * ra - (long double)rb * rb) / (2 * d);
    long double h2 = (long double)ra * ra - along * along;
    long double h = h2 > 0 ? std::sqrt(h2) : 0;
    long double mx = a.x + along * dx / d, my = a.y + along * dy / d;
    // The left normal of (dx, dy) is (−dy, dx).
    out.point[0] = Vec2{double(mx - h * dy / d), double(my + h * dx / d)};
    out.point[1] = Vec2{double(mx + h * dy / d), double(my - h * dx / d)};
    out.n = h == 0 ? 1 : 2;
    return out;
}

// The polar angle of p about c in [0, 2π).
inline double polar_angle(Vec2 c, Vec2 p)
{
    double a = std::atan2(p.y - c.y, p.x - c.x);
    return a < 0 ? a + 2 * kPi : a;
}

// Whether the angle lies on the arc from start by the signed sweep.
inline bool on_arc(double start, double sweep, double angle)
{
    double from = sweep >= 0 ? start : start + sweep;
    double span = std::fabs(sweep);
    double rel = std::fmod(angle - from, 2 * kPi);
    if (rel < 0)
        rel += 2 * kPi;
    return rel <= span + 1e-12 || rel >= 2 * kPi - 1e-12;
}

// The objects live in a plain list: it answers no layer questions, so every
// point counts wherever the layer test would apply.
class IntersTest : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        plain = obj_list_new();
        list = plain;
    }
    void TearDown() override
    {
        obj_list_free(&plain);
        GeometryTest::TearDown();
    }
    ObjectList* plain = nullptr;
    FigObject* pt(double x, double y) { return obj_create_freepoint(list, x, y); }
    FigObject* pt(Vec2 v) { return pt(v.x, v.y); }
    // A line (0), ray (1) or segment (2) through two new free points.
    FigObject* straight(int mode, Vec2 a, Vec2 b)
    {
        FigObject* p = pt(a), *q = pt(b);
        return mode == 0 ? obj_create_line2pts(list, p, q) : mode == 1 ? obj_create_ray2pts(list, p, q)
                                                                        : obj_create_segment(list, p, q);
    }
    FigObject* round(Vec2 centre, Vec2 on) { return obj_create_circle2pts(list, pt(centre), pt(on)); }
    FigObject* arc3(Vec2 a, Vec2 b, Vec2 c) { return obj_create_arccircle(list, pt(a), pt(b), pt(c)); }

    // Runs the solver on a fresh table; the used slots in order.
    static std::vector<IntersectionSlot> solve(FigObject* a, FigObject* b, int restrict_flag, int* result = nullptr)
    {
        int32_t count = obj_inters_solution_count(a, b);
        std::vector<IntersectionSlot> table(size_t(count > 0 ? count : 1));
        inters_table_init(count, table.data());
        int r = obj_intersect_objects(a, b, restrict_flag, count, table.data());
        if (result)
            *result = r;
        std::vector<IntersectionSlot> used;
        for (const IntersectionSlot& s : table)
            if (s.role != INTERS_EMPTY)
                used.push_back(s);
        return used;
    }

    static void move(FigObject* free_point, Vec2 to)
    {
        obj_set_free_point(&to, free_point, 0);
        obj_mark_changed(free_point);
    }
    // Recomputed position of a point; false when it is undefined.
    static bool where(FigObject* point, Vec2* out)
    {
        obj_recompute(point);
        return obj_get_point(point, out) == 1;
    }
    static int32_t index_of(FigObject* inter)
    {
        return static_cast<InterPointData*>(obj_family_data(inter))->index;
    }
    static double rnd(double lo, double hi) { return lo + (hi - lo) * random15_next() / 32767.0; }
    static Vec2 rnd_point(double span) { return Vec2{rnd(-span, span), rnd(-span, span)}; }
};

inline ::testing::AssertionResult same_slots(const std::vector<IntersectionSlot>& got,
                                             const std::vector<Expected>& want, double tol)
{
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " solutions, expected " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].index != want[i].index || got[i].role != INTERS_SOLUTION)
            return ::testing::AssertionFailure() << "slot " << i << " has index " << got[i].index << ", expected "
                                                 << want[i].index;
        if (!near_point(want[i].point.x, want[i].point.y, got[i].point, tol))
            return ::testing::AssertionFailure() << "slot " << i << ": " << near_point(want[i].point.x,
                                                                                         want[i].point.y, got[i].point,
                                                                                         tol).message();
    }
    return ::testing::AssertionSuccess();
}
