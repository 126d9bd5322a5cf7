/*
 * Reads catalogue XML with Expat into arrays of named string, bitmap and integer entries, and
 * looks names up along a chain of catalogues. Expat's start, text and end callbacks share one
 * CatalogParse record: an entry element opens an entry, its id supplies the pending name, and its
 * value turns the collected text into bytes stored under that name, so the id has to come before
 * the value. Sorting waits until a lookup needs it, and a binary search then finds the entry. The
 * search for a single string runs the same parse into a temporary catalogue and stops at the
 * match.
 */
#include "formats/res_catalog.h"

#include <cstring>

#include <expat.h>

#include "kernel/strbuf.h"
#include "kernel/util.h"

namespace {

struct ElementKind {
    const char* name;
    int32_t kind;
};

// Sorted by name.
const ElementKind kElementKinds[] = {
    { "bitmap", RES_KIND_BITMAP },
    { "int", RES_KIND_INT },
    { "string", RES_KIND_STRING },
};

int32_t res_element_kind(const char* name)
{
    for (const ElementKind& element : kElementKinds)
        if (std::strcmp(element.name, name) == 0)
            return element.kind;
    // Zero is no kind bit, so it can stand for an element that does not open an entry.
    return 0;
}

struct CatalogParse {
    XML_Parser parser;
    PtrArray* entries;
    uint32_t mask;
    const char* wanted; // single-lookup mode when set
    // Set from the start tag of an entry of a wanted kind to its end tag; meanwhile each start tag
    // is taken as a child such as id or value.
    bool inside_entry;
    // Set by a child's start tag and cleared once an id or value ends, so white space between the
    // two is not collected.
    bool collecting;
    bool base64;
    int32_t kind;
    char* name;         // pending, owned
    StrBuf value;       // pending
    bool stopped;       // no handler acts after the parser was told to stop
    bool out_of_memory;
    bool found;
};

// Zeroing the bytes makes the kept buffer read as empty text, which res_end_id relies on when an
// id element holds no text.
void res_clear_value(StrBuf* value)
{
    if (value->data)
        std::memset(value->data, 0, size_t(value->used));
    value->used = 0;
}

// Ends the parse for good. Expat may still deliver some callbacks after this call, which is why
// the handlers test stopped, and XML_Parse then reports an error even when the stop was a success.
void res_stop(CatalogParse* state)
{
    state->stopped = true;
    XML_StopParser(state->parser, XML_FALSE);
}

void res_out_of_memory(CatalogParse* state)
{
    state->out_of_memory = true;
    res_stop(state);
}

// The value bytes of the pending text: a copy of the text, or its base64
// decoding. Either way a zero byte follows the size bytes, so string values
// are always terminated. Null when base64 gives no byte or memory runs out
// (told apart by *out_of_memory).
void* res_value_bytes(CatalogParse* state, int32_t* size, bool* out_of_memory)
{
    const StrBuf& text = state->value;
    *out_of_memory = false;
    *size = 0;
    if (!state->base64) {
        // With no text this still gives a block of one zero byte, so an empty string value becomes
        // an entry of size 0 and is not mistaken for a failure.
        char* block = static_cast<char*>(mem_alloc_zeroed(size_t(text.used) + 1));
        if (!block) {
            *out_of_memory = true;
            return nullptr;
        }
        mem_copy(block, text.data, size_t(text.used));
        *size = text.used;
        return block;
    }
    if (text.used == 0)
        return nullptr;
    // Four base64 characters give three bytes, and the 3 added cover a partial last group: 10
    // characters reserve 2 * 3 + 3 = 9 bytes, where at most 7 are needed.
    int64_t capacity = int64_t(text.used) / 4 * 3 + 3;
    unsigned char* block = static_cast<unsigned char*>(mem_alloc_zeroed(size_t(capacity) + 1));
    if (!block) {
        *out_of_memory = true;
        return nullptr;
    }
    int32_t decoded = base64_decode(text.data, int32_t(capacity), block);
    // Here out_of_memory stays false, so the caller drops this entry and the parse goes on.
    if (decoded <= 0) {
        mem_free(block);
        return nullptr;
    }
    *size = decoded;
    return block;
}

void res_add_pending(CatalogParse* state)
{
    // A value that came before its id has no name to be stored under and is dropped.
    if (!state->name)
        return;
    int32_t size = 0;
    bool out_of_memory = false;
    void* bytes = res_value_bytes(state, &size, &out_of_memory);
    if (!bytes) {
        if (out_of_memory)
            res_out_of_memory(state);
        return;
    }
    // After a successful push the array owns both name and bytes, so the pending name is set to
    // null below. After a failed one the bytes are freed here and the name by res_end_value.
    if (!res_push_entry(state->name, state->entries, state->kind, bytes, size)) {
        mem_free(bytes);
        res_out_of_memory(state);
        return;
    }
    state->name = nullptr;
}

void XMLCALL res_on_start(void* user, const XML_Char* element, const XML_Char** attributes)
{
    CatalogParse* state = static_cast<CatalogParse*>(user);
    if (state->stopped)
        return;
    if (!state->inside_entry) {
        int32_t kind = res_element_kind(element);
        // Unrelated elements, such as the document's root, and kinds outside the mask leave the
        // state alone, so an id or value inside them is ignored as well.
        if (kind == 0 || (state->mask & uint32_t(kind)) == 0)
            return;
        // An entry starts afresh: a name or text left by an earlier entry
        // that had no value must not name or fill this one.
        str_free(&state->name);
        res_clear_value(&state->value);
        state->collecting = false;
        state->base64 = false;
        state->inside_entry = true;
        state->kind = kind;
        return;
    }
    if (attributes && attributes[0] && attributes[1] && std::strcmp(attributes[0], "encoding") == 0
        && std::strcmp(attributes[1], "base64") == 0)
        state->base64 = true;
    res_clear_value(&state->value);
    state->collecting = true;
}

void XMLCALL res_on_text(void* user, const XML_Char* text, int length)
{
    CatalogParse* state = static_cast<CatalogParse*>(user);
    if (state->stopped || !state->collecting)
        return;
    // Expat hands long texts over in many small pieces (every entity
    // reference is one): reserve by doubling so that collecting stays linear.
    StrBuf* value = &state->value;
    int64_t room = int64_t(length) + 1; // the text and its terminating zero
    if (value->used + room > value->capacity) {
        // With 100 bytes used and 10 arriving in a full buffer, room grows from 11 to 101. Near
        // INT32_MAX / 2 the doubling stops and only the needed room is asked for.
        int64_t doubled = int64_t(value->used) + 1;
        if (doubled > room && value->used + doubled < INT32_MAX / 2)
            room = doubled;
        if (room >= INT32_MAX || !buf_reserve(int32_t(room), value)) {
            res_out_of_memory(state);
            return;
        }
    }
    if (!buf_append_bytes(value, text, length))
        res_out_of_memory(state);
}

void res_end_id(CatalogParse* state)
{
    char* name = str_dup(state->value.data ? state->value.data : "");
    if (!name) {
        res_out_of_memory(state);
        return;
    }
    str_free(&state->name);
    state->name = name;
    res_clear_value(&state->value);
    state->collecting = false;
    state->base64 = false;
}

void res_end_value(CatalogParse* state)
{
    // Decided before res_add_pending, which gives the name away and leaves it null.
    bool wanted = !state->wanted || (state->name && std::strcmp(state->name, state->wanted) == 0);
    if (wanted)
        res_add_pending(state);
    str_free(&state->name);
    res_clear_value(&state->value);
    state->collecting = false;
    if (state->stopped)
        return;
    // In single-lookup mode the first value under the wanted name ends the parse, so later entries
    // of that name are not read.
    if (state->wanted && wanted) {
        state->found = true;
        res_stop(state);
        return;
    }
    state->base64 = false;
}

void XMLCALL res_on_end(void* user, const XML_Char* element)
{
    CatalogParse* state = static_cast<CatalogParse*>(user);
    if (state->stopped || !state->inside_entry)
        return;
    if (std::strcmp(element, "id") == 0) {
        res_end_id(state);
        return;
    }
    if (std::strcmp(element, "value") == 0) {
        res_end_value(state);
        return;
    }
    // The end of any other child has kind 0 and only drops its base64 mark; the end of an entry
    // element closes the entry.
    int32_t kind = res_element_kind(element);
    if (kind != 0 && (state->mask & uint32_t(kind)) != 0) {
        state->inside_entry = false;
        state->collecting = false;
    }
    state->base64 = false;
}

// Parses the text into entries; the answer is Expat's status, with
// *out_of_memory and *found telling why a stopped parse stopped.
bool res_parse(PtrArray* entries, const char* text, int32_t length, uint32_t mask, const char* wanted,
    bool* found)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;
    // The record can live on the stack because Expat calls the handlers only from within
    // XML_Parse.
    CatalogParse state {};
    state.parser = parser;
    state.entries = entries;
    state.mask = mask;
    state.wanted = wanted;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, res_on_start, res_on_end);
    XML_SetCharacterDataHandler(parser, res_on_text);
    bool parsed = XML_Parse(parser, text, length, XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    str_free(&state.name);
    buf_free(&state.value);
    *found = state.found && !state.out_of_memory;
    return parsed && !state.out_of_memory;
}

// The first entry of kind and name in a sorted array (equal entries keep
// their load order, so the earliest loaded one wins), or null.
const ResourceEntry* res_bisect(const PtrArray* entries, int32_t kind, const char* name)
{
    ResourceEntry key { kind, const_cast<char*>(name), nullptr, 0 };
    int32_t low = 0;
    int32_t high = entries->count;
    // Narrows to the first entry not less than the key. With three entries of which the last two
    // match, low and high go from 0 and 3 to 0 and 1, then 1 and 1, giving the earlier match.
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (res_entry_compare(static_cast<const ResourceEntry*>(entries->items[middle]), &key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= entries->count)
        return nullptr;
    const ResourceEntry* entry = static_cast<const ResourceEntry*>(entries->items[low]);
    return res_entry_compare(entry, &key) == 0 ? entry : nullptr;
}

} // namespace

ResourceCatalog* res_new(ResourceCatalog* next, int32_t capacity)
{
    ResourceCatalog* catalog = static_cast<ResourceCatalog*>(mem_alloc_zeroed(sizeof(ResourceCatalog)));
    if (!catalog)
        return nullptr;
    catalog->entries = ptr_array_new(capacity);
    if (!catalog->entries) {
        mem_free(catalog);
        return nullptr;
    }
    catalog->next = next;
    return catalog;
}

void res_free(ResourceCatalog** holder)
{
    if (!holder || !*holder)
        return;
    ResourceCatalog* catalog = *holder;
    if (catalog->entries) {
        res_clear_entry_stack(catalog->entries);
        ptr_array_free(catalog->entries);
    }
    mem_free(catalog);
    *holder = nullptr;
}

const ResourceEntry* res_lookup(ResourceCatalog* catalog, const char* name, int32_t kinds)
{
    if (!name)
        return nullptr;
    const int32_t order[] = { RES_KIND_BITMAP, RES_KIND_STRING, RES_KIND_INT };
    // The asked kinds are all tried in one catalogue before the next, so a string here wins over a
    // bitmap of the same name further along. The entry found still belongs to its catalogue.
    for (ResourceCatalog* c = catalog; c; c = c->next) {
        if (!ptr_array_is_sound(c->entries) || c->entries->count == 0)
            continue;
        for (int32_t kind : order) {
            if ((kinds & kind) == 0 || (c->kinds & uint32_t(kind)) == 0)
                continue;
            if (!c->entries->sorted)
                ptr_array_sort(c->entries);
            if (const ResourceEntry* entry = res_bisect(c->entries, kind, name))
                return entry;
        }
    }
    return nullptr;
}

bool res_load(ResourceCatalog* catalog, const char* text, int32_t length, uint32_t kinds)
{
    if (!catalog || !ptr_array_is_sound(catalog->entries) || !text || length < 0)
        return false;
    bool found = false;
    if (!res_parse(catalog->entries, text, length, kinds, nullptr, &found))
        return false;
    // Reached only after a complete parse. Entries left by a failed one stay invisible to
    // res_lookup unless an earlier load recorded their kind.
    catalog->kinds |= kinds;
    return true;
}

char* res_find_string(const char* name, const char* text, int32_t length)
{
    if (!name || !text || length < 0)
        return nullptr;
    ResourceCatalog* catalog = res_new(nullptr, 1);
    if (!catalog)
        return nullptr;
    bool found = false;
    bool parsed = res_parse(catalog->entries, text, length, RES_KIND_STRING, name, &found);
    char* copy = nullptr;
    // Stopping at the match makes Expat report an error, so parsed is false on success and found
    // has to be tested too.
    if (parsed || found) {
        // res_lookup skips kinds that are not recorded, and res_parse does not record them.
        catalog->kinds = RES_KIND_STRING;
        if (const ResourceEntry* entry = res_lookup(catalog, name, RES_KIND_STRING))
            copy = static_cast<char*>(mem_dup(entry->value, size_t(entry->size) + 1));
    }
    res_free(&catalog);
    return copy;
}
