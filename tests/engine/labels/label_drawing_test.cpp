// Axis texts reach the host's text slot only while they show.

#include "engine/renderkind/renderkind_fixture.h"

#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/object_list.h"
#include "objects/text_kind.h"

namespace {

using LabelDrawing = RenderKindTest;

TEST_F(LabelDrawing, AnAxisTextThatDoesNotShowReachesNoTextSlot)
{
    // The page runs from −1.5 to −0.5 across: −1 is the first and the last
    // visible graduation of the first axis, the origin lies off the page.
    fig->page_rect[0] = -1.5;
    fig->page_rect[1] = -4;
    fig->page_rect[2] = -0.5;
    fig->page_rect[3] = 4;
    FigObject* cs = obj_create_coordsystem_1pt(list, pt(0, 0));
    FigObject* grid = obj_create_grid(list, cs);
    const Vec2 corner{-5, 4};
    ASSERT_EQ(obj_set_grid_position(grid, &corner), 1);
    ASSERT_EQ(obj_set_grid_size(grid, 10, 8, 0), 1);
    FigObject* axis = obj_create_axis(list, cs, 0);
    struct Case {
        int32_t role;
        size_t drawn;
    } const cases[] = {{3, 0}, {4, 0}, {6, 0}, {8, 1}, {10, 1}, {11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        FigObject* text = obj_create_axistext(list, axis, grid, c.role);
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(obj_set_text_content(text, "n"), 1);
        ASSERT_EQ(obj_set_text_size(text, 0.5, 0.3), 1);
        obj_list_recompute_all(list, nullptr);
        host.clear();
        DrawStyle style{};
        render_text(text, fig, 1, &style);
        EXPECT_EQ(count(DRAW_TEXT), c.drawn);
    }
}

}  // namespace
