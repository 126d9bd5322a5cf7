#include "kernel/dynpaste_list.h"

#include <cstring>

#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/style.h"
#include "kernel/util.h"

DynPasteRecord* dynpaste_record_init(DynPasteRecord* record)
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

int dynpaste_record_copy(DynPasteRecord* to, const DynPasteRecord* from)
{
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

void dynpaste_record_clear(DynPasteRecord* record)
{
    if (!record)
        return;
    mem_free(record->text);
    record->text = nullptr;
}

int dynpaste_append(Figure* fig, const DynPasteRecord* record)
{
    if (!fig || !record)
        return 0;
    size_t size = sizeof(DynPasteRecord) * size_t(fig->dynpaste_count + 1);
    DynPasteRecord* grown = static_cast<DynPasteRecord*>(mem_realloc(size, fig->dynpaste_records));
    if (!grown)
        return 0;
    fig->dynpaste_records = grown;
    DynPasteRecord* added = dynpaste_record_init(&grown[fig->dynpaste_count]);
    if (!dynpaste_record_copy(added, record)) {
        dynpaste_record_clear(added);
        return 0;
    }
    ++fig->dynpaste_count;
    return 1;
}

void dynpaste_clear(Figure* fig)
{
    if (!fig)
        return;
    for (int32_t i = 0; i < fig->dynpaste_count; ++i)
        dynpaste_record_clear(&fig->dynpaste_records[i]);
    mem_free(fig->dynpaste_records);
    fig->dynpaste_records = nullptr;
    fig->dynpaste_count = 0;
}

int dynpaste_forget_object(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    for (int32_t i = 0; i < fig->dynpaste_count; ++i) {
        if (fig->dynpaste_records[i].object_id != obj->id)
            continue;
        dynpaste_record_clear(&fig->dynpaste_records[i]);
        std::memmove(&fig->dynpaste_records[i], &fig->dynpaste_records[i + 1],
                     sizeof(DynPasteRecord) * size_t(fig->dynpaste_count - i - 1));
        dynpaste_record_init(&fig->dynpaste_records[--fig->dynpaste_count]);
        return 1;
    }
    return 1;
}
