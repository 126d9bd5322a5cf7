/*
 * Reads and changes properties of the selected objects, and adds or removes answers of the
 * question group being edited. The selection functions first rebuild the figure's object index
 * with fig_index_selection and then walk it, so they depend on that call coming first. The
 * functions that change a group's mode or its answers ignore the selection and find the group
 * through fig->edit_text. A group's members and its answer states are parallel arrays, with the
 * question as member 0 and answer n as member n and state n - 1; edits must keep both in step,
 * along with the order of the figure's object list.
 */
#include "document/selection_props.h"

#include "document/object_index.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/number_value.h"
#include "kernel/figure_context.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"
#include "kernel/figure_settings.h"
#include "kernel/tool_commands.h"
#include "objects/calculator_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/text_layout.h"

namespace {

// The calculator key that evaluates the expression.
constexpr int32_t kCalculatorEvaluateKey = 16;

// The count stays 0 if the index call does not set it, so callers' loops then do nothing.
int32_t indexed_count(Figure* fig)
{
    int32_t count = 0;
    fig_index_count(fig, &count);
    return count;
}

// Grids and the axes built on a coordinate system alone carry its clipping.
bool carries_clipping(FigObject* obj)
{
    return obj_is_coordsystem_part(obj);
}

// The question takes one member, so four members mean three answers; an empty group gives 0, not
// -1.
int32_t answer_count(FigObject* group)
{
    int32_t members = 0;
    obj_get_members(group, &members);
    return members > 0 ? members - 1 : 0;
}

bool is_single_answer(FigObject* obj)
{
    return obj_is_mcq_group(obj) && obj_get_mcq_mode(obj) == 0;
}

// Mode -1 is kept out here and by is_single_answer, so such a group is handled as neither sort.
bool is_multiple_answer(FigObject* obj)
{
    int32_t mode = obj_get_mcq_mode(obj);
    return obj_is_mcq_group(obj) && mode != 0 && mode != -1;
}

// The first indexed object that passes the test; null when none does.
FigObject* first_indexed(Figure* fig, bool (*test)(FigObject*))
{
    for (int32_t i = 0, n = indexed_count(fig); i < n; ++i)
        if (FigObject* obj = fig_indexed_object(fig, i); test(obj))
            return obj;
    return nullptr;
}

// The group of the edited question or answer and the member's position;
// null when neither is edited.
FigObject* edited_member(Figure* fig, int32_t* out_position)
{
    FigObject* edited = fig->edit_text;
    FigObject* group = mcq_owner_of(edited);
    if (!group)
        return nullptr;
    int32_t count = 0;
    FigObject** members = obj_get_members(group, &count);
    for (int32_t i = 0; i < count; ++i)
        if (members[i] == edited) {
            *out_position = i;
            return group;
        }
    return nullptr;
}

// Moves the last member to the position, and the last answer state to the
// state of that member, the others keeping their order.
void move_last_member_to(FigObject* group, int32_t position)
{
    // The new member and its state must already be last in their arrays. For position 2, members Q
    // A B N become Q A N B and states a b n become a n b.
    CompositeData* members = obj_get_composite_data(group);
    McqGroupData* data = obj_mcq_group_data(group);
    FigObject* added = members->members[members->member_count - 1];
    for (int32_t i = members->member_count - 1; i > position; --i)
        members->members[i] = members->members[i - 1];
    members->members[position] = added;
    const int32_t state = position - 1;
    // Position 0 is the question, which has no state, so only the members move then.
    if (state < 0 || state >= data->answer_count)
        return;
    const McqAnswer answer = data->answers[data->answer_count - 1];
    for (int32_t i = data->answer_count - 1; i > state; --i)
        data->answers[i] = data->answers[i - 1];
    data->answers[state] = answer;
}

// A new answer text of 15 blanks in the model's font, style and place.
FigObject* new_answer_like(Figure* fig, FigObject* model)
{
    char *face = nullptr, *style = nullptr;
    double size = 0;
    // face and style are owned here and are freed once the markup has been built from them.
    txt_get_font_style(model, fig, &face, &style, &size);
    char* markup = rtf_make_markup(face, style, size, "               ");
    mem_free(face);
    mem_free(style);
    FigObject* answer = obj_create_dynamicmcq_text(fig->objects);
    ObjectStyle look{};
    const TextData* place = obj_text_data(model);
    const Vec2 at = {place->x, place->y};
    // The steps stop at the first failure. A model without a style of its own is no failure: the
    // new answer then keeps the style it was created with.
    bool ok = answer && markup && fig_adopt_new_object(fig, answer) && obj_set_text_content(answer, markup) &&
              txt_set_position(answer, &at) && (!obj_get_style(model, &look) || obj_set_style(answer, &look));
    mem_free(markup);
    // A half-built answer is deleted, so callers get a complete one or null.
    if (!ok && answer)
        fig_delete_object(&answer, fig);
    return ok ? answer : nullptr;
}

bool has_number(FigObject* obj)
{
    return obj_number_value(obj) != nullptr;
}

}  // namespace

int fig_set_number_decimals(Figure* fig, int32_t n)
{
    if (!fig || n < 0 || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* obj = fig_indexed_object(fig, i);
        if (!has_number(obj))
            continue;
        obj_set_decimals(obj, n);
        // A text zone that shows a number also has its text tree marked stale, so that the new
        // decimals reach the text.
        if (obj_is_text_zone(obj) && obj_text_zone_is_number(obj))
            txt_mark_tree_stale(obj);
    }
    return 1;
}

// With several numbers selected the first indexed one decides; 0 also stands for no number at all.
int32_t fig_get_number_decimals(Figure* fig)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    FigObject* obj = first_indexed(fig, has_number);
    return obj ? obj_number_value(obj)->decimals : 0;
}

int fig_set_coordsystem_clipping(Figure* fig, int flag)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    // The flag is reduced to true or false, and objects that carry no clipping are passed over.
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i)
        if (FigObject* obj = fig_indexed_object(fig, i); carries_clipping(obj))
            obj_set_coordsystem_clip(obj, flag != 0);
    return 1;
}

int fig_is_coordsystem_clipping(Figure* fig)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    FigObject* obj = first_indexed(fig, carries_clipping);
    return obj && obj_get_coordsystem_clip(obj) ? 1 : 0;
}

int fig_set_text_numeric(Figure* fig, int flag)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* obj = fig_indexed_object(fig, i);
        if (!obj_is_text(obj))
            continue;
        if (obj_is_text_zone(obj))
            obj_set_text_zone_numeric(obj, flag != 0);
        // Each text is invalidated, though only text zones take the flag.
        obj_invalidate(obj);
    }
    return 1;
}

int fig_is_text_numeric(Figure* fig)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    // The first text alone decides: if it is not a text zone the result is 0, even when a numeric
    // zone follows.
    FigObject* text = first_indexed(fig, [](FigObject* obj) { return obj_is_text(obj); });
    return obj_is_text_zone(text) && obj_text_zone_is_numeric(text) ? 1 : 0;
}

int fig_set_mcq_correct_response(Figure* fig, int32_t answer)
{
    if (!fig || answer < 1 || !fig_index_selection(fig))
        return 0;
    // Answers count from 1. Only the first single-answer group is changed, and having none still
    // returns 1.
    if (FigObject* group = first_indexed(fig, is_single_answer))
        obj_set_mcq_answer_correct(group, answer, 1);
    return 1;
}

int32_t fig_get_mcq_correct_response(Figure* fig, int32_t* out_count)
{
    if (out_count)
        *out_count = 0;
    if (!fig || !out_count || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* group = fig_indexed_object(fig, i);
        if (!is_single_answer(group))
            continue;
        *out_count = answer_count(group);
        // A group with no correct answer does not end the search. If none has one, the result is 0
        // and *out_count keeps the count of the last single-answer group visited.
        for (int32_t answer = 1; answer <= *out_count; ++answer)
            if (obj_mcq_answer_is_correct(group, answer))
                return answer;
    }
    return 0;
}

int fig_toggle_mcq_correct_response(Figure* fig, int32_t answer)
{
    if (!fig || answer < 1 || !fig_index_selection(fig))
        return 0;
    // Only the first multiple-answer group is toggled, and the other answers' flags are not
    // touched by this call.
    if (FigObject* group = first_indexed(fig, is_multiple_answer))
        obj_set_mcq_answer_correct(group, answer, !obj_mcq_answer_is_correct(group, answer));
    return 1;
}

int fig_get_mcq_correct_responses(Figure* fig, int32_t* out_count, int32_t* out_flags, int32_t capacity)
{
    if (out_count)
        *out_count = 0;
    if (!fig || !out_count || !out_flags || capacity < 0 || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* group = fig_indexed_object(fig, i);
        if (!is_multiple_answer(group))
            continue;
        int32_t answers = answer_count(group);
        // A question may have more answers than the caller's array holds.
        *out_count = answers > capacity ? capacity : answers;
        // The whole array is zeroed, not just the part in use: with 3 answers and capacity 5 the
        // last two flags read 0. Without a multiple-answer group the array is not written and the
        // count stays 0.
        for (int32_t k = 0; k < capacity; ++k)
            out_flags[k] = 0;
        for (int32_t answer = 1; answer <= *out_count; ++answer)
            out_flags[answer - 1] = obj_mcq_answer_is_correct(group, answer) ? 1 : 0;
    }
    return 1;
}

int fig_set_mcq_multiple(Figure* fig, int32_t mode)
{
    int32_t position = 0;
    FigObject* group = fig ? edited_member(fig, &position) : nullptr;
    return group ? obj_set_mcq_mode(group, mode) : 0;
}

int fig_add_mcq_response(Figure* fig)
{
    int32_t position = 0;
    FigObject* group = fig ? edited_member(fig, &position) : nullptr;
    if (!group)
        return 0;
    // The pointer is kept because the edited text serves as the model for the new answer's font,
    // style and place.
    FigObject* edited = fig->edit_text;
    txt_apply_edit(fig);
    FigObject* answer = new_answer_like(fig, edited);
    if (!answer)
        return 0;
    // The member and its state are both added at the end, where move_last_member_to expects them.
    // If either step fails, the answer is unlinked and deleted again.
    if (!obj_link_member(group, answer) || !mcq_add_response(group, 0, 0.0)) {
        obj_unlink_member(answer, group);
        fig_delete_object(&answer, fig);
        return 0;
    }
    // The new answer goes right after the edited member; when the question itself is edited,
    // position 0, it becomes the first answer.
    move_last_member_to(group, position + 1);
    int32_t count = 0;
    FigObject** members = obj_get_members(group, &count);
    // The list order must follow the member order. With 4 members and position 1 the answer goes
    // before member 3; with position 2 it is the last one, so it goes before the group itself.
    obj_list_move_before(position + 2 < count ? members[position + 2] : group, answer, fig->objects);
    obj_mark_changed(group);
    txt_layout(answer, fig);
    txt_begin_edit(fig, answer, nullptr);
    if (fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
    return 1;
}

int fig_remove_mcq_response(Figure* fig)
{
    int32_t position = 0;
    FigObject* group = fig ? edited_member(fig, &position) : nullptr;
    // Position 0 is the question, which cannot be removed this way.
    if (!group || position < 1)
        return 0;
    // The edit is applied and closed while the answer still exists, since the figure's edit refers
    // to it. It stays closed if the removal then fails.
    txt_apply_edit(fig);
    txt_end_edit(fig);
    // The figure forgets the answer as it goes: it may be selected, hovered
    // or held by a drag.
    if (!mcq_group_remove_answer_with(group, position, fig_forget_object, fig))
        return 0;
    // Editing moves to the member that took the freed place, or to the last one: removing answer 3
    // of 3 leaves count 3 and opens member 2. With no answers left the question is opened.
    const int32_t count = obj_get_member_count(group);
    FigObject* next = mcq_get_member(group, position < count ? position : count - 1);
    if (next)
        txt_begin_edit(fig, next, nullptr);
    if (fig->event_hooks.changed)
        fig->event_hooks.changed(fig);
    return 1;
}

int fig_set_level_and_calculator(Figure* fig, int32_t level)
{
    if (!fig_set_level(fig, level))
        return 0;
    FigObject* calculator = fig->calculator_object;
    CalcOptions options{};
    // The level is already set, so an inactive calculator, unreadable options or a keyboard
    // already at that level still count as success.
    if (fig->current_tool != TOOL_CMD_CALCULATOR || !calc_get_options(&options, calculator) ||
        options.keyboard == level)
        return 1;
    options.keyboard = level;
    if (calc_set_options(&options, calculator))
        obj_calculator_press_key(calculator, kCalculatorEvaluateKey);
    return 1;
}
