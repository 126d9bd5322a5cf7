// Values shown as text and in boxes, the rewriting of identifier references
// in scripts, and the small tests on value objects.

#include "objects/object_values.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/grid.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/expression_kind.h"
#include "objects/slider_kind.h"

namespace {

// Macro numbers and expressions are left out here because callers treat them apart: their text and
// box come from other objects and getters.
bool is_plain_number(FigObject* obj)
{
    return obj_is_free_number(obj) || obj_is_built_number(obj);
}

// The position is the corner with the smallest coordinates, so the size is added on both axes: a
// text at (2, 5) of 4 by 1 gives the box 2, 5, 6, 6. out is written after both getters succeed, so
// a failure leaves it as it was.
bool text_box(FigObject* text, ValueBox* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (!obj_get_text_position(text, &at) || !obj_get_text_size(text, &w, &h))
        return false;
    *out = ValueBox{at.x, at.y, at.x + w, at.y + h};
    return true;
}

// The frame comes as corner points, not as a box, so the extremes are taken over them and no order
// of the corners is assumed.
bool fraction_box(FigObject* bar, ValueBox* out)
{
    FractionFrame frame{};
    if (!obj_get_fraction_frame(&frame, obj_get_fraction(bar)))
        return false;
    // The box starts as the first corner rather than as zeros; otherwise a frame lying wholly away
    // from the origin would be stretched to reach it.
    ValueBox b = {frame.corners[0].x, frame.corners[0].y, frame.corners[0].x, frame.corners[0].y};
    for (const Vec2& c : frame.corners) {
        b.x1 = std::fmin(b.x1, c.x);
        b.y1 = std::fmin(b.y1, c.y);
        b.x2 = std::fmax(b.x2, c.x);
        b.y2 = std::fmax(b.y2, c.y);
    }
    *out = b;
    return true;
}

// Unlike a text, a slider is positioned by its upper left corner, so the height is subtracted: one
// at (2, 5) of 4 by 1 gives 2, 4, 6, 5, which keeps y1 below y2 as ValueBox asks.
bool slider_box(FigObject* slider, ValueBox* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (!obj_get_slider_position(slider, &at) || !obj_get_slider_size(slider, &w, &h))
        return false;
    *out = ValueBox{at.x, at.y - h, at.x + w, at.y};
    return true;
}

// The glued label (47) of a value: among its referrers first, then among
// the objects built on it; null when it has none.
FigObject* glued_label(FigObject* obj)
{
    for (int32_t i = 0; i < obj_referrer_count(obj); ++i)
        if (obj_is_label(obj_referrers(obj)[i]))
            return obj_referrers(obj)[i];
    // Reached when no referrer is a label, so a label among the referrers wins over one among the
    // dependents.
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (obj_is_label(obj->dependents[i]))
            return obj->dependents[i];
    return nullptr;
}

// The box and its owner; false when the object has none.
bool find_box(FigObject* obj, FigObject** owner, ValueBox* box)
{
    // The first referrer is taken whatever its kind, and text_box decides whether it has a box.
    // With no referrers the first loop of glued_label finds nothing, so the label comes from the
    // dependents. *owner may be set although the result is false.
    if (is_plain_number(obj) || obj_is_expression(obj)) {
        FigObject* first = obj_referrer_count(obj) > 0 ? obj_referrers(obj)[0] : glued_label(obj);
        *owner = first;
        return first && text_box(first, box);
    }
    if (obj_is_macro_number(obj)) {
        // The first macro text decides: when its box cannot be read the search ends there, and
        // later referrers are not tried.
        for (int32_t i = 0; i < obj_referrer_count(obj); ++i)
            if (obj_is_macro_text(obj_referrers(obj)[i])) {
                *owner = obj_referrers(obj)[i];
                return text_box(*owner, box);
            }
        return false;
    }
    *owner = obj;
    // The fraction bar is tested before the texts, so that a bar which also counts as a text still
    // gets the frame of the whole fraction.
    if (obj_is_fraction_bar_text(obj))
        return fraction_box(obj, box);
    if (obj_is_text(obj) && !obj_is_label(obj))
        return text_box(obj, box);
    if (obj_is_macro_text(obj))
        return text_box(obj, box);
    if (obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET))
        return slider_box(obj, box);
    return false;
}

// A whole value's digits without integer conversion, so that values beyond
// 32 bits read as they are; else two decimals.
std::string slider_text(double v)
{
    // The longest finite double has 309 digits before the point; with a sign, the point and two
    // decimals it still fits into 400 bytes.
    char buffer[400];
    // 3.0 becomes "3" and 2.5 becomes "2.50". An infinity equals its own truncation and counts as
    // whole; a NaN differs from itself and takes the other way, and to_chars writes both as words.
    const bool whole = std::trunc(v) == v;
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, whole ? 0 : 2);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

// The localized object text of the number a fraction member shows.
bool member_number_text(ObjectList* list, FigObject* member, std::string* out)
{
    // A fraction member is a text built on its number, so the number is the member's first parent.
    // A member without parents makes the whole fraction text fail.
    FigObject* number = member && member->parent_count > 0 ? member->parents[0] : nullptr;
    char* text = nullptr;
    if (!number || !fig_cb_object_text(list, number, 1, &text) || !text)
        return false;
    *out = text;
    // The callback's text is owned here; it is released once the std::string holds its own copy.
    mem_free(text);
    return true;
}

// Picks the source of the text by kind, testing special texts before general ones. It may return 1
// with a null text or 0 with something in *out; obj_value_display_text settles both cases.
int display_text(ObjectList* list, FigObject* obj, char** out)
{
    if (is_plain_number(obj))
        return fig_cb_object_text(list, obj, 1, out);
    if (obj_is_expression(obj))
        return obj_get_expression_text(obj, out);
    if (obj_is_fraction_unit_text(obj)) {
        FigObject* fraction = obj_get_fraction(obj);
        FigObject* member = fraction ? obj_get_fraction_text(fraction) : nullptr;
        // A unit text shows the value of its fraction's own text, found by one more call of this
        // function. The comparison with obj stops the call from repeating itself without end when
        // the fraction names this same object.
        return member && member != obj ? display_text(list, member, out) : 0;
    }
    if (obj_is_fraction_bar_text(obj)) {
        FigObject* fraction = obj_get_fraction(obj);
        std::string top, bottom;
        // Both halves must give a text, or there is no result at all: 3 over 4 gives "3/4", but a
        // missing denominator does not give "3/".
        if (!fraction || !member_number_text(list, obj_get_fraction_numerator(fraction), &top) ||
            !member_number_text(list, obj_get_fraction_denominator(fraction), &bottom))
            return 0;
        return str_dup_to((top + "/" + bottom).c_str(), out);
    }
    if ((obj_is_text(obj) && !obj_is_label(obj)) || obj_is_macro_text(obj))
        return fig_cb_plain_text(list, obj, out);
    if (obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET)) {
        double v = 0;
        return obj_get_slider_value(obj, &v) ? str_dup_to(slider_text(v).c_str(), out) : 0;
    }
    return 0;
}

// Both tokens of the old identifier rewritten in one script text, read and
// stored once through its getter and setter; a setter that refuses leaves
// the script as it was.
struct Tokens {
    std::string old_dollar, new_dollar, old_at, new_at;
};

// Get hands out a script that is freed here, and Set stores the new one. True means a changed
// script was stored, so the caller can limit its invalidation to that case.
template <class Get, class Set>
bool rewrite(FigObject* obj, const Tokens& t, Get get, Set set)
{
    char* script = nullptr;
    if (!get(obj, &script) || !script) {
        mem_free(script);
        return false;
    }
    char* dollar = nullptr;
    char* at = nullptr;
    // The second pass works on the result of the first, so that one text carries both changes.
    // With 12 replaced by 30, "$12+@12" becomes "$30+@12" in dollar and "$30+@30" in at.
    const bool first = txt_replace_token(script, t.old_dollar.c_str(), t.new_dollar.c_str(), &dollar);
    const bool second = txt_replace_token(first ? dollar : script, t.old_at.c_str(), t.new_at.c_str(), &at);
    // at holds the final text when the second pass replaced something, otherwise dollar does. With
    // no replacement the setter is not called, so untouched scripts cause no change in their
    // objects.
    const bool changed = (first || second) && set(obj, second ? at : dollar) != 0;
    mem_free(script);
    mem_free(dollar);
    mem_free(at);
    return changed;
}

// Visits the objects of the list once and picks one getter and setter pair for each, by kind.
// Objects with TRAIT_SCRIPT_ELSEWHERE and booleans are passed over.
void rewrite_figure(ObjectList* list, const Tokens& t)
{
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        if (obj_is_button(obj)) {
            if (rewrite(obj, t, obj_get_button_script, obj_set_button_script)) {
                // A button draws its own content, so a new script also has to drop its cells
                // before the object itself is invalidated; the other kinds need neither call here.
                obj_invalidate_cells(obj, 0);
                obj_invalidate(obj);
            }
        } else if (obj_is_action(obj)) {
            rewrite(obj, t, act_get_action_script, act_set_action_script);
        } else if (!obj_kind_has(obj, TRAIT_SCRIPT_ELSEWHERE) && !obj_is_boolean(obj)) {
            rewrite(obj, t, obj_get_script_text, obj_set_script_text);
        }
    }
}

std::string token(char prefix, int32_t id)
{
    return prefix + std::to_string(id);
}

}  // namespace

// Both outputs are cleared before anything can fail, and the search works on locals, because
// find_box may already have named an owner when it returns false.
int obj_value_box(FigObject* obj, FigObject** out_owner, ValueBox* out_box)
{
    if (out_owner)
        *out_owner = nullptr;
    if (out_box)
        *out_box = ValueBox{};
    if (!obj)
        return 0;
    FigObject* owner = nullptr;
    ValueBox box{};
    if (!find_box(obj, &owner, &box))
        return 0;
    if (out_owner)
        *out_owner = owner;
    if (out_box)
        *out_box = box;
    return 1;
}

bool obj_number_label(FigObject* obj, FigObject** out)
{
    if (out)
        *out = nullptr;
    // The kind test keeps glued_label from being asked about objects such as texts or sliders,
    // whose dependents could include a label too.
    if (!obj || !out || !(is_plain_number(obj) || obj_is_expression(obj) || obj_is_macro_number(obj)))
        return false;
    *out = glued_label(obj);
    return *out != nullptr;
}

int obj_value_display_text(ObjectList* list, FigObject* obj, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!obj)
        return 0;
    if (display_text(list, obj, out) && *out)
        return 1;
    // A getter may have failed after filling *out, so the text is released here before 0 is
    // returned.
    str_free(out);
    return 0;
}

int obj_replace_id_references(FigObject* new_obj, FigObject* old_obj)
{
    // An identifier of 0 means the object has none; "$0" would then be searched for in the
    // scripts. All the conditions are tested before the first change.
    if (!new_obj || !old_obj || new_obj->id == 0 || old_obj->id == 0 || !old_obj->list)
        return 0;
    char* script = nullptr;
    // The old object gives up its script after the new one has accepted it, so a refused script is
    // not lost. The move comes before the rewriting, so that the moved script has its references
    // updated when the new object is in the same list.
    if (obj_get_script_text(old_obj, &script) && script && obj_set_script_text(new_obj, script))
        obj_set_script_text(old_obj, "");
    mem_free(script);
    const Tokens t = {token('$', old_obj->id), token('$', new_obj->id), token('@', old_obj->id),
                      token('@', new_obj->id)};
    rewrite_figure(old_obj->list, t);
    return 1;
}

// Copies the text piece by piece around the hits of from. Replacing "$1" by "$7" turns "$1+$12"
// into "$7+$12", because the second hit is followed by a digit and is the start of a longer
// identifier.
int txt_replace_token(const char* text, const char* from, const char* to, char** out)
{
    if (out)
        *out = nullptr;
    if (!text || !from || !*from || !to || !out || !std::strstr(text, from))
        return 0;
    const size_t n = std::strlen(from);
    std::string result;
    bool replaced = false;
    for (const char* p = text; *p;) {
        const char* hit = std::strstr(p, from);
        if (!hit) {
            result += p;
            break;
        }
        result.append(p, hit);
        // A hit at the very end of the text reads the terminator here, which is no digit, so the
        // token counts as whole.
        const char next = hit[n];
        if (next >= '0' && next <= '9') {
            result.append(hit, n);
        } else {
            result += to;
            replaced = true;
        }
        // The search goes on behind the hit in the source text, so inserted text is not searched
        // again: "$1" can become "$10" without looping.
        p = hit + n;
    }
    // Hits that were all followed by a digit leave the text as it was, and this counts as no
    // replacement.
    return replaced ? str_dup_to(result.c_str(), out) : 0;
}

bool obj_axis_grid_shown(FigObject* obj)
{
    if (!obj_is_coordsystem_axis(obj))
        return false;
    FigObject* grid = obj_find_grid(obj->parents[0]);
    // Starts as masked, so that a callback which fails or writes nothing leaves the grid counted
    // as not shown.
    int masked = 1;
    return grid && fig_cb_object_masked(obj->list, grid, &masked) && masked == 0;
}

// With a second parent the object depends on more than the expression, so it no longer counts as a
// mere display of it.
bool obj_parent_is_expression(FigObject* obj)
{
    return obj && obj->parent_count == 1 && obj_is_expression(obj->parents[0]);
}

bool obj_parent_is_mcq(FigObject* obj)
{
    return obj && obj->parent_count == 1 && (obj_is_mcq(obj->parents[0]) || obj_is_mcq_group(obj->parents[0]));
}

bool obj_is_interactive(FigObject* obj)
{
    return obj_is_button(obj) || obj_is_calculator(obj);
}

bool obj_pick_opaque(FigObject* obj, int three_d)
{
    if (!obj_is_interactive(obj) || obj_is_mcq_group(obj))
        return false;
    ObjectStyle style = {};
    // A nearly opaque fill decides on any page. The 3D flag matters when the fill is more
    // transparent or the style cannot be read.
    if (obj_get_style(obj, &style) && style.fillcolor[3] >= 0.95)
        return true;
    return three_d && ((obj->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN)) || obj_is_button(obj) ||
                       obj_is_calculator(obj));
}
