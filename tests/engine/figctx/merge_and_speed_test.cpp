// Reading a figure text into a figure through a read request, writing the
// selection, and the pointer-speed filter of the tick.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/doc_record.h"
#include "document/fig_text.h"
#include "document/pointer_speed.h"
#include "formats/io_figure.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

// Checks how a figure takes in text, gives out its selection and measures the pointer's speed.
// Each test owns its figure through a holder whose destructor frees it, so an ASSERT that leaves
// the test early still releases it. The read tests pass one short text through a request and then
// look at both, because the request brings back the result name and may not be used again once it
// has a result. The speed tests set the pointer fields and the clock by hand, so no real time
// enters the results.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// Three records, hence the counts of 3 in the tests; the last names the first two by their
// numbers, 1 and 2.
const std::string kSmallFigure =
    "<rn_figure version=\"1.0.1.240\" format=\"1.0\">k00(1,0,0);k00(2,2,1);k14(3,1,2);</rn_figure>";

// The hook is handed only the figure, so the count is a global, and a test has to set it to 0
// before relying on it.
int g_changes = 0;
void count_change(Figure*)
{
    ++g_changes;
}

int merge(FigureReadRequest* request, Figure* fig, const std::string& text)
{
    return fig_merge_text(request, fig, static_cast<int32_t>(text.size()), text.data());
}

TEST(MergeText, ReadsIntoTheFigureAndNamesTheRead)
{
    FigureHolder h;
    FigureEventHooks hooks = {};
    hooks.objects_changed_after_read = count_change;
    h.fig->event_hooks = hooks;
    h.fig->current_tool = 40;
    fig_set_layer_flags(7, h.fig, LAYER_ACTIVE | LAYER_DRAWABLE);
    g_changes = 0;

    FigureReadRequest request;
    ASSERT_EQ(fig_read_request_init(&request), 1);
    request.text = str_dup("pasted");
    request.put_on_active_layer = 1;
    ASSERT_EQ(merge(&request, h.fig, kSmallFigure), 1);
    EXPECT_EQ(h.fig->objects->count, 3);
    // One call for the whole read, although it brought three objects.
    EXPECT_EQ(g_changes, 1);
    EXPECT_EQ(h.fig->current_tool, 1) << "the pointer tool is made current";
    EXPECT_STREQ(request.result_name, "pasted");
    for (FigObject* obj = h.fig->objects->first; obj; obj = obj->next)
        EXPECT_TRUE(obj_in_layer(obj, 7)) << "read onto the active layer";

    // A request that holds a result already is refused.
    EXPECT_EQ(merge(&request, h.fig, kSmallFigure), 0);
    EXPECT_EQ(h.fig->objects->count, 3);
    EXPECT_EQ(g_changes, 1);
    fig_read_request_free(&request);
    EXPECT_EQ(request.text, nullptr);
}

TEST(MergeText, RefusedWhileCapturing)
{
    FigureHolder h;
    FigureReadRequest request;
    fig_read_request_init(&request);
    h.fig->sequence_recording = 1;
    EXPECT_EQ(merge(&request, h.fig, kSmallFigure), 0);
    // Cleared so that the next refusal can come only from the document's record_state.
    h.fig->sequence_recording = 0;

    DocRecord doc = {};
    doc.figure = h.fig;
    doc.record_state = 2;
    h.fig->document = &doc;
    EXPECT_EQ(merge(&request, h.fig, kSmallFigure), 0);
    EXPECT_EQ(h.fig->objects->count, 0);
    doc.record_state = 1;  // armed, not capturing
    // The same request serves again, since the two refused reads put no result in it.
    EXPECT_EQ(merge(&request, h.fig, kSmallFigure), 1);
    EXPECT_EQ(h.fig->objects->count, 3);
    EXPECT_EQ(request.result_name, nullptr) << "a read without a name takes none";
    // doc is declared after h and so destroyed first; cutting the link keeps fig_free from meeting
    // a pointer to a dead record.
    h.fig->document = nullptr;
}

TEST(MergeText, OptionsFollowTheRequest)
{
    const int32_t map[] = {3, 9, 0};
    FigureReadRequest request;
    fig_read_request_init(&request);
    request.layer_map = map;
    request.put_on_active_layer = 1;
    request.offset_present = 1;
    request.offset_x = 1.5;
    request.offset_y = -2.0;
    request.text = str_dup("name");
    FigureReadOptions options;
    ASSERT_EQ(fig_read_options_init(&options, &request), 1);
    // The addresses are compared: the map is borrowed, not copied, and must outlive the options.
    EXPECT_EQ(options.layer_remap, map);
    EXPECT_EQ(options.put_on_active_layer, 0) << "a layer map takes the place of the active layer";
    EXPECT_EQ(options.offset_present, 1);
    EXPECT_EQ(options.offset_x, 1.5);
    EXPECT_EQ(options.offset_y, -2.0);
    ASSERT_NE(options.name_in, nullptr);
    EXPECT_NE(options.name_in, request.text) << "the options hold their own copy";
    EXPECT_STREQ(options.name_in, "name");
    ASSERT_EQ(fig_read_options_free(&options), 1);
    EXPECT_EQ(options.name_in, nullptr);
    fig_read_request_free(&request);
}

TEST(SelectionText, WritesTheSelectionOnlyWithThePointerTool)
{
    FigureHolder h;
    ObjectList* list = h.fig->objects;
    FigObject* a = obj_create_freepoint(list, 0, 0);
    obj_create_freepoint(list, 4, 4);
    fig_init_all_object_states(h.fig);
    fig_select_object(h.fig, a, 1);
    obj_list_recompute_all(list, nullptr);

    int32_t length = 0;
    char* text = nullptr;
    ASSERT_EQ(fig_write_selection_text(h.fig, &length, &text), 1);
    // The buffer belongs to the caller, so it is copied by its length and then freed.
    std::string written(text, static_cast<size_t>(length));
    mem_free(text);
    EXPECT_NE(written.find("create_freepoint(1,0,0)"), std::string::npos) << written;
    EXPECT_EQ(written.find("create_freepoint(2"), std::string::npos) << written;

    h.fig->current_tool = 40;
    EXPECT_EQ(fig_write_selection_text(h.fig, &length, &text), 0);
    // text still held the address freed above, so null here shows that a refusal clears the
    // output.
    EXPECT_EQ(text, nullptr);
    h.fig->current_tool = 1;
    h.fig->sequence_recording = 1;
    EXPECT_EQ(fig_write_selection_text(h.fig, &length, &text), 0);
}

// The filter in a figure where one unit is 10 pixels and the view scale 1:
// moving the pointer d pixels in a 100 ms tick is a speed of d units per
// second.
TEST(PointerSpeed, FastMoveFlagHasHysteresis)
{
    FigureHolder h;
    Figure* fig = h.fig;
    fig->px_per_unit_x = 10.0;
    fig->px_per_unit_y = 10.0;
    fig->view_scale = 1.0;
    double now = 1000.0;
    ASSERT_EQ(fig_pointer_speed_tick(fig, now), 0);  // the starting sample

    // The flag follows the mean of the last four ticks, which is why the rows come in fours. After
    // four ticks of 2, one of 4 gives (2 + 2 + 2 + 4) / 4 = 2.5, and only the fourth brings the
    // mean to 4, past 3.75. Going down, 0.8 gives 1.7, then 1.4, and 1.1 at last falls below 1.25.
    // Between the two limits the flag keeps its value, so the same speed of 2 appears with both.
    const struct {
        double speed;    // of this tick
        int fast;        // the flag after it
    } steps[] = {
        {2, 0}, {2, 0}, {2, 0}, {2, 0},              // 2: below 3.75
        {4, 0}, {4, 0}, {4, 0}, {4, 1},              // mean 2.5, 3, 3.5, 4
        {2, 1}, {2, 1}, {2, 1}, {2, 1},              // falls to 2: above 1.25, stays on
        {0.8, 1}, {0.8, 1}, {0.8, 0}, {0.8, 0},      // mean 1.7, 1.4, 1.1
        {2, 0}, {2, 0}, {2, 0}, {2, 0},              // 2 again: below 3.75, stays off
    };
    int i = 0;
    for (const auto& s : steps) {
        fig->pointer.x += s.speed;  // pixels in 100 ms
        now += 100.0;
        fig_pointer_speed_tick(fig, now);
        EXPECT_EQ(fig->pointer.fastMove, s.fast) << "step " << i;
        ++i;
    }
    EXPECT_NEAR(fig->pointer.speed, 2.0, 1e-9);
}

TEST(PointerSpeed, ReportsOnceWhenThePointerComesToRest)
{
    FigureHolder h;
    Figure* fig = h.fig;
    fig->view_scale = 1.0;
    fig->pointer.inView = 1;
    double now = 500.0;
    fig_pointer_speed_tick(fig, now);
    fig->pointer.x += 30.0;
    now += 50.0;
    EXPECT_EQ(fig_pointer_speed_tick(fig, now), 0);
    EXPECT_EQ(fig->pointer.speedReady, 1);
    int reports = 0;
    // Twice the four ticks needed, so a report repeated while the pointer rests would be counted.
    for (int tick = 0; tick < 8; ++tick) {
        now += 50.0;
        reports += fig_pointer_speed_tick(fig, now);
    }
    EXPECT_EQ(reports, 1) << "four still samples bring the speed to 0 once";
    EXPECT_EQ(fig->pointer.speedReady, 0);
    // Ticks at the same time measure nothing.
    fig->pointer.x += 30.0;
    // now has not advanced, so the interval is 0 and the 30 pixels give no speed.
    EXPECT_EQ(fig_pointer_speed_tick(fig, now), 0);
    EXPECT_EQ(fig->pointer.speed, 0.0);
    EXPECT_EQ(fig_pointer_speed_tick(nullptr, now), 0);
}

}  // namespace
