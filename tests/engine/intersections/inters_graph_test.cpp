// The solver's cases with function graphs: crossings with straight objects
// and between graphs refined onto the curves, the other pairs on the
// sample chain, numbered as for loci.

#include <cmath>
#include <vector>

#include "inters_fixture.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/polygon_constructors.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"

namespace {

// Graphs in a unit system at the origin of a real figure (sampling needs
// the figure's page).
class GraphIntersTest : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        FigObject* origin = object(KIND_FREE_POINT, sizeof(FreePointData));
        *obj_point_coords(origin) = {0, 0};
        system = object(KIND_COORDSYS_1P, sizeof(CoordSystemData), {origin});
        obj_init_coordsystem_data(system);
        grid = object(KIND_GRID, sizeof(GridData), {system});
        obj_init_grid_data(grid);
    }
    FigObject* graph_of(const char* formula)
    {
        FigObject* e = object(KIND_EXPRESSION, sizeof(ExpressionData));
        obj_set_expression_text_data(e, formula);
        obj_compute_expression(e);
        FigObject* parents[3] = {e, system, grid};
        FigObject* g = obj_new(obj_record_size(sizeof(GraphData), KIND_GRAPH), list, KIND_GRAPH, 3, parents);
        EXPECT_NE(nullptr, g);
        EXPECT_EQ(1, obj_graph_init_variables(g));
        EXPECT_EQ(1, obj_compute_graph(g));
        return g;
    }
    FigObject* line(Vec2 a, Vec2 b)
    {
        FigObject* l = obj_create_line2pts(list, obj_create_freepoint(list, a.x, a.y), obj_create_freepoint(list, b.x, b.y));
        obj_recompute(l);
        return l;
    }
    static std::vector<IntersectionSlot> run(FigObject* a, FigObject* b, int* result)
    {
        std::vector<IntersectionSlot> table(20);
        inters_table_init(20, table.data());
        *result = obj_intersect_objects(a, b, 1, 20, table.data());
        std::vector<IntersectionSlot> out;
        for (const IntersectionSlot& s : table)
            if (s.role != INTERS_EMPTY)
                out.push_back(s);
        return out;
    }
    FigObject* system = nullptr;
    FigObject* grid = nullptr;
};

}  // namespace

TEST_F(GraphIntersTest, LineCrossingsAreRefinedOntoTheGraph)
{
    random15_seed(3);
    FigObject* parabola = graph_of("x*x-1");
    double x = std::sqrt(1.3);
    struct Case {
        const char* name;
        Vec2 a, b;
        std::vector<Expected> want;
    } const cases[] = {
        {"left to right: ascending x", {-3, 0.3}, {3, 0.3}, {{0, {-x, 0.3}}, {1, {x, 0.3}}}},
        {"right to left: the order follows the line", {3, 0.3}, {-3, 0.3}, {{0, {x, 0.3}}, {1, {-x, 0.3}}}},
        {"a vertical line meets at its own x", {0.7, 5}, {0.7, -5}, {{0, {0.7, 0.7 * 0.7 - 1}}}},
    };
    for (const Case& c : cases) {
        FigObject* l = line(c.a, c.b);
        int result = 0;
        std::vector<IntersectionSlot> got = run(l, parabola, &result);
        EXPECT_EQ(result, int(c.want.size())) << c.name;
        // Far tighter than the chords between samples would give.
        EXPECT_TRUE(same_slots(got, c.want, 1e-12)) << c.name;
        std::vector<IntersectionSlot> swapped = run(parabola, l, &result);
        EXPECT_TRUE(same_slots(swapped, c.want, 1e-12)) << c.name << ", the graph first";
    }
}

TEST_F(GraphIntersTest, TwoGraphsRefinedInTheOrderFound)
{
    random15_seed(4);
    FigObject* parabola = graph_of("x*x-1");
    FigObject* line_graph = graph_of("x+0.5");
    // x² − x − 1.5 = 0.
    double r = std::sqrt(7.0);
    std::vector<Expected> want = {{0, {(1 - r) / 2, (1 - r) / 2 + 0.5}}, {1, {(1 + r) / 2, (1 + r) / 2 + 0.5}}};
    int result = 0;
    std::vector<IntersectionSlot> got = run(parabola, line_graph, &result);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(same_slots(got, want, 1e-12));
}

// Graphs in two systems: the refinement between graphs alone stays off,
// since their x values differ, and the crossings of their chains stand;
// each graph is still refined against a line.
TEST_F(GraphIntersTest, GraphsInTwoSystemsKeepTheirChainCrossings)
{
    random15_seed(4);
    FigObject* parabola = graph_of("x*x-1");
    FigObject* origin = object(KIND_FREE_POINT, sizeof(FreePointData));
    *obj_point_coords(origin) = {1, 0};
    system = object(KIND_COORDSYS_1P, sizeof(CoordSystemData), {origin});
    obj_init_coordsystem_data(system);
    grid = object(KIND_GRID, sizeof(GridData), {system});
    obj_init_grid_data(grid);
    // y = X − 1 in the figure's own x: X² − 1 = X − 1 at X = 0 and X = 1.
    FigObject* shifted = graph_of("x");
    int result = 0;
    std::vector<IntersectionSlot> got = run(parabola, shifted, &result);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(same_slots(got, {{0, {0, -1}}, {1, {1, 0}}}, 1e-2));

    got = run(line({0.5, -5}, {0.5, 5}), shifted, &result);
    EXPECT_TRUE(same_slots(got, {{0, {0.5, -0.5}}}, 1e-12)) << "the line refinement stays on";
}

TEST_F(GraphIntersTest, CircleConicAndPolygonUseTheChain)
{
    random15_seed(5);
    FigObject* parabola = graph_of("x*x-1");
    // Radius 2: x⁴ − x² − 3 = 0, the right crossing first by angle.
    double x = std::sqrt((1 + std::sqrt(13.0)) / 2), y = x * x - 1;
    FigObject* circle = obj_create_circle2pts(list, obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 2, 0));
    obj_recompute(circle);
    int result = 0;
    std::vector<IntersectionSlot> got = run(parabola, circle, &result);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(same_slots(got, {{0, {x, y}}, {1, {-x, y}}}, 1e-2));

    // The same circle as a conic through five of its points: chain order,
    // so ascending x.
    FigObject* five[5];
    for (int i = 0; i < 5; ++i)
        five[i] = obj_create_freepoint(list, 2 * std::cos(0.3 + 1.2 * i), 2 * std::sin(0.3 + 1.2 * i));
    FigObject* conic = obj_create_conic5pts(list, five);
    obj_recompute(conic);
    got = run(conic, parabola, &result);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(same_slots(got, {{0, {-x, y}}, {1, {x, y}}}, 1e-2));

    // Like the circle and the conic above, not refined: the chords between
    // samples stand.
    // A triangle whose base y = 0 is edge 0 and whose apex is above: edge 0
    // crossed at ±1, ordered by edge number plus fraction.
    FigObject* corners[3] = {obj_create_freepoint(list, -3, 0), obj_create_freepoint(list, 3, 0),
                             obj_create_freepoint(list, 0, 20)};
    FigObject* triangle = obj_create_polygon(list, 3, corners);
    obj_recompute(triangle);
    got = run(triangle, parabola, &result);
    ASSERT_GE(result, 2);
    EXPECT_NEAR(got[0].point.x, -1, 1e-2);
    EXPECT_NEAR(got[1].point.x, 1, 1e-2);
    EXPECT_EQ(got[0].index, 0);
    EXPECT_EQ(got[1].index, 1);

    // A graph without samples has no solutions; a locus with a graph is no case.
    FigObject* empty = graph_of("x*x-1");
    obj_free_graph_data(empty);
    EXPECT_EQ(run(circle, empty, &result).size(), 0u);
    EXPECT_EQ(result, 0);
    FigObject* locus = object(KIND_LOCUS, 4096);
    run(locus, parabola, &result);
    EXPECT_EQ(result, -1);
}
