// Coordinate systems (kind 57 placed by one point, kind 58 by three points);
// their grids (kind 59) are in kernel/kinds/grid.h.
//
// A coordinate system gives an origin and two axis vectors; the objects built
// on it (axes, grids, axis texts, graphs, coordinates and measures) are
// computed in its frame. Axes (kind 17) and the axis texts (kind 50) hang off
// the system and its grid; a grid's single parent is its coordinate system.
//
// The typed, recomputing access (obj_get_coordsystem_origin ...), the
// coordinate-system lookup of an object with its cache and the frame push
// are in kernel/coordsys_access.h.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/grid.h"

struct DeleteScan;
struct FigObject;

// Kind data of kinds 57 and 58.
struct CoordSystemData {
    Vec2 origin;   // world position of the origin
    Vec2 axis1;    // world vector of one unit along the first axis
    Vec2 axis2;    // world vector of one unit along the second axis
    int32_t clip;  // 1: lines on the system cross the whole visible rectangle;
                   // 0: they get a finite extent around the objects on them
};

// Accepted length range of an axis vector.
constexpr double CS_AXIS_MIN_LENGTH = 5e-14;
constexpr double CS_AXIS_MAX_LENGTH = 5e13;

// ---- Coordinate systems -----------------------------------------------------
//
// The data operations read and write what the object holds now, without
// recomputing. They answer 1 on success and 0 for a missing object, another
// kind or a missing argument, zeroing their outputs.

// The record of kinds 57 and 58; null for every other object (also the
// kind test).
CoordSystemData* obj_coordsystem_data(FigObject* obj);
// Origin (0, 0), axes (1, 0) and (0, 1), clip 1.
int obj_init_coordsystem_data(FigObject* obj);
// Zeroes the record.
int obj_free_coordsystem_data(FigObject* obj);

// Kind 57: exactly one point parent; the origin follows it, the axes keep
// what was last set. 0 (undefined) otherwise.
int obj_compute_coordsystem_1pt(FigObject* obj);
// Kind 58: exactly three point parents P0, P1, P2; origin P0, axes P1 − P0
// and P2 − P0 under the length rule of obj_set_coordsystem_axes_data. 0
// (undefined) when a parent is missing or an axis is refused.
int obj_compute_coordsystem_3pts(FigObject* obj);

int obj_set_coordsystem_origin_data(FigObject* obj, const Vec2* origin);
int obj_coordsystem_origin_data(FigObject* obj, Vec2* out_origin);
// Either vector may be null (left as it is). Each given vector must have a
// finite length in [5e-14, 5e13]; both are tested before either is stored,
// so a refusal leaves both axes unchanged.
int obj_set_coordsystem_axes_data(FigObject* obj, const Vec2* axis1, const Vec2* axis2);
int obj_coordsystem_axes_data(FigObject* obj, Vec2* out_axis1, Vec2* out_axis2);
// The clip flag; 0 for other kinds.
int32_t obj_coordsystem_clip_data(FigObject* obj);
// Stores the clip flag as 0 or 1.
int obj_set_coordsystem_clip_data(FigObject* obj, int32_t clip);

// Graduation steps along both axes, in system units, chosen so that two
// graduation marks lie between 1 and 2.5 world units apart. A kind 58
// system without both its axis objects has steps (1, 1). On failure the
// steps are (1, 1) and the answer is 0.
int obj_coordsystem_grad_steps(FigObject* obj, Vec2* out_steps);

// Shape tests on the stored axes (a, b the graduation steps, u, v the axes):
// degenerate: |(a·u) × (b·v)| < 1e-8;
// square: a = b, and a·u, a·v of equal length and perpendicular (1e-8);
// orthonormal: |u| = |v| = |u × v| = 1 (1e-8).
// 0 for other kinds.
int obj_coordsystem_data_is_degenerate(FigObject* obj);
int obj_coordsystem_data_is_square(FigObject* obj);
int obj_coordsystem_data_is_orthonormal(FigObject* obj);

// The axis texts (kind 50) among the dependents of the system's grid, in
// dependent order, as a newly allocated array that the caller frees with
// mem_free. No grid, or an allocation failure: count 0, null, answer 0. A
// grid without axis texts: count 0, null, answer 1.
int obj_coordsystem_axis_texts(FigObject* obj, int32_t* out_count, FigObject*** out_objects);

// The ends of the segment that a grid of a degenerate system collapses to:
// with p the longer axis and q the other, O to O + p when they point the
// same way, else O + q to O + p.
int obj_coordsystem_degenerate_segment(FigObject* obj, Vec2* out_start, Vec2* out_end);

// Parent rules: kind 57 exactly one point, kind 58 exactly three points,
// kind 59 exactly one coordinate system. 1 when they fit, 0 when not.
int obj_check_coordsystem_parents(FigObject* const* parents, int32_t count, int32_t kind);

// A part of a coordinate system: its grid, or an axis built on the system
// alone. False for a missing object.
bool obj_is_coordsystem_part(const FigObject* obj);
// The axes built on the system alone (at most capacity, each once), in
// dependent order: their count; 0 for a missing system.
int32_t obj_coordsystem_axes_of(FigObject* cs, FigObject** out, int32_t capacity);
// Whether the system is left with nothing to show once the deletion scan
// has taken what it notes: its grid goes or is hidden, and every axis goes.
bool coordsys_left_bare(FigObject* cs, DeleteScan* scan);

// x raised to the integer power n by binary exponentiation; n < 0 gives the
// reciprocal, n = 0 gives 1.
double geo_int_power(double x, int32_t n);

// ---- Family operations ------------------------------------------------------------------
// The coordinate-system family's row of operations (kinds 57, 58), and its
// entries.
struct FamilyOps;
extern const FamilyOps coordsys_family_ops;
// Computes a system from its parents: 1 defined, 0 undefined.
int obj_coordsys_compute(FigObject* obj);
// Copies origin, axes and clip flag: 1, or 0.
int obj_coordsys_copy_data(FigObject* dst, const FigObject* src);
// Frees the system's graduation texts: 1, or 0.
int obj_coordsys_free_data(FigObject* obj);

// ---- Typed accessors ----------------------------------------------------------------------

// The stored origin of a coordinate system (57, 58), or of the one an axis
// or grid is built on, until the system follows its points again; the
// position must be finite.
int obj_set_coordsystem_origin(FigObject* obj, const Vec2* origin);
// A coordinate system of kind 57, or an axis or grid built on one. Either
// vector may be null; a given one must have a length within 5e-14 and 5e13.
int obj_set_coordsystem_axes(FigObject* obj, const Vec2* second_axis, const Vec2* first_axis);
int obj_set_coordsystem_clip(FigObject* obj, int on);
