// Creation records of macros (create_macro: the counts and serials of the
// inputs and results, then the construction's own figure text, escaped)
// and of macro instances (create_macroinst: the macro and the inputs as
// parents, then the result index), and the figure-text writer and reader
// that the macro family records and rebuilds its construction with.
#include <cstring>

#include "formats/io_family_table.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/kind_table.h"
#include "kernel/util.h"
#include "objects/macro_kind.h"

namespace {

int32_t commas_between(const char* begin, const char* end)
{
    int32_t commas = 0;
    for (const char* p = begin; p < end; ++p)
        commas += *p == ',';
    return commas;
}

bool macro_shape(int32_t kind, int32_t, const char* record, CreationShape* out)
{
    if (kind == KIND_MACRO) {
        *out = {0, -1};
        return true;
    }
    // The macro and the inputs, then the index: every comma but the one
    // before the index ends a parent.
    const char* open = record ? std::strchr(record, '(') : nullptr;
    const char* close = record ? std::strrchr(record, ')') : nullptr;
    if (!obj_kind_is_macro_instance(kind) || !open || !close || close < open)
        return false;
    int32_t parents = commas_between(open, close) - 1;
    if (parents < 2)
        return false;
    *out = {parents, 1};
    return true;
}

// Reads `count` serials of the embedded text into a new array.
bool read_serials(RecordFields* f, int32_t count, int32_t** out)
{
    *out = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * static_cast<size_t>(count)));
    if (!*out)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!io_field_integer(f, &(*out)[i]) || (*out)[i] < 1)
            return false;
    return true;
}

FigObject* construct_macro(const CreationInput* in, RecordFields* f)
{
    // Every value before the text is a number: the counts must account
    // for exactly the commas in front of its opening quote.
    const char* quote = f->cursor ? std::strchr(f->cursor, '"') : nullptr;
    if (!quote || quote > f->close)
        return nullptr;
    int32_t numbers = commas_between(f->cursor, quote);
    int32_t ni = 0, nf = 0;
    int32_t* initials = nullptr;
    int32_t* finals = nullptr;
    char* text = nullptr;
    FigObject* macro = nullptr;
    if (io_field_integer(f, &ni) && ni >= 1 && ni < numbers && read_serials(f, ni, &initials) &&
        io_field_integer(f, &nf) && nf >= 1 && numbers == ni + nf + 2 && read_serials(f, nf, &finals) &&
        io_field_string(f, true, &text))
        macro = obj_create_macro(in->list, text, ni, initials, nf, finals);
    mem_free(initials);
    mem_free(finals);
    mem_free(text);
    return macro;
}

FigObject* macro_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind == KIND_MACRO)
        return construct_macro(in, f);
    int32_t index = 0;
    if (!io_field_integer(f, &index))
        return nullptr;
    return obj_create_macroinst(in->list, in->count, in->parents, index, 0);
}

bool put_indexes(TextBuf* record, const int32_t* indexes, int32_t count)
{
    if (!io_put_int_value(record, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!io_put_int_value(record, indexes[i]))
            return false;
    return true;
}

bool macro_write_values(TextBuf* record, FigObject* obj)
{
    if (obj_is_macro_instance(obj))
        return io_put_int_value(record, obj_macro_instance_index(obj));
    const MacroData* d = obj_macro_data(obj);
    return d && d->text && put_indexes(record, d->input_indexes, d->input_count) &&
           put_indexes(record, d->result_indexes, d->result_count) && io_put_string_value(record, d->text, true);
}

bool macro_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    return io_put_free_start(record, obj, KIND_MACRO, short_codes) && macro_write_values(record, obj);
}

uint32_t macro_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

// ---- The construction's figure text ---------------------------------------------------------

struct MarkedFilter {
    const MacroMarks* marks;
};

// The marked objects, and the actions that a marked object drives.
int marked_filter(FigObject* obj, void* data)
{
    const MacroMarks* marks = static_cast<MarkedFilter*>(data)->marks;
    if (macro_marked(marks, obj))
        return 1;
    return obj_is_action(obj) && obj->parent_count > 0 && macro_marked(marks, obj->parents[0]) ? 1 : 0;
}

// Each chunk on a line of its own, ended by "\n" alone: a carriage return
// would not survive the escaped string of the create_macro record, and the
// macro must read back with the very text it was written with.
int append_line(const char* chunk, void* output)
{
    return io_out_append(chunk, output) && io_out_append("\n", output) ? 1 : 0;
}

int write_marked(ObjectList* list, const MacroMarks* marks, char** out_text, int32_t* out_length)
{
    if (!out_text || !out_length)
        return 0;
    *out_text = nullptr;
    *out_length = 0;
    if (!list || !marks)
        return 0;
    MarkedFilter data = {marks};
    ObjectFilter filter = {marked_filter, &data};
    FigureOutput output = {};
    bool ok = io_write_objects(&filter, append_line, list, &output) == 1 && output.length > 0;
    if (ok) {
        *out_text = static_cast<char*>(mem_alloc_zeroed(static_cast<size_t>(output.length) + 1));
        ok = *out_text != nullptr;
    }
    if (ok) {
        std::memcpy(*out_text, output.data, static_cast<size_t>(output.length));
        *out_length = output.length;
    }
    mem_free(output.data);
    return ok ? 1 : 0;
}

int read_text(ObjectList* list, const char* text, int32_t length)
{
    if (!list || !text || length <= 0)
        return 0;
    CharSource source = {};
    source.length = length;
    source.data = text;
    return io_read_objects(list, io_char_source_next, &source, nullptr, 0, nullptr);
}

}  // namespace

extern constexpr MacroTextServices macro_text_services = {write_marked, read_text};

extern constexpr FormatFamilyOps macro_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = macro_shape;
    ops.construct = macro_construct;
    ops.write_values = macro_write_values;
    ops.write_free = macro_write_free;
    ops.write_rules = macro_write_rules;
    return ops;
}();
