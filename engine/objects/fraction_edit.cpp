/*
 * Turns a number text or label into a fraction, keeps the parts fitted to each other while a term
 * is typed into or laid out again, and takes a fraction apart. The makers close the open edit,
 * create the numbers they need, leave the building to the frac_make functions for numbers and then
 * open the denominator for typing. Typing moves parts sideways only, whereas a full layout can
 * restack them; both size the bar with frac_build_bar. Dissolving finds the number, the zone and
 * the references through the fraction, so it does that work before it unlinks members. The state
 * of an edit travels in the figure: edit_text, new_fraction, part_switch and text_switch.
 */
#include "objects/fraction_edit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/fraction_build.h"
#include "objects/fraction_parts.h"
#include "objects/rich_text.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"

namespace {

// A zone's text box once its fraction is dissolved.
constexpr double kDissolvedZoneWidth = 1.1;
constexpr double kDissolvedZoneHeight = 0.85;

bool font_of(Figure* fig, FigObject* text, FracFont* font)
{
    return txt_get_font_style(text, fig, &font->face, &font->style, &font->size) == 1;
}

// The bar shows text in font, laid out again.
void show_bar(Figure* fig, FigObject* bar, const FracFont& font, const char* text)
{
    // Without markup the bar keeps the text and layout it had.
    char* markup = rtf_make_markup(font.face, font.style, font.size, text);
    if (markup && txt_set_markup(bar, markup)) {
        txt_mark_tree_stale(bar);
        txt_mark_dirty(fig, bar);
        txt_layout(bar, fig);
    }
    mem_free(markup);
}

double measured_width(Figure* fig, const FracFont& font, const char* sample)
{
    // The result of the measuring call is not looked at; a call that writes nothing leaves the
    // width at 0.
    double w = 0, h = 0;
    txt_measure_text(fig, &w, &h, sample, font.face, font.style, font.size);
    return w;
}

// What a term shows: the display text of the number it refers to, "1"
// when it shows none or an undefined one (whose text says nothing of its
// width once defined).
std::string term_text(Figure* /*fig*/, FigObject* term)
{
    FigObject* number = obj_reference_at(0, term);
    const NumberValue* record = obj_number_value(number);
    if (record && record->status == NUMBER_UNDEFINED)
        return "1";
    char* shown = nullptr;
    // A failed conversion may still have left a buffer, so it is freed and cleared here, which
    // sends the term to the "1" below.
    if (number && !obj_number_to_text(number, nullptr, &shown)) {
        mem_free(shown);
        shown = nullptr;
    }
    // An empty display text counts as none too, so a term has a width to centre on.
    std::string text = shown && *shown ? shown : "1";
    mem_free(shown);
    return text;
}

// A fraction over an undefined number is undefined as a whole: its
// numerator says so too, unless it is a measure, which keeps what it
// measured.
void undefined_with_denominator(FigObject* numerator, FigObject* denominator)
{
    FigObject* top = obj_reference_at(0, numerator);
    // A built number yields a null record here, which is how it escapes the change below.
    NumberValue* top_record = obj_is_built_number(top) ? nullptr : obj_number_value(top);
    // The status only goes one way here: a denominator that is defined again does not reset the
    // numerator.
    const NumberValue* below = obj_number_value(obj_reference_at(0, denominator));
    if (top_record && below && below->status == NUMBER_UNDEFINED)
        top_record->status = NUMBER_UNDEFINED;
}

void changed(Figure* fig)
{
    if (fig->event_hooks.changed)
        fig->event_hooks.changed(fig);
}

void place_x(FigObject* text, double x)
{
    // The height stays as it is, so typing into a term cannot shift the stack up or down.
    const TextData* data = obj_text_data(text);
    const Vec2 at = {x, data->y};
    txt_set_position(text, &at);
}

// The bar and the zone text belong to the fraction too but are no terms, so editing and dissolving
// refuse them.
bool is_term(FigObject* obj)
{
    return obj_is_fraction_numerator(obj) || obj_is_fraction_denominator(obj);
}

// Opens the new fraction's denominator for typing, with the bar fitted to
// the still empty term.
void open_denominator(Figure* fig, FigObject* fraction)
{
    // The edit has to be open first, because frac_edit_update finds its term through
    // fig->edit_text. The null text is measured as "1".
    if (txt_begin_edit(fig, obj_get_fraction_denominator(fraction), nullptr))
        frac_edit_update(fig, nullptr, 0);
}

void end_edit(Figure* fig)
{
    // Applying comes before ending, so what was typed reaches the text before the callers read its
    // value.
    if (txt_is_editing(fig)) {
        txt_apply_edit(fig);
        txt_end_edit(fig);
    }
}

FigObject* new_number(Figure* fig, double value, int32_t decimals)
{
    // The figure holds the number once it is made; a maker that fails later has to delete it again
    // through delete_all.
    FigObject* number = obj_create_freenumber(fig->objects, value);
    if (!number)
        return nullptr;
    if (!fig_adopt_new_object(fig, number)) {
        fig_delete_object(&number, fig);
        return nullptr;
    }
    obj_set_decimals(number, decimals);
    return number;
}

void mark(Figure* fig, FigObject* obj)
{
    if (obj)
        fig_set_object_flags(fig, obj, 1, STATE_DELETE_MARK_A);
}

// What a dissolved zone shows of its numerator: the whole value, or the
// number's own text when it is shown by the sign of pi (a whole value
// would lose it).
std::string dissolved_zone_text(FigObject* number)
{
    const NumberValue* value = obj_number_value(number);
    if (!value)
        return std::string();
    // The fraction digits are cut off, not rounded: a value of 3.75 shows as "3".
    if (value->value_type != NUMBER_PI)
        return frac_whole_number_text(value->value);
    char* shown = nullptr;
    std::string text = obj_number_to_text(number, nullptr, &shown) && shown ? shown : "";
    mem_free(shown);
    return text;
}

// The zone text shows its number again as plain text in the numerator's
// font, aligned as it was.
void restore_zone(Figure* fig, FigObject* zone, FigObject* numerator)
{
    // Reads the font and the number from the numerator, so it must run while the numerator still
    // exists and refers to its number.
    FracFont font;
    if (!font_of(fig, numerator, &font))
        return;
    int32_t alignment = 0, right_to_left = 0;
    txt_get_alignment(zone, fig, &alignment, &right_to_left);
    static const char* const kAlign[] = {"alignment_left ", "alignment_center ", "alignment_right ",
                                         "alignment_justify "};
    // An alignment outside 0 to 3 falls back to left instead of reading past the table.
    std::string style = kAlign[alignment >= 0 && alignment <= 3 ? alignment : 0];
    const std::string text = dissolved_zone_text(obj_reference_at(0, numerator));
    char* markup = rtf_make_markup(font.face, style.c_str(), font.size, text.c_str());
    if (markup)
        txt_set_markup(zone, markup);
    mem_free(markup);
    txt_set_box_size(zone, kDissolvedZoneWidth, kDissolvedZoneHeight);
    txt_mark_dirty(fig, zone);
}

void remove_members(FigObject* fraction, FigObject* const* parts, int32_t count)
{
    // Runs before any deletion, so a numerator or zone that stays in the figure is no longer a
    // member when the fraction goes.
    for (int32_t i = 0; i < count; ++i)
        if (parts[i])
            obj_unlink_member(parts[i], fraction);
}

void delete_all(Figure* fig, FigObject* const* objects, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // fig_delete_object takes the address of a pointer, so it gets a local copy and the
        // caller's const array stays untouched. Null entries are skipped, which lets callers pass
        // parts that were never made.
        FigObject* obj = objects[i];
        if (obj)
            fig_delete_object(&obj, fig);
    }
}

}  // namespace

std::string frac_whole_number_text(double value)
{
    // Infinity and NaN have no digits and give an empty string.
    if (!std::isfinite(value))
        return std::string();
    // Truncation goes toward zero: 2.9 gives "2" and -2.9 gives "-2". A value of -0.4 becomes
    // negative zero, which equals 0 and is replaced by plain zero.
    double whole = std::trunc(value);
    if (whole == 0)
        whole = 0;  // no "-0"
    // The largest double has 309 digits before the point, so with a sign it fits well within this
    // buffer.
    char digits[400];
    auto result = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
    return result.ec == std::errc() ? std::string(digits, result.ptr) : std::string();
}

int frac_build_bar(Figure* fig, const char* face, const char* style, double size, double numerator_width,
                   double denominator_width, const double* box_widths, std::string* out_text, double* out_width)
{
    if (!fig || !out_text || !out_width)
        return 0;
    FracFont font;
    font.face = str_dup(face ? face : "Arial");
    font.style = str_dup(style ? style : "");
    font.size = size;
    std::string text;
    double width = 0;
    int count = 0;
    // Lines are added until the bar is strictly wider than the wider term. With terms of 0.5 and
    // 0.3 and a line of 0.2, three lines give 0.6 and end the loop. The whole string is measured
    // each time rather than adding up single widths, and the character limit ends the loop even
    // when measuring keeps giving 0.
    const double wider_than = std::max(numerator_width, denominator_width);
    while (count < FRACTION_BAR_MAX_CHARACTERS && width <= wider_than) {
        text += kFracBarCharacter;
        ++count;
        width = measured_width(fig, font, text.c_str());
    }
    // Spaces then widen the bar's text, without a longer visible line, until it passes the wider
    // box. They count toward the same character limit, so a bar already at the limit gets none.
    if (box_widths) {
        const double box_wider_than = std::max(box_widths[0], box_widths[1]);
        while (count < FRACTION_BAR_MAX_CHARACTERS && width <= box_wider_than) {
            text += ' ';
            ++count;
            width = measured_width(fig, font, text.c_str());
        }
    }
    *out_text = text;
    *out_width = width;
    return 1;
}

FigObject* frac_make_from_edited(FigObject* obj, Figure* fig)
{
    if (obj_zone_data(obj))
        return frac_make_zone_from_text_zone(obj, fig);
    if (obj_glue_data(obj))
        return frac_make_from_glue_text(obj, fig);
    return nullptr;
}

FigObject* frac_make_zone_from_text_zone(FigObject* zone, Figure* fig)
{
    ZoneTextData* z = obj_zone_data(zone);
    if (!fig || !fig->objects || !z || obj_get_fraction(zone))
        return nullptr;
    // The open edit is applied before the test below, so both the test and the value taken from
    // the zone see what was just typed.
    end_edit(fig);
    if (!obj_text_zone_is_number(zone))
        return nullptr;
    fig->new_fraction = 1;
    // The numerator is a new free number with a copy of the zone's value and decimals; the
    // denominator starts at 0 until something is typed. Both are new and so have no label yet, as
    // frac_make_zone_from_numbers demands.
    FigObject* numerator = new_number(fig, z->value.value, z->value.decimals);
    FigObject* denominator = numerator ? new_number(fig, 0, 0) : nullptr;
    FigObject* fraction = denominator ? frac_make_zone_from_numbers(fig, zone, numerator, denominator) : nullptr;
    if (!fraction) {
        // The builder removes the labels and bar it made but leaves the numbers, so they are
        // deleted here.
        FigObject* made[] = {denominator, numerator};
        delete_all(fig, made, 2);
        return nullptr;
    }
    open_denominator(fig, fraction);
    return fraction;
}

FigObject* frac_make_from_glue_text(FigObject* label, Figure* fig)
{
    // Exactly one parent is required, because that parent is taken as the number to put over the
    // bar.
    if (!fig || !fig->objects || !obj_glue_data(label) || obj_get_fraction(label) || label->parent_count != 1)
        return nullptr;
    FigObject* number = label->parents[0];
    const NumberValue* record = obj_number_value(number);
    // A true-or-false value has no fraction.
    if (!obj_is_number(number) || (record && record->value_type == NUMBER_BOOLEAN))
        return nullptr;
    end_edit(fig);
    fig->new_fraction = 1;
    FigObject* denominator = new_number(fig, 0, 0);
    FigObject* fraction = denominator ? frac_make_from_numbers(fig, number, denominator) : nullptr;
    if (!fraction) {
        // Only the denominator was made here; the number above the bar existed before and must
        // stay.
        delete_all(fig, &denominator, 1);
        return nullptr;
    }
    open_denominator(fig, fraction);
    return fraction;
}

int frac_edit_update(Figure* fig, const char* text, int leave)
{
    FigObject* edited = fig ? fig->edit_text : nullptr;
    FigObject* fraction = obj_owning_fraction(edited);
    if (!fraction || !is_term(edited))
        return 0;
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    if (leave) {
        // Leaving a term applies its text and moves the edit to the zone text, or to the numerator
        // when there is no zone. Each switch flag is raised before the call it accompanies:
        // part_switch before applying, text_switch before the new edit opens.
        fig->part_switch = 1;
        txt_apply_edit(fig);
        fig->new_fraction = 1;
        FigObject* target = zone ? zone : obj_get_fraction_numerator(fraction);
        // The box is read after the edit was applied. The new edit opens at its lower right
        // corner, thus at the end of the text on that side.
        const TextData* box = obj_text_data(target);
        const Vec2 right = {box->x + box->width, box->y};
        fig->text_switch = 1;
        return txt_begin_edit(fig, target, &right) ? 1 : 0;
    }
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* other = obj_is_fraction_numerator(edited) ? obj_get_fraction_denominator(fraction)
                                                          : obj_get_fraction_numerator(fraction);
    FracFont font;
    if (!bar || !other || !font_of(fig, bar, &font))
        return 0;
    const double typed_width = measured_width(fig, font, text && *text ? text : "1");
    const double other_width = measured_width(fig, font, term_text(fig, other).c_str());
    // The edited term stays where it is and the others are centred on it. With its left edge at 2,
    // a typed width of 1 and another term 3 wide, the centre is 2.5 and the other term starts at
    // 1. In a zone it may not start left of the edited term, so it starts at 2.
    const double edited_x = obj_text_data(edited)->x;
    const double centre = edited_x + typed_width / 2;
    double other_x = centre - other_width / 2;
    if (zone)
        other_x = std::max(other_x, edited_x);
    place_x(other, other_x);
    std::string bar_text;
    double bar_width = 0;
    frac_build_bar(fig, font.face, font.style, font.size, typed_width, other_width, nullptr, &bar_text, &bar_width);
    show_bar(fig, bar, font, bar_text.c_str());
    double bar_x = centre - bar_width / 2;
    // Keeps the bar at least half a space inside the zone's left edge.
    if (zone)
        bar_x = std::max(bar_x, obj_text_data(zone)->x + measured_width(fig, font, " ") / 2);
    place_x(bar, bar_x);
    changed(fig);
    return 1;
}

int frac_layout(Figure* fig, FigObject* part, int vertical)
{
    FigObject* fraction = obj_get_fraction(part);
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    FracFont font;
    // The part passed in sets the font for the whole fraction; when the fraction itself is passed,
    // the numerator's font is used.
    if (!fig || !numerator || !bar || !denominator || !font_of(fig, part == fraction ? numerator : part, &font))
        return 0;
    txt_layout(numerator, fig);
    undefined_with_denominator(numerator, denominator);
    // A selected fraction keeps the fonts its texts have; otherwise the font spreads to both terms
    // and the bar.
    if (!obj_is_selected(fig, fraction))
        for (FigObject* text : {numerator, bar, denominator})
            txt_set_font_style(text, fig, font.face, font.style, font.size);
    double wn = 0, hn = 0, wd = 0, hd = 0;
    txt_measure_text(fig, &wn, &hn, term_text(fig, numerator).c_str(), font.face, font.style, font.size);
    txt_measure_text(fig, &wd, &hd, term_text(fig, denominator).c_str(), font.face, font.style, font.size);
    const double space = measured_width(fig, font, " ");
    TextData* n = obj_text_data(numerator);
    TextData* d = obj_text_data(denominator);
    // Without a zone the numerator keeps its place and the denominator is centred under it.
    double nx = n->x, dx = n->x + wn / 2 - wd / 2;
    if (zone) {
        // In a zone the wider term starts one space in from the left edge and the narrower is
        // centred on it. With the zone at 1, a space of 0.2, a numerator of 1 and a denominator of
        // 3, the denominator goes to 1.2 and the numerator to 2.2.
        nx = dx = obj_text_data(zone)->x + space;
        if (wd > wn)
            nx = dx + wd / 2 - wn / 2;
        else
            dx = nx + wn / 2 - wd / 2;
    }
    std::string bar_text;
    double wb = 0;
    const double boxes[2] = {n->width, d->width};
    frac_build_bar(fig, font.face, font.style, font.size, wn, wd, zone ? boxes : nullptr, &bar_text, &wb);
    show_bar(fig, bar, font, bar_text.c_str());
    const double ny = n->y;
    const Vec2 numerator_at = {nx, ny};
    txt_set_position(numerator, &numerator_at);
    // Without vertical, bar and denominator keep their heights and move sideways only.
    const Vec2 bar_at = {nx + wn / 2 - wb / 2, vertical ? ny - kFracBarDrop * hd : obj_text_data(bar)->y};
    const Vec2 denominator_at = {dx, vertical ? ny - kFracDenominatorDrop * hd : d->y};
    txt_set_position(bar, &bar_at);
    txt_set_position(denominator, &denominator_at);
    if (zone) {
        TextData* z = obj_text_data(zone);
        const double width = wb + kFracZoneWidthInSpaces * space;
        const double height = kFracZoneHeightInParts * hn;
        // The zone grows but does not shrink, and its top edge stays fixed: from y 2 and height 1
        // the top is 3, so a height of 1.5 moves y down to 1.5. The box size below gets the bare
        // need of the fraction, even where the zone is larger.
        const double top = z->y + z->height;
        txt_set_size(zone, std::max(z->width, width), std::max(z->height, height));
        z->y = top - z->height;
        txt_set_box_size(zone, width, height);
    }
    obj_compute_fraction(fraction);
    changed(fig);
    return 1;
}

int frac_dissolve(FigObject* part, Figure* fig, int delete_parts)
{
    FigObject* fraction = obj_owning_fraction(part);
    if (!fig || !fraction || !is_term(part))
        return 0;
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    FigObject* const members[] = {numerator, bar, denominator, zone};
    // For the numerator, all three parts and the fraction are marked. When parts are to be
    // deleted, the numerator loses its mark again and stays as a text of its own, while the bar,
    // denominator and fraction go.
    if (part == numerator) {
        FigObject* const marked[] = {numerator, bar, denominator, fraction};
        for (FigObject* obj : marked)
            mark(fig, obj);
        if (delete_parts) {
            fig_set_object_flags(fig, numerator, 0, STATE_DELETE_MARK_A);
            remove_members(fraction, members, 4);
            FigObject* const going[] = {bar, denominator, fraction};
            delete_all(fig, going, 3);
        }
        changed(fig);
        return 1;
    }
    // What was built on the bar now stands on the number the fraction showed.
    FigObject* number = obj_reference_at(0, numerator);
    if (number && bar)
        obj_merge_into(number, bar, nullptr, nullptr, nullptr, nullptr);
    // Both calls look up the numerator's number or the zone through the fraction, so they must
    // come before the members are unlinked.
    if (zone) {
        restore_zone(fig, zone, numerator);
        frac_retarget_text_references(fraction, fig, 1);
    }
    // With a zone the numerator goes as well, since the zone shows the value again. Without one it
    // stays as the number's label.
    FigObject* const marked[] = {bar, denominator, fraction, zone ? numerator : nullptr};
    for (FigObject* obj : marked)
        mark(fig, obj);
    if (delete_parts) {
        remove_members(fraction, members, 4);
        delete_all(fig, marked, 4);
    }
    changed(fig);
    return 1;
}

int frac_retarget_text_references(FigObject* fraction, Figure* fig, int after_dissolve)
{
    FigObject* number = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    FigObject* zone = obj_get_fraction_zone_text(fraction);
    if (!fig || !number)
        return 0;
    // With no zone there is nothing to point the references at, which counts as success.
    if (after_dissolve && !zone)
        return 1;
    // After a dissolve, references to the number move to the zone; otherwise those to the zone
    // move to the number.
    FigObject* source = after_dissolve ? number : (zone ? zone : number);
    FigObject* target = after_dissolve ? zone : number;
    // Rewriting a text changes the source's referrers: take them first.
    std::vector<FigObject*> texts;
    // A text that refers to the source several times is listed once, so it is rewritten once.
    for (int32_t i = 0; i < obj_referrer_count(source); ++i) {
        FigObject* text = obj_referrer_at(i, source);
        if (obj_is_free_text(text) && std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    }
    // One text that fails does not stop the rest; it only turns the result to 0. With no texts to
    // rewrite the result is 1.
    int all = 1;
    for (FigObject* text : texts)
        if (!txt_replace_reference_target(text, fig, source, target, after_dissolve ? 0 : 1))
            all = 0;
    return all;
}
