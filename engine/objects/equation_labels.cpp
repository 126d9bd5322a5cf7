// The composers of coordinate and equation labels and the rebuild of a
// label's markup from the numbers it references.

#include "objects/equation_labels.h"

#include <charconv>
#include <initializer_list>
#include <cstring>
#include <string>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"
#include "objects/value_text.h"

namespace {

// Coefficients this close to zero count as zero when choosing the sign.
constexpr double kSignTolerance = 1e-14;
// The size of a small space against the text's size.
constexpr double kSmallSpaceScale = 0.66;
// Takes the place of "=" in an equation when a shown value is not exact, and stands before an
// inexact coordinate.
constexpr const char kApprox[] = "\xE2\x89\x88";   // ≈
constexpr const char kSquared[] = "\xC2\xB2";      // ²
constexpr const char kEquationFace[] = "Times New Roman";
// Size of the arrays in Collected; collect stops there, so further references of a label are left
// out of its markup.
constexpr int32_t kMaxNumbers = 8;

// The markup under construction: false once an append failed.
struct Markup {
    // Owned by the builder until finish hands it to the caller, so every Markup has to end in
    // finish.
    char* out = nullptr;
    bool ok = true;
    const char* face;
    const char* style;
    double size;

    // Keeps the face and style pointers without copying them; both must outlive the builder, since
    // small_space and finish read them again.
    Markup(const char* f, const char* s, double z) : face(f), style(s), size(z)
    {
        ok = rtf_open_markup(face, style, &out, size) != 0;
    }
    // Once ok is false the short circuit skips every later append, so callers can chain calls
    // unchecked and let finish report the failure.
    Markup& text(const char* t)
    {
        ok = ok && str_append(&out, t);
        return *this;
    }
    Markup& small_space()
    {
        ok = ok && rtf_append_small_space(face, size, &out);
        return *this;
    }
    Markup& italic(const char* letter)
    {
        ok = ok && rtf_append_italic(letter, &out);
        return *this;
    }
    Markup& ref(int32_t slot)
    {
        // A 32-bit slot needs at most 11 characters, so to_chars cannot run out of room, and the
        // last byte stays free for the terminator it does not write itself.
        char number[16];
        auto r = std::to_chars(number, number + sizeof number - 1, slot);
        *r.ptr = '\0';
        return text("<REF ref=\"").text(number).text("\">-</REF>");
    }
    // The finished string; null (and nothing owned) when an append failed.
    char* finish()
    {
        // Only a markup with a face is closed. Without one and without appended text the buffer
        // may still be null, and the empty string then keeps "nothing to show" distinct from the
        // null of a failure.
        ok = ok && (!face || rtf_close_markup(style, &out));
        if (ok && !out)
            out = str_dup("");
        if (!ok)
            str_free(&out);
        return out;
    }
};

bool all_in_range(const double* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!val_in_range(values[i]))
            return false;
    return true;
}

bool all_exact(const double* values, const int32_t* decimals, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!val_is_exact(decimals[i], values[i]))
            return false;
    return true;
}

// These three compare at the number's own decimals rather than exactly, so the form of an equation
// follows the precision its values are shown with.
bool is_zero(double v, int32_t decimals) { return val_equal_at(decimals, v, 0.0); }
bool is_one(double v, int32_t decimals) { return val_equal_at(decimals, v, 1.0); }
bool is_minus_one(double v, int32_t decimals) { return val_equal_at(decimals, v, -1.0); }

// The REF of a coefficient, or "-" alone for −1 and nothing for 1, then
// its letter.
void coefficient(Markup& m, int32_t slot, double v, int32_t decimals, const char* letter)
{
    // For the letter x, −1 gives "-x", 1 gives "x" and 2.5 gives the reference followed by x. Zero
    // has no case here: callers drop such a term first.
    if (is_minus_one(v, decimals))
        m.text("-");
    else if (!is_one(v, decimals))
        m.ref(slot);
    m.italic(letter);
}

// A small space, and "+" with another when the value is positive: a
// negative value brings its own sign through its reference.
void sign_before(Markup& m, double v)
{
    m.small_space();
    // With 3 the result is a space, "+" and a space; with −3 it is one space, and the minus comes
    // from the reference or from coefficient.
    if (v > kSignTolerance)
        m.text("+").small_space();
}

// The text of a value as its reference shows it, for the separator test.
std::string value_text(double value, int32_t decimals)
{
    ValueText record{};
    record.kind = VALUE_TEXT_NUMBER;
    record.value = value;
    record.decimals = decimals;
    // The separator test needs the decimal mark the reader will see, hence the localized form.
    record.localize = 1;
    char* text = val_format_text(&record);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
}

// The list separator, with its visible part turned into ";" when a value's
// own text holds that part (a comma decimal mark beside a comma list).
std::string coordinate_separator(const double* values, const int32_t* decimals, int32_t count)
{
    const char* configured = val_list_separator();
    std::string separator = configured && *configured ? configured : ", ";
    std::string stripped;
    for (char c : separator)
        if (c != ' ')
            stripped += c;
    // A separator made of spaces only has no visible part to clash, and an empty search text would
    // be found in every value.
    if (stripped.empty())
        return separator;
    // One clash is enough to switch. With the separator ", " and a first value shown as "1,5", the
    // comma is found and the separator becomes "; ", so the pair reads (1,5; 2).
    for (int32_t i = 0; i < count; ++i) {
        if (value_text(values[i], decimals[i]).find(stripped) == std::string::npos)
            continue;
        const size_t at = separator.find(stripped);
        separator.replace(at, stripped.size(), ";");
        break;
    }
    return separator;
}

// Parallel arrays: index i describes the same number in each, and only the first count entries are
// filled.
struct Collected {
    int32_t count = 0;
    int32_t slots[kMaxNumbers];
    double values[kMaxNumbers];
    int32_t decimals[kMaxNumbers];
    int32_t kinds[kMaxNumbers];
};

int32_t kind_of(const NumberValue* v)
{
    switch (v->status) {
    case NUMBER_ORDINARY: return EQUATION_VALUE_NUMBER;
    case NUMBER_INFINITE: return EQUATION_VALUE_INFINITE;
    default: return EQUATION_VALUE_UNDEFINED;
    }
}

void collect(FigObject* label, Collected* c)
{
    // Works in reference order and closes the gaps left by skipped references, so an index here
    // can be lower than the reference's own. The composers therefore check the count again instead
    // of relying on the label tests.
    const int32_t n = obj_reference_count(label);
    for (int32_t i = 0; i < n && c->count < kMaxNumbers; ++i) {
        FigObject* ref = obj_reference_at(i, label);
        int32_t slot = 0;
        const NumberValue* value = obj_number_value(ref);
        if (!obj_is_number(ref) || !value || !obj_find_reference_slot(label, ref, &slot) || slot <= 0)
            continue;
        // What the label shows of the number is rebuilt: whatever is built
        // on the number follows it.
        obj_mark_changed(ref);
        c->slots[c->count] = slot;
        c->values[c->count] = value->value;
        c->decimals[c->count] = value->decimals;
        c->kinds[c->count] = kind_of(value);
        ++c->count;
    }
}

// Exactly `count` references, each a number of the subtype in order.
bool references_numbers(FigObject* label, std::initializer_list<int32_t> subtypes)
{
    // The order matters as much as the count, because the composers read values by position: the
    // first of a line is its slope, the second its constant.
    if (!obj_is_label(label) || obj_reference_count(label) != static_cast<int32_t>(subtypes.size()))
        return false;
    int32_t i = 0;
    for (int32_t subtype : subtypes) {
        FigObject* ref = obj_reference_at(i++, label);
        if (!obj_is_number(ref) || obj_get_build_subtype(ref) != subtype)
            return false;
    }
    return true;
}

char* compose(FigObject* label, const Collected& c, const char* face, const char* style, double size)
{
    // No font has been looked up in this case, so the result is a bare empty string without font
    // markup.
    if (c.count == 0)
        return str_dup("");
    if (obj_label_is_coordinates(label))
        return rtf_make_coordinates_markup(c.values, c.decimals, c.count, c.slots, face, style, size);
    if (obj_label_is_line_equation(label))
        return rtf_make_line_equation_markup(c.values, style, c.count, c.slots, c.decimals, c.kinds, face, size);
    if (obj_label_is_circle_equation(label))
        return rtf_make_circle_equation_markup(face, style, c.count, c.slots, c.values, c.decimals, c.kinds, size);
    // Any label that matches none of the three forms gets its references one after another, with
    // nothing between them.
    return rtf_make_references_markup(face, c.count, c.slots, style, size);
}

}  // namespace

int rtf_append_small_space(const char* face, double size, char** out)
{
    if (!out)
        return 0;
    // Without a face no font element is open that could be closed and reopened. The space is then
    // left out, and this still counts as success.
    if (!face)
        return 1;
    // Cut down to a whole size: 12 gives 7.92 and so 7. The caller must be inside an open font
    // element, which is closed here and reopened at full size after the space.
    const double small = static_cast<double>(static_cast<int32_t>(size * kSmallSpaceScale));
    return str_append(out, "</FONT>") && rtf_open_markup(face, nullptr, out, small) && str_append(out, " ") &&
                   str_append(out, "</FONT>") && rtf_open_markup(face, nullptr, out, size)
               ? 1
               : 0;
}

int rtf_append_italic(const char* letter, char** out)
{
    return out && str_append(out, "<I>") && str_append(out, letter ? letter : "") && str_append(out, "</I>") ? 1 : 0;
}

char* rtf_make_references_markup(const char* face, int32_t count, const int32_t* slots, const char* style,
                                 double size)
{
    Markup m(face, style, size);
    for (int32_t i = 0; slots && i < count; ++i)
        m.ref(slots[i]);
    return m.finish();
}

char* rtf_make_coordinates_markup(const double* values, const int32_t* decimals, int32_t count,
                                  const int32_t* slots, const char* face, const char* style, double size)
{
    Markup m(face, style, size);
    // Unusable input gives the opened and closed markup without content, not null; null is kept
    // for a failed append.
    if (count < 2 || !values || !decimals || !slots)
        return m.finish();
    if (!val_in_range(values[0]) || !val_in_range(values[1]))
        return m.text("###").finish();
    const std::string separator = coordinate_separator(values, decimals, count);
    m.text("(");
    for (int32_t i = 0; i < count; ++i) {
        // Runs only from the second value on. The separator is added character by character so
        // that its blanks become small spaces: ", " gives a comma and then one small space.
        for (size_t k = 0; i > 0 && k < separator.size(); ++k) {
            const char c[2] = {separator[k], '\0'};
            if (c[0] == ' ')
                m.small_space();
            else
                m.text(c);
        }
        // A value out of range gets no approximation sign. The first two were tested above, so the
        // range test matters from the third on.
        if (!val_is_exact(decimals[i], values[i]) && val_in_range(values[i]))
            m.text(kApprox);
        m.ref(slots[i]);
    }
    return m.text(")").finish();
}

char* rtf_make_line_equation_markup(const double* values, const char* style, int32_t count,
                                    const int32_t* slots, const int32_t* decimals, const int32_t* kinds,
                                    const char* face, double size)
{
    Markup m(face, style, size);
    if (count != 2 || !values || !slots || !decimals || !kinds)
        return m.finish();
    const double slope = values[0], constant = values[1];
    // Only the constant has to be an ordinary number; a slope that is not one selects the other
    // left side below.
    if (kinds[1] != EQUATION_VALUE_NUMBER)
        return m.text("?").finish();
    if (!all_in_range(values, 2))
        return m.text("###").finish();
    // A slope that is no ordinary number puts x on the left. The right side still goes by the
    // slope's stored value, so "x = constant" results when that value counts as zero.
    m.text(" ").italic(kinds[0] != EQUATION_VALUE_NUMBER ? "x" : "y").small_space();
    m.text(all_exact(values, decimals, 2) ? "=" : kApprox).small_space();
    const bool flat = is_zero(slope, decimals[0]);
    if (!flat)
        coefficient(m, slots[0], slope, decimals[0], "x");
    // Slope 2 and constant −3 give y = 2x −3; slope −1 and constant 0 give y = -x. With both zero
    // the constant is still written, so the right side is never empty.
    if (!is_zero(constant, decimals[1]) || flat) {
        if (!flat)
            sign_before(m, constant);
        m.ref(slots[1]);
    }
    return m.text(" ").finish();
}

char* rtf_make_circle_equation_markup(const char* face, const char* style, int32_t count, const int32_t* slots,
                                      const double* values, const int32_t* decimals, const int32_t* kinds,
                                      double size)
{
    Markup m(face, style, size);
    if (count != 3 || !values || !slots || !decimals || !kinds)
        return m.finish();
    for (int32_t i = 0; i < 3; ++i)
        if (kinds[i] != EQUATION_VALUE_NUMBER)
            return m.text("?").finish();
    if (!all_in_range(values, 3))
        return m.text("###").finish();
    m.text(" ").italic("x").text(kSquared).small_space().text("+").small_space().italic("y").text(kSquared);
    static const char* const kLetters[2] = {"x", "y"};
    // The values are the factors of x and y and then the constant: −2, 0 and −3 give x² + y² −2x
    // −3 = 0, the y term being dropped.
    for (int32_t i = 0; i < 2; ++i) {
        if (is_zero(values[i], decimals[i]))
            continue;
        sign_before(m, values[i]);
        coefficient(m, slots[i], values[i], decimals[i], kLetters[i]);
    }
    // Uses the reference directly, not coefficient, which would leave out a constant of 1.
    if (!is_zero(values[2], decimals[2])) {
        sign_before(m, values[2]);
        m.ref(slots[2]);
    }
    // The exactness test covers all three values, including those whose term was dropped as zero.
    m.small_space().text(all_exact(values, decimals, 3) ? "=" : kApprox).small_space().text("0 ");
    return m.finish();
}

bool obj_label_is_coordinates(FigObject* label)
{
    // Needs exactly two references, so a label with a third one is composed as a plain list of
    // references.
    return references_numbers(label, {SUB_X_COORDINATE, SUB_Y_COORDINATE});
}

bool obj_label_is_line_equation(FigObject* label)
{
    return references_numbers(label, {SUB_A_PARAM_LINE, SUB_B_PARAM_LINE});
}

bool obj_label_is_circle_equation(FigObject* label)
{
    return references_numbers(label, {SUB_A_PARAM_CIRCLE, SUB_B_PARAM_CIRCLE, SUB_C_PARAM_CIRCLE});
}

int txt_rebuild_references(Figure* fig, FigObject* label, int use_default_font)
{
    if (!obj_text_data(label) || obj_reference_count(label) == 0)
        return 0;
    Collected c;
    // Also marks every collected number as changed, even when the markup turns out the same below.
    collect(label, &c);
    char *face = nullptr, *style = nullptr;
    double size = 0;
    if (c.count > 0 && use_default_font) {
        fig_get_default_font(fig, &face, &style, &size);
        // The equation face replaces only the default face; a label that keeps its own font keeps
        // its face here too.
        if (obj_label_is_line_equation(label) || obj_label_is_circle_equation(label))
            str_assign(&face, kEquationFace);
    } else if (c.count > 0) {
        txt_get_font_style(label, fig, &face, &style, &size);
    }
    char* markup = compose(label, c, face, style, size);
    const char* now = obj_peek_text_content(label);
    // The same markup again changes nothing, so a layout that rebuilds it
    // does not mark the label changed at every frame.
    const bool same = markup && now && std::strcmp(markup, now) == 0;
    // The size is computed only after new content was stored. A null markup leaves the label's old
    // text in place and gives 0.
    const int ok = markup && (same || (obj_set_text_content(label, markup) && txt_set_size(label, 0, 1))) ? 1 : 0;
    mem_free(markup);
    mem_free(face);
    mem_free(style);
    return ok;
}
