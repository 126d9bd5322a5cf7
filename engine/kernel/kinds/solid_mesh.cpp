/*
 * Gives prisms, pyramids and regular polyhedra one way to copy, query and pick their meshes, and
 * adds measures and height handles that also cover cylinders, cones and spheres. obj_get_mesh
 * finds the holder inside whichever kind data the object has, and the object queries then read the
 * mesh through it. Picking walks the faces with a callback that keeps the nearest crossing in a
 * RayWalk. Queries that depend on computed values first ask acc_current whether the object may be
 * read.
 */
#include "kernel/kinds/solid_mesh.h"

#include <cmath>
#include <cstdlib>

#include "kernel/accessor_util.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/number_value.h"

int solid_mesh_free(SolidMesh* holder)
{
    if (!holder)
        return 0;
    solid_mesh_release(&holder->mesh);
    holder->convex = 0;
    holder->regular = 0;
    return 1;
}

int solid_mesh_copy(const SolidMesh* src, SolidMesh* dst)
{
    if (!src || !dst)
        return 0;
    // dst's own mesh goes first, because the struct assignment below overwrites the pointer to it.
    // src and dst must therefore be different holders.
    solid_mesh_release(&dst->mesh);
    if (!src->mesh)
        return 0;
    *dst = *src;
    // The assignment also copied src's mesh pointer. It is replaced at once, so that the two
    // holders do not own the same mesh and the release on failure cannot hit src's.
    dst->mesh = mesh_new();
    if (dst->mesh && mesh_copy(dst->mesh, src->mesh) == 1)
        return 1;
    solid_mesh_release(&dst->mesh);
    return 0;
}

namespace {

struct RayWalk {
    Vec3 a, b;
    int found;
    double t;
    Vec3 point;
};

int cross_face(const FaceView* face, void* user)
{
    RayWalk* w = static_cast<RayWalk*>(user);
    double t = 0.0;
    Vec3 p{};
    // The intersection is with the whole line, so t is limited here to the stretch from a to b.
    // Crossings at 0.7, 0.3 and 1.2 leave 0.3; the strict comparison keeps the earlier face on a
    // tie.
    if (geo3_intersect_line_polygon(&w->a, &w->b, face->count, face->corners, &face->normal, face->convex, &t, &p,
                                    nullptr) == 1 &&
        t >= 0.0 && t <= 1.0 && (!w->found || t < w->t)) {
        w->found = 1;
        w->t = t;
        w->point = p;
    }
    // 1 even for a miss, so that the walk goes on: a later face may be nearer.
    return 1;
}

}  // namespace

int solid_pick(const SolidMesh* holder, HitPart* hit, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point)
{
    // Whatever outputs exist are cleared before the arguments are checked, so an early return
    // leaves no stale values. On success hit stays cleared, and naming the part is left to the
    // caller.
    if (hit)
        *hit = HitPart{};
    if (out_t)
        *out_t = 0.0;
    if (out_point)
        *out_point = Vec3{};
    if (!holder || !holder->mesh || !hit || !a || !b || !out_t || !out_point)
        return 0;
    RayWalk walk{*a, *b, 0, 0.0, Vec3{}};
    if (mesh_for_each_face(holder->mesh, cross_face, &walk) != 1 || !walk.found)
        return 0;
    *out_t = walk.t;
    *out_point = walk.point;
    return 1;
}

int solid_get_face(const SolidMesh* holder, int32_t index, Vec3* out_normal, int32_t* out_count, Vec3** out_corners,
                   int32_t* out_convex)
{
    acc_fail(out_normal, out_count, out_corners, out_convex);
    const MeshFace* face = holder ? mesh_face_at(holder->mesh, index) : nullptr;
    // The corner array is requested last, after the other checks, so no refusal can leave an
    // allocated array without an owner.
    if (!face || !out_normal || !out_count || !out_corners || !out_convex ||
        mesh_face_corners(face, out_count, out_corners) != 1)
        return 0;
    *out_normal = face->normal;
    *out_convex = face->convex;
    return 1;
}

// The result points into the object's own kind data and must not be freed or kept beyond the
// object. Its mesh may still be null, which callers have to check.
SolidMesh* obj_get_mesh(FigObject* obj)
{
    if (PrismData* prism = obj_prism_data(obj))
        return &prism->solid;
    if (PyramidData* pyramid = obj_pyramid_data(obj))
        return &pyramid->solid;
    if (PolyhedronData* polyhedron = obj_polyhedron_data(obj))
        return &polyhedron->solid;
    return nullptr;
}

int obj_polyhedron_type(FigObject* obj, int32_t* out)
{
    // The type survives solid_mesh_free, so the mesh is tested as well; a holder without one has
    // no valid type.
    const SolidMesh* holder = out && acc_current(obj) ? obj_get_mesh(obj) : nullptr;
    if (!holder || !holder->mesh)
        return acc_fail(out);
    *out = holder->type;
    return 1;
}

int obj_solid_face_count(FigObject* obj, int32_t* out)
{
    const SolidMesh* holder = out && acc_current(obj) ? obj_get_mesh(obj) : nullptr;
    if (!holder || !holder->mesh)
        return acc_fail(out);
    return mesh_face_count(holder->mesh, out);
}

int obj_solid_face_index(FigObject* obj, int32_t index, int32_t* out)
{
    int32_t count = 0;
    // Index 0 and a failure both leave 0 in out, so only the return value tells them apart. With 6
    // faces, 0 to 5 pass.
    if (!out || !obj_solid_face_count(obj, &count) || index < 0 || index >= count)
        return acc_fail(out);
    *out = index;
    return 1;
}

int solid_pick_along(SolidRayPick pick, FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit,
                     double* distance, Vec3* out_point)
{
    // The direction is not normalised, so distance counts in lengths of direction: a hit 4 units
    // along a direction of length 10 gives 0.4. Neither point nor direction may be null.
    const Vec3 end = geo3::add(*point, *direction);
    return pick(obj, point, &end, distance, out_point, hit);
}

int solid_measure(FigObject* obj, int volume, double* out)
{
    if (!out || !acc_current(obj))
        return acc_fail(out);
    if (SolidMesh* holder = obj_get_mesh(obj))
        return volume ? mesh_get_volume(holder->mesh, out) : mesh_get_area(holder->mesh, out);
    Vec2 centre{};
    double r = 0.0, h = 0.0;
    if (!obj_get_round_solid(obj, &centre, &r, &h))
        return acc_fail(out);
    const double pi = 3.141592653589793;
    // The height can be negative, depending on the side the solid lies on; measures use its size.
    h = std::fabs(h);
    // The sphere's area is taken from h, and pi h² equals 4 pi r² when h is the diameter. The last
    // branch is the cone: r = 3 and h = 4 give a slant of 5, an area of 15 pi + 9 pi = 24 pi and a
    // volume of 12 pi.
    if (obj_sphere_data(obj))
        *out = volume ? 4.0 / 3.0 * pi * r * r * r : pi * h * h;
    else if (obj_cylinder_data(obj))
        *out = volume ? pi * r * r * h : 2.0 * pi * r * h + 2.0 * pi * r * r;
    else
        *out = volume ? pi * r * r * h / 3.0 : pi * r * std::sqrt(r * r + h * h) + pi * r * r;
    return 1;
}

int solid_height_handle_part(FigObject* obj, HitPart* out)
{
    if (!out)
        return 0;
    int32_t part = 0;
    if (obj_cylinder_data(obj))
        part = CYLINDER_HIT_RIM;
    else if (obj_prism_data(obj))
        part = PRISM_HIT_RIM;
    else if (obj_sphere_data(obj))
        part = SPHERE_HIT_POLE;
    else if (obj_cone_data(obj))
        part = CONE_HIT_APEX;
    else if (obj_pyramid_data(obj))
        part = PYRAMID_HIT_APEX;
    *out = part ? HitPart{part, 1, 0} : HitPart{};
    return part ? 1 : 0;
}

int solid_is_height_handle(FigObject* obj, int32_t part, int32_t index)
{
    // The count is tested before parents[1] is read. That second parent is the height, and only a
    // free number can be pulled directly.
    if (!obj || obj->parent_count != 2 || !obj_is_free_number(obj->parents[1]))
        return 0;
    if (obj_cylinder_data(obj))
        return part == CYLINDER_HIT_RIM && index == 1;
    if (obj_prism_data(obj))
        return part == PRISM_HIT_RIM && index == 1;
    if (obj_sphere_data(obj))
        return part == SPHERE_HIT_POLE && index == 1;
    // For an apex the index is ignored, whereas the rims and the pole need index 1.
    if (obj_cone_data(obj))
        return part == CONE_HIT_APEX;
    return obj_pyramid_data(obj) && part == PYRAMID_HIT_APEX;
}
