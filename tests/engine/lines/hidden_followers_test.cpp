// A hidden point on a line follows the line at once when the line is
// brought up to date, before the scan reaches the point, whichever path
// the line is finished on; without a host that masks objects nothing is
// asked.

#include "line_fixture.h"

namespace {

using HiddenFollowers = LineTest;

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

TEST_F(HiddenFollowers, AHiddenPointFollowsItsLineAtOnce)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(4, 0);
    FigObject* segment = line(KIND_SEGMENT, {a, b});
    FigObject* on = point_on(segment, 0.5);
    obj_list_recompute_all(list, nullptr);
    MaskLog log;
    log.hidden = on;
    list->callbacks.object_masked = mask_hidden;
    list->callbacks.user_data = &log;
    ASSERT_TRUE(segment->dependent_marks & DEP_MARK_LABEL_POINT);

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

}  // namespace
