// Traces in figure texts: their records written, read and written again byte
// for byte with their capacities, and damaged records refused without
// anything left behind or allocated for them.
#include <gtest/gtest.h>

#include <string>

#include "formats/io_figure_text.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/trace.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// Wraps lists of records in a figure element, reads them into a short-lived figure and checks
// which traces come out and what is written back. FigureHolder owns the figure and does the
// reading, writing and counting, while records_of strips the wrapper so that written text can go
// through a second holder. One test compares two successive written texts; the other feeds in
// damaged records and counts the traces left.
const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

// Traces of a point, of a segment under a control number and of a circle,
// and images of them.
const std::string kTraces =
    "k00(1,0,0);k00(2,1,0);k14(3,1,2);k26(4,0);k20(5,1,1);"
    "k47(6,1,100);k47(7,3,4,20);k47(8,5,1);ktr04(9,6,2,4);ktr00(10,7,2);ktr01(11,8,3);ktr05(12,6,1,4);";

struct FigureHolder {
    Figure* fig = fig_new();
    FigureHolder() { fig_set_layer_flags(1, fig, LAYER_ACTIVE | LAYER_DRAWABLE); }
    ~FigureHolder() { fig_free(&fig); }

    int read(const std::string& records)
    {
        const std::string text = kOpen + records + kClose;
        FigureReadOptions options = {};
        // The length is passed beside the text, and name_out is released on both outcomes before
        // the reader's result is returned.
        int ok = io_read_figure(fig, static_cast<int32_t>(text.size()), text.data(), &options);
        mem_free(options.name_out);
        return ok;
    }
    std::string write()
    {
        // Recomputing first brings moved points and their dependents up to date, and lets the
        // traces record, before the text is made.
        obj_list_recompute_all(fig->objects, nullptr);
        FigureWriteOptions options = {};
        options.short_codes = 1;
        options.write_settings = 1;
        int32_t length = 0;
        char* text = nullptr;
        if (!io_write_figure(nullptr, &options, fig, &length, &text))
            return "";
        std::string out(text, static_cast<size_t>(length));
        mem_free(text);
        return out;
    }
    int32_t traces()
    {
        int32_t n = 0;
        // Images of traces count as well, which is how kTraces gives 7: three k47 records and four
        // ktr records.
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            n += obj_is_trace(obj);
        return n;
    }
};

std::string records_of(const std::string& text)
{
    // Text lacking either tag gives an empty string. The distance between the two positions still
    // includes the opening tag, so its length is taken off.
    size_t from = text.find(kOpen);
    size_t to = text.find(kClose);
    if (from == std::string::npos || to == std::string::npos)
        return "";
    return text.substr(from + kOpen.size(), to - from - kOpen.size());
}

TEST(TraceRecords, WrittenReadAndWrittenAgainByteForByte)
{
    FigureHolder first;
    ASSERT_EQ(1, first.read(kTraces));
    ASSERT_EQ(first.traces(), 7);
    int32_t capacities[3] = {};
    int32_t i = 0;
    // Testing the kind instead of obj_is_trace leaves the four images out, so i stays within the
    // three slots.
    for (FigObject* obj = first.fig->objects->first; obj; obj = obj->next)
        if (obj->kind == KIND_TRACE)
            obj_get_trace_capacity(obj, &capacities[i++]);
    EXPECT_EQ(capacities[0], 100);
    EXPECT_EQ(capacities[1], 20);
    EXPECT_EQ(capacities[2], 1);
    // Samples recorded after reading are not part of the text.
    obj_move_point_to(first.fig->objects->first, 3, 4);
    const std::string text = first.write();
    // The search string starts at the first trace because the move has changed the record of point
    // 1. It ends before the ktr05 image, which is left to the comparison of whole texts below.
    EXPECT_NE(text.find("k47(6,1,100);k47(7,3,4,20);k47(8,5,1);ktr04(9,6,2,4);ktr00(10,7,2);ktr01(11,8,3);"),
              std::string::npos)
        << text;
    FigureHolder second;
    ASSERT_EQ(1, second.read(records_of(text)));
    EXPECT_EQ(second.write(), text);
}

TEST(TraceRecords, DamagedRecordsLeaveNoTrace)
{
    // A row expects 0 even where a good trace comes before the damaged record: in the last one,
    // k47(2,1,5) has a valid form, yet it must not remain once k47(3,2,5) is refused.
    const struct {
        const char* what;
        const char* records;
        int32_t traces;
    } cases[] = {
        {"the largest capacity", "k00(1,0,0);k47(2,1,2147483647);", 0},
        {"a capacity past the limit", "k00(1,0,0);k47(2,1,100001);", 0},
        {"a negative capacity", "k00(1,0,0);k47(2,1,-1);", 0},
        {"no capacity", "k00(1,0,0);k47(2,1);", 0},
        {"a capacity that is no number", "k00(1,0,0);k47(2,1,nan);k47(3,1,x);", 0},
        {"a missing traced object", "k47(1,9,10);", 0},
        {"a number traced", "k26(1,2);k47(2,1,10);", 0},
        {"a control that is no number", "k00(1,0,0);k00(2,1,1);k47(3,1,2,10);", 0},
        {"three parents", "k00(1,0,0);k26(2,0);k26(3,0);k47(4,1,2,3,10);", 0},
        {"the image of a point as a trace", "k00(1,0,0);k00(2,1,1);ktr00(3,1,2);", 0},
        {"an image without its centre", "k00(1,0,0);k47(2,1,5);ktr00(3,2);ktr04(4,2,1);", 0},
        {"a trace of a trace", "k00(1,0,0);k47(2,1,5);k47(3,2,5);", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FigureHolder h;
        // The reader's result is not checked here; the count of traces decides, and the write then
        // runs over whatever figure the reading left.
        h.read(c.records);
        EXPECT_EQ(h.traces(), c.traces);
        h.write();
    }
}

}  // namespace
