// The tools row of nets: a net moves alone, whatever it is built on; a
// press on one of its facets other than the current one folds that face
// about its hinge towards the pointer's ray instead. The user holds a net
// by its facets, so a facet's move lock holds the net, and a net kept on
// the page keeps its current facet there.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_space.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/screen.h"
#include "kernel/util.h"
#include "tools/drag_move_step.h"
#include "tools/families/solid_tools.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kDegree = 0.017453292519943295;
// With Shift a fold angle is rounded to a multiple of this.
constexpr double kFoldStep = 15.0 * kDegree;
// The hinge shown under the pointer reaches this far past the face.
constexpr double kHingeOverhang = 0.25;

uint64_t net_traits(const FigObject* obj)
{
    return obj->kind == KIND_NET ? TT_MOVES_ALONE : 0;
}

// Where the pointer's ray asks the folded face to turn to: the ray's
// crossing with the plane through the grab point across the hinge, or the
// ground when the ray meets the ground first.
bool fold_target(const MoveStep& s, const Vec3& a, const Vec3& b, Vec3* out)
{
    const Vec3 near = s.fig->last_ray_near, far = s.fig->last_ray_far;
    const Vec3 grab{s.drag->handles.netGrab[0], s.drag->handles.netGrab[1], s.drag->handles.netGrab[2]};
    Vec3 n = geo3::sub(b, a);
    const Vec3 up{0.0, 0.0, 1.0}, origin{};
    double t_plane = 0.0, t_ground = 0.0;
    Vec3 on_plane{}, on_ground{};
    const bool plane = geo3_normalize(&n) && geo3_intersect_line_plane(&near, &far, &grab, &n, &t_plane, &on_plane) == 1;
    const bool ground = geo3_intersect_line_plane(&near, &far, &origin, &up, &t_ground, &on_ground) == 1;
    if (ground && (!plane || t_ground < t_plane)) {
        *out = on_ground;
        return true;
    }
    *out = on_plane;
    return plane;
}

bool fold_step(MoveStep& s, FigObject* net)
{
    const int32_t face = s.drag->handles.netFacet;
    Vec3 a{}, b{}, normal{}, target{};
    if (!obj_get_net_hinge(&a, &b, &normal, net, face) || !fold_target(s, a, b, &target) ||
        !obj_turn_net_face(net, face, &target))
        return false;
    double angle = 0.0;
    if (s.shift && obj_get_net_fold_angle(net, &angle, face))
        obj_set_net_fold_angle(std::round(angle / kFoldStep) * kFoldStep, net, face);
    else
        obj_snap_net(net);
    obj_get_net_fold_angle(net, &s.drag->handles.netFoldAngle, face);
    return true;
}

// The facet of the net that stands for its face `id`; null when none.
FigObject* facet_of_face(FigObject* net, int32_t id)
{
    for (int32_t i = 0; i < net->dependent_count; ++i) {
        FigObject* d = net->dependents[i];
        if (obj_is_facet(d) && d->parent_count == 1 && d->parents[0] == net && obj_facet_index(d) == id)
            return d;
    }
    return nullptr;
}

// The facet being folded, else the net's current facet, else the net.
FigObject* net_lock_owner(FigObject* net, const DragState* drag)
{
    FigObject* facet = drag && drag->handles.netFold ? facet_of_face(net, drag->handles.netFacet) : nullptr;
    if (!facet)
        facet = obj_find_net_facet(net);
    return facet ? facet : net;
}

// Whether a step carried the value out of [lo, hi], or further out.
bool moved_out(double value, double lo, double hi, double step)
{
    return (value < lo && step < 0.0) || (value > hi && step > 0.0);
}

// Kept on the page, the net's current facet may not leave it: along each
// axis on which the move carried its centre out of the page, the move is
// taken back. A net without a current facet has nothing to keep. True
// when the net moved at all.
bool keep_facet_on_page(MoveStep& s, FigObject* net, Vec2 d)
{
    FigObject* facet = obj_find_net_facet(net);
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    Vec3 centre{};
    if (!facet || !fig_keeps_in_page(s.fig, net) || !fig_get_page_rect(&x0, &x1, &y0, &y1, s.fig) ||
        !obj_get_facet_center(facet, &centre))
        return true;
    const Vec2 back{moved_out(centre.x, x0, x1, d.x) ? -d.x : 0.0, moved_out(centre.y, y0, y1, d.y) ? -d.y : 0.0};
    if (!vec_is_zero(back))
        obj_translate_net(back, net);
    return !vec_is_zero(vec_add(d, back));
}

bool net_drag_step(MoveStep& s, FigObject* net)
{
    if (s.drag->handles.netFold)
        return s.fig->view_3d && fold_step(s, net);
    if (vec_is_zero(s.delta) || obj_translate_net(s.delta, net) != 1)
        return false;
    return keep_facet_on_page(s, net, s.delta);
}

void add_segment3(FigFeedback& fb, const Vec3& a, const Vec3& b)
{
    if (fb.segment3_count >= FEEDBACK_MAX_3D)
        return;
    fb.segments3[2 * fb.segment3_count] = a;
    fb.segments3[2 * fb.segment3_count + 1] = b;
    ++fb.segment3_count;
}

void show_face_outline(Figure* fig, FigObject* net, int32_t face)
{
    Vec3 normal{};
    int32_t count = 0, convex = 0;
    Vec3* corners = nullptr;
    if (!obj_net_get_face(net, face, &normal, &count, &corners, &convex))
        return;
    for (int32_t i = 0; i < count; ++i)
        add_segment3(fig->feedback, corners[i], corners[(i + 1) % count]);
    mem_free(corners);
}

void show_hinge(Figure* fig, FigObject* net, int32_t face)
{
    Vec3 a{}, b{}, normal{};
    if (!obj_get_net_hinge(&a, &b, &normal, net, face))
        return;
    Vec3 along = geo3::sub(b, a);
    if (!geo3_normalize(&along))
        return;
    add_segment3(fig->feedback, geo3::sub(a, geo3::scale(along, kHingeOverhang)),
                 geo3::add(b, geo3::scale(along, kHingeOverhang)));
}

}  // namespace

bool net_facet_hover_feedback(Figure* fig, FigObject* obj)
{
    FigObject* net = fig && obj_is_facet(obj) ? obj_parent_at(obj, 0) : nullptr;
    int32_t leaf = 0;
    if (!obj_is_net(net) || !obj_net_leaf_value(net, &leaf))
        return false;
    const int32_t face = obj_facet_index(obj);
    if (face == leaf || (net->state & STATE_SELECTED))
        show_face_outline(fig, net, face);
    else
        show_hinge(fig, net, face);
    return true;
}

extern const ToolFamilyOps net_tool_ops;
constexpr ToolFamilyOps net_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = net_traits;
    ops.drag_step = net_drag_step;
    ops.lock_owner = net_lock_owner;
    return ops;
}();
