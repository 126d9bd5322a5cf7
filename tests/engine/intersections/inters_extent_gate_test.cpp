// The invalidation asks line_extent_may_follow of every object it makes out
// of date and calls line_extent_invalidate only where it answers true: an
// object it turns away must be one whose extent walk would clear no extent
// and mark nothing changed, whatever the figure and whichever extents are
// valid at the time. The walk itself, short or long, clears exactly the
// extents that a plain walk over the links finds.

#include <algorithm>
#include <cstring>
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
    // `picks`, when given, are the only kinds of step taken (numbered as
    // in the switch below).
    void build(uint32_t seed, const std::vector<int>& picks = {}, int steps = 30)
    {
        random15_seed(seed);
        std::vector<FigObject*> points, curves, straights;
        for (int i = 0; i < 4; ++i) {
            Vec2 p = rnd_point(3.0);
            points.push_back(obj_create_freepoint(list, p.x, p.y));
        }
        auto any = [&](const std::vector<FigObject*>& from) { return from[size_t(random15_next()) % from.size()]; };
        for (int i = 0; i < steps; ++i) {
            FigObject *p = any(points), *q = any(points);
            FigObject* made = nullptr;
            int pick = picks.empty() ? random15_next() % 14 : picks[size_t(random15_next()) % picks.size()];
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

// The gate finds the line data of every kind where obj_line_geometry finds it.
TEST(ExtentKinds, LineDataLiesWhereTheFamilyPutsIt)
{
    alignas(64) static unsigned char block[4096];
    FigObject* o = reinterpret_cast<FigObject*>(block);
    int with_line = 0;
    for (int32_t kind = -1; kind <= KIND_LAST + 2; ++kind) {
        o->kind = kind;
        EXPECT_EQ(line_extent_data(o), obj_line_geometry(o)) << "kind " << kind;
        with_line += obj_line_geometry(o) != nullptr;
    }
    o->kind = KIND_HOST_FIRST;
    EXPECT_EQ(line_extent_data(o), nullptr);
    EXPECT_GT(with_line, 10);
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

// A line with a drawn, up-to-date extent that nothing lies on and that
// reaches no parents: unless its own construction (a perpendicular, an
// angle bisector) or a dependent mark stretches it, its lengths are its
// minimums wherever it lies, and its extent stays as it is.
bool keeps_its_lengths(FigObject* o)
{
    const LineData* data = obj_line_geometry(o);
    if (!data || !data->extent.enabled || !data->extent.valid || o->dependent_count > 0 ||
        line_extent_reaches_parents(o) || (o->dependent_marks & DEP_MARK_STRETCHER))
        return false;
    return !(o->kind == KIND_BUILT_LINE && (data->subtype == LN_PERPENDICULAR || data->subtype == LN_ANGLE_BISECTOR));
}

// Lines, bisectors and segments through a few points, meeting at
// intersection points, with midpoints and now and then a trace: the
// figures a drag of a construction meets most.
const std::vector<int> kMeetingLines = {0, 0, 0, 2, 4, 9, 9, 9, 9, 9, 10, 10, 10, 11, 12};

TEST_F(ExtentGate, WalkClearsWhatAFreshWalkReaches)
{
    int long_walks = 0, traces_marked = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        obj_list_free(&plain);
        plain = obj_list_new();
        list = plain;
        if (seed % 3 == 0)
            build(seed);
        else
            build(seed, kMeetingLines, 8 + int(seed % 5));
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
            if (keeps_its_lengths(start))
                reached.clear();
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
            line_extent_invalidate(start);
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

// The facts a line's extent keeps of its links between graph edits are
// what the links give now, after objects are made, deleted and relinked,
// points dragged and extents switched; and the extents drawn from them are
// the general path's, bit for bit, step by step.
class ExtentKept : public ExtentGate {
protected:
    std::vector<FigObject*> objects(bool (*keep)(FigObject*)) const
    {
        std::vector<FigObject*> found;
        for (FigObject* o = list->first; o; o = o->next)
            if (keep(o))
                found.push_back(o);
        return found;
    }
    static bool is_straight(FigObject* o) { return obj_line_geometry(o) != nullptr; }
    static bool is_free(FigObject* o) { return o->kind == KIND_FREE_POINT; }
    static bool is_built(FigObject* o) { return o->kind != KIND_FREE_POINT; }
    static bool is_point_on(FigObject* o) { return o->kind == KIND_POINT_ON; }
    static uint64_t bits(double v)
    {
        uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }

    // Every line's kept facts against its links' (while the fast paths are on).
    void expect_facts_hold(int step) const
    {
        for (FigObject* o = list->first; o; o = o->next) {
            if (!is_straight(o))
                continue;
            ASSERT_EQ(line_extent_kept_facts(o), line_extent_fresh_facts(o)) << "step " << step << ", kind " << o->kind;
        }
    }

    // The extents of every line after each of `steps` random edits.
    std::vector<uint64_t> edit_run(uint32_t seed, bool fast, int* facts_seen)
    {
        obj_use_fast_paths(fast ? 1 : 0);
        obj_list_free(&plain);
        plain = obj_list_new();
        list = plain;
        build(seed, seed % 2 ? kMeetingLines : std::vector<int>{}, 12);
        std::vector<uint64_t> seen;
        auto any = [](const std::vector<FigObject*>& from) {
            return from.empty() ? nullptr : from[size_t(random15_next()) % from.size()];
        };
        for (int step = 0; step < 60; ++step) {
            std::vector<FigObject*> straights = objects(is_straight), free = objects(is_free);
            FigObject* line = any(straights);
            switch (random15_next() % 8) {
            case 0:
            case 1:
                if (FigObject* p = any(free)) {
                    Vec2 to = rnd_point(3.0);
                    obj_set_free_point(&to, p, 0);
                    obj_mark_changed(p);
                }
                break;
            case 2:
                if (line)
                    obj_create_pointon(list, line);
                break;
            case 3:
                if (FigObject* p = any(free); line && p)
                    obj_create_ln_perpen(list, line, p);
                break;
            case 4: {
                FigObject* other = any(straights);
                if (line && other && line != other)
                    obj_create_pointinter(list, line, other, nullptr);
                break;
            }
            case 5: {
                FigObject* gone = any(objects(is_built));
                if (gone)
                    obj_delete(list, &gone, nullptr, nullptr);
                break;
            }
            case 6: {
                FigObject* p = any(objects(is_point_on));
                if (p && line && p->parents[0] != line)
                    obj_set_parents(p, &line, 1);
                break;
            }
            default:
                if (line)
                    line_extent_enable(line, !obj_line_geometry(line)->extent.enabled);
                break;
            }
            if (fast)
                expect_facts_hold(step);
            obj_list_recompute_all(list, nullptr);
            // Drawn now and then, so that later edits meet live extents.
            Vec2 end{0.0, 0.0};
            for (FigObject* o : objects(is_straight)) {
                if (step % 3 != 0)
                    obj_line_extended_end(o, &end, 2);
                const LineExtent& e = obj_line_geometry(o)->extent;
                seen.insert(seen.end(),
                            {uint64_t(e.enabled), uint64_t(e.valid), bits(e.start_length), bits(e.end_length)});
                *facts_seen |= line_extent_kept_facts(o);
            }
            seen.push_back(~uint64_t(0));
        }
        obj_use_fast_paths(1);
        return seen;
    }
};

TEST_F(ExtentKept, FactsFollowEveryEditAndGiveTheGeneralPathsExtents)
{
    int facts_seen = 0;
    for (uint32_t seed : {2u, 3u, 17u, 404u, 9001u, 31337u}) {
        int unused = 0;
        std::vector<uint64_t> general = edit_run(seed, false, &unused);
        std::vector<uint64_t> fast = edit_run(seed, true, &facts_seen);
        ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
        ASSERT_EQ(fast.size(), general.size()) << "seed " << seed;
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_EQ(fast[i], general[i]) << "seed " << seed << ", at " << i;
    }
    // Both facts held somewhere, or the direct paths went untried.
    EXPECT_EQ(facts_seen, 3);
}

// A line's kept facts carry a shortened stamp of the list's edit count. Left
// unread while the count goes a full turn round, with its links changed on
// the way (a perpendicular built on it), they must still be gathered again.
TEST(ExtentKeptStamp, FactsLeftUnreadForAFullTurnOfEditsAreGatheredAgain)
{
    ObjectList* list = obj_list_new();
    FigObject* a = obj_create_freepoint(list, 0.0, 0.0);
    FigObject* b = obj_create_freepoint(list, 4.0, 1.0);
    FigObject* line = obj_create_line2pts(list, a, b);
    ASSERT_NE(obj_create_pointon(list, line), nullptr);
    obj_list_recompute_all(list, nullptr);
    const uint32_t covered = line_extent_kept_facts(line);
    ASSERT_NE(covered, 0u) << "a line that only a point stretches keeps that fact";
    const uint32_t stamped = list->graph_edits;

    // As if edits elsewhere had brought the count to the end of a turn: the
    // perpendicular built on the line and a few more edits end it one turn
    // past the stamp, with the line's facts never read on the way.
    list->graph_edits = LINE_EXTENT_KEPT_EDITS;
    ASSERT_NE(obj_create_ln_perpen(list, line, a), nullptr);
    ASSERT_LE(list->graph_edits & LINE_EXTENT_KEPT_EDITS, stamped);
    while ((list->graph_edits & LINE_EXTENT_KEPT_EDITS) != stamped)
        obj_note_graph_edit(a);

    EXPECT_EQ(line_extent_kept_facts(line), line_extent_fresh_facts(line));
    EXPECT_NE(line_extent_fresh_facts(line), covered) << "a perpendicular now covers the line";
    obj_list_free(&list);
}

}  // namespace
