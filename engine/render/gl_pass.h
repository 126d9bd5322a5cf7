// The render pass that is being drawn, as the drawers of the host ask it.
// Setting the OpenGL state of each pass belongs to the OpenGL layer; here
// only its number is kept.
#pragma once

#include <cstdint>

// Keeps the pass number (0-4) until the next call.
void gl_set_render_pass(int32_t pass);
// The pass number last set; 0 before any.
int32_t gl_get_render_pass(void);
