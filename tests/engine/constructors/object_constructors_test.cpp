// Function graphs, action objects and sequences: the parents they accept,
// what a new one holds, and when an existing one comes back.

#include <gtest/gtest.h>

#include "kernel/frame_constructors.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/action_kind.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"
#include "support/layered_figure.h"

namespace {

// A coordinate system with its grid, an expression in x and a, and a number
// for a.
class ObjectConstructors : public LayeredFigureTest {
protected:
    // The base set-up comes first because the objects below are created in its list. A failed
    // assertion here keeps the test body from running, so the tests use the four objects without
    // checking them again.
    void SetUp() override
    {
        LayeredFigureTest::SetUp();
        cs = placed(obj_create_coordsystem_1pt(list, point(0, 0)));
        grid = placed(obj_create_grid(list, cs));
        expression = placed(obj_create_expression(list, "a*x+1"));
        a = placed(obj_create_freenumber(list, 2));
        ASSERT_TRUE(cs && grid && expression && a);
    }

    // Filled afresh for each test. The objects are created in the list, and the fixture does not
    // free them itself.
    FigObject* cs = nullptr;
    FigObject* grid = nullptr;
    FigObject* expression = nullptr;
    FigObject* a = nullptr;
};

// A graph's parents are the expression, the system, the grid and then the further numbers, so one
// number makes four parents. The search compares all of them, so the same graph without its number
// counts as a different one.
TEST_F(ObjectConstructors, GraphTakesTheVariablesAndIsFoundAgain)
{
    FigObject* graph = placed(obj_create_graph(list, expression, cs, grid, 1, &a));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->parent_count, 4);
    EXPECT_EQ(graph->parents[0], expression);
    EXPECT_EQ(graph->parents[3], a);
    ASSERT_NE(obj_graph_data(graph)->variable_names, nullptr);
    // Both variables of a*x+1 are listed, although only a has a number among the parents.
    EXPECT_STREQ(obj_graph_data(graph)->variable_names, "a,x");

    int32_t count = list->count;
    EXPECT_EQ(obj_create_graph(list, expression, cs, grid, 1, &a), graph);
    EXPECT_EQ(list->count, count);
    FigObject* bare = placed(obj_create_graph(list, expression, cs, grid, 0, nullptr));
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(bare, graph) << "fewer parents, another graph";
    EXPECT_EQ(bare->parent_count, 3);

    list->keep_duplicates = 1;
    EXPECT_NE(obj_create_graph(list, expression, cs, grid, 1, &a), graph);
}

// Each argument must have its expected kind, the grid must belong to the given system, and the
// count of further numbers must agree with the array: 0 goes with null, 1 with a real array.
TEST_F(ObjectConstructors, GraphRefusesParentsOutOfPlace)
{
    FigObject* other_cs = obj_create_coordsystem_1pt(list, point(5, 5));
    FigObject* other_grid = obj_create_grid(list, other_cs);
    FigObject* p = point(1, 1);
    ASSERT_TRUE(other_cs && other_grid);
    // Taken once the second system and its grid exist; the table's initialisers then make the
    // refused calls.
    int32_t count = list->count;
    // The constructor takes the further numbers as an array, so a single wrong one needs a
    // variable whose address can be passed.
    FigObject* not_a_number = p;
    struct Case {
        const char* name;
        FigObject* result;
    } cases[] = {
        {"a number as the expression", obj_create_graph(list, a, cs, grid, 0, nullptr)},
        {"a point as the system", obj_create_graph(list, expression, p, grid, 0, nullptr)},
        {"the system as the grid", obj_create_graph(list, expression, cs, cs, 0, nullptr)},
        {"the grid of another system", obj_create_graph(list, expression, cs, other_grid, 0, nullptr)},
        {"a point as a further number", obj_create_graph(list, expression, cs, grid, 1, &not_a_number)},
        {"a count of 0 with an array", obj_create_graph(list, expression, cs, grid, 0, &a)},
        {"a count of 1 without an array", obj_create_graph(list, expression, cs, grid, 1, nullptr)},
        {"a negative count", obj_create_graph(list, expression, cs, grid, -1, &a)},
        {"a missing grid", obj_create_graph(list, expression, cs, nullptr, 0, nullptr)},
        {"no list", obj_create_graph(nullptr, expression, cs, grid, 0, nullptr)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, nullptr) << c.name;
    EXPECT_EQ(list->count, count);
}

// An action has one number as its parent and is found again through it, unless duplicates are
// kept.
TEST_F(ObjectConstructors, ActionBelongsToItsNumber)
{
    int32_t count = list->count;
    EXPECT_EQ(obj_create_action(list, cs), nullptr) << "a system is not a number";
    EXPECT_EQ(obj_create_action(list, nullptr), nullptr);
    EXPECT_EQ(obj_create_action(nullptr, a), nullptr);
    EXPECT_EQ(list->count, count);

    // Not passed through placed(): the action gets its layer from the number, which set-up placed.
    // Without that layer the next call would create a second action.
    FigObject* action = obj_create_action(list, a);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->kind, KIND_ACTION);
    EXPECT_EQ(action->details->layer_count, 1) << "on the number's layers, so the layer test finds it";
    EXPECT_EQ(obj_create_action(list, a), action);
    list->keep_duplicates = 1;
    EXPECT_NE(obj_create_action(list, a), action);
}

// A sequence is built from plain values, not from parent objects. It needs a list, a text and a
// number other than 0, and these are checked before anything is added to the list.
TEST_F(ObjectConstructors, SequenceHoldsWhatItWasGiven)
{
    int32_t count = list->count;
    EXPECT_EQ(obj_create_sequence(list, 0, "intro", 1, 2, 3, 4), nullptr) << "number 0";
    EXPECT_EQ(obj_create_sequence(list, 7, nullptr, 1, 2, 3, 4), nullptr) << "no text";
    EXPECT_EQ(obj_create_sequence(nullptr, 7, "intro", 1, 2, 3, 4), nullptr);
    EXPECT_EQ(list->count, count) << "a refused sequence leaves nothing behind";

    FigObject* sequence = obj_create_sequence(list, 7, "intro", 1, 2, 3, 4);
    ASSERT_NE(sequence, nullptr);
    const SequenceData* data = obj_sequence_data(sequence);
    EXPECT_EQ(data->number, 7);
    EXPECT_STREQ(data->name, "intro");
    // The middle two values change places: the arguments 1, 2, 3, 4 are stored as 1, 3, 2, 4. Code
    // that reads rect must not assume the order of the arguments.
    const double kept[4] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data->rect[i], kept[i]) << i;
    // Usable straight from the constructor, with no recompute in between.
    EXPECT_EQ(sequence->up_to_date, 1);
    EXPECT_EQ(sequence->defined, 1);
    EXPECT_NE(obj_create_sequence(list, 7, "intro", 1, 2, 3, 4), sequence) << "sequences never search";
}

}  // namespace
