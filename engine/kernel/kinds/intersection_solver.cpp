// The solver behind intersection points: the common points of two objects,
// numbered in the order each pair of kinds has always used.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_plane_util.h"
#include "kernel/kind_table.h"
#include "kernel/geometry/geo_conic.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/intersection_closed.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/polygon.h"
#include "kernel/locus_samples.h"
#include "kernel/util.h"

namespace {

struct Straight {
    Vec2 p0, p1;
    int32_t mode;
};

struct Round {
    Vec2 centre;
    double radius;
    const ArcData* arc;  // null for a full circle
};

// A solution before numbering: where, and its parameter for the order and
// the extent rules (line parameter or angle).
struct Crossing {
    Vec2 point;
    double t;      // along the straight object or edge
    double angle;  // on the circle (the first circle for two circles)
    double angle2; // on the second circle
};

bool same_point(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }

// What obj_line_points answers, read in place: every solve reads its
// straight objects, so the call across files is worth sparing.
inline __attribute__((always_inline)) bool read_straight(FigObject* obj, Straight* out)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line || !acc_current(obj))
        return false;
    *out = Straight{line->p0, line->p1, line->mode};
    return true;
}

// What obj_get_circle_center_radius answers, read in place as above.
inline __attribute__((always_inline)) bool read_round(FigObject* obj, Round* out)
{
    if (!acc_current(obj))
        return false;
    const CircleData* c = obj_circle_data(obj);
    if (!c)
        return false;
    out->centre = c->center;
    out->radius = c->radius;
    out->arc = obj_arc_data(obj);
    return true;
}

// The object's cached list of coordinate systems says it has none, so no
// frame would be pushed for it.
using inters_closed::in_no_system;

// Off a ray or segment by more than the tolerance at the end it passed.
bool end_rule_keeps(const Straight& s, const Vec2& point, double t)
{
    double d = 0.0;
    if (s.mode == GEO_SEGMENT && t > 1.0)
        return geo_distance(&point, &d, &s.p1) == 1 && d <= GEO_EPSILON;
    if (s.mode != GEO_LINE && t < 0.0)
        return geo_distance(&point, &d, &s.p0) == 1 && d <= GEO_EPSILON;
    return true;
}

bool arc_rule_keeps(const Round& c, double angle)
{
    return !c.arc || geo_angle_in_arc(c.arc->start_angle, c.arc->sweep, angle) == 1;
}

bool add_solution(int32_t count, IntersectionSlot* table, const Vec2& point, int32_t index)
{
    return inters_table_add(count, table, INTERS_SOLUTION, 1, &point, index, nullptr) == 1;
}

// Pops a frame pushed through it on every way out.
struct FrameGuard {
    int pushed = 0;
    ~FrameGuard()
    {
        if (pushed)
            geo_pop_frame();
    }
};

// ---- Case 1: two straight objects ------------------------------------------------------

// A degenerate segment's point on the other object, within the tolerance.
bool degenerate_on(const Straight& point_seg, const Straight& other)
{
    if (point_seg.mode != GEO_SEGMENT)
        return false;
    double d = 0.0;
    if (same_point(other.p0, other.p1)) {
        if (other.mode != GEO_SEGMENT || geo_distance(&point_seg.p0, &d, &other.p0) != 1)
            return false;
    } else {
        double t = 0.0;
        if (geo_project_point_on_line(&other.p0, &other.p1, other.mode, &point_seg.p0, nullptr, &t, &d) < 0)
            return false;
    }
    return d <= GEO_EPSILON;
}

int solve_lines(FigObject* first, FigObject* second, int32_t count, IntersectionSlot* table)
{
    Vec2 point{0.0, 0.0};
    if (!obj_inters_straight_pair(first, second, &point))
        return 0;
    return add_solution(count, table, point, 0) ? 1 : 0;
}

// ---- Case 2: a straight object and a circle --------------------------------------------

// Crossings of the full line with the circle, by line parameter; the
// circle's frame is active. The number found (0 to 2).
int line_circle_crossings(const Straight& s, const Round& c, Crossing out[2])
{
    if (c.radius < 0.0)
        return 0;
    bool degenerate_line = same_point(s.p0, s.p1);
    double d = 0.0;
    if (c.radius == 0.0) {
        Vec2 foot{0.0, 0.0};
        double t = 0.0;
        if (degenerate_line ||
            geo_project_point_on_line(&s.p0, &s.p1, GEO_LINE, &c.centre, &foot, &t, &d) < 0 ||
            d > GEO_EPSILON)
            return 0;
        out[0] = Crossing{c.centre, t, 0.0, 0.0};
        return 1;
    }
    if (degenerate_line) {
        double angle = 0.0;
        if (s.mode != GEO_SEGMENT ||
            geo_project_point_on_circle(&c.centre, &s.p0, nullptr, &angle, &d, c.radius) != 1 ||
            d > GEO_EPSILON)
            return 0;
        out[0] = Crossing{s.p0, 0.0, angle, 0.0};
        return 1;
    }
    // Only an arc's rule reads the angles.
    int n = c.arc ? geo_intersect_line_circle(&s.p0, &s.p1, GEO_LINE, &c.centre, c.radius, &out[0].point,
                                              &out[0].angle, &out[0].t, &out[1].point, &out[1].angle, &out[1].t)
                  : geo_intersect_line_circle_points(&s.p0, &s.p1, GEO_LINE, &c.centre, c.radius, &out[0].point,
                                                     &out[0].t, &out[1].point, &out[1].t);
    return n > 0 ? n : 0;
}

// Adds a two-solution result: index 0 the first, index 1 the second or the
// first again. `keeps` says whether a crossing survives the restriction.
template <class Keeps>
int add_pair(int n, const Crossing* found, int restrict_to_extent, int32_t count, IntersectionSlot* table,
             Keeps keeps)
{
    for (int32_t index = 0; index < 2 && n > 0; ++index) {
        const Crossing& x = found[n == 1 ? 0 : index];
        if (restrict_to_extent && !keeps(x))
            continue;
        if (!add_solution(count, table, x.point, index))
            break;
    }
    return n;
}

// The solution numbered `index` of a two-solution result, as add_pair
// numbers it into an empty table and the exact index finds it again: 1 and
// the point, 0 when it is missing or off the extent.
template <class Keeps>
int pick_of_pair(int n, const Crossing* found, int32_t index, Vec2* out, Keeps keeps)
{
    if (n <= 0 || index < 0 || index > 1)
        return 0;
    const Crossing& x = found[n == 1 ? 0 : index];
    if (!keeps(x))
        return 0;
    *out = x.point;
    return 1;
}

// Finds the crossings of a straight object and a circle in the circle's
// frame and hands them, with the extent rule, to `take` while the frame
// is still active (the rule measures in it).
template <class Take>
int with_line_circle(FigObject* line, FigObject* circle, Take take)
{
    FrameGuard frame;
    frame.pushed = in_no_system(circle) ? 0 : obj_push_coordsystem_frame(circle);
    Straight s;
    Round c;
    if (!read_straight(line, &s) || !read_round(circle, &c))
        return 0;
    Crossing found[2] = {};
    int n = line_circle_crossings(s, c, found);
    return take(n, found,
                [&](const Crossing& x) { return end_rule_keeps(s, x.point, x.t) && arc_rule_keeps(c, x.angle); });
}

int solve_line_circle(FigObject* line, FigObject* circle, int restrict_to_extent, int32_t count,
                      IntersectionSlot* table)
{
    return with_line_circle(line, circle, [&](int n, const Crossing* found, auto keeps) {
        return add_pair(n, found, restrict_to_extent, count, table, keeps);
    });
}

// ---- Case 6: two circles -----------------------------------------------------------------

// Pushes the frame of the first coordinate system both circles share when
// either has one. false when they have none in common.
bool push_common_frame(FigObject* first, FigObject* second, FrameGuard* frame)
{
    if ((in_no_system(first) || !obj_get_first_coordsystem(first)) &&
        (in_no_system(second) || !obj_get_first_coordsystem(second)))
        return true;
    FigObject* pair[2] = {first, second};
    FigObject* cs = obj_find_common_coordsystem(pair, 2);
    if (!cs)
        return false;
    Vec2 origin, u, v;
    if (obj_coordsystem_origin_data(cs, &origin) && obj_coordsystem_axes_data(cs, &u, &v))
        frame->pushed = geo_push_frame(&u, &v, &origin) == 1 ? 1 : 0;
    return true;
}

int circle_circle_crossings(const Round& a, const Round& b, Crossing out[2])
{
    double d = 0.0, angle = 0.0;
    if (a.radius < 0.0 || b.radius < 0.0)
        return 0;
    if (a.radius == 0.0 && b.radius == 0.0) {
        if (geo_distance(&a.centre, &d, &b.centre) != 1 || d > GEO_EPSILON)
            return 0;
        out[0] = Crossing{a.centre, 0.0, 0.0, 0.0};
        return 1;
    }
    if (a.radius == 0.0) {
        if (geo_project_point_on_circle(&b.centre, &a.centre, nullptr, &angle, &d, b.radius) != 1 || d > GEO_EPSILON)
            return 0;
        out[0] = Crossing{a.centre, 0.0, 0.0, angle};
        return 1;
    }
    if (b.radius == 0.0) {
        if (geo_project_point_on_circle(&a.centre, &b.centre, nullptr, &angle, &d, a.radius) != 1 || d > GEO_EPSILON)
            return 0;
        out[0] = Crossing{b.centre, 0.0, angle, 0.0};
        return 1;
    }
    // Only an arc's rule reads the angles.
    int n = a.arc || b.arc ? geo_intersect_circles(&a.centre, a.radius, &b.centre, b.radius, &out[0].point,
                                                   &out[0].angle, &out[0].angle2, &out[1].point, &out[1].angle,
                                                   &out[1].angle2)
                           : geo_intersect_circles_points(&a.centre, a.radius, &b.centre, b.radius, &out[0].point,
                                                          &out[1].point);
    return n > 0 ? n : 0;
}

// As with_line_circle for two circles, in the frame they share; −3 when
// they have coordinate systems and none in common.
template <class Take>
int with_circles(FigObject* first, FigObject* second, Take take)
{
    FrameGuard frame;
    if (!push_common_frame(first, second, &frame))
        return -3;
    Round a, b;
    if (!read_round(first, &a) || !read_round(second, &b))
        return 0;
    Crossing found[2] = {};
    int n = circle_circle_crossings(a, b, found);
    return take(n, found,
                [&](const Crossing& x) { return arc_rule_keeps(a, x.angle) && arc_rule_keeps(b, x.angle2); });
}

int solve_circles(FigObject* first, FigObject* second, int restrict_to_extent, int32_t count,
                  IntersectionSlot* table)
{
    return with_circles(first, second, [&](int n, const Crossing* found, auto keeps) {
        return add_pair(n, found, restrict_to_extent, count, table, keeps);
    });
}

// ---- Conics ---------------------------------------------------------------------------------

// The shape record of a defined conic whose type is not 0; else null.
const ConicRecord* conic_record(FigObject* obj)
{
    const ConicData* data = obj_conic_data(obj);
    if (!data || !data->record || data->conic_type == 0 || !acc_current(obj))
        return nullptr;
    return data->record;
}

// Two crossings sorted by parameter (the first stays first on a tie).
void sort_two(int n, Crossing* x)
{
    if (n == 2 && x[1].t < x[0].t) {
        Crossing first = x[0];
        x[0] = x[1];
        x[1] = first;
    }
}

// Full line (or segment) P0P1 against the conic, by the line parameter. 0 to 2.
int line_conic_crossings(const ConicRecord* record, const Vec2& p0, const Vec2& p1, Crossing out[2],
                         int mode = GEO_LINE)
{
    Vec2 points[2] = {};
    double params[2] = {0.0, 0.0};
    int n = conic_intersect_line(record, &p0, &p1, mode, points, params);
    if (n < 1 || n > 2)
        return 0;
    for (int i = 0; i < n; ++i)
        out[i] = Crossing{points[i], params[i], 0.0, 0.0};
    sort_two(n, out);
    return n;
}

int solve_line_conic(FigObject* line, FigObject* conic, int restrict_to_extent, int32_t count,
                     IntersectionSlot* table)
{
    Straight s;
    const ConicRecord* record = conic_record(conic);
    if (!record || !read_straight(line, &s) || same_point(s.p0, s.p1))
        return 0;
    Crossing found[2] = {};
    int n = line_conic_crossings(record, s.p0, s.p1, found);
    return add_pair(n, found, restrict_to_extent, count, table,
                    [&](const Crossing& x) { return end_rule_keeps(s, x.point, x.t); });
}

// Up to four crossings sorted by their key and numbered 0 … n−1; the
// restriction may drop some. The number found.
template <class Keeps>
int add_four(int n, Crossing* found, int restrict_to_extent, int32_t count, IntersectionSlot* table, Keeps keeps)
{
    if (n < 1 || n > 4)
        return 0;
    std::stable_sort(found, found + n, [](const Crossing& l, const Crossing& r) { return l.t < r.t; });
    for (int i = 0; i < n; ++i) {
        if (restrict_to_extent && !keeps(found[i]))
            continue;
        if (!add_solution(count, table, found[i].point, i))
            break;
    }
    return n;
}

int solve_conics(FigObject* first, FigObject* second, int32_t count, IntersectionSlot* table)
{
    const ConicRecord* a = conic_record(first);
    const ConicRecord* b = conic_record(second);
    if (!a || !b)
        return 0;
    Vec2 points[4] = {};
    double params[4] = {0.0, 0.0, 0.0, 0.0};
    int n = conic_intersect_conic(a, b, points, params);
    Crossing found[4] = {};
    for (int i = 0; i < n && i < 4; ++i)
        found[i] = Crossing{points[i], params[i], 0.0, 0.0};
    return add_four(n, found, 0, count, table, [](const Crossing&) { return true; });
}

int solve_circle_conic(FigObject* circle, FigObject* conic, int restrict_to_extent, int32_t count,
                       IntersectionSlot* table)
{
    Round c;
    const ConicRecord* record = conic_record(conic);
    if (!record || !read_round(circle, &c) || !(c.radius > 0.0))
        return 0;
    Vec2 points[4] = {};
    double angles[4] = {0.0, 0.0, 0.0, 0.0};
    int n = conic_intersect_circle(&c.centre, points, angles, c.radius, record);
    Crossing found[4] = {};
    for (int i = 0; i < n && i < 4; ++i)
        found[i] = Crossing{points[i], angles[i], angles[i], 0.0};
    return add_four(n, found, restrict_to_extent, count, table,
                    [&](const Crossing& x) { return arc_rule_keeps(c, x.angle); });
}

// The crossing of an own segment a→b (its end b left out) with a closed
// segment c→d, as the solver's chain and polygon cases test it.
bool segment_crossing(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, Vec2* out)
{
    if (same_point(a, b) || same_point(c, d))
        return false;
    double det = (d.x - c.x) * (b.y - a.y) + (c.y - d.y) * (b.x - a.x);
    if (std::fabs(det) <= GEO_EPSILON)
        return false;
    double s = ((c.x - a.x) * (c.y - d.y) + (c.y - a.y) * (d.x - c.x)) / det;
    if (s > 1.0 && s < GEO_UPPER_SNAP)
        s = 1.0;
    if (s < 0.0 && s > -GEO_EPSILON)
        s = 0.0;
    if (s < 0.0 || s >= 1.0)
        return false;
    double u = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / det;
    if (!(u > -GEO_EPSILON && u < GEO_UPPER_SNAP))
        return false;
    *out = Vec2{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
    return true;
}

// The distance from p to the closed segment, in frame units while a frame
// is active; false when it cannot be measured.
bool distance_to_segment(const Straight& e, const Vec2& p, double* d)
{
    if (same_point(e.p0, e.p1))
        return geo_distance(&p, d, &e.p0) == 1;
    double t = 0.0;
    return geo_project_point_on_line(&e.p0, &e.p1, GEO_SEGMENT, &p, nullptr, &t, d) >= 0;
}

// Edge a (own, its end left out) against edge b (closed), with degenerate
// edges: a point edge counts within 1e-8 of the other edge.
bool edge_edge_crossing(const Straight& a, const Straight& b, Vec2* out)
{
    bool da = same_point(a.p0, a.p1), db = same_point(b.p0, b.p1);
    if (da && db)
        return false;
    double d = 0.0;
    if (da || db) {
        const Straight& point_edge = da ? a : b;
        if (!distance_to_segment(da ? b : a, point_edge.p0, &d) || d > GEO_EPSILON)
            return false;
        *out = point_edge.p0;
        return true;
    }
    return segment_crossing(a.p0, a.p1, b.p0, b.p1, out);
}

// ---- Polygons ---------------------------------------------------------------------------------

// The vertices of a defined polygon of at least three vertices; else null.
const PolygonData* polygon_of(FigObject* obj)
{
    const PolygonData* data = obj_polygon_data(obj);
    if (!data || !data->vertices || data->count < 3 || !acc_current(obj))
        return nullptr;
    return data;
}

Straight edge_of(const PolygonData* polygon, int32_t k)
{
    return Straight{polygon->vertices[k], polygon->vertices[(k + 1) % polygon->count], GEO_SEGMENT};
}

// The crossing of the full line with edge k, the line parameter in t.
// An edge parameter of 1 belongs to the next edge.
bool line_edge_crossing(const Straight& s, const Straight& e, Crossing* out)
{
    double d = 0.0, t = 0.0, u = 0.0;
    Vec2 foot{0.0, 0.0};
    if (same_point(e.p0, e.p1)) {
        if (geo_project_point_on_line(&s.p0, &s.p1, GEO_LINE, &e.p0, &foot, &t, &d) < 0 || d > GEO_EPSILON)
            return false;
        *out = Crossing{e.p0, t, 0.0, 0.0};
        return true;
    }
    Vec2 point{0.0, 0.0};
    if (geo_intersect_lines(&s.p0, &s.p1, GEO_LINE, &e.p0, &e.p1, GEO_SEGMENT, &point, &t, &u) != 1 || u >= 1.0)
        return false;
    *out = Crossing{point, t, 0.0, 0.0};
    return true;
}

int solve_line_polygon(FigObject* line, FigObject* polygon, int restrict_to_extent, int32_t count,
                       IntersectionSlot* table)
{
    Straight s;
    const PolygonData* poly = polygon_of(polygon);
    if (!poly || !read_straight(line, &s) || same_point(s.p0, s.p1))
        return 0;
    auto keeps = [&](const Crossing& x) { return !restrict_to_extent || end_rule_keeps(s, x.point, x.t); };
    int added = 0;
    if (poly->convex) {
        Crossing found[2] = {};
        int n = 0;
        for (int32_t k = 0; k < poly->count && n < 2; ++k)
            n += line_edge_crossing(s, edge_of(poly, k), &found[n]) ? 1 : 0;
        sort_two(n, found);
        for (int i = 0; i < n; ++i)
            if (keeps(found[i]) && add_solution(count, table, found[i].point, i))
                ++added;
        return added;
    }
    for (int32_t k = 0; k < poly->count; ++k) {
        Crossing x{};
        if (line_edge_crossing(s, edge_of(poly, k), &x) && keeps(x) && add_solution(count, table, x.point, k))
            ++added;
    }
    return added;
}

int solve_polygons(FigObject* first, FigObject* second, int32_t count, IntersectionSlot* table)
{
    const PolygonData* pa = polygon_of(first);
    const PolygonData* pb = polygon_of(second);
    if (!pa || !pb)
        return 0;
    int added = 0;
    for (int32_t i = 0; i < pa->count; ++i)
        for (int32_t j = 0; j < pb->count; ++j) {
            Vec2 point{0.0, 0.0};
            if (edge_edge_crossing(edge_of(pa, i), edge_of(pb, j), &point) &&
                add_solution(count, table, point, i * pb->count + j))
                ++added;
        }
    return added;
}

// Crossings of edge k's full line with the circle by edge parameter, with
// the degenerate cases; the circle's frame is active. 0 to 2.
int edge_circle_crossings(const Straight& e, const Round& c, Crossing out[2])
{
    double d = 0.0, angle = 0.0;
    if (c.radius == 0.0) {
        Vec2 foot{0.0, 0.0};
        double t = 0.0;
        if (same_point(e.p0, e.p1)) {
            if (geo_distance(&c.centre, &d, &e.p0) != 1 || d > GEO_EPSILON)
                return 0;
        } else if (geo_project_point_on_line(&e.p0, &e.p1, GEO_LINE, &c.centre, &foot, &t, &d) < 0 ||
                   d > GEO_EPSILON) {
            return 0;
        }
        out[0] = Crossing{c.centre, t, 0.0, 0.0};
        return 1;
    }
    if (same_point(e.p0, e.p1)) {
        if (geo_project_point_on_circle(&c.centre, &e.p0, nullptr, &angle, &d, c.radius) != 1 || d > GEO_EPSILON)
            return 0;
        out[0] = Crossing{e.p0, 0.0, angle, 0.0};
        return 1;
    }
    return line_circle_crossings(e, c, out);
}

int solve_circle_polygon(FigObject* circle, FigObject* polygon, int restrict_to_extent, int32_t count,
                         IntersectionSlot* table)
{
    FrameGuard frame;
    frame.pushed = obj_push_coordsystem_frame(circle);
    Round c;
    const PolygonData* poly = polygon_of(polygon);
    if (!poly || !read_round(circle, &c) || c.radius < 0.0)
        return 0;
    int added = 0;
    for (int32_t k = 0; k < poly->count; ++k) {
        Straight e = edge_of(poly, k);
        Crossing found[2] = {};
        int n = edge_circle_crossings(e, c, found);
        for (int32_t i = 0; i < 2 && n > 0; ++i) {
            const Crossing& x = found[n == 1 ? 0 : i];
            if (restrict_to_extent && !(end_rule_keeps(e, x.point, x.t) && arc_rule_keeps(c, x.angle)))
                continue;
            if (add_solution(count, table, x.point, 2 * k + i))
                ++added;
        }
    }
    return added;
}

int solve_conic_polygon(FigObject* conic, FigObject* polygon, int restrict_to_extent, int32_t count,
                        IntersectionSlot* table)
{
    const ConicRecord* record = conic_record(conic);
    const PolygonData* poly = polygon_of(polygon);
    if (!record || !poly)
        return 0;
    int added = 0;
    for (int32_t k = 0; k < poly->count; ++k) {
        Straight e = edge_of(poly, k);
        Crossing found[2] = {};
        int n = same_point(e.p0, e.p1) ? 0 : line_conic_crossings(record, e.p0, e.p1, found);
        for (int32_t i = 0; i < 2 && n > 0; ++i) {
            const Crossing& x = found[n == 1 ? 0 : i];
            if (restrict_to_extent && !end_rule_keeps(e, x.point, x.t))
                continue;
            if (add_solution(count, table, x.point, 2 * k + i))
                ++added;
        }
    }
    return added;
}

// ---- Chains of samples ---------------------------------------------------------------------

// Visits each drawable segment of the chain, in chain order.
template <class Visit>
void for_each_chain_segment(const LocusSample* head, Visit visit)
{
    for (const LocusSample* s = head; s; s = s->next)
        if (locus_pair_drawable(s))
            visit(s->point, s->next->point);
}

// A parameter along a closed segment: within the tolerance of an end it
// becomes that end; false when still outside.
bool snap_closed(double* t)
{
    if (*t < 0.0 && *t > -GEO_EPSILON)
        *t = 0.0;
    if (*t > 1.0 && *t < GEO_UPPER_SNAP)
        *t = 1.0;
    return *t >= 0.0 && *t <= 1.0;
}

// Crossings collected along a chain, in automatic storage while few. A
// failed growth marks the list failed, and its case then answers 0.
struct CrossingList {
    Crossing local[INTERS_LOCAL_SLOTS];
    double local_keys[INTERS_LOCAL_SLOTS];
    Crossing* items = local;
    double* keys = local_keys;
    size_t size = 0;
    size_t capacity = INTERS_LOCAL_SLOTS;
    bool failed = false;
    CrossingList() = default;
    CrossingList(const CrossingList&) = delete;
    CrossingList& operator=(const CrossingList&) = delete;
    ~CrossingList() { release(); }
    void release()
    {
        if (items != local)
            mem_free(items);
        if (keys != local_keys)
            mem_free(keys);
        items = local;
        keys = local_keys;
    }
    void push(const Crossing& x, double key)
    {
        if (failed)
            return;
        if (size == capacity && !grow()) {
            failed = true;
            return;
        }
        items[size] = x;
        keys[size] = key;
        ++size;
    }
    bool grow()
    {
        size_t wanted = capacity * 2;
        Crossing* more = static_cast<Crossing*>(mem_alloc_zeroed(sizeof(Crossing) * wanted));
        double* more_keys = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * wanted));
        if (!more || !more_keys) {
            mem_free(more);
            mem_free(more_keys);
            return false;
        }
        std::memcpy(more, items, sizeof(Crossing) * size);
        std::memcpy(more_keys, keys, sizeof(double) * size);
        release();
        items = more;
        keys = more_keys;
        capacity = wanted;
        return true;
    }
};

// Sorts the crossings by their keys (stable), numbers them in that order and
// adds the first `count`, leaving out those the rule drops. The number added.
template <class Keeps>
int add_sorted(CrossingList& found, int restrict_to_extent, int32_t count, IntersectionSlot* table, Keeps keeps)
{
    if (found.failed)
        return 0;
    Crossing* items = found.items;
    double* keys = found.keys;
    size_t* order = static_cast<size_t*>(mem_alloc_zeroed(sizeof(size_t) * (found.size + 1)));
    if (!order)
        return 0;
    for (size_t i = 0; i < found.size; ++i)
        order[i] = i;
    std::stable_sort(order, order + found.size, [&](size_t l, size_t r) { return keys[l] < keys[r]; });
    int added = 0;
    for (size_t k = 0; k < found.size && int32_t(k) < count; ++k) {
        const Crossing& x = items[order[k]];
        if (restrict_to_extent && !keeps(x))
            continue;
        if (!add_solution(count, table, x.point, int32_t(k)))
            break;
        ++added;
    }
    mem_free(order);
    return added;
}

}  // namespace

namespace {

// The rough crossing refined through the curve's family: true and *point,
// false (point untouched) when the family keeps rough points or fails.
bool refine_line_crossing(FigObject* curve, Vec2* point, const LocusSample* end1, const LocusSample* end2,
                          const Vec2* line_p1, const Vec2* line_p2)
{
    const SampledCurveServices* family = obj_sampled_curve(curve);
    return family && family->refine_line_crossing &&
           family->refine_line_crossing(curve, point, end1, end2, line_p1, line_p2) == 1;
}

// As refine_line_crossing for two curves, which must be of one family.
bool refine_pair_crossing(FigObject* a, FigObject* b, Vec2* point, const LocusSample* a1, const LocusSample* a2,
                          const LocusSample* b1, const LocusSample* b2)
{
    const SampledCurveServices* family = obj_sampled_curve(a);
    return family && obj_sampled_curve(b) == family && family->refine_pair_crossing &&
           family->refine_pair_crossing(a, b, point, a1, a2, b1, b2) == 1;
}

// The straight object against the chain; each crossing refined through the
// curve's family when a curve is given (its rough point stays when the
// refinement fails).
int line_chain(FigObject* line, const LocusSample* head, FigObject* curve, int restrict_to_extent, int32_t count,
               IntersectionSlot* table)
{
    Straight s;
    if (!read_straight(line, &s) || same_point(s.p0, s.p1))
        return 0;
    double dx = s.p1.x - s.p0.x, dy = s.p1.y - s.p0.y;
    CrossingList found;
    for (const LocusSample* sample = head; sample; sample = sample->next) {
        if (!locus_pair_drawable(sample))
            continue;
        const Vec2& a = sample->point;
        const Vec2& b = sample->next->point;
        Vec2 point{0.0, 0.0};
        double t = 0.0, u = 0.0;
        if (same_point(a, b) || geo_intersect_lines(&s.p0, &s.p1, GEO_LINE, &a, &b, GEO_SEGMENT, &point, &t, &u) != 1)
            continue;
        Vec2 refined = point;
        if (curve && refine_line_crossing(curve, &refined, sample, sample->next, &s.p0, &s.p1)) {
            point = refined;
            t = ((point.x - s.p0.x) * dx + (point.y - s.p0.y) * dy) / (dx * dx + dy * dy);
        }
        found.push(Crossing{point, t, 0.0, 0.0}, t);
    }
    return add_sorted(found, restrict_to_extent, count, table,
                      [&](const Crossing& x) { return end_rule_keeps(s, x.point, x.t); });
}

// Two chains in the order found; each crossing refined through the first
// curve's family when both curves are given.
int chain_chain(const LocusSample* first, const LocusSample* second, FigObject* curve1, FigObject* curve2,
                int32_t count, IntersectionSlot* table)
{
    int added = 0;
    for (const LocusSample* a = first; a && added < count; a = a->next) {
        if (!locus_pair_drawable(a))
            continue;
        for (const LocusSample* c = second; c && added < count; c = c->next) {
            if (!locus_pair_drawable(c))
                continue;
            Vec2 point{0.0, 0.0};
            if (!segment_crossing(a->point, a->next->point, c->point, c->next->point, &point))
                continue;
            Vec2 refined = point;
            if (curve1 && curve2 && refine_pair_crossing(curve1, curve2, &refined, a, a->next, c, c->next))
                point = refined;
            if (!add_solution(count, table, point, added))
                return added;
            ++added;
        }
    }
    return added;
}

}  // namespace

int inters_line_chain(FigObject* line, const LocusSample* head, int restrict_to_extent, int32_t count,
                      IntersectionSlot* table)
{
    if (!line || !head)
        return -1;
    if (!table || count < 1)
        return -2;
    return line_chain(line, head, nullptr, restrict_to_extent, count, table);
}

int inters_circle_chain(FigObject* circle, const LocusSample* head, int restrict_to_extent, int32_t count,
                        IntersectionSlot* table)
{
    if (!circle || !head)
        return -1;
    if (!table || count < 1)
        return -2;
    FrameGuard frame;
    frame.pushed = obj_push_coordsystem_frame(circle);
    Round c;
    if (!read_round(circle, &c) || !(c.radius > 0.0))
        return 0;
    CrossingList found;
    for_each_chain_segment(head, [&](const Vec2& a, const Vec2& b) {
        if (same_point(a, b))
            return;
        Crossing x[2] = {};
        int n = geo_intersect_line_circle(&a, &b, GEO_LINE, &c.centre, c.radius, &x[0].point, &x[0].angle, &x[0].t,
                                          &x[1].point, &x[1].angle, &x[1].t);
        for (int i = 0; i < n; ++i) {
            if (!snap_closed(&x[i].t))
                continue;
            found.push(x[i], x[i].angle);
        }
    });
    return add_sorted(found, restrict_to_extent, count, table,
                      [&](const Crossing& x) { return arc_rule_keeps(c, x.angle); });
}

int inters_polygon_chain(FigObject* polygon, const LocusSample* head, int32_t count, IntersectionSlot* table)
{
    if (!polygon || !head)
        return -1;
    if (!table || count < 1)
        return -2;
    const PolygonData* poly = polygon_of(polygon);
    if (!poly)
        return 0;
    CrossingList found;
    for (int32_t k = 0; k < poly->count; ++k) {
        Straight e = edge_of(poly, k);
        for_each_chain_segment(head, [&](const Vec2& c, const Vec2& d) {
            Vec2 point{0.0, 0.0};
            if (!segment_crossing(e.p0, e.p1, c, d, &point))
                return;
            double dx = e.p1.x - e.p0.x, dy = e.p1.y - e.p0.y;
            double fraction = ((point.x - e.p0.x) * dx + (point.y - e.p0.y) * dy) / (dx * dx + dy * dy);
            found.push(Crossing{point, 0.0, 0.0, 0.0}, k + fraction);
        });
    }
    return add_sorted(found, 0, count, table, [](const Crossing&) { return true; });
}

int inters_chain_chain(const LocusSample* first, const LocusSample* second, int32_t count,
                       IntersectionSlot* table)
{
    if (!first || !second)
        return -1;
    if (!table || count < 1)
        return -2;
    return chain_chain(first, second, nullptr, nullptr, count, table);
}

int inters_conic_chain(FigObject* conic, const LocusSample* head, int32_t count, IntersectionSlot* table)
{
    if (!conic || !head)
        return -1;
    if (!table || count < 1)
        return -2;
    const ConicRecord* record = conic_record(conic);
    if (!record)
        return 0;
    int added = 0;
    for (const LocusSample* s = head; s && added < count; s = s->next) {
        if (!locus_pair_drawable(s) || same_point(s->point, s->next->point))
            continue;
        Crossing found[2] = {};
        int n = line_conic_crossings(record, s->point, s->next->point, found, GEO_SEGMENT);
        for (int i = 0; i < n && added < count; ++i) {
            if (!add_solution(count, table, found[i].point, added))
                return added;
            ++added;
        }
    }
    return added;
}

namespace {

// The chain of a defined sampled curve with at least one sample; else null.
const LocusSample* current_chain(FigObject* obj)
{
    if (!acc_current(obj))
        return nullptr;
    const SampledCurveServices* curve = obj_sampled_curve(obj);
    return curve ? curve->sample_chain(obj) : nullptr;
}

// The pairs with a locus or graph: its count is only the capacity. Graph
// crossings with straight objects and with graphs are refined on the curve.
int solve_sampled(FigObject* first, FigObject* second, int restrict_to_extent, int32_t count,
                  IntersectionSlot* table)
{
    bool graph1 = obj_is_graph(first), graph2 = obj_is_graph(second);
    bool sampled1 = graph1 || obj_is_locus(first), sampled2 = graph2 || obj_is_locus(second);
    if (sampled1 && sampled2) {
        if (graph1 != graph2)
            return -1;
        const LocusSample* a = current_chain(first);
        const LocusSample* b = current_chain(second);
        if (!a || !b)
            return 0;
        return graph1 ? chain_chain(a, b, first, second, count, table) : chain_chain(a, b, nullptr, nullptr, count, table);
    }
    if (!sampled1 && !sampled2)
        return -1;
    FigObject* curve = sampled1 ? first : second;
    FigObject* other = sampled1 ? second : first;
    bool straight = obj_line_geometry(other) != nullptr, round = obj_circle_data(other) != nullptr;
    bool polygon = obj_polygon_data(other) != nullptr, conic = obj_conic_data(other) != nullptr;
    if (!straight && !round && !polygon && !conic)
        return -1;
    const LocusSample* head = current_chain(curve);
    if (!head)
        return 0;
    if (straight)
        return line_chain(other, head, graph1 || graph2 ? curve : nullptr, restrict_to_extent, count, table);
    if (round)
        return inters_circle_chain(other, head, restrict_to_extent, count, table);
    if (polygon)
        return inters_polygon_chain(other, head, count, table);
    return inters_conic_chain(other, head, count, table);
}

}  // namespace

int obj_inters_line_circle_solution(FigObject* line, FigObject* circle, int32_t index, Vec2* out)
{
    if (!out || !obj_line_geometry(line) || !obj_circle_data(circle))
        return 0;
    if (obj_outside_every_frame(circle)) {
        Straight s;
        Round c;
        if (!read_straight(line, &s) || !read_round(circle, &c))
            return 0;
        if (!c.arc && c.radius > 0.0 && !same_point(s.p0, s.p1))
            return inters_closed::line_circle(*obj_line_geometry(line), c.centre, c.radius, index, out);
    }
    int r = with_line_circle(line, circle, [&](int n, const Crossing* found, auto keeps) {
        return pick_of_pair(n, found, index, out, keeps);
    });
    return r > 0 ? 1 : 0;
}

int obj_inters_circles_solution(FigObject* first, FigObject* second, int32_t index, Vec2* out)
{
    if (!out || !obj_circle_data(first) || !obj_circle_data(second))
        return 0;
    if (in_no_system(first) && in_no_system(second) && !geo_frame_active()) {
        Round a, b;
        if (!read_round(first, &a) || !read_round(second, &b))
            return 0;
        if (!a.arc && !b.arc && a.radius > 0.0 && b.radius > 0.0)
            return inters_closed::circles(a.centre, a.radius, b.centre, b.radius, index, out);
    }
    int r = with_circles(first, second, [&](int n, const Crossing* found, auto keeps) {
        return pick_of_pair(n, found, index, out, keeps);
    });
    return r > 0 ? 1 : 0;
}

int obj_inters_straight_pair(FigObject* first, FigObject* second, Vec2* out)
{
    Straight a, b;
    if (!out || !read_straight(first, &a) || !read_straight(second, &b))
        return 0;
    Vec2 point{0.0, 0.0};
    if (same_point(a.p0, a.p1)) {
        if (!degenerate_on(a, b))
            return 0;
        point = a.p0;
    } else if (same_point(b.p0, b.p1)) {
        if (!degenerate_on(b, a))
            return 0;
        point = b.p0;
    } else if (!inters_closed::straight_pair(*obj_line_geometry(first), *obj_line_geometry(second), &point)) {
        // They miss or run parallel: what geo_intersect_lines answers.
        return 0;
    }
    *out = point;
    return 1;
}

int obj_intersect_objects(FigObject* first, FigObject* second, int restrict_to_extent, int32_t count,
                          IntersectionSlot* table)
{
    if (!first || !second)
        return -1;
    if (!table || count < 1)
        return -2;
    bool line1 = obj_line_geometry(first) != nullptr, line2 = obj_line_geometry(second) != nullptr;
    if (line1 && line2)
        return count != 1 ? -3 : solve_lines(first, second, count, table);
    bool round1 = obj_circle_data(first) != nullptr, round2 = obj_circle_data(second) != nullptr;
    if ((line1 && round2) || (round1 && line2)) {
        if (count != 2)
            return -3;
        return line1 ? solve_line_circle(first, second, restrict_to_extent, count, table)
                     : solve_line_circle(second, first, restrict_to_extent, count, table);
    }
    bool conic1 = obj_conic_data(first) != nullptr, conic2 = obj_conic_data(second) != nullptr;
    bool poly1 = obj_polygon_data(first) != nullptr, poly2 = obj_polygon_data(second) != nullptr;
    if ((line1 && conic2) || (conic1 && line2)) {
        if (count != 2)
            return -3;
        return line1 ? solve_line_conic(first, second, restrict_to_extent, count, table)
                     : solve_line_conic(second, first, restrict_to_extent, count, table);
    }
    if ((line1 && poly2) || (poly1 && line2)) {
        FigObject* polygon = poly1 ? first : second;
        const PolygonData* data = obj_polygon_data(polygon);
        if (count != (data->convex ? 2 : data->count))
            return -3;
        return line1 ? solve_line_polygon(first, second, restrict_to_extent, count, table)
                     : solve_line_polygon(second, first, restrict_to_extent, count, table);
    }
    if (poly1 && poly2) {
        if (count != obj_polygon_data(first)->count * obj_polygon_data(second)->count)
            return -3;
        return solve_polygons(first, second, count, table);
    }
    if (round1 && round2)
        return count != 2 ? -3 : solve_circles(first, second, restrict_to_extent, count, table);
    if ((round1 && poly2) || (poly1 && round2)) {
        FigObject* polygon = poly1 ? first : second;
        if (count != 2 * obj_polygon_data(polygon)->count)
            return -3;
        return round1 ? solve_circle_polygon(first, second, restrict_to_extent, count, table)
                      : solve_circle_polygon(second, first, restrict_to_extent, count, table);
    }
    if (conic1 && conic2)
        return count != 4 ? -3 : solve_conics(first, second, count, table);
    if ((round1 && conic2) || (conic1 && round2)) {
        if (count != 4)
            return -3;
        return round1 ? solve_circle_conic(first, second, restrict_to_extent, count, table)
                      : solve_circle_conic(second, first, restrict_to_extent, count, table);
    }
    if ((conic1 && poly2) || (poly1 && conic2)) {
        FigObject* polygon = poly1 ? first : second;
        if (count != 2 * obj_polygon_data(polygon)->count)
            return -3;
        return conic1 ? solve_conic_polygon(first, second, restrict_to_extent, count, table)
                      : solve_conic_polygon(second, first, restrict_to_extent, count, table);
    }
    return solve_sampled(first, second, restrict_to_extent, count, table);
}
