/*
 * Switches the figure between the pointer tool and the instantiation of one macro. A press
 * resolves the button to its macro, asks fig_macro_button_armed whether that macro is already
 * chosen, and then activates one tool or the other. The state shared by both functions is the
 * figure's current_tool and chosen_macro.
 */
#include "tools/macro_button.h"

#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/screen.h"
#include "kernel/tool_commands.h"
#include "tools/tool_activate.h"

namespace {

FigObject* macro_of(const FigObject* button)
{
    FigObject* macro = obj_is_macro_button(button) && button->parent_count > 0 ? button->parents[0] : nullptr;
    return obj_is_macro(macro) ? macro : nullptr;
}

}  // namespace

bool fig_macro_button_armed(const Figure* fig, const FigObject* button)
{
    FigObject* macro = fig ? macro_of(button) : nullptr;
    return macro && fig->current_tool == TOOL_CMD_MACRO_INSTANTIATION && fig->chosen_macro == macro;
}

int fig_press_macro_button(double x, double y, FigObject* button, Figure* fig)
{
    FigObject* macro = fig ? macro_of(button) : nullptr;
    if (!macro)
        return 0;
    if (fig_macro_button_armed(fig, button))
        return fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    if (!fig_activate_tool(nullptr, fig, TOOL_CMD_MACRO_INSTANTIATION))
        return 0;
    // Stored after the activation has succeeded, so the failing return above skips both this
    // choice and the pointer position.
    fig->chosen_macro = macro;
    // The instantiation starts where the button was pressed.
    Vec2 world = {};
    if (fig_screen_point_to_world(x, y, fig, &world)) {
        fig->last_pointer_x = world.x;
        fig->last_pointer_y = world.y;
    }
    return 1;
}
