// Charts: settings and their configuration text, the series read from a
// table's selection, and the records that tables and charts hand the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/families/cellarray_config.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/text_kind.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"
#include "support/fixed_text_host.h"
#include "support/recording_host.h"
#include "support/test_lcg.h"
#include "tables_fixture.h"

namespace {

// The full text of an untouched chart. The four selection numbers are first row, last row, first
// column and last column, and minmax holds the minimum before the maximum.
constexpr const char* kNewChartText =
    "config(type=\"stacked_columns_bottom_to_top\",free=\"1\",minmax=\"0,10\");selection(index=\"1,2,1,2\");";

std::string config_of(FigObject* chart)
{
    char* text = nullptr;
    EXPECT_EQ(dataview_config_to_text(chart, &text), 1);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
}

class Charts : public TableFigure {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the chart is made in its figure and from its
        // table.
        TableFigure::SetUp();
        chart = obj_create_dataview_cellarray(fig->objects, table);
        ASSERT_NE(chart, nullptr);
    }
    DataviewData* chart_data() { return obj_dataview_data(chart); }
    // Cell (row, column) holds the markup and has its cell text.
    void put(int32_t row, int32_t column, const char* markup)
    {
        ASSERT_EQ(obj_set_cellarray_cell(table, row, column, markup), 1);
        // fig_create_cell takes the column before the row, the reverse of the call above.
        ASSERT_NE(fig_create_cell(column, row, fig, table), nullptr);
    }
    // A null result is reported but still returned, so callers assert the count before they read
    // any series.
    const ChartSeries* series(int32_t* count)
    {
        const ChartSeries* s = obj_get_dataview_series(chart, count);
        EXPECT_NE(s, nullptr);
        return s;
    }

    FigObject* chart = nullptr;
};

TEST_F(Charts, StartWithTheirDefaultsAndTheExampleText)
{
    const DataviewData* d = chart_data();
    EXPECT_EQ(d->width, 4.0);
    EXPECT_EQ(d->height, 3.0);
    EXPECT_EQ(d->type, 1);
    EXPECT_EQ(d->minimum, 0.0);
    EXPECT_EQ(d->maximum, 10.0);
    EXPECT_EQ(config_of(chart), kNewChartText);
    // The call succeeds, yet a size of 1 by 1 leaves the chart at its 4 by 3.
    ASSERT_EQ(obj_set_dataview_size(chart, 1, 1), 1);
    EXPECT_EQ(chart_data()->width, 4.0);
    EXPECT_EQ(chart_data()->height, 3.0);
    EXPECT_EQ(obj_create_dataview_cellarray(fig->objects, chart), nullptr) << "a chart reads tables only";
}

TEST_F(Charts, ReadTheirConfigurationTextByItsRules)
{
    // Settings that a text doesn't mention keep their defaults. Index "3,1,0,2" sorts the rows to
    // 1 and 3 and raises column 0 to 1; minmax "5,2" lifts the maximum to the minimum, giving 5
    // and 5. An unknown type word falls back to type 1, and malformed values still count as a
    // successful read.
    struct Case {
        const char* name;
        const char* text;
        int32_t type, free;
        double minimum, maximum;
        int32_t rows[2], columns[2];
    } cases[] = {
        {"selection in any order", "selection(index=\"3,1,0,2\");", 1, 1, 0, 10, {1, 3}, {1, 2}},
        {"minimum above maximum", "config(minmax=\"5,2\");", 1, 1, 5, 5, {1, 2}, {1, 2}},
        {"top to bottom", "config(type=\"stacked_columns_top_to_bottom\",free=\"0\");", 2, 0, 0, 10, {1, 2}, {1, 2}},
        {"another word", "config(type=\"pie\");", 1, 1, 0, 10, {1, 2}, {1, 2}},
        {"malformed values are passed over", "config(free=\"x\",minmax=\"1;2\");selection(index=\"1,2,3\");", 1, 1,
         0, 10, {1, 2}, {1, 2}},
        {"tiny and signed numbers", "config(minmax=\"-1e-300,4.9e-324\");", 1, 1, -1e-300, 4.9e-324, {1, 2}, {1, 2}},
        {"a name not followed by its parenthesis", "selection;selection(index=\"4,4,2,2\");", 1, 1, 0, 10, {4, 4},
         {2, 2}},
        {"no sections", "", 1, 1, 0, 10, {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        // Back to the defaults, so that no case sees what the one before it set.
        ASSERT_EQ(dataview_init(chart), 1);
        EXPECT_EQ(dataview_config_from_text(chart, c.text), 1) << c.name;
        const DataviewData* d = chart_data();
        EXPECT_EQ(d->type, c.type) << c.name;
        EXPECT_EQ(d->free, c.free) << c.name;
        // Compared exactly: 4.9e-324 is the smallest number a double can hold and must not be read
        // as zero.
        EXPECT_EQ(d->minimum, c.minimum) << c.name;
        EXPECT_EQ(d->maximum, c.maximum) << c.name;
        EXPECT_EQ(d->first_row, c.rows[0]) << c.name;
        EXPECT_EQ(d->last_row, c.rows[1]) << c.name;
        EXPECT_EQ(d->first_column, c.columns[0]) << c.name;
        EXPECT_EQ(d->last_column, c.columns[1]) << c.name;
    }
}

TEST_F(Charts, WriteTheirConfigurationTextBackAsRead)
{
    // The fixed seed gives the same fifty rounds on every run.
    Lcg rng{142};
    // Values that show up lost digits: 0.1 + 0.2 differs from 0.3 in its last bits and needs 17
    // significant digits to come back the same.
    static const double numbers[] = {0, -3.5, 1e-300, 4.9e-324, 123456789.125, 0.1 + 0.2, -1e300};
    for (int round = 0; round < 50; ++round) {
        DataviewData* d = chart_data();
        d->type = 1 + rng.below(2);
        d->free = rng.below(2);
        // Range and selection go through their setters because the random pairs can be out of
        // order or below 1. Type and free are drawn within their valid values and are written
        // directly.
        dataview_set_range(d, numbers[rng.below(7)], numbers[rng.below(7)]);
        dataview_set_selection(d, rng.below(600) - 50, rng.below(600), rng.below(600), rng.below(600) - 50);
        const std::string text = config_of(chart);
        // A new chart each round, so a setting that was not written to the text can't be left over
        // from the chart it came from.
        FigObject* again = obj_create_dataview_cellarray(fig->objects, table);
        ASSERT_EQ(dataview_config_from_text(again, text.c_str()), 1);
        EXPECT_EQ(config_of(again), text);
    }
}

TEST_F(Charts, ReadLabelledSeriesFromTheSelectedCells)
{
    resize(9, 7);
    // Row 0 holds the column titles and column 0 the row names. The selection below takes rows 2
    // to 4 and columns 1 to 3, which makes one series per column with one value per row.
    put(0, 1, "Mass");
    put(2, 0, "Mon");
    put(3, 1, "7");
    put(2, 1, "1.5");
    put(4, 1, "<B>2</B>");
    put(2, 2, "10");
    put(3, 2, "word");
    put(4, 3, "-4");
    ASSERT_EQ(obj_set_dataview_selection(chart, 2, 4, 1, 3), 1);
    int32_t count = 0;
    const ChartSeries* s = series(&count);
    ASSERT_EQ(count, 3);
    // Column 1 has a title in row 0; columns 2 and 3 have none and fall back to their letters.
    const char* labels[] = {"Mass", "B", "C"};
    for (int32_t g = 0; g < 3; ++g) {
        EXPECT_STREQ(s[g].label, labels[g]);
        ASSERT_EQ(s[g].value_count, 3);
    }
    // Value labels: column 0, else column 1, else the row number.
    EXPECT_STREQ(s[0].value_labels[0], "Mon");
    EXPECT_STREQ(s[0].value_labels[1], "7");
    // This "2" is the text of cell (4, 1) without its bold tags, not a row number, which would be
    // 4.
    EXPECT_STREQ(s[0].value_labels[2], "2");
    struct Value {
        int32_t series, row;
        bool defined;
        // Rows count within the selection, so row 0 is table row 2. Series 1, row 1 is the cell
        // with "word", which is no number; the other undefined entries are empty cells.
        double value;
    } values[] = {{0, 0, true, 1.5}, {0, 1, true, 7},  {0, 2, true, 2},  {1, 0, true, 10}, {1, 1, false, 0},
                  {1, 2, false, 0},  {2, 0, false, 0}, {2, 1, false, 0}, {2, 2, true, -4}};
    for (const Value& v : values) {
        const NumberValue& n = s[v.series].values[v.row];
        EXPECT_EQ(n.status == NUMBER_ORDINARY, v.defined) << v.series << "," << v.row;
        if (v.defined) {
            EXPECT_EQ(n.value, v.value) << v.series << "," << v.row;
        }
    }
    // A selection of zeros gives no series; one that does not start at 1
    // leaves the chart undefined.
    dataview_init(chart);
    // Written straight into the record, past the setter, to reach selections it might correct.
    // obj_mark_changed then has to follow so that the chart is worked out again.
    chart_data()->first_row = chart_data()->last_row = chart_data()->first_column = chart_data()->last_column = 0;
    obj_mark_changed(chart);
    EXPECT_EQ(obj_is_defined(chart), 1);
    EXPECT_EQ(chart_data()->series_count, 0);
    chart_data()->first_row = -2;
    chart_data()->last_row = 3;
    obj_mark_changed(chart);
    EXPECT_EQ(obj_is_defined(chart), 0);
}

TEST_F(Charts, ReadNoMoreThanTheTableLaysOut)
{
    resize(7, 4);
    // The last row and column are far beyond the table but still fit 32 bits. The series must be
    // limited by what the table lays out, not by the selection, or reading would run through
    // thousands of millions of cells.
    ASSERT_EQ(dataview_config_from_text(chart, "selection(index=\"1,2000000000,1,2000000000\");"), 1);
    obj_mark_changed(chart);
    int32_t count = 0;
    const ChartSeries* s = series(&count);
    ASSERT_EQ(count, 3) << "columns 1 to 3 are shown";
    EXPECT_EQ(s[0].value_count, 3);
    EXPECT_EQ(chart_data()->last_row, 2000000000) << "the stored selection stays";
}

TEST_F(Charts, TakeTheirTablesSelectionAndShowTheirOwn)
{
    resize(9, 7);
    ASSERT_EQ(table_set_selection(table, 0, 2, 3, 3), 1);
    // The table's selection starts at row 0, the header row. The chart's rows start at 1 instead
    // and run to 511, far past what the table shows.
    ASSERT_EQ(obj_dataview_take_selection(chart), 1);
    EXPECT_EQ(chart_data()->first_row, 1);
    EXPECT_EQ(chart_data()->last_row, 511);
    EXPECT_EQ(chart_data()->first_column, 2);
    ASSERT_EQ(obj_set_dataview_selection(chart, 2, 3, 1, 2), 1);
    // The other direction: the chart's rows 2 to 3 and columns 1 to 2 become the table's
    // selection, read back in the order first row, last row, first column, last column.
    ASSERT_EQ(obj_dataview_show_selection(chart), 1);
    int32_t t[4];
    ASSERT_EQ(table_get_selection(table, t), 1);
    EXPECT_EQ(t[0], 2);
    EXPECT_EQ(t[1], 3);
    EXPECT_EQ(t[2], 1);
    EXPECT_EQ(t[3], 2);
}

// ---- Records handed to the host --------------------------------------------------------------

struct SeenChart {
    // Holds copies of what the host was handed, so the test can look at them after the drawing
    // call has returned. Labels and values pile up over calls, which is why the number of calls is
    // checked first.
    int calls = 0;
    std::string layout;
    std::vector<std::string> labels;
    std::vector<std::vector<ChartDrawValue>> values;
};

// user is the draw table's user_data, so it must point to a SeenChart whenever this function is
// installed.
void see_chart(void* user, const ChartDrawRecord* r, const DrawStyle*)
{
    auto* seen = static_cast<SeenChart*>(user);
    ++seen->calls;
    seen->layout = r->layout;
    for (int32_t g = 0; g < r->series_count; ++g) {
        seen->labels.push_back(r->series[g].label);
        seen->values.emplace_back(r->series[g].values, r->series[g].values + r->series[g].value_count);
    }
}

// Sends one object through the emit pass that hands records to the host. The area reaches 50 units
// each way from the origin, so the object is not left out for lying outside it.
void draw_one(Figure* fig, FigObject* obj)
{
    RenderContext ctx{};
    ctx.figure = fig;
    const WorldRect area = {-50, -50, 50, 50};
    ASSERT_EQ(obj_emit_geometry(obj, &area, render_emit_object, &ctx), 1);
}

TEST_F(Charts, HandTheHostTheirSeriesWithEmptyCellsAsNoValue)
{
    resize(9, 7);
    put(2, 1, "3");
    // A cell holding an empty text, while row 4 gets no cell at all. Both must reach the host as
    // no value, with the number set to 0.
    put(3, 1, "");
    ASSERT_EQ(obj_set_dataview_selection(chart, 2, 4, 1, 2), 1);
    SeenChart seen;
    fig->draw_table.user_data = &seen;
    // Entries are stored under one general function type, hence the cast. The compiler can't check
    // the match, so see_chart must keep the exact parameters of a chart entry.
    ASSERT_EQ(fig_set_draw_entry(fig, DRAW_CHART, reinterpret_cast<FigDrawEntry>(&see_chart)), 1);
    draw_one(fig, chart);
    // seen is a local variable, so the figure must not keep its address.
    fig->draw_table.user_data = nullptr;
    ASSERT_EQ(seen.calls, 1);
    // The host gets its own word for the layout, not the type name written in the configuration
    // text.
    EXPECT_EQ(seen.layout, "SCATTER_COLUMNS_BOTTOM2TOP");
    ASSERT_EQ(seen.labels.size(), 2u);
    EXPECT_EQ(seen.labels[1], "B");
    ASSERT_EQ(seen.values[0].size(), 3u);
    EXPECT_EQ(seen.values[0][0].valid, 1);
    EXPECT_EQ(seen.values[0][0].value, 3.0);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(seen.values[0][size_t(k)].valid, 0);
        EXPECT_EQ(seen.values[0][size_t(k)].value, 0.0);
    }
}

TEST_F(Charts, TablesDrawTheirHeadersAndCellTextsAfterThemselves)
{
    FixedTextHost texts;
    fixed_text_host_init(&texts);
    fig->text_host = &texts.host;
    resize(5, 3);
    put(1, 1, "x");
    put(2, 2, "y");
    RecordingHost host;
    host.attach(fig);
    draw_one(fig, table);
    ASSERT_FALSE(host.calls.empty());
    // The table's own record comes first, so texts drawn later lie on top of it. The search for
    // texts starts at call 1 for that reason.
    EXPECT_EQ(host.calls[0].slot, DRAW_TABLE);
    EXPECT_EQ(host.calls[0].ints[0], 3 * 3 + 1);
    std::vector<std::string> texts_drawn;
    for (size_t i = 1; i < host.calls.size(); ++i)
        if (host.calls[i].slot == DRAW_TEXT)
            texts_drawn.push_back(host.calls[i].markup);
    // Labels A, B, 1, 2, then the two cells.
    ASSERT_EQ(texts_drawn.size(), 6u);
    // Searched with the brackets around it, so the letter must stand alone between two tags and
    // can't be matched inside a tag's name.
    EXPECT_NE(texts_drawn[0].find(">A<"), std::string::npos) << texts_drawn[0];
    EXPECT_NE(texts_drawn[3].find(">2<"), std::string::npos) << texts_drawn[3];
    EXPECT_NE(texts_drawn[4].find('x'), std::string::npos) << texts_drawn[4];
    EXPECT_NE(texts_drawn[5].find('y'), std::string::npos) << texts_drawn[5];
    // texts goes out of scope here, before the fixture's figure does.
    fig->text_host = nullptr;
}

// Uses a figure of its own, freed at the end, as there is no fixture. The single call expected is
// the tool's image, so a table without content must not send a table record as well.
TEST(TableIcon, AnEmptyTableShowsItsToolIcon)
{
    Figure* fig = fig_new();
    FigObject* table = obj_create_freecellarray(fig->objects);
    ASSERT_NE(table, nullptr);
    RecordingHost host;
    host.attach(fig);
    RenderContext ctx{};
    ctx.figure = fig;
    const WorldRect area = {-50, -50, 50, 50};
    ASSERT_EQ(obj_emit_geometry(table, &area, render_emit_object, &ctx), 1);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].slot, BUTTON_IMAGE);
    EXPECT_EQ(host.calls[0].text, "cellarray_tool");
    fig_free(&fig);
}

}  // namespace
