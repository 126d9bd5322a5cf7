// The pointer over a table in a document: its borders offer their resize
// cursors, a cell the table itself, and a press and drag over the cells
// selects them from the pressed one.
#include <gtest/gtest.h>

#include <cmath>

#include "document/doc_pointer.h"
#include "kernel/screen.h"
#include "support/pointer_document.h"
#include "support/sample_figure.h"
#include "tables_fixture.h"

namespace {

// Columns 0..3 at x 0, 1, 3, 5, 7 and rows 0..3 at y 0, −1, −2, −3, −4.
class TableHover : public PointerDocumentTest {
protected:
    void SetUp() override
    {
        // The base has to run first, as it provides the document and figure used below. The
        // measuring callback goes in before the table is made and sized, because the default
        // column width and row height come from it: 1 + 3 * 2 = 7 wide and 4 * 1 = 4 high.
        PointerDocumentTest::SetUp();
        fig->objects->callbacks.measure_text = measure_two_by_one;
        table = sample_figure_place(doc.get(), obj_create_freecellarray(fig->objects), sample_style(2, 0, 0, 0, 1, 1));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(obj_set_cellarray_size(table, 7, 4), 1);
        ASSERT_EQ(obj_is_defined(table), 1);
    }
    Vec2 pixel(double x, double y)
    {
        Vec2 at{};
        fig_world_point_to_screen(x, y, fig, &at);
        return at;
    }
    // Takes world coordinates and rounds them to whole pixels, so a point near a border may shift
    // by up to half a pixel.
    bool move(double x, double y, int32_t buttons = 0)
    {
        const Vec2 at = pixel(x, y);
        return doc_pointer_move(doc.get(), buttons, 0, int32_t(std::lround(at.x)), int32_t(std::lround(at.y)));
    }

    FigObject* table = nullptr;
};

TEST_F(TableHover, BordersOfferTheirCursorsAndCellsTheTable)
{
    fig->current_tool = 1;
    struct Case {
        const char* what;
        double x, y;
        int32_t cursor;
    } cases[] = {
        {"a column border in the header row", 3.02, -0.5, 15},
        {"a row border in the header column", 0.5, -2.02, 14},
        {"a cell", 4, -2.5, 6},
    };
    for (const Case& c : cases) {
        // Each case starts from a point outside the table, so that a cursor left by the case
        // before cannot pass for the new one.
        ASSERT_TRUE(move(9.5, 7.5));
        ASSERT_TRUE(move(c.x, c.y)) << c.what;
        EXPECT_EQ(doc_get_cursor_shape(doc.get()), c.cursor) << c.what;
    }
}

TEST_F(TableHover, APressAndDragOverCellsSelectsThem)
{
    fig->current_tool = 1;
    // The press is in row 1, column 1; the drag passes row 2, column 2 and ends in row 3, column
    // 3.
    const Vec2 from = pixel(2, -1.5), to = pixel(6, -3.5);
    ASSERT_TRUE(move(2, -1.5));
    doc_pointer_press(doc.get(), 1, 0, int32_t(std::lround(from.x)), int32_t(std::lround(from.y)));
    ASSERT_TRUE(move(4, -2.5, 1));
    ASSERT_TRUE(move(6, -3.5, 1));
    doc_pointer_release(doc.get(), 1, 0, int32_t(std::lround(to.x)), int32_t(std::lround(to.y)));
    // The order is first row, last row, first column, last column.
    int32_t s[4] = {};
    ASSERT_EQ(table_get_selection(table, s), 1);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 3);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[3], 3);
}

}  // namespace
