/*
 * Prepares, copies and clears ObjectSnapshot records, each owning its text; a record needs its
 * init before the first copy into it, since the copy frees whatever text pointer it finds there.
 */
#include "kernel/dynpaste_list.h"

#include <cstring>

#include "kernel/style.h"
#include "kernel/util.h"

ObjectSnapshot* dynpaste_record_init(ObjectSnapshot* record)
{
    if (!record)
        return nullptr;
    record->object_id = 0;
    record->x = 0;
    record->y = 0;
    record->box = 0;
    drawstyle_reset(&record->style);
    record->text = nullptr;
    record->slot = 0;
    return record;
}

int dynpaste_record_copy(ObjectSnapshot* to, const ObjectSnapshot* from)
{
    // Copying a record onto itself succeeds untouched, as freeing the target's text would destroy
    // the source's.
    if (!to || !from || to == from)
        return to && from ? 1 : 0;
    to->object_id = from->object_id;
    to->x = from->x;
    to->y = from->y;
    to->box = from->box;
    to->style = from->style;
    to->slot = from->slot;
    mem_free(to->text);
    to->text = from->text ? str_dup(from->text) : nullptr;
    return !from->text || to->text ? 1 : 0;
}

void dynpaste_record_clear(ObjectSnapshot* record)
{
    if (!record)
        return;
    mem_free(record->text);
    record->text = nullptr;
}
