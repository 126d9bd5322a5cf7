// The object step of a drag move. The displacement since the last move is
// first cut so that every moved object can follow it (a point on its
// carrier, a point kept inside its grid or on the page), so that a group
// never tears apart; then each object applies it through its family's
// tools row, as its kind and the handle taken at the press ask.

#include "tools/drag.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/grid.h"
#include "kernel/screen.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kRegionFollow = 0.99;  // share of the squared displacement an object must follow

// The absent page position of a family without the hook is none.
bool page_position_of(FigObject* obj, Vec2* out)
{
    const ToolFamilyOps* row = tool_ops(obj->kind);
    return row && row->page_position && row->page_position(obj, out) != 0;
}

void limit_displacement(MoveStep& s)
{
    // Objects are visited in list order and each sees the displacement the earlier ones left, so
    // the value is final only when the loop ends.
    Vec2& d = s.delta;
    const DragList& moved = s.drag->moved;
    for (int32_t i = 0; i < moved.count && !vec_is_zero(d); ++i) {
        FigObject* obj = moved.items[i];
        const ToolFamilyOps* row = tool_ops(obj->kind);
        // True from the hook ends the limiting for the whole list, not just for this object. False
        // falls through to the page test.
        if (row && row->limit_step && row->limit_step(s, obj))
            return;
        Vec2 start{};
        if (fig_keeps_in_page(s.fig, obj) && page_position_of(obj, &start)) {
            // With a page ending at x = 10, an object at x = 9 asked to move by (3, 0) is pulled
            // back from 12 to 10, so the shared displacement becomes (1, 0).
            Vec2 goal = vec_add(start, d);
            if (drag_clamp_to_page(s, obj, &goal) && drag_follow(&d, vec_sub(goal, start), true))
                return;
        }
    }
}

bool apply(MoveStep& s, FigObject* obj)
{
    const ToolFamilyOps* row = tool_ops(obj->kind);
    return row && row->drag_step && row->drag_step(s, obj);
}

// A held slider thumb or pressed answer does not move its object, so its
// lock does not freeze the step; the family may name another object whose
// lock holds this one.
bool freezes_step(MoveStep& s, FigObject* obj)
{
    const DragHandles& h = s.drag->handles;
    if ((h.sliderThumb && obj == h.sliderThumbObject) || (h.answerPressed && obj == h.answerObject))
        return false;
    const ToolFamilyOps* row = tool_ops(obj->kind);
    if (row && row->lock_owner)
        obj = row->lock_owner(obj, s.drag);
    return fig_is_move_locked(s.fig, obj) != 0;
}

void count_families(MoveStep& s)
{
    // The counts must be complete before an object is applied, because a grab move picks its
    // offset or its displacement mode from them.
    for (int32_t i = 0; i < s.drag->moved.count; ++i) {
        FigObject* obj = s.drag->moved.items[i];
        const ToolFamilyOps* row = tool_ops(obj->kind);
        if (row && row->count_moved)
            row->count_moved(&s.counts, obj);
    }
}

}  // namespace

// ---- Shared helpers -------------------------------------------------------------------------

static bool follows_box_point(const MoveStep& s, FigObject* obj)
{
    // Outside a 3D view box objects use world and delta like the others, so the page limit, which
    // cuts delta and not boxDelta, reaches them too.
    return s.fig->view_3d && obj_is_box_object(obj);
}

Vec2 drag_target_of(const MoveStep& s, FigObject* obj)
{
    return follows_box_point(s, obj) ? s.box : s.world;
}

Vec2 drag_delta_of(const MoveStep& s, FigObject* obj)
{
    return follows_box_point(s, obj) ? s.boxDelta : s.delta;
}

Vec2 drag_press_of(const MoveStep& s, FigObject* obj)
{
    return follows_box_point(s, obj) ? s.drag->pressBoxPoint : s.drag->pressPoint;
}

Vec2 drag_clamped(Vec2 p, const WorldRect& r)
{
    return Vec2{std::fmin(std::fmax(p.x, r.x_min), r.x_max), std::fmin(std::fmax(p.y, r.y_min), r.y_max)};
}

bool drag_grid_bounds(FigObject* grid, WorldRect* rect)
{
    double width = 0.0, height = 0.0;
    Vec2 corners[4];
    // One zero dimension still passes; the size test fails only when both are zero.
    if (!obj_get_grid_size(grid, &width, &height) || (width == 0.0 && height == 0.0) ||
        !obj_get_grid_corners(grid, corners))
        return false;
    *rect = drag_quad_bounds(corners);
    return true;
}

bool drag_follow(Vec2* d, Vec2 r, bool stop_short)
{
    // A purely horizontal or vertical move is not stopped here, only shortened below.
    if (stop_short && d->x != 0.0 && d->y != 0.0) {
        double asked = d->x * d->x + d->y * d->y;
        double got = r.x * r.x + r.y * r.y;
        // Asked (3, 4) and able to follow (3, 3.9), the object reaches 24.21 / 25 = 0.968 of the
        // squared length, so the whole step is dropped.
        if (got / asked < kRegionFollow) {
            *d = Vec2{0.0, 0.0};
            return true;
        }
    }
    // A shortfall on one axis takes r whole, so both components belong to the same reachable
    // position.
    if (std::fabs(r.x) < std::fabs(d->x) || std::fabs(r.y) < std::fabs(d->y))
        *d = r;
    return vec_is_zero(*d);
}

bool drag_hit_at(Figure* fig, FigObject* obj, Vec2 point, HitPart* hit)
{
    WorldRect rect{};
    *hit = HitPart{};
    return fig_pick_rect_around(&rect, fig, &point) && obj_hit_part(&rect, obj, hit);
}

bool drag_resize_box(MoveStep& s, FigObject* obj, DragPositionGet get, int (*set_size)(FigObject*, double, double))
{
    Vec2 position{};
    if (!get(obj, &position))
        return false;
    Vec2 target = drag_snapped(s, drag_target_of(s, obj));
    // The position is the top-left corner and y grows upwards: from (2, 8) to a target of (5, 6)
    // the size is 3 by 2. A target left of or above the position gives the setter a negative size.
    bool sized = set_size(obj, target.x - position.x, position.y - target.y) != 0;
    fig_set_object_highlight(obj, s.fig, 1);
    return sized;
}

WorldRect drag_quad_bounds(const Vec2* quad)
{
    WorldRect r{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (int i = 1; i < 4; ++i) {
        r.x_min = std::fmin(r.x_min, quad[i].x);
        r.y_min = std::fmin(r.y_min, quad[i].y);
        r.x_max = std::fmax(r.x_max, quad[i].x);
        r.y_max = std::fmax(r.y_max, quad[i].y);
    }
    return r;
}

Vec2 drag_snapped(const MoveStep& s, Vec2 p)
{
    fig_snap_to_grid_step(s.fig, &p, s.shift ? 1 : 0);
    return p;
}

bool drag_clamp_to_page(const MoveStep& s, FigObject* obj, Vec2* position)
{
    if (!fig_keeps_in_page(s.fig, obj))
        return false;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    // Without a page rectangle the position stays as it is and counts as not pulled.
    if (!fig_get_page_rect(&x0, &x1, &y0, &y1, s.fig))
        return false;
    Vec2 inside = drag_clamped(*position, WorldRect{x0, y0, x1, y1});
    bool pulled = inside.x != position->x || inside.y != position->y;
    *position = inside;
    return pulled;
}

bool drag_grab_move(const MoveStep& s, FigObject* obj, DragGrab* grab, int32_t family_count, DragPositionGet get,
                    DragPositionSet set, bool keep_in_page)
{
    Vec2 position{};
    if (!get(obj, &position))
        return false;
    if (family_count == 1) {
        if (!grab->grabbed) {
            // The offset comes from the press point, not from the pointer of this move. Pressed at
            // (5, 5) with the position at (4, 7), it is (-1, 2); a pointer at (8, 5) then gives
            // (7, 7) before snapping.
            grab->offset = vec_sub(position, drag_press_of(s, obj));
            grab->grabbed = 1;
        }
        position = drag_snapped(s, vec_add(drag_target_of(s, obj), grab->offset));
    } else {
        // Widgets moved together share one unsnapped displacement; snapping each of them by itself
        // would change their spacing.
        position = vec_add(position, drag_delta_of(s, obj));
    }
    if (keep_in_page)
        drag_clamp_to_page(s, obj, &position);
    return set(obj, &position) != 0;
}

// ---- The step -------------------------------------------------------------------------------

bool fig_drag_move_objects(Figure* fig, int32_t modifiers, const Vec2* world)
{
    if (!fig || !world || !fig->objects || !fig->drag || fig->drag->moved.count == 0)
        return false;
    MoveStep s{};
    s.fig = fig;
    s.drag = fig->drag;
    s.shift = (modifiers & POINTER_SHIFT) != 0;
    s.control = (modifiers & POINTER_CONTROL) != 0;
    s.snapMode = s.shift ? 3 : 4;
    s.world = *world;
    s.box = fig->view_3d ? fig->box_point : *world;
    s.delta = vec_sub(s.world, s.drag->lastPoint);
    s.boxDelta = vec_sub(s.box, s.drag->lastBoxPoint);
    // A refresh passes even with a still pointer, so that a changed modifier or state is applied
    // again at the same place.
    if (vec_is_zero(s.delta) && vec_is_zero(s.boxDelta) && !fig->pointer.refresh)
        return false;
    bool changed = false;
    bool frozen = false;
    // One locked object freezes the step for the whole list, but the press targets and last points
    // below are still updated.
    for (int32_t i = 0; i < s.drag->moved.count && !frozen; ++i)
        frozen = freezes_step(s, s.drag->moved.items[i]);
    if (!frozen) {
        count_families(s);
        // Has to stand between the counting and the loop below: an object applied before the limit
        // is final would move further than the rest.
        limit_displacement(s);
        // The count is read at every turn: an object that leaves the
        // figure meanwhile empties the list.
        for (int32_t i = 0; i < s.drag->moved.count; ++i)
            changed = apply(s, s.drag->moved.items[i]) || changed;
    }
    // Comes after the lock test, so freezes_step has read the answerPressed left by the previous
    // call; the value set here counts from the next move.
    drag_refresh_press_targets(s);
    if (changed && s.drag->rotated.count > 0) {
        // The centre and the reference point shift by the limited displacement, the same one the
        // objects were given.
        s.drag->rotationCentre = vec_add(s.drag->rotationCentre, s.delta);
        s.drag->rotationRef = vec_add(s.drag->rotationRef, s.delta);
    }
    // Stores the raw pointer, not the limited position: what the limit cut off is dropped and not
    // added to the next displacement.
    s.drag->lastPoint = s.world;
    s.drag->lastBoxPoint = s.box;
    return changed;
}
