// Every getter fails and clears each output it was given, for a missing
// object, an object of a kind it does not read and (for getters that bring
// the object up to date) an undefined object of a kind it reads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accessors_fixture.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/sequence.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/calculator_kind.h"
#include "objects/expression_kind.h"
#include "objects/slider_kind.h"
#include "objects/table_kind.h"

namespace {

// Sends every getter of one table against objects it has to refuse. getter_cases() holds a row per
// getter with its name, a kind it reads, a Check and a call that runs it on junk-filled Outputs
// and sums up the result as an Outcome. cases_where() picks the rows that make sense for a suite,
// and the three suites differ in those rows and in the object they pass to the shared
// expect_failure_and_cleared(). Each call gets its own Outputs, so nothing one getter writes is
// seen by the next.
constexpr double JUNK = 7.25;
// Has to differ from 0, or an untouched integer would pass as cleared. The obj_get_decimals row
// also compares against it, to see that the output was left at 77.
constexpr int32_t JUNK_INT = 77;
// A writable array, since the text and void outputs are not const. What counts is its address: it
// marks a pointer no getter has written, and some rows cast it to a pointer of another type, which
// they then compare with null and never follow.
char g_junk_text[] = "junk";

// Outputs start out as junk; a cleared output reads as zero or null.
struct Outputs {
    // Four points, because getters of frames and corners fill a whole quad and are given the array
    // itself; getters of one or two points are given single elements.
    Vec2 v[4] = {{JUNK, JUNK}, {JUNK, JUNK}, {JUNK, JUNK}, {JUNK, JUNK}};
    Vec3 v3 = {JUNK, JUNK, JUNK};
    double d[4] = {JUNK, JUNK, JUNK, JUNK};
    // Sized for the calculator settings, whose row looks at every word. Seven values are written
    // out: with a larger constant the words after them would start at 0 and look cleared before
    // the getter ran.
    int32_t i[CALCULATOR_SETTINGS_WORDS] = {JUNK_INT, JUNK_INT, JUNK_INT, JUNK_INT, JUNK_INT, JUNK_INT, JUNK_INT};
    // Text outputs are owned: the destructor frees whatever a getter put here, so a row may pass
    // these only to getters that hand out copies.
    char* t[3] = {g_junk_text, g_junk_text, g_junk_text};
    void* p = g_junk_text;
    // Every value is nonzero, so each field the obj_get_number_value row looks at has to be
    // written to read as 0. The values go by position and must follow the order of the fields.
    NumberValue n = {JUNK, 1, 1, 1, 1, 1, 1, 3, {1, 1}};
    // None of the six values is 0, so the obj_get_cell_rect row passes only if column, row and the
    // four corner coordinates were all written.
    CellBounds cell = {1, 1, JUNK, JUNK, JUNK, JUNK};

    // Tells by address, not by content, whether a text was replaced. A cleared output is null,
    // which also differs from g_junk_text, so mem_free() is called for it too and has to accept
    // null. An Outputs must not be copied, or both copies would free the same text; the rows take
    // it by reference.
    ~Outputs()
    {
        // A getter that wrongly succeeded handed out copies.
        for (char* text : t)
            if (text != g_junk_text)
                mem_free(text);
    }
};

// Compares exactly: cleared means that 0 was written, so a small remainder such as 1e-12 in one
// coordinate counts as not cleared.
bool zero(const Vec2& v) { return v.x == 0 && v.y == 0; }
bool zero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
// Reads four elements whatever it is given, so it takes the full out.v and never the address of a
// single point.
bool zero_quad(const Vec2* q) { return zero(q[0]) && zero(q[1]) && zero(q[2]) && zero(q[3]); }

// What a getter answered: whether it succeeded and whether the outputs it
// was given are cleared (or, for the marked exceptions, left alone).
struct Outcome {
    // Each row judges success by what its getter returns: an answer of 1, a pointer that is not
    // null, anything but -1 for obj_get_mcq_mode, and anything but 0 for obj_get_button_option and
    // obj_get_mcq_flag.
    bool ok;
    // Plain true in rows whose getter hands nothing out but its return value, such as
    // obj_is_line_or_ray, so that only ok decides there.
    bool outputs_as_expected;
};

// Whether the getter depends on the object's state. The getters of CURRENT rows bring the object
// up to date and so refuse an undefined one; those of STORED rows read the record as it is,
// without that promise, and are kept out of UndefinedObject.
enum Check { CURRENT, STORED };

struct GetterCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must not occur twice in the table.
    const char* name;
    // Used twice: WrongKind chooses an object of another kind by it, and UndefinedObject builds an
    // object of exactly this kind. A row with 0 therefore has to be STORED, or UndefinedObject
    // would ask for an object of kind 0.
    int32_t kind;  // a kind the getter reads; 0 for getters that read any object
    Check check;
    // Runs the getter first and looks at the outputs afterwards. The object may be null, so a body
    // passes it on to the getter and never reads it.
    std::function<Outcome(FigObject*, Outputs&)> call;
};

// googletest finds this through the argument's type, so it has to stay in the same namespace as
// GetterCase. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const GetterCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives names such as AllGetters/MissingObject.FailsAndClears/obj_get_point, so one getter can be
// run alone with a filter; the default would be a bare index that shifts when a row is added.
std::string case_name(const testing::TestParamInfo<GetterCase>& info)
{
    return info.param.name;
}

// Turns a row into a GetterCase. The body comes last and as variadic arguments because braces do
// not protect its commas from the preprocessor: { return {a, b}; } arrives as two pieces and
// __VA_ARGS__ joins them again. The name is only turned into text, so it and the getter called in
// the body have to be kept the same by hand. The bodies use the parameter names o and out from
// here, and [[maybe_unused]] covers the rows that ignore out.
#define ROW(name, kind, check, ...) \
    GetterCase { #name, kind, check, [](FigObject* o, [[maybe_unused]] Outputs& out) -> Outcome __VA_ARGS__ }

// The one list behind all three suites: a new getter is covered by adding a row here. It is built
// at the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<GetterCase>& getter_cases()
{
    // Traced for obj_get_point: out.v[0] starts as (7.25, 7.25); a getter that refuses and clears
    // gives {false, true} and passes, one that refuses but forgets the output gives {false,
    // false}. The getter has to come first in the braces, because a braced list is evaluated from
    // left to right and the second item reads what the first has written. Rows with several
    // outputs keep the answer in a variable first, and a few need a local pointer because Outputs
    // has no member of that type.
    static const std::vector<GetterCase> cases = {
        // Points and numbers.
        ROW(obj_get_point, KIND_FREE_POINT, CURRENT, { return {obj_get_point(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_point_on_direction, KIND_POINT_ON, CURRENT,
            { return {obj_get_point_on_direction(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_value, KIND_FREE_NUMBER, CURRENT, { return {obj_get_value(o, &out.d[0]) == 1, out.d[0] == 0}; }),
        ROW(obj_get_number_value, KIND_FREE_NUMBER, CURRENT, {
            int r = obj_get_number_value(o, &out.n);
            return {r == 1, out.n.value == 0 && out.n.status == 0 && out.n.value_type == 0 && out.n.dimension == 0 &&
                                out.n.decimals == 0};
        }),
        // No clearing: the output keeps what it held.
        ROW(obj_get_decimals, KIND_FREE_NUMBER, STORED,
            { return {obj_get_decimals(o, &out.i[0]) == 1, out.i[0] == JUNK_INT}; }),
        ROW(obj_get_symbol_name, KIND_SYMBOLIC_NUMBER, STORED,
            { return {obj_get_symbol_name(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_get_number_formula, KIND_BUILT_NUMBER, CURRENT,
            { return {obj_get_number_formula(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        // Lines, vectors, circles and marks.
        ROW(obj_get_line_direction, KIND_LINE_POINT_DIR, CURRENT,
            { return {obj_get_line_direction(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_line_point_and_direction, KIND_LINE_2P, CURRENT, {
            int r = obj_get_line_point_and_direction(o, &out.v[0], &out.v[1]);
            return {r == 1, zero(out.v[0]) && zero(out.v[1])};
        }),
        ROW(obj_get_line_points, KIND_SEGMENT, CURRENT, {
            int r = obj_get_line_points(o, &out.v[0], &out.v[1]);
            return {r == 1, zero(out.v[0]) && zero(out.v[1])};
        }),
        ROW(obj_is_line_or_ray, KIND_LINE_2P, CURRENT, { return {obj_is_line_or_ray(o) == 1, true}; }),
        ROW(obj_get_line_drawn_end, KIND_LINE_2P, CURRENT,
            { return {obj_get_line_drawn_end(o, 2, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_line_shape, KIND_SEGMENT, STORED,
            { return {obj_get_line_shape(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_conic_type, KIND_ELLIPSE, CURRENT,
            { return {obj_get_conic_type(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_vector_points, KIND_VECTOR_2P, CURRENT, {
            int r = obj_get_vector_points(o, &out.v[0], &out.v[1]);
            return {r == 1, zero(out.v[0]) && zero(out.v[1])};
        }),
        ROW(obj_get_circle_center_radius, KIND_CIRCLE_POINT, CURRENT, {
            int r = obj_get_circle_center_radius(o, &out.v[0], &out.d[0]);
            return {r == 1, zero(out.v[0]) && out.d[0] == 0};
        }),
        ROW(obj_get_anglemark_center_radius, KIND_ANGLE_MARK, CURRENT, {
            int r = obj_get_anglemark_center_radius(o, &out.v[0], &out.d[0]);
            return {r == 1, zero(out.v[0]) && out.d[0] == 0};
        }),
        ROW(obj_get_circle_sector_center_radius, KIND_SECTOR_2P, CURRENT, {
            int r = obj_get_circle_sector_center_radius(o, &out.v[0], &out.d[0]);
            return {r == 1, zero(out.v[0]) && out.d[0] == 0};
        }),
        // Polygons, solids, facets and nets.
        ROW(obj_get_polygon_points, KIND_POLYGON, CURRENT, {
            const Vec2* points = obj_get_polygon_points(o, &out.i[0]);
            return {points != nullptr, out.i[0] == 0};
        }),
        ROW(obj_get_polygon_info, KIND_POLYGON, CURRENT, {
            int r = obj_get_polygon_info(o, &out.i[0], &out.i[1], &out.i[2], &out.i[3], &out.i[4]);
            return {r == 1, out.i[0] == 0 && out.i[1] == 0 && out.i[2] == 0 && out.i[3] == 0 && out.i[4] == 0};
        }),
        ROW(obj_get_polygon_centroid, KIND_POLYGON, CURRENT,
            { return {obj_get_polygon_centroid(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_polygon_vertex_mean, KIND_POLYGON, CURRENT,
            { return {obj_get_polygon_vertex_mean(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_polygon_triangles, KIND_POLYGON, CURRENT, {
            PolygonTriangle* triangles = reinterpret_cast<PolygonTriangle*>(g_junk_text);
            int r = obj_get_polygon_triangles(o, &triangles, &out.i[0]);
            return {r == 1, triangles == nullptr && out.i[0] == 0};
        }),
        ROW(obj_get_regular_polygon_params, KIND_REGULAR_POLYGON, STORED, {
            int r = obj_get_regular_polygon_params(o, &out.i[0], &out.i[1]);
            return {r == 1, out.i[0] == 0 && out.i[1] == 0};
        }),
        ROW(obj_get_solid_kind, KIND_PRISM, CURRENT, { return {obj_get_solid_kind(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_facet_index, KIND_POLYHEDRON_FACET, STORED,
            { return {obj_get_facet_index(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_net_root_id, KIND_NET, STORED, { return {obj_get_net_root_id(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_find_net_facet, KIND_NET, STORED, { return {obj_find_net_facet(o) != nullptr, true}; }),
        ROW(obj_get_facet_vertices, KIND_POLYHEDRON_FACET, CURRENT, {
            Vec3* points = reinterpret_cast<Vec3*>(g_junk_text);
            int r = obj_get_facet_vertices(o, &points, &out.i[0], &out.v3, &out.p);
            return {r == 1, points == nullptr && out.i[0] == 0 && zero(out.v3) && out.p == nullptr};
        }),
        ROW(obj_get_facet_triangles, KIND_POLYHEDRON_FACET, CURRENT, {
            FacetTriangle* triangles = reinterpret_cast<FacetTriangle*>(g_junk_text);
            int r = obj_get_facet_triangles(o, &triangles, &out.i[0]);
            return {r == 1, triangles == nullptr && out.i[0] == 0};
        }),
        ROW(obj_get_facet_center, KIND_POLYHEDRON_FACET, CURRENT,
            { return {obj_get_facet_center(o, &out.v3) == 1, zero(out.v3)}; }),
        // Texts.
        ROW(obj_get_text_position, KIND_FREE_TEXT, CURRENT,
            { return {obj_get_text_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_text_size, KIND_FREE_TEXT, CURRENT, {
            int r = obj_get_text_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_text_box_size, KIND_FREE_TEXT, CURRENT, {
            int r = obj_get_text_box_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_text_content, KIND_TEXT_NOTE, STORED,
            { return {obj_get_text_content(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_peek_text_content, KIND_TEXT_NOTE, STORED, { return {obj_peek_text_content(o) != nullptr, true}; }),
        ROW(obj_get_glue_offset, KIND_LABEL, CURRENT,
            { return {obj_get_glue_offset(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_glue_relative_position, KIND_LABEL, CURRENT,
            { return {obj_get_glue_relative_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_axis_text_role, KIND_AXIS_TEXT, CURRENT,
            { return {obj_get_axis_text_role(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_text_zone_number, KIND_TEXT_ZONE, STORED, { return {obj_get_text_zone_number(o) != nullptr, true}; }),
        ROW(obj_get_cell_text_location, KIND_CELL_TEXT, STORED, {
            int r = obj_get_cell_text_location(o, &out.i[0], &out.i[1]);
            return {r == 1, out.i[0] == 0 && out.i[1] == 0};
        }),
        ROW(obj_text_zone_is_number, KIND_TEXT_ZONE, STORED, { return {obj_text_zone_is_number(o) == 1, true}; }),
        ROW(obj_text_zone_is_numeric, KIND_TEXT_ZONE, STORED, { return {obj_text_zone_is_numeric(o) == 1, true}; }),
        ROW(obj_cell_text_flag, KIND_CELL_TEXT, CURRENT, { return {obj_cell_text_flag(o) == 1, true}; }),
        ROW(obj_axis_text_is_shown, KIND_AXIS_TEXT, CURRENT, { return {obj_axis_text_is_shown(o) == 1, true}; }),
        ROW(obj_label_point_in_clip, KIND_LABEL, CURRENT, { return {obj_label_point_in_clip(o) == 1, true}; }),
        // Buttons: nothing to compute, their data is read as stored.
        ROW(obj_get_button_position, KIND_BUTTON_ICON, STORED,
            { return {obj_get_button_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_button_scale, KIND_BUTTON_ICON, STORED,
            { return {obj_get_button_scale(o, &out.d[0]) == 1, out.d[0] == 0}; }),
        ROW(obj_get_button_size, KIND_BUTTON_MACRO, STORED, {
            int r = obj_get_button_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_button_type, KIND_BUTTON_ICON, STORED,
            { return {obj_get_button_type(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_button_icon, KIND_BUTTON_SEQUENCE, STORED,
            { return {obj_get_button_icon(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_get_button_option, KIND_BUTTON_ICON, STORED, { return {obj_get_button_option(o) != 0, true}; }),
        ROW(obj_get_button_script, KIND_BUTTON_ICON, STORED,
            { return {obj_get_button_script(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        // Media and 3D models.
        ROW(obj_get_media_position, KIND_FREE_MEDIA, CURRENT,
            { return {obj_get_media_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_media_size, KIND_FREE_MEDIA, STORED, {
            int r = obj_get_media_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_media_corners, KIND_MEDIA_ON_POINT, CURRENT,
            { return {obj_get_media_corners(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_media_file, KIND_FREE_MEDIA, STORED,
            { return {obj_get_media_file(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_get_model3_position, KIND_FREE_MODEL3D, CURRENT,
            { return {obj_get_model3_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_model3_size, KIND_FREE_MODEL3D, STORED, {
            int r = obj_get_model3_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_model3_depth, KIND_FREE_MODEL3D, STORED,
            { return {obj_get_model3_depth(o, &out.d[0]) == 1, out.d[0] == 0}; }),
        ROW(obj_get_model3_corners, KIND_MODEL3D_ON_POINT, CURRENT, {
            int r = obj_get_model3_corners(o, out.v, &out.d[0]);
            return {r == 1, zero_quad(out.v) && out.d[0] == 0};
        }),
        ROW(obj_get_model3_file, KIND_FREE_MODEL3D, STORED,
            { return {obj_get_model3_file(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        // Calculators.
        ROW(obj_get_calculator_position, KIND_CALCULATOR, CURRENT,
            { return {obj_get_calculator_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_calculator_size, KIND_CALCULATOR, CURRENT, {
            int r = obj_get_calculator_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_calculator_frame, KIND_CALCULATOR, CURRENT,
            { return {obj_get_calculator_frame(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_calculator_settings, KIND_CALCULATOR, STORED, {
            int r = obj_get_calculator_settings(o, out.i);
            bool cleared = true;
            for (int32_t word : out.i)
                cleared = cleared && word == 0;
            return {r == 1, cleared};
        }),
        ROW(obj_get_calculator_text, KIND_CALCULATOR, CURRENT,
            { return {obj_get_calculator_text(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_get_calculator_variables, KIND_CALCULATOR, CURRENT, {
            int r = obj_get_calculator_variables(o, &out.t[0], &out.t[1]);
            return {r == 1, out.t[0] == nullptr && out.t[1] == nullptr};
        }),
        ROW(obj_get_calculator_operands, KIND_CALCULATOR, STORED, {
            FigObject* const* operands = obj_get_calculator_operands(o, &out.i[0]);
            return {operands != nullptr, out.i[0] == 0};
        }),
        // Sliders.
        ROW(obj_get_slider_position, KIND_SLIDER, CURRENT,
            { return {obj_get_slider_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_slider_size, KIND_SLIDER, CURRENT, {
            int r = obj_get_slider_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_slider_value, KIND_SLIDER, CURRENT,
            { return {obj_get_slider_value(o, &out.d[0]) == 1, out.d[0] == 0}; }),
        ROW(obj_get_slider_range, KIND_SLIDER, CURRENT, {
            int r = obj_get_slider_range(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_slider_tick_count, KIND_SLIDER, CURRENT,
            { return {obj_get_slider_tick_count(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_slider_constraint, KIND_SLIDER, CURRENT,
            { return {obj_get_slider_constraint(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_slider_flag, KIND_SLIDER, CURRENT,
            { return {obj_get_slider_flag(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_slider_layout, KIND_SLIDER, CURRENT,
            { return {obj_get_slider_layout(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_slider_parts, KIND_SLIDER, CURRENT, {
            const SliderPart* parts = obj_get_slider_parts(o, &out.i[0]);
            return {parts != nullptr, out.i[0] == 0};
        }),
        // Questions and question groups.
        ROW(obj_get_mcq_position, KIND_MCQ, CURRENT,
            { return {obj_get_mcq_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_mcq_size, KIND_MCQ_GROUP, CURRENT, {
            int r = obj_get_mcq_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_mcq_frame, KIND_MCQ, CURRENT, { return {obj_get_mcq_frame(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_mcq_answers, KIND_MCQ, CURRENT, {
            const McqAnswer* answers = obj_get_mcq_answers(o, &out.i[0]);
            return {answers != nullptr, out.i[0] == 0};
        }),
        ROW(obj_get_mcq_config_text, KIND_MCQ, CURRENT,
            { return {obj_get_mcq_config_text(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_get_mcq_font, KIND_MCQ, CURRENT, {
            int r = obj_get_mcq_font(o, &out.t[0], &out.t[1], &out.d[0]);
            return {r == 1, out.t[0] == nullptr && out.t[1] == nullptr && out.d[0] == 0};
        }),
        ROW(obj_get_mcq_question_text, KIND_MCQ, CURRENT,
            { return {obj_get_mcq_question_text(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_mcq_answer_is_correct, KIND_MCQ_GROUP, STORED, { return {obj_mcq_answer_is_correct(o, 1) == 1, true}; }),
        ROW(obj_get_mcq_mode, KIND_MCQ_GROUP, CURRENT, { return {obj_get_mcq_mode(o) != -1, true}; }),
        ROW(obj_get_mcq_flag, KIND_MCQ_GROUP, CURRENT, { return {obj_get_mcq_flag(o) != 0, true}; }),
        // Cell arrays and data views.
        ROW(obj_get_cellarray_position, KIND_CELL_ARRAY, CURRENT,
            { return {obj_get_cellarray_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_cellarray_size, KIND_CELL_ARRAY, CURRENT, {
            int r = obj_get_cellarray_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_cellarray_font, KIND_CELL_ARRAY, CURRENT, {
            int r = obj_get_cellarray_font(o, &out.t[0], &out.t[1], &out.d[0]);
            return {r == 1, out.t[0] == nullptr && out.t[1] == nullptr && out.d[0] == 0};
        }),
        ROW(obj_get_cellarray_frame, KIND_CELL_ARRAY, CURRENT,
            { return {obj_get_cellarray_frame(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_cellarray_areas, KIND_CELL_ARRAY, CURRENT, {
            const TableArea* areas = obj_get_cellarray_areas(o, &out.i[0]);
            return {areas != nullptr, out.i[0] == 0};
        }),
        ROW(obj_get_cell_rect, KIND_CELL_ARRAY, CURRENT, {
            int r = obj_get_cell_rect(o, 0, 0, &out.cell);
            return {r == 1, out.cell.column == 0 && out.cell.row == 0 && out.cell.x0 == 0 && out.cell.y0 == 0 &&
                                out.cell.x1 == 0 && out.cell.y1 == 0};
        }),
        ROW(obj_get_cellarray_selection, KIND_CELL_ARRAY, CURRENT, {
            int r = obj_get_cellarray_selection(o, out.i);
            return {r == 1, out.i[0] == 0 && out.i[1] == 0 && out.i[2] == 0 && out.i[3] == 0};
        }),
        ROW(obj_cellarray_cell_selected, KIND_CELL_ARRAY, CURRENT,
            { return {obj_cellarray_cell_selected(o, 0, 0) == 1, true}; }),
        ROW(obj_get_dataview_position, KIND_DATA_VIEW, CURRENT,
            { return {obj_get_dataview_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_dataview_size, KIND_DATA_VIEW, CURRENT, {
            int r = obj_get_dataview_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_dataview_type, KIND_DATA_VIEW, CURRENT,
            { return {obj_get_dataview_type(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_dataview_range, KIND_MACRO_DATA_VIEW, CURRENT, {
            int r = obj_get_dataview_range(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_dataview_free, KIND_DATA_VIEW, CURRENT,
            { return {obj_get_dataview_free(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_dataview_frame, KIND_DATA_VIEW, CURRENT,
            { return {obj_get_dataview_frame(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_dataview_series, KIND_DATA_VIEW, CURRENT, {
            const ChartSeries* series = obj_get_dataview_series(o, &out.i[0]);
            return {series != nullptr, out.i[0] == 0};
        }),
        // Containers.
        ROW(obj_get_container_position, KIND_CONTAINER, CURRENT,
            { return {obj_get_container_position(o, &out.v[0]) == 1, zero(out.v[0])}; }),
        ROW(obj_get_container_size, KIND_CONTAINER, CURRENT, {
            int r = obj_get_container_size(o, &out.d[0], &out.d[1]);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0};
        }),
        ROW(obj_get_container_rect, KIND_CONTAINER, CURRENT,
            { return {obj_get_container_rect(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_container_button_quad, KIND_CONTAINER, CURRENT,
            { return {obj_get_container_button_quad(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_container_second_button_quad, KIND_CONTAINER, CURRENT,
            { return {obj_get_container_second_button_quad(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_container_third_button_quad, KIND_ATTACHED_CONTAINER, CURRENT,
            { return {obj_get_container_third_button_quad(o, out.v) == 1, zero_quad(out.v)}; }),
        ROW(obj_get_container_state, KIND_CONTAINER, CURRENT, {
            int r = obj_get_container_state(o, &out.i[0], &out.i[1], &out.i[2]);
            return {r == 1, out.i[0] == 0 && out.i[1] == 0 && out.i[2] == 0};
        }),
        ROW(obj_get_container_grid, KIND_CONTAINER, CURRENT, {
            int r = obj_get_container_grid(o, &out.i[0], &out.i[1]);
            return {r == 1, out.i[0] == 0 && out.i[1] == 0};
        }),
        // Expressions, macros, sequences, composites.
        ROW(obj_get_expression_text, KIND_EXPRESSION, CURRENT,
            { return {obj_get_expression_text(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_get_expression_variable_count, KIND_EXPRESSION, CURRENT,
            { return {obj_get_expression_variable_count(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_get_expression_variable, KIND_EXPRESSION, CURRENT,
            { return {obj_get_expression_variable(o, 0, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_expression_is_parsed, KIND_EXPRESSION, CURRENT, { return {obj_expression_is_parsed(o) == 1, true}; }),
        ROW(obj_get_macro_initial_count, KIND_MACRO, STORED,
            { return {obj_get_macro_initial_count(o, &out.i[0]) == 1, out.i[0] == 0}; }),
        ROW(obj_macro_initial_accepts, KIND_MACRO, STORED, { return {obj_macro_initial_accepts(o, 0, o) == 1, true}; }),
        ROW(obj_get_sequence_name, KIND_SEQUENCE, STORED,
            { return {obj_get_sequence_name(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
        ROW(obj_get_sequence_rect, KIND_SEQUENCE, STORED, {
            int r = obj_get_sequence_rect(o, out.d);
            return {r == 1, out.d[0] == 0 && out.d[1] == 0 && out.d[2] == 0 && out.d[3] == 0};
        }),
        ROW(obj_get_composite_values, KIND_GROUP, CURRENT, {
            const CompositeSegment* segments = obj_get_composite_values(o, &out.i[0]);
            return {segments != nullptr, out.i[0] == 0};
        }),
        ROW(obj_get_script_text, 0, STORED, { return {obj_get_script_text(o, &out.t[0]) == 1, out.t[0] == nullptr}; }),
    };
    return cases;
}

// keep is a plain function pointer, so the lambdas handed in below must capture nothing. The rows
// come back as copies in table order, which leaves the shared list untouched.
std::vector<GetterCase> cases_where(bool (*keep)(const GetterCase&))
{
    std::vector<GetterCase> kept;
    for (const GetterCase& c : getter_cases())
        if (keep(c))
            kept.push_back(c);
    return kept;
}

// Joins the fixture that builds objects with the parameter of the test. WithParamInterface is used
// because AccessorsTest already brings googletest's Test base; TestWithParam would add a second
// one.
class GetterFailure : public AccessorsTest, public testing::WithParamInterface<GetterCase> {
protected:
    // Accepts null, which MissingObject passes. The two results are checked apart, without
    // stopping at the first, so a report tells a getter that wrongly succeeded from one that
    // failed and left junk behind.
    void expect_failure_and_cleared(FigObject* obj)
    {
        Outputs out;
        Outcome r = GetParam().call(obj, out);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.outputs_as_expected);
    }
};

// googletest attaches rows to a fixture by its class name, so three empty classes are what allows
// each suite its own choice of rows.
class MissingObject : public GetterFailure {};
class WrongKind : public GetterFailure {};
// Takes the CURRENT rows only; a STORED getter may well succeed on an object that is undefined but
// has its record.
class UndefinedObject : public GetterFailure {};

TEST_P(MissingObject, FailsAndClears)
{
    // Every row runs here, with kind and check ignored: there is no object that could have a kind
    // or a state.
    expect_failure_and_cleared(nullptr);
}

// An up-to-date, defined object that the getter does not read: a point for
// the getters of numbers, a number for all others.
TEST_P(WrongKind, FailsAndClears)
{
    int32_t kind = GetParam().kind;
    // These are the number kinds that occur in the table. A new row with another kind of number
    // has to be added here, or its getter would be given a free number that it may accept.
    bool numeric = kind == KIND_FREE_NUMBER || kind == KIND_SYMBOLIC_NUMBER || kind == KIND_BUILT_NUMBER;
    // For obj_get_symbol_name, with KIND_SYMBOLIC_NUMBER, this is the point (1, 2); for
    // obj_get_line_points, with KIND_SEGMENT, it is the number 3.
    FigObject* obj = numeric ? free_point(1, 2) : free_number(3);
    // Rules out the other reason to refuse: on an undefined object a getter could fail without
    // ever looking at the kind. It is an assertion because the call below would then prove
    // nothing.
    ASSERT_EQ(obj_is_defined(obj), 1);
    expect_failure_and_cleared(obj);
}

// Getters that bring the object up to date refuse it when it is undefined.
TEST_P(UndefinedObject, FailsAndClears)
{
    // raw() makes an object of the kind the getter reads, with no parents, so the kind cannot be
    // why it is refused. undefined() sets up_to_date to 1 and defined to 0: the object counts as
    // already computed, and the getter has to notice the 0 itself.
    expect_failure_and_cleared(undefined(raw(GetParam().kind)));
}

// The first argument only prefixes the test names, and has to be different for each instantiation
// of the same suite.
INSTANTIATE_TEST_SUITE_P(AllGetters, MissingObject, testing::ValuesIn(getter_cases()), case_name);
// The filter drops one row, obj_get_script_text, the only one with kind 0: a getter that reads any
// object has no wrong kind to refuse.
INSTANTIATE_TEST_SUITE_P(GettersOfSomeKinds, WrongKind,
                         testing::ValuesIn(cases_where([](const GetterCase& c) { return c.kind != 0; })),
                         case_name);
// Among the rows left out here are all those for buttons, whose data is read as stored.
INSTANTIATE_TEST_SUITE_P(CurrentGetters, UndefinedObject,
                         testing::ValuesIn(cases_where([](const GetterCase& c) { return c.check == CURRENT; })),
                         case_name);

}  // namespace
