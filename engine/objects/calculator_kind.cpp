// The calculator family (kind 84): how each key edits the expression, the
// evaluation and the texts of the result line, the variables, the shown
// expression, and the typed accessors. The layout and the outline are in
// calculator_layout.cpp, the replay key lists in calculator_replay.cpp.

#include "objects/calculator_kind.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expr_parse.h"
#include "objects/value_text.h"

namespace {

// Each new calculator starts with a copy of these in its own data, written by calc_init, so a
// later change there stays with that calculator.
constexpr CalcLayoutSizes kDefaultSizes = {0.2, 0.2, 0.5, 0.715, 0.715, 0.9, 0.6,
                                           0.4, 0.4, 0.815, 0.5, 0.4, 0.4, 0.9};
// Used while keyboard is 0, whatever the decimals setting says, and for both numbers of a quotient
// with remainder on either keyboard.
constexpr int32_t kBasicDecimals = 2;
// The limit itself still counts as an ordinary number: 10000000 is written in digits, and only a
// value beyond it on either side becomes the big token.
constexpr double kBigLimit = 10000000.0;
constexpr double kZeroLimit = 1e-7;

// These stand in the result line in place of digits. They are non-empty texts, so code that only
// tests for an empty result, such as obj_calculator_ready, takes them as a result too.
const char* const kTokenIndeterminate = "<indeterminate_scalar/>";
const char* const kTokenTrue = "<boolean_true/>";
const char* const kTokenFalse = "<boolean_false/>";
const char* const kTokenBig = "<big_scalar/>";
const char* const kTokenError = "<error/>";

bool is_operator_char(char c)
{
    // strchr also finds the terminating zero of its string, so a zero character would pass as an
    // operator without the first test. calc_accepts_value relies on this when the expression is
    // empty.
    return c != 0 && std::strchr("#*/^+-:", c) != nullptr;
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool ends_with(const std::string& s, const char* tail)
{
    size_t n = std::strlen(tail);
    // The size test comes first because s.size() - n is unsigned and would wrap for a text shorter
    // than the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Where the current operand starts: after the last operator character,
// a "+" or "-" right after another operator belonging to the operand.
size_t operand_start(const std::string& s)
{
    // Scans from the end. In "12+5" the plus follows a digit, so the operand starts at 3. In
    // "2*-3" the minus follows "*", so the scan goes on to the "*" and answers 2, giving the
    // operand "-3". Parentheses do not end an operand: in "2*(3" it is "(3".
    for (size_t i = s.size(); i-- > 0;) {
        char c = s[i];
        if (c == '#' || c == '*' || c == '/' || c == '^' || c == ':')
            return i + 1;
        if (c == '+' || c == '-') {
            // A sign that opens the whole expression is left outside the operand, so "-5" has the
            // operand "5" and a lone "-" has an empty one.
            if (i == 0)
                return 1;
            if (!std::strchr("#*+-/^:", s[i - 1]))
                return i + 1;
        }
    }
    return 0;
}

// One clean-up pass over the start of a text; true when it changed something. It looks at leading
// characters only, which is why normalise_operand has to cut the expression first.
bool normalise_once(std::string& s)
{
    const std::string before = s;
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    // A leading zero goes when more text follows, so "05" becomes "5" and "0-" becomes "-", which
    // lets a negative number be typed after a clear. It stays before an operator that needs a left
    // side, as in "0*", before ")" and before a superscript two.
    while (s.size() > 1 && s[0] == '0' && !std::strchr("#*/^)", s[1]) &&
           !(s.size() > 2 && s[1] == '\xC2' && s[2] == '\xB2'))
        s.erase(0, 1);
    while (s.size() > 1 && s[0] == '+' && !std::strchr("+-*/#^", s[1]))
        s.erase(0, 1);
    // This must follow the zero stripping: "0.5" has just been cut to ".5" and gets its zero back
    // here, so the pass ends unchanged. With the steps swapped the zero would be lost.
    if (!s.empty() && (s[0] == '.' || s[0] == ','))
        s.insert(0, "0");
    // A sign typed after a signed zero replaces both: "-0+" becomes "+".
    if (s == "-0+" || s == "+0+")
        s = "+";
    else if (s == "-0-" || s == "+0-")
        s = "-";
    return s != before;
}

void normalise(std::string& s)
{
    // One pass can expose work for the next: "+05" loses its plus, then its zero, and the third
    // pass finds "5" unchanged and stops.
    while (normalise_once(s)) {
    }
}

// Cuts the current operand, normalises rest and operand, joins them and
// normalises the whole.
void normalise_operand(std::string& s)
{
    // For "2*05" the cut is at 2: the rest "2*" stays, the operand "05" becomes "5", and the join
    // gives "2*5". Without the cut the zero would not be at the start of a text and would survive.
    size_t at = operand_start(s);
    std::string rest = s.substr(0, at);
    std::string operand = s.substr(at);
    normalise(rest);
    normalise(operand);
    s = rest + operand;
    normalise(s);
}

bool set_text(char** holder, const std::string& s)
{
    return str_assign(holder, s.c_str()) != 0;
}

// Starts from the zero value so that the fields beside the number, such as the remainder, are
// defined before the value goes to the expression.
ExprValue value_of(const NumberValue* nv)
{
    ExprValue v = expr_value_zero();
    v.number = *nv;
    return v;
}

// Formats with exactly `decimals` decimals, an exact tie going to the even
// digit; trailing zeros and point removed.
std::string fixed_text(double value, int32_t decimals)
{
    // Large enough for any finite double in this first conversion: at most 309 digits before the
    // point, plus a sign, the point and 12 decimals.
    char buffer[512];
    auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 12);
    std::string twelve(buffer, r.ptr);
    size_t point = twelve.find('.');
    bool tie = false;
    if (point != std::string::npos && decimals < 12) {
        std::string after = twelve.substr(point + 1 + size_t(decimals));
        // The tie is judged on the text with 12 decimals, not on the binary value. 2.675 is stored
        // slightly below that number, yet its text reads 2.675000000000, so with 2 decimals it
        // counts as a tie.
        tie = !after.empty() && after[0] == '5' && after.find_first_not_of('0', 1) == std::string::npos;
    }
    double v = value;
    if (tie) {
        // The kept digits, then up to the even one.
        double scale = std::pow(10.0, decimals);
        // Takes the digits that remain and moves an odd last digit one step away from zero. With 2
        // decimals, 0.125 keeps 12, which is even, and gives 0.12; 2.675 keeps 267, which is odd,
        // and becomes 268, giving 2.68.
        double kept = std::trunc(value * scale);
        if (std::fmod(std::fabs(kept), 2.0) != 0.0)
            kept += value < 0 ? -1.0 : 1.0;
        v = kept / scale;
    }
    r = std::to_chars(buffer, buffer + sizeof buffer - 1, v, std::chars_format::fixed, decimals);
    std::string text(buffer, r.ptr);
    // Zeros are cut only behind a point, so "2.50" becomes "2.5" and "3.00" becomes "3", while
    // "100" written with no decimals keeps its zeros.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

bool is_big(double v)
{
    return v > kBigLimit || v < -kBigLimit;
}

std::string number_text(const NumberValue& n, int32_t decimals)
{
    // Values within the zero limit, the limit included, are written as 0, so rounding residue of a
    // computation does not reach the text.
    double v = std::fabs(n.value) <= kZeroLimit ? 0.0 : n.value;
    std::string text = fixed_text(v, decimals);
    if (n.value_type == NUMBER_DEGREES)
        text += "\xC2\xB0";
    // The exponent is added after the shared unit: 12.5 with dimension 2 reads "12.5 cm²", and
    // with dimension 1 "12.5 cm". Any dimension outside 1 to 3 gets no unit.
    if (n.dimension >= 1 && n.dimension <= 3)
        text += " cm";
    if (n.dimension == 2)
        text += "\xC2\xB2";
    else if (n.dimension == 3)
        text += "\xC2\xB3";
    return text;
}

int32_t shown_decimals(const CalculatorData* d)
{
    return d->keyboard == 0 ? kBasicDecimals : d->decimals;
}

// A number's text for the calculator: the figure's unlocalized object text,
// else its value as the result line writes it; empty when undefined.
std::string object_value_text(FigObject* obj, int32_t decimals)
{
    char* text = nullptr;
    // The text handed back by the callback belongs to this function, so it is copied and then
    // freed.
    if (fig_cb_object_text(obj->list, obj, 0, &text) && text) {
        std::string s(text);
        mem_free(text);
        return s;
    }
    const NumberValue* n = obj_number_value(obj);
    if (!n || n->status != NUMBER_ORDINARY)
        return std::string();
    return number_text(*n, decimals);
}

// The working state of one key press. The key functions edit this copy of the expression and put
// it into the calculator with store. evaluate_now evaluates the stored text but examines the end
// of this copy, so the two must agree before it is called.
struct KeyRun {
    FigObject* obj;
    CalculatorData* d;
    std::string expression;
};

void store(KeyRun& k)
{
    set_text(&k.d->expression, k.expression);
}

// An empty result means the expression has no value at the moment. The variable key and
// obj_calculator_ready both read it that way, so each edit empties the result until the next
// evaluation fills it.
void empty_result(CalculatorData* d)
{
    str_assign(&d->result, "");
}

// Unlinks every variable and drops the array, keeping the rule that the pointer is null when the
// count is 0. The expression is not touched: callers replace it or deal with references such as
// "$a" that remain in it.
void release_all(CalculatorData* d)
{
    for (int32_t i = 0; i < d->variable_count; ++i)
        if (obj_linked_calculator(d->variables[i]))
            obj_set_linked_calculator(d->variables[i], nullptr);
    mem_free_and_null(&d->variables);
    d->variable_count = 0;
}

void press_clear(KeyRun& k)
{
    // The cleared state is "0", not an empty text; calc_is_blank looks for exactly this. Settings
    // and the linked number survive a clear.
    k.expression = "0";
    store(k);
    empty_result(k.d);
    k.d->error = 0;
    release_all(k.d);
}

void evaluate_now(KeyRun& k);

void press_delete(KeyRun& k)
{
    // Deletes one unit as the user sees it, which may be several characters: a whole "$a", a
    // function name with its parenthesis, or "pi".
    std::string& s = k.expression;
    if (s.empty())
        return;
    size_t cut = s.size() - 1;
    // A whole UTF-8 character goes, never half of one.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    char last = s[cut];
    s.erase(cut);
    // The letter is already cut and its "$" still stands at the end, so the search below finds
    // only earlier references. The variable is let go when none is left: in "$a+$a" the first
    // delete keeps it, since "$a" still occurs.
    if (is_letter(last) && !s.empty() && s.back() == '$') {
        const char ref[3] = {'$', last, 0};
        if (s.find(ref) == std::string::npos) {
            int32_t index = (last | 0x20) - 'a';
            if (index >= 0 && index < k.d->variable_count)
                calc_remove_variable(k.obj, k.d->variables[index]);
        }
        s.pop_back();
        store(k);
        // A fraction that ends in a variable goes as a whole: deleting at the end of "$a:$b"
        // removes "$b", then these two calls remove the ":" and "$a". The shorter text was stored
        // just before, and the nested calls work on the same run, so s stays current.
        if (s.size() >= 2 && s.back() == ':' && is_letter(s[s.size() - 2])) {
            press_delete(k);
            press_delete(k);
        }
        k.d->variable_removed = 1;
    } else if (last == '(') {
        // Takes the function name along with its parenthesis, so "2*sin(" becomes "2*". The scan
        // stops at a letter that follows "$", because that letter is a variable reference and not
        // part of a name: "$a(" becomes "$a".
        while (!s.empty() && is_letter(s.back()) && !(s.size() >= 2 && s[s.size() - 2] == '$'))
            s.pop_back();
    } else if (last == 'i' && !s.empty() && s.back() == 'p') {
        s.pop_back();
    }
    // The expression is never left empty by a delete, and variables cannot outlive the last of its
    // text.
    if (s.empty()) {
        s = "0";
        release_all(k.d);
    }
    normalise_operand(s);
    store(k);
    empty_result(k.d);
    // Besides clear, delete is the way out of the error state. The flag has to fall here, since
    // evaluate_now does nothing while it is set.
    k.d->error = 0;
}

// The common path for typed text: append, normalise, store. The old result is emptied because it
// belongs to the previous expression and nothing may replace it when automatic evaluation is off.
void insert_text(KeyRun& k, const char* text)
{
    k.expression += text;
    normalise_operand(k.expression);
    store(k);
    empty_result(k.d);
}

void press_operator(KeyRun& k, char op)
{
    // Evaluating before the edit lets an operator left dangling behind an impossible term raise
    // its error now, even when automatic evaluation is off. After an error the operator is
    // dropped.
    evaluate_now(k);
    if (k.d->error)
        return;
    std::string& s = k.expression;
    std::string operand = s.substr(operand_start(s));
    if (!operand.empty()) {
        // A trailing point is removed before the operator goes in, so "3." followed by plus gives
        // "3+". s refers to the run's expression and therefore sees what press_delete did.
        if (operand.back() == '.' || operand.back() == ',')
            press_delete(k);
        s += op;
    } else if (op == '+' || op == '-') {
        // After another operator, a plus or minus is taken as the sign of the next operand: "2*"
        // becomes "2*-".
        s += op;
    } else {
        // Any other operator replaces the one before it: "2+" followed by "*" gives "2*". The
        // exception is a second "/", which turns "7/" into "7#".
        if (op == '/' && !s.empty() && s.back() == '/')
            op = '#';
        press_delete(k);
        s += op;
    }
    normalise_operand(s);
    store(k);
    empty_result(k.d);
}

void press_function(KeyRun& k, int32_t key)
{
    std::string& s = k.expression;
    if (ends_with(s, ".") || ends_with(s, ","))
        return;
    if (key == CALC_KEY_DEGREE && ends_with(s, "\xC2\xB0"))
        return;
    // Read before it is reset: the inverse key works for one trigonometric key and then falls back
    // by itself.
    const bool inverse = k.d->inverse != 0;
    if (key >= CALC_KEY_SIN && key <= CALC_KEY_TAN)
        k.d->inverse = 0;
    // Every key not tested in the chain ends at the tangent, so the caller must pass only the keys
    // named here. Each function brings its opening parenthesis, which press_delete later removes
    // together with the name.
    const char* text = key == CALC_KEY_DEGREE ? "\xC2\xB0"
                       : key == CALC_KEY_PI   ? "pi"
                       : key == CALC_KEY_SQRT ? "sqrt("
                       : key == CALC_KEY_SIN  ? (inverse ? "arcsin(" : "sin(")
                       : key == CALC_KEY_COS  ? (inverse ? "arccos(" : "cos(")
                                              : (inverse ? "arctan(" : "tan(");
    insert_text(k, text);
}

// Order counts as well as identity, because a variable's letter is its position: the same numbers
// in another order give "$a" another meaning.
bool same_parents(const FigObject* number, const CalculatorData* d)
{
    if (number->parent_count != d->variable_count)
        return false;
    for (int32_t i = 0; i < d->variable_count; ++i)
        if (number->parents[i] != d->variables[i])
            return false;
    return true;
}

// The linked number takes the expression and the variables; an unchanged
// link is left alone, since a variable's drag re-evaluates on every step.
void link_result(CalculatorData* d)
{
    FigObject* number = d->linked_number;
    if (!number)
        return;
    // The cast holds because calc_link_number accepts nothing but built numbers as the linked
    // number.
    const BuiltNumberData* built = static_cast<BuiltNumberData*>(obj_kind_data(number));
    if (!str_equal(built->formula, d->expression))
        obj_set_number_formula(number, d->expression);
    if (!same_parents(number, d))
        obj_set_parents(number, d->variables, d->variable_count);
}

void evaluate_now(KeyRun& k)
{
    CalculatorData* d = k.d;
    // An error stays until clear or delete resets it, so the error text is not overwritten by a
    // later evaluation.
    if (d->error)
        return;
    int parsed = 0;
    ExprValue value;
    if (calc_evaluate(&parsed, d->expression, d->variable_count, d->variables, &value)) {
        char* text = nullptr;
        const int32_t decimals = shown_decimals(d);
        // On failure the text stays null and the result is stored as empty. An undefined value is
        // not a failure: it arrives here as the indeterminate token.
        calc_format_result(&value, &text, nullptr, nullptr, decimals);
        str_assign(&d->result, text ? text : "");
        mem_free(text);
        const NumberValue& n = value.number;
        // Only a plain number can be marked approximate, judged at the decimals actually shown.
        // Undefined values, booleans and quotients with a remainder are never marked.
        d->approximate = n.status == NUMBER_ORDINARY && n.value_type != NUMBER_BOOLEAN && !value.has_remainder &&
                                 !val_is_exact(decimals, n.value)
                             ? 1
                             : 0;
        // The linked number is updated only by an expression that has a value; while an expression
        // is unfinished it keeps its last formula and parents.
        link_result(d);
        return;
    }
    empty_result(d);
    d->approximate = 0;
    const std::string& s = k.expression;
    // Unfinished input such as "2*(3" ends here with an empty result and no error. So does an
    // expression that parses but has no value, until an operator is typed behind it.
    if (parsed || s.empty() || !is_operator_char(s.back()))
        return;
    // Tells a merely unfinished "2+" from one that cannot be completed. For "2+" the shorter "2"
    // has a value, so nothing happens. For "1/0+" the shorter "1/0" parses but has no finite
    // value, so the error is raised.
    const std::string shorter = s.substr(0, s.size() - 1);
    int shorter_parsed = 0;
    ExprValue ignored;
    if (!calc_evaluate(&shorter_parsed, shorter.c_str(), d->variable_count, d->variables, &ignored) &&
        shorter_parsed) {
        str_assign(&d->result, kTokenError);
        d->error = 1;
    }
}

bool blocked_while_error(int32_t key)
{
    // Keys that would extend the expression. Clear and delete must stay out of this list, since
    // they are what ends an error.
    return (key >= CALC_KEY_DIGIT_0 && key <= CALC_KEY_POINT) || key == CALC_KEY_OPEN || key == CALC_KEY_CLOSE ||
           (key >= CALC_KEY_DIVIDE && key <= CALC_KEY_POWER) || key == CALC_KEY_FRACTION ||
           key == CALC_KEY_VARIABLE || key == CALC_KEY_VALUE || key == CALC_KEY_CHARACTER;
}

int count_of(const std::string& s, char c)
{
    int n = 0;
    for (char x : s)
        n += x == c;
    return n;
}

void press_character(KeyRun& k, char c);

void press_value(KeyRun& k, FigObject* obj)
{
    // The value is typed in as characters, so it becomes plain digits in the expression: the
    // object is not linked, and its later changes do not reach the calculator. An object without a
    // value types nothing.
    const std::string text = object_value_text(obj, k.d->decimals);
    for (char c : text) {
        if (k.d->error)
            break;
        press_character(k, c);
    }
}

void press_character(KeyRun& k, char c)
{
    const char text[2] = {c, 0};
    insert_text(k, text);
}

// One key without the evaluation that follows it: false for a code outside
// the table or a missing operand.
bool apply_key(KeyRun& k, int32_t key, FigObject* operand, char character)
{
    CalculatorData* d = k.d;
    const bool known = (key >= 1 && key <= CALC_KEY_FRACTION) || key == CALC_KEY_VARIABLE ||
                       key == CALC_KEY_VALUE || key == CALC_KEY_CHARACTER;
    if (!known || ((key == CALC_KEY_VARIABLE || key == CALC_KEY_VALUE) && !operand))
        return false;
    // A blocked key counts as handled, so calc_handle_key still answers 1 for it.
    if (d->error && blocked_while_error(key))
        return true;
    std::string& s = k.expression;
    if (key >= CALC_KEY_DIGIT_0 && key <= CALC_KEY_DIGIT_0 + 9) {
        const char digit[2] = {char('0' + key - CALC_KEY_DIGIT_0), 0};
        insert_text(k, digit);
    } else if (key == CALC_KEY_POINT) {
        // One point per operand: after "1.5" another is ignored, after "1.5+2" it is accepted.
        if (s.substr(operand_start(s)).find('.') == std::string::npos)
            insert_text(k, ".");
    } else if (key == CALC_KEY_OPEN) {
        insert_text(k, "(");
    } else if (key == CALC_KEY_CLOSE) {
        // A closing parenthesis needs an open one and something complete before it: it is accepted
        // after "(2+3" and ignored after "(2+" or "(".
        const bool dangling = s.empty() || s.back() == '(' || s.back() == '.' || s.back() == ',' ||
                              is_operator_char(s.back());
        if (!dangling && count_of(s, '(') > count_of(s, ')'))
            insert_text(k, ")");
    } else if (key == CALC_KEY_DEGREE || key == CALC_KEY_PI || (key >= CALC_KEY_SQRT && key <= CALC_KEY_TAN)) {
        press_function(k, key);
    } else if ((key >= CALC_KEY_DIVIDE && key <= CALC_KEY_POWER) || key == CALC_KEY_FRACTION) {
        // The order of these characters must follow the key codes from CALC_KEY_DIVIDE to
        // CALC_KEY_POWER, since the key is used as an index.
        static const char kOps[] = "/*-+^";
        press_operator(k, key == CALC_KEY_FRACTION ? ':' : kOps[key - CALC_KEY_DIVIDE]);
    } else if (key == CALC_KEY_CLEAR) {
        press_clear(k);
    } else if (key == CALC_KEY_DELETE) {
        press_delete(k);
    } else if (key == CALC_KEY_EQUALS) {
        evaluate_now(k);
    } else if (key == CALC_KEY_INVERT) {
        d->inverse = !d->inverse;
        evaluate_now(k);
    } else if (key == CALC_AREA_DISPLAY_MODE) {
        d->show_values = !d->show_values;
    } else if (key == CALC_KEY_PRECISION_MINUS || key == CALC_KEY_PRECISION_PLUS) {
        int32_t next = d->decimals + (key == CALC_KEY_PRECISION_PLUS ? 1 : -1);
        d->decimals = next < 0 ? 0 : next > CALC_MAX_DECIMALS ? CALC_MAX_DECIMALS : next;
    } else if (key == CALC_KEY_VARIABLE) {
        if (!obj_is_number(operand))
            return true;
        // A non-empty result means the expression was complete, so the old variables are let go
        // and the letters start again at "$a". After an operator the result is empty and the
        // variables stay, so "$a+" can take a "$b".
        if (d->result && *d->result)
            release_all(d);
        // A refused variable, for lack of room or memory, leaves the expression unchanged yet
        // counts as handled. calc_add_object checks the link afterwards for this reason.
        if (!calc_add_variable(k.obj, operand))
            return true;
        int32_t index = 0;
        // calc_add_variable accepts a number that is already a variable, so its position has to be
        // looked up; using it twice gives the same letter both times.
        while (index < d->variable_count && d->variables[index] != operand)
            ++index;
        const char ref[3] = {'$', char('a' + index), 0};
        insert_text(k, ref);
    } else if (key == CALC_KEY_VALUE) {
        press_value(k, operand);
    } else if (key == CALC_KEY_CHARACTER) {
        press_character(k, character);
    }
    return true;
}

bool evaluates_after(int32_t key)
{
    // The equals key has evaluated already, and the keys in the area range do not need a new
    // result.
    return key != CALC_KEY_EQUALS && !(key >= CALC_AREA_TITLE && key <= CALC_AREA_DISPLAY_MODE);
}

// ---- Family operations ----------------------------------------------------------------------

int calculator_compute(FigObject* obj)
{
    return calc_layout(calc_data(obj));
}

int calculator_emit(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    return obj_geometry_take_corners(geom, calc_data(obj)->corners);
}

int calculator_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    return calc_query_rect(rect, nullptr, obj);
}

int calculator_hit(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    return calc_hit_test(rect, obj, hit);
}

int calculator_distance(FigObject* obj, Vec2 point, double* distance)
{
    const CalculatorData* d = calc_data(obj);
    return geo_frame_distance(d->corners, point, distance);
}

int calculator_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t)
{
    // The variables are members linked through the calculator, not parents, so a calculator is
    // valid only with no parents at all.
    return kind == KIND_CALCULATOR && count == 0 && !parents ? 1 : 0;
}

int calculator_free(FigObject* obj)
{
    return calc_free_data(obj);
}

// A copy takes the settings and the texts, never the variables: a number is
// the variable of one calculator at most.
int calculator_copy_data(FigObject* dst, const FigObject* src)
{
    CalculatorData* to = calc_data(dst);
    const CalculatorData* from = calc_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // Both texts are copied before the target is emptied, so running out of memory leaves the
    // target as it was.
    char* expression = str_dup(from->expression ? from->expression : "0");
    char* result = str_dup(from->result ? from->result : "");
    if (!expression || !result) {
        mem_free(expression);
        mem_free(result);
        return 0;
    }
    // Unlinks the target's own variables and number first. The struct assignment that follows
    // would otherwise overwrite the only pointers to them.
    calc_free_data(dst);
    *to = *from;
    // After the assignment these pointers still name the source's arrays and texts; each is
    // replaced so that the two calculators never own the same memory. A copied expression may keep
    // references such as "$a" with no variable behind them, and calc_display_texts then shows it
    // raw.
    to->areas = nullptr;
    to->area_count = 0;
    to->variables = nullptr;
    to->variable_count = 0;
    to->linked_number = nullptr;
    to->expression = expression;
    to->result = result;
    return calc_layout(to);
}

// A variable that changed shows in the result at once.
void calculator_follow_member(FigObject* holder, FigObject*)
{
    CalculatorData* d = calc_data(holder);
    if (!d || d->error)
        return;
    // This runs whether or not automatic evaluation is on, and it leaves the expression itself
    // alone.
    KeyRun k{holder, d, d->expression ? d->expression : ""};
    evaluate_now(k);
}

int calculator_remove_member(FigObject* holder, FigObject* member)
{
    CalculatorData* d = calc_data(holder);
    if (d && d->linked_number == member) {
        d->linked_number = nullptr;
        return 1;
    }
    // Membership is checked here because calc_remove_variable answers 1 even for an object that is
    // not a variable.
    for (int32_t i = 0; d && i < d->variable_count; ++i)
        if (d->variables[i] == member)
            return calc_remove_variable(holder, member);
    return 0;
}

int services_handle_key(FigObject* obj, int32_t key, FigObject* operand)
{
    return calc_handle_key(obj, key, operand, 0);
}

int services_set_position(FigObject* obj, const Vec2* position)
{
    CalculatorData* d = calc_data(obj);
    if (!d || !acc_finite(position))
        return 0;
    d->x = position->x;
    d->y = position->y;
    return calc_layout(d) ? acc_changed(obj) : 0;
}

int services_evaluate(const char* formula, int32_t count, FigObject* const* numbers, NumberValue* out)
{
    ExprValue value;
    // On failure the output is left untouched. A remainder is dropped, and an answer of 1 may
    // still come with an undefined number when one of the operands is undefined.
    if (!calc_evaluate(nullptr, formula, count, numbers, &value))
        return 0;
    *out = value.number;
    return 1;
}

int services_apply_settings(FigObject* obj, int32_t mode_toggle, int32_t show_values, int32_t decimals)
{
    CalcOptions o{};
    // The current options are read first, so the keyboard, the key order and automatic evaluation
    // pass through unchanged.
    if (!calc_get_options(&o, obj))
        return 0;
    const int32_t before = o.decimals;
    o.mode_toggle = mode_toggle;
    o.show_values = show_values;
    o.decimals = decimals;
    if (!calc_set_options(&o, obj))
        return 0;
    // Compares the stored decimals, which calc_set_options may have limited. calc_set_options does
    // not rewrite the result, so the equals key is used to write it with the new decimals.
    if (calc_data(obj)->decimals != before)
        calc_handle_key(obj, CALC_KEY_EQUALS, nullptr, 0);
    return 1;
}

CalculatorData* current_data(FigObject* obj)
{
    CalculatorData* d = calc_data(obj);
    return d && acc_current(obj) ? d : nullptr;
}

}  // namespace

// Answers null for null and for any other kind. The functions below lean on this as their only
// type check.
CalculatorData* calc_data(FigObject* obj)
{
    return obj && obj->kind == KIND_CALCULATOR ? static_cast<CalculatorData*>(obj_kind_data(obj)) : nullptr;
}

// ---- Life -------------------------------------------------------------------------------------

int calc_init(FigObject* calculator)
{
    CalculatorData* d = calc_data(calculator);
    if (!d)
        return 0;
    // Also zeroes every field, so what is not set below, such as the keyboard and the error flag,
    // starts at 0.
    calc_free_data(calculator);
    d->phone_order = 1;
    d->mode_toggle = 1;
    d->auto_evaluate = 1;
    d->show_values = 1;
    // With the keyboard at 0 results still show 2 decimals, by shown_decimals. This 1 applies to
    // the values of variables, and to results once the other keyboard is chosen.
    d->decimals = 1;
    d->sizes = kDefaultSizes;
    if (!str_assign(&d->expression, "") || !str_assign(&d->result, ""))
        return 0;
    // Goes through the ordinary key path, so the expression becomes "0" and, with automatic
    // evaluation set above, the first result is computed as well. The settings must therefore be
    // in place before this call.
    if (!calc_handle_key(calculator, CALC_KEY_CLEAR, nullptr, 0))
        return 0;
    return calc_layout(d);
}

int calc_free_data(FigObject* calculator)
{
    CalculatorData* d = calc_data(calculator);
    if (!d)
        return 0;
    // The links are undone while the arrays and pointers still exist; the final zeroing makes a
    // second call harmless, which calc_init and calculator_copy_data use.
    release_all(d);
    if (d->linked_number && obj_linked_calculator(d->linked_number) == calculator)
        obj_set_linked_calculator(d->linked_number, nullptr);
    mem_free(d->areas);
    mem_free(d->expression);
    mem_free(d->result);
    mem_zero(d, sizeof *d);
    return 1;
}

FigObject* obj_create_calculator(ObjectList* list)
{
    if (!list)
        return nullptr;
    // A list holds one calculator at most: asking again returns the existing one with its state
    // unchanged.
    for (FigObject* obj = list->first; obj; obj = obj->next)
        if (obj_is_calculator(obj))
            return obj;
    FigObject* obj =
        obj_new(obj_record_size(sizeof(CalculatorData), KIND_CALCULATOR), list, KIND_CALCULATOR, 0, nullptr);
    if (obj && !calc_init(obj)) {
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    return obj;
}

// ---- Keys ------------------------------------------------------------------------------------

int calc_handle_key(FigObject* calculator, int32_t key, FigObject* operand, char character)
{
    CalculatorData* d = calc_data(calculator);
    if (!d)
        return 0;
    KeyRun k{calculator, d, d->expression ? d->expression : ""};
    d->variable_removed = 0;
    if (!apply_key(k, key, operand, character))
        return 0;
    // Kept across the evaluation, so that the flag tells the caller what this key did and not what
    // the evaluation caused.
    const uint8_t removed = d->variable_removed;
    if (d->auto_evaluate && evaluates_after(key))
        evaluate_now(k);
    d->variable_removed = removed;
    return 1;
}

int calc_set_expression(const char* text, FigObject* calculator, int32_t count, FigObject* const* objects)
{
    CalculatorData* d = calc_data(calculator);
    if (!d || count < 0 || (count > 0 && !objects))
        return 0;
    // Releases the old variables and ends any error. It also frees the variable array, so the
    // objects passed in must not be the calculator's own array.
    calc_handle_key(calculator, CALC_KEY_CLEAR, nullptr, 0);
    if (!text || !*text)
        return 1;
    // Stored as given, without the normalising that typed text goes through.
    if (!str_assign(&d->expression, text))
        return 0;
    // The order fixes the letters: objects[0] is "$a", objects[1] is "$b". A repeated object is
    // not added twice, so those after it would move down one letter.
    for (int32_t i = 0; i < count; ++i)
        if (!calc_add_variable(calculator, objects[i]))
            return 0;
    // Evaluates even when automatic evaluation is off. The answer tells only that the key was
    // handled; an expression without a value still gives 1.
    return calc_handle_key(calculator, CALC_KEY_EQUALS, nullptr, 0);
}

int calc_link_number(FigObject* number, FigObject* calculator)
{
    CalculatorData* d = calc_data(calculator);
    // The number's link lives in its rare fields, made before anything
    // changes so that setting it cannot fail at the end.
    if (!d || !obj_is_built_number(number) || obj_get_build_subtype(number) != SUB_CALCULATOR_RESULT ||
        !obj_rare_make(number))
        return 0;
    char* formula = nullptr;
    obj_get_number_formula(number, &formula);
    if (d->linked_number && obj_linked_calculator(d->linked_number) == calculator)
        obj_set_linked_calculator(d->linked_number, nullptr);
    // No number may be linked during the next call. Its clear evaluates "0" and would write that
    // formula and an empty parent list into the linked number, which may be the very one whose
    // parents are being passed.
    d->linked_number = nullptr;
    const int done = calc_set_expression(formula, calculator, number->parent_count, number->parents);
    mem_free(formula);
    if (!done)
        return 0;
    d->linked_number = number;
    // The number records its calculator, so that deleting it unlinks it.
    obj_set_linked_calculator(number, calculator);
    return 1;
}

bool calc_is_blank(FigObject* calculator)
{
    const CalculatorData* d = calc_data(calculator);
    // A typed 0 is indistinguishable from a cleared calculator and counts as blank too.
    return d && d->variable_count == 0 && (!d->expression || std::strcmp(d->expression, "0") == 0);
}

bool calc_accepts_value(FigObject* calculator, FigObject* candidate)
{
    const CalculatorData* d = calc_data(calculator);
    if (!d || d->error || !d->expression)
        return false;
    // A value fits only where an operand is expected: after "2+" or "(", but not after "2" or in a
    // blank calculator, whose text is "0".
    const size_t n = std::strlen(d->expression);
    const char last = n ? d->expression[n - 1] : 0;
    if (!(is_operator_char(last) || last == '('))
        return false;
    // A number that is already a variable takes no new place, so it is accepted even when the
    // calculator is full.
    if (candidate && obj_linked_calculator(candidate) == calculator)
        return true;
    return d->variable_count < CALC_MAX_VARIABLES;
}

int calc_add_object(FigObject* calculator, FigObject* object)
{
    CalculatorData* d = calc_data(calculator);
    // The variables become parents of the linked number, so an object that depends on that number
    // would close a circle in the figure.
    if (!d || !object || (d->linked_number && obj_depends_on(object, d->linked_number)))
        return 0;
    if (!calc_handle_key(calculator, CALC_KEY_VARIABLE, object, 0))
        return 0;
    // The key answers 1 even when it took no variable, so the link is what shows that the object
    // really went in.
    return obj_linked_calculator(object) == calculator ? 1 : 0;
}

int calc_add_variable(FigObject* calculator, FigObject* object)
{
    CalculatorData* d = calc_data(calculator);
    if (!d || !obj_is_number(object))
        return 0;
    for (int32_t i = 0; i < d->variable_count; ++i)
        if (d->variables[i] == object)
            return 1;
    // The variable's link lives in its rare fields, made before anything
    // changes so that setting it cannot fail once the variable is added.
    if (d->variable_count >= CALC_MAX_VARIABLES || !obj_rare_make(object))
        return 0;
    FigObject** grown = static_cast<FigObject**>(
        mem_realloc(sizeof(FigObject*) * size_t(d->variable_count + 1), d->variables));
    if (!grown)
        return 0;
    // A number belongs to one calculator at a time. It is taken from the other one only after the
    // memory is secured, so a failed call leaves both calculators as they were.
    if (obj_linked_calculator(object) && obj_linked_calculator(object) != calculator)
        calc_remove_variable(obj_linked_calculator(object), object);
    d->variables = grown;
    d->variables[d->variable_count++] = object;
    obj_set_linked_calculator(object, calculator);
    return 1;
}

int calc_remove_variable(FigObject* calculator, FigObject* object)
{
    CalculatorData* d = calc_data(calculator);
    if (!d || !object)
        return 0;
    // A link to another calculator is left alone.
    if (obj_linked_calculator(object) == calculator)
        obj_set_linked_calculator(object, nullptr);
    // Closes the gap and keeps the order. Later variables move down one letter: without "$a", the
    // former "$b" becomes "$a". The expression is not rewritten, so the caller must know that its
    // references still fit.
    int32_t kept = 0;
    for (int32_t i = 0; i < d->variable_count; ++i)
        if (d->variables[i] != object)
            d->variables[kept++] = d->variables[i];
    d->variable_count = kept;
    if (kept == 0)
        mem_free_and_null(&d->variables);
    return 1;
}

int calc_release_variables(FigObject* calculator)
{
    CalculatorData* d = calc_data(calculator);
    if (!d)
        return 0;
    release_all(d);
    return 1;
}

int calc_variable_letter(FigObject* calculator, char** out, FigObject* object)
{
    const CalculatorData* d = calc_data(calculator);
    if (!out)
        return 0;
    *out = nullptr;
    for (int32_t i = 0; d && i < d->variable_count; ++i)
        if (d->variables[i] == object) {
            // The letter is the current position and changes when an earlier variable is removed,
            // so it should be asked for anew and not kept.
            const char letter[2] = {char('a' + i), 0};
            return str_dup_to(letter, out);
        }
    return 0;
}

int calc_display_texts(char** out_result, char** out_expression, FigObject* calculator)
{
    if (out_result)
        *out_result = nullptr;
    if (out_expression)
        *out_expression = nullptr;
    const CalculatorData* d = calc_data(calculator);
    if (!d || !out_result || !out_expression)
        return 0;
    const std::string raw = d->expression ? d->expression : "";
    std::string shown;
    bool resolved = true;
    // Copies the expression and wraps each reference in an element. For "$a+2" with a at 3.5, the
    // values mode gives 3.5 inside var_value followed by "+2"; the names mode gives the letter a
    // inside var_name.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '$' || i + 1 >= raw.size() || !is_letter(raw[i + 1])) {
            shown += raw[i];
            continue;
        }
        const int32_t index = (raw[i + 1] | 0x20) - 'a';
        // One reference without a variable makes the whole text fall back to the raw expression,
        // rather than showing it half replaced.
        if (index >= d->variable_count) {
            resolved = false;
            break;
        }
        FigObject* var = d->variables[index];
        const char* tag = d->show_values ? "var_value" : "var_name";
        shown += std::string("<") + tag + ">";
        if (d->show_values) {
            std::string text = object_value_text(var, d->decimals);
            shown += text.empty() ? "?" : text;
        } else {
            shown += raw[i + 1];
        }
        shown += std::string("</") + tag + ">";
        const NumberValue* n = obj_number_value(var);
        if (n && n->value_type == NUMBER_DEGREES)
            shown += "\xC2\xB0";
        ++i;
    }
    if (d->variable_count == 0 || !resolved)
        shown = raw;
    *out_result = str_dup(d->result ? d->result : "");
    *out_expression = str_dup(shown.c_str());
    // Both texts or neither: if one copy fails the other is freed, so the caller has nothing to
    // release after a 0.
    if (!*out_result || !*out_expression) {
        str_free(out_result);
        str_free(out_expression);
        return 0;
    }
    return 1;
}

int calc_get_text(FigObject* calculator, char** out)
{
    const CalculatorData* d = calc_data(calculator);
    if (!d || !out)
        return acc_fail(out);
    return acc_copy_text(d->expression ? d->expression : "0", out);
}

int calc_get_options(CalcOptions* out, FigObject* calculator)
{
    const CalculatorData* d = calc_data(calculator);
    if (!out)
        return 0;
    if (!d) {
        *out = CalcOptions{};
        return 0;
    }
    *out = CalcOptions{d->keyboard,    d->phone_order, d->mode_toggle, d->auto_evaluate,
                       d->show_values, d->decimals,    d->approximate};
    return 1;
}

int calc_set_options(const CalcOptions* options, FigObject* calculator)
{
    CalculatorData* d = calc_data(calculator);
    if (!d || !options)
        return 0;
    // Flags are reduced to 0 or 1 and the decimals limited to their range. The approximate field
    // is not taken over, as it is an outcome of the evaluation. The result text keeps its old
    // decimals until the next evaluation.
    d->keyboard = options->keyboard ? 1 : 0;
    d->phone_order = options->phone_order ? 1 : 0;
    d->mode_toggle = options->mode_toggle ? 1 : 0;
    d->auto_evaluate = options->auto_evaluate ? 1 : 0;
    d->show_values = options->show_values ? 1 : 0;
    d->decimals = options->decimals < 0 ? 0 : options->decimals > CALC_MAX_DECIMALS ? CALC_MAX_DECIMALS
                                                                                     : options->decimals;
    calc_layout(d);
    return acc_changed(calculator);
}

// ---- Values ----------------------------------------------------------------------------------

int calc_evaluate(int* out_parsed, const char* text, int32_t count, FigObject* const* variables, ExprValue* out)
{
    // Set apart from the answer so that evaluate_now can tell text that does not parse from text
    // that parses but has no value.
    if (out_parsed)
        *out_parsed = 0;
    if (!out)
        return 0;
    *out = expr_value_zero();
    if (!text || count < 0 || (count > 0 && !variables))
        return 0;
    // The fraction sign is computed as a division, "1:4" as "1/4". Only this copy changes, so the
    // expression keeps its ":".
    std::string source(text);
    for (char& c : source)
        if (c == ':')
            c = '/';
    Expression e;
    expr_init(&e);
    int ok = expr_parse(&e, source.c_str()) == 1 && e.root;
    if (out_parsed)
        *out_parsed = ok;
    int32_t names = 0;
    if (ok)
        expr_variable_count(&e, &names);
    for (int32_t i = 0; ok && i < names; ++i) {
        char* name = nullptr;
        // Every name must be "$" and one letter, with upper and lower case meaning the same
        // variable. With two variables "$b" is accepted and "$c" fails, since its index 2 is not
        // below the count.
        ok = expr_variable_name(i, &e, &name) && std::strlen(name) == 2 && name[0] == '$' && is_letter(name[1]);
        const int32_t index = ok ? (name[1] | 0x20) - 'a' : -1;
        ok = ok && index < count;
        const NumberValue* n = ok ? obj_number_value(variables[index]) : nullptr;
        ok = ok && n;
        // One undefined variable makes the whole value undefined, and that is a success: the
        // result line shows the indeterminate token and no error is raised.
        if (ok && n->status != NUMBER_ORDINARY) {
            mem_free(name);
            expr_free(&e);
            *out = expr_value_undefined();
            return 1;
        }
        if (ok) {
            const ExprValue v = value_of(n);
            ok = expr_set_variable(name, &v, &e);
        }
        mem_free(name);
    }
    if (ok) {
        // An infinite or undefined outcome counts as no value, and the output then goes back to
        // zero below.
        ok = expr_evaluate(nullptr, &e, out) == 1 && out->number.status == NUMBER_ORDINARY &&
             std::isfinite(out->number.value);
    }
    expr_free(&e);
    if (!ok)
        *out = expr_value_zero();
    return ok;
}

int calc_format_result(const ExprValue* value, char** out, int* out_big, int* out_boolean, int32_t decimals)
{
    if (out_big)
        *out_big = 0;
    if (out_boolean)
        *out_boolean = 0;
    if (!value || !out)
        return 0;
    *out = nullptr;
    const NumberValue& n = value->number;
    std::string text;
    // The status is tested first because the other fields mean nothing for an undefined number.
    if (n.status != NUMBER_ORDINARY) {
        text = kTokenIndeterminate;
    } else if (n.value_type == NUMBER_BOOLEAN) {
        text = n.value != 0 ? kTokenTrue : kTokenFalse;
        if (out_boolean)
            *out_boolean = 1;
    } else if (value->has_remainder) {
        // If either part is too big the whole result becomes the big token.
        if (is_big(n.value) || is_big(value->remainder)) {
            text = kTokenBig;
            if (out_big)
                *out_big = 1;
        } else {
            // The remainder is written with the type and unit of the quotient. A quotient of 3
            // with remainder 2 reads "3 (r 2)".
            NumberValue r = n;
            r.value = value->remainder;
            text = number_text(n, kBasicDecimals) + " (r " + number_text(r, kBasicDecimals) + ")";
        }
    } else if (is_big(n.value)) {
        text = kTokenBig;
        if (out_big)
            *out_big = 1;
    } else {
        text = number_text(n, decimals < 0 ? 0 : decimals);
    }
    *out = str_dup(text.c_str());
    return *out ? 1 : 0;
}

// ---- Typed accessors -----------------------------------------------------------------------

int obj_get_calculator_position(FigObject* obj, Vec2* out)
{
    const CalculatorData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = Vec2{d->x, d->y};
    return 1;
}

int obj_get_calculator_size(FigObject* obj, double* out_width, double* out_height)
{
    const CalculatorData* d = current_data(obj);
    if (!d || !out_width || !out_height)
        return acc_fail(out_width, out_height);
    *out_width = d->width;
    *out_height = d->height;
    return 1;
}

int obj_get_calculator_frame(FigObject* obj, Vec2* out_quad)
{
    const CalculatorData* d = current_data(obj);
    if (!d || !out_quad)
        return acc_fail_quad(out_quad);
    return calc_get_corners(out_quad, d);
}

int obj_get_calculator_settings(FigObject* obj, int32_t* out_words)
{
    CalcOptions o{};
    if (!out_words || !calc_get_options(&o, obj)) {
        for (int i = 0; out_words && i < CALCULATOR_SETTINGS_WORDS; ++i)
            out_words[i] = 0;
        return 0;
    }
    // The order of the words is what callers index by, so it must not change when CalcOptions
    // does.
    const int32_t words[CALCULATOR_SETTINGS_WORDS] = {o.keyboard,    o.phone_order, o.mode_toggle, o.auto_evaluate,
                              o.show_values, o.decimals,    o.approximate};
    std::memcpy(out_words, words, sizeof words);
    return 1;
}

int obj_get_calculator_text(FigObject* obj, char** out)
{
    if (!current_data(obj))
        return acc_fail(out);
    return calc_get_text(obj, out);
}

int obj_get_calculator_variables(FigObject* obj, char** out_names, char** out_values)
{
    if (!current_data(obj) || !out_names || !out_values)
        return acc_fail(out_names, out_values);
    // The outputs cross over: the first parameter of calc_display_texts is the result, which goes
    // to out_values, and the second is the shown expression, which goes to out_names.
    return calc_display_texts(out_values, out_names, obj);
}

FigObject* const* obj_get_calculator_operands(FigObject* obj, int32_t* out_count)
{
    const CalculatorData* d = calc_data(obj);
    // The array handed out is the calculator's own. It must not be freed, and it is good only
    // until a variable is added or removed.
    if (!d || !out_count || d->variable_count == 0) {
        acc_clear(out_count);
        return nullptr;
    }
    *out_count = d->variable_count;
    return d->variables;
}

bool obj_calculator_ready(FigObject* obj)
{
    const CalculatorData* d = calc_data(obj);
    // The blank test matters because a cleared calculator usually has the result "0", which alone
    // would look ready.
    return d && !d->error && !calc_is_blank(obj) && d->result && *d->result;
}

int obj_calculator_enter_number(FigObject* obj, FigObject* number)
{
    return calc_add_object(obj, number);
}

// ---- Figure services ------------------------------------------------------------------------

int fig_take_calculator_settings(Figure* fig)
{
    CalcOptions o{};
    if (!fig || !calc_get_options(&o, fig->calculator_object))
        return 0;
    fig->calculator_mode = o.show_values;
    fig->calculator_settable_mode = o.mode_toggle;
    fig->calculator_precision = o.decimals;
    return 1;
}

int fig_calculator_result_is_new(FigObject* calculator, ObjectList* list, char** out_text)
{
    if (out_text)
        *out_text = nullptr;
    const CalculatorData* d = calc_data(calculator);
    if (!d || !list || !out_text || !obj_calculator_ready(calculator))
        return 0;
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        if (!obj_is_built_number(obj) || obj_get_build_subtype(obj) != SUB_CALCULATOR_RESULT)
            continue;
        const BuiltNumberData* built = static_cast<BuiltNumberData*>(obj_kind_data(obj));
        // Both must match: the same formula over other numbers, or over the same numbers in
        // another order, is a different result.
        if (str_equal(built->formula, d->expression) && same_parents(obj, d))
            return 0;
    }
    return str_dup_to(d->expression, out_text);
}

// ---- Family operations ----------------------------------------------------------------------

extern const CalculatorServices calculator_services;
// The extern declaration above gives this constant external linkage; a constexpr object at
// namespace scope would otherwise be visible in this source only.
constexpr CalculatorServices calculator_services = {services_handle_key, services_set_position, services_evaluate,
                                                    services_apply_settings};

// Built at compile time from an empty table, so operations not listed here stay null.
constexpr FamilyOps calculator_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = calculator_compute;
    ops.emit = calculator_emit;
    ops.meets_rect = calculator_meets_rect;
    ops.hit_part = calculator_hit;
    ops.distance = calculator_distance;
    ops.parents_valid = calculator_parents_valid;
    ops.copy_data = calculator_copy_data;
    ops.free_data = calculator_free;
    ops.follow_member = calculator_follow_member;
    ops.remove_member = calculator_remove_member;
    return ops;
}();

// ---- Figure services ------------------------------------------------------------------------

int fig_copy_calculator_modes(FigObject* calculator, Figure* fig)
{
    CalcOptions options = {};
    if (!fig || !calc_data(calculator) || !calc_get_options(&options, calculator))
        return 0;
    fig->calculator_mode = options.show_values ? 1 : 0;
    fig->calculator_settable_mode = options.mode_toggle ? 1 : 0;
    fig->calculator_precision = options.decimals;
    return 1;
}

int fig_calculator_send_clear(Figure* fig, FigObject* calculator)
{
    if (!fig || !calc_data(calculator))
        return 0;
    // A recorded step replays the keys pressed since the last clear.
    if (fig->sequence_recording)
        fig_reset_pending_list(fig);
    return calc_handle_key(calculator, CALC_KEY_CLEAR, nullptr, 0);
}

int fig_attach_calculator_result(FigObject* calculator, FigObject* number, Figure* fig)
{
    if (!fig || !calc_data(calculator) || !number || fig_is_edit_locked(fig, number))
        return 0;
    // The figure remembers the number only after the link succeeded, so a refused number does not
    // replace the previous result.
    if (!calc_link_number(number, calculator))
        return 0;
    fig->calculator_result = number;
    return 1;
}
