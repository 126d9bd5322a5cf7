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
#include "support/kernel_fixture.h"

constexpr double kPi = 3.141592653589793;
constexpr double kTol = 1e-12;

#define EXPECT_AT(ex, ey, v)                                                                       \
    do {                                                                                           \
        EXPECT_NEAR((ex), (v).x, kTol);                                                            \
        EXPECT_NEAR((ey), (v).y, kTol);                                                            \
    } while (0)

class CircleTest : public KernelTest {
protected:
    void TearDown() override
    {
        // A failing test must not leave a frame for the next one.
        EXPECT_EQ(frame_stack_top, nullptr);
        while (geo_pop_frame()) {
        }
        frame_suspended = 0;
        KernelTest::TearDown();
    }

    template <class T>
    static T* data(FigObject* obj)
    {
        return static_cast<T*>(obj_family_data(obj));
    }

    FigObject* object(int32_t kind, size_t family_size, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* const* p = parents.size() ? parents.begin() : nullptr;
        FigObject* obj = obj_new(obj_record_size(family_size, kind), list, kind,
                                 static_cast<int32_t>(parents.size()), p);
        EXPECT_NE(obj, nullptr);
        return obj;
    }
    static FigObject* fixed(FigObject* obj)
    {
        obj->up_to_date = 1;
        obj->defined = 1;
        return obj;
    }

    FigObject* point(double x, double y)
    {
        FigObject* p = object(KIND_FREE_POINT, sizeof(FreePointData));
        data<FreePointData>(p)->position = Vec2{x, y};
        return fixed(p);
    }
    // A point placed in a coordinate system (kind 3 on the system), at the
    // given world position.
    FigObject* point_in(FigObject* cs, double x, double y)
    {
        FigObject* p = object(KIND_POINT_IN, sizeof(PointInData), {cs});
        data<PointInData>(p)->position = Vec2{x, y};
        return fixed(p);
    }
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
    FigObject* number(double value, int32_t value_type = NUMBER_PLAIN, int32_t status = NUMBER_ORDINARY)
    {
        FigObject* n = object(KIND_FREE_NUMBER, sizeof(FreeNumberData));
        NumberValue* v = &data<FreeNumberData>(n)->value;
        v->value = value;
        v->value_type = value_type;
        v->status = status;
        return fixed(n);
    }
    // A source circle of kind 21 with its data written directly.
    FigObject* circle(Vec2 centre, double radius, double ref_angle = 0.0)
    {
        FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {point(centre.x, centre.y)});
        CircleData* d = data<CircleData>(c);
        d->center = centre;
        d->radius = radius;
        d->ref_angle = ref_angle;
        return fixed(c);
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

    FigObject* system(Vec2 origin, Vec2 u, Vec2 v)
    {
        FigObject* cs = object(KIND_COORDSYS_1P, sizeof(CoordSystemData), {point(origin.x, origin.y)});
        CoordSystemData* d = data<CoordSystemData>(cs);
        d->origin = origin;
        d->axis1 = u;
        d->axis2 = v;
        d->clip = 1;
        return fixed(cs);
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
