// Turning what a press took into what really moves, and cleaning the drag
// lists. Built objects never move themselves: the drag reaches them through
// the free objects they are built from. Every walk here keeps its own stack,
// so a press on the end of a long chain of built objects costs no call depth.

#include "kernel/object_roles.h"
#include "tools/drag.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "kernel/accessors.h"
#include "kernel/draw_order.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_traverse.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/walk_marks.h"
#include "kernel/work_stack.h"
#include "tools/families/container_drop.h"
#include "tools/tool_family_table.h"

namespace {

constexpr int32_t kTagLine = 'L';
constexpr int32_t kTagOther = 'X';
// Two carriers count as parallel below this cross product of their unit
// directions.
constexpr double kParallelCross = 0.01;

bool visited(const FigObject* obj)
{
    return (obj->state & STATE_WALK_MARK) != 0;
}

// The composite whose leaves move with the object: its outermost owner, or
// the object itself when it is a composite that nothing owns.
FigObject* outermost_composite(FigObject* obj)
{
    FigObject* owner = obj_get_outermost_owner(obj);
    return owner ? owner : (obj_is_composite(obj) ? obj : nullptr);
}

// Appends the members of the composite that are no composites, nested
// members in place of their composite, in member order. False when memory
// runs out.
bool append_leaves(FigObject* composite, WorkStack<FigObject*>* out)
{
    struct Level {
        FigObject* composite;
        int32_t next;
    };
    WorkStack<Level> levels;
    if (!levels.push({composite, 0}))
        return false;
    while (!levels.empty()) {
        Level& level = levels.top();
        int32_t count = 0;
        FigObject** members = obj_get_members(level.composite, &count);
        if (level.next >= count) {
            levels.pop();
            continue;
        }
        FigObject* member = members[level.next++];
        if (!member)
            continue;
        if (!(obj_is_composite(member) ? levels.push({member, 0}) : out->push(member)))
            return false;
    }
    return true;
}

bool in_transform_block(int32_t subtype, int32_t* step)
{
    for (int32_t block : {BLOCK_POINT, BLOCK_LINE, BLOCK_VECTOR, BLOCK_CIRCLE, BLOCK_ARC, BLOCK_POLYGON, BLOCK_LOCUS,
                          BLOCK_CONIC, BLOCK_MEDIA, BLOCK_TRACE, BLOCK_ANGLE_MARK, BLOCK_SECTOR}) {
        if (subtype >= block && subtype <= block + TRANSFORM_DILATE) {
            *step = subtype - block;
            return true;
        }
    }
    return false;
}

// Whether the parent at index i carries the move of the built object:
// numbers that fix an angle, a ratio or a length stay, and of two parents
// that decide the same thing only the one the user would drag moves. The
// family decides first; the image under a plane transformation keeps the
// angle of its rotation and the ratio of its dilation; every other parent
// moves.
bool parent_moves(FigObject* obj, int32_t i)
{
    const ToolFamilyOps* row = tool_ops(obj->kind);
    int own = row && row->parent_moves ? row->parent_moves(obj, i) : -1;
    if (own >= 0)
        return own != 0;
    int32_t step = 0;
    if (in_transform_block(obj_get_build_subtype(obj), &step))
        return !((step == TRANSFORM_ROTATE || step == TRANSFORM_DILATE) && obj->parent_count == 3) || i < 2;
    return true;
}

bool skipped(FigObject* obj)
{
    if (obj_is_macro(obj) || obj_is_sequence(obj) || obj_is_expression(obj))
        return true;
    return obj_is_label_number_like(obj) && !obj_is_text(obj);
}

// The vertex of a regular polygon whose point is a free point: the
// polygon, through it, turns and scales about its centre.
bool is_turning_vertex(const FigObject* obj)
{
    if (!tool_is(obj, TT_REGULAR_VERTEX))
        return false;
    const FigObject* polygon = obj->parents[0];
    return polygon->parent_count >= 2 && tool_is(polygon->parents[1], TT_FREE_POINT);
}

bool refuses_drag(Figure* fig, FigObject* obj)
{
    if (tool_is(obj, TT_IGNORES_MOVE_LOCK))
        return false;
    return fig_is_move_locked(fig, obj) != 0;
}

// The line check of a point on an object: the first such point records its
// carrier's direction; every later one must lie on a line parallel to a
// recorded line. False when the check fails (the state is then 0).
bool point_may_slide(FigObject* point, DragLineInfo* info)
{
    Vec2 direction = {0.0, 0.0};
    FigObject* carrier = point->parent_count > 0 ? point->parents[0] : nullptr;
    bool known = obj_get_point_on_direction(point, &direction) == 1;
    bool on_line = known && obj_has_line(carrier);
    if (info->state == 2) {
        info->state = 1;
        info->tag = on_line ? kTagLine : kTagOther;
        info->direction = direction;
        return true;
    }
    double cross = info->direction.x * direction.y - info->direction.y * direction.x;
    if (info->tag == kTagLine && on_line && std::fabs(cross) < kParallelCross)
        return true;
    info->state = 0;
    return false;
}

// One pending list of the collection: a range of the shared arena, the
// depth its objects are collected at, and an object to add once the range
// is done.
struct Pending {
    int32_t begin;
    int32_t end;
    int32_t next;
    int32_t depth;
    FigObject* then_add;
};

struct Collector {
    Figure* fig;
    DragList* out;
    DragLineInfo* line_info;
    WorkStack<FigObject*> arena;
    WorkStack<Pending> stack;

    // Queues objects already appended to the arena from `begin`; an empty
    // range adds then_add at once.
    bool queue(int32_t begin, int32_t depth, FigObject* then_add)
    {
        if (begin == arena.count)
            return !then_add || drag_list_add(out, then_add);
        return stack.push({begin, arena.count, begin, depth, then_add});
    }
    bool queue_leaves(FigObject* obj, int32_t depth, FigObject* then_add)
    {
        int32_t begin = arena.count;
        FigObject* composite = outermost_composite(obj);
        if (composite && !append_leaves(composite, &arena))
            return false;
        return queue(begin, depth, then_add);
    }
    bool queue_parents(FigObject* obj, int32_t depth)
    {
        int32_t begin = arena.count;
        for (int32_t i = 0; i < obj->parent_count; ++i)
            if (obj->parents[i] && parent_moves(obj, i) && !arena.push(obj->parents[i]))
                return false;
        return queue(begin, depth, nullptr);
    }

    // 1 goes on, 0 fails the collection.
    int take(FigObject* obj, int32_t depth)
    {
        obj_set_walk_mark(fig, obj);
        if (skipped(obj))
            return 1;
        const uint64_t traits = tool_traits(obj);
        if (traits & TT_MOVES_WITH_GROUP)
            return queue_leaves(obj, depth + 1, obj) ? 1 : 0;
        if (traits & TT_MOVES_ALONE) {
            if (!drag_list_add(out, obj))
                return 0;
            if (traits & TT_MOVES_SYSTEM) {
                int32_t begin = arena.count;
                return arena.push(obj->parents[0]) && queue(begin, depth + 1, nullptr) ? 1 : 0;
            }
            return 1;
        }
        if (is_turning_vertex(obj) && depth == 0 && (!line_info || line_info->state == 2))
            return drag_list_add(out, obj);
        if ((traits & TT_ON_CARRIER) && line_info)
            return point_may_slide(obj, line_info) && drag_list_add(out, obj) ? 1 : 0;
        // The leaves are queued first so that the parents, on top, are
        // collected before them.
        return queue_leaves(obj, depth + 1, nullptr) && queue_parents(obj, depth + 1) ? 1 : 0;
    }

    int run()
    {
        while (!stack.empty()) {
            Pending& top = stack.top();
            if (top.next == top.end) {
                Pending done = stack.pop();
                arena.count = done.begin;
                if (done.then_add && !drag_list_add(out, done.then_add))
                    return 0;
                continue;
            }
            FigObject* obj = arena.items[top.next++];
            int32_t depth = top.depth;
            if (obj && !visited(obj) && !take(obj, depth))
                return 0;
        }
        return 1;
    }
};

// The first pass of an outer call: marks cleared, the line check armed, the
// centre and first vertex of a turning polygon kept out of the walk. False
// when a move-locked object refuses the drag.
bool start_collection(Figure* fig, int32_t count, FigObject* const* objects, DragLineInfo* line_info)
{
    fig_clear_walk_marks(fig);
    if (line_info)
        *line_info = DragLineInfo{2, kTagOther, {0.0, 0.0}};
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = objects[i];
        if (!obj || !is_turning_vertex(obj))
            continue;
        FigObject* polygon = obj->parents[0];
        for (FigObject* o : {polygon, polygon->parents[0], polygon->parents[1]})
            obj_set_walk_mark(fig, o);
    }
    for (int32_t i = 0; i < count; ++i)
        if (objects[i] && refuses_drag(fig, objects[i]))
            return false;
    return true;
}

// ---- Cleaning the lists ----------------------------------------------------------------------

enum class ListRole { Moved, Rotated, Templates, Pieces };

// Keeps the entries for which keep(entry) holds, in order. The decision for
// every entry is taken before any is dropped.
template <class Keep>
void keep_entries(DragList* list, Keep keep)
{
    int32_t count = list->count;
    bool* kept = static_cast<bool*>(mem_alloc_zeroed(sizeof(bool) * static_cast<size_t>(count ? count : 1)));
    if (!kept)
        return;
    for (int32_t i = 0; i < count; ++i)
        kept[i] = keep(list->items[i]);
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (kept[i])
            list->items[n++] = list->items[i];
    list->count = n;
    mem_free(kept);
}

void drop_nulls_and_repeats(DragList* list)
{
    PtrSet seen;
    keep_entries(list, [&](FigObject* obj) { return obj && seen.insert(obj) == 1; });
}

// A vertex whose polygon's centre is built on the polygon's own first
// vertex cannot turn the polygon about that centre.
bool vertex_on_dependent_centre(FigObject* obj)
{
    if (!tool_is(obj, TT_REGULAR_VERTEX))
        return false;
    FigObject* polygon = obj->parents[0];
    if (polygon->parent_count < 2)
        return false;
    return obj_depends_on(polygon->parents[0], polygon->parents[1]);
}

// The partners that a listed object brings: the parents of the uniform
// constructions and the leaves of the composites built on the points it
// moves. Every point is looked at once per gathering.
struct Gathering {
    DragList* list;
    ListRole role;
    PtrSet listed;
    PtrSet* seen;
    FigObject* piece;  // the listed piece (pieces list only)

    bool add(FigObject* obj)
    {
        if (!obj)
            return true;
        int added = listed.insert(obj);
        return added == 0 || (added == 1 && drag_list_add(list, obj));
    }

    bool partners_of_point(FigObject* point)
    {
        for (int32_t i = 0; i < point->dependent_count; ++i) {
            FigObject* dependent = point->dependents[i];
            if ((dependent->state & STATE_UNIFORM) && !(role == ListRole::Pieces && dependent == piece))
                for (int32_t k = 0; k < dependent->parent_count; ++k)
                    if (!add(dependent->parents[k]))
                        return false;
            FigObject* composite = obj_get_outermost_owner(dependent);
            if (composite && (role == ListRole::Moved || role == ListRole::Rotated)) {
                WorkStack<FigObject*> leaves;
                if (!append_leaves(composite, &leaves))
                    return false;
                for (int32_t k = 0; k < leaves.count; ++k)
                    if (!add(leaves.items[k]))
                        return false;
            }
        }
        return true;
    }

    // The points among the source and everything built on it.
    bool walk_from(FigObject* source)
    {
        WorkStack<FigObject*> pending;
        if (seen->insert(source) == 1 && !pending.push(source))
            return false;
        while (!pending.empty()) {
            FigObject* obj = pending.pop();
            if (obj_point_coords(obj) && !partners_of_point(obj))
                return false;
            for (int32_t i = obj->dependent_count - 1; i >= 0; --i) {
                FigObject* dependent = obj->dependents[i];
                int fresh = seen->insert(dependent);
                if (fresh < 0 || (fresh == 1 && !pending.push(dependent)))
                    return false;
            }
        }
        return true;
    }

    bool walk_parents_of(FigObject* obj)
    {
        if (obj->parent_count == 0)
            return walk_from(obj);
        for (int32_t i = 0; i < obj->parent_count; ++i) {
            FigObject* parent = obj->parents[i];
            if (!parent)
                continue;
            if (!obj_is_polygon(parent)) {
                if (!walk_from(parent))
                    return false;
                continue;
            }
            for (int32_t k = 0; k < parent->parent_count; ++k)
                if (obj_point_coords(parent->parents[k]) && !walk_from(parent->parents[k]))
                    return false;
        }
        return true;
    }
};

bool brings_partners(Figure* fig, FigObject* obj)
{
    if (obj_is_text(obj) || obj_is_button(obj))
        return false;
    DragState* d = fig->drag;
    return !(d->handles.lineEnd && obj_has_line(obj));
}

// Gathers until the list stops growing: the entries added are gathered in
// their turn (the pieces list takes its own entries only, once, each piece
// looking at the points anew since it never brings itself).
void gather_partners(Figure* fig, DragList* list, ListRole role)
{
    Gathering g{list, role, {}, nullptr, nullptr};
    for (int32_t i = 0; i < list->count; ++i)
        if (g.listed.insert(list->items[i]) < 0)
            return;
    PtrSet shared;
    int32_t pieces_end = list->count;
    for (int32_t i = 0; i < (role == ListRole::Pieces ? pieces_end : list->count); ++i) {
        FigObject* obj = list->items[i];
        if (!brings_partners(fig, obj))
            continue;
        PtrSet own;
        g.piece = role == ListRole::Pieces ? obj : nullptr;
        g.seen = role == ListRole::Pieces ? &own : &shared;
        if (!g.walk_parents_of(obj))
            return;
    }
}

// An object that carries another listed object, which then need not move
// itself.
bool carries_others(const FigObject* obj)
{
    return tool_is(obj, TT_CARRIES_OTHERS) && obj->dependent_count > 0;
}

bool carried_by(FigObject* obj, FigObject* carrier)
{
    if (carrier == obj)
        return false;
    if (tool_is(carrier, TT_CARRIES_SYSTEM) && carrier->parent_count > 0 &&
        obj_depends_on(obj, carrier->parents[0]))
        return true;
    if (!carries_others(carrier))
        return false;
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj->parents[i] && obj_is_ancestor_of(carrier, obj->parents[i], 1))
            return true;
    return false;
}

void drop_carried(Figure* fig, DragList* list)
{
    PtrSet listed;
    for (int32_t i = 0; i < list->count; ++i)
        if (listed.insert(list->items[i]) < 0)
            return;
    FigObject* edited = fig->edit_text;
    FigObject* edited_table =
        tool_is(edited, TT_CELL_TEXT) && edited->parent_count > 0 ? edited->parents[0] : nullptr;
    FigObject** items = list->items;
    int32_t count = list->count;
    keep_entries(list, [&](FigObject* obj) {
        if (obj == edited_table || (obj_token_container(obj) && listed.contains(obj_token_container(obj))))
            return false;
        if (!tool_is(obj, TT_MAY_BE_CARRIED))
            return true;
        for (int32_t i = 0; i < count; ++i)
            if (carried_by(obj, items[i]))
                return false;
        return true;
    });
}

bool store_start_position(Figure* fig, FigObject* obj)
{
    const Vec2* at = obj_point_coords(obj);
    if (!at || (!obj->details->view_state && !fig_register_object(obj, fig)))
        return false;
    ObjectState* state = obj->details->view_state;
    if (!state->saved_position)
        state->saved_position = static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2)));
    if (!state->saved_position)
        return false;
    *state->saved_position = *at;
    return true;
}

// Tokens go nearest first, so that the one under the pointer is dropped
// first, and remember where they started for a refused drop. Objects
// without a position keep their places.
bool sort_tokens(Figure* fig, DragState* d)
{
    DragList* list = &d->moved;
    bool tokens = false;
    for (int32_t i = 0; i < list->count; ++i)
        tokens = tokens || obj_is_token(list->items[i], fig) || obj_token_container(list->items[i]);
    if (!tokens)
        return false;
    struct Slot {
        FigObject* obj;
        double distance;
    };
    WorkStack<int32_t> places;
    WorkStack<Slot> slots;
    for (int32_t i = 0; i < list->count; ++i) {
        const Vec2* at = obj_point_coords(list->items[i]);
        if (!at)
            continue;
        double distance = std::hypot(at->x - d->pressPoint.x, at->y - d->pressPoint.y);
        if (!places.push(i) || !slots.push({list->items[i], distance}))
            return false;
    }
    std::stable_sort(slots.items, slots.items + slots.count,
                     [](const Slot& a, const Slot& b) { return a.distance < b.distance; });
    bool stored = true;
    for (int32_t k = 0; k < slots.count; ++k) {
        FigObject* obj = slots.items[k].obj;
        list->items[places.items[k]] = obj;
        stored = store_start_position(fig, obj) && stored;
    }
    return stored;
}

// Tokens taken out of their container are drawn on the active layer while
// they move.
void lift_held_objects(Figure* fig, DragList* list)
{
    int32_t layer = 0;
    if (!fig_get_active_layer(fig, &layer) || layer == 0)
        return;
    bool lifted = false;
    for (int32_t i = 0; i < list->count; ++i) {
        if (!obj_token_container(list->items[i]))
            continue;
        fig_move_to_layer_with_dependents(fig, list->items[i], layer);
        lifted = true;
    }
    if (lifted)
        fig_invalidate_draw_order(fig);
}

}  // namespace

int fig_drag_collect_moved(Figure* fig, int32_t depth, int32_t count, FigObject* const* objects, DragList* out,
                           DragLineInfo* line_info)
{
    if (!fig || !out || count < 0 || (count > 0 && !objects))
        return 0;
    if (depth == 0 && !start_collection(fig, count, objects, line_info))
        return 0;
    Collector c{fig, out, line_info, {}, {}};
    for (int32_t i = 0; i < count; ++i)
        if (!c.arena.push(objects[i]))
            return 0;
    return c.queue(0, depth, nullptr) && c.run();
}

int fig_drag_normalize_lists(Figure* fig)
{
    if (!fig)
        return 0;
    DragState* d = fig->drag;
    if (!d)
        return 1;
    struct {
        DragList* list;
        ListRole role;
    } lists[] = {{&d->moved, ListRole::Moved},
                 {&d->rotated, ListRole::Rotated},
                 {&d->templates, ListRole::Templates},
                 {&d->pieces, ListRole::Pieces}};
    for (auto& entry : lists) {
        drop_nulls_and_repeats(entry.list);
        FigObject* edited = entry.role == ListRole::Moved ? nullptr : fig->edit_text;
        keep_entries(entry.list, [&](FigObject* obj) { return obj != edited && !vertex_on_dependent_centre(obj); });
        if (entry.role != ListRole::Templates)
            gather_partners(fig, entry.list, entry.role);
        drop_carried(fig, entry.list);
    }
    if (sort_tokens(fig, d))
        d->handles.tokenDrag = 1;
    lift_held_objects(fig, &d->moved);
    return 1;
}
