// Traces of the objects a locus moves while it samples: the driver runs
// along its carrier many times per computation of the locus, but only the
// positions the objects really take are recorded.
#include <vector>

#include "kernel/graph.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/trace.h"
#include "support/geometry_fixture.h"

namespace {

class TraceOfLocusTest : public GeometryTest {
protected:
    // D runs along the segment (0, 0)–(4, 0); X is the midpoint of D and
    // (0, 2), M the midpoint of X and (0, 4); the locus follows M.
    void SetUp() override
    {
        GeometryTest::SetUp();
        FigObject* a = obj_create_freepoint(list, 0, 0);
        FigObject* b = obj_create_freepoint(list, 4, 0);
        driver = obj_create_pointon(list, obj_create_segment(list, a, b));
        x = obj_create_pt_mid2pts(list, driver, obj_create_freepoint(list, 0, 2));
        m = obj_create_pt_mid2pts(list, x, obj_create_freepoint(list, 0, 4));
        locus = obj_create_locus(list, m, driver);
        ASSERT_NE(locus, nullptr);
        place_driver(0.25);
        obj_list_recompute_all(list, nullptr);
    }
    void place_driver(double t)
    {
        obj_point_on_set_parameter(driver, t);
        obj_mark_changed(driver);
    }
    FigObject* trace_of(FigObject* obj)
    {
        FigObject* trace = obj_create_trace(list, obj, nullptr);
        EXPECT_NE(trace, nullptr);
        EXPECT_EQ(obj_set_trace_capacity(trace, 50), 1);
        return trace;
    }
    static std::vector<Vec2> samples(FigObject* trace)
    {
        std::vector<Vec2> out;
        for (int32_t i = 0; obj_trace_load(trace, i); ++i) {
            Vec2 at{};
            EXPECT_EQ(obj_get_point(obj_trace_template(trace), &at), 1);
            out.push_back(at);
        }
        return out;
    }

    FigObject* driver = nullptr;
    FigObject* x = nullptr;
    FigObject* m = nullptr;
    FigObject* locus = nullptr;
};

TEST_F(TraceOfLocusTest, SamplingPositionsAreNeverRecorded)
{
    FigObject* of_m = trace_of(m);
    FigObject* of_x = trace_of(x);
    obj_list_recompute_all(list, nullptr);
    // The driver moves, and the locus is the first to be computed again.
    for (double t : {0.5, 0.75}) {
        place_driver(t);
        ASSERT_EQ(obj_recompute(locus), 1);
        ASSERT_GT(obj_locus_evaluations(locus), 2);
        obj_list_recompute_all(list, nullptr);
    }
    const std::vector<Vec2> at_m = samples(of_m), at_x = samples(of_x);
    ASSERT_EQ(at_m.size(), 3u);
    ASSERT_EQ(at_x.size(), 3u);
    const double ts[] = {0.25, 0.5, 0.75};
    for (size_t i = 0; i < 3; ++i) {
        const double dx = 4 * ts[i];
        EXPECT_AT(dx / 2, 1, at_x[i]);
        EXPECT_AT(dx / 4, 2.5, at_m[i]);
    }
}

TEST_F(TraceOfLocusTest, FinalRecomputationRecordsTheRealPosition)
{
    // New traces are out of date when the locus samples next.
    FigObject* of_m = trace_of(m);
    FigObject* of_x = trace_of(x);
    obj_mark_changed(locus);
    ASSERT_EQ(obj_recompute(locus), 1);
    const std::vector<Vec2> at_m = samples(of_m), at_x = samples(of_x);
    ASSERT_EQ(at_m.size(), 1u);
    ASSERT_EQ(at_x.size(), 1u);
    EXPECT_AT(0.5, 1, at_x[0]);
    EXPECT_AT(0.25, 2.5, at_m[0]);
}

}  // namespace
