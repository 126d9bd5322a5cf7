/*
 * Switches the figure from one tool command to another, remembers the settings each command came
 * with, and answers the Escape, Enter and Backspace actions. fig_activate_tool is the centre: it
 * closes the text edit, fills fig->tool_settings, sets current_tool, then hands the matching
 * engine number to the tool record and replays the pointer move so that previews appear. The
 * engine reports back through the callbacks filled in by fig_tool_callbacks, which give new or
 * replaced objects their style, layer, flags and animation. Both sides share the Figure:
 * current_tool, tool, tool_settings and calculator_object must agree, which is why the order of
 * steps in activation matters.
 */
#include "tools/tool_activate.h"

#include <cmath>

#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/keyvalue.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_defaults.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "tools/seq_capture.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_activation_table.h"
#include "tools/tool_engine.h"
#include "tools/tool_family_table.h"
#include "tools/tool_hover.h"
#include "tools/tool_pick.h"
#include "tools/tool_record.h"
#include "tools/tool_settings.h"

namespace {

// The two key codes are what obj_calculator_press_key receives. MAX_UNDONE_PICKS bounds the loop
// of fig_abandon_tool_input, so that it ends even if tool_undo_pick went on reporting success.
enum : int32_t {
    KEY_CALC_BACKSPACE = 15,
    KEY_CALC_ENTER = 16,
    MAX_UNDONE_PICKS = 514,
};


// Replaces the string owned by the holder with a private copy. The old string is released first,
// so text must not point to it. A null text leaves the holder empty and still counts as success;
// false means only that the copy could not be made.
bool copy_text(char** holder, const char* text)
{
    mem_free_and_null(holder);
    if (!text)
        return true;
    *holder = str_dup(text);
    return *holder != nullptr;
}

// A new tool, or a pick taken back, shows its previews at once: the move
// runs again at the pointer.
void replay_pointer_move(Figure* fig)
{
    tool_refresh_hover(fig, -1);
}

// Does nothing when the figure reports no active layer or layer 0. It adds a link and removes
// none, so a caller that wants the object on the active layer alone calls obj_clear_layers first,
// as prepare_calculator does.
void link_to_active_layer(Figure* fig, FigObject* obj)
{
    int32_t layer = 0;
    if (fig_get_active_layer(fig, &layer) && layer != 0)
        obj_add_layer(obj, layer);
}

// The figure's calculator, made on first use with the figure's settings and
// placed where the last one was left, else at the top left of the visible
// area.
FigObject* calculator_object(Figure* fig)
{
    if (fig->calculator_object)
        return fig->calculator_object;
    FigObject* calculator = obj_create_calculator(fig->objects);
    if (!calculator || !fig_register_object(calculator, fig))
        return nullptr;
    fig->calculator_object = calculator;
    FigCalcSettings settings{};
    fig_get_calc_settings(&settings, fig);
    fig_set_calc_settings(&settings, fig);
    const double* visible = fig->render_visible;
    const double margin = 0.5;
    // The visible area counts only when both its sides are positive; otherwise an unplaced
    // calculator goes to the origin. With visible = {0, 0, 10, 8} and no kept position, the corner
    // is (0.5, 7.5): half a unit in from the left and down from the top, as y grows upward.
    const bool seen = visible[2] > visible[0] && visible[3] > visible[1];
    const Vec2 corner = fig->calculator_position_set ? Vec2{fig->calculator_x, fig->calculator_y}
                        : seen                       ? Vec2{visible[0] + margin, visible[3] - margin}
                                                     : Vec2{0.0, 0.0};
    obj_set_calculator_position(calculator, &corner);
    return calculator;
}

// Prepares the text and the zone size for the commands that place a text zone. The size starts at
// 0.5 by 0.75 and stays so when there is no content or the font cannot be measured, so the zone
// never gets an empty size.
void store_text_content(Figure* fig, const char* content)
{
    FigToolSettings& kept = fig->tool_settings;
    kept.zone_width = 0.5;
    kept.zone_height = 0.75;
    if (!content)
        return;
    char* face = nullptr;
    char* style = nullptr;
    double size = 0.0;
    fig_get_default_font(fig, &face, &style, &size);
    const FigureServices* services = fig->services;
    char* markup = nullptr;
    // Without a markup service, or when it fails or yields nothing, the plain content is stored
    // instead. The mem_free in that branch releases whatever a failed call may have left in
    // markup.
    if (!(services && services->make_markup && services->make_markup(fig, content, face, style, size, &markup) &&
          markup)) {
        mem_free(markup);
        markup = str_dup(content);
    }
    // The settings take ownership of markup here. The previous pointer is not freed at this point,
    // which relies on fig_activate_tool having called fig_free_tool_settings beforehand.
    kept.zone_text = markup;
    double width = 0.0;
    double height = 0.0;
    // The sample "p,P" is measured in the figure's default font, not the content itself, so the
    // zone's starting size depends on the font and not on the length of the text.
    if (services && services->measure_text && services->measure_text(fig, &width, &height, "p,P", face, style, size) &&
        width > 0.0 && height > 0.0) {
        kept.zone_width = width;
        kept.zone_height = height;
    }
    mem_free(face);
    mem_free(style);
}

// The settings of the command; false when it needs settings and has none.
bool store_settings(Figure* fig, const ToolSettings* given, int32_t id)
{
    // Each branch writes only the fields its own command uses, and a command found in no branch
    // stores nothing and succeeds. Texts are duplicated into kept, so the caller still owns
    // everything that given points to.
    FigToolSettings& kept = fig->tool_settings;
    static const char* const kComparisons[] = {"eq", "neq", "lt", "lte", "gt", "gte", "and", "or", "xor"};
    if (id == 3 || id == 4) {
        fig_select_all(fig, 0, 0);
    } else if (id == 21) {
        kept.animation_kind = given ? given->animation_kind : 0;
    } else if (id == 32) {
        kept.point_shape = given ? given->point_shape : 0;
    } else if (id == 33) {
        kept.pen_size = given ? double(given->pen_size) : 0.0;
    } else if (id >= 34 && id <= 36) {
        // Without settings the colour fields stay as fig_free_tool_settings left them, and the
        // command is still accepted.
        if (given) {
            for (int i = 0; i < 4; ++i)
                kept.color[i] = given->color[i];
            kept.color_words[0] = given->color_flags[0];
            kept.color_words[1] = given->color_flags[1];
        }
    } else if (id >= 63 && id <= 68) {
        // The table is indexed from command 63, so 63 gives 3 sides and 67 gives 8. Command 68 has
        // 5 sides like 65 but a step of 2 instead of 1, and the step is what tells the two apart.
        static const int32_t kSides[] = {3, 4, 5, 6, 8, 5};
        kept.polygon_sides = kSides[id - 63];
        kept.polygon_step = id == 68 ? 2 : 1;
    } else if (id >= 92 && id <= 100) {
        // The nine names follow the command order: 92 stores "eq" and 100 stores "xor". Adding a
        // command to the range needs a name at the same place in kComparisons.
        copy_text(&kept.comparison, kComparisons[id - 92]);
    } else if (id == TOOL_CMD_MEDIA) {
        if (!given)
            return false;
        kept.media_width = std::fabs(given->media_width);
        kept.media_height = std::fabs(given->media_height);
        copy_text(&kept.media_name, given->media_file);
        kept.media_flag = given->media_option ? 1 : 0;
    } else if (id == 105) {
        if (!given)
            return false;
        kept.model_width = std::fabs(given->model_width);
        kept.model_height = std::fabs(given->model_height);
        kept.model_depth = std::fabs(given->model_depth);
        copy_text(&kept.model_name, given->model_file);
        kept.model_flag = given->model_option ? 1 : 0;
    } else if (id >= 106 && id <= 110) {
        if (!given)
            return false;
        // An option outside 0 to 2 falls back to 0, so readers of button_kind meet only these
        // three values.
        kept.button_kind = given->button_option >= 0 && given->button_option <= 2 ? given->button_option : 0;
        copy_text(&kept.button_texts[0], given->button_icon);
        copy_text(&kept.button_texts[1], given->button_script);
        copy_text(&kept.button_texts[2], given->button_text);
    } else if (id == 111) {
        if (given) {
            double low = given->slider_min;
            double high = given->slider_max;
            // The bounds are put in order before the value is clamped, as the clamp needs low <=
            // high. Given min 5, max 1 and value 7, low becomes 1, high 5 and the stored value 5.
            // The steps are raised to at least 2.
            if (low > high) {
                double swap = low;
                low = high;
                high = swap;
            }
            kept.slider_length = given->slider_length;
            kept.slider_ratio = given->slider_thickness;
            kept.slider_min = low;
            kept.slider_max = high;
            kept.slider_value = given->slider_value < low ? low : given->slider_value > high ? high : given->slider_value;
            kept.slider_steps = given->slider_steps < 2 ? 2 : given->slider_steps;
            kept.slider_flag = given->slider_flag;
        } else {
            kept.slider_length = 3.0;
            kept.slider_ratio = 0.35;
            kept.slider_min = 0.0;
            kept.slider_max = 1.0;
            kept.slider_value = 0.5;
            kept.slider_steps = 11;
            kept.slider_flag = 1;
        }
    } else if (id == 112) {
        if (given)
            copy_text(&kept.question_text, given->question_text);
    } else if (id == 113) {
        if (!given)
            return false;
        kept.trace_length = given->trace_capacity < 0 ? -given->trace_capacity : given->trace_capacity;
    } else if (id == 114 || id == 115 || (id >= 121 && id <= 123)) {
        // The height of the solid is kept in solid_count, and fig_get_tool_state reads it back
        // from there. The sign is dropped and a floor of 0.0001 keeps the solid from being flat:
        // -2 is stored as 2, 0 as 0.0001, and missing settings give 3.
        double height = given ? std::fabs(given->solid_height) : 3.0;
        kept.solid_count = height < 0.0001 ? 0.0001 : height;
    } else if (id >= 116 && id <= 120) {
        // Commands 116 to 120 become codes 3 to 7.
        kept.polyhedron_code = id - 113;
    } else if (id == 127 || id == 128) {
        store_text_content(fig, given ? given->text_content : nullptr);
    } else if (id == 136 || id == 142) {
        if (!given)
            return false;
        copy_text(&kept.button_texts[0], given->button_icon);
        copy_text(&kept.button_texts[1], given->button_script);
        kept.button_kind = 0;
        // These two commands are one-shot whatever the caller asked: this overrides the value
        // fig_activate_tool has just taken from the settings, so a later Escape goes back to the
        // pointer tool.
        kept.one_shot = 1;
        if (id == 142) {
            mem_free_and_null(&kept.sequence_text);
            // The name is escaped as it is stored, so sequence_text already holds XML text and
            // must not be escaped a second time.
            if (given->sequence_name)
                kept.sequence_text = str_xml_escape(given->sequence_name);
            // The area comes in screen units and is converted once, at activation, with elements 0
            // and 2 as x and 1 and 3 as y. The stored rectangle is therefore tied to the figure's
            // plane and does not follow a later zoom or scroll.
            fig_screen_to_world_int('x', &kept.sequence_rect[0], fig, given->sequence_area[0]);
            fig_screen_to_world_int('y', &kept.sequence_rect[1], fig, given->sequence_area[1]);
            fig_screen_to_world_int('x', &kept.sequence_rect[2], fig, given->sequence_area[2]);
            fig_screen_to_world_int('y', &kept.sequence_rect[3], fig, given->sequence_area[3]);
        }
    }
    return true;
}

// fig_delete_object receives the address of a local copy, so the figure's own field has to be
// cleared separately; otherwise calculator_object would go on naming a deleted object and
// calculator_object() would return it.
void delete_calculator(Figure* fig)
{
    FigObject* calculator = fig->calculator_object;
    fig_delete_object(&calculator, fig);
    fig->calculator_object = nullptr;
}

// Runs at every activation of the calculator, also when the object already exists. That is why the
// layers are cleared before linking, the masked and ghost flags are taken off, and the kept
// position is applied again.
bool prepare_calculator(Figure* fig)
{
    FigObject* calculator = calculator_object(fig);
    if (!calculator)
        return false;
    obj_clear_layers(calculator);
    link_to_active_layer(fig, calculator);
    fig_select_object(fig, calculator, 0);
    fig_set_object_flags(fig, calculator, 0, STATE_MASKED | STATE_GHOST);
    if (fig->calculator_position_set) {
        Vec2 position = {fig->calculator_x, fig->calculator_y};
        obj_set_calculator_position(calculator, &position);
    }
    return true;
}

Figure* figure_of(void* figure)
{
    return static_cast<Figure*>(figure);
}

// Both the same family for style purposes: value widgets and text zones
// each of their own kind, other texts.
bool style_follows(FigObject* new_obj, FigObject* old_obj)
{
    if (!obj_kind_has(new_obj, TRAIT_OWN_VALUE_WIDGET) && !obj_is_text(new_obj))
        return true;
    // As soon as one of the two shows its value in place, only an identical kind lets the style
    // pass; an ordinary text does not hand its style to such an object, nor the reverse.
    if (obj_kind_has(new_obj, TRAIT_VALUE_IN_PLACE) || obj_kind_has(old_obj, TRAIT_VALUE_IN_PLACE))
        return new_obj->kind == old_obj->kind;
    return obj_is_text(old_obj);
}

// Engine 0 stands for a command that the construction engine does not run. The Escape, Backspace
// and abandon functions ask this first, since picks can be undone only when an engine is at work.
bool construction_engine(Figure* fig)
{
    return fig->tool && fig->tool->engine_tool != 0;
}

}  // namespace

// Applying comes before ending, because the edit must still be open for its content to be taken
// over. Without a service to end the edit, the figure simply forgets the edited text. It returns 1
// for any figure, whether or not a text was being edited.
int fig_apply_and_end_text_edit(Figure* fig)
{
    if (!fig)
        return 0;
    const FigureServices* services = fig->services;
    if (services && services->apply_text_edit)
        services->apply_text_edit(fig);
    if (services && services->end_text_edit)
        services->end_text_edit(fig);
    else
        fig->edit_text = nullptr;
    return 1;
}

// Returns 0 for an unknown command, for missing settings that the command requires, or when the
// calculator cannot be made; current_tool then stays as it was, but the text edit has already been
// closed. Null settings are accepted by the commands that can do without them.
int fig_activate_tool(const ToolSettings* settings, Figure* fig, int32_t command_id)
{
    if (!fig)
        return 0;
    fig_apply_and_end_text_edit(fig);
    const ToolActivationRow* row = tool_activation_row(command_id);
    if (!row)
        return 0;
    // Everything kept for the previous command is released first, since store_settings fills only
    // the fields of the new one. Strings in the given settings must therefore not point into
    // fig->tool_settings.
    fig_free_tool_settings(fig);
    fig->tool_settings.one_shot = settings && settings->one_shot ? 1 : 0;
    if (command_id == TOOL_CMD_CALCULATOR && !prepare_calculator(fig))
        return 0;
    if (!store_settings(fig, settings, command_id))
        return 0;
    // The calculator goes only once the new command has been accepted, so a refused command does
    // not take it away.
    if (fig->calculator_object && command_id != TOOL_CMD_CALCULATOR)
        delete_calculator(fig);
    int32_t old_tool = fig->current_tool;
    // Objects marked as valued belong to the choose command that was running. Activating the same
    // command again keeps them; moving to another one clears them.
    if (tool_is_choose_command(old_tool) && old_tool != command_id)
        fig_set_valued_all(fig, 0, 0);
    fig->work_ref2 = nullptr;
    fig->current_tool = command_id;
    bool changed = old_tool != command_id;
    // The record may not exist yet. Nothing is lost then, because fig_ensure_tool_record looks up
    // the engine from current_tool when it makes the record.
    if (fig->tool) {
        ToolCallbacks callbacks;
        fig_tool_callbacks(fig, &callbacks);
        tool_set_callbacks(&callbacks, fig->tool);
        tool_set_engine_tool(row->engine_tool, fig->tool);
    }
    fig_set_hot_all(0, fig);
    replay_pointer_move(fig);
    // The hook runs last, when the tool and its previews are in place, and only if the command
    // differs from the previous one; choosing the same tool again with other settings does not
    // call it.
    if (changed && fig->event_hooks.tool_activated)
        fig->event_hooks.tool_activated(fig, command_id);
    return 1;
}

// Gives back the numeric settings that store_settings kept, after normalisation: a slider asked
// for with 1 step reads 2. File names, scripts and other texts are not returned. For polygon,
// comparison and polyhedron commands only the id and one_shot come out, since the id alone
// determines the rest. A null figure gives default settings, command 1 and the result 0.
int fig_get_tool_state(ToolSettings* out, Figure* fig, int32_t* out_command_id)
{
    if (!out || !out_command_id)
        return 0;
    *out = ToolSettings{};
    *out_command_id = 1;
    if (!fig)
        return 0;
    int32_t id = fig->current_tool;
    *out_command_id = id;
    const FigToolSettings& kept = fig->tool_settings;
    out->one_shot = kept.one_shot;
    if (id == 21) {
        out->animation_kind = kept.animation_kind;
    } else if (id == 32) {
        out->point_shape = kept.point_shape;
    } else if (id == 33) {
        out->pen_size = int32_t(kept.pen_size);
    } else if (id >= 34 && id <= 36) {
        for (int i = 0; i < 4; ++i)
            out->color[i] = kept.color[i];
        out->color_flags[0] = kept.color_words[0];
        out->color_flags[1] = kept.color_words[1];
    } else if (id == TOOL_CMD_MEDIA) {
        out->media_width = kept.media_width;
        out->media_height = kept.media_height;
        out->media_option = kept.media_flag;
    } else if (id == 105) {
        out->model_width = kept.model_width;
        out->model_height = kept.model_height;
        out->model_depth = kept.model_depth;
        out->model_option = kept.model_flag;
    } else if (id >= 106 && id <= 110) {
        out->button_option = kept.button_kind;
    } else if (id == 111) {
        out->slider_length = kept.slider_length;
        out->slider_thickness = kept.slider_ratio;
        out->slider_min = kept.slider_min;
        out->slider_max = kept.slider_max;
        out->slider_value = kept.slider_value;
        out->slider_flag = kept.slider_flag;
        out->slider_steps = kept.slider_steps;
    } else if (id == 113) {
        out->trace_capacity = kept.trace_length;
    } else if (id == 114 || id == 115 || (id >= 121 && id <= 123)) {
        out->solid_height = kept.solid_count;
    }
    return 1;
}

// Steps back by one level: if there was input to drop, the tool stays active and only the input
// goes; if there was none, the pointer tool takes over. The variable kept records which of the two
// applies.
int fig_tool_escape(Figure* fig)
{
    if (!fig || !fig->objects)
        return 0;
    tool_clear_hint(fig->tool);
    bool kept = false;
    bool replay = true;
    int32_t id = fig->current_tool;
    if (construction_engine(fig)) {
        // The result of tool_undo_pick tells whether there was any pick at all. One is enough to
        // keep the tool, and the reset then starts the construction afresh.
        if (tool_undo_pick(fig->tool)) {
            tool_reset(fig->tool);
            kept = true;
        }
    } else if (tool_is_choose_command(id)) {
        if (fig->count_valued > 0) {
            fig_set_valued_all(fig, 0, 0);
            kept = true;
        }
    } else if (id == TOOL_CMD_ANIMANIPULATION) {
        if (fig->drag_target) {
            kept = true;
            replay = false;
        }
    } else if (id >= 27 && id <= 31) {
        // This has to be read before fig_apply_and_end_text_edit below, which ends the editing and
        // would make the answer false each time.
        kept = fig_text_is_editing(fig);
    }
    fig_apply_and_end_text_edit(fig);
    if (fig->pending_object) {
        FigObject* pending = fig->pending_object;
        fig_delete_object(&pending, fig);
        fig->pending_object = nullptr;
    }
    // A one-shot tool is left even when there was input to drop.
    if (!kept || fig->tool_settings.one_shot)
        fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    if (replay)
        replay_pointer_move(fig);
    return 1;
}

// Enter acts as a click at the pointer's place, or as the calculator's own enter key while the
// calculator is the tool. With the pointer outside the view nothing happens, though the result is
// still 1.
int fig_tool_enter(Figure* fig)
{
    if (!fig)
        return 0;
    if (fig->current_tool == TOOL_CMD_CALCULATOR && fig->calculator_object) {
        obj_calculator_press_key(fig->calculator_object, KEY_CALC_ENTER);
        replay_pointer_move(fig);
        return 1;
    }
    PointerState& p = fig->pointer;
    if (!p.inView)
        return 1;
    // Position and modifiers are copied because p refers to the figure's live pointer state, which
    // the handlers called below may change between press, release and move.
    const double x = p.x;
    const double y = p.y;
    const int32_t modifiers = p.modifiers;
    // If the button is already down, the press has taken place and only the release is played.
    if (!p.down)
        fig_pointer_press(1, modifiers, x, y, fig);
    fig_pointer_release(fig, x, y);
    fig_pointer_move(fig, modifiers, x, y);
    return 1;
}

// Takes back a single pick, unlike Escape, which resets the construction, and never leaves the
// tool. The result is 1 for any figure, even if there was nothing to take back.
int fig_tool_backspace(Figure* fig)
{
    if (!fig)
        return 0;
    if (construction_engine(fig))
        tool_undo_pick(fig->tool);
    else if (fig->current_tool == TOOL_CMD_CALCULATOR && fig->calculator_object)
        obj_calculator_press_key(fig->calculator_object, KEY_CALC_BACKSPACE);
    replay_pointer_move(fig);
    return 1;
}

// Takes back all picks up to the limit but keeps the current tool. The text edit is closed only
// when no pick was undone; a calculator is moved to the layer that is active now.
int fig_abandon_tool_input(Figure* fig)
{
    if (!fig || !fig->objects)
        return 0;
    bool undone = false;
    if (construction_engine(fig)) {
        for (int32_t i = 0; i < MAX_UNDONE_PICKS && tool_undo_pick(fig->tool); ++i)
            undone = true;
    } else if (fig->current_tool == TOOL_CMD_CALCULATOR && fig->calculator_object) {
        obj_clear_layers(fig->calculator_object);
        link_to_active_layer(fig, fig->calculator_object);
    }
    if (undone)
        replay_pointer_move(fig);
    else
        fig_apply_and_end_text_edit(fig);
    return 1;
}

int fig_ensure_tool_record(Figure* fig)
{
    if (!fig)
        return 0;
    if (fig->tool)
        return 1;
    // No record is made for a figure that has no service to free it. Calling the function again is
    // harmless: an existing record is kept and reported as success.
    if (!fig->services || !fig->services->free_tool)
        return 0;
    ToolRecord* record = tool_new(fig->objects);
    if (!record)
        return 0;
    ToolCallbacks callbacks;
    fig_tool_callbacks(fig, &callbacks);
    tool_set_callbacks(&callbacks, record);
    const ToolActivationRow* row = tool_activation_row(fig->current_tool);
    tool_set_engine_tool(row ? row->engine_tool : 0, record);
    fig->tool = record;
    return 1;
}

int fig_tool_callbacks(Figure* fig, ToolCallbacks* out)
{
    if (!fig || !out)
        return 0;
    // The figure travels as user_data and comes back as the void pointer of each callback, where
    // figure_of casts it; both ends must keep to the type Figure.
    out->user_data = fig;
    out->object_held = fig_tool_object_held;
    out->object_deleted = fig_tool_object_deleted;
    out->set_ghost = fig_tool_set_ghost;
    out->set_hidden = fig_tool_set_hidden;
    out->set_grid_lines = fig_tool_set_grid_lines;
    out->object_finalised = fig_tool_object_finalised;
    out->object_replaced = fig_tool_object_replaced;
    out->tool_changed = fig_tool_changed;
    return 1;
}

bool fig_tool_object_is_provisional(Figure* fig, FigObject* obj)
{
    return fig && tool_object_is_provisional(obj);
}

bool fig_tool_running(Figure* fig)
{
    return fig && fig->tool && fig->tool->engine_tool != 0;
}

bool fig_tool_object_is_involved(Figure* fig, FigObject* obj, int strict)
{
    // The record's own flag leaves the previews out, which the strict
    // question asks for.
    return fig && tool_object_is_involved(strict, fig->tool, obj);
}

bool fig_tool_object_is_pending_candidate(Figure* fig, FigObject* obj)
{
    return fig && tool_is_redefinition_target(fig->tool, obj);
}

bool fig_tool_engine_chooses_in_space(Figure* fig)
{
    return fig && fig->tool && tool_engine_chooses_in_space(fig->tool->engine_tool);
}

void fig_tool_object_held(FigObject* obj, void* figure)
{
    Figure* fig = figure_of(figure);
    if (!obj || !fig)
        return;
    int32_t id = fig->current_tool;
    // Under these four commands a line given by a direction is drawn out to the pointer. If the
    // screen position cannot be converted, the line keeps its own end.
    bool extends = id == 44 || id == 45 || id == 132 || id == 139;
    if (extends && tool_is(obj, TT_LINE_BY_DIRECTION)) {
        Vec2 pointer = {0.0, 0.0};
        if (fig_screen_point_to_world(fig->pointer.x, fig->pointer.y, fig, &pointer))
            obj_extend_line_end(obj, &pointer, 2);
    }
    // A style the object already has is respected; the default one only fills a gap.
    if (!obj->details->style)
        fig_apply_default_style(fig, obj);
    link_to_active_layer(fig, obj);
    fig_init_object_state(obj, fig);
    fig_apply_default_locks(obj, fig);
}

void fig_tool_object_deleted(FigObject* obj, void* figure)
{
    Figure* fig = figure_of(figure);
    if (!obj || !fig)
        return;
    fig_forget_object(obj, fig);
}

void fig_tool_set_ghost(FigObject* obj, void* figure, int on)
{
    if (obj && figure)
        fig_set_object_flags(figure_of(figure), obj, on, STATE_GHOST);
}

void fig_tool_set_hidden(FigObject* obj, void* figure, int on)
{
    if (obj && figure)
        fig_set_object_flags(figure_of(figure), obj, on, STATE_MASKED);
}

void fig_tool_set_grid_lines(FigObject* obj, void* figure, int value)
{
    if (obj && figure && obj->details->style)
        obj->details->style->hasgridlines = value;
}

void fig_tool_object_finalised(FigObject* obj, void* figure)
{
    Figure* fig = figure_of(figure);
    if (!obj || !fig)
        return;
    // Held here means that a tool record exists and the object has at least one pick. Held objects
    // are linked to the active layer and announced through the hook; the others are only unmasked.
    // An icon button made by the media command is excepted from both.
    bool held = fig->tool && obj_pick_count(obj) > 0;
    if (fig->current_tool == TOOL_CMD_MEDIA && tool_is(obj, TT_ICON_BUTTON))
        held = false;
    else if (!held)
        fig_set_object_flags(fig, obj, 0, STATE_MASKED);
    // A new container takes every token until its creator says otherwise.
    if (obj_kind_has(obj, TRAIT_HOLDER)) {
        KeyValueList** holder = obj_properties(obj) ? nullptr : obj_properties_holder(obj);
        if (holder)
            *holder = kv_new();
        // The accept rule is written only when the properties have no text, so what a creator has
        // already set survives.
        if (obj_properties(obj) && !(obj_properties(obj)->text && *obj_properties(obj)->text))
            kv_set_text(obj_properties(obj), "accept=\"*\"");
    }
    if (held)
        link_to_active_layer(fig, obj);
    seq_note_new_object(fig, obj);
    if (held && fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
}

void fig_tool_object_replaced(FigObject* new_obj, FigObject* old_obj, void* figure)
{
    Figure* fig = figure_of(figure);
    if (!new_obj || !old_obj || !fig)
        return;
    if (old_obj->details->style && style_follows(new_obj, old_obj))
        obj_set_style(new_obj, old_obj->details->style);
    // The animation record and the running flag are carried over separately: a stopped animation
    // keeps its record without starting on the new object.
    if (old_obj->details->view_state && old_obj->details->view_state->animation) {
        AnimationRecord record;
        fig_get_object_animation(&record, old_obj, fig);
        fig_set_object_animation(fig, &record, new_obj);
        if (old_obj->state & STATE_ANIMATED)
            fig_set_object_animated(fig, new_obj, 1);
    }
    const uint32_t copied = STATE_MOVE_LOCK | STATE_EDIT_LOCK | STATE_TEMPLATE | STATE_TANGRAM | STATE_BLOCK_PATTERN;
    uint32_t carried = old_obj->state & copied;
    // The five flags end up exactly as on the old object: those it lacks are cleared, those it has
    // are set. If it had only the move lock, the other four are cleared and the move lock is set.
    fig_set_object_flags(fig, new_obj, 0, copied & ~carried);
    if (carried)
        fig_set_object_flags(fig, new_obj, 1, carried);
    fig_set_object_flags(fig, new_obj, 0, STATE_GHOST);
}

// Calls the same hook as fig_activate_tool, but without comparing commands, so the host is told
// even if current_tool is unchanged.
void fig_tool_changed(void* figure)
{
    Figure* fig = figure_of(figure);
    if (fig && fig->event_hooks.tool_activated)
        fig->event_hooks.tool_activated(fig, fig->current_tool);
}
