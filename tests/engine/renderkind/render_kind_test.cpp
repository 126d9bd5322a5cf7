/*
 * Builds small figures, renders them through the drawing context and compares the calls that reach
 * a recording host: which slots were used, in what order, and with which numbers and style.
 * Expected values are view pixels, where a point (x, y) lands at (100 + 10x, 100 - 10y) and the
 * visible area runs from 50 to 150 both ways, so -5 to 5 in figure units. A draw() leaves only its
 * own calls on record, which lets one test draw several times, while direct calls to a render
 * function need host.clear() in between. Tests steer the outcome through the context's flags, the
 * figure's state and, for polygon edges, the service callbacks near the end.
 */
#include "renderkind_fixture.h"

#include <cmath>

#include "kernel/coordsys_access.h"
#include "kernel/figure.h"
#include "kernel/frame_constructors.h"
#include "kernel/composite_constructors.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/grid.h"

namespace {

TEST_F(RenderKindTest, ASegmentIsATwoPointPolylineWithoutTheSegmentSlot)
{
    // The mask names the slot the host goes without, so the segment has to fall back to the
    // polyline slot.
    host.attach(fig, 1ull << DRAW_SEGMENT);
    FigObject* s = obj_create_segment(list, pt(-1, 0), pt(1, 2));
    draw(s);
    ASSERT_EQ(count(DRAW_POLYLINE), 1u);
    const RecordedCall* call = host.of_slot(DRAW_POLYLINE)[0];
    // The count is in doubles, not points: two points of two coordinates each. (-1, 0) lands at
    // (90, 100) and (1, 2) at (110, 80).
    EXPECT_EQ(call->ints[0], 4);
    EXPECT_VALUES(call, 90, 100, 110, 80);
}

TEST_F(RenderKindTest, ArrowsOnLinesMarkEachEndThatRunsOn)
{
    // With the setting on, arrows replace the plain segment, one per unbounded end: two for a
    // line, one for a ray, none for a segment. With it off, each case comes down to a single plain
    // segment.
    struct Case {
        const char* name;
        FigObject* (*make)(ObjectList*, FigObject*, FigObject*);
        int arrows_on_lines;
        size_t arrows;
        size_t segments;
    };
    const Case cases[] = {
        {"line", obj_create_line2pts, 1, 2, 0},    {"ray", obj_create_ray2pts, 1, 1, 0},
        {"segment", obj_create_segment, 1, 0, 1}, {"line, setting off", obj_create_line2pts, 0, 0, 1},
        {"ray, setting off", obj_create_ray2pts, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The flag stays in the context between draws, so each case writes it, including the ones
        // that need 0.
        ctx.flags[RF_ARROWS_ON_LINES] = static_cast<uint8_t>(k.arrows_on_lines);
        draw(k.make(list, pt(-1, 0), pt(1, 0)));
        EXPECT_EQ(count(DRAW_ARROW_SEGMENT), k.arrows);
        EXPECT_EQ(count(DRAW_SEGMENT), k.segments);
    }
}

TEST_F(RenderKindTest, ALineGetsArrowsAtBothEndsOfItsDrawnPiece)
{
    ctx.flags[RF_ARROWS_ON_LINES] = 1;
    draw(obj_create_line2pts(list, pt(-1, 0), pt(1, 0)));
    const auto arrows = host.of_slot(DRAW_ARROW_SEGMENT);
    ASSERT_EQ(arrows.size(), 2u);
    // Each arrow runs from one end of the visible piece to the other.
    EXPECT_EQ(arrows[0]->values[0], arrows[1]->values[2]);
    // The two arrows cover the same piece in opposite directions, so each one's start is the
    // other's tip. The next check rules out a piece of no length, for which these equalities would
    // hold trivially.
    EXPECT_EQ(arrows[0]->values[2], arrows[1]->values[0]);
    EXPECT_NE(arrows[0]->values[0], arrows[0]->values[2]);

    // A ray's arrow points away from its origin.
    draw(obj_create_ray2pts(list, pt(-1, 0), pt(1, 0)));
    ASSERT_EQ(count(DRAW_ARROW_SEGMENT), 1u);
    const RecordedCall* ray = host.of_slot(DRAW_ARROW_SEGMENT)[0];
    EXPECT_EQ(ray->values[0], 90.0);
    EXPECT_EQ(ray->values[1], 100.0);
    // The ray starts at (-1, 0), pixel 90, and passes through (1, 0), pixel 110. A tip beyond 110
    // shows that it runs on past its second point.
    EXPECT_GT(ray->values[2], 110.0);
}

// The first head, at x = 3, lands on pixel 130, inside the area. The second, at x = 8, would land
// on 180, so the shaft is cut at the border, 150, and goes out as a plain segment: an arrow there
// would put a head where the vector does not end.
TEST_F(RenderKindTest, AVectorShowsItsHeadOnlyWhenTheHeadIsInTheArea)
{
    draw(obj_create_vector2pts(list, pt(0, 0), pt(3, 0)));
    ASSERT_EQ(count(DRAW_ARROW_SEGMENT), 1u);
    EXPECT_EQ(count(DRAW_SEGMENT), 0u);
    const RecordedCall* arrow = host.of_slot(DRAW_ARROW_SEGMENT)[0];
    EXPECT_VALUES(arrow, 100, 100, 130, 100);
    // A two-point vector with no arrow shape still gets its head.
    EXPECT_EQ(arrow->style.arrowshape, 1);

    draw(obj_create_vector2pts(list, pt(0, 0), pt(8, 0)));
    EXPECT_EQ(count(DRAW_ARROW_SEGMENT), 0u);
    ASSERT_EQ(count(DRAW_SEGMENT), 1u);
    EXPECT_VALUES(host.of_slot(DRAW_SEGMENT)[0], 100, 100, 150, 100);
}

TEST_F(RenderKindTest, AFilledCircleAroundTheWholeAreaFillsTheArea)
{
    // Radius 100 around the origin encloses the whole area, which reaches only about 7.1 units
    // from the origin at its corners, so no part of the circle's line is visible.
    FigObject* c = obj_create_circle2pts(list, pt(0, 0), pt(100, 0));
    fill(c);
    draw(c);
    ASSERT_EQ(count(DRAW_TRIANGLES), 1u);
    EXPECT_EQ(count(DRAW_POLYLINE) + count(DRAW_CIRCLE) + count(DRAW_DISC) + count(DRAW_SEGMENT), 0u);
    const RecordedCall* fill_call = host.of_slot(DRAW_TRIANGLES)[0];
    // Outline: four edges of the area (4 doubles each); two triangles; six
    // edge flags, none on the boundary.
    ASSERT_EQ(fill_call->ints.size(), 3u + 6u);
    EXPECT_EQ(fill_call->ints[0], 16);
    // Two triangles of three corners with two coordinates each make 12 doubles; the 6 below counts
    // their edge flags, one per triangle side.
    EXPECT_EQ(fill_call->ints[1], 12);
    EXPECT_EQ(fill_call->ints[2], 6);
    for (size_t i = 3; i < fill_call->ints.size(); ++i)
        EXPECT_EQ(fill_call->ints[i], 0);
    const std::vector<double> corners = {50, 150, 150, 150, 150, 50, 50, 50};
    // An edge takes four doubles, start then end, so edge e starts at values[4 * e]. The starts go
    // round the area from its lower left corner: (50, 150), (150, 150), (150, 50), (50, 50).
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(fill_call->values[4 * e], corners[2 * e]);
        EXPECT_EQ(fill_call->values[4 * e + 1], corners[2 * e + 1]);
    }

    // Without the inner triangles only the area's outline goes.
    ctx.flags[RF_INNER] = 0;
    draw(c);
    ASSERT_EQ(count(DRAW_TRIANGLES), 1u);
    EXPECT_EQ(host.of_slot(DRAW_TRIANGLES)[0]->ints[1], 0);
}

TEST_F(RenderKindTest, AnUnfilledCircleAroundTheAreaDrawsNothing)
{
    // The same circle as in the test above, but without a fill: its line lies wholly outside the
    // area, so there is nothing to send.
    draw(obj_create_circle2pts(list, pt(0, 0), pt(100, 0)));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(RenderKindTest, ACircleInAnObliqueSystemReachesTheHostThroughItsFrame)
{
    // Small axes give graduation steps above 1: the frame is scaled up by
    // the larger step and the radius down by it.
    const Vec2 u{0.25, 0}, v{0.1, 0.25};
    FigObject* cs = system({1, 1}, u, v);
    FigObject* centre = object(KIND_POINT_IN, sizeof(PointInData), {cs});
    data<PointInData>(centre)->position = Vec2{1, 1};
    fixed(centre);
    FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {centre});
    obj_circle_data(c)->radius = 8;
    fill(c);
    Vec2 steps{1, 1};
    ASSERT_EQ(obj_get_coordsystem_grad_steps(cs, &steps), 1);
    const double g = std::fmax(steps.x, steps.y);
    // With a step of exactly 1 the scaling would change nothing and the checks below could not
    // tell whether it was applied.
    ASSERT_GT(g, 1.0);

    draw(c);
    ASSERT_EQ(count(DRAW_DISC), 1u);
    const RecordedCall* disc = host.of_slot(DRAW_DISC)[0];
    // Scaling the frame up by g and the radius down by g leaves the drawn size alone. If g were 2,
    // the x axis would go from 0.25 to 0.5 and the radius from 80 to 40 pixels, and both products
    // are 20. The centre and radius are in view pixels, but the frame's origin and axes stay in
    // figure units.
    EXPECT_VALUES(disc, 110, 90, 80.0 / g);
    EXPECT_EQ(disc->style.has_frame, 1);
    EXPECT_EQ(disc->style.frame_origin[0], 1.0);
    EXPECT_EQ(disc->style.frame_origin[1], 1.0);
    EXPECT_NEAR(disc->style.frame_xaxis[0], u.x * g, 1e-12);
    EXPECT_NEAR(disc->style.frame_xaxis[1], u.y * g, 1e-12);
    EXPECT_NEAR(disc->style.frame_yaxis[0], v.x * g, 1e-12);
    EXPECT_NEAR(disc->style.frame_yaxis[1], v.y * g, 1e-12);
    // The outline follows in the same frame, unfilled.
    ASSERT_EQ(count(DRAW_CIRCLE), 1u);
    const RecordedCall* outline = host.of_slot(DRAW_CIRCLE)[0];
    EXPECT_VALUES(outline, 110, 90, 80.0 / g);
    EXPECT_EQ(outline->style.has_frame, 1);
    EXPECT_EQ(outline->style.filled, 0);
    EXPECT_EQ(outline->style.frame_xaxis[0], disc->style.frame_xaxis[0]);
}

TEST_F(RenderKindTest, ACircleCutByTheAreaDrawsItsVisibleArcs)
{
    // Centre (4, 0) and radius 3 span x from 1 to 7 and y from -3 to 3, so only the right border
    // at x = 5 cuts the circle. That is why the loop needs no other bound.
    draw(obj_create_circle2pts(list, pt(4, 0), pt(7, 0)));
    EXPECT_EQ(count(DRAW_CIRCLE), 0u);
    const auto arcs = host.of_slot(DRAW_POLYLINE);
    ASSERT_FALSE(arcs.empty());
    // Every point drawn lies on the circle and inside the area.
    for (const RecordedCall* arc : arcs)
        for (size_t i = 0; i + 1 < arc->values.size(); i += 2) {
            // Turns view pixels back into figure units. The tolerance of 0.05 units on the radius
            // is half a pixel, room for arcs drawn as short straight pieces.
            const double x = (arc->values[i] - 100) / 10, y = (100 - arc->values[i + 1]) / 10;
            EXPECT_NEAR(std::hypot(x - 4, y), 3.0, 0.05);
            EXPECT_LE(x, 5.0 + 1e-9);
        }
}

TEST_F(RenderKindTest, AnAxisIsDashedByItsGraduationFromTheOrigin)
{
    FigObject* cs = system({1, 0}, {2, 0}, {0, 2});
    FigObject* axis = obj_create_axis(list, cs, 0);
    ASSERT_NE(axis, nullptr);
    Vec2 steps{1, 1};
    obj_get_coordsystem_grad_steps(cs, &steps);
    draw(axis);
    ASSERT_EQ(count(DRAW_DASHED_SEGMENT), 1u);
    const RecordedCall* dash = host.of_slot(DRAW_DASHED_SEGMENT)[0];
    ASSERT_EQ(dash->values.size(), 8u);
    EXPECT_EQ(dash->values[4], 110.0);  // the anchor: the system's origin
    EXPECT_EQ(dash->values[5], 100.0);
    // The dash period is one graduation in pixels: the step, times the axis vector's length of 2
    // units, times 10 pixels per unit. A step of 1 would give 20.
    EXPECT_NEAR(dash->values[6], steps.x * 2.0 * 10.0, 1e-9);
    EXPECT_NEAR(dash->values[7], 1.5, 1e-9);
}

TEST_F(RenderKindTest, APointIsDrawnWhereItStands)
{
    draw(pt(2, 3));
    ASSERT_EQ(count(DRAW_POINT), 1u);
    EXPECT_VALUES(host.of_slot(DRAW_POINT)[0], 120, 70);
    // x = 20 would land on pixel 300, far outside the area, so no call is made at all.
    draw(pt(20, 3));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(RenderKindTest, AnObjectInAClippingSystemIsDrawnBetweenTheClipSlots)
{
    // The grid gives the system its clip rectangle: 4 by 3 units from its top left corner (-2, 2).
    // The segment from x = -3 to 3 overruns it on both sides. Clipping is already on for the first
    // draw; the test only ever turns it off.
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
    FigObject* grid = obj_create_grid(list, cs);
    const Vec2 corner{-2, 2};
    ASSERT_EQ(obj_set_grid_position_data(grid, &corner), 1);
    ASSERT_EQ(obj_set_grid_size_data(grid, 4, 3, 0), 1);
    FigObject* ends[2];
    for (int i = 0; i < 2; ++i) {
        ends[i] = object(KIND_POINT_IN, sizeof(PointInData), {cs});
        data<PointInData>(ends[i])->position = Vec2{i ? 3.0 : -3.0, 0.5};
        fixed(ends[i]);
    }
    draw(obj_create_segment(list, ends[0], ends[1]));
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].slot, CLIP_RECT_BEGIN);
    EXPECT_EQ(host.calls[1].slot, DRAW_SEGMENT);
    EXPECT_EQ(host.calls[2].slot, CLIP_RECT_INNER);
    // Left, top, width and the height measured downwards, in view pixels.
    EXPECT_VALUES(&host.calls[0], 80, 80, 40, 30);
    // The closing call repeats the rectangle of the opening one.
    EXPECT_EQ(host.calls[2].values, host.calls[0].values);

    // Without the clip flag nothing frames the drawing.
    ASSERT_EQ(obj_set_coordsystem_clip_data(cs, 0), 1);
    draw(obj_create_segment(list, ends[0], ends[1]));
    EXPECT_EQ(count(CLIP_RECT_BEGIN) + count(CLIP_RECT_INNER), 0u);
}

TEST_F(RenderKindTest, EveryTwentiethSolidRestartsTheDepthOffset)
{
    // Tangram pieces in the 3D view take a depth offset like solids.
    fig->view_3d = 1;
    ctx.depth_step = 0.5;
    // 42 pieces pass the restart twice: piece 19 gets 9.5, piece 20 starts again at 0, and piece
    // 41 gets 0.5. The count lives in the context, so it carries over from one draw to the next.
    for (int i = 0; i < 42; ++i) {
        SCOPED_TRACE(i);
        FigObject* p = pt(0, 0);
        p->state |= STATE_TANGRAM;
        draw(p);
        ASSERT_EQ(count(DRAW_POINT), 1u);
        EXPECT_EQ(host.of_slot(DRAW_POINT)[0]->style.depth_offset, 0.5 * (i % 20));
    }
    // A piece of the plane takes none and leaves the count alone.
    draw(pt(0, 0));
    EXPECT_EQ(host.of_slot(DRAW_POINT)[0]->style.depth_offset, 0.0);
    // 42 pieces leave 42 mod 20 = 2. Had the ordinary point been counted as well, this would be 3.
    EXPECT_EQ(ctx.solid_counter, 2);
}

TEST_F(RenderKindTest, AFilledPolygonGivesItsTrianglesThenItsOutline)
{
    FigObject* triangle = polygon_at({{0, 0}, {4, 0}, {0, 3}});
    ASSERT_NE(triangle, nullptr);
    fill(triangle);
    draw(triangle);
    ASSERT_EQ(host.calls.size(), 2u);
    const RecordedCall& fill_call = host.calls[0];
    ASSERT_EQ(fill_call.slot, DRAW_TRIANGLES);
    ASSERT_EQ(fill_call.ints.size(), 3u + 3u);
    // Both counts are in doubles: three edges of two points make 12, and three triangle corners
    // make 6.
    EXPECT_EQ(fill_call.ints[0], 12);  // three edges
    EXPECT_EQ(fill_call.ints[1], 6);   // one triangle
    for (size_t i = 3; i < fill_call.ints.size(); ++i)
        EXPECT_EQ(fill_call.ints[i], 1);  // every edge of it on the outline
    const RecordedCall& outline = host.calls[1];
    ASSERT_EQ(outline.slot, DRAW_POLYLINE);
    EXPECT_EQ(outline.ints[0], 8);  // one closed piece of four points
    // The piece is closed by repeating its first point: point 0 is at values[0] and [1], point 3
    // at values[6] and [7].
    EXPECT_EQ(outline.values.front(), outline.values[6]);
    EXPECT_EQ(outline.values[1], outline.values[7]);

    // Without the inner triangles the outline alone is filled.
    ctx.flags[RF_INNER] = 0;
    draw(triangle);
    ASSERT_EQ(count(DRAW_TRIANGLES), 1u);
    EXPECT_EQ(host.of_slot(DRAW_TRIANGLES)[0]->ints[1], 0);
}

TEST_F(RenderKindTest, APolygonCoveringTheAreaFillsItWhenFilled)
{
    // At y = 5 this triangle still reaches 47.5 units to either side, so the area lies wholly
    // inside it and none of its edges is visible. Unfilled, it therefore sends nothing; filled, it
    // sends the area itself as two triangles with no side flagged as outline.
    FigObject* big = polygon_at({{-100, -100}, {100, -100}, {0, 100}});
    draw(big);
    EXPECT_TRUE(host.calls.empty());
    fill(big);
    draw(big);
    ASSERT_EQ(host.calls.size(), 1u);
    const RecordedCall& fill_call = host.calls[0];
    ASSERT_EQ(fill_call.slot, DRAW_TRIANGLES);
    EXPECT_EQ(fill_call.ints[1], 12);
    for (size_t i = 3; i < fill_call.ints.size(); ++i)
        EXPECT_EQ(fill_call.ints[i], 0);

    // A polygon beside the area draws nothing.
    FigObject* away = polygon_at({{10, 10}, {20, 10}, {10, 20}});
    fill(away);
    draw(away);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(RenderKindTest, APolygonCutByTheAreaDrawsTheVisiblePartsOfItsEdges)
{
    // The short sides at x = -10 and 10 are out of view. The long ones are cut at pixels 50 and
    // 150 and keep the polygon's direction, so the lower runs left to right and the upper right to
    // left.
    draw(polygon_at({{-10, -1}, {10, -1}, {10, 1}, {-10, 1}}));
    const auto lines = host.of_slot(DRAW_POLYLINE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_VALUES(lines[0], 50, 110, 150, 110);
    EXPECT_VALUES(lines[1], 150, 90, 50, 90);
}

TEST_F(RenderKindTest, AContainerShowsItsBarsUnlessItIsLocked)
{
    FigObject* box = obj_create_freecontainer(list);
    ASSERT_NE(box, nullptr);
    const Vec2 corner{-2, 2};
    ASSERT_EQ(obj_set_container_position_data(&corner, obj_container_data(box)), 1);
    ASSERT_EQ(obj_set_container_size_data(box, 3, 2), 1);
    ObjectStyle thick;
    objstyle_init(&thick);
    // A pen size other than 1 is needed to tell the outline, which follows the object's style,
    // from the three bars, which are drawn with size 1 regardless.
    thick.pensize = 4;
    ASSERT_EQ(obj_set_style(box, &thick), 1);

    draw(box);
    const auto lines = host.of_slot(DRAW_POLYLINE);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->ints[0], 10);  // the closed outline, five points
    EXPECT_EQ(lines[0]->style.pensize, 4.0);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->ints[0], 10);
        EXPECT_EQ(lines[i]->style.pensize, 1.0);
    }

    ASSERT_EQ(fig_set_object_movelock(fig, box, 1), 1);
    draw(box);
    // Locking the container's movement removes the three bars and leaves the outline.
    EXPECT_EQ(count(DRAW_POLYLINE), 1u);
}

TEST_F(RenderKindTest, TheDispenserHintSitsAtTheHighestOfTheVerticesNearestTheTopRight)
{
    // (1.9, 2) is a little farther from the box's corner (2, 2) than
    // (2, 1.95) but higher: near enough, it wins.
    FigObject* quad = polygon_at({{0, 0}, {2, 0}, {2, 1.95}, {1.9, 2}});
    DrawStyle style{};
    render_dispenser_hint(fig, quad, &style);
    ASSERT_EQ(count(DRAW_DISPENSER_HINT), 1u);
    const RecordedCall* hint = host.of_slot(DRAW_DISPENSER_HINT)[0];
    // The square has a side of 6.6 pixels and is centred on the chosen vertex: (1.9, 2) lands at
    // (119, 80), and half a side is 3.3.
    EXPECT_VALUES(hint, 119 - 3.3, 80 - 3.3, 6.6, 6.6);
    EXPECT_EQ(hint->ints.back(), 0);

    // A thin polygon anchors the square by a third of it.
    host.clear();
    render_dispenser_hint(fig, polygon_at({{0, 0}, {2, 0}, {2, 0.2}}), &style);
    ASSERT_EQ(count(DRAW_DISPENSER_HINT), 1u);
    // This polygon is only 2 pixels high, less than the square's side. The vertex (2, 0.2) lands
    // at (120, 98), and the square starts at about (117.82, 93.58), which puts the vertex a third
    // of a side in from its left and bottom.
    EXPECT_VALUES(host.of_slot(DRAW_DISPENSER_HINT)[0], 120 - 6.6 * 0.33, 98 - 6.6 * 0.67, 6.6, 6.6);
}

// ---- Which objects are drawn at all ----------------------------------------------------

bool g_tool_running = false;
// The service callbacks are plain functions and can capture nothing, so the edge test hands them
// their answers through these globals.
FigObject* g_involved = nullptr;
bool running(Figure*)
{
    return g_tool_running;
}
// Answers yes only to a strict query, so the edge test also pins that the renderer asks with
// strict set to 1.
bool involved(Figure*, FigObject* obj, int strict)
{
    return strict == 1 && obj == g_involved;
}

TEST_F(RenderKindTest, KindsWithoutADrawnFormAreSkipped)
{
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
    struct Case {
        const char* name;
        FigObject* obj;
        int drawn;
    };
    // The result of render_emit_object tells whether the object was drawn. The point and the axis
    // are the counterexamples, showing that the zeros come from the kind and not from the setup.
    const Case cases[] = {
        {"coordinate system", cs, 0},
        {"number", number(2), 0},
        {"expression", object(KIND_EXPRESSION, 1024), 0},
        {"action", object(KIND_ACTION, 1024), 0},
        {"sequence", object(KIND_SEQUENCE, 1024), 0},
        {"cell text", object(KIND_CELL_TEXT, 1024), 0},
        {"point", pt(0, 0), 1},
        {"axis", obj_create_axis(list, cs, 1), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(render_emit_object(k.obj, GEOM_BEGIN, nullptr, &ctx), k.drawn);
    }
}

TEST_F(RenderKindTest, APolygonEdgeShowsOnlyUnderThePointerOrInARunningTool)
{
    FigObject* edge = object(KIND_EDGE, sizeof(LineData));
    FigureServices services{};
    services.tool_running = running;
    services.object_is_involved = involved;
    g_tool_running = false;
    g_involved = nullptr;

    // Being designated is not enough by itself: with tool 2 the edge stays hidden, and the same
    // state shows it once the tool is 1.
    fig->current_tool = 2;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 0);
    edge->state |= STATE_DESIGNATED;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 0);
    fig->current_tool = 1;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 1);

    // Designation is taken away first, so that only the running tool can account for the edge
    // showing below.
    edge->state &= ~STATE_DESIGNATED;
    fig->services = &services;
    g_involved = edge;
    // The edge already counts as involved here, so this shows that involvement without a running
    // tool does not display it.
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 0);  // no tool runs
    g_tool_running = true;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 1);
    // The services struct is local to this test, while the figure outlives the test body; the
    // pointer must be cleared before the struct goes out of scope.
    fig->services = nullptr;
}

}  // namespace
