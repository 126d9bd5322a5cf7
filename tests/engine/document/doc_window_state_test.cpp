// What the window reads of a document: page count, style palette, sequence
// states, and the pause of animations and timers.
#include <gtest/gtest.h>

#include "document/doc_lifecycle.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_window_state.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "support/blank_document.h"
#include "tools/animated_objects.h"

namespace {

TEST(DocWindowState, NullDocumentsAnswerTheDefaults)
{
    // Each reader has a neutral answer for a null document, so a window without a document can ask
    // without testing first. The setter answers 0, meaning that nothing was done.
    EXPECT_FALSE(doc_has_several_pages(nullptr));
    EXPECT_EQ(doc_get_page_style_palette(nullptr), 0);
    EXPECT_EQ(doc_get_sequence_record_state(nullptr), 0u);
    EXPECT_EQ(doc_get_sequence_play_state(nullptr), 0u);
    EXPECT_EQ(doc_set_animation_running(nullptr, 1), 0);
}

TEST(DocWindowState, SeveralPagesMeansMoreThanOne)
{
    // A blank document starts without pages, so the answer is tried at zero, one and two pages and
    // turns true at the second append.
    DocRecord* doc = doc_create_blank(0);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc_has_several_pages(doc));
    ASSERT_EQ(doc_append_page(doc), 1);
    EXPECT_FALSE(doc_has_several_pages(doc));
    ASSERT_EQ(doc_append_page(doc), 1);
    EXPECT_TRUE(doc_has_several_pages(doc));
    doc_delete(doc);
}

TEST(DocWindowState, StylePaletteIsTheCurrentPagesFlag)
{
    DocRecord* doc = doc_create_blank(0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc_get_page_style_palette(doc), 0); // no page
    ASSERT_EQ(doc_append_page(doc), 1);
    ASSERT_EQ(doc_append_page(doc), 1);
    ASSERT_EQ(page_set_style_palette(doc, 1), 1);
    EXPECT_EQ(doc_get_page_style_palette(doc), 1);
    // The flag was set on the page that was current after two appends. Page 1 reads 0, so that
    // page was the second one: appending moves to the new page, and the flag belongs to a page,
    // not to the document.
    ASSERT_TRUE(doc_goto_page(doc, 1, 0));
    EXPECT_EQ(doc_get_page_style_palette(doc), 0);
    doc_delete(doc);
}

TEST(DocWindowState, SequenceStatesAreTheRecordsOwn)
{
    DocRecord* doc = doc_create(0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc_get_sequence_record_state(doc), 0u);
    EXPECT_EQ(doc_get_sequence_play_state(doc), 0u);
    // Written straight into the record to show that the getters just read these fields. They go
    // back to 0 before doc_delete, so the record is deleted in the state it was created in.
    doc->record_state = 2;
    doc->play_state = 2;
    EXPECT_EQ(doc_get_sequence_record_state(doc), 2u);
    EXPECT_EQ(doc_get_sequence_play_state(doc), 2u);
    doc->record_state = 0;
    doc->play_state = 0;
    doc_delete(doc);
}

// A pause keeps the animated setting; the resume restarts the clock of the
// animated objects instead of stepping them over the paused time.
TEST(DocWindowState, PauseAndResumeLeaveTheAnimatedSetting)
{
    DocRecord* doc = doc_create(3);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc_set_animated(doc, 1), 1);
    Figure* fig = doc_get_figure(doc);
    // Pausing changes two figure fields together, animation_state and timer_mode, and leaves the
    // document's animated setting at 1. That setting is what tells a paused document from one that
    // is not animated.
    ASSERT_EQ(doc_set_animation_running(doc, 0), 1);
    EXPECT_EQ(fig->animation_state, ANIMATION_PAUSED);
    EXPECT_EQ(fig->timer_mode, 0);
    EXPECT_EQ(doc_is_animated(doc), 1);
    ASSERT_EQ(doc_set_animation_running(doc, 1), 1);
    EXPECT_EQ(fig->animation_state, ANIMATION_STARTING);
    EXPECT_EQ(fig->timer_mode, 1);
    EXPECT_EQ(doc_is_animated(doc), 1);
    doc_delete(doc);
}

} // namespace
