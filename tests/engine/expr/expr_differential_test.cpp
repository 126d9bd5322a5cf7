// Random formulas evaluated by the engine and by a small recursive-descent
// evaluator written here from the formula rules alone: they agree on every
// value and refuse the same malformed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "objects/expr_parse.h"

namespace {

// ---- The independent evaluator ----------------------------------------------------------

struct Reference {
    const char* s;
    size_t i = 0;
    double a = 0;
    double b = 0;
    // These flags stay set once raised. The descent carries on with a 0 in place of the bad part,
    // and evaluate looks at them at the end.
    bool bad_syntax = false;
    bool bad_value = false;  // a domain error
    bool overflow = false;   // a value beyond the doubles

    void skip()
    {
        while (s[i] == ' ')
            ++i;
    }
    // Blanks are consumed even when the character does not match, so a failed test still moves the
    // index to the next visible character.
    bool eat(char c)
    {
        skip();
        if (s[i] != c)
            return false;
        ++i;
        return true;
    }
    double syntax_error()
    {
        bad_syntax = true;
        return 0;
    }
    double value_error()
    {
        bad_value = true;
        return 0;
    }
    // A NaN counts as overflow too, since the test is for a finite value. It is applied after
    // operations that can leave the range of a double, such as a product, a power or exp.
    double checked(double x)
    {
        if (!std::isfinite(x))
            overflow = true;
        return x;
    }

    // The grammar is one method per precedence level, from sum through product, percent, power and
    // unary to primary. Each binary level loops instead of calling itself, so equal operators
    // group from the left: 10-2-3 is 8-3 = 5.
    double sum()
    {
        double x = product();
        for (;;) {
            if (eat('+'))
                x = checked(x + product());
            else if (eat('-'))
                x = checked(x - product());
            else
                return x;
        }
    }
    double product()
    {
        double x = percent();
        for (;;) {
            skip();
            char c = s[i];
            if (c != '*' && c != '/' && c != '#')
                return x;
            ++i;
            double y = percent();
            if (c == '*') {
                // The test for a zero right side comes after this branch because multiplying by
                // zero is fine, while / and # share the failure.
                x = checked(x * y);
            } else if (y == 0) {
                x = value_error();
            } else if (c == '/') {
                x = checked(x / y);
            } else if (std::floor(x) != x || std::floor(y) != y) {
                x = value_error();
            } else {
                // Taking the remainder off first makes the quotient round towards zero: -7#2 is
                // (-7 + 1) / 2 = -3, where flooring -3.5 would give -4.
                x = std::floor((x - std::fmod(x, y)) / y);
            }
        }
    }
    double percent()
    {
        double x = power();
        while (eat('%')) {
            double y = power();
            // A zero or negative divisor is a failure. The result takes the sign of the left side,
            // so -7%2 is -1.
            x = y <= 0 ? value_error() : std::fmod(x, y);
        }
        return x;
    }
    double power()
    {
        double x = unary();
        while (eat('^')) {
            // The exponent is a unary, so 2^-1 needs no parentheses. The base is one as well,
            // which makes -2^2 equal to (-2)^2 = 4.
            double y = unary();
            if (x < 0 && std::floor(y) != y)
                x = value_error();
            else if (x == 0 && y < 0)
                x = value_error();
            else
                x = checked(std::pow(x, y));
        }
        return x;
    }
    // One sign at most is taken. The operand is a primary, which cannot begin with a sign, so --2
    // ends as a syntax error.
    double unary()
    {
        if (eat('-'))
            return -primary();
        if (eat('+'))
            return primary();
        return primary();
    }
    double number()
    {
        std::string digits;
        // A comma is a decimal mark like the point, so both are gathered as points and 1.5.3 is
        // caught by counting them. This is also why arguments are separated by a semicolon.
        while (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == ',')
            digits += s[i] == ',' ? '.' : s[i], ++i;
        if (std::count(digits.begin(), digits.end(), '.') > 1)
            return syntax_error();
        return std::stod(digits);
    }
    // The opening parenthesis is already consumed by the caller, so each path has to take the
    // closing one itself.
    double call(const std::string& name)
    {
        if (name == "min" || name == "max") {
            double x = sum();
            if (!eat(';'))
                return syntax_error();
            double y = sum();
            if (!eat(')'))
                return syntax_error();
            return name == "min" ? (y < x ? y : x) : (y > x ? y : x);
        }
        double x = sum();
        if (!eat(')'))
            return syntax_error();
        if (name == "abs") return std::fabs(x);
        if (name == "sin") return std::sin(x);
        if (name == "cos") return std::cos(x);
        if (name == "tan") {
            // t counts quarter turns, and the tangent has a pole where t is an odd whole number: x
            // = pi/2 gives t = 1 and fails, x = pi gives t = 2 and passes.
            double t = 2 * x / M_PI;
            if (std::floor(t) == t && std::fmod(std::fabs(t), 2.0) == 1.0)
                return value_error();
            return std::tan(x);
        }
        if (name == "exp") return checked(std::exp(x));
        if (name == "ln") return x <= 0 ? value_error() : std::log(x);
        if (name == "log") return x <= 0 ? value_error() : std::log10(x);
        if (name == "sqrt") return x < 0 ? value_error() : std::sqrt(x);
        if (name == "sqr") return checked(x * x);
        if (name == "floor") return std::floor(x);
        if (name == "ceil") return std::ceil(x);
        // Halves round upwards: -2.5 becomes floor(-2) = -2, where std::round would give -3.
        if (name == "round") return std::floor(x + 0.5);
        if (name == "trunc") return x >= 0 ? std::floor(x) : std::ceil(x);
        if (name == "sign") return x > 0 ? 1 : (x < 0 ? -1 : 0);
        if (name == "cosh") return checked(std::cosh(x));
        if (name == "sinh") return checked(std::sinh(x));
        if (name == "tanh") return std::tanh(x);
        // For large negative x this sum cancels and differs from std::asinh. The comparison with
        // the engine allows a relative difference of 1e-12, so the two forms are not
        // interchangeable.
        if (name == "asinh") return std::log(x + std::sqrt(x * x + 1));
        // An unknown name is rejected only after its argument has been read, which makes no
        // difference to the outcome because the flag decides it.
        return syntax_error();
    }
    double primary()
    {
        skip();
        if (eat('(')) {
            double x = sum();
            return eat(')') ? x : syntax_error();
        }
        if (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.') {
            double x = number();
            skip();
            // No implicit product, no blank inside a value.
            if (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '(' || s[i] == '.')
                return syntax_error();
            return x;
        }
        std::string name;
        while (std::isalpha(static_cast<unsigned char>(s[i])))
            name += s[i++];
        if (name.empty())
            return syntax_error();
        skip();
        if (s[i] == '(') {
            ++i;
            return call(name);
        }
        // A letter or digit after a name, even past a blank, is refused in the same way as one
        // after a number, so there is no product by juxtaposition.
        if (std::isalnum(static_cast<unsigned char>(s[i])))
            return syntax_error();
        if (name == "pi")
            return M_PI;
        if (name == "a")
            return a;
        if (name == "b")
            return b;
        return syntax_error();
    }

    // 1 with the value, 0 for a text that does not parse, -1 for a value
    // that fails or leaves the doubles.
    int evaluate(double* out)
    {
        double x = sum();
        skip();
        // Text left over after a complete sum, such as the parenthesis in 2), is also a syntax
        // error. Syntax is tested before the value flags, so a malformed text gives 0 even if a
        // part of it failed to compute.
        if (bad_syntax || s[i] != '\0')
            return 0;
        if (bad_value || overflow || !std::isfinite(x))
            return -1;
        *out = x;
        return 1;
    }
};

// ---- Random formulas -------------------------------------------------------------------

struct Generator {
    std::mt19937 rng;
    explicit Generator(uint32_t seed) : rng(seed) {}

    // The upper bound is inclusive, hence n - 1. The engine's sequence is fixed by the standard
    // but the distribution's mapping is not, so one seed can give other formulas under another
    // standard library.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::string number()
    {
        switch (pick(4)) {
        case 0: return std::to_string(pick(20));
        case 1: return std::to_string(pick(10)) + "." + std::to_string(pick(100));
        case 2: return std::to_string(pick(10)) + "," + std::to_string(pick(10));
        default: return std::to_string(1 + pick(9));
        }
    }
    // Three of the six outcomes fall to the default, so about half the leaves are numbers and the
    // rest are a, b or pi.
    std::string leaf()
    {
        switch (pick(6)) {
        case 0: return "a";
        case 1: return "b";
        case 2: return "pi";
        default: return number();
        }
    }
    std::string formula(int depth)
    {
        // The picks below, 7 for the operators and 18 for the functions, must equal the lengths of
        // these two arrays. A new entry is not drawn until its number is raised.
        static const char* ops[] = { "+", "-", "*", "/", "^", "%", "#" };
        static const char* functions[] = { "abs", "sin", "cos", "tan", "exp", "ln", "log", "sqrt",
                                           "sqr", "floor", "ceil", "round", "trunc", "sign", "cosh",
                                           "sinh", "tanh", "asinh" };
        // Each recursive call passes a smaller depth, so this test ends the recursion.
        if (depth <= 0)
            return leaf();
        switch (pick(8)) {
        case 0: return leaf();
        case 1: {
            // Two signs in a row are refused: a signed operand gets parentheses.
            std::string f = formula(depth - 1);
            if (f[0] == '-' || f[0] == '+')
                f = "(" + f + ")";
            return std::string(pick(2) ? "-" : "+") + f;
        }
        case 2: return "(" + formula(depth - 1) + ")";
        case 3: return std::string(functions[pick(18)]) + "(" + formula(depth - 1) + ")";
        case 4: return std::string(pick(2) ? "min(" : "max(") + formula(depth - 1) + ";" + formula(depth - 1) + ")";
        default: {
            // About a quarter of the binary operators get blanks on both sides, to exercise blank
            // skipping.
            std::string gap = pick(4) == 0 ? " " : "";
            return formula(depth - 1) + gap + ops[pick(7)] + gap + formula(depth - 1);
        }
        }
    }
    // Breaks a formula in one of the ways users do.
    std::string malformed(const std::string& f)
    {
        // Each of these breaks the text whatever the formula is, provided it was well formed: with
        // balanced parentheses, for example, one more on either side cannot be matched.
        switch (pick(8)) {
        case 0: return f + "*";
        case 1: return "/" + f;
        case 2: return "(" + f;
        case 3: return f + ")";
        case 4: return f + "+()";
        case 5: return "2(" + f + ")";
        case 6: return "foo(" + f + ")";
        default: return "1 2+" + f;
        }
    }
};

// The value has meaning only when evaluated is 1. After a refused parse both are 0.
struct Outcome {
    int parsed;
    int evaluated;
    double value;
};

Outcome engine_outcome(const std::string& text, double a, double b)
{
    Expression e;
    expr_init(&e);
    Outcome o{ expr_parse(&e, text.c_str()), 0, 0 };
    if (o.parsed) {
        ExprValue v{};
        v.number.value = a;
        // The results are ignored because a formula need not contain a or b, and setting a
        // variable it lacks returns 0.
        expr_set_variable("a", &v, &e);
        v.number.value = b;
        expr_set_variable("b", &v, &e);
        ExprValue out;
        // Both the return code and the status must be good, so a result that is not an ordinary
        // number counts as not evaluated.
        o.evaluated = expr_evaluate(nullptr, &e, &out) == 1 && out.number.status == NUMBER_ORDINARY;
        o.value = out.number.value;
    }
    expr_free(&e);
    return o;
}

TEST(ExprDifferential, EngineAgreesWithAnIndependentEvaluator)
{
    Generator g(20261213);
    int compared = 0;
    for (int n = 0; n < 4000; ++n) {
        std::string text = g.formula(1 + g.pick(5));
        // This gives -10.00 to 10.00 in steps of 0.01, so negative and zero operands occur as
        // well.
        double a = (g.pick(2001) - 1000) / 100.0;
        double b = (g.pick(2001) - 1000) / 100.0;
        // The evaluator keeps a pointer into text and no copy, so text has to stay alive and
        // unchanged while it is used.
        Reference ref{ text.c_str() };
        ref.a = a;
        ref.b = b;
        double expected = 0;
        int r = ref.evaluate(&expected);
        // A 0 here would mean that the generator wrote a malformed formula, which would make the
        // comparison pointless.
        ASSERT_NE(0, r) << "the reference refuses " << text;
        Outcome o = engine_outcome(text, a, b);
        ASSERT_EQ(1, o.parsed) << text;
        if (r < 0) {
            // A value leaving the doubles is an infinite value to the engine,
            // which the reference does not model; failures must agree.
            continue;
        }
        ASSERT_EQ(1, o.evaluated) << text << " a=" << a << " b=" << b;
        // The tolerance scales with the expected value. For an expected 0 it is 0 too, so the
        // engine must then answer exactly 0, and the comparison has to be less or equal.
        EXPECT_LE(std::fabs(o.value - expected), 1e-12 * std::fabs(expected)) << text << " a=" << a << " b=" << b;
        ++compared;
    }
    // Formulas with failing values are skipped above, so this makes sure that enough were really
    // compared for the test to mean something.
    EXPECT_GT(compared, 2500);
}

TEST(ExprDifferential, BothRefuseTheSameMalformedTexts)
{
    Generator g(77);
    for (int n = 0; n < 2000; ++n) {
        std::string text = g.malformed(g.formula(1 + g.pick(4)));
        Reference ref{ text.c_str() };
        double ignored = 0;
        EXPECT_EQ(0, ref.evaluate(&ignored)) << text;
        // The values 1 and 2 play no part, because the text must already be refused by the parser.
        EXPECT_EQ(0, engine_outcome(text, 1, 2).parsed) << text;
    }
}

TEST(ExprDifferential, FailuresAgree)
{
    // Formulas whose values fail: the engine fails them too, never answering
    // a defined value the reference refuses.
    Generator g(4242);
    int failures = 0;
    for (int n = 0; n < 4000; ++n) {
        std::string text = g.formula(1 + g.pick(4));
        Reference ref{ text.c_str() };
        double expected = 0;
        // Overflows are left out even when a domain error occurred too. The variables keep their
        // default of 0, matching the zeros given to the engine below, and zeros make failures such
        // as a division by a frequent.
        if (ref.evaluate(&expected) != -1 || ref.overflow)
            continue;
        Outcome o = engine_outcome(text, 0, 0);
        ++failures;
        EXPECT_EQ(0, o.evaluated) << text;
    }
    EXPECT_GT(failures, 100);
}

TEST(ExprDifferential, ArbitraryBytesParseOrFailCleanly)
{
    // Formula texts come from documents: any bytes must give a tree or an
    // error code with a position inside the text, never a crash.
    static const char alphabet[] = "0123456789.,eE+-*/#%^;() \tabxpisnqrtmd\xC2\xB0\xB2\xB3\xE2\x88\x92\xC3\x97\xCF\x80";
    std::mt19937 rng(5);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        int length = static_cast<int>(rng() % 24);
        // Bytes are picked singly, so multi-byte characters get cut or mixed. The minus 1 keeps
        // out the array's terminator, which would end the text early for the parser.
        for (int i = 0; i < length; ++i)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        Expression e;
        expr_init(&e);
        if (expr_parse(&e, text.c_str())) {
            ExprValue out;
            // The result is not checked, as variables have no values here; the call only has to
            // return.
            expr_evaluate(nullptr, &e, &out);
        } else {
            EXPECT_LT(e.status, 0) << text;
            // A position equal to the text's length is allowed, because some refusals point just
            // past the end, and -1 passes as well.
            EXPECT_LT(e.error_position, static_cast<int32_t>(text.size() + 1)) << text;
        }
        expr_free(&e);
    }
}

}  // namespace
