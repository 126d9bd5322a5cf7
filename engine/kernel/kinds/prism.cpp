// Prisms and pyramids over a polygon.
#include "kernel/kinds/prism.h"

#include <cmath>
#include <cstdlib>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// Base corners up to this count stay on the stack.
constexpr int32_t kLocalCorners = 32;

// Macro instances (102, 103) keep the same records after their result index.
bool prism_kind(int32_t kind) { return kind == KIND_PRISM || kind == KIND_MACRO_PRISM; }
bool pyramid_kind(int32_t kind) { return kind == KIND_PYRAMID || kind == KIND_MACRO_PYRAMID; }

// The height number's value when its status is ordinary.
bool ordinary_value(FigObject* number, double* out)
{
    // The output is written when all tests pass; on failure the caller's earlier value stays in
    // place.
    NumberValue v{};
    if (!obj_get_number_value(number, &v) || v.status != NUMBER_ORDINARY || !std::isfinite(v.value))
        return false;
    *out = v.value;
    return true;
}

// The base corners in the plane z = 0.
struct BaseCorners {
    // Sparing the common small base an allocation: 32 corners still fit here, 33 go to the heap.
    Vec3 local[kLocalCorners];
    Vec3* heap = nullptr;
    // Points into this same object when the local array is used, so a copied or moved BaseCorners
    // would refer to the old one. Null until map runs.
    Vec3* data = nullptr;

    // To be called once per object, as a second call could overwrite the heap pointer. It fails
    // when the allocation does.
    bool map(const PolygonData& base)
    {
        data = local;
        if (base.count > kLocalCorners) {
            heap = static_cast<Vec3*>(std::malloc(sizeof(Vec3) * static_cast<size_t>(base.count)));
            if (!heap)
                return false;
            data = heap;
        }
        for (int32_t i = 0; i < base.count; ++i)
            data[i] = Vec3{base.vertices[i].x, base.vertices[i].y, 0.0};
        return true;
    }
    // The heap pointer stays null for small bases, and freeing null does nothing.
    ~BaseCorners() { std::free(heap); }
};

// Copies the parent polygon and reads the height: false (mesh released) when
// either is unusable.
bool read_parents(FigObject* obj, PolygonData* base, SolidMesh* solid, double* height)
{
    // Released ahead of the tests, so that any failure leaves the solid without a mesh.
    solid_mesh_release(&solid->mesh);
    PolygonData* polygon = obj->parent_count == 2 ? obj_polygon_data(obj->parents[0]) : nullptr;
    // The polygon is copied last, after the cheaper tests, so an unusable height costs no copy.
    // The height may already be written when the copy fails.
    return polygon && polygon->count > 2 && ordinary_value(obj->parents[1], height) &&
           obj_copy_polygon_data(base, polygon) == 1;
}

// The base's area as the polygon keeps it until its vertices change: a
// prism and a pyramid standing on one polygon work it out (triangulating a
// non-convex base) once between them. False when it cannot be worked out.
bool shared_base_area(FigObject* obj, const PolygonData& base, const Vec3* corners, double* out)
{
    // The area is kept in the parent polygon and not in this solid's copy, which is what lets
    // several solids share it.
    PolygonData* polygon = obj_polygon_data(obj->parents[0]);
    // The corners come from the copied base; a different count would mean they no longer describe
    // the parent.
    if (!polygon || polygon->count != base.count)
        return false;
    if (!polygon->area_known) {
        if (mesh_base_area(base.convex, base.count, corners, &polygon->area) != 1)
            return false;
        // Set after success alone, so a failed calculation is tried again next time.
        polygon->area_known = 1;
    }
    *out = polygon->area;
    return true;
}

// Overwrites the holder without freeing, so the old mesh must be gone by now; read_parents sees to
// that. A null mesh is stored as well, along with the type and the convex flag.
void set_holder(SolidMesh* solid, Mesh* mesh, int32_t type, int32_t convex)
{
    *solid = SolidMesh{mesh, type, convex, 0};
}

}  // namespace

PrismData* obj_prism_data(FigObject* obj)
{
    return obj && prism_kind(obj->kind) ? static_cast<PrismData*>(obj_family_data(obj)) : nullptr;
}

PyramidData* obj_pyramid_data(FigObject* obj)
{
    return obj && pyramid_kind(obj->kind) ? static_cast<PyramidData*>(obj_family_data(obj)) : nullptr;
}

int obj_check_prism_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t /*subtype*/)
{
    // Macro instances follow their own parent rule and need not have a polygon and a number as
    // parents.
    if (kind == KIND_MACRO_PRISM || kind == KIND_MACRO_PYRAMID)
        return obj_macro_instance_parents_fit(parents, count);
    if (!parents || count != 2 || !(prism_kind(kind) || pyramid_kind(kind)))
        return 0;
    // The order is fixed here, polygon then number, and read_parents relies on it when it indexes
    // the parents.
    return parents[0] && parents[1] && obj_polygon_data(parents[0]) && obj_is_number(parents[1]) ? 1 : 0;
}

int obj_compute_prism(FigObject* obj)
{
    PrismData* d = obj_prism_data(obj);
    if (!d)
        return 0;
    BaseCorners corners;
    // The order counts: the corners are mapped from d->base, which read_parents has just filled.
    if (!read_parents(obj, &d->base, &d->solid, &d->height) || !corners.map(d->base))
        return 0;
    // The base is swept along this vector. A height of -3 gives (0, 0, -3), so the prism hangs
    // below the plane.
    const Vec3 vector{0.0, 0.0, d->height};
    double area = 0.0;
    // An unknown area is no failure: the builder is then passed null in its place. The pointer
    // refers to a local and holds for the call below.
    const double* known = shared_base_area(obj, d->base, corners.data, &area) ? &area : nullptr;
    Mesh* mesh = mesh_new_prism(d->base.convex, &vector, d->base.count, corners.data, known);
    set_holder(&d->solid, mesh, MESH_PRISM, d->base.convex);
    return mesh ? 1 : 0;
}

int obj_compute_pyramid(FigObject* obj)
{
    PyramidData* d = obj_pyramid_data(obj);
    if (!d)
        return 0;
    BaseCorners corners;
    // Local because a pyramid's record has no height field; the value lives on as the apex's z.
    double height = 0.0;
    Vec2 mean{};
    if (!read_parents(obj, &d->base, &d->solid, &height) || !corners.map(d->base) ||
        geo_points_average(&mean, d->base.vertices, d->base.count) != 1)
        return 0;
    // The apex stands over the mean of the vertices, not over the centre of area. A square (0,0),
    // (2,0), (2,2), (0,2) with height 3 has its apex at (1, 1, 3).
    d->apex = Vec3{mean.x, mean.y, height};
    double area = 0.0;
    const double* known = shared_base_area(obj, d->base, corners.data, &area) ? &area : nullptr;
    Mesh* mesh = mesh_new_pyramid(d->base.convex, &d->apex, d->base.count, corners.data, known);
    set_holder(&d->solid, mesh, MESH_PYRAMID, d->base.convex);
    return mesh ? 1 : 0;
}

namespace {

// The distance in the plane from p to the segment a–b, in the units of the
// active coordinate frame when one is pushed.
bool plane_segment_distance(const Vec2& p, const Vec2& a, const Vec2& b, double* out)
{
    double t = 0.0;
    // The projection fails when a and b coincide, as they give no direction; the distance to a
    // then serves.
    if (geo_project_point_on_line(&a, &b, GEO_SEGMENT, &p, nullptr, &t, out) == 1)
        return true;
    return geo_distance(&a, out, &p) == 1;  // an edge of zero length
}

// The rim a hit at height z lies on (0 bottom, 1 top), or -1. A hit on the
// top face comes out of the crossing a few units in the last place above
// or below the top: compared exactly, half of them would lose the rim.
int rim_of(double height, double z)
{
    // Absolute values let a solid below the plane follow the same rules as one above it.
    const double c = std::fabs(height), d = std::fabs(z);
    // Within this height both rims are in reach of any hit, and the top one is named.
    if (c <= SOLID_HANDLE_REACH)
        return 1;
    if (d <= SOLID_HANDLE_REACH)
        return 0;
    // With height 2, z = 1.8 gives the top, z = 0.1 the bottom and z = 1 neither. With height 0.4,
    // z = 0.2 is in reach of both rims and goes to the bottom, which is tested first.
    return c - SOLID_HANDLE_REACH <= d && d <= c + SOLID_END_TOLERANCE * c ? 1 : -1;
}

// Compares in the plane and ignores z, so it serves the top rim as well, whose edges lie straight
// above those of the base.
bool near_base_edge(const PolygonData& base, const Vec3& hit)
{
    const Vec2 p{hit.x, hit.y};
    for (int32_t i = 0; i < base.count; ++i) {
        double gap = 0.0;
        // The remainder closes the outline: with 4 corners the last edge runs from corner 3 back
        // to corner 0. An edge whose distance cannot be worked out is passed over.
        if (plane_segment_distance(p, base.vertices[i], base.vertices[(i + 1) % base.count], &gap) &&
            gap <= SOLID_HANDLE_REACH)
            return true;
    }
    return false;
}

}  // namespace

int obj_pick_prism(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit)
{
    PrismData* d = obj_prism_data(obj);
    if (!d)
        return acc_fail(out_t, out_point, hit);
    if (!solid_pick(&d->solid, hit, a, b, out_t, out_point))
        return 0;
    // Reads the height and base stored by the last computation, the same values the mesh was built
    // from.
    const int rim = rim_of(d->height, out_point->z);
    // Both tests are needed: a hit halfway up a side is close to an edge in plan but at neither
    // rim, and one in the middle of the top is at rim height but far from the edges.
    if (rim >= 0 && near_base_edge(d->base, *out_point))
        *hit = HitPart{PRISM_HIT_RIM, rim, 0};
    else
        *hit = HitPart{PRISM_HIT_BODY, 0, 0};
    return 1;
}

int obj_pick_pyramid(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit)
{
    PyramidData* d = obj_pyramid_data(obj);
    if (!d)
        return acc_fail(out_t, out_point, hit);
    if (!solid_pick(&d->solid, hit, a, b, out_t, out_point))
        return 0;
    const Vec2 at{out_point->x, out_point->y}, apex{d->apex.x, d->apex.y};
    double gap = 0.0;
    // The distance is taken in the plane, so it does not matter how far below the apex the hit
    // lies.
    const bool near = geo_distance(&at, &gap, &apex) == 1 && gap <= SOLID_HANDLE_REACH;
    *hit = HitPart{near ? PYRAMID_HIT_APEX : PYRAMID_HIT_BODY, 0, 0};
    return 1;
}

int obj_get_solid_height(FigObject* obj, double* out)
{
    if (!out || !acc_current(obj))
        return acc_fail(out);
    // The sign is kept, so a solid below the plane reports a negative height.
    if (const PrismData* prism = obj_prism_data(obj)) {
        *out = prism->height;
        return 1;
    }
    if (const PyramidData* pyramid = obj_pyramid_data(obj)) {
        *out = pyramid->apex.z;
        return 1;
    }
    return acc_fail(out);
}

// ---- Family operations ------------------------------------------------------------------

namespace {

// Lets the operations below treat prisms and pyramids alike, as their plane behaviour depends on
// the base alone. Null for any other object.
PolygonData* base_of(FigObject* obj)
{
    if (PrismData* prism = obj_prism_data(obj))
        return &prism->base;
    PyramidData* pyramid = obj_pyramid_data(obj);
    return pyramid ? &pyramid->base : nullptr;
}

int prism_compute(FigObject* obj)
{
    // Kinds other than prisms go to the pyramid computation, which turns down what is not a
    // pyramid.
    return prism_kind(obj->kind) ? obj_compute_prism(obj) : obj_compute_pyramid(obj);
}

int prism_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    SegmentList pieces{};
    // The clip may have gathered pieces before it failed, so the list is freed on that path. On
    // success it is handed to the geometry.
    if (geo_polygon_clip_to_rect(rect, base_of(obj), &pieces) != 1) {
        geo_segment_list_free(&pieces);
        return 0;
    }
    return obj_geometry_take_pieces(geom, &pieces);
}

int prism_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    // The same clip as in prism_emit, with null for the pieces because the answer alone is wanted.
    return geo_polygon_clip_to_rect(rect, base_of(obj), nullptr) == 1 ? 1 : 0;
}

int prism_meets_quad(FigObject* obj, const Vec2* quad, int)
{
    const PolygonData* base = base_of(obj);
    // Fewer than three vertices enclose nothing, and a solid whose base was never filled is turned
    // away here too.
    return base && base->count > 2 ? geo_polygon_meets_quad(quad, base->count, base->vertices) : 0;
}

int prism_pick_solid(FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit, double* distance,
                     Vec3* out_point)
{
    // The picker is chosen by kind, so that the hit comes back with the part names of that solid.
    return solid_pick_along(prism_kind(obj->kind) ? obj_pick_prism : obj_pick_pyramid, obj, point, direction, hit,
                            distance, out_point);
}

int prism_copy_data(FigObject* dst, const FigObject* src)
{
    FigObject* from = const_cast<FigObject*>(src);
    PolygonData* to_base = base_of(dst);
    const PolygonData* from_base = base_of(from);
    SolidMesh* to_solid = obj_get_mesh(dst);
    const SolidMesh* from_solid = obj_get_mesh(from);
    // A prism and a macro prism may be copied into each other, but not a prism and a pyramid,
    // whose records differ after the base.
    if (!to_base || !from_base || prism_kind(dst->kind) != prism_kind(src->kind))
        return 0;
    // If either copy fails, both parts are freed, so the destination does not end up with a base
    // and no matching mesh.
    if (obj_copy_polygon_data(to_base, from_base) != 1 || solid_mesh_copy(from_solid, to_solid) != 1) {
        polygon_data_free(to_base);
        solid_mesh_free(to_solid);
        return 0;
    }
    // The remaining field differs by shape. The matching kinds tested above ensure that the source
    // record exists in both branches.
    if (PrismData* prism = obj_prism_data(dst))
        prism->height = obj_prism_data(from)->height;
    else
        obj_pyramid_data(dst)->apex = obj_pyramid_data(from)->apex;
    return 1;
}

int prism_free_data(FigObject* obj)
{
    PolygonData* base = base_of(obj);
    // Nothing to free is success, as with the polyhedra.
    if (!base)
        return 1;
    polygon_data_free(base);
    return solid_mesh_free(obj_get_mesh(obj));
}

}  // namespace

extern const FamilyOps prism_family_ops;
// One table serves prisms and pyramids, which is why the functions in it branch on the object's
// kind.
constexpr FamilyOps prism_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = prism_compute;
    ops.emit = prism_emit;
    ops.meets_rect = prism_meets_rect;
    ops.meets_quad = prism_meets_quad;
    ops.pick_solid = prism_pick_solid;
    ops.parents_valid = obj_check_prism_parents;
    ops.copy_data = prism_copy_data;
    ops.free_data = prism_free_data;
    return ops;
}();

// ---- Constructors ---------------------------------------------------------------------------

namespace {

FigObject* create_on_polygon(ObjectList* list, int32_t kind, size_t size, FigObject* polygon, FigObject* height)
{
    FigObject* parents[] = {polygon, height};
    bool created = false;
    FigObject* solid = obj_find_or_new(list, 1, obj_check_prism_parents, kind, size, 2, parents, 0, &created);
    // A solid found again keeps its data untouched; the set-up below is for new objects.
    if (!solid || !created)
        return solid;
    // A new solid starts from a copy of its base.
    PolygonData* base = base_of(solid);
    const PolygonData* from = obj_polygon_data(polygon);
    *base = PolygonData{};
    // Without a usable base the new solid is removed from the list again, so callers see either a
    // prepared object or null.
    if (!from || from->count <= 2 || obj_copy_polygon_data(base, from) != 1) {
        obj_delete_and_clear(list, nullptr, nullptr, &solid);
        return nullptr;
    }
    // The holder gets its type here; the mesh itself is built by the computation, which stores the
    // same type again.
    obj_get_mesh(solid)->type = prism_kind(kind) ? MESH_PRISM : MESH_PYRAMID;
    return solid;
}

}  // namespace

FigObject* obj_create_prism_pg_nb(ObjectList* list, FigObject* polygon, FigObject* height)
{
    // The kind and the record size must belong together, since the size decides how much room the
    // new object's data gets.
    return create_on_polygon(list, KIND_PRISM, sizeof(PrismData), polygon, height);
}

FigObject* obj_create_pyramid_pg_nb(ObjectList* list, FigObject* polygon, FigObject* height)
{
    return create_on_polygon(list, KIND_PYRAMID, sizeof(PyramidData), polygon, height);
}
