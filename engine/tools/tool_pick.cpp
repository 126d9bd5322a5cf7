#include "tools/tool_pick.h"

#include "tools/tool_record.h"

int tool_undo_pick(ToolRecord* record)
{
    if (!record || record->inputs.count == 0)
        return 0;
    while (record->previews.count > 0)
        tool_release_hold(record, record->previews.items[--record->previews.count]);
    tool_pop_input(record);
    record->step = record->inputs.count > 0 ? 1 : 0;
    return 1;
}
