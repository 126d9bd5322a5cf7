// The calculator's areas: title bar with its buttons, expression and result
// lines, and one area per key, computed from the position, the keyboard and
// the layout sizes; then the outline's questions (hit parts, rectangles,
// nearest point).

#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"

namespace {

// Appends areas to the calculator's array and counts them, so the order of the calls fixes the
// order in which later searches meet the areas. The array must be allocated before the first put.
// pitch is the distance between the left edges of neighbouring keys.
struct Placer {
    CalculatorData* d;
    int32_t count;
    double pitch;

    CalcArea* put(int32_t code, double left, double top, double width, double height)
    {
        // y grows upwards, so the bottom is the top less the height: top 10 and height 2 give
        // bottom 8. The returned pointer leads into the array itself, which lets place_title_bar
        // move areas after placing them.
        CalcArea* a = &d->areas[count++];
        *a = CalcArea{code, left, top - height, left + width, top};
        return a;
    }
    void key(int32_t code, int32_t column, double top)
    {
        // Column 0 starts one gap inside the left edge; with gap 0.2 and pitch 1.2, column 3
        // starts at x + 3.8.
        const CalcLayoutSizes& s = d->sizes;
        put(code, d->x + s.gap_x + column * pitch, top, s.key_width, s.key_height);
    }
};

// The key rows as codes by column, 0 where no key stands.
constexpr int32_t kColumns = 7;

// Fills three neighbouring columns with rising digits and relies on the digit codes being
// consecutive: first_digit 7 gives the keys 7, 8 and 9.
void digit_row(int32_t first_digit, int32_t* row)
{
    for (int32_t i = 0; i < 3; ++i)
        row[i] = CALC_KEY_DIGIT_0 + first_digit + i;
}

// Fills the grid from the top row down. It is cleared first because calc_layout places a key for
// each code that is not 0.
void key_rows(const CalculatorData* d, int32_t rows[4][kColumns + 1])
{
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c <= kColumns; ++c)
            rows[r][c] = 0;
    // Phone order has 1, 2, 3 on top and 7, 8, 9 in the third row; the other order swaps these two
    // rows.
    digit_row(d->phone_order ? 1 : 7, rows[0]);
    digit_row(4, rows[1]);
    digit_row(d->phone_order ? 7 : 1, rows[2]);
    rows[0][3] = CALC_KEY_DIVIDE;
    rows[1][3] = CALC_KEY_MULTIPLY;
    rows[2][3] = CALC_KEY_MINUS;
    rows[3][2] = CALC_KEY_POINT;
    rows[3][3] = CALC_KEY_PLUS;
    // In phone order 0 sits below the middle digit column, which leaves the first column to PI
    // when there is a keyboard. In the other order 0 takes the first column and column 1 of this
    // row stays empty.
    if (d->phone_order) {
        rows[3][1] = CALC_KEY_DIGIT_0;
        if (d->keyboard)
            rows[3][0] = CALC_KEY_PI;
    } else {
        rows[3][0] = CALC_KEY_DIGIT_0;
    }
    if (d->keyboard) {
        const int32_t right[4][3] = {{CALC_KEY_SIN, CALC_KEY_DELETE, CALC_KEY_CLEAR},
                                     {CALC_KEY_COS, CALC_KEY_OPEN, CALC_KEY_CLOSE},
                                     {CALC_KEY_TAN, CALC_KEY_SQRT, CALC_KEY_POWER},
                                     {CALC_KEY_INVERT, 0, 0}};
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 3; ++c)
                rows[r][4 + c] = right[r][c];
    } else {
        const int32_t right[4] = {CALC_KEY_CLEAR, CALC_KEY_DELETE, CALC_KEY_OPEN, CALC_KEY_CLOSE};
        for (int32_t r = 0; r < 4; ++r)
            rows[r][4] = right[r];
    }
    // Must follow the keyboard block, whose last row writes 0 into column 6 and would wipe out the
    // equals key.
    if (!d->auto_evaluate)
        rows[3][6] = CALC_KEY_EQUALS;
}

// The number of areas the settings call for: lines, keys and title bar.
int32_t expected_areas(const CalculatorData* d, int32_t keys)
{
    // The close button and the title are there with any settings. The mode toggle adds one area
    // and the keyboard two precision keys, so both together give 2 + 1 + 2 = 5.
    const int32_t title_bar = 2 + (d->mode_toggle ? 1 : 0) + (d->keyboard ? 2 : 0);
    return 3 + keys + title_bar;
}

// Works from the right edge inwards: close button, mode toggle, precision keys, then the title
// over what is left. It reads d->width, so it can run only after calc_layout has measured the
// lines and keys.
void place_title_bar(Placer& p)
{
    CalculatorData* d = p.d;
    const CalcLayoutSizes& s = d->sizes;
    const double t = s.title_height;
    CalcArea* close = p.put(CALC_AREA_CLOSE, d->x + d->width - s.close_width - 0.4 * t, d->y - 0.4 * t,
                            s.close_width, s.close_height);
    CalcArea* leftmost = close;
    CalcArea* mode = nullptr;
    if (d->mode_toggle) {
        mode = p.put(CALC_AREA_DISPLAY_MODE, close->left - (s.mode_width + 0.25 * t), d->y - 0.25 * t,
                     s.mode_width, s.mode_height);
        leftmost = mode;
    }
    if (d->keyboard) {
        // Stepping back by twice the key width leaves a gap of one key width to the right of each
        // precision key.
        CalcArea* plus = p.put(CALC_KEY_PRECISION_PLUS, leftmost->left - 2 * s.precision_width, d->y - 0.4 * t,
                               s.precision_width, s.precision_height);
        leftmost = p.put(CALC_KEY_PRECISION_MINUS, plus->left - 2 * s.precision_width, d->y - 0.4 * t,
                         s.precision_width, s.precision_height);
    }
    const double title_left = d->x + s.gap_x;
    CalcArea* title = p.put(CALC_AREA_TITLE, title_left, d->y - 0.25 * t, leftmost->left - 0.25 * t - title_left,
                            t + 0.25 * s.gap_y);
    if (!d->close_on_left)
        return;
    const double close_width = close->right - close->left;
    close->left = d->x + 0.25 * t;
    close->right = close->left + close_width;
    if (mode) {
        // The toggle moves by its gap to the close button plus that button's width, so its right
        // edge lands where the close button's right edge was.
        mode->left += 0.25 * t + s.close_width;
        mode->right += 0.25 * t + s.close_width;
    }
    title->left += s.close_width;
    title->right += s.close_width + 0.25 * t;
}

bool centre_in(const CalcArea& a, const Vec2& c)
{
    // The border counts as inside, so a point on a shared edge lies in both areas and the first
    // one searched wins.
    return c.x >= a.left && c.x <= a.right && c.y >= a.bottom && c.y <= a.top;
}

}  // namespace

int calc_layout(CalculatorData* d)
{
    if (!d)
        return 0;
    // The array is made once, at its full size, and reused by later layouts; that is why it is
    // cleared on each run.
    if (!d->areas) {
        d->areas = static_cast<CalcArea*>(mem_alloc_zeroed(sizeof(CalcArea) * CALC_MAX_AREAS));
        if (!d->areas)
            return 0;
    }
    mem_zero(d->areas, sizeof(CalcArea) * CALC_MAX_AREAS);
    d->area_count = 0;
    const CalcLayoutSizes& s = d->sizes;
    const int32_t columns = d->keyboard ? 7 : 5;
    Placer p{d, 0, s.key_width + s.gap_x};
    // The last column has no gap after it: key width 1 and gap 0.2 give pitch 1.2, and five
    // columns span 5 * 1.2 - 0.2 = 5.8.
    const double block = columns * p.pitch - s.gap_x;
    const double left = d->x + s.gap_x;
    const double expression_top = d->y - 2 * s.gap_y - s.title_height;
    const double result_top = expression_top - s.expression_height;
    p.put(CALC_AREA_EXPRESSION, left, expression_top, block, s.expression_height);
    p.put(CALC_AREA_RESULT_SYMBOL, left, result_top, s.symbol_width, s.result_height);
    p.put(CALC_AREA_RESULT, left + s.symbol_width, result_top, block - s.symbol_width, s.result_height);
    int32_t rows[4][kColumns + 1];
    key_rows(d, rows);
    int32_t keys = 0;
    double top = result_top - s.result_height - 1.5 * s.gap_y;
    for (int32_t r = 0; r < 4; ++r, top -= s.key_height + s.gap_y)
        for (int32_t c = 0; c < kColumns; ++c)
            if (rows[r][c]) {
                p.key(rows[r][c], c, top);
                ++keys;
            }
    double width = 0, height = 0;
    // The size is measured from the placed areas plus one gap as margin, not from the column
    // count, so a key to the right of the block widens the calculator too.
    for (int32_t i = 0; i < p.count; ++i) {
        width = std::fmax(width, d->areas[i].right + s.gap_x - d->x);
        height = std::fmax(height, d->y - d->areas[i].bottom + s.gap_y);
    }
    d->width = width;
    d->height = height;
    place_title_bar(p);
    // The expected count follows the keys the keyboard places: a keyboard
    // without a PI key still gets its areas.
    if (p.count != expected_areas(d, keys) || !std::isfinite(width) || !std::isfinite(height)) {
        // A refused layout drops the array and leaves the corners as they were; with a count of 0,
        // searches find nothing.
        mem_free_and_null(&d->areas);
        d->area_count = 0;
        return 0;
    }
    d->area_count = p.count;
    // Top left, bottom left, bottom right, top right. calc_hit_test relies on this order for its
    // edge numbers and for corners 0 and 2 being opposite.
    d->corners[0] = Vec2{d->x, d->y};
    d->corners[1] = Vec2{d->x, d->y - height};
    d->corners[2] = Vec2{d->x + width, d->y - height};
    d->corners[3] = Vec2{d->x + width, d->y};
    return 1;
}

int calc_get_corners(Vec2* out, const CalculatorData* d)
{
    if (!out || !d)
        return 0;
    for (int i = 0; i < 4; ++i)
        out[i] = d->corners[i];
    return 1;
}

const CalcArea* calc_find_area(const CalculatorData* d, int32_t code)
{
    // A null calculator ends the loop at once and gives null, like a code that was not placed. The
    // result points into the array that the next calc_layout clears or frees, so it must not be
    // kept.
    for (int32_t i = 0; d && i < d->area_count; ++i)
        if (d->areas[i].code == code)
            return &d->areas[i];
    return nullptr;
}

int calc_hit_test(const WorldRect* rect, FigObject* calculator, HitPart* out)
{
    if (out)
        *out = HitPart{};
    const CalculatorData* d = calc_data(calculator);
    if (!d || !rect || !out)
        return 0;
    const Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    // The tests go from the particular to the general: areas by the rectangle's centre, edges by
    // the whole rectangle, then the inside by the centre. The title and the result symbol are
    // passed over, so a hit there ends as an edge or the inside.
    for (int32_t i = 0; i < d->area_count; ++i) {
        const CalcArea& a = d->areas[i];
        if (a.code != CALC_AREA_TITLE && a.code != CALC_AREA_RESULT_SYMBOL && centre_in(a, centre)) {
            *out = HitPart{CALC_HIT_AREA, a.code, 0};
            return 1;
        }
    }
    const Vec2 lo = {rect->x_min, rect->y_min}, hi = {rect->x_max, rect->y_max};
    // Edge i runs from corner i to the next one: 0 left, 1 bottom, 2 right, 3 top. An edge without
    // length is skipped.
    for (int32_t i = 0; i < 4; ++i) {
        const Vec2& a = d->corners[i];
        const Vec2& b = d->corners[(i + 1) % 4];
        if (a.x == b.x && a.y == b.y)
            continue;
        if (geo_clip_line_to_rect(GEO_SEGMENT, &a, &lo, &b, &hi, nullptr) == 1) {
            *out = HitPart{CALC_HIT_EDGE, i, 0};
            return 1;
        }
    }
    if (centre.x >= d->corners[0].x && centre.x <= d->corners[2].x && centre.y >= d->corners[2].y &&
        centre.y <= d->corners[0].y) {
        *out = HitPart{CALC_HIT_INSIDE, 0, 0};
        return 1;
    }
    return 0;
}

int calc_query_rect(const WorldRect* rect, GeoCrossings* collector, FigObject* calculator)
{
    const CalculatorData* d = calc_data(calculator);
    if (!d || !rect)
        return 0;
    // The frame is handed over as its top left corner and the two corners next to it, bottom left
    // and top right.
    return geo_frame_meets_rect(d->corners, &d->corners[1], &d->corners[3], rect, collector);
}

int calc_project_point(FigObject* calculator, const Vec2* point, Vec2* out)
{
    if (out)
        *out = Vec2{};
    const CalculatorData* d = calc_data(calculator);
    if (!d || !point || !out)
        return 0;
    return geo_polygon_project_point(4, d->corners, point, out, nullptr, nullptr) == 1 ? 1 : 0;
}
