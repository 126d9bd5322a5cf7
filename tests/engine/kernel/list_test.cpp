/*
 * Checks how a figure's object list is torn down and what the wrappers around the host's callbacks
 * answer. The teardown tests free a list and compare its log of freed objects with that of a twin
 * list emptied by obj_list_delete_all. The wrapper tests fill or empty callback slots, call the
 * fig_cb functions and look at both the return value and what was written to the output. Counters
 * and the last host event sit in file-level variables, which a test resets before it counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/number_value.h"
#include "kernel/util.h"
#include "support/kernel_fixture.h"

namespace {

using ObjectListTest = KernelTest;

int g_service_calls = 0;

int counting_service(ObjectList*, FigObject*, int* out_flag, void*)
{
    ++g_service_calls;
    *out_flag = 1;
    return 1;
}

TEST_F(ObjectListTest, FreeingRunsNoServiceWhileObjectsGo)
{
    FigObject* a = make();
    FigObject* b = make({a});
    int32_t slot = 0;
    obj_add_reference(a, b, &slot);
    ObjectList* own = list;
    // Any call of this service during the free raises the counter, and b holding a reference to a
    // gives the free a link between objects to undo.
    own->callbacks.object_masked = counting_service;
    g_service_calls = 0;
    // The list is freed here by hand through own, so the figure must not keep a pointer to it.
    fig->objects = nullptr;
    EXPECT_EQ(obj_list_free(&own), 1);
    EXPECT_EQ(own, nullptr);
    EXPECT_EQ(g_service_calls, 0);
}

// A figure with several cascades: free points first, each carrying a
// midpoint-like object with a shared point made after them, and a chain
// resting on the shared point.
void build_cascades(ObjectList* list)
{
    std::vector<FigObject*> points;
    // Numbers the objects from 1 in the order they are made, so two lists built here carry equal
    // offsets and their logs can be compared.
    double n = 0;
    auto add = [&](std::initializer_list<FigObject*> parents) {
        FigObject* obj = counting_new(list, static_cast<int32_t>(parents.size()), parents.begin());
        counting_data(obj)->offset = ++n;
        return obj;
    };
    for (int i = 0; i < 50; ++i)
        points.push_back(add({}));
    FigObject* shared = add({});
    for (FigObject* p : points)
        add({p, shared});
    FigObject* link = add({points[3], shared});
    // The first link made here (i = 0) rests on points[0], and each later one on the link before
    // it, so deleting points[0] reaches all 20. The link made above rests on points[3] and shared
    // only, and is not reached that way.
    for (int i = 0; i < 20; ++i)
        link = add({link, points[i % 7]});
}

void record_nothing(FigObject*, void*) {}

TEST_F(ObjectListTest, FreeingDeletesInTheOrderOfDeletingTheFirstObjectUntilNoneIsLeft)
{
    counting_set_logging(true);
    ObjectList* one_by_one = obj_list_new();
    build_cascades(one_by_one);
    counting_clear_log();
    ASSERT_EQ(obj_list_delete_all(record_nothing, one_by_one, nullptr), 1);
    // Taken before the emptied list itself is freed, so it holds just what obj_list_delete_all
    // freed.
    std::vector<double> expected = counting_freed();
    obj_list_free(&one_by_one);

    ObjectList* freed = obj_list_new();
    build_cascades(freed);
    counting_clear_log();
    ASSERT_EQ(obj_list_free(&freed), 1);
    EXPECT_EQ(counting_freed(), expected);
    // 50 free points, the shared one, 50 midpoints, the first link and 20 more make 122, so two
    // empty logs cannot pass as equal.
    EXPECT_EQ(expected.size(), 50u + 1 + 50 + 1 + 20);
    counting_set_logging(false);
}

struct HostHookRecord {
    int calls = 0;
    std::string last;
};
// The action hook has no user pointer, so its record has to be reachable from file level.
HostHookRecord g_hook;

int host_action(Figure*, const char* event, const char* command, const char* args)
{
    ++g_hook.calls;
    g_hook.last = std::string(event) + ":" + command + ":" + (args ? args : "");
    return 1;
}

TEST_F(ObjectListTest, ActionHookFiltersEventsAndPassesTheRestToTheHost)
{
    fig->event_hooks.action = host_action;
    g_hook = {};
    struct Case {
        const char* filter;
        const char* event;
        const char* command;
        int result;
        int host_calls;
    };
    // A result of 1 with no host call means the filter swallowed the event, while an empty event
    // or command gives 0 and never reaches the host.
    const Case cases[] = {
        {nullptr, "onClick", "goto_page", 1, 1},
        {"onEnter", "onClick", "goto_page", 1, 0},  // not in the filter: handled, nothing runs
        {"onEnter", "onEnter", "goto_page", 1, 1},
        {nullptr, "", "goto_page", 0, 0},
        {nullptr, "onClick", "", 0, 0},
    };
    for (const Case& c : cases) {
        str_assign(&fig->event_filter, c.filter);
        g_hook.calls = 0;
        EXPECT_EQ(fig_cb_fire_action(list, c.event, c.command, "3"), c.result) << c.event << " " << c.command;
        EXPECT_EQ(g_hook.calls, c.host_calls) << c.event << " " << c.command;
    }
    str_assign(&fig->event_filter, nullptr);
    fig_cb_fire_action(list, "onClick", "open_url", "x");
    EXPECT_EQ(g_hook.last, "onClick:open_url:x");
}

TEST_F(ObjectListTest, WrappersGiveFixedAnswersWhenSlotsAreEmpty)
{
    double rect[4] = {1, 1, 1, 1};
    ASSERT_EQ(fig_cb_page_rect(list, rect), 1);
    EXPECT_DOUBLE_EQ(rect[0], -10.476);
    EXPECT_DOUBLE_EQ(rect[1], -7.434);
    EXPECT_DOUBLE_EQ(rect[2], 10.502);
    EXPECT_DOUBLE_EQ(rect[3], 7.407);
    // One side set is enough for the wrapper to answer with the figure's own rectangle, zeros
    // included, in place of the numbers above.
    fig->page_rect[2] = 5.0;
    fig_cb_page_rect(list, rect);
    EXPECT_EQ(rect[0], 0.0);
    EXPECT_EQ(rect[2], 5.0);

    // Null and empty markup are answered without the service; only real markup needs it and so
    // fails.
    list->callbacks.markup_is_empty = nullptr;
    int empty = 0;
    EXPECT_EQ(fig_cb_markup_is_empty(list, nullptr, &empty), 1);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(fig_cb_markup_is_empty(list, "", &empty), 1);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(fig_cb_markup_is_empty(list, "<B>x</B>", &empty), 0) << "no service to ask";

    list->callbacks = FigureCallbacks{};
    // The outputs start at 7 and 3, so the zeros checked below must have been written by the
    // wrappers even though they return 0.
    int flag = 7;
    EXPECT_EQ(fig_cb_object_masked(list, list->first, &flag), 0);
    EXPECT_EQ(flag, 0);
    NumberValue value = {};
    value.value = 3;
    EXPECT_EQ(fig_cb_shown_value(list, nullptr, &value), 0);
    EXPECT_EQ(value.value, 0.0);
    EXPECT_EQ(value.status, NUMBER_UNDEFINED);
    EXPECT_EQ(fig_cb_page_rect(list, rect), 0);
    EXPECT_EQ(rect[2], 0.0);
}

int made_text(ObjectList*, FigObject*, int, char** out, void*)
{
    *out = static_cast<char*>(std::malloc(6));
    // Six bytes take the terminating zero along with the five letters.
    std::memcpy(*out, "hello", 6);
    return 1;
}

TEST_F(ObjectListTest, TextWrapperHandsOutItsOwnCopy)
{
    list->callbacks.object_text = made_text;
    FigObject* a = make();
    char* text = nullptr;
    ASSERT_EQ(fig_cb_object_text(list, a, 0, &text), 1);
    EXPECT_STREQ(text, "hello");
    // The caller owns the text it was handed and releases it with mem_free, although the service
    // made its own with malloc.
    mem_free(text);
}

TEST_F(ObjectListTest, LayerServicesFollowTheLayerTable)
{
    FigLayer layers[] = {{10, LAYER_ACTIVE | LAYER_DRAWABLE}, {20, LAYER_PICKABLE | LAYER_SCREEN}};
    // Copied to the heap because the figure still holds the pointer after this local array is
    // gone.
    fig->layers = static_cast<FigLayer*>(mem_dup(layers, sizeof(layers)));
    fig->layer_count = 2;
    FigObject* on_first = make();
    FigObject* on_second = make();
    int32_t ids[] = {10, 20};
    on_first->details->layers = static_cast<int32_t*>(mem_dup(&ids[0], sizeof(int32_t)));
    on_first->details->layer_count = 1;
    on_second->details->layers = static_cast<int32_t*>(mem_dup(&ids[1], sizeof(int32_t)));
    on_second->details->layer_count = 1;

    int flag = 0;
    fig_cb_object_drawable(list, on_first, &flag);
    EXPECT_EQ(flag, 1);
    fig_cb_object_drawable(list, on_second, &flag);
    EXPECT_EQ(flag, 0);
    fig_cb_object_pickable(list, on_second, &flag);
    EXPECT_EQ(flag, 1);
    fig_cb_object_on_screen_layer(list, on_second, &flag);
    EXPECT_EQ(flag, 1);
    // Layer 10 is the active one and lacks LAYER_SCREEN, so the answer is 0 although layer 20 has
    // that flag.
    fig_cb_active_layer_is_screen(list, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(obj_is_widget(nullptr) == false);
}

TEST_F(ObjectListTest, IdRemapIsCopiedAndFreed)
{
    // An old id of 0 is refused and adds no entry, which is why the count below is 2.
    EXPECT_EQ(obj_list_add_id_remap(list, 0, 5), 0);
    EXPECT_EQ(obj_list_add_id_remap(list, 3, 5), 1);
    EXPECT_EQ(obj_list_add_id_remap(list, 4, 6), 1);
    IdRemap* copy = obj_list_copy_id_remap(list);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 2);
    // Entries stay in the order they were added: 3 to 5, then 4 to 6.
    EXPECT_EQ(copy->entries[1].new_id, 6);
    obj_list_free_id_remap(list);
    EXPECT_EQ(list->id_remap, nullptr);
    EXPECT_EQ(copy->count, 2) << "the copy is independent";
    id_remap_free(&copy);
}

}  // namespace
