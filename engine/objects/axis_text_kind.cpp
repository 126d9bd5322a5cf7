// Axis texts: where each role puts its label around the grid, the number a
// graduation label shows, and whether the label shows at all.

#include "objects/axis_text_kind.h"

#include <cmath>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_values.h"

using namespace geo_vec;

namespace {

// Numbers of larger magnitude, or of smaller non-zero magnitude, are
// written in scientific form.
constexpr double kScientificAbove = 10000000.0;
// Zero is exempt from this lower bound: needs_scientific tests for it first, so 0 is written
// plainly.
constexpr double kScientificBelow = 1e-6;
constexpr int32_t kNumberDecimals = 7;
// The grid box an axis name is looked for in reaches this far past the
// grid.
constexpr double kNameBoxMargin = 0.01;
// The shortest piece of an axis inside the page that shows its name.
constexpr double kShortestVisibleAxis = 0.1;
// An absolute slack in the figure's own units, so that a point computed to lie exactly on a border
// is not lost to rounding.
constexpr double kInsideTolerance = 1e-8;

// Null for other objects, which lets axis_text_role and the accessors use it as their kind test
// too.
AxisTextData* axis_data(FigObject* obj)
{
    return obj_is_axis_text(obj) ? static_cast<AxisTextData*>(obj_kind_data(obj)) : nullptr;
}

// What every role works from: the grid's system, the grid box and the page.
struct GridFrame {
    // Parent 0 of the text; the rest of the frame is read from parent 1, the grid, and from the
    // page.
    FigObject* axis;
    Vec2 origin, u, v;   // the system's origin and axis vectors
    Vec2 nu, nv;         // the axis vectors of length 1 (a zero vector as it is)
    double ux, uy;       // the units along both axes
    Vec2 corner;         // the grid's top-left corner
    double width, height;
    Vec2 page_min, page_max;
};

// Normalizes a copy, so a vector without a direction comes back unchanged instead of half
// processed.
Vec2 unit_or_same(Vec2 v)
{
    Vec2 n = v;
    return geo_normalize(&n) == 1 ? n : v;
}

// On false the frame may be partly filled, so callers must not read it then.
bool grid_frame(FigObject* text, GridFrame* f)
{
    // The count is tested before the parents are read. The first parent only has to exist here;
    // the second must be a grid.
    if (text->parent_count != 2 || !text->parents[0] || !obj_is_grid(text->parents[1]))
        return false;
    FigObject* grid = text->parents[1];
    Vec2 steps{1.0, 1.0};
    double page[4] = {};
    f->axis = text->parents[0];
    if (!obj_get_coordsystem_origin(grid, &f->origin) || !obj_get_coordsystem_axes(grid, &f->u, &f->v) ||
        !obj_get_coordsystem_grad_steps(grid, &steps) || !obj_get_grid_position(grid, &f->corner) ||
        !obj_get_grid_size(grid, &f->width, &f->height) || fig_cb_page_rect(text->list, page) != 1)
        return false;
    // The units are the graduation steps, counted in axis vectors: a step of 2 along u = (0.5, 0)
    // lies 1 away from the origin.
    f->ux = steps.x;
    f->uy = steps.y;
    f->nu = unit_or_same(f->u);
    f->nv = unit_or_same(f->v);
    // The page array holds the low corner first, then the high one.
    f->page_min = {page[0], page[1]};
    f->page_max = {page[2], page[3]};
    return true;
}

// The grid box, widened by the margin; clamped into the page on request.
void grid_box(const GridFrame& f, double margin, bool clamp, Vec2* lo, Vec2* hi)
{
    *lo = {f.corner.x - margin, f.corner.y - f.height - margin};
    *hi = {f.corner.x + f.width + margin, f.corner.y + margin};
    // Clamping both corners flattens a grid that lies off the page: a box from x = 12 to 15 on a
    // page ending at 10 becomes 10 to 10. Visibility tests that need the true box ask for it
    // unclamped.
    if (clamp) {
        geo_clamp_to_box(f.page_min.x, f.page_min.y, f.page_max.x, f.page_max.y, lo);
        geo_clamp_to_box(f.page_min.x, f.page_min.y, f.page_max.x, f.page_max.y, hi);
    }
}

// Treats the axis as an endless line through p0. Without exactly two crossings it returns false
// and leaves *out alone, so a caller can preset a fallback there.
bool second_crossing(const Vec2& p0, const Vec2& direction, const Vec2& lo, const Vec2& hi, Vec2* out)
{
    const Vec2 p1 = add(p0, direction);
    GeoCrossings c{};
    if (geo_clip_line_to_rect(GEO_LINE, &p0, &lo, &p1, &hi, &c) != 1 || c.count != 2)
        return false;
    *out = c.points[1];
    return true;
}

bool inside(const Vec2& p, const Vec2& lo, const Vec2& hi)
{
    return p.x >= lo.x - kInsideTolerance && p.x <= hi.x + kInsideTolerance && p.y >= lo.y - kInsideTolerance &&
           p.y <= hi.y + kInsideTolerance;
}

// False covers the origin and the scale as well as the first axis, so it only means something for
// names and numbers.
bool on_second_axis(int32_t role)
{
    return role == AXIS_TEXT_SECOND_NAME || role == AXIS_TEXT_SECOND_UNIT || role == AXIS_TEXT_SECOND_LOW ||
           role == AXIS_TEXT_SECOND_HIGH;
}

// ---- Placement ------------------------------------------------------------------------------------

bool place_name(FigObject* text, const GridFrame& f, int32_t role)
{
    const bool second = on_second_axis(role);
    const Vec2 d = second ? f.v : f.u;
    Vec2 lo{}, hi{};
    grid_box(f, kNameBoxMargin, true, &lo, &hi);
    int hidden = 0;
    if (!fig_cb_object_masked(text->list, f.axis, &hidden))
        return false;
    // The fallback place: when the axis misses the box, second_crossing leaves q at the grid's
    // top-left corner, and the name is put there without reporting a failure.
    Vec2 q = f.corner;
    if (!hidden) {
        second_crossing(f.origin, d, lo, hi, &q);
    } else {
        // A hidden axis is not measured against the grid box: its own drawn end is used, and
        // without one the placement fails.
        if (!obj_get_line_drawn_end(f.axis, 2, &q))
            return false;
        // An end beyond the page is brought back to where the axis line crosses the page border;
        // if there are not two crossings, it stays where it was.
        if (!inside(q, f.page_min, f.page_max))
            second_crossing(f.origin, d, f.page_min, f.page_max, &q);
    }
    // Uses the unit vector, so the gap does not grow with the axis scale: for u = (2, 0) the
    // offset is (0.4, 0), not (0.8, 0).
    const Vec2 offset = scale(second ? f.nv : f.nu, AXIS_TEXT_NAME_GAP);
    return txt_set_position_aligned(text, &offset, &q) != 0;
}

// The directions a number label stands off in: away from the other axis,
// or, for axes nearer parallel than perpendicular, between both.
void number_offsets(const GridFrame& f, Vec2* a, Vec2* b)
{
    // For unit vectors these are the cosine and the sine of the angle from the first axis to the
    // second. At right angles k is 0 and j is 1 or -1, and the plain unit vectors are kept.
    const double k = dot(f.nu, f.nv);
    const double j = cross(f.nu, f.nv);
    // The signs adapt the formulas below to an obtuse angle (sx) and to a second axis lying
    // clockwise from the first (sy).
    const double sx = k < 0 ? -1.0 : 1.0;
    const double sy = j < 0 ? -1.0 : 1.0;
    *a = f.nu;
    *b = f.nv;
    // Turns the vectors by 45 degrees and shortens them to about 0.707. With nu = (1, 0) and nv =
    // (0.866, 0.5), k = 0.866 exceeds j = 0.5, giving a = (0.683, -0.183) and b = (0.5, 0.5), so a
    // label does not land on the other, nearly parallel axis.
    if (std::fabs(k) > std::fabs(j)) {
        *a = {(f.nv.y * sy + f.nv.x * sx) / 2, (f.nv.y * sx - f.nv.x * sy) / 2};
        *b = {(f.nu.x * sx - f.nu.y * sy) / 2, (f.nu.y * sx + f.nu.x * sy) / 2};
    }
}

// Both limits are exclusive: 10000000 and 0.000001 are still written plainly, 20000000 and
// 0.0000005 are not.
bool needs_scientific(double v)
{
    return v != 0.0 && (std::fabs(v) > kScientificAbove || std::fabs(v) < kScientificBelow);
}

// A scientific number carries its exponent as markup, which the plain-text
// service would show as written: it goes in as markup in the text's font.
bool set_markup_in_font(FigObject* text, const char* body)
{
    // These start empty because the answer of the font lookup is not checked; whatever it leaves
    // unset falls back to the defaults below.
    char *face = nullptr, *style = nullptr;
    double size = 0;
    fig_cb_object_font(text->list, text, &face, &style, &size);
    char* markup = rtf_make_markup(face ? face : "Arial", style ? style : "", size > 0 ? size : 18, body);
    const char* now = obj_text_data(text)->content;
    // Identical markup counts as success without being set again, which keeps the layout as it is.
    // Missing markup is a failure and leaves the text untouched.
    const bool ok = markup && ((now && std::strcmp(now, markup) == 0) || txt_set_markup(text, markup));
    mem_free(markup);
    mem_free(face);
    mem_free(style);
    return ok;
}

// A '<' in the formatted number is what tells markup from plain text, and it decides which of the
// two setters is used.
bool set_number_text(FigObject* text, double value, bool scientific)
{
    NumberValue number{};
    number.value = value;
    number.decimals = kNumberDecimals;
    char* formatted = nullptr;
    bool ok = txt_format_value(scientific ? 1 : 0, &number, &formatted) && formatted;
    char* shown = nullptr;
    // The same number again leaves the text as it is, so that its layout
    // stands and it is not marked changed at every computation.
    const bool same = ok && !std::strchr(formatted, '<') && fig_cb_plain_text(text->list, text, &shown) && shown &&
                      std::strcmp(shown, formatted) == 0;
    if (ok && std::strchr(formatted, '<'))
        ok = set_markup_in_font(text, formatted);
    else if (ok && !same)
        fig_cb_set_text(text->list, text, formatted);
    mem_free(shown);
    mem_free(formatted);
    return ok;
}

bool place_number(FigObject* text, const GridFrame& f, int32_t role)
{
    // The range is in the axis's own coordinates, the same measure as the unit, so one formula
    // below turns any of the three values into a point.
    double first = 0.0, last = 0.0;
    if (!obj_axis_graduation_range(f.axis, &first, &last))
        return false;
    const bool second = on_second_axis(role);
    Vec2 a{}, b{};
    number_offsets(f, &a, &b);
    const double unit = second ? f.uy : f.ux;
    // The unit roles keep this value; the low and high roles replace it.
    double value = unit;
    if (role == AXIS_TEXT_FIRST_LOW || role == AXIS_TEXT_SECOND_LOW)
        value = first;
    else if (role == AXIS_TEXT_FIRST_HIGH || role == AXIS_TEXT_SECOND_HIGH)
        value = last;
    // With origin (2, 1), u = (0.5, 0) and value 4 the label belongs to the point (4, 1).
    const Vec2 point = add(f.origin, scale(second ? f.v : f.u, value));
    // A first-axis number moves against b and a second-axis number against a. For upright
    // perpendicular axes that is 0.08 below the horizontal axis and 0.08 left of the vertical one.
    const Vec2 offset = scale(second ? a : b, -AXIS_TEXT_NUMBER_GAP);
    // Judged on all three values, so that the labels of one axis share a form: with unit 5000000
    // and last 20000000 the unit is written scientifically too.
    const bool scientific = needs_scientific(unit) || needs_scientific(first) || needs_scientific(last);
    // The text is rewritten only once the placement has succeeded.
    return txt_set_position_aligned(text, &offset, &point) && set_number_text(text, value, scientific);
}

// Works back from the grid's bottom-right corner by the text's own size, so the stored width and
// height must be current. A corner (0, 10), a grid of 20 by 8 and a text of 3 by 1 give (17, 1).
bool place_scale(FigObject* text, const GridFrame& f)
{
    const TextData* t = obj_text_data(text);
    const Vec2 at{f.corner.x + f.width - t->width, f.corner.y - f.height - t->height};
    return txt_set_position(text, &at) != 0;
}

// ---- Visibility ----------------------------------------------------------------------------------

bool name_shown(const GridFrame& f, int32_t role)
{
    // The box is clamped to the page here, so the length measured below is that of the axis piece
    // inside both grid and page.
    Vec2 lo{}, hi{};
    grid_box(f, 0.0, true, &lo, &hi);
    const Vec2 p1 = add(f.origin, on_second_axis(role) ? f.v : f.u);
    GeoCrossings c{};
    if (geo_clip_line_to_rect(GEO_LINE, &f.origin, &lo, &p1, &hi, &c) != 1 || c.count != 2)
        return false;
    return length(sub(c.points[1], c.points[0])) >= kShortestVisibleAxis;
}

// The box stays unclamped because the page is tested separately; a clamped box would let an
// off-page grid pass with a point on the page border.
bool point_shown(const GridFrame& f, const Vec2& p)
{
    Vec2 lo{}, hi{};
    grid_box(f, 0.0, false, &lo, &hi);
    return inside(p, lo, hi) && inside(p, f.page_min, f.page_max);
}

// Compares exactly, without a tolerance. With unit 1 and a range from -1 to 5, the low label is
// hidden and the high label 5 is shown.
bool graduation_shown(const GridFrame& f, int32_t role)
{
    double first = 0.0, last = 0.0;
    if (!obj_axis_graduation_range(f.axis, &first, &last))
        return false;
    const double unit = on_second_axis(role) ? f.uy : f.ux;
    if (role == AXIS_TEXT_FIRST_LOW || role == AXIS_TEXT_SECOND_LOW)
        return first != 0.0 && first != unit && first != -unit;
    return last != 0.0 && last != unit;
}

}  // namespace

// The 0 for other objects lies outside the defined roles, so the range tests in the two functions
// below turn such objects away.
int32_t axis_text_role(FigObject* text)
{
    const AxisTextData* d = axis_data(text);
    return d ? d->role : 0;
}

int axis_text_recompute(FigObject* text)
{
    const int32_t role = axis_text_role(text);
    GridFrame f{};
    // The range test relies on the roles being numbered without gaps; a role added outside the
    // range would be refused here and in axis_text_is_shown.
    if (role < AXIS_TEXT_FIRST_NAME || role > AXIS_TEXT_SCALE || !grid_frame(text, &f))
        return 0;
    switch (role) {
    case AXIS_TEXT_FIRST_NAME: case AXIS_TEXT_SECOND_NAME: return place_name(text, f, role) ? 1 : 0;
    case AXIS_TEXT_ORIGIN: {
        // Moves against both axes at once, into the corner opposite the positive directions:
        // (-0.08, -0.08) for upright perpendicular axes.
        const Vec2 offset = scale(add(f.nu, f.nv), -AXIS_TEXT_NUMBER_GAP);
        return txt_set_position_aligned(text, &offset, &f.origin);
    }
    case AXIS_TEXT_SCALE: return place_scale(text, f) ? 1 : 0;
    // Only the unit, low and high roles get here, which is what place_number expects.
    default: return place_number(text, f, role) ? 1 : 0;
    }
}

int axis_text_is_shown(FigObject* text)
{
    const int32_t role = axis_text_role(text);
    GridFrame f{};
    if (role < AXIS_TEXT_FIRST_NAME || role > AXIS_TEXT_SCALE || !grid_frame(text, &f))
        return 0;
    // A quick test on the unclamped box, ahead of the roles: even the scale is hidden when the
    // grid lies wholly off the page. A grid that just touches the border still counts as meeting
    // it.
    Vec2 lo{}, hi{};
    grid_box(f, kInsideTolerance, false, &lo, &hi);
    if (hi.x < f.page_min.x || lo.x > f.page_max.x || hi.y < f.page_min.y || lo.y > f.page_max.y)
        return 0;
    switch (role) {
    case AXIS_TEXT_FIRST_NAME: case AXIS_TEXT_SECOND_NAME: return name_shown(f, role) ? 1 : 0;
    case AXIS_TEXT_ORIGIN: return point_shown(f, f.origin) ? 1 : 0;
    case AXIS_TEXT_FIRST_UNIT: return point_shown(f, add(f.origin, scale(f.u, f.ux))) ? 1 : 0;
    case AXIS_TEXT_SECOND_UNIT: return point_shown(f, add(f.origin, scale(f.v, f.uy))) ? 1 : 0;
    case AXIS_TEXT_SCALE: return 1;
    default: return graduation_shown(f, role) ? 1 : 0;
    }
}

// ---- Accessors declared by the kernel ----------------------------------------------------------

int obj_get_axis_text_role(FigObject* obj, int32_t* out)
{
    const AxisTextData* d = axis_data(obj);
    if (!d || !out || !acc_current(obj))
        return acc_fail(out);
    *out = d->role;
    return 1;
}

int obj_axis_text_is_shown(FigObject* obj)
{
    return acc_current(obj) && obj_is_axis_text(obj) ? axis_text_is_shown(obj) : 0;
}

// *out must hold null or an owned string on entry, because it is freed when the label is replaced
// or the texts cannot be had. When no first-axis name is found the result is still 1 and *out
// keeps its old string.
int obj_get_coordsystem_x_label(FigObject* obj, char** out)
{
    FigObject** texts = nullptr;
    int32_t count = 0;
    if (!out || !obj_get_axis_texts(obj, &texts, &count)) {
        if (out)
            str_free(out);
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t role = 0;
        char* plain = nullptr;
        if (!obj_get_axis_text_role(texts[i], &role) || role != AXIS_TEXT_FIRST_NAME)
            continue;
        if (fig_cb_plain_text(texts[i]->list, texts[i], &plain) && plain) {
            // The old string is freed only once a new one is in hand, and *out then owns the new
            // one.
            mem_free(*out);
            *out = plain;
        }
        break;
    }
    // Only the array is released; the texts in it belong to the figure's list.
    mem_free(texts);
    return 1;
}
