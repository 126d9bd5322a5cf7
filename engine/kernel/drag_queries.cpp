#include "kernel/drag_queries.h"

#include "kernel/clock.h"
#include "kernel/figure.h"
#include "kernel/figure_rotation.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/tool_commands.h"

namespace {

// The pointer family ends with the style tools; the ids above it belong to
// the construction tools, whose clicks leave widgets working.
constexpr int32_t kLastPointerFamilyTool = TOOL_CMD_SET_PEN_FILL_COLOR;
// A press held longer is a hold, not a click.
constexpr double kLongestClickMs = 1000.0;

}  // namespace

bool fig_rotation_handle_hit(FigObject* obj, Figure* fig, const Vec2* pointer, const Vec2* centre)
{
    return fig_in_rotation_zone(obj, fig, pointer, centre) == 1;
}

bool fig_button_accepts_press(FigObject* button, Figure* fig)
{
    if (!fig || !obj_is_button(button))
        return false;
    return fig->current_tool == TOOL_CMD_POINTER || fig->current_tool > kLastPointerFamilyTool;
}

bool fig_press_is_short(const Figure* fig)
{
    if (!fig)
        return false;
    const PointerState& p = fig->pointer;
    const double end = p.releaseTime != 0.0 ? p.releaseTime : static_cast<double>(clock_millis());
    return end - p.pressTime <= kLongestClickMs;
}

bool obj_text_edit_allowed(int32_t tool, FigObject* obj, Figure* fig)
{
    if (!fig || !obj_is_text(obj) || obj_is_axis_text(obj))
        return false;
    if (fig_is_edit_locked(fig, obj))
        return false;
    return tool == TOOL_CMD_POINTER || tool == TOOL_CMD_TEXT;
}
