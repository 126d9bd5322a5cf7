// Positions reach the handlers as doubles from hosts and sequence replays
// alike, so every pixel sum is done wide and clamped before it lands in a
// 32-bit field.

#include "tools/pointer_handlers.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/accessors.h"
#include "kernel/clock.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/screen.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "objects/object_values.h"
#include "objects/slider_kind.h"
#include "tools/drag.h"
#include "tools/seq_capture.h"
#include "tools/tool_engine_pointer.h"
#include "tools/tool_hover.h"
#include "tools/tool_record.h"

namespace {

constexpr double kDragThreshold = 5.0;  // pixels, along either axis

// Whole pixels, rounded half up; 0 for what is not a number.
int64_t rounded_pixels(double v)
{
    if (!std::isfinite(v))
        return 0;
    constexpr double kLimit = 4.0e18;
    return static_cast<int64_t>(std::floor(std::fmax(-kLimit, std::fmin(kLimit, v)) + 0.5));
}

int32_t clamp_int32(int64_t v)
{
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

void clear_block_keeping_time(Figure* fig)
{
    PointerState& p = fig->pointer;
    const double event_time = p.eventTime;
    const uint8_t rotation_hint = p.rotationHint;
    fig_hint_clear(fig);
    p = PointerState{};
    p.rotationHint = rotation_hint;
    p.eventTime = event_time;
    p.cursor = 1;
}

// The origin follows the pointer's offset from the press, rounded to whole
// pixels.
void pan_view(Figure* fig, double x, double y)
{
    PointerState& p = fig->pointer;
    int64_t dx = rounded_pixels(x - p.pressX);
    int64_t dy = rounded_pixels(y - p.pressY);
    fig->screen_origin_x = clamp_int32(static_cast<int64_t>(p.pressOriginX) + clamp_int32(dx));
    fig->screen_origin_y = clamp_int32(static_cast<int64_t>(p.pressOriginY) + clamp_int32(dy));
    p.cursor = 4;
    if (DragState* drag = fig_drag_state(fig))
        drag->viewPanned = 1;
}

bool engine_tool_current(Figure* fig)
{
    return fig->tool && fig->tool->engine_tool != 0;
}

// What a press of the button starts once the pointer has moved: a
// rectangle selection or a pan of the view.
void start_area_or_pan(Figure* fig, double x, double y)
{
    PointerState& p = fig->pointer;
    const int32_t tool = fig->current_tool;
    const bool both = p.pressModifiers == (POINTER_SHIFT | POINTER_CONTROL);
    if (fig->selection_rect_mode && !both && !fig_tool_is_running(fig) && tool != TOOL_CMD_ANIMANIPULATION &&
        tool != TOOL_CMD_VALUABLE_CHOOSE) {
        p.areaSelect = 1;
        p.cursor = 3;
    }
    if (fig->drag_figure_mode && both)
        pan_view(fig, x, y);
}

// The drag phase of a move with the button down (not the press's own move).
// False when a text edit ended the drag.
bool drag_phase(Figure* fig, int32_t modifiers, double x, double y, Vec2* world)
{
    PointerState& p = fig->pointer;
    DragState* drag = fig_drag_state(fig);
    if (!drag)
        return true;
    const int32_t tool = fig->current_tool;
    if (tool == TOOL_CMD_POINTER && drag->templates.count == 1 && p.moved)
        fig_drag_copy_template(fig);
    if (fig_text_is_editing(fig) && fig_drag_moves_edited_text(fig)) {
        fig_drag_reset(fig);
        return false;
    }
    bool to_area = tool != TOOL_CMD_POINTER && !p.moved && !p.replayingStep;
    bool still = !p.moved && !drag->detachPiece && (!p.replayingStep || p.refresh);
    if (!to_area && !still) {
        if (tool == TOOL_CMD_ANIMANIPULATION) {
            if (fig_drag_animation_arrow(fig, modifiers, world))
                p.dragConsumed = 1;
        } else {
            bool acted = ((modifiers & POINTER_CONTROL) || drag->rotationMode) && fig_drag_rotate(fig, modifiers, world);
            acted = acted || fig_drag_move_pieces(fig, modifiers, world) || fig_drag_move_objects(fig, modifiers, world);
            if (acted) {
                drag->dragMoved = 1;
                p.dragConsumed = 1;
            }
        }
    }
    if (!to_area && drag->objectDrag)
        p.cursor = tool == TOOL_CMD_ANIMANIPULATION ? (p.dragConsumed ? 9 : 0) : (p.dragConsumed ? 9 : 6);
    if (p.moved && !drag->objectDrag)
        start_area_or_pan(fig, x, y);
    return true;
}

// The cursor when the drag phase chose none: the construction tool's hover
// state, or the tool's own hover pass.
void hover_cursor(Figure* fig, int32_t modifiers, const Vec2* world, const Vec2* box)
{
    PointerState& p = fig->pointer;
    if (p.cursor != 0)
        return;
    if (engine_tool_current(fig)) {
        static const int32_t kByState[] = {1, 6, 5, 7};
        int32_t state = tool_hover_state(fig->tool);
        p.cursor = state >= 0 && state <= 3 ? kByState[state] : 1;
        if (!p.moved && fig->tool->hint_key) {
            ToolHint hint = {};
            if (tool_get_hint(fig->tool, &hint)) {
                // A key that names no object ("in this direction") is shown
                // as it is.
                if (hint.object)
                    fig_hint_set(fig, hint.key, hint.object, hint.object_is_new);
                else
                    fig_set_hint(fig, hint.key, nullptr);
                const int32_t engine = fig->tool->engine_tool;
                if (hint.extra && (engine == 36 || engine == 49))
                    fig_hint_set_text(fig, hint.extra);
                mem_free(hint.key);
                mem_free(hint.extra);
            }
        }
        return;
    }
    p.cursor = tool_hover_pass(fig, modifiers, world, box);
    if (p.cursor == 1 && tool_is_choose_command(fig->current_tool))
        p.cursor = 2;
}

// The object that shows a calculator variable on the page: a slider
// itself, a number its label; null when it shows nowhere.
FigObject* shown_variable(Figure* fig, FigObject* variable)
{
    FigObject* shown = nullptr;
    if (obj_kind_has(variable, TRAIT_OWN_VALUE_WIDGET))
        shown = variable;
    else
        obj_number_label(variable, &shown);
    return shown && fig_object_is_drawable(fig, shown) ? shown : nullptr;
}

// The letter tag "(a)" above what shows the variable, so that the student
// reads the expression's letters off the page; a slider's tag stands to
// its left.
void tag_variable(Figure* fig, FigObject* shown, int32_t index)
{
    double width = 0.0, height = 0.0;
    const bool slider = obj_get_slider_size(shown, &width, &height) != 0;
    if (!slider && !obj_get_text_size(shown, &width, &height))
        return;
    char text[] = {'(', char('a' + index), ')', '\0'};
    FeedbackLabel label{};
    label.text = text;
    label.anchor = shown;
    label.dx = slider ? -0.8 * width : 0.0;
    label.dy = height + 0.1;
    fig_drag_add_label(&label, fig);
}

// Under the calculator tool the objects that show the calculator's
// variables light up, with their letters unless the display shows values,
// and so does the label of the number entered last. Without a calculator
// there is no number entered last.
void mark_calculator_variables(Figure* fig)
{
    FigObject* calculator = fig->calculator_object;
    if (!calculator)
        fig->calculator_last_number = nullptr;
    if (fig->current_tool != TOOL_CMD_CALCULATOR || !calculator)
        return;
    if (FigObject* last = fig->calculator_last_number ? shown_variable(fig, fig->calculator_last_number) : nullptr)
        fig_set_object_highlight(last, fig, 1);
    CalcOptions options{};
    calc_get_options(&options, calculator);
    int32_t count = 0;
    FigObject* const* variables = obj_get_calculator_operands(calculator, &count);
    for (int32_t i = 0; i < count && i < 26; ++i) {
        FigObject* shown = shown_variable(fig, variables[i]);
        if (!shown)
            continue;
        fig_set_object_highlight(shown, fig, 1);
        if (!options.show_values)
            tag_variable(fig, shown, i);
    }
}

}  // namespace

namespace {

// A button the recording lets through although it lies outside the area:
// one whose script works the recording itself.
bool unguarded_under(Figure* fig, const Vec2& at)
{
    PickQuery query = {};
    query.point = &at;
    query.mode = PICK_OUTLINES | PICK_INTERIORS;
    query.ignore_provisional = 1;
    query.respect_visibility = 1;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** picked = nullptr;
    if (!fig_pick_objects(fig, &query, &count, &picked, 0))
        return false;
    bool through = false;
    for (int32_t i = 0; i < count && !through; ++i) {
        const char* script = obj_action_script(picked[i]);
        through = (obj_is_button(picked[i]) && script && std::strstr(script, "sequence_recording")) ||
                  (fig->current_tool == TOOL_CMD_CALCULATOR && obj_is_calculator(picked[i]));
    }
    mem_free(picked);
    return through;
}

}  // namespace

bool fig_pointer_guard(Figure* fig, double x, double y)
{
    if (!fig)
        return true;
    // Only a capture knows its area; the player's guard comes with playback.
    if (!seq_is_capturing(fig))
        return false;
    const PointerState& p = fig->pointer;
    const double sx = p.speedReady ? p.x : x, sy = p.speedReady ? p.y : y;
    Vec2 at{};
    fig_screen_to_world(fig, &at.x, 'x', sx);
    fig_screen_to_world(fig, &at.y, 'y', sy);
    fig_project_point(&at, fig);
    const double* area = fig->sequence->area;
    const bool outside = at.x < area[0] || at.x > area[2] || at.y < area[1] || at.y > area[3];
    return outside && !unguarded_under(fig, at);
}

int fig_pointer_press(int32_t button, int32_t modifiers, double x, double y, Figure* fig)
{
    if (!fig || fig_pointer_guard(fig, x, y) || fig->pointer.down)
        return 0;
    clear_block_keeping_time(fig);
    fig_drag_reset(fig);
    PointerState& p = fig->pointer;
    p.x = p.pressX = x;
    p.y = p.pressY = y;
    p.down = 1;
    p.pressTime = static_cast<double>(clock_millis());
    p.previousEventTime = p.eventTime;
    p.eventTime = 0.0;
    p.button = button;
    p.pressModifiers = modifiers;
    p.pressOriginX = fig->screen_origin_x;
    p.pressOriginY = fig->screen_origin_y;
    if (button == 1) {
        Vec2 world = {};
        fig_screen_point_to_world(x, y, fig, &world);
        fig_drag_start(fig, &world);
    }
    p.fromPress = 1;
    fig_pointer_move(fig, modifiers, x, y);
    if (button == 1)
        fig_tool_engine_press(fig, fig_drag_state(fig));
    return 1;
}

int fig_pointer_move(Figure* fig, int32_t modifiers, double x, double y)
{
    if (!fig)
        return 0;
    if (fig_pointer_guard(fig, x, y))
        return 1;
    PointerState& p = fig->pointer;
    if (!p.refresh && !p.fromPress && x == p.x && y == p.y)
        return 1;
    if (p.refresh && !p.inView)
        return 0;
    if (!p.refresh) {
        p.x = x;
        p.y = y;
    }
    fig_set_hot_all(0, fig);
    fig_hint_clear(fig);
    fig_drag_clear_feedback(fig);
    p.inView = 1;
    p.modifiers = modifiers;
    p.cursor = 0;
    p.rotationHint = 0;
    p.calculatorKey = 0;
    if (p.down && !p.moved && std::fmax(std::fabs(x - p.pressX), std::fabs(y - p.pressY)) >= kDragThreshold)
        p.moved = 1;
    Vec2 world = {};
    fig_screen_point_to_world(x, y, fig, &world);
    Vec2 box = world;
    if (fig->view_3d)
        fig_project_point(&box, fig);
    fig->box_point = box;
    fig_drag_pressed_button(fig, &world);
    if (!p.fromPress && p.down && p.button == 1 && !drag_phase(fig, modifiers, x, y, &world)) {
        p.fromPress = p.refresh = 0;
        return 0;
    }
    fig_tool_engine_hover(fig, modifiers, &world, &box);
    hover_cursor(fig, modifiers, &world, &box);
    mark_calculator_variables(fig);
    p.fromPress = 0;
    p.refresh = 0;
    return 1;
}

int fig_pointer_reset(Figure* fig, int keep_position, int keep_rotation_hint)
{
    if (!fig)
        return 0;
    const PointerState old = fig->pointer;
    fig_hint_clear(fig);
    fig->pointer = PointerState{};
    PointerState& p = fig->pointer;
    if (keep_position) {
        p.x = old.x;
        p.y = old.y;
        p.inView = old.inView;
        p.modifiers = old.modifiers;
    }
    if (keep_rotation_hint)
        p.rotationHint = old.rotationHint;
    p.cursor = 1;
    return 1;
}
