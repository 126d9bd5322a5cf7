// The circle, compass, sector and polygon tools over a fixed scene: what is
// under the pointer and what was picked before decide the candidate, the
// previews, the hint and the step; the helper previews (radius mode, the
// ghost point of a three-point circle, the flat first side of a polygon)
// behave as the user sees them.
#include "engine_scene.h"

#include <cmath>

#include "english_strings.h"
#include "kernel/accessors.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/object_kinds.h"
#include "tools/tool_family_table.h"

namespace {

using Event = SceneEvent;
using Row = SceneRow;

// Events are replayed on named scene objects, and what the tool shows after the last one is
// compared with the row: candidate, previews, hint and step. Step 2 means that a click would
// finish the construction, step 1 that it would add a pick and go on. The two large tables cover
// single situations, while the later tests follow behaviour that depends on a sequence, such as a
// ghost point that stays put between moves. Those tests reset the tool themselves when they loop,
// so that picks of one case do not carry over to the next.
class RoundAndPolygonTable : public EngineScene {
protected:
    void run(const Row& row) { check_row(row); }
    double preview_radius()
    {
        Vec2 centre = {};
        // A radius of -1 cannot match an expected one, so a missing preview also fails the
        // caller's comparison. The count is tested again below because EXPECT does not stop the
        // function before the list is indexed.
        double radius = -1.0;
        EXPECT_GT(tool->previews.count, 0);
        if (tool->previews.count > 0) {
            EXPECT_EQ(obj_get_circle_center_radius(tool->previews.items[0], &centre, &radius), 1);
        }
        return radius;
    }
    Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    // The preview that the tool shows as a ghost, or null.
    FigObject* ghost()
    {
        // Looks for the state flag, so the callers need not know where among the previews a given
        // tool puts its ghost.
        for (int32_t i = 0; i < tool->previews.count; ++i)
            if (tool->previews.items[i]->state & STATE_GHOST)
                return tool->previews.items[i];
        return nullptr;
    }
};

TEST_F(RoundAndPolygonTable, CircleToolsPickTheirCandidatePreviewsHintAndStep)
{
    // An event with 'c' is a click and one with 'h' a hover, with the position, the names of the
    // objects under the pointer and a flag for Control. In "a ghost point turns the circle" two
    // hovers are needed: at (3, 0) the ghost at (0.2, 0) lies in line with A and the pointer,
    // which gives no circle, and at (3, 1) the three no longer line up. The compass rows also fix
    // priorities: at (10, 2.3) the circle gives its radius, at (10, 1), inside it, a new point
    // comes first.
    const Row rows[] = {
        {"a circle's centre over the empty page", 16, {{'h', 6, 6, "", 0}}, 1, "new", "none", 0,
         "circle_circle_centered_at_x", 1},
        {"a circle about A through B", 16, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 2, "B", "new", 1,
         "circle_and_x", 1},
        {"radius mode with Control", 16, {{'c', 0, 0, "A", 0}, {'h', 3, 0, "", 1}}, 2, "none", "new", 1,
         "circle_and_radius", 1},
        {"radius mode over the centre itself", 16, {{'c', 0, 0, "A", 0}, {'h', 0, 0, "A", 1}}, 2, "none", "new", 1,
         "circle_and_radius", 1},
        {"no ghost 0.1 from the first point", 17, {{'c', 0, 0, "A", 0}, {'h', 0.1, 0, "", 0}}, 1, "new", "none", 0,
         "circle_three_points_x", 1},
        {"a ghost point turns the circle", 17, {{'c', 0, 0, "A", 0}, {'h', 3, 0, "", 0}, {'h', 3, 1, "", 0}}, 1, "new", "new", 2,
         "circle_three_points_x", 3},
        {"the three-point circle's first point is not taken twice", 17, {{'c', 0, 0, "A", 0}, {'h', 0, 0, "A", 0}}, 1,
         "none", "none", 0, nullptr, 0},
        {"a circle through three points", 17, {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 3, "C", 0}}, 2, "C",
         "new", 1, "circle_three_points_and_x", 1},
        {"an arc with its two ends", 22, {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 3, "C", 0}}, 2, "C",
         "new", 3, "arc_circle_three_points_and_x", 1},
        {"an arc's ghost", 22, {{'c', 0, 0, "A", 0}, {'h', 3, 0, "", 0}, {'h', 3, 1, "", 0}}, 1, "new", "new", 4,
         "arc_circle_three_points_x", 3},
        {"the first arc pick", 22, {{'h', 4, 0, "B", 0}}, 1, "B", "none", 0,
         "arc_circle_three_points_arc_defined_by_x", 0},
        {"the radius compass takes a number first", 18, {{'h', 0, 0, "num A", 0}}, 1, "num", "none", 0,
         "compass_circle_circle_with_x_as_radius", 0},
        {"the radius compass takes a segment", 18, {{'h', 2, 0.05, "seg", 0}}, 1, "seg", "none", 0,
         "compass_circle_circle_with_radius_the_length_of_x", 0},
        {"the radius compass takes a circle's radius", 18, {{'h', 10, 2, "circle", 0}}, 1, "circle", "none", 0,
         "compass_circle_circle_with_radius_the_radius_of_x", 0},
        {"the radius compass's centre on a circle with Control", 18, {{'h', 10, 2, "circle", 1}}, 1, "new", "none",
         0, "compass_circle_circle_centered_at_x", 1},
        {"a centre, then a number", 18, {{'c', 0, 0, "A", 0}, {'h', 0, 0, "num", 0}}, 2, "num", "new", 1,
         "compass_circle_with_x_as_radius", 1},
        {"a segment, then its centre", 18, {{'c', 2, 0, "seg", 0}, {'h', 0, 3, "C", 0}}, 2, "C", "new", 1,
         "compass_circle_centered_at_x", 1},
        {"a circle, then a new centre", 18, {{'c', 10, 2, "circle", 0}, {'h', 6, 6, "", 0}}, 2, "new", "new", 1,
         "compass_circle_centered_at_x", 2},
        {"a centre, then a point on the circle", 18, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 2, "B", "new", 1,
         "circle_and_x", 1},
        {"a centre and radius mode", 18, {{'c', 0, 0, "A", 0}, {'h', 3, 3, "", 1}}, 2, "none", "new", 1,
         "circle_and_radius", 1},
        {"compass A, B, then A again", 19, {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 0, "A", 0}}, 2, "A",
         "new", 1, "compass_circle_with_radius_the_distance_to_x", 1},
        {"compass from a point to a point", 19, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "none", 0,
         "compass_circle_with_radius_the_distance_from_x", 0},
        {"compass over a segment", 19, {{'h', 2, 0.05, "seg", 0}}, 1, "seg", "none", 0,
         "compass_circle_circle_with_radius_the_length_of_x", 0},
        {"compass: a number, then the centre", 19, {{'c', 0, 0, "num", 0}, {'h', 0, 3, "C", 0}}, 2, "C", "new", 1,
         "compass_circle_centered_at_x", 1},
        {"compass: a centre, then a circle's radius", 19, {{'c', 0, 0, "A", 0}, {'h', 10, 2.3, "circle", 0}}, 2,
         "circle", "new", 1, "compass_circle_with_radius_the_radius_of_x", 1},
        {"compass: inside a circle, a new centre comes first", 19, {{'c', 0, 0, "A", 0}, {'h', 10, 1, "circle", 0}},
         1, "new", "none", 0, "compass_circle_with_radius_the_distance_from_x", 1},
        {"a sector's circle", 23, {{'h', 10, 2, "circle", 0}}, 1, "circle", "none", 0, "circle_sector_of_x", 0},
        {"a sector starts at a point of its circle", 23, {{'c', 10, 2, "circle", 0}, {'h', 12, 0, "E circle", 0}}, 1,
         "E", "none", 0, "circle_sector_from_x", 0},
        {"the sector refuses a far point", 23, {{'c', 10, 2, "circle", 0}, {'h', 4, 0, "B seg", 0}}, 1, "none",
         "none", 0, nullptr, 0},
        {"the sector takes a far point with Control", 23, {{'c', 10, 2, "circle", 0}, {'h', 4, 0, "B seg", 1}}, 1,
         "B", "none", 0, "circle_sector_from_x", 0},
        {"a sector to a new point on its circle", 23,
         {{'c', 10, 2, "circle", 0}, {'c', 12, 0, "E circle", 0}, {'h', 10, 2.1, "circle", 0}}, 2, "new", "new", 4,
         "circle_sector_to_x", 2},
        {"a sector by its angle", 23, {{'c', 10, 2, "circle", 0}, {'c', 12, 0, "E circle", 0}, {'h', 0, 0, "num", 0}},
         2, "num", "new", 4, "circle_sector_with_angle_x", 2},
    };
    for (const Row& row : rows)
        run(row);
}

TEST_F(RoundAndPolygonTable, PolygonToolsPickTheirCandidatePreviewsHintAndStep)
{
    // Closing depends on the number of corners. With A and B picked, hovering over either gives no
    // candidate and step 1, and the flat triangle stays on show. With four corners, the first or
    // the last gives step 2 and the "ended by" hint, still without a candidate, because no corner
    // is to be added. A corner in the middle neither closes nor extends the polygon and shows no
    // preview. The quadrilateral has no such closing pick: its fourth corner finishes it.
    const Row rows[] = {
        {"a triangle's first corner", 24, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0, "polygon_triangle_triangle_by_x",
         0},
        {"the first side as a flat triangle", 24, {{'c', 0, 0, "A", 0}, {'h', 4, 0, "B", 0}}, 1, "B", "new", 2,
         "polygon_triangle_x", 2},
        {"a triangle", 24, {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 3, "C", 0}}, 2, "C", "new", 1,
         "polygon_triangle_and_x", 1},
        {"a quadrilateral's third corner is not final", 25,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 4, 3, "D", 0}}, 1, "D", "new", 1, "polygon_quadrilateral_x",
         1},
        {"the quadrilateral's new fourth point", 25,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'c', 4, 3, "D", 0}, {'h', -1, 5, "", 0}}, 2, "new", "new", 1,
         "polygon_quadrilateral_and_x", 2},
        {"three corners over the last one", 25,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'c', 4, 3, "D", 0}, {'h', 4, 3, "D", 0}}, 1, "none", "new", 1,
         nullptr, 1},
        {"a polygon's first corner", 26, {{'h', 0, 0, "A", 0}}, 1, "A", "none", 0, "polygon_n_points_polygon_by_x", 0},
        {"two corners over the second: the flat triangle", 26,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 4, 0, "B", 0}}, 1, "none", "new", 2, nullptr, 2},
        {"two corners over the first: no closing yet", 26,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'h', 0, 0, "A", 0}}, 1, "none", "new", 2, nullptr, 2},
        {"four corners close on the first", 26,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'c', 4, 3, "D", 0}, {'c', 0, 3, "C", 0}, {'h', 0, 0, "A", 0}}, 2,
         "none", "new", 1, "polygon_n_points_ended_by_x", 1},
        {"four corners close on the last", 26,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'c', 4, 3, "D", 0}, {'c', 0, 3, "C", 0}, {'h', 0, 3, "C", 0}}, 2,
         "none", "new", 1, "polygon_n_points_ended_by_x", 1},
        {"four corners and a fifth", 26,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'c', 4, 3, "D", 0}, {'c', 0, 3, "C", 0}, {'h', -2, 5, "", 0}}, 1,
         "new", "new", 1, "polygon_n_points_x", 2},
        {"a middle corner is not taken again", 26,
         {{'c', 0, 0, "A", 0}, {'c', 4, 0, "B", 0}, {'c', 4, 3, "D", 0}, {'c', 0, 3, "C", 0}, {'h', 4, 0, "B", 0}}, 1,
         "none", "none", 0, nullptr, 0},
    };
    for (const Row& row : rows)
        run(row);
}

TEST_F(RoundAndPolygonTable, RadiusModeIsThePointersDistanceAtLeastATenth)
{
    // The radius is the distance from A at the origin to the pointer, with a floor of 0.1. Shift
    // rounds it to halves: 1.3 becomes 1.5, and at (0.1, 0.1) the distance of about 0.14 rounds to
    // 0 and is raised to 0.5. The last case shows the unrounded distance for the radius compass.
    const struct {
        int32_t engine;
        double x, y;
        int32_t shift;
        double radius;
    } cases[] = {
        {16, 3, 0, 0, 3.0},  {16, 0.05, 0, 0, 0.1}, {16, 0, 0, 0, 0.1}, {16, 1.3, 0, 1, 1.5},
        {16, 0.1, 0.1, 1, 0.5},  // rounded to nothing, a snapped radius is half a unit
        {18, 2, 2, 0, std::sqrt(8.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.engine << " at " << c.x << ", " << c.y << " shift " << c.shift);
        ASSERT_EQ(tool_set_engine_tool(c.engine, tool), 1);
        click(0, 0, "A");
        // No object lies under the pointer and Control is held, which asks for a free radius. Step
        // 2 shows that this stands in for the second pick, so the next click would finish the
        // circle.
        ASSERT_EQ(step_over(c.x, c.y, {}, 1, c.shift), 2);
        EXPECT_STREQ(tool->hint_key, "circle_and_radius");
        // The radius comes from the pointer alone, so there is no object for the hint to name.
        EXPECT_EQ(tool->hint_object, nullptr);
        EXPECT_NEAR(preview_radius(), c.radius, 1e-9);
        // Drops A and the previews, so that the next case starts from its own first click.
        tool_reset(tool);
    }
}

TEST_F(RoundAndPolygonTable, TheGhostPointStaysWhereItWasPlacedWhileThePointerMoves)
{
    // The circle and the arc by three points share this behaviour, though the arc shows more
    // previews; the checks below therefore use the first preview and the ghost flag.
    for (int32_t engine : {17, 22}) {
        SCOPED_TRACE(engine);
        ASSERT_EQ(tool_set_engine_tool(engine, tool), 1);
        click(0, 0, "A");
        // This hover fixes the ghost 0.2 from A in the direction of the pointer, at (0.2, 0). A,
        // the ghost and the pointer are then in line, so there is no circle to show yet.
        step(3, 0, "");
        EXPECT_EQ(ghost(), nullptr) << "placed on the way to the candidate, the circle is flat at first";
        // None of these lies on the line through A and the ghost, so each gives a true circle.
        const Vec2 pointers[] = {{0, 3}, {-2, -2}, {5, 1}};
        for (const Vec2& p : pointers) {
            ASSERT_EQ(step(p.x, p.y, ""), 1) << "a click takes the candidate, not the ghost";
            FigObject* g = ghost();
            ASSERT_NE(g, nullptr);
            EXPECT_NEAR(at(g).x, 0.2, 1e-12) << "fixed while the pointer moves";
            EXPECT_NEAR(at(g).y, 0.0, 1e-12);
            Vec2 centre = {};
            double radius = 0.0;
            ASSERT_EQ(obj_get_circle_center_radius(tool->previews.items[0], &centre, &radius), 1);
            // The preview must pass through A, the ghost and the pointer. For the pointer at (0,
            // 3) the centre is (0.1, 1.5) and the radius about 1.503.
            for (Vec2 on : {Vec2{0, 0}, Vec2{0.2, 0}, p})
                EXPECT_NEAR(std::hypot(on.x - centre.x, on.y - centre.y), radius, 1e-9);
        }
        // Coming within 0.2 of A also gives up the ghost placed before; the next two moves rely on
        // that to get a new one.
        step(0.15, 0, "");
        EXPECT_EQ(ghost(), nullptr) << "none within 0.2 of the first point";
        // Places the new ghost at (0, 0.2), again in line with the pointer at first. The move to
        // (3, 3) bends the circle, so the ghost can be seen and its position read.
        step(0, 3, "");
        step(3, 3, "");
        FigObject* g = ghost();
        ASSERT_NE(g, nullptr);
        EXPECT_NEAR(at(g).x, 0.0, 1e-12) << "placed anew towards the candidate";
        EXPECT_NEAR(at(g).y, 0.2, 1e-12);
        FigObject* out = nullptr;
        // The commit answers 0 because the construction goes on. Two inputs afterwards mean that
        // the candidate was taken and that the ghost did not count as a pick.
        ASSERT_EQ(tool_commit(&out, list, tool), 0);
        EXPECT_EQ(tool->inputs.count, 2) << "the click took the second point";
        tool_reset(tool);
        EXPECT_EQ(held(), 0);
    }
}

TEST_F(RoundAndPolygonTable, ClosingAPolygonNamesItsEndWithoutAddingItAgain)
{
    ASSERT_EQ(tool_set_engine_tool(26, tool), 1);
    // This order goes round the rectangle (0, 0), (4, 0), (4, 3), (0, 3) without crossing itself;
    // the names in alphabetical order would not.
    for (const char* corner : {"A", "B", "D", "C"}) {
        const Vec2 p = at(named.at(corner));
        click(p.x, p.y, corner);
    }
    // A is both the first corner and the closing pick. The hint names it although the tool has no
    // candidate here, and it counts as an existing object, not a new one.
    ASSERT_EQ(step(0, 0, "A"), 2);
    EXPECT_EQ(tool->hint_object, named.at("A"));
    EXPECT_EQ(tool->hint_object_is_new, 0);
    FigObject* polygon = nullptr;
    ASSERT_EQ(tool_commit(&polygon, list, tool), 1);
    int32_t count = 0;
    ASSERT_NE(obj_get_polygon_points(polygon, &count), nullptr);
    // Four and not five: closing on A must not append it a second time.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(held(), 0);
}

TEST_F(RoundAndPolygonTable, SectorsTakeNoCircleOfAnObliqueSystem)
{
    // The first pair has unit lengths and a zero product, 0.6 · -0.8 + 0.8 · 0.6. The second keeps
    // unit lengths but is not perpendicular, and the third is perpendicular with lengths 2 and 1.
    // In the last two, points at one coordinate distance from a centre form an ellipse on the
    // page, so equal angles no longer cut equal arcs.
    const struct {
        const char* name;
        Vec2 first_axis, second_axis;
        const char* candidate;
    } systems[] = {
        {"turned but orthonormal", {0.6, 0.8}, {-0.8, 0.6}, "round"},
        {"oblique axes", {1.0, 0.0}, {0.6, 0.8}, "none"},
        {"unequal units", {2.0, 0.0}, {0.0, 1.0}, "none"},
    };
    for (const auto& sys : systems) {
        SCOPED_TRACE(sys.name);
        const Vec2 origin = {-20, -20};
        // The system is given by three points, so the axes are added to the origin to get their
        // tips. The language leaves open in which order the three arguments are made, and nothing
        // below depends on it.
        FigObject* cs = obj_create_coordsystem_3pts(
            list, put("o", obj_create_freepoint(list, origin.x, origin.y)),
            put("i", obj_create_freepoint(list, origin.x + sys.first_axis.x, origin.y + sys.first_axis.y)),
            put("j", obj_create_freepoint(list, origin.x + sys.second_axis.x, origin.y + sys.second_axis.y)));
        ASSERT_NE(cs, nullptr);
        FigObject* in_system[2] = {};
        // The same two coordinate pairs serve for the three systems, so the axes are what differs
        // between the cases.
        const Vec2 coordinates[] = {{0, 0}, {1, 1}};
        for (int i = 0; i < 2; ++i) {
            in_system[i] = put("p", obj_create_pointin(list, cs));
            ASSERT_EQ(obj_point_in_from_position(in_system[i], &coordinates[i], 0), 1);
            obj_mark_changed(in_system[i]);
        }
        put("round", obj_create_circle2pts(list, in_system[0], in_system[1]));
        ASSERT_EQ(tool_set_engine_tool(23, tool), 1);
        // The circle is handed over by name as what lies under the pointer, so a missing candidate
        // means that the tool refused it, not that the pointer missed it.
        step(origin.x, origin.y, "round");
        EXPECT_EQ(name_of(tool->candidate), sys.candidate);
        tool_reset(tool);
    }
}

}  // namespace
