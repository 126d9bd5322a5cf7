#include "objects/action_trigger.h"

#include "kernel/accessors.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"

namespace {

bool has_text(const char* text)
{
    return text && *text;
}

// The event a button fires when none is named: a click button "onClick";
// toggle and push buttons alternate "onDown" and "onUp", turning their
// press state. Null for a button without a style.
const char* button_event(FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (d->style == BUTTON_CLICK)
        return "onClick";
    if (d->style != BUTTON_TOGGLE && d->style != BUTTON_PUSH)
        return nullptr;
    bool releasing = d->pressed == BUTTON_PRESSED;
    d->pressed = releasing ? BUTTON_RELEASED : BUTTON_PRESSED;
    return releasing ? "onUp" : "onDown";
}

// The script and the event a firing runs; false when the object cannot be
// fired that way.
bool script_and_event(FigObject* obj, const char* given, char** script, const char** event)
{
    *event = given;
    if (obj_is_action(obj)) {
        ActionTable* table = obj_action_data(obj);
        if (!has_text(given))
            *event = table->last_event;
        return act_get_action_script(obj, script) == 1;
    }
    return obj_get_script_text(obj, script) == 1;
}

bool press_left_to_caller(const FigObject* obj)
{
    return obj_is_macro_button(obj) || obj_is_sequence_button(obj);
}

}  // namespace

int act_table_run_event(FigObject* obj, ActionTable* table, const char* event)
{
    if (!obj || !table)
        return 0;
    ObjectList* list = obj_get_list(obj);
    if (!list || !has_text(event))
        return 1;
    for (int32_t i = 0; i < table->count; ++i) {
        const ActionEntry& entry = table->entries[i];
        if (str_equal(entry.event, event) && has_text(entry.command))
            fig_cb_fire_action(list, event, entry.command, entry.arguments);
    }
    return 1;
}

namespace {

// A button runs the table its text was read into once; what a run does to
// the button (a new script, even its deletion) leaves the table to this
// firing.
int trigger_button(const char* event, FigObject* button)
{
    const char* fired = has_text(event) ? event : button_event(button);
    if (!fired)
        return 0;
    const ButtonData* d = obj_button_data(button);
    if (!has_text(d->action_text))
        return press_left_to_caller(button) ? 1 : 0;
    ActionTable* table = btn_parsed_script(button);
    if (!table)
        return 0;
    ++table->firing;
    int ran = act_table_run_event(button, table, fired);
    btn_end_firing(table);
    return ran;
}

}  // namespace

int act_trigger_object(const char* event, FigObject* obj)
{
    if (!obj)
        return 0;
    if (obj_is_button(obj))
        return trigger_button(event, obj);
    char* script = nullptr;
    const char* fired = nullptr;
    if (!script_and_event(obj, event, &script, &fired)) {
        mem_free(script);
        return 0;
    }
    int result = 0;
    if (!has_text(script))
        result = obj_is_action(obj) ? 0 : 1;
    else if (has_text(fired)) {
        ActionTable table = {};
        table.text = script;
        script = nullptr;
        result = act_table_parse(&table) && act_table_run_event(obj, &table, fired);
        act_table_clear(&table);
    }
    mem_free(script);
    return result;
}

bool fig_click_script_target(FigObject* obj, FigObject** out_target, int fire)
{
    if (out_target)
        *out_target = nullptr;
    FigObject* target = obj_click_script_target(obj);
    if (!target)
        return false;
    if (out_target)
        *out_target = target;
    if (fire)
        act_trigger_object("onClick", target);
    return true;
}
