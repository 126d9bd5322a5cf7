/*
 * Builds a document record with its figure, histories, overlays and default setup, tears it down
 * again, and gives the host guarded calls that read or change the figure inside. doc_create runs
 * the stages in a fixed order: doc_init fills the record, then come the figure and style applier,
 * the services, the profile, the hooks and the page setup. If any stage fails, doc_delete takes
 * the half-built record apart, so doc_destroy has to cope with members that were never made. The
 * later calls reach the figure through figure_of and report changes by raising bits in doc->dirty.
 * Edits that belong in the undo history also run between doc_begin_modification and
 * doc_end_modification.
 */
#include "document/doc_lifecycle.h"

#include "document/app_context.h"
#include "document/doc_hooks.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/fig_text.h"
#include "document/kmt_area.h"
#include "document/figure_services.h"
#include "document/media_store.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/selection_props.h"
#include "document/style_applier.h"
#include "document/tool_layout.h"
#include "formats/seq_xml.h"
#include "formats/res_catalog.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_view.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/history.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/setters.h"
#include "kernel/snapshots.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/seq_capture.h"

namespace {

const int32_t kCapturing = 2;
// The play_state value at which doc_get_cursor_shape stops using the figure's own cursor; the key
// handlers compare play_state with the same number to refuse keys.
const int32_t kPlaying = 2;
const int32_t kMediaNameCapacity = 8;

// Raised together by the calls that change the selection, so that both the selection and the drawn
// content count as out of date.
const uint32_t kSelectionBits = DIRTY_SELECTION | DIRTY_CONTENT;
const uint32_t kDesignationBits = DIRTY_TOOL | DIRTY_CONTENT;

// The values are positional: their order must follow the fields of DocSettings, and the labels
// beside them bind nothing. doc_init copies the whole set into each new record.
const DocSettings kDefaultSettings = {
    1, // realistic
    0, // level
    1, // tooltips
    1, // undoredo
    1, // undo active
    0, // pages browser
    1, // autosave
    1, // turn page enabled
    1, // turn page active
    0, // right to left
    0, // arrows
    0, // animated
};

// The default style of each slot in a new creator's or translator's
// document: point shape, arrow shape, pen size, pen colour, filled, fill
// colour.
const DocStyleSlot kDefaultStyles[DOC_STYLE_SLOT_COUNT] = {
    {2, 0, 2, {0.8, 0.2, 0.2, 1}, 0, {0.8, 0.2, 0.2, 0.5}},          // point
    {0, 2, 2, {0, 0, 1, 1}, 0, {0, 0, 0, 0}},                        // line
    {0, 1, 2, {0.2, 0.8, 0.2, 1}, 0, {0, 0, 0, 0}},                  // vector
    {0, 0, 2, {0, 0.5, 0, 1}, 1, {0, 0.5, 0, 0.1}},                  // circle
    {0, 0, 2, {0.1, 0.7, 0.3, 1}, 0, {0, 0.5, 0, 0.1}},              // arccircle
    {0, 0, 2, {1, 0.1, 0.1, 1}, 1, {1, 0.1, 0.1, 0.2}},              // polygon
    {0, 0, 2, {0.8, 0.2, 0.2, 1}, 0, {0, 0, 0, 0}},                  // locus
    {0, 0, 2, {0.2, 0.2, 0.8, 1}, 0, {0, 0, 0, 0}},                  // graph
    {0, 0, 2, {0.2, 0.2, 0.8, 1}, 1, {0.2, 0.2, 0.8, 0.1}},          // conic
    {0, 0, 2, {0, 0, 0, 1}, 0, {1, 1, 1, 1}},                        // text
    {0, 0, 2, {0, 0, 0, 1}, 1, {1, 1, 1, 1}},                        // textzone
    {0, 0, 2, {0, 0, 0, 1}, 1, {1, 0.95, 0.8, 1}},                   // textnote
    {0, 0, 2, {0.8, 0.2, 0.2, 1}, 0, {1, 1, 1, 1}},                  // button
    {0, 0, 2, {0.8, 0.2, 0.2, 1}, 1, {0, 0.5, 1, 1}},                // prism
    {0, 0, 2, {0.8, 0.2, 0.2, 1}, 1, {0.2, 0.2, 0.8, 1}},            // pyramid
    {0, 0, 2, {0.8, 0.8, 0.8, 1}, 1, {1, 0.5, 0, 1}},                // regularpolyhedron
    {0, 0, 2, {0.55, 0.55, 0.55, 1}, 1, {1, 1, 0.5, 1}},             // net
    {0, 0, 2, {0.8, 0.2, 0.2, 1}, 1, {1, 1, 0, 1}},                  // cylinder
    {0, 0, 2, {0.8, 0.2, 0.2, 1}, 1, {1, 0, 1, 1}},                  // cone
    {0, 0, 2, {0.8, 0.2, 0.2, 1}, 1, {0, 1, 0, 1}},                  // sphere
    {0, 0, 2, {0.5, 0.5, 0.5, 1}, 1, {0.8, 0.8, 0.8, 1}},            // model3
    {0, 0, 2, {41 / 255.0, 171 / 255.0, 226 / 255.0, 1}, 0, {0.92, 0.92, 0.92, 1}}, // slider
    {0, 0, 2, {0, 0, 0, 1}, 0, {1, 1, 1, 1}},                        // qcm
    {0, 0, 2, {0, 0, 0, 1}, 1, {1, 1, 1, 1}},                        // cellarray
    {0, 0, 2, {0.4, 0.4, 0.4, 1}, 1, {1, 1, 1, 1}},                  // dataview
    {0, 0, 2, {0.5, 0.5, 0.5, 0.3}, 1, {0.8, 0.8, 0.8, 0.1}},        // grid
    {0, 1, 2, {0.3, 0.3, 0.3, 1}, 0, {0, 0, 0, 0}},                  // axis
    {0, 0, 2, {0.8, 0.8, 0.8, 1}, 1, {1, 0.5, 0, 1}},                // facet
    {0, 0, 2, {0, 0, 0, 1}, 0, {1, 1, 1, 1}},                        // media
    {0, 0, 2, {0, 1, 0, 0}, 0, {0, 1, 0, 1}},                        // group
    {2, 0, 2, {0, 0, 1, 1}, 0, {0, 0, 1, 0.1}},                      // trace
    {0, 0, 2, {1, 0.1, 0.1, 1}, 1, {1, 0.1, 0.1, 0.2}},              // container
};

// Takes a null document, so callers can test the returned figure alone: a non-null figure also
// proves that doc is non-null.
Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

// Frees an array that owns its items: each text first, then the array, since the pointers to the
// texts are lost with it. The holder is nulled, so a second call does nothing.
void free_texts(PtrArray** holder)
{
    if (!*holder)
        return;
    for (int32_t i = 0; i < (*holder)->count; ++i)
        mem_free((*holder)->items[i]);
    ptr_array_free(*holder);
    *holder = nullptr;
}

// Frees the array alone, not what its items point to. Whatever the items own must be released
// beforehand, as doc_destroy does with doc_clear_layers and doc_clear_pages.
void free_array(PtrArray** holder)
{
    ptr_array_free(*holder);
    *holder = nullptr;
}

FigObject* first_object(Figure* fig)
{
    return fig && fig->objects ? fig->objects->first : nullptr;
}

// Runs a change of the whole figure that needs no bracket, then raises its
// bits: 1, or 0 without a figure.
int change_figure(DocRecord* doc, uint32_t bits, void (*change)(Figure*))
{
    // The change is a plain function pointer, so callers can pass only lambdas without captures;
    // anything they need must come from the figure.
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    change(fig);
    // The change returns nothing, so the bits are raised even when it altered nothing in the
    // figure.
    doc->dirty |= bits;
    return 1;
}

// Second half of an edit whose caller has already opened the modification; calling it without that
// would end a bracket the caller does not own.
void finish_edit(DocRecord* doc, uint32_t bits)
{
    doc_end_modification(doc);
    doc->dirty |= bits;
}

} // namespace

// ---- Lifecycle ----------------------------------------------------------------------------

int doc_init_calculator_placement(CalculatorPlacement* out)
{
    if (!out)
        return 0;
    *out = CalculatorPlacement{1, 1, 2, 0.0, 0.0};
    // The position is read from a temporary figure, so it matches what fig_new gives a real one.
    // If that figure cannot be made, out still holds the fixed values with position 0, 0, and the
    // result is 0.
    Figure* scratch = fig_new();
    if (!scratch)
        return 0;
    out->x = scratch->calculator_x;
    out->y = scratch->calculator_y;
    fig_free(&scratch);
    return 1;
}

// Overwrites the record without freeing anything, so it must be given a fresh or destroyed one; on
// a record in use, its allocations would be lost. A result of 0 for a non-null document means that
// some part could not be made while others may exist, and the caller must still destroy the
// record.
int doc_init(DocRecord* doc)
{
    if (!doc)
        return 0;
    *doc = DocRecord{};
    doc->properties.score = -1;
    doc->profile = DOC_PROFILE_PLAYER;
    doc->start_azimuth = 0.0;
    doc->start_elevation = 90.0;
    bool placed = doc_init_calculator_placement(&doc->start_calculator);
    doc->idle_redraw_interval = 100.0;
    // A third of the idle interval, about 33.3 against 100, so redraws come three times as often
    // during animation.
    doc->animation_redraw_interval = 100.0 / 3.0;
    doc->settings = kDefaultSettings;
    // The two histories share their entry callbacks but are separate objects, each freed on its
    // own in doc_destroy.
    doc->capture_history = hist_new(hist_capture_entry, hist_restore_entry, hist_free_entry);
    doc->undo_history = hist_new(hist_capture_entry, hist_restore_entry, hist_free_entry);
    // The application context may be absent; the resource catalog is then created with a null
    // string catalog.
    AppContext* ctx = ctx_get();
    doc->resources = res_new(ctx ? ctx->string_catalog : nullptr, 1);
    doc->overlays = ptr_array_new(1);
    // Checked only at the end, so one failed allocation does not stop the others from being tried,
    // and every member is either made or null when the caller cleans up.
    return placed && doc->capture_history && doc->undo_history && doc->resources && doc->overlays ? 1 : 0;
}

// Releases what the record holds but not the record itself, which suits a record that doc_create
// did not allocate. The host pointer is left alone, as it belongs to the host.
void doc_destroy(DocRecord* doc)
{
    if (!doc)
        return;
    str_free(&doc->location);
    str_free(&doc->window_context);
    str_free(&doc->default_font_face);
    str_free(&doc->default_text_markup);
    str_free(&doc->read_version);
    str_free(&doc->read_platform);
    free_texts(&doc->media_names);
    res_free(&doc->resources);
    delete doc->steps;
    doc->steps = nullptr;
    doc_free_inner_brackets(doc);
    hist_free(&doc->capture_history);
    doc_free_action_requests(&doc->action_requests);
    // The layers are cleared while their array still exists; freeing the array first would leave
    // nothing to walk. The pages below follow the same order.
    doc_clear_layers(doc);
    free_array(&doc->layers);
    doc_clear_pages(doc);
    free_array(&doc->pages);
    hist_free(&doc->undo_history);
    media_free_all(doc);
    docprops_free(&doc->properties);
    free_texts(&doc->stored_copy);
    tool_layout_free(&doc->toolbar);
    // The applier was created on the figure, so it goes before the figure does.
    style_applier_free(doc->style_applier);
    doc->style_applier = nullptr;
    if (doc->figure) {
        // The back pointer is cut first, so nothing that runs while the figure is being freed can
        // reach this partly destroyed document through it. The sequence state is found through the
        // figure and must therefore go before fig_free.
        doc->figure->document = nullptr;
        seq_free_state(doc->figure);
        fig_free(&doc->figure);
    }
    // Each area is freed as its own class, through its row.
    overlays_free_all(doc->overlays);
    free_array(&doc->overlays);
    // Only a reference, so it is nulled rather than freed; kept, it could point at an overlay that
    // has just been released.
    doc->active_overlay = nullptr;
    mem_free_and_null(&doc->message.data);
    doc->message.length = 0;
    doc->message.capacity = 0;
}

// For records from doc_create only: the memory came from mem_alloc_zeroed and goes back through
// mem_free. Host code must drop its pointer afterwards, since only the local copy is known here.
int doc_delete(DocRecord* doc)
{
    if (!doc)
        return 0;
    doc_destroy(doc);
    mem_free(doc);
    return 1;
}

int doc_apply_default_setup(DocRecord* doc, int32_t profile)
{
    if (!doc)
        return 0;
    // A profile that is none of the four named below passes both branches and applies these values
    // unchanged, without a style table.
    DocSetup setup = {0, 21.0, 14.85, 1, "Arial", 18, "", 0, 0, nullptr};
    // Editors and players work on documents made elsewhere, which bring
    // their own styles; they start from one page whose first layer is masked.
    if (profile == DOC_PROFILE_CREATOR || profile == DOC_PROFILE_TRANSLATOR) {
        setup.page_count = 3;
        // The setup only points at the static table, which outlives the call.
        setup.styles = kDefaultStyles;
    } else if (profile == DOC_PROFILE_EDITOR || profile == DOC_PROFILE_PLAYER) {
        setup.page_count = 1;
        setup.mask_first_layer = 1;
    }
    return doc_apply_setup(doc, &setup) ? 1 : 0;
}

DocRecord* doc_create(int32_t profile)
{
    DocRecord* doc = static_cast<DocRecord*>(mem_alloc_zeroed(sizeof(DocRecord)));
    if (!doc)
        return nullptr;
    // The order of the tests matters: the figure is made only after doc_init, which would wipe the
    // pointer, and the style applier needs the finished figure.
    if (!doc_init(doc) || !(doc->figure = fig_new()) || !(doc->style_applier = style_applier_new(doc->figure))) {
        doc_delete(doc);
        return nullptr;
    }
    Figure* fig = doc->figure;
    doc_install_figure_services(fig);
    fig->document = doc;
    // The settings of a fresh figure first, then the profile: resetting
    // after it would drop the translator's event filter, and a new
    // translator document would run every script of its pages.
    fig_set_zoom(fig, 1.0);
    fig_reset_settings(fig);
    fig->view_3d = 1;
    fig->y_down = 1;
    if (!doc_set_profile(doc, profile)) {
        doc_delete(doc);
        return nullptr;
    }
    doc_install_hooks(fig);
    if (!doc_apply_default_setup(doc, profile)) {
        doc_delete(doc);
        return nullptr;
    }
    // Set last, once the setup has run. The first key press or release that the figure handles
    // clears it again.
    if (profile == DOC_PROFILE_PLAYER)
        doc->untouched = 1;
    return doc;
}

// ---- Accessors ----------------------------------------------------------------------------

Figure* doc_get_figure(DocRecord* doc)
{
    return figure_of(doc);
}

int doc_set_host(DocRecord* doc, void* host)
{
    if (!doc)
        return 0;
    doc->host = host;
    return 1;
}

void* doc_get_host(DocRecord* doc)
{
    return doc ? doc->host : nullptr;
}

int doc_set_location(DocRecord* doc, const char* location)
{
    return doc ? str_assign(&doc->location, location) : 0;
}

int doc_set_window_context(DocRecord* doc, const char* text)
{
    return doc ? str_assign(&doc->window_context, text) : 0;
}

const char* doc_get_window_context(DocRecord* doc)
{
    return doc ? doc->window_context : nullptr;
}

int doc_clear_window_context(DocRecord* doc)
{
    if (!doc)
        return 0;
    str_free(&doc->window_context);
    return 1;
}

int doc_set_host_callback(DocRecord* doc, DocHostCallback callback)
{
    if (!doc)
        return 0;
    doc->host_callback = callback;
    return 1;
}

// The old names are gone before the new array is requested, so a failed allocation returns 0 and
// leaves the document with no name array at all.
int doc_reset_media_names(DocRecord* doc)
{
    if (!doc)
        return 0;
    free_texts(&doc->media_names);
    doc->media_names = ptr_array_new(kMediaNameCapacity);
    return doc->media_names ? 1 : 0;
}

// ---- Selection ----------------------------------------------------------------------------

bool doc_selection_is_empty(DocRecord* doc)
{
    return fig_selected_count(figure_of(doc)) == 0;
}

// Tells the host only none, one or several: 0 snapshots give 0, 1 gives 1, and 5 give 2. A missing
// figure or snapshot list counts as none.
int32_t doc_snapshot_count_class(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    const int32_t count = fig && fig->snapshots ? fig->snapshots->count : 0;
    return count <= 0 ? 0 : count == 1 ? 1 : 2;
}

int doc_select_layer_objects(DocRecord* doc, int32_t layer)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    // With another tool active or a sequence being recorded the selection stays as it is, yet the
    // result is 1: the request counts as handled, and 0 is kept for a missing figure.
    if (fig->current_tool != TOOL_CMD_POINTER || fig->sequence_recording)
        return 1;
    fig_select_layer(1, fig, layer, 1);
    fig->locks_suspended = 0;
    doc->dirty |= kSelectionBits;
    return 1;
}

int doc_deselect_all(DocRecord* doc)
{
    return change_figure(doc, kSelectionBits, [](Figure* fig) {
        fig_select_all(fig, 0, 0);
        fig->locks_suspended = 0;
    });
}

int doc_clear_hover(DocRecord* doc)
{
    return change_figure(doc, DIRTY_CONTENT, [](Figure* fig) { fig_set_hot_all(0, fig); });
}

int doc_clear_designation(DocRecord* doc)
{
    return change_figure(doc, kDesignationBits, [](Figure* fig) { fig_set_designation_all(0, fig); });
}

bool doc_current_layer_is_empty(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    int32_t layer = 0;
    // With no figure, no pages, current page 0 or no active layer there is nothing to look
    // through, and the layer is reported as empty.
    if (!fig || ptr_array_count(doc->pages) == 0 || doc->current_page == 0 || !fig_get_active_layer(fig, &layer))
        return true;
    for (FigObject* obj = first_object(fig); obj; obj = obj->next)
        if (obj_in_layer(obj, layer))
            return false;
    return true;
}

int doc_merge_figure_text(DocRecord* doc, const char* text, int32_t length)
{
    Figure* fig = figure_of(doc);
    // The text is passed on with its length, so a length below 1 is refused before any bracket or
    // snapshot is made.
    if (!fig || !text || length < 1)
        return 0;
    // A refused text may stop half-way through its objects: the bracket's
    // own snapshot puts back what it read before it stopped, or, where no
    // bracket is kept, a snapshot taken for that alone.
    const bool bracketed = doc_begin_modification(doc, 0) == 1;
    // From here on exactly one way back exists: the open bracket or this snapshot. Without either,
    // the merge is refused before the figure is touched.
    HistoryNode* before = bracketed ? nullptr : doc_take_snapshot(doc);
    if (!bracketed && !before)
        return 0;
    FigureReadRequest request;
    fig_read_request_init(&request);
    // The text comes from outside this document: its layer numbers mean
    // nothing here, and objects on no layer would never show.
    request.put_on_active_layer = 1;
    const int read = fig_merge_text(&request, fig, length, text);
    // Freed before the result is judged, so the failing and the successful path both release it.
    fig_read_request_free(&request);
    if (read != 1) {
        if (bracketed)
            doc_revert_modification(doc);
        else
            doc_restore_snapshot(doc, before, 1);
        // Even a refused merge may have changed the figure and put it back, so the content has to
        // be redrawn.
        doc->dirty |= DIRTY_CONTENT;
        return 0;
    }
    if (bracketed)
        doc_end_modification(doc);
    else
        doc_restore_snapshot(doc, before, 0);
    doc->dirty |= DIRTY_SELECTION | DIRTY_CONTENT;
    return 1;
}

int32_t doc_get_cursor_shape(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    // The order decides: an active graphic area supplies its own cursor, even during playback. Any
    // other active overlay, or playback, gives shape 1, and only then does the figure's pointer
    // count.
    if (const KmtGraphicArea* active = kmt_graphic(doc->active_overlay))
        return active->cursor;
    if (doc->active_overlay || doc->play_state == kPlaying)
        return 1;
    return fig->pointer.cursor;
}

// ---- Numbers and questions ------------------------------------------------------------------

int doc_set_number_decimals(DocRecord* doc, int32_t n)
{
    Figure* fig = figure_of(doc);
    if (!fig || n < 0)
        return 0;
    // Opened only after the checks, so no early return can leave the modification open.
    // finish_edit then closes it and raises the content bit even when the setter reports 0.
    doc_begin_modification(doc, 1);
    int done = fig_set_number_decimals(fig, n);
    finish_edit(doc, DIRTY_CONTENT);
    return done;
}

int32_t doc_get_number_decimals(DocRecord* doc)
{
    return fig_get_number_decimals(figure_of(doc));
}

int doc_set_coordsystem_clipping(DocRecord* doc, int flag)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    doc_begin_modification(doc, 1);
    int done = fig_set_coordsystem_clipping(fig, flag);
    finish_edit(doc, DIRTY_CONTENT);
    return done;
}

int doc_is_coordsystem_clipping(DocRecord* doc)
{
    return fig_is_coordsystem_clipping(figure_of(doc));
}

int doc_copy_correct_flags(int32_t count, DocCorrectFlagFn flag_of, void* question, int32_t* out_count,
                           int32_t flags[DOC_MCQ_MAX_RESPONSES])
{
    if (!flag_of || !out_count || !flags)
        return 0;
    // The whole array is cleared first, so entries beyond the copied ones read as not correct
    // rather than holding old values.
    for (int32_t i = 0; i < DOC_MCQ_MAX_RESPONSES; ++i)
        flags[i] = 0;
    // A question may have more answers than the host's array holds.
    int32_t copied = count < 0 ? 0 : (count > DOC_MCQ_MAX_RESPONSES ? DOC_MCQ_MAX_RESPONSES : count);
    // Answers are numbered from 1 for the callback but stored from 0: with count 3 it is asked
    // about 1, 2 and 3, and the results land in flags[0] to flags[2]. A negative count asks
    // nothing and reports 0.
    for (int32_t i = 0; i < copied; ++i)
        flags[i] = flag_of(question, i + 1) ? 1 : 0;
    *out_count = copied;
    return 1;
}

int doc_get_mcq_correct_responses(DocRecord* doc, int32_t* out_count, int32_t* out_flags)
{
    // Set before the other checks, so a caller that ignores the result still reads no answers. The
    // flags, in contrast, stay untouched when the figure is missing.
    if (out_count)
        *out_count = 0;
    Figure* fig = figure_of(doc);
    if (!fig || !out_count || !out_flags)
        return 0;
    for (int32_t i = 0; i < DOC_MCQ_MAX_RESPONSES; ++i)
        out_flags[i] = 0;
    // The capacity goes along so that the figure's side knows how many flags the host's array can
    // take.
    return fig_get_mcq_correct_responses(fig, out_count, out_flags, DOC_MCQ_MAX_RESPONSES);
}
