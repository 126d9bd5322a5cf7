// Sliders: frame, track bar and thumb handed to the host's slider slot as
// one record, the hovered or held thumb marked.
#include "kernel/dispatch.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "objects/slider_kind.h"
#include "render/draw_slots.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"

namespace {

const char* part_name(int32_t id)
{
    switch (id) {
    case SLIDER_PART_THUMB: return "THUMB";
    case SLIDER_PART_BAR: return "BAR";
    default: return nullptr;
    }
}

// The host draws in view pixels, as with every other widget record.
void put_corners(const Figure* fig, double* out, const Vec2* c)
{
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = fig_view_x(fig, c[i].x);
        out[2 * i + 1] = fig_view_y(fig, c[i].y);
    }
}

// Left-top, left-bottom, right-bottom, right-top, as the frame goes.
void put_part(const Figure* fig, double* out, const SliderPart& p)
{
    const Vec2 c[4] = {{p.left, p.top}, {p.left, p.bottom}, {p.right, p.bottom}, {p.right, p.top}};
    put_corners(fig, out, c);
}

// The part this slider holds down under a drag of its thumb, or 0.
int32_t held_part(Figure* fig, FigObject* slider, int32_t* held)
{
    const DragState* d = fig->drag;
    if (!d || !d->handles.sliderThumb || d->handles.sliderThumbObject != slider)
        return 0;
    *held = d->handles.onSlider ? 1 : 0;
    return SLIDER_PART_THUMB;
}

void slider_draw(RenderContext* ctx, FigObject* slider, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    if (!fig_has_draw_slot(fig, DRAW_SLIDER))
        return;
    SliderDrawRecord record = {};
    Vec2 frame[4];
    int32_t count = 0;
    const SliderPart* parts = nullptr;
    if (!obj_get_slider_flag(slider, &record.horizontal) || !obj_get_slider_tick_count(slider, &record.steps) ||
        !obj_get_slider_layout(slider, frame) || !(parts = obj_get_slider_parts(slider, &count)) ||
        count > SLIDER_MAX_PARTS)
        return;
    put_corners(fig, record.frame, frame);
    const int32_t hovered = fig->hover_widget == slider ? fig->hover_widget_part : 0;
    int32_t held = 0;
    const int32_t holding = held_part(fig, slider, &held);
    for (int32_t i = 0; i < count; ++i) {
        NamedArea& area = record.areas[i];
        area.name = part_name(parts[i].id);
        area.state = parts[i].id == hovered ? 1 : 0;
        if (holding && parts[i].id == holding) {
            area.checked = held;
            area.state = 1;
        }
        put_part(fig, area.corners, parts[i]);
    }
    record.area_count = count;
    fig_draw_slider(fig, &record, style);
}

}  // namespace

extern const RenderFamilyOps slider_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = slider_draw;
    return ops;
}();
