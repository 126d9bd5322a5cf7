// The settings of the current tool that the figure keeps: freeing their
// texts when a tool is activated and when the figure goes.
#pragma once

struct Figure;

// Frees every text of the figure's tool settings and zeroes all their
// fields: 1, or 0 for a missing figure.
int fig_free_tool_settings(Figure* fig);
