// What the object drag step shares between its files: the record of one
// move (pointer, displacements, snap mode, how many objects of each family
// the moved list holds) and the helpers every family's row uses.
#pragma once

#include <cstdint>

#include "kernel/drag_record.h"
#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;
struct HitPart;

inline Vec2 vec_add(Vec2 a, Vec2 b)
{
    return Vec2{a.x + b.x, a.y + b.y};
}
inline Vec2 vec_sub(Vec2 a, Vec2 b)
{
    return Vec2{a.x - b.x, a.y - b.y};
}
inline Vec2 vec_scale(Vec2 a, double k)
{
    return Vec2{a.x * k, a.y * k};
}
inline bool vec_is_zero(Vec2 a)
{
    return a.x == 0.0 && a.y == 0.0;
}

// How many moved objects of each family the list holds: a grab move keeps
// its offset only while its object is alone of its family.
struct MoveCounts {
    int32_t points;  // free points, points on objects and in regions, polygon vertices
    int32_t buttons;
    int32_t texts;
    int32_t images;
    int32_t models;
    int32_t containers;
    int32_t calculators;
    int32_t sliders;
    int32_t questions;
    int32_t tables;
    int32_t charts;
    int32_t grids;
    int32_t questionTexts;  // question texts that are the question of their group
};

struct MoveStep {
    Figure* fig;
    DragState* drag;
    bool shift;
    bool control;
    int32_t snapMode;  // 3 with Shift (half units), 4 otherwise
    Vec2 world;        // the pointer
    Vec2 box;          // the pointer in the plane of screen boxes
    Vec2 delta;        // pointer displacement since the last move, after limiting
    Vec2 boxDelta;     // the same for screen boxes in a 3D view
    MoveCounts counts;
};

// The point that a box object follows (the box point in a 3D view), its
// displacement and its press point; the pointer's for every other object.
Vec2 drag_target_of(const MoveStep& s, FigObject* obj);
Vec2 drag_delta_of(const MoveStep& s, FigObject* obj);
Vec2 drag_press_of(const MoveStep& s, FigObject* obj);

// The smallest rectangle holding the four corners of a box.
WorldRect drag_quad_bounds(const Vec2* quad);

// Rounds to the figure's grid step with Shift or grid magnetism.
Vec2 drag_snapped(const MoveStep& s, Vec2 p);
// Pulls the position into the page area when the object is kept on the
// page; true when it was pulled.
bool drag_clamp_to_page(const MoveStep& s, FigObject* obj, Vec2* position);

typedef int (*DragPositionGet)(FigObject* obj, Vec2* out);
typedef int (*DragPositionSet)(FigObject* obj, const Vec2* position);
// The grab move of a widget: alone of its family it keeps the offset
// between its position and the press point taken at the first move and
// follows the snapped pointer; with others it moves by the displacement.
// True when the setter took the new position.
bool drag_grab_move(const MoveStep& s, FigObject* obj, DragGrab* grab, int32_t family_count, DragPositionGet get,
                    DragPositionSet set, bool keep_in_page);

// The smallest rectangle of a shown, non-empty grid: true and *rect; false
// for a grid without size or corners.
bool drag_grid_bounds(FigObject* grid, WorldRect* rect);
// The point pulled into the rectangle.
Vec2 drag_clamped(Vec2 p, const WorldRect& r);
// Cuts *d to what an object could follow (r). With stop_short, an object
// that can follow less than 99% of a diagonal move stops the drag rather
// than sliding along a border. True when limiting ends.
bool drag_follow(Vec2* d, Vec2 r, bool stop_short);
// The part of the object under the point (5 view pixels around it).
bool drag_hit_at(Figure* fig, FigObject* obj, Vec2 point, HitPart* hit);
// The bottom-right corner of a box follows the snapped pointer from the
// box's position; the box is highlighted. True when the size was taken.
bool drag_resize_box(MoveStep& s, FigObject* obj, DragPositionGet get, int (*set_size)(FigObject*, double, double));

// Hit parts of the press targets that follow the pointer.
constexpr int32_t kDragHitContainerCorner = 39;
constexpr int32_t kDragHitContainerBar = 42;  // 42, 43, 44 for the three bars
constexpr int32_t kDragHitSliderFrame = 48;
constexpr int32_t kDragHitCalculatorKey = 47;
constexpr int32_t kDragHitAnswer = 55;
constexpr int32_t kDragHitTableCell = 59;
// The sub-part of a frame hit that is its resize corner.
constexpr int32_t kDragResizeCorner = 2;

// Refreshes the press targets that follow the pointer (after the objects,
// also when nothing moved).
void drag_refresh_press_targets(MoveStep& s);
