// Dragging glued labels through the document: each kind of labelled object
// keeps, limits or frees the label as it should, and every drag is one
// undo step that gives the figure text back byte for byte.

#include <cmath>
#include <string>

#include "engine/labels/label_fixture.h"
#include "kernel/constructors.h"
#include "kernel/number_constructors.h"
#include "objects/button_kind.h"
#include "objects/chart_kind.h"
#include "objects/mcq_kind.h"
#include "objects/table_kind.h"
#include "objects/slider_kind.h"

namespace {

// Glues labels of one fixed box size to points, segments, arcs, numbers, sliders, buttons and
// framed objects, then drags the label or moves its object and reads the box corner, the anchor
// and the reach back from the live figure. Objects and labels are made first and settled before
// anything is measured. Pointer positions round to whole pixels, so a dropped label is compared
// with the corner the drag really asked for, or with the requested place within two pixels. After
// an object is moved through its setter, the list is recomputed before the label's new place is
// compared.
constexpr double kPixel = 1.0 / 37.8;  // one view pixel in figure units at zoom 1
// Either coordinate of a unit step along the diagonal, about 0.7071: a corner set d * kDiagonal
// away on both axes lies exactly d from its point.
const double kDiagonal = std::sqrt(0.5);

class LabelDrag : public LabelDocument {
protected:
    // Drags the label and checks that the drag is one step that undo takes
    // back to the text before it; the drag is then made again.
    Vec2 drag_once(FigObject* text, Vec2 corner)
    {
        const std::string before = figure_text(doc.get());
        // Noted before the drag, because one doc_undo has to bring back this answer as well as the
        // text. If the history was empty before, a drag recorded as two steps would still leave
        // something to undo.
        const int could_undo = doc_can_undo(doc.get());
        drag_label(text, corner);
        EXPECT_EQ(doc_undo(doc.get()), 1);
        obj_list_recompute_all(fig->objects, nullptr);
        EXPECT_EQ(figure_text(doc.get()), before) << first_difference(figure_text(doc.get()), before);
        EXPECT_EQ(doc_can_undo(doc.get()), could_undo) << "the drag was one step";
        // The undo has put the label back where it stood, so this second drag starts from the same
        // place. The caller goes on with the dragged figure and the corner this drag asked for.
        return drag_label(text, corner);
    }
};

TEST_F(LabelDrag, APointsNameStaysWithinOneUnitAndIsPulledBackBeyondIt)
{
    // The bottom-left corner is the box corner nearest the point at (1, 1), so its distance is the
    // reach. For 1.7 it is asked to (2.202, 2.202), and the label comes back to a reach of 1.0.
    // The cases 1.99 and 3.0 lie on either side of the two units that free a label of two objects;
    // with one parent both only pull back.
    struct Case {
        double away;      // from the point to the nearest box corner, along the diagonal
        double expected;  // the reach after the drop
    } const cases[] = {{0.8, 0.8}, {1.7, 1.0}, {1.99, 1.0}, {3.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        SetUp();
        FigObject* p = point(1, 1);
        FigObject* name = label({p}, Vec2{1.3, 1.3});
        settle();
        drag_once(name, Vec2{1 + c.away * kDiagonal, 1 + c.away * kDiagonal});
        EXPECT_EQ(obj_text_is_fixed(name), 1) << "a lone point's name never comes away";
        const Vec2 anchor = anchor_of(name);
        EXPECT_NEAR(anchor.x, 1.0, 1e-12);
        EXPECT_NEAR(anchor.y, 1.0, 1e-12);
        // A label left where it was dropped carries the pointer's rounding, hence two pixels,
        // about 0.053 units. One that was pulled back sits at the computed limit, so the check can
        // be tight.
        EXPECT_NEAR(reach_of(name), c.expected, c.expected == c.away ? 2 * kPixel : 1e-9);
        TearDown();
    }
}

TEST_F(LabelDrag, ALabelOfTwoObjectsComesAwayBeyondTwoUnitsAndStaysWhereDropped)
{
    FigObject* p = point(1, 1);
    FigObject* q = point(-3, -2);
    FigObject* text = label({p, q}, Vec2{1.3, 1.3});
    settle();
    // The corner is asked to about (2.768, 2.768), 2.5 from p and beyond the limit of two. The
    // second parent is what lets this label come away; the same drag on the name of a lone point
    // would pull it back.
    const Vec2 asked = drag_once(text, Vec2{1 + 2.5 * kDiagonal, 1 + 2.5 * kDiagonal});
    EXPECT_EQ(obj_text_is_fixed(text), 0);
    EXPECT_NEAR(corner_of(text).x, asked.x, 1e-9);
    EXPECT_NEAR(corner_of(text).y, asked.y, 1e-9);
    // The point moves; the freed label does not follow it.
    drag({pixel_of(p), pixel_of(Vec2{0, 1})});
    EXPECT_NEAR(corner_of(text).x, asked.x, 1e-9);
    EXPECT_NEAR(corner_of(text).y, asked.y, 1e-9);
}

TEST_F(LabelDrag, ADistanceLabelStartsMidSegmentAndIsPulledBackBeyondOneAndAHalf)
{
    FigObject* a = point(-2, 0);
    FigObject* b = point(2, 0);
    FigObject* distance = place(obj_create_nb_distance(fig->objects, a, b));
    FigObject* parents[3] = {a, b, distance};
    // Made without label(), which would also set a corner. No position is given here, so the
    // checks after settle() see the place the label takes by itself: the middle of (-2, 0) and (2,
    // 0).
    FigObject* text = place(obj_create_gluetext(fig->objects, 3, parents));
    ASSERT_EQ(obj_set_text_size(text, kWidth, kHeight), 1);
    settle();
    EXPECT_NEAR(anchor_of(text).x, 0.0, 1e-12);
    EXPECT_NEAR(anchor_of(text).y, 0.0, 1e-12);

    // The box runs from 0.4 to 1.0 across, so its centre is above 0.7 and the anchor is expected
    // there. Its lower edge is 1.2 above the segment, within the limit of 1.5, so nothing is
    // pulled back.
    drag_once(text, Vec2{0.7 - kWidth / 2, 1.2});
    EXPECT_NEAR(anchor_of(text).x, 0.7, 2 * kPixel);
    EXPECT_NEAR(anchor_of(text).y, 0.0, 1e-12) << "the anchor stays on the segment";
    EXPECT_NEAR(reach_of(text), 1.2, 2 * kPixel);

    drag_once(text, Vec2{1.0 - kWidth / 2, 2.2});
    EXPECT_EQ(obj_text_is_fixed(text), 1);
    EXPECT_NEAR(anchor_of(text).y, 0.0, 1e-12);
    EXPECT_NEAR(reach_of(text), 1.5, 1e-9);

    // Past the end of the segment the anchor stops at that end.
    drag_once(text, Vec2{3.0, 0.5});
    // The box centre is at x 3.3, beyond b. From (2, 0) the nearest box corner is hypot(1, 0.5),
    // about 1.118, away, which is under 1.5, so this drop tests the stop at the end without a
    // pull-back.
    EXPECT_NEAR(anchor_of(text).x, 2.0, 1e-12);
}

TEST_F(LabelDrag, AlongAnArcPastItsEndTheAnchorStaysAtThatEnd)
{
    FigObject* arc = place(obj_create_arccircle(fig->objects, point(2, 0), point(0, 2), point(-2, 0)));
    FigObject* text = label({arc}, Vec2{0.2, 2.2});
    settle();
    // The arc is the upper half of the circle of radius 2 about the origin. This box has its
    // centre at (2.9, -0.7), below the arc's ends, where the full circle would go on but the arc
    // does not, so the nearest place is the end (2, 0).
    drag_once(text, Vec2{2.6, -0.9});
    EXPECT_NEAR(anchor_of(text).x, 2.0, 1e-12);
    EXPECT_NEAR(anchor_of(text).y, 0.0, 1e-12);
    drag_once(text, Vec2{-3.0, -0.9});
    EXPECT_NEAR(anchor_of(text).x, -2.0, 1e-12);
    EXPECT_NEAR(anchor_of(text).y, 0.0, 1e-12);
    drag_once(text, Vec2{-0.3, 2.3});
    EXPECT_NEAR(std::hypot(anchor_of(text).x, anchor_of(text).y), 2.0, 1e-9) << "on the arc itself";
}

TEST_F(LabelDrag, AFreeNumbersLabelNeverFollowsAnything)
{
    FigObject* number = place(obj_create_freenumber(fig->objects, 3));
    FigObject* text = label({number}, Vec2{-2, -2});
    settle();
    // This label is free before any drag, whereas a label of two points has to be pulled past its
    // limit first.
    EXPECT_EQ(obj_text_is_fixed(text), 0);
    const Vec2 asked = drag_once(text, Vec2{4, 3});
    EXPECT_EQ(obj_text_is_fixed(text), 0);
    EXPECT_NEAR(corner_of(text).x, asked.x, 1e-9);
    EXPECT_NEAR(corner_of(text).y, asked.y, 1e-9);
    ASSERT_EQ(obj_set_number_value(number, 7), 1);
    EXPECT_NEAR(corner_of(text).x, asked.x, 1e-9);
}

TEST_F(LabelDrag, ASliderValueLabelNearTheThumbSticksToItAndFollowsIt)
{
    FigObject* slider = place(obj_create_freeslider(fig->objects));
    FigObject* value = place(obj_create_nb_slider_value(fig->objects, slider));
    ASSERT_NE(value, nullptr);
    FigObject* text = label({slider, value}, Vec2{-4, -4});
    settle();
    Vec2 thumb[4];
    ASSERT_EQ(slider_thumb_rect(slider, thumb), 1);
    // The middle of the thumb's upper edge, taken from corners 2 and 3. The drag below centres the
    // box over it with a gap of 0.3, near enough for the label to stick to the thumb.
    const Vec2 top{(thumb[2].x + thumb[3].x) / 2, std::fmax(thumb[2].y, thumb[3].y)};
    drag_once(text, Vec2{top.x - kWidth / 2, top.y + 0.3});
    ASSERT_EQ(obj_glue_data(text)->on_thumb, 1);
    const Vec2 before = corner_of(text);
    double low = 0, high = 0, now = 0;
    ASSERT_EQ(obj_get_slider_range(slider, &low, &high), 1);
    ASSERT_EQ(obj_get_slider_value(slider, &now), 1);
    // Goes to whichever end the slider is not at, so the value changes wherever the slider starts,
    // as long as its range is not empty.
    ASSERT_EQ(obj_set_slider_value(slider, now == high ? low : high), 1);
    obj_list_recompute_all(fig->objects, nullptr);
    Vec2 moved[4];
    ASSERT_EQ(slider_thumb_rect(slider, moved), 1);
    EXPECT_NEAR(corner_of(text).x - before.x, moved[0].x - thumb[0].x, 1e-9);
    EXPECT_NEAR(corner_of(text).y - before.y, moved[0].y - thumb[0].y, 1e-9);
    // Without this the two checks above would also pass on a thumb that stood still. On a level or
    // upright slider one of the two differences is zero, so the sum is the move itself.
    EXPECT_NE(moved[0].x - thumb[0].x + moved[0].y - thumb[0].y, 0.0) << "the thumb moved";
}

TEST_F(LabelDrag, AButtonsCaptionSitsCentredBelowIt)
{
    FigObject* button = place(obj_create_button_icon(fig->objects));
    const Vec2 centre{1, 2};
    ASSERT_EQ(btn_set_position(button, &centre), 1);
    FigObject* caption = label({button}, Vec2{5, 5});
    settle();
    Vec2 corners[4];
    ASSERT_EQ(btn_corners(corners, button), 1);
    EXPECT_NEAR(corner_of(caption).x + kWidth / 2, 1.0, 1e-12);
    // The corner (5, 5) given to label() has no effect on a caption: its top edge meets the
    // button's lower edge, and its left side is at 1 - 0.3 = 0.7.
    EXPECT_NEAR(corner_of(caption).y + kHeight, corners[0].y, 1e-12);
}

TEST_F(LabelDrag, ALabelOnAQuestionATableOrAChartHangsOnItsFrameAndFollowsIt)
{
    // Made ahead of the cases because it serves twice, as the table under test and as the source
    // of the chart.
    FigObject* table = place(obj_create_freecellarray(fig->objects));
    struct Case {
        const char* what;
        FigObject* obj;
        int (*set_position)(FigObject*, const Vec2*);
        int (*get_position)(FigObject*, Vec2*);
    } const cases[] = {
        {"a question", place(obj_create_freemcq(fig->objects)), obj_set_mcq_position, obj_get_mcq_position},
        {"a table", table, obj_set_cellarray_position, obj_get_cellarray_position},
        {"a chart", place(obj_create_dataview_cellarray(fig->objects, table)), obj_set_dataview_position,
         obj_get_dataview_position},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.obj, nullptr);
        FigObject* text = label({c.obj}, Vec2{9, 9});
        settle();
        EXPECT_EQ(obj_is_defined(text), 1) << "the label has an anchor on the frame";
        const Vec2 before = corner_of(text);
        Vec2 at{};
        ASSERT_EQ(c.get_position(c.obj, &at), 1);
        // The move is relative to the position just read, so the test does not depend on where
        // each kind is placed when it is made.
        const Vec2 moved{at.x + 1.5, at.y - 2.0};
        ASSERT_EQ(c.set_position(c.obj, &moved), 1);
        obj_list_recompute_all(fig->objects, nullptr);
        EXPECT_NEAR(corner_of(text).x - before.x, 1.5, 1e-9);
        EXPECT_NEAR(corner_of(text).y - before.y, -2.0, 1e-9);
    }
}

TEST_F(LabelDrag, AQuestionsLabelNeitherComesAwayNorIsFreedByADrag)
{
    FigObject* q = place(obj_create_freemcq(fig->objects));
    FigObject* text = label({q}, Vec2{9, 9});
    settle();
    Vec2 frame[4];
    ASSERT_EQ(obj_get_mcq_frame(q, frame), 1);
    double right = frame[0].x, low = frame[0].y, high = frame[0].y;
    // Takes the extremes over the four corners, so the order in which the frame lists them does
    // not matter.
    for (const Vec2& c : frame) {
        right = std::fmax(right, c.x);
        low = std::fmin(low, c.y);
        high = std::fmax(high, c.y);
    }
    // Beside the frame's right side, 2.5 away: beyond where a label that
    // may come away would.
    const Vec2 far{right + 2.5, (low + high) / 2 - kHeight / 2};
    const int32_t id = text->id;
    const std::string before = figure_text(doc.get());
    // The first round ends with an undo and the second leaves the label dragged, so the follow
    // check after the loop starts from a label that has been dragged, undone and dragged again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        drag_label(text, far);
        EXPECT_EQ(obj_glue_data(text)->detachable, 0);
        EXPECT_EQ(obj_glue_data(text)->detached, 0);
        EXPECT_EQ(obj_text_is_fixed(text), 1);
        EXPECT_NEAR(reach_of(text), 1.0, 1e-9) << "pulled back to the near limit";
        EXPECT_NEAR(anchor_of(text).x, right, 1e-9) << "the anchor is on the frame's side";
        if (round == 1)
            break;
        ASSERT_EQ(doc_undo(doc.get()), 1);
        obj_list_recompute_all(fig->objects, nullptr);
        EXPECT_EQ(figure_text(doc.get()), before) << first_difference(figure_text(doc.get()), before);
        // Undo may have built the figure again: the label is found by its
        // identifier.
        text = nullptr;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (obj->id == id)
                text = obj;
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(obj_is_label(text));
        // The question may have been built again along with its label, so it is taken from the
        // label's parents; the move after the loop needs the live object.
        q = text->parents[0];
    }
    const Vec2 was = corner_of(text);
    Vec2 at{};
    ASSERT_EQ(obj_get_mcq_position(q, &at), 1);
    const Vec2 moved{at.x - 1.0, at.y + 0.5};
    ASSERT_EQ(obj_set_mcq_position(q, &moved), 1);
    obj_list_recompute_all(fig->objects, nullptr);
    EXPECT_NEAR(corner_of(text).x - was.x, -1.0, 1e-9) << "the label follows its question";
    EXPECT_NEAR(corner_of(text).y - was.y, 0.5, 1e-9);
}

}  // namespace
