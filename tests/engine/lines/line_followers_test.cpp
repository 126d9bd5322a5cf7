// What follows a line when a drag brings it up to date: a hidden point on
// it follows at once, before the scan reaches the point (without a host
// that masks objects nothing is asked), and its drawn extent is worked out
// again.

#include "line_fixture.h"

namespace {

// A line through (0, 0) and (bx, 0) with a point on it at `t`, brought up
// to date.
struct LineFollowers : LineTest {
    FigObject* b = nullptr;
    FigObject* carrier = nullptr;
    FigObject* on = nullptr;
    void carry(int32_t kind, double bx, double t)
    {
        FigObject* a = pt(0, 0);
        b = pt(bx, 0);
        carrier = line(kind, {a, b});
        on = point_on(carrier, t);
        obj_list_recompute_all(list, nullptr);
    }
};

struct MaskLog {
    FigObject* hidden = nullptr;
    int asked = 0;
};

int mask_hidden(ObjectList*, FigObject* obj, int* out_flag, void* ud)
{
    auto* log = static_cast<MaskLog*>(ud);
    ++log->asked;
    *out_flag = obj == log->hidden;
    return 1;
}

TEST_F(LineFollowers, AHiddenPointFollowsItsLineAtOnce)
{
    carry(KIND_SEGMENT, 4, 0.5);
    MaskLog log;
    log.hidden = on;
    list->callbacks.object_masked = mask_hidden;
    list->callbacks.user_data = &log;
    ASSERT_TRUE(carrier->dependent_marks & DEP_MARK_LABEL_POINT);

    *obj_point_coords(b) = Vec2{8, 0};
    obj_mark_changed(b);
    obj_list_recompute_all(list, nullptr);
    EXPECT_GT(log.asked, 0) << "the line's finishing asks about its dependents";
    EXPECT_AT(4, 0, *obj_point_coords(on));

    // Without the host nothing is asked, and the point still follows in
    // its turn.
    list->callbacks.object_masked = nullptr;
    log.asked = 0;
    *obj_point_coords(b) = Vec2{2, 0};
    obj_mark_changed(b);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(log.asked, 0);
    EXPECT_AT(1, 0, *obj_point_coords(on));
}

TEST_F(LineFollowers, ADraggedLineHasItsExtentWorkedOutAgain)
{
    carry(KIND_RAY_2P, 1, 3.0);
    const LineExtent& extent = obj_line_geometry(carrier)->extent;
    ASSERT_EQ(extent.valid, 1);
    double reached = extent.end_length;

    *obj_point_coords(b) = Vec2{2, 0};
    obj_mark_changed(b);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(extent.valid, 1);
    EXPECT_GT(extent.end_length, reached) << "the point on it lies twice as far now";
}

TEST_F(LineFollowers, APointMeasuredAheadOfItsTurnLeavesTheQueueWithTheRest)
{
    // The ray's extent measures the point on it as the ray finishes, before
    // the scan reaches the point: the scan must still take the point's
    // entry, so that a drag's step leaves the queue empty and the next one
    // does not rebuild it from the whole list.
    carry(KIND_RAY_2P, 1, 3.0);
    for (int step = 1; step <= 3; ++step) {
        *obj_point_coords(b) = Vec2{1.0 + step, 0};
        obj_mark_changed(b);
        ASSERT_GT(list->queue_live, 0);
        obj_recompute_from_dequeuing(list->first);
        EXPECT_TRUE(on->up_to_date);
        EXPECT_EQ(on->queue_slot, 0) << "step " << step;
        EXPECT_EQ(list->queue_live, 0) << "step " << step;
        EXPECT_EQ(list->queue_length, 0) << "step " << step;
    }
}

}  // namespace
