// The operator rules on values the parser never writes as constants:
// infinite and indeterminate operands, angles of both kinds, time units.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/expr_value.h"

namespace {

// Operands built by hand go straight into expr_apply_operator and expr_apply_function, with no
// parsing in between. One test runs a table of cases through the operator call; the other two make
// single calls that share one result record. The checks look at the return code and at what the
// call left in the result: status, kind, value or unit exponents. make zero-initialises the value,
// so the fields it does not set, such as numerator and denominator, start at 0.
ExprValue make(double value, int32_t status = NUMBER_ORDINARY, int32_t kind = NUMBER_PLAIN,
               int32_t length = 0, int32_t time = 0)
{
    ExprValue v{};
    v.number.value = value;
    v.number.status = status;
    v.number.value_type = kind;
    v.number.dimension = length;
    v.number.time_exponent = time;
    return v;
}

struct OperatorCase {
    ExprValue left;
    char op;
    ExprValue right;
    int code;
    int32_t status;  // of a result
    int32_t kind;
};

TEST(ExprOperators, InfiniteAndIndeterminateOperands)
{
    const ExprValue inf = make(HUGE_VAL, NUMBER_INFINITE);
    const ExprValue undef = make(0, NUMBER_UNDEFINED);
    const ExprValue two = make(2);
    const ExprValue zero = make(0);
    // The code tells the cases apart: -102 for an undefined operand, -103 for inf*0 and inf/inf,
    // -104 for a finite value over infinity, -105 for an infinite operand of % or ^. inf/inf must
    // give -103, so it has to be told apart before the infinite divisor yields -104. The operator
    // & gives 0 with an ordinary status. 1e300*1e300 would be 1e600, beyond a double, and counts
    // as an infinite result with code 1.
    const OperatorCase cases[] = {
        { undef, '+', two, -102, NUMBER_UNDEFINED, 0 },
        { two, '*', undef, -102, NUMBER_UNDEFINED, 0 },
        { inf, '+', two, 1, NUMBER_INFINITE, 0 },
        { two, '-', inf, 1, NUMBER_INFINITE, 0 },
        { inf, '*', zero, -103, NUMBER_UNDEFINED, 0 },
        { zero, '*', inf, -103, NUMBER_UNDEFINED, 0 },
        { inf, '*', two, 1, NUMBER_INFINITE, 0 },
        { inf, '/', inf, -103, NUMBER_UNDEFINED, 0 },
        { inf, '/', two, 1, NUMBER_INFINITE, 0 },
        { two, '/', inf, -104, NUMBER_UNDEFINED, 0 },
        { two, '#', inf, -104, NUMBER_UNDEFINED, 0 },
        { inf, '%', two, -105, NUMBER_UNDEFINED, 0 },
        { two, '^', inf, -105, NUMBER_UNDEFINED, 0 },
        { two, '&', two, 0, NUMBER_ORDINARY, 0 },
        { make(1e300), '*', make(1e300), 1, NUMBER_INFINITE, 0 },
    };
    for (const OperatorCase& c : cases) {
        // The result has no initialiser, so the status compared below has to be written by the
        // call itself, also when it returns 0 or a negative code.
        ExprValue out;
        EXPECT_EQ(c.code, expr_apply_operator(&c.left, c.op, &c.right, &out)) << c.op;
        EXPECT_EQ(c.status, out.number.status) << c.op;
    }
}

TEST(ExprOperators, AnglesAndUnits)
{
    ExprValue out;
    // Degrees and radians meet in degrees.
    ExprValue d = make(90, NUMBER_ORDINARY, NUMBER_DEGREES);
    ExprValue r = make(M_PI / 2, NUMBER_ORDINARY, NUMBER_RADIANS);
    ASSERT_EQ(1, expr_apply_operator(&d, '+', &r, &out));
    EXPECT_EQ(NUMBER_DEGREES, out.number.value_type);
    // pi/2 radians are 90 degrees, so the sum is 90 + 90 = 180.
    EXPECT_NEAR(180, out.number.value, 1e-12);
    // Two angles multiply as radians into a plain number.
    ASSERT_EQ(1, expr_apply_operator(&d, '*', &r, &out));
    EXPECT_EQ(NUMBER_PLAIN, out.number.value_type);
    // 90 degrees become pi/2 first, and pi/2 * pi/2 = pi^2/4; multiplying the raw 90 would give
    // about 141.
    EXPECT_NEAR(M_PI * M_PI / 4, out.number.value, 1e-12);
    // A length times degrees: the angle counts in radians, the length stays.
    ExprValue cm = make(2, NUMBER_ORDINARY, NUMBER_PLAIN, 1);
    ASSERT_EQ(1, expr_apply_operator(&cm, '*', &d, &out));
    EXPECT_EQ(1, out.number.dimension);
    // 2 * 90 degrees is 2 * pi/2 = pi.
    EXPECT_NEAR(M_PI, out.number.value, 1e-12);
    // An angle over a plain number stays an angle.
    ExprValue two = make(2);
    ASSERT_EQ(1, expr_apply_operator(&d, '/', &two, &out));
    EXPECT_EQ(NUMBER_DEGREES, out.number.value_type);
    // Time units subtract on division and must agree to survive a sum.
    ExprValue metres_per = make(6, NUMBER_ORDINARY, NUMBER_PLAIN, 1, 0);
    ExprValue seconds = make(3, NUMBER_ORDINARY, NUMBER_PLAIN, 0, 1);
    ASSERT_EQ(1, expr_apply_operator(&metres_per, '/', &seconds, &out));
    EXPECT_EQ(1, out.number.dimension);
    // Exponents subtract: length 1 - 0 = 1 and time 0 - 1 = -1.
    EXPECT_EQ(-1, out.number.time_exponent);
    // Unlike units are no error in a sum: the call still returns 1, but both exponents fall to 0.
    ASSERT_EQ(1, expr_apply_operator(&metres_per, '+', &seconds, &out));
    EXPECT_EQ(0, out.number.dimension);
    EXPECT_EQ(0, out.number.time_exponent);
}

TEST(ExprOperators, FunctionsRefuseBadIdsAndKeepKinds)
{
    ExprValue x = make(-3, NUMBER_ORDINARY, NUMBER_RADIANS);
    ExprValue out;
    EXPECT_EQ(-2, expr_apply_function(0, &x, &out));
    EXPECT_EQ(-2, expr_apply_function(35, &x, &out));
    EXPECT_EQ(NUMBER_UNDEFINED, out.number.status);
    ASSERT_EQ(1, expr_apply_function(EXPR_FN_ABS, &x, &out));
    EXPECT_EQ(NUMBER_RADIANS, out.number.value_type);
    EXPECT_EQ(3, out.number.value);
    ExprValue half = make(0.5);
    half.numerator = 1;
    half.denominator = 2;
    half.number.value_type = NUMBER_FRACTION;
    // The fraction is given both as the value 0.5 and as the pair 1 and 2; the expected results
    // come from the pair.
    ASSERT_EQ(1, expr_apply_function(EXPR_FN_NUM, &half, &out));
    EXPECT_EQ(1, out.number.value);
    ASSERT_EQ(1, expr_apply_function(EXPR_FN_DEN, &half, &out));
    EXPECT_EQ(2, out.number.value);
    ExprValue undef = make(0, NUMBER_UNDEFINED);
    // An undefined argument gives -1, apart from the -2 of a bad id.
    EXPECT_EQ(-1, expr_apply_function(EXPR_FN_DEN, &undef, &out));
}

}  // namespace
