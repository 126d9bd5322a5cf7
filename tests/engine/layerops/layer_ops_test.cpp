// The layer tabs' operations on the current page, their undo steps, and the
// two repairs run after loading a document.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/layer_ops.h"
#include "document/page_layers.h"
#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/figure_state.h"
#include "kernel/util.h"
#include "layerops_fixture.h"

namespace {

// These are page-level flags, stored per entry of a page's layer list. The four constants below
// are figure-level flags, a separate set of bits, so the two must not be mixed. The tests give the
// first kind and expect the second: a displayed-only layer loses P, a masked one loses D.
const uint32_t SHOWN = PAGE_LAYER_DISPLAYED_ONLY, LOCK = PAGE_LAYER_LOCKED, MASK = PAGE_LAYER_MASKED;
const uint32_t P = LAYER_PICKABLE, D = LAYER_DRAWABLE, L = LAYER_LOCKED, S = LAYER_SCREEN;

// Looks the layer up by id, not by page position, and drops the active bit, so expected values
// need not say which layer is current.
uint32_t figure_flags_of(DocRecord* doc, int32_t id)
{
    for (int32_t i = 0; i < doc->figure->layer_count; ++i)
        if (doc->figure->layers[i].id == id)
            return doc->figure->layers[i].flags & ~uint32_t(LAYER_ACTIVE);
    // Stands for "not in the figure's table". Several tests compare against this value to tell
    // whether the current page shows a layer at all.
    return 0xdead;
}

// The page flags a layer is given reach the figure as the profile reads
// them: locked when the document is locked for a creator or translator, by
// the page's lock for an editor, always for a player.
TEST(LayerFlags, FigureFlagsPerProfile)
{
    // Each row gives the inputs and the exact figure flags. In the second row the document lock
    // alone yields L although the page flags are 0. In the fifth an editor ignores that same lock,
    // and displayed-only removes P, which leaves D.
    struct Case {
        int32_t profile;
        int32_t doc_locked;
        uint32_t page_flags;
        int32_t on_screen;
        uint32_t figure;
    } cases[] = {
        {DOC_PROFILE_CREATOR, 0, LOCK, 0, P | D},
        {DOC_PROFILE_CREATOR, 1, 0, 0, P | D | L},
        {DOC_PROFILE_TRANSLATOR, 0, LOCK, 0, P | D},
        {DOC_PROFILE_TRANSLATOR, 1, SHOWN, 0, D | L},
        {DOC_PROFILE_EDITOR, 1, SHOWN, 0, D},
        {DOC_PROFILE_EDITOR, 0, LOCK, 0, P | D | L},
        {DOC_PROFILE_PLAYER, 0, MASK, 0, P | L},
        {DOC_PROFILE_PLAYER, 0, SHOWN | MASK, 1, L | S},
        {DOC_PROFILE_CREATOR, 0, SHOWN, 1, D | S},
    };
    for (const Case& c : cases) {
        DocPtr doc = new_doc(c.profile);
        DocRecord* d = doc.get();
        // Layer 2 starts with all three page flags set, a combination no row uses. Every row is
        // therefore a real change, which matters because page_set_layer_flags returns false when
        // the flags are already as asked.
        add_page(d, {0, SHOWN | LOCK | MASK});
        doc_set_layer_on_screen(d, 2, c.on_screen);
        // Both lock modes take the row's value before the flags are set, since the figure flags
        // read afterwards depend on them.
        d->figure->movelock_mode = d->figure->editlock_mode = c.doc_locked;
        ASSERT_TRUE(page_set_layer_flags(d, 2, c.page_flags, 1));
        EXPECT_EQ(figure_flags_of(d, 2), c.figure)
            << "profile " << c.profile << " locked " << c.doc_locked << " flags " << c.page_flags;
        EXPECT_EQ(d->dirty & 0x40u, 0x40u);
        EXPECT_EQ(d->modified, 1);
    }
}

// A masked layer is refused to everyone. The creator may select locked and screen layers, the
// others neither, and displayed-only makes no difference. The document has the creator profile
// throughout, so the last argument of the call decides which rule applies, not the profile.
TEST(LayerFlags, SelectableRulePerProfile)
{
    struct Case {
        uint32_t flags;
        int32_t on_screen;
        bool creator, other;
    } cases[] = {
        {0, 0, true, true},         {SHOWN, 0, true, true},   {LOCK, 0, true, false},
        {MASK, 0, false, false},    {0, 1, true, false},      {LOCK | MASK, 1, false, false},
    };
    for (const Case& c : cases) {
        DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
        add_page(doc.get(), {c.flags});
        doc_set_layer_on_screen(doc.get(), 1, c.on_screen);
        EXPECT_EQ(page_layer_is_selectable(doc.get(), 1, 1), c.creator) << c.flags << " screen " << c.on_screen;
        EXPECT_EQ(page_layer_is_selectable(doc.get(), 1, 0), c.other) << c.flags << " screen " << c.on_screen;
    }
}

// Masking the current layer hands the role to the next selectable layer,
// else the previous one, else the last layer.
TEST(LayerFlags, MaskingTheCurrentLayerHandsItOn)
{
    // In the first row layer 3 is masked, so the search from 2 moves on to 4. In the second
    // nothing selectable follows, so it turns back to 1. In the third no layer is selectable and
    // the last one, 3, becomes current although it is masked.
    struct Case {
        std::vector<uint32_t> flags;
        int32_t masked;
        int32_t current_after;
    } cases[] = {
        {{0, 0, MASK, 0}, 2, 4},
        {{0, 0, MASK}, 2, 1},
        {{MASK, 0, MASK}, 2, 3},
    };
    for (const Case& c : cases) {
        DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
        DocRecord* d = doc.get();
        // The page is built by hand because add_page takes an initializer list, which cannot be
        // made from the row's vector.
        ASSERT_EQ(doc_append_page(d), 1);
        for (uint32_t f : c.flags) {
            ASSERT_EQ(doc_add_layer(d, doc_layer_count(d), 0), 1);
            // The layer count serves as the new layer's id. That holds in a fresh document, where
            // ids run 1, 2, 3 and nothing has been removed.
            ASSERT_TRUE(page_append_layer(d, doc_layer_count(d), f));
        }
        page_set_current_layer(d, c.masked);
        ASSERT_EQ(doc_current_layer(d), c.masked);
        EXPECT_TRUE(page_change_layer_flags(d, c.masked, MASK, 1, 1));
        EXPECT_EQ(doc_current_layer(d), c.current_after) << "masking " << c.masked;
    }
}

// Masking deselects the layer's objects when the pointer tool is current.
TEST(LayerFlags, MaskingDeselectsTheLayersObjects)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0, 0});
    FigObject* a = point_on(d, {1});
    FigObject* b = point_on(d, {2});
    // Both points start out selected, so the check on b shows that only the masked layer's object
    // was dropped from the selection.
    fig_select_all(d->figure, 1, 0);
    // Raised beforehand so that the final check sees the masking call bring it back to 0, not
    // merely an untouched initial value.
    d->figure->locks_suspended = 1;
    ASSERT_TRUE(page_change_layer_flags(d, 1, MASK, 1, 0));
    EXPECT_EQ(obj_is_selected(d->figure, a), 0u);
    EXPECT_NE(obj_is_selected(d->figure, b), 0u);
    EXPECT_EQ(d->figure->locks_suspended, 0);
}

// A change request first looks at whether the bits are set. Setting does nothing if any of the
// given bits is already on, and clearing does nothing if none is. Both still return true, so the
// result means the position was valid, not that something changed.
TEST(LayerFlags, ChangeTestsTheBitsFirst)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {LOCK});
    // Cleared after the setup, so that the zero expected below proves that neither of the next two
    // calls touched the document.
    d->dirty = 0;
    EXPECT_TRUE(page_change_layer_flags(d, 1, LOCK | MASK, 1, 1)) << "one bit already set";
    // Asking to set LOCK and MASK while LOCK was on did not add MASK. A caller who wants both must
    // ask for them one at a time or use page_set_layer_flags.
    EXPECT_EQ(page_get_layer_flags(d, 1), LOCK);
    EXPECT_TRUE(page_change_layer_flags(d, 1, MASK, 0, 1)) << "none set";
    EXPECT_EQ(d->dirty, 0u);
    EXPECT_TRUE(page_change_layer_flags(d, 1, LOCK, 0, 1));
    EXPECT_EQ(page_get_layer_flags(d, 1), 0u);
    // Unlike the change call, the set call reports false when the flags already match.
    EXPECT_FALSE(page_set_layer_flags(d, 1, 0, 1)) << "already so";
    EXPECT_FALSE(page_change_layer_flags(d, 2, MASK, 1, 1));
    // Clearing an unset bit succeeds on a valid position, as above, so this false comes from
    // position 0 being out of range.
    EXPECT_FALSE(page_change_layer_flags(d, 0, MASK, 0, 1));
    EXPECT_FALSE(page_set_layer_flags(nullptr, 1, MASK, 1));
}

// A screen layer goes first and locked; the creator then works on it, the
// others' search moves past it. An ordinary layer goes last and current.
TEST(AddLayer, ScreenLayerFirstAndLockedOrdinaryLast)
{
    // Page 2 holds layers 2 and 3, so the new layer gets id 4. As a screen layer it is locked: the
    // creator can still select it, so 4 is current, while the translator's search passes over it
    // to 2.
    struct Case {
        int32_t profile;
        int32_t on_screen;
        std::string ids;
        int32_t current;
    } cases[] = {
        {DOC_PROFILE_CREATOR, 1, "4,2,3", 4},
        {DOC_PROFILE_TRANSLATOR, 1, "4,2,3", 2},
        {DOC_PROFILE_CREATOR, 0, "2,3,4", 4},
        {DOC_PROFILE_EDITOR, 0, "2,3,4", 2},  // an editor's current layer is the first selectable
    };
    for (const Case& c : cases) {
        DocPtr doc = new_doc(c.profile);
        DocRecord* d = doc.get();
        // The first page uses up id 1, so on page 2 ids and positions differ. Mixing them up would
        // show in the checks below.
        add_page(d, {0});
        add_page(d, {0, 0});
        ASSERT_EQ(doc_page_count(d), 2);
        d->dirty = 0;
        ASSERT_EQ(doc_add_page_layer(d, c.on_screen), 1);
        EXPECT_EQ(page_ids(d), c.ids) << c.profile << " " << c.on_screen;
        // Position 1 for a screen layer, 3 for an ordinary one. The flag and screen queries that
        // follow take positions, while the figure and name lookups take the id.
        int32_t position = page_layer_position(d, 4);
        EXPECT_EQ(page_get_layer_flags(d, position), c.on_screen ? LOCK : 0u);
        EXPECT_EQ(page_layer_is_on_screen(d, position), c.on_screen);
        EXPECT_EQ(doc_current_layer(d), c.current) << c.profile << " " << c.on_screen;
        EXPECT_NE(figure_flags_of(d, 4), 0xdeadu) << "the figure shows it";
        const char* name = doc_layer_name(d, 4);
        ASSERT_NE(name, nullptr);
        std::string text(name);
        // Only the ending of the name is compared. The size test keeps the unsigned subtraction
        // from wrapping on a name shorter than three characters, which would make substr throw.
        EXPECT_EQ(text.substr(text.size() < 3 ? 0 : text.size() - 3), "2.1") << "page 2's first: " << text;
        EXPECT_EQ(d->dirty & 0x40u, 0x40u);
        EXPECT_EQ(d->modified, 1);
    }
    // Without a page the call fails before it leaves a new layer behind in the document.
    DocPtr empty = new_doc(DOC_PROFILE_CREATOR);
    EXPECT_EQ(doc_add_page_layer(empty.get(), 0), 0) << "no current page";
    EXPECT_EQ(doc_layer_count(empty.get()), 0);
}

// The position argument is the number of entries that stay in front of the inserted one. Adding
// layer 1 after position 1 of "2,3" gives "2,1,3". The layer is then marked shared, and the same
// layer may be entered on one page twice.
TEST(AddLayer, ExistingLayerIsSharedAndSearchedFromThePositionBefore)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0});
    add_page(d, {MASK, 0});
    // Makes layer 3 current, so that the later move to layer 1 has to come from the insertion.
    page_set_current_layer(d, 2);
    ASSERT_TRUE(doc_add_existing_layer(d, 1, 1));
    EXPECT_EQ(page_ids(d), "2,1,3");
    EXPECT_EQ(doc_layer_is_shared(d, 1), 1);
    EXPECT_EQ(page_get_layer_flags(d, 2), 0u);
    EXPECT_EQ(doc_current_layer(d), 1) << "the search starts at the masked layer before it";
    EXPECT_NE(figure_flags_of(d, 1), 0xdeadu);

    ASSERT_TRUE(doc_add_existing_layer(d, 1, page_layer_count(d)));
    EXPECT_EQ(page_ids(d), "2,1,3,1") << "the host's count appends";
    // The document has layers 1 to 3 and the page now has four entries. Ids 0 and 4 name no layer,
    // and positions -1 and 5 lie outside the list, while 4 would still append.
    for (auto bad : {std::pair<int32_t, int32_t>{0, 1}, {4, 1}, {1, -1}, {1, 5}})
        EXPECT_FALSE(doc_add_existing_layer(d, bad.first, bad.second)) << bad.first << "," << bad.second;
    EXPECT_EQ(page_ids(d), "2,1,3,1");
}

// The rename takes a page position and stores the name on the document's layer, so the name can be
// read back by position or by id.
TEST(RenameLayer, NamesTheDocumentLayerOfThePosition)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0, 0});
    // The page now reads "2,1". Position 1 is layer 2, which shows that the rename turns the
    // position into an id.
    ASSERT_TRUE(page_move_layer(d, 2, 1));
    ASSERT_TRUE(doc_rename_layer(d, 1, "Back"));
    EXPECT_STREQ(doc_layer_name(d, 2), "Back");
    EXPECT_STREQ(page_layer_name(d, 1), "Back");
    // A position past the end and a null name are both refused, and the earlier name stays.
    EXPECT_FALSE(doc_rename_layer(d, 3, "x"));
    EXPECT_FALSE(doc_rename_layer(d, 1, nullptr));
    EXPECT_STREQ(doc_layer_name(d, 2), "Back");
}

// A move takes the entry out and puts it in at the target position, while those in between shift
// by one; it is not a swap. Moving 1 to 3 turns "1,2,3" into "2,3,1".
TEST(MoveLayer, BothPositionsInRangeAndDifferent)
{
    struct Case {
        int32_t from, to;
        int result;
        std::string ids;
    } cases[] = {
        {1, 3, 1, "2,3,1"}, {3, 1, 1, "3,1,2"}, {2, 3, 1, "1,3,2"}, {2, 2, 0, "1,2,3"},
        {0, 2, 0, "1,2,3"}, {1, 4, 0, "1,2,3"}, {4, 1, 0, "1,2,3"}, {2, 0, 0, "1,2,3"},
    };
    for (const Case& c : cases) {
        DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
        DocRecord* d = doc.get();
        // Layer 2 alone is displayed-only, so its figure flags, D without P, tell it apart from
        // its neighbours after the move.
        add_page(d, {0, SHOWN, 0});
        page_set_current_layer(d, 2);
        // The flags check at the end also runs for refused moves, which change nothing, so the
        // figure's table has to match the page beforehand.
        doc_apply_page_layers(d, 1);
        d->dirty = 0;
        d->modified = 0;
        EXPECT_EQ(page_move_layer(d, c.from, c.to), c.result) << c.from << "->" << c.to;
        EXPECT_EQ(page_ids(d), c.ids) << c.from << "->" << c.to;
        // An exact comparison, possible because the bits were cleared just before. A refused move
        // must leave all of them at 0.
        EXPECT_EQ(d->dirty, c.result ? 0x41u : 0u);
        EXPECT_EQ(d->modified, 0) << "the host's bracket marks it";
        EXPECT_EQ(doc_current_layer(d), 2) << "the current layer stays the same layer";
        EXPECT_EQ(figure_flags_of(d, 2), D) << "flags travel with the layer";
    }
    EXPECT_EQ(page_move_layer(nullptr, 1, 2), 0);
}

// ---- Removing layers ------------------------------------------------------------------------

TEST(RemoveLayer, LayerAnotherPageShowsStaysWithItsObjects)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0});
    add_page(d, {0});
    ASSERT_TRUE(page_append_layer(d, 1, 0));  // page 2 shows 2, 1
    // Position 1 is layer 2, so the entry removed below is not the current one.
    page_set_current_layer(d, 1);
    point_on(d, {1});
    point_on(d, {2});
    d->dirty = 0;
    // Position 2 is layer 1. Page 1 still shows it, so the document keeps the layer and its
    // object. The figure's table follows the current page and therefore loses the row.
    ASSERT_EQ(doc_remove_page_layer(d, 2), 1);
    EXPECT_EQ(page_ids(d), "2");
    EXPECT_EQ(doc_layer_count(d), 2);
    EXPECT_EQ(objects_on(d, 1), 1);
    EXPECT_EQ(figure_flags_of(d, 1), 0xdeadu) << "the figure no longer shows it on this page";
    EXPECT_EQ(d->dirty & 0x41u, 0x41u);
    EXPECT_EQ(d->modified, 1);
}

// No other page shows layer 2, so the layer itself goes. Of the three objects only the one on
// layer 1 remains: an object on 2 and 3 is deleted too, although layer 3 is still there.
TEST(RemoveLayer, RemovingFromTheLastPageDeletesTheLayerAndItsObjects)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0, 0, 0});
    FigObject* locked = point_on(d, {2});
    // The object carries both locks and the edit lock mode is switched on below, so the deletion
    // succeeds only if the removal suspends the locks. It must restore them afterwards.
    fig_set_object_movelock(d->figure, locked, 1);
    fig_set_object_editlock(d->figure, locked, 1);
    d->figure->editlock_mode = 1;
    point_on(d, {2, 3});
    point_on(d, {1});
    page_set_current_layer(d, 2);
    ASSERT_EQ(doc_current_layer(d), 2);
    ASSERT_EQ(doc_remove_page_layer(d, 2), 1);
    EXPECT_EQ(page_ids(d), "1,3");
    EXPECT_EQ(doc_layer_count(d), 2);
    EXPECT_EQ(doc_find_layer(d, 2), nullptr);
    EXPECT_EQ(objects_on(d, 2), 0) << "locked objects go too";
    EXPECT_EQ(object_count(d), 1);
    EXPECT_EQ(d->figure->locks_suspended, 0) << "the locks hold again";
    // After the removal layer 3 has moved up to position 2, the position that was current.
    EXPECT_EQ(doc_current_layer(d), 3) << "the layer that took its place";

    // Two entries are left, so 3 is just past the end and 0 just before the start.
    EXPECT_EQ(doc_remove_page_layer(d, 3), 0);
    EXPECT_EQ(doc_remove_page_layer(d, 0), 0);
    EXPECT_EQ(page_ids(d), "1,3");
}

// A layer shown twice on one page outlives the entry that goes.
TEST(RemoveLayer, LayerShownTwiceOnOnePageStays)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0, 0});
    point_on(d, {1});
    // Inserting after position 2 appends a second entry for layer 1.
    ASSERT_TRUE(doc_add_existing_layer(d, 1, 2));
    ASSERT_EQ(page_ids(d), "1,2,1");
    ASSERT_EQ(doc_remove_page_layer(d, 3), 1);
    EXPECT_EQ(page_ids(d), "1,2");
    ASSERT_NE(doc_find_layer(d, 1), nullptr);
    EXPECT_EQ(objects_on(d, 1), 1);
    EXPECT_NE(doc_layer_name(d, 1), nullptr);
    // This entry is the last one anywhere that shows layer 1, so now the layer and its object are
    // deleted.
    EXPECT_TRUE(page_remove_layer(d, 1));
    EXPECT_EQ(doc_find_layer(d, 1), nullptr);
    EXPECT_EQ(objects_on(d, 1), 0);
}

// page_remove_layer does the bare removal: it records no undo step and leaves the page with
// current layer 0. doc_remove_page_layer is the call that also picks a new current layer, so a
// direct caller has to set one itself.
TEST(RemoveLayer, UnbracketedRemovalClearsTheCurrentLayer)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0, 0});
    page_set_current_layer(d, 1);
    // The setup may have recorded steps of its own, so the count is compared with this one, not
    // with 0.
    int32_t steps = undo_steps(d);
    ASSERT_TRUE(page_remove_layer(d, 1));
    EXPECT_EQ(doc_current_page_record(d)->current_layer, 0);
    EXPECT_EQ(undo_steps(d), steps);
    EXPECT_FALSE(page_remove_layer(d, 2));
}

// Removing a layer from the last page that shows it: the objects' scripts
// stop naming it.
TEST(RemoveLayer, ObjectScriptsStopNamingARemovedLayer)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0, 0, 0});
    add_page(d, {0});
    ASSERT_TRUE(page_append_layer(d, 2, 0));  // page 2 shows 4 and 2
    // Back to page 1, which shows 1, 2 and 3; the removals below act on the current page.
    doc_set_current_page_number(d, 1);
    FigObject* on_one = point_on(d, {1});
    // Layer 4 is shown only on page 2, so this object tests that scripts are rewritten throughout
    // the document, not just for the current page.
    FigObject* on_four = point_on(d, {4}, 2.0);
    point_on(d, {3}, 3.0);
    ASSERT_EQ(obj_set_script_text(on_one, "onClick(hide_layers(3);show_layers(2))"), 1);
    ASSERT_EQ(obj_set_script_text(on_four, "onClick(toggle_layers_visibility(3))"), 1);
    ASSERT_TRUE(page_set_action_script(d, "onEnter(hide_layers(3))"));

    ASSERT_EQ(doc_remove_page_layer(d, 2), 1) << "layer 2 stays on page 2";
    // The same position as before, but layer 3 has moved up into it. Page 2 does not show layer 3,
    // so the layer is deleted and its id in object scripts becomes 0. The id 2 stays, because that
    // layer survived.
    ASSERT_EQ(doc_remove_page_layer(d, 2), 1) << "layer 3 goes";
    auto script_of = [](FigObject* obj) {
        char* text = nullptr;
        obj_get_script_text(obj, &text);
        std::string result(text ? text : "(none)");
        // The text returned belongs to the caller, so it is copied into the string before being
        // freed.
        mem_free(text);
        return result;
    };
    EXPECT_EQ(script_of(on_one), "onClick(hide_layers(0);show_layers(2))") << "in the event script's form";
    EXPECT_EQ(script_of(on_four), "onClick(toggle_layers_visibility(0))");
    EXPECT_STREQ(page_get_action_script(d), "onEnter(hide_layers(3))") << "page scripts are left alone";
}

// Round 0 is idle, round 1 records a sequence and round 2 has play state 3. The call returns true
// even when it deletes nothing, so true does not prove that the objects are gone. Layer 7 does not
// exist and gives false.
TEST(DeleteLayerObjects, DeletesNothingWhileASequenceIsCapturedOrLoaded)
{
    for (int busy = 0; busy < 3; ++busy) {
        DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
        DocRecord* d = doc.get();
        add_page(d, {0, 0});
        point_on(d, {1});
        point_on(d, {2});
        d->figure->sequence_recording = busy == 1;
        d->play_state = busy == 2 ? 3 : 0;
        EXPECT_TRUE(doc_delete_layer_objects(d, 1));
        EXPECT_EQ(objects_on(d, 1), busy ? 1 : 0) << busy;
        EXPECT_EQ(objects_on(d, 2), 1) << busy;
        d->figure->sequence_recording = 0;
        EXPECT_FALSE(doc_delete_layer_objects(d, 7));
    }
}

// ---- Undo steps -----------------------------------------------------------------------------

std::string objects_part(const std::string& figure_text)
{
    // Keeps what precedes the closing tag. If the tag were missing, find would return npos and the
    // whole text would be compared.
    return figure_text.substr(0, figure_text.find("</rn_figure>"));
}

// Each bracketed operation is one undo step that brings the figure and the
// document back byte for byte; the redo gives the change again.
TEST(LayerUndo, EachOperationIsOneStep)
{
    // The calls act on page 2, which reads "2,3,1". Removing position 3 takes out layer 1, still
    // shown on page 1, and removing position 1 deletes layer 2 with its object. Layer 4 is on no
    // page and is there for the "add existing" row.
    struct Case {
        const char* name;
        std::function<bool(DocRecord*)> run;
    } cases[] = {
        {"flags", [](DocRecord* d) { return page_set_layer_flags(d, 2, MASK | SHOWN, 1); }},
        {"change flags", [](DocRecord* d) { return page_change_layer_flags(d, 1, LOCK, 1, 1); }},
        {"shared", [](DocRecord* d) { return page_set_layer_shared(d, 1, 5); }},
        {"add layer", [](DocRecord* d) { return doc_add_page_layer(d, 0) == 1; }},
        {"add screen layer", [](DocRecord* d) { return doc_add_page_layer(d, 1) == 1; }},
        {"add existing", [](DocRecord* d) { return doc_add_existing_layer(d, 4, 1); }},
        {"rename", [](DocRecord* d) { return doc_rename_layer(d, 2, "Front"); }},
        {"remove shared", [](DocRecord* d) { return doc_remove_page_layer(d, 3) == 1; }},
        {"remove last showing", [](DocRecord* d) { return doc_remove_page_layer(d, 1) == 1; }},
    };
    for (const Case& c : cases) {
        DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
        DocRecord* d = doc.get();
        add_page(d, {0});  // layer 4 below is on no page
        add_page(d, {0, 0});
        ASSERT_TRUE(page_append_layer(d, 1, 0));  // page 2: 2, 3, 1
        ASSERT_EQ(doc_add_layer(d, doc_layer_count(d), 0), 1);
        point_on(d, {2}, 1.0);
        point_on(d, {1}, 2.0);
        point_on(d, {3}, 3.0);
        page_set_current_layer(d, 1);
        // Drops any steps the setup recorded, so that exactly one step can be expected after the
        // call. It has to come after all the setup and before the first snapshot.
        doc_clear_history(d);
        Slots before = slots_of(d);
        ASSERT_TRUE(c.run(d)) << c.name;
        Slots after = slots_of(d);
        // Without this check an operation that changed nothing would pass the comparison after the
        // undo.
        ASSERT_FALSE(after == before) << c.name;
        int32_t after_layers = doc_layer_count(d);
        std::string after_ids = page_ids(d);
        EXPECT_EQ(undo_steps(d), 1) << c.name;
        EXPECT_EQ(doc_modification_open(d), 0) << c.name;
        ASSERT_EQ(doc_undo(d), 1) << c.name;
        Slots undone = slots_of(d);
        EXPECT_EQ(undone.figure, before.figure) << c.name;
        EXPECT_EQ(undone.document, before.document) << c.name;
        // A redo keeps the view as it is, so the active layer may differ
        // from the one the change made current: the objects are compared.
        ASSERT_EQ(doc_redo(d), 1) << c.name;
        EXPECT_EQ(objects_part(slots_of(d).figure), objects_part(after.figure)) << c.name;
        EXPECT_EQ(doc_layer_count(d), after_layers) << c.name;
        EXPECT_EQ(page_ids(d), after_ids) << c.name;
    }
}

// Each call either asks for the state the document is already in or names a layer or position that
// does not exist. None may leave an undo step or alter a byte of either slot.
TEST(LayerUndo, NothingChangedRecordsNoStep)
{
    const std::function<bool(DocRecord*)> calls[] = {
        [](DocRecord* d) { return page_set_layer_flags(d, 1, LOCK, 1); },
        [](DocRecord* d) { return page_change_layer_flags(d, 1, LOCK, 1, 1); },
        [](DocRecord* d) { return page_set_layer_shared(d, 1, 0); },
        [](DocRecord* d) { return doc_rename_layer(d, 1, "Same"); },
        [](DocRecord* d) { return doc_add_existing_layer(d, 3, 1); },
        [](DocRecord* d) { return doc_remove_page_layer(d, 3) == 1; },
        [](DocRecord* d) { return page_set_layer_flags(d, 0, MASK, 1); },
    };
    int index = 0;
    for (const auto& call : calls) {
        DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
        DocRecord* d = doc.get();
        add_page(d, {LOCK, 0});
        doc_set_layer_name(d, 1, "Same");
        doc_clear_history(d);
        Slots before = slots_of(d);
        // The result is ignored on purpose: some of these calls return true although they change
        // nothing, such as setting a lock that is already set.
        call(d);
        EXPECT_EQ(undo_steps(d), 0) << "call " << index;
        EXPECT_TRUE(slots_of(d) == before) << "call " << index;
        ++index;
    }
}

// ---- Repairs --------------------------------------------------------------------------------

// Layers 2 to 4 are on no page; 2 is empty, 3 and 4 hold objects.
DocPtr orphan_doc()
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0});
    // EXPECT is used here because the ASSERT macros need a function that returns void.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc_add_layer(d, doc_layer_count(d), 0), 1);
    // Marks one orphan as shared, so the first repair test can see that collecting it clears the
    // mark.
    doc_set_layer_shared(d, 3, 1);
    point_on(d, {1});
    point_on(d, {3});
    // This object lies on an orphan and on a shown layer, which makes a difference when the
    // orphans are deleted.
    point_on(d, {4, 1});
    point_on(d, {4});
    return doc;
}

// The result counts the orphans that hold objects, here 3 and 4. The empty layer 2 is removed as
// well but not counted, so four layers become three.
TEST(Repairs, OrphansWithObjectsGoMaskedOntoARedLastPage)
{
    DocPtr doc = orphan_doc();
    DocRecord* d = doc.get();
    EXPECT_EQ(doc_collect_orphan_layers(d, 0), 2);
    EXPECT_EQ(doc_find_layer(d, 2), nullptr) << "an empty orphan is freed";
    EXPECT_EQ(doc_layer_count(d), 3);
    ASSERT_EQ(doc_page_count(d), 2);
    EXPECT_EQ(doc_current_page(d), 2);
    EXPECT_EQ(page_ids(d), "3,4");
    for (int32_t position = 1; position <= 2; ++position) {
        EXPECT_EQ(page_get_layer_flags(d, position), MASK);
        EXPECT_EQ(page_layer_is_shared(d, position), 0);
    }
    const double* sheet = doc_current_page_record(d)->sheet.color;
    EXPECT_EQ(std::vector<double>(sheet, sheet + 4), (std::vector<double>{1.0, 0.0, 0.0, 0.3}));
    EXPECT_EQ(object_count(d), 4);
    // Layers 3 and 4 are on a page now, so a second run finds no orphans and appends no empty
    // page.
    EXPECT_EQ(doc_collect_orphan_layers(d, 0), 0) << "nothing is left to collect";
    EXPECT_EQ(doc_page_count(d), 2);
}

// The count is again 2, though three layers go, because the empty one is left out. The object on
// layers 4 and 1 is deleted along with its orphan, even though layer 1 is shown, and no page is
// added.
TEST(Repairs, OrphansAreDeletedWithTheirObjectsWhenAsked)
{
    DocPtr doc = orphan_doc();
    DocRecord* d = doc.get();
    EXPECT_EQ(doc_collect_orphan_layers(d, 1), 2);
    EXPECT_EQ(doc_layer_count(d), 1);
    EXPECT_EQ(doc_page_count(d), 1);
    EXPECT_EQ(object_count(d), 1) << "only the object of the shown layer stays";
    EXPECT_EQ(doc_collect_orphan_layers(nullptr, 1), 0);
}

TEST(Repairs, MissingLayersAreRecreatedInAscendingOrder)
{
    DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
    DocRecord* d = doc.get();
    add_page(d, {0});
    point_on(d, {7});
    point_on(d, {1, 3});
    point_on(d, {7});
    FigObject* odd = point_on(d, {});
    // The array is filled in directly to plant an id below 1. It comes from the engine's own
    // allocator because the object holds it from here on.
    odd->details->layers = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t)));
    odd->details->layers[0] = -2;
    odd->details->layer_count = 1;

    int32_t* ids = nullptr;
    int32_t count = 0;
    ASSERT_EQ(fig_layer_ids_in_use(d->figure, &ids, &count), 1);
    // The ids come sorted and without repeats: 7 is used by two objects but listed once. Invalid
    // ids and those of existing layers are included, so a caller has to filter them.
    EXPECT_EQ(std::vector<int32_t>(ids, ids + count), (std::vector<int32_t>{-2, 1, 3, 7}));
    mem_free(ids);

    // Of -2, 1, 3 and 7, layer 1 exists and -2 is below 1, which leaves 3 and 7.
    EXPECT_EQ(doc_recover_missing_layers(d), 2);
    ASSERT_EQ(doc_page_count(d), 2);
    EXPECT_EQ(doc_current_page(d), 2);
    EXPECT_EQ(page_ids(d), "3,7");
    EXPECT_STREQ(page_layer_name(d, 1), "Missing_3");
    EXPECT_STREQ(page_layer_name(d, 2), "Missing_7");
    EXPECT_EQ(page_get_layer_flags(d, 2), 0u);
    EXPECT_EQ(page_layer_is_shared(d, 2) + page_layer_is_on_screen(d, 2), 0);
    EXPECT_EQ(doc_current_page_record(d)->sheet.color[3], 0.3);
    EXPECT_EQ(doc_recover_missing_layers(d), 0) << "an id below 1 is never recreated";
    EXPECT_EQ(doc_page_count(d), 2);
    EXPECT_EQ(fig_layer_ids_in_use(nullptr, &ids, &count), 0);
}

// The layers in use that a figure read gathers must give way to every later
// change of an object's layers, of the objects, or of the list.
TEST(Repairs, LayersInUseAfterAReadFollowLaterEdits)
{
    // Works out the expected ids straight from the objects, independently of the engine's query.
    // The sort must come first, since std::unique removes only neighbouring duplicates.
    const auto walked = [](DocRecord* doc) {
        std::vector<int32_t> ids;
        for (FigObject* obj = doc->figure->objects->first; obj; obj = obj->next)
            ids.insert(ids.end(), obj->details->layers, obj->details->layers + obj->details->layer_count);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    };
    const auto in_use = [](DocRecord* doc) {
        int32_t* ids = nullptr;
        int32_t count = 0;
        EXPECT_EQ(fig_layer_ids_in_use(doc->figure, &ids, &count), 1);
        std::vector<int32_t> out(ids, ids + count);
        mem_free(ids);
        return out;
    };
    // The figure read in holds an object on 7, then one on 1 and 3. Adding 9 to the last gives 1,
    // 3, 7, 9, and deleting the first leaves 1 and 3.
    struct Case {
        const char* edit;
        std::function<void(DocRecord*)> apply;
        std::vector<int32_t> expected;
    } cases[] = {
        {"none", [](DocRecord*) {}, {1, 3, 7}},
        {"a layer added", [](DocRecord* d) { obj_add_layer(d->figure->objects->last, 9); }, {1, 3, 7, 9}},
        {"the only object of a layer deleted",
         [](DocRecord* d) {
             FigObject* first = d->figure->objects->first;
             obj_delete(d->figure->objects, &first, nullptr, nullptr);
         },
         {1, 3}},
        {"every object deleted", [](DocRecord* d) { obj_list_delete_all(nullptr, d->figure->objects, nullptr); }, {}},
        {"an object without layers added", [](DocRecord* d) { point_on(d, {}); }, {1, 3, 7}},
    };
    DocPtr source = new_doc(DOC_PROFILE_CREATOR);
    point_on(source.get(), {7});
    point_on(source.get(), {1, 3});
    FigureWriteOptions write = {};
    int32_t length = 0;
    char* text = nullptr;
    // The figure is written out once, so that every row starts from a fresh read of the same text,
    // the state in which the gathered ids exist.
    ASSERT_EQ(io_write_figure(source->figure->objects, &write, source->figure, &length, &text), 1);
    for (const Case& c : cases) {
        DocPtr doc = new_doc(DOC_PROFILE_CREATOR);
        FigureReadOptions read = {};
        ASSERT_EQ(io_read_figure(doc->figure, length, text, &read), 1);
        mem_free(read.name_out);
        c.apply(doc.get());
        // Checks the row's own expectation against the objects first, so a failure of only the
        // next line points to ids kept from the read.
        EXPECT_EQ(walked(doc.get()), c.expected) << c.edit;
        EXPECT_EQ(in_use(doc.get()), c.expected) << c.edit;
    }
    mem_free(text);
}

} // namespace
