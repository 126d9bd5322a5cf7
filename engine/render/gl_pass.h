// The render pass that is being drawn, as the drawers of the host ask it,
// and the OpenGL state of each pass.
//
// Keeping the number and setting the state are separate so that the figure
// can be walked pass by pass without an OpenGL context (the engine's own
// tests do so); the host view applies the state of each pass right after
// setting it.
#pragma once

#include <cstdint>

// Keeps the pass number (0-4) until the next call; pass 0 starts a frame
// and empties the queue of translucent triangles.
void gl_set_render_pass(int32_t pass);
// The pass number last set; 0 before any.
int32_t gl_get_render_pass(void);
// Sets the OpenGL state of a pass: 0 the page plane clipped to the sheet
// (stencil 2), 1 opaque 3D after clearing the stencil and drawing (shiny)
// then emptying the translucent queue, 2 halo shells, 3 highlighted and
// translucent 3D, 4 the flat overlay after drawing (matt) what passes 1-3
// queued and the halo wash.
// Needs a current context. 1; 0 for a pass outside 0-4 (nothing changes).
int gl_apply_render_pass_state(int32_t pass);
