#include "document/action_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/action_args.h"
#include "document/button_press.h"
#include "document/script_timers.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/expression_kind.h"
#include "objects/mcq_kind.h"
#include "objects/script_animations.h"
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
        for (FigObject* o = list->first; o; o = o->next)
            if (auto* entry = o->id >= low && o->id <= high ? slot(o->id) : nullptr; entry && !entry->second)
                entry->second = o;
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
    const int32_t duration = count_or(r.strings[0], 0, 0);
    // A grid keeps its visibility in its style and shows no fade.
    if (duration <= 0 || obj_kind_has(obj, TRAIT_STANDS_FOR_SYSTEM))
        return;
    AnimationEntry fade{};
    fade.kind = wanted ? ANIM_FADE_OUT : ANIM_FADE_IN;
    fade.object = obj;
    fade.duration = duration;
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
        return fig->current_tool == TOOL_CMD_MACRO_INSTANTIATION && fig->chosen_macro == owner;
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

void reset(Run& r, FigObject* obj)
{
    if (timer_is_timer_number(obj)) {
        r.changed = timer_set_value(0, obj, r.fig) || r.changed;
    } else if (obj_is_symbolic_number(obj)) {
        reset_number(r, obj, true, false);
    } else if (obj_is_free_number(obj) || obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET)) {
        reset_number(r, obj, false, true);
    } else if (obj_is_text_note(obj) || obj_is_text_zone(obj)) {
        txt_set_plain_text(r.fig, "", obj);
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

bool in_list(ObjectList* list, const FigObject* obj)
{
    for (FigObject* o = list->first; o; o = o->next)
        if (o == obj)
            return true;
    return false;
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
    } else if (anim_set_position(obj, &at)) {
        done = true;
        if (obj_kind_has(obj, TRAIT_HOLDER))
            r.containers.push_back(obj);
    }
    if (done)
        r.moved = true;
}

// Points moved out of their container's rectangle leave it; the containers
// moved lay out their tokens again.
void settle_containers(Run& r)
{
    for (FigObject* point : r.points) {
        FigObject* container = point->container;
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
    double a = 0, b = 0;
    int a_pi = 0, b_pi = 0;
    // Fractions are given to texts and numbers by the fraction services;
    // a fraction over 0 gives nothing at all.
    if (!source && act_parse_fraction(text, &a, &b, &a_pi, &b_pi))
        return;
    if (question) {
        // The value text is the question's state text.
        r.changed = obj_set_mcq_from_text(obj, text) || r.changed;
        return;
    }
    NumberValue value{};
    char* display = nullptr;
    if (!act_read_value(source, text, &value, &display))
        return;
    if (text_target) {
        txt_set_plain_text(r.fig, display, obj);
    } else if (expression) {
        obj_set_expression_text(obj, display);
    } else if (timer_is_timer_number(obj)) {
        if (value.status == NUMBER_ORDINARY)
            timer_set_value(value.value, obj, r.fig);
    } else {
        if (obj_is_symbolic_number(obj))
            value.value = std::floor(value.value + 0.5);
        obj_set_number_record(obj, &value);
    }
    mem_free(display);
    r.changed = true;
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
    case CMD_ANIMATE: fig_set_object_animated(fig, obj, 1); r.changed = true; break;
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
        const char* comma = std::strchr(text, ',');
        if (comma && std::strstr(comma, "PI"))
            value->value_type = NUMBER_PI;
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
