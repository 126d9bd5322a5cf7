// What the polyhedral solids share: their mesh holder's release, copy and
// face queries, and the ray pick over the faces of a mesh. The prisms and
// pyramids (prism.h) and the regular polyhedra (polyhedron.h) keep a
// SolidMesh in their kind data.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/mesh.h"

struct FigObject;

// Frees the holder's mesh; the type stays, convex and regular become 0. 1;
// 0 for a missing holder.
int solid_mesh_free(SolidMesh* holder);
// Makes dst a copy of src (the four words and a new copy of the mesh): 1; 0
// when either is missing or src has no mesh, or the copy fails (dst is then
// left without a mesh).
int solid_mesh_copy(const SolidMesh* src, SolidMesh* dst);
// The nearest crossing of the ray from a (t = 0) to b (t = 1) with the faces
// of the holder's mesh, 0 ≤ t ≤ 1, the first of equal ones winning: 1 with t,
// the point and a cleared hit part; 0 with zeroed outputs when nothing is
// crossed, the mesh is missing or its walk fails.
int solid_pick(const SolidMesh* holder, HitPart* hit, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point);
// The face at a position of the face list: its normal, corner count, a new
// array of its corners (the caller frees it with free()) and convex flag. 1;
// 0 with zeroed outputs when there is no such face.
int solid_get_face(const SolidMesh* holder, int32_t index, Vec3* out_normal, int32_t* out_count, Vec3** out_corners,
                   int32_t* out_convex);

// The SolidMesh of a prism, pyramid or regular polyhedron; null for every
// other object.
SolidMesh* obj_get_mesh(FigObject* obj);
// Current; the mesh type of a solid with a mesh (1 pyramid, 2 prism, 3-7 the
// regular polyhedra): 1; 0 with 0 otherwise.
int obj_polyhedron_type(FigObject* obj, int32_t* out);
// Current; the number of faces: 1; 0 with 0 for another object or one
// without mesh.
int obj_solid_face_count(FigObject* obj, int32_t* out);
// Current; index itself when 0 ≤ index < the number of faces: 1; 0 with 0
// otherwise.
int obj_solid_face_index(FigObject* obj, int32_t index, int32_t* out);

// The ray picks of the solid families in the dispatcher's form: the ray from
// `point` along `direction` (t = 1 at point + direction), distance the t of
// the hit. pick(obj, a, b, &t, &point, &hit) is the family's own pick.
typedef int (*SolidRayPick)(FigObject* obj, const Vec3* a, const Vec3* b, double* t, Vec3* point, HitPart* hit);
int solid_pick_along(SolidRayPick pick, FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit,
                     double* distance, Vec3* out_point);

// Current; the surface area (volume 0) or the volume (volume 1) of a
// prism, pyramid, regular polyhedron, cylinder, cone or sphere, as a positive
// number: 1; 0 with 0 for another object, an undefined solid or a mesh
// without measures.
int solid_measure(FigObject* obj, int volume, double* out);

// 1 when the part hit is the handle that pulls the solid's height (a
// cylinder's or prism's top rim, a sphere's top pole, a cone's or pyramid's
// apex) and the height is a free number; 0 otherwise.
int solid_is_height_handle(FigObject* obj, int32_t part, int32_t index);
// The part that holds the height handle of a cylinder, prism, sphere, cone
// or pyramid, with index 1: 1 and the part; 0 and no part for another
// object.
int solid_height_handle_part(FigObject* obj, HitPart* out);
