#include "tools/object_removal.h"

#include <initializer_list>

#include "kernel/figure.h"
#include "kernel/object.h"
#include "tools/tool_record.h"

namespace {

// An object that is no longer in the list is being deleted: its own
// clean-up may come after this one, and the reset must not delete it a
// second time.
bool leaving(const FigObject* obj, const FigObject* departing)
{
    return obj == departing || !obj->list;
}

void drop_leaving(ToolObjectList* list, const FigObject* departing)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i)
        if (!leaving(list->items[i], departing))
            list->items[kept++] = list->items[i];
    list->count = kept;
}

}  // namespace

void tool_forget_leaving_object(Figure* fig, FigObject* obj)
{
    ToolRecord* record = fig ? fig->tool : nullptr;
    // An object the tool deletes itself has left every list of the record
    // already; looking for it again would only cost each hover step.
    if (!record || !obj || record->forgetting == obj)
        return;
    if (record->hint_object == obj)
        record->hint_object = nullptr;
    if (tool_holds_object(record, obj, 0)) {
        if (record->candidate && leaving(record->candidate, obj))
            record->candidate = nullptr;
        for (ToolObjectList* list : {&record->inputs, &record->previews, &record->companions})
            drop_leaving(list, obj);
        tool_reset(record);
    }
    tool_forget_macro_object(record, obj);
}
