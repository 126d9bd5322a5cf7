// The per-layer draw order: classes, layers, the cache and its copies.
#include <vector>

#include "kernel/draw_order.h"
#include "state_fixture.h"

namespace {

// Tests fetch the figure's order into the member order and read it through layer(). The figure
// keeps its own cached order beside it, which some tests inspect directly.
class DrawOrderTest : public StateTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the layers are set on the figure it provides. Layer 2
        // lacks the drawable flag and serves the hidden-layer cases.
        StateTest::SetUp();
        set_layers({{1, LAYER_DRAWABLE}, {2, 0}, {3, LAYER_DRAWABLE}});
    }
    void TearDown() override
    {
        // Both orders go before the base TearDown, while fig can still be read.
        fig_release_draw_order(&order);
        // fig_free does not release the draw-order cache yet.
        fig_free_draw_order(&fig->draw_order);
        StateTest::TearDown();
    }

    // Takes the layer's number, counted from 1, whereas layer() takes an index from 0: what on(3,
    // ...) places is read back with layer(2).
    FigObject* on(int32_t layer, int32_t kind, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* o = add(kind, parents);
        obj_add_layer(o, layer);
        return o;
    }

    // An index past the end and a layer with a null array both give an empty vector. A test that
    // must tell them apart looks at order itself.
    std::vector<FigObject*> layer(int32_t index) const
    {
        if (index >= order.order_layer_count || !order.order_objects[index])
            return {};
        return std::vector<FigObject*>(order.order_objects[index],
                                       order.order_objects[index] + order.order_counts[index]);
    }

    // Starts zeroed, holding no arrays, and is passed to later fetches in the same test without a
    // release in between.
    DrawOrder order = {};
};

// Having no layers counts as success, with a valid order and null arrays, although the figure does
// contain an object. A failed build returns 0 instead.
TEST_F(DrawOrderTest, FigureWithoutLayersGivesAValidEmptyOrder)
{
    set_layers({});
    on(1, KIND_FREE_POINT);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    EXPECT_EQ(order.order_valid, 1);
    EXPECT_EQ(order.order_layer_count, 0);
    EXPECT_EQ(order.order_counts, nullptr);
    EXPECT_EQ(order.order_objects, nullptr);
}

// The text is made first but listed sixth, and the trace is made last but listed first. The centre
// and the two circles share a class and stay in the order they were made.
TEST_F(DrawOrderTest, ClassesDecideTheOrderAndCreationBreaksTies)
{
    FigObject* text = on(1, KIND_FREE_TEXT);
    FigObject* calculator = add(KIND_CALCULATOR);  // on every drawable layer
    FigObject* centre = on(1, KIND_FREE_POINT);
    FigObject* circle1 = on(1, KIND_CIRCLE_RADIUS, {centre});
    FigObject* circle2 = on(1, KIND_CIRCLE_RADIUS, {centre});
    FigObject* group = on(1, KIND_GROUP);
    FigObject* trace = on(1, KIND_TRACE, {centre});
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    ASSERT_EQ(order.order_layer_count, 3);
    std::vector<FigObject*> want = {trace, group, centre, circle1, circle2, text, calculator};
    EXPECT_EQ(layer(0), want);
    EXPECT_EQ(layer(1), std::vector<FigObject*>{});
    EXPECT_EQ(layer(2), std::vector<FigObject*>{calculator});
    // layer(1) would look the same for an allocated empty array, so the null pointer and the zero
    // count are checked directly.
    EXPECT_EQ(order.order_objects[1], nullptr);
    EXPECT_EQ(order.order_counts[1], 0);
    // Building the order also leaves the class in the object's view state.
    EXPECT_EQ(circle2->details->view_state->draw_class, DRAW_CLASS_GEOMETRY);
}

// Asks obj_draw_class() directly, without building an order. The media in a container is compared
// with whatever class its container has, so that row needs no change if the container's class
// does.
TEST_F(DrawOrderTest, DrawClassTable)
{
    FigObject* centre = on(1, KIND_FREE_POINT);
    FigObject* container = on(1, KIND_CONTAINER);
    struct Case {
        const char* name;
        FigObject* obj;
        int32_t expected;
    } cases[] = {
        {"calculator", add(KIND_CALCULATOR), DRAW_CLASS_CALCULATOR},
        {"free text", on(1, KIND_FREE_TEXT), DRAW_CLASS_BOX},
        {"button", on(1, KIND_BUTTON_ICON), DRAW_CLASS_BOX},
        {"slider", on(1, KIND_SLIDER), DRAW_CLASS_BOX},
        {"fraction", on(1, KIND_FRACTION), DRAW_CLASS_BOX},
        {"question group", on(1, KIND_MCQ_GROUP), DRAW_CLASS_BOX},
        {"group", on(1, KIND_GROUP), DRAW_CLASS_GROUP},
        {"grid", on(1, KIND_GRID), DRAW_CLASS_BACKGROUND},
        {"graph", on(1, KIND_GRAPH), DRAW_CLASS_BACKGROUND},
        {"macro trace", on(1, KIND_MACRO_TRACE), DRAW_CLASS_BACKGROUND},
        {"circle", on(1, KIND_CIRCLE_RADIUS, {centre}), DRAW_CLASS_GEOMETRY},
        {"media on a plain layer", on(1, KIND_FREE_MEDIA), DRAW_CLASS_GEOMETRY},
        {"media in a container", on(1, KIND_BUILT_MEDIA, {container}), obj_draw_class(container)},
        {"null", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(obj_draw_class(c.obj), c.expected);
    }
}

TEST_F(DrawOrderTest, ScreenMediaIsABoxEvenInAContainer)
{
    // Replaces the layers from SetUp. The screen flag on the media's layer takes precedence over
    // the rule that contained media follow their container's class.
    set_layers({{1, LAYER_DRAWABLE | LAYER_SCREEN}});
    FigObject* container = on(1, KIND_CONTAINER);
    FigObject* media = on(1, KIND_BUILT_MEDIA, {container});
    EXPECT_EQ(obj_draw_class(media), DRAW_CLASS_BOX);
}

// Of the four objects on the undrawable layer 2, the number and the action are listed; the point
// and the slider are left out.
TEST_F(DrawOrderTest, ValuesAreListedOnHiddenLayersToo)
{
    FigObject* number = on(2, KIND_FREE_NUMBER);
    on(2, KIND_FREE_POINT);
    FigObject* action = on(2, KIND_ACTION, {number});
    on(2, KIND_SLIDER);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    EXPECT_EQ(layer(1), (std::vector<FigObject*>{number, action}));
}

TEST_F(DrawOrderTest, NewObjectsAppearAfterRegistration)
{
    FigObject* a = on(1, KIND_FREE_POINT);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    EXPECT_EQ(layer(0), std::vector<FigObject*>{a});
    EXPECT_EQ(fig->draw_order.order_valid, 1);
    // Adding an object marks the cache as out of date without an explicit call. The copy in order
    // still shows the old list until the next fetch.
    FigObject* b = on(1, KIND_FREE_POINT);
    EXPECT_EQ(fig->draw_order.order_valid, 0);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    EXPECT_EQ(layer(0), (std::vector<FigObject*>{a, b}));
    fig_delete_object(&a, fig);
    EXPECT_EQ(fig->draw_order.order_valid, 0);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    EXPECT_EQ(layer(0), std::vector<FigObject*>{b});
}

// Writing b into the fetched copy must leave a in the figure's cache; a shared array would let one
// caller disturb the order for the others.
TEST_F(DrawOrderTest, CopiesAreTheCallersOwn)
{
    FigObject* a = on(1, KIND_FREE_POINT);
    FigObject* b = on(1, KIND_FREE_POINT);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    ASSERT_NE(order.order_objects[0], fig->draw_order.order_objects[0]);
    order.order_objects[0][0] = b;
    EXPECT_EQ(fig->draw_order.order_objects[0][0], a);

    // A local order is not covered by TearDown, so the test has to release it itself.
    DrawOrder second = {};
    ASSERT_EQ(fig_copy_draw_order(&second, &order), 1);
    EXPECT_EQ(second.order_objects[0][0], b);
    // Copying an order onto itself must succeed; freeing the target's arrays before reading the
    // source would destroy the data here.
    EXPECT_EQ(fig_copy_draw_order(&second, &second), 1);
    EXPECT_EQ(fig_release_draw_order(&second), 1);
    EXPECT_EQ(second.order_layer_count, 0);
    EXPECT_EQ(second.order_objects, nullptr);
    EXPECT_EQ(fig_free_draw_order(nullptr), 0);
    EXPECT_EQ(fig_copy_draw_order(&second, nullptr), 0);
}

TEST_F(DrawOrderTest, AnObjectWithoutViewStateFailsTheBuild)
{
    on(1, KIND_FREE_POINT);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    // Made with obj_new() instead of add(), so the object has no view state and the cache is not
    // told about it. That is why the next fetch still succeeds.
    FigObject* bare = obj_new(obj_record_size(512, KIND_FREE_POINT), list, KIND_FREE_POINT, 0, nullptr);
    obj_add_layer(bare, 1);
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);  // the cache is still valid
    fig_invalidate_draw_order(fig);
    // The failed rebuild empties both the caller's order and the cache, which held the first point
    // until now, so no stale list is left behind.
    EXPECT_EQ(fig_get_draw_order(fig, &order), 0);
    EXPECT_EQ(order.order_layer_count, 0);
    EXPECT_EQ(order.order_objects, nullptr);
    EXPECT_EQ(fig->draw_order.order_valid, 0);
    EXPECT_EQ(fig->draw_order.order_objects, nullptr);

    // Once the object has its state, the next fetch rebuilds, because the failure left the cache
    // invalid. Both points are then listed.
    EXPECT_EQ(fig_init_object_state(bare, fig), 1);
    EXPECT_EQ(fig_get_draw_order(fig, &order), 1);
    EXPECT_EQ(order.order_counts[0], 2);
}

TEST_F(DrawOrderTest, SortRefusesMissingEntries)
{
    FigObject* items[2] = {on(1, KIND_FREE_POINT), nullptr};
    int32_t counts[1] = {2};
    FigObject** layers[1] = {items};
    // The arrays are on the stack, so this order is never handed to a release call.
    DrawOrder broken = {1, 1, counts, layers};
    EXPECT_EQ(fig_sort_draw_order(&broken), 0);
    EXPECT_EQ(fig_sort_draw_order(nullptr), 0);
}

// Every seventh object is a text, from i = 0 on, which makes 100 texts among 600 points. The first
// object made therefore ends up at index 600, and a sort that did not keep ties in place would
// show among so many equals.
TEST_F(DrawOrderTest, LargeLayersKeepEveryObjectInCreationOrder)
{
    std::vector<FigObject*> made;
    for (int32_t i = 0; i < 700; ++i)
        made.push_back(on(3, i % 7 == 0 ? KIND_FREE_TEXT : KIND_FREE_POINT));
    ASSERT_EQ(fig_get_draw_order(fig, &order), 1);
    // The expected list takes the points in one pass and the texts in a second, each in creation
    // order.
    std::vector<FigObject*> want;
    for (FigObject* o : made)
        if (o->kind == KIND_FREE_POINT)
            want.push_back(o);
    for (FigObject* o : made)
        if (o->kind == KIND_FREE_TEXT)
            want.push_back(o);
    EXPECT_EQ(layer(2), want);
}

}  // namespace
