// Angle marks: the arc or square corner at a vertex, and its images.
#include "kernel/kinds/anglemark.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/graph.h"
#include "kernel/kinds/image_points.h"
#include "kernel/kinds/point.h"
#include "kernel/constructors.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// Turns three points into the arc or square corner shown at an angle's vertex, clips that shape
// against a rectangle, and gives access to its settings. The compute functions fill the three
// points of a mark's record, and anglemark_compute_arc then derives the arc and the right-angle
// flag from them. Emission, the hit tests and the arc accessors read that stored result, so a mark
// must be computed before they mean anything. Computing, emitting and the rectangle test each hold
// a MarkFrame, because the stored angles are relative to the mark's own axes. The table near the
// end hands these functions to the kernel.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// π plus 0.001°: a larger angle is shown from its other side.
constexpr double kStraightLimit = 3.1416101068823132;

bool mark_kind(int32_t kind)
{
    return kind == KIND_ANGLE_MARK || kind == KIND_BUILT_ANGLE_MARK || kind == KIND_MACRO_ANGLE_MARK;
}

bool unit(Vec2* v)
{
    const double length = std::hypot(v->x, v->y);
    // The negated comparison also turns away a NaN length; on failure the vector is left as it
    // was.
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    v->x /= length;
    v->y /= length;
    return true;
}

// The mark's frame: its coordinate system's origin and axes cut to length
// 1, pushed for the life of the scope when the mark depends on a system.
struct MarkFrame {
    int pushed = 0;
    // With no coordinate system, or with axes that cannot be scaled to length 1, nothing is pushed
    // and the destructor pops nothing.
    explicit MarkFrame(FigObject* obj)
    {
        FigObject* cs = obj_get_first_coordsystem(obj);
        Vec2 origin{}, u{}, v{};
        if (!cs || !obj_get_coordsystem_origin(cs, &origin) || !obj_get_coordsystem_axes(cs, &u, &v) || !unit(&u) ||
            !unit(&v))
            return;
        pushed = geo_push_frame(&u, &v, &origin);
    }
    ~MarkFrame()
    {
        if (pushed)
            geo_pop_frame();
    }
    // A copy would pop the same frame a second time.
    MarkFrame(const MarkFrame&) = delete;
    MarkFrame& operator=(const MarkFrame&) = delete;
};

bool image_parents(FigObject* const* p, int32_t count, int32_t subtype)
{
    // The general fit test comes first, so p[0] is read only once the parent list has been
    // accepted.
    return obj_image_parents_fit(p, count, BLOCK_ANGLE_MARK, subtype) && obj_is_anglemark(p[0]);
}

// Clears only the computed fields; points and settings stay, so a later computation can succeed.
// Returning 0 lets callers leave in one statement.
int fail(AngleMarkData* d)
{
    d->arc = ArcData{};
    d->right = 0;
    return 0;
}

// The two sides of the square corner: Q0–Q1 and Q1–Q2.
int clip_corner(const WorldRect* rect, const AngleMarkData* d, ObjGeometry* geom)
{
    const double r = d->arc.radius;
    const Vec2 o = d->arc.center;
    // World directions of the two sides before rotation; in an active frame its own axes replace
    // these defaults.
    Vec2 u{1.0, 0.0}, v{0.0, 1.0};
    if (geo_frame_active()) {
        const Vec2 e1{1.0, 0.0}, e2{0.0, 1.0};
        if (geo_vector_from_frame(&e1, &u, 1) != 1 || geo_vector_from_frame(&e2, &v, 1) != 1)
            return 0;
    }
    // With no frame, centre (0, 0) and radius 0.4 this gives (0.4, 0), (0.4, 0.4) and (0, 0.4),
    // which the start angle then turns about the centre.
    Vec2 q[3] = {{o.x + r * u.x, o.y + r * u.y},
                 {o.x + r * u.x + r * v.x, o.y + r * u.y + r * v.y},
                 {o.x + r * v.x, o.y + r * v.y}};
    if (d->arc.start_angle != 0.0 && geo_rotate_points(&o, 3, q, d->arc.start_angle) != 1)
        return 0;
    // The corners are world points by now, so clipping runs with the frame suspended; the
    // conversion and rotation above need it active and must come earlier.
    GeoFrameSuspension world;
    const Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    bool shown = false;
    for (int i = 0; i < 2; ++i) {
        GeoCrossings piece{};
        int answer = geo_clip_line_to_rect(GEO_SEGMENT, &q[i], &lo, &q[i + 1], &hi, &piece);
        if (answer < 0)
            return 0;
        if (answer == 0 || piece.count < 1)
            continue;
        // With nothing to fill, the first side found in the rectangle settles the answer.
        if (!geom)
            return 1;
        if (piece.count == 2) {
            // A failure here can come after the first side was stored; anglemark_clip then resets
            // the counts.
            if (!obj_geometry_append_segment(geom, piece.points[0], piece.points[1], nullptr))
                return 0;
            shown = true;
        }
    }
    return shown ? 1 : 0;
}

}  // namespace

// ---- Records -------------------------------------------------------------------------------

AngleMarkData* obj_anglemark_data(FigObject* obj)
{
    return obj && mark_kind(obj->kind) ? static_cast<AngleMarkData*>(obj_family_data(obj)) : nullptr;
}

int anglemark_compute_arc(AngleMarkData* d)
{
    if (!d)
        return 0;
    double r = d->radius, oa = 0.0, oc = 0.0;
    if (geo_distance(&d->vertex, &oa, &d->first) != 1 || geo_distance(&d->vertex, &oc, &d->second) != 1)
        return fail(d);
    // The radius shrinks to the shorter side, then the minimum is applied last and wins. With a
    // setting of 0.4, a side of 0.2 gives 0.2, and a side of 0.1 gives 0.15.
    if (oa < r)
        r = oa;
    if (oc < r)
        r = oc;
    if (!(r >= ANGLEMARK_MIN_RADIUS))
        r = ANGLEMARK_MIN_RADIUS;
    Vec2 s1{}, s2{};
    double alpha = 0.0, gamma = 0.0;
    if (geo_project_point_on_circle(&d->vertex, &d->first, &s1, &alpha, nullptr, r) != 1 ||
        geo_project_point_on_circle(&d->vertex, &d->second, &s2, &gamma, nullptr, r) != 1)
        return fail(d);
    // Both angles are made non-negative, so their difference needs at most one added turn: from
    // 350° to 10° is -340°, which becomes 20°.
    if (alpha < 0.0)
        alpha += kTwoPi;
    if (gamma < 0.0)
        gamma += kTwoPi;
    double sweep = gamma - alpha;
    if (sweep < 0.0)
        sweep += kTwoPi;
    double start = alpha;
    // The margin above π keeps a straight angle from flipping sides through rounding. A sweep of
    // 270° becomes 90° starting at the second side, and the end points swap too, so that s1 stays
    // the end at the start angle.
    if (d->smaller_angle == 1 && sweep >= kStraightLimit) {
        std::swap(s1, s2);
        start = gamma;
        sweep = kTwoPi - sweep;
    }
    d->arc = ArcData{d->vertex, r, start, sweep, s1, s2, 0};
    // Tested on the sweep actually shown: 270° counts as right after the flip above, but stays an
    // arc when smaller_angle is 0.
    d->right = std::fabs(sweep - kHalfPi) < ANGLEMARK_RIGHT_TOLERANCE ? 1 : 0;
    return 1;
}

int obj_compute_anglemark(FigObject* obj)
{
    AngleMarkData* d = obj && obj->kind == KIND_ANGLE_MARK ? obj_anglemark_data(obj) : nullptr;
    if (!d)
        return 0;
    // Parent order is first side, vertex, second side. The positions are stored before the frame
    // is pushed.
    if (obj->parent_count != 3 || !obj_point_finite_position(obj->parents[0], &d->first) ||
        !obj_point_finite_position(obj->parents[1], &d->vertex) ||
        !obj_point_finite_position(obj->parents[2], &d->second))
        return fail(d);
    MarkFrame frame(obj);
    return anglemark_compute_arc(d);
}

int obj_compute_built_anglemark(FigObject* obj)
{
    AngleMarkData* d = obj && obj->kind == KIND_BUILT_ANGLE_MARK ? obj_anglemark_data(obj) : nullptr;
    if (!d)
        return 0;
    MarkFrame frame(obj);
    // Each run copies points and settings afresh from the source mark, so the image follows it;
    // the copy keeps this mark's own subtype, which selects the transformation below.
    if (!image_parents(obj->parents, obj->parent_count, d->subtype) || !obj_copy_anglemark_data(obj, obj->parents[0]))
        return fail(d);
    Vec2 points[3] = {d->first, d->vertex, d->second};
    double ratio = 1.0;
    const TransformStep step = static_cast<TransformStep>(d->subtype - BLOCK_ANGLE_MARK);
    if (!obj_image_points(obj->parents, obj->parent_count, step, 3, points, &ratio))
        return fail(d);
    d->first = points[0];
    d->vertex = points[1];
    d->second = points[2];
    // A reflection reverses the turning sense; exchanging the sides keeps it.
    if (step == TRANSFORM_AXIAL_SYMMETRY)
        std::swap(d->first, d->second);
    // A negative ratio must not give a negative radius: ratio -2 turns 0.4 into 0.8. The limits in
    // anglemark_compute_arc still apply afterwards.
    if (step == TRANSFORM_DILATE)
        d->radius = std::fabs(ratio * d->radius);
    return anglemark_compute_arc(d);
}

int obj_check_anglemark_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    // Missing parents are refused first, before any case below looks at them.
    if (!obj_parents_present(parents, count))
        return 0;
    switch (kind) {
    case KIND_ANGLE_MARK: return count == 3 && obj_distinct_points(parents, 3) ? 1 : 0;
    case KIND_BUILT_ANGLE_MARK: return image_parents(parents, count, subtype) ? 1 : 0;
    case KIND_MACRO_ANGLE_MARK: return obj_macro_instance_parents_fit(parents, count);
    default: return 0;
    }
}

int obj_copy_anglemark_data(FigObject* dst, const FigObject* src)
{
    AngleMarkData* to = obj_anglemark_data(dst);
    const AngleMarkData* from = obj_anglemark_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // The whole record is assigned at once, so the target's subtype is saved and put back; it
    // describes how the target was built, not the source.
    const int32_t subtype = to->subtype;
    *to = *from;
    to->subtype = subtype;
    return 1;
}

// ---- Geometry ---------------------------------------------------------------------------------

int anglemark_clip(const WorldRect* rect, const AngleMarkData* data, ObjGeometry* geom)
{
    if (!rect || !data)
        return 0;
    if (!data->right)
        return obj_circle_clip(rect, nullptr, &data->arc, geom ? &geom->crossings : nullptr);
    int shown = clip_corner(rect, data, geom);
    // The corner may have failed with one side already stored, so the counts are cleared to leave
    // no half-drawn mark.
    if (!shown && geom) {
        geom->crossings.count = 0;
        geom->point_count = 0;
        geom->segment_count = 0;
    }
    return shown;
}

int obj_anglemark_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    const AngleMarkData* d = obj_anglemark_data(obj);
    if (!d || !geom)
        return 0;
    MarkFrame frame(obj);
    geom->shape = d->right ? GEO_SEGMENT : 2;
    // The arc's values are filled in for a square corner too, and before it is known whether the
    // mark is visible.
    geom->values[0] = d->arc.center.x;
    geom->values[1] = d->arc.center.y;
    geom->values[2] = d->arc.radius;
    geom->values[3] = d->arc.start_angle;
    geom->values[4] = d->arc.sweep;
    return anglemark_clip(rect, d, geom);
}

int obj_anglemark_in_rect(FigObject* obj, const WorldRect* rect)
{
    const AngleMarkData* d = obj_anglemark_data(obj);
    if (!d)
        return 0;
    MarkFrame frame(obj);
    return anglemark_clip(rect, d, nullptr);
}

int obj_anglemark_meets_quad(FigObject* obj, const Vec2* quad)
{
    const AngleMarkData* d = obj_anglemark_data(obj);
    // A right-angle mark is also tested by its arc here, not by the square corner drawn for it.
    return d && quad ? obj_circle_meets_quad(nullptr, &d->arc, quad, nullptr) : 0;
}

// ---- Typed accessors ------------------------------------------------------------------------------

const ArcData* obj_get_anglemark_arc(FigObject* obj)
{
    // The pointer leads into the object's own record, so its contents change with the next
    // computation.
    const AngleMarkData* d = obj_anglemark_data(obj);
    return d && obj_is_defined(obj) ? &d->arc : nullptr;
}

int obj_get_anglemark_center_radius(FigObject* obj, Vec2* out_center, double* out_radius)
{
    if (out_center)
        *out_center = Vec2{};
    if (out_radius)
        *out_radius = 0.0;
    const ArcData* arc = obj_get_anglemark_arc(obj);
    // Both outputs are required; if one is null, the other has already been zeroed and the result
    // is 0.
    if (!arc || !out_center || !out_radius)
        return 0;
    *out_center = arc->center;
    *out_radius = arc->radius;
    return 1;
}

int obj_get_anglemark_radius(FigObject* obj, double* out)
{
    if (out)
        *out = 0.0;
    const AngleMarkData* d = obj_anglemark_data(obj);
    if (!d || !out)
        return 0;
    *out = d->radius;
    return 1;
}

int obj_get_anglemark_smaller_angle(FigObject* obj, int32_t* out)
{
    if (out)
        *out = 0;
    const AngleMarkData* d = obj_anglemark_data(obj);
    if (!d || !out)
        return 0;
    *out = d->smaller_angle;
    return 1;
}

int obj_set_anglemark_radius(FigObject* obj, double radius)
{
    AngleMarkData* d = obj_anglemark_data(obj);
    // Zero is accepted and is drawn at the minimum radius.
    if (!d || !std::isfinite(radius) || radius < 0.0)
        return 0;
    d->radius = radius;
    return acc_changed(obj);
}

int obj_set_anglemark_smaller_angle(FigObject* obj, int32_t flag)
{
    AngleMarkData* d = obj_anglemark_data(obj);
    if (!d || (flag != 0 && flag != 1))
        return 0;
    d->smaller_angle = flag;
    return acc_changed(obj);
}

// ---- The family row ---------------------------------------------------------------------------------

namespace {

int mark_compute(FigObject* obj)
{
    // Neither function accepts a macro mark, so for one this returns 0 and leaves its record
    // untouched.
    return obj->kind == KIND_ANGLE_MARK ? obj_compute_anglemark(obj) : obj_compute_built_anglemark(obj);
}

int mark_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    return obj_anglemark_in_rect(obj, rect);
}

int mark_meets_quad(FigObject* obj, const Vec2* quad, int)
{
    return obj_anglemark_meets_quad(obj, quad);
}

int32_t mark_build_subtype(FigObject* obj)
{
    return obj->kind == KIND_BUILT_ANGLE_MARK ? obj_anglemark_data(obj)->subtype : 0;
}

}  // namespace

// A constexpr object at namespace scope has internal linkage by default; this earlier extern
// declaration lets other source files refer to the table.
extern const FamilyOps anglemark_family_ops;
constexpr FamilyOps anglemark_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = mark_compute;
    ops.emit = obj_anglemark_emit;
    ops.meets_rect = mark_meets_rect;
    ops.meets_quad = mark_meets_quad;
    ops.parents_valid = obj_check_anglemark_parents;
    ops.copy_data = obj_copy_anglemark_data;
    ops.build_subtype = mark_build_subtype;
    return ops;
}();

// ---- Constructors ---------------------------------------------------------------------------------

FigObject* obj_create_anglemark_3pts(ObjectList* list, FigObject* a, FigObject* vertex, FigObject* c)
{
    // The vertex goes in the middle, where obj_compute_anglemark expects it.
    FigObject* parents[] = {a, vertex, c};
    bool created = false;
    FigObject* mark = obj_find_or_new(list, 1, obj_check_anglemark_parents, KIND_ANGLE_MARK, sizeof(AngleMarkData), 3,
                                      parents, 0, &created);
    // Only a new mark gets the defaults; one found in the list keeps the settings it already has.
    if (created) {
        AngleMarkData* d = obj_anglemark_data(mark);
        d->radius = ANGLEMARK_DEFAULT_RADIUS;
        d->smaller_angle = 1;
    }
    return mark;
}
