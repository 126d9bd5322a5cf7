// The tree a text keeps of its markup, and the layout that sizes its box
// from that tree through the figure's text host.

#include "objects/text_layout.h"

#include "objects/equation_labels.h"

#include <cmath>
#include <cstring>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/screen.h"
#include "kernel/style.h"
#include "kernel/text_host.h"
#include "kernel/util.h"
#include "objects/equation_labels.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"

namespace {

// Parses a text's markup into a cached tree on first use, has the figure's text host measure that
// tree in pixels, and turns the answer into a box in figure units, shifting the anchor so that the
// text does not jump. txt_layout skips texts that are still laid out and hands the others to
// txt_autosize, which measures and places them. Colour and direction changes, and font changes on
// non-empty text, work on a clone of the tree; txt_store_tree writes it back as markup and drops
// the cached tree. The markup is thus the lasting record, from which the tree can be rebuilt.
constexpr double kHostDefaultWidth = 100.0;
constexpr double kHostDefaultHeight = 50.0;
constexpr const char* kDefaultFace = "Arial";
constexpr double kDefaultSize = 18.0;

// Pixels of the host to figure units: whole pixels at the figure's zoom.
double to_units(Figure* fig, double pixels)
{
    // The cast drops the fraction, so 12.9 pixels convert as 12; a failed conversion gives length
    // 0.
    double out = 0.0;
    return fig_pixels_to_length(&out, fig, static_cast<int32_t>(pixels)) ? out : 0.0;
}

// Nothing is rounded here, unlike in to_units. Widths and heights both use the horizontal scale:
// at zoom 2 and 30 pixels per unit, 1.5 units are 90 pixels.
double to_pixels(Figure* fig, double units)
{
    return units * fig->zoom * fig->px_per_unit_x;
}

// The figure's default font with the gaps filled, held for one scope. It owns both strings and
// frees them at the end, so pointers taken from it must not outlive it. The style may stay null;
// the figure must not be null, which callers check first.
struct DefaultFont {
    char* face = nullptr;
    char* style = nullptr;
    double size = 0.0;
    explicit DefaultFont(Figure* fig)
    {
        fig_get_default_font(fig, &face, &style, &size);
        if (!face)
            face = str_dup(kDefaultFace);
        if (size <= 0)
            size = kDefaultSize;
    }
    ~DefaultFont()
    {
        mem_free(face);
        mem_free(style);
    }
};

// One right-to-left run anywhere makes the whole text count as right to left.
bool is_rtl(const TextTree* tree)
{
    return rtf_find_run(tree, rtf_tags[RTF_RTL]) != nullptr;
}

// A substring test, so one style string can carry several words: "bold italic" matches both. A
// null style has none.
bool style_has(const char* style, const char* word)
{
    return style && std::strstr(style, word);
}

// The size of one line of the text's font, measured on "1".
double line_height(Figure* fig, FigObject* obj)
{
    char *face = nullptr, *style = nullptr;
    double size = 0, w = 0, h = 0;
    txt_get_font_style(obj, fig, &face, &style, &size);
    txt_measure(fig, "1", face, style, size, &w, &h);
    mem_free(face);
    mem_free(style);
    return h;
}

// The rebuild marked the label's numbers changed for what is built on
// them; brought up to date here, they leave the label current, which was
// just made from their values, so that the next layout does not come back
// for it.
void refresh_own_numbers(FigObject* label)
{
    for (int32_t i = 0; i < obj_reference_count(label); ++i)
        obj_recompute(obj_reference_at(i, label));
    label->details->refs_current = 1;
}

}  // namespace

// Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx): the two bytes C3
// A9 count as 1. The editing methods below use this count as the end of a run that covers the
// whole text.
int32_t txt_char_count(const TextTree* tree)
{
    int32_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(tree && tree->text ? tree->text : ""); *p; ++p)
        n += (*p & 0xC0) != 0x80;
    return n;
}

TextTree* txt_tree_clone(const TextTree* tree)
{
    return tree ? rtf_clone(tree) : nullptr;
}

// The object keeps ownership, and the pointer holds only until txt_mark_tree_stale frees the tree.
// The figure is not used, so it may be null.
TextTree* txt_get_tree(Figure*, FigObject* obj)
{
    TextData* t = obj_text_data(obj);
    if (!t)
        return nullptr;
    if (!t->tree) {
        // Markup that does not parse leaves a cleared tree in the cache, not a null one, so it is
        // not parsed again on each call.
        t->tree = rtf_new();
        if (t->tree && !rtf_parse(t->tree, t->content))
            rtf_clear(t->tree, 1);
    }
    return t->tree;
}

// The markup stays, and the next txt_get_tree parses it afresh. Tree pointers fetched earlier
// dangle after this call.
void txt_mark_tree_stale(FigObject* obj)
{
    if (TextData* t = obj_text_data(obj)) {
        rtf_free(t->tree);
        t->tree = nullptr;
    }
}

// Hangs on the tree a record of what the text is and what it is attached to, for the host to read.
// A previous record is freed first, so repeated calls do not leak; the caller ends with
// txt_free_layout. On 0 for lack of memory the tree has no layout.
int txt_fill_layout(FigObject* obj, TextTree* tree, Figure* fig, const DrawStyle* style)
{
    if (!obj || !tree || !fig)
        return 0;
    txt_free_layout(tree);
    TextLayout* l = static_cast<TextLayout*>(mem_alloc_zeroed(sizeof(TextLayout)));
    if (!l)
        return 0;
    const TextData* t = obj_text_data(obj);
    // The glue flags need a sole parent, while label_of_number below looks at the last parent,
    // however many there are.
    FigObject* only_parent = obj->parent_count == 1 ? obj->parents[0] : nullptr;
    l->right_to_left = is_rtl(tree);
    if (obj_is_label(obj) && only_parent) {
        l->glue_on_free_number = obj_is_free_number(only_parent);
        l->glue_on_expression = obj_is_expression(only_parent);
        l->glue_on_other = !obj_is_number(only_parent) && !obj_is_expression(only_parent);
    }
    l->fraction_member = obj_is_fraction_member(obj);
    l->fraction_numerator = l->fraction_denominator = 0;
    l->label_of_number = obj_is_label(obj) && obj->parent_count > 0 && obj_is_number(obj->parents[obj->parent_count - 1]);
    l->text_zone = obj_is_text_zone(obj);
    l->note = obj_is_text_note(obj);
    l->fixed_box = t && t->fixed_box;
    l->cell = obj_is_cell_text(obj);
    l->mcq_answer = obj_is_answer_text(obj);
    l->axis_text = obj_is_axis_text(obj);
    // An axis text counts as glued to something other than a number, whatever its parents are.
    if (l->axis_text && !l->glue_on_other)
        l->glue_on_other = 1;
    l->zone_has_links = l->text_zone && obj_reference_count(obj) > 0;
    l->zone_is_number = l->text_zone && obj_text_zone_is_number(obj);
    l->mcq_show_check = l->mcq_check_active = l->mcq_answer;
    // Without a style the text is presented with an opaque black pen and an opaque white,
    // switched-off fill.
    const double black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    std::memcpy(l->pen_color, style ? style->pencolor : black, sizeof l->pen_color);
    std::memcpy(l->fill_color, style ? style->fillcolor : white, sizeof l->fill_color);
    l->filled = style ? style->filled : 0;
    tree->layout = l;
    return 1;
}

void txt_free_layout(TextTree* tree)
{
    if (tree)
        mem_free_and_null(reinterpret_cast<void**>(&tree->layout));
}

// Answers 1 only when the host measured. With no host, or one that refuses, it returns 0 but still
// gives the default 100 × 50 pixels, so callers can go on; only a missing argument leaves the size
// at 0.
int txt_host_measure(Figure* fig, const TextTree* tree, double width_limit, double* out_w, double* out_h)
{
    if (out_w)
        *out_w = 0;
    if (out_h)
        *out_h = 0;
    if (!fig || !tree || !out_w || !out_h)
        return 0;
    const TextEditHost* host = fig->text_host;
    double size[2] = {kHostDefaultWidth, kHostDefaultHeight};
    const int measured = host && host->measure && host->measure(size, host->user, tree, width_limit, 1.0) ? 1 : 0;
    // A host that failed may already have written to the array, so the defaults are put back.
    if (!measured) {
        size[0] = kHostDefaultWidth;
        size[1] = kHostDefaultHeight;
    }
    *out_w = size[0];
    *out_h = size[1];
    return measured;
}

// Measures loose text by wrapping it in markup and parsing it into a temporary tree. A missing
// face, style or positive size comes from the figure's default font. A missing host still answers
// 1, with the default size converted to units.
int txt_measure(Figure* fig, const char* text, const char* face, const char* style, double size, double* out_w,
                double* out_h)
{
    if (out_w)
        *out_w = 0;
    if (out_h)
        *out_h = 0;
    if (!fig || !out_w || !out_h)
        return 0;
    DefaultFont fallback(fig);
    // Empty text is measured as "1", so that it keeps the height of a line while its width is
    // reported as 0.
    const bool empty = !text || !*text;
    char* markup = rtf_make_markup(face ? face : fallback.face, style ? style : fallback.style,
                                   size > 0 ? size : fallback.size, empty ? "1" : text);
    TextTree* tree = markup ? rtf_new() : nullptr;
    double w = 0, h = 0;
    const bool ok = tree && rtf_parse(tree, markup);
    if (ok)
        txt_host_measure(fig, tree, 0, &w, &h);
    rtf_free(tree);
    mem_free(markup);
    if (!ok)
        return 0;
    *out_w = empty ? 0.0 : to_units(fig, w);
    *out_h = to_units(fig, h);
    return 1;
}

// Asks the host to fit the text to a wanted size and stores what comes back. If there is no host
// or it refuses, the wanted size itself is used, cut to whole pixels.
int txt_reflow(Figure* fig, FigObject* obj, double width, double height)
{
    TextData* t = obj_text_data(obj);
    TextTree* tree = txt_get_tree(fig, obj);
    if (!fig || !t || !tree || !std::isfinite(width) || !std::isfinite(height))
        return 0;
    const TextEditHost* host = fig->text_host;
    double size[2] = {to_pixels(fig, width), to_pixels(fig, height)};
    txt_fill_layout(obj, tree, fig, nullptr);
    if (!(host && host->reflow && host->reflow(size, host->user, tree, size[0], size[1]))) {
        size[0] = to_pixels(fig, width);
        size[1] = to_pixels(fig, height);
    }
    txt_free_layout(tree);
    // The old size is kept because txt_set_size overwrites it and may raise the new one to the
    // floors; the shifts below must use the size really stored.
    const double w0 = t->width, h0 = t->height;
    if (!txt_set_size(obj, to_units(fig, size[0]), to_units(fig, size[1])))
        return 0;
    // x is the left edge, so a right-to-left text moves by the change in width to hold its right
    // edge.
    if (is_rtl(tree))
        t->x += w0 - t->width;
    // y is the bottom edge, so this holds the top: y 2 with height 1 growing to 1.5 gives y 1.5,
    // and the top stays at 3.
    t->y += h0 - t->height;
    return 1;
}

// Fills box with x, y, width and height in pixels, from the stored size; it does not lay the text
// out first.
int txt_screen_box(Figure* fig, FigObject* obj, double* box)
{
    const TextData* t = obj_text_data(obj);
    if (!fig || !t || !box)
        return 0;
    const double scale = fig->zoom * fig->px_per_unit_x;
    const double y = fig->y_down ? fig->screen_origin_y - t->y * fig->zoom * fig->px_per_unit_y
                                 : fig->screen_origin_y + t->y * fig->zoom * fig->px_per_unit_y;
    box[0] = fig->screen_origin_x + t->x * scale;
    box[1] = y - t->height * scale;
    box[2] = t->width * scale;
    box[3] = t->height * scale;
    return 1;
}

// Sizes the box to its content, then moves the anchor so that the right part of the text stays
// put. Values shown by reference are refreshed before measuring, since they can change the size.
int txt_autosize(FigObject* obj, Figure* fig)
{
    TextData* t = obj_text_data(obj);
    TextTree* tree = txt_get_tree(fig, obj);
    if (!fig || !t || !tree)
        return 0;
    if (obj_is_text_zone(obj) && obj_text_zone_is_number(obj))
        obj_mark_changed(obj);
    // A fixed box is not sized, but shows its values as any text does.
    txt_refresh_reference_values(obj, tree);
    if (t->fixed_box)
        return 1;
    const double w0 = t->width, h0 = t->height;
    double pw = 0, ph = 0;
    const TextEditHost* host = fig->text_host;
    // The layout record serves the host alone, so it is built only when there is one to measure.
    const bool presented = host && host->measure && txt_fill_layout(obj, tree, fig, nullptr);
    txt_host_measure(fig, tree, 0, &pw, &ph);
    if (presented)
        txt_free_layout(tree);
    if (!txt_set_size(obj, to_units(fig, pw), to_units(fig, ph)))
        return 0;
    const double w1 = t->width, h1 = t->height;
    const bool rtl = is_rtl(tree);
    // A left-to-right text that only changes width grows from its left edge, so its anchor already
    // fits.
    if (h1 == h0 && (w1 == w0 || !rtl))
        return 1;
    // With x 4 and a width going from 3 to 5, x becomes 2 and the right edge stays at 7.
    if (rtl)
        t->x += w0 - w1;
    const bool term = obj_is_fraction_term(obj);
    // A previous height means the top edge was already set, so it is held. Fraction terms,
    // fraction bar texts and answers do this even from height 0. Labels other than fraction terms
    // keep their y.
    if (h0 != 0 || term || obj_is_fraction_bar_text(obj) || obj_is_answer_text(obj)) {
        if (!obj_is_label(obj) || term)
            t->y += h0 - h1;
    } else if (!obj_is_label(obj) && w0 > 0) {
        // Placed by its first line: whatever the reflow made of its
        // height, that line stays where the text was put.
        const double placed = t->y;
        // Puts back the width the text had before measuring. The reflow also shifts y, which the
        // next line replaces: placed at 5 with a line of 0.5 and a height of 1.5, y becomes 4, so
        // the first line still rests on 5.
        txt_reflow(fig, obj, w0, h1);
        t->y = placed + line_height(fig, obj) - t->height;
    }
    return 1;
}

// Does the work once and then answers from laid_out, until the markup or a shown value changes. On
// failure laid_out stays 0, so the next call tries again.
int txt_layout(FigObject* obj, Figure* fig)
{
    TextData* t = obj_text_data(obj);
    if (!fig || !t)
        return 0;
    // A value it shows changed: sized again for the new value.
    if (obj_reference_count(obj) > 0 && !obj->details->refs_current) {
        t->laid_out = 0;
        obj->details->refs_current = 1;
    }
    if (t->laid_out) {
        // A height of 0 does not count as a finished box, so the text is sized again.
        if (t->height == 0)
            return txt_autosize(obj, fig);
        return 1;
    }
    // Coordinate and equation labels show markup made from their numbers.
    if (obj_label_is_coordinates(obj) || obj_label_is_line_equation(obj) || obj_label_is_circle_equation(obj)) {
        txt_rebuild_references(fig, obj, 0);
        // The cached tree still holds the earlier markup, so it must go before txt_get_tree below.
        txt_mark_tree_stale(obj);
        refresh_own_numbers(obj);
    }
    // References are pruned before sizing, so that dropped ones do not count in the box.
    if (TextTree* tree = txt_get_tree(fig, obj))
        txt_drop_dangling_references(tree, obj);
    if (!txt_autosize(obj, fig))
        return 0;
    // A cell text leaves its first layout with an empty box, below any floor, so the next call
    // goes through the zero-height case above.
    if (obj_is_cell_text(obj))
        t->width = t->height = 0;
    t->laid_out = 1;
    return 1;
}

int txt_update_layout(FigObject* obj, Figure* fig, int clear)
{
    TextData* t = obj_text_data(obj);
    if (!fig || !t)
        return 0;
    if (clear)
        t->laid_out = 0;
    // Without a host nothing is laid out, yet the answer is 1; a cleared laid_out then stays
    // cleared for a later layout.
    return fig->text_host ? txt_layout(obj, fig) : 1;
}

int txt_mark_dirty(Figure* fig, FigObject* obj)
{
    TextData* t = obj_text_data(obj);
    if (!fig || !t)
        return 0;
    txt_mark_tree_stale(obj);
    // A text with parents is only flagged and waits for its next txt_layout; one without parents
    // is sized at once.
    if (obj->parent_count > 0) {
        t->laid_out = 0;
        return 1;
    }
    return txt_autosize(obj, fig);
}

// Writes the tree as markup and makes that the text's content. The object's own cached tree is
// freed on the way, so callers pass a clone and must not use a pointer from txt_get_tree
// afterwards.
int txt_store_tree(Figure* fig, FigObject* obj, const TextTree* tree)
{
    char* markup = nullptr;
    if (!fig || !obj_text_data(obj) || !rtf_write(tree, &markup))
        return 0;
    const int ok = txt_set_markup(obj, markup);
    mem_free(markup);
    if (ok)
        obj_mark_changed(obj);
    return ok && txt_mark_dirty(fig, obj);
}

// Applies one font and style to the whole text. A null style removes bold, italic, underline,
// direction and alignment runs and adds none of them back.
int txt_set_font_style(FigObject* obj, Figure* fig, const char* face, const char* style, double size)
{
    TextTree* tree = txt_get_tree(fig, obj);
    if (!fig || !tree)
        return 0;
    DefaultFont fallback(fig);
    const char* f = face ? face : fallback.face;
    const double s = size > 0 ? size : fallback.size;
    // With no characters there is nothing for runs to cover, so the font goes into fresh markup
    // with an empty body.
    if (!tree->text || !*tree->text) {
        char* markup = rtf_make_markup(f, style ? style : "", s, "");
        const int ok = markup && txt_set_markup(obj, markup);
        mem_free(markup);
        return ok && txt_mark_dirty(fig, obj);
    }
    // Edits go to a clone, so a failure halfway leaves the text as it was.
    TextTree* copy = rtf_clone(tree);
    if (!copy)
        return 0;
    bool ok = rtf_set_font_face(copy, f) && rtf_set_font_size(copy, s);
    for (int tag : {RTF_B, RTF_I, RTF_U, RTF_RTL, RTF_ALIGN})
        rtf_remove_runs(copy, rtf_tags[tag]);
    const int32_t n = txt_char_count(copy);
    if (ok && style) {
        if (style_has(style, "bold"))
            ok = rtf_add_bold(copy, 0, n);
        if (ok && style_has(style, "italic"))
            ok = rtf_add_italic(copy, 0, n);
        if (ok && style_has(style, "underline"))
            ok = rtf_add_underline(copy, 0, n);
        if (ok && style_has(style, "exponent"))
            ok = rtf_add_superscript(copy, 0, n);
        if (ok && style_has(style, "righttoleft"))
            ok = rtf_set_right_to_left(copy);
        // Right is tested before center and justify, so it wins if several are named; with none
        // named the value is 0.
        const int32_t align = style_has(style, "alignment_right")    ? 2
                              : style_has(style, "alignment_center")  ? 1
                              : style_has(style, "alignment_justify") ? 3
                                                                      : 0;
        if (ok)
            ok = rtf_set_alignment(copy, align);
    }
    ok = ok && txt_store_tree(fig, obj, copy);
    rtf_free(copy);
    return ok ? 1 : 0;
}

int txt_get_text_color(FigObject* obj, double* out)
{
    const TextData* t = obj_text_data(obj);
    if (!t || !out)
        return 0;
    TextTree* tree = txt_get_tree(nullptr, obj);
    const TextRun* run = rtf_find_leading_run(tree, rtf_tags[RTF_FC]);
    const RtfColor* c = run ? static_cast<const RtfColor*>(rtf_run_data(run)) : nullptr;
    if (!c)
        return 0;
    // Stored channels run from 0 to 255, so 51 reads as 0.2.
    for (int i = 0; i < 4; ++i)
        out[i] = c->rgba[i] / 255.0;
    return 1;
}

// Both colours are replaced together: old runs go first, so a null text colour, or a back flag of
// 0, removes that colour.
int txt_set_colors(Figure* fig, FigObject* obj, const double* text_color, int back, const double* back_color)
{
    TextTree* tree = txt_get_tree(fig, obj);
    if (!fig || !tree)
        return 0;
    TextTree* copy = rtf_clone(tree);
    if (!copy)
        return 0;
    int changed = rtf_remove_runs(copy, rtf_tags[RTF_FC]) + rtf_remove_runs(copy, rtf_tags[RTF_BC]);
    const int32_t n = txt_char_count(copy);
    auto to_rgba = [](const double* c, int32_t* out) {
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<int32_t>(c[i] * 255.0);
    };
    bool ok = true;
    int32_t rgba[4];
    if (text_color) {
        to_rgba(text_color, rgba);
        ok = rtf_add_text_color(copy, 0, n, rgba) != nullptr;
        ++changed;
    }
    if (ok && back && back_color) {
        to_rgba(back_color, rgba);
        ok = rtf_add_back_color(copy, 0, n, rgba) != nullptr;
        ++changed;
    }
    // With no run removed and none added, the text is not stored again, which spares a new layout.
    ok = ok && (changed == 0 || txt_store_tree(fig, obj, copy));
    rtf_free(copy);
    return ok ? 1 : 0;
}

int txt_is_right_to_left(Figure* fig, FigObject* obj)
{
    return is_rtl(txt_get_tree(fig, obj)) ? 1 : 0;
}

// Looks only for bytes from C0 up. In valid UTF-8 each character beyond ASCII starts with such a
// byte, so continuation bytes need no test of their own. Null and empty text count as plain.
bool txt_is_plain_ascii(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p)
        if (*p >= 0xC0)
            return false;
    return true;
}

// Turning it on for plain ASCII text succeeds without changing anything unless force is set. The
// flag must be exactly 0 or 1, because it is compared with the current state.
int txt_set_right_to_left(Figure* fig, FigObject* obj, int on, int force)
{
    TextTree* tree = txt_get_tree(fig, obj);
    if (!fig || !tree)
        return 0;
    if (on && !force && txt_is_plain_ascii(tree->text))
        return 1;
    if (on == (is_rtl(tree) ? 1 : 0))
        return 1;
    TextTree* copy = rtf_clone(tree);
    if (!copy)
        return 0;
    const bool ok = (on ? rtf_set_right_to_left(copy) != nullptr : rtf_remove_runs(copy, rtf_tags[RTF_RTL]) > 0) &&
                    txt_store_tree(fig, obj, copy);
    rtf_free(copy);
    return ok ? 1 : 0;
}
