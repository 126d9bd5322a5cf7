// Formulas from text to value: precedence, numbers, units, angles, booleans,
// remainders, functions, the refusals with their codes and positions, and
// replayed random draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/random15.h"
#include "objects/expr_parse.h"

namespace {

// Runs formula texts through expr_parse and expr_evaluate and compares the value, its kind and
// length power, or the error code and position, with tables of expected results. A wrapper
// initialises an Expression before parsing and frees it at scope end, so a test that stops at a
// failed assertion still releases its tree. Variables, recorded random draws and flags live in
// that Expression and carry over between evaluations of it. Further tests call the helpers beneath
// the parser directly: draw texts, the generator, function lookup, and gcd and lcm.
struct Parsed {
    Expression e;
    Parsed() { expr_init(&e); }
    ~Parsed() { expr_free(&e); }
};

// The length field is the power of the length unit: 0 for a bare number, 1 for 5 cm, 2 for 5cm2.
// The kind tells plain numbers, degrees, radians and booleans apart.
struct Case {
    const char* text;
    double value;
    int32_t kind;
    int32_t length;
};

TEST(ExprCases, ValuesKindsAndUnits)
{
    // Powers group from the left, so 2^3^2 is 8^2 = 64, and a sign binds tighter than a power, so
    // -2^2 is 4. An angle sum takes the unit of its left side: 90deg+pi rad is 270 degrees. Adding
    // a bare number to a length drops the unit, and sqrt(8cm3) has none because 3 cannot be
    // halved. In UTF-8 the superscript two squares the whole 5 cm to 25, while the single byte B2
    // belongs to the unit and leaves 5. For booleans, true^true is 0, where a numeric power of
    // ones would be 1.
    const Case cases[] = {
        { "2+3*4", 14, NUMBER_PLAIN, 0 },
        { "2^3^2", 64, NUMBER_PLAIN, 0 },
        { "-2^2", 4, NUMBER_PLAIN, 0 },
        { "2*-3", -6, NUMBER_PLAIN, 0 },
        { "10-2-3", 5, NUMBER_PLAIN, 0 },
        { "2-(3-4)", 3, NUMBER_PLAIN, 0 },
        { "12/2/3", 2, NUMBER_PLAIN, 0 },
        { "1,5+1", 2.5, NUMBER_PLAIN, 0 },
        { "1.5E-3*1000", 1.5, NUMBER_PLAIN, 0 },
        { "2e+3", 2000, NUMBER_PLAIN, 0 },
        { "2e3-1", 1999, NUMBER_PLAIN, 0 },
        { "30\xC2\xB0", 30, NUMBER_DEGREES, 0 },
        { "30deg", 30, NUMBER_DEGREES, 0 },
        { "sin(30\xC2\xB0)", 0.5, NUMBER_PLAIN, 0 },
        { "sin(pi/6)", 0.5, NUMBER_PLAIN, 0 },
        { "Sin(\xCF\x80/6)", 0.5, NUMBER_PLAIN, 0 },
        { "acos(0.5)", 60, NUMBER_DEGREES, 0 },
        { "atan(1)", 45, NUMBER_DEGREES, 0 },
        { "90deg+pi rad", 270, NUMBER_DEGREES, 0 },
        { "2rd*3", 6, NUMBER_RADIANS, 0 },
        { "5 cm", 5, NUMBER_PLAIN, 1 },
        { "2cm*3cm", 6, NUMBER_PLAIN, 2 },
        { "sqrt(4cm2)", 2, NUMBER_PLAIN, 1 },
        { "sqrt(8cm3)", std::sqrt(8.0), NUMBER_PLAIN, 0 },
        { "2cm+3", 5, NUMBER_PLAIN, 0 },
        { "2cm+3cm", 5, NUMBER_PLAIN, 1 },
        { "6cm2/2cm", 3, NUMBER_PLAIN, 1 },
        { "5cm2", 5, NUMBER_PLAIN, 2 },
        { "5cm\xB2", 5, NUMBER_PLAIN, 2 },
        { "5cm\xC2\xB2", 25, NUMBER_PLAIN, 2 },
        { "2cm^3", 8, NUMBER_PLAIN, 3 },
        { "sqr(3cm)", 9, NUMBER_PLAIN, 2 },
        { "-(2cm)", -2, NUMBER_PLAIN, 1 },
        { "3\xC3\x97" "2", 6, NUMBER_PLAIN, 0 },
        { "7\xE2\x88\x92" "2", 5, NUMBER_PLAIN, 0 },
        { "8\xC3\xB7" "2", 4, NUMBER_PLAIN, 0 },
        { "7%2", 1, NUMBER_PLAIN, 0 },
        { "-7%2", -1, NUMBER_PLAIN, 0 },
        { "2^3%3", 2, NUMBER_PLAIN, 0 },
        { "true+false", 1, NUMBER_BOOLEAN, 0 },
        { "true*false", 0, NUMBER_BOOLEAN, 0 },
        { "true^true", 0, NUMBER_BOOLEAN, 0 },
        { "not(true)", 0, NUMBER_BOOLEAN, 0 },
        { "Not(FALSE)", 1, NUMBER_BOOLEAN, 0 },
        { "pgcd(12;18)", 6, NUMBER_PLAIN, 0 },
        { "GCD(-12;18)", 6, NUMBER_PLAIN, 0 },
        { "pgcd(7;0)", 7, NUMBER_PLAIN, 0 },
        { "ppcm(4;6)", 12, NUMBER_PLAIN, 0 },
        { "lcm(0;0)", 0, NUMBER_PLAIN, 0 },
        { "pgcd(2.5;4)", 1, NUMBER_PLAIN, 0 },
        { "pgcd(2.5;0)", 0, NUMBER_PLAIN, 0 },
        { "min(3;1)", 1, NUMBER_PLAIN, 0 },
        { "max(2cm;5)", 5, NUMBER_PLAIN, 1 },
        { "round(-2.5)", -2, NUMBER_PLAIN, 0 },
        { "trunc(-2.5)", -2, NUMBER_PLAIN, 0 },
        { "floor(-2.5)", -3, NUMBER_PLAIN, 0 },
        { "ceil(2.1)", 3, NUMBER_PLAIN, 0 },
        { "sign(-4)", -1, NUMBER_PLAIN, 0 },
        { "lb(8)", 3, NUMBER_PLAIN, 0 },
        { "lg(1000)", 3, NUMBER_PLAIN, 0 },
        { "argch(1)", 0, NUMBER_PLAIN, 0 },
        { "th(0)", 0, NUMBER_PLAIN, 0 },
        { "abs(-45\xB0)", 45, NUMBER_DEGREES, 0 },
        { "num(3)+den(3)", 4, NUMBER_PLAIN, 0 },
        { " ( (2) ) ", 2, NUMBER_PLAIN, 0 },
    };
    for (const Case& c : cases) {
        Parsed p;
        ASSERT_EQ(1, expr_parse(&p.e, c.text)) << c.text << " status " << p.e.status;
        ExprValue v;
        ASSERT_EQ(1, expr_evaluate(nullptr, &p.e, &v)) << c.text;
        // Results such as sin(pi/6) carry rounding error, so values are compared within 1e-12,
        // while kind and length must match exactly.
        EXPECT_NEAR(c.value, v.number.value, 1e-12) << c.text;
        EXPECT_EQ(NUMBER_ORDINARY, v.number.status) << c.text;
        EXPECT_EQ(c.kind, v.number.value_type) << c.text;
        EXPECT_EQ(c.length, v.number.dimension) << c.text;
    }
}

TEST(ExprCases, IntegerDivisionKeepsTheRemainder)
{
    Parsed p;
    ASSERT_EQ(1, expr_parse(&p.e, "7#2"));
    ExprValue v;
    ASSERT_EQ(1, expr_evaluate(nullptr, &p.e, &v));
    // 7 = 3 * 2 + 1: the quotient is the value, and the remainder travels beside it under its own
    // flag.
    EXPECT_EQ(3, v.number.value);
    EXPECT_EQ(1, v.has_remainder);
    EXPECT_EQ(1, v.remainder);
}

// The position is a zero-based byte index into the text, or -1 for the refusals that point at no
// place.
struct Refusal {
    const char* text;
    int32_t code;
    int32_t position;
};

TEST(ExprCases, MalformedTextsAreRefusedWithCodeAndPosition)
{
    // A position marks the culprit and not where reading stopped. In 1+(2*(3 two parentheses stay
    // open and the inner one, at index 5, is reported; in 1+1e it is index 2, where the bad value
    // starts. A text of three blanks reports 3, one past its last byte. A number before a
    // parenthesis is treated like an unknown function name, so 2(3) and foo(3) share code -201.
    const Refusal cases[] = {
        { "   ", -4, 3 },
        { "2+()", -4, 3 },
        { "2)", -5, 1 },
        { "--2", -6, 1 },
        { "2+", -7, 1 },
        { "-", -7, 0 },
        { "*2", -8, 0 },
        { ";2", -8, 0 },
        { "2/", -9, 1 },
        { "^2", -10, 0 },
        { "2%", -11, 1 },
        { "(2+3", -12, 0 },
        { "1+(2*(3", -12, 5 },
        { "si n(2)", -200, 2 },
        { "2(3)", -201, 0 },
        { "foo(3)", -201, 0 },
        { "sin x", -300, 0 },
        { "5 6", -300, 0 },
        { "2x", -302, 0 },
        { "1.5.3", -302, 0 },
        { "1+1e", -302, 2 },
        { "rand(1)", -1003, -1 },
        { "min(a)", -1004, -1 },
        { "min(a;b;c)", -1004, -1 },
        { "sin(a;b)", -1004, -1 },
        { "1;2", -1004, -1 },
        { "min(1+2)", -1004, -1 },
    };
    for (const Refusal& c : cases) {
        Parsed p;
        EXPECT_EQ(0, expr_parse(&p.e, c.text)) << c.text;
        EXPECT_EQ(c.code, p.e.status) << c.text;
        EXPECT_EQ(c.position, p.e.error_position) << c.text;
        // A refusal leaves no half-built tree, variable list or flags behind, so the Expression
        // looks empty apart from its status and position.
        EXPECT_EQ(nullptr, p.e.root) << c.text;
        EXPECT_EQ(nullptr, p.e.variables) << c.text;
        EXPECT_EQ(0, p.e.flags) << c.text;
    }
}

struct EvalFailure {
    const char* text;
    int32_t code;
};

TEST(ExprCases, FailedEvaluationsGiveTheirCodeAndAnIndeterminateValue)
{
    // These texts are well formed and fail only when computed. Operators report -10, for example a
    // division by zero or a boolean added to a number; functions report -20 for an argument
    // outside their domain or of the wrong kind.
    const EvalFailure cases[] = {
        { "1/0", -10 },   { "7%0", -10 },     { "7#0", -10 },     { "7.5#2", -10 },
        { "(-8)^0.5", -10 }, { "0^-1", -10 }, { "true+1", -10 },  { "true-false", -10 },
        { "tan(90\xC2\xB0)", -20 }, { "tan(-270deg)", -20 }, { "ln(0)", -20 }, { "sqrt(-1)", -20 },
        { "acos(2)", -20 }, { "atanh(1)", -20 }, { "not(1)", -20 }, { "sin(true)", -20 },
    };
    for (const EvalFailure& c : cases) {
        Parsed p;
        ASSERT_EQ(1, expr_parse(&p.e, c.text)) << c.text << " status " << p.e.status;
        EXPECT_FALSE(expr_is_constant(&p.e)) << c.text << ": a failing part is never folded";
        ExprValue v;
        // The 99 is overwritten by the failing call. Without it, a result left untouched could
        // pass the zero check below.
        v.number.value = 99;
        EXPECT_EQ(c.code, expr_evaluate(nullptr, &p.e, &v)) << c.text;
        EXPECT_EQ(NUMBER_UNDEFINED, v.number.status) << c.text;
        EXPECT_EQ(0, v.number.value) << c.text;
    }
}

TEST(ExprCases, VariableNodesNeedANameAndAListHoldingIt)
{
    // The node is built by hand to reach states one at a time: no name, no variable list, an empty
    // list, then a list without the name. Each has its own code, from -30 to -33.
    ExprNode node{};
    node.type = EXPR_NODE_VARIABLE;
    ExprValue v;
    EXPECT_EQ(-30, expr_eval_node(&node, nullptr, nullptr, &v));
    char name[] = "x";
    node.name = name;
    EXPECT_EQ(-31, expr_eval_node(&node, nullptr, nullptr, &v));
    ExprVariables none{};
    EXPECT_EQ(-32, expr_eval_node(&node, &none, nullptr, &v));
    char other[] = "y";
    ExprVariable entry{ other, {} };
    ExprVariables list{ 1, &entry };
    EXPECT_EQ(-33, expr_eval_node(&node, &list, nullptr, &v));
    EXPECT_EQ(NUMBER_UNDEFINED, v.number.status);
    // A node type the evaluator does not know gives -100, even though a name and a list are
    // present.
    node.type = 9;
    EXPECT_EQ(-100, expr_eval_node(&node, &list, nullptr, &v));
}

TEST(ExprCases, DeepNestingIsRefusedNotOverflowed)
{
    // A flat sum counts as deep as well: 5000 plus signs without one parenthesis are refused with
    // -1001, while the 300 nested calls below still parse.
    std::string sum;
    for (int i = 0; i < 5000; ++i)
        sum += "1+";
    sum += "1";
    Parsed p;
    EXPECT_EQ(0, expr_parse(&p.e, sum.c_str()));
    EXPECT_EQ(-1001, p.e.status);

    std::string nested = "x";
    for (int i = 0; i < 300; ++i)
        nested = "sin(" + nested + ")";
    Parsed q;
    EXPECT_EQ(1, expr_parse(&q.e, nested.c_str()));
}

TEST(ExprCases, EmptyTextParsesWithoutTree)
{
    Parsed p;
    // An empty text is accepted, unlike a text of blanks, which is refused with -4. Evaluating the
    // missing tree then returns 0 with an undefined value.
    ASSERT_EQ(1, expr_parse(&p.e, ""));
    EXPECT_EQ(nullptr, p.e.root);
    ExprValue v;
    EXPECT_EQ(0, expr_evaluate(nullptr, &p.e, &v));
    EXPECT_EQ(NUMBER_UNDEFINED, v.number.status);
}

TEST(ExprCases, FunctionNamesWithoutParenthesisAreVariables)
{
    // A name becomes a function only when a parenthesis follows, so sin in sin+1 is an ordinary
    // variable, and it is the one variable counted.
    const char* texts[] = { "sin+1", "min*2", "sinx+1" };
    for (const char* text : texts) {
        Parsed p;
        ASSERT_EQ(1, expr_parse(&p.e, text)) << text;
        int32_t count = 0;
        ASSERT_EQ(1, expr_variable_count(&p.e, &count));
        EXPECT_EQ(1, count) << text;
        EXPECT_EQ(EXPR_HAS_OPERATOR | EXPR_HAS_VARIABLE | EXPR_HAS_CONSTANT, p.e.flags) << text;
    }
}

TEST(ExprCases, VariablesAreListedOnceAndTakeTheirValues)
{
    Parsed p;
    // Names are case-sensitive and listed in order of first appearance: a, b and B get indexes 0,
    // 1 and 2, and the second a adds nothing.
    ASSERT_EQ(1, expr_parse(&p.e, "a*b+a-B"));
    int32_t count = 0;
    expr_variable_count(&p.e, &count);
    ASSERT_EQ(3, count);
    char* name = nullptr;
    ASSERT_EQ(1, expr_variable_name(2, &p.e, &name));
    EXPECT_STREQ("B", name);
    // The name is a copy made for the caller, who has to free it.
    std::free(name);
    int32_t index = -1;
    EXPECT_EQ(1, expr_variable_index(&p.e, "b", &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(0, expr_variable_index(&p.e, "c", &index));

    ExprValue v{};
    const char* names[] = { "a", "b", "B" };
    const double values[] = { 2, 3, 1 };
    for (int i = 0; i < 3; ++i) {
        v.number.value = values[i];
        ASSERT_EQ(1, expr_set_variable(names[i], &v, &p.e));
    }
    EXPECT_EQ(0, expr_set_variable("c", &v, &p.e));
    ExprValue out;
    ASSERT_EQ(1, expr_evaluate(nullptr, &p.e, &out));
    // With a = 2, b = 3 and B = 1 the formula gives 2*3 + 2 - 1 = 7.
    EXPECT_EQ(7, out.number.value);
    EXPECT_EQ(EXPR_HAS_OPERATOR | EXPR_HAS_VARIABLE, p.e.flags);
}

TEST(ExprCases, ConstantPartsAreFolded)
{
    Parsed p;
    ASSERT_EQ(1, expr_parse(&p.e, "2*sin(30deg)+-1"));
    // The tree has been folded to one node, 2 * 0.5 - 1 = 0, yet the answer is still false,
    // because it follows the flags gathered while parsing and not the shape of the tree.
    EXPECT_TRUE(expr_is_constant(&p.e) == false);  // 0x2 and 0x1 are set
    ASSERT_NE(nullptr, p.e.root);
    EXPECT_EQ(EXPR_NODE_CONSTANT, p.e.root->type);
    EXPECT_NEAR(0, p.e.root->constant.number.value, 1e-15);

    Parsed q;
    ASSERT_EQ(1, expr_parse(&q.e, "-2.5"));
    // A leading minus on a number does not count as an operator, so this text is constant.
    EXPECT_TRUE(expr_is_constant(&q.e));
}

TEST(ExprCases, RandomDrawsReplayFromTheirText)
{
    random15_seed(7);
    Parsed p;
    ASSERT_EQ(1, expr_parse(&p.e, "rand()"));
    ExprValue first;
    ASSERT_EQ(1, expr_evaluate(nullptr, &p.e, &first));
    EXPECT_GE(first.number.value, 0);
    EXPECT_LT(first.number.value, 1);
    // Evaluating without a draw text records what was drawn. Written out and passed back in, that
    // record must reproduce the value exactly, with no tolerance.
    char* text = expr_draws_text(p.e.draws);
    ASSERT_NE(nullptr, text);
    ExprValue again;
    ASSERT_EQ(1, expr_evaluate(text, &p.e, &again));
    EXPECT_EQ(first.number.value, again.number.value);
    std::free(text);

    Parsed sum;
    ASSERT_EQ(1, expr_parse(&sum.e, "rand()+Rand()"));
    ExprValue v;
    // Recorded draws are consumed one per call of the function, so 0.25 and 0.5 add up to 0.75.
    ASSERT_EQ(1, expr_evaluate("0.25,0.5", &sum.e, &v));
    EXPECT_EQ(0.75, v.number.value);
    EXPECT_EQ(2, sum.e.draws->count);

    // One recorded draw: the second is fresh (the generator's second value
    // after the seed, as the replaced first draw still advanced it) and not
    // recorded.
    random15_seed(7);
    random15_next();
    // Dividing a value of 0 to 32767 by 32768 gives a draw from 0 up to, but not including, 1. The
    // call before it discards the first value.
    double second = random15_next() / 32768.0;
    random15_seed(7);
    ASSERT_EQ(1, expr_evaluate("0.25", &sum.e, &v));
    EXPECT_EQ(0.25 + second, v.number.value);
    EXPECT_EQ(1, sum.e.draws->count);

    // A bad piece replays nothing: both draws are fresh and recorded.
    ASSERT_EQ(1, expr_evaluate("0.25,x", &sum.e, &v));
    EXPECT_EQ(EXPR_DRAWS_RECORD, sum.e.draws->mode);
    EXPECT_EQ(2, sum.e.draws->count);
    text = expr_draws_text(sum.e.draws);
    ASSERT_NE(nullptr, text);
    ExprValue replayed;
    ASSERT_EQ(1, expr_evaluate(text, &sum.e, &replayed));
    EXPECT_EQ(v.number.value, replayed.number.value);
    std::free(text);
}

TEST(ExprCases, DrawTextsLoadPieceByPiece)
{
    ExprDraws d{};
    // A trailing comma is allowed and adds no draw, so two are loaded. Their indexes start at 0,
    // which makes index 2 out of range.
    EXPECT_EQ(1, expr_draws_load(&d, "1.5,-2,"));
    EXPECT_EQ(2, d.count);
    ExprValue v;
    ASSERT_EQ(1, expr_draws_get(1, &d, &v));
    EXPECT_EQ(-2, v.number.value);
    EXPECT_EQ(0, expr_draws_get(2, &d, &v));
    EXPECT_EQ(1, expr_draws_load(&d, ""));
    EXPECT_EQ(0, d.count);
    // An empty piece in the middle spoils the whole text: the count is 0 and the 1 before it is
    // not kept.
    EXPECT_EQ(0, expr_draws_load(&d, "1,,2"));
    EXPECT_EQ(0, d.count);
    expr_draws_clear(&d);
}

TEST(ExprCases, GeneratorIsSeedableAndFifteenBits)
{
    random15_seed(42);
    int32_t first[8];
    for (int32_t& x : first)
        x = random15_next();
    random15_seed(42);
    for (int32_t x : first)
        EXPECT_EQ(x, random15_next());
    // A range check alone would also pass for a generator with fewer bits. The largest of 10000
    // values must exceed 32000, so the upper end of the range is reached as well.
    int32_t high = 0;
    for (int i = 0; i < 10000; ++i) {
        int32_t x = random15_next();
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 32767);
        high = x > high ? x : high;
    }
    EXPECT_GT(high, 32000);
}

TEST(ExprCases, FunctionNamesResolveToTheirIds)
{
    struct Row { const char* name; int32_t id; };
    // Id 0 means no such function. Spellings are matched as listed and not regardless of case:
    // PGCD is known but ABS is not. Neither a longer word such as sinus nor a prefix such as si
    // matches.
    const Row rows[] = { { "abs", 3 }, { "ArcCos", 7 }, { "ch", 10 }, { "ArgTh", 15 }, { "lg", 20 },
                         { "Den", 30 }, { "Min", 31 }, { "PGCD", 33 }, { "Lcm", 34 },
                         { "ABS", 0 }, { "sinus", 0 }, { "si", 0 } };
    for (const Row& r : rows)
        EXPECT_EQ(r.id, expr_function_id(r.name, static_cast<int32_t>(std::strlen(r.name)))) << r.name;
}

TEST(ExprCases, GcdAndLcmOnIntegers)
{
    int32_t out = -1;
    EXPECT_EQ(1, math_gcd(12, 18, &out));
    EXPECT_EQ(6, out);
    EXPECT_EQ(1, math_gcd(5, 0, &out));
    EXPECT_EQ(5, out);
    // Negative arguments are refused here, although GCD(-12;18) gives 6 in a formula, so the two
    // do not treat signs alike.
    EXPECT_EQ(0, math_gcd(-1, 2, &out));
    // The result pointer comes first here but last in math_gcd.
    EXPECT_EQ(1, math_lcm(&out, 4, 6));
    EXPECT_EQ(12, out);
    EXPECT_EQ(0, math_lcm(&out, 4, -6));
}

}  // namespace
