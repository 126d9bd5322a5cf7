/*
 * Moves a document between its pages and edits its page list, keeping page records, layer list,
 * figure and the page numbers written in scripts in step. Turning goes through doc_goto_page,
 * which stores the new number, hands the page's layers to the figure, drops unfinished tool work
 * and may then run the page's script. Inserting, duplicating, removing and moving happen inside a
 * modification bracket and renumber script references by the numbers from before the change.
 * Duplicating gathers its allocations in a DuplicatePlan first, so the commit only hands pointers
 * over. Page scripts fire through a temporary button.
 */
#include "document/page_ops.h"
#include "document/seq_record.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "document/app_context.h"
#include "document/doc_arrange.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_tick.h"
#include "document/fig_text.h"
#include "document/layer_ops.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/script_refs.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/action_trigger.h"
#include "objects/button_kind.h"
#include "tools/tool_activate.h"

namespace {

const char kPageNameKey[] = "page_new_name";
const char kDuplicateNameKey[] = "page_new_duplicate_name";

const uint32_t kTurnBits = DIRTY_TOOL | DIRTY_CURSOR | DIRTY_STRUCTURE | DIRTY_PAGE_LIST;
const uint32_t kPageListBits = DIRTY_CONTENT | DIRTY_STRUCTURE | DIRTY_PAGE_LIST;
const uint32_t kMoveBits = DIRTY_PAGE_LIST;
const uint32_t kSelectionBits = DIRTY_SELECTION | DIRTY_CONTENT;

// Style tools that make no sense on a page without the style palette.
bool needs_style_palette(int32_t tool)
{
    return tool == TOOL_CMD_DELETE_UNLOCKED || tool == TOOL_CMD_MASK_UNLOCKED || tool == TOOL_CMD_SET_POINT_SHAPE
        || tool == TOOL_CMD_SET_PEN_SIZE || tool == TOOL_CMD_SET_FILL_COLOR || tool == TOOL_CMD_SET_PEN_FILL_COLOR;
}

void free_layer_entry(LayerEntry* layer)
{
    if (!layer)
        return;
    str_free(&layer->name);
    mem_free(layer);
}

void deselect_all(DocRecord* doc)
{
    if (doc->figure) {
        fig_select_all(doc->figure, 0, 0);
        doc->figure->locks_suspended = 0;
    }
    doc->dirty |= kSelectionBits;
}

// ---- Turning pages ---------------------------------------------------------------------------

void end_text_edit(Figure* fig)
{
    if (!fig_text_is_editing(fig) || !fig->services)
        return;
    if (fig->services->apply_text_edit)
        fig->services->apply_text_edit(fig);
    if (fig->services->end_text_edit)
        fig->services->end_text_edit(fig);
}

// A construction half made on the page left behind must not reach into
// the next one. The score tool and the number copy keep their work.
void drop_tool_work(DocRecord* doc)
{
    Figure* fig = doc->figure;
    if (!fig)
        return;
    if (fig->current_tool != TOOL_CMD_SELECT_SCORE && fig->current_tool != TOOL_CMD_NUMBER_COPY) {
        fig_abandon_tool_input(fig);
        end_text_edit(fig);
    }
    if (fig->scattered_count > 0)
        doc_unscatter(doc, 0);
}

// Deselects only for a page that exists, so a failed turn keeps the selection. The invalid number
// still goes to doc_goto_page: asking for page 4 of 3 stops the sequences and answers false.
bool turn_to(DocRecord* doc, int32_t n)
{
    if (!doc)
        return false;
    if (n >= 1 && n <= doc_page_count(doc))
        deselect_all(doc);
    return doc_goto_page(doc, n, 1);
}

// ---- Duplicating -------------------------------------------------------------------------------

// Everything a duplicate needs, made before the document changes.
struct DuplicatePlan {
    PageRecord* record;        // the copy, with its new layers; owned until inserted
    int32_t layer_count;
    LayerEntry** layers;       // the copy's new layers, owned until listed
    uint8_t* named_now;        // source layers that got their default name for the copy
    char* source_name;         // the source's new name, or null to keep it
    char* text;                // the objects of the source page
    int32_t length;
    PtrArray* layer_map;       // pairs of source and new layer ids
};

// Frees whatever the plan still owns, so it serves a plan broken off halfway as well as a
// committed one, whose handed-over pointers are null. undo_names takes default names away again
// from source layers that had none; set it only while the source is still the current page, as its
// layers are found through that record.
void plan_free(DocRecord* doc, DuplicatePlan* plan, bool undo_names)
{
    PageRecord* source = doc_current_page_record(doc);
    if (undo_names && plan->named_now && source)
        for (int32_t i = 0; i < plan->layer_count; ++i)
            if (plan->named_now[i])
                str_free(&source->layers[i].layer->name);
    if (plan->layers)
        for (int32_t i = 0; i < plan->layer_count; ++i)
            free_layer_entry(plan->layers[i]);
    mem_free(plan->layers);
    mem_free(plan->named_now);
    page_free(plan->record);
    mem_free(plan->source_name);
    mem_free(plan->text);
    ptr_array_free(plan->layer_map);
    *plan = DuplicatePlan{};
}

// Planned layers are not in the document's list yet, so the first count of them are searched too;
// otherwise two copies could get the same id.
bool id_taken(DocRecord* doc, const DuplicatePlan* plan, int32_t count, int32_t id)
{
    if (doc_find_layer(doc, id))
        return true;
    for (int32_t i = 0; i < count; ++i)
        if (plan->layers[i]->id == id)
            return true;
    return false;
}

// The ids doc_add_layer would give, one after the other.
int32_t next_free_id(DocRecord* doc, const DuplicatePlan* plan, int32_t count)
{
    // Gaps are filled first: with ids 1, 2 and 4 in the document, the first copy gets 3 and the
    // second 5. An answer of 0 makes plan_layers fail.
    for (int32_t id = 1; id < INT32_MAX; ++id)
        if (!id_taken(doc, plan, count, id))
            return id;
    return 0;
}

bool page_name_used(DocRecord* doc, const char* name)
{
    for (int32_t i = 1; i <= doc_page_count(doc); ++i)
        if (str_equal(doc_page_name(doc, i), name))
            return true;
    return false;
}

// The source's new name: the template's first candidate that no page
// uses. True with null when the source keeps its name.
bool plan_source_name(DocRecord* doc, const PageRecord* source, DuplicatePlan* plan)
{
    // The copy takes over the source's old name through page_copy_settings, so the source is the
    // one renamed. Without a page name or a template both keep what they have.
    const char* name_template = res_get_string(doc->resources, kDuplicateNameKey);
    if (!source->name || !name_template)
        return true;
    // The page name replaces %1 once, the counter replaces %2 in each round: a template "%1 (%2)"
    // and a page "Graph" would give "Graph (1)", then "Graph (2)" if the first is used.
    char* base = str_replace_all(name_template, "%1", source->name);
    if (!base)
        return false;
    for (int32_t n = 1; n < INT32_MAX; ++n) {
        // INT32_MAX has 10 digits, and to_chars writes no terminator, so one char is held back for
        // it.
        char digits[16];
        auto written = std::to_chars(digits, digits + sizeof digits - 1, n);
        *written.ptr = '\0';
        char* candidate = str_replace_all(base, "%2", digits);
        if (!candidate)
            break;
        // A template without %2 gives the same text for every n. It is accepted even if a page
        // uses it, since counting on would find no other.
        if (str_equal(candidate, base) || !page_name_used(doc, candidate)) {
            plan->source_name = candidate;
            break;
        }
        mem_free(candidate);
    }
    mem_free(base);
    return plan->source_name != nullptr;
}

// The new layers: one per source layer, named after it with an apostrophe,
// on the same place of the screen, with the source's page flags.
bool plan_layers(DocRecord* doc, const PageRecord* source, DuplicatePlan* plan)
{
    // Fills the plan as it goes: on a false return the finished part stays in the plan for
    // plan_free to undo.
    int32_t count = source->layer_count;
    plan->layer_count = count;
    if (count == 0)
        return true;
    plan->layers = static_cast<LayerEntry**>(mem_alloc_zeroed(sizeof(LayerEntry*) * size_t(count)));
    plan->named_now = static_cast<uint8_t*>(mem_alloc_zeroed(size_t(count)));
    if (!plan->layers || !plan->named_now)
        return false;
    // Every source layer is checked before the first one is named, so a layer missing from the
    // document (position 0) is found while nothing has changed.
    for (int32_t i = 0; i < count; ++i) {
        const LayerEntry* from = source->layers[i].layer;
        if (!from || doc_layer_position(doc, from->id) == 0)
            return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const LayerEntry* from = source->layers[i].layer;
        // Noted before doc_layer_name, which gives an unnamed layer its default name as it
        // answers; afterwards the two cases look the same.
        plan->named_now[i] = from->name ? 0 : 1;
        const char* name = doc_layer_name(doc, doc_layer_position(doc, from->id));
        LayerEntry* layer = static_cast<LayerEntry*>(mem_alloc_zeroed(sizeof(LayerEntry)));
        if (!layer)
            return false;
        // Stored at once, so plan_free also frees it when a later step fails.
        plan->layers[i] = layer;
        if (!name)
            return false;
        layer->id = next_free_id(doc, plan, i);
        layer->on_screen = from->on_screen;
        layer->name = str_dup(name);
        // Each source id is pushed directly before its new id, the order in which reader_layer_map
        // passes the pairs on.
        if (!layer->id || !layer->name || !str_append(&layer->name, "'") ||
            !page_push_layer(plan->record, layer, source->layers[i].flags) ||
            ptr_array_push(plan->layer_map, reinterpret_cast<void*>(intptr_t(from->id))) != 0 ||
            ptr_array_push(plan->layer_map, reinterpret_cast<void*>(intptr_t(layer->id))) != 0)
            return false;
        // page_copy_settings left the copy's current layer at 0; the source's choice is carried
        // over as the matching new id.
        if (source->current_layer == from->id)
            plan->record->current_layer = layer->id;
    }
    return true;
}

// Grows the list so that `more` pushes cannot fail.
bool reserve(PtrArray* list, int32_t more)
{
    if (more <= 0)
        return true;
    while (list && list->capacity - list->count < more)
        if (!ptr_array_grow(list))
            return false;
    return list != nullptr;
}

// Expects the pointer tool to be active, as doc_current_page_objects_text selects the page's
// objects only under it. Layers come after the settings, because page_copy_settings resets the
// copy's layer count.
bool plan_duplicate(DocRecord* doc, DuplicatePlan* plan)
{
    PageRecord* source = doc_current_page_record(doc);
    if (!doc_current_page_objects_text(doc, &plan->length, &plan->text))
        return false;
    plan->record = page_new();
    plan->layer_map = ptr_array_new(2 * source->layer_count + 1);
    // Room in both document lists comes last in the chain; once it is granted, the pushes in
    // commit_duplicate have no allocation left to fail.
    return plan->record && plan->layer_map && page_copy_settings(plan->record, source) &&
           plan_source_name(doc, source, plan) && plan_layers(doc, source, plan) &&
           reserve(doc->layers, plan->layer_count) && reserve(doc->pages, 1);
}

// Lists the planned layers and the copy; nothing here can fail.
void commit_duplicate(DocRecord* doc, DuplicatePlan* plan)
{
    // Each pointer is cleared once its new owner has it, so the later plan_free skips it.
    for (int32_t i = 0; i < plan->layer_count; ++i) {
        ptr_array_push(doc->layers, plan->layers[i]);
        plan->layers[i] = nullptr;
    }
    // Fetched before current_page moves on, as the lookup would then give the copy.
    PageRecord* source = doc_current_page_record(doc);
    if (plan->source_name) {
        mem_free(source->name);
        source->name = plan->source_name;
        plan->source_name = nullptr;
    }
    // The page number counts from 1 and the list index from 0, so the current number is the index
    // right after the source: from page 2 the copy goes to index 2 and becomes page 3.
    int32_t index = doc_current_page(doc);
    page_list_insert_at(doc->pages, index, plan->record);
    plan->record = nullptr;
    doc->current_page = uint32_t(index + 1);
}

// The layer map as the reader takes it: pairs ended by an old id of 0.
int32_t* reader_layer_map(const PtrArray* map)
{
    // The two spare zeroed items form the end mark: pairs 3,7 and 4,8 become 3,7,4,8,0,0. Null
    // when memory runs out; otherwise the caller frees it with mem_free.
    int32_t pairs = ptr_array_count(map) / 2;
    int32_t* ids = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(2 * pairs + 2)));
    for (int32_t i = 0; ids && i < 2 * pairs; ++i)
        ids[i] = int32_t(reinterpret_cast<intptr_t>(map->items[i]));
    return ids;
}

} // namespace

bool doc_goto_page(DocRecord* doc, int32_t n, int32_t run_script)
{
    if (!doc)
        return false;
    int32_t previous = doc_current_page(doc);
    if (n != previous)
        seq_stop_all(doc);
    if (n <= 0 || n > doc_page_count(doc))
        return false;
    doc->current_page = uint32_t(n);
    if (doc->profile == DOC_PROFILE_PLAYER || doc->profile == DOC_PROFILE_EDITOR)
        page_set_current_layer(doc, 1);
    doc_apply_page_layers(doc, 1);
    drop_tool_work(doc);
    page_apply_calculator(doc);
    PageRecord* page = doc_current_page_record(doc);
    Figure* fig = doc->figure;
    if (fig) {
        fig->page_confinement = page->move_on_page;
        // A style tool would stay active with its palette gone, so the pointer replaces it.
        if (!page->style_palette && needs_style_palette(fig->current_tool)) {
            fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
            doc->dirty |= DIRTY_TOOL;
        }
    }
    // Runs after the figure has the page's layers, confinement and calculator, so the script acts
    // on the finished page.
    if (run_script)
        page_run_action_script(doc, page);
    // The turn bits also tell the host which way the page turned.
    doc->dirty |= kTurnBits;
    // Turning to the page already current raises neither direction bit, as when doc_insert_page
    // calls this for the page it has just made current.
    if (n > previous)
        doc->dirty |= DIRTY_NEXT_PAGE;
    else if (n < previous)
        doc->dirty |= DIRTY_PREVIOUS_PAGE;
    return true;
}

bool doc_goto_next_page(DocRecord* doc)
{
    return doc && turn_to(doc, doc_current_page(doc) + 1);
}

bool doc_goto_previous_page(DocRecord* doc)
{
    return doc && turn_to(doc, doc_current_page(doc) - 1);
}

bool doc_goto_last_page(DocRecord* doc)
{
    return doc && turn_to(doc, doc_page_count(doc));
}

bool doc_insert_new_page(DocRecord* doc)
{
    if (!doc)
        return false;
    PageRecord* page = page_new();
    if (!page || !doc_add_layer(doc, doc_layer_count(doc), 0)) {
        page_free(page);
        return false;
    }
    int32_t position = doc_layer_count(doc);
    LayerEntry* layer = doc_find_layer(doc, doc_layer_at(doc, position));
    page->current_layer = layer->id;
    bool placed = page_push_layer(page, layer, 0) && doc_insert_page_after_current(doc, page);
    // Freed after success too: the document does not keep this record, and page_free leaves the
    // layer entry alone.
    page_free(page);
    if (!placed) {
        doc_remove_layer_at(doc, position);
        free_layer_entry(layer);
        return false;
    }
    // Named now, so the name carries the new page's number.
    doc_layer_name(doc, position);
    page_set_current_layer(doc, 1);
    return true;
}

bool doc_insert_page(DocRecord* doc)
{
    if (!doc)
        return false;
    // Both numbers are from before the insertion, as the renumbering wants them: with page 2 of 5
    // current, references to pages 3 to 5 go up by 1 and become 4 to 6.
    int32_t current = doc_current_page(doc);
    int32_t count = doc_page_count(doc);
    doc_begin_modification(doc, 0);
    char* name = doc_unique_page_name(doc, res_get_string(doc->resources, kPageNameKey));
    if (!doc_insert_new_page(doc)) {
        mem_free(name);
        doc_end_modification(doc);
        return false;
    }
    // The page scripts and objects name pages by their numbers before the
    // insertion; the new page has neither script nor objects.
    doc_renumber_page_references(doc, current + 1, count, 1, 0, 0);
    doc_set_current_page_name(doc, name);
    mem_free(name);
    deselect_all(doc);
    doc_goto_page(doc, doc_current_page(doc), 0);
    doc_end_modification(doc);
    doc->dirty |= kPageListBits;
    doc->modified = 1;
    return true;
}

bool doc_duplicate_page(DocRecord* doc)
{
    if (!doc || !doc->figure || !doc_current_page_record(doc))
        return false;
    int32_t current = doc_current_page(doc);
    int32_t count = doc_page_count(doc);
    doc_begin_modification(doc, 0);
    fig_activate_tool(nullptr, doc->figure, TOOL_CMD_POINTER);
    // Whatever can fail is made first: a duplicate is whole or not at all.
    DuplicatePlan plan = {};
    if (!plan_duplicate(doc, &plan)) {
        plan_free(doc, &plan, true);
        deselect_all(doc);
        doc_end_modification(doc);
        return false;
    }
    commit_duplicate(doc, &plan);
    deselect_all(doc);
    // Hands the copy's layers to the figure before the objects are merged into them.
    doc_goto_page(doc, current + 1, 0);
    if (plan.length > 0)
        doc_paste_page_objects(doc, plan.text, plan.length, page_get_action_script(doc), plan.layer_map);
    // Numbers in the copied scripts are those from before the insertion,
    // like the source's, so every script is renumbered once, copies with it.
    doc_renumber_page_references(doc, current + 1, count, 1, 0, 0);
    // The names stay, and the current page is now the copy: undoing here would take names from the
    // wrong layers.
    plan_free(doc, &plan, false);
    deselect_all(doc);
    doc_end_modification(doc);
    doc->modified = 1;
    doc->dirty |= kPageListBits;
    return true;
}

bool doc_current_page_objects_text(DocRecord* doc, int32_t* out_length, char** out_text)
{
    if (out_length)
        *out_length = 0;
    if (out_text)
        *out_text = nullptr;
    if (!doc || !doc->figure || !out_length || !out_text)
        return false;
    Figure* fig = doc->figure;
    // Lock and reveal state are switched off while the objects are selected and written; with no
    // early return in between, the restoring calls are reached.
    int32_t locked = 0;
    doc_is_locked(doc, &locked);
    int32_t revealed = doc_is_revealed(doc);
    doc_set_locked(doc, 0);
    doc_set_revealed(doc, 0);
    // Under another tool the selecting is skipped, and the existing selection is what gets
    // written.
    if (fig->current_tool == TOOL_CMD_POINTER) {
        fig_select_all(fig, 0, 0);
        fig->locks_suspended = 1;
        PageRecord* page = doc_current_page_record(doc);
        for (int32_t i = 0; page && i < page->layer_count; ++i)
            fig_select_layer(1, fig, page->layers[i].layer->id, 0);
        fig->locks_suspended = 0;
        doc->dirty |= kSelectionBits;
    }
    int written = fig_write_selection_text(fig, out_length, out_text);
    doc_set_locked(doc, locked);
    doc_set_revealed(doc, revealed);
    return written != 0;
}

bool doc_paste_page_objects(DocRecord* doc, const char* text, int32_t length, const char* page_script,
                            const PtrArray* layer_map)
{
    if (!doc)
        return false;
    if (!text || length <= 0 || !doc->figure)
        return true;
    FigureReadRequest request;
    fig_read_request_init(&request);
    int32_t* ids = layer_map ? reader_layer_map(layer_map) : nullptr;
    request.layer_map = ids;
    // The reader hands the page script back with the object references it
    // renumbered; until it renumbers them the script comes back as it went.
    request.text = page_script ? str_dup(page_script) : nullptr;
    // A copy that could not be made skips the merge. result_name holds the script after the merge;
    // when it equals page_script no reference was renumbered and the page keeps its text.
    if ((!layer_map || ids) && (!page_script || request.text) &&
        fig_merge_text(&request, doc->figure, length, text) && request.result_name &&
        !str_equal(request.result_name, page_script)) {
        // Stored directly: the caller's bracket holds the change.
        PageRecord* page = doc_current_page_record(doc);
        if (page)
            str_assign(&page->action_script, request.result_name);
    }
    fig_read_request_free(&request);
    mem_free(ids);
    return true;
}

bool doc_remove_page(DocRecord* doc)
{
    if (!doc || !doc_current_page_record(doc))
        return false;
    doc_begin_modification(doc, 0);
    // Removing the first layer moves the next one to position 1. This runs before the erasure,
    // because the calls work on the current page.
    while (page_layer_count(doc) > 0)
        page_remove_layer(doc, 1);
    int32_t current = doc_current_page(doc);
    int32_t count = doc_page_count(doc);
    doc_erase_current_page(doc);
    // After the erasure the following page has the old number. Removing page 3 of 5 stays on 3 and
    // lowers references 4 and 5 to 3 and 4; removing 5 of 5 goes to 4 and renumbers nothing.
    int32_t target = current;
    if (current == count)
        target = current - 1;
    else
        doc_renumber_page_references(doc, current + 1, count, -1, 0, 0);
    // The last remaining page is gone: 0 means no current page, and the figure's layers are
    // refreshed here because doc_goto_page refuses 0 before it gets that far.
    if (target == 0) {
        doc->current_page = 0;
        doc_apply_page_layers(doc, 1);
    }
    doc_goto_page(doc, target, 1);
    // Done once the page is out of the list, so images that it alone showed count as unused.
    doc_purge_page_images(doc);
    doc_end_modification(doc);
    doc->dirty |= kPageListBits;
    doc->modified = 1;
    return true;
}

bool doc_move_page(DocRecord* doc, int32_t position)
{
    if (!doc)
        return false;
    int32_t current = doc_current_page(doc);
    if (position == current || current < 1 || position < 1 || position > doc_page_count(doc))
        return false;
    doc_begin_modification(doc, 0);
    // The pages between the two places shift by one and the moved page takes its new number. From
    // 2 to 4, references 3 and 4 become 2 and 3, and 2 becomes 4; from 4 to 2, references 2 and 3
    // become 3 and 4, and 4 becomes 2.
    if (position > current)
        doc_renumber_page_references(doc, current + 1, position, -1, current, position);
    else
        doc_renumber_page_references(doc, position, current - 1, 1, current, position);
    doc_move_current_page(doc, position);
    doc_end_modification(doc);
    doc->modified = 1;
    doc->dirty |= kMoveBits;
    return true;
}

bool doc_apply_setup(DocRecord* doc, const DocSetup* setup)
{
    if (!doc || !setup)
        return false;
    if (setup->styles)
        for (int32_t i = 0; i < DOC_STYLE_SLOT_COUNT; ++i) {
            const DocStyleSlot& from = setup->styles[i];
            DocStyleSlot& to = doc->default_styles[i];
            to.pointshape = from.pointshape;
            to.arrowshape = from.arrowshape;
            to.pensize = from.pensize;
            for (int32_t c = 0; c < 4; ++c) {
                to.pencolor[c] = from.pencolor[c];
                to.fillcolor[c] = from.fillcolor[c];
            }
            to.filled = from.filled;
        }
    doc_set_page_size(doc, setup->page_width, setup->page_height);
    doc->default_font_size = setup->font_size;
    bool done = str_assign(&doc->default_font_face, setup->font_face) &&
                str_assign(&doc->default_text_markup, setup->text_markup) && doc_reset_media_names(doc);
    doc_clear_pages(doc);
    for (int32_t i = 0; done && i < setup->page_count; ++i) {
        char* name = doc_unique_page_name(doc, res_get_string(doc->resources, kPageNameKey));
        done = doc_insert_new_page(doc);
        if (done)
            doc_set_current_page_name(doc, name);
        mem_free(name);
        PageRecord* page = doc_current_page_record(doc);
        if (done && setup->mask_first_layer && page->layer_count > 0 &&
            !(page->layers[0].flags & PAGE_LAYER_MASKED)) {
            page_set_layer_flags(doc, 1, page->layers[0].flags | PAGE_LAYER_MASKED, 0);
        }
        if (done) {
            page_set_azimuth_locked(doc, setup->view_locks);
            page_set_elevation_locked(doc, setup->view_locks);
        }
    }
    doc_goto_page(doc, 1, 0);
    int32_t animated = setup->animated ? 1 : 0;
    if (doc->settings.animated != animated) {
        doc->settings.animated = animated;
        doc->dirty |= DIRTY_CONTENT;
        doc->forced_modified = 1;
    }
    doc_apply_animated(doc);
    // Cleared after the pages are built, because the page setters above may record steps of their
    // own.
    doc_clear_history(doc);
    // Going from the last new page back to page 1 raises a direction bit, which would tell the
    // host of a page turn.
    doc->dirty &= ~uint32_t(DIRTY_NEXT_PAGE | DIRTY_PREVIOUS_PAGE);
    return done;
}

int fig_run_script_as_button(const char* script, ObjectList* list)
{
    if (!script || !list)
        return 0;
    // The button is the script's holder for one firing: it fires as any
    // button does, through the figure's action hook and its event filter.
    FigObject* button = obj_create_button_icon(list);
    if (!button)
        return 0;
    int ran = btn_script_set(script, button) && act_trigger_object("onEnter", button);
    obj_delete(list, &button, nullptr, nullptr);
    return ran;
}

int page_run_action_script(DocRecord* doc, const PageRecord* page)
{
    if (!doc || !page || !doc->figure || !page->action_script || !*page->action_script)
        return 0;
    // Put back after the run, so that merely opening a page with a script does not mark the
    // document as changed.
    int32_t modified = doc->modified;
    int32_t forced = doc->forced_modified;
    int ran = fig_run_script_as_button(page->action_script, doc->figure->objects);
    doc->modified = modified;
    doc->forced_modified = forced;
    return ran;
}
