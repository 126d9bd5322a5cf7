// The measurement transfer tool shows, in grey, which way its length would
// go from the start point: along a segment from its first to its second
// point, backwards with the direction flag, and nothing without a start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/figure_services.h"
#include "kernel/constructors.h"
#include "kernel/number_constructors.h"
#include "render/draw_slots.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/render_pass.h"
#include "support/layered_figure.h"
#include "support/recording_host.h"
#include "tools/tool_record.h"

namespace {

const int32_t kViewRect[4] = {0, 0, 400, 400};

// Renders a small figure with a tool record attached and inspects the draw calls that a recording
// host collects. The view mapping is fixed in SetUp, so expected arrow ends can be worked out by
// hand.
class TransferArrow : public LayeredFigureTest {
protected:
    void SetUp() override
    {
        LayeredFigureTest::SetUp();
        ASSERT_EQ(doc_install_figure_services(fig), 1);
        // Figure (x, y) lands on view (100 + 10 x, 200 - 10 y).
        fig->y_down = 1;
        fig->zoom = 1.0;
        // Ten pixels to a unit with the origin at (100, 200): figure (4, 0) lands on view (140,
        // 200).
        fig->px_per_unit_x = fig->px_per_unit_y = 10.0;
        fig->screen_origin_x = 100;
        fig->screen_origin_y = 200;
        fig->view_height = 400;
        host.attach(fig);
        fig->current_tool = 57;
        tool_set_engine_tool(21, fig->tool);
    }
    void TearDown() override
    {
        // The render pass is not part of the fixture, so it is put back to 0 for whatever test
        // runs next.
        gl_set_render_pass(0);
        LayeredFigureTest::TearDown();
    }
    // Renders once and returns just the arrow segments of that render. The host is cleared first,
    // so calls from an earlier render do not count; read the pointers before calling this again.
    std::vector<const RecordedCall*> arrows()
    {
        host.clear();
        gl_set_render_pass(0);
        EXPECT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(0, 0, 0), fig, &host), 1);
        return host.of_slot(DRAW_ARROW_SEGMENT);
    }

    RecordingHost host;
};

TEST_F(TransferArrow, TheArrowFollowsTheSupportFromTheStartPoint)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* segment = placed(obj_create_segment(list, a, b));
    FigObject* number = obj_create_freenumber(list, 2.0);
    FigObject* start = point(1, 0);
    ToolRecord* record = fig->tool;
    EXPECT_TRUE(arrows().empty()) << "nothing picked";
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_INPUTS, number, 0), 1);
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_INPUTS, segment, 0), 1);
    EXPECT_TRUE(arrows().empty()) << "no start point yet";
    ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_CANDIDATE, start, 0), 1);
    // The start (1, 0) is view x 110. Forward the arrow ends at 120 and reversed at 100, so it is
    // 10 pixels long although the number held is 2.0.
    const struct {
        int32_t reversed;
        double end_x;
    } cases[] = {{0, 120.0}, {1, 100.0}};
    for (const auto& c : cases) {
        record->transfer_with_direction = c.reversed;
        std::vector<const RecordedCall*> drawn = arrows();
        ASSERT_EQ(drawn.size(), 1u) << c.reversed;
        EXPECT_EQ(drawn[0]->values, (std::vector<double>{110, 200, c.end_x, 200})) << c.reversed;
        ASSERT_TRUE(drawn[0]->has_style);
        EXPECT_EQ(drawn[0]->style.pensize, 2.0);
        EXPECT_EQ(drawn[0]->style.pencolor[0], 0.5);
        EXPECT_EQ(drawn[0]->style.pencolor[3], 1.0);
        EXPECT_EQ(drawn[0]->style.arrowshape, 1);
        EXPECT_EQ(drawn[0]->style.flags, 0u);
    }
    // The record still holds its three inputs; just the tool number changes, so the arrow must
    // depend on both.
    fig->current_tool = 46;
    EXPECT_TRUE(arrows().empty()) << "another tool";
    fig->current_tool = 57;
    tool_reset(record);
}

}  // namespace
