// The render entry of a figure: one pass of drawing through the host's
// drawing slots over a rectangle of the view.
#pragma once

#include <cstdint>

struct Figure;

enum { FIG_RENDER_SWITCHES = 13 };

// What one pass draws: the rectangle to draw and the visible rectangle in
// figure units (x min, y min, x max, y max) and the pass switches.
struct FigRenderPass {
    double area[4];
    double visible[4];
    uint8_t switches[FIG_RENDER_SWITCHES];
};

// Turns the host's flags word into the pass switches: switch 0 from bit
// 0x1000, switch 1 from 0x2000, switches 2 to 11 from bits 0x1 to 0x200,
// switch 12 from 0x400; each 1 or 0. 1, or 0 for a missing output.
int fig_render_switches(uint32_t flags, uint8_t* out_switches);
// Builds a pass from two view rectangles given as top, left, bottom, right
// in view pixels. 1; 0 for a missing argument or a figure whose view has no
// scale (out untouched then).
int fig_render_prepare(Figure* fig, const int32_t* view_rect, const int32_t* clip_rect, uint32_t flags,
                       FigRenderPass* out);
// Draws the figure over the view rectangle, clipped to the clip rectangle,
// with the host's context handed to every drawing slot for the time of the
// pass (fig_render_pass with the switches of the flags); the figure is
// marked busy meanwhile. 0 without drawing for a missing argument, a view
// without scale, or while a pass of the same figure is running; else what
// the pass answers (1 when it ran).
int fig_render(const int32_t* view_rect, const int32_t* clip_rect, uint32_t flags, Figure* fig, void* host_context);
