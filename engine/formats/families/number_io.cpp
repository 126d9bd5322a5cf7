// Creation records of numbers: free numbers with their unit, symbolic
// numbers and measures; free records of every number.
#include <cstring>

#include "formats/io_family_table.h"
#include "formats/io_values.h"
#include "kernel/accessors.h"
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
    // The range test must come before the switch, whose default answers 1: without it a subtype
    // that is no measure at all would pass as a measure with one parent.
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

// Gives the number of parents, then the number of value fields. These counts have to agree with
// what number_construct reads and number_write_values writes for the same kind. False refuses the
// record: the kind belongs to another family, or the built subtype is unknown and has 0 parents.
bool number_shape(int32_t kind, int32_t subkind, const char* record, CreationShape* out)
{
    switch (kind) {
    // A quote in the record means that a unit string follows the value: 5 alone is one field, 5
    // with "cm" is two.
    case KIND_FREE_NUMBER: *out = {0, strchr(record, '"') ? 2 : 1}; return true;
    case KIND_SYMBOLIC_NUMBER: *out = {0, 1}; return true;
    case KIND_BUILT_NUMBER:
        *out = {built_number_parents(subkind), 0};
        return out->parents != 0;
    default: return false;
    }
}

// The object is created only after the value and the unit have been read, so a record that fails
// to read adds nothing to the list.
FigObject* free_number(const CreationInput* in, RecordFields* f)
{
    ExprValue value = expr_value_zero();
    if (!io_field_number(f, &value.number.value))
        return nullptr;
    // A null cursor means that the record ended after the value; the unit is optional and then
    // stays as expr_value_zero set it.
    if (f->cursor) {
        // The unit text stays as written.
        char* unit = nullptr;
        if (!io_field_string(f, false, &unit))
            return nullptr;
        io_parse_unit(&value, unit);
        mem_free(unit);
    }
    // The constructor takes only a plain number, so the object starts at 0 and then receives the
    // value and unit together as one record.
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
        // The source is read with true, as number_write_values writes it, so its escapes are
        // undone here; the unit in free_number is read with false.
        if (!io_field_string(f, true, &text))
            return nullptr;
        FigObject* obj = obj_create_freesymbolicnumber(in->list, text);
        // The text belongs to this function and is freed whether or not the object could be
        // created.
        mem_free(text);
        return obj;
    }
    case KIND_BUILT_NUMBER:
        // The parent count is passed along because measures of shape -1 take as many parents as
        // the record names.
        return obj_create_built_number(in->list, in->search, in->count, in->parents, in->subkind);
    default: return nullptr;
    }
}

// Adds the fields that number_construct reads back. A built number has none, so it succeeds with
// nothing written, in line with the 0 fields of its shape.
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
    // The value is fetched before the record is started, so a number without a current value fails
    // with nothing written.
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
    // A symbolic number without parents ends up with all four flags, one with parents with three,
    // and any other number with the first two.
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
    // The text changes hands instead of being copied: result_text is cleared so that the two
    // fields never own the same memory. Draws already waiting in input_text take precedence and
    // are not replaced.
    if (!data->input_text && data->result_text) {
        data->input_text = data->result_text;
        data->result_text = nullptr;
    }
}

// Writes the attribute only for a count of 0 or more. When the getter fails or gives a negative
// count, the attribute is left out.
void put_decimals(AttributeWriter& w, FigObject* obj)
{
    int32_t decimals = -1;
    if (obj_get_decimals(obj, &decimals) && decimals >= 0)
        io_attr_put_int(w, ATTR_NUMBERDECIMALS, decimals);
}

// Timer and user-change numbers keep their value only when the writer asks.
bool symbol_value_wanted(FigObject* obj)
{
    const char* source = static_cast<SymbolicNumberData*>(obj_kind_data(obj))->source;
    // The list may be null. Each of the two special sources then counts as not asked for, while
    // any other source is written without a look at the list.
    const ObjectList* list = obj->list;
    if (str_equal(source, "timer"))
        return list && list->write_flag_c;
    if (str_equal(source, "object_user_change"))
        return list && list->write_flag_d;
    return true;
}

// Writes the number, then a comma and the unit if there is one: 2.5 with the unit text cm becomes
// 2.5,cm. read_symbol_value splits at the first comma, so the number text itself must not contain
// one.
void write_symbol_value(AttributeWriter& w, FigObject* obj)
{
    if (!symbol_value_wanted(obj))
        return;
    ExprValue value = expr_value_zero();
    value.number = *obj_number_value(obj);
    char number[IO_NUMBER_TEXT_SIZE];
    io_format_number(value.number.value, nullptr, number);
    TextBuf unit = {};
    TextBuf text = {};
    // An earlier failure in w.ok skips all of this, and a failure here stays in w.ok for the
    // caller. Both buffers are freed below in either case, as one may be filled before a later
    // step fails.
    w.ok = w.ok && io_format_unit(&unit, &value) && buf_set(&text, number) &&
           (unit.length == 0 || (buf_append(",", &text) && buf_append(unit.data, &text)));
    if (w.ok)
        io_attr_put(w, ATTR_NUMBERSYMBOLVALUE, text.data);
    buf_free(&unit);
    buf_free(&text);
}

void number_write_attributes(AttributeWriter& w, FigObject* obj)
{
    switch (obj->kind) {
    case KIND_FREE_NUMBER:
        put_decimals(w, obj);
        // The pi mark is kept in value_type, apart from the value, so it travels as an attribute
        // of its own. read_number_pi puts it back on the number that the record has already built.
        if (obj_number_value(obj)->value_type == NUMBER_PI)
            io_attr_put(w, ATTR_NUMBERPI, "1");
        break;
    case KIND_BUILT_NUMBER:
        // The formula (a comparison word, a calculation, the names of an
        // expression's variables) and the random draws to replay.
        io_attr_put_escaped(w, ATTR_FACET, obj_number_formula(obj));
        io_attr_put_escaped(w, ATTR_RANDOMSEQUENCE, obj_get_number_display_text(obj));
        put_decimals(w, obj);
        break;
    case KIND_SYMBOLIC_NUMBER:
        write_symbol_value(w, obj);
        put_decimals(w, obj);
        break;
    default: put_decimals(w, obj); break;
    }
}

// Takes apart the text made by write_symbol_value. If the number does not read, the record is
// still set, with the starting value of expr_value_zero and whatever unit was found.
void read_symbol_value(FigObject* obj, const char* value)
{
    if (obj->kind != KIND_SYMBOLIC_NUMBER)
        return;
    ExprValue record = expr_value_zero();
    const char* p = value;
    double x = 0.0;
    if (io_attr_scan_lf(&p, &x))
        record.number.value = x;
    // The search starts at value, not at p, so the unit is found even when the number did not
    // read.
    const char* comma = std::strchr(value, ',');
    io_parse_unit(&record, comma ? comma + 1 : "");
    obj_set_number_record(obj, &record.number);
}

void read_decimals(FigObject* obj, const char* value)
{
    int32_t decimals = 0;
    if (!io_attr_read_int(value, &decimals))
        return;
    // The count is held between 0 and 7: -2 becomes 0 and 12 becomes 7. Text that is no integer
    // has already returned and changes nothing.
    obj_set_decimals(obj, decimals < 0 ? 0 : decimals > 7 ? 7 : decimals);
}

// Can only switch the mark on: a 0, an unreadable value or another kind of number leaves the
// object alone. The present record is copied first so that everything but value_type survives.
void read_number_pi(FigObject* obj, const char* value)
{
    int32_t on = 0;
    if (obj->kind != KIND_FREE_NUMBER || !io_attr_read_int_any_base(value, &on) || !on)
        return;
    NumberValue record = *obj_number_value(obj);
    record.value_type = NUMBER_PI;
    obj_set_number_record(obj, &record);
}

// Unknown codes and values that do not read are accepted, so they do not stop the reading of a
// figure. Only the formula and the random draws can return false, and only on a built number, when
// io_attr_with_unescaped fails.
bool number_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    FigObject* obj = r.obj;
    bool built = obj->kind == KIND_BUILT_NUMBER;
    switch (code) {
    case ATTR_FACET:
        return !built || io_attr_with_unescaped(value, [&](const char* text) { obj_set_number_formula(obj, text); });
    case ATTR_RANDOMSEQUENCE:
        return !built || io_attr_with_unescaped(value, [&](const char* text) { obj_set_number_input_text(obj, text); });
    case ATTR_NUMBERSYMBOLVALUE: read_symbol_value(obj, value); return true;
    case ATTR_NUMBERDECIMALS: read_decimals(obj, value); return true;
    case ATTR_NUMBERPI: read_number_pi(obj, value); return true;
    default: return true;
    }
}

}  // namespace

// A constexpr object at namespace scope is local to its file by default; extern makes the table
// reachable from others. Entries not assigned, such as offset, keep their default from the empty
// initializer.
extern constexpr FormatFamilyOps number_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = number_shape;
    ops.construct = number_construct;
    ops.write_values = number_write_values;
    ops.write_free = number_write_free;
    ops.write_rules = number_write_rules;
    ops.finish_read = number_finish_read;
    ops.write_attributes = number_write_attributes;
    ops.read_attribute = number_read_attribute;
    return ops;
}();
