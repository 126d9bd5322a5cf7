#include "tools/text_tools.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/rich_text.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"
#include "tools/pointer_release.h"
#include "tools/release_tools.h"
#include "tools/tool_family_table.h"
#include "tools/tool_hover.h"
#include "tools/tool_labels.h"

// A new text is made where the user clicked, as wide as an empty line of
// the default font, and opened at once: what is typed decides whether it
// stays (an emptied new text goes with the number made for it).

namespace {

// The box of an empty line when the host cannot measure one.
constexpr double kFallbackWidth = 0.01;
constexpr double kFallbackHeight = 0.75;
constexpr double kSmallestSide = 0.01;
// The profile bit that keeps numbers out of the texts being edited.
constexpr int32_t kNoNumbersInTexts = 0x4;

bool label_of_free_number(FigObject* text)
{
    FigObject* number = nullptr;
    return obj_label_number(text, &number) && obj_is_free_number(number);
}

bool matches_tool(Figure* fig, FigObject* text)
{
    return text_tool_subject(fig, text) != nullptr;
}

bool editable(Figure* fig, FigObject* obj)
{
    return obj_is_text(obj) && !obj_is_axis_text(obj) && !fig_is_edit_locked(fig, obj) &&
           fig_object_is_drawable(fig, obj) && fig_visible_for_hover(fig, obj);
}

// The objects under the click, frontmost first: outlines, visible objects,
// no previews. The caller frees the array.
FigObject** pick_at(Figure* fig, const Vec2* at, int32_t* count)
{
    PickQuery query = {};
    query.point = at;
    query.mode = PICK_OUTLINES;
    query.ignore_provisional = 1;
    query.respect_visibility = 1;
    query.keep_going = 1;
    FigObject** items = nullptr;
    *count = 0;
    fig_pick_objects(fig, &query, count, &items, 0);
    return items;
}

// The height and width of an empty line in the default font, each at
// least 0.01 (figure units).
void empty_line_size(Figure* fig, double* w, double* h)
{
    char *face = nullptr, *style = nullptr;
    double size = 0;
    txt_get_default_font(fig, &face, &style, &size);
    *w = kFallbackWidth;
    *h = kFallbackHeight;
    double mw = 0, mh = 0;
    if (txt_measure_text(fig, &mw, &mh, "", face, style, size) && std::isfinite(mw) && std::isfinite(mh)) {
        *w = std::fmax(mw, kSmallestSide);
        *h = std::fmax(mh, kSmallestSide);
    }
    mem_free(face);
    mem_free(style);
}

// What a new object of the tool needs from the figure: its default style,
// the active layer, its state record and default locks.
void adopt(Figure* fig, FigObject* obj)
{
    if (!obj->details->style)
        fig_apply_default_style(fig, obj);
    int32_t layer = 0;
    if (fig_get_active_layer(fig, &layer) && layer != 0)
        obj_add_layer(obj, layer);
    fig_init_object_state(obj, fig);
    fig_apply_default_locks(obj, fig);
}

void mark_transient(Figure* fig, FigObject* obj)
{
    if (obj)
        fig_set_object_flags(fig, obj, 1, STATE_TRANSIENT);
}

// The value the tool's new text shows and labels: a free number, a timer
// or an expression; null for the text tool (or no memory).
FigObject* new_value_of_tool(Figure* fig)
{
    switch (fig->current_tool) {
    case TOOL_CMD_FREE_NUMBER: return obj_create_freenumber(fig->objects, 0.0);
    case TOOL_CMD_FREE_TIMER: return obj_create_freesymbolicnumber(fig->objects, "timer");
    case TOOL_CMD_EXPRESSION: return obj_create_expression(fig->objects, "");
    default: return nullptr;
    }
}

void drop_new(Figure* fig, FigObject* obj)
{
    if (obj)
        fig_delete_object(&obj, fig);
}

// The parts of a new fraction around the numerator's label, measured on
// "1" in the default font: the bar a little wider than the numerator, the
// denominator (value 1) below it. Both are placed by their top edges: made
// without a size, a fraction's part keeps its top edge when it is first
// laid out.
constexpr double kBarLeft = 0.135;
constexpr double kBarTop = 0.475;
constexpr double kDenominatorTop = -0.36;

// The text of "1" in the default font: its width and height, and the
// markup of that font around no text.
struct DefaultDigit {
    double w = 0;
    double h = kFallbackHeight;
    char* empty_markup = nullptr;
};

DefaultDigit measure_default_digit(Figure* fig)
{
    DefaultDigit d;
    char *face = nullptr, *style = nullptr;
    double size = 0;
    txt_get_default_font(fig, &face, &style, &size);
    double w = 0, h = 0;
    if (txt_measure_text(fig, &w, &h, "1", face, style, size) && std::isfinite(w) && std::isfinite(h) && h > 0) {
        d.w = w;
        d.h = h;
    }
    d.empty_markup = rtf_make_markup(face, style, size, "");
    mem_free(face);
    mem_free(style);
    return d;
}

// A free number of the value with a new label of it at the position; the
// number when both were made, else null and neither.
FigObject* new_labelled_number(Figure* fig, double value, const Vec2* at, FigObject** label)
{
    FigObject* number = obj_create_freenumber(fig->objects, value);
    int is_new = 0;
    *label = number ? tool_new_label(fig->objects, 1, &number, nullptr, &is_new) : nullptr;
    if (!*label || !txt_set_position(*label, at)) {
        drop_new(fig, *label);
        drop_new(fig, number);
        *label = nullptr;
        return nullptr;
    }
    return number;
}

// What a new fraction adds to its numerator: the bar, the denominator with
// its number, the fraction itself.
struct FractionParts {
    FigObject* bar = nullptr;
    FigObject* denominator_value = nullptr;
    FigObject* denominator = nullptr;
    FigObject* fraction = nullptr;
};

void drop_parts(Figure* fig, FractionParts& p)
{
    drop_new(fig, p.fraction);
    drop_new(fig, p.denominator);
    drop_new(fig, p.denominator_value);
    drop_new(fig, p.bar);
}

// Builds the bar and the denominator under the numerator's label at the
// anchor and joins the three into a fraction; 1, or 0 with nothing left.
int make_fraction_parts(Figure* fig, FigObject* numerator, const Vec2* anchor, FractionParts* out)
{
    FractionParts p;
    DefaultDigit digit = measure_default_digit(fig);
    const Vec2 bar_at = {anchor->x - kBarLeft * digit.w, anchor->y + kBarTop * digit.h};
    const Vec2 denominator_at = {anchor->x, anchor->y + kDenominatorTop * digit.h};
    p.bar = obj_create_fractionbar(fig->objects);
    bool ok = p.bar && digit.empty_markup && obj_set_text_content(p.bar, digit.empty_markup) &&
              txt_set_position(p.bar, &bar_at);
    mem_free(digit.empty_markup);
    p.denominator_value = ok ? new_labelled_number(fig, 1.0, &denominator_at, &p.denominator) : nullptr;
    p.fraction = p.denominator_value && txt_set_size(p.denominator, 0, 0) ? obj_create_fraction(fig->objects)
                                                                          : nullptr;
    ok = p.fraction && obj_add_member(p.fraction, numerator) && obj_add_member(p.fraction, p.bar) &&
         obj_add_member(p.fraction, p.denominator);
    if (!ok) {
        drop_parts(fig, p);
        return 0;
    }
    *out = p;
    return 1;
}

// Makes the tool's new text at the anchor, empty and of the measured size,
// with the value it labels (when the tool makes one), and opens it. The
// label the text tool built for an object is that text. 1 when the editor
// opened.
int create_and_open(Figure* fig, FigObject* built_label, const Vec2* anchor, const Vec2* click)
{
    const int32_t tool = fig->current_tool;
    FigObject* value = nullptr;
    FigObject* text = built_label;
    FractionParts fraction;
    if (!text && tool == TOOL_CMD_TEXT) {
        text = obj_create_freetext(fig->objects);
    } else if (!text && tool == TOOL_CMD_FREE_FRACTION) {
        value = new_labelled_number(fig, 0.0, anchor, &text);
        if (value && !make_fraction_parts(fig, text, anchor, &fraction)) {
            drop_new(fig, text);
            drop_new(fig, value);
            return 0;
        }
    } else if (!text) {
        int is_new = 0;
        value = new_value_of_tool(fig);
        text = value ? tool_new_label(fig->objects, 1, &value, nullptr, &is_new) : nullptr;
        if (!text)
            drop_new(fig, value);
    }
    double w = 0, h = 0;
    empty_line_size(fig, &w, &h);
    if (!text || !txt_set_position(text, anchor) || !txt_set_size(text, w, h) || !obj_set_text_content(text, "")) {
        drop_parts(fig, fraction);
        drop_new(fig, text);
        drop_new(fig, value);
        return 0;
    }
    FigObject* const made[] = {value, text, fraction.bar, fraction.denominator_value, fraction.denominator,
                               fraction.fraction};
    for (FigObject* obj : made)
        if (obj)
            adopt(fig, obj);
    if (fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
    for (FigObject* obj : made)
        mark_transient(fig, obj);
    return txt_begin_edit(fig, text, click);
}

// What was typed stays with the text it was typed into.
void close_edit(Figure* fig)
{
    txt_apply_edit(fig);
    txt_end_edit(fig);
}

void open_text(Figure* fig, FigObject* text, const Vec2* click)
{
    if (fig->edit_text)
        txt_apply_edit(fig);
    txt_begin_edit(fig, text, click);
}

// The click of the tool on what lies under it: a number goes into the
// text being edited, the text the tool edits opens, a click elsewhere
// closes the edit, and the text tool labels the object under it (a label
// that exists opens; a new one is handed out to be placed). True when the
// click was taken.
bool click_on_objects(Figure* fig, const Vec2* click, FigObject* const* items, int32_t count, FigObject** new_label)
{
    FigObject* edited = fig->edit_text;
    for (int32_t i = 0; edited && i < count; ++i)
        if (items[i] == edited)
            return true;
    FigObject* number = fig->current_tool <= TOOL_CMD_FREE_FRACTION
                            ? text_tool_number_to_include(fig, click, items, count)
                            : nullptr;
    if (number) {
        txt_insert_reference(fig, number);
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (editable(fig, items[i]) && matches_tool(fig, items[i])) {
            open_text(fig, items[i], click);
            return true;
        }
    }
    if (edited) {
        close_edit(fig);
        return true;
    }
    int is_new = 0;
    FigObject* target = fig->current_tool == TOOL_CMD_TEXT ? text_tool_label_target(fig, items, count) : nullptr;
    FigObject* label = target ? text_tool_label_of(fig, target, &is_new) : nullptr;
    if (label && !is_new) {
        open_text(fig, label, click);
        return true;
    }
    *new_label = label;
    return false;
}

}  // namespace

FigObject* text_tool_subject(Figure* fig, FigObject* text)
{
    if (!fig || !obj_is_text(text))
        return nullptr;
    FigObject* shown = nullptr;
    switch (fig->current_tool) {
    case TOOL_CMD_TEXT:
        if (obj_label_number(text, &shown) || obj_label_expression(text, &shown))
            return shown;
        return text;
    case TOOL_CMD_FREE_NUMBER: return obj_label_number(text, &shown) && !obj_is_timer_number(shown) ? shown : nullptr;
    case TOOL_CMD_FREE_FRACTION: return obj_label_number(text, &shown) ? shown : nullptr;
    case TOOL_CMD_FREE_TIMER: return obj_label_number(text, &shown) && obj_is_timer_number(shown) ? shown : nullptr;
    case TOOL_CMD_EXPRESSION: return obj_label_expression(text, &shown) ? shown : nullptr;
    default: return nullptr;
    }
}

FigObject* text_tool_label_target(Figure* fig, FigObject* const* items, int32_t count)
{
    if (!fig || !items)
        return nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < count; ++i) {
            FigObject* obj = items[i];
            if (!obj || obj_is_point(obj) != (pass == 0) || obj_is_edge(obj) || obj_is_3d(obj) ||
                obj_is_widget(obj) || obj_is_text(obj) || obj_is_composite(obj) ||
                !fig_object_is_drawable(fig, obj) || !fig_visible_for_hover(fig, obj) ||
                fig_object_pick_blocked(obj, fig))
                continue;
            return obj;
        }
    }
    return nullptr;
}

FigObject* text_tool_label_of(Figure* fig, FigObject* obj, int* is_new)
{
    if (is_new)
        *is_new = 0;
    if (!fig || !obj)
        return nullptr;
    int made = 0;
    FigObject* label = tool_new_label(fig->objects, 1, &obj, nullptr, &made);
    if (!label || (!made && fig_is_edit_locked(fig, label)))
        return nullptr;
    if (is_new)
        *is_new = made;
    return label;
}

FigObject* text_tool_number_to_include(Figure* fig, const Vec2* point, FigObject* const* items, int32_t count)
{
    FigObject* edited = fig ? fig->edit_text : nullptr;
    if (!edited || !items || (fig->permissions & kNoNumbersInTexts) || !fig_text_accepts_numbers(edited, fig))
        return nullptr;
    FigObject* own_fraction = obj_is_fraction_member(edited) ? obj_get_fraction(edited) : nullptr;
    const bool into_number_label = label_of_free_number(edited);
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = items[i];
        if (!obj || obj == edited || !fig_visible_for_hover(fig, obj))
            continue;
        FigObject* number = obj_is_number(obj) ? obj : nullptr;
        if (!number && obj_is_text(obj)) {
            FigObject* shown = txt_reference_at_point(point, fig, obj);
            number = obj_is_number(shown) ? shown : nullptr;
        }
        if (!number || (into_number_label && obj_is_fraction_bar(obj)))
            continue;
        if (own_fraction && (obj_get_fraction(obj) == own_fraction || obj_get_fraction(number) == own_fraction))
            continue;
        return number;
    }
    return nullptr;
}

const char* text_tool_include_key(Figure* fig)
{
    FigObject* edited = fig ? fig->edit_text : nullptr;
    if (!label_of_free_number(edited))
        return "edit_include_x";
    if (obj_is_fraction_numerator(edited))
        return "edit_clone_num_x";
    if (obj_is_fraction_denominator(edited))
        return "edit_clone_den_x";
    return "edit_clone_x";
}

int release_text_tools(ReleaseWork* work)
{
    Figure* fig = work ? work->fig : nullptr;
    if (!fig || fig->current_tool < TOOL_CMD_TEXT || fig->current_tool > TOOL_CMD_FREE_VALUE_LAST)
        return 0;
    double w = 0, h = 0;
    empty_line_size(fig, &w, &h);
    const Vec2 click = work->pressWorld;
    // The click falls at mid-height of the new line.
    const Vec2 anchor = {click.x, click.y - h / 2};
    FigObject* built_label = nullptr;
    if (work->moved) {
        if (fig->edit_text) {
            close_edit(fig);
            return 1;
        }
    } else {
        int32_t count = 0;
        FigObject** items = pick_at(fig, &click, &count);
        const bool done = click_on_objects(fig, &click, items, count, &built_label);
        mem_free(items);
        if (done)
            return 1;
    }
    create_and_open(fig, built_label, &anchor, &click);
    return 1;
}
