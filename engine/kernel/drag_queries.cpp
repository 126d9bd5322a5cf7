/*
 * Answers yes-or-no questions about a press: whether the pointer is on a rotation handle, whether
 * a button reacts under the current tool, whether the press was short, and whether a text may be
 * handled for editing. The functions do not call one another and store nothing. They read the
 * figure's tool, permissions, pointer times and edited text.
 */
#include "kernel/drag_queries.h"

#include "kernel/clock.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_rotation.h"
#include "kernel/figure_state.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/kind_table.h"
#include "kernel/tool_commands.h"

namespace {

// The permission that lets a click of the text tool reach a button.
constexpr int32_t kFreeValuesOnButtons = 0x80;
// A press held longer is a hold, not a click.
constexpr double kLongestClickMs = 1000.0;

}  // namespace

bool fig_rotation_handle_hit(FigObject* obj, Figure* fig, const Vec2* pointer, const Vec2* centre)
{
    return fig_in_rotation_zone(obj, fig, pointer, centre) == 1;
}

bool fig_button_clickable(FigObject* button, Figure* fig)
{
    if (!fig || !obj_is_button(button))
        return false;
    // The switch can only refuse. A case that breaks has passed its own condition but must still
    // match one of the accepting tests below, or the final return refuses it.
    const int32_t tool = fig->current_tool;
    switch (tool) {
    case TOOL_CMD_MASK_UNLOCKED:
    case TOOL_CMD_DELETE_UNLOCKED:
        if (!fig_is_edit_locked(fig, button))
            return false;
        break;
    case TOOL_CMD_MASK: return false;
    case TOOL_CMD_LOCK_MOVE:
    case TOOL_CMD_LOCK_EDIT:
        if (!fig_object_is_layer_locked(fig, button))
            return false;
        break;
    case TOOL_CMD_MEDIA:
        if (fig->pending_media)
            return false;
        break;
    case TOOL_CMD_MACRO_INSTANTIATION:
        if (obj_is_macro_button(button) && !fig->chosen_macro)
            return false;
        break;
    default: break;
    }
    // Tested before the running-engine check, so a choose tool is refused even while
    // fig_tool_is_running holds.
    if (tool >= TOOL_CMD_CHOOSE_FIRST && tool <= TOOL_CMD_CHOOSE_LAST)
        return false;
    if (tool == TOOL_CMD_POINTER || tool == TOOL_CMD_DELETE || tool == TOOL_CMD_DELETE_UNLOCKED ||
        (tool >= TOOL_CMD_MASK && tool <= TOOL_CMD_SELECT_SCORE))
        return true;
    if (fig_tool_is_running(fig) || (tool >= TOOL_CMD_SET_POINT_SHAPE && tool <= TOOL_CMD_SET_PEN_FILL_COLOR))
        return true;
    if (tool == TOOL_CMD_ANIMANIPULATION || tool == TOOL_CMD_CALCULATOR)
        return true;
    if (tool >= TOOL_CMD_TEXT && tool <= TOOL_CMD_FREE_VALUE_LAST)
        return (fig->permissions & kFreeValuesOnButtons) || fig_text_is_editing(fig) || tool != TOOL_CMD_TEXT;
    return false;
}

bool fig_press_is_short(const Figure* fig)
{
    if (!fig)
        return false;
    const PointerState& p = fig->pointer;
    // A zero release time stands for a press still held, so it is measured up to now. Pressed at
    // 5000 and released at 5900 gives 900, which is short; exactly 1000 is still short.
    const double end = p.releaseTime != 0.0 ? p.releaseTime : static_cast<double>(clock_millis());
    return end - p.pressTime <= kLongestClickMs;
}

bool obj_text_edit_allowed(int32_t state, FigObject* obj, Figure* fig)
{
    if (!fig || !obj)
        return false;
    // Any state other than 0 and -1 counts as editing.
    const bool editing = state == -1 ? fig->edit_text == obj : state != 0;
    if (obj_is_free_text(obj) || obj_is_answer_text(obj))
        return editing || fig->current_tool == TOOL_CMD_POINTER;
    if (obj_is_text_note(obj) || obj_is_text_zone(obj))
        return !editing;
    return obj_is_mcq_group(obj);
}
