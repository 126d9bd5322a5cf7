/*
 * Turns number values into the text shown for them, and reads text back as a constant value or as
 * a name of pi. txt_format_value writes the scientific form itself and falls back on
 * val_format_text, through a ValueText request, whenever a power of ten is not wanted or not
 * needed.
 */
#include "objects/text_values.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "kernel/util.h"
#include "objects/expr_parse.h"
#include "objects/value_text.h"

namespace {

// The fields not set here (localize, show_unit, sign_space) keep their defaults. The unit still
// matters for NUMBER_PI, which val_format_text writes as a signed π instead of digits.
ValueText plain_request(const NumberValue* v)
{
    ValueText t{};
    t.kind = v->status == NUMBER_ORDINARY ? VALUE_TEXT_NUMBER
             : v->status == NUMBER_INFINITE ? VALUE_TEXT_INFINITE
                                             : VALUE_TEXT_UNDEFINED;
    switch (v->value_type) {
    case NUMBER_DEGREES: t.unit = VALUE_UNIT_DEGREES; break;
    case NUMBER_RADIANS: t.unit = VALUE_UNIT_RADIANS; break;
    case NUMBER_PI: t.unit = VALUE_UNIT_PI; break;
    default: t.unit = VALUE_UNIT_LENGTH; break;
    }
    t.boolean = v->value_type == NUMBER_BOOLEAN ? 1 : 0;
    t.value = v->value;
    t.dimension = v->dimension;
    t.decimals = v->decimals;
    return t;
}

int plain_text(const NumberValue* v, char** out)
{
    const ValueText request = plain_request(v);
    *out = val_format_text(&request);
    return *out ? 1 : 0;
}

// The value as "%G" writes it, free of the C locale: six significant
// digits, an upper-case exponent of at least two digits when one is needed.
bool general_text(double value, char* buf, size_t size)
{
    // One byte is held back for the terminator. 2500000 gives "2.5e+06", while 123456 fits in six
    // digits and gets no exponent.
    std::to_chars_result r = std::to_chars(buf, buf + size - 1, value, std::chars_format::general, 6);
    if (r.ec != std::errc())
        return false;
    *r.ptr = '\0';
    for (char* p = buf; *p; ++p)
        if (*p == 'e')
            *p = 'E';
    return true;
}

}  // namespace

int txt_format_value(int scientific, const NumberValue* value, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!value)
        return 0;
    char digits[64];
    // The order matters: general_text runs last and fills digits, so beyond this test digits holds
    // an ordinary, non-zero number.
    if (!scientific || value->value == 0.0 || value->status != NUMBER_ORDINARY ||
        !general_text(value->value, digits, sizeof digits))
        return plain_text(value, out);
    char* e = std::strchr(digits, 'E');
    // Six significant digits that need no exponent read best as the plain
    // number, with the decimals the value asks for.
    if (!e)
        return plain_text(value, out);
    *e = '\0';
    // Reading "+06" as a number drops the plus sign and the leading zero, leaving 6.
    const long exponent = std::strtol(e + 1, nullptr, 10);
    char* mantissa = nullptr;
    const char* separator = num_decimal_separator();
    mantissa = str_replace_all(digits, ".", separator && *separator ? separator : ".");
    if (!mantissa)
        return 0;
    char power[24];
    std::to_chars_result r = std::to_chars(power, power + sizeof power - 1, exponent);
    *r.ptr = '\0';
    // A mantissa of 1 or -1 is left out but for its sign, so -1000000 reads as minus ten to the
    // sixth; null means the mantissa is written.
    const char* lead = std::strcmp(mantissa, "1") == 0 ? "" : std::strcmp(mantissa, "-1") == 0 ? "-" : nullptr;
    char* text = nullptr;
    bool ok = lead ? str_append(&text, lead) : str_append(&text, mantissa) && str_append(&text, " ");
    ok = ok && str_append(&text, "10<SUP>") && str_append(&text, power) && str_append(&text, "</SUP>");
    mem_free(mantissa);
    // An append that fails midway can leave a partial text, which is freed so that *out stays
    // null.
    if (!ok) {
        mem_free(text);
        return 0;
    }
    *out = text;
    return 1;
}

bool expr_text_is_valid(const char* text, NumberValue* out)
{
    // Set before any test, so a refused text leaves an undefined number in *out.
    if (out) {
        *out = NumberValue{};
        out->status = NUMBER_UNDEFINED;
    }
    if (!text || !out)
        return false;
    Expression e;
    expr_init(&e);
    bool valid = false;
    if (expr_parse(&e, text) == 1 && expr_is_constant(&e)) {
        int32_t variables = 0;
        ExprValue v = expr_value_undefined();
        expr_variable_count(&e, &variables);
        // The number is copied out before the expression is freed below.
        if (variables == 0 && expr_evaluate(nullptr, &e, &v) == 1) {
            *out = v.number;
            valid = true;
        }
    }
    expr_free(&e);
    return valid;
}

bool txt_is_pi_text(const char* text)
{
    if (!text)
        return false;
    // Just one leading minus is skipped, so "--pi" does not match.
    const char* word = *text == '-' ? text + 1 : text;
    // The words must match whole, but the UTF-8 bytes of π count anywhere, as in "2π".
    return std::strcmp(word, "pi") == 0 || std::strcmp(word, "Pi") == 0 || std::strcmp(word, "PI") == 0 ||
           std::strstr(text, "\xCF\x80") != nullptr;
}
