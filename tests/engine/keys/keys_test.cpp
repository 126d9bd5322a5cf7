// Keys through the document: the key bracket that makes a run of held keys
// one undo step, the refusals, the modifier keys' hover refresh and the
// calculator's key table.
//
// Deleting the selection is the kernel's own work; these tests stand in for
// it by deleting the selected point themselves between press and release,
// so they show the bracket round the key, not the deletion.
#include <gtest/gtest.h>

#include <memory>

#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "support/blank_document.h"

namespace {

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

class Keys : public ::testing::Test {
protected:
    void open(int32_t profile)
    {
        doc.reset(doc_create_blank(profile));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc_append_page(doc.get()), 1);
        ASSERT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
        ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0));
        ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
        fig = doc->figure;
    }
    void SetUp() override { open(DOC_PROFILE_CREATOR); }

    int32_t object_count() const
    {
        int32_t n = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            ++n;
        return n;
    }
    // A selected point, made outside any bracket so that it is no step.
    FigObject* selected_point()
    {
        FigObject* p = obj_create_freepoint(fig->objects, 1.0, 2.0);
        fig_register_object(p, fig);
        fig_select_object(fig, p, 1);
        doc_clear_history(doc.get());
        return p;
    }
    // Delete pressed and released: the press deletes the selection.
    void delete_key()
    {
        doc_key_press(doc.get(), ENGINE_KEY_DELETE, 0);
        doc_key_release(doc.get(), ENGINE_KEY_DELETE, 0);
    }
    FigObject* first() const { return fig->objects->first; }

    DocPtr doc;
    Figure* fig = nullptr;
};

TEST_F(Keys, DeleteIsOneUndoStepAlsoRightAfterAnUndo)
{
    selected_point();
    delete_key();
    EXPECT_EQ(doc->key_depth, 0);
    EXPECT_EQ(doc_modification_open(doc.get()), 0);
    ASSERT_EQ(doc_can_undo(doc.get()), 1);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(doc_can_undo(doc.get()), 0);

    fig_select_object(fig, first(), 1);
    delete_key();
    EXPECT_EQ(object_count(), 0);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(object_count(), 1);
}

// Up, Down and "/" pass to the figure without their press, yet their
// releases end a held key like any other: a later Delete gets a step of
// its own. The same holds for releases refused while a sequence plays or
// the view turns.
TEST_F(Keys, EveryReleaseEndsAHeldKey)
{
    struct Case {
        int32_t key;
        int32_t play_state;
        bool view_turning;
    };
    const Case cases[] = {
        {ENGINE_KEY_UP, 0, false},    {ENGINE_KEY_DOWN, 0, false},   {ENGINE_KEY_DIVIDE, 0, false},
        {ENGINE_KEY_RETURN, 2, false}, {ENGINE_KEY_RETURN, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        open(DOC_PROFILE_CREATOR);
        selected_point();
        doc_key_press(doc.get(), c.key, 0);
        doc->play_state = c.play_state;
        doc->view_animating = c.view_turning ? 1 : 0;
        doc_key_release(doc.get(), c.key, 0);
        doc->play_state = 0;
        doc->view_animating = 0;
        EXPECT_EQ(doc->key_depth, 0);
        EXPECT_EQ(doc_modification_open(doc.get()), 0);
        delete_key();
        EXPECT_EQ(doc_can_undo(doc.get()), 1);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(object_count(), 1);
    }
}

// Two keys held together make one step, closed by the last release; a
// repeated press or release counts for nothing.
TEST_F(Keys, HeldKeysShareOneBracket)
{
    selected_point();
    doc_key_press(doc.get(), ENGINE_KEY_SHIFT, 0);
    doc_key_press(doc.get(), ENGINE_KEY_DELETE, 0);
    doc_key_press(doc.get(), ENGINE_KEY_DELETE, 1);
    EXPECT_EQ(doc->key_depth, 2);
    EXPECT_EQ(object_count(), 0);
    EXPECT_FALSE(doc_key_release(doc.get(), ENGINE_KEY_DELETE, 1));
    doc_key_release(doc.get(), ENGINE_KEY_DELETE, 0);
    EXPECT_EQ(doc_modification_open(doc.get()), 1);
    doc_key_release(doc.get(), ENGINE_KEY_SHIFT, 0);
    EXPECT_EQ(doc_modification_open(doc.get()), 0);
    EXPECT_EQ(doc_can_undo(doc.get()), 1);
}

// A translator cannot delete, and a player without undo records no step.
TEST_F(Keys, ProfilesThatKeepTheirObjects)
{
    open(DOC_PROFILE_TRANSLATOR);
    selected_point();
    delete_key();
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(doc_can_undo(doc.get()), 0);

    open(DOC_PROFILE_PLAYER);
    doc->settings.undoredo = 0;
    selected_point();
    delete_key();
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
    EXPECT_EQ(doc->key_depth, 0);
}

TEST_F(Keys, OddCodesAndUnpairedReleases)
{
    for (int32_t code : {0, 37, -1}) {
        SCOPED_TRACE(code);
        doc->dirty = 0;
        EXPECT_FALSE(doc_key_press(doc.get(), code, 0));
        EXPECT_FALSE(doc_key_release(doc.get(), code, 0));
        EXPECT_EQ(doc->key_depth, 0);
        EXPECT_EQ(doc_modification_open(doc.get()), 0);
        EXPECT_EQ(doc->dirty, 0u);
    }
    // A release whose press was never seen changes nothing.
    EXPECT_FALSE(doc_key_release(doc.get(), ENGINE_KEY_DELETE, 0));
    EXPECT_EQ(doc->key_depth, 0);
    EXPECT_FALSE(doc_key_press(nullptr, ENGINE_KEY_DELETE, 0));
    EXPECT_FALSE(doc_key_release(nullptr, ENGINE_KEY_DELETE, 0));
    EXPECT_EQ(fig_key_press(nullptr, ENGINE_KEY_SHIFT), 0);
}

// Holding Shift or Control refreshes the hover with the bit; the stored
// modifiers stay those of the last pointer move.
TEST_F(Keys, ModifierKeysRefreshTheHoverWithoutStoringTheirBit)
{
    fig->pointer.inView = 1;
    fig->pointer.modifiers = 0x2;
    doc->dirty = 0;
    EXPECT_TRUE(doc_key_press(doc.get(), ENGINE_KEY_SHIFT, 0));
    EXPECT_EQ(fig->pointer.modifiers, 0x2);
    EXPECT_EQ(doc->dirty, uint32_t(DIRTY_CONTENT | DIRTY_CURSOR)) << "no content change for a modifier";
    EXPECT_TRUE(doc_key_release(doc.get(), ENGINE_KEY_SHIFT, 0));
    EXPECT_EQ(fig->pointer.modifiers, 0x2);
    EXPECT_EQ(fig_key_release(fig, ENGINE_KEY_CONTROL), 1);
    EXPECT_EQ(fig->pointer.modifiers, 0x2);
}

// Escape ends what the pointer was doing but keeps where it is.
TEST_F(Keys, EscapeResetsThePointerKeepingItsPlace)
{
    fig->pointer.x = 40;
    fig->pointer.y = 30;
    fig->pointer.inView = 1;
    fig->pointer.down = 1;
    fig->pointer.moved = 1;
    doc->dirty = 0;
    EXPECT_TRUE(doc_key_press(doc.get(), ENGINE_KEY_ESCAPE, 0));
    EXPECT_EQ(doc->dirty, 0x207u);
    EXPECT_EQ(fig->pointer.down, 0);
    EXPECT_EQ(fig->pointer.moved, 0);
    EXPECT_EQ(fig->pointer.x, 40);
    EXPECT_EQ(fig->pointer.y, 30);
    EXPECT_EQ(fig->pointer.inView, 1);
    EXPECT_EQ(fig->current_tool, 1);
}

TEST(CalculatorKeys, EngineCodesMapToCalculatorKeys)
{
    const int32_t table[][2] = {
        {ENGINE_KEY_DIGIT0, 1}, {ENGINE_KEY_DIGIT9, 10}, {ENGINE_KEY_P, 13},     {ENGINE_KEY_PLUS, 20},
        {ENGINE_KEY_MINUS, 19}, {ENGINE_KEY_TIMES, 18},  {ENGINE_KEY_DIVIDE, 17}, {ENGINE_KEY_POINT, 11},
        {ENGINE_KEY_DEGREE, 12}, {ENGINE_KEY_F, 28},     {ENGINE_KEY_SHIFT, 0},  {11, 0},
        {37, 0},                {0, 0},                  {-1, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(fig_calculator_key(row[0]), row[1]) << row[0];
}

// "+" and "-" released step the decimals of the selected numbers within 0..7.
TEST_F(Keys, PlusAndMinusStepTheDecimals)
{
    FigObject* n = obj_create_freenumber(fig->objects, 1.5);
    ASSERT_NE(n, nullptr);
    fig_register_object(n, fig);
    fig_select_object(fig, n, 1);
    obj_set_decimals(n, 7);
    EXPECT_EQ(fig_key_release(fig, ENGINE_KEY_PLUS), 0) << "8 is beyond";
    EXPECT_EQ(obj_number_value(n)->decimals, 7);
    EXPECT_EQ(fig_key_release(fig, ENGINE_KEY_MINUS), 1);
    EXPECT_EQ(obj_number_value(n)->decimals, 6);
    obj_set_decimals(n, 0);
    EXPECT_EQ(fig_key_release(fig, ENGINE_KEY_MINUS), 0);
    EXPECT_EQ(obj_number_value(n)->decimals, 0);
}

}  // namespace
