/*
 * Turns formula text into a binary tree and evaluates it. Each range of the text is trimmed,
 * scanned for its loosest operator outside parentheses and split there, and the two sides are
 * built the same way by recursion; a range without an operator becomes a call, a signed operand, a
 * constant or a variable. Parts made of constants are folded into one value as soon as they are
 * built. One Parser record carries the flags, the error and the variable table through the
 * recursion. An expression must be initialised before parsing and freed before it is parsed again,
 * and its variables are set between parsing and evaluation.
 */
#include "expr_parse.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/util.h"

namespace {

// Flags that only live while a text is parsed: a pair is expected (a
// two-argument function is open), and a pair was just met.
constexpr int32_t kExpectPair = 0x4;
// Both bits are masked out of the flags that expr_parse stores, so they must not coincide with one
// of the EXPR_HAS_ bits.
constexpr int32_t kPairSeen = 0x20;
// Formulas come from documents too: a nesting this deep is refused as the
// resource failure it would become on the stack.
constexpr int32_t kDepthLimit = 400;

// Several spellings may share an id, as Lg, lg, Log and log share 20. An id must not be 0, which
// find_name answers for an unknown name.
struct NamedId {
    const char* name;
    int32_t id;
};

// Sorted bytewise for bisection (checked at compile time below).
constexpr NamedId kOneArgumentNames[] = {
    { "+", 1 }, { "-", 2 }, { "Abs", 3 }, { "ArcCos", 7 }, { "ArcSin", 8 }, { "ArcTan", 9 },
    { "Arccos", 7 }, { "Arcsin", 8 }, { "Arctan", 9 }, { "ArgCh", 13 }, { "ArgSh", 14 },
    { "ArgTh", 15 }, { "Ceil", 24 }, { "Ch", 10 }, { "Cos", 4 }, { "CosH", 10 }, { "Den", 30 },
    { "Exp", 18 }, { "Floor", 23 }, { "Lb", 21 }, { "Lg", 20 }, { "Ln", 19 }, { "Log", 20 },
    { "Not", 27 }, { "Num", 29 }, { "Rand", 28 }, { "Round", 22 }, { "Sh", 11 }, { "Sign", 26 },
    { "Sin", 5 }, { "SinH", 11 }, { "Sqr", 17 }, { "Sqrt", 16 }, { "Tan", 6 }, { "TanH", 12 },
    { "Th", 12 }, { "Trunc", 25 }, { "abs", 3 }, { "acos", 7 }, { "acosh", 13 }, { "arccos", 7 },
    { "arcsin", 8 }, { "arctan", 9 }, { "argch", 13 }, { "argsh", 14 }, { "argth", 15 },
    { "asin", 8 }, { "asinh", 14 }, { "atan", 9 }, { "atanh", 15 }, { "ceil", 24 }, { "ch", 10 },
    { "cos", 4 }, { "cosh", 10 }, { "den", 30 }, { "exp", 18 }, { "floor", 23 }, { "lb", 21 },
    { "lg", 20 }, { "ln", 19 }, { "log", 20 }, { "not", 27 }, { "num", 29 }, { "rand", 28 },
    { "round", 22 }, { "sh", 11 }, { "sign", 26 }, { "sin", 5 }, { "sinh", 11 }, { "sqr", 17 },
    { "sqrt", 16 }, { "tan", 6 }, { "tanh", 12 }, { "th", 12 }, { "trunc", 25 },
};

// These ids, 31 to 34, lie above all the one-argument ids, and fill_call tells the two kinds of
// call apart by that order.
constexpr NamedId kTwoArgumentNames[] = {
    { "GCD", 33 }, { "Gcd", 33 }, { "LCM", 34 }, { "Lcm", 34 }, { "Max", 32 }, { "Min", 31 },
    { "PGCD", 33 }, { "PPCM", 34 }, { "Pgcd", 33 }, { "Ppcm", 34 }, { "gcd", 33 }, { "lcm", 34 },
    { "max", 32 }, { "min", 31 }, { "pgcd", 33 }, { "ppcm", 34 },
};

// Bytes are compared unsigned, as in compare_counted; the bisection works only while both
// functions order names alike.
constexpr int compare_names(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

template <size_t N>
constexpr bool names_sorted(const NamedId (&table)[N])
{
    for (size_t i = 1; i < N; ++i) {
        // Equal neighbours fail as well, so a name cannot stand twice in a table.
        if (compare_names(table[i - 1].name, table[i].name) >= 0)
            return false;
    }
    return true;
}

static_assert(sizeof kOneArgumentNames / sizeof kOneArgumentNames[0] == 75, "75 one-argument names");
static_assert(sizeof kTwoArgumentNames / sizeof kTwoArgumentNames[0] == 16, "16 two-argument names");
static_assert(names_sorted(kOneArgumentNames), "one-argument names sorted");
static_assert(names_sorted(kTwoArgumentNames), "two-argument names sorted");

// Compares the counted text with a zero-terminated name, bytewise.
int compare_counted(const char* text, int32_t length, const char* name)
{
    int32_t i = 0;
    for (; i < length && name[i]; ++i) {
        if (text[i] != name[i])
            return static_cast<unsigned char>(text[i]) - static_cast<unsigned char>(name[i]);
    }
    // The text is longer than the name, so it sorts after it: "sinh" against "sin" gives 1, "sin"
    // against "sinh" gives -1.
    if (i < length)
        return 1;
    return name[i] ? -1 : 0;
}

// Bisects the half-open interval [lo, hi) and answers 0 when it becomes empty, after at most seven
// comparisons for 75 names.
template <size_t N>
int32_t find_name(const NamedId (&table)[N], const char* text, int32_t length)
{
    size_t lo = 0;
    size_t hi = N;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = compare_counted(text, length, table[mid].name);
        if (c == 0)
            return table[mid].id;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return 0;
}

// Byte offsets into the parser's text, with end one past the last byte.
struct Range {
    int32_t start;
    int32_t end;
};

// The state shared by the whole recursion. The text belongs to expr_parse and is freed once the
// tree is built, so nodes copy what they keep of it. The code starts at 1 and turns negative on
// failure; the position is a byte offset, or -1 when the error has no place in the text.
struct Parser {
    const char* text;
    int32_t length;
    int32_t flags;
    int32_t code;
    int32_t position;
    ExprVariables* variables;
    int32_t depth;
};

// Counts control characters as blanks too. The cast matters where char is signed: bytes from 0x80
// up, as in UTF-8 letters, would be negative and pass for blanks.
bool is_blank(char c)
{
    return static_cast<unsigned char>(c) < '!';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Drops outer blanks and, while they wrap the whole range, outer parentheses.
Range trim(const char* text, Range r)
{
    // Repeats because removing one pair can uncover blanks or another pair: "( (a) )" ends as "a",
    // and "()" as an empty range, which split_range refuses.
    for (;;) {
        while (r.start < r.end && is_blank(text[r.start]))
            ++r.start;
        while (r.end > r.start && is_blank(text[r.end - 1]))
            --r.end;
        if (r.end - r.start < 2 || text[r.start] != '(' || text[r.end - 1] != ')')
            return r;
        // Checks that the first "(" is closed by the last ")". In "(a)+(b)" the depth falls below
        // zero at the ")" after a, so the outer characters are no pair and the range stays as it
        // is.
        int depth = 0;
        for (int32_t i = r.start + 1; i < r.end - 1; ++i) {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')' && --depth < 0)
                return r;
        }
        ++r.start;
        --r.end;
    }
}

// ---- Numbers and constants ------------------------------------------------------------

// The number at the start of text as a "%lf" scan reads it: true when some
// number was read.
bool read_number_prefix(const char* begin, const char* end, double* out)
{
    // from_chars accepts no leading "+", so it is skipped here. A second sign is refused, or "+-5"
    // would read as -5.
    if (begin < end && *begin == '+') {
        ++begin;
        if (begin < end && (*begin == '+' || *begin == '-'))
            return false;
    }
    auto result = std::from_chars(begin, end, *out);
    if (result.ptr == begin)
        return false;
    // from_chars leaves the output unchanged in this case, so the value is chosen here: "1e-999"
    // becomes 0 and "-1e999" becomes negative infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the doubles either way: the exponent's sign tells which.
        const char* e = begin;
        while (e < result.ptr && *e != 'e' && *e != 'E')
            ++e;
        bool tiny = e + 1 < result.ptr && e[1] == '-';
        bool negative = *begin == '-';
        *out = tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return true;
}

// Digits with at most one decimal mark, at most one exponent after a digit
// (or after a mark that follows a digit), signs only first or right after
// the exponent letter, and a digit or mark last.
bool has_number_form(const char* s, int32_t n)
{
    if (n <= 0)
        return false;
    bool mark = false;
    bool exponent = false;
    for (int32_t i = 0; i < n; ++i) {
        char c = s[i];
        if (is_digit(c))
            continue;
        if (c == '.' || c == ',') {
            if (mark || exponent)
                return false;
            mark = true;
        } else if (c == 'e' || c == 'E') {
            bool after_digit = i > 0 && is_digit(s[i - 1]);
            // Lets "5.e3" through but not ".e3": the mark before the exponent letter needs a digit
            // in front of it.
            bool after_mark = i > 1 && (s[i - 1] == '.' || s[i - 1] == ',') && is_digit(s[i - 2]);
            if (exponent || !(after_digit || after_mark))
                return false;
            exponent = true;
        } else if (c == '+' || c == '-') {
            if (i != 0 && !(s[i - 1] == 'e' || s[i - 1] == 'E'))
                return false;
        } else {
            return false;
        }
    }
    // The loop accepts "1e" and "1e+" as far as they go; the last character is what refuses them.
    char last = s[n - 1];
    return is_digit(last) || last == '.' || last == ',';
}

struct NamedConstant {
    const char* name;
    double value;
    int32_t kind;
};

constexpr NamedConstant kConstants[] = {
    { "pi", 3.141592653589793, NUMBER_PLAIN }, { "PI", 3.141592653589793, NUMBER_PLAIN },
    { "Pi", 3.141592653589793, NUMBER_PLAIN }, { "\xCF\x80", 3.141592653589793, NUMBER_PLAIN },
    { "true", 1, NUMBER_BOOLEAN }, { "TRUE", 1, NUMBER_BOOLEAN }, { "True", 1, NUMBER_BOOLEAN },
    { "false", 0, NUMBER_BOOLEAN }, { "FALSE", 0, NUMBER_BOOLEAN }, { "False", 0, NUMBER_BOOLEAN },
};

bool named_constant(const char* s, int32_t n, ExprValue* out)
{
    // Only the listed spellings match, so "pI" is no constant and ends up as a variable in
    // fill_value.
    for (const NamedConstant& c : kConstants) {
        if (compare_counted(s, n, c.name) == 0) {
            *out = expr_value_zero();
            out->number.value = c.value;
            out->number.value_type = c.kind;
            return true;
        }
    }
    return false;
}

// Keeps apart text that is no number, which may still be a variable name, from text that starts
// like a number and goes wrong, which is an error.
enum NumberRead { READ_NONE, READ_VALUE, READ_MALFORMED };

// A decimal number (a "," counts as the decimal point) or a named constant.
NumberRead read_constant(const char* s, int32_t n, ExprValue* out)
{
    char buffer[128];
    if (n <= 0)
        return READ_NONE;
    // Text too long for the buffer is never converted; in number form it is reported as malformed
    // rather than cut short.
    if (n >= static_cast<int32_t>(sizeof buffer))
        return has_number_form(s, n) ? READ_MALFORMED : (named_constant(s, n, out) ? READ_VALUE : READ_NONE);
    std::memcpy(buffer, s, static_cast<size_t>(n));
    char* comma = static_cast<char*>(std::memchr(buffer, ',', static_cast<size_t>(n)));
    // Only the first comma is replaced, so "1,5" reads as 1.5. "1,2,3" reads as 1.2 at first, and
    // the form check on the original text then finds the second mark and refuses it.
    if (comma)
        *comma = '.';
    double value = 0;
    if (!read_number_prefix(buffer, buffer + n, &value))
        return named_constant(s, n, out) ? READ_VALUE : READ_NONE;
    // The scan above is content with a numeric beginning, so "2x" gets this far with the value 2.
    // The check covers the whole text and makes it malformed.
    if (!has_number_form(s, n))
        return READ_MALFORMED;
    *out = expr_value_zero();
    out->number.value = value;
    if (std::isinf(value))
        out->number.status = NUMBER_INFINITE;
    return READ_VALUE;
}

// An entry sets either the dimension (1, 2 or 3 for lengths, areas and volumes) or the angle kind;
// read_with_unit applies only one of them.
struct UnitSuffix {
    const char* text;
    int32_t length_exponent;
    int32_t kind;
};

// The first entry that ends the range decides. The two-byte degree spelling must therefore stand
// before the one-byte one, which would otherwise match first and leave a stray byte behind the
// number.
constexpr UnitSuffix kUnits[] = {
    { "cm", 1, NUMBER_PLAIN },
    { "cm2", 2, NUMBER_PLAIN }, { "cm\xC2\xB2", 2, NUMBER_PLAIN }, { "cm\xB2", 2, NUMBER_PLAIN },
    { "cm3", 3, NUMBER_PLAIN }, { "cm\xC2\xB3", 3, NUMBER_PLAIN }, { "cm\xB3", 3, NUMBER_PLAIN },
    { "deg", 0, NUMBER_DEGREES }, { "\xC2\xB0", 0, NUMBER_DEGREES }, { "\xB0", 0, NUMBER_DEGREES },
    { "rad", 0, NUMBER_RADIANS }, { "rd", 0, NUMBER_RADIANS },
};

// Searches from the back because only an occurrence at the very end counts as a unit. A needle
// longer than the text skips the loop and gives null.
const char* last_occurrence(const char* s, int32_t n, const char* needle)
{
    int32_t k = static_cast<int32_t>(std::strlen(needle));
    for (int32_t i = n - k; i >= 0; --i) {
        if (std::memcmp(s + i, needle, static_cast<size_t>(k)) == 0)
            return s + i;
    }
    return nullptr;
}

// A number or non-boolean constant followed by a unit that ends the range.
bool read_with_unit(const char* text, Range r, ExprValue* out)
{
    const char* s = text + r.start;
    int32_t n = r.end - r.start;
    for (const UnitSuffix& u : kUnits) {
        const char* at = last_occurrence(s, n, u.text);
        if (!at || at + std::strlen(u.text) != s + n)
            continue;
        Range before = trim(text, Range{ r.start, static_cast<int32_t>(at - text) });
        ExprValue v;
        // A name that merely ends like a unit, such as "mycm", fails here and is left to
        // fill_value, which makes it a variable. So does "cm" alone, as nothing stands before the
        // unit.
        if (read_constant(text + before.start, before.end - before.start, &v) != READ_VALUE
            || v.number.value_type == NUMBER_BOOLEAN)
            return false;
        // The number itself is not converted: "90 deg" keeps the value 90 and is only marked as
        // degrees.
        if (u.kind != NUMBER_PLAIN)
            v.number.value_type = u.kind;
        else
            v.number.dimension = u.length_exponent;
        *out = v;
        return true;
    }
    return false;
}

// ---- Splitting a range ------------------------------------------------------------------

enum SplitKind { SPLIT_OPERATOR, SPLIT_PAIR, SPLIT_SIGN, SPLIT_VALUE, SPLIT_CALL };

struct Split {
    SplitKind kind;
    int32_t at;      // the operator or leading sign; the first "(" of a call
};

// Positions of the last operator of each level outside parentheses, -1 for none. Taking the last
// one groups from the left: "8-3-2" splits at the second "-" and gives (8-3)-2 = 3. The fields
// last_open and any_paren count parentheses at every depth.
struct OperatorMarks {
    int32_t last_pair = -1;
    int32_t last_sum = -1;
    int32_t last_product = -1;
    int32_t last_percent = -1;
    int32_t last_power = -1;
    int32_t last_open = -1;
    bool leading_sign = false;
    bool any_paren = false;
};

int32_t previous_visible(const char* text, int32_t start, int32_t i)
{
    for (int32_t j = i - 1; j >= start; --j) {
        if (!is_blank(text[j]))
            return j;
    }
    return -1;
}

// In "2e-3" the "-" belongs to the number. In "e-3" no digit or mark precedes the letter, so the
// "-" subtracts 3 from a variable e.
bool is_number_exponent(const char* text, int32_t start, int32_t i)
{
    if (i - 2 < start || (text[i - 1] != 'e' && text[i - 1] != 'E'))
        return false;
    char c = text[i - 2];
    return is_digit(c) || c == '.' || c == ',';
}

// Answers 0 so that callers can return the failure directly. They all unwind at once, so the first
// error met is the one reported.
int fail(Parser* p, int32_t code, int32_t position)
{
    p->code = code;
    p->position = position;
    return 0;
}

// A "+" or "-" at depth 0: a leading sign, an infix operator, or part of
// what follows (an exponent or a sign after an operator).
int mark_sign(Parser* p, Range r, int32_t i, OperatorMarks* m)
{
    const char* t = p->text;
    if (i == r.end - 1)
        return fail(p, -7, i);
    if (i == r.start) {
        m->leading_sign = true;
        return 1;
    }
    if (is_number_exponent(t, r.start, i))
        return 1;
    // A sign right behind the leading one is refused, blanks between them or not: "--5" and "- -5"
    // both end with code -6.
    int32_t prev = previous_visible(t, r.start, i);
    if (prev == r.start && m->leading_sign)
        return fail(p, -6, i);
    // In "2*-3" the "-" belongs to the right operand and becomes its leading sign once the range
    // is split at "*". The ";" is not in the list, but marking a sign after it does no harm
    // because split_range prefers the pair.
    if (prev >= 0 && std::strchr("#%*+-/^", t[prev]))
        return 1;
    m->last_sum = i;
    return 1;
}

// An operator at either edge lacks an operand. The code tells the edge and the group: "*3" gives
// -8, "3*" -9, "^3" -10 and "3^" -11.
int mark_operator(Parser* p, Range r, int32_t i, OperatorMarks* m)
{
    char c = p->text[i];
    bool loose = c == ';' || c == '*' || c == '/' || c == '#';
    if (i == r.start)
        return fail(p, loose ? -8 : -10, i);
    if (i == r.end - 1)
        return fail(p, loose ? -9 : -11, i);
    if (c == ';')
        m->last_pair = i;
    else if (c == '%')
        m->last_percent = i;
    else if (c == '^')
        m->last_power = i;
    else
        m->last_product = i;
    return 1;
}

// Notes only operators at depth 0; those inside parentheses are found later, when the inner range
// is built by itself.
int scan_range(Parser* p, Range r, OperatorMarks* m)
{
    int depth = 0;
    for (int32_t i = r.start; i < r.end; ++i) {
        char c = p->text[i];
        if (c == '(') {
            ++depth;
            m->any_paren = true;
            m->last_open = i;
        } else if (c == ')') {
            if (--depth < 0)
                return fail(p, -5, i);
        } else if (depth == 0) {
            if (c == '+' || c == '-') {
                if (!mark_sign(p, r, i, m))
                    return 0;
            } else if (std::strchr(";*/#%^", c)) {
                if (!mark_operator(p, r, i, m))
                    return 0;
            }
        }
    }
    if (depth > 0)
        return fail(p, -12, m->last_open);
    return 1;
}

int split_range(Parser* p, Range r, Split* out)
{
    if (r.start >= r.end)
        return fail(p, -4, r.start);
    OperatorMarks m;
    if (!scan_range(p, r, &m))
        return 0;
    // Tested from the loosest level to the tightest, since the operator split first is applied
    // last: "2+3*4" splits at "+" and leaves "3*4" whole. A leading sign counts only when no
    // operator was found, so "-2*3" becomes (-2)*3.
    if (m.last_pair >= 0) {
        *out = Split{ SPLIT_PAIR, m.last_pair };
    } else if (m.last_sum >= 0) {
        *out = Split{ SPLIT_OPERATOR, m.last_sum };
    } else if (m.last_product >= 0) {
        *out = Split{ SPLIT_OPERATOR, m.last_product };
    } else if (m.last_percent >= 0 || m.last_power >= 0) {
        *out = Split{ SPLIT_OPERATOR, m.last_percent >= 0 ? m.last_percent : m.last_power };
    } else if (m.leading_sign) {
        *out = Split{ SPLIT_SIGN, r.start };
    } else if (!m.any_paren) {
        *out = Split{ SPLIT_VALUE, r.start };
    } else {
        // No operator lies outside the parentheses, so the text before the first "(" must be a
        // function name. For "(a)(b)" that name is empty, and fill_call refuses it with -201.
        const char* open = static_cast<const char*>(std::memchr(p->text + r.start, '(', static_cast<size_t>(r.end - r.start)));
        *out = Split{ SPLIT_CALL, static_cast<int32_t>(open - p->text) };
    }
    return 1;
}

// ---- Building the tree -------------------------------------------------------------------

void free_node(ExprNode* node)
{
    if (!node)
        return;
    free_node(node->first);
    free_node(node->second);
    std::free(node->name);
    std::free(node);
}

void free_variables(ExprVariables* variables)
{
    if (!variables)
        return;
    for (int32_t i = 0; i < variables->count; ++i)
        std::free(variables->entries[i].name);
    std::free(variables->entries);
    std::free(variables);
}

int32_t variable_index(const ExprVariables* variables, const char* name)
{
    for (int32_t i = 0; variables && i < variables->count; ++i) {
        if (std::strcmp(variables->entries[i].name, name) == 0)
            return i;
    }
    return -1;
}

bool register_variable(ExprVariables* variables, const char* name)
{
    // A repeated name shares one entry, so indexes follow the first appearance from left to right:
    // in "a+b*a", a is 0 and b is 1.
    if (variable_index(variables, name) >= 0)
        return true;
    char* copy = strdup(name);
    if (!copy)
        return false;
    size_t n = static_cast<size_t>(variables->count) + 1;
    void* grown = std::realloc(variables->entries, n * sizeof(ExprVariable));
    // A failed realloc leaves the old block intact and still owned by the table, so only the new
    // name has to be freed.
    if (!grown) {
        std::free(copy);
        return false;
    }
    variables->entries = static_cast<ExprVariable*>(grown);
    variables->entries[variables->count].name = copy;
    variables->entries[variables->count].value = expr_value_zero();
    ++variables->count;
    return true;
}

ExprNode* build_node(Parser* p, Range r);

// Looks past the end of the range into the whole text, which is why it needs the parser and not
// just the range.
bool followed_by_paren(const Parser* p, int32_t end)
{
    while (end < p->length && is_blank(p->text[end]))
        ++end;
    return end < p->length && p->text[end] == '(';
}

int fill_value(Parser* p, Range r, ExprNode* node)
{
    const char* s = p->text + r.start;
    int32_t n = r.end - r.start;
    ExprValue v;
    // Must come before the blank check, which would refuse the space in "5 cm".
    if (read_with_unit(p->text, r, &v)) {
        node->type = EXPR_NODE_CONSTANT;
        node->constant = v;
        return 1;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (is_blank(s[i]))
            return fail(p, -300, r.start);
    }
    if (followed_by_paren(p, r.end) && (expr_function_id(s, n) > 2))
        return fail(p, -301, r.start);
    NumberRead read = read_constant(s, n, &v);
    if (read == READ_VALUE) {
        node->type = EXPR_NODE_CONSTANT;
        node->constant = v;
        return 1;
    }
    if (read == READ_MALFORMED)
        return fail(p, -302, r.start);
    // Whatever is neither a constant nor malformed becomes a variable, whichever characters it
    // holds.
    node->type = EXPR_NODE_VARIABLE;
    node->name = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!node->name)
        return fail(p, -1005, -1);
    std::memcpy(node->name, s, static_cast<size_t>(n));
    node->name[n] = '\0';
    return 1;
}

int fill_call(Parser* p, Range r, int32_t open, ExprNode* node)
{
    // Trimming allows blanks between the name and its "(", as in "sin (x)"; a blank inside the
    // name is an error.
    Range name = trim(p->text, Range{ r.start, open });
    for (int32_t i = name.start; i < name.end; ++i) {
        if (is_blank(p->text[i]))
            return fail(p, -200, i);
    }
    int32_t id = expr_function_id(p->text + name.start, name.end - name.start);
    // Unknown names give 0, while 1 and 2 are the signs, which are built from a leading sign and
    // not from a call.
    if (id < 3)
        return fail(p, -201, name.start);
    node->type = id > EXPR_FN_DEN ? EXPR_NODE_FUNCTION2 : EXPR_NODE_FUNCTION;
    node->op = id;
    return 1;
}

bool fold(ExprNode* node)
{
    ExprValue v;
    // Evaluates without variables or draws. On failure the node keeps its children and is left for
    // the evaluation of the whole tree; on success they are freed only after the result has been
    // taken from them.
    if (expr_eval_node(node, nullptr, nullptr, &v) != 1)
        return false;
    free_node(node->first);
    free_node(node->second);
    node->first = nullptr;
    node->second = nullptr;
    node->type = EXPR_NODE_CONSTANT;
    node->op = 0;
    node->constant = v;
    return true;
}

bool is_constant(const ExprNode* node)
{
    return node && node->type == EXPR_NODE_CONSTANT;
}

// Builds the children of a node whose own type is known: 1, or 0 with the
// parser's error set.
int build_children(Parser* p, Range r, const Split& split, ExprNode* node)
{
    switch (node->type) {
    case EXPR_NODE_OPERATOR:
        p->flags |= EXPR_HAS_OPERATOR;
        node->first = build_node(p, Range{ r.start, split.at });
        if (!node->first)
            return 0;
        node->second = build_node(p, Range{ split.at + 1, r.end });
        if (!node->second)
            return 0;
        // Folding works upwards as the recursion returns: in "2*3+x" the product becomes 6 before
        // the sum is finished, and the sum stays an operator because of x.
        if (is_constant(node->first) && is_constant(node->second))
            fold(node);
        return 1;
    case EXPR_NODE_PAIR:
        // A pair is accepted only where a two-argument function waits for one. In "max(1;2;3)" the
        // split falls on the second ";", and the left side "1;2" is a second pair that nothing
        // waits for, so it fails with -1004.
        if (!(p->flags & kExpectPair) || (p->flags & kPairSeen))
            return fail(p, -1004, -1);
        // The expectation has to end before the operands are built, because constants and
        // variables refuse to stand where a pair is still expected.
        p->flags = (p->flags & ~kExpectPair) | kPairSeen;
        node->first = build_node(p, Range{ r.start, split.at });
        if (!node->first)
            return 0;
        node->second = build_node(p, Range{ split.at + 1, r.end });
        return node->second ? 1 : 0;
    case EXPR_NODE_FUNCTION:
    case EXPR_NODE_FUNCTION2: {
        // A sign's argument starts behind it. A call's argument keeps its "(" and relies on trim
        // to remove the pair; in "sin(x)y" the pair does not wrap the range, so the rest "(x)y" is
        // refused.
        Range argument = split.kind == SPLIT_SIGN ? Range{ split.at + 1, r.end } : Range{ split.at, r.end };
        if (node->type == EXPR_NODE_FUNCTION2)
            p->flags |= kExpectPair;
        else if (node->op > EXPR_FN_MINUS)
            p->flags |= EXPR_HAS_FUNCTION;
        // Takes empty parentheses only, and an empty range would fail in build_node, so a zero
        // constant is attached as the child instead. Returning before the fold keeps the call in
        // the tree, to be worked out at each evaluation.
        if (node->op == EXPR_FN_RAND) {
            Range inside = trim(p->text, argument);
            if (inside.start < inside.end)
                return fail(p, -1003, -1);
            node->first = static_cast<ExprNode*>(std::calloc(1, sizeof(ExprNode)));
            if (!node->first)
                return fail(p, -1002, -1);
            node->first->type = EXPR_NODE_CONSTANT;
            return 1;
        }
        node->first = build_node(p, argument);
        if (!node->first)
            return 0;
        // A pair is not a constant node, so "max(1;2)" remains a call even though both of its
        // values are known.
        if (is_constant(node->first))
            fold(node);
        return 1;
    }
    case EXPR_NODE_VARIABLE:
        if (p->flags & kExpectPair)
            return fail(p, -1004, -1);
        p->flags |= EXPR_HAS_VARIABLE;
        if (!register_variable(p->variables, node->name))
            return fail(p, -1006, -1);
        return 1;
    case EXPR_NODE_CONSTANT:
        if (p->flags & kExpectPair)
            return fail(p, -1004, -1);
        p->flags |= EXPR_HAS_CONSTANT;
        return 1;
    default:
        return fail(p, -2000, -1);
    }
}

ExprNode* build_node_at_depth(Parser* p, Range r);

ExprNode* build_node(Parser* p, Range r)
{
    // The limit also bounds long chains, since each split leaves the rest in the left child: a sum
    // of 400 terms just fits, and one of 401 is refused.
    if (p->depth >= kDepthLimit) {
        fail(p, -1001, -1);
        return nullptr;
    }
    ++p->depth;
    ExprNode* node = build_node_at_depth(p, r);
    --p->depth;
    return node;
}

ExprNode* build_node_at_depth(Parser* p, Range r)
{
    r = trim(p->text, r);
    Split split;
    if (!split_range(p, r, &split))
        return nullptr;
    // Zeroed, so the node can go to free_node at any later stage, with or without a name or
    // children.
    ExprNode* node = static_cast<ExprNode*>(std::calloc(1, sizeof(ExprNode)));
    if (!node) {
        fail(p, -1001, -1);
        return nullptr;
    }
    int ok = 1;
    switch (split.kind) {
    case SPLIT_PAIR:
        node->type = EXPR_NODE_PAIR;
        node->op = ';';
        break;
    case SPLIT_OPERATOR:
        node->type = EXPR_NODE_OPERATOR;
        // Operators are stored as their own character, while functions and signs are stored as
        // ids; the node type tells how to read the field.
        node->op = p->text[split.at];
        break;
    case SPLIT_SIGN:
        node->type = EXPR_NODE_FUNCTION;
        node->op = p->text[split.at] == '+' ? EXPR_FN_PLUS : EXPR_FN_MINUS;
        break;
    case SPLIT_VALUE:
        ok = fill_value(p, r, node);
        break;
    case SPLIT_CALL:
        ok = fill_call(p, r, split.at, node);
        break;
    }
    // Clearing the mark lets an operand hold a call with its own pair. In "max(min(1;2);3)" the
    // outer pair sets it, and without this step the pair inside min would be refused.
    if (node->type != EXPR_NODE_PAIR)
        p->flags &= ~kPairSeen;
    if (!ok || !build_children(p, r, split, node)) {
        free_node(node);
        return nullptr;
    }
    return node;
}

}  // namespace

// No name stands in both tables, so the order of the two searches does not affect the result.
int32_t expr_function_id(const char* name, int32_t length)
{
    if (!name || length <= 0)
        return 0;
    int32_t id = find_name(kOneArgumentNames, name, length);
    return id ? id : find_name(kTwoArgumentNames, name, length);
}

// Overwrites without freeing anything, so it suits a new record; one that already holds a tree has
// to go through expr_free. The position starts at -1 because 0 is a real offset.
int expr_init(Expression* expression)
{
    if (!expression)
        return 0;
    std::memset(expression, 0, sizeof *expression);
    expression->error_position = -1;
    return 1;
}

int expr_parse(Expression* expression, const char* text)
{
    // An expression that still holds a tree or variables is refused with its status untouched.
    if (!expression || !text || expression->root || expression->variables)
        return 0;
    expression->flags = 0;
    expression->error_position = -1;
    char* prepared = strdup(text);
    // The signs are rewritten in a copy, so error positions count bytes of the rewritten text,
    // which may differ from those of the caller's text.
    if (!prepared || !str_from_math_signs(&prepared, true)) {
        std::free(prepared);
        expression->status = -1000;
        return 0;
    }
    Parser p{ prepared, static_cast<int32_t>(std::strlen(prepared)), 0, 1, -1, nullptr, 0 };
    // Empty text succeeds without a tree, leaving root and variables null. Text of blanks alone
    // does not get this exit and fails with -4.
    if (p.length == 0) {
        std::free(prepared);
        expression->status = 1;
        return 1;
    }
    p.variables = static_cast<ExprVariables*>(std::calloc(1, sizeof(ExprVariables)));
    ExprNode* root = p.variables ? build_node(&p, Range{ 0, p.length }) : nullptr;
    if (!p.variables)
        fail(&p, -1000, -1);
    std::free(prepared);
    if (!root) {
        free_variables(p.variables);
        expression->status = p.code;
        expression->error_position = p.position;
        return 0;
    }
    // From here on the expression owns the tree and the table; on failure above both were freed,
    // and only the code and position were kept.
    expression->root = root;
    expression->variables = p.variables;
    expression->status = 1;
    expression->flags = p.flags & ~(kExpectPair | kPairSeen);
    return 1;
}

int expr_evaluate(const char* draw_text, Expression* expression, ExprValue* out)
{
    if (!expression || !out)
        return -1;
    // The record of draws is made at the first evaluation and kept until expr_free. If there is no
    // memory for it, the evaluation goes on without one.
    if (!expression->draws)
        expression->draws = static_cast<ExprDraws*>(std::calloc(1, sizeof(ExprDraws)));
    ExprDraws* draws = expression->draws;
    if (draws) {
        expr_draws_clear(draws);
        if (draw_text)
            expr_draws_load(draws, draw_text);
        draws->next = 0;
        // Draws loaded from the text are replayed from the first; with no text, or none found in
        // it, new ones are recorded.
        draws->mode = draws->count > 0 ? EXPR_DRAWS_REPLAY : EXPR_DRAWS_RECORD;
    }
    return expr_eval_node(expression->root, expression->variables, draws, out);
}

void expr_free(Expression* expression)
{
    if (!expression)
        return;
    free_node(expression->root);
    free_variables(expression->variables);
    if (expression->draws) {
        expr_draws_clear(expression->draws);
        std::free(expression->draws);
    }
    // Resets the pointers, so the expression can be parsed again and a second call finds nothing
    // to free. The record itself stays with the caller.
    expr_init(expression);
}

// Judges by what the text contained, not by the folded tree: "2+3" is a single constant node but
// carries the operator flag, so the answer is false. A minus sign sets no flag, so "-5" counts as
// constant.
bool expr_is_constant(const Expression* expression)
{
    return expression && expression->root && expression->flags == EXPR_HAS_CONSTANT;
}

int expr_variable_count(const Expression* expression, int32_t* out)
{
    if (!expression || !out)
        return 0;
    *out = expression->variables ? expression->variables->count : 0;
    return 1;
}

// The name is a copy that the caller must release with free; it is null when memory runs out.
int expr_variable_name(int32_t index, const Expression* expression, char** out)
{
    if (!expression || !out || !expression->variables || index < 0 || index >= expression->variables->count)
        return 0;
    *out = strdup(expression->variables->entries[index].name);
    return *out ? 1 : 0;
}

int expr_variable_index(const Expression* expression, const char* name, int32_t* out)
{
    if (!expression || !name || !out)
        return 0;
    int32_t i = variable_index(expression->variables, name);
    if (i < 0)
        return 0;
    *out = i;
    return 1;
}

// Names enter the table only through parsing, so an unknown one is refused and not added. A value
// stays for later evaluations until it is set again; before that it is zero.
int expr_set_variable(const char* name, const ExprValue* value, Expression* expression)
{
    if (!expression || !name || !value)
        return 0;
    int32_t i = variable_index(expression->variables, name);
    if (i < 0)
        return 0;
    expression->variables->entries[i].value = *value;
    return 1;
}

char* expr_draws_text(const ExprDraws* draws)
{
    if (!draws || draws->count <= 0)
        return nullptr;
    // Shortest round-trip forms are at most 24 bytes each.
    size_t room = static_cast<size_t>(draws->count) * 26 + 1;
    // Each value has room for 24 bytes and a comma, plus one byte for the terminator: 79 for three
    // values. The caller must release the text with free.
    char* text = static_cast<char*>(std::malloc(room));
    if (!text)
        return nullptr;
    char* at = text;
    for (int32_t i = 0; i < draws->count; ++i) {
        if (i > 0)
            *at++ = ',';
        // The limit holds back the last byte because to_chars writes no terminator.
        auto result = std::to_chars(at, text + room - 1, draws->values[i].number.value);
        at = result.ptr;
    }
    *at = '\0';
    return text;
}
