// Creation records of questions: the corner, then the configuration text
// as the record's string.
#include "formats/io_family_table.h"
#include "formats/io_values.h"
#include "kernel/dispatch.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/mcq_kind.h"

namespace {

// The three values are the corner's x and y and the configuration text, in the order mcq_construct
// reads them.
bool mcq_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, 3};
    return kind == KIND_MCQ;
}

FigObject* mcq_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind != KIND_MCQ)
        return nullptr;
    Vec2 corner{};
    char* text = nullptr;
    // All the fields are read before the question is created, so a short or malformed record
    // returns null without touching the list.
    if (!io_field_number(f, &corner.x) || !io_field_number(f, &corner.y) || !io_field_string(f, true, &text))
        return nullptr;
    ObjectList* list = in->list;
    // The list's size before creation is kept for io_refuse_new, which needs it when a setter
    // turns the record down.
    const int32_t before = list->count;
    FigObject* obj = obj_create_freemcq(list);
    const bool ok = obj && obj_set_mcq_position(obj, &corner) && obj_set_mcq_from_text(obj, text);
    mem_free(text);
    return ok ? obj : io_refuse_new(list, obj, before);
}

// Without question data text stays null, and the chain then stops before it reaches d->x. The text
// is released on success and on failure alike.
bool mcq_write_values(TextBuf* record, FigObject* obj)
{
    const McqData* d = obj_mcq_data(obj);
    char* text = d ? mcq_to_text(obj) : nullptr;
    const bool ok = text && io_put_numbers(record, {d->x, d->y}) && io_put_string_value(record, text, true);
    mem_free(text);
    return ok;
}

uint32_t mcq_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

// Moves the question by giving the shifted corner to the position setter. The data pointer is used
// unchecked, so obj must be a question.
void mcq_offset(FigObject* obj, double dx, double dy)
{
    const McqData* d = obj_mcq_data(obj);
    const Vec2 corner = {d->x + dx, d->y + dy};
    obj_set_mcq_position(obj, &corner);
}

}  // namespace

extern constexpr FormatFamilyOps mcq_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = mcq_shape;
    ops.construct = mcq_construct;
    ops.write_values = mcq_write_values;
    ops.write_rules = mcq_write_rules;
    ops.offset = mcq_offset;
    return ops;
}();
