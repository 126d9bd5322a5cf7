#include "document/action_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/action_args.h"
#include "document/button_press.h"
#include "document/script_timers.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_gestures.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "formats/io_values.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/expr_value.h"
#include "objects/expression_kind.h"
#include "objects/fraction_build.h"
#include "objects/mcq_kind.h"
#include "objects/script_animations.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"
#include "objects/value_text.h"

namespace {

enum Command : int32_t {
    CMD_HIDE = 1,
    CMD_SHOW = 2,
    CMD_TOGGLE = 3,
    CMD_ANIMATE = 4,
    CMD_DEANIMATE = 5,
    CMD_FREEZE = 6,
    CMD_UNFREEZE = 7,
    CMD_LOCK = 8,
    CMD_UNLOCK = 9,
    CMD_EDIT_LOCK = 10,
    CMD_EDIT_UNLOCK = 11,
    CMD_TRIGGER = 12,
    CMD_LOCATE_EX = 13,
    CMD_VALUATE = 14,
    CMD_RESET = 15,
    CMD_INCREMENT = 16,
    CMD_DECREMENT = 17,
    CMD_PULSE = 18,
    CMD_UNPULSE = 19,
    CMD_CONTAINER_STATE = 20,
    CMD_EMPTY_CONTAINER = 21,
    CMD_LOCATE = 22,
    CMD_RESET_TIMERS = 23,
};

struct CommandRow {
    const char* name;
    int32_t id;
};

// Sorted by name for the bisection.
constexpr CommandRow kCommands[] = {
    {"animate_objects", CMD_ANIMATE},
    {"deanimate_objects", CMD_DEANIMATE},
    {"decrement_objects", CMD_DECREMENT},
    {"delete_container_tokens", CMD_EMPTY_CONTAINER},
    {"edit_lock_objects", CMD_EDIT_LOCK},
    {"edit_unlock_objects", CMD_EDIT_UNLOCK},
    {"freeze_timers", CMD_FREEZE},
    {"hide_objects", CMD_HIDE},
    {"increment_objects", CMD_INCREMENT},
    {"locate_objects", CMD_LOCATE},
    {"locate_objects_ex", CMD_LOCATE_EX},
    {"lock_objects", CMD_LOCK},
    {"pulse_objects", CMD_PULSE},
    {"reset_objects", CMD_RESET},
    {"reset_timers", CMD_RESET_TIMERS},
    {"set_container_state", CMD_CONTAINER_STATE},
    {"show_objects", CMD_SHOW},
    {"toggle_objects_visibility", CMD_TOGGLE},
    {"trigger_object_action", CMD_TRIGGER},
    {"unfreeze_timers", CMD_UNFREEZE},
    {"unlock_objects", CMD_UNLOCK},
    {"unpulse_objects", CMD_UNPULSE},
    {"valuate_objects", CMD_VALUATE},
};

constexpr double kDefaultPulsePeriod = 1000.0;  // ms
constexpr uint32_t kStateAnimated = 0x8;
constexpr uint32_t kStateTimerFrozen = 0x1000;
// Beyond this many ids a command looks them up in an index of the list
// rather than walking the list once per id.
constexpr int32_t kIndexFrom = 8;

// What one command is given and what it did.
struct Run {
    Figure* fig = nullptr;
    int32_t command = 0;
    const int32_t* ids = nullptr;
    int32_t id_count = 0;
    char** strings = nullptr;
    int32_t string_count = 0;
    bool changed = false;
    bool moved = false;
    bool tokens_deleted = false;
    bool ended = false;  // ended early: no notification
    int32_t duration = 0;  // ms of a fade, read once for all the objects
    std::vector<FigObject*> points;
    std::vector<FigObject*> containers;
};

// The objects of the ids a command names, each the first with its id in
// creation order, found in one walk of the list; for commands that neither
// delete nor create objects. Ids usually lie close together, so a table
// over their span finds them directly; a wide span falls back to a sorted
// list.
struct IdIndex {
    static constexpr int64_t kWidestTable = int64_t(1) << 20;
    std::vector<std::pair<int32_t, FigObject*>> wanted;  // by id, each once
    int32_t low = 0, high = -1;
    std::vector<int32_t> table;  // id - low -> 1 + its place in wanted, 0 for none

    void build(ObjectList* list, const int32_t* ids, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            wanted.emplace_back(ids[i], nullptr);
        // Scripts usually list their ids in order.
        if (!std::is_sorted(wanted.begin(), wanted.end()))
            std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (wanted.empty())
            return;
        low = wanted.front().first;
        high = wanted.back().first;
        if (int64_t(high) - low < kWidestTable) {
            table.assign(size_t(int64_t(high) - low + 1), 0);
            for (size_t k = 0; k < wanted.size(); ++k)
                table[size_t(int64_t(wanted[k].first) - low)] = int32_t(k + 1);
        }
        // The walk ends once every id has its object.
        size_t missing = wanted.size();
        for (FigObject* o = list->first; o && missing > 0; o = o->next)
            if (auto* entry = o->id >= low && o->id <= high ? slot(o->id) : nullptr; entry && !entry->second) {
                entry->second = o;
                --missing;
            }
    }
    std::pair<int32_t, FigObject*>* slot(int32_t id)
    {
        if (id < low || id > high)
            return nullptr;
        if (!table.empty()) {
            const int32_t k = table[size_t(int64_t(id) - low)];
            return k ? &wanted[size_t(k - 1)] : nullptr;
        }
        auto it = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(id, static_cast<FigObject*>(nullptr)));
        return it != wanted.end() && it->first == id ? &*it : nullptr;
    }
    FigObject* find(int32_t id)
    {
        auto* entry = slot(id);
        return entry ? entry->second : nullptr;
    }
};

bool deletes_or_creates(int32_t command)
{
    return command == CMD_TRIGGER || command == CMD_EMPTY_CONTAINER || command == CMD_VALUATE ||
           command == CMD_RESET;
}

// ---- Argument needs -------------------------------------------------------------------------

bool lists_fit(const Run& r)
{
    switch (r.command) {
    case CMD_HIDE: case CMD_SHOW: case CMD_TOGGLE: case CMD_PULSE: case CMD_CONTAINER_STATE:
        return r.id_count > 0 && r.string_count > 0;
    case CMD_LOCATE_EX: case CMD_VALUATE: case CMD_LOCATE:
        return r.id_count > 0 && r.string_count == r.id_count;
    default:
        return r.id_count > 0 && r.string_count == 0;
    }
}

// A millisecond count or repetition count of the strings; the fallback
// when it does not read or lies below the minimum.
int32_t count_or(const char* text, int32_t minimum, int32_t fallback)
{
    int32_t value = 0;
    return text && act_read_int(text, ACT_INT_DECIMAL, &value, nullptr) && value >= minimum ? value : fallback;
}

// ---- Per command ----------------------------------------------------------------------------

void set_visibility(Run& r, FigObject* obj)
{
    const bool hidden = fig_object_is_hidden(r.fig, obj) != 0;
    const bool wanted = r.command == CMD_HIDE ? true : r.command == CMD_SHOW ? false : !hidden;
    if (wanted == hidden)
        return;
    fig_set_object_masked(r.fig, obj, wanted ? 1 : 0);
    r.changed = true;
    // A grid keeps its visibility in its style and shows no fade.
    if (r.duration <= 0 || obj_kind_has(obj, TRAIT_STANDS_FOR_SYSTEM))
        return;
    AnimationEntry fade{};
    fade.kind = wanted ? ANIM_FADE_OUT : ANIM_FADE_IN;
    fade.object = obj;
    fade.duration = r.duration;
    act_start_animation(r.fig, &fade);
}

// A button whose script is running (directly or through a chain of
// triggers) is not fired again: it would fire itself without end.
bool script_running(FigObject* button)
{
    ActionTable* table = btn_parsed_script(button);
    return table && table->firing > 0;
}

bool armed_or_playing(Figure* fig, FigObject* button)
{
    FigObject* owner = button->parent_count > 0 ? button->parents[0] : nullptr;
    if (obj_is_macro_button(button))
        return fig_macro_button_armed(fig, button);
    return obj_is_sequence_button(button) && owner && fig->active_sequence == owner;
}

void trigger(Run& r, FigObject* obj)
{
    if (!obj_is_button(obj) || script_running(obj))
        return;
    if (!armed_or_playing(r.fig, obj) && obj_trigger_button(obj)) {
        int32_t style = 0;
        if (btn_get_style(obj, &style) && style == BUTTON_PUSH) {
            obj_trigger_button(obj);
            fig_recompute_actions(r.fig);
        }
    }
    if (obj_is_macro_button(obj))
        fig_press_macro_button(r.fig->last_pointer_x, r.fig->last_pointer_y, obj, r.fig);
    else if (obj_is_sequence_button(obj))
        fig_press_sequence_button(r.fig, obj);
}

void step_number(Run& r, FigObject* obj)
{
    const NumberValue* current = obj_is_number(obj) ? obj_number_value(obj) : nullptr;
    if (!current)
        return;
    NumberValue value = *current;
    const bool boolean = value.value_type == NUMBER_BOOLEAN;
    if (value.status != NUMBER_ORDINARY && !boolean)
        return;
    const bool up = r.command == CMD_INCREMENT;
    if (boolean) {
        value.value = up ? 1 : 0;
        value.status = NUMBER_ORDINARY;
    } else {
        value.value += up ? 1 : -1;
    }
    if (value.value_type == NUMBER_PI)
        value.value_type = NUMBER_PLAIN;
    if (obj_set_number_record(obj, &value))
        r.changed = true;
}

void reset_number(Run& r, FigObject* obj, bool keep_kind, bool note)
{
    const NumberValue* current = obj_number_value(obj);
    if (!current)
        return;
    NumberValue value = *current;
    value.value = 0;
    value.status = NUMBER_ORDINARY;
    if (!keep_kind && value.value_type != NUMBER_BOOLEAN)
        value.value_type = NUMBER_PLAIN;
    if (obj_set_number_record(obj, &value) && note)
        r.changed = true;
}

bool in_list(ObjectList* list, const FigObject* obj)
{
    for (FigObject* o = list->first; o; o = o->next)
        if (o == obj)
            return true;
    return false;
}

// The free number a fraction's term text shows (its first reference), or
// null.
FigObject* term_number(FigObject* term)
{
    FigObject* number = term ? obj_reference_at(0, term) : nullptr;
    return obj_is_free_number(number) ? number : nullptr;
}

// The fraction lays its label out again from its terms' new values.
void recompose_fraction(FigObject* member)
{
    if (FigObject* fraction = obj_get_fraction(member))
        obj_mark_changed(fraction);
}

// The zone stops showing the value put into it as a formatted number.
void clear_number_mode(FigObject* zone)
{
    if (ZoneTextData* z = obj_zone_data(zone)) {
        z->shows_value = 0;
        obj_mark_changed(zone);
    }
}

// The objects that only the text showed go with its references. A number
// that other objects are built on stays: deleting it would take them too.
void empty_text(Run& r, FigObject* text)
{
    std::vector<FigObject*> shown;
    for (int32_t i = 0; i < obj_reference_count(text); ++i)
        shown.push_back(obj_reference_at(i, text));
    obj_remove_references(text);
    txt_set_plain_text(r.fig, "", text);
    for (FigObject* obj : shown)
        if (in_list(r.fig->objects, obj) && !obj_is_text_zone(obj) && !obj_is_answer_text(obj) &&
            obj_referrer_count(obj) == 0 && obj->dependent_count == 0)
            fig_delete_object(&obj, r.fig);
}

void reset(Run& r, FigObject* obj)
{
    if (timer_is_timer_number(obj)) {
        r.changed = timer_set_value(0, obj, r.fig) || r.changed;
    } else if (obj_is_symbolic_number(obj)) {
        reset_number(r, obj, true, false);
    } else if (obj_is_free_number(obj) || obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET)) {
        reset_number(r, obj, false, true);
    } else if (obj_is_fraction_bar_text(obj)) {
        FigObject* number = term_number(obj_get_fraction_numerator(obj_get_fraction(obj)));
        if (!number) {
            r.ended = true;
            return;
        }
        reset_number(r, number, false, true);
        recompose_fraction(obj);
    } else if (obj_is_text_note(obj) || obj_is_text_zone(obj)) {
        if (obj_is_fraction_unit_text(obj)) {
            recompose_fraction(obj);
            clear_number_mode(obj);
        }
        empty_text(r, obj);
        r.changed = true;
    } else if (obj_is_mcq(obj) || obj_is_mcq_group(obj)) {
        obj_mcq_clear_answers(obj);
        r.changed = true;
    }
}

// key="0" or key="1"; a key that is the start of a state's name sets it.
void apply_state_item(const char* item, int32_t* states /* reduced, opaque, closed */)
{
    const char* equals = std::strchr(item, '=');
    if (!equals || equals[1] != '"' || (equals[2] != '0' && equals[2] != '1') || equals[3] != '"')
        return;
    const size_t key = size_t(equals - item);
    const char* names[] = {"reduced", "opaque", "closed"};
    for (int i = 0; i < 3; ++i)
        if (std::strncmp(item, names[i], key) == 0) {
            states[i] = equals[2] - '0';
            return;
        }
}

void set_container_state(Run& r, FigObject* obj)
{
    int32_t closed = 0, reduced = 0, opaque = 0;
    if (!obj_get_container_state(obj, &closed, &reduced, &opaque))
        return;
    int32_t states[3] = {reduced, opaque, closed};
    for (int32_t i = 0; i < r.string_count; ++i)
        apply_state_item(r.strings[i], states);
    obj_set_container_state(obj, states[2], states[0], states[1]);
}

// Deleting a token may take later tokens (built on it) or the container
// itself with it: each round reads what the container still holds.
void empty_container(Run& r, FigObject* container)
{
    std::vector<FigObject*> tried;
    while (in_list(r.fig->objects, container)) {
        FigObject** tokens = nullptr;
        int32_t count = 0;
        if (!obj_get_container_contents(container, &tokens, &count))
            return;
        FigObject* next = nullptr;
        for (int32_t i = 0; i < count && !next; ++i)
            if (std::find(tried.begin(), tried.end(), tokens[i]) == tried.end())
                next = tokens[i];
        mem_free(tokens);
        if (!next)
            return;
        tried.push_back(next);
        if (fig_delete_object(&next, r.fig))
            r.tokens_deleted = true;
    }
}

bool read_position(const char* text, Vec2* out)
{
    const char* comma = std::strchr(text, ',');
    return comma && act_read_double(text, &out->x, nullptr) && act_read_double(comma + 1, &out->y, nullptr);
}

// A grid takes the points its coordinate system stands on along, so that
// the system moves with it.
bool locate_grid(FigObject* grid, const Vec2& at)
{
    Vec2 was{};
    if (!obj_get_grid_position(grid, &was) || !obj_set_grid_position(grid, &at))
        return false;
    FigObject* system = obj_get_coordsystem(grid);
    for (int32_t i = 0; system && i < system->parent_count; ++i) {
        FigObject* point = system->parents[i];
        Vec2 p{};
        if (obj_is_point(point) && obj_get_point(point, &p)) {
            const Vec2 moved = {p.x + at.x - was.x, p.y + at.y - was.y};
            obj_move_point(point, &moved, 0);
        }
    }
    return true;
}

void locate(Run& r, FigObject* obj, const char* text)
{
    Vec2 at{};
    if (!*text || !read_position(text, &at))
        return;
    const bool by_parameters = r.command == CMD_LOCATE_EX;
    bool done = false;
    if (obj_is_point(obj)) {
        if (by_parameters && obj_is_point_on(obj))
            done = obj_point_on_set_parameter(obj, at.x) && obj_mark_changed(obj);
        else if (by_parameters && obj_is_point_in(obj))
            done = obj_point_in_set_parameters(obj, at.x, at.y) && obj_mark_changed(obj);
        else
            done = obj_move_point(obj, &at, 0) != 0;
        r.points.push_back(obj);
    } else if (locate_grid(obj, at)) {
        done = true;
    } else if (obj_net_data(obj)) {
        done = obj_locate_net(obj, at) != 0;
    } else if (obj_is_facet(obj) && obj->parent_count == 1 && obj_is_net(obj->parents[0])) {
        // A facet of a net is placed by its fold: x is the angle.
        done = obj_set_net_fold_angle(at.x, obj->parents[0], obj_facet_index(obj)) != 0;
    } else if (anim_set_position(obj, &at)) {
        done = true;
        if (obj_kind_has(obj, TRAIT_HOLDER))
            r.containers.push_back(obj);
    }
    if (done && obj_is_fraction_term(obj))
        recompose_fraction(obj);
    if (done)
        r.moved = true;
}

// Points moved out of their container's rectangle leave it; the containers
// moved lay out their tokens again.
void settle_containers(Run& r)
{
    for (FigObject* point : r.points) {
        FigObject* container = obj_token_container(point);
        Vec2 quad[4], at{};
        int inside = 0;
        if (!container || !obj_get_container_rect(container, quad) || !obj_get_point(point, &at))
            continue;
        if (geo_point_in_polygon(&at, quad, 4, 1, &inside) >= 0 && !inside)
            obj_container_remove(point, container);
    }
    for (FigObject* container : r.containers)
        obj_container_arrange(container, nullptr, nullptr);
}

// A value a fraction's term takes: a number, or a multiple of π.
struct Term {
    double value = 0.0;
    int pi = 0;
};

// The numbers a fraction's numerator and denominator show, when both are
// free numbers.
bool fraction_numbers(FigObject* member, FigObject** numerator, FigObject** denominator)
{
    FigObject* fraction = obj_get_fraction(member);
    *numerator = term_number(obj_get_fraction_numerator(fraction));
    *denominator = term_number(obj_get_fraction_denominator(fraction));
    return *numerator && *denominator;
}

void give_term(FigObject* number, const Term& term)
{
    NumberValue value = *obj_number_value(number);
    value.value = term.value;
    value.status = NUMBER_ORDINARY;
    value.value_type = term.pi ? NUMBER_PI : NUMBER_PLAIN;
    obj_set_number_record(number, &value);
}

// The two terms of the fraction whose bar or unit text is the source:
// false unless both are defined numbers.
bool source_fraction(FigObject* source, Term* a, Term* b)
{
    FigObject *numerator = nullptr, *denominator = nullptr;
    if (!fraction_numbers(source, &numerator, &denominator))
        return false;
    for (auto [number, term] : {std::pair{numerator, a}, std::pair{denominator, b}}) {
        const NumberValue* value = obj_number_value(number);
        if (value->status != NUMBER_ORDINARY)
            return false;
        term->value = value->value;
        term->pi = value->value_type == NUMBER_PI;
    }
    return true;
}

// A fraction's member gives its terms' numbers the two values; a target in
// no fraction is left as it is. A member whose terms show no numbers ends
// the command.
void give_fraction(Run& r, FigObject* obj, const Term& a, const Term& b)
{
    if (b.value == 0.0 || !obj_get_fraction(obj))
        return;
    FigObject *numerator = nullptr, *denominator = nullptr;
    if (!fraction_numbers(obj, &numerator, &denominator)) {
        r.ended = true;
        return;
    }
    give_term(numerator, a);
    give_term(denominator, b);
    recompose_fraction(obj);
    r.changed = true;
}

// A free number holding the term, placed in the figure; null when it
// cannot be made.
FigObject* new_term(Figure* fig, const Term& term)
{
    FigObject* number = obj_create_freenumber(fig->objects, term.value);
    if (number && fig_adopt_new_object(fig, number)) {
        give_term(number, term);
        return number;
    }
    if (number && in_list(fig->objects, number))
        fig_delete_object(&number, fig);
    return nullptr;
}

// A text zone or a labelled free number in no fraction becomes a fraction
// of the two values: the zone holds it in place of its text, the number's
// label becomes its numerator. Anything else stays as it is.
void make_fraction(Run& r, FigObject* obj, const Term& a, const Term& b)
{
    const bool zone = obj_is_text_zone(obj);
    if (b.value == 0.0 || obj_get_fraction(obj) || (!zone && !obj_is_free_number(obj)))
        return;
    FigObject* below = new_term(r.fig, b);
    FigObject* above = below && zone ? new_term(r.fig, a) : nullptr;
    FigObject* made = nullptr;
    if (above) {
        empty_text(r, obj);
        made = frac_make_zone_from_numbers(r.fig, obj, above, below);
    } else if (below && !zone) {
        const NumberValue kept = *obj_number_value(obj);
        give_term(obj, a);
        made = frac_make_from_numbers(r.fig, obj, below);
        if (!made)
            obj_set_number_record(obj, &kept);
    }
    if (made) {
        r.changed = true;
        return;
    }
    for (FigObject* term : {above, below})
        if (term && in_list(r.fig->objects, term))
            fig_delete_object(&term, r.fig);
}

// A fraction's bar takes a plain value into the number its numerator shows.
void give_numerator(Run& r, FigObject* bar, const NumberValue& value)
{
    FigObject* number = term_number(obj_get_fraction_numerator(obj_get_fraction(bar)));
    if (!number) {
        r.ended = true;
        return;
    }
    NumberValue record = value;
    record.decimals = obj_number_value(number)->decimals;
    obj_set_number_record(number, &record);
    recompose_fraction(bar);
    r.changed = true;
}

// A text shows the display text; a zone stands for the value too, or stops
// standing for one when the value is not defined.
void give_text(Run& r, FigObject* text, const NumberValue& value, const char* display)
{
    // A zone showing a value would write that value back over the text.
    clear_number_mode(text);
    txt_set_plain_text(r.fig, display, text);
    if (obj_is_text_zone(text) && value.status == NUMBER_ORDINARY && zone_set_value(text, &value))
        obj_mark_changed(text);
    r.changed = true;
}

// A free text valued from another takes that text's markup and its
// references in the same slots, so it keeps showing live values rather than
// a copy of their digits.
void take_text(Run& r, FigObject* text, FigObject* source)
{
    if (text == source)
        return;
    obj_remove_references(text);
    for (int32_t i = 0; i < obj_reference_count(source); ++i) {
        FigObject* shown = obj_reference_at(i, source);
        int32_t slot = 0;
        obj_find_reference_slot(source, shown, &slot);
        obj_add_reference(shown, text, &slot);
    }
    txt_set_markup(text, obj_text_data(source)->content);
    obj_mark_changed(text);
    r.changed = true;
}

// The unit text of a fraction zone valued with a plain value shows that
// value alone: the fraction's terms go with the numbers they show.
void drop_fraction_terms(Run& r, FigObject* unit)
{
    FigObject *numerator = nullptr, *denominator = nullptr;
    fraction_numbers(unit, &numerator, &denominator);
    recompose_fraction(unit);
    for (FigObject* number : {numerator, denominator})
        if (number && in_list(r.fig->objects, number))
            fig_delete_object(&number, r.fig);
}

void valuate(Run& r, FigObject* obj, const char* text)
{
    const bool text_target = obj_is_text(obj) && !obj_is_button(obj);
    const bool expression = obj_is_expression(obj);
    const bool question = obj_is_mcq(obj);
    const bool number = obj_is_number(obj) && obj_number_value(obj);
    if (!*text || (!text_target && !expression && !question && !number))
        return;
    FigObject* source = nullptr;
    if (text[0] == '@' && !(source = act_find_value_source(text, r.fig)))
        return;
    Term a, b;
    const bool fraction_mode = source ? obj_is_fraction_bar(source) || obj_is_fraction_unit_text(source)
                                      : act_parse_fraction(text, &a.value, &b.value, &a.pi, &b.pi) != 0;
    if (question) {
        // The value text is the question's state text.
        r.changed = obj_set_mcq_from_text(obj, text) || r.changed;
        return;
    }
    if (fraction_mode && !expression) {
        if (source && !source_fraction(source, &a, &b))
            return;
        if (obj_get_fraction(obj))
            give_fraction(r, obj, a, b);
        else
            make_fraction(r, obj, a, b);
        return;
    }
    if (obj_is_free_text(obj) && obj_is_free_text(source)) {
        take_text(r, obj, source);
        return;
    }
    NumberValue value{};
    char* display = nullptr;
    if (!act_read_value(source, text, &value, &display))
        return;
    if (obj_is_fraction_unit_text(obj))
        drop_fraction_terms(r, obj);
    if (obj_is_fraction_bar(obj)) {
        give_numerator(r, obj, value);
    } else if (text_target) {
        give_text(r, obj, value, display);
    } else if (expression) {
        obj_set_expression_text(obj, display);
        r.changed = true;
    } else {
        if (timer_is_timer_number(obj)) {
            if (value.status == NUMBER_ORDINARY)
                timer_set_value(value.value, obj, r.fig);
        } else {
            if (obj_is_symbolic_number(obj))
                value.value = std::floor(value.value + 0.5);
            obj_set_number_record(obj, &value);
        }
        r.changed = true;
    }
    mem_free(display);
}

void pulse(Run& r, FigObject* obj)
{
    AnimationEntry entry{};
    entry.kind = ANIM_PULSE;
    entry.object = obj;
    entry.duration = count_or(r.strings[0], 1, int32_t(kDefaultPulsePeriod));
    entry.repetitions = count_or(r.string_count > 1 ? r.strings[1] : nullptr, 1, 1);
    act_start_animation(r.fig, &entry);
}

void unpulse(Run& r, FigObject* obj)
{
    const AnimationPhases phases = anim_phases(obj);
    if (phases.blinking && !phases.fading)
        act_stop_object_animations(r.fig, obj);
}

void apply(Run& r, FigObject* obj, int32_t index)
{
    Figure* fig = r.fig;
    switch (r.command) {
    case CMD_HIDE: case CMD_SHOW: case CMD_TOGGLE: set_visibility(r, obj); break;
    case CMD_ANIMATE:
        if (fig_object_can_animate(obj, fig) && fig_set_object_animated(fig, obj, 1))
            r.changed = true;
        break;
    case CMD_DEANIMATE: fig_set_object_flags(fig, obj, 0, kStateAnimated); r.changed = true; break;
    case CMD_FREEZE:
        if (timer_is_timer_number(obj)) {
            fig_set_object_flags(fig, obj, 1, kStateTimerFrozen);
            r.changed = true;
        }
        break;
    case CMD_UNFREEZE: fig_set_object_flags(fig, obj, 0, kStateTimerFrozen); r.changed = true; break;
    case CMD_LOCK: case CMD_UNLOCK:
        fig_set_object_movelock(fig, obj, r.command == CMD_LOCK);
        r.changed = true;
        break;
    case CMD_EDIT_LOCK: case CMD_EDIT_UNLOCK:
        fig_set_object_editlock(fig, obj, r.command == CMD_EDIT_LOCK);
        r.changed = true;
        break;
    case CMD_RESET_TIMERS: r.changed = timer_set_value(0, obj, fig) || r.changed; break;
    case CMD_TRIGGER: trigger(r, obj); break;
    case CMD_LOCATE: case CMD_LOCATE_EX: locate(r, obj, r.strings[index]); break;
    case CMD_VALUATE: valuate(r, obj, r.strings[index]); break;
    case CMD_RESET: reset(r, obj); break;
    case CMD_INCREMENT: case CMD_DECREMENT: step_number(r, obj); break;
    case CMD_PULSE: pulse(r, obj); break;
    case CMD_UNPULSE: unpulse(r, obj); break;
    case CMD_CONTAINER_STATE: set_container_state(r, obj); break;
    case CMD_EMPTY_CONTAINER:
        if (obj_kind_has(obj, TRAIT_HOLDER))
            empty_container(r, obj);
        break;
    default: break;
    }
}

void run_command(Run& r)
{
    if (r.command == CMD_HIDE || r.command == CMD_SHOW || r.command == CMD_TOGGLE)
        r.duration = count_or(r.strings[0], 0, 0);
    IdIndex index;
    const bool indexed = r.id_count >= kIndexFrom && !deletes_or_creates(r.command);
    if (indexed)
        index.build(r.fig->objects, r.ids, r.id_count);
    for (int32_t i = 0; i < r.id_count && !r.ended; ++i) {
        FigObject* obj = indexed ? index.find(r.ids[i]) : obj_list_find_by_id(r.fig->objects, r.ids[i]);
        if (obj)
            apply(r, obj, i);
    }
    if (r.command == CMD_LOCATE || r.command == CMD_LOCATE_EX)
        settle_containers(r);
}

void notify(const Run& r)
{
    const FigureEventHooks& hooks = r.fig->event_hooks;
    if (r.tokens_deleted && hooks.changed_other)
        hooks.changed_other(r.fig);
    if (r.changed && hooks.changed)
        hooks.changed(r.fig);
    if (r.moved && hooks.objects_changed_after_build)
        hooks.objects_changed_after_build(r.fig);
}

}  // namespace

namespace {

// What follows the number's comma: "PI" anywhere for a multiple of π, else
// the unit text of the figure text ("deg", "rad", "bool", "cm[2]", "inf",
// ...), which may also make the value infinite or indeterminate.
void read_display(const char* comma, NumberValue* value)
{
    if (std::strstr(comma, "PI")) {
        value->value_type = NUMBER_PI;
        return;
    }
    ExprValue units = {};
    units.number = *value;
    io_parse_unit(&units, comma + 1);
    value->status = units.number.status;
    value->value_type = units.number.value_type;
    value->dimension = units.number.dimension;
}

// A number as a value text shows it, with its decimals.
char* number_text(const NumberValue& number)
{
    ValueText shown{};
    shown.kind = number.status;
    shown.unit = number.value_type == NUMBER_PI ? VALUE_UNIT_PI : VALUE_UNIT_LENGTH;
    shown.value = number.value;
    shown.boolean = number.value_type == NUMBER_BOOLEAN;
    shown.decimals = number.decimals;
    return val_format_text(&shown);
}

}  // namespace

int32_t act_command_id(const char* name)
{
    if (!name)
        return 0;
    const CommandRow* end = kCommands + sizeof kCommands / sizeof kCommands[0];
    const CommandRow* row = std::lower_bound(kCommands, end, name, [](const CommandRow& row, const char* key) {
        return std::strcmp(row.name, key) < 0;
    });
    return row != end && std::strcmp(row->name, name) == 0 ? row->id : 0;
}

int act_execute_command(const char* args, const char* command, Figure* fig, const char* event, int* handled)
{
    if (!fig || !event || !command || !handled)
        return 0;
    *handled = 1;
    const int32_t id = act_command_id(command);
    if (id == 0) {
        *handled = 0;
        return 1;
    }
    int32_t* ids = nullptr;
    char** strings = nullptr;
    int32_t id_count = 0, string_count = 0;
    if (!act_split_arguments(args ? args : "", &id_count, &ids, &string_count, &strings))
        return 1;
    if ((id == CMD_HIDE || id == CMD_SHOW || id == CMD_TOGGLE) && string_count == 0)
        act_append_string(&strings, &string_count, "0");
    if (id == CMD_LOCK || id == CMD_UNLOCK)
        act_free_strings(&strings, &string_count);
    Run r;
    r.fig = fig;
    r.command = id;
    r.ids = ids;
    r.id_count = id_count;
    r.strings = strings;
    r.string_count = string_count;
    if (fig->objects && lists_fit(r)) {
        run_command(r);
        if (!r.ended)
            notify(r);
    }
    mem_free(ids);
    act_free_strings(&strings, &string_count);
    return r.ended ? 0 : 1;
}

FigObject* act_find_value_source(const char* text, Figure* fig)
{
    int32_t id = 0;
    if (!text || !fig || text[0] != '@' || !act_read_int(text + 1, ACT_INT_ANY_BASE, &id, nullptr))
        return nullptr;
    return obj_list_find_by_id(fig->objects, id);
}

int act_read_value(FigObject* source, const char* text, NumberValue* value, char** display)
{
    if (!text || !value || !display)
        return 0;
    *value = NumberValue{};
    value->status = NUMBER_UNDEFINED;
    *display = nullptr;
    if (source) {
        if (const NumberValue* number = obj_number_value(source)) {
            *value = *number;
            return (*display = number_text(*number)) != nullptr;
        }
        if (obj_is_expression(source))
            return obj_get_expression_text(source, display);
        return txt_get_plain_text(source, display, nullptr) || (*display = str_dup("")) != nullptr;
    }
    if (!(*display = str_dup(text)))
        return 0;
    double number = 0.0;
    if (act_read_double(text, &number, nullptr)) {
        value->value = number;
        value->status = NUMBER_ORDINARY;
        if (const char* comma = std::strchr(text, ','))
            read_display(comma, value);
    }
    return 1;
}

int act_parse_fraction(const char* text, double* numerator, double* denominator, int* numerator_pi,
                       int* denominator_pi)
{
    if (!text || !numerator || !denominator || !numerator_pi || !denominator_pi)
        return 0;
    const char* slash = std::strchr(text, '/');
    if (!slash || !act_read_double(text, numerator, nullptr) || !act_read_double(slash + 1, denominator, nullptr))
        return 0;
    *numerator_pi = std::strstr(text, "PI_num") != nullptr;
    *denominator_pi = std::strstr(text, "PI_den") != nullptr;
    return 1;
}
