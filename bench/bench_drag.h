// What the drag scenes share: the chain of midpoints and segments that a
// dragged point carries, one step of the drag, and the baseline that calls
// the same compute functions over the same objects in an array.
#pragma once

#include <vector>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"

// Appends to `chain` a midpoint of the previous link and a new free point,
// with a segment from the previous link to it, until `chain` holds n
// objects; the first link is `start`.
inline void drag_build_chain(ObjectList* list, FigObject* start, int n, double spread,
                             std::vector<FigObject*>* chain)
{
    FigObject* previous = start;
    for (int i = 0; static_cast<int>(chain->size()) < n; ++i) {
        FigObject* anchor = obj_create_freepoint(list, i * spread, 1.0 + i * 2 * spread);
        FigObject* middle = obj_create_pt_mid2pts(list, previous, anchor);
        chain->push_back(middle);
        chain->push_back(obj_create_segment(list, previous, middle));
        previous = middle;
    }
}

// Moves the point by one more step and brings the list up to date.
__attribute__((noinline)) inline void drag_step(ObjectList* list, FigObject* dragged, double* step)
{
    *step += 0.01;
    Vec2 to = {*step, -*step};
    obj_set_free_point(&to, dragged, 0);
    obj_mark_changed(dragged);
    obj_list_recompute_all(list, nullptr);
}

__attribute__((noinline)) inline void drag_plain_loop(const std::vector<FigObject*>& objects)
{
    for (FigObject* obj : objects) {
        if (obj->kind == KIND_BUILT_POINT)
            obj_point_compute(obj);
        else
            obj_line_compute(obj);
    }
}
