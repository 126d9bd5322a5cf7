// Creation records of action objects: their script.
#include "formats/io_family_table.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"

namespace {

// Saves and restores an action as one parent object and one quoted string, its script. On reading,
// the shape is settled first, then the constructor builds the object on that parent and gives it
// the script; writing puts the same string back, an absent script as an empty one. The event that
// last ran the script travels apart as an attribute, so it can only be applied to an object that
// already exists.
bool action_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {1, 1};
    return kind == KIND_ACTION;
}

FigObject* action_construct(const CreationInput* in, RecordFields* f)
{
    char* script = nullptr;
    if (in->kind != KIND_ACTION || !io_field_string(f, true, &script))
        return nullptr;
    ObjectList* list = in->list;
    // The count is taken before the creation, because a refused script hands it to io_refuse_new
    // along with the new object.
    int32_t before = list->count;
    FigObject* obj = obj_create_action(list, in->parents[0]);
    if (obj && !act_set_action_script(obj, script))
        obj = io_refuse_new(list, obj, before);
    mem_free(script);
    return obj;
}

bool action_write_values(TextBuf* record, FigObject* obj)
{
    const ActionTable* table = obj_action_data(obj);
    return io_put_string_value(record, table->text ? table->text : "", true);
}

// The event that ran the script last.
void action_write_attributes(AttributeWriter& w, FigObject* obj)
{
    if (const ActionTable* table = obj_action_data(obj))
        io_attr_put(w, ATTR_ACTIONEXECUTEDREASON, table->last_event);
}

bool action_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    if (code != ATTR_ACTIONEXECUTEDREASON)
        return true;
    ActionTable* table = obj_action_data(r.obj);
    // Only a failed copy of the text gives false; an object without action data lets the attribute
    // pass.
    return !table || str_assign(&table->last_event, value);
}

}  // namespace

extern constexpr FormatFamilyOps action_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = action_shape;
    ops.construct = action_construct;
    ops.write_values = action_write_values;
    ops.has_script = 1;
    ops.write_attributes = action_write_attributes;
    ops.read_attribute = action_read_attribute;
    // An action works on the whole figure, on no layer of its own.
    ops.no_layers = 1;
    return ops;
}();
