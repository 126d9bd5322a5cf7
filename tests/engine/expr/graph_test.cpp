// Function graphs: sampling cut at the page edge around a pole, samples on
// the curve and reproducible from the generator's seed, points exactly on
// the curve, number parents for the other variables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/dispatch.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/random15.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"
#include "support/kernel_fixture.h"

namespace {

// Function graphs are built on one shared coordinate system and grid, then sampled, measured,
// intersected and drawn. SetUp makes the origin, system and grid; graph_of adds an expression and
// the graph itself. obj_compute_graph fills the linked list of samples that the sampling,
// bracketing and drawing checks rely on, while graph_value_at also answers before it has run.
// Sampling draws on the random15 generator, so a test that needs the same samples again has to
// seed it just before computing.
class GraphTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        FigObject* origin = object(KIND_FREE_POINT, sizeof(FreePointData));
        *obj_point_coords(origin) = {0, 0};
        system = object(KIND_COORDSYS_1P, sizeof(CoordSystemData), {origin});
        obj_init_coordsystem_data(system);
        grid = object(KIND_GRID, sizeof(GridData), {system});
        obj_init_grid_data(grid);
    }

    // The parents go in a fixed order: expression, system, grid, then any numbers for the other
    // variables. The result of computing the expression is not checked, so a test can pass a
    // formula that does not parse.
    FigObject* graph_of(const char* formula, std::initializer_list<FigObject*> numbers = {})
    {
        FigObject* e = object(KIND_EXPRESSION, sizeof(ExpressionData));
        obj_set_expression_text_data(e, formula);
        obj_compute_expression(e);
        std::vector<FigObject*> parents = {e, system, grid};
        parents.insert(parents.end(), numbers.begin(), numbers.end());
        FigObject* g = obj_new(obj_record_size(sizeof(GraphData), KIND_GRAPH), list, KIND_GRAPH,
                               static_cast<int32_t>(parents.size()), parents.data());
        EXPECT_NE(nullptr, g);
        // The variables are set up here and not in obj_compute_graph, so variable_names and
        // graph_value_at can be used before any sampling.
        EXPECT_EQ(1, obj_graph_init_variables(g));
        return g;
    }

    // An invalid sample becomes NaN, which is not equal even to itself. Comparing two lists
    // element by element therefore also demands that neither holds an invalid sample.
    static std::vector<double> sample_xs(FigObject* g)
    {
        std::vector<double> xs;
        for (LocusSample* s = obj_graph_data(g)->samples.head; s; s = s->next)
            xs.push_back(s->invalid ? NAN : s->t);
        return xs;
    }

    FigObject* system = nullptr;
    FigObject* grid = nullptr;
};

TEST_F(GraphTest, PoleIsCutAtThePageEdgeOnBothSides)
{
    random15_seed(1);
    FigObject* g = graph_of("1/x");
    ASSERT_EQ(1, obj_compute_graph(g));
    double page[4];
    ASSERT_EQ(1, fig_cb_page_rect(list, page));
    const LocusSample* left = nullptr;   // the defined sample nearest the pole on each side
    const LocusSample* right = nullptr;
    bool invalid_seen = false;
    for (LocusSample* s = obj_graph_data(g)->samples.head; s; s = s->next) {
        if (locus_pair_drawable(s)) {
            // Two neighbouring samples on either side of 0 may exist, but the pair must not be
            // drawable, or a near-vertical stroke would cross the pole.
            EXPECT_FALSE(s->t < 0 && s->next->t > 0) << "a segment joins the two branches";
        }
        invalid_seen |= s->invalid != 0;
        if (s->invalid)
            continue;
        EXPECT_DOUBLE_EQ(1 / s->t, s->point.y);
        EXPECT_GE(s->point.y, page[1]);
        EXPECT_LE(s->point.y, page[3]);
        // left is overwritten by each negative t and right keeps the first other one, so with
        // samples in rising t both end up next to the pole.
        if (s->t < 0)
            left = s;
        else if (!right)
            right = s;
    }
    EXPECT_TRUE(invalid_seen);
    ASSERT_TRUE(left && right);
    // The search beside an undefined middle walks in steps of 0.005 in x,
    // where 1/x climbs about 55 per unit: the last samples lie within 0.3
    // of the page edge.
    EXPECT_LT(left->point.y, page[1] + 0.3);
    EXPECT_GT(right->point.y, page[3] - 0.3);
}

TEST_F(GraphTest, SamplingIsReproducibleAndFollowsTheCurve)
{
    FigObject* g = graph_of("sin(x)*3");
    // The seed is set after the graph is built and again before each computation, because sampling
    // moves the generator on; a second run without it would start from another state.
    random15_seed(99);
    ASSERT_EQ(1, obj_compute_graph(g));
    std::vector<double> first = sample_xs(g);
    random15_seed(99);
    ASSERT_EQ(1, obj_compute_graph(g));
    std::vector<double> second = sample_xs(g);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]);
    // The samples are jittered: another seed places them elsewhere.
    random15_seed(100);
    ASSERT_EQ(1, obj_compute_graph(g));
    EXPECT_NE(sample_xs(g), first);
    // Back to seed 99, so that the checks below run on the sampling already compared above.
    random15_seed(99);
    ASSERT_EQ(1, obj_compute_graph(g));
    // Refinement leaves every chord with halves of at most 0.5 and close to
    // the curve.
    for (LocusSample* s = obj_graph_data(g)->samples.head; s; s = s->next) {
        // This test has to come before s->next is used, since the last sample has no successor.
        if (!locus_pair_drawable(s))
            continue;
        double m = (s->t + s->next->t) / 2;
        double chord = (s->point.y + s->next->point.y) / 2;
        // For 3*sin(x) the chord's error at mid-span is at most 3*h^2/8 for a step h. At a crest,
        // 0.02 allows h of only about 0.23, so the bound on chord length alone would not be enough
        // there.
        EXPECT_LT(std::fabs(3 * std::sin(m) - chord), 0.02) << m;
        // Two halves of at most 0.5 make a chord of at most 1; the 1e-9 leaves room for rounding.
        EXPECT_LE(std::hypot(s->next->point.x - s->point.x, s->next->point.y - s->point.y), 1.0 + 1e-9);
    }
    Vec2 p;
    Vec2 d;
    ASSERT_EQ(1, graph_point_at(&d, g, &p, 1.2345));
    // Exact equality holds only if the formula is evaluated at this x; a value interpolated
    // between samples would differ.
    EXPECT_EQ(3 * std::sin(1.2345), p.y);
    EXPECT_EQ(1.2345, p.x);
    // The direction vector points towards growing x.
    EXPECT_GT(d.x, 0);
}

TEST_F(GraphTest, NumberParentsGiveTheOtherVariables)
{
    FigObject* a = object(KIND_FREE_NUMBER, sizeof(FreeNumberData));
    obj_number_value(a)->value = 2;
    FigObject* g = graph_of("a*x+1", {a});
    EXPECT_STREQ("a,x", obj_graph_data(g)->variable_names);
    ExprValue v;
    // With a = 2 taken from the number parent, 2*3 + 1 = 7.
    ASSERT_EQ(1, graph_value_at(g, &v, 3));
    EXPECT_EQ(7, v.number.value);
    ASSERT_EQ(1, obj_compute_graph(g));
    double distance = -1;
    ASSERT_EQ(1, obj_graph_distance(g, Vec2{0, 1}, &distance));
    EXPECT_LT(distance, 1e-9);
    // Projection onto y = 2x + 1 from (3, 2): foot (1, 3) at x 1.
    Vec2 foot;
    double t = 0;
    Vec2 from = {3, 2};
    // The step from the foot (1, 3) to (3, 2) is (2, -1). It is perpendicular to the line's
    // direction (1, 2), as 2*1 - 1*2 = 0, and its length is sqrt(5).
    ASSERT_EQ(1, graph_project_point(obj_graph_data(g), &from, &foot, &t, &distance));
    EXPECT_NEAR(1, foot.x, 1e-9);
    EXPECT_NEAR(3, foot.y, 1e-9);
    EXPECT_NEAR(1, t, 1e-9);
    EXPECT_NEAR(std::sqrt(5.0), distance, 1e-9);
    // The first square surrounds (0, 1), which lies on the line. Over the second one, x from 3 to
    // 4, the line runs from 7 to 9, far above its top at 1.
    const Vec2 on[4] = {{-0.1, 0.9}, {0.1, 0.9}, {0.1, 1.1}, {-0.1, 1.1}};
    const Vec2 off[4] = {{3, 0}, {4, 0}, {4, 1}, {3, 1}};
    EXPECT_EQ(1, obj_graph_meets_quad(g, on, 0));
    EXPECT_EQ(0, obj_graph_meets_quad(g, off, 0));

    // Without number parents the other variables keep 0.
    FigObject* flat = graph_of("a*x+1");
    ASSERT_EQ(1, graph_value_at(flat, &v, 3));
    EXPECT_EQ(1, v.number.value);
}

// The drawable pair of the graph's samples across which g changes sign.
template <class G>
const LocusSample* bracket(FigObject* graph, G g)
{
    // The product has to be strictly negative, so a sample exactly on a root gives 0 and makes no
    // bracket. The drawable test stands first because it guards the use of s->next.
    for (LocusSample* s = obj_graph_data(graph)->samples.head; s; s = s->next) {
        if (locus_pair_drawable(s) && g(s->t) * g(s->next->t) < 0)
            return s;
    }
    return nullptr;
}

TEST_F(GraphTest, LineIntersectionsAreRefinedOnTheCurve)
{
    random15_seed(4);
    FigObject* g = graph_of("x^2");
    ASSERT_EQ(1, obj_compute_graph(g));
    // gap is zero where the parabola meets the line through (0, 1) and (2, 2), near -0.78 and
    // 1.28. The search below puts -1 in place of gap up to x = 0.2. That hides the negative root
    // and adds no sign change of its own, since gap(0.2) = 0.04 - 1.1 is negative too.
    auto gap = [](double x) { return x * x - (0.5 * x + 1); };
    // The positive root: the bracket of the negative one comes first.
    const LocusSample* s = bracket(g, [&](double x) { return x > 0.2 ? gap(x) : -1.0; });
    ASSERT_NE(nullptr, s);
    Vec2 p1 = {0, 1};
    Vec2 p2 = {2, 2};
    // The point goes in as a rough guess and comes back refined.
    Vec2 point = s->point;
    ASSERT_EQ(1, graph_refine_line_intersection(g, &point, s, s->next, &p1, &p2));
    double root = (0.5 + std::sqrt(4.25)) / 2;
    EXPECT_NEAR(root, point.x, 1e-9);
    EXPECT_NEAR(0.5 * root + 1, point.y, 1e-9);

    // A vertical line meets the graph at its own x.
    Vec2 v1 = {0.75, -3};
    Vec2 v2 = {0.75, 5};
    // The bracket is still the one around 1.28, yet the answer comes from the line's x. 0.75 and
    // its square 0.5625 are exact in binary, hence the exact comparisons.
    ASSERT_EQ(1, graph_refine_line_intersection(g, &point, s, s->next, &v1, &v2));
    EXPECT_EQ(0.75, point.x);
    EXPECT_EQ(0.5625, point.y);
}

TEST_F(GraphTest, GraphIntersections)
{
    random15_seed(4);
    FigObject* a = graph_of("x");
    FigObject* b = graph_of("-x");
    FigObject* c = graph_of("cos(x)");
    ASSERT_EQ(1, obj_compute_graph(a));
    ASSERT_EQ(1, obj_compute_graph(b));
    ASSERT_EQ(1, obj_compute_graph(c));
    // Crossing at a rough point both agree on: accepted as it is, without
    // the (here empty) bracket.
    LocusSample end1{};
    LocusSample end2{};
    // The ends lie at t 2 and 1, in falling order and away from 0, so a search between them could
    // not end at 0.
    end1.t = 2;
    end2.t = 1;
    Vec2 point = {0, 0};
    ASSERT_EQ(1, graph_refine_graph_intersection(a, b, &point, &end1, &end2, &end1, &end2));
    EXPECT_EQ(0, point.x);
    // x = cos(x), from a bracket around the root.
    end1.t = 0.5;
    end2.t = 1.0;
    // (0.6, 0.6) lies on y = x, but cos(0.6) is about 0.825, so the guess cannot be accepted and
    // the bracket is needed. Over it x - cos(x) goes from about -0.38 to 0.46.
    point = {0.6, 0.6};
    ASSERT_EQ(1, graph_refine_graph_intersection(a, c, &point, &end1, &end2, &end1, &end2));
    EXPECT_NEAR(0.7390851332151607, point.x, 1e-6);
    // The root is only required to 1e-6, but the point must lie on the first graph, y = x, to
    // within rounding.
    EXPECT_NEAR(point.x, point.y, 1e-15);
}

TEST_F(GraphTest, UndefinedGraphsLoseTheirSamples)
{
    // The radicand is at most -1 for every x, so no sample is defined; computing then returns 0
    // and leaves the list empty.
    FigObject* g = graph_of("sqrt(-1-x^2)");
    EXPECT_EQ(0, obj_compute_graph(g));
    EXPECT_EQ(nullptr, obj_graph_data(g)->samples.head);
    FigObject* bad = graph_of("2+");
    EXPECT_EQ(0, obj_compute_graph(bad));
    // The first parent is a grid where an expression belongs, so the count of three alone does not
    // pass the check.
    FigObject* parents[3] = {grid, system, grid};
    EXPECT_EQ(0, obj_check_graph_parents(parents, 3, KIND_GRAPH, 0));
    EXPECT_EQ(&graph_family_ops, kind_ops(KIND_GRAPH));
}

}  // namespace

namespace {

// Keeps the coordinates of an emission as a flat list x, y, x, y, hence twice point_count. assign
// replaces what was there, so only the last emission remains, and other phases or a null geometry
// leave the vector as it was.
int keep_segments(FigObject*, int32_t phase, const ObjGeometry* geom, void* user_data)
{
    auto* out = static_cast<std::vector<double>*>(user_data);
    if (phase == GEOM_EMIT && geom)
        out->assign(geom->points, geom->points + 2 * geom->point_count);
    return 1;
}

TEST_F(GraphTest, DrawsItsSegmentsClippedToTheRectangle)
{
    random15_seed(3);
    FigObject* g = graph_of("x*x");
    const WorldRect rect = {-1, 0, 1, 1};
    std::vector<double> points;
    ASSERT_EQ(1, obj_emit_geometry(g, &rect, keep_segments, &points));
    ASSERT_GE(points.size(), 8u);
    // A segment takes four doubles, two ends with two coordinates each, so the 8 above asks for at
    // least two segments.
    ASSERT_EQ(points.size() % 4, 0u) << "two ends a segment";
    for (size_t i = 0; i < points.size(); i += 2) {
        EXPECT_GE(points[i], -1.0 - 1e-12);
        EXPECT_LE(points[i], 1.0 + 1e-12);
        // The points lie on chords, and clipping can cut a chord between its ends, so they are
        // near the curve and not exactly on it.
        EXPECT_NEAR(points[i + 1], points[i] * points[i], 1e-2) << "close to the parabola";
    }
    EXPECT_EQ(1, obj_meets_rect(g, &rect, 0));
    const WorldRect below = {-1, -3, 1, -2};
    EXPECT_EQ(0, obj_meets_rect(g, &below, 0));
    std::vector<double> none;
    // Emitting nothing is still a success: x*x never goes below 0, the rectangle ends at -2, and
    // the call returns 1 with the vector left empty.
    ASSERT_EQ(1, obj_emit_geometry(g, &below, keep_segments, &none));
    EXPECT_TRUE(none.empty());
}

}  // namespace
