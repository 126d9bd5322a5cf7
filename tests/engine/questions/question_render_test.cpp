// The question records handed to the host: names, the hovered answer that
// lights its box, the held and pressed-elsewhere marks, and a group's frame
// drawn before its member texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/drag_record.h"
#include "kernel/kinds/composite.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "objects/mcqgroup_kind.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "question_fixture.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"
#include "support/recording_host.h"

namespace {

// One area of a record as the host saw it.
struct SeenArea {
    // Strings and numbers are copied from the record, so the checks can run after the draw call
    // has returned, whatever becomes of the record.
    std::string name;
    int32_t state, checked, pressed_elsewhere, round;
    std::string text;
};

struct SeenQuestion {
    // Counts the calls since it was last set to 0. A test that draws twice has to reset it,
    // because draw() insists on exactly one call.
    int calls = 0;
    std::vector<SeenArea> areas;
    // Eight numbers for each area, as x and y of the corners in the order left top, left bottom,
    // right bottom, right top.
    std::vector<std::vector<double>> corners;  // of each area
    std::vector<double> frame;
};

// Stands in for the host's drawing function. The user pointer is the SeenQuestion that SetUp
// stored in the draw table.
void see_question(void* user, const QuestionDrawRecord* record, const DrawStyle*)
{
    auto* seen = static_cast<SeenQuestion*>(user);
    ++seen->calls;
    // The lists are emptied first, so after a second draw they describe the latest record and not
    // both.
    seen->areas.clear();
    seen->corners.clear();
    seen->frame.assign(record->frame, record->frame + 8);
    for (int32_t i = 0; i < record->area_count; ++i) {
        const QuestionDrawArea& a = record->areas[i];
        // A null name or text is stored as an empty string, since a std::string cannot be built
        // from null.
        seen->areas.push_back({a.name ? a.name : "", a.state, a.checked, a.pressed_elsewhere, a.round,
                               a.text ? a.text : ""});
        seen->corners.emplace_back(a.corners, a.corners + 8);
    }
}

class QuestionRenderTest : public QuestionFigureTest {
protected:
    void SetUp() override
    {
        QuestionFigureTest::SetUp();
        fig->draw_table.user_data = &seen;
        // The cast hides the signature from the compiler, so the parameters of see_question have
        // to be kept in step by hand with those of this slot.
        ASSERT_EQ(fig_set_draw_entry(fig, DRAW_MCQ_TEXT, reinterpret_cast<FigDrawEntry>(&see_question)), 1);
        question = obj_create_freemcq(list);
        ASSERT_EQ(obj_set_mcq_from_text(question,
                                        "config(type=\"multiple\");question(text=\"Q\");response(text=\"a\");"
                                        "response(text=\"b\",check=\"on\");response(text=\"c\");"),
                  1);
    }
    void TearDown() override
    {
        // The drag state and the seen record are members of the fixture, so the figure's pointers
        // to them are dropped before the base class takes the figure down.
        fig->drag = nullptr;
        fig->draw_table.user_data = nullptr;
        QuestionFigureTest::TearDown();
    }
    void draw()
    {
        RenderContext ctx{};
        ctx.figure = fig;
        const WorldRect area = {-10, -10, 10, 10};
        ASSERT_EQ(obj_emit_geometry(question, &area, render_emit_object, &ctx), 1);
        // Exactly one record for the question; tests that draw again set the count to 0
        // beforehand.
        ASSERT_EQ(seen.calls, 1);
        // One area for the question line and a box and a text for each of the three answers: 1 + 3
        // * 2 = 7.
        ASSERT_EQ(seen.areas.size(), 7u);
    }
    // "state checked elsewhere" of each area.
    std::vector<std::string> marks() const
    {
        // Three digits for each area: "110" is state 1, ticked, not pressed elsewhere. Answer i
        // has its box at place 1 + 2i and its text at 2 + 2i.
        std::vector<std::string> out;
        for (const SeenArea& a : seen.areas)
            out.push_back(std::to_string(a.state) + std::to_string(a.checked) + std::to_string(a.pressed_elsewhere));
        return out;
    }

    SeenQuestion seen;
    FigObject* question = nullptr;
    DragState drag{};
};

TEST_F(QuestionRenderTest, AreasAreNamedWithTheirTexts)
{
    draw();
    const char* names[] = {"QUESTION_AREA", "RESPONSE_CHECKBOX", "RESPONSE_AREA", "RESPONSE_CHECKBOX",
                           "RESPONSE_AREA", "RESPONSE_CHECKBOX", "RESPONSE_AREA"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(seen.areas[i].name, names[i]) << i;
    EXPECT_EQ(seen.areas[0].text, "Q");
    EXPECT_EQ(seen.areas[4].text, "b");
    // The box is round although several answers may be ticked: the shape does not follow the
    // answer rule.
    EXPECT_EQ(seen.areas[1].round, 1);
    // The ticked answer shows ticked.
    EXPECT_EQ(marks(), (std::vector<std::string>{"000", "000", "000", "010", "010", "000", "000"}));
}

// The host reads every widget record in view pixels: a question laid out
// in figure units is handed over through the figure's zoom, scale and
// origin, with y flipped, as tables and charts are.
TEST_F(QuestionRenderTest, FrameAndAreasReachTheHostInViewPixels)
{
    // Zoom times pixels per unit gives 2 * 37.8 = 75.6 pixels for one unit. World point (1, 1)
    // thus arrives at x = 400 + 75.6 = 475.6 and y = 300 - 75.6 = 224.4.
    fig->zoom = 2;
    fig->px_per_unit_x = fig->px_per_unit_y = 37.8;
    fig->screen_origin_x = 400;
    fig->screen_origin_y = 300;
    fig->y_down = 1;
    draw();
    Vec2 frame[4];
    ASSERT_EQ(obj_get_mcq_frame(question, frame), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(seen.frame[2 * i], 400 + frame[i].x * 75.6) << i;
        EXPECT_DOUBLE_EQ(seen.frame[2 * i + 1], 300 - frame[i].y * 75.6) << i;
    }
    int32_t count = 0;
    const McqArea* areas = obj_get_mcq_areas(question, &count);
    ASSERT_EQ(count, 7);
    for (int32_t i = 0; i < count; ++i) {
        const McqArea& a = areas[i];
        // The corners run from left top down to left bottom, then across and up, so the y of the
        // top edge is the smaller one in view pixels.
        const double expected[8] = {400 + a.left * 75.6,  300 - a.top * 75.6,    400 + a.left * 75.6,
                                    300 - a.bottom * 75.6, 400 + a.right * 75.6, 300 - a.bottom * 75.6,
                                    400 + a.right * 75.6, 300 - a.top * 75.6};
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(seen.corners[size_t(i)][size_t(k)], expected[k], 1e-9) << i << " " << k;
    }
    // A box 0.6 units wide is some 45 pixels at this zoom.
    EXPECT_NEAR(seen.corners[1][4] - seen.corners[1][0], 0.6 * 75.6, 1e-9);
}

// The pointer is on the text of answer 2, and both its areas, places 5 and 6, get state 1. The
// tick of answer 1 is untouched.
TEST_F(QuestionRenderTest, PointingAtAnAnswerLightsItsBox)
{
    fig->hover_widget = question;
    fig->hover_widget_part = MCQ_AREA_ANSWER;
    fig->hover_widget_index = 2;
    draw();
    EXPECT_EQ(marks(), (std::vector<std::string>{"000", "000", "000", "010", "010", "100", "100"}));
}

TEST_F(QuestionRenderTest, HeldAnswerAndThePressedElsewhereMarks)
{
    // The figure takes the held answer from a drag record, so a test can fill one by hand without
    // any pointer events.
    fig->drag = &drag;
    drag.handles.answerObject = question;
    drag.handles.answerPart = MCQ_AREA_BOX;
    drag.handles.answerIndex = 0;
    drag.handles.answerPressed = 1;
    draw();
    // Holding a box marks the box alone: place 1 shows held and ticked in advance, while the text
    // at place 2 stays plain. The ticked answer 1 gets the pressed-elsewhere mark on both of its
    // areas.
    EXPECT_EQ(marks(), (std::vector<std::string>{"000", "110", "000", "011", "011", "000", "000"}));
    // Held on the ticked answer, and the pointer gone from it: it shows
    // unticked while held, ticked once the pointer has left.
    drag.handles.answerIndex = 1;
    // Holding the text marks both areas of the answer, unlike holding the box.
    drag.handles.answerPart = MCQ_AREA_ANSWER;
    seen.calls = 0;
    draw();
    EXPECT_EQ(marks(), (std::vector<std::string>{"000", "000", "000", "100", "100", "000", "000"}));
    drag.handles.answerPressed = 0;
    seen.calls = 0;
    draw();
    EXPECT_EQ(marks(), (std::vector<std::string>{"000", "000", "000", "110", "110", "000", "000"}));
}

// With this tool the hover fields are set but have no effect on the record; the tick of answer 1
// still shows.
TEST_F(QuestionRenderTest, ResettingToolShowsNoPointerMarks)
{
    fig->current_tool = TOOL_CMD_RESETABLE_CHOOSE;
    fig->hover_widget = question;
    fig->hover_widget_part = MCQ_AREA_BOX;
    fig->hover_widget_index = 0;
    draw();
    EXPECT_EQ(marks(), (std::vector<std::string>{"000", "000", "000", "010", "010", "000", "000"}));
}

TEST_F(QuestionRenderTest, GroupDrawsItsFrameThenItsTexts)
{
    RecordingHost host;
    // The recording host takes the place of see_question on this figure and notes the slot of each
    // call in order.
    host.attach(fig);
    FigObject* g = obj_create_dynamic_mcq(list);
    for (const char* plain : {"question", "one", "two"}) {
        FigObject* text = obj_create_dynamicmcq_text(list);
        char* markup = rtf_make_markup("Arial", "", 18, plain);
        ASSERT_EQ(obj_set_text_content(text, markup), 1);
        mem_free(markup);
        txt_layout(text, fig);
        ASSERT_EQ(obj_link_member(g, text), 1);
    }
    RenderContext ctx{};
    ctx.figure = fig;
    const WorldRect area = {-10, -10, 10, 10};
    ASSERT_EQ(obj_emit_geometry(g, &area, render_emit_object, &ctx), 1);
    std::vector<int32_t> slots;
    for (const RecordedCall& call : host.calls)
        slots.push_back(call.slot);
    ASSERT_FALSE(slots.empty());
    // The frame has to come first, or it would be painted over the texts.
    EXPECT_EQ(slots[0], DRAW_MCQ_FRAME);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), int32_t(DRAW_TEXT)), 3);
    // A member alone draws nothing: its group draws it.
    host.clear();
    int32_t n = 0;
    FigObject* answer = obj_get_members(g, &n)[1];
    obj_emit_geometry(answer, &area, render_emit_object, &ctx);
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const RecordedCall& c) { return c.slot == DRAW_TEXT; }),
              0);
    // The recording host is a local and ends with this test, before the figure is taken down, so
    // the user pointer is cleared while the host still exists.
    fig->draw_table.user_data = nullptr;
}

}  // namespace
