// Creation and destruction of a figure. The rest of the figure's services
// live with the parts of the engine that own each group of its fields.

#include "kernel/figure.h"

#include "document/figure_layers.h"
#include "kernel/draw_order.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "tools/figure_cleanup.h"

// Builds a figure in a zero-filled block, so a field not set here or by the calls made here starts
// at 0 or null, and takes a whole figure down again. The object list must exist before the
// callbacks are installed on it, and the defaults come last, overriding whatever tool activation
// left in those fields.
Figure* fig_new(void)
{
    Figure* fig = static_cast<Figure*>(mem_alloc_zeroed(sizeof(Figure)));
    if (!fig)
        return nullptr;
    fig->objects = obj_list_new();
    if (!fig->objects) {
        // Nothing else is owned yet, so releasing the block is enough.
        mem_free(fig);
        return nullptr;
    }
    fig_install_callbacks(fig, fig->objects);
    fig_activate_tool(nullptr, fig, 1);
    fig->y_down = 1;
    fig->zoom = 1.0;
    // Equal values scale both axes alike: 2 units span 75.6 pixels along either.
    fig->px_per_unit_x = 37.8;
    fig->px_per_unit_y = 37.8;
    for (double& channel : fig->back_color)
        channel = 1.0;
    fig->grid_step = 0.5;
    fig->timer_mode = 1;
    fig->pick_interior_mode = 2;
    fig->pick_hollow_mode = 1;
    fig->free_rotation_mode = 1;
    fig->block_magnetization_mode = 1;
    fig->tooltip_mode = 1;
    fig->selection_rect_mode = 1;
    fig->movelock_mode = 1;
    fig->editlock_mode = 1;
    fig->authoring_display = 1;
    fig->calculator_mode = 1;
    fig->calculator_settable_mode = 1;
    fig->calculator_precision = 2;
    return fig;
}

// Clears the caller's pointer, so a second call through the same holder returns 0; other copies of
// the pointer dangle.
int fig_free(Figure** holder)
{
    if (!holder || !*holder)
        return 0;
    Figure* fig = *holder;
    // Runs first because the cleanup is handed the figure, whose arrays must still exist.
    obj_list_delete_all(fig_object_cleanup, fig->objects, fig);
    obj_list_free(&fig->objects);
    fig_free_draw_order(&fig->draw_order);
    mem_free(fig->layers);
    mem_free(fig->animated_objects);
    mem_free(fig->feedback_segments);
    mem_free(fig->held_objects);
    mem_free(fig->labels_in_progress);
    mem_free(fig->index_objects);
    mem_free(fig->scattered_objects);
    mem_free(fig->recorded_ids);
    mem_free(fig->visited);
    mem_free(fig->event_filter);
    mem_free(fig->edit_owned_text);
    mem_free(fig);
    *holder = nullptr;
    return 1;
}
