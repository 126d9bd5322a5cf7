// The first undo step after a hand-written figure text is read gives the
// text back byte for byte, as every later step does: the objects read keep
// the identifiers the read gave them and the solids no style they were not
// given.
#include <gtest/gtest.h>

#include <string>

#include "document/fig_text.h"
#include "engine/construction/construction_fixture.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"

namespace {

class FirstUndoTest : public ConstructionDocTest {
protected:
    void read(const std::string& records)
    {
        const std::string text = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">" + records + "</rn_figure>";
        FigureReadRequest request = {};
        request.put_on_active_layer = 1;
        ASSERT_EQ(1, fig_merge_text(&request, fig, static_cast<int32_t>(text.size()), text.data()));
        fig_read_request_free(&request);
        obj_list_recompute_all(fig->objects, nullptr);
        doc_clear_history(doc.get());
    }
    // Drags the free point at (x, y) 30 pixels to the right.
    void drag_point(double x, double y)
    {
        Vec2 screen{};
        ASSERT_EQ(1, fig_world_point_to_screen(x, y, fig, &screen));
        const int32_t sx = int32_t(screen.x), sy = int32_t(screen.y);
        doc_pointer_move(doc.get(), 0, 0, sx, sy);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, sx, sy));
        doc_pointer_move(doc.get(), 1, 0, sx + 30, sy);
        ASSERT_TRUE(doc_pointer_release(doc.get(), 1, 0, sx + 30, sy));
    }
};

TEST_F(FirstUndoTest, FirstStepAfterReadingUndoesByteForByte)
{
    // Round solids, a prism and a pyramid without attributes; a cylinder
    // whose attributes give no style, and a cone whose style leaves its
    // fill out.
    read("k00(1,0,0);k20(2,1,1);k26(3,2);kz3(4,2,3);k00(5,0,6);kz5(6,5,3);k00(7,-5,0);kz4(8,2,3);"
         "k00(9,2,0);k00(10,3,0);k00(11,3,1);k24(12,9,10,11);kz0(13,12,3);kz1(14,12,3);"
         "k20(15,9,1);kz3(16,15,3);kat(16,a07=\"1\");kz4(17,15,3);kat(17,a03=\"1,0,0,1\");");
    use("pointer_tool");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string before = figure_text(doc.get());
        drag_point(-5, 0);
        ASSERT_NE(before, figure_text(doc.get()));
        ASSERT_EQ(1, doc_undo(doc.get()));
        EXPECT_EQ(before, figure_text(doc.get()));
        doc_clear_history(doc.get());
    }
}

}  // namespace
