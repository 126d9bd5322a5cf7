// Tables: the frame and its header bands and cells handed to the host's
// table slot as one record, then the header labels and the cell texts
// drawn over it. A table too small to show a cell is drawn as its tool's
// icon.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object_style.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"

namespace {

// Draws a table in one of two ways. table_draw reads the table's areas and data, and a table small
// in both directions ends there as an icon. Otherwise fill_areas turns the areas into a
// TableDrawRecord in view pixels with its own copies of the strings, and the host draws that
// record first. The header labels are then drawn from the same record and the cell texts from the
// table's dependents, so both lie over the bands. The record's strings must outlive the label
// pass, which is why they are released last.
constexpr double kIconTableSize = 0.3;
constexpr double kIconSide = 1.5;
constexpr int32_t kDataviewTool = 130;
// Header labels are drawn as plain marks over the header bands.
constexpr uint32_t kLabelDrops = STYLE_FLAG_SELECTED | STYLE_FLAG_INVOLVED | STYLE_FLAG_PROVISIONAL |
                                 STYLE_FLAG_DRAGGABLE | STYLE_FLAG_HIGHLIGHT | STYLE_FLAG_VALUED |
                                 STYLE_FLAG_DESIGNATED;
// What a cell text keeps of its own state marks.
constexpr uint32_t kCellKeeps = STYLE_FLAG_SELECTED | STYLE_FLAG_INVOLVED | STYLE_FLAG_PROVISIONAL |
                                STYLE_FLAG_HIGHLIGHT | STYLE_FLAG_CELL | STYLE_FLAG_DESIGNATED | STYLE_FLAG_PULSE |
                                STYLE_FLAG_ANIMATION | STYLE_FLAG_REVEALED;

// Left-top, left-bottom, right-bottom, right-top in view pixels.
void put_rect(const Figure* fig, const double* r, double* out)
{
    // The input is ordered left, bottom, right, top in figure units. The output order matters to
    // draw_label, which reads left, top, bottom and right from slots 0, 1, 3 and 4.
    const double left = fig_view_x(fig, r[0]), right = fig_view_x(fig, r[2]);
    const double bottom = fig_view_y(fig, r[1]), top = fig_view_y(fig, r[3]);
    const double c[8] = {left, top, left, bottom, right, bottom, right, top};
    std::memcpy(out, c, sizeof c);
}

bool shows_selection(const Figure* fig)
{
    const int32_t tool = fig->current_tool;
    return tool == TOOL_CMD_POINTER || tool == TOOL_CMD_TEXT || tool == kDataviewTool;
}

// The cell whose text is being edited in this table: 1 with its place.
bool edited_cell(const Figure* fig, FigObject* table, int32_t* row, int32_t* column)
{
    FigObject* text = fig->edit_text;
    const CellTextData* c = obj_cell_text_data(text);
    // A text counts only when this table is its one parent. On refusal the row and column are left
    // untouched, so the caller's -1 values stand.
    if (!c || text->parent_count != 1 || text->parents[0] != table)
        return false;
    *row = c->row;
    *column = c->column;
    return true;
}

// The caller owns the returned copy. Null means a plain cell, an empty label or a failed copy;
// fill_areas accepts all three, and draw_label then draws nothing for that area.
char* header_label(const TableArea& a)
{
    char label[TABLE_LABEL_SIZE];
    if (a.kind == TABLE_AREA_COLUMN_HEADER)
        table_column_label(a.column, label);
    else if (a.kind == TABLE_AREA_ROW_HEADER)
        table_row_label(a.row, label);
    else
        return nullptr;
    return *label ? str_dup(label) : nullptr;
}

// The areas as the host sees them; false when a copy cannot be made.
bool fill_areas(Figure* fig, FigObject* table, const TableData* d, TableDrawRecord* record)
{
    const bool selection = shows_selection(fig);
    int32_t edit_row = -1, edit_column = -1;
    edited_cell(fig, table, &edit_row, &edit_column);
    double span[4] = {0, 0, 0, 0};
    bool spanned = false;
    for (int32_t i = 0; i < d->area_count; ++i) {
        const TableArea& a = d->areas[i];
        TableDrawArea& out = record->areas[i];
        out.name = a.kind == TABLE_AREA_ROW_HEADER ? "ROW_HEADER" : a.kind == TABLE_AREA_COLUMN_HEADER ? "COLUMN_HEADER"
                                                                                                          : "CELL";
        put_rect(fig, a.rect, out.corners);
        put_rect(fig, a.visible, out.visible);
        if (selection && a.kind == TABLE_AREA_CELL) {
            // The cell being edited is marked 2, which overrides its own selected value. With
            // another tool running, the field keeps the zero it was cleared to.
            out.selected = a.row == edit_row && a.column == edit_column ? 2 : a.selected;
            // This tests the table's own mark, not the 2 written above, so a cell that is edited
            // but not selected does not widen the span.
            if (a.selected) {
                // The first selected cell seeds the span, since growing from the initial zeros
                // would pull in the origin: a lone cell from x 3 to 5 would span 0 to 5. Cells (3,
                // 0, 5, 1) and (5, 0, 7, 1) give (3, 0, 7, 1).
                span[0] = spanned ? std::min(span[0], a.rect[0]) : a.rect[0];
                span[1] = spanned ? std::min(span[1], a.rect[1]) : a.rect[1];
                span[2] = spanned ? std::max(span[2], a.rect[2]) : a.rect[2];
                span[3] = spanned ? std::max(span[3], a.rect[3]) : a.rect[3];
                spanned = true;
            }
        }
        // Plain cells keep null text and font, as their texts are objects of their own that
        // draw_cells draws later.
        if (a.kind == TABLE_AREA_CELL)
            continue;
        out.text = header_label(a);
        out.font_name = str_dup(d->font_name ? d->font_name : "");
        out.font_style = str_dup(d->font_style ? d->font_style : "");
        out.font_size = d->font_size;
        // Copies made so far stay in the record, and table_draw releases them on this path as
        // well.
        if (!out.font_name || !out.font_style)
            return false;
    }
    // Without a selected cell the record's selection stays all zero.
    if (spanned)
        put_rect(fig, span, record->selection);
    return true;
}

// Walks all areas, filled or not, and so relies on the array having been zeroed. The name is a
// string literal and must not be freed.
void release_areas(TableDrawRecord* record)
{
    for (int32_t i = 0; i < record->area_count; ++i) {
        mem_free(record->areas[i].text);
        mem_free(record->areas[i].font_name);
        mem_free(record->areas[i].font_style);
    }
}

// A header label inside its visible band, in the table's font.
void draw_label(Figure* fig, const TableDrawArea& a, const DrawStyle* style)
{
    // The height is taken as an absolute value and the top as the smaller y, so the result does
    // not depend on which way view y runs: edges at 40 and 60 give top 40 and height 20 in either
    // order.
    const double width = a.visible[4] - a.visible[0], height = std::fabs(a.visible[3] - a.visible[1]);
    const double top = std::min(a.visible[1], a.visible[3]);
    if (!a.text || width <= 0 || height <= 0)
        return;
    char* markup = rtf_make_markup(a.font_name, a.font_style, a.font_size, a.text);
    TextTree* tree = markup ? rtf_new() : nullptr;
    if (tree && rtf_parse(tree, markup))
        fig_draw_text(fig, tree, a.visible[0], top, width, height, style);
    rtf_free(tree);
    mem_free(markup);
}

void draw_cells(RenderContext* ctx, FigObject* table)
{
    Figure* fig = ctx->figure;
    for (int32_t i = 0; i < table->dependent_count; ++i) {
        FigObject* cell = table->dependents[i];
        if (!obj_is_cell_text(cell))
            continue;
        DrawStyle style{};
        // Each cell text is drawn in its own style, not the table's; one whose style cannot be
        // read is skipped and the rest still drawn.
        if (!fig_get_object_style(&style, fig, cell))
            continue;
        render_adjust_style(fig, cell, &style);
        // Masking comes after the adjustment, so flags that render_adjust_style may set are
        // filtered too.
        style.flags &= kCellKeeps;
        render_text(cell, fig, ctx->flags[RF_INNER], &style);
    }
}

void draw_icon(Figure* fig, const TableData* d, const DrawStyle* style)
{
    const double side = fig_view_length(fig, kIconSide);
    fig_button_image(fig, "cellarray_tool", fig_view_x(fig, d->x) - 1, fig_view_y(fig, d->y) - 10, side, side,
                     style);
}

void table_draw(RenderContext* ctx, FigObject* table, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    int32_t count = 0;
    const TableArea* areas = obj_get_cellarray_areas(table, &count);
    const TableData* d = obj_table_data(table);
    if (!areas || !d)
        return;
    // Both sides must be small: a table 0.2 wide and 2 high is still drawn as a table.
    if (d->width <= kIconTableSize && d->height <= kIconTableSize) {
        draw_icon(fig, d, style);
        return;
    }
    TableDrawArea stack[TABLE_STACK_AREAS];
    TableDrawRecord record = {};
    record.areas = count <= TABLE_STACK_AREAS
                       ? stack
                       : static_cast<TableDrawArea*>(mem_alloc_zeroed(sizeof(TableDrawArea) * size_t(count)));
    if (!record.areas)
        return;
    // The stack array starts uninitialised, and both the label pass and the release depend on null
    // pointers in untouched fields.
    std::memset(record.areas, 0, sizeof(TableDrawArea) * size_t(count));
    // Set before filling, so that a fill that stops halfway is still released in full.
    record.area_count = count;
    const Vec2 frame[4] = {d->corners[0], d->corners[1], d->corners[2], d->corners[3]};
    // Corner 0 supplies left and top, corner 1 the bottom and corner 2 the right, arranged in the
    // order put_rect reads.
    const double bounds[4] = {frame[0].x, frame[1].y, frame[2].x, frame[0].y};
    put_rect(fig, bounds, record.frame);
    // Labels and cell texts depend on the host's table slot too: without it, nothing of the table
    // is drawn here.
    if (fill_areas(fig, table, d, &record) && fig_has_draw_slot(fig, DRAW_TABLE)) {
        fig_draw_table(fig, &record, style);
        DrawStyle label = *style;
        // Works on a copy, so the caller's style keeps its marks.
        label.flags = (label.flags & ~kLabelDrops) | STYLE_FLAG_CELL;
        for (int32_t i = 0; i < count; ++i)
            draw_label(fig, record.areas[i], &label);
        draw_cells(ctx, table);
    }
    release_areas(&record);
    if (record.areas != stack)
        mem_free(record.areas);
}

}  // namespace

extern const RenderFamilyOps cellarray_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = table_draw;
    return ops;
}();
