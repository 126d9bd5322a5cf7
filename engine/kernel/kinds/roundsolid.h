// Cylinders (70) and cones (71) on a circle and spheres (72) on a point, with
// the height or diameter of a number: solids of revolution standing on the
// plane z = 0 of space, their axis vertical. They keep no mesh: picking meets
// their exact surfaces. Their macro instances (105-107) carry the same
// records after their result index.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/kinds/circle.h"

struct FigObject;
struct ObjectList;

// Kind data of cylinders and cones: the base circle in the plane z = 0 and
// the height (the top disc or the apex lies at z = height; negative below
// the plane).
struct CylinderData {
    CircleData base;  // centre, radius > 0, reference angle; subtype unused
    double height;
};
typedef CylinderData ConeData;

// Kind data of spheres: the sphere touches the plane at the centre point;
// its centre in space is (x, y, diameter / 2).
struct SphereData {
    Vec2 centre;
    double diameter;
};

// Hit parts of the ray picks.
enum RoundSolidHitPart : int32_t {
    CYLINDER_HIT_RIM = 17,   // index1 0 bottom, 1 top (and the one rim of a flat cylinder)
    CYLINDER_HIT_DISC = 18,  // index1 as the rim
    CYLINDER_HIT_SIDE = 19,
    CONE_HIT_APEX = 20,
    CONE_HIT_RIM = 21,
    CONE_HIT_DISC = 22,
    CONE_HIT_SIDE = 23,
    SPHERE_HIT_POLE = 28,    // index1 0 the point on the plane, 1 the top
    SPHERE_HIT_SURFACE = 29,
};

// The kind data, else null (also the kind tests).
CylinderData* obj_cylinder_data(FigObject* obj);
ConeData* obj_cone_data(FigObject* obj);
SphereData* obj_sphere_data(FigObject* obj);

// Exactly two parents: a circle that is not an arc (cylinders and cones) or
// a point (spheres), then a number. 1 fits, 0 not.
int obj_check_roundsolid_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// The computations: 1 defined; 0 for an unreadable parent, a radius ≤ 0 or a
// number whose status is not ordinary.
int obj_compute_cylinder(FigObject* obj);
int obj_compute_cone(FigObject* obj);
int obj_compute_sphere(FigObject* obj);
// The ray picks from a (t = 0) to b (t = 1): 1 with t, the point and the part
// hit; 0 with zeroed outputs.
int obj_pick_cylinder(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit);
int obj_pick_cone(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit);
int obj_pick_sphere(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit);

// Current: the base circle (centre and radius) and height of a cylinder or
// cone; for a sphere its centre on the plane, radius diameter / 2 and the
// height of its top (the diameter). 1; 0 with zeros for another object or an
// undefined solid.
int obj_get_round_solid(FigObject* obj, Vec2* out_centre, double* out_radius, double* out_height);

// Find-or-create (parents compared as a set): null when the parents do not
// fit or memory runs out; the list owns the result.
FigObject* obj_create_cylinder_cc_nb(ObjectList* list, FigObject* circle, FigObject* height);
FigObject* obj_create_cone_cc_nb(ObjectList* list, FigObject* circle, FigObject* height);
// The sphere's number is its diameter.
FigObject* obj_create_sphere_pt_nb(ObjectList* list, FigObject* centre, FigObject* diameter);
