/*
 * Carries a figure's texts out as an editable plain list and back in, renews the layout or
 * direction of its texts, and keeps lists of heap text chunks. An export hands the page layers to
 * the figure's exporter, turns the returned markup into plain characters and gives the caller a
 * separate copy of the identifiers, which the later import takes again. Both directions record
 * changes through mark_changed. The list functions hold their chunks until strlist_clear frees
 * them or strlist_join hands out a lone one.
 */
#include "document/doc_texts.h"

#include <cstring>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/pages.h"
#include "formats/io_translation.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/figure_texts.h"

namespace {

struct Rewrite {
    const char* pattern;
    const char* with;
};

// The entities first, "&amp;" last of them, so that an escaped ampersand
// never starts another entity; the line elements and the tabs come out of
// the markup after that.
const Rewrite kPlainRewrites[] = {
    {"&gt;", ">"},    {"&lt;", "<"},    {"&amp;", "&"},   {"&nl;", "\n"}, {"<br>", "\n"},
    {"<br/>", "\n"},  {"<tab>", "\t"},  {"<tab/>", "\t"}, {"<wr>", ""},   {"<wr/>", ""},
};

void mark_changed(DocRecord* doc, int32_t* out_changed)
{
    if (out_changed)
        *out_changed = 1;
    doc->dirty |= DIRTY_CONTENT;
    doc->forced_modified = 1;
}

// The current layer of each page, in page order, for the exporter's page
// ranks; null with a count of 0 without pages or memory.
int32_t* page_layer_ids(DocRecord* doc, int32_t* out_count)
{
    *out_count = 0;
    int32_t pages = doc->pages ? doc->pages->count : 0;
    if (pages <= 0)
        return nullptr;
    int32_t* ids = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * static_cast<size_t>(pages)));
    if (!ids)
        return nullptr;
    for (int32_t i = 0; i < pages; ++i) {
        const PageRecord* page = static_cast<const PageRecord*>(doc->pages->items[i]);
        // An empty page slot still takes its place with layer 0, so that the index in the array
        // stays the page's position.
        ids[i] = page ? page->current_layer : 0;
    }
    *out_count = pages;
    return ids;
}

} // namespace

// Each pass works on the result of the one before, so the order of the table matters: "&amp;lt;"
// ends as the text "&lt;", because the "&lt;" pass has already run when the ampersand appears.
char* doc_plain_export_text(const char* text)
{
    char* result = str_dup(text);
    for (const Rewrite& rewrite : kPlainRewrites) {
        // Null means no input or a failed replacement, and an empty text has nothing left to
        // replace; both end the passes early.
        if (!result || !*result)
            break;
        char* next = str_replace_all(result, rewrite.pattern, rewrite.with);
        mem_free(result);
        result = next;
    }
    return result;
}

char* doc_export_texts(DocRecord* doc, int32_t** out_ids, int32_t* out_count, int32_t* out_report,
                       int32_t* out_changed)
{
    // The outputs are cleared before any check, so that each early return leaves them defined.
    if (out_ids)
        *out_ids = nullptr;
    if (out_count)
        *out_count = 0;
    if (out_report)
        *out_report = 0;
    if (out_changed)
        *out_changed = 0;
    Figure* fig = doc_get_figure(doc);
    if (!fig || !out_ids || !out_count)
        return nullptr;
    int32_t page_count = 0;
    int32_t* layers = page_layer_ids(doc, &page_count);
    int32_t words = 0;
    int32_t* ids = nullptr;
    int32_t id_count = 0;
    int32_t assigned = 0;
    char* exported =
        fig_export_texts(&words, fig, page_count, layers, doc->settings.rtl, &ids, &id_count, &assigned);
    mem_free(layers);
    // The figure already holds the new identifiers at this point, so the change is recorded even
    // if the conversion below fails.
    if (assigned)
        mark_changed(doc, out_changed);
    char* plain = doc_plain_export_text(exported);
    mem_free(exported);
    int32_t* copy = nullptr;
    if (plain && id_count > 0 && ids) {
        copy = static_cast<int32_t*>(mem_dup(ids, sizeof(int32_t) * static_cast<size_t>(id_count)));
        // Text and identifiers are handed out together: without the copy the text is given up too.
        if (!copy)
            str_free(&plain);
    }
    mem_free(ids);
    if (!plain)
        return nullptr;
    *out_ids = copy;
    *out_count = copy ? id_count : 0;
    if (out_report)
        *out_report = words;
    return plain;
}

char* doc_import_texts(DocRecord* doc, const char* text, const int32_t* ids, int32_t count, int32_t* out_changed)
{
    if (out_changed)
        *out_changed = 0;
    Figure* fig = doc_get_figure(doc);
    if (!fig || !text)
        return nullptr;
    char* escaped = str_xml_escape(text);
    if (!escaped)
        return nullptr;
    int32_t changed = 0;
    // A negative count is passed on as 0, an empty identifier list.
    char* report = fig_import_texts(escaped, fig, ids, count < 0 ? 0 : count, &changed);
    mem_free(escaped);
    // This depends on the change alone, not on the report, which may be null although texts were
    // replaced.
    if (changed)
        mark_changed(doc, out_changed);
    return report;
}

int doc_set_all_texts_rtl(DocRecord* doc, int32_t rtl)
{
    Figure* fig = doc_get_figure(doc);
    if (!fig)
        return 0;
    doc_begin_modification(doc, 1);
    int done = fig_set_texts_rtl(fig, rtl);
    doc_end_modification(doc);
    doc->dirty |= DIRTY_CONTENT;
    return done;
}

int doc_update_all_texts(DocRecord* doc)
{
    Figure* fig = doc_get_figure(doc);
    if (!fig)
        return 0;
    int changed = 0;
    fig_relayout_texts(fig, &changed);
    // Only a text that really changed forces the modified state; the redraw below is asked for in
    // either case.
    if (changed)
        doc->forced_modified = 1;
    doc->dirty |= DIRTY_CONTENT;
    return 1;
}

void strlist_clear(PtrArray* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->count; ++i) {
        mem_free(list->items[i]);
        // The slot is cleared along with the text, so that no freed pointer stays behind in the
        // array, which itself is kept for reuse.
        list->items[i] = nullptr;
    }
    list->count = 0;
    list->sorted = 0;
}

void strlist_free(PtrArray** holder)
{
    if (!holder || !*holder)
        return;
    strlist_clear(*holder);
    ptr_array_free(*holder);
    *holder = nullptr;
}

char* strlist_join(PtrArray* list, int32_t* out_length)
{
    if (out_length)
        *out_length = 0;
    int32_t count = ptr_array_count(list);
    if (count == 0)
        return nullptr;
    if (count == 1) {
        // Popping moves the ownership of the lone chunk to the caller and saves a copy. With more
        // chunks the list keeps its own, and its owner still has to clear it.
        char* only = static_cast<char*>(ptr_array_pop(list));
        size_t length = only ? std::strlen(only) : 0;
        if (length > INT32_MAX) {
            mem_free(only);
            return nullptr;
        }
        if (out_length)
            *out_length = static_cast<int32_t>(length);
        return only;
    }
    size_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* chunk = static_cast<const char*>(list->items[i]);
        total += chunk ? std::strlen(chunk) : 0;
        // Testing after each addition stops the sum before it can wrap, and keeps the length
        // within what out_length can hold.
        if (total > INT32_MAX)
            return nullptr;
    }
    // For the chunks "ab", null and "c" the total is 3 and 4 bytes are allocated; the last one
    // stays zero and ends the text.
    char* joined = static_cast<char*>(mem_alloc_zeroed(total + 1));
    if (!joined)
        return nullptr;
    size_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* chunk = static_cast<const char*>(list->items[i]);
        size_t length = chunk ? std::strlen(chunk) : 0;
        // The empty text stands in for a null chunk because memcpy needs a valid source even for 0
        // bytes.
        std::memcpy(joined + at, chunk ? chunk : "", length);
        at += length;
    }
    if (out_length)
        *out_length = static_cast<int32_t>(total);
    return joined;
}
