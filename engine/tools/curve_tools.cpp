// The engine tools that build curves defined by other objects: the locus of
// a point driven by a point on an object, the graph of an expression in a
// coordinate system, and conics through five points, by two foci and a
// point, or by focus and vertex.

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

enum : int32_t {
    ELLIPSE_TOOL = 38,
    HYPERBOLA_TOOL = 39,
    PARABOLA_TOOL = 40,
    FILTER_BUILT_POINT = PICK_POINT_VERTEX | PICK_POINT_CROSSING | PICK_POINT_ON_OBJECT,
    FILTER_ANY_POINT = 63,
    AXIS_LABEL_ROLE_X = 1,
    CONIC_POINTS = 5,
};

// How far the early preview's point lies from the hovered second focus.
constexpr double kGhostOffset = 0.2;

// ---- Locus --------------------------------------------------------------------------------

bool traceable(FigObject* obj)
{
    return obj_is_point(obj) && !obj_is_free_point(obj);
}

bool drives(FigObject* obj)
{
    return obj_is_point_on(obj);
}

// ---- Conics -------------------------------------------------------------------------------

// Foci and directrices are metric: a point measured in oblique or stretched
// axes would give a conic the user does not see.
bool in_metric_frames(FigObject* point)
{
    FigObject* systems[CS_LIST_CAPACITY] = {};
    int32_t count = 0;
    if (!obj_collect_coordsystems(point, systems, &count, CS_LIST_CAPACITY))
        return true;
    for (int32_t i = 0; i < count; ++i)
        if (!obj_coordsystem_is_orthonormal(systems[i]))
            return false;
    return true;
}

FigObject* pick_conic_point(ToolStep& s, int* is_new)
{
    FigObject* p = body_pick_new_input(s, FILTER_ANY_POINT, is_new);
    if (p && !in_metric_frames(p)) {
        body_drop_new(s, p, *is_new);
        *is_new = 0;
        return nullptr;
    }
    return p;
}

FigObject* focal_conic(ToolStep& s, FigObject* f1, FigObject* f2, FigObject* p)
{
    return s.record->engine_tool == ELLIPSE_TOOL ? obj_create_ellipse2fo1pt(s.list, f1, f2, p)
                                                 : obj_create_hyperbola2fo1pt(s.list, f1, f2, p);
}

// With one focus picked, a thin conic through a ghost point just beyond the
// hovered second focus (ellipse) or just before it (hyperbola) shows what
// the next picks make. The step stays 1: a click takes the second focus,
// never this sketch.
void preview_with_ghost(ToolStep& s, FigObject* focus, FigObject* second)
{
    Vec2 f = {}, c = {};
    if (!obj_get_point(focus, &f) || !obj_get_point(second, &c))
        return;
    const double d = std::hypot(c.x - f.x, c.y - f.y);
    if (!(d > 0.0) || !std::isfinite(d))
        return;
    const double sign = s.record->engine_tool == ELLIPSE_TOOL ? 1.0 : -1.0;
    const double k = sign * kGhostOffset / d;
    const int32_t before = s.list->count;
    FigObject* ghost = obj_create_freepoint(s.list, c.x + k * (c.x - f.x), c.y + k * (c.y - f.y));
    if (!ghost || s.list->count == before)
        return;
    if (!tool_add_preview(ghost, s.record, 1)) {
        tool_delete_unheld(s.record, ghost);
        return;
    }
    if (s.record->set_ghost)
        s.record->set_ghost(ghost, s.record->user_data, 1);
    const int32_t before_conic = s.list->count;
    FigObject* conic = focal_conic(s, focus, second, ghost);
    if (!conic || s.list->count == before_conic)
        return;
    obj_recompute(conic);
    if (!conic->defined || !tool_add_preview(conic, s.record, 1))
        tool_delete_unheld(s.record, conic);
}

// ---- Graph --------------------------------------------------------------------------------

struct GraphInputs {
    FigObject* expression;
    int32_t variables;
    FigObject* grid;
    int32_t numbers;
    FigObject* number_list[64];
};

// The coordinate system of a grid that can carry a graph: one with both
// axes; null otherwise.
FigObject* graph_system_of(FigObject* grid)
{
    if (!obj_kind_has(grid, TRAIT_STANDS_FOR_SYSTEM))
        return nullptr;
    FigObject* cs = obj_get_coordsystem(grid);
    return cs && obj_coordsystem_has_both_axes(cs) ? cs : nullptr;
}

bool graph_grid(FigObject* obj)
{
    return graph_system_of(obj) != nullptr;
}

bool system_axis(FigObject* obj)
{
    return obj_is_coordsystem_axis(obj);
}

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

// The label of the system's x axis. Until the system carries an axis text
// of the x role, its x variable is the one the graph family evaluates: "x".
std::string x_label(ToolStep& s, FigObject* grid)
{
    std::string label = "x";
    FigObject** texts = nullptr;
    int32_t count = 0;
    if (!obj_get_axis_texts(grid, &texts, &count))
        return label;
    for (int32_t i = 0; i < count; ++i) {
        int32_t role = 0;
        char* plain = nullptr;
        if (obj_get_axis_text_role(texts[i], &role) && role == AXIS_LABEL_ROLE_X &&
            fig_cb_plain_text(s.list, texts[i], &plain) && plain) {
            label = plain;
            mem_free(plain);
            break;
        }
        mem_free(plain);
    }
    mem_free(texts);
    return label;
}

// The index of the expression's variable named label; -1 when none.
int32_t variable_named(FigObject* expression, const std::string& label)
{
    int32_t count = 0;
    if (!obj_expression_variable_count(expression, &count))
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        char* name = obj_expression_variable_name(expression, i);
        const bool same = name && label == name;
        mem_free(name);
        if (same)
            return i;
    }
    return -1;
}

// A constant graphs in any system; otherwise the system's x label must name
// one of the variables.
bool graphs_in(FigObject* expression, const std::string& label)
{
    int32_t count = 0;
    obj_expression_variable_count(expression, &count);
    return count == 0 || variable_named(expression, label) >= 0;
}

bool graphable(FigObject* obj)
{
    int32_t count = 0;
    return obj_is_expression(obj) && obj_expression_is_parsed_data(obj) &&
           obj_expression_variable_count(obj, &count) && count >= 0;
}

GraphInputs classify_graph_inputs(const ToolStep& s)
{
    GraphInputs g = {};
    for (int32_t i = 0; i < body_input_count(s); ++i) {
        FigObject* in = body_input(s, i);
        if (obj_is_expression(in)) {
            g.expression = in;
            obj_expression_variable_count(in, &g.variables);
        } else if (graph_grid(in)) {
            g.grid = in;
        } else if (is_number(in) && g.numbers < int32_t(sizeof g.number_list / sizeof *g.number_list)) {
            g.number_list[g.numbers++] = in;
        }
    }
    return g;
}

FigObject* expression_candidate(ToolStep& s, const GraphInputs& g)
{
    const std::string label = g.grid ? x_label(s, g.grid) : std::string();
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (c && !tool_object_is_held(c) && graphable(c) && (!g.grid || graphs_in(c, label)))
            return c;
    }
    return nullptr;
}

// A grid under the pointer, or the grid of an axis under it.
FigObject* grid_under_pointer(ToolStep& s)
{
    if (FigObject* grid = body_first_candidate(s, graph_grid, true))
        return grid;
    FigObject* axis = body_first_candidate(s, system_axis, true);
    FigObject* grid = axis ? obj_find_grid(axis) : nullptr;
    return graph_grid(grid) ? grid : nullptr;
}

// The grid of the figure's default coordinate system. Reaching it needs no
// pick: what the last event offered is taken as an input first, so that an
// expression only hovered before the pointer left it is not lost, and the
// grid offered by the last event becomes an input the same way.
FigObject* default_grid(ToolStep& s, GraphInputs* g)
{
    FigObject* cs = nullptr;
    if (fig_cb_default_coordsystem(s.list, &cs) != 1 || !cs)
        return nullptr;
    FigObject* grid = obj_find_grid(cs);
    if (!graph_grid(grid))
        return nullptr;
    tool_commit(nullptr, s.list, s.record);
    *g = classify_graph_inputs(s);
    return g->grid ? nullptr : grid;
}

// The name of the variable the next number fills: variables in order,
// skipping the graph variable once a grid is known.
std::string next_variable(const GraphInputs& g, int32_t graph_variable)
{
    int32_t slot = g.numbers;
    for (int32_t i = 0; i < g.variables; ++i) {
        if (i == graph_variable)
            continue;
        if (slot-- == 0) {
            char* name = obj_expression_variable_name(g.expression, i);
            std::string out = name ? name : "";
            mem_free(name);
            return out;
        }
    }
    return std::string();
}

const char* number_hint(const GraphInputs& g, int32_t inputs)
{
    if (g.numbers == 0)
        return "number_expression_instantiation_with_x";
    return inputs >= g.variables - 1 ? "number_expression_instantiation_and_x" : "number_expression_instantiation_x";
}

}  // namespace

int32_t body_locus(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = body_first_candidate(s, picked == 0 ? traceable : drives, true);
    if (!candidate && picked == 0)
        candidate = body_pick_point(s, FILTER_BUILT_POINT, &is_new);
    if (candidate && body_is_input(s, candidate)) {
        body_drop_new(s, candidate, is_new);
        candidate = nullptr;
        is_new = 0;
    }
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 1 && candidate) {
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_locus(s.list, body_input(s, 0), candidate), before);
    }
    body_hint(s, picked == 0 ? "locus_locus_of_x" : "locus_controlled_by_x", candidate);
    return s.record->step;
}

int32_t body_graph(ToolStep& s)
{
    GraphInputs g = classify_graph_inputs(s);
    FigObject* candidate = g.expression ? nullptr : expression_candidate(s, g);
    if (!candidate && !g.grid) {
        candidate = grid_under_pointer(s);
        if (!candidate)
            candidate = default_grid(s, &g);
    }
    FigObject* grid = g.grid ? g.grid : (graph_grid(candidate) ? candidate : nullptr);
    int32_t graph_variable = -1;
    if (g.expression && grid) {
        graph_variable = variable_named(g.expression, x_label(s, grid));
        if (candidate == grid && g.variables > 0 && (graph_variable < 0 || graph_variable < g.numbers)) {
            candidate = nullptr;
            grid = nullptr;
        }
    }
    if (!candidate && g.expression && g.numbers < g.variables - 1)
        candidate = body_first_candidate(s, is_number, true);
    tool_set_candidate(s.record, candidate, 0);
    const bool number_candidate = candidate && is_number(candidate);
    const int32_t numbers = g.numbers + (number_candidate ? 1 : 0);
    // An expression hovered after the grid shows its graph when it needs no
    // number.
    FigObject* expression = g.expression;
    int32_t variables = g.variables;
    if (!expression && grid && obj_is_expression(candidate)) {
        expression = candidate;
        obj_expression_variable_count(expression, &variables);
    }
    if (expression && grid && (numbers == variables - 1 || variables == 0)) {
        FigObject* values[sizeof g.number_list / sizeof *g.number_list + 1] = {};
        std::memcpy(values, g.number_list, sizeof(FigObject*) * size_t(g.numbers));
        if (number_candidate)
            values[g.numbers] = candidate;
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_graph(s.list, expression, obj_get_coordsystem(grid), grid, numbers,
                                            numbers > 0 ? values : nullptr),
                        before);
    }
    if (!candidate) {
        tool_clear_hint(s.record);
    } else if (obj_is_expression(candidate)) {
        body_hint(s, "graph_graph_of_x", candidate);
    } else if (graph_grid(candidate)) {
        body_hint(s, "graph_in_x", candidate);
    } else {
        const int32_t inputs = (g.expression ? 1 : 0) + (g.grid ? 1 : 0) + g.numbers;
        const std::string variable = next_variable(g, grid ? graph_variable : -1);
        tool_set_hint(s.record, number_hint(g, inputs), candidate, variable.c_str());
    }
    return s.record->step;
}

int32_t body_conic_5p(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == CONIC_POINTS - 1 && candidate) {
        FigObject* points[CONIC_POINTS] = {};
        for (int32_t i = 0; i < picked; ++i)
            points[i] = body_input(s, i);
        points[picked] = candidate;
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_conic5pts(s.list, points), before);
    }
    const char* key = picked == 0                  ? "conic_five_points_conic_by_x"
                      : picked < CONIC_POINTS - 1 ? "conic_five_points_x"
                                                  : "conic_five_points_and_x";
    body_hint(s, key, candidate);
    return s.record->step;
}

int32_t body_conic(ToolStep& s)
{
    const int32_t engine = s.record->engine_tool;
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = pick_conic_point(s, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    const int32_t before = s.list->count;
    if (engine == PARABOLA_TOOL) {
        if (picked == 1 && candidate)
            body_add_result(s, obj_create_parabolafopt(s.list, body_input(s, 0), candidate), before);
        body_hint(s, picked == 0 ? "conic_parabola_FV_parabola_with_focus_x" : "conic_parabola_FV_and_x",
                  candidate);
        return s.record->step;
    }
    if (picked == 2 && candidate)
        body_add_result(s, focal_conic(s, body_input(s, 0), body_input(s, 1), candidate), before);
    else if (picked == 1 && candidate)
        preview_with_ghost(s, body_input(s, 0), candidate);
    static const char* const kEllipse[] = {"conic_ellipse_2F1P_ellipse_with_focus_x",
                                           "conic_ellipse_2F1P_with_focus_x", "conic_ellipse_2F1P_and_x"};
    static const char* const kHyperbola[] = {"conic_hyperbola_2F1P_hyperbola_with_focus_x",
                                             "conic_hyperbola_2F1P_with_focus_x", "conic_hyperbola_2F1P_and_x"};
    const char* const* keys = engine == HYPERBOLA_TOOL ? kHyperbola : kEllipse;
    body_hint(s, keys[picked < 3 ? picked : 2], candidate);
    return s.record->step;
}
