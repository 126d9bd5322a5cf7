/*
 * Builds, sorts, caches and copies the figure's draw order, one array of object pointers per
 * layer. A request goes through fig_get_draw_order, which rebuilds the cache if its valid flag is
 * clear and then hands out a deep copy. A build collects each layer's objects in figure order,
 * then sorts them by draw class and slot, both stored in the object's shared view state. Any
 * failure frees the partial result, so a half-built order is never left marked valid.
 */
#include "kernel/draw_order.h"

#include <algorithm>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

// Grows the array when it is full and appends. On failure the caller's pointer, count and capacity
// are unchanged, so the caller still has the old array to free.
bool append_object(FigObject*** items, int32_t* count, int32_t* capacity, FigObject* obj)
{
    if (*count == *capacity) {
        int32_t grown = static_cast<int32_t>(mem_grown_length(*capacity));
        void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(grown), *items);
        if (!larger)
            return false;
        *items = static_cast<FigObject**>(larger);
        *capacity = grown;
    }
    (*items)[(*count)++] = obj;
    return true;
}

// Numbers and actions keep working on hidden layers: their values feed
// texts and scripts elsewhere.
bool listed_on_layer(FigObject* obj, uint32_t layer_flags)
{
    if (layer_flags & LAYER_DRAWABLE)
        return true;
    return obj_is_action(obj) || obj_is_label_number_like(obj);
}

// Collects one layer's objects in figure list order. The outputs are written only on success; on
// failure the partial array is freed here and the caller's zeroed entries stay null and 0, which
// lets the caller free the whole cache. A layer with no objects succeeds with a null array and
// count 0.
int build_layer(Figure* fig, const FigLayer& layer, FigObject*** out_items, int32_t* out_count)
{
    FigObject** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        // A calculator is taken for each layer whatever layer it is in, but must still pass the
        // layer flag test below.
        bool taken = obj_is_calculator(obj) || obj_in_layer(obj, layer.id);
        if (!taken || !listed_on_layer(obj, layer.flags))
            continue;
        if (!append_object(&items, &count, &capacity, obj)) {
            mem_free(items);
            return 0;
        }
    }
    *out_items = items;
    *out_count = count;
    return 1;
}

// Reads both view states without checking them; fig_sort_draw_order verifies every entry before it
// sorts.
bool draw_before(const FigObject* a, const FigObject* b)
{
    const ObjectState* sa = a->details->view_state;
    const ObjectState* sb = b->details->view_state;
    if (sa->draw_class != sb->draw_class)
        return sa->draw_class < sb->draw_class;
    return sa->draw_slot < sb->draw_slot;
}

// The classes that follow from the object's own kind; -1 for the rest.
int32_t own_draw_class(FigObject* obj)
{
    if (obj_is_calculator(obj))
        return DRAW_CLASS_CALCULATOR;
    if (obj_is_widget(obj))
        return DRAW_CLASS_BOX;
    if (obj_is_composite(obj))
        return DRAW_CLASS_GROUP;
    if (obj_kind_has(obj, TRAIT_BACKGROUND))
        return DRAW_CLASS_BACKGROUND;
    return -1;
}

}  // namespace

int32_t obj_draw_class(FigObject* obj)
{
    if (!obj)
        return -1;
    // The object's own kind wins; the container is consulted only when the kind decides nothing.
    // The lookup goes up one parent and no further.
    int32_t own = own_draw_class(obj);
    if (own >= 0)
        return own;
    // Media inside a container are drawn with their container.
    if (obj_is_media(obj) && obj->parent_count == 1 && obj_kind_has(obj->parents[0], TRAIT_HOLDER)) {
        int32_t container = own_draw_class(obj->parents[0]);
        return container >= 0 ? container : DRAW_CLASS_GEOMETRY;
    }
    return DRAW_CLASS_GEOMETRY;
}

void fig_invalidate_draw_order(Figure* fig)
{
    // Clears only the flag. The old arrays stay allocated until the next build frees them.
    if (fig)
        fig->draw_order.order_valid = 0;
}

// The order must be zeroed or previously filled, because its pointers are freed as they stand. The
// objects themselves are not touched, and zeroing afterwards makes a second call harmless.
int fig_free_draw_order(DrawOrder* order)
{
    if (!order)
        return 0;
    if (order->order_objects)
        for (int32_t i = 0; i < order->order_layer_count; ++i)
            mem_free(order->order_objects[i]);
    mem_free(order->order_objects);
    mem_free(order->order_counts);
    *order = DrawOrder{};
    return 1;
}

int fig_release_draw_order(DrawOrder* order)
{
    return fig_free_draw_order(order);
}

int fig_copy_draw_order(DrawOrder* target, const DrawOrder* source)
{
    if (!target)
        return 0;
    // Without this exit, copying an order onto itself would free the source before reading it.
    if (target == source)
        return 1;
    fig_free_draw_order(target);
    if (!source)
        return 0;
    int32_t layers = source->order_layer_count;
    if (layers > 0 && source->order_counts && source->order_objects) {
        target->order_counts = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * static_cast<size_t>(layers)));
        target->order_objects =
            static_cast<FigObject***>(mem_alloc_zeroed(sizeof(FigObject**) * static_cast<size_t>(layers)));
        // Set before the allocation check; the arrays are zeroed, so freeing a partly filled
        // target meets only null or finished entries.
        target->order_layer_count = layers;
        if (!target->order_counts || !target->order_objects) {
            fig_free_draw_order(target);
            return 0;
        }
        for (int32_t i = 0; i < layers; ++i) {
            int32_t n = source->order_counts[i];
            // An empty layer keeps its zeroed entry, so layer indexes still match the source.
            if (n <= 0 || !source->order_objects[i])
                continue;
            // Duplicates the pointer array, not the objects, so a copy is usable only while those
            // objects exist.
            target->order_objects[i] = static_cast<FigObject**>(
                mem_dup(source->order_objects[i], sizeof(FigObject*) * static_cast<size_t>(n)));
            if (!target->order_objects[i]) {
                fig_free_draw_order(target);
                return 0;
            }
            target->order_counts[i] = n;
        }
    }
    target->order_valid = source->order_valid;
    return 1;
}

int fig_sort_draw_order(DrawOrder* order)
{
    if (!order)
        return 0;
    for (int32_t i = 0; i < order->order_layer_count; ++i) {
        int32_t n = order->order_counts ? order->order_counts[i] : 0;
        FigObject** items = order->order_objects ? order->order_objects[i] : nullptr;
        if (n > 0 && !items)
            return 0;
        // Slots are written per layer: an object on two layers gets the
        // slot of the layer being sorted.
        for (int32_t j = 0; j < n; ++j) {
            FigObject* obj = items[j];
            if (!obj || !obj->details->view_state)
                return 0;
            // The slot is the position before sorting, so objects of one class keep their figure
            // order. Classes 3, 5, 0, 3 in slots 0 to 3 come out as slots 2, 0, 3, 1.
            obj->details->view_state->draw_slot = j;
            obj->details->view_state->draw_class = obj_draw_class(obj);
        }
        if (n > 1)
            std::stable_sort(items, items + n, draw_before);
    }
    return 1;
}

int fig_build_draw_order(Figure* fig)
{
    if (!fig)
        return 0;
    DrawOrder* cache = &fig->draw_order;
    // Freeing also clears the valid flag, so a build that fails below leaves the cache stale and
    // the next request tries again.
    fig_free_draw_order(cache);
    if (!fig->objects)
        return 0;
    int32_t layers = fig->layer_count;
    if (layers > 0 && fig->layers && fig->objects->first) {
        cache->order_counts = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * static_cast<size_t>(layers)));
        cache->order_objects =
            static_cast<FigObject***>(mem_alloc_zeroed(sizeof(FigObject**) * static_cast<size_t>(layers)));
        cache->order_layer_count = layers;
        if (!cache->order_counts || !cache->order_objects) {
            fig_free_draw_order(cache);
            return 0;
        }
        for (int32_t i = 0; i < layers; ++i) {
            if (!build_layer(fig, fig->layers[i], &cache->order_objects[i], &cache->order_counts[i])) {
                fig_free_draw_order(cache);
                return 0;
            }
        }
        if (!fig_sort_draw_order(cache)) {
            fig_free_draw_order(cache);
            return 0;
        }
    }
    // Also reached for a figure with no layers or an empty object list: an order with zero layers
    // is a valid result and is not rebuilt on each request.
    cache->order_valid = 1;
    return 1;
}

int fig_get_draw_order(Figure* fig, DrawOrder* out)
{
    if (!out)
        return 0;
    // The output is freed on both paths, here or inside the copy, so it must be zeroed before its
    // first use.
    if (!fig || (!fig->draw_order.order_valid && !fig_build_draw_order(fig))) {
        fig_free_draw_order(out);
        return 0;
    }
    return fig_copy_draw_order(out, &fig->draw_order);
}
