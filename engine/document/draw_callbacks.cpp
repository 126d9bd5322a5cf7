#include "document/draw_callbacks.h"

#include "kernel/util.h"

DrawCallbacks* draw_callbacks_new(void)
{
    return static_cast<DrawCallbacks*>(mem_alloc_zeroed(sizeof(DrawCallbacks)));
}

int draw_callbacks_free(DrawCallbacks* table)
{
    if (!table)
        return 0;
    mem_free(table);
    return 1;
}
