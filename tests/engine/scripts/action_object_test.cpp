// Action objects: the script of an action object fires when the number it
// watches changes sign or truth value, at most five firings in a row that
// change the number, never from inside its own run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"

namespace {

class ActionObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = obj_list_new();
        ASSERT_NE(list, nullptr);
        list->callbacks.fire_action = record;
        list->callbacks.user_data = this;
    }
    void TearDown() override { obj_list_free(&list); }

    static int record(ObjectList*, const char* event, const char* command, const char*, void* ud)
    {
        ActionObjects* self = static_cast<ActionObjects*>(ud);
        self->fired.push_back(std::string(event) + ":" + command);
        if (self->on_fire)
            self->on_fire();
        return 1;
    }

    FigObject* number(double value, bool boolean)
    {
        FigObject* n = obj_create_freenumber(list, value);
        EXPECT_NE(n, nullptr);
        if (boolean)
            obj_number_value(n)->value_type = NUMBER_BOOLEAN;
        obj_recompute(n);
        return n;
    }
    void set(FigObject* n, double value)
    {
        obj_number_value(n)->value = value;
        obj_mark_changed(n);
        obj_recompute(n);
    }

    ObjectList* list = nullptr;
    std::vector<std::string> fired;
    std::function<void()> on_fire;
};

const char kScript[] = "onTrue(t());onFalse(f());onPositive(p());onNegative(n());onNul(z());onIndeterminate(i())";

TEST_F(ActionObjects, FireOnAChangeOfTheStateTheyRecorded)
{
    struct Case {
        const char* what;
        bool boolean;
        double before;
        const char* stored;  // the last event read with the object; null for a new script
        double after;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"a new script only records", true, 0, nullptr, 0, {}},
        {"false to true", true, 0, nullptr, 1, {"onTrue:t"}},
        {"true to false", true, 1, nullptr, 0, {"onFalse:f"}},
        {"5e-9 counts as false", true, 1, nullptr, 5e-9, {"onFalse:f"}},
        {"5e-9 counts as zero", false, 2, nullptr, 5e-9, {"onNul:z"}},
        {"positive to negative", false, 2, nullptr, -3, {"onNegative:n"}},
        {"a sign kept fires nothing", false, 2, nullptr, 7, {}},
        {"stored onFalse, now true: fires at once", true, 1, "onFalse", 1, {"onTrue:t"}},
        {"stored event matches: nothing", true, 1, "onTrue", 1, {}},
    };
    for (const Case& c : cases) {
        FigObject* n = number(c.before, c.boolean);
        FigObject* action = obj_create_action(list, n);
        ASSERT_NE(action, nullptr) << c.what;
        ASSERT_EQ(act_set_action_script(action, kScript), 1);
        if (c.stored)
            str_assign(&obj_action_data(action)->last_event, c.stored);
        else
            obj_recompute(action);
        fired.clear();
        set(n, c.after);
        EXPECT_EQ(fired, c.fired) << c.what;
    }
}

// A boolean's own alignment would swallow the flips; a sign keeps them.
TEST_F(ActionObjects, AScriptFlippingItsOwnNumberStopsAfterFiveFirings)
{
    FigObject* n = number(-1, false);
    FigObject* action = obj_create_action(list, n);
    ASSERT_EQ(act_set_action_script(action, "onPositive(flip());onNegative(flip())"), 1);
    obj_recompute(action);
    // Each firing changes the number and leaves it to be recomputed later.
    on_fire = [n] {
        obj_number_value(n)->value *= -1;
        obj_mark_changed(n);
    };
    set(n, 1);
    for (int i = 0; i < 6; ++i)
        obj_recompute(n);
    EXPECT_EQ(fired.size(), 5u) << "five in a row, then the change is only recorded";
    EXPECT_EQ(obj_action_data(action)->fire_counter, 0);
    on_fire = nullptr;
    set(n, -obj_number_value(n)->value);
    EXPECT_EQ(fired.size(), 6u) << "the next change fires again";
}

TEST_F(ActionObjects, ANestedEvaluationFromItsOwnRunFiresNothing)
{
    FigObject* n = number(-1, false);
    FigObject* action = obj_create_action(list, n);
    ASSERT_EQ(act_set_action_script(action, "onPositive(count_up())"), 1);
    obj_recompute(action);
    // The script raises the number and reads it back, which recomputes the
    // action object inside its own run while its last event is still
    // "onNegative". Bounded, so that a fault shows as a count rather than a
    // stack overflow.
    int runs = 0;
    on_fire = [&runs, this, n] {
        if (++runs <= 50)
            set(n, obj_number_value(n)->value + 1);
    };
    set(n, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(fired, std::vector<std::string>{"onPositive:count_up"});
    EXPECT_STREQ(obj_action_data(action)->last_event, "onPositive");
}

TEST_F(ActionObjects, ParentsAndScriptsOfWellFormedActionsOnly)
{
    FigObject* n = number(1, true);
    FigObject* action = obj_create_action(list, n);
    EXPECT_TRUE(act_action_parents_valid(1, &n, KIND_ACTION));
    EXPECT_FALSE(act_action_parents_valid(1, &n, KIND_FREE_NUMBER));
    EXPECT_FALSE(act_action_parents_valid(0, nullptr, KIND_ACTION));
    EXPECT_EQ(act_evaluate_condition(n), 0) << "not an action object";
    EXPECT_EQ(act_set_action_script(action, "onTrue(a(1)"), 0);
    EXPECT_EQ(obj_action_data(action)->text, nullptr) << "a text that does not read leaves no script";
    EXPECT_EQ(act_set_action_script(n, "onTrue(a())"), 0);
    EXPECT_EQ(act_free_action_data(n), 0);
}

}  // namespace
