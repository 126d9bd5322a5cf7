// Regular polyhedra standing on a face.
#include "kernel/kinds/polyhedron.h"

#include "kernel/accessor_util.h"
#include "kernel/constructors.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// A macro instance (104) keeps the same record after its result index.
bool polyhedron_kind(int32_t kind) { return kind == KIND_REGULAR_POLYHEDRON || kind == KIND_MACRO_POLYHEDRON; }

}  // namespace

// Passing the kind test is what makes the cast valid, because obj_family_data hands back the
// record without its type. The functions below call this on whatever object they get and take null
// as "not a polyhedron".
PolyhedronData* obj_polyhedron_data(FigObject* obj)
{
    return obj && polyhedron_kind(obj->kind) ? static_cast<PolyhedronData*>(obj_family_data(obj)) : nullptr;
}

int obj_check_polyhedron_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t /*subtype*/)
{
    // Macro instances are tested by their own parent rule, ahead of the count test, since the rule
    // of two points does not apply to them.
    if (kind == KIND_MACRO_POLYHEDRON)
        return obj_macro_instance_parents_fit(parents, count);
    if (!parents || count != 2 || !polyhedron_kind(kind))
        return 0;
    return obj_distinct_points(parents, 2) ? 1 : 0;
}

// Must run before obj_compute_polyhedron, which reads the type back from the mesh holder and gives
// up when it is out of range.
int obj_init_polyhedron(FigObject* obj, int32_t type)
{
    PolyhedronData* d = obj_polyhedron_data(obj);
    if (!d || !polyhedron_type_valid(type))
        return 0;
    // The mesh goes first: the assignment below overwrites its pointer, and a mesh still held
    // there would leak.
    solid_mesh_release(&d->solid.mesh);
    d->solid = SolidMesh{nullptr, type, 0, 0};
    return 1;
}

int obj_compute_polyhedron(FigObject* obj)
{
    PolyhedronData* d = obj_polyhedron_data(obj);
    if (!d)
        return 0;
    // Freed before the parents are read, so that every early return leaves the object without a
    // stale mesh. The type has to outlive this call, as it is read again just below.
    solid_mesh_free(&d->solid);
    Vec2 centre{}, corner{};
    if (obj->parent_count != 2 || !obj_point_finite_position(obj->parents[0], &centre) ||
        !obj_point_finite_position(obj->parents[1], &corner) || !polyhedron_type_valid(d->solid.type))
        return 0;
    // The plane points are lifted into space at z = 0, the plane the solid stands on.
    const Vec3 p{centre.x, centre.y, 0.0}, q{corner.x, corner.y, 0.0};
    // The corner is passed before the centre, the reverse of the parent order.
    d->solid.mesh = mesh_new_regular_polyhedron(&q, &p, d->solid.type);
    if (!d->solid.mesh)
        return 0;
    // The flags are set once a mesh exists; a failed build returns before reaching them.
    d->solid.convex = 1;
    d->solid.regular = 1;
    return 1;
}

int obj_polyhedron_vertex_in_rect(const WorldRect* rect, FigObject* obj, Vec2* out)
{
    // Vertices above the plane count too, because z is dropped: with the rectangle 0 to 4 in x and
    // y, a vertex at (2, 3, 5) matches and gives (2, 3).
    const PolyhedronData* d = obj_polyhedron_data(obj);
    Vec3 v{};
    if (!out || !d || mesh_for_each_vertex_in_rect(d->solid.mesh, rect, &v) != 1)
        return acc_fail(out);
    *out = Vec2{v.x, v.y};
    return 1;
}

// ---- Family operations ------------------------------------------------------------------

namespace {

// In the plane the solid is emitted as a single point, the vertex found in the rectangle, and not
// as edges or faces.
int polyhedron_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    Vec2 corner{};
    if (!obj_polyhedron_vertex_in_rect(rect, obj, &corner))
        return 0;
    // One point takes two doubles, x then y. The geometry is written after the allocation
    // succeeds, so running out of memory leaves it as it was; from then on it holds the block.
    double* point = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 2));
    if (!point)
        return 0;
    point[0] = corner.x;
    point[1] = corner.y;
    geom->points = point;
    geom->point_count = 1;
    return 1;
}

// Uses the same vertex search as polyhedron_emit, so the two agree on whether the solid shows in a
// rectangle.
int polyhedron_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    Vec2 corner{};
    return obj_polyhedron_vertex_in_rect(rect, obj, &corner);
}

// The segment runs from a to b. solid_pick takes the hit part before the end points, unlike this
// signature, which has the form solid_pick_along expects.
int polyhedron_pick(FigObject* obj, const Vec3* a, const Vec3* b, double* t, Vec3* point, HitPart* hit)
{
    const PolyhedronData* d = obj_polyhedron_data(obj);
    return d ? solid_pick(&d->solid, hit, a, b, t, point) : acc_fail(t, point, hit);
}

int polyhedron_pick_solid(FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit, double* distance,
                          Vec3* out_point)
{
    return solid_pick_along(polyhedron_pick, obj, point, direction, hit, distance, out_point);
}

int polyhedron_copy_data(FigObject* dst, const FigObject* src)
{
    PolyhedronData* to = obj_polyhedron_data(dst);
    const PolyhedronData* from = obj_polyhedron_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // Kept aside because a failed copy may already have changed the holder. With its type
    // restored, the destination can still be recomputed from its parents.
    const int32_t type = to->solid.type;
    if (solid_mesh_copy(&from->solid, &to->solid) == 1)
        return 1;
    to->solid.type = type;
    return 0;
}

int polyhedron_free_data(FigObject* obj)
{
    PolyhedronData* d = obj_polyhedron_data(obj);
    // An object without polyhedron data has nothing to free, which counts as success.
    return d ? solid_mesh_free(&d->solid) : 1;
}

int32_t polyhedron_construction_parameter(FigObject* obj)
{
    const PolyhedronData* d = obj_polyhedron_data(obj);
    // 0 lies outside the valid types 3 to 7, so it cannot be mistaken for a solid.
    return d ? d->solid.type : 0;
}

// By solid type, from the first type on.
constexpr int32_t kFirstSolidType = 3;
// The order must follow the type numbers, since the type less 3 is the index. The closing null
// ends the list for readers of relation_keys, which get no count.
constexpr const char* kPolyhedronRelationKeys[] = {
    "relation_polyhedron_regular_by_two_points_regular_tetrahedron",
    "relation_polyhedron_regular_by_two_points_cube",
    "relation_polyhedron_regular_by_two_points_regular_octahedron",
    "relation_polyhedron_regular_by_two_points_regular_dodecahedron",
    "relation_polyhedron_regular_by_two_points_regular_icosahedron",
    nullptr,
};
// Six entries less the closing null give 5, so a new key extends the range by itself.
constexpr int32_t kSolidTypeCount = sizeof kPolyhedronRelationKeys / sizeof kPolyhedronRelationKeys[0] - 1;

// Macro instances get no key here, although they carry the same record. A cube has type 4, so its
// index is 4 - 3 = 1; a type outside the table gives null.
const char* polyhedron_relation_key(FigObject* obj)
{
    const PolyhedronData* d = obj->kind == KIND_REGULAR_POLYHEDRON ? obj_polyhedron_data(obj) : nullptr;
    int32_t at = d ? d->solid.type - kFirstSolidType : -1;
    return at >= 0 && at < kSolidTypeCount ? kPolyhedronRelationKeys[at] : nullptr;
}

}  // namespace

// A constexpr object at namespace scope has internal linkage by default; this declaration makes
// the table visible to other translation units.
extern const FamilyOps polyhedron_family_ops;
constexpr FamilyOps polyhedron_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_compute_polyhedron;
    ops.emit = polyhedron_emit;
    ops.meets_rect = polyhedron_meets_rect;
    ops.pick_solid = polyhedron_pick_solid;
    ops.parents_valid = obj_check_polyhedron_parents;
    ops.copy_data = polyhedron_copy_data;
    ops.free_data = polyhedron_free_data;
    ops.construction_parameter = polyhedron_construction_parameter;
    ops.relation_key = polyhedron_relation_key;
    ops.relation_keys = kPolyhedronRelationKeys;
    return ops;
}();

// ---- Constructor ----------------------------------------------------------------------------

namespace {

// An existing polyhedron of the type on a then b, on a drawable layer.
FigObject* find_polyhedron(ObjectList* list, FigObject* a, FigObject* b, int32_t type)
{
    // When the list bars reuse, the caller goes on to make a new object even if an equal one
    // exists.
    if (!obj_list_reuse_allowed(list))
        return nullptr;
    // A polyhedron on these points depends on a, so walking a's dependents is enough and the whole
    // list need not be searched.
    for (int32_t i = 0; i < a->dependent_count; ++i) {
        FigObject* d = a->dependents[i];
        const PolyhedronData* data = obj_polyhedron_data(d);
        // The parent order matters: a is the centre and b a corner, so the solid on (b, a) is a
        // different one.
        if (!data || data->solid.type != type || d->parent_count != 2 || d->parents[0] != a || d->parents[1] != b)
            continue;
        int drawable = 0;
        // A candidate is passed over when the callback answers and reports it not drawable.
        // Without a list or an answer it is accepted.
        if (d->list && fig_cb_object_drawable(d->list, d, &drawable) && !drawable)
            continue;
        return d;
    }
    return nullptr;
}

}  // namespace

FigObject* obj_create_reg_polyhedron_2pts(ObjectList* list, FigObject* a, FigObject* b, int32_t type)
{
    FigObject* parents[] = {a, b};
    // Also guards the search below, which dereferences a without testing it.
    if (!list || !polyhedron_type_valid(type) ||
        !obj_check_polyhedron_parents(parents, 2, KIND_REGULAR_POLYHEDRON, 0))
        return nullptr;
    if (FigObject* found = find_polyhedron(list, a, b, type))
        return found;
    // The type is not among these arguments, so the general lookup cannot tell a cube from a
    // tetrahedron on the same points. That is why the search by type comes first.
    FigObject* solid = obj_find_or_new(list, 0, obj_check_polyhedron_parents, KIND_REGULAR_POLYHEDRON,
                                       sizeof(PolyhedronData), 2, parents, 0, nullptr);
    // A solid without a stored type could not be computed, so it is deleted and the caller gets
    // null.
    if (solid && !obj_init_polyhedron(solid, type))
        obj_delete_and_clear(list, nullptr, nullptr, &solid);
    return solid;
}
