// The tool questions that the render pass asks through the figure's
// services: whether a tool runs, which objects it involves and which
// candidate is about to replace its input.
#include <gtest/gtest.h>

#include "engine/tools/tool_fixture.h"

namespace {

// Puts a tool and some points into a figure, asks fig->services the questions a render pass needs,
// and checks the yes or no answers. Each test fills the tool's roles with tool_hold_object and
// names the running engine with tool_set_engine_tool. The answers depend on that engine number,
// the tool's step and the objects held, so the order of these calls matters.
class ToolServices : public ToolFigureTest {};

TEST_F(ToolServices, NoToolRunsUntilAnEngineIsSet)
{
    FigObject* p = point();
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, p, 0);
    // Holding a candidate does not count as running. The answer turns true with the engine number
    // set next, and a null figure still gives false.
    EXPECT_FALSE(fig->services->tool_running(fig));
    tool_set_engine_tool(7, tool);
    EXPECT_TRUE(fig->services->tool_running(fig));
    EXPECT_FALSE(fig->services->tool_running(nullptr));
}

TEST_F(ToolServices, StrictLeavesThePreviewsOut)
{
    tool_set_engine_tool(7, tool);
    FigObject* input = point(0, 0);
    FigObject* preview = point(1, 1);
    FigObject* other = point(2, 2);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, input, 0);
    tool_hold_object(tool, TOOL_ROLE_PREVIEWS, preview, 0);
    const FigureServices* s = fig->services;
    // The last argument is the strict flag: with 0 a preview counts as involved, with 1 it does
    // not, and an input counts under both.
    EXPECT_TRUE(s->object_is_involved(fig, input, 0));
    EXPECT_TRUE(s->object_is_involved(fig, input, 1));
    EXPECT_TRUE(s->object_is_involved(fig, preview, 0));
    EXPECT_FALSE(s->object_is_involved(fig, preview, 1));
    EXPECT_FALSE(s->object_is_involved(fig, other, 0));
    EXPECT_FALSE(s->object_is_involved(fig, nullptr, 0));
}

TEST_F(ToolServices, ThePendingCandidateOfTheRedefinitionTool)
{
    FigObject* input = point(0, 0);
    FigObject* candidate = point(1, 1);
    tool_set_engine_tool(80, tool);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, input, 0);
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, candidate, 0);
    const FigureServices* s = fig->services;
    EXPECT_FALSE(s->object_is_pending_candidate(fig, candidate));  // step 1
    tool->step = 2;
    EXPECT_TRUE(s->object_is_pending_candidate(fig, candidate));
    EXPECT_FALSE(s->object_is_pending_candidate(fig, input));
    FigObject* second = point(2, 2);
    tool_hold_object(tool, TOOL_ROLE_INPUTS, second, 0);
    EXPECT_FALSE(s->object_is_pending_candidate(fig, candidate));  // two inputs
    // Step 2, one input and the candidate are supplied again, as for the true answer under engine
    // 80, but number 81 must still give false.
    tool_set_engine_tool(81, tool);
    tool->step = 2;
    tool_hold_object(tool, TOOL_ROLE_INPUTS, input, 0);
    tool_hold_object(tool, TOOL_ROLE_CANDIDATE, candidate, 0);
    EXPECT_FALSE(s->object_is_pending_candidate(fig, candidate));  // another engine
}

}  // namespace
