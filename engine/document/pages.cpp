/*
 * Creates, copies and frees page records, and reads and changes the settings of the current page.
 * Page records normally point at layer entries that the document's layer list owns; detached
 * copies own theirs and need their own freeing calls. The page setters find their record through
 * doc_current_page_record, which gives null when no page is current. Settings that count as edits
 * go through a modification bracket, while view angles are written directly. The calculator
 * placement travels both ways: page_apply_calculator sends it to the figure, and the page_sync
 * functions fetch it back.
 */
#include "document/pages.h"

#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/media_store.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "kernel/figure_settings.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"

namespace {

const uint32_t kPageStateBit = DIRTY_PAGE_STATES;
const uint32_t kCalculatorBits = DIRTY_PAGE_STATES | DIRTY_CONTENT;
// In milliseconds, as doc_set_page_view_angles takes it.
const double kRestoreDuration = 1500.0;

const double kSheetColor[4] = {1.0, 1.0, 1.0, 1.0};
const double kBackgroundColor[4] = {0.98, 0.98, 0.98, 1.0};

// Frees the old image first, so the record must have been constructed or zeroed before.
void set_default_appearance(PageAppearanceRecord* appearance, const double* color)
{
    appearance_destroy(appearance);
    for (int i = 0; i < 4; ++i)
        appearance->color[i] = color[i];
    appearance->alleviation = 0.0;
    appearance->position = PAGE_IMAGE_STRETCH;
}

const char* image_text(const PageAppearanceRecord& appearance)
{
    return appearance.image ? appearance.image : "";
}

// The doubles are compared exactly, so even a tiny difference in colour counts as a change.
bool same_appearance(const PageAppearanceRecord& a, const PageAppearanceRecord& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.color[i] != b.color[i])
            return false;
    return a.position == b.position && a.alleviation == b.alleviation &&
           str_equal(image_text(a), image_text(b));
}

// Copies every field; false when the image cannot be copied, and the target
// then keeps its old image with the other fields copied.
bool copy_appearance(PageAppearanceRecord* target, const PageAppearanceRecord& source)
{
    for (int i = 0; i < 4; ++i)
        target->color[i] = source.color[i];
    target->alleviation = source.alleviation;
    target->position = source.position;
    return str_assign(&target->image, source.image) != 0;
}

// Makes room without changing layer_count; slots past the count hold no valid entry until the
// caller writes them.
bool reserve_layers(PageRecord* page, int32_t need)
{
    if (need <= page->layer_capacity)
        return true;
    int32_t capacity = static_cast<int32_t>(mem_grown_length(need));
    // The result is held apart until checked, so a failure leaves the page with its old array and
    // capacity.
    void* grown = mem_realloc(sizeof(PageLayer) * static_cast<size_t>(capacity), page->layers);
    if (!grown)
        return false;
    page->layers = static_cast<PageLayer*>(grown);
    page->layer_capacity = capacity;
    return true;
}

LayerEntry* new_layer(int32_t id)
{
    LayerEntry* layer = static_cast<LayerEntry*>(mem_alloc_zeroed(sizeof(LayerEntry)));
    if (layer)
        layer->id = id;
    return layer;
}

// The copy keeps the source's id, so it belongs in a detached page and not in the document's list
// beside the source.
LayerEntry* copy_layer(const LayerEntry* source)
{
    LayerEntry* layer = new_layer(source->id);
    if (!layer)
        return nullptr;
    if (!str_dup_to(source->name, &layer->name)) {
        mem_free(layer);
        return nullptr;
    }
    layer->on_screen = source->on_screen;
    layer->shared = source->shared;
    return layer;
}

void free_layer(LayerEntry* layer)
{
    if (!layer)
        return;
    mem_free(layer->name);
    mem_free(layer);
}

Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

// Runs a change of the current page as one modification (kind 0) that
// marks the document modified and raises bits.
template <class Change>
int change_page(DocRecord* doc, uint32_t bits, Change change)
{
    // Without a current page no bracket is opened. Otherwise the change runs inside one, and the
    // document counts as modified even if the change stores an equal value; callers that care
    // compare first.
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    doc_begin_modification(doc, 0);
    change(page);
    doc_end_modification(doc);
    doc->modified = 1;
    doc->dirty |= bits;
    return 1;
}

// A setting changed only when it differs; the same value is an answered
// no-op.
int set_page_flag(DocRecord* doc, int32_t PageRecord::*field, int32_t value, uint32_t bits)
{
    // field selects the member, so one function serves the locks and the style palette. The early
    // 1 for an equal value avoids an empty undo step.
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    if (page->*field == value)
        return 1;
    return change_page(doc, bits, [&](PageRecord* p) { p->*field = value; });
}

int get_page_angle(DocRecord* doc, double PageRecord::*field, double* out)
{
    // Set before the checks, so the caller reads 0 and not leftovers after a failure.
    if (out)
        *out = 0.0;
    PageRecord* page = doc_current_page_record(doc);
    if (!page || !out)
        return 0;
    *out = page->*field;
    return 1;
}

int set_page_angle(DocRecord* doc, double PageRecord::*field, double value)
{
    // Writes without a bracket, the modified mark or dirty bits: turning the view is not recorded
    // as an edit.
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    page->*field = value;
    return 1;
}

int get_page_lock(DocRecord* doc, int32_t PageRecord::*field, int32_t* out)
{
    if (out)
        *out = 0;
    PageRecord* page = doc_current_page_record(doc);
    if (!page || !out)
        return 0;
    *out = page->*field;
    return 1;
}

// An answer of 0 can mean the value 0 or no current page.
int32_t page_field(DocRecord* doc, int32_t PageRecord::*field)
{
    PageRecord* page = doc_current_page_record(doc);
    return page ? page->*field : 0;
}

int set_calculator_field(DocRecord* doc, int32_t CalculatorPlacement::*field, int32_t value)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    if (page->calculator.*field == value)
        return 1;
    return change_page(doc, kCalculatorBits, [&](PageRecord* p) {
        p->calculator.*field = value;
        page_apply_calculator(doc);
    });
}

PageRecord* page_at(DocRecord* doc, int32_t index)
{
    return static_cast<PageRecord*>(doc->pages->items[index]);
}

} // namespace

// ---- Records ----------------------------------------------------------------------------------

void appearance_construct(PageAppearanceRecord* appearance)
{
    // Overwrites without freeing, so it is for fresh memory; a record that holds an image goes
    // through appearance_destroy first.
    if (!appearance)
        return;
    *appearance = PageAppearanceRecord{};
}

void appearance_destroy(PageAppearanceRecord* appearance)
{
    if (appearance)
        str_free(&appearance->image);
}

int page_default_appearances(PageAppearanceRecord* sheet, PageAppearanceRecord* background)
{
    if (sheet)
        set_default_appearance(sheet, kSheetColor);
    if (background)
        set_default_appearance(background, kBackgroundColor);
    return 1;
}

int page_construct(PageRecord* page)
{
    // For fresh memory: the record is zeroed first, because page_init frees the strings and images
    // it finds and would otherwise free stray pointers.
    if (!page)
        return 0;
    *page = PageRecord{};
    return page_init(page);
}

int page_init(PageRecord* page)
{
    // Resets a record that is already valid. Its layer array is left alone, though current_layer
    // goes to 0.
    if (!page)
        return 0;
    str_free(&page->name);
    str_free(&page->action_script);
    page->current_layer = 0;
    page->azimuth_locked = 1;
    page->elevation_locked = 1;
    page->azimuth = page->opening_azimuth = 0.0;
    page->elevation = page->opening_elevation = 90.0;
    page->move_on_page = 0;
    page->style_palette = 0;
    page_default_appearances(&page->sheet, &page->background);
    return doc_init_calculator_placement(&page->calculator);
}

int page_copy_settings(PageRecord* page, const PageRecord* source)
{
    if (!page || !source)
        return 0;
    // Copies everything but the layers: the target ends with an empty layer list, but keeps its
    // array for reuse. It must be a constructed record that owns no detached entries, as the count
    // that leads to them is lost.
    page->azimuth_locked = source->azimuth_locked;
    page->azimuth = source->azimuth;
    page->opening_azimuth = source->opening_azimuth;
    page->elevation_locked = source->elevation_locked;
    page->elevation = source->elevation;
    page->opening_elevation = source->opening_elevation;
    page->move_on_page = source->move_on_page;
    page->style_palette = source->style_palette;
    page->calculator = source->calculator;
    page->current_layer = 0;
    page->layer_count = 0;
    // With copied on the right of &&, each copy is tried even after an earlier one failed, so the
    // page gets as much as possible and the answer still reports the failure.
    bool copied = copy_appearance(&page->sheet, source->sheet);
    copied = copy_appearance(&page->background, source->background) && copied;
    copied = str_assign(&page->name, source->name) && copied;
    copied = str_assign(&page->action_script, source->action_script) && copied;
    return copied ? 1 : 0;
}

int page_copy_construct(PageRecord* page, const PageRecord* source)
{
    if (!page || !source)
        return 0;
    *page = PageRecord{};
    // On failure the page may hold part of the settings, and the caller still has to destroy it.
    if (!page_copy_settings(page, source) || !reserve_layers(page, source->layer_count))
        return 0;
    // The entries are shared with the source, not copied; such a page must not go to
    // page_free_detached_layers.
    for (int32_t i = 0; i < source->layer_count; ++i)
        page->layers[i] = source->layers[i];
    page->layer_count = source->layer_count;
    page->current_layer = source->current_layer;
    return 1;
}

int page_copy_detached(const PageRecord* source, PageRecord* page)
{
    if (!page || !source || !page_copy_settings(page, source))
        return 0;
    page->current_layer = source->current_layer;
    if (!reserve_layers(page, source->layer_count))
        return 0;
    // The count goes up as each copy is stored, so after a failure page_free_detached_layers finds
    // exactly the copies made so far. An entry without a layer also ends the copy.
    for (int32_t i = 0; i < source->layer_count; ++i) {
        const PageLayer& entry = source->layers[i];
        LayerEntry* layer = entry.layer ? copy_layer(entry.layer) : nullptr;
        if (!layer)
            return 0;
        page->layers[page->layer_count++] = PageLayer{layer, entry.flags};
    }
    return 1;
}

void page_free_detached_layers(PageRecord* page)
{
    if (!page)
        return;
    // Has to run before page_destroy, which frees the array and leaves the entries.
    for (int32_t i = 0; i < page->layer_count; ++i)
        free_layer(page->layers[i].layer);
    page->layer_count = 0;
}

void page_destroy(PageRecord* page)
{
    if (!page)
        return;
    str_free(&page->name);
    str_free(&page->action_script);
    // Frees the array but not the layer entries it points at, which other pages may show as well.
    mem_free_and_null(&page->layers);
    page->layer_count = 0;
    page->layer_capacity = 0;
    appearance_destroy(&page->sheet);
    appearance_destroy(&page->background);
}

PageRecord* page_new(void)
{
    PageRecord* page = static_cast<PageRecord*>(mem_alloc_zeroed(sizeof(PageRecord)));
    if (page && !page_construct(page)) {
        page_free(page);
        return nullptr;
    }
    return page;
}

void page_free(PageRecord* page)
{
    page_destroy(page);
    mem_free(page);
}

void layer_free_all(PtrArray* layers)
{
    if (!layers)
        return;
    while (LayerEntry* layer = static_cast<LayerEntry*>(ptr_array_pop(layers)))
        free_layer(layer);
}

int32_t layer_next_free_id(const PtrArray* layers)
{
    // Finds the smallest unused id: 1, 2 and 4 give 3. The 64-bit counter can step past INT32_MAX
    // and end the loop, where an int32_t would overflow.
    int32_t count = ptr_array_count(layers);
    // Among count + 1 candidates one is always free.
    for (int64_t id = 1; id <= INT32_MAX; ++id) {
        bool taken = false;
        for (int32_t i = 0; i < count && !taken; ++i)
            taken = static_cast<const LayerEntry*>(layers->items[i])->id == id;
        if (!taken)
            return static_cast<int32_t>(id);
    }
    return 0;
}

bool page_list_insert_at(PtrArray* list, int32_t index, void* item)
{
    // The push comes last in the test and grows the list before anything moves, so a failure
    // leaves the order as it was.
    if (!list || index < 0 || index > list->count || ptr_array_push(list, item) != 0)
        return false;
    // Shifts from the back, over the pushed item: X put at 1 into A, B, C goes A, B, C, X, then A,
    // B, B, C, then A, X, B, C.
    for (int32_t i = list->count - 1; i > index; --i)
        list->items[i] = list->items[i - 1];
    list->items[index] = item;
    return true;
}

LayerEntry* layer_append_new(PtrArray* layers, int32_t id)
{
    return layer_insert_new(layers, id, ptr_array_count(layers));
}

LayerEntry* layer_insert_new(PtrArray* layers, int32_t id, int32_t index)
{
    if (!layers || index < 0 || index > layers->count)
        return nullptr;
    LayerEntry* layer = new_layer(id);
    if (layer && !page_list_insert_at(layers, index, layer)) {
        free_layer(layer);
        return nullptr;
    }
    return layer;
}

PageLayer* page_layer_copy_detached(const PageLayer* source)
{
    if (!source || !source->layer)
        return nullptr;
    PageLayer* entry = static_cast<PageLayer*>(mem_alloc_zeroed(sizeof(PageLayer)));
    if (!entry)
        return nullptr;
    entry->layer = copy_layer(source->layer);
    if (!entry->layer) {
        mem_free(entry);
        return nullptr;
    }
    entry->flags = source->flags;
    return entry;
}

void page_layer_free_detached(PageLayer* entry)
{
    if (!entry)
        return;
    free_layer(entry->layer);
    mem_free(entry);
}

int page_push_layer(PageRecord* page, LayerEntry* layer, uint32_t flags)
{
    return page ? page_insert_layer_at(page, page->layer_count, layer, flags) : 0;
}

int page_insert_layer_at(PageRecord* page, int32_t index, LayerEntry* layer, uint32_t flags)
{
    // Growing is tested last, so a bad index costs no memory. The page stores the pointer without
    // taking ownership, and does not look for a layer it already has.
    if (!page || !layer || index < 0 || index > page->layer_count || !reserve_layers(page, page->layer_count + 1))
        return 0;
    for (int32_t i = page->layer_count; i > index; --i)
        page->layers[i] = page->layers[i - 1];
    page->layers[index] = PageLayer{layer, flags};
    ++page->layer_count;
    return 1;
}

int page_remove_layer_at(PageRecord* page, int32_t index)
{
    // Takes the layer off this page alone: the entry is not freed, and current_layer may still
    // name it until the caller picks another.
    if (!page || index < 0 || index >= page->layer_count)
        return 0;
    for (int32_t i = index + 1; i < page->layer_count; ++i)
        page->layers[i - 1] = page->layers[i];
    --page->layer_count;
    return 1;
}

// ---- Settings of the current page -----------------------------------------------------------

PageRecord* doc_current_page_record(DocRecord* doc)
{
    // current_page counts from 1, with 0 for none. A number past the end of the list also gives
    // null.
    if (!doc || doc->current_page == 0 || doc->current_page > static_cast<uint32_t>(ptr_array_count(doc->pages)))
        return nullptr;
    return page_at(doc, static_cast<int32_t>(doc->current_page) - 1);
}

PageRecord* doc_get_current_page_record(DocRecord* doc)
{
    return doc_current_page_record(doc);
}

int page_get_appearances(DocRecord* doc, PageAppearanceRecord* sheet_out, PageAppearanceRecord* background_out)
{
    // The outputs are overwritten without freeing, so they must not hold an image on entry;
    // afterwards the caller frees the copies with appearance_destroy.
    appearance_construct(sheet_out);
    appearance_construct(background_out);
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    bool copied = true;
    if (sheet_out)
        copied = copy_appearance(sheet_out, page->sheet);
    if (background_out)
        copied = copy_appearance(background_out, page->background) && copied;
    return copied ? 1 : 0;
}

int doc_set_page_appearance(DocRecord* doc, const PageAppearanceRecord* sheet,
                            const PageAppearanceRecord* background, int32_t all_pages)
{
    if (!sheet || !background || !doc_current_page_record(doc))
        return 0;
    // Only the value 1 means every page. Otherwise the loop covers one index: with page 3 current,
    // first is 2 and end is 3.
    int32_t first = all_pages == 1 ? 0 : static_cast<int32_t>(doc->current_page) - 1;
    int32_t end = all_pages == 1 ? doc->pages->count : first + 1;
    bool changed = false;
    bool copied = true;
    doc_begin_modification(doc, 0);
    for (int32_t i = first; i < end; ++i) {
        PageRecord* page = page_at(doc, i);
        // Equal looks are skipped, so setting what is already there does not mark the document
        // modified.
        if (!same_appearance(page->sheet, *sheet)) {
            copied = copy_appearance(&page->sheet, *sheet) && copied;
            changed = true;
        }
        if (!same_appearance(page->background, *background)) {
            copied = copy_appearance(&page->background, *background) && copied;
            changed = true;
        }
    }
    // Runs after the loop, when the replaced images are no longer named by the changed pages, and
    // inside the bracket, so it belongs to the same step.
    doc_purge_page_images(doc);
    doc_end_modification(doc);
    if (changed)
        doc->modified = 1;
    return copied ? 1 : 0;
}

int doc_purge_page_images(DocRecord* doc)
{
    if (!doc)
        return 0;
    std::string shown;
    for (int32_t i = 0; i < ptr_array_count(doc->pages); ++i) {
        const PageRecord* page = static_cast<const PageRecord*>(doc->pages->items[i]);
        for (const PageAppearanceRecord* look : {&page->sheet, &page->background}) {
            if (look->image && *look->image)
                shown += std::string(shown.empty() ? "" : ",") + look->image;
        }
    }
    // Names are gathered before any is removed, because a removal could shift the numbers that
    // media_get counts by; the copies also outlive the stored names.
    std::vector<std::string> unshown;
    for (int32_t n = 0; const char* name = media_get(doc, 0, MEDIA_USE_BACKGROUNDS, n); ++n)
        if (shown.find(name) == std::string::npos)
            unshown.push_back(name);
    for (const std::string& name : unshown)
        media_remove(doc, 1, MEDIA_USE_BACKGROUNDS, name.c_str());
    return 1;
}

int page_set_azimuth(DocRecord* doc, double value)
{
    return set_page_angle(doc, &PageRecord::azimuth, value);
}

int page_set_elevation(DocRecord* doc, double value)
{
    return set_page_angle(doc, &PageRecord::elevation, value);
}

int page_get_azimuth(DocRecord* doc, double* out)
{
    return get_page_angle(doc, &PageRecord::azimuth, out);
}

int page_get_elevation(DocRecord* doc, double* out)
{
    return get_page_angle(doc, &PageRecord::elevation, out);
}

int page_get_opening_azimuth(DocRecord* doc, double* out)
{
    return get_page_angle(doc, &PageRecord::opening_azimuth, out);
}

int page_get_opening_elevation(DocRecord* doc, double* out)
{
    return get_page_angle(doc, &PageRecord::opening_elevation, out);
}

bool doc_set_page_view_angles(DocRecord* doc, double azimuth, double elevation, double duration_ms)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return false;
    if (duration_ms == 0.0) {
        page->azimuth = azimuth;
        page->elevation = elevation;
        return true;
    }
    if (azimuth == page->azimuth && elevation == page->elevation)
        return false;
    // Only the plan is stored; the page keeps its angles for now. Target and span together give
    // the start: going from azimuth 30 to 90 stores target 90 and span 60, and 90 - 60 is 30.
    doc->view_animating = 1;
    doc->view_anim_start = doc->last_tick;
    doc->view_anim_azimuth = azimuth;
    doc->view_anim_elevation = elevation;
    doc->view_anim_azimuth_span = azimuth - page->azimuth;
    doc->view_anim_elevation_span = elevation - page->elevation;
    doc->view_anim_duration = duration_ms;
    return true;
}

bool doc_stop_view_animation(DocRecord* doc)
{
    if (!doc || !doc->view_animating)
        return false;
    // The page stays at the angles reached so far, as the target is not applied.
    doc->view_animating = 0;
    return true;
}

bool doc_view_animation_running(DocRecord* doc)
{
    return doc && doc->view_animating;
}

int page_set_azimuth_locked(DocRecord* doc, int32_t value)
{
    return set_page_flag(doc, &PageRecord::azimuth_locked, value, 0);
}

int page_set_elevation_locked(DocRecord* doc, int32_t value)
{
    return set_page_flag(doc, &PageRecord::elevation_locked, value, 0);
}

int page_get_azimuth_locked(DocRecord* doc, int32_t* out)
{
    return get_page_lock(doc, &PageRecord::azimuth_locked, out);
}

int page_get_elevation_locked(DocRecord* doc, int32_t* out)
{
    return get_page_lock(doc, &PageRecord::elevation_locked, out);
}

int doc_all_view_angles_locked(DocRecord* doc, int32_t* out)
{
    if (!doc || !out)
        return 0;
    *out = 1;
    // One unlocked angle on one page is enough for 0; a document without pages answers 1.
    for (int32_t i = 0; i < ptr_array_count(doc->pages); ++i)
        if (!page_at(doc, i)->azimuth_locked || !page_at(doc, i)->elevation_locked)
            *out = 0;
    return 1;
}

int doc_reset_opening_angles(DocRecord* doc)
{
    if (!doc)
        return 0;
    for (int32_t i = 0; i < ptr_array_count(doc->pages); ++i) {
        PageRecord* page = page_at(doc, i);
        page->opening_azimuth = page->azimuth;
        page->opening_elevation = page->elevation;
    }
    return 1;
}

int32_t page_get_style_palette(DocRecord* doc)
{
    return page_field(doc, &PageRecord::style_palette);
}

int page_set_style_palette(DocRecord* doc, int32_t value)
{
    return set_page_flag(doc, &PageRecord::style_palette, value, kPageStateBit);
}

int32_t page_get_calculator_mode(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    return page ? page->calculator.mode : 0;
}

int page_set_calculator_mode(DocRecord* doc, int32_t value)
{
    return set_calculator_field(doc, &CalculatorPlacement::mode, value);
}

int32_t page_get_calculator_settable(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    return page && page->calculator.settable_mode == 1 ? 1 : 0;
}

int page_set_calculator_settable(DocRecord* doc, int32_t value)
{
    return set_calculator_field(doc, &CalculatorPlacement::settable_mode, value);
}

bool page_sync_calculator_mode(DocRecord* doc)
{
    // The reverse of page_apply_calculator: takes the figure's state into the page, without a
    // bracket or modified mark. True tells the caller that the page changed.
    PageRecord* page = doc_current_page_record(doc);
    Figure* fig = figure_of(doc);
    if (!page || !fig)
        return false;
    int32_t mode = fig->calculator_mode ? 1 : 0;
    if (page->calculator.mode == mode)
        return false;
    page->calculator.mode = mode;
    return true;
}

bool page_sync_calculator_precision(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    Figure* fig = figure_of(doc);
    if (!page || !fig || page->calculator.precision == fig->calculator_precision)
        return false;
    page->calculator.precision = fig->calculator_precision;
    return true;
}

bool page_sync_calculator_position(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    Figure* fig = figure_of(doc);
    if (!page || !fig)
        return false;
    if (page->calculator.x == fig->calculator_x && page->calculator.y == fig->calculator_y)
        return false;
    page->calculator.x = fig->calculator_x;
    page->calculator.y = fig->calculator_y;
    return true;
}

int page_apply_calculator(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    Figure* fig = figure_of(doc);
    if (!page || !fig)
        return 0;
    const CalculatorPlacement& placement = page->calculator;
    // settable_mode and mode are matched against 1, so other stored values switch the button and
    // the display off.
    FigCalcSettings modes{};
    modes.mode_button = placement.settable_mode == 1 ? 1 : 0;
    modes.value_display = placement.mode == 1 ? 1 : 0;
    modes.precision = placement.precision;
    fig_set_calculator_modes(&modes, fig);
    fig_set_calculator_position(fig, placement.x, placement.y);
    return 1;
}

int32_t page_get_move_on_page(DocRecord* doc)
{
    return page_field(doc, &PageRecord::move_on_page);
}

int page_set_move_on_page(DocRecord* doc, int32_t value)
{
    // There is no test for an equal value here, so setting the same one still opens a bracket and
    // marks the document modified. The figure's copy is updated as well, or the change would wait
    // for the next page turn.
    return change_page(doc, kPageStateBit, [&](PageRecord* page) {
        page->move_on_page = value;
        if (doc->figure)
            doc->figure->page_confinement = value;
    });
}

bool page_has_action_script(DocRecord* doc)
{
    // Tests for null alone: an empty script counts as present here, though page_run_action_script
    // does not run it.
    return page_get_action_script(doc) != nullptr;
}

const char* page_get_action_script(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    return page ? page->action_script : nullptr;
}

int page_set_action_script(DocRecord* doc, const char* text)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    bool differs = !str_equal(page->action_script, text);
    doc_begin_modification(doc, 0);
    bool stored = str_assign(&page->action_script, text) != 0;
    doc_end_modification(doc);
    if (stored && differs)
        doc->modified = 1;
    // Tells whether the page has a script now, not whether the new text was stored.
    return page->action_script ? 1 : 0;
}

int doc_save_sequence_view(DocRecord* doc)
{
    if (!doc)
        return 0;
    // The defaults go in first, so without a current page the start view is still defined: azimuth
    // 0 and elevation 90, the same angles page_init sets.
    doc->start_azimuth = 0.0;
    doc->start_elevation = 90.0;
    doc_init_calculator_placement(&doc->start_calculator);
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    doc->start_azimuth = page->azimuth;
    doc->start_elevation = page->elevation;
    // settable_mode is not among the saved fields and is left alone on restore.
    doc->start_calculator.mode = page->calculator.mode;
    doc->start_calculator.precision = page->calculator.precision;
    doc->start_calculator.x = page->calculator.x;
    doc->start_calculator.y = page->calculator.y;
    return 1;
}

int doc_restore_sequence_view(DocRecord* doc, int32_t animate)
{
    if (!doc)
        return 0;
    // With animate set the angles move over 1500 ms, while the calculator below jumps back at
    // once.
    doc_set_page_view_angles(doc, doc->start_azimuth, doc->start_elevation, animate ? kRestoreDuration : 0.0);
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 1;
    page->calculator.x = doc->start_calculator.x;
    page->calculator.y = doc->start_calculator.y;
    page->calculator.mode = doc->start_calculator.mode;
    page->calculator.precision = doc->start_calculator.precision;
    page_apply_calculator(doc);
    doc->dirty |= kCalculatorBits;
    return 1;
}
