// Which family of tools a tool command belongs to. Each takes the figure
// and a tool command id, 0 meaning the figure's current tool; every answer
// is false for a missing figure.
#pragma once

#include <cstdint>

struct Figure;

// A tool that the construction engine serves (the activation table gives
// it a non-zero engine tool); for 0, the figure's tool record has one.
bool fig_tool_is_construction(Figure* fig, int32_t id);
// The delete tools (3, 4).
bool fig_tool_is_delete(Figure* fig, int32_t id);
// The style tools (32 to 36).
bool fig_tool_is_style(Figure* fig, int32_t id);
// The tools that place a free value: text, free number, fraction, timer,
// expression (27 to 31).
bool fig_tool_is_free_value(Figure* fig, int32_t id);
// The virtual calculator (37).
bool fig_tool_is_calculator(Figure* fig, int32_t id);
// The boolean tools (91 to 101).
bool fig_tool_is_boolean(Figure* fig, int32_t id);
// The choose tools (5 to 16).
bool fig_tool_is_choose(Figure* fig, int32_t id);
// The graph tool (75) and the expression instantiation tool (91).
bool fig_tool_is_graph_or_expression(Figure* fig, int32_t id);
// The valuable-choose tool (12) is current and holds the object it chose.
bool fig_tool_value_choice_active(Figure* fig);
