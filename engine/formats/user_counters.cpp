/*
 * Writes the values of a figure's user-change counters into one text and puts such a text back
 * into a figure. The writer walks the object list while the reader looks objects up by identifier,
 * so matching identifiers tie the two together. Both rely on the shared number routines for the
 * values.
 */
#include "formats/user_counters.h"

#include <charconv>
#include <cstdint>

#include "formats/io_number.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"

int fig_user_counters_text(char** out, Figure* fig)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!fig || !fig->objects)
        return 0;
    StrBuf text = {};
    bool ok = true;
    bool first = true;
    for (FigObject* o = fig->objects->first; ok && o; o = o->next) {
        const NumberValue* value = obj_number_value(o);
        if (!obj_is_user_change_counter(o) || !value)
            continue;
        char number[IO_NUMBER_TEXT_SIZE];
        // The identifier has to be assigned before it is printed, and the chain stops at the first
        // failure. Counters 4 and 7 holding 3 and 5 give "(4,3),(7,5)".
        ok = obj_assign_id(fig->objects, o) && io_format_number(value->value, nullptr, number) &&
             (first || buf_append_str(&text, ",")) && buf_printf(&text, "(%d,", o->id) &&
             buf_append_str(&text, number) && buf_append_str(&text, ")");
        first = false;
    }
    if (!ok) {
        buf_free(&text);
        return 0;
    }
    *out = text.data ? text.data : str_dup("");
    // Without counters the buffer's data stays null and an empty copy takes its place; otherwise
    // the buffer itself passes to the caller, unfreed.
    return *out ? 1 : 0;
}

namespace {

// Reads "(" identifier "," value ")" at p; the byte after it in *next.
bool read_item(const char* p, int32_t* id, double* value, const char** next)
{
    if (*p != '(')
        return false;
    ++p;
    const char* end = p;
    while (*end && *end != ',')
        ++end;
    // The identifier must fill the whole span up to the comma: "(,5)" and "(4x,5)" both fail.
    std::from_chars_result r = std::from_chars(p, end, *id);
    if (r.ec != std::errc() || r.ptr != end || *end != ',')
        return false;
    const char* stop = nullptr;
    if (!io_parse_number(end + 1, value, &stop) || *stop != ')')
        return false;
    *next = stop + 1;
    return true;
}

}  // namespace

int fig_user_counters_apply(const char* text, Figure* fig)
{
    if (!text || !fig || !fig->objects)
        return 0;
    for (const char* p = text; *p;) {
        int32_t id = 0;
        double value = 0.0;
        if (!read_item(p, &id, &value, &p))
            return 0;
        FigObject* target = obj_list_find_by_id(fig->objects, id);
        // An unknown identifier is skipped, and the items after it still apply.
        if (target && obj_set_or_add_number(target, 0, value))
            obj_mark_changed(target);
        if (*p == ',')
            ++p;
        else if (*p)
            return 0;
    }
    return 1;
}
