// The coordinate-system side of the typed accessors: which coordinate
// systems an object is expressed in (cached per object), the recomputing
// getters of coordinate systems, their axes and grids, and the frame push
// around a computation in a coordinate system.
//
// Wherever "the coordinate system of X" is asked for, X may be a coordinate
// system, an axis or a grid; for an axis or a grid its first parent is taken.
//
// Getters follow the accessor contract: object first, then the outputs;
// "current" ones bring the object (or its coordinate system) up to date and
// require it defined; "stored" ones read what is there now. On failure the
// outputs are cleared and the answer is 0, unless stated otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/object.h"

struct FigObject;
struct Figure;

// ---- The coordinate systems an object depends on -----------------------------

// Capacity that every entry point passes to obj_collect_coordsystems.
enum { CS_LIST_CAPACITY = 10 };

// The coordinate systems the object depends on, nearest first, at most
// `capacity` (≤ 10) of them. The answer is cached in the object until its
// parents change (obj_invalidate_coordsystem_cache); an empty answer caused
// by a parent outside every coordinate system is worked out anew each time.
// 1, also for an empty list; 0 for a missing object or output.
int obj_collect_coordsystems(FigObject* obj, FigObject** out_list, int32_t* out_count, int32_t capacity);
// The first entry of the object's list, or null.
FigObject* obj_get_first_coordsystem(FigObject* obj);
// The first coordinate system (in the order of the first object's list) that
// occurs in the lists of all the objects; null for an empty array or when
// any list is empty.
FigObject* obj_find_common_coordsystem(FigObject* const* objects, int32_t count);

// Pushes the frame (first axis, second axis, origin) of the object's first
// coordinate system. 1 when a frame was pushed, and then the caller must
// geo_pop_frame; 0 and nothing pushed when there is none, its origin or axes
// cannot be read, or memory runs out.
int obj_push_coordsystem_frame(FigObject* obj);

// The object's cached list of coordinate systems is valid and empty: its two
// adjacent fields read as one word, as every writer keeps cs_cache_valid 0
// or 1.
static_assert(offsetof(FigObject, cs_cache_count) == offsetof(FigObject, cs_cache_valid) + sizeof(int32_t) &&
                  sizeof(FigObject::cs_cache_valid) == 4 && sizeof(FigObject::cs_cache_count) == 4,
              "the cache's flag and count are adjacent 32-bit fields");
inline bool obj_in_no_coordsystem(const FigObject* obj)
{
    constexpr uint64_t kValidAndEmpty = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 1u : uint64_t{1} << 32;
    uint64_t pair;
    std::memcpy(&pair, &obj->cs_cache_valid, sizeof pair);
    return pair == kValidAndEmpty;
}

// Pushes on construction, pops on destruction when it pushed: the pairing
// holds on every way out of the enclosing block.
// Most objects lie in no coordinate system, and their cached list says so
// without a call.
struct CoordFrameScope {
    int pushed;
    explicit CoordFrameScope(FigObject* obj)
        : pushed(obj && obj_in_no_coordsystem(obj) ? 0 : obj_push_coordsystem_frame(obj))
    {
    }
    ~CoordFrameScope()
    {
        if (pushed)
            geo_pop_frame();
    }
    CoordFrameScope(const CoordFrameScope&) = delete;
    CoordFrameScope& operator=(const CoordFrameScope&) = delete;
};

// No frame is active and the object's cached list says it lies in no
// coordinate system, so that its computation measures in world coordinates
// and may skip the frame altogether.
inline bool obj_outside_every_frame(const FigObject* obj)
{
    return obj_in_no_coordsystem(obj) && (frame_world_state & FRAME_WORLD);
}

// obj_outside_every_frame with the fast paths on (obj_use_fast_paths): the
// test that the commonest computes make before their closed forms.
inline bool obj_fast_outside_every_frame(const FigObject* obj)
{
    return obj_in_no_coordsystem(obj) && (frame_world_state & FRAME_WORLD_FAST);
}

// ---- Coordinate systems ---------------------------------------------------------

// Stored: the object itself when it is a coordinate system, else its first
// parent when that is one, else null.
FigObject* obj_get_coordsystem(FigObject* obj);

// Current on the coordinate system of obj.
int obj_get_coordsystem_origin(FigObject* obj, Vec2* out_origin);
int obj_get_coordsystem_axes(FigObject* obj, Vec2* out_axis1, Vec2* out_axis2);
// The output is (1, 1) before anything is tried, so a failure leaves (1, 1).
int obj_get_coordsystem_grad_steps(FigObject* obj, Vec2* out_steps);

// Predicates, current on the coordinate system of obj (0 on failure).
int obj_get_coordsystem_clip(FigObject* obj);
int obj_coordsystem_is_degenerate(FigObject* obj);
int obj_coordsystem_is_square(FigObject* obj);
bool obj_coordsystem_is_orthonormal(FigObject* obj);
// The first coordinate system the object lies in (cached lookup), or null.
FigObject* obj_find_coordsystem(FigObject* obj);
// It has a dependent axis with index 0 and one with index 1.
int obj_coordsystem_has_both_axes(FigObject* obj);
// Stored: exactly one of its dependents is an axis of a coordinate system.
int obj_coordsystem_is_single_axis(FigObject* obj);

// Current: the coefficients (a, b) with point = origin + a·axis1 + b·axis2.
// The output is written only on success (not cleared on failure); 0 for a
// degenerate basis.
int obj_get_coords_in_coordsystem(FigObject* obj, const Vec2* point, Vec2* out_coords);

// Current on the coordinate system: a newly allocated array (mem_free) of
// the axis texts (kind 50) on the system's grid, and its count.
int obj_get_axis_texts(FigObject* obj, FigObject*** out_texts, int32_t* out_count);
// The plain text of the first current axis text of role 1 (the first axis's
// name) on the system's grid, replacing *out (the old text freed): 1
// whenever the texts could be listed, *out left as it was when none
// matches; 0 with *out cleared when they could not be listed.
int obj_get_coordsystem_x_label(FigObject* obj, char** out);

// ---- Axes and grids ---------------------------------------------------------------

// Stored: the first dependent axis with the given index of the coordinate
// system of obj (obj itself when it has none), and its position among the
// dependents; null and the dependent count when there is none (the
// position may be null).
FigObject* obj_find_axis(FigObject* obj, int32_t axis_index, int32_t* out_position);
// Stored: the index (0 first axis, 1 second) of an axis whose single parent
// is a coordinate system; 0 otherwise.
int32_t obj_get_axis_index(FigObject* axis);
// Current on the axis's coordinate system: its first vector for index 0,
// the second for index 1; any other index fails with (0, 0). The output may
// be null.
int obj_get_axis_vector(FigObject* axis, Vec2* out_vector);

// ---- Clipping by a coordinate system ------------------------------------------------------

// For an object that is no box object, grid, axis of a system or text, and
// whose first coordinate system has its clip flag on (unless it is a point
// the system depends on) and a grid of positive size: the grid's rectangle
// clamped into the page rectangle (left, bottom, right, top) and true; a
// grid beside the page gives an empty rectangle on the page's edge, and a
// figure without a page (all four values 0) the grid's rectangle alone.
// Otherwise, and for a missing argument, all given outputs -1 and false.
bool fig_coordsystem_clip_box(FigObject* obj, Figure* fig, double* x0, double* y0, double* x1, double* y1);
// The rectangle where the object's first coordinate system clips it: the
// system's grid rectangle of positive size intersected with the figure's
// page rectangle, as x min, y min, x max, y max; true. The same answer as
// fig_coordsystem_clip_box in every case.
bool obj_coordsystem_clip_rect(FigObject* obj, Figure* fig, double* x_min, double* y_min, double* x_max,
                               double* y_max);
