// Typed getters of points, numbers, lines, vectors and circles, of the
// plane and space shapes, and of the header.

#include "kernel/accessors.h"

#include <cmath>

#include "kernel/kinds/composite.h"
#include "kernel/kinds/sequence.h"
#include "kernel/accessor_util.h"
#include "kernel/coordsys_access.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/vector.h"
#include "kernel/object.h"

// ---- Points and numbers ---------------------------------------------------

int obj_get_point(FigObject* obj, Vec2* out)
{
    const Vec2* p = out && acc_current(obj) ? obj_point_coords(obj) : nullptr;
    if (!p)
        return acc_fail(out);
    *out = *p;
    return 1;
}

int obj_get_point_on_direction(FigObject* obj, Vec2* out)
{
    if (!out || !acc_current(obj) || obj->kind != KIND_POINT_ON)
        return acc_fail(out);
    *out = static_cast<PointOnData*>(obj_kind_data(obj))->tangent;
    return 1;
}

int obj_get_value(FigObject* obj, double* out)
{
    const NumberValue* v = out && acc_current(obj) ? obj_number_value(obj) : nullptr;
    if (!v)
        return acc_fail(out);
    *out = v->value;
    return 1;
}

int obj_get_number_value(FigObject* obj, NumberValue* out)
{
    const NumberValue* v = out && acc_current(obj) ? obj_number_value(obj) : nullptr;
    if (!v)
        return acc_fail(out);
    *out = *v;
    return 1;
}

int obj_get_decimals(FigObject* obj, int32_t* out)
{
    if (!obj || !out)
        return 0;
    switch (obj->kind) {
    case KIND_ANSWER_TEXT:
        return 1;
    case KIND_FREE_NUMBER:
    case KIND_SYMBOLIC_NUMBER:
    case KIND_BUILT_NUMBER:
    case KIND_MACRO_NUMBER:
        *out = obj_number_value(obj)->decimals;
        return 1;
    default:
        // Text zones keep theirs in the text data, which the text module adds.
        return 0;
    }
}

int obj_get_symbol_name(FigObject* obj, char** out)
{
    if (!out || !obj || obj->kind != KIND_SYMBOLIC_NUMBER)
        return acc_fail(out);
    return acc_copy_text(static_cast<SymbolicNumberData*>(obj_kind_data(obj))->source, out);
}

int obj_get_number_formula(FigObject* obj, char** out)
{
    if (!out || !acc_current(obj) || obj->kind != KIND_BUILT_NUMBER)
        return acc_fail(out);
    return acc_copy_text(static_cast<BuiltNumberData*>(obj_kind_data(obj))->formula, out);
}

// ---- Lines, vectors, circles and marks --------------------------------------

int obj_get_line_direction(FigObject* obj, Vec2* out)
{
    if (!out || !acc_current(obj))
        return acc_fail(out);
    const LineData* line = obj_line_geometry(obj);
    if (obj->kind == KIND_LINE_POINT_DIR || obj->kind == KIND_RAY_POINT_DIR) {
        *out = line->direction;
        return 1;
    }
    if (obj->kind != KIND_AXIS || obj->parent_count < 1)
        return acc_fail(out);
    Vec2 axes[2];
    if (!obj_get_coordsystem_axes(obj->parents[0], &axes[0], &axes[1]))
        return acc_fail(out);
    *out = axes[line->axis_index == 0 ? 0 : 1];
    return 1;
}

int obj_get_line_point_and_direction(FigObject* obj, Vec2* out_point, Vec2* out_direction)
{
    const LineData* line = out_point && out_direction && acc_current(obj) ? obj_line_geometry(obj) : nullptr;
    if (!line)
        return acc_fail(out_point, out_direction);
    double dx = line->p1.x - line->p0.x;
    double dy = line->p1.y - line->p0.y;
    double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length))
        return acc_fail(out_point, out_direction);
    *out_point = line->p0;
    *out_direction = Vec2{dx / length, dy / length};
    return 1;
}

int obj_get_line_points(FigObject* obj, Vec2* out_p0, Vec2* out_p1)
{
    const LineData* line = out_p0 && out_p1 && acc_current(obj) ? obj_line_geometry(obj) : nullptr;
    if (!line)
        return acc_fail(out_p0, out_p1);
    *out_p0 = line->p0;
    *out_p1 = line->p1;
    return 1;
}

int obj_is_line_or_ray(FigObject* obj)
{
    const LineData* line = acc_current(obj) ? obj_line_geometry(obj) : nullptr;
    return line && line->mode < 2 ? 1 : 0;
}

int obj_get_line_drawn_end(FigObject* obj, int32_t end, Vec2* out)
{
    if (!out || (end != 1 && end != 2) || !acc_current(obj) || !obj_line_geometry(obj))
        return acc_fail(out);
    if (!obj_line_extended_end(obj, out, end))
        return acc_fail(out);
    return 1;
}

int obj_get_line_shape(FigObject* obj, int32_t* out)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line)
        return acc_fail(out);
    if (out)
        *out = line->mode;
    return 1;
}

int obj_get_conic_type(FigObject* obj, int32_t* out)
{
    const ConicData* c = out && acc_current(obj) ? obj_conic_data(obj) : nullptr;
    if (!c)
        return acc_fail(out);
    *out = c->conic_type;
    return 1;
}

int obj_get_vector_points(FigObject* obj, Vec2* out_start, Vec2* out_end)
{
    const VectorData* v = out_start && out_end && acc_current(obj) ? obj_vector_data(obj) : nullptr;
    if (!v)
        return acc_fail(out_start, out_end);
    *out_start = v->tail;
    *out_end = v->head;
    return 1;
}

int obj_get_circle_center_radius(FigObject* obj, Vec2* out_center, double* out_radius)
{
    const CircleData* c = out_center && out_radius && acc_current(obj) ? obj_circle_data(obj) : nullptr;
    if (!c)
        return acc_fail(out_center, out_radius);
    *out_center = c->center;
    *out_radius = c->radius;
    return 1;
}

int obj_get_anglemark_center_radius(FigObject* /*obj*/, Vec2* out_center, double* out_radius)
{
    return acc_fail(out_center, out_radius);
}

int obj_get_circle_sector_center_radius(FigObject* /*obj*/, Vec2* out_center, double* out_radius)
{
    return acc_fail(out_center, out_radius);
}

// ---- Polygons, solids, facets and nets --------------------------------------
// The records of solids and nets come with their modules.

// A current polygon with more than two vertices, else null.
static PolygonData* current_polygon(FigObject* obj)
{
    PolygonData* d = obj_polygon_data(obj);
    if (!d || !obj_is_defined(obj) || !d->vertices || d->count < 3)
        return nullptr;
    return d;
}

const Vec2* obj_get_polygon_points(FigObject* obj, int32_t* out_count)
{
    acc_clear(out_count);
    PolygonData* d = current_polygon(obj);
    if (!d || !out_count)
        return nullptr;
    *out_count = d->count;
    return d->vertices;
}

int obj_get_polygon_info(FigObject* obj, int32_t* out_count, int32_t* out_convex, int32_t* out_regular,
                         int32_t* out_regular_count, int32_t* out_regular_step)
{
    PolygonData* d = current_polygon(obj);
    if (!d)
        return acc_fail(out_count, out_convex, out_regular, out_regular_count, out_regular_step);
    if (out_count)
        *out_count = d->count;
    if (out_convex)
        *out_convex = d->convex ? 1 : 0;
    if (out_regular)
        *out_regular = d->regular ? 1 : 0;
    if (out_regular_count)
        *out_regular_count = d->regular_count;
    if (out_regular_step)
        *out_regular_step = d->regular_step;
    return 1;
}

int obj_get_regular_polygon_params(FigObject* obj, int32_t* out_step, int32_t* out_count)
{
    if (!out_step || !out_count)
        return acc_fail(out_step, out_count);
    const FamilyOps* ops = obj && obj->kind == KIND_REGULAR_POLYGON ? kind_ops(obj->kind) : nullptr;
    if (!ops || !ops->regular_params || ops->regular_params(obj, out_step, out_count) != 1)
        return acc_fail(out_step, out_count);
    return 1;
}

int obj_get_polygon_centroid(FigObject* obj, Vec2* out)
{
    if (!out || !current_polygon(obj))
        return acc_fail(out);
    return obj_polygon_centroid(obj, out) == 1 ? 1 : acc_fail(out);
}

int obj_get_polygon_vertex_mean(FigObject* obj, Vec2* out)
{
    if (!out || !current_polygon(obj))
        return acc_fail(out);
    return obj_polygon_vertex_average(obj, out) == 1 ? 1 : acc_fail(out);
}

int obj_get_polygon_triangles(FigObject* obj, PolygonTriangle** out, int32_t* out_count)
{
    if (!out || !out_count || !current_polygon(obj))
        return acc_fail(out, out_count);
    return obj_polygon_copy_triangles(obj, out_count, out) == 1 ? 1 : acc_fail(out, out_count);
}

int obj_get_solid_kind(FigObject* /*obj*/, int32_t* out)
{
    return acc_fail(out);
}

int obj_get_facet_index(FigObject* /*obj*/, int32_t* out)
{
    return acc_fail(out);
}

int obj_get_net_root_id(FigObject* /*obj*/, int32_t* out)
{
    return acc_fail(out);
}

FigObject* obj_find_net_facet(FigObject* /*obj*/)
{
    return nullptr;
}

int obj_get_facet_vertices(FigObject* /*obj*/, Vec3** out_points, int32_t* out_count, Vec3* out_vector,
                           void** out_extra)
{
    return acc_fail(out_points, out_count, out_vector, out_extra);
}

int obj_get_facet_triangles(FigObject* /*obj*/, FacetTriangle** out, int32_t* out_count)
{
    return acc_fail(out, out_count);
}

int obj_get_facet_center(FigObject* /*obj*/, Vec3* out)
{
    return acc_fail(out);
}

// ---- Expressions, macros, sequences, composites and scripts -----------------
// Macros and composite outlines come with their modules.

// The expression family's row for a current expression object, else null.
static const FamilyOps* current_expression_ops(FigObject* obj)
{
    if (!obj || obj->kind != KIND_EXPRESSION || !acc_current(obj))
        return nullptr;
    return kind_ops(obj->kind);
}

int obj_get_expression_text(FigObject* obj, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    const FamilyOps* ops = current_expression_ops(obj);
    if (!ops || !ops->formula_text || ops->formula_text(obj, out) != 1)
        return acc_fail(out);
    return 1;
}

int obj_get_expression_variable_count(FigObject* obj, int32_t* out)
{
    if (!out)
        return 0;
    const FamilyOps* ops = current_expression_ops(obj);
    if (!ops || !ops->variable_count || ops->variable_count(obj, out) != 1)
        return acc_fail(out);
    return 1;
}

int obj_get_expression_variable(FigObject* obj, int32_t index, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    const FamilyOps* ops = current_expression_ops(obj);
    if (!ops || !ops->variable_name)
        return 0;
    *out = ops->variable_name(obj, index);
    return *out ? 1 : 0;
}

int obj_expression_is_parsed(FigObject* obj)
{
    const FamilyOps* ops = current_expression_ops(obj);
    return ops && ops->formula_parsed && ops->formula_parsed(obj) == 1 ? 1 : 0;
}

int obj_get_macro_initial_count(FigObject* /*obj*/, int32_t* out)
{
    return acc_fail(out);
}

int obj_macro_initial_accepts(FigObject* /*obj*/, int32_t /*index*/, FigObject* /*candidate*/)
{
    return 0;
}

int obj_get_sequence_name(FigObject* obj, char** out)
{
    const SequenceData* seq = out ? obj_sequence_data(obj) : nullptr;
    if (!seq)
        return acc_fail(out);
    return acc_copy_text(seq->name, out);
}

// The sequence keeps its four values in the order first, third, second,
// fourth; they are handed out in the order they were given.
int obj_get_sequence_rect(FigObject* obj, double* out_values)
{
    const SequenceData* seq = out_values ? obj_sequence_data(obj) : nullptr;
    if (!seq) {
        if (out_values)
            for (int i = 0; i < 4; ++i)
                out_values[i] = 0;
        return 0;
    }
    const int order[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
        out_values[i] = seq->rect[order[i]];
    return 1;
}

const CompositeSegment* obj_get_composite_values(FigObject* obj, int32_t* out_count)
{
    acc_clear(out_count);
    CompositeData* d = obj_get_composite_data(obj);
    if (!d || !acc_current(obj) || d->outline_count <= 0)
        return nullptr;
    if (out_count)
        *out_count = d->outline_count;
    return d->outline;
}

int obj_get_script_text(FigObject* obj, char** out)
{
    if (!obj || !out)
        return acc_fail(out);
    return acc_copy_text(obj->action_script, out);
}
