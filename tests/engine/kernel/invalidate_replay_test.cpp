// A drag marks the same objects changed step after step with no link
// edited in between, and the invalidation then follows what its last walk
// from each of them met instead of the graph. Two twin figures go through
// the same random marks, recomputations, link edits, deletions and extent
// changes, one of them with that memory switched off; after every step
// their flags, queues and line extents agree object for object.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/graph.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/trace.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/walk_scratch.h"
#include "support/counting_family.h"
#include "support/queue_check.h"
#include "support/test_lcg.h"

namespace {

struct Twin {
    ObjectList* list = obj_list_new();
    std::vector<FigObject*> objects;

    explicit Twin(bool remembers) { walk_scratch_of(list)->records.enabled = remembers; }
    ~Twin()
    {
        for (FigObject* o : objects)
            o->composite = nullptr;
        obj_list_free(&list);
    }
    FigObject* at(int32_t i) const { return objects[static_cast<size_t>(i)]; }
    int32_t size() const { return static_cast<int32_t>(objects.size()); }
    const InvalidationRecords& records() const { return walk_scratch_of(list)->records; }
};

// Everything a walk can change, named by the objects' places in the twin.
std::vector<long> state_of(const Twin& t)
{
    std::map<const FigObject*, long> index;
    for (int32_t i = 0; i < t.size(); ++i)
        index[t.at(i)] = i;
    std::vector<long> state;
    for (FigObject* o : t.objects) {
        state.push_back(o->up_to_date);
        state.push_back(o->queue_slot);
        state.push_back(o->details->refs_current);
        if (const LineData* line = obj_line_geometry(o))
            state.push_back(line->extent.enabled * 2 + line->extent.valid);
    }
    state.push_back(-1);
    for (int32_t i = 0; i < t.list->queue_length; ++i)
        state.push_back(t.list->queue[i] ? index.at(t.list->queue[i]) : -1);
    state.push_back(t.list->queue_live);
    return state;
}

// Composites link as their family links them: the figure counts the edit.
void set_composite(FigObject* o, FigObject* composite)
{
    o->composite = composite;
    obj_note_graph_edit(o);
}

void delete_at(Twin& t, int32_t i)
{
    for (FigObject* o : t.objects)
        if (o->composite)
            set_composite(o, nullptr);
    std::vector<FigObject*> gone;
    FigObject* holder = t.at(i);
    obj_delete(
        t.list, &holder,
        [](FigObject* o, void* user) { static_cast<std::vector<FigObject*>*>(user)->push_back(o); }, &gone);
    t.objects.erase(std::remove_if(t.objects.begin(), t.objects.end(),
                                   [&](FigObject* o) { return std::count(gone.begin(), gone.end(), o) > 0; }),
                    t.objects.end());
}

// One random step of the counting figures, drawn once and done to both.
void counting_step(Lcg& lcg, Twin* twins[2], const std::vector<int32_t>& dragged)
{
    int32_t size = twins[0]->size();
    int32_t op = lcg.below(100);
    int32_t i = lcg.below(size);
    int32_t j = lcg.below(size);
    int32_t parent_count = lcg.below(4);
    int32_t parents[3] = {lcg.below(std::max(i, 1)), lcg.below(std::max(i, 1)), lcg.below(std::max(i, 1))};
    int32_t drag = dragged[static_cast<size_t>(lcg.below(static_cast<int32_t>(dragged.size())))] % size;
    for (int k = 0; k < 2; ++k) {
        Twin& t = *twins[k];
        if (op < 40) {
            obj_mark_changed(t.at(drag));
        } else if (op < 48) {
            obj_mark_changed(t.at(i));
        } else if (op < 50) {
            obj_invalidate(t.at(i));
        } else if (op < 52) {
            // Out of date alone, with what is built on it left up to date.
            obj_invalidate_path(t.at(i), t.at(i), 1);
        } else if (op < 77) {
            obj_list_recompute_all(t.list, nullptr);
        } else if (op < 85) {
            obj_recompute(t.at(i));
        } else if (op < 89) {
            if (i > 0) {
                FigObject* p[3] = {t.at(parents[0]), t.at(parents[1]), t.at(parents[2])};
                obj_set_parents(t.at(i), p, parent_count);
            }
        } else if (op < 93) {
            set_composite(t.at(std::min(i, j)), i == j ? nullptr : t.at(std::max(i, j)));
        } else if (op < 97) {
            FigObject* p[3] = {t.at(parents[0]), t.at(parents[1]), t.at(parents[2])};
            t.objects.push_back(counting_new(t.list, parent_count, p));
        } else if (size > 8) {
            delete_at(t, i);
        }
    }
}

TEST(InvalidateReplay, RememberedWalksChangeWhatThePlainWalkChanges)
{
    counting_family_install();
    Lcg lcg{90210};
    uint64_t replayed = 0, resumed = 0;
    for (int round = 0; round < 30; ++round) {
        Twin remembering(true), plain(false);
        Twin* twins[2] = {&remembering, &plain};
        int32_t count = 20 + lcg.below(60);
        for (int32_t i = 0; i < count; ++i) {
            int32_t n = i == 0 ? 0 : lcg.below(4);
            int32_t picks[3] = {lcg.below(std::max(i, 1)), lcg.below(std::max(i, 1)), lcg.below(std::max(i, 1))};
            for (Twin* t : twins) {
                FigObject* p[3] = {};
                for (int32_t k = 0; k < n; ++k)
                    p[k] = t->at(picks[k]);
                t->objects.push_back(counting_new(t->list, n, n ? p : nullptr));
            }
        }
        // Texts showing the values of objects the walks reach: each one's
        // flag that what it shows is current, set again before every step
        // as a figure sets it when it shows the text, is cleared by a change
        // of any object it shows.
        for (int32_t h = 1 + lcg.below(4); h > 0; --h) {
            int32_t target = lcg.below(count), holder = lcg.below(count);
            for (Twin* t : twins)
                obj_add_reference(t->at(target), t->at(holder), nullptr);
        }
        for (Twin* t : twins)
            obj_list_recompute_all(t->list, nullptr);
        std::vector<int32_t> dragged = {lcg.below(count / 3), lcg.below(count / 3), lcg.below(count)};
        for (int step = 0; step < 200; ++step) {
            for (Twin* t : twins)
                for (FigObject* o : t->objects)
                    o->details->refs_current = 1;
            counting_step(lcg, twins, dragged);
            ASSERT_EQ(state_of(remembering), state_of(plain)) << "round " << round << " step " << step;
            ASSERT_TRUE(queue_sound(remembering.list)) << "round " << round << " step " << step;
        }
        replayed += remembering.records().replayed;
        resumed += remembering.records().resumed;
        EXPECT_EQ(plain.records().replayed, 0u);
    }
    // Both ways of following a record were taken, many times over.
    EXPECT_GT(replayed, 300u);
    EXPECT_GT(resumed, 20u) << replayed;
}

// Lines, the points they carry and the traces that follow them reach
// further objects while a walk goes on: an extent made valid again by the
// recomputation is cleared again on the next step, a trace marked on the
// way is out of date when the walk meets it.
struct ExtentFigure : Twin {
    std::vector<FigObject*> free_points;
    std::vector<FigObject*> lines;
    std::vector<FigObject*> texts;

    explicit ExtentFigure(bool remembers) : Twin(remembers)
    {
        FigObject* a = keep(obj_create_freepoint(list, 0, 0));
        FigObject* b = keep(obj_create_freepoint(list, 4, 0));
        FigObject* c = keep(obj_create_freepoint(list, 1, 3));
        FigObject* d = keep(obj_create_freepoint(list, 0, 2));
        free_points = {a, b, c, d};
        FigObject* ab = keep(obj_create_line2pts(list, a, b));
        FigObject* on = keep(obj_create_pointon(list, ab));
        FigObject* oc = keep(obj_create_line2pts(list, on, c));
        FigObject* bd = keep(obj_create_line2pts(list, b, d));
        FigObject* bc = keep(obj_create_segment(list, b, c));
        keep(obj_create_pointon(list, bc));
        obj_list_recompute_all(list, nullptr);
        keep(obj_create_pointinter(list, oc, bd, nullptr));
        FigObject* middle = keep(obj_create_pt_mid2pts(list, a, c));
        FigObject* perpendicular = keep(obj_create_ln_perpen(list, ab, middle));
        keep(obj_create_pointon(list, perpendicular));
        keep(obj_create_segment(list, middle, on));
        keep(obj_create_ln_perpbis_2p(list, a, d));
        for (FigObject* traced : {ab, oc}) {
            FigObject* trace = keep(obj_create_trace(list, traced, nullptr));
            obj_set_trace_capacity(trace, 8);
        }
        for (FigObject* o : objects)
            if (obj_line_geometry(o) && obj_line_mode(o) != 2)
                lines.push_back(o);
        // A text showing the value of each object.
        for (FigObject* o : std::vector<FigObject*>(objects)) {
            FigObject* text = keep(obj_create_freepoint(list, 5, 5));
            obj_add_reference(o, text, nullptr);
            texts.push_back(text);
        }
        obj_list_recompute_all(list, nullptr);
    }
    FigObject* keep(FigObject* o)
    {
        EXPECT_NE(o, nullptr);
        objects.push_back(o);
        return o;
    }
};

TEST(InvalidateReplay, ExtentsAndTracesFollowRememberedWalksAsThePlainWalk)
{
    Lcg lcg{4711};
    ExtentFigure remembering(true), plain(false);
    ExtentFigure* twins[2] = {&remembering, &plain};
    for (int step = 0; step < 1500; ++step) {
        int32_t op = lcg.below(100);
        int32_t which = lcg.below(4);
        int32_t line = lcg.below(static_cast<int32_t>(remembering.lines.size()));
        Vec2 to = {lcg.below(100) * 0.05, lcg.below(100) * 0.05};
        bool on = lcg.below(2);
        int32_t any = lcg.below(remembering.size());
        for (ExtentFigure* f : twins) {
            // What each text shows is current, as a figure leaves it once
            // shown; a change of the object it shows clears that.
            for (FigObject* text : f->texts)
                text->details->refs_current = 1;
            FigObject* point = f->free_points[static_cast<size_t>(which)];
            if (op < 50) {
                obj_set_free_point(&to, point, 0);
                obj_mark_changed(point);
            } else if (op < 80) {
                obj_list_recompute_all(f->list, nullptr);
            } else if (op < 90) {
                line_extent_enable(f->lines[static_cast<size_t>(line)], on);
            } else {
                obj_mark_changed(f->at(any));
            }
        }
        ASSERT_EQ(state_of(remembering), state_of(plain)) << "step " << step;
        ASSERT_TRUE(queue_sound(remembering.list)) << "step " << step;
    }
    EXPECT_GT(remembering.records().replayed, 300u);
    EXPECT_GT(remembering.records().resumed, 0u);
}

// A record tells, from the links alone, which objects can have extent work
// while it holds; their extents and those of their parents still turn on
// and off without a link edited (by hand, by a copy, by the clip of the
// coordinate system the lines lie in). A line a point left keeps what it
// learnt of points, a perpendicular and a bisector carry their own cover,
// and a midpoint stretches nothing.
struct ClipFigure : ExtentFigure {
    FigObject* cs = nullptr;
    std::vector<FigObject*> on_points;

    explicit ClipFigure(bool remembers) : ExtentFigure(remembers)
    {
        FigObject* a = free_points[0];
        FigObject* c = free_points[2];
        FigObject* e = keep(obj_create_freepoint(list, 3, 3));
        free_points.push_back(e);
        cs = keep(obj_create_coordsystem_1pt(list, e));
        FigObject* axis = keep(obj_create_axis(list, cs, 0));
        FigObject* on_axis = keep(obj_create_pointon(list, axis));
        FigObject* in_cs = keep(obj_create_line2pts(list, on_axis, a));
        FigObject* bare = keep(obj_create_line2pts(list, e, c));
        keep(obj_create_ln_anglebis(list, a, e, c));
        FigObject* middle = keep(obj_create_pt_mid2pts(list, e, a));
        keep(obj_create_ln_perpen(list, in_cs, middle));
        keep(obj_create_ln_perpbis_2p(list, middle, c));
        on_points.push_back(keep(obj_create_pointon(list, in_cs)));
        on_points.push_back(keep(obj_create_pointon(list, bare)));
        lines.clear();
        for (FigObject* o : objects)
            if (obj_line_geometry(o) && obj_line_mode(o) != 2 && o != axis)
                lines.push_back(o);
        obj_list_recompute_all(list, nullptr);
    }
};

TEST(InvalidateReplay, ExtentTagsHoldThroughExtentEditsClipsAndRedefinitions)
{
    Lcg lcg{2718};
    ClipFigure remembering(true), plain(false);
    ClipFigure* twins[2] = {&remembering, &plain};
    for (int step = 0; step < 3000; ++step) {
        int32_t op = lcg.below(100);
        int32_t which = lcg.below(static_cast<int32_t>(remembering.free_points.size()));
        int32_t line = lcg.below(static_cast<int32_t>(remembering.lines.size()));
        int32_t point = lcg.below(static_cast<int32_t>(remembering.on_points.size()));
        Vec2 to = {lcg.below(100) * 0.05, lcg.below(100) * 0.05};
        bool on = lcg.below(2);
        double minimum = lcg.below(40) * 0.25;
        int32_t any = lcg.below(remembering.size());
        for (ClipFigure* f : twins) {
            FigObject* l = f->lines[static_cast<size_t>(line)];
            if (op < 40) {
                obj_set_free_point(&to, f->free_points[static_cast<size_t>(which)], 0);
                obj_mark_changed(f->free_points[static_cast<size_t>(which)]);
            } else if (op < 62) {
                obj_list_recompute_all(f->list, nullptr);
            } else if (op < 70) {
                line_extent_enable(l, on);
            } else if (op < 74) {
                line_extent_set(on, minimum, 1, minimum, !on, l);
            } else if (op < 76) {
                line_extent_reset(l);
            } else if (op < 82) {
                obj_set_coordsystem_clip(f->cs, on);
            } else if (op < 84) {
                // The point moves to another line; the one it left carries
                // nothing now.
                FigObject* moved = f->on_points[static_cast<size_t>(point)];
                if (!obj_is_ancestor_of(moved, l, 1))
                    obj_set_parents(moved, &l, 1);
            } else if (op < 85 && f->on_points.size() < 12) {
                f->on_points.push_back(f->keep(obj_create_pointon(f->list, l)));
            } else {
                obj_mark_changed(f->at(any));
            }
        }
        ASSERT_EQ(state_of(remembering), state_of(plain)) << "step " << step << " op " << op;
        ASSERT_TRUE(queue_sound(remembering.list)) << "step " << step;
    }
    EXPECT_GT(remembering.records().replayed, 300u);
}

// A point joining or leaving a group changes where its walk goes, with no
// parent or dependent changed.
TEST(InvalidateReplay, JoiningAndLeavingAGroupChangeTheRememberedWalk)
{
    ObjectList* list = obj_list_new();
    FigObject* point = obj_create_freepoint(list, 0, 0);
    FigObject* group = obj_create_group(list);
    ASSERT_NE(group, nullptr);
    auto mark_and_settle = [&] {
        obj_mark_changed(point);
        bool group_marked = !group->up_to_date;
        obj_list_recompute_all(list, nullptr);
        return group_marked;
    };
    obj_list_recompute_all(list, nullptr);
    EXPECT_FALSE(mark_and_settle());
    EXPECT_FALSE(mark_and_settle());
    ASSERT_EQ(obj_add_member(group, point), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_TRUE(mark_and_settle());
    EXPECT_TRUE(mark_and_settle());
    ASSERT_EQ(obj_remove_member(point, group), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_FALSE(mark_and_settle());
    EXPECT_GT(walk_scratch_of(list)->records.replayed, 0u);
    obj_list_free(&list);
}

}  // namespace

// A figure too large to stay in the caches between steps: many groups of
// objects, each moved from its own first object, marked group after group
// as a drag marks them, now and then in another order, with a group left
// out, an object marked by hand on the way or a link edited.
TEST(InvalidateReplay, ManyMovedGroupsOfALargeFigureFollowTheirRecordsAsThePlainWalk)
{
    counting_family_install();
    Lcg lcg{4242};
    Twin remembering(true), plain(false);
    Twin* twins[2] = {&remembering, &plain};
    constexpr int32_t kGroups = 260, kGroupSize = 20;
    std::vector<int32_t> starts;
    for (int32_t g = 0; g < kGroups; ++g) {
        int32_t first = g * kGroupSize;
        starts.push_back(first);
        for (int32_t i = 0; i < kGroupSize; ++i) {
            int32_t n = i == 0 ? 0 : 1 + lcg.below(3);
            int32_t picks[3] = {first + lcg.below(std::max(i, 1)), first + lcg.below(std::max(i, 1)),
                                first + lcg.below(std::max(i, 1))};
            for (Twin* t : twins) {
                FigObject* p[3] = {};
                for (int32_t k = 0; k < n; ++k)
                    p[k] = t->at(picks[k]);
                t->objects.push_back(counting_new(t->list, n, n ? p : nullptr));
            }
        }
    }
    ASSERT_GE(remembering.list->count, 5000);
    for (Twin* t : twins)
        obj_list_recompute_all(t->list, nullptr);
    for (int step = 0; step < 40; ++step) {
        std::vector<int32_t> order = starts;
        int32_t event = lcg.below(8);
        if (event == 0)
            std::reverse(order.begin(), order.end());
        else if (event == 1)
            order.erase(order.begin() + lcg.below(kGroups));
        int32_t by_hand = event == 2 ? lcg.below(remembering.size()) : -1;
        int32_t hand_at = lcg.below(kGroups);
        int32_t relinked = event == 3 ? 1 + lcg.below(remembering.size() - 1) : -1;
        int32_t new_parent = relinked > 0 ? lcg.below(relinked) : 0;
        for (Twin* t : twins) {
            if (relinked > 0) {
                FigObject* p = t->at(new_parent);
                obj_set_parents(t->at(relinked), &p, 1);
            }
            for (size_t k = 0; k < order.size(); ++k) {
                if (by_hand >= 0 && static_cast<int32_t>(k) == hand_at)
                    obj_invalidate(t->at(by_hand));
                obj_mark_changed(t->at(order[k]));
            }
        }
        ASSERT_EQ(state_of(remembering), state_of(plain)) << "step " << step;
        ASSERT_TRUE(queue_sound(remembering.list)) << "step " << step;
        for (Twin* t : twins)
            obj_list_recompute_all(t->list, nullptr);
    }
    EXPECT_GT(remembering.records().replayed, 20u * kGroups);
    EXPECT_GT(remembering.records().resumed, 0u);
}
