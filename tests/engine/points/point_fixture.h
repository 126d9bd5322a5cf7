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
#include "kernel/dispatch.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "support/geometry_fixture.h"

// Supplies the carriers and points that the point tests work on, using the object, data and fixed
// helpers inherited from GeometryTest. Carriers get finished values and pass through fixed. Point
// builders store just the inputs of a construction and leave the position to be computed. A test
// therefore calls defined on a point before reading a computed position with at.
class PointTest : public GeometryTest {
protected:
    // The arc of the circle about `centre` from start_angle by sweep.
    FigObject* arc(Vec2 centre, double radius, double start_angle, double sweep)
    {
        FigObject* a = object(KIND_ARC_3P, sizeof(ArcData));
        ArcData* d = data<ArcData>(a);
        d->center = centre;
        d->radius = radius;
        d->start_angle = start_angle;
        d->sweep = sweep;
        // The end points repeat what the centre, radius and angles already say, so all of these
        // fields must be changed together. A negative sweep runs clockwise: from angle 0 by -π/2
        // with radius 1, the arc ends at (0, -1).
        d->start_point = Vec2{centre.x + radius * std::cos(start_angle), centre.y + radius * std::sin(start_angle)};
        double end = start_angle + sweep;
        d->end_point = Vec2{centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
        return fixed(a);
    }
    FigObject* axis(FigObject* cs, int32_t index)
    {
        // The system is kept as a parent, but its origin and unit vector are copied now. Later
        // changes to the system's data don't reach the axis.
        FigObject* a = object(KIND_AXIS, sizeof(LineData), {cs});
        const CoordSystemData* s = data<CoordSystemData>(cs);
        Vec2 w = index == 0 ? s->axis1 : s->axis2;
        LineData* d = data<LineData>(a);
        d->p0 = s->origin;
        // One axis unit separates p0 and p1, which makes the line parameter equal to the
        // coordinate along the axis.
        d->p1 = Vec2{s->origin.x + w.x, s->origin.y + w.y};
        d->mode = GEO_LINE;
        d->axis_index = index;
        return fixed(a);
    }
    FigObject* grid(FigObject* cs, int32_t gridlines)
    {
        FigObject* g = object(KIND_GRID, sizeof(GridData), {cs});
        // The style is zeroed, so the gridline flag is the one field that can differ from zero.
        g->details->style = static_cast<ObjectStyle*>(mem_alloc_zeroed(sizeof(ObjectStyle)));
        g->details->style->hasgridlines = gridlines;
        return fixed(g);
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
        // Marking comes first so that the recompute takes up parameters or carrier data written
        // since the last one.
        obj_mark_changed(point);
        return obj_recompute(point) == 1 && point->defined;
    }
    static Vec2 at(FigObject* point) { return *obj_point_coords(point); }
    static double parameter(FigObject* point)
    {
        // A refused read gives 0.0, the same as a real parameter of 0, so pass a point on an
        // object. The odd start value would show up if nothing had been written.
        double t = -99.0;
        obj_point_on_get_parameter(&t, point);
        return t;
    }
};
