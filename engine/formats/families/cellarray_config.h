// The configuration texts of tables and charts: named sections with quoted
// attributes, the form the figure text stores them in.
//
// Table:  config(font_name="…",font_style="…",font_size="18");
//         row(index="1",height="…"); … column(index="0",width="…"); …
//         cell(index="ROW,COLUMN",content="…"); …
// Chart:  config(type="stacked_columns_bottom_to_top",free="1",minmax="0,10");
//         selection(index="1,2,1,2");
#pragma once

struct FigObject;

// A new text (freed with mem_free) of the table's font and content, the
// font name and cell contents escaped: 1; 0 with *out null for a non-table,
// a missing out or no memory.
int table_config_to_text(FigObject* table, char** out);
// Reads the font and content from the text. A font part that is missing or
// empty takes the default; a row or column whose numbers do not read is
// skipped, and an index met again keeps its first size. A negative band
// index, a cell index that is not two indices ≥ 0, or a section cut off by
// the end of the text (an unterminated content) fails: 0 with the content
// emptied and the font as read. 1 otherwise; 0 for a non-table or a null
// text.
int table_config_from_text(FigObject* table, const char* text);

// A new text of the chart's type, free switch, range and selection: 1; 0
// with *out null for a non-chart, a missing out or no memory.
int dataview_config_to_text(FigObject* chart, char** out);
// Applies what reads: the type (any word but the top-to-bottom one is
// type 1), the free switch, the range (a minimum above the maximum gives
// both the minimum) and the selection of four integers (ordered as the
// chart orders them). Missing sections and malformed attributes leave
// their settings. 1 for any text; 0 for a non-chart.
int dataview_config_from_text(FigObject* chart, const char* text);
