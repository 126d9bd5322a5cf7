// Lines, rays and segments: points, parameters, crossings, projections and
// clipping to a box.
#include <cmath>

#include "kernel/geometry/geo_plane_util.h"
#include "kernel/geometry/geo_polygon.h"

using namespace geo_detail;
using namespace geo_vec;

int geo_line_point_at(double t, int mode, Vec2* out, const Vec2* p0, const Vec2* p1)
{
    zero(out);
    if (!out || !p0 || !p1)
        return -1;
    if (!geo_line_mode_valid(mode))
        return -2;
    if (!param_in_range(mode, t))
        return 0;
    *out = point_at(*p0, *p1, t);
    return 1;
}

int geo_snap_line_parameter(int mode, double* t)
{
    if (!t)
        return 0;
    *t = snap_line_parameter(mode, *t);
    return 1;
}

int geo_intersect_lines(const Vec2* p0, const Vec2* p1, int mode1, const Vec2* q0, const Vec2* q1,
                        int mode2, Vec2* out, double* out_t, double* out_s)
{
    zero(out);
    zero(out_t);
    zero(out_s);
    if (!p0 || !p1)
        return -1;
    if (!q0 || !q1)
        return -2;
    if (!geo_line_mode_valid(mode1))
        return -4;
    if (!geo_line_mode_valid(mode2))
        return -5;
    // Locals take the results, so the caller's outputs stay zeroed on every answer but 1, and each
    // of them may be null.
    Vec2 point{0.0, 0.0};
    double t = 0.0, s = 0.0;
    int r = crossing_of_lines(*p0, *p1, mode1, *q0, *q1, mode2, &point, &t, &s);
    if (r != 1)
        return r;
    if (out)
        *out = point;
    if (out_t)
        *out_t = t;
    if (out_s)
        *out_s = s;
    return 1;
}

namespace {

// True when the line (P0, d) certainly misses the box, decided from the ends
// and the corners alone.
bool clip_rejects_early(int mode, const Vec2& p0, const Vec2& p1, const Vec2& d, const Vec2& lo,
                        const Vec2& hi)
{
    // Both ends lie beyond the same side of the box. The comparisons are strict, so a segment that
    // only touches a side goes on to the full test.
    if (mode == GEO_SEGMENT &&
        ((p0.x < lo.x && p1.x < lo.x) || (p0.x > hi.x && p1.x > hi.x) ||
         (p0.y < lo.y && p1.y < lo.y) || (p0.y > hi.y && p1.y > hi.y)))
        return true;
    // The start lies outside one side and the direction leads away from it or runs parallel to it,
    // so no t ≥ 0 can reach the box.
    if (mode != GEO_LINE &&
        ((p0.x < lo.x && d.x <= 0.0) || (p0.x > hi.x && d.x >= 0.0) ||
         (p0.y < lo.y && d.y <= 0.0) || (p0.y > hi.y && d.y >= 0.0)))
        return true;
    const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    int positive = 0, negative = 0;
    // The sign tells on which side of the infinite line a corner lies; four equal signs mean a
    // miss. A corner exactly on the line counts for neither sign, so touching is not rejected.
    for (const Vec2& corner : corners) {
        double side = cross(d, sub(corner, p0));
        positive += side > 0.0;
        negative += side < 0.0;
    }
    return positive == 4 || negative == 4;
}

} // namespace

int geo_clip_line_to_rect(int mode, const Vec2* p0, const Vec2* box_min, const Vec2* p1,
                          const Vec2* box_max, GeoCrossings* result)
{
    if (result)
        result->count = 0;
    if (!p0 || !p1)
        return -1;
    if (!geo_line_mode_valid(mode))
        return -2;
    if (!box_min || !box_max)
        return -3;
    const Vec2 a = *p0, b = *p1, lo = *box_min, hi = *box_max;
    const Vec2 d = sub(b, a);
    if (is_zero(d))
        return -5;
    if (clip_rejects_early(mode, a, b, d, lo, hi))
        return 0;

    // Bottom, right, top, left.
    const Vec2 edges[4][2] = {{{lo.x, lo.y}, {hi.x, lo.y}},
                              {{hi.x, hi.y}, {hi.x, lo.y}},
                              {{hi.x, hi.y}, {lo.x, hi.y}},
                              {{lo.x, lo.y}, {lo.x, hi.y}}};
    // Room for the worst case: one parameter for each of the four sides and one for each end.
    double kept[6];
    int n = 0;
    for (const auto& edge : edges) {
        Vec2 e = sub(edge[1], edge[0]);
        double c = cross(d, e);
        // Skips collapsed and parallel sides, which would divide by nearly 0. Written as a negated
        // comparison, it skips a NaN as well.
        if (is_zero(e) || !(std::fabs(c) > GEO_EPSILON))
            continue;
        Vec2 w = sub(edge[0], a);
        // Solves a + t·d = edge[0] + u·e by cross products. With a = (-1, 1), d = (4, 0) and the
        // left side from (0, 0) to (0, 2), c is 8, u is 0.5 and t is 0.25, the point (0, 1).
        double u = cross(w, d) / c;
        if (!(u > -GEO_EPSILON && u < GEO_UPPER_SNAP))
            continue;
        double t = cross(w, e) / c;
        // Snapping has to come before the range test: on a ray, t = -5e-9 becomes 0 and is kept
        // instead of being dropped.
        geo_snap_line_parameter(mode, &t);
        if (param_in_range(mode, t))
            kept[n++] = t;
    }
    // An end inside the box bounds the visible part although no side is crossed there; without
    // these two tests a segment wholly inside would count as a miss.
    if (mode == GEO_SEGMENT && geo_point_in_box(&b, &lo, &hi) == 1)
        kept[n++] = 1.0;
    if (mode != GEO_LINE && geo_point_in_box(&a, &lo, &hi) == 1)
        kept[n++] = 0.0;
    if (n == 0)
        return 0;

    // The box is convex, so the visible part is one interval and only the extreme parameters
    // matter; a corner found on two sides does no harm. The segment (1, 1) to (5, 1) in the box
    // 0…2 keeps 0.25 from the right side and 0 from its start.
    double tmin = kept[0], tmax = kept[0];
    for (int i = 1; i < n; ++i) {
        tmin = std::fmin(tmin, kept[i]);
        tmax = std::fmax(tmax, kept[i]);
    }
    if (result) {
        result->count = 1;
        result->points[0] = point_at(a, b, tmin);
        result->params[0] = tmin;
        if (tmax != tmin) {
            result->points[1] = point_at(a, b, tmax);
            result->params[1] = tmax;
            result->count = 2;
        }
    }
    return 1;
}

int geo_line_meets_quad(const Vec2* p0, const Vec2* p1, int mode, const Vec2* q0, const Vec2* q1,
                        const Vec2* q2, const Vec2* q3)
{
    if (!p0 || !p1 || !q0 || !q1 || !q2 || !q3)
        return 0;
    const Vec2 quad[4] = {*q0, *q1, *q2, *q3};
    int inside = 0;
    // The ends are tested first because a segment wholly inside the quadrilateral crosses none of
    // its sides.
    if (geo_point_in_polygon(p0, quad, 4, 0, &inside) == 1 && inside)
        return 1;
    if (geo_point_in_polygon(p1, quad, 4, 0, &inside) == 1 && inside)
        return 1;
    // Only an answer of 1 counts, so parallel or zero-length sides are passed over. The remainder
    // closes the outline from the last corner to the first.
    for (int i = 0; i < 4; ++i)
        if (geo_intersect_lines(p0, p1, mode, &quad[i], &quad[(i + 1) % 4], GEO_SEGMENT, nullptr,
                                nullptr, nullptr) == 1)
            return 1;
    return 0;
}

int geo_project_point_on_line(const Vec2* p0, const Vec2* p1, int mode, const Vec2* q, Vec2* foot,
                              double* out_t, double* out_distance)
{
    zero(foot);
    zero(out_t);
    zero(out_distance);
    if (!p0 || !p1)
        return -1;
    if (!geo_line_mode_valid(mode))
        return -2;
    if (!q)
        return -3;
    if (!out_t)
        return -4;
    // Copies, so that converting into the frame leaves the caller's points alone and p0 and p1
    // still hold the world ends for a clamped foot.
    Vec2 a = *p0, b = *p1, p = *q;
    bool framed = geo_frame_active();
    Vec2* points[3] = {&a, &b, &p};
    if (framed && !to_frame_all(points, 3))
        return -1;
    Vec2 d = sub(b, a);
    double m = dot(d, d);
    if (m == 0.0)
        return -5;
    // For a = (0, 0), b = (4, 0) and q = (5, 3), t is 20 / 16 = 1.25. A segment clamps it to 1
    // with foot (4, 0) and distance √10; a line or ray keeps the foot (5, 0) and distance 3.
    double t = dot(sub(p, a), d) / m;
    // A clamped foot is the end itself, in world coordinates, bit for bit.
    const Vec2* end = nullptr;
    Vec2 f;
    if (mode == GEO_SEGMENT && t > 1.0) {
        t = 1.0;
        f = b;
        end = p1;
    } else if (mode != GEO_LINE && t < 0.0) {
        t = 0.0;
        f = a;
        end = p0;
    } else {
        f = add(a, scale(d, t));
    }
    // Measured before the foot goes back to world coordinates, while both points are still in the
    // same units.
    double dist = length(sub(p, f));
    if (end)
        f = *end;
    else if (framed)
        geo_from_frame_in_place(&f);
    if (foot)
        *foot = f;
    *out_t = t;
    if (out_distance)
        *out_distance = dist;
    return 1;
}

int geo_quarter_turn(const Vec2* w, Vec2* out)
{
    if (!w || !out) {
        zero(out);
        return -1;
    }
    if (!geo_frame_active()) {
        *out = Vec2{-w->y, w->x};
        return 1;
    }
    // Checked up front, since the results of the conversions below are not tested.
    if (geo_frame_is_degenerate())
        return -1;
    // The conversions treat points and subtract the frame's origin, so the vector is carried as
    // two points, world zero and its tip, and the tip is turned about the converted zero. With
    // axes (2, 0) and (0, 1) and origin (10, 0), w = (2, 0) gives o = (-5, 0), p = (-4, 0), r =
    // (-5, 1) and the world vector (0, 1).
    Vec2 o{0.0, 0.0}, p = *w;
    geo_to_frame_in_place(&o);
    geo_to_frame_in_place(&p);
    Vec2 r{o.x - (p.y - o.y), o.y + (p.x - o.x)};
    geo_from_frame_in_place(&r);
    *out = r;
    return 1;
}

int geo_line_slope(const Vec2* p, double* out_slope, const Vec2* q)
{
    zero(out_slope);
    if (!p || !out_slope || !q)
        return -1;
    double dx = q->x - p->x;
    double dy = q->y - p->y;
    if (std::fabs(dx) < GEO_EPSILON) {
        if (std::fabs(dy) < GEO_EPSILON)
            return -2;
        return dy > 0.0 ? -3 : -4;
    }
    double slope = dy / dx;
    *out_slope = std::fabs(slope) < GEO_EPSILON ? 0.0 : slope;
    return 1;
}

int geo_bisector_direction(const Vec2* a, const Vec2* o, const Vec2* c, Vec2* out)
{
    zero(out);
    if (!a || !o || !c || !out)
        return -1;
    bool framed = geo_frame_active();
    if (framed && geo_frame_is_degenerate())
        return -1;
    Vec2 fa = *a, fo = *o, fc = *c;
    Vec2* points[3] = {&fa, &fo, &fc};
    if (framed && !to_frame_all(points, 3))
        return -1;
    Vec2 oa = sub(fa, fo), oc = sub(fc, fo);
    double la = length(oa), lc = length(oc);
    if (la < GEO_EPSILON || lc < GEO_EPSILON)
        return 0;
    // The sum of two unit vectors halves the angle between them whatever the lengths of the sides:
    // (3, 0) and (0, 5) give (1, 1).
    Vec2 r = add(scale(oa, 1.0 / la), scale(oc, 1.0 / lc));
    double f = length(r);
    if (f < GEO_EPSILON) {
        // A flat angle: the bisector is perpendicular to its sides.
        Vec2 side = sub(*o, *a);
        // Taken from the caller's world points, because geo_quarter_turn converts into the active
        // frame itself; the framed copies would be converted twice.
        geo_normalize(&side);
        return geo_quarter_turn(&side, out) == 1 ? 1 : -1;
    }
    Vec2 unit = scale(r, 1.0 / f);
    // Mode 0 keeps the axes at their own lengths, so the result has length 1 in frame units and
    // not necessarily in world units.
    if (framed)
        geo_vector_from_frame(&unit, &unit, 0);
    *out = unit;
    return 1;
}

// ---- Measures, boxes and snapping -----------------------------------------

int geo_circle_perimeter(double radius, double* out)
{
    if (!out)
        return -1;
    *out = radius > 0.0 ? GEO_TWO_PI * radius : 0.0;
    return 1;
}

int geo_circle_area(double radius, double* out)
{
    if (!out)
        return -1;
    *out = radius > 0.0 ? GEO_PI * radius * radius : 0.0;
    return 1;
}

int geo_abs_product(double a, double b, double* out)
{
    if (!out)
        return -1;
    *out = std::fabs(a * b);
    return 1;
}

int geo_frame_meets_rect(const Vec2* corners, const Vec2* box_min, const Vec2* box_max, const WorldRect* rect,
                         GeoCrossings* collector)
{
    if (!corners || !box_min || !box_max || !rect)
        return 0;
    const Vec2 lo = {rect->x_min, rect->y_min}, hi = {rect->x_max, rect->y_max};
    // A rectangle wholly inside the box crosses no side, so its corners are tested first. With a
    // collector only the crossings count, and this case answers 0.
    if (!collector) {
        const Vec2 query[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        for (const Vec2& q : query)
            if (geo_point_in_box(&q, box_min, box_max) == 1)
                return 1;
    }
    int met = 0;
    for (int i = 0; i < 4; ++i) {
        GeoCrossings piece{};
        if (geo_clip_line_to_rect(GEO_SEGMENT, &corners[i], &lo, &corners[(i + 1) % 4], &hi, &piece) != 1)
            continue;
        if (!collector)
            return 1;
        met = 1;
        // Appends to what the collector already holds, so the caller must have set its count
        // beforehand. Crossings beyond the capacity are dropped, though the answer stays 1. A
        // frame corner inside the rectangle can appear twice, with parameter 1 on one side and 0
        // on the next.
        for (int32_t k = 0; k < piece.count && collector->count < GEO_MAX_CROSSINGS; ++k) {
            collector->points[collector->count] = piece.points[k];
            collector->params[collector->count++] = piece.params[k];
        }
    }
    return met;
}

int geo_point_in_box(const Vec2* point, const Vec2* box_min, const Vec2* box_max)
{
    if (!point || !box_min || !box_max)
        return -1;
    return point->x >= box_min->x && point->x <= box_max->x && point->y >= box_min->y &&
                   point->y <= box_max->y
               ? 1
               : 0;
}

int geo_vector_length(const Vec2* v, double* out)
{
    if (!v || !out) {
        zero(out);
        return -1;
    }
    *out = length(*v);
    return 1;
}

int geo_normalize(Vec2* v)
{
    if (!v)
        return -1;
    double l = length(*v);
    if (l == 0.0)
        return 0;
    v->x /= l;
    v->y /= l;
    return 1;
}

int geo_clamp_to_box(double min_x, double min_y, double max_x, double max_y, Vec2* point)
{
    if (!point)
        return -1;
    // The minimum wins when the limits are reversed: with min 5 and max 3, a 4 becomes 3 and then
    // 5.
    point->x = std::fmax(std::fmin(point->x, max_x), min_x);
    point->y = std::fmax(std::fmin(point->y, max_y), min_y);
    return 1;
}

int geo_distance(const Vec2* a, double* out, const Vec2* b)
{
    zero(out);
    if (!a || !out || !b)
        return -1;
    Vec2 fa = *a, fb = *b;
    Vec2* points[2] = {&fa, &fb};
    // Under a frame whose first axis has length 2, points 4 world units apart along it are at
    // distance 2.
    if (geo_frame_active() && !to_frame_all(points, 2))
        return -1;
    *out = length(sub(fb, fa));
    return 1;
}

int geo_distance_squared(const Vec2* a, double* out, const Vec2* b)
{
    zero(out);
    if (!a || !out || !b)
        return -1;
    // No frame is consulted, so under an active frame this need not be the square of geo_distance.
    Vec2 d = sub(*b, *a);
    *out = dot(d, d);
    return 1;
}

int geo_box_anchor(const Vec2* direction, Vec2* out)
{
    if (!direction || !out)
        return 0;
    double a = direction->x, b = direction->y;
    *out = Vec2{0.5, 0.5};
    // The larger component picks the side of the box and the ratio slides along it, staying within
    // 0…1 because the larger one divides. Direction (0, 1) gives (0.5, 0), the middle of the
    // bottom side; (2, 1) gives (0, 0.25). The zero vector matches no branch and keeps the centre.
    if (std::fabs(b) >= std::fabs(a) && b < 0.0)
        *out = Vec2{(a / b + 1.0) / 2.0, 1.0};
    else if (std::fabs(b) >= std::fabs(a) && b > 0.0)
        *out = Vec2{(1.0 - a / b) / 2.0, 0.0};
    else if (a < 0.0)
        *out = Vec2{1.0, (b / a + 1.0) / 2.0};
    else if (a > 0.0)
        *out = Vec2{0.0, (1.0 - b / a) / 2.0};
    return 1;
}

int geo_snap_to_step(double step, Vec2* point)
{
    if (!point || !(step > 0.0))
        return 0;
    // Halves round upwards, also below zero: with step 10, 15 becomes 20 and -15 becomes -10.
    point->x = step * std::floor(point->x / step + 0.5);
    point->y = step * std::floor(point->y / step + 0.5);
    return 1;
}

int geo_snap_polar(double radius_step, double angle_step_degrees, Vec2* v)
{
    if (!v || !(angle_step_degrees > 0.0) || !(radius_step >= 0.0))
        return 0;
    double r = length(*v);
    // The zero vector has no direction to snap.
    if (r == 0.0)
        return 0;
    double theta = polar_angle(*v);
    // A length under half a step rounds to 0 and collapses the vector: with step 10, length 4
    // gives (0, 0).
    if (radius_step > 0.0)
        r = radius_step * std::floor(r / radius_step + 0.5);
    double step = angle_step_degrees * GEO_DEGREES_TO_RADIANS;
    // With a 45° step, 50° is 1.11 steps and becomes 45°.
    theta = step * std::floor(theta / step + 0.5);
    *v = Vec2{r * std::cos(theta), r * std::sin(theta)};
    return 1;
}

int geo_box_frame_meets_rect(const Vec2* corners, const WorldRect* rect)
{
    // corners[1] must hold the minima and corners[3] the maxima; the other way round, the corner
    // test would find nothing inside a box of non-zero size.
    return geo_frame_meets_rect(corners, &corners[1], &corners[3], rect, nullptr);
}
