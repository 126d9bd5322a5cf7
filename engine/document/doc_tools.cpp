/*
 * Switches a document's current tool and answers questions about it. Selection with settings goes
 * through doc_select_tool, which fills in defaults, fixes the one-shot flag, warns when a sequence
 * being captured cannot hold the tool, activates it in the figure and raises the dirty bits. The
 * choose functions build on this: one selects the tool and marks objects from an argument text,
 * the other reads the chosen objects back as text while such a tool is current.
 */
#include "document/doc_tools.h"

#include <cstring>

#include "document/choose_arguments.h"
#include "document/doc_record.h"
#include "document/tool_layout.h"
#include "document/tool_table.h"
#include "document/doc_modify.h"
#include "formats/res_catalog.h"
#include "kernel/figure.h"
#include "kernel/util.h"
#include "kernel/tool_commands.h"
#include "tools/tool_activate.h"
#include "tools/tool_record.h"

namespace {

enum : int32_t {
    RECORD_CAPTURING = 2,
};


void warn_unrecordable(DocRecord* doc, int32_t command_id)
{
    const char* name = tool_name_from_id(command_id);
    char* text = str_dup(doc_catalog_string(doc, "sequence_unsupported_tool"));
    // A tool without a name leaves the list entry empty. When an append fails the message is
    // dropped, and the selection goes on without it.
    if (!str_append(&text, "\n    - ") || !str_append(&text, name ? doc_catalog_string(doc, name) : "")) {
        mem_free(text);
        return;
    }
    doc_set_pending_message(doc, text);
    mem_free(text);
}

}  // namespace

int doc_select_tool(DocRecord* doc, int32_t command_id, int32_t one_shot, ToolSettings* settings)
{
    if (!doc)
        return 0;
    ToolSettings defaults;
    const char* text_content = nullptr;
    if (!settings) {
        // The defaults live on this function's stack and serve this one activation; settings given
        // by the caller are used as they are, without these texts.
        tool_settings_defaults(&defaults);
        if (command_id == TOOL_CMD_MACRO_CREATION)
            defaults.button_icon = "macro_button_default_icon";
        if (command_id == TOOL_CMD_TEXT_ZONE) {
            const ResourceEntry* entry = res_lookup(doc->resources, "text_zone_default_content", RES_KIND_STRING);
            text_content = entry ? static_cast<const char*>(entry->value) : nullptr;
        }
        if (command_id == TOOL_CMD_TEXT_NOTE)
            text_content = "";
        defaults.text_content = text_content;
        settings = &defaults;
    }
    // For example, -1 takes the table's default, 0 stays 0 and 5 becomes 1.
    settings->one_shot = one_shot < 0 ? tool_one_shot_default(command_id) : one_shot != 0 ? 1 : 0;
    // The recordable lookup counts from command 2, so the range test keeps its index within 0 to
    // 134; a command outside the range gets no warning.
    if (doc->record_state == RECORD_CAPTURING && command_id >= 2 && command_id <= 136 &&
        !seq_tool_recordable(command_id - 2))
        warn_unrecordable(doc, command_id);
    int activated = fig_activate_tool(settings, doc->figure, command_id);
    // Raised even when the activation was refused, unlike in doc_select_pointer_tool, which marks
    // the tool only on success.
    doc->dirty |= DIRTY_CONTENT | DIRTY_TOOL | DIRTY_CURSOR;
    return activated == 1 ? 1 : 0;
}

int doc_select_pointer_tool(DocRecord* doc)
{
    if (!doc || !fig_activate_tool(nullptr, doc->figure, TOOL_CMD_POINTER))
        return 0;
    doc->dirty |= DIRTY_TOOL;
    return 1;
}

int doc_escape_tool(DocRecord* doc)
{
    if (!doc)
        return 0;
    int done = fig_tool_escape(doc->figure);
    doc->dirty |= DIRTY_CONTENT | DIRTY_TOOL | DIRTY_CURSOR;
    return done;
}

int doc_reset_tool(DocRecord* doc)
{
    if (!doc)
        return 0;
    if (doc->figure)
        tool_reset(doc->figure->tool);
    doc->dirty |= DIRTY_CONTENT | DIRTY_TOOL | DIRTY_CURSOR;
    return 1;
}

int32_t doc_get_tool(DocRecord* doc, ToolSettings* out)
{
    if (!doc)
        return 0;
    // Takes the settings when the caller wants just the command id.
    ToolSettings ignored;
    int32_t command_id = 1;
    fig_get_tool_state(out ? out : &ignored, doc->figure, &command_id);
    return command_id;
}

int doc_is_pointer_tool(DocRecord* doc)
{
    return doc && doc->figure && doc->figure->current_tool == TOOL_CMD_POINTER ? 1 : 0;
}

int doc_is_choose_tool(DocRecord* doc)
{
    if (!doc || !doc->figure)
        return 0;
    int32_t id = doc->figure->current_tool;
    return tool_is_choose_command(id) ? 1 : 0;
}

int doc_reset_toolbar(DocRecord* doc)
{
    if (!doc)
        return 0;
    // The new layout is made before the old one is freed, so a failed allocation leaves the
    // document with its toolbar.
    ToolLayout* layout = tool_layout_new();
    if (!layout)
        return 0;
    tool_layout_free(&doc->toolbar);
    doc->toolbar = layout;
    return 1;
}

int doc_select_choose_tool(DocRecord* doc, int32_t command_id, const char* arguments)
{
    // The range is tested before the selection, so an id outside it leaves the current tool alone.
    // The -1 leaves the one-shot flag to the tool table.
    if (!doc || command_id < TOOL_CMD_CHOOSE_FIRST || command_id > TOOL_CMD_CHOOSE_LAST ||
        !doc_select_tool(doc, command_id, -1, nullptr))
        return 0;
    return act_mark_chosen_objects(arguments, doc->figure);
}

int doc_chosen_arguments(DocRecord* doc, char** out)
{
    if (out)
        *out = nullptr;
    if (!doc || !out || !doc_is_choose_tool(doc))
        return 0;
    return act_build_chosen_arguments(out, doc->figure);
}
