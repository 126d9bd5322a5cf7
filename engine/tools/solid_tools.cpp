// The engine tools that build solids, nets and traces: the trace of a
// moving object, the five regular polyhedra on a centre and a vertex, the
// solids on a base and a number (prisms, pyramids, cylinders, cones and
// spheres), and nets of polygons picked one by one or found in one click.

#include <vector>

#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/kinds/trace.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/setters.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_family_table.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

enum : int32_t {
    FILTER_EXISTING_OR_REGION = 39,
    FILTER_ANY_POINT = 63,
    PRISM_TOOL = 66,
    PYRAMID_TOOL = 67,
    CYLINDER_TOOL = 68,
    CONE_TOOL = 69,
    SPHERE_TOOL = 70,
    NET_ONE_CLICK_TOOL = 72,
};

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

bool is_polygon(FigObject* obj)
{
    return obj_is_polygon(obj);
}

// Cylinders and cones stand on whole circles only.
bool is_whole_circle(FigObject* obj)
{
    return obj_is_circle(obj) && !obj_is_arc(obj);
}

// ---- Traces --------------------------------------------------------------------------------

// The trace of the object with the control number (or none), found or
// created; a new one gets the capacity of the tool's settings.
FigObject* make_trace(ToolStep& s, FigObject* traced, FigObject* control)
{
    const int32_t before = s.list->count;
    FigObject* trace = obj_create_trace(s.list, traced, control);
    if (trace && s.list->count > before) {
        const int32_t capacity = s.input->trace_capacity < 0 ? -s.input->trace_capacity : s.input->trace_capacity;
        if (!obj_set_trace_capacity(trace, capacity)) {
            tool_delete_unheld(s.record, trace);
            return nullptr;
        }
    }
    return trace;
}

// Whether a trace can be built of the object: one is built to find out
// and deleted again when it is new.
bool traceable(ToolStep& s, FigObject* obj)
{
    const int32_t before = s.list->count;
    FigObject* trace = obj_create_trace(s.list, obj, nullptr);
    if (trace && s.list->count > before)
        tool_delete_unheld(s.record, trace);
    return trace != nullptr;
}

FigObject* trace_candidate(ToolStep& s, int* is_new)
{
    *is_new = 0;
    if (body_input_count(s) == 0)
        if (FigObject* number = body_first_candidate(s, is_number, false))
            return number;
    FigObject* c = body_pick_point(s, s.input->control ? FILTER_ANY_POINT : FILTER_EXISTING_OR_REGION, is_new);
    if (!c) {
        for (int32_t i = 0; i < s.input->candidate_count && !c; ++i) {
            FigObject* obj = s.input->candidates[i];
            if (obj && !tool_object_is_held(obj) && traceable(s, obj))
                c = obj;
        }
    }
    if (c && body_is_input(s, c)) {
        body_drop_new(s, c, *is_new);
        *is_new = 0;
        return nullptr;
    }
    return c;
}

// ---- Solids on a base and a number -----------------------------------------------------------

struct SolidTool {
    int32_t engine;
    bool (*base_fits)(FigObject*);  // null: the base is a point, found by the filter
    bool (*is_solid)(const FigObject*);
    FigObject* (*create)(ObjectList*, FigObject*, FigObject*);
    const char* first_by_number;
    const char* first_by_base;
    const char* by_number;
    const char* by_base;
};

const SolidTool kSolidTools[] = {
    {PRISM_TOOL, is_polygon, obj_is_prism, obj_create_prism_pg_nb, "z3d_prism_prism_with_height_defined_by_x",
     "z3d_prism_prism_with_base_x", "z3d_prism_with_height_defined_by_x", "z3d_prism_with_base_x"},
    {PYRAMID_TOOL, is_polygon, obj_is_pyramid, obj_create_pyramid_pg_nb,
     "z3d_pyramid_pyramid_with_height_defined_by_x", "z3d_pyramid_pyramid_with_base_x",
     "z3d_pyramid_with_height_defined_by_x", "z3d_pyramid_with_base_x"},
    {CYLINDER_TOOL, is_whole_circle, obj_is_cylinder, obj_create_cylinder_cc_nb,
     "z3d_cylinder_cylinder_with_height_defined_by_x", "z3d_cylinder_cylinder_with_base_x",
     "z3d_cylinder_with_height_defined_by_x", "z3d_cylinder_with_base_x"},
    {CONE_TOOL, is_whole_circle, obj_is_cone, obj_create_cone_cc_nb, "z3d_cone_cone_with_height_defined_by_x",
     "z3d_cone_cone_with_base_x", "z3d_cone_with_height_defined_by_x", "z3d_cone_with_base_x"},
    {SPHERE_TOOL, nullptr, obj_is_sphere, obj_create_sphere_pt_nb, "z3d_sphere_sphere_with_height_defined_by_x",
     "z3d_sphere_sphere_with_base_x", "z3d_sphere_with_height_defined_by_x", "z3d_sphere_with_base_x"},
};

const SolidTool* solid_tool_of(int32_t engine)
{
    for (const SolidTool& t : kSolidTools)
        if (t.engine == engine)
            return &t;
    return nullptr;
}

FigObject* solid_candidate(ToolStep& s, const SolidTool& t, int* is_new)
{
    *is_new = 0;
    bool base_picked = false, number_picked = false;
    for (int32_t i = 0; i < body_input_count(s); ++i)
        (is_number(body_input(s, i)) ? number_picked : base_picked) = true;
    FigObject* c = nullptr;
    if (!base_picked && t.base_fits)
        c = body_first_candidate(s, t.base_fits, false);
    if (!c && !number_picked)
        c = body_first_candidate(s, is_number, false);
    if (!c && !base_picked && !t.base_fits)
        c = body_pick_new_input(s, FILTER_ANY_POINT, is_new);
    return c;
}

// The free number that a solid of the tool's kind already on the base
// stands on, so that the tool shows that solid rather than a second one.
FigObject* existing_height(const SolidTool& t, FigObject* base)
{
    for (int32_t i = 0; i < base->dependent_count; ++i) {
        FigObject* d = base->dependents[i];
        if (t.is_solid(d) && d->parent_count == 2 && d->parents[0] == base && tool_is(d->parents[1], TT_FREE_NUMBER))
            return d->parents[1];
    }
    return nullptr;
}

// Builds the solid on the base and the number: a defined one joins the
// previews, followed by the number when the tool made it; an undefined new
// one is deleted. True when shown.
bool show_solid(ToolStep& s, const SolidTool& t, FigObject* base, FigObject* number, bool number_is_new)
{
    const int32_t before = s.list->count;
    FigObject* solid = t.create(s.list, base, number);
    if (!solid)
        return false;
    const bool solid_is_new = s.list->count > before;
    obj_recompute(solid);
    if (!solid->defined) {
        if (solid_is_new)
            tool_delete_unheld(s.record, solid);
        return false;
    }
    if (!tool_add_preview(solid, s.record, solid_is_new ? 1 : 0))
        return false;
    // The number of the last step's preview is found again on its solid:
    // it stays a preview, or releasing the last step would delete it.
    if (number_is_new || tool_object_is_held(number))
        tool_add_preview(number, s.record, number_is_new ? 1 : 0);
    s.record->step = 2;
    return true;
}

// With nothing picked a base is enough: the solid stands on the height
// number a solid of the kind already uses, else on a new number of the
// settings' height.
void immediate_solid(ToolStep& s, const SolidTool& t, FigObject* base)
{
    FigObject* number = existing_height(t, base);
    const bool number_is_new = number == nullptr;
    if (!number)
        number = obj_create_freenumber(s.list, s.input->solid_height);
    if (!number || !show_solid(s, t, base, number, number_is_new)) {
        if (number && number_is_new)
            tool_delete_unheld(s.record, number);
        tool_set_candidate(s.record, nullptr, 0);
    }
}

// ---- Nets ----------------------------------------------------------------------------------

// A new net of the polygons, each added as a face; null (nothing left
// behind) when one of them cannot be added.
FigObject* net_of(ToolStep& s, const std::vector<FigObject*>& polygons)
{
    FigObject* net = obj_create_freenet(s.list);
    if (!net)
        return nullptr;
    for (FigObject* polygon : polygons) {
        int32_t id = 0;
        if (!obj_net_attach_face(&id, polygon, net)) {
            tool_delete_unheld(s.record, net);
            return nullptr;
        }
    }
    return net;
}

int32_t face_count(FigObject* net)
{
    int32_t faces = 0;
    obj_net_face_count(net, &faces);
    return faces;
}

bool show_net(ToolStep& s, FigObject* net)
{
    obj_recompute(net);
    if (tool_add_preview(net, s.record, 1))
        return true;
    tool_delete_unheld(s.record, net);
    return false;
}

}  // namespace

int32_t body_trace(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = trace_candidate(s, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (candidate && !is_number(candidate)) {
        const int32_t before = s.list->count;
        FigObject* trace = make_trace(s, candidate, picked == 1 ? body_input(s, 0) : nullptr);
        body_add_result(s, trace, before);
    }
    const char* key = picked > 0                ? "trace_of_object_of_x"
                      : is_number(candidate)    ? "trace_of_object_trace_controlled_by_x"
                                                : "trace_of_object_trace_of_x";
    body_hint(s, key, candidate);
    return s.record->step;
}

int32_t body_polyhedron(ToolStep& s)
{
    static const char* const kFirstHints[] = {
        "polyhedron_regular_tetrahedron_centered_at_x", "polyhedron_regular_cube_centered_at_x",
        "polyhedron_regular_octahedron_centered_at_x", "polyhedron_regular_dodecahedron_centered_at_x",
        "polyhedron_regular_icosahedron_centered_at_x",
    };
    const int32_t picked = body_input_count(s);
    const int32_t type = s.input->polyhedron_type;
    int is_new = 0;
    FigObject* candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 1 && candidate) {
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_reg_polyhedron_2pts(s.list, body_input(s, 0), candidate, type), before);
    }
    if (picked == 1)
        body_hint(s, "polyhedron_regular_by_x", candidate);
    else if (type >= 3 && type <= 7)
        body_hint(s, kFirstHints[type - 3], candidate);
    else
        tool_clear_hint(s.record);
    return s.record->step;
}

int32_t body_solid(ToolStep& s)
{
    const SolidTool* t = solid_tool_of(s.record->engine_tool);
    if (!t)
        return s.record->step;
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = solid_candidate(s, *t, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (candidate && picked == 0 && !is_number(candidate)) {
        immediate_solid(s, *t, candidate);
    } else if (candidate && picked == 1) {
        FigObject* input = body_input(s, 0);
        const bool by_number = is_number(candidate);
        if (!show_solid(s, *t, by_number ? input : candidate, by_number ? candidate : input, false))
            tool_set_candidate(s.record, nullptr, 0);
    }
    candidate = s.record->candidate;
    const bool by_number = is_number(candidate);
    const char* key = picked == 0 ? (by_number ? t->first_by_number : t->first_by_base)
                                  : (by_number ? t->by_number : t->by_base);
    body_hint(s, key, candidate);
    return s.record->step;
}

namespace {

int32_t body_net(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    FigObject* candidate = body_first_candidate(s, is_polygon, true);
    const bool closing = candidate && body_is_input(s, candidate);
    std::vector<FigObject*> polygons(s.record->inputs.items, s.record->inputs.items + picked);
    FigObject* net = picked > 0 ? net_of(s, polygons) : nullptr;
    if (picked > 0 && !net)
        candidate = nullptr;
    if (candidate && !closing) {
        int32_t id = 0;
        if (!net)
            net = obj_create_freenet(s.list);
        if (net && !obj_net_attach_face(&id, candidate, net))
            candidate = nullptr;
    }
    // A pick of a polygon the net has already would only pick it twice.
    tool_set_candidate(s.record, closing ? nullptr : candidate, 0);
    if (net && face_count(net) == 0) {
        tool_delete_unheld(s.record, net);
        net = nullptr;
    }
    if (net && !show_net(s, net))
        net = nullptr;
    if (closing && picked >= 2 && net) {
        s.record->step = 2;
        body_hint(s, "net_end_x", net);
    } else if (candidate && !closing) {
        body_hint(s, picked == 0 ? "net_add_x" : "net_and_x", candidate);
    } else {
        tool_clear_hint(s.record);
    }
    return s.record->step;
}

int32_t body_net_one_click(ToolStep& s)
{
    FigObject* const* prepared = static_cast<FigObject* const*>(s.input->net_faces);
    const int32_t count = prepared && s.input->net_face_count > 0 ? s.input->net_face_count : 0;
    std::vector<FigObject*> faces(prepared, prepared + count);
    FigObject* candidate = nullptr;
    for (int32_t i = 0; i < s.input->candidate_count && !candidate; ++i) {
        FigObject* c = s.input->candidates[i];
        for (size_t k = 0; k < faces.size() && !candidate; ++k)
            if (faces[k] == c && is_polygon(c) && !tool_object_is_held(c)) {
                candidate = c;
                faces.erase(faces.begin() + std::ptrdiff_t(k));
            }
    }
    tool_set_candidate(s.record, candidate, 0);
    if (!candidate)
        return s.record->step;
    FigObject* net = net_of(s, {candidate});
    if (net && face_count(net) == 1 && !faces.empty())
        obj_net_attach_faces(net, int32_t(faces.size()), faces.data());
    if (net && face_count(net) < 2) {
        tool_delete_unheld(s.record, net);
        net = nullptr;
    }
    if (net && show_net(s, net)) {
        s.record->step = 2;
        body_hint(s, "net_oneclic_x", net);
        s.record->hint_object_is_new = 0;
    } else {
        tool_set_candidate(s.record, nullptr, 0);
    }
    return s.record->step;
}

}  // namespace

int32_t body_net_tools(ToolStep& s)
{
    return s.record->engine_tool == NET_ONE_CLICK_TOOL ? body_net_one_click(s) : body_net(s);
}

void tool_style_net_facet(FigObject* net, int32_t id, FigObject* facet)
{
    ObjectStyle style{};
    FigObject* source = obj_net_face_source(net, id);
    if (!source || !facet || !obj_get_style(source, &style))
        return;
    style.filled = 1;
    style.fillcolor[3] = 1.0;
    obj_set_style(facet, &style);
}

void tool_hide_net_sources(ToolRecord* record)
{
    if (!record || !record->set_hidden)
        return;
    auto hide = [record](FigObject* obj) {
        if (obj)
            record->set_hidden(obj, record->user_data, 1);
    };
    for (int32_t i = 0; i < record->previews.count; ++i) {
        FigObject* facet = record->previews.items[i];
        FigObject* net = obj_is_facet(facet) && tool_object_is_held(facet) ? obj_parent_at(facet, 0) : nullptr;
        FigObject* polygon = obj_is_net(net) ? obj_net_face_source(net, obj_facet_index(facet)) : nullptr;
        if (!polygon)
            continue;
        hide(polygon);
        for (int32_t k = 0; k < polygon->parent_count; ++k)
            if (obj_is_point(polygon->parents[k]))
                hide(polygon->parents[k]);
        for (int32_t k = 0; k < polygon->dependent_count; ++k)
            if (tool_is(polygon->dependents[k], TT_POLYGON_VERTEX))
                hide(polygon->dependents[k]);
        hide(polygon->composite);
    }
}
