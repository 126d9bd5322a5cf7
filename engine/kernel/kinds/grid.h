// Grids (kind 59): a rectangular region of one coordinate system, whose
// single parent is that system.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DeleteScan;
struct FigObject;
struct FamilyOps;
struct HitPart;
struct ObjGeometry;

// Kind data of kind 59. Corners, in this order: 0 = (x, y),
// 1 = (x, y − height), 2 = (x + width, y − height), 3 = (x + width, y).
// Width and height both 0: the grid is unbounded and covers the plane.
struct GridData {
    Vec2 position;  // world position of the top-left corner
    double width;   // extent along +x, world units
    double height;  // extent along −y, world units
};

// Hit parts of a grid (the character codes of 'A', 'B', 'C').
enum GridHitPart : int32_t {
    GRID_HIT_CORNER = 65,  // index 0-3
    GRID_HIT_SIDE = 66,    // index i: the side from corner i to corner (i + 1) mod 4
    GRID_HIT_INSIDE = 67,  // index 0
};

// The record of kind 59; null for every other object.
GridData* obj_grid_data(FigObject* obj);
// Zeroes the record.
int obj_init_grid_data(FigObject* obj);

int obj_set_grid_position_data(FigObject* obj, const Vec2* position);
int obj_grid_position_data(FigObject* obj, Vec2* out_position);
// With at_least_one set (dragging a corner) each size is raised to at
// least 1; otherwise stored as given.
int obj_set_grid_size_data(FigObject* obj, double width, double height, int at_least_one);
int obj_grid_size_data(FigObject* obj, double* out_width, double* out_height);
// The four corners in corner order.
int obj_grid_corner_points(FigObject* obj, Vec2* out_corners /* [4] */);

// The rectangle test with a clip record. An unbounded grid meets every
// rectangle. A degenerate system: its segment clipped to the rectangle
// decides. Otherwise the sides are clipped in corner order; without a record
// the first side that meets answers 1; with one every side is tried and
// each two-ended piece is stored (the last stays), and a rectangle lying
// wholly inside the grid meets it too. 0 on a clipping error.
int obj_grid_meets_rect_clip(FigObject* obj, const WorldRect* rect, GeoCrossings* clip);

// ---- Family operations ------------------------------------------------------------------
// The grid family's row of operations (kind 59), and its entries.
extern const FamilyOps grid_family_ops;
// Fills ObjGeometry: shape 0 bounded / 1 unbounded, points = the four
// corners (point_count 4), values[0..3] = position x, y, width, height.
int obj_grid_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// The rectangle test above without a clip record.
int obj_grid_meets_rect(FigObject* obj, const WorldRect* rect, int axis_margin);
// 1 when a corner lies in the quadrilateral or a side meets it.
int obj_grid_meets_quad(FigObject* obj, const Vec2* quad, int axis_margin);
// GridHitPart: corner, side or inside (the segment of a degenerate system:
// GRID_HIT_INSIDE, index 0); 0 with the hit cleared otherwise.
int obj_grid_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
// Distance to the outline of the four corners.
int obj_grid_distance(FigObject* obj, Vec2 point, double* distance);
// Copies position and size: 1, or 0.
int obj_grid_copy_data(FigObject* dst, const FigObject* src);
// Resets the grid record: 1, or 0.
int obj_grid_free_data(FigObject* obj);
// Deleting a grid hides it while its system still shows an axis, else takes
// the system along; a grid the scan already takes keeps the proposed fate.
int32_t obj_grid_delete_rule(FigObject* grid, DeleteScan* scan, int32_t fate);

// ---- Typed accessors ----------------------------------------------------------------------

// Stored: the first dependent grid of the coordinate system of obj (obj
// itself when it is none of a system, an axis or a grid), or null.
FigObject* obj_find_grid(FigObject* obj);
// Current on the grid.
int obj_get_grid_position(FigObject* grid, Vec2* out_position);
int obj_get_grid_size(FigObject* grid, double* out_width, double* out_height);
// Upper left, lower left, lower right, upper right.
int obj_get_grid_corners(FigObject* grid, Vec2* out_corners /* [4] */);
int obj_set_grid_position(FigObject* obj, const Vec2* position);
// Sizes of at least 0, or with at_least_one any finite sizes, each then
// raised to at least 1.
int obj_set_grid_size(FigObject* obj, double width, double height, int at_least_one);
