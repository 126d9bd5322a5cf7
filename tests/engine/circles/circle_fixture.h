// Small figures for the circle tests. Parents (points, lines, vectors,
// numbers, source circles, coordinate systems) are built with their data
// written directly and marked up to date, so that each test sees the circle
// module alone; the circle under test is recomputed through the kernel.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "support/geometry_fixture.h"

class CircleTest : public GeometryTest {
protected:
    void TearDown() override
    {
        // A failing test must not leave a frame for the next one.
        EXPECT_EQ(frame_stack_top, nullptr);
        GeometryTest::TearDown();
    }

    FigObject* point(double x, double y) { return free_point(x, y); }
    // A point placed in a coordinate system (kind 3 on the system), at the
    // given world position.
    FigObject* point_in(FigObject* cs, double x, double y)
    {
        FigObject* p = object(KIND_POINT_IN, sizeof(PointInData), {cs});
        data<PointInData>(p)->position = Vec2{x, y};
        return fixed(p);
    }
    // A source circle of kind 21 on a fixed centre point.
    FigObject* circle(Vec2 centre, double radius, double ref_angle = 0.0)
    {
        return GeometryTest::circle(centre, radius, ref_angle, {point(centre.x, centre.y)});
    }
    // A source arc of kind 24 through three fixed points.
    FigObject* arc(Vec2 a, Vec2 b, Vec2 c)
    {
        FigObject* obj = object(KIND_ARC_3P, sizeof(ArcData), {point(a.x, a.y), point(b.x, b.y), point(c.x, c.y)});
        EXPECT_EQ(obj_is_defined(obj), 1);
        return obj;
    }
    // The upper half of the unit circle: (1, 0) through (0, 1) to (−1, 0).
    FigObject* upper_arc() { return arc({1, 0}, {0, 1}, {-1, 0}); }

    // A system placed by a fixed origin point.
    FigObject* system(Vec2 origin, Vec2 u, Vec2 v)
    {
        return GeometryTest::system(origin, u, v, {point(origin.x, origin.y)});
    }

    FigObject* built(int32_t kind, int32_t subtype, std::initializer_list<FigObject*> parents)
    {
        size_t size = kind == KIND_BUILT_ARC ? sizeof(ArcData) : sizeof(CircleData);
        FigObject* obj = object(kind, size, parents);
        if (kind == KIND_BUILT_ARC)
            data<ArcData>(obj)->subtype = subtype;
        else
            data<CircleData>(obj)->subtype = subtype;
        return obj;
    }

    static int recompute(FigObject* obj)
    {
        obj->up_to_date = 0;
        return obj_is_defined(obj);
    }
};
