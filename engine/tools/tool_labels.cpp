/*
 * Builds text objects for tools by asking the kernel to create a label and comparing the list's
 * count before and after the call. Growth means a new object, which then gets its content, style
 * or references; an unchanged count means the kernel handed back an existing one, which keeps what
 * it has. The caption and axis routines wrap their text in font markup and append the result to
 * the tool record as preview along with that new-or-reused flag, while the plain label goes
 * straight back to the caller.
 */
#include "tools/tool_labels.h"

#include <charconv>
#include <cstring>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/grid.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/util.h"
#include "objects/equation_labels.h"
#include "objects/text_kind.h"
#include "tools/tool_roles.h"

// The labels the tools make are texts of their own: a label of a measure
// shows the measure's value through its references, the texts of new axes
// name them and their unit marks.

namespace {

// "<FONT face="face" size="size">" [<I>] text [</I>] "</FONT>"; null when
// memory runs out.
char* label_markup(const char* face, int32_t size, const char* text, bool italic)
{
    char number[16];
    // An int32_t takes at most 11 characters, as in -2147483648, so the conversion always fits;
    // the last byte of the buffer is held back for the terminator.
    std::to_chars_result r = std::to_chars(number, number + sizeof number - 1, size);
    *r.ptr = '\0';
    char* out = nullptr;
    // The chain stops at the first append that fails, so out can hold a partial string, which has
    // to be released below.
    bool ok = str_append(&out, "<FONT face=\"") && str_append(&out, face) && str_append(&out, "\" size=\"") &&
              str_append(&out, number) && str_append(&out, "\">") && (!italic || str_append(&out, "<I>")) &&
              str_append(&out, text) && (!italic || str_append(&out, "</I>")) && str_append(&out, "</FONT>");
    if (!ok)
        str_free(&out);
    return out;
}

// The markup is a temporary owned here and released whether or not the text accepted it.
bool set_markup(FigObject* text, const char* face, int32_t size, const char* body, bool italic)
{
    char* markup = label_markup(face, size, body, italic);
    const bool ok = markup && obj_set_text_content(text, markup);
    mem_free(markup);
    return ok;
}

// One row per axis text. on_y picks both the axis the text is created on and the axis whose style
// it takes.
struct AxisLabel {
    int32_t slot;
    bool on_y;
    const char* text;
    const char* face;
    int32_t size;
    bool italic;
};

constexpr AxisLabel kAxisLabels[] = {
    {1, false, "x", "Times New Roman", 14, true}, {2, true, "y", "Times New Roman", 14, true},
    {3, false, "0", "Arial", 9, false},           {4, false, "1", "Arial", 9, false},
    {5, true, "1", "Arial", 9, false},            {6, false, "", "Arial", 9, false},
    {7, true, "", "Arial", 9, false},             {8, false, "", "Arial", 9, false},
    {9, true, "", "Arial", 9, false},
};

// The figure installs itself as the user data of its list's services.
Figure* figure_of(ObjectList* list)
{
    return static_cast<Figure*>(list->callbacks.user_data);
}

// False for a count of zero, in which case parents is not read.
bool refers_to_a_number(int32_t count, FigObject* const* parents)
{
    for (int32_t i = 0; i < count; ++i)
        if (obj_is_number(parents[i]))
            return true;
    return false;
}

}  // namespace

FigObject* tool_new_label(ObjectList* list, int32_t count, FigObject* const* parents, const Vec2* position,
                          int* is_new)
{
    // Cleared before any exit, so a null result and a reused label both report 0.
    if (is_new)
        *is_new = 0;
    if (!list)
        return nullptr;
    // Creation returns an object in both cases, so only the count tells them apart: 12 before and
    // 13 after is a new label, 12 and 12 a reused one, returned untouched.
    const int32_t before = list->count;
    FigObject* label = obj_create_gluetext(list, count, parents);
    if (!label || list->count == before)
        return label;
    bool ok = !position || obj_set_text_position(label, position);
    for (int32_t i = 0; ok && i < count; ++i) {
        // Reference slots count from 1, so parents[0] goes to slot 1 and parents[2] to slot 3.
        int32_t slot = i + 1;
        // A reference that is already there counts as success; any other answer ends the loop and
        // leads to the deletion below.
        const int added = obj_add_reference(parents[i], label, &slot);
        ok = added == REF_ADDED || added == REF_EXISTS;
    }
    // A new label of a value shows it from the start, in the document's
    // font: its markup is the sequence of its numbers' references.
    if (ok && refers_to_a_number(count, parents))
        ok = txt_rebuild_references(figure_of(list), label, 1) == 1;
    // Only a label created in this call gets this far, so the deletion can't hit one that was in
    // the list before.
    if (!ok) {
        obj_delete(list, &label, nullptr, nullptr);
        return nullptr;
    }
    if (is_new)
        *is_new = 1;
    return label;
}

int tool_label_measure(FigObject* obj, const char* text, ToolRecord* tool, ObjectList* list)
{
    if (!obj || !tool || !list)
        return -1;
    const int32_t before = list->count;
    FigObject* label = obj_create_gluetext(list, 1, &obj);
    if (!label)
        return -1;
    const int is_new = list->count != before;
    if (is_new) {
        // Starting from the label's own style keeps every other field; the two colours change in
        // their first three components and retain their fourth.
        ObjectStyle style;
        obj_get_style(label, &style);
        const double grey[4] = {0.65, 0.65, 0.65, style.pencolor[3]};
        const double white[4] = {1, 1, 1, style.fillcolor[3]};
        std::memcpy(style.pencolor, grey, sizeof grey);
        std::memcpy(style.fillcolor, white, sizeof white);
        // Text and style are set before the label joins the preview, so on failure it can be
        // deleted without the tool record having seen it.
        if (!set_markup(label, "Arial", 9, text ? text : "", false) || !obj_set_style(label, &style)) {
            obj_delete(list, &label, nullptr, nullptr);
            return -1;
        }
    }
    return tool_add_preview(label, tool, is_new) ? 1 : -1;
}

int tool_label_axes(ToolRecord* tool, ObjectList* list, FigObject* coordsys, FigObject* x_axis, FigObject* y_axis)
{
    if (!tool || !list || !coordsys || !x_axis || !y_axis)
        return -1;
    // Both axis styles are read once up front and shared by the new texts: index 0 for x, 1 for y.
    ObjectStyle axis_styles[2];
    obj_get_style(x_axis, &axis_styles[0]);
    obj_get_style(y_axis, &axis_styles[1]);
    // The texts stand around the system's grid; without one they wait,
    // undefined, on the system itself.
    FigObject* grid = obj_find_grid(coordsys);
    FigObject* holder = grid ? grid : coordsys;
    for (const AxisLabel& a : kAxisLabels) {
        // The row with slot 5, for example, has on_y set, so its text is created on y_axis and
        // styled from axis_styles[1].
        FigObject* axis = a.on_y ? y_axis : x_axis;
        const int32_t before = list->count;
        FigObject* text = obj_create_axistext(list, axis, holder, a.slot);
        if (!text)
            return -1;
        const int is_new = list->count != before;
        if (is_new && (!set_markup(text, a.face, a.size, a.text, a.italic) ||
                       !obj_set_style(text, &axis_styles[a.on_y ? 1 : 0])))
            return -1;
        if (!tool_add_preview(text, tool, is_new))
            return -1;
    }
    return 1;
}
