/*
 * Finds the value record inside a number whatever its kind, so that callers need not know the
 * layout of each kind's data, and releases the strings that symbolic and built numbers own.
 */
#include "kernel/number_value.h"

#include "kernel/kinds/family_ops.h"
#include "kernel/object.h"
#include "kernel/util.h"

NumberValue* obj_number_value(FigObject* obj)
{
    if (!obj)
        return nullptr;
    switch (obj->kind) {
    case KIND_FREE_NUMBER:
        return &static_cast<FreeNumberData*>(obj_kind_data(obj))->value;
    case KIND_BUILT_NUMBER:
        return &static_cast<BuiltNumberData*>(obj_kind_data(obj))->value;
    case KIND_SYMBOLIC_NUMBER:
        return &static_cast<SymbolicNumberData*>(obj_kind_data(obj))->value;
    // A macro number's family data is itself the value record; the other three kinds hold theirs
    // as a member of a larger struct.
    case KIND_MACRO_NUMBER:
        return static_cast<NumberValue*>(obj_family_data(obj));
    default:
        return nullptr;
    }
}

// The measures of built numbers arrive with their own module; until then a
// built number is indeterminate.
int obj_number_compute(FigObject* /*obj*/)
{
    return 0;
}

int obj_number_parents_valid(FigObject* const* /*parents*/, int32_t /*count*/, int32_t /*kind*/,
                             int32_t /*subtype*/)
{
    return 1;
}

// Releases the strings inside the record, not the record. Kinds without strings have nothing to
// release and still give 1; a null object gives 0.
int obj_number_free_data(FigObject* obj)
{
    if (!obj)
        return 0;
    if (obj->kind == KIND_SYMBOLIC_NUMBER) {
        str_free(&static_cast<SymbolicNumberData*>(obj_kind_data(obj))->source);
    } else if (obj->kind == KIND_BUILT_NUMBER) {
        BuiltNumberData* data = static_cast<BuiltNumberData*>(obj_kind_data(obj));
        str_free(&data->formula);
        str_free(&data->input_text);
        str_free(&data->result_text);
    }
    return 1;
}
