// Circles and arcs: records, computations, parent rules and the drawing and
// picking queries that the kernel dispatches to.

#include "kernel/kinds/circle.h"

#include <cfloat>
#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/delete_selection.h"
#include "kernel/kind_table.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_plane_util.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"

namespace {

// Centre, radius and reference angle of any circle or arc, read through the
// record the object really holds.
struct CircleHead {
    Vec2 center;
    double radius;
    double ref_angle;
};

bool read_head(const FigObject* obj, CircleHead* out)
{
    if (const ArcData* arc = obj_arc_data(obj)) {
        *out = CircleHead{arc->center, arc->radius, arc->start_angle};
        return true;
    }
    if (const CircleData* c = obj_circle_data(obj)) {
        *out = CircleHead{c->center, c->radius, obj_circle_ref_angle(obj)};
        return true;
    }
    return false;
}

bool is_full_circle(const FigObject* obj)
{
    return obj && kind_is_full_circle(obj->kind);
}

bool is_arc(const FigObject* obj)
{
    return obj && kind_is_arc(obj->kind);
}

bool line_points_of(FigObject* obj, Vec2* p0, Vec2* p1)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line)
        return false;
    *p0 = line->p0;
    *p1 = line->p1;
    return true;
}

// Radius and reference direction of B around A, both measured in the
// active frame. A radius of 0 has no direction, so the reference the circle
// holds is kept.
bool radius_and_direction(const Vec2& a, const Vec2& b, CircleData* out)
{
    int found = geo_circle_radius_direction(&a, &b, &out->radius, &out->ref_direction);
    if (found == 1)
        out->ref_pending = 1;
    return found >= 0;
}

// A reference angle known at once.
void set_ref_angle(CircleData* c, double angle)
{
    c->ref_angle = angle;
    c->ref_pending = 0;
}

// The reference of a circle or arc onto a full circle's record, still
// pending when it is pending in the source: the angle stays the source's.
void copy_reference(const FigObject* src, CircleData* dst)
{
    if (const ArcData* arc = obj_arc_data(src)) {
        set_ref_angle(dst, arc->start_angle);
        return;
    }
    const CircleData* c = obj_circle_data(src);
    dst->ref_angle = c->ref_angle;
    dst->ref_pending = c->ref_pending;
    dst->ref_direction = c->ref_direction;
}

// Parents near the ends of the double range can give a circle whose radius
// or centre overflows: that is no circle, as it is no point or line.
bool finite_circle(const Vec2& centre, double radius, double angle)
{
    return std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(radius) && std::isfinite(angle);
}

// A pending direction is finite when the radius is, the radius being its
// length or the source's.
bool finite_circle(const CircleData& c)
{
    return finite_circle(c.center, c.radius, c.ref_pending ? 0.0 : c.ref_angle);
}

// The plane transforms shared by circles and arcs, applied in place to
// points. The source object itself is parent 0; its parameters follow.
bool transform_of_subtype(int32_t subtype, TransformBlock block, TransformStep* out)
{
    int32_t step = subtype - block;
    if (step < TRANSFORM_CENTRAL_SYMMETRY || step > TRANSFORM_DILATE)
        return false;
    *out = static_cast<TransformStep>(step);
    return true;
}

bool apply_transform(TransformStep t, FigObject* const* parents, Vec2* points, int32_t count, double* ratio)
{
    Vec2 a{}, b{};
    double value = 0.0;
    switch (t) {
    case TRANSFORM_CENTRAL_SYMMETRY:
        return obj_point_position(parents[1], &a) && geo_central_symmetry(&a, count, points) == 1;
    case TRANSFORM_AXIAL_SYMMETRY:
        return line_points_of(parents[1], &a, &b) && geo_reflect_points(&b, &a, count, points) == 1;
    case TRANSFORM_TRANSLATE_VECTOR:
        return line_points_of(parents[1], &a, &b) && geo_translate_by_points(&b, &a, count, points) == 1;
    case TRANSFORM_TRANSLATE_2P:
        return obj_point_position(parents[1], &a) && obj_point_position(parents[2], &b) &&
               geo_translate_by_points(&b, &a, count, points) == 1;
    case TRANSFORM_ROTATE:
        return obj_point_position(parents[1], &a) && obj_number_parameter(parents[2], 1, &value) &&
               geo_rotate_points(&a, count, points, value) == 1;
    case TRANSFORM_DILATE:
        if (!obj_point_position(parents[1], &a) || !obj_number_parameter(parents[2], 0, &value))
            return false;
        *ratio = value;
        return geo_dilate_points(value, count, &a, points) == 1;
    }
    return false;
}

// ---- Parent rules ---------------------------------------------------------------

bool all_points(FigObject* const* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!obj_is_point(p[i]))
            return false;
    return true;
}

// Points, no two the same.
bool distinct_points(FigObject* const* p, int32_t n)
{
    if (!all_points(p, n))
        return false;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (p[i] == p[j])
                return false;
    return true;
}

// The parents of an image (source first) after the source test.
bool transform_parents_fit(TransformStep t, FigObject* const* p, int32_t count)
{
    switch (t) {
    case TRANSFORM_CENTRAL_SYMMETRY: return count == 2 && obj_is_point(p[1]);
    case TRANSFORM_AXIAL_SYMMETRY: return count == 2 && obj_has_line(p[1]);
    case TRANSFORM_TRANSLATE_VECTOR: return count == 2 && obj_is_vector(p[1]);
    case TRANSFORM_TRANSLATE_2P: return count == 3 && all_points(p + 1, 2);
    case TRANSFORM_ROTATE:
    case TRANSFORM_DILATE: return count == 3 && obj_is_point(p[1]) && obj_is_number(p[2]);
    }
    return false;
}

bool built_circle_parents_fit(FigObject* const* p, int32_t count, int32_t subtype)
{
    switch (subtype) {
    case SUB_COMPASS_2P: return count == 3 && all_points(p, 3) && p[0] != p[1];
    case SUB_COMPASS_SEGMENT: return count == 2 && obj_is_segment(p[0]) && obj_is_point(p[1]);
    case SUB_COMPASS_CIRCLE: return count == 2 && is_full_circle(p[0]) && obj_is_point(p[1]);
    case SUB_COMPASS_NUMBER: return count == 2 && obj_is_number(p[0]) && obj_is_point(p[1]);
    default: break;
    }
    TransformStep t;
    return transform_of_subtype(subtype, BLOCK_CIRCLE, &t) && count >= 1 &&
           is_full_circle(p[0]) && transform_parents_fit(t, p, count);
}

bool built_arc_parents_fit(FigObject* const* p, int32_t count, int32_t subtype)
{
    TransformStep t;
    return transform_of_subtype(subtype, BLOCK_ARC, &t) && count >= 1 && is_arc(p[0]) &&
           transform_parents_fit(t, p, count);
}

// ---- Computations of built circles and arcs ---------------------------------------------

bool compute_compass(FigObject* const* p, int32_t subtype, CircleData* out)
{
    switch (subtype) {
    case SUB_COMPASS_2P: {
        Vec2 a{}, b{};
        return obj_point_position(p[0], &a) && obj_point_position(p[1], &b) &&
               obj_point_position(p[2], &out->center) && radius_and_direction(a, b, out);
    }
    case SUB_COMPASS_SEGMENT: {
        const LineData* seg = obj_line_geometry(p[0]);
        return seg && seg->mode == GEO_SEGMENT && obj_point_position(p[1], &out->center) &&
               radius_and_direction(seg->p0, seg->p1, out);
    }
    case SUB_COMPASS_CIRCLE: {
        CircleHead source{};
        if (!read_head(p[0], &source) || !obj_point_position(p[1], &out->center))
            return false;
        out->radius = source.radius;
        set_ref_angle(out, 0.0);
        return true;
    }
    case SUB_COMPASS_NUMBER: {
        double r = 0.0;
        if (!obj_number_parameter(p[0], 0, &r) || r < 0.0 || !obj_point_position(p[1], &out->center))
            return false;
        out->radius = r;
        set_ref_angle(out, 0.0);
        return true;
    }
    default: return false;
    }
}

bool compute_circle_image(FigObject* const* p, int32_t count, int32_t subtype, CircleData* out)
{
    TransformStep t;
    const CircleData* source = count >= 1 ? obj_circle_data(p[0]) : nullptr;
    if (!source || !transform_of_subtype(subtype, BLOCK_CIRCLE, &t))
        return false;
    Vec2 centre = source->center;
    double ratio = 1.0;
    if (!apply_transform(t, p, &centre, 1, &ratio))
        return false;
    out->center = centre;
    out->radius = std::fabs(source->radius * ratio);
    copy_reference(p[0], out);
    return true;
}

bool compute_arc_image(FigObject* const* p, int32_t count, int32_t subtype, ArcData* out)
{
    TransformStep t;
    const ArcData* source = count >= 1 ? obj_arc_data(p[0]) : nullptr;
    if (!source || !transform_of_subtype(subtype, BLOCK_ARC, &t))
        return false;
    double ratio = 1.0;
    if (t == TRANSFORM_TRANSLATE_VECTOR || t == TRANSFORM_TRANSLATE_2P) {
        // A translation keeps every angle, so only the points move.
        Vec2 points[3] = {source->start_point, source->end_point, source->center};
        if (!apply_transform(t, p, points, 3, &ratio))
            return false;
        out->start_point = points[0];
        out->end_point = points[1];
        out->center = points[2];
        out->radius = source->radius;
        out->start_angle = source->start_angle;
        out->sweep = source->sweep;
        return true;
    }
    // Other transforms may turn or mirror the arc: it is rebuilt through the
    // images of its start, middle and end.
    Vec2 points[3] = {source->start_point, {}, source->end_point};
    if (geo_point_at_polar(source->radius, source->start_angle + source->sweep / 2.0, &source->center,
                           &points[1]) != 1)
        return false;
    if (!apply_transform(t, p, points, 3, &ratio))
        return false;
    ArcData result = *out;
    if (geo_circle_through_points(&points[0], &points[1], &points[2], &result.center, &result.radius,
                                  &result.start_angle, &result.sweep) != 1)
        return false;
    result.start_point = points[0];
    result.end_point = points[2];
    *out = result;
    return true;
}

// The object is of the kind and its parents fit it.
bool computable(const FigObject* obj, int32_t kind, int32_t subtype)
{
    return obj && obj->kind == kind && obj_check_circle_parents(obj->parents, kind, obj->parent_count, subtype);
}

// The two parents of a circle about a point through a point, read in place:
// reading the positions is the parent rule's point test.
// With Two, for an object known to have two parents that are both objects.
template <bool Two = false>
bool two_distinct_points(const FigObject* obj, const Vec2** a, const Vec2** b)
{
    if (!Two && (obj->parent_count != 2 || !obj->parents))
        return false;
    if (obj->parents[0] == obj->parents[1])
        return false;
    *a = Two ? obj_point_coords_of_object(obj->parents[0]) : obj_point_coords(obj->parents[0]);
    *b = Two ? obj_point_coords_of_object(obj->parents[1]) : obj_point_coords(obj->parents[1]);
    return *a && *b;
}

// The three parents of a circle through three points, read in place as
// above.
bool three_points_in_place(const FigObject* obj, const Vec2** out)
{
    FigObject* const* p = obj->parents;
    if (obj->parent_count != 3 || !p)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!(out[i] = obj_point_coords(p[i])))
            return false;
    return true;
}

// Positions of the three point parents of kinds 23 and 24.
bool three_points(FigObject* obj, Vec2* a, Vec2* b, Vec2* c)
{
    return obj_point_position(obj->parents[0], a) && obj_point_position(obj->parents[1], b) &&
           obj_point_position(obj->parents[2], c);
}

// ---- Queries ------------------------------------------------------------------------

void clear_crossings(GeoCrossings* c)
{
    if (c)
        *c = GeoCrossings{};
}

void rect_corners(const WorldRect& r, Vec2* lo, Vec2* hi)
{
    *lo = Vec2{r.x_min, r.y_min};
    *hi = Vec2{r.x_max, r.y_max};
}

// A circle's centre and radius for the queries: the circle's when given,
// else the arc's.
bool query_head(const CircleData* circle, const ArcData* arc, Vec2* centre, double* radius)
{
    if (circle) {
        *centre = circle->center;
        *radius = circle->radius;
        return true;
    }
    if (arc) {
        *centre = arc->center;
        *radius = arc->radius;
        return true;
    }
    return false;
}

bool to_frame(Vec2* p)
{
    return geo_to_frame_in_place(p) == 1;
}

// Hit test of a full circle against the pick box's corners in the circle's
// frame, where its radius is measured.
int hit_circle_in_frame(const CircleData& circle, const WorldRect& box, HitPart* out)
{
    Vec2 quad[4] = {{box.x_min, box.y_max}, {box.x_min, box.y_min}, {box.x_max, box.y_min}, {box.x_max, box.y_max}};
    CircleData local = circle;
    for (Vec2& v : quad)
        if (!to_frame(&v))
            return 0;
    if (!to_frame(&local.center))
        return 0;
    int inside = 0;
    if (obj_circle_meets_quad(&local, nullptr, quad, &inside) == 1)
        out->part = CIRCLE_HIT_OUTLINE;
    else if (inside)
        out->part = CIRCLE_HIT_DISC;
    return out->part ? 1 : 0;
}

int hit_circle_in_world(const CircleData& circle, const WorldRect& box, HitPart* out)
{
    GeoCrossings pieces;
    if (obj_circle_clip(&box, &circle, nullptr, &pieces) == 1) {
        out->part = CIRCLE_HIT_OUTLINE;
        return 1;
    }
    const Vec2 corners[4] = {{box.x_min, box.y_max}, {box.x_min, box.y_min}, {box.x_max, box.y_min}, {box.x_max, box.y_max}};
    const double r2 = circle.radius * circle.radius;
    bool some_inside = false, some_outside = false;
    for (int i = 0; i < 4 && !(some_inside && some_outside); ++i) {
        double dx = corners[i].x - circle.center.x, dy = corners[i].y - circle.center.y;
        if (dx * dx + dy * dy <= r2)
            some_inside = true;
        else
            some_outside = true;
    }
    if (!some_inside)
        return 0;
    out->part = some_outside ? CIRCLE_HIT_OUTLINE : CIRCLE_HIT_DISC;
    return 1;
}

int hit_arc(const ArcData& arc, const WorldRect& box, HitPart* out)
{
    Vec2 lo{}, hi{};
    rect_corners(box, &lo, &hi);
    if (geo_point_in_box(&arc.start_point, &lo, &hi) == 1) {
        *out = HitPart{CIRCLE_HIT_ARC_END, 0, 0};
        return 1;
    }
    if (geo_point_in_box(&arc.end_point, &lo, &hi) == 1) {
        *out = HitPart{CIRCLE_HIT_ARC_END, 1, 0};
        return 1;
    }
    GeoCrossings pieces;
    if (obj_circle_clip(&box, nullptr, &arc, &pieces) == 1) {
        *out = HitPart{CIRCLE_HIT_ARC, 0, 0};
        return 1;
    }
    return 0;
}

} // namespace

// ---- Data access ---------------------------------------------------------------------

double obj_circle_ref_angle(const FigObject* obj)
{
    if (const ArcData* arc = obj_arc_data(obj))
        return arc->start_angle;
    const CircleData* c = obj_circle_data(obj);
    if (!c)
        return 0.0;
    if (c->ref_pending) {
        // Taking the angle changes no value of the circle: the record keeps
        // it so that the next reader does not take it again.
        CircleData* taken = const_cast<CircleData*>(c);
        taken->ref_angle = geo_polar_angle(c->ref_direction);
        taken->ref_pending = 0;
    }
    return c->ref_angle;
}

int obj_has_circle_data(const FigObject* obj)
{
    return obj_circle_data(obj) ? 1 : 0;
}

int obj_copy_circle_geometry(const FigObject* src, FigObject* dst)
{
    CircleHead head{};
    if (!src || !dst || !read_head(src, &head) || !obj_has_circle_data(dst))
        return 0;
    if (ArcData* arc = obj_arc_data(dst)) {
        arc->center = head.center;
        arc->radius = head.radius;
        arc->start_angle = head.ref_angle;
    } else {
        CircleData* c = obj_circle_data(dst);
        c->center = head.center;
        c->radius = head.radius;
        copy_reference(src, c);
    }
    return 1;
}

int obj_copy_arc_data(const FigObject* src, FigObject* dst)
{
    const ArcData* from = obj_arc_data(src);
    ArcData* to = obj_arc_data(dst);
    if (!from || !to)
        return 0;
    const int32_t subtype = to->subtype;
    *to = *from;
    to->subtype = subtype;
    return 1;
}

int circle_set_radius_snapped(int32_t flags, double radius, FigObject* circle)
{
    if (!circle || circle->kind != KIND_CIRCLE_RADIUS || !std::isfinite(radius))
        return 0;
    double r = std::fabs(radius);
    if (flags & 1) {
        r = std::floor(2.0 * r + 0.5) * 0.5;
        if (r == 0.0)
            r = 0.5;
    }
    obj_circle_data(circle)->radius = r;
    return 1;
}

// ---- Computations -----------------------------------------------------------------------

int obj_compute_circle_center_radius(FigObject* obj)
{
    if (!computable(obj, KIND_CIRCLE_RADIUS, 0))
        return 0;
    CircleData* c = obj_circle_data(obj);
    // The radius is stored, not computed: one read from a file may be anything.
    if (!(c->radius >= 0.0) || !std::isfinite(c->radius))
        return 0;
    if (!obj_point_position(obj->parents[0], &c->center))
        return 0;
    set_ref_angle(c, 0.0);
    return 1;
}

namespace {

// The circle about a point through a point measured in its frame; out of
// line, and given the parents' positions by address, so that the world case
// pays for none of its scope and copies.
__attribute__((noinline)) int circle_about_point_in_frame(FigObject* obj, const Vec2* centre, const Vec2* on)
{
    const Vec2 at = *centre, through = *on;
    CoordFrameScope frame(obj);
    CircleData* c = static_cast<CircleData*>(obj_kind_data(obj));
    CircleData next = *c;
    next.center = at;
    if (!radius_and_direction(next.center, through, &next) || !finite_circle(next))
        return 0;
    *c = next;
    return 1;
}

}  // namespace

int obj_compute_circle_center_point(FigObject* obj)
{
    if (!obj || obj->kind != KIND_CIRCLE_POINT)
        return 0;
    return obj_compute_circle_center_point_of_kind(obj);
}

namespace {

// The circle about a point through a point outside every frame: what
// radius_and_direction measures without one.
inline __attribute__((always_inline)) int circle_about_point_in_world(FigObject* obj, const Vec2* centre,
                                                                      const Vec2* on)
{
    const Vec2 v{on->x - centre->x, on->y - centre->y};
    const double r = geo_vec::root_of_squares(v.x * v.x + v.y * v.y);
    // The radius is a number and finite exactly when the circle is: a centre
    // that is infinite or not a number gives a difference that is one of
    // those, and so a radius that is.
    if (!(r <= DBL_MAX))
        return 0;
    CircleData* c = static_cast<CircleData*>(obj_kind_data(obj));
    const bool moved = r > 0.0;
    if (!moved && !c->ref_pending && !std::isfinite(c->ref_angle))
        return 0;
    c->center = *centre;
    c->radius = r;
    if (moved) {
        c->ref_direction = v;
        c->ref_pending = 1;
    }
    return 1;
}

template <bool Two>
inline __attribute__((always_inline)) int circle_center_point(FigObject* obj)
{
    const Vec2 *centre = nullptr, *on = nullptr;
    if (!two_distinct_points<Two>(obj, &centre, &on))
        return 0;
    if (!obj_fast_outside_every_frame(obj))
        return circle_about_point_in_frame(obj, centre, on);
    return circle_about_point_in_world(obj, centre, on);
}

}  // namespace

int obj_compute_circle_center_point_of_kind(FigObject* obj)
{
    return circle_center_point<false>(obj);
}

int obj_compute_circle_center_point_of_two(FigObject* obj)
{
    return circle_center_point<true>(obj);
}

namespace {

// A circle through three points keeps its reference along the first point,
// its angle taken only when someone reads it.
inline void set_through_points(CircleData* c, const Vec2& centre, double radius, const Vec2& direction)
{
    c->center = centre;
    c->radius = radius;
    c->ref_direction = direction;
    c->ref_pending = 1;
}

// What the frame-aware construction below answers outside every frame: the
// same arithmetic, without its frame checks, zeroed outputs and call. Its
// tests for a point met twice and for a bisector without direction are
// left to the crossing: either gives a bisector whose direction is zero or
// not a number, which crosses nothing.
int circle_3pts_in_world(const Vec2& a, const Vec2& b, const Vec2& d, CircleData* c)
{
    Vec2 m1, m1b, m2, m2b, centre;
    geo_detail::bisector_points_of_two(a, b, d, &m1, &m1b, &m2, &m2b);
    if (geo_detail::crossing_of_directed_lines(m1, m1b, GEO_LINE, m2, m2b, GEO_LINE, &centre, nullptr, nullptr) != 1)
        return 0;
    const double radius = geo_vec::length(geo_vec::sub(a, centre));
    // The radius is the length of the direction, so that a positive one
    // has a direction; and a centre or first point that is infinite or not
    // a number gives a radius that is one of those too.
    if (!(radius > 0.0 && radius <= DBL_MAX))
        return 0;
    set_through_points(c, centre, radius, geo_vec::sub(a, centre));
    return 1;
}

}  // namespace

namespace {

// In a coordinate system the circle is the one through the points in the
// system's own coordinates; the frame-aware construction gives exactly that,
// with the centre handed back in world coordinates. Out of line, so that the
// circle outside every frame saves no registers for its calls.
__attribute__((noinline)) int circle_3pts_in_frame(FigObject* obj, const Vec2* a, const Vec2* b, const Vec2* d)
{
    CoordFrameScope frame(obj);
    CircleData* c = static_cast<CircleData*>(obj_kind_data(obj));
    Vec2 centre{}, direction{};
    double radius = 0.0;
    if (geo_circle_through_points_direction(a, b, d, &centre, &radius, &direction) != 1 ||
        !finite_circle(centre, radius, 0.0))
        return 0;
    set_through_points(c, centre, radius, direction);
    return 1;
}

}  // namespace

int obj_compute_circle_center_point_at(FigObject* obj, const Vec2* const* at, int32_t count)
{
    // Two parents that are one object keep their coordinates in one place.
    if (count != 2 || !obj_fast_outside_every_frame(obj))
        return -1;
    return at[0] == at[1] ? 0 : circle_about_point_in_world(obj, at[0], at[1]);
}

int obj_compute_circle_3pts_at(FigObject* obj, const Vec2* const* at, int32_t count)
{
    if (count != 3 || !obj_fast_outside_every_frame(obj))
        return -1;
    return circle_3pts_in_world(*at[0], *at[1], *at[2], static_cast<CircleData*>(obj_kind_data(obj)));
}

int obj_compute_circle_3pts(FigObject* obj)
{
    if (!obj || obj->kind != KIND_CIRCLE_3P)
        return 0;
    return obj_compute_circle_3pts_of_kind(obj);
}

int obj_compute_circle_3pts_of_kind(FigObject* obj)
{
    const Vec2* p[3];
    if (!three_points_in_place(obj, p))
        return 0;
    // Outside every frame the distinct-parents rule is left to the
    // arithmetic: a point given twice is a point met twice.
    if (obj_fast_outside_every_frame(obj))
        return circle_3pts_in_world(*p[0], *p[1], *p[2], static_cast<CircleData*>(obj_kind_data(obj)));
    FigObject* const* parents = obj->parents;
    if (parents[0] == parents[1] || parents[0] == parents[2] || parents[1] == parents[2])
        return 0;
    return circle_3pts_in_frame(obj, p[0], p[1], p[2]);
}

int obj_compute_arc_3pts(FigObject* obj)
{
    if (!computable(obj, KIND_ARC_3P, 0))
        return 0;
    CoordFrameScope frame(obj);
    Vec2 a{}, b{}, d{};
    if (!three_points(obj, &a, &b, &d))
        return 0;
    ArcData* arc = obj_arc_data(obj);
    ArcData next = *arc;
    if (geo_circle_through_points(&a, &b, &d, &next.center, &next.radius, &next.start_angle, &next.sweep) != 1 ||
        !finite_circle(next.center, next.radius, next.start_angle) || !std::isfinite(next.sweep))
        return 0;
    next.start_point = a;
    next.end_point = d;
    *arc = next;
    return 1;
}

int obj_compute_built_circle(FigObject* obj)
{
    CircleData* c = obj_circle_data(obj);
    const int32_t subtype = c ? c->subtype : 0;
    if (!computable(obj, KIND_BUILT_CIRCLE, subtype))
        return 0;
    CoordFrameScope frame(obj);
    CircleData next = *c;
    bool ok = subtype >= SUB_COMPASS_2P && subtype <= SUB_COMPASS_NUMBER
                  ? compute_compass(obj->parents, subtype, &next)
                  : compute_circle_image(obj->parents, obj->parent_count, subtype, &next);
    if (!ok || !finite_circle(next))
        return 0;
    *c = next;
    return 1;
}

int obj_compute_built_arc(FigObject* obj)
{
    ArcData* arc = obj_arc_data(obj);
    if (!arc || !computable(obj, KIND_BUILT_ARC, arc->subtype))
        return 0;
    CoordFrameScope frame(obj);
    ArcData next = *arc;
    if (!compute_arc_image(obj->parents, obj->parent_count, arc->subtype, &next) ||
        !finite_circle(next.center, next.radius, next.start_angle) || !std::isfinite(next.sweep))
        return 0;
    *arc = next;
    return 1;
}

// ---- Parents ------------------------------------------------------------------------------

int obj_check_circle_parents(FigObject* const* parents, int32_t kind, int32_t count, int32_t subtype)
{
    // Every recomputation of the commonest circles asks: their points are
    // tested in place, a point being never missing.
    switch (kind) {
    case KIND_CIRCLE_POINT: return parents && count == 2 && distinct_points(parents, 2);
    case KIND_CIRCLE_3P:
    case KIND_ARC_3P: return parents && count == 3 && distinct_points(parents, 3);
    default: break;
    }
    if (!obj_parents_present(parents, count))
        return 0;
    switch (kind) {
    case KIND_CIRCLE_RADIUS: return count == 1 && obj_is_point(parents[0]);
    case KIND_BUILT_CIRCLE: return built_circle_parents_fit(parents, count, subtype) ? 1 : 0;
    case KIND_BUILT_ARC: return built_arc_parents_fit(parents, count, subtype) ? 1 : 0;
    case KIND_MACRO_CIRCLE:
    case KIND_MACRO_ARC: return obj_macro_instance_parents_fit(parents, count);
    default: return 0;
    }
}

FigObject* obj_circle_center_object(FigObject* circle)
{
    if (!circle)
        return nullptr;
    int32_t index = -1;
    if (circle->kind == KIND_CIRCLE_RADIUS || circle->kind == KIND_CIRCLE_POINT)
        index = 0;
    else if (circle->kind == KIND_BUILT_CIRCLE) {
        int32_t subtype = obj_circle_data(circle)->subtype;
        if (subtype == SUB_COMPASS_2P)
            index = 2;
        else if (subtype >= SUB_COMPASS_SEGMENT && subtype <= SUB_COMPASS_NUMBER)
            index = 1;
    }
    if (index < 0 || index >= circle->parent_count || !obj_is_point(circle->parents[index]))
        return nullptr;
    return circle->parents[index];
}

// ---- Geometry ------------------------------------------------------------------------------

int obj_circle_clip(const WorldRect* rect, const CircleData* circle, const ArcData* arc, GeoCrossings* result)
{
    GeoCrossings local;
    GeoCrossings* pieces = result ? result : (arc ? &local : nullptr);
    clear_crossings(pieces);
    Vec2 centre{};
    double radius = 0.0;
    if (!rect || !query_head(circle, arc, &centre, &radius))
        return 0;
    Vec2 lo{}, hi{};
    rect_corners(*rect, &lo, &hi);
    int answer = geo_clip_circle_to_rect(&hi, &centre, &lo, pieces, radius);
    if (answer == -1) {
        if (radius == 0.0 && geo_point_in_box(&centre, &lo, &hi) == 1) {
            if (pieces)
                pieces->count = -2;
            return 1;
        }
        clear_crossings(pieces);
        return 0;
    }
    if (answer != 1) {
        clear_crossings(pieces);
        return 0;
    }
    if (!arc)
        return 1;
    if (geo_clip_arc(&arc->start_point, &arc->end_point, pieces, arc->start_angle, arc->sweep) == 1 &&
        pieces->count != 0)
        return 1;
    clear_crossings(pieces);
    return 0;
}

int obj_circle_meets_quad(const CircleData* circle, const ArcData* arc, const Vec2* quad, int* inside_disc)
{
    if (inside_disc)
        *inside_disc = 0;
    Vec2 centre{};
    double radius = 0.0;
    if (!quad || !query_head(circle, arc, &centre, &radius))
        return 0;
    GeoCrossings pieces;
    clear_crossings(&pieces);
    if (geo_clip_circle_to_quad(quad, &centre, arc ? &pieces : nullptr, inside_disc, radius) != 1)
        return 0;
    if (!arc)
        return 1;
    return geo_clip_arc(&arc->start_point, &arc->end_point, &pieces, arc->start_angle, arc->sweep) == 1 &&
                   pieces.count != 0
               ? 1
               : 0;
}

int obj_circle_emit(FigObject* circle, const WorldRect* rect, ObjGeometry* geom)
{
    if (!geom)
        return 0;
    geom->shape = 0;
    clear_crossings(&geom->crossings);
    for (double& v : geom->values)
        v = 0.0;
    CircleHead head{};
    if (!circle || !rect || !read_head(circle, &head))
        return 0;
    const ArcData* arc = obj_arc_data(circle);
    CoordFrameScope frame(circle);
    int visible = arc ? obj_circle_clip(rect, nullptr, arc, &geom->crossings)
                      : obj_circle_clip(rect, obj_circle_data(circle), nullptr, &geom->crossings);
    if (visible != 1)
        return 0;
    geom->shape = arc ? 2 : 1;
    geom->values[0] = head.center.x;
    geom->values[1] = head.center.y;
    geom->values[2] = head.radius;
    geom->values[3] = head.ref_angle;
    geom->values[4] = arc ? arc->sweep : 0.0;
    return 1;
}

int obj_circle_in_rect(FigObject* circle, const WorldRect* rect)
{
    if (!circle || !rect || !obj_has_circle_data(circle))
        return 0;
    CoordFrameScope frame(circle);
    if (const ArcData* arc = obj_arc_data(circle))
        return obj_circle_clip(rect, nullptr, arc, nullptr);
    return obj_circle_clip(rect, obj_circle_data(circle), nullptr, nullptr);
}

int obj_circle_in_quad(FigObject* circle, const Vec2* quad, int* inside_disc)
{
    if (inside_disc)
        *inside_disc = 0;
    if (!circle || !quad || !obj_has_circle_data(circle))
        return 0;
    CoordFrameScope frame(circle);
    Vec2 corners[4] = {quad[0], quad[1], quad[2], quad[3]};
    const ArcData* source_arc = obj_arc_data(circle);
    ArcData arc = source_arc ? *source_arc : ArcData{};
    CircleData full = source_arc ? CircleData{} : *obj_circle_data(circle);
    if (frame.pushed) {
        // The radius is in the system's units: the test runs in its coordinates.
        for (Vec2& v : corners)
            if (!to_frame(&v))
                return 0;
        if (source_arc ? !(to_frame(&arc.center) && to_frame(&arc.start_point) && to_frame(&arc.end_point))
                       : !to_frame(&full.center))
            return 0;
    }
    return source_arc ? obj_circle_meets_quad(nullptr, &arc, corners, inside_disc)
                      : obj_circle_meets_quad(&full, nullptr, corners, inside_disc);
}

int obj_circle_hit_part(FigObject* circle, const WorldRect* pick_box, HitPart* out)
{
    if (!out)
        return 0;
    *out = HitPart{};
    if (!circle || !pick_box || !obj_has_circle_data(circle))
        return 0;
    CoordFrameScope frame(circle);
    int hit = 0;
    if (const ArcData* arc = obj_arc_data(circle))
        hit = hit_arc(*arc, *pick_box, out);
    else if (frame.pushed)
        hit = hit_circle_in_frame(*obj_circle_data(circle), *pick_box, out);
    else
        hit = hit_circle_in_world(*obj_circle_data(circle), *pick_box, out);
    if (hit != 1) {
        *out = HitPart{};
        return 0;
    }
    return 1;
}

int obj_circle_distance(FigObject* circle, Vec2 position, double* out_distance)
{
    if (!out_distance)
        return 0;
    *out_distance = 0.0;
    CircleHead head{};
    if (!circle || !read_head(circle, &head))
        return 0;
    CoordFrameScope frame(circle);
    double d = 0.0;
    if (head.radius == 0.0)
        return geo_distance(&head.center, out_distance, &position) == 1 ? 1 : 0;
    double angle = 0.0;
    int projected = geo_project_point_on_circle(&head.center, &position, nullptr, &angle, &d, head.radius);
    if (projected == 0) {
        // From the centre every point of the circle, and of any arc of it, is
        // one radius away.
        *out_distance = head.radius;
        return 1;
    }
    if (projected != 1)
        return 0;
    if (const ArcData* arc = obj_arc_data(circle)) {
        double end_distance = -1.0;
        Vec2 nearest{};
        if (geo_arc_parameter(&position, &end_distance, arc->start_angle, arc->sweep, &arc->start_point, &nearest,
                              &angle, &arc->end_point) != 1)
            return 0;
        // Outside the arc its nearer end counts, measured like the circle.
        if (end_distance >= 0.0 && geo_distance(&nearest, &d, &position) != 1)
            return 0;
    }
    *out_distance = d;
    return 1;
}

// ---- Family operations -----------------------------------------------------------------------

int obj_circle_compute(FigObject* obj)
{
    if (!obj)
        return 0;
    switch (obj->kind) {
    case KIND_CIRCLE_RADIUS: return obj_compute_circle_center_radius(obj);
    case KIND_CIRCLE_POINT: return obj_compute_circle_center_point(obj);
    case KIND_CIRCLE_3P: return obj_compute_circle_3pts(obj);
    case KIND_ARC_3P: return obj_compute_arc_3pts(obj);
    case KIND_BUILT_CIRCLE: return obj_compute_built_circle(obj);
    case KIND_BUILT_ARC: return obj_compute_built_arc(obj);
    default: return 0;
    }
}

static int circle_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_circle_in_rect(obj, rect);
}

static int circle_meets_quad(FigObject* obj, const Vec2* quad, int /*axis_margin*/)
{
    int inside = 0;
    return obj_circle_in_quad(obj, quad, &inside);
}

int obj_circle_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    return obj_check_circle_parents(parents, kind, count, subtype);
}

int obj_circle_copy_data(FigObject* dst, const FigObject* src)
{
    if (!dst || !src)
        return 0;
    if (is_arc(src) && is_arc(dst))
        return obj_copy_arc_data(src, dst);
    if (is_full_circle(src) && is_full_circle(dst))
        return obj_copy_circle_geometry(src, dst);
    return 0;
}

int32_t obj_circle_build_subtype(FigObject* obj)
{
    if (!obj)
        return 0;
    if (obj->kind == KIND_BUILT_CIRCLE)
        return obj_circle_data(obj)->subtype;
    if (obj->kind == KIND_BUILT_ARC)
        return obj_arc_data(obj)->subtype;
    return 0;
}

// An arc drawn on a ghost circle through three points of its own takes the
// circle along.
static int32_t circle_delete_rule(FigObject* arc, DeleteScan* scan, int32_t fate)
{
    if (arc->kind != KIND_ARC_3P || arc->parent_count != 3)
        return fate;
    FigObject* circle = nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        FigObject* p = arc->parents[i];
        if (!obj_is_point_on(p) || p->parent_count < 1 || p->dependent_count != 1 || p->dependents[0] != arc)
            return fate;
        if (circle && p->parents[0] != circle)
            return fate;
        circle = p->parents[0];
    }
    if (obj_is_circle(circle) && (circle->state & STATE_GHOST))
        delete_scan_take(scan, circle);
    return fate;
}

// ---- The circle family's row ---------------------------------------------------------------

constexpr FamilyOps circle_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_circle_compute;
    ops.emit = obj_circle_emit;
    ops.meets_rect = circle_meets_rect;
    ops.meets_quad = circle_meets_quad;
    ops.hit_part = obj_circle_hit_part;
    ops.distance = obj_circle_distance;
    ops.parents_valid = obj_circle_parents_valid;
    ops.copy_data = obj_circle_copy_data;
    ops.build_subtype = obj_circle_build_subtype;
    ops.delete_rule = circle_delete_rule;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_set_circle_radius(FigObject* obj, int32_t flags, double radius)
{
    if (!obj || obj->kind != KIND_CIRCLE_RADIUS || !std::isfinite(radius))
        return 0;
    return circle_set_radius_snapped(flags, radius, obj) ? acc_changed(obj) : 0;
}

int obj_get_circle_center_radius(FigObject* obj, Vec2* out_center, double* out_radius)
{
    const CircleData* c = out_center && out_radius && acc_current(obj) ? obj_circle_data(obj) : nullptr;
    if (!c)
        return acc_fail(out_center, out_radius);
    *out_center = c->center;
    *out_radius = c->radius;
    return 1;
}

// ---- What the constructors ask ----------------------------------------------------------

size_t circle_record_size(int32_t kind)
{
    return kind == KIND_ARC_3P ? sizeof(ArcData) : sizeof(CircleData);
}

FigObject* arc_end_point_parent(FigObject* arc, int32_t index)
{
    if (!arc || arc->kind != KIND_ARC_3P)
        return nullptr;
    FigObject* p = obj_parent_at(arc, index == 0 ? 0 : 2);
    return obj_is_point(p) ? p : nullptr;
}
