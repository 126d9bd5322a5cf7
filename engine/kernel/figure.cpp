// Creation and destruction of a figure, what it does for each object that a
// deletion removes, and its small per-object lists. Its state bits live in
// figure_state, its layer table in figure_layers.

#include "kernel/figure.h"

#include <initializer_list>

#include "kernel/dispatch.h"
#include "kernel/drag_record.h"
#include "kernel/draw_order.h"
#include "kernel/figure_context.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_pool.h"
#include "kernel/object_state.h"
#include "kernel/kind_table.h"
#include "kernel/snapshots.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"

namespace {

// The pointer as after a reset: nothing held, the arrow cursor.
void reset_pointer(Figure* fig)
{
    // The press times, the speed filter and the flags all go back to zero; the cursor is the one
    // field whose resting value is not 0, so it is set afterwards.
    fig->pointer = PointerState{};
    fig->pointer.cursor = 1;
}

// The lists that hold objects of the figure besides the object list.
void free_object_lists(Figure* fig)
{
    // Each array is nulled together with its count, because a cleared figure stays in use:
    // fig_forget_object still walks these lists and must find them empty.
    fig_free_draw_order(&fig->draw_order);
    mem_free_and_null(&fig->layers);
    fig->layer_count = 0;
    mem_free_and_null(&fig->animated_objects);
    fig->animated_count = 0;
    mem_free_and_null(&fig->index_objects);
    fig->index_count = 0;
    mem_free_and_null(&fig->scattered);
    fig->scattered_count = 0;
}

// Goes through the tools' service when one is installed; a figure without services has no tool
// engine to tell, so only the identifier is set.
void activate_pointer_tool(Figure* fig)
{
    if (fig->services && fig->services->activate_tool)
        fig->services->activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    else
        fig->current_tool = TOOL_CMD_POINTER;
}

}  // namespace

Figure* fig_new(void)
{
    // Zeroed memory gives null pointers, zero counts and no services, so only fields with another
    // starting value are set below. fig_reset_settings also relies on it, since it frees the event
    // filter.
    Figure* fig = static_cast<Figure*>(mem_alloc_zeroed(sizeof(Figure)));
    if (!fig)
        return nullptr;
    fig->objects = obj_list_new();
    if (!fig->objects) {
        mem_free(fig);
        return nullptr;
    }
    fig_install_callbacks(fig, fig->objects);
    reset_pointer(fig);
    fig->current_tool = TOOL_CMD_POINTER;
    fig->zoom = 1.0;
    fig->px_per_unit_x = 37.8;
    fig->px_per_unit_y = 37.8;
    fig->animation_speed = kDefaultAnimationSpeed;
    fig_reset_settings(fig);
    fig_init_all_object_states(fig);
    return fig;
}

int fig_reset_settings(Figure* fig)
{
    if (!fig)
        return 0;
    fig->y_down = 1;
    // All four entries of the colour are set, the fourth included, not just the first three.
    for (double& channel : fig->back_color)
        channel = 1.0;
    fig->grid_step = 0.5;
    fig->timer_mode = 1;
    fig->animation_state = 0;
    fig->pick_interior_mode = 2;
    fig->pick_hollow_mode = 1;
    fig->free_rotation_mode = 1;
    fig->block_magnetization_mode = 1;
    fig->tooltip_mode = 1;
    fig->selection_rect_mode = 1;
    fig->drag_figure_mode = 0;
    fig->edit_text_one_click = 0;
    fig->uncheck_mcq_button_mode = 0;
    fig->blink_phase = 0;
    fig->movelock_mode = 1;
    fig->editlock_mode = 1;
    fig->authoring_display = 1;
    fig->revealed = 0;
    mem_free_and_null(&fig->event_filter);
    fig->calculator_mode = 1;
    fig->calculator_settable_mode = 1;
    fig->calculator_precision = 2;
    return 1;
}

int fig_release_loaded_sequence(Figure* fig)
{
    if (!fig)
        return 0;
    // Each step is a separately owned text, so the texts go before the array that holds their
    // pointers.
    for (int32_t i = 0; i < fig->loaded_step_count; ++i)
        mem_free(fig->loaded_steps[i]);
    mem_free_and_null(&fig->loaded_steps);
    fig->loaded_step_count = 0;
    return 1;
}

int fig_clear_contents(Figure* fig)
{
    if (!fig)
        return 0;
    // Editing ends first, while the edited text still exists and the pointer and lists are
    // untouched; the objects are deleted only at the very end.
    if (fig->edit_text && fig->services && fig->services->end_text_edit)
        fig->services->end_text_edit(fig);
    reset_pointer(fig);
    free_object_lists(fig);
    fig->blink_phase = 0;
    fig->animation_state = 0;
    activate_pointer_tool(fig);
    // These references are dropped before the deletion below, so no field cleared here points at
    // an object while the list is being emptied.
    fig->work_ref1 = nullptr;
    fig->work_ref2 = nullptr;
    fig->calculator_object = nullptr;
    fig->calculator_last_number = nullptr;
    fig->calculator_result = nullptr;
    fig_reset_pending_list(fig);
    fig->calculator_entry = 0;
    fig_snapshots_free(&fig->snapshots);
    // The per-object clean-up still runs for each object deleted, to release its view state and
    // settle the counters. A figure without an object list counts as cleared.
    return fig->objects ? obj_list_delete_all(fig_forget_object, fig->objects, fig) : 1;
}

// Frees the state with what it owns: back to the pool it was made in
// (see make_object_state), or to the heap.
static void free_view_state(FigObject* obj, void*)
{
    ObjectState* state = obj->details->view_state;
    if (!state)
        return;
    mem_free(state->animation);
    mem_free(state->text_cache);
    obj_state_free_drag_buffers(state);
    mem_free(state->saved_position);
    // Detached before the record is released, so a second call for the same object finds null and
    // returns.
    obj->details->view_state = nullptr;
    if (obj->pool)
        obj_pool_free_side(obj->pool, state, sizeof(ObjectState));
    else
        mem_free(state);
}

int fig_free(Figure** holder)
{
    if (!holder || !*holder)
        return 0;
    Figure* fig = *holder;
    if (fig->tool && fig->services && fig->services->free_tool)
        fig->services->free_tool(&fig->tool);
    fig_free_tool_settings(fig);
    fig_release_loaded_sequence(fig);
    fig_free_block_lists(fig);
    fig_reset_pending_list(fig);
    // Nothing outlives the figure, so nothing needs to forget its objects
    // one by one: they go in one sweep, each handing back the view state
    // the figure made for it.
    if (fig->objects && !obj_list_sweep(fig->objects, free_view_state, nullptr))
        obj_list_delete_all(fig_forget_object, fig->objects, fig);
    obj_list_free(&fig->objects);
    free_object_lists(fig);
    // fig_clear_feedback frees texts and resets the count but leaves the segment array allocated,
    // so the array is freed separately here.
    mem_free(fig->feedback_segments);
    fig_clear_feedback(fig);
    // A null key frees the current hint without making a new one.
    fig_set_hint(fig, nullptr, nullptr);
    if (DragState* drag = fig->drag) {
        // The lists live inside the drag record, so their contents are freed before the record
        // itself.
        for (DragList* list : {&drag->moved, &drag->rotated, &drag->templates, &drag->pieces, &drag->pieceLeaves})
            drag_list_free(list);
        mem_free(drag);
    }
    fig_snapshots_free(&fig->snapshots);
    mem_free(fig->held_objects);
    mem_free(fig->labels_in_progress);
    mem_free(fig->recorded_ids);
    mem_free(fig->visited);
    mem_free(fig->event_filter);
    mem_free(fig->edit_owned_text);
    mem_free(fig->serial_map);
    // Both hold plain records that own nothing.
    mem_free(fig->timers);
    mem_free(fig->script_animations);
    mem_free(fig);
    *holder = nullptr;
    return 1;
}

// Closes the gaps in place and keeps the order of the rest: removing A from A, B, A, C leaves B, C
// and a count of 2. The array is not shrunk and the places past the new count keep old pointers,
// so readers must stop at the count.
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

// The same compaction as forget_in_array, for records matched by their object; kept never runs
// ahead of i, so no entry is overwritten before it is read.
static void forget_scattered(Figure* fig, FigObject* obj)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < fig->scattered_count; ++i)
        if (fig->scattered[i].object != obj)
            fig->scattered[kept++] = fig->scattered[i];
    fig->scattered_count = kept;
}

static void clear_if(FigObject** slot, FigObject* obj)
{
    if (*slot == obj)
        *slot = nullptr;
}

// Labels of the drag feedback that follow the object go with it.
static void forget_feedback_labels(Figure* fig, FigObject* obj)
{
    // With labels anchored to A, B, A and A leaving, the first and third texts are freed, B's
    // label moves to place 0, and places 1 and 2 are blanked.
    FigFeedback& f = fig->feedback;
    int32_t kept = 0;
    for (int32_t i = 0; i < f.label_count && i < FEEDBACK_MAX_LABELS; ++i) {
        if (f.labels[i].anchor == obj) {
            mem_free(f.labels[i].text);
            continue;
        }
        f.labels[kept++] = f.labels[i];
    }
    // A moved label's old place still holds the same text pointer; blanking it leaves one owner
    // for each text.
    for (int32_t i = kept; i < f.label_count && i < FEEDBACK_MAX_LABELS; ++i)
        f.labels[i] = FeedbackLabel{};
    f.label_count = kept;
}

// The text being edited leaves: nothing can be applied to it any more, so
// the editing record is closed as it stands and the objects made for the
// edit lose their transient marks.
static void close_text_edit_of(Figure* fig, FigObject* obj)
{
    if (fig->edit_text != obj)
        return;
    // No service is called and the edited content is not applied. The edit's target is dropped as
    // well, even when it is another object that stays.
    fig_clear_transient_marks(fig);
    fig->edit_text = nullptr;
    fig->edit_text_target = nullptr;
    mem_free_and_null(&fig->edit_owned_text);
    fig->edit_flags = 0;
}

// The per-kind counters count an object once its view state is made
// (fig_init_object_state), by the same family tests.
static void uncount_kind(Figure* fig, FigObject* obj)
{
    // An object without a view state was never counted, so taking it off would push a counter too
    // low. The tests form one chain, so an object lowers at most one counter.
    if (!obj->details->view_state)
        return;
    if (obj_kind_has(obj, TRAIT_HOLDER))
        fig->count_holders--;
    else if (obj_is_cellarray(obj))
        fig->count_cellarrays--;
    else if (obj_is_dataview(obj))
        fig->count_dataviews--;
    else if (obj_is_macro(obj))
        fig->count_macros--;
}

void fig_forget_object(FigObject* obj, void* figure)
{
    Figure* fig = static_cast<Figure*>(figure);
    if (!fig || !obj)
        return;
    // The cached order is marked stale here instead of having the object taken out of it.
    fig->draw_order.order_valid = 0;
    fig_drag_forget_object(fig, obj);
    forget_feedback_labels(fig, obj);
    if (fig->services && fig->services->forget_object)
        fig->services->forget_object(fig, obj);
    close_text_edit_of(fig, obj);
    // Snapshots refer to objects by identifier, not by pointer, and 0 stands for no identifier.
    if (obj->id != 0)
        fig_snapshots_forget(fig, obj->id);

    // The single object references of the figure. A new FigObject pointer in Figure belongs in
    // this table, or it would still point at the object after its deletion. edit_text is absent
    // because close_text_edit_of has already cleared it.
    FigObject** slots[] = {&fig->tool_target, &fig->work_ref1,      &fig->work_ref2,      &fig->calculator_object,
                           &fig->calculator_last_number, &fig->calculator_result, &fig->pressed_object, &fig->chosen_valuable, &fig->chosen_second, &fig->pending_object,
                           &fig->hover_object, &fig->hover_widget, &fig->edit_target,    &fig->drag_target,    &fig->chosen_macro,
                           &fig->active_sequence, &fig->edit_text_target};
    for (FigObject** slot : slots)
        clear_if(slot, obj);
    // The replay lists are null past their counts.
    for (int32_t i = 0; i < fig->replay_input_variable_count && i < 26; ++i)
        clear_if(&fig->replay_input_variables[i], obj);
    // Entries are nulled in place, not closed up, because the index is the variable's letter: when
    // b (index 1) goes, c must stay at index 2. The bound of 26 is the size of the array.
    for (int32_t i = 0; i < fig->replay_variable_count && i < 26; ++i)
        clear_if(&fig->replay_variables[i], obj);
    forget_in_array(&fig->held_count, fig->held_objects, obj);
    forget_in_array(&fig->labels_in_progress_count, fig->labels_in_progress, obj);
    forget_in_array(&fig->index_count, fig->index_objects, obj);
    forget_scattered(fig, obj);
    // The entry keeps its serial and only loses its object, so the map's count does not change.
    for (int32_t i = 0; i < fig->serial_map_count; ++i)
        clear_if(&fig->serial_map[i].object, obj);
    fig_remove_animated_object(fig, obj);

    fig_forget_object_flags(fig, obj);
    uncount_kind(fig, obj);

    // Last, because uncount_kind reads the view state to know whether the object was counted.
    free_view_state(obj, nullptr);
}

int fig_delete_object(FigObject** holder, Figure* fig)
{
    if (!holder || !*holder || !fig)
        return 0;
    // The object may be one of many to go: fig_forget_object is passed along so that the figure
    // drops its references to whatever is deleted.
    int done = obj_delete(fig->objects, holder, fig_forget_object, fig);
    *holder = nullptr;
    return done;
}

int fig_add_feedback_segment(const FeedbackSegment* segment, Figure* fig)
{
    if (!segment || !fig)
        return 0;
    // Capacity goes 0, 10, 20: the first segment allocates ten places and the eleventh makes it
    // twenty.
    if (fig->feedback_count == fig->feedback_capacity) {
        int32_t grown = fig->feedback_capacity + 10;
        // The result is held apart until it is known to be non-null, so on failure the figure
        // keeps its old array and capacity. mem_realloc takes the size first, unlike the standard
        // realloc.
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
    // This search is what keeps each object listed once, and an object already there needs no
    // memory.
    for (int32_t i = 0; i < fig->animated_count; ++i)
        if (fig->animated_objects[i] == obj)
            return 1;
    // The list stores no capacity, so every addition asks for exactly one place more than the
    // count: with three listed, room for four.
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
    // Removing the last object frees the array too, which returns the list to its starting state
    // of null and 0; the next addition grows it from null.
    if (fig->animated_count == 0)
        mem_free_and_null(&fig->animated_objects);
    return 1;
}

bool fig_text_is_editing(Figure* fig)
{
    return fig && fig->edit_text;
}

int fig_get_default_font(Figure* fig, char** face, char** style, double* size)
{
    if (!face || !style || !size)
        return 0;
    *face = nullptr;
    *style = nullptr;
    *size = 0.0;
    // The document's answer counts only when it returns 1 and gives a face. The style is not
    // tested, so it may be null after a successful answer.
    if (fig && fig->document_hooks.default_font && fig->document_hooks.default_font(fig, face, style, size) == 1 &&
        *face)
        return 1;
    // A hook that failed may have set one of the texts already; both are released before the
    // fallback overwrites the pointers.
    mem_free(*face);
    mem_free(*style);
    *face = str_dup("Arial");
    *style = str_dup("");
    *size = 18.0;
    return *face && *style ? 1 : 0;
}

int fig_clear_feedback(Figure* fig)
{
    if (!fig)
        return 0;
    // The owned texts must go before the record is overwritten, which would lose their pointers.
    // Anchors are only references and are left alone. The segment array and its capacity stay for
    // the next feedback.
    FigFeedback& f = fig->feedback;
    mem_free(f.hint_key);
    for (int32_t i = 0; i < f.label_count && i < FEEDBACK_MAX_LABELS; ++i)
        mem_free(f.labels[i].text);
    f = FigFeedback{};
    fig->feedback_count = 0;
    return 1;
}

static void free_hint(HoverHint* hint)
{
    if (!hint)
        return;
    // Every string field of HoverHint is listed here; a new owned string must be added to be
    // freed. Strings never set are null from the zeroed allocation.
    char* strings[] = {hint->key,      hint->mediaFile, hint->modelFile, hint->extraText,
                       hint->params,   hint->containerParams, hint->arguments};
    for (char* text : strings)
        mem_free(text);
    mem_free(hint);
}

int fig_set_hint(Figure* fig, const char* key, const char* arguments)
{
    if (!fig)
        return 0;
    // The old record goes before the new texts are copied, so key and arguments must not point
    // into it.
    free_hint(fig->hint);
    fig->hint = nullptr;
    if (!key)
        return 1;
    HoverHint* hint = static_cast<HoverHint*>(mem_alloc_zeroed(sizeof(HoverHint)));
    if (!hint)
        return 0;
    // Zeroed memory would read as role 0, a real value, so the fields that may not apply are set
    // to -1. Only the first entry of polygonInfo carries the mark; the other four stay 0.
    int32_t* roles[] = {&hint->numberRole,   &hint->pointRole,      &hint->lineShape,   &hint->conicKind,
                        &hint->polygonInfo[0], &hint->polyhedronFaces, &hint->axisTextKind, &hint->equationKind};
    for (int32_t* role : roles)
        *role = -1;
    hint->key = str_dup(key);
    hint->arguments = arguments ? str_dup(arguments) : nullptr;
    // Null arguments are a valid hint, so a missing copy is a failure only when there was
    // something to copy. The record reaches the figure only once complete; a partial one is freed
    // whole.
    if (!hint->key || (arguments && !hint->arguments)) {
        free_hint(hint);
        return 0;
    }
    fig->hint = hint;
    return 1;
}
