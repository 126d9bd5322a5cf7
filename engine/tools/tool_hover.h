// Bringing the pointer's hover state up to date after what the figure shows
// changed under a still pointer.
#pragma once

struct Figure;

// Recomputes which object the still pointer hovers. The hover hints are not
// built yet, so nothing is recomputed: 1 for a figure, 0 for a missing one.
int tool_refresh_hover(Figure* fig);
