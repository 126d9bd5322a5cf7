// The engine tools that build coordinate systems with their grids and
// axes: a free grid of whole cells dragged on the page, a grid on three
// points fitted to the page, the grid of an existing system, the axes of a
// grid, the missing axis of a system, and a new system from an origin and
// a direction.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/frame_constructors.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_labels.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

enum : int32_t {
    GRID_TOOL = 78,
    FILTER_NO_FREE_POINT = 47,
    FILTER_ANY_POINT = 63,
    DIRECTION_SNAPPED = 3,
};

constexpr double kLeastSpread = 0.1;      // a third point closer to the line of the first two is refused
constexpr double kAxisSnapReach = 0.2;    // the pointer this near the horizontal or vertical snaps the axes

Vec2 point_of(FigObject* obj)
{
    Vec2 at = {};
    obj_get_point(obj, &at);
    return at;
}

FigObject* add(ToolStep& s, FigObject* obj, int32_t before)
{
    if (!obj)
        return nullptr;
    obj_recompute(obj);
    return tool_add_preview(obj, s.record, s.list->count > before ? 1 : 0) ? obj : nullptr;
}

FigObject* nth_preview(const ToolStep& s, int32_t i)
{
    return i < s.record->previews.count ? s.record->previews.items[i] : nullptr;
}

void set_grid_lines(ToolStep& s, FigObject* grid, int on)
{
    if (grid && s.record->set_grid_lines)
        s.record->set_grid_lines(grid, s.record->user_data, on);
}

// The system a new point stands for when its first parent is a system, or
// an axis of a system that has its other axis too.
FigObject* system_behind(FigObject* point)
{
    FigObject* parent = point && point->parent_count > 0 ? point->parents[0] : nullptr;
    if (obj_is_coordsystem(parent))
        return parent;
    if (obj_is_coordsystem_axis(parent) && obj_coordsystem_has_both_axes(parent->parents[0]))
        return parent->parents[0];
    return nullptr;
}

// A grid: drawn for its system, which it stands for when picked.
bool is_grid(FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_STANDS_FOR_SYSTEM);
}

// ---- Grids ------------------------------------------------------------------------------------

struct GridPlace {
    Vec2 position;  // top-left corner
    double width, height;
    Vec2 origin;    // bottom-left corner
};

// A free grid between P and the dragged corner Q in whole cells. A drag of
// under one cell still covers the cell next to P on the side of Q, and the
// origin is the bottom-left corner in every direction.
GridPlace free_grid_place(Vec2 p, const Vec2* q)
{
    GridPlace g = {p, 0.0, 0.0, p};
    if (!q) {
        // Before the first click the grid shows where its origin will be.
        g.position.y = p.y + 2.0;
        g.origin.y = p.y >= 0.0 ? p.y - 2.0 : p.y;
        return g;
    }
    const double w = std::floor(q->x - p.x + 0.5);
    const double h = std::floor(p.y - q->y + 0.5);
    g.width = std::fmax(std::fabs(w), 1.0);
    g.height = std::fmax(std::fabs(h), 1.0);
    if (w < 0.0)
        g.position.x = p.x - g.width;
    if (h <= 0.0)
        g.position.y = p.y + g.height;
    g.origin = {g.position.x, g.position.y - g.height};
    return g;
}

int32_t build_free_grid(ToolStep& s, FigObject* p, FigObject* q)
{
    const Vec2 corner = q ? point_of(q) : Vec2{};
    const GridPlace g = free_grid_place(point_of(p), q ? &corner : nullptr);
    FigObject* origin = body_free_point_at(s, g.origin);
    if (!origin || !tool_add_preview(origin, s.record, 1)) {
        tool_delete_unheld(s.record, origin);
        return s.record->step;
    }
    if (s.record->set_hidden)
        s.record->set_hidden(origin, s.record->user_data, 1);
    int32_t before = s.list->count;
    FigObject* system = add(s, obj_create_coordsystem_1pt(s.list, origin), before);
    if (!system)
        return s.record->step;
    const Vec2 u = {1.0, 0.0}, v = {0.0, 1.0};
    obj_set_coordsystem_axes(system, &v, &u);
    before = s.list->count;
    FigObject* grid = obj_create_grid(s.list, system);
    if (!grid)
        return s.record->step;
    obj_set_grid_position(grid, &g.position);
    if (body_made_here(s, grid, before))
        obj_set_grid_size(grid, g.width, g.height, q ? 1 : 0);
    add(s, grid, before);
    if (q)
        s.record->step = 2;
    return s.record->step;
}

// The three-point grid reaches four units of the axes beyond the origin and
// two behind it, then is moved onto the page: later moves win.
void fit_three_point_grid(ObjectList* list, Vec2 a, Vec2 u, Vec2 v, Vec2* position, double* width, double* height)
{
    const double dx = std::fabs(u.x) > std::fabs(v.x) ? u.x : v.x;
    const double dy = std::fabs(u.y) > std::fabs(v.y) ? u.y : v.y;
    double w = 6.0 * std::fabs(dx), h = 6.0 * std::fabs(dy);
    double x = dx > 0.0 ? a.x - 2.0 * dx : a.x + 4.0 * dx;
    double y = dy > 0.0 ? a.y + 4.0 * dy : a.y - 2.0 * dy;
    double page[4] = {};
    if (fig_cb_page_rect(list, page)) {
        const double left = page[0], bottom = page[1], right = page[2], top = page[3];
        if (x < left && x + w > right) {
            x = left;
            w = right - left;
        }
        if (y - h < bottom && y > top) {
            y = top;
            h = top - bottom;
        }
        if (x < left)
            x = left;
        if (y - h < bottom)
            y = bottom + h;
        if (x + w > right)
            x = right - w;
        if (y > top)
            y = top;
    }
    *position = {x, y};
    *width = w;
    *height = h;
}

void build_three_point_grid(ToolStep& s, FigObject* a, FigObject* b, FigObject* c)
{
    int32_t before = s.list->count;
    FigObject* system = add(s, obj_create_coordsystem_3pts(s.list, a, b, c), before);
    if (!system)
        return;
    before = s.list->count;
    FigObject* grid = obj_create_grid(s.list, system);
    if (!grid)
        return;
    const Vec2 pa = point_of(a), pb = point_of(b), pc = point_of(c);
    Vec2 position = {};
    double width = 0.0, height = 0.0;
    fit_three_point_grid(s.list, pa, {pb.x - pa.x, pb.y - pa.y}, {pc.x - pa.x, pc.y - pa.y}, &position, &width,
                         &height);
    // A grid the system already had is shown as it is: a hover moves
    // nothing of the figure's.
    if (body_made_here(s, grid, before)) {
        obj_set_grid_position(grid, &position);
        obj_set_grid_size(grid, width, height, 1);
    }
    if (add(s, grid, before))
        s.record->step = 2;
}

// The grey line from the origin to the point that will end the first axis.
void preview_first_axis(ToolStep& s, FigObject* origin, FigObject* end)
{
    const int32_t before = s.list->count;
    FigObject* segment = obj_create_segment(s.list, origin, end);
    if (body_made_here(s, segment, before)) {
        ObjectStyle style = {};
        obj_get_style(segment, &style);
        const double grey[4] = {0.5, 0.5, 0.5, 0.3};
        std::memcpy(style.pencolor, grey, sizeof grey);
        style.pensize = 2.0;
        obj_set_style(segment, &style);
    }
    add(s, segment, before);
}

bool collinear(FigObject* a, FigObject* b, FigObject* c)
{
    const Vec2 pa = point_of(a), pb = point_of(b), pc = point_of(c);
    const double cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    return std::fabs(cross) < kLeastSpread;
}

// The system's own grid, its lines shown on commit.
void build_system_grid(ToolStep& s, FigObject* system)
{
    const int32_t before = s.list->count;
    FigObject* grid = add(s, obj_create_grid(s.list, system), before);
    if (!grid)
        return;
    s.record->step = 2;
    FigObject* x_axis = obj_find_axis(system, 0, nullptr);
    FigObject* y_axis = obj_find_axis(system, 1, nullptr);
    if (x_axis && y_axis)
        tool_label_axes(s.record, s.list, system, x_axis, y_axis);
}

// ---- Axes ---------------------------------------------------------------------------------------

Vec2 quarter_turn(Vec2 v, bool counter_clockwise)
{
    return counter_clockwise ? Vec2{-v.y, v.x} : Vec2{v.y, -v.x};
}

struct Box {
    Vec2 min, max;
};

Box box_of(const Vec2* points, int32_t count)
{
    Box b = {points[0], points[0]};
    for (int32_t i = 1; i < count; ++i) {
        b.min = {std::min(b.min.x, points[i].x), std::min(b.min.y, points[i].y)};
        b.max = {std::max(b.max.x, points[i].x), std::max(b.max.y, points[i].y)};
    }
    return b;
}

// A grid that only frames its axes: placed on their box, no lines.
void frame_axes(ToolStep& s, FigObject* grid, const Vec2* points, int32_t count)
{
    const Box b = box_of(points, count);
    const Vec2 top_left = {b.min.x, b.max.y};
    obj_set_grid_position(grid, &top_left);
    obj_set_grid_size(grid, b.max.x - b.min.x, b.max.y - b.min.y, 0);
    set_grid_lines(s, grid, 0);
}

// The two drawn ends of an axis; for one drawn as a full line, where it
// leaves the page (a unit either side of its origin when it misses it).
void drawn_ends(ObjectList* list, FigObject* axis, Vec2* ends)
{
    if (obj_get_line_drawn_end(axis, 1, &ends[0]) && obj_get_line_drawn_end(axis, 2, &ends[1]))
        return;
    Vec2 at = {}, direction = {1.0, 0.0};
    obj_get_line_point_and_direction(axis, &at, &direction);
    ends[0] = {at.x - direction.x, at.y - direction.y};
    ends[1] = {at.x + direction.x, at.y + direction.y};
    double page[4] = {};
    if (!fig_cb_page_rect(list, page))
        return;
    GeoCrossings cut = {};
    const Vec2 low = {page[0], page[1]}, high = {page[2], page[3]};
    if (geo_clip_line_to_rect(0, &ends[0], &low, &ends[1], &high, &cut) == 1 && cut.count == 2) {
        ends[0] = cut.points[0];
        ends[1] = cut.points[1];
    }
}

Vec2 turned_about(Vec2 p, Vec2 centre, bool counter_clockwise)
{
    const Vec2 t = quarter_turn({p.x - centre.x, p.y - centre.y}, counter_clockwise);
    return {centre.x + t.x, centre.y + t.y};
}

void axes_of_grid(ToolStep& s, FigObject* grid)
{
    FigObject* system = grid->parent_count > 0 ? grid->parents[0] : nullptr;
    if (!system)
        return;
    if (system->parent_count == 1)
        tool_add_preview(system->parents[0], s.record, 0);
    int32_t before = s.list->count;
    FigObject* x_axis = add(s, obj_create_axis(s.list, system, 0), before);
    if (!x_axis)
        return;
    before = s.list->count;
    FigObject* y_axis = add(s, obj_create_axis(s.list, system, 1), before);
    if (y_axis && tool_label_axes(s.record, s.list, system, x_axis, y_axis) == 1)
        s.record->step = 2;
}

void other_axis(ToolStep& s, FigObject* picked)
{
    FigObject* system = picked->parents[0];
    const int32_t index = obj_get_axis_index(picked);
    const bool from_x = index == 0;
    int32_t before = s.list->count;
    FigObject* other = obj_create_axis(s.list, system, from_x ? 1 : 0);
    if (!other)
        return;
    const bool other_new = body_made_here(s, other, before);
    Vec2 ends[4] = {};
    drawn_ends(s.list, picked, ends);
    if (other_new) {
        // The system takes the turned vector only when the click keeps the
        // axis (finish_grid_axis): a hover changes nothing of the figure's.
        Vec2 origin = {};
        obj_get_coordsystem_origin(system, &origin);
        ends[2] = turned_about(ends[0], origin, from_x);
        ends[3] = turned_about(ends[1], origin, from_x);
        obj_extend_line_end(other, &ends[2], 1);
        obj_extend_line_end(other, &ends[3], 2);
    } else {
        drawn_ends(s.list, other, ends + 2);
    }
    if (!add(s, other, before))
        return;
    before = s.list->count;
    FigObject* grid = obj_create_grid(s.list, system);
    if (!grid)
        return;
    if (body_made_here(s, grid, before))
        frame_axes(s, grid, ends, 4);
    if (!add(s, grid, before))
        return;
    FigObject* x_axis = from_x ? picked : other;
    FigObject* y_axis = from_x ? other : picked;
    if (tool_label_axes(s.record, s.list, system, x_axis, y_axis) == 1)
        s.record->step = 2;
}

// A new system on the origin whose first axis points at the pointer,
// snapped to the horizontal or vertical when the pointer is near them.
void axes_towards_pointer(ToolStep& s, FigObject* origin)
{
    int32_t before = s.list->count;
    FigObject* system = add(s, obj_create_coordsystem_1pt(s.list, origin), before);
    if (!system)
        return;
    before = s.list->count;
    FigObject* grid = add(s, obj_create_grid(s.list, system), before);
    set_grid_lines(s, grid, 0);
    const Vec2 o = point_of(origin);
    const Vec2 e = {s.input->position.x - o.x, s.input->position.y - o.y};
    const double length = std::hypot(e.x, e.y);
    const Vec2 along = length > 0.0 ? Vec2{e.x / length, e.y / length} : Vec2{1.0, 0.0};
    const bool near_straight = std::fabs(e.x) <= kAxisSnapReach || std::fabs(e.y) <= kAxisSnapReach;
    const int32_t mode = !s.input->control && near_straight ? DIRECTION_SNAPPED : s.move_mode;
    FigObject* axes[2] = {};
    for (int32_t index = 0; index < 2; ++index) {
        before = s.list->count;
        FigObject* axis = obj_create_axis(s.list, system, index);
        if (!axis)
            return;
        obj_set_line_extended(axis, 0);
        const Vec2 direction = index == 0 ? along : quarter_turn(along, true);
        obj_set_line_direction(axis, &direction, mode & SET_ROUND_HALF);
        axes[index] = add(s, axis, before);
        if (!axes[index])
            return;
    }
    if (grid) {
        const Vec2 r = quarter_turn(e, true);
        const Vec2 points[4] = {{o.x + e.x, o.y + e.y},
                                {o.x - e.x / 2.0, o.y - e.y / 2.0},
                                {o.x + r.x, o.y + r.y},
                                {o.x - r.x / 2.0, o.y - r.y / 2.0}};
        const Box b = box_of(points, 4);
        const Vec2 top_left = {b.min.x, b.max.y};
        obj_set_grid_position(grid, &top_left);
        obj_set_grid_size(grid, b.max.x - b.min.x, b.max.y - b.min.y, 0);
        tool_label_axes(s.record, s.list, system, axes[0], axes[1]);
    }
    s.record->step = 2;
}

// The axis tool's candidate: a point, or the grid or axis a new point on a
// system or an axis stands for.
FigObject* axis_candidate(ToolStep& s, int* is_new)
{
    FigObject* c = body_pick_new_input(s, FILTER_ANY_POINT, is_new);
    if (!c || !*is_new || c->parent_count == 0)
        return c;
    FigObject* parent = c->parents[0];
    FigObject* instead = nullptr;
    if (obj_is_coordsystem(parent))
        instead = obj_find_grid(parent);
    else if (obj_is_coordsystem_axis(parent))
        instead = parent;
    else
        return c;
    body_drop_new(s, c, *is_new);
    *is_new = 0;
    return instead && !body_is_input(s, instead) ? instead : nullptr;
}

int32_t body_axis(ToolStep& s)
{
    if (body_input_count(s) > 0) {
        tool_set_candidate(s.record, nullptr, 0);
        axes_towards_pointer(s, body_input(s, 0));
        body_hint_key(s, "axis_and_direction");
        return s.record->step;
    }
    int is_new = 0;
    FigObject* candidate = axis_candidate(s, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (is_grid(candidate))
        axes_of_grid(s, candidate);
    else if (obj_is_coordsystem_axis(candidate))
        other_axis(s, candidate);
    body_hint(s, is_grid(candidate) ? "axis_display_x" : "axis_by_x", candidate);
    return s.record->step;
}

int32_t body_grid(ToolStep& s)
{
    const int32_t inputs = body_input_count(s);
    bool free = inputs > 0 && body_is_ghost(body_input(s, 0));
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (inputs == 0) {
        candidate = body_pick_new_input(s, s.input->control ? FILTER_ANY_POINT : FILTER_NO_FREE_POINT, &is_new);
        if (FigObject* system = is_new ? system_behind(candidate) : nullptr) {
            body_drop_new(s, candidate, is_new);
            is_new = 0;
            candidate = system;
        }
        if (!candidate) {
            candidate = body_pick_corner(s, &is_new, true);
            free = candidate != nullptr;
        }
    } else if (free) {
        candidate = body_pick_corner(s, &is_new, true);
    } else {
        candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
        if (candidate && inputs == 2 && collinear(body_input(s, 0), body_input(s, 1), candidate)) {
            body_drop_new(s, candidate, is_new);
            candidate = nullptr;
            is_new = 0;
        }
    }
    tool_set_candidate(s.record, candidate, is_new);
    if (obj_is_coordsystem(candidate)) {
        build_system_grid(s, candidate);
        body_hint(s, "grid_display_x", candidate);
        return s.record->step;
    }
    if (free) {
        FigObject* p = inputs > 0 ? body_input(s, 0) : candidate;
        FigObject* q = inputs > 0 ? candidate : nullptr;
        if (p && (inputs == 0 || q))
            build_free_grid(s, p, q);
    } else if (candidate && inputs == 1) {
        preview_first_axis(s, body_input(s, 0), candidate);
    } else if (candidate && inputs == 2) {
        build_three_point_grid(s, body_input(s, 0), body_input(s, 1), candidate);
    }
    const char* key = inputs == 0   ? "grid_with_origin_x"
                      : inputs == 1 ? "grid_with_u_vector_extremity_x"
                                    : "grid_with_v_vector_extremity_x";
    if (free && inputs > 0 && s.record->previews.count >= 3)
        body_hint(s, "grid_x", nth_preview(s, 2));
    else
        body_hint(s, key, candidate);
    return s.record->step;
}

}  // namespace

// The grid and axis tools share one body, told apart by the engine tool.
int32_t body_grid_axis(ToolStep& s)
{
    return s.record->engine_tool == GRID_TOOL ? body_grid(s) : body_axis(s);
}

// ---- Finishing a click ---------------------------------------------------------------------------

namespace {

// The missing axis the click keeps is the picked one turned a quarter turn,
// counter-clockwise from the x axis, clockwise from the y axis.
void turn_missing_axis(FigObject* picked, FigObject* other)
{
    if (!obj_is_coordsystem_axis(picked) || !obj_is_coordsystem_axis(other) || !tool_object_is_provisional(other))
        return;
    FigObject* system = picked->parents[0];
    const bool from_x = obj_get_axis_index(picked) == 0;
    Vec2 direction = {};
    if (!obj_get_line_direction(picked, &direction))
        return;
    const Vec2 turned = quarter_turn(direction, from_x);
    obj_set_coordsystem_axes(system, from_x ? &turned : nullptr, from_x ? nullptr : &turned);
    obj_recompute(system);
    obj_recompute(picked);
    obj_recompute(other);
}

}  // namespace

void finish_grid_axis(ToolRecord* record)
{
    FigObject* first = record->previews.count > 0 ? record->previews.items[0] : nullptr;
    if (record->engine_tool != GRID_TOOL) {
        turn_missing_axis(record->candidate, first);
        FigObject* origin = record->inputs.count > 0 ? record->inputs.items[0] : nullptr;
        if (tool_object_is_provisional(origin) && record->set_ghost)
            record->set_ghost(origin, record->user_data, 0);
        return;
    }
    FigObject* candidate = record->candidate;
    if (obj_is_coordsystem(candidate)) {
        if (record->set_grid_lines)
            record->set_grid_lines(first, record->user_data, 1);
        for (int32_t index = 0; index < 2; ++index)
            obj_set_line_extended(obj_find_axis(candidate, index, nullptr), 1);
    }
    // A grid on three points keeps them; a free grid's ghost corners go.
    if (record->inputs.count == 2)
        return;
    if (obj_is_point(first) && tool_object_is_provisional(first) && record->set_ghost)
        record->set_ghost(first, record->user_data, 1);
    for (int32_t role : {TOOL_ROLE_INPUTS, TOOL_ROLE_CANDIDATE, TOOL_ROLE_COMPANIONS})
        tool_clear_role(role, record, 1);
}
