// Tables: size snapping, header labels, selections, hit parts, cell
// rectangles, cell texts and the configuration text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/families/cellarray_config.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/object_descriptor.h"
#include "objects/object_describe.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/text_kind.h"
#include "support/test_lcg.h"
#include "tables_fixture.h"

namespace {

using Tables = TableFigure;

// table_config_to_text hands over an allocated string, which is copied and then released with
// mem_free. A null text becomes an empty string.
std::string config_of(FigObject* table)
{
    char* text = nullptr;
    EXPECT_EQ(table_config_to_text(table, &text), 1);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
}

TEST_F(Tables, StartWithAHeaderAndOneDataCellEachWay)
{
    // The measured text is 2 wide and 1 high, so the smallest table is 2 / 2 + 2 = 3 wide and 1 +
    // 1 = 2 high. Its two rows of two cells make four areas, and there is one more besides the
    // cells.
    const TableData* d = current();
    EXPECT_EQ(d->default_column_width, 2.0);
    EXPECT_EQ(d->default_row_height, 1.0);
    EXPECT_EQ(d->min_width, 3.0) << "header column half a column wide, one data column";
    EXPECT_EQ(d->min_height, 2.0);
    EXPECT_EQ(d->width, 3.0);
    EXPECT_EQ(d->height, 2.0);
    EXPECT_EQ(d->area_count, 5);
    EXPECT_STREQ(d->font_name, "Arial");
    EXPECT_EQ(d->font_size, 18);
}

TEST_F(Tables, SnapTheirSizeToWholeColumnsAndRows)
{
    // Column edges lie at 1, 3, 5 and 7, and the nearest one wins: 5.5 goes to 5, while 6,
    // halfway, goes up to 7. Heights 3.4 and 3.6 go to 3 and 4, and 0.1 stops at the minimum of
    // one header and one data band. Both counts include the header. The last case leaves the table
    // at 3 by 2, which the checks after the loop rely on.
    struct Case {
        double width, height, snapped_width, snapped_height;
        int32_t columns, rows;
    } cases[] = {
        {5.5, 3.4, 5, 3, 3, 3},
        {6, 3.6, 7, 4, 4, 4},
        {0.1, 0.1, 3, 2, 2, 2},
    };
    for (const Case& c : cases) {
        resize(c.width, c.height);
        EXPECT_EQ(data()->width, c.snapped_width) << c.width;
        EXPECT_EQ(data()->height, c.snapped_height) << c.height;
        EXPECT_EQ(data()->column_count, c.columns);
        EXPECT_EQ(data()->row_count, c.rows);
        EXPECT_EQ(data()->area_count, c.columns * c.rows + 1);
    }
    // Bands and cells defined beyond the shown table add no areas.
    ASSERT_EQ(table_config_from_text(
                  table, "row(index=\"300\",height=\"2\");column(index=\"40\",width=\"3\");cell(index=\"300,1\",content=\"far\");"),
              1);
    // The text was read straight into the table's content, so the table is marked as changed
    // before current() brings it up to date and the areas are counted.
    obj_mark_changed(table);
    EXPECT_EQ(current()->area_count, 2 * 2 + 1);
    // Cell "300,1" is in a shown column but not in a shown row, so its content must not turn up in
    // an area.
    for (int32_t i = 0; i < data()->area_count; ++i)
        EXPECT_EQ(data()->areas[i].text, nullptr);
    // A narrow column set through the setter is still 0.15 wide.
    ASSERT_EQ(obj_set_cell_extent(table, -1, 2, 0.05, -1), 1);
    double width = 0;
    // The second argument picks the kind of band, 0 for columns and 1 for rows. In the setter
    // above, -1 as row index and as height leaves the rows alone.
    ASSERT_EQ(table_band_size(data()->content, 0, 2, &width), 1);
    EXPECT_EQ(width, 0.15);
}

// The labels of columns 1 to n, counted the way an odometer counts with the
// letters A to Z and a new place when all places have gone round.
std::vector<std::string> counted_labels(int32_t n)
{
    std::vector<std::string> labels;
    std::string s = "A";
    for (int32_t i = 0; i < n; ++i) {
        labels.push_back(s);
        size_t k = s.size();
        // Turns the trailing Zs back to A and stops just after the last letter that is not Z. "AZ"
        // becomes "AA" with k at 1, and the step below makes it "BA"; "ZZ" becomes "AA" with k at
        // 0 and grows to "AAA".
        while (k > 0 && s[k - 1] == 'Z')
            s[--k] = 'A';
        if (k == 0)
            s.insert(s.begin(), 'A');
        else
            ++s[k - 1];
    }
    return labels;
}

TEST(TableLabels, NameColumnsByLettersAndRowsByNumbers)
{
    char label[TABLE_LABEL_SIZE];
    // The expected labels come from counting, not from a formula on the column number, so a slip
    // in the arithmetic of table_column_label is not repeated here.
    const std::vector<std::string> expected = counted_labels(20000);
    for (int32_t c = 1; c <= 20000; ++c)
        ASSERT_EQ(table_column_label(c, label), expected[size_t(c - 1)]) << c;
    // The pairs stand where the length changes: 26 labels have one letter and 26 * 26 = 676 have
    // two, so 702 is the last of two letters. The largest int32_t needs seven letters, which have
    // to fit in TABLE_LABEL_SIZE with the terminator. Column 0 and negative columns have an empty
    // label.
    const std::pair<int32_t, const char*> fixed[] = {{1, "A"},   {26, "Z"},   {27, "AA"}, {52, "AZ"},
                                                     {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""},
                                                     {-4, ""},   {2147483647, "FXSHRXW"}};
    for (const auto& f : fixed)
        EXPECT_STREQ(table_column_label(f.first, label), f.second) << f.first;
    EXPECT_STREQ(table_row_label(12, label), "12");
    EXPECT_STREQ(table_row_label(0, label), "");
}

TEST_F(Tables, SelectCellsRowsAndColumnsFromWhereThePressStarted)
{
    // The cases run in order on one table, and the selection carries over from each to the next.
    // The case that ends in the corner, {3, 3, 0, 0}, expects what was there before it, so moving
    // or inserting cases can change what it has to find. A last row or column of 512 marks a
    // selection of whole columns or rows.
    struct Case {
        int32_t r1, c1, r2, c2;
        int32_t answer;
        int32_t first_row, last_row, first_column, last_column;
    } cases[] = {
        {2, 1, 4, 3, 1, 2, 4, 1, 3},
        {4, 3, 2, 1, 1, 2, 4, 1, 3},
        {0, 3, 2, 5, 1, 0, 512, 3, 5},   // from a column header: whole columns
        {4, 2, 0, 2, 1, 1, 4, 2, 2},     // up into the header row: from row 1
        {2, 0, 3, 4, 1, 2, 3, 0, 512},   // from a row header: whole rows
        {0, 0, 3, 3, 1, 2, 4, 1, 3},     // the corner changes nothing
        {3, 3, 0, 0, 1, 2, 4, 1, 3},
        {-1, 2, 3, 3, 0, 0, 0, 0, 0},    // a negative place clears it
    };
    for (const Case& c : cases) {
        // Matches the first case alone, which therefore starts with no selection.
        if (c.r1 == 2 && c.c1 == 1)
            table_clear_selection(table);
        // Puts a known selection in place for the press on the corner, so that "unchanged" means
        // rows 2 to 4 and columns 1 to 3.
        if (c.r1 == 0 && c.c1 == 0) {
            ASSERT_EQ(table_set_selection(table, 2, 1, 4, 3), 1);
        }
        EXPECT_EQ(table_set_selection(table, c.r1, c.c1, c.r2, c.c2), c.answer);
        int32_t s[4];
        table_get_selection(table, s);
        EXPECT_EQ(s[0], c.first_row) << c.r1 << "," << c.c1 << " to " << c.r2 << "," << c.c2;
        EXPECT_EQ(s[1], c.last_row);
        EXPECT_EQ(s[2], c.first_column);
        EXPECT_EQ(s[3], c.last_column);
    }
}

TEST_F(Tables, ClearOnlyTheSelectedCells)
{
    ASSERT_EQ(table_set_cell(table, 1, 1, "a"), 1);
    ASSERT_EQ(table_set_cell(table, 3, 2, "b"), 1);
    // Rows 2 to 4 and columns 2 to 3 take in cell (3, 2) but leave out cell (1, 1), which has to
    // survive the clearing.
    ASSERT_EQ(table_set_selection(table, 2, 2, 4, 3), 1);
    // The answer is 0 while a selected cell has content and 1 once the selected cells are empty.
    EXPECT_EQ(obj_cellarray_selection_clearable(table), 0) << "cell (3, 2) has content";
    ASSERT_EQ(obj_clear_cellarray_selection_cells(table), 1);
    EXPECT_EQ(table_get_cell(table, 3, 2), nullptr);
    EXPECT_STREQ(table_get_cell(table, 1, 1), "a");
    EXPECT_EQ(obj_cellarray_selection_clearable(table), 1);
    // An emptied cell leaves the configuration text.
    ASSERT_EQ(table_set_cell(table, 1, 1, ""), 1);
    EXPECT_EQ(config_of(table).find("cell("), std::string::npos);
}

// A pick square 0.02 wide around a point, small enough that the distance of the point from a
// border decides the answer.
WorldRect around(double x, double y)
{
    return WorldRect{x - 0.01, y - 0.01, x + 0.01, y + 0.01};
}

// Columns 0..3 at x 0, 1, 3, 5, 7 and rows 0..3 at y 0, −1, −2, −3, −4.
TEST_F(Tables, AnswerTheirPartUnderAPick)
{
    resize(7, 4);
    // Part 56 answers at the table's outer corners and 57 along its outer sides. 60 and 61 are the
    // borders between columns and between rows, answered from either side with the index of the
    // band before the border: x 3 ends column 1, so index2 is 1. 59 is a cell with its row and
    // column, header cells included, and 58 the cell where the headers meet. The last point misses
    // the table and leaves the zeroed hit as it was.
    struct Case {
        double x, y;
        int32_t part, a, b;
    } cases[] = {
        {0, 0, 56, 0, 0},        {7, -4, 56, 2, 0},     {4, 0, 57, 3, 0},     {0, -2.5, 57, 0, 0},
        {3.05, -0.5, 60, 0, 1},  {2.95, -0.5, 60, 0, 1}, {0.5, -2.05, 61, 1, 0}, {0.5, -1.95, 61, 1, 0},
        {4, -2.5, 59, 2, 2},     {4, -0.5, 59, 0, 2},   {0.5, -3.5, 59, 3, 0}, {0.5, -0.5, 58, 0, 0},
        {6, -3.5, 59, 3, 3},     {10, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const WorldRect pick = around(c.x, c.y);
        HitPart hit{};
        EXPECT_EQ(obj_hit_part(&pick, table, &hit), c.part ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(hit.part, c.part) << c.x << "," << c.y;
        EXPECT_EQ(hit.index1, c.a) << c.x << "," << c.y;
        EXPECT_EQ(hit.index2, c.b) << c.x << "," << c.y;
    }
}

TEST_F(Tables, PlaceCellsByTheirBandsAndClipThemToTheirSize)
{
    resize(7, 4);
    // Only row 2 changes, to a height of 3; the -1 values stand for no column and no width.
    ASSERT_EQ(obj_set_cell_extent(table, 2, -1, -1, 3), 1);
    TableCellRect r{};
    ASSERT_EQ(table_cell_rect(table, 3, 2, &r), 1);
    // The rectangle holds left, bottom, right and top, with y falling from the table's top at 0.
    // Column 2 starts at 1 + 2 = 3, and row 3 at -(1 + 1 + 3) = -5.
    EXPECT_EQ(r.rect[0], 3.0);
    EXPECT_EQ(r.rect[3], -5.0) << "rows 0 and 1 of 1, row 2 of 3";
    EXPECT_EQ(r.rect[1], -6.0);
    EXPECT_EQ(r.visible[1], -5.0) << "wholly below the table: no height";
    // Far away cells cost what the content holds, not their index.
    ASSERT_EQ(table_cell_rect(table, 2000000000, 2000000000, &r), 1);
    // Two billion rows lie above this one, all 1 high but for row 2, which adds 2 more. To the
    // left are the header column of 1 and 1999999999 columns of 2. The visible part has no width,
    // as its right edge falls on the cell's left edge.
    EXPECT_EQ(r.rect[3], -(2000000000.0 + 2.0));
    EXPECT_EQ(r.rect[0], 1.0 + 2.0 * 1999999999.0);
    EXPECT_EQ(r.visible[2], r.rect[0]);
}

TEST_F(Tables, ShowTheirCellsThroughCellTexts)
{
    resize(7, 4);
    ASSERT_EQ(obj_set_cellarray_cell(table, 2, 3, "x"), 1);
    // The column comes first here and the row second, the reverse of the call above: both texts
    // are in column 3, in rows 2 and 9.
    FigObject* shown = fig_create_cell(3, 2, fig, table);
    FigObject* beyond = fig_create_cell(3, 9, fig, table);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(beyond, nullptr);
    // The cell text has to be brought up to date before it is read, as its content and place come
    // from the table.
    ASSERT_EQ(obj_is_defined(shown), 1);
    EXPECT_STREQ(obj_peek_text_content(shown), "x");
    const TextData* t = obj_text_data(shown);
    // Column 3 starts at 1 + 2 + 2 = 5. The y is the lower edge of row 2, -3, and not its upper
    // edge at -2.
    EXPECT_EQ(t->x, 5.0);
    EXPECT_EQ(t->y, -3.0);
    EXPECT_EQ(t->width, 2.0);
    EXPECT_EQ(obj_cell_text_flag(shown), 1);
    ASSERT_EQ(obj_is_defined(beyond), 1);
    EXPECT_EQ(obj_cell_text_flag(beyond), 0) << "below the table";
    const WorldRect pick = around(6, -2.5);
    HitPart hit{};
    EXPECT_EQ(obj_hit_part(&pick, shown, &hit), 1);
    EXPECT_EQ(hit.part, TEXT_HIT_INSIDE);
    const WorldRect border = around(5.02, -2.5);
    EXPECT_EQ(obj_hit_part(&border, beyond, &hit), 0);
    // An edit of the cell text goes into the table.
    ASSERT_EQ(obj_set_text_content(shown, "y"), 1);
    EXPECT_STREQ(table_get_cell(table, 2, 3), "y");
}

TEST_F(Tables, MakeACellTextOnlyWhereACellHasNone)
{
    resize(7, 4);
    // The return value is 1 whether or not a text was made, so only the object count tells the two
    // apart.
    const int32_t before = fig->objects->count;
    const Vec2 cell = {4, -2.5}, corner = {0.5, -0.5}, header = {4, -0.5};
    ASSERT_EQ(fig_create_cell_at(&cell, fig), 1);
    ASSERT_EQ(fig->objects->count, before + 1);
    FigObject* made = fig->objects->last;
    int32_t column = 0, row = 0;
    // The location comes back column first. The point (4, -2.5) lies between x 3 and 5 and between
    // y -2 and -3, which is column 2, row 2.
    ASSERT_EQ(obj_get_cell_text_location(made, &column, &row), 1);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(fig_create_cell_at(&cell, fig), 1);
    EXPECT_EQ(fig->objects->count, before + 1) << "the cell has its text";
    EXPECT_EQ(fig_create_cell_at(&corner, fig), 1);
    EXPECT_EQ(fig->objects->count, before + 1) << "the corner takes no text";
    EXPECT_EQ(fig_create_cell_at(&header, fig), 1);
    EXPECT_EQ(fig->objects->count, before + 2) << "a header cell does";
    EXPECT_EQ(fig_create_cell_at(nullptr, fig), 0);
}

TEST_F(Tables, TakeTheDescriptorsFontAndColourIntoTheirCells)
{
    resize(7, 4);
    ASSERT_EQ(table_set_cell(table, 1, 1, "a"), 1);
    ASSERT_EQ(table_set_cell(table, 2, 2, "b"), 1);
    ObjectDescriptor desc;
    objdesc_init(&desc, DESC_TABLE_FONT);
    ASSERT_EQ(fig_describe_object(fig, table, &desc), 1);
    EXPECT_STREQ(desc.cells_font, "Arial");
    EXPECT_EQ(desc.cells_size, 18);
    EXPECT_EQ(desc.cells_editable, 1);
    // Without a selection the table and every cell take the font.
    mem_free(desc.cells_font);
    desc.cells_font = str_dup("Verdana");
    desc.cells_size = 24;
    ASSERT_EQ(fig_apply_description(fig, &desc, table), 1);
    EXPECT_STREQ(data()->font_name, "Verdana");
    // A cell has no font field to look at: the font and size are written into its content, so the
    // test searches the text.
    EXPECT_NE(std::string(table_get_cell(table, 1, 1)).find("Verdana"), std::string::npos);
    EXPECT_NE(std::string(table_get_cell(table, 2, 2)).find("24"), std::string::npos);
    // With one, only the selected cells do, and the table keeps its own.
    ASSERT_EQ(table_set_selection(table, 1, 1, 1, 1), 1);
    mem_free(desc.cells_font);
    desc.cells_font = str_dup("Courier");
    ASSERT_EQ(fig_apply_description(fig, &desc, table), 1);
    EXPECT_STREQ(data()->font_name, "Verdana");
    EXPECT_NE(std::string(table_get_cell(table, 1, 1)).find("Courier"), std::string::npos);
    EXPECT_EQ(std::string(table_get_cell(table, 2, 2)).find("Courier"), std::string::npos);
    objdesc_free(&desc);
    // A new pen colour colours the selected cells' text.
    objdesc_init(&desc, DESC_STYLE);
    ASSERT_EQ(fig_describe_object(fig, table, &desc), 1);
    desc.style.pencolor[0] = 1;
    desc.style.pencolor[1] = desc.style.pencolor[2] = 0;
    desc.style.pencolor[3] = 1;
    ASSERT_EQ(fig_apply_description(fig, &desc, table), 1);
    // The pen colour's parts run from 0 to 1, and the red of 1 appears in the cell's text as 255.
    EXPECT_NE(std::string(table_get_cell(table, 1, 1)).find("255"), std::string::npos) << table_get_cell(table, 1, 1);
    EXPECT_EQ(std::string(table_get_cell(table, 2, 2)).find("<FC"), std::string::npos);
    objdesc_free(&desc);
}

// ---- Configuration text -------------------------------------------------------------------

TEST_F(Tables, ReadTheirConfigurationTextByItsRules)
{
    // The counts are of bands and cells defined in the content, not of those shown, so a text
    // without any gives 0. Each text replaces what the case before left. A failure empties the
    // content even when an earlier section was good, as with row 1 before the malformed cell
    // index. Cases 0 and 6 are read again by position after the loop, so new cases belong at the
    // end.
    struct Case {
        const char* name;
        const char* text;
        int answer;
        int32_t rows, columns, cells;
    } cases[] = {
        {"repeated row keeps the first height",
         "config(font_size=\"12\");row(index=\"2\",height=\"3\");row(index=\"2\",height=\"5\");", 1, 1, 0, 0},
        {"unreadable row is skipped", "row(index=\"x\",height=\"3\");row(index=\"1\",height=\"2\");", 1, 1, 0, 0},
        {"negative row fails", "row(index=\"-1\",height=\"3\");cell(index=\"1,1\",content=\"a\");", 0, 0, 0, 0},
        {"malformed cell index empties the table",
         "row(index=\"1\",height=\"3\");cell(index=\"1;1\",content=\"a\");", 0, 0, 0, 0},
        {"negative cell index", "column(index=\"1\",width=\"3\");cell(index=\"-1,1\",content=\"a\");", 0, 0, 0, 0},
        {"unterminated content empties the table",
         "row(index=\"1\",height=\"3\");cell(index=\"1,1\",content=\"a);", 0, 0, 0, 0},
        {"repeated cell takes the later content", "cell(index=\"1,1\",content=\"a\");cell(index=\"1,1\",content=\"b\");",
         1, 0, 0, 1},
        {"empty content removes", "cell(index=\"1,1\",content=\"a\");cell(index=\"1,1\",content=\"\");", 1, 0, 0, 0},
        {"sections inside quotes do not count", "cell(index=\"1,2\",content=\"row(index=\\\"1\\\")\");", 1, 0, 0, 1},
        {"empty text", "", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table_config_from_text(table, c.text), c.answer) << c.name;
        const TableStore* s = data()->content;
        EXPECT_EQ(s->row_count, c.rows) << c.name;
        EXPECT_EQ(s->column_count, c.columns) << c.name;
        EXPECT_EQ(s->cell_count, c.cells) << c.name;
    }
    ASSERT_EQ(table_config_from_text(table, cases[0].text), 1);
    double height = 0;
    ASSERT_EQ(table_band_size(data()->content, 1, 2, &height), 1);
    // Row 2 was given as 3 and then as 5, and the first counts; for a repeated cell it is the
    // later one.
    EXPECT_EQ(height, 3.0);
    EXPECT_EQ(data()->font_size, 12);
    // The font read before a failure stays.
    EXPECT_EQ(table_config_from_text(table, "config(font_name=\"Times\");cell(index=\"1\",content=\"a\");"), 0);
    EXPECT_STREQ(data()->font_name, "Times");
    EXPECT_EQ(data()->font_size, 18) << "no size: the default";
    ASSERT_EQ(table_config_from_text(table, cases[6].text), 1);
    EXPECT_STREQ(table_get_cell(table, 1, 1), "b");
}

// Joins one to eight pieces, never none, because an empty content would remove the cell. The
// pieces include quotes, backslashes and separators of the configuration text, and both a real
// line break and a backslash followed by n, which must stay distinct.
std::string random_text(Lcg& rng)
{
    static const char* const pieces[] = {"a", "Z", "\"", "\\", "\n", "\t", "é", "€", ",", ")", "(", "=", " ",
                                         "<B>b</B>", "&amp;", "0.5", "\\n", "\"\"", "😀"};
    std::string s;
    const int32_t n = 1 + rng.below(8);
    for (int32_t i = 0; i < n; ++i)
        s += pieces[rng.below(int32_t(sizeof pieces / sizeof pieces[0]))];
    return s;
}

// Values that suffer if too few digits are written: 3.0000000000000004 is the next double after 3,
// 0.1 + 0.2 is not the double 0.3, and 4.9e-324 is the smallest positive one.
double random_size(Lcg& rng)
{
    static const double sizes[] = {0.15, 1.0, 2.5, 1e-300, 4.9e-324, 3.0000000000000004, 123456.789, 0.1 + 0.2};
    return sizes[rng.below(int32_t(sizeof sizes / sizeof sizes[0]))];
}

TEST_F(Tables, WriteTheirConfigurationTextBackAsRead)
{
    // The fixed seed gives the same forty tables on every run, so a failure can be repeated.
    Lcg rng{48};
    for (int round = 0; round < 40; ++round) {
        // One table serves all rounds, so an empty text first removes the bands and cells of the
        // round before.
        ASSERT_EQ(table_config_from_text(table, ""), 1);
        ASSERT_EQ(table_set_font(table, random_text(rng).c_str(), "bold italic", 1 + rng.below(40)), 1);
        const int32_t bands = rng.below(6);
        // Bands go directly into the store, which takes sizes below the 0.15 that the setter
        // enforces. Indices may repeat, and adding one again still has to answer 1.
        for (int32_t i = 0; i < bands; ++i)
            ASSERT_EQ(table_store_add_band(data()->content, rng.below(2), rng.below(30), random_size(rng)), 1);
        const int32_t cells = rng.below(12);
        for (int32_t i = 0; i < cells; ++i)
            ASSERT_EQ(table_set_cell(table, rng.below(20), rng.below(20), random_text(rng).c_str()), 1);
        const std::string text = config_of(table);
        // Made in the fixture's object list and released with the figure, so the round does not
        // free it.
        FigObject* again = obj_create_freecellarray(fig->objects);
        ASSERT_EQ(table_config_from_text(again, text.c_str()), 1) << text;
        EXPECT_EQ(config_of(again), text);
        EXPECT_STREQ(obj_table_data(again)->font_name, data()->font_name);
        // Equal texts alone would not show a content that is misread and then written back the
        // same way, so the stored cells are compared too. The counts must agree before the loop
        // uses one index for both lists, which also have to be in the same order.
        ASSERT_EQ(obj_table_data(again)->content->cell_count, data()->content->cell_count);
        for (int32_t i = 0; i < data()->content->cell_count; ++i)
            EXPECT_STREQ(obj_table_data(again)->content->cells[i].content, data()->content->cells[i].content);
    }
}

}  // namespace
