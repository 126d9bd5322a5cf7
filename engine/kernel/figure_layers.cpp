/*
 * Keeps the figure's layer table and answers questions that depend on it. Changes go through a
 * lookup by id, keep the active flag on one entry at most and then invalidate the draw order.
 * Object questions match the layer ids stored in the object's details against table entries with
 * the wanted flags, so a layer id missing from the table counts for nothing. The search for a
 * single coordinate system starts from the active layer, and the page rectangle is read
 * independently of the layers.
 */
#include "kernel/figure_layers.h"

#include "kernel/coordsys_access.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

FigLayer* find_layer(Figure* fig, int32_t layer_id)
{
    // The result points into the table itself, so it must not be kept across a call that appends a
    // layer, which may move the array.
    int32_t index = -1;
    return layer_table_find(fig->layer_count, fig->layers, layer_id, &index) ? &fig->layers[index] : nullptr;
}

// Only one layer may be active: new objects go to it.
void clear_active_except(Figure* fig, const FigLayer* keep)
{
    for (int32_t i = 0; i < fig->layer_count; ++i)
        if (&fig->layers[i] != keep)
            fig->layers[i].flags &= ~static_cast<uint32_t>(LAYER_ACTIVE);
}

}  // namespace

int layer_table_find(int32_t count, const FigLayer* entries, int32_t layer_id, int32_t* out_index)
{
    if (out_index)
        *out_index = -1;
    if (!entries || !out_index)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].id == layer_id) {
            *out_index = i;
            return 1;
        }
    }
    return 0;
}

int fig_clear_layers(Figure* fig)
{
    if (!fig)
        return 0;
    // Only the count is reset; the array stays allocated and the next append resizes it.
    fig->layer_count = 0;
    fig_invalidate_draw_order(fig);
    return 1;
}

int fig_set_layer_flags(int32_t layer_id, Figure* fig, uint32_t flags)
{
    if (!fig)
        return 0;
    FigLayer* layer = find_layer(fig, layer_id);
    if (!layer) {
        size_t size = sizeof(FigLayer) * static_cast<size_t>(fig->layer_count + 1);
        FigLayer* grown = static_cast<FigLayer*>(mem_realloc(size, fig->layers));
        if (!grown)
            return 0;
        // The table and its count change only once the larger array exists, so a failed allocation
        // leaves both as they were.
        fig->layers = grown;
        layer = &fig->layers[fig->layer_count++];
        layer->id = layer_id;
        layer->flags = 0;
    }
    // The active flag can be gained here but not lost: setting LAYER_DRAWABLE alone on the active
    // layer leaves it drawable and active. It goes away when another layer takes it.
    layer->flags = flags | (layer->flags & LAYER_ACTIVE);
    if (flags & LAYER_ACTIVE)
        clear_active_except(fig, layer);
    fig_invalidate_draw_order(fig);
    return 1;
}

int fig_mark_active_layer(Figure* fig, int32_t layer_id, int32_t* out_changed)
{
    if (out_changed)
        *out_changed = 0;
    if (!fig)
        return 0;
    FigLayer* layer = find_layer(fig, layer_id);
    if (!layer)
        return 0;
    // Read before the flags change, since afterwards the layer is active in either case.
    bool was_active = (layer->flags & LAYER_ACTIVE) != 0;
    clear_active_except(fig, layer);
    layer->flags |= LAYER_ACTIVE;
    fig_invalidate_draw_order(fig);
    if (out_changed)
        *out_changed = was_active ? 0 : 1;
    return 1;
}

int fig_get_active_layer(Figure* fig, int32_t* out_id)
{
    if (!fig || !out_id)
        return 0;
    for (int32_t i = 0; i < fig->layer_count; ++i) {
        if (fig->layers[i].flags & LAYER_ACTIVE) {
            *out_id = fig->layers[i].id;
            return 1;
        }
    }
    return 0;
}

static bool obj_lies_on_layer(const FigObject* obj, int32_t layer)
{
    for (int32_t i = 0; i < obj->details->layer_count; ++i)
        if (obj->details->layers[i] == layer)
            return true;
    return false;
}

bool fig_object_on_layer_with_flags(Figure* fig, FigObject* obj, uint32_t flags)
{
    if (!fig || !obj)
        return false;
    // One layer must carry all the flags: an object on a drawable layer and on a separate pickable
    // layer does not match a request for both.
    for (int32_t i = 0; i < fig->layer_count; ++i)
        if ((fig->layers[i].flags & flags) == flags && obj_lies_on_layer(obj, fig->layers[i].id))
            return true;
    return false;
}

bool fig_object_is_drawable(Figure* fig, FigObject* obj)
{
    return fig_object_on_layer_with_flags(fig, obj, LAYER_DRAWABLE);
}

bool fig_object_is_pickable(Figure* fig, FigObject* obj)
{
    return fig_object_on_layer_with_flags(fig, obj, LAYER_PICKABLE);
}

bool fig_object_is_layer_locked(Figure* fig, FigObject* obj)
{
    if (!fig || fig->locks_suspended)
        return false;
    return fig_object_on_layer_with_flags(fig, obj, LAYER_LOCKED);
}

bool fig_object_on_screen_layer(Figure* fig, FigObject* obj)
{
    return fig_object_on_layer_with_flags(fig, obj, LAYER_SCREEN);
}

bool fig_active_layer_is_screen(Figure* fig)
{
    if (!fig)
        return false;
    for (int32_t i = 0; i < fig->layer_count; ++i)
        if (fig->layers[i].flags & LAYER_ACTIVE)
            return (fig->layers[i].flags & LAYER_SCREEN) != 0;
    return false;
}

// Hidden axes count as shown while the figure reveals masked objects; a
// ghost axis never does.
static bool axis_is_shown(Figure* fig, FigObject* cs, int32_t index)
{
    FigObject* axis = obj_find_axis(cs, index, nullptr);
    // A result equal to the coordinate system itself does not count as an axis.
    if (!axis || axis == cs || obj_is_ghost(fig, axis))
        return false;
    return !obj_is_masked(fig, axis) || fig->revealed;
}

FigObject* fig_single_visible_coordsystem(Figure* fig)
{
    int32_t layer = 0;
    if (!fig || !fig->objects || !fig_get_active_layer(fig, &layer))
        return nullptr;
    FigObject* found = nullptr;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!obj_is_coordsystem(obj) || !obj_lies_on_layer(obj, layer) || !axis_is_shown(fig, obj, 0) ||
            !axis_is_shown(fig, obj, 1))
            continue;
        // A second match makes the choice ambiguous, so the answer is null rather than the first
        // one found.
        if (found)
            return nullptr;
        found = obj;
    }
    return found;
}

int fig_get_page_rect(Figure* fig, double* out4)
{
    if (!fig || !out4)
        return 0;
    const double* r = fig->page_rect;
    // All four values must be zero to count as unset; a rectangle such as (0, 0, 5, 5) is returned
    // as it is.
    if (r[0] == 0.0 && r[1] == 0.0 && r[2] == 0.0 && r[3] == 0.0) {
        static const double default_page[4] = {-10.476, -7.434, 10.502, 7.407};
        for (int i = 0; i < 4; ++i)
            out4[i] = default_page[i];
        return 1;
    }
    for (int i = 0; i < 4; ++i)
        out4[i] = r[i];
    return 1;
}
