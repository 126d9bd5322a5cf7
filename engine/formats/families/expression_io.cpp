// Creation records of expressions: the expression's text.
#include "formats/io_family_table.h"
#include "kernel/accessors.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"

namespace {

// The shape is filled in for every kind; only the return value says whether it applies.
bool expression_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, 1};
    return kind == KIND_EXPRESSION;
}

FigObject* expression_construct(const CreationInput* in, RecordFields* f)
{
    char* text = nullptr;
    // The kind is tested first, so no field is consumed and no string allocated for a foreign
    // kind.
    if (in->kind != KIND_EXPRESSION || !io_field_string(f, true, &text))
        return nullptr;
    FigObject* obj = obj_create_expression(in->list, text);
    // The string belongs to this function, so it is released whether or not the expression could
    // be created from it.
    mem_free(text);
    return obj;
}

bool expression_write_values(TextBuf* record, FigObject* obj)
{
    char* text = nullptr;
    if (!obj_get_expression_text(obj, &text))
        return false;
    // Mathematical signs go back to ASCII so that the text reads on any
    // machine; the parser takes both forms.
    bool ok = str_from_math_signs(&text, true) && io_put_string_value(record, text, true);
    // The converted text is released even when the conversion or the writing failed.
    mem_free(text);
    return ok;
}

// Puts the free-record start in front of the same values as an ordinary record, so both forms
// carry the text in the same way.
bool expression_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    return io_put_free_start(record, obj, KIND_EXPRESSION, short_codes) && expression_write_values(record, obj);
}

// An expression's shape has no parents, so it can be written free without looking at the object.
uint32_t expression_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

}  // namespace

extern constexpr FormatFamilyOps expression_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = expression_shape;
    ops.construct = expression_construct;
    ops.write_values = expression_write_values;
    ops.write_free = expression_write_free;
    ops.write_rules = expression_write_rules;
    return ops;
}();
