// Small figures for the point tests. Carriers (lines, circles, systems,
// numbers) are built without parents, with their data written directly and
// marked up to date, so that each test sees the point module alone.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "support/kernel_fixture.h"

constexpr double kPi = 3.141592653589793;

inline ::testing::AssertionResult point_near(double ex, double ey, const Vec2& v)
{
    if (std::fabs(v.x - ex) <= 1e-12 && std::fabs(v.y - ey) <= 1e-12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << ex << ", " << ey << ")";
}
#define EXPECT_AT(ex, ey, v) EXPECT_TRUE(point_near((ex), (ey), (v)))

class PointTest : public KernelTest {
protected:
    void TearDown() override
    {
        while (geo_pop_frame()) {
        }
        frame_suspended = 0;
        KernelTest::TearDown();
    }

    template <class T>
    static T* data(FigObject* obj)
    {
        return static_cast<T*>(obj_kind_data(obj));
    }

    FigObject* object(int32_t kind, size_t family_size, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* const* p = parents.size() ? parents.begin() : nullptr;
        FigObject* obj = obj_new(obj_record_size(family_size, kind), list, kind,
                                 static_cast<int32_t>(parents.size()), p);
        EXPECT_NE(obj, nullptr);
        return obj;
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
    FigObject* circle(Vec2 centre, double radius, double ref_angle = 0.0)
    {
        FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData));
        CircleData* d = data<CircleData>(c);
        d->center = centre;
        d->radius = radius;
        d->ref_angle = ref_angle;
        return fixed(c);
    }
    // The arc of the circle about `centre` from start_angle by sweep.
    FigObject* arc(Vec2 centre, double radius, double start_angle, double sweep)
    {
        FigObject* a = object(KIND_ARC_3P, sizeof(ArcData));
        ArcData* d = data<ArcData>(a);
        d->center = centre;
        d->radius = radius;
        d->start_angle = start_angle;
        d->sweep = sweep;
        d->start_point = Vec2{centre.x + radius * std::cos(start_angle), centre.y + radius * std::sin(start_angle)};
        double end = start_angle + sweep;
        d->end_point = Vec2{centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
        return fixed(a);
    }
    FigObject* system(Vec2 origin, Vec2 u, Vec2 v)
    {
        FigObject* cs = object(KIND_COORDSYS_1P, sizeof(CoordSystemData));
        CoordSystemData* d = data<CoordSystemData>(cs);
        d->origin = origin;
        d->axis1 = u;
        d->axis2 = v;
        d->clip = 1;
        return fixed(cs);
    }
    FigObject* axis(FigObject* cs, int32_t index)
    {
        FigObject* a = object(KIND_AXIS, sizeof(LineData), {cs});
        const CoordSystemData* s = data<CoordSystemData>(cs);
        Vec2 w = index == 0 ? s->axis1 : s->axis2;
        LineData* d = data<LineData>(a);
        d->p0 = s->origin;
        d->p1 = Vec2{s->origin.x + w.x, s->origin.y + w.y};
        d->mode = GEO_LINE;
        d->axis_index = index;
        return fixed(a);
    }
    FigObject* grid(FigObject* cs, int32_t gridlines)
    {
        FigObject* g = object(KIND_GRID, sizeof(GridData), {cs});
        g->style = static_cast<ObjectStyle*>(mem_alloc_zeroed(sizeof(ObjectStyle)));
        g->style->hasgridlines = gridlines;
        return fixed(g);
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

    FigObject* point_on(FigObject* carrier, double parameter)
    {
        FigObject* p = object(KIND_POINT_ON, sizeof(PointOnData), {carrier});
        data<PointOnData>(p)->parameter = parameter;
        return p;
    }
    FigObject* point_in(FigObject* region, double a, double b)
    {
        FigObject* p = object(KIND_POINT_IN, sizeof(PointInData), {region});
        data<PointInData>(p)->param_a = a;
        data<PointInData>(p)->param_b = b;
        return p;
    }
    FigObject* built(int32_t subtype, std::initializer_list<FigObject*> parents, int32_t reverse = 0)
    {
        FigObject* p = object(KIND_BUILT_POINT, sizeof(BuiltPointData), parents);
        data<BuiltPointData>(p)->subtype = subtype;
        data<BuiltPointData>(p)->reverse = reverse;
        return p;
    }
    FigObject* vertex(int32_t kind, FigObject* parent, int32_t index)
    {
        FigObject* p = object(kind, sizeof(VertexPointData), {parent});
        data<VertexPointData>(p)->index = index;
        return p;
    }

    // Recomputes the point; true when it came out defined.
    static bool defined(FigObject* point)
    {
        obj_mark_changed(point);
        return obj_recompute(point) == 1 && point->defined;
    }
    static Vec2 at(FigObject* point) { return *obj_point_coords(point); }
    static double parameter(FigObject* point)
    {
        double t = -99.0;
        obj_point_on_get_parameter(&t, point);
        return t;
    }
};
