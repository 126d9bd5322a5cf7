// The document record: creation per profile, defaults, null answers and the
// thin entry points.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/history.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/event_script.h"

namespace {

// Frees through doc_delete, because a DocRecord is not made with new and a plain delete would pass
// by what the record owns. The int that doc_delete returns is dropped here; tests that check it
// call the function themselves.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

TEST(DocRecord, EachProfileGetsItsMaskAndIsFreedWhole)
{
    struct Case {
        int32_t profile;
        int32_t mask;
        int32_t untouched;
    };
    // The masks are sets of bits: 159 is 0x9F (bits 0 to 4 and 7), 480 is 0x1E0 (bits 5 to 8) and
    // 512 is bit 9 alone. Profile 3 is the one row that expects the untouched mark.
    const Case cases[] = {{0, 0, 0}, {1, 512, 0}, {2, 159, 0}, {3, 480, 1}};
    for (const Case& c : cases) {
        // A raw pointer instead of DocPtr, because the answer of doc_delete is itself checked at
        // the end of the round.
        DocRecord* doc = doc_create(c.profile);
        ASSERT_NE(doc, nullptr) << c.profile;
        Figure* fig = doc_get_figure(doc);
        ASSERT_NE(fig, nullptr);
        EXPECT_EQ(fig->permissions, c.mask) << c.profile;
        EXPECT_EQ(doc_get_profile(doc), c.profile);
        EXPECT_EQ(doc->untouched, c.untouched) << c.profile;
        // Figure and record point at each other: doc_get_figure leads one way and fig->document
        // the other, so code that holds just the figure can still reach its record.
        EXPECT_EQ(fig->document, doc);
        EXPECT_EQ(fig->view_3d, 1);
        EXPECT_EQ(fig->y_down, 1);
        EXPECT_NE(fig->document_hooks.default_style, nullptr);
        EXPECT_NE(fig->event_hooks.action, nullptr);
        EXPECT_EQ(doc_delete(doc), 1);
    }
}

TEST(DocRecord, NewTranslatorDocumentLetsOnlyPageEntryThrough)
{
    DocPtr doc(doc_create(DOC_PROFILE_TRANSLATOR));
    Figure* fig = doc_get_figure(doc.get());
    EXPECT_EQ(fig->permissions, 159);
    EXPECT_STREQ(fig->event_filter, "onEnter");
    DocPtr creator(doc_create(DOC_PROFILE_CREATOR));
    // The filter belongs to the translator profile. A creator's figure has a null pointer there,
    // not an empty string, so readers of event_filter must allow for null.
    EXPECT_EQ(doc_get_figure(creator.get())->event_filter, nullptr);
}

// Setting a profile later must give the same mask and filter as creating the document with it, and
// leaving the translator profile must take the filter away again.
TEST(DocRecord, ProfileChangeSetsMaskAndTranslatorFilter)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    ASSERT_EQ(doc_set_profile(doc.get(), DOC_PROFILE_TRANSLATOR), 1);
    EXPECT_EQ(fig->permissions, 159);
    EXPECT_STREQ(fig->event_filter, "onEnter");
    // A profile number without a mask of its own is accepted and stored as given: the call answers
    // 1, the mask falls to 0 and the filter becomes null, while doc_get_profile reports 7.
    ASSERT_EQ(doc_set_profile(doc.get(), 7), 1);
    EXPECT_EQ(fig->permissions, 0);
    EXPECT_EQ(fig->event_filter, nullptr);
    EXPECT_EQ(doc_get_profile(doc.get()), 7);
}

TEST(DocRecord, NewRecordHasItsDefaults)
{
    DocPtr doc(doc_create(DOC_PROFILE_EDITOR));
    const DocSettings& s = doc->settings;
    // Two parallel arrays let one loop check the settings and name the failing index. The order
    // must match expected: index 5 is pagesbrowser (0) and index 6 is autosave (1), so a setting
    // added in one array needs its value at the same place in the other.
    const int32_t settings[] = {s.realistic, s.level,     s.tooltips,         s.undoredo,        s.undo_active, s.pagesbrowser,
                                s.autosave,  s.turnpage_enabled, s.turnpage_active, s.rtl, s.arrows, s.animated};
    const int32_t expected[] = {1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_EQ(settings[i], expected[i]) << "setting " << i;
    EXPECT_DOUBLE_EQ(doc->idle_redraw_interval, 100.0);
    // 100.0 / 3.0 has no exact binary form, hence the comparison with a few units of rounding
    // allowed. Zeros and whole numbers below are exact and use EXPECT_EQ.
    EXPECT_DOUBLE_EQ(doc->animation_redraw_interval, 100.0 / 3.0);
    EXPECT_EQ(doc->last_tick, 0.0);
    EXPECT_EQ(doc->start_azimuth, 0.0);
    EXPECT_EQ(doc->start_elevation, 90.0);
    EXPECT_EQ(doc->start_calculator.mode, 1);
    EXPECT_EQ(doc->start_calculator.settable_mode, 1);
    EXPECT_EQ(doc->start_calculator.precision, 2);
    EXPECT_EQ(doc->properties.score, -1);
    EXPECT_EQ(doc->current_page, 1u) << "an editor's document starts on its one page";
    ASSERT_NE(doc->undo_history, nullptr);
    ASSERT_NE(doc->capture_history, nullptr);
    EXPECT_EQ(doc->undo_history->slot_count, 3);
    EXPECT_NE(doc->resources, nullptr);
    EXPECT_STREQ(doc->default_font_face, "Arial");
    EXPECT_EQ(doc->default_font_size, 18);
    EXPECT_DOUBLE_EQ(doc->page_width, 21.0);
    EXPECT_DOUBLE_EQ(doc->page_height, 14.85);
    // Just these two bits are masked out and tested, so other dirty bits that a creation may leave
    // do not matter here.
    EXPECT_EQ(doc->dirty & uint32_t(DIRTY_NEXT_PAGE | DIRTY_PREVIOUS_PAGE), 0u) << "no page turn to report";
}

TEST(DocRecord, CreatorsAndTranslatorsGetTheDefaultStyles)
{
    // One expected entry of default_styles. The slot member is the index into that array; the
    // other members are compared with the DocStyleSlot fields of similar name.
    struct Row {
        int32_t slot;
        int32_t pointshape, arrowshape, pensize;
        double pen[4];
        int32_t filled;
        double fill[4];
    };
    const Row rows[] = {
        {0, 2, 0, 2, {0.8, 0.2, 0.2, 1}, 0, {0.8, 0.2, 0.2, 0.5}},
        {1, 0, 2, 2, {0, 0, 1, 1}, 0, {0, 0, 0, 0}},
        {21, 0, 0, 2, {41 / 255.0, 171 / 255.0, 226 / 255.0, 1}, 0, {0.92, 0.92, 0.92, 1}},
        {25, 0, 0, 2, {0.5, 0.5, 0.5, 0.3}, 1, {0.8, 0.8, 0.8, 0.1}},
        {30, 2, 0, 2, {0, 0, 1, 1}, 0, {0, 0, 1, 0.1}},
        {31, 0, 0, 2, {1, 0.1, 0.1, 1}, 1, {1, 0.1, 0.1, 0.2}},
    };
    // The same rows serve all four profiles. For 0 and 2 the table values are expected; for 1 and
    // 3 each expectation turns into zero, so those documents must leave the slots blank instead of
    // merely differing from the table.
    for (int32_t profile : {0, 1, 2, 3}) {
        DocPtr doc(doc_create(profile));
        bool styled = profile == 0 || profile == 2;
        for (const Row& row : rows) {
            const DocStyleSlot& slot = doc->default_styles[row.slot];
            EXPECT_EQ(slot.pointshape, styled ? row.pointshape : 0) << profile << " slot " << row.slot;
            EXPECT_EQ(slot.arrowshape, styled ? row.arrowshape : 0) << profile << " slot " << row.slot;
            EXPECT_EQ(slot.pensize, styled ? row.pensize : 0) << profile << " slot " << row.slot;
            // The filled flag and the fill colour are independent: slot 0 expects filled 0 and
            // still a colour of (0.8, 0.2, 0.2, 0.5), so a style that is switched to filled later
            // already has its colour.
            EXPECT_EQ(slot.filled, styled ? row.filled : 0) << profile << " slot " << row.slot;
            for (int i = 0; i < 4; ++i) {
                EXPECT_DOUBLE_EQ(slot.pencolor[i], styled ? row.pen[i] : 0.0) << profile << " slot " << row.slot;
                EXPECT_DOUBLE_EQ(slot.fillcolor[i], styled ? row.fill[i] : 0.0) << profile << " slot " << row.slot;
            }
        }
    }
}

TEST(DocRecord, NullDocumentAnswers)
{
    // Starts at 5 so that the reset to 0 checked below can be seen; a count left alone would still
    // hold 5.
    int32_t count = 5;
    int32_t flags[DOC_MCQ_MAX_RESPONSES] = {};
    // Without a document the profile reads as 3, the number whose documents get mask 480, and not
    // as 0, which is a real profile too.
    EXPECT_EQ(doc_get_profile(nullptr), 3);
    EXPECT_TRUE(doc_selection_is_empty(nullptr));
    EXPECT_TRUE(doc_current_layer_is_empty(nullptr));
    EXPECT_EQ(doc_delete(nullptr), 0);
    EXPECT_EQ(doc_get_figure(nullptr), nullptr);
    EXPECT_EQ(doc_set_location(nullptr, "x"), 0);
    EXPECT_EQ(doc_set_profile(nullptr, 0), 0);
    EXPECT_EQ(doc_deselect_all(nullptr), 0);
    EXPECT_EQ(doc_get_cursor_shape(nullptr), 0);
    EXPECT_EQ(doc_set_number_decimals(nullptr, 2), 0);
    EXPECT_EQ(doc_get_mcq_correct_responses(nullptr, &count, flags), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(doc_begin_modification(nullptr, 0), 0);
    // The command is present and the document is null, which answers 0. The opposite case, a null
    // command with a real document, answers 1 in ActionRequestsQueueInOrder.
    EXPECT_EQ(doc_queue_action_request("a", nullptr, "onClick", ""), 0);
    // There is no answer to compare; the call has to return without touching the null record.
    doc_destroy(nullptr);
}

TEST(DocRecord, TextsAreCopiesAndMediaNamesRestart)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    char path[] = "/tmp/a.vkd";
    ASSERT_EQ(doc_set_location(doc.get(), path), 1);
    // Changing the caller's buffer after the call shows that the record holds its own copy: a
    // stored pointer would now read "Xtmp/a.vkd".
    path[0] = 'X';
    EXPECT_STREQ(doc->location, "/tmp/a.vkd");
    // Null is a valid location: it clears the text and still answers 1, unlike a null document,
    // which answers 0.
    ASSERT_EQ(doc_set_location(doc.get(), nullptr), 1);
    EXPECT_EQ(doc->location, nullptr);
    ASSERT_EQ(doc_set_window_context(doc.get(), "layout"), 1);
    EXPECT_STREQ(doc_get_window_context(doc.get()), "layout");
    ASSERT_EQ(doc_clear_window_context(doc.get()), 1);
    EXPECT_EQ(doc_get_window_context(doc.get()), nullptr);
    ASSERT_EQ(doc_reset_media_names(doc.get()), 1);
    // The list takes a heap string from str_dup, since its entries are released together with it.
    // The second reset then meets a list with one entry and must bring the count back to 0 with
    // room for 8.
    ptr_array_push(doc->media_names, str_dup("a"));
    ASSERT_EQ(doc_reset_media_names(doc.get()), 1);
    EXPECT_EQ(doc->media_names->count, 0);
    EXPECT_EQ(doc->media_names->capacity, 8);
    // What the record owns goes with it.
    ptr_array_push(doc->media_names, str_dup("kept until the record goes"));
    doc->properties.title = str_dup("title");
    doc->properties.type_generation_list = str_dup("list");
    doc->message.data = str_dup("message");
    int host = 0;
    doc_set_host(doc.get(), &host);
    // The host is an opaque pointer to the record: the same address has to come back, whatever it
    // points at.
    EXPECT_EQ(doc_get_host(doc.get()), &host);
}

TEST(DocRecord, SelectionEntryPointsRaiseTheirBits)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    EXPECT_TRUE(doc_selection_is_empty(doc.get()));
    EXPECT_TRUE(doc_current_layer_is_empty(doc.get())) << "no pages";

    struct Case {
        const char* name;
        int (*call)(DocRecord*);
        uint32_t bits;
    };
    // Each row lists the exact set of bits its call raises: 0x201 is 0x200 with 0x1, and 0x3 is
    // 0x2 with 0x1, so 0x1 is common to all four. The lambda captures nothing and therefore fits
    // the function pointer while supplying the layer number.
    const Case cases[] = {
        {"deselect", doc_deselect_all, 0x201},
        {"hover", doc_clear_hover, 0x1},
        {"designation", doc_clear_designation, 0x3},
        {"layer", [](DocRecord* d) { return doc_select_layer_objects(d, 1); }, 0x201},
    };
    for (const Case& c : cases) {
        doc->dirty = 0;
        // Set again before each call, so the check after the loop speaks about the last row. The
        // layer row has to stay last for that check to mean anything.
        fig->locks_suspended = 1;
        EXPECT_EQ(c.call(doc.get()), 1) << c.name;
        EXPECT_EQ(doc->dirty, c.bits) << c.name;
    }
    EXPECT_EQ(fig->locks_suspended, 0) << "selecting a layer lifts the suspension";

    fig->current_tool = 44;
    doc->dirty = 0;
    // With another tool current the call still answers 1 but raises no bit, so the return value
    // does not tell whether a selection took place.
    EXPECT_EQ(doc_select_layer_objects(doc.get(), 1), 1);
    EXPECT_EQ(doc->dirty, 0u) << "only the pointer tool selects a layer";
}

TEST(DocRecord, CursorShapeFollowsPlaybackThenFigure)
{
    DocPtr doc(doc_create(DOC_PROFILE_PLAYER));
    // The figure's own cursor is handed through while nothing plays. Once play_state is 2 the
    // answer is 1, although pointer.cursor still holds 12.
    doc->figure->pointer.cursor = 12;
    EXPECT_EQ(doc_get_cursor_shape(doc.get()), 12);
    doc->play_state = 2;
    EXPECT_EQ(doc_get_cursor_shape(doc.get()), 1);
}

TEST(DocRecord, BracketOpensAndClosesWithoutUndoStep)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    EXPECT_EQ(doc_modification_open(doc.get()), 0);
    EXPECT_EQ(doc_begin_modification(doc.get(), 0), 1);
    EXPECT_EQ(doc_modification_open(doc.get()), 1);
    // An answer of 0 means that no undo step was made, not that the bracket is still open: the
    // next lines find it closed and the undo list still null.
    EXPECT_EQ(doc_end_modification(doc.get()), 0) << "nothing changed";
    EXPECT_EQ(doc_modification_open(doc.get()), 0);
    EXPECT_EQ(doc->undo_history->undo, nullptr);

    doc->settings.undoredo = 0;
    doc_set_profile(doc.get(), DOC_PROFILE_PLAYER);
    EXPECT_EQ(doc_begin_modification(doc.get(), 0), 0) << "a player without undo records nothing";
}

TEST(DocRecord, ActionRequestsQueueInOrder)
{
    DocPtr doc(doc_create(DOC_PROFILE_PLAYER));
    // A new record may already carry dirty bits. Taking them first lets the checks below compare
    // the whole word.
    doc_take_all_dirty_flags(doc.get());
    // A null command answers 1 but queues nothing: action_requests stays null and no bit is
    // raised. The list first exists after a request with a command.
    EXPECT_EQ(doc_queue_action_request(nullptr, doc.get(), "onClick", "x"), 1);
    EXPECT_EQ(doc->action_requests, nullptr);
    EXPECT_EQ(doc->dirty, 0u);
    ASSERT_EQ(doc_queue_action_request("goto_page", doc.get(), "onClick", "next"), 1);
    ASSERT_EQ(doc_queue_action_request("play_sound", doc.get(), "onUp", nullptr), 1);
    EXPECT_EQ(doc->dirty, uint32_t(DIRTY_ACTIONS));
    ASSERT_EQ(ptr_array_count(doc->action_requests), 2);
    const char* commands[] = {"goto_page", "play_sound"};
    for (int32_t i = 0; i < 2; ++i) {
        // Each call adds an EventScript of its own with one command, and the items keep the order
        // of the calls. Two requests share the one DIRTY_ACTIONS bit, so a reader has to go
        // through the whole list.
        const EventScript* request = static_cast<const EventScript*>(doc->action_requests->items[i]);
        ASSERT_EQ(act_script_command_count(request), 1);
        EXPECT_STREQ(act_script_command_name(request, 0), commands[i]);
    }
}

} // namespace

namespace {

TEST(DocRecord, SelectionCommandsActOnTheSelectedObjectsOnly)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    FigObject* chosen = obj_create_freenumber(fig->objects, 1.5);
    FigObject* other = obj_create_freenumber(fig->objects, 2.5);
    ASSERT_TRUE(chosen && other);
    ASSERT_EQ(fig_register_object(chosen, fig), 1);
    ASSERT_EQ(fig_register_object(other, fig), 1);
    // This puts other on layer 2 and leaves chosen off it, which is what lets the layer selection
    // below tell the two apart.
    obj_add_layer(other, 2);

    ASSERT_EQ(doc_select_layer_objects(doc.get(), 2), 1);
    EXPECT_FALSE(obj_is_selected(fig, chosen));
    EXPECT_TRUE(obj_is_selected(fig, other));
    EXPECT_FALSE(doc_selection_is_empty(doc.get()));

    // The layer step left other selected. Clearing first and then selecting chosen swaps the
    // selection, so the decimals must change on chosen alone.
    fig_select_all(fig, 0, 0);
    fig_select_object(fig, chosen, 1);
    int32_t before = obj_number_value(other)->decimals;
    doc->dirty = 0;
    ASSERT_EQ(doc_set_number_decimals(doc.get(), 3), 1);
    EXPECT_EQ(obj_number_value(chosen)->decimals, 3);
    EXPECT_EQ(obj_number_value(other)->decimals, before);
    EXPECT_EQ(doc_get_number_decimals(doc.get()), 3);
    EXPECT_EQ(doc->dirty, uint32_t(DIRTY_CONTENT));
    EXPECT_EQ(doc_modification_open(doc.get()), 0) << "the bracket is closed";
    // A negative count is refused with 0 before anything is written, so chosen keeps its 3
    // decimals.
    EXPECT_EQ(doc_set_number_decimals(doc.get(), -1), 0);
    EXPECT_EQ(obj_number_value(chosen)->decimals, 3);
    EXPECT_EQ(doc_is_coordsystem_clipping(doc.get()), 0) << "no grid or axis selected";

    ASSERT_EQ(doc_deselect_all(doc.get()), 1);
    EXPECT_TRUE(doc_selection_is_empty(doc.get()));
    EXPECT_EQ(doc_get_number_decimals(doc.get()), 0);
}

// Every allocation of a creation may fail; none leaves anything behind.
TEST(DocRecord, CreationSurvivesEveryFailedAllocation)
{
    for (int32_t profile : {0, 2, 3}) {
        DocRecord* doc = nullptr;
        int64_t failures = 0;
        // Each round lets one more allocation through before the failure, until a creation
        // succeeds. The increment also runs after the successful round, so failures ends one above
        // the number of failed tries.
        for (; failures < 10000 && !doc; ++failures) {
            mem_fail_after(failures);
            doc = doc_create(profile);
            // Switched off straight after the call, so that the checks, the next profile and
            // doc_delete run with allocations working again.
            mem_fail_after(-1);
        }
        ASSERT_NE(doc, nullptr) << profile;
        EXPECT_GT(failures, 10) << "the walk reaches the figure and the set-up";
        EXPECT_EQ(doc_get_figure(doc)->permissions, profile == 3 ? 480 : profile == 2 ? 159 : 0);
        doc_delete(doc);
    }
}

} // namespace
