// Deleting the selection: what goes, what is hidden instead, what the locks
// keep, and that the whole run is one undo step.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/delete_selection.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/util.h"
#include "objects/text_kind.h"
#include "support/blank_document.h"
#include "support/layered_figure.h"

namespace {

// Texts as the text module would give them: stored and shown alike; an
// object not listed has no readable text.
std::map<const FigObject*, std::string> g_texts;

// Sets the out pointer to null before the lookup, so a caller gets null together with the 0 for an
// unlisted object. On success the caller receives its own heap copy and has to free it.
int stored_text(Figure*, FigObject* obj, char** out)
{
    *out = nullptr;
    auto it = g_texts.find(obj);
    if (it == g_texts.end())
        return 0;
    *out = str_dup(it->second.c_str());
    return 1;
}

// The two services take their out pointer and object in opposite order, so the arguments are
// swapped on the way through.
int shown_text(Figure* fig, char** out, FigObject* obj, int)
{
    return stored_text(fig, obj, out);
}

// Null and the empty string both count as empty; markup that contains tags but no visible text
// would count as filled here.
int markup_is_empty(const char* markup)
{
    return !markup || !*markup;
}

// Counts the calls within one scene. SetUp resets it, so the test can demand one refresh per
// deleting run however many objects went.
int g_hover_refreshes = 0;

int refresh_hover(Figure*)
{
    ++g_hover_refreshes;
    return 1;
}

// Services that are not set here stay null through the empty initialiser. The table has static
// lifetime because each figure keeps a pointer to it.
const FigureServices kTextServices = [] {
    FigureServices s = {};
    s.stored_text = stored_text;
    s.get_text = shown_text;
    s.markup_is_empty = markup_is_empty;
    s.refresh_hover = refresh_hover;
    return s;
}();

// What to select before the run, and the expected fate of the objects afterwards. An object in
// none of the lists is not checked.
struct Scene {
    std::vector<FigObject*> select, gone, hidden, kept;
};

class DeleteSelectionTest : public LayeredFigureTest {
protected:
    void SetUp() override
    {
        LayeredFigureTest::SetUp();
        fig->services = &kTextServices;
        // The map is keyed by address. Without clearing it, a new object placed at the address of
        // a deleted one would inherit the old text.
        g_texts.clear();
        g_hover_refreshes = 0;
    }
    // Gives a new object its place and registers it with the figure, as the selection calls in the
    // tests work on the figure's objects.
    FigObject* reg(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        placed(obj);
        fig_register_object(obj, fig);
        return obj;
    }
    FigObject* pt(double x, double y) { return reg(obj_create_freepoint(list, x, y)); }
    // An object of a kind whose family the kernel does not build here.
    FigObject* plain(int32_t kind, std::initializer_list<FigObject*> parents = {})
    {
        // An object without parents gets a null array instead of the begin pointer of an empty
        // list.
        FigObject* const* p = parents.size() ? parents.begin() : nullptr;
        return reg(obj_new(obj_record_size(1024, kind), list, kind, static_cast<int32_t>(parents.size()), p));
    }
    // Makes a text that refers to the shown object without having it as a parent. The reference
    // must be a new one, and the content is what the text services will answer for this text.
    FigObject* text_showing(int32_t kind, FigObject* shown, const char* content)
    {
        FigObject* text = plain(kind);
        int32_t slot = 0;
        EXPECT_EQ(obj_add_reference(shown, text, &slot), REF_ADDED);
        g_texts[text] = content;
        return text;
    }
    // Compares addresses along the list and does not read through the pointer it is given, so it
    // may be asked about an object that has already been deleted.
    bool alive(FigObject* obj)
    {
        for (FigObject* o = list->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }
};

TEST_F(DeleteSelectionTest, WhatGoesWhatStaysAndWhatIsHidden)
{
    // Each scene is a function because its objects must be made after the fixture has been rebuilt
    // for that case; objects built along with the table would belong to a figure that is gone.
    struct Case {
        const char* name;
        std::function<Scene()> build;
    };
    const Case cases[] = {
        {"a vertex takes its polygon",
         [&] {
             // The polygon depends on the vertex and has to go with it. The other two corners were
             // neither selected nor dependent on it, so they remain.
             FigObject* a = pt(0, 0);
             FigObject* p[3] = {a, pt(1, 0), pt(0, 1)};
             FigObject* poly = reg(obj_create_polygon(list, 3, p));
             return Scene{{a}, {a, poly}, {}, {p[1], p[2]}};
         }},
        {"a segment takes its free ends unless they serve others",
         [&] {
             // Both ends are free points, but b also carries the circle. Deleting s therefore
             // removes a, which nothing else uses, and leaves b.
             FigObject* a = pt(0, 0);
             FigObject* b = pt(1, 0);
             FigObject* s = reg(obj_create_segment(list, a, b));
             FigObject* c = reg(obj_create_circle1pt(list, b));
             return Scene{{s}, {s, a}, {}, {b, c}};
         }},
        {"a label leaves its point",
         [&] {
             // The point has no other user than the label and still stays, unlike the free ends of
             // a segment.
             FigObject* a = pt(0, 0);
             FigObject* label = plain(KIND_LABEL, {a});
             return Scene{{label}, {label}, {}, {a}};
         }},
        {"a text takes the free number only it shows",
         [&] {
             // The numbers are alike except that a built number depends on the second one. That
             // dependant keeps it alive when its text goes.
             FigObject* lonely = reg(obj_create_freenumber(list, 2));
             FigObject* used = reg(obj_create_freenumber(list, 3));
             FigObject* user = plain(KIND_BUILT_NUMBER, {used});
             FigObject* t1 = text_showing(KIND_FREE_TEXT, lonely, "x");
             FigObject* t2 = text_showing(KIND_FREE_TEXT, used, "y");
             return Scene{{t1, t2}, {t1, t2, lonely}, {}, {used, user}};
         }},
        {"one axis takes its system and the other axis",
         [&] {
             FigObject* o = pt(0, 0);
             FigObject* cs = reg(obj_create_coordsystem_1pt(list, o));
             FigObject* x = reg(obj_create_axis(list, cs, 0));
             FigObject* y = reg(obj_create_axis(list, cs, 1));
             return Scene{{x}, {cs, x, y}, {}, {}};
         }},
        {"a grid whose system shows an axis is hidden",
         [&] {
             // The axis is still visible, so the system stays in use. The grid remains in the list
             // and is hidden.
             FigObject* cs = reg(obj_create_coordsystem_1pt(list, pt(0, 0)));
             FigObject* x = reg(obj_create_axis(list, cs, 0));
             FigObject* grid = reg(obj_create_grid(list, cs));
             return Scene{{grid}, {}, {grid}, {cs, x}};
         }},
        {"a grid whose system shows nothing else goes with it",
         [&] {
             FigObject* cs = reg(obj_create_coordsystem_1pt(list, pt(0, 0)));
             FigObject* x = reg(obj_create_axis(list, cs, 0));
             // Masking the axis is the whole difference from the case before. The system now shows
             // nothing besides the grid, so the run removes it along with the masked axis.
             fig_set_object_masked(fig, x, 1);
             FigObject* grid = reg(obj_create_grid(list, cs));
             return Scene{{grid}, {grid, cs, x}, {}, {}};
         }},
        {"an axis text is hidden",
         [&] {
             FigObject* cs = reg(obj_create_coordsystem_1pt(list, pt(0, 0)));
             FigObject* x = reg(obj_create_axis(list, cs, 0));
             FigObject* grid = reg(obj_create_grid(list, cs));
             FigObject* text = reg(obj_create_axistext(list, x, grid, 10));
             return Scene{{text}, {}, {text}, {x, grid}};
         }},
        {"a member of a two-member group takes the group",
         [&] {
             // Removing one of two members would leave a group of one, so the group goes too,
             // while the other segment survives on its own.
             FigObject* a = reg(obj_create_segment(list, pt(0, 0), pt(1, 0)));
             FigObject* b = reg(obj_create_segment(list, pt(0, 1), pt(1, 1)));
             FigObject* group = reg(obj_create_group(list));
             obj_link_member(group, a);
             obj_link_member(group, b);
             return Scene{{a}, {a, group}, {}, {b}};
         }},
        {"a macro without buttons and an empty cell go in any run",
         [&] {
             // Nothing is selected in this scene: the macro and the empty cell are cleaned up by
             // the run itself. The cell holding "12" and the table stay.
             FigObject* macro = plain(KIND_MACRO);
             FigObject* table = plain(KIND_CELL_ARRAY);
             FigObject* empty = plain(KIND_CELL_TEXT, {table});
             FigObject* full = plain(KIND_CELL_TEXT, {table});
             g_texts[empty] = "";
             g_texts[full] = "12";
             return Scene{{}, {macro, empty}, {}, {table, full}};
         }},
        {"a text left empty goes, a note stays",
         [&] {
             // The number n goes because only the deleted sum was built on it. All three texts
             // refer to the sum; the empty label goes, the equally empty note is spared by its
             // kind, and the text with remaining content is kept.
             FigObject* n = reg(obj_create_freenumber(list, 1));
             FigObject* sum = plain(KIND_BUILT_NUMBER, {n});
             FigObject* shown = text_showing(KIND_LABEL, sum, "");
             FigObject* note = text_showing(KIND_TEXT_NOTE, sum, "");
             FigObject* kept = text_showing(KIND_FREE_TEXT, sum, "total");
             return Scene{{sum}, {sum, shown, n}, {}, {note, kept}};
         }},
        {"the text being edited gives up its chosen reference only",
         [&] {
             // The text is selected but is also open for editing with n as its target, so the run
             // removes n and leaves the text in place.
             FigObject* n = reg(obj_create_freenumber(list, 1));
             FigObject* text = text_showing(KIND_FREE_TEXT, n, "value");
             fig->edit_text = text;
             fig->edit_text_target = n;
             return Scene{{text}, {n}, {}, {text}};
         }},
    };
    for (const Case& c : cases) {
        // Rebuilds the figure by hand for each case. The calls stay balanced with those of the
        // test framework, which sets up before the loop and tears down after it.
        TearDown();
        SetUp();
        Scene scene = c.build();
        for (FigObject* o : scene.select)
            fig_select_object(fig, o, 1);
        // The result is 1 even when nothing is removed, as in the scenes where an object is merely
        // hidden.
        ASSERT_EQ(fig_delete_selection(fig), 1) << c.name;
        for (FigObject* o : scene.gone)
            EXPECT_FALSE(alive(o)) << c.name;
        for (FigObject* o : scene.hidden) {
            ASSERT_TRUE(alive(o)) << c.name;
            EXPECT_TRUE(fig_object_is_hidden(fig, o)) << c.name;
            EXPECT_FALSE(o->state & (STATE_SELECTED | STATE_DELETE_MARK_C)) << c.name;
        }
        for (FigObject* o : scene.kept)
            EXPECT_TRUE(alive(o)) << c.name;
        // Marks of the run must not outlive it, because a leftover mark on a survivor could affect
        // a later deletion.
        for (FigObject* o = list->first; o; o = o->next)
            EXPECT_FALSE(o->state & (STATE_DELETE_MARK_A | STATE_DELETE_MARK_B)) << c.name;
        // Hiding alone does not refresh the hover state; a run that removed something does so
        // exactly once.
        EXPECT_EQ(g_hover_refreshes, scene.gone.empty() ? 0 : 1) << c.name;
        // The editing case has just deleted its target, so both pointers are cleared before the
        // figure is torn down.
        fig->edit_text = fig->edit_text_target = nullptr;
    }
}

TEST_F(DeleteSelectionTest, EditLocksKeepSelectedObjectsWhileInForce)
{
    FigObject* a = pt(0, 0);
    fig_set_object_editlock(fig, a, 1);
    fig_select_object(fig, a, 1);
    fig->editlock_mode = 1;
    // A lock that is in force makes the run skip the object, yet the call still reports success.
    EXPECT_EQ(fig_delete_selection(fig), 1);
    EXPECT_TRUE(alive(a));
    // The object is still locked and still selected from before; suspending the locks is all it
    // takes for the same call to delete it.
    fig->locks_suspended = 1;
    EXPECT_EQ(fig_delete_selection(fig), 1);
    EXPECT_FALSE(alive(a));
}

TEST_F(DeleteSelectionTest, RefusalsChangeNothing)
{
    FigObject* a = pt(0, 0);
    fig_select_object(fig, a, 1);
    fig->permissions = PERMISSIONS_TRANSLATOR;
    EXPECT_EQ(fig_delete_selection(fig), 0);
    fig->permissions = 0;
    // The permissions are back to 0, so this second refusal is due to the current tool alone.
    fig->current_tool = 27;
    EXPECT_EQ(fig_delete_selection(fig), 0);
    EXPECT_TRUE(alive(a));
    EXPECT_EQ(fig_delete_selection(nullptr), 0);
    // The first pass deletes the point. The second runs with nothing left to select and must
    // succeed as well.
    for (int32_t tool : {3, 4}) {
        fig->current_tool = tool;
        EXPECT_EQ(fig_delete_selection(fig), 1);
    }
    EXPECT_FALSE(alive(a));
}

// Releases the document at the end of the test, also when a failed ASSERT returns early.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};

// Captures the figure as text so that two states can be compared byte for byte. The string takes
// the reported length instead of stopping at a zero byte, and the captured buffer is freed here.
std::string figure_text(Figure* fig)
{
    int32_t length = 0;
    char* text = hist_capture_figure(fig, &length, 0);
    std::string s(text ? text : "", static_cast<size_t>(length));
    mem_free(text);
    return s;
}

// Inside a modification bracket the whole run, with its cascades, is one
// step that undo takes back byte for byte.
TEST(DeleteSelectionUndo, TheRunIsOneStepThatUndoTakesBack)
{
    std::unique_ptr<DocRecord, DocDeleter> doc(doc_create(DOC_PROFILE_CREATOR));
    ASSERT_NE(doc, nullptr);
    Figure* fig = doc->figure;
    ObjectList* list = fig->objects;
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 2, 0);
    FigObject* c = obj_create_freepoint(list, 0, 2);
    FigObject* p[3] = {a, b, c};
    FigObject* poly = obj_create_polygon(list, 3, p);
    // The segment shares b with the polygon, so the cascades of two selected objects meet in one
    // point.
    FigObject* seg = obj_create_segment(list, b, obj_create_freepoint(list, 5, 5));
    FigObject* cs = obj_create_coordsystem_1pt(list, obj_create_freepoint(list, -3, -3));
    FigObject* x = obj_create_axis(list, cs, 0);
    FigObject* y = obj_create_axis(list, cs, 1);
    for (FigObject* o : {a, b, c, poly, seg, cs, x, y})
        ASSERT_NE(o, nullptr);
    // Walks the list instead of the named objects, so the points created inside other calls are
    // registered and given a layer too.
    for (FigObject* o = list->first; o; o = o->next) {
        fig_register_object(o, fig);
        obj_add_layer(o, 1);
    }
    // Values are computed before the first capture; otherwise a later recomputation could make the
    // texts differ for reasons other than the deletion.
    obj_list_recompute_all(list, nullptr);
    // Building the scene must leave no undo step behind, so that the one undo below can concern
    // nothing but the deletion.
    doc_clear_history(doc.get());
    const std::string before = figure_text(fig);
    ASSERT_EQ(doc_begin_modification(doc.get(), 0), 1);
    fig_select_object(fig, a, 1);
    fig_select_object(fig, seg, 1);
    fig_select_object(fig, y, 1);
    ASSERT_EQ(fig_delete_selection(fig), 1);
    ASSERT_EQ(doc_end_modification(doc.get()), 1);
    const std::string after = figure_text(fig);
    // Guards the test itself: had the run changed nothing, the comparisons after undo and redo
    // would prove little.
    EXPECT_NE(after, before);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(fig), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(fig), after);
}

}  // namespace
