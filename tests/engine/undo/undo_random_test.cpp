// Random walks of changes, undos and redos over one document: every undo
// must bring back the figure text, the document's structure and the view
// byte for byte as they were before its step, every redo the figure and
// the structure as they were after it, the view staying on the page it was
// on, wherever the step put that page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_texts.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/history.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/random15.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/blank_document.h"

namespace {

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// The page with the number (from 1).
PageRecord* page_record(DocRecord* doc, int32_t number)
{
    return static_cast<PageRecord*>(doc->pages->items[number - 1]);
}

// The walk tells pages apart by a stamp of its own: their opening
// elevation, which none of its changes touches.
void stamp_page(PageRecord* page)
{
    static double next = 1000.0;
    page->opening_elevation = ++next;
}

// A creator's document of three pages, each showing a layer of its own as
// its current layer.
DocPtr make_doc()
{
    DocPtr doc(doc_create_blank(DOC_PROFILE_CREATOR));
    if (!doc)
        return doc;
    for (int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(doc_append_page(doc.get()), 1);
        EXPECT_EQ(doc_add_layer(doc.get(), doc_layer_count(doc.get()), 0), 1);
        EXPECT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), n), 0x7));
        EXPECT_EQ(page_set_current_layer(doc.get(), 1), 1);
    }
    EXPECT_EQ(doc_set_current_page_number(doc.get(), 1), 1);
    EXPECT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
    for (int32_t n = 1; n <= 3; ++n)
        stamp_page(page_record(doc.get(), n));
    doc->untouched = 0;
    return doc;
}

// What an undo step must bring back: the figure as the history captures it
// and the bytes of the document slot; beside them the view slot, which a
// redo keeps as it is.
struct Snapshot {
    std::string figure;
    std::string document;
    std::string view;
    bool operator==(const Snapshot& o) const { return figure == o.figure && document == o.document && view == o.view; }
};

Snapshot snapshot_of(DocRecord* doc)
{
    Snapshot s;
    int32_t length = 0;
    char* text = hist_capture_figure(doc->figure, &length, 0);
    EXPECT_NE(text, nullptr);
    s.figure.assign(text ? text : "", size_t(length));
    mem_free(text);
    std::string* slots[] = {&s.document, &s.view};
    for (int32_t index = 1; index <= 2; ++index) {
        HistSlot slot = {};
        DocHistContext context = {doc, 0, 0};
        hist_capture_entry(&slot, index, 0, &context);
        EXPECT_EQ(context.failed, 0);
        if (slot.data)
            slots[index - 1]->assign(static_cast<const char*>(slot.data), size_t(slot.size));
        hist_free_entry(&slot, index);
    }
    return s;
}

// The objects of a figure text, without the view state that follows them.
std::string objects_part(const std::string& figure)
{
    size_t end = figure.find("</rn_figure>");
    return end == std::string::npos ? figure : figure.substr(0, end);
}

int32_t stack_depth(const HistoryNode* top)
{
    int32_t depth = 0;
    for (; top; top = top->next)
        ++depth;
    return depth;
}

int32_t undo_depth(DocRecord* doc)
{
    return stack_depth(doc->undo_history->undo);
}

int32_t redo_depth(DocRecord* doc)
{
    return stack_depth(doc->undo_history->redo);
}

// A draw from 0 to n - 1 (n at most 32768).
int32_t pick(int32_t n)
{
    return n > 0 ? random15_next() % n : 0;
}

double coordinate()
{
    return (pick(2001) - 1000) / 100.0;
}

// An object of the kind drawn from the figure (any kind when negative);
// null when there is none.
FigObject* pick_object(DocRecord* doc, int32_t kind)
{
    std::vector<FigObject*> found;
    for (FigObject* obj = doc->figure->objects->first; obj; obj = obj->next)
        if (kind < 0 || obj->kind == kind)
            found.push_back(obj);
    return found.empty() ? nullptr : found[size_t(pick(int32_t(found.size())))];
}

// Entry points that open no modification of their own run inside one, as
// the host's actions around them do.
template <class Change>
bool bracketed(DocRecord* doc, Change change)
{
    doc_begin_modification(doc, 0);
    bool applied = change();
    doc_end_modification(doc);
    return applied;
}

ObjectList* objects_of(DocRecord* doc)
{
    return doc->figure->objects;
}

// ---- The changes the walk draws from --------------------------------------------------------
// Each applies one change with values drawn from the generator; false when
// it cannot apply to the document as it is.

bool add_free_point(DocRecord* d)
{
    return bracketed(d, [&] { return obj_create_freepoint(objects_of(d), coordinate(), coordinate()) != nullptr; });
}

bool add_free_number(DocRecord* d)
{
    return bracketed(d, [&] { return obj_create_freenumber(objects_of(d), coordinate()) != nullptr; });
}

bool add_segment(DocRecord* d)
{
    FigObject* a = pick_object(d, KIND_FREE_POINT);
    FigObject* b = pick_object(d, KIND_FREE_POINT);
    if (!a || a == b)
        return false;
    return bracketed(d, [&] { return obj_create_segment(objects_of(d), a, b) != nullptr; });
}

bool add_midpoint(DocRecord* d)
{
    FigObject* a = pick_object(d, KIND_FREE_POINT);
    FigObject* b = pick_object(d, KIND_FREE_POINT);
    if (!a || a == b)
        return false;
    return bracketed(d, [&] { return obj_create_pt_mid2pts(objects_of(d), a, b) != nullptr; });
}

bool move_point(DocRecord* d)
{
    FigObject* point = pick_object(d, KIND_FREE_POINT);
    if (!point)
        return false;
    return bracketed(d, [&] {
        obj_move_point_to(point, coordinate(), coordinate());
        return true;
    });
}

bool set_number(DocRecord* d)
{
    FigObject* number = pick_object(d, KIND_FREE_NUMBER);
    if (!number)
        return false;
    return bracketed(d, [&] { return obj_set_or_add_number(number, 0, coordinate()) == 1; });
}

bool delete_object(DocRecord* d)
{
    FigObject* obj = pick_object(d, -1);
    if (!obj)
        return false;
    return bracketed(d, [&] { return fig_delete_object(&obj, d->figure) == 1; });
}

// Selects some numbers, sets their decimals (the entry point opens its own
// modification) and clears the selection again.
bool number_decimals(DocRecord* d)
{
    bool any = false;
    for (FigObject* obj = objects_of(d)->first; obj; obj = obj->next)
        if (obj_number_value(obj) && pick(2)) {
            fig_set_object_flags(d->figure, obj, 1, 0x1);
            any = true;
        }
    if (any)
        doc_set_number_decimals(d, pick(7));
    fig_select_all(d->figure, 0, 0);
    return any;
}

bool insert_page(DocRecord* d)
{
    return bracketed(d, [&] {
        if (doc_insert_page_after_current(d, doc_current_page_record(d)) != 1)
            return false;
        stamp_page(doc_current_page_record(d));
        return true;
    });
}

bool erase_page(DocRecord* d)
{
    if (!doc_can_remove_page(d))
        return false;
    return bracketed(d, [&] {
        bool erased = doc_erase_current_page(d) == 1;
        int32_t count = doc_page_count(d);
        if (doc_current_page(d) > count)
            doc_set_current_page_number(d, count);
        doc_apply_page_layers(d, 1);
        return erased;
    });
}

bool move_page(DocRecord* d)
{
    return bracketed(d, [&] { return doc_move_current_page(d, 1 + pick(doc_page_count(d))) == 1; });
}

bool rename_page(DocRecord* d)
{
    static const char* const names[] = {nullptr, "first", "second", "Seite \xc3\xbc"};
    return bracketed(d, [&] { return doc_set_current_page_name(d, names[pick(4)]) == 1; });
}

bool go_to_page(DocRecord* d)
{
    return bracketed(d, [&] {
        bool set = doc_set_current_page_number(d, 1 + pick(doc_page_count(d))) == 1;
        doc_apply_page_layers(d, 1);
        return set;
    });
}

bool current_layer(DocRecord* d)
{
    return bracketed(d, [&] { return page_set_current_layer(d, 1 + pick(page_layer_count(d))) == 1; });
}

bool view_angles(DocRecord* d)
{
    return bracketed(d, [&] {
        return page_set_azimuth(d, pick(8) * 45.0) == 1 && page_set_elevation(d, pick(7) * 15.0) == 1;
    });
}

// A new document layer, shown on the current page with drawn flags.
bool add_layer(DocRecord* d)
{
    return bracketed(d, [&] {
        int32_t position = pick(doc_layer_count(d) + 1);
        if (!doc_add_layer(d, position, pick(2)))
            return false;
        if (pick(3) && !page_append_layer(d, doc_layer_at(d, position + 1), uint32_t(pick(16))))
            return false;
        doc_apply_page_layers(d, 1);
        return true;
    });
}

bool layer_used_on_a_page(DocRecord* d, int32_t id)
{
    for (int32_t n = 1; n <= doc_page_count(d); ++n)
        if (page_has_layer(d, n, id))
            return true;
    return false;
}

// Takes out a document layer that no page shows; the caller owns it then.
bool remove_layer(DocRecord* d)
{
    std::vector<int32_t> unused;
    for (int32_t p = 1; p <= doc_layer_count(d); ++p)
        if (!layer_used_on_a_page(d, doc_layer_at(d, p)))
            unused.push_back(p);
    if (unused.empty())
        return false;
    int32_t position = unused[size_t(pick(int32_t(unused.size())))];
    LayerEntry* layer = doc_find_layer(d, doc_layer_at(d, position));
    bool removed = bracketed(d, [&] { return doc_remove_layer_at(d, position) == 1; });
    if (removed) {
        mem_free(layer->name);
        mem_free(layer);
    }
    return removed;
}

bool remove_page_layer(DocRecord* d)
{
    int32_t count = page_layer_count(d);
    if (count < 2)
        return false;
    return bracketed(d, [&] {
        int32_t index = pick(count);
        bool current = page_layer_is_current(d, index + 1);
        bool removed = page_remove_layer_at(doc_current_page_record(d), index) == 1;
        // A page keeps a current layer while it shows any.
        if (current)
            page_set_current_layer(d, index < count - 1 ? index + 1 : index);
        doc_apply_page_layers(d, 1);
        return removed;
    });
}

bool rename_layer(DocRecord* d)
{
    static const char* const names[] = {nullptr, "back", "front", "<notes>"};
    return bracketed(d, [&] { return doc_set_layer_name(d, 1 + pick(doc_layer_count(d)), names[pick(4)]) == 1; });
}

bool layer_bytes(DocRecord* d)
{
    int32_t position = 1 + pick(doc_layer_count(d));
    return bracketed(d, [&] {
        bool set = pick(2) ? doc_set_layer_shared(d, position, pick(2)) == 1
                           : doc_set_layer_on_screen(d, position, pick(2)) == 1;
        doc_apply_page_layers(d, 1);
        return set;
    });
}

// Page settings that open their own modification.
bool page_settings(DocRecord* d)
{
    switch (pick(5)) {
    case 0:
        return page_set_style_palette(d, pick(4)) == 1;
    case 1:
        return page_set_move_on_page(d, pick(3)) == 1;
    case 2:
        return page_set_azimuth_locked(d, pick(2)) == 1;
    case 3:
        return page_set_calculator_mode(d, pick(3)) == 1;
    default: {
        static const char* const scripts[] = {nullptr, "onEnter(play_sound(a.wav))", "onLeave(x)"};
        page_set_action_script(d, scripts[pick(3)]);
        return true;
    }
    }
}

bool page_appearance(DocRecord* d)
{
    PageAppearanceRecord sheet = {};
    PageAppearanceRecord background = {};
    sheet.color[0] = pick(5) / 4.0;
    background.alleviation = pick(3) / 2.0;
    background.position = pick(3);
    return doc_set_page_appearance(d, &sheet, &background, pick(2)) == 1;
}

bool properties(DocRecord* d)
{
    static const char* const titles[] = {nullptr, "Circles", "Triangles & <angles>"};
    DocProperties props = {};
    props.title = const_cast<char*>(titles[pick(3)]);
    props.keywords = const_cast<char*>(pick(2) ? "geometry" : nullptr);
    props.rubric_generation = pick(2);
    return bracketed(d, [&] { return doc_set_properties(d, &props) == 1; });
}

bool settings(DocRecord* d)
{
    int32_t on = pick(2);
    return bracketed(d, [&] {
        switch (pick(6)) {
        case 0:
            return doc_set_tooltips_enabled(d, on) == 1;
        case 1:
            return doc_set_arrows_on_lines(d, on) == 1;
        case 2:
            return doc_set_rtl_orientation(d, on) == 1;
        case 3:
            return doc_set_pagesbrowser_enabled(d, on) == 1;
        case 4:
            return doc_set_level(d, pick(4)) == 1;
        default:
            return doc_set_blocks_realistic(d, on) == 1;
        }
    });
}

bool page_size(DocRecord* d)
{
    return bracketed(d, [&] { return doc_set_page_size(d, 10.0 + pick(20), 8.0 + pick(12) / 2.0) == 1; });
}

bool texts_rtl(DocRecord* d)
{
    return doc_set_all_texts_rtl(d, pick(2)) == 1;
}

struct Change {
    const char* name;
    bool (*apply)(DocRecord*);
};

const Change kChanges[] = {
    {"free point", add_free_point},   {"free number", add_free_number},
    {"segment", add_segment},         {"midpoint", add_midpoint},
    {"move point", move_point},       {"set number", set_number},
    {"delete object", delete_object}, {"number decimals", number_decimals},
    {"insert page", insert_page},     {"erase page", erase_page},
    {"move page", move_page},         {"rename page", rename_page},
    {"go to page", go_to_page},       {"add layer", add_layer},
    {"remove layer", remove_layer},   {"remove page layer", remove_page_layer},
    {"rename layer", rename_layer},   {"layer bytes", layer_bytes},
    {"page settings", page_settings}, {"page appearance", page_appearance},
    {"properties", properties},       {"settings", settings},
    {"page size", page_size},         {"texts rtl", texts_rtl},
    {"current layer", current_layer}, {"view angles", view_angles},
};
const int32_t kChangeCount = int32_t(sizeof kChanges / sizeof kChanges[0]);

// The page a view is on (by its stamp and its number), its layer position
// and angles.
struct ViewOnPage {
    double stamp;
    int32_t number;
    int32_t layer_position;
    double azimuth, elevation;
};

// The document slot of the document that the bytes hold, seen from the
// view: the stamped page, when it is there, shows the view's layer and
// angles. *page is the number the view then shows.
std::string document_with_view(const std::string& bytes, const ViewOnPage& view, int32_t* page)
{
    DocPtr scratch(doc_create_blank(DOC_PROFILE_CREATOR));
    EXPECT_NE(scratch, nullptr);
    if (!scratch)
        return "";
    DocHistContext context = {scratch.get(), 0, 0};
    HistSlot slot = {const_cast<char*>(bytes.data()), int32_t(bytes.size()), 0};
    hist_restore_entry(&slot, 1, &context);
    const int32_t count = doc_page_count(scratch.get());
    *page = view.number < count ? view.number : count;
    for (int32_t n = 1; n <= count; ++n) {
        PageRecord* record = page_record(scratch.get(), n);
        if (record->opening_elevation != view.stamp)
            continue;
        *page = n;
        if (view.layer_position >= 1 && view.layer_position <= record->layer_count)
            record->current_layer = record->layers[view.layer_position - 1].layer->id;
        record->azimuth = view.azimuth;
        record->elevation = view.elevation;
    }
    HistSlot captured = {};
    hist_capture_entry(&captured, 1, 0, &context);
    std::string result(static_cast<const char*>(captured.data), size_t(captured.size));
    hist_free_entry(&captured, 1);
    return result;
}

// The walk keeps its own model of the two stacks: the state before each
// step that can be undone, and the state each redo must give.
struct Walk {
    DocRecord* doc;
    std::vector<Snapshot> undo;
    std::vector<Snapshot> redo;
    std::string log;

    void expect_depths()
    {
        ASSERT_EQ(undo_depth(doc), int32_t(undo.size())) << log;
        ASSERT_EQ(redo_depth(doc), int32_t(redo.size())) << log;
        ASSERT_EQ(doc_can_undo(doc), undo.empty() ? 0 : 1) << log;
        ASSERT_EQ(doc_can_redo(doc), redo.empty() ? 0 : 1) << log;
    }

    // One change; a step is recorded exactly when it changed the state,
    // and it drops the redo branch.
    bool change(const Change& c)
    {
        Snapshot before = snapshot_of(doc);
        int32_t depth = undo_depth(doc);
        bool applied = c.apply(doc);
        log += std::string(" ") + c.name + (applied ? "" : "(refused)");
        Snapshot after = snapshot_of(doc);
        int32_t grown = undo_depth(doc) - depth;
        EXPECT_TRUE(grown == 0 || grown == 1) << log;
        EXPECT_TRUE(after == before || grown == 1) << "a change without an undo step:" << log;
        if (grown == 1) {
            undo.push_back(before);
            redo.clear();
        }
        expect_depths();
        return grown == 1;
    }

    void undo_one()
    {
        log += " undo";
        Snapshot present = snapshot_of(doc);
        ASSERT_EQ(doc_undo(doc), 1) << log;
        Snapshot got = snapshot_of(doc);
        EXPECT_EQ(got.figure, undo.back().figure) << log;
        EXPECT_EQ(got.document, undo.back().document) << log;
        EXPECT_EQ(got.view, undo.back().view) << log;
        undo.pop_back();
        redo.push_back(present);
        expect_depths();
    }

    // A redo brings back the document of its step and keeps the view on
    // the page it found it on, wherever the step put that page, with the
    // view's layer and angles. A step that took that page away leaves the
    // view at its number (or on the last page, when it was beyond), on a
    // page that keeps its own layer and angles. A step that left the view
    // alone comes back whole.
    void redo_one()
    {
        log += " redo";
        Snapshot present = snapshot_of(doc);
        const PageRecord* viewed = doc_current_page_record(doc);
        ASSERT_NE(viewed, nullptr);
        const ViewOnPage view = {viewed->opening_elevation, doc_current_page(doc),
                                 page_layer_position(doc, viewed->current_layer), viewed->azimuth,
                                 viewed->elevation};
        ASSERT_EQ(doc_redo(doc), 1) << log;
        Snapshot got = snapshot_of(doc);
        const Snapshot& want = redo.back();
        int32_t page = 0;
        EXPECT_EQ(got.document, document_with_view(want.document, view, &page)) << log;
        EXPECT_EQ(doc_current_page(doc), page) << log;
        if (want.view == present.view) {
            EXPECT_EQ(got.figure, want.figure) << log;
            EXPECT_EQ(got.view, want.view) << log;
        } else {
            EXPECT_EQ(objects_part(got.figure), objects_part(want.figure)) << log;
        }
        redo.pop_back();
        undo.push_back(present);
        expect_depths();
    }

    // A bracket around nothing leaves both stacks and the state alone.
    void empty_bracket()
    {
        log += " nothing";
        Snapshot present = snapshot_of(doc);
        int32_t can_undo = doc_can_undo(doc);
        int32_t can_redo = doc_can_redo(doc);
        ASSERT_EQ(doc_begin_modification(doc, pick(2)), 1) << log;
        EXPECT_EQ(doc_end_modification(doc), 0) << log;
        EXPECT_EQ(doc_can_undo(doc), can_undo) << log;
        EXPECT_EQ(doc_can_redo(doc), can_redo) << log;
        EXPECT_TRUE(snapshot_of(doc) == present) << log;
        expect_depths();
    }

    // Saved, one change, its undo: the document is its saved self again.
    void saved_then_undone()
    {
        log += " saved";
        doc_mark_saved(doc);
        EXPECT_EQ(doc_is_modified(doc), 0) << log;
        if (!change(kChanges[pick(8)]) || doc->forced_modified)
            return;
        EXPECT_EQ(doc_is_modified(doc), 1) << log;
        undo_one();
        EXPECT_EQ(doc_is_modified(doc), 0) << log;
    }

    void step()
    {
        int32_t draw = pick(100);
        if (draw < 12 && !undo.empty())
            undo_one();
        else if (draw < 20 && !redo.empty())
            redo_one();
        else if (draw < 24)
            empty_bracket();
        else if (draw < 28)
            saved_then_undone();
        else
            change(kChanges[pick(kChangeCount)]);
    }

    void unwind_and_replay()
    {
        while (!undo.empty() && !::testing::Test::HasFatalFailure())
            undo_one();
        EXPECT_EQ(doc_undo(doc), 0) << log;
        while (!redo.empty() && !::testing::Test::HasFatalFailure())
            redo_one();
        EXPECT_EQ(doc_redo(doc), 0) << log;
    }
};

void run_walk(uint32_t seed, int32_t steps)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    DocPtr doc = make_doc();
    ASSERT_NE(doc, nullptr);
    random15_seed(seed);
    Walk walk = {doc.get(), {}, {}, ""};
    for (int32_t i = 0; i < steps && !::testing::Test::HasFatalFailure(); ++i)
        walk.step();
    walk.unwind_and_replay();
}

TEST(UndoRandom, WalksComeBackExactly)
{
    for (uint32_t seed : {1u, 7u, 42u, 1234u, 20261214u, 65535u})
        run_walk(seed, 40);
}

// This walk once redid the removal of the last page while the view was on
// it, and the page before it took the removed page's view angles.
TEST(UndoRandom, WalkThatRedoesTheRemovalOfTheViewedPage)
{
    run_walk(355, 90);
}

// A redo keeps the view where it is; when its page is gone, the page that
// becomes current keeps its own angles and current layer.
TEST(UndoRandom, RedoOfRemovingTheViewedPageLeavesTheOthersAngles)
{
    DocPtr doc = make_doc();
    DocRecord* d = doc.get();
    ASSERT_EQ(doc_add_layer(d, doc_layer_count(d), 0), 1);
    ASSERT_EQ(doc_set_current_page_number(d, 3), 1);
    ASSERT_TRUE(page_append_layer(d, doc_layer_at(d, 4), 0x7));
    ASSERT_EQ(page_set_current_layer(d, 2), 1);
    ASSERT_EQ(page_set_azimuth(d, 90.0), 1);
    ASSERT_EQ(doc_set_current_page_number(d, 2), 1);
    ASSERT_EQ(page_set_azimuth(d, 45.0), 1);
    ASSERT_EQ(doc_set_current_page_number(d, 3), 1);
    doc_apply_page_layers(d, 1);

    ASSERT_TRUE(erase_page(d));
    ASSERT_EQ(doc_current_page(d), 2);
    Snapshot after = snapshot_of(d);
    ASSERT_EQ(doc_undo(d), 1);
    ASSERT_EQ(doc_current_page(d), 3);
    ASSERT_EQ(doc_redo(d), 1);
    EXPECT_EQ(doc_current_page(d), 2);
    double azimuth = 0.0;
    ASSERT_EQ(page_get_azimuth(d, &azimuth), 1);
    EXPECT_EQ(azimuth, 45.0);
    EXPECT_EQ(page_layer_position(d, doc_current_page_record(d)->current_layer), 1);
    EXPECT_TRUE(snapshot_of(d) == after);
}

// A redo that moves the viewed page, or removes it from among others,
// keeps the view on its own page; no other page takes the viewed page's
// angles or current layer.
TEST(UndoRandom, RedoOfMovingOrRemovingTheViewedPageLeavesTheOthersAlone)
{
    struct Case {
        const char* name;
        bool (*step)(DocRecord*);
        int32_t page_after;           // where the view ends
        double azimuth_after;         // of the page it ends on
        const double azimuths[3];     // of the pages in order afterwards
    };
    const Case cases[] = {
        {"move to the end", [](DocRecord* d) { return doc_move_current_page(d, 3) == 1; }, 3, 30.0, {60.0, 90.0, 30.0}},
        {"erase among others", erase_page, 1, 60.0, {60.0, 90.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocPtr doc = make_doc();
        DocRecord* d = doc.get();
        // Each page its own azimuth and its layer at position 1; the first
        // page shows a second layer, current there.
        for (int32_t n = 1; n <= 3; ++n) {
            ASSERT_EQ(doc_set_current_page_number(d, n), 1);
            ASSERT_EQ(page_set_azimuth(d, 30.0 * n), 1);
        }
        ASSERT_EQ(doc_set_current_page_number(d, 1), 1);
        ASSERT_TRUE(page_append_layer(d, doc_layer_at(d, 2), 0x7));
        ASSERT_EQ(page_set_current_layer(d, 2), 1);
        doc_apply_page_layers(d, 1);

        ASSERT_TRUE(bracketed(d, [&] { return c.step(d); }));
        ASSERT_EQ(doc_undo(d), 1);
        ASSERT_EQ(doc_current_page(d), 1);
        ASSERT_EQ(doc_redo(d), 1);
        EXPECT_EQ(doc_current_page(d), c.page_after);
        double azimuth = 0.0;
        ASSERT_EQ(page_get_azimuth(d, &azimuth), 1);
        EXPECT_EQ(azimuth, c.azimuth_after);
        for (int32_t n = 1; n <= doc_page_count(d); ++n) {
            const PageRecord* page = page_record(d, n);
            EXPECT_EQ(page->azimuth, c.azimuths[n - 1]) << "page " << n;
            const int32_t position = page->azimuth == 30.0 ? 2 : 1;
            ASSERT_GE(page->layer_count, position);
            EXPECT_EQ(page->current_layer, page->layers[position - 1].layer->id) << "page " << n;
        }
    }
}

} // namespace
