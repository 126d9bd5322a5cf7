// The tools row of nets: a net moves alone, whatever it is built on; a
// press on one of its facets other than the current one folds that face
// about its hinge towards the pointer's ray instead.

#include <cmath>

#include "kernel/figure.h"
#include "kernel/geometry/geo_space.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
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

bool net_drag_step(MoveStep& s, FigObject* net)
{
    if (s.drag->handles.netFold)
        return s.fig->view_3d && fold_step(s, net);
    return !vec_is_zero(s.delta) && obj_translate_net(s.delta, net) == 1;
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
    return ops;
}();
