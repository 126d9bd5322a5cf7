// Creation records of traces: the traced object, an optional control number
// and the ring's capacity; images of traces name only their parents. The
// samples themselves are never written: a trace read back starts empty.
#include <cstring>

#include "formats/io_family_table.h"
#include "kernel/kinds/trace.h"
#include "kernel/object_list.h"

namespace {

// Every field between the serial and the capacity is a parent.
int32_t fields_after_serial(const char* record)
{
    const char* open = record ? std::strchr(record, '(') : nullptr;
    const char* close = record ? std::strrchr(record, ')') : nullptr;
    int32_t commas = 0;
    for (const char* p = open; p && close && p < close; ++p)
        commas += *p == ',';
    return commas;
}

bool trace_shape(int32_t kind, int32_t subkind, const char* record, CreationShape* out)
{
    if (kind == KIND_TRACE) {
        *out = {fields_after_serial(record) - 1, 1};
        return out->parents == 1 || out->parents == 2;
    }
    if (kind == KIND_BUILT_TRACE) {
        *out = {io_transform_parent_count(BLOCK_TRACE, subkind), 0};
        return out->parents != 0;
    }
    return false;
}

FigObject* trace_construct(const CreationInput* in, RecordFields* f)
{
    FigObject** p = in->parents;
    if (in->kind == KIND_BUILT_TRACE)
        return obj_create_built_trace(in->list, in->search, in->count, p, in->subkind);
    // The capacity is checked before the trace exists, so that a huge one
    // in a damaged text is refused without a ring being made for it.
    int32_t capacity = 0;
    if (in->kind != KIND_TRACE || !io_field_integer(f, &capacity) || capacity < 0 ||
        capacity > TRACE_CAPACITY_MAX)
        return nullptr;
    int32_t before = in->list->count;
    FigObject* trace = obj_create_trace(in->list, p[0], in->count > 1 ? p[1] : nullptr);
    if (trace && !obj_set_trace_capacity(trace, capacity))
        return io_refuse_new(in->list, trace, before);
    return trace;
}

bool trace_write_values(TextBuf* record, FigObject* obj)
{
    if (obj->kind != KIND_TRACE)
        return true;
    int32_t capacity = 0;
    return obj_get_trace_capacity(obj, &capacity) && io_put_int_value(record, capacity);
}

}  // namespace

extern constexpr FormatFamilyOps trace_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = trace_shape;
    ops.construct = trace_construct;
    ops.write_values = trace_write_values;
    return ops;
}();
