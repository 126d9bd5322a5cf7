// The setters validate, store and mark changed; a refused value changes
// nothing and marks nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "accessors_fixture.h"
#include "kernel/kinds/sequence.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/circle.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

using Setters = AccessorsTest;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const double PI = std::acos(-1.0);

// Compares each coordinate within 1e-12, which absorbs floating-point rounding but no visible
// displacement.
void expect_point(Vec2 p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}

// Copies the coordinates held in the point's own record. The pointer is dereferenced unchecked, so
// the argument must be an object that has such a record.
Vec2 stored_position(FigObject* p)
{
    return *obj_point_coords(p);
}

TEST_F(Setters, MovePointRoundsToHalfUnitsOnRequest)
{
    struct Case {
        double x, y;
        int32_t flags;
        double want_x, want_y;
    };
    // Rounding goes to the nearest multiple of 0.5: -0.26 becomes -0.5 and 0.24 becomes 0. The
    // last row holds ties, which go upward for both signs: -1.25 gives -1.0 and 3.75 gives 4.0.
    // The second row repeats the first without the flag and must keep its exact values.
    const Case cases[] = {
        {1.3, -2.2, SET_ROUND_HALF, 1.5, -2.0},
        {1.3, -2.2, 0, 1.3, -2.2},
        {0.24, -0.26, SET_ROUND_HALF, 0.0, -0.5},
        {-1.25, 3.75, SET_ROUND_HALF, -1.0, 4.0},
    };
    for (const Case& c : cases) {
        // Each row gets a new point at (9, 9), a place that no row expects, so a move that stored
        // nothing would fail.
        FigObject* p = free_point(9, 9);
        // The watcher depends on the point and begins up to date, so a 0 after the call proves
        // that the change was passed on to dependents.
        FigObject* w = watcher(p);
        Vec2 to{c.x, c.y};
        ASSERT_EQ(obj_move_point(p, &to, c.flags), 1);
        expect_point(stored_position(p), c.want_x, c.want_y);
        EXPECT_EQ(w->up_to_date, 0) << "the move marks the point changed";
    }
}

TEST_F(Setters, MovePointRefusesWhatItCannotMove)
{
    FigObject* a = free_point(0, 0);
    FigObject* b = free_point(1, 1);
    // The two lines share b, so the intersection is well defined; the move is refused because of
    // the kind of point, not because its place is missing.
    FigObject* inter = raw(KIND_POINT_INTER, {line(KIND_LINE_2P, a, b), line(KIND_LINE_2P, b, free_point(2, 0))});
    const Vec2 to{1, 1};
    const Vec2 nan_position{NaN, 1};
    struct Case {
        const char* what;
        FigObject* obj;
        const Vec2* position;
    };
    // The first two rows are points whose place follows from their parents, the next two are
    // movable points given an unusable position, and the last is no point at all.
    const Case cases[] = {
        {"an intersection point", inter, &to},
        {"a built point", built_point(PT_MIDDLE_2P, {a, b}), &to},
        {"no position", free_point(3, 3), nullptr},
        {"a position that is not a number", free_point(3, 3), &nan_position},
        {"not a point", free_number(1), &to},
    };
    for (const Case& c : cases) {
        // The watcher is made just before the call, so the 1 expected afterwards covers this call
        // alone.
        FigObject* w = watcher(c.obj);
        EXPECT_EQ(obj_move_point(c.obj, c.position, 0), 0) << c.what;
        EXPECT_EQ(w->up_to_date, 1) << c.what << ": nothing is marked";
    }
    EXPECT_EQ(obj_move_point(nullptr, &to, 0), 0);
}

TEST_F(Setters, MovePointOnALineTakesTheNearestPlace)
{
    FigObject* l = line(KIND_LINE_2P, free_point(0, 0), free_point(4, 0));
    FigObject* on = raw(KIND_POINT_ON, {l});
    // The point is computed once before the move, so that the out-of-date state seen afterwards
    // comes from the move itself.
    ASSERT_EQ(obj_recompute(on), 1);
    // The request (3, 5) lies off the line along the x axis. Its nearest place there is the foot
    // of the perpendicular, (3, 0).
    obj_move_point_to(on, 3, 5);
    EXPECT_EQ(on->up_to_date, 0);
    Vec2 p{};
    // The move left the point out of date, yet asking for its coordinates must already give the
    // new place.
    ASSERT_EQ(obj_get_point(on, &p), 1);
    expect_point(p, 3, 0);
}

TEST_F(Setters, CircleRadiusIsAbsoluteAndRoundsToHalfUnits)
{
    struct Case {
        int32_t flags;
        double radius;
        int result;
        double stored;
    };
    // The sign is dropped before the result is stored: -2.3 gives 2.3. With rounding, -0.2 becomes
    // 0.2, then 0, and a radius of 0 is raised to 0.5. NaN is refused, so the row expects the old
    // 7.0.
    const Case cases[] = {
        {SET_ROUND_HALF, 0.1, 1, 0.5},   // rounded to 0, which becomes 0.5
        {0, -2.3, 1, 2.3},
        {SET_ROUND_HALF, 1.3, 1, 1.5},
        {SET_ROUND_HALF, -0.2, 1, 0.5},
        {0, NaN, 0, 7.0},
    };
    for (const Case& c : cases) {
        FigObject* circle = raw(KIND_CIRCLE_RADIUS, {free_point(0, 0)});
        // The starting radius is written straight into the record, before the watcher exists, so
        // it cannot disturb the check on marking.
        obj_circle_data(circle)->radius = 7.0;
        FigObject* w = watcher(circle);
        EXPECT_EQ(obj_set_circle_radius(circle, c.flags, c.radius), c.result) << c.radius;
        EXPECT_DOUBLE_EQ(obj_circle_data(circle)->radius, c.stored) << c.radius;
        EXPECT_EQ(w->up_to_date, c.result ? 0 : 1) << c.radius;
    }
    // Here the radius follows from the point on the circle, so there is no stored radius for the
    // setter to change.
    FigObject* through = raw(KIND_CIRCLE_POINT, {free_point(0, 0), free_point(1, 0)});
    EXPECT_EQ(obj_set_circle_radius(through, 0, 2), 0) << "only a circle by centre and radius";
}

TEST_F(Setters, LineDirectionRoundsItsAngleTo15Degrees)
{
    FigObject* l = line_by_direction(KIND_LINE_POINT_DIR, free_point(0, 0), Vec2{1, 0});
    FigObject* w = watcher(l);
    Vec2 v{1, 0.3};
    // The vector (1, 0.3) stands at about 16.7 degrees, and the nearest multiple of 15 is 15,
    // which is PI / 12. Only the angle is rounded; the length, about 1.044, is kept.
    ASSERT_EQ(obj_set_line_direction(l, &v, SET_ROUND_HALF), 1);
    Vec2 stored = obj_line_geometry(l)->direction;
    EXPECT_NEAR(std::hypot(stored.x, stored.y), std::hypot(1, 0.3), 1e-12);
    EXPECT_NEAR(std::atan2(stored.y, stored.x), PI / 12, 1e-12);
    EXPECT_EQ(w->up_to_date, 0);

    ASSERT_EQ(obj_set_line_direction(l, &v, 0), 1);
    expect_point(obj_line_geometry(l)->direction, 1, 0.3);

    const Vec2 zero{0, 0};
    EXPECT_EQ(obj_set_line_direction(l, &zero, 0), 0) << "a direction needs a length";
    EXPECT_EQ(obj_set_line_direction(l, nullptr, 0), 0);
    // A line through two points takes its direction from them, so it refuses one of its own.
    EXPECT_EQ(obj_set_line_direction(line(KIND_LINE_2P, free_point(0, 0), free_point(1, 0)), &v, 0), 0);
    // After the refused calls the line must still hold the last accepted direction.
    expect_point(obj_line_geometry(l)->direction, 1, 0.3);
}

TEST_F(Setters, AxisDirectionIsMeasuredInTheAxisUnit)
{
    FigObject* cs = coordsystem(free_point(0, 0), Vec2{2, 0}, Vec2{0, 3});
    FigObject* first = axis(cs, 0);
    FigObject* second = axis(cs, 1);
    // The watcher is on the coordinate system, not on the axis, because the axis vectors are
    // stored there and setting an axis must mark the system.
    FigObject* w = watcher(cs);

    Vec2 up{0, 5};
    // The vector is scaled by the axis's present length: the first axis has length 2, so (0, 5) is
    // stored as (0, 10). The second axis must stay as it was.
    ASSERT_EQ(obj_set_line_direction(first, &up, 0), 1);
    Vec2 a1{}, a2{};
    ASSERT_EQ(obj_get_coordsystem_axes(cs, &a1, &a2), 1);
    expect_point(a1, 0, 10);
    expect_point(a2, 0, 3);
    EXPECT_EQ(w->up_to_date, 0) << "the coordinate system is marked changed";

    const double half = std::sqrt(0.5);
    Vec2 unit_diagonal{half, half};
    // The second axis is scaled by its own length 3, not by the first's new length 10. The
    // diagonal has length 1, so the stored axis keeps length 3.
    ASSERT_EQ(obj_set_line_direction(second, &unit_diagonal, 0), 1);
    ASSERT_EQ(obj_get_coordsystem_axes(cs, &a1, &a2), 1);
    expect_point(a2, 3 * half, 3 * half);
    expect_point(a1, 0, 10);
}

TEST_F(Setters, LineExtentIsSwitchedWithoutMarking)
{
    FigObject* a = free_point(0, 0);
    FigObject* b = free_point(1, 1);
    FigObject* l = line(KIND_LINE_2P, a, b);
    FigObject* segment = line(KIND_SEGMENT, a, b);
    FigObject* w = watcher(l);
    // The segment is computed first, so the refusal that follows is due to its kind and not to
    // missing geometry.
    ASSERT_EQ(obj_recompute(segment), 1);
    EXPECT_EQ(obj_set_line_extended(segment, 1), 0);
    ASSERT_EQ(obj_set_line_extended(l, 1), 1);
    EXPECT_EQ(obj_line_geometry(l)->extent.enabled, 1);
    // Switching the extent succeeds but leaves dependents up to date, unlike setters that change
    // where an object lies.
    EXPECT_EQ(w->up_to_date, 1);
}

TEST_F(Setters, ExtendingALineEndReachesThePoint)
{
    FigObject* l = line(KIND_LINE_2P, free_point(0, 0), free_point(1, 1));
    // The line is computed and its extent switched on before an end is pulled out; the watcher
    // comes after both, so it sees only the extension.
    ASSERT_EQ(obj_recompute(l), 1);
    ASSERT_EQ(obj_set_line_extended(l, 1), 1);
    FigObject* w = watcher(l);
    // The point (10, 10) lies on the line through (0, 0) and (1, 1), so the drawn end can land on
    // it exactly.
    const Vec2 far{10, 10};
    ASSERT_EQ(obj_extend_line_end(l, &far, 2), 1);
    EXPECT_EQ(w->up_to_date, 0);
    Vec2 end{};
    ASSERT_EQ(obj_get_line_drawn_end(l, 2, &end), 1);
    expect_point(end, 10, 10);

    // The ends are numbered 1 and 2, so 3 is refused, as is a missing point.
    EXPECT_EQ(obj_extend_line_end(l, &far, 3), 0);
    EXPECT_EQ(obj_extend_line_end(l, nullptr, 1), 0);
}

TEST_F(Setters, JitterMovesOnlyAMovablePointAndSaysSo)
{
    FigObject* lone = free_point(1, 1);
    // This has the kind of a free point but also a parent, and that is enough to make it immovable
    // for jitter.
    FigObject* with_parent = raw(KIND_FREE_POINT, {free_point(0, 0)});
    EXPECT_EQ(obj_jitter_point(with_parent, nullptr), 0);
    EXPECT_EQ(obj_can_jitter(with_parent), 0);
    // Without a request the call only answers whether the point could move; the position must stay
    // at (1, 1).
    EXPECT_EQ(obj_jitter_point(lone, nullptr), 1);
    expect_point(stored_position(lone), 1, 1);

    FigObject* w = watcher(lone);
    // A distance of 0 is accepted but moves nothing. Both flags are preset to 5 so that their
    // clearing can be seen, and the watcher must stay up to date.
    JitterRequest still{0.0, 5, 5};
    ASSERT_EQ(obj_jitter_point(lone, &still), 1);
    EXPECT_EQ(still.changed, 0) << "the flags are cleared first";
    EXPECT_EQ(still.bounded, 0);
    EXPECT_EQ(w->up_to_date, 1);

    JitterRequest request{1.0, 0, 0};
    ASSERT_EQ(obj_jitter_point(lone, &request), 1);
    EXPECT_EQ(request.changed, 1);
    Vec2 p = stored_position(lone);
    // The direction of the jitter is not fixed, so only the distance from the old place (1, 1) is
    // checked against the requested 1.0.
    EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 1.0, 1e-12);
    EXPECT_EQ(w->up_to_date, 0);

    JitterRequest refused{1.0, 5, 5};
    // Even when the point is undefined and the call fails, the flags are cleared, so a caller
    // never reads stale values from them.
    EXPECT_EQ(obj_jitter_point(undefined(free_point(0, 0)), &refused), 0);
    EXPECT_EQ(refused.changed, 0);
    EXPECT_EQ(refused.bounded, 0);
}

TEST_F(Setters, NumberRecordOfAFreeNumberKeepsItsDecimals)
{
    FigObject* free = free_number(1, 3);
    FigObject* symbolic = raw(KIND_SYMBOLIC_NUMBER);
    NumberValue record{};
    record.value = 2.5;
    record.value_type = NUMBER_RADIANS;
    // The record asks for 6 decimals while the free number was made with 3, so the two ways of
    // storing a record can be told apart.
    record.decimals = 6;
    FigObject* w = watcher(free);
    ASSERT_EQ(obj_set_number_record(free, &record), 1);
    EXPECT_EQ(obj_number_value(free)->value, 2.5);
    EXPECT_EQ(obj_number_value(free)->value_type, NUMBER_RADIANS);
    EXPECT_EQ(obj_number_value(free)->decimals, 3);
    EXPECT_EQ(w->up_to_date, 0);

    ASSERT_EQ(obj_set_number_record(symbolic, &record), 1);
    EXPECT_EQ(obj_number_value(symbolic)->decimals, 6) << "a symbolic number takes the whole record";

    // A built number gets its value from its construction, so it refuses a record even when the
    // record itself is valid.
    EXPECT_EQ(obj_set_number_record(built_number(SUB_X_COORDINATE), &record), 0);
    EXPECT_EQ(obj_set_number_record(free, nullptr), 0);
}

TEST_F(Setters, NumberRecordWithUnknownWordsOrNoValueIsRefused)
{
    // Each record is zeroed and then given one bad field, so a refusal can only come from that
    // field.
    NumberValue bad_status{}, bad_type{}, bad_dimension{}, bad_decimals{}, nan{}, inf{}, minus_inf{};
    bad_status.status = 3;
    bad_type.value_type = 6;
    bad_dimension.dimension = -1;
    bad_decimals.decimals = -1;
    nan.value = NaN;
    inf.value = INFINITY;
    minus_inf.value = -INFINITY;
    for (const NumberValue* r : {&bad_status, &bad_type, &bad_dimension, &bad_decimals, &nan, &inf, &minus_inf}) {
        // The NaN record goes to a free number and the others to a symbolic one, so both kinds
        // that accept records are shown to refuse bad ones.
        FigObject* n = raw(r == &nan ? KIND_FREE_NUMBER : KIND_SYMBOLIC_NUMBER);
        // The value 4 is written directly, giving a known content that none of the records
        // carries.
        obj_number_value(n)->value = 4;
        FigObject* w = watcher(n);
        EXPECT_EQ(obj_set_number_record(n, r), 0);
        EXPECT_EQ(obj_number_value(n)->value, 4);
        EXPECT_EQ(w->up_to_date, 1);
    }
}

TEST_F(Setters, NumberValueReplacesOnlyTheValue)
{
    FigObject* n = free_number(1, 2);
    // A dimension other than the default is planted, so a setter that rewrote the whole record
    // would be noticed.
    obj_number_value(n)->dimension = 1;
    ASSERT_EQ(obj_set_number_value(n, 4.5), 1);
    EXPECT_EQ(obj_number_value(n)->value, 4.5);
    EXPECT_EQ(obj_number_value(n)->dimension, 1);
    EXPECT_EQ(obj_set_number_value(n, NaN), 0);
    EXPECT_EQ(obj_number_value(n)->value, 4.5);
    EXPECT_EQ(obj_set_number_value(free_point(0, 0), 1), 0);
}

TEST_F(Setters, Decimals)
{
    const int32_t DISTANCE = 94;
    struct Case {
        const char* what;
        FigObject* obj;
        int32_t n;
        int result;
    };
    // Zero decimals depend on the kind of number: the coordinate refuses 0 but takes 2, while the
    // distance and the symbolic number take 0. A negative count is refused on both kinds tried,
    // and a point has no decimals to set.
    const Case cases[] = {
        {"negative", free_number(1), -1, 0},
        {"free number", free_number(1), 4, 1},
        {"symbolic number", raw(KIND_SYMBOLIC_NUMBER), 0, 1},
        {"no decimals on a coordinate", built_number(SUB_X_COORDINATE), 0, 0},
        {"decimals on a coordinate", built_number(SUB_X_COORDINATE), 2, 1},
        {"no decimals on a distance", built_number(DISTANCE), 0, 1},
        {"macro-instance number", raw(KIND_MACRO_NUMBER), 3, 1},
        {"fraction bar", raw(KIND_FRACTION_TEXT), 2, 1},
        {"negative on a fraction bar", raw(KIND_FRACTION_TEXT), -1, 0},
        {"point", free_point(0, 0), 2, 0},
    };
    for (const Case& c : cases) {
        // Objects without a number record give null here. For them only the answer and the marking
        // are checked, and the old count is merely a filler.
        const NumberValue* v = obj_number_value(c.obj);
        int32_t before = v ? v->decimals : 0;
        FigObject* w = watcher(c.obj);
        EXPECT_EQ(obj_set_decimals(c.obj, c.n), c.result) << c.what;
        EXPECT_EQ(w->up_to_date, c.result ? 0 : 1) << c.what;
        if (v) {
            // An accepted count must be stored as given, and a refused one must leave the count
            // read before the call.
            EXPECT_EQ(v->decimals, c.result ? c.n : before) << c.what;
        }
    }
}

TEST_F(Setters, NumberFormulaIsCopied)
{
    FigObject* n = built_number(SUB_CALCULATOR_RESULT);
    char text[] = "a+b";
    ASSERT_EQ(obj_set_number_formula(n, text), 1);
    // Changing the caller's buffer after the call would show up in the formula if only the pointer
    // had been kept.
    text[0] = 'x';
    const BuiltNumberData* data = static_cast<BuiltNumberData*>(obj_kind_data(n));
    EXPECT_STREQ(data->formula, "a+b");
    // A null formula is accepted and clears the stored text, so it is not an error as a wrong kind
    // of object is.
    ASSERT_EQ(obj_set_number_formula(n, nullptr), 1);
    EXPECT_EQ(data->formula, nullptr);
    EXPECT_EQ(obj_set_number_formula(free_number(1), "a"), 0);
}

TEST_F(Setters, CellTextAcceptsPlaceAndSizeAndStoresNothing)
{
    FigObject* cell = raw(KIND_CELL_TEXT);
    const Vec2 at{1, 2};
    FigObject* w = watcher(cell);
    EXPECT_EQ(obj_set_text_size(cell, 3, 4), 1);
    EXPECT_EQ(w->up_to_date, 0) << "it is still marked changed";
    // A new watcher is needed because the first is already out of date and could not show a second
    // marking.
    w = watcher(cell);
    EXPECT_EQ(obj_set_text_position(cell, &at), 1);
    EXPECT_EQ(w->up_to_date, 0);

    FigObject* button = raw(KIND_BUTTON_ICON);
    w = watcher(button);
    // The icon button refuses a size, and the refusal must leave its dependents up to date.
    EXPECT_EQ(obj_set_text_size(button, 3, 4), 0);
    EXPECT_EQ(w->up_to_date, 1);
}

TEST_F(Setters, NumericFlagBelongsToTextZones)
{
    FigObject* text = raw(KIND_FREE_TEXT);
    FigObject* w = watcher(text);
    // The answer 1 does not prove that a flag was stored: another kind of text accepts the call
    // and is marked changed all the same.
    EXPECT_EQ(obj_set_text_zone_numeric(text, 1), 1) << "other texts store nothing";
    EXPECT_EQ(w->up_to_date, 0);
    EXPECT_EQ(obj_set_text_zone_numeric(free_point(0, 0), 1), 0);
}

// A value outside a setter's range is refused: nothing is stored and
// nothing is marked changed.
TEST_F(Setters, OutOfRangeValuesAreRefused)
{
    // The state of each kind of object is flattened into doubles, so one loop can compare any of
    // them before and after a call.
    typedef std::vector<double> Stored;
    auto number_of = [](FigObject* n) {
        const NumberValue* v = obj_number_value(n);
        return Stored{v->value, double(v->status), double(v->decimals)};
    };
    auto position_of = [](FigObject* p) { return Stored{obj_point_coords(p)->x, obj_point_coords(p)->y}; };
    // The extent is read along with the direction because the rows with a wrong line end would
    // alter the extent, not the direction.
    auto direction_of = [](FigObject* l) {
        const LineData* line = obj_line_geometry(l);
        return Stored{line->direction.x, line->direction.y, line->extent.min_start, line->extent.min_end,
                      double(line->extent.enabled)};
    };
    auto axes_of = [](FigObject* cs) {
        Vec2 a1{}, a2{};
        obj_coordsystem_axes_data(cs, &a1, &a2);
        return Stored{a1.x, a1.y, a2.x, a2.y};
    };
    auto grid_of = [](FigObject* grid) {
        double width = 0, height = 0;
        obj_grid_size_data(grid, &width, &height);
        return Stored{width, height};
    };
    NumberValue nan_record{};
    nan_record.value = NaN;
    NumberValue bad_status{};
    bad_status.status = 3;
    const Vec2 nan_vector{NaN, 1}, zero_vector{0, 0}, infinite_vector{INFINITY, 0};
    // The two axis vectors are finite and not zero, so they test the limits on an axis's length
    // and not the check for NaN or a null vector. The far point is valid, which leaves the end
    // number as the only reason for refusal.
    const Vec2 tiny_axis{1e-14, 0}, huge_axis{1e14, 0}, far{3, 4};

    FigObject* number = free_number(1.5);
    FigObject* coordinate = built_number(SUB_X_COORDINATE, {free_point(0, 0)});
    FigObject* point = free_point(1, 2);
    FigObject* direction_line = line_by_direction(KIND_LINE_POINT_DIR, free_point(0, 0), Vec2{1, 0});
    FigObject* line_2p = line(KIND_LINE_2P, free_point(0, 0), free_point(1, 0));
    FigObject* circle = raw(KIND_CIRCLE_RADIUS, {free_point(0, 0)});
    obj_circle_data(circle)->radius = 2;
    FigObject* cs = coordsystem(free_point(0, 0), Vec2{1, 0}, Vec2{0, 1});
    FigObject* grid = raw(KIND_GRID, {cs});
    // The grid gets a valid size first, so a refused size has something definite to preserve.
    ASSERT_EQ(obj_set_grid_size(grid, 2, 3, 0), 1);
    // The line is computed before the table runs, so its refusals come from the end number and not
    // from a line that has no geometry yet.
    ASSERT_EQ(obj_recompute(line_2p), 1);

    // Each row pairs a call that must be refused with a reader of the state it might damage. The
    // lambdas capture the objects and vectors by reference, so these must be declared before the
    // table and outlive it.
    const struct {
        const char* name;
        FigObject* obj;
        std::function<int()> set;
        std::function<Stored(FigObject*)> stored;
    } cases[] = {
        {"negative decimals", number, [&] { return obj_set_decimals(number, -1); }, number_of},
        {"no decimals on a coordinate", coordinate, [&] { return obj_set_decimals(coordinate, 0); }, number_of},
        {"number value NaN", number, [&] { return obj_set_number_value(number, NaN); }, number_of},
        {"number value infinite", number, [&] { return obj_set_number_value(number, -INFINITY); }, number_of},
        {"ordinary record with NaN", number, [&] { return obj_set_number_record(number, &nan_record); }, number_of},
        {"record with an unknown status", number, [&] { return obj_set_number_record(number, &bad_status); },
         number_of},
        {"point moved to NaN", point, [&] { return obj_move_point(point, &nan_vector, 0); }, position_of},
        {"point moved to infinity", point, [&] { return obj_move_point(point, &infinite_vector, 0); }, position_of},
        {"direction of length 0", direction_line,
         [&] { return obj_set_line_direction(direction_line, &zero_vector, 0); }, direction_of},
        {"direction with NaN", direction_line, [&] { return obj_set_line_direction(direction_line, &nan_vector, 0); },
         direction_of},
        {"line end 3", line_2p, [&] { return obj_extend_line_end(line_2p, &far, 3); }, direction_of},
        {"line end 0", line_2p, [&] { return obj_extend_line_end(line_2p, &far, 0); }, direction_of},
        {"circle radius NaN", circle, [&] { return obj_set_circle_radius(circle, 0, NaN); },
         [](FigObject* c) { return Stored{obj_circle_data(c)->radius}; }},
        {"circle radius infinite", circle, [&] { return obj_set_circle_radius(circle, SET_ROUND_HALF, INFINITY); },
         [](FigObject* c) { return Stored{obj_circle_data(c)->radius}; }},
        {"axis too short", cs, [&] { return obj_set_coordsystem_axes(cs, nullptr, &tiny_axis); }, axes_of},
        {"axis too long", cs, [&] { return obj_set_coordsystem_axes(cs, &huge_axis, nullptr); }, axes_of},
        {"grid width negative", grid, [&] { return obj_set_grid_size(grid, -1, 2, 0); }, grid_of},
        {"grid height infinite", grid, [&] { return obj_set_grid_size(grid, 1, INFINITY, 0); }, grid_of},
        {"grid position NaN", grid, [&] { return obj_set_grid_position(grid, &nan_vector); },
         [](FigObject* g) {
             Vec2 at{};
             obj_grid_position_data(g, &at);
             return Stored{at.x, at.y};
         }},
    };
    // Several rows share one object. That works because no row may change it, and each takes its
    // own snapshot, so a wrongly accepted value is reported at the row that let it in.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FigObject* w = watcher(k.obj);
        Stored before = k.stored(k.obj);
        EXPECT_EQ(k.set(), 0);
        EXPECT_EQ(w->up_to_date, 1) << "nothing is marked";
        Stored after = k.stored(k.obj);
        // The sizes must agree before the loop indexes both vectors; a mismatch ends the test
        // here.
        ASSERT_EQ(after.size(), before.size());
        // The bytes are compared rather than the values, so a change from 0 to -0 would count as a
        // change and an unchanged NaN would count as kept.
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(double)), 0) << "word " << i << " is kept";
    }
}

TEST_F(Setters, CoordinateSystemAxes)
{
    FigObject* cs = coordsystem(free_point(0, 0), Vec2{1, 0}, Vec2{0, 1});
    FigObject* first = axis(cs, 0);
    FigObject* w = watcher(cs);
    const Vec2 tiny{1e-14, 0};
    const Vec2 second{0, 2};
    const Vec2 axis1{3, 0};
    // One null axis is allowed, so this refusal comes from the other being too short; with both
    // null there is nothing to set.
    EXPECT_EQ(obj_set_coordsystem_axes(cs, nullptr, &tiny), 0);
    EXPECT_EQ(obj_set_coordsystem_axes(cs, nullptr, nullptr), 0);
    EXPECT_EQ(w->up_to_date, 1);

    // The second axis is passed before the first: (0, 2) ends up in a2 and (3, 0) in a1. Swapping
    // the arguments would exchange the axes without any error.
    ASSERT_EQ(obj_set_coordsystem_axes(first, &second, &axis1), 1) << "through an axis of the system";
    Vec2 a1{}, a2{};
    ASSERT_EQ(obj_get_coordsystem_axes(cs, &a1, &a2), 1);
    expect_point(a1, 3, 0);
    expect_point(a2, 0, 2);
    EXPECT_EQ(w->up_to_date, 0);

    FigObject* three = raw(KIND_COORDSYS_3P, {free_point(0, 0), free_point(1, 0), free_point(0, 1)});
    EXPECT_EQ(obj_set_coordsystem_axes(three, &second, &axis1), 0) << "its axes follow its points";
    EXPECT_EQ(obj_set_coordsystem_axes(free_point(0, 0), &second, &axis1), 0);
}

TEST_F(Setters, CoordinateSystemClipAndGrid)
{
    FigObject* cs = coordsystem(free_point(0, 0), Vec2{1, 0}, Vec2{0, 1});
    // Any value other than 0 is meant as on: 5 is stored as 1.
    ASSERT_EQ(obj_set_coordsystem_clip(cs, 5), 1);
    EXPECT_EQ(obj_coordsystem_clip_data(cs), 1);
    ASSERT_EQ(obj_set_coordsystem_clip(cs, 0), 1);
    EXPECT_EQ(obj_coordsystem_clip_data(cs), 0);
    EXPECT_EQ(obj_set_coordsystem_clip(free_point(0, 0), 1), 0);

    FigObject* grid = raw(KIND_GRID, {cs});
    FigObject* w = watcher(grid);
    const Vec2 at{-2, 3};
    ASSERT_EQ(obj_set_grid_position(grid, &at), 1);
    EXPECT_EQ(w->up_to_date, 0);
    // With the last argument set, the width 0.3 is stored as 1, while the height 2 is already
    // whole and stays.
    ASSERT_EQ(obj_set_grid_size(grid, 0.3, 2, 1), 1);
    double width = 0, height = 0;
    ASSERT_EQ(obj_grid_size_data(grid, &width, &height), 1);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);

    // The earlier watcher went out of date with the position, so a new one is set up; it covers
    // the three refusals together.
    w = watcher(grid);
    EXPECT_EQ(obj_set_grid_size(grid, -1, 2, 0), 0);
    EXPECT_EQ(obj_set_grid_size(grid, NaN, 2, 0), 0);
    EXPECT_EQ(obj_set_grid_position(grid, nullptr), 0);
    EXPECT_EQ(w->up_to_date, 1);
}

TEST_F(Setters, SequenceNameIsSetWithoutMarking)
{
    FigObject* seq = raw(KIND_SEQUENCE);
    // The sequence is given its first name before the watcher is made, so the check sees only the
    // renaming.
    ASSERT_EQ(obj_sequence_init(seq, 0, 0, 0, 0, "One", 1), 1);
    FigObject* w = watcher(seq);
    ASSERT_EQ(obj_set_sequence_name(seq, "Two"), 1);
    EXPECT_STREQ(obj_sequence_data(seq)->name, "Two");
    // A name does not affect what dependents compute, so they stay up to date although the text
    // was replaced.
    EXPECT_EQ(w->up_to_date, 1);
    EXPECT_EQ(obj_set_sequence_name(free_point(0, 0), "Two"), 0);
}

}  // namespace
