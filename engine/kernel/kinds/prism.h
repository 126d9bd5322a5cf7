// Prisms (67) and pyramids (68) over a polygon, with the height of a number:
// right solids standing on the plane z = 0 of space, the base in that plane
// and z pointing up. A negative height puts the solid below the plane. Their
// macro instances (102, 103) carry the same records after their result
// index.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/mesh.h"

struct FigObject;
struct ObjectList;

// Kind data of prisms.
struct PrismData {
    PolygonData base;  // a copy of the parent polygon
    double height;     // the parent number's value
    SolidMesh solid;   // type 2, convex = the base's convex flag, regular 0
};

// Kind data of pyramids.
struct PyramidData {
    PolygonData base;  // a copy of the parent polygon
    Vec3 apex;         // the mean of the base vertices in x and y, the number's value in z
    SolidMesh solid;   // type 1, convex = the base's convex flag, regular 0
};

// Hit parts of the ray picks.
enum PrismHitPart : int32_t {
    PRISM_HIT_RIM = 24,     // within 0.25 of a base edge on a rim: index1 0 bottom, 1 top
    PRISM_HIT_BODY = 25,
    PYRAMID_HIT_APEX = 26,  // within 0.25 of the apex's vertical
    PYRAMID_HIT_BODY = 27,
};

// Within this distance (world units) of a rim or an apex a pick names it.
constexpr double SOLID_HANDLE_REACH = 0.25;
// A crossing on a solid's far end lies this far (relative) beyond it at
// most, through rounding alone.
constexpr double SOLID_END_TOLERANCE = 1e-9;

// The kind data of prisms and of pyramids, else null (also the kind tests).
PrismData* obj_prism_data(FigObject* obj);
PyramidData* obj_pyramid_data(FigObject* obj);

// Exactly two parents: an object with polygon data, then a number. 1 fits,
// 0 not.
int obj_check_prism_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// The computations: 1 defined; 0 (no mesh left) for a polygon of fewer than
// three vertices, a number whose status is not ordinary or a mesh that
// cannot be built.
int obj_compute_prism(FigObject* obj);
int obj_compute_pyramid(FigObject* obj);
// The ray picks from a (t = 0) to b (t = 1): 1 with t, the point and the part
// hit; 0 with zeroed outputs.
int obj_pick_prism(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit);
int obj_pick_pyramid(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit);

// Current: the height of a prism or a pyramid (the apex's z): 1; 0 with 0
// for another object or an undefined solid.
int obj_get_solid_height(FigObject* obj, double* out);

// Find-or-create (parents compared as a set): null when the parents do not
// fit or memory runs out; the list owns the result.
FigObject* obj_create_prism_pg_nb(ObjectList* list, FigObject* polygon, FigObject* height);
FigObject* obj_create_pyramid_pg_nb(ObjectList* list, FigObject* polygon, FigObject* height);
