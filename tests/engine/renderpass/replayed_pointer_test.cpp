// The sequence player's virtual pointer in the render pass: drawn once a
// frame, over everything, where the player's hook says, and nowhere when
// the hook says nothing plays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/figure.h"
#include "render/draw_slots.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/render_pass.h"
#include "support/layered_figure.h"
#include "support/recording_host.h"

namespace {

const int32_t kViewRect[4] = {0, 0, 400, 400};

// What the test's stand-in for the player answers.
struct Replay {
    int playing = 0;
    double x = 0, y = 0;
};
// The hook receives only the figure and the output array, so the answer it gives has to sit in a
// global. SetUp resets it for each test.
Replay g_replay;

// Answers 0 and leaves the output untouched while nothing plays; otherwise it writes x and y in
// figure units and answers 1.
int replayed_pointer(Figure*, double* out)
{
    if (!g_replay.playing)
        return 0;
    out[0] = g_replay.x;
    out[1] = g_replay.y;
    return 1;
}

// SetUp installs the hook but does not attach the host. Each test does that itself, because one of
// them needs a host with a slot missing.
class ReplayedPointerTest : public LayeredFigureTest {
protected:
    void SetUp() override
    {
        LayeredFigureTest::SetUp();
        // Figure (x, y) lands on view (100 + 10 x, 200 - 10 y).
        fig->y_down = 1;
        fig->zoom = 1.0;
        fig->px_per_unit_x = fig->px_per_unit_y = 10.0;
        fig->screen_origin_x = 100;
        fig->screen_origin_y = 200;
        fig->view_height = 400;
        fig->document_hooks.replayed_pointer = replayed_pointer;
        g_replay = Replay{};
    }
    void TearDown() override
    {
        gl_set_render_pass(0);
        LayeredFigureTest::TearDown();
    }
    void render_all()
    {
        for (int32_t pass = 0; pass < 5; ++pass) {
            gl_set_render_pass(pass);
            ASSERT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(pass, 0, 0), fig, &host), 1) << pass;
        }
    }
    RecordingHost host;
};

TEST_F(ReplayedPointerTest, DrawnOnceInTheOverlayPassWhereThePlayerSays)
{
    host.attach(fig);
    // The position (3, 2) lands on (130, 180) in view pixels.
    g_replay = {1, 3.0, 2.0};
    render_all();
    auto cursors = host.of_slot(DRAW_CURSOR);
    ASSERT_EQ(cursors.size(), 1u);
    const RecordedCall& c = *cursors[0];
    EXPECT_EQ(c.pass, 4);
    // Stops the test before the two values are read by index.
    ASSERT_GE(c.values.size(), 2u);
    EXPECT_DOUBLE_EQ(c.values[0], 130.0);
    EXPECT_DOUBLE_EQ(c.values[1], 180.0);
    ASSERT_TRUE(c.has_style);
    EXPECT_DOUBLE_EQ(c.style.pensize, 3.0);
    // The pointer has a fixed pen of its own, partly transparent.
    const double pen[4] = {0.2, 0.2, 0.5, 0.6};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(c.style.pencolor[i], pen[i]) << i;
}

// Each row breaks one condition and keeps the others valid, so an empty cursor slot can be put
// down to that condition. The two bad positions test x and y separately.
TEST_F(ReplayedPointerTest, NotDrawnWithoutPlaybackSlotOrAFinitePosition)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        Replay replay;
        bool hook;
        // A bit set of the slots to leave out, with bit n standing for slot n. The shift is done
        // in 64 bits to match the type.
        uint64_t missing;
    } cases[] = {
        {"nothing plays", {0, 1, 1}, true, 0},
        {"no hook", {1, 1, 1}, false, 0},
        {"no cursor slot", {1, 1, 1}, true, uint64_t(1) << DRAW_CURSOR},
        {"not a number", {1, nan, 1}, true, 0},
        {"infinite", {1, 1, inf}, true, 0},
    };
    for (const auto& c : cases) {
        host.clear();
        // Attached anew for each row, so that the slot left out in one row is back in the next.
        host.attach(fig, c.missing);
        g_replay = c.replay;
        fig->document_hooks.replayed_pointer = c.hook ? replayed_pointer : nullptr;
        render_all();
        EXPECT_TRUE(host.of_slot(DRAW_CURSOR).empty()) << c.name;
    }
}

}  // namespace
