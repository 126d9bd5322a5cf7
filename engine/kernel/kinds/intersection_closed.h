// The closed forms of the commonest pairs of an intersection point, outside
// every frame: two straight objects, a straight object and a full circle,
// two full circles. Each does the solver's own arithmetic in the solver's
// order, so that its answer keeps every bit of the solver's; they are inline
// so that an intersection point's compute pays for the arithmetic and little
// else. Shared by the solver and the intersection point's compute.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/coordsys_access.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_plane_util.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/line.h"

namespace inters_closed {

// The crossing of two segments as the general crossing finds it. A
// parameter strictly between 0 and 1 is neither snapped to an end nor
// refused, and its point is the ends' interpolation itself: a crossing
// inside both segments (medians meeting at a centroid) passes those tests
// at once, with the general crossing's own arithmetic; any other goes to it.
inline __attribute__((always_inline)) int segments_crossing(const LineData& a, const LineData& b, Vec2* out)
{
    using namespace geo_vec;
    const Vec2 d1 = sub(a.p1, a.p0);
    const Vec2 d2 = sub(b.p1, b.p0);
    const double c = cross(d1, d2);
    if (!(std::fabs(c) > GEO_EPSILON))
        return 0;
    const Vec2 w = sub(b.p0, a.p0);
    const double t = cross(w, d2) / c;
    const double s = cross(w, d1) / c;
    if (t > 0.0 && t < 1.0 && s > 0.0 && s < 1.0) {
        *out = Vec2{a.p0.x + t * (a.p1.x - a.p0.x), a.p0.y + t * (a.p1.y - a.p0.y)};
        return 1;
    }
    return geo_detail::crossing_of_directed_lines(a.p0, a.p1, GEO_SEGMENT, b.p0, b.p1, GEO_SEGMENT, out, nullptr,
                                                  nullptr) == 1;
}

// The crossing of two straight objects, each of two distinct points: 1 and
// the point, 0 when they miss or are parallel. The common modes (two full
// lines, two segments) are spelled out, so that the crossing's extent rules
// fold away.
inline __attribute__((always_inline)) int straight_pair(const LineData& a, const LineData& b, Vec2* out)
{
    using geo_detail::crossing_of_directed_lines;
    if (a.mode == GEO_LINE && b.mode == GEO_LINE)
        return crossing_of_directed_lines(a.p0, a.p1, GEO_LINE, b.p0, b.p1, GEO_LINE, out, nullptr, nullptr) == 1;
    if (a.mode == GEO_SEGMENT && b.mode == GEO_SEGMENT)
        return segments_crossing(a, b, out);
    if (!geo_line_mode_valid(a.mode) || !geo_line_mode_valid(b.mode))
        return 0;
    return crossing_of_directed_lines(a.p0, a.p1, a.mode, b.p0, b.p1, b.mode, out, nullptr, nullptr) == 1;
}

// Off a ray or segment by more than the tolerance at the end it passed.
inline bool end_rule_keeps(const LineData& s, const Vec2& point, double t)
{
    if (s.mode == GEO_SEGMENT && t > 1.0)
        return geo_vec::length(geo_vec::sub(s.p1, point)) <= GEO_EPSILON;
    if (s.mode != GEO_LINE && t < 0.0)
        return geo_vec::length(geo_vec::sub(s.p0, point)) <= GEO_EPSILON;
    return true;
}

// The solution numbered `index` of a straight object of two distinct points
// and a full circle of positive radius: 1 and the point, 0 when it is
// missing or off the straight object's extent. Both crossings are found, as
// a crossing at the centre refuses them all; a parameter that is not a
// number is passed over.
inline int line_circle(const LineData& s, const Vec2& centre, double radius, int32_t index, Vec2* out)
{
    double ts[2];
    const int found = geo_detail::line_circle_parameters(s.p0, s.p1, centre, radius, ts);
    int n = 0;
    double t0 = 0.0, t1 = 0.0;
    Vec2 q0{0.0, 0.0}, q1{0.0, 0.0};
    for (int i = 0; i < found; ++i) {
        if (!(ts[i] == ts[i]))
            continue;
        const Vec2 p = geo_detail::point_at(s.p0, s.p1, ts[i]);
        if (geo_vec::is_zero(geo_vec::sub(p, centre)))
            return 0;
        if (n++ == 0) {
            t0 = ts[i];
            q0 = p;
        } else {
            t1 = ts[i];
            q1 = p;
        }
    }
    if (n == 0 || index < 0 || index > 1)
        return 0;
    const bool second = n == 2 && index == 1;
    const Vec2 p = second ? q1 : q0;
    if (!end_rule_keeps(s, p, second ? t1 : t0))
        return 0;
    *out = p;
    return 1;
}

// Whether a point of the second circle, found as its centre plus the radius
// times a cosine and a sine, can land exactly on the first centre: only when
// the centres lie the second radius apart, up to the rounding of those sums
// and of their distance `l` (a few units in the last place of the largest
// of them; the bound allows far more). A number that is none or infinite
// answers yes.
inline bool may_land_on_first_centre(const Vec2& c2, double r2, double l)
{
    return !(std::fabs(l - r2) > 1e-14 * (std::fabs(c2.x) + std::fabs(c2.y) + r2 + l) + 1e-300);
}

// The solution numbered `index` of two full circles of positive radii: 1
// and the point, 0 when the circles do not meet or the index is not 0 or 1.
// The points are found on the second circle by their angles from the
// direction between the centres; a point at the first centre refuses both,
// so that the other point is found too when it may be there.
inline int circles(const Vec2& c1, double r1, const Vec2& c2, double r2, int32_t index, Vec2* out)
{
    double angles[2];
    const int n = geo_detail::circle_crossing_angles(c1, r1, c2, r2, angles);
    if (n == 0 || index < 0 || index > 1)
        return 0;
    const int mine = n == 1 ? 0 : index;
    const Vec2 p = geo_detail::circle_point_at(c2, r2, &angles[mine]);
    if (geo_vec::is_zero(geo_vec::sub(p, c1)))
        return 0;
    if (n == 2 && may_land_on_first_centre(c2, r2, geo_vec::length(geo_vec::sub(c2, c1)))) {
        const Vec2 other = geo_detail::circle_point_at(c2, r2, &angles[1 - mine]);
        if (geo_vec::is_zero(geo_vec::sub(other, c1)))
            return 0;
    }
    *out = p;
    return 1;
}

// ---- The pairs read in place ----------------------------------------------------------

// The object's cached list of coordinate systems says it has none.
inline bool in_no_system(const FigObject* obj)
{
    return obj_in_no_coordsystem(obj);
}

// Both objects up to date and defined, one word each; any other values go
// through the tests one by one.
inline bool both_ready_and_defined(const FigObject* first, const FigObject* second)
{
    return obj_ready_flags(first) == OBJ_READY_AND_DEFINED && obj_ready_flags(second) == OBJ_READY_AND_DEFINED;
}

// What obj_inters_straight_pair answers for two existing objects, with its
// checks in its order; a degenerate segment goes to it.
inline int straight_pair_checked(FigObject* first, FigObject* second, Vec2* out)
{
    const LineData* a = obj_line_geometry(first);
    if (!a || !acc_current(first))
        return 0;
    const LineData* b = obj_line_geometry(second);
    if (!b || !acc_current(second))
        return 0;
    if (geo_vec::same_point(a->p0, a->p1) || geo_vec::same_point(b->p0, b->p1))
        return obj_inters_straight_pair(first, second, out);
    return straight_pair(*a, *b, out);
}

// The crossing of two straight objects whose flags have been tested: a
// straight object of one point has no direction, so that the crossing finds
// nothing with it; it is told apart only then.
inline __attribute__((always_inline)) int straight_pair_tested(FigObject* first, const LineData* a,
                                                               FigObject* second, const LineData* b, Vec2* out,
                                                               int (*checked)(FigObject*, FigObject*, Vec2*))
{
    if (straight_pair(*a, *b, out))
        return 1;
    if (geo_vec::same_point(a->p0, a->p1) || geo_vec::same_point(b->p0, b->p1))
        return checked(first, second, out);
    return 0;
}

// straight_pair_checked with the commonest case first, for two objects whose
// line data `a` and `b` the caller has found: with both objects up to date,
// their checks read flags alone and may go in any order, and the arithmetic
// calls nothing (so that its caller saves no registers for it). The rest
// goes to `checked`, an out-of-line straight_pair_checked.
inline __attribute__((always_inline)) int straight_pair_in_place(FigObject* first, const LineData* a,
                                                                  FigObject* second, const LineData* b, Vec2* out,
                                                                  int (*checked)(FigObject*, FigObject*, Vec2*))
{
    if (!both_ready_and_defined(first, second)) {
        if (!first->up_to_date || !second->up_to_date)
            return checked(first, second, out);
        if (!first->defined || !second->defined)
            return 0;
    }
    return straight_pair_tested(first, a, second, b, out, checked);
}

// straight_pair_in_place for any two objects, their line data found here;
// an object without any goes to `checked`.
inline __attribute__((always_inline)) int straight_pair_of(FigObject* first, FigObject* second, Vec2* out,
                                                            int (*checked)(FigObject*, FigObject*, Vec2*))
{
    const LineData* a = obj_line_geometry(first);
    const LineData* b = obj_line_geometry(second);
    if (!a || !b)
        return checked(first, second, out);
    return straight_pair_in_place(first, a, second, b, out, checked);
}

// What obj_inters_line_circle_solution answers, with its checks in its
// order; the cases without a closed form (a frame, an arc, a circle of no
// radius, a straight object of one point) go to it.
inline int line_circle_of(FigObject* line, FigObject* circle, int32_t index, Vec2* out)
{
    const LineData* s = obj_line_geometry(line);
    const CircleData* c = obj_circle_data(circle);
    if (!s || !c)
        return 0;
    if (in_no_system(circle) && !geo_frame_active()) {
        if (!acc_current(line) || !acc_current(circle))
            return 0;
        if (!kind_is_arc(circle->kind) && c->radius > 0.0 && !geo_vec::same_point(s->p0, s->p1))
            return line_circle(*s, c->center, c->radius, index, out);
    }
    return obj_inters_line_circle_solution(line, circle, index, out);
}

// line_circle_of with the commonest case first, as straight_pair_of does;
// the rest goes to `checked`, an out-of-line line_circle_of.
// line_circle_fast for a straight object and a full circle whose line data
// `s` and circle data `c` the caller has found.
inline __attribute__((always_inline)) int line_circle_in_place(FigObject* line, const LineData* s, FigObject* circle,
                                                                const CircleData* c, int32_t index, Vec2* out,
                                                                int (*checked)(FigObject*, FigObject*, int32_t, Vec2*))
{
    if (!both_ready_and_defined(line, circle) || !obj_outside_every_frame(circle) || !(c->radius > 0.0) ||
        geo_vec::same_point(s->p0, s->p1)) {
        if (!line->up_to_date || !circle->up_to_date || !in_no_system(circle) || geo_frame_active() ||
            !(c->radius > 0.0) || geo_vec::same_point(s->p0, s->p1))
            return checked(line, circle, index, out);
        if (!line->defined || !circle->defined)
            return 0;
    }
    return line_circle(*s, c->center, c->radius, index, out);
}

inline __attribute__((always_inline)) int line_circle_fast(FigObject* line, FigObject* circle, int32_t index,
                                                            Vec2* out,
                                                            int (*checked)(FigObject*, FigObject*, int32_t, Vec2*))
{
    const LineData* s = obj_line_geometry(line);
    const CircleData* c = obj_circle_data(circle);
    if (!s || !c || kind_is_arc(circle->kind))
        return checked(line, circle, index, out);
    return line_circle_in_place(line, s, circle, c, index, out, checked);
}

// What obj_inters_circles_solution answers, as above.
inline int circles_of(FigObject* first, FigObject* second, int32_t index, Vec2* out)
{
    const CircleData* a = obj_circle_data(first);
    const CircleData* b = obj_circle_data(second);
    if (!a || !b)
        return 0;
    if (in_no_system(first) && in_no_system(second) && !geo_frame_active()) {
        if (!acc_current(first) || !acc_current(second))
            return 0;
        if (!kind_is_arc(first->kind) && !kind_is_arc(second->kind) && a->radius > 0.0 && b->radius > 0.0)
            return circles(a->center, a->radius, b->center, b->radius, index, out);
    }
    return obj_inters_circles_solution(first, second, index, out);
}

// circles_in_place for the pairs it does not take at once: the tests one by
// one, out of line.
inline __attribute__((noinline)) int circles_flags_checked(FigObject* first, const CircleData* a, FigObject* second,
                                                           const CircleData* b, int32_t index, Vec2* out,
                                                           int (*checked)(FigObject*, FigObject*, int32_t, Vec2*))
{
    if (!first->up_to_date || !second->up_to_date || !in_no_system(first) || !in_no_system(second) ||
        geo_frame_active() || !(a->radius > 0.0) || !(b->radius > 0.0))
        return checked(first, second, index, out);
    if (!first->defined || !second->defined)
        return 0;
    return circles(a->center, a->radius, b->center, b->radius, index, out);
}

// circles_of with the commonest case first, as above.
// circles_fast for two full circles whose circle data `a` and `b` the caller
// has found.
inline __attribute__((always_inline)) int circles_in_place(FigObject* first, const CircleData* a, FigObject* second,
                                                            const CircleData* b, int32_t index, Vec2* out,
                                                            int (*checked)(FigObject*, FigObject*, int32_t, Vec2*))
{
    if (!both_ready_and_defined(first, second) || !in_no_system(first) || !obj_outside_every_frame(second) ||
        !(a->radius > 0.0) || !(b->radius > 0.0))
        return circles_flags_checked(first, a, second, b, index, out, checked);
    return circles(a->center, a->radius, b->center, b->radius, index, out);
}

inline __attribute__((always_inline)) int circles_fast(FigObject* first, FigObject* second, int32_t index, Vec2* out,
                                                        int (*checked)(FigObject*, FigObject*, int32_t, Vec2*))
{
    const CircleData* a = obj_circle_data(first);
    const CircleData* b = obj_circle_data(second);
    if (!a || !b || kind_is_arc(first->kind) || kind_is_arc(second->kind))
        return checked(first, second, index, out);
    return circles_in_place(first, a, second, b, index, out, checked);
}

}  // namespace inters_closed
