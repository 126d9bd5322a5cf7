// Expression results: a built number that evaluates an expression object
// with the numbers after it as the expression's variables.
#include "number_fixture.h"
#include "objects/expression_kind.h"

namespace {

class ExpressionResult : public NumberTest {
protected:
    FigObject* expression(const char* text) { return placed(obj_create_expression(list, text)); }
    FigObject* result(FigObject* expr, std::vector<FigObject*> numbers)
    {
        return placed(obj_create_nb_expression_result(list, expr, static_cast<int32_t>(numbers.size()),
                                                      numbers.empty() ? nullptr : numbers.data()));
    }
};

TEST_F(ExpressionResult, FollowsItsVariablesAndItsText)
{
    FigObject* x = number(3);
    FigObject* y = number(1);
    FigObject* e = expression("2*x-y");
    ASSERT_NE(e, nullptr);
    FigObject* r = result(e, {x, y});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(record(r).status, NUMBER_ORDINARY);
    EXPECT_DOUBLE_EQ(record(r).value, 5.0);

    ASSERT_EQ(obj_set_number_value(x, 10.0), 1);
    EXPECT_DOUBLE_EQ(record(r).value, 19.0);

    ASSERT_EQ(obj_set_expression_text(e, "x*y+1"), 1);
    EXPECT_DOUBLE_EQ(record(r).value, 11.0);
    EXPECT_EQ(text(r), "11");
}

TEST_F(ExpressionResult, ConstantAndBrokenFormulas)
{
    // A formula without variables needs no names to be evaluated.
    FigObject* constant = result(expression("2+3"), {});
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(record(constant).status, NUMBER_ORDINARY);
    EXPECT_DOUBLE_EQ(record(constant).value, 5.0);

    // A text that does not parse gives an indeterminate result.
    FigObject* broken = result(expression("2*("), {});
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(record(broken).status, NUMBER_UNDEFINED);
    EXPECT_EQ(text(broken), "?");

    // One number for two variables: the measure fails.
    FigObject* short_of_one = result(expression("x+y"), {number(1)});
    ASSERT_NE(short_of_one, nullptr);
    EXPECT_EQ(record(short_of_one).status, NUMBER_UNDEFINED);
}

TEST_F(ExpressionResult, ExpressionAccessorsReachTheFamily)
{
    FigObject* e = expression("a+b*c");
    int32_t count = 0;
    ASSERT_EQ(obj_get_expression_variable_count(e, &count), 1);
    EXPECT_EQ(count, 3);
    char* name = nullptr;
    ASSERT_EQ(obj_get_expression_variable(e, 1, &name), 1);
    EXPECT_STREQ(name, "b");
    str_free(&name);
    EXPECT_EQ(obj_get_expression_variable(e, 3, &name), 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(obj_expression_is_parsed(e), 1);
    EXPECT_EQ(obj_expression_is_parsed(expression("(")), 0);
    EXPECT_EQ(obj_create_expression(nullptr, "1"), nullptr);
}

}  // namespace
