// The tools row of containers: a container moves alone and carries what is
// built on it; its corner resizes it and lays its tokens out again, and a
// held bar shows its outline while the pointer stays on it.

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/container.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

uint64_t container_traits(const FigObject* obj)
{
    const uint64_t traits = TT_CARRIES_OTHERS | TT_HAS_HANDLES | TT_MARKS_NEED_UNLOCK;
    return obj->kind == KIND_CONTAINER ? traits | TT_MOVES_ALONE : traits;
}

// The held tokens are laid out again in the new size.
bool resize_container(MoveStep& s, FigObject* container)
{
    bool sized = drag_resize_box(s, container, obj_get_container_position, obj_set_container_size);
    obj_container_arrange(container, nullptr, nullptr);
    return sized;
}

// The outline over a held bar: the bar itself, grown downwards by one bar
// height for the second bar and by two for the third; filled while the
// pointer stays on it.
void outline_container_bar(MoveStep& s, FigObject* container)
{
    const DragHandles& h = s.drag->handles;
    int32_t bar = h.containerBar[0] ? 0 : h.containerBar[1] ? 1 : h.containerBar[2] ? 2 : -1;
    if (bar < 0)
        return;
    Vec2 quad[4];
    int got = bar == 0   ? obj_get_container_button_quad(container, quad)
              : bar == 1 ? obj_get_container_second_button_quad(container, quad)
                         : obj_get_container_third_button_quad(container, quad);
    if (!got)
        return;
    WorldRect r = drag_quad_bounds(quad);
    r.y_min -= bar * (r.y_max - r.y_min);
    HitPart hit{};
    bool pressed =
        drag_hit_at(s.fig, container, drag_target_of(s, container), &hit) && hit.part == kDragHitContainerBar + bar;
    FigFeedback& f = s.fig->feedback;
    f.quad_present = 1;
    f.quad_filled = pressed ? 1 : 0;
    f.quad[0] = Vec2{r.x_min, r.y_max};
    f.quad[1] = Vec2{r.x_min, r.y_min};
    f.quad[2] = Vec2{r.x_max, r.y_min};
    f.quad[3] = Vec2{r.x_max, r.y_max};
    s.fig->feedback_style.pensize = 1.0;
    fig_set_object_highlight(container, s.fig, 1);
}

bool drag_container(MoveStep& s, FigObject* container)
{
    DragHandles& h = s.drag->handles;
    if (h.containerResize)
        return resize_container(s, container);
    if (h.containerAnyBar) {
        outline_container_bar(s, container);
        return false;
    }
    return drag_grab_move(s, container, &h.container, s.counts.containers, obj_get_container_position,
                          obj_set_container_position, false);
}

void count_container(MoveCounts* counts, const FigObject*)
{
    ++counts->containers;
}

// The corner of an unlocked, shown container resizes it; its three bars
// switch its states at the release.
bool take_container_handle(FigObject* container, const HitPart& hit, bool edit_locked, DragHandles& h, bool* resize)
{
    if (edit_locked)
        return false;
    if (hit.part == kDragHitContainerCorner) {
        int32_t closed = 0, iconized = 0, opaque = 0;
        if (hit.index1 != kDragResizeCorner || !obj_is_defined(container) ||
            !obj_get_container_state(container, &closed, &iconized, &opaque) || iconized != 0)
            return false;
        h.containerResize = 1;
        return true;
    }
    if (hit.part < kDragHitContainerBar || hit.part > kDragHitContainerBar + 2)
        return false;
    *resize = false;
    h.containerBar[hit.part - kDragHitContainerBar] = 1;
    h.containerAnyBar = 1;
    return true;
}

int container_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_container_position(obj, &p) && obj_get_container_size(obj, &w, &h) ? arrange_box_top_left(p, w, h, out) : 0;
}

int container_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_container_position(obj, &p) && arrange_shift(&p, v) && obj_set_container_position(obj, &p) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps container_tool_ops;
constexpr ToolFamilyOps container_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = container_traits;
    ops.count_moved = count_container;
    ops.drag_step = drag_container;
    ops.take_handle = take_container_handle;
    ops.arrange_box = container_arrange_box;
    ops.arrange_move = container_arrange_move;
    return ops;
}();
