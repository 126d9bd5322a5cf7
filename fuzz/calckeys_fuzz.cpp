// Calculator keys from outside (recorded sequences, typed keys): any run of
// key codes, typed characters, dropped numbers and loaded expressions must
// keep the calculator whole. The bytes read as a program: a byte below 141
// presses that key code (138 and 139 with one of three numbers, the next
// byte choosing which), 200 types the next byte as a character, 201 deletes
// one of the numbers, 202 loads the rest of the input as an expression over
// the numbers still there; any other byte changes the keyboard settings.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/figure.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// What every key leaves: texts present, settings in range, every variable
// recording this calculator, and the replay names retyping the text.
void check_whole(FigObject* calc)
{
    const CalculatorData* d = calc_data(calc);
    check(d && d->expression && d->result);
    check(d->decimals >= 0 && d->decimals <= CALC_MAX_DECIMALS);
    check(d->variable_count >= 0 && d->variable_count <= CALC_MAX_VARIABLES);
    for (int32_t i = 0; i < d->variable_count; ++i)
        check(d->variables[i] && obj_linked_calculator(d->variables[i]) == calc);
    check(d->area_count > 0 && d->area_count <= CALC_MAX_AREAS);
    char* result = nullptr;
    char* shown = nullptr;
    check(calc_display_texts(&result, &shown, calc) == 1);
    mem_free(result);
    mem_free(shown);
    StrList names{};
    check(calc_key_names(nullptr, "0", d->expression, &names) == 1);
    for (int32_t i = 0; i < names.count; ++i)
        check(calc_key_code(names.items[i]) != 0 || calc_var_key_index(names.items[i]) > 0);
    str_list_clear(&names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    Figure* fig = fig_new();
    if (!fig)
        return 0;
    FigObject* calc = obj_create_calculator(fig->objects);
    FigObject* numbers[3] = {};
    for (int i = 0; i < 3; ++i)
        numbers[i] = obj_create_freenumber(fig->objects, i * 2.5 - 1);
    check(calc != nullptr);
    for (size_t at = 0; at < size; ++at) {
        const uint8_t b = data[at];
        const uint8_t next = at + 1 < size ? data[at + 1] : 0;
        if (b == 138 || b == 139) {
            FigObject* operand = numbers[next % 3];
            ++at;
            check(calc_handle_key(calc, b, operand, 0) == (operand ? 1 : 0));
        } else if (b < 141) {
            const int answer = calc_handle_key(calc, b, nullptr, 0);
            check(answer == ((b >= 1 && b <= 37) || b == 140 ? 1 : 0));
        } else if (b == 200) {
            check(calc_handle_key(calc, CALC_KEY_CHARACTER, nullptr, char(next)) == 1);
            ++at;
        } else if (b == 201) {
            FigObject*& victim = numbers[next % 3];
            ++at;
            if (victim)
                obj_delete(fig->objects, &victim, nullptr, nullptr);
            victim = nullptr;
        } else if (b == 202) {
            const std::string text(reinterpret_cast<const char*>(data + at + 1), size - at - 1);
            FigObject* kept[3];
            int32_t count = 0;
            for (FigObject* n : numbers)
                if (n)
                    kept[count++] = n;
            calc_set_expression(text.c_str(), calc, count, kept);
            at = size;
        } else {
            CalcOptions o{};
            calc_get_options(&o, calc);
            o.keyboard = b & 1;
            o.phone_order = (b >> 1) & 1;
            o.auto_evaluate = (b >> 2) & 1;
            o.decimals = (b >> 3) & 15;
            check(calc_set_options(&o, calc) == 1);
        }
        check_whole(calc);
    }
    fig_free(&fig);
    return 0;
}
