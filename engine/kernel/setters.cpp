// Typed setters of points, lines, circles, numbers, coordinate systems and
// grids, and the header services: layers, style copy, script text and
// composite membership.

#include "kernel/setters.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/coordsys_access.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/dispatch.h"
#include "kernel/object_list.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/style.h"

// Marks a stored change and answers 1.
static int changed(FigObject* obj)
{
    obj_mark_changed(obj);
    return 1;
}

// ---- Points, lines and circles ----------------------------------------------

int obj_move_point(FigObject* obj, const Vec2* position, int32_t flags)
{
    if (!obj || !acc_finite(position))
        return 0;
    int stored = 0;
    switch (obj->kind) {
    case KIND_FREE_POINT: stored = obj_set_free_point(position, obj, flags); break;
    case KIND_POINT_ON: stored = obj_point_on_from_position(obj, position, flags); break;
    case KIND_POINT_IN: stored = obj_point_in_from_position(obj, position, flags); break;
    default: return 0;
    }
    return stored ? changed(obj) : 0;
}

void obj_move_point_to(FigObject* obj, double x, double y)
{
    Vec2 p{x, y};
    obj_move_point(obj, &p, 0);
}

// The axis vector becomes v measured in units of the axis vector's current
// length, so a unit vector turns the axis and keeps its unit, and a longer
// one stretches it.
static int set_axis_direction(FigObject* axis, Vec2 v)
{
    const LineData* line = obj_line_geometry(axis);
    Vec2 axes[2];
    if (!line || axis->parent_count < 1 || !obj_get_coordsystem_axes(axis->parents[0], &axes[0], &axes[1]))
        return 0;
    int which = line->axis_index == 0 ? 0 : 1;
    double scale = std::hypot(axes[which].x, axes[which].y);
    Vec2 scaled{v.x * scale, v.y * scale};
    return which == 0 ? obj_set_coordsystem_axes(axis, nullptr, &scaled)
                      : obj_set_coordsystem_axes(axis, &scaled, nullptr);
}

int obj_set_line_direction(FigObject* obj, const Vec2* vector, int32_t flags)
{
    if (!obj || !acc_finite(vector) || (vector->x == 0 && vector->y == 0))
        return 0;
    if (obj->kind != KIND_LINE_POINT_DIR && obj->kind != KIND_RAY_POINT_DIR && obj->kind != KIND_AXIS)
        return 0;
    Vec2 v = *vector;
    if ((flags & SET_ROUND_HALF) && !geo_snap_polar(0, 15, &v))
        return 0;
    if (obj->kind == KIND_AXIS)
        return set_axis_direction(obj, v);
    obj_line_geometry(obj)->direction = v;
    return changed(obj);
}

int obj_set_line_extended(FigObject* obj, int on)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line || line->mode >= 2)
        return 0;
    return line_extent_enable(obj, on ? 1 : 0);
}

int obj_extend_line_end(FigObject* obj, const Vec2* point, int32_t end)
{
    if (!acc_finite(point) || (end != 1 && end != 2) || !acc_current(obj) || !obj_line_geometry(obj))
        return 0;
    return line_extent_drag_end(end, point, obj) ? changed(obj) : 0;
}

int obj_set_circle_radius(FigObject* obj, int32_t flags, double radius)
{
    if (!obj || obj->kind != KIND_CIRCLE_RADIUS || !std::isfinite(radius))
        return 0;
    return circle_set_radius_snapped(flags, radius, obj) ? changed(obj) : 0;
}

int obj_jitter_point(FigObject* obj, JitterRequest* request)
{
    if (request) {
        request->changed = 0;
        request->bounded = 0;
    }
    if (!obj_point_coords(obj) || (request && !acc_current(obj)))
        return 0;
    if (!obj_point_jitter(request, obj))
        return 0;
    if (request && request->changed) {
        obj_mark_changed(obj);
        if (obj_is_container(obj->container))
            obj_follow_member(obj->container, obj);
    }
    return 1;
}

int obj_can_jitter(FigObject* obj)
{
    return obj_jitter_point(obj, nullptr);
}

// ---- Numbers ----------------------------------------------------------------

// The words of a record that a reader or an action hands in must be ones the
// number formatting knows, and an ordinary number has a finite value (as
// obj_set_number_value demands); infinite and undefined ones show no value.
static bool number_record_ok(const NumberValue* r)
{
    return r && r->status >= NUMBER_ORDINARY && r->status <= NUMBER_UNDEFINED && r->value_type >= NUMBER_PLAIN &&
           r->value_type <= NUMBER_PI && r->dimension >= 0 && r->dimension <= 3 && r->decimals >= 0 &&
           (r->status != NUMBER_ORDINARY || std::isfinite(r->value));
}

int obj_set_number_record(FigObject* obj, const NumberValue* record)
{
    if (!obj || !number_record_ok(record))
        return 0;
    NumberValue* value = obj_number_value(obj);
    switch (obj->kind) {
    case KIND_FREE_NUMBER: {
        int32_t decimals = value->decimals;
        *value = *record;
        value->decimals = decimals;
        return changed(obj);
    }
    case KIND_SYMBOLIC_NUMBER:
        *value = *record;
        return changed(obj);
    default:
        // Sliders store their value through the slider module.
        return 0;
    }
}

int obj_set_number_value(FigObject* obj, double value)
{
    const NumberValue* current = obj_number_value(obj);
    if (!current || !std::isfinite(value))
        return 0;
    NumberValue record = *current;
    record.value = value;
    return obj_set_number_record(obj, &record);
}

// Coordinates and equation coefficients always show at least one decimal.
static bool built_number_needs_decimals(FigObject* obj)
{
    int32_t subtype = obj_get_build_subtype(obj);
    return subtype >= SUB_X_COORDINATE && subtype <= SUB_C_PARAM_CIRCLE;
}

int obj_set_decimals(FigObject* obj, int32_t n)
{
    if (!obj || n < 0)
        return 0;
    switch (obj->kind) {
    case KIND_BUILT_NUMBER:
        if (n == 0 && built_number_needs_decimals(obj))
            return 0;
        [[fallthrough]];
    case KIND_FREE_NUMBER:
    case KIND_SYMBOLIC_NUMBER:
    case KIND_MACRO_NUMBER:
        obj_number_value(obj)->decimals = n;
        return changed(obj);
    case KIND_FRACTION_TEXT:
        return changed(obj);
    default:
        // Text zones keep theirs in the text data of the text module.
        return 0;
    }
}

int obj_set_number_formula(FigObject* obj, const char* text)
{
    if (!obj || obj->kind != KIND_BUILT_NUMBER)
        return 0;
    if (!str_assign(&static_cast<BuiltNumberData*>(obj_kind_data(obj))->formula, text))
        return 0;
    return changed(obj);
}

// ---- Coordinate systems and grids --------------------------------------------

// The system that an axis or grid is built on, or the system itself.
static FigObject* axes_owner(FigObject* obj)
{
    if (!obj)
        return nullptr;
    if (obj->kind == KIND_AXIS || obj->kind == KIND_GRID)
        return obj_coordsystem_data(obj_get_parent(obj, 0)) ? obj->parents[0] : nullptr;
    return obj_coordsystem_data(obj) ? obj : nullptr;
}

int obj_set_coordsystem_origin(FigObject* obj, const Vec2* origin)
{
    FigObject* cs = axes_owner(obj);
    if (!cs || !acc_finite(origin) || !obj_set_coordsystem_origin_data(cs, origin))
        return 0;
    return changed(cs);
}

int obj_set_coordsystem_axes(FigObject* obj, const Vec2* second_axis, const Vec2* first_axis)
{
    FigObject* cs = axes_owner(obj);
    if (!cs || cs->kind != KIND_COORDSYS_1P || (!first_axis && !second_axis))
        return 0;
    if (!obj_set_coordsystem_axes_data(cs, first_axis, second_axis))
        return 0;
    return changed(cs);
}

int obj_set_coordsystem_clip(FigObject* obj, int on)
{
    if (!obj_coordsystem_data(obj) || !obj_set_coordsystem_clip_data(obj, on ? 1 : 0))
        return 0;
    return changed(obj);
}

int obj_set_grid_position(FigObject* obj, const Vec2* position)
{
    if (!obj_grid_data(obj) || !acc_finite(position) || !obj_set_grid_position_data(obj, position))
        return 0;
    return changed(obj);
}

// A corner dragged past the opposite one asks for a negative size, which
// the raise to at least 1 turns into the smallest grid.
static bool grid_size_ok(double width, double height, int at_least_one)
{
    if (at_least_one)
        return std::isfinite(width) && std::isfinite(height);
    return acc_size_ok(width, height);
}

int obj_set_grid_size(FigObject* obj, double width, double height, int at_least_one)
{
    if (!obj_grid_data(obj) || !grid_size_ok(width, height, at_least_one) ||
        !obj_set_grid_size_data(obj, width, height, at_least_one))
        return 0;
    return changed(obj);
}

// ---- Layers ----------------------------------------------------------------------

int obj_in_layer(FigObject* obj, int32_t layer)
{
    if (!obj)
        return 0;
    for (int32_t i = 0; i < obj->layer_count; ++i)
        if (obj->layers[i] == layer)
            return 1;
    return 0;
}

int obj_add_layer(FigObject* obj, int32_t layer)
{
    if (!obj || layer == 0)
        return 0;
    if (obj_in_layer(obj, layer))
        return 1;
    if (obj->layer_count == INT32_MAX)
        return 0;
    // The first layer lives in the record: a walk over the layers of every
    // object then reads no other block.
    if (obj->layer_count == 0 && !obj->layers) {
        obj->layer_first = layer;
        obj->layers = &obj->layer_first;
        obj->layer_count = 1;
        if (obj->list)
            ++obj->list->layer_edits;
        return 1;
    }
    size_t size = (static_cast<size_t>(obj->layer_count) + 1) * sizeof(int32_t);
    bool inside = obj->layers == &obj->layer_first;
    int32_t* grown = static_cast<int32_t*>(mem_realloc(size, inside ? nullptr : obj->layers));
    if (!grown)
        return 0;
    if (inside)
        grown[0] = obj->layer_first;
    grown[obj->layer_count++] = layer;
    obj->layers = grown;
    if (obj->list)
        ++obj->list->layer_edits;
    return 1;
}

int obj_copy_layers(FigObject* target, FigObject* source)
{
    if (!target || !source)
        return 0;
    // Adding to a list while walking it: the source may be the target.
    int32_t count = source->layer_count;
    for (int32_t i = 0; i < count; ++i)
        if (!obj_add_layer(target, source->layers[i]))
            return 0;
    return 1;
}

int obj_clear_layers(FigObject* obj)
{
    if (!obj)
        return 0;
    obj_free_layers(obj);
    return 1;
}

int32_t obj_get_layer_count(FigObject* obj)
{
    return obj ? obj->layer_count : 0;
}

int obj_get_layer_at(FigObject* obj, int32_t index, int32_t* out)
{
    if (!obj || !out || index < 0 || index >= obj->layer_count)
        return acc_fail(out);
    *out = obj->layers[index];
    return 1;
}

// ---- Style, script and membership ------------------------------------------------

int obj_set_style(FigObject* obj, const ObjectStyle* style)
{
    if (!obj || !style)
        return 0;
    if (!obj->style) {
        obj->style = static_cast<ObjectStyle*>(mem_alloc_zeroed(sizeof(ObjectStyle)));
        if (!obj->style)
            return 0;
    }
    objstyle_copy(obj->style, style);
    return 1;
}

int obj_set_script_text(FigObject* obj, const char* text)
{
    return obj ? str_assign(&obj->action_script, text) : 0;
}

int obj_add_member(FigObject* composite, FigObject* obj)
{
    if (!composite)
        return 0;
    int linked = obj_link_member(composite, obj);
    obj_mark_changed(composite);
    return linked;
}

int obj_remove_member(FigObject* obj, FigObject* composite)
{
    if (!obj)
        return 0;
    if (!obj_is_composite(composite)) {
        obj->composite = nullptr;
        return 0;
    }
    obj_holder_remove(composite, obj);
    if (obj->composite == composite)
        obj->composite = nullptr;
    obj_mark_changed(composite);
    return 1;
}
