// Making a tool current.
#pragma once

#include <cstdint>

struct Figure;
struct ToolRecord;

// Makes the tool with the given id current on the figure (settings may be
// null): 1, or 0 for a missing figure.
int fig_activate_tool(ToolRecord* settings, Figure* fig, int32_t tool_id);
