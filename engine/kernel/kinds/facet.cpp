// Facets of solids and nets.
#include "kernel/kinds/facet.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/constructors.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// The kinds whose data block is a FacetRecord, a face together with an index. Other facets hold a
// bare FacetData, so casting their block to a FacetRecord would be wrong.
bool own_index(int32_t kind)
{
    return kind == KIND_POLYHEDRON_FACET || kind == KIND_NET_FACET;
}

FacetRecord* record_of(FigObject* obj)
{
    return obj && own_index(obj->kind) ? static_cast<FacetRecord*>(obj_family_data(obj)) : nullptr;
}

// Clearing the flag along with the array is what makes the next obj_facet_tessellate compute the
// triangles again.
void release_triangles(FacetData* d)
{
    std::free(d->triangles);
    d->triangles = nullptr;
    d->triangle_count = 0;
    d->tessellated = 0;
}

// Takes over a new corner array (freed with free()) as the face.
void take_face(FacetData* d, Vec3* corners, int32_t count, const Vec3& normal, int32_t convex)
{
    // The old corners are freed before the new pointer is stored, so the caller must not pass the
    // array the face already holds. The triangles go too, since they belong to the old outline.
    std::free(d->corners);
    release_triangles(d);
    d->corners = corners;
    d->corner_count = count;
    d->normal = normal;
    d->convex = convex;
}

bool solid_parent(const FigObject* obj)
{
    // Whatever yields a mesh counts as a solid; no list of solid kinds has to be kept here.
    return obj_get_mesh(const_cast<FigObject*>(obj)) != nullptr;
}

}  // namespace

FacetData* obj_facet_data(FigObject* obj)
{
    // The indexed kinds must be tried first: their face is a member of a larger record, while for
    // the other facets the block itself is the face.
    if (FacetRecord* r = record_of(obj))
        return &r->face;
    return obj_is_facet(obj) ? static_cast<FacetData*>(obj_family_data(obj)) : nullptr;
}

int32_t obj_facet_index(FigObject* obj)
{
    const FacetRecord* r = record_of(obj);
    // Since 0 is a valid index, -1 stands for a facet without one.
    return r ? r->index : -1;
}

int obj_set_facet_index(FigObject* obj, int32_t index)
{
    FacetRecord* r = record_of(obj);
    if (!r || index < 0)
        return 0;
    // Only the number changes here. The stored corners still show the earlier face until
    // facet_compute runs again.
    r->index = index;
    return 1;
}

int obj_get_facet_index(FigObject* obj, int32_t* out)
{
    const FacetRecord* r = out ? record_of(obj) : nullptr;
    if (!r)
        return acc_fail(out);
    *out = r->index;
    return 1;
}

int obj_check_facet_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t)
{
    if (!parents || count != 1 || !parents[0])
        return 0;
    if (kind == KIND_POLYHEDRON_FACET)
        return solid_parent(parents[0]) ? 1 : 0;
    return kind == KIND_NET_FACET && obj_is_net(parents[0]) ? 1 : 0;
}

int facet_data_free(FacetData* data)
{
    if (!data)
        return 0;
    // The reset after these calls nulls both pointers, so freeing the same face again does
    // nothing.
    std::free(data->corners);
    std::free(data->triangles);
    *data = FacetData{};
    return 1;
}

int facet_data_copy(FacetData* dst, const FacetData* src)
{
    // Copying a face onto itself is refused because the destination is freed first, which would
    // destroy the source.
    if (!dst || !src || dst == src)
        return 0;
    facet_data_free(dst);
    // A source without corners is a successful copy: the destination is left empty and the answer
    // is 1.
    if (src->corner_count <= 0 || !src->corners)
        return 1;
    Vec3* corners = static_cast<Vec3*>(std::malloc(sizeof(Vec3) * size_t(src->corner_count)));
    if (!corners)
        return 0;
    std::memcpy(corners, src->corners, sizeof(Vec3) * size_t(src->corner_count));
    // The triangles are not copied. take_face leaves the destination marked as not tessellated, so
    // it builds its own when they are first asked for.
    take_face(dst, corners, src->corner_count, src->normal, src->convex);
    return 1;
}

// ---- Computation ------------------------------------------------------------------------------

namespace {

int facet_compute(FigObject* obj)
{
    FacetRecord* r = record_of(obj);
    if (!r || obj->parent_count != 1)
        return 0;
    Vec3 normal{};
    Vec3* corners = nullptr;
    int32_t count = 0, convex = 0;
    int ok = 0;
    if (obj->kind == KIND_POLYHEDRON_FACET) {
        // These corners are taken over as they come and later released with free(), unlike those
        // of a net, which have to be moved into a new block first.
        ok = solid_get_face(obj_get_mesh(obj->parents[0]), r->index, &normal, &count, &corners, &convex);
    } else {
        Vec3* copy = nullptr;
        ok = obj_net_get_face(obj->parents[0], r->index, &normal, &count, &copy, &convex);
        if (ok) {
            // The net hands out its own allocation; the facet keeps malloc'd corners.
            corners = static_cast<Vec3*>(std::malloc(sizeof(Vec3) * size_t(count)));
            if (corners)
                std::memcpy(corners, copy, sizeof(Vec3) * size_t(count));
            mem_free(copy);
            ok = corners != nullptr;
        }
    }
    // A failed computation replaces the face with an empty one, so that no corners of an earlier
    // state remain to be drawn or picked. Fewer than three corners count as a failure too, and the
    // array received is freed.
    if (!ok || count < 3) {
        std::free(corners);
        take_face(&r->face, nullptr, 0, Vec3{}, 0);
        return 0;
    }
    take_face(&r->face, corners, count, normal, convex);
    return 1;
}

}  // namespace

int obj_get_facet_corners(FigObject* obj, Vec3** out_corners, Vec3* out_normal, int32_t* out_count,
                          int32_t* out_convex)
{
    // All outputs are reset before the first test, so each early return below leaves them cleared.
    acc_fail(out_corners, out_normal, out_count, out_convex);
    const FacetData* d = acc_current(obj) ? obj_facet_data(obj) : nullptr;
    if (!d || d->corner_count < 3 || !out_corners || !out_normal || !out_count || !out_convex)
        return 0;
    // The caller gets its own array and releases it with mem_free, as obj_get_facet_center does;
    // the facet's own corners use malloc and free.
    Vec3* copy = static_cast<Vec3*>(mem_alloc_zeroed(sizeof(Vec3) * size_t(d->corner_count)));
    if (!copy)
        return 0;
    std::memcpy(copy, d->corners, sizeof(Vec3) * size_t(d->corner_count));
    *out_corners = copy;
    *out_normal = d->normal;
    *out_count = d->corner_count;
    *out_convex = d->convex;
    return 1;
}

int obj_get_facet_vertices(FigObject* obj, Vec3** out_points, int32_t* out_count, Vec3* out_vector, void** out_extra)
{
    if (out_extra)
        *out_extra = nullptr;
    int32_t convex = 0;
    if (!out_points || !out_count || !out_vector)
        return acc_fail(out_points, out_count, out_vector);
    // The vector handed out is the facet's normal. The convex flag is required by the callee but
    // dropped here.
    return obj_get_facet_corners(obj, out_points, out_vector, out_count, &convex);
}

int obj_get_facet_center(FigObject* obj, Vec3* out)
{
    Vec3* corners = nullptr;
    Vec3 normal{};
    int32_t count = 0, convex = 0;
    if (!out || !obj_get_facet_corners(obj, &corners, &normal, &count, &convex))
        return acc_fail(out);
    // The centre is the mean of the corners, not the centroid of the area. The square (0,0),
    // (2,0), (2,2), (0,2) gives (1, 1); an extra corner at (1,0) on its edge moves that to (1,
    // 0.8). The division is sound because the corner query succeeds only with three or more.
    Vec3 sum{};
    for (int32_t i = 0; i < count; ++i)
        sum = geo3::add(sum, corners[i]);
    mem_free(corners);
    *out = geo3::scale(sum, 1.0 / count);
    return 1;
}

// A nonzero area argument selects the area, 0 the perimeter. The absolute value at the end drops
// any sign that the area takes from the order of the corners.
int obj_facet_measure(FigObject* obj, int area, double* out)
{
    const FacetData* d = out && acc_current(obj) ? obj_facet_data(obj) : nullptr;
    double value = 0.0;
    if (!d || d->corner_count < 3 ||
        (area ? geo3_polygon_area(&d->normal, d->corners, d->corner_count, &value)
              : geo3_polygon_perimeter(d->corners, d->corner_count, &value)) != 1)
        return acc_fail(out);
    *out = std::fabs(value);
    return 1;
}

int obj_facet_tessellate(FigObject* obj)
{
    FacetData* d = obj_facet_data(obj);
    if (!d)
        return 0;
    // The triangles are kept until take_face replaces the outline. After a failure the flag stays
    // 0, so the next call tries again.
    if (d->tessellated)
        return 1;
    release_triangles(d);
    if (geo3_triangulate_polygon(d->corner_count, d->corners, &d->normal, &d->triangle_count, &d->triangles) != 1)
        return 0;
    d->tessellated = 1;
    return 1;
}

int obj_get_facet_triangles(FigObject* obj, FacetTriangle** out, int32_t* out_count)
{
    acc_fail(out, out_count);
    // Bringing the object up to date has to come before the tessellation, because a recomputation
    // drops the triangles. The pointer leads into the object's own record, so the count read after
    // obj_facet_tessellate is the new one.
    FacetData* d = out && out_count && acc_current(obj) ? obj_facet_data(obj) : nullptr;
    if (!d || !obj_facet_tessellate(obj) || d->triangle_count <= 0)
        return 0;
    FacetTriangle* copy =
        static_cast<FacetTriangle*>(mem_alloc_zeroed(sizeof(FacetTriangle) * size_t(d->triangle_count)));
    if (!copy)
        return 0;
    for (int32_t i = 0; i < d->triangle_count; ++i)
        for (int k = 0; k < 3; ++k) {
            copy[i].corners[k] = d->triangles[i].corners[k];
            copy[i].boundary[k] = d->triangles[i].boundary[k];
        }
    *out = copy;
    *out_count = d->triangle_count;
    return 1;
}

// Compares x and y only and ignores the height. The bounds are inclusive, and the first match in
// corner order is returned even when several corners lie inside. The stored corners are used
// without a recomputation.
int obj_facet_vertex_in_rect(FigObject* obj, const WorldRect* rect, Vec2* out)
{
    const FacetData* d = obj_facet_data(obj);
    if (!d || !rect || !out)
        return acc_fail(out);
    for (int32_t i = 0; i < d->corner_count; ++i) {
        const Vec3& p = d->corners[i];
        if (p.x >= rect->x_min && p.x <= rect->x_max && p.y >= rect->y_min && p.y <= rect->y_max) {
            *out = Vec2{p.x, p.y};
            return 1;
        }
    }
    return acc_fail(out);
}

int obj_facet_vertex_in_quad(FigObject* obj, const Vec2* quad, Vec2* out)
{
    const FacetData* d = obj_facet_data(obj);
    if (!d || !quad || !out)
        return acc_fail(out);
    for (int32_t i = 0; i < d->corner_count; ++i) {
        const Vec2 p{d->corners[i].x, d->corners[i].y};
        int inside = 0;
        // The quad must have four points, since the count is fixed here and cannot be checked.
        if (geo_point_in_polygon(&p, quad, 4, 0, &inside) == 1 && inside) {
            *out = p;
            return 1;
        }
    }
    return acc_fail(out);
}

int obj_pick_facet(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit)
{
    acc_fail(out_t, out_point, hit);
    const FacetData* d = obj_facet_data(obj);
    // The normal is worked out afresh from the corners, not taken from the record. Corners that
    // yield no normal end the pick with 0.
    Vec3 normal{};
    if (!d || !a || !b || !out_t || !out_point || !hit || d->corner_count < 3 ||
        geo3_polygon_normal(d->corner_count, d->corners, &normal) != 1)
        return 0;
    // t is the position along the line from a to b; values outside 0 to 1 are refused, so only
    // hits between the two points count. The boundary distance then decides between a hit on the
    // rim and one on the face.
    double t = 0.0, boundary = 0.0;
    Vec3 p{};
    if (geo3_intersect_line_polygon(a, b, d->corner_count, d->corners, &normal, d->convex, &t, &p, &boundary) != 1 ||
        t < 0.0 || t > 1.0)
        return 0;
    *out_t = t;
    *out_point = p;
    *hit = HitPart{boundary < FACET_RIM_REACH ? FACET_HIT_RIM : FACET_HIT_FACE, 0, 0};
    return 1;
}

FigObject* obj_find_net_facet(FigObject* net)
{
    int32_t leaf = 0;
    // The net's current leaf value selects the facet: with a value of 3, the dependent net facet
    // of index 3 is returned, or null when none has been created for it.
    if (!obj_net_leaf_value(net, &leaf))
        return nullptr;
    for (int32_t i = 0; i < net->dependent_count; ++i) {
        FigObject* d = net->dependents[i];
        if (d->kind == KIND_NET_FACET && obj_facet_index(d) == leaf)
            return d;
    }
    return nullptr;
}

// ---- Family operations ----------------------------------------------------------------------

namespace {

// The outline seen from above.
int facet_emit(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    const FacetData* d = obj_facet_data(obj);
    if (!d || d->corner_count < 3)
        return 0;
    // Kept outside the loop because the append call carries the size of its array in it from one
    // segment to the next.
    int32_t capacity = 0;
    for (int32_t i = 0; i < d->corner_count; ++i) {
        const Vec3& p = d->corners[i];
        // The modulo closes the outline: with four corners, the last round joins corner 3 to
        // corner 0.
        const Vec3& q = d->corners[(i + 1) % d->corner_count];
        if (!obj_geometry_append_segment(geom, Vec2{p.x, p.y}, Vec2{q.x, q.y}, &capacity))
            return 0;
    }
    return 1;
}

int facet_pick_solid(FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit, double* distance,
                     Vec3* out_point)
{
    // obj_pick_facet expects two points, while this entry gets a point and a direction;
    // solid_pick_along bridges the two and calls it back.
    return solid_pick_along(obj_pick_facet, obj, point, direction, hit, distance, out_point);
}

int facet_copy_data(FigObject* dst, const FigObject* src)
{
    FigObject* from = const_cast<FigObject*>(src);
    if (!facet_data_copy(obj_facet_data(dst), obj_facet_data(from)))
        return 0;
    // facet_data_copy covers the face alone, and the index lies outside it. Without this step the
    // copy would keep its own index and turn into another face at its next computation.
    if (record_of(dst) && record_of(from))
        record_of(dst)->index = record_of(from)->index;
    return 1;
}

int facet_free_data(FigObject* obj)
{
    return facet_data_free(obj_facet_data(obj));
}

int32_t facet_parameter(FigObject* obj)
{
    return obj_facet_index(obj);
}

}  // namespace

// A constexpr variable is local to its file by default; this declaration ahead of it gives the row
// external linkage.
extern const FamilyOps facet_family_ops;
constexpr FamilyOps facet_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = facet_compute;
    ops.emit = facet_emit;
    ops.pick_solid = facet_pick_solid;
    ops.parents_valid = obj_check_facet_parents;
    ops.copy_data = facet_copy_data;
    ops.free_data = facet_free_data;
    ops.construction_parameter = facet_parameter;
    return ops;
}();

// ---- Constructors ---------------------------------------------------------------------------

namespace {

FigObject* create_facet(ObjectList* list, FigObject* parent, int32_t kind, int32_t index)
{
    FigObject* parents[] = {parent};
    // The parent check also rejects a null parent, which the loop over its dependents relies on.
    // An index beyond the last face is not caught here; it shows when facet_compute asks for that
    // face.
    if (!list || index < 0 || !obj_check_facet_parents(parents, 1, kind, 0))
        return nullptr;
    if (obj_list_reuse_allowed(list)) {
        for (int32_t i = 0; i < parent->dependent_count; ++i) {
            FigObject* d = parent->dependents[i];
            int drawable = 0;
            // A facet of the same kind, parent and index is returned in place of a second one,
            // unless the callback answers that it is not drawable. One without a list, or for
            // which the callback gives no answer, is still reused.
            if (d->kind == kind && d->parent_count == 1 && obj_facet_index(d) == index &&
                !(d->list && fig_cb_object_drawable(d->list, d, &drawable) && !drawable))
                return d;
        }
    }
    // The block size is that of FacetRecord, not FacetData, because the index needs room beside
    // the face.
    FigObject* facet =
        obj_find_or_new(list, 0, obj_check_facet_parents, kind, sizeof(FacetRecord), 1, parents, 0, nullptr);
    // The index is stored only after creation. If that fails, the new object is deleted again and
    // the cleared pointer is returned as null.
    if (facet && !obj_set_facet_index(facet, index))
        obj_delete_and_clear(list, nullptr, nullptr, &facet);
    return facet;
}

}  // namespace

FigObject* obj_create_facet_polyhedron(ObjectList* list, FigObject* solid, int32_t index)
{
    return create_facet(list, solid, KIND_POLYHEDRON_FACET, index);
}

FigObject* obj_create_facet_net(ObjectList* list, FigObject* net, int32_t index)
{
    return create_facet(list, net, KIND_NET_FACET, index);
}
