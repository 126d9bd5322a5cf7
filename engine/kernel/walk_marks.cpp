/*
 * Sets or clears a single state bit and leaves the others alone; clearing follows the objects'
 * next links, and a figure without a list still succeeds.
 */
#include "kernel/walk_marks.h"

#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"

int obj_set_walk_mark(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    obj->state |= STATE_WALK_MARK;
    return 1;
}

int fig_clear_walk_marks(Figure* fig)
{
    if (!fig)
        return 0;
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj && fig->objects;
         obj = obj->next)
        obj->state &= ~static_cast<uint32_t>(STATE_WALK_MARK);
    return 1;
}
