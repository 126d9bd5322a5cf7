/*
 * Serves the typing of text into a figure: it ends an edit, checks a text before it is accepted,
 * and passes on changes to fractions. The range and overflow checks start from the text being
 * edited under a text creation tool and judge the string handed in; with no such text they answer
 * false. Ending an edit and updating a fraction are left to the text and fraction editors, and
 * DIRTY_CONTENT is raised only when something was done. The expression check needs the document
 * only to be present.
 */
#include "document/doc_text_entry.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "document/doc_codes.h"
#include "document/doc_record.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/kinds/fraction.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/expr_parse.h"
#include "objects/fraction_edit.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"

namespace {

// The text shown for a label: 7 decimals at most.
constexpr int32_t kLabelDecimals = 7;
constexpr double kMaxWhole = 1000000.0;
constexpr double kMaxWholeWithSeparator = 10000000.0;

Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

// The text being edited while a text creation tool is current; null
// otherwise.
FigObject* edited_by_text_tool(Figure* fig)
{
    // The range test relies on the text tools having consecutive command codes from TOOL_CMD_TEXT
    // to TOOL_CMD_EXPRESSION.
    if (!fig || fig->current_tool < TOOL_CMD_TEXT || fig->current_tool > TOOL_CMD_EXPRESSION)
        return nullptr;
    return fig->edit_text;
}

bool is_number_label(FigObject* obj)
{
    // parents[0] is read only once the count is known to be 1.
    return obj_glue_data(obj) && obj->parent_count == 1 && obj_is_number(obj->parents[0]);
}

enum class Reading { NotANumber, Number, TooLarge };

// Reads the text as one number, "," standing for the decimal point, blanks
// around it allowed; the value in *out.
Reading read_number(const char* text, double* out)
{
    std::string s(text);
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t");
    if (first == std::string::npos)
        return Reading::NotANumber;
    s = s.substr(first, last - first + 1);
    for (char& c : s)
        if (c == ',')
            c = '.';
    // from_chars takes a leading minus but no plus, so the plus is stepped over by hand.
    const char* begin = s.c_str();
    if (*begin == '+')
        ++begin;
    const char* end = s.c_str() + s.size();
    auto result = std::from_chars(begin, end, *out, std::chars_format::general);
    // The whole text must be used up: "12a" stops at the "a" and "1,2,3" at the second separator,
    // so neither is a number.
    if (result.ptr != end || begin == end)
        return Reading::NotANumber;
    if (result.ec == std::errc::result_out_of_range)
        return Reading::TooLarge;
    if (result.ec != std::errc() || std::isnan(*out))
        return Reading::NotANumber;
    // from_chars also reads the word "inf", which counts as too large.
    return std::isfinite(*out) ? Reading::Number : Reading::TooLarge;
}

}  // namespace

int doc_stop_text_editing(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    if (!fig || !txt_is_editing(fig))
        return 0;
    // The typed text is applied while the edit is still open, and only then is the edit ended.
    txt_apply_edit(fig);
    txt_end_edit(fig);
    doc->dirty |= DIRTY_CONTENT;
    return 1;
}

bool doc_is_valid_expression(DocRecord* doc, const char* text)
{
    if (!doc || !text)
        return false;
    Expression expression;
    expr_init(&expression);
    bool valid = false;
    // A text that parses but contains a variable, or that cannot be evaluated, is not valid.
    if (expr_parse(&expression, text) == 1 && expression.root && !(expression.flags & EXPR_HAS_VARIABLE)) {
        ExprValue value;
        valid = expr_evaluate(nullptr, &expression, &value) == 1;
    }
    // Reached on every path after expr_init, so a failed parse releases its expression too.
    expr_free(&expression);
    return valid;
}

bool doc_edit_number_out_of_range(DocRecord* doc, const char* text)
{
    FigObject* edited = edited_by_text_tool(figure_of(doc));
    const ZoneTextData* zone = obj_zone_data(edited);
    if (!text || (!zone && !is_number_label(edited)))
        return false;
    double value = 0;
    const Reading reading = read_number(text, &value);
    if (reading == Reading::NotANumber)
        return false;
    // Must come before value is used: for a text such as "1e999" from_chars leaves value at 0,
    // which would pass the limit below.
    if (reading == Reading::TooLarge)
        return true;
    const char* separator = std::strchr(text, ',');
    if (!separator)
        separator = std::strchr(text, '.');
    // Sign and decimals are dropped before the comparison: "-12,75" is judged as 12. Without a
    // separator "1000001" is out of range, while "1000001,5" is held to the higher limit.
    const double whole = std::fabs(std::trunc(value));
    if (whole > (separator ? kMaxWholeWithSeparator : kMaxWhole))
        return true;
    // A zone brings its own number of decimals; a label has the fixed one.
    const int32_t decimals = zone ? zone->value.decimals : kLabelDecimals;
    return separator && static_cast<int64_t>(std::strlen(separator)) > decimals;
}

bool doc_edit_text_overflows(DocRecord* doc, const char* text)
{
    Figure* fig = figure_of(doc);
    FigObject* edited = edited_by_text_tool(fig);
    if (!text || !edited)
        return false;
    FigObject* fraction = obj_owning_fraction(edited);
    const bool term = obj_is_fraction_numerator(edited) || obj_is_fraction_denominator(edited);
    // A numerator or denominator is measured against the zone text of its fraction. An edited text
    // with neither a zone nor a fraction around it never overflows.
    FigObject* zone = obj_zone_data(edited) ? edited : (term ? obj_get_fraction_zone_text(fraction) : nullptr);
    if (!zone)
        return false;
    char *face = nullptr, *style = nullptr;
    double size = 0, width = 0, height = 0, space = 0;
    bool overflows = false;
    // Room is kept for one blank, or two in a fraction term. With a text 90 wide, a blank of 5 and
    // a zone of 100, plain text needs 95 and fits, while a term needs 100 and overflows, as
    // reaching the width already counts. If the font or a measurement fails, the answer stays
    // false.
    if (txt_get_font_style(edited, fig, &face, &style, &size) == 1 &&
        txt_measure_text(fig, &width, &height, text, face, style, size) &&
        txt_measure_text(fig, &space, &height, " ", face, style, size))
        overflows = width + (term ? 2 : 1) * space >= obj_text_data(zone)->width;
    // Both texts belong to this function and start as null, so this also runs after a failed font
    // lookup.
    mem_free(face);
    mem_free(style);
    return overflows;
}

bool doc_edit_text_has_single_reference(DocRecord* doc)
{
    return txt_edited_zone_is_single_reference(figure_of(doc));
}

int doc_edit_text_clear_mark(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    if (ZoneTextData* zone = obj_zone_data(fig ? fig->edit_text : nullptr))
        zone->shows_value = 0;
    // The answer is 0 whether or not a zone was being edited.
    return 0;
}

int doc_edit_fraction_update(DocRecord* doc, const char* text, int leave)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return 0;
    const int done = frac_edit_update(fig, text, leave);
    if (done)
        doc->dirty |= DIRTY_CONTENT;
    return done;
}
