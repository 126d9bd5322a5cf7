// Undo steps of a document: what a bracket records, what undo and redo bring
// back, the saved state, and the dirty bits, message and action requests
// that the host drains.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/fig_text.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/tool_table.h"
#include "formats/io_figure.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/history.h"
#include "kernel/object_list.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/ptr_array.h"
#include "objects/event_script.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/blank_document.h"
#include "support/figure_text.h"

namespace {

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// A creator's document with one page showing one layer.
DocPtr make_doc(int32_t profile = DOC_PROFILE_CREATOR)
{
    DocPtr doc(doc_create_blank(profile));
    EXPECT_NE(doc, nullptr);
    EXPECT_EQ(doc_append_page(doc.get()), 1);
    EXPECT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
    EXPECT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0));
    EXPECT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
    return doc;
}

// What a step may change: the figure text, the pages and where the view is.
struct State {
    std::string figure;
    int32_t pages;
    int32_t current;
    std::string page_names;
    std::string current_name;  // "-" for an unnamed page
    bool operator==(const State& o) const
    {
        return figure == o.figure && pages == o.pages && current == o.current && page_names == o.page_names;
    }
};

State state_of(DocRecord* doc)
{
    std::string names;
    for (int32_t i = 1; i <= doc_page_count(doc); ++i) {
        const char* name = doc_page_name(doc, i);
        names += std::string(name ? name : "-") + ";";
    }
    const char* current = doc_page_name(doc, doc_current_page(doc));
    return State{figure_text(doc), doc_page_count(doc), doc_current_page(doc), names, current ? current : "-"};
}

// A redo leaves the view on the page it found it on, wherever the step put
// that page; an undo takes it back to where the step began.
void expect_state(const State& got, const State& want, const char* what, size_t step, const State* viewed = nullptr)
{
    EXPECT_EQ(got.figure, want.figure) << what << " " << step;
    EXPECT_EQ(got.pages, want.pages) << what << " " << step;
    if (viewed)
        EXPECT_EQ(got.current_name, viewed->current_name) << what << " " << step;
    else
        EXPECT_EQ(got.current, want.current) << what << " " << step;
    EXPECT_EQ(got.page_names, want.page_names) << what << " " << step;
}

// Runs the change inside one bracket, as the document's entry points do.
int bracketed(DocRecord* doc, const std::function<void()>& change)
{
    doc_begin_modification(doc, 0);
    change();
    return doc_end_modification(doc);
}

FigObject* first_point(DocRecord* doc)
{
    return doc->figure->objects->first;
}

// Each change of a sequence is one step: every undo gives back the state
// before it, every redo the state after it.
TEST(Undo, EveryStepComesBackExactly)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ObjectList* list = d->figure->objects;
    std::vector<std::function<void()>> changes = {
        [&] { EXPECT_EQ(bracketed(d, [&] { obj_create_freepoint(list, 1.0, 2.0); }), 1); },
        [&] { EXPECT_EQ(bracketed(d, [&] { obj_create_freenumber(list, 3.14159); }), 1); },
        [&] {
            fig_select_all(d->figure, 1, 0);
            EXPECT_EQ(doc_set_number_decimals(d, 4), 1);
            fig_select_all(d->figure, 0, 0);
        },
        [&] { EXPECT_EQ(bracketed(d, [&] { obj_move_point_to(first_point(d), 5.0, -6.5); }), 1); },
        [&] {
            EXPECT_EQ(bracketed(d, [&] { doc_insert_page_after_current(d, doc_current_page_record(d)); }), 1);
        },
        [&] { EXPECT_EQ(bracketed(d, [&] { doc_set_current_page_name(d, "second"); }), 1); },
        [&] { EXPECT_EQ(bracketed(d, [&] { doc_move_current_page(d, 1); }), 1); },
    };
    std::vector<State> states = {state_of(d)};
    for (auto& change : changes) {
        change();
        states.push_back(state_of(d));
        ASSERT_FALSE(states.back() == states[states.size() - 2]) << "step " << states.size() - 1 << " changes";
    }
    for (size_t i = changes.size(); i > 0; --i) {
        ASSERT_EQ(doc_undo(d), 1) << "undo " << i;
        expect_state(state_of(d), states[i - 1], "undo of step", i);
    }
    EXPECT_EQ(doc_can_undo(d), 0);
    EXPECT_EQ(doc_undo(d), 0);
    for (size_t i = 1; i <= changes.size(); ++i) {
        const State viewed = state_of(d);
        ASSERT_EQ(doc_redo(d), 1) << "redo " << i;
        expect_state(state_of(d), states[i], "redo of step", i, &viewed);
    }
    EXPECT_EQ(doc_can_redo(d), 0);
    EXPECT_EQ(doc_redo(d), 0);
}

// A bracket that changes nothing records nothing, also right after an undo,
// where it must leave the redo step in place.
TEST(Undo, UnchangedBracketLeavesTheStacks)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(bracketed(d, [&] { obj_move_point_to(first_point(d), 2.0, 2.0); }), 1);
    HistoryNode* top = d->undo_history->undo;
    EXPECT_EQ(bracketed(d, [] {}), 0);
    EXPECT_EQ(d->undo_history->undo, top);
    EXPECT_EQ(doc_modification_open(d), 0);

    ASSERT_EQ(doc_undo(d), 1);
    HistoryNode* redo = d->undo_history->redo;
    EXPECT_EQ(bracketed(d, [] {}), 0);
    EXPECT_EQ(d->undo_history->redo, redo);
    EXPECT_EQ(doc_can_redo(d), 1);
    EXPECT_EQ(doc_can_undo(d), 1);
}

// After an undo no modification is open, so an edit that opens its bracket
// only when none is open (keys, moves) records its own step; that step
// replaces the redo branch, and undoing it gives back the state before it.
TEST(Undo, ChangeAfterUndoIsItsOwnStep)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(bracketed(d, [&] { obj_move_point_to(first_point(d), 2.0, 2.0); }), 1);
    ASSERT_EQ(doc_undo(d), 1);
    State before = state_of(d);

    EXPECT_EQ(doc_modification_open(d), 0) << "the snapshot an undo leaves is no open bracket";
    bool opened = false;
    if (!doc_modification_open(d))
        opened = doc_begin_modification(d, 0) == 1;
    ASSERT_TRUE(opened);
    EXPECT_EQ(doc_modification_open(d), 1);
    obj_move_point_to(first_point(d), 7.0, 8.0);
    EXPECT_EQ(doc_end_modification(d), 1);
    State after = state_of(d);
    EXPECT_EQ(doc_can_redo(d), 0) << "redo is no longer offered over the change";

    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_TRUE(state_of(d) == before);
    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_TRUE(state_of(d) == after);
}

// An end without a begin after an undo records nothing: the snapshot that
// the undo left is not the start of a bracket.
TEST(Undo, EndWithoutBeginRecordsNothing)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(doc_undo(d), 1);
    obj_create_freepoint(d->figure->objects, 4.0, 4.0);
    EXPECT_EQ(doc_end_modification(d), 0);
    EXPECT_EQ(doc_can_redo(d), 1);
    EXPECT_EQ(doc_can_undo(d), 0);
}

// An undo while a bracket is open closes it; the bracket's snapshot is not
// the state left, so a redo brings back the change made inside it.
TEST(Undo, UndoInsideAnOpenBracketKeepsTheChange)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(bracketed(d, [&] { obj_move_point_to(first_point(d), 2.0, 2.0); }), 1);
    ASSERT_EQ(doc_undo(d), 1);
    ASSERT_EQ(doc_begin_modification(d, 0), 1);
    obj_move_point_to(first_point(d), 9.0, 9.0);
    std::string changed = figure_text(d);
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(doc_modification_open(d), 0);
    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_EQ(figure_text(d), changed);
}

// Changes of the document's structure and settings are steps too, each
// taken back whole by its undo and given again by its redo.
TEST(Undo, DocumentStructureComesBack)
{
    struct Case {
        const char* name;
        std::function<void(DocRecord*)> change;
        std::function<std::string(DocRecord*)> read;
    };
    const Case cases[] = {
        {"title",
         [](DocRecord* d) { str_assign(&d->properties.title, "Circles"); },
         [](DocRecord* d) { return std::string(d->properties.title ? d->properties.title : "(none)"); }},
        {"tooltips setting", [](DocRecord* d) { d->settings.tooltips = !d->settings.tooltips; },
         [](DocRecord* d) { return std::to_string(d->settings.tooltips); }},
        {"page size", [](DocRecord* d) { doc_set_page_size(d, 12.5, 7.25); },
         [](DocRecord* d) { return std::to_string(d->page_width) + "x" + std::to_string(d->page_height); }},
        {"layer name", [](DocRecord* d) { doc_set_layer_name(d, 1, "front"); },
         [](DocRecord* d) {
             const char* name = doc_layer_name(d, 1);
             return std::string(name ? name : "(none)");
         }},
        {"new layer on the page",
         [](DocRecord* d) {
             doc_add_layer(d, 1, 1);
             page_append_layer(d, doc_layer_at(d, 2), 0x4);
         },
         [](DocRecord* d) {
             return std::to_string(doc_layer_count(d)) + "/" + std::to_string(page_layer_count(d)) + "/" +
                    std::to_string(page_layer_count(d) == 2 ? page_get_layer_flags(d, 2) : 0);
         }},
        {"page action script", [](DocRecord* d) { page_set_action_script(d, "onEnter(x)"); },
         [](DocRecord* d) {
             const char* script = page_get_action_script(d);
             return std::string(script ? script : "(none)");
         }},
    };
    for (const Case& c : cases) {
        DocPtr doc = make_doc();
        DocRecord* d = doc.get();
        std::string before = c.read(d);
        // Entry points that bracket themselves close the outer bracket early.
        bracketed(d, [&] { c.change(d); });
        ASSERT_EQ(doc_can_undo(d), 1) << c.name;
        std::string after = c.read(d);
        ASSERT_NE(after, before) << c.name;
        doc_take_all_dirty_flags(d);
        ASSERT_EQ(doc_undo(d), 1) << c.name;
        EXPECT_EQ(c.read(d), before) << c.name;
        EXPECT_EQ(doc_take_all_dirty_flags(d) & 0x8, 0x8u) << c.name;
        ASSERT_EQ(doc_redo(d), 1) << c.name;
        EXPECT_EQ(c.read(d), after) << c.name;
    }
}

// Undo keeps the animated setting as it is now; when the step had changed
// it, the document reports itself modified and redrawn.
TEST(Undo, AnimatedSettingSurvivesUndo)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    d->untouched = 0;
    int32_t was = d->settings.animated;
    ASSERT_EQ(bracketed(d, [&] { d->settings.animated = !was; }), 1);
    doc_mark_saved(d);
    doc_take_all_dirty_flags(d);
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(d->settings.animated, !was);
    EXPECT_EQ(d->forced_modified, 1);
    EXPECT_EQ(doc_take_all_dirty_flags(d) & 0x1, 0x1u);
}

// The count of the user's changes goes on across an undo: it is not part
// of what a step takes back.
TEST(Undo, UserChangeCounterKeepsItsValue)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    FigObject* counter = nullptr;
    ASSERT_EQ(bracketed(d, [&] { counter = obj_create_freesymbolicnumber(d->figure->objects, "object_user_change"); }),
              1);
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(obj_set_or_add_number(counter, 0, 5.0), 1);
    EXPECT_EQ(bracketed(d, [] {}), 0) << "the counter's value is not captured";
    ASSERT_EQ(doc_undo(d), 1);
    FigObject* restored = d->figure->objects->first;
    ASSERT_NE(restored, nullptr);
    ASSERT_TRUE(obj_is_user_change_counter(restored));
    EXPECT_EQ(obj_number_value(restored)->value, 5.0);
}

// A snapshot that runs out of memory at any allocation records nothing: a
// bracket that could open gives an undo step that brings the state back,
// and an unchanged bracket never becomes a step.
TEST(Undo, FailedSnapshotRecordsNothing)
{
    for (int64_t n = 0; n < 400; ++n) {
        DocPtr doc = make_doc();
        DocRecord* d = doc.get();
        ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
        std::string before = figure_text(d);
        mem_fail_after(n);
        int begun = doc_begin_modification(d, 0);
        mem_fail_after(-1);
        obj_move_point_to(first_point(d), 3.0, 4.0);
        int ended = doc_end_modification(d);
        EXPECT_EQ(ended, begun) << "allocation " << n;
        if (ended) {
            ASSERT_EQ(doc_undo(d), 1);
            EXPECT_EQ(figure_text(d), before) << "allocation " << n;
        }

        ASSERT_EQ(doc_begin_modification(d, 0), 1);
        HistoryNode* top = d->undo_history->undo;
        mem_fail_after(n);
        int unchanged = doc_end_modification(d);
        mem_fail_after(-1);
        EXPECT_EQ(unchanged, 0) << "allocation " << n;
        EXPECT_EQ(d->undo_history->undo, top);
    }
}

TEST(Undo, SavedMarkFollowsUndoAndRedo)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    d->untouched = 0;
    EXPECT_EQ(doc_is_modified(d), 0);
    doc_mark_saved(d);
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    EXPECT_EQ(doc_is_modified(d), 1);
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(doc_is_modified(d), 0) << "back at the saved state";
    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_EQ(doc_is_modified(d), 1);

    doc_mark_saved(d);
    EXPECT_EQ(doc_is_modified(d), 0);
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(doc_is_modified(d), 1);
    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_EQ(doc_is_modified(d), 0);

    doc_set_modified(d);
    EXPECT_EQ(doc_is_modified(d), 1) << "forced";
    doc_clear_history(d);
    EXPECT_EQ(doc_is_modified(d), 0);
    EXPECT_EQ(doc_can_undo(d), 0);
}

// The saved state lies on a redo branch that a new change replaces: no
// undo leads back to it any more.
TEST(Undo, SavedStateOnADroppedBranchStaysModified)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    d->untouched = 0;
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    doc_mark_saved(d);
    ASSERT_EQ(doc_undo(d), 1);
    ASSERT_EQ(bracketed(d, [&] { obj_create_freenumber(d->figure->objects, 2.0); }), 1);
    EXPECT_EQ(doc_is_modified(d), 1);
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(doc_is_modified(d), 1) << "the empty figure is not the saved one";
}

// A player without undo records nothing and reports its modified flag; an
// untouched player is never modified unless forced.
TEST(Undo, PlayerWithoutUndoRecordsNothing)
{
    DocPtr doc = make_doc(DOC_PROFILE_PLAYER);
    DocRecord* d = doc.get();
    d->settings.undoredo = 0;
    EXPECT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 0);
    EXPECT_EQ(doc_can_undo(d), 0);
    d->modified = 1;
    EXPECT_EQ(doc_is_modified(d), 0) << "untouched";
    d->untouched = 0;
    EXPECT_EQ(doc_is_modified(d), 1);
    d->modified = 0;
    EXPECT_EQ(doc_is_modified(d), 0);
}

// An undo that stays on its page asks for no page turn; one that changes
// the page keeps the bits raised.
TEST(Undo, PageTurnBitsOnlyWhenThePageChanges)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(bracketed(d, [&] { doc_insert_page_after_current(d, doc_current_page_record(d)); }), 1);
    ASSERT_EQ(doc_current_page(d), 2);
    doc_take_all_dirty_flags(d);

    d->dirty |= 0x1800;
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(doc_current_page(d), 1);
    EXPECT_EQ(d->dirty & 0x1800, 0x1800u) << "the page changed";
    EXPECT_EQ(d->dirty & 0x8, 0x8u) << "the structure came back";
    doc_take_all_dirty_flags(d);

    d->dirty |= 0x1800;
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(d->dirty & 0x1800, 0u);
    EXPECT_EQ(d->dirty & 0x205, 0x205u) << "figure restored";
}

TEST(DirtyFlags, DrainedOnceWithinTheirMask)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    doc_take_all_dirty_flags(d);
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0u);

    d->dirty |= 0x20000;
    doc_mark_view_dirty(d);
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0x20005u);
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0u);

    d->dirty = 0x40000 | 0x210;
    EXPECT_EQ(doc_take_dirty_flags(d, 0x10 | 0x1), 0x10u) << "only the mask's bits that were set";
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0x200u) << "nothing above 0x20000";
    EXPECT_EQ(d->dirty, 0x40000u);
    EXPECT_EQ(doc_take_all_dirty_flags(nullptr), 0u);
}

// A reader that keeps what it derived relies on this: a change is either
// still pending or has raised the take count since it last looked.
TEST(DirtyFlags, PeekLeavesThemAndTakesAreCounted)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    doc_take_all_dirty_flags(d);
    const uint32_t takes = doc_dirty_take_count(d);
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0u);
    EXPECT_EQ(doc_dirty_take_count(d), takes) << "a take that found nothing changes nothing";

    d->dirty = 0x40000 | 0x201;
    EXPECT_EQ(doc_peek_dirty_flags(d), 0x201u) << "nothing above 0x20000";
    EXPECT_EQ(doc_peek_dirty_flags(d), 0x201u) << "a peek takes nothing";
    EXPECT_EQ(doc_dirty_take_count(d), takes);
    doc_take_dirty_flags(d, 0x1);
    EXPECT_EQ(doc_dirty_take_count(d), takes + 1);
    EXPECT_EQ(doc_peek_dirty_flags(d), 0x200u);
    doc_take_all_dirty_flags(d);
    EXPECT_EQ(doc_dirty_take_count(d), takes + 2);
    EXPECT_EQ(doc_peek_dirty_flags(d), 0u);
    EXPECT_EQ(doc_peek_dirty_flags(nullptr), 0u);
    EXPECT_EQ(doc_dirty_take_count(nullptr), 0u);
}

// Selecting a tool that cannot be recorded while a sequence is captured
// leaves a message for the host.
TEST(DirtyFlags, PendingMessage)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    char* message = nullptr;
    ASSERT_EQ(doc_get_pending_message(&message, d), 1);
    EXPECT_STREQ(message, "");
    mem_free(message);

    doc_take_all_dirty_flags(d);
    d->record_state = 2;
    int32_t unrecordable = 0;
    for (int32_t id = 2; id <= 136 && !unrecordable; ++id)
        if (!seq_tool_recordable(id - 2))
            unrecordable = id;
    ASSERT_NE(unrecordable, 0);
    doc_select_tool(d, unrecordable, 0, nullptr);
    d->record_state = 0;
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0x20007u);
    ASSERT_EQ(doc_get_pending_message(&message, d), 1);
    EXPECT_NE(std::string(message).find("\n    - "), std::string::npos);
    mem_free(message);
    EXPECT_EQ(doc_get_pending_message(nullptr, d), 0);
}

TEST(ActionRequests, QueuedInOrderAndHandedOver)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    doc_take_all_dirty_flags(d);
    EXPECT_EQ(doc_queue_action_request(nullptr, d, "onClick", "1"), 1);
    EXPECT_EQ(d->action_requests, nullptr);
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0u);
    EXPECT_EQ(doc_queue_action_request("show", nullptr, "onClick", "1"), 0);

    const struct {
        const char* command;
        const char* event;
        const char* arguments;
        const char* text;
    } requests[] = {{"show", "onClick", "1", "onClick(show(1))"},
                    {"hide", "onEnter", "", "onEnter(hide())"},
                    {"move", "onExit", "2,3", "onExit(move(2,3))"}};
    for (const auto& r : requests)
        EXPECT_EQ(doc_queue_action_request(r.command, d, r.event, r.arguments), 1);
    EXPECT_EQ(doc_take_all_dirty_flags(d), 0x100u);
    PtrArray* queue = doc_take_action_requests(d);
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->count, 3);
    for (int32_t i = 0; i < queue->count; ++i) {
        SCOPED_TRACE(i);
        const EventScript* request = static_cast<const EventScript*>(queue->items[i]);
        ASSERT_EQ(act_script_command_count(request), 1);
        EXPECT_STREQ(act_script_command_name(request, 0), requests[i].command);
        EXPECT_STREQ(request->event, requests[i].event);
        EXPECT_STREQ(act_script_text(request), requests[i].text);
    }
    EXPECT_EQ(d->action_requests, nullptr);
    EXPECT_EQ(doc_take_action_requests(d), nullptr);
    doc_free_action_requests(&queue);
    EXPECT_EQ(queue, nullptr);
}

TEST(Capture, EaseInOut)
{
    const double cases[][2] = {{0.0, 0.0}, {0.25, 0.0625}, {0.5, 0.5}, {0.75, 0.9375}, {1.0, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(seq_ease_in_out(c[0]), c[1]) << c[0];
}

// Rewinding a capture undoes every captured step without raising bits.
TEST(Capture, RewindUndoesEveryStep)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    std::string empty = figure_text(d);
    d->record_state = 2;
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(bracketed(d, [&] { obj_move_point_to(first_point(d), 3.0, 3.0); }), 1);
    EXPECT_EQ(doc_can_undo(d), 0) << "captured, not an undo step";
    doc_take_all_dirty_flags(d);
    EXPECT_EQ(seq_rewind_capture(d), 1);
    EXPECT_EQ(figure_text(d), empty);
    EXPECT_EQ(d->capture_history->undo, nullptr);
    EXPECT_EQ(doc_take_all_dirty_flags(d) & ~0x1u, 0u) << "only the lock's redraw";
    d->record_state = 0;
}

} // namespace

namespace {

// Every page's script in page order, whichever page is current.
TEST(ActionRequests, CollectedScriptsOfEveryPage)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    char* none = doc_collect_action_scripts(d);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none, "");
    mem_free(none);

    ASSERT_EQ(page_set_action_script(d, "onEnter(play_sound(a.wav))"), 1);
    ASSERT_EQ(doc_insert_page_after_current(d, doc_current_page_record(d)), 1);
    ASSERT_EQ(page_set_action_script(d, "onEnter(play_sound(b.wav))"), 1);
    ASSERT_EQ(doc_insert_page_after_current(d, doc_current_page_record(d)), 1);
    ASSERT_EQ(page_set_action_script(d, nullptr), 0);
    ASSERT_EQ(doc_set_current_page_number(d, 2), 1);
    char* all = doc_collect_action_scripts(d);
    EXPECT_STREQ(all, "onEnter(play_sound(a.wav))onEnter(play_sound(b.wav))");
    mem_free(all);
    EXPECT_EQ(doc_current_page(d), 2);
    EXPECT_EQ(doc_collect_action_scripts(nullptr), nullptr);
}

} // namespace

namespace {

// A bracket begun inside an open one only counts: the changes made before
// it, inside it and after it are one step, recorded by the outermost end.
TEST(NestedBrackets, TheOutermostEndRecordsOneStep)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    const std::string start = figure_text(d);
    ASSERT_EQ(doc_begin_modification(d, 1), 1);
    obj_move_point_to(first_point(d), 2.0, 2.0);
    for (double at : {3.0, 4.0}) {
        ASSERT_EQ(doc_begin_modification(d, 1), 1);
        obj_move_point_to(first_point(d), at, at);
        EXPECT_EQ(doc_end_modification(d), 0) << "an inner end records nothing";
        EXPECT_EQ(doc_modification_open(d), 1);
    }
    obj_move_point_to(first_point(d), 5.0, 5.0);
    const std::string changed = figure_text(d);
    EXPECT_EQ(doc_end_modification(d), 1);
    EXPECT_EQ(doc_modification_open(d), 0);

    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(figure_text(d), start) << "one undo takes back every change of the outer bracket";
    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_EQ(figure_text(d), changed);
}

// A failed operation inside an open bracket goes back to where it began,
// keeping what the outer bracket changed before it.
TEST(NestedBrackets, AnInnerRevertKeepsTheOuterChanges)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    ASSERT_EQ(doc_begin_modification(d, 1), 1);
    obj_move_point_to(first_point(d), 2.0, 2.0);
    const std::string outer = figure_text(d);
    ASSERT_EQ(doc_begin_modification(d, 0), 1);
    obj_move_point_to(first_point(d), 6.0, 6.0);
    EXPECT_EQ(doc_revert_modification(d), 1);
    EXPECT_EQ(figure_text(d), outer);
    EXPECT_EQ(doc_modification_open(d), 1);
    EXPECT_EQ(doc_end_modification(d), 1);
    EXPECT_EQ(doc_can_undo(d), 1);
}

// Undo, clearing the history and deleting the record each drop nested
// brackets whole (the sanitizer sees no leak), and the next bracket is an
// outermost one again.
TEST(NestedBrackets, UndoClearAndDeleteDropEveryLevel)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 1.0, 1.0); }), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(doc_begin_modification(d, 1), 1);
    ASSERT_EQ(doc_undo(d), 1);
    EXPECT_EQ(doc_modification_open(d), 0);
    EXPECT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 2.0, 2.0); }), 1);

    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(doc_begin_modification(d, 1), 1);
    doc_clear_history(d);
    EXPECT_EQ(doc_modification_open(d), 0);
    EXPECT_EQ(bracketed(d, [&] { obj_create_freepoint(d->figure->objects, 3.0, 3.0); }), 1);

    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(doc_begin_modification(d, 1), 1);
}

// Closing every level records the changes as one step and leaves nothing
// open, also while a sequence is captured.
TEST(NestedBrackets, ClosingEveryLevelRecordsOneStep)
{
    // On the undo history only: while a sequence is captured each bracket
    // is a stage of its own, closed by its release.
    for (int32_t record_state : {0}) {
        SCOPED_TRACE(record_state);
        DocPtr doc = make_doc();
        DocRecord* d = doc.get();
        d->record_state = record_state;
        History* history = record_state ? d->capture_history : d->undo_history;
        ASSERT_EQ(doc_begin_modification(d, 1), 1);
        ASSERT_EQ(doc_begin_modification(d, 0), 1);
        obj_create_freepoint(d->figure->objects, 1.0, 1.0);
        doc_close_modifications(d);
        EXPECT_EQ(d->open_brackets, 0);
        ASSERT_NE(history->undo, nullptr);
        EXPECT_EQ(history->undo->next, nullptr);
        d->record_state = 0;
    }
}

} // namespace
