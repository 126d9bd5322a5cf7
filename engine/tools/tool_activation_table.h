// Which construction engine serves each tool command: command id to engine
// tool id (0 when the pointer handlers serve the command).
#pragma once

#include <cstdint>

struct ToolActivationRow {
    int32_t command_id;
    int32_t engine_tool;
};

extern const ToolActivationRow kToolActivationTable[];
extern const int32_t kToolActivationCount;

// The row of the command id, or null when the command cannot be activated.
const ToolActivationRow* tool_activation_row(int32_t command_id);
