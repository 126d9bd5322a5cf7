#include "objects/fraction_build.h"

#include <algorithm>
#include <string>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/util.h"
#include "objects/fraction_parts.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"

namespace {

// A bar is a row of box-drawing lines, never longer than this.
constexpr int kMaxBarCharacters = 50;
// A zone leaves a tenth of a part height above its fraction.
constexpr double kZoneTopGap = 0.1;

bool still_listed(Figure* fig, FigObject* obj)
{
    for (FigObject* o = fig->objects->first; o; o = o->next)
        if (o == obj)
            return true;
    return false;
}

void drop(Figure* fig, FigObject* obj)
{
    if (obj && still_listed(fig, obj))
        fig_delete_object(&obj, fig);
}

// The only label of the number: a label whose one parent it is.
FigObject* label_of(FigObject* number)
{
    for (int32_t i = 0; i < number->dependent_count; ++i) {
        FigObject* dep = number->dependents[i];
        if (obj_is_label(dep) && dep->parent_count == 1 && dep->parents[0] == number)
            return dep;
    }
    return nullptr;
}

// What a new part takes from the object it is made for: its style, layers
// and the figure's state record; it can be edited whatever the default
// locks say.
bool adopt_like(Figure* fig, FigObject* part, FigObject* model)
{
    ObjectStyle style;
    if (!fig_adopt_new_object(fig, part) || !obj_get_style(model, &style) || !obj_set_style(part, &style))
        return false;
    obj_clear_layers(part);
    obj_copy_layers(part, model);
    part->state &= ~STATE_EDIT_LOCK;
    return true;
}

// A new label showing the number in the font: null (nothing left) when the
// number has a label already or one cannot be made.
FigObject* new_label(Figure* fig, FigObject* number, const FracFont& font, FigObject* model)
{
    if (label_of(number))
        return nullptr;
    const int32_t before = fig->objects->count;
    FigObject* label = obj_create_gluetext(fig->objects, 1, &number);
    if (!label || fig->objects->count == before)
        return nullptr;
    char* markup = rtf_make_reference_markup(font.face, font.style, font.size);
    int32_t slot = 1;
    const bool ok = markup && obj_set_text_content(label, markup) && adopt_like(fig, label, model) &&
                    obj_add_reference(number, label, &slot) == REF_ADDED;
    mem_free(markup);
    if (!ok)
        drop(fig, label);
    return ok ? label : nullptr;
}

FigObject* new_bar(Figure* fig, FigObject* model)
{
    FigObject* bar = obj_create_fractionbar(fig->objects);
    if (bar && !adopt_like(fig, bar, model))
        drop(fig, bar);
    return bar && still_listed(fig, bar) ? bar : nullptr;
}

TextData& box(FigObject* text)
{
    return *obj_text_data(text);
}

// Lays the text out at its size for its present markup.
void size_text(Figure* fig, FigObject* text)
{
    txt_mark_dirty(fig, text);
    txt_layout(text, fig);
}

// The bar's text: lines until it is wider than both terms.
std::string bar_text(Figure* fig, const FracFont& font, double wider_than)
{
    std::string text;
    for (int i = 0; i < kMaxBarCharacters; ++i) {
        text += kFracBarCharacter;
        double w = 0, h = 0;
        if (!txt_measure_text(fig, &w, &h, text.c_str(), font.face, font.style, font.size) || w > wider_than)
            break;
    }
    return text;
}

void place(FigObject* text, double x, double y)
{
    const Vec2 at = {x, y};
    txt_set_position(text, &at);
}

// Stacks the parts: the narrower term centred on the wider, the bar centred
// on the numerator, both under it. In a zone both terms start a space's
// width in from its left edge, the numerator a little under its top edge,
// and the zone grows to hold them.
bool stack(Figure* fig, FigObject* numerator, FigObject* bar, FigObject* denominator, FigObject* zone,
           const FracFont& font)
{
    size_text(fig, numerator);
    size_text(fig, denominator);
    const double wn = box(numerator).width, hn = box(numerator).height;
    const double wd = box(denominator).width, hd = box(denominator).height;
    char* markup = rtf_make_markup(font.face, font.style, font.size, bar_text(fig, font, std::max(wn, wd)).c_str());
    const bool ok = markup && txt_set_markup(bar, markup);
    mem_free(markup);
    if (!ok)
        return false;
    size_text(fig, bar);
    const double wb = box(bar).width;
    double space_w = 0, space_h = 0;
    txt_measure_text(fig, &space_w, &space_h, " ", font.face, font.style, font.size);
    double nx = box(numerator).x, ny = box(numerator).y;
    if (zone) {
        TextData& z = box(zone);
        const double top = z.y + z.height;
        const double width = std::max(z.width, wb + kFracZoneWidthInSpaces * space_w);
        const double height = std::max(z.height, kFracZoneHeightInParts * hn);
        txt_set_size(zone, width, height);
        z.y = top - z.height;
        nx = z.x + space_w;
        ny = top - hn - kZoneTopGap * space_h;
    }
    double dx = nx + wn / 2 - wd / 2;
    if (zone && wd > wn) {
        dx = nx;
        nx = dx + wd / 2 - wn / 2;
    }
    place(numerator, nx, ny);
    place(denominator, dx, ny - kFracDenominatorDrop * hd);
    place(bar, nx + wn / 2 - wb / 2, ny - kFracBarDrop * hd);
    return true;
}

// Joins the parts into a new fraction (or zone, with the zone last); null
// and nothing new left when it cannot.
FigObject* join(Figure* fig, FigObject* const* parts, int32_t count, FigObject* model)
{
    FigObject* fraction = count == 4 ? obj_create_fraction_zone(fig->objects) : obj_create_fraction(fig->objects);
    bool ok = fraction && adopt_like(fig, fraction, model);
    for (int32_t i = 0; ok && i < count; ++i)
        ok = obj_add_member(fraction, parts[i]) == 1;
    if (!ok) {
        if (fraction && still_listed(fig, fraction))
            for (int32_t i = 0; i < count; ++i)
                obj_unlink_member(parts[i], fraction);
        drop(fig, fraction);
        return nullptr;
    }
    obj_compute_fraction(fraction);
    obj_mark_changed(fraction);
    return fraction;
}

bool font_of(Figure* fig, FigObject* text, FracFont* font)
{
    return txt_get_font_style(text, fig, &font->face, &font->style, &font->size) == 1;
}

// The numbers the fraction's terms show: their first references.
bool term_numbers(FigObject* fraction, FigObject** numerator, FigObject** denominator)
{
    *numerator = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    *denominator = obj_reference_at(0, obj_get_fraction_denominator(fraction));
    return obj_is_number(*numerator) && obj_is_number(*denominator);
}

}  // namespace

FigObject* frac_make_from_numbers(Figure* fig, FigObject* number, FigObject* denominator)
{
    if (!fig || !fig->objects || !number || !denominator || number == denominator)
        return nullptr;
    FigObject* numerator = label_of(number);
    FracFont font;
    if (!numerator || obj_get_fraction(numerator) || !font_of(fig, numerator, &font))
        return nullptr;
    FigObject* below = new_label(fig, denominator, font, numerator);
    FigObject* bar = below ? new_bar(fig, numerator) : nullptr;
    FigObject* const parts[] = {numerator, bar, below};
    FigObject* fraction = bar && stack(fig, numerator, bar, below, nullptr, font) ? join(fig, parts, 3, numerator)
                                                                                 : nullptr;
    if (!fraction) {
        drop(fig, bar);
        drop(fig, below);
        return nullptr;
    }
    numerator->state &= ~STATE_EDIT_LOCK;
    return fraction;
}

FigObject* frac_make_zone_from_numbers(Figure* fig, FigObject* zone, FigObject* numerator, FigObject* denominator)
{
    ZoneTextData* z = obj_zone_data(zone);
    if (!fig || !fig->objects || !z || obj_get_fraction(zone) || !numerator || !denominator ||
        numerator == denominator || label_of(numerator) || label_of(denominator))
        return nullptr;
    FracFont font;
    if (!font_of(fig, zone, &font))
        return nullptr;
    FigObject* above = new_label(fig, numerator, font, zone);
    FigObject* below = above ? new_label(fig, denominator, font, zone) : nullptr;
    FigObject* bar = below ? new_bar(fig, zone) : nullptr;
    char* empty = rtf_make_markup(font.face, font.style, font.size, "");
    const TextData kept = z->text;
    char* kept_markup = str_dup(kept.content ? kept.content : "");
    FigObject* const parts[] = {above, bar, below, zone};
    FigObject* fraction = nullptr;
    if (bar && empty && kept_markup && txt_set_markup(zone, empty)) {
        fraction = stack(fig, above, bar, below, zone, font) ? join(fig, parts, 4, zone) : nullptr;
        if (!fraction) {
            txt_set_markup(zone, kept_markup);
            place(zone, kept.x, kept.y);
            txt_set_size(zone, kept.width, kept.height);
        }
    }
    mem_free(empty);
    mem_free(kept_markup);
    if (!fraction) {
        drop(fig, bar);
        drop(fig, below);
        drop(fig, above);
        return nullptr;
    }
    z->shows_value = 0;
    txt_mark_dirty(fig, zone);
    return fraction;
}

int frac_drop_into_zone(Figure* fig, FigObject* fraction, FigObject* text)
{
    FigObject *numerator = nullptr, *denominator = nullptr;
    const bool zone = obj_is_text_zone(text);
    if (!fig || !fig->objects || !text || !obj_is_fraction(fraction) ||
        !term_numbers(fraction, &numerator, &denominator) || (zone && obj_get_fraction(text)))
        return 0;
    FigObject* parts[] = {obj_get_fraction_numerator(fraction), obj_get_fraction_text(fraction),
                          obj_get_fraction_denominator(fraction)};
    // What was built on the bar now stands on the zone that shows the fraction.
    if (zone)
        obj_merge_into(text, parts[1], nullptr, nullptr, nullptr, nullptr);
    for (FigObject* part : parts)
        obj_unlink_member(part, fraction);
    drop(fig, fraction);
    for (FigObject* part : parts)
        drop(fig, part);
    return !zone || frac_make_zone_from_numbers(fig, text, numerator, denominator) ? 1 : 0;
}
