/*
 * Keeps the working state around edits of a figure: shape snapshots and saved point positions for
 * gestures, renumbered ids, the setup of a new object, and the block and input lists that the
 * figure holds. The functions mostly stand alone and report failure through their return value.
 * The snapshot is the exception: its three steps fill one set of drag buffers per object, and the
 * last step may read what the first one stored.
 */
#include "kernel/figure_context.h"

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_state.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

bool holds(void* const* array, int32_t count, const void* p)
{
    for (int32_t i = 0; i < count; ++i)
        if (array[i] == p)
            return true;
    return false;
}

// Null stands for an empty list as well as for a failed allocation, so the callers below treat
// both as failure.
template <class T>
T* copy_of(const T* items, int32_t count)
{
    return count > 0 ? static_cast<T*>(mem_dup(items, sizeof(T) * static_cast<size_t>(count))) : nullptr;
}

// The polygons whose vertices a gesture keeps: by points and regular.
bool vertex_polygon(FigObject* obj)
{
    return obj_polygon_first_vertex_parent(obj) >= 0;
}

// A snapshot already held is left alone, so repeated calls keep the first shape rather than the
// current one. An object that is not a vertex polygon fails here.
bool keep_vertices(FigObject* obj, DragBuffers* drag)
{
    if (drag->drag_vertices)
        return true;
    int32_t count = 0;
    const Vec2* points = vertex_polygon(obj) ? obj_get_polygon_points(obj, &count) : nullptr;
    if (!points || count <= 0 || !(drag->drag_vertices = copy_of(points, count)))
        return false;
    drag->drag_vertex_count = count;
    return true;
}

// Positions are stored in parent order, one for each parent. A single parent without a point
// position fails the whole step, and nothing is stored.
bool keep_parent_positions(FigObject* obj, DragBuffers* drag)
{
    if (drag->drag_parent_positions)
        return true;
    if (obj->parent_count <= 0)
        return false;
    WorkStack<Vec2> positions;
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        Vec2 at = {};
        if (!obj_get_point(obj->parents[i], &at) || !positions.push(at))
            return false;
    }
    if (!(drag->drag_parent_positions = copy_of(positions.items, positions.count)))
        return false;
    drag->drag_parent_count = positions.count;
    return true;
}

// A group's outline, two points a segment; an object outside groups its
// own edges, vertex i to vertex i + 1 and the last back to the first.
bool keep_segments(FigObject* obj, DragBuffers* drag)
{
    if (drag->drag_segments)
        return true;
    WorkStack<Vec2> ends;
    if (FigObject* group = obj_get_outermost_owner(obj)) {
        int32_t count = 0;
        const CompositeSegment* outline = obj_get_composite_values(group, &count);
        for (int32_t i = 0; outline && i < count; ++i)
            if (!ends.push(outline[i].a) || !ends.push(outline[i].b))
                return false;
    } else {
        // Relies on keep_vertices having filled the buffer. A triangle pushes v0 v1, v1 v2, v2 v0:
        // six points, stored as a segment count of 3.
        const Vec2* v = drag->drag_vertices;
        int32_t n = drag->drag_vertex_count;
        for (int32_t i = 0; i < n; ++i)
            if (!ends.push(v[i]) || !ends.push(v[(i + 1) % n]))
                return false;
    }
    if (!(drag->drag_segments = copy_of(ends.items, ends.count)))
        return false;
    drag->drag_segment_count = ends.count / 2;
    return true;
}

}  // namespace

// Appends the non-null pointers not yet in the array and returns 1 if it grew, 0 if nothing was
// new, -1 on bad arguments or lack of memory. With {a} and the source {a, b, null, b} the result
// is {a, b} and 1: the second b is found because each search covers the entries just added.
int mem_add_unique_ptrs(int32_t* count, int32_t source_count, void* const* source, void*** array)
{
    if (!count || !array || *count < 0 || source_count < 0 || (source_count > 0 && !source))
        return -1;
    int32_t added = 0;
    for (int32_t i = 0; i < source_count; ++i) {
        void* p = source[i];
        if (!p || holds(*array, *count, p))
            continue;
        void* grown = mem_realloc(sizeof(void*) * static_cast<size_t>(*count + 1), *array);
        if (!grown) {
            // The entries added so far go again, so the array is as it was.
            *count -= added;
            return -1;
        }
        *array = static_cast<void**>(grown);
        (*array)[(*count)++] = p;
        ++added;
    }
    return added > 0 ? 1 : 0;
}

// Gives the leaves of the outermost group around the object, or a list of just the object when
// there is no group or no leaves come back. The outputs are reset first, so a failure leaves a
// null list and a zero count.
int fig_group_leaves_or_self(FigObject*** out, int32_t* out_count, FigObject* obj, Figure* fig)
{
    if (out)
        *out = nullptr;
    if (out_count)
        *out_count = 0;
    if (!out || !out_count || !obj)
        return 0;
    FigObject* group = obj_get_outermost_owner(obj);
    if (group && obj_collect_group_leaves(group, out, out_count, fig) && *out_count > 0)
        return 1;
    // Drops whatever list the group collection may have left before the one-entry list takes its
    // place.
    mem_free_and_null(out);
    *out_count = 0;
    *out = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*)));
    if (!*out)
        return 0;
    (*out)[0] = obj;
    *out_count = 1;
    return 1;
}

// Stops at the first object that cannot be kept; the objects before it keep their snapshots.
int fig_snapshot_shapes(Figure* fig, int32_t count, FigObject* const* objects)
{
    if (!fig || count < 0 || (count > 0 && !objects))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = objects[i];
        if (!acc_current(obj) || !obj->details->view_state)
            return 0;
        DragBuffers* drag = obj_state_drag_buffers(obj->details->view_state);
        // The order matters: keep_segments builds the edges of an ungrouped polygon from the
        // vertices that keep_vertices stores.
        if (!drag || !keep_vertices(obj, drag) || !keep_parent_positions(obj, drag) || !keep_segments(obj, drag))
            return 0;
    }
    return 1;
}

// Other kinds than points are skipped, while a null entry ends the call with 0.
int fig_save_point_positions(int32_t count, FigObject* const* objects)
{
    if (count < 0 || (count > 0 && !objects))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = objects[i];
        if (!obj)
            return 0;
        if (!obj_is_point(obj))
            continue;
        ObjectState* state = obj->details->view_state;
        if (!state)
            return 0;
        // The buffer is allocated once and reused, so unlike the shape snapshot a later call
        // overwrites the saved position.
        if (!state->saved_position)
            state->saved_position = static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2)));
        if (!state->saved_position)
            return 0;
        obj_get_point(obj, state->saved_position);
    }
    return 1;
}

int fig_apply_id_remap(ObjectList* list, const IdRemap* remap)
{
    if (!list)
        return 0;
    if (!remap || remap->count <= 0)
        return 1;
    struct Renumbered {
        FigObject* obj;
        int32_t id;
    };
    // All objects are looked up by their old ids before any id changes. With the pairs 3 to 5 and
    // 5 to 3, renumbering at once would leave two objects with id 5 and the second pair could hit
    // the wrong one. It also means that a failed push leaves every id as it was.
    WorkStack<Renumbered> found;
    for (int32_t i = 0; i < remap->count; ++i) {
        const IdRemapEntry& pair = remap->entries[i];
        if (pair.old_id == 0 || pair.new_id == 0)
            continue;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj->id == pair.old_id) {
                if (!found.push({obj, pair.new_id}))
                    return 0;
                break;
            }
    }
    for (int32_t i = 0; i < found.count; ++i)
        found.items[i].obj->id = found.items[i].id;
    return 1;
}

// Needs an active layer other than 0; without one the object is left untouched.
int fig_adopt_new_object(Figure* fig, FigObject* obj)
{
    int32_t layer = 0;
    if (!fig || !obj || !fig_get_active_layer(fig, &layer) || layer == 0)
        return 0;
    obj_add_layer(obj, layer);
    fig_apply_default_style(fig, obj);
    if (!fig_init_object_state(obj, fig))
        return 0;
    fig_apply_default_locks(obj, fig);
    return 1;
}

int fig_free_block_lists(Figure* fig)
{
    if (!fig)
        return 0;
    // The head is taken by reference, so each list in the figure itself ends up null.
    for (FigDataBlock*& head : fig->pending_blocks) {
        while (FigDataBlock* block = head) {
            // The next link lives in the block, so it is read before the block is freed.
            head = block->next;
            fig->pending_block_total -= block->size;
            mem_free(block->data);
            mem_free(block);
        }
    }
    fig->pending_block_total = 0;
    return 1;
}

// Frees the strings before the array that holds them, and leaves the count at 0 for the next
// recording.
int fig_reset_pending_list(Figure* fig)
{
    if (!fig)
        return 0;
    for (int32_t i = 0; i < fig->recorded_calc_input_count; ++i)
        mem_free(fig->recorded_calc_inputs[i]);
    mem_free_and_null(&fig->recorded_calc_inputs);
    fig->recorded_calc_input_count = 0;
    return 1;
}

// Stores its own copy of the key, which fig_reset_pending_list later frees. Keys are kept in call
// order, and a repeated key is recorded again.
int fig_note_calc_input(Figure* fig, const char* key)
{
    if (!fig || !key)
        return 0;
    char* copy = str_dup(key);
    if (!copy)
        return 0;
    const size_t size = sizeof(char*) * static_cast<size_t>(fig->recorded_calc_input_count + 1);
    void* larger = mem_realloc(size, fig->recorded_calc_inputs);
    // The list and its count are still unchanged here, so only the new copy has to be released.
    if (!larger) {
        mem_free(copy);
        return 0;
    }
    fig->recorded_calc_inputs = static_cast<char**>(larger);
    fig->recorded_calc_inputs[fig->recorded_calc_input_count++] = copy;
    return 1;
}
