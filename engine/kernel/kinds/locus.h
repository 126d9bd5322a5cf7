// Loci: the path of a traced point while its driver, a point on an object,
// runs along its carrier (35), the images of a locus under the plane
// transformations (36), and the loci of macro instances (97), which keep
// the same record after their result index.
//
// A locus is an ordered chain of samples (the driver's parameter, the
// traced point there) drawn as a polyline with gaps: a pair is drawn only
// when neither end is invalid and the first is not broken after.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/image_points.h"
#include "kernel/locus_samples.h"
#include "kernel/object_kinds.h"

struct FigObject;

// The driver's parameter range: breakpoints in increasing order (at least
// two), the coarse step and the fine step (step × 0.01), and whether the
// carrier is closed.
struct LocusSchedule {
    double* values;    // owned; `capacity` doubles of which `count` are used
    int32_t count;
    int32_t capacity;
    double step;       // > 0
    double fine_step;  // step × 0.01
    int32_t closed;
};

// Kind data of kinds 35 and 97.
struct LocusData {
    LocusSampleList samples;  // increasing parameter; spare records reused before allocating
    LocusSchedule* schedule;  // owned, null until the first computation of a kind 35 locus
    int32_t evaluations;      // traced-point evaluations of the last sampling (kind 35)
};

// Kind data of kind 36.
struct BuiltLocusData {
    LocusData locus;
    int32_t subtype;  // 51-56
};

// Build subtypes of kind 36, with their parents after the source locus.
enum LocusBuildSubtype : int32_t {
    SUB_LOCUS_CENTRAL_SYMMETRY = 51,  // the centre
    SUB_LOCUS_AXIAL_SYMMETRY = 52,    // an object with line data
    SUB_LOCUS_TRANSLATE_VECTOR = 53,  // a vector
    SUB_LOCUS_TRANSLATE_2P = 54,      // the start, the end
    SUB_LOCUS_ROTATE = 55,            // the centre, the angle
    SUB_LOCUS_DILATE = 56,            // the centre, the ratio
};
static_assert(SUB_LOCUS_CENTRAL_SYMMETRY == BLOCK_LOCUS + TRANSFORM_CENTRAL_SYMMETRY &&
                  SUB_LOCUS_DILATE == BLOCK_LOCUS + TRANSFORM_DILATE,
              "locus images follow the transformation block");

// ---- Records ------------------------------------------------------------------------------

// The LocusData of kinds 35, 36 and 97, else null (also the locus test).
LocusData* obj_locus_data(FigObject* obj);
// The head of the sample chain of a locus; null for another object or
// without samples.
const LocusSample* obj_locus_samples(FigObject* obj);
// The schedule of a locus; null for another object or before the first
// computation.
const LocusSchedule* obj_locus_schedule(FigObject* obj);
// The traced-point evaluations that the last sampling of the locus took; 0
// for another object or before a sampling.
int32_t obj_locus_evaluations(FigObject* obj);
// 1 when the parents fit the kind and subtype: 35 the traced point and the
// driver, two different points, the driver a point on an object and the
// traced point depending on it; 36 a locus and the parents of the
// transformation; 97 the macro-instance rule. 0 otherwise.
int obj_check_locus_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Frees both sample lists and the schedule, leaving an empty record: 1, or
// 0 for an object that is no locus.
int obj_free_locus_data(FigObject* obj);
// Copies the samples (into dst's recycled records first) and the schedule:
// 1, or 0 for a missing argument or when memory runs out (dst's locus data
// is then freed).
int obj_copy_locus_data(FigObject* dst, const FigObject* src);

// ---- Sampling ------------------------------------------------------------------------------

// Fills the schedule for a driver by the class of its carrier (circle, arc,
// line, ray or segment, polygon, conic, locus): 1, or 0 (the schedule
// emptied) for another carrier, a step that is not positive or a range
// that does not rise.
int locus_build_schedule(FigObject* driver, LocusSchedule* schedule);
// Places the driver at parameter t, marks what lies between it and the
// traced point out of date and reads the traced point: 1 and the point when
// it is defined there, else 0.
int locus_evaluate(double t, FigObject* traced, FigObject* driver, Vec2* point);
// The computation of kind 35: samples the path adaptively and leaves the
// figure as it found it (driver at its parameter, extents' frozen words,
// the objects that follow the chain). 1 defined, 0 undefined (samples and
// schedule freed).
int obj_compute_locus(FigObject* obj);
// The computation of kind 36: the source's samples moved by the
// transformation. 1, or 0 (undefined).
int obj_compute_built_locus(FigObject* obj);

// ---- Geometry -------------------------------------------------------------------------------

// The point of the locus at a parameter and the direction of its pair: 1, or
// 0 when no drawable pair covers t (locus_chain_point_at).
int locus_point_at(double t, const LocusData* data, Vec2* direction, Vec2* point);
// The nearest point of the drawable pairs (locus_chain_project): 1, or 0.
int locus_project_point(const LocusData* data, const Vec2* point, Vec2* foot, double* t, double* distance);
// The kernel's operations: distance, rectangle test and clipped outline
// (geom may be null), quadrilateral test. 1 / 0.
int obj_locus_distance(FigObject* obj, Vec2 point, double* distance);
int obj_locus_clip_to_rect(const WorldRect* rect, FigObject* obj, ObjGeometry* geom);
int obj_locus_meets_quad(FigObject* obj, const Vec2* quad);

// ---- Constructors ---------------------------------------------------------------------------
// Find-or-create: each checks its parents and returns the equal locus that
// exists (unless the list keeps duplicates); none (null) when the parents do
// not fit or memory runs out. The list owns every result.

struct ObjectList;

// The locus of `traced` while `driver`, a point on an object, runs along its
// carrier; the traced point must depend on the driver.
FigObject* obj_create_locus(ObjectList* list, FigObject* traced, FigObject* driver);
// The image of a locus (subtype 51-56, the locus first); search 0 when the
// list keeps duplicates.
inline constexpr auto& obj_create_built_locus =
    obj_create_built_image<BuiltLocusData, obj_check_locus_parents, KIND_BUILT_LOCUS>;
// Its six images, the source first, then the parents of the transformation.
using LocusImages = ImageEntries<obj_create_built_locus, BLOCK_LOCUS>;
inline constexpr auto& obj_create_lc_ctrsym = LocusImages::central_symmetry;
inline constexpr auto& obj_create_lc_axisym = LocusImages::axial_symmetry;
inline constexpr auto& obj_create_lc_transl_v = LocusImages::translate_vector;
inline constexpr auto& obj_create_lc_transl_2p = LocusImages::translate_2p;
inline constexpr auto& obj_create_lc_rotate = LocusImages::rotate;
inline constexpr auto& obj_create_lc_dilate = LocusImages::dilate;
