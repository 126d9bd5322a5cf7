// A figure with one drawable layer, as the tools build on, and small helpers
// to read numbers back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/layered_figure.h"

class NumberTest : public LayeredFigureTest {
protected:
    void move(FigObject* p, Vec2 to)
    {
        ASSERT_EQ(obj_set_free_point(&to, p, 0), 1);
        obj_mark_changed(p);
    }
    FigObject* number(double value) { return placed(obj_create_freenumber(list, value)); }
    FigObject* boolean(bool value)
    {
        FigObject* n = number(value ? 1.0 : 0.0);
        obj_number_value(n)->value_type = NUMBER_BOOLEAN;
        return n;
    }

    // The current record of a number; status undefined when it has none.
    static NumberValue record(FigObject* n)
    {
        NumberValue r = {};
        if (!obj_get_number_value(n, &r))
            r.status = NUMBER_UNDEFINED;
        return r;
    }
    static std::string text(FigObject* n)
    {
        char* t = nullptr;
        EXPECT_EQ(obj_number_to_text(n, nullptr, &t), 1);
        std::string s = t ? t : "";
        str_free(&t);
        return s;
    }
};
