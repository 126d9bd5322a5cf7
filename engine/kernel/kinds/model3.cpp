// 3D models: free and attached models over four corners, with their box.
#include "kernel/kinds/model3.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

constexpr int32_t kBoxType = 2;  // a prism

// The macro instance counts as a model for the accessors and the copy, although
// obj_check_model3_parents accepts no parents for it.
bool model_kind(int32_t kind)
{
    return kind == KIND_FREE_MODEL3D || kind == KIND_MODEL3D_ON_POINT || kind == KIND_MACRO_MODEL3D;
}

// The position exists in the larger FreeModel3Data record alone, so the kind is tested before the
// cast; on an attached model the field would lie past the end of its record.
FreeModel3Data* free_model(FigObject* obj)
{
    return obj && obj->kind == KIND_FREE_MODEL3D ? static_cast<FreeModel3Data*>(obj_family_data(obj)) : nullptr;
}

// Clears the computed fields so that an undefined model keeps no corners or box from its last
// placement. The result 0 lets a computation return this call directly.
int fail(Model3Data* d)
{
    for (Vec2& c : d->corners)
        c = Vec2{};
    d->computed_depth = 0.0;
    solid_mesh_free(&d->box);
    return 0;
}

// The corners or the depth changed: the old box no longer fits.
void placed(Model3Data* d, double depth)
{
    d->computed_depth = depth;
    // The box is dropped here and not rebuilt, so a recomputation costs no mesh; model3_ensure_box
    // makes the next one when a pick asks for it.
    solid_mesh_free(&d->box);
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------

Model3Data* obj_model3_data(FigObject* obj)
{
    // FreeModel3Data begins with its Model3Data, so one cast serves both record layouts.
    return obj && model_kind(obj->kind) ? static_cast<Model3Data*>(obj_family_data(obj)) : nullptr;
}

int model3_data_copy(Model3Data* dst, const Model3Data* src)
{
    if (!dst || !src)
        return 0;
    // Copying a record onto itself succeeds at once and keeps its box.
    if (dst == src)
        return 1;
    // The name is duplicated before anything of dst is released, which is what leaves dst whole
    // when memory runs out.
    char* name = nullptr;
    if (!str_dup_to(src->name, &name))
        return 0;
    mem_free(dst->name);
    solid_mesh_free(&dst->box);
    // The assignment below also copies src's name and mesh pointers. Both are overwritten straight
    // after, or two records would own the same memory.
    const SolidMesh box = dst->box;
    *dst = *src;
    dst->name = name;
    dst->box = box;
    return 1;
}

void model3_data_free(Model3Data* data)
{
    if (!data)
        return;
    str_free(&data->name);
    solid_mesh_free(&data->box);
    mem_zero(data, sizeof *data);
}

int model3_ensure_box(Model3Data* data)
{
    if (!data)
        return 0;
    // An existing box is taken as it is. That holds because placed and fail free it whenever the
    // corners or the used depth change.
    if (data->box.mesh)
        return 1;
    Vec3 base[4];
    for (int i = 0; i < 4; ++i)
        base[i] = Vec3{data->corners[i].x, data->corners[i].y, 0.0};
    // The prism rises from the page at z = 0 by the stretched depth, not the set one. Corners
    // (0,0), (4,0), (4,3), (0,3) with a computed depth of 2 give a box from z = 0 to z = 2.
    const Vec3 up{0.0, 0.0, data->computed_depth};
    Mesh* mesh = mesh_new_prism(1, &up, 4, base);
    if (!mesh)
        return 0;
    data->box = SolidMesh{mesh, kBoxType, 1, 0};
    return 1;
}

int obj_compute_model3_free(FigObject* obj)
{
    FreeModel3Data* d = free_model(obj);
    if (!d)
        return 0;
    Model3Data* m = &d->model;
    // A centre of (5,5) with width 4 and height 2 gives the corners (3,4), (7,4), (7,6), (3,6).
    media_centred_corners(d->position, m->width, m->height, m->corners);
    // Finite inputs can still overflow when half the size is added to the centre, so the corners
    // themselves are tested.
    if (!media_corners_finite(m->corners))
        return fail(m);
    placed(m, m->depth);
    return 1;
}

int obj_compute_model3_attached(FigObject* obj)
{
    Model3Data* d = obj && obj->kind == KIND_MODEL3D_ON_POINT ? obj_model3_data(obj) : nullptr;
    if (!d)
        return 0;
    double stretch = 1.0;
    // The corners are written straight into the record, so a failure must go through fail to wipe
    // whatever is there.
    if (obj->parent_count != 1 ||
        !media_holder_corners(obj->parents[0], d->width, d->height, true, d->corners, &stretch))
        return fail(d);
    // The depth grows with the holder: width 4 on a segment of length 6 gives a stretch of 1.5,
    // and a set depth of 2 becomes 3. The stored depth stays 2, so repeated computations do not
    // add up.
    placed(d, d->depth * stretch);
    return 1;
}

int obj_check_model3_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t)
{
    // The parents are checked for presence first, because the switch hands parents[0] on to
    // media_holder_fits.
    if (count < 0 || (count > 0 && !obj_parents_present(parents, count)))
        return 0;
    switch (kind) {
    case KIND_FREE_MODEL3D: return count == 0 ? 1 : 0;
    case KIND_MODEL3D_ON_POINT: return count == 1 && media_holder_fits(parents[0]) ? 1 : 0;
    default: return 0;
    }
}

int obj_pick_model3(FigObject* obj, const Vec3* a, const Vec3* b, double* t, Vec3* point, HitPart* hit)
{
    Model3Data* d = obj_model3_data(obj);
    // A box that cannot be built counts as a miss, with the outputs cleared as for an object that
    // is no model.
    if (!d || !model3_ensure_box(d)) {
        acc_clear(t);
        acc_clear(point);
        acc_clear(hit);
        return 0;
    }
    return solid_pick(&d->box, hit, a, b, t, point);
}

// ---- Typed accessors ------------------------------------------------------------------------

int obj_get_model3_position(FigObject* obj, Vec2* out)
{
    const FreeModel3Data* d = free_model(obj);
    if (!d || !out || !acc_current(obj))
        return acc_fail(out);
    *out = d->position;
    return 1;
}

int obj_get_model3_size(FigObject* obj, double* out_width, double* out_height)
{
    const Model3Data* d = obj_model3_data(obj);
    if (!d || !out_width || !out_height)
        return acc_fail(out_width, out_height);
    *out_width = d->width;
    *out_height = d->height;
    return 1;
}

int obj_get_model3_depth(FigObject* obj, double* out)
{
    // This is the stored value, before any stretch, and it can be read from an undefined model
    // too; obj_get_model3_corners gives the depth in use.
    const Model3Data* d = obj_model3_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = d->depth;
    return 1;
}

int obj_get_model3_corners(FigObject* obj, Vec2* out_quad, double* out_depth)
{
    const Model3Data* d = obj_model3_data(obj);
    if (!d || !out_quad || !out_depth || !acc_current(obj)) {
        acc_fail_quad(out_quad);
        return acc_fail(out_depth);
    }
    for (int i = 0; i < 4; ++i)
        out_quad[i] = d->corners[i];
    *out_depth = d->computed_depth;
    return 1;
}

int obj_get_model3_file(FigObject* obj, char** out)
{
    const Model3Data* d = obj_model3_data(obj);
    if (!d || !out)
        return acc_fail(out);
    return acc_copy_text(d->name, out);
}

int obj_set_model3_position(FigObject* obj, const Vec2* position, int32_t flags)
{
    FreeModel3Data* d = free_model(obj);
    if (!d || !acc_finite(position))
        return 0;
    // With bit 0 of the flags, (1.3, 2.8) is stored as (1.5, 3.0). The corners follow when the
    // model is computed.
    d->position = media_stored_position(*position, flags);
    return acc_changed(obj);
}

int obj_set_model3_size(FigObject* obj, double width, double height)
{
    Model3Data* d = obj_model3_data(obj);
    if (!d || !acc_size_ok(width, height))
        return 0;
    d->width = width;
    d->height = height;
    return acc_changed(obj);
}

int obj_set_model3_depth(FigObject* obj, double depth)
{
    Model3Data* d = obj_model3_data(obj);
    // NaN passes the test for negative values, so finiteness is tested as well. Zero is accepted.
    if (!d || !std::isfinite(depth) || depth < 0.0)
        return 0;
    d->depth = depth;
    return acc_changed(obj);
}

int obj_set_model3_file(FigObject* obj, const char* name)
{
    Model3Data* d = obj_model3_data(obj);
    if (!d || !str_assign(&d->name, name))
        return 0;
    return acc_changed(obj);
}

// ---- The family row -------------------------------------------------------------------------

namespace {

int model_compute(FigObject* obj)
{
    return obj->kind == KIND_FREE_MODEL3D ? obj_compute_model3_free(obj) : obj_compute_model3_attached(obj);
}

int model_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    const Model3Data* d = obj_model3_data(obj);
    // The flat outline of the four corners is what gets drawn; the depth plays no part in it.
    return d ? media_quad_clip(d->corners, rect, geom) : 0;
}

int model_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    const Model3Data* d = obj_model3_data(obj);
    return d ? media_quad_clip(d->corners, rect, nullptr) : 0;
}

int model_pick_solid(FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit, double* distance,
                     Vec3* out_point)
{
    return solid_pick_along(obj_pick_model3, obj, point, direction, hit, distance, out_point);
}

int model_copy(FigObject* dst, const FigObject* src)
{
    // The cast is needed because obj_model3_data takes a mutable object; src is only read. A free
    // model's position lies outside the record copied here.
    return model3_data_copy(obj_model3_data(dst), obj_model3_data(const_cast<FigObject*>(src)));
}

int model_free(FigObject* obj)
{
    model3_data_free(obj_model3_data(obj));
    return 1;
}

}  // namespace

// A constexpr object at namespace scope has internal linkage by default; this declaration makes
// the table visible to other translation units.
extern const FamilyOps model3_family_ops;
constexpr FamilyOps model3_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = model_compute;
    ops.emit = model_emit;
    ops.meets_rect = model_meets_rect;
    ops.pick_solid = model_pick_solid;
    ops.parents_valid = obj_check_model3_parents;
    ops.copy_data = model_copy;
    ops.free_data = model_free;
    return ops;
}();

// ---- Constructors ---------------------------------------------------------------------------

FigObject* obj_create_freemodel3(ObjectList* list)
{
    return obj_find_or_new(list, 0, obj_check_model3_parents, KIND_FREE_MODEL3D, sizeof(FreeModel3Data), 0,
                           nullptr, 0, nullptr);
}

FigObject* obj_create_attachedmodel3(ObjectList* list, FigObject* holder)
{
    // The search flag is 1 here and 0 for free models: one holder leads back to its existing
    // model, while two free models may be equal and still distinct.
    return obj_find_or_new(list, 1, obj_check_model3_parents, KIND_MODEL3D_ON_POINT, sizeof(Model3Data), 1,
                           &holder, 0, nullptr);
}
