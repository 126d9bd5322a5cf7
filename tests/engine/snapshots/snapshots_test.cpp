// The figure's saved label states: deep copies, a restore that keeps them
// only while all their objects exist, forgetting a deleted object's
// entries, and surviving an undo.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/snapshots.h"
#include "kernel/util.h"
#include "support/layered_figure.h"

namespace {

// Exercises the list of saved label states that hangs off a figure. snapshot_of() builds one entry
// and recorded_point() pairs it with a point of the same identifier; the tests then copy, clear,
// restore and append to such lists, delete an object that has an entry, and undo a document step.
// Entries name their object by identifier, and a restore takes over the list it is handed, whether
// it succeeds or not.
ObjectSnapshot snapshot_of(int32_t id, const char* text)
{
    ObjectSnapshot s{};
    s.object_id = id;
    s.x = 1.5;
    s.y = -2.0;
    s.box = 1;
    // The cast only fits the field's type: the list stores its own copy of the text, so a literal
    // is fine here.
    s.text = const_cast<char*>(text);
    s.slot = 1;
    return s;
}

class Snapshots : public LayeredFigureTest {
protected:
    // A point with an identifier, and its entry in the figure's list.
    FigObject* recorded_point(int32_t id, const char* text)
    {
        FigObject* p = point(0, 0);
        p->id = id;
        // Zeroed memory serves as an empty list, so the first append needs no further set-up.
        if (!fig->snapshots)
            fig->snapshots = static_cast<SnapshotList*>(mem_alloc_zeroed(sizeof(SnapshotList)));
        const ObjectSnapshot s = snapshot_of(id, text);
        EXPECT_TRUE(fig_snapshots_append(fig->snapshots, &s));
        return p;
    }
};

TEST_F(Snapshots, CopiesAreDeepAndClearingFreesThem)
{
    std::string text = "<FONT>label</FONT>";
    recorded_point(7, text.c_str());
    text[1] = 'X';  // the list holds its own copy
    SnapshotList* copy = fig_snapshots_copy(fig);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->count, 1);
    EXPECT_STREQ(copy->items[0].text, "<FONT>label</FONT>");
    EXPECT_NE(copy->items[0].text, fig->snapshots->items[0].text);
    EXPECT_EQ(copy->items[0].object_id, 7);
    EXPECT_EQ(copy->items[0].box, 1);
    tool_clear_snapshots(copy);
    EXPECT_EQ(copy->count, 0);
    fig_snapshots_free(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(fig_snapshots_copy(nullptr), nullptr);
    EXPECT_FALSE(fig_snapshots_append(nullptr, nullptr));
}

TEST_F(Snapshots, RestoreKeepsTheListOnlyWhileEveryObjectExists)
{
    recorded_point(3, "a");
    recorded_point(4, "b");
    SnapshotList* saved = fig_snapshots_copy(fig);
    // Restore takes ownership of the list and nulls the caller's pointer, so there is nothing left
    // to free here.
    ASSERT_TRUE(fig_snapshots_restore(fig, &saved));
    EXPECT_EQ(saved, nullptr);
    ASSERT_NE(fig->snapshots, nullptr);
    EXPECT_EQ(fig->snapshots->count, 2);

    SnapshotList* stale = fig_snapshots_copy(fig);
    const ObjectSnapshot missing = snapshot_of(99, "gone");
    ASSERT_TRUE(fig_snapshots_append(stale, &missing));
    // One entry without an object rejects the whole list: it is consumed all the same, and the
    // figure ends with no list rather than its former one.
    EXPECT_FALSE(fig_snapshots_restore(fig, &stale));
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(fig->snapshots, nullptr) << "states of missing objects are not kept";
}

TEST_F(Snapshots, ADeletedObjectLeavesTheList)
{
    FigObject* p = recorded_point(5, "a");
    recorded_point(6, "b");
    fig_register_object(p, fig);
    ASSERT_EQ(fig_delete_object(&p, fig), 1);
    ASSERT_NE(fig->snapshots, nullptr);
    ASSERT_EQ(fig->snapshots->count, 1);
    // Entry 5 is gone and entry 6 has moved down to the front.
    EXPECT_EQ(fig->snapshots->items[0].object_id, 6);
}

TEST(SnapshotsAcrossUndo, TheListSurvivesAHistoryRestore)
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    ASSERT_NE(doc, nullptr);
    Figure* fig = doc->figure;
    FigObject* p = obj_create_freepoint(fig->objects, 0, 0);
    obj_add_layer(p, doc_current_layer(doc));
    fig_register_object(p, fig);
    doc_begin_modification(doc, 0);
    doc_end_modification(doc);  // gives the point its lasting identifier
    ASSERT_GT(p->id, 0);
    fig->snapshots = static_cast<SnapshotList*>(mem_alloc_zeroed(sizeof(SnapshotList)));
    const ObjectSnapshot s = snapshot_of(p->id, "kept");
    ASSERT_TRUE(fig_snapshots_append(fig->snapshots, &s));
    // With the history emptied, the step that adds q is the only one the undo below can take back.
    doc_clear_history(doc);
    ASSERT_EQ(doc_begin_modification(doc, 0), 1);
    FigObject* q = obj_create_freepoint(fig->objects, 2, 3);
    obj_add_layer(q, doc_current_layer(doc));
    fig_register_object(q, fig);
    ASSERT_EQ(doc_end_modification(doc), 1);
    ASSERT_EQ(doc_undo(doc), 1);
    ASSERT_NE(fig->snapshots, nullptr);
    ASSERT_EQ(fig->snapshots->count, 1);
    EXPECT_STREQ(fig->snapshots->items[0].text, "kept");
    // The figure belongs to the document, so fig and its objects must not be used after this.
    doc_delete(doc);
}

}  // namespace
