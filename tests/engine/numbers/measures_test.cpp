// Measures of built numbers over points, lines, circles and numbers, and the
// parent rules they are built under.
#include <cmath>

#include "kernel/coordsys_access.h"
#include "kernel/kinds/coordsys.h"
#include "number_fixture.h"

namespace {

// Builds points, lines, circles and numbers on the fixture's list, derives built numbers from
// them, and checks the value, status, dimension and value type that record reads back. Several
// tests then move a parent or change its value and read the same number again, so they rely on the
// change having reached the dependants by then. The parent rules are put to
// obj_check_number_parents directly, with one refused constructor call to match. The second
// fixture lays a coordinate system over three points, after which measures of those points come
// out in its units.
constexpr double kPi = 3.141592653589793;

TEST_F(NumberTest, VerticalLineHasInfiniteSlopeWithItsDirection)
{
    FigObject* low = point(2, -1);
    FigObject* high = point(2, 3);
    // Both objects stand on x = 2 and differ only in direction: up runs from y = -1 to 3, down
    // from 3 to -1. The sign of the infinite slope comes from that direction.
    FigObject* up = placed(obj_create_line2pts(list, low, high));
    FigObject* down = placed(obj_create_ray2pts(list, high, low));

    NumberValue s = record(placed(obj_create_nb_slope(list, up)));
    // 1e100 is a finite double, so std::isinf would not notice it. Only the status tells an
    // infinite slope from a very large one.
    EXPECT_EQ(s.status, NUMBER_INFINITE);
    EXPECT_EQ(s.value, 1e100);
    s = record(placed(obj_create_nb_slope(list, down)));
    EXPECT_EQ(s.status, NUMBER_INFINITE);
    EXPECT_EQ(s.value, -1e100);

    // In y = ax + b form a vertical line has no finite a, so a is flagged infinite with value 0.
    // The number b stays ordinary and carries the x position, which keeps the line's place
    // readable.
    NumberValue a = record(placed(obj_create_nb_aparam_line(list, up)));
    EXPECT_EQ(a.status, NUMBER_INFINITE);
    EXPECT_EQ(a.value, 0.0);
    NumberValue b = record(placed(obj_create_nb_bparam_line(list, up)));
    EXPECT_EQ(b.status, NUMBER_ORDINARY);
    EXPECT_EQ(b.value, 2.0) << "b of a vertical line is where it stands";

    // Turning the line off vertical makes the numbers finite again.
    move(high, {4, 3});
    // The line now runs from (2,-1) to (4,3): slope 4/2 = 2, and b = -1 - 2*2 = -5.
    s = record(obj_create_nb_slope(list, up));
    EXPECT_EQ(s.status, NUMBER_ORDINARY);
    EXPECT_DOUBLE_EQ(s.value, 2.0);
    EXPECT_DOUBLE_EQ(record(obj_create_nb_bparam_line(list, up)).value, -5.0);
}

TEST_F(NumberTest, CoordinatesAndCircleEquation)
{
    FigObject* c = point(1, -2);
    FigObject* on = point(4, 2);
    FigObject* circle = placed(obj_create_circle2pts(list, c, on));
    EXPECT_EQ(record(placed(obj_create_nb_xcoord(list, c))).value, 1.0);
    EXPECT_EQ(record(placed(obj_create_nb_ycoord(list, c))).value, -2.0);
    // The numbers are those of x² + y² + ax + by + c = 0. With centre (1,-2) and radius √(3² + 4²)
    // = 5, a = -2*1 = -2, b = -2*(-2) = 4 and c = 1 + 4 - 25 = -20.
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_aparam_circle(list, circle))).value, -2.0);
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_bparam_circle(list, circle))).value, 4.0);
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_cparam_circle(list, circle))).value, 1 + 4 - 25);
}

TEST_F(NumberTest, DistancesLengthsAndAreas)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(3, 4);
    FigObject* p = point(1, 5);
    FigObject* line = placed(obj_create_line2pts(list, a, point(1, 0)));
    FigObject* circle = placed(obj_create_circle2pts(list, a, b));

    // The dimension is the power of length in the result: 1 for a distance, 2 for an area further
    // down.
    NumberValue d = record(placed(obj_create_nb_distance(list, a, b)));
    EXPECT_DOUBLE_EQ(d.value, 5.0);
    EXPECT_EQ(d.dimension, 1);
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_distance(list, line, p))).value, 5.0) << "perpendicular";
    // The distance goes to the circumference, not to the centre: p is √26 ≈ 5.099 from the centre
    // and the radius is 5, leaving about 0.099. Subtracting two close values magnifies rounding
    // error relative to the result, hence the absolute tolerance.
    EXPECT_NEAR(record(placed(obj_create_nb_distance(list, p, circle))).value, std::sqrt(26.0) - 5, 1e-12);
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_distance(list, a, circle))).value, 5.0) << "from the centre";

    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_length(list, placed(obj_create_segment(list, a, b))))).value, 5.0);
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_length(list, circle))).value, 10 * kPi);
    NumberValue area = record(placed(obj_create_nb_area(list, circle)));
    EXPECT_DOUBLE_EQ(area.value, 25 * kPi);
    EXPECT_EQ(area.dimension, 2);

    // Half a circle through (5,0), (0,5), (-5,0): length 5π, angle 180.
    FigObject* arc = placed(obj_create_arccircle(list, point(5, 0), point(0, 5), point(-5, 0)));
    EXPECT_NEAR(record(placed(obj_create_nb_length(list, arc))).value, 5 * kPi, 1e-12);
    NumberValue sweep = record(placed(obj_create_nb_angle_arc(list, arc)));
    EXPECT_NEAR(sweep.value, 180.0, 1e-12);
    EXPECT_EQ(sweep.value_type, NUMBER_DEGREES);
}

TEST_F(NumberTest, AngleOfAReflexTurnIsItsComplement)
{
    FigObject* o = point(0, 0);
    FigObject* east = point(1, 0);
    FigObject* south = point(0, -1);
    // The middle argument is the vertex. The result is the smaller of the two turns, 360 - 270 =
    // 90, so a reader cannot tell from it which way the angle runs; a turn below 180, like the 45
    // degrees that follow, is kept as it is.
    NumberValue g = record(placed(obj_create_nb_angle_3pts(list, east, o, south)));
    EXPECT_NEAR(g.value, 90.0, 1e-12) << "270 degrees counterclockwise shows as 90";
    EXPECT_EQ(g.value_type, NUMBER_DEGREES);
    EXPECT_NEAR(record(placed(obj_create_nb_angle_3pts(list, east, o, point(1, 1)))).value, 45.0, 1e-12);
}

TEST_F(NumberTest, InsideCounterCountsPointsInTheDisc)
{
    FigObject* c = point(0, 0);
    FigObject* circle = placed(obj_create_circle2pts(list, c, point(2, 0)));
    FigObject* on = placed(obj_create_pointon(list, circle));
    // The distances from the centre are about 1.414, 3 and 2 + 1e-9, and the last point lies on
    // the circle whatever rounding does to its coordinates. Only (3,0) is left out, because the
    // boundary counts as inside.
    FigObject* points[] = {point(1, 1), point(3, 0), point(2 + 1e-9, 0), on};
    FigObject* counter = placed(obj_create_nb_incounter(list, circle, 4, points));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(record(counter).value, 3.0) << "inside, within 1e-8 of the circle, and on it by construction";
}

// One row of a truth table, shared by the comparison and the logic tests. The logic test turns a
// and b into booleans by comparing them with 0.
struct ConditionCase {
    const char* word;
    double a;
    double b;
    int expected;  // 1 true, 0 false
};

TEST_F(NumberTest, ConditionsCompareWithinTolerance)
{
    // A difference of 1e-9 counts as equality and one of 1e-7 does not. The strict words have to
    // respect that too: 1 is below 1 + 1e-9 as a double, yet "lt" is false, while "lte" accepts 1
    // + 1e-9 against 1.
    const ConditionCase cases[] = {
        {"eq", 1, 1 + 1e-9, 1}, {"eq", 1, 1 + 1e-7, 0}, {"neq", 1, 1 + 1e-9, 0}, {"neq", 1, 2, 1},
        {"lt", 1, 1 + 1e-9, 0}, {"lt", 1, 2, 1},        {"lte", 1 + 1e-9, 1, 1}, {"gt", 2, 1, 1},
        {"gt", 1, 1 - 1e-9, 0}, {"gte", 1 - 1e-9, 1, 1}, {"gte", 0, 1, 0},
    };
    for (const ConditionCase& c : cases) {
        FigObject* n = placed(obj_create_nb_condition_result(list, number(c.a), number(c.b), c.word));
        ASSERT_NE(n, nullptr) << c.word;
        NumberValue r = record(n);
        EXPECT_EQ(r.status, NUMBER_ORDINARY) << c.word << " " << c.a << " " << c.b;
        EXPECT_EQ(r.value_type, NUMBER_BOOLEAN);
        EXPECT_EQ(r.value, c.expected) << c.word << " " << c.a << " " << c.b;
    }
}

TEST_F(NumberTest, LogicalOperationsNeedBooleans)
{
    const ConditionCase cases[] = {
        {"and", 1, 1, 1}, {"and", 1, 0, 0}, {"or", 0, 1, 1}, {"or", 0, 0, 0}, {"xor", 1, 0, 1}, {"xor", 1, 1, 0},
        {"eq", 1, 1, 1},
    };
    for (const ConditionCase& c : cases) {
        FigObject* n = placed(obj_create_nb_condition_result(list, boolean(c.a != 0), boolean(c.b != 0), c.word));
        EXPECT_EQ(record(n).value, c.expected) << c.word << " " << c.a << " " << c.b;
    }
    // The operand types must match before any values are compared. Even "eq" is undefined here,
    // although true and the plain number 1 hold the same value.
    const char* failing[] = {"and", "eq", "lt"};
    for (const char* word : failing)
        EXPECT_EQ(record(placed(obj_create_nb_condition_result(list, boolean(true), number(1), word))).status,
                  NUMBER_UNDEFINED)
            << word << " of a boolean and a plain number";
    // An unknown word shows in the status, although "eq" would be true for these two operands.
    EXPECT_EQ(record(placed(obj_create_nb_condition_result(list, number(1), number(1), "same"))).status,
              NUMBER_UNDEFINED);

    FigObject* flag = boolean(false);
    FigObject* negation = placed(obj_create_nb_not(list, flag));
    EXPECT_EQ(record(negation).value, 1.0);
    // A measure that fails keeps its old value, so reading 0 afterwards proves that the negation
    // was recomputed and that flag still counts as a boolean once a plain 1.0 has been stored in
    // it.
    ASSERT_EQ(obj_set_number_value(flag, 1.0), 1);
    EXPECT_EQ(record(negation).value, 0.0);
    EXPECT_EQ(record(placed(obj_create_nb_not(list, number(0)))).status, NUMBER_UNDEFINED) << "not of a plain number";
}

TEST_F(NumberTest, CopyFollowsItsSourceAndAFailedMeasureKeepsTheRecord)
{
    FigObject* a = point(1, 2);
    FigObject* x = placed(obj_create_nb_xcoord(list, a));
    // This makes a chain from a to x to copy. After the move, x has to be recomputed before copy,
    // or copy would still read 1.
    FigObject* copy = placed(obj_create_nb_copy(list, x));
    EXPECT_EQ(record(copy).value, 1.0);
    move(a, {6, 2});
    EXPECT_EQ(record(copy).value, 6.0);

    // Two coinciding points give no slope: the number shows "?" but keeps
    // the value it last had.
    FigObject* b = point(0, 0);
    FigObject* c = point(1, 1);
    FigObject* slope = placed(obj_create_nb_slope(list, placed(obj_create_line2pts(list, b, c))));
    EXPECT_DOUBLE_EQ(record(slope).value, 1.0);
    move(c, {0, 0});
    NumberValue r = record(slope);
    // The old slope of 1 survives the failure, so the value alone looks valid. Code that uses a
    // record has to check the status first.
    EXPECT_EQ(r.status, NUMBER_UNDEFINED);
    EXPECT_DOUBLE_EQ(r.value, 1.0);
    EXPECT_EQ(text(slope), "?");
}

TEST_F(NumberTest, ParentRules)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* c = point(0, 1);
    FigObject* line = placed(obj_create_line2pts(list, a, b));
    FigObject* segment = placed(obj_create_segment(list, a, b));
    FigObject* ray = placed(obj_create_ray2pts(list, a, b));
    FigObject* circle = placed(obj_create_circle2pts(list, a, b));
    FigObject* arc = placed(obj_create_arccircle(list, b, c, point(-1, 0)));
    FigObject* n = number(1);
    struct Case {
        int32_t kind;
        int32_t subtype;
        // An initializer_list only points at its backing array. Brace-initialising the table
        // directly makes those arrays live as long as the table; a Case copied out of it would not
        // extend them further.
        std::initializer_list<FigObject*> parents;
        int expected;
    };
    // The rules differ by measure. Distance takes a full line but no segment, ray or arc, and
    // never the same object twice, while slope accepts a segment and the circle equation an arc.
    // An angle may have coinciding arms, as in {a, b, a}, but not a first arm equal to its vertex.
    // The inside counter needs a full circle, then at least one point, without repeats. A
    // condition or a calculator result may use one number twice.
    const Case cases[] = {
        {KIND_BUILT_NUMBER, SUB_DISTANCE, {c, line}, 1},
        {KIND_BUILT_NUMBER, SUB_DISTANCE, {line, c}, 1},
        {KIND_BUILT_NUMBER, SUB_DISTANCE, {c, segment}, 0},
        {KIND_BUILT_NUMBER, SUB_DISTANCE, {c, ray}, 0},
        {KIND_BUILT_NUMBER, SUB_DISTANCE, {c, arc}, 0},
        {KIND_BUILT_NUMBER, SUB_DISTANCE, {a, a}, 0},
        {KIND_BUILT_NUMBER, SUB_DISTANCE, {line, circle}, 0},
        {KIND_BUILT_NUMBER, SUB_X_COORDINATE, {line}, 0},
        {KIND_BUILT_NUMBER, SUB_X_COORDINATE, {a, b}, 0},
        {KIND_BUILT_NUMBER, SUB_SLOPE, {segment}, 1},
        {KIND_BUILT_NUMBER, SUB_A_PARAM_CIRCLE, {arc}, 1},
        {KIND_BUILT_NUMBER, SUB_LENGTH, {line}, 0},
        {KIND_BUILT_NUMBER, SUB_LENGTH, {arc}, 1},
        {KIND_BUILT_NUMBER, SUB_AREA, {arc}, 0},
        {KIND_BUILT_NUMBER, SUB_ANGLE_3P, {a, b, c}, 1},
        {KIND_BUILT_NUMBER, SUB_ANGLE_3P, {a, a, c}, 0},
        {KIND_BUILT_NUMBER, SUB_ANGLE_3P, {a, b, a}, 1},
        {KIND_BUILT_NUMBER, SUB_ANGLE_ARC, {circle}, 0},
        {KIND_BUILT_NUMBER, SUB_INSIDE_COUNTER, {circle, a, b}, 1},
        {KIND_BUILT_NUMBER, SUB_INSIDE_COUNTER, {circle, a, a}, 0},
        {KIND_BUILT_NUMBER, SUB_INSIDE_COUNTER, {arc, a}, 0},
        {KIND_BUILT_NUMBER, SUB_INSIDE_COUNTER, {circle}, 0},
        {KIND_BUILT_NUMBER, SUB_CONDITION, {n, n}, 1},
        {KIND_BUILT_NUMBER, SUB_CONDITION, {n, a}, 0},
        {KIND_BUILT_NUMBER, SUB_NUMBER_COPY, {n}, 1},
        {KIND_BUILT_NUMBER, SUB_NUMBER_COPY, {a}, 0},
        {KIND_BUILT_NUMBER, SUB_CALCULATOR_RESULT, {n, n}, 1},
        {KIND_BUILT_NUMBER, SUB_CALCULATOR_RESULT, {n, a}, 0},
        {KIND_BUILT_NUMBER, 86, {a}, 0},
        {KIND_BUILT_NUMBER, 113, {n}, 0},
        {KIND_FREE_NUMBER, 0, {a}, 0},
        {KIND_FREE_POINT, 0, {}, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(obj_check_number_parents(k.kind, k.subtype, k.parents.begin(),
                                           static_cast<int32_t>(k.parents.size())),
                  k.expected)
            << "kind " << k.kind << " subtype " << k.subtype;

    // With no parents at all, a free number and a calculator result are valid, since a formula can
    // be constant, but a copy needs its source. A null array with a count of 1 is refused, so the
    // pointer has to be checked before it is read.
    EXPECT_EQ(obj_check_number_parents(KIND_FREE_NUMBER, 0, nullptr, 0), 1);
    EXPECT_EQ(obj_check_number_parents(KIND_BUILT_NUMBER, SUB_CALCULATOR_RESULT, nullptr, 0), 1);
    EXPECT_EQ(obj_check_number_parents(KIND_BUILT_NUMBER, SUB_NUMBER_COPY, nullptr, 0), 0);
    EXPECT_EQ(obj_check_number_parents(KIND_BUILT_NUMBER, SUB_X_COORDINATE, nullptr, 1), 0);

    // The constructor is asked for the same pair that the table refuses. The count is taken only
    // now because the objects built above have already changed it.
    int32_t before = list->count;
    EXPECT_EQ(obj_create_nb_distance(list, c, segment), nullptr);
    EXPECT_EQ(list->count, before) << "a refused parent list allocates nothing";
}

}  // namespace

namespace {

// A system on three free points: origin O, axes A − O and B − O.
class SystemMeasures : public NumberTest {
protected:
    // The order of the parents matters: the origin first, then the end of each axis. The points
    // keep their own world positions, and only the way they are measured changes.
    FigObject* system(FigObject* o, FigObject* a, FigObject* b)
    {
        FigObject* parents[3] = {o, a, b};
        FigObject* cs = placed(obj_new(obj_record_size(sizeof(CoordSystemData), KIND_COORDSYS_3P), list,
                                       KIND_COORDSYS_3P, 3, parents));
        obj_init_coordsystem_data(cs);
        // The caches are dropped once the new system exists and its data is initialised, so that a
        // measure made afterwards does not use an answer stored before the system was there.
        for (FigObject* p : parents)
            obj_invalidate_coordsystem_cache(p);
        return cs;
    }
};

TEST_F(SystemMeasures, PositionsAndLengthsAreInTheSystemsUnits)
{
    FigObject* o = point(1, 1);
    FigObject* a = point(3, 1);
    FigObject* b = point(1, 3);
    FigObject* cs = system(o, a, b);
    ASSERT_EQ(obj_is_defined(cs), 1);

    // The axes are (2,0) and (0,2) from the origin (1,1), so a reads x = (3 - 1)/2 = 1 where its
    // world x is 3, and b likewise reads y = 1.
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_xcoord(list, a))).value, 1.0);
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_ycoord(list, b))).value, 1.0);
    NumberValue d = record(placed(obj_create_nb_distance(list, a, b)));
    EXPECT_DOUBLE_EQ(d.value, std::sqrt(2.0)) << "in system units, not the world's 2·√2";
    // Dimension 0 marks a plain ratio: the value counts system units that are not lengths of 1, so
    // it must not be treated as a length.
    EXPECT_EQ(d.dimension, 0) << "a system of unit 2 is not orthonormal";
    EXPECT_NEAR(record(placed(obj_create_nb_angle_3pts(list, a, o, b))).value, 90.0, 1e-12);

    // A point outside the system is measured in world coordinates.
    EXPECT_DOUBLE_EQ(record(placed(obj_create_nb_xcoord(list, point(5, 5)))).value, 5.0);
    NumberValue world = record(placed(obj_create_nb_distance(list, point(0, 0), point(0, 2))));
    EXPECT_DOUBLE_EQ(world.value, 2.0);
    EXPECT_EQ(world.dimension, 1);
}

}  // namespace
