/*
 * Answers which family a tool command id falls in. Most questions go through in_range, which
 * replaces id 0 with the figure's current tool and tests an inclusive range. The construction
 * question instead reads the figure's tool record or the activation table.
 */
#include "tools/tool_questions.h"

#include "kernel/figure.h"
#include "tools/tool_activation_table.h"
#include "tools/tool_record.h"

namespace {

constexpr int32_t kValuableChooseTool = 12;

bool in_range(Figure* fig, int32_t id, int32_t first, int32_t last)
{
    if (!fig)
        return false;
    const int32_t tool = id == 0 ? fig->current_tool : id;
    return tool >= first && tool <= last;
}

}  // namespace

bool fig_tool_is_construction(Figure* fig, int32_t id)
{
    if (!fig)
        return false;
    // Id 0 is decided by the engine tool in the figure's record, not by looking up current_tool in
    // the table.
    if (id == 0)
        return fig->tool && fig->tool->engine_tool != 0;
    const ToolActivationRow* row = tool_activation_row(id);
    return row && row->engine_tool != 0;
}

bool fig_tool_is_delete(Figure* fig, int32_t id)
{
    return in_range(fig, id, 3, 4);
}

bool fig_tool_is_style(Figure* fig, int32_t id)
{
    return in_range(fig, id, 32, 36);
}

bool fig_tool_is_free_value(Figure* fig, int32_t id)
{
    return in_range(fig, id, 27, 31);
}

bool fig_tool_is_calculator(Figure* fig, int32_t id)
{
    return in_range(fig, id, 37, 37);
}

bool fig_tool_is_boolean(Figure* fig, int32_t id)
{
    return in_range(fig, id, 91, 101);
}

bool fig_tool_is_choose(Figure* fig, int32_t id)
{
    return in_range(fig, id, 5, 16);
}

bool fig_tool_is_graph_or_expression(Figure* fig, int32_t id)
{
    // Two one-value ranges, as 75 and 91 are not adjacent; 91 also answers true to the boolean
    // question.
    return in_range(fig, id, 75, 75) || in_range(fig, id, 91, 91);
}

bool fig_tool_value_choice_active(Figure* fig)
{
    return fig && fig->current_tool == kValuableChooseTool && fig->chosen_valuable != nullptr;
}
