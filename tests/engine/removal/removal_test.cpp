// What the figure and its tool forget when an object leaves.

#include <gtest/gtest.h>

#include <initializer_list>

#include "document/figure_services.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/snapshots.h"
#include "kernel/util.h"
#include "tools/tool_record.h"

namespace {

// Deletes objects from a small figure and checks what still refers to them afterwards: the object
// list, drag lists, feedback labels, kind counters, snapshots, text editing and the tool's record.
// The fixture builds a fresh figure for each test; point() adds to it, remove() deletes through
// the figure, and alive() looks for survivors in the list. ToolRemovalTest puts the figure
// services and an engine tool on top of that. The last two tests delete nothing: they ask which
// parents, and which parts of fractions, a deletion would take along.
class RemovalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        list = fig->objects;
    }
    void TearDown() override { fig_free(&fig); }

    // Creating the object and giving it its state in the figure are two steps. Tests that call a
    // constructor directly skip the second one, which matters wherever counters are compared.
    FigObject* point(double x, double y)
    {
        FigObject* p = obj_create_freepoint(list, x, y);
        fig_init_object_state(p, fig);
        return p;
    }
    // Compares addresses and never reads through obj, so it can be asked about an object that has
    // already been freed.
    bool alive(const FigObject* obj) const
    {
        for (FigObject* o = list->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }
    // The deletion clears the pointer it is given. Passing a local copy leaves the test's own
    // variable with the old address, good for alive() but no longer for reading the object.
    int remove(FigObject* obj)
    {
        FigObject* holder = obj;
        int done = fig_delete_object(&holder, fig);
        EXPECT_EQ(holder, nullptr);
        return done;
    }

    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};

TEST_F(RemovalTest, DeletingCascadesClearsTheHolderAndEmptiesTheDragListsThatHeldIt)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* m = obj_create_pt_mid2pts(list, a, b);
    FigObject* c = point(5, 5);
    DragState* d = fig_drag_state(fig);
    ASSERT_NE(d, nullptr);
    // moved holds both c and m, rotated holds c alone, so the two lists tell apart emptying a list
    // from dropping a single entry.
    drag_list_add(&d->moved, c);
    drag_list_add(&d->moved, m);
    drag_list_add(&d->rotated, c);
    d->handles.dropContainer = m;
    d->handles.textDropTarget = c;
    // The texts are heap copies, and the test keeps no pointer to free them by.
    fig->feedback.labels[0] = FeedbackLabel{str_dup("m"), m, 0.0, 0.0, 0.0};
    fig->feedback.labels[1] = FeedbackLabel{str_dup("c"), c, 0.0, 0.0, 0.0};
    fig->feedback.label_count = 2;

    ASSERT_EQ(remove(a), 1);
    EXPECT_FALSE(alive(m));
    EXPECT_TRUE(alive(b));
    // m depends on a and leaves with it. One leaving member empties the whole list, so moved goes
    // from 2 to 0 and loses c too, while rotated never held m and keeps its entry.
    EXPECT_EQ(d->moved.count, 0);
    EXPECT_EQ(d->rotated.count, 1);
    EXPECT_EQ(d->handles.dropContainer, nullptr);
    EXPECT_EQ(d->handles.textDropTarget, c);
    // The label anchored to m is taken out and the one on c moves down from index 1 to 0.
    ASSERT_EQ(fig->feedback.label_count, 1);
    EXPECT_EQ(fig->feedback.labels[0].anchor, c);

    FigObject* none = nullptr;
    EXPECT_EQ(fig_delete_object(&none, fig), 0);
}

// The counters count what has a view state, and a removal takes off only
// what was counted.
TEST_F(RemovalTest, KindCountersStayEqualToARecount)
{
    FigObject* counted = obj_create_freecontainer(list);
    // Gets no object state on purpose, so the figure's counters never include it.
    FigObject* never_counted = obj_create_freecontainer(list);
    FigObject* macro = obj_new(obj_record_size(256, KIND_MACRO), list, KIND_MACRO, 0, nullptr);
    ASSERT_TRUE(counted && never_counted && macro);
    fig_init_object_state(counted, fig);
    fig_init_object_state(macro, fig);
    // Walks the list afresh with the same condition the counters follow, a view state and a
    // matching kind, so a counter that drifts shows up as a difference.
    auto recount = [&](bool (*test)(const FigObject*)) {
        int32_t n = 0;
        for (FigObject* o = list->first; o; o = o->next)
            n += o->details->view_state && test(o) ? 1 : 0;
        return n;
    };
    // Two containers exist but only one has a view state, and the macro adds nothing here. Taking
    // off never_counted must leave 1; subtracting for it as well would give 0 against a recount of
    // 1.
    ASSERT_EQ(fig->count_holders, 1);
    ASSERT_EQ(remove(never_counted), 1);
    EXPECT_EQ(fig->count_holders, recount(obj_is_container));
    ASSERT_EQ(remove(counted), 1);
    ASSERT_EQ(remove(macro), 1);
    EXPECT_EQ(fig->count_holders, 0);
    EXPECT_EQ(fig->count_macros, 0);
}

TEST_F(RemovalTest, SnapshotEntryAndTextEditingLeaveWithTheObject)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    // Snapshot entries refer to objects by id, so the ids are set by hand to match the entries 7
    // and 8 added below.
    a->id = 7;
    b->id = 8;
    fig->snapshots = static_cast<SnapshotList*>(mem_alloc_zeroed(sizeof(SnapshotList)));
    ObjectSnapshot entry = {};
    for (int32_t id : {7, 8}) {
        entry.object_id = id;
        entry.text = const_cast<char*>("label");
        ASSERT_TRUE(fig_snapshots_append(fig->snapshots, &entry));
    }
    // An object with no tie to a or b, used to see what the removal changes beyond the deleted
    // object.
    FigObject* helper = point(3, 3);
    ASSERT_EQ(fig_set_object_flags(fig, helper, 1, STATE_TRANSIENT), 1);
    fig->edit_text = a;
    fig->edit_text_target = b;
    fig->edit_owned_text = str_dup("typed");

    ASSERT_EQ(remove(a), 1);
    ASSERT_EQ(fig->snapshots->count, 1);
    // Only the entry with id 7 goes, and the one for b takes its place at index 0.
    EXPECT_EQ(fig->snapshots->items[0].object_id, 8);
    EXPECT_EQ(fig->edit_text, nullptr);
    // b is still in the figure, but its role as target ends because the text being edited was a.
    EXPECT_EQ(fig->edit_text_target, nullptr);
    EXPECT_EQ(fig->edit_owned_text, nullptr);
    // helper stays in the figure yet loses its transient flag in the same removal, and the counter
    // follows it down to 0.
    EXPECT_EQ(helper->state & STATE_TRANSIENT, 0u);
    EXPECT_EQ(fig->count_transient, 0);
}

// ---- The tool ----------------------------------------------------------------------------------

class ToolRemovalTest : public RemovalTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, since it creates the figure that the services are
        // installed on.
        RemovalTest::SetUp();
        ASSERT_EQ(doc_install_figure_services(fig), 1);
        record = fig->tool;
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(tool_set_engine_tool(5, record), 1);
    }
    // Borrowed from fig->tool; nothing in this class frees it.
    ToolRecord* record = nullptr;
};

TEST_F(ToolRemovalTest, ToolHoldingALeavingObjectIsResetAndReleasesItsOwnObjects)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    // The last argument is 0 for an ordinary object of the figure and 1 for the provisional ones
    // held below.
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_INPUTS, a, 0), 1);
    // Two provisional previews built on the input leave with it; a
    // provisional companion on its own is released by the reset.
    FigObject* p1 = obj_create_pt_mid2pts(list, a, b);
    // Built on p1 and not directly on a, so the deletion has to follow two steps, a to p1 to p2.
    FigObject* p2 = obj_create_pt_mid2pts(list, p1, b);
    FigObject* companion = obj_create_freepoint(list, 4, 4);
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_PREVIEWS, p1, 1), 1);
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_PREVIEWS, p2, 1), 1);
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_COMPANIONS, companion, 1), 1);
    record->step = 2;

    ASSERT_EQ(remove(a), 1);
    EXPECT_EQ(record->step, 0);
    EXPECT_EQ(record->inputs.count, 0);
    EXPECT_EQ(record->previews.count, 0);
    EXPECT_EQ(record->companions.count, 0);
    EXPECT_FALSE(alive(companion));
    EXPECT_TRUE(alive(b));
    // Five objects were made: a, p1 and p2 go by dependency, companion by the reset, and b alone
    // is left.
    EXPECT_EQ(list->count, 1);
}

// Being in macro_inputs does not count as being held for the purpose of a reset. The list shrinks
// from 2 to 1 with b moving to index 0, while the step stays 2 and the provisional preview, which
// a reset would release, survives.
TEST_F(ToolRemovalTest, ObjectTheToolDoesNotHoldLeavesOnlyTheMacroLists)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* kept = obj_create_freepoint(list, 4, 4);
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_PREVIEWS, kept, 1), 1);
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_MACRO_INPUTS, a, 0), 1);
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_MACRO_INPUTS, b, 0), 1);
    record->step = 2;

    ASSERT_EQ(remove(a), 1);
    EXPECT_EQ(record->step, 2);
    EXPECT_TRUE(alive(kept));
    ASSERT_EQ(record->macro_inputs.count, 1);
    EXPECT_EQ(record->macro_inputs.items[0], b);
}

// ---- Rules of the selection deletion ----------------------------------------------------------

TEST_F(RemovalTest, DeletingALabelTakesItsParentsOnlyWhenItShowsAValue)
{
    auto plain = [&](int32_t kind) { return obj_new(obj_record_size(256, kind), list, kind, 0, nullptr); };
    auto label_on = [&](std::initializer_list<FigObject*> parents) {
        return obj_new(obj_record_size(256, KIND_LABEL), list, KIND_LABEL, static_cast<int32_t>(parents.size()),
                       parents.begin());
    };
    FigObject* number = obj_create_freenumber(list, 1.0);
    FigObject* slider = plain(KIND_SLIDER);
    FigObject* expression = plain(KIND_EXPRESSION);
    FigObject* p = point(0, 0);
    struct Case {
        const char* name;
        FigObject* label;
        bool takes;
    };
    // A label takes its parents when at least one of them is a number or an expression. The pair
    // of slider and number shows that a slider in first place does not settle the answer. The last
    // four rows are not labels showing a value, and the bisector is refused although it has
    // parents.
    const Case cases[] = {
        {"number", label_on({number}), true},
        {"expression", label_on({expression}), true},
        {"slider", label_on({slider}), false},
        {"point", label_on({p}), false},
        {"slider and number", label_on({slider, number}), true},
        {"chart", plain(KIND_DATA_VIEW), false},
        {"macro text", plain(KIND_MACRO_TEXT), false},
        {"macro trace", plain(KIND_MACRO_TRACE), false},
        {"perpendicular bisector", obj_create_ln_perpbis_2p(list, p, point(1, 1)), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.label, nullptr) << c.name;
        EXPECT_EQ(obj_delete_takes_parents(c.label), c.takes) << c.name;
    }
    EXPECT_FALSE(obj_delete_takes_parents(nullptr));
}

TEST_F(RemovalTest, FractionsShowingADeletedNumberAreMarkedForTheDeletion)
{
    auto text = [&](int32_t kind) { return obj_new(obj_record_size(256, kind), list, kind, 0, nullptr); };
    // Links the members in the order numerator, bar, denominator.
    auto fraction_of = [&](FigObject* numerator, FigObject* bar, FigObject* denominator) {
        FigObject* f = obj_create_fraction(list);
        for (FigObject* member : {numerator, bar, denominator})
            EXPECT_EQ(obj_link_member(f, member), 1);
        return f;
    };
    FigObject* n = obj_create_freenumber(list, 2.0);
    // A copy that depends on n, so a label showing it depends on n only indirectly.
    FigObject* twice = obj_create_nb_copy(list, n);
    FigObject* other = obj_create_freenumber(list, 5.0);
    ASSERT_TRUE(twice);

    FigObject* num1 = text(KIND_LABEL);
    FigObject* bar1 = text(KIND_FRACTION_TEXT);
    FigObject* den1 = text(KIND_LABEL);
    FigObject* whole = fraction_of(num1, bar1, den1);
    FigObject* num2 = text(KIND_LABEL);
    FigObject* bar2 = text(KIND_FRACTION_TEXT);
    FigObject* den2 = text(KIND_LABEL);
    FigObject* split = fraction_of(num2, bar2, den2);
    // Passed by address, and set back to 0 before each call so that none starts from what the
    // previous one left.
    int32_t slot = 0;
    ASSERT_EQ(obj_add_reference(n, num1, &slot), 1);
    slot = 0;
    ASSERT_EQ(obj_add_reference(twice, den2, &slot), 1);
    slot = 0;
    ASSERT_EQ(obj_add_reference(other, num2, &slot), 1);

    // The call only sets marks. All the objects still exist afterwards, which is why their state
    // can be read below.
    EXPECT_EQ(obj_dissolve_dependent_fractions(fig, n), 1);
    auto marked = [](FigObject* o) { return (o->state & STATE_DELETE_MARK_A) != 0; };
    for (FigObject* o : {num1, bar1, den1, whole, bar2, den2, split})
        EXPECT_TRUE(marked(o));
    // In split the denominator shows the copy of n, so den2, the bar and the fraction are marked,
    // but num2 shows other and is spared. n and twice are not marked by this call either.
    for (FigObject* o : {num2, n, twice, other})
        EXPECT_FALSE(marked(o));
    EXPECT_EQ(obj_dissolve_dependent_fractions(nullptr, n), 0);
}

}  // namespace
