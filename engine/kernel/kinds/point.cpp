// The point kinds: their records, their computation from the parents, the
// inverse computation of a dragged position, their parent rules and the small
// queries of picking and drawing.

#include "kernel/kinds/point.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/intersection.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/sector.h"
#include "kernel/family_services.h"
#include "kernel/locus_samples.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/line.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "kernel/style.h"

namespace {

// Graduation snapping reaches this far, in world units.
constexpr double SNAP_REACH = 0.2;
// A point dragged along a line by the scatter command stops this far from P0.
constexpr double JITTER_LINE_LIMIT = 40.0;

template <class T>
T* data_of(FigObject* obj)
{
    // The cast is unchecked: the caller must have tested obj->kind first, because each kind keeps
    // a different record behind the same pointer and a wrong T would read another record's fields.
    return static_cast<T*>(obj_kind_data(obj));
}

bool finite(const Vec2& p)
{
    // One bad coordinate is enough to refuse the pair. The same test serves world positions, and
    // in point_in_from_system coordinates counted in axis units.
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A point never takes a position at infinity or NaN: such a result makes it
// undefined instead of carrying the value on to its dependents.
int store_position(FigObject* point, const Vec2& position)
{
    // On refusal the old coordinates stay in the record, so a caller has to go by the return value
    // and not by what the point still holds.
    if (!finite(position))
        return 0;
    *obj_point_coords(point) = position;
    return 1;
}

FigObject* single_parent(FigObject* point)
{
    // The result is null both for a wrong number of parents and for an empty slot, so one null
    // test in the caller covers the two cases.
    return point->parent_count == 1 ? point->parents[0] : nullptr;
}

bool position_of(FigObject* obj, Vec2* out)
{
    // A null object is accepted and reads as having no position; out is then left as it was. This
    // lets built_position pass on whatever obj_parent_at gives it without a test of its own.
    Vec2* p = obj ? obj_point_coords(obj) : nullptr;
    if (!p)
        return false;
    *out = *p;
    return true;
}

bool is_line_like(FigObject* obj)
{
    // Coordinate axes count as line-like too, since they carry line geometry. Code that must treat
    // an axis in its own units therefore has to ask obj_is_coordsystem_axis before it asks for a
    // line.
    return obj_line_geometry(obj) != nullptr;
}

// Centre, radius, reference angle, and for an arc its record.
struct Round {
    Vec2 center;
    double radius;
    // Zero of the parameter of a point on a full circle: point_on_round adds this angle and
    // point_on_from_round subtracts it. Arcs count from their own start_angle in those two
    // functions instead.
    double ref_angle;
    // Null for a full circle, which is how the code below tells the two apart. The pointer is
    // borrowed from the object and is not to be kept beyond the call.
    const ArcData* arc;
};

bool round_of(FigObject* obj, Round* out)
{
    // A full circle and an arc both pass here. A caller that wants only full circles has to test
    // out->arc afterwards, as obj_compute_point_in does.
    const CircleData* circle = obj_circle_data(obj);
    if (!circle)
        return false;
    out->center = circle->center;
    out->radius = circle->radius;
    out->ref_angle = obj_circle_ref_angle(obj);
    out->arc = obj_arc_data(obj);
    return true;
}

// Origin and axes of the coordinate system of an axis or a system.
struct Basis {
    Vec2 origin;
    // One unit along each axis, not a unit vector: its length is the world length of one
    // graduation unit, and the two need be neither equal nor perpendicular for the basis to be
    // solved.
    Vec2 u;
    Vec2 v;
};

bool basis_of(FigObject* obj, Basis* out)
{
    // The second call runs only if the first succeeds, so after a failure the basis may be half
    // filled and must not be read.
    return obj_get_coordsystem_origin(obj, &out->origin) && obj_get_coordsystem_axes(obj, &out->u, &out->v);
}

Vec2 normalised_or(const Vec2& v, const Vec2& fallback)
{
    Vec2 n = v;
    // The fallback stands in when v has no direction, as when the two points of a line coincide.
    // Callers pass the tangent already in the record, so a point on a collapsed carrier keeps its
    // last direction.
    return geo_normalize(&n) == 1 ? n : fallback;
}

// Rounds c (in units of a graduation step) to the nearest graduation when it
// lies closer than `reach`, measured in the same units.
double snap_to_graduation(double c, double step, double reach)
{
    // Written as a negated comparison so that a NaN step is caught with zero and negative ones; c
    // then comes back unsnapped and the division below is never reached.
    if (!(step > 0.0) || !std::isfinite(step))
        return c;
    // c, step and reach share one unit. With step 0.5 and reach 0.2, c = 1.1 gives c / step = 2.2
    // and k = 2, which is 0.1 away, so the result is 1.0. For c = 1.25, k = 3 is 0.25 away and c
    // stays as it is.
    double k = std::floor(c / step + 0.5);
    return std::fabs(c / step - k) * step < reach ? k * step : c;
}

// ---- Points on an object -------------------------------------------------------

int point_on_axis(PointOnData* d, FigObject* axis)
{
    Basis b;
    if (!basis_of(axis, &b))
        return 0;
    // The parameter is the coordinate along this axis, counted in axis units, with the other
    // coordinate zero. It is not a fraction between the line's p0 and p1, which is why axes do not
    // go through point_on_line.
    Vec2 coords = obj_get_axis_index(axis) == 0 ? Vec2{d->parameter, 0.0} : Vec2{0.0, d->parameter};
    Vec2 position;
    // The call takes v before u, while geo_solve_in_basis takes u before v. Exchanging the two
    // here would put a point of the first axis on the second.
    if (!geo_from_basis(&position, &b.v, &b.u, &b.origin, &coords))
        return 0;
    const LineData* line = obj_line_geometry(axis);
    d->position = position;
    d->tangent = normalised_or(Vec2{line->p1.x - line->p0.x, line->p1.y - line->p0.y}, d->tangent);
    return 1;
}

int point_on_line(PointOnData* d, const LineData* line)
{
    Vec2 position;
    if (geo_line_point_at(d->parameter, line->mode, &position, &line->p0, &line->p1) != 1)
        return 0;
    // Both fields are written only after the position has been found, so a failed evaluation
    // leaves d as it came.
    d->position = position;
    d->tangent = normalised_or(Vec2{line->p1.x - line->p0.x, line->p1.y - line->p0.y}, d->tangent);
    return 1;
}

// A point on a locus or graph: the chain's point at the parameter, and the
// direction of its pair.
int point_on_chain(PointOnData* d, const LocusSample* chain)
{
    Vec2 position{}, direction{};
    if (!locus_chain_point_at(chain, d->parameter, &direction, &position))
        return 0;
    d->position = position;
    d->tangent = normalised_or(direction, d->tangent);
    return 1;
}

int point_on_round(PointOnData* d, const Round& r)
{
    Vec2 position;
    // The ends are taken from the arc's stored points instead of being worked out through an
    // angle, so a point at parameter 0 or 1 coincides exactly with the arc's end and shows no
    // rounding difference.
    if (r.arc && d->parameter == 0.0) {
        position = r.arc->start_point;
    } else if (r.arc && d->parameter == 1.0) {
        position = r.arc->end_point;
    } else {
        // On an arc the parameter is a fraction of the sweep, on a circle an angle in radians from
        // ref_angle. An arc with start_angle 0.5 and sweep -1.0 puts parameter 0.25 at angle 0.25.
        double angle = r.arc ? r.arc->start_angle + d->parameter * r.arc->sweep : r.ref_angle + d->parameter;
        if (geo_point_at_polar(r.radius, angle, &r.center, &position) != 1)
            return 0;
    }
    // The radius vector turned a quarter turn anticlockwise: with the centre at (0, 0) and the
    // position at (1, 0) it gives (0, 1). It is reversed for a negative sweep, so that the tangent
    // points the way the parameter grows.
    Vec2 tangent{r.center.y - position.y, position.x - r.center.x};
    if (r.arc && r.arc->sweep < 0.0)
        tangent = Vec2{-tangent.x, -tangent.y};
    d->position = position;
    d->tangent = normalised_or(tangent, d->tangent);
    return 1;
}

// The boundary point at the edge index and fraction, the edge giving the
// tangent.
int point_on_polygon(PointOnData* d, const PolygonData* polygon)
{
    // The whole part of the parameter is the edge and the rest the fraction along it: 2.25 lies a
    // quarter of the way from vertex 2 to the next one. Position and direction must both succeed
    // before either is stored.
    Vec2 position, direction;
    if (!polygon->vertices ||
        geo_polygon_point_at(d->parameter, &position, polygon->vertices, polygon->count) != 1 ||
        geo_polygon_direction_at(d->parameter, polygon->count, &direction, polygon->vertices) != 1)
        return 0;
    d->position = position;
    d->tangent = normalised_or(direction, d->tangent);
    return 1;
}

int point_on_from_line(double* t, const LineData* line, const Vec2* position)
{
    double found = 0.0;
    int code = geo_project_point_on_line(&line->p0, &line->p1, line->mode, position, nullptr, &found, nullptr);
    // Success here leaves *t as the caller set it, which is the current parameter. For a line or a
    // ray the same code makes the move fail.
    if (code == -5)
        return line->mode == GEO_SEGMENT;  // a point on a zero-length segment stays
    if (code != 1)
        return 0;
    *t = found;
    return 1;
}

int point_on_from_axis(double* t, FigObject* axis, const Vec2* position, int32_t flags)
{
    Basis b;
    Vec2 coords;
    if (!basis_of(axis, &b) || geo_solve_in_basis(&b.u, &b.v, position, &b.origin, &coords) != 1)
        return 0;
    int32_t index = obj_get_axis_index(axis);
    // The other coordinate is dropped, so a position beside the axis is carried to it parallel to
    // the other axis, not at right angles, when the axes are oblique.
    double c = index == 0 ? coords.x : coords.y;
    if (flags & PT_SNAP_GRADUATION) {
        Vec2 steps;
        obj_get_coordsystem_grad_steps(axis, &steps);
        double step = index == 0 ? steps.x : steps.y;
        // SNAP_REACH is a world distance while c counts axis units, so it is divided by the world
        // length of one unit. An axis vector of length 2 makes a reach of 0.2 into 0.1 units. A
        // zero length skips snapping.
        double length = 0.0;
        geo_vector_length(index == 0 ? &b.u : &b.v, &length);
        if (length > 0.0)
            c = snap_to_graduation(c, step, SNAP_REACH / length);
    }
    if (!std::isfinite(c))
        return 0;
    *t = c;
    return 1;
}

int point_on_from_round(double* t, const Round& r, const Vec2* position)
{
    double angle = 0.0;
    int code = geo_project_point_on_circle(&r.center, position, nullptr, &angle, nullptr, r.radius);
    if (code == 0 || (code == -1 && r.radius == 0.0))
        return 1;  // no direction to go by: the point stays where it is
    if (code != 1)
        return 0;
    // The inverse of point_on_round for a circle. The difference is not wrapped: an angle of 0.2
    // with a reference of 1.0 gives -0.8, and adding the reference back returns the same angle.
    if (!r.arc) {
        *t = angle - r.ref_angle;
        return 1;
    }
    // The stored ends go along with the angles, so that the resulting parameter fits the ends that
    // point_on_round returns for 0 and 1. The parameter is left alone if the call fails.
    double param = angle;
    if (geo_arc_parameter(position, nullptr, r.arc->start_angle, r.arc->sweep, &r.arc->start_point, nullptr,
                          &param, &r.arc->end_point) != 1)
        return 0;
    *t = param;
    return 1;
}

// ---- Points in a region --------------------------------------------------------

// A polygon that a point can be placed in: more than two vertices, convex
// by its flag or by the test; null otherwise.
const PolygonData* convex_region(FigObject* region)
{
    const PolygonData* d = obj_polygon_data(region);
    // Fewer than three vertices enclose nothing, and the count is tested before the vertices are
    // handed to the convexity test.
    if (!d || !d->vertices || d->count < 3)
        return nullptr;
    // The conditional covers the whole of the or-expression: a set flag accepts the polygon at
    // once, and only without it are the vertices examined.
    return d->convex || geo_polygon_is_convex(d->count, d->vertices) == 1 ? d : nullptr;
}

int point_in_from_round(PointInData* d, const Round& r, const Vec2* position)
{
    // An arc bounds no region here. obj_compute_point_in refuses it as well, so parameters stored
    // for one could never be turned back into a position.
    if (r.arc)
        return 0;
    double distance = 0.0;
    if (geo_distance(&r.center, &distance, position) != 1)
        return 0;
    // The centre gives no direction to project, so it is handled before the projection. With
    // param_a at 0 the angle has no effect on the position, and 0 serves as well as another.
    if (distance == 0.0) {
        d->param_a = 0.0;
        d->param_b = 0.0;
        return 1;
    }
    double angle = 0.0;
    if (geo_project_point_on_circle(&r.center, position, nullptr, &angle, nullptr, r.radius) != 1)
        return 0;
    // The distance is kept as a fraction of the radius, so the point keeps its relative place when
    // the circle grows. With radius 4 a distance of 3 gives 0.75; a distance of 6 gives 1.5 and is
    // held at 1, on the circle itself.
    double a = distance / r.radius;
    d->param_a = a <= 1.0 ? a : 1.0;
    d->param_b = angle - r.ref_angle;
    return 1;
}

// Whether a position in a coordinate system snaps to its graduation: with
// PT_SNAP_GRADUATION when the system's grid is shown with its grid lines,
// with PT_SNAP_NO_GRID when no grid is shown.
bool system_snaps(FigObject* system, int32_t flags)
{
    FigObject* grid = obj_find_grid(system);
    int masked = 0;
    // A grid counts as hidden only when the callback answers and says it is masked; if the
    // callback gives no answer the grid counts as shown.
    bool shown = grid && !(fig_cb_object_masked(grid->list, grid, &masked) && masked);
    // The two flags never apply together: a shown grid makes PT_SNAP_NO_GRID irrelevant, and
    // without one PT_SNAP_GRADUATION has no effect on a point in a system. A shown grid with no
    // style or no grid lines does not snap at all.
    if (shown)
        return (flags & PT_SNAP_GRADUATION) && grid->details->style && grid->details->style->hasgridlines != 0;
    return (flags & PT_SNAP_NO_GRID) != 0;
}

int point_in_from_system(PointInData* d, FigObject* system, const Vec2* position, int32_t flags)
{
    Basis b;
    Vec2 coords;
    if (!basis_of(system, &b) || geo_solve_in_basis(&b.u, &b.v, position, &b.origin, &coords) != 1)
        return 0;
    if (system_snaps(system, flags)) {
        Vec2 steps;
        double lu = 0.0, lv = 0.0;
        {
            // The graduation steps and the axis lengths are wanted in world measure, so the frame
            // set up by the caller is put aside for these three calls. The inner braces end the
            // suspension before the snapping goes on.
            GeoFrameSuspension suspended;
            obj_get_coordsystem_grad_steps(system, &steps);
            geo_vector_length(&b.u, &lu);
            geo_vector_length(&b.v, &lv);
        }
        // Each coordinate snaps on its own, with a reach converted by its own axis. A point can
        // thus be caught by a line of one family and stay free along it.
        if (lu > 0.0)
            coords.x = snap_to_graduation(coords.x, steps.x, SNAP_REACH / lu);
        if (lv > 0.0)
            coords.y = snap_to_graduation(coords.y, steps.y, SNAP_REACH / lv);
    }
    if (!finite(coords))
        return 0;
    d->param_a = coords.x;
    d->param_b = coords.y;
    return 1;
}

// ---- Built points -----------------------------------------------------------------

// Measurement transfer on a vector, a ray or a circle (subtype 4).
int transfer_from_start(FigObject* number, FigObject* carrier, Vec2* out)
{
    double h = 0.0;
    if (!obj_number_parameter(number, 0, &h))
        return 0;
    Round r;
    if (round_of(carrier, &r)) {
        // A circle shrunk to nothing has only its centre to offer, and the test also keeps the
        // division below away from zero.
        if (r.radius <= 0.0) {
            *out = r.center;
            return 1;
        }
        // The measure is an arc length, so dividing by the radius gives radians: h = 3 on radius 2
        // turns by 1.5. A negative sweep turns the other way, so that a positive measure still
        // runs from the arc's start into the arc.
        double angle = h / r.radius;
        if (r.arc && r.arc->sweep < 0.0)
            angle = -angle;
        return geo_point_at_polar(r.radius, angle + r.ref_angle, &r.center, out) == 1;
    }
    const LineData* line = obj_line_geometry(carrier);
    // Only carriers with a definite starting point qualify, the same ones that built_parents_fit
    // accepts for this subtype; a plain line or a segment is refused.
    if (!line || !(obj_is_vector(carrier) || line->mode == GEO_RAY))
        return 0;
    Vec2 dir{line->p1.x - line->p0.x, line->p1.y - line->p0.y};
    // Handled before the normalisation, so that a carrier of zero length still gives its start for
    // a zero measure instead of leaving the point undefined.
    if (h == 0.0) {
        *out = line->p0;
        return 1;
    }
    if (geo_normalize(&dir) != 1)
        return 0;
    *out = h == 1.0 ? Vec2{line->p0.x + dir.x, line->p0.y + dir.y}
                    : Vec2{line->p0.x + h * dir.x, line->p0.y + h * dir.y};
    return 1;
}

int transfer_along_line(FigObject* carrier, double l, Vec2* p)
{
    // Moves p along the carrier by l. On an ordinary line l is a length, on an axis it counts axis
    // units: for a direction of (2, 0) and l = 3 the line moves the point by 3 and the axis moves
    // it by 6.
    bool axis = obj_is_coordsystem_axis(carrier);
    Vec2 dir;
    if (!obj_get_line_direction(carrier, &dir)) {
        const LineData* line = obj_line_geometry(carrier);
        dir = Vec2{line->p1.x - line->p0.x, line->p1.y - line->p0.y};
        // The difference of the two end points is not yet expressed in the active frame, so it is
        // converted before its length is made 1.
        if (geo_frame_active() && geo_vector_to_frame(&dir, &dir) != 1)
            return 0;
    }
    if (l == 0.0 && dir.x == 0.0 && dir.y == 0.0)
        dir = Vec2{1.0, 1.0};
    // The axis vector must keep its length, since that length is what turns axis units into world
    // distance.
    if (!axis && geo_normalize(&dir) != 1)
        return 0;
    Vec2 step{l * dir.x, l * dir.y};
    if (!axis)
        return geo_translate_points(p, 1, &step) == 1;
    // An axis vector is a world vector of one axis unit: l counts axis units.
    GeoFrameSuspension suspended;
    return geo_translate_points(p, 1, &step) == 1;
}

// The boundary point `length` along a polygon from the foot of `from`
// (backwards for a negative length).
int walk_polygon(FigObject* polygon, Vec2 from, double length, int whole_turns, Vec2* out)
{
    // Projects, walks and evaluates in that order, with t as the boundary parameter throughout.
    // The starting point is taken by value because transfer_from_point passes the same vector as
    // start and as result.
    const PolygonData* d = obj_polygon_data(polygon);
    double t = 0.0;
    if (!d || !d->vertices || d->count < 3 ||
        geo_polygon_project_point(d->count, d->vertices, &from, nullptr, &t, nullptr) != 1 ||
        !point_polygon_walk(d->vertices, d->count, t, length, whole_turns, &t))
        return 0;
    return geo_polygon_point_at(t, out, d->vertices, d->count) == 1;
}

// Measurement transfer from a point lying on the carrier (subtype 5).
int transfer_from_point(BuiltPointData* d, FigObject* number, FigObject* carrier, FigObject* start, Vec2* out)
{
    double l = 0.0;
    // Loading the start into out gives the later steps a position to move in place. The start must
    // lie on the carrier by construction; the check uses obj_point_is_on, which also lets one
    // transferred point serve as the start of another.
    if (!obj_number_parameter(number, 0, &l) || !position_of(start, out) || !obj_point_is_on(start, carrier))
        return 0;
    if (d->reverse)
        l = -l;
    Round r;
    if (round_of(carrier, &r)) {
        // Independent of the reverse flag, so the two can cancel: l = 2 reversed is -2, and on an
        // arc of negative sweep it is 2 again.
        if (r.arc && r.arc->sweep < 0.0)
            l = -l;
        // On a circle of no radius the point stays at the start already held in out, and the
        // division by the radius is avoided.
        if (r.radius <= 0.0)
            return 1;
        return geo_rotate_points(&r.center, 1, out, l / r.radius) == 1;
    }
    if (is_line_like(carrier))
        return transfer_along_line(carrier, l, out);
    return walk_polygon(carrier, *out, l, 1, out);
}

int two_points(FigObject* point, Vec2* a, Vec2* b)
{
    return position_of(obj_parent_at(point, 0), a) && position_of(obj_parent_at(point, 1), b);
}

Vec2 midpoint_of(const Vec2& a, const Vec2& b)
{
    return Vec2{a.x + (b.x - a.x) * 0.5, a.y + (b.y - a.y) * 0.5};
}

// The middle of points at a and b.
inline int midpoint_at(const Vec2& a, const Vec2& b, BuiltPointData* d)
{
    Vec2 m = midpoint_of(a, b);
    if (!finite(m))
        return 0;
    d->position = m;
    return 1;
}

// The commonest built point, found without the frame (the middle of two
// world positions needs none) and without the look-up by subtype.
// With Two, for a point known to have two parents that are both objects.
template <bool Two = false>
int compute_midpoint(FigObject* point, BuiltPointData* d)
{
    FigObject* const* p = point->parents;
    // With Two the whole test drops out at compile time, and the promise that both parents exist
    // passes to the caller. Without it the count is tested before the slots are read.
    if (!Two && (point->parent_count != 2 || !p[0] || !p[1]))
        return 0;
    const Vec2* pa = obj_point_coords_of_object(p[0]);
    const Vec2* pb = obj_point_coords_of_object(p[1]);
    if (!pa || !pb)
        return 0;
    return midpoint_at(*pa, *pb, d);
}

int built_position(FigObject* point, Vec2* out)
{
    // The transforming subtypes first load the source point into out and then change it in place,
    // so after a failure out may hold the untransformed point. compute_built_by_subtype therefore
    // drops it unless the result is 1.
    BuiltPointData* d = data_of<BuiltPointData>(point);
    FigObject* p0 = obj_parent_at(point, 0);
    FigObject* p1 = obj_parent_at(point, 1);
    FigObject* p2 = obj_parent_at(point, 2);
    Vec2 a, b, c;
    switch (d->subtype) {
    case PT_MIDDLE_2P:
        if (!two_points(point, &a, &b))
            return 0;
        *out = midpoint_of(a, b);
        return 1;
    case PT_MIDDLE_SEGMENT: {
        const LineData* line = obj_line_geometry(p0);
        if (!line)
            return 0;
        *out = midpoint_of(line->p0, line->p1);
        return 1;
    }
    case PT_TWO_NUMBERS:
        return obj_number_parameter(p0, 0, &out->x) && obj_number_parameter(p1, 0, &out->y);
    case PT_MEASURE_TRANSFER:
        return transfer_from_start(p0, p1, out);
    case PT_MEASURE_TRANSFER_EX:
        return transfer_from_point(d, p0, p1, p2, out);
    case PT_CENTRAL_SYMMETRY:
        if (!two_points(point, out, &b))
            return 0;
        return geo_central_symmetry(&b, 1, out) == 1;
    case PT_AXIAL_SYMMETRY: {
        const LineData* line = obj_line_geometry(p1);
        if (!line || !position_of(p0, out))
            return 0;
        return geo_reflect_points(&line->p1, &line->p0, 1, out) == 1;
    }
    case PT_TRANSLATE_VECTOR: {
        const LineData* line = obj_is_vector(p1) ? obj_line_geometry(p1) : nullptr;
        if (!line || !position_of(p0, out))
            return 0;
        return geo_translate_by_points(&line->p1, &line->p0, 1, out) == 1;
    }
    case PT_TRANSLATE_2P:
        if (!position_of(p0, out) || !position_of(p1, &b) || !position_of(p2, &c))
            return 0;
        return geo_translate_by_points(&c, &b, 1, out) == 1;
    case PT_ROTATE: {
        double angle = 0.0;
        // The angle is read with 1 as the second argument of obj_number_parameter, while lengths,
        // coordinates and ratios are read with 0. image_rotate has to ask in the same way, or the
        // two paths would turn by different amounts.
        if (!two_points(point, out, &b) || !obj_number_parameter(p2, 1, &angle))
            return 0;
        return geo_rotate_points(&b, 1, out, angle) == 1;
    }
    case PT_DILATE: {
        double ratio = 0.0;
        if (!two_points(point, out, &b) || !obj_number_parameter(p2, 0, &ratio))
            return 0;
        return geo_dilate_points(ratio, 1, &b, out) == 1;
    }
    default:
        return 0;
    }
}

int32_t built_parent_count(int32_t subtype)
{
    // This count is the single guard before parents are read by position, both when a point is
    // built and when it is computed. An unknown subtype gives -1, which no real count equals, so
    // it is refused in both places.
    switch (subtype) {
    case PT_MIDDLE_SEGMENT: return 1;
    case PT_MIDDLE_2P:
    case PT_TWO_NUMBERS:
    case PT_MEASURE_TRANSFER:
    case PT_CENTRAL_SYMMETRY:
    case PT_AXIAL_SYMMETRY:
    case PT_TRANSLATE_VECTOR: return 2;
    case PT_MEASURE_TRANSFER_EX:
    case PT_TRANSLATE_2P:
    case PT_ROTATE:
    case PT_DILATE: return 3;
    default: return -1;
    }
}

// ---- Parent rules ------------------------------------------------------------------

bool is_point(FigObject* obj) { return obj_point_coords(obj) != nullptr; }
bool is_number(FigObject* obj) { return obj_number_value(obj) != nullptr; }
bool is_round(FigObject* obj) { return obj_circle_data(obj) != nullptr; }

bool all_present(FigObject* const* parents, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!parents[i])
            return false;
    return true;
}

bool two_distinct_points(FigObject* const* p)
{
    // Distinct means two different objects, not two different places: two points that happen to
    // coincide pass, and what becomes of them is left to the computation.
    return is_point(p[0]) && is_point(p[1]) && p[0] != p[1];
}

// The families that can meet: lines, circles, polygons, conics, loci and
// graphs, every pair but a locus with a graph; an edge does not meet the
// polygon it belongs to.
bool intersectable(FigObject* obj)
{
    return is_line_like(obj) || is_round(obj) || obj_is_polygon(obj) || obj_is_conic(obj) ||
           obj_is_locus(obj) || obj_is_graph(obj);
}

// The constructor's own question: a pair with no crossing to choose from
// (a polygon without vertices) would give a point that is never defined.
bool inters_pair_fits(FigObject* a, FigObject* b)
{
    if (a == b || !intersectable(a) || !intersectable(b))
        return false;
    // Both orders are tested because the parents of an intersection come in whichever order they
    // were given.
    if ((obj_is_locus(a) && obj_is_graph(b)) || (obj_is_graph(a) && obj_is_locus(b)))
        return false;
    return obj_inters_pair_valid(a, b) == 1;
}

bool built_parents_fit(FigObject* const* p, int32_t count, int32_t subtype)
{
    // The count must come first, since the cases below index p without checking how many entries
    // it has.
    if (count != built_parent_count(subtype))
        return false;
    switch (subtype) {
    case PT_MIDDLE_2P:
    case PT_CENTRAL_SYMMETRY:
        return two_distinct_points(p);
    case PT_MIDDLE_SEGMENT: {
        const LineData* line = obj_line_geometry(p[0]);
        // The test is on the line's mode and not on the object's kind, so a polygon edge serves as
        // well as a segment.
        return line && line->mode == GEO_SEGMENT;
    }
    case PT_TWO_NUMBERS:
        return is_number(p[0]) && is_number(p[1]);
    case PT_MEASURE_TRANSFER: {
        const LineData* line = obj_line_geometry(p[1]);
        return is_number(p[0]) && (obj_is_vector(p[1]) || (line && line->mode == GEO_RAY) || is_round(p[1]));
    }
    case PT_MEASURE_TRANSFER_EX:
        // Only the kinds are checked here. Whether the start point lies on the carrier is asked by
        // transfer_from_point at each computation, and a point that does not makes the result
        // undefined.
        return is_number(p[0]) && (is_line_like(p[1]) || is_round(p[1]) || obj_is_polygon(p[1])) &&
               is_point(p[2]);
    case PT_AXIAL_SYMMETRY:
        return is_point(p[0]) && is_line_like(p[1]);
    case PT_TRANSLATE_VECTOR:
        return is_point(p[0]) && obj_is_vector(p[1]);
    case PT_TRANSLATE_2P:
        return is_point(p[0]) && is_point(p[1]) && is_point(p[2]);
    case PT_ROTATE:
    case PT_DILATE:
        return two_distinct_points(p) && is_number(p[2]);
    default:
        return false;
    }
}

// ---- Polygon boundary walk --------------------------------------------------------

double edge_length(const Vec2* vertices, int32_t n, int32_t e)
{
    double length = 0.0;
    // The last edge closes the polygon: with n = 4, edge 3 runs from vertex 3 to vertex 0.
    geo_distance(&vertices[e], &length, &vertices[(e + 1) % n]);
    return length;
}

// ---- Scatter ---------------------------------------------------------------------

Vec2 jitter_offset(double amplitude)
{
    // The amplitude fixes the distance and only the direction is random. A draw of 8192 is a
    // quarter of 32768, so theta is a quarter turn and the offset points straight up by the
    // amplitude.
    double theta = random15_next() * (1.0 / 32768.0) * GEO_TWO_PI;
    return Vec2{amplitude * std::cos(theta), amplitude * std::sin(theta)};
}

int jitter_on_line(JitterRequest* request, PointOnData* d, const LineData* line, double* t)
{
    Vec2 dir{line->p1.x - line->p0.x, line->p1.y - line->p0.y};
    if (geo_normalize(&dir) != 1)
        return 0;
    // The amplitude is signed: a positive one moves towards p1, a negative one towards p0. The
    // step starts from the stored position, so that has to be up to date when the call comes.
    double r = request->amplitude;
    Vec2 target{d->position.x + r * dir.x, d->position.y + r * dir.y};
    Vec2 foot;
    // Projected on the unbounded line, so that leaving a ray or segment shows.
    if (geo_project_point_on_line(&line->p0, &line->p1, GEO_LINE, &target, &foot, t, nullptr) != 1)
        return 0;
    // foot is captured by reference and already filled by the projection above. Passing the limit
    // only raises the bounded flag; the new parameter is still kept, unlike at the end of a ray or
    // a segment, where it is clamped.
    auto beyond_limit = [&]() {
        double distance = 0.0;
        return geo_distance(&line->p0, &distance, &foot) == 1 && distance > JITTER_LINE_LIMIT;
    };
    switch (line->mode) {
    case GEO_LINE:
        if (beyond_limit())
            request->bounded = 1;
        return 1;
    case GEO_RAY:
        if (*t < 0.0) {
            *t = 0.0;
            request->bounded = 1;
        } else if (beyond_limit()) {
            request->bounded = 1;
        }
        return 1;
    case GEO_SEGMENT:
        // For a segment of length 10 and a point at 0.9, an amplitude of 2 gives 1.1, which is set
        // back to 1.0 and reported as bounded.
        if (*t > 1.0 || *t < 0.0) {
            *t = *t > 1.0 ? 1.0 : 0.0;
            request->bounded = 1;
        }
        return 1;
    default:
        return 0;
    }
}

int jitter_on_round(JitterRequest* request, double* t, const Round& r)
{
    // A circle of no radius has one position only, so this counts as success without a change and
    // keeps the next line from dividing by zero.
    if (r.radius == 0.0)
        return 1;
    double delta = request->amplitude / r.radius;
    if (r.arc) {
        if (r.arc->sweep == 0.0)
            return 1;
        // The angle becomes a fraction of the sweep, taken without its sign so that a positive
        // amplitude always raises the parameter. Radius 2 and amplitude 1 give 0.5 radians, which
        // on a sweep of -2 adds 0.25.
        double moved = *t + delta / std::fabs(r.arc->sweep);
        if (moved < 0.0 || moved > 1.0) {
            moved = moved < 0.0 ? 0.0 : 1.0;
            request->bounded = 1;
        }
        *t = moved;
        return 1;
    }
    double angle = *t + delta;
    if (std::fabs(angle) > 31.4)
        angle = std::fmod(angle, GEO_TWO_PI);
    angle = std::fmod(angle, GEO_TWO_PI);
    if (angle < 0.0)
        angle += GEO_TWO_PI;
    // Adding a full turn to a tiny negative angle can round to exactly one turn. Setting that to 0
    // keeps the parameter of a shaken circle point at or above 0 and below a full turn.
    if (angle >= GEO_TWO_PI)
        angle = 0.0;
    *t = angle;
    return 1;
}

// Conics, loci and graphs: a step of the amplitude along the tangent,
// projected back on the curve. A step that does not move the parameter has
// met an end of the curve.
int jitter_along_tangent(JitterRequest* request, const PointOnData* d, FigObject* carrier, double* t)
{
    const double r = request->amplitude;
    // Relies on the tangent stored by the last computation, as well as on the position. The sign
    // of the amplitude decides which way along the curve the step goes.
    Vec2 target{d->position.x + r * d->tangent.x, d->position.y + r * d->tangent.y};
    double moved = *t;
    if (const SampledCurveServices* curve = obj_sampled_curve(carrier)) {
        if (!locus_chain_project(curve->sample_chain(carrier), &target, nullptr, &moved, nullptr))
            return 0;
    } else if (obj_conic_parameter_near(carrier, &target, &moved) != 1) {
        return 0;
    }
    if (moved == *t && r != 0.0)
        request->bounded = 1;
    *t = moved;
    return 1;
}

int jitter_point_on(JitterRequest* request, FigObject* point)
{
    PointOnData* d = data_of<PointOnData>(point);
    FigObject* carrier = point->parents[0];
    CoordFrameScope frame(point);
    double t = d->parameter;
    int ok = 0;
    Round r;
    if (const LineData* line = obj_line_geometry(carrier))
        ok = jitter_on_line(request, d, line, &t);
    else if (round_of(carrier, &r))
        ok = jitter_on_round(request, &t, r);
    else if (const PolygonData* polygon = obj_polygon_data(carrier))
        ok = polygon->vertices &&
             point_polygon_walk(polygon->vertices, polygon->count, t, request->amplitude, 0, &t);
    else if (obj_is_conic(carrier) || obj_sampled_curve(carrier))
        ok = jitter_along_tangent(request, d, carrier, &t);
    // t is a working copy, so a carrier that no branch takes, or a failed step, leaves the
    // parameter untouched. The position is not worked out here; it follows when the point is next
    // computed.
    if (!ok || !std::isfinite(t))
        return 0;
    if (t != d->parameter) {
        d->parameter = t;
        request->changed = 1;
    }
    return 1;
}

bool can_jitter(FigObject* point)
{
    // Vertices, intersections and built points follow entirely from their parents and have nothing
    // to shake. The test for a present parent is also what allows jitter_point_on to read
    // parents[0] directly.
    switch (point->kind) {
    case KIND_FREE_POINT: return point->parent_count == 0;
    case KIND_POINT_ON:
    case KIND_POINT_IN: return point->parent_count == 1 && point->parents[0];
    default: return false;
    }
}

}  // namespace

// ---- Records --------------------------------------------------------------------

bool obj_distinct_points(FigObject* const* p, int32_t count)
{
    // The kinds are checked first, and only then are the entries compared with one another, so the
    // answer is no as soon as one entry is not a point.
    for (int32_t i = 0; i < count; ++i)
        if (!obj_is_point(p[i]))
            return false;
    return obj_parents_distinct(p, count);
}

int geo_copy_point(const Vec2* src, Vec2* dst)
{
    if (!src || !dst)
        return 0;
    *dst = *src;
    return 1;
}

int obj_set_free_point(const Vec2* position, FigObject* point, int32_t flags)
{
    if (!position || !point || point->kind != KIND_FREE_POINT || !finite(*position))
        return 0;
    // Snapping works on a copy, so the caller's position is not altered. With PT_SNAP_HALF the
    // copy goes to a step of 0.5 before it is stored.
    Vec2 p = *position;
    if (flags & PT_SNAP_HALF)
        geo_snap_to_step(0.5, &p);
    data_of<FreePointData>(point)->position = p;
    return 1;
}

// ---- Points on an object ---------------------------------------------------------

int obj_compute_point_on(FigObject* point)
{
    if (!point || point->kind != KIND_POINT_ON)
        return 0;
    FigObject* carrier = single_parent(point);
    if (!carrier)
        return 0;
    PointOnData* d = data_of<PointOnData>(point);
    // A parameter that is not finite would spread into the position and the tangent, so the point
    // is given up before any geometry is touched.
    if (!std::isfinite(d->parameter))
        return 0;
    CoordFrameScope frame(point);
    // The branches fill a copy, which replaces the record only after all checks have passed. A
    // failed computation leaves the last good position and tangent in place.
    PointOnData next = *d;
    int ok = 0;
    Round r;
    // The order of the tests matters: an axis also has line geometry, and falling through to the
    // line branch would read its parameter as a line parameter instead of a number of axis units.
    if (obj_is_coordsystem_axis(carrier))
        ok = point_on_axis(&next, carrier);
    else if (const LineData* line = obj_line_geometry(carrier))
        ok = point_on_line(&next, line);
    else if (round_of(carrier, &r))
        ok = point_on_round(&next, r);
    else if (obj_is_conic(carrier))
        ok = obj_conic_point_at(carrier, next.parameter, &next.position, &next.tangent);
    else if (const PolygonData* polygon = obj_polygon_data(carrier))
        ok = point_on_polygon(&next, polygon);
    else if (const SampledCurveServices* curve = obj_sampled_curve(carrier))
        ok = point_on_chain(&next, curve->sample_chain(carrier));
    if (!ok || !finite(next.position))
        return 0;
    *d = next;
    return 1;
}

int obj_point_on_from_position(FigObject* point, const Vec2* position, int32_t flags)
{
    if (!point || !position || point->kind != KIND_POINT_ON || !finite(*position))
        return 0;
    FigObject* carrier = single_parent(point);
    // The carrier's stored geometry is about to be projected on, and for an undefined carrier that
    // geometry means nothing.
    if (!carrier || !obj_is_defined(carrier))
        return 0;
    PointOnData* d = data_of<PointOnData>(point);
    CoordFrameScope frame(point);
    // Starting from the current parameter is what lets a projection without an answer count as
    // staying in place, as for a zero-length segment or the centre of a circle.
    double t = d->parameter;
    int ok = 0;
    Round r;
    if (obj_is_coordsystem_axis(carrier))
        ok = point_on_from_axis(&t, carrier, position, flags);
    else if (const LineData* line = obj_line_geometry(carrier))
        ok = point_on_from_line(&t, line, position);
    else if (round_of(carrier, &r))
        ok = point_on_from_round(&t, r, position);
    else if (obj_is_conic(carrier)) {
        // Without a nearest conic point the point keeps its parameter.
        obj_conic_parameter_near(carrier, position, &t);
        ok = 1;
    }
    else if (const PolygonData* polygon = obj_polygon_data(carrier))
        ok = polygon->vertices && geo_polygon_project_point(polygon->count, polygon->vertices, position, nullptr,
                                                            &t, nullptr) == 1;
    else if (const SampledCurveServices* curve = obj_sampled_curve(carrier))
        ok = locus_chain_project(curve->sample_chain(carrier), position, nullptr, &t, nullptr);
    if (!ok || !std::isfinite(t))
        return 0;
    // Only the parameter changes; position and tangent still hold their old values until
    // obj_compute_point_on has run. obj_move_point reports the change after this call.
    d->parameter = t;
    return 1;
}

int obj_point_on_set_parameter(FigObject* point, double value)
{
    if (!point || point->kind != KIND_POINT_ON || !std::isfinite(value))
        return 0;
    // The value is stored without being compared with the carrier's range; one that the carrier
    // cannot serve shows up as a failure at the next computation.
    data_of<PointOnData>(point)->parameter = value;
    return 1;
}

int obj_point_on_get_parameter(double* out, FigObject* obj)
{
    if (out)
        *out = 0.0;
    if (!out || !obj || obj->kind != KIND_POINT_ON)
        return 0;
    *out = data_of<PointOnData>(obj)->parameter;
    return 1;
}

// ---- Points in a region -----------------------------------------------------------

int obj_compute_point_in(FigObject* point)
{
    if (!point || point->kind != KIND_POINT_IN)
        return 0;
    FigObject* region = single_parent(point);
    if (!region)
        return 0;
    // What the two parameters mean depends on the region: coordinates along u and v in a system,
    // fraction of the radius and angle from the reference in a circle, and the pair from
    // geo_polygon_inner_params in a polygon.
    PointInData* d = data_of<PointInData>(point);
    if (!std::isfinite(d->param_a) || !std::isfinite(d->param_b))
        return 0;
    CoordFrameScope frame(point);
    Vec2 position;
    Round r;
    if (obj_is_coordsystem(region)) {
        Basis b;
        Vec2 coords{d->param_a, d->param_b};
        if (!basis_of(region, &b) || !geo_from_basis(&position, &b.v, &b.u, &b.origin, &coords))
            return 0;
    } else if (round_of(region, &r) && !r.arc) {
        // The inverse of point_in_from_round: with radius 4, param_a = 0.75 lies 3 from the
        // centre, and the reference angle taken off when storing is added back here.
        if (geo_point_at_polar(d->param_a * r.radius, d->param_b + r.ref_angle, &r.center, &position) != 1)
            return 0;
    } else if (const PolygonData* polygon = convex_region(region)) {
        if (geo_polygon_inner_point(polygon->count, d->param_a, d->param_b, polygon->vertices, &position) != 1)
            return 0;
    } else {
        return 0;
    }
    return store_position(point, position);
}

int obj_point_in_from_position(FigObject* point, const Vec2* position, int32_t flags)
{
    if (!point || !position || point->kind != KIND_POINT_IN || !finite(*position))
        return 0;
    FigObject* region = single_parent(point);
    if (!region || !obj_is_defined(region))
        return 0;
    CoordFrameScope frame(point);
    // The new parameters are gathered in a copy and stored together at the end, so a failure
    // between the two never leaves one new and one old value.
    PointInData next = *data_of<PointInData>(point);
    int ok = 0;
    Round r;
    if (obj_is_coordsystem(region))
        ok = point_in_from_system(&next, region, position, flags);
    else if (round_of(region, &r))
        ok = point_in_from_round(&next, r, position);
    else if (const PolygonData* polygon = convex_region(region))
        ok = geo_polygon_inner_params(polygon->count, polygon->vertices, position, &next.param_a,
                                      &next.param_b) == 1;
    if (!ok || !std::isfinite(next.param_a) || !std::isfinite(next.param_b))
        return 0;
    *data_of<PointInData>(point) = next;
    return 1;
}

int obj_point_in_set_parameters(FigObject* point, double a, double b)
{
    if (!point || point->kind != KIND_POINT_IN || !std::isfinite(a) || !std::isfinite(b))
        return 0;
    PointInData* d = data_of<PointInData>(point);
    d->param_a = a;
    d->param_b = b;
    return 1;
}

int obj_point_in_get_parameters(FigObject* obj, double* out_b, double* out_a)
{
    // Note the order of the arguments: out_b comes before out_a. Each one present is zeroed before
    // the checks, so a refused call leaves no stale values behind.
    if (out_a)
        *out_a = 0.0;
    if (out_b)
        *out_b = 0.0;
    if (!obj || !out_a || !out_b || obj->kind != KIND_POINT_IN)
        return 0;
    PointInData* d = data_of<PointInData>(obj);
    *out_a = d->param_a;
    *out_b = d->param_b;
    return 1;
}

// ---- Built points -------------------------------------------------------------------

namespace {

// Every built point but the midpoint; kept out of line so that the
// midpoint's path pays for none of its frame and registers.
__attribute__((noinline)) int compute_built_by_subtype(FigObject* point, BuiltPointData* d)
{
    // built_position depends on this test: once the count matches the subtype and no slot is
    // empty, the parents it fetches are the ones its case expects.
    if (point->parent_count != built_parent_count(d->subtype) || !all_present(point->parents, point->parent_count))
        return 0;
    // The general path works inside the point's coordinate frame, which is what separates it from
    // the closed forms below: they are reached only when no frame is involved.
    CoordFrameScope frame(point);
    Vec2 position{0.0, 0.0};
    if (!built_position(point, &position))
        return 0;
    return store_position(point, position);
}

// The images of a point outside every frame, in closed form: each reads
// the parents its subtype has (a missing one reads as no point, line or
// number, which the general path refuses too) and does the arithmetic of
// the general path's plane operation. Reached by a tail call, so that the
// built point's compute keeps no frame of its own.

int store_built(BuiltPointData* d, const Vec2& position)
{
    // A refused position leaves the record as it was, just as in store_position; the difference is
    // that the record is already at hand and needs no look-up.
    if (!finite(position))
        return 0;
    d->position = position;
    return 1;
}

__attribute__((noinline)) int image_central_symmetry(FigObject* const* p, BuiltPointData* d)
{
    const Vec2* x = obj_point_coords(p[0]);
    const Vec2* c = obj_point_coords(p[1]);
    if (!x || !c)
        return 0;
    return store_built(d, geo_central_image(*c, *x));
}

// The reflection in the line through the axis's two points: none when they
// meet, or lie so close that the square of their distance vanishes.
__attribute__((noinline)) int image_axial_symmetry(FigObject* const* p, BuiltPointData* d)
{
    const Vec2* x = obj_point_coords(p[0]);
    const LineData* axis = obj_line_geometry(p[1]);
    if (!x || !axis)
        return 0;
    const Vec2 a = axis->p0;
    const double dx = axis->p1.x - a.x, dy = axis->p1.y - a.y;
    // The squared distance is what the reflection divides by. It can be zero for points that
    // differ: dx = 1e-170 with dy = 0 squares to a number too small for a double.
    const double m = dx * dx + dy * dy;
    if (m == 0.0)
        return 0;
    return store_built(d, geo_reflected_image(a, dx, dy, m, *x));
}

__attribute__((noinline)) int image_translate_vector(FigObject* const* p, BuiltPointData* d)
{
    const Vec2* x = obj_point_coords(p[0]);
    // The vector test comes first, so a segment or a line in this place gives no translation
    // although it has line geometry.
    const LineData* v = obj_is_vector(p[1]) ? obj_line_geometry(p[1]) : nullptr;
    return x && v ? store_built(d, geo_translated_image(*x, v->p0, v->p1)) : 0;
}

__attribute__((noinline)) int image_translate_2p(FigObject* const* p, BuiltPointData* d)
{
    const Vec2* x = obj_point_coords(p[0]);
    const Vec2* start = obj_point_coords(p[1]);
    const Vec2* end = obj_point_coords(p[2]);
    return x && start && end ? store_built(d, geo_translated_image(*x, *start, *end)) : 0;
}

__attribute__((noinline)) int image_dilate(FigObject* const* p, BuiltPointData* d)
{
    const Vec2* x = obj_point_coords(p[0]);
    const Vec2* c = obj_point_coords(p[1]);
    double ratio = 0.0;
    if (!x || !c || !obj_number_parameter(p[2], 0, &ratio))
        return 0;
    // A ratio of 1 returns the source point bit for bit, where subtracting the centre and adding
    // it again could round.
    if (ratio == 1.0)
        return store_built(d, *x);
    return store_built(d, geo_dilated_image(ratio, *c, *x));
}

// The rotation keeps the plane operation's cached cosine and sine.
__attribute__((noinline)) int image_rotate(FigObject* const* p, BuiltPointData* d)
{
    const Vec2* c = obj_point_coords(p[1]);
    Vec2 out;
    double angle = 0.0;
    // The source position is read into a local copy and turned there, so the parent's own
    // coordinates are never changed.
    if (!obj_point_position(p[0], &out) || !c || !obj_number_parameter(p[2], 1, &angle) ||
        geo_rotate_points(c, 1, &out, angle) != 1)
        return 0;
    return store_built(d, out);
}

__attribute__((noinline)) int middle_of_segment(FigObject* const* p, BuiltPointData* d)
{
    const LineData* line = obj_line_geometry(p[0]);
    if (!line)
        return 0;
    return store_built(d, midpoint_of(line->p0, line->p1));
}

// The closed form of a built point other than the midpoint of two points,
// for its subtype and count of parents; null where the general path serves
// (another subtype, or a count it refuses).
using BuiltClosedForm = int (*)(FigObject* const*, BuiltPointData*);
BuiltClosedForm built_closed_form(int32_t subtype, int32_t count)
{
    // The count is checked here so that the chosen function can index its parents freely. Points
    // from two numbers and both measurement transfers have no entry and go by the general path.
    switch (subtype) {
    case PT_MIDDLE_SEGMENT: return count == 1 ? middle_of_segment : nullptr;
    case PT_CENTRAL_SYMMETRY: return count == 2 ? image_central_symmetry : nullptr;
    case PT_AXIAL_SYMMETRY: return count == 2 ? image_axial_symmetry : nullptr;
    case PT_TRANSLATE_VECTOR: return count == 2 ? image_translate_vector : nullptr;
    case PT_TRANSLATE_2P: return count == 3 ? image_translate_2p : nullptr;
    case PT_ROTATE: return count == 3 ? image_rotate : nullptr;
    case PT_DILATE: return count == 3 ? image_dilate : nullptr;
    default: return nullptr;
    }
}

}  // namespace

int obj_compute_built_point(FigObject* point)
{
    // This is the entry that checks; obj_compute_built_point_of_kind and the two variants after it
    // read the record at once and need a built point that is not null.
    if (!point || point->kind != KIND_BUILT_POINT)
        return 0;
    return obj_compute_built_point_of_kind(point);
}

int obj_compute_built_point_of_two(FigObject* point)
{
    // The caller vouches that both parents are present when the point is a midpoint. With another
    // subtype, or with the fast paths off, the call ends in the ordinary path, which does its own
    // checks.
    BuiltPointData* d = static_cast<BuiltPointData*>(obj_kind_data_in_place(point));
    if (obj_fast_paths_on() && d->subtype == PT_MIDDLE_2P)
        return compute_midpoint<true>(point, d);
    return obj_compute_built_point_of_kind(point);
}

int obj_compute_built_point_at(FigObject* point, const Vec2* const* at, int32_t count)
{
    // The caller supplies the parents' positions, so the parents themselves are not read. A result
    // of -1 means the point was not handled and must be computed in another way; 0 and 1 are a
    // finished answer.
    BuiltPointData* d = static_cast<BuiltPointData*>(obj_kind_data_in_place(point));
    if (count == 2 && obj_fast_paths_on() && d->subtype == PT_MIDDLE_2P)
        return midpoint_at(*at[0], *at[1], d);
    return -1;
}

int obj_compute_built_point_of_kind(FigObject* point)
{
    static_assert(KIND_BUILT_POINT < KIND_MACRO_POINT, "built points lie before the macro instances");
    BuiltPointData* d = static_cast<BuiltPointData*>(obj_kind_data_in_place(point));
    if (!obj_fast_paths_on())
        return compute_built_by_subtype(point, d);
    // The midpoint is taken before the frame is asked about, since it needs none. The other closed
    // forms work on world coordinates and are allowed only outside every frame; whatever is left
    // goes to the general path, which sets up the frame itself.
    if (d->subtype == PT_MIDDLE_2P)
        return compute_midpoint(point, d);
    if (point->parents && obj_fast_outside_every_frame(point))
        if (BuiltClosedForm closed = built_closed_form(d->subtype, point->parent_count))
            return closed(point->parents, d);
    return compute_built_by_subtype(point, d);
}

// ---- Vertices ---------------------------------------------------------------------

int obj_compute_vertex_line(FigObject* point)
{
    if (!point || point->kind != KIND_LINE_VERTEX)
        return 0;
    const LineData* line = obj_line_geometry(single_parent(point));
    int32_t index = data_of<VertexPointData>(point)->index;
    // An index other than 0 or 1 is refused, not treated as the far end, so the choice below has
    // just two cases.
    if (!line || (index != 0 && index != 1))
        return 0;
    return store_position(point, index == 0 ? line->p0 : line->p1);
}

int obj_compute_vertex_circle(FigObject* point)
{
    if (!point || point->kind != KIND_ARC_VERTEX)
        return 0;
    const ArcData* arc = obj_arc_data(single_parent(point));
    int32_t index = data_of<VertexPointData>(point)->index;
    if (!arc || (index != 0 && index != 1))
        return 0;
    return store_position(point, index == 0 ? arc->start_point : arc->end_point);
}

int obj_compute_vertex_polygon(FigObject* point)
{
    if (!point || point->kind != KIND_POLYGON_VERTEX)
        return 0;
    const PolygonData* d = obj_polygon_data(single_parent(point));
    int32_t index = data_of<VertexPointData>(point)->index;
    // The index is compared with the polygon's present count at each computation, which is what
    // keeps the read of vertices[index] inside the array.
    if (!d || !d->vertices || d->count < 3 || index < 0 || index >= d->count)
        return 0;
    return store_position(point, d->vertices[index]);
}

int obj_compute_vertex_sector(FigObject* point)
{
    if (!point || point->kind != KIND_SECTOR_VERTEX)
        return 0;
    Vec2 position{};
    if (!obj_get_circle_sector_point(single_parent(point), data_of<VertexPointData>(point)->index, &position))
        return 0;
    return store_position(point, position);
}

static int vertex_index(int32_t* out, FigObject* obj, int32_t kind)
{
    if (!out)
        return 0;
    // A wrong kind gives -1, which cannot be mistaken for a real index; a caller that ignores the
    // return value still compares unequal with a wanted vertex.
    if (!obj || obj->kind != kind) {
        *out = -1;
        return 0;
    }
    *out = data_of<VertexPointData>(obj)->index;
    return 1;
}

int obj_vertex_line_index(int32_t* out, FigObject* obj) { return vertex_index(out, obj, KIND_LINE_VERTEX); }
int obj_vertex_polygon_index(int32_t* out, FigObject* obj) { return vertex_index(out, obj, KIND_POLYGON_VERTEX); }
int obj_vertex_circle_index(int32_t* out, FigObject* obj) { return vertex_index(out, obj, KIND_ARC_VERTEX); }
int obj_vertex_sector_index(int32_t* out, FigObject* obj) { return vertex_index(out, obj, KIND_SECTOR_VERTEX); }

int obj_built_point_reverse(int32_t* out, FigObject* obj)
{
    if (out)
        *out = 0;
    if (!out || !obj || obj->kind != KIND_BUILT_POINT)
        return 0;
    *out = data_of<BuiltPointData>(obj)->reverse;
    return 1;
}

// ---- Parent rules -------------------------------------------------------------------

int obj_check_point_parents(int32_t kind, int32_t count, FigObject* const* parents, int32_t subtype)
{
    // A free point must come with a null array as well as a count of 0; an array of no entries is
    // refused.
    if (kind == KIND_FREE_POINT)
        return !parents && count == 0;
    if (count <= 0 || !parents || !all_present(parents, count))
        return 0;
    FigObject* first = parents[0];
    switch (kind) {
    case KIND_POINT_ON:
        return count == 1 && (is_line_like(first) || is_round(first) || obj_is_polygon(first) ||
                              obj_is_conic(first) || obj_is_locus(first) || obj_is_graph(first));
    case KIND_POINT_IN:
        // Arcs are shut out explicitly because is_round accepts them. Convexity of a polygon is
        // not asked here but by convex_region at each computation, since dragging its vertices can
        // change the answer.
        return count == 1 && !obj_is_arc(first) &&
               (is_round(first) || obj_is_polygon(first) || obj_is_coordsystem(first));
    case KIND_POINT_INTER:
        return count == 2 && inters_pair_fits(parents[0], parents[1]);
    case KIND_LINE_VERTEX:
        return count == 1 && is_line_like(first);
    case KIND_POLYGON_VERTEX:
        return count == 1 && obj_is_polygon(first);
    case KIND_ARC_VERTEX:
        return count == 1 && obj_is_arc(first);
    case KIND_SECTOR_VERTEX:
        return count == 1 && obj_is_circle_sector(first);
    case KIND_BUILT_POINT:
        return built_parents_fit(parents, count, subtype);
    case KIND_MACRO_POINT:
        return obj_macro_instance_parents_fit(parents, count);
    default:
        return 0;
    }
}

// ---- Picking and drawing ------------------------------------------------------------

int obj_point_in_box(FigObject* point, const Vec2* box_min, const Vec2* box_max)
{
    Vec2* p = obj_point_coords(point);
    return p && geo_point_in_box(p, box_min, box_max) == 1;
}

int obj_point_in_quad(FigObject* point, const Vec2* quad)
{
    Vec2* p = obj_point_coords(point);
    int inside = 0;
    // Two things must hold: the test itself succeeded, and it found the point inside. The quad
    // must supply four corners.
    return p && quad && geo_point_in_polygon(p, quad, 4, 0, &inside) == 1 && inside;
}

int obj_point_emit(FigObject* point, const WorldRect* rect, ObjGeometry* geom)
{
    if (!geom)
        return 0;
    // Cleared before the checks, so that after a failure the geometry reads as having nothing to
    // draw instead of showing the crossings of an earlier object.
    geom->crossings.count = 0;
    Vec2* p = obj_point_coords(point);
    if (!p || !rect)
        return 0;
    Vec2 lo{rect->x_min, rect->y_min};
    Vec2 hi{rect->x_max, rect->y_max};
    if (geo_point_in_box(p, &lo, &hi) != 1)
        return 0;
    geom->crossings.count = 1;
    geom->crossings.points[0] = *p;
    return 1;
}

// ---- Polygon boundary walk -------------------------------------------------------------

int point_polygon_walk(const Vec2* vertices, int32_t n, double start, double length, int whole_turns,
                       double* out_param)
{
    if (out_param)
        *out_param = 0.0;
    if (!vertices || !out_param || n < 3 || !std::isfinite(start) || !std::isfinite(length))
        return 0;
    // Splits the parameter into edge and fraction. The range test after it refuses parameters
    // below 0 or from n upwards, so e is a valid edge when the loop starts.
    int32_t e = static_cast<int32_t>(std::floor(start));
    double f = start - e;
    if (e < 0 || e >= n || f < 0.0 || f >= 1.0)
        return 0;
    double perimeter = 0.0;
    for (int32_t i = 0; i < n; ++i)
        perimeter += edge_length(vertices, n, i);
    // Without a usable perimeter there is no way to go, so the walk succeeds where it started. The
    // negated comparison also catches NaN.
    if (!(perimeter > GEO_EPSILON) || !std::isfinite(perimeter)) {
        *out_param = start;
        return 1;
    }
    bool forward = length >= 0.0;
    double rest = std::fabs(length);
    // A remainder is exact where repeated subtraction of a small perimeter
    // from a large length would run for ever.
    if (rest > 10.0 * perimeter && (whole_turns || rest / perimeter > 1e6))
        rest = std::fmod(rest, perimeter);
    // Drops whole turns, which end where they began, so the rest is shorter than one perimeter.
    // The remainder above has already cut down the large cases.
    while (rest >= perimeter)
        rest -= perimeter;
    // Rounding can leave a rest that the edges do not quite cover; two
    // turns are the most the walk needs.
    for (int32_t steps = 0; steps <= 2 * n + 1; ++steps) {
        // On a unit square, start 0.5 and length 2 use up 0.5 on edge 0 and 1 on edge 1, leaving
        // 0.5 on edge 2: the result is 2.5. Length -1 from the same start uses 0.5, enters edge 3
        // at its far end and stops at 3.5.
        double len = edge_length(vertices, n, e);
        double to_end = forward ? (1.0 - f) * len : f * len;
        // Strict forwards and inclusive backwards, so a walk ending on a vertex gives fraction 0
        // of the edge that starts there, never fraction 1. Edges of zero length are passed over,
        // which also protects the division.
        if (len > 0.0 && (forward ? rest < to_end : rest <= to_end)) {
            f = forward ? f + rest / len : f - rest / len;
            break;
        }
        rest -= to_end;
        if (forward) {
            e = (e + 1) % n;
            f = 0.0;
        } else {
            e = (e + n - 1) % n;
            f = 1.0;
        }
    }
    *out_param = e + f;
    return 1;
}

// ---- Scatter ------------------------------------------------------------------------------

int obj_point_jitter(JitterRequest* request, FigObject* point)
{
    if (!point || !can_jitter(point))
        return 0;
    // Without a request the call is only a question, and being allowed to jitter is the whole
    // answer; obj_can_jitter relies on this.
    if (!request)
        return 1;
    double r = request->amplitude;
    if (!std::isfinite(r))
        return 0;
    // No movement is a success: neither flag is touched and no random number is drawn.
    if (r == 0.0)
        return 1;
    switch (point->kind) {
    case KIND_FREE_POINT: {
        Vec2 offset = jitter_offset(r);
        Vec2* p = obj_point_coords(point);
        Vec2 moved{p->x + offset.x, p->y + offset.y};
        if (!obj_set_free_point(&moved, point, 0))
            return 0;
        request->changed = 1;
        return 1;
    }
    case KIND_POINT_IN: {
        PointInData* d = data_of<PointInData>(point);
        double a = d->param_a, b = d->param_b;
        // The step is taken in a random direction and then turned back into parameters, without
        // snapping. In a circle it can be held at the rim, and changed is set only if a parameter
        // really differs afterwards.
        Vec2 offset = jitter_offset(r);
        Vec2 moved{d->position.x + offset.x, d->position.y + offset.y};
        if (!obj_point_in_from_position(point, &moved, 0))
            return 0;
        if (d->param_a != a || d->param_b != b)
            request->changed = 1;
        return 1;
    }
    default:
        // A point on an object has one direction to go, so its step is not random here: the sign
        // and size of the amplitude decide it.
        return jitter_point_on(request, point);
    }
}

// ---- Kernel services and family operations ----------------------------------------------

int obj_point_compute(FigObject* obj)
{
    if (!obj)
        return 0;
    switch (obj->kind) {
    // The position of a free point is its own data, set by obj_set_free_point, so there is nothing
    // to work out and it always succeeds.
    case KIND_FREE_POINT: return 1;
    case KIND_POINT_ON: return obj_compute_point_on(obj);
    case KIND_POINT_IN: return obj_compute_point_in(obj);
    case KIND_LINE_VERTEX: return obj_compute_vertex_line(obj);
    case KIND_POLYGON_VERTEX: return obj_compute_vertex_polygon(obj);
    case KIND_ARC_VERTEX: return obj_compute_vertex_circle(obj);
    case KIND_SECTOR_VERTEX: return obj_compute_vertex_sector(obj);
    case KIND_BUILT_POINT: return obj_compute_built_point(obj);
    case KIND_POINT_INTER: return obj_compute_pointinter(obj);
    default: return 0;
    }
}

int obj_point_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    if (!rect)
        return 0;
    Vec2 lo{rect->x_min, rect->y_min};
    Vec2 hi{rect->x_max, rect->y_max};
    return obj_point_in_box(obj, &lo, &hi);
}

int obj_point_meets_quad(FigObject* obj, const Vec2* quad, int /*axis_margin*/)
{
    return obj_point_in_quad(obj, quad);
}

int obj_point_distance(FigObject* obj, Vec2 point, double* distance)
{
    if (distance)
        *distance = 0.0;
    Vec2* p = obj_point_coords(obj);
    if (!p || !distance)
        return 0;
    if (geo_distance(p, distance, &point) != 1) {
        *distance = 0.0;
        return 0;
    }
    return 1;
}

int obj_point_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    return obj_check_point_parents(kind, count, parents, subtype);
}

int obj_point_copy_data(FigObject* dst, const FigObject* src)
{
    // The coordinate accessor takes a non-const object; the source is only read through this
    // pointer.
    FigObject* from = const_cast<FigObject*>(src);
    if (!obj_point_copy_coords(dst, from))
        return 0;
    // The parameters are the point's own construction: only the computed
    // direction travels with the position.
    if (dst->kind == KIND_POINT_ON && from->kind == KIND_POINT_ON)
        data_of<PointOnData>(dst)->tangent = data_of<PointOnData>(from)->tangent;
    return 1;
}

int32_t obj_point_build_subtype(FigObject* obj)
{
    if (!obj || obj->kind != KIND_BUILT_POINT)
        return 0;
    return data_of<BuiltPointData>(obj)->subtype;
}

int obj_point_copy_coords(FigObject* dst, FigObject* src)
{
    Vec2* from = obj_point_coords(src);
    Vec2* to = obj_point_coords(dst);
    return geo_copy_point(from, to);
}

int32_t obj_point_construction_index(FigObject* obj)
{
    // A result of 0 is ambiguous: it stands for the first vertex or crossing, and also for a kind
    // that has no index.
    if (!obj)
        return 0;
    switch (obj->kind) {
    case KIND_POINT_INTER: return data_of<InterPointData>(obj)->index;
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX: return data_of<VertexPointData>(obj)->index;
    default: return 0;
    }
}

// ---- The point family's row ----------------------------------------------------------------

static int point_delete_keeps_parents(FigObject* point)
{
    return point->kind == KIND_BUILT_POINT && obj_point_build_subtype(point) == PT_MIDDLE_2P;
}

constexpr FamilyOps point_family_ops = [] {
    // Starting from an empty value leaves the operations not named below null. The lambda runs at
    // compile time, so the table exists before any other initialisation in the program.
    FamilyOps ops = {};
    ops.compute = obj_point_compute;
    ops.emit = obj_point_emit;
    ops.meets_rect = obj_point_meets_rect;
    ops.meets_quad = obj_point_meets_quad;
    ops.distance = obj_point_distance;
    ops.parents_valid = obj_point_parents_valid;
    ops.copy_data = obj_point_copy_data;
    ops.build_subtype = obj_point_build_subtype;
    ops.delete_keeps_parents = point_delete_keeps_parents;
    ops.construction_parameter = obj_point_construction_index;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_get_point_on_direction(FigObject* obj, Vec2* out)
{
    if (!out || !acc_current(obj) || obj->kind != KIND_POINT_ON)
        return acc_fail(out);
    *out = static_cast<PointOnData*>(obj_kind_data(obj))->tangent;
    return 1;
}

int obj_move_point(FigObject* obj, const Vec2* position, int32_t flags)
{
    // Only the three kinds with freedom of their own can be moved. The call stores the position or
    // the parameters and then reports the change, so that the report is never made for a move that
    // was refused.
    if (!obj || !acc_finite(position))
        return 0;
    int stored = 0;
    switch (obj->kind) {
    case KIND_FREE_POINT: stored = obj_set_free_point(position, obj, flags); break;
    case KIND_POINT_ON: stored = obj_point_on_from_position(obj, position, flags); break;
    case KIND_POINT_IN: stored = obj_point_in_from_position(obj, position, flags); break;
    default: return 0;
    }
    return stored ? acc_changed(obj) : 0;
}

int obj_get_point(FigObject* obj, Vec2* out)
{
    const Vec2* p = out && acc_current(obj) ? obj_point_coords(obj) : nullptr;
    if (!p)
        return acc_fail(out);
    *out = *p;
    return 1;
}

void obj_move_point_to(FigObject* obj, double x, double y)
{
    Vec2 p{x, y};
    obj_move_point(obj, &p, 0);
}

int obj_jitter_point(FigObject* obj, JitterRequest* request)
{
    if (request) {
        // Reset before any check, so that a call that fails early cannot leave flags from a
        // previous use of the same request.
        request->changed = 0;
        request->bounded = 0;
    }
    // The object has to be up to date only for a real shake, which starts from its stored
    // position. A bare question, with a null request, is answered without that condition.
    if (!obj_point_coords(obj) || (request && !acc_current(obj)))
        return 0;
    if (!obj_point_jitter(request, obj))
        return 0;
    if (request && request->changed) {
        obj_mark_changed(obj);
        // The container lays its tokens out again, so a shaken token finds
        // its cell or its place inside once more.
        obj_rearrange_members(obj_token_container(obj));
    }
    return 1;
}

int obj_can_jitter(FigObject* obj)
{
    return obj_jitter_point(obj, nullptr);
}

// ---- Incidence by construction ----------------------------------------------------------

static bool is_parent(FigObject* obj, FigObject* candidate, int32_t from, int32_t to)
{
    // Looks at the slots from `from` up to but not including `to`, and stops at the real parent
    // count, so a caller may ask for three parents of an object that has two.
    for (int32_t i = from; i < to && i < obj->parent_count; ++i)
        if (obj->parents[i] == candidate)
            return true;
    return false;
}

// p lies on q because of how p was built.
static bool point_on_by_own_construction(FigObject* p, FigObject* q)
{
    switch (p->kind) {
    case KIND_POINT_ON:
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX:
        return obj_parent_at(p, 0) == q;
    case KIND_POINT_INTER:
        return is_parent(p, q, 0, 2);
    case KIND_BUILT_POINT:
        break;
    default:
        return false;
    }
    // Only built points get this far. For them the subtype decides, and most of the images say
    // nothing about lying on a parent.
    switch (obj_get_build_subtype(p)) {
    case PT_MIDDLE_SEGMENT: {
        FigObject* segment = obj_parent_at(p, 0);
        if (!segment)
            return false;
        // The midpoint of a polygon's edge lies on the edge and also on the polygon whose boundary
        // the edge is part of.
        return segment == q || (segment->kind == KIND_EDGE && obj_parent_at(segment, 0) == q);
    }
    case PT_MEASURE_TRANSFER:
    case PT_MEASURE_TRANSFER_EX:
        if (obj_parent_at(p, 1) != q || obj_is_arc(q))
            return false;
        // A transfer moves by the full measure without stopping at an end, so on carriers of line
        // mode 1 or 2 it may leave them, and arcs are excluded above for the same reason.
        // obj_point_is_on is the looser question that accepts these.
        return !(obj_has_line(q) && (obj_line_mode(q) == 1 || obj_line_mode(q) == 2));
    case PT_CENTRAL_SYMMETRY:
        // If a point and the centre are both on a line, so is the image. The question goes back to
        // the point's own parents, so the recursion climbs the construction and comes to an end.
        return obj_has_line(q) && obj_line_mode(q) == 0 && p->parent_count >= 2 &&
               obj_point_lies_on(obj_parent_at(p, 0), q) && obj_point_lies_on(obj_parent_at(p, 1), q);
    default:
        return false;
    }
}

// q contains p because of how q was built.
static bool point_on_by_object_construction(FigObject* p, FigObject* q)
{
    switch (q->kind) {
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR:
    case KIND_LOCUS:
        return obj_parent_at(q, 0) == p;
    case KIND_LINE_2P:
    case KIND_RAY_2P:
    case KIND_SEGMENT:
    case KIND_VECTOR_2P:
        return is_parent(q, p, 0, 2);
    case KIND_EDGE: {
        FigObject* polygon = obj_parent_at(q, 0);
        if (!polygon)
            return false;
        int32_t edge = obj_line_edge_index(q);
        if (polygon->kind == KIND_POLYGON) {
            int32_t n = polygon->parent_count;
            // Edge k joins vertices k and k + 1, counted round: with n = 4, edge 3 holds vertices
            // 3 and 0.
            return n > 0 && (obj_parent_at(polygon, edge) == p || obj_parent_at(polygon, (edge + 1) % n) == p);
        }
        if (polygon->kind == KIND_REGULAR_POLYGON) {
            int32_t step = 0;
            int32_t n = 0;
            obj_get_regular_polygon_params(polygon, &step, &n);
            // Parent 1 is a vertex shared by the first and the last edge, so it is on edge 0 and
            // edge n - 1 and on no other.
            return obj_parent_at(polygon, 1) == p && (edge == 0 || (n > 0 && edge == n - 1));
        }
        return false;
    }
    case KIND_BUILT_LINE: {
        int32_t subtype = obj_get_build_subtype(q);
        // In each of these line subtypes one particular parent is the point the line passes
        // through; the other parents only give its direction and must not count as lying on it.
        if (subtype == LN_PERPENDICULAR || subtype == LN_PARALLEL)
            return obj_parent_at(q, 1) == p;
        if (subtype == LN_ANGLE_BISECTOR)
            return q->parent_count >= 3 && obj_parent_at(q, 1) == p;
        if (subtype == LN_TRANSLATE_2P)
            return q->parent_count >= 3 && obj_parent_at(q, 2) == p;
        return false;
    }
    case KIND_CIRCLE_POINT:
    case KIND_REGULAR_POLYGON:
    case KIND_PARABOLA:
        return obj_parent_at(q, 1) == p;
    case KIND_AXIS: {
        FigObject* cs = obj_parent_at(q, 0);
        return cs && obj_is_coordsystem(cs) && is_parent(cs, p, 0, cs->parent_count);
    }
    case KIND_VECTOR_POINT_2V:
        return q->parent_count >= 3 && obj_parent_at(q, 0) == p;
    case KIND_CIRCLE_3P:
    case KIND_ARC_3P:
        return is_parent(q, p, 0, 3);
    case KIND_BUILT_CIRCLE: {
        FigObject* centre = obj_circle_center_object(q);
        switch (obj_get_build_subtype(q)) {
        case SUB_COMPASS_2P:
            // The radius is |AB|: with the centre at one of A and B, the
            // other lies on the circle.
            return (centre == obj_parent_at(q, 0) && obj_parent_at(q, 1) == p) ||
                   (centre == obj_parent_at(q, 1) && obj_parent_at(q, 0) == p);
        case SUB_COMPASS_SEGMENT: {
            FigObject* segment = obj_parent_at(q, 0);
            if (!segment || segment->kind != KIND_SEGMENT)
                return false;
            return (centre == obj_parent_at(segment, 0) && obj_parent_at(segment, 1) == p) ||
                   (centre == obj_parent_at(segment, 1) && obj_parent_at(segment, 0) == p);
        }
        case SUB_COMPASS_CIRCLE: {
            FigObject* reference = obj_parent_at(q, 0);
            // The circle takes its radius from the reference. When its centre lies on the
            // reference, the distance between the two centres equals that radius, so the
            // reference's centre lies on the new circle.
            return reference && centre && obj_circle_center_object(reference) == p &&
                   obj_point_lies_on(centre, reference);
        }
        default:
            return false;
        }
    }
    case KIND_POLYGON:
    case KIND_CONIC_5P:
        return is_parent(q, p, 0, q->parent_count);
    case KIND_GRAPH:
        return q->parent_count >= 3;
    case KIND_ELLIPSE:
    case KIND_HYPERBOLA:
        return obj_parent_at(q, 2) == p;
    default:
        return false;
    }
}

int obj_point_lies_on(FigObject* p, FigObject* q)
{
    // The answer comes from the construction alone: a point that merely happens to be on q at the
    // moment does not count, so the result does not change while the figure is dragged.
    if (!p || !q || !obj_is_point(p))
        return 0;
    // Through a macro it is the macro's templates that tell, and they come
    // with the macro family: until then an instance lies on nothing, and an
    // instance point lies on none of its inputs.
    if (obj_is_macro_instance(q))
        return 0;
    if (obj_is_macro_instance(p) && obj_parent_index(p, q) >= 1 && obj_is_macro(obj_parent_at(p, 0)))
        return 0;
    if (point_on_by_own_construction(p, q))
        return 1;
    return point_on_by_object_construction(p, q) ? 1 : 0;
}

// Every case of point_on_by_object_construction but a graph's names p among
// the parents of q or of q's parents, which makes p an ancestor of q.
bool obj_point_on_holds_unrelated(FigObject* q)
{
    return q && q->kind == KIND_GRAPH && q->parent_count >= 3;
}

bool obj_point_lies_only_on_parents(FigObject* p)
{
    // With no dependents, nothing can have been built through the point, which leaves the two
    // objects it was intersected from. Graphs are the exception that obj_point_on_holds_unrelated
    // reports.
    return p && p->kind == KIND_POINT_INTER && p->dependent_count == 0 && p->parent_count == 2 && p->parents[0] &&
           p->parents[1] && p->parents[0] != p->parents[1];
}

int obj_point_on_candidates(FigObject* p, void (*visit)(FigObject* q, void* user), void* user)
{
    if (!p || !visit || !obj_is_point(p))
        return 0;
    // By its own construction p lies on a parent or, through a segment's
    // edge, on that edge's polygon; by theirs, the objects holding it are
    // built on it or on an object built on it (an edge on its polygon, an
    // axis on its system, a compass circle on its segment or reference).
    // Only the central symmetry looks further, through its own parents.
    if (p->kind == KIND_BUILT_POINT && obj_get_build_subtype(p) == PT_CENTRAL_SYMMETRY)
        return 0;
    // The visitor gets a set that is large enough, not an exact one: it must put each object to
    // obj_point_lies_on itself, and be ready for null entries and for the same object more than
    // once. A return of 0 means that no such set was given.
    for (int32_t i = 0; i < p->parent_count; ++i) {
        FigObject* parent = p->parents[i];
        visit(parent, user);
        for (int32_t j = 0; parent && j < parent->parent_count; ++j)
            visit(parent->parents[j], user);
    }
    for (int32_t i = 0; i < p->dependent_count; ++i) {
        FigObject* dep = p->dependents[i];
        visit(dep, user);
        for (int32_t j = 0; dep && j < dep->dependent_count; ++j)
            visit(dep->dependents[j], user);
    }
    return 1;
}

bool obj_point_is_on(FigObject* p, FigObject* q)
{
    if (obj_point_lies_on(p, q))
        return true;
    if (!p || p->kind != KIND_BUILT_POINT)
        return false;
    // Wider than obj_point_lies_on: a measurement transfer counts as on its carrier even if it may
    // pass the carrier's end. That is what transfer_from_point needs to continue from an earlier
    // transfer.
    int32_t subtype = obj_get_build_subtype(p);
    return (subtype == PT_MEASURE_TRANSFER || subtype == PT_MEASURE_TRANSFER_EX) &&
           obj_parent_at(p, 1) == q;
}

// ---- What the constructors ask ----------------------------------------------------------

int point_params_match(FigObject* candidate, int32_t kind, const BuildParams* params)
{
    // Three answers: 1 when the candidate was built with the same parameter, 0 when it differs or
    // is of another kind, and -1 when this kind has no parameter to compare here.
    int32_t value = -1;
    switch (kind) {
    case KIND_LINE_VERTEX:
        return obj_vertex_line_index(&value, candidate) && value == params->line_vertex_index;
    case KIND_POLYGON_VERTEX:
        return obj_vertex_polygon_index(&value, candidate) && value == params->polygon_vertex_index;
    case KIND_ARC_VERTEX:
        return obj_vertex_circle_index(&value, candidate) && value == params->arc_vertex_index;
    case KIND_SECTOR_VERTEX:
        return obj_vertex_sector_index(&value, candidate) && value == params->sector_vertex_index;
    case KIND_BUILT_POINT:
        return obj_built_point_reverse(&value, candidate) && value == params->point_reverse;
    default:
        return -1;
    }
}

size_t point_record_size(int32_t kind)
{
    // The sizes must agree with the types that data_of casts to for the same kinds. The default
    // covers the four vertex kinds, which share one record, so a new kind with a record of its own
    // needs its own case.
    switch (kind) {
    case KIND_FREE_POINT: return sizeof(FreePointData);
    case KIND_POINT_ON: return sizeof(PointOnData);
    case KIND_POINT_IN: return sizeof(PointInData);
    case KIND_POINT_INTER: return sizeof(InterPointData);
    case KIND_BUILT_POINT: return sizeof(BuiltPointData);
    default: return sizeof(VertexPointData);
    }
}
