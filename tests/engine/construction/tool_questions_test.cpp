// Which family each tool command belongs to, over every id and past both
// ends, and the current tool standing in for id 0.
#include "construction_fixture.h"

#include "kernel/constructors.h"
#include "tools/tool_activation_table.h"
#include "tools/tool_questions.h"

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ToolQuestions : public ConstructionDocTest {};

TEST_F(ToolQuestions, EveryToolIdFallsInItsFamilies)
{
    ASSERT_EQ(kToolActivationCount, 142);
    // Starts at 1 because each entry is compared with the one before. The strict comparison rules
    // out duplicate ids as well as a wrong order.
    for (int32_t i = 1; i < kToolActivationCount; ++i)
        ASSERT_LT(kToolActivationTable[i - 1].command_id, kToolActivationTable[i].command_id) << "sorted";
    // A family is the range first to last plus at most one id outside it, with 0 in also for none.
    const struct {
        bool (*question)(Figure*, int32_t);
        const char* name;
        int32_t first, last, also;
    } families[] = {
        {fig_tool_is_construction, "construction", 38, 142, 0},
        {fig_tool_is_delete, "delete", 3, 4, 0},
        {fig_tool_is_style, "style", 32, 36, 0},
        {fig_tool_is_free_value, "free value", 27, 31, 0},
        {fig_tool_is_calculator, "calculator", 37, 37, 0},
        {fig_tool_is_boolean, "boolean", 91, 101, 0},
        {fig_tool_is_choose, "choose", 5, 16, 0},
        {fig_tool_is_graph_or_expression, "graph or expression", 75, 75, 91},
    };
    for (const auto& f : families) {
        // Runs past both ends of the ids, where every family must answer false.
        for (int32_t id = -3; id <= 145; ++id) {
            if (id == 0)
                continue;
            // Families may overlap: 91 is a construction tool, the first boolean one, and through
            // also a graph or expression tool.
            const bool expected = (id >= f.first && id <= f.last) || (f.also != 0 && id == f.also);
            EXPECT_EQ(f.question(fig, id), expected) << f.name << " " << id;
        }
        // Without a figure the answer is false even for an id that belongs to the family.
        EXPECT_FALSE(f.question(nullptr, f.first)) << f.name;
    }
}

TEST_F(ToolQuestions, IdZeroAsksAboutTheCurrentTool)
{
    EXPECT_FALSE(fig_tool_is_construction(fig, 0)) << "the pointer";
    use("point_tool");
    EXPECT_TRUE(fig_tool_is_construction(fig, 0));
    use("boolean_eq_tool");
    // The boolean range lies inside the construction range, so both questions hold for this tool.
    EXPECT_TRUE(fig_tool_is_boolean(fig, 0));
    EXPECT_TRUE(fig_tool_is_construction(fig, 0));
    use("graph_tool");
    EXPECT_TRUE(fig_tool_is_graph_or_expression(fig, 0));
    EXPECT_FALSE(fig_tool_is_boolean(fig, 0));
    // Selects by command id; 3 is the first of the delete family.
    ASSERT_EQ(doc_select_tool(doc.get(), 3, -1, nullptr), 1);
    EXPECT_TRUE(fig_tool_is_delete(fig, 0));
    EXPECT_FALSE(fig_tool_is_construction(fig, 0));
}

// Two conditions must hold together: a suitable tool is current and the figure has a chosen
// object. Each is missing once here.
TEST_F(ToolQuestions, TheValueChoiceIsActiveOnlyWhileItsObjectIsHeld)
{
    EXPECT_FALSE(fig_tool_value_choice_active(nullptr));
    // 12 lies in the choose family, 5 to 16, but nothing is chosen yet.
    ASSERT_EQ(doc_select_tool(doc.get(), 12, -1, nullptr), 1);
    EXPECT_FALSE(fig_tool_value_choice_active(fig));
    FigObject* p = obj_create_freepoint(fig->objects, 1, 1);
    fig->chosen_valuable = p;
    EXPECT_TRUE(fig_tool_value_choice_active(fig));
    use("point_tool");
    EXPECT_FALSE(fig_tool_value_choice_active(fig)) << "another tool";
    // The test set this pointer by hand, so it also clears it before the fixture is torn down.
    fig->chosen_valuable = nullptr;
}

}  // namespace
