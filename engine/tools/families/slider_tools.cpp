// The tools row of sliders: a slider moves alone and ignores its move lock;
// its end resizes it along its long side, and a thumb pulled away from it
// gives back the value it had at the press.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/setters.h"
#include "objects/slider_kind.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kSliderMinLength = 3.0;  // along the slider's long side
constexpr double kSliderReach = 1.5;      // a thumb pulled farther returns to its start value

uint64_t slider_traits(const FigObject*)
{
    return TT_MOVES_ALONE | TT_CARRIES_OTHERS | TT_IGNORES_MOVE_LOCK | TT_RESETABLE | TT_HAS_HANDLES | TT_SCATTERS;
}

// The long side follows the pointer (at least 3.0); the other keeps the
// slider's thickness.
bool resize_slider(MoveStep& s, FigObject* slider)
{
    Vec2 position{};
    double width = 0.0, height = 0.0;
    int32_t flag = 0;
    if (!obj_get_slider_position(slider, &position) || !obj_get_slider_size(slider, &width, &height))
        return false;
    obj_get_slider_flag(slider, &flag);
    const double thickness = flag ? height : width;
    Vec2 target = drag_snapped(s, drag_target_of(s, slider));
    double first = target.x - position.x, second = position.y - target.y;
    if (second > first) {
        first = thickness;
        second = std::fmax(second, kSliderMinLength);
    } else {
        second = thickness;
        first = std::fmax(first, kSliderMinLength);
    }
    bool sized = obj_set_slider_size(slider, first, second) != 0;
    fig_set_object_highlight(slider, s.fig, 1);
    return sized;
}

// A thumb follows the pointer near its slider; pulled away from it, it
// gives back the value it had at the press.
bool drag_slider_thumb(MoveStep& s, FigObject* slider)
{
    DragHandles& h = s.drag->handles;
    if (!h.sliderValueKnown) {
        if (!obj_get_slider_value(slider, &h.sliderStartValue))
            return false;
        h.sliderValueKnown = 1;
    }
    const Vec2 target = drag_target_of(s, slider);
    double distance = 0.0;
    bool near = obj_distance(slider, target, &distance) && distance <= kSliderReach;
    h.onSlider = near ? 1 : 0;
    double before = 0.0;
    obj_get_slider_value(slider, &before);
    if (near ? !slider_drag_to(slider, &target) : !obj_set_slider_value(slider, h.sliderStartValue))
        return false;
    double after = before;
    obj_get_slider_value(slider, &after);
    if (after == before)
        return false;
    return obj_mark_changed(slider) != 0;
}

bool drag_slider(MoveStep& s, FigObject* slider)
{
    DragHandles& h = s.drag->handles;
    if (h.sliderResize)
        return resize_slider(s, slider);
    if (h.sliderThumb && h.sliderThumbObject == slider)
        return drag_slider_thumb(s, slider);
    return drag_grab_move(s, slider, &h.slider, s.counts.sliders, obj_get_slider_position, obj_set_slider_position,
                          false);
}

void count_slider(MoveCounts* counts, const FigObject*)
{
    ++counts->sliders;
}

bool take_slider_handle(FigObject*, const HitPart& hit, bool, DragHandles& h, bool*)
{
    if (hit.part != kDragHitSliderFrame || hit.index1 != kDragResizeCorner)
        return false;
    h.sliderResize = 1;
    return true;
}

int slider_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_slider_position(obj, &p) && obj_get_slider_size(obj, &w, &h) ? arrange_box_top_left(p, w, h, out) : 0;
}

int slider_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_slider_position(obj, &p) && arrange_shift(&p, v) && obj_set_slider_position(obj, &p) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps slider_tool_ops;
constexpr ToolFamilyOps slider_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = slider_traits;
    ops.count_moved = count_slider;
    ops.drag_step = drag_slider;
    ops.take_handle = take_slider_handle;
    ops.arrange_box = slider_arrange_box;
    ops.arrange_move = slider_arrange_move;
    return ops;
}();
