// The number family (kinds 30-32 and 95): value records, and what the
// kernel does with them. The measures of built numbers arrive with their own
// module; until then a built number computes to indeterminate.

#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/number_value.h"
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
    case KIND_MACRO_NUMBER:
        return static_cast<NumberValue*>(obj_family_data(obj));
    default:
        return nullptr;
    }
}

int obj_number_parameter(FigObject* number, int as_angle, double* out)
{
    const NumberValue* v = obj_number_value(number);
    if (!out || !v || v->status != NUMBER_ORDINARY || !std::isfinite(v->value))
        return 0;
    *out = as_angle && v->value_type != NUMBER_RADIANS ? v->value * GEO_DEGREES_TO_RADIANS : v->value;
    return 1;
}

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

int32_t obj_number_build_subtype(FigObject* obj)
{
    return obj && obj->kind == KIND_BUILT_NUMBER ? static_cast<BuiltNumberData*>(obj_kind_data(obj))->subtype : 0;
}

constexpr FamilyOps number_family_ops = [] {
    FamilyOps ops = {};
    ops.free_data = obj_number_free_data;
    ops.build_subtype = obj_number_build_subtype;
    return ops;
}();
