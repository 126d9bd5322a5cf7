// Object walks. The walk keeps its own stack of positions instead of
// recursing per level, so that a chain of any length is walked in the same
// order without exhausting the call stack.

#include "kernel/figure_traverse.h"

#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/container.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

// The visited array grows by this many entries, or by half its size once
// that is more, so that long walks do not copy it over and over.
constexpr int32_t kVisitedStep = 128;
// Below this many visited objects a linear search is cheaper than a set.
constexpr int32_t kLinearSearchLimit = 32;

// Where the walk stands in the children of one object.
struct WalkFrame {
    FigObject* obj;
    int32_t depth;
    int32_t next;
};

struct Walk {
    TraverseState state;
    PtrSet seen;  // filled once the visited array outgrows a linear search
};

bool was_visited(Walk* walk, FigObject* obj)
{
    if (walk->state.count < kLinearSearchLimit) {
        for (int32_t i = 0; i < walk->state.count; ++i)
            if (walk->state.visited[i] == obj)
                return true;
        return false;
    }
    return walk->seen.contains(obj);
}

// 1 when noted, 0 when memory runs out.
int note_visited(Walk* walk, FigObject* obj)
{
    TraverseState& s = walk->state;
    if (s.count == s.capacity) {
        int32_t grown = s.capacity + (s.capacity / 2 > kVisitedStep ? s.capacity / 2 : kVisitedStep);
        void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(grown), s.visited);
        if (!larger)
            return 0;
        s.visited = static_cast<FigObject**>(larger);
        s.capacity = grown;
    }
    s.visited[s.count++] = obj;
    if (s.count == kLinearSearchLimit) {
        for (int32_t i = 0; i < s.count; ++i)
            if (walk->seen.insert(s.visited[i]) < 0)
                return 0;
    } else if (s.count > kLinearSearchLimit && walk->seen.insert(obj) < 0) {
        return 0;
    }
    return 1;
}

// Offers the object to the visitor and notes it: 1 to go on, else the
// value that ends the walk.
int visit(Walk* walk, FigObject* obj, int32_t depth)
{
    walk->state.depth = depth;
    int answer = walk->state.visitor(obj, depth, walk->state.user_data);
    if (answer != 1)
        return answer;
    return note_visited(walk, obj);
}

FigObject* child_at(const FigObject* obj, int32_t direction, int32_t index, int32_t* count)
{
    *count = direction == TRAVERSE_PARENTS ? obj->parent_count : obj->dependent_count;
    if (index >= *count)
        return nullptr;
    return direction == TRAVERSE_PARENTS ? obj->parents[index] : obj->dependents[index];
}

int walk_from(Walk* walk, FigObject* start)
{
    int answer = visit(walk, start, 0);
    if (answer != 1)
        return answer;
    WorkStack<WalkFrame> stack;
    if (!stack.push({start, 0, 0}))
        return 0;
    while (!stack.empty()) {
        WalkFrame& top = stack.top();
        int32_t count = 0;
        FigObject* child = child_at(top.obj, walk->state.direction, top.next, &count);
        if (top.next >= count) {
            stack.pop();
            continue;
        }
        ++top.next;
        if (!child || was_visited(walk, child))
            continue;
        int32_t depth = top.depth + 1;
        answer = visit(walk, child, depth);
        if (answer != 1)
            return answer;
        if (!stack.push({child, depth, 0}))
            return 0;
    }
    return 1;
}

// ---- Visitors -------------------------------------------------------------------------------

// Texts, media and 3D models follow a drag without being moved by it.
int stop_at_move_lock(FigObject* obj, int32_t depth, void*)
{
    if (!(obj->state & STATE_MOVE_LOCK))
        return 1;
    if (depth > 0 && (obj_is_text(obj) || obj_is_media(obj) || obj_is_model3(obj)))
        return 1;
    return 2;
}

int stop_at_uniform(FigObject* obj, int32_t, void* user_data)
{
    if (!(obj->state & STATE_UNIFORM))
        return 1;
    *static_cast<FigObject**>(user_data) = obj;
    return 2;
}

int find_uniform(FigObject* obj, Figure* fig, FigObject** found, int direction)
{
    if (found)
        *found = nullptr;
    if (!obj || !found)
        return 0;
    return fig_traverse_objects(stop_at_uniform, found, fig, obj, direction) == 2 ? 1 : 0;
}

struct FigureAndLayer {
    Figure* fig;
    int32_t layer;
};

int deselect(FigObject* obj, int32_t, void* user_data)
{
    fig_set_object_flags(static_cast<Figure*>(user_data), obj, 0, STATE_SELECTED);
    return 1;
}

int replace_layers(FigObject* obj, int32_t, void* user_data)
{
    const FigureAndLayer* target = static_cast<const FigureAndLayer*>(user_data);
    obj_clear_layers(obj);
    return obj_add_layer(obj, target->layer) ? 1 : 0;
}

struct PointCollection {
    int32_t* count;
    FigObject*** array;
};

int collect_point(FigObject* obj, int32_t, void* user_data)
{
    if (!obj_is_point(obj))
        return 1;
    PointCollection* c = static_cast<PointCollection*>(user_data);
    for (int32_t i = 0; i < *c->count; ++i)
        if ((*c->array)[i] == obj)
            return 1;
    void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(*c->count + 1), *c->array);
    if (!larger)
        return 0;
    *c->array = static_cast<FigObject**>(larger);
    (*c->array)[(*c->count)++] = obj;
    return 1;
}

bool container_counts(FigObject* container, const ContainerRequest* request)
{
    if (request->require_current && !(container->up_to_date && container->defined))
        return true;
    int32_t closed = 0, iconized = 0, opaque = 0;
    if (!obj_container_get_state(container, &closed, &iconized, &opaque))
        return false;
    return (request->closed && closed) || (request->iconized && iconized) || (request->opaque && opaque);
}

int stop_at_flagged_container(FigObject* obj, int32_t, void* user_data)
{
    return obj_held_by_flagged_container(obj, static_cast<const ContainerRequest*>(user_data)) ? 2 : 1;
}

}  // namespace

int fig_traverse_objects(TraverseVisitor visitor, void* user_data, Figure* fig, FigObject* start, int direction)
{
    if (!visitor || !start)
        return -1;
    Walk walk;
    walk.state = TraverseState{};
    walk.state.direction = direction == TRAVERSE_PARENTS ? TRAVERSE_PARENTS : TRAVERSE_DEPENDENTS;
    walk.state.visitor = visitor;
    walk.state.user_data = user_data;
    // The figure's array is lent to the walk; a walk started by the visitor
    // meanwhile finds none and brings its own.
    if (fig) {
        walk.state.visited = fig->visited;
        walk.state.capacity = fig->visited_capacity;
        fig->visited = nullptr;
        fig->visited_capacity = 0;
    }
    int answer = walk_from(&walk, start);
    if (fig && walk.state.capacity >= fig->visited_capacity) {
        mem_free(fig->visited);
        fig->visited = walk.state.visited;
        fig->visited_capacity = walk.state.capacity;
    } else {
        mem_free(walk.state.visited);
    }
    return answer;
}

bool fig_move_locks_in_force(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return false;
    return (!fig->locks_suspended && fig->movelock_mode) || fig_object_is_layer_locked(fig, obj);
}

int fig_walk_finds_move_lock(Figure* fig, FigObject* obj)
{
    return fig_traverse_objects(stop_at_move_lock, nullptr, fig, obj, TRAVERSE_DEPENDENTS) == 2 ? 1 : 0;
}

int fig_object_move_blocked(Figure* fig, FigObject* obj)
{
    return fig_move_locks_in_force(fig, obj) ? fig_walk_finds_move_lock(fig, obj) : 0;
}

int fig_find_uniform_ancestor(FigObject* obj, Figure* fig, FigObject** found)
{
    return find_uniform(obj, fig, found, TRAVERSE_PARENTS);
}

int fig_find_uniform_descendant(FigObject* obj, Figure* fig, FigObject** found)
{
    return find_uniform(obj, fig, found, TRAVERSE_DEPENDENTS);
}

int fig_deselect_with_dependents(FigObject* obj, Figure* fig)
{
    if (!fig)
        return 0;
    if (!obj)
        return -1;
    return fig_traverse_objects(deselect, fig, fig, obj, TRAVERSE_DEPENDENTS) == 1 ? 1 : 0;
}

int fig_collect_dependent_points(Figure* fig, FigObject* obj, int32_t* count, FigObject*** array)
{
    if (!fig || !obj || !count || !array)
        return -1;
    PointCollection collection = {count, array};
    if (fig_traverse_objects(collect_point, &collection, fig, obj, TRAVERSE_DEPENDENTS) == 1)
        return 1;
    mem_free_and_null(array);
    *count = 0;
    return 0;
}

int fig_move_to_layer_with_dependents(Figure* fig, FigObject* obj, int32_t layer)
{
    if (!fig || layer == 0)
        return 0;
    if (!obj)
        return -1;
    FigureAndLayer target = {fig, layer};
    int answer = fig_traverse_objects(replace_layers, &target, fig, obj, TRAVERSE_DEPENDENTS);
    fig->draw_order.order_valid = 0;
    return answer == 1 ? 1 : 0;
}

int obj_held_by_flagged_container(FigObject* obj, const ContainerRequest* request)
{
    if (!obj || !request)
        return 0;
    // A container held, directly or not, by itself would loop: the climb
    // is bounded by the number of objects of the list.
    int32_t limit = obj->list ? obj->list->count : 0;
    for (FigObject* c = obj_token_container(obj); c && limit-- >= 0; c = obj_token_container(c))
        if (container_counts(c, request))
            return 1;
    return 0;
}

int fig_ancestor_in_flagged_container(Figure* fig, FigObject* obj, const ContainerRequest* request)
{
    if (!obj || !request)
        return 0;
    void* user = const_cast<ContainerRequest*>(request);
    return fig_traverse_objects(stop_at_flagged_container, user, fig, obj, TRAVERSE_PARENTS) == 2 ? 1 : 0;
}
