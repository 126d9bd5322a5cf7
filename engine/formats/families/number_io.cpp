// Creation records of numbers: free numbers with their unit, symbolic
// numbers and measures; free records of every number.
#include <cstring>

#include "formats/io_family_table.h"
#include "formats/io_values.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expr_value.h"

namespace {

// -1: every number of the record is a parent; 0: no such measure.
int32_t built_number_parents(int32_t subtype)
{
    if (subtype < SUB_X_COORDINATE || subtype > SUB_NUMBER_COPY)
        return 0;
    switch (subtype) {
    case SUB_DISTANCE:
    case SUB_CONDITION:
    case SUB_CONTAINER_PROPERTY: return 2;
    case SUB_ANGLE_3P: return 3;
    case SUB_INSIDE_COUNTER:
    case SUB_EXPRESSION_RESULT:
    case SUB_CALCULATOR_RESULT: return -1;
    default: return 1;
    }
}

bool number_shape(int32_t kind, int32_t subkind, const char* record, CreationShape* out)
{
    switch (kind) {
    case KIND_FREE_NUMBER: *out = {0, strchr(record, '"') ? 2 : 1}; return true;
    case KIND_SYMBOLIC_NUMBER: *out = {0, 1}; return true;
    case KIND_BUILT_NUMBER:
        *out = {built_number_parents(subkind), 0};
        return out->parents != 0;
    default: return false;
    }
}

FigObject* free_number(const CreationInput* in, RecordFields* f)
{
    ExprValue value = expr_value_zero();
    if (!io_field_number(f, &value.number.value))
        return nullptr;
    if (f->cursor) {
        // The unit text stays as written.
        char* unit = nullptr;
        if (!io_field_string(f, false, &unit))
            return nullptr;
        io_parse_unit(&value, unit);
        mem_free(unit);
    }
    FigObject* obj = obj_create_freenumber(in->list, 0);
    if (obj)
        obj_set_number_record(obj, &value.number);
    return obj;
}

FigObject* number_construct(const CreationInput* in, RecordFields* f)
{
    switch (in->kind) {
    case KIND_FREE_NUMBER: return free_number(in, f);
    case KIND_SYMBOLIC_NUMBER: {
        char* text = nullptr;
        if (!io_field_string(f, true, &text))
            return nullptr;
        FigObject* obj = obj_create_freesymbolicnumber(in->list, text);
        mem_free(text);
        return obj;
    }
    case KIND_BUILT_NUMBER:
        return obj_create_built_number(in->list, in->search, in->count, in->parents, in->subkind);
    default: return nullptr;
    }
}

bool number_write_values(TextBuf* record, FigObject* obj)
{
    void* data = obj_family_data(obj);
    switch (obj->kind) {
    case KIND_FREE_NUMBER: return io_put_number_record(record, static_cast<const FreeNumberData*>(data)->value);
    case KIND_SYMBOLIC_NUMBER:
        return io_put_string_value(record, static_cast<const SymbolicNumberData*>(data)->source, true);
    default: return true;
    }
}

// A free number is its own record; any other number stands alone as a free
// number of its value.
bool number_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    if (obj->kind == KIND_FREE_NUMBER)
        return io_put_free_start(record, obj, KIND_FREE_NUMBER, short_codes) && number_write_values(record, obj);
    const NumberValue* value = io_current_number(obj);
    return value && io_put_free_start(record, obj, KIND_FREE_NUMBER, short_codes) &&
           io_put_number_record(record, *value);
}

// A number carries a value, written free once what it is computed from
// stays out. A symbolic number without parents reads a source it refers
// to; written free it needs none of the objects it refers to.
uint32_t number_write_rules(const FigObject* obj)
{
    uint32_t rules = IO_WRITE_FREE | IO_WRITE_FREE_WITHOUT_PARENT;
    if (obj->kind == KIND_SYMBOLIC_NUMBER)
        rules |= IO_WRITE_FREE_ALONE | (obj->parent_count == 0 ? IO_WRITE_FREE_WITHOUT_REFERENCE : 0);
    return rules;
}

// Draws recorded but not yet replayed become the draws to replay.
void number_finish_read(FigObject* obj)
{
    if (obj->kind != KIND_BUILT_NUMBER)
        return;
    BuiltNumberData* data = static_cast<BuiltNumberData*>(obj_kind_data(obj));
    if (!data->input_text && data->result_text) {
        data->input_text = data->result_text;
        data->result_text = nullptr;
    }
}

}  // namespace

extern const FormatFamilyOps number_format_ops = {
    number_shape, number_construct, nullptr, number_write_values, number_write_free, number_write_rules, nullptr,
    number_finish_read, nullptr, IO_FINISH_NONE,
};
