// Charts: frame, orientation, range and the series read from the table
// handed to the host's chart slot as one record.
#include <cstring>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/object_style.h"
#include "kernel/util.h"
#include "objects/chart_kind.h"
#include "render/draw_slots.h"
#include "render/render_family_table.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"

namespace {

// Hands a chart to the host as one ChartDrawRecord. chart_draw reads the chart's data and frame,
// put_frame converts the corners to view pixels, and copy_series duplicates each series with its
// labels and values. The host is called only if every copy succeeded, while release_series runs
// either way. The record and its copies therefore last no longer than the draw call.
void put_frame(const Figure* fig, const Vec2* corners, double* out)
{
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = fig_view_x(fig, corners[i].x);
        out[2 * i + 1] = fig_view_y(fig, corners[i].y);
    }
}

// A defined value goes as (1, value), any other as (0, 0).
bool copy_series(ChartDrawSeries* to, const ChartSeries& from)
{
    const int32_t n = from.value_count;
    to->label = str_dup(from.label ? from.label : "");
    // The extra element keeps the request above zero bytes for a series without values, so a null
    // result can be taken as failure.
    to->values = static_cast<ChartDrawValue*>(mem_alloc_zeroed(sizeof(ChartDrawValue) * size_t(n + 1)));
    to->value_labels = static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * size_t(n + 1)));
    if (!to->label || !to->values || !to->value_labels)
        return false;
    // Set once both arrays exist but before the labels are copied. If a label copy then fails,
    // release_series still walks all n entries, and those not reached are null from the zeroed
    // allocation.
    to->value_count = n;
    for (int32_t k = 0; k < n; ++k) {
        if (from.values[k].status == NUMBER_ORDINARY)
            to->values[k] = ChartDrawValue{1, from.values[k].value};
        if (!(to->value_labels[k] = str_dup(from.value_labels[k] ? from.value_labels[k] : "")))
            return false;
    }
    return true;
}

void release_series(ChartDrawSeries* series, int32_t count)
{
    for (int32_t g = 0; g < count; ++g) {
        mem_free(series[g].label);
        mem_free(series[g].values);
        // The label array may be missing when copy_series failed early, hence the test before
        // indexing it.
        for (int32_t k = 0; series[g].value_labels && k < series[g].value_count; ++k)
            mem_free(series[g].value_labels[k]);
        mem_free(series[g].value_labels);
    }
}

void chart_draw(RenderContext* ctx, FigObject* chart, const ObjGeometry*, DrawStyle* style)
{
    Figure* fig = ctx->figure;
    const DataviewData* d = obj_dataview_data(chart);
    Vec2 frame[4];
    // These checks come before any allocation, so returning here leaves nothing to release.
    if (!d || !fig_has_draw_slot(fig, DRAW_CHART) || !obj_get_dataview_frame(chart, frame))
        return;
    ChartDrawRecord record = {};
    // Every type other than stacked top to bottom gets the bottom-to-top layout.
    record.layout = d->type == CHART_STACKED_TOP_TO_BOTTOM ? "SCATTER_COLUMNS_TOP2BOTTOM" : "SCATTER_COLUMNS_BOTTOM2TOP";
    record.display = d->free;
    record.range[0] = d->minimum;
    record.range[1] = d->maximum;
    put_frame(fig, frame, record.frame);
    record.highlighted = (style->flags & (STYLE_FLAG_HIGHLIGHT | STYLE_FLAG_INVOLVED)) ? 1 : 0;
    const int32_t count = d->series_count;
    ChartDrawSeries stack[CHART_STACK_SERIES];
    record.series = count <= CHART_STACK_SERIES
                        ? stack
                        : static_cast<ChartDrawSeries*>(mem_alloc_zeroed(sizeof(ChartDrawSeries) * size_t(count)));
    if (!record.series)
        return;
    // Copying stops at the first failure but the release covers all series, so those never reached
    // must hold null pointers and a zero count.
    std::memset(record.series, 0, sizeof(ChartDrawSeries) * size_t(count));
    bool ok = true;
    for (int32_t g = 0; ok && g < count; ++g)
        ok = copy_series(&record.series[g], d->series[g]);
    record.series_count = count;
    if (ok)
        fig_draw_chart(fig, &record, style);
    release_series(record.series, count);
    if (record.series != stack)
        mem_free(record.series);
}

}  // namespace

extern const RenderFamilyOps dataview_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = chart_draw;
    return ops;
}();
