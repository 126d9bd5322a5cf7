// What a recorded modification keeps as the inputs of its stage: the
// clicks a construction tool needs on the new object's parents, drags as
// moves, in the order a replay must follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/doc_view.h"
#include "document/kmt_area.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/seq_bind.h"
#include "document/seq_construction.h"
#include "document/seq_record.h"
#include "formats/seq_xml.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/setters.h"
#include "kernel/graph.h"
#include "kernel/clock.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "support/blank_document.h"
#include "support/figure_text.h"
#include "support/fixed_text_host.h"
#include "document/doc_text_entry.h"
#include "kernel/figure_settings.h"
#include "kernel/kind_table.h"
#include "kernel/accessors.h"
#include "kernel/history.h"
#include "kernel/kinds/circle.h"
#include "kernel/number_constructors.h"
#include "objects/text_kind.h"
#include "objects/calculator_kind.h"
#include "objects/slider_kind.h"
#include "objects/text_edit.h"
#include "objects/text_services.h"
#include "kernel/tool_commands.h"
#include "support/sample_figure.h"
#include "support/sequence_document.h"
#include "document/doc_properties.h"
#include "tools/seq_capture.h"
#include "kernel/ptr_array.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/drag_record.h"
#include "kernel/frame_constructors.h"
#include "kernel/polygon_constructors.h"
#include "kernel/kinds/prism.h"
#include "kernel/composite_constructors.h"
#include "kernel/kinds/container.h"
#include "objects/mcq_kind.h"
#include "objects/figure_texts.h"
#include "tools/tool_labels.h"
#include "objects/seq_pick.h"
#include "objects/text_layout.h"
#include "objects/rich_text.h"
#include "objects/mcqgroup_kind.h"
#include "objects/table_kind.h"
#include "objects/chart_kind.h"
#include "objects/button_kind.h"
#include "objects/graph_kind.h"
#include "objects/expression_kind.h"
#include "objects/fraction_build.h"
#include "objects/macro_kind.h"
#include "kernel/number_value.h"
#include "kernel/setters.h"
#include "kernel/graph.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "tools/seq_capture.h"

namespace {

// The tests at the level of single recipes own their document through a unique_ptr with this
// deleter, so it is released by doc_delete even when a failed assertion leaves the test early. The
// figure and object list they also hold are plain pointers into that document and must not be used
// after it is gone.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// Drives a capture the way an author would: start() arms and begins the recording, pointer events
// sent to the document make the changes, and stop() ends it and hands back the recorded stages.
// Stopping also rewinds the figure, which is why tests take figure_text before start() and compare
// it after stop(). Anything a gesture changed must therefore be read before stop().
struct Capture : SequenceDocument {
    // Turns a place in figure units into whole view coordinates, then sends a move with no button,
    // a press and a release there. All three use the same place, so the gesture is a click and not
    // a drag, and the move comes first so that the pointer has already arrived when the button
    // goes down.
    void click_at(double fx, double fy, int32_t modifiers = 0)
    {
        int32_t x = 0, y = 0;
        view_of(fx, fy, &x, &y);
        doc_pointer_move(d, 0, modifiers, x, y);
        doc_pointer_press(d, 1, modifiers, x, y);
        doc_pointer_release(d, 1, modifiers, x, y);
    }
    // Arms and starts the capture over the default area (-7..7, -5..5).
    void start()
    {
        // Recording takes two steps: the toggle arms it, and press_record() then begins it, which
        // record_state 2 confirms. A failed ASSERT here leaves start() alone and not the test that
        // called it, so the caller's later assertions may fail as well.
        ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
        press_record();
        ASSERT_EQ(d->record_state, 2);
    }
    // Stops (keeping the stages) and hands back the stages.
    const RecordedSequence& stop()
    {
        // Checks with EXPECT because a fatal ASSERT cannot be used in a function that returns a
        // value. The tool is reset so that a test looping over several recordings can begin again,
        // and the result refers to the document's own stages, not a copy, so each test reads it
        // before starting another capture.
        press_record();
        EXPECT_EQ(d->record_state, 0);
        doc_reset_tool(d);
        return *d->steps;
    }
};

// Keeps the order of the inputs, so comparing the result with a literal list checks the number of
// inputs, their kinds and their order in one go.
std::vector<int32_t> types_of(const RecordedStep& stage)
{
    std::vector<int32_t> out;
    for (const SequenceStep& s : stage.inputs)
        out.push_back(s.type);
    return out;
}

// Gives the object number of each input in order. A click at a place with no object under it has
// number 0, so a test that expects a click on an object asks for more than 0.
std::vector<int32_t> ids_of(const RecordedStep& stage)
{
    std::vector<int32_t> out;
    for (const SequenceStep& s : stage.inputs)
        out.push_back(s.id);
    return out;
}

TEST_F(Capture, FourVertexPolygonRecordsFiveClicks)
{
    // Taken before the capture begins, so that equality after stop() shows that the polygon and
    // the four points made along with it are gone again.
    const std::string before = figure_text(d);
    start();
    ASSERT_EQ(doc_select_tool(d, 62, 0, nullptr), 1);
    // The fifth pair repeats the first, which closes the polygon: four clicks make vertices and
    // the last one ends the shape.
    const double corners[][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}};
    for (const auto& c : corners)
        click_at(c[0], c[1]);
    const RecordedSequence& stages = stop();
    // The first stage is there as soon as a capture runs, before any gesture, so one construction
    // gives at least two stages and the polygon is found in the last of them.
    ASSERT_GE(stages.size(), 2u);
    const RecordedStep& last = stages.back();
    EXPECT_EQ(types_of(last), (std::vector<int32_t>{1, 1, 1, 1, 1}));
    const std::vector<int32_t> ids = ids_of(last);
    ASSERT_EQ(ids.size(), 5u);
    // The author closes on the first corner, (-2, -2), yet the recorded closing click carries the
    // number of the fourth vertex. The inputs are rebuilt from the finished object, not copied
    // from the pointer's path.
    EXPECT_EQ(ids[4], ids[3]) << "the last vertex again";
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(ids[size_t(i)], 0);
    EXPECT_NE(last.figure.find("polygon"), std::string::npos);
    EXPECT_EQ(figure_text(d), before);
}

// The order of the clicks follows the order in which the author picked.
TEST_F(Capture, SymmetryKeepsItsPickOrder)
{
    // Creation order fixes the numbers the cases below rely on: this point is 1, the two ends are
    // 2 and 3, and the segment is 4. Another object made ahead of these would shift the expected
    // identifiers.
    FigObject* p = point(1, 1);
    FigObject* a = point(-3, -3);
    FigObject* b = point(-3, 3);
    ASSERT_NE(placed(obj_create_segment(list, a, b)), nullptr);
    ASSERT_NE(p, nullptr);
    // The point is written first (1), then the two ends and the segment (4).
    const struct {
        bool object_first;
        std::vector<int32_t> ids;
    } cases[] = {{true, {1, 4}}, {false, {4, 1}}};
    // Both cases run on the same figure. That works because stop() rewinds the first symmetry,
    // leaving the point and the segment with the numbers 1 and 4 for the second pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object_first);
        start();
        ASSERT_EQ(doc_select_tool(d, 70, 0, nullptr), 1);
        if (c.object_first) {
            click_at(1, 1);
            // The segment runs from (-3, -3) to (-3, 3), so (-3, 0) is its middle and far from
            // both ends: the click picks the segment and not one of its points.
            click_at(-3, 0);
        } else {
            click_at(-3, 0);
            click_at(1, 1);
        }
        const RecordedSequence& stages = stop();
        ASSERT_GE(stages.size(), 2u);
        EXPECT_EQ(types_of(stages.back()), (std::vector<int32_t>{1, 1}));
        EXPECT_EQ(ids_of(stages.back()), c.ids);
    }
}

TEST_F(Capture, SegmentAndMeasureClickTheirParents)
{
    FigObject* a = point(-2, 0);
    FigObject* b = point(2, 0);
    ASSERT_TRUE(a && b);
    start();
    ASSERT_EQ(doc_select_tool(d, 46, 0, nullptr), 1);
    click_at(-2, 0);
    click_at(2, 0);
    // A second tool within the same recording: each finished construction closes its own stage, so
    // the segment becomes stages[1] and the measure stages[2]. The clicks land where the segment's
    // ends now lie, and must still be taken as clicks on the two points.
    ASSERT_EQ(doc_select_tool(d, 82, 0, nullptr), 1);
    click_at(-2, 0);
    click_at(2, 0);
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 3u) << "the first stage, the segment, the distance";
    EXPECT_EQ(ids_of(stages[1]), (std::vector<int32_t>{1, 2}));
    // Checks only that both clicks were kept, without fixing which numbers they carry.
    EXPECT_EQ(ids_of(stages[2]).size(), 2u);
}

// A modification whose inputs give no object of its tool makes no stage,
// and the rewind still takes it back.
TEST_F(Capture, UninterpretedModificationIsDroppedYetRewound)
{
    ASSERT_NE(point(0, 0), nullptr);
    settle();
    const std::string before = figure_text(d);
    start();
    // The pen colour tool changes the point but builds nothing a replay
    // could click again.
    ASSERT_EQ(doc_select_tool(d, TOOL_CMD_SET_PEN_COLOR, 0, nullptr), 1);
    click_at(0, 0);
    EXPECT_NE(figure_text(d), before) << "the point changed colour";
    EXPECT_NE(d->capture_history->undo, nullptr) << "the change is on the capture history";
    const RecordedSequence& stages = stop();
    // The single stage left is the one that the capture starts with. The colour change was seen,
    // as the checks above prove, but it added nothing to the sequence.
    EXPECT_EQ(stages.size(), 1u) << "no stage for it";
    EXPECT_EQ(figure_text(d), before);
}

TEST_F(Capture, DragOfAPointIsAMove)
{
    ASSERT_NE(point(0, 0), nullptr);
    settle();
    const std::string before = figure_text(d);
    start();
    drag(0, 0, 2, 1);
    const RecordedSequence& stages = stop();
    // One stage from the start of the capture and one for the drag: the moves sent between press
    // and release do not make stages of their own.
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(stages[1].inputs.size(), 1u);
    const SequenceStep& move = stages[1].inputs[0];
    EXPECT_EQ(move.type, SEQ_MOVE);
    EXPECT_EQ(move.id, 1);
    // The tolerance allows for the pointer working in whole view coordinates: a target of (2, 1)
    // is rounded on its way to the figure, so the displacement comes back close to 2 and 1 and not
    // exactly equal.
    EXPECT_NEAR(move.dx, 2.0, 0.05);
    EXPECT_NEAR(move.dy, 1.0, 0.05);
    // Noted where the pointer picks the point.
    EXPECT_NEAR(move.x, 2.0, 0.05);
    EXPECT_NEAR(move.y, 1.0, 0.05);
    EXPECT_EQ(figure_text(d), before);
}

// Turning a segment by its end records the angle it is left at.
TEST_F(Capture, RotationRecordsTheAngleReached)
{
    FigObject* a = point(0, -2);
    FigObject* b = point(0, 2);
    ASSERT_NE(placed(obj_create_segment(list, a, b)), nullptr);
    settle();
    const std::string before = figure_text(d);
    start();
    // From straight up to the left: a quarter turn that leaves the
    // segment's end at a half turn.
    const double up = 1.5707963267948966;
    int32_t x0 = 0, y0 = 0;
    // The segment runs from (0, -2) to (0, 2), so 1.7 lies on it near the upper end but 0.3 short
    // of the end point. Pressing there takes hold of the segment itself, where a press on the
    // point would move the point.
    view_of(0, 1.7, &x0, &y0);
    doc_pointer_move(d, 0, 0, x0, y0);
    doc_pointer_press(d, 1, 0, x0, y0);
    int32_t x = x0, y = y0;
    // Nine moves of ten degrees each along a circle of radius 1.7 about the segment's middle: the
    // first goes to 100 degrees, and the last to 180 degrees, which is (-1.7, 0). The angle is
    // followed through these steps and is not a single jump.
    for (int i = 1; i <= 9; ++i) {
        const double t = up + up * i / 9;
        view_of(1.7 * std::cos(t), 1.7 * std::sin(t), &x, &y);
        doc_pointer_move(d, 1, 0, x, y);
    }
    // Releases at the last place moved to, which is why x and y are declared outside the loop. A
    // release elsewhere would add a displacement of its own.
    doc_pointer_release(d, 1, 0, x, y);
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_ROTATE}));
    // Twice a quarter turn is pi, the direction the segment's end finally points in. Had the
    // recording kept the amount of turning, the value would be about 1.57 and the check would
    // fail.
    EXPECT_NEAR(stages[1].inputs[0].angle, 2 * up, 0.02) << "where it stands, not how far it turned";
    EXPECT_EQ(figure_text(d), before);
}

// A slider's thumb dragged is replayed as the value it was left at.
TEST_F(Capture, SliderRecordsItsValue)
{
    FigObject* slider = placed(obj_create_freeslider(list));
    ASSERT_NE(slider, nullptr);
    const Vec2 corner{-3, 2};
    ASSERT_EQ(obj_set_slider_position(slider, &corner), 1);
    ASSERT_EQ(obj_set_slider_range(slider, 0, 10), 1);
    ASSERT_EQ(obj_set_slider_value(slider, 0), 1);
    // The parts are read just below, so the slider has to be laid out again first for the thumb's
    // box to match the new position, range and value.
    obj_list_recompute_all(list, nullptr);
    int32_t count = 0;
    const SliderPart* parts = obj_get_slider_parts(slider, &count);
    const SliderPart* thumb = nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (parts[i].id == SLIDER_PART_THUMB)
            thumb = &parts[i];
    ASSERT_NE(thumb, nullptr);
    // The middle of the thumb's box, so that the press lands on the thumb and not on the track
    // beside it.
    const double tx = (thumb->left + thumb->right) / 2, ty = (thumb->bottom + thumb->top) / 2;
    settle();
    start();
    drag(tx, ty, tx + 1.5, ty);
    double value = 0;
    // Read while the capture is still running. After stop() the slider is rewound, and the value
    // the drag left could no longer be compared with the recorded one.
    ASSERT_EQ(obj_get_slider_value(slider, &value), 1);
    EXPECT_GT(value, 0.0) << "the thumb moved";
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_OBJECT_VALUE}));
    // No tolerance is needed here: the stage must hold the very number the slider had, not one
    // worked out again from the pointer's displacement.
    EXPECT_DOUBLE_EQ(stages[1].inputs[0].number_value, value);
    EXPECT_GT(stages[1].inputs[0].id, 0);
}

TEST_F(Capture, ObjectsOutsideTheAreaAreNotRecorded)
{
    // The captured area spans -7 to 7 across and -5 to 5 upwards, so (40, 30) lies well outside
    // it, and so does the place the drag ends at.
    ASSERT_NE(point(40, 30), nullptr);
    start();
    // The pointer outside the area does not reach the figure.
    drag(40, 30, 41, 31);
    const RecordedSequence& stages = stop();
    EXPECT_EQ(stages.size(), 1u);
}

TEST_F(Capture, TextZoneRecordsItsCornerThenItsSize)
{
    start();
    ASSERT_EQ(doc_select_tool(d, 127, 0, nullptr), 1);
    // Drags from the upper left to the lower right: 4 units across and 3 down. With y growing
    // upwards the second input therefore has a positive dx and a negative dy.
    drag(-4, 4, 0, 1);
    const RecordedSequence& stages = stop();
    ASSERT_GE(stages.size(), 2u);
    const RecordedStep& last = stages.back();
    ASSERT_EQ(types_of(last), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(last.inputs[1].id, 0) << "a displaced click";
    EXPECT_GT(last.inputs[1].dx, 0.0);
    EXPECT_LT(last.inputs[1].dy, 0.0) << "(width, -height)";
}

// Typing into a zone replays as the typing: the clicks that opened the
// editor are not kept.
TEST_F(Capture, AnEditedZoneRecordsItsTextAndNoClick)
{
    // Supplies the text an editing session ends with, in place of real typing. The figure keeps a
    // plain pointer to this local object, so it has to be taken away again before the test
    // returns.
    FixedTextHost host;
    fixed_text_host_init(&host);
    d->figure->text_host = &host.host;
    ASSERT_EQ(doc_select_tool(d, 127, 0, nullptr), 1);
    drag(-4, 4, 0, 1);
    // The zone already holds some text when the recording starts. This keeps the test on editing
    // an existing zone, apart from the stage that creates one.
    host.typed = "first";
    doc_stop_text_editing(d);
    doc_select_pointer_tool(d);
    FigObject* zone = nullptr;
    // The tool does not hand back what it made, so the zone is looked for by walking the list of
    // objects through their next links.
    for (FigObject* o = list->first; o; o = o->next)
        if (obj_is_text_zone(o))
            zone = o;
    ASSERT_NE(zone, nullptr);
    fig_set_edittext_oneclick_mode(d->figure, 1);
    settle();
    start();
    // The editor opens on the zone as the click that opens it would.
    doc_begin_modification(d, 0);
    // The edit is opened directly on the zone and not by a pointer press, so the modification had
    // to be begun by hand first. That lets the opening, the typing and the closing count as one
    // recorded change.
    ASSERT_EQ(txt_begin_edit(d->figure, zone, nullptr), 1);
    ASSERT_EQ(d->figure->edit_text, zone);
    host.typed = "hello";
    doc_stop_text_editing(d);
    const RecordedSequence& stages = stop();
    // Detaches the local host while the document still exists, so that nothing done when the
    // fixture is torn down reaches an object that has gone out of scope.
    d->figure->text_host = nullptr;
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_TEXT}));
    EXPECT_NE(stages[1].inputs[0].text_def.find("hello"), std::string::npos) << stages[1].inputs[0].text_def;
    EXPECT_GT(stages[1].inputs[0].id, 0);
    EXPECT_EQ(list->count, 1) << "rewound: the zone alone";
}

// Keys typed into the calculator, then its close key: the close key is an
// input of the stage, and the stage is replayed with the pointer tool.
TEST_F(Capture, CalculatorEntryEndsWithItsCloseKey)
{
    start();
    ASSERT_EQ(doc_select_tool(d, TOOL_CMD_CALCULATOR, 0, nullptr), 1);
    // Choosing the tool is enough to put a calculator into the figure. The pointer is fetched
    // after the choice, since its keys are needed to find where to click.
    FigObject* calculator = d->figure->calculator_object;
    ASSERT_NE(calculator, nullptr);
    // Finds the key by its code in the calculator's layout and clicks the middle of its box, so
    // the test does not depend on where the calculator is drawn. A missing key fails inside the
    // lambda and returns from it alone.
    auto key = [&](int32_t code) {
        const CalcArea* a = calc_find_area(calc_data(calculator), code);
        ASSERT_NE(a, nullptr) << code;
        click_at((a->left + a->right) / 2, (a->top + a->bottom) / 2);
    };
    // Digit codes follow one another, so adding 2 to the code for zero gives the key for 2. The
    // entry typed in the end is 2 + 3, followed by the close key.
    key(CALC_KEY_DIGIT_0 + 2);
    key(CALC_KEY_PLUS);
    key(CALC_KEY_DIGIT_0 + 3);
    key(CALC_AREA_CLOSE);
    // Closing the calculator gives the pointer tool back during the recording, before stop()
    // resets the tool, so this shows the effect of the close key alone.
    EXPECT_EQ(d->figure->current_tool, TOOL_CMD_POINTER);
    const RecordedSequence& stages = stop();
    ASSERT_GE(stages.size(), 2u);
    const RecordedStep& last = stages.back();
    ASSERT_FALSE(last.inputs.empty());
    // Only the last input is examined: the close key has to be recorded under its name, after
    // whatever the digits and the plus produced.
    EXPECT_EQ(last.inputs.back().type, SEQ_CALC);
    EXPECT_EQ(last.inputs.back().key, "CLOSE");
}

TEST_F(Capture, UnsupportedObjectsAreNamedOnce)
{
    // Three objects share the same script, so a list that added one entry per object would name
    // the function three times.
    for (int i = 0; i < 3; ++i) {
        FigObject* p = point(i - 1.0, 0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(obj_set_script_text(p, "onClick(sequence_recording())"), 1);
    }
    start();
    char* message = nullptr;
    // The message is handed over as allocated memory. It is copied into a string and freed
    // straight away, so a failing check further down does not leak it.
    ASSERT_EQ(doc_get_pending_message(&message, d), 1);
    const std::string text = message;
    mem_free(message);
    const std::string item = "\n    - sequence_recording";
    const size_t at = text.find(item);
    // The item includes its line break and dash, so only an entry of the list matches and not a
    // mention of the same word in running text. The second search starts one character after the
    // first hit and must find nothing.
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(item, at + 1), std::string::npos) << "named once";
    stop();
}

// Two stages at one orientation: only the first carries it.
TEST_F(Capture, OrientationOnlyWhenItChanges)
{
    ASSERT_NE(point(0, 0), nullptr);
    start();
    drag(0, 0, 1, 0);
    // Starts where the first drag left the point, at (1, 0). From the old place it would pick
    // nothing and the third stage would be missing.
    drag(1, 0, 2, 0);
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_TRUE(stages[0].has_orientation);
    EXPECT_FALSE(stages[1].has_orientation);
    EXPECT_FALSE(stages[2].has_orientation);
}

}  // namespace

namespace {

// The recipes on objects built directly, numbered as a stage text numbers
// them.
struct Recipe : ::testing::Test {
    // The three members are initialised in the order written, each from the one before it, so doc
    // has to stay first and list last. Destruction runs the other way, after TearDown() has
    // released the sequence state.
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    Figure* fig = doc->figure;
    ObjectList* list = fig->objects;

    // Puts the figure in the state of a running capture without any pointer events. Call it after
    // the objects are built: it is the writing of the area text that gives them the numbers the
    // inputs refer to, and an object made later would have none.
    SequenceState* capture()
    {
        EXPECT_EQ(seq_init_state(fig), 1);
        fig->sequence->capturing = 1;
        obj_list_recompute_all(list, nullptr);
        // The text itself is not used here and is freed at once. What counts is its effect on the
        // objects, whose details->text_number the tests compare with the recorded identifiers.
        char* text = seq_write_area_text(fig);
        EXPECT_NE(text, nullptr);
        mem_free(text);
        return fig->sequence;
    }
    // The state hangs on the figure, so it is released while the document still exists; the doc
    // member is destroyed only after this has run.
    void TearDown() override { seq_free_state(fig); }
};

// A full circle drawn with the virtual compass, its radius taken from a
// segment: the segment, the centre, the pencil, then one whole turn.
TEST_F(Recipe, CompassCircleFromASegmentTurnsOnce)
{
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 3, 0);
    FigObject* segment = obj_create_segment(list, a, b);
    FigObject* centre = obj_create_freepoint(list, 1, 1);
    // The parents are given in the order the recipe is expected to click them, the segment first
    // and then the centre.
    FigObject* const parents[2] = {segment, centre};
    FigObject* circle = obj_create_built_circle(list, 0, 2, parents, SUB_COMPASS_SEGMENT);
    ASSERT_NE(circle, nullptr);
    SequenceState* s = capture();
    // No clicks were queued beforehand, and still four inputs are expected: this recipe is worked
    // out from the circle and its parents and does not need the author's own clicks.
    ASSERT_EQ(seq_capture_object_inputs(fig, circle, 138), 1);
    ASSERT_EQ(s->pending_count, 4);
    EXPECT_EQ(s->pending[0].id, segment->details->text_number);
    EXPECT_EQ(s->pending[1].id, centre->details->text_number);
    EXPECT_EQ(s->pending[2].id, 0) << "the pencil is a displaced click";
    // The segment runs from (0, 0) to (3, 0). Its length, 3, becomes the radius, and the pencil is
    // set that far to the right of the centre, hence dx 3 and dy 0.
    EXPECT_DOUBLE_EQ(s->pending[2].dx, 3.0);
    EXPECT_DOUBLE_EQ(s->pending[2].dy, 0.0);
    EXPECT_DOUBLE_EQ(s->pending[3].dangle, 6.283185307179586);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->pending[i].type, SEQ_CLICK) << i;
}

// A boolean result: a click on each of its inputs, then one where its
// label lies.
TEST_F(Recipe, BooleanClicksItsInputsThenItsLabel)
{
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 3, 0);
    FigObject* x = obj_create_nb_xcoord(list, a);
    FigObject* y = obj_create_nb_xcoord(list, b);
    FigObject* result = obj_create_nb_condition_result(list, x, y, "eq");
    ASSERT_NE(result, nullptr);
    // The label has to exist before the inputs are captured, because the third click is taken from
    // its position.
    FigObject* label = obj_create_gluetext(list, 1, &result);
    ASSERT_NE(label, nullptr);
    SequenceState* s = capture();
    Vec2 at{};
    ASSERT_EQ(obj_get_text_position(label, &at), 1);
    ASSERT_EQ(seq_capture_object_inputs(fig, result, 92), 1);
    ASSERT_EQ(s->pending_count, 3);
    EXPECT_EQ(s->pending[0].id, x->details->text_number);
    EXPECT_EQ(s->pending[1].id, y->details->text_number);
    // The last click has neither number nor object: it replays at a place, and the two checks
    // below require that place to be the label's own.
    EXPECT_EQ(s->pending[2].id, 0);
    EXPECT_EQ(s->pending[2].object, nullptr);
    EXPECT_DOUBLE_EQ(s->pending[2].x, at.x);
    EXPECT_DOUBLE_EQ(s->pending[2].y, at.y);
}

}  // namespace

namespace {

// One input a recipe is expected to build: a click on an object (or a
// placed click with no object), its displacement and turn.
struct Expected {
    int32_t type;
    FigObject* object;
    // The defaults let a row name only the type and the object, as in a placed click with no
    // object; whatever it leaves out is then expected to be zero.
    double dx = 0, dy = 0, dangle = 0;
    int32_t modifiers = 0;
};

// A click on an object expects no displacement and no turn, so an input that names the right
// object but carries a stray offset still fails.
Expected on(FigObject* obj, int32_t modifiers = 0)
{
    return Expected{SEQ_CLICK, obj, 0, 0, 0, modifiers};
}

// A click with no object, given as an offset. In the rows below the offset runs from the click
// before it, for example from a frame's corner to the opposite one, so a size of 5 by 4 is written
// as (5, -4).
Expected by(double dx, double dy, int32_t modifiers = 0)
{
    return Expected{SEQ_CLICK, nullptr, dx, dy, 0, modifiers};
}

// The type is left to the caller because a turn can be a step on the way (SEQ_MOVE) or the end of
// the construction (SEQ_CLICK). An arc that turns both ways needs one of each.
Expected turned(int32_t type, double dangle)
{
    return Expected{type, nullptr, 0, 0, dangle, 0};
}

// One case of the table: the tool, the number of clicks the author is taken to have made, and a
// function that builds the result together with the inputs expected for it. The function is run by
// the test itself on a fresh document, so rows share no objects.
struct RecipeRow {
    // Also becomes the name of the test, with every character that is not a letter or a digit
    // turned into an underscore. Two names must therefore still differ after that replacement.
    const char* name;
    int32_t tool;
    int32_t pending_clicks;  // clicks the author made before the object stood
    // Builds the figure; answers the object the tool made and the inputs
    // that rebuild it.
    std::function<FigObject*(ObjectList*, std::vector<Expected>*)> build;
};

// A three-point arc of the compass circle: ends at the given angles
// (radians) from the centre, the pencil at the middle angle.
FigObject* compass_arc(ObjectList* list, FigObject* circle, double first, double pencil, double last)
{
    FigObject* ends[3];
    // The middle entry is the pencil, not necessarily the middle of the arc: it may coincide with
    // either end, or lie a little outside the two, and the rows below use this to reach the
    // different turns.
    const double angles[3] = {first, pencil, last};
    for (int i = 0; i < 3; ++i) {
        ends[i] = obj_create_pointon(list, circle);
        // The factor 2 is the radius radius_compass() gives its circle. The two have to agree for
        // the point to be moved to a place that is really on the circle.
        const Vec2 at{2 * std::cos(angles[i]), 2 * std::sin(angles[i])};
        // Each new point is computed on its circle before it is moved to its angle, since the move
        // works on an object whose figure is up to date.
        obj_list_recompute_all(list, nullptr);
        obj_move_point(ends[i], &at, 0);
    }
    return obj_create_arccircle(list, ends[0], ends[1], ends[2]);
}

// Builds a circle of radius 2 about the origin and starts the list of expected inputs with the
// click on its centre. It assigns the list, so callers have to add their further inputs after this
// call, or they would be lost.
FigObject* radius_compass(ObjectList* list, std::vector<Expected>* e, FigObject** centre_out)
{
    FigObject* centre = obj_create_freepoint(list, 0, 0);
    FigObject* circle = obj_create_circle1pt(list, centre);
    obj_set_circle_radius(circle, 0, 2);
    *centre_out = centre;
    *e = {on(centre)};
    return circle;
}

// The rows do not depend on each other. The same object may appear with different click counts, as
// the intersection does with one, two and three, because the count can decide which inputs are
// rebuilt.
const RecipeRow kRecipes[] = {
    {"point clicks where it stands", 38, 1,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* p = obj_create_freepoint(l, 1, 1);
         *e = {on(p)};
         return p;
     }},
    {"intersection made by one click", 41, 1,
     [](ObjectList* l, std::vector<Expected>* e) {
         // The two diagonals cross at the origin. With one click made, the replay clicks the
         // crossing point itself; the next row builds the same figure with two clicks and expects
         // the two lines instead.
         FigObject* a = obj_create_line2pts(l, obj_create_freepoint(l, -1, -1), obj_create_freepoint(l, 1, 1));
         FigObject* b = obj_create_line2pts(l, obj_create_freepoint(l, -1, 1), obj_create_freepoint(l, 1, -1));
         const Vec2 near{0, 0};
         FigObject* x = obj_create_pointinter(l, a, b, &near);
         *e = {on(x)};
         return x;
     }},
    {"intersection made by two clicks", 41, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* a = obj_create_line2pts(l, obj_create_freepoint(l, -1, -1), obj_create_freepoint(l, 1, 1));
         FigObject* b = obj_create_line2pts(l, obj_create_freepoint(l, -1, 1), obj_create_freepoint(l, 1, -1));
         const Vec2 near{0, 0};
         FigObject* x = obj_create_pointinter(l, a, b, &near);
         *e = {on(a), on(b)};
         return x;
     }},
    {"intersection of three clicks replays none", 41, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* a = obj_create_line2pts(l, obj_create_freepoint(l, -1, -1), obj_create_freepoint(l, 1, 1));
         FigObject* b = obj_create_line2pts(l, obj_create_freepoint(l, -1, 1), obj_create_freepoint(l, 1, -1));
         const Vec2 near{0, 0};
         // An empty list means that no recipe is expected: three clicks fit neither way of making
         // an intersection, so the capture has to refuse although the object is a valid
         // intersection.
         e->clear();
         return obj_create_pointinter(l, a, b, &near);
     }},
    {"line by a point and its direction", 44, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* p = obj_create_freepoint(l, 1, 0);
         FigObject* line = obj_create_line1pt(l, p);
         // A vector of length one, since 0.36 and 0.64 add up to 1. The expected offset can
         // therefore repeat the direction unchanged, whether or not it was normalised on the way.
         const Vec2 direction{0.6, 0.8};
         obj_set_line_direction(line, &direction, 0);
         *e = {on(p), by(0.6, 0.8, 0x2)};
         return line;
     }},
    {"ray by a point and its direction", 45, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* p = obj_create_freepoint(l, 1, 0);
         FigObject* ray = obj_create_ray1pt(l, p);
         const Vec2 direction{0, 1};
         obj_set_line_direction(ray, &direction, 0);
         *e = {on(p), by(0, 1, 0x2)};
         return ray;
     }},
    {"line through two points", 44, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* a = obj_create_freepoint(l, 0, 0);
         FigObject* b = obj_create_freepoint(l, 1, 2);
         *e = {on(a), on(b)};
         return obj_create_line2pts(l, a, b);
     }},
    {"circle by its centre and radius", 55, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = nullptr;
         FigObject* circle = radius_compass(l, e, &c);
         // The radius of 2 is replayed as a point 2 to the right of the centre, with modifier 0x2.
         // The compass rows further down use the same offset without a modifier.
         e->push_back(by(2, 0, 0x2));
         return circle;
     }},
    {"circle through a point", 55, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = obj_create_freepoint(l, 0, 0);
         FigObject* p = obj_create_freepoint(l, 1, 0);
         *e = {on(c), on(p)};
         return obj_create_circle2pts(l, c, p);
     }},
    {"inside counter: the points, then the region", 87, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = obj_create_circle2pts(l, obj_create_freepoint(l, 0, 0), obj_create_freepoint(l, 3, 0));
         FigObject* points[2] = {obj_create_freepoint(l, 1, 0), obj_create_freepoint(l, 5, 0)};
         // The constructor takes the region first, but the clicks go to the points first and to
         // the region last. Both points are clicked although only (1, 0) lies within the radius of
         // 3, as a click stands for a parent and not for something counted.
         FigObject* counter = obj_create_nb_incounter(l, c, 2, points);
         *e = {on(points[0]), on(points[1]), on(c)};
         return counter;
     }},
    {"prism from its base", 114, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* corners[3] = {obj_create_freepoint(l, 0, 0), obj_create_freepoint(l, 2, 0),
                                  obj_create_freepoint(l, 0, 2)};
         FigObject* base = obj_create_polygon(l, 3, corners);
         // The height, a free number of 2, is a parent too but is not clicked. Two clicks were
         // pending and one input is expected, so the recipe really replaces the pending list.
         FigObject* prism = obj_create_prism_pg_nb(l, base, obj_create_freenumber(l, 2));
         *e = {on(base)};
         return prism;
     }},
    {"grid on three points", 131, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* o = obj_create_freepoint(l, 0, 0);
         FigObject* i = obj_create_freepoint(l, 1, 0);
         FigObject* j = obj_create_freepoint(l, 0, 1);
         // The grid's parent is the coordinate system, which gets no click of its own: the recipe
         // has to go through it to reach the three points it stands on.
         FigObject* grid = obj_create_grid(l, obj_create_coordsystem_3pts(l, o, i, j));
         *e = {on(o, 0x2), on(i, 0x2), on(j, 0x2)};
         return grid;
     }},
    {"free grid: its corner and its size", 131, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* grid = obj_create_grid(l, obj_create_coordsystem_1pt(l, obj_create_freepoint(l, 0, 0)));
         const Vec2 corner{-2, 3};
         obj_set_grid_position(grid, &corner);
         // The grid reaches 5 to the right and 4 down from its corner at (-2, 3). The first click
         // has no object; the table does not compare the place of such a click, only its missing
         // object and number.
         obj_set_grid_size(grid, 5, 4, 0);
         *e = {Expected{SEQ_CLICK, nullptr}, by(5, -4)};
         return grid;
     }},
    {"axis from its origin to where it leaves the grid", 132, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* origin = obj_create_freepoint(l, 0, 0);
         FigObject* system = obj_create_coordsystem_1pt(l, origin);
         FigObject* grid = obj_create_grid(l, system);
         // The grid spans x from -2 to -2 + 5 = 3. The axis runs from the origin to the right and
         // leaves the grid at x = 3, which gives the expected offset of (3, 0).
         const Vec2 corner{-2, 3};
         obj_set_grid_position(grid, &corner);
         obj_set_grid_size(grid, 5, 4, 0);
         *e = {on(origin), by(3, 0)};
         return obj_create_axis(l, system, 0);
     }},
    {"question: the middle of its box", 112, 1,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* q = obj_create_freemcq(l);
         const Vec2 corner{-1, 2};
         obj_set_mcq_position(q, &corner);
         *e = {Expected{SEQ_CLICK, nullptr}};
         return q;
     }},
    {"table: its corner and its size", 129, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* t = obj_create_freecellarray(l);
         const Vec2 corner{-1, 2};
         obj_set_cellarray_position(t, &corner);
         obj_set_cellarray_size(t, 4, 3);
         // The table may settle on other dimensions than the 4 by 3 asked for, so it is laid out
         // first and the expected offset is built from the size it then reports.
         obj_list_recompute_all(l, nullptr);
         double w = 0, h = 0;
         obj_get_cellarray_size(t, &w, &h);
         *e = {Expected{SEQ_CLICK, nullptr}, by(w, -h)};
         return t;
     }},
    {"container: its corner and its size", 126, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = obj_create_freecontainer(l);
         const Vec2 corner{-1, 2};
         obj_set_container_position(c, &corner);
         obj_set_container_size(c, 4, 3);
         *e = {Expected{SEQ_CLICK, nullptr}, by(4, -3)};
         return c;
     }},
    {"container on a point: the point, then its size", 126, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* p = obj_create_freepoint(l, 1, 1);
         // Here the corner is an existing point, so the first input names that object where the
         // free container above has a click at a place. The size follows as an offset in the same
         // way.
         FigObject* c = obj_create_container_1pt(l, p);
         obj_set_container_size(c, 4, 3);
         *e = {on(p), by(4, -3)};
         return c;
     }},
    {"graph: the grid, the expression, then its numbers", 75, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* expression = obj_create_expression(l, "x");
         FigObject* system = obj_create_coordsystem_1pt(l, obj_create_freepoint(l, 0, 0));
         // The clicks go to the grid and then to the expression, although the constructor is given
         // the expression first. The coordinate system is a parent as well but is not clicked, and
         // this graph has no further numbers.
         FigObject* grid = obj_create_grid(l, system);
         *e = {on(grid), on(expression)};
         return obj_create_graph(l, expression, system, grid, 0, nullptr);
     }},
    {"counter of changes: what it counts, then its label", 103, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* counted = obj_create_freepoint(l, 1, 1);
         FigObject* counter = obj_create_freesymbolicnumber(l, "object_user_change");
         int32_t slot = 1;
         // This reference ties the counter to the point it counts, which is how the recipe can
         // find the object for its first click.
         obj_add_reference(counted, counter, &slot);
         FigObject* label = obj_create_gluetext(l, 1, &counter);
         (void)label;
         *e = {on(counted), Expected{SEQ_CLICK, nullptr}};
         return counter;
     }},
    {"macro instance: its inputs, not its macro", 137, 2,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* a = obj_create_freepoint(l, 0, 0);
         FigObject* b = obj_create_freepoint(l, 4, 2);
         FigObject* mid = obj_create_pt_mid2pts(l, a, b);
         FigObject* in[] = {a, b};
         // The macro is recorded from the points a and b and their middle, but the instance is
         // built on c and d. A recipe that followed the macro's own objects would click the wrong
         // pair, and the macro, first among the parents, must not be clicked at all.
         FigObject* macro = obj_create_macro_from_objects(l, 2, in, 1, &mid);
         FigObject* c = obj_create_freepoint(l, 1, 7);
         FigObject* d = obj_create_freepoint(l, -3, 5);
         FigObject* parents[] = {macro, c, d};
         *e = {on(c), on(d)};
         return obj_create_macroinst(l, 3, parents, 0, 0);
     }},
    {"compass circle from a segment turns once", 138, 4,
     [](ObjectList* l, std::vector<Expected>* e) {
         // From (3, 3) to (5, 3) the segment has length 2, which is the compass opening: the
         // pencil is expected 2 to the right of the centre and then makes a whole turn.
         FigObject* segment = obj_create_segment(l, obj_create_freepoint(l, 3, 3), obj_create_freepoint(l, 5, 3));
         FigObject* centre = obj_create_freepoint(l, 0, 0);
         FigObject* circle = obj_create_cc_compass_seg(l, segment, centre);
         *e = {on(segment), on(centre), by(2, 0), turned(SEQ_CLICK, 6.283185307179586)};
         return circle;
     }},
    {"compass opened on a point: the point is the pencil", 138, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = obj_create_freepoint(l, 0, 0);
         // The circle passes through an existing point, so the click on that point takes the place
         // of the pencil's offset and three inputs are enough.
         FigObject* p = obj_create_freepoint(l, 2, 0);
         *e = {on(c), on(p), turned(SEQ_CLICK, 6.283185307179586)};
         return obj_create_circle2pts(l, c, p);
     }},
    {"compass arc of no turn stays at the pencil", 138, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = nullptr;
         FigObject* circle = radius_compass(l, e, &c);
         // The arc covers only 0.01 radians, which is treated as no turn. The recorded turn is
         // then 1e-8 and not exactly 0, and the comparison is fine enough, at 1e-9, to tell the
         // two apart.
         FigObject* arc = compass_arc(l, circle, 0, 0, 0.01);
         e->push_back(by(2, 0));
         e->push_back(turned(SEQ_CLICK, 1e-8));
         return arc;
     }},
    {"compass arc turning one way from the pencil", 138, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = nullptr;
         FigObject* circle = radius_compass(l, e, &c);
         // The first end and the pencil coincide at angle 0 and the last end is at 1, so a single
         // positive turn of 1 draws the arc.
         FigObject* arc = compass_arc(l, circle, 0, 0, 1);
         e->push_back(by(2, 0));
         e->push_back(turned(SEQ_CLICK, 1));
         return arc;
     }},
    {"compass arc from just behind the pencil", 138, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = nullptr;
         FigObject* circle = radius_compass(l, e, &c);
         // The first end lies 0.05 radians behind the pencil. That is close enough to count as
         // starting at the pencil, so there is one turn of 1 and no short turn back.
         FigObject* arc = compass_arc(l, circle, -0.05, 0, 1);
         e->push_back(by(2, 0));
         e->push_back(turned(SEQ_CLICK, 1));
         return arc;
     }},
    {"compass arc ending just before the pencil", 138, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = nullptr;
         FigObject* circle = radius_compass(l, e, &c);
         // The last end stops 0.05 radians short of the pencil, which again counts as meeting it.
         // One turn of -1, to the far end of the arc, is left.
         FigObject* arc = compass_arc(l, circle, -1, 0, -0.05);
         e->push_back(by(2, 0));
         e->push_back(turned(SEQ_CLICK, -1));
         return arc;
     }},
    {"compass arc turning back from the pencil", 138, 3,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = nullptr;
         FigObject* circle = radius_compass(l, e, &c);
         // The pencil stands on the last end, so the arc is drawn backwards in one turn, from 0 to
         // -1.
         FigObject* arc = compass_arc(l, circle, -1, 0, 0);
         e->push_back(by(2, 0));
         e->push_back(turned(SEQ_CLICK, -1));
         return arc;
     }},
    {"compass arc turning both ways: the shorter first", 138, 4,
     [](ObjectList* l, std::vector<Expected>* e) {
         FigObject* c = nullptr;
         FigObject* circle = radius_compass(l, e, &c);
         // From the pencil the arc goes 0.5 one way and 1 the other. The shorter part comes first
         // as a move to -0.5, and the closing click then turns 1.5 from there, since -0.5 + 1.5 =
         // 1.
         FigObject* arc = compass_arc(l, circle, -0.5, 0, 1);
         e->push_back(by(2, 0));
         e->push_back(turned(SEQ_MOVE, -0.5));
         e->push_back(turned(SEQ_CLICK, 1.5));
         return arc;
     }},
};

// GoogleTest finds this overload by its name and argument type and prints the row's name in
// failure messages, where it would otherwise fall back on a dump of the object's bytes.
void PrintTo(const RecipeRow& row, std::ostream* out)
{
    *out << row.name;
}

// Repeats the document, figure and list of the plain fixture, in the same order of initialisation,
// because parameterised tests derive from another base. Each row gets its own instance and so an
// empty figure.
struct RecipeTable : ::testing::TestWithParam<RecipeRow> {
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    Figure* fig = doc->figure;
    ObjectList* list = fig->objects;
    void TearDown() override { seq_free_state(fig); }
};

// Builds the row's object, sets up the capture state and numbers the objects by writing the area
// text, then queues blank clicks and lets the capture turn them into the recipe. The order
// matters: numbers are given to objects that already exist, and the blank clicks must be pending
// before the capture reads their count.
TEST_P(RecipeTable, BuildsTheClicksOfItsTool)
{
    const RecipeRow& row = GetParam();
    std::vector<Expected> expected;
    FigObject* made = row.build(list, &expected);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(seq_init_state(fig), 1);
    fig->sequence->capturing = 1;
    obj_list_recompute_all(list, nullptr);
    char* text = seq_write_area_text(fig);
    ASSERT_NE(text, nullptr);
    mem_free(text);
    SequenceState* s = fig->sequence;
    // The queued clicks name no object and no place. Only their number carries information, so an
    // input with the right object in the result must have come from the recipe.
    for (int32_t i = 0; i < row.pending_clicks; ++i) {
        StepRecord click{};
        click.type = SEQ_CLICK;
        ASSERT_EQ(seq_append_input(&s->pending, &s->pending_count, &click), 1);
    }
    EXPECT_TRUE(seq_tool_accepts(row.tool, made));
    const int built = seq_capture_object_inputs(fig, made, row.tool);
    // A refused capture must leave the author's own clicks alone, so the count is compared with
    // what was queued. The tool accepts the object even in this case: acceptance looks at the
    // result, and the refusal comes from the clicks.
    if (expected.empty()) {
        EXPECT_EQ(built, 0);
        EXPECT_EQ(s->pending_count, row.pending_clicks) << "the pending inputs stay as they were";
        return;
    }
    ASSERT_EQ(built, 1);
    // Stops the test when the counts differ, since the loop below indexes the expected list by the
    // position in the pending one.
    ASSERT_EQ(s->pending_count, int32_t(expected.size()));
    for (int32_t i = 0; i < s->pending_count; ++i) {
        SCOPED_TRACE(i);
        const StepRecord& r = s->pending[i];
        const Expected& want = expected[size_t(i)];
        EXPECT_EQ(r.type, want.type);
        EXPECT_EQ(r.object, want.object);
        // The number is read from the object itself and not written into the table, so the rows do
        // not depend on the order in which their objects were created.
        EXPECT_EQ(r.id, want.object ? want.object->details->text_number : 0);
        // Ends found on a frame lie the frame's tolerance beyond it.
        EXPECT_NEAR(r.dx, want.dx, 1e-7);
        EXPECT_NEAR(r.dy, want.dy, 1e-7);
        // Much tighter than the offsets: it has to tell the tiny turn of 1e-8 from zero.
        EXPECT_NEAR(r.dangle, want.dangle, 1e-9);
        EXPECT_EQ(r.modifiers, want.modifiers);
    }
}

INSTANTIATE_TEST_SUITE_P(Recipes, RecipeTable, ::testing::ValuesIn(kRecipes),
                         [](const ::testing::TestParamInfo<RecipeRow>& info) {
                             std::string name;
                             // GoogleTest allows only letters, digits and underscores in such
                             // names, so "compass arc turning both ways: the shorter first"
                             // becomes compass_arc_turning_both_ways__the_shorter_first. The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace

namespace {

// Sliders, grids, containers, tables, charts and solids are results of
// their tools, and of no other.
TEST_F(Recipe, ToolsAcceptWhatTheyMake)
{
    FigObject* point = obj_create_freepoint(list, 0, 0);
    FigObject* slider = obj_create_freeslider(list);
    FigObject* system = obj_create_coordsystem_1pt(list, point);
    FigObject* grid = obj_create_grid(list, system);
    FigObject* axis = obj_create_axis(list, system, 0);
    FigObject* container = obj_create_freecontainer(list);
    FigObject* table = obj_create_freecellarray(list);
    FigObject* chart = obj_create_dataview_cellarray(list, table);
    FigObject* corners[3] = {point, obj_create_freepoint(list, 2, 0), obj_create_freepoint(list, 0, 2)};
    FigObject* prism = obj_create_prism_pg_nb(list, obj_create_polygon(list, 3, corners), obj_create_freenumber(list, 1));
    FigObject* on_circle = obj_create_pointon(list, obj_create_circle2pts(list, point, corners[1]));
    // Computes all the objects before the tools are asked about them, so that the answers concern
    // finished objects.
    obj_list_recompute_all(list, nullptr);
    const struct {
        int32_t tool;
        FigObject* obj;
        // The table pairs tools with their own results and with near misses: the point on a circle
        // belongs to tool 39, while the free point is refused there and accepted by 38. Tool 138
        // accepts even a container, so acceptance by that tool alone does not say that an object
        // was drawn with the compass.
        bool accepted;
    } cases[] = {
        {111, slider, true},    {111, point, false},   {131, grid, true},        {131, container, false},
        {132, axis, true},      {132, grid, false},    {126, container, true},   {126, table, false},
        {129, table, true},     {129, chart, false},   {130, chart, true},       {114, prism, true},
        {115, prism, false},    {123, prism, false},   {39, on_circle, true},    {39, point, false},
        {41, point, false},     {38, point, true},     {138, container, true},   {46, axis, false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.obj, nullptr) << c.tool;
        EXPECT_EQ(seq_tool_accepts(c.tool, c.obj), c.accepted) << "tool " << c.tool << " kind " << c.obj->kind;
    }
}

// A number typed as a value replays as the value with its display kind.
TEST_F(Recipe, FreeNumberReplaysItsValue)
{
    FigObject* plain = obj_create_freenumber(list, 2.5);
    FigObject* pi = obj_create_freenumber(list, 2);
    // Works on a copy of the number's record, changes only its kind, and stores the whole record
    // back. The value of 2 is untouched, so the second case expects 2 with the type "pi" and not a
    // product.
    NumberValue record = *obj_number_value(pi);
    record.value_type = NUMBER_PI;
    ASSERT_EQ(obj_set_number_record(pi, &record), 1);
    SequenceState* s = capture();
    const struct {
        FigObject* number;
        double value;
        const char* type;
    } cases[] = {{plain, 2.5, nullptr}, {pi, 2, "pi"}};
    for (const auto& c : cases) {
        ASSERT_EQ(seq_capture_object_inputs(fig, c.number, TOOL_CMD_FREE_NUMBER), 1);
        ASSERT_EQ(s->pending_count, 1);
        EXPECT_EQ(s->pending[0].type, SEQ_OBJECT_VALUE);
        EXPECT_EQ(s->pending[0].id, c.number->details->text_number);
        EXPECT_DOUBLE_EQ(s->pending[0].number_value, c.value);
        // A plain number has no type name. EXPECT_STREQ accepts two null pointers as equal but not
        // a null pointer and an empty string, so the first case really asks for the absence of a
        // name.
        EXPECT_STREQ(s->pending[0].number_type, c.type);
        seq_clear_pending(fig);
    }
}

}  // namespace

namespace {

// What a release records, read from the drag record the pointer left:
// heights, axis scales, facet folds and dropped numbers each have their
// input; a line's end pulled out has none.
TEST_F(Recipe, ReleaseRecordsWhatTheDragChanged)
{
    FigObject* origin = obj_create_freepoint(list, 0, 0);
    FigObject* system = obj_create_coordsystem_1pt(list, origin);
    FigObject* axis = obj_create_axis(list, system, 0);
    FigObject* number = obj_create_freenumber(list, 3);
    FigObject* label = obj_create_gluetext(list, 1, &number);
    FigObject* text = obj_create_freetext(list);
    ASSERT_TRUE(axis && label && text);
    const struct {
        const char* name;
        // Writes into a freshly cleared drag record what a certain kind of drag would have left.
        // The flag says which handle was held and a second field, where there is one, holds the
        // value it reached.
        std::function<void(Figure*, DragHandles&)> set;
        // What the release must answer: 1 when an input was recorded, and 0 for the line's end,
        // which leaves the pending list empty.
        int32_t returned;
        int32_t type;  // -1: nothing recorded
    } cases[] = {
        {"height", [](Figure*, DragHandles& h) { h.solidHeight = 1, h.solidValue = 2.5; }, 1, SEQ_OBJECT_HEIGHT},
        {"axis scale", [](Figure*, DragHandles& h) { h.axisScale = 1, h.axisStart = 2; }, 1, SEQ_RESIZE},
        {"facet fold", [](Figure*, DragHandles& h) { h.netFold = 1, h.netFoldAngle = 0.5; }, 1, SEQ_FACET_ANGLE},
        {"line end", [](Figure*, DragHandles& h) { h.lineEnd = 1; }, 0, -1},
        {"number drop",
         [&](Figure* f, DragHandles&) { seq_note_number_drop(f, text, number); }, 1, SEQ_DROP},
    };
    SequenceState* s = capture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DragState* d = fig_drag_state(fig);
        ASSERT_NE(d, nullptr);
        *d = DragState{};
        fig->current_tool = TOOL_CMD_POINTER;
        // Names the axis as the moved object in all the cases, including those that have nothing
        // to do with an axis. What differs between them is only what the next line sets.
        seq_note_moved_objects(fig, &axis, 1);
        c.set(fig, d->handles);
        EXPECT_EQ(seq_capture_release(fig), c.returned);
        if (c.type < 0) {
            EXPECT_EQ(s->pending_count, 0);
            continue;
        }
        ASSERT_EQ(s->pending_count, 1);
        const StepRecord& r = s->pending[0];
        EXPECT_EQ(r.type, c.type);
        if (c.type == SEQ_OBJECT_HEIGHT) {
            EXPECT_DOUBLE_EQ(r.z, 2.5);
        }
        if (c.type == SEQ_RESIZE) {
            // The system stands on a single point and its scale has not been changed, so the axis
            // vector has length 1; the start of 2 comes from the handle set above.
            EXPECT_DOUBLE_EQ(r.w, 1.0) << "the axis vector's length";
            EXPECT_DOUBLE_EQ(r.t, 2.0);
        }
        if (c.type == SEQ_FACET_ANGLE) {
            EXPECT_DOUBLE_EQ(r.angle, 0.5);
        }
        if (c.type == SEQ_DROP) {
            EXPECT_EQ(r.id, label->details->text_number) << "the number is dropped by its label";
            EXPECT_EQ(r.id_drop, text->details->text_number);
        }
        // Empties the list so that the next case again counts from zero.
        seq_clear_pending(fig);
        EXPECT_EQ(s->dropped_number, 0) << "the notes end with the release";
    }
    *fig_drag_state(fig) = DragState{};
}

}  // namespace

namespace {

// A multiple-choice answer clicked while recording replays as a check of
// that answer in the state it was left in.
TEST_F(Capture, AnswerClickRecordsItsCheck)
{
    FigObject* q = obj_create_freemcq(list);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(mcq_add_answer(q, "yes", 1, 0), 1);
    ASSERT_EQ(mcq_add_answer(q, "no", 0, 0), 1);
    const Vec2 corner{-3, 3};
    ASSERT_EQ(obj_set_mcq_position(q, &corner), 1);
    placed(q);
    const McqData* data = obj_mcq_data(q);
    const McqArea* box = nullptr;
    // An answer has areas of more than one kind, so both the kind and the index are tested: the
    // click has to land in the box of the second answer, whose index is 1 because counting starts
    // at 0.
    for (int32_t i = 0; i < data->area_count; ++i)
        if (data->areas[i].kind == MCQ_AREA_BOX && data->areas[i].answer_index == 1)
            box = &data->areas[i];
    ASSERT_NE(box, nullptr);
    settle();
    start();
    click_at((box->left + box->right) / 2, (box->bottom + box->top) / 2);
    EXPECT_EQ(obj_mcq_data(q)->answers[1].checked, 1) << "the click ticked the answer";
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_MCQ_CHECK}));
    // The input keeps the index of the answer and the state it was left in, and not the fact of a
    // click, so replaying it gives a ticked answer whatever its state was before.
    EXPECT_EQ(stages[1].inputs[0].index, 1);
    EXPECT_EQ(stages[1].inputs[0].state, 1);
    EXPECT_GT(stages[1].inputs[0].id, 0);
    // Read again through the accessor once the capture has ended: the tick seen above must be gone
    // from the figure, although it stays in the recorded stage.
    EXPECT_EQ(obj_mcq_data(q)->answers[1].checked, 0) << "rewound";
}

// A number clicked into the calculator replays as a drop of it: the
// expression it leads to and the number as the calculator's variable.
TEST_F(Capture, NumberEnteredIntoTheCalculatorIsADrop)
{
    FigObject* number = placed(obj_create_freenumber(list, 3));
    FigObject* label = placed(obj_create_gluetext(list, 1, &number));
    const Vec2 at{-5, -4};
    ASSERT_EQ(obj_set_text_position(label, &at), 1);
    obj_list_recompute_all(list, nullptr);
    settle();
    start();
    // The calculator has to be open before the label is clicked, as it is this tool that turns the
    // click on a number into an entry.
    ASSERT_EQ(doc_select_tool(d, TOOL_CMD_CALCULATOR, 0, nullptr), 1);
    ASSERT_NE(d->figure->calculator_object, nullptr);
    Vec2 shown{};
    ASSERT_EQ(obj_get_text_position(label, &shown), 1);
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_text_box_size(label, &w, &h), 1);
    // The position is the upper left corner of the text, and y grows upwards, so half the width is
    // added and half the height is taken away to reach the middle.
    click_at(shown.x + w / 2, shown.y - h / 2);
    const RecordedSequence& stages = stop();
    ASSERT_GE(stages.size(), 2u);
    const SequenceStep* drop = nullptr;
    // The stage may hold other inputs beside the drop, so the list is searched by type and no
    // fixed position is assumed.
    for (const SequenceStep& step : stages.back().inputs)
        if (step.type == SEQ_DROP)
            drop = &step;
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->calc, 1);
    EXPECT_FALSE(drop->calc_expr.empty());
    // The dropped number is the expression's only variable and is given by its number in the
    // stage, hence more than 0.
    ASSERT_EQ(drop->calc_var_count, 1);
    EXPECT_GT(drop->calc_vars[0], 0);
    EXPECT_EQ(drop->id_drop, -1) << "aimed at the label";
}

}  // namespace

namespace {

// Adds a text host to the capture fixture, so that an edit can be closed with a chosen text. The
// document has to exist before the host can be attached, so the base is set up first; on the way
// down the host is detached before the base ends the document.
struct TextEdits : Capture {
    FixedTextHost host;
    void SetUp() override
    {
        Capture::SetUp();
        fixed_text_host_init(&host);
        d->figure->text_host = &host.host;
        fig_set_edittext_oneclick_mode(d->figure, 1);
    }
    void TearDown() override
    {
        d->figure->text_host = nullptr;
        Capture::TearDown();
    }
    // Opens the text as the click that opens it would, types and closes.
    void retype(FigObject* text, const char* typed)
    {
        // Begins the modification by hand because no pointer press does it here. The text to type
        // is set once the editor is open, and stopping the edit makes the figure take it over and
        // completes the stage.
        doc_begin_modification(d, 0);
        ASSERT_EQ(txt_begin_edit(d->figure, text, nullptr), 1);
        host.typed = typed;
        doc_stop_text_editing(d);
    }
};

// Typing into a number's label sets the number: the replay sets its value.
TEST_F(TextEdits, LabelOfANumberRecordsItsValue)
{
    FigObject* number = placed(obj_create_freenumber(list, 3));
    FigObject* label = placed(obj_create_gluetext(list, 1, &number));
    ASSERT_TRUE(number && label);
    // Slot 1 ties the number to the ref="1" of the markup set below. Through that reference the
    // label shows the number, and text typed into it can become the number's value.
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(number, label, &slot), REF_ADDED);
    ASSERT_EQ(obj_set_text_content(label, "<REF ref=\"1\">-</REF>"), 1);
    settle();
    start();
    retype(label, "7");
    double value = 0;
    ASSERT_NE(obj_number_value(number), nullptr);
    // Read before stop(), which puts the old value of 3 back.
    value = obj_number_value(number)->value;
    EXPECT_DOUBLE_EQ(value, 7.0);
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    // The author typed into a text, but the recorded input must be a value and not SEQ_TEXT, since
    // what the typing changed is the number.
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_OBJECT_VALUE}));
    EXPECT_DOUBLE_EQ(stages[1].inputs[0].number_value, value);
    EXPECT_GT(stages[1].inputs[0].id, 0);
}

// Emptying a text that stood before the stage replays as its deletion.
TEST_F(TextEdits, EmptiedTextRecordsItsDeletion)
{
    FigObject* text = placed(obj_create_freetext(list));
    ASSERT_NE(text, nullptr);
    // The text must have content before the capture, as the point is the step from something to
    // nothing.
    ASSERT_EQ(obj_set_text_content(text, "gone soon"), 1);
    const Vec2 at{-1, 1};
    ASSERT_EQ(obj_set_text_position(text, &at), 1);
    obj_list_recompute_all(list, nullptr);
    settle();
    const std::string before = figure_text(d);
    start();
    retype(text, "");
    EXPECT_EQ(list->count, 0) << "the emptied text went";
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_DESTROY}));
    // The deleted object is known in the stage only by its number, the one it had when the stage
    // began.
    EXPECT_GT(stages[1].inputs[0].id, 0);
    EXPECT_EQ(figure_text(d), before);
}

}  // namespace

namespace {

// A filled shape whose inside alone reaches the area is written with the
// area, and set aside by identifier: the outline pick leaves it out.
TEST_F(Capture, InsideOnlyObjectsAreSetAsideByIdentifier)
{
    // The corners lie at 20 in both directions, far beyond the area's 7 by 5, so no side of the
    // square crosses the area; only its filled inside covers it.
    FigObject* corners[4] = {point(-20, -20), point(20, -20), point(20, 20), point(-20, 20)};
    FigObject* square = sample_figure_place(d, obj_create_polygon(list, 4, corners), sample_style(1, 0, 0, 0, 1, 1, 1));
    FigObject* inner = point(1, 1);
    ASSERT_TRUE(square && inner);
    obj_list_recompute_all(list, nullptr);
    start();
    const SequenceState* s = d->figure->sequence;
    ASSERT_NE(s, nullptr);
    // The list searched here holds the objects found to lie outside the area, so meeting the
    // square in it would mean that its filling had been ignored.
    bool square_outside = false;
    for (int32_t i = 0; i < ptr_array_count(s->area_objects); ++i)
        square_outside = square_outside || s->area_objects->items[i] == square;
    EXPECT_FALSE(square_outside) << "its inside reaches the area";
    // The square and the corners it alone brings in; not the point inside.
    const std::vector<int32_t> ids(s->area_identifiers, s->area_identifiers + s->area_identifier_count);
    // The corners are expected along with the square, since they lie outside the area themselves
    // and are needed only because the square stands on them.
    std::vector<int32_t> want = {square->id};
    for (FigObject* c : corners)
        want.push_back(c->id);
    EXPECT_NE(square->id, 0);
    // Compared as sets, so neither the order of the identifiers nor a repeated one matters.
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), std::set<int32_t>(want.begin(), want.end()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), inner->id), 0);
    stop();
}

}  // namespace

namespace {

// Constructions made with the real tools through the C interface: the
// stage keeps the clicks its recipe gives.
TEST_F(Capture, ToolsRecordTheirRecipes)
{
    FigObject* a = point(-3, -3);
    FigObject* b = point(3, 3);
    FigObject* c = point(-3, 3);
    FigObject* e = point(3, -3);
    // The two segments are the diagonals of a square and cross at (0, 0), where no point exists
    // yet. The first gesture clicks there and its single recorded input names the new intersection
    // point.
    FigObject* ab = placed(obj_create_segment(list, a, b));
    FigObject* ce = placed(obj_create_segment(list, c, e));
    ASSERT_TRUE(ab && ce);
    settle();
    const std::string before = figure_text(d);
    struct Gesture {
        int32_t tool;
        std::vector<std::pair<double, double>> clicks;
        size_t inputs;
    };
    const Gesture gestures[] = {
        {41, {{0, 0}}, 1},                   // where the two segments cross
        {55, {{-3, -3}, {3, 3}}, 2},         // a circle through a point
        {44, {{-3, -3}, {-3, 3}}, 2},        // a line through two points
    };
    // The gestures share one figure: each stop() takes the construction back, and the comparison
    // at the end of the pass makes sure that the next one starts from the same objects.
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.tool);
        start();
        ASSERT_EQ(doc_select_tool(d, g.tool, 0, nullptr), 1);
        for (const auto& at : g.clicks)
            click_at(at.first, at.second);
        const RecordedSequence& stages = stop();
        ASSERT_EQ(stages.size(), 2u);
        EXPECT_EQ(stages[1].inputs.size(), g.inputs);
        for (const SequenceStep& step : stages[1].inputs) {
            EXPECT_EQ(step.type, SEQ_CLICK);
            // More than 0 means that each click names an object. These constructions stand
            // entirely on objects, so a click at a bare place would be a mistake.
            EXPECT_GT(step.id, 0);
        }
        EXPECT_EQ(figure_text(d), before);
    }
}

}  // namespace

namespace {

// Frames drawn with their tools: the corner, then the drag by their size;
// a question is clicked at the middle of its box.
TEST_F(Capture, FramesRecordTheirCornerAndSize)
{
    const struct {
        int32_t tool;
        size_t inputs;
    } tools[] = {{126, 2}, {129, 2}, {131, 2}, {112, 1}};
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        start();
        ASSERT_EQ(doc_select_tool(d, t.tool, 0, nullptr), 1);
        // The same drag is made with all four tools. Three of them keep the corner and the offset
        // to the opposite corner, while the question keeps one click, as its size is not an input.
        drag(-4, 4, 0, 1);
        const RecordedSequence& stages = stop();
        ASSERT_EQ(stages.size(), 2u);
        ASSERT_EQ(stages[1].inputs.size(), t.inputs);
        const SequenceStep& first = stages[1].inputs[0];
        EXPECT_EQ(first.type, SEQ_CLICK);
        EXPECT_EQ(first.id, 0) << "a click at a place";
        if (t.inputs == 2) {
            EXPECT_GT(stages[1].inputs[1].dx, 0.0);
            EXPECT_LT(stages[1].inputs[1].dy, 0.0);
        }
        // The figure was empty before the tool was used, so no object may be left, helper objects
        // included.
        EXPECT_EQ(list->count, 0) << "rewound";
    }
}

}  // namespace

namespace {

// The click on an in-page button that chose the tool is not one of the
// tool's own clicks, and it is kept ahead of the recipe.
TEST_F(Recipe, ButtonThatChoseTheToolIsKept)
{
    FigObject* l1 = obj_create_line2pts(list, obj_create_freepoint(list, -1, -1), obj_create_freepoint(list, 1, 1));
    FigObject* l2 = obj_create_line2pts(list, obj_create_freepoint(list, -1, 1), obj_create_freepoint(list, 1, -1));
    const Vec2 near{0, 0};
    FigObject* x = obj_create_pointinter(list, l1, l2, &near);
    FigObject* button = obj_create_button_icon(list);
    ASSERT_TRUE(x && button);
    SequenceState* s = capture();
    StepRecord press{};
    press.type = SEQ_CLICK;
    // This input names an object, the button, while the one after it names none. The capture can
    // tell the press on the button from the tool's own click by that.
    press.object = button;
    ASSERT_EQ(seq_append_input(&s->pending, &s->pending_count, &press), 1);
    StepRecord click{};
    click.type = SEQ_CLICK;
    ASSERT_EQ(seq_append_input(&s->pending, &s->pending_count, &click), 1);
    // Two clicks are pending but only one belongs to the tool, so the recipe for one click must be
    // chosen: it clicks the intersection itself. Counting the button as well would give two clicks
    // and replay the two lines instead.
    ASSERT_EQ(seq_capture_object_inputs(fig, x, 41), 1);
    ASSERT_EQ(s->pending_count, 2) << "the button, then the one click that made the point";
    EXPECT_EQ(s->pending[0].object, button);
    EXPECT_EQ(s->pending[1].object, x);
}

// A number clicked as a parent keeps the free number the author entered
// it through; the pending input that noted it lets it go.
TEST_F(Recipe, NumberParentKeepsTheFreeNumberItCameThrough)
{
    // The two numbers have the same value but are different objects, so the checks below compare
    // objects and numbers; a value could not tell them apart.
    FigObject* radius = obj_create_freenumber(list, 2);
    FigObject* typed = obj_create_freenumber(list, 2);
    FigObject* centre = obj_create_freepoint(list, 0, 0);
    FigObject* circle = obj_create_cc_compass_nb(list, radius, centre);
    ASSERT_NE(circle, nullptr);
    SequenceState* s = capture();
    StepRecord entry{};
    entry.type = SEQ_OBJECT_VALUE;
    entry.object = typed;
    // The pending entry links the typed number to the radius it led to. The capture uses that link
    // and then replaces the entry, so the four inputs are the radius, the centre, the pencil and
    // the turn.
    entry.companion = radius;
    ASSERT_EQ(seq_append_input(&s->pending, &s->pending_count, &entry), 1);
    ASSERT_EQ(seq_capture_object_inputs(fig, circle, TOOL_CMD_VIRTUAL_COMPASS), 1);
    ASSERT_EQ(s->pending_count, 4);
    EXPECT_EQ(s->pending[0].object, radius);
    // The click names the radius as its object and carries the number of the typed one beside it,
    // which keeps the way the author entered the value.
    EXPECT_EQ(s->pending[0].id_aux, typed->details->text_number);
    EXPECT_GT(typed->details->text_number, 0);
}

}  // namespace

namespace {

// The label of an expression belongs to the expression tool, whose edits
// replay no typing.
TEST_F(Recipe, LabelOfAnExpressionIsNoText)
{
    FigObject* expression = obj_create_expression(list, "2");
    FigObject* label = obj_create_gluetext(list, 1, &expression);
    FigObject* text = obj_create_freetext(list);
    ASSERT_TRUE(label && text);
    ASSERT_EQ(obj_set_text_content(text, "hello"), 1);
    SequenceState* s = capture();
    // Both objects are texts and the same tool is asked about both; only what the label belongs to
    // makes the difference. The refusal must also leave nothing in the pending list, which the
    // next check confirms.
    EXPECT_EQ(seq_capture_object_inputs(fig, label, TOOL_CMD_TEXT), 0);
    EXPECT_EQ(s->pending_count, 0);
    ASSERT_EQ(seq_capture_object_inputs(fig, text, TOOL_CMD_TEXT), 1);
    ASSERT_EQ(s->pending_count, 1);
    EXPECT_EQ(s->pending[0].type, SEQ_TEXT);
    EXPECT_NE(std::string(s->pending[0].text_def).find("hello"), std::string::npos);
}

}  // namespace

namespace {

// A fraction typed as a value replays its numerator's value with the
// denominator's beside it.
TEST_F(Recipe, FractionReplaysBothTerms)
{
    FigObject* top = obj_create_freenumber(list, 3);
    FigObject* bottom = obj_create_freenumber(list, 4);
    // Only the numerator has a label; the denominator is a bare number, so its value has to be
    // found through the fraction.
    ASSERT_NE(obj_create_gluetext(list, 1, &top), nullptr);
    obj_list_recompute_all(list, nullptr);
    FigObject* fraction = frac_make_from_numbers(fig, top, bottom);
    ASSERT_NE(fraction, nullptr);
    SequenceState* s = capture();
    EXPECT_TRUE(seq_tool_accepts(TOOL_CMD_FREE_FRACTION, fraction));
    ASSERT_EQ(seq_capture_object_inputs(fig, fraction, TOOL_CMD_FREE_FRACTION), 1);
    ASSERT_EQ(s->pending_count, 1);
    const StepRecord& r = s->pending[0];
    EXPECT_EQ(r.type, SEQ_OBJECT_VALUE);
    EXPECT_EQ(r.fraction, 1);
    EXPECT_EQ(r.object, fraction);
    // The two terms are kept apart as 3 and 4. A single value of 0.75 could not be turned back
    // into the fraction that was typed.
    EXPECT_DOUBLE_EQ(r.number_value, 3);
    EXPECT_DOUBLE_EQ(r.den_value, 4);
}

}  // namespace

namespace {

// The stage is the area text as the replay reads it back: a text that
// cannot be read makes no stage, whatever the inputs.
TEST_F(Recipe, StageTextThatCannotBeReadIsNoStage)
{
    ASSERT_NE(obj_create_freepoint(list, 1, 1), nullptr);
    SequenceState* s = capture();
    // The first case needs a text that really describes this figure, so it is kept for the whole
    // loop and freed at the end; the row only borrows the pointer.
    char* text = seq_write_area_text(fig);
    ASSERT_NE(text, nullptr);
    const struct {
        const char* name;
        const char* text;
        int expected;
    } cases[] = {
        {"the area text", text, 1},
        {"not a figure", "<<< not a figure", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tool and its override are put back for each case, as a capture may depend on both,
        // and the two cases are meant to differ only in their text.
        fig->current_tool = TOOL_CMD_POINTER;
        s->tool_override = 0;
        StepRecord click{};
        click.type = SEQ_CLICK;
        // The same click is pending in both cases, so the refusal of the second one can only come
        // from the text.
        ASSERT_EQ(seq_append_input(&s->pending, &s->pending_count, &click), 1);
        EXPECT_EQ(seq_capture_construction(fig, c.text), c.expected);
        if (c.expected) {
            EXPECT_GE(seq_parsed_count(fig), 1) << "the replay's numbers are those of the text";
        }
        seq_clear_pending(fig);
    }
    mem_free(text);
}

}  // namespace

namespace {

// The clicks that opened a text for editing are not replayed: the replay
// types the text. Other inputs stay, in their order.
TEST_F(Recipe, ClicksThatOpenedAnEditAreDropped)
{
    FigObject* text = obj_create_freetext(list);
    FigObject* other = obj_create_freetext(list);
    FigObject* number = obj_create_freenumber(list, 2);
    ASSERT_TRUE(text && other && number);
    SequenceState* s = capture();
    // The helper gives each click just a type and an object, which is all that decides here
    // whether a click opened the text.
    auto click = [](FigObject* on) {
        StepRecord r{};
        r.type = SEQ_CLICK;
        r.object = on;
        return r;
    };
    // Marks the place in the list where the edit was noted. Clicks are looked for backwards from
    // it, and without it nothing is removed.
    StepRecord placeholder{};
    placeholder.type = SEQ_TEXT;
    const StepRecord pointer_move = [] {
        StepRecord r{};
        r.type = SEQ_MOVE;
        return r;
    }();
    const struct {
        const char* name;
        bool noted;
        std::vector<StepRecord> pending;
        // With three clicks on the text before the placeholder, the two nearest to it and the
        // placeholder itself go, leaving index 0: an edit is opened by two clicks at most. A click
        // on the number counts like one on its label, and a click on another object stays.
        std::vector<int32_t> kept;  // indices into pending
    } cases[] = {
        {"one click on the text", true, {click(other), click(text), placeholder}, {0}},
        {"two clicks, no more", true, {click(text), click(text), click(text), placeholder}, {0}},
        {"the number it labels", true, {click(number), placeholder}, {}},
        {"an input after stays", true, {click(text), placeholder, pointer_move}, {2}},
        {"a click elsewhere stays", true, {click(other), placeholder}, {0}},
        {"no edit noted", false, {click(text), placeholder}, {0, 1}},
        {"no placeholder", true, {click(text)}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const StepRecord& r : c.pending)
            ASSERT_EQ(seq_append_input(&s->pending, &s->pending_count, &r), 1);
        // An edit is noted through both pointers, the text itself and the number it labels. With
        // both null the list has to come through untouched, placeholder included.
        s->text_object = c.noted ? text : nullptr;
        s->text_target = c.noted ? number : nullptr;
        seq_drop_edit_clicks(fig);
        // The counts have to agree before the loop pairs each remaining input with the index it
        // had in the original list.
        ASSERT_EQ(s->pending_count, static_cast<int32_t>(c.kept.size()));
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(s->pending[i].type, c.pending[size_t(c.kept[i])].type) << i;
            EXPECT_EQ(s->pending[i].object, c.pending[size_t(c.kept[i])].object) << i;
        }
        seq_clear_pending(fig);
    }
    s->text_object = s->text_target = nullptr;
}

}  // namespace

namespace {

// A drag that starts on a point of a template pulls out a copy of the
// template: the move replays on the template, not on the point.
TEST_F(Recipe, MoveOnATemplatePointPressesTheTemplate)
{
    FigObject* pts[3] = {obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 2, 0),
                         obj_create_freepoint(list, 0, 2)};
    FigObject* polygon = obj_create_polygon(list, 3, pts);
    FigObject* lone = obj_create_freepoint(list, 4, 4);
    ASSERT_TRUE(polygon && lone);
    SequenceState* s = capture();
    const struct {
        const char* name;
        bool templated;
        FigObject* moved;
        FigObject* expected;
    } cases[] = {
        {"vertex of a template", true, pts[1], polygon},
        {"vertex of a plain polygon", false, pts[1], pts[1]},
        {"a point of no template", true, lone, lone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set explicitly in each case, to 1 or to 0, because the polygon is shared and would
        // otherwise still be a template in the second case.
        ASSERT_EQ(fig_set_object_template(fig, polygon, c.templated ? 1 : 0), 1);
        DragState* d = fig_drag_state(fig);
        ASSERT_NE(d, nullptr);
        *d = DragState{};
        // The moved flag and last place in the drag record, with the pointer's own moved flag
        // below, together describe a drag that really went somewhere. They are set by hand because
        // no pointer event is sent.
        d->dragMoved = 1;
        d->lastPoint = Vec2{1, 1};
        fig->pointer.moved = 1;
        fig->current_tool = TOOL_CMD_POINTER;
        FigObject* moved = c.moved;
        seq_note_moved_objects(fig, &moved, 1);
        EXPECT_EQ(seq_capture_release(fig), 1);
        ASSERT_EQ(s->pending_count, 1);
        EXPECT_EQ(s->pending[0].type, SEQ_MOVE);
        // Only a vertex whose polygon is a template is replaced by that polygon. A vertex of a
        // plain one and a point outside the template are recorded as themselves.
        EXPECT_EQ(s->pending[0].object, c.expected);
        seq_clear_pending(fig);
    }
    fig->pointer.moved = 0;
    *fig_drag_state(fig) = DragState{};
}

}  // namespace

namespace {

// An answer of a question group clicked while recording replays as a
// check of that answer, as a single question's does.
TEST_F(TextEdits, GroupAnswerClickRecordsItsCheck)
{
    FigObject* group = obj_create_dynamic_mcq(list);
    ASSERT_NE(group, nullptr);
    const char* texts[] = {"Which one?", "first", "second"};
    // One place for each text, a unit apart going down, so that the answers' boxes do not cover
    // one another.
    const Vec2 at[] = {{-3, 3}, {-3, 2}, {-3, 1}};
    for (int i = 0; i < 3; ++i) {
        FigObject* text = obj_create_dynamicmcq_text(list);
        ASSERT_NE(text, nullptr);
        char* markup = rtf_make_markup("Arial", "", 18, texts[i]);
        ASSERT_EQ(obj_set_text_content(text, markup), 1);
        mem_free(markup);
        ASSERT_EQ(obj_set_text_position(text, &at[i]), 1);
        // The text is laid out before it joins the group, so that its size is known when the group
        // works out its answer areas.
        ASSERT_EQ(txt_layout(text, d->figure), 1);
        ASSERT_EQ(obj_link_member(group, text), 1);
        placed(text);
        // The first text is the question and gets no response; only the two that follow are
        // answers.
        if (i > 0) {
            ASSERT_EQ(mcq_add_response(group, i == 1, double(i)), 1);
        }
    }
    ASSERT_EQ(obj_set_mcq_mode(group, MCQ_ONE_ANSWER), 1);
    placed(group);
    int32_t area_count = 0;
    const McqArea* areas = obj_get_mcq_areas(group, &area_count);
    const McqArea* box = nullptr;
    // Takes the first box it meets, and allows for a group that has no areas at all.
    for (int32_t i = 0; areas && i < area_count; ++i)
        if (areas[i].kind == MCQ_AREA_BOX && !box)
            box = &areas[i];
    ASSERT_NE(box, nullptr);
    const int32_t index = box->answer_index;
    settle();
    start();
    click_at((box->left + box->right) / 2, (box->bottom + box->top) / 2);
    int32_t count = 0;
    const McqAnswer* answers = obj_get_mcq_answers(group, &count);
    ASSERT_NE(answers, nullptr);
    ASSERT_GE(count, 2);
    // The expected index is read from the answers after the click, not taken from the box, so the
    // recording is compared with the effect the click had. This has to happen before stop()
    // rewinds it.
    int32_t ticked = -1;
    for (int32_t i = 0; i < count; ++i)
        if (answers[i].checked)
            ticked = i;
    ASSERT_GE(ticked, 0) << "the click ticked an answer (box index " << index << ")";
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_MCQ_CHECK}));
    EXPECT_EQ(stages[1].inputs[0].index, ticked);
    EXPECT_EQ(stages[1].inputs[0].state, 1);
    EXPECT_EQ(stages[1].inputs[0].id, group->details->text_number);
}

}  // namespace

namespace {

// An edit that moves on from a number's other text (Up and Down between a
// fraction's terms) stays the one edit the stage began: the second text
// is noted, but no second value input waits for it.
TEST_F(Recipe, EditMovedOnFromAnotherTextAddsNoInput)
{
    FigObject* number = obj_create_freenumber(list, 3);
    FigObject* label = obj_create_gluetext(list, 1, &number);
    FigObject* plain = obj_create_freetext(list);
    ASSERT_TRUE(label && plain);
    SequenceState* s = capture();
    const struct {
        const char* name;
        FigObject* text;
        int32_t moved_on;
        FigObject* target;
        int32_t override_tool;
        // The number of inputs the note is expected to leave waiting. A label reached from another
        // text adds none, and has no target and no change of tool either, while a plain text is
        // noted in full even then.
        int32_t placeholders;
    } cases[] = {
        {"a number's label", label, 0, number, TOOL_CMD_FREE_NUMBER, 1},
        {"a number's label, moved on to", label, 1, nullptr, 0, 0},
        {"a plain text, moved on to", plain, 1, plain, TOOL_CMD_TEXT, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fig->current_tool = TOOL_CMD_POINTER;
        s->tool_override = 0;
        // Tells the note whether the edit came from another text. It is set for each case, and put
        // back to 0 after the loop.
        fig->text_switch = c.moved_on;
        seq_note_text_edit(fig, c.text);
        EXPECT_EQ(s->text_object, c.text);
        EXPECT_EQ(s->text_target, c.target);
        EXPECT_EQ(s->tool_override, c.override_tool);
        EXPECT_EQ(s->pending_count, c.placeholders);
        // Clears the waiting input, and the line below drops the noted text and target, so that a
        // case cannot find the edit of the one before it.
        seq_clear_pending(fig);
        s->text_object = s->text_target = nullptr;
    }
    fig->text_switch = 0;
}

// The switch describes one opening: the next opening no longer sees it.
TEST_F(TextEdits, OpeningATextEndsTheSwitch)
{
    FigObject* text = placed(obj_create_freetext(list));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(obj_set_text_content(text, "abc"), 1);
    d->figure->text_switch = 1;
    ASSERT_EQ(txt_begin_edit(d->figure, text, nullptr), 1);
    EXPECT_EQ(d->figure->text_switch, 0);
    // The edit is still open at this point and is ended while the text host is attached;
    // TearDown() detaches the host.
    txt_end_edit(d->figure);
}

}  // namespace

namespace {

// A number dropped into a text while recording is noted as that drop
// before the text opens (the number by its label, the text it went
// into), so the stage replays the drop and not the typing of the text.
TEST_F(TextEdits, NumberDroppedIntoATextIsNotedAsADrop)
{
    FigObject* zone = placed(obj_create_freetext_zone(list));
    const Vec2 corner{-4, 2};
    ASSERT_EQ(txt_set_position(zone, &corner), 1);
    ASSERT_EQ(txt_set_markup(zone, "<FONT face=\"Arial\" size=\"18\">12</FONT>"), 1);
    FigObject* number = placed(obj_create_freenumber(list, 3));
    const Vec2 at{3, 3};
    int is_new = 0;
    FigObject* label = placed(tool_new_label(list, 1, &number, &at, &is_new));
    // The label must be a new one and not an existing label found again, since the test names it
    // as the object the number is dropped by.
    ASSERT_EQ(is_new, 1);
    settle();
    start();
    SequenceState* s = d->figure->sequence;
    ASSERT_NE(s, nullptr);
    // Read after start(), when writing the stage has given the objects their numbers. The first
    // case below adds a point during the capture, which does not change these two.
    const int32_t label_number = label->details->text_number, zone_number = zone->details->text_number;
    ASSERT_GT(label_number, 0);
    const struct {
        const char* name;
        FigObject* dropped;
        int32_t number, target;
    } cases[] = {
        {"a point is no number: nothing noted", placed(obj_create_freepoint(list, 0, 0)), 0, 0},
        {"the number, by its label", number, label_number, zone_number},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The drop is called directly, so the modification it belongs to is begun here first, as
        // for an edit opened without a click.
        doc_begin_modification(d, 0);
        fig_drop_number_into_text(d->figure, c.dropped, nullptr, zone);
        EXPECT_EQ(s->dropped_number, c.number);
        EXPECT_EQ(s->drop_target, c.target);
        EXPECT_EQ(s->text_object, nullptr) << "the text's edit is no stage of its own";
    }
    // One reference after both cases: the point left no trace in the zone and the number was added
    // once.
    ASSERT_EQ(obj_reference_count(zone), 1) << "the number went into the zone";
}

}  // namespace
