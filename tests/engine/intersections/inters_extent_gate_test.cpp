// The invalidation asks line_extent_may_follow of every object it makes out
// of date and calls line_extent_invalidate only where it answers true: an
// object it turns away must be one whose extent walk would clear no extent
// and mark nothing changed, whatever the figure and whichever extents are
// valid at the time. The walk itself, short or long, clears exactly the
// extents that a plain walk over the links finds.

#include <algorithm>
#include <set>

#include "kernel/kinds/line.h"
#include "kernel/kinds/trace.h"

#include "inters_fixture.h"

namespace {

class ExtentGate : public IntersTest {
protected:
    // Every line's extent flag, in list order.
    std::vector<int32_t> valid_flags() const
    {
        std::vector<int32_t> flags;
        for (FigObject* o = list->first; o; o = o->next)
            if (const LineData* line = obj_line_geometry(o))
                flags.push_back(line->extent.valid);
        return flags;
    }

    // Every object's up-to-date flag, in list order (an extent's walk marks
    // the traces of the lines it clears changed).
    std::vector<int32_t> up_to_date_flags() const
    {
        std::vector<int32_t> flags;
        for (FigObject* o = list->first; o; o = o->next)
            flags.push_back(o->up_to_date);
        return flags;
    }

    // Lines, rays, segments, vectors, perpendiculars, parallels, bisectors
    // and circles, with points on them (now and then a crowd of them),
    // midpoints, intersection points and traces among them.
    void build(uint32_t seed)
    {
        random15_seed(seed);
        std::vector<FigObject*> points, curves, straights;
        for (int i = 0; i < 4; ++i) {
            Vec2 p = rnd_point(3.0);
            points.push_back(obj_create_freepoint(list, p.x, p.y));
        }
        auto any = [&](const std::vector<FigObject*>& from) { return from[size_t(random15_next()) % from.size()]; };
        for (int i = 0; i < 30; ++i) {
            FigObject *p = any(points), *q = any(points);
            FigObject* made = nullptr;
            int pick = random15_next() % 14;
            if (p == q && (pick < 5 || pick == 10))
                pick = 5;
            switch (pick) {
            case 0: made = obj_create_line2pts(list, p, q); break;
            case 1: made = obj_create_ray2pts(list, p, q); break;
            case 2: made = obj_create_segment(list, p, q); break;
            case 3: made = obj_create_circle2pts(list, p, q); break;
            case 4: made = obj_create_pt_mid2pts(list, p, q); break;
            case 5: made = straights.empty() ? nullptr : obj_create_ln_perpen(list, any(straights), p); break;
            case 6: made = straights.empty() ? nullptr : obj_create_ln_parall(list, any(straights), p); break;
            case 7: made = curves.empty() ? nullptr : obj_create_pointon(list, any(curves)); break;
            case 8: made = p == q ? nullptr : obj_create_vector2pts(list, p, q); break;
            case 10: made = obj_create_ln_perpbis_2p(list, p, q); break;
            case 11: {
                FigObject* r = any(points);
                made = p == q || r == p || r == q ? nullptr : obj_create_ln_anglebis(list, p, q, r);
                break;
            }
            case 12:
                if (FigObject* trace = straights.empty() ? nullptr : obj_create_trace(list, any(straights), nullptr))
                    obj_set_trace_capacity(trace, 4);
                break;
            case 13:
                // More points on one line than a short walk holds.
                for (int k = 0; k < 20 && !straights.empty(); ++k)
                    points.push_back(obj_create_pointon(list, any(straights)));
                break;
            default:
                if (curves.size() >= 2) {
                    FigObject *a = any(curves), *b = any(curves);
                    made = a == b ? nullptr : obj_create_pointinter(list, a, b, nullptr);
                }
                break;
            }
            obj_list_recompute_all(list, nullptr);
            if (!made)
                continue;
            if (obj_is_point(made))
                points.push_back(made);
            else
                curves.push_back(made);
            if (obj_line_geometry(made))
                straights.push_back(made);
        }
    }
};

TEST_F(ExtentGate, TurnsAwayOnlyWhatTheWalkWouldLeaveAsItIs)
{
    int turned_away = 0, let_through = 0;
    for (uint32_t seed : {1u, 5u, 99u, 2024u, 40000u}) {
        obj_list_free(&plain);
        plain = obj_list_new();
        list = plain;
        build(seed);
        std::vector<FigObject*> all;
        for (FigObject* o = list->first; o; o = o->next)
            all.push_back(o);
        for (int round = 0; round < 3; ++round) {
            // Some extents drawn (valid), some left cleared, by round.
            Vec2 end{0.0, 0.0};
            for (size_t i = 0; i < all.size(); ++i)
                if (obj_line_geometry(all[i]) && (i + size_t(round)) % 3 != 0)
                    obj_line_extended_end(all[i], &end, 1);
            for (FigObject* o : all) {
                if (line_extent_may_follow(o)) {
                    ++let_through;
                    continue;
                }
                ++turned_away;
                std::vector<int32_t> before = valid_flags(), current = up_to_date_flags();
                line_extent_invalidate(o);
                ASSERT_EQ(valid_flags(), before) << "seed " << seed << ", round " << round << ", kind " << o->kind;
                ASSERT_EQ(up_to_date_flags(), current) << "seed " << seed << ", round " << round << ", kind " << o->kind;
            }
        }
    }
    // Both answers occur, or the check proves nothing.
    EXPECT_GT(turned_away, 100);
    EXPECT_GT(let_through, 100);
}

// What the walk from `start` reaches, found afresh: through the dependents
// of each line whose extent is drawn and up to date, and through the
// parents of each object that moves what lies on them.
std::set<FigObject*> plain_extent_walk(FigObject* start)
{
    std::set<FigObject*> seen;
    std::vector<FigObject*> stack{start};
    while (!stack.empty()) {
        FigObject* o = stack.back();
        stack.pop_back();
        if (!seen.insert(o).second)
            continue;
        const LineData* data = obj_line_geometry(o);
        if (data && data->extent.enabled && data->extent.valid)
            stack.insert(stack.end(), o->dependents, o->dependents + o->dependent_count);
        if (line_extent_reaches_parents(o))
            for (int32_t i = 0; i < o->parent_count; ++i)
                if (o->parents[i])
                    stack.push_back(o->parents[i]);
    }
    return seen;
}

TEST_F(ExtentGate, WalkClearsWhatAFreshWalkReaches)
{
    int long_walks = 0, traces_marked = 0;
    for (uint32_t seed : {2u, 17u, 321u, 4096u, 30001u}) {
        obj_list_free(&plain);
        plain = obj_list_new();
        list = plain;
        build(seed);
        std::vector<FigObject*> all;
        for (FigObject* o = list->first; o; o = o->next)
            all.push_back(o);
        for (size_t s = 0; s < all.size(); ++s) {
            FigObject* start = all[s];
            // Some extents drawn, some left cleared, from start to start.
            obj_list_recompute_all(list, nullptr);
            Vec2 end{0.0, 0.0};
            for (size_t i = 0; i < all.size(); ++i)
                if (obj_line_geometry(all[i]) && (i + s) % 4 != 0)
                    obj_line_extended_end(all[i], &end, 1);
            std::set<FigObject*> reached = plain_extent_walk(start);
            std::vector<int32_t> expected;
            std::vector<FigObject*> traced;
            for (FigObject* o = list->first; o; o = o->next) {
                const LineData* data = obj_line_geometry(o);
                if (!data)
                    continue;
                bool cleared = data->extent.enabled && data->extent.valid && reached.count(o);
                expected.push_back(cleared ? 0 : data->extent.valid);
                for (int32_t i = 0; cleared && i < o->dependent_count; ++i)
                    if (obj_is_trace(o->dependents[i]))
                        traced.push_back(o->dependents[i]);
            }
            bool has_work = line_extent_may_follow(start);
            line_extent_invalidate(start);
            if (!has_work)
                continue;
            long_walks += reached.size() > 16;
            traces_marked += !traced.empty();
            ASSERT_EQ(valid_flags(), expected) << "seed " << seed << ", start " << s;
            for (FigObject* t : traced)
                ASSERT_EQ(t->up_to_date, 0) << "seed " << seed << ", start " << s;
        }
    }
    // Walks longer than the short room, and walks that mark traces, occur.
    EXPECT_GT(long_walks, 5);
    EXPECT_GT(traces_marked, 5);
}

}  // namespace
