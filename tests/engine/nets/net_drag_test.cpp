// Dragging a net by its current facet: kept on the page, the facet's centre
// stays on it, and the facet's move lock holds the net.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/fig_text.h"
#include "document/pages.h"
#include "engine/construction/construction_fixture.h"
#include "kernel/accessors.h"
#include "kernel/kinds/net.h"
#include "kernel/object_kinds.h"
#include "kernel/screen.h"
#include "net_view_fixture.h"

namespace {

class NetDragTest : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        const std::string text = kFigureOpen + "k00(1,9,9);k00(2,9,9);k00(3,9,9);" + kNet + kFigureClose;
        FigureReadRequest request = {};
        request.put_on_active_layer = 1;
        ASSERT_EQ(1, fig_merge_text(&request, fig, int32_t(text.size()), text.data()));
        fig_read_request_free(&request);
        obj_list_recompute_all(fig->objects, nullptr);
        doc_clear_history(doc.get());
        use("pointer_tool");
    }
    // Undo reads the figure back: objects are found afresh by serial.
    FigObject* at(int32_t serial)
    {
        FigObject* obj = fig->objects->first;
        for (int32_t i = 1; obj && i < serial; ++i)
            obj = obj->next;
        return obj;
    }
    Vec3 current_centre()
    {
        Vec3 c{};
        EXPECT_EQ(1, obj_get_facet_center(at(6), &c));
        return c;
    }
    // Presses on the current facet's corner (2, 0), which holds the net, and
    // drags by dx pixels in steps of 40.
    void drag_net(int32_t dx)
    {
        const Vec2 p = pixel(2.0, 0.0);
        const int32_t x = int32_t(std::lround(p.x)), y = int32_t(std::lround(p.y));
        doc_pointer_move(doc.get(), 0, 0, x, y);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, x, y));
        const int32_t step = dx < 0 ? -40 : 40;
        for (int32_t moved = step; std::abs(moved) <= std::abs(dx); moved += step)
            doc_pointer_move(doc.get(), 1, 0, x + moved, y);
        ASSERT_TRUE(doc_pointer_release(doc.get(), 1, 0, x + dx, y));
    }
};

}  // namespace

TEST_F(NetDragTest, KeptOnThePageTheCurrentFacetStopsAtItsEdge)
{
    ASSERT_EQ(1, page_set_move_on_page(doc.get(), 1));
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    ASSERT_EQ(1, fig_get_page_rect(&x0, &x1, &y0, &y1, fig));
    doc_clear_history(doc.get());
    const std::string before = figure_text(doc.get());
    const Vec3 start = current_centre();
    // Far past the right edge of the page.
    const int32_t far = int32_t(std::lround(pixel(x1 + 6.0, 0.0).x - pixel(2.0, 0.0).x));
    drag_net(far);
    const Vec3 stopped = current_centre();
    EXPECT_LE(stopped.x, x1);
    EXPECT_GT(stopped.x, x1 - 2.0);
    EXPECT_NEAR(start.y, stopped.y, 1e-9);
    EXPECT_EQ(1, undo_depth());
    ASSERT_EQ(1, doc_undo(doc.get()));
    EXPECT_EQ(before, figure_text(doc.get()));

    // Not kept on the page, it goes past the edge.
    ASSERT_EQ(1, page_set_move_on_page(doc.get(), 0));
    drag_net(far);
    EXPECT_GT(current_centre().x, x1);
}

TEST_F(NetDragTest, TheCurrentFacetsMoveLockHoldsTheNet)
{
    at(6)->state |= STATE_MOVE_LOCK;
    const Vec3 start = current_centre();
    drag_net(120);
    EXPECT_EQ(start.x, current_centre().x);
    EXPECT_EQ(0, undo_depth());
}
