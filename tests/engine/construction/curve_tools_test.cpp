// The locus, graph and conic tools over a fixed scene: what is under the
// pointer and what was picked decide the candidate, the previews, the hint
// and the step; the curves they build match closed forms.
#include "engine_scene.h"

#include <cmath>
#include <random>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/figure_layers.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/point.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"
#include "tools/tool_record.h"

namespace {

// These numbers go to tool_set_engine_tool unchanged and are printed by the traces when a case
// fails. The enum has int32_t as its underlying type to match the engine field of the rows.
enum : int32_t { LOCUS = 35, GRAPH = 36, CONIC_5P = 37, ELLIPSE = 38, HYPERBOLA = 39, PARABOLA = 40 };

// The pointer position is in figure units. What lies under it is stated by scene name and not
// searched for: several names are separated by spaces, as in "M circle", and an empty string
// stands for empty space.
struct Event {
    char type;  // 'c' click, 'h' hover
    double x, y;
    const char* under;
};

// The events are played in order on a freshly chosen tool and the remaining fields are compared
// once, after the last event. That one is a hover because a click would take the candidate, and
// the row wants to see it while it is still only offered.
struct Row {
    const char* name;
    int32_t engine;
    std::vector<Event> events;  // the last one is a hover
    int32_t step;
    const char* candidate;  // a scene name, "new" or "none"
    int32_t previews;
    const char* hint;   // null for none
    const char* extra;  // the hint's extra text, null for none
};

// The scene of the engine tests, with a point M on the circle that drives
// the crossing X of the line ZM with h and the midpoint of A and M; a
// coordinate system with its grid and both axes; expressions and a second
// number; and a point on an axis of an oblique system.
class CurveScene : public EngineScene {
protected:
    void SetUp() override
    {
        EngineScene::SetUp();
        // M is moved to (10, 2) before anything is built on it. With Z at (6, 0) the line ZM has
        // slope 1/2 and meets h at X = (8, 1), and the midpoint with A at the origin is (5, 1).
        // The rows hover these exact positions, so moving M or Z means changing them too.
        FigObject* m = put("M", obj_create_pointon(list, named["circle"]));
        const Vec2 at_m = {10.0, 2.0};
        obj_move_point(m, &at_m, 0);
        FigObject* zm = put("ZM", obj_create_line2pts(list, put("Z", obj_create_freepoint(list, 6, 0)), m));
        put("X", obj_create_pointinter(list, zm, named["h"], nullptr));
        put("mid", obj_create_pt_mid2pts(list, named["A"], m));
        FigObject* cs = put("cs", obj_create_coordsystem_1pt(list, put("R", obj_create_freepoint(list, 0, -20))));
        put("grid", obj_create_grid(list, cs));
        put("xaxis", obj_create_axis(list, cs, 0));
        put("yaxis", obj_create_axis(list, cs, 1));
        // The graph tool takes x as the variable and asks for a number for each other letter. So
        // x^2 needs only a grid, x*a one number, x*a+b two and x*a+b+c+d four, while y+1 has no x
        // to graph along.
        put("x2", obj_create_expression(list, "x^2"));
        put("xa", obj_create_expression(list, "x*a"));
        put("xab", obj_create_expression(list, "x*a+b"));
        put("x4", obj_create_expression(list, "x*a+b+c+d"));
        put("y1", obj_create_expression(list, "y+1"));
        put("num2", obj_create_freenumber(list, 3.0));
        // The axes run along (1, 0) and (1, 1), so they meet at 45 degrees. Q is then moved two
        // units along the first one, to (42, 0), where the ellipse row expects it to be refused.
        FigObject* oblique = obj_create_coordsystem_3pts(list, put("O2", obj_create_freepoint(list, 40, 0)),
                                                         put("X2", obj_create_freepoint(list, 41, 0)),
                                                         put("Y2", obj_create_freepoint(list, 41, 1)));
        FigObject* on_axis = put("Q", obj_create_pointon(list, put("axis2", obj_create_axis(list, oblique, 0))));
        const Vec2 at_q = {42.0, 0.0};
        obj_move_point(on_axis, &at_q, 0);
        // Q was moved after it was created, so the whole list is computed again before a test
        // reads any geometry. The layers come last because on_active_layer walks the finished
        // list.
        obj_list_recompute_all(list, nullptr);
        on_active_layer();
    }
    // Objects made here lie on no layer until they are put on the active
    // one, as the figure does with what the tools build.
    void on_active_layer()
    {
        int32_t layer = 0;
        // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on
        // with objects that are still on no layer.
        ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
        // Objects that already have a layer are passed over, so a test can call this again after
        // adding its own objects without moving the rest of the scene.
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj->details->layer_count == 0)
                obj_add_layer(obj, layer);
    }
    // Whatever is not 'c' is treated as a hover. The answers of click and step are dropped, so a
    // row sees a wrong pick only through the state of the tool afterwards.
    void run(const std::vector<Event>& events)
    {
        for (const Event& e : events) {
            if (e.type == 'c')
                click(e.x, e.y, e.under);
            else
                step(e.x, e.y, e.under);
        }
    }
    Vec2 at(FigObject* p)
    {
        // EXPECT is used because ASSERT needs a function that returns void. When the read fails
        // the test is marked as failed but goes on with the value in v.
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
};

TEST_F(CurveScene, PicksGiveTheirCandidatePreviewsHintAndStep)
{
    // Step 2 means that the picks together with the hovered candidate are enough to build, and it
    // always comes with one preview here. Step 1 comes with no preview, except for the second
    // focus, whose sketch counts two: the ghost point and the conic. For example xa, then grid,
    // then a hover over num gives step 2, because num fills the only letter left, a; with
    // x*a+b+c+d two numbers would still leave c and d open, so the step stays 1.
    const Row rows[] = {
        {"a free point is never traced", LOCUS, {{'h', 0, 0, "A"}}, 1, "none", 0, nullptr, nullptr},
        {"a crossing is traced", LOCUS, {{'h', 8, 1, "X"}}, 1, "X", 0, "locus_locus_of_x", nullptr},
        {"a built point is traced", LOCUS, {{'h', 5, 1, "mid"}}, 1, "mid", 0, "locus_locus_of_x", nullptr},
        {"a new point on a segment is traced", LOCUS, {{'h', 3, 0, "seg"}}, 1, "new", 0, "locus_locus_of_x",
         nullptr},
        {"the point on the circle drives the crossing", LOCUS, {{'c', 8, 1, "X"}, {'h', 10, 2, "M circle"}}, 2, "M",
         1, "locus_controlled_by_x", nullptr},
        {"only a point on an object drives", LOCUS, {{'c', 8, 1, "X"}, {'h', 0, 0, "A"}}, 1, "none", 0, nullptr,
         nullptr},
        {"a driver the traced point ignores builds nothing", LOCUS, {{'c', 8, 1, "X"}, {'h', 1, 0, "P seg"}}, 1,
         "P", 0, "locus_controlled_by_x", nullptr},
        {"the traced point does not drive itself", LOCUS, {{'c', 10, 2, "M"}, {'h', 10, 2, "M"}}, 1, "none", 0,
         nullptr, nullptr},
        {"the first focus", ELLIPSE, {{'h', 0, 0, "A"}}, 1, "A", 0, "conic_ellipse_2F1P_ellipse_with_focus_x",
         nullptr},
        {"the second focus shows a sketch", ELLIPSE, {{'c', 0, 0, "A"}, {'h', 4, 0, "B"}}, 1, "B", 2,
         "conic_ellipse_2F1P_with_focus_x", nullptr},
        {"a focus is not picked twice", ELLIPSE, {{'c', 0, 0, "A"}, {'h', 0, 0, "A"}}, 1, "none", 0, nullptr, nullptr},
        {"the ellipse through a point", ELLIPSE, {{'c', 0, 0, "A"}, {'c', 4, 0, "B"}, {'h', 0, 3, "C"}}, 2, "C", 1,
         "conic_ellipse_2F1P_and_x", nullptr},
        {"the hyperbola through a point", HYPERBOLA, {{'c', 0, 0, "A"}, {'c', 4, 0, "B"}, {'h', 0, 3, "C"}}, 2, "C",
         1, "conic_hyperbola_2F1P_and_x", nullptr},
        {"the hyperbola's second focus", HYPERBOLA, {{'c', 0, 0, "A"}, {'h', 4, 0, "B"}}, 1, "B", 2,
         "conic_hyperbola_2F1P_with_focus_x", nullptr},
        {"a point of oblique axes is refused", ELLIPSE, {{'h', 42, 0, "Q"}}, 1, "none", 0, nullptr, nullptr},
        {"the parabola's vertex", PARABOLA, {{'c', 0, 0, "A"}, {'h', 4, 0, "B"}}, 2, "B", 1,
         "conic_parabola_FV_and_x", nullptr},
        {"the parabola's focus", PARABOLA, {{'h', 0, 3, "C"}}, 1, "C", 0, "conic_parabola_FV_parabola_with_focus_x",
         nullptr},
        {"the first of five points", CONIC_5P, {{'h', 0, 0, "A"}}, 1, "A", 0, "conic_five_points_conic_by_x",
         nullptr},
        {"the third of five points", CONIC_5P, {{'c', 0, 0, "A"}, {'c', 4, 0, "B"}, {'h', 0, 3, "C"}}, 1, "C", 0,
         "conic_five_points_x", nullptr},
        {"the fifth point builds the conic", CONIC_5P,
         {{'c', 0, 0, "A"}, {'c', 4, 0, "B"}, {'c', 0, 3, "C"}, {'c', 4, 3, "D"}, {'h', 2, -1, "F"}}, 2, "F", 1,
         "conic_five_points_and_x", nullptr},
        {"a picked point is not picked again", CONIC_5P, {{'c', 0, 0, "A"}, {'h', 0, 0, "A"}}, 1, "none", 0, nullptr,
         nullptr},
        {"an expression", GRAPH, {{'h', 0, 0, "xa"}}, 1, "xa", 0, "graph_graph_of_x", nullptr},
        {"a grid", GRAPH, {{'h', 0, 0, "grid"}}, 1, "grid", 0, "graph_in_x", nullptr},
        {"an axis stands for its grid", GRAPH, {{'h', 0, 0, "xaxis"}}, 1, "grid", 0, "graph_in_x", nullptr},
        {"a grid with a one-variable expression graphs", GRAPH, {{'c', 0, 0, "x2"}, {'h', 0, 0, "grid"}}, 2, "grid", 1,
         "graph_in_x", nullptr},
        {"a grid whose x names no variable is dropped", GRAPH, {{'c', 0, 0, "y1"}, {'h', 0, 0, "grid"}}, 1, "none", 0,
         nullptr, nullptr},
        {"after a grid, an expression in x graphs", GRAPH, {{'c', 0, 0, "grid"}, {'h', 0, 0, "x2"}}, 2, "x2", 1,
         "graph_graph_of_x", nullptr},
        {"after a grid, an expression still needing numbers does not", GRAPH,
         {{'c', 0, 0, "grid"}, {'h', 0, 0, "xa"}}, 1, "xa", 0, "graph_graph_of_x", nullptr},
        {"after a grid, an expression without x is not offered", GRAPH, {{'c', 0, 0, "grid"}, {'h', 0, 0, "y1"}}, 1,
         "none", 0, nullptr, nullptr},
        {"the number still needed fills a", GRAPH, {{'c', 0, 0, "xa"}, {'c', 0, 0, "grid"}, {'h', 0, 0, "num"}}, 2,
         "num", 1, "number_expression_instantiation_with_x", "a"},
        {"the last number fills b", GRAPH,
         {{'c', 0, 0, "xab"}, {'c', 0, 0, "grid"}, {'c', 0, 0, "num"}, {'h', 0, 0, "num2"}}, 2, "num2", 1,
         "number_expression_instantiation_and_x", "b"},
        {"a number before the last fills b", GRAPH,
         {{'c', 0, 0, "x4"}, {'c', 0, 0, "grid"}, {'c', 0, 0, "num"}, {'h', 0, 0, "num2"}}, 1, "num2", 0,
         "number_expression_instantiation_x", "b"},
        {"a picked grid is not offered again", GRAPH, {{'c', 0, 0, "xa"}, {'c', 0, 0, "grid"}, {'h', 0, 0, "grid"}}, 1,
         "none", 0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A failed ASSERT here ends the whole test, so later rows are not run; the EXPECT checks
        // below let the loop go on and report each wrong row under its own name.
        ASSERT_EQ(tool_set_engine_tool(row.engine, tool), 1);
        run(row.events);
        EXPECT_EQ(tool->step, row.step);
        EXPECT_EQ(name_of(tool->candidate), row.candidate);
        EXPECT_EQ(tool->previews.count, row.previews);
        // A null hint in the row demands a null key, so a hint that appears where none is expected
        // is a failure too.
        if (row.hint) {
            EXPECT_STREQ(tool->hint_key, row.hint);
        } else {
            EXPECT_EQ(tool->hint_key, nullptr);
        }
        // The extra text is compared only in rows that give one; a null in the row leaves it
        // unchecked.
        if (row.extra) {
            EXPECT_STREQ(tool->hint_extra, row.extra);
        }
        // The reset comes after the comparisons, since it drops the candidate and previews they
        // read. Counting what is held inside the loop ties anything left over to the row that
        // caused it.
        tool_reset(tool);
        EXPECT_EQ(held(), 0) << "a reset releases everything";
    }
}

// With one focus picked, the sketch passes through a ghost point 0.2 from
// the hovered focus, beyond it for the ellipse and before it for the
// hyperbola; a click takes the focus, not the sketch.
TEST_F(CurveScene, TheSecondFocusIsSketchedThroughAGhostPoint)
{
    // The foci are 4 apart, at x = 0 and x = 4. At 4.2 the distances add up to 4.2 + 0.2 = 4.4,
    // more than 4, which an ellipse needs. At 3.8 they differ by 3.8 - 0.2 = 3.6, less than 4,
    // which a hyperbola needs. Swapping the two sides would leave no curve of the wanted kind.
    const struct {
        int32_t engine;
        Vec2 ghost;
        bool ellipse;
    } cases[] = {{ELLIPSE, {4.2, 0.0}, true}, {HYPERBOLA, {3.8, 0.0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        ASSERT_EQ(tool_set_engine_tool(c.engine, tool), 1);
        click(0, 0, "A");
        step(4, 0, "B");
        // The count must be an ASSERT because the next two lines index the array. The order is
        // fixed: the ghost point comes first, then the conic that passes through it.
        ASSERT_EQ(tool->previews.count, 2);
        FigObject* ghost = tool->previews.items[0];
        FigObject* conic = tool->previews.items[1];
        EXPECT_TRUE(obj_is_free_point(ghost));
        EXPECT_TRUE(obj_is_ghost(fig, ghost)) << "drawn as a ghost";
        const Vec2 g = at(ghost);
        EXPECT_NEAR(g.x, c.ghost.x, 1e-12);
        EXPECT_NEAR(g.y, c.ghost.y, 1e-12);
        ASSERT_NE(obj_conic_data(conic), nullptr);
        // For the ellipse case this only says that the conic is not a hyperbola; that it passes
        // through the ghost is checked by the distance below.
        EXPECT_EQ(obj_conic_data(conic)->conic_type == CONIC_KIND_HYPERBOLA, !c.ellipse);
        // Starting at 1 makes the check fail if the call answers without writing the distance.
        double d = 1.0;
        ASSERT_EQ(obj_conic_distance(conic, g, &d), 1);
        EXPECT_NEAR(d, 0.0, 1e-9);
        FigObject* out = nullptr;
        // An answer of 0 means the candidate became an input and nothing was built, even though a
        // sketch was on show. The object handed back is then the picked focus itself.
        EXPECT_EQ(tool_commit(&out, list, tool), 0) << "a click takes the focus";
        EXPECT_EQ(out, named["B"]);
        EXPECT_EQ(tool->inputs.count, 2);
        // With both foci taken, hovering a third point replaces the two sketch objects by the one
        // real conic. The held count falls to one as well, so the old previews were released and
        // not merely dropped from the list.
        step(0, 3, "C");
        EXPECT_EQ(tool->previews.count, 1) << "the sketch is gone";
        EXPECT_EQ(held(), 1);
        tool_reset(tool);
        EXPECT_EQ(held(), 0);
    }
}

// Distances to the foci of points sampled on the built conic, against the
// definitions; the parabola's against its focus and directrix.
TEST_F(CurveScene, FociConstructionsMatchTheirDefinitions)
{
    // The fixed seed repeats the same trials on each run with a given standard library; the
    // distributions may yield other values with another one.
    std::mt19937 random(4207);
    std::uniform_real_distribution<double> coordinate(-6.0, 6.0);
    // The shift by 60 puts x between 54 and 66, away from the oblique system at x = 40 to 42. Each
    // trial reuses the same names, and the clicks by name below count on meeting the newest point.
    auto point = [&](const char* name) {
        return put(name, obj_create_freepoint(list, coordinate(random) + 60, coordinate(random)));
    };
    auto distance = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    for (int trial = 0; trial < 20; ++trial) {
        FigObject* f1 = point("f1");
        FigObject* f2 = point("f2");
        FigObject* p = point("p");
        Vec2 a = at(f1), b = at(f2), q = at(p);
        // Hyperbolas flatter than eccentricity 5 are left to the conic tests.
        while (std::fabs(distance(q, a) - distance(q, b)) < 0.2 * distance(a, b)) {
            // The eccentricity is the distance between the foci divided by the gap between the
            // distances to them, so a gap of at least 0.2 times that distance keeps it at 5 or
            // less. Foci 10 apart need a gap of 2. This also rules out points at equal distance
            // from both foci, through which no hyperbola passes. The position q must be read again
            // together with p.
            p = point("p");
            q = at(p);
        }
        for (int32_t engine : {ELLIPSE, HYPERBOLA, PARABOLA}) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << " tool " << engine);
            ASSERT_EQ(tool_set_engine_tool(engine, tool), 1);
            click(a.x, a.y, "f1");
            // The parabola needs only a focus and a vertex, so f2 is left out and p, the point on
            // the curve for the other two tools, serves as the vertex.
            if (engine == PARABOLA) {
                step(q.x, q.y, "p");
            } else {
                click(b.x, b.y, "f2");
                step(q.x, q.y, "p");
            }
            ASSERT_EQ(tool->step, 2) << a.x << "," << a.y << " " << b.x << "," << b.y << " " << q.x << "," << q.y;
            ASSERT_EQ(tool->previews.count, 1);
            FigObject* conic = tool->previews.items[0];
            // Since q lies on the curve, its own sum of distances is the constant of the ellipse,
            // and its own gap that of the hyperbola; the samples are held against these.
            const double sum = distance(q, a) + distance(q, b);
            const double gap = std::fabs(distance(q, a) - distance(q, b));
            // The unit vector u points from the focus to the vertex, along the axis. The vertex is
            // halfway between focus and directrix, so mirroring the focus in it gives a point of
            // the directrix, and projecting on u gives the distance to that line. With focus (0,
            // 0) and vertex (4, 0) the directrix is x = 8, and (0, 8) is 8 away from both.
            const Vec2 u = {(q.x - a.x) / distance(q, a), (q.y - a.y) / distance(q, a)};
            const Vec2 directrix = {2 * q.x - a.x, 2 * q.y - a.y};
            int sampled = 0;
            // The step 0.25 is exact in binary, so the loop visits 25 values and does reach 3.
            // Values at which the conic gives no point are skipped.
            for (double t = -3.0; t <= 3.0; t += 0.25) {
                Vec2 x = {}, tangent = {};
                if (!obj_conic_point_at(conic, t, &x, &tangent))
                    continue;
                ++sampled;
                // The tolerance grows with the distance from the focus, because the open curves
                // run far out and rounding errors grow with the coordinates.
                const double scale = 1e-8 * (1.0 + distance(x, a));
                if (engine == ELLIPSE)
                    EXPECT_NEAR(distance(x, a) + distance(x, b), sum, scale) << t;
                else if (engine == HYPERBOLA)
                    EXPECT_NEAR(std::fabs(distance(x, a) - distance(x, b)), gap, scale) << t;
                else
                    EXPECT_NEAR(distance(x, a), std::fabs((x.x - directrix.x) * u.x + (x.y - directrix.y) * u.y),
                                scale)
                        << t;
            }
            // Without this a conic that gave no points at all would pass, since the loop would
            // have compared nothing.
            EXPECT_GT(sampled, 8);
            tool_reset(tool);
        }
    }
}

// Five points drawn on a random ellipse give that ellipse back.
TEST_F(CurveScene, TheConicThroughFivePointsIsTheirEllipse)
{
    std::mt19937 random(1142);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = std::acos(-1.0);
    for (int trial = 0; trial < 20; ++trial) {
        const Vec2 centre = {60 + 4 * unit(random), 4 * unit(random)};
        // The half axes range over 1 to 5 and 0.5 to 2.5, so either may be the longer one, and the
        // turn covers half a circle, after which an ellipse repeats itself.
        const double ra = 1 + 4 * unit(random), rb = 0.5 + 2 * unit(random), turn = pi * unit(random);
        // The point is taken in the ellipse's own axes, then turned, then shifted to the centre;
        // residual undoes these steps in the reverse order.
        auto on_ellipse = [&](double angle) {
            const double x = ra * std::cos(angle), y = rb * std::sin(angle);
            return Vec2{centre.x + x * std::cos(turn) - y * std::sin(turn),
                        centre.y + x * std::sin(turn) + y * std::cos(turn)};
        };
        // Zero on the ellipse, negative inside and positive outside. It is the value of the
        // equation and not a length: a point at twice the half axis ra gives 4 - 1 = 3.
        auto residual = [&](Vec2 p) {
            const double dx = p.x - centre.x, dy = p.y - centre.y;
            const double x = dx * std::cos(turn) + dy * std::sin(turn), y = -dx * std::sin(turn) + dy * std::cos(turn);
            return x * x / (ra * ra) + y * y / (rb * rb) - 1.0;
        };
        ASSERT_EQ(tool_set_engine_tool(CONIC_5P, tool), 1);
        for (int i = 0; i < 5; ++i) {
            // Each point gets its own fifth of the circle, 72 degrees, and stays within the first
            // 60 percent of it. Neighbours are therefore at least 28.8 degrees of the parameter
            // apart, and five distinct points of an ellipse determine it.
            const Vec2 p = on_ellipse(2 * pi * (i + 0.6 * unit(random)) / 5);
            FigObject* point = put("p", obj_create_freepoint(list, p.x, p.y));
            // Four points are clicked and the fifth is only hovered, so the conic read below is a
            // preview and nothing is committed. The objects are handed over directly because all
            // of them are put under the same name.
            if (i < 4) {
                click_over(p.x, p.y, {point});
            } else {
                step_over(p.x, p.y, {point});
            }
        }
        SCOPED_TRACE(trial);
        ASSERT_EQ(tool->step, 2);
        FigObject* conic = tool->previews.items[0];
        int sampled = 0;
        for (double t = -3.0; t <= 3.0; t += 0.25) {
            Vec2 x = {}, tangent = {};
            if (!obj_conic_point_at(conic, t, &x, &tangent))
                continue;
            ++sampled;
            EXPECT_NEAR(residual(x), 0.0, 1e-7) << t;
        }
        EXPECT_GT(sampled, 8);
        tool_reset(tool);
    }
}

// The figure's only coordinate system with both axes shown lends its grid
// without a pick: the move over empty space first takes what was offered
// before (here an expression only hovered), then offers the grid, then
// takes it; a click builds the graph.
TEST_F(CurveScene, TheDefaultSystemIsTakenWithoutAPick)
{
    // Checked first so that a failure further down points at the tool and not at the lookup of the
    // system.
    FigObject* system = nullptr;
    ASSERT_EQ(fig_cb_default_coordsystem(list, &system), 1);
    ASSERT_EQ(system, named["cs"]);
    ASSERT_EQ(tool_set_engine_tool(GRAPH, tool), 1);
    step(0, 0, "x2");
    ASSERT_EQ(tool->candidate, named["x2"]);
    step(5, 5, "");
    EXPECT_EQ(tool->inputs.count, 1) << "the hovered expression became an input";
    EXPECT_EQ(tool->candidate, named["grid"]);
    EXPECT_EQ(tool->step, 2) << "the graph is previewed at once";
    EXPECT_STREQ(tool->hint_key, "graph_in_x");
    step(5.5, 5, "");
    EXPECT_EQ(tool->inputs.count, 2) << "the grid became an input";
    EXPECT_EQ(tool->candidate, nullptr);
    ASSERT_EQ(tool->step, 2) << "the graph is previewed again";
    FigObject* graph = nullptr;
    // Here the answer is 1: the inputs are complete and the call builds the graph, unlike a click
    // that only takes a pick.
    ASSERT_EQ(tool_commit(&graph, list, tool), 1);
    ASSERT_NE(obj_graph_data(graph), nullptr);
    EXPECT_EQ(graph->parents[0], named["x2"]);
    // The input was the grid, but the graph is attached to the coordinate system behind it.
    EXPECT_EQ(graph->parents[1], named["cs"]);
    EXPECT_EQ(held(), 0);
    // The system's origin is (0, -20) with unit axes: y = x² − 20 on the page.
    for (double x : {-5.0, -4.5, 4.0, 5.0}) {
        // On these axes the parameter x is also the page x: 4 gives 16 - 20 = -4, and both -5 and
        // 5 give 5.
        Vec2 point = {}, direction = {};
        ASSERT_EQ(graph_point_at(&direction, graph, &point, x), 1) << x;
        EXPECT_NEAR(point.x, x, 1e-9);
        EXPECT_NEAR(point.y, x * x - 20.0, 1e-9);
    }
}

// With two complete systems on the layer there is no single default, so moving over empty space
// offers nothing and the user has to point at a grid or an axis.
TEST_F(CurveScene, TwoSystemsLendNoGrid)
{
    FigObject* other = put("cs2", obj_create_coordsystem_1pt(list, put("R2", obj_create_freepoint(list, 0.5, 0))));
    put("grid2", obj_create_grid(list, other));
    put("x2axis", obj_create_axis(list, other, 0));
    // Both axes are needed for the second system to count as complete; with one missing, the first
    // would still be the only candidate.
    put("y2axis", obj_create_axis(list, other, 1));
    on_active_layer();
    // Starting from a real system shows that the call writes null itself. It still answers 1, so
    // "none found" is told by the pointer and not by the answer.
    FigObject* system = named["cs"];
    ASSERT_EQ(fig_cb_default_coordsystem(list, &system), 1);
    EXPECT_EQ(system, nullptr);
    ASSERT_EQ(tool_set_engine_tool(GRAPH, tool), 1);
    click(0, 0, "x2");
    step(5, 5, "");
    step(5.5, 5, "");
    EXPECT_EQ(tool->inputs.count, 1);
    EXPECT_EQ(tool->candidate, nullptr);
    EXPECT_EQ(tool->step, 1);
    // The axis leads to the grid of its own system, and x^2 needs no number, so this one hover is
    // enough for step 2.
    step(0, 0, "x2axis");
    EXPECT_EQ(tool->candidate, named["grid2"]) << "a grid must be picked";
    EXPECT_EQ(tool->step, 2);
}

// A system whose axis is hidden is not shown whole; the figure's reveal of
// masked objects counts it again, a ghost axis never.
TEST_F(CurveScene, TheDefaultSystemNeedsBothAxesShown)
{
    FigObject* axis = named["yaxis"];
    const struct {
        uint32_t state;
        int32_t revealed;
        bool found;
    } cases[] = {{0, 0, true}, {STATE_MASKED, 0, false}, {STATE_MASKED, 1, true}, {STATE_GHOST, 1, false}};
    // Each case adds its flag to the saved state, so flags do not pile up from case to case; the
    // state and the reveal are put back before the checks that follow.
    const uint32_t kept = axis->state;
    for (const auto& c : cases) {
        axis->state = kept | c.state;
        fig->revealed = c.revealed;
        FigObject* system = nullptr;
        ASSERT_EQ(fig_cb_default_coordsystem(list, &system), 1);
        EXPECT_EQ(system != nullptr, c.found) << c.state << " " << c.revealed;
    }
    axis->state = kept;
    fig->revealed = 0;

    // An unrelated object is used as the starting value because it can be told apart from both a
    // found system and the null that means none.
    FigObject* system = named["A"];
    EXPECT_EQ(fig_cb_default_coordsystem(nullptr, &system), 0);
    EXPECT_EQ(system, named["A"]) << "untouched when the figure does not answer";
    int32_t active = 0;
    ASSERT_EQ(fig_get_active_layer(fig, &active), 1);
    // Only the system moves to the other layer while its axes stay on the active one, so the
    // system's own layer is what decides here.
    obj_clear_layers(named["cs"]);
    obj_add_layer(named["cs"], active + 1);
    ASSERT_EQ(fig_cb_default_coordsystem(list, &system), 1);
    EXPECT_EQ(system, nullptr) << "a system on another layer";
}

}  // namespace
