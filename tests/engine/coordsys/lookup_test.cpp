// The coordinate systems of an object: the lookup, its cache, the common
// system of several objects, and the frame push with its pairing.

#include <vector>

#include "cs_fixture.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/intersection.h"

namespace {

class Lookup : public CoordSysTest {
protected:
    std::vector<FigObject*> systems_of(FigObject* obj, int32_t capacity = CS_LIST_CAPACITY)
    {
        FigObject* items[CS_LIST_CAPACITY] = {};
        int32_t count = -1;
        EXPECT_EQ(obj_collect_coordsystems(obj, items, &count, capacity), 1);
        return std::vector<FigObject*>(items, items + count);
    }
    using List = std::vector<FigObject*>;
};

TEST_F(Lookup, WhatAnObjectLiesIn)
{
    FigObject* o = free_point(0, 0);
    FigObject* c = cs1(o);
    FigObject* a = axis(c, 0);
    FigObject* on_axis = point_on({a}, KIND_POINT_ON);
    FigObject* in_c = point_on({c});
    FigObject* loose = free_point(5, 5);
    FigObject* n1 = number(1);
    FigObject* n2 = number(2);
    FigObject* of_numbers = plain({n1, n2});
    FigObject* mixed = plain({on_axis, loose});
    FigObject* on_both = plain({on_axis, in_c, n1});
    FigObject* twice = free_point(1, 1);
    FigObject* c3 = cs3(twice, free_point(2, 1), twice);

    struct Row {
        const char* what;
        FigObject* obj;
        List expected;
        int cached;
    } rows[] = {
        {"the origin lies in the system built on it", o, {c}, 1},
        {"the system lies in itself", c, {c}, 1},
        {"a point on an axis", on_axis, {c}, 1},
        {"a point in the system", in_c, {c}, 1},
        {"a point in no system", loose, {}, 1},
        {"numbers are passed over", of_numbers, {}, 1},
        {"a parent outside every system", mixed, {}, 1},
        {"parents in the same system", on_both, {c}, 1},
        {"a point that places a system twice", twice, {c3}, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(systems_of(r.obj), r.expected) << r.what;
        EXPECT_EQ(r.obj->cs_cache_valid, r.cached) << r.what;
        EXPECT_EQ(obj_get_first_coordsystem(r.obj), r.expected.empty() ? nullptr : r.expected[0]) << r.what;
        EXPECT_EQ(obj_find_coordsystem(r.obj), obj_get_first_coordsystem(r.obj)) << r.what;
    }
}

TEST_F(Lookup, ArgumentsAndCapacity)
{
    FigObject* c = cs1(free_point(0, 0));
    FigObject* p = point_on({c});
    FigObject* items[2];
    int32_t count = 7;
    EXPECT_EQ(obj_collect_coordsystems(nullptr, items, &count, 2), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(obj_collect_coordsystems(p, items, nullptr, 2), 0);
    EXPECT_EQ(obj_collect_coordsystems(p, nullptr, &count, 2), 0);
    EXPECT_EQ(obj_collect_coordsystems(p, nullptr, &count, 0), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(obj_get_first_coordsystem(nullptr), nullptr);
}

// The cached list is what the lookup hands out until the kernel invalidates
// it: altering the cache shows that the second call reads it.
TEST_F(Lookup, TheCacheHoldsUntilInvalidated)
{
    FigObject* c = cs1(free_point(0, 0));
    FigObject* d = cs1(free_point(1, 1));
    FigObject* p = point_on({c});
    FigObject* x = plain({p});
    EXPECT_EQ(obj_get_first_coordsystem(x), c);
    ASSERT_EQ(x->cs_cache_valid, 1);
    EXPECT_EQ(obj_get_first_coordsystem(x), c);
    x->cs_cache_first = d;
    EXPECT_EQ(obj_get_first_coordsystem(x), d);
    obj_invalidate_coordsystem_cache(p);
    EXPECT_EQ(x->cs_cache_valid, 0);
    EXPECT_EQ(obj_get_first_coordsystem(x), c);
}

TEST_F(Lookup, ANewSystemOnAPointReachesEverythingBuiltOnIt)
{
    FigObject* c = cs1(free_point(0, 0));
    FigObject* q = point_on({c});
    FigObject* y = plain({q});
    EXPECT_EQ(systems_of(y), (List{c}));
    FigObject* d = cs1(q);  // invalidates q's cache, and with it y's
    EXPECT_EQ(y->cs_cache_valid, 0);
    EXPECT_EQ(systems_of(q), (List{c, d}));
    EXPECT_EQ(systems_of(y), (List{c, d}));
}

// Systems nested twelve deep: the nearest first, at most ten.
TEST_F(Lookup, AtMostTenSystemsNearestFirst)
{
    std::vector<FigObject*> systems;
    FigObject* origin = free_point(0, 0);
    for (int i = 0; i < 12; ++i) {
        systems.push_back(cs1(origin));
        origin = point_on({systems.back()});
    }
    FigObject* deepest = point_on({systems.back()});
    // A short first request does not shorten what is cached.
    EXPECT_EQ(systems_of(deepest, 3), (List{systems[11], systems[10], systems[9]}));
    List all = systems_of(deepest);
    ASSERT_EQ(all.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(all[i], systems[11 - i]) << i;
    EXPECT_EQ(systems_of(deepest, 25).size(), 10u);
}

// A system with a single axis is a number line: regions and the shapes that
// need both directions do not take it as their frame.
TEST_F(Lookup, RegionsSkipSystemsWithASingleAxis)
{
    FigObject* s = cs1(free_point(0, 0));
    FigObject* a = axis(s, 0);
    FigObject* r = point_on({a}, KIND_POINT_ON);
    FigObject* n = number(2);
    FigObject* parents[2] = {r, n};
    FigObject* circle = obj_new(obj_record_size(sizeof(CircleData), KIND_CIRCLE_RADIUS), list, KIND_CIRCLE_RADIUS,
                                2, parents);
    FigObject* other = plain({r});
    EXPECT_EQ(systems_of(circle), List{});
    EXPECT_EQ(circle->cs_cache_valid, 1) << "empty answers are cached too";
    EXPECT_EQ(systems_of(other), (List{s}));
    axis(s, 1);
    EXPECT_EQ(circle->cs_cache_valid, 0) << "a new axis makes the lists below the system stale";
    EXPECT_EQ(systems_of(circle), (List{s}));
}

TEST_F(Lookup, CommonSystem)
{
    FigObject* c = cs1(free_point(0, 0));
    FigObject* d = cs1(free_point(1, 1));
    FigObject* in_c1 = point_on({c});
    FigObject* in_c2 = point_on({c});
    FigObject* in_d = point_on({d});
    FigObject* in_dc = cs1(point_on({d}));  // a system placed in d
    FigObject* in_both = point_on({in_dc});
    FigObject* loose = free_point(3, 3);
    struct Row {
        std::vector<FigObject*> objects;
        FigObject* expected;
    } rows[] = {
        {{in_c1, in_c2}, c},      {{in_c1, in_d}, nullptr},   {{in_c1}, c},
        {{in_both, in_d}, d},     {{in_c1, loose}, nullptr},  {{in_c1, nullptr}, nullptr},
    };
    for (const Row& r : rows)
        EXPECT_EQ(obj_find_common_coordsystem(r.objects.data(), static_cast<int32_t>(r.objects.size())), r.expected);
    EXPECT_EQ(obj_find_common_coordsystem(nullptr, 2), nullptr);
    FigObject* none[1] = {in_c1};
    EXPECT_EQ(obj_find_common_coordsystem(none, 0), nullptr);
}

// Long chains are looked up with an explicit stack, not by recursion.
TEST_F(Lookup, ALongChainNeedsNoDeepRecursion)
{
    FigObject* c = cs1(free_point(0, 0));
    FigObject* last = point_on({c});
    for (int i = 0; i < 200000; ++i)
        last = plain({last});
    EXPECT_EQ(obj_get_first_coordsystem(last), c);
}

// A figure whose parents loop back (a corrupt graph, which the kernel's
// own operations never build) fails the lookup instead of running forever.
TEST_F(Lookup, ALoopOfParentsFails)
{
    FigObject* a = plain({});
    FigObject* b = plain({a});
    FigObject* loop[1] = {b};
    a->parents = loop;
    a->parent_count = 1;
    int32_t count = 3;
    FigObject* items[CS_LIST_CAPACITY];
    EXPECT_EQ(obj_collect_coordsystems(b, items, &count, CS_LIST_CAPACITY), 0);
    EXPECT_EQ(count, 0);
    a->parents = nullptr;
    a->parent_count = 0;
}

class FramePush : public Lookup {};

TEST_F(FramePush, PushesOnlyTheFrameOfADefinedFirstSystem)
{
    FigObject* c = cs1(free_point(1, 2), {2, 0}, {0, 3});
    FigObject* o = free_point(0, 0);
    FigObject* bad = cs3(o, o, free_point(0, 1));
    struct Row {
        const char* what;
        FigObject* obj;
        int pushed;
    } rows[] = {
        {"no object", nullptr, 0},
        {"no system", free_point(4, 4), 0},
        {"in a defined system", point_on({c}), 1},
        {"the system itself", c, 1},
        {"in an undefined system", point_on({bad}), 0},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(frame_depth(), 0);
        EXPECT_EQ(obj_push_coordsystem_frame(r.obj), r.pushed) << r.what;
        EXPECT_EQ(frame_depth(), r.pushed) << r.what;
        if (r.pushed) {
            EXPECT_EQ(frame_stack_top->origin.x, 1);
            EXPECT_EQ(frame_stack_top->origin.y, 2);
            EXPECT_EQ(frame_stack_top->axis_u.x, 2);
            EXPECT_EQ(frame_stack_top->axis_v.y, 3);
            geo_pop_frame();
        }
    }
}

int leave_early(FigObject* obj, bool early)
{
    CoordFrameScope frame(obj);
    if (early)
        return frame.pushed ? -1 : -2;
    CoordFrameScope inner(obj);
    return frame_depth_now();
}

TEST_F(FramePush, TheScopePopsOnEveryWayOut)
{
    FigObject* c = cs1(free_point(0, 0), {2, 0}, {0, 1});
    FigObject* p = point_on({c});
    EXPECT_EQ(leave_early(p, true), -1);
    EXPECT_EQ(frame_depth(), 0);
    EXPECT_EQ(leave_early(p, false), 2);
    EXPECT_EQ(frame_depth(), 0);
    EXPECT_EQ(leave_early(free_point(0, 0), true), -2);
    EXPECT_EQ(frame_depth(), 0);
    {
        CoordFrameScope scope(p);
        EXPECT_EQ(scope.pushed, 1);
        EXPECT_EQ(geo_frame_active(), 1);
    }
    EXPECT_EQ(frame_stack_top, nullptr);
}

// An object that computes in the frame of a system it is itself an
// ancestor of: recomputing the system recomputes the object, whose frame
// push asks for the system again. The second request fails instead of
// recursing without end.
struct ReentryLog {
    int computations = 0;
    int pushed = 0;
    int max_depth = 0;
};
ReentryLog g_reentry;

int framed_compute(FigObject* obj)
{
    CoordFrameScope frame(obj);
    ++g_reentry.computations;
    g_reentry.pushed += frame.pushed;
    int depth = frame_depth_now();
    if (depth > g_reentry.max_depth)
        g_reentry.max_depth = depth;
    return 1;
}

TEST_F(FramePush, ASystemAskedForWhileItIsRecomputedFailsTheInnerPush)
{
    FamilyOps ops = {};
    ops.compute = framed_compute;
    kind_register_host_family(&ops);
    g_reentry = ReentryLog{};

    FigObject* x = plain({});
    FigObject* o = obj_new(obj_record_size(sizeof(FreePointData), KIND_FREE_POINT), list, KIND_FREE_POINT, 1, &x);
    *obj_point_coords(o) = {3, 4};
    FigObject* c = cs1(o);
    // x is placed in c, as a point built from the origin would be.
    x->cs_cache_first = c;
    x->cs_cache_count = 1;
    x->cs_cache_valid = 1;

    Vec2 origin;
    ASSERT_EQ(obj_get_coordsystem_origin(c, &origin), 1);
    EXPECT_EQ(origin.x, 3);
    EXPECT_EQ(frame_depth(), 0);
    EXPECT_GE(g_reentry.computations, 1);

    obj_mark_changed(x);
    g_reentry = ReentryLog{};
    ASSERT_EQ(obj_recompute(c), 1);
    EXPECT_TRUE(c->defined);
    EXPECT_EQ(frame_depth(), 0);
    EXPECT_EQ(g_reentry.computations, 2);  // the inner one without its frame, the outer one in it
    EXPECT_EQ(g_reentry.pushed, 1);
    EXPECT_EQ(g_reentry.max_depth, 1);
    counting_family_install();
}

}  // namespace

// Empty answers are cached, so a long chain of objects outside every system
// costs one cache read per object; building a system on a point refreshes
// every list below that point.
TEST_F(Lookup, CachedEmptyAnswersFollowANewSystem)
{
    FigObject* a = free_point(0, 0);
    FigObject* chain = plain({a});
    for (int i = 0; i < 50; ++i)
        chain = plain({chain});
    EXPECT_EQ(systems_of(chain), List{});
    EXPECT_EQ(chain->cs_cache_valid, 1);
    FigObject* c = cs1(a);
    EXPECT_EQ(chain->cs_cache_valid, 0);
    EXPECT_EQ(systems_of(chain), (List{c}));
}

namespace {

// The frame tests the computes make read the cache's flag and count as one
// word and the frame state as one byte: they must answer what reading the
// fields, the stack and the fast-path switch one by one answers.
TEST_F(Lookup, OutsideEveryFrameAgreesWithTheCacheTheStackAndTheSwitch)
{
    FigObject* p = free_point(1, 2);
    struct CacheState {
        int32_t valid, count;
    };
    const CacheState caches[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 2}};
    for (int fast = 0; fast <= 1; ++fast) {
        obj_use_fast_paths(fast);
        for (int frames = 0; frames <= 2; ++frames) {
            // 0: none; 1: one pushed; 2: one pushed and suspended.
            if (frames >= 1) {
                const Vec2 u{2, 0}, v{0, 1}, o{0, 0};
                ASSERT_EQ(1, geo_push_frame(&u, &v, &o));
            }
            if (frames == 2)
                geo_frame_set_suspended(1);
            for (const CacheState& c : caches) {
                SCOPED_TRACE(testing::Message() << "fast " << fast << " frames " << frames << " cache " << c.valid
                                                << "/" << c.count);
                p->cs_cache_valid = c.valid;
                p->cs_cache_count = c.count;
                const bool outside = c.valid && c.count == 0 && !(frame_stack_top && !frame_suspended);
                EXPECT_EQ(outside, obj_outside_every_frame(p));
                EXPECT_EQ(outside && obj_fast_paths_on(), obj_fast_outside_every_frame(p));
            }
            reset_frames();
        }
    }
    obj_use_fast_paths(1);
}

} // namespace
