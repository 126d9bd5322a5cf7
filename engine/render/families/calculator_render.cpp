// Calculators: the walk remembers the last one it meets, and the pass hands
// it to the host's calculator slot after everything else, as one record of
// named areas in view pixels with the hovered and held keys marked.
#include <cstdint>

#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "render/draw_slots.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"

// The two limits come from separate enums, hence the casts. If the layout limit outgrew the
// record, render_calculator would refuse a full layout.
static_assert(int(CALCULATOR_MAX_AREAS) >= int(CALC_MAX_AREAS), "the record holds every area a layout places");

namespace {

void put_area(const Figure* fig, double* out, const CalcArea& a)
{
    // Corners run left-top, left-bottom, right-bottom, right-top, written as x, y pairs, so out
    // needs room for eight doubles.
    const double xs[4] = {a.left, a.left, a.right, a.right};
    const double ys[4] = {a.top, a.bottom, a.bottom, a.top};
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = fig_view_x(fig, xs[i]);
        out[2 * i + 1] = fig_view_y(fig, ys[i]);
    }
}

// The key this calculator holds down, with its held flag; 0 when none.
int32_t held_key(const Figure* fig, FigObject* calculator, int32_t* held)
{
    // The early return leaves held unwritten, so the caller must set it to 0 first.
    const DragState* d = fig->drag;
    if (!d || !d->handles.calculatorKeyPressed || d->handles.calculatorKeyObject != calculator)
        return 0;
    *held = fig->pointer.calculatorKey == d->handles.calculatorKey ? 1 : 0;
    return d->handles.calculatorKey;
}

// Each calculator overwrites the one remembered in the context, and is also drawn at once with the
// style given.
void calculator_draw(RenderContext* ctx, FigObject* calculator, const ObjGeometry*, DrawStyle* style)
{
    ctx->calculator = calculator;
    render_calculator(ctx->figure, calculator, style);
}

}  // namespace

int render_calculator(Figure* fig, FigObject* calculator, const DrawStyle* style)
{
    if (!fig || !style || !fig_has_draw_slot(fig, DRAW_CALCULATOR))
        return 0;
    int32_t settings[CALCULATOR_SETTINGS_WORDS];
    Vec2 frame[4];
    const CalculatorData* d = calc_data(calculator);
    // The area count is checked against the record's fixed array before the loop fills it.
    if (!obj_get_calculator_settings(calculator, settings) || !obj_get_calculator_frame(calculator, frame) || !d ||
        d->area_count <= 0 || d->area_count > CALCULATOR_MAX_AREAS)
        return 0;
    CalculatorDrawRecord record = {};
    record.mode = fig->calculator_mode ? 1 : 0;
    record.keyboard = settings[0];
    record.settings_flag = uint8_t(d->show_values ? 1 : 0);
    record.inverse = d->inverse ? 1 : 0;
    record.decimals = d->decimals;
    record.approximate = d->approximate;
    for (int i = 0; i < 4; ++i) {
        record.frame[2 * i] = fig_view_x(fig, frame[i].x);
        record.frame[2 * i + 1] = fig_view_y(fig, frame[i].y);
    }
    int32_t held = 0;
    const int32_t holding = held_key(fig, calculator, &held);
    // While a key is held, hovering is switched off so that no second key lights up. Press 7 and
    // slide to 8: holding stays 7, held drops to 0, and neither key is marked.
    const int32_t hovered = holding ? 0 : fig->pointer.calculatorKey;
    for (int32_t i = 0; i < d->area_count; ++i) {
        const CalcArea& a = d->areas[i];
        NamedArea& area = record.areas[i];
        area.name = calc_key_name(a.code);
        area.state = a.code == hovered ? 1 : 0;
        if (holding && a.code == holding) {
            area.checked = held;
            area.state = held;
        }
        // This must follow the held test because it inverts its result: with values shown, the key
        // is checked at rest and unchecked while pressed.
        if (a.code == CALC_AREA_DISPLAY_MODE && d->show_values)
            area.checked = !area.checked;
        put_area(fig, area.corners, a);
    }
    record.area_count = d->area_count;
    if (!calc_display_texts(&record.result, &record.expression, calculator))
        return 0;
    // The two texts are freed right after this call, so the slot may use the record's pointers
    // only while it runs.
    fig_draw_calculator(fig, &record, style);
    mem_free(record.expression);
    mem_free(record.result);
    return 1;
}

// A const object at namespace scope is private to its source file by default; extern lets the
// family table refer to it.
extern const RenderFamilyOps calculator_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = calculator_draw;
    return ops;
}();
