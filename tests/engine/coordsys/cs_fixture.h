// Builds the small figures of the coordinate-system tests: systems and grids
// through their constructors, the other objects straight from the object
// records.
#pragma once

#include <gtest/gtest.h>

#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/frame_constructors.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/dispatch.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "support/geometry_fixture.h"

// Frames on the process-wide stack.
inline int frame_depth_now()
{
    int depth = 0;
    for (CoordFrame* f = frame_stack_top; f; f = f->previous)
        ++depth;
    return depth;
}

// The objects here are left for the kernel to compute: the builders below
// hide the shared fixture's written-and-fixed ones.
class CoordSysTest : public GeometryTest {
protected:
    FigObject* free_point(double x, double y)
    {
        FigObject* p = obj_new(obj_record_size(sizeof(FreePointData), KIND_FREE_POINT), list, KIND_FREE_POINT, 0,
                               nullptr);
        *obj_point_coords(p) = {x, y};
        return p;
    }

    // A point with any parents, for the lookup (which only reads the graph).
    FigObject* point_on(std::initializer_list<FigObject*> parents, int32_t kind = KIND_POINT_IN)
    {
        return obj_new(obj_record_size(sizeof(PointInData), kind), list, kind,
                       static_cast<int32_t>(parents.size()), parents.begin());
    }

    FigObject* number(double value)
    {
        FigObject* n = obj_new(obj_record_size(sizeof(FreeNumberData), KIND_FREE_NUMBER), list, KIND_FREE_NUMBER, 0,
                               nullptr);
        obj_number_value(n)->value = value;
        return n;
    }

    FigObject* cs1(FigObject* origin, Vec2 u = {1, 0}, Vec2 v = {0, 1})
    {
        FigObject* cs = obj_create_coordsystem_1pt(list, origin);
        obj_set_coordsystem_axes_data(cs, &u, &v);
        return cs;
    }

    FigObject* cs3(FigObject* o, FigObject* a, FigObject* b)
    {
        return obj_create_coordsystem_3pts(list, o, a, b);
    }

    FigObject* axis(FigObject* cs, int32_t index)
    {
        FigObject* a = obj_new(obj_record_size(sizeof(LineData), KIND_AXIS), list, KIND_AXIS, 1, &cs);
        obj_line_geometry(a)->axis_index = index;
        return a;
    }

    FigObject* grid(FigObject* cs, Vec2 position = {0, 0}, double width = 0, double height = 0)
    {
        FigObject* g = obj_create_grid(list, cs);
        obj_set_grid_position_data(g, &position);
        obj_set_grid_size_data(g, width, height, 0);
        return g;
    }

    // An object of the counting family (no point data, no region).
    FigObject* plain(std::initializer_list<FigObject*> parents) { return make(parents); }

    static int frame_depth() { return frame_depth_now(); }
};
