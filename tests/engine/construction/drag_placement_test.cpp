// The tools that lay an object out between two corners, driven by one
// press, a drag and a release through the document's C interface: the press
// takes the first corner and the release the opposite one, in one undo
// step. A press and release in place still takes only the first corner, so
// that click, move, click lays out the same object.
#include "construction_fixture.h"

#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/grid.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/table_kind.h"
#include "support/sample_figure.h"
#include "tools/tool_roles.h"

namespace {

constexpr double kPixel = 0.03;  // a view pixel in figure units, with room

class DragPlacement : public ConstructionDocTest {
protected:
    struct Vec2i {
        int32_t x, y;
    };

    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        list = fig->objects;
        table = sample_figure_place(doc.get(), obj_create_freecellarray(list), sample_style(2, 0, 0, 0, 1, 1));
        const Vec2 table_at = {5, 5};
        obj_set_cellarray_position(table, &table_at);
        point = sample_figure_place(doc.get(), obj_create_freepoint(list, -6, -4), sample_style(2, 0, 0, 0, 1, 1));
        obj_list_recompute_all(list, nullptr);
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
    }
    Vec2i pixel_of(Vec2 at)
    {
        Vec2 p = pixel(at.x, at.y);
        return {int32_t(std::lround(p.x)), int32_t(std::lround(p.y))};
    }
    // The button pressed at from, held while the pointer crosses to to in
    // four moves, and let go there.
    void drag(Vec2 from, Vec2 to)
    {
        move(from.x, from.y);
        const Vec2i a = pixel_of(from);
        doc_pointer_press(doc.get(), 1, 0, a.x, a.y);
        for (int i = 1; i <= 4; ++i) {
            const Vec2i b = pixel_of({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
            doc_pointer_move(doc.get(), 1, 0, b.x, b.y);
        }
        const Vec2i b = pixel_of(to);
        doc_pointer_release(doc.get(), 1, 0, b.x, b.y);
    }
    FigObject* last(bool (*of_kind)(const FigObject*))
    {
        FigObject* found = nullptr;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (of_kind(obj) && !tool_object_is_provisional(obj))
                found = obj;
        return found;
    }

    ObjectList* list = nullptr;
    FigObject* table = nullptr;
    FigObject* point = nullptr;
};

int grid_size(FigObject* grid, double* w, double* h) { return obj_get_grid_size(grid, w, h); }

struct Layout {
    const char* tool;
    bool (*of_kind)(const FigObject*);
    int (*size)(FigObject*, double*, double*);
    std::vector<Vec2> picks;  // clicked before the drag
    double w, h, within;      // the size the drag from (-2, 2) to (3, -1.6) gives
};

const Layout kLayouts[] = {
    {"grid_tool", [](const FigObject* o) { return obj_is_grid(o); }, grid_size, {}, 5, 4, 1e-9},
    {"container_tool", [](const FigObject* o) { return obj_is_free_container(o); }, obj_get_container_size, {}, 5,
     3.6, kPixel},
    {"text_zone_tool", [](const FigObject* o) { return obj_is_text_zone(o); }, obj_get_text_size, {}, 5, 3.6, kPixel},
    {"text_note_tool", [](const FigObject* o) { return obj_is_text_note(o); }, obj_get_text_size, {}, 5, 3.6, kPixel},
    // A table shares the size out over its rows and columns, which only
    // comes near the rectangle.
    {"cellarray_tool", [](const FigObject* o) { return obj_is_cellarray(o); }, obj_get_cellarray_size, {}, 5, 3.6,
     0.7},
    {"dataview_tool", [](const FigObject* o) { return obj_is_dataview(o); }, obj_get_dataview_size, {{5.1, 4.9}}, 5,
     3.6, kPixel},
};

TEST_F(DragPlacement, OnePressDragAndReleaseLaysTheObjectOutInOneUndoStep)
{
    const Vec2 from = {-2, 2}, to = {3, -1.6};
    for (const Layout& k : kLayouts) {
        SCOPED_TRACE(k.tool);
        use(k.tool);
        const std::string before = figure_text(doc.get());
        const int32_t count = list->count;
        for (const Vec2& at : k.picks)
            click(at.x, at.y);
        FigObject* old = last(k.of_kind);
        drag(from, to);
        FigObject* made = last(k.of_kind);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, old) << "the drag made a new one";
        double w = -1.0, h = -1.0;
        ASSERT_EQ(k.size(made, &w, &h), 1);
        EXPECT_NEAR(w, k.w, k.within);
        EXPECT_NEAR(h, k.h, k.within);
        EXPECT_EQ(fig->tool->inputs.count, 0) << "the tool starts afresh";
        ASSERT_EQ(undo_depth(), 1) << "one undo step";
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        use("pointer_tool");
        EXPECT_EQ(list->count, count);
        doc_clear_history(doc.get());
    }
}

TEST_F(DragPlacement, APressInPlaceTakesOnlyTheFirstCornerAndAClickTheOther)
{
    const Vec2 from = {-2, 2}, to = {3, -1.6};
    for (const Layout& k : kLayouts) {
        SCOPED_TRACE(k.tool);
        use(k.tool);
        for (const Vec2& at : k.picks)
            click(at.x, at.y);
        const int32_t inputs = fig->tool->inputs.count;
        click(from.x, from.y);
        EXPECT_EQ(fig->tool->inputs.count, inputs + 1) << "the press took the corner, its release nothing more";
        EXPECT_EQ(undo_depth(), 0);
        move(to.x, to.y);
        click(to.x, to.y);
        FigObject* made = last(k.of_kind);
        ASSERT_NE(made, nullptr);
        double w = -1.0, h = -1.0;
        ASSERT_EQ(k.size(made, &w, &h), 1);
        EXPECT_NEAR(w, k.w, k.within);
        EXPECT_NEAR(h, k.h, k.within);
        ASSERT_EQ(undo_depth(), 1);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        doc_clear_history(doc.get());
    }
}

// Escape while the button is held takes the first corner back and ends the
// press: the release then lays nothing out and takes no new corner either.
TEST_F(DragPlacement, EscapeDuringTheDragLeavesNothing)
{
    const Vec2 from = {-2, 2}, to = {3, -1.6};
    for (const Layout& k : kLayouts) {
        SCOPED_TRACE(k.tool);
        use(k.tool);
        for (const Vec2& at : k.picks)
            click(at.x, at.y);
        const int32_t inputs = fig->tool->inputs.count;
        const std::string before = figure_text(doc.get());
        move(from.x, from.y);
        const Vec2i a = pixel_of(from), b = pixel_of(to);
        doc_pointer_press(doc.get(), 1, 0, a.x, a.y);
        doc_pointer_move(doc.get(), 1, 0, (a.x + b.x) / 2, (a.y + b.y) / 2);
        ASSERT_EQ(fig->tool->inputs.count, inputs + 1);
        key(ENGINE_KEY_ESCAPE);
        ASSERT_LE(fig->tool->inputs.count, inputs);
        doc_pointer_move(doc.get(), 1, 0, b.x, b.y);
        doc_pointer_release(doc.get(), 1, 0, b.x, b.y);
        EXPECT_LE(fig->tool->inputs.count, inputs) << "the release takes no corner";
        EXPECT_EQ(undo_depth(), 0);
        use("pointer_tool");
        EXPECT_EQ(figure_text(doc.get()), before);
    }
}

// A press on an object with these tools still takes hold of the object:
// the drag moves it and lays nothing out.
TEST_F(DragPlacement, ADragThatStartsOnAPointMovesThePoint)
{
    use("text_zone_tool");
    const int32_t count = list->count;
    drag({-6, -4}, {-5, -3});
    Vec2 at = {};
    ASSERT_EQ(obj_get_point(point, &at), 1);
    EXPECT_NEAR(at.x, -5, kPixel);
    EXPECT_NEAR(at.y, -3, kPixel);
    EXPECT_EQ(last([](const FigObject* o) { return obj_is_text_zone(o); }), nullptr);
    use("pointer_tool");
    EXPECT_EQ(list->count, count);
}

}  // namespace
