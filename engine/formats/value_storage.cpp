// Storage texts of values, written with the figure text's number and unit
// forms so that equal values compare equal whatever the locale.

#include "formats/value_storage.h"

#include <string>

#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/accessors.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_value.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/expr_value.h"
#include "objects/expression_kind.h"
#include "objects/text_kind.h"

namespace {

std::string number_form(double value)
{
    char text[IO_NUMBER_TEXT_SIZE];
    io_format_number(value, nullptr, text);
    return text;
}

// The number a fraction term shows: a label with exactly one parent.
const NumberValue* term_value(FigObject* term)
{
    if (!obj_is_label(term) || term->parent_count != 1)
        return nullptr;
    // Also null when the parent carries no number, which makes fraction_text fail.
    return obj_number_value(term->parents[0]);
}

// A bar or unit text is first traced to its fraction, so a part gives the same text as the whole.
// Terms 1 and 2 give "1/2"; a π numerator makes it "1/2,PI_num", the marks following both numbers.
bool fraction_text(FigObject* obj, std::string* out)
{
    FigObject* fraction = obj_is_fraction(obj) ? obj : obj_get_fraction(obj);
    if (!fraction)
        return false;
    const NumberValue* top = term_value(obj_get_fraction_numerator(fraction));
    const NumberValue* bottom = term_value(obj_get_fraction_denominator(fraction));
    if (!top || !bottom)
        return false;
    *out = number_form(top->value) + "/" + number_form(bottom->value);
    if (top->value_type == NUMBER_PI)
        *out += ",PI_num";
    if (bottom->value_type == NUMBER_PI)
        *out += ",PI_den";
    return true;
}

// Appends the unit before the π mark, and each brings its own comma, so a unitless π multiple of 2
// gives "2,PI".
bool number_text(const NumberValue& n, std::string* out)
{
    *out = number_form(n.value);
    // The unit formatter takes an expression value, so the number is wrapped in an otherwise zero
    // one.
    ExprValue value = expr_value_zero();
    value.number = n;
    TextBuf unit = {};
    const bool ok = io_format_unit(&unit, &value) != 0;
    if (ok && unit.length > 0)
        *out += std::string(",") + unit.data;
    buf_free(&unit);
    if (n.value_type == NUMBER_PI)
        *out += ",PI";
    return ok;
}

bool is_fraction_part(FigObject* obj)
{
    return obj_is_fraction_bar_text(obj) || obj_is_fraction_unit_text(obj);
}

}  // namespace

int obj_value_storage_text(FigObject* obj, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!obj)
        return 0;
    // Fraction parts are kept out of this branch even when they carry text data, so that they
    // store the fraction's value below and not their own markup.
    if (obj_text_data(obj) && !is_fraction_part(obj))
        return obj_get_text_content(obj, out);
    if (obj_is_expression(obj))
        return obj_get_expression_text(obj, out);
    std::string text;
    if (is_fraction_part(obj) || obj_is_fraction(obj)) {
        if (!fraction_text(obj, &text))
            return 0;
    } else if (const NumberValue* n = obj_is_number(obj) ? obj_number_value(obj) : nullptr) {
        if (!number_text(*n, &text))
            return 0;
    } else {
        // Any other kind succeeds with *out still null, so a caller has to test the pointer as
        // well as the result.
        return 1;
    }
    return str_dup_to(text.c_str(), out);
}
