/*
 * Works out where the pointer lets go for a recorded resize, height or fold, and imposes the
 * recorded value on the object. The release position and the imposing step share the same helpers
 * for line ends, height numbers and net facets, so they agree on which objects take an input.
 * Nearly every value is checked to be finite before it is used, and a refused input returns 0.
 */
#include "document/seq_shape_inputs.h"

#include <cmath>

#include "document/seq_bind.h"
#include "formats/seq_xml.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "tools/seq_capture.h"
#include "tools/tool_family_table.h"

namespace {

bool finite2(const Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

FigObject* height_number(FigObject* solid)
{
    // Only a solid with exactly two parents is taken to have a height, and the second parent must
    // be a number of the accepted family.
    FigObject* number = solid && solid->parent_count == 2 ? solid->parents[1] : nullptr;
    return tool_is(number, TT_UNBUILT_NUMBER) ? number : nullptr;
}

// The net and the face of a recorded fold: the input names the facet, or
// the net whose current facet was folded.
FigObject* fold_of(FigObject* obj, int32_t* face)
{
    // Both ways in lead to a facet, and the net is then taken from the facet's only parent. The
    // face index is written only when that parent is a net.
    FigObject* facet = obj_is_facet(obj) ? obj : obj_is_net(obj) ? obj_find_net_facet(obj) : nullptr;
    FigObject* net = facet && facet->parent_count == 1 ? facet->parents[0] : nullptr;
    if (!obj_is_net(net))
        return nullptr;
    *face = obj_facet_index(facet);
    return net;
}

// The point of parameter w on the line through its two defining points.
bool line_end_point(FigObject* line, double w, Vec2* out)
{
    Vec2 p0{}, p1{};
    return std::isfinite(w) && obj_get_line_points(line, &p0, &p1) &&
           geo_line_point_at(w, GEO_LINE, out, &p0, &p1) == 1 && finite2(*out);
}

bool resize_axis(FigObject* axis, double w)
{
    Vec2 a{}, axes[2];
    // Written as a negated test so that NaN fails too. A length of 0 or less is refused, so
    // scaling can neither collapse the axis nor turn it round.
    if (!(std::isfinite(w) && w > 0.0) || !obj_get_axis_vector(axis, &a) ||
        !obj_get_coordsystem_axes(axis, &axes[0], &axes[1]))
        return false;
    const double length = std::hypot(a.x, a.y);
    if (!(length > 0.0))
        return false;
    // Only this axis changes, and it keeps its direction: (3, 4) has length 5, so w = 10 gives (6,
    // 8). The other axis goes back as it was read.
    axes[obj_get_axis_index(axis) == 0 ? 0 : 1] = Vec2{a.x / length * w, a.y / length * w};
    return obj_set_coordsystem_axes(axis, &axes[1], &axes[0]) != 0;
}

}  // namespace

int seq_solid_height(FigObject* solid, double* out)
{
    // Zeroed first, so every later failure leaves 0 in the result.
    if (out)
        *out = 0.0;
    NumberValue v{};
    FigObject* number = height_number(solid);
    if (!out || !number || !obj_get_number_value(number, &v))
        return 0;
    *out = v.value;
    return 1;
}

int seq_set_solid_height(double height, FigObject* solid)
{
    FigObject* number = height_number(solid);
    NumberValue v{};
    if (!std::isfinite(height) || obj_is_symbolic_number(number) || !obj_get_number_value(number, &v))
        return 0;
    // The record was read from the number beforehand, so only its value changes and its kind is
    // kept.
    v.value = height;
    return obj_set_number_record(number, &v) ? 1 : 0;
}

int seq_axis_position(Vec2* out, int normalise, double units, FigObject* axis)
{
    Vec2 a{}, origin{};
    if (!out || !std::isfinite(units) || !obj_is_coordsystem_axis(axis) || !obj_get_axis_vector(axis, &a) ||
        !obj_get_coordsystem_origin(axis, &origin))
        return 0;
    if (normalise) {
        const double length = std::hypot(a.x, a.y);
        if (!(length > 0.0))
            return 0;
        a = Vec2{a.x / length, a.y / length};
    }
    // With origin (1, 1), axis (3, 4) and 2 units, the point is (7, 9); normalised, the axis is
    // (0.6, 0.8) and the point (2.2, 2.6).
    const Vec2 at{origin.x + units * a.x, origin.y + units * a.y};
    if (!finite2(at))
        return 0;
    *out = at;
    return 1;
}

int seq_resize_axis_target(const StepRecord* input, FigObject* obj, Vec2* out)
{
    // Not normalised, because t counts lengths of the current unit vector rather than figure
    // units.
    return input && obj_is_coordsystem_axis(obj) ? seq_axis_position(out, 0, input->t, obj) : 0;
}

bool seq_axis_outside_grid(Figure* fig, const StepRecord* input)
{
    if (!fig || !input || input->type != SEQ_RESIZE)
        return false;
    FigObject* axis = input->object ? input->object : seq_find_object(fig, input->id, nullptr);
    FigObject* grid = obj_is_coordsystem_axis(axis) && axis->parent_count == 1 ? obj_find_grid(axis) : nullptr;
    Vec2 corners[4], at{};
    if (!grid || !obj_get_grid_corners(grid, corners) || !seq_axis_position(&at, 0, input->t, axis))
        return false;
    // The box grows from the first corner over all four, so the order in which the grid lists them
    // does not matter.
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::fmin(x0, c.x), x1 = std::fmax(x1, c.x);
        y0 = std::fmin(y0, c.y), y1 = std::fmax(y1, c.y);
    }
    // A point on the border counts as inside: with x from -5 to 5, 5 is inside and 5.1 is outside.
    return at.x < x0 || at.x > x1 || at.y < y0 || at.y > y1;
}

int seq_shape_release(Figure* fig, FigObject* obj, const StepRecord* input, const Vec2* pressed, Vec2* out)
{
    if (!fig || !obj || !input || !pressed || !out)
        return 0;
    // Starting from the pressed point lets a fold return it unchanged and lets a height change
    // only y.
    Vec2 at = *pressed;
    double height = 0.0;
    int32_t face = 0;
    switch (input->type) {
    case SEQ_RESIZE:
        if (obj_is_coordsystem_axis(obj)) {
            // The grabbed point stays t units along while the unit becomes w long. An axis of
            // length 2 grabbed at t = 1.5 is held 3 from the origin; with w = 4 the release is at
            // 6.
            if (!seq_axis_position(&at, 1, input->w * input->t, obj))
                return 0;
        } else if (!(input->line_end == 1 || input->line_end == 2) || !line_end_point(obj, input->w, &at)) {
            return 0;
        }
        break;
    case SEQ_OBJECT_HEIGHT:
        // The height follows the pointer's rise from where it pressed.
        if (!seq_solid_height(obj, &height) || !std::isfinite(input->z))
            return 0;
        // With a current height of 2, a recorded 5 and a press at y = 1, the release is at y = 4.
        at.y += input->z - height;
        break;
    case SEQ_FACET_ANGLE:
        // The fold is imposed, not dragged: the pointer lets go where it is.
        if (!std::isfinite(input->angle) || !fold_of(obj, &face))
            return 0;
        break;
    default:
        return 0;
    }
    if (!finite2(at))
        return 0;
    *out = at;
    return 1;
}

int seq_apply_shape_input(Figure* fig, FigObject* obj, const StepRecord* input)
{
    if (!fig || !obj || !input)
        return 0;
    Vec2 end{};
    int32_t face = 0;
    FigObject* net = nullptr;
    switch (input->type) {
    case SEQ_RESIZE:
        if (obj_is_coordsystem_axis(obj))
            return resize_axis(obj, input->w) ? 1 : 0;
        // The end number is tested before any geometry, so a resize on something other than an
        // axis needs line_end 1 or 2.
        return (input->line_end == 1 || input->line_end == 2) && line_end_point(obj, input->w, &end) &&
                       obj_extend_line_end(obj, &end, input->line_end)
                   ? 1
                   : 0;
    case SEQ_OBJECT_HEIGHT:
        return seq_set_solid_height(input->z, obj);
    case SEQ_FACET_ANGLE:
        net = fold_of(obj, &face);
        if (!net || !std::isfinite(input->angle) || !obj_set_net_fold_angle(input->angle, net, face))
            return 0;
        // The net is marked rather than obj, which may be just the facet; the new angle is stored
        // on the net.
        obj_mark_changed(net);
        return 1;
    default:
        return 0;
    }
}
