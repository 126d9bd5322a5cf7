// Typed getters of points, numbers, lines, vectors and circles, of the
// plane and space shapes, and of the header.

#include "kernel/accessors.h"

#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/sequence.h"
#include "kernel/accessor_util.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/coordsys_access.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "kernel/object.h"

// ---- Numbers ----------------------------------------------------------------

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

// ---- Solids, facets and nets ----------------------------------------------------
// The facet and net getters live with their families (kinds/facet.cpp,
// kinds/net.cpp).

int obj_get_solid_kind(FigObject* obj, int32_t* out)
{
    return obj_polyhedron_type(obj, out);
}

// ---- Macros, composites and scripts ------------------------------------------

int obj_get_macro_initial_count(FigObject* obj, int32_t* out)
{
    if (!out || !kFamilyServices.macro)
        return acc_fail(out);
    return kFamilyServices.macro->input_count(obj, out);
}

int obj_macro_initial_accepts(FigObject* obj, int32_t index, FigObject* candidate)
{
    return kFamilyServices.macro ? kFamilyServices.macro->input_accepts(obj, index, candidate) : 0;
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
    return acc_copy_text(obj_action_script(obj), out);
}

// ---- Texts --------------------------------------------------------------------
// The text family (objects/text_kind.cpp) defines the getters of its own
// data, the glued labels and axis texts theirs; these read only the header.

FigObject* obj_get_text_zone_number(FigObject* obj)
{
    if (!obj_is_text_zone(obj) || obj_reference_count(obj) != 1)
        return nullptr;
    FigObject* target = obj_reference_at(0, obj);
    return obj_number_value(target) ? target : nullptr;
}

// A label showing a coordinate of its point, or a coefficient of the
// equation of its line or circle, stays where that value belongs.
static bool label_shows_own_value(FigObject* anchor, int32_t subtype)
{
    if (obj_is_point(anchor))
        return subtype == SUB_X_COORDINATE || subtype == SUB_Y_COORDINATE;
    if (obj_has_line(anchor))
        return subtype == SUB_A_PARAM_LINE || subtype == SUB_B_PARAM_LINE;
    if (obj_is_circle(anchor))
        return subtype >= SUB_A_PARAM_CIRCLE && subtype <= SUB_C_PARAM_CIRCLE;
    return false;
}

int obj_text_is_movable(FigObject* obj)
{
    if (!obj_is_text(obj) || obj_is_axis_text(obj))
        return 0;
    if (!obj_is_label(obj) || obj->parent_count != 2)
        return 1;
    return label_shows_own_value(obj->parents[0], obj_get_build_subtype(obj->parents[1])) ? 0 : 1;
}

// The point's grid cell: x0 <= x <= x0 + w and y0 - h <= y <= y0, the grid's
// position being its upper left corner.
static int point_on_grid(FigObject* point, FigObject* cs)
{
    FigObject* grid = obj_find_grid(cs);
    Vec2 p;
    Vec2 corner;
    double w = 0;
    double h = 0;
    if (!grid || !obj_get_point(point, &p) || !obj_get_grid_position(grid, &corner) ||
        !obj_get_grid_size(grid, &w, &h))
        return 0;
    return p.x >= corner.x && p.x <= corner.x + w && p.y >= corner.y - h && p.y <= corner.y ? 1 : 0;
}

int obj_label_point_in_clip(FigObject* obj)
{
    if (!acc_current(obj) || !obj_is_label(obj))
        return 0;
    if (!obj_text_is_fixed(obj))
        return 1;
    if (obj_reference_count(obj) != 2)
        return 0;
    FigObject* first = obj_reference_at(0, obj);
    FigObject* second = obj_reference_at(1, obj);
    FigObject* point = obj_get_parent(first, 0);
    if (!point || obj_get_parent(second, 0) != point)
        return 0;
    FigObject* cs = obj_get_first_coordsystem(point);
    if (!cs)
        return 0;
    if (!obj_get_coordsystem_clip(cs))
        return 1;
    return point_on_grid(point, cs);
}

// ---- Questions and question groups ------------------------------------------------
// The question family (objects/mcq_kind.cpp) defines the getters of its
// own data; these read only the header.

FigObject* obj_get_mcq_of_answer(FigObject* obj)
{
    if (!obj)
        return nullptr;
    if (obj_is_mcq_group(obj))
        return obj;
    return obj_is_mcq_group(obj->composite) ? obj->composite : nullptr;
}

int obj_is_mcq_answer(FigObject* obj)
{
    return obj && obj_is_mcq_group(obj->composite) ? 1 : 0;
}
