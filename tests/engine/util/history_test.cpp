/*
 * Drives an undo/redo history through a fake document made of three strings and checks the stacks
 * it leaves behind. The history knows the document only through three callbacks that copy a part
 * into a slot, write a slot back, and release it. An edit is bracketed: begin snapshots the old
 * state, the document changes, and commit reports whether anything differs. Undo and redo then
 * write snapshots back into the document, while the tests compare its text and inspect the stack
 * nodes, the current pointer and the saved marker.
 */
#include "kernel/history.h"
#include "kernel/util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A small document: a figure text, a whole-document text and a view state,
// one per slot; the view slot is kept from the present state on redo.
struct FakeDoc {
    std::string part[3];
    int captures = 0;
    int restores = 0;
};

// Copies one part into the slot as raw bytes without a terminator, so the size alone tells where
// the text ends. The copy has to be separate from the string, because the document is edited while
// the snapshot lives on. The buffer stays with the slot until free_slot releases it.
void capture(HistSlot* slot, int32_t index, int32_t, void* user)
{
    FakeDoc* doc = static_cast<FakeDoc*>(user);
    const std::string& text = doc->part[index];
    slot->size = int32_t(text.size());
    slot->data = mem_dup(text.data(), text.size());
    // Slot 2, the view, is the one part flagged 1; the figure and document slots get 0.
    slot->flag = index == 2 ? 1 : 0;
    ++doc->captures;
}

void restore(const HistSlot* slot, int32_t index, void* user)
{
    FakeDoc* doc = static_cast<FakeDoc*>(user);
    doc->part[index].assign(static_cast<const char*>(slot->data), size_t(slot->size));
    ++doc->restores;
}

// Counterpart of the mem_dup in capture. Nulling the pointer and zeroing the size leaves the slot
// reading as empty.
void free_slot(HistSlot* slot, int32_t)
{
    mem_free_and_null(&slot->data);
    slot->size = 0;
}

// Counts nodes by following next; a null stack gives 0.
int depth(const HistoryNode* stack)
{
    int n = 0;
    for (; stack; stack = stack->next)
        ++n;
    return n;
}

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = hist_new(capture, restore, free_slot);
        // A fatal failure here keeps the test body from running with a null history. The starting
        // state below is written without begin or commit, so every test starts with nothing to
        // undo.
        ASSERT_NE(history, nullptr);
        set("A", "docA", "viewA");
    }
    void TearDown() override { hist_free(&history); }

    void set(const char* figure, const char* document, const char* view)
    {
        doc.part[0] = figure;
        doc.part[1] = document;
        doc.part[2] = view;
    }
    // One bracketed modification, as the document core runs it.
    bool modify(const char* figure, const char* document, const char* view)
    {
        // Begin must come before set: taken afterwards, the snapshot would already hold the new
        // text and commit would find no difference. EXPECT is used because gtest's ASSERT macros
        // need a function returning void.
        EXPECT_TRUE(hist_begin(history, 0, &doc));
        set(figure, document, view);
        return hist_commit(history, &doc);
    }
    std::string shown() const { return doc.part[0] + "/" + doc.part[1] + "/" + doc.part[2]; }

    FakeDoc doc;
    History* history = nullptr;
};

TEST_F(HistoryTest, NewHistoryIsEmptyWithThreeSlots)
{
    // The count matches the size of FakeDoc::part, which the callbacks index directly by slot
    // number.
    EXPECT_EQ(history->slot_count, 3);
    EXPECT_EQ(history->undo, nullptr);
    EXPECT_FALSE(hist_undo(history, &doc));
    EXPECT_FALSE(hist_redo(history, &doc));
    EXPECT_FALSE(hist_commit(history, &doc)) << "no begin";
    EXPECT_EQ(hist_new(nullptr, restore, free_slot), nullptr);
    EXPECT_EQ(hist_new(capture, nullptr, free_slot), nullptr);
    EXPECT_EQ(hist_new(capture, restore, nullptr), nullptr);
}

TEST_F(HistoryTest, UnchangedCommitLeavesStacksAsTheyWere)
{
    ASSERT_TRUE(modify("B", "docB", "viewB"));
    HistoryNode* top = history->undo;
    ASSERT_TRUE(hist_begin(history, 0, &doc));
    EXPECT_FALSE(hist_commit(history, &doc));
    // Comparing addresses shows that the very same node is still on top, which equal depth alone
    // would not prove.
    EXPECT_EQ(history->undo, top);
    EXPECT_EQ(depth(history->undo), 1);
    EXPECT_EQ(history->current, nullptr);
}

TEST_F(HistoryTest, IsModifiedComparesWithTheSnapshotOfBegin)
{
    EXPECT_FALSE(hist_is_modified(history, &doc)) << "no begin";
    ASSERT_TRUE(hist_begin(history, 0, &doc));
    EXPECT_FALSE(hist_is_modified(history, &doc));
    doc.part[1] = "docB";
    EXPECT_TRUE(hist_is_modified(history, &doc));
    EXPECT_EQ(depth(history->undo), 0) << "asking changes nothing";
    // Commit still succeeds, so asking twice has not consumed the snapshot taken by begin.
    EXPECT_TRUE(hist_commit(history, &doc));
}

TEST_F(HistoryTest, UndoWithEmptyRedoCapturesThePresentForRedo)
{
    ASSERT_TRUE(modify("B", "docB", "viewB"));
    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(shown(), "A/docA/viewA");
    ASSERT_NE(history->redo, nullptr);
    // After a commit no node holds the present state B, so the undo itself has to capture it, or
    // redo would have nothing to return to.
    EXPECT_EQ(history->redo->kind, kHistKindUndoCapture);
    EXPECT_EQ(depth(history->undo), 0);
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(doc.part[0], "B");
    EXPECT_EQ(doc.part[1], "docB");
    EXPECT_FALSE(hist_redo(history, &doc));
}

TEST_F(HistoryTest, RedoKeepsTheViewOfTheStateShownBeforeIt)
{
    ASSERT_TRUE(modify("B", "docB", "viewB"));
    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(shown(), "A/docA/viewA");
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(shown(), "B/docB/viewA") << "view from the state before the redo, not from the redone node";
}

// Each redo keeps the view shown just before it: the one restored by the
// last undo, or any the user set since.
TEST_F(HistoryTest, RedoingSeveralStepsKeepsTheViewShown)
{
    ASSERT_TRUE(modify("B", "docB", "viewB"));
    ASSERT_TRUE(modify("C", "docC", "viewC"));
    ASSERT_TRUE(modify("D", "docD", "viewD"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(shown(), "A/docA/viewA");
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(shown(), "B/docB/viewA");
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(shown(), "C/docC/viewA");
    // Set directly, outside begin and commit, yet the next redo has to carry it over to D.
    doc.part[2] = "zoomed";
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(shown(), "D/docD/zoomed");

    // Undoing back to C restores the view C was left with.
    ASSERT_TRUE(hist_undo(history, &doc));
    // The node for C was first captured with viewC and later shown with viewA; the redo that left
    // C must have stored zoomed in it.
    EXPECT_EQ(shown(), "C/docC/zoomed");
}

TEST_F(HistoryTest, UndoAndRedoWalkSeveralSteps)
{
    ASSERT_TRUE(modify("B", "docB", "v"));
    ASSERT_TRUE(modify("C", "docC", "v"));
    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(shown(), "B/docB/v");
    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(shown(), "A/docA/viewA");
    EXPECT_FALSE(hist_undo(history, &doc));
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(doc.part[0], "B");
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(doc.part[0], "C");
    EXPECT_EQ(depth(history->undo), 2);
    EXPECT_EQ(depth(history->redo), 0);
}

TEST_F(HistoryTest, NewChangeAfterUndoDiscardsRedo)
{
    ASSERT_TRUE(modify("B", "docB", "v"));
    ASSERT_TRUE(hist_undo(history, &doc));
    // The document shows A here, so this edit branches off from A and the redo node holding B no
    // longer follows from it.
    ASSERT_TRUE(modify("D", "docD", "v"));
    EXPECT_EQ(history->redo, nullptr);
    EXPECT_FALSE(hist_redo(history, &doc));
    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(doc.part[0], "A");
}

TEST_F(HistoryTest, SavedMarkerFollowsUndoAndRedo)
{
    ASSERT_TRUE(modify("B", "docB", "v"));
    ASSERT_TRUE(modify("C", "docC", "v"));
    // The marker is a plain pointer to the top undo node, and the document counts as saved while
    // the two are equal. That works only if redo puts the same node back rather than a fresh copy.
    history->saved = history->undo; // the document is saved
    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_NE(history->saved, history->undo) << "modified after undo";
    EXPECT_NE(history->saved, nullptr);
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(history->saved, history->undo) << "back at the saved state";

    // Undoing twice and redoing twice also returns to it.
    ASSERT_TRUE(hist_undo(history, &doc));
    ASSERT_TRUE(hist_undo(history, &doc));
    ASSERT_TRUE(hist_redo(history, &doc));
    // Two undos and one redo show B, whose undo top is the node for A, one step short of the
    // marked node.
    EXPECT_NE(history->saved, history->undo);
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(history->saved, history->undo);
}

TEST_F(HistoryTest, SavedMarkerClearedWhenItsNodeIsDiscarded)
{
    ASSERT_TRUE(modify("B", "docB", "v"));
    ASSERT_TRUE(hist_undo(history, &doc));
    history->saved = history->redo; // saved while the redo stack held that state
    ASSERT_TRUE(modify("D", "docD", "v"));
    // The marked node went away with the redo stack, so the marker must become null instead of
    // pointing to freed memory.
    EXPECT_EQ(history->saved, nullptr);
}

TEST_F(HistoryTest, UndoAfterUnchangedCommitFollowingUndo)
{
    ASSERT_TRUE(modify("B", "docB", "v"));
    ASSERT_TRUE(modify("C", "docC", "v"));
    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(doc.part[0], "B");
    // A bracketed operation that changes nothing drops current.
    ASSERT_TRUE(hist_begin(history, 0, &doc));
    EXPECT_FALSE(hist_commit(history, &doc));
    ASSERT_EQ(history->current, nullptr);

    ASSERT_TRUE(hist_undo(history, &doc));
    EXPECT_EQ(doc.part[0], "A");
    // One node is for C from the first undo, the other for B, which the second undo had to capture
    // because current was null.
    EXPECT_EQ(depth(history->redo), 2);
    for (const HistoryNode* node = history->redo; node; node = node->next)
        ASSERT_NE(node->slots, nullptr);
    // The top is the newest node, B, so the redos below bring back B first and then C.
    EXPECT_EQ(history->redo->kind, kHistKindUndoCapture);

    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(doc.part[0], "B");
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(doc.part[0], "C");
}

TEST_F(HistoryTest, RedoWithoutCurrentCapturesThePresent)
{
    ASSERT_TRUE(modify("B", "docB", "viewB"));
    ASSERT_TRUE(hist_undo(history, &doc));
    ASSERT_TRUE(hist_begin(history, 0, &doc));
    EXPECT_FALSE(hist_commit(history, &doc));
    doc.part[2] = "viewNow"; // a view change is no modification
    ASSERT_TRUE(hist_redo(history, &doc));
    EXPECT_EQ(shown(), "B/docB/viewNow");
    ASSERT_NE(history->undo, nullptr);
    // The mirror case: with current null, redo captures the present A itself before showing B, so
    // that it can still be undone.
    EXPECT_EQ(history->undo->kind, kHistKindRedoCapture);
}

TEST_F(HistoryTest, SnapshotsEqualComparesSizesAndBytes)
{
    HistoryNode* a = hist_capture(history, 0, &doc);
    HistoryNode* b = hist_capture(history, 0, &doc);
    // The two captures hold separate buffers, so equality has to come from the contents, not the
    // pointers.
    EXPECT_TRUE(hist_snapshots_equal(a, b, 3));
    // docX has four bytes like docA, so the size check cannot tell them apart and the bytes must
    // be compared.
    doc.part[1] = "docX";
    HistoryNode* c = hist_capture(history, 0, &doc);
    EXPECT_FALSE(hist_snapshots_equal(a, c, 3)) << "same size, other bytes";
    doc.part[1] = "";
    HistoryNode* d = hist_capture(history, 0, &doc);
    EXPECT_FALSE(hist_snapshots_equal(a, d, 3));
    HistoryNode* e = hist_capture(history, 0, &doc);
    EXPECT_TRUE(hist_snapshots_equal(d, e, 3)) << "empty slots are equal";
    EXPECT_FALSE(hist_snapshots_equal(a, nullptr, 3));
    // Nodes from hist_capture belong to the caller here, so the test frees each one itself.
    for (HistoryNode* n : { a, b, c, d, e })
        hist_free_node(history, n);
}

TEST_F(HistoryTest, ClearFreesEverything)
{
    ASSERT_TRUE(modify("B", "docB", "v"));
    ASSERT_TRUE(modify("C", "docC", "v"));
    ASSERT_TRUE(hist_undo(history, &doc));
    // Two edits and one undo leave a node on each stack, and the marker is set too, so clear has
    // something to reset in each place.
    history->saved = history->undo;
    hist_clear(history);
    EXPECT_EQ(history->undo, nullptr);
    EXPECT_EQ(history->redo, nullptr);
    EXPECT_EQ(history->current, nullptr);
    EXPECT_EQ(history->saved, nullptr);
    // The cleared history still answers calls, and TearDown frees it afterwards.
    EXPECT_FALSE(hist_undo(history, &doc));
}

} // namespace
