/*
 * Edits the layers of the current page and repairs the layer lists of a loaded document. The
 * document's list owns the layer records, and the pages' entries only point at them, so a record
 * may be freed only once no page entry holds it. Most edits check the position, open a
 * modification, change the page or the list, re-apply the page's layers to the figure and mark the
 * document. When a layer goes for good, its objects are deleted first, because that step still
 * looks the layer up in the list. Both repairs put what they rescue on one extra page, made only
 * when needed.
 */
#include "document/layer_ops.h"

#include <algorithm>
#include <charconv>

#include "document/doc_modify.h"
#include "document/doc_tools.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/script_refs.h"
#include "kernel/delete_selection.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"

namespace {

// Removing and moving layers raise both bits; the other edits of page layers raise only this one.
const uint32_t kLayersBit = DIRTY_PAGE_LAYERS;
const uint32_t kLayersAndContentBits = DIRTY_PAGE_LAYERS | DIRTY_CONTENT;
// Kinds for doc_begin_modification: flag and shared-mark changes use this one; adding, renaming
// and removing layers use the next.
const int32_t kSettingsKind = 0;
const int32_t kStructureKind = 1;
const char kMissingPrefix[] = "Missing_";
// Translucent red, so a page the repairs made stands out.
const double kRecoveryColor[4] = {1.0, 0.0, 0.0, 0.3};

// Positions count from 1 while the page's array counts from 0, so callers index with position - 1
// after this check. With 3 layers, 1 to 3 pass and 0 and 4 fail.
bool valid_page_position(DocRecord* doc, int32_t position)
{
    return doc_current_page_record(doc) && position >= 1 && position <= page_layer_count(doc);
}

void mark_changed(DocRecord* doc, uint32_t bits)
{
    doc->modified = 1;
    doc->dirty |= bits;
}

// Page entries that still point at the layer are not touched, so they must be gone before this
// call.
void free_layer(LayerEntry* layer)
{
    mem_free(layer->name);
    mem_free(layer);
}

// Takes the layer out of the document's list and frees it; a layer the
// list does not hold is not the document's to free.
void drop_document_layer(DocRecord* doc, LayerEntry* layer)
{
    // The match is by address, not by id, and the function returns at once, since the list has
    // changed under the loop.
    for (int32_t i = 0; i < ptr_array_count(doc->layers); ++i)
        if (doc->layers->items[i] == layer) {
            ptr_array_remove_at(i, doc->layers);
            free_layer(layer);
            return;
        }
}

bool layer_holds_objects(Figure* fig, int32_t id)
{
    // Without a figure a layer counts as empty, so the orphan repair frees it.
    if (!fig || !fig->objects)
        return false;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_in_layer(obj, id))
            return true;
    return false;
}

bool shown_on_some_page(DocRecord* doc, int32_t id)
{
    for (int32_t number = 1; number <= doc_page_count(doc); ++number)
        if (page_has_layer(doc, number, id))
            return true;
    return false;
}

// While this holds, doc_delete_layer_objects still selects the layer's objects but does not delete
// them.
bool sequence_busy(DocRecord* doc)
{
    return fig_is_capturing(doc->figure) || doc->play_state != 0;
}

// Appends the recovery page and makes it current; false when memory runs out.
bool append_recovery_page(DocRecord* doc)
{
    if (!doc_append_page(doc))
        return false;
    // This relies on doc_append_page leaving the new page current: both the colour and the layers
    // the repairs append afterwards go to the current page.
    PageRecord* page = doc_current_page_record(doc);
    std::copy(kRecoveryColor, kRecoveryColor + 4, page->sheet.color);
    return true;
}

char* missing_layer_name(int32_t id)
{
    // The longest id, -2147483648, takes 11 characters. to_chars writes no terminator, so one byte
    // is held back for it. Id 12 gives "Missing_12".
    char digits[16];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits - 1, id);
    *written.ptr = '\0';
    char* name = str_dup(kMissingPrefix);
    // A failed append gives null rather than the bare prefix, so the caller stops instead of
    // making a layer whose name lacks its id.
    if (name && !str_append(&name, digits)) {
        mem_free(name);
        return nullptr;
    }
    return name;
}

} // namespace

// ---- Flags of a layer on the page ---------------------------------------------------------

bool page_set_layer_flags(DocRecord* doc, int32_t position, uint32_t flags, int32_t with_bracket)
{
    if (!valid_page_position(doc, position))
        return false;
    PageLayer& entry = doc_current_page_record(doc)->layers[position - 1];
    uint32_t before = entry.flags;
    // Equal flags leave before the bracket opens, so a call that changes nothing records no
    // modification.
    if (before == flags)
        return false;
    if (with_bracket)
        doc_begin_modification(doc, kSettingsKind);
    // The flags are stored before the current layer is searched for and the page re-applied, so
    // both work with the new values.
    entry.flags = flags;
    if (page_layer_is_current(doc, position))
        page_set_current_layer(doc, position);
    doc_apply_page_layers(doc, 1);
    Figure* fig = doc->figure;
    // Only the step from unmasked to masked deselects. A layer that was already masked and gains
    // another bit leaves the selection alone.
    bool masked_now = (flags & PAGE_LAYER_MASKED) && !(before & PAGE_LAYER_MASKED);
    if (masked_now && fig && fig->current_tool == TOOL_CMD_POINTER) {
        fig_select_layer(0, fig, page_layer_at(doc, position), 0);
        fig->locks_suspended = 0;
    }
    if (with_bracket)
        doc_end_modification(doc);
    mark_changed(doc, kLayersBit);
    return true;
}

bool page_change_layer_flags(DocRecord* doc, int32_t position, uint32_t bits, int32_t set, int32_t with_bracket)
{
    if (!valid_page_position(doc, position))
        return false;
    uint32_t flags = page_get_layer_flags(doc, position);
    // Setting acts only when none of the bits is set: with flags 1 and bits 3 the call answers
    // true and the flags stay 1. Clearing acts when at least one is set: flags 5 without bits 3
    // become 4.
    if (set ? (flags & bits) != 0 : (flags & bits) == 0)
        return true;
    return page_set_layer_flags(doc, position, set ? flags | bits : flags & ~bits, with_bracket);
}

bool page_set_layer_shared(DocRecord* doc, int32_t position, int32_t value)
{
    if (!valid_page_position(doc, position))
        return false;
    LayerEntry* layer = doc_current_page_record(doc)->layers[position - 1].layer;
    // The value is reduced to 0 or 1 before comparing, so 5 against a stored 1 is no change. The
    // mark sits on the document's layer, so it holds for every page that shows it.
    uint8_t wanted = value ? 1 : 0;
    if (!layer || layer->shared == wanted)
        return false;
    doc_begin_modification(doc, kSettingsKind);
    layer->shared = wanted;
    doc_end_modification(doc);
    mark_changed(doc, kLayersBit);
    return true;
}

// ---- Adding, renaming, removing and moving ------------------------------------------------

int doc_add_page_layer(DocRecord* doc, int32_t on_screen)
{
    if (!doc_current_page_record(doc))
        return 0;
    doc_begin_modification(doc, kStructureKind);
    // Both positions are worked out before anything is added. The insert calls take the position
    // to insert after: with 4 document layers the new one goes after 4 and becomes 5, and a screen
    // layer goes after 0 on the page.
    int32_t doc_position = doc_layer_count(doc) + 1;
    int32_t page_position = on_screen ? 1 : page_layer_count(doc) + 1;
    if (!doc_add_layer(doc, doc_position - 1, on_screen)) {
        doc_end_modification(doc);
        return 0;
    }
    // The default name carries the current page's number.
    doc_layer_name(doc, doc_position);
    if (!page_insert_layer(doc, doc_position, page_position - 1, 0)) {
        // Without its page entry the new layer would be one no page shows, so it is taken out
        // again before the bracket closes.
        drop_document_layer(doc, static_cast<LayerEntry*>(doc->layers->items[doc_position - 1]));
        doc_end_modification(doc);
        return 0;
    }
    uint32_t flags = page_get_layer_flags(doc, page_position);
    // No bracket is asked for here, because this function's own modification is already open.
    if (on_screen && !(flags & PAGE_LAYER_LOCKED))
        page_set_layer_flags(doc, page_position, flags | PAGE_LAYER_LOCKED, 0);
    doc_apply_page_layers(doc, 1);
    page_set_current_layer(doc, page_position);
    doc_end_modification(doc);
    mark_changed(doc, kLayersBit);
    return 1;
}

bool doc_add_existing_layer(DocRecord* doc, int32_t doc_position, int32_t page_position)
{
    // Here page_position is the entry to insert after, so 0 is valid, unlike in
    // valid_page_position. With 3 layers on the page, 0 to 3 are accepted.
    if (!doc_current_page_record(doc) || doc_position < 1 || doc_position > doc_layer_count(doc) ||
        page_position < 0 || page_position > page_layer_count(doc))
        return false;
    doc_begin_modification(doc, kStructureKind);
    if (!page_insert_layer(doc, doc_position, page_position, 0)) {
        doc_end_modification(doc);
        return false;
    }
    doc_set_layer_shared(doc, doc_position, 1);
    doc_apply_page_layers(doc, 1);
    page_set_current_layer(doc, page_position);
    doc_end_modification(doc);
    mark_changed(doc, kLayersBit);
    return true;
}

bool doc_rename_layer(DocRecord* doc, int32_t page_position, const char* text)
{
    if (!text || !valid_page_position(doc, page_position))
        return false;
    // The name belongs to the document's layer, so the page position is translated through the
    // layer's id, and the new name shows on every page with that layer.
    int32_t doc_position = doc_layer_position(doc, page_layer_at(doc, page_position));
    if (!doc_position)
        return false;
    doc_begin_modification(doc, kStructureKind);
    int renamed = doc_set_layer_name(doc, doc_position, text);
    doc_end_modification(doc);
    if (!renamed)
        return false;
    mark_changed(doc, kLayersBit);
    return true;
}

int doc_remove_page_layer(DocRecord* doc, int32_t position)
{
    if (!valid_page_position(doc, position))
        return 0;
    // These three are read before the removal; afterwards the position no longer stands for this
    // layer, and its record may be freed.
    int32_t id = page_layer_at(doc, position);
    bool several = layer_used_by_several_pages(doc, position);
    bool was_current = page_layer_is_current(doc, position);
    doc_begin_modification(doc, kStructureKind);
    // The references are cleared only when the layer is about to leave the document; a layer still
    // shown on another page keeps them.
    if (!several && id)
        doc_clear_layer_references(doc, id);
    page_remove_layer(doc, position);
    // The figure must stop showing a layer that stays in the document for
    // other pages, current or not.
    if (was_current)
        page_set_current_layer(doc, position);
    else
        doc_apply_page_layers(doc, 1);
    doc_end_modification(doc);
    mark_changed(doc, kLayersAndContentBits);
    return 1;
}

bool page_remove_layer(DocRecord* doc, int32_t position)
{
    if (!valid_page_position(doc, position))
        return false;
    PageRecord* page = doc_current_page_record(doc);
    LayerEntry* layer = page->layers[position - 1].layer;
    // Counting every entry, not only other pages: a layer shown twice on
    // this page must outlive the entry that goes.
    bool shown_elsewhere = layer_used_by_several_pages(doc, position);
    if (layer && page->current_layer == layer->id)
        page->current_layer = 0;
    page_remove_layer_at(page, position - 1);
    if (layer && !shown_elsewhere) {
        // The order matters: doc_delete_layer_objects finds the layer by its id in the document's
        // list, so the record is dropped only afterwards. The pointer outlives the page entry
        // removed above because the list owns the record.
        doc_delete_layer_objects(doc, layer->id);
        drop_document_layer(doc, layer);
    }
    return true;
}

bool doc_delete_layer_objects(DocRecord* doc, int32_t layer_id)
{
    if (!doc_find_layer(doc, layer_id))
        return false;
    Figure* fig = doc->figure;
    if (!fig)
        return true;
    doc_select_pointer_tool(doc);
    // The suspension has to cover both the selection and the deletion, or locked objects of the
    // layer would be left behind.
    fig->locks_suspended = 1;
    fig_select_layer(1, fig, layer_id, 1);
    if (!sequence_busy(doc))
        fig_delete_selection(fig);
    fig->locks_suspended = 0;
    return true;
}

int page_move_layer(DocRecord* doc, int32_t from, int32_t to)
{
    if (!valid_page_position(doc, from) || !valid_page_position(doc, to) || from == to)
        return 0;
    PageRecord* page = doc_current_page_record(doc);
    // The target is the position after the move. Moving 1 to 3 in A B C D leaves B C D, and
    // putting A back at index 2 gives B C A D.
    PageLayer moved = page->layers[from - 1];
    // Taking the entry out leaves the room that putting it back needs.
    page_remove_layer_at(page, from - 1);
    page_insert_layer_at(page, to - 1, moved.layer, moved.flags);
    doc_apply_page_layers(doc, 1);
    doc->dirty |= kLayersAndContentBits;
    return 1;
}

// ---- Repairs after loading ----------------------------------------------------------------

int32_t doc_collect_orphan_layers(DocRecord* doc, int32_t delete_them)
{
    if (!doc)
        return 0;
    // The ids first: the loop below changes the list.
    int32_t orphan_count = 0;
    // The extra element keeps the request above zero bytes for a document without layers, so null
    // here means that memory ran out.
    int32_t* orphans = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(doc_layer_count(doc) + 1)));
    if (!orphans)
        return 0;
    for (int32_t position = 1; position <= doc_layer_count(doc); ++position) {
        int32_t id = doc_layer_at(doc, position);
        if (!shown_on_some_page(doc, id))
            orphans[orphan_count++] = id;
    }
    int32_t holding = 0;
    bool page_made = false;
    for (int32_t i = 0; i < orphan_count; ++i) {
        LayerEntry* layer = doc_find_layer(doc, orphans[i]);
        if (!layer)
            continue;
        // Empty orphans are freed whatever delete_them says and are not counted.
        if (!layer_holds_objects(doc->figure, layer->id)) {
            drop_document_layer(doc, layer);
            continue;
        }
        ++holding;
        if (delete_them) {
            doc_delete_layer_objects(doc, layer->id);
            drop_document_layer(doc, layer);
            continue;
        }
        // The page is made for the first orphan that needs it and then reused. With orphan 4 empty
        // and 7 and 9 holding objects, 4 is freed, 7 brings the page, 9 joins it, and the result
        // is 2. A failed attempt is repeated for the next orphan.
        if (!page_made && !(page_made = append_recovery_page(doc)))
            continue;
        layer->shared = 0;
        page_append_layer(doc, layer->id, PAGE_LAYER_MASKED);
    }
    mem_free(orphans);
    return holding;
}

int32_t doc_recover_missing_layers(DocRecord* doc)
{
    int32_t* ids = nullptr;
    int32_t count = 0;
    if (!doc || !fig_layer_ids_in_use(doc->figure, &ids, &count))
        return 0;
    // An id below 1 names no layer a document can have.
    int32_t missing = 0;
    // The missing ids are packed to the front of the same array; the write index never passes the
    // read index. Ids 0, 2, 5, 7 with layer 5 present become 2, 7.
    for (int32_t i = 0; i < count; ++i)
        if (ids[i] >= 1 && !doc_find_layer(doc, ids[i]))
            ids[missing++] = ids[i];
    int32_t made = 0;
    if (missing && append_recovery_page(doc)) {
        // The count grows only after a layer is both in the list and on the page, so a break
        // leaves it at the number of complete layers.
        for (; made < missing; ++made) {
            char* name = missing_layer_name(ids[made]);
            if (!name || !doc_append_layer(doc, ids[made])) {
                mem_free(name);
                break;
            }
            LayerEntry* layer = doc_find_layer(doc, ids[made]);
            // From here the layer owns the name, and drop_document_layer frees both together.
            layer->name = name;
            if (!page_append_layer(doc, ids[made], 0)) {
                drop_document_layer(doc, layer);
                break;
            }
        }
    }
    mem_free(ids);
    return made;
}

int fig_layer_ids_in_use(Figure* fig, int32_t** out_ids, int32_t* out_count)
{
    // The outputs are cleared before the checks, so a caller never finds a stale pointer after a
    // failure.
    if (out_ids)
        *out_ids = nullptr;
    if (out_count)
        *out_count = 0;
    if (!fig || !fig->objects || !out_ids || !out_count)
        return 0;
    // Right after a read the reader has gathered them; otherwise one walk
    // gathers them again, and they hold until a layer of the list changes.
    // A large figure does not fit in the cache: each walk over it costs a
    // miss per object.
    ObjectList* list = fig->objects;
    if (obj_list_layer_ids_copy(list, out_ids, out_count))
        return 1;
    obj_list_layer_ids_begin(list);
    for (FigObject* obj = list->first; obj; obj = obj->next)
        obj_list_layer_ids_note(list, obj);
    obj_list_layer_ids_end(list);
    return obj_list_layer_ids_copy(list, out_ids, out_count);
}
