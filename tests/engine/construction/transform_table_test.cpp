// The transformation tools over the fixed scene: what is under the pointer
// and what was picked before decide the candidate, the image previewed,
// the hint and the step; and the figure hears whether the image rests on a
// point that the tool made on another object.
#include "engine_scene.h"

#include "kernel/dispatch.h"
#include "kernel/kind_table.h"
#include "tools/tool_bodies.h"
#include "tools/tool_pick.h"

namespace {

// The numbers by which tool_set_engine_tool selects an engine. BY_TWO_POINTS and BY_VECTOR each
// take one form of translation, while TRANSLATION accepts both and decides from the kind of each
// pick.
enum : int32_t {
    CENTRAL = 28,
    AXIAL = 29,
    BY_TWO_POINTS = 30,
    BY_VECTOR = 31,
    TRANSLATION = 32,
    ROTATION = 33,
    DILATION = 34,
};

using Event = SceneEvent;
using Row = SceneRow;

// Each table row goes through the shared row check of the scene; the tests that need more than one
// final answer drive the tool themselves.
class TransformTable : public EngineScene {
protected:
    void run(const Row& row) { check_row(row); }
};

// The two symmetries settle a tie in opposite ways. For the central one an existing point wins
// over the object it lies on, since a point can be the centre: "E circle" gives E. For the axial
// one the line wins over a point on it, since a line can be the axis: "P seg" gives seg.
TEST_F(TransformTable, SymmetriesPickAnObjectAndTheirCentreOrAxisInAnyOrder)
{
    // A row plays its events, 'c' for a click and 'h' for a hover, and states what the last one
    // must show. Code 2 goes with a previewed image and 1 with none. With the circle picked,
    // hovering A gives an image and a final count of 1; hovering empty space at (6, 6) gives 2,
    // the new centre and the image. The polygon's side has no image yet but still counts 1,
    // because a new object stands for the side as axis.
    const Row rows[] = {
        {"a point's image in a point", CENTRAL, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 2, "B", "new", 1,
         "object_point_reflection_of_x", 1},
        {"the first point hovered is the centre", CENTRAL, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0,
         "object_point_reflection_reflection_in_x", 0},
        {"an object hovered first is the one reflected", CENTRAL, {{'h', 12, 0, "circle", 0}}, 1, "circle", "none",
         0, "object_point_reflection_reflection_of_x", 0},
        {"an existing point before the object under it", CENTRAL, {{'h', 12, 0, "E circle", 0}}, 1, "E", "none", 0,
         "object_point_reflection_reflection_in_x", 0},
        {"the centre after the object", CENTRAL, {{'c', 12, 0, "circle", 0}, {'h', 0, 0, "A", 0}}, 2, "A", "new",
         1, "object_point_reflection_in_x", 1},
        {"a new centre in empty space", CENTRAL, {{'c', 12, 0, "circle", 0}, {'h', 6, 6, "", 0}}, 2, "new", "new",
         1, "object_point_reflection_in_x", 2},
        {"with a point picked no second object is taken", CENTRAL,
         {{'c', 12, 0, "circle", 0}, {'h', 2, 3, "w", 0}}, 2, "new", "new", 1, "object_point_reflection_in_x", 2},
        {"the centre itself is no candidate", CENTRAL, {{'c', 0, 0, "A", 0}, {'h', 0, 0, "A", 0}}, 1, "none",
         "none", 0, nullptr, 0},
        {"a circle's image in a segment's line", AXIAL, {{'c', 3, 0, "seg", 0}, {'h', 10, 2, "circle", 0}}, 2,
         "circle", "new", 1, "object_line_reflection_of_x", 1},
        {"a line hovered first is the axis", AXIAL, {{'h', 3, 0, "seg", 0}}, 1, "seg", "none", 0,
         "object_line_reflection_reflection_in_x", 0},
        {"a line before a point on it", AXIAL, {{'h', 1, 0, "P seg", 0}}, 1, "seg", "none", 0,
         "object_line_reflection_reflection_in_x", 0},
        {"a polygon's side is an axis", AXIAL, {{'h', 21, 1, "T1", 0}}, 1, "new", "none", 0,
         "object_line_reflection_reflection_in_x", 1},
        {"a point hovered first is reflected", AXIAL, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0,
         "object_line_reflection_reflection_of_x", 0},
        {"the axis after the object", AXIAL, {{'c', 12, 0, "circle", 0}, {'h', 10, 1, "h", 0}}, 2, "h", "new", 1,
         "object_line_reflection_in_x", 1},
        {"after the object only an axis is taken", AXIAL, {{'c', 12, 0, "circle", 0}, {'h', 0, 0, "A", 0}}, 1,
         "none", "none", 0, nullptr, 0},
        {"a line reflected in a line", AXIAL, {{'c', 3, 0, "seg", 0}, {'h', 2, 2, "FG", 0}}, 2, "FG", "new", 1,
         "object_line_reflection_of_x", 1},
    };
    for (const Row& row : rows)
        run(row);
}

// A translation needs an object and a displacement, in either order. Two picked points make up the
// displacement, so a third point is the object to move, whereas after a picked object the points
// go on serving as origin and end.
TEST_F(TransformTable, TranslationsTakeAVectorOrTwoPoints)
{
    // With the circle and A picked, B completes the displacement and the image appears. With A and
    // B picked, C is moved instead. A moved vector counts 3 because its two end points are built
    // with it. Once the circle is picked, hovering FG yields a new point and not the line itself,
    // as a second object has no part to play.
    const Row rows[] = {
        {"a vector hovered first", BY_VECTOR, {{'h', 0, 1.5, "u", 0}}, 1, "u", "none", 0,
         "object_translation_translation_by_x", 0},
        {"the object after its vector", BY_VECTOR, {{'c', 0, 1.5, "u", 0}, {'h', 12, 0, "circle", 0}}, 2, "circle",
         "new", 1, "object_translation_of_x", 1},
        {"the vector after the object", BY_VECTOR, {{'c', 12, 0, "circle", 0}, {'h', 0, 1.5, "u", 0}}, 2, "u",
         "new", 1, "object_translation_by_x", 1},
        {"a vector moved by a vector, with its ends", BY_VECTOR, {{'c', 0, 1.5, "u", 0}, {'h', 4, 1.5, "v", 0}}, 2,
         "v", "new", 3, "object_translation_of_x", 3},
        {"the first point hovered", BY_TWO_POINTS, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0,
         "object_translation_translation_mapping_x", 0},
        {"an object after two points", BY_TWO_POINTS,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 12, 0, "circle", 0}}, 2, "circle", "new", 1,
         "object_translation_of_x", 1},
        {"the end point after the object", BY_TWO_POINTS,
         {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 2, "B", "new", 1,
         "object_translation_mapping_to_x", 1},
        {"a third point is the one moved", BY_TWO_POINTS,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 3, "C", 0}}, 2, "C", "new", 1,
         "object_translation_of_x", 1},
        {"after an object only points", BY_TWO_POINTS, {{'c', 12, 0, "circle", 0}, {'h', 2, 2, "FG", 0}}, 1, "new",
         "none", 0, "object_translation_mapping_x", 1},
    };
    for (const Row& row : rows)
        run(row);
}

// The translation tool reads what each pick is: its hint names the part the
// hovered object would play.
TEST_F(TransformTable, TheTranslationToolsHintFollowsThePickKind)
{
    // The same vector changes its part with what came before. With nothing picked it gives the
    // displacement; after another vector it is the object moved, and counts 3 with its ends; after
    // a single point it is passed over for a new point, since that point has begun a pair; after
    // two points it is moved again. A and B alone give code 1, because an object is still to come.
    // Control makes a new point even over a vector.
    const Row rows[] = {
        {"a point first", TRANSLATION, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0,
         "object_translation_translation_mapping_x", 0},
        {"a vector first", TRANSLATION, {{'h', 0, 1.5, "u", 0}}, 1, "u", "none", 0,
         "object_translation_translation_by_x", 0},
        {"an object first", TRANSLATION, {{'h', 12, 0, "circle", 0}}, 1, "circle", "none", 0,
         "object_translation_translation_of_x", 0},
        {"a circle moved by a hovered vector", TRANSLATION, {{'c', 12, 0, "circle", 0}, {'h', 0, 1.5, "u", 0}}, 2,
         "u", "new", 1, "object_translation_by_x", 1},
        {"a point after an object starts two points", TRANSLATION, {{'c', 12, 0, "circle", 0}, {'h', 0, 0, "A", 0}},
         1, "A", "none", 0, "object_translation_mapping_x", 0},
        {"the end after a point", TRANSLATION, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "none", 0,
         "object_translation_mapping_to_x", 0},
        {"a picked point leaves a vector aside", TRANSLATION, {{'c', 0, 0, "A", 0}, {'h', 2, 3, "w", 0}}, 1, "new",
         "none", 0, "object_translation_mapping_to_x", 1},
        {"an object after a vector", TRANSLATION, {{'c', 0, 1.5, "u", 0}, {'h', 12, 0, "circle", 0}}, 2, "circle",
         "new", 1, "object_translation_of_x", 1},
        {"a second vector is moved", TRANSLATION, {{'c', 0, 1.5, "u", 0}, {'h', 4, 1.5, "v", 0}}, 2, "v", "new", 3,
         "object_translation_of_x", 3},
        {"with Control a new point, not the vector", TRANSLATION, {{'h', 0, 1.5, "u", 1}}, 1, "new", "none", 0,
         "object_translation_translation_mapping_x", 1},
        {"two points then the object", TRANSLATION,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 12, 0, "circle", 0}}, 2, "circle", "new", 1,
         "object_translation_of_x", 1},
        {"two points then a vector to move", TRANSLATION,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 2, 3, "w", 0}}, 2, "w", "new", 3,
         "object_translation_of_x", 3},
        {"one point as origin, end and object shows nothing", TRANSLATION,
         {{'c', 0, 0, "A", 0}, {'c', 0, 0, "A", 0}, {'h', 0, 0, "A", 0}}, 1, "none", "none", 0, nullptr, 0},
        {"the object then two points", TRANSLATION,
         {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 2, "B", "new", 1,
         "object_translation_mapping_to_x", 1},
    };
    for (const Row& row : rows)
        run(row);
}

// Three picks are needed, so a second pick previews nothing and code 2 first appears when the
// third candidate is hovered. The order is free: a number, a centre or an object may come first.
TEST_F(TransformTable, RotationsAndDilationsTakeACentreANumberAndAnObject)
{
    // The rotated triangle counts 4, the polygon and three vertices. Where a number and a point
    // lie under the pointer together, the number is taken. With a centre picked, a second point
    // becomes the object, as the hint shows. With centre and object both picked, only a number
    // fits, so hovering B gives no candidate and no hint.
    const Row rows[] = {
        {"a rotated polygon with its vertices", ROTATION,
         {{'c', 21, 0.5, "T1", 0}, {'c', 10, 0, "O", 0}, {'h', 0, 0, "num", 0}}, 2, "num", "new", 4,
         "object_rotation_by_x", 4},
        {"a number first", ROTATION, {{'h', 0, 0, "num", 0}}, 1, "num", "none", 0, "object_rotation_rotation_by_x",
         0},
        {"a point first", ROTATION, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0, "object_rotation_rotation_around_x",
         0},
        {"an object first", ROTATION, {{'h', 12, 0, "circle", 0}}, 1, "circle", "none", 0,
         "object_rotation_rotation_of_x", 0},
        {"a number before a point", ROTATION, {{'h', 0, 0, "A num", 0}}, 1, "num", "none", 0,
         "object_rotation_rotation_by_x", 0},
        {"the object after centre and number", ROTATION,
         {{'c', 0, 0, "A", 0}, {'c', 0, 0, "num", 0}, {'h', 12, 0, "circle", 0}}, 2, "circle", "new", 1,
         "object_rotation_of_x", 1},
        {"a second point is the object", ROTATION, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "none", 0,
         "object_rotation_of_x", 0},
        {"a point rotated about a point", ROTATION,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 0, "num", 0}}, 2, "num", "new", 1,
         "object_rotation_by_x", 1},
        {"the centre after the object", DILATION, {{'c', 12, 0, "circle", 0}, {'h', 0, 0, "A", 0}}, 1, "A", "none",
         0, "object_dilation_from_x", 0},
        {"a new centre first", DILATION, {{'h', 6, 6, "", 0}}, 1, "new", "none", 0,
         "object_dilation_dilation_from_x", 1},
        {"centre and object picked wait for a number", DILATION,
         {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "none", "none", 0, nullptr, 0},
        {"a dilated circle", DILATION, {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "A", 0}, {'h', 0, 0, "num", 0}}, 2,
         "num", "new", 1, "object_dilation_by_x", 1},
        {"a number after the object", DILATION, {{'c', 12, 0, "circle", 0}, {'h', 0, 0, "num", 0}}, 1, "num",
         "none", 0, "object_dilation_by_x", 0},
    };
    for (const Row& row : rows)
        run(row);
}

// Each family's image is its own family's built kind, chosen in one order;
// what has no image builds nothing.
TEST_F(TransformTable, TheImageIsBuiltByTheObjectsOwnFamily)
{
    // An arc is added for this test because it is the family most easily mistaken for a circle.
    FigObject* arc = put("arc", obj_create_arccircle(list, named["E"], put("N", obj_create_freepoint(list, 10, 2)),
                                                   put("M", obj_create_freepoint(list, 8, 0))));
    FigObject* centre = named["A"];
    // Each source is paired with the test that its image must pass. A segment and a ray share one
    // family: the image of either counts as a line.
    const struct {
        FigObject* source;
        bool (*family)(const FigObject*);
    } cases[] = {
        {named["B"], obj_is_point},   {named["u"], obj_is_vector}, {named["seg"], obj_is_line},
        {named["ray"], obj_is_line},  {arc, obj_is_arc},           {named["circle"], obj_is_circle},
        {named["T1"], obj_is_polygon},
    };
    for (const auto& c : cases) {
        // The last argument is the number, which a symmetry does without.
        FigObject* image = transform_image(list, TRANSFORM_CENTRAL_SYMMETRY, c.source, centre, nullptr);
        // ASSERT, since the lines below read through the pointer.
        ASSERT_NE(image, nullptr) << name_of(c.source);
        EXPECT_TRUE(c.family(image)) << name_of(c.source);
        EXPECT_TRUE(obj_kind_has(image, TRAIT_BUILT)) << name_of(c.source);
        EXPECT_EQ(image->parents[0], c.source) << "the source comes first";
    }
    // The line h serves as the axis here, so the order in which families are tried is checked for
    // a second transformation.
    EXPECT_TRUE(obj_is_arc(transform_image(list, TRANSFORM_AXIAL_SYMMETRY, arc, named["h"], nullptr)))
        << "an arc is not taken for a circle";
    // Taken after the images above were built, so only the refused calls below are measured.
    const int32_t before = list->count;
    // A number is a valid object of the scene but has no image under a symmetry.
    EXPECT_EQ(transform_image(list, TRANSFORM_CENTRAL_SYMMETRY, named["num"], centre, nullptr), nullptr);
    EXPECT_EQ(transform_image(list, TRANSFORM_ROTATE, named["B"], centre, nullptr), nullptr) << "no angle";
    // A missing list or a missing centre is answered with null as well, not with a partly built
    // image.
    EXPECT_EQ(transform_image(nullptr, TRANSFORM_CENTRAL_SYMMETRY, named["B"], centre, nullptr), nullptr);
    EXPECT_EQ(transform_image(list, TRANSFORM_CENTRAL_SYMMETRY, named["B"], nullptr, nullptr), nullptr);
    EXPECT_EQ(list->count, before) << "nothing built for what has no image";
}

// Drives the rotation by real clicks: the first two only collect picks and answer 0, and the third
// completes the image and answers 1.
TEST_F(TransformTable, AClickOnTheLastPickCommitsTheImageAndItsParts)
{
    ASSERT_EQ(tool_set_engine_tool(ROTATION, tool), 1);
    ASSERT_EQ(click(21, 0.5, "T1"), 0);
    ASSERT_EQ(click(10, 0, "O"), 0);
    // T1 and O exist already, so the two clicks have added nothing, and the difference below is
    // the image alone.
    const int32_t before = list->count;
    FigObject* out = nullptr;
    // Although four objects are built, out receives the polygon, the one that the user asked for.
    ASSERT_EQ(click_over(0, 0, {named["num"]}, &out), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(obj_is_polygon(out));
    EXPECT_EQ(list->count, before + 4) << "the polygon and its three vertices";
    // The new objects now belong to the figure and no longer to the tool. With no inputs and step
    // 0, the next click begins a new construction.
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(tool->inputs.count, 0);
    EXPECT_EQ(tool->step, 0);
}

// The two translations no command reaches, and the rotation and dilation
// whose number no click reaches yet, at the engine: a reset at any pick
// leaves the list as it was, a step back takes back exactly one pick.
TEST_F(TransformTable, ResetAndStepBackAtEachPick)
{
    // Each sequence ends with the pick that completes it. Several of them pick a place on the
    // segment or in empty space, so the tool has points of its own making to give up.
    const struct {
        int32_t engine;
        std::vector<Event> picks;
    } cases[] = {
        {BY_TWO_POINTS, {{'c', 12, 0, "circle", 0}, {'c', 3, 0, "seg", 0}, {'c', 6, 6, "", 0}}},
        {BY_VECTOR, {{'c', 12, 0, "circle", 0}, {'c', 0, 1.5, "u", 0}}},
        {ROTATION, {{'c', 21, 0.5, "T1", 0}, {'c', 3, 0, "seg", 1}, {'c', 0, 0, "num", 0}}},
        {DILATION, {{'c', 0, 0, "num", 0}, {'c', 6, 6, "", 0}, {'c', 12, 0, "circle", 0}}},
    };
    for (const auto& c : cases) {
        // Stops before the completing pick, which would commit and leave nothing to take back.
        for (size_t picked = 1; picked < c.picks.size(); ++picked) {
            SCOPED_TRACE("engine " + std::to_string(c.engine) + " after " + std::to_string(picked) + " picks");
            ASSERT_EQ(tool_set_engine_tool(c.engine, tool), 1);
            // Counted before the first pick, so that any point a pick creates shows up as a
            // difference.
            const int32_t count = list->count;
            for (size_t i = 0; i < picked; ++i)
                click(c.picks[i].x, c.picks[i].y, c.picks[i].under, c.picks[i].control);
            ASSERT_EQ(tool->inputs.count, int32_t(picked));
            // The oldest pick, which a step back may remove only when it is the only one.
            FigObject* kept = tool->inputs.items[0];
            EXPECT_EQ(tool_undo_pick(tool), 1);
            EXPECT_EQ(tool->inputs.count, int32_t(picked) - 1) << "one pick back";
            // After a single pick the inputs are empty, and items[0] no longer means anything.
            if (picked > 1) {
                EXPECT_EQ(tool->inputs.items[0], kept);
            }
            // Clears what the step back has left. After the circle and a new point on the segment,
            // the step back gives up the point and the reset lets go of the circle, so the list
            // has its first length again. After a single pick the reset runs on an empty tool.
            tool_reset(tool);
            EXPECT_EQ(held(), 0);
            EXPECT_EQ(list->count, count) << "nothing left behind";
        }
        // The same engine is still selected after the reset, so the whole sequence can now be
        // played to show that the tool works on after being interrupted.
        const int32_t count = list->count;
        FigObject* out = nullptr;
        int answer = 0;
        for (const Event& e : c.picks) {
            step(e.x, e.y, e.under, e.control);
            // Overwritten at each pick, so only the answer to the last one is checked.
            answer = tool_commit(&out, list, tool);
        }
        EXPECT_EQ(answer, 1) << "engine " << c.engine << " completes";
        // No exact number is given, because it differs by case: BY_VECTOR adds the moved circle
        // alone, while BY_TWO_POINTS adds two points of its own as well.
        EXPECT_GT(list->count, count);
        EXPECT_EQ(held(), 0);
    }
}

// The figure keeps, for sequence recording, whether the parameter point
// picked after the object is one the tool made and not a free point.
TEST_F(TransformTable, TheFigureHearsOfAParameterPointMadeOnAnObject)
{
    // Asks for the report while this test runs; the last line of the test withdraws the request.
    fig->nonfree_report_requested = 1;
    const struct {
        const char* name;
        int32_t engine;
        // Control on the segment matters when it is the first pick: without it the segment itself
        // would be taken as the object to rotate, not a new point on it.
        std::vector<Event> events;
        // 1 when the tool made the point on another object, 0 when the point is free or existed
        // before. An existing point on the segment therefore gives 0, although it is not free.
        int32_t value;  // -1: nothing reported
    } cases[] = {
        {"a new centre on the segment", CENTRAL, {{'c', 12, 0, "circle", 0}, {'h', 3, 0, "seg", 0}}, 1},
        {"a new free centre", CENTRAL, {{'c', 12, 0, "circle", 0}, {'h', 6, 6, "", 0}}, 0},
        {"an existing point on the segment", CENTRAL, {{'c', 12, 0, "circle", 0}, {'h', 1, 0, "P seg", 0}}, 0},
        {"the centre picked before the object", CENTRAL, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, -1},
        {"the axial symmetry reports nothing", AXIAL, {{'c', 12, 0, "circle", 0}, {'h', 10, 1, "h", 0}}, -1},
        {"a rotation about a new point on a line", ROTATION,
         {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "num", 0}, {'h', 3, 0, "seg", 0}}, 1},
        {"a rotation whose centre came first", ROTATION,
         {{'c', 3, 0, "seg", 1}, {'c', 12, 0, "circle", 0}, {'h', 0, 0, "num", 0}}, -1},
        {"a dilation whose centre came second", DILATION,
         {{'c', 12, 0, "circle", 0}, {'c', 3, 0, "seg", 0}, {'h', 0, 0, "num", 0}}, 1},
        {"a translation to a new point on a line", TRANSLATION,
         {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "A", 0}, {'h', 3, 0, "seg", 0}}, 1},
        {"a translation between existing points", TRANSLATION,
         {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 0},
        {"a translation whose points came first", TRANSLATION,
         {{'c', 0, 0, "A", 0}, {'c', 3, 0, "seg", 0}, {'h', 12, 0, "circle", 0}}, -1},
        {"the translation by two points reports nothing", BY_TWO_POINTS,
         {{'c', 12, 0, "circle", 0}, {'c', 0, 0, "A", 0}, {'h', 3, 0, "seg", 0}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to a value that no report uses, so that silence can be told apart from a reported 0
        // and nothing carries over from the case before.
        fig->nonfree_report_value = -1;
        ASSERT_EQ(tool_set_engine_tool(c.engine, tool), 1);
        int32_t code = 0;
        // Keeps the answer to the last event, a hover in each case, so the image is previewed but
        // never committed. Where the centre was clicked one event earlier, its report must still
        // stand after the number is hovered.
        for (const Event& e : c.events)
            code = e.type == 'c' ? click(e.x, e.y, e.under, e.control) : step(e.x, e.y, e.under, e.control);
        EXPECT_EQ(code, 2) << "the image is previewed";
        EXPECT_EQ(fig->nonfree_report_value, c.value);
        // Lets go of the preview and of the points made for it, so the next case starts from the
        // same scene.
        tool_reset(tool);
    }
    fig->nonfree_report_requested = 0;
}

}  // namespace
