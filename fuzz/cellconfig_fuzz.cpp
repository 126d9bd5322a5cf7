// Configuration texts of tables and charts come from documents. The first
// byte chooses the reader; the rest is the text. A table text that reads
// writes a text that reads again to the same text; a chart reads any text,
// and what it wrote reads back the same. Both are then laid out, the chart
// over the table, which must stay within what the table shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/families/cellarray_config.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/chart_kind.h"
#include "objects/table_kind.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

int measure(ObjectList*, const char*, const char*, const char*, double, double* w, double* h, void*)
{
    *w = 2.0;
    *h = 1.0;
    return 1;
}

std::string written(FigObject* obj, int (*write)(FigObject*, char**))
{
    char* text = nullptr;
    check(write(obj, &text) == 1 && text);
    std::string out = text;
    mem_free(text);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const bool chart_text = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Figure* fig = fig_new();
    fig->objects->callbacks.measure_text = measure;
    FigObject* table = obj_create_freecellarray(fig->objects);
    FigObject* chart = obj_create_dataview_cellarray(fig->objects, table);
    check(table && chart);
    if (chart_text) {
        check(dataview_config_from_text(chart, text.c_str()) == 1);
        const std::string first = written(chart, dataview_config_to_text);
        FigObject* again = obj_create_dataview_cellarray(fig->objects, table);
        check(dataview_config_from_text(again, first.c_str()) == 1);
        check(written(again, dataview_config_to_text) == first);
    } else if (table_config_from_text(table, text.c_str())) {
        const std::string first = written(table, table_config_to_text);
        FigObject* again = obj_create_freecellarray(fig->objects);
        check(table_config_from_text(again, first.c_str()) == 1);
        check(written(again, table_config_to_text) == first);
    } else {
        const TableStore* s = obj_table_data(table)->content;
        check(s->row_count == 0 && s->column_count == 0 && s->cell_count == 0);
    }
    obj_set_cellarray_size(table, data[0], data[0] / 2.0);
    if (obj_is_defined(chart)) {
        const DataviewData* d = obj_dataview_data(chart);
        const TableData* t = obj_table_data(table);
        check(d->series_count <= t->shown_columns);
        for (int32_t g = 0; g < d->series_count; ++g)
            check(d->series[g].value_count <= t->shown_rows);
    }
    fig_free(&fig);
    return 0;
}
