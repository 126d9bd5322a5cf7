// The clipboard of one process with two documents: copying the selection, a
// page or a layer with their media, pasting into the same or the other
// document, each paste one undo step, and a failed paste leaving nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../pageops/pageops_fixture.h"
#include "document/app_context.h"
#include "document/clipboard.h"
#include "document/doc_lifecycle.h"
#include "document/doc_properties.h"
#include "document/doc_tools.h"
#include "document/page_ops.h"
#include "document/media_store.h"
#include "kernel/constructors.h"
#include "kernel/figure_context.h"
#include "kernel/setters.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/snapshots.h"
#include "kernel/tool_commands.h"
#include "objects/text_kind.h"

namespace {

const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3, 4};

class ClipboardTest : public ::testing::Test {
public:
    DocClipboard* clip() { return ctx->clipboard; }

protected:
    void SetUp() override
    {
        ctx = ctx_create();
        ASSERT_NE(ctx, nullptr);
        ctx_set(ctx);
        a = make_pages_doc(2);
        b = make_pages_doc(2);
    }

    void TearDown() override
    {
        mem_fail_after(-1);
        a.reset();
        b.reset();
        ctx_set(nullptr);
        ctx_destroy(ctx);
    }

    // A free point on the current page's current layer.
    static FigObject* point(DocRecord* doc, double x, double y)
    {
        Figure* fig = doc->figure;
        FigObject* obj = obj_create_freepoint(fig->objects, x, y);
        EXPECT_NE(obj, nullptr);
        fig_register_object(obj, fig);
        fig_adopt_new_object(fig, obj);
        obj_assign_id(fig->objects, obj);
        return obj;
    }

    static Vec2 where(FigObject* obj)
    {
        Vec2 at = {NAN, NAN};
        EXPECT_TRUE(obj_point_position(obj, &at));
        return at;
    }

    static void select_only(DocRecord* doc, FigObject* obj)
    {
        fig_select_all(doc->figure, 0, 0);
        fig_select_object(doc->figure, obj, 1);
    }

    // A free number and a text zone that shows it; answers the zone.
    static FigObject* zone_showing_number(DocRecord* doc)
    {
        Figure* fig = doc->figure;
        FigObject* number = obj_create_freenumber(fig->objects, 2.5);
        FigObject* zone = obj_create_freetext_zone(fig->objects);
        for (FigObject* obj : {number, zone}) {
            fig_register_object(obj, fig);
            fig_adopt_new_object(fig, obj);
            obj_assign_id(fig->objects, obj);
        }
        int32_t slot = 1;
        EXPECT_EQ(obj_add_reference(number, zone, &slot), REF_ADDED);
        EXPECT_EQ(obj_set_text_content(zone, "<REF ref=\"1\">-</REF>"), 1);
        return zone;
    }

    // Pastes as one step, checks that an undo gives back the document byte
    // for byte and a redo the pasted one, and answers the pasted object.
    FigObject* paste_checked(DocRecord* doc, int32_t position = 0)
    {
        const DocState before = state_of(doc);
        EXPECT_TRUE(doc_paste(doc, position));
        EXPECT_EQ(doc_modification_open(doc), 0);
        const DocState after = state_of(doc);
        EXPECT_EQ(doc_undo(doc), 1);
        EXPECT_TRUE(state_of(doc) == before) << "one undo takes the paste back whole";
        // A redo leaves the view where it is.
        EXPECT_EQ(doc_redo(doc), 1);
        doc_goto_page(doc, after.current, 0);
        EXPECT_TRUE(state_of(doc) == after);
        return doc->figure->objects->last;
    }

    AppContext* ctx = nullptr;
    DocPtr a, b;
};

TEST_F(ClipboardTest, PastesFanOutWhereTheyCameFromAndStartAgainElsewhere)
{
    select_only(a.get(), point(a.get(), 1, 2));
    ASSERT_TRUE(doc_copy_selection(a.get()));
    EXPECT_TRUE(ctx_clipboard_has_objects(ctx));

    // The reader shifts down the view, where figure y decreases.
    struct Step {
        DocRecord* doc;
        double dx;
    } steps[] = {{a.get(), 0.4}, {a.get(), 0.6}, {b.get(), 0}, {a.get(), 0}, {a.get(), 0.4}};
    for (const Step& step : steps) {
        Vec2 at = where(paste_checked(step.doc));
        EXPECT_NEAR(at.x, 1 + step.dx, 1e-9);
        EXPECT_NEAR(at.y, 2 - step.dx, 1e-9);
    }
}

TEST_F(ClipboardTest, ACopiedImageTravelsWithItsObjectAndAPageSheetWithItsPage)
{
    char name[MEDIA_NAME_SIZE];
    ASSERT_EQ(media_register(a.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, nullptr, "sheet.png", int32_t(sizeof kPng), kPng,
                             name), 1);
    page_record(a.get(), 1)->sheet.image = str_dup(name);
    point(a.get(), 0, 0);
    // A locked document, saved: the copy lifts the lock for itself only.
    ASSERT_EQ(doc_set_locked(a.get(), 1), 1);
    doc_mark_saved(a.get());
    ASSERT_TRUE(doc_copy_page(a.get()));
    EXPECT_TRUE(ctx_clipboard_has_page(ctx));
    EXPECT_FALSE(ctx_clipboard_has_objects(ctx));
    EXPECT_EQ(doc_is_modified(a.get()), 0) << "a copy changes nothing";
    int32_t locked = 0;
    ASSERT_EQ(doc_is_locked(a.get(), &locked), 1);
    EXPECT_EQ(locked, 1);
    ASSERT_EQ(doc_set_locked(a.get(), 0), 1);

    paste_checked(b.get());
    const MediaEntry* entry = media_find(b.get(), name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->usage, MEDIA_USE_BACKGROUNDS);
    EXPECT_STREQ(entry->file_name, "sheet.png");
    EXPECT_STREQ(page_record(b.get(), 2)->sheet.image, name);

    // A media object's image comes along with the object.
    DocPtr c = make_pages_doc(1);
    Figure* fig = a->figure;
    FigObject* medium = obj_create_freemedia(fig->objects);
    ASSERT_NE(medium, nullptr);
    fig_register_object(medium, fig);
    fig_adopt_new_object(fig, medium);
    obj_assign_id(fig->objects, medium);
    char image[MEDIA_NAME_SIZE];
    ASSERT_EQ(media_register(a.get(), MEDIA_IMAGE, MEDIA_USE_OBJECTS, nullptr, nullptr, 5, "image", image), 1);
    ASSERT_EQ(obj_set_media_file(medium, image), 1);
    select_only(a.get(), medium);
    ASSERT_TRUE(doc_copy_selection(a.get()));
    paste_checked(c.get());
    ASSERT_NE(media_find(c.get(), image), nullptr);
    EXPECT_EQ(media_find(c.get(), image)->usage, MEDIA_USE_IMAGES);
    EXPECT_EQ(media_find(c.get(), name), nullptr) << "the sheet's image stays behind";

    // A dynamic paste brings no media along.
    c = make_pages_doc(1);
    select_only(a.get(), point(a.get(), 3, 3));
    ASSERT_TRUE(doc_copy_selection(a.get()));
    doc_paste_dynamic(c.get());
    EXPECT_EQ(media_count(c.get(), 0, 0), 0);
}

TEST_F(ClipboardTest, APastedPageIsNamedAnewWithNewLayersAndRenumberedScripts)
{
    DocRecord* d = a.get();
    const int32_t shown = point(d, 1, 1)->id;
    const std::string own = "onEnter(hide_objects($" + std::to_string(shown) + "););";
    page_record(d, 1)->action_script = str_dup(own.c_str());
    page_record(d, 2)->action_script = str_dup("onEnter(goto_page(2))");
    ASSERT_EQ(doc_set_layer_shared(d, 1, 1), 1);
    ASSERT_TRUE(doc_copy_page(d));

    paste_checked(d);
    ASSERT_EQ(doc_page_count(d), 3);
    EXPECT_EQ(doc_current_page(d), 2);
    EXPECT_EQ(page_names(d), "P1;Page 1;P2;");
    PageRecord* pasted = page_record(d, 2);
    ASSERT_EQ(pasted->layer_count, 1);
    LayerEntry* layer = pasted->layers[0].layer;
    EXPECT_NE(layer->id, doc_layer_at(d, 1));
    EXPECT_STREQ(layer->name, "L1") << "a page's layers keep their names";
    EXPECT_EQ(layer->shared, 1);
    EXPECT_EQ(pasted->current_layer, layer->id);
    EXPECT_STREQ(page_record(d, 3)->action_script, "onEnter(goto_page(3))") << "the page after it moved up";

    FigObject* copy = d->figure->objects->last;
    ASSERT_NE(copy->id, shown);
    EXPECT_TRUE(obj_in_layer(copy, layer->id));
    EXPECT_EQ(std::string(pasted->action_script), "onEnter(hide_objects($" + std::to_string(copy->id) + "););")
        << "the page script names the pasted object";
    EXPECT_EQ(std::string(page_record(d, 1)->action_script), own);

    // A page without objects is copied and pasted all the same.
    ASSERT_TRUE(doc_goto_page(b.get(), 2, 0));
    ASSERT_TRUE(doc_copy_page(b.get()));
    paste_checked(b.get());
    EXPECT_EQ(doc_page_count(b.get()), 3);
}

TEST_F(ClipboardTest, APastedLayerGoesBeforeTheCurrentLayerAndBecomesCurrent)
{
    DocRecord* from = a.get();
    DocRecord* to = b.get();
    ASSERT_EQ(doc_set_layer_name(from, 1, "Jo's"), 1);
    point(from, 2, 2);
    ASSERT_TRUE(doc_copy_layer(from, 1));
    EXPECT_TRUE(ctx_clipboard_has_layer(ctx));
    EXPECT_STREQ(ctx_clipboard_layer_name(ctx), "Jo's");
    EXPECT_EQ(ctx_clipboard_layer_on_screen(ctx), 0);

    int32_t before = page_layer_at(to, 1);
    FigObject* copy = paste_checked(to);
    ASSERT_EQ(page_layer_count(to), 2);
    EXPECT_EQ(page_layer_at(to, 2), before);
    EXPECT_STREQ(page_layer_name(to, 1), "Jo's'");
    EXPECT_TRUE(page_layer_is_current(to, 1));
    EXPECT_TRUE(obj_in_layer(copy, page_layer_at(to, 1)));

    // Copying with a construction tool current copies nothing.
    ASSERT_EQ(doc_select_tool(from, TOOL_CMD_DELETE, 0, nullptr), 1);
    select_only(from, from->figure->objects->first);
    EXPECT_FALSE(doc_copy_selection(from));
    EXPECT_FALSE(ctx_clipboard_has_objects(ctx) || ctx_clipboard_has_layer(ctx) || ctx_clipboard_has_page(ctx));
    EXPECT_EQ(clip()->text, nullptr);
    EXPECT_EQ(ctx_clipboard_layer_name(ctx), nullptr);
}

TEST_F(ClipboardTest, AFailedPasteLeavesTheDocumentAsItWasWithoutAStep)
{
    select_only(a.get(), point(a.get(), 1, 2));
    ASSERT_TRUE(doc_copy_page(a.get()));
    // The objects' text cut short: the page goes in before the merge fails.
    clip()->text_length /= 2;
    DocRecord* d = b.get();
    const DocState before = state_of(d);
    EXPECT_FALSE(doc_paste(d, 0));
    EXPECT_TRUE(state_of(d) == before);
    EXPECT_EQ(doc_modification_open(d), 0);
    EXPECT_EQ(doc_can_undo(d), 0);

    // The dynamic paste answers what it did: no number display was copied.
    select_only(a.get(), a->figure->objects->first);
    ASSERT_TRUE(doc_copy_selection(a.get()));
    EXPECT_FALSE(doc_paste_dynamic(d));
    EXPECT_TRUE(state_of(d) == before);
    EXPECT_EQ(doc_can_undo(d), 0);
}

// A zone showing a number, copied: a dynamic paste where it was copied gives
// a live copy of the number with its label; in another document, whose
// figure noted another copy, it pastes nothing.
TEST_F(ClipboardTest, TheDynamicPasteReCreatesWhatItsOwnDocumentNoted)
{
    select_only(b.get(), zone_showing_number(b.get()));
    ASSERT_TRUE(doc_copy_selection(b.get()));
    select_only(a.get(), zone_showing_number(a.get()));
    ASSERT_TRUE(doc_copy_selection(a.get()));

    DocRecord* d = b.get();
    // In the form a restore writes, as the refused paste leaves it.
    doc_restore_snapshot(d, doc_take_snapshot(d), 1);
    const DocState before = state_of(d);
    EXPECT_FALSE(doc_paste_dynamic(d)) << "b's notes belong to an older copy";
    EXPECT_TRUE(state_of(d) == before);
    EXPECT_EQ(doc_can_undo(d), 0);

    const int32_t count = a->figure->objects->count;
    EXPECT_TRUE(doc_paste_dynamic(a.get()));
    EXPECT_EQ(a->figure->objects->count, count + 2) << "a number copy and its label";
    EXPECT_EQ(doc_undo(a.get()), 1);
    EXPECT_EQ(a->figure->objects->count, count);
}

// What a copy notes for the dynamic paste is what offers it: the count
// class follows a real copy, outlives an undo of a later change (the undo
// restores the figure from text) and goes with the noted object.
TEST_F(ClipboardTest, ACopyNotesWhatOffersTheDynamicPasteAndAnUndoKeepsIt)
{
    DocRecord* d = a.get();
    FigObject* zone = zone_showing_number(d);
    FigObject* plain = point(d, 1, 2);

    select_only(d, plain);
    ASSERT_TRUE(doc_copy_selection(d));
    EXPECT_EQ(doc_snapshot_count_class(d), 0) << "a point shows no number";
    select_only(d, zone);
    ASSERT_TRUE(doc_copy_selection(d));
    EXPECT_EQ(doc_snapshot_count_class(d), 1);

    const int32_t zone_id = zone->id;
    ASSERT_TRUE(doc_paste(d, 0));
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(doc_snapshot_count_class(d), 1) << "the notes outlive the restore";
    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_EQ(doc_snapshot_count_class(d), 1);

    FigObject* noted = obj_list_find_by_id(d->figure->objects, zone_id);
    ASSERT_NE(noted, nullptr);
    ASSERT_EQ(fig_delete_object(&noted, d->figure), 1);
    EXPECT_EQ(doc_snapshot_count_class(d), 0) << "the note goes with its object";
}

// A page insertion that fails leaves the page numbers of scripts alone.
TEST_F(ClipboardTest, PageNumbersMoveOnlyOnceThePageIsIn)
{
    page_record(b.get(), 2)->action_script = str_dup("onEnter(goto_page(2))");
    point(a.get(), 1, 2);
    ASSERT_TRUE(doc_copy_page(a.get()));
    DocRecord* d = b.get();
    int32_t refused = 0;
    for (int64_t n = 0; n < 40; ++n) {
        mem_fail_after(n);
        int pasted = clip_paste(clip(), d, 0, 0);
        mem_fail_after(-1);
        if (pasted || doc_page_count(d) != 2)
            break;
        ++refused;
        EXPECT_STREQ(page_record(d, 2)->action_script, "onEnter(goto_page(2))") << "failure " << n;
    }
    EXPECT_GT(refused, 0);
}

// Every allocation of a page paste failing in turn: each paste is whole or
// leaves the document as it was, and the page numbers in scripts follow.
TEST_F(ClipboardTest, APasteFailingAnywhereIsWholeOrNothing)
{
    page_record(b.get(), 2)->action_script = str_dup("onEnter(goto_page(2))");
    point(a.get(), 1, 2);
    // Two images, so that a failure can fall between their additions.
    char sheet[MEDIA_NAME_SIZE], background[MEDIA_NAME_SIZE];
    media_register(a.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, nullptr, nullptr, 4, "one", sheet);
    media_register(a.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, nullptr, "two.png", 4, "two", background);
    page_record(a.get(), 1)->sheet.image = str_dup(sheet);
    page_record(a.get(), 1)->background.image = str_dup(background);
    ASSERT_TRUE(doc_copy_page(a.get()));
    DocRecord* d = b.get();
    const DocState before = state_of(d);
    int32_t failures = 0;
    for (int64_t n = 0; n < 2000; ++n) {
        const int32_t media = media_count(d, 0, 0);
        mem_fail_after(n);
        bool pasted = doc_paste(d, 0);
        mem_fail_after(-1);
        EXPECT_EQ(doc_modification_open(d), 0);
        if (!pasted) {
            ++failures;
            ASSERT_TRUE(state_of(d) == before) << "after failure " << n;
            ASSERT_EQ(media_count(d, 0, 0), media) << "after failure " << n;
            continue;
        }
        if (doc_undo(d) != 1) {
            // The closing snapshot failed: the paste stays without a step.
            b = make_pages_doc(2);
            d = b.get();
            page_record(d, 2)->action_script = str_dup("onEnter(goto_page(2))");
            ASSERT_TRUE(state_of(d) == before);
            continue;
        }
        ASSERT_TRUE(state_of(d) == before);
        if (n > 10 && failures == 0)
            break;
        if (n - failures > 20)
            break;
    }
    EXPECT_GT(failures, 10);
}

// Clipboards no copy makes: each paste succeeds or leaves the document as it
// was, with no cut name in the store.
TEST_F(ClipboardTest, HostileClipboardsPasteWholeOrNotAtAll)
{
    FigObject* p = point(a.get(), 1, 2);
    select_only(a.get(), p);
    ASSERT_TRUE(doc_copy_page(a.get()));
    const std::string long_name(40, 'a');

    auto raw_media = [&](const char* name, size_t size) {
        ClipMedia* m = static_cast<ClipMedia*>(mem_alloc_zeroed(sizeof(ClipMedia)));
        std::memcpy(m->name, name, size);
        m->kind = MEDIA_IMAGE;
        m->usage = MEDIA_USE_IMAGES;
        m->length = int32_t(sizeof kPng);
        m->bytes = static_cast<unsigned char*>(mem_dup(kPng, sizeof kPng));
        if (!clip()->media)
            clip()->media = ptr_array_new(4);
        ptr_array_push(clip()->media, m);
    };
    struct Case {
        const char* what;
        void (*fill)(ClipboardTest*, decltype(raw_media)&, const std::string&);
        bool pastes;
    } cases[] = {
        {"a name of 40 characters, no terminator",
         [](ClipboardTest*, decltype(raw_media)& raw, const std::string& n) { raw(n.c_str(), MEDIA_NAME_SIZE); },
         false},
        {"an empty name", [](ClipboardTest*, decltype(raw_media)& raw, const std::string&) { raw("", 1); }, false},
        {"a name twice",
         [](ClipboardTest*, decltype(raw_media)& raw, const std::string&) {
             raw("twice", 6);
             raw("twice", 6);
         },
         true},
        {"a figure text cut short",
         [](ClipboardTest* t, decltype(raw_media)&, const std::string&) { t->clip()->text_length -= 7; }, false},
        {"a page whose layers repeat an id",
         [](ClipboardTest* t, decltype(raw_media)&, const std::string&) {
             PageRecord* page = t->clip()->page;
             LayerEntry* again = static_cast<LayerEntry*>(mem_alloc_zeroed(sizeof(LayerEntry)));
             again->id = page->layers[0].layer->id;
             again->name = str_dup("again");
             page_push_layer(page, again, 0);
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case starts from the copied page with its text.
        ASSERT_TRUE(doc_copy_page(a.get()));
        EXPECT_EQ(clip_append_media(clip(), MEDIA_IMAGE, 1, long_name.c_str(), nullptr, 3, "abc"), 0);
        EXPECT_EQ(clip_append_media(clip(), MEDIA_IMAGE, 1, "", nullptr, 3, "abc"), 0);
        c.fill(this, raw_media, long_name);
        DocRecord* d = b.get();
        const DocState before = state_of(d);
        const int32_t media = media_count(d, 0, 0);
        bool pasted = doc_paste(d, 0);
        EXPECT_EQ(pasted, c.pastes) << c.what;
        EXPECT_EQ(doc_modification_open(d), 0) << c.what;
        if (!pasted) {
            EXPECT_TRUE(state_of(d) == before) << c.what;
            EXPECT_EQ(media_count(d, 0, 0), media) << c.what;
        }
        for (int32_t i = 0; const char* name = media_get(d, 0, 0, i); ++i) {
            EXPECT_LT(std::strlen(name), size_t(MEDIA_NAME_SIZE)) << c.what;
        }
        if (pasted) {
            ASSERT_EQ(doc_undo(d), 1);
        }
    }
}

// The count class that offers the dynamic paste: none, one or several
// saved label states, and none without a figure or document.
TEST_F(ClipboardTest, SavedStatesCountAsNoneOneOrSeveral)
{
    EXPECT_EQ(doc_snapshot_count_class(nullptr), 0);
    Figure* fig = a->figure;
    ASSERT_EQ(fig->snapshots, nullptr);
    EXPECT_EQ(doc_snapshot_count_class(a.get()), 0) << "no list yet";
    fig->snapshots = static_cast<SnapshotList*>(mem_alloc_zeroed(sizeof(SnapshotList)));
    ASSERT_NE(fig->snapshots, nullptr);
    const int32_t classes[] = {0, 1, 2, 2};
    for (int32_t count = 0; count < 4; ++count) {
        tool_clear_snapshots(fig->snapshots);
        for (int32_t i = 0; i < count; ++i) {
            ObjectSnapshot saved{};
            saved.object_id = i + 1;
            ASSERT_TRUE(fig_snapshots_append(fig->snapshots, &saved));
        }
        EXPECT_EQ(doc_snapshot_count_class(a.get()), classes[count]) << count << " saved";
    }
    Figure* kept = a->figure;
    a->figure = nullptr;
    EXPECT_EQ(doc_snapshot_count_class(a.get()), 0);
    a->figure = kept;
}

} // namespace
