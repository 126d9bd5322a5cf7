/*
 * Turns a host's drawing request, two pixel rectangles and a flags word, into one pass over the
 * figure. Preparation converts the rectangles to figure units and spreads the flags into switches;
 * only when that succeeds is the figure marked busy and lent the host's context. Both are taken
 * back as soon as the pass returns.
 */
#include "render/fig_render.h"

#include <algorithm>

#include "kernel/figure.h"
#include "kernel/figure_view.h"
#include "kernel/screen.h"
#include "render/render_pass.h"

// The switches go to fig_render_pass as they are, so a new render flag needs a matching switch
// here.
static_assert(static_cast<int>(FIG_RENDER_SWITCHES) == static_cast<int>(RF_COUNT), "the pass switches are the render flags");

namespace {

// The inverse of the mapping with which every slot receives its points
// (fig_view_x/y), so that the area walked is the area the host shows
// whatever the view's height.
bool rect_to_figure(Figure* fig, const int32_t* rect, double* out)
{
    double x0, y0, x1, y1;
    if (!fig_screen_to_world(fig, &x0, 'x', rect[1]) || !fig_screen_to_world(fig, &y0, 'y', rect[0]) ||
        !fig_screen_to_world(fig, &x1, 'x', rect[3]) || !fig_screen_to_world(fig, &y1, 'y', rect[2]))
        return false;
    // Sorted because a pixel axis may run against its figure axis, which would swap minimum and
    // maximum.
    out[0] = std::min(x0, x1);
    out[1] = std::min(y0, y1);
    out[2] = std::max(x0, x1);
    out[3] = std::max(y0, y1);
    return true;
}

}  // namespace

int fig_render_switches(uint32_t flags, uint8_t* out_switches)
{
    if (!out_switches)
        return 0;
    out_switches[0] = (flags & 0x1000) ? 1 : 0;
    out_switches[1] = (flags & 0x2000) ? 1 : 0;
    // For example, flags 0x1401 set switches 0, 2 and 12 and clear the rest.
    for (int i = 0; i < 10; ++i)
        out_switches[2 + i] = (flags & (1u << i)) ? 1 : 0;
    out_switches[12] = (flags & 0x400) ? 1 : 0;
    return 1;
}

int fig_render_prepare(Figure* fig, const int32_t* view_rect, const int32_t* clip_rect, uint32_t flags,
                       FigRenderPass* out)
{
    if (!fig || !view_rect || !clip_rect || !out)
        return 0;
    FigRenderPass pass = {};
    if (!rect_to_figure(fig, view_rect, pass.area) || !rect_to_figure(fig, clip_rect, pass.visible))
        return 0;
    fig_render_switches(flags, pass.switches);
    *out = pass;
    return 1;
}

int fig_render(const int32_t* view_rect, const int32_t* clip_rect, uint32_t flags, Figure* fig, void* host_context)
{
    if (!fig || !host_context || fig->render_guard)
        return 0;
    FigRenderPass pass;
    if (!fig_render_prepare(fig, view_rect, clip_rect, flags, &pass))
        return 0;
    // Nothing between here and the reset below may return early, or the figure would refuse every
    // later pass.
    fig->render_guard = 1;
    fig->render_context = host_context;
    fig->draw_table.user_data = host_context;
    int drawn = fig_render_pass(fig, pass.switches, pass.area, pass.visible);
    fig->draw_table.user_data = nullptr;
    fig->render_context = nullptr;
    fig->render_guard = 0;
    return drawn == 1 ? 1 : 0;
}
