// Sequence recording: the overlay areas, the record overlay under the
// pointer, capture through the C interface and the sequence XML hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/doc_tools.h"
#include "document/doc_view.h"
#include "document/doc_xml_write.h"
#include "document/kmt_area.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/seq_record.h"
#include "formats/seq_xml.h"
#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "objects/seq_anchors.h"
#include "support/blank_document.h"
#include "support/figure_text.h"
#include "tools/seq_capture.h"

namespace {

// Checks sequence recording from its overlay to the text it produces. The Areas tests build small
// trees of areas by hand and check layout, hits and animation. The Recording fixture drives a
// blank document with pointer events aimed at places read from the live overlay: toggling arms it
// (record_state 1), the record button starts the capture (2), and stopping returns to 0 with the
// figure rewound to its earlier text. The last tests feed the sequence XML hooks with odd texts
// and check the points a replay aims at.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// Each step builds on the one before: the page, then a layer, then that layer put on the page and
// applied. The checks are EXPECT because ASSERT can only be used in a function that returns void.
DocPtr make_doc()
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_CREATOR));
    EXPECT_NE(doc, nullptr);
    EXPECT_EQ(doc_append_page(doc.get()), 1);
    EXPECT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
    EXPECT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0));
    EXPECT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
    return doc;
}

// area_free takes the address of the pointer and clears it, so it is given the local copy. The
// tests hold only the root this way; areas attached to it are not freed separately.
struct AreaDeleter {
    void operator()(KmtArea* a) const { area_free(&a); }
};
using AreaPtr = std::unique_ptr<KmtArea, AreaDeleter>;

// ---- Areas ---------------------------------------------------------------------------------

TEST(Areas, LayoutByAnchor)
{
    // The numbers are left, top, right and bottom, so the root is 200 wide and 100 high, and y
    // grows downwards.
    AreaPtr root(kmt_graphic_area_new(100, 50, 300, 150, 0, 2));
    struct Case {
        int32_t anchor, ox, oy;
        int32_t x, y;
    } cases[] = {
        {0, 0, 0, 195, 95},                 // centred both ways
        {KMT_TOP | KMT_LEFT, 3, -4, 103, 46},  // top-left plus the offsets
        {KMT_BOTTOM | KMT_RIGHT, 5, 5, 295, 145},
        {KMT_TOP, 0, 0, 195, 50},
    };
    // For a child of 10 by 10, centring gives 100 + (200 - 10) / 2 = 195 and 50 + (100 - 10) / 2 =
    // 95. Bottom-right with offsets of 5 gives 300 - 10 + 5 = 295 and 150 - 10 + 5 = 145. An
    // anchor that names only the top leaves x centred.
    for (const Case& c : cases) {
        KmtArea* child = kmt_graphic_area_new(0, 0, 10, 10, 0, 0);
        ASSERT_EQ(area_attach(child, root.get(), c.anchor, c.ox, c.oy), 1);
        EXPECT_EQ(child->x, c.x) << c.anchor;
        EXPECT_EQ(child->y, c.y) << c.anchor;
    }
    EXPECT_EQ(area_child_count(root.get()), 4);
    KmtArea* bar = kmt_top_bar_new();
    // The negative offset of its own height places the bar just above the root, outside the root's
    // rectangle.
    ASSERT_EQ(area_attach(bar, root.get(), KMT_TOP | KMT_LEFT, 0, -bar->height), 1);
    EXPECT_EQ(bar->width, 200) << "as wide as its parent";
    // The bar is already a child of the root, so attaching the root to it would close a circle,
    // and the call must refuse.
    EXPECT_EQ(area_attach(root.get(), bar, 0, 0, 0), 0) << "no loops";
}

TEST(Areas, HitReachesEnabledChildrenOfADisabledArea)
{
    AreaPtr root(kmt_graphic_area_new(0, 0, 100, 100, 0, 2));
    // A button of 20 centred in 100 covers 40 to 60 both ways, which is why (40, 40) is its edge
    // and (5, 5) misses it.
    KmtArea* child = kmt_recording_button_new(20, KMT_RECORD_BUTTON);
    ASSERT_EQ(area_attach(child, root.get(), 0, 0, 0), 1);
    EXPECT_EQ(root->enabled, 0);
    EXPECT_EQ(area_hit(root.get(), 50, 50), child);
    EXPECT_EQ(area_hit(root.get(), 40, 40), child) << "edges included";
    EXPECT_EQ(area_hit(root.get(), 5, 5), nullptr);
    // Once enabled, the root answers for the places that no child covers.
    area_set_enabled(root.get(), 1);
    EXPECT_EQ(area_hit(root.get(), 5, 5), root.get());
}

TEST(Areas, FadeTakes300MsAndTheLightBlinksEvery500Ms)
{
    AreaPtr led(kmt_recording_led_new());
    KmtGraphicArea* g = kmt_graphic(led.get());
    ASSERT_NE(g, nullptr);
    // The fade is measured from the first call, not from time zero: 1150 is 150 of 300 ms later,
    // so the fade is 0.5.
    EXPECT_EQ(area_animate(led.get(), 1000.0), 1) << "first call starts the clock";
    EXPECT_DOUBLE_EQ(g->fade, 0.0);
    area_animate(led.get(), 1150.0);
    EXPECT_DOUBLE_EQ(g->fade, 0.5);
    area_animate(led.get(), 1300.0);
    EXPECT_DOUBLE_EQ(g->fade, 1.0);
    EXPECT_EQ(area_animate(led.get(), 1400.0), 0) << "fully shown";
    // State 2 starts the blinking. The phase follows from the time passed in: the light is full in
    // even half seconds and 0.6 in odd ones, so 999 still gives 0.6 and 1000 gives 1.0. The times
    // may therefore start again at 0 after the fade ran to 1400.
    area_set_state(led.get(), 2);
    const struct {
        double now, red;
    } blink[] = {{0, 1.0}, {499, 1.0}, {500, 0.6}, {999, 0.6}, {1000, 1.0}, {1500, 0.6}};
    for (const auto& b : blink) {
        area_animate(led.get(), b.now);
        EXPECT_DOUBLE_EQ(g->icon_color[0], b.red) << b.now;
    }
}

// The bar and the handles answer only while the recording is armed.
TEST(Areas, HandlesDoNotAnswerWhileCapturing)
{
    AreaPtr root(kmt_record_area_new(0, 100, 300, 300));
    KmtArea* bar = kmt_top_bar_new();
    KmtArea* grip = kmt_resize_area_new(3);
    // Bar and grip both reach outside the root: the bar lies above y = 100, and the grip ends 5
    // beyond the corner (300, 300). The hit test therefore has to try the children even where the
    // root itself is missed.
    ASSERT_EQ(area_attach(bar, root.get(), KMT_TOP | KMT_LEFT, 0, -20), 1);
    ASSERT_EQ(area_attach(grip, root.get(), KMT_BOTTOM | KMT_RIGHT, 5, 5), 1);
    // State 1 is armed and state 2 is capturing. The outline changes the other way round from the
    // handles: 0 while they answer, 1 while they do not.
    area_set_state(root.get(), 1);
    EXPECT_EQ(area_hit(root.get(), 150, 90), bar);
    EXPECT_EQ(area_hit(root.get(), 303, 303), grip);
    EXPECT_EQ(kmt_graphic(root.get())->outline_width, 0);
    area_set_state(root.get(), 2);
    EXPECT_EQ(area_hit(root.get(), 150, 90), nullptr);
    EXPECT_EQ(area_hit(root.get(), 303, 303), nullptr);
    EXPECT_EQ(kmt_graphic(root.get())->outline_width, 1);
}

// Every class frees its own record: under AddressSanitizer a record freed as
// another class's is a size mismatch.
TEST(Areas, EachClassIsFreedAsItself)
{
    KmtArea* root = kmt_area_new(0, 0, 100, 100, 0, 0);
    KmtArea* made[] = {kmt_graphic_area_new(0, 0, 1, 1, 0, 0), kmt_record_area_new(0, 0, 9, 9),
                       kmt_play_area_new(0, 0, 9, 9, 3), kmt_top_bar_new(), kmt_bottom_bar_new(),
                       kmt_resize_area_new(5), kmt_recording_button_new(10, 7), kmt_recording_led_new(),
                       kmt_playing_button_new(10, 6), kmt_play_pause_new(), kmt_big_play_new()};
    for (KmtArea* a : made)
        ASSERT_EQ(area_attach(a, root, 0, 0, 0), 1);
    // A grandchild, so that freeing the root has to go down more than one level.
    KmtArea* nested = kmt_recording_led_new();
    ASSERT_EQ(area_attach(nested, made[1], 0, 0, 0), 1);
    // Freeing one child by itself must take it out of its parent's list, or freeing the root would
    // free it twice. Of the eleven attached, ten remain; the nested light is not counted because
    // only direct children are.
    area_free(&made[2]);
    EXPECT_EQ(made[2], nullptr);
    EXPECT_EQ(area_child_count(root), 10) << "a freed child leaves its parent";
    // This frees the other areas as well, so the remaining pointers in made must not be used
    // afterwards.
    area_free(&root);
    EXPECT_EQ(root, nullptr);
}

TEST(Areas, OverlaysTakeInputByMode)
{
    // The list takes over the area: overlays_free_all frees it below, so it is not held in an
    // AreaPtr.
    PtrArray* list = ptr_array_new(2);
    KmtArea* root = kmt_graphic_area_new(10, 10, 20, 20, 0, 1);
    ptr_array_push(list, root);
    const struct {
        int32_t mode, x, y;
        bool taken;
    } cases[] = {{0, 15, 15, false}, {1, 15, 15, true}, {1, 30, 30, false},
                 {2, 15, 15, false}, {2, 30, 30, true}, {3, 30, 30, true}};
    // Mode 0 takes nothing, mode 1 takes input inside the area and mode 2 takes it outside. Mode 3
    // takes the outside point as well.
    for (const auto& c : cases) {
        root->input_mode = c.mode;
        EXPECT_EQ(overlays_take_input(list, c.x, c.y), c.taken) << c.mode << " " << c.x;
    }
    EXPECT_FALSE(overlays_take_input(nullptr, 0, 0));
    // The areas are freed and the list is emptied, but the list itself stays and has to be freed
    // on its own.
    overlays_free_all(list);
    EXPECT_EQ(list->count, 0);
    ptr_array_free(list);
}

// ---- Recording through the C interface --------------------------------------------------------

struct Recording : ::testing::Test {
    static int64_t fixed_clock() { return 1700000000; }
    // The time source is set for the whole program, not for one document, so TearDown has to put
    // the default back for the tests that follow.
    void SetUp() override { clock_set_source(fixed_clock); }
    void TearDown() override { clock_set_source(nullptr); }

    // Members are initialised in the order they are declared, so doc has to stand before d. Both
    // are set before SetUp runs.
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();

    // Looked up anew on each call, because a stop removes the overlay; the result is then null,
    // which the tests use as the sign that it is gone.
    KmtArea* root() { return overlays_root_with_id(d->overlays, KMT_RECORD_ROOT); }
    // The move comes first, with no button down, so the pointer already stands at the place when
    // the press arrives.
    void click(int32_t x, int32_t y)
    {
        doc_pointer_move(d, 0, 0, x, y);
        doc_pointer_press(d, 1, 0, x, y);
        doc_pointer_release(d, 1, 0, x, y);
    }
    // The same button starts and ends the capture, so the effect depends on record_state. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void press_record()
    {
        KmtArea* button = area_find(root(), KMT_RECORD_BUTTON);
        ASSERT_NE(button, nullptr);
        click(button->x + button->width / 2, button->y + button->height / 2);
    }
    // A view point inside the recording area.
    void inside(int32_t* x, int32_t* y)
    {
        *x = root()->x + root()->width / 3;
        *y = root()->y + root()->height / 2;
    }
};

TEST_F(Recording, ArmMoveResizeAndStopWithoutStages)
{
    // Toggling only arms the recording: the overlay appears, and no stage is captured until the
    // record button is pressed.
    ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
    EXPECT_EQ(d->record_state, 1);
    EXPECT_NE(doc_take_all_dirty_flags(d) & 0x8000u, 0u);
    KmtArea* r = root();
    ASSERT_NE(r, nullptr);
    KmtArea* bar = area_find(r, KMT_RECORD_BAR);
    ASSERT_NE(bar, nullptr);
    const int32_t x0 = r->x, y0 = r->y, w0 = r->width;
    // Drag the bar by (30, 40).
    const int32_t bx = bar->x + 10, by = bar->y + 10;
    doc_pointer_move(d, 0, 0, bx, by);
    doc_pointer_press(d, 1, 0, bx, by);
    EXPECT_EQ(doc_get_cursor_shape(d), 2) << "the bar is held";
    // The whole area follows the bar, by exactly the distance the pointer has moved since the
    // press.
    doc_pointer_move(d, 1, 0, bx + 30, by + 40);
    doc_pointer_release(d, 1, 0, bx + 30, by + 40);
    EXPECT_EQ(r->x, x0 + 30);
    EXPECT_EQ(r->y, y0 + 40);
    EXPECT_EQ(bar->y, r->y - bar->height);
    double fx = 0, fy = 0;
    // The placement is kept in figure coordinates, so the view position has to be converted before
    // the two are compared.
    ASSERT_EQ(doc_view_to_figure(d, r->x, r->y, &fx, &fy), 1);
    EXPECT_DOUBLE_EQ(d->record_overlay[0], fx) << "the placement is stored";
    EXPECT_DOUBLE_EQ(d->record_overlay[1], fy);
    // Shrink by the bottom-right handle: never below 200 x 124.
    KmtArea* grip = nullptr;
    // The handles share one id, so area_find could return another of them; the anchor singles out
    // the bottom-right one.
    for (int32_t i = 0; i < area_child_count(r) && !grip; ++i)
        if (area_child(r, i)->id == KMT_RESIZE_HANDLE && area_child(r, i)->anchor == (KMT_BOTTOM | KMT_RIGHT))
            grip = area_child(r, i);
    ASSERT_NE(grip, nullptr);
    // The grip is taken on the root's corner, so a move to r->x + 250 gives a width of exactly
    // 250.
    const int32_t gx = grip->x + 5, gy = grip->y + 5;
    doc_pointer_move(d, 0, 0, gx, gy);
    doc_pointer_press(d, 1, 0, gx, gy);
    EXPECT_EQ(doc_get_cursor_shape(d), 3);
    doc_pointer_move(d, 1, 0, r->x + 250, r->y + 150);
    EXPECT_EQ(r->width, 250);
    EXPECT_EQ(r->height, 150);
    // A size of 100 by 60 is below the minimum and is ignored as a whole: the last accepted 250 by
    // 150 stays, instead of shrinking to 200 by 124.
    doc_pointer_move(d, 1, 0, r->x + 100, r->y + 60);
    EXPECT_EQ(r->width, 250) << "too narrow: kept";
    EXPECT_EQ(r->height, 150);
    doc_pointer_release(d, 1, 0, r->x + 100, r->y + 60);
    EXPECT_NE(w0, 0);
    // Stopping while armed makes nothing.
    const std::string before = figure_text(d);
    EXPECT_EQ(doc_stop_sequence_recording(d), 1);
    EXPECT_EQ(d->record_state, 0);
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(figure_text(d), before);
    // With nothing left to stop, a second call answers 0.
    EXPECT_EQ(doc_stop_sequence_recording(d), 0);
}

TEST_F(Recording, RecordPressedWithAnotherToolSelectsThePointerFirst)
{
    ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
    // With another tool active, the click on the record button must reach the overlay and not be
    // used by that tool.
    ASSERT_EQ(doc_select_tool(d, 38, 0, nullptr), 1);
    press_record();
    EXPECT_EQ(d->record_state, 2);
    EXPECT_EQ(d->figure->current_tool, TOOL_CMD_POINTER);
    EXPECT_EQ(d->steps->size(), 1u) << "the first stage";
    // Stopping after the first stage alone makes no sequence.
    press_record();
    EXPECT_EQ(d->record_state, 0);
    // Tool 142 is the one that waits for a click to place a new sequence; it must not be chosen
    // when there is nothing to replay.
    EXPECT_NE(d->figure->current_tool, 142);
}

TEST_F(Recording, PointsAreCapturedRewoundAndMadeASequence)
{
    // This point exists before the recording, so the rewind has something it must keep.
    obj_create_freepoint(d->figure->objects, 100.0, 100.0);  // far outside the area
    // A snapshot gives the objects their identifiers, as any capture does.
    doc_begin_modification(d, 0);
    doc_end_modification(d);
    const std::string before = figure_text(d);
    ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
    press_record();
    ASSERT_EQ(d->record_state, 2);
    int32_t x = 0, y = 0;
    inside(&x, &y);
    // In these tests each click with tool 38 inside the area adds a point and with it a stage.
    ASSERT_EQ(doc_select_tool(d, 38, 0, nullptr), 1);
    click(x, y);
    click(x + 40, y);
    EXPECT_GE(d->figure->objects->count, 3);
    EXPECT_EQ(d->steps->size(), 3u) << "the first stage and one per point";
    // While capturing, undo is not offered, even though the figure is changing.
    EXPECT_EQ(doc_can_undo(d), 0);
    KmtArea* r = root();
    // Read before the stop, because the overlay is gone afterwards and the corner is still needed
    // for the click that places the sequence.
    const int32_t left = r->x, top = r->y;
    press_record();
    EXPECT_EQ(d->record_state, 0);
    ASSERT_EQ(d->steps->size(), 3u);
    // Stage 0 is the state at the start; stage 1 holds the single click that made the first point.
    EXPECT_EQ((*d->steps)[1].inputs.size(), 1u);
    EXPECT_EQ((*d->steps)[1].inputs[0].type, SEQ_CLICK);
    EXPECT_TRUE((*d->steps)[0].has_orientation);
    EXPECT_FALSE((*d->steps)[1].has_orientation) << "same orientation as before";
    ASSERT_EQ(d->figure->current_tool, 142) << "the sequence-creation tool waits for its click";
    // Resetting the waiting tool leaves the figure alone, so its text can be compared with the one
    // from before. The recorded text must outlast the reset, since the next click places the
    // sequence from it.
    doc_reset_tool(d);
    EXPECT_EQ(figure_text(d), before) << "rewound byte for byte";
    ASSERT_NE(d->figure->tool_settings.sequence_text, nullptr);
    click(left + 5, top + 5);
    EXPECT_EQ(d->figure->current_tool, TOOL_CMD_POINTER) << "one click, then the pointer again";
    int32_t sequences = 0, buttons = 0;
    FigObject* sequence = nullptr;
    // One click makes two objects, the sequence and its button, so the whole list is walked and
    // both are counted.
    for (FigObject* o = d->figure->objects->first; o; o = o->next) {
        if (obj_sequence_data(o)) {
            sequence = o;
            ++sequences;
        }
        buttons += obj_is_sequence_button(o) ? 1 : 0;
    }
    EXPECT_EQ(sequences, 1);
    EXPECT_EQ(buttons, 1);
    ASSERT_NE(sequence, nullptr);
    char* name = nullptr;
    ASSERT_EQ(obj_get_sequence_name(sequence, &name), 1);
    // The sequence carries its XML, escaped, as its name. The name and the unescaped copy are
    // separate blocks, and each has to be freed here.
    char* xml = str_xml_unescape(name);
    mem_free(name);
    ASSERT_NE(xml, nullptr);
    RecordedSequence read;
    ASSERT_EQ(seq_read_xml(&read, xml), 1);
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(seq_write_xml(&read), std::string(xml)) << "read and written again gives the same text";
    // Loading goes the other way: it fills the document's steps and the figure's sequence block
    // from the text, and both must count 3 stages.
    EXPECT_EQ(seq_hook_load_xml(d->figure, xml), 1);
    EXPECT_EQ(d->steps->size(), 3u);
    ASSERT_NE(d->figure->sequence, nullptr);
    EXPECT_EQ(d->figure->sequence->stage_count, 3);
    mem_free(xml);
}

// Undo while stages are captured ends and rewinds the recording, and
// undoes nothing from before it.
TEST_F(Recording, UndoWhileCapturingTakesNothingFromBefore)
{
    // The begin and end pair makes the new point one undoable change, which gives the later undo
    // something it could wrongly take.
    doc_begin_modification(d, 0);
    obj_create_freepoint(d->figure->objects, 100.0, 100.0);
    ASSERT_EQ(doc_end_modification(d), 1);
    const std::string before = figure_text(d);
    ASSERT_EQ(doc_can_undo(d), 1);
    ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
    press_record();
    int32_t x = 0, y = 0;
    inside(&x, &y);
    doc_select_tool(d, 38, 0, nullptr);
    click(x, y);
    EXPECT_NE(figure_text(d), before);
    // The call is used up by ending the recording. It answers 1, yet the earlier change is still
    // there and can still be undone.
    EXPECT_EQ(doc_undo(d), 1);
    EXPECT_EQ(d->record_state, 0);
    EXPECT_EQ(figure_text(d), before);
    EXPECT_EQ(doc_can_undo(d), 1) << "the change before the recording stays";
    EXPECT_EQ(d->settings.undo_active, 1);
}

TEST_F(Recording, PageTurnAndSaveStopAndRewind)
{
    // A second page is needed so that the first round has somewhere to turn to.
    ASSERT_EQ(doc_append_page(d), 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        doc_goto_page(d, 1, 0);
        const std::string before = figure_text(d);
        ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
        press_record();
        int32_t x = 0, y = 0;
        inside(&x, &y);
        doc_select_tool(d, 38, 0, nullptr);
        click(x, y);
        // Round 0 leaves the page and round 1 writes the document; both have to stop the capture
        // and rewind it, so the captured point does not stay behind.
        if (round == 0) {
            doc_goto_page(d, 2, 0);
        } else {
            int32_t length = 0;
            char* text = nullptr;
            ASSERT_EQ(io_write_document(d, &length, &text, 0, 0, 0, 0, 0, 0), 1);
            mem_free(text);
        }
        EXPECT_EQ(d->record_state, 0);
        EXPECT_EQ(root(), nullptr);
        // The earlier text was taken on page 1, so that page is shown again before comparing.
        doc_goto_page(d, 1, 0);
        EXPECT_EQ(figure_text(d), before);
        EXPECT_NE(d->figure->current_tool, 142) << "no sequence from a forced stop";
    }
}

// Escape with the pointer tool ends a recording like its close button:
// rewound, and no sequence.
TEST_F(Recording, EscapeAndTheCloseButtonStopWithoutASequence)
{
    // Both rounds use the same document, so the second also shows that the first left nothing in
    // the way of a new recording.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string before = figure_text(d);
        ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
        press_record();
        int32_t x = 0, y = 0;
        inside(&x, &y);
        doc_select_tool(d, 38, 0, nullptr);
        click(x, y);
        click(x + 30, y);
        // The point tool is still active after the clicks, so the pointer tool is chosen first.
        doc_select_pointer_tool(d);
        if (round == 0) {
            EXPECT_TRUE(doc_key_press(d, ENGINE_KEY_ESCAPE, 0));
            doc_key_release(d, ENGINE_KEY_ESCAPE, 0);
        } else {
            KmtArea* close = area_find(root(), KMT_CLOSE_BUTTON);
            ASSERT_NE(close, nullptr);
            click(close->x + close->width / 2, close->y + close->height / 2);
        }
        EXPECT_EQ(d->record_state, 0);
        EXPECT_EQ(root(), nullptr);
        EXPECT_EQ(figure_text(d), before);
        EXPECT_EQ(d->figure->current_tool, TOOL_CMD_POINTER);
        // Three are the first stage and two clicks. The second round also ends with 3, so the
        // steps are replaced and not added to those of the round before.
        EXPECT_EQ(d->steps->size(), 3u) << "the stages are collected all the same";
    }
}

// A document closed while stages are captured frees its stages, its
// overlay tree and the figure's block (the leak checker watches).
TEST_F(Recording, ClosingWhileCapturingLeavesNothingBehind)
{
    ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
    press_record();
    int32_t x = 0, y = 0;
    inside(&x, &y);
    doc_select_tool(d, 38, 0, nullptr);
    click(x, y);
    ASSERT_EQ(d->record_state, 2);
    ASSERT_NE(d->figure->sequence, nullptr);
    // During the capture the stages are held in the figure's sequence block: the first stage and
    // at least the one from the click.
    EXPECT_GE(ptr_array_count(d->figure->sequence->committed), 2);
    // Deleted here, still in state 2, without a stop. After this d no longer points to a document,
    // and the fixture has nothing left to delete.
    doc.reset();
}

// Undo while armed ends the recording and then undoes as usual.
TEST_F(Recording, UndoWhileArmedEndsItAndUndoes)
{
    doc_begin_modification(d, 0);
    obj_create_freepoint(d->figure->objects, 100.0, 100.0);
    ASSERT_EQ(doc_end_modification(d), 1);
    ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
    // Unlike an undo while capturing, this one call does both: the recording ends and the point is
    // taken back, which leaves no objects.
    EXPECT_EQ(doc_undo(d), 1);
    EXPECT_EQ(d->record_state, 0);
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(d->figure->objects->count, 0);
}

// A failed area snapshot ends the recording and leaves the locks in force.
TEST_F(Recording, FailedSnapshotResumesTheLocks)
{
    obj_create_freepoint(d->figure->objects, 0.0, 0.0);
    ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
    ASSERT_NE(d->figure->sequence, nullptr);
    // Zero means the locks are in force. It is set by hand so that a begin which suspends them and
    // then fails has to bring this value back.
    d->figure->locks_suspended = 0;
    // The next allocation fails. The limit is lifted straight after the call, so the checks below
    // run with normal allocation.
    mem_fail_after(0);
    const int began = seq_capture_begin(d->figure, 0, 0, 500, 500, nullptr);
    mem_fail_after(-1);
    EXPECT_EQ(began, 0);
    EXPECT_EQ(d->figure->locks_suspended, 0);
    EXPECT_FALSE(seq_is_capturing(d->figure));
}

TEST(SequenceNumbers, SmallestFree)
{
    // The first gap counts, not the number after the largest: 1, 2, 4 gives 3, while 2, 3 and the
    // empty list both give 1.
    const struct {
        std::vector<int32_t> numbers;
        int32_t free;
    } cases[] = {{{1, 2, 4}, 3}, {{2, 3}, 1}, {{}, 1}};
    for (const auto& c : cases) {
        ObjectList* list = obj_list_new();
        for (int32_t n : c.numbers)
            ASSERT_NE(obj_create_sequence(list, n, "<sequence/>", 0, 0, 1, 1), nullptr);
        EXPECT_EQ(seq_next_number(list), c.free);
        obj_list_free(&list);
    }
}

// ---- Sequence XML from outside ----------------------------------------------------------------

std::string repeated(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

TEST(SequenceXml, HostileTextsAreReadOrRefused)
{
    // Builds a list of 33 ids, "1" followed by 32 times ",1". The text that holds it must be
    // refused as a whole, not read with a shortened list.
    std::string ids33 = "1";
    for (int i = 1; i < 33; ++i)
        ids33 += ",1";
    const std::string vars33 =
        "<sequence><step><inputs><input type=\"calc\" id_calc_vars=\"" + ids33 + "\"/></inputs></step></sequence>";
    // The flag says whether the text is accepted. An unknown input type, a number too large for
    // its field, nan or infinity, and 5000 nested elements are all read; the overlong list, an
    // unclosed element and plain text are not.
    const struct {
        std::string text;
        bool read;
    } cases[] = {
        {vars33, false},
        {"<sequence><step><inputs><input type=\"warp\"/></inputs></step></sequence>", true},
        {"<sequence><step><inputs><input type=\"click\" id=\"99999999999999999999\"/></inputs></step></sequence>", true},
        {"<sequence><step azimuth=\"nan\" elevation=\"inf\"><inputs><input type=\"move\" x=\"1e999\"/></inputs></step></sequence>", true},
        {repeated("<a>", 5000) + repeated("</a>", 5000), true},
        {"<sequence><step>", false},
        {"not xml at all <", false},
    };
    // One document takes all the texts, so a refused text must also clear the steps left by an
    // accepted one before it.
    DocPtr doc = make_doc();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const int read = seq_hook_load_xml(doc->figure, c.text.c_str());
        EXPECT_EQ(read != 0, c.read);
        if (!read) {
            EXPECT_TRUE(doc->steps->empty()) << "a refused text leaves no steps";
        }
        std::string out;
        const char* none = nullptr;
        // The answer is not checked here; the call only has to get through the same odd texts
        // without a crash or a leak.
        seq_hook_replace_texts(doc->figure, &out, c.text.c_str(), &none, 1);
    }
    std::string out = "x";
    // A null entry keeps the step's own figure, so only the first is replaced. The new text is put
    // in as plain content: it reads back with its tags, whereas the untouched second step reads
    // back as b.
    const char* texts[] = {"<figure>A</figure>", nullptr};
    const std::string two = "<sequence><step><figure>a</figure></step><step><figure>b</figure></step></sequence>";
    ASSERT_EQ(seq_hook_replace_texts(doc->figure, &out, two.c_str(), texts, 2), 1);
    RecordedSequence back;
    ASSERT_EQ(seq_read_xml(&back, out.c_str()), 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].figure, "<figure>A</figure>");
    EXPECT_EQ(back[1].figure, "b");
    // One text for two steps is refused, and the output that still held the last result is
    // emptied.
    EXPECT_EQ(seq_hook_replace_texts(doc->figure, &out, two.c_str(), texts, 1), 0);
    EXPECT_EQ(out, "");
}

}  // namespace

namespace {

// ---- Where the player aims -----------------------------------------------------------------

TEST(Anchors, CircleOnItsLineOrInside)
{
    const Vec2 origin{0, 0};
    Vec2 at{};
    ASSERT_EQ(seq_circle_anchor(&origin, 2, 0, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, 2);
    EXPECT_DOUBLE_EQ(at.y, 0);
    // With the flag set the point is half a radius along both axes: (1, 1) is about 1.41 from the
    // centre, well inside radius 2.
    ASSERT_EQ(seq_circle_anchor(&origin, 2, 1, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, 1);
    EXPECT_DOUBLE_EQ(at.y, 1);
    // A negative radius has no circle to aim at and is refused.
    EXPECT_EQ(seq_circle_anchor(&origin, -1, 0, &at), 0);
}

TEST(Anchors, RotationHandles)
{
    // At length 4 the handle sits 0.4 before the end when interactive and 0.16 before it
    // otherwise: 3.6 and 3.84. At length 0.5 both give 0.4, four fifths of the length, so the
    // handle does not slide back close to the centre.
    const struct {
        double length;
        int interactive;
        double x;
    } cases[] = {{4, 1, 3.6}, {4, 0, 3.84}, {0.5, 1, 0.4}, {0.5, 0, 0.4}};
    const Vec2 centre{0, 0};
    for (const auto& c : cases) {
        const Vec2 end{c.length, 0};
        Vec2 at{};
        ASSERT_EQ(seq_rotation_handle_at(&centre, &end, c.interactive, &at), 1);
        EXPECT_NEAR(at.x, c.x, 1e-12) << c.length << " " << c.interactive;
        EXPECT_DOUBLE_EQ(at.y, 0);
    }
    Vec2 at{};
    // With the end on the centre there is no direction to place a handle in, so the call answers
    // 0.
    EXPECT_EQ(seq_rotation_handle_at(&centre, &centre, 0, &at), 0);
    // A vector turns about its tail.
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    ObjectList* list = doc->figure->objects;
    FigObject* tail = obj_create_freepoint(list, 0, 0);
    FigObject* head = obj_create_freepoint(list, 4, 0);
    FigObject* vector = obj_create_vector2pts(list, tail, head);
    ASSERT_NE(vector, nullptr);
    // The vector is as long as the segment of 4 above, so the handle that is not interactive lies
    // at 3.84 again.
    ASSERT_EQ(seq_rotation_anchor(doc->figure, vector, 0, 0, &at), 1);
    EXPECT_NEAR(at.x, 3.84, 1e-12);
    // A quarter turn about the tail carries (3.84, 0) to (0, 3.84). The comparison allows 1e-12,
    // because the cosine of this angle does not come out as exactly zero.
    ASSERT_EQ(seq_rotation_anchor(doc->figure, vector, 1, 1.5707963267948966, &at), 1);
    EXPECT_NEAR(at.x, 0, 1e-12);
    EXPECT_NEAR(at.y, 3.84, 1e-12);
    // A free point has nothing to turn and is refused.
    EXPECT_EQ(seq_rotation_anchor(doc->figure, tail, 0, 0, &at), 0);
}

TEST(Anchors, ObjectsOfTheFigure)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    ObjectList* list = doc->figure->objects;
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 2, 0);
    FigObject* segment = obj_create_segment(list, a, b);
    FigObject* circle = obj_create_circle2pts(list, a, b);
    Vec2 at{};
    ASSERT_EQ(seq_object_anchor(doc->figure, b, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, 2);
    // The segment is aimed at in its middle, (0 + 2) / 2 = 1, and the circle about a on its line
    // at angle zero, which is where b lies.
    ASSERT_EQ(seq_object_anchor(doc->figure, segment, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, 1);
    ASSERT_EQ(seq_object_anchor(doc->figure, circle, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, 2);
    EXPECT_DOUBLE_EQ(at.y, 0);
}

// The degree key has no area of its own: the pointer aims at the
// expression.
TEST(Anchors, CalculatorKeys)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    // The calculator comes into the figure through its tool, so it can only be read from the
    // figure after this call.
    ASSERT_EQ(doc_select_tool(doc.get(), TOOL_CMD_CALCULATOR, 0, nullptr), 1);
    FigObject* calculator = doc->figure->calculator_object;
    ASSERT_NE(calculator, nullptr);
    const CalculatorData* data = calc_data(calculator);
    // The expected points are worked out from the areas the calculator reports, so the test does
    // not depend on its layout.
    const CalcArea* expression = calc_find_area(data, CALC_AREA_EXPRESSION);
    const CalcArea* plus = calc_find_area(data, CALC_KEY_PLUS);
    ASSERT_TRUE(expression && plus);
    Vec2 at{};
    ASSERT_EQ(seq_calc_key_anchor(data, CALC_KEY_DEGREE, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, (expression->left + expression->right) / 2);
    EXPECT_DOUBLE_EQ(at.y, (expression->bottom + expression->top) / 2);
    // A key with an area of its own is aimed at in the middle of that area.
    ASSERT_EQ(seq_calc_key_anchor(data, CALC_KEY_PLUS, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, (plus->left + plus->right) / 2);
    // Without calculator data there are no areas to search, and the call answers 0.
    EXPECT_EQ(seq_calc_key_anchor(nullptr, CALC_KEY_PLUS, &at), 0);
}

}  // namespace
