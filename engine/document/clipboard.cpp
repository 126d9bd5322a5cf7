#include "document/clipboard.h"

#include <cstring>
#include <initializer_list>

#include "document/app_context.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/fig_text.h"
#include "document/layer_ops.h"
#include "document/object_index.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/script_refs.h"
#include "formats/res_catalog.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object_descriptor.h"
#include "kernel/object.h"
#include "kernel/ptr_array.h"
#include "kernel/style_classes.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"

namespace {

const char kPageNameKey[] = "page_new_name";

// Descriptor groups a copy reads: class code, button icon, media file, model
// file and the media names of macros and sequences.
const uint32_t kCopyMask = DESC_IDENTITY | DESC_BUTTON_ICON | DESC_MEDIA | DESC_MODEL | DESC_MEDIA_NAMES;

// Style classes whose objects show media.
const int32_t kButtonClass = 50;
const int32_t kMacroClass = 71;
const int32_t kSequenceClass = 72;
const int32_t kFirstMediaClass = 73;
const int32_t kLastMediaClass = 75;
const int32_t kFirstModelClass = 83;
const int32_t kLastModelClass = 85;

const uint32_t kPasteBits = DIRTY_CONTENT | DIRTY_MEDIA | DIRTY_SELECTION;
const uint32_t kPagePasteBits = DIRTY_STRUCTURE | DIRTY_PAGE_LIST | DIRTY_PAGE_LAYERS;

// First shift of a paste where the objects came from, and its growth.
const double kFirstShift = 0.4;
const double kShiftStep = 0.2;

void media_copy_free(ClipMedia* copy)
{
    if (!copy)
        return;
    mem_free(copy->file_name);
    mem_free(copy->bytes);
    mem_free(copy);
}

// A name the store can hold: terminated inside the field, 1 to 35
// characters. The field may come from anywhere, so the terminator is
// looked for, never assumed.
bool storable_name(const char* name)
{
    if (!name)
        return false;
    const void* end = std::memchr(name, '\0', MEDIA_NAME_SIZE);
    return end && end != name;
}

ClipMedia* media_copy_at(const DocClipboard* clipboard, int32_t i)
{
    return static_cast<ClipMedia*>(clipboard->media->items[i]);
}

bool media_held(const DocClipboard* clipboard, const char* name)
{
    for (int32_t i = 0; i < ptr_array_count(clipboard->media); ++i)
        if (std::strncmp(media_copy_at(clipboard, i)->name, name, MEDIA_NAME_SIZE) == 0)
            return true;
    return false;
}

void deselect_all(DocRecord* doc)
{
    doc_deselect_all(doc);
}

// The media a copied object shows, added to the clipboard. False when the
// object cannot be read or a copy fails.
bool shows_media(int32_t c)
{
    return c == kButtonClass || c == kMacroClass || c == kSequenceClass ||
           (c >= kFirstMediaClass && c <= kLastMediaClass) || (c >= kFirstModelClass && c <= kLastModelClass);
}

bool copy_object_media(DocClipboard* clipboard, DocRecord* doc, int32_t position)
{
    // Most copied objects show no media: their class says so without a
    // read of their parts.
    const FigObject* obj = fig_indexed_object(doc->figure, position);
    if (obj && !shows_media(style_class_of_kind(obj->kind)))
        return true;
    ObjectDescriptor desc;
    objdesc_init(&desc, kCopyMask);
    bool done = fig_get_object_info(doc->figure, position, &desc) == 1;
    const int32_t c = desc.class_code;
    if (done && c == kButtonClass && desc.button_text)
        done = clip_add_media(clipboard, doc, MEDIA_IMAGE, MEDIA_USE_IMAGES, desc.button_text);
    else if (done && c >= kFirstMediaClass && c <= kLastMediaClass && desc.media_file)
        done = clip_add_media(clipboard, doc, MEDIA_IMAGE, MEDIA_USE_IMAGES, desc.media_file);
    else if (done && c >= kFirstModelClass && c <= kLastModelClass && desc.model_file)
        done = clip_add_media(clipboard, doc, MEDIA_MODEL, MEDIA_USE_OBJECTS, desc.model_file);
    else if (done && (c == kMacroClass || c == kSequenceClass))
        for (int32_t i = 0; done && i < desc.media_name_count; ++i) {
            const char* name = desc.media_names[i];
            const int32_t kind = media_get_kind(doc, name);
            done = clip_add_media(clipboard, doc, kind, kind == MEDIA_IMAGE ? MEDIA_USE_IMAGES : MEDIA_USE_OBJECTS,
                                  name);
        }
    objdesc_free(&desc);
    return done;
}

// What a copy of a page or a layer changes for the time of the copy and
// puts back: the lock, the revealed mode and the modified marks, which
// lifting the lock would set although nothing in the document changes.
struct CopyModes {
    int32_t locked;
    int32_t revealed;
    int32_t modified;
    int32_t forced_modified;
};

CopyModes lift_modes(DocRecord* doc)
{
    CopyModes modes = {0, doc_is_revealed(doc), doc->modified, doc->forced_modified};
    doc_is_locked(doc, &modes.locked);
    if (modes.locked)
        doc_set_locked(doc, 0);
    if (!modes.revealed)
        doc_set_revealed(doc, 1);
    return modes;
}

void restore_modes(DocRecord* doc, const CopyModes& modes)
{
    if (modes.locked)
        doc_set_locked(doc, 1);
    if (!modes.revealed)
        doc_set_revealed(doc, 0);
    doc->modified = modes.modified;
    doc->forced_modified = modes.forced_modified;
}

// Selects every object of the current page's layers (pointer tool only, as
// a selection of layers is).
void select_page_objects(DocRecord* doc)
{
    Figure* fig = doc->figure;
    fig_select_all(fig, 0, 0);
    if (fig->current_tool == TOOL_CMD_POINTER) {
        fig->locks_suspended = 1;
        PageRecord* page = doc_current_page_record(doc);
        for (int32_t i = 0; page && i < page->layer_count; ++i)
            if (page->layers[i].layer)
                fig_select_layer(1, fig, page->layers[i].layer->id, 0);
        fig->locks_suspended = 0;
    }
    doc->dirty |= DIRTY_SELECTION | DIRTY_CONTENT;
}

// ---- Pasting ---------------------------------------------------------------------------------

// The state of the media store before a paste, so that a failed paste takes
// back what it added: entries appended, usage bits and file names gained.
struct MediaMark {
    int32_t count;
    int32_t* usage;
    uint8_t* had_file;
};

bool media_mark(DocRecord* doc, MediaMark* mark)
{
    *mark = MediaMark{};
    mark->count = ptr_array_count(doc->media);
    if (mark->count == 0)
        return true;
    mark->usage = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(mark->count)));
    mark->had_file = static_cast<uint8_t*>(mem_alloc_zeroed(size_t(mark->count)));
    if (!mark->usage || !mark->had_file)
        return false;
    for (int32_t i = 0; i < mark->count; ++i) {
        const MediaEntry* entry = static_cast<const MediaEntry*>(doc->media->items[i]);
        mark->usage[i] = entry->usage;
        mark->had_file[i] = entry->file_name ? 1 : 0;
    }
    return true;
}

void media_mark_free(MediaMark* mark)
{
    mem_free(mark->usage);
    mem_free(mark->had_file);
    *mark = MediaMark{};
}

void media_rewind(DocRecord* doc, const MediaMark* mark)
{
    while (ptr_array_count(doc->media) > mark->count) {
        int32_t last = doc->media->count - 1;
        MediaEntry* entry = static_cast<MediaEntry*>(doc->media->items[last]);
        ptr_array_remove_at(last, doc->media);
        media_entry_free(entry);
    }
    for (int32_t i = 0; i < mark->count; ++i) {
        MediaEntry* entry = static_cast<MediaEntry*>(doc->media->items[i]);
        entry->usage = mark->usage[i];
        if (!mark->had_file[i])
            str_free(&entry->file_name);
    }
}

// What the paste of a page or a layer hands to the merge that follows.
struct PastePlan {
    int32_t* layer_map;    // (copied id, new id) pairs ended by 0; owned; null for none
    const char* page_script;
    int32_t layer_position;  // where a pasted layer went; 0 for none
};

// The new page after the current one, with the copied settings, a unique
// name and one new document layer per copied layer.
bool paste_page(DocClipboard* clipboard, DocRecord* doc, PastePlan* plan)
{
    const PageRecord* copied = clipboard->page;
    for (int32_t i = 0; i < copied->layer_count; ++i)
        if (!copied->layers[i].layer)
            return false;
    int32_t current = doc_current_page(doc);
    int32_t count = doc_page_count(doc);
    plan->layer_map = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(2 * copied->layer_count + 2)));
    char* name = doc_unique_page_name(doc, res_get_string(doc->resources, kPageNameKey));
    PageRecord* record = page_new();
    bool done = plan->layer_map && record && page_copy_settings(record, copied);
    // The copied script names the pages of the copy's document: it stays
    // out of the renumbering below.
    char* script = record ? record->action_script : nullptr;
    if (record)
        record->action_script = nullptr;
    done = done && doc_insert_page_after_current(doc, record);
    page_free(record);
    if (done) {
        // Renumbered only once the page is in: a failed insertion leaves
        // every page number as it was.
        doc_renumber_page_references(doc, current + 1, count, 1, 0, 0);
        PageRecord* page = doc_current_page_record(doc);
        page->action_script = script;
        script = nullptr;
        plan->page_script = page->action_script;
        done = !name || doc_set_current_page_name(doc, name);
    }
    mem_free(script);
    mem_free(name);
    int32_t pairs = 0;
    for (int32_t i = 0; done && i < copied->layer_count; ++i) {
        const PageLayer& from = copied->layers[i];
        done = doc_add_layer(doc, doc_layer_count(doc), from.layer->on_screen) == 1;
        int32_t position = doc_layer_count(doc);
        int32_t id = doc_layer_at(doc, position);
        done = done && (!from.layer->name || doc_set_layer_name(doc, position, from.layer->name)) &&
               doc_set_layer_shared(doc, position, from.layer->shared) && page_append_layer(doc, id, from.flags);
        if (done && copied->current_layer == from.layer->id)
            page_set_current_layer(doc, page_layer_count(doc));
        // An id of 0 would end the map early; objects cannot lie on it.
        if (done && from.layer->id > 0) {
            plan->layer_map[2 * pairs] = from.layer->id;
            plan->layer_map[2 * pairs + 1] = id;
            ++pairs;
        }
    }
    return done && doc_goto_page(doc, doc_current_page(doc), 0);
}

// A new layer named after the copied one with an apostrophe, inserted at
// page position b (0: the current layer's) and made current.
bool paste_layer(DocClipboard* clipboard, DocRecord* doc, int32_t b, PastePlan* plan)
{
    const LayerEntry* from = clipboard->layer->layer;
    if (!from || doc_add_layer(doc, doc_layer_count(doc), from->on_screen) != 1)
        return false;
    int32_t position = doc_layer_count(doc);
    char* name = str_dup(from->name ? from->name : "");
    bool done = name && str_append(&name, "'") && doc_set_layer_name(doc, position, name);
    mem_free(name);
    if (done && from->shared)
        done = doc_set_layer_shared(doc, position, 1);
    if (b == 0) {
        b = page_layer_position(doc, doc_current_layer(doc));
        if (b == 0)
            b = 1;
    }
    done = done && page_insert_layer(doc, position, b, 1) == 1 && page_set_current_layer(doc, b) == 1;
    doc->dirty |= DIRTY_PAGE_LAYERS;
    plan->layer_position = b;
    return done;
}

// The merge of the objects: with the layer map and the page script for a
// page, the figure's dynamic paste, or the text onto the active layer.
bool merge_objects(DocClipboard* clipboard, DocRecord* doc, int32_t dynamic, const PastePlan& plan,
                   FigureReadRequest* request)
{
    Figure* fig = doc->figure;
    if (clipboard->page) {
        request->layer_map = plan.layer_map;
        if (plan.page_script && !(request->text = str_dup(plan.page_script)))
            return false;
    } else {
        // Without a layer map the objects go to the active layer: a pasted
        // layer's, or the one the user works on.
        request->put_on_active_layer = 1;
        if (dynamic)
            return fig_paste_snapshots(request, fig) == 1;
    }
    deselect_all(doc);
    return fig_merge_text(request, fig, clipboard->text_length, clipboard->text) == 1 &&
           clip_paste_media(clipboard, doc) == 1;
}

bool paste_steps(DocClipboard* clipboard, DocRecord* doc, int32_t dynamic, int32_t b, ClipSource* here)
{
    PastePlan plan = {};
    bool done = true;
    if (clip_holds_page(clipboard))
        done = paste_page(clipboard, doc, &plan);
    else if (clipboard->layer)
        done = paste_layer(clipboard, doc, b, &plan);
    if (done)
        done = clip_source_from_doc(here, doc) == 1;
    FigureReadRequest request;
    fig_read_request_init(&request);
    if (done) {
        ClipSource held = {clipboard->source_location, clipboard->source_layer, clipboard->source_document};
        if (clip_source_equal(&held, here)) {
            request.offset_present = 1;
            request.offset_x = request.offset_y = kFirstShift + kShiftStep * clipboard->paste_count;
        }
        done = merge_objects(clipboard, doc, dynamic, plan, &request);
    }
    if (done && request.result_name && plan.page_script && std::strcmp(request.result_name, plan.page_script) != 0) {
        // Stored directly: the caller's bracket holds the change.
        PageRecord* page = doc_current_page_record(doc);
        done = page && str_assign(&page->action_script, request.result_name);
    }
    if (done && (clipboard->page || clipboard->layer)) {
        deselect_all(doc);
        doc->modified = 1;
        doc->dirty |= kPagePasteBits;
    }
    if (done && plan.layer_position > 0 && clip_holds_layer(clipboard))
        page_set_layer_flags(doc, plan.layer_position, clipboard->layer->flags, 0);
    fig_read_request_free(&request);
    mem_free(plan.layer_map);
    return done;
}

// Where repeated pastes fan out from: the place pasted into, whose paste
// count goes on when it is the clipboard's and starts again otherwise.
void note_paste(DocClipboard* clipboard, ClipSource* here)
{
    ClipSource held = {clipboard->source_location, clipboard->source_layer, clipboard->source_document};
    if (clip_source_equal(&held, here)) {
        ++clipboard->paste_count;
        return;
    }
    mem_free(clipboard->source_location);
    clipboard->source_location = here->location;
    clipboard->source_layer = here->layer;
    clipboard->source_document = here->document;
    here->location = nullptr;
    clipboard->paste_count = 0;
}

DocClipboard* process_clipboard()
{
    AppContext* ctx = ctx_get();
    return ctx ? ctx->clipboard : nullptr;
}

bool paste_as_one_step(DocRecord* doc, int32_t dynamic, int32_t position)
{
    DocClipboard* clipboard = process_clipboard();
    if (!doc || !doc->figure || !clipboard || (!clipboard->text && !clipboard->page))
        return false;
    // A paste that fails half-way is taken back whole: from the bracket's
    // snapshot, or where no step is recorded from a snapshot of its own.
    // A paste that cannot be recorded where recording is on is not made.
    bool bracketed = doc_begin_modification(doc, 0) == 1;
    if (!bracketed && (doc_undo_active(doc) || doc->record_state == 2))
        return false;
    HistoryNode* way_back = bracketed ? nullptr : doc_take_snapshot(doc);
    MediaMark mark = {};
    if ((!bracketed && !way_back) || !media_mark(doc, &mark)) {
        if (bracketed)
            doc_revert_modification(doc);
        doc_restore_snapshot(doc, way_back, 0);
        media_mark_free(&mark);
        return false;
    }
    bool done = clip_paste(clipboard, doc, dynamic, position) == 1;
    if (!done) {
        if (bracketed)
            doc_revert_modification(doc);
        doc_restore_snapshot(doc, way_back, 1);
        media_rewind(doc, &mark);
    } else {
        doc_restore_snapshot(doc, way_back, 0);
        doc_end_modification(doc);
        doc->dirty |= kPasteBits;
    }
    media_mark_free(&mark);
    return done;
}

} // namespace

// ---- The record --------------------------------------------------------------------------------

void clip_reset(DocClipboard* clipboard)
{
    if (!clipboard)
        return;
    *clipboard = DocClipboard{};
    clipboard->source_layer = -1;
}

void clip_clear(DocClipboard* clipboard)
{
    if (!clipboard)
        return;
    mem_free(clipboard->text);
    for (int32_t i = 0; i < ptr_array_count(clipboard->media); ++i)
        media_copy_free(media_copy_at(clipboard, i));
    ptr_array_free(clipboard->media);
    mem_free(clipboard->source_location);
    if (clipboard->page) {
        page_free_detached_layers(clipboard->page);
        page_free(clipboard->page);
    }
    page_layer_free_detached(clipboard->layer);
    clip_reset(clipboard);
}

int clip_set_text(DocClipboard* clipboard, const char* text, int32_t length)
{
    if (!clipboard)
        return 0;
    mem_free(clipboard->text);
    clipboard->text = nullptr;
    clipboard->text_length = 0;
    if (!text || length <= 0)
        return 1;
    clipboard->text = static_cast<char*>(mem_dup(text, size_t(length)));
    if (!clipboard->text)
        return 0;
    clipboard->text_length = length;
    return 1;
}

int clip_append_media(DocClipboard* clipboard, int32_t kind, int32_t usage, const char* name, const char* file_name,
                      int32_t length, const void* bytes)
{
    if (!clipboard || !name || !bytes || length <= 0)
        return 0;
    size_t size = strnlen(name, MEDIA_NAME_SIZE);
    if (size == 0 || size >= MEDIA_NAME_SIZE)
        return 0;
    if (media_held(clipboard, name))
        return 1;
    if (!clipboard->media && !(clipboard->media = ptr_array_new(8)))
        return 0;
    ClipMedia* copy = static_cast<ClipMedia*>(mem_alloc_zeroed(sizeof(ClipMedia)));
    if (!copy)
        return 0;
    copy->kind = kind;
    copy->usage = usage;
    std::memcpy(copy->name, name, size + 1);
    copy->length = length;
    copy->bytes = static_cast<unsigned char*>(mem_dup(bytes, size_t(length)));
    bool done = copy->bytes && (!file_name || !*file_name || (copy->file_name = str_dup(file_name))) &&
                ptr_array_push(clipboard->media, copy) == 0;
    if (!done)
        media_copy_free(copy);
    return done ? 1 : 0;
}

int clip_add_media(DocClipboard* clipboard, DocRecord* doc, int32_t kind, int32_t usage, const char* name)
{
    if (!clipboard || !doc || !name)
        return 0;
    if (media_held(clipboard, name))
        return 1;
    const MediaEntry* entry = media_find(doc, name);
    if (!entry)
        return 1;
    return clip_append_media(clipboard, kind, usage, name, entry->file_name, entry->length, entry->bytes);
}

int clip_paste_media(DocClipboard* clipboard, DocRecord* doc)
{
    if (!clipboard || !doc)
        return 0;
    int32_t count = ptr_array_count(clipboard->media);
    for (int32_t i = 0; i < count; ++i)
        if (!storable_name(media_copy_at(clipboard, i)->name))
            return 0;
    for (int32_t i = 0; i < count; ++i) {
        const ClipMedia* copy = media_copy_at(clipboard, i);
        if (!media_add(copy->name, nullptr, doc, copy->kind, copy->usage, copy->file_name, copy->length,
                       copy->bytes, nullptr))
            return 0;
    }
    return 1;
}

// ---- Sources -----------------------------------------------------------------------------------

int clip_source_from_doc(ClipSource* source, DocRecord* doc)
{
    if (!source)
        return 0;
    *source = ClipSource{nullptr, -1, doc};
    if (!doc || !doc->figure)
        return 0;
    int32_t layer = 0;
    if (fig_get_active_layer(doc->figure, &layer))
        source->layer = layer;
    if (doc->location && !(source->location = str_dup(doc->location)))
        return 0;
    return 1;
}

bool clip_source_equal(const ClipSource* a, const ClipSource* b)
{
    if (!a || !b || a->layer != b->layer)
        return false;
    if (!a->location || !b->location)
        return !a->location && !b->location && a->document == b->document;
    return std::strcmp(a->location, b->location) == 0;
}

void clip_source_free(ClipSource* source)
{
    if (!source)
        return;
    mem_free(source->location);
    *source = ClipSource{nullptr, -1, nullptr};
}

// ---- Copying -----------------------------------------------------------------------------------

int clip_copy_selection(DocClipboard* clipboard, DocRecord* doc)
{
    clip_clear(clipboard);
    if (!clipboard || !doc || !doc->figure)
        return 0;
    Figure* fig = doc->figure;
    ClipSource source;
    if (!clip_source_from_doc(&source, doc)) {
        clip_source_free(&source);
        return 0;
    }
    int32_t length = 0;
    char* text = nullptr;
    bool done = fig_write_selection_text(fig, &length, &text) == 1 && text && length > 0;
    if (done) {
        clipboard->text = text;
        clipboard->text_length = length;
        text = nullptr;
        clipboard->source_location = source.location;
        clipboard->source_layer = source.layer;
        clipboard->source_document = doc;
        clipboard->copied_from = doc;
        source.location = nullptr;
    }
    mem_free(text);
    clip_source_free(&source);
    if (done) {
        // Masked objects are copied too, so they are indexed with the
        // revealed mode on.
        // Switched only when off: each switch makes the host drop its text
        // renderings.
        int32_t revealed = doc_is_revealed(doc);
        if (!revealed)
            doc_set_revealed(doc, 1);
        done = fig_index_selection(fig) == 1;
        if (!revealed)
            doc_set_revealed(doc, 0);
        int32_t count = 0;
        fig_index_count(fig, &count);
        for (int32_t i = 0; done && i < count; ++i)
            done = copy_object_media(clipboard, doc, i);
        fig_index_clear(fig);
    }
    if (!done)
        clip_clear(clipboard);
    return done ? 1 : 0;
}

int clip_copy_page(DocRecord* doc, DocClipboard* clipboard)
{
    clip_clear(clipboard);
    PageRecord* page = doc_current_page_record(doc);
    if (!clipboard || !page || !doc->figure)
        return 0;
    CopyModes modes = lift_modes(doc);
    select_page_objects(doc);
    bool done = clip_copy_selection(clipboard, doc) == 1;
    deselect_all(doc);
    restore_modes(doc, modes);
    if (done) {
        clipboard->page = page_new();
        done = clipboard->page && page_copy_detached(page, clipboard->page) == 1;
    }
    for (const PageAppearanceRecord* look : {&page->background, &page->sheet})
        if (done && look->image && *look->image)
            done = clip_add_media(clipboard, doc, MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, look->image);
    if (!done)
        clip_clear(clipboard);
    return done ? 1 : 0;
}

int clip_copy_layer(int32_t position, DocRecord* doc, DocClipboard* clipboard)
{
    clip_clear(clipboard);
    PageRecord* page = doc_current_page_record(doc);
    if (!clipboard || !page || !doc->figure || position < 1 || position > page->layer_count ||
        !page->layers[position - 1].layer)
        return 0;
    CopyModes modes = lift_modes(doc);
    doc_select_layer_objects(doc, page->layers[position - 1].layer->id);
    bool done = clip_copy_selection(clipboard, doc) == 1;
    deselect_all(doc);
    restore_modes(doc, modes);
    if (done)
        done = (clipboard->layer = page_layer_copy_detached(&page->layers[position - 1])) != nullptr;
    if (!done)
        clip_clear(clipboard);
    return done ? 1 : 0;
}

// ---- Pasting -----------------------------------------------------------------------------------

bool clip_holds_page(const DocClipboard* clipboard)
{
    return clipboard && clipboard->text && clipboard->page;
}

bool clip_holds_layer(const DocClipboard* clipboard)
{
    return clipboard && clipboard->text && clipboard->layer && !clipboard->page;
}

int clip_paste(DocClipboard* clipboard, DocRecord* doc, int32_t dynamic, int32_t b)
{
    if (!clipboard || !doc || !doc->figure || (!clipboard->text && !clipboard->page) || b < 0)
        return 0;
    // The dynamic paste re-creates what the copy noted in its own figure:
    // another document's figure holds notes of some other copy.
    if (dynamic && !clip_holds_page(clipboard) && clipboard->copied_from != doc)
        return 0;
    ClipSource here = {nullptr, -1, nullptr};
    bool done = paste_steps(clipboard, doc, dynamic, b, &here);
    if (done)
        note_paste(clipboard, &here);
    clip_source_free(&here);
    return done ? 1 : 0;
}

// ---- C interface -------------------------------------------------------------------------------

bool doc_copy_selection(DocRecord* doc)
{
    DocClipboard* clipboard = process_clipboard();
    return clipboard && doc && clip_copy_selection(clipboard, doc) == 1;
}

bool doc_copy_page(DocRecord* doc)
{
    DocClipboard* clipboard = process_clipboard();
    return clipboard && doc && clip_copy_page(doc, clipboard) == 1;
}

bool doc_copy_layer(DocRecord* doc, int32_t position)
{
    DocClipboard* clipboard = process_clipboard();
    return clipboard && doc && clip_copy_layer(position, doc, clipboard) == 1;
}

bool doc_paste(DocRecord* doc, int32_t position)
{
    return paste_as_one_step(doc, 0, position);
}

bool doc_paste_dynamic(DocRecord* doc)
{
    return paste_as_one_step(doc, 1, 0);
}
