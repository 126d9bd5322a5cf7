// The virtual compass, ruler, protractor and set square run on the
// construction engine over a fixed scene: the compass in its three ways of
// taking a radius, the arc it sweeps behind the pointer, and the other
// instruments' picks, previews and hints.
#include "engine/construction/engine_scene.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/circle.h"
#include "kernel/number_value.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

class Instruments : public EngineScene {
protected:
    // Hovers over empty space round the circle about the origin, from one
    // angle to another (degrees, either way) in steps of two degrees.
    void sweep(double from, double to, double radius = 4.0)
    {
        // The sign of the step also selects the loop's test, so equal ends give a single hover.
        // The end angle is reached only when the span is a whole number of steps: 2 to 90 gives 45
        // hovers.
        const double step = to >= from ? 2.0 : -2.0;
        for (double a = from; step > 0 ? a <= to : a >= to; a += step)
            hover_at(a, radius);
    }
    void hover_at(double angle, double radius = 4.0)
    {
        const double t = angle * kPi / 180.0;
        // The empty name means that nothing lies under the pointer, so the engine sees a bare
        // position.
        step(radius * std::cos(t), radius * std::sin(t), "");
    }
    // The compass centred at A with its radius through B (radius 4).
    void open_compass_at_a()
    {
        // A failed assertion leaves only this helper, not the test that called it. The two picks
        // fix centre and radius; the third, the end of the arc, is left to the tests.
        ASSERT_EQ(tool_set_engine_tool(85, tool), 1);
        click(0, 0, "A");
        click(4, 0, "B");
        ASSERT_EQ(tool->inputs.count, 2);
    }
    // Returns the first match in preview order, or null when no preview passes, which the full
    // circle test relies on.
    FigObject* preview_where(bool (*test)(const FigObject*))
    {
        for (int32_t i = 0; i < tool->previews.count; ++i)
            if (test(tool->previews.items[i]))
                return tool->previews.items[i];
        return nullptr;
    }
    double swept_degrees() const
    {
        // The clockwise limit is kept as an angle just below a full turn, hence the added turn:
        // limits of 5 and 355 degrees give 360 + 5 - 355 = 10.
        return degrees(2 * kPi + tool->compass.ccw_limit - tool->compass.cw_limit);
    }
    // The angle at which a preview point stands about the origin.
    double angle_of_preview(int32_t i)
    {
        Vec2 at = {};
        EXPECT_EQ(obj_get_point(tool->previews.items[i], &at), 1);
        // atan2 answers between -180 and 180 degrees, so a point at the clockwise end reads as -5
        // and is shifted to 355 to compare with the limits.
        double a = degrees(std::atan2(at.y, at.x));
        return a < 0 ? a + 360 : a;
    }
};

bool is_arc(const FigObject* obj)
{
    return obj_is_arc(obj);
}

TEST_F(Instruments, PicksGiveTheirCandidatePreviewsHintAndStep)
{
    // Each row replays its events on engine tool 85 (compass), 86 (ruler), 87 (protractor) or 88
    // (set square). The last event is a hover, so what is checked is the state before the next
    // pick. A final 1 in an event holds Control, which turns the compass over a point from
    // choosing a centre to measuring a spacing. The ruler's last row hovers its own start point
    // and must get a new point instead of C.
    const SceneRow rows[] = {
        {"compass over a point: its centre", 85, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0, "virtual_compass_center_x",
         0},
        {"compass over empty space: a new centre", 85, {{'h', 6, 6, "", 0}}, 1, "new", "none", 0,
         "virtual_compass_center_new", 1},
        {"compass over a number: its radius", 85, {{'h', 6, 6, "num", 0}}, 1, "num", "none", 0,
         "virtual_compass_radius_new", 0},
        {"compass over a segment: its length", 85, {{'h', 2, 0, "seg", 0}}, 1, "seg", "none", 0,
         "virtual_compass_radius_new", 0},
        {"compass with Control over a point: spacing", 85, {{'h', 0, 0, "A", 1}}, 1, "A", "none", 0,
         "virtual_compass_radius_spacing_of", 0},
        {"compass spacing to the second point", 85, {{'c', 0, 0, "A", 1}, {'h', 4, 0, "B", 0}}, 1, "B", "none", 0,
         "virtual_compass_radius_spacing_to", 0},
        {"compass spacing: the centre may be one of the two", 85,
         {{'c', 0, 0, "A", 1}, {'c', 4, 0, "B", 0}, {'h', 0, 0, "A", 0}}, 1, "A", "new", 5,
         "virtual_compass_center_x", 5},
        {"compass radius point", 85, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "new", 5,
         "virtual_compass_radius_new", 5},
        {"compass number then a new centre", 85, {{'c', 6, 6, "num", 0}, {'h', 6, 6, "", 0}}, 1, "new", "new", 5,
         "virtual_compass_center_new", 6},
        {"compass with its end point can be committed", 85,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 4, "", 0}}, 2, "new", "new", 5, nullptr, 6},
        {"ruler start", 86, {{'h', 0, 3, "C", 0}}, 1, "C", "none", 0, "virtual_ruler_segment_by_x", 0},
        {"ruler to an existing point", 86, {{'c', 0, 3, "C", 0}, {'h', 4, 3, "D", 0}}, 2, "D", "new", 1,
         "virtual_ruler_and_x", 1},
        {"ruler to empty space: a new point and the segment", 86, {{'c', 0, 3, "C", 0}, {'h', 5, 5, "", 0}}, 2, "new",
         "new", 1, "virtual_ruler_and_x", 2},
        {"ruler never ends where it starts", 86, {{'c', 0, 3, "C", 0}, {'h', 0, 3, "C", 0}}, 2, "new", "new", 1,
         "virtual_ruler_and_x", 2},
        {"protractor vertex", 87, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0, "virtual_protractor_defined_in_x", 0},
        {"protractor first arm", 87, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "none", 0,
         "virtual_protractor_by_x", 0},
        {"protractor: the angle and its label", 87,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 3, "C", 0}}, 2, "C", "new", 3,
         "virtual_protractor_and_by_x", 3},
        {"set square over a line", 88, {{'h', 2, 3, "CD", 0}}, 1, "CD", "none", 0,
         "virtual_triangle_line_perpendicular_to_x", 0},
        {"set square over a polygon: its edge", 88, {{'h', 21, 0, "T1", 0}}, 1, "new", "none", 0,
         "virtual_triangle_line_perpendicular_to_x", 1},
        {"set square over a point: nothing yet", 88, {{'h', 0, 0, "A", 0}}, 1, "none", "none", 0, nullptr, 0},
        {"set square: the perpendicular through the point", 88, {{'c', 2, 3, "CD", 0}, {'h', 1, 0, "P", 0}}, 2, "P",
         "new", 1, "virtual_triangle_line_by_x", 1},
    };
    for (const SceneRow& row : rows)
        check_row(row);
}

TEST_F(Instruments, TheCompassCarriesItsRadiusInEachMode)
{
    struct Mode {
        const char* name;
        std::vector<SceneEvent> picks;
        Vec2 centre;
        double radius;
    };
    // Expected radii come from the scene: A to C is 3, the number is worth 2, the segment measures
    // 4, and C (0, 3) to D (4, 3) is 4. In the last three modes the radius is settled first and
    // the circle follows the centre under the pointer; in the first it is the centre that is
    // already fixed.
    const Mode modes[] = {
        {"centre and radius point", {{'c', 0, 0, "A", 0}, {'h', 0, 3, "C", 0}}, {0, 0}, 3},
        {"a number's value", {{'c', 6, 6, "num", 0}, {'h', 4, 3, "D", 0}}, {4, 3}, 2},
        {"a segment's length", {{'c', 2, 0, "seg", 0}, {'h', 4, 3, "D", 0}}, {4, 3}, 4},
        {"the spacing of two points", {{'c', 0, 3, "C", 1}, {'c', 4, 3, "D", 0}, {'h', 10, 0, "O", 0}}, {10, 0}, 4},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(tool_set_engine_tool(85, tool), 1);
        for (const SceneEvent& e : m.picks)
            e.type == 'c' ? click(e.x, e.y, e.under, e.control) : step(e.x, e.y, e.under, e.control);
        // The circle is read from the first preview, so an empty list has to stop the test before
        // the access below.
        ASSERT_GT(tool->previews.count, 0);
        Vec2 centre = {};
        double radius = 0.0;
        ASSERT_EQ(obj_get_circle_center_radius(tool->previews.items[0], &centre, &radius), 1);
        EXPECT_NEAR(centre.x, m.centre.x, 1e-9);
        EXPECT_NEAR(centre.y, m.centre.y, 1e-9);
        EXPECT_NEAR(radius, m.radius, 1e-9);
        ASSERT_NE(preview_where(is_arc), nullptr) << "the arc is previewed on the circle";
        // Each mode restarts the same tool, so its provisional objects must be let go; the count
        // of held ones confirms it.
        tool_reset(tool);
        EXPECT_EQ(held(), 0);
    }
}

TEST_F(Instruments, AQuarterTurnSweepsAQuarterPlusTheStartWindow)
{
    open_compass_at_a();
    // The first hover opens the start window, from 355 to 5 degrees, before any sweeping is done.
    hover_at(0);
    EXPECT_NEAR(swept_degrees(), 10.0, 1e-9) << "a fresh compass shows 5 degrees either side";
    sweep(2, 90);
    EXPECT_NEAR(degrees(tool->compass.ccw_limit), 90.0, 1e-9);
    // The counter-clockwise end has moved from 5 to 90 while the clockwise end stays at 355, so
    // 360 + 90 - 355 = 95.
    EXPECT_NEAR(swept_degrees(), 95.0, 1e-9);
    EXPECT_EQ(tool->step, 2);
    // The three ghost points stand at the clockwise end, the reference
    // direction and the counter-clockwise end, and the arc runs through them.
    EXPECT_NEAR(angle_of_preview(1), 355.0, 1e-6);
    EXPECT_NEAR(angle_of_preview(2), 0.0, 1e-6);
    EXPECT_NEAR(angle_of_preview(3), 90.0, 1e-6);
    FigObject* arc = preview_where(is_arc);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(obj_is_defined(arc), 1);
    // The sign of the sweep carries its direction, so only the size is compared with the 95
    // degrees between the limits.
    EXPECT_NEAR(degrees(std::fabs(obj_arc_data(arc)->sweep)), 95.0, 1e-6);
    // Sweeping back the other way from the start extends the clockwise end.
    tool_reset(tool);
    open_compass_at_a();
    // Going clockwise, -40 is stored as 360 - 40 = 320. The other end keeps its initial 5 degrees,
    // as the sweep never passes it.
    sweep(0, -40);
    EXPECT_NEAR(degrees(tool->compass.cw_limit), 320.0, 1e-9);
    EXPECT_NEAR(degrees(tool->compass.ccw_limit), 5.0, 1e-9);
    tool_reset(tool);
}

TEST_F(Instruments, PastTheWholeCircumferenceTheCircleIsDrawn)
{
    open_compass_at_a();
    // The start window counts too: at 352 the sweep is 357 degrees, or 0.992 of the turn. Two
    // degrees more give 359, or 0.997, which passes the 0.995 limit at 358.2.
    sweep(0, 352);
    EXPECT_EQ(tool->compass.full_circle, 0) << "357 degrees is not yet 0.995 of the turn";
    hover_at(354);
    EXPECT_EQ(tool->compass.full_circle, 1);
    EXPECT_EQ(tool->step, 2);
    // Once the circle is full, the arc and its three ghost points are dropped from the previews.
    ASSERT_EQ(tool->previews.count, 1) << "the circle alone";
    EXPECT_EQ(preview_where(is_arc), nullptr);
    hover_at(10);
    EXPECT_EQ(tool->compass.full_circle, 1) << "once round, it stays round";
    // Taken before the commit, while the circle can still be reached through the previews, so that
    // its pick count can be read afterwards.
    FigObject* circle = tool->previews.items[0];
    EXPECT_EQ(tool_commit(nullptr, list, tool), 1);
    EXPECT_EQ(obj_pick_count(circle), 0) << "the circle is kept";
}

TEST_F(Instruments, APointerJumpNeverExtendsTheArc)
{
    open_compass_at_a();
    sweep(0, 30);
    ASSERT_NEAR(degrees(tool->compass.ccw_limit), 30.0, 1e-9);
    // A jump of 170 degrees from the last position. The steady sweep after it moves in small
    // steps, but starts nowhere near the end at 30 degrees and so must not be joined to the arc.
    hover_at(200);
    sweep(202, 260);
    EXPECT_NEAR(degrees(tool->compass.ccw_limit), 30.0, 1e-9) << "steady again, but far from the arc's end";
    EXPECT_NEAR(degrees(tool->compass.cw_limit), 355.0, 1e-9);
    // Back and forth within the arc extends nothing either.
    for (double a : {20.0, 10.0, 25.0, 5.0, 28.0})
        hover_at(a);
    // All five angles lie between the limits 355 and 30, so the sweep is still 360 + 30 - 355 =
    // 35.
    EXPECT_NEAR(swept_degrees(), 35.0, 1e-9);
    tool_reset(tool);
}

TEST_F(Instruments, ARadiusUnderATenthPreviewsNothing)
{
    ASSERT_EQ(tool_set_engine_tool(85, tool), 1);
    click(0, 0, "A");
    // The distance from the centre is about 0.054, below the limit of 0.1 for a radius.
    step(0.05, 0.02, "");
    EXPECT_EQ(tool->candidate, nullptr) << "the candidate is released";
    EXPECT_EQ(tool->previews.count, 0);
    EXPECT_EQ(tool->step, 1);
    EXPECT_EQ(held(), 0);
    // No new click is needed: the centre picked before is still in place, and a larger distance
    // brings the previews back.
    step(0.5, 0, "");
    EXPECT_GT(tool->previews.count, 0) << "a radius above a tenth shows its circle";
    tool_reset(tool);
}

TEST_F(Instruments, TheProtractorMeasuresFromTheVertex)
{
    ASSERT_EQ(tool_set_engine_tool(87, tool), 1);
    click(0, 0, "A");
    click(4, 0, "B");
    // Only a hover, not the third pick, so the angle examined below is a preview.
    step(0, 3, "C");
    ASSERT_EQ(tool->previews.count, 3);
    FigObject* angle = tool->previews.items[0];
    ASSERT_TRUE(obj_is_number(angle));
    ASSERT_EQ(angle->parent_count, 3);
    // The vertex is picked first but stands in the middle of the angle's three parents, between
    // the points on its arms.
    EXPECT_EQ(angle->parents[1], named["A"]) << "the first pick is the vertex";
    NumberValue value = {};
    ASSERT_EQ(obj_get_number_value(angle, &value), 1);
    // Seen from (0, 0), B lies along the x axis and C along the y axis, which makes 90 degrees;
    // the sign is left out of the comparison.
    EXPECT_NEAR(std::fabs(value.value), 90.0, 1e-9);
    EXPECT_TRUE(tool_is(tool->previews.items[1], TT_LABEL)) << "with its value label";
    tool_reset(tool);
}

}  // namespace
