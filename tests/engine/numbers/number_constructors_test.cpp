// Constructors of numbers: which requests find the number that exists, which
// always make a new one, and what a new number starts with.
#include <cmath>

#include "number_fixture.h"

namespace {

// Asks constructors for the same number twice and compares the returned pointers. Measures of the
// same parents come back as the existing object unless keep_duplicates is set, while calculator
// results, condition results and copies are new each time. Refused requests return null, and where
// list->count is compared it must not have changed. Starting decimals are read through
// decimals_of, whose -1 would show up if the getter left its output untouched. The last test looks
// up the change counter by its symbol and then sets it and adds to it.
int32_t decimals_of(FigObject* n)
{
    int32_t d = -1;
    EXPECT_EQ(obj_get_decimals(n, &d), 1);
    return d;
}

TEST_F(NumberTest, MeasuresOfTheSameObjectsAreFound)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(3, 4);
    FigObject* c = point(0, 5);
    FigObject* x = placed(obj_create_nb_xcoord(list, a));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(obj_create_nb_xcoord(list, a), x);
    EXPECT_EQ(decimals_of(x), 1);
    EXPECT_NE(obj_create_nb_ycoord(list, a), x) << "another subtype";

    FigObject* ab = placed(obj_create_nb_distance(list, a, b));
    EXPECT_EQ(obj_create_nb_distance(list, b, a), ab) << "distance is a set of two";

    FigObject* abc = placed(obj_create_nb_angle_3pts(list, a, b, c));
    // Both angles have the same size, since a reflex turn is shown as its complement, so it is the
    // order of the parents and not the value that keeps them apart.
    FigObject* cba = placed(obj_create_nb_angle_3pts(list, c, b, a));
    EXPECT_NE(abc, cba) << "an angle keeps its order";
    EXPECT_EQ(obj_create_nb_angle_3pts(list, a, b, c), abc);

    FigObject* circle = placed(obj_create_circle2pts(list, a, b));
    FigObject* points[] = {b, c};
    FigObject* reversed[] = {c, b};
    FigObject* counter = placed(obj_create_nb_incounter(list, circle, 2, points));
    // The circle keeps its place as first parent, but the points after it are compared as a set,
    // so reversing them still finds the counter.
    EXPECT_EQ(obj_create_nb_incounter(list, circle, 2, reversed), counter);
    EXPECT_EQ(decimals_of(counter), 0);
    EXPECT_EQ(obj_create_nb_incounter(list, circle, 0, points), nullptr);

    // A reader keeps every object it reads.
    list->keep_duplicates = 1;
    EXPECT_NE(obj_create_nb_xcoord(list, a), x);
    list->keep_duplicates = 0;
}

TEST_F(NumberTest, ResultsAndCopiesAreAlwaysNew)
{
    FigObject* n = number(2);
    FigObject* m = number(3);
    FigObject* both[] = {n, m};
    FigObject* sum = placed(obj_create_nb_calculator_result(list, 2, both, "a+b"));
    ASSERT_NE(sum, nullptr);
    EXPECT_NE(obj_create_nb_calculator_result(list, 2, both, "a+b"), sum);
    EXPECT_STREQ(obj_number_formula(sum), "a+b");
    EXPECT_EQ(decimals_of(sum), 0);
    // Array and count must agree: no numbers means a null pointer with a count of 0, which the
    // next call uses for a constant formula.
    EXPECT_EQ(obj_create_nb_calculator_result(list, 0, both, "1"), nullptr) << "an array with a count of 0";
    EXPECT_NE(obj_create_nb_calculator_result(list, 0, nullptr, "1"), nullptr);

    FigObject* lt = placed(obj_create_nb_condition_result(list, n, m, "lt"));
    EXPECT_NE(obj_create_nb_condition_result(list, n, m, "lt"), lt);
    EXPECT_STREQ(obj_number_formula(lt), "lt");
    EXPECT_EQ(record(lt).value, 1.0);

    FigObject* copy = placed(obj_create_nb_copy(list, n));
    EXPECT_NE(obj_create_nb_copy(list, n), copy);
    // A copy starts with the decimals of its source, 7 for a free number and 1 for a coordinate,
    // and not with a default of its own.
    EXPECT_EQ(decimals_of(copy), 7) << "a free number's";
    EXPECT_EQ(decimals_of(obj_create_nb_copy(list, obj_create_nb_xcoord(list, point(1, 1)))), 1);
}

TEST_F(NumberTest, FreeAndSymbolicNumbers)
{
    FigObject* n = obj_create_freenumber(list, -1.5);
    ASSERT_NE(n, nullptr);
    NumberValue r = record(n);
    EXPECT_EQ(r.value, -1.5);
    EXPECT_EQ(r.status, NUMBER_ORDINARY);
    EXPECT_EQ(r.decimals, 7);
    int32_t before = list->count;
    // NaN is refused before anything is allocated, so the list stays as it was.
    EXPECT_EQ(obj_create_freenumber(list, std::nan("")), nullptr);
    EXPECT_EQ(list->count, before);

    char* source = nullptr;
    FigObject* timer = obj_create_freesymbolicnumber(list, "timer");
    ASSERT_EQ(obj_get_symbol_source(timer, &source), 1);
    EXPECT_STREQ(source, "timer");
    // The getter hands over a string that the caller has to free, which must happen before source
    // is used again below.
    str_free(&source);
    EXPECT_EQ(decimals_of(timer), 0);

    FigObject* anonymous = obj_create_freesymbolicnumber(list, "");
    ASSERT_NE(anonymous, nullptr);
    // A return of 1 does not promise a string: here the getter succeeds and sets source to null,
    // so callers must test the pointer as well.
    ASSERT_EQ(obj_get_symbol_source(anonymous, &source), 1);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(obj_set_symbol_source(anonymous, ""), 0);
}

TEST_F(NumberTest, ExpressionResultsNeedTheirExpressionAndMatchingArray)
{
    FigObject* n = number(1);
    FigObject* numbers[] = {n};
    // One count, taken once n exists, covers all three refusals below: none of them may leave an
    // object behind.
    int32_t before = list->count;
    EXPECT_EQ(obj_create_nb_expression_result(list, n, 1, numbers), nullptr) << "the first parent is no expression";
    EXPECT_EQ(obj_create_nb_expression_result(list, n, 0, numbers), nullptr) << "an array with a count of 0";
    EXPECT_EQ(obj_create_nb_expression_result(list, n, 1, nullptr), nullptr);
    EXPECT_EQ(list->count, before);
}

TEST_F(NumberTest, DecimalsOfCoordinatesNeverDropToZero)
{
    FigObject* a = point(1, 2);
    FigObject* x = placed(obj_create_nb_xcoord(list, a));
    // A refused setting returns 0 and leaves the old decimals in place. The lowest value allowed
    // depends on the measure: 1 for a coordinate, 0 for a length.
    EXPECT_EQ(obj_set_built_number_decimals(x, 0), 0);
    EXPECT_EQ(decimals_of(x), 1);
    EXPECT_EQ(obj_set_built_number_decimals(x, 3), 1);
    EXPECT_EQ(decimals_of(x), 3);
    FigObject* length = placed(obj_create_nb_length(list, placed(obj_create_segment(list, a, point(4, 6)))));
    EXPECT_EQ(obj_set_built_number_decimals(length, 0), 1);
    EXPECT_EQ(obj_set_built_number_decimals(length, -1), 0);
    EXPECT_EQ(decimals_of(length), 0);
}

}  // namespace

namespace {

TEST_F(NumberTest, UserChangeCounterIsFoundAndCounts)
{
    EXPECT_EQ(fig_find_user_change_counter(list), nullptr);
    // The timer is created first so that the search has to match the symbol and cannot simply take
    // the first symbolic number.
    obj_create_freesymbolicnumber(list, "timer");
    FigObject* counter = obj_create_freesymbolicnumber(list, "object_user_change");
    obj_create_freesymbolicnumber(list, "object_user_change");
    EXPECT_EQ(fig_find_user_change_counter(list), counter) << "the first in creation order";
    EXPECT_FALSE(obj_is_user_change_counter(number(1)));

    // A nonzero second argument adds and 0 replaces. From a start of 0 the two additions give 2.0
    // + 0.5 = 2.5, and the next call overwrites that with -1.
    EXPECT_EQ(obj_set_or_add_number(counter, 1, 2.0), 1);
    EXPECT_EQ(obj_set_or_add_number(counter, 1, 0.5), 1);
    EXPECT_EQ(record(counter).value, 2.5);
    EXPECT_EQ(obj_set_or_add_number(counter, 0, -1.0), 1);
    EXPECT_EQ(record(counter).value, -1.0);
    EXPECT_EQ(obj_set_or_add_number(obj_create_nb_xcoord(list, point(0, 0)), 0, 1.0), 0) << "a measure is computed";
    EXPECT_EQ(obj_set_or_add_number(point(0, 0), 0, 1.0), 0);
}

}  // namespace
