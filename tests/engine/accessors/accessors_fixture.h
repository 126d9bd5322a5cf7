// A figure with helpers that build objects of any kind directly, so that
// the getters and setters can be checked on every kind they accept or
// refuse.
#pragma once

#include <initializer_list>

#include "kernel/graph.h"
#include "kernel/number_value.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "support/kernel_fixture.h"

class AccessorsTest : public KernelTest {
protected:
    // Room for the record of any kind.
    static constexpr size_t DATA_SIZE = 1024;

    FigObject* raw(int32_t kind, std::initializer_list<FigObject*> parents = {})
    {
        return object(kind, DATA_SIZE, parents);
    }

    FigObject* free_point(double x, double y)
    {
        FigObject* p = raw(KIND_FREE_POINT);
        static_cast<FreePointData*>(obj_kind_data(p))->position = Vec2{x, y};
        return p;
    }

    FigObject* built_point(int32_t subtype, std::initializer_list<FigObject*> parents)
    {
        FigObject* p = raw(KIND_BUILT_POINT, parents);
        static_cast<BuiltPointData*>(obj_kind_data(p))->subtype = subtype;
        return p;
    }

    FigObject* free_number(double value, int32_t decimals = 2)
    {
        FigObject* n = raw(KIND_FREE_NUMBER);
        obj_number_value(n)->value = value;
        obj_number_value(n)->decimals = decimals;
        return n;
    }

    FigObject* built_number(int32_t subtype, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* n = raw(KIND_BUILT_NUMBER, parents);
        static_cast<BuiltNumberData*>(obj_kind_data(n))->subtype = subtype;
        return n;
    }

    // A line-like object of a kind built from two points.
    FigObject* line(int32_t kind, FigObject* a, FigObject* b) { return raw(kind, {a, b}); }

    // A line or ray by a point and a direction (kinds 10, 12).
    FigObject* line_by_direction(int32_t kind, FigObject* at, Vec2 direction)
    {
        FigObject* l = raw(kind, {at});
        obj_line_geometry(l)->direction = direction;
        return l;
    }

    // A coordinate system on an origin point, with its axes.
    FigObject* coordsystem(FigObject* origin, Vec2 axis1, Vec2 axis2)
    {
        FigObject* cs = raw(KIND_COORDSYS_1P, {origin});
        obj_init_coordsystem_data(cs);
        obj_set_coordsystem_axes_data(cs, &axis1, &axis2);
        return cs;
    }

    FigObject* axis(FigObject* cs, int32_t index)
    {
        FigObject* a = raw(KIND_AXIS, {cs});
        obj_line_geometry(a)->axis_index = index;
        return a;
    }

    // Up to date but undefined, as after a failed computation.
    static FigObject* undefined(FigObject* obj)
    {
        obj->up_to_date = 1;
        obj->defined = 0;
        return obj;
    }

    // A dependent that is up to date now: whether it is still up to date
    // after a setter tells whether the setter marked its parent changed.
    FigObject* watcher(FigObject* parent)
    {
        FigObject* w = make({parent});
        EXPECT_EQ(obj_recompute(w), 1);
        EXPECT_EQ(w->up_to_date, 1);
        return w;
    }
};
