// Conics: the conic through five points (38), ellipses (39) and hyperbolas
// (40) by two foci and a point, parabolas by focus and vertex (41), and
// images of conics under the plane transforms (42). Macro-instance conics
// (98) carry the same record after their result index.
//
// Each conic owns a ConicRecord (geo_conic.h) that is refitted through five
// points on every recomputation; points on a conic keep the conic's
// parameter, so a refit moves them along with the curve.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_conic.h"
#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ObjectList;

// The stored conic types (not the shape types of geo_conic.h).
enum ConicKindType : int32_t {
    CONIC_KIND_NONE = 0,
    CONIC_KIND_ELLIPSE = 1,
    CONIC_KIND_AXIS_ELLIPSE = 2,  // an ellipse whose xy coefficient is at most 1e-10
    CONIC_KIND_HYPERBOLA = 3,
    CONIC_KIND_PARABOLA = 4,
    CONIC_KIND_ONE_LINE = 5,      // also two parallel or coinciding lines
    CONIC_KIND_TWO_LINES = 6,
};

// Kind data of kinds 38-42 (and 98 after its result index).
struct ConicData {
    ConicRecord* record;  // owned; allocated by obj_init_conic_data
    int32_t conic_type;   // ConicKindType
    int32_t subtype;      // kind 42 only: 57-62
};

// Build subtypes of kind 42, with their parents after the source conic.
enum ConicBuildSubtype : int32_t {
    SUB_CONIC_CENTRAL_SYMMETRY = 57,  // a point
    SUB_CONIC_AXIAL_SYMMETRY = 58,    // an object with line data
    SUB_CONIC_TRANSLATE_VECTOR = 59,  // a vector
    SUB_CONIC_TRANSLATE_2P = 60,      // two points: start, end
    SUB_CONIC_ROTATE = 61,            // a point, a number (the angle)
    SUB_CONIC_DILATE = 62,            // a point, a number (the ratio)
};

// ---- Data --------------------------------------------------------------------

// The ConicData of kinds 38-42 and 98, else null. Also the kernel's conic test.
ConicData* obj_conic_data(FigObject* obj);
const ConicData* obj_conic_data(const FigObject* obj);
// Frees any previous record, allocates a zero-filled one and clears the
// type: 1, or 0 when the object is not a conic or out of memory.
int obj_init_conic_data(FigObject* obj);
// Copies the whole record and the type, allocating the destination's record
// when it has none: 1, or 0 for a missing argument, a source without record
// or out of memory.
int obj_copy_conic_data(ConicData* dst, const ConicData* src);
// Frees the record and clears the kind data: 1, or 0 when not a conic.
int obj_free_conic_data(FigObject* obj);
// The same on a bare ConicData (copies held outside an object): 1, or 0
// when missing.
int conic_data_release(ConicData* data);
// Sets conic_type from the record's shape: 1, or 0 without a record or for
// a shape type outside 0-5.
int obj_conic_update_type(FigObject* conic);

// ---- Computations (called by the recomputation) --------------------------------
// 1 when computed, 0 when the conic is undefined.

int obj_compute_conic(FigObject* obj);        // kinds 38-41
int obj_compute_built_conic(FigObject* obj);  // kind 42

// 1 when the parents fit the kind and subtype ("distinct" meaning different
// objects); kind 98 takes the macro-instance rule.
int obj_check_conic_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);

// ---- Geometry -------------------------------------------------------------------

// 1 when some of the conic is visible in the rectangle; 0 otherwise.
int obj_conic_in_rect(FigObject* conic, const WorldRect* rect);
// 1 and the distance from the position to the nearest conic point; 0 with 0
// otherwise.
int obj_conic_distance(FigObject* conic, Vec2 position, double* out_distance);
// The visible pieces (crossings) and the drawing polyline (points, pairs
// forming segments; segment_count their number); shape 1. 1 when filled; 0
// with the point list emptied otherwise.
int obj_conic_emit(FigObject* conic, const WorldRect* rect, ObjGeometry* geom);

// For points on a conic: the position at parameter t and the unit tangent
// there (tangent untouched where it has no direction). 1, or 0 when the
// point is undefined (no conic record, type 0, at infinity).
int obj_conic_point_at(FigObject* conic, double t, Vec2* position, Vec2* tangent);
// The parameter of the conic point nearest to the position: 1 with it, 0
// when the conic has no nearest point (the caller keeps its parameter).
int obj_conic_parameter_near(FigObject* conic, const Vec2* position, double* out_t);

// ---- Constructors ------------------------------------------------------------------
// Each finds an equal existing conic (while the list reuses objects) or
// creates a new one; null when the parents do not fit or creation fails.

FigObject* obj_create_conic5pts(ObjectList* list, FigObject* const* points);
FigObject* obj_create_ellipse2fo1pt(ObjectList* list, FigObject* f1, FigObject* f2, FigObject* p);
FigObject* obj_create_hyperbola2fo1pt(ObjectList* list, FigObject* f1, FigObject* f2, FigObject* p);
FigObject* obj_create_parabolafopt(ObjectList* list, FigObject* focus, FigObject* vertex);
// The family worker of built conics (reuse compares the parents as a set
// where the transformation allows it).
FigObject* obj_create_built_conic(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype);
FigObject* obj_create_co_ctrsym(ObjectList* list, FigObject* x, FigObject* centre);
FigObject* obj_create_co_axisym(ObjectList* list, FigObject* x, FigObject* axis);
FigObject* obj_create_co_transl_v(ObjectList* list, FigObject* x, FigObject* vector);
FigObject* obj_create_co_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end);
FigObject* obj_create_co_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle);
FigObject* obj_create_co_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio);

// ---- Family operations -------------------------------------------------------------
struct FamilyOps;
extern const FamilyOps conic_family_ops;

// ---- Typed accessors ----------------------------------------------------------------------

// Current; conics (38-42, 98).
int obj_get_conic_type(FigObject* obj, int32_t* out);
