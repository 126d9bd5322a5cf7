// Making an object out of date enters everything built on it and its owning
// composites once each, depth first: an object, then the walk from each of
// its dependents in their order, then the walk from its composite, passing
// over whatever is out of date already. The objects enter the list's queue
// in that order, which is compared here with a plain stack walk over
// random figures (repeated parents, shared descendants, composites, parts
// out of date before).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/constructors.h"
#include "kernel/kinds/trace.h"
#include "support/counting_family.h"
#include "support/queue_check.h"
#include "support/test_lcg.h"

namespace {

// The order a stack walk enters objects from start, given which objects
// are out of date before it.
std::vector<FigObject*> reference_walk(FigObject* start, std::set<FigObject*> out_of_date)
{
    std::vector<FigObject*> entered;
    std::vector<FigObject*> stack{start};
    while (!stack.empty()) {
        FigObject* o = stack.back();
        stack.pop_back();
        if (!out_of_date.insert(o).second)
            continue;
        entered.push_back(o);
        if (o->composite)
            stack.push_back(o->composite);
        for (int32_t i = o->dependent_count - 1; i >= 0; --i)
            stack.push_back(o->dependents[i]);
    }
    return entered;
}

std::vector<FigObject*> queued_from(ObjectList* list, int32_t first)
{
    std::vector<FigObject*> queued;
    for (int32_t i = first; i < list->queue_length; ++i)
        if (list->queue[i])
            queued.push_back(list->queue[i]);
    return queued;
}

struct RandomFigure {
    ObjectList* list = obj_list_new();
    std::vector<FigObject*> objects;

    RandomFigure(Lcg& lcg, int count)
    {
        for (int i = 0; i < count; ++i) {
            FigObject* parents[3];
            int32_t n = i == 0 ? 0 : lcg.below(4);
            for (int32_t k = 0; k < n; ++k)
                parents[k] = objects[static_cast<size_t>(lcg.below(i))];
            objects.push_back(counting_new(list, n, n ? parents : nullptr));
        }
        // Some objects belong to a composite made after them.
        for (int i = 0; i + 1 < count; ++i)
            if (lcg.below(6) == 0)
                objects[static_cast<size_t>(i)]->composite =
                    objects[static_cast<size_t>(i + 1 + lcg.below(count - i - 1))];
        obj_list_recompute_all(list, nullptr);
    }
    ~RandomFigure()
    {
        for (FigObject* o : objects)
            o->composite = nullptr;
        obj_list_free(&list);
    }
    std::set<FigObject*> out_of_date() const
    {
        std::set<FigObject*> out;
        for (FigObject* o : objects)
            if (!o->up_to_date)
                out.insert(o);
        return out;
    }
};

TEST(InvalidateOrder, ObjectsEnterAsAStackWalkWouldEnterThem)
{
    counting_family_install();
    Lcg lcg{4610};
    for (int round = 0; round < 40; ++round) {
        RandomFigure f(lcg, 20 + lcg.below(120));
        int32_t size = static_cast<int32_t>(f.objects.size());
        for (int change = 0; change < 4; ++change) {
            // A part made out of date first, then the walk under test.
            if (lcg.below(2))
                obj_invalidate(f.objects[static_cast<size_t>(lcg.below(size))]);
            FigObject* start = f.objects[static_cast<size_t>(lcg.below(size / 2))];
            std::vector<FigObject*> expected = start->up_to_date ? reference_walk(start, f.out_of_date())
                                                                 : std::vector<FigObject*>{};
            int32_t before = f.list->queue_length;
            EXPECT_EQ(obj_invalidate(start), 1);
            EXPECT_EQ(queued_from(f.list, before), expected) << "round " << round << " change " << change;
            EXPECT_TRUE(queue_sound(f.list)) << "round " << round << " change " << change;
            obj_list_recompute_all(f.list, nullptr);
            for (FigObject* o : f.objects)
                ASSERT_TRUE(o->up_to_date);
        }
    }
}

TEST(InvalidateOrder, DeepAndWideFiguresAreWalkedWhole)
{
    counting_family_install();
    // A chain whose every link also carries a leaf (the walk goes down the
    // chain with a leaf left behind at each level), and a fan of chains.
    ObjectList* list = obj_list_new();
    FigObject* root = counting_new(list);
    FigObject* link = root;
    std::vector<FigObject*> all{root};
    for (int i = 0; i < 3000; ++i) {
        FigObject* next = counting_new(list, 1, &link);
        all.push_back(next);
        all.push_back(counting_new(list, 1, &link));
        link = next;
    }
    for (int i = 0; i < 500; ++i) {
        FigObject* head = counting_new(list, 1, &root);
        all.push_back(head);
        all.push_back(counting_new(list, 1, &head));
    }
    obj_list_recompute_all(list, nullptr);
    std::vector<FigObject*> expected = reference_walk(root, {});
    ASSERT_EQ(expected.size(), all.size());
    obj_invalidate(root);
    EXPECT_EQ(queued_from(list, 0), expected);
    EXPECT_TRUE(queue_sound(list)) << "the queue grew many times during the walk";
    obj_list_free(&list);
}

// Lines and the points they carry reach further objects through their
// extents while the walk goes on; the queue still names each object made
// out of date once, in the order the walk and the extents met them.
TEST(InvalidateOrder, ExtentsFollowedDuringTheWalkKeepTheQueueSound)
{
    ObjectList* list = obj_list_new();
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 4, 0);
    FigObject* c = obj_create_freepoint(list, 1, 3);
    FigObject* ab = obj_create_line2pts(list, a, b);
    FigObject* on = obj_create_pointon(list, ab);
    FigObject* oc = obj_create_line2pts(list, on, c);
    FigObject* bd = obj_create_line2pts(list, b, obj_create_freepoint(list, 0, 2));
    ASSERT_NE(obj_create_pointon(list, obj_create_segment(list, b, c)), nullptr);
    obj_list_recompute_all(list, nullptr);
    ASSERT_NE(obj_create_pointinter(list, oc, bd, nullptr), nullptr);
    FigObject* middle = obj_create_pt_mid2pts(list, a, c);
    ASSERT_NE(obj_create_ln_perpen(list, ab, middle), nullptr);
    ASSERT_NE(obj_create_segment(list, middle, on), nullptr);
    // Traces of lines are made out of date by the extents' walk.
    for (FigObject* traced : {ab, oc}) {
        FigObject* trace = obj_create_trace(list, traced, nullptr);
        ASSERT_NE(trace, nullptr);
        obj_set_trace_capacity(trace, 8);
    }
    obj_list_recompute_all(list, nullptr);
    for (FigObject* start : {a, b, c, on, middle}) {
        EXPECT_EQ(obj_mark_changed(start), 1);
        EXPECT_TRUE(queue_sound(list));
        obj_list_recompute_all(list, nullptr);
        EXPECT_EQ(list->queue_live, 0);
        for (FigObject* o = list->first; o; o = o->next)
            EXPECT_TRUE(o->up_to_date);
    }
    obj_list_free(&list);
}

}  // namespace
