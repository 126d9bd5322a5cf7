// The getters hand out current values of the objects they read.

#include <gtest/gtest.h>

#include <cmath>

#include "accessors_fixture.h"
#include "kernel/kinds/sequence.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

using Getters = AccessorsTest;

// Checks both coordinates within an absolute tolerance of 1e-12, because computed values such as
// 3/5 have no exact binary form. EXPECT rather than ASSERT lets a wrong x still report y, and the
// calling test goes on.
void expect_point(Vec2 p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}

TEST_F(Getters, PointIsRecomputedBeforeItIsRead)
{
    FigObject* a = free_point(0, 0);
    FigObject* b = free_point(2, 4);
    // The middle of (0,0) and (2,4) is (1,2). Once the first point moves to (2,0), it has to
    // become (2,2).
    FigObject* middle = built_point(PT_MIDDLE_2P, {a, b});
    Vec2 p{};
    ASSERT_EQ(obj_get_point(middle, &p), 1);
    expect_point(p, 1, 2);

    Vec2 moved{2, 0};
    ASSERT_EQ(obj_move_point(a, &moved, 0), 1);
    // The move leaves the dependent point marked as out of date instead of recomputing it. The
    // correct position read next must therefore come from a recompute inside the getter.
    EXPECT_EQ(middle->up_to_date, 0);
    ASSERT_EQ(obj_get_point(middle, &p), 1);
    expect_point(p, 2, 2);

    EXPECT_EQ(obj_get_point(middle, nullptr), 0) << "a missing output fails";
}

TEST_F(Getters, PointOnALineGivesTheCarriersDirection)
{
    FigObject* l = line(KIND_LINE_2P, free_point(0, 0), free_point(3, 4));
    FigObject* on = raw(KIND_POINT_ON, {l});
    // The parameter places the point on the line but does not enter the expected result: (3,4)
    // divided by its length 5 gives (0.6, 0.8).
    ASSERT_EQ(obj_point_on_set_parameter(on, 0.5), 1);
    Vec2 d{};
    ASSERT_EQ(obj_get_point_on_direction(on, &d), 1);
    expect_point(d, 0.6, 0.8);
}

TEST_F(Getters, NumbersGiveTheirValueAndRecord)
{
    FigObject* n = free_number(2.5, 3);
    // Written straight into the stored record, so that the record getter has a field to carry over
    // besides the value and the decimals.
    obj_number_value(n)->value_type = NUMBER_DEGREES;
    double v = 0;
    NumberValue record{};
    ASSERT_EQ(obj_get_value(n, &v), 1);
    ASSERT_EQ(obj_get_number_value(n, &record), 1);
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(record.value, 2.5);
    EXPECT_EQ(record.value_type, NUMBER_DEGREES);
    EXPECT_EQ(record.decimals, 3);
}

// The return value and the output are checked separately, since a call may succeed and still write
// nothing, as the answer text row shows.
TEST_F(Getters, DecimalsLeaveTheOutputAloneUnlessTheyAreKnown)
{
    struct Case {
        FigObject* obj;
        int result;
        int32_t out;
    };
    FigObject* built = built_number(SUB_X_COORDINATE);
    obj_number_value(built)->decimals = 4;
    const Case cases[] = {
        {free_number(1, 3), 1, 3},
        {undefined(built), 1, 4},            // stored: read even when undefined
        {raw(KIND_ANSWER_TEXT), 1, -5},      // succeeds without writing
        {free_point(0, 0), 0, -5},           // a kind it does not know
        {raw(KIND_TEXT_ZONE), 0, -5},        // its decimals come with the text data
    };
    for (const Case& c : cases) {
        // Reset for each row to a number that no object here has as its decimals, so an untouched
        // output can be told from a written one.
        int32_t out = -5;
        EXPECT_EQ(obj_get_decimals(c.obj, &out), c.result) << "kind " << c.obj->kind;
        EXPECT_EQ(out, c.out) << "kind " << c.obj->kind;
    }
}

TEST_F(Getters, SymbolNameIsACopyAndMayBeNull)
{
    FigObject* s = raw(KIND_SYMBOLIC_NUMBER);
    char* name = nullptr;
    ASSERT_EQ(obj_get_symbol_name(s, &name), 1);
    // A missing name is not a failure: the call returns 1 and hands out null, so callers must test
    // the pointer as well as the result.
    EXPECT_EQ(name, nullptr);

    SymbolicNumberData* data = static_cast<SymbolicNumberData*>(obj_kind_data(s));
    data->source = str_dup("timer");
    ASSERT_EQ(obj_get_symbol_name(s, &name), 1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "timer");
    // This compares addresses, while the line above compares characters. The two together prove a
    // separate copy, which the caller then has to release with mem_free.
    EXPECT_NE(name, data->source);
    mem_free(name);
}

TEST_F(Getters, LineGeometry)
{
    FigObject* a = free_point(1, 1);
    FigObject* b = free_point(4, 5);
    // From (1,1) to (4,5) is (3,4) with length 5, so the direction comes out as the unit vector
    // (0.6, 0.8), while the points getter returns both ends as they are.
    FigObject* l = line(KIND_LINE_2P, a, b);
    Vec2 p{}, d{}, q{};
    ASSERT_EQ(obj_get_line_point_and_direction(l, &p, &d), 1);
    expect_point(p, 1, 1);
    expect_point(d, 0.6, 0.8);
    ASSERT_EQ(obj_get_line_points(l, &p, &q), 1);
    expect_point(p, 1, 1);
    expect_point(q, 4, 5);

    EXPECT_EQ(obj_is_line_or_ray(l), 1);
    EXPECT_EQ(obj_is_line_or_ray(line(KIND_RAY_2P, a, b)), 1);
    EXPECT_EQ(obj_is_line_or_ray(line(KIND_SEGMENT, a, b)), 0);

    int32_t shape = -1;
    FigObject* segment = line(KIND_SEGMENT, a, b);
    // The shape is read after an explicit recompute. Starting from -1 shows that the getter really
    // wrote the 2.
    ASSERT_EQ(obj_recompute(segment), 1);
    EXPECT_EQ(obj_get_line_shape(segment, &shape), 1);
    EXPECT_EQ(shape, 2);
    EXPECT_EQ(obj_get_line_shape(segment, nullptr), 1) << "the output may be left out";
}

TEST_F(Getters, SegmentOfCoincidentPointsHasNoDirection)
{
    FigObject* a = free_point(2, 2);
    FigObject* segment = line(KIND_SEGMENT, a, free_point(2, 2));
    // Filled with nines so that the zeros below prove that a failing call clears both outputs,
    // including the point, although the segment does have one.
    Vec2 p{9, 9}, d{9, 9};
    EXPECT_EQ(obj_get_line_point_and_direction(segment, &p, &d), 0);
    expect_point(p, 0, 0);
    expect_point(d, 0, 0);
    EXPECT_EQ(obj_get_line_points(segment, &p, &d), 1) << "its points are still there";
}

TEST_F(Getters, LineDirectionIsTheStoredOneOrTheAxisVector)
{
    // The stored direction (2,1) comes back at its own length, unlike
    // obj_get_line_point_and_direction, which gives a unit vector.
    FigObject* l = line_by_direction(KIND_LINE_POINT_DIR, free_point(0, 0), Vec2{2, 1});
    Vec2 d{};
    ASSERT_EQ(obj_get_line_direction(l, &d), 1);
    expect_point(d, 2, 1);

    // Axis 0 answers with the first vector and axis 1 with the second, again without scaling. The
    // origin (1,1) plays no part.
    FigObject* cs = coordsystem(free_point(1, 1), Vec2{2, 0}, Vec2{1, 3});
    ASSERT_EQ(obj_get_line_direction(axis(cs, 0), &d), 1);
    expect_point(d, 2, 0);
    ASSERT_EQ(obj_get_line_direction(axis(cs, 1), &d), 1);
    expect_point(d, 1, 3);

    d = Vec2{9, 9};
    // A line through two points is refused even though its points imply a direction. The output is
    // zeroed, so the nines set before must be gone.
    EXPECT_EQ(obj_get_line_direction(line(KIND_LINE_2P, free_point(0, 0), free_point(1, 0)), &d), 0);
    expect_point(d, 0, 0);
}

TEST_F(Getters, DrawnEndOfAnExtendedLineLiesOnIt)
{
    FigObject* l = line(KIND_LINE_2P, free_point(0, 0), free_point(1, 1));
    Vec2 end{9, 9};
    EXPECT_EQ(obj_get_line_drawn_end(l, 2, &end), 0) << "the extent is off";
    expect_point(end, 0, 0);

    ASSERT_EQ(obj_recompute(l), 1);
    ASSERT_EQ(obj_set_line_extended(l, 1), 1);
    // The ends are numbered from 1, and 3 is refused below with a zeroed output.
    for (int32_t which : {1, 2}) {
        ASSERT_EQ(obj_get_line_drawn_end(l, which, &end), 1) << which;
        // On the line y = x every point has equal coordinates. This checks that the end lies on
        // the line without fixing how far out it is.
        EXPECT_NEAR(end.x, end.y, 1e-12) << which;
    }
    EXPECT_EQ(obj_get_line_drawn_end(l, 3, &end), 0);
    expect_point(end, 0, 0);
}

TEST_F(Getters, VectorAndCircle)
{
    FigObject* a = free_point(1, 2);
    FigObject* b = free_point(4, 6);
    Vec2 tail{}, head{};
    // The order of the parents decides the result: the first is the tail, the second the head.
    ASSERT_EQ(obj_get_vector_points(raw(KIND_VECTOR_2P, {a, b}), &tail, &head), 1);
    expect_point(tail, 1, 2);
    expect_point(head, 4, 6);

    Vec2 c{};
    double r = 0;
    // The first parent is the centre and the second lies on the circle. From (1,2) to (4,6) is
    // (3,4), hence radius 5.
    ASSERT_EQ(obj_get_circle_center_radius(raw(KIND_CIRCLE_POINT, {a, b}), &c, &r), 1);
    expect_point(c, 1, 2);
    EXPECT_NEAR(r, 5, 1e-12);
}

TEST_F(Getters, ScriptTextIsACopy)
{
    FigObject* p = free_point(0, 0);
    char junk[] = "junk";
    // Starts as a non-null pointer, so the null seen afterwards must have been written by the
    // getter. The array is not heap memory, so the old pointer may only be overwritten, not freed.
    char* text = junk;
    ASSERT_EQ(obj_get_script_text(p, &text), 1);
    EXPECT_EQ(text, nullptr);

    ASSERT_EQ(obj_set_script_text(p, "on click"), 1);
    ASSERT_EQ(obj_get_script_text(p, &text), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "on click");
    EXPECT_NE(text, obj_action_script(p));
    mem_free(text);
}

TEST_F(Getters, SequenceGivesItsValuesInTheOrderTheyWereStored)
{
    FigObject* seq = raw(KIND_SEQUENCE);
    // Four different numbers are used so that any swap between them would show in the array.
    ASSERT_EQ(obj_sequence_init(seq, 1, 2, 3, 4, "Intro", 1), 1);
    double values[4] = {};
    ASSERT_EQ(obj_get_sequence_rect(seq, values), 1);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(values[3], 4);
    char* name = nullptr;
    ASSERT_EQ(obj_get_sequence_name(seq, &name), 1);
    EXPECT_STREQ(name, "Intro");
    mem_free(name);
}

TEST_F(Getters, TextZoneShowsANumberOnlyThroughItsOneReference)
{
    FigObject* number = free_number(1);
    FigObject* zone = raw(KIND_TEXT_ZONE);
    int32_t slot = 0;
    EXPECT_EQ(obj_get_text_zone_number(zone), nullptr);
    // The number is the object referred to and the zone is the one that refers. The result changes
    // with the count: null with no reference, the number with one, null again with two.
    ASSERT_EQ(obj_add_reference(number, zone, &slot), REF_ADDED);
    EXPECT_EQ(obj_get_text_zone_number(zone), number);

    slot = 0;
    ASSERT_EQ(obj_add_reference(free_number(2), zone, &slot), REF_ADDED);
    EXPECT_EQ(obj_get_text_zone_number(zone), nullptr) << "two references";

    FigObject* point_zone = raw(KIND_TEXT_ZONE);
    slot = 0;
    ASSERT_EQ(obj_add_reference(free_point(0, 0), point_zone, &slot), REF_ADDED);
    EXPECT_EQ(obj_get_text_zone_number(point_zone), nullptr) << "a point carries no number";
}

TEST_F(Getters, LabelIsMovableUnlessItShowsAValueOfItsOwnObject)
{
    FigObject* point = free_point(0, 0);
    FigObject* l = line(KIND_LINE_2P, point, free_point(1, 0));
    FigObject* circle = raw(KIND_CIRCLE_RADIUS, {point});
    const int32_t DISTANCE = 94;
    struct Case {
        const char* what;
        FigObject* obj;
        int movable;
    };
    // In the label rows the first parent is the object the label is glued to, and the second, if
    // present, is the number it shows. A label is fixed only when the number's subkind suits that
    // object: 92 on a circle gives 0, but 89 on a circle gives 1.
    const Case cases[] = {
        {"x coordinate of its point", raw(KIND_LABEL, {point, built_number(SUB_X_COORDINATE, {point})}), 0},
        {"y coordinate of its point", raw(KIND_LABEL, {point, built_number(SUB_Y_COORDINATE, {point})}), 0},
        {"a distance on its point", raw(KIND_LABEL, {point, built_number(DISTANCE, {point})}), 1},
        {"a coefficient of its line", raw(KIND_LABEL, {l, built_number(90, {l})}), 0},
        {"a coefficient of its circle", raw(KIND_LABEL, {circle, built_number(92, {circle})}), 0},
        {"a line coefficient on a circle", raw(KIND_LABEL, {circle, built_number(89, {circle})}), 1},
        {"glued to one object", raw(KIND_LABEL, {point}), 1},
        {"a free text", raw(KIND_FREE_TEXT), 1},
        {"a cell text", raw(KIND_CELL_TEXT), 1},
        {"an axis text", raw(KIND_AXIS_TEXT), 0},
        {"not a text", point, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(obj_text_is_movable(c.obj), c.movable) << c.what;
    EXPECT_EQ(obj_text_is_movable(nullptr), 0);
}

TEST_F(Getters, QuestionGroupOwnsItsMembers)
{
    FigObject* group = raw(KIND_MCQ_GROUP);
    FigObject* answer = raw(KIND_ANSWER_TEXT);
    FigObject* loose = raw(KIND_ANSWER_TEXT);
    // Membership is set by hand through this one field. The group lookup follows it from the
    // answer, and gives the group itself when asked about the group, which still does not count as
    // an answer.
    answer->composite = group;
    EXPECT_EQ(obj_get_mcq_of_answer(group), group);
    EXPECT_EQ(obj_get_mcq_of_answer(answer), group);
    EXPECT_EQ(obj_get_mcq_of_answer(loose), nullptr);
    EXPECT_EQ(obj_is_mcq_answer(answer), 1);
    EXPECT_EQ(obj_is_mcq_answer(loose), 0);
    EXPECT_EQ(obj_is_mcq_answer(group), 0);

    FigObject* other_group = raw(KIND_GROUP);
    loose->composite = other_group;
    EXPECT_EQ(obj_get_mcq_of_answer(loose), nullptr) << "a plain group is no question group";
    // Undoes the links made by hand, so neither answer leaves the test still pointing at a group.
    answer->composite = nullptr;
    loose->composite = nullptr;
}

}  // namespace
