// Constructions recorded through the C interface and replayed with a fixed
// clock: the tool is chosen by a click on an in-page tool button, the
// construction's clicks land on its parents, every stage matches, and stop
// gives the figure back byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/button_press.h"
#include "document/doc_codes.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_requests.h"
#include "document/doc_tick.h"
#include "document/doc_tools.h"
#include "document/doc_view.h"
#include "document/kmt_area.h"
#include "document/seq_bind.h"
#include "document/seq_play.h"
#include "document/seq_record.h"
#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/ptr_array.h"
#include "objects/event_script.h"
#include "objects/button_kind.h"
#include "support/figure_text.h"
#include "support/sample_figure.h"
#include "support/sequence_document.h"
#include "tools/seq_capture.h"

namespace {

constexpr double kTick = 16.0;

struct Construct : SequenceDocument {
    // An in-page button that chooses the tool of that name.
    FigObject* tool_button(const char* tool, double x, double y)
    {
        FigObject* button = obj_create_button_icon(list);
        EXPECT_NE(button, nullptr);
        const std::string script = std::string("set_tool ") + tool;
        EXPECT_EQ(btn_script_set(script.c_str(), button), 1);
        const Vec2 at{x, y};
        EXPECT_EQ(btn_set_position(button, &at), 1);
        return placed(button);
    }
    void click(double fx, double fy)
    {
        int32_t x = 0, y = 0;
        ASSERT_EQ(doc_figure_to_view(d, fx, fy, &x, &y), 1);
        click_view(x, y);
    }
    void click_view(int32_t x, int32_t y) override
    {
        doc_pointer_move(d, 0, 0, x, y);
        doc_pointer_press(d, 1, 0, x, y);
        dispatch();
        doc_pointer_release(d, 1, 0, x, y);
        dispatch();
    }
    // What the host's change dispatch does after each event with the
    // queued requests: an in-page button's tool choice is carried out
    // there, between its press and its release.
    void dispatch()
    {
        PtrArray* requests = doc_take_action_requests(d);
        for (int32_t i = 0; requests && i < requests->count; ++i)
            act_script_run_navigation(static_cast<EventScript*>(requests->items[i]), d);
        doc_free_action_requests(&requests);
    }
    void tick()
    {
        now += kTick;
        doc_tick(d, now, nullptr);
        dispatch();
    }
    bool run_to_end(int limit = 4000)
    {
        for (int i = 0; i < limit && d->play_state == SEQ_PLAY_PLAYING; ++i)
            tick();
        return d->play_state != SEQ_PLAY_PLAYING;
    }
    std::string area_text()
    {
        char* text = seq_write_area_text(d->figure);
        std::string out = text ? text : "";
        mem_free(text);
        return out;
    }
};

struct Case {
    const char* name;
    const char* tool;
    // World positions clicked with the tool, after the button.
    std::vector<std::pair<double, double>> clicks;
};

// The lines of a stage text, with the attributes that a rebuilt object
// cannot share with the recorded one (its replay mark and its identifier,
// which is fresh) left out for the serials given; the serials whose line
// carries the replay mark come back.
std::string without_replay_marks(const std::string& text, std::set<std::string>* serials)
{
    std::istringstream in(text);
    std::string line, out;
    const std::string mark = ",sequencebuilt=\"1\"";
    while (std::getline(in, line)) {
        const std::string prefix = "set_attributes(";
        const size_t comma = line.find(',');
        const std::string serial = line.rfind(prefix, 0) == 0 && comma != std::string::npos
                                       ? line.substr(prefix.size(), comma - prefix.size())
                                       : std::string();
        if (size_t at = line.find(mark); at != std::string::npos) {
            line.erase(at, mark.size());
            serials->insert(serial);
        }
        if (!serial.empty() && serials->count(serial)) {
            const size_t id = line.find(",identifier=\"");
            const size_t end = id == std::string::npos ? id : line.find('"', id + 13);
            if (end != std::string::npos)
                line.erase(id, end + 1 - id);
        }
        out += line + "\n";
    }
    return out;
}

// Each construction is recorded over three free points, A (-3, 0),
// B (3, 0) and C (0, 3), with a segment AB, a line through C and
// (0, -3), and an in-page button that chooses the construction's tool.
TEST_F(Construct, RecordedConstructionsReplayAndStopRestores)
{
    const Case cases[] = {
        { "segment", "segment_tool", { { -3, 0 }, { 3, 0 } } },
        { "midpoint", "point_middle_tool", { { -3, 0 }, { 3, 0 } } },
        { "circle", "circle_tool", { { -3, 0 }, { 0, 3 } } },
        { "intersection", "point_s_inter_tool", { { 0, 0 } } },
        { "polygon", "polygon_tool", { { -3, 0 }, { 3, 0 }, { 0, 3 }, { -3, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset(doc_create(DOC_PROFILE_CREATOR));
        d = doc.get();
        SetUp();
        FigObject* a = point(-3, 0);
        FigObject* b = point(3, 0);
        FigObject* pc = point(0, 3);
        placed(obj_create_segment(list, a, b));
        placed(obj_create_line2pts(list, pc, point(0, -3)));
        FigObject* button = tool_button(c.tool, 3, -3);
        ASSERT_NE(button, nullptr);
        begin_recording();
        click(3, -3);
        ASSERT_NE(d->figure->current_tool, 1) << "the in-page button chose the tool";
        for (const auto& at : c.clicks)
            click(at.first, at.second);
        doc_select_pointer_tool(d);
        FigObject* sequence = end_recording();
        ASSERT_NE(sequence, nullptr);
        ASSERT_NE(d->figure->sequence, nullptr);
        const std::string before = figure_text(d);
        const int32_t count_before = list->count;

        ASSERT_EQ(fig_press_sequence_button(d->figure, button_of(sequence)), 1);
        tick();
        ASSERT_EQ(d->play_state, SEQ_PLAY_PAUSED);
        const std::string last_stage = d->figure->sequence->stages[d->figure->sequence->stage_count - 1].text;
        ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_PLAY, obj_sequence_data(sequence)->number), 1);
        doc_take_dirty_flags(d, DIRTY_MESSAGE);
        ASSERT_TRUE(run_to_end());
        EXPECT_EQ(d->play_state, SEQ_PLAY_FINISHED);
        EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u) << "no sequence_play_error";
        EXPECT_EQ(d->figure->sequence->stage_index, d->figure->sequence->stage_count) << "every stage matched";
        EXPECT_EQ(list->count, count_before + 1) << "the replay built the construction again";
        std::set<std::string> rebuilt;
        const std::string replayed = without_replay_marks(area_text(), &rebuilt);
        EXPECT_EQ(rebuilt.size(), 1u);
        EXPECT_EQ(replayed, without_replay_marks(last_stage, &rebuilt)) << "the area writes the last stage";
        EXPECT_EQ(seq_parsed_count(d->figure), 0) << "the last stage's parsed objects go at the end";

        ASSERT_EQ(fig_press_sequence_button(d->figure, button_of(sequence)), 1);
        EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED);
        EXPECT_EQ(figure_text(d), before) << "restored byte for byte";
    }
}

}  // namespace
