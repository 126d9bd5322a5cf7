// The number family (kinds 30-32 and 95): value records, the measures of
// built numbers with their parent rules, and the text form of a value.

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/accessor_util.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/sector.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

// Holds the value records of number objects, computes the built ones from their parents, and turns
// records into text. A graph computation enters through obj_compute_measure, which fills a
// Measure, picks a coordinate system, dispatches on the subtype and stores the result only when
// the measure succeeded. This accessor finds the record wherever the kind keeps it, and what it
// returns is the live record, so a write through it changes the object without marking it changed.
// Setters therefore pass through obj_set_number_record or obj_set_decimals, which end in
// acc_changed. Expressions, the calculator and widgets with their own value are reached through
// kFamilyServices and count as failures while absent.
NumberValue* obj_number_value(FigObject* obj)
{
    if (!obj)
        return nullptr;
    switch (obj->kind) {
    case KIND_FREE_NUMBER:
        return &static_cast<FreeNumberData*>(obj_kind_data(obj))->value;
    case KIND_BUILT_NUMBER:
        return &static_cast<BuiltNumberData*>(obj_kind_data(obj))->value;
    case KIND_SYMBOLIC_NUMBER:
        return &static_cast<SymbolicNumberData*>(obj_kind_data(obj))->value;
    case KIND_MACRO_NUMBER:
        return static_cast<NumberValue*>(obj_family_data(obj));
    default:
        return kFamilyServices.own_value ? kFamilyServices.own_value->value(obj) : nullptr;
    }
}

// Reads a number as a parameter for another construction and accepts only ordinary, finite values.
// With as_angle, a record that is not in radians is taken as degrees, plain numbers included: 180
// becomes 180 × π/180 = π. On failure *out is left untouched.
int obj_number_parameter(FigObject* number, int as_angle, double* out)
{
    const NumberValue* v = obj_number_value(number);
    if (!out || !v || v->status != NUMBER_ORDINARY || !std::isfinite(v->value))
        return 0;
    *out = as_angle && v->value_type != NUMBER_RADIANS ? v->value * GEO_DEGREES_TO_RADIANS : v->value;
    return 1;
}

// Releases the heap strings that hang from the kind data, not the kind data itself. A new owned
// string in either record has to be released here as well. Free and macro numbers have no string
// here, and that still counts as success.
int obj_number_free_data(FigObject* obj)
{
    if (!obj)
        return 0;
    if (obj->kind == KIND_SYMBOLIC_NUMBER) {
        str_free(&static_cast<SymbolicNumberData*>(obj_kind_data(obj))->source);
    } else if (obj->kind == KIND_BUILT_NUMBER) {
        BuiltNumberData* data = static_cast<BuiltNumberData*>(obj_kind_data(obj));
        str_free(&data->formula);
        str_free(&data->input_text);
        str_free(&data->result_text);
    }
    return 1;
}

// Answers 0 for anything but a built number, so the subtype range tests below can be asked about
// any object, null included.
int32_t obj_number_build_subtype(FigObject* obj)
{
    return obj && obj->kind == KIND_BUILT_NUMBER ? static_cast<BuiltNumberData*>(obj_kind_data(obj))->subtype : 0;
}

// ---- Records and kind data ----------------------------------------------------------------

static BuiltNumberData* built_data(FigObject* obj)
{
    return obj && obj->kind == KIND_BUILT_NUMBER ? static_cast<BuiltNumberData*>(obj_kind_data(obj)) : nullptr;
}

static SymbolicNumberData* symbolic_data(FigObject* obj)
{
    return obj && obj->kind == KIND_SYMBOLIC_NUMBER ? static_cast<SymbolicNumberData*>(obj_kind_data(obj))
                                                    : nullptr;
}

int num_copy_record(const NumberValue* source, NumberValue* target)
{
    if (!source || !target)
        return 0;
    *target = *source;
    return 1;
}

// The fraction term text that first refers to the number, when the role
// matches (1 numerator, 2 denominator, 3 either).
static bool first_referrer_is_term(FigObject* number, int roles)
{
    FigObject* referrer = obj_referrer_at(0, number);
    if (!obj_is_text(referrer))
        return false;
    // The roles are bits, so 3 tests both terms. Only the referrer at index 0 was looked at: a
    // number shown first by some other text is no fraction term, even if a fraction refers to it
    // later.
    return ((roles & 1) && obj_is_fraction_numerator(referrer)) ||
           ((roles & 2) && obj_is_fraction_denominator(referrer));
}

bool obj_number_in_fraction_term(FigObject* obj)
{
    return obj && first_referrer_is_term(obj, 3);
}

bool obj_number_in_numerator(FigObject* obj)
{
    return obj && first_referrer_is_term(obj, 1);
}

bool obj_number_in_denominator(FigObject* obj)
{
    return obj && first_referrer_is_term(obj, 2);
}

bool obj_is_free_number(const FigObject* obj)
{
    return obj_kind_either(obj, KIND_FREE_NUMBER, KIND_SYMBOLIC_NUMBER);
}

static bool subtype_between(FigObject* obj, int32_t first, int32_t last)
{
    int32_t subtype = obj_number_build_subtype(obj);
    return subtype >= first && subtype <= last;
}

bool obj_is_slider_value_number(FigObject* obj)
{
    return subtype_between(obj, SUB_SLIDER_VALUE, SUB_SLIDER_VALUE);
}

bool obj_is_coordinate_number(FigObject* obj)
{
    return subtype_between(obj, SUB_X_COORDINATE, SUB_Y_COORDINATE);
}

bool obj_is_equation_number(FigObject* obj)
{
    return subtype_between(obj, SUB_A_PARAM_LINE, SUB_C_PARAM_CIRCLE);
}

// Refuses an empty name as well as a null one, so a source that has been set cannot be blanked
// through here. The caller's text stays the caller's.
int obj_set_symbol_source(FigObject* number, const char* text)
{
    SymbolicNumberData* data = symbolic_data(number);
    if (!data || !text || !*text)
        return 0;
    return str_assign(&data->source, text) ? 1 : 0;
}

int obj_get_symbol_source(FigObject* number, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    SymbolicNumberData* data = symbolic_data(number);
    if (!data)
        return 0;
    // A symbolic number without a source is a success with *out null; 0 means a wrong object or a
    // failed copy. Callers have to tell the two apart by the return value, not by the pointer.
    return !data->source || str_dup_to(data->source, out) ? 1 : 0;
}

// The expression family's entries, reached through the family services:
// each answers 0 (outputs cleared) while that family is not built.
static int expression_text(FigObject* expression, char** out)
{
    const ExpressionServices* e = kFamilyServices.expression;
    if (e)
        return e->get_text(expression, out);
    *out = nullptr;
    return 0;
}

static int expression_variable_count(FigObject* expression, int32_t* out)
{
    const ExpressionServices* e = kFamilyServices.expression;
    if (e)
        return e->get_variable_count(expression, out);
    *out = 0;
    return 0;
}

static int expression_variable(FigObject* expression, int32_t index, char** out)
{
    const ExpressionServices* e = kFamilyServices.expression;
    if (e)
        return e->get_variable(expression, index, out);
    *out = nullptr;
    return 0;
}

// The variable names of an expression, comma-separated, in *out (null when
// it has none): 1, or 0 when they cannot be read or copied.
static int expression_variable_names(FigObject* expression, char** out)
{
    // The names are appended to *out, so it must be null on entry, as obj_init_built_number makes
    // it. The variables x, y and z give "x,y,z". An expression without variables succeeds and
    // leaves *out null, which measure_expression_result accepts for a count of 0.
    int32_t count = 0;
    if (!expression_variable_count(expression, &count))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        char* name = nullptr;
        bool ok = expression_variable(expression, i, &name) && (i == 0 || str_append(out, ",")) &&
                  str_append(out, name);
        str_free(&name);
        if (!ok) {
            // Drops the half-built list, because a shorter list would later pair the wrong number
            // of names with the parents.
            str_free(out);
            return 0;
        }
    }
    return 1;
}

// Prepares a freshly made built number. The subtype and the parents must already be in place,
// since they decide whether variable names are gathered.
int obj_init_built_number(FigObject* number)
{
    BuiltNumberData* data = built_data(number);
    if (!data)
        return 0;
    data->value = NumberValue{};
    // The string pointers are overwritten, not released, so this may run only on kind data that
    // owns no strings yet; a second call would leak them.
    data->formula = nullptr;
    data->input_text = nullptr;
    data->result_text = nullptr;
    if (data->subtype != SUB_EXPRESSION_RESULT)
        return 1;
    FigObject* expression = obj_parent_at(number, 0);
    return obj_is_expression(expression) ? expression_variable_names(expression, &data->formula) : 0;
}

// Lends the stored string without copying it; it lasts until the formula is replaced or the number
// freed. Its meaning depends on the subtype: comma-separated variable names for an expression
// result, the formula itself for a calculator result, and an operation word such as "lte" for a
// condition.
const char* obj_number_formula(FigObject* number)
{
    BuiltNumberData* data = built_data(number);
    return data ? data->formula : nullptr;
}

// Stores the text that the next evaluation of an expression result receives. The copy is made
// before anything is released, so running out of memory changes nothing. A null text clears both
// strings.
int obj_set_number_input_text(FigObject* number, const char* text)
{
    BuiltNumberData* data = built_data(number);
    char* copy = nullptr;
    if (!data || (text && !str_dup_to(text, &copy)))
        return 0;
    str_free(&data->input_text);
    // The old result no longer belongs to the new input. With it gone, obj_get_number_display_text
    // falls back to the input text until an evaluation delivers a new result.
    str_free(&data->result_text);
    data->input_text = copy;
    return 1;
}

const char* obj_get_number_display_text(FigObject* number)
{
    BuiltNumberData* data = built_data(number);
    if (!data)
        return nullptr;
    return data->result_text ? data->result_text : data->input_text;
}

int obj_set_built_number_decimals(FigObject* number, int32_t decimals)
{
    BuiltNumberData* data = built_data(number);
    // Coordinates and equation coefficients refuse 0 decimals, by the same subtype range that
    // built_number_needs_decimals uses for obj_set_decimals; the two tests have to stay in step.
    // Unlike obj_set_decimals, this setter does not report the object as changed.
    if (!data || decimals < 0 || (decimals == 0 && subtype_between(number, SUB_X_COORDINATE, SUB_C_PARAM_CIRCLE)))
        return 0;
    data->value.decimals = decimals;
    return 1;
}

int obj_get_built_number_decimals(FigObject* number, int32_t* out)
{
    BuiltNumberData* data = built_data(number);
    if (!data || !out)
        return 0;
    *out = data->value.decimals;
    return 1;
}

int obj_number_is_proper(FigObject* obj)
{
    NumberValue record;
    return obj_get_number_value(obj, &record) && record.status == NUMBER_ORDINARY ? 1 : 0;
}

bool obj_is_user_change_counter(FigObject* obj)
{
    SymbolicNumberData* data = symbolic_data(obj);
    return data && str_equal(data->source, "object_user_change");
}

FigObject* fig_find_user_change_counter(const ObjectList* list)
{
    // Walks the list in order and returns the first match, so with several such counters the
    // earliest one wins. A null list gives null.
    for (FigObject* obj = list ? list->first : nullptr; obj; obj = obj->next)
        if (obj_is_user_change_counter(obj))
            return obj;
    return nullptr;
}

int obj_set_or_add_number(FigObject* number, int add, double value)
{
    const NumberValue* current = obj_number_value(number);
    if (!current)
        return 0;
    // The sum is checked by obj_set_number_value, which refuses a value that is not finite: adding
    // 1e308 to 1e308 overflows to infinity and leaves the number as it was.
    return obj_set_number_value(number, add ? current->value + value : value);
}

// ---- Parent rules -----------------------------------------------------------------------------

static bool is_full_line(FigObject* obj)
{
    // Starts at -1 so that only a shape actually reported as 0 counts as a full line.
    int32_t shape = -1;
    return obj_has_line(obj) && obj_get_line_shape(obj, &shape) && shape == 0;
}

static bool is_full_circle(FigObject* obj)
{
    return obj_is_circle(obj) && !obj_is_arc(obj);
}

static bool is_solid(FigObject* obj)
{
    return obj_is_polyhedron(obj) || obj_is_cylinder(obj) || obj_is_cone(obj) || obj_is_sphere(obj);
}

static bool all_numbers(FigObject* const* parents, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!obj_is_number(parents[i]))
            return false;
    return true;
}

static bool distance_parents_fit(FigObject* a, FigObject* b)
{
    // An object has no distance to itself as a built number. The remaining pairs may come in
    // either order: the swap puts a point first if there is one, and with no point among the two
    // the last test fails. measure_distance repeats the swap, because the stored parents keep the
    // order they were given in.
    if (a == b)
        return false;
    if (!obj_is_point(a))
        std::swap(a, b);
    return obj_is_point(a) && (obj_is_point(b) || is_full_line(b) || is_full_circle(b));
}

static bool counter_parents_fit(FigObject* const* parents, int32_t count)
{
    if (count < 2 || !(obj_is_polygon(parents[0]) || is_full_circle(parents[0])))
        return false;
    for (int32_t i = 1; i < count; ++i)
        if (!obj_is_point(parents[i]))
            return false;
    // Repeated points are refused, since measure_inside_counter walks the parents one by one and
    // would count the same point twice. The region at index 0 is left out of the comparison.
    return obj_parents_distinct(parents + 1, count - 1);
}

// The rule of one built-number subtype, for a present, non-empty array.
static bool built_parents_fit(int32_t subtype, FigObject* const* parents, int32_t count)
{
    FigObject* first = parents[0];
    bool one = count == 1;
    // These rules are the precondition of the measures below, several of which index parents[1] or
    // parents[2] without looking at the count. Loosening a case here means checking the measure
    // that serves it.
    switch (subtype) {
    case SUB_X_COORDINATE: case SUB_Y_COORDINATE:
        return one && obj_is_point(first);
    case SUB_A_PARAM_LINE: case SUB_B_PARAM_LINE: case SUB_SLOPE:
        return one && obj_has_line(first);
    case SUB_A_PARAM_CIRCLE: case SUB_B_PARAM_CIRCLE: case SUB_C_PARAM_CIRCLE:
        return one && obj_is_circle(first);
    case SUB_DISTANCE:
        return count == 2 && distance_parents_fit(first, parents[1]);
    case SUB_LENGTH:
        return one && (obj_is_segment(first) || obj_is_circle(first) || obj_is_polygon(first) ||
                       obj_is_facet(first) || obj_is_circle_sector(first));
    case SUB_AREA:
        return one && (is_full_circle(first) || obj_is_polygon(first) || obj_is_facet(first) ||
                       is_solid(first) || obj_is_net(first) || obj_is_circle_sector(first));
    case SUB_VOLUME:
        return one && is_solid(first);
    case SUB_ANGLE_3P:
        // The middle parent is the vertex of the angle and must differ from both others. The two
        // outer points may be the same object, which gives an angle of 0.
        return count == 3 && obj_is_point(first) && obj_is_point(parents[1]) && obj_is_point(parents[2]) &&
               parents[1] != first && parents[1] != parents[2];
    case SUB_ANGLE_ARC:
        return one && obj_is_arc(first);
    case SUB_ANGLE_ANGLE_MARK:
        return one && obj_is_anglemark(first);
    case SUB_ANGLE_SECTOR:
        return one && obj_is_circle_sector(first);
    case SUB_INSIDE_COUNTER:
        return counter_parents_fit(parents, count);
    case SUB_EXPRESSION_RESULT:
        // An expression without variables has itself as its only parent: all_numbers over zero
        // remaining entries is true. Whether the count matches the variables is checked on each
        // evaluation, not here.
        return obj_is_expression(first) && all_numbers(parents + 1, count - 1);
    case SUB_CALCULATOR_RESULT:
        return all_numbers(parents, count);
    case SUB_CONDITION:
        // Only the parents are judged. Whether the two values have types that the operation word
        // can compare is decided in condition_value, where a mismatch makes the number fail to
        // compute.
        return count == 2 && all_numbers(parents, 2);
    case SUB_BOOLEAN_NOT:
        return one && obj_is_number(first);
    case SUB_CARDINAL:
        return one && ((obj_is_composite(first) && !obj_is_fraction(first) && !obj_is_mcq_group(first)) ||
                       obj_is_container(first));
    case SUB_CONTAINER_PROPERTY:
        return count == 2 && obj_is_container(first) && obj_is_expression(parents[1]);
    case SUB_MCQ_RESULT:
        return one && (obj_is_mcq(first) || obj_is_mcq_group(first));
    case SUB_SLIDER_VALUE:
        return one && obj_is_slider(first);
    case SUB_NUMBER_COPY:
        return one && (obj_is_number(first) || obj_is_text_zone(first));
    default:
        return false;
    }
}

int obj_check_number_parents(int32_t kind, int32_t subtype, FigObject* const* parents, int32_t count)
{
    if (count < 0 || (count > 0 && !parents))
        return 0;
    // Null entries are turned away before any rule runs, so built_parents_fit can hand each parent
    // to the kind tests without checking it.
    for (int32_t i = 0; i < count; ++i)
        if (!parents[i])
            return 0;
    switch (kind) {
    case KIND_FREE_NUMBER: case KIND_SYMBOLIC_NUMBER: case KIND_FRACTION_TEXT:
        // Kinds without parents want a null array too: a non-null pointer with count 0 is refused.
        return count == 0 && !parents;
    case KIND_MACRO_NUMBER:
        return obj_macro_instance_parents_fit(parents, count);
    case KIND_BUILT_NUMBER:
        // A calculator formula may use no other number, and then the array must be null with count
        // 0. With an array present it falls under the common rule and needs at least one parent,
        // all of them numbers.
        if (subtype == SUB_CALCULATOR_RESULT && !parents)
            return count == 0;
        return count >= 1 && built_parents_fit(subtype, parents, count) ? 1 : 0;
    default:
        return 0;
    }
}

// The same check with its arguments in the order that FamilyOps::parents_valid calls for.
int obj_number_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    return obj_check_number_parents(kind, subtype, parents, count);
}

// ---- Measures -----------------------------------------------------------------------------------

// What a measure works with: its parents, the coordinate system it measures
// in (or null) and the record it fills.
struct Measure {
    // The number being measured. Copies, conditions, expression and calculator results read their
    // own stored strings or record through it; the inside counter uses it to choose the coordinate
    // frame.
    FigObject* number;
    // Borrowed from the number, not copied, so it has to stay unchanged while the measure runs.
    FigObject* const* parents;
    int32_t count;
    int32_t subtype;
    // Null for subtypes that uses_system leaves out, and also when the parents have no system;
    // in_system then hands world coordinates through.
    FigObject* system;
    // Filled while measuring and copied into the number only after success. Its status and type
    // start from the NumberValue defaults, so a measure sets only what differs.
    NumberValue result;
};

static bool uses_system(int32_t subtype)
{
    // The first test is a range, so it depends on the order of the subtype constants: one inserted
    // between SUB_X_COORDINATE and SUB_AREA would start using a system.
    return (subtype >= SUB_X_COORDINATE && subtype <= SUB_AREA) || subtype == SUB_ANGLE_3P ||
           subtype == SUB_INSIDE_COUNTER;
}

// The position in the measure's coordinate system; world coordinates when
// there is none or the conversion fails.
static Vec2 in_system(const Measure& m, Vec2 world)
{
    Vec2 coords;
    return m.system && obj_get_coords_in_coordsystem(m.system, &world, &coords) ? coords : world;
}

// Lengths and areas are in the figure's unit, or the system's when it is
// orthonormal; a skewed system has no unit.
static int32_t measured_dimension(const Measure& m, int32_t dimension)
{
    return !m.system || obj_coordsystem_is_orthonormal(m.system) ? dimension : 0;
}

static int measured_point(const Measure& m, FigObject* point, Vec2* out)
{
    Vec2 world;
    if (!obj_get_point(point, &world))
        return 0;
    *out = in_system(m, world);
    return 1;
}

static int measured_line(const Measure& m, FigObject* line, Vec2* p0, Vec2* p1)
{
    if (!obj_get_line_points(line, p0, p1))
        return 0;
    *p0 = in_system(m, *p0);
    *p1 = in_system(m, *p1);
    return 1;
}

static int measured_circle(const Measure& m, FigObject* circle, Vec2* centre, double* radius)
{
    if (!obj_get_circle_center_radius(circle, centre, radius))
        return 0;
    *centre = in_system(m, *centre);
    return 1;
}

// The vertices of a defined polygon in the measure's system, all of them in
// world coordinates when one cannot be converted.
static std::vector<Vec2> measured_vertices(const Measure& m, FigObject* polygon)
{
    int32_t count = 0;
    const Vec2* world = obj_get_polygon_points(polygon, &count);
    if (!world)
        return {};
    std::vector<Vec2> out(world, world + count);
    // One failed conversion discards all converted vertices. A mix of system and world coordinates
    // would give a perimeter that belongs to neither.
    for (int32_t i = 0; m.system && i < count; ++i)
        if (!obj_get_coords_in_coordsystem(m.system, &world[i], &out[i]))
            return std::vector<Vec2>(world, world + count);
    return out;
}

static int measured_perimeter(const Measure& m, FigObject* polygon, double* out)
{
    std::vector<Vec2> v = measured_vertices(m, polygon);
    // Failure to read the polygon arrives as an empty vector, which is why emptiness is tested
    // before the geometry call.
    return !v.empty() && geo_polygon_perimeter(v.data(), static_cast<int32_t>(v.size()), out) == 1;
}

// The sum of the triangles' areas, each corner in the measure's system.
static int measured_polygon_area(const Measure& m, FigObject* polygon, double* out)
{
    PolygonTriangle* triangles = nullptr;
    int32_t count = 0;
    if (!obj_get_polygon_triangles(polygon, &triangles, &count))
        return 0;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        Vec2 a = in_system(m, triangles[i].corners[0]);
        Vec2 b = in_system(m, triangles[i].corners[1]);
        Vec2 c = in_system(m, triangles[i].corners[2]);
        // Half the cross product of two sides. For the corners (0,0), (4,0), (0,3) it is |4·3 −
        // 0·0| / 2 = 6. The absolute value is taken per triangle, so a system that mirrors the
        // plane does not turn areas negative.
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
    }
    std::free(triangles);
    *out = sum;
    return 1;
}

static int set_value(Measure& m, double value, int32_t dimension)
{
    m.result.value = value;
    m.result.dimension = dimension;
    return 1;
}

static int measure_coordinate(Measure& m)
{
    Vec2 p;
    if (!measured_point(m, m.parents[0], &p))
        return 0;
    return set_value(m, m.subtype == SUB_X_COORDINATE ? p.x : p.y, 0);
}

// Gives a or b of y = a·x + b. Through (1,3) and (3,7), a = (7 − 3) / (3 − 1) = 2 and b = 3 − 1·2
// = 1.
static int measure_line_equation(Measure& m)
{
    Vec2 p0, p1;
    if (!measured_line(m, m.parents[0], &p0, &p1))
        return 0;
    bool a_wanted = m.subtype == SUB_A_PARAM_LINE;
    // Decided in the measure's own coordinates, so a line upright on the screen may still have a
    // slope in a turned system. The test also keeps the division below away from zero.
    if (std::fabs(p1.x - p0.x) < GEO_EPSILON) {
        // A vertical line has no finite slope; its b is where it stands.
        if (a_wanted)
            m.result.status = NUMBER_INFINITE;
        return set_value(m, a_wanted ? 0.0 : p0.x, 0);
    }
    double a = (p1.y - p0.y) / (p1.x - p0.x);
    return set_value(m, a_wanted ? a : p0.y - p0.x * a, 0);
}

static int measure_circle_equation(Measure& m)
{
    Vec2 c;
    double r = 0.0;
    if (!measured_circle(m, m.parents[0], &c, &r))
        return 0;
    // The coefficients of x² + y² + a·x + b·y + c = 0. For centre (1,2) and radius 3 they are a =
    // −2, b = −4 and c = 1 + 4 − 9 = −4.
    switch (m.subtype) {
    case SUB_A_PARAM_CIRCLE: return set_value(m, -2.0 * c.x, 0);
    case SUB_B_PARAM_CIRCLE: return set_value(m, -2.0 * c.y, 0);
    default: return set_value(m, c.x * c.x + c.y * c.y - r * r, 0);
    }
}

static int distance_to_circle(const Measure& m, const Vec2& p, FigObject* circle, double* out)
{
    Vec2 c;
    double r = 0.0, angle = 0.0;
    if (!measured_circle(m, circle, &c, &r))
        return 0;
    int found = geo_project_point_on_circle(&c, &p, nullptr, &angle, out, r);
    if (found == 0) {
        *out = r;  // from the centre every point of the circle is as near
        return 1;
    }
    // A circle without a positive radius has nothing to project on and is measured as its centre
    // point. With a positive radius, −1 stays a failure.
    if (found == -1 && r <= 0.0)
        return geo_distance(&c, out, &p) == 1;
    return found == 1;
}

static int measure_distance(Measure& m)
{
    FigObject* point = m.parents[0];
    FigObject* other = m.parents[1];
    // Brings the point to the front, whichever way round the parents were stored, so the branches
    // below need to look only at the other object.
    if (!obj_is_point(point))
        std::swap(point, other);
    Vec2 p;
    double d = 0.0;
    if (!measured_point(m, point, &p))
        return 0;
    if (obj_is_point(other)) {
        Vec2 q;
        if (!measured_point(m, other, &q) || geo_distance(&p, &d, &q) != 1)
            return 0;
    } else if (obj_has_line(other)) {
        Vec2 p0, p1;
        double t = 0.0;
        if (!measured_line(m, other, &p0, &p1) || geo_project_point_on_line(&p0, &p1, 0, &p, nullptr, &t, &d) != 1)
            return 0;
    } else if (!distance_to_circle(m, p, other, &d)) {
        return 0;
    }
    return set_value(m, d, measured_dimension(m, 1));
}

static double swept_angle(FigObject* arc)
{
    const ArcData* data = obj_arc_data(arc);
    return data ? std::fabs(data->sweep) : 0.0;
}

static int measure_length(Measure& m)
{
    FigObject* x = m.parents[0];
    double length = 0.0;
    if (obj_is_segment(x)) {
        Vec2 p0, p1;
        if (!measured_line(m, x, &p0, &p1) || geo_distance(&p0, &length, &p1) != 1)
            return 0;
    } else if (obj_is_circle(x)) {
        Vec2 c;
        double r = 0.0;
        if (!measured_circle(m, x, &c, &r))
            return 0;
        // Arcs also answer to obj_is_circle, so the arc test has to sit inside this branch;
        // otherwise an arc would be given the whole circumference.
        if (obj_is_arc(x))
            length = std::fabs(r) * swept_angle(x);
        else
            length = r > 0.0 ? GEO_TWO_PI * r : 0.0;
    } else if (obj_is_polygon(x)) {
        if (!measured_perimeter(m, x, &length))
            return 0;
    } else if (const ArcData* sector = obj_get_circle_sector_arc(x)) {
        const double r = std::fabs(sector->radius);
        // The curved side plus the two straight ones. Radius 2 and a sweep of π/2 give 2·π/2 + 2·2
        // = π + 4, about 7.14.
        length = r * std::fabs(sector->sweep) + 2.0 * r;
    } else if (!obj_facet_measure(x, 0, &length)) {
        return 0;
    }
    return set_value(m, length, measured_dimension(m, 1));
}

static int measure_area(Measure& m)
{
    Vec2 c;
    double r = 0.0;
    if (obj_is_polygon(m.parents[0])) {
        double area = 0.0;
        return measured_polygon_area(m, m.parents[0], &area) && set_value(m, area, measured_dimension(m, 2));
    }
    // Half the squared radius times the sweep: radius 2 and a sweep of π/2 give 0.5·4·π/2 = π. The
    // sign of the sweep only tells the direction, so it is dropped.
    if (const ArcData* sector = obj_get_circle_sector_arc(m.parents[0]))
        return set_value(m, 0.5 * sector->radius * sector->radius * std::fabs(sector->sweep),
                         measured_dimension(m, 2));
    if (is_solid(m.parents[0])) {
        double area = 0.0;
        return solid_measure(m.parents[0], 0, &area) && set_value(m, area, measured_dimension(m, 2));
    }
    double area = 0.0;
    // Facets and nets are tried by asking for their area rather than by kind. A refusal from both
    // falls through to the circle below.
    if (obj_facet_measure(m.parents[0], 1, &area) || obj_net_area(m.parents[0], &area))
        return set_value(m, area, measured_dimension(m, 2));
    // The test for a full circle excludes arcs, which enclose no area of their own.
    if (!is_full_circle(m.parents[0]) || !measured_circle(m, m.parents[0], &c, &r))
        return 0;
    return set_value(m, r > 0.0 ? GEO_PI * r * r : 0.0, measured_dimension(m, 2));
}

static int measure_volume(Measure& m)
{
    double volume = 0.0;
    // Volumes are computed without a coordinate system, so the dimension is 3 outright and does
    // not pass through measured_dimension.
    return solid_measure(m.parents[0], 1, &volume) && set_value(m, volume, 3);
}

// Works on the line's world points, whereas the a coefficient in measure_line_equation is taken in
// the coordinate system. The two can differ for the same line.
static int measure_slope(Measure& m)
{
    Vec2 p0, p1;
    double slope = 0.0;
    if (!obj_get_line_points(m.parents[0], &p0, &p1))
        return 0;
    int answer = geo_line_slope(&p0, &slope, &p1);
    if (answer == 1)
        return set_value(m, slope, 0);
    // The codes −3 and −4 report the two vertical directions. Every other code than these and 1
    // means that no slope could be found.
    if (answer != -3 && answer != -4)
        return 0;
    // Vertical: infinite, with the sign of the direction it goes.
    m.result.status = NUMBER_INFINITE;
    // The record keeps a finite number beside the infinite status, so code that reads only the
    // value still sees the right sign.
    return set_value(m, answer == -3 ? 1e100 : -1e100, 0);
}

static int set_angle(Measure& m, double radians)
{
    // Angles are stored in degrees and marked so, which lets obj_number_parameter convert them
    // back when they serve as a parameter. The argument is in radians.
    m.result.value_type = NUMBER_DEGREES;
    return set_value(m, radians / GEO_DEGREES_TO_RADIANS, 0);
}

static int measure_angle_3pts(Measure& m)
{
    Vec2 a, o, b;
    double g = 0.0;
    if (!measured_point(m, m.parents[0], &a) || !measured_point(m, m.parents[1], &o) ||
        !measured_point(m, m.parents[2], &b) || geo_oriented_angle(&a, &g, &o, &b) < 0)
        return 0;
    // Folds the oriented angle into the range 0 to 180 degrees, so the order of the outer points
    // does not matter: 270° becomes 360° − 270° = 90°.
    return set_angle(m, g > GEO_PI ? GEO_TWO_PI - g : g);
}

// The stored arc of an arc, an angle mark or a circle sector.
static const ArcData* stored_arc(FigObject* obj)
{
    // Asks each family in turn and takes the first arc offered, so measure_arc_angle needs no
    // branch on the kind. The arc still belongs to the object.
    if (const ArcData* arc = obj_arc_data(obj))
        return arc;
    if (const ArcData* mark = obj_get_anglemark_arc(obj))
        return mark;
    return obj_get_circle_sector_arc(obj);
}

static int measure_arc_angle(Measure& m)
{
    const ArcData* arc = stored_arc(m.parents[0]);
    if (!arc)
        return 0;
    double g = std::fabs(arc->sweep);
    // Takes off full turns until at most one remains: 450° becomes 90°, while exactly 360° stays
    // 360° because the comparison is strict.
    while (g > GEO_TWO_PI)
        g -= GEO_TWO_PI;
    return set_angle(m, g);
}

// A point counts when it was built inside or on the region, or else lies in
// it (within 1e-8 of a circle, in the system's metric).
static bool counts_inside(FigObject* region, FigObject* point, const Vec2& centre, double radius)
{
    // Points constructed in or on the region count by construction. Rounding might place a point
    // on the border slightly outside, and the count would flicker while the figure is dragged.
    if ((point->kind == KIND_POINT_IN && obj_parent_at(point, 0) == region) || obj_point_lies_on(point, region))
        return true;
    Vec2 p;
    double d = 0.0;
    // The tolerance lets the border count: for radius 5, a distance of 5.000000001 exceeds it by
    // 1e-9 and is still inside.
    return obj_get_point(point, &p) && geo_distance(&centre, &d, &p) == 1 && d - radius <= GEO_EPSILON;
}

// A point counts in a polygon when built in or on it, or else lies in it.
static bool counts_inside_polygon(FigObject* region, FigObject* point, const PolygonData* polygon)
{
    if ((point->kind == KIND_POINT_IN && obj_parent_at(point, 0) == region) || obj_point_lies_on(point, region))
        return true;
    Vec2 p;
    int inside = 0;
    return obj_get_point(point, &p) &&
           geo_point_in_polygon(&p, polygon->vertices, polygon->count, polygon->convex, &inside) == 1 && inside;
}

static int measure_inside_counter(Measure& m)
{
    FigObject* region = m.parents[0];
    Vec2 centre;
    double radius = 0.0;
    const PolygonData* polygon = obj_polygon_data(region);
    if (polygon) {
        int32_t n = 0;
        // The returned vertices are not needed; the call asks whether the polygon can be read at
        // all. The loop then uses the stored PolygonData, which also has the convex flag.
        if (!obj_get_polygon_points(region, &n))
            return 0;
    } else if (!is_full_circle(region) || !obj_get_circle_center_radius(region, &centre, &radius)) {
        return 0;
    }
    // A named local, so the frame lasts through the whole loop and ends on return. A scope object
    // without a name would be gone after its own statement.
    CoordFrameScope frame(m.number);
    int32_t inside = 0;
    for (int32_t i = 1; i < m.count; ++i) {
        FigObject* p = m.parents[i];
        if (!obj_is_defined(p))
            continue;
        if (polygon ? counts_inside_polygon(region, p, polygon) : counts_inside(region, p, centre, radius))
            ++inside;
    }
    return set_value(m, inside, 0);
}

static int measure_cardinal(Measure& m)
{
    int32_t count = obj_count_leaf_members(m.parents[0], 1);
    // A negative answer means the members could not be counted. An empty collection is a valid 0.
    return count >= 0 ? set_value(m, count, 0) : 0;
}

// Defined only while some answer of the question is ticked.
static int measure_mcq_result(Measure& m)
{
    const QuestionServices* q = obj_question_services(m.parents[0]);
    double score = 0;
    return q && q->score(m.parents[0], &score) ? set_value(m, score, 0) : 0;
}

static int measure_container_property(Measure& m)
{
    char* text = nullptr;
    // The property name comes from the text of the second parent, read afresh on each computation,
    // so editing that expression changes which property is summed.
    if (m.count < 2 || !expression_text(m.parents[1], &text) || !text)
        return 0;
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        ++start;
    size_t n = std::strlen(start);
    while (n > 0 && (start[n - 1] == ' ' || start[n - 1] == '\t'))
        --n;
    // Copies one character beyond the trimmed name to make room for the terminator written below.
    // For "  area " the start moves to "area ", n drops from 5 to 4, five characters are copied
    // and name[4] becomes the end. Text made only of blanks gives n = 0 and no name, and the
    // measure fails.
    char* name = n ? static_cast<char*>(mem_dup(start, n + 1)) : nullptr;
    str_free(&text);
    if (!name)
        return 0;
    name[n] = '\0';
    double sum = 0.0;
    int ok = container_sum_property(obj_container_data(m.parents[0]), name, &sum);
    str_free(&name);
    return ok ? set_value(m, sum, 0) : 0;
}

static int value_sign(double x)
{
    // Differences within GEO_EPSILON count as zero. All the comparisons of condition_value rest on
    // this, so they agree with each other: two values 1e-9 apart are "eq", "lte" and "gte", but
    // neither "lt" nor "gt".
    return x > GEO_EPSILON ? 1 : (x < -GEO_EPSILON ? -1 : 0);
}

// The comparisons need operands of one type, the logical operations two
// booleans; any other word fails (-1).
static int condition_value(const char* word, const NumberValue& a, const NumberValue& b)
{
    bool a_bool = a.value_type == NUMBER_BOOLEAN, b_bool = b.value_type == NUMBER_BOOLEAN;
    int s = value_sign(a.value - b.value);
    // Two booleans may be compared as well, as 1 and 0, so True "gt" False holds. Numbers that are
    // not boolean compare by value alone, whatever their units: 90 degrees equals a plain 90.
    if (a_bool == b_bool) {
        if (str_equal(word, "eq")) return s == 0;
        if (str_equal(word, "neq")) return s != 0;
        if (str_equal(word, "lt")) return s < 0;
        if (str_equal(word, "lte")) return s <= 0;
        if (str_equal(word, "gt")) return s > 0;
        if (str_equal(word, "gte")) return s >= 0;
    }
    if (!a_bool || !b_bool)
        return -1;
    int sa = value_sign(a.value), sb = value_sign(b.value);
    if (str_equal(word, "and")) return sa != 0 && sb != 0;
    if (str_equal(word, "or")) return sa != 0 || sb != 0;
    if (str_equal(word, "xor")) return (sa != 0) != (sb != 0);
    return -1;
}

static int set_boolean(Measure& m, bool value)
{
    m.result.value_type = NUMBER_BOOLEAN;
    return set_value(m, value ? 1.0 : 0.0, 0);
}

static int measure_condition(Measure& m)
{
    NumberValue a, b;
    // An undefined or infinite operand makes the condition itself fail, instead of giving it a
    // False that would look like an answer.
    if (!obj_get_number_value(m.parents[0], &a) || !obj_get_number_value(m.parents[1], &b) ||
        a.status != NUMBER_ORDINARY || b.status != NUMBER_ORDINARY)
        return 0;
    int value = condition_value(obj_number_formula(m.number), a, b);
    // The three outcomes are kept apart here: −1 is an operation that does not apply and fails the
    // measure, while 0 and 1 become the boolean values.
    return value < 0 ? 0 : set_boolean(m, value == 1);
}

static int measure_not(Measure& m)
{
    NumberValue a;
    // Only a boolean can be negated; a plain 0 or 1 is refused.
    if (!obj_get_number_value(m.parents[0], &a) || a.status != NUMBER_ORDINARY || a.value_type != NUMBER_BOOLEAN)
        return 0;
    return set_boolean(m, std::fabs(a.value) <= GEO_EPSILON);
}

// The copy that the fraction term text shows; null when it shows another
// kind of number or nothing.
static FigObject* copy_shown_by(FigObject* term)
{
    // Looks only at the first reference of the term. A term that shows a number of another subtype
    // gives null, and the fraction rules then leave that side alone.
    FigObject* shown = obj_reference_at(0, term);
    const BuiltNumberData* data = shown ? built_data(shown) : nullptr;
    return data && data->subtype == SUB_NUMBER_COPY ? shown : nullptr;
}

// A copy shown in a fraction is a plain term: no dimension, and a
// denominator of 0 leaves the denominator's and the numerator's copies
// undefined.
static void apply_fraction_term_rules(Measure& m, NumberValue* own)
{
    FigObject* term = obj_referrer_at(0, m.number);
    if (!obj_number_in_fraction_term(m.number))
        return;
    m.result.dimension = 0;
    m.result.term_word = 0;
    FigObject* fraction = obj_owning_fraction(term);
    if (obj_number_in_denominator(m.number)) {
        if (m.result.value != 0)
            return;
        m.result.status = NUMBER_UNDEFINED;
        // Written to the live record at once, before obj_compute_measure stores m.result. The
        // numerator is recomputed two lines below and reads this status, so setting it later would
        // leave the numerator defined above a zero denominator.
        own->status = NUMBER_UNDEFINED;
        if (FigObject* numerator = copy_shown_by(obj_get_fraction_numerator(fraction)))
            obj_compute_measure(numerator);
        return;
    }
    FigObject* denominator = copy_shown_by(obj_get_fraction_denominator(fraction));
    const NumberValue* below = denominator ? obj_number_value(denominator) : nullptr;
    // Sets the status either way, so a numerator returns to ordinary once its denominator has
    // recovered. An infinite source therefore also shows as ordinary in a numerator.
    m.result.status = below && below->status == NUMBER_UNDEFINED ? NUMBER_UNDEFINED : NUMBER_ORDINARY;
}

static int measure_copy(Measure& m)
{
    if (!obj_get_number_value(m.parents[0], &m.result))
        return 0;
    // The live record is updated here, ahead of the store in obj_compute_measure, since
    // apply_fraction_term_rules may compute another copy that looks at it. The copy keeps its own
    // decimals, which are a display choice and not part of the source's value.
    NumberValue* own = obj_number_value(m.number);
    int32_t decimals = own->decimals;
    *own = m.result;
    own->decimals = decimals;
    apply_fraction_term_rules(m, own);
    return 1;
}

// The comma-separated names of the formula in place, split into names[]:
// the count found, or -1 when there are more than `capacity`.
static int32_t split_names(char* formula, char** names, int32_t capacity)
{
    if (!formula || !*formula)
        return 0;
    int32_t count = 0;
    for (char* p = formula;;) {
        // Tested before each store, so names[] is not written past its end. With capacity 2, "a,b"
        // returns 2, while "a,b,c" fills both slots and returns −1 when the third name begins. The
        // commas are overwritten, hence callers pass a copy of the formula.
        if (count == capacity)
            return -1;
        names[count++] = p;
        char* comma = std::strchr(p, ',');
        if (!comma)
            return count;
        *comma = '\0';
        p = comma + 1;
    }
}

// The expression evaluated with its variables' numbers, the parents after
// it, in the order of the names that the number keeps.
// A π multiple from the calculator is stored as a plain value.
static int measure_calculator_result(Measure& m)
{
    const BuiltNumberData* data = built_data(m.number);
    const CalculatorServices* calculator = kFamilyServices.calculator;
    if (!calculator || !data->formula || !*data->formula ||
        !calculator->evaluate(data->formula, m.count, m.parents, &m.result))
        return 0;
    if (m.result.value_type == NUMBER_PI)
        m.result.value_type = NUMBER_PLAIN;
    // The calculator may finish with an undefined or infinite result; that fails the measure, and
    // the number's former record stays in place.
    return m.result.status == NUMBER_ORDINARY ? 1 : 0;
}

static int measure_expression_result(Measure& m)
{
    BuiltNumberData* data = built_data(m.number);
    FigObject* expression = m.parents[0];
    const ExpressionServices* ops = kFamilyServices.expression;
    int32_t variables = 0;
    // The parents after the expression must match its variables one to one. An expression edited
    // to use more or fewer variables therefore makes the number fail until its parents agree
    // again.
    if (!ops || !expression_variable_count(expression, &variables) ||
        variables != m.count - 1)
        return 0;
    char* formula = nullptr;
    // The stored list is duplicated because split_names cuts it up in place, and it is needed
    // whole for the next evaluation.
    if (variables > 0 && (!data->formula || !str_dup_to(data->formula, &formula) || !formula))
        return 0;
    // Sixteen variables need no allocation; more go on the heap.
    const char* local_names[16];
    NumberValue local_values[16];
    bool wide = variables > 16;
    char** names = wide ? static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * variables))
                        : const_cast<char**>(local_names);
    NumberValue* values = wide ? static_cast<NumberValue*>(mem_alloc_zeroed(sizeof(NumberValue) * variables))
                               : local_values;
    // Demands exactly as many names as variables. With the formula "a,b" and the parents
    // {expression, n1, n2}, names becomes a, b and the loop below loads n1, n2 beside them. A
    // failed heap allocation also ends up here as ok = 0.
    int ok = names && values && split_names(formula, names, variables) == variables;
    for (int32_t i = 0; ok && i < variables; ++i)
        ok = obj_get_number_value(m.parents[i + 1], &values[i]);
    char* draws = nullptr;
    if (ok)
        ok = ops->evaluate(expression, variables, names, values, data->input_text, &m.result, &draws);
    if (wide) {
        mem_free(names);
        mem_free(values);
    }
    // The names point into this copy, so it may be released only after the evaluation has used
    // them.
    str_free(&formula);
    // The input text serves one evaluation and is dropped whether or not that succeeded. The early
    // returns above do not reach this line and keep it.
    str_free(&data->input_text);
    if (ok) {
        str_free(&data->result_text);
        // Ownership of the text passes to the number, which releases it in obj_number_free_data.
        // After a failure the former result_text stays.
        data->result_text = draws;
    } else {
        str_free(&draws);
    }
    return ok;
}

static int measure_by_subtype(Measure& m)
{
    switch (m.subtype) {
    case SUB_X_COORDINATE: case SUB_Y_COORDINATE:
        return measure_coordinate(m);
    case SUB_A_PARAM_LINE: case SUB_B_PARAM_LINE:
        return measure_line_equation(m);
    case SUB_A_PARAM_CIRCLE: case SUB_B_PARAM_CIRCLE: case SUB_C_PARAM_CIRCLE:
        return measure_circle_equation(m);
    case SUB_DISTANCE: return measure_distance(m);
    case SUB_LENGTH: return measure_length(m);
    case SUB_AREA: return measure_area(m);
    case SUB_VOLUME: return measure_volume(m);
    case SUB_SLOPE: return measure_slope(m);
    case SUB_ANGLE_3P: return measure_angle_3pts(m);
    case SUB_ANGLE_ARC:
    case SUB_ANGLE_ANGLE_MARK:
    case SUB_ANGLE_SECTOR: return measure_arc_angle(m);
    case SUB_INSIDE_COUNTER: return measure_inside_counter(m);
    case SUB_CARDINAL: return measure_cardinal(m);
    case SUB_MCQ_RESULT: return measure_mcq_result(m);
    case SUB_CONTAINER_PROPERTY: return measure_container_property(m);
    case SUB_CONDITION: return measure_condition(m);
    case SUB_BOOLEAN_NOT: return measure_not(m);
    case SUB_NUMBER_COPY: return measure_copy(m);
    case SUB_EXPRESSION_RESULT: return measure_expression_result(m);
    case SUB_CALCULATOR_RESULT: return measure_calculator_result(m);
    default:
        // Sliders are measured by their own family.
        return 0;
    }
}

// Brings a built number up to date; also called directly by the fraction rules. On failure it
// returns 0 and data->value is not replaced, so whoever shows the number must look at whether it
// is defined, as obj_number_to_text does, and not at the record alone.
int obj_compute_measure(FigObject* number)
{
    BuiltNumberData* data = built_data(number);
    if (!data)
        return 0;
    Measure m = {number, number->parents, number->parent_count, data->subtype, nullptr, NumberValue{}};
    // A calculator result is the one subtype that may have no parents; the others would read
    // parents[0].
    if ((m.count <= 0 || !m.parents) && m.subtype != SUB_CALCULATOR_RESULT)
        return 0;
    if (m.subtype < SUB_X_COORDINATE || m.subtype > SUB_NUMBER_COPY)
        return 0;
    if (uses_system(m.subtype)) {
        bool together = m.subtype == SUB_DISTANCE || m.subtype == SUB_ANGLE_3P;
        // Distances and three-point angles relate several objects, so they need a system common to
        // all parents. The other measures take that of their first parent.
        m.system = together ? obj_find_common_coordsystem(m.parents, m.count) : obj_get_first_coordsystem(m.parents[0]);
        // Coordinates and equation coefficients need a usable system and fail in a degenerate one.
        // The measures after that range go on, with in_system falling back to world coordinates
        // when a conversion fails.
        if (m.system && m.subtype <= SUB_C_PARAM_CIRCLE && obj_coordsystem_is_degenerate(m.system))
            return 0;
    }
    if (!measure_by_subtype(m))
        return 0;
    // The number of decimals belongs to the number, not to the measure. Without this line each
    // computation would reset what the user chose.
    m.result.decimals = data->value.decimals;
    data->value = m.result;
    return 1;
}

// ---- Text form ------------------------------------------------------------------------------------

enum { NUMBER_TEXT_SIZE = 400 };  // a fixed six-decimal form of any double fits

static bool fixed_text(double x, int decimals, char* out)
{
    // Always writes a point, whatever the locale; obj_number_to_text relies on that when it puts
    // in the separator. The last byte is held back because to_chars adds no terminator.
    std::to_chars_result r = std::to_chars(out, out + NUMBER_TEXT_SIZE - 1, x, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return false;
    *r.ptr = '\0';
    return true;
}

// A whole value with all its digits: a value past the 32-bit range keeps
// them instead of wrapping, and zero has no sign.
static bool whole_text(double n, char* out)
{
    return fixed_text(n == 0.0 ? 0.0 : n, 0, out);
}

static void append_padded(char* out, int32_t value)
{
    char digits[6] = {'0', '0', '0', '0', '0', '\0'};
    // Fills the digits from the right over five zeros: 42 becomes "00042". The value must lie
    // between 0 and 99999, as higher digits would be lost.
    for (int i = 4; i >= 0 && value > 0; --i, value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    std::strcat(out, digits);
}

static bool mentions_pi(const char* text)
{
    return text && (std::strstr(text, "pi") || std::strstr(text, "\xCF\x80"));
}

// Results of texts that show π keep their trailing zeros.
static bool trims_zeros(FigObject* obj)
{
    int32_t subtype = obj_number_build_subtype(obj);
    if (subtype == SUB_CALCULATOR_RESULT)
        return !mentions_pi(obj_number_formula(obj));
    // Other subtypes and free numbers trim. For an expression result the text of the expression is
    // searched, since its own formula holds only the variable names.
    if (subtype != SUB_EXPRESSION_RESULT)
        return true;
    char* text = nullptr;
    bool shows_pi = expression_text(obj_parent_at(obj, 0), &text) && mentions_pi(text);
    str_free(&text);
    return !shows_pi;
}

static bool value_text(FigObject* obj, const NumberValue& record, char* out)
{
    double x = record.value;
    double n = std::trunc(x);
    if (x == n)
        return whole_text(n, out);
    // Six decimals, rounded. Trimming then turns 2.5 from "2.500000" into "2.5", and 2.0000001
    // from "2.000000" into "2". For −0.0000001 the text goes from "-0.000000" to "-0" and ends as
    // "0".
    if (!fixed_text(x, 6, out))
        return false;
    if (trims_zeros(obj)) {
        size_t length = std::strlen(out);
        while (length > 0 && out[length - 1] == '0')
            out[--length] = '\0';
        // A value that rounds to a whole number at six decimals shows that
        // number, not a bare point (and no sign on zero).
        if (length > 0 && out[length - 1] == '.')
            out[--length] = '\0';
        if (std::strcmp(out, "-0") == 0)
            std::strcpy(out, "0");
        return true;
    }
    if (record.value_type != NUMBER_PLAIN)
        return true;
    // Ten decimals, cut off and not rounded, taken as two groups of five because ten digits would
    // not fit a 32-bit integer. For 2.5, c = 50000, d = 50000 and e = 0, which gives
    // "2.5000000000".
    double c = std::fabs(x - n) * 100000.0;
    double d = std::trunc(c);
    double e = std::trunc(std::fabs(c - d) * 100000.0);
    out[0] = '\0';
    // Between −1 and 0 the whole part is zero and whole_text writes it without a sign, so the
    // minus has to be put first: −0.5 becomes "-0.5000000000". From −1 downwards the whole part
    // brings its own sign.
    if (x < 0.0 && x > -1.0)
        std::strcat(out, "-");
    size_t at = std::strlen(out);
    if (!whole_text(n, out + at))
        return false;
    std::strcat(out, ".");
    append_padded(out, static_cast<int32_t>(d));
    append_padded(out, static_cast<int32_t>(e));
    return true;
}

static bool number_text(FigObject* obj, const NumberValue& record, char* out)
{
    // The status is tested before the type, so an undefined boolean shows "?" and not "False".
    if (record.status == NUMBER_UNDEFINED) {
        std::strcpy(out, "?");
        return true;
    }
    if (record.value_type == NUMBER_BOOLEAN) {
        std::strcpy(out, record.value > 0.0 ? "True" : "False");
        return true;
    }
    if (record.value_type == NUMBER_PI) {
        std::strcpy(out, record.value >= 0.0 ? "\xCF\x80" : "-\xCF\x80");
        return true;
    }
    return value_text(obj, record, out);
}

// The process-wide number-format texts, the decimal separator first.
static char* g_formats[NUMBER_FORMAT_COUNT] = {};

// Replaces all the format texts together. Entries beyond count and null entries are cleared, so a
// count of 0 resets everything.
int num_set_formats(const char* const* texts, int32_t count)
{
    if (count < 0 || count > NUMBER_FORMAT_COUNT || (count > 0 && !texts))
        return 0;
    char* copies[NUMBER_FORMAT_COUNT] = {};
    for (int32_t i = 0; i < count; ++i) {
        // All copies are made before any stored text is touched; if one fails, the finished ones
        // are released and the old formats stay complete.
        if (texts[i] && !str_dup_to(texts[i], &copies[i])) {
            for (char*& c : copies)
                str_free(&c);
            return 0;
        }
    }
    for (int32_t i = 0; i < NUMBER_FORMAT_COUNT; ++i) {
        str_free(&g_formats[i]);
        g_formats[i] = copies[i];
    }
    return 1;
}

const char* num_decimal_separator(void)
{
    // An empty separator counts as none, and the point then stays. The pointer is the stored text
    // itself and is invalid after the next num_set_formats.
    return g_formats[0] && *g_formats[0] ? g_formats[0] : nullptr;
}

const char* num_format_text(int32_t index)
{
    return index >= 0 && index < NUMBER_FORMAT_COUNT ? g_formats[index] : nullptr;
}

int obj_number_to_text(FigObject* obj, NumberValue* out_record, char** out_text)
{
    if (out_record) {
        *out_record = NumberValue{};
        // Set first, so each early return leaves the caller with an undefined record. The real
        // record is handed over only when everything else has succeeded.
        out_record->status = NUMBER_UNDEFINED;
    }
    if (!obj_number_value(obj))
        return 0;
    int defined = obj_is_defined(obj);
    NumberValue record = *obj_number_value(obj);
    // Changes only the local copy: the stored record keeps its last value while the number is
    // undefined, but the text becomes "?".
    if (!defined)
        record.status = NUMBER_UNDEFINED;
    char text[NUMBER_TEXT_SIZE + 16];
    if (!number_text(obj, record, text))
        return 0;
    if (out_text) {
        const char* separator = num_decimal_separator();
        // Works on the finished text, where the only point is the decimal one: with "," as
        // separator, "3.5" becomes "3,5". The result is appended to what *out_text holds, so the
        // caller must initialise that pointer.
        char* shown = separator ? str_replace_all(text, ".", separator) : nullptr;
        bool ok = separator ? shown && str_append(out_text, shown) : str_append(out_text, text);
        str_free(&shown);
        if (!ok)
            return 0;
    }
    if (out_record)
        *out_record = record;
    return 1;
}

// A coordinate or a count reads its parents without being built on them.
static int number_delete_keeps_parents(FigObject* number)
{
    if (number->kind != KIND_BUILT_NUMBER)
        return 0;
    int32_t subtype = obj_number_build_subtype(number);
    return subtype == SUB_X_COORDINATE || subtype == SUB_Y_COORDINATE || subtype == SUB_INSIDE_COUNTER;
}

// The keys a number's data chooses: the two symbolic numbers with a role
// of their own, then one per operation word of a condition, which follows
// the condition's prefix.
constexpr const char* kNumberRelationKeys[] = {
    "relation_number_free_symbolic_timer",
    "relation_number_free_symbolic_user_change",
    "relation_number_built_condition_result_eq",
    "relation_number_built_condition_result_neq",
    "relation_number_built_condition_result_lt",
    "relation_number_built_condition_result_lte",
    "relation_number_built_condition_result_gt",
    "relation_number_built_condition_result_gte",
    "relation_number_built_condition_result_and",
    "relation_number_built_condition_result_or",
    "relation_number_built_condition_result_xor",
    nullptr,
};
// Index of the first condition key in the table above. A key added for a symbolic number before
// them means raising it.
constexpr int32_t kFirstConditionKey = 2;
constexpr const char* kConditionPrefix = "relation_number_built_condition_result_";

static const char* number_relation_key(FigObject* obj)
{
    if (obj->kind == KIND_SYMBOLIC_NUMBER) {
        const char* source = static_cast<SymbolicNumberData*>(obj_kind_data(obj))->source;
        if (str_equal(source, "timer"))
            return kNumberRelationKeys[0];
        return str_equal(source, "object_user_change") ? kNumberRelationKeys[1] : nullptr;
    }
    if (obj->kind != KIND_BUILT_NUMBER || obj_number_build_subtype(obj) != SUB_CONDITION)
        return nullptr;
    const char* word = static_cast<BuiltNumberData*>(obj_kind_data(obj))->formula;
    size_t prefix = std::strlen(kConditionPrefix);
    // Compares the whole rest of the key after the prefix, so "lt" does not match the key ending
    // in "lte". A new operation word needs an entry in the table as well as a branch in
    // condition_value.
    for (const char* const* key = kNumberRelationKeys + kFirstConditionKey; word && *key; ++key)
        if (str_equal(*key + prefix, word))
            return *key;
    return nullptr;
}

constexpr FamilyOps number_family_ops = [] {
    // Entries not assigned below stay null from this initialisation.
    FamilyOps ops = {};
    ops.compute = obj_compute_measure;
    ops.parents_valid = obj_number_parents_valid;
    ops.free_data = obj_number_free_data;
    ops.build_subtype = obj_number_build_subtype;
    ops.delete_keeps_parents = number_delete_keeps_parents;
    ops.relation_key = number_relation_key;
    ops.relation_keys = kNumberRelationKeys;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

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
    // The number must pass acc_current first, whereas obj_number_formula reads the stored text as
    // it stands. The caller receives a copy here, not the stored string.
    if (!out || !acc_current(obj) || obj->kind != KIND_BUILT_NUMBER)
        return acc_fail(out);
    return acc_copy_text(static_cast<BuiltNumberData*>(obj_kind_data(obj))->formula, out);
}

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
    // A free number keeps its own decimals and takes the rest of the record. A symbolic number
    // below takes the record whole, decimals included.
    case KIND_FREE_NUMBER: {
        int32_t decimals = value->decimals;
        *value = *record;
        value->decimals = decimals;
        return acc_changed(obj);
    }
    case KIND_SYMBOLIC_NUMBER:
        *value = *record;
        return acc_changed(obj);
    default:
        // Widgets with a value of their own clamp and snap it themselves.
        if (!kFamilyServices.own_value || !kFamilyServices.own_value->set_record(obj, record))
            return 0;
        return acc_changed(obj);
    }
}

int obj_set_number_value(FigObject* obj, double value)
{
    const NumberValue* current = obj_number_value(obj);
    if (!current || !std::isfinite(value))
        return 0;
    // Starts from the current record, so that type, dimension and status survive and only the
    // value changes. The record then passes the same checks as one set whole.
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
        // Refused before the shared case below, which stores the count without a further test.
        if (n == 0 && built_number_needs_decimals(obj))
            return 0;
        [[fallthrough]];
    case KIND_FREE_NUMBER:
    case KIND_SYMBOLIC_NUMBER:
    case KIND_MACRO_NUMBER:
        obj_number_value(obj)->decimals = n;
        return acc_changed(obj);
    case KIND_FRACTION_TEXT:
        return acc_changed(obj);
    default:
        // Text zones keep theirs in the text data of the text module.
        return 0;
    }
}

// Replaces the text without evaluating it. For an expression result this text is the list of
// variable names, which must keep the order of the number parents.
int obj_set_number_formula(FigObject* obj, const char* text)
{
    if (!obj || obj->kind != KIND_BUILT_NUMBER)
        return 0;
    if (!str_assign(&static_cast<BuiltNumberData*>(obj_kind_data(obj))->formula, text))
        return 0;
    return acc_changed(obj);
}

// ---- What the constructors ask ----------------------------------------------------------

int number_params_match(FigObject* candidate, int32_t kind, int32_t subtype, const BuildParams* params)
{
    if (kind != KIND_BUILT_NUMBER)
        return -1;
    // For the other subtypes the parents settle the result. Calculator results and conditions also
    // depend on their text: "lt" and "gt" on the same two numbers are different objects, and
    // without the comparison the second would come back as the first.
    if (subtype != SUB_CALCULATOR_RESULT && subtype != SUB_CONDITION)
        return 1;
    const char* formula = static_cast<BuiltNumberData*>(obj_kind_data(candidate))->formula;
    return str_equal(formula, params->operator_text) ? 1 : 0;
}
