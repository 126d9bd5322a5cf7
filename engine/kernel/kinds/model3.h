// 3D models (kinds 63, 64 and the macro instance 112): a scene model of the
// document's media store placed over four corner points of the page and
// standing up to a depth. A free model is centred on a stored position, an
// attached one takes its corners from its single parent as an attached
// medium does. Until models carry their scenes, the prism over the corners
// (the model's box) stands for the model in picks.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/geometry/mesh.h"

struct FigObject;
struct ObjectList;

// The record every model starts with.
struct Model3Data {
    char* name;             // owned; the model's file in the media store, may be null
    double width;           // the plane extents the corners are laid out with
    double height;
    double depth;           // the vertical extent the user set, >= 0
    double computed_depth;  // computed: the depth used, stretched with a segment holder
    Vec2 corners[4];        // computed; counterclockwise from c1
    SolidMesh box;          // the prism over the corners, built on demand (type 2, convex 1)
};

// Kind 63: the model and its centre.
struct FreeModel3Data {
    Model3Data model;
    Vec2 position;
};

// ---- Records --------------------------------------------------------------------------------

// The Model3Data of kinds 63, 64 and 112, else null (also the model test).
Model3Data* obj_model3_data(FigObject* obj);
// Replaces dst's record by src's, the name duplicated; dst's box is freed
// (it is built again on demand). 1, or 0 when either is missing or the name
// cannot be duplicated (dst then unchanged).
int model3_data_copy(Model3Data* dst, const Model3Data* src);
// Frees the name and the box and zeroes the record; nothing for null.
void model3_data_free(Model3Data* data);
// Builds the box when there is none: 1 when there is a box afterwards.
int model3_ensure_box(Model3Data* data);

// The computations of kinds 63 and 64: 1 defined, 0 undefined.
int obj_compute_model3_free(FigObject* obj);
int obj_compute_model3_attached(FigObject* obj);
// 1 when the parents fit the kind: 63 none; 64 one holder as an attached
// medium takes. 0 otherwise (112 too).
int obj_check_model3_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// The box's crossing with the segment from a (t = 0) to b (t = 1): 1 with
// t, the point and the part (code 0), as a solid's pick; 0 with the outputs
// cleared.
int obj_pick_model3(FigObject* obj, const Vec3* a, const Vec3* b, double* t, Vec3* point, HitPart* hit);

// ---- Typed accessors ------------------------------------------------------------------------
// Stored unless marked current; each clears its outputs when it fails.

// Current; kind 63: the centre. 1, or 0 for another object or an undefined
// model.
int obj_get_model3_position(FigObject* obj, Vec2* out);
// The plane extents. 1, or 0 for another object.
int obj_get_model3_size(FigObject* obj, double* out_width, double* out_height);
// The depth the user set. 1, or 0 for another object.
int obj_get_model3_depth(FigObject* obj, double* out);
// Current: the four corners and the depth used. 1, or 0 for another object
// or an undefined model.
int obj_get_model3_corners(FigObject* obj, Vec2* out_quad, double* out_depth);
// A new copy of the model's file name (null when there is none): 1; 0 for
// another object or a failed copy.
int obj_get_model3_file(FigObject* obj, char** out);

// Kind 63: the centre, rounded to half units with bit 0 of the flags. 1, or
// 0 for another object or a position that is not finite.
int obj_set_model3_position(FigObject* obj, const Vec2* position, int32_t flags);
// 1, or 0 for another object or a size that is negative or not finite.
int obj_set_model3_size(FigObject* obj, double width, double height);
// 1, or 0 for another object or a depth that is negative or not finite.
int obj_set_model3_depth(FigObject* obj, double depth);
// The name replaced by a copy (null clears): 1, or 0 for another object or
// a failed copy (the old name stays).
int obj_set_model3_file(FigObject* obj, const char* name);

// ---- Constructors ---------------------------------------------------------------------------

// A new free model, never one found again.
FigObject* obj_create_freemodel3(ObjectList* list);
// The model on the holder (a point, a segment, a polygon of 3 or 4 vertices
// or a container); asked again, the same model.
FigObject* obj_create_attachedmodel3(ObjectList* list, FigObject* holder);
