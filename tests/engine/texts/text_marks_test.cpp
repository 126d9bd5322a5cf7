// Texts as the render pass draws them: the pointer over a reference marks
// the text for it (drawn without its own selection, involvement,
// provisional and highlight marks), feedback labels and the marker of a
// linked zone, and fraction terms laid out into their fraction's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/figure_state.h"
#include "kernel/composite_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "kernel/tool_commands.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "render/draw_slots.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/render_pass.h"
#include "support/fixed_text_host.h"
#include "support/layered_figure.h"
#include "support/recording_host.h"

namespace {

// The bits a text's draw call must lack while one of its references is marked. 0x200 belongs to
// the mask although render_adjust_style sets it for such a text: that bit steers the drawing and
// must not reach the drawn style.
constexpr uint32_t kOwnMarks = 0x1 | 0x8 | 0x10 | 0x200;

// Each test builds objects on the figure, renders it into a recording host and then looks up the
// recorded calls by slot, plain text and style. The fixed text host makes sizes computable: a
// character of size 18 is 0.6 × 18 = 10.8 pixels wide, which is 1.08 units at 10 pixels per unit.
class TextMarks : public LayeredFigureTest {
protected:
    void SetUp() override
    {
        LayeredFigureTest::SetUp();
        fixed_text_host_init(&editor);
        fig->text_host = &editor.host;
        // Figure (x, y) on the view at (100 + 10 x, 200 - 10 y).
        fig->y_down = 1;
        fig->zoom = 1;
        fig->px_per_unit_x = fig->px_per_unit_y = 10;
        fig->screen_origin_x = 100;
        fig->screen_origin_y = 200;
        fig->view_height = 400;
        fig->current_tool = TOOL_CMD_POINTER;
        drawing.attach(fig);
    }
    void TearDown() override
    {
        // The current pass is set without naming a figure, and render_all leaves it at 4, so it is
        // put back to 0 before the next test.
        gl_set_render_pass(0);
        LayeredFigureTest::TearDown();
    }
    // On the layer, with its state, as the tools leave a new object.
    FigObject* shown(FigObject* obj)
    {
        placed(obj);
        fig_register_object(obj, fig);
        return obj;
    }
    // A free text "a=" followed by the value of the target.
    FigObject* text_showing(FigObject* target)
    {
        FigObject* text = placed(obj_create_freetext(list));
        const Vec2 at = {0, 0};
        txt_set_position(text, &at);
        // The number under which the text knows its target; ref="1" in the markup names the same
        // slot.
        int32_t slot = 1;
        EXPECT_EQ(obj_add_reference(target, text, &slot), REF_ADDED);
        txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\">a=<REF ref=\"1\">-</REF></FONT>");
        fig_register_object(text, fig);
        // Laid out at once because on_reference reads the text's height, which is still 0 before a
        // layout.
        txt_layout(text, fig);
        return text;
    }
    // The point over the placeholder (the third character, 1.08 units each).
    Vec2 on_reference(FigObject* text)
    {
        const TextData* t = obj_text_data(text);
        // The plain text is "a=-", so the dash covers 2.16 to 3.24 units from the left edge, and
        // 2.5 × 1.08 = 2.7 is its middle. The text's y is its lower edge, hence half the height is
        // added.
        return Vec2{t->x + 2.5 * 1.08, t->y + t->height / 2};
    }
    void render_all()
    {
        // The recording is emptied first, so that calls counted after several renders in one test
        // belong to the last one alone.
        drawing.clear();
        const int32_t view[4] = {0, 0, 400, 400};
        for (int32_t pass = 0; pass < 5; ++pass) {
            // The pass is told twice, here and through the mask given to fig_render; both must
            // come from the same number.
            gl_set_render_pass(pass);
            EXPECT_EQ(fig_render(view, view, render_pass_mask(pass, 0, 0), fig, &drawing), 1);
        }
    }
    // The text slot's calls that drew the plain text.
    std::vector<const RecordedCall*> drawn(const char* text) const
    {
        // The pointers lead into the recording, so they must be used before the next render_all
        // clears it.
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* c : drawing.of_slot(DRAW_TEXT))
            if (c->text == text)
                out.push_back(c);
        return out;
    }
    // Meant for figures with exactly one text call. If there is none, the size check has already
    // failed and 0 is returned only to avoid reading an empty list.
    uint32_t drawn_flags()
    {
        render_all();
        const auto calls = drawing.of_slot(DRAW_TEXT);
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? 0 : calls[0]->style.flags;
    }

    // The figure keeps a pointer to this object's host, so it is a member that lives through
    // TearDown rather than a local of SetUp.
    FixedTextHost editor;
    RecordingHost drawing;
};

TEST_F(TextMarks, AHighlightedReferenceLeavesTheTextWithoutItsOwnMarks)
{
    FigObject* a = obj_create_freenumber(list, 2.5);
    FigObject* text = text_showing(a);
    fig_select_object(fig, text, 1);
    EXPECT_EQ(drawn_flags() & 0x1, 0x1u) << "selected, with the pointer away";

    const Vec2 at = on_reference(text);
    // The query also has an effect: it leaves the found reference marked, which
    // txt_hovered_reference and the rendering below rely on.
    ASSERT_EQ(txt_reference_at_point(&at, fig, text), a);
    EXPECT_EQ(txt_hovered_reference(fig, text), a);
    // Zeroed first, so a 0x200 seen afterwards can come only from render_adjust_style.
    DrawStyle style{};
    ASSERT_EQ(render_adjust_style(fig, text, &style), 1);
    EXPECT_EQ(style.flags & 0x200, 0x200u) << "the text is marked for its reference";
    // The text is still selected here, yet even 0x1 is gone from its draw call.
    EXPECT_EQ(drawn_flags() & kOwnMarks, 0u);

    // Once the mark is taken away the selection shows again without selecting anew, so hovering
    // hid the selection and did not change it.
    txt_clear_reference_marks(fig);
    EXPECT_EQ(txt_hovered_reference(fig, text), nullptr);
    EXPECT_EQ(drawn_flags() & 0x1, 0x1u);
}

TEST_F(TextMarks, AZoneShownInATextIsEmphasisedOnlyByTheCalculator)
{
    FigObject* zone = shown(obj_create_freetext_zone(list));
    FigObject* text = text_showing(zone);
    const Vec2 at = on_reference(text);
    ASSERT_EQ(txt_reference_at_point(&at, fig, text), zone);
    DrawStyle style{};
    render_adjust_style(fig, text, &style);
    // The pointer does find the zone, but with the pointer tool this gives the text no emphasis; a
    // number as target does get it, as the test above shows.
    EXPECT_EQ(style.flags & 0x200, 0u);
    fig->current_tool = TOOL_CMD_CALCULATOR;
    // Reset so that the flags show what the second call adds under the calculator tool.
    style = DrawStyle{};
    render_adjust_style(fig, text, &style);
    EXPECT_EQ(style.flags & 0x200, 0x200u);
}

TEST_F(TextMarks, FeedbackLabelsFollowTheirObjectsInTheFeedbackPen)
{
    FigObject* text = text_showing(obj_create_freenumber(list, 1));
    fig->feedback_style.pencolor[2] = 1.0;
    fig->feedback_style.pencolor[3] = 1.0;
    // Set so that the later check for flags of 0 proves that a label takes the pen's colour but
    // not its marks.
    fig->feedback_style.flags = 0x1 | 0x200;
    FeedbackLabel& label = fig->feedback.labels[0];
    label.text = str_dup("(a)");
    label.anchor = text;
    label.dx = 0;
    // The offset counts from the anchor, which stands at (0, 0). The label is therefore at x = 100
    // and y = 200 - 10 × 2 = 180 on the view, and its box begins one line higher, at 158.4.
    label.dy = 2;
    fig->feedback.label_count = 1;
    render_all();
    const auto calls = drawn("(a)");
    ASSERT_EQ(calls.size(), 1u);
    // At (0, 2) in figure units: three characters of 0.6 × 18 pixels, one
    // line of 1.2 × 18, standing on the view's y of 180.
    const double expected[] = {100, 180 - 21.6, 32.4, 21.6};
    ASSERT_EQ(calls[0]->values.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(calls[0]->values[i], expected[i], 1.0) << i;
    EXPECT_EQ(calls[0]->style.flags, 0u);
    EXPECT_EQ(calls[0]->style.pencolor[2], 1.0);
    // The pen's components are scaled to 0 to 255 in the markup: blue and the fourth component at
    // 1.0 give "0 0 255 255".
    EXPECT_NE(calls[0]->markup.find("<FC color=\"0 0 255 255\">"), std::string::npos) << calls[0]->markup;
}

TEST_F(TextMarks, AZoneShowingValuesCarriesItsMarkerOutsideThePlayer)
{
    // A free text and, below, a note also show values; they are here to prove that the marker
    // depends on the kind of text and not merely on having a reference.
    FigObject* plain = text_showing(obj_create_freenumber(list, 2));
    FigObject* zone = shown(obj_create_freetext_zone(list));
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(obj_create_freenumber(list, 3), zone, &slot), REF_ADDED);
    FigObject* note = shown(obj_create_freetext_note(list));
    ASSERT_EQ(obj_add_reference(obj_create_freenumber(list, 4), note, &slot), REF_ADDED);
    ASSERT_NE(plain, nullptr);
    render_all();
    const auto marks = drawn("N");
    ASSERT_EQ(marks.size(), 1u) << "the zone's, not the note's or the free text's";
    EXPECT_EQ(marks[0]->style.pencolor[0], 0.8);
    EXPECT_EQ(marks[0]->style.pencolor[1], 0.5);
    // This bit is the only change between the two renders, so it alone accounts for the missing
    // marker.
    fig->permissions |= 0x40;
    render_all();
    EXPECT_TRUE(drawn("N").empty());
}

TEST_F(TextMarks, AFractionsFrameIsMadeOfItsTermsLaidOutSizes)
{
    FigObject* fraction = placed(obj_create_fraction(list));
    // The order is numerator, bar, denominator, and the markups, the places and the checks at the
    // end use the same indexes.
    FigObject* terms[3] = {shown(obj_create_freetext(list)), shown(obj_create_fractionbar(list)),
                           shown(obj_create_freetext(list))};
    const char* markups[3] = {"<FONT face=\"Arial\" size=\"18\">1\n2</FONT>", "<FONT face=\"Arial\" size=\"18\">--</FONT>",
                              "<FONT face=\"Arial\" size=\"18\">3</FONT>"};
    const Vec2 places[3] = {{0, 1}, {0, 0}, {0, -2}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(txt_set_markup(terms[i], markups[i]), 1);
        ASSERT_EQ(txt_set_position(terms[i], &places[i]), 1);
        ASSERT_EQ(obj_link_member(fraction, terms[i]), 1);
    }
    fig_register_object(fraction, fig);
    obj_list_recompute_all(list, nullptr);
    FractionFrame before{};
    ASSERT_EQ(obj_get_fraction_frame(&before, fraction), 1);
    // The top is the numerator's y plus 1.2 times its height; with height 0 that leaves 1.
    EXPECT_DOUBLE_EQ(before.corners[0].y, 1) << "terms not laid out yet have no height";
    // Rendering lays out the terms, and the frame must follow their new sizes without another
    // recompute from here.
    render_all();
    FractionFrame frame{};
    ASSERT_EQ(obj_get_fraction_frame(&frame, fraction), 1);
    const TextData* n = obj_text_data(terms[0]);
    const TextData* bar = obj_text_data(terms[1]);
    const TextData* d = obj_text_data(terms[2]);
    // Two lines are 43.2 pixels or 4.32 units, so the top edge rises from 1 to 1 + 1.2 × 4.32 =
    // 6.184.
    ASSERT_GT(n->height, 4.0) << "two lines of 1.2 × 18 pixels";
    EXPECT_DOUBLE_EQ(frame.corners[0].y, n->y + 1.2 * n->height) << "top";
    EXPECT_DOUBLE_EQ(frame.corners[2].x, bar->x + bar->width) << "right";
    // Two characters make 2.16 units. The bar is wider than the one-character terms and so sets
    // the right edge.
    EXPECT_GT(bar->width, 2.0);
    EXPECT_DOUBLE_EQ(frame.corners[2].y, d->y) << "bottom";
}

}  // namespace
