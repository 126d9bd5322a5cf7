/*
 * Drops what the figure still holds about an object being deleted and keeps its small object lists
 * in order. fig_delete_object passes fig_object_cleanup to obj_delete, so that each object removed
 * along with the first gets the same treatment. The clean-up clears single pointers, compacts the
 * arrays, lowers the per-kind counts and frees the view state. The feedback and animated lists are
 * grown here on demand, and their pointers and counts change only once the memory is there.
 */
#include "tools/figure_cleanup.h"

#include "kernel/dispatch.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_state.h"
#include "kernel/util.h"

// Compacts the array in place: the survivors keep their order and every duplicate of the object
// goes. The memory keeps its size; only the count drops.
static void forget_in_array(int32_t* count, FigObject** items, FigObject* obj)
{
    if (!count || !items)
        return;
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; ++i)
        if (items[i] != obj)
            items[kept++] = items[i];
    *count = kept;
}

static void clear_if(FigObject** slot, FigObject* obj)
{
    if (*slot == obj)
        *slot = nullptr;
}

void fig_object_cleanup(FigObject* obj, void* figure)
{
    Figure* fig = static_cast<Figure*>(figure);
    if (!fig || !obj)
        return;
    fig->draw_order.order_valid = 0;

    // Single pointers from the figure to an object. One left out of this table would still point
    // at the object after its deletion.
    FigObject** slots[] = {&fig->tool_target, &fig->work_ref1,      &fig->work_ref2,      &fig->calculator_object,
                           &fig->pressed_object, &fig->chosen_valuable, &fig->chosen_second, &fig->pending_object,
                           &fig->hover_object, &fig->edit_target,    &fig->drag_target,    &fig->chosen_macro,
                           &fig->active_sequence, &fig->edit_text,   &fig->edit_text_target};
    for (FigObject** slot : slots)
        clear_if(slot, obj);
    forget_in_array(&fig->held_count, fig->held_objects, obj);
    forget_in_array(&fig->labels_in_progress_count, fig->labels_in_progress, obj);
    forget_in_array(&fig->index_count, fig->index_objects, obj);
    forget_in_array(&fig->scattered_count, fig->scattered_objects, obj);
    fig_remove_animated_object(fig, obj);

    fig_forget_object_flags(fig, obj);
    // These counts are per kind, with plain and attached containers sharing one, as do plain and
    // macro data views.
    switch (obj->kind) {
    case KIND_CONTAINER:
    case KIND_ATTACHED_CONTAINER:
        fig->count_containers--;
        break;
    case KIND_CELL_ARRAY:
        fig->count_cellarrays--;
        break;
    case KIND_DATA_VIEW:
    case KIND_MACRO_DATA_VIEW:
        fig->count_dataviews--;
        break;
    case KIND_MACRO:
        fig->count_macros--;
        break;
    default:
        break;
    }

    // The two buffers hang off the state, so they are freed before it. The pointer is then nulled
    // so that nothing reaches the freed block through the object.
    if (ObjectState* state = obj->view_state) {
        mem_free(state->animation);
        mem_free(state->text_cache);
        mem_free(state);
        obj->view_state = nullptr;
    }
}

int fig_delete_object(FigObject** holder, Figure* fig)
{
    if (!holder || !*holder || !fig)
        return 0;
    // The holder is cleared whatever obj_delete returns, so callers must take the outcome from the
    // result and not from the holder.
    int done = obj_delete(fig->objects, holder, fig_object_cleanup, fig);
    *holder = nullptr;
    return done;
}

int fig_add_feedback_segment(const FeedbackSegment* segment, Figure* fig)
{
    if (!segment || !fig)
        return 0;
    // Room is added ten at a time: with 10 of 10 used, the next segment makes the capacity 20. On
    // failure the count and capacity stay as they were.
    if (fig->feedback_count == fig->feedback_capacity) {
        int32_t grown = fig->feedback_capacity + 10;
        void* larger = mem_realloc(sizeof(FeedbackSegment) * grown, fig->feedback_segments);
        if (!larger)
            return 0;
        fig->feedback_segments = static_cast<FeedbackSegment*>(larger);
        fig->feedback_capacity = grown;
    }
    fig->feedback_segments[fig->feedback_count++] = *segment;
    return 1;
}

int fig_add_animated_object(FigObject* obj, Figure* fig)
{
    if (!obj || !fig)
        return 0;
    // An object already listed counts as success and is not entered twice.
    for (int32_t i = 0; i < fig->animated_count; ++i)
        if (fig->animated_objects[i] == obj)
            return 1;
    void* larger = mem_realloc(sizeof(FigObject*) * (fig->animated_count + 1), fig->animated_objects);
    if (!larger)
        return 0;
    fig->animated_objects = static_cast<FigObject**>(larger);
    fig->animated_objects[fig->animated_count++] = obj;
    return 1;
}

int fig_remove_animated_object(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    forget_in_array(&fig->animated_count, fig->animated_objects, obj);
    // The emptied array is released and its pointer nulled, so the next add starts again from a
    // null array with a count of 0.
    if (fig->animated_count == 0)
        mem_free_and_null(&fig->animated_objects);
    return 1;
}

// The answer depends on the kind and, for built points, lines and numbers, on the build subtype;
// kinds not listed answer true.
bool obj_deletes_free_parents(FigObject* obj)
{
    if (!obj)
        return false;
    int32_t subtype = obj_get_build_subtype(obj);
    switch (obj->kind) {
    case KIND_BUILT_POINT:
        return subtype != PT_MIDDLE_2P;
    case KIND_BUILT_LINE:
        return subtype != LN_PERP_BISECTOR_2P;
    case KIND_BUILT_NUMBER:
        return subtype != SUB_X_COORDINATE && subtype != SUB_Y_COORDINATE && subtype != SUB_INSIDE_COUNTER;
    case KIND_CELL_TEXT:
    case KIND_DATA_VIEW:
    case KIND_ANGLE_MARK:
    case KIND_BUILT_ANGLE_MARK:
    case KIND_MACRO_TEXT:
    case KIND_TRACE:
    case KIND_BUILT_TRACE:
    case KIND_MACRO_TRACE:
        return false;
    // A label on a single parent answers true only for an expression or a number that is not a
    // slider. With any other number of parents it answers true.
    case KIND_LABEL: {
        if (obj->parent_count != 1)
            return true;
        FigObject* parent = obj->parents[0];
        bool number = obj_is_number(parent) && !obj_is_slider(parent);
        return number || obj_is_expression(parent);
    }
    default:
        return true;
    }
}
