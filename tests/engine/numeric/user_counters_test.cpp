// The user-change counters as a text: written with their identifiers in the
// figure text's number form, read back onto the objects by identifier.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "formats/user_counters.h"
#include "kernel/figure.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// Gives each test a figure of its own. counter() adds a counter with a chosen value, and text()
// returns what the writer makes of the whole figure.
class UserCounters : public ::testing::Test {
protected:
    void SetUp() override { fig = fig_new(); }
    void TearDown() override { fig_free(&fig); }
    FigObject* counter(double value)
    {
        // The symbol name is what makes this number a counter; a plain free number in the same
        // figure is not written.
        FigObject* c = obj_create_freesymbolicnumber(fig->objects, "object_user_change");
        obj_number_value(c)->value = value;
        return c;
    }
    std::string text()
    {
        char* t = nullptr;
        EXPECT_EQ(fig_user_counters_text(&t, fig), 1);
        // A null result gets its own word, so it cannot pass for the empty text of a figure
        // without counters.
        std::string s = t ? t : "<null>";
        str_free(&t);
        return s;
    }
    Figure* fig = nullptr;
};

TEST_F(UserCounters, WriteAndReadBack)
{
    EXPECT_EQ(text(), "");
    FigObject* a = counter(3);
    obj_create_freenumber(fig->objects, 9);  // not a counter
    FigObject* b = counter(0.5);
    // Identifiers set by hand make the expected text predictable.
    a->id = 40;
    b->id = 41;
    EXPECT_EQ(text(), "(40,3),(41,0.5)");

    // The items come in the opposite order to the objects, so matching by position would swap the
    // two values.
    ASSERT_EQ(fig_user_counters_apply("(41,7),(40,-2.25)", fig), 1);
    EXPECT_EQ(obj_number_value(a)->value, -2.25);
    EXPECT_EQ(obj_number_value(b)->value, 7.0);
    EXPECT_EQ(fig_user_counters_apply("", fig), 1);
    EXPECT_EQ(fig_user_counters_apply("(99,1)", fig), 1) << "an unknown identifier is passed by";
}

TEST_F(UserCounters, CountersWithoutIdentifierGetOneAndLocaleDoesNotMatter)
{
    FigObject* a = counter(1.5);
    // An identifier of 0 means none; writing the text assigns one, because an item could not be
    // read back without it.
    a->id = 0;
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    std::string t = text();
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(a->id, 0);
    EXPECT_EQ(t, "(" + std::to_string(a->id) + ",1.5)");
}

TEST_F(UserCounters, MalformedItemsStopTheReading)
{
    FigObject* a = counter(1);
    a->id = 5;
    // Among the faults are a wrong separator, a missing value, an unclosed item, two items without
    // a comma between them and trailing junk after a valid item.
    const char* bad[] = {"5,2", "(5;2)", "(x,2)", "(5,)", "(5,2", "(5,2)(5,3)", "(5,2),junk"};
    for (const char* t : bad)
        EXPECT_EQ(fig_user_counters_apply(t, fig), 0) << t;
    EXPECT_EQ(fig_user_counters_apply("(5,4),(5", fig), 0);
    EXPECT_EQ(obj_number_value(a)->value, 4.0) << "items before the fault are applied";
    EXPECT_EQ(fig_user_counters_apply(nullptr, fig), 0);
    EXPECT_EQ(fig_user_counters_text(nullptr, fig), 0);
}

}  // namespace
