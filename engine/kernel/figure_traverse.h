// Walks over the figure as a graph: from an object along its parents or its
// dependents, depth first in stored order, with a visitor that may stop the
// walk; and the questions the tools and the pick answer with such walks.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

enum TraverseDirection : int32_t {
    TRAVERSE_DEPENDENTS = 0,
    TRAVERSE_PARENTS = 1,
};

// Called for each object reached, with its depth (0 for the start object):
// 1 goes on, any other value stops the whole walk with that value.
typedef int (*TraverseVisitor)(FigObject* obj, int32_t depth, void* user_data);

// The state of one walk.
struct TraverseState {
    uint8_t direction;
    int32_t depth;
    TraverseVisitor visitor;
    void* user_data;
    FigObject** visited;
    int32_t capacity;
    int32_t count;
};

// Walks from the start object to its dependents (direction 0) or parents
// (1), offering each object reached once, depth first in stored order; a
// chain of any length is walked without deep recursion. 1 when the walk
// completed; the visitor's value when it stopped the walk; -1 for a missing
// start object or visitor; 0 when memory for the walk runs out. The figure
// (optional) lends its visited array and keeps the larger one afterwards.
int fig_traverse_objects(TraverseVisitor visitor, void* user_data, Figure* fig, FigObject* start, int direction);

// True when move locks are in force for the object: the move-lock mode on
// with locks not suspended, or the object on a locked layer. False for a
// missing argument.
bool fig_move_locks_in_force(Figure* fig, FigObject* obj);
// 1 when the object or one of its dependents carries the move lock,
// dependent texts, media and 3D models excepted, whether or not locks are
// in force; 0 otherwise, for a missing object or when memory runs out.
int fig_walk_finds_move_lock(Figure* fig, FigObject* obj);
// 1 when dragging the object would move something move-locked: with move
// locks in force (or the object on a locked layer), the object or one of
// its dependents carries the move lock, dependent texts, media and 3D
// models excepted. 0 otherwise, when locks are not in force, and for a
// missing argument.
int fig_object_move_blocked(Figure* fig, FigObject* obj);
// The first object among the object and its parents, walked, whose
// uniform bit is set: 1 and *found; 0 with *found null when none or for a
// missing argument (*found cleared when given).
int fig_find_uniform_ancestor(FigObject* obj, Figure* fig, FigObject** found);
// The same over the object and its dependents.
int fig_find_uniform_descendant(FigObject* obj, Figure* fig, FigObject** found);
// Deselects the object and every object depending on it: 1 when the walk
// completed; 0 for a missing figure or when memory runs out; -1 for a
// missing object.
int fig_deselect_with_dependents(FigObject* obj, Figure* fig);
// Appends every point among the object and its dependents that the array
// does not hold yet to the caller's array (mem_alloc'd or null, grown by one
// entry per point). 1 on success; 0 when memory runs out, with the array
// freed and both outputs cleared; -1 for a missing argument.
int fig_collect_dependent_points(Figure* fig, FigObject* obj, int32_t* count, FigObject*** array);
// Puts the object and every object depending on it on the one given layer,
// in place of their layer lists. 1 when done; 0 for a missing figure, a
// layer 0 or when memory runs out; -1 for a missing object.
int fig_move_to_layer_with_dependents(Figure* fig, FigObject* obj, int32_t layer);

// Which container states make a holding container count in
// obj_held_by_flagged_container.
struct ContainerRequest {
    uint8_t require_current;  // a container not up to date and defined counts
    uint8_t closed;
    uint8_t iconized;
    uint8_t opaque;
};
// 1 when one of the containers that hold the object, climbing from the
// object's own container through the containers holding each, counts under
// the request; 0 when none does or for a missing argument.
int obj_held_by_flagged_container(FigObject* obj, const ContainerRequest* request);
// 1 when the object or one of its ancestors is held by a container that
// counts under the request; 0 otherwise or for a missing argument.
int fig_ancestor_in_flagged_container(Figure* fig, FigObject* obj, const ContainerRequest* request);
