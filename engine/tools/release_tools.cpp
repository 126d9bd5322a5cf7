// The tools that act on what lies under a click or inside a rectangle when
// the main button is released: the selection and the other state-bit tools,
// and the style tools.

#include "tools/release_tools.h"

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_roles.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/script_animations.h"
#include "objects/text_services.h"
#include "tools/pointer_handlers.h"
#include "tools/pointer_release.h"
#include "tools/tool_family_table.h"
#include "tools/tool_hover.h"

namespace {

constexpr double kFlatWidening = 1e-8;
// Figure units per second of a token gliding into its cell.
constexpr double kTokenGlideSpeed = 20.0;

enum : int32_t {
    TOOL_TIMER_CHOOSE = 7,
    TOOL_TRIGGER_CHOOSE = 8,
    TOOL_INCREMENT_CHOOSE = 14,
    TOOL_ANIMATE = 21,
    TOOL_BLOCK_PATTERN = 22,
    TOOL_TANGRAM = 23,
    TOOL_FREEZE_TIMER = 25,
    TOOL_FREE_NUMBER = 28,
    TOOL_FREE_TIMER = 30,
    TOOL_EXPRESSION = 31,
    TOOL_POINT_SHAPE = 32,
    TOOL_PEN_SIZE = 33,
    TOOL_PEN_COLOUR = 34,
    TOOL_FILL_COLOUR = 35,
    TOOL_PEN_FILL_COLOUR = 36,
};

struct Candidates {
    FigObject** items = nullptr;
    int32_t count = 0;
    Candidates() = default;
    Candidates(const Candidates&) = delete;
    Candidates& operator=(const Candidates&) = delete;
    ~Candidates() { mem_free(items); }
};

// What a toggle tool does to one state bit: set or clear it on an object,
// read it, and (where the tool has one) the operation over all objects.
struct ToggleOps {
    int (*set)(Figure*, FigObject*, int);
    uint32_t (*test)(Figure*, FigObject*);
    int (*set_all)(Figure*, int, int);
};

bool is_delete_tool(int32_t tool)
{
    return tool == TOOL_CMD_DELETE || tool == TOOL_CMD_DELETE_UNLOCKED;
}

bool is_toggle_tool(int32_t tool)
{
    return tool == TOOL_CMD_POINTER || is_delete_tool(tool) || (tool >= TOOL_CMD_CHOOSE_FIRST && tool <= TOOL_CMD_SELECT_SCORE);
}

ToggleOps toggle_ops(int32_t tool)
{
    if (tool == TOOL_CMD_POINTER || is_delete_tool(tool))
        return {fig_select_object, obj_is_selected, fig_select_all};
    if (tool_is_choose_command(tool))
        return {fig_set_object_valued, obj_is_valued, fig_set_valued_all};
    switch (tool) {
    case TOOL_CMD_MASK: case TOOL_CMD_MASK_UNLOCKED:
        return {fig_set_object_masked, fig_object_is_hidden, fig_set_masked_all};
    case 19: return {fig_set_object_movelock, obj_is_movelocked, fig_set_movelock_all};
    case 20: return {fig_set_object_editlock, obj_is_editlocked, fig_set_editlock_all};
    case TOOL_ANIMATE: return {fig_set_object_animated, obj_is_animated, nullptr};
    case TOOL_BLOCK_PATTERN: return {fig_set_object_blockpattern, obj_is_blockpattern, fig_set_blockpattern_all};
    case TOOL_TANGRAM: return {fig_set_object_tangram, obj_is_tangram, fig_set_tangram_all};
    case TOOL_CMD_TEMPLATE: return {fig_set_object_template, obj_is_template, fig_set_template_all};
    case TOOL_FREEZE_TIMER: return {fig_set_object_freeze_timer, obj_is_timer_frozen, nullptr};
    default: return {fig_set_object_score, obj_is_score, fig_clear_score_all};
    }
}

// The objects inside the rectangle, or under the press point (outlines,
// then interiors when the outlines give nothing).
void pick_release(const ReleaseWork* work, Candidates* out)
{
    PickQuery query = {};
    query.ignore_provisional = 1;
    query.respect_visibility = 1;
    query.mode = PICK_OUTLINES;
    double rect[4];
    if (work->rectangle) {
        release_rect(work, rect);
        query.rect = rect;
    } else {
        query.point = &work->pressWorld;
    }
    fig_pick_objects(work->fig, &query, &out->count, &out->items, 0);
    if (out->count == 0 && !work->rectangle) {
        query.mode = PICK_INTERIORS;
        fig_pick_objects(work->fig, &query, &out->count, &out->items, 0);
    }
}

bool is_fraction_bar(const FigObject* obj)
{
    return tool_is(obj, TT_FRACTION_BAR);
}

// ---- Second click to edit -----------------------------------------------------------------

// The editing tool a text asks for, 0 when it is none that a click edits.
int32_t editing_tool_for(Figure* fig, FigObject* text)
{
    FigObject* number = nullptr;
    if (obj_label_number(text, &number)) {
        if (obj_is_timer_number(number))
            return TOOL_FREE_TIMER;
        if (obj_is_user_change_counter(number))
            return fig->sequence_recording ? 0 : TOOL_CMD_CALCULATOR;
        return TOOL_FREE_NUMBER;
    }
    if (obj_label_expression(text, nullptr))
        return TOOL_EXPRESSION;
    return TOOL_CMD_TEXT;
}

// How many selected objects make a text "the whole selection": a label of a
// number or expression goes with what it shows, a fraction with its parts.
int32_t whole_selection_size(FigObject* text)
{
    if (obj_is_fraction_member(text))
        return 5;
    if (obj_label_number(text, nullptr) || obj_label_expression(text, nullptr))
        return 2;
    return 1;
}

bool second_click_edits(ReleaseWork* work, const Candidates& c)
{
    Figure* fig = work->fig;
    if (fig->current_tool != TOOL_CMD_POINTER || work->moved)
        return false;
    bool bar_pair = c.count == 2 && (is_fraction_bar(c.items[0]) || is_fraction_bar(c.items[1]));
    if (c.count != 1 && !bar_pair)
        return false;
    for (int32_t i = 0; i < c.count; ++i) {
        FigObject* obj = c.items[i];
        if (fig_is_edit_locked(fig, obj))
            continue;
        if (!obj_is_text(obj) || tool_is(obj, TT_AXIS_TEXT))
            return false;
        bool one_click = fig->edit_text_one_click || (tool_is(obj, TT_TEXT_NOTE) && fig_is_move_locked(fig, obj));
        bool selected_alone = (obj->state & STATE_SELECTED) && work->modifiers == 0 &&
                              fig_selected_count(fig) == whole_selection_size(obj);
        if (!one_click && !selected_alone)
            return false;
        int32_t tool = editing_tool_for(fig, obj);
        if (tool == 0)
            return false;
        work->editTool = tool;
        work->editObject = obj;
        return true;
    }
    return false;
}

// ---- Toggle passes ------------------------------------------------------------------------

bool in_pass(int pass, FigObject* obj)
{
    switch (pass) {
    case 0: return obj_is_point(obj);
    case 1: return obj_has_line(obj) || obj_is_arc(obj);
    case 2: return obj_is_composite(obj) || tool_is(obj, TT_AXIS);
    case 3: return (obj->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN)) != 0;
    default: return true;
    }
}

// The object a choose tool acts on for the clicked one; null to skip it.
FigObject* toggle_subject(int32_t tool, FigObject* obj)
{
    FigObject* shown = nullptr;
    if (tool == TOOL_TIMER_CHOOSE || tool == TOOL_FREEZE_TIMER)
        return obj_label_number(obj, &shown) && obj_is_timer_number(shown) ? shown : nullptr;
    if (tool == TOOL_CMD_VALUABLE_CHOOSE || tool == TOOL_INCREMENT_CHOOSE) {
        if (obj_label_number(obj, &shown) && tool_is(shown, TT_FREE_NUMBER))
            return shown;
        if (obj_label_expression(obj, &shown) || obj_label_last_number(obj, &shown))
            return shown;
        return obj;
    }
    if (tool == TOOL_CMD_RESETABLE_CHOOSE && obj_label_slider(obj, &shown))
        return shown;
    return obj;
}

// Whether the bit ends up set: the pointer toggles with Control and sets
// otherwise; the delete tools set; the others set with Control, clear with
// Shift and toggle with neither.
bool new_state(int32_t tool, int32_t modifiers, bool was_set)
{
    if (is_delete_tool(tool))
        return true;
    if (tool == TOOL_CMD_POINTER)
        return (modifiers & POINTER_CONTROL) ? !was_set : true;
    if (modifiers & POINTER_CONTROL)
        return true;
    if (modifiers & POINTER_SHIFT)
        return false;
    return !was_set;
}

void make_fill_opaque(FigObject* obj)
{
    ObjectStyle style;
    if (obj_get_style(obj, &style) && style.fillcolor[3] != 1.0) {
        style.fillcolor[3] = 1.0;
        obj_set_style(obj, &style);
    }
}

// A newly animated object runs at the figure's animation speed.
void take_animation_speed(Figure* fig, FigObject* obj)
{
    AnimationRecord record;
    fig_get_object_animation(&record, obj, fig);
    record.value_a = fig_get_animation_speed(fig);
    fig_set_object_animation(fig, &record, obj);
}

// The valuable-choose tool: the first click picks the object to value, the
// second the object whose value it takes.
void valuate(ReleaseWork* work, FigObject* obj)
{
    Figure* fig = work->fig;
    if (FigObject* valued = fig->chosen_valuable) {
        obj_set_action_value_source(valued, obj);
        fig->chosen_valuable = nullptr;
        return;
    }
    obj_set_action_value_source(obj, nullptr);
    fig_set_object_valued(fig, obj, 1);
    if (obj_is_number(obj))
        fig->chosen_valuable = obj;
}

void toggle_one(ReleaseWork* work, const ToggleOps& ops, int32_t modifiers, FigObject* obj)
{
    Figure* fig = work->fig;
    const int32_t tool = fig->current_tool;
    if (tool == TOOL_CMD_VALUABLE_CHOOSE) {
        valuate(work, obj);
        return;
    }
    bool was_set = ops.test(fig, obj) != 0;
    bool set = new_state(tool, modifiers, was_set);
    if (tool == TOOL_TRIGGER_CHOOSE && set)
        fig_set_valued_all(fig, 0, 0);
    ops.set(fig, obj, set ? 1 : 0);
    if (set && (tool == TOOL_BLOCK_PATTERN || tool == TOOL_TANGRAM))
        make_fill_opaque(obj);
    if (set && !was_set && tool == TOOL_ANIMATE && ops.test(fig, obj))
        take_animation_speed(fig, obj);
}

// Runs the passes over the candidates: 1 when an object was processed.
bool toggle_candidates(ReleaseWork* work, const Candidates& c, int32_t modifiers)
{
    Figure* fig = work->fig;
    const int32_t tool = fig->current_tool;
    const ToggleOps ops = toggle_ops(tool);
    const bool first_only = !work->rectangle && (tool == TOOL_CMD_POINTER || is_delete_tool(tool));
    bool acted = false;
    for (int pass = work->rectangle ? 4 : 0; pass <= 4 && !acted; ++pass) {
        for (int32_t i = 0; i < c.count; ++i) {
            FigObject* obj = c.items[i];
            if (tool_is(obj, TT_POLYGON_EDGE) || !in_pass(pass, obj) || !tool_pick_accepts(fig, obj, modifiers))
                continue;
            if (FigObject* subject = toggle_subject(tool, obj))
                toggle_one(work, ops, modifiers, subject);
            else
                continue;
            acted = true;
            if (first_only)
                break;
        }
    }
    return acted;
}

// A click on nothing: the pointer clears the selection, the delete and score
// tools their mark; Control alone sets the tool's bit everywhere (the choose
// tools clear it).
void toggle_nothing(ReleaseWork* work, int32_t modifiers)
{
    Figure* fig = work->fig;
    const int32_t tool = fig->current_tool;
    const ToggleOps ops = toggle_ops(tool);
    if (tool == TOOL_CMD_POINTER && modifiers == 0)
        fig_select_all(fig, 0, 0);
    if (is_delete_tool(tool) || tool == TOOL_CMD_SELECT_SCORE)
        ops.set_all(fig, 0, 0);
    if ((modifiers & POINTER_CONTROL) && !(modifiers & POINTER_SHIFT) && ops.set_all)
        ops.set_all(fig, tool_is_choose_command(tool) ? 0 : 1, 1);
    if (tool == TOOL_CMD_VALUABLE_CHOOSE)
        fig->chosen_valuable = nullptr;
    work->changed = true;
}

// Clears the selection before an exclusive click, keeping the question of
// an answer under the pointer selected.
void clear_selection_keeping_questions(Figure* fig, const Candidates& c)
{
    fig_select_all(fig, 0, 0);
    for (int32_t i = 0; i < c.count; ++i) {
        FigObject* question = c.items[i]->composite;
        if (tool_is(c.items[i], TT_ANSWER_TEXT) && question && !(question->state & STATE_SELECTED))
            fig_select_object(fig, question, 1);
    }
}

// ---- Style passes -------------------------------------------------------------------------

bool in_style_pass(int pass, FigObject* obj)
{
    switch (pass) {
    case 0: return obj_is_point(obj);
    case 1: return obj_is_segment(obj) || obj_is_arc(obj);
    case 2: return obj_is_composite(obj);
    default: return true;
    }
}

// Copies the figure's colour into an RGBA value where the figure's colour and
// alpha are set.
void take_colour(const FigToolSettings& s, double* colour)
{
    if (s.color_words[0])
        for (int i = 0; i < 3; ++i)
            colour[i] = s.color[i];
    if (s.color_words[1])
        colour[3] = s.color[3];
}

bool is_style_tool(int32_t tool)
{
    return tool >= TOOL_POINT_SHAPE && tool <= TOOL_PEN_FILL_COLOUR;
}

// The table whose cells the press selected with the pointer tool, or null.
FigObject* pressed_table_cells(Figure* fig)
{
    return fig->current_tool == TOOL_CMD_POINTER && fig->drag ? fig->drag->handles.tableSelection : nullptr;
}

// The cells selected at the press go to a chart of the table that is
// selected alone, and then the click has done its work (false). Otherwise
// the table alone is what was clicked, whatever the modifiers (true).
bool take_pressed_cells(ReleaseWork* work, FigObject* table, Candidates* c, int32_t* modifiers)
{
    int adopted = 0;
    fig_adopt_table_selection(table, work->fig, &adopted);
    if (adopted) {
        work->changed = true;
        return false;
    }
    FigObject** one = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*)));
    if (!one)
        return true;
    one[0] = table;
    mem_free(c->items);
    c->items = one;
    c->count = 1;
    *modifiers = 0;
    return true;
}

}  // namespace

// The rectangle from the press to the release, widened where it is flat so
// that it still holds what lies on it, and kept to the page in the profiles
// that confine the pointer to it.
void release_rect(const ReleaseWork* work, double* rect)
{
    if (!work || !work->fig || !rect)
        return;
    rect[0] = work->pressWorld.x;
    rect[1] = work->pressWorld.y;
    rect[2] = work->releaseWorld.x;
    rect[3] = work->releaseWorld.y;
    for (int axis = 0; axis < 2; ++axis)
        if (rect[axis] == rect[axis + 2])
            rect[axis + 2] += kFlatWidening;
    if (!(work->fig->permissions & 0x100))
        return;
    double page[4];
    if (!fig_get_page_rect(work->fig, page))
        return;
    for (int axis = 0; axis < 2; ++axis) {
        double& lo = rect[axis] <= rect[axis + 2] ? rect[axis] : rect[axis + 2];
        double& hi = rect[axis] <= rect[axis + 2] ? rect[axis + 2] : rect[axis];
        lo = lo < page[axis] ? page[axis] : lo;
        hi = hi > page[axis + 2] ? page[axis + 2] : hi;
        if (hi <= lo)
            hi = lo + kFlatWidening;
    }
}

void release_report_change(Figure* fig)
{
    if (fig && fig->event_hooks.changed)
        fig->event_hooks.changed(fig);
}

int release_toggle_tools(ReleaseWork* work)
{
    Figure* fig = work ? work->fig : nullptr;
    if (!fig || !is_toggle_tool(fig->current_tool))
        return 0;
    const int32_t tool = fig->current_tool;
    Candidates c;
    pick_release(work, &c);
    if (second_click_edits(work, c))
        return 1;
    FigObject* cells = pressed_table_cells(fig);
    if (tool == TOOL_CMD_POINTER && !work->moved && c.count == 1 && obj_is_cellarray(c.items[0]) &&
        fig_single_selected_table(fig) == c.items[0] && cells != c.items[0])
        obj_clear_cellarray_selection(c.items[0]);
    int32_t modifiers = work->modifiers;
    if (cells && !take_pressed_cells(work, cells, &c, &modifiers))
        return 1;
    if (tool == TOOL_CMD_POINTER && fig->sequence_recording)
        modifiers &= ~POINTER_CONTROL;
    if (c.count == 0) {
        toggle_nothing(work, modifiers);
    } else {
        const bool exclusive = !(modifiers & (POINTER_CONTROL | POINTER_SHIFT));
        if ((tool == TOOL_CMD_POINTER && exclusive) || is_delete_tool(tool))
            clear_selection_keeping_questions(fig, c);
        toggle_candidates(work, c, modifiers);
        work->changed = true;
    }
    if (fig->tool_settings.one_shot)
        work->returnToPointer = true;
    return 1;
}

int release_style_tools(ReleaseWork* work)
{
    Figure* fig = work ? work->fig : nullptr;
    if (!fig || !is_style_tool(fig->current_tool))
        return 0;
    const int32_t tool = fig->current_tool;
    const bool shift = (work->modifiers & POINTER_SHIFT) != 0;
    Candidates c;
    pick_release(work, &c);
    if (c.count == 0 && !work->rectangle && (tool == TOOL_FILL_COLOUR || tool == TOOL_PEN_FILL_COLOUR)) {
        take_colour(fig->tool_settings, fig->back_color);
        work->changed = true;
    }
    // Each object is styled once, also when a later pass takes it again.
    const size_t bytes = sizeof(bool) * static_cast<size_t>(c.count);
    bool* styled = c.count ? static_cast<bool*>(mem_alloc_zeroed(bytes)) : nullptr;
    bool any = false;
    for (int pass = 0; pass < 4 && styled; ++pass) {
        bool in_this_pass = false;
        for (int32_t i = 0; i < c.count; ++i) {
            FigObject* obj = c.items[i];
            if (styled[i] || tool_is(obj, TT_POLYGON_EDGE) || !in_style_pass(pass, obj) ||
                !tool_pick_accepts(fig, obj, work->modifiers))
                continue;
            if (fig_apply_style_tool(shift, obj, fig)) {
                styled[i] = true;
                in_this_pass = true;
                if (!work->rectangle && pass > 0)
                    break;
            }
        }
        any = any || in_this_pass;
        if (in_this_pass && !work->rectangle)
            break;
    }
    mem_free(styled);
    if (any)
        work->changed = true;
    if (fig->tool_settings.one_shot)
        work->returnToPointer = true;
    return 1;
}

int fig_apply_style_tool(int shift, FigObject* obj, Figure* fig)
{
    if (!obj || !fig || !is_style_tool(fig->current_tool))
        return 0;
    ObjectStyle style;
    if (!obj_get_style(obj, &style))
        return 0;
    const FigToolSettings& s = fig->tool_settings;
    const int32_t tool = fig->current_tool;
    const bool fills = tool == TOOL_FILL_COLOUR || (tool == TOOL_PEN_FILL_COLOUR && (obj_is_3d(obj) || shift));
    if (tool == TOOL_POINT_SHAPE) {
        style.pointshape = s.point_shape;
    } else if (tool == TOOL_PEN_SIZE) {
        style.pensize = s.pen_size;
    } else if (fills) {
        const bool removable = (obj_style_attribute_mask(obj) & STYLE_ATTR_FILLED) != 0;
        const bool control = (fig->pointer.pressModifiers & POINTER_CONTROL) != 0;
        if (removable && style.filled && control) {
            style.filled = 0;
        } else {
            style.filled = 1;
            take_colour(s, style.fillcolor);
        }
    } else {
        take_colour(s, style.pencolor);
    }
    return obj_set_style(obj, &style);
}

bool fig_text_accepts_numbers(FigObject* obj, Figure* fig)
{
    if (!obj || !fig || fig->sequence_recording)
        return false;
    if (tool_is(obj, TT_FREE_TEXT | TT_CELL_TEXT | TT_ANSWER_TEXT))
        return true;
    if (obj_label_target(obj, nullptr) || obj_is_fraction_term(obj))
        return true;
    FigObject* number = nullptr;
    bool plain_number = obj_label_number(obj, &number) && tool_is(number, TT_FREE_NUMBER);
    FigObject* shown = tool_is(obj, TT_LABEL) && obj->parent_count == 1 ? obj->parents[0] : nullptr;
    bool copy = tool_is(shown, TT_NUMBER_COPY);
    if (!plain_number && !copy)
        return false;
    char* markup = nullptr;
    bool empty = !txt_get_stored_text(fig, obj, &markup) || !markup || txt_markup_is_empty(markup);
    mem_free(markup);
    return empty;
}

int fig_container_move_token(FigObject* token, FigObject* container, const Vec2* slot, Figure* fig)
{
    Vec2 origin{};
    if (!token || !container || !slot || !fig || !anim_get_position(container, &origin))
        return 0;
    AnimationEntry glide{};
    glide.kind = ANIM_MOVE;
    glide.object = token;
    glide.reference = container;
    glide.speed = kTokenGlideSpeed;
    glide.target = Vec2{slot->x - origin.x, slot->y - origin.y};
    return act_start_animation(fig, &glide);
}
