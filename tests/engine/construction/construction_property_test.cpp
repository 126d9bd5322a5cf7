// Seeded random runs of the construction tools through the C interface:
// moves and clicks (with Shift and Control) over a small grid where points
// come to lie, Backspace, Escape, Return and tool changes. After every event
// each object the tool holds is one of its candidate, inputs, companions or
// previews; Escape and tool changes leave no pick behind and no change in
// the figure text; undoing every step gives back the first figure text.
#include "construction_fixture.h"

#include "support/test_lcg.h"
#include "tools/tool_engine.h"

namespace {

const char* const kTools[] = {
    "point_tool", "point_s_inter_tool", "point_middle_tool", "line_tool", "ray_tool", "segment_tool",
    "vector_tool", "vector_sum_tool", "perpendicular_line_tool", "parallel_line_tool",
    "perpendicular_bisector_tool", "angle_bisector_tool", "measurement_transfer_tool",
    "circle_tool", "circle_by_3_points_tool", "arc_of_circle_tool", "circle_and_compass_tool",
    "circle_compass_tool", "circle_sector_tool", "triangle_tool", "quadrilateral_tool", "polygon_tool",
    "rp_pentagram_tool",
};

class ConstructionProperty : public ConstructionDocTest {
protected:
    void expect_held_by_tool(int event)
    {
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (tool_object_is_provisional(obj)) {
                ASSERT_TRUE(tool_holds_object(fig->tool, obj, 0)) << "a stray hold after event " << event;
            }
    }
    // The hover that follows may hold a crossing: the intersection tool's
    // hover takes both its objects at once, and a crossing on a polygon
    // edge has that edge as companion; neither is a pick left behind.
    void expect_no_picks(int event)
    {
        if (!fig->tool->pair_mode) {
            EXPECT_EQ(fig->tool->inputs.count, 0) << event;
        }
        const FigObject* candidate = fig->tool->candidate;
        for (int32_t i = 0; i < fig->tool->companions.count; ++i) {
            const FigObject* edge = fig->tool->companions.items[i];
            bool of_candidate = false;
            for (int32_t k = 0; candidate && k < candidate->parent_count; ++k)
                of_candidate = of_candidate || candidate->parents[k] == edge;
            EXPECT_TRUE(of_candidate) << "a companion left behind, event " << event;
        }
    }
    Vec2 position(Lcg& rng)
    {
        // Mostly on a coarse grid, so that clicks find earlier points.
        if (rng.below(3) > 0)
            return {rng.below(7) - 3.0, rng.below(5) - 2.0};
        return {rng.below(800) / 100.0 - 4.0, rng.below(600) / 100.0 - 3.0};
    }
    void run(uint64_t seed, int events)
    {
        Lcg rng{seed};
        const std::string first = figure_text(doc.get());
        use(kTools[rng.below(int32_t(sizeof kTools / sizeof kTools[0]))]);
        for (int event = 0; event < events; ++event) {
            const int32_t kind = rng.below(100);
            const int32_t modifiers = rng.below(4);
            const Vec2 at = position(rng);
            if (kind < 40) {
                move(at.x, at.y, modifiers);
            } else if (kind < 75) {
                click(at.x, at.y, modifiers);
            } else if (kind < 80) {
                key(ENGINE_KEY_BACKSPACE);
            } else if (kind < 85) {
                key(ENGINE_KEY_RETURN);
            } else if (kind < 90) {
                const std::string before = figure_text(doc.get());
                key(ENGINE_KEY_ESCAPE);
                expect_no_picks(event);
                EXPECT_EQ(figure_text(doc.get()), before) << "Escape changed the figure, event " << event;
            } else {
                const std::string before = figure_text(doc.get());
                use(kTools[rng.below(int32_t(sizeof kTools / sizeof kTools[0]))]);
                expect_no_picks(event);
                EXPECT_EQ(figure_text(doc.get()), before) << "a tool change changed the figure, event " << event;
            }
            expect_held_by_tool(event);
            if (HasFatalFailure())
                return;
        }
        doc_select_pointer_tool(doc.get());
        int32_t undone = 0;
        while (doc_can_undo(doc.get()) && doc_undo(doc.get()))
            ++undone;
        EXPECT_GT(undone, 10) << "the run built too little to show anything";
        EXPECT_EQ(figure_text(doc.get()), first) << "seed " << seed << " after " << undone << " undos";
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            EXPECT_FALSE(tool_object_is_provisional(obj));
    }
};

TEST_F(ConstructionProperty, RandomRunsHoldOnlyWhatTheToolKnowsAndUndoToTheStart)
{
    for (uint64_t seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        doc_select_pointer_tool(doc.get());
        while (doc_can_undo(doc.get()) && doc_undo(doc.get())) {
        }
        doc_clear_history(doc.get());
        run(seed, 250);
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
