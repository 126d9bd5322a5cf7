// A table in the real main window, used as a new user would with the
// pointer: a click on a cell selects that cell, a click on another cell
// moves the selection there, and a Shift-click stretches it from the first;
// and the document that holds it saves and opens again unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "document/doc_record.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "objects/chart_kind.h"
#include "objects/table_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class TableWindowTest : public MainWindowFixture {
protected:
    // A table on the active layer, as the table tool leaves one.
    FigObject* addTable(Vec2 corner, double width, double height)
    {
        FigObject* table = obj_create_freecellarray(figure()->objects);
        EXPECT_NE(table, nullptr);
        int32_t layer = 0;
        if (fig_get_active_layer(figure(), &layer))
            obj_add_layer(table, layer);
        fig_register_object(table, figure());
        fig_apply_default_style(figure(), table);
        obj_set_cellarray_position(table, &corner);
        obj_set_cellarray_size(table, width, height);
        figure()->draw_order.order_valid = 0;
        EXPECT_EQ(obj_is_defined(table), 1);
        m_window->view()->updateGL();
        return table;
    }
    QPoint cellCentre(FigObject* table, int32_t row, int32_t column)
    {
        TableCellRect r{};
        EXPECT_EQ(table_cell_rect(table, row, column, &r), 1);
        return widgetPixel({(r.visible[0] + r.visible[2]) / 2, (r.visible[1] + r.visible[3]) / 2});
    }
    static void expectSelection(FigObject* table, int32_t first_row, int32_t last_row, int32_t first_column,
                                int32_t last_column)
    {
        int32_t s[4] = {};
        ASSERT_EQ(table_get_selection(table, s), 1);
        EXPECT_EQ(s[0], first_row);
        EXPECT_EQ(s[1], last_row);
        EXPECT_EQ(s[2], first_column);
        EXPECT_EQ(s[3], last_column);
    }
};

TEST_F(TableWindowTest, AClickOnACellSelectsIt)
{
    openWindow();
    FigObject* table = addTable({-4, 3}, 8, 5);
    const TableData* d = obj_table_data(table);
    ASSERT_GE(d->shown_rows, 4);
    ASSERT_GE(d->shown_columns, 3);

    click(cellCentre(table, 2, 1));
    expectSelection(table, 2, 2, 1, 1);
    click(cellCentre(table, 3, 2));
    expectSelection(table, 3, 3, 2, 2);
    click(cellCentre(table, 1, 1), Qt::ShiftModifier);
    expectSelection(table, 1, 3, 1, 2);
}

// Saved as a creator's .vkdc and opened again, a document with a table, its
// cell texts and a chart gives back the same XML.
TEST_F(TableWindowTest, ADocumentWithTablesAndChartsReopensAsSaved)
{
    openWindow();
    FigObject* table = addTable({-4, 3}, 8, 5);
    ASSERT_EQ(obj_set_cellarray_cell(table, 1, 1, "12"), 1);
    ASSERT_EQ(obj_set_cellarray_cell(table, 0, 1, "Mass \"kg\""), 1);
    ASSERT_NE(fig_create_cell(1, 1, figure(), table), nullptr);
    ASSERT_NE(fig_create_cell(1, 0, figure(), table), nullptr);
    FigObject* chart = obj_create_dataview_cellarray(figure()->objects, table);
    ASSERT_NE(chart, nullptr);
    int32_t layer = 0;
    if (fig_get_active_layer(figure(), &layer))
        obj_add_layer(chart, layer);
    fig_register_object(chart, figure());
    Document* document = m_window->document();
    ASSERT_TRUE(document->writeFile(path("tables.vkdc"), nullptr));
    const QByteArray saved = documentText(document->record());
    ASSERT_TRUE(saved.contains("create_dataview_cellarray"));
    // The window's layout travels with the file; opened as the program
    // opens a file into a window, the document keeps it.
    ASSERT_TRUE(document->loadFile(path("tables.vkdc"), LoadKeepContext));
    EXPECT_EQ(documentText(document->record()), saved);
}

}  // namespace
