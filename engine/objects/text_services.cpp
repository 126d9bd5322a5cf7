// The text module's services that the kernel and the figure's default host
// services call: a text's plain and stored text, its font, measuring and
// the markup of a plain text.

#include "objects/text_services.h"

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/setters.h"
#include "kernel/object.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"

static void clear_text_out(char** out)
{
    if (out)
        *out = nullptr;
}

// Null text is copied as an empty string, so a successful call hands out a string that the caller
// must free.
static int copy_out(const char* text, char** out)
{
    return str_dup_to(text ? text : "", out) ? 1 : 0;
}

// A free text reads with the values it shows in place of their
// placeholders; other texts read as their plain text.
int txt_get_text(Figure* fig, char** out, FigObject* obj, int /*flag*/)
{
    if (!obj_is_free_text(obj))
        return txt_get_plain_text(obj, out, fig);
    clear_text_out(out);
    // Without an output the tree is not even fetched, and the call fails through the same test as
    // a missing tree.
    TextTree* tree = out ? txt_get_tree(fig, obj) : nullptr;
    if (!tree)
        return 0;
    // The current values go into the cached tree first because the resolved copy formats only what
    // the runs hold.
    txt_refresh_reference_values(obj, tree);
    TextTree* resolved = rtf_clone_resolved(tree);
    const int ok = resolved && copy_out(resolved->text, out);
    rtf_free(resolved);
    return ok;
}

// Copies the tree's text as it stands, so a reference reads as its placeholder and not as its
// value.
int txt_get_plain_text(FigObject* obj, char** out, Figure* fig)
{
    clear_text_out(out);
    const TextTree* tree = out ? txt_get_tree(fig, obj) : nullptr;
    return tree ? copy_out(tree->text, out) : 0;
}

// Gives the markup exactly as it is stored; nothing is parsed.
int txt_get_stored_text(Figure* /*fig*/, FigObject* obj, char** out)
{
    clear_text_out(out);
    return out && obj_text_data(obj) ? copy_out(obj_peek_text_content(obj), out) : 0;
}

// The text takes the plain text in its own font, style, colour and
// direction.
int txt_set_plain_text(Figure* fig, const char* plain, FigObject* obj)
{
    if (!fig || !obj_text_data(obj))
        return 0;
    char *face = nullptr, *style = nullptr;
    double size = 0, color[4];
    // Font, colour and direction must be read before txt_store_tree below replaces the markup that
    // carries them. If the font cannot be read, face and style stay null and size 0, which
    // txt_set_font_style takes as its defaults.
    txt_get_font_style(obj, fig, &face, &style, &size);
    // The colour array is not written when the text has no colour run, so it may be used only when
    // this flag is set.
    const bool colored = txt_get_text_color(obj, color) != 0;
    const bool rtl = txt_is_right_to_left(fig, obj) != 0;
    // Arial 18 only gives the parser a valid empty text to start from; the text's own font
    // replaces it further down.
    char* markup = rtf_make_markup("Arial", "", 18, "");
    TextTree* tree = rtf_new();
    // The plain text is inserted into the parsed tree instead of being put into markup, so its
    // characters are not read as markup. The tree is stored before the font is set, because the
    // setters work on the object's text.
    bool ok = markup && tree && rtf_parse(tree, markup) && rtf_replace_range(tree, 0, 0, plain ? plain : "") >= 0 &&
              txt_store_tree(fig, obj, tree) && txt_set_font_style(obj, fig, face, style, size);
    if (ok && colored)
        ok = txt_set_colors(fig, obj, color, 0, nullptr) != 0;
    // The style words read above name no direction, so it is carried over separately. It is forced
    // because turning right to left on is otherwise ignored for a text of ASCII characters only.
    if (ok && rtl && !txt_is_right_to_left(fig, obj))
        ok = txt_set_right_to_left(fig, obj, 1, 1) != 0;
    rtf_free(tree);
    mem_free(markup);
    mem_free(face);
    mem_free(style);
    return ok ? 1 : 0;
}

// Reads the font and style from the runs of the cached tree. The face may be left out, but style
// and size are required. On success the strings asked for are allocated and belong to the caller.
int txt_get_font_style(FigObject* obj, Figure* fig, char** face, char** style, double* size)
{
    if (face)
        *face = nullptr;
    if (style)
        *style = nullptr;
    if (size)
        *size = 0;
    if (!obj_text_data(obj) || !style || !size)
        return 0;
    const TextTree* tree = txt_get_tree(fig, obj);
    const TextRun* font = rtf_find_leading_run(tree, rtf_tags[RTF_FONT]);
    const RtfFont* f = font ? static_cast<const RtfFont*>(rtf_run_data(font)) : nullptr;
    bool ok = true;
    if (face)
        ok = str_dup_to(f && f->face ? f->face : "Arial", face) != 0;
    *size = f ? static_cast<double>(static_cast<int32_t>(f->size)) : 18.0;
    // Each word ends in a space so that words can simply be appended: a bold, italic, centred text
    // gives "bold italic alignment_center ".
    static const struct {
        int tag;
        const char* word;
    } kWords[] = {{RTF_B, "bold "}, {RTF_I, "italic "}, {RTF_U, "underline "}, {RTF_SUP, "exponent "}};
    ok = ok && str_append(style, "");
    for (const auto& w : kWords)
        if (ok && rtf_find_leading_run(tree, rtf_tags[w.tag]))
            ok = str_append(style, w.word);
    if (const TextRun* align = rtf_find_run(tree, rtf_tags[RTF_ALIGN])) {
        static const char* const kAlign[] = {"alignment_left ", "alignment_center ", "alignment_right ",
                                             "alignment_justify "};
        const int32_t* code = static_cast<const int32_t*>(rtf_run_data(align));
        // An alignment run without data, or with a code outside 0 to 3, is named as left, which
        // also keeps the index inside the table.
        if (ok)
            ok = str_append(style, kAlign[code && *code >= 0 && *code <= 3 ? *code : 0]);
    }
    if (!*style && ok)
        ok = str_assign(style, "") != 0;
    // After a failure both strings are given up, so no half-built style is handed out.
    if (!ok) {
        if (face)
            str_free(face);
        str_free(style);
    }
    return ok ? 1 : 0;
}

int txt_get_default_font(Figure* fig, char** face, char** style, double* size)
{
    return fig_get_default_font(fig, face, style, size);
}

int txt_measure_text(Figure* fig, double* out_w, double* out_h, const char* sample, const char* face,
                     const char* style, double size)
{
    return txt_measure(fig, sample, face, style, size, out_w, out_h);
}

int txt_make_markup(Figure* fig, const char* plain, const char* face, const char* style, double size, char** out)
{
    clear_text_out(out);
    if (!out)
        return 0;
    char *default_face = nullptr, *default_style = nullptr;
    double default_size = 0;
    // Each default stands in on its own: for a null face, a null style or a size of 0. An empty
    // style string is not null and therefore means no style words, not the default style.
    txt_get_default_font(fig, &default_face, &default_style, &default_size);
    *out = rtf_make_markup(face ? face : default_face, style ? style : default_style,
                           size != 0 ? size : default_size, plain ? plain : "");
    mem_free(default_face);
    mem_free(default_style);
    return *out ? 1 : 0;
}

int txt_markup_is_empty(const char* markup)
{
    if (!markup || !*markup)
        return 1;
    TextTree* tree = rtf_new();
    // Markup that holds formatting but no characters counts as empty, and so does markup that
    // cannot be parsed or a tree that cannot be allocated.
    const int empty = !tree || !rtf_parse(tree, markup) || !tree->text || !*tree->text;
    rtf_free(tree);
    return empty;
}

// Answers only for a text with exactly one reference, taking the target's number value first and a
// zone's number second. In every failing case the output is left as a fresh record marked
// undefined.
int txt_shown_value(Figure* /*fig*/, NumberValue* out, FigObject* obj)
{
    if (!out)
        return 0;
    *out = NumberValue{};
    out->status = NUMBER_UNDEFINED;
    if (!obj_text_data(obj) || obj_reference_count(obj) != 1)
        return 0;
    const NumberValue* v = obj_number_value(obj_references(obj)[0].target);
    if (!v)
        v = obj_zone_number(obj_references(obj)[0].target);
    if (!v)
        return 0;
    *out = *v;
    return 1;
}

bool txt_is_editing(Figure* fig)
{
    return fig_text_is_editing(fig);
}

int txt_get_alignment(FigObject* text, Figure* fig, int32_t* out_alignment, int32_t* out_right_to_left)
{
    if (out_alignment)
        *out_alignment = 0;
    if (out_right_to_left)
        *out_right_to_left = 0;
    if (!obj_text_data(text) || !out_alignment || !out_right_to_left)
        return 0;
    // The alignment comes from a tree parsed here out of the stored markup and freed again, not
    // from the cached one. No alignment run gives 0, the code that txt_get_font_style names left.
    TextTree* tree = rtf_new();
    bool read = tree && rtf_parse(tree, obj_peek_text_content(text));
    if (read) {
        const TextRun* align = rtf_find_run(tree, rtf_tags[RTF_ALIGN]);
        const int32_t* code = align ? static_cast<const int32_t*>(rtf_run_data(align)) : nullptr;
        *out_alignment = code ? *code : 0;
        *out_right_to_left = txt_is_right_to_left(fig, text) ? 1 : 0;
    }
    rtf_free(tree);
    return read ? 1 : 0;
}

// Measures what the zone shows in the zone's own font: the text of its number when it has one,
// otherwise its own content.
int fig_measure_text_zone(FigObject* zone, Figure* fig, double* out_width, double* out_height)
{
    if (out_width)
        *out_width = 0.0;
    if (out_height)
        *out_height = 0.0;
    if (!obj_is_text_zone(zone) || !fig || !out_width || !out_height)
        return 0;
    char* shown = nullptr;
    if (FigObject* number = obj_get_text_zone_number(zone))
        txt_get_text(fig, &shown, number, 0);
    else
        obj_get_text_content(zone, &shown);
    char* face = nullptr;
    char* style = nullptr;
    double size = 0.0;
    txt_get_font_style(zone, fig, &face, &style, &size);
    // Content that could not be read is measured as an empty text, which has width 0 but still the
    // height of a line in this font.
    int measured = txt_measure_text(fig, out_width, out_height, shown ? shown : "", face, style, size);
    mem_free(shown);
    mem_free(face);
    mem_free(style);
    return measured;
}

// Creates the number, glues a label to it and makes the label refer to the number. The outputs are
// set only after every step has succeeded, so a failure leaves both null.
int fig_create_number_with_label(Figure* fig, FigObject** out_number, FigObject** out_label,
                                 const NumberValue* value)
{
    if (out_number)
        *out_number = nullptr;
    if (out_label)
        *out_label = nullptr;
    if (!fig || !fig->objects || !out_number || !out_label || !value)
        return 0;
    FigObject* number = obj_create_freenumber(fig->objects, 0.0);
    if (!number)
        return 0;
    // The record setter keeps a free number's decimals: the given ones are set
    // on their own.
    bool stored = obj_set_number_record(number, value) && obj_set_decimals(number, value->decimals);
    FigObject* label = stored ? obj_create_gluetext(fig->objects, 1, &number) : nullptr;
    char* face = nullptr;
    char* style = nullptr;
    double size = 0.0;
    char* markup = nullptr;
    if (label && txt_get_default_font(fig, &face, &style, &size))
        markup = rtf_make_reference_markup(face, style, size);
    int32_t slot = 1;
    // The steps run in order and stop at the first failure: markup, both objects adopted by the
    // figure, then the reference. A step not reached gives REF_INVALID, which leads to the
    // clean-up below.
    int referred = markup && obj_set_text_content(label, markup) && fig_adopt_new_object(fig, number) &&
                           fig_adopt_new_object(fig, label)
                       ? obj_add_reference(number, label, &slot)
                       : REF_INVALID;
    bool ok = referred == REF_ADDED || referred == REF_EXISTS;
    mem_free(face);
    mem_free(style);
    mem_free(markup);
    if (!ok) {
        fig_delete_object(&number, fig);
        return 0;
    }
    *out_number = number;
    *out_label = label;
    return 1;
}
