// Creation records of action objects: their script.
#include "formats/io_family_table.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"

namespace {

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
    int32_t before = list->count;
    FigObject* obj = obj_create_action(list, in->parents[0]);
    if (obj && !act_set_action_script(obj, script))
        obj = io_refuse_new(list, obj, before);
    mem_free(script);
    return obj;
}

bool action_write_values(TextBuf* record, FigObject* obj)
{
    const ActionData* d = obj_action_data(obj);
    return io_put_string_value(record, d->script ? d->script : "", true);
}

}  // namespace

extern const FormatFamilyOps action_format_ops = {
    action_shape, action_construct, nullptr, action_write_values, nullptr, nullptr, nullptr, nullptr, nullptr,
    IO_FINISH_SCRIPT,
};
