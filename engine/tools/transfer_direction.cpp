/*
 * Works out a unit arrow along a line, circle, arc or polygon at a picked point. The tool's picks
 * are sorted into a point and a support, tangent_of gives a direction of arbitrary length there,
 * and instr_transfer_direction scales it to 1 and turns it round when the record's flag is set.
 * The figure-level entry adds the check of the current tool. The outputs are written only on
 * success.
 */
#include "tools/transfer_direction.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "tools/tool_record.h"

namespace {

constexpr int32_t kMeasurementTransferTool = 57;

bool tangent_of(FigObject* support, Vec2 s, bool back_at_vertex, Vec2* v)
{
    Vec2 a = {}, b = {};
    double radius = 0.0;
    if (obj_has_line(support) && !obj_is_vector(support) && obj_get_line_points(support, &a, &b)) {
        *v = {b.x - a.x, b.y - a.y};
        return true;
    }
    if ((obj_is_circle(support) || obj_is_arc(support)) && obj_get_circle_center_radius(support, &a, &radius)) {
        // The length runs the way the arc is drawn: clockwise for a
        // negative sweep.
        const ArcData* arc = obj_arc_data(support);
        const double turn = arc && arc->sweep < 0.0 ? -1.0 : 1.0;
        *v = {-turn * (s.y - a.y), turn * (s.x - a.x)};
        return true;
    }
    int32_t count = 0;
    const Vec2* vertices = obj_is_polygon(support) ? obj_get_polygon_points(support, &count) : nullptr;
    double t = 0.0;
    if (!vertices || geo_polygon_project_point(count, vertices, &s, nullptr, &t, nullptr) != 1)
        return false;
    // A whole t is a vertex, and half an edge back lies on the edge before it: with 4 vertices t =
    // 2 becomes 1.5 (edge 1) and t = 0 becomes 3.5 (edge 3).
    if (back_at_vertex && t == std::floor(t))
        t = t > 0.0 ? t - 0.5 : count - 0.5;
    // The remainder brings t == count back to edge 0.
    const int32_t i = int32_t(std::floor(t)) % count;
    const Vec2& from = vertices[i];
    const Vec2& to = vertices[(i + 1) % count];
    *v = {to.x - from.x, to.y - from.y};
    return true;
}

}  // namespace

int instr_transfer_direction(ToolRecord* record, Vec2* start, Vec2* end)
{
    if (!record || !start || !end)
        return 0;
    FigObject* point = nullptr;
    FigObject* support = nullptr;
    auto consider = [&](FigObject* obj) {
        if (!obj || obj_is_number(obj))
            return;
        if (obj_is_point(obj))
            point = obj;
        else
            support = obj;
    };
    // The candidate goes first, so an input of the same sort replaces it.
    consider(record->candidate);
    for (int32_t i = 0; i < record->inputs.count; ++i)
        consider(record->inputs.items[i]);
    Vec2 s = {}, v = {};
    const bool reversed = record->transfer_with_direction != 0;
    if (!point || !support || !obj_get_point(point, &s) || !tangent_of(support, s, reversed, &v))
        return 0;
    const double length = std::hypot(v.x, v.y);
    // The negated test also rejects a NaN length.
    if (!(length > 0.0) || !std::isfinite(length))
        return 0;
    const double sign = reversed ? -1.0 : 1.0;
    *start = s;
    *end = {s.x + sign * v.x / length, s.y + sign * v.y / length};
    return 1;
}

int fig_tool_transfer_direction(Figure* fig, Vec2* start, Vec2* end)
{
    if (!fig || fig->current_tool != kMeasurementTransferTool)
        return 0;
    return instr_transfer_direction(fig->tool, start, end);
}
