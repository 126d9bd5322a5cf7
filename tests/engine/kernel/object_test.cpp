/*
 * Checks how figure objects are created, linked, ordered, numbered, recomputed and freed within
 * their list. Each case builds a small graph through the fixture's helpers, makes one kernel call,
 * then inspects the list, the parent and dependent arrays or the ids. Callbacks can't see an
 * object once it is gone, so they write to file-level vectors, which a case clears just before the
 * call it measures. Cases that depend on ids install a fake clock and remove it at the end,
 * because the clock source and the logging switch outlive a single case. Where a call can fail,
 * the cases also check that the graph was left as it stood.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/clock.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/construct_match.h"
#include "kernel/util.h"
#include "objects/table_kind.h"
#include "support/kernel_fixture.h"

namespace {

using ObjectRecord = KernelTest;

// The clean-up callback sees the record after its owned parts are freed, so
// objects are told apart by their kind data.
std::vector<std::string> g_deleted;

// Reads the letter back from the counting data, which is still readable at this point although the
// parents and other owned parts are gone. It therefore works only for objects of a counting kind
// that went through named() or had their offset set by hand.
void record_deleted(FigObject* obj, void*)
{
    g_deleted.push_back(std::string(1, static_cast<char>(counting_data(obj)->offset)));
}

// Stores the letter as the numeric offset, so 'a' is held as 97 and record_deleted casts it back.
// Returns the object so that calls can be nested around make().
FigObject* named(FigObject* obj, char name)
{
    counting_data(obj)->offset = name;
    return obj;
}

TEST_F(ObjectRecord, NewRefusesBadArgumentsBeforeChangingAnything)
{
    // This valid parent stands first in the array whose second entry is null. Its dependent count
    // staying 0 shows that the whole array is checked before the new object is registered with any
    // parent.
    FigObject* a = make();
    FigObject* null_parent[] = {a, nullptr};
    EXPECT_EQ(obj_new(sizeof(FigObject), nullptr, KIND_COUNTING, 0, nullptr), nullptr);
    // One byte less than the common record is the largest size that must be refused.
    EXPECT_EQ(obj_new(sizeof(FigObject) - 1, list, KIND_COUNTING, 0, nullptr), nullptr);
    EXPECT_EQ(obj_new(sizeof(FigObject), list, KIND_COUNTING, -1, nullptr), nullptr);
    EXPECT_EQ(obj_new(sizeof(FigObject), list, KIND_COUNTING, 1, nullptr), nullptr);
    EXPECT_EQ(obj_new(sizeof(FigObject), list, KIND_COUNTING, 2, null_parent), nullptr);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(a->dependent_count, 0);
}

TEST_F(ObjectRecord, CellTextLandsRightAfterItsTable)
{
    // The order of creation matters: the other object follows the table, so a cell that was simply
    // appended would end up last. The expected order is table, cell, other, with the list's last
    // pointer unmoved.
    FigObject* table = obj_new(obj_record_size(sizeof(TableData), KIND_CELL_ARRAY), list, KIND_CELL_ARRAY, 0, nullptr);
    FigObject* other = make();
    FigObject* cell = obj_new(OBJ_HEADER_SIZE + 256, list, KIND_CELL_TEXT, 1, &table);
    ASSERT_TRUE(cell);
    EXPECT_EQ(table->next, cell);
    EXPECT_EQ(cell->next, other);
    EXPECT_EQ(list->last, other);

    // A table that is the last object takes its cell at the end.
    FigObject* last_table = obj_new(obj_record_size(sizeof(TableData), KIND_CELL_ARRAY), list, KIND_CELL_ARRAY, 0, nullptr);
    FigObject* last_cell = obj_new(OBJ_HEADER_SIZE + 256, list, KIND_CELL_TEXT, 1, &last_table);
    EXPECT_EQ(list->last, last_cell);
    // Two tables, two cells and the one object between them: an insertion in the middle must count
    // just as an append does.
    EXPECT_EQ(list->count, 5);
}

TEST_F(ObjectRecord, SameParentTwiceIsListedTwiceAndGoesWithTheObject)
{
    // Creation keeps one dependent entry per mention of the parent, unlike obj_set_parents, which
    // registers a repeated parent once. Deletion must therefore take out both entries; removing
    // just the first match would leave a pointer to freed memory.
    FigObject* a = make();
    FigObject* twice = make({a, a});
    ASSERT_EQ(a->dependent_count, 2);
    EXPECT_EQ(a->dependents[0], twice);
    EXPECT_EQ(a->dependents[1], twice);
    obj_delete(list, &twice, nullptr, nullptr);
    EXPECT_EQ(twice, nullptr);
    EXPECT_EQ(a->dependent_count, 0);
    // The emptied array is given up as well, so a null array goes with a count of 0 here.
    EXPECT_EQ(a->dependents, nullptr);
}

TEST_F(ObjectRecord, DeleteCascadesDepthFirstAndReportsEachObjectBeforeFreeing)
{
    // a carries b and c; d is built on b, e on c, and f on both d and e.
    FigObject* a = named(make(), 'a');
    FigObject* b = named(make({a}), 'b');
    FigObject* c = named(make({a}), 'c');
    FigObject* d = named(make({b}), 'd');
    FigObject* e = named(make({c}), 'e');
    named(make({d, e}), 'f');
    FigObject* keep = named(make(), 'k');

    g_deleted.clear();
    // The walk goes down a, b, d, f before anything is freed, so f, d and b are reported in that
    // order. It then takes c's branch, where f is already gone from e's dependents, which gives e,
    // c and finally a. An object reached through two parents is thus reported once, and no parent
    // goes before what is built on it.
    ASSERT_EQ(obj_delete(list, &a, record_deleted, nullptr), 1);
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"f", "d", "b", "e", "c", "a"}));
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(list->first, keep);
    EXPECT_EQ(list->last, keep);
}

TEST_F(ObjectRecord, DeleteOfALongChainNeedsNoDeepRecursion)
{
    // The chain holds 200001 objects, each the sole dependent of the one before. A cascade using a
    // stack frame per level could exhaust the stack here.
    FigObject* root = make();
    FigObject* tail = root;
    for (int i = 0; i < 200000; ++i)
        tail = make({tail});
    EXPECT_EQ(obj_delete(list, &root, nullptr, nullptr), 1);
    EXPECT_EQ(list->count, 0);
}

TEST_F(ObjectRecord, DeletingAChainOnASharedParentKeepsTheParentsOtherDependents)
{
    // Each link rests on the previous one and on z, which survives; z's
    // other dependents are interleaved with the chain and keep their order.
    FigObject* z = named(make(), 'z');
    FigObject* root = named(make(), 'r');
    FigObject* previous = root;
    std::vector<FigObject*> kept;
    const char names[] = "abcdefgh";
    for (int i = 0; i < 20000; ++i) {
        // Every link is also a dependent of z, so z's array grows to about 20000 entries that the
        // cascade has to remove while z itself stays.
        previous = make({previous, z});
        counting_data(previous)->offset = i < 8 ? names[i] : '.';
        // True for i = 0, 5000, 10000 and 15000, so four survivors sit among z's entries for the
        // chain.
        if (i % 5000 == 0)
            kept.push_back(make({z}));
    }
    g_deleted.clear();
    ASSERT_EQ(obj_delete(list, &root, record_deleted, nullptr), 1);
    // 20000 links and the root. The root is reported last, so the eight named links, which lie
    // nearest to it, fill the places just before it, in reverse order of creation.
    ASSERT_EQ(g_deleted.size(), 20001u);
    EXPECT_EQ(g_deleted.back(), "r");
    EXPECT_EQ(std::vector<std::string>(g_deleted.end() - 9, g_deleted.end() - 1),
              (std::vector<std::string>{"h", "g", "f", "e", "d", "c", "b", "a"}))
        << "deepest first, as the cascade finishes them";
    ASSERT_EQ(z->dependent_count, static_cast<int32_t>(kept.size()));
    // Compares order as well as membership: taking out an entry by moving the last one into its
    // place would pass the count but fail here.
    EXPECT_EQ(std::vector<FigObject*>(z->dependents, z->dependents + z->dependent_count), kept);
    EXPECT_TRUE(obj_graph_links_agree(z));
    EXPECT_EQ(list->count, 1 + static_cast<int32_t>(kept.size()));

    // Freeing a list goes the same way.
    previous = z;
    // The first link gets z as both parents, so this chain also covers a repeated parent. The
    // survivors of the first half are still in the list and must go too.
    for (int i = 0; i < 20000; ++i)
        previous = make({previous, z});
    EXPECT_EQ(obj_list_delete_all(nullptr, list, nullptr), 1);
    EXPECT_EQ(list->count, 0);
}

TEST_F(ObjectRecord, SetParentsLeavesTheObjectAsItWasWhenStorageRunsOut)
{
    // obj moves from {a, b} to {b, c, d, c}: b is kept, c and d are new.
    // c registers in its record's room while that has a slot; d's room is
    // full, so registering with it allocates, and a failure there takes
    // back c's registration. Every allocation of the call fails once in
    // turn.
    for (int successes = 0; successes < 6; ++successes) {
        FigObject* a = make();
        FigObject* b = make();
        FigObject* c = make();
        FigObject* d = make();
        // Fills d's dependent array to its room, so that the next registration has to grow it.
        // With a room of 0 the loop does not run, and the first registration allocates anyway.
        while (d->dependent_count < d->dependent_room)
            make({d});
        // The least number of allocations a successful call needs: the copy of the parent array
        // and the growth of d's array, plus one for c if its record has no room of its own.
        const int allocations = 2 + (c->dependent_room == 0 ? 1 : 0);
        // Made before obj so that it stands first among b's dependents. Later this shows that b, a
        // parent both before and after, keeps obj's entry in its old place.
        FigObject* other = make({b});
        FigObject* obj = make({a, b});
        // Copies the four dependent arrays, obj's own and its parent array by value, so that a
        // later reallocation or an undone registration can be compared entry by entry, order
        // included.
        auto snapshot = [&] {
            std::vector<std::vector<FigObject*>> s;
            for (FigObject* o : {a, b, c, d, obj})
                s.emplace_back(o->dependents, o->dependents + o->dependent_count);
            s.emplace_back(obj->parents, obj->parents + obj->parent_count);
            return s;
        };
        auto before = snapshot();
        FigObject* wanted[] = {b, c, d, c};
        // Lets the given number of allocations succeed and makes the next one fail. The -1 after
        // the call switches this off before the checks and the next round make objects again.
        mem_fail_after(successes);
        int result = obj_set_parents(obj, wanted, 4);
        mem_fail_after(-1);
        EXPECT_TRUE(obj_graph_links_agree(obj));
        if (result == 0) {
            EXPECT_EQ(snapshot(), before) << "failure after " << successes << " allocations";
            // A failed round ends here; a round with a large enough budget goes on to check the
            // new links.
            continue;
        }
        EXPECT_GE(successes, allocations) << "the copy and the registrations past a room allocate";
        EXPECT_EQ(std::vector<FigObject*>(obj->parents, obj->parents + 4), (std::vector<FigObject*>{b, c, d, c}));
        EXPECT_EQ(a->dependent_count, 0);
        EXPECT_EQ(std::vector<FigObject*>(b->dependents, b->dependents + b->dependent_count),
                  (std::vector<FigObject*>{other, obj}));
        EXPECT_EQ(c->dependent_count, 1) << "registered once";
        EXPECT_EQ(d->dependents[d->dependent_count - 1], obj);
    }
}

TEST_F(ObjectRecord, DeleteOfMissingObjectChangesNothing)
{
    // Both forms of nothing are covered, a pointer to a null object and a null pointer, and each
    // returns 0.
    FigObject* none = nullptr;
    EXPECT_EQ(obj_delete(list, &none, nullptr, nullptr), 0);
    EXPECT_EQ(obj_delete(list, nullptr, nullptr, nullptr), 0);
}

int64_t g_now = 0;
// Returns whatever the case last put in g_now, so time stands still between two calls and ids that
// start from the same second must be told apart by the search for a free one.
int64_t fake_clock()
{
    return g_now;
}

TEST_F(ObjectRecord, IdentifiersFollowTheTimeOfDay)
{
    clock_set_source(fake_clock);
    // A whole number of days since the epoch, hence a midnight: what a case adds to it is the
    // second of the day from which the id starts.
    const int64_t day = 20000LL * 86400;
    struct Case {
        const char* name;
        int64_t now;
        std::vector<int32_t> existing;
        int32_t expected;
    };
    // With 12, 10, 11 and 14 in use and a start of 10, the search passes 10, 11 and 12 and stops
    // at 13; the 14 does not matter. With 11 listed before 10, a single pass would raise 10 to 11
    // and miss the clash behind it, so the answer must be 12. A time of -5 wraps to 86400 - 5 =
    // 86395, and midnight gives 1 because an id of 0 stands for none.
    const Case cases[] = {
        {"seconds since midnight", day + 3600, {}, 3600},
        {"midnight gives 1", day, {}, 1},
        {"same second gives the next id", day + 500, {500}, 501},
        {"raised past every id in use, in any order", day + 10, {12, 10, 11, 14}, 13},
        {"raised value met again earlier in the list", day + 10, {11, 10}, 12},
        {"before the epoch still in the day", -5, {}, 86395},
    };
    for (const Case& c : cases) {
        // A fresh list for each row keeps the ids of one row from clashing with those of the next.
        ObjectList* ids = obj_list_new();
        for (int32_t id : c.existing)
            counting_new(ids)->id = id;
        g_now = c.now;
        FigObject* obj = counting_new(ids);
        EXPECT_EQ(obj_assign_id(ids, obj), 1) << c.name;
        EXPECT_EQ(obj->id, c.expected) << c.name;
        obj_list_free(&ids);
    }

    g_now = day + 42;
    FigObject* first = make();
    FigObject* second = make();
    obj_assign_id(list, first);
    obj_assign_id(list, second);
    EXPECT_EQ(first->id, 42);
    EXPECT_EQ(second->id, 43);
    // Without the check for an existing id this call would start from 42 again, find it and 43 in
    // use, and move the object to 44.
    obj_assign_id(list, first);
    EXPECT_EQ(first->id, 42) << "an object keeps the id it has";
    clock_set_source(nullptr);
}

TEST_F(ObjectRecord, DuplicateIdsAfterReadingAreRenumberedAndRemapped)
{
    clock_set_source(fake_clock);
    g_now = 20000LL * 86400 + 100;
    FigObject* a = make();
    FigObject* b = make();
    FigObject* c = make();
    a->id = 7;
    b->id = 7;
    c->id = 9;
    // The first holder of an id keeps it and the later one is renumbered from the clock, here
    // second 100. The remap entry 7 to 100 records the change.
    EXPECT_EQ(obj_list_fix_duplicate_ids(list), 1);
    EXPECT_EQ(a->id, 7);
    EXPECT_EQ(b->id, 100);
    ASSERT_NE(list->id_remap, nullptr);
    ASSERT_EQ(list->id_remap->count, 1);
    EXPECT_EQ(list->id_remap->entries[0].old_id, 7);
    EXPECT_EQ(list->id_remap->entries[0].new_id, 100);
    clock_set_source(nullptr);
}

std::vector<int32_t> g_visited_ids;

// Notes the id as it stands when the walk shows the object, which is how the case tells whether a
// repair came before or after the visit.
int record_visited_id(FigObject* obj, void*)
{
    g_visited_ids.push_back(obj->id);
    return 1;
}

TEST_F(ObjectRecord, OneWalkRepairsRepeatedIdsAndSequenceNumbersAfterShowingEachObject)
{
    clock_set_source(fake_clock);
    g_now = 20000LL * 86400 + 100;
    FigObject* a = make();
    // The first two sequences both ask for number 2 and the third, further down the list, holds 1.
    // The second must therefore skip 1 and 2 and take 3, which needs knowledge of numbers that
    // stand after it.
    FigObject* first = obj_create_sequence(list, 2, "one", 0, 0, 1, 1);
    FigObject* b = make();
    FigObject* second = obj_create_sequence(list, 2, "two", 0, 0, 1, 1);
    FigObject* third = obj_create_sequence(list, 1, "three", 0, 0, 1, 1);
    ASSERT_TRUE(first && second && third);
    a->id = 7;
    b->id = 7;
    // Occupies the id the clock would give, so the repair of b has to step on to 101.
    first->id = 100;
    g_visited_ids.clear();
    EXPECT_EQ(obj_list_fix_duplicates_visiting(list, record_visited_id, nullptr, nullptr), 1);
    EXPECT_EQ(g_visited_ids, (std::vector<int32_t>{7, 100, 7, 0, 0})) << "seen before any repair";
    EXPECT_EQ(a->id, 7);
    EXPECT_EQ(b->id, 101) << "the next id of the day that no object uses";
    ASSERT_NE(list->id_remap, nullptr);
    EXPECT_EQ(list->id_remap->count, 1);
    EXPECT_EQ(obj_sequence_data(first)->number, 2);
    EXPECT_EQ(obj_sequence_data(second)->number, 3) << "the first number no sequence uses";
    EXPECT_EQ(obj_sequence_data(third)->number, 1);
    EXPECT_EQ(obj_list_fix_duplicates_visiting(nullptr, record_visited_id, nullptr, nullptr), 0);
    clock_set_source(nullptr);
}

TEST_F(ObjectRecord, NumbersWithoutIdsTakeIdsInListOrderPastEveryIdInUse)
{
    clock_set_source(fake_clock);
    g_now = 20000LL * 86400 + 100;
    FigObject* first = obj_create_freenumber(list, 1);
    FigObject* used = make();
    FigObject* second = obj_create_freenumber(list, 2);
    FigObject* used_later = make();
    FigObject* kept = obj_create_freenumber(list, 3);
    ASSERT_TRUE(first && second && kept);
    // Clears the ids so that the numbers count as having none. The search starts at 100, and 100
    // and 101 are held by objects further down the list, so assigning on sight without first
    // looking at the whole list would hand out a clashing id.
    first->id = 0;
    second->id = 0;
    used->id = 101;
    used_later->id = 100;
    kept->id = 5;
    ASSERT_EQ(fig_init_all_object_states(fig), 1);
    EXPECT_EQ(first->id, 102) << "ids met later in the list count too";
    EXPECT_EQ(second->id, 103);
    EXPECT_EQ(kept->id, 5);
    EXPECT_EQ(used->id, 101);
    for (FigObject* o = list->first; o; o = o->next)
        EXPECT_NE(o->details->view_state, nullptr);
    clock_set_source(nullptr);
}

// Leaves objects that are already out of date alone, so obj_invalidate runs only where there is
// something to change.
int bring_out_of_date(FigObject* obj, void*)
{
    if (obj->up_to_date)
        obj_invalidate(obj);
    return 1;
}

// Carries the state walk through the repair walk's single user pointer. The flag stays set once
// any visited object was up to date, and is handed to fig_state_walk_end to say that objects
// changed during the walk.
struct StepAlong {
    FigStateWalk* walk;
    bool invalidated;
};

int bring_out_of_date_and_step(FigObject* obj, void* user_value)
{
    StepAlong* along = static_cast<StepAlong*>(user_value);
    // Has to be read before the next call, which brings the object out of date and would hide that
    // it was up to date.
    along->invalidated = along->invalidated || obj->up_to_date;
    bring_out_of_date(obj, nullptr);
    fig_state_walk_step(along->walk, obj);
    return 1;
}

// States made inside the walk that repairs the ids (and brings objects out
// of date) come out as states made in a walk after it: a text made early
// whose target is brought out of date later, numbers taking ids past an id
// repaired only after the walk.
TEST_F(ObjectRecord, StatesMadeInsideTheRepairWalkEndAsIfMadeAfterIt)
{
    clock_set_source(fake_clock);
    g_now = 20000LL * 86400 + 100;
    // Holds plain values and only whether a view state exists, not its address, so results from
    // two separate figures can be compared, even after one of them is freed.
    struct Seen {
        int32_t id;
        int refs_current;
        bool has_state;
        bool operator==(const Seen& o) const
        {
            return id == o.id && refs_current == o.refs_current && has_state == o.has_state;
        }
    };
    std::vector<FigObject*> texts;
    // Builds into whatever list the fixture points at when it is called, so the same code serves
    // both figures. A failed ASSERT inside leaves only the lambda, not the case.
    auto build = [&]() {
        FigObject* text = object(KIND_TEXT_NOTE, 256);
        FigObject* a = make();
        FigObject* first = obj_create_freenumber(list, 1);
        FigObject* b = make();
        FigObject* target = make();
        FigObject* second = obj_create_freenumber(list, 2);
        ASSERT_TRUE(text && first && second);
        int32_t slot = 0;
        // The text holds the reference and stands before its target in the list, so in the
        // combined walk its state is made while the target is still up to date.
        ASSERT_EQ(obj_add_reference(target, text, &slot), REF_ADDED);
        // Everything must be up to date first, or the callbacks would find nothing to invalidate.
        obj_list_recompute_all(list, nullptr);
        ASSERT_TRUE(target->up_to_date);
        // The repeated 7 makes the repair take an id counted from second 100, the same range the
        // two numbers with cleared ids draw from. This is where numbering too early would give a
        // different result.
        a->id = 7;
        b->id = 7;
        first->id = 0;
        second->id = 0;
        texts.push_back(text);
    };
    auto seen = [&]() {
        std::vector<Seen> out;
        for (FigObject* o = list->first; o; o = o->next)
            out.push_back({o->id, o->details->refs_current, o->details->view_state != nullptr});
        return out;
    };

    build();
    ASSERT_EQ(obj_list_fix_duplicates_visiting(list, bring_out_of_date, nullptr, nullptr), 1);
    ASSERT_EQ(fig_init_all_object_states(fig), 1);
    std::vector<Seen> two_walks = seen();
    // Pins the value for the reference case itself, so that the comparison below cannot pass with
    // both ways equally wrong.
    ASSERT_EQ(texts[0]->details->refs_current, 1);

    // The fixture's figure is set aside while a second one takes its place, and is put back
    // afterwards. The list pointer has to be switched along with it each time, since the helpers
    // build through it.
    Figure* kept = fig;
    fig = fig_new();
    ASSERT_NE(fig, nullptr);
    list = fig->objects;
    build();
    FigStateWalk walk;
    fig_state_walk_begin(&walk, fig, nullptr, nullptr);
    StepAlong along = {&walk, false};
    int changed = 0;
    EXPECT_EQ(obj_list_fix_duplicates_visiting(list, bring_out_of_date_and_step, &along, &changed), 1);
    EXPECT_EQ(changed, 1);
    // The closing step is told whether ids were repaired and whether objects were brought out of
    // date, the two things that can make states or ids settled during the walk stale.
    EXPECT_EQ(fig_state_walk_end(&walk, changed != 0, along.invalidated), 1);
    std::vector<Seen> one_walk = seen();
    fig_free(&fig);
    fig = kept;
    list = fig->objects;

    ASSERT_EQ(one_walk.size(), two_walks.size());
    for (size_t i = 0; i < one_walk.size(); ++i)
        EXPECT_TRUE(one_walk[i] == two_walks[i]) << "object " << i << ": id " << one_walk[i].id << " against "
                                                 << two_walks[i].id << ", refs_current " << one_walk[i].refs_current;
    clock_set_source(nullptr);
}

std::vector<FigObject*> g_swept;

// Checks at the moment of the callback that parents and references are already released. The
// stored pointers are compared by address later and must not be followed, as the objects are freed
// by then.
void record_swept(FigObject* obj, void*)
{
    EXPECT_EQ(obj->parents, nullptr) << "owned parts go before the callback";
    EXPECT_EQ(obj_references(obj), nullptr);
    g_swept.push_back(obj);
}

TEST_F(ObjectRecord, SweepFreesEveryObjectWithWhatItOwnsInListOrder)
{
    counting_set_logging(true);
    FigObject* base = named(make(), 'a');
    FigObject* mid = named(make({base}), 'b');
    FigObject* top = named(make({mid, base}), 'c');
    int32_t slot = 0;
    ASSERT_EQ(obj_add_reference(base, top, &slot), REF_ADDED);
    // Gives the reference a block of its own, and the next line gives another object an action
    // value, so the sweep has nested allocations to release besides the links.
    obj_references(top)[0].extra = mem_alloc_zeroed(8);
    obj_set_action_value_raw(mid, "raw");
    // Drops what the setup logged, so the freed list below holds the sweep's entries alone.
    counting_clear_log();
    g_swept.clear();
    EXPECT_EQ(obj_list_sweep(list, record_swept, nullptr), 1);
    // List order puts base before the objects built on it, the reverse of a cascading delete. The
    // sweep can do this because nothing in the list survives to need its links kept right.
    EXPECT_EQ(g_swept, (std::vector<FigObject*>{base, mid, top}));
    EXPECT_EQ(counting_freed(), (std::vector<double>{'a', 'b', 'c'}));
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(list->last, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->queue_live, 0);
    EXPECT_EQ(obj_list_sweep(nullptr, nullptr, nullptr), 0);
    counting_set_logging(false);
}

TEST_F(ObjectRecord, MovesKeepTheListConsistent)
{
    FigObject* a = make();
    FigObject* b = make();
    FigObject* c = make();
    // The two calls take their arguments in different orders: move_before has the anchor first and
    // the moved object second, while move_after has the list, the moved object, then the anchor.
    // Here a is already somewhere before c, though not next to it, and that is enough for the list
    // to stay as it is.
    EXPECT_EQ(obj_list_move_before(c, a, list), 1) << "already before: nothing moves";
    EXPECT_EQ(list->first, a);
    // Moves the last object to the front, giving c, a, b, so both ends of the list have to be
    // updated; the move_after below brings back a, b, c.
    EXPECT_EQ(obj_list_move_before(a, c, list), 1);
    EXPECT_EQ(list->first, c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(list->last, b);
    EXPECT_EQ(obj_list_move_after(list, c, b), 1);
    EXPECT_EQ(list->last, c);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(obj_list_move_before(a, a, list), 0);
}

TEST_F(ObjectRecord, SetParentsRegistersOnceAndRefusesCycles)
{
    FigObject* p = make();
    FigObject* q = make();
    FigObject* obj = make({q});
    FigObject* twice[] = {p, p};
    // The parent array keeps both mentions, as the count of 2 further down shows, while p lists
    // the object once and q loses it.
    ASSERT_EQ(obj_set_parents(obj, twice, 2), 1);
    EXPECT_EQ(p->dependent_count, 1);
    EXPECT_EQ(q->dependent_count, 0);

    // A parent built on the object would close a cycle: refused, and the
    // object keeps its parents.
    FigObject* child = make({obj});
    // The valid parent comes first, so a refusal found only at the second entry must still leave
    // p's count at 1.
    FigObject* cyclic[] = {p, child};
    EXPECT_EQ(obj_set_parents(obj, cyclic, 2), 0);
    FigObject* itself[] = {obj};
    EXPECT_EQ(obj_set_parents(obj, itself, 1), 0);
    ASSERT_EQ(obj->parent_count, 2);
    EXPECT_EQ(obj->parents[0], p);
    EXPECT_EQ(p->dependent_count, 1);

    // A null array is accepted when the count is 0, and unlinks the object from all its parents.
    EXPECT_EQ(obj_set_parents(obj, nullptr, 0), 1);
    EXPECT_EQ(obj->parent_count, 0);
    EXPECT_EQ(p->dependent_count, 0);
}

TEST_F(ObjectRecord, SameConstructionComparesParentsAsKindsDecide)
{
    FigObject* a = make();
    FigObject* b = make();
    FigObject* ab = make({a, b});
    FigObject* ba = make({b, a});
    // Both parents of this object also occur in the first one, so a test of membership alone would
    // call them equal; how often each occurs has to count.
    FigObject* aa = make({a, a});
    EXPECT_TRUE(obj_same_construction(ab, ba)) << "compared as a set";
    EXPECT_FALSE(obj_same_construction(ab, aa)) << "multisets differ";
    // An object is not a duplicate of itself, although its parents match.
    EXPECT_FALSE(obj_same_construction(ab, ab));
}

TEST(ObjectSameConstruction, OrderedKindsAndSubtypes)
{
    struct Case {
        int32_t kind;
        int32_t subtype;
        const char* op;
        int expected;
    };
    // Order matters where swapping the parents gives something else: a ray from one point through
    // another changes, a line through both does not. For the built kinds the subtype decides, and
    // for subtype 106 the operator too: "lt" is ordered, while "eq" or no operator is not.
    const Case cases[] = {
        {KIND_LINE_2P, 0, nullptr, 0},        {KIND_RAY_2P, 0, nullptr, 1},
        {KIND_SEGMENT, 0, nullptr, 0},        {KIND_VECTOR_2P, 0, nullptr, 1},
        {KIND_POLYGON, 0, nullptr, 1},        {KIND_MACRO_SECTOR, 0, nullptr, 1},
        {KIND_BUILT_POINT, 1, nullptr, 0},    {KIND_BUILT_POINT, 9, nullptr, 1},
        {KIND_BUILT_POINT, 11, nullptr, 1},   {KIND_BUILT_VECTOR, 25, nullptr, 1},
        {KIND_BUILT_LINE, 20, nullptr, 1},    {KIND_BUILT_SECTOR, 84, nullptr, 1},
        {KIND_BUILT_NUMBER, 106, "eq", 0},    {KIND_BUILT_NUMBER, 106, "lt", 1},
        {KIND_BUILT_NUMBER, 106, nullptr, 0}, {KIND_BUILT_NUMBER, 94, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(obj_build_parents_ordered(c.op, c.kind, c.subtype), c.expected)
            << "kind " << c.kind << " subtype " << c.subtype;
}

// The stored codes whose parents are compared in order, whichever built
// kind carries them: the whole list, so that a renamed or renumbered subtype
// shows.
TEST(ObjectSameConstruction, OrderedSubtypeCodes)
{
    const std::vector<int32_t> expected = {3,  6,  9,  10, 11, 16, 18, 20, 24, 25, 26, 29,
                                           36, 42, 48, 54, 60, 66, 72, 78, 84, 99, 104, 105};
    std::vector<int32_t> ordered;
    // Runs past the highest expected code, 105, so that an extra ordered code up to 120 shows as
    // well. Code 106 stays out because no operator is passed.
    for (int32_t subtype = 0; subtype <= 120; ++subtype)
        if (obj_build_parents_ordered(nullptr, KIND_BUILT_POINT, subtype) == 1)
            ordered.push_back(subtype);
    EXPECT_EQ(ordered, expected);
}

}  // namespace
