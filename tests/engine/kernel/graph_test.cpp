/*
 * Exercises the dependency graph of figure objects: a change puts everything built on an object
 * out of date, and a recomputation brings an object and what it needs up to date again. The tests
 * build small graphs, mostly of counting objects that record their value and how often they were
 * computed, and compare flags, counts and values after each change. Links other than parentage
 * (composites, value sources, references) have their own tests, because they spread a change by
 * different rules. The last tests rewire or copy objects and check what is left in the list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/number_value.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "support/kernel_fixture.h"

namespace {

using Graph = KernelTest;

// Reads the stored value and computes nothing, so obj must be recomputed first if a current value
// is wanted.
double value_of(FigObject* obj)
{
    return counting_data(obj)->value;
}

TEST_F(Graph, OneChangeRecomputesEachDependentExactlyOnce)
{
    // A diamond with a tail: d is reached from a along two paths.
    FigObject* a = make();
    FigObject* b = make({a});
    FigObject* c = make({a});
    FigObject* d = make({b, c});
    FigObject* e = make({d, a});
    FigObject* other = make();
    // A counting object's value is its offset plus its parents' values. With a at 1, b and c are
    // 1, d is 2, and e is d + a = 3.
    counting_data(a)->offset = 1.0;
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(value_of(e), 1.0 + (1.0 + 1.0));

    counting_reset_total();
    // Writing the field tells the graph nothing; obj_mark_changed has to follow, or the old values
    // would still pass for current.
    counting_data(a)->offset = 2.0;
    obj_mark_changed(a);
    for (FigObject* o : {a, b, c, d, e})
        EXPECT_EQ(o->up_to_date, 0);
    EXPECT_EQ(other->up_to_date, 1) << "unrelated objects stay up to date";
    EXPECT_EQ(counting_total(), 0) << "invalidation computes nothing";

    // Asking for e alone pulls in all it is built on. Now a is 2, b and c are 2, d is 4 and e is
    // 6. Since a is reached through b, c and e itself, a plain walk along the paths would compute
    // it several times.
    EXPECT_EQ(obj_recompute(e), 1);
    EXPECT_EQ(value_of(e), 2.0 + 4.0);
    for (FigObject* o : {a, b, c, d, e})
        EXPECT_EQ(counting_data(o)->computations, 2) << "once at the start, once after the change";
    // The total was reset before the change, while the counters of the single objects were not, so
    // five here matches two on each object. The unrelated object adds nothing.
    EXPECT_EQ(counting_total(), 5);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(counting_total(), 5) << "nothing left out of date";
}

TEST_F(Graph, InvalidationStopsAtObjectsAlreadyOutOfDate)
{
    FigObject* a = make();
    FigObject* b = make({a});
    FigObject* c = make({b});
    obj_list_recompute_all(list, nullptr);
    // Invalidation relies on the rule that whatever depends on an out-of-date object is out of
    // date too, so it may stop there. Setting the flag by hand breaks that rule for c and makes
    // the stop visible.
    b->up_to_date = 0;  // b is out of date, c (wrongly) still up to date
    obj_invalidate(a);
    EXPECT_EQ(a->up_to_date, 0);
    EXPECT_EQ(c->up_to_date, 1) << "the walk does not go past b";
}

TEST_F(Graph, InvalidationReachesOwningComposites)
{
    FigObject* a = make();
    FigObject* member = make({a});
    FigObject* group = make();
    FigObject* on_group = make({group});
    // The composite link is not a parent link: group has no parents and is reached only through
    // its member. The change runs from a to member, from there to its owner group, and then to
    // on_group.
    member->composite = group;
    obj_list_recompute_all(list, nullptr);
    obj_mark_changed(a);
    EXPECT_EQ(group->up_to_date, 0);
    EXPECT_EQ(on_group->up_to_date, 0);
}

TEST_F(Graph, LongChainsRecomputeWithoutDeepRecursion)
{
    // One nested call per link would need 100,000 stack frames here, both for recomputing the tail
    // and for invalidating from the root. The links keep their own offset at zero, so the root's
    // 1.0 arrives at the tail unchanged.
    FigObject* root = make();
    FigObject* tail = root;
    for (int i = 0; i < 100000; ++i)
        tail = make({tail});
    counting_data(root)->offset = 1.0;
    ASSERT_EQ(obj_recompute(tail), 1);
    EXPECT_EQ(value_of(tail), 1.0);
    obj_mark_changed(root);
    EXPECT_EQ(tail->up_to_date, 0);
}

TEST_F(Graph, UndefinedParentsMakeObjectsUndefined)
{
    FigObject* failing = make({}, KIND_COUNTING_FAILING);
    FigObject* child = make({failing});
    // The result tells whether the object is up to date and says nothing about whether it is
    // defined, so a caller that needs the value must look at defined as well.
    ASSERT_EQ(obj_recompute(child), 1) << "up to date, though undefined";
    EXPECT_EQ(child->defined, 0);
    EXPECT_EQ(counting_data(child)->computations, 0) << "not computed over an undefined parent";
}

TEST_F(Graph, NumberOverUndefinedParentsIsDefinedAndIndeterminate)
{
    FigObject* failing = make({}, KIND_COUNTING_FAILING);
    // A number differs from the counting child above: it stays defined over an undefined parent
    // and carries the failure in its status, which must be read before its value.
    FigObject* number = obj_new(OBJ_HEADER_SIZE + sizeof(BuiltNumberData), list, KIND_BUILT_NUMBER, 1, &failing);
    ASSERT_EQ(obj_recompute(number), 1);
    EXPECT_EQ(number->up_to_date, 1);
    EXPECT_EQ(number->defined, 1);
    EXPECT_EQ(obj_number_value(number)->status, NUMBER_UNDEFINED);
}

TEST_F(Graph, ValueSourceCopiesNumbersAndRefusesItself)
{
    FigObject* source = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    FigObject* copy = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    obj_number_value(source)->value = 4.5;
    obj_number_value(copy)->decimals = 3;
    // The source is not a parent: copy was made with none, yet recomputing it fetches 4.5 from
    // source.
    obj_set_value_source(copy, source);
    ASSERT_EQ(obj_recompute(copy), 1);
    EXPECT_EQ(obj_number_value(copy)->value, 4.5);

    // The flag is cleared by hand so that copy is certainly out of date when it is asked for. With
    // itself as source it cannot be brought up to date, so the result is 0, unlike the 1 given for
    // an undefined parent.
    copy->up_to_date = 0;
    obj_set_value_source(copy, copy);
    EXPECT_EQ(obj_recompute(copy), 0);
    EXPECT_EQ(copy->up_to_date, 0);
    EXPECT_EQ(copy->defined, 0);

    // A loop of value sources fails instead of running forever.
    obj_set_value_source(copy, source);
    // Now copy waits for source and source for copy. Both must be out of date, since an up-to-date
    // object in the loop would give the walk a place to end.
    obj_set_value_source(source, copy);
    source->up_to_date = 0;
    EXPECT_EQ(obj_recompute(copy), 0);
}

// The recompute marks stand for fields that the recomputation would
// otherwise read one by one: each setter must keep its mark, or a drag
// would compute an object through the path that ignores the field.
TEST_F(Graph, RecomputeMarksFollowWhatTheyStandFor)
{
    // These marks follow from the kind alone, before any object exists. A kind outside the table,
    // such as -1, gives no marks.
    EXPECT_EQ(obj_recompute_mark_of_kind(KIND_LINE_2P), uint32_t(RECOMPUTE_MARK_PLAIN_KIND | RECOMPUTE_MARK_LINE_KIND));
    EXPECT_EQ(obj_recompute_mark_of_kind(KIND_BUILT_POINT), uint32_t(RECOMPUTE_MARK_PLAIN_KIND));
    EXPECT_EQ(obj_recompute_mark_of_kind(KIND_ELLIPSE), 0u) << "needs an orthonormal frame";
    EXPECT_EQ(obj_recompute_mark_of_kind(KIND_COUNTING), uint32_t(RECOMPUTE_MARK_HOST_KIND));
    EXPECT_EQ(obj_recompute_mark_of_kind(-1), 0u);

    FigObject* number = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    FigObject* other = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    FigObject* holder = make();
    // Only bits 8 to 15 are compared; whatever else dependent_marks holds is masked away.
    auto marks = [&] { return number->dependent_marks & 0xFF00u; };
    EXPECT_EQ(marks(), obj_recompute_mark_of_kind(KIND_FREE_NUMBER));
    uint32_t plain = marks();

    struct Step {
        const char* what;
        std::function<void()> change;
        uint32_t expected;
    };
    // The links live in the rare fields, made by the first of them.
    const uint32_t linked = plain | RECOMPUTE_MARK_RARE;
    // The steps share one object and each starts from the state left by the one before, so their
    // order matters. Once the rare fields exist their mark stays, which is why clearing a link
    // leads back to linked and not to plain. One holder mark stands for both the container and the
    // calculator, so it goes only when neither is set.
    const Step steps[] = {
        {"clearing what was never set makes nothing", [&] { obj_set_token_container(number, nullptr); }, plain},
        {"value source set", [&] { obj_set_value_source(number, other); }, linked | RECOMPUTE_MARK_VALUE_SOURCE},
        {"value source cleared", [&] { obj_set_value_source(number, nullptr); }, linked},
        {"container set", [&] { obj_set_token_container(number, holder); }, linked | RECOMPUTE_MARK_HOLDER},
        {"calculator set too", [&] { obj_set_linked_calculator(number, holder); }, linked | RECOMPUTE_MARK_HOLDER},
        {"container cleared, calculator kept", [&] { obj_set_token_container(number, nullptr); },
         linked | RECOMPUTE_MARK_HOLDER},
        {"calculator cleared", [&] { obj_set_linked_calculator(number, nullptr); }, linked},
        {"calculator alone", [&] { obj_set_linked_calculator(number, holder); }, linked | RECOMPUTE_MARK_HOLDER},
        {"calculator alone cleared", [&] { obj_set_linked_calculator(number, nullptr); }, linked},
        {"other rare fields", [&] { obj_set_pick_count(number, 2); }, linked},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(marks(), step.expected) << step.what;
        EXPECT_TRUE(obj_recompute_marks_agree(number)) << step.what;
    }
    // The direct write sets the field but not its mark, which proves that the agreement check can
    // fail. The field is put back to null so that the two agree again.
    obj_rare_make(number)->value_source = other;
    EXPECT_FALSE(obj_recompute_marks_agree(number)) << "a field written around its setter shows";
    obj_rare_make(number)->value_source = nullptr;
}

// A text that shows an object's value reads it afresh once the object is
// recomputed, also when the scan finishes the object on its common path.
TEST_F(Graph, RecomputingAnObjectMakesItsReferrersReadAgain)
{
    FigObject* shown = make();
    FigObject* text = make();
    int32_t slot = 0;
    // Here text is the holder and shown the target; the target comes first in the call.
    ASSERT_EQ(obj_add_reference(shown, text, &slot), REF_ADDED);
    obj_list_recompute_all(list, nullptr);
    obj_mark_changed(shown);
    // Marking shown as changed already clears this flag, so it is set again afterwards. Only the
    // recomputation that follows can then bring it back to 0.
    text->details->refs_current = 1;
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(shown->up_to_date, 1);
    EXPECT_EQ(text->details->refs_current, 0);
}

TEST_F(Graph, BooleanTurnsItsActionsPendingEvent)
{
    FigObject* condition = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    NumberValue* value = obj_number_value(condition);
    value->value_type = NUMBER_BOOLEAN;
    value->value = 1.0;
    FigObject* action = obj_new(OBJ_HEADER_SIZE + sizeof(ActionTable), list, KIND_ACTION, 1, &condition);
    ActionTable* data = obj_action_data(action);
    str_assign(&data->last_event, "onTrue");

    struct Step {
        double value;
        int32_t status;
        const char* before;
        const char* after;
    };
    // An undefined status outweighs the value: the last step still holds 1.0 but ends in
    // onIndeterminate.
    const Step steps[] = {
        {0.0, NUMBER_ORDINARY, "onTrue", "onFalse"},
        {1.0, NUMBER_ORDINARY, "onFalse", "onTrue"},
        {0.5, NUMBER_ORDINARY, "onTrue", "onTrue"},
        {1.0, NUMBER_UNDEFINED, "onTrue", "onIndeterminate"},  // recorded by the evaluation
    };
    for (const Step& step : steps) {
        // The event is set anew in each step, so no step leans on the result of the previous one.
        // Only the condition is recomputed below, never the action: the condition's recomputation
        // is what turns the event.
        str_assign(&data->last_event, step.before);
        value->value = step.value;
        value->status = step.status;
        obj_mark_changed(condition);
        obj_recompute(condition);
        EXPECT_STREQ(data->last_event, step.after) << step.before << " with value " << step.value;
    }

    // A condition that cannot be evaluated is still a boolean.
    FigObject* indeterminate =
        obj_new(OBJ_HEADER_SIZE + sizeof(BuiltNumberData), list, KIND_BUILT_NUMBER, 0, nullptr);
    // The test marks this number as a condition by its subtype alone and gives it no parents to
    // evaluate.
    static_cast<BuiltNumberData*>(obj_kind_data(indeterminate))->subtype = SUB_CONDITION;
    FigObject* watcher = obj_new(OBJ_HEADER_SIZE + sizeof(ActionTable), list, KIND_ACTION, 1, &indeterminate);
    str_assign(&obj_action_data(watcher)->last_event, "onTrue");
    obj_recompute(indeterminate);
    EXPECT_STREQ(obj_action_data(watcher)->last_event, "onIndeterminate");

    // An action given its condition afterwards is driven all the same.
    FigObject* fresh = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    obj_number_value(fresh)->value_type = NUMBER_BOOLEAN;
    // The condition is computed before the action exists, so the action can learn of it only
    // through obj_set_parents. The value was never set and reads as false, hence onFalse after the
    // next recomputation.
    obj_recompute(fresh);
    FigObject* later = obj_new(OBJ_HEADER_SIZE + sizeof(ActionTable), list, KIND_ACTION, 0, nullptr);
    ASSERT_EQ(obj_set_parents(later, &fresh, 1), 1);
    str_assign(&obj_action_data(later)->last_event, "onTrue");
    obj_mark_changed(fresh);
    obj_recompute(fresh);
    EXPECT_STREQ(obj_action_data(later)->last_event, "onFalse");
}

TEST_F(Graph, AncestryAndPaths)
{
    FigObject* a = make();
    FigObject* b = make({a});
    FigObject* c = make({b});
    FigObject* lone = make();
    // The two questions take their arguments in opposite order: the ancestor comes first here, the
    // dependent comes first in obj_depends_on.
    EXPECT_TRUE(obj_is_ancestor_of(a, c, 0));
    EXPECT_TRUE(obj_depends_on(c, a));
    EXPECT_FALSE(obj_depends_on(a, c));
    EXPECT_FALSE(obj_is_ancestor_of(lone, c, 1)) << "an object without dependents is nobody's ancestor";
    // The last argument decides whether an object counts as its own ancestor.
    EXPECT_TRUE(obj_is_ancestor_of(b, b, 1));
    EXPECT_FALSE(obj_is_ancestor_of(b, b, 0));

    obj_list_recompute_all(list, nullptr);
    // The whole path goes out of date, from a through b to c. For lone there is no path from a, so
    // the call returns 0.
    EXPECT_EQ(obj_invalidate_if_depends(c, a), 1);
    EXPECT_EQ(a->up_to_date, 0);
    EXPECT_EQ(b->up_to_date, 0);
    EXPECT_EQ(c->up_to_date, 0);
    EXPECT_EQ(lone->up_to_date, 1);
    EXPECT_EQ(obj_invalidate_if_depends(lone, a), 0);
}

TEST_F(Graph, ReferenceResultCodes)
{
    FigObject* a = make();
    FigObject* b = make();
    FigObject* c = make();
    // The slot is both request and answer: 0 asks for the smallest free slot and receives its
    // number, and a positive number asks for that slot. Because the call writes to it, it is reset
    // before each use.
    int32_t slot = 0;
    EXPECT_EQ(obj_add_reference(b, a, &slot), REF_ADDED);
    EXPECT_EQ(slot, 1);
    slot = 0;
    EXPECT_EQ(obj_add_reference(b, a, &slot), REF_EXISTS) << "the same reference twice";
    EXPECT_EQ(slot, 1);

    struct Case {
        const char* name;
        FigObject* target;
        FigObject* holder;
        int32_t slot;
        int expected;
    };
    // At this point a holds b in slot 1. So b may not take a as its target, and slot 1 of a cannot
    // be given to c. Each refusal overwrites the requested slot with -1.
    const Case cases[] = {
        {"missing target", nullptr, a, 0, REF_INVALID},
        {"target is the holder", a, a, 0, REF_INVALID},
        {"b already refers to a", a, b, 0, REF_CYCLE},
        {"slot in use", c, a, 1, REF_SLOT_USED},
    };
    for (const Case& cs : cases) {
        int32_t s = cs.slot;
        EXPECT_EQ(obj_add_reference(cs.target, cs.holder, &s), cs.expected) << cs.name;
        EXPECT_EQ(s, -1) << cs.name;
    }

    // A cycle through a third object.
    slot = 0;
    EXPECT_EQ(obj_add_reference(c, b, &slot), REF_ADDED);  // b -> c
    slot = 0;
    EXPECT_EQ(obj_add_reference(a, c, &slot), REF_CYCLE);   // c -> a closes a -> b -> c -> a

    // One side records the link, the other does not.
    FigObject* d = make();
    // Only d's list of referrers is written; c holds no matching reference. The entry is removed
    // again after the check, so that d can serve as a proper target further down.
    ptr_list_append(&obj_rare_make(d)->referrer_count, &obj_rare_make(d)->referrers, c);
    slot = 0;
    EXPECT_EQ(obj_add_reference(d, c, &slot), REF_INCONSISTENT);
    ptr_list_remove(&obj_rare_make(d)->referrer_count, &obj_rare_make(d)->referrers, c);

    slot = 0;
    EXPECT_EQ(obj_add_reference(c, a, &slot), REF_ADDED);
    EXPECT_EQ(slot, 2) << "the smallest free slot";
    EXPECT_EQ(obj_reference_by_slot(a, 2), c);
    // Slot 2 of a changes from c to d in place, and c loses a as a referrer at the same time.
    EXPECT_EQ(obj_retarget_reference(d, 2, a), 1);
    EXPECT_EQ(obj_reference_by_slot(a, 2), d);
    EXPECT_EQ(obj_referrer_count(c), 1) << "only b still refers to c";
    // The holder comes first here, unlike in obj_add_reference. The first call removes a's
    // reference to b, the second finds none and returns 0, and naming one object twice is an
    // error, -1.
    EXPECT_EQ(obj_remove_reference(a, b), 1);
    EXPECT_EQ(obj_remove_reference(a, b), 0);
    EXPECT_EQ(obj_remove_reference(a, a), -1);
}

TEST_F(Graph, InvalidatingATargetMakesItsHoldersTextsStale)
{
    FigObject* target = make();
    FigObject* holder = make();
    int32_t slot = 0;
    obj_add_reference(target, holder, &slot);
    obj_list_recompute_all(list, nullptr);
    // Set after the recomputation, because recomputing target clears the flag as well.
    holder->details->refs_current = 1;
    obj_mark_changed(target);
    EXPECT_EQ(holder->details->refs_current, 0);
    EXPECT_EQ(holder->up_to_date, 1) << "references are not dependencies";
}

TEST_F(Graph, DeletingAReferencedObjectDropsTheReference)
{
    FigObject* target = make();
    FigObject* holder = make();
    int32_t slot = 0;
    obj_add_reference(target, holder, &slot);
    // Without this clean-up, holder would go on pointing at a deleted object.
    obj_delete(list, &target, nullptr, nullptr);
    EXPECT_EQ(obj_reference_count(holder), 0);
}

TEST_F(Graph, MergeMovesDependentsAndFoldsDuplicates)
{
    FigObject* p = make();
    FigObject* q = make();
    FigObject* other = make();
    FigObject* line_p = make({p, other});
    FigObject* line_q = make({q, other});
    FigObject* on_q = make({q});
    int merges = 0;
    auto notice = [](FigObject*, FigObject*, void* count) { ++*static_cast<int*>(count); };

    // The first argument takes over the dependents of the second. With p replaced by q, line_p has
    // the parents q and other, just like line_q, so the two are folded and the notice runs once.
    EXPECT_EQ(obj_merge_into(q, p, notice, nullptr, &merges, nullptr), 1);
    EXPECT_EQ(merges, 1) << "the two lines through q and other became one";
    EXPECT_EQ(p->dependent_count, 0);
    ASSERT_EQ(q->dependent_count, 2);
    EXPECT_EQ(q->dependents[0], line_q);
    EXPECT_EQ(q->dependents[1], on_q);
    EXPECT_EQ(obj_list_find_by_id(list, 0), p);
    (void)line_p;
    // Six objects were made and only line_p is gone. The merged p stays in the list, merely
    // without dependents, so line_p must not be used from here on.
    EXPECT_EQ(list->count, 5);

    // Moving q's dependents to on_q would make on_q its own parent.
    EXPECT_EQ(obj_merge_into(on_q, q, nullptr, nullptr, nullptr, nullptr), 0) << "on_q depends on q";
    EXPECT_EQ(obj_merge_into(q, q, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(Graph, MergeDeletesDependentsWhoseParentsNoLongerFit)
{
    FigObject* p = make();
    FigObject* q = make();
    FigObject* x = make();
    FigObject* y = make();
    // Making the object does not enforce the limit, but merging checks the parents again once p is
    // replaced. It is deleted although it already depended on q, which leaves fits as q's only
    // dependent.
    make({p, x, y, q});  // four parents: the counting family accepts at most three
    FigObject* fits = make({p});
    EXPECT_EQ(obj_merge_into(q, p, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(q->dependent_count, 1);
    EXPECT_EQ(q->dependents[0], fits);
}

TEST_F(Graph, CopyDataCopiesFamilyDataUnderHold)
{
    FigObject* a = make();
    FigObject* b = make();
    counting_data(a)->offset = 5.0;
    // The destination comes first, the source second.
    EXPECT_EQ(obj_copy_data(b, a, 0, 0, 0, 0), 1);
    EXPECT_EQ(counting_data(b)->offset, 5.0);
    EXPECT_EQ(list->hold, 0) << "hold is restored";

    FigObject* n1 = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    FigObject* n2 = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    obj_number_value(n1)->value = 2.5;
    obj_number_value(n1)->decimals = 1;
    // The two numbers start with different decimals, so it shows which are kept: 2.5 comes over
    // from n1, while n2 stays at 4 and does not take the 1.
    obj_number_value(n2)->decimals = 4;
    EXPECT_EQ(obj_copy_data(n2, n1, 0, 0, 0, 0), 1);
    EXPECT_EQ(obj_number_value(n2)->value, 2.5);
    EXPECT_EQ(obj_number_value(n2)->decimals, 4) << "a number keeps the decimals it shows";
    EXPECT_EQ(obj_copy_data(n2, a, 0, 0, 0, 0), 0) << "different families";
}

}  // namespace
