// Coordinate systems and grids: which calls find the system or grid that
// exists, and what a new system does to the systems cached below its points
// and to the coordinates measured on them.

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "support/layered_figure.h"

namespace {

using FrameConstructors = LayeredFigureTest;

// Grids and three-point systems search for an equal object before creating one, and one-point
// systems do not. The objects go through placed() because an object on no layer would not be
// reused, whatever the flag.
TEST_F(FrameConstructors, GridsAndThreePointSystemsAreFoundAgainWhileReuseIsOn)
{
    FigObject* o = point(0, 0);
    FigObject* a = point(1, 0);
    FigObject* b = point(0, 1);
    FigObject* cs = placed(obj_create_coordsystem_3pts(list, o, a, b));
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(obj_create_coordsystem_3pts(list, o, a, b), cs);
    // Swapping the axis ends would exchange the first and second axis, so the search must compare
    // the points in order.
    EXPECT_NE(placed(obj_create_coordsystem_3pts(list, o, b, a)), cs) << "the axes keep their order";

    FigObject* grid = placed(obj_create_grid(list, cs));
    ASSERT_NE(grid, nullptr);
    int32_t count = list->count;
    EXPECT_EQ(obj_create_grid(list, cs), grid) << "a second grid on the same system";
    EXPECT_EQ(list->count, count);

    FigObject* one_point = placed(obj_create_coordsystem_1pt(list, o));
    ASSERT_NE(one_point, nullptr);
    // The first system is placed and reuse is still on, so neither the layer test nor the flag
    // explains the new object.
    EXPECT_NE(obj_create_coordsystem_1pt(list, o), one_point) << "a one-point system never searches";

    // The system and the grid have just been found with the flag off. Turning it on is the single
    // change before the same calls create new ones.
    list->keep_duplicates = 1;
    FigObject* again = obj_create_grid(list, cs);
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, grid);
    EXPECT_NE(obj_create_coordsystem_3pts(list, o, a, b), cs);
}

// A new system has the axes (1,0) and (0,1) with clip on, and a new grid has size 0 by 0.
TEST_F(FrameConstructors, NewSystemStartsUnitAndUnbounded)
{
    FigObject* cs = obj_create_coordsystem_1pt(list, point(2, 3));
    ASSERT_NE(cs, nullptr);
    const CoordSystemData* data = obj_coordsystem_data(cs);
    EXPECT_EQ(data->axis1.x, 1.0);
    EXPECT_EQ(data->axis2.y, 1.0);
    EXPECT_EQ(data->clip, 1);
    FigObject* grid = obj_create_grid(list, cs);
    ASSERT_NE(grid, nullptr);
    // Start values that cannot be the expected answer, so a getter that returned 1 without writing
    // would be caught.
    double width = -1, height = -1;
    EXPECT_EQ(obj_grid_size_data(grid, &width, &height), 1);
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(height, 0.0);
}

// As a figure text rebuilds a system: constructor, origin, then the axes
// (the second axis comes first in the setter).
TEST_F(FrameConstructors, OriginAndAxesSetAfterCreation)
{
    FigObject* o = point(0, 0);
    FigObject* cs = obj_create_coordsystem_1pt(list, o);
    ASSERT_NE(cs, nullptr);
    // Brings the system up to date first, so the 0 checked after the origin is set comes from the
    // setter.
    obj_recompute(cs);
    const Vec2 origin = {3, 4};
    const Vec2 u = {2, 0};
    const Vec2 v = {0, 0.5};
    ASSERT_EQ(obj_set_coordsystem_origin(cs, &origin), 1);
    EXPECT_EQ(cs->up_to_date, 0) << "marked changed";
    // The setter takes the second axis before the first: v = (0,0.5) ends up in axis2 and u =
    // (2,0) in axis1. Swapping the arguments would exchange the axes without an error.
    ASSERT_EQ(obj_set_coordsystem_axes(cs, &v, &u), 1);
    // Points into the system's own record, so the checks below see each later change without
    // fetching it again.
    const CoordSystemData* data = obj_coordsystem_data(cs);
    EXPECT_EQ(data->origin.x, 3.0);
    EXPECT_EQ(data->origin.y, 4.0);
    EXPECT_EQ(data->axis1.x, 2.0);
    EXPECT_EQ(data->axis2.y, 0.5);

    FigObject* grid = obj_create_grid(list, cs);
    const Vec2 elsewhere = {-1, -1};
    EXPECT_EQ(obj_set_coordsystem_origin(grid, &elsewhere), 1) << "through the grid to its system";
    EXPECT_EQ(data->origin.x, -1.0);
    // A non-finite origin, a null origin and an object that is no system are all refused, and the
    // last accepted x of -1 must survive all three calls.
    const Vec2 far = {INFINITY, 0};
    EXPECT_EQ(obj_set_coordsystem_origin(cs, &far), 0);
    EXPECT_EQ(obj_set_coordsystem_origin(o, &origin), 0) << "a point is no system";
    EXPECT_EQ(obj_set_coordsystem_origin(cs, nullptr), 0);
    EXPECT_EQ(data->origin.x, -1.0);
}

// A grid read back takes its position and its size raised to at least 1;
// a size below 0 is refused only without the raise.
TEST_F(FrameConstructors, GridSizeWithTheRaise)
{
    FigObject* grid = obj_create_grid(list, obj_create_coordsystem_1pt(list, point(0, 0)));
    ASSERT_NE(grid, nullptr);
    const Vec2 corner = {-2, 3};
    ASSERT_EQ(obj_set_grid_position(grid, &corner), 1);
    // The rows run in order on one grid, and a refused row expects the size left by the row before
    // it. The second row raises -3 to 1 and stores 1 by 2; the third and fourth are refused, so
    // they still read 1 by 2. NaN is refused even with the raise, and without the raise 0.5 and 0
    // are stored as they are.
    struct Row {
        double w, h;
        int raise;
        int answer;
        double want_w, want_h;
    } rows[] = {
        {4, 0.5, 1, 1, 4, 1}, {-3, 2, 1, 1, 1, 2}, {-3, 2, 0, 0, 1, 2}, {NAN, 2, 1, 0, 1, 2}, {0.5, 0, 0, 1, 0.5, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(obj_set_grid_size(grid, r.w, r.h, r.raise), r.answer) << r.w << " " << r.raise;
        // Reset for each row, so the values compared come from this row's read.
        double w = -1, h = -1;
        ASSERT_EQ(obj_grid_size_data(grid, &w, &h), 1);
        EXPECT_EQ(w, r.want_w) << r.w << " " << r.raise;
        EXPECT_EQ(h, r.want_h) << r.w << " " << r.raise;
    }
}

// The search result is cached on the object, even when nothing was found. A system created later
// on the point has to clear that cached answer in the objects built on the point.
TEST_F(FrameConstructors, SystemOnAPointIsSeenByWhatIsBuiltOnIt)
{
    FigObject* o = point(0, 0);
    FigObject* line = placed(obj_create_line1pt(list, o));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(obj_find_coordsystem(line), nullptr);
    // Makes sure the stale answer really is in the cache; without it the last check could pass
    // even if the constructor cleared nothing.
    ASSERT_EQ(line->cs_cache_valid, 1) << "the empty answer is cached";

    FigObject* cs = obj_create_coordsystem_1pt(list, o);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(obj_find_coordsystem(o), cs);
    EXPECT_EQ(obj_find_coordsystem(line), cs);
}

// The coordinates measured on a point are read in the system the point
// lies in: a system made on the point itself, or on three points, brings
// them up to date at the next recompute.
TEST_F(FrameConstructors, NewSystemBringsTheMeasuresOfItsPointsUpToDate)
{
    struct Case {
        const char* name;
        bool three_points;
    };
    const Case cases[] = {{"one point", false}, {"three points", true}};
    // Each pass makes its own point, since the one from the first pass already carries a system.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* o = point(1.0 / 3.0, 5);
        FigObject* x = placed(obj_create_nb_xcoord(list, o));
        FigObject* y = placed(obj_create_nb_ycoord(list, o));
        ASSERT_TRUE(x && y);
        ASSERT_EQ(obj_list_recompute_all(list, nullptr), 1);
        NumberValue value = {};
        ASSERT_EQ(obj_get_number_value(x, &value), 1);
        // With no system on the point, the measure reads the plain x coordinate, 1/3.
        ASSERT_NEAR(value.value, 1.0 / 3.0, 1e-12);

        // The three-point case has axis ends at (2,5) and (1/3,7), which gives axes of about
        // (1.67,0) and (0,2). Both have a usable length, so the system is defined.
        FigObject* cs = c.three_points ? obj_create_coordsystem_3pts(list, o, point(2, 5), point(1.0 / 3.0, 7))
                                       : obj_create_coordsystem_1pt(list, o);
        ASSERT_NE(placed(cs), nullptr);
        // Nothing is marked changed by hand. The measures turn to 0 only if creating the system
        // marked them out of date.
        ASSERT_EQ(obj_list_recompute_all(list, nullptr), 1);
        ASSERT_EQ(obj_get_number_value(x, &value), 1);
        EXPECT_NEAR(value.value, 0.0, 1e-12) << "the origin in its own system";
        ASSERT_EQ(obj_get_number_value(y, &value), 1);
        EXPECT_NEAR(value.value, 0.0, 1e-12);
    }
}

// Covers wrong kinds, missing points and a missing list. A grid is refused as the parent of
// another grid, although the origin setter does accept a grid and goes through it to the system.
TEST_F(FrameConstructors, RefusalsLeaveTheListAsItWas)
{
    FigObject* o = point(0, 0);
    FigObject* a = point(1, 0);
    FigObject* segment = obj_create_segment(list, o, a);
    FigObject* cs = obj_create_coordsystem_1pt(list, o);
    FigObject* grid = obj_create_grid(list, cs);
    ASSERT_TRUE(segment && cs && grid);
    // Read after the valid objects and before the table, whose initialisers make the refused
    // calls.
    int32_t count = list->count;
    struct Case {
        const char* name;
        FigObject* result;
    } cases[] = {
        {"system on a segment", obj_create_coordsystem_1pt(list, segment)},
        {"system without an origin", obj_create_coordsystem_1pt(list, nullptr)},
        {"system without a list", obj_create_coordsystem_1pt(nullptr, o)},
        {"three-point system with a segment", obj_create_coordsystem_3pts(list, o, a, segment)},
        {"three-point system with a missing point", obj_create_coordsystem_3pts(list, o, nullptr, a)},
        {"grid of a point", obj_create_grid(list, o)},
        {"grid of a grid", obj_create_grid(list, grid)},
        {"grid without a list", obj_create_grid(nullptr, cs)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, nullptr) << c.name;
    EXPECT_EQ(list->count, count);
}

}  // namespace
