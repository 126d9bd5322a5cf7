// Circle sectors: computation from a circle and two points or an angle,
// images, clipping, distance and hit parts.
#include "kernel/kinds/sector.h"

#include <cmath>
#include <utility>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/kinds/image_points.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/constructors.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// These four kinds all keep a CircleSectorData record. obj_circle_sector_data casts on the
// strength of this list, so a kind may be added here only if it holds that record.
bool sector_kind(int32_t kind)
{
    return kind == KIND_SECTOR_2P || kind == KIND_SECTOR_POINT_NUMBER || kind == KIND_BUILT_SECTOR ||
           kind == KIND_MACRO_SECTOR;
}

bool full_circle(FigObject* obj)
{
    return obj_is_circle(obj) && !obj_is_arc(obj);
}

bool image_parents(FigObject* const* p, int32_t count, int32_t subtype)
{
    // The fit test runs first, so p[0] is read only once the parent list has been accepted.
    return obj_image_parents_fit(p, count, BLOCK_SECTOR, subtype) && obj_is_circle_sector(p[0]);
}

// Clears only the arc; start, center and end keep whatever they held. Readers must therefore ask
// whether the object is defined before using the points. The result 0 lets callers write return
// fail(d).
int fail(CircleSectorData* d)
{
    d->arc = ArcData{};
    return 0;
}

// The foot of the point on the parent circle; the centre itself when the
// circle has no radius. False when the point is the centre of a circle
// with a radius.
bool foot_on_circle(const CircleData* circle, const Vec2& point, Vec2* foot)
{
    double angle = 0.0;
    int answer = geo_project_point_on_circle(&circle->center, &point, foot, &angle, nullptr, circle->radius);
    if (answer == 1)
        return true;
    // An answer of -1 is acceptable only without a positive radius, where the circle shrinks to
    // its centre and that is the only possible foot. With a positive radius the centre has no
    // direction to project along.
    if (answer == -1 && !(circle->radius > 0.0)) {
        *foot = circle->center;
        return true;
    }
    return false;
}

// Resets the counts alone: the shape, the values and the old array contents stay. Null is
// accepted, so circle_sector_clip can call it in both of its modes.
void clear_geometry(ObjGeometry* geom)
{
    if (!geom)
        return;
    geom->crossings.count = 0;
    geom->point_count = 0;
    geom->segment_count = 0;
}

// The point's angle about the centre in [0, 2π), in the active frame.
bool angle_about(const Vec2& centre, const Vec2& point, double* angle, double* squared)
{
    // The frame conversion works in place, hence the copies. If either conversion fails, angle and
    // squared are left unwritten.
    Vec2 c = centre, p = point;
    if (geo_frame_active() && (!geo_to_frame_in_place(&c) || !geo_to_frame_in_place(&p)))
        return false;
    const double dx = p.x - c.x, dy = p.y - c.y;
    *squared = dx * dx + dy * dy;
    double a = std::atan2(dy, dx);
    // atan2 answers in [-π, π], so the lower half is lifted by a turn: the direction (0, -1) gives
    // -π/2 and becomes 3π/2. A tiny negative angle such as -1e-17 rounds to exactly 2π when
    // lifted, and the next step turns that into 0 to keep the range half-open.
    if (a < 0.0)
        a += kTwoPi;
    *angle = a >= kTwoPi ? 0.0 : a;
    return true;
}

}  // namespace

// ---- Records -------------------------------------------------------------------------------

CircleSectorData* obj_circle_sector_data(FigObject* obj)
{
    return obj && sector_kind(obj->kind) ? static_cast<CircleSectorData*>(obj_family_data(obj)) : nullptr;
}

// Expects start, center and end to be set and the caller's frame to be open, since it opens none
// itself. The radius comes from start alone; end only supplies a direction, as it is projected
// onto that circle. Every compute function ends here.
int circle_sector_compute_arc(CircleSectorData* d)
{
    if (!d)
        return 0;
    double r = 0.0;
    // The finiteness test stops coordinates so large that the distance overflows, before the
    // radius reaches the projections.
    if (geo_distance(&d->center, &r, &d->start) != 1 || !std::isfinite(r))
        return fail(d);
    Vec2 p1{}, p2{};
    double alpha = 0.0, beta = 0.0;
    if (geo_project_point_on_circle(&d->center, &d->start, &p1, &alpha, nullptr, r) != 1 ||
        geo_project_point_on_circle(&d->center, &d->end, &p2, &beta, nullptr, r) != 1)
        return fail(d);
    // Ends closer than 1e-8 are made identical so that the sweep is exactly 0. Otherwise rounding
    // could put the end just before the start: angles 1 and 1 - 1e-12 would give a sweep of almost
    // 2π, nearly the whole circle instead of an empty sector.
    if (std::hypot(p1.x - p2.x, p1.y - p2.y) < 1e-8) {
        p2 = p1;
        beta = alpha;
    }
    // fmod keeps the sign of its argument, so a negative angle stays negative and needs the added
    // turn below: -π/2 becomes 3π/2.
    alpha = std::fmod(alpha, kTwoPi);
    beta = std::fmod(beta, kTwoPi);
    if (alpha < 0.0)
        alpha += kTwoPi;
    if (beta < 0.0)
        beta += kTwoPi;
    // A negative difference means the arc passes angle 0. From 5.5 to 1.0 the difference is -4.5,
    // and adding 2π gives a counterclockwise sweep of about 1.783.
    double sweep = beta - alpha;
    if (sweep < 0.0)
        sweep += kTwoPi;
    d->arc = ArcData{d->center, r, alpha, sweep, p1, p2, 0};
    return 1;
}

int obj_compute_circle_sector_2pts(FigObject* obj)
{
    CircleSectorData* d = obj && obj->kind == KIND_SECTOR_2P ? obj_circle_sector_data(obj) : nullptr;
    if (!d)
        return 0;
    // The count is tested before any parent is indexed; a wrong count leaves circle null and ends
    // in fail below.
    const CircleData* circle = obj->parent_count == 3 ? obj_circle_data(obj->parents[0]) : nullptr;
    Vec2 a{}, b{};
    if (!circle || !obj_point_finite_position(obj->parents[1], &a) || !obj_point_finite_position(obj->parents[2], &b))
        return fail(d);
    // The frame must be open before the feet are taken and stay open through
    // circle_sector_compute_arc, so that feet, radius and angles are all measured in the same
    // system.
    CoordFrameScope frame(obj);
    if (!foot_on_circle(circle, a, &d->start) || !foot_on_circle(circle, b, &d->end))
        return fail(d);
    // Uses the parent's centre rather than a derived one, and is written only once both feet
    // exist.
    d->center = circle->center;
    return circle_sector_compute_arc(d);
}

int obj_compute_circle_sector_angle(FigObject* obj)
{
    CircleSectorData* d = obj && obj->kind == KIND_SECTOR_POINT_NUMBER ? obj_circle_sector_data(obj) : nullptr;
    if (!d)
        return 0;
    const CircleData* circle = obj->parent_count == 3 ? obj_circle_data(obj->parents[0]) : nullptr;
    Vec2 a{};
    double angle = 0.0;
    if (!circle || !obj_point_finite_position(obj->parents[1], &a) || !obj_number_parameter(obj->parents[2], 1, &angle))
        return fail(d);
    CoordFrameScope frame(obj);
    if (!foot_on_circle(circle, a, &d->start))
        return fail(d);
    // The end is the start turned about the centre, and only its position is kept. The sweep is
    // later derived from the two points, so whole turns drop out: a full turn gives sweep 0, and a
    // clockwise quarter turn gives 3π/2.
    d->end = d->start;
    if (angle != 0.0 && geo_rotate_points(&circle->center, 1, &d->end, angle) != 1)
        return fail(d);
    d->center = circle->center;
    return circle_sector_compute_arc(d);
}

int obj_compute_built_circle_sector(FigObject* obj)
{
    CircleSectorData* d = obj && obj->kind == KIND_BUILT_SECTOR ? obj_circle_sector_data(obj) : nullptr;
    if (!d)
        return 0;
    CoordFrameScope frame(obj);
    // The parents are tested again at each computation, not just at creation. The copy brings in
    // the source's points but leaves this object's subtype, which selects the transformation
    // below.
    if (!image_parents(obj->parents, obj->parent_count, d->subtype) ||
        !obj_copy_circle_sector_data(obj, obj->parents[0]))
        return fail(d);
    // The order start, center, end must match the unpacking after the transformation.
    Vec2 points[3] = {d->start, d->center, d->end};
    // Subtypes are the block's base plus the transformation step, so the subtraction recovers the
    // step; the static_assert in the header ties the two numberings together.
    const TransformStep step = static_cast<TransformStep>(d->subtype - BLOCK_SECTOR);
    if (!obj_image_points(obj->parents, obj->parent_count, step, 3, points, nullptr))
        return fail(d);
    d->start = points[0];
    d->center = points[1];
    d->end = points[2];
    // A reflection reverses the turning sense; exchanging the ends keeps the
    // arc counterclockwise.
    if (step == TRANSFORM_AXIAL_SYMMETRY)
        std::swap(d->start, d->end);
    // Replaces the arc copied from the source. The radius is measured again from the transformed
    // points, so a dilation needs no scaling of its own here.
    return circle_sector_compute_arc(d);
}

int obj_check_circle_sector_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    if (!obj_parents_present(parents, count))
        return 0;
    switch (kind) {
    case KIND_SECTOR_2P:
        // The two points must be different objects, not different places: two points at the same
        // position pass and lead to a sweep of 0.
        return count == 3 && full_circle(parents[0]) && obj_is_point(parents[1]) && obj_is_point(parents[2]) &&
               parents[1] != parents[2];
    case KIND_SECTOR_POINT_NUMBER:
        return count == 3 && full_circle(parents[0]) && obj_is_point(parents[1]) && obj_is_number(parents[2]);
    case KIND_BUILT_SECTOR: return image_parents(parents, count, subtype) ? 1 : 0;
    case KIND_MACRO_SECTOR: return obj_macro_instance_parents_fit(parents, count);
    default: return 0;
    }
}

int obj_copy_circle_sector_data(FigObject* dst, const FigObject* src)
{
    CircleSectorData* to = obj_circle_sector_data(dst);
    // The cast is needed only because the accessor takes a mutable object; the source is just
    // read.
    const CircleSectorData* from = obj_circle_sector_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // The whole record is assigned and the subtype put back, so a field added to the record is
    // copied without a change here. An image copying from its source must keep its own subtype, or
    // it would lose its transformation.
    const int32_t subtype = to->subtype;
    *to = *from;
    to->subtype = subtype;
    return 1;
}

// ---- Geometry ---------------------------------------------------------------------------------

int circle_sector_clip(const WorldRect* rect, const CircleSectorData* d, ObjGeometry* geom)
{
    if (!rect || !d)
        return 0;
    // Without geom the function is a plain visibility test and returns at the first visible part.
    // With geom it must go on to collect both sides even when the arc is already visible.
    bool shown = obj_circle_clip(rect, nullptr, &d->arc, geom ? &geom->crossings : nullptr) == 1;
    if (shown && !geom)
        return 1;
    const Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    const Vec2 sides[2][2] = {{d->start, d->center}, {d->center, d->end}};
    for (const auto& side : sides) {
        GeoCrossings piece{};
        int answer = geo_clip_line_to_rect(GEO_SEGMENT, &side[0], &lo, &side[1], &hi, &piece);
        // A failed clip voids the whole result, including an arc already stored, so the caller
        // gets no partial outline.
        if (answer < 0) {
            clear_geometry(geom);
            return 0;
        }
        if (answer != 1)
            continue;
        if (!geom)
            return 1;
        // Only a piece with two ends can be drawn, so any other count adds nothing and does not
        // mark the sector as shown.
        if (piece.count == 2) {
            if (!obj_geometry_append_segment(geom, piece.points[0], piece.points[1], nullptr)) {
                clear_geometry(geom);
                return 0;
            }
            shown = true;
        }
    }
    if (!shown)
        clear_geometry(geom);
    return shown ? 1 : 0;
}

int obj_circle_sector_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    const CircleSectorData* d = obj_circle_sector_data(obj);
    if (!d || !geom)
        return 0;
    CoordFrameScope frame(obj);
    // The shape and values are filled before clipping and remain set even when nothing is visible;
    // the return value and the counts tell whether there is something to draw.
    geom->shape = 2;
    geom->values[0] = d->arc.center.x;
    geom->values[1] = d->arc.center.y;
    geom->values[2] = d->arc.radius;
    geom->values[3] = d->arc.start_angle;
    geom->values[4] = d->arc.sweep;
    return circle_sector_clip(rect, d, geom);
}

int obj_circle_sector_in_rect(FigObject* obj, const WorldRect* rect)
{
    const CircleSectorData* d = obj_circle_sector_data(obj);
    if (!d)
        return 0;
    CoordFrameScope frame(obj);
    return circle_sector_clip(rect, d, nullptr);
}

int obj_circle_sector_meets_quad(FigObject* obj, const Vec2* quad)
{
    const CircleSectorData* d = obj_circle_sector_data(obj);
    if (!d || !quad)
        return 0;
    // Comparing with 1 makes a failed side test count as no contact, so the arc still gets its
    // chance.
    if (geo_line_meets_quad(&d->center, &d->start, GEO_SEGMENT, &quad[0], &quad[1], &quad[2], &quad[3]) == 1 ||
        geo_line_meets_quad(&d->center, &d->end, GEO_SEGMENT, &quad[0], &quad[1], &quad[2], &quad[3]) == 1)
        return 1;
    return obj_circle_meets_quad(nullptr, &d->arc, quad, nullptr);
}

int obj_circle_sector_distance(FigObject* obj, Vec2 point, double* distance)
{
    if (!distance)
        return 0;
    *distance = 0.0;
    const CircleSectorData* d = obj_circle_sector_data(obj);
    if (!d)
        return 0;
    const ArcData& arc = d->arc;
    CoordFrameScope frame(obj);
    // A sector without radius is a single point, and a projection would have no direction, so the
    // distance to the centre is taken directly.
    if (arc.radius == 0.0)
        return geo_distance(&arc.center, distance, &point) == 1 ? 1 : 0;
    double angle = 0.0, to_circle = 0.0;
    if (geo_project_point_on_circle(&arc.center, &point, nullptr, &angle, &to_circle, arc.radius) != 1)
        return 0;
    // Starts negative as a marker: the distance to the full circle stands unless geo_arc_parameter
    // supplies a distance to an end of the arc.
    double to_end = -1.0;
    Vec2 nearest{};
    if (geo_arc_parameter(&point, &to_end, arc.start_angle, arc.sweep, &arc.start_point, &nearest, &angle,
                          &arc.end_point) < 0)
        return 0;
    *distance = to_end >= 0.0 ? to_end : to_circle;
    return 1;
}

int obj_circle_sector_hit_part(FigObject* obj, const WorldRect* box, HitPart* out)
{
    if (!out)
        return 0;
    *out = HitPart{};
    const CircleSectorData* d = obj_circle_sector_data(obj);
    if (!d || !box)
        return 0;
    const Vec2 lo{box->x_min, box->y_min}, hi{box->x_max, box->y_max};
    const Vec2 points[3] = {d->start, d->center, d->end};
    // The order of the tests is the priority of the parts. Start, centre and end also lie on the
    // outline, so testing the outline first would hide them. The index reported is the position in
    // points.
    for (int32_t i = 0; i < 3; ++i) {
        if (geo_point_in_box(&points[i], &lo, &hi) == 1) {
            *out = HitPart{SECTOR_HIT_POINT, i, 0};
            return 1;
        }
    }
    CoordFrameScope frame(obj);
    GeoCrossings local{};
    if (obj_circle_clip(box, nullptr, &d->arc, &local) == 1 ||
        geo_clip_line_to_rect(GEO_SEGMENT, &d->start, &lo, &d->center, &hi, nullptr) == 1 ||
        geo_clip_line_to_rect(GEO_SEGMENT, &d->center, &lo, &d->end, &hi, nullptr) == 1) {
        *out = HitPart{SECTOR_HIT_OUTLINE, 0, 0};
        return 1;
    }
    // Reached only when the box does not meet the outline, so the box lies entirely inside or
    // outside and one corner within the sector decides. Squares are compared to avoid a root: with
    // radius 5, a corner 3 right and 3 up from the centre gives 18 < 25.
    const double r2 = d->arc.radius * d->arc.radius;
    const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (const Vec2& corner : corners) {
        double angle = 0.0, squared = 0.0;
        if (!angle_about(d->center, corner, &angle, &squared) || !(squared < r2))
            continue;
        // A corner within the radius must also lie within the sweep. Zero means no distance from
        // the arc's angular range, the 1e-8 absorbs rounding at the radii, and a negative answer
        // from the call skips the corner.
        double outside = 0.0;
        Vec2 nearest{};
        if (geo_arc_parameter(&corner, &outside, d->arc.start_angle, d->arc.sweep, &d->arc.start_point, &nearest,
                              &angle, &d->arc.end_point) >= 0 &&
            outside < 1e-8) {
            *out = HitPart{SECTOR_HIT_INSIDE, 0, 0};
            return 1;
        }
    }
    return 0;
}

// ---- Typed accessors ------------------------------------------------------------------------------

const ArcData* obj_get_circle_sector_arc(FigObject* obj)
{
    const CircleSectorData* d = obj_circle_sector_data(obj);
    // The record exists even while the sector is undefined, hence the second test. The pointer
    // leads into the object's own record, so a later computation changes what it shows.
    return d && obj_is_defined(obj) ? &d->arc : nullptr;
}

int obj_get_circle_sector_point(FigObject* obj, int32_t index, Vec2* out)
{
    if (!out)
        return 0;
    *out = Vec2{};
    // Goes through the arc accessor for its defined test, because a failed computation can leave
    // old points in the record.
    const CircleSectorData* d = obj_get_circle_sector_arc(obj) ? obj_circle_sector_data(obj) : nullptr;
    if (!d || index < 0 || index > 2)
        return 0;
    *out = index == 0 ? d->start : (index == 1 ? d->center : d->end);
    return 1;
}

int obj_get_circle_sector_center_radius(FigObject* obj, Vec2* out_center, double* out_radius)
{
    if (out_center)
        *out_center = Vec2{};
    if (out_radius)
        *out_radius = 0.0;
    const ArcData* arc = obj_get_circle_sector_arc(obj);
    if (!arc || !out_center || !out_radius)
        return 0;
    *out_center = arc->center;
    *out_radius = arc->radius;
    return 1;
}

// ---- The family row ---------------------------------------------------------------------------------

namespace {

int sector_compute(FigObject* obj)
{
    switch (obj->kind) {
    case KIND_SECTOR_2P: return obj_compute_circle_sector_2pts(obj);
    case KIND_SECTOR_POINT_NUMBER: return obj_compute_circle_sector_angle(obj);
    case KIND_BUILT_SECTOR: return obj_compute_built_circle_sector(obj);
    // Sectors of macro instances end here too: this row has no computation for them and reports 0.
    default: return 0;
    }
}

// The unnamed last parameter is there to match the signature of the family table.
int sector_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    return obj_circle_sector_in_rect(obj, rect);
}

int sector_meets_quad(FigObject* obj, const Vec2* quad, int)
{
    return obj_circle_sector_meets_quad(obj, quad);
}

int32_t sector_build_subtype(FigObject* obj)
{
    return obj->kind == KIND_BUILT_SECTOR ? obj_circle_sector_data(obj)->subtype : 0;
}

}  // namespace

// A constexpr variable at namespace scope has internal linkage by default; this earlier
// declaration makes it external so that other files can refer to the table.
extern const FamilyOps sector_family_ops;
constexpr FamilyOps sector_family_ops = [] {
    // Starts from an empty table, so operations not assigned below stay zero.
    FamilyOps ops = {};
    ops.compute = sector_compute;
    ops.emit = obj_circle_sector_emit;
    ops.meets_rect = sector_meets_rect;
    ops.meets_quad = sector_meets_quad;
    ops.hit_part = obj_circle_sector_hit_part;
    ops.distance = obj_circle_sector_distance;
    ops.parents_valid = obj_check_circle_sector_parents;
    ops.copy_data = obj_copy_circle_sector_data;
    ops.build_subtype = sector_build_subtype;
    return ops;
}();

// ---- Constructors ---------------------------------------------------------------------------------

FigObject* obj_create_circlesector_cc2pts(ObjectList* list, FigObject* circle, FigObject* a, FigObject* b)
{
    // The order carries meaning: the computation takes the circle first, then the start, then the
    // end. Exchanging a and b gives the complementary sector, for example a sweep of 3π/2 instead
    // of π/2.
    FigObject* parents[] = {circle, a, b};
    return obj_find_or_new(list, 1, obj_check_circle_sector_parents, KIND_SECTOR_2P, sizeof(CircleSectorData), 3,
                           parents, 0, nullptr);
}

FigObject* obj_create_circlesector_ccptnb(ObjectList* list, FigObject* circle, FigObject* a, FigObject* angle)
{
    FigObject* parents[] = {circle, a, angle};
    return obj_find_or_new(list, 1, obj_check_circle_sector_parents, KIND_SECTOR_POINT_NUMBER,
                           sizeof(CircleSectorData), 3, parents, 0, nullptr);
}
