// The action family (kind 85): a script that fires when its boolean parent
// changes. Actions run their scripts through the figure's action hook; the
// family keeps the event that the next run reports.

#include "objects/action_kind.h"

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/util.h"

ActionData* obj_action_data(FigObject* obj)
{
    if (!obj || obj->kind != KIND_ACTION)
        return nullptr;
    return static_cast<ActionData*>(obj_kind_data(obj));
}

FigObject* obj_create_action(ObjectList* list, FigObject* number)
{
    if (!list || !obj_is_number(number))
        return nullptr;
    if (FigObject* found = obj_find_reusable(list, 1, &number, KIND_ACTION, 0, nullptr))
        return found;
    FigObject* action = obj_new(obj_record_size(sizeof(ActionData), KIND_ACTION), list, KIND_ACTION, 1, &number);
    if (action)
        obj_copy_layers(action, number);
    return action;
}

int obj_action_free_data(FigObject* obj)
{
    ActionData* data = obj_action_data(obj);
    if (!data)
        return 0;
    str_free(&data->pending_event);
    str_free(&data->script);
    return 1;
}

void obj_action_follow_parent(FigObject* action, FigObject* boolean)
{
    ActionData* data = obj_action_data(action);
    NumberValue* value = obj_number_value(boolean);
    if (!data || !value)
        return;
    if (value->status == NUMBER_UNDEFINED)
        str_assign(&data->pending_event, "onIndeterminate");
    else if (value->value == 0.0 && str_equal(data->pending_event, "onTrue"))
        str_assign(&data->pending_event, "onFalse");
    else if (value->value == 1.0 && str_equal(data->pending_event, "onFalse"))
        str_assign(&data->pending_event, "onTrue");
}

constexpr FamilyOps action_family_ops = [] {
    FamilyOps ops = {};
    ops.free_data = obj_action_free_data;
    ops.follow_parent = obj_action_follow_parent;
    return ops;
}();
