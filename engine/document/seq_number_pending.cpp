/*
 * Turns the present value of a number-like object into an object value input, clearing the record
 * first so that a failure leaves nothing half filled.
 */
#include "document/seq_number_pending.h"

#include "kernel/number_value.h"
#include "kernel/util.h"
#include "tools/seq_capture.h"

namespace {

constexpr int32_t kObjectValue = 7;

}  // namespace

int seq_number_input(StepRecord* out, FigObject* number)
{
    if (!out)
        return 0;
    seq_step_record_clear(out);
    const NumberValue* value = number ? obj_number_value(number) : nullptr;
    if (!value)
        return 0;
    out->type = kObjectValue;
    out->number_value = value->value;
    out->object = number;
    const char* type = value->value_type == NUMBER_BOOLEAN ? "bool" : value->value_type == NUMBER_PI ? "pi" : nullptr;
    // Other value types leave the type text null; a failed copy undoes the whole record.
    if (type && !(out->number_type = str_dup(type))) {
        seq_step_record_clear(out);
        return 0;
    }
    return 1;
}
