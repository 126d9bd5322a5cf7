// Reading and writing indexed objects through the document: states, names,
// scripts, identifiers, layers, selection, double-click and triggering.

#include "objindex_fixture.h"

#include "kernel/accessors.h"
#include "kernel/history.h"
#include "kernel/ptr_array.h"
#include "kernel/number_constructors.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"

namespace {

// Drives the document's calls that address objects by their position in an index, checking
// results, undo steps and dirty flags. SetUp leaves one free point, p, at position 0 with an empty
// history and no dirty flags, so whatever a test finds there comes from its own calls. Tests that
// need other objects call set_index again, which changes what position 0 means. Taking dirty flags
// or action requests also clears them, so each such check covers what happened since the last one.
class IndexedDocTest : public ObjIndexTest {
protected:
    void SetUp() override
    {
        ObjIndexTest::SetUp();
        p = point(1, 2);
        // Undo steps capture the figure with identifiers.
        obj_assign_id(list, p);
        // Building the point and the index may itself leave undo steps and flags, so both are
        // cleared last.
        set_index({p});
        doc_clear_history(doc.get());
        doc_take_all_dirty_flags(doc.get());
    }
    FigObject* p = nullptr;
};

TEST_F(IndexedDocTest, StatesOfAFreePoint)
{
    // The first mask tells which states the object can take, the second which it has now. A free
    // point can take all seven, the bits of 0x7F, and starts with none.
    uint32_t can = 0, is = 0;
    ASSERT_EQ(doc_get_indexed_object_states(doc.get(), 0, &can, &is), 1);
    EXPECT_EQ(can, 0x7Fu);
    EXPECT_EQ(is, 0u);
    fig_set_object_editlock(fig, p, 1);
    fig_select_object(fig, p, 1);
    ASSERT_EQ(doc_get_indexed_object_states(doc.get(), 0, &can, &is), 1);
    EXPECT_EQ(is, uint32_t(INDEXED_EDIT_LOCKED | INDEXED_SELECTED));
    // A move-locked point cannot be animated.
    fig_set_object_movelock(fig, p, 1);
    ASSERT_EQ(doc_get_indexed_object_states(doc.get(), 0, &can, &is), 1);
    EXPECT_EQ(can & INDEXED_ANIMATED, 0u);
    // Position 1 is past the end of a one-object index: the call fails and zeroes both masks
    // instead of leaving the previous answer in them.
    EXPECT_EQ(doc_get_indexed_object_states(doc.get(), 1, &can, &is), 0);
    EXPECT_EQ(can | is, 0u);
    EXPECT_EQ(doc_get_indexed_object_states(nullptr, 0, &can, &is), 0);
}

TEST_F(IndexedDocTest, SettingNoStateDoesNothingAtAll)
{
    EXPECT_EQ(doc_set_indexed_object_states(doc.get(), 0, 0, 0xFF), 1);
    // An empty mask succeeds even at position 7, which does not exist, so the position matters
    // only when there is something to set. A null document is refused all the same.
    EXPECT_EQ(doc_set_indexed_object_states(doc.get(), 7, 0, 0xFF), 1);
    EXPECT_EQ(doc_set_indexed_object_states(nullptr, 0, 0, 0xFF), 0);
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()), 0u);
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
    EXPECT_EQ(p->state, 0u);
}

// Only the states the mask names change; masking and locking is one undo
// step, selecting is none.
TEST_F(IndexedDocTest, SettingStatesChangesWhatTheMaskNamesAsOneStep)
{
    fig_set_object_editlock(fig, p, 1);
    std::string before = figure_text();
    // The third argument names the states to change, the fourth gives their new values. Masked is
    // in both, so it is set; move-locked is only in the mask, so it is cleared; edit-locked is
    // only in the values, so the lock set above is left as it was.
    ASSERT_EQ(doc_set_indexed_object_states(doc.get(), 0, INDEXED_MASKED | INDEXED_MOVE_LOCKED,
                                            INDEXED_MASKED | INDEXED_EDIT_LOCKED),
              1);
    EXPECT_TRUE(obj_is_masked(fig, p));
    EXPECT_FALSE(obj_is_movelocked(fig, p));
    EXPECT_TRUE(obj_is_editlocked(fig, p));
    // Only these two bits are tested; other flags may be raised as well.
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()) & 0x401u, 0x401u);
    ASSERT_NE(doc->undo_history->undo, nullptr);
    EXPECT_EQ(doc->undo_history->undo->kind, 1);
    std::string after = figure_text();
    EXPECT_NE(after, before);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(), before);
    // Nothing is left to undo after one undo, which proves that both states went into a single
    // step.
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(), after);

    doc_clear_history(doc.get());
    // Undo and redo restore the figure, after which p may no longer be one of its objects. The
    // object is therefore taken from the list again and the index rebuilt on it.
    FigObject* q = fig->objects->first;
    set_index({q});
    ASSERT_EQ(doc_set_indexed_object_states(doc.get(), 0, INDEXED_SELECTED | INDEXED_DESIGNATED, 0x7F), 1);
    EXPECT_TRUE(obj_is_selected(fig, q));
    EXPECT_TRUE(obj_is_designated(fig, q));
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
    // With a state to set, a position past the end is an error, unlike the empty mask above.
    EXPECT_EQ(doc_set_indexed_object_states(doc.get(), 1, INDEXED_MASKED, 0), 0);
    EXPECT_EQ(doc_set_indexed_object_states(nullptr, 0, INDEXED_MASKED, 0), 0);
}

TEST_F(IndexedDocTest, NamesAreHandedOutAsCopies)
{
    // Values no successful call would give, so the checks show that an unnamed object writes 0 and
    // null.
    int32_t has = -1;
    char* name = reinterpret_cast<char*>(1);
    ASSERT_EQ(doc_get_indexed_object_name(doc.get(), 0, &has, &name), 1);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(name, nullptr);

    ASSERT_EQ(doc_set_indexed_object_name(doc.get(), 0, "Alpha"), 1);
    ASSERT_EQ(doc_can_undo(doc.get()), 1);
    // A name is recorded as an undo step of kind 0, while states and scripts are recorded as kind
    // 1.
    EXPECT_EQ(doc->undo_history->undo->kind, 0);
    ASSERT_EQ(doc_get_indexed_object_name(doc.get(), 0, &has, &name), 1);
    EXPECT_EQ(has, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Alpha");
    // The pointer must differ from the object's own, since the caller frees it; freeing a shared
    // one would leave the object with a dangling name.
    EXPECT_NE(name, p->details->name);
    mem_free(name);

    // An empty name takes the name away: reading it back gives null, not an empty string.
    ASSERT_EQ(doc_set_indexed_object_name(doc.get(), 0, ""), 1);
    ASSERT_EQ(doc_get_indexed_object_name(doc.get(), 0, &has, &name), 1);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(doc_set_indexed_object_name(doc.get(), 1, "B"), 0);
    EXPECT_EQ(doc_get_indexed_object_name(doc.get(), 1, &has, &name), 0);
    // Both outputs are required, so a null one makes the call fail.
    EXPECT_EQ(doc_get_indexed_object_name(doc.get(), 0, nullptr, &name), 0);
}

TEST_F(IndexedDocTest, KindIdentifiersAndLayers)
{
    EXPECT_EQ(doc_get_indexed_object_kind(doc.get(), 0), 1);
    EXPECT_EQ(doc_get_indexed_object_kind(doc.get(), 1), 0);
    int32_t id = 0, related = -1;
    ASSERT_EQ(doc_get_indexed_object_ids(doc.get(), 0, &id, &related), 1);
    EXPECT_EQ(id, p->id);
    EXPECT_GT(id, 0);
    EXPECT_EQ(related, 0);

    FigObject* q = point(2, 2);
    FigObject* r = point(3, 2);
    // q leaves its first layer so that its layers are exactly 5 and the common one.
    obj_clear_layers(q);
    obj_add_layer(q, 5);
    obj_add_layer(q, layer);
    set_index({p, q, r});
    int32_t count = 0;
    int32_t* ids = nullptr;
    // The three objects name the common layer three times and layer 5 once; each layer is listed
    // once, so the count is 2.
    ASSERT_EQ(doc_collect_index_layers(doc.get(), &count, &ids), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], layer);
    EXPECT_EQ(ids[1], 5);
    mem_free(ids);
    set_index({p, r});
    ASSERT_EQ(doc_collect_index_layers(doc.get(), &count, &ids), 1);
    EXPECT_EQ(count, 1);
    mem_free(ids);
    // ids still holds the freed pointer here, so the null check below shows that a refused call
    // overwrites it.
    EXPECT_EQ(doc_collect_index_layers(nullptr, &count, &ids), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids, nullptr);
}

TEST_F(IndexedDocTest, ScriptsAreWrittenAsOneStepAndReadAsCopies)
{
    EXPECT_EQ(doc_get_indexed_object_actions(doc.get(), 0), nullptr);
    // The fourth argument leaves no trace on a point: the script reads back as given and the
    // button content stays null.
    ASSERT_EQ(doc_set_indexed_object_actions(doc.get(), 0, "onClick=beep", "ignored", 1), 1);
    ASSERT_EQ(doc_can_undo(doc.get()), 1);
    EXPECT_EQ(doc->undo_history->undo->kind, 1);
    char* script = doc_get_indexed_object_actions(doc.get(), 0);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script, "onClick=beep");
    mem_free(script);
    EXPECT_EQ(doc_get_indexed_button_content(doc.get(), 0), nullptr);
    EXPECT_EQ(doc_get_indexed_mcq_config(doc.get(), 0), nullptr);
    EXPECT_EQ(doc_set_indexed_mcq_config(doc.get(), 0, "x"), 0);

    // A slider carries no script: nothing is written.
    set_index({raw(KIND_SLIDER)});
    EXPECT_EQ(doc_set_indexed_object_actions(doc.get(), 0, "onClick=beep", nullptr, -1), 0);
    EXPECT_EQ(doc_set_indexed_object_actions(doc.get(), 3, "onClick=beep", nullptr, -1), 0);
}

TEST_F(IndexedDocTest, SelectingAnIndexedObject)
{
    EXPECT_EQ(doc_select_indexed_object(doc.get(), 0), 1);
    EXPECT_TRUE(obj_is_selected(fig, p));
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()) & 0x200u, 0x200u);
    EXPECT_EQ(doc_select_indexed_object(doc.get(), 1), 0);
}

TEST_F(IndexedDocTest, TriggeringRefusesWhatCannotRun)
{
    fig_select_object(fig, p, 1);
    // Both calls are refused for want of an event name, yet the selection is dropped and the flags
    // are raised. A return of 0 therefore does not mean that nothing changed.
    EXPECT_EQ(doc_trigger_indexed_object(doc.get(), 0, ""), 0);
    EXPECT_EQ(doc_trigger_indexed_object(doc.get(), 0, nullptr), 0);
    EXPECT_FALSE(obj_is_selected(fig, p));
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()) & 0x201u, 0x201u);
    set_index({raw(KIND_SLIDER)});
    EXPECT_EQ(fig_trigger_indexed_object(0, fig, "onClick"), 0);
    // A number runs the script of its action object; without one there is
    // nothing to run.
    set_index({add(obj_create_freenumber(list, 4.0))});
    EXPECT_EQ(fig_trigger_indexed_object(0, fig, "onClick"), 0);
    EXPECT_EQ(doc_trigger_indexed_object(doc.get(), 0, "onClick"), 0);
    EXPECT_EQ(fig_trigger_indexed_object(1, fig, "onClick"), 0);
}

// The command reaches the document's queue of action requests.
TEST_F(IndexedDocTest, TriggeringRunsTheScriptForTheEvent)
{
    // Each event wraps its own commands in parentheses. Only the onClick part may run, so one
    // request is expected.
    ASSERT_EQ(obj_set_script_text(p, "onClick(goto_page(2););onEnter(beep();)"), 1);
    fig_select_object(fig, p, 1);
    EXPECT_EQ(doc_trigger_indexed_object(doc.get(), 0, "onClick"), 1);
    EXPECT_FALSE(obj_is_selected(fig, p));
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()) & 0x301u, 0x301u);
    // Taking the requests hands over the queue and empties it; the caller frees it. That is why
    // the later check for onDown can expect null.
    PtrArray* requests = doc_take_action_requests(doc.get());
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(requests->count, 1);
    doc_free_action_requests(&requests);
    // An event the script does not name runs nothing, which is no failure.
    EXPECT_EQ(doc_trigger_indexed_object(doc.get(), 0, "onDown"), 1);
    EXPECT_EQ(doc_take_action_requests(doc.get()), nullptr);

    // A number fires the script of its action object.
    FigObject* number = add(obj_create_freenumber(list, 1.0));
    FigObject* action = add(obj_create_action(list, number));
    ASSERT_EQ(act_set_action_script(action, "onTrue(goto_page(3););"), 1);
    set_index({number});
    EXPECT_EQ(fig_trigger_indexed_object(0, fig, "onTrue"), 1);
    requests = doc_take_action_requests(doc.get());
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(requests->count, 1);
    doc_free_action_requests(&requests);
}

// The change hook gets only the figure, so the calls are counted in a global, which the test sets
// to 0 before use.
int g_changes = 0;
void count_change(Figure*) { ++g_changes; }

// A tangram piece turns over on a double-click; other objects do not.
TEST_F(IndexedDocTest, DoubleClickTurnsThePieceOver)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(2, 0);
    FigObject* c = point(0, 3);
    FigObject* piece = raw(KIND_POLYGON, {a, b, c});
    fig->event_hooks.changed = count_change;
    g_changes = 0;
    set_index({p, piece});
    // The polygon has the right shape but not yet the tangram state, so nothing turns and the hook
    // stays silent.
    EXPECT_EQ(fig_index_double_click(fig, 0), 0);
    EXPECT_EQ(g_changes, 0);
    piece->state |= STATE_TANGRAM;
    // The second argument picks the direction of the turn, not a position in the index: 0 mirrors
    // the y values, 1 the x values. The piece is found although p stands before it.
    ASSERT_EQ(fig_index_double_click(fig, 0), 1);
    EXPECT_EQ(g_changes, 1);
    Vec2 at = {};
    ASSERT_EQ(obj_get_point(c, &at), 1);
    // Mirroring y = 3 about 1 gives 2 * 1 - 3 = -1.
    EXPECT_DOUBLE_EQ(at.y, -1.0);  // about y = 1, the mean of 0, 0 and 3
    ASSERT_EQ(fig_index_double_click(fig, 1), 1);
    ASSERT_EQ(obj_get_point(b, &at), 1);
    // The mean of 0, 2 and 0 is 2/3, so x = 2 goes to 4/3 - 2 = -2/3. Thirds are not exact in
    // binary, hence the tolerance.
    EXPECT_NEAR(at.x, -2.0 / 3.0, 1e-12);  // about x = 2/3
    // One locked corner is enough to hold the whole piece while the figure's movelock_mode is 1.
    fig_set_object_movelock(fig, a, 1);
    fig->movelock_mode = 1;
    EXPECT_EQ(fig_index_double_click(fig, 1), 0);
}

}  // namespace
