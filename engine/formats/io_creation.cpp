// Creation records: the record that brings one object into being, written
// from the object's kind, parents and construction values, and read back
// through the kernel's find-or-create constructors. What the values are and
// how an object is built from them is its family's row.
//
// Record form: NAME(SERIAL[,PARENT...][,VALUE...]); where the parents are
// serials in the object's parent order. Which of the numbers are parents and
// how many values follow is fixed by the command (and the build subtype of
// built objects); a few commands take every number as a parent.
#include <cstring>

#include "formats/io_command_table.h"
#include "formats/io_family_table.h"
#include "formats/io_figure.h"
#include "kernel/dispatch.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// Saves and restores the list's construction flag around one record.
struct ConstructionScope {
    ObjectList* list;
    int32_t saved;
    explicit ConstructionScope(ObjectList* l) : list(l), saved(l->constructing) { l->constructing = 1; }
    ~ConstructionScope() { list->constructing = saved; }
};

}  // namespace

int io_write_creation(TextBuf* record, FigObject* obj, int free_flag, int short_codes)
{
    if (!record || !buf_set(record, "") || !obj || obj->details->text_number < 1)
        return 0;
    if (free_flag) {
        if (!io_family_write_free(record, obj, short_codes)) {
            buf_set(record, "");
            return 0;
        }
        return io_put_text(record, ");") ? 1 : 0;
    }
    const char* name = io_command_name(obj->kind, obj_get_build_subtype(obj), short_codes);
    if (!name || !io_put_text(record, name) || !io_put_text(record, "(") ||
        !io_put_int(record, obj->details->text_number))
        return buf_set(record, ""), 0;
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* parent = obj->parents[i];
        if (!parent || parent->details->text_number < 1 || !io_put_int_value(record, parent->details->text_number))
            return buf_set(record, ""), 0;
    }
    if (!io_family_write_values(record, obj) || !io_put_text(record, ");"))
        return buf_set(record, ""), 0;
    return 1;
}

RecordCommand io_record_command(const char* record)
{
    RecordCommand command = {-1, -1, 0, nullptr};
    const char* open = record ? strchr(record, '(') : nullptr;
    if (!open)
        return command;
    command.open = open;
    size_t name_length = static_cast<size_t>(open - record);
    while (name_length > 0 && record[name_length - 1] == ' ')
        --name_length;
    command.blanks = record + name_length != open;
    // No command's name is this long.
    if (name_length == 0 || name_length >= 64)
        return command;
    if (!io_command_lookup_span(record, name_length, &command.type, &command.subkind))
        command.type = command.subkind = -1;
    return command;
}

int io_read_creation(FigureReadContext* context, const char* record, FigObject** out_object)
{
    if (out_object)
        *out_object = nullptr;
    if (!context || !context->list || !record)
        return -1;
    RecordCommand command =
        context->command_record == record ? context->command : io_record_command(record);
    const char* open = command.open;
    if (!open)
        return 0;
    int32_t type = command.type, subkind = command.subkind;
    if (type < 0 || type >= IO_CMD_SET_ATTRIBUTES)
        return 0;

    ObjectList* list = context->list;
    ConstructionScope scope(list);
    const char* close = strrchr(record, ')');
    if (!close || close < open)
        return -1;
    CreationShape shape{0, 0, context->version.build};
    if (!io_family_creation_shape(type, subkind, record, &shape))
        return -1;
    RecordFields f = {open + 1, close};
    int32_t serial = 0;
    if (!io_field_serial(&f, &serial))
        return -1;
    int32_t parent_count = shape.parents;
    if (parent_count < 0) {
        // Every number after the serial is a parent.
        int32_t commas = 0;
        for (const char* p = open + 1; p < close; ++p)
            commas += *p == ',';
        parent_count = commas;
    }
    FigObject* fixed[8];
    FigObject** parents = fixed;
    if (parent_count > 8) {
        // Counts come from the text: a huge one fails on the first missing
        // serial, not on the allocation.
        if (parent_count > list->count)
            return -1;
        parents = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * static_cast<size_t>(parent_count)));
        if (!parents)
            return -1;
    }
    int result = -1;
    CreationInput input = {list,         type, subkind, parents, parent_count, obj_list_reuse_allowed(list) ? 1 : 0,
                           context->version.build};
    for (int32_t i = 0; i < parent_count; ++i) {
        int32_t parent_serial = 0;
        if (!io_field_serial(&f, &parent_serial) ||
            !(parents[i] = io_resolve_serial(&context->cache, list, parent_serial)))
            goto done;
    }
    if (FigObject* obj = io_family_construct(&input, &f)) {
        if (!io_family_link_members(context, obj, &f)) {
            obj_delete(list, &obj, nullptr, nullptr);
            goto done;
        }
        obj->details->text_number = serial;
        if (out_object)
            *out_object = obj;
        result = 1;
    }
done:
    if (parents != fixed)
        mem_free(parents);
    return result;
}
