// Tables and charts in the figure text and in the document around it: what
// is written reads back to the same objects and writes again to the same
// text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../docread/docread_fixture.h"
#include "../figtext/figtext_fixture.h"
#include "formats/families/cellarray_config.h"
#include "kernel/accessors.h"
#include "kernel/setters.h"
#include "objects/text_kind.h"
#include "tables_fixture.h"

namespace {

// Builds a table with quoted, escaped and multi-line cell contents, their cell texts and a chart,
// and sends it through writing and reading, first as figure text and then inside a whole document.
// A figure or document that was read back has to write the same text again, which compares
// everything written at once. The table is the first object created and the chart the last, and
// the checks find them in the read figure by those places. A malformed cell index has to fail the
// reading of the figure around it.
class TablesInFigureText : public TableFigure {
protected:
    // A table with a few cells, their cell texts, and a chart of them.
    void build()
    {
        const Vec2 corner = {-3, 4};
        ASSERT_EQ(obj_set_cellarray_position(table, &corner), 1);
        ASSERT_EQ(obj_set_cellarray_size(table, 9, 5), 1);
        // Row 2 becomes 1.5 high and column 1 becomes 2.5 wide: the row index comes before the
        // column index, but the width before the height.
        ASSERT_EQ(obj_set_cell_extent(table, 2, 1, 2.5, 1.5), 1);
        const char* cells[][3] = {{"0", "1", "Mass \"kg\""}, {"1", "1", "1.5"}, {"2", "1", "<B>7</B>"},
                                  {"3", "1", "a\\b\nc"},     {"1", "2", "é"}};
        // Each entry is row, column and content. fig_create_cell takes the column first, so the
        // two indices change places between the calls.
        for (const auto& c : cells) {
            ASSERT_EQ(obj_set_cellarray_cell(table, std::atoi(c[0]), std::atoi(c[1]), c[2]), 1);
            ASSERT_NE(fig_create_cell(std::atoi(c[1]), std::atoi(c[0]), fig, table), nullptr);
        }
        chart = obj_create_dataview_cellarray(fig->objects, table);
        ASSERT_NE(chart, nullptr);
        const Vec2 at = {8, 4};
        ASSERT_EQ(obj_set_dataview_position(chart, &at), 1);
        // Rows 1 to 3 of columns 1 and 2 give two series, and the first takes its label from row 0
        // of column 1.
        ASSERT_EQ(obj_set_dataview_selection(chart, 1, 3, 1, 2), 1);
        ASSERT_EQ(obj_set_dataview_range(chart, -1, 12.5), 1);
    }
    FigObject* chart = nullptr;
};

TEST_F(TablesInFigureText, ComeBackWithTheirCellsAndCharts)
{
    build();
    const std::string text = figure_text(fig, 0);
    ASSERT_FALSE(text.empty());
    Figure* again = fig_new();
    again->objects->callbacks.measure_text = measure_two_by_one;
    ASSERT_EQ(read_into(again, text), 1) << text;
    EXPECT_EQ(object_count(again), object_count(fig));
    EXPECT_EQ(figure_text(again, 0), text);
    FigObject* read_table = again->objects->first;
    ASSERT_TRUE(obj_is_cellarray(read_table));
    EXPECT_STREQ(table_get_cell(read_table, 3, 1), "a\\b\nc");
    const TableData* d = obj_table_data(read_table);
    EXPECT_EQ(d->x, -3.0);
    // Compared with the written table and not with 9, because sizes snap to whole columns and
    // column 1 was widened after the size was set.
    EXPECT_EQ(d->width, obj_table_data(table)->width);
    FigObject* read_chart = again->objects->last;
    ASSERT_NE(obj_dataview_data(read_chart), nullptr);
    int32_t count = 0;
    ASSERT_NE(obj_get_dataview_series(read_chart, &count), nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(obj_get_dataview_series(read_chart, &count)[0].label, "Mass \"kg\"");
    // The short codes read the same.
    Figure* short_form = fig_new();
    ASSERT_EQ(read_into(short_form, figure_text(fig, 1)), 1);
    EXPECT_EQ(figure_text(short_form, 0), text);
    fig_free(&short_form);
    fig_free(&again);
}

TEST_F(TablesInFigureText, RefuseATableWhoseCellsCannotBeRead)
{
    const std::string open = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">", close = "</rn_figure>";
    Figure* good = fig_new();
    // The configuration is a quoted argument with quotes of its own, hence the second level of
    // escapes. The refused text below differs only in its index, "1" for "1,1".
    EXPECT_EQ(read_into(good, open + "k61(1,0,0,3,2,\"cell(index=\\\"1,1\\\",content=\\\"a\\\");\");" + close), 1);
    EXPECT_STREQ(table_get_cell(good->objects->first, 1, 1), "a");
    Figure* bad = fig_new();
    EXPECT_NE(read_into(bad, open + "k61(1,0,0,3,2,\"cell(index=\\\"1\\\",content=\\\"a\\\");\");" + close), 1);
    fig_free(&good);
    fig_free(&bad);
}

TEST_F(TablesInFigureText, SaveInADocumentAndOpenToTheSameXml)
{
    build();
    const std::string figure = figure_text(fig, 0);
    const std::string block = "<![CDATA[\n" + figure + "\n<tz_view version=\"1.0.1\" format=\"1.0\">\n</tz_view>\n]]>\n";
    std::string document = doc_text("");
    // The block has to occur in the sample document, since replace throws when find gives npos.
    document.replace(document.find(kFigureBlock), std::string(kFigureBlock).size(), block);
    ReadResult first = read_doc(document);
    ASSERT_EQ(first.ok, 1) << first.key;
    const std::string saved = write_doc(first.doc.get());
    // Without this check a document that lost its table on the first reading could still save
    // twice to the same text.
    ASSERT_NE(saved.find("create_freecellarray"), std::string::npos);
    ReadResult again = read_doc(saved);
    ASSERT_EQ(again.ok, 1) << again.key;
    EXPECT_EQ(write_doc(again.doc.get()), saved);
}

// The figure reader's fuzz corpus starts from tables and charts too.
TEST(TablesInTheCorpus, ReadAsWritten)
{
    std::ifstream in(std::string(VKD_TEST_DATA_DIR) + "/../../fuzz/corpus/figread/family_tables.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also yields an empty string, so this catches a wrong path.
    ASSERT_FALSE(text.empty());
    Figure* fig = fig_new();
    ASSERT_EQ(read_into(fig, text), 1);
    EXPECT_EQ(object_count(fig), 8);
    const std::string written = figure_text(fig, 1);
    Figure* again = fig_new();
    ASSERT_EQ(read_into(again, written), 1);
    // Two writings are compared, not the file with a writing, so the file may be laid out
    // differently from what the writer produces.
    EXPECT_EQ(figure_text(again, 1), written);
    fig_free(&again);
    fig_free(&fig);
}

}  // namespace
