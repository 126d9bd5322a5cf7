#include "document/doc_requests.h"

#include <charconv>
#include <cstring>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/object_index.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/util.h"
#include "kernel/tool_commands.h"
#include "objects/event_script.h"

namespace {

bool is(const char* text, const char* word)
{
    return text && std::strcmp(text, word) == 0;
}

// The page a goto_page argument names: 0 when it names none here (the
// host's "latest_displayed", words it does not know, numbers past the
// 32-bit range).
int32_t page_named(DocRecord* doc, const char* argument)
{
    if (is(argument, "first"))
        return 1;
    if (is(argument, "last"))
        return doc_page_count(doc);
    int32_t page = 0;
    const char* end = argument + std::strlen(argument);
    auto parsed = std::from_chars(argument, end, page);
    return parsed.ec == std::errc() && parsed.ptr == end ? page : 0;
}

// -1 when the argument names no page, else whether turning to it worked.
int goto_page(DocRecord* doc, const char* argument)
{
    if (is(argument, "latest_displayed"))
        return -1;
    doc_deselect_all(doc);
    if (is(argument, "next"))
        return doc_goto_next_page(doc) ? 1 : 0;
    if (is(argument, "previous"))
        return doc_goto_previous_page(doc) ? 1 : 0;
    int32_t page = page_named(doc, argument);
    if (page == 0)
        return -1;
    return doc_goto_page(doc, page, 1) ? 1 : 0;
}

// -1 when the command selects nothing here, else doc_select_tool's answer.
// The tool of the button-placing tool stays while buttons are placed; a
// tool that is current already gives way to the pointer, so that a second
// press of a tool button toggles back.
int select_tool(DocRecord* doc, const EventScript* script, int32_t i)
{
    if (doc_get_tool(doc, nullptr) == TOOL_CMD_PUSH_BUTTON)
        return -1;
    int32_t tool = tool_id_from_name(act_script_arg(script, i, 0));
    if (tool <= 0)
        return -1;
    int32_t repeat = is(act_script_arg(script, i, 1), "0") ? 0 : 1;
    if (tool == doc_get_tool(doc, nullptr))
        return doc_select_tool(doc, TOOL_CMD_POINTER, -1, nullptr);
    return doc_select_tool(doc, tool, repeat, nullptr);
}

} // namespace

int32_t act_script_run_navigation(EventScript* script, DocRecord* doc)
{
    if (!script || !doc)
        return EVENT_SCRIPT_NOTHING;
    if (script->result != EVENT_SCRIPT_PARSED)
        return script->result;
    int last = -1;
    for (int32_t i = 0; i < act_script_command_count(script); ++i) {
        const char* name = act_script_command_name(script, i);
        int done = -1;
        if (is(name, "goto_page") && act_script_arg_count(script, i) == 1)
            done = goto_page(doc, act_script_arg(script, i, 0));
        else if (is(name, "select_tool") && act_script_arg_count(script, i) >= 1)
            done = select_tool(doc, script, i);
        if (done >= 0)
            last = done;
    }
    if (last < 1)
        script->result = EVENT_SCRIPT_NOTHING;
    return script->result;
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
