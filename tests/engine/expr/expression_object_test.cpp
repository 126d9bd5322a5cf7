// Expression objects: the text normalised at computation, the parsed form,
// evaluation with named values, copies and the family's row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/dispatch.h"
#include "objects/expression_kind.h"
#include "support/kernel_fixture.h"

namespace {

// Typed text is turned into expression objects, which are then read back, evaluated and copied.
// The helper expression() sets the text before it computes the object, and the tests work on the
// computed result. text_of returns the stored text as a string. Both helpers use EXPECT, so a
// failed step is reported while the helper still returns and the test goes on.
class ExpressionObject : public KernelTest {
protected:
    FigObject* expression(const char* text)
    {
        FigObject* obj = object(KIND_EXPRESSION, sizeof(ExpressionData));
        EXPECT_EQ(1, obj_set_expression_text_data(obj, text));
        // 1 is expected for unparsable text too, since the test with "2+" comes through here.
        EXPECT_EQ(1, obj_compute_expression(obj));
        return obj;
    }
    std::string text_of(FigObject* obj)
    {
        char* text = nullptr;
        EXPECT_EQ(1, obj_expression_text_data(obj, &text));
        // The call hands over a heap copy that the caller frees. A null text is read as an empty
        // string, and free accepts null.
        std::string s = text ? text : "";
        std::free(text);
        return s;
    }
};

ExprValue plain(double x)
{
    ExprValue v{};
    v.number.value = x;
    return v;
}

TEST_F(ExpressionObject, UnaryMinusIsStoredAsASubtractionFromZero)
{
    struct Row { const char* typed; const char* stored; };
    // The 0 goes in front of a minus at the start, after an opening parenthesis and after a
    // semicolon. The last literal of the third row is split before its 1 because a hex escape
    // takes every hex digit that follows, so the 1 would otherwise join the escape.
    const Row rows[] = {
        { "-x+1", "0\xE2\x88\x92x+1" },
        { "2*(-x)", "2\xC3\x97(0\xE2\x88\x92x)" },
        { "max(-x;-1)", "max(0\xE2\x88\x92x;0\xE2\x88\x92" "1)" },
        { "a/b", "a/b" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.stored, text_of(expression(r.typed))) << r.typed;
}

TEST_F(ExpressionObject, EvaluatesWithNamedValues)
{
    FigObject* obj = expression("2*x-y");
    char* list = obj_expression_variable_list(obj);
    ASSERT_NE(nullptr, list);
    EXPECT_STREQ("x,y", list);
    std::free(list);

    // The names are given in the opposite order to the variable list, which shows that values are
    // matched by name: x = 5 and y = 1 give 2*5 - 1 = 9, while matching by position would give 2*1
    // - 5 = -3.
    const char* names[] = { "y", "x" };
    const ExprValue values[] = { plain(1), plain(5) };
    ExprValue out;
    ASSERT_EQ(1, obj_evaluate_expression(obj, 2, names, values, nullptr, &out));
    EXPECT_EQ(9, out.number.value);
    EXPECT_EQ(NUMBER_ORDINARY, out.number.status);

    // An unknown name or an undefined value: indeterminate, still answered.
    const char* unknown[] = { "z" };
    ASSERT_EQ(1, obj_evaluate_expression(obj, 1, unknown, values, nullptr, &out));
    EXPECT_EQ(NUMBER_UNDEFINED, out.number.status);
    ExprValue undefined = plain(3);
    undefined.number.status = NUMBER_UNDEFINED;
    ASSERT_EQ(1, obj_evaluate_expression(obj, 1, names, &undefined, nullptr, &out));
    EXPECT_EQ(NUMBER_UNDEFINED, out.number.status);
    // Malformed calls are refused.
    EXPECT_EQ(0, obj_evaluate_expression(obj, -1, names, values, nullptr, &out));
    EXPECT_EQ(0, obj_evaluate_expression(obj, 1, nullptr, values, nullptr, &out));
    // A count of 0 with arrays present is refused, while the test on bad text passes 0 with both
    // arrays null and gets 1.
    EXPECT_EQ(0, obj_evaluate_expression(obj, 0, names, values, nullptr, &out));
    EXPECT_EQ(NUMBER_UNDEFINED, out.number.status);
}

TEST_F(ExpressionObject, BadTextIsDefinedAndIndeterminate)
{
    FigObject* obj = expression("2+");
    // Starting at -1 shows that the 0 is written by the call.
    int32_t count = -1;
    ASSERT_EQ(1, obj_expression_variable_count(obj, &count));
    EXPECT_EQ(0, count);
    // With no variables the list is null, not an empty string.
    EXPECT_EQ(nullptr, obj_expression_variable_list(obj));
    ExprValue out;
    EXPECT_EQ(1, obj_evaluate_expression(obj, 0, nullptr, nullptr, nullptr, &out));
    EXPECT_EQ(NUMBER_UNDEFINED, out.number.status);
}

TEST_F(ExpressionObject, CopiesParseAfreshAndTheRowIsRegistered)
{
    FigObject* src = expression("a*a");
    FigObject* dst = expression("1");
    ASSERT_EQ(&expression_family_ops, kind_ops(KIND_EXPRESSION));
    // The target already holds "1", so the copy has to replace an existing text and its parsed
    // form. With a = 3 the copied a*a gives 9, where the old text would still give 1.
    ASSERT_EQ(1, expression_family_ops.copy_data(dst, src));
    // Each object has a parsed form of its own; a shared pointer would tie the lifetime of one
    // object's data to the other.
    EXPECT_NE(obj_expression_data(src)->expression, obj_expression_data(dst)->expression);
    const char* names[] = { "a" };
    const ExprValue values[] = { plain(3) };
    ExprValue out;
    ASSERT_EQ(1, obj_evaluate_expression(dst, 1, names, values, nullptr, &out));
    EXPECT_EQ(9, out.number.value);
    // An expression stands without parents: none is accepted, a single one is refused.
    EXPECT_EQ(1, obj_check_expression_parents(nullptr, 0, KIND_EXPRESSION, 0));
    FigObject* parent = src;
    EXPECT_EQ(0, obj_check_expression_parents(&parent, 1, KIND_EXPRESSION, 0));
}

}  // namespace
