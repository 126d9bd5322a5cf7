#include "tools/tool_activate.h"

#include "kernel/figure.h"

int fig_activate_tool(ToolRecord* /*settings*/, Figure* fig, int32_t tool_id)
{
    if (!fig)
        return 0;
    fig->current_tool = tool_id;
    return 1;
}
