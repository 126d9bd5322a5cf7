// Walks over the figure graph and the questions answered with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kernel/figure_state.h"
#include "kernel/figure_traverse.h"
#include "kernel/random15.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/kernel_fixture.h"

namespace {

// Records which objects fig_traverse_objects offers to a visitor, and at which depth, and compares
// the list with one written by hand or produced by a recursive model. A visitor gets its state
// through user_data: record fills a Recorder and count_visits raises an integer. The later tests
// put questions that depend on relations up or down the graph, such as locks, uniform relatives,
// selection, dependent points and layers. In make the list names the parents, so graphs are built
// from the ancestors down.
struct Visit {
    FigObject* obj;
    int32_t depth;
};

// Visits are only ever appended, so each walk that is compared needs a fresh Recorder.
struct Recorder {
    std::vector<Visit> visits;
    // Depths start at 0, so the default -1 matches none of them and the walk runs to its end.
    int32_t stop_depth = -1;  // the visitor answers 0 here
};

// The visit is stored before the stop is decided, so the object that ends the walk is still the
// last entry.
int record(FigObject* obj, int32_t depth, void* user_data)
{
    Recorder* r = static_cast<Recorder*>(user_data);
    r->visits.push_back({obj, depth});
    return depth == r->stop_depth ? 0 : 1;
}

// The walk as its definition reads: visit, then each unvisited child in
// stored order, one level of recursion per level of the graph.
void reference_walk(FigObject* obj, int32_t depth, int direction, std::vector<FigObject*>* seen,
                    std::vector<Visit>* out)
{
    out->push_back({obj, depth});
    // Marked before going deeper, so a path that leads back to this object does not visit it
    // again.
    seen->push_back(obj);
    int32_t count = direction ? obj->parent_count : obj->dependent_count;
    for (int32_t i = 0; i < count; ++i) {
        FigObject* child = direction ? obj->parents[i] : obj->dependents[i];
        // The test is made when the child's turn comes, after the branches of its earlier siblings
        // are finished. If a has the children b and c, and b also leads to c, then c is offered at
        // depth 2 under b and skipped at depth 1. Checking all children in advance would give
        // another order.
        if (child && std::find(seen->begin(), seen->end(), child) == seen->end())
            reference_walk(child, depth + 1, direction, seen, out);
    }
}

// The lengths are compared first, so one index serves both lists. Order counts: the same objects
// visited in another sequence are not the same walk.
bool same(const std::vector<Visit>& a, const std::vector<Visit>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].obj != b[i].obj || a[i].depth != b[i].depth)
            return false;
    return true;
}

class TraverseTest : public KernelTest {};

// A diamond a -> b, c -> d offers d once, through the first path.
TEST_F(TraverseTest, ADiamondOffersItsJoinOnceDepthFirst)
{
    FigObject* a = make();
    FigObject* b = make({a});
    FigObject* c = make({a});
    FigObject* d = make({b, c});
    Recorder down;
    EXPECT_EQ(fig_traverse_objects(record, &down, fig, a, TRAVERSE_DEPENDENTS), 1);
    EXPECT_TRUE(same(down.visits, {{a, 0}, {b, 1}, {d, 2}, {c, 1}}));
    Recorder up;
    EXPECT_EQ(fig_traverse_objects(record, &up, fig, d, TRAVERSE_PARENTS), 1);
    // Upwards the stored order of the parents decides: b comes first and leads on to a at depth 2,
    // and c follows at depth 1.
    EXPECT_TRUE(same(up.visits, {{d, 0}, {b, 1}, {a, 2}, {c, 1}}));
}

TEST_F(TraverseTest, AVisitorStopsTheWholeWalkWithItsAnswer)
{
    FigObject* a = make();
    FigObject* b = make({a});
    FigObject* c = make({b});
    make({c});
    // A second child of a, whose turn would come after the branch of b. Its absence from the
    // visits shows that the 0 ended the whole walk and not just one branch.
    FigObject* e = make({a});
    Recorder r;
    r.stop_depth = 2;
    EXPECT_EQ(fig_traverse_objects(record, &r, fig, a, TRAVERSE_DEPENDENTS), 0);
    EXPECT_TRUE(same(r.visits, {{a, 0}, {b, 1}, {c, 2}}));
    (void)e;
    // A missing visitor or start object gives -1, which keeps it apart from the 0 of a walk that
    // was stopped.
    EXPECT_EQ(fig_traverse_objects(nullptr, &r, fig, a, 0), -1);
    EXPECT_EQ(fig_traverse_objects(record, &r, fig, nullptr, 0), -1);
}

// Random graphs with shared parents, in both directions, against the
// recursive definition; the figure keeps the larger visited array.
TEST_F(TraverseTest, RandomGraphsAreWalkedInTheOrderOfTheDefinition)
{
    // The fixed seed makes every run build the same graphs, so a failing trial can be repeated.
    random15_seed(20);
    std::vector<FigObject*> objects;
    for (int i = 0; i < 300; ++i) {
        std::vector<FigObject*> parents;
        // Between 0 and 3 parents, drawn from the objects made so far, so the graph has no cycles.
        // The same parent may be drawn twice and must still be offered once.
        int n = objects.empty() ? 0 : random15_next() % 4;
        for (int k = 0; k < n; ++k)
            parents.push_back(objects[random15_next() % objects.size()]);
        FigObject* obj = counting_new(list, static_cast<int32_t>(parents.size()), parents.data());
        ASSERT_NE(obj, nullptr);
        objects.push_back(obj);
    }
    for (int trial = 0; trial < 40; ++trial) {
        FigObject* start = objects[random15_next() % objects.size()];
        for (int direction = 0; direction < 2; ++direction) {
            std::vector<FigObject*> seen;
            std::vector<Visit> expected;
            reference_walk(start, 0, direction, &seen, &expected);
            Recorder r;
            ASSERT_EQ(fig_traverse_objects(record, &r, fig, start, direction), 1);
            EXPECT_TRUE(same(r.visits, expected)) << "trial " << trial << " direction " << direction;
        }
    }
    EXPECT_GE(fig->visited_capacity, 128);
}

// Answers 1 every time and so never ends the walk. It only adds, so the caller sets the counter
// back to 0 between walks.
int count_visits(FigObject*, int32_t, void* user_data)
{
    ++*static_cast<int32_t*>(user_data);
    return 1;
}

// Each object of a long chain depends on the one before: the walk reaches
// the far end without one call level per object.
TEST_F(TraverseTest, AChainOfAHundredThousandObjectsIsWalked)
{
    const int32_t n = 100000;
    FigObject* first = make();
    FigObject* last = first;
    // Each object becomes the sole parent of the next, which makes the depth of the graph equal to
    // its size. The recursive model is not used here because it needs one call level per object.
    for (int32_t i = 1; i < n; ++i) {
        last = make({last});
        ASSERT_NE(last, nullptr);
    }
    int32_t visits = 0;
    EXPECT_EQ(fig_traverse_objects(count_visits, &visits, fig, first, TRAVERSE_DEPENDENTS), 1);
    EXPECT_EQ(visits, n);
    visits = 0;
    EXPECT_EQ(fig_traverse_objects(count_visits, &visits, fig, last, TRAVERSE_PARENTS), 1);
    EXPECT_EQ(visits, n);
}

// ---- Questions answered by walks -------------------------------------------------------------

TEST_F(TraverseTest, MoveLocksBlockADragExceptOnDependentTexts)
{
    FigObject* p = make();
    FigObject* text = object(KIND_FREE_TEXT, 1024, {p});
    text->state |= STATE_MOVE_LOCK;
    // Locks count only in this mode; the check after it is switched off finds the same locked line
    // no longer blocking.
    fig->movelock_mode = 1;
    EXPECT_EQ(fig_object_move_blocked(fig, p), 0);
    FigObject* line = make({p});
    line->state |= STATE_MOVE_LOCK;
    EXPECT_EQ(fig_object_move_blocked(fig, p), 1);
    fig->locks_suspended = 1;
    EXPECT_EQ(fig_object_move_blocked(fig, p), 0);
    fig->locks_suspended = 0;
    fig->movelock_mode = 0;
    EXPECT_EQ(fig_object_move_blocked(fig, p), 0);
    // The start object itself counts even when it is a text.
    fig->movelock_mode = 1;
    EXPECT_EQ(fig_object_move_blocked(fig, text), 1);
}

TEST_F(TraverseTest, UniformObjectsAreFoundUpAndDown)
{
    FigObject* a = make();
    FigObject* b = make({a});
    FigObject* c = make({b});
    // Starts out non-null so that the check below shows that a failed search clears it.
    FigObject* found = c;
    EXPECT_EQ(fig_find_uniform_ancestor(c, fig, &found), 0);
    EXPECT_EQ(found, nullptr);
    // The ends of the chain are marked and the middle is not, so a search from b has to leave its
    // start and gives a different object in each direction.
    a->state |= STATE_UNIFORM;
    c->state |= STATE_UNIFORM;
    EXPECT_EQ(fig_find_uniform_ancestor(b, fig, &found), 1);
    EXPECT_EQ(found, a);
    EXPECT_EQ(fig_find_uniform_descendant(b, fig, &found), 1);
    EXPECT_EQ(found, c);
    EXPECT_EQ(fig_find_uniform_ancestor(c, fig, &found), 1);
    EXPECT_EQ(found, c);  // the start object counts
}

TEST_F(TraverseTest, DeselectingTakesTheDependentsAlong)
{
    FigObject* a = make();
    FigObject* b = make({a});
    // Has no link to a, so it must stay selected.
    FigObject* other = make();
    for (FigObject* o : {a, b, other})
        fig_select_object(fig, o, 1);
    EXPECT_EQ(fig_deselect_with_dependents(a, fig), 1);
    EXPECT_FALSE(a->state & STATE_SELECTED);
    EXPECT_FALSE(b->state & STATE_SELECTED);
    EXPECT_TRUE(other->state & STATE_SELECTED);
    EXPECT_EQ(fig_deselect_with_dependents(nullptr, fig), -1);
}

TEST_F(TraverseTest, DependentPointsAreCollectedOnce)
{
    FigObject* p = object(KIND_FREE_POINT, 1024);
    FigObject* line = make({p});
    FigObject* q = object(KIND_POINT_ON, 1024, {line});
    // Depends on both line and q, so it can be reached by two paths and must still be listed once.
    FigObject* r = object(KIND_POINT_ON, 1024, {line, q});
    // The call extends the caller's list, so both start out empty and are handed in unchanged the
    // second time. The caller frees the array at the end.
    int32_t count = 0;
    FigObject** points = nullptr;
    ASSERT_EQ(fig_collect_dependent_points(fig, p, &count, &points), 1);
    // The start point itself is included, while the line on the way to q and r is passed through
    // without being listed.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<FigObject*>(points, points + count), (std::vector<FigObject*>{p, q, r}));
    // Already listed points are not added again.
    ASSERT_EQ(fig_collect_dependent_points(fig, line, &count, &points), 1);
    EXPECT_EQ(count, 3);
    mem_free(points);
    EXPECT_EQ(fig_collect_dependent_points(fig, nullptr, &count, &points), -1);
}

TEST_F(TraverseTest, ALayerIsGivenToTheObjectAndItsDependents)
{
    FigObject* a = make();
    FigObject* b = make({a});
    obj_add_layer(a, 3);
    obj_add_layer(b, 4);
    // With two layers on b, a count of 1 afterwards proves that the move replaces the whole list
    // instead of adding to it.
    obj_add_layer(b, 5);
    EXPECT_EQ(fig_move_to_layer_with_dependents(fig, a, 7), 1);
    for (FigObject* o : {a, b}) {
        ASSERT_EQ(o->details->layer_count, 1);
        EXPECT_EQ(o->details->layers[0], 7);
    }
}

}  // namespace
