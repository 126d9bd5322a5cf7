// Creation records of buttons: centre, scale and icon name; their script,
// firing style and icon background travel as attributes.
#include <cstring>

#include "formats/io_family_table.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/button_kind.h"

namespace {

// Saves and restores the three kinds of button: one that stands alone and two that are built on a
// macro or a sequence as their single parent. The record holds the centre, the scale and the icon,
// and the constructor also accepts a longer form that gives a box. Script, style with pressed
// state, and icon background are attributes, applied after the object exists. The free-standing
// record reuses the writer of the plain values, so both forms stay alike.
bool button_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_BUTTON_ICON: *out = {0, 4}; return true;
    case KIND_BUTTON_MACRO:
    case KIND_BUTTON_SEQUENCE: *out = {1, 4}; return true;
    default: return false;
    }
}

FigObject* create_for(const CreationInput* in)
{
    switch (in->kind) {
    case KIND_BUTTON_ICON: return obj_create_button_icon(in->list);
    case KIND_BUTTON_MACRO: return obj_create_button_of_macro(in->list, in->parents[0]);
    case KIND_BUTTON_SEQUENCE: return obj_create_button_of_sequence(in->list, in->parents[0]);
    default: return nullptr;
    }
}

// Whether the next field is the closing string rather than a number.
bool string_follows(const RecordFields* f)
{
    // Works on a copy of the cursor, so looking ahead consumes nothing and the next field is read
    // from the same place.
    const char* p = f->cursor;
    while (p && p < f->close && *p == ' ')
        ++p;
    // The end of the record counts as a string too; the missing icon then fails in io_field_string
    // instead of being taken for a missing height.
    return !p || p >= f->close || *p == '"';
}

FigObject* button_construct(const CreationInput* in, RecordFields* f)
{
    Vec2 centre;
    double scale_or_width = 1.0;
    // The third number is ambiguous until the next field is seen: a scale when the icon follows, a
    // width when another number does.
    if (!io_field_number(f, &centre.x) || !io_field_number(f, &centre.y) || !io_field_number(f, &scale_or_width))
        return nullptr;
    // Older texts give the box by its corner and size (x, y, w, h, icon);
    // the size then stays the default one.
    bool by_corner = !string_follows(f);
    double height = 0.0;
    if (by_corner && !io_field_number(f, &height))
        return nullptr;
    if (by_corner) {
        // Turns the corner into the centre the setter takes: a box at 10, 20 of size 40 by 30
        // gives the centre 30, 35.
        centre.x += scale_or_width * 0.5;
        centre.y += height * 0.5;
    }
    char* icon = nullptr;
    if (!io_field_string(f, true, &icon))
        return nullptr;
    ObjectList* list = in->list;
    int32_t before = list->count;
    FigObject* obj = create_for(in);
    // In the box form the third number is a width, so it must not reach btn_set_scale. If any
    // setter refuses, the new button is given up as a whole rather than kept half set.
    if (obj && (!btn_set_position(obj, &centre) || (!by_corner && !btn_set_scale(scale_or_width, obj)) ||
                !btn_icon_set(obj, icon)))
        obj = io_refuse_new(list, obj, before);
    mem_free(icon);
    return obj;
}

bool button_write_values(TextBuf* record, FigObject* obj)
{
    const ButtonData* d = obj_button_data(obj);
    // The three numbers and the icon go out in the order the constructor reads them; a missing
    // icon becomes an empty string, since the field itself must be there.
    return d && io_put_numbers(record, {d->x, d->y, d->scale}) && io_put_string_value(record, d->icon ? d->icon : "", true);
}

bool button_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    return io_put_free_start(record, obj, obj->kind, short_codes) && button_write_values(record, obj);
}

// A macro or sequence button is written with what it is built on; an icon
// button stands alone.
uint32_t button_write_rules(const FigObject* obj)
{
    return obj_is_macro_button(obj) || obj_is_sequence_button(obj) ? 0 : IO_WRITE_FREE;
}

void button_offset(FigObject* obj, double dx, double dy)
{
    if (const ButtonData* d = obj_button_data(obj)) {
        Vec2 centre = {d->x + dx, d->y + dy};
        btn_set_position(obj, &centre);
    }
}

const char* style_state_text(const ButtonData* d)
{
    switch (d->style) {
    // Only a toggle button records whether it is pressed; the other two styles have no state word
    // and so read back as released.
    case BUTTON_TOGGLE: return d->pressed == BUTTON_PRESSED ? "toggle_button|pushed" : "toggle_button|released";
    case BUTTON_PUSH: return "auto_up_toggle_button";
    default: return "push_button";
    }
}

void button_write_attributes(AttributeWriter& w, FigObject* obj)
{
    const ButtonData* d = obj_button_data(obj);
    if (!d)
        return;
    // An absent or empty script writes no attribute at all.
    if (d->action_text && *d->action_text)
        io_attr_put_escaped(w, ATTR_COMMAND, d->action_text);
    io_attr_put(w, ATTR_BUTTONSTYLESTATE, style_state_text(d));
    if (obj_get_button_option(obj))
        io_attr_put(w, ATTR_BUTTONICONBACKGROUND, "1");
}

// "auto_up_toggle_button" holds "toggle_button": the words are tried in
// this order.
int32_t style_of(const char* value)
{
    if (std::strstr(value, "push_button"))
        return BUTTON_CLICK;
    if (std::strstr(value, "auto_up_toggle_button"))
        return BUTTON_PUSH;
    // Text with none of the known words falls back to the click style.
    return std::strstr(value, "toggle_button") ? BUTTON_TOGGLE : BUTTON_CLICK;
}

bool button_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    switch (code) {
    case ATTR_COMMAND:
        return io_attr_with_unescaped(value, [&](const char* text) {
            // The object is marked as changed only when the script was accepted.
            if (btn_script_set(text, r.obj))
                obj_mark_changed(r.obj);
        });
    case ATTR_BUTTONSTYLESTATE: {
        // The word "push_button" does not contain "pushed", so a plain button reads as released.
        // Text with both state words is released as well.
        bool pushed = std::strstr(value, "pushed") && !std::strstr(value, "released");
        btn_set_style(r.obj, style_of(value));
        btn_set_pressed(r.obj, pushed ? BUTTON_PRESSED : BUTTON_RELEASED);
        return true;
    }
    case ATTR_BUTTONICONBACKGROUND: {
        int32_t flag = 0;
        // An unreadable number leaves the option alone, and the object is marked only if the
        // setter reports success.
        if (io_attr_read_int(value, &flag) && obj_set_button_option(r.obj, flag))
            obj_mark_changed(r.obj);
        return true;
    }
    default: return true;
    }
}

}  // namespace

extern constexpr FormatFamilyOps button_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = button_shape;
    ops.construct = button_construct;
    ops.write_values = button_write_values;
    ops.write_free = button_write_free;
    ops.write_rules = button_write_rules;
    ops.offset = button_offset;
    ops.write_attributes = button_write_attributes;
    ops.read_attribute = button_read_attribute;
    ops.has_script = 1;
    return ops;
}();
