// Layers, style copy, script text and composite membership of an object.

#include <gtest/gtest.h>

#include <vector>

#include "accessors_fixture.h"
#include "kernel/setters.h"
#include "kernel/style.h"

namespace {

using HeaderServices = AccessorsTest;

// Reads the layers back through the count and index getters, so the vector shows the order that
// callers see. A failing index is reported but does not stop the loop; it adds whatever the getter
// left in the variable.
std::vector<int32_t> layers_of(FigObject* obj)
{
    std::vector<int32_t> layers;
    for (int32_t i = 0; i < obj_get_layer_count(obj); ++i) {
        int32_t layer = 0;
        EXPECT_EQ(obj_get_layer_at(obj, i, &layer), 1);
        layers.push_back(layer);
    }
    return layers;
}

TEST_F(HeaderServices, LayersKeepTheOrderTheyWereAddedInWithoutDuplicates)
{
    FigObject* p = free_point(0, 0);
    EXPECT_EQ(obj_add_layer(p, 3), 1);
    EXPECT_EQ(obj_add_layer(p, -1), 1);
    // A repeated add still answers 1: the result says that the object is in the layer, not that
    // the list grew.
    EXPECT_EQ(obj_add_layer(p, 3), 1) << "already there";
    EXPECT_EQ(obj_add_layer(p, 0), 0) << "0 names no layer";
    EXPECT_EQ(layers_of(p), (std::vector<int32_t>{3, -1}));
    EXPECT_EQ(obj_in_layer(p, -1), 1);
    EXPECT_EQ(obj_in_layer(p, 4), 0);

    // Two layers are stored, so 2 is the first index past the end. Presetting 9 makes the cleared
    // 0 visible.
    int32_t layer = 9;
    EXPECT_EQ(obj_get_layer_at(p, 2, &layer), 0);
    EXPECT_EQ(layer, 0) << "cleared on failure";
    layer = 9;
    EXPECT_EQ(obj_get_layer_at(p, -1, &layer), 0);
    EXPECT_EQ(layer, 0);

    ASSERT_EQ(obj_clear_layers(p), 1);
    EXPECT_EQ(obj_get_layer_count(p), 0);
    EXPECT_EQ(p->details->layers, nullptr);
    EXPECT_EQ(obj_get_layer_count(nullptr), 0);
    EXPECT_EQ(obj_add_layer(nullptr, 1), 0);
}

TEST_F(HeaderServices, CopyLayersAddsTheMissingOnesInOrder)
{
    FigObject* source = free_point(0, 0);
    FigObject* target = free_point(1, 1);
    for (int32_t layer : {1, 2, 3})
        obj_add_layer(source, layer);
    obj_add_layer(target, 2);
    obj_add_layer(target, 7);
    // The target holds 2, 7 and the source 1, 2, 3: 1 is appended, 2 is skipped as present, 3 is
    // appended, giving 2, 7, 1, 3.
    ASSERT_EQ(obj_copy_layers(target, source), 1);
    EXPECT_EQ(layers_of(target), (std::vector<int32_t>{2, 7, 1, 3}));
    // Copying an object's layers onto itself finds each one present, so the list must neither grow
    // nor change order.
    ASSERT_EQ(obj_copy_layers(source, source), 1);
    EXPECT_EQ(layers_of(source), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(obj_copy_layers(target, nullptr), 0);
}

TEST_F(HeaderServices, StyleIsCopiedIntoTheObjectsOwnRecord)
{
    FigObject* p = free_point(0, 0);
    ObjectStyle style;
    objstyle_init(&style);
    style.pensize = 3;
    ASSERT_EQ(obj_set_style(p, &style), 1);
    ASSERT_NE(p->details->style, nullptr);
    // The record's address is kept so that the second call can be shown to refill the same record.
    ObjectStyle* own = p->details->style;
    EXPECT_EQ(own->pensize, 3);
    style.pensize = 5;
    EXPECT_EQ(own->pensize, 3) << "a copy, not the caller's record";
    ASSERT_EQ(obj_set_style(p, &style), 1);
    EXPECT_EQ(p->details->style, own) << "allocated once";
    EXPECT_EQ(own->pensize, 5);
    EXPECT_EQ(obj_set_style(p, nullptr), 0);
}

TEST_F(HeaderServices, ScriptTextIsReplacedByACopyAndClearedByNull)
{
    FigObject* p = free_point(0, 0);
    char text[] = "hide";
    ASSERT_EQ(obj_set_script_text(p, text), 1);
    text[0] = 'x';
    EXPECT_STREQ(obj_action_script(p), "hide");
    ASSERT_EQ(obj_set_script_text(p, nullptr), 1);
    EXPECT_EQ(obj_action_script(p), nullptr);
    // A null text is a valid request to clear, while a null object is a failure.
    EXPECT_EQ(obj_set_script_text(nullptr, "hide"), 0);
}

TEST_F(HeaderServices, RemovingAMemberMarksItsComposite)
{
    FigObject* group = raw(KIND_GROUP);
    FigObject* member = free_point(0, 0);
    member->composite = group;
    // The watcher starts up to date and drops to 0 once the object it watches is marked changed.
    FigObject* w = watcher(group);
    EXPECT_EQ(obj_remove_member(member, group), 1);
    EXPECT_EQ(member->composite, nullptr);
    EXPECT_EQ(w->up_to_date, 0);

    FigObject* other = free_point(1, 1);
    other->composite = group;
    // The point passed as composite is not one, so the answer is 0, yet the member's link is
    // cleared anyway.
    EXPECT_EQ(obj_remove_member(other, free_point(2, 2)), 0) << "not a composite";
    EXPECT_EQ(other->composite, nullptr) << "the member still leaves";
    EXPECT_EQ(obj_remove_member(nullptr, group), 0);
}

TEST_F(HeaderServices, AddingAMemberMarksTheCompositeWhateverTheAnswer)
{
    FigObject* group = raw(KIND_GROUP);
    FigObject* w = watcher(group);
    // The result is left unchecked on purpose: the marking must happen whatever it is.
    obj_add_member(group, free_point(0, 0));
    EXPECT_EQ(w->up_to_date, 0);
    // The composite comes first here, whereas obj_remove_member takes the member first; the null
    // is therefore the missing composite.
    EXPECT_EQ(obj_add_member(nullptr, group), 0);
}

}  // namespace
