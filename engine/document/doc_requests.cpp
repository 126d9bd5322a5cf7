#include "document/doc_requests.h"

#include <charconv>
#include <cstring>

#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/object_index.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/util.h"
#include "objects/action_script.h"

namespace {

const int32_t kNotCarriedOut = -2;

// The first argument without surrounding blanks and one pair of double
// quotes; scripts write both bare and quoted words.
void first_argument(const char* arguments, const char** begin, const char** end)
{
    const char* b = arguments ? arguments : "";
    const char* e = b + std::strcspn(b, ",");
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    if (e - b >= 2 && *b == '"' && e[-1] == '"') {
        ++b;
        --e;
    }
    *begin = b;
    *end = e;
}

bool word_is(const char* begin, const char* end, const char* word)
{
    const size_t length = std::strlen(word);
    return size_t(end - begin) == length && std::strncmp(begin, word, length) == 0;
}

bool goto_page(DocRecord* doc, const char* arguments)
{
    const char *b, *e;
    first_argument(arguments, &b, &e);
    if (word_is(b, e, "next"))
        return doc_goto_next_page(doc);
    if (word_is(b, e, "previous"))
        return doc_goto_previous_page(doc);
    if (word_is(b, e, "first"))
        return doc_current_page(doc) != 1 && doc_goto_page(doc, 1, 1);
    if (word_is(b, e, "last"))
        return doc_current_page(doc) != doc_page_count(doc) && doc_goto_last_page(doc);
    int32_t page = 0;
    const auto parsed = std::from_chars(b, e, page);
    if (parsed.ec != std::errc() || parsed.ptr != e)
        return false;
    return page != doc_current_page(doc) && doc_goto_page(doc, page, 1);
}

bool select_tool(DocRecord* doc, const char* arguments)
{
    const char *b, *e;
    first_argument(arguments, &b, &e);
    char name[64];
    const size_t length = size_t(e - b);
    if (length == 0 || length >= sizeof name)
        return false;
    std::memcpy(name, b, length);
    name[length] = '\0';
    const int32_t tool = tool_id_from_name(name);
    return tool > 0 && doc_select_tool(doc, tool, -1, nullptr) == 1;
}

} // namespace

int32_t act_script_run_navigation(ActionTable* script, DocRecord* doc)
{
    if (!script || !doc)
        return kNotCarriedOut;
    bool carried = false;
    for (int32_t i = 0; i < script->count; ++i) {
        const ActionEntry& entry = script->entries[i];
        if (std::strcmp(entry.command, "goto_page") == 0)
            carried = goto_page(doc, entry.arguments) || carried;
        else if (std::strcmp(entry.command, "select_tool") == 0)
            carried = select_tool(doc, entry.arguments) || carried;
    }
    return carried ? 0 : kNotCarriedOut;
}

int doc_select_at(DocRecord* doc, double x, double y, int32_t mode)
{
    Figure* fig = doc ? doc->figure : nullptr;
    if (!fig)
        return 0;
    // Picking replaces the selection, so an extending click remembers the
    // selected objects first and selects them again afterwards.
    int32_t kept = 0;
    FigObject** selected = nullptr;
    if (mode != 0 && fig_index_selection(fig) && fig_index_count(fig, &kept) && kept > 0) {
        selected = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * size_t(kept)));
        if (!selected)
            return 0;
        for (int32_t i = 0; i < kept; ++i)
            selected[i] = fig_indexed_object(fig, i);
    }
    const int picked = fig_index_at_view_point(fig, x, y, 0);
    for (int32_t i = 0; i < kept; ++i)
        fig_select_object(fig, selected[i], 1);
    mem_free(selected);
    if (!picked)
        return 0;
    const int32_t main = fig_index_main_position(fig);
    int32_t count = 0;
    fig_index_count(fig, &count);
    if (count > 0)
        fig_select_indexed(fig, main >= 0 ? main : 0);
    doc->dirty |= DIRTY_CONTENT | DIRTY_SELECTION;
    return 1;
}
