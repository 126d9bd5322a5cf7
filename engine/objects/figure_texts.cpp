#include "objects/figure_texts.h"

#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "kernel/figure_layers.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"
#include "objects/fraction_build.h"
#include "objects/slider_kind.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"

namespace {

// Lays the text out anew; true when its box changed size.
bool relayout(Figure* fig, FigObject* obj)
{
    const TextData* t = obj_text_data(obj);
    const double width = t->width, height = t->height;
    txt_mark_dirty(fig, obj);
    txt_layout(obj, fig);
    return t->width != width || t->height != height;
}

constexpr double kPageMargin = 0.1;

// The box of a screen object whose corner is its upper-left corner.
bool top_left_box(FigObject* obj, Vec2* corner, double* w, double* h)
{
    if (obj_is_button(obj))
        return obj_get_button_position(obj, corner) && obj_get_button_size(obj, w, h);
    if (obj_is_mcq(obj))
        return obj_get_mcq_position(obj, corner) && obj_get_mcq_size(obj, w, h);
    // The slider's getters answer for sliders only.
    return obj_get_slider_position(obj, corner) && obj_get_slider_size(obj, w, h);
}

bool takes_drops(const FigObject* text)
{
    return obj_is_free_text(text) || obj_is_text_note(text) || obj_is_text_zone(text) || obj_is_cell_text(text) ||
           obj_is_answer_text(text);
}

// The label glued to the number alone, or null.
// A recording replays a drop, not the typing of the text: the recorder
// hears of it before the edit opens, while the number's label still
// stands, and again with nulls when the drop failed.
void note_drop(Figure* fig, FigObject* text, FigObject* number)
{
    if (fig->services && fig->services->note_number_drop)
        fig->services->note_number_drop(fig, text, number);
}

FigObject* label_of(FigObject* number)
{
    for (int32_t i = 0; i < number->dependent_count; ++i) {
        FigObject* dep = number->dependents[i];
        FigObject* shown = nullptr;
        if (obj_is_label(dep) && ((obj_label_number(dep, &shown) && shown == number) ||
                                  (dep->parent_count == 1 && dep->parents[0] == number)))
            return dep;
    }
    return nullptr;
}

// A label that shows more than the bare value of its number.
bool label_shows_more(FigObject* label)
{
    return label && ((obj_label_last_number(label, nullptr) && obj_label_shows_value(label)) ||
                     obj_label_slider(label, nullptr));
}

// Empties the text, keeping its font, as a zone or cell takes a value.
void empty_keeping_font(Figure* fig, FigObject* text)
{
    char *face = nullptr, *style = nullptr, *markup = nullptr;
    double size = 0;
    txt_get_font_style(text, fig, &face, &style, &size);
    if (txt_make_markup(fig, "", face, style, size, &markup))
        txt_set_markup(text, markup);
    txt_mark_dirty(fig, text);
    mem_free(face);
    mem_free(style);
    mem_free(markup);
}

}  // namespace

bool fig_text_outside_page(Figure* fig, FigObject* obj)
{
    if (!fig || !obj_is_box_object(obj))
        return false;
    Vec2 corner{};
    double w = 0.0, h = 0.0;
    Vec2 centre{};
    if (const TextData* t = obj_text_data(obj))
        centre = Vec2{t->x + t->width / 2, t->y + t->height / 2};
    else if (top_left_box(obj, &corner, &w, &h))
        centre = Vec2{corner.x + w / 2, corner.y - h / 2};
    else
        return false;
    double page[4];
    if (!fig_get_page_rect(fig, page))
        return false;
    return centre.x < page[0] - kPageMargin || centre.x > page[2] + kPageMargin || centre.y < page[1] - kPageMargin ||
           centre.y > page[3] + kPageMargin;
}

int fig_set_texts_rtl(Figure* fig, int flag)
{
    if (!fig || !fig->objects)
        return 0;
    int all = 1;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!obj_is_text(obj) || !obj_text_data(obj))
            continue;
        if (!txt_set_right_to_left(fig, obj, flag ? 1 : 0, 1))
            all = 0;
        relayout(fig, obj);
    }
    return all;
}

int fig_relayout_texts(Figure* fig, int* out_changed)
{
    if (out_changed)
        *out_changed = 0;
    if (!fig || !fig->objects || !out_changed)
        return 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_text(obj) && obj_text_data(obj) && relayout(fig, obj))
            *out_changed = 1;
    return 1;
}

int fig_drop_number_into_text(Figure* fig, FigObject* number, const Vec2* place, FigObject* text)
{
    if (!fig || !number || !text)
        return 0;
    if (!takes_drops(text))
        return 1;
    // A fraction is dropped by its bar (or a zone's unit text) and goes in
    // as its two terms; a text zone holds it as a fraction of its own.
    const bool fraction = obj_is_fraction_bar(number) || obj_is_fraction_unit_text(number);
    NumberValue value{};
    if (!fraction && obj_get_number_value(number, &value) != 1)
        return 0;
    note_drop(fig, text, number);
    if (fraction && obj_is_text_zone(text)) {
        const int dropped = frac_drop_into_zone(fig, obj_get_fraction(number), text);
        if (dropped != 1)
            note_drop(fig, nullptr, nullptr);
        return dropped;
    }
    if (obj_is_text_zone(text) || obj_is_cell_text(text))
        empty_keeping_font(fig, text);
    FigObject* label = label_of(number);
    FigObject* inserted = number;
    if (label_shows_more(label)) {
        inserted = obj_create_nb_copy(fig->objects, number);
        if (!inserted) {
            note_drop(fig, nullptr, nullptr);
            return 0;
        }
        fig_init_object_state(inserted, fig);
    }
    // Dropped, not typed: the edit opens whatever the text's locks say.
    const int32_t flags = fig->edit_flags;
    fig->edit_flags |= TEXT_EDIT_DROPPED | (place ? 0 : TEXT_EDIT_DROPPED_NO_POINT);
    int done = txt_begin_edit(fig, text, place) && txt_insert_reference(fig, inserted);
    if (done)
        done = txt_apply_edit(fig);
    txt_end_edit(fig);
    fig->edit_flags = flags;
    if (!done) {
        note_drop(fig, nullptr, nullptr);
        return 0;
    }
    if (fraction)
        return frac_drop_into_zone(fig, obj_get_fraction(number), text);
    if (inserted == number && label && label != text)
        fig_delete_object(&label, fig);
    obj_clear_layers(inserted);
    obj_copy_layers(inserted, text);
    return 1;
}
