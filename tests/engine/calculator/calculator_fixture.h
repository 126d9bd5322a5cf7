// A figure with its calculator, keys pressed by name, numbers to drop on
// it, and the two lines read back as strings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "objects/calculator_kind.h"

class CalculatorFixture : public ::testing::Test {
protected:
    Figure* figure = fig_new();
    FigObject* calculator = obj_create_calculator(figure->objects);

    ~CalculatorFixture() override { fig_free(&figure); }

    Figure* fig() { return figure; }
    CalculatorData* data() { return calc_data(calculator); }
    std::string expression() { return data()->expression ? data()->expression : "(null)"; }
    std::string result() { return data()->result ? data()->result : "(null)"; }

    void press(const char* name)
    {
        const int32_t code = calc_key_code(name);
        ASSERT_NE(code, 0) << name;
        ASSERT_EQ(calc_handle_key(calculator, code, nullptr, 0), 1) << name;
    }
    // Keyboard and decimals, the other settings as they are.
    void set_keyboard(int32_t keyboard, int32_t decimals)
    {
        CalcOptions o{};
        calc_get_options(&o, calculator);
        o.keyboard = keyboard;
        o.decimals = decimals;
        ASSERT_EQ(calc_set_options(&o, calculator), 1);
    }
    FigObject* number(double value)
    {
        FigObject* n = obj_create_freenumber(figure->objects, value);
        EXPECT_NE(n, nullptr);
        return n;
    }
    // Presses the named keys, "VAR_n" dropping variables[n − 1]: false when
    // a name names no key or variable.
    bool retype(const std::vector<std::string>& names, const std::vector<FigObject*>& variables)
    {
        for (const std::string& name : names) {
            const int32_t var = calc_var_key_index(name.c_str());
            if (var > 0) {
                if (var > int32_t(variables.size()))
                    return false;
                calc_add_object(calculator, variables[size_t(var - 1)]);
                continue;
            }
            const int32_t code = calc_key_code(name.c_str());
            if (!code)
                return false;
            calc_handle_key(calculator, code, nullptr, 0);
        }
        return true;
    }
};
