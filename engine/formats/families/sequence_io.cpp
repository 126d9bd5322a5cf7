// Creation records of recorded sequences: number, rectangle and name.
#include "formats/io_family_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/util.h"

namespace {

bool sequence_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, 6};
    return kind == KIND_SEQUENCE;
}

FigObject* sequence_construct(const CreationInput* in, RecordFields* f)
{
    double number, v[4];
    if (in->kind != KIND_SEQUENCE || !io_field_number(f, &number))
        return nullptr;
    for (double& value : v)
        if (!io_field_number(f, &value))
            return nullptr;
    char* text = nullptr;
    if (!io_field_string(f, true, &text))
        return nullptr;
    // The number is an unsigned 32-bit value; kept bit for bit.
    int32_t id = 0;
    if (number >= 0 && number <= 4294967295.0)
        id = static_cast<int32_t>(static_cast<uint32_t>(number));
    FigObject* obj = obj_create_sequence(in->list, id, text, v[0], v[1], v[2], v[3]);
    mem_free(text);
    return obj;
}

// The text is escaped like every string: a quote or parenthesis in it must
// not end the record for the reader.
bool sequence_write_values(TextBuf* record, FigObject* obj)
{
    const SequenceData* d = obj_sequence_data(obj);
    return io_put_number_value(record, static_cast<double>(static_cast<uint32_t>(d->number))) &&
           io_put_numbers(record, {d->rect[0], d->rect[2], d->rect[1], d->rect[3]}) &&
           io_put_string_value(record, d->name, true);
}

bool sequence_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    return io_put_free_start(record, obj, KIND_SEQUENCE, short_codes) && sequence_write_values(record, obj);
}

uint32_t sequence_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

}  // namespace

extern constexpr FormatFamilyOps sequence_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = sequence_shape;
    ops.construct = sequence_construct;
    ops.write_values = sequence_write_values;
    ops.write_free = sequence_write_free;
    ops.write_rules = sequence_write_rules;
    return ops;
}();
