// Drags through the document's entry points alone: what moves, how the
// construction follows, and that a press, its moves and its release are one
// undo step.
#include "drag_fixture.h"

#include "document/doc_keys.h"
#include <vector>

#include "kernel/figure_settings.h"
#include "kernel/object_kinds.h"
#include "kernel/kinds/point.h"
#include "kernel/polygon_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "tools/pointer_handlers.h"

namespace {

// Two free points, a segment, its midpoint and a circle about the midpoint
// through B: everything built on A follows it.
class FreePointDrag : public DragDocument {
protected:
    // The base set-up has to run first because it makes the document that the points are placed
    // in. The call to settle comes last, so that every object has its identifier and the history
    // is empty when a test starts. With A at (-2, 1) and B at (3, -1), the midpoint starts at
    // (0.5, 0).
    void SetUp() override
    {
        DragDocument::SetUp();
        a = point(-2, 1);
        b = point(3, -1);
        segment = place(obj_create_segment(fig->objects, a, b));
        middle = place(obj_create_pt_mid2pts(fig->objects, a, b));
        place(obj_create_circle2pts(fig->objects, middle, b));
        settle();
    }
    // Looks an object up by its lasting identifier, so that a test need not rely on a pointer it
    // held before an undo.
    FigObject* find(int32_t id) { return obj_list_find_by_id(fig->objects, id); }

    FigObject *a = nullptr, *b = nullptr, *segment = nullptr, *middle = nullptr;
};

TEST_F(FreePointDrag, TheDraggedPointFollowsAndTheConstructionMatchesTheKernelsOwnRecomputation)
{
    // Taken before the drag, because the point is looked up again by this number once the undo has
    // run.
    const int32_t a_id = a->id;
    const Pixel start = pixel_of(a);
    const Pixel end = {start.x - 60, start.y + 45};
    drag({start, {start.x - 20, start.y + 10}, {start.x - 45, start.y + 40}, end});
    const Vec2 reached = position(a);
    // The point must end under the last pixel itself, not at its old place plus the pointer's
    // travel. The press pixel is rounded to whole numbers, so the two can differ by a fraction of
    // a pixel, far more than the 1e-9 allowed.
    const Vec2 wanted = world_of(end);
    EXPECT_NEAR(reached.x, wanted.x, 1e-9);
    EXPECT_NEAR(reached.y, wanted.y, 1e-9);
    EXPECT_TRUE(drag_lists_empty());
    const std::string dragged = figure_text(doc.get());

    // Back to the start, then the kernel alone: the point set where the
    // drag left it and everything recomputed writes the same figure.
    ASSERT_EQ(doc_undo(doc.get()), 1);
    FigObject* again = find(a_id);
    ASSERT_NE(again, nullptr);
    // The position was copied into a local value before the undo, so it still holds where the drag
    // ended.
    ASSERT_EQ(obj_move_point(again, &reached, 0), 1);
    obj_list_recompute_all(fig->objects, nullptr);
    EXPECT_EQ(figure_text(doc.get()), dragged);
}

TEST_F(FreePointDrag, PressToReleaseIsOneUndoStepAndRedoGivesTheAfterState)
{
    const std::string before = figure_text(doc.get());
    const Pixel start = pixel_of(a);
    drag({start, {start.x + 30, start.y}, {start.x + 60, start.y - 30}, {start.x + 80, start.y - 35}});
    const std::string after = figure_text(doc.get());
    // Without this check a drag that did nothing would pass the text comparisons that follow.
    ASSERT_NE(after, before);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    // This relies on the history having been emptied by settle. If each move were a step of its
    // own, one undo would leave others behind it.
    EXPECT_EQ(doc_can_undo(doc.get()), 0) << "the whole drag was one step";
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);
}

TEST_F(FreePointDrag, AWiggleUnderTheThresholdMovesNothing)
{
    const std::string before = figure_text(doc.get());
    const Pixel s = pixel_of(a);
    // Each position stays within 4 pixels of the press on both axes, yet the second move is 8
    // pixels from the first. The threshold therefore has to be measured from the press, not from
    // the previous move or along the path.
    drag({s, {s.x + 4, s.y + 4}, {s.x - 4, s.y + 4}, {s.x - 4, s.y - 4}, {s.x + 3, s.y - 2}});
    EXPECT_EQ(figure_text(doc.get()), before);
}

TEST_F(FreePointDrag, ShiftRoundsALonePointToHalfUnits)
{
    const Pixel s = pixel_of(a);
    drag({s, {s.x + 23, s.y + 17}, {s.x + 41, s.y + 29}}, POINTER_SHIFT);
    const Vec2 p = position(a);
    // A coordinate is a multiple of one half exactly when its double is whole, so 1.5 passes as 3
    // and 1.3 fails as 2.6.
    EXPECT_DOUBLE_EQ(p.x * 2, std::round(p.x * 2));
    EXPECT_DOUBLE_EQ(p.y * 2, std::round(p.y * 2));
    // The start (-2, 1) already lies on half units, so a point that never moved would pass the
    // rounding checks.
    EXPECT_NE(p.x, -2.0) << "the point moved";
}

TEST_F(FreePointDrag, TwoSelectedPointsKeepTheirOffset)
{
    fig_select_object(fig, a, 1);
    fig_select_object(fig, b, 1);
    // Starts as (5, -2), and has to survive the drag although only the first point is pressed.
    const Vec2 offset = {position(b).x - position(a).x, position(b).y - position(a).y};
    const Vec2 a0 = position(a);
    const Pixel s = pixel_of(a);
    drag({s, {s.x + 31, s.y - 12}, {s.x + 57, s.y - 40}}, 0);
    const Vec2 a1 = position(a), b1 = position(b);
    // Two points that both stayed put would keep their offset too, so real movement is required
    // first.
    EXPECT_GT(std::hypot(a1.x - a0.x, a1.y - a0.y), 1.0);
    EXPECT_NEAR(b1.x - a1.x, offset.x, 1e-12);
    EXPECT_NEAR(b1.y - a1.y, offset.y, 1e-12);
}

TEST_F(FreePointDrag, ASelectionMovesThroughItsFreeParents)
{
    // The segment and the midpoint selected: a press on the segment drags
    // both ends (the midpoint is built, so it follows).
    fig_select_object(fig, segment, 1);
    fig_select_object(fig, middle, 1);
    const Vec2 a0 = position(a), b0 = position(b);
    // A quarter of the way from A to B, at (-0.75, 0.5). The middle of the segment would not do,
    // since the midpoint object lies there and could take the press instead.
    const Pixel on_segment = pixel_of(Vec2{(a0.x * 3 + b0.x) / 4, (a0.y * 3 + b0.y) / 4});
    drag({on_segment, {on_segment.x + 20, on_segment.y}, {on_segment.x + 38, on_segment.y + 19}});
    const Vec2 a1 = position(a), b1 = position(b);
    EXPECT_NEAR(a1.x - a0.x, b1.x - b0.x, 1e-9);
    EXPECT_NEAR(a1.y - a0.y, b1.y - b0.y, 1e-9);
    EXPECT_GT(a1.x - a0.x, 0.5);
    const Vec2 m = position(middle);
    EXPECT_NEAR(m.x, (a1.x + b1.x) / 2, 1e-9);
}

TEST_F(FreePointDrag, AUniformConstructionMovesAsOne)
{
    // Nothing is selected here, so the flag on the segment is what makes a press on one end carry
    // the other end by the same amount.
    fig_set_object_flags(fig, segment, 1, STATE_UNIFORM);
    const Vec2 a0 = position(a), b0 = position(b);
    const Pixel s = pixel_of(a);
    drag({s, {s.x + 25, s.y + 5}, {s.x + 50, s.y + 10}});
    const Vec2 a1 = position(a), b1 = position(b);
    EXPECT_GT(a1.x - a0.x, 0.5);
    EXPECT_NEAR(b1.x - b0.x, a1.x - a0.x, 1e-9);
    EXPECT_NEAR(b1.y - b0.y, a1.y - a0.y, 1e-9);
}

TEST_F(FreePointDrag, ADeleteBetweenMovesEmptiesTheDragAndLaterMovesDragNothing)
{
    fig_select_object(fig, a, 1);
    const Pixel s = pixel_of(a);
    // The press, moves and release are called one by one instead of through the drag helper,
    // because the key has to arrive while the button is still down.
    ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, s.x, s.y));
    doc_pointer_move(doc.get(), 1, 0, s.x + 20, s.y + 20);
    ASSERT_TRUE(fig->drag && fig->drag->moved.count > 0) << "the press took the point";
    doc_key_press(doc.get(), ENGINE_KEY_DELETE, 0);
    doc_key_release(doc.get(), ENGINE_KEY_DELETE, 0);
    EXPECT_TRUE(drag_lists_empty());
    // The text after the delete is the reference, so the remaining moves and the release may
    // neither bring the point back nor shift what is left.
    const std::string after_delete = figure_text(doc.get());
    doc_pointer_move(doc.get(), 1, 0, s.x + 60, s.y + 40);
    doc_pointer_move(doc.get(), 1, 0, s.x + 90, s.y + 10);
    doc_pointer_release(doc.get(), 1, 0, s.x + 90, s.y + 10);
    obj_list_recompute_all(fig->objects, nullptr);
    EXPECT_EQ(figure_text(doc.get()), after_delete);
}

// Points on carriers stay on them whatever path the pointer takes.
class CarrierDrag : public DragDocument {};

TEST_F(CarrierDrag, PointsOnSegmentsCirclesAndArcsStayOnThem)
{
    // The segment runs from (-4, -3) to (4, 2) and the circle has radius 3 about the origin. The
    // arc's three points all lie 5 from the origin, since 3² + 4² = 25.
    FigObject* p = point(-4, -3);
    FigObject* q = point(4, 2);
    FigObject* centre = point(0, 0);
    FigObject* rim = point(3, 0);
    FigObject* e = point(-3, 4);
    FigObject* f = point(0, 5);
    FigObject* g = point(3, 4);
    FigObject* carriers[] = {
        place(obj_create_segment(fig->objects, p, q)),
        place(obj_create_circle2pts(fig->objects, centre, rim)),
        place(obj_create_arccircle(fig->objects, e, f, g)),
    };
    // The carriers are brought up to date before a point is placed on any of them.
    obj_list_recompute_all(fig->objects, nullptr);
    for (FigObject* carrier : carriers) {
        FigObject* on = place(obj_create_pointon(fig->objects, carrier));
        // Settling in each round also clears the step left by the previous carrier's drag, as all
        // three share one document.
        settle();
        const Vec2 before = position(on);
        const Pixel s = pixel_of(on);
        drag({s, {s.x + 40, s.y - 70}, {s.x - 90, s.y + 15}, {s.x + 130, s.y + 130}, {s.x - 20, s.y - 200}});
        const Vec2 after = position(on);
        // Starts well above the limit, so a distance that was never written could not pass for
        // zero.
        double distance = 1;
        ASSERT_EQ(obj_distance(carrier, after, &distance), 1);
        EXPECT_LT(distance, 1e-7) << "kind " << carrier->kind;
        // A point that stayed where it was would still lie on its carrier, so it must also have
        // moved.
        EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 1e-3) << "kind " << carrier->kind;
        EXPECT_TRUE(drag_lists_empty());
    }
}

TEST_F(CarrierDrag, APointInARegionStopsAtTheBorder)
{
    FigObject* corners[] = {point(-2, -2), point(2, -2), point(2, 2), point(-2, 2)};
    FigObject* square = place(obj_create_polygon(fig->objects, 4, corners));
    FigObject* inside = place(obj_create_pointin(fig->objects, square));
    settle();
    const Pixel s = pixel_of(inside);
    drag({s, {s.x + 40, s.y - 30}, {s.x + 120, s.y - 90}, {s.x + 300, s.y - 230}});
    const Vec2 p = position(inside);
    // The square spans -2 to 2 on both axes, so the absolute values test all four sides at once.
    // The small allowance covers rounding when the point rests on a side.
    EXPECT_LE(std::fabs(p.x), 2.0 + 1e-9);
    EXPECT_LE(std::fabs(p.y), 2.0 + 1e-9);
}

TEST_F(CarrierDrag, PointsOnParallelLinesSlideAndOnCrossingLinesTheirFreeParentsMove)
{
    struct Case {
        const char* name;
        // With 0 both lines are horizontal, and one shift along them keeps both points on their
        // lines. With 2 the second line climbs from (-4, 2) to (4, 4) and meets the first at x =
        // -12. No single shift other than zero then suits both, so the lines themselves have to
        // move.
        double second_line_dy;  // direction of the second line's end, from (0, 2)
        bool parallel;
    } cases[] = {{"parallel", 0.0, true}, {"crossing", 2.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh document. The framework has already run SetUp once and will run
        // TearDown after the test, so calling them in this order keeps the pairs matched.
        TearDown();
        SetUp();
        FigObject* l1a = point(-4, 0);
        FigObject* l1b = point(4, 0);
        FigObject* l2a = point(-4, 2);
        FigObject* l2b = point(4, 2 + c.second_line_dy);
        FigObject* l1 = place(obj_create_line2pts(fig->objects, l1a, l1b));
        FigObject* l2 = place(obj_create_line2pts(fig->objects, l2a, l2b));
        obj_list_recompute_all(fig->objects, nullptr);
        FigObject* p1 = place(obj_create_pointon(fig->objects, l1));
        FigObject* p2 = place(obj_create_pointon(fig->objects, l2));
        // A segment between them, pressed in its middle, drags both points.
        FigObject* join = place(obj_create_segment(fig->objects, p1, p2));
        (void)join;
        settle();
        const Vec2 l1a0 = position(l1a);
        const Vec2 p1_0 = position(p1), p2_0 = position(p2);
        const Pixel s = pixel_of(Vec2{(p1_0.x + p2_0.x) / 2, (p1_0.y + p2_0.y) / 2});
        drag({s, {s.x + 30, s.y}, {s.x + 60, s.y - 10}});
        const Vec2 l1a1 = position(l1a);
        if (c.parallel) {
            // Compared exactly, because a line that is not dragged keeps its defining points
            // untouched rather than nearly so.
            EXPECT_EQ(l1a1.x, l1a0.x) << "the lines stay";
            EXPECT_GT(position(p1).x - p1_0.x, 0.5) << "the points slide";
            EXPECT_GT(position(p2).x - p2_0.x, 0.5);
        } else {
            EXPECT_GT(std::hypot(l1a1.x - l1a0.x, l1a1.y - l1a0.y), 0.5) << "the lines' free parents move";
        }
    }
}

TEST_F(CarrierDrag, ATinyCircleIsChosenOverAFreePointAndItsRadiusFollows)
{
    // Radius 2 pixels at zoom 1, centred on a free point of its own.
    FigObject* centre = point(1, 1);
    // Dividing pixels by pixels per unit gives world units; at 40 pixels per unit the radius would
    // be 0.05. The press at the centre is then also within 2 pixels of the circle and of its rim
    // point, so the choice between them is put to the test.
    const double radius = 2.0 / fig->px_per_unit_x;
    FigObject* rim = point(1 + radius, 1);
    FigObject* circle = place(obj_create_circle2pts(fig->objects, centre, rim));
    (void)circle;
    settle();
    const Vec2 c0 = position(centre);
    const Pixel s = pixel_of(c0);
    drag({s, {s.x + 20, s.y}, {s.x + 40, s.y}});
    const Vec2 r1 = position(rim);
    EXPECT_EQ(position(centre).x, c0.x) << "the centre stays";
    EXPECT_GT(std::hypot(r1.x - c0.x, r1.y - c0.y), 0.5) << "the radius grows";
}

// Locks, handles and refusals.
class LockedDrag : public DragDocument {};

TEST_F(LockedDrag, AMoveLockedPointDoesNotMoveWhileLocksAreInForce)
{
    FigObject* p = point(1, 1);
    settle();
    fig_set_object_movelock(fig, p, 1);
    fig->movelock_mode = 1;
    // Taken after the lock and the mode are set, so that only a change made by the drag can show
    // up as a difference.
    const std::string before = figure_text(doc.get());
    const Pixel s = pixel_of(p);
    drag({s, {s.x + 30, s.y + 30}, {s.x + 60, s.y + 60}});
    EXPECT_EQ(figure_text(doc.get()), before);
}

TEST_F(LockedDrag, PageClampingHoldsAPointInThePageOnlyUnderLocksWithTheMoveOnPageFlag)
{
    struct Case {
        int32_t lock_mode, on_page;
        // The point is held at the page edge only when both settings are on; either one alone lets
        // it leave.
        bool clamped;
    } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock mode " << c.lock_mode << ", on page " << c.on_page);
        TearDown();
        SetUp();
        FigObject* p = point(9, 0);
        settle();
        fig->movelock_mode = c.lock_mode;
        fig->page_confinement = c.on_page;
        const Pixel s = pixel_of(p);
        drag({s, {s.x + 100, s.y}, {s.x + 400, s.y}});
        double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
        fig_get_page_rect(&x_min, &x_max, &y_min, &y_max, fig);
        // The right edge is the one that matters, as the point starts at (9, 0) and is pulled 400
        // pixels to the right. Held, it sits on that edge; otherwise it ends more than one unit
        // past it.
        if (c.clamped)
            EXPECT_NEAR(position(p).x, x_max, 1e-9);
        else
            EXPECT_GT(position(p).x, x_max + 1);
    }
}

}  // namespace

namespace {

// Turning by dragging, and templates.
class TurnDrag : public DragDocument {
protected:
    static double angle_of(Vec2 v) { return std::atan2(v.y, v.x); }
};

TEST_F(TurnDrag, ControlTurnsASegmentAboutItsCentreAndShiftTurnsInWholeFifteenDegreeSteps)
{
    for (int32_t extra : {0, static_cast<int32_t>(POINTER_SHIFT)}) {
        SCOPED_TRACE(extra);
        TearDown();
        SetUp();
        // Set after the restart, since the mode belongs to the figure and the new figure would not
        // have it.
        fig_set_free_rotation_mode(fig, 1);
        FigObject* a = point(-2, 0);
        FigObject* b = point(2, 0);
        place(obj_create_segment(fig->objects, a, b));
        settle();
        // The press lies on the segment at angle 0 from its centre, so the pointer's later angle
        // about the origin is the turn itself.
        const Pixel press = pixel_of(Vec2{1, 0});
        // A path that ends 37 degrees round from the press point.
        const double end_angle = 37.0 * M_PI / 180.0;
        // The pointer moves out from distance 1 to 1.5 while it turns. Only its angle may count:
        // the end point must still be 2 from the centre afterwards.
        const Pixel mid = pixel_of(Vec2{std::cos(end_angle / 2) * 1.5, std::sin(end_angle / 2) * 1.5});
        const Pixel end = pixel_of(Vec2{std::cos(end_angle) * 1.5, std::sin(end_angle) * 1.5});
        drag({press, mid, end}, POINTER_CONTROL | extra);
        const Vec2 pa = position(a), pb = position(b);
        EXPECT_NEAR(pa.x + pb.x, 0.0, 1e-9) << "the centre stays";
        EXPECT_NEAR(pa.y + pb.y, 0.0, 1e-9);
        EXPECT_NEAR(std::hypot(pb.x, pb.y), 2.0, 1e-9) << "a turn keeps the length";
        const Vec2 reached = world_of(end);
        const double turned = angle_of(pb);
        if (extra) {
            // A twelfth of pi is 15 degrees. The pointer ends near 37 degrees, and 37 / 15 is
            // about 2.47, which rounds to 2 steps, or 30 degrees.
            const double step = M_PI / 12;
            EXPECT_NEAR(turned, std::round(turned / step) * step, 1e-9);
            EXPECT_NEAR(turned, 30.0 * M_PI / 180.0, 1e-9);
        } else {
            // Compared with the angle of the whole pixel reached, not with 37 degrees, because
            // rounding to a pixel shifts the angle slightly.
            EXPECT_NEAR(turned, angle_of(reached), 1e-9);
        }
    }
}

TEST_F(TurnDrag, ACircleIsNeverTurned)
{
    fig_set_free_rotation_mode(fig, 1);
    FigObject* centre = point(0, 0);
    FigObject* rim = point(2, 0);
    place(obj_create_circle2pts(fig->objects, centre, rim));
    settle();
    const Pixel press = pixel_of(Vec2{0, 2});
    drag({press, pixel_of(Vec2{-1.2, 1.6}), pixel_of(Vec2{-2, 0.3})}, POINTER_CONTROL);
    const Vec2 c = position(centre), r = position(rim);
    // The rim starts level with the centre, so any turn short of a half circle would lift it off
    // that height. The radius and the position are left unchecked.
    EXPECT_NEAR(r.y - c.y, 0.0, 1e-9) << "the rim point keeps its side of the centre";
}

TEST_F(TurnDrag, ATemplatePolygonStaysAndAnUnlockedCopyIsDragged)
{
    FigObject* corners[] = {point(-1, -1), point(1, -1), point(0, 1)};
    FigObject* triangle = place(obj_create_polygon(fig->objects, 3, corners));
    fig_set_object_template(fig, triangle, 1);
    fig_set_object_movelock(fig, triangle, 1);
    settle();
    // Copies of the positions, so the template's corners can later be compared exactly with where
    // they stood before the drag.
    const std::vector<Vec2> before = {position(corners[0]), position(corners[1]), position(corners[2])};
    int polygons_before = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        polygons_before += obj->kind == KIND_POLYGON;
    const Pixel s = pixel_of(corners[0]);
    drag({s, {s.x + 30, s.y + 10}, {s.x + 80, s.y + 40}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(position(corners[i]).x, before[static_cast<size_t>(i)].x) << "the template stays";
        EXPECT_EQ(position(corners[i]).y, before[static_cast<size_t>(i)].y);
    }
    FigObject* copy = nullptr;
    int polygons_after = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj->kind == KIND_POLYGON) {
            ++polygons_after;
            // With one polygon more than before, the one that is not the template must be the
            // copy.
            if (obj != triangle)
                copy = obj;
        }
    ASSERT_EQ(polygons_after, polygons_before + 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(obj_is_template(fig, copy));
    EXPECT_FALSE(obj_is_movelocked(fig, copy));
    // The copy's first parent answers to the corner that was pressed.
    const Vec2 first = position(copy->parents[0]);
    const Vec2 dropped = world_of({s.x + 80, s.y + 40}), pressed = world_of(s);
    // The copy keeps its offset from the pointer: it shifts by the world distance between the
    // press and release pixels. The pressed pixel is converted back to world units because
    // rounding may have put it slightly off the corner.
    EXPECT_NEAR(first.x, before[0].x + dropped.x - pressed.x, 1e-9) << "the copy followed the pointer";
    EXPECT_NEAR(first.y, before[0].y + dropped.y - pressed.y, 1e-9);
}

}  // namespace
