// Whether a list's out-of-date queue agrees with its objects: each entry
// that is not a hole names an object queued at that slot, the list counts
// those entries, and every out-of-date object of the list is queued.
#pragma once

#include "kernel/object.h"
#include "kernel/object_list.h"

inline bool queue_sound(const ObjectList* list)
{
    int32_t live = 0;
    for (int32_t i = 0; i < list->queue_length; ++i) {
        const FigObject* o = list->queue[i];
        if (!o)
            continue;
        ++live;
        if (o->queue_slot != i + 1)
            return false;
    }
    for (const FigObject* o = list->first; o; o = o->next) {
        if (o->queue_slot && (o->queue_slot > list->queue_length || list->queue[o->queue_slot - 1] != o))
            return false;
        if (!o->up_to_date && !o->queue_slot)
            return false;
    }
    return live == list->queue_live;
}
