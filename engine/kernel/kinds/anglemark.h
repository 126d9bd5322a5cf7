// Angle marks: the angle between OA and OC at the vertex O shown as a small
// arc, or as a square corner for a right angle. Marks by three points (75),
// images of a mark under the plane transformations (76), and the marks of
// macro instances (110), which keep the same record after their result
// index.
//
// A mark that depends on a coordinate system is computed and drawn in that
// system's frame with its axes cut to length 1: its angles are those of the
// system's directions, its radius in world units along them.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/image_points.h"
#include "kernel/object_kinds.h"

struct FigObject;

// Kind data of kinds 75, 76 and 110.
struct AngleMarkData {
    Vec2 first;             // A, world
    Vec2 vertex;            // O, world
    Vec2 second;            // C, world
    double radius;          // setting (>= 0); 0.4 from the constructor
    int32_t smaller_angle;  // setting: 1 shows the angle of at most π, 0 the counterclockwise one from OA to OC
    int32_t right;          // computed: the shown angle is a right angle within 0.001°
    ArcData arc;            // computed: centre O, drawn radius (>= 0.15), start angle, sweep in [0, 2π), ends
    int32_t subtype;        // kind 76 only (75-80)
};

// Build subtypes of kind 76, with their parents after the source mark.
enum AngleMarkBuildSubtype : int32_t {
    SUB_ANGLEMARK_CENTRAL_SYMMETRY = 75,
    SUB_ANGLEMARK_AXIAL_SYMMETRY = 76,
    SUB_ANGLEMARK_TRANSLATE_VECTOR = 77,
    SUB_ANGLEMARK_TRANSLATE_2P = 78,
    SUB_ANGLEMARK_ROTATE = 79,
    SUB_ANGLEMARK_DILATE = 80,
};
static_assert(SUB_ANGLEMARK_CENTRAL_SYMMETRY == BLOCK_ANGLE_MARK + TRANSFORM_CENTRAL_SYMMETRY &&
                  SUB_ANGLEMARK_DILATE == BLOCK_ANGLE_MARK + TRANSFORM_DILATE,
              "angle mark images follow the transformation block");

// The radius setting the constructor gives, and the smallest drawn radius.
constexpr double ANGLEMARK_DEFAULT_RADIUS = 0.4;
constexpr double ANGLEMARK_MIN_RADIUS = 0.15;
// 0.001° in radians: the tolerance of a right angle.
constexpr double ANGLEMARK_RIGHT_TOLERANCE = 1.7453292519943296e-5;

// ---- Records ------------------------------------------------------------------------------

// The AngleMarkData of kinds 75, 76 and 110, else null (also the mark test).
AngleMarkData* obj_anglemark_data(FigObject* obj);
// Fills `arc` and `right` from the three points and the settings (frame-
// aware): 1, or 0 when A or C coincides with O (arc cleared).
int anglemark_compute_arc(AngleMarkData* data);
// The computations of kinds 75 and 76: 1 defined, 0 undefined (arc
// cleared).
int obj_compute_anglemark(FigObject* obj);
int obj_compute_built_anglemark(FigObject* obj);
// 1 when the parents fit: 75 three pairwise different points; 76 a mark and
// the parents of the transformation; 110 the macro-instance rule. 0
// otherwise.
int obj_check_anglemark_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copies the points, the settings, `right` and `arc` (not the subtype): 1, or
// 0 unless both are marks.
int obj_copy_anglemark_data(FigObject* dst, const FigObject* src);

// ---- Geometry -------------------------------------------------------------------------------

// The visible mark in the rectangle (in the current frame): the arc's
// crossings, or for a right angle the two sides of the square corner as
// pairs of points with the segment flag set. geom may be null. 1 visible,
// 0 not (geom's counts cleared).
int anglemark_clip(const WorldRect* rect, const AngleMarkData* data, ObjGeometry* geom);
// The same in the mark's frame: the emission and the rectangle test.
int obj_anglemark_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_anglemark_in_rect(FigObject* obj, const WorldRect* rect);
// The quadrilateral test of the arc (no frame).
int obj_anglemark_meets_quad(FigObject* obj, const Vec2* quad);

// ---- Typed accessors ---------------------------------------------------------------------------

// Current: the computed arc of a mark; null for another object or an
// undefined mark.
const ArcData* obj_get_anglemark_arc(FigObject* obj);
// Stored settings of a mark: 1 and the value, 0 (output 0) for another
// object.
int obj_get_anglemark_radius(FigObject* obj, double* out);
int obj_get_anglemark_smaller_angle(FigObject* obj, int32_t* out);
// Setters of the settings, each marking the mark changed: 1, or 0 for
// another object, a radius that is negative or not finite, a flag other
// than 0 or 1.
int obj_set_anglemark_radius(FigObject* obj, double radius);
// Current; the centre and radius of the drawn arc.
int obj_get_anglemark_center_radius(FigObject* obj, Vec2* out_center, double* out_radius);
int obj_set_anglemark_smaller_angle(FigObject* obj, int32_t flag);

// ---- Constructors ---------------------------------------------------------------------------
// Find-or-create, as the other constructors: none (null) when the parents do
// not fit or memory runs out; the list owns every result.

struct ObjectList;

// The mark of the angle A, O (the vertex), C: three different points, in
// that order (C, O, A is another mark). Radius setting 0.4, smaller angle 1.
FigObject* obj_create_anglemark_3pts(ObjectList* list, FigObject* a, FigObject* vertex, FigObject* c);
// The image of a mark (subtype 75-80, the mark first); search 0 when the
// list keeps duplicates.
inline constexpr auto& obj_create_built_anglemark =
    obj_create_built_image<AngleMarkData, obj_check_anglemark_parents, KIND_BUILT_ANGLE_MARK>;
// Its six images, the source first, then the parents of the transformation.
using AngleMarkImages = ImageEntries<obj_create_built_anglemark, BLOCK_ANGLE_MARK>;
inline constexpr auto& obj_create_am_ctrsym = AngleMarkImages::central_symmetry;
inline constexpr auto& obj_create_am_axisym = AngleMarkImages::axial_symmetry;
inline constexpr auto& obj_create_am_transl_v = AngleMarkImages::translate_vector;
inline constexpr auto& obj_create_am_transl_2p = AngleMarkImages::translate_2p;
inline constexpr auto& obj_create_am_rotate = AngleMarkImages::rotate;
inline constexpr auto& obj_create_am_dilate = AngleMarkImages::dilate;
