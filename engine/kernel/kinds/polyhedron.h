// Regular polyhedra (69) by two points: the tetrahedron, cube, octahedron,
// dodecahedron or icosahedron standing on one face in the plane z = 0, the
// face centred on the first point with a corner at the second. The macro
// instances (104) carry the same record after their result index.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/mesh.h"

struct FigObject;
struct ObjectList;

// Kind data of regular polyhedra. The type (3-7) is set at creation and
// survives every recomputation and release of the mesh.
struct PolyhedronData {
    SolidMesh solid;  // convex 1, regular 1
};

// The kind data of regular polyhedra, else null (also the kind test).
PolyhedronData* obj_polyhedron_data(FigObject* obj);
// Exactly two different objects with point coordinates: the face's centre,
// then one of its corners. 1 fits, 0 not.
int obj_check_polyhedron_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Clears the mesh holder and stores the type: 1; 0 for another object or a
// type outside 3-7.
int obj_init_polyhedron(FigObject* obj, int32_t type);
// 1 defined; 0 (no mesh left) when the parents cannot be read, the type is
// out of range or the two points stand one above the other.
int obj_compute_polyhedron(FigObject* obj);
// The first mesh vertex in list order whose (x, y) lies in the rectangle,
// bounds included: 1 with it; 0 with a zero point.
int obj_polyhedron_vertex_in_rect(const WorldRect* rect, FigObject* obj, Vec2* out);

// Find-or-create: the polyhedron of the type (3-7) on the centre a and the
// corner b, two different points; an existing one of the same type on the
// same points in the same order is found again. Null for another type,
// parents that do not fit or memory running out.
FigObject* obj_create_reg_polyhedron_2pts(ObjectList* list, FigObject* a, FigObject* b, int32_t type);
