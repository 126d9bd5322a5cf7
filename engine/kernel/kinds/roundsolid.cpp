// Cylinders, cones and spheres.
#include "kernel/kinds/roundsolid.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/geometry/geo_space.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/prism.h"
#include "kernel/number_value.h"
#include "kernel/object.h"

namespace {

// A sphere no larger than this across is picked as a point within it.
constexpr double kPointSphere = 0.1;
// A tolerance on the axis parameter, which runs from 0 to 1 and has no unit. The cone pick also
// uses it as the height up to which a cone counts as flat.
constexpr double kSnap = 1e-8;

// Macro instances (105-107) keep the same records after their result index.
bool cylinder_kind(int32_t kind) { return kind == KIND_CYLINDER || kind == KIND_MACRO_CYLINDER; }
bool cone_kind(int32_t kind) { return kind == KIND_CONE || kind == KIND_MACRO_CONE; }
bool sphere_kind(int32_t kind) { return kind == KIND_SPHERE || kind == KIND_MACRO_SPHERE; }

// A plain solid and its macro instance count as the same shape. Two kinds outside the family also
// compare equal, since all the tests are false for both; the caller has to catch those by their
// null data.
bool same_shape(int32_t a, int32_t b)
{
    return cylinder_kind(a) == cylinder_kind(b) && cone_kind(a) == cone_kind(b) && sphere_kind(a) == sphere_kind(b);
}

bool ordinary_value(FigObject* number, double* out)
{
    NumberValue v{};
    if (!obj_get_number_value(number, &v) || v.status != NUMBER_ORDINARY || !std::isfinite(v.value))
        return false;
    *out = v.value;
    return true;
}

// Shared by cylinders and cones, whose records both begin as a circle in the plane and a height. A
// null d, from an object of another kind, is an ordinary failure.
int compute_on_circle(FigObject* obj, CylinderData* d)
{
    if (!d || obj->parent_count != 2)
        return 0;
    FigObject* circle = obj->parents[0];
    const CircleData* c = obj_circle_data(circle);
    // Written as a negated comparison so that a radius that is not a number is refused along with
    // zero and negative ones. The parent is tested again for being an arc, which has no closed
    // base.
    if (!c || obj_is_arc(circle) || !(c->radius > 0.0) || !ordinary_value(obj->parents[1], &d->height))
        return 0;
    // The circle is copied by value, so picks and plane operations work from this record and need
    // not go back to the parent.
    d->base = CircleData{c->center, c->radius, obj_circle_ref_angle(circle), 0};
    return 1;
}

}  // namespace

CylinderData* obj_cylinder_data(FigObject* obj)
{
    return obj && cylinder_kind(obj->kind) ? static_cast<CylinderData*>(obj_family_data(obj)) : nullptr;
}

ConeData* obj_cone_data(FigObject* obj)
{
    return obj && cone_kind(obj->kind) ? static_cast<ConeData*>(obj_family_data(obj)) : nullptr;
}

SphereData* obj_sphere_data(FigObject* obj)
{
    return obj && sphere_kind(obj->kind) ? static_cast<SphereData*>(obj_family_data(obj)) : nullptr;
}

int obj_check_roundsolid_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t /*subtype*/)
{
    // Macro instances answer to their own parent rule, so they leave before the tests for two
    // parents and a number.
    if (kind == KIND_MACRO_CYLINDER || kind == KIND_MACRO_CONE || kind == KIND_MACRO_SPHERE)
        return obj_macro_instance_parents_fit(parents, count);
    // The second parent is a number for all three shapes, so it is tested once here and the kind
    // then decides about the first.
    if (!parents || count != 2 || !parents[0] || !parents[1] || !obj_is_number(parents[1]))
        return 0;
    if (cylinder_kind(kind) || cone_kind(kind))
        return obj_circle_data(parents[0]) && !obj_is_arc(parents[0]) ? 1 : 0;
    return sphere_kind(kind) && obj_is_point(parents[0]) ? 1 : 0;
}

int obj_compute_cylinder(FigObject* obj)
{
    return compute_on_circle(obj, obj_cylinder_data(obj));
}

int obj_compute_cone(FigObject* obj)
{
    return compute_on_circle(obj, obj_cone_data(obj));
}

// The point is where the sphere touches the plane, not its middle in space. The diameter keeps its
// sign, which decides the side of the plane it lies on.
int obj_compute_sphere(FigObject* obj)
{
    SphereData* d = obj_sphere_data(obj);
    return d && obj->parent_count == 2 && obj_point_finite_position(obj->parents[0], &d->centre) &&
                   ordinary_value(obj->parents[1], &d->diameter)
               ? 1
               : 0;
}

// ---- Ray picks ------------------------------------------------------------------------------

namespace {

// The nearest candidate of a pick: a later one replaces it only when
// strictly nearer.
struct Nearest {
    bool found = false;
    double t = 0.0;
    Vec3 point{};
    HitPart hit{};

    // Candidates off the segment are dropped. Offers at 0.6, 0.4 and 0.4 leave the second one
    // standing, so on equal t the order of the offers decides which part is named.
    void offer(double t_, const Vec3& p, HitPart h)
    {
        if (t_ < 0.0 || t_ > 1.0 || (found && !(t_ < t)))
            return;
        found = true;
        t = t_;
        point = p;
        hit = h;
    }
    int answer(double* out_t, Vec3* out_point, HitPart* out_hit) const
    {
        // The outputs are written here and nowhere earlier, so a pick that found nothing leaves
        // them cleared.
        if (!found)
            return acc_fail(out_t, out_point, out_hit);
        *out_t = t;
        *out_point = point;
        *out_hit = hit;
        return 1;
    }
};

// The parameter of p's foot on the axis from c0 (0) to c1 (1), snapped to
// [0, 1] within the tolerance; false outside.
bool on_axis_piece(const Vec3& p, const Vec3& c0, const Vec3& c1, double* out_e)
{
    Vec3 foot{};
    double u = 0.0;
    if (geo3_project_point_on_line(&p, &c0, &c1, &foot, &u) != 1)
        return false;
    // Rounding can put a crossing on an end just outside the axis: -5e-9 becomes 0 and 1 + 5e-9
    // becomes 1, while -1e-6 stays outside.
    if (u >= -kSnap && u < 0.0)
        u = 0.0;
    if (u > 1.0 && u <= 1.0 + kSnap)
        u = 1.0;
    // A length from c0, not a parameter. It is measured from the foot before snapping, so it may
    // exceed the axis by a rounding error, which within_end allows for.
    geo3_distance(&foot, &c0, out_e);
    return u >= 0.0 && u <= 1.0;
}

// Whether e reaches the far end c of the axis: the crossings on the end
// come out of the solver a few units in the last place beyond it.
bool within_end(double e, double c)
{
    // The allowance grows with the height: for c = 100 it is 1e-7, for c = 0 nothing.
    return e <= c + SOLID_END_TOLERANCE * c;
}

bool pick_args(const Vec3* a, const Vec3* b, double* t, Vec3* p, HitPart* h)
{
    return a && b && t && p && h;
}

}  // namespace

int obj_pick_cylinder(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit)
{
    const CylinderData* d = obj_cylinder_data(obj);
    if (!d || !pick_args(a, b, out_t, out_point, hit))
        return acc_fail(out_t, out_point, hit);
    // Lengths along the axis are compared with the absolute height, while the sign survives in the
    // position of c1.
    const double r = d->base.radius, h = d->height, c = std::fabs(h);
    const Vec3 c0{d->base.center.x, d->base.center.y, 0.0};
    Vec3 c1{c0.x, c0.y, h};
    double ts[2];
    Vec3 ps[2];
    // Gives the number of crossings with the side, or a negative code. -4 is the case of an axis
    // without length and is handled below; the other codes end the pick.
    int side = geo3_intersect_line_cylinder(a, b, &c0, &c1, r, ts, ps);
    const bool flat = side == -4;
    if (flat) {
        // With height 0 the ends coincide and their difference has no direction. Raising c1 gives
        // the disc a normal pointing up; the disc itself stays at c0.
        c1.z = 1.0;  // for the direction only
        side = 0;
    } else if (side < 0) {
        return acc_fail(out_t, out_point, hit);
    }
    Nearest best;
    for (int i = 0; i < side; ++i) {
        double e = 0.0;
        // Crossings whose foot falls outside the axis are on the surface prolonged beyond the
        // solid.
        if (!on_axis_piece(ps[i], c0, c1, &e))
            continue;
        HitPart part{CYLINDER_HIT_SIDE, 0, 0};
        // With height 2, e = 1.8 is the top rim, 0.1 the bottom rim and 1 the side. The top is
        // tested first, so a cylinder no higher than 0.25 names its top rim.
        if (c - SOLID_HANDLE_REACH <= e && within_end(e, c))
            part = HitPart{CYLINDER_HIT_RIM, 1, 0};
        else if (e <= SOLID_HANDLE_REACH)
            part = HitPart{CYLINDER_HIT_RIM, 0, 0};
        best.offer(ts[i], ps[i], part);
    }
    Vec3 n = geo3::sub(c1, c0);
    geo3_normalize(&n);
    // A flat cylinder is one disc, reported with index 1 as the top. Otherwise both ends are
    // tried, the bottom first.
    for (int top = flat ? 1 : 0; top < 2; ++top) {
        const Vec3 centre = top && !flat ? c1 : c0;
        double t = 0.0;
        Vec3 p{};
        if (geo3_intersect_line_disc(a, b, &centre, &n, r, &t, &p) != 1)
            continue;
        double rho = 0.0;
        geo3_distance(&p, &centre, &rho);
        // The outer 0.25 of the disc counts as the rim: with radius 1, a hit 0.8 from the centre
        // is on the rim and one at 0.5 on the disc. At a radius of 0.25 or less the whole disc is
        // rim.
        best.offer(t, p, HitPart{rho >= r - SOLID_HANDLE_REACH ? CYLINDER_HIT_RIM : CYLINDER_HIT_DISC, top, 0});
    }
    return best.answer(out_t, out_point, hit);
}

int obj_pick_cone(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit)
{
    const ConeData* d = obj_cone_data(obj);
    if (!d || !pick_args(a, b, out_t, out_point, hit))
        return acc_fail(out_t, out_point, hit);
    const double r = d->base.radius, h = d->height, c = std::fabs(h);
    const Vec3 base{d->base.center.x, d->base.center.y, 0.0};
    Vec3 apex{base.x, base.y, h};
    double ts[2];
    Vec3 ps[2];
    // The apex comes before the base here, but on_axis_piece below gets the base first, so e is
    // the height above the base.
    int surface = geo3_intersect_line_cone(a, b, &apex, &base, r, ts, ps);
    if (surface == -4) {
        // The apex is moved only after the side has been ruled out, and it then serves for the
        // normal of the base disc.
        apex.z = 1.0;  // a flat cone: for the direction only
        surface = 0;
    } else if (surface < 0) {
        return acc_fail(out_t, out_point, hit);
    }
    Nearest best;
    for (int i = 0; i < surface; ++i) {
        double e = 0.0;
        if (!on_axis_piece(ps[i], base, apex, &e))
            continue;  // the other nappe, or beyond the base
        int32_t code = CONE_HIT_SIDE;
        // Nearness to the apex is measured along the axis: with height 2, a side hit from e = 1.75
        // upwards names the apex, and one up to 0.25 the rim.
        if (c - SOLID_HANDLE_REACH <= e && within_end(e, c))
            code = CONE_HIT_APEX;
        else if (e <= SOLID_HANDLE_REACH)
            code = CONE_HIT_RIM;
        best.offer(ts[i], ps[i], HitPart{code, 0, 0});
    }
    Vec3 n = geo3::sub(apex, base);
    geo3_normalize(&n);
    double t = 0.0;
    Vec3 p{};
    // A cone has a single disc. Offered after the side, it wins when it is strictly nearer to a.
    if (geo3_intersect_line_disc(a, b, &base, &n, r, &t, &p) == 1) {
        double rho = 0.0;
        geo3_distance(&p, &base, &rho);
        int32_t code = CONE_HIT_DISC;
        // A flat cone has its apex in the middle of the disc, so the centre is tested there before
        // the rim.
        if (c <= kSnap && rho <= SOLID_HANDLE_REACH)
            code = CONE_HIT_APEX;
        else if (rho >= r - SOLID_HANDLE_REACH)
            code = CONE_HIT_RIM;
        best.offer(t, p, HitPart{code, 0, 0});
    }
    return best.answer(out_t, out_point, hit);
}

int obj_pick_sphere(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit)
{
    const SphereData* d = obj_sphere_data(obj);
    if (!d || !pick_args(a, b, out_t, out_point, hit))
        return acc_fail(out_t, out_point, hit);
    const double dia = d->diameter;
    // Half the diameter above the point, so that the sphere rests on the plane: diameter 2 gives a
    // centre at z = 1, diameter -2 one at z = -1. The solver below gets the absolute radius.
    const Vec3 centre{d->centre.x, d->centre.y, dia / 2.0};
    double ts[2];
    Vec3 ps[2];
    int count = geo3_intersect_line_sphere(a, b, &centre, std::fabs(dia) / 2.0, ts, ps);
    if (count < 0)
        return acc_fail(out_t, out_point, hit);
    if (count == 0 && std::fabs(dia) <= kPointSphere) {
        // Too small to meet: the point on the plane stands for it.
        const Vec3 foot{d->centre.x, d->centre.y, 0.0}, up{0.0, 0.0, 1.0};
        double gap = 0.0;
        // The crossing is written into the first slot, so the loop below handles it like a real
        // one. It counts when it lies within 0.1 of the point.
        if (geo3_intersect_line_plane(a, b, &foot, &up, &ts[0], &ps[0]) == 1 &&
            geo3_distance(&ps[0], &foot, &gap) == 1 && gap <= kPointSphere)
            count = 1;
    }
    Nearest best;
    for (int i = 0; i < count; ++i) {
        const double plane_gap = std::hypot(ps[i].x - d->centre.x, ps[i].y - d->centre.y);
        HitPart part{SPHERE_HIT_SURFACE, 0, 0};
        // Near the vertical through the centre the hit is a pole: with diameter 2, z = 2 gives
        // index 1 and z = 0 index 0. When the diameter is at most 0.25 the poles cannot be told
        // apart, and index 1 is used.
        if (plane_gap <= SOLID_HANDLE_REACH)
            part = HitPart{SPHERE_HIT_POLE, std::fabs(dia) <= SOLID_HANDLE_REACH || ps[i].z > SOLID_HANDLE_REACH ? 1 : 0, 0};
        best.offer(ts[i], ps[i], part);
    }
    return best.answer(out_t, out_point, hit);
}

int obj_get_round_solid(FigObject* obj, Vec2* out_centre, double* out_radius, double* out_height)
{
    if (!out_centre || !out_radius || !out_height || !acc_current(obj))
        return acc_fail(out_centre, out_radius, out_height);
    // The radius is without sign but the height keeps it: a diameter of -4 gives radius 2 and
    // height -4.
    if (const SphereData* s = obj_sphere_data(obj)) {
        *out_centre = s->centre;
        *out_radius = std::fabs(s->diameter) / 2.0;
        *out_height = s->diameter;
        return 1;
    }
    // Cylinders and cones store the same fields, so one pointer reads either of them.
    const CylinderData* d = obj_cylinder_data(obj) ? obj_cylinder_data(obj) : obj_cone_data(obj);
    if (!d)
        return acc_fail(out_centre, out_radius, out_height);
    *out_centre = d->base.center;
    *out_radius = d->base.radius;
    *out_height = d->height;
    return 1;
}

// ---- Family operations ------------------------------------------------------------------

namespace {

// The circle the solid shows in the plane: the base, or the sphere's
// outline of radius diameter / 2 about its centre.
bool plane_circle(FigObject* obj, CircleData* out)
{
    // The outline is the sphere seen from above, wider than the single point where it touches the
    // plane. It has no reference angle, hence the 0.
    if (const SphereData* s = obj_sphere_data(obj)) {
        *out = CircleData{s->centre, std::fabs(s->diameter) / 2.0, 0.0, 0};
        return true;
    }
    const CylinderData* d = obj_cylinder_data(obj) ? obj_cylinder_data(obj) : obj_cone_data(obj);
    if (!d)
        return false;
    *out = d->base;
    return true;
}

int roundsolid_compute(FigObject* obj)
{
    if (cylinder_kind(obj->kind))
        return obj_compute_cylinder(obj);
    // What is neither a cylinder nor a cone goes to the sphere computation, which refuses objects
    // without sphere data.
    return cone_kind(obj->kind) ? obj_compute_cone(obj) : obj_compute_sphere(obj);
}

int roundsolid_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    CircleData c{};
    if (!plane_circle(obj, &c))
        return 0;
    geom->shape = 1;
    // The values are in the order centre x, centre y, radius, reference angle. They are filled in
    // before the clip, whose answer becomes the result.
    geom->values[0] = c.center.x;
    geom->values[1] = c.center.y;
    geom->values[2] = c.radius;
    geom->values[3] = c.ref_angle;
    return obj_circle_clip(rect, &c, nullptr, &geom->crossings);
}

int roundsolid_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    CircleData c{};
    // The clip of roundsolid_emit without its outputs, so the two give the same answer for a
    // rectangle.
    return plane_circle(obj, &c) ? obj_circle_clip(rect, &c, nullptr, nullptr) : 0;
}

int roundsolid_meets_quad(FigObject* obj, const Vec2* quad, int)
{
    CircleData c{};
    int inside = 0;
    return plane_circle(obj, &c) ? obj_circle_meets_quad(&c, nullptr, quad, &inside) : 0;
}

int roundsolid_pick_solid(FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit, double* distance,
                          Vec3* out_point)
{
    // The picks work on a segment, so the direction's length sets the reach: nothing beyond point
    // + direction is found. The distance is therefore a fraction of that length; with a direction
    // 10 long, 0.3 means 3 units.
    const Vec3 end = geo3::add(*point, *direction);
    if (cylinder_kind(obj->kind))
        return obj_pick_cylinder(obj, point, &end, distance, out_point, hit);
    if (cone_kind(obj->kind))
        return obj_pick_cone(obj, point, &end, distance, out_point, hit);
    return obj_pick_sphere(obj, point, &end, distance, out_point, hit);
}

int roundsolid_copy_data(FigObject* dst, const FigObject* src)
{
    // After this test a destination with sphere data implies a source with it, which the
    // dereference below relies on.
    if (!dst || !src || !same_shape(dst->kind, src->kind))
        return 0;
    FigObject* from = const_cast<FigObject*>(src);
    if (SphereData* s = obj_sphere_data(dst)) {
        *s = *obj_sphere_data(from);
        return 1;
    }
    // Null for two objects outside the family, which pass the shape test but are refused here.
    CylinderData* to = obj_cylinder_data(dst) ? obj_cylinder_data(dst) : obj_cone_data(dst);
    const CylinderData* d = obj_cylinder_data(from) ? obj_cylinder_data(from) : obj_cone_data(from);
    if (!to || !d)
        return 0;
    *to = *d;
    return 1;
}

}  // namespace

extern const FamilyOps roundsolid_family_ops;
// No free_data is set, unlike for prisms and polyhedra: these solids keep no mesh, and their picks
// calculate from the stored radius, height or diameter.
constexpr FamilyOps roundsolid_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = roundsolid_compute;
    ops.emit = roundsolid_emit;
    ops.meets_rect = roundsolid_meets_rect;
    ops.meets_quad = roundsolid_meets_quad;
    ops.pick_solid = roundsolid_pick_solid;
    ops.parents_valid = obj_check_roundsolid_parents;
    ops.copy_data = roundsolid_copy_data;
    return ops;
}();

// ---- Constructors ---------------------------------------------------------------------------

namespace {

FigObject* create_round(ObjectList* list, int32_t kind, size_t size, FigObject* base, FigObject* number)
{
    FigObject* parents[] = {base, number};
    // The created flag is not asked for, because a new round solid needs no set-up here; its
    // computation fills the record from the parents.
    return obj_find_or_new(list, 1, obj_check_roundsolid_parents, kind, size, 2, parents, 0, nullptr);
}

}  // namespace

FigObject* obj_create_cylinder_cc_nb(ObjectList* list, FigObject* circle, FigObject* height)
{
    return create_round(list, KIND_CYLINDER, sizeof(CylinderData), circle, height);
}

FigObject* obj_create_cone_cc_nb(ObjectList* list, FigObject* circle, FigObject* height)
{
    return create_round(list, KIND_CONE, sizeof(ConeData), circle, height);
}

FigObject* obj_create_sphere_pt_nb(ObjectList* list, FigObject* centre, FigObject* diameter)
{
    // The centre takes the place of the circle as first parent, and the parent check tells the two
    // apart by the kind.
    return create_round(list, KIND_SPHERE, sizeof(SphereData), centre, diameter);
}
