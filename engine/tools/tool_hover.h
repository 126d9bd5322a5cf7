// Bringing the pointer's hover state up to date after what the figure shows
// changed under a still pointer.
#pragma once

struct Figure;

#include <cstdint>

// Recomputes which object the still pointer hovers by running the move
// handler at the stored position with the given modifiers (a negative value
// keeps the last ones). What the move handler answers; 0 for a missing
// figure.
int tool_refresh_hover(Figure* fig, int32_t modifiers);
