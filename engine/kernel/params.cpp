/*
 * Moves an object's parameters between name="value" text and its parsed list, leaving the parsing
 * to the keyvalue routines, and reads the integer kept under "class".
 */
#include "kernel/params.h"

#include <charconv>
#include <cstring>

#include "kernel/keyvalue.h"
#include "kernel/object.h"
#include "kernel/util.h"

int obj_get_params_text(const FigObject* obj, char** out)
{
    if (out)
        *out = nullptr;
    if (!obj || !out)
        return 0;
    if (!obj_properties(obj))
        return 1;
    return kv_get_text(obj_properties(obj), out);
}

int obj_set_params(const char* text, FigObject* obj)
{
    if (!obj)
        return 0;
    return kv_replace_text(obj_properties_holder(obj), text);
}

int obj_get_params_class(const FigObject* obj, int32_t* out_value)
{
    if (out_value)
        *out_value = 0;
    char* value = nullptr;
    if (!obj || !out_value || !obj_properties(obj) || !kv_get(obj_properties(obj), "class", &value) || !value)
        return 0;
    // std::from_chars takes a minus sign but neither leading blanks nor a plus, so these are
    // skipped first: " +12" gives 12.
    const char* p = value;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+')
        ++p;
    int32_t n = 0;
    std::from_chars_result r = std::from_chars(p, p + std::strlen(p), n);
    // Freed only after the parse, because p points into this text. Out-of-range numbers arrive
    // here as an error in r.ec.
    str_free(&value);
    if (r.ec != std::errc() || n == 0)
        return 0;
    *out_value = n;
    return 1;
}
