// The figure's layer table built from the current page: flags per profile,
// the active layer and the current layer's search.
#include <gtest/gtest.h>

#include <vector>

#include "document/page_layers.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "pages_fixture.h"

namespace {

const uint32_t P = LAYER_PICKABLE, D = LAYER_DRAWABLE, L = LAYER_LOCKED, S = LAYER_SCREEN, A = LAYER_ACTIVE;

struct Row {
    int32_t id;
    uint32_t flags;
};

std::vector<Row> table_of(DocRecord* doc)
{
    std::vector<Row> rows;
    Figure* fig = doc_get_figure(doc);
    for (int32_t i = 0; i < fig->layer_count; ++i)
        rows.push_back({fig->layers[i].id, fig->layers[i].flags});
    return rows;
}

void expect_table(DocRecord* doc, const std::vector<Row>& expected, const char* where)
{
    std::vector<Row> rows = table_of(doc);
    ASSERT_EQ(rows.size(), expected.size()) << where;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, expected[i].id) << where << " row " << i;
        EXPECT_EQ(rows[i].flags, expected[i].flags) << where << " row " << i;
    }
}

// A new figure starts with both lock modes on, which locks a creator's
// document.
void unlock(DocRecord* doc)
{
    doc_get_figure(doc)->movelock_mode = 0;
    doc_get_figure(doc)->editlock_mode = 0;
}

// One page with four layers: plain, displayed only, masked, locked on the
// page; a fifth on-screen layer.
DocPtr four_layer_doc(int32_t profile)
{
    DocPtr doc(doc_create_blank(profile));
    EXPECT_TRUE(add_page(doc.get(), {0, PAGE_LAYER_DISPLAYED_ONLY, PAGE_LAYER_MASKED, PAGE_LAYER_LOCKED, 0}));
    doc_set_layer_on_screen(doc.get(), 5, 1);
    return doc;
}

TEST(PageLayerFlags, FigureFlagsFollowTheProfile)
{
    struct Case {
        int32_t profile;
        int32_t locked_document;
        uint32_t lock_of[5];  // the locked flag of each layer
    } cases[] = {
        {DOC_PROFILE_CREATOR, 0, {0, 0, 0, 0, 0}},
        {DOC_PROFILE_CREATOR, 1, {L, L, L, L, L}},
        {DOC_PROFILE_TRANSLATOR, 1, {L, L, L, L, L}},
        {DOC_PROFILE_TRANSLATOR, 0, {0, 0, 0, 0, 0}},
        {DOC_PROFILE_EDITOR, 1, {0, 0, 0, L, 0}},
        {DOC_PROFILE_PLAYER, 0, {L, L, L, L, L}},
    };
    const uint32_t base[5] = {P | D, D, P, P | D, P | D | S};
    for (const Case& c : cases) {
        DocPtr doc = four_layer_doc(c.profile);
        Figure* fig = doc_get_figure(doc.get());
        fig->movelock_mode = c.locked_document;
        fig->editlock_mode = c.locked_document;
        for (int32_t position = 1; position <= 5; ++position)
            EXPECT_EQ(page_layer_figure_flags(doc.get(), position), base[position - 1] | c.lock_of[position - 1])
                << "profile " << c.profile << " locked " << c.locked_document << " position " << position;
    }
    DocPtr doc = four_layer_doc(DOC_PROFILE_CREATOR);
    doc_get_figure(doc.get())->editlock_mode = 0;
    EXPECT_EQ(page_layer_figure_flags(doc.get(), 1), P | D) << "one lock mode alone does not lock";
    EXPECT_EQ(page_layer_figure_flags(doc.get(), 6), 0u);
    EXPECT_EQ(page_layer_figure_flags(doc.get(), 0), 0u);
}

// The table lists the page's layers from the last to the first; a player's
// active layer is the first one neither masked, locked nor on screen.
TEST(PageLayerTable, PlayerSeesEveryLayerLockedAndTheFirstSelectableActive)
{
    DocPtr doc = four_layer_doc(DOC_PROFILE_PLAYER);
    DocRecord* d = doc.get();
    doc_current_page_record(d)->current_layer = 4;
    ASSERT_EQ(doc_apply_page_layers(d, 1), 1);
    expect_table(d, {{5, P | D | S | L}, {4, P | D | L}, {3, P | L}, {2, D | L}, {1, P | D | L | A}}, "player");
    EXPECT_EQ(doc_current_layer(d), 1) << "the page's own current layer is not read";

    // With the first layer masked, the displayed-only layer is selectable.
    doc_current_page_record(d)->layers[0].flags = PAGE_LAYER_MASKED;
    EXPECT_EQ(page_first_selectable_layer(d), 2);
    ASSERT_EQ(doc_apply_page_layers(d, 1), 1);
    int32_t active = 0;
    ASSERT_EQ(fig_get_active_layer(doc_get_figure(d), &active), 1);
    EXPECT_EQ(active, 2);
}

TEST(PageLayerTable, LastLayerIsTakenWithoutATest)
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_EDITOR));
    ASSERT_TRUE(add_page(doc.get(), {PAGE_LAYER_MASKED, PAGE_LAYER_LOCKED, PAGE_LAYER_MASKED}));
    EXPECT_EQ(page_first_selectable_layer(doc.get()), 3);
    EXPECT_EQ(doc_current_layer(doc.get()), 3);
    DocPtr empty(doc_create_blank(DOC_PROFILE_EDITOR));
    ASSERT_TRUE(add_page(empty.get(), {}));
    EXPECT_EQ(page_first_selectable_layer(empty.get()), 0);
    EXPECT_EQ(doc_current_layer(empty.get()), 0);
}

// The figure's table follows the page that is current when it is applied.
TEST(PageLayerTable, FollowsTheCurrentPage)
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_CREATOR));
    DocRecord* d = doc.get();
    unlock(d);
    ASSERT_TRUE(add_page(d, {0, PAGE_LAYER_MASKED}));
    doc_current_page_record(d)->current_layer = 1;
    ASSERT_TRUE(add_page(d, {0}));
    ASSERT_TRUE(page_append_layer(d, 1, PAGE_LAYER_DISPLAYED_ONLY));  // layer 1 shared with page 1
    doc_current_page_record(d)->current_layer = 3;

    doc_set_current_page(d, 1);
    ASSERT_EQ(doc_apply_page_layers(d, 1), 1);
    expect_table(d, {{2, P}, {1, P | D | A}}, "page 1");
    doc_set_current_page(d, 2);
    ASSERT_EQ(doc_apply_page_layers(d, 1), 1);
    expect_table(d, {{1, D}, {3, P | D | A}}, "page 2");

    // Without clearing, page 1's table keeps layer 3's row and 1's place.
    doc_set_current_page(d, 1);
    ASSERT_EQ(doc_apply_page_layers(d, 0), 1);
    expect_table(d, {{1, P | D | A}, {3, P | D}, {2, P}}, "page 1 over page 2");

    // No current layer means no active layer; no current page, no table.
    doc_current_page_record(d)->current_layer = 0;
    ASSERT_EQ(doc_apply_page_layers(d, 1), 1);
    expect_table(d, {{2, P}, {1, P | D}}, "no current layer");
    d->current_page = 0;
    ASSERT_EQ(doc_apply_page_layers(d, 1), 1);
    expect_table(d, {}, "no current page");
    EXPECT_EQ(doc_apply_page_layers(nullptr, 1), 0);
}

TEST(PageLayerTable, UnknownCurrentLayerLeavesNoLayerActive)
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_CREATOR));
    DocRecord* d = doc.get();
    unlock(d);
    ASSERT_TRUE(add_page(d, {0, 0}));
    doc_current_page_record(d)->current_layer = 9;  // not on the page
    Figure* fig = doc_get_figure(d);
    ASSERT_EQ(fig_set_layer_flags(2, fig, A), 1);
    ASSERT_EQ(doc_apply_page_layers(d, 0), 1);
    expect_table(d, {{2, P | D}, {1, P | D}}, "an unknown current layer leaves none active");
}

TEST(PageCurrentLayer, SearchForwardThenBackThenLast)
{
    struct Case {
        int32_t profile;
        std::vector<uint32_t> flags;
        int32_t from;
        int32_t current_id;
    } cases[] = {
        {DOC_PROFILE_CREATOR, {0, 0, 0}, 2, 2},
        {DOC_PROFILE_CREATOR, {0, PAGE_LAYER_MASKED, 0}, 2, 3},
        {DOC_PROFILE_CREATOR, {0, PAGE_LAYER_LOCKED, 0}, 2, 2},  // the creator may work on locked layers
        {DOC_PROFILE_EDITOR, {0, PAGE_LAYER_LOCKED, 0}, 2, 3},
        {DOC_PROFILE_CREATOR, {0, 0, PAGE_LAYER_MASKED}, 3, 2},
        {DOC_PROFILE_CREATOR, {PAGE_LAYER_MASKED, PAGE_LAYER_MASKED}, 1, 2},
        {DOC_PROFILE_CREATOR, {0, 0}, 5, 2},
        {DOC_PROFILE_CREATOR, {0, 0}, 0, 1},
        {DOC_PROFILE_CREATOR, {}, 1, 0},
    };
    for (const Case& c : cases) {
        DocPtr doc(doc_create_blank(c.profile));
        ASSERT_TRUE(doc_append_page(doc.get()));
        for (uint32_t f : c.flags) {
            ASSERT_EQ(doc_add_layer(doc.get(), doc_layer_count(doc.get()), 0), 1);
            ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_count(doc.get()), f));
        }
        doc.get()->dirty = 0;
        ASSERT_EQ(page_set_current_layer(doc.get(), c.from), 1);
        EXPECT_EQ(doc_current_page_record(doc.get())->current_layer, c.current_id)
            << "profile " << c.profile << " from " << c.from << " layers " << c.flags.size();
        EXPECT_EQ(doc.get()->dirty, 0x40u);
    }
}

// A screen layer is selectable only under the creator rule.
TEST(PageCurrentLayer, ScreenLayerIsSelectableOnlyForTheCreator)
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_TRANSLATOR));
    ASSERT_TRUE(add_page(doc.get(), {0, 0}));
    doc_set_layer_on_screen(doc.get(), 1, 1);
    EXPECT_TRUE(page_layer_is_selectable(doc.get(), 1, 1));
    EXPECT_FALSE(page_layer_is_selectable(doc.get(), 1, 0));
    EXPECT_FALSE(page_layer_is_selectable(doc.get(), 3, 1));
    ASSERT_EQ(page_set_current_layer(doc.get(), 1), 1);
    EXPECT_EQ(doc_current_layer(doc.get()), 2) << "the translator works with the non-creator rule";
    EXPECT_EQ(page_set_current_layer(nullptr, 1), 0);
}

} // namespace
