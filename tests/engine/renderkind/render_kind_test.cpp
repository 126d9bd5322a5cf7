#include "renderkind_fixture.h"

#include <cmath>

#include "kernel/coordsys_access.h"
#include "kernel/figure.h"

namespace {

TEST_F(RenderKindTest, ASegmentIsATwoPointPolylineWithoutTheSegmentSlot)
{
    host.attach(fig, 1ull << DRAW_SEGMENT);
    FigObject* s = obj_create_segment(list, pt(-1, 0), pt(1, 2));
    draw(s);
    ASSERT_EQ(count(DRAW_POLYLINE), 1u);
    const RecordedCall* call = host.of_slot(DRAW_POLYLINE)[0];
    EXPECT_EQ(call->ints[0], 4);
    EXPECT_VALUES(call, 90, 100, 110, 80);
}

TEST_F(RenderKindTest, ArrowsOnLinesMarkEachEndThatRunsOn)
{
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
    EXPECT_EQ(arrows[0]->values[2], arrows[1]->values[0]);
    EXPECT_NE(arrows[0]->values[0], arrows[0]->values[2]);

    // A ray's arrow points away from its origin.
    draw(obj_create_ray2pts(list, pt(-1, 0), pt(1, 0)));
    ASSERT_EQ(count(DRAW_ARROW_SEGMENT), 1u);
    const RecordedCall* ray = host.of_slot(DRAW_ARROW_SEGMENT)[0];
    EXPECT_EQ(ray->values[0], 90.0);
    EXPECT_EQ(ray->values[1], 100.0);
    EXPECT_GT(ray->values[2], 110.0);
}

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
    EXPECT_EQ(fill_call->ints[1], 12);
    EXPECT_EQ(fill_call->ints[2], 6);
    for (size_t i = 3; i < fill_call->ints.size(); ++i)
        EXPECT_EQ(fill_call->ints[i], 0);
    const std::vector<double> corners = {50, 150, 150, 150, 150, 50, 50, 50};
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
    draw(obj_create_circle2pts(list, pt(0, 0), pt(100, 0)));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(RenderKindTest, ACircleInAnObliqueSystemReachesTheHostThroughItsFrame)
{
    FigObject* cs = system({1, 1}, {2, 0}, {1, 2});
    FigObject* centre = object(KIND_POINT_IN, sizeof(PointInData), {cs});
    data<PointInData>(centre)->position = Vec2{1, 1};
    fixed(centre);
    FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {centre});
    obj_circle_data(c)->radius = 1;
    fill(c);
    Vec2 steps{1, 1};
    obj_get_coordsystem_grad_steps(cs, &steps);
    const double g = std::fmax(steps.x, steps.y);

    draw(c);
    ASSERT_EQ(count(DRAW_DISC), 1u);
    const RecordedCall* disc = host.of_slot(DRAW_DISC)[0];
    EXPECT_VALUES(disc, 110, 90, 10.0 / g);
    EXPECT_EQ(disc->style.has_frame, 1);
    EXPECT_EQ(disc->style.frame_origin[0], 1.0);
    EXPECT_EQ(disc->style.frame_origin[1], 1.0);
    EXPECT_NEAR(disc->style.frame_xaxis[0], 2.0 * g, 1e-12);
    EXPECT_NEAR(disc->style.frame_xaxis[1], 0.0, 1e-12);
    EXPECT_NEAR(disc->style.frame_yaxis[0], 1.0 * g, 1e-12);
    EXPECT_NEAR(disc->style.frame_yaxis[1], 2.0 * g, 1e-12);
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
    EXPECT_NEAR(dash->values[6], steps.x * 2.0 * 10.0, 1e-9);
    EXPECT_NEAR(dash->values[7], 1.5, 1e-9);
}

TEST_F(RenderKindTest, APointIsDrawnWhereItStands)
{
    draw(pt(2, 3));
    ASSERT_EQ(count(DRAW_POINT), 1u);
    EXPECT_VALUES(host.of_slot(DRAW_POINT)[0], 120, 70);
    draw(pt(20, 3));
    EXPECT_TRUE(host.calls.empty());
}

// ---- Which objects are drawn at all ----------------------------------------------------

bool g_tool_running = false;
FigObject* g_involved = nullptr;
bool running(Figure*)
{
    return g_tool_running;
}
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
    const Case cases[] = {
        {"coordinate system", cs, 0},
        {"number", number(2), 0},
        {"expression", object(KIND_EXPRESSION, 64), 0},
        {"action", object(KIND_ACTION, 64), 0},
        {"sequence", object(KIND_SEQUENCE, 64), 0},
        {"cell text", object(KIND_CELL_TEXT, 64), 0},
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

    fig->current_tool = 2;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 0);
    edge->state |= STATE_DESIGNATED;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 0);
    fig->current_tool = 1;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 1);

    edge->state &= ~STATE_DESIGNATED;
    fig->services = &services;
    g_involved = edge;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 0);  // no tool runs
    g_tool_running = true;
    EXPECT_EQ(render_emit_object(edge, GEOM_BEGIN, nullptr, &ctx), 1);
    fig->services = nullptr;
}

}  // namespace
