// Turning pages and changing the page list: what each operation does to
// the pages, layers, objects and scripts, its one undo step, and the pages
// of a new document.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/doc_properties.h"
#include "document/page_ops.h"
#include "document/script_refs.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "pageops_fixture.h"
#include "tools/tool_activate.h"

namespace {

// Names pages 1 to 5 once each, so one script shows where every number went. In a document of four
// pages, goto_page(5) names no page, which tests how a number past the end is treated.
const char kAllPages[] = "onClick(goto_page(1);goto_page(2);goto_page(3);goto_page(4);goto_page(5))";

// The pages named by number after the change, as the rewritten script shows them.
std::string all_pages_as(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    // Must match the script writer's output character for character, as callers compare whole
    // strings. With 1, 2, 3, 4, 5 it gives the same text as kAllPages.
    std::string text = "onClick(";
    for (int32_t n : {a, b, c, d})
        text += "goto_page(" + std::to_string(n) + ");";
    // The last call is added outside the loop because it takes no semicolon; its second
    // parenthesis closes onClick.
    return text + "goto_page(" + std::to_string(e) + "))";
}

// The figure text without its view part.
std::string objects_part(const std::string& figure)
{
    // If the tag is absent, find gives npos and substr returns the whole text.
    return figure.substr(0, figure.find("<tz_view"));
}

int32_t object_count(DocRecord* doc)
{
    return doc->figure->objects->count;
}

// The page list edge cases: page and object scripts follow every page to
// its new number; the page order and the current page are as the host sees.
TEST(PageList, ScriptsFollowThePagesTheyName)
{
    // The operations act on the current page, so `current` picks the page that is moved, removed
    // or followed by the new one. `names` lists the expected page names in order, with a semicolon
    // after each.
    struct Case {
        const char* what;
        int32_t pages, current;
        std::function<bool(DocRecord*)> run;
        std::string script;
        const char* names;
        int32_t now_current;
    };
    // Moving page 2 to 4 shifts 3 to 2 and 4 to 3, hence 1, 4, 2, 3, 5. When page 3 is removed,
    // references to it stay 3 and so name the old page 4, while 4 and 5 drop by one. Removing the
    // last page leaves goto_page(5) as it was. Inserting after page 2 of 4 turns 3 into 4 and 4
    // into 5; the old 5 named no page and stays 5.
    const Case cases[] = {
        {"move page 2 of 5 to 4", 5, 2, [](DocRecord* d) { return doc_move_page(d, 4); }, all_pages_as(1, 4, 2, 3, 5),
         "P1;P3;P4;P2;P5;", 4},
        {"move page 4 of 5 to 2", 5, 4, [](DocRecord* d) { return doc_move_page(d, 2); }, all_pages_as(1, 3, 4, 2, 5),
         "P1;P4;P2;P3;P5;", 2},
        {"remove page 3 of 5", 5, 3, [](DocRecord* d) { return doc_remove_page(d); }, all_pages_as(1, 2, 3, 3, 4),
         "P1;P2;P4;P5;", 3},
        {"remove the last page", 5, 5, [](DocRecord* d) { return doc_remove_page(d); }, kAllPages,
         "P1;P2;P3;P4;", 4},
        {"insert after page 2 of 4", 4, 2, [](DocRecord* d) { return doc_insert_page(d); },
         all_pages_as(1, 2, 4, 5, 5), "P1;P2;Page 1;P3;P4;", 3},
    };
    for (const Case& c : cases) {
        DocPtr doc = make_pages_doc(c.pages);
        DocRecord* d = doc.get();
        // Both scripts sit on page 1 and its layer because no case moves or removes that page. The
        // record can therefore be found again by number, and obj is still in the figure after the
        // change.
        page_record(d, 1)->action_script = str_dup(kAllPages);
        FigObject* obj = scripted_point(d, doc_layer_at(d, 1), kAllPages);
        doc_set_current_page_number(d, c.current);
        ASSERT_TRUE(c.run(d)) << c.what;
        // The name is tested for null before a std::string is built from it, which would be
        // undefined for a null pointer. The assertion stops the test if page 1 is no longer P1,
        // since the script checks below would then read another page's record.
        int32_t first = doc_page_name(d, 1) && std::string(doc_page_name(d, 1)) == "P1" ? 1 : 0;
        ASSERT_EQ(first, 1) << c.what;
        EXPECT_EQ(page_record(d, 1)->action_script, c.script) << c.what;
        EXPECT_EQ(obj_action_script(obj), c.script) << c.what;
        EXPECT_EQ(page_names(d), c.names) << c.what;
        EXPECT_EQ(doc_current_page(d), c.now_current) << c.what;
        EXPECT_EQ(d->modified, 1) << c.what;
    }
}

TEST(PageList, InsertedPageHasOneLayerNamedWithItsNumber)
{
    DocPtr doc = make_pages_doc(4);
    DocRecord* d = doc.get();
    doc_set_current_page_number(d, 2);
    // The new page follows page 2 and becomes current, so the page_layer calls below look at page
    // 3. That number gives the 3 in "Layer 3.1"; the 1 is the layer's place on the page.
    ASSERT_TRUE(doc_insert_page(d));
    ASSERT_EQ(page_layer_count(d), 1);
    std::string name = page_layer_name(d, 1);
    EXPECT_EQ(name, "Layer 3.1");
    EXPECT_EQ(doc_current_layer(d), page_layer_at(d, 1));
    EXPECT_EQ(doc_layer_count(d), 5);
    // Masking before comparing requires all bits of 0x229 to be set but lets others be set too.
    EXPECT_EQ(d->dirty & 0x229u, 0x229u);
}

TEST(PageList, RemovedPageTakesItsOwnLayersAndObjectsAlong)
{
    DocPtr doc = make_pages_doc(3);
    DocRecord* d = doc.get();
    // Page 2 ends up showing two layers: its own, and the one that page 3 also shows. Each holds
    // one point, so the removal has to tell a layer nobody else uses from one still in use.
    int32_t own = doc_layer_at(d, 2);
    int32_t shared = doc_layer_at(d, 3);
    scripted_point(d, own, nullptr);
    FigObject* kept = scripted_point(d, shared, nullptr);
    doc_set_current_page_number(d, 2);
    // Appends to the current page, so page 2 must be made current first.
    ASSERT_TRUE(page_append_layer(d, shared, 0));
    ASSERT_TRUE(doc_remove_page(d));
    EXPECT_EQ(doc_find_layer(d, own), nullptr);
    EXPECT_NE(doc_find_layer(d, shared), nullptr) << "page 3 still shows it";
    ASSERT_EQ(object_count(d), 1);
    EXPECT_EQ(d->figure->objects->first, kept);
    EXPECT_EQ(page_names(d), "P1;P3;");
}

TEST(PageList, RemovingTheOnlyPageLeavesNoCurrentPage)
{
    DocPtr doc = make_pages_doc(1);
    ASSERT_TRUE(doc_remove_page(doc.get()));
    EXPECT_EQ(doc_page_count(doc.get()), 0);
    // Page numbers start at 1, so 0 stands for no current page; a further removal is then refused.
    EXPECT_EQ(doc_current_page(doc.get()), 0);
    EXPECT_FALSE(doc_remove_page(doc.get()));
}

TEST(PageList, MoveRefusesItsOwnPlaceAndPositionsOutOfRange)
{
    DocPtr doc = make_pages_doc(3);
    DocRecord* d = doc.get();
    // A new document of this fixture is on page 1, so position 1 is the page's own place, and 0, 4
    // and -1 lie outside 1 to 3. A refused move must not leave an undo step either.
    for (int32_t position : {1, 0, 4, -1})
        EXPECT_FALSE(doc_move_page(d, position)) << position;
    EXPECT_EQ(doc_can_undo(d), 0);
    EXPECT_FALSE(doc_move_page(nullptr, 2));
}

// Duplicating the page named Intro: the source takes the template's name,
// the copy keeps Intro with copies of the layers and objects.
TEST(PageDuplicate, CopyTakesTheNameAndCopiesOfLayersAndObjects)
{
    DocPtr doc = make_pages_doc(2);
    DocRecord* d = doc.get();
    ASSERT_EQ(doc_set_current_page_name(d, "Intro"), 1);
    ASSERT_EQ(doc_add_layer(d, doc_layer_count(d), 1), 1);
    // The layer was added at the end of the document's list, after the layers of the two pages, so
    // it is the third.
    int32_t second = doc_layer_at(d, 3);
    ASSERT_TRUE(page_append_layer(d, second, PAGE_LAYER_LOCKED));
    // Makes the second layer current on the source, so the check below can tell that the copy's
    // current layer is the matching copy and not simply the first layer or the source's own.
    doc_current_page_record(d)->current_layer = second;
    page_record(d, 1)->action_script = str_dup("onEnter(goto_page(2))");
    scripted_point(d, doc_layer_at(d, 1), "onClick(goto_page(2))");
    scripted_point(d, second, nullptr);
    ASSERT_TRUE(doc_duplicate_page(d));

    // The copy goes in after the source and becomes current. P2 moves from 2 to 3, so goto_page(2)
    // must become goto_page(3) in the scripts of the source and the copy alike.
    EXPECT_EQ(page_names(d), "Intro (1);Intro;P2;");
    EXPECT_EQ(doc_current_page(d), 2);
    ASSERT_EQ(page_layer_count(d), 2);
    EXPECT_STREQ(page_layer_name(d, 1), "L1'");
    EXPECT_STREQ(page_layer_name(d, 2), "Layer 1.1'");
    EXPECT_EQ(page_get_layer_flags(d, 2), uint32_t(PAGE_LAYER_LOCKED));
    EXPECT_EQ(page_layer_is_on_screen(d, 2), 1);
    int32_t copy_first = page_layer_at(d, 1);
    int32_t copy_second = page_layer_at(d, 2);
    EXPECT_EQ(doc_current_page_record(d)->current_layer, copy_second);
    EXPECT_NE(copy_first, doc_layer_at(d, 1));
    EXPECT_EQ(page_record(d, 2)->action_script, std::string("onEnter(goto_page(3))"));
    EXPECT_EQ(page_record(d, 1)->action_script, std::string("onEnter(goto_page(3))"));

    ASSERT_EQ(object_count(d), 4);
    int32_t on_copies = 0;
    // Walks all four points. Two must lie on the copied layers, one for each source layer, and any
    // script found, on the original or its copy, must name page 3.
    for (FigObject* obj = d->figure->objects->first; obj; obj = obj->next) {
        if (obj_in_layer(obj, copy_first) || obj_in_layer(obj, copy_second))
            ++on_copies;
        if (obj_action_script(obj)) {
            EXPECT_STREQ(obj_action_script(obj), "onClick(goto_page(3))");
        }
    }
    EXPECT_EQ(on_copies, 2);
    EXPECT_EQ(d->figure->count_selected, 0);
    EXPECT_EQ(doc_can_undo(d), 1);

    // Turns back to the source, now called "Intro (1)". The suffix is added to the whole name
    // again, giving "Intro (1) (1)", rather than counted up to 2.
    doc_set_current_page_number(d, 1);
    ASSERT_TRUE(doc_duplicate_page(d));
    EXPECT_EQ(page_names(d), "Intro (1) (1);Intro (1);Intro;P2;");
}

TEST(PageDuplicate, SharedLayerIsCopiedNotShared)
{
    DocPtr doc = make_pages_doc(2);
    DocRecord* d = doc.get();
    int32_t shared = doc_layer_at(d, 2);
    // Page 1 now shows page 2's layer as its second, marked as shared. The copy must get a new
    // layer in that place, used by no other page and without the shared mark.
    ASSERT_TRUE(page_append_layer(d, shared, 0));
    ASSERT_EQ(doc_set_layer_shared(d, 2, 1), 1);
    ASSERT_TRUE(doc_duplicate_page(d));
    ASSERT_EQ(page_layer_count(d), 2);
    EXPECT_NE(page_layer_at(d, 2), shared);
    EXPECT_FALSE(layer_used_by_several_pages(d, 2));
    EXPECT_EQ(page_layer_is_shared(d, 2), 0);
}

// A page whose layer is not in the document cannot be copied: nothing
// changes, not even the scripts or the source's name, and no step is kept.
TEST(PageDuplicate, MissingLayerChangesNothing)
{
    DocPtr doc = make_pages_doc(3);
    DocRecord* d = doc.get();
    page_record(d, 1)->action_script = str_dup("onEnter(goto_page(2))");
    scripted_point(d, doc_layer_at(d, 1), "onClick(goto_page(3))");
    // The stray entry lives in a list of the test's own, so the page refers to a layer that the
    // document's list lacks.
    PtrArray* strays = ptr_array_new(1);
    LayerEntry* stray = layer_append_new(strays, 99);
    ASSERT_EQ(page_push_layer(doc_current_page_record(d), stray, 0), 1);
    // Applied before the state is recorded, so that the figure already reflects the page's layers
    // and a difference found later comes from the duplicate call.
    doc_apply_page_layers(d, 1);
    DocState before = state_of(d);
    std::string names = page_names(d);
    EXPECT_FALSE(doc_duplicate_page(d));
    EXPECT_TRUE(state_of(d) == before);
    EXPECT_EQ(page_names(d), names);
    EXPECT_EQ(doc_layer_count(d), 3);
    EXPECT_EQ(doc_can_undo(d), 0);
    EXPECT_EQ(d->modified, 0);
    // The stray must leave the page before its entry is freed, or the page would still refer to
    // freed memory when the document is destroyed. The index counts from 0, so 1 is the second
    // layer.
    page_remove_layer_at(doc_current_page_record(d), 1);
    layer_free_all(strays);
    ptr_array_free(strays);
}

// Whichever allocation fails, a duplicate either fails leaving everything
// as it was with no step, or inserts its page.
TEST(PageDuplicate, FailedAllocationChangesNothing)
{
    int32_t refused = 0;
    // Each round builds a fresh document and lets the failure come later than in the round before,
    // so the failing point moves through the whole operation. Once it lies beyond the last
    // allocation, the duplicate succeeds.
    for (int64_t failures = 0; failures < 700; ++failures) {
        DocPtr doc = make_pages_doc(2);
        DocRecord* d = doc.get();
        ASSERT_EQ(doc_set_current_page_name(d, "Intro"), 1);
        page_record(d, 1)->action_script = str_dup("onEnter(goto_page(2))");
        scripted_point(d, doc_layer_at(d, 1), "onClick(goto_page(2))");
        DocState before = state_of(d);
        std::string names = page_names(d);
        // Armed after the setup and the recording of the state, and switched off with -1 right
        // after the call, so that the failure can hit nothing but the duplicate.
        mem_fail_after(failures);
        bool done = doc_duplicate_page(d);
        mem_fail_after(-1);
        if (done) {
            EXPECT_EQ(doc_page_count(d), 3) << failures;
            continue;
        }
        ++refused;
        EXPECT_TRUE(state_of(d) == before) << failures;
        EXPECT_EQ(page_names(d), names) << failures;
        EXPECT_EQ(doc_can_undo(d), 0) << failures;
    }
    // Guards against an empty pass: if the failures never took effect, every round would succeed
    // and the unchanged state would never be checked.
    EXPECT_GT(refused, 5);
}

// Each page list change is one undo step: undo gives back the figure text
// and the document structure byte for byte, redo the state after it.
TEST(PageList, EachChangeIsOneStepUndoneExactly)
{
    const struct {
        const char* what;
        std::function<bool(DocRecord*)> run;
    } cases[] = {
        {"insert", [](DocRecord* d) { return doc_insert_page(d); }},
        {"duplicate", [](DocRecord* d) { return doc_duplicate_page(d); }},
        {"remove", [](DocRecord* d) { return doc_remove_page(d); }},
        {"move", [](DocRecord* d) { return doc_move_page(d, 4); }},
    };
    // The scripts lie on pages 2 and 3. Page 2 is the one operated on, so its object is removed,
    // copied or moved with it, while the one on page 3 names page 2 and needs rewriting when that
    // number changes.
    for (const auto& c : cases) {
        DocPtr doc = make_pages_doc(5);
        DocRecord* d = doc.get();
        page_record(d, 1)->action_script = str_dup(kAllPages);
        scripted_point(d, doc_layer_at(d, 2), kAllPages);
        scripted_point(d, doc_layer_at(d, 3), "onClick(goto_page(2))");
        doc_set_current_page_number(d, 2);
        doc_apply_page_layers(d, 1);
        DocState before = state_of(d);
        ASSERT_TRUE(c.run(d)) << c.what;
        DocState after = state_of(d);
        // Without a real difference, the comparison after undo would prove nothing.
        ASSERT_FALSE(after == before) << c.what;
        ASSERT_EQ(doc_undo(d), 1) << c.what;
        EXPECT_TRUE(state_of(d) == before) << c.what;
        EXPECT_EQ(doc_can_undo(d), 0) << c.what << ": one step";
        ASSERT_EQ(doc_redo(d), 1) << c.what;
        // A redo leaves the view, and so the figure's layer table, where it is.
        DocState redone = state_of(d);
        EXPECT_EQ(objects_part(redone.figure), objects_part(after.figure)) << c.what;
        EXPECT_EQ(redone.structure, after.structure) << c.what;
    }
}

// Scripts already in the form the script writer gives them come back
// byte for byte.
TEST(PageList, MovingThereAndBackGivesTheDocumentBack)
{
    DocPtr doc = make_pages_doc(5);
    DocRecord* d = doc.get();
    // Starts from the writer's own form, because the first move rewrites the scripts and any other
    // spacing or form would not come back.
    std::string written = all_pages_as(1, 2, 3, 4, 5);
    page_record(d, 3)->action_script = str_dup(written.c_str());
    scripted_point(d, doc_layer_at(d, 1), written.c_str());
    doc_set_current_page_number(d, 2);
    DocState before = state_of(d);
    // The moved page stays current, so the second call takes the same page back to 2. For 4, the
    // way out maps 2, 3, 4 to 4, 2, 3 and the way back undoes that. Every round is compared with
    // the first state, so drift would show as well.
    for (int32_t there : {1, 3, 4, 5}) {
        ASSERT_TRUE(doc_move_page(d, there));
        ASSERT_TRUE(doc_move_page(d, 2));
        EXPECT_TRUE(state_of(d) == before) << there;
    }
}

// ---- Turning pages ------------------------------------------------------------------------------

TEST(PageTurn, NumbersOutOfRangeChangeNothing)
{
    DocPtr doc = make_pages_doc(3);
    DocRecord* d = doc.get();
    // The document starts on page 1, so there is no previous page; the same holds for the next
    // page once the last is reached.
    EXPECT_FALSE(doc_goto_previous_page(d));
    for (int32_t n : {0, 4, -2})
        EXPECT_FALSE(doc_goto_page(d, n, 1)) << n;
    EXPECT_EQ(doc_current_page(d), 1);
    EXPECT_TRUE(doc_goto_last_page(d));
    EXPECT_EQ(doc_current_page(d), 3);
    EXPECT_EQ(d->dirty & 0x800u, 0x800u);
    EXPECT_FALSE(doc_goto_next_page(d));
    // Cleared so that the bits tested next come from this turn and not from the earlier one.
    d->dirty = 0;
    EXPECT_TRUE(doc_goto_previous_page(d));
    EXPECT_EQ(doc_current_page(d), 2);
    EXPECT_EQ(d->dirty & 0x122fu, 0x122fu);
    EXPECT_FALSE(doc_goto_page(nullptr, 1, 0));
    EXPECT_FALSE(doc_goto_last_page(nullptr));
}

// Turning to the current page keeps an armed recording, re-applies the
// layers and runs the page script; turning elsewhere stops it, even when
// the number is out of range.
TEST(PageTurn, SamePageKeepsSequencesButRunsItsScript)
{
    DocPtr doc = make_pages_doc(2);
    DocRecord* d = doc.get();
    page_record(d, 1)->action_script = str_dup("onEnter(play_sound(bell));onClick(play_sound(gong))");
    d->record_state = 1;
    // Emptied by hand: the count of 1 after the turn shows that the layers were applied again
    // although the page number did not change.
    d->figure->layer_count = 0;
    ASSERT_TRUE(doc_goto_page(d, 1, 1));
    EXPECT_EQ(d->record_state, 1);
    EXPECT_EQ(d->figure->layer_count, 1);
    // Taking the requests hands the list to the caller, who frees it. One request means that
    // onEnter ran and onClick did not.
    PtrArray* requests = doc_take_action_requests(d);
    ASSERT_EQ(ptr_array_count(requests), 1);
    EXPECT_EQ(d->modified, 0);
    doc_free_action_requests(&requests);
    // With 0 as the last argument the page script is not run, so nothing is waiting. The null
    // result also shows that the first take emptied the queue.
    ASSERT_TRUE(doc_goto_page(d, 1, 0));
    EXPECT_EQ(doc_take_action_requests(d), nullptr);
    EXPECT_FALSE(doc_goto_page(d, 7, 0));
    EXPECT_EQ(d->record_state, 0);
    EXPECT_EQ(d->dirty & 0x8000u, 0x8000u);
}

TEST(PageTurn, StyleToolsNeedThePalette)
{
    DocPtr doc = make_pages_doc(2);
    DocRecord* d = doc.get();
    ASSERT_EQ(fig_activate_tool(nullptr, d->figure, 33), 1);
    // Page 2 has no style palette, so arriving there replaces tool 33 with tool 1.
    ASSERT_TRUE(doc_goto_page(d, 2, 0));
    EXPECT_EQ(d->figure->current_tool, 1);
    page_record(d, 1)->style_palette = 1;
    // Activated while still on page 2, which has no palette. The tool survives the turn because
    // page 1 has one: the page turned to decides, not the page left.
    ASSERT_EQ(fig_activate_tool(nullptr, d->figure, 33), 1);
    ASSERT_TRUE(doc_goto_page(d, 1, 0));
    EXPECT_EQ(d->figure->current_tool, 33);
}

// ---- New documents --------------------------------------------------------------------------------

TEST(NewDocument, PagesOfEachProfile)
{
    // `styled` tells whether the profile fills in the default styles; where it is false, the
    // sampled style values are expected to be zero.
    const struct {
        int32_t profile;
        int32_t pages;
        uint32_t first_layer_flags;
        bool styled;
    } cases[] = {
        {DOC_PROFILE_CREATOR, 3, 0, true},
        {DOC_PROFILE_TRANSLATOR, 3, 0, true},
        {DOC_PROFILE_EDITOR, 1, PAGE_LAYER_MASKED, false},
        {DOC_PROFILE_PLAYER, 1, PAGE_LAYER_MASKED, false},
    };
    for (const auto& c : cases) {
        DocPtr doc(doc_create(c.profile));
        DocRecord* d = doc.get();
        ASSERT_EQ(doc_page_count(d), c.pages) << c.profile;
        EXPECT_EQ(doc_current_page(d), 1);
        for (int32_t p = 1; p <= c.pages; ++p) {
            EXPECT_EQ(page_record(d, p)->layer_count, 1) << c.profile;
            EXPECT_EQ(page_record(d, p)->layers[0].flags, c.first_layer_flags) << c.profile;
            EXPECT_EQ(page_record(d, p)->azimuth_locked, 1);
            EXPECT_EQ(page_record(d, p)->elevation_locked, 1);
        }
        EXPECT_EQ(doc_layer_count(d), c.pages);
        // Building the pages and styles must not count as an edit: a new document has nothing to
        // undo and is not modified.
        EXPECT_EQ(doc_can_undo(d), 0) << c.profile;
        EXPECT_EQ(doc_is_modified(d), 0) << c.profile;
        EXPECT_EQ(d->modified, 0);
        EXPECT_EQ(d->forced_modified, 0);
        EXPECT_EQ(d->dirty & 0x1800u, 0u);
        EXPECT_EQ(d->default_styles[21].pencolor[1], c.styled ? 171 / 255.0 : 0.0) << c.profile;
        EXPECT_EQ(d->default_styles[11].fillcolor[2], c.styled ? 0.8 : 0.0) << c.profile;
        EXPECT_EQ(d->default_styles[0].pointshape, c.styled ? 2 : 0) << c.profile;
    }
}

TEST(NewDocument, SetupAppliesItsRecord)
{
    DocPtr doc = make_pages_doc(2);
    DocRecord* d = doc.get();
    // Zeroed except for slot 5, whose values are all different, so a member copied to the wrong
    // place would show.
    DocStyleSlot styles[DOC_STYLE_SLOT_COUNT] = {};
    styles[5] = DocStyleSlot{3, 1, 4, {0.1, 0.2, 0.3, 0.4}, 1, {0.5, 0.6, 0.7, 0.8}};
    DocSetup setup = {1, 10.0, 5.0, 0, "Times New Roman", 12, "b", 2, 0, styles};
    // The setup works on the existing pages: their number stays 2, but P1 and P2 are renamed by
    // position and their view locks are released. Like creation, it leaves no undo step and no
    // modified mark.
    ASSERT_TRUE(doc_apply_setup(d, &setup));
    EXPECT_EQ(page_names(d), "Page 1;Page 2;");
    EXPECT_EQ(page_record(d, 1)->azimuth_locked, 0);
    EXPECT_EQ(page_record(d, 2)->elevation_locked, 0);
    EXPECT_EQ(d->default_styles[5].pensize, 4);
    EXPECT_EQ(d->default_styles[5].fillcolor[3], 0.8);
    EXPECT_STREQ(d->default_font_face, "Times New Roman");
    EXPECT_EQ(d->default_font_size, 12);
    EXPECT_EQ(d->page_width, 10.0);
    EXPECT_EQ(d->settings.animated, 1);
    EXPECT_EQ(d->figure->animation_state, 1);
    EXPECT_EQ(doc_can_undo(d), 0);
    EXPECT_EQ(doc_is_modified(d), 0);
    EXPECT_FALSE(doc_apply_setup(d, nullptr));
    EXPECT_FALSE(doc_apply_setup(nullptr, &setup));
}

}  // namespace
