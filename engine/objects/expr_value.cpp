/*
 * Computes the values of formulas: applies infix operators and functions to number records and
 * walks a parsed tree down to one result. expr_eval_node recurses into the operands and hands
 * their values to expr_apply_operator or expr_apply_function, which zero the result, turn away
 * indeterminate arguments, sort out booleans and pass on to a helper. The helpers set kind and
 * units on the zeroed result and usually end in finish or fail_with, so 1 comes with a value and
 * other codes mean failure. Draws of rand pass through an ExprDraws record that either collects
 * them or replays them in evaluation order, so a replay needs the record loaded and its mode set
 * beforehand.
 */
#include "expr_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/random15.h"

namespace {

constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;

// Overwrites the whole result, so a helper may set kind or units first and still fail later
// without leaving them behind. Returning the code lets callers fail in one statement.
int fail_with(int code, ExprValue* out)
{
    *out = expr_value_undefined();
    return code;
}

bool is_boolean(const ExprValue& v) { return v.number.value_type == NUMBER_BOOLEAN; }
bool is_infinite(const ExprValue& v) { return v.number.status == NUMBER_INFINITE; }
bool is_angle(const ExprValue& v)
{
    return v.number.value_type == NUMBER_DEGREES || v.number.value_type == NUMBER_RADIANS;
}
// Only the plain kind can carry units here; an angle, fraction or boolean does not count, whatever
// its exponents hold.
bool has_units(const ExprValue& v)
{
    return v.number.value_type == NUMBER_PLAIN && (v.number.dimension != 0 || v.number.time_exponent != 0);
}
// The finiteness test comes first because floor of an infinity equals itself and would pass as an
// integer.
bool is_integer(double x) { return std::isfinite(x) && std::floor(x) == x; }

// Values that are not in degrees come back unchanged, so callers may pass plain numbers and
// lengths as well as angles.
double as_radians(const ExprValue& v)
{
    return v.number.value_type == NUMBER_DEGREES ? v.number.value * kRadPerDeg : v.number.value;
}
double as_degrees(const ExprValue& v)
{
    return v.number.value_type == NUMBER_RADIANS ? v.number.value * kDegPerRad : v.number.value;
}

void set_units(ExprValue* out, int32_t length, int32_t time)
{
    out->number.dimension = length;
    out->number.time_exponent = time;
}

// A result beyond the doubles is an infinite value; one that is not a
// number has no meaning.
int finish(ExprValue* out, double value, int fail_code)
{
    // NaN is caught before anything is stored. The status is only ever raised to infinite here,
    // never reset, so the caller's kind, units and status otherwise stand.
    if (std::isnan(value))
        return fail_with(fail_code, out);
    out->number.value = value;
    if (std::isinf(value))
        out->number.status = NUMBER_INFINITE;
    return 1;
}

// Relies on expr_apply_operator having zeroed out and refused a boolean beside a non-boolean,
// which is why testing l alone is enough. For booleans "+" is a logical or, and "-" has no
// meaning.
int add_or_subtract(const ExprValue& l, char op, const ExprValue& r, ExprValue* out)
{
    if (is_infinite(l) || is_infinite(r)) {
        out->number.status = NUMBER_INFINITE;
        out->number.value = op == '+' ? l.number.value + r.number.value : l.number.value - r.number.value;
        return 1;
    }
    if (is_boolean(l)) {
        if (op == '-')
            return fail_with(-101, out);
        out->number.value_type = NUMBER_BOOLEAN;
        out->number.value = (l.number.value != 0 || r.number.value != 0) ? 1 : 0;
        return 1;
    }
    double a = l.number.value;
    double b = r.number.value;
    // Angles of the same kind keep it; mixed ones meet in degrees, so 90° plus a right angle in
    // radians gives 180°. Units survive only when both exponents match: 5cm+3cm is 8cm, while
    // 5cm+3cm2 or 30°+2 falls through to a plain sum of the raw values.
    if (is_angle(l) && is_angle(r)) {
        if (l.number.value_type == r.number.value_type) {
            out->number.value_type = l.number.value_type;
        } else {
            a = as_degrees(l);
            b = as_degrees(r);
            out->number.value_type = NUMBER_DEGREES;
        }
    } else if (has_units(l) && has_units(r) && l.number.dimension == r.number.dimension
               && l.number.time_exponent == r.number.time_exponent) {
        set_units(out, l.number.dimension, l.number.time_exponent);
    }
    return finish(out, op == '+' ? a + b : a - b, -1);
}

// Order matters: infinity times zero is refused before the general infinite case, which would
// otherwise store a NaN as an infinite result. For booleans "*" is a logical and.
int multiply(const ExprValue& l, const ExprValue& r, ExprValue* out)
{
    bool li = is_infinite(l);
    bool ri = is_infinite(r);
    if ((li && !ri && r.number.value == 0) || (ri && !li && l.number.value == 0))
        return fail_with(-103, out);
    if (li || ri) {
        out->number.status = NUMBER_INFINITE;
        out->number.value = l.number.value * r.number.value;
        return 1;
    }
    if (is_boolean(l)) {
        out->number.value_type = NUMBER_BOOLEAN;
        out->number.value = (l.number.value != 0 && r.number.value != 0) ? 1 : 0;
        return 1;
    }
    bool lu = has_units(l);
    bool ru = has_units(r);
    double a = l.number.value;
    double b = r.number.value;
    if (lu && ru) {
        // Exponents add up, so 2cm2*3cm is 6 with length exponent 3. If they cancel to zero the
        // result is simply a plain number.
        set_units(out, l.number.dimension + r.number.dimension, l.number.time_exponent + r.number.time_exponent);
    } else if (lu || ru) {
        // An angle beside a length counts in radians, as for an arc: 180°*2cm gives about 6.283cm.
        // as_radians leaves the other operand untouched.
        a = as_radians(l);
        b = as_radians(r);
        const ExprValue& u = lu ? l : r;
        set_units(out, u.number.dimension, u.number.time_exponent);
    } else if (is_angle(l) && is_angle(r)) {
        // The product of two angles is a plain number taken in radians, whereas an angle times a
        // plain number keeps its kind: 2*30° is 60°.
        a = as_radians(l);
        b = as_radians(r);
    } else if (is_angle(l) || is_angle(r)) {
        out->number.value_type = is_angle(l) ? l.number.value_type : r.number.value_type;
    }
    return finish(out, a * b, -1);
}

int divide(const ExprValue& l, char op, const ExprValue& r, ExprValue* out)
{
    bool li = is_infinite(l);
    bool ri = is_infinite(r);
    if (li && ri)
        return fail_with(-103, out);
    if (ri)
        return fail_with(-104, out);
    if (li) {
        out->number.status = NUMBER_INFINITE;
        out->number.value = l.number.value;
        return 1;
    }
    if (is_boolean(l))
        return fail_with(-101, out);
    bool lu = has_units(l);
    bool ru = has_units(r);
    double a = l.number.value;
    double b = r.number.value;
    // A unitless operand has zero exponents, so one subtraction serves all cases: 6cm/2cm has
    // exponent 0 and is plain, 6/2cm has exponent -1. With units on one side only, an angle on the
    // other is taken in radians.
    if (lu || ru) {
        if (!(lu && ru)) {
            a = as_radians(l);
            b = as_radians(r);
        }
        set_units(out, l.number.dimension - r.number.dimension, l.number.time_exponent - r.number.time_exponent);
    } else if (is_angle(l) && !is_angle(r)) {
        out->number.value_type = l.number.value_type;
    }
    // Tested after the units are set, which does no harm since fail_with wipes them, and before
    // "#", whose fmod would yield NaN for a zero divisor.
    if (b == 0)
        return fail_with(-2, out);
    if (op == '/')
        return finish(out, a / b, -1);
    if (!is_integer(a) || !is_integer(b))
        return fail_with(-3, out);
    // fmod takes the sign of the dividend, so the quotient is cut towards zero and quotient times
    // divisor plus remainder gives back the dividend: 7#2 is 3 rest 1, and -7#2 is (-7+1)/2 = -3
    // rest -1.
    double rest = std::fmod(a, b);
    out->has_remainder = 1;
    out->remainder = rest;
    return finish(out, std::floor((a - rest) / b), -1);
}

// The result is plain, without the operands' kind or units, and has the sign of the dividend: -7%3
// is -1.
int remainder_of(const ExprValue& l, const ExprValue& r, ExprValue* out)
{
    if (is_infinite(l) || is_infinite(r))
        return fail_with(-105, out);
    if (is_boolean(l))
        return fail_with(-101, out);
    if (r.number.value <= 0)
        return fail_with(-4, out);
    return finish(out, std::fmod(l.number.value, r.number.value), -1);
}

// For booleans "^" is an exclusive or. For numbers, the two checks before pow catch the cases
// where it would give NaN (a negative base with a fractional exponent) or a pole (zero to a
// negative power).
int power(const ExprValue& l, const ExprValue& r, ExprValue* out)
{
    if (is_infinite(l) || is_infinite(r))
        return fail_with(-105, out);
    if (is_boolean(l)) {
        out->number.value_type = NUMBER_BOOLEAN;
        out->number.value = ((l.number.value != 0) != (r.number.value != 0)) ? 1 : 0;
        return 1;
    }
    double a = l.number.value;
    double b = r.number.value;
    // Unit exponents are whole numbers, so they are multiplied only by a whole, unitless exponent:
    // 2cm^3 is 8 with length exponent 3, while 4cm2^0.5 is a plain 2.
    if (is_integer(b) && has_units(l) && !is_angle(r) && !has_units(r)) {
        set_units(out, static_cast<int32_t>(l.number.dimension * b), static_cast<int32_t>(l.number.time_exponent * b));
    }
    if (a < 0 && !is_integer(b))
        return fail_with(-4, out);
    if (a == 0 && b < 0)
        return fail_with(-5, out);
    return finish(out, std::pow(a, b), -1);
}

// Keeps the argument's kind and units; only the value changes.
int keep_kind(const ExprValue& x, double value, ExprValue* out)
{
    out->number.value_type = x.number.value_type;
    // Copying the status keeps an infinite argument infinite; expr_apply_function lets such
    // arguments through to the kind-keeping functions.
    out->number.status = x.number.status;
    set_units(out, x.number.dimension, x.number.time_exponent);
    if (x.number.value_type == NUMBER_FRACTION) {
        out->numerator = x.numerator;
        out->denominator = x.denominator;
    }
    return finish(out, value, -1);
}

int in_degrees(double radians, ExprValue* out)
{
    out->number.value_type = NUMBER_DEGREES;
    return finish(out, radians * kDegPerRad, -1);
}

// Euclid's algorithm on doubles: 12 and 18 go through (18, 12), (12, 6) and (6, 0) to 6. Both
// values must be finite, since a NaN from fmod would never compare equal to 0 and the loop would
// not end. With one zero the other value is the answer, with two the answer is 0.
double gcd_of(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    while (b != 0) {
        double t = std::fmod(a, b);
        a = b;
        b = t;
    }
    return a;
}

int sqrt_of(const ExprValue& x, ExprValue* out)
{
    double v = x.number.value;
    if (v < 0)
        return fail_with(-1, out);
    // Units are halved only when both exponents are even: the root of 9cm2 is 3cm, but that of
    // 8cm3 is a plain number.
    if (has_units(x) && x.number.dimension % 2 == 0 && x.number.time_exponent % 2 == 0)
        set_units(out, x.number.dimension / 2, x.number.time_exponent / 2);
    return finish(out, std::sqrt(v), -1);
}

// Besides the unary plus, which copies the whole record, and "not", each function id answers 0 for
// a boolean.
int boolean_function(int32_t id, const ExprValue& x, ExprValue* out)
{
    if (id == EXPR_FN_PLUS) {
        *out = x;
        return 1;
    }
    if (id != EXPR_FN_NOT)
        return fail_with(0, out);
    out->number.value_type = NUMBER_BOOLEAN;
    out->number.value = x.number.value == 0 ? 1 : 0;
    return 1;
}

// Must cover the same ids as keeps_kind, which decides what arrives here; an id listed only there
// would end in the default and answer 0.
int keeping_function(int32_t id, const ExprValue& x, ExprValue* out)
{
    double v = x.number.value;
    switch (id) {
    case EXPR_FN_PLUS: return keep_kind(x, v, out);
    case EXPR_FN_MINUS: return keep_kind(x, -v, out);
    case EXPR_FN_ABS: return keep_kind(x, std::fabs(v), out);
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
    case EXPR_FN_ROUND: return keep_kind(x, std::floor(v + 0.5), out);
    case EXPR_FN_FLOOR: return keep_kind(x, std::floor(v), out);
    case EXPR_FN_CEIL: return keep_kind(x, std::ceil(v), out);
    case EXPR_FN_TRUNC: return keep_kind(x, v >= 0 ? std::floor(v) : std::ceil(v), out);
    case EXPR_FN_NUM:
        return keep_kind(x, x.number.value_type == NUMBER_FRACTION ? x.numerator : v, out);
    // The operands come from the pair values, while kind and units come from x, which the pair
    // node fills from the first operand.
    case EXPR_FN_MIN: return keep_kind(x, x.pair[1] < x.pair[0] ? x.pair[1] : x.pair[0], out);
    case EXPR_FN_MAX: return keep_kind(x, x.pair[1] > x.pair[0] ? x.pair[1] : x.pair[0], out);
    default: return 0;
    }
}

int tangent(const ExprValue& x, ExprValue* out)
{
    double r = as_radians(x);
    // Counts right angles: 90° gives 1 and 180° gives 2, so the odd whole numbers are the poles.
    // Without the check, rounding in pi would make tan return a huge finite number there.
    double turns = 2 * r / kPi;
    // A right angle typed in degrees lands on the pole exactly.
    if (is_integer(turns) && std::fmod(std::fabs(turns), 2.0) == 1.0)
        return fail_with(-1, out);
    return finish(out, std::tan(r), -1);
}

// The result starts as a plain number; the inverse circular functions turn it into degrees through
// in_degrees, and the roots and squares may add units. Domain limits are tested before the library
// call.
int plain_function(int32_t id, const ExprValue& x, ExprValue* out)
{
    double v = x.number.value;
    switch (id) {
    case EXPR_FN_COS: return finish(out, std::cos(as_radians(x)), -1);
    case EXPR_FN_SIN: return finish(out, std::sin(as_radians(x)), -1);
    case EXPR_FN_TAN: return tangent(x, out);
    case EXPR_FN_ACOS:
        return (v < -1 || v > 1) ? fail_with(-1, out) : in_degrees(std::acos(v), out);
    case EXPR_FN_ASIN:
        return (v < -1 || v > 1) ? fail_with(-1, out) : in_degrees(std::asin(v), out);
    case EXPR_FN_ATAN: return in_degrees(std::atan(v), out);
    case EXPR_FN_COSH: return finish(out, std::cosh(v), -1);
    case EXPR_FN_SINH: return finish(out, std::sinh(v), -1);
    case EXPR_FN_TANH: return finish(out, std::tanh(v), -1);
    case EXPR_FN_ACOSH:
        return v < 1 ? fail_with(-1, out) : finish(out, std::log(v + std::sqrt(v * v - 1)), -1);
    case EXPR_FN_ASINH: return finish(out, std::log(v + std::sqrt(v * v + 1)), -1);
    case EXPR_FN_ATANH:
        return (v <= -1 || v >= 1) ? fail_with(-1, out) : finish(out, 0.5 * std::log((1 + v) / (1 - v)), -1);
    case EXPR_FN_SQRT: return sqrt_of(x, out);
    // Goes through the multiplication so that units double and angles are squared in radians; its
    // failure codes are all reduced to -1.
    case EXPR_FN_SQR: return expr_apply_operator(&x, '*', &x, out) == 1 ? 1 : fail_with(-1, out);
    case EXPR_FN_EXP: return finish(out, std::exp(v), -1);
    case EXPR_FN_LN: return v <= 0 ? fail_with(-1, out) : finish(out, std::log(v), -1);
    case EXPR_FN_LOG: return v <= 0 ? fail_with(-1, out) : finish(out, std::log10(v), -1);
    case EXPR_FN_LB: return v <= 0 ? fail_with(-1, out) : finish(out, std::log(v) / std::log(2.0), -1);
    case EXPR_FN_SIGN: return finish(out, v > 0 ? 1 : (v < 0 ? -1 : 0), -1);
    // The argument's value is not used. Recording or replaying happens in expr_eval_node, so a
    // direct call of expr_apply_function always gives a fresh number that no record sees.
    case EXPR_FN_RAND: return finish(out, random15_next() * (1.0 / 32768.0), -1);
    case EXPR_FN_DEN:
        return finish(out, x.number.value_type == NUMBER_FRACTION ? x.denominator : 1, -1);
    case EXPR_FN_GCD: {
        double a = x.pair[0];
        double b = x.pair[1];
        // The integer test also keeps infinities and NaN out of gcd_of. Other operands answer 1,
        // or 0 when one of them is zero.
        if (is_integer(a) && is_integer(b))
            return finish(out, gcd_of(a, b), -1);
        return finish(out, (a == 0 || b == 0) ? 0 : 1, -1);
    }
    case EXPR_FN_LCM: {
        double a = std::fabs(x.pair[0]);
        double b = std::fabs(x.pair[1]);
        // Leaves before the division, as two zeros would have a divisor of 0.
        if (!is_integer(a) || !is_integer(b) || a == 0 || b == 0)
            return finish(out, 0, -1);
        // Dividing first keeps the intermediate value small: 4 and 6 give 4/2*6 = 12.
        return finish(out, a / gcd_of(a, b) * b, -1);
    }
    default: return fail_with(-2, out);
    }
}

bool keeps_kind(int32_t id)
{
    switch (id) {
    case EXPR_FN_PLUS: case EXPR_FN_MINUS: case EXPR_FN_ABS: case EXPR_FN_ROUND:
    case EXPR_FN_FLOOR: case EXPR_FN_CEIL: case EXPR_FN_TRUNC: case EXPR_FN_NUM:
    case EXPR_FN_MIN: case EXPR_FN_MAX:
        return true;
    default:
        return false;
    }
}

// After "rand" drew a value: record it, or replace it by the recorded one.
void note_draw(ExprDraws* draws, ExprValue* value)
{
    // Without a record the fresh draw simply stands.
    if (!draws)
        return;
    if (draws->mode == EXPR_DRAWS_RECORD) {
        expr_draws_append(draws, value);
        return;
    }
    ExprValue recorded;
    // Only a successful replay moves next on. Once the recorded draws are used up, the freshly
    // drawn value is kept.
    if (expr_draws_get(draws->next, draws, &recorded)) {
        *value = recorded;
        ++draws->next;
    }
}

// A linear search by exact name; the first match wins and entries without a name are passed over.
// The stored value is copied as it is, so an indeterminate one still answers 1 and fails only in
// the operator or function that uses it.
int eval_variable(const ExprNode* node, const ExprVariables* variables, ExprValue* out)
{
    if (!node->name)
        return fail_with(-30, out);
    if (!variables)
        return fail_with(-31, out);
    if (variables->count <= 0 || !variables->entries)
        return fail_with(-32, out);
    for (int32_t i = 0; i < variables->count; ++i) {
        if (variables->entries[i].name && std::strcmp(variables->entries[i].name, node->name) == 0) {
            *out = variables->entries[i].value;
            return 1;
        }
    }
    return fail_with(-33, out);
}

// Reads a piece of draw text the way a "%lf" scan does: leading blanks,
// then the longest number at the start.
bool read_draw_piece(const char* begin, const char* end, double* out)
{
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    // from_chars accepts neither leading blanks nor a "+", so both are skipped by hand. A second
    // sign after the "+" blocks the skip, which makes "+-5" fail instead of reading as -5.
    if (begin < end && *begin == '+' && begin + 1 < end && begin[1] != '-' && begin[1] != '+')
        ++begin;
    // Reading is bounded by end and independent of the locale. Text after the number is ignored,
    // so "0.5x" reads as 0.5, while a number outside the range of a double fails.
    auto result = std::from_chars(begin, end, *out);
    return result.ec == std::errc() && result.ptr != begin;
}

}  // namespace

ExprValue expr_value_zero()
{
    ExprValue v;
    // Clearing by bytes requires ExprValue and the number record in it to stay plain data.
    std::memset(&v, 0, sizeof v);
    return v;
}

ExprValue expr_value_undefined()
{
    ExprValue v = expr_value_zero();
    v.number.status = NUMBER_UNDEFINED;
    return v;
}

// The result must not share storage with an operand, because it is zeroed before the operands are
// read.
int expr_apply_operator(const ExprValue* left, char op, const ExprValue* right, ExprValue* out)
{
    if (!out)
        return -1;
    *out = expr_value_zero();
    if (!left || !right)
        return fail_with(-1, out);
    if (left->number.status == NUMBER_UNDEFINED || right->number.status == NUMBER_UNDEFINED)
        return fail_with(-102, out);
    // The helpers depend on this check: after it, one boolean operand means both are.
    if (is_boolean(*left) != is_boolean(*right))
        return fail_with(-100, out);
    switch (op) {
    case '+':
    case '-':
        return add_or_subtract(*left, op, *right, out);
    case '*':
        return multiply(*left, *right, out);
    case '/':
    case '#':
        return divide(*left, op, *right, out);
    case '%':
        return remainder_of(*left, *right, out);
    case '^':
        return power(*left, *right, out);
    default:
        *out = expr_value_zero();
        return 0;
    }
}

int expr_apply_function(int32_t id, const ExprValue* x, ExprValue* out)
{
    if (!out)
        return -1;
    *out = expr_value_zero();
    // The range test relies on the ids being consecutive, with EXPR_FN_PLUS first and EXPR_FN_LCM
    // last.
    if (id < EXPR_FN_PLUS || id > EXPR_FN_LCM)
        return fail_with(-2, out);
    if (!x || x->number.status == NUMBER_UNDEFINED)
        return fail_with(-1, out);
    // Booleans leave here, so the test for "not" that follows only meets arguments of other kinds.
    if (is_boolean(*x))
        return boolean_function(id, *x, out);
    if (id == EXPR_FN_NOT)
        return fail_with(-1, out);
    if (keeps_kind(id))
        return keeping_function(id, *x, out);
    // Past this point the result is a plain number: an infinite argument
    // gives none that means anything.
    if (is_infinite(*x))
        return fail_with(-1, out);
    return plain_function(id, *x, out);
}

// Operands are evaluated into locals, left before right, which keeps them apart from out and fixes
// the order in which draws are recorded and replayed. The recursion goes as deep as the tree.
int expr_eval_node(const ExprNode* node, const ExprVariables* variables, ExprDraws* draws, ExprValue* out)
{
    if (!out)
        return -1;
    if (!node)
        return fail_with(0, out);
    ExprValue a;
    ExprValue b;
    int code = 1;
    switch (node->type) {
    case EXPR_NODE_CONSTANT:
        *out = node->constant;
        return 1;
    case EXPR_NODE_VARIABLE:
        return eval_variable(node, variables, out);
    case EXPR_NODE_PAIR:
        if ((code = expr_eval_node(node->first, variables, draws, &a)) != 1)
            return fail_with(code, out);
        if ((code = expr_eval_node(node->second, variables, draws, &b)) != 1)
            return fail_with(code, out);
        *out = a;
        // The pair travels as one value: a copy of the first operand with both numbers beside it.
        // For min(5cm;3cm) the pair holds 5 and 3 and the result is 3cm; the second operand's own
        // kind and units are dropped.
        out->pair[0] = a.number.value;
        out->pair[1] = b.number.value;
        return 1;
    case EXPR_NODE_OPERATOR:
        if ((code = expr_eval_node(node->first, variables, draws, &a)) != 1)
            return fail_with(code, out);
        if ((code = expr_eval_node(node->second, variables, draws, &b)) != 1)
            return fail_with(code, out);
        if (expr_apply_operator(&a, static_cast<char>(node->op), &b, out) != 1)
            return fail_with(-10, out);
        return 1;
    case EXPR_NODE_FUNCTION:
    // A two-argument function needs no branch of its own, since its first child is expected to be
    // the pair node that fills the pair values.
    case EXPR_NODE_FUNCTION2:
        if ((code = expr_eval_node(node->first, variables, draws, &a)) != 1)
            return fail_with(code, out);
        if (expr_apply_function(node->op, &a, out) != 1)
            return fail_with(-20, out);
        if (node->op == EXPR_FN_RAND)
            note_draw(draws, out);
        return 1;
    default:
        return fail_with(-100, out);
    }
}

// Every 32-bit integer is exact as a double, so the shared gcd_of loses nothing here.
int math_gcd(int32_t a, int32_t b, int32_t* out)
{
    if (!out || a < 0 || b < 0)
        return 0;
    *out = static_cast<int32_t>(gcd_of(a, b));
    return 1;
}

int math_lcm(int32_t* out, int32_t a, int32_t b)
{
    if (!out || a < 0 || b < 0)
        return 0;
    if (a == 0 || b == 0) {
        *out = 0;
        return 1;
    }
    // Divides before multiplying and works in 64 bits, so the product cannot overflow before the
    // range test: 100000 and 99999 give 9999900000, which is refused with out left untouched.
    int64_t m = static_cast<int64_t>(a) / static_cast<int64_t>(gcd_of(a, b)) * b;
    if (m > INT32_MAX)
        return 0;
    *out = static_cast<int32_t>(m);
    return 1;
}

int expr_draws_load(ExprDraws* record, const char* text)
{
    if (!record)
        return 0;
    // Also rewinds next, so a replay starts at the first draw; mode is left for the caller to set.
    expr_draws_clear(record);
    if (!text)
        return 0;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
        const char* stop = comma ? comma : end;
        ExprValue v = expr_value_zero();
        // One bad piece discards everything read so far, so "0.25,,0.5" leaves an empty record,
        // while "0.25," loads one draw.
        if (!read_draw_piece(p, stop, &v.number.value) || !expr_draws_append(record, &v)) {
            expr_draws_clear(record);
            return 0;
        }
        p = comma ? comma + 1 : end;
    }
    return 1;
}

// The value must not point into the record's own array, which realloc may move before it is
// copied. A zeroed record works at once, as realloc of null allocates.
int expr_draws_append(ExprDraws* record, const ExprValue* value)
{
    if (!record || !value || record->count == INT32_MAX)
        return 0;
    void* grown = std::realloc(record->values, (static_cast<size_t>(record->count) + 1) * sizeof(ExprValue));
    // On failure the old block is still valid and still owned by the record, which is why the new
    // pointer is held apart until checked.
    if (!grown)
        return 0;
    record->values = static_cast<ExprValue*>(grown);
    record->values[record->count++] = *value;
    return 1;
}

int expr_draws_get(int32_t index, const ExprDraws* record, ExprValue* out)
{
    if (!record || !out || index < 0 || index >= record->count)
        return 0;
    *out = record->values[index];
    return 1;
}

// Frees the array but not the record itself, and leaves mode alone. The nulled pointer makes a
// second call harmless.
void expr_draws_clear(ExprDraws* record)
{
    if (!record)
        return;
    std::free(record->values);
    record->values = nullptr;
    record->count = 0;
    record->next = 0;
}
