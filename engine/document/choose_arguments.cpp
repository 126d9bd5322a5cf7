/*
 * Turns the marks of a choose tool into argument text and back. The current tool selects a filter
 * from a table, and both directions use that filter, so an object counts only while the tool in
 * force accepts it. Marking clears the old marks, splits the text into ids and strings, and
 * attaches a source or a text to each accepted object. Building walks the figure's object list,
 * gathers references and values in two separate buffers and joins them at the end. The state
 * shared between the two is the valued flag and the action value kept on each object.
 */
#include "document/choose_arguments.h"

#include <cstdio>
#include <cstring>

#include "document/action_args.h"
#include "document/action_commands.h"
#include "document/script_timers.h"
#include "formats/io_values.h"
#include "kernel/figure.h"
#include "kernel/figure_gestures.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/text_buf.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/script_animations.h"
#include "objects/slider_kind.h"

namespace {

// ---- Filters --------------------------------------------------------------------------------

bool is_slider(FigObject* obj)
{
    return obj_slider_data(obj) != nullptr;
}

// A fraction's bar text when the fraction is a plain one whose terms hold
// no copied value.
bool is_plain_fraction_text(FigObject* obj)
{
    if (!obj_is_fraction_bar_text(obj))
        return false;
    FigObject* fraction = obj_owning_fraction(obj);
    return fraction && !obj_is_fraction_zone(fraction) && !obj_composite_has_number_copy(fraction);
}

// A free number that a fraction shows as its denominator: resetting it
// alone would break the fraction.
bool is_denominator_number(FigObject* number)
{
    // The label must show this very number; a dependent that merely uses it, or a label showing
    // another number, does not count.
    for (int32_t i = 0; i < number->dependent_count; ++i) {
        FigObject* label = number->dependents[i];
        FigObject* shown = nullptr;
        if (obj_label_number(label, &shown) && shown == number && obj_is_fraction_denominator(label))
            return true;
    }
    return false;
}

bool choose_any(Figure* /*fig*/, FigObject* obj)
{
    return obj && !obj_is_edge(obj) && !obj_is_cell_text(obj) && !obj_is_macro(obj) && !obj_is_sequence(obj);
}

bool choose_animated(Figure* fig, FigObject* obj)
{
    // An object already animated is accepted even when it would not pass as animatable, so it can
    // still be chosen.
    return obj && ((obj->state & STATE_ANIMATED) || obj_is_animatable(obj, fig));
}

bool choose_timer(Figure* /*fig*/, FigObject* obj)
{
    return obj && timer_is_timer_number(obj);
}

bool choose_button(Figure* /*fig*/, FigObject* obj)
{
    return obj_is_button(obj);
}

bool choose_unlocked(Figure* fig, FigObject* obj)
{
    return choose_any(fig, obj) && !fig_object_is_layer_locked(fig, obj);
}

bool choose_movable(Figure* /*fig*/, FigObject* obj)
{
    return obj_is_freely_placed(obj);
}

bool choose_valuable(Figure* /*fig*/, FigObject* obj)
{
    if (!obj)
        return false;
    if (obj_is_free_number(obj) || obj_is_expression(obj) || obj_is_free_text(obj) || obj_is_text_note(obj) ||
        obj_is_text_zone(obj) || is_slider(obj) || obj_is_mcq(obj) || is_plain_fraction_text(obj))
        return true;
    FigObject* target = nullptr;
    // Any label with a target qualifies; the target itself is not used.
    return obj_label_target(obj, &target);
}

bool choose_resetable(Figure* /*fig*/, FigObject* obj)
{
    if (!obj)
        return false;
    // A free number is decided here alone: a denominator is refused without trying the kinds
    // below.
    if (obj_is_free_number(obj))
        return !is_denominator_number(obj);
    return obj_is_text_note(obj) || obj_is_text_zone(obj) || is_slider(obj) || obj_is_mcq(obj) ||
           obj_is_mcq_group(obj) || is_plain_fraction_text(obj);
}

bool choose_increment(Figure* /*fig*/, FigObject* obj)
{
    return obj_is_free_number(obj);
}

bool choose_pulse(Figure* /*fig*/, FigObject* obj)
{
    // Numbers are refused except for the three number-like kinds listed; objects that are not
    // numbers pass, apart from cell texts.
    return obj && !obj_is_cell_text(obj) &&
           (!obj_is_number(obj) || is_slider(obj) || obj_is_text_zone(obj) || obj_is_fraction_bar_text(obj));
}

bool choose_container(Figure* /*fig*/, FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_HOLDER);
}

// These values are compared with the figure's current_tool, so each must equal the number of its
// tool command.
enum ChooseTool : int32_t {
    CHOOSE_ANIMATED = 6,
    CHOOSE_TIMER = 7,
    CHOOSE_TRIGGER = 8,
    CHOOSE_EDIT_LOCK = 9,
    CHOOSE_MOVE_LOCK = 10,
    CHOOSE_MOVABLE = 11,
    CHOOSE_VALUABLE = TOOL_CMD_VALUABLE_CHOOSE,
    CHOOSE_RESETABLE = TOOL_CMD_RESETABLE_CHOOSE,
    CHOOSE_INCREMENT = 14,
    CHOOSE_PULSE = 15,
    CHOOSE_CONTAINER = TOOL_CMD_CHOOSE_LAST,
};

struct FilterRow {
    int32_t tool;
    ChooseFilter filter;
};

// Sorted by tool; the plain choose tool's filter serves every other tool.
constexpr FilterRow kFilters[] = {
    {CHOOSE_ANIMATED, choose_animated},   {CHOOSE_TIMER, choose_timer},
    {CHOOSE_TRIGGER, choose_button},      {CHOOSE_EDIT_LOCK, choose_unlocked},
    {CHOOSE_MOVE_LOCK, choose_unlocked},  {CHOOSE_MOVABLE, choose_movable},
    {CHOOSE_VALUABLE, choose_valuable},   {CHOOSE_RESETABLE, choose_resetable},
    {CHOOSE_INCREMENT, choose_increment}, {CHOOSE_PULSE, choose_pulse},
    {CHOOSE_CONTAINER, choose_container},
};

// ---- Marking ------------------------------------------------------------------------------

// "π" with the sign the text gives it.
void append_pi(TextBuf* out, bool negative)
{
    if (negative)
        buf_append("-", out);
    buf_append("\xcf\x80", out);
}

void append_span(TextBuf* out, const char* begin, const char* end)
{
    // The end is exclusive, so an empty span appends nothing.
    for (const char* c = begin; c < end; ++c)
        buf_append_char(*c, out);
}

// How a value text of a choice shows beside its object.
char* display_of(FigObject* obj, const char* raw)
{
    // Only a number shows these strings as truth values; on any other object "1,bool" is shown as
    // it stands.
    if (obj_is_number(obj)) {
        if (std::strcmp(raw, "0,bool") == 0)
            return str_dup("False");
        if (std::strcmp(raw, "1,bool") == 0)
            return str_dup("True");
    }
    if (!std::strstr(raw, ",PI"))
        return str_dup(raw);
    TextBuf out{};
    double numerator = 0, denominator = 0;
    int numerator_pi = 0, denominator_pi = 0;
    const char* slash = std::strchr(raw, '/');
    // Only a text with a slash that also parses as a fraction is shown as one. Everything else
    // falls to a single π whose sign is the first character's: "-1,PI" gives "-π".
    if (slash && act_parse_fraction(raw, &numerator, &denominator, &numerator_pi, &denominator_pi)) {
        // A comma after the slash ends the visible denominator, so its suffix is left out. With a
        // pi numerator and a plain denominator 4 the result is "π/4".
        const char* comma = std::strchr(slash + 1, ',');
        if (numerator_pi) {
            append_pi(&out, numerator < 0);
        } else {
            append_span(&out, raw, slash);
        }
        buf_append("/", &out);
        if (denominator_pi) {
            append_pi(&out, denominator < 0);
        } else {
            append_span(&out, slash + 1, comma ? comma : slash + 1 + std::strlen(slash + 1));
        }
    } else {
        append_pi(&out, raw[0] == '-');
    }
    return buf_detach(&out);
}

// Gives the marked object the value the string names. False when the string
// names a source that does not exist.
bool give_value(Figure* fig, FigObject* obj, const char* value)
{
    // A source is stored as an object and leaves the raw and shown texts alone; any other string
    // sets both texts.
    if (value[0] == '@') {
        FigObject* source = act_find_value_source(value, fig);
        if (!source)
            return false;
        obj_set_action_value_source(obj, source);
        return true;
    }
    obj_set_action_value_raw(obj, value);
    char* shown = display_of(obj, value);
    obj_set_action_value_text(obj, shown);
    // Freed at once, so the setter has to keep its own copy of the shown text.
    mem_free(shown);
    return true;
}

// ---- Writing ------------------------------------------------------------------------------

// Where a movable choice puts the object back: a point on an object by its
// parameter, a point in a region by its two parameters, a net facet by its
// fold angle, anything else by its position.
bool place_of(FigObject* obj, double* x, double* y)
{
    // The specific kinds are tested before the general position getters, because their place is a
    // parameter or an angle and not a point. Kinds with a single value leave y at 0.
    Vec2 at{};
    *y = 0;
    if (obj_is_point_on(obj))
        return obj_point_on_get_parameter(x, obj) != 0;
    if (obj_is_point_in(obj)) {
        // The getter's second output becomes x and its first becomes y; keep this crossing when
        // touching the call.
        double a = 0, b = 0;
        if (!obj_point_in_get_parameters(obj, &b, &a))
            return false;
        *x = a;
        *y = b;
        return true;
    }
    if (NetData* net = obj_net_data(obj)) {
        // Recomputed first so that the outline read below is current. The net's place is the first
        // vertex of its first tree node, or 0, 0 when the tree has none.
        obj_recompute(obj);
        *x = 0;
        if (net->tree && net->tree->count > 0 && net->tree->nodes[0].outline.count > 0) {
            *x = net->tree->nodes[0].outline.vertices[0].x;
            *y = net->tree->nodes[0].outline.vertices[0].y;
        }
        return true;
    }
    if (obj_is_facet(obj) && obj->parent_count == 1 && obj_net_data(obj->parents[0]))
        return obj_get_net_fold_angle(obj->parents[0], x, obj_facet_index(obj)) != 0;
    // The getters are tried in turn and the first that succeeds fills the point.
    if (anim_get_position(obj, &at) || obj_get_grid_position(obj, &at) || obj_get_media_position(obj, &at) ||
        obj_get_model3_position(obj, &at)) {
        *x = at.x;
        *y = at.y;
        return true;
    }
    return false;
}

bool append_number(TextBuf* out, double value)
{
    TextBuf number{};
    // The temporary buffer is freed whether or not formatting or appending worked.
    bool ok = str_format_real(value, &number, nullptr) && buf_append(number.data, out);
    buf_free(&number);
    return ok;
}

// The value text of a chosen object, or null when it carries none (or memory
// runs out, *failed then set).
char* value_text_of(Figure* fig, FigObject* obj, int32_t tool, bool* failed)
{
    // The movable tool writes the place as one text, x and y parted by a comma; append_value later
    // quotes the pair as a single string.
    if (tool == CHOOSE_MOVABLE) {
        double x = 0, y = 0;
        place_of(obj, &x, &y);
        TextBuf out{};
        if (!append_number(&out, x) || !buf_append(",", &out) || !append_number(&out, y)) {
            buf_free(&out);
            *failed = true;
            return nullptr;
        }
        return buf_detach(&out);
    }
    if (FigObject* source = obj_action_value_source(obj)) {
        // The text can name the source only by its identifier, so one is given before anything is
        // written.
        if (!obj_assign_id(fig->objects, source)) {
            *failed = true;
            return nullptr;
        }
        // The link is taken off the object once the source has an id; building therefore uses the
        // source up, and the local pointer serves for the rest.
        obj_set_action_value_source(obj, nullptr);
        TextBuf out{};
        // Room enough for "@", the longest 32-bit number with its sign (11 characters) and the
        // terminator: 13 bytes.
        char id[16];
        std::snprintf(id, sizeof id, "@%d", source->id);
        if (!buf_append(id, &out))
            *failed = true;
        return buf_detach(&out);
    }
    const char* shown = obj_action_value_text(obj);
    char* text = str_dup(shown ? shown : "");
    *failed = text == nullptr;
    return text;
}

// The mark alone is not enough: the filter is asked again, since the tool may differ from the one
// under which the object was marked. The valuable tool also needs a source or a text, which keeps
// references and values equal in number.
bool counts(Figure* fig, FigObject* obj, ChooseFilter filter, int32_t tool)
{
    return (obj->state & STATE_VALUED) && filter(fig, obj) &&
           (tool != CHOOSE_VALUABLE || obj_action_value_source(obj) || obj_action_value_text(obj));
}

bool append_value(TextBuf* values, const char* value)
{
    // The comma goes before every value but the first.
    if (values->length > 0 && !buf_append(",", values))
        return false;
    // A source reference goes out bare; any other value is escaped before it is put in quotes.
    if (value[0] == '@')
        return buf_append(value, values);
    char* escaped = nullptr;
    bool ok = str_escape_dup(&escaped, value) && buf_append("\"", values) && buf_append(escaped, values) &&
              buf_append("\"", values);
    mem_free(escaped);
    return ok;
}

} // namespace

int act_choose_filter(ChooseFilter* out, Figure* fig)
{
    if (out)
        *out = nullptr;
    if (!out || !fig)
        return 0;
    *out = choose_any;
    // A tool without a row keeps the plain filter set above.
    for (const FilterRow& row : kFilters)
        if (row.tool == fig->current_tool)
            *out = row.filter;
    return 1;
}

int act_mark_chosen_objects(const char* text, Figure* fig)
{
    if (!fig || !fig->objects)
        return 0;
    // The walk ends early once the figure's count of valued objects has dropped to 0.
    for (FigObject* obj = fig->objects->first; obj && fig->count_valued > 0; obj = obj->next)
        if (obj->state & STATE_VALUED)
            fig_set_object_flags(fig, obj, 0, STATE_VALUED);
    if (!text || !*text)
        return 1;
    ChooseFilter filter = nullptr;
    act_choose_filter(&filter, fig);
    int32_t* ids = nullptr;
    char** strings = nullptr;
    int32_t id_count = 0, string_count = 0;
    if (!act_split_arguments(text, &id_count, &ids, &string_count, &strings))
        return 1;
    // Strings pair with ids by index, so with unequal counts none is used and the objects are only
    // marked.
    const bool with_values = string_count == id_count;
    for (int32_t i = 0; i < id_count; ++i) {
        FigObject* obj = obj_list_find_by_id(fig->objects, ids[i]);
        // An unknown id or a refused object is skipped, but its string is skipped with it, so
        // later pairs stay aligned.
        if (!obj || !filter(fig, obj))
            continue;
        fig_set_object_flags(fig, obj, 1, STATE_VALUED);
        // The object with the missing source is already marked and stays so. Leaving the loop, not
        // the function, lets both arrays be freed.
        if (with_values && strings[i] && !give_value(fig, obj, strings[i]))
            break;
    }
    mem_free(ids);
    act_free_strings(&strings, &string_count);
    return 1;
}

int act_build_chosen_arguments(char** out, Figure* fig)
{
    if (out)
        *out = nullptr;
    if (!out || !fig || !fig->objects)
        return 0;
    ChooseFilter filter = nullptr;
    act_choose_filter(&filter, fig);
    const int32_t tool = fig->current_tool;
    const bool with_values = tool == CHOOSE_MOVABLE || tool == CHOOSE_VALUABLE;
    // References and values grow side by side in the same object order, so the nth value belongs
    // to the nth reference. Objects 3 with the text 5 and 7 with source 9 give $3,$7,"5",@9.
    TextBuf ids{};
    TextBuf values{};
    bool failed = false;
    for (FigObject* obj = fig->objects->first; obj && !failed; obj = obj->next) {
        if (!counts(fig, obj, filter, tool))
            continue;
        char reference[16];
        if (!obj_assign_id(fig->objects, obj)) {
            failed = true;
            break;
        }
        std::snprintf(reference, sizeof reference, "%s$%d", ids.length > 0 ? "," : "", obj->id);
        failed = !buf_append(reference, &ids);
        if (failed || !with_values)
            continue;
        char* value = value_text_of(fig, obj, tool, &failed);
        if (value && !append_value(&values, value))
            failed = true;
        mem_free(value);
    }
    // Without values no joining comma is added, so the text ends with the last reference.
    if (!failed && values.length > 0)
        failed = !buf_append(",", &ids) || !buf_append(values.data, &ids);
    buf_free(&values);
    if (failed) {
        // A failure drops the partial text; *out is still null from the start.
        buf_free(&ids);
        return 0;
    }
    *out = buf_detach(&ids);
    return 1;
}
