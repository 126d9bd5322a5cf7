#include "tools/tool_pick.h"

#include "tools/tool_bodies.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

constexpr int32_t kMacroInputsTool = 81;
constexpr int32_t kMacroOutputsTool = 82;
constexpr int32_t kMacroInstanceTool = 84;

// The chosen objects of the macro tools are their inputs: the list follows
// what is left after a step back, without touching hold counts.
void follow_macro_list(ToolRecord* record)
{
    ToolObjectList* chosen = record->engine_tool == kMacroInputsTool    ? &record->macro_inputs
                             : record->engine_tool == kMacroOutputsTool ? &record->macro_outputs
                                                                        : nullptr;
    if (!chosen)
        return;
    chosen->count = 0;
    for (int32_t i = 0; i < record->inputs.count; ++i)
        if (!tool_list_append(chosen, record->inputs.items[i]))
            break;
}

}  // namespace

int tool_undo_pick(ToolRecord* record)
{
    if (!record)
        return 0;
    const int32_t inputs = record->inputs.count;
    tool_restore_media(record);
    tool_restore_redefined(record);
    tool_clear_role(TOOL_ROLE_PREVIEWS, record, 1);
    tool_clear_role(TOOL_ROLE_CANDIDATE, record, 1);
    tool_pop_role(record, TOOL_ROLE_INPUTS, 1);
    record->step = record->inputs.count > 0 ? 1 : 0;
    follow_macro_list(record);
    tool_clear_hint(record);
    if (record->tool_changed)
        record->tool_changed(record->user_data);
    // A macro that a macro button handed in is no pick of the user's: taking
    // it back counts as nothing taken, so Escape leaves the tool.
    if (record->engine_tool == kMacroInstanceTool && record->macro_instance_pending && inputs == 1 &&
        record->inputs.count == 0)
        return 0;
    return record->inputs.count < inputs ? 1 : 0;
}
