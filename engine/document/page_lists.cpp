/*
 * Maintains the document's layer list, its page list and the layer entries of the current page.
 * Public calls count positions from 1; the helpers at the top check them against the list and turn
 * them into array indexes. Page entries only point at layer records held in the document's list,
 * so several pages can share one layer and the record must outlive the entries that refer to it.
 * Ids link the two kinds of list, since positions shift when something is inserted or taken out.
 * The calls on the current page all depend on doc->current_page, which the page operations move or
 * reset.
 */
#include "document/page_lists.h"

#include <charconv>
#include <cstring>

#include "document/app_context.h"
#include "document/pages.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"

namespace {

const int32_t kListCapacity = 4;
const char kLayerNameKey[] = "layer_new_page_name";

// The list, made when the document has none yet; null when memory runs out.
PtrArray* list_of(PtrArray** holder)
{
    if (!*holder)
        *holder = ptr_array_new(kListCapacity);
    return *holder;
}

// The index counts from 0 and is not checked here: callers must first bound it by the list's
// count.
LayerEntry* layer_item(DocRecord* doc, int32_t index)
{
    return static_cast<LayerEntry*>(doc->layers->items[index]);
}

PageRecord* page_item(DocRecord* doc, int32_t index)
{
    return static_cast<PageRecord*>(doc->pages->items[index]);
}

// The document layer at a 1-based position, or null.
LayerEntry* layer_at(DocRecord* doc, int32_t position)
{
    if (!doc || position < 1 || position > ptr_array_count(doc->layers))
        return nullptr;
    return layer_item(doc, position - 1);
}

// The page with a 1-based number, or null.
PageRecord* page_numbered(DocRecord* doc, int32_t number)
{
    if (!doc || number < 1 || number > ptr_array_count(doc->pages))
        return nullptr;
    return page_item(doc, number - 1);
}

// The current page's entry at a 1-based position, or null.
PageLayer* page_entry(DocRecord* doc, int32_t position)
{
    // The result points into the page's own array, so do not hold it across a change to that
    // page's layer list.
    PageRecord* page = doc_current_page_record(doc);
    if (!page || position < 1 || position > page->layer_count)
        return nullptr;
    return &page->layers[position - 1];
}

// Drops the pointer from the array but does not free the record. The callers then hand it on, free
// it or put it back.
void take_out(PtrArray* array, int32_t index)
{
    ptr_array_remove_at(index, array);
}

// The number after a layer name's prefix, read as "%d" reads it; false
// when no digits follow.
bool number_after(const char* text, int32_t* out)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over first.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    // Text after the digits is ignored, so "5 copy" reads as 5. A number too large for 32 bits is
    // an error and counts as no number.
    return std::from_chars(text, end, *out).ec == std::errc{};
}

bool append_number(char** holder, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, which leaves room for the terminator
    // that std::to_chars does not write.
    char digits[16];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits - 1, value);
    *written.ptr = '\0';
    return str_append(holder, digits);
}

// The member pointer selects the field, so both setters share one null check and one rule for
// storing 0 or 1.
int set_layer_byte(LayerEntry* layer, uint8_t LayerEntry::*byte, int32_t value)
{
    if (!layer)
        return 0;
    layer->*byte = value ? 1 : 0;
    return 1;
}

bool some_page_named(DocRecord* doc, const char* name)
{
    for (int32_t i = 0; i < ptr_array_count(doc->pages); ++i)
        if (str_equal(page_item(doc, i)->name, name))
            return true;
    return false;
}

} // namespace

// ---- Document layers ----------------------------------------------------------------------------

int32_t doc_layer_count(DocRecord* doc)
{
    return doc ? ptr_array_count(doc->layers) : 0;
}

int32_t doc_layer_at(DocRecord* doc, int32_t position)
{
    LayerEntry* layer = layer_at(doc, position);
    return layer ? layer->id : 0;
}

int32_t doc_layer_position(DocRecord* doc, int32_t id)
{
    if (!doc || id <= 0)
        return 0;
    // A linear search: if an id occurs twice, the first position wins.
    for (int32_t i = 0; i < ptr_array_count(doc->layers); ++i)
        if (layer_item(doc, i)->id == id)
            return i + 1;
    return 0;
}

int32_t doc_layer_position(int32_t id, DocRecord* doc)
{
    return doc_layer_position(doc, id);
}

LayerEntry* doc_find_layer(DocRecord* doc, int32_t id)
{
    // An unknown id gives position 0, which layer_at turns into null.
    return layer_at(doc, doc_layer_position(doc, id));
}

LayerEntry* doc_find_layer(int32_t id, DocRecord* doc)
{
    return doc_find_layer(doc, id);
}

int doc_add_layer(DocRecord* doc, int32_t position, int32_t on_screen)
{
    // The position is the number of layers that will stand before the new one, so 0 and the count
    // are both valid. The list is made last, so a bad position does not create one.
    if (!doc || position < 0 || position > doc_layer_count(doc) || !list_of(&doc->layers))
        return 0;
    int32_t id = layer_next_free_id(doc->layers);
    LayerEntry* layer = id ? layer_insert_new(doc->layers, id, position) : nullptr;
    if (!layer)
        return 0;
    layer->on_screen = on_screen ? 1 : 0;
    return 1;
}

int doc_append_layer(DocRecord* doc, int32_t id)
{
    if (!doc || !list_of(&doc->layers))
        return 0;
    return layer_append_new(doc->layers, id) ? 1 : 0;
}

int doc_remove_layer_at(DocRecord* doc, int32_t position)
{
    if (!layer_at(doc, position))
        return 0;
    // Page entries that point at this layer are left as they are, so the record must stay alive
    // while any of them remain.
    take_out(doc->layers, position - 1);
    return 1;
}

int doc_clear_layers(DocRecord* doc)
{
    if (!doc)
        return 0;
    // The pages' entries would point at freed layers.
    for (int32_t i = 0; i < doc_page_count(doc); ++i) {
        // Setting the count to 0 is enough to hide the old entries, because the loops and position
        // checks here go by layer_count.
        page_item(doc, i)->layer_count = 0;
        page_item(doc, i)->current_layer = 0;
    }
    layer_free_all(doc->layers);
    // The pages themselves stay in the list, but none is current until a page number is set again.
    doc->current_page = 0;
    return 1;
}

int doc_remove_all_layers(DocRecord* doc)
{
    return doc_clear_layers(doc);
}

const char* doc_layer_name(DocRecord* doc, int32_t position)
{
    LayerEntry* layer = layer_at(doc, position);
    // A bad position and a name already stored both end here. Otherwise the default name is made
    // on first reading and kept in the layer, so later readings give the same text even after a
    // page turn. If making it fails, the next reading tries again.
    if (!layer || layer->name)
        return layer ? layer->name : nullptr;
    const char* base = res_get_string(doc->resources, kLayerNameKey);
    layer->name = layer_default_name(doc, base, static_cast<int32_t>(doc->current_page));
    return layer->name;
}

// With base "Layer ", page 2 and layers named "Layer 2.1", "Layer 2.5" and "Layer 3.9", the prefix
// "Layer 2." matches the first two and the result is "Layer 2.6". Gaps are not filled, and the
// first name for a page ends in 1. The caller owns the returned text.
char* layer_default_name(DocRecord* doc, const char* base, int32_t page_number)
{
    if (!doc)
        return nullptr;
    char* prefix = str_dup(base ? base : "");
    // The closing point keeps page numbers apart: without it, the prefix for page 1 would also
    // match "Layer 12.4".
    if (!prefix || !append_number(&prefix, page_number) || !str_append(&prefix, ".")) {
        mem_free(prefix);
        return nullptr;
    }
    int32_t greatest = 0;
    size_t length = 0;
    for (int32_t i = 0; i < doc_layer_count(doc); ++i) {
        const char* name = layer_item(doc, i)->name;
        int32_t number = 0;
        // Names that are missing, empty, without the prefix or without a number after it are
        // passed over. Negative numbers cannot win, since the greatest starts at 0.
        if (name && *name && str_has_prefix(prefix, name, &length) && number_after(name + length, &number) &&
            number > greatest)
            greatest = number;
    }
    // The greatest number is below the 32-bit limit for every name a
    // document can hold, but a typed name may reach it.
    if (greatest == INT32_MAX || !append_number(&prefix, greatest + 1)) {
        mem_free(prefix);
        return nullptr;
    }
    return prefix;
}

int doc_set_layer_name(DocRecord* doc, int32_t position, const char* text)
{
    LayerEntry* layer = layer_at(doc, position);
    return layer ? str_assign(&layer->name, text) : 0;
}

int32_t doc_layer_is_shared(DocRecord* doc, int32_t position)
{
    LayerEntry* layer = layer_at(doc, position);
    return layer ? layer->shared : 0;
}

int32_t doc_layer_is_on_screen(DocRecord* doc, int32_t position)
{
    LayerEntry* layer = layer_at(doc, position);
    return layer ? layer->on_screen : 0;
}

int doc_set_layer_shared(DocRecord* doc, int32_t position, int32_t value)
{
    return set_layer_byte(layer_at(doc, position), &LayerEntry::shared, value);
}

int doc_set_layer_on_screen(DocRecord* doc, int32_t position, int32_t value)
{
    return set_layer_byte(layer_at(doc, position), &LayerEntry::on_screen, value);
}

// ---- Pages ----------------------------------------------------------------------------------

int32_t doc_page_count(DocRecord* doc)
{
    return doc ? ptr_array_count(doc->pages) : 0;
}

int32_t doc_current_page(DocRecord* doc)
{
    return doc ? static_cast<int32_t>(doc->current_page) : 0;
}

int doc_set_current_page_number(DocRecord* doc, int32_t number)
{
    // The lookup serves only as a range check, so the current number is left alone when no such
    // page exists.
    if (!page_numbered(doc, number))
        return 0;
    doc->current_page = static_cast<uint32_t>(number);
    return 1;
}

int doc_set_current_page(DocRecord* doc, int32_t number)
{
    return doc_set_current_page_number(doc, number);
}

bool doc_has_previous_page(DocRecord* doc)
{
    return doc_current_page(doc) > 1;
}

bool doc_has_next_page(DocRecord* doc)
{
    // With pages in the list but none current, the number is 0 and the answer is true.
    return doc && doc_current_page(doc) < doc_page_count(doc);
}

bool doc_can_remove_page(DocRecord* doc)
{
    return doc_page_count(doc) >= 2;
}

int doc_clear_pages(DocRecord* doc)
{
    if (!doc)
        return 0;
    // Each record leaves the list before it is freed, so the list does not hold a freed page. The
    // array itself is kept for later pages.
    while (doc->pages && doc->pages->count > 0)
        page_free(static_cast<PageRecord*>(ptr_array_pop(doc->pages)));
    doc->current_page = 0;
    return 1;
}

int doc_remove_all_pages(DocRecord* doc)
{
    return doc_clear_pages(doc);
}

int doc_append_page(DocRecord* doc)
{
    if (!doc || !list_of(&doc->pages))
        return 0;
    PageRecord* page = page_new();
    if (!page || ptr_array_push(doc->pages, page) != 0) {
        // The list did not take the record, so it is still owned here and has to be freed.
        page_free(page);
        return 0;
    }
    // The new page is the last one, so its number equals the new count.
    doc->current_page = static_cast<uint32_t>(doc->pages->count);
    return 1;
}

int doc_insert_page_after_current(DocRecord* doc, const PageRecord* page)
{
    if (!doc || !page || !list_of(&doc->pages))
        return 0;
    // The memory starts zeroed because page_free below may receive a copy whose construction
    // stopped partway.
    PageRecord* copy = static_cast<PageRecord*>(mem_alloc_zeroed(sizeof(PageRecord)));
    if (!copy)
        return 0;
    // A current number past the end inserts at the end.
    int32_t index = doc_current_page(doc);
    if (index > doc->pages->count)
        index = doc->pages->count;
    if (!page_copy_construct(copy, page) || !page_list_insert_at(doc->pages, index, copy)) {
        page_free(copy);
        return 0;
    }
    // The current number is also the index just behind the current page: on page 2 of 5 the copy
    // goes to index 2 and becomes page 3. Without a current page, index 0 puts it first.
    doc->current_page = static_cast<uint32_t>(index + 1);
    return 1;
}

int doc_erase_current_page(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    // The record was fetched beforehand because the same number means another page afterwards:
    // erasing page 2 of 3 leaves the number at 2, which is now the former page 3.
    take_out(doc->pages, doc_current_page(doc) - 1);
    page_free(page);
    return 1;
}

int doc_move_current_page(DocRecord* doc, int32_t position)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page || !page_numbered(doc, position))
        return 0;
    // Records move by pointer: the page keeps its layers and settings, and
    // taking one out first leaves the room that putting it back needs.
    take_out(doc->pages, doc_current_page(doc) - 1);
    // The position is the place in the finished order. Moving A to position 3 in A, B, C first
    // leaves B, C, and inserting at index 2 gives B, C, A.
    page_list_insert_at(doc->pages, position - 1, page);
    doc->current_page = static_cast<uint32_t>(position);
    return 1;
}

const char* doc_page_name(DocRecord* doc, int32_t number)
{
    PageRecord* page = page_numbered(doc, number);
    return page ? page->name : nullptr;
}

int doc_set_current_page_name(DocRecord* doc, const char* text)
{
    PageRecord* page = doc_current_page_record(doc);
    return page ? str_assign(&page->name, text) : 0;
}

int page_set_name(DocRecord* doc, const char* text)
{
    return doc_set_current_page_name(doc, text);
}

// Tries 1, 2, 3 and so on: "Page %1" with pages "Page 1" and "Page 3" gives "Page 2". Gaps are
// filled here, unlike in layer_default_name. The caller owns the result.
char* doc_unique_page_name(DocRecord* doc, const char* name_template)
{
    if (!doc || !name_template)
        return nullptr;
    for (int32_t n = 1; n < INT32_MAX; ++n) {
        char* number = nullptr;
        if (!append_number(&number, n))
            return nullptr;
        char* candidate = std::strstr(name_template, "%1") ? str_replace_all(name_template, "%1", number)
                                                           : str_dup(name_template);
        mem_free(number);
        // The loop ends on a failed allocation, on a free name, or on a template without "%1".
        // Such a template gives the same text for each number, so it is returned even if a page
        // already has that name.
        if (!candidate || !std::strstr(name_template, "%1") || !some_page_named(doc, candidate))
            return candidate;
        mem_free(candidate);
    }
    return nullptr;
}

bool doc_page_current_layer(DocRecord* doc, int32_t number, int32_t* out)
{
    // Cleared before the checks, so a caller that ignores the result of a failed call reads 0.
    if (out)
        *out = 0;
    PageRecord* page = page_numbered(doc, number);
    if (!page || !out)
        return false;
    *out = page->current_layer;
    return true;
}

bool page_has_layer(DocRecord* doc, int32_t number, int32_t id)
{
    PageRecord* page = page_numbered(doc, number);
    // Id 0 stands for no layer elsewhere in these lists, so it must not match anything.
    if (!page || id == 0)
        return false;
    for (int32_t i = 0; i < page->layer_count; ++i)
        if (page->layers[i].layer && page->layers[i].layer->id == id)
            return true;
    return false;
}

// ---- Layers of the current page -------------------------------------------------------------

int32_t page_layer_count(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    return page ? page->layer_count : 0;
}

int32_t page_layer_at(DocRecord* doc, int32_t position)
{
    PageLayer* entry = page_entry(doc, position);
    return entry && entry->layer ? entry->layer->id : 0;
}

int32_t page_layer_position(DocRecord* doc, int32_t id)
{
    if (id <= 0)
        return 0;
    for (int32_t position = 1; position <= page_layer_count(doc); ++position)
        if (page_layer_at(doc, position) == id)
            return position;
    return 0;
}

int32_t page_layer_position(int32_t id, DocRecord* doc)
{
    return page_layer_position(doc, id);
}

uint32_t page_get_layer_flags(DocRecord* doc, int32_t position)
{
    PageLayer* entry = page_entry(doc, position);
    return entry ? entry->flags : 0;
}

int32_t page_layer_is_on_screen(DocRecord* doc, int32_t position)
{
    PageLayer* entry = page_entry(doc, position);
    return entry && entry->layer ? entry->layer->on_screen : 0;
}

int32_t page_layer_is_shared(DocRecord* doc, int32_t position)
{
    PageLayer* entry = page_entry(doc, position);
    return entry && entry->layer ? entry->layer->shared : 0;
}

bool page_layer_is_current(DocRecord* doc, int32_t position)
{
    int32_t id = page_layer_at(doc, position);
    // A non-zero id proves that there is a current page, so its record can be read without a
    // check. The test also keeps an empty place from matching a page whose current layer is 0.
    return id != 0 && id == doc_current_page_record(doc)->current_layer;
}

bool layer_used_by_several_pages(DocRecord* doc, int32_t position)
{
    int32_t id = page_layer_at(doc, position);
    if (id == 0)
        return false;
    // The count runs on across pages. The entry asked about is itself one hit, so a second one
    // settles the answer.
    int32_t seen = 0;
    for (int32_t p = 0; p < doc_page_count(doc); ++p) {
        PageRecord* page = page_item(doc, p);
        for (int32_t i = 0; i < page->layer_count; ++i)
            if (page->layers[i].layer && page->layers[i].layer->id == id && ++seen > 1)
                return true;
    }
    return false;
}

const char* page_layer_name(DocRecord* doc, int32_t position)
{
    int32_t id = page_layer_at(doc, position);
    // Goes from the page position to the id and on to the document position, because names are
    // kept with the document's layers. Reading a name here can therefore create the default one.
    return id ? doc_layer_name(doc, doc_layer_position(doc, id)) : nullptr;
}

bool page_append_layer(DocRecord* doc, int32_t id, uint32_t flags)
{
    // The layer must already be in the document's list. The page's current layer is not changed,
    // so a caller that wants the new layer current has to set it.
    PageRecord* page = doc_current_page_record(doc);
    LayerEntry* layer = doc_find_layer(doc, id);
    return page && layer && page_push_layer(page, layer, flags);
}

bool page_add_layer(DocRecord* doc, int32_t id, uint32_t flags)
{
    return page_append_layer(doc, id, flags);
}

int page_insert_layer(DocRecord* doc, int32_t doc_position, int32_t page_position, int32_t before)
{
    PageRecord* page = doc_current_page_record(doc);
    LayerEntry* layer = layer_at(doc, doc_position);
    if (!page || !layer)
        return 0;
    // For page position 2, inserting before gives index 1 and inserting after gives index 2.
    // Before position 0 gives -1, and the range check is left to page_insert_layer_at.
    int32_t index = before ? page_position - 1 : page_position;
    return page_insert_layer_at(page, index, layer, 0);
}
