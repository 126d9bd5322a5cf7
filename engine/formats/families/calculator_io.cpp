// Records of the figure's calculator: its top-left corner, then its four
// switches as the "calculatorconfig" attribute.
#include <cstring>
#include <string>

#include "formats/io_family_table.h"
#include "formats/io_values.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/calculator_kind.h"

namespace {

// Saves and restores the figure's calculator as a free-standing record of two numbers, the corner,
// with its four switches in one attribute of words joined by bars. The constructor only places the
// object; the switches are set later, when the attribute is read. Writer and reader must use the
// same words, since a word the reader does not find leaves its switch on.
bool calculator_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    if (kind != KIND_CALCULATOR)
        return false;
    *out = {0, 2};
    return true;
}

// The figure's one calculator, placed at the record's corner.
FigObject* calculator_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind != KIND_CALCULATOR)
        return nullptr;
    Vec2 corner{};
    if (!io_field_number(f, &corner.x) || !io_field_number(f, &corner.y))
        return nullptr;
    ObjectList* list = in->list;
    const int32_t before = list->count;
    FigObject* obj = obj_create_calculator(list);
    // A calculator that cannot be placed is handed back with the list's earlier count, and the
    // record fails.
    if (obj && !obj_set_calculator_position(obj, &corner))
        return io_refuse_new(list, obj, before);
    return obj;
}

bool calculator_write_values(TextBuf* record, FigObject* obj)
{
    const CalculatorData* d = calc_data(obj);
    return d && io_put_numbers(record, {d->x, d->y});
}

uint32_t calculator_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

void calculator_write_attributes(AttributeWriter& w, FigObject* obj)
{
    const CalculatorData* d = calc_data(obj);
    // The keyboard word is written in either case, the others only for a switch that is off. With
    // standard keys and show_values off, the text is "kbd_standard|symbols_dpy".
    std::string config = d->phone_order ? "kbd_cellphone" : "kbd_standard";
    if (!d->auto_evaluate)
        config += "|manual_eval";
    if (!d->show_values)
        config += "|symbols_dpy";
    if (!d->mode_toggle)
        config += "|no_expr_mode_button";
    io_attr_put(w, ATTR_CALCULATORCONFIG, config.c_str());
}

bool has_word(const char* value, const char* word)
{
    const size_t n = std::strlen(word);
    // A hit inside a longer word is passed over and the search goes on behind it: in
    // "xmanual_eval|manual_eval" the first hit fails on the x before it and the second one counts.
    for (const char* p = value; (p = std::strstr(p, word)) != nullptr; p += n) {
        // The test for the start of the text comes first, so p[-1] is not read before the
        // beginning.
        const bool starts = p == value || p[-1] == '|';
        const bool ends = p[n] == 0 || p[n] == '|';
        if (starts && ends)
            return true;
    }
    return false;
}

// Every switch starts on; the words turn them off.
bool calculator_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    if (code != ATTR_CALCULATORCONFIG || !value)
        return true;
    CalcOptions o{};
    if (!calc_get_options(&o, r.obj))
        return true;
    // Standard order needs its own word and no "kbd_cellphone"; with both words or neither,
    // phone_order becomes 1.
    o.phone_order = has_word(value, "kbd_standard") && !has_word(value, "kbd_cellphone") ? 0 : 1;
    o.auto_evaluate = has_word(value, "manual_eval") ? 0 : 1;
    o.show_values = has_word(value, "symbols_dpy") ? 0 : 1;
    o.mode_toggle = has_word(value, "no_expr_mode_button") ? 0 : 1;
    calc_set_options(&o, r.obj);
    return true;
}

void calculator_offset(FigObject* obj, double dx, double dy)
{
    const CalculatorData* d = calc_data(obj);
    // The shift is added to the present corner and goes through the same setter the constructor
    // uses.
    const Vec2 corner = {d->x + dx, d->y + dy};
    obj_set_calculator_position(obj, &corner);
}

}  // namespace

extern constexpr FormatFamilyOps calculator_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = calculator_shape;
    ops.construct = calculator_construct;
    ops.write_values = calculator_write_values;
    ops.write_rules = calculator_write_rules;
    ops.write_attributes = calculator_write_attributes;
    ops.read_attribute = calculator_read_attribute;
    ops.offset = calculator_offset;
    return ops;
}();
