// What a recorded modification keeps as the inputs of its stage: the
// clicks a construction tool needs on the new object's parents, drags as
// moves, in the order a replay must follow.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
#include "document/seq_construction.h"
#include "document/seq_record.h"
#include "formats/seq_xml.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/setters.h"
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
#include "kernel/tool_commands.h"
#include "support/sample_figure.h"
#include "document/doc_properties.h"
#include "tools/seq_capture.h"
#include "kernel/ptr_array.h"
#include "kernel/figure_pick.h"
#include "kernel/drag_record.h"

namespace {

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

struct Capture : ::testing::Test {
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    DocRecord* d = doc.get();
    ObjectList* list = nullptr;

    static int64_t fixed_clock() { return 1700000000; }
    void SetUp() override
    {
        clock_set_source(fixed_clock);
        ASSERT_NE(d, nullptr);
        d->figure->screen_origin_x = 400;
        d->figure->screen_origin_y = 300;
        d->figure->view_width = 800;
        d->figure->view_height = 600;
        doc_set_locked(d, 0);
        list = d->figure->objects;
    }
    void TearDown() override { clock_set_source(nullptr); }
    // Objects the pointer reaches lie on the page's layer.
    FigObject* placed(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        FigObject* done = sample_figure_place(d, obj, sample_style(1, 0, 0, 0, 1, 1));
        obj_list_recompute_all(list, nullptr);
        return done;
    }
    // Gives every object its identifier in an empty step, as any capture
    // does, so that texts compare before and after a recording.
    void settle()
    {
        doc_begin_modification(d, 0);
        doc_end_modification(d);
    }
    FigObject* point(double x, double y) { return placed(obj_create_freepoint(list, x, y)); }
    void view_of(double fx, double fy, int32_t* x, int32_t* y) { ASSERT_EQ(doc_figure_to_view(d, fx, fy, x, y), 1); }
    void click_at(double fx, double fy, int32_t modifiers = 0)
    {
        int32_t x = 0, y = 0;
        view_of(fx, fy, &x, &y);
        doc_pointer_move(d, 0, modifiers, x, y);
        doc_pointer_press(d, 1, modifiers, x, y);
        doc_pointer_release(d, 1, modifiers, x, y);
    }
    void drag(double fx0, double fy0, double fx1, double fy1)
    {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        view_of(fx0, fy0, &x0, &y0);
        view_of(fx1, fy1, &x1, &y1);
        doc_pointer_move(d, 0, 0, x0, y0);
        doc_pointer_press(d, 1, 0, x0, y0);
        for (int i = 1; i <= 4; ++i)
            doc_pointer_move(d, 1, 0, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        doc_pointer_release(d, 1, 0, x1, y1);
    }
    void press_record()
    {
        KmtArea* root = overlays_root_with_id(d->overlays, KMT_RECORD_ROOT);
        ASSERT_NE(root, nullptr);
        KmtArea* button = area_find(root, KMT_RECORD_BUTTON);
        const int32_t x = button->x + button->width / 2, y = button->y + button->height / 2;
        doc_pointer_move(d, 0, 0, x, y);
        doc_pointer_press(d, 1, 0, x, y);
        doc_pointer_release(d, 1, 0, x, y);
    }
    // Arms and starts the capture over the default area (-7..7, -5..5).
    void start()
    {
        ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
        press_record();
        ASSERT_EQ(d->record_state, 2);
    }
    // Stops (keeping the stages) and hands back the stages.
    const RecordedSequence& stop()
    {
        press_record();
        EXPECT_EQ(d->record_state, 0);
        doc_reset_tool(d);
        return *d->steps;
    }
};

std::vector<int32_t> types_of(const RecordedStep& stage)
{
    std::vector<int32_t> out;
    for (const SequenceStep& s : stage.inputs)
        out.push_back(s.type);
    return out;
}

std::vector<int32_t> ids_of(const RecordedStep& stage)
{
    std::vector<int32_t> out;
    for (const SequenceStep& s : stage.inputs)
        out.push_back(s.id);
    return out;
}

TEST_F(Capture, FourVertexPolygonRecordsFiveClicks)
{
    const std::string before = figure_text(d);
    start();
    ASSERT_EQ(doc_select_tool(d, 62, 0, nullptr), 1);
    const double corners[][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}};
    for (const auto& c : corners)
        click_at(c[0], c[1]);
    const RecordedSequence& stages = stop();
    ASSERT_GE(stages.size(), 2u);
    const RecordedStep& last = stages.back();
    EXPECT_EQ(types_of(last), (std::vector<int32_t>{1, 1, 1, 1, 1}));
    const std::vector<int32_t> ids = ids_of(last);
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[4], ids[3]) << "the last vertex again";
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(ids[size_t(i)], 0);
    EXPECT_NE(last.figure.find("polygon"), std::string::npos);
    EXPECT_EQ(figure_text(d), before);
}

// The order of the clicks follows the order in which the author picked.
TEST_F(Capture, SymmetryKeepsItsPickOrder)
{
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object_first);
        start();
        ASSERT_EQ(doc_select_tool(d, 70, 0, nullptr), 1);
        if (c.object_first) {
            click_at(1, 1);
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
    ASSERT_EQ(doc_select_tool(d, 82, 0, nullptr), 1);
    click_at(-2, 0);
    click_at(2, 0);
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 3u) << "the first stage, the segment, the distance";
    EXPECT_EQ(ids_of(stages[1]), (std::vector<int32_t>{1, 2}));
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
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(stages[1].inputs.size(), 1u);
    const SequenceStep& move = stages[1].inputs[0];
    EXPECT_EQ(move.type, SEQ_MOVE);
    EXPECT_EQ(move.id, 1);
    EXPECT_NEAR(move.dx, 2.0, 0.05);
    EXPECT_NEAR(move.dy, 1.0, 0.05);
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
    view_of(0, 1.7, &x0, &y0);
    doc_pointer_move(d, 0, 0, x0, y0);
    doc_pointer_press(d, 1, 0, x0, y0);
    int32_t x = x0, y = y0;
    for (int i = 1; i <= 9; ++i) {
        const double t = up + up * i / 9;
        view_of(1.7 * std::cos(t), 1.7 * std::sin(t), &x, &y);
        doc_pointer_move(d, 1, 0, x, y);
    }
    doc_pointer_release(d, 1, 0, x, y);
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_ROTATE}));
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
    obj_list_recompute_all(list, nullptr);
    int32_t count = 0;
    const SliderPart* parts = obj_get_slider_parts(slider, &count);
    const SliderPart* thumb = nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (parts[i].id == SLIDER_PART_THUMB)
            thumb = &parts[i];
    ASSERT_NE(thumb, nullptr);
    const double tx = (thumb->left + thumb->right) / 2, ty = (thumb->bottom + thumb->top) / 2;
    settle();
    start();
    drag(tx, ty, tx + 1.5, ty);
    double value = 0;
    ASSERT_EQ(obj_get_slider_value(slider, &value), 1);
    EXPECT_GT(value, 0.0) << "the thumb moved";
    const RecordedSequence& stages = stop();
    ASSERT_EQ(stages.size(), 2u);
    ASSERT_EQ(types_of(stages[1]), (std::vector<int32_t>{SEQ_OBJECT_VALUE}));
    EXPECT_DOUBLE_EQ(stages[1].inputs[0].number_value, value);
    EXPECT_GT(stages[1].inputs[0].id, 0);
}

TEST_F(Capture, ObjectsOutsideTheAreaAreNotRecorded)
{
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
    FixedTextHost host;
    fixed_text_host_init(&host);
    d->figure->text_host = &host.host;
    ASSERT_EQ(doc_select_tool(d, 127, 0, nullptr), 1);
    drag(-4, 4, 0, 1);
    host.typed = "first";
    doc_stop_text_editing(d);
    doc_select_pointer_tool(d);
    FigObject* zone = nullptr;
    for (FigObject* o = list->first; o; o = o->next)
        if (obj_is_text_zone(o))
            zone = o;
    ASSERT_NE(zone, nullptr);
    fig_set_edittext_oneclick_mode(d->figure, 1);
    settle();
    start();
    // The editor opens on the zone as the click that opens it would.
    doc_begin_modification(d, 0);
    ASSERT_EQ(txt_begin_edit(d->figure, zone, nullptr), 1);
    ASSERT_EQ(d->figure->edit_text, zone);
    host.typed = "hello";
    doc_stop_text_editing(d);
    const RecordedSequence& stages = stop();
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
    FigObject* calculator = d->figure->calculator_object;
    ASSERT_NE(calculator, nullptr);
    auto key = [&](int32_t code) {
        const CalcArea* a = calc_find_area(calc_data(calculator), code);
        ASSERT_NE(a, nullptr) << code;
        click_at((a->left + a->right) / 2, (a->top + a->bottom) / 2);
    };
    key(CALC_KEY_DIGIT_0 + 2);
    key(CALC_KEY_PLUS);
    key(CALC_KEY_DIGIT_0 + 3);
    key(CALC_AREA_CLOSE);
    EXPECT_EQ(d->figure->current_tool, TOOL_CMD_POINTER);
    const RecordedSequence& stages = stop();
    ASSERT_GE(stages.size(), 2u);
    const RecordedStep& last = stages.back();
    ASSERT_FALSE(last.inputs.empty());
    EXPECT_EQ(last.inputs.back().type, SEQ_CALC);
    EXPECT_EQ(last.inputs.back().key, "CLOSE");
}

TEST_F(Capture, UnsupportedObjectsAreNamedOnce)
{
    for (int i = 0; i < 3; ++i) {
        FigObject* p = point(i - 1.0, 0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(obj_set_script_text(p, "onClick(sequence_recording())"), 1);
    }
    start();
    char* message = nullptr;
    ASSERT_EQ(doc_get_pending_message(&message, d), 1);
    const std::string text = message;
    mem_free(message);
    const std::string item = "\n    - sequence_recording";
    const size_t at = text.find(item);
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
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    Figure* fig = doc->figure;
    ObjectList* list = fig->objects;

    SequenceState* capture()
    {
        EXPECT_EQ(seq_init_state(fig), 1);
        fig->sequence->capturing = 1;
        obj_list_recompute_all(list, nullptr);
        char* text = seq_write_area_text(fig);
        EXPECT_NE(text, nullptr);
        mem_free(text);
        return fig->sequence;
    }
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
    FigObject* const parents[2] = {segment, centre};
    FigObject* circle = obj_create_built_circle(list, 0, 2, parents, SUB_COMPASS_SEGMENT);
    ASSERT_NE(circle, nullptr);
    SequenceState* s = capture();
    ASSERT_EQ(seq_capture_object_inputs(fig, circle, 138), 1);
    ASSERT_EQ(s->pending_count, 4);
    EXPECT_EQ(s->pending[0].id, segment->text_number);
    EXPECT_EQ(s->pending[1].id, centre->text_number);
    EXPECT_EQ(s->pending[2].id, 0) << "the pencil is a displaced click";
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
    FigObject* label = obj_create_gluetext(list, 1, &result);
    ASSERT_NE(label, nullptr);
    SequenceState* s = capture();
    Vec2 at{};
    ASSERT_EQ(obj_get_text_position(label, &at), 1);
    ASSERT_EQ(seq_capture_object_inputs(fig, result, 92), 1);
    ASSERT_EQ(s->pending_count, 3);
    EXPECT_EQ(s->pending[0].id, x->text_number);
    EXPECT_EQ(s->pending[1].id, y->text_number);
    EXPECT_EQ(s->pending[2].id, 0);
    EXPECT_EQ(s->pending[2].object, nullptr);
    EXPECT_DOUBLE_EQ(s->pending[2].x, at.x);
    EXPECT_DOUBLE_EQ(s->pending[2].y, at.y);
}

}  // namespace
