// A drag step allocates nothing once the drag has started: the walks keep
// their scratch sets with the list and reuse them. The count comes from a
// hook on the process's allocator (the sanitizer's when it is there).
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/intersection.h"
#include "kernel/accessors.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"

#if defined(__SANITIZE_ADDRESS__)
#define VKD_COUNT_WITH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VKD_COUNT_WITH_SANITIZER 1
#endif
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void count_one()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#ifdef VKD_COUNT_WITH_SANITIZER
// The sanitizer runtime's hook (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, size_t),
                                                          void (*on_free)(const volatile void*));

namespace {

void on_malloc(const volatile void*, size_t) { count_one(); }
void on_free(const volatile void*) {}

void install_counter()
{
    static bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
    (void)installed;
}

}  // namespace
#else
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

extern "C" void* malloc(size_t size)
{
    count_one();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    count_one();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size)
{
    count_one();
    return __libc_realloc(block, size);
}

namespace {
void install_counter() {}
}  // namespace
#endif

namespace {

// A triangle with its sides, midpoints, medians, perpendicular bisectors
// and circles; with `meets`, the centroid and the circumcentre as
// intersection points of two medians and two bisectors. Returns the vertex
// to drag.
FigObject* teaching_triangle(ObjectList* list, double x, bool meets)
{
    FigObject* a = obj_create_freepoint(list, x, 0.0);
    FigObject* b = obj_create_freepoint(list, x + 4.0, 0.5);
    FigObject* c = obj_create_freepoint(list, x + 1.5, 3.0);
    FigObject* v[3] = {a, b, c};
    FigObject* mid[3];
    FigObject* median[3];
    FigObject* bisector[3];
    for (int i = 0; i < 3; ++i) {
        obj_create_segment(list, v[i], v[(i + 1) % 3]);
        mid[i] = obj_create_pt_mid2pts(list, v[i], v[(i + 1) % 3]);
    }
    for (int i = 0; i < 3; ++i) {
        median[i] = obj_create_segment(list, v[(i + 2) % 3], mid[i]);
        bisector[i] = obj_create_ln_perpbis_2p(list, v[i], v[(i + 1) % 3]);
        obj_create_circle2pts(list, mid[i], v[i]);
    }
    FigObject* circum = obj_create_circle3pts(list, a, b, c);
    if (meets) {
        obj_list_recompute_all(list, nullptr);
        EXPECT_NE(obj_create_pointinter(list, median[0], median[1], nullptr), nullptr);
        EXPECT_NE(obj_create_pointinter(list, bisector[0], bisector[1], nullptr), nullptr);
        // Two points on the circumcircle, which the drag stretches.
        EXPECT_NE(obj_create_pointinter(list, bisector[2], circum, nullptr), nullptr);
        EXPECT_NE(obj_create_pointinter(list, bisector[2], circum, nullptr), nullptr);
    }
    return a;
}

void drag_to(ObjectList* list, FigObject* dragged, double x, double step)
{
    Vec2 to = {x + step, -step};
    obj_set_free_point(&to, dragged, 0);
    obj_mark_changed(dragged);
    obj_list_recompute_all(list, nullptr);
}

TEST(DragAllocations, NoneInADragOfTheTeachingConstructionAfterTheFirstStep)
{
    install_counter();
    for (bool meets : {false, true}) {
        ObjectList* list = obj_list_new();
        FigObject* dragged[3];
        for (int r = 0; r < 3; ++r)
            dragged[r] = teaching_triangle(list, r * 10.0, meets);
        obj_list_recompute_all(list, nullptr);
        for (int r = 0; r < 3; ++r)
            drag_to(list, dragged[r], r * 10.0, 0.001);

        allocations = 0;
        counting = true;
        for (int step = 2; step <= 101; ++step)
            for (int r = 0; r < 3; ++r)
                drag_to(list, dragged[r], r * 10.0, 0.001 * step);
        counting = false;
        EXPECT_EQ(allocations.load(), 0) << (meets ? "with" : "without") << " intersection points";

        Vec2 moved{};
        ASSERT_TRUE(obj_get_point(dragged[0], &moved));
        EXPECT_DOUBLE_EQ(moved.x, 0.101);
        obj_list_free(&list);
    }
}

// A chain of midpoints, each with a segment to the previous link (the
// invalidation walk goes a thousand levels deep), and a fan of a thousand
// midpoints of the dragged point.
TEST(DragAllocations, NoneInADragOfADeepChainOrAWideFanAfterTheFirstStep)
{
    install_counter();
    for (bool fan : {false, true}) {
        ObjectList* list = obj_list_new();
        FigObject* dragged = obj_create_freepoint(list, 0.0, 0.0);
        FigObject* previous = dragged;
        for (int i = 0; i < 1000; ++i) {
            FigObject* anchor = obj_create_freepoint(list, i * 0.01, 1.0 + i * 0.02);
            FigObject* middle = obj_create_pt_mid2pts(list, fan ? dragged : previous, anchor);
            ASSERT_NE(obj_create_segment(list, fan ? dragged : previous, middle), nullptr);
            previous = middle;
        }
        obj_list_recompute_all(list, nullptr);
        drag_to(list, dragged, 0.0, 0.001);

        allocations = 0;
        counting = true;
        for (int step = 2; step <= 101; ++step)
            drag_to(list, dragged, 0.0, 0.001 * step);
        counting = false;
        EXPECT_EQ(allocations.load(), 0) << (fan ? "fan" : "chain");
        obj_list_free(&list);
    }
}

}  // namespace
