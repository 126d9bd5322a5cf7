// Page and layer records and the lists over them: defaults, copies,
// positions, the current page, default names and failures of memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/res_catalog.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "pages_fixture.h"

namespace {

// Takes ownership of the text it is given: the characters are copied before the buffer is freed,
// so callers can compare the result without holding a pointer. A null text becomes "<null>", which
// fails a comparison readably, since building a std::string from null is not allowed.
std::string take_text(char* text)
{
    std::string s = text ? text : "<null>";
    mem_free(text);
    return s;
}

// Checks a page straight after doc_append_page, which also makes the new page current: the number
// goes from no page to 1.
TEST(PageRecord, NewPageHasItsDefaults)
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_CREATOR));
    EXPECT_EQ(doc_current_page_record(doc.get()), nullptr) << "a new document has no pages yet";
    ASSERT_EQ(doc_append_page(doc.get()), 1);
    EXPECT_EQ(doc_current_page(doc.get()), 1);
    PageRecord* page = doc_current_page_record(doc.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, doc_get_current_page_record(doc.get()));
    EXPECT_EQ(page->name, nullptr);
    EXPECT_EQ(page->action_script, nullptr);
    EXPECT_EQ(page->azimuth_locked, 1);
    EXPECT_EQ(page->elevation_locked, 1);
    EXPECT_EQ(page->azimuth, 0.0);
    EXPECT_EQ(page->opening_azimuth, 0.0);
    EXPECT_EQ(page->elevation, 90.0);
    EXPECT_EQ(page->opening_elevation, 90.0);
    EXPECT_EQ(page->layer_count, 0);
    EXPECT_EQ(page->current_layer, 0);
    EXPECT_EQ(page->move_on_page, 0);
    EXPECT_EQ(page->style_palette, 0);
    // The expected position comes from a second placement set up by doc_init_calculator_placement,
    // so the test holds no coordinates of its own and follows that function if they change.
    CalculatorPlacement fresh{};
    ASSERT_EQ(doc_init_calculator_placement(&fresh), 1);
    EXPECT_EQ(page->calculator.mode, 1);
    EXPECT_EQ(page->calculator.settable_mode, 1);
    EXPECT_EQ(page->calculator.precision, 2);
    EXPECT_EQ(page->calculator.x, fresh.x);
    EXPECT_EQ(page->calculator.y, fresh.y);
    const double sheet[4] = {1.0, 1.0, 1.0, 1.0};
    const double back[4] = {0.98, 0.98, 0.98, 1.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page->sheet.color[i], sheet[i]);
        EXPECT_EQ(page->background.color[i], back[i]);
    }
    EXPECT_EQ(page->sheet.image, nullptr);
    EXPECT_EQ(page->sheet.position, PAGE_IMAGE_STRETCH);
    EXPECT_EQ(page->background.alleviation, 0.0);
}

// page_init works on a record that is already constructed and in use. Each field is first moved
// off its default, for example elevation to 12 and current_layer to 4, so that a reset that
// skipped it would show. The record must still be fit for page_destroy afterwards.
TEST(PageRecord, PageInitResetsSettingsAndFreesTexts)
{
    PageRecord page;
    ASSERT_EQ(page_construct(&page), 1);
    ASSERT_TRUE(str_assign(&page.name, "Intro"));
    ASSERT_TRUE(str_assign(&page.action_script, "onEnter(beep())"));
    ASSERT_TRUE(str_assign(&page.sheet.image, "0123"));
    page.azimuth_locked = 0;
    page.elevation = 12.0;
    page.current_layer = 4;
    ASSERT_EQ(page_init(&page), 1);
    EXPECT_EQ(page.name, nullptr);
    EXPECT_EQ(page.action_script, nullptr);
    EXPECT_EQ(page.sheet.image, nullptr);
    EXPECT_EQ(page.azimuth_locked, 1);
    EXPECT_EQ(page.elevation, 90.0);
    EXPECT_EQ(page.current_layer, 0);
    page_destroy(&page);
}

// A copy shares the document's layers; a detached copy owns copies of them;
// copying the settings leaves no layers at all.
TEST(PageRecord, CopiesShareOrDetachTheLayers)
{
    // One page with two layers. The name, shared mark, lock flag and current layer set below are
    // what the three kinds of copy are told apart by.
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 2);
    PageRecord* source = doc_current_page_record(doc.get());
    ASSERT_EQ(doc_set_layer_name(doc.get(), 1, "Back"), 1);
    ASSERT_EQ(doc_set_layer_shared(doc.get(), 1, 1), 1);
    source->layers[0].flags = PAGE_LAYER_LOCKED;
    source->current_layer = 2;
    ASSERT_TRUE(str_assign(&source->name, "Intro"));
    ASSERT_TRUE(str_assign(&source->background.image, "abcd"));
    source->elevation = 30.0;

    // page_copy_construct gets a record that was not constructed before, while the two other
    // copies below need page_construct first.
    PageRecord shared;
    ASSERT_EQ(page_copy_construct(&shared, source), 1);
    EXPECT_EQ(shared.layer_count, 2);
    // Equal pointers mean that both pages refer to the same layer entry, whereas the name below
    // must be equal in content but separate in memory, because each page frees its own.
    EXPECT_EQ(shared.layers[0].layer, source->layers[0].layer);
    EXPECT_EQ(shared.current_layer, 2);
    EXPECT_STREQ(shared.name, "Intro");
    EXPECT_NE(shared.name, source->name);
    EXPECT_STREQ(shared.background.image, "abcd");
    EXPECT_EQ(shared.elevation, 30.0);

    PageRecord settings;
    ASSERT_EQ(page_construct(&settings), 1);
    // The target comes first here. The source is the shared copy, which has two layers and current
    // layer 2, so the zeros below show that the current layer is dropped together with the list it
    // refers to.
    ASSERT_EQ(page_copy_settings(&settings, &shared), 1);
    EXPECT_EQ(settings.layer_count, 0);
    EXPECT_EQ(settings.current_layer, 0);
    EXPECT_STREQ(settings.name, "Intro");

    PageRecord detached;
    ASSERT_EQ(page_construct(&detached), 1);
    // The source comes first here, the reverse of page_copy_settings.
    ASSERT_EQ(page_copy_detached(source, &detached), 1);
    ASSERT_EQ(detached.layer_count, 2);
    EXPECT_NE(detached.layers[0].layer, source->layers[0].layer);
    // Only the address differs: the detached layer keeps its id, name, shared mark and page flags,
    // so current_layer 2 still names a layer of the copy.
    EXPECT_EQ(detached.layers[0].layer->id, source->layers[0].layer->id);
    EXPECT_STREQ(detached.layers[0].layer->name, "Back");
    EXPECT_EQ(detached.layers[0].layer->shared, 1);
    EXPECT_EQ(detached.layers[0].flags, uint32_t(PAGE_LAYER_LOCKED));
    EXPECT_EQ(detached.current_layer, 2);

    PageLayer* one = page_layer_copy_detached(&source->layers[0]);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one->layer, source->layers[0].layer);
    EXPECT_STREQ(one->layer->name, "Back");
    EXPECT_EQ(one->flags, uint32_t(PAGE_LAYER_LOCKED));
    EXPECT_EQ(page_layer_copy_detached(nullptr), nullptr);

    // Detached layers belong to the copy and have to be released while its list still leads to
    // them, so page_free_detached_layers runs before page_destroy. The shared copy gets
    // page_destroy alone, because its layers belong to the document.
    page_layer_free_detached(one);
    page_free_detached_layers(&detached);
    page_destroy(&detached);
    page_destroy(&settings);
    page_destroy(&shared);
    EXPECT_EQ(doc_layer_count(doc.get()), 2) << "the document's layers are not the copies'";
}

// The id returned is the smallest positive one not in use, whatever the order of the list. Ids 3
// and 1 give 2, and once 2 is inserted the ids 1 to 3 are taken and the answer is 4. A null or
// empty list gives 1.
TEST(LayerList, NextFreeIdFillsTheFirstGap)
{
    PtrArray* layers = ptr_array_new(1);
    EXPECT_EQ(layer_next_free_id(nullptr), 1);
    EXPECT_EQ(layer_next_free_id(layers), 1);
    ASSERT_NE(layer_append_new(layers, 3), nullptr);
    ASSERT_NE(layer_append_new(layers, 1), nullptr);
    EXPECT_EQ(layer_next_free_id(layers), 2);
    // The last argument is an index counted from 0, so the new entry lands in front of 3 and 1.
    // With three entries, index 4 is refused below and the list stays at three.
    LayerEntry* inserted = layer_insert_new(layers, 2, 0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(static_cast<LayerEntry*>(layers->items[0]), inserted);
    EXPECT_EQ(inserted->name, nullptr);
    EXPECT_EQ(inserted->on_screen, 0);
    EXPECT_EQ(layer_next_free_id(layers), 4);
    EXPECT_EQ(layer_insert_new(layers, 9, 4), nullptr) << "past the end";
    EXPECT_EQ(layer_insert_new(layers, 9, -1), nullptr);
    EXPECT_EQ(layers->count, 3);
    // Frees the entries and empties the list but leaves the array itself, which needs its own
    // ptr_array_free.
    layer_free_all(layers);
    EXPECT_EQ(layers->count, 0);
    ptr_array_free(layers);
}

// Two ways of counting meet here: doc_add_layer takes an insertion index from 0 to the count,
// while doc_layer_at and the other position calls count from 1 and use 0 for "none".
TEST(DocLayers, PositionsIdsAndBytes)
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_CREATOR));
    DocRecord* d = doc.get();
    EXPECT_EQ(doc_layer_count(d), 0);
    // The three calls build the id lists 1, then 2 1, then 2 1 3. Ids follow the order of creation
    // and positions the order of the list, which is why position 1 holds id 2 below.
    ASSERT_EQ(doc_add_layer(d, 0, 0), 1);  // id 1
    ASSERT_EQ(doc_add_layer(d, 0, 1), 1);  // id 2, first, on screen
    ASSERT_EQ(doc_add_layer(d, 2, 0), 1);  // id 3, last
    EXPECT_EQ(doc_add_layer(d, 4, 0), 0) << "past the count";
    EXPECT_EQ(doc_add_layer(d, -1, 0), 0);
    ASSERT_EQ(doc_layer_count(d), 3);
    EXPECT_EQ(doc_layer_at(d, 1), 2);
    EXPECT_EQ(doc_layer_at(d, 2), 1);
    EXPECT_EQ(doc_layer_at(d, 3), 3);
    EXPECT_EQ(doc_layer_at(d, 0), 0);
    EXPECT_EQ(doc_layer_at(d, 4), 0);
    EXPECT_EQ(doc_layer_position(d, 3), 3);
    // Both argument orders are declared, here and for doc_find_layer, and must give the same
    // answer.
    EXPECT_EQ(doc_layer_position(3, d), 3);
    EXPECT_EQ(doc_layer_position(d, 0), 0);
    EXPECT_EQ(doc_layer_position(d, -2), 0);
    EXPECT_EQ(doc_find_layer(d, 2), doc_find_layer(2, d));
    EXPECT_EQ(doc_find_layer(d, 2)->on_screen, 1);
    EXPECT_EQ(doc_find_layer(d, 7), nullptr);
    // This takes a position, not an id: position 1 is layer 2, the one created on screen.
    EXPECT_EQ(doc_layer_is_on_screen(d, 1), 1);
    EXPECT_EQ(doc_set_layer_on_screen(d, 1, 0), 1);
    EXPECT_EQ(doc_layer_is_on_screen(d, 1), 0);
    // Any nonzero value is meant to read back as 1, so 5 is passed to tell a normalised flag from
    // a stored number.
    EXPECT_EQ(doc_set_layer_shared(d, 3, 5), 1);
    EXPECT_EQ(doc_layer_is_shared(d, 3), 1);
    EXPECT_EQ(doc_set_layer_shared(d, 4, 1), 0);
    EXPECT_EQ(doc_set_layer_name(d, 9, "x"), 0);

    // Unlike doc_add_layer, which picks the id itself, this call is given the id, and 7 may leave
    // a gap after 3.
    ASSERT_EQ(doc_append_layer(d, 7), 1);
    EXPECT_EQ(doc_layer_at(d, 4), 7);
    // The pointer is fetched before the removal because the entry can't be found through the
    // document afterwards. doc_remove_layer_at only takes it off the list, so the caller has to
    // free it; this one never got a name, so there is no text to free with it.
    LayerEntry* taken = doc_find_layer(d, 1);
    ASSERT_EQ(doc_remove_layer_at(d, 2), 1);
    EXPECT_EQ(doc_layer_position(d, 1), 0);
    // The list is now 2 3 7, so position 4 no longer exists.
    EXPECT_EQ(doc_remove_layer_at(d, 4), 0);
    mem_free(taken);

}

// Pages keep no entry for a freed layer.
TEST(DocLayers, ClearingTheLayersEmptiesEveryPage)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 2);
    DocRecord* d = doc.get();
    doc_current_page_record(d)->current_layer = 1;
    ASSERT_EQ(doc_remove_all_layers(d), 1);
    EXPECT_EQ(doc_layer_count(d), 0);
    EXPECT_EQ(doc_current_page(d), 0) << "clearing the layers leaves no current page";
    EXPECT_FALSE(page_has_layer(d, 2, 3));
    // A page must be current again before page_layer_count says anything about the page: with no
    // current page it would answer 0 anyway.
    ASSERT_EQ(doc_set_current_page(d, 1), 1);
    EXPECT_EQ(page_layer_count(d), 0);
    // Starting at -1 shows that the 0 was really written by the call.
    int32_t current = -1;
    EXPECT_TRUE(doc_page_current_layer(d, 1, &current));
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(layer_used_by_several_pages(d, 1));
}

// Positions out of range are ignored; a number past the end after an erase
// makes every page lookup answer null.
TEST(DocPages, CurrentPageTracking)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 3, 0);
    DocRecord* d = doc.get();
    // The cases run in order on one document, and a refused number leaves the page of the case
    // before: after 2 is set, the numbers 0, 4 and -1 all leave 2 current.
    struct Case {
        int32_t number;
        int set;
        int32_t current;
    } cases[] = {{2, 1, 2}, {0, 0, 2}, {4, 0, 2}, {-1, 0, 2}, {3, 1, 3}, {1, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(doc_set_current_page_number(d, c.number), c.set) << c.number;
        EXPECT_EQ(doc_current_page(d), c.current) << c.number;
    }
    EXPECT_EQ(doc_set_current_page(d, 2), 1);
    EXPECT_TRUE(doc_has_previous_page(d));
    EXPECT_TRUE(doc_has_next_page(d));
    EXPECT_TRUE(doc_can_remove_page(d));
    doc_set_current_page(d, 1);
    EXPECT_FALSE(doc_has_previous_page(d));

    doc_set_current_page(d, 3);
    EXPECT_FALSE(doc_has_next_page(d));
    // Erasing page 3 of 3 leaves two pages but the number 3, which names no page. Until the caller
    // sets a valid number, calls that work on the current page find none, and so a second erase is
    // refused.
    ASSERT_EQ(doc_erase_current_page(d), 1);
    EXPECT_EQ(doc_page_count(d), 2);
    EXPECT_EQ(doc_current_page(d), 3) << "the caller sets the number";
    EXPECT_EQ(doc_current_page_record(d), nullptr);
    EXPECT_EQ(page_layer_count(d), 0);
    EXPECT_EQ(doc_set_current_page_name(d, "x"), 0);
    EXPECT_EQ(doc_erase_current_page(d), 0);

    ASSERT_EQ(doc_remove_all_pages(d), 1);
    EXPECT_EQ(doc_page_count(d), 0);
    EXPECT_EQ(doc_current_page(d), 0);
    EXPECT_FALSE(doc_can_remove_page(d));
    EXPECT_FALSE(doc_has_next_page(d));
}

TEST(DocPages, InsertAfterCurrentAndMove)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 3, 1);
    DocRecord* d = doc.get();
    const char* names[] = {"A", "B", "C"};
    for (int32_t n = 1; n <= 3; ++n) {
        doc_set_current_page(d, n);
        ASSERT_EQ(page_set_name(d, names[n - 1]), 1);
    }
    doc_set_current_page(d, 2);
    PageRecord* b = doc_current_page_record(d);
    // The record passed in is one of the document's own pages. The document stores a copy, so A B
    // C becomes A B B C with the copy current, and b stays valid for the comparisons below.
    ASSERT_EQ(doc_insert_page_after_current(d, b), 1);
    EXPECT_EQ(doc_current_page(d), 3);
    EXPECT_STREQ(doc_page_name(d, 3), "B");
    EXPECT_EQ(doc_current_page_record(d)->layers[0].layer, b->layers[0].layer) << "the copy shares the layer";
    EXPECT_TRUE(layer_used_by_several_pages(d, 1));

    // Written straight to the field, because 0 is a number that doc_set_current_page_number
    // refuses.
    d->current_page = 0;
    ASSERT_EQ(doc_insert_page_after_current(d, b), 1);
    EXPECT_EQ(doc_current_page(d), 1) << "no current page inserts first";
    EXPECT_EQ(doc_insert_page_after_current(d, nullptr), 0);

    // B A B B C: move the last page to the front, then a middle one back.
    doc_set_current_page(d, 5);
    // The moved page stays current, so the number follows it from 5 to 1. Moving to the place it
    // already has counts as success, while targets outside 1 to 5 are refused.
    ASSERT_EQ(doc_move_current_page(d, 1), 1);
    EXPECT_EQ(doc_current_page(d), 1);
    std::string order;
    for (int32_t n = 1; n <= doc_page_count(d); ++n)
        order += doc_page_name(d, n);
    EXPECT_EQ(order, "CBABB");
    ASSERT_EQ(doc_move_current_page(d, 1), 1) << "already there";
    EXPECT_EQ(doc_move_current_page(d, 6), 0);
    EXPECT_EQ(doc_move_current_page(d, 0), 0);
    // Page 3 of C B A B B is A. Moved to position 5 it closes the list, and the pages after it
    // move up by one.
    doc_set_current_page(d, 3);
    ASSERT_EQ(doc_move_current_page(d, 5), 1);
    order.clear();
    for (int32_t n = 1; n <= doc_page_count(d); ++n)
        order += doc_page_name(d, n);
    EXPECT_EQ(order, "CBBBA");
    EXPECT_EQ(doc_page_name(d, 6), nullptr);
}

// The number is counted up from 1 until the name is free: "Page 1" and "Page 2" are taken, so
// "Page 3" results. In "%1-%1" both marks get the same number, and 1 is free at once although the
// document has three pages.
TEST(DocPages, UniquePageNames)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 3, 0);
    DocRecord* d = doc.get();
    doc_set_current_page(d, 1);
    page_set_name(d, "Page 1");
    doc_set_current_page(d, 2);
    page_set_name(d, "Page 2");
    doc_set_current_page(d, 3);
    page_set_name(d, "Intro");
    struct Case {
        const char* name_template;
        const char* expected;
    } cases[] = {
        {"Page %1", "Page 3"},
        {"Intro", "Intro"},  // no "%1": the template itself, even when taken
        {"%1-%1", "1-1"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(take_text(doc_unique_page_name(d, c.name_template)), c.expected) << c.name_template;
    EXPECT_EQ(doc_unique_page_name(d, nullptr), nullptr);
    EXPECT_EQ(doc_unique_page_name(nullptr, "x"), nullptr);
}

// A default name is the base, the page number, a dot and one more than the greatest number found
// after that same prefix. For page 2 the numbers 1, 5 and 7 count, "x9" gives none, -4 is not the
// greatest, and "Layer 3.8" belongs to another prefix, so 8 follows.
TEST(DocLayers, DefaultNamesCountOnFromTheGreatestNumber)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 0);
    DocRecord* d = doc.get();
    const char* existing[] = {"Layer 2.1", "Layer 2.5", "Layer 2.x9", "Layer 3.8", "", "Layer 2.-4", "Layer 2. 7"};
    for (const char* name : existing) {
        // The count is read before the add as the index of the end, and on the next line, after
        // the add, as the position of the new layer.
        ASSERT_EQ(doc_add_layer(d, doc_layer_count(d), 0), 1);
        ASSERT_EQ(doc_set_layer_name(d, doc_layer_count(d), name), 1);
    }
    struct Case {
        const char* base;
        int32_t page;
        const char* expected;
    } cases[] = {
        {"Layer ", 2, "Layer 2.8"},  // "%d" skips the blank before 7
        {"Layer ", 3, "Layer 3.9"},
        {"Layer ", 4, "Layer 4.1"},
        {nullptr, 3, "3.1"},
        {"Layer 2", 0, "Layer 20.1"},
    };
    // Page 4 has no names yet and starts at 1. A null base leaves only "3.", which no existing
    // name starts with. "Layer 2" with page 0 gives the prefix "Layer 20.", so the names starting
    // with "Layer 2." don't count.
    for (const Case& c : cases)
        EXPECT_EQ(take_text(layer_default_name(d, c.base, c.page)), c.expected) << c.page;
    // Layer 7 held "Layer 2. 7", the greatest number. Now 1, 4 and 5 remain, and the answer is 6
    // although 2 and 3 are free.
    ASSERT_EQ(doc_set_layer_name(d, 7, "Layer 2.4"), 1);
    EXPECT_EQ(take_text(layer_default_name(d, "Layer ", 2)), "Layer 2.6") << "a gap is never reused";
}

// A layer without a name is given one from the catalogue the first time it
// is asked for, with the current page's number.
TEST(DocLayers, NameIsMadeOnFirstRequest)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 1);
    DocRecord* d = doc.get();
    const std::string xml = "<r><string><id>layer_new_page_name</id><value>Calque_</value></string></r>";
    // The text has to be loaded before the first request, since the name made then is stored and
    // returned from there on.
    ASSERT_TRUE(res_load(d->resources, xml.data(), int32_t(xml.size()), RES_KIND_STRING));
    doc_set_current_page(d, 2);
    EXPECT_STREQ(doc_layer_name(d, 2), "Calque_2.1");
    EXPECT_STREQ(doc_find_layer(d, 2)->name, "Calque_2.1") << "stored in the entry";
    // Position 1 of page 2 is the document's layer 2, so this finds the stored name and makes no
    // new one.
    EXPECT_STREQ(page_layer_name(d, 1), "Calque_2.1");
    // This layer lies on page 1, but the name takes the number of the current page, 2, and counts
    // on from "Calque_2.1".
    EXPECT_STREQ(doc_layer_name(d, 1), "Calque_2.2");
    EXPECT_EQ(doc_layer_name(d, 3), nullptr);
    EXPECT_EQ(page_layer_name(d, 2), nullptr);
}

// No catalogue is loaded, so the base is missing and the result has the same form as
// layer_default_name with a null base.
TEST(DocLayers, NameWithoutCatalogueTextIsTheNumberAlone)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    EXPECT_STREQ(doc_layer_name(doc.get(), 1), "1.1");
}

TEST(PageLayers, ListOfTheCurrentPage)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 2);
    DocRecord* d = doc.get();
    // Page 1 shows layers 1 and 2, page 2 layers 3 and 4.
    ASSERT_EQ(doc_add_layer(d, 4, 1), 1);  // id 5, on screen
    // make_doc leaves page 1 current, so layer 5 becomes its third entry and page 2 is untouched.
    EXPECT_TRUE(page_append_layer(d, 5, PAGE_LAYER_MASKED));
    EXPECT_FALSE(page_add_layer(d, 9, 0)) << "no such layer";
    EXPECT_EQ(page_layer_count(d), 3);
    EXPECT_EQ(page_layer_at(d, 3), 5);
    EXPECT_EQ(page_layer_at(d, 4), 0);
    EXPECT_EQ(page_layer_position(d, 5), 3);
    EXPECT_EQ(page_layer_position(5, d), 3);
    EXPECT_EQ(page_layer_position(d, 3), 0) << "on the other page";
    EXPECT_EQ(page_layer_position(d, 0), 0);
    EXPECT_EQ(page_get_layer_flags(d, 3), uint32_t(PAGE_LAYER_MASKED));
    EXPECT_EQ(page_layer_is_on_screen(d, 3), 1);
    EXPECT_EQ(page_layer_is_on_screen(d, 1), 0);
    EXPECT_EQ(page_layer_is_shared(d, 3), 0);
    // Holds the id of a layer, while page_layer_is_current is asked by position. The two agree
    // here because page 1 lists layers 1 and 2 in order.
    doc_current_page_record(d)->current_layer = 2;
    EXPECT_TRUE(page_layer_is_current(d, 2));
    EXPECT_FALSE(page_layer_is_current(d, 1));
    EXPECT_FALSE(page_layer_is_current(d, 4));
    int32_t current = -1;
    EXPECT_TRUE(doc_page_current_layer(d, 1, &current));
    EXPECT_EQ(current, 2);
    // There is no page 3. The call reports failure and also overwrites the 2 left by the call
    // before with 0.
    EXPECT_FALSE(doc_page_current_layer(d, 3, &current));
    EXPECT_EQ(current, 0);
    // The arguments are the page number and then the layer id. Page 0, layer 0 and a page past the
    // end all answer false.
    EXPECT_TRUE(page_has_layer(d, 2, 4));
    EXPECT_FALSE(page_has_layer(d, 2, 1));
    EXPECT_FALSE(page_has_layer(d, 0, 1));
    EXPECT_FALSE(page_has_layer(d, 1, 0));
    EXPECT_FALSE(page_has_layer(d, 3, 1));
}

// page_insert_layer takes a position in the document's list, a position in the page's list, and
// whether to insert before or after the latter. On a page holding 1 2, "before 1" and "after 0"
// both give 3 1 2, "after 2" gives 1 2 3 and "before 2" gives 1 3 2.
TEST(PageLayers, InsertBeforeOrAfterAPosition)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 2);
    DocRecord* d = doc.get();
    ASSERT_EQ(doc_add_layer(d, 2, 0), 1);  // id 3, document position 3
    struct Case {
        int32_t page_position;
        int32_t before;
        int32_t at;
    } cases[] = {{1, 1, 1}, {0, 0, 1}, {2, 0, 3}, {2, 1, 2}};
    for (const Case& c : cases) {
        // Each case needs its own document, because an insertion changes the page that the next
        // case counts on.
        DocPtr fresh = make_doc(DOC_PROFILE_CREATOR, 1, 2);
        ASSERT_EQ(doc_add_layer(fresh.get(), 2, 0), 1);
        ASSERT_EQ(page_insert_layer(fresh.get(), 3, c.page_position, c.before), 1);
        EXPECT_EQ(page_layer_at(fresh.get(), c.at), 3) << c.page_position << " " << c.before;
        EXPECT_EQ(page_get_layer_flags(fresh.get(), c.at), 0u);
        EXPECT_EQ(page_layer_count(fresh.get()), 3);
    }
    EXPECT_EQ(page_insert_layer(d, 4, 1, 1), 0) << "no document layer there";
    EXPECT_EQ(page_insert_layer(d, 3, 3, 0), 0) << "past the page's list";
    EXPECT_EQ(page_insert_layer(d, 3, 0, 1), 0) << "before position 0";
    EXPECT_EQ(page_layer_count(d), 2);
}

// What counts is the number of entries for the layer over all pages, so two entries on a single
// page are enough. The argument is a position on the current page, not an id.
TEST(PageLayers, UsedBySeveralPages)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 1);
    DocRecord* d = doc.get();
    EXPECT_FALSE(layer_used_by_several_pages(d, 1)) << "once on one page";
    ASSERT_TRUE(page_append_layer(d, 1, 0));
    EXPECT_TRUE(layer_used_by_several_pages(d, 1)) << "twice on the same page";
    doc_set_current_page(d, 2);
    ASSERT_TRUE(page_append_layer(d, 1, 0));
    // Page 2 now lists layers 2 and 1. Position 2 is therefore layer 1, which page 1 also holds,
    // position 1 is layer 2, used once, and position 3 has no entry.
    EXPECT_TRUE(layer_used_by_several_pages(d, 2)) << "on two pages";
    EXPECT_FALSE(layer_used_by_several_pages(d, 1));
    EXPECT_FALSE(layer_used_by_several_pages(d, 3));
}

// A null document is a valid argument for these calls: counts and results are 0, pointers null and
// questions false.
TEST(PageLists, MissingDocumentAnswersNothing)
{
    EXPECT_EQ(doc_layer_count(nullptr), 0);
    EXPECT_EQ(doc_find_layer(nullptr, 1), nullptr);
    EXPECT_EQ(doc_add_layer(nullptr, 0, 0), 0);
    EXPECT_EQ(doc_append_layer(nullptr, 1), 0);
    EXPECT_EQ(doc_clear_layers(nullptr), 0);
    EXPECT_EQ(doc_layer_name(nullptr, 1), nullptr);
    EXPECT_EQ(layer_default_name(nullptr, "a", 1), nullptr);
    EXPECT_EQ(doc_page_count(nullptr), 0);
    EXPECT_EQ(doc_current_page(nullptr), 0);
    EXPECT_EQ(doc_append_page(nullptr), 0);
    EXPECT_EQ(doc_clear_pages(nullptr), 0);
    EXPECT_FALSE(doc_has_next_page(nullptr));
    EXPECT_EQ(doc_current_page_record(nullptr), nullptr);
    EXPECT_FALSE(page_append_layer(nullptr, 1, 0));
    EXPECT_EQ(page_insert_layer(nullptr, 1, 0, 0), 0);
}

// Every allocation of an operation that creates records may fail in turn;
// each failure leaves the lists as they were and nothing leaks.
TEST(PageLists, EveryFailedAllocationLeavesTheListsWhole)
{
    // Each step reports success as a bool and states how many pages and layers it adds when it
    // goes through. Naming a layer adds neither.
    struct Step {
        const char* what;
        bool (*run)(DocRecord*);
        int32_t pages_added;
        int32_t layers_added;
    } steps[] = {
        {"append page", [](DocRecord* d) { return doc_append_page(d) == 1; }, 1, 0},
        {"add layer", [](DocRecord* d) { return doc_add_layer(d, 0, 0) == 1; }, 0, 1},
        {"append layer", [](DocRecord* d) { return doc_append_layer(d, 9) == 1; }, 0, 1},
        {"insert page", [](DocRecord* d) { return doc_insert_page_after_current(d, doc_current_page_record(d)) == 1; },
         1, 0},
        {"name layer", [](DocRecord* d) { return doc_layer_name(d, 1) != nullptr; }, 0, 0},
    };
    for (const Step& step : steps) {
        bool done = false;
        int64_t failures = 0;
        // Each round lets the failure come later, until the step runs through. The limit of 1000
        // only keeps a step that never succeeds from looping forever.
        for (; failures < 1000 && !done; ++failures) {
            // A new document for each round keeps the expected counts at one page and one layer
            // before the step.
            DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 1);
            // The name gives the inserted page a text to copy, and so one more allocation that can
            // fail.
            ASSERT_TRUE(str_assign(&doc_current_page_record(doc.get())->name, "P"));
            mem_fail_after(failures);
            done = step.run(doc.get());
            // Failures are switched off before the checks, so that neither they nor the next
            // round's setup are hit.
            mem_fail_after(-1);
            int32_t pages = doc_page_count(doc.get());
            int32_t layers = doc_layer_count(doc.get());
            EXPECT_EQ(pages, done ? 1 + step.pages_added : 1) << step.what << " " << failures;
            EXPECT_EQ(layers, done ? 1 + step.layers_added : 1) << step.what << " " << failures;
            // Both steps that add a page make it current, and it is the last of two. A failed step
            // has to leave page 1 current.
            EXPECT_EQ(doc_current_page(doc.get()), done ? pages : 1) << step.what;
        }
        EXPECT_TRUE(done) << step.what;
        // The loop also counts the round that succeeded, so a step that never failed would end at
        // 1.
        EXPECT_GT(failures, 1) << step.what << ": some allocation was made to fail";
    }
}

TEST(PageRecord, DetachedCopySurvivesEveryFailedAllocation)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 3);
    PageRecord* source = doc_current_page_record(doc.get());
    // Gives the layers the names 1.1 to 1.3 before failures are switched on, so that the detached
    // copy has their texts to duplicate as well.
    for (int32_t position = 1; position <= 3; ++position)
        doc_layer_name(doc.get(), position);
    ASSERT_TRUE(str_assign(&source->name, "Intro"));
    ASSERT_TRUE(str_assign(&source->action_script, "onEnter(beep())"));
    ASSERT_TRUE(str_assign(&source->sheet.image, "ab"));
    bool done = false;
    for (int64_t failures = 0; failures < 100 && !done; ++failures) {
        PageRecord copy;
        ASSERT_EQ(page_construct(&copy), 1);
        mem_fail_after(failures);
        done = page_copy_detached(source, &copy) == 1;
        mem_fail_after(-1);
        if (done) {
            ASSERT_EQ(copy.layer_count, 3);
            EXPECT_STREQ(copy.layers[2].layer->name, "1.3");
        }
        // Runs after failed rounds too: a copy that stopped halfway must be left in a state that
        // both calls can release.
        page_free_detached_layers(&copy);
        page_destroy(&copy);
    }
    EXPECT_TRUE(done);
}

} // namespace

namespace {

// The makers of new texts and detached layers answer null when any of
// their allocations fails, and leave nothing behind.
TEST(PageLists, TextAndLayerMakersSurviveEveryFailedAllocation)
{
    // One document serves all rounds here, because the makers return new objects and add nothing
    // to the lists. "Page 1" and "Layer 1.4" are what leads to the expected "Page 2" and "Layer
    // 1.5".
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 1);
    DocRecord* d = doc.get();
    doc_set_current_page(d, 1);
    page_set_name(d, "Page 1");
    ASSERT_EQ(doc_set_layer_name(d, 1, "Layer 1.4"), 1);
    // This entry is a local that points at the document's own layer, so only the copies made from
    // it are freed.
    PageLayer source{doc_find_layer(d, 1), PAGE_LAYER_MASKED};
    struct Maker {
        const char* what;
        const char* expected;
        void* (*make)(DocRecord*, const PageLayer*);
    } makers[] = {
        {"unique page name", "Page 2",
         [](DocRecord* doc, const PageLayer*) -> void* { return doc_unique_page_name(doc, "Page %1"); }},
        {"default layer name", "Layer 1.5",
         [](DocRecord* doc, const PageLayer*) -> void* { return layer_default_name(doc, "Layer ", 1); }},
        {"detached layer", "Layer 1.4",
         [](DocRecord*, const PageLayer* entry) -> void* { return page_layer_copy_detached(entry); }},
    };
    for (const Maker& maker : makers) {
        void* made = nullptr;
        int64_t failures = 0;
        for (; failures < 100 && !made; ++failures) {
            mem_fail_after(failures);
            made = maker.make(d, &source);
            mem_fail_after(-1);
        }
        ASSERT_NE(made, nullptr) << maker.what;
        EXPECT_GT(failures, 1) << maker.what;
        // The detached layer is recognised by its place in the table, so the index 2 must change
        // with the order of the makers. It needs page_layer_free_detached, which releases entry
        // and layer, while the other two results are plain texts for mem_free.
        if (maker.make == makers[2].make) {
            PageLayer* entry = static_cast<PageLayer*>(made);
            EXPECT_STREQ(entry->layer->name, maker.expected);
            EXPECT_EQ(entry->flags, uint32_t(PAGE_LAYER_MASKED));
            page_layer_free_detached(entry);
        } else {
            EXPECT_STREQ(static_cast<char*>(made), maker.expected) << maker.what;
            mem_free(made);
        }
    }
}

} // namespace
