// Pieces shared by the tests of the geometric kinds: a kernel figure whose
// parents can be written directly (marked up to date, so that each test sees
// the module under test alone), point comparison, and a frame stack that is
// left empty after every test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "support/kernel_fixture.h"

constexpr double kPi = 3.141592653589793;
constexpr double kTol = 1e-12;

inline ::testing::AssertionResult near_point(double ex, double ey, const Vec2& v, double tol = kTol)
{
    if (std::fabs(v.x - ex) <= tol && std::fabs(v.y - ey) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << ex << ", " << ey << ")";
}
#define EXPECT_AT(ex, ey, v) EXPECT_TRUE(near_point((ex), (ey), (v)))

// The frame stack is process-wide: a failing test must not leave a frame
// (or a suspension) for the next one.
inline void reset_frames()
{
    while (geo_pop_frame()) {
    }
    geo_frame_set_suspended(0);
}

class GeometryTest : public KernelTest {
protected:
    void TearDown() override
    {
        reset_frames();
        KernelTest::TearDown();
    }

    template <class T>
    static T* data(FigObject* obj)
    {
        return static_cast<T*>(obj_family_data(obj));
    }

    // A parent whose data the test wrote: up to date and defined.
    static FigObject* fixed(FigObject* obj)
    {
        obj->up_to_date = 1;
        obj->defined = 1;
        return obj;
    }

    FigObject* free_point(double x, double y)
    {
        FigObject* p = object(KIND_FREE_POINT, sizeof(FreePointData));
        data<FreePointData>(p)->position = Vec2{x, y};
        return fixed(p);
    }
    // Kind 11 line, 13 ray or 14 segment through two points.
    FigObject* line(int32_t mode, Vec2 p0, Vec2 p1)
    {
        int32_t kind = mode == GEO_SEGMENT ? KIND_SEGMENT : mode == GEO_RAY ? KIND_RAY_2P : KIND_LINE_2P;
        FigObject* l = object(kind, sizeof(LineData));
        LineData* d = data<LineData>(l);
        d->p0 = p0;
        d->p1 = p1;
        d->mode = mode;
        return fixed(l);
    }
    FigObject* vector(Vec2 tail, Vec2 head)
    {
        FigObject* v = object(KIND_VECTOR_2P, sizeof(VectorData));
        VectorData* d = data<VectorData>(v);
        d->tail = tail;
        d->head = head;
        d->line_data.p0 = tail;
        d->line_data.p1 = head;
        d->line_data.mode = GEO_SEGMENT;
        return fixed(v);
    }
    // A circle of kind 21 with its data written directly.
    FigObject* circle(Vec2 centre, double radius, double ref_angle = 0.0,
                      std::initializer_list<FigObject*> parents = {})
    {
        FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), parents);
        CircleData* d = data<CircleData>(c);
        d->center = centre;
        d->radius = radius;
        d->ref_angle = ref_angle;
        return fixed(c);
    }
    FigObject* system(Vec2 origin, Vec2 u, Vec2 v, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* cs = object(KIND_COORDSYS_1P, sizeof(CoordSystemData), parents);
        CoordSystemData* d = data<CoordSystemData>(cs);
        d->origin = origin;
        d->axis1 = u;
        d->axis2 = v;
        d->clip = 1;
        return fixed(cs);
    }
    FigObject* number(double value, int32_t type = NUMBER_PLAIN, int32_t status = NUMBER_ORDINARY)
    {
        FigObject* n = object(KIND_FREE_NUMBER, sizeof(FreeNumberData));
        NumberValue* v = &data<FreeNumberData>(n)->value;
        v->value = value;
        v->value_type = type;
        v->status = status;
        return fixed(n);
    }
};
