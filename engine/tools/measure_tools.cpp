// The engine tools that build numbers from other objects: coordinates and
// equations, angles, distances, the single-pick measures, the counter of
// points in a region, values of expressions, comparisons and their
// negation, copies, container properties and the counter of user changes.

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_labels.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

enum : int32_t {
    SLOPE_TOOL = 44,
    LENGTH_TOOL = 45,
    AREA_TOOL = 46,
    VOLUME_TOOL = 47,
    CARDINAL_TOOL = 52,
    QUESTION_RESULT_TOOL = 53,
    SLIDER_VALUE_TOOL = 54,
    FILTER_EXISTING = 1,
    FILTER_NOTHING_NEW_OR_ON = 15,
    FILTER_GRID_OR_FREE = 16,
    FILTER_NEW_POINT = 62,
    FILTER_ANY_POINT = 63,
};

// A label's distance from the vertex of the angle it shows.
constexpr double kAngleLabelOffset = 0.5;

// Graphs read their x variable under this name: the variable that the x
// axis carries.
constexpr const char* kGraphVariable = "x";

typedef FigObject* (*Measure1)(ObjectList*, FigObject*);

// ---- Shared steps -----------------------------------------------------------------------------

// The number joins the previews (new when the list grew past before); step 2
// when the construction is complete. Undefined numbers stay: a measure of
// something undefined shows it. False when there is no number.
bool show_number(ToolStep& s, FigObject* number, int32_t before, bool complete)
{
    if (!number)
        return false;
    const bool is_new = s.list->count > before;
    obj_recompute(number);
    if (!tool_add_preview(number, s.record, is_new ? 1 : 0))
        return false;
    if (complete)
        s.record->step = 2;
    return true;
}

// The value label over the parents, placed at the position (none: the
// kernel's placement), joins the previews. A place-taking tool's new label
// goes down by its own height, so that it hangs below the pointer.
// A label that hangs from the pointer has its top edge there. A label shown
// before its place was picked is moved to the place once it is.
void show_label(ToolStep& s, const std::vector<FigObject*>& parents, const Vec2* at, bool hangs = false,
                bool placed = false)
{
    int is_new = 0;
    FigObject* label = tool_new_label(s.list, int32_t(parents.size()), parents.data(), at, &is_new);
    if (!label)
        return;
    double width = 0.0, height = 0.0;
    if (hangs && (is_new || placed) && obj_get_text_size(label, &width, &height)) {
        const Vec2 below = {at->x, at->y - height};
        obj_set_text_position(label, &below);
    }
    tool_add_preview(label, s.record, is_new);
}

const Vec2* pointer(const ToolStep& s)
{
    return &s.input->position;
}

// Deletes a number made only to learn whether it can be built.
void drop_test_number(ToolStep& s, FigObject* number, int32_t before)
{
    if (number && s.list->count > before)
        tool_delete_unheld(s.record, number);
}

// Whether the distance between the two can be built.
bool gives_distance(ToolStep& s, FigObject* a, FigObject* b)
{
    const int32_t before = s.list->count;
    FigObject* number = obj_create_nb_distance(s.list, a, b);
    drop_test_number(s, number, before);
    return number != nullptr;
}

// Builds the measure only to learn whether it can be built; the number is
// deleted again when it was made for the test.
bool measurable(ToolStep& s, Measure1 make, FigObject* obj)
{
    const int32_t before = s.list->count;
    FigObject* number = make(s.list, obj);
    drop_test_number(s, number, before);
    return number != nullptr;
}

// A result that stood in the figure before this step: found again, and
// neither made now nor shown by the last step.
bool existed_before(const ToolStep& s, FigObject* result, int32_t before)
{
    return result && s.list->count == before && !tool_object_is_held(result);
}

// The first candidate under the pointer, from the first or from the last,
// that the tool does not hold and whose measure can be built.
FigObject* first_measurable(ToolStep& s, Measure1 make, bool from_last)
{
    const int32_t n = s.input->candidate_count;
    for (int32_t k = 0; k < n; ++k) {
        FigObject* c = s.input->candidates[from_last ? n - 1 - k : k];
        if (c && !tool_object_is_held(c) && measurable(s, make, c))
            return c;
    }
    return nullptr;
}

// The place of the tools that put their number down: a grid point or a new
// free point at the pointer, shown as a ghost.
FigObject* pick_place(ToolStep& s, int* is_new)
{
    FigObject* place = body_pick_point(s, FILTER_GRID_OR_FREE, is_new);
    ToolRecord* r = s.record;
    if (place && *is_new && r->set_ghost)
        r->set_ghost(place, r->user_data, 1);
    return place;
}

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

bool is_full_line(FigObject* obj)
{
    int32_t shape = -1;
    return obj_has_line(obj) && obj_get_line_shape(obj, &shape) && shape == 0;
}

bool is_full_circle(FigObject* obj)
{
    return obj_is_circle(obj) && !obj_is_arc(obj);
}

bool is_region(FigObject* obj)
{
    return obj_is_polygon(obj) || is_full_circle(obj);
}

bool has_both_axes(FigObject* obj)
{
    FigObject* system = obj_get_first_coordsystem(obj);
    return system && obj_coordsystem_has_both_axes(system);
}

// ---- Coordinates and equations ----------------------------------------------------------------

// A point on an axis measures only the coordinate along it.
FigObject* axis_of(FigObject* point)
{
    return obj_is_point(point) && point->parent_count == 1 && obj_is_axis(point->parents[0]) ? point->parents[0]
                                                                                              : nullptr;
}

bool has_coordinates(FigObject* obj)
{
    return obj_is_point(obj) && (has_both_axes(obj) || axis_of(obj));
}

// A line or circle that is built on a point under the pointer gives way to
// that point.
bool rests_on_point_under(const ToolStep& s, FigObject* obj)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (c != obj && obj_is_point(c) && obj_depends_on(obj, c))
            return true;
    }
    return false;
}

FigObject* coordinates_candidate(ToolStep& s)
{
    if (FigObject* point = body_first_candidate(s, has_coordinates, false))
        return point;
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (c && !tool_object_is_held(c) && (is_full_line(c) || is_full_circle(c)) && has_both_axes(c) &&
            !rests_on_point_under(s, c))
            return c;
    }
    return nullptr;
}

// Every measure of the set, or none: when one cannot be built, the new ones
// made before it are deleted and nothing is shown.
bool show_set(ToolStep& s, FigObject* obj, std::initializer_list<Measure1> makers, std::vector<FigObject*>* out)
{
    struct Made {
        FigObject* number;
        bool is_new;
    };
    std::vector<Made> made;
    for (Measure1 make : makers) {
        const int32_t before = s.list->count;
        FigObject* number = make(s.list, obj);
        if (!number) {
            for (const Made& m : made)
                if (m.is_new)
                    tool_delete_unheld(s.record, m.number);
            return false;
        }
        made.push_back({number, s.list->count > before});
    }
    for (const Made& m : made) {
        obj_recompute(m.number);
        tool_add_preview(m.number, s.record, m.is_new ? 1 : 0);
        out->push_back(m.number);
    }
    s.record->step = 2;
    return true;
}

// ---- Single-pick measures -------------------------------------------------------------------

Measure1 single_measure(int32_t engine)
{
    switch (engine) {
    case SLOPE_TOOL: return obj_create_nb_slope;
    case LENGTH_TOOL: return obj_create_nb_length;
    case AREA_TOOL: return obj_create_nb_area;
    case VOLUME_TOOL: return obj_create_nb_volume;
    case CARDINAL_TOOL: return obj_create_nb_cardinal;
    case QUESTION_RESULT_TOOL: return obj_create_nb_mcq_result;
    default: return obj_create_nb_slider_value;
    }
}

bool is_solid_surface(FigObject* obj)
{
    return obj_is_polyhedron(obj) || obj_is_cone(obj) || obj_is_cylinder(obj) || obj_is_sphere(obj) ||
           obj_is_net(obj);
}

const char* single_hint(int32_t engine, FigObject* obj)
{
    switch (engine) {
    case SLOPE_TOOL: return "number_slope_of_x";
    case LENGTH_TOOL:
        if (is_full_circle(obj))
            return "number_circumference_of_x";
        if (obj_is_polygon(obj) || obj_is_facet(obj) || obj_is_circle_sector(obj))
            return "number_perimeter_of_x";
        return "number_length_of_x";
    case AREA_TOOL: return is_solid_surface(obj) ? "number_surface_of_x" : "number_area_of_x";
    case VOLUME_TOOL: return "number_volume_of_x";
    case CARDINAL_TOOL: return "number_cardinal_of_x";
    case QUESTION_RESULT_TOOL: return "number_mcq_result_of_x";
    default: return "number_slider_value_of_x";
    }
}

// The polygon edge under the pointer when its measure can be built; a new
// edge that cannot be measured is deleted again.
FigObject* measurable_edge(ToolStep& s, Measure1 make, int* is_new)
{
    FigObject* edge = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EDGE, is_new);
    if (edge && !measurable(s, make, edge)) {
        body_drop_new(s, edge, *is_new);
        *is_new = 0;
        return nullptr;
    }
    return edge;
}

// The candidate and measure of a single-pick tool: the edge first for the
// slope (and the length with Control), then, with Control, the last
// measurable object for the length and area, else the first.
FigObject* single_candidate(ToolStep& s, int32_t engine, Measure1 make, int* is_new)
{
    *is_new = 0;
    const bool control = s.input->control != 0;
    if (engine == SLOPE_TOOL || (engine == LENGTH_TOOL && control))
        if (FigObject* edge = measurable_edge(s, make, is_new))
            return edge;
    const bool from_last = control && (engine == LENGTH_TOOL || engine == AREA_TOOL);
    return first_measurable(s, make, from_last);
}

// Builds the measure of the candidate with its label at the pointer.
void measure_candidate(ToolStep& s, Measure1 make, FigObject* candidate)
{
    const int32_t before = s.list->count;
    FigObject* number = make(s.list, candidate);
    if (show_number(s, number, before, true))
        show_label(s, {candidate, number}, pointer(s));
}

int32_t single_pick(ToolStep& s, int32_t engine)
{
    const Measure1 make = single_measure(engine);
    int is_new = 0;
    FigObject* candidate = body_input_count(s) == 0 ? single_candidate(s, engine, make, &is_new) : nullptr;
    tool_set_candidate(s.record, candidate, is_new);
    if (candidate)
        measure_candidate(s, make, candidate);
    body_hint(s, single_hint(engine, candidate), candidate);
    return s.record->step;
}

// ---- Angles ---------------------------------------------------------------------------------

bool is_arc_like(FigObject* obj)
{
    return obj_is_arc(obj) || obj_is_anglemark(obj) || obj_is_circle_sector(obj);
}

// The angle number of an arc, a mark or a sector, tried in that order.
FigObject* angle_of_arc_like(ObjectList* list, FigObject* obj)
{
    if (FigObject* n = obj_create_nb_angle_arc(list, obj))
        return n;
    if (FigObject* n = obj_create_nb_angle_anglemark(list, obj))
        return n;
    return obj_create_nb_angle_circlesector(list, obj);
}

// Where the label of the angle goes: a little way into the angle from its
// vertex along the bisector, at the vertex when the arms give none.
Vec2 angle_label_place(FigObject* a, FigObject* vertex, FigObject* c)
{
    Vec2 pa = {}, o = {}, pc = {};
    if (!obj_get_point(vertex, &o) || !obj_get_point(a, &pa) || !obj_get_point(c, &pc))
        return o;
    const double la = std::hypot(pa.x - o.x, pa.y - o.y);
    const double lc = std::hypot(pc.x - o.x, pc.y - o.y);
    if (!(la > 0.0) || !(lc > 0.0))
        return o;
    const Vec2 mid = {(pa.x - o.x) / la + (pc.x - o.x) / lc, (pa.y - o.y) / la + (pc.y - o.y) / lc};
    const double lm = std::hypot(mid.x, mid.y);
    if (!(lm > 1e-12) || !std::isfinite(lm))
        return o;
    return {o.x + kAngleLabelOffset * mid.x / lm, o.y + kAngleLabelOffset * mid.y / lm};
}

FigObject* angle_candidate(ToolStep& s, int* is_new)
{
    const int32_t picked = body_input_count(s);
    *is_new = 0;
    FigObject* candidate = picked < 3 ? body_pick_new_input(s, FILTER_EXISTING, is_new) : nullptr;
    if (!candidate && picked == 0 && !s.input->control) {
        candidate = body_first_candidate(s, is_arc_like, false);
        *is_new = 0;
    }
    if (!candidate && picked < 3)
        candidate = body_pick_point(s, FILTER_NEW_POINT, is_new);
    if (candidate && candidate == body_input(s, picked - 1)) {
        body_drop_new(s, candidate, *is_new);
        *is_new = 0;
        return nullptr;
    }
    return candidate;
}

// ---- Inside counter -------------------------------------------------------------------------

// Each point of the rectangle is picked; with Control one already picked is
// taken back instead.
void toggle_area_points(ToolStep& s)
{
    ToolRecord* r = s.record;
    tool_set_candidate(r, nullptr, 0);
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* p = s.input->candidates[i];
        if (!obj_is_point(p) || tool_object_is_held(p))
            continue;
        if (!body_is_input(s, p)) {
            tool_set_candidate(r, p, 0);
            tool_accept_candidate(r, TOOL_ROLE_INPUTS);
        } else if (s.input->control) {
            tool_remove_from_role(r, p, TOOL_ROLE_INPUTS, 1);
        }
    }
}

FigObject* picked_region(const ToolStep& s)
{
    for (int32_t i = 0; i < body_input_count(s); ++i)
        if (!obj_is_point(body_input(s, i)))
            return body_input(s, i);
    return nullptr;
}

FigObject* counter_candidate(ToolStep& s, int* is_new)
{
    *is_new = 0;
    if (picked_region(s))
        return nullptr;
    FigObject* c = body_pick_new_input(s, s.input->control ? FILTER_NOTHING_NEW_OR_ON : FILTER_EXISTING, is_new);
    if (!c && body_input_count(s) > 0) {
        c = body_first_candidate(s, is_region, false);
        *is_new = 0;
    }
    return c ? c : body_pick_new_input(s, FILTER_ANY_POINT, is_new);
}

void build_counter(ToolStep& s, FigObject* candidate)
{
    FigObject* region = obj_is_point(candidate) ? picked_region(s) : candidate;
    if (!region)
        return;
    std::vector<FigObject*> points;
    for (int32_t i = 0; i < body_input_count(s); ++i)
        if (body_input(s, i) != region)
            points.push_back(body_input(s, i));
    if (candidate != region)
        points.push_back(candidate);
    const int32_t before = s.list->count;
    FigObject* counter = obj_create_nb_incounter(s.list, region, int32_t(points.size()), points.data());
    if (show_number(s, counter, before, true))
        show_label(s, {region, counter}, pointer(s));
}

// ---- Expressions ----------------------------------------------------------------------------

struct ExpressionInputs {
    FigObject* expression;
    int32_t variables;
    FigObject* grid;
    std::vector<FigObject*> numbers;
    int32_t graph_variable;  // index of the variable the x axis carries, -1 for none
};

int32_t variable_index(FigObject* expression, const char* name)
{
    int32_t count = 0;
    obj_expression_variable_count(expression, &count);
    for (int32_t i = 0; i < count; ++i) {
        char* variable = obj_expression_variable_name(expression, i);
        const bool same = str_equal(variable, name);
        str_free(&variable);
        if (same)
            return i;
    }
    return -1;
}

int32_t variable_count(FigObject* expression)
{
    int32_t count = 0;
    obj_expression_variable_count(expression, &count);
    return count;
}

// A grid: the object drawn for a coordinate system, standing for it.
bool stands_for_system(FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_STANDS_FOR_SYSTEM);
}

bool is_graphable_grid(FigObject* obj)
{
    return stands_for_system(obj) && obj_coordsystem_has_both_axes(obj_get_coordsystem(obj));
}

ExpressionInputs classify_expression_inputs(const ToolStep& s)
{
    ExpressionInputs e = {nullptr, 0, nullptr, {}, -1};
    for (int32_t i = 0; i < body_input_count(s); ++i) {
        FigObject* in = body_input(s, i);
        if (obj_is_expression(in)) {
            e.expression = in;
            e.variables = variable_count(in);
        } else if (is_graphable_grid(in)) {
            e.grid = in;
        } else if (obj_is_number(in)) {
            e.numbers.push_back(in);
        }
    }
    if (e.expression && e.grid)
        e.graph_variable = variable_index(e.expression, kGraphVariable);
    return e;
}

// The grid under the pointer: a grid of a system with both axes, or the
// grid of the first axis's system.
FigObject* grid_under(ToolStep& s)
{
    if (FigObject* grid = body_first_candidate(s, is_graphable_grid, false))
        return grid;
    FigObject* axis = body_first_candidate(s, [](FigObject* o) { return obj_is_coordsystem_axis(o); }, false);
    FigObject* system = axis ? obj_get_coordsystem(axis) : nullptr;
    for (int32_t i = 0; system && i < system->dependent_count; ++i)
        if (is_graphable_grid(system->dependents[i]) && !tool_object_is_held(system->dependents[i]))
            return system->dependents[i];
    return nullptr;
}

// The fraction a number stands in when the expression reads a numerator or
// denominator: the text of the fraction whose term shows the number.
FigObject* fraction_of_term(ToolStep& s, const ExpressionInputs& e)
{
    char* text = nullptr;
    obj_expression_text_data(e.expression, &text);
    const bool reads_term = e.variables == 1 && text &&
                            (!std::strncmp(text, "num(", 4) || !std::strncmp(text, "Num(", 4) ||
                             !std::strncmp(text, "den(", 4) || !std::strncmp(text, "Den(", 4));
    str_free(&text);
    for (int32_t i = 0; reads_term && i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        for (int32_t k = 0; c && !tool_object_is_held(c) && k < c->dependent_count; ++k)
            if (obj_is_fraction_term(c->dependents[k]))
                if (FigObject* bar = obj_get_fraction_text(obj_owning_fraction(c->dependents[k])))
                    return bar;
    }
    return nullptr;
}

FigObject* expression_candidate(ToolStep& s, const ExpressionInputs& e, int* is_new)
{
    *is_new = 0;
    if (!e.expression) {
        for (int32_t i = 0; i < s.input->candidate_count; ++i) {
            FigObject* c = s.input->candidates[i];
            if (obj_is_expression(c) && !tool_object_is_held(c) && obj_expression_is_parsed_data(c) &&
                (!e.grid || variable_index(c, kGraphVariable) >= 0))
                return c;
        }
    }
    if (!e.grid) {
        FigObject* grid = grid_under(s);
        if (grid && e.expression) {
            const int32_t x = variable_index(e.expression, kGraphVariable);
            if (x < 0 || x < int32_t(e.numbers.size()))
                grid = nullptr;
        }
        if (grid)
            return grid;
    }
    if (!e.expression)
        return nullptr;
    if (int32_t(e.numbers.size()) < e.variables) {
        if (FigObject* bar = fraction_of_term(s, e))
            return bar;
        return body_first_candidate(s, is_number, false);
    }
    return e.grid ? nullptr : pick_place(s, is_new);
}

// The name of the variable the next number fills: in their order,
// skipping the one the x axis carries.
char* filled_variable(const ExpressionInputs& e)
{
    int32_t index = int32_t(e.numbers.size());
    if (e.graph_variable >= 0 && index >= e.graph_variable)
        ++index;
    return obj_expression_variable_name(e.expression, index);
}

void build_expression_value(ToolStep& s, const ExpressionInputs& e, FigObject* candidate)
{
    std::vector<FigObject*> numbers = e.numbers;
    const bool number_candidate = candidate && obj_is_number(candidate) && !stands_for_system(candidate);
    if (number_candidate)
        numbers.push_back(candidate);
    FigObject* grid = e.grid ? e.grid : (stands_for_system(candidate) ? candidate : nullptr);
    const int32_t before = s.list->count;
    if (grid && e.expression &&
        (e.variables == 0 || int32_t(numbers.size()) == e.variables - 1)) {
        FigObject* graph = obj_create_graph(s.list, e.expression, obj_get_coordsystem(grid), grid,
                                            int32_t(numbers.size()), numbers.empty() ? nullptr : numbers.data());
        body_add_result(s, graph, before);
        return;
    }
    if (grid || !e.expression || int32_t(e.numbers.size()) != e.variables || !candidate)
        return;
    FigObject* result = obj_create_nb_expression_result(s.list, e.expression, int32_t(e.numbers.size()),
                                                        e.numbers.empty() ? nullptr : e.numbers.data());
    if (show_number(s, result, before, true))
        show_label(s, {result}, pointer(s), true);
}

void expression_hint(ToolStep& s, const ExpressionInputs& e, FigObject* candidate)
{
    if (obj_is_expression(candidate)) {
        body_hint(s, "number_expression_instantiation_instanciate_x", candidate);
    } else if (stands_for_system(candidate)) {
        body_hint(s, "graph_in_x", candidate);
    } else if (candidate && !obj_is_point(candidate)) {
        const char* key = e.numbers.empty()                                ? "number_expression_instantiation_with_x"
                          : body_input_count(s) >= e.variables ? "number_expression_instantiation_and_x"
                                                                            : "number_expression_instantiation_x";
        char* variable = filled_variable(e);
        tool_set_hint(s.record, key, candidate, variable);
        str_free(&variable);
    }
}

// ---- Comparisons, negation and copies ---------------------------------------------------------

bool is_logical(const char* op)
{
    return str_equal(op, "and") || str_equal(op, "or") || str_equal(op, "xor");
}

// A number without a determinate value may be compared with anything; one
// with a value must be boolean for the logical operators and of the kind
// of the number already picked.
FigObject* comparable_number(ToolStep& s, const char* op)
{
    FigObject* first = body_input(s, 0);
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (!obj_is_number(c) || tool_object_is_held(c) || body_is_input(s, c))
            continue;
        if (!obj_number_is_determinate(c))
            return c;
        const bool boolean = obj_is_boolean(c);
        if (is_logical(op) && !boolean)
            continue;
        if (first && obj_number_is_determinate(first) && obj_is_boolean(first) != boolean)
            continue;
        return c;
    }
    return nullptr;
}

const char* comparison_hint(const char* op, bool picked)
{
    static const struct {
        const char* op;
        const char* first;
        const char* second;
    } kNamed[] = {
        {"eq", "number_condition_eq_compare_x", "number_condition_eq_compare_and_x"},
        {"neq", "number_condition_neq_compare_x", "number_condition_neq_compare_and_x"},
        {"and", "number_condition_and_compare_x", "number_condition_and_compare_and_x"},
        {"or", "number_condition_or_compare_x", "number_condition_or_compare_and_x"},
        {"xor", "number_condition_xor_compare_x", "number_condition_xor_compare_and_x"},
    };
    for (const auto& row : kNamed)
        if (str_equal(op, row.op))
            return picked ? row.second : row.first;
    return picked ? "number_condition_default_compare_to_x" : "number_condition_default_compare_x";
}

// The tools that put a number of one source down at a place: the source
// while none is picked, then the place. The result is built on the source
// (picked, or hovered while none is) and the click commits it once the
// source is picked, or at once when the result existed already.
int32_t source_then_place(ToolStep& s, bool (*fits)(FigObject*), Measure1 make, const char* hint)
{
    const bool picked = body_input_count(s) > 0;
    int is_new = 0;
    FigObject* candidate = picked ? pick_place(s, &is_new) : body_first_candidate(s, fits, false);
    tool_set_candidate(s.record, candidate, is_new);
    FigObject* source = picked ? body_input(s, 0) : candidate;
    if (source && (candidate || picked)) {
        const int32_t before = s.list->count;
        FigObject* result = make(s.list, source);
        const bool existed = existed_before(s, result, before);
        if (show_number(s, result, before, picked || existed))
            show_label(s, {result}, pointer(s), true);
    }
    if (!obj_is_point(candidate))
        body_hint(s, hint, candidate);
    return s.record->step;
}

bool negatable(FigObject* obj)
{
    return obj_is_number(obj) && (obj_is_boolean(obj) || !obj_number_is_determinate(obj));
}

// ---- Container property ------------------------------------------------------------------------

// The measure that a container-like object gives with nothing picked: its
// cardinal, the result of its question (an answer stands for its
// question), or the value of its slider.
Measure1 holder_measure(ToolStep& s, FigObject* obj, FigObject** measured)
{
    *measured = obj;
    if (measurable(s, obj_create_nb_cardinal, obj))
        return obj_create_nb_cardinal;
    FigObject* question = obj_is_mcq_answer(obj) ? obj_get_mcq_of_answer(obj) : obj;
    if (question && measurable(s, obj_create_nb_mcq_result, question)) {
        *measured = question;
        return obj_create_nb_mcq_result;
    }
    if (measurable(s, obj_create_nb_slider_value, obj))
        return obj_create_nb_slider_value;
    return nullptr;
}

int32_t holder_engine(Measure1 make)
{
    if (make == obj_create_nb_cardinal)
        return CARDINAL_TOOL;
    return make == obj_create_nb_mcq_result ? QUESTION_RESULT_TOOL : SLIDER_VALUE_TOOL;
}

// With nothing picked, the first object that has a holder measure is
// measured at once; true when one was.
bool measure_holder(ToolStep& s)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (!c || tool_object_is_held(c))
            continue;
        FigObject* measured = nullptr;
        if (Measure1 make = holder_measure(s, c, &measured)) {
            tool_set_candidate(s.record, measured, 0);
            measure_candidate(s, make, measured);
            body_hint(s, single_hint(holder_engine(make), measured), measured);
            return true;
        }
    }
    return false;
}

// ---- User change counter ---------------------------------------------------------------------

bool counts_changes(FigObject* obj)
{
    return obj_is_mcq(obj) || obj_is_mcq_group(obj) || obj_is_text_zone(obj) || obj_is_mcq_answer(obj);
}

FigObject* changed_object(FigObject* obj)
{
    return obj_is_mcq_answer(obj) ? obj_get_mcq_of_answer(obj) : obj;
}

bool refers_to(FigObject* holder, FigObject* target)
{
    for (int32_t i = 0; i < obj_reference_count(holder); ++i)
        if (obj_reference_at(i, holder) == target)
            return true;
    return false;
}

// The counter of the object's changes under the source text: the one that
// exists, else a new one that refers to the object.
FigObject* change_counter(ObjectList* list, FigObject* obj, const char* source)
{
    for (FigObject* o = list->first; o; o = o->next) {
        char* text = nullptr;
        const bool same = obj_is_symbolic_number(o) && obj_get_symbol_source(o, &text) && str_equal(text, source);
        str_free(&text);
        if (same && refers_to(o, obj))
            return o;
    }
    FigObject* counter = obj_create_freesymbolicnumber(list, source);
    if (counter && obj_add_reference(obj, counter, nullptr) != REF_ADDED) {
        obj_delete(list, &counter, nullptr, nullptr);
        return nullptr;
    }
    return counter;
}

}  // namespace

int32_t body_coordinates(ToolStep& s)
{
    FigObject* candidate = body_input_count(s) == 0 ? coordinates_candidate(s) : nullptr;
    tool_set_candidate(s.record, candidate, 0);
    if (!candidate)
        return s.record->step;
    std::vector<FigObject*> numbers;
    bool shown = false;
    FigObject* axis = axis_of(candidate);
    if (axis) {
        const Measure1 along = obj_get_axis_index(axis) == 1 ? obj_create_nb_ycoord : obj_create_nb_xcoord;
        shown = show_set(s, candidate, {along}, &numbers);
    } else if (obj_is_point(candidate)) {
        shown = show_set(s, candidate, {obj_create_nb_xcoord, obj_create_nb_ycoord}, &numbers);
    } else if (obj_is_circle(candidate)) {
        shown = show_set(s, candidate,
                         {obj_create_nb_aparam_circle, obj_create_nb_bparam_circle, obj_create_nb_cparam_circle},
                         &numbers);
    } else {
        shown = show_set(s, candidate, {obj_create_nb_aparam_line, obj_create_nb_bparam_line}, &numbers);
    }
    if (shown) {
        numbers.insert(numbers.begin(), candidate);
        show_label(s, numbers, pointer(s));
    }
    const bool point = obj_is_point(candidate);
    body_hint(s, point ? "coordinates_equation_coordinates_of_x" : "coordinates_equation_equation_of_x", candidate);
    return s.record->step;
}

int32_t body_angle(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = angle_candidate(s, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    const int32_t before = s.list->count;
    if (candidate && picked == 0 && is_arc_like(candidate)) {
        FigObject* angle = angle_of_arc_like(s.list, candidate);
        if (show_number(s, angle, before, true))
            show_label(s, {candidate, angle}, pointer(s));
    } else if (candidate && (picked == 1 || picked == 2)) {
        FigObject* a = body_input(s, 0);
        FigObject* vertex = picked == 2 ? body_input(s, 1) : candidate;
        FigObject* c = picked == 2 ? candidate : a;
        FigObject* angle = obj_create_nb_angle_3pts(s.list, a, vertex, c);
        if (show_number(s, angle, before, picked == 2)) {
            const Vec2 at = angle_label_place(a, vertex, c);
            show_label(s, {a, vertex, c, angle}, &at);
        }
    }
    static const char* const kPointHints[] = {"number_angle_by_x", "number_angle_defined_in_x",
                                              "number_angle_and_by_x"};
    const char* key = is_arc_like(candidate) ? "number_angle_defined_by_x" : kPointHints[picked < 3 ? picked : 2];
    body_hint(s, key, candidate);
    return s.record->step;
}

int32_t body_distance(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    FigObject* input = body_input(s, 0);
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (picked < 2) {
        candidate = body_pick_new_input(s, s.input->control ? FILTER_ANY_POINT : FILTER_EXISTING, &is_new);
        for (int32_t i = 0; !candidate && i < s.input->candidate_count; ++i) {
            FigObject* c = s.input->candidates[i];
            if (c && !tool_object_is_held(c) && !body_is_input(s, c) &&
                (input ? gives_distance(s, c, input) : obj_is_point(c) || is_full_line(c) || is_full_circle(c)))
                candidate = c;
        }
        if (!candidate)
            candidate = body_pick_new_input(s, FILTER_NEW_POINT, &is_new);
    }
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 1 && candidate) {
        const int32_t before = s.list->count;
        FigObject* distance = obj_create_nb_distance(s.list, candidate, input);
        if (show_number(s, distance, before, true))
            show_label(s, {input, candidate, distance}, nullptr);
    }
    body_hint(s, picked == 0 ? "number_distance_from_x" : "number_distance_to_x", candidate);
    return s.record->step;
}

int32_t body_single_measure(ToolStep& s)
{
    return single_pick(s, s.record->engine_tool);
}

int32_t body_inside_counter(ToolStep& s)
{
    if (s.input->area_selection) {
        toggle_area_points(s);
        return s.record->step;
    }
    int is_new = 0;
    FigObject* candidate = counter_candidate(s, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (candidate && body_input_count(s) > 0)
        build_counter(s, candidate);
    const char* key = body_input_count(s) == 0 ? "number_inside_counter_count_x"
                      : obj_is_point(candidate)  ? "number_inside_counter_x"
                                                 : "number_inside_counter_in_x";
    body_hint(s, key, candidate);
    return s.record->step;
}

int32_t body_expression(ToolStep& s)
{
    const ExpressionInputs e = classify_expression_inputs(s);
    int is_new = 0;
    FigObject* candidate = expression_candidate(s, e, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    build_expression_value(s, e, candidate);
    expression_hint(s, e, candidate);
    return s.record->step;
}

int32_t body_boolean(ToolStep& s)
{
    const char* op = s.input->comparison;
    if (!op || !*op) {
        tool_set_candidate(s.record, nullptr, 0);
        return s.record->step;
    }
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = picked < 2 ? comparable_number(s, op) : pick_place(s, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (candidate && (picked == 1 || picked == 2)) {
        FigObject* second = picked == 2 ? body_input(s, 1) : candidate;
        const int32_t before = s.list->count;
        FigObject* result = obj_create_nb_condition_result(s.list, body_input(s, 0), second, op);
        const bool existed = existed_before(s, result, before);
        if (show_number(s, result, before, picked == 2 || existed))
            show_label(s, {result}, pointer(s), true);
    }
    if (!obj_is_point(candidate))
        body_hint(s, comparison_hint(op, picked > 0), candidate);
    return s.record->step;
}

int32_t body_boolean_not(ToolStep& s)
{
    return source_then_place(s, negatable, obj_create_nb_not, "number_boolean_not_x");
}

int32_t body_number_copy(ToolStep& s)
{
    return source_then_place(s, is_number, obj_create_nb_copy, "number_copy_x");
}

int32_t body_container_property(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    if (picked == 0 && measure_holder(s))
        return s.record->step;
    FigObject* expression = nullptr;
    FigObject* container = nullptr;
    for (int32_t i = 0; i < picked; ++i) {
        FigObject* in = body_input(s, i);
        (obj_is_expression(in) ? expression : container) = in;
    }
    FigObject* candidate = nullptr;
    if (!expression)
        candidate = body_first_candidate(s, [](FigObject* o) { return obj_is_expression(o); }, false);
    if (!candidate && !container)
        candidate = body_first_candidate(s, [](FigObject* o) { return obj_kind_has(o, TRAIT_HOLDER); }, false);
    tool_set_candidate(s.record, candidate, 0);
    if (candidate && (expression || container)) {
        FigObject* e = expression ? expression : candidate;
        FigObject* c = container ? container : candidate;
        const int32_t before = s.list->count;
        FigObject* number = obj_create_nb_container_property(s.list, c, e);
        if (show_number(s, number, before, true))
            show_label(s, {e, c, number}, pointer(s));
    }
    if (obj_is_expression(candidate))
        body_hint_key(s, picked == 0 ? "number_container_property_evaluate_this_property"
                                     : "number_container_property_this_property");
    else
        body_hint(s, picked == 0 ? "number_container_property_evaluate_for_this_x"
                                 : "number_container_property_for_this_x",
                  candidate);
    return s.record->step;
}

int32_t body_change_counter(ToolStep& s)
{
    const bool picked = body_input_count(s) > 0;
    int is_new = 0;
    FigObject* candidate = picked ? pick_place(s, &is_new) : body_first_candidate(s, counts_changes, false);
    tool_set_candidate(s.record, candidate, is_new);
    FigObject* source = changed_object(picked ? body_input(s, 0) : candidate);
    const char* text = s.input->symbolic_source;
    if (source && text && *text) {
        const int32_t before = s.list->count;
        FigObject* counter = change_counter(s.list, source, text);
        const bool existed = existed_before(s, counter, before);
        if (show_number(s, counter, before, picked || existed))
            show_label(s, {counter}, pointer(s), true, picked);
    }
    if (!obj_is_point(candidate))
        body_hint(s, "number_of_user_change_x", candidate);
    return s.record->step;
}
