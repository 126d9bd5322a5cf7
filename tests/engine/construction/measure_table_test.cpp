// The measure and number tools over a fixed scene: what is under the
// pointer and what was picked decide the candidate, the previews, the hint
// and the step.
#include "engine_scene.h"

#include <cstring>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/frame_constructors.h"
#include "kernel/kind_table.h"
#include "kernel/number_value.h"
#include "objects/expression_kind.h"
#include "tools/tool_roles.h"

namespace {

// One pointer step of a scenario. A click runs the same engine step as a hover and then commits
// what that step proposed, so a click needs no hover before it.
struct Event {
    char type;  // 'c' click, 'h' hover
    double x, y;
    // Space-separated scene names, handed to the tool in this order as the objects under the
    // pointer. The order counts: over "h T1 circle" the area tool takes T1, the first it can
    // measure, and with Control the circle, the last. An empty string stands for the empty page.
    const char* under;
    int32_t control;
};

// One scenario and the state it must leave in the tool. The expectations describe the tool after
// the last event only; what earlier clicks show on the way is not compared.
struct Row {
    const char* name;
    int32_t engine;
    const char* comparison;     // the operator of the comparison tools, else null
    std::vector<Event> events;  // the last one is a hover
    // What the last engine step returns. The rows expect 2 where one more pick would finish the
    // construction, and 1 where picks are still needed or nothing under the pointer suits the
    // tool.
    int32_t code;
    const char* candidate;      // a scene name, "new" or "none"
    const char* first_preview;  // likewise
    // Counted without the grey label that comes with a number. Both coordinates of Q make three
    // previews, of which this column says 2.
    int32_t previews;
    const char* hint;           // null for none
    const char* extra;          // the hint's variable, null for none
    // Also without the label. It covers the previews and a candidate the tool made itself: the
    // length of an edge of T1 holds 2, the edge and its number, while the perimeter of T1 holds 1,
    // because T1 belongs to the scene.
    int32_t held;               // objects the tool holds after the hover
};

// Adds to the base scene what measures need: two coordinate systems, numbers of several kinds,
// expressions and a container. Each object is registered under the name by which the rows refer to
// it.
class MeasureTable : public EngineScene {
protected:
    void SetUp() override
    {
        // The base scene comes first, since the lines below look up its "num" and "A" by name.
        EngineScene::SetUp();
        // The origin stands at x = 50, well away from the base objects, which the rows meet
        // between x = 0 and x = 21.
        FigObject* system = obj_create_coordsystem_1pt(list, put("Z", obj_create_freepoint(list, 50, 0)));
        ASSERT_NE(system, nullptr);
        put("xaxis", obj_create_axis(list, system, 0));
        FigObject* y_axis = put("yaxis", obj_create_axis(list, system, 1));
        FigObject* grid = put("grid", obj_create_grid(list, system));
        // The constructor is given only the grid, so a move then puts the point where the rows
        // hover. Q, Qy and R are all built this way.
        FigObject* q = put("Q", obj_create_pointin(list, grid));
        const Vec2 at_q = {52.0, 3.0};
        obj_move_point(q, &at_q, 0);
        FigObject* on_y = put("Qy", obj_create_pointon(list, y_axis));
        const Vec2 at_qy = {50.0, 2.0};
        obj_move_point(on_y, &at_qy, 0);
        FigObject* r = put("R", obj_create_pointin(list, grid));
        const Vec2 at_r = {54.0, 4.0};
        obj_move_point(r, &at_r, 0);
        // From (52, 3) to (54, 4) the line climbs 1 over 2, so its midpoint (53, 3.5) is where the
        // equation row hovers.
        put("QR", obj_create_line2pts(list, q, r));
        FigObject* num = named["num"];
        // A number compared with itself gives a determinate boolean, which the logical tools
        // accept where they refuse the plain "num".
        put("flag", obj_create_nb_condition_result(list, num, num, "eq"));
        // Negating a number that is not boolean leaves a result without a value. "and" must still
        // accept such an undefined number.
        put("undef", obj_create_nb_not(list, num));
        put("n3", obj_create_freenumber(list, 3.0));
        // Two free variables, so the value tool asks for two numbers, a and then b, before it asks
        // for a place.
        put("sum", obj_create_expression(list, "a+b"));
        // Over a grid x is the graph's own variable, so a alone needs a number. Without a grid
        // picked first, this rule does not come into play.
        put("xa", obj_create_expression(list, "x+a"));
        // A system on the page, where a graph has points to show.
        FigObject* near = obj_create_coordsystem_1pt(list, put("Z2", obj_create_freepoint(list, -5, -5)));
        put("near_x", obj_create_axis(list, near, 0));
        put("near_y", obj_create_axis(list, near, 1));
        put("near", obj_create_grid(list, near));
        put("price", obj_create_expression(list, "price"));
        // Holds the single point A. It serves both the cardinal tool and the container property
        // tool.
        put("box", obj_create_container_1pt(list, named["A"]));
        // The rows depend on computed states, such as flag being boolean and undef having no
        // value, so the recompute waits until the whole scene is built.
        obj_list_recompute_all(list, nullptr);
    }
    // Turns an event into the input a host would hand over and runs one engine step. It only
    // proposes: nothing is picked until the caller commits.
    int32_t step_with(const Event& e, const char* comparison)
    {
        // The input points into this vector, so it has to live until the step has returned.
        std::vector<FigObject*> under = objects(e.under);
        PointerInput input = {};
        input.position = {e.x, e.y};
        // Both points are the same here, so no row depends on a difference between them.
        input.box_point = input.position;
        input.candidate_count = int32_t(under.size());
        // An empty list is passed as null with a count of zero.
        input.candidates = under.empty() ? nullptr : under.data();
        input.control = e.control;
        input.comparison = comparison;
        return tool_engine_step(list, tool, &input, 4);
    }
    // Plays the events in order and returns the code of the last one. A click overwrites the
    // step's code with the commit's, which is why a row has to end in a hover for its code to be
    // that of a step.
    int32_t run(const Row& row)
    {
        int32_t code = 0;
        for (const Event& e : row.events) {
            // The step must precede the commit, because the commit takes the candidate that this
            // step has just left in the tool.
            code = step_with(e, row.comparison);
            if (e.type == 'c') {
                FigObject* out = nullptr;
                code = tool_commit(&out, list, tool);
            }
        }
        return code;
    }
};

TEST_F(MeasureTable, PicksGiveTheirCandidatePreviewsHintAndStep)
{
    // Each row reads: scenario, engine number, operator, events, then the expected code,
    // candidate, first preview, preview count, hint, hint variable and held count. For example,
    // engine 42 with clicks on A and B and a hover over D expects 2, D as candidate, "new" as
    // first preview and two previews, the angle and its mark. Both are held, and the three points
    // belong to the scene, so the held count is 2 as well.
    const Row rows[] = {
        // Coordinates and equations
        {"a point of a system gives both coordinates", 41, nullptr, {{'h', 52, 3, "Q", 0}}, 2, "Q", "new", 2,
         "coordinates_equation_coordinates_of_x", nullptr, 2},
        {"a point on an axis gives the coordinate along it", 41, nullptr, {{'h', 50, 2, "Qy", 0}}, 2, "Qy", "new",
         1, "coordinates_equation_coordinates_of_x", nullptr, 1},
        {"a point outside every system gives nothing", 41, nullptr, {{'h', 0, 0, "A", 0}}, 1, "none", "none", 0,
         nullptr, nullptr, 0},
        {"a line of a system gives its equation", 41, nullptr, {{'h', 53, 3.5, "QR", 0}}, 2, "QR", "new", 2,
         "coordinates_equation_equation_of_x", nullptr, 2},
        {"a line gives way to its point under the pointer", 41, nullptr, {{'h', 52, 3, "QR Q", 0}}, 2, "Q", "new",
         2, "coordinates_equation_coordinates_of_x", nullptr, 2},
        // Angles
        {"the hovered point is the vertex of an angle of one arm", 42, nullptr,
         {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "new", 1, "number_angle_defined_in_x", nullptr, 1},
        {"three points give the angle and its mark", 42, nullptr,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 4, 3, "D", 0}}, 2, "D", "new", 2,
         "number_angle_and_by_x", nullptr, 2},
        {"the first point of an angle", 42, nullptr, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0, "number_angle_by_x",
         nullptr, 0},
        // Distances
        {"the distance of two points, its label without a place", 43, nullptr,
         {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 2, "B", "new", 1, "number_distance_to_x", nullptr, 1},
        {"a point and a line", 43, nullptr, {{'c', 0, 0, "A", 0}, {'h', 1, 3, "CD", 0}}, 2, "CD", "new", 1,
         "number_distance_to_x", nullptr, 1},
        {"two lines give no distance: a new point on the second", 43, nullptr,
         {{'c', 1, 3, "CD", 0}, {'h', 2, 1, "FG", 0}}, 2, "new", "new", 1, "number_distance_to_x", nullptr, 2},
        {"a segment is no distance object", 43, nullptr, {{'h', 2, 0, "seg", 0}}, 1, "new", "none", 0,
         "number_distance_from_x", nullptr, 1},
        // Single-pick measures
        {"length over an edge with Control", 45, nullptr, {{'h', 21, 0, "T1", 1}}, 2, "new", "new", 1,
         "number_length_of_x", nullptr, 2},
        {"perimeter without Control", 45, nullptr, {{'h', 21, 0, "T1", 0}}, 2, "T1", "new", 1,
         "number_perimeter_of_x", nullptr, 1},
        {"a circle's circumference", 45, nullptr, {{'h', 12, 0, "circle", 0}}, 2, "circle", "new", 1,
         "number_circumference_of_x", nullptr, 1},
        {"a segment's length", 45, nullptr, {{'h', 2, 0, "seg", 0}}, 2, "seg", "new", 1, "number_length_of_x",
         nullptr, 1},
        {"a line has no length", 45, nullptr, {{'h', 2, 3, "CD", 0}}, 1, "none", "none", 0, nullptr, nullptr, 0},
        {"area of the first measurable", 46, nullptr, {{'h', 21, 0, "h T1 circle", 0}}, 2, "T1", "new", 1,
         "number_area_of_x", nullptr, 1},
        {"area of the last measurable with Control", 46, nullptr, {{'h', 21, 0, "h T1 circle", 1}}, 2, "circle",
         "new", 1, "number_area_of_x", nullptr, 1},
        {"the slope of an edge first", 44, nullptr, {{'h', 21, 0, "T1", 0}}, 2, "new", "new", 1,
         "number_slope_of_x", nullptr, 2},
        {"the slope of a line", 44, nullptr, {{'h', 10, 1, "h", 0}}, 2, "h", "new", 1, "number_slope_of_x", nullptr,
         1},
        {"a polygon has no volume", 47, nullptr, {{'h', 21, 0, "T1", 0}}, 1, "none", "none", 0, nullptr, nullptr, 0},
        {"the cardinal of a container", 52, nullptr, {{'h', 0, 0, "box", 0}}, 2, "box", "new", 1,
         "number_cardinal_of_x", nullptr, 1},
        // Points inside a region
        {"the counter's first point", 48, nullptr, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0,
         "number_inside_counter_count_x", nullptr, 0},
        {"a further point", 48, nullptr, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "none", 0,
         "number_inside_counter_x", nullptr, 0},
        {"the region completes the counter", 48, nullptr, {{'c', 0, 0, "A", 0}, {'h', 21, 0.5, "T1", 0}}, 2, "T1",
         "new", 1, "number_inside_counter_in_x", nullptr, 1},
        // Expression values
        {"an expression", 49, nullptr, {{'h', 0, 0, "sum", 0}}, 1, "sum", "none", 0,
         "number_expression_instantiation_instanciate_x", nullptr, 0},
        {"its first number fills a", 49, nullptr, {{'c', 0, 0, "sum", 0}, {'h', 0, 0, "num", 0}}, 1, "num", "none",
         0, "number_expression_instantiation_with_x", "a", 0},
        {"its last number fills b", 49, nullptr,
         {{'c', 0, 0, "sum", 0}, {'c', 0, 0, "num", 0}, {'h', 0, 0, "n3", 0}}, 1, "n3", "none", 0,
         "number_expression_instantiation_and_x", "b", 0},
        {"then a place for its value", 49, nullptr,
         {{'c', 0, 0, "sum", 0}, {'c', 0, 0, "num", 0}, {'c', 0, 0, "n3", 0}, {'h', 6, 6, "", 0}}, 2, "new",
         "new", 1, nullptr, nullptr, 2},
        {"with a grid, the numbers but the graph's variable make a graph", 49, nullptr,
         {{'c', -4, -4, "near", 0}, {'c', 0, 0, "xa", 0}, {'h', 0, 0, "num", 0}}, 2, "num", "new", 1,
         "number_expression_instantiation_with_x", "a", 1},
        {"a grid's hint", 49, nullptr, {{'h', 51, 1, "grid", 0}}, 1, "grid", "none", 0, "graph_in_x", nullptr, 0},
        // Comparisons
        {"\"and\" refuses a number of determinate value that is not boolean", 50, "and", {{'h', 0, 0, "num", 0}}, 1,
         "none", "none", 0, nullptr, nullptr, 0},
        {"\"and\" takes an undefined number", 50, "and", {{'h', 0, 0, "num undef", 0}}, 1, "undef", "none", 0,
         "number_condition_and_compare_x", nullptr, 0},
        {"\"and\" takes a boolean", 50, "and", {{'h', 0, 0, "num flag", 0}}, 1, "flag", "none", 0,
         "number_condition_and_compare_x", nullptr, 0},
        {"the second number previews the result", 50, "and", {{'c', 0, 0, "flag", 0}, {'h', 0, 0, "undef", 0}}, 1,
         "undef", "new", 1, "number_condition_and_compare_and_x", nullptr, 1},
        {"two numbers, then the place", 50, "and",
         {{'c', 0, 0, "flag", 0}, {'c', 0, 0, "undef", 0}, {'h', 6, 6, "", 0}}, 2, "new", "new", 1, nullptr,
         nullptr, 2},
        {"\"eq\" refuses a number of another kind than the first", 50, "eq",
         {{'c', 0, 0, "flag", 0}, {'h', 0, 0, "num", 0}}, 1, "none", "none", 0, nullptr, nullptr, 0},
        {"\"lt\" has the default hint", 50, "lt", {{'c', 0, 0, "num", 0}, {'h', 0, 0, "n3", 0}}, 1, "n3", "new", 1,
         "number_condition_default_compare_to_x", nullptr, 1},
        {"no operator, no tool", 50, "", {{'h', 0, 0, "num", 0}}, 1, "none", "none", 0, nullptr, nullptr, 0},
        // Negation, copy
        {"the negation refuses a plain number", 51, nullptr, {{'h', 0, 0, "num", 0}}, 1, "none", "none", 0, nullptr,
         nullptr, 0},
        {"the negation of a boolean", 51, nullptr, {{'h', 0, 0, "num flag", 0}}, 1, "flag", "new", 1,
         "number_boolean_not_x", nullptr, 1},
        {"a copy and its place", 55, nullptr, {{'c', 0, 0, "num", 0}, {'h', 6, 6, "", 0}}, 2, "new", "new", 1,
         nullptr, nullptr, 2},
        // Container property
        {"a container first gives its cardinal", 56, nullptr, {{'h', 0, 0, "box", 0}}, 2, "box", "new", 1,
         "number_cardinal_of_x", nullptr, 1},
        {"the property first", 56, nullptr, {{'h', 0, 0, "price", 0}}, 1, "price", "none", 0,
         "number_container_property_evaluate_this_property", nullptr, 0},
        {"the property, then its container", 56, nullptr, {{'c', 0, 0, "price", 0}, {'h', 0, 0, "box", 0}}, 2,
         "box", "new", 1, "number_container_property_for_this_x", nullptr, 1},
    };
    // All rows share one scene and one tool. That works because no row commits its last pick and
    // each ends with a reset.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(tool_set_engine_tool(row.engine, tool), 1);
        const int32_t code = run(row);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(name_of(tool->candidate), row.candidate);
        // Without previews a null goes in, which the rows spell "none".
        EXPECT_EQ(name_of(tool->previews.count ? tool->previews.items[0] : nullptr), row.first_preview);
        // A built number shows in one grey label, which the rows leave out.
        int32_t labels = 0;
        // Set as soon as one preview is a number. Several numbers still share one label, so the
        // two coordinates of Q expect one label and not two.
        bool number = false;
        for (int32_t i = 0; i < tool->previews.count; ++i) {
            labels += obj_is_label(tool->previews.items[i]) ? 1 : 0;
            number = number || obj_is_number(tool->previews.items[i]);
        }
        // Checked both ways: a number without its label fails, and so does a label where no number
        // is previewed.
        EXPECT_EQ(labels, number ? 1 : 0);
        EXPECT_EQ(tool->previews.count - labels, row.previews);
        // A null hint is an expectation too. In the "and" scenario the two picks show hints and
        // the place shows none, so a key left over from an earlier step would fail here.
        if (row.hint)
            EXPECT_STREQ(tool->hint_key, row.hint);
        else
            EXPECT_EQ(tool->hint_key, nullptr);
        // Looked at only where the row names a variable.
        if (row.extra) {
            EXPECT_STREQ(tool->hint_extra, row.extra);
        }
        // The label is held like any other preview, so it is taken off here as it was from the
        // preview count.
        EXPECT_EQ(held() - labels, row.held);
        tool_reset(tool);
        // Previews and objects the tool made must all go with the reset. One left behind would
        // also spoil the held count of the next row.
        EXPECT_EQ(held(), 0) << "a reset releases everything";
    }
}

}  // namespace

// The tools that put their number down take the place only for the label:
// the committed figure gains the number and its label, and no point.
TEST_F(MeasureTable, ThePlaceGoesWithTheCommit)
{
    const struct {
        int32_t engine;
        const char* comparison;
        // Scene names clicked in turn. The place is not among them, as it is the same last pick
        // for every case.
        std::vector<const char*> picks;
    } cases[] = {
        {49, nullptr, {"sum", "num", "n3"}},
        {50, "and", {"flag", "undef"}},
        {51, nullptr, {"flag"}},
        {55, nullptr, {"num"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.engine);
        ASSERT_EQ(tool_set_engine_tool(k.engine, tool), 1);
        // Taken anew for each case, because the figures committed by the cases before it stay in
        // the list.
        const int32_t before = list->count;
        for (const char* pick : k.picks) {
            step_with({'h', 0, 0, pick, 0}, k.comparison);
            FigObject* out = nullptr;
            // A commit returns 0 while the construction still waits for a pick, here the place at
            // least.
            ASSERT_EQ(tool_commit(&out, list, tool), 0) << pick;
        }
        // Over empty page the tool proposes a new place, and the commit below takes it as the last
        // pick.
        step_with({'h', 6, 6, "", 0}, k.comparison);
        FigObject* out = nullptr;
        // Now the construction is complete: the commit returns 1 and hands the finished number
        // back in out.
        ASSERT_EQ(tool_commit(&out, list, tool), 1);
        EXPECT_TRUE(obj_is_number(out));
        // A place kept in the figure would make this three.
        EXPECT_EQ(list->count, before + 2) << "the number and its label";
        EXPECT_TRUE(obj_is_label(list->last)) << "the label, not the place";
        // What was held has either entered the list or been released, so the next case starts from
        // an empty tool without a reset.
        EXPECT_EQ(held(), 0);
    }
}
