// The action family (kind 85): a script that fires when the number it
// watches changes sign or truth value. Actions run their scripts through the
// figure's action hook; the family keeps the event the number last showed.

#include "objects/action_kind.h"

#include "kernel/accessor_util.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/action_trigger.h"

namespace {

// Beyond this a value counts as non-zero: computed values near zero keep
// their sign from rounding noise.
constexpr double kZeroTolerance = 1e-8;
// Firings in a row that each change the watched number before the next
// change is only recorded.
constexpr int32_t kMaxRefirings = 5;

const char* state_event(FigObject* watched, const NumberValue* value)
{
    if (value->status != NUMBER_ORDINARY)
        return "onIndeterminate";
    bool positive = value->value > kZeroTolerance, negative = value->value < -kZeroTolerance;
    if (obj_is_boolean(watched))
        return positive || negative ? "onTrue" : "onFalse";
    return positive ? "onPositive" : negative ? "onNegative" : "onNul";
}

int action_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t /*subtype*/)
{
    return act_action_parents_valid(count, parents, kind) ? 1 : 0;
}

int action_compute(FigObject* obj)
{
    return act_evaluate_condition(obj);
}

}  // namespace

ActionTable* obj_action_data(FigObject* obj)
{
    if (!obj || obj->kind != KIND_ACTION)
        return nullptr;
    return static_cast<ActionTable*>(obj_kind_data(obj));
}

FigObject* obj_create_action(ObjectList* list, FigObject* number)
{
    if (!list || !obj_is_number(number))
        return nullptr;
    if (FigObject* found = obj_find_reusable(list, 1, &number, KIND_ACTION, 0, nullptr))
        return found;
    FigObject* action = obj_new(obj_record_size(sizeof(ActionTable), KIND_ACTION), list, KIND_ACTION, 1, &number);
    if (action)
        obj_copy_layers(action, number);
    return action;
}

bool act_action_parents_valid(int32_t count, FigObject* const* parents, int32_t kind)
{
    return kind == KIND_ACTION && count == 1 && parents && obj_is_number(parents[0]);
}

int act_free_action_data(FigObject* obj)
{
    ActionTable* table = obj_action_data(obj);
    return table ? act_table_clear(table) : 0;
}

int act_evaluate_condition(FigObject* obj)
{
    ActionTable* table = obj_action_data(obj);
    if (!table || !act_action_parents_valid(obj->parent_count, obj->parents, obj->kind))
        return 0;
    // The script may change the watched number and read it back, which
    // recomputes this very object: firing again from inside its own run,
    // with the last event not yet recorded, would never end.
    if (table->firing)
        return 1;
    FigObject* watched = obj->parents[0];
    const char* event = state_event(watched, obj_number_value(watched));
    int32_t counter = table->fire_counter;
    if (table->last_event && !str_equal(table->last_event, event) && counter < kMaxRefirings) {
        table->firing = 1;
        int ran = act_table_run_event(obj, table, event);
        table->firing = 0;
        if (!ran)
            return 0;
        if (!watched->up_to_date)
            ++table->fire_counter;
    }
    if (!str_assign(&table->last_event, event))
        return 0;
    if (table->fire_counter == counter)
        table->fire_counter = 0;
    return 1;
}

void obj_action_follow_parent(FigObject* action, FigObject* boolean)
{
    ActionTable* table = obj_action_data(action);
    NumberValue* value = obj_number_value(boolean);
    if (!table || !value)
        return;
    if (value->status == NUMBER_UNDEFINED)
        str_assign(&table->last_event, "onIndeterminate");
    else if (value->value == 0.0 && str_equal(table->last_event, "onTrue"))
        str_assign(&table->last_event, "onFalse");
    else if (value->value == 1.0 && str_equal(table->last_event, "onFalse"))
        str_assign(&table->last_event, "onTrue");
}

constexpr FamilyOps action_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = action_compute;
    ops.parents_valid = action_parents_valid;
    ops.free_data = act_free_action_data;
    ops.follow_parent = obj_action_follow_parent;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_get_action_object_script(char** out, FigObject* obj)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!obj_action_data(obj) || !acc_current(obj))
        return 0;
    return act_get_action_script(obj, out);
}

int obj_set_action_object_script(const char* text, FigObject* obj)
{
    if (!obj_action_data(obj) || !act_set_action_script(obj, text))
        return 0;
    return acc_changed(obj);
}
