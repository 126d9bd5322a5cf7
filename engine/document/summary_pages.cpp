// The pages of a summary: which document goes to which page and cell, the
// pages appended for them, and the modification around the builder.

#include <cstdint>

#include "document/app_context.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/summary_pages.h"
#include "kernel/util.h"

namespace {

const char kPageNameKey[] = "page_new_name";
const int32_t kDefaultWidthPixels = 793;
const int32_t kDefaultHeightPixels = 561;

// What doc_append_summary works on; frees what it holds.
struct SummaryPlan {
    int32_t entry_count = 0;
    SummaryEntry* entries = nullptr;
    int32_t page_count = 0;
    int32_t* page_layers = nullptr;
    SummaryPlan() = default;
    SummaryPlan(const SummaryPlan&) = delete;
    SummaryPlan& operator=(const SummaryPlan&) = delete;
    ~SummaryPlan()
    {
        for (int32_t k = 0; k < entry_count; ++k)
            mem_free(entries[k].script);
        mem_free(entries);
        mem_free(page_layers);
    }
};

const char* text_at(const char* const* texts, int32_t i)
{
    return texts ? texts[i] : nullptr;
}

int32_t int_at(const int32_t* values, int32_t i)
{
    return values ? values[i] : 0;
}

bool several_rubrics(const SummaryRequest* r)
{
    return r->rubric_count > 1 && r->rubric_of;
}

bool request_usable(const SummaryRequest* r)
{
    return r->rows > 0 && r->columns > 0 && r->document_count > 0 && r->files && r->picture_names &&
           r->rubric_count >= 0 && r->type_count >= 0 && (r->type_names || r->type_count == 0) &&
           (r->rubric_names || r->rubric_count < 2);
}

// The entries of the documents whose file can be written into a script
// and, with several rubrics, whose rubric is one of them; each with its
// rubric in page for now.
bool gather_entries(const SummaryRequest* r, SummaryPlan* plan)
{
    plan->entries = static_cast<SummaryEntry*>(mem_alloc_zeroed(sizeof(SummaryEntry) * size_t(r->document_count)));
    if (!plan->entries)
        return false;
    for (int32_t d = 0; d < r->document_count; ++d) {
        const int32_t rubric = several_rubrics(r) ? r->rubric_of[d] : 0;
        if (rubric < 0 || rubric >= (several_rubrics(r) ? r->rubric_count : 1))
            continue;
        char* script = summary_open_script(r->files[d]);
        if (!script)
            continue;
        SummaryEntry& e = plan->entries[plan->entry_count++];
        e.picture_name = r->picture_names[d];
        e.script = script;
        e.title = text_at(r->document_titles, d);
        e.note = text_at(r->document_notes, d);
        e.type_label = text_at(r->type_labels, d);
        e.number = int_at(r->document_numbers, d);
        e.show_type = int_at(r->show_type, d);
        e.page = rubric;
    }
    return true;
}

int32_t pages_for(int64_t documents, int64_t per_page)
{
    return int32_t((documents + per_page - 1) / per_page);
}

// Gives every entry its summary page and cell. With several rubrics each
// rubric starts on a page of its own; its pages are counted from the
// documents it really holds, so that a wrong count from the host cannot
// put two rubrics on one page. False when memory runs out.
bool assign_cells(const SummaryRequest* r, int64_t per_page, SummaryPlan* plan)
{
    const int32_t rubrics = several_rubrics(r) ? r->rubric_count : 1;
    auto* seen = static_cast<int64_t*>(mem_alloc_zeroed(sizeof(int64_t) * size_t(rubrics)));
    auto* start = static_cast<int64_t*>(mem_alloc_zeroed(sizeof(int64_t) * size_t(rubrics)));
    const bool ok = seen && start;
    if (ok) {
        for (int32_t k = 0; k < plan->entry_count; ++k)
            ++seen[plan->entries[k].page];
        int64_t pages = 0;
        for (int32_t i = 0; i < rubrics; ++i) {
            start[i] = pages;
            pages += pages_for(seen[i], per_page);
            seen[i] = 0;
        }
        plan->page_count = int32_t(pages);
        for (int32_t k = 0; k < plan->entry_count; ++k) {
            SummaryEntry& e = plan->entries[k];
            const int64_t nth = seen[e.page]++;
            const int64_t cell = nth % per_page;
            e.page = int32_t(start[e.page] + nth / per_page);
            e.row = int32_t(cell / r->columns);
            e.column = int32_t(cell % r->columns);
        }
    }
    mem_free(seen);
    mem_free(start);
    return ok;
}

// Appends a page named from the catalogue with a new layer of its own as
// its current layer. The layer id; 0 when the page or its layer could not
// be made.
int32_t append_summary_page(DocRecord* doc)
{
    char* name = doc_unique_page_name(doc, res_get_string(doc->resources, kPageNameKey));
    const bool appended = doc_append_page(doc) != 0;
    if (appended)
        doc_set_current_page_name(doc, name);
    mem_free(name);
    if (!appended || !doc_add_layer(doc, doc_layer_count(doc), 0))
        return 0;
    const int32_t id = doc_layer_at(doc, doc_layer_count(doc));
    if (!page_append_layer(doc, id, 0))
        return 0;
    doc_current_page_record(doc)->current_layer = id;
    return id;
}

// The current page and the pages after it, appended where missing; the
// current page number comes back afterwards.
bool prepare_pages(DocRecord* doc, SummaryPlan* plan)
{
    plan->page_layers = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * size_t(plan->page_count)));
    if (!plan->page_layers)
        return false;
    const int32_t current = doc_current_page(doc);
    const int32_t first = current > 0 ? current : doc_page_count(doc) + 1;
    for (int32_t i = 0; i < plan->page_count; ++i) {
        const int32_t number = first + i;
        int32_t layer = 0;
        if (number <= doc_page_count(doc))
            doc_page_current_layer(doc, number, &layer);
        else
            layer = append_summary_page(doc);
        plan->page_layers[i] = layer;
    }
    // A document that had no page shows the summary's first one.
    doc_set_current_page_number(doc, current > 0 ? current : 1);
    if (current == 0)
        doc_apply_page_layers(doc, 1);
    for (int32_t k = 0; k < plan->entry_count; ++k)
        plan->entries[k].layer = plan->page_layers[plan->entries[k].page];
    return true;
}

int build(DocRecord* doc, const SummaryRequest* r)
{
    const int64_t per_page = int64_t(r->rows) * r->columns;
    SummaryPlan plan;
    if (per_page > INT32_MAX || !gather_entries(r, &plan) || plan.entry_count == 0 ||
        !assign_cells(r, per_page, &plan) || !prepare_pages(doc, &plan))
        return 0;
    int32_t width = 0, height = 0;
    if (!doc_get_page_size_pixels(doc, &width, &height) || width < 1 || height < 1) {
        width = kDefaultWidthPixels;
        height = kDefaultHeightPixels;
    }
    SummaryLayout layout{};
    layout.rows = r->rows;
    layout.columns = r->columns;
    layout.browse = r->browse;
    layout.titles = r->titles;
    layout.right_to_left = r->right_to_left;
    layout.width_pixels = width;
    layout.height_pixels = height;
    layout.page_count = plan.page_count;
    layout.page_layers = plan.page_layers;
    layout.entry_count = plan.entry_count;
    layout.entries = plan.entries;
    layout.rubric_count = r->rubric_count;
    layout.rubric_names = r->rubric_names;
    layout.type_count = r->type_count;
    layout.type_names = r->type_names;
    layout.type_button_picture = r->type_button_picture;
    // Tabs and type buttons go on the first layer, which summaries share
    // between their pages; a document without it keeps them on the
    // summary's first page.
    layout.shared_layer = doc_find_layer(doc, 1) ? 1 : plan.page_layers[0];
    return summary_build(doc->figure, &layout);
}

}  // namespace

int doc_append_summary(DocRecord* doc, const SummaryRequest* request)
{
    if (!doc || !request || !doc->figure)
        return 0;
    doc_begin_modification(doc, 0);
    const int built = request_usable(request) ? build(doc, request) : 0;
    if (built)
        doc->modified = 1;
    doc->dirty |= DIRTY_CONTENT | DIRTY_STRUCTURE;
    doc_end_modification(doc);
    return built;
}
