// Small figures for the line and vector tests, built straight from the
// object records (as the constructors would) and computed by the kernel, so
// that the tests depend on no constructor.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/dispatch.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "support/geometry_fixture.h"

// The parents and lines here are computed by the kernel, not written: the
// line, vector and number builders below hide the shared fixture's.
class LineTest : public GeometryTest {
protected:
    // ---- Parents ----
    FigObject* pt(double x, double y)
    {
        // The object is created without parents, and its coordinates are written directly into its
        // record.
        FigObject* p = object(KIND_FREE_POINT, sizeof(FreePointData));
        *obj_point_coords(p) = Vec2{x, y};
        return p;
    }
    // A point at p0 + t·(p1 - p0) of its carrier: on a line through (0, 0) and (1, 0), t = 3 is
    // (3, 0).
    FigObject* point_on(FigObject* carrier, double t)
    {
        FigObject* p = object(KIND_POINT_ON, sizeof(PointOnData), {carrier});
        static_cast<PointOnData*>(obj_kind_data(p))->parameter = t;
        // Lines cache their drawn lengths. A point added after the carrier's extent was computed
        // would otherwise not be covered.
        line_extent_invalidate(p);
        return p;
    }
    // A point of the system at coordinates (a, b).
    FigObject* point_in(FigObject* cs, double a, double b)
    {
        FigObject* p = object(KIND_POINT_IN, sizeof(PointInData), {cs});
        obj_point_in_set_parameters(p, a, b);
        return p;
    }
    // Type and status are stored as given, so a test can hand over an undefined or infinite number
    // without a computation that yields one.
    FigObject* number(double value, int32_t type = NUMBER_PLAIN, int32_t status = NUMBER_ORDINARY)
    {
        FigObject* n = object(KIND_FREE_NUMBER, sizeof(FreeNumberData));
        NumberValue* v = obj_number_value(n);
        v->value = value;
        v->value_type = type;
        v->status = status;
        return n;
    }
    // A coordinate system placed by a point at `origin`.
    FigObject* system(Vec2 origin, Vec2 u, Vec2 v, int32_t clip = 1)
    {
        FigObject* o = pt(origin.x, origin.y);
        FigObject* cs = object(KIND_COORDSYS_1P, sizeof(CoordSystemData), {o});
        // Initialising comes first, so that the axes and clip setting written next are the ones
        // that stay.
        obj_init_coordsystem_data(cs);
        obj_set_coordsystem_axes_data(cs, &u, &v);
        obj_set_coordsystem_clip_data(cs, clip);
        obj_invalidate_coordsystem_cache(o);
        return cs;
    }
    // Create the grid before the axes of its system: axis() looks for one only at the moment it is
    // called.
    FigObject* grid(FigObject* cs, Vec2 position, double width, double height)
    {
        FigObject* g = object(KIND_GRID, sizeof(GridData), {cs});
        obj_init_grid_data(g);
        obj_set_grid_position_data(g, &position);
        obj_set_grid_size_data(g, width, height, 0);
        return g;
    }

    // ---- Lines, as the constructors leave them ----
    FigObject* line(int32_t kind, std::initializer_list<FigObject*> parents, Vec2 direction = {0, 0})
    {
        // The line is not computed here. Tests call defined() or L() before they read its points.
        FigObject* l = object(kind, sizeof(LineData), parents);
        LineData* d = obj_line_geometry(l);
        // 1 for the two ray kinds, 2 for a segment, 0 for every other kind.
        d->mode = kind == KIND_RAY_POINT_DIR || kind == KIND_RAY_2P ? 1 : kind == KIND_SEGMENT ? 2 : 0;
        if (kind == KIND_LINE_POINT_DIR || kind == KIND_RAY_POINT_DIR)
            d->direction = direction;
        // Follows the mode because segments get an empty extent, while lines and rays get an
        // enabled one.
        line_extent_reset(l);
        return l;
    }
    // The subtype has to be set before the mode, which depends on it: a rotated segment stays a
    // segment, a perpendicular is a full line. The extent is reset last, so the line starts from
    // the defaults whatever the computation did to it.
    FigObject* built_line(int32_t subtype, std::initializer_list<FigObject*> parents)
    {
        FigObject* l = object(KIND_BUILT_LINE, sizeof(LineData), parents);
        obj_line_geometry(l)->subtype = subtype;
        obj_built_line_init_mode(l);
        obj_recompute(l);
        line_extent_reset(l);
        return l;
    }
    FigObject* axis(FigObject* cs, int32_t index)
    {
        FigObject* a = object(KIND_AXIS, sizeof(LineData), {cs});
        line_extent_reset(a);
        // With a grid on the system the axis is given no extent of its own.
        if (obj_find_grid(cs))
            obj_line_geometry(a)->extent.enabled = 0;
        // The index is stored unchecked, which lets a test ask for an axis that does not exist.
        obj_line_geometry(a)->axis_index = index;
        return a;
    }
    // Stores the segment mode in the line data embedded in the vector, and leaves computing to the
    // caller.
    FigObject* vector(std::initializer_list<FigObject*> parents, int32_t kind = KIND_VECTOR_2P, int32_t subtype = 0)
    {
        FigObject* v = object(kind, sizeof(VectorData), parents);
        VectorData* d = obj_vector_data(v);
        d->line_data.mode = GEO_SEGMENT;
        d->subtype = subtype;
        return v;
    }

    // ---- Reading ----
    static bool defined(FigObject* obj) { return obj_is_defined(obj) != 0; }
    // Recomputes first, then returns a reference into the object itself, so later changes show
    // through it. The object must have line geometry.
    static const LineData& L(FigObject* obj)
    {
        obj_recompute(obj);
        return *obj_line_geometry(obj);
    }
    // End 1 lies on the side of p0 and end 2 on the side of p1. If the call fails, the test is
    // marked failed but continues with whatever point is left in e.
    static Vec2 end(FigObject* line, int which)
    {
        Vec2 e{-999, -999};
        EXPECT_EQ(obj_line_extended_end(line, &e, which), 1);
        return e;
    }
    static WorldRect rect(double x0, double y0, double x1, double y1) { return WorldRect{x0, y0, x1, y1}; }
    // A pick box of half-width h around (x, y).
    static WorldRect box(double x, double y, double h = 0.05) { return WorldRect{x - h, y - h, x + h, y + h}; }
    // The fields start at -1, so a part or index that the call leaves alone can be told from 0.
    static HitPart hit(FigObject* obj, const WorldRect& r)
    {
        HitPart h{-1, -1, -1};
        obj_hit_part(&r, obj, &h);
        return h;
    }
};

// EXPECT_EQ needs this to compare hit parts, and the stream operator below to print them readably
// when they differ.
inline bool operator==(const HitPart& a, const HitPart& b)
{
    return a.part == b.part && a.index1 == b.index1 && a.index2 == b.index2;
}
inline std::ostream& operator<<(std::ostream& os, const HitPart& h)
{
    return os << "{" << h.part << ", " << h.index1 << ", " << h.index2 << "}";
}
