// Calculator keys: how each key edits the expression, the result line and
// its tokens, decimals, variables and the error state, and the key names
// that replay a typed text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calculator_fixture.h"
#include "kernel/number_constructors.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expr_value.h"
#include "support/test_lcg.h"

namespace {

// Most tests here press named keys on a fresh calculator, then compare the expression, the result
// line and flags such as approximate and error. The table of cases covers single editing rules,
// and the tests after it take up variables, their limit and result formatting. The replay tests go
// the other way: calc_key_names turns the step from a current text to a target text into key
// names, and typing those names must rebuild the target. The random test joins both halves, so a
// change in how keys edit the text shows up there as well.
struct KeyCase {
    const char* name;
    int32_t keyboard;
    int32_t decimals;
    std::vector<const char*> keys;  // key names, "VAR" drops a new number of value 2
    const char* expression;
    const char* result;
    int approximate;
};

// Each row gets its own fixture object, so no row sees the text, decimals or error state that
// another has left.
class CalculatorKeys : public CalculatorFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CalculatorKeys, EditTheExpressionAndTheResult)
{
    // The options go in before the first key, because the keyboard and the decimals decide how the
    // result is rounded. The ASSERTs inside press end only press itself, so after a refused key
    // the loop still types the remaining ones and the comparisons below run as well.
    const KeyCase& c = GetParam();
    set_keyboard(c.keyboard, c.decimals);
    for (const char* key : c.keys)
        press(key);
    EXPECT_EQ(expression(), c.expression);
    EXPECT_EQ(result(), c.result);
    EXPECT_EQ(data()->approximate, c.approximate);
}

// An unfinished text such as "2*" has an empty result, while "2." still reads as 2. The
// approximate flag is 1 where rounding changed the value: 2/3 gives 0.67 on the basic keyboard
// despite its 5 decimals, and 0.7 on the scientific one with 1. The tie 1/4 = 0.25 goes to the
// even digit, 0.2. Ten million is still written out, but 12345678 becomes a token with the flag at
// 0. After 1/0+ the first 5 is refused; DELETE lifts the error, and the next 5 leads to 1/5.
const KeyCase kKeyCases[] = {
    {"ZeroThenFive", 0, 1, {"5"}, "5", "5", 0},
    {"MinusFirst", 0, 1, {"-"}, "-", "", 0},
    {"PointTwice", 0, 1, {"2", ".", "."}, "2.", "2", 0},
    {"DoubleSlashIsIntegerDivision", 0, 1, {"8", "/", "/", "3"}, "8#3", "2 (r 2)", 0},
    {"IntegerDivisionNeedsWholeOperands", 0, 1, {"7", ".", "5", "/", "/", "2"}, "7.5#2", "", 0},
    {"OperatorReplacesOperator", 0, 1, {"2", "+", "*"}, "2*", "", 0},
    {"DanglingPointGoesBeforeOperator", 0, 1, {"3", ".", "+"}, "3+", "", 0},
    {"DeleteTakesAWholeFunction", 1, 1, {"SIN", "DELETE"}, "0", "0", 0},
    {"BasicKeyboardShowsTwoDecimals", 0, 5, {"2", "/", "3"}, "2/3", "0.67", 1},
    {"ScientificKeyboardShowsItsDecimals", 1, 1, {"2", "/", "3"}, "2/3", "0.7", 1},
    {"ATieGoesToTheEvenDigit", 1, 1, {"1", "/", "4"}, "1/4", "0.2", 1},
    {"BigValues", 0, 1, {"1", "2", "3", "4", "5", "6", "7", "8"}, "12345678", "<big_scalar/>", 0},
    {"TenMillionIsStillANumber", 0, 1, {"1", "0", "0", "0", "0", "0", "0", "0"}, "10000000", "10000000", 0},
    {"ASmallNegativeKeepsItsSign", 1, 1, {"-", "0", ".", "0", "4"}, "-0.04", "-0", 1},
    {"InverseSine", 1, 1, {"INVERT_FUNCS", "SIN", "1", ")"}, "arcsin(1)", "90\xC2\xB0", 0},
    {"CloseNeedsAnOpenBracket", 0, 1, {"2", ")"}, "2", "2", 0},
    {"DegreesAfterANumber", 1, 1, {"SIN", "3", "0", "DEGREE", ")"}, "sin(30\xC2\xB0)", "0.5", 0},
    {"DeletePiAsOne", 1, 1, {"2", "*", "PI", "DELETE"}, "2*", "", 0},
    {"AnErrorBlocksUntilDelete", 0, 1, {"1", "/", "0", "+", "5", "DELETE", "5"}, "1/5", "0.2", 0},
    {"ClearEndsAnError", 0, 1, {"1", "/", "0", "+", "CLEAR", "4"}, "4", "4", 0},
    {"FractionKeyReadsAsDivision", 1, 2, {"3", "FRAC", "4"}, "3:4", "0.75", 0},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CalculatorKeys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// The refused 7 still counts as handled, since press requires calc_handle_key to return 1; only
// the unchanged expression shows the refusal. DELETE is what clears the error flag.
TEST_F(CalculatorFixture, AnErrorShowsItsTokenAndRefusesDigits)
{
    for (const char* key : {"1", "/", "0", "+"})
        press(key);
    EXPECT_EQ(result(), "<error/>");
    EXPECT_EQ(data()->error, 1);
    press("7");
    EXPECT_EQ(expression(), "1/0+");
    press("DELETE");
    EXPECT_EQ(data()->error, 0);
}

TEST_F(CalculatorFixture, DecimalsStayWithinZeroToSeven)
{
    // Ten presses are more than the seven steps between the limits, so the later ones try to pass
    // the limit and must leave the value there.
    for (int i = 0; i < 10; ++i)
        press("PRECISION_PLUS");
    EXPECT_EQ(data()->decimals, 7);
    for (int i = 0; i < 10; ++i)
        press("PRECISION_MINUS");
    EXPECT_EQ(data()->decimals, 0);
}

TEST_F(CalculatorFixture, NumbersBecomeVariables)
{
    FigObject* a = number(3);
    FigObject* b = number(4);
    press("2");
    press("*");
    ASSERT_EQ(calc_add_object(calculator, a), 1);
    press("+");
    ASSERT_EQ(calc_add_object(calculator, b), 1);
    EXPECT_EQ(expression(), "2*$a+$b");
    // With a = 3 and b = 4 this is 2*3+4 = 10; once a is set to 5 and recomputed it becomes 2*5+4
    // = 14, with no further key pressed.
    EXPECT_EQ(result(), "10");
    EXPECT_EQ(obj_linked_calculator(a), calculator);
    obj_set_number_value(a, 5);
    obj_recompute(a);
    EXPECT_EQ(result(), "14");
    char* names = nullptr;
    char* values = nullptr;
    // Both strings belong to the caller, so they are freed before the same pointers are filled
    // again. The first call shows the variables' values; after the mode key the same string
    // carries their letters.
    ASSERT_EQ(calc_display_texts(&values, &names, calculator), 1);
    EXPECT_STREQ(names, "2*<var_value>5</var_value>+<var_value>4</var_value>");
    mem_free(names);
    mem_free(values);
    press("EXPRESSION_DISPLAY_MODE");
    ASSERT_EQ(calc_display_texts(&values, &names, calculator), 1);
    EXPECT_STREQ(names, "2*<var_name>a</var_name>+<var_name>b</var_name>");
    mem_free(names);
    mem_free(values);
    // One DELETE takes the whole "$b", not just its last character, and it also drops the variable
    // and its link to the calculator.
    press("DELETE");
    EXPECT_EQ(expression(), "2*$a+");
    EXPECT_EQ(data()->variable_count, 1);
    EXPECT_EQ(obj_linked_calculator(b), nullptr);
}

// A variable's link to its calculator lives in its rare fields: when memory
// runs out at any step of adding it, the number is either a variable and
// linked or neither.
TEST_F(CalculatorFixture, AVariableAddedWhenMemoryRunsOutIsWhollyOneOrNot)
{
    for (int64_t successes = 0; successes < 4; ++successes) {
        SCOPED_TRACE(successes);
        // The number is made before the failure is armed, and mem_fail_after(-1) disarms it before
        // the checks, so only calc_add_variable runs short of memory.
        FigObject* n = number(successes);
        const int32_t before = data()->variable_count;
        mem_fail_after(successes);
        const int added = calc_add_variable(calculator, n);
        mem_fail_after(-1);
        EXPECT_EQ(data()->variable_count, before + added);
        EXPECT_EQ(obj_linked_calculator(n), added ? calculator : nullptr);
    }
}

TEST_F(CalculatorFixture, AnUndefinedVariableGivesTheIndeterminateToken)
{
    FigObject* a = number(3);
    press("+");
    ASSERT_EQ(calc_add_object(calculator, a), 1);
    // The record is copied and only its status changed, so the old value 3 stays in it; the token
    // must therefore come from the status. Pressing "=" has the expression evaluated with the new
    // record.
    NumberValue undefined = *obj_number_value(a);
    undefined.status = NUMBER_UNDEFINED;
    ASSERT_EQ(obj_set_number_record(a, &undefined), 1);
    press("=");
    EXPECT_EQ(result(), "<indeterminate_scalar/>");
}

TEST_F(CalculatorFixture, ATwentySeventhVariableIsRefused)
{
    // A plus goes before each number, the refused one included, so the refusal comes from the
    // count and not from a missing operator. The limit of 26 equals the number of single letters
    // available for names like $a.
    press("0");
    for (int i = 0; i < 26; ++i) {
        press("+");
        ASSERT_EQ(calc_add_object(calculator, number(i)), 1) << i;
    }
    press("+");
    EXPECT_FALSE(calc_accepts_value(calculator, number(99)));
    EXPECT_EQ(calc_add_variable(calculator, number(99)), 0);
    EXPECT_EQ(data()->variable_count, 26);
}

TEST(CalculatorResults, FormatValuesAndTokens)
{
    // A tie is judged on the decimal value: 0.35 and 0.45 both give 0.4. The stored doubles lie
    // just below 0.35 and just above 0.45, so rounding their exact binary values would give 0.3
    // and 0.5. A small negative keeps its sign as "-0", and the big token depends on magnitude, so
    // -1e8 gets it too.
    struct Row {
        double value;
        int32_t type;
        int32_t dimension;
        int32_t decimals;
        const char* text;
    } rows[] = {
        {2.5, NUMBER_PLAIN, 0, 2, "2.5"},        {3.0, NUMBER_PLAIN, 0, 2, "3"},
        {0.00000001, NUMBER_PLAIN, 0, 3, "0"},   {-0.04, NUMBER_PLAIN, 0, 1, "-0"},
        {0.35, NUMBER_PLAIN, 0, 1, "0.4"},        {0.45, NUMBER_PLAIN, 0, 1, "0.4"},       {45, NUMBER_DEGREES, 0, 1, "45\xC2\xB0"},
        {2, NUMBER_PLAIN, 2, 1, "2 cm\xC2\xB2"}, {1, NUMBER_BOOLEAN, 0, 1, "<boolean_true/>"},
        {-1e8, NUMBER_PLAIN, 0, 1, "<big_scalar/>"},
    };
    for (const Row& r : rows) {
        ExprValue v = expr_value_zero();
        v.number.value = r.value;
        v.number.value_type = r.type;
        v.number.dimension = r.dimension;
        char* text = nullptr;
        ASSERT_EQ(calc_format_result(&v, &text, nullptr, nullptr, r.decimals), 1);
        EXPECT_STREQ(text, r.text) << r.value;
        mem_free(text);
    }
}

// ---- Replay key lists ----------------------------------------------------------------------

std::vector<std::string> names_of(const char* current, const char* target, Figure* fig = nullptr)
{
    StrList list{};
    EXPECT_EQ(calc_key_names(fig, current, target, &list), 1);
    // The names are copied into strings of their own before the list is cleared. With no figure
    // given, there are no replay variables to compare and the letters alone count.
    std::vector<std::string> names(list.items, list.items + list.count);
    str_list_clear(&list);
    return names;
}

TEST(CalculatorReplay, KeyNamesTypeTheDifference)
{
    using V = std::vector<std::string>;
    // Only the difference is typed. One key covers "sin(" and so one DELETE removes it, "#" takes
    // two slashes, and "arcsin(" needs the inverse switch first. With no common start, as from "5"
    // to "$b[12]:3", the list begins with CLEAR, and the bracketed part after the letter yields no
    // key.
    EXPECT_EQ(names_of("0", "arcsin(2)#3"), (V{"INVERT_FUNCS", "SIN", "2", ")", "/", "/", "3"}));
    EXPECT_EQ(names_of("2+", "2+sqrt(pi"), (V{"SQRT", "PI"}));
    EXPECT_EQ(names_of("2+sin(", "2"), (V{"DELETE", "DELETE"}));
    EXPECT_EQ(names_of("5", "$b[12]:3"), (V{"CLEAR", "VAR_2", "FRAC", "3"}));
    EXPECT_EQ(names_of("7", "7"), V{});
    EXPECT_EQ(calc_key_code("FRAC"), CALC_KEY_FRACTION);
    EXPECT_EQ(calc_key_code("ALG"), CALC_AREA_DISPLAY_MODE);
    EXPECT_EQ(calc_key_code("INVERT_FUNCS"), CALC_KEY_INVERT);
    // A VAR_n name has no key code; its index comes from calc_var_key_index, which gives 0 for
    // anything else. The fixture's retype therefore asks for the index first.
    EXPECT_EQ(calc_key_code("VAR_3"), 0);
    EXPECT_EQ(calc_var_key_index("VAR_3"), 3);
    EXPECT_EQ(calc_var_key_index("VARX"), 0);
}

// While a sequence replays a calculation, a letter bound to another object
// in the replay than in the replayed input is typed again.
TEST_F(CalculatorFixture, ReplayedLettersStandForTheirObjects)
{
    using V = std::vector<std::string>;
    FigObject* x = number(2);
    FigObject* y = number(3);
    FigObject* const both[] = {x, y};
    FigObject* const swapped[] = {y, x};
    // The target's letters always refer to {x, y}, the current text's letters to the replayed
    // list. With the swapped list the current $a is y but the target's is x, so even equal texts
    // are cleared and retyped. Going from "2" to "2+$b" needs no CLEAR, as the current text holds
    // no letter that could differ.
    struct Case {
        const char* current;
        const char* target;
        FigObject* const* replayed;
        V names;
    } cases[] = {
        {"$a+1", "$a+1", both, V{}},
        {"$a+1", "$a+1", swapped, V{"CLEAR", "VAR_1", "+", "1"}},
        {"$a+", "$a+$b", both, V{"VAR_2"}},
        {"$a+$b", "$a+", swapped, V{"CLEAR", "VAR_1", "+"}},
        {"2", "2+$b", swapped, V{"+", "VAR_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.target);
        ASSERT_EQ(calc_set_replay_variables(fig(), 2, both, 2, c.replayed), 1);
        EXPECT_EQ(names_of(c.current, c.target, fig()), c.names);
    }
    // The count of 27 must be refused before any entry is read, since the array passed holds only
    // two. A count of 1 without a list is refused too.
    EXPECT_EQ(calc_set_replay_variables(fig(), 27, both, 2, both), 0);
    EXPECT_EQ(calc_set_replay_variables(fig(), 1, nullptr, 0, nullptr), 0);

    // A deleted variable leaves its letter bound to nothing, and the names
    // are still made.
    ASSERT_EQ(calc_set_replay_variables(fig(), 2, both, 2, swapped), 1);
    ASSERT_EQ(fig_delete_object(&y, fig()), 1);
    // y stands first in the swapped list and second in the input's, so its deletion empties a
    // different slot in each.
    EXPECT_EQ(fig()->replay_variables[0], nullptr);
    EXPECT_EQ(fig()->replay_input_variables[1], nullptr);
    names_of("$a+$b", "$a", fig());

    // Without a replay list the letters alone count.
    ASSERT_EQ(calc_set_replay_variables(fig(), 0, nullptr, 0, nullptr), 1);
    EXPECT_EQ(names_of("$a+1", "$a+1", fig()), V{});
}

// Texts reached by random keys (numbers dropped as variables) are retyped
// exactly by their key names from "0", and from a prefix by the rest only;
// the result line is the formatted value of the evaluated text.
TEST_F(CalculatorFixture, KeyNamesRetypeWhatRandomKeysTyped)
{
    static const int32_t kKeys[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18, 19,
                                    20, 21, 22, 23, 24, 25, 26, 27, 28, 37, 138};
    std::vector<FigObject*> numbers;
    for (int i = 0; i < 4; ++i)
        numbers.push_back(number(i + 2));
    // The fixed seed draws the same keys on every run, so a failing text can be reproduced.
    Lcg random{49};
    // The 3 decimals must match the 3 given to calc_format_result below, or the result lines would
    // differ by rounding alone.
    set_keyboard(1, 3);
    int compared = 0;
    for (int round = 0; round < 200; ++round) {
        press("CLEAR");
        const int length = 1 + int(random.next() % 12);
        for (int i = 0; i < length; ++i) {
            const int32_t key = kKeys[random.next() % (sizeof kKeys / sizeof kKeys[0])];
            if (key == CALC_KEY_VARIABLE)
                calc_add_object(calculator, numbers[random.next() % numbers.size()]);
            else
                calc_handle_key(calculator, key, nullptr, 0);
        }
        // An error makes the calculator refuse digits, so such a text could not be retyped key by
        // key.
        if (data()->error)
            continue;
        const std::string typed = expression();
        // The list is copied because CLEAR is pressed before retyping, and VAR_n must still find
        // the object that had the letter.
        std::vector<FigObject*> variables(data()->variables, data()->variables + data()->variable_count);
        ExprValue value;
        int parsed = 0;
        // An unfinished text does not evaluate and skips the result check, but its retyping is
        // still tested.
        if (calc_evaluate(&parsed, typed.c_str(), int32_t(variables.size()), variables.data(), &value)) {
            char* text = nullptr;
            calc_format_result(&value, &text, nullptr, nullptr, 3);
            EXPECT_EQ(result(), text) << typed;
            mem_free(text);
        }
        const size_t cut = typed.size() / 2;
        for (const std::string& from : {std::string("0"), typed.substr(0, cut)}) {
            // A text of one character has an empty first half, which leaves only the start from
            // "0".
            if (from != "0" && (from.empty() || typed.compare(0, from.size(), from) != 0))
                continue;
            press("CLEAR");
            // The inverse switch is the calculator's state, not the text's.
            if (data()->inverse)
                press("INVERT_FUNCS");
            if (from != "0" && !retype(names_of("0", from.c_str()), variables))
                continue;
            // The cut may fall inside a function name or a variable, and keys cannot type such a
            // half; those starts are skipped instead of failing.
            if (expression() != from)
                continue;
            retype(names_of(from.c_str(), typed.c_str()), variables);
            EXPECT_EQ(expression(), typed) << "from \"" << from << "\"";
            ++compared;
        }
    }
    // Each of the 200 rounds can add up to two comparisons. This bound keeps the test from passing
    // when the skips above leave out most of them.
    EXPECT_GT(compared, 200);
}

}  // namespace
