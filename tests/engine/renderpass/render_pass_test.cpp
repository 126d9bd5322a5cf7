// The render pass: the masks of the five passes, what each pass draws of
// the pointer feedback, the tool hint and the rubber band, which objects a
// pass lets through, and the per-tool emphasis of their styles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/composite_constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/constructors.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/style.h"
#include "kernel/tool_commands.h"
#include "render/draw_slots.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/render_cache.h"
#include "render/render_pass.h"
#include "support/layered_figure.h"
#include "support/recording_host.h"

namespace {

// In the order top, left, bottom, right. Most tests pass it both as the view and as the clip, so
// with the fixture's mapping a pass covers figure x from -10 to 30 and y from -20 to 20.
const int32_t kViewRect[4] = {0, 0, 400, 400};

class RenderPassTest : public LayeredFigureTest {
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
        // The host's rectangles count rows from the bottom of the view;
        // with the origin halfway up both conventions meet.
        fig->view_height = 400;
        host.attach(fig);
    }
    void TearDown() override
    {
        // The pass number is set without naming a figure, so it is put back to 0 here instead of
        // being left for the next test.
        gl_set_render_pass(0);
        LayeredFigureTest::TearDown();
    }

    // The five passes as the renderer entry runs them.
    void render_all(int player = 0)
    {
        // The number goes to both gl_set_render_pass and render_pass_mask and has to be the same
        // in both: the mask decides what is drawn, and the tests read the pass off each recorded
        // call. A failed assertion leaves only this helper, and the calling test carries on.
        for (int32_t pass = 0; pass < 5; ++pass) {
            gl_set_render_pass(pass);
            ASSERT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(pass, player, 0), fig, &host), 1) << pass;
        }
    }

    // The passes in which a slot was called, in call order.
    std::vector<int32_t> passes_of(int32_t slot) const
    {
        // One entry per call, not per distinct pass: a slot called twice in pass 2 gives two
        // entries of 2. Comparing the result with kPlanePasses therefore also proves exactly one
        // call in each of these passes.
        std::vector<int32_t> out;
        for (const RecordedCall* c : host.of_slot(slot))
            out.push_back(c->pass);
        return out;
    }

    RecordingHost host;
};

const std::vector<int32_t> kPlanePasses = {0, 1, 2, 3};
const std::vector<int32_t> kOverlayPass = {4};

// The player argument adds 0x200 and the arrows argument adds 0x400 to the pass's own bits: pass 2
// has 0x0130, and with both it becomes 0x0730. A pass outside 0 to 4 gives 0 even when both
// arguments are set.
TEST(RenderPassMask, PassesWithTheDocumentBits)
{
    const struct {
        int32_t pass;
        int player, arrows;
        uint32_t mask;
    } cases[] = {
        {0, 0, 0, 0x1150}, {1, 0, 0, 0x01B0}, {2, 0, 0, 0x0130}, {3, 0, 0, 0x0130}, {4, 0, 0, 0x200F},
        {0, 1, 0, 0x1350}, {4, 1, 0, 0x220F}, {4, 0, 1, 0x240F}, {2, 1, 1, 0x0730},
        {-1, 0, 0, 0},     {5, 1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render_pass_mask(c.pass, c.player, c.arrows), c.mask) << "pass " << c.pass;
}

TEST_F(RenderPassTest, PassWithAMissingArgumentAnswersZero)
{
    uint8_t flags[RF_COUNT] = {};
    const double area[4] = {0, 0, 10, 10};
    EXPECT_EQ(fig_render_pass(nullptr, flags, area, area), 0);
    EXPECT_EQ(fig_render_pass(fig, nullptr, area, area), 0);
    EXPECT_EQ(fig_render_pass(fig, flags, nullptr, area), 0);
    EXPECT_EQ(fig_render_pass(fig, flags, area, nullptr), 0);
    // The object list is only detached for one call and then put back. The last call repeats the
    // same arguments with the list in place and answers 1, so the missing list alone caused the 0.
    ObjectList* objects = fig->objects;
    fig->objects = nullptr;
    EXPECT_EQ(fig_render_pass(fig, flags, area, area), 0);
    fig->objects = objects;
    EXPECT_EQ(fig_render_pass(fig, flags, area, area), 1);
}

// The view rectangle becomes render_area and the clip becomes render_visible, both stored as x
// min, y min, x max, y max. For the clip, left 150 gives (150 - 100) / 10 = 5 and right 250 gives
// 15; rows 100 and 300 lie 100 pixels either side of the origin at 200, which gives y from -10 to
// 10.
TEST_F(RenderPassTest, FirstPassKeepsBothRectanglesInFigureUnits)
{
    const int32_t clip[4] = {100, 150, 300, 250};  // top, left, bottom, right
    // A marker value that no conversion here yields, so its survival through pass 1 shows that the
    // pass did not write the area.
    fig->render_area[0] = 99;
    gl_set_render_pass(1);
    ASSERT_EQ(fig_render(kViewRect, clip, render_pass_mask(1, 0, 0), fig, &host), 1);
    EXPECT_EQ(fig->render_area[0], 99) << "only the rebuilding pass keeps them";
    gl_set_render_pass(0);
    ASSERT_EQ(fig_render(kViewRect, clip, render_pass_mask(0, 0, 0), fig, &host), 1);
    const double want_area[4] = {-10, -20, 30, 20};
    const double want_visible[4] = {5, -10, 15, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(fig->render_area[i], want_area[i]) << i;
        EXPECT_DOUBLE_EQ(fig->render_visible[i], want_visible[i]) << i;
    }
}

// Serves as the user data of the outer render, which is how the draw callback below finds the
// figure again and reports what the inner call answered.
struct NestedProbe {
    Figure* fig;
    int answer;
};

// Runs in the middle of the outer render and calls fig_render again on the same figure. It is
// installed through a cast to the generic entry type, so the compiler does not check its
// signature: the parameters have to match what the point slot is called with.
void nested_render_point(void* user, double, double, const DrawStyle*, int32_t)
{
    NestedProbe* probe = static_cast<NestedProbe*>(user);
    probe->answer = fig_render(kViewRect, kViewRect, render_pass_mask(4, 0, 0), probe->fig, probe);
}

TEST_F(RenderPassTest, RenderInsideARenderIsRefused)
{
    // The callback runs only if a point is drawn. The third field of 1 makes this an overlay
    // point, which pass 4 draws.
    fig->feedback.point_count = 1;
    fig->feedback.points[0] = FeedbackPoint{1, 1, 1};
    // The answer starts at -1, so the 0 expected below means refused and cannot be mistaken for a
    // callback that never ran.
    NestedProbe probe{fig, -1};
    fig_set_draw_entry(fig, DRAW_POINT, reinterpret_cast<FigDrawEntry>(&nested_render_point));
    ASSERT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(4, 0, 0), fig, &probe), 1);
    EXPECT_EQ(probe.answer, 0);
    // The refused inner call must not disturb the outer one, which still leaves the guard at 0 and
    // the user data cleared when it returns.
    EXPECT_EQ(fig->render_guard, 0);
    EXPECT_EQ(fig->draw_table.user_data, nullptr);
}

// Each kind of feedback comes in with its overlay mark either set or clear. Unmarked items are
// drawn in passes 0 to 3 and marked ones only in pass 4, so no item appears in all five.
TEST_F(RenderPassTest, OverlayFeedbackOnlyInTheLastPass)
{
    FigFeedback& fb = fig->feedback;
    fb.point_count = 2;
    fb.points[0] = FeedbackPoint{1, 2, 0};
    fb.points[1] = FeedbackPoint{3, 4, 1};
    fb.wavy_count = 1;
    fb.wavy[0] = FeedbackWavy{0, 0, 1, 1, 1};
    FeedbackSegment plain{{0, 0}, {1, 0}, 0, 0};
    FeedbackSegment arrow_overlay{{0, 0}, {0, 1}, 1, 1};
    ASSERT_EQ(fig_add_feedback_segment(&plain, fig), 1);
    ASSERT_EQ(fig_add_feedback_segment(&arrow_overlay, fig), 1);
    render_all();

    std::vector<const RecordedCall*> points = host.of_slot(DRAW_POINT);
    // The plain point is drawn in four passes and the overlay point in one, which makes five
    // calls.
    ASSERT_EQ(points.size(), 5u);
    for (const RecordedCall* c : points) {
        // The first integer of a point call carries the overlay mark. It tells the two points
        // apart: (3, 4) lands on (130, 160) and the plain (1, 2) on (110, 180).
        bool overlay = c->ints.at(0) != 0;
        EXPECT_EQ(c->pass == 4, overlay) << RecordingHost::format(*c);
        EXPECT_EQ(c->values, overlay ? (std::vector<double>{130, 160}) : (std::vector<double>{110, 180}));
    }
    EXPECT_EQ(passes_of(DRAW_SEGMENT), kPlanePasses);
    EXPECT_EQ(passes_of(DRAW_ARROW_SEGMENT), kOverlayPass);
    EXPECT_EQ(passes_of(DRAW_WAVY_SEGMENT), kOverlayPass);
    EXPECT_EQ(host.of_slot(DRAW_ARROW_SEGMENT).at(0)->ints, std::vector<int32_t>{1});
}

// In the first row the style would leave nothing to see, so the pass raises point shape 0 to 1,
// arrow shape 0 to 2 and a pen of 0.25 to 1.0. In the second row the values are already usable and
// go through unchanged. The changes are made on a copy, as the last check of the loop shows.
TEST_F(RenderPassTest, FeedbackStyleGetsVisibleShapesAndPen)
{
    const struct {
        int32_t point, arrow;
        double pen;
        int32_t want_point, want_arrow;
        double want_pen;
    } cases[] = {
        {0, 0, 0.25, 1, 2, 1.0},
        {5, 3, 2.5, 5, 3, 2.5},
    };
    for (const auto& c : cases) {
        host.clear();
        fig_clear_feedback(fig);
        fig->feedback_style.pointshape = c.point;
        fig->feedback_style.arrowshape = c.arrow;
        fig->feedback_style.pensize = c.pen;
        fig->feedback_style.pencolor[0] = 0.5;
        fig->feedback.point_count = 1;
        fig->feedback.points[0] = FeedbackPoint{0, 0, 1};
        gl_set_render_pass(4);
        ASSERT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(4, 0, 0), fig, &host), 1);
        ASSERT_EQ(host.calls.size(), 1u);
        const DrawStyle& s = host.calls[0].style;
        EXPECT_EQ(s.pointshape, c.want_point);
        EXPECT_EQ(s.arrowshape, c.want_arrow);
        EXPECT_DOUBLE_EQ(s.pensize, c.want_pen);
        EXPECT_DOUBLE_EQ(s.pencolor[0], 0.5);
        EXPECT_EQ(fig->feedback_style.pointshape, c.point) << "the figure's own style stays";
    }
}

// The quad is split along the diagonal from corner 0 to corner 2, giving the triangles 0, 1, 2 and
// 0, 2, 3. The call records the four corners first and the six triangle corners after them, all in
// view pixels.
TEST_F(RenderPassTest, FilledQuadIsTwoTrianglesWithAnInnerDiagonalThenItsOutline)
{
    FigFeedback& fb = fig->feedback;
    fb.quad_present = 1;
    fb.quad_filled = 1;
    fb.quad[0] = Vec2{0, 0};
    fb.quad[1] = Vec2{2, 0};
    fb.quad[2] = Vec2{2, 1};
    fb.quad[3] = Vec2{0, 1};
    gl_set_render_pass(0);
    ASSERT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(0, 0, 0), fig, &host), 1);
    ASSERT_EQ(host.calls.size(), 2u);
    const RecordedCall& tri = host.calls[0];
    ASSERT_EQ(tri.slot, DRAW_TRIANGLES);
    const std::vector<double> corners = {100, 200, 120, 200, 120, 190, 100, 190};
    const std::vector<double> triangles = {100, 200, 120, 200, 120, 190, 100, 200, 120, 190, 100, 190};
    std::vector<double> want = corners;
    want.insert(want.end(), triangles.begin(), triangles.end());
    EXPECT_EQ(tri.values, want);
    // First come the lengths: 8 corner numbers, 12 triangle numbers and 6 edge marks. The marks
    // follow the edges of each triangle in turn, with 1 for a side of the quad and 0 for the
    // diagonal. Triangle 0, 1, 2 gives 1, 1, 0 because its last edge is the diagonal; triangle 0,
    // 2, 3 gives 0, 1, 1 because its first edge is.
    EXPECT_EQ(tri.ints, (std::vector<int32_t>{8, 12, 6, 1, 1, 0, 0, 1, 1}));
    const RecordedCall& outline = host.calls[1];
    ASSERT_EQ(outline.slot, DRAW_POLYLINE);
    std::vector<double> closed = corners;
    // The outline is an open polyline that repeats its first point, so four corners become five
    // points.
    closed.push_back(100);
    closed.push_back(200);
    EXPECT_EQ(outline.values, closed);

    // Without the fill no pass draws triangles, while the outline still comes once in each plane
    // pass.
    host.clear();
    fb.quad_filled = 0;
    render_all();
    EXPECT_EQ(passes_of(DRAW_TRIANGLES), std::vector<int32_t>{});
    EXPECT_EQ(passes_of(DRAW_POLYLINE), kPlanePasses);
}

TEST_F(RenderPassTest, HintAndSolidFeedback)
{
    FigFeedback& fb = fig->feedback;
    // Set so that the check on the hint's style means something: the hint must be drawn unfilled
    // although the feedback style is filled.
    fig->feedback_style.filled = 1;
    // 31 bytes are the 30 characters of the key and its terminating zero.
    fb.hint_key = static_cast<char*>(mem_dup("hint_view_object_rotation_axis", 31));
    fb.hint_x = 1;
    fb.hint_y = 1;
    fb.hint_width = 2;
    fb.hint_height = 4;
    fb.point3_count = 1;
    fb.points3[0] = Vec3{1, 1, 2};
    render_all();
    std::vector<const RecordedCall*> hints = host.of_slot(DRAW_HINT);
    ASSERT_EQ(hints.size(), 4u);
    EXPECT_EQ(hints[0]->text, "hint_view_object_rotation_axis");
    // The hint's position is the centre of its box. Around (1, 1), a width of 2 and a height of 4
    // reach from (0, -1) to (2, 3), which is x 100 to 120 and y 210 to 170 in view pixels. The
    // corners start at the lowest y in figure units and run round the box.
    EXPECT_EQ(hints[0]->values, (std::vector<double>{100, 210, 120, 210, 120, 170, 100, 170}));
    EXPECT_EQ(hints[0]->style.filled, 0);
    // The solid point is left out of pass 0, unlike the plane feedback, which is drawn there too.
    EXPECT_EQ(passes_of(DRAW_3D_POINT), (std::vector<int32_t>{1, 2, 3}));
    const RecordedCall* p3 = host.of_slot(DRAW_3D_POINT).at(0);
    // Depth is scaled like the plane axes but not shifted by an origin: z 2 becomes 20.
    EXPECT_EQ(p3->values, (std::vector<double>{110, 190, 20}));
    EXPECT_DOUBLE_EQ(p3->style.pencolor[0], 0.8);
    EXPECT_DOUBLE_EQ(p3->style.pencolor[3], 1.0);
}

// The sum of the three page channels decides the pen: above 1.5 it is black, otherwise white. The
// last two rows sit on either side of that limit: 0.5 three times gives exactly 1.5 and a white
// pen, and 1.51 gives a black one.
TEST_F(RenderPassTest, RubberBandContrastsWithThePage)
{
    const struct {
        double page[3];
        double pen;
    } cases[] = {
        {{1, 1, 1}, 0.0},
        {{0.1, 0.2, 0.3}, 1.0},
        {{0.5, 0.5, 0.5}, 1.0},
        {{0.5, 0.5, 0.51}, 0.0},
    };
    fig->feedback.band_on = 1;
    fig->feedback.band_a = Vec2{2, 1};
    fig->feedback.band_b = Vec2{1, 3};
    for (const auto& c : cases) {
        host.clear();
        for (int i = 0; i < 3; ++i)
            fig->back_color[i] = c.page[i];
        render_all();
        std::vector<const RecordedCall*> bands = host.of_slot(DRAW_HIGHLIGHT_RECT);
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0]->pass, 4);
        // The rectangle is a start point with a signed size, not a sorted box. From (2, 1) to (1,
        // 3) it starts at (120, 190) and extends by -10 and -20 pixels.
        EXPECT_EQ(bands[0]->values, (std::vector<double>{120, 190, -10, -20}));
        const DrawStyle& s = bands[0]->style;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(s.pencolor[i], c.pen) << c.page[0] + c.page[1] + c.page[2];
        EXPECT_DOUBLE_EQ(s.pencolor[3], 1.0);
        EXPECT_DOUBLE_EQ(s.pensize, 1.0);
        EXPECT_EQ(s.flags, 0x1u);
    }
}

TEST_F(RenderPassTest, ToolHintAtThePointerWhileTooltipsAreOn)
{
    ASSERT_EQ(fig_set_hint(fig, "hint_point", nullptr), 1);
    // The pointer is already in view pixels and reaches the tooltip unchanged; mapped like a
    // figure point, (42, 17) would land on (520, 30).
    fig->pointer.x = 42;
    fig->pointer.y = 17;
    fig->tooltip_mode = 1;
    render_all();
    std::vector<const RecordedCall*> tips = host.of_slot(DRAW_TOOLTIP);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->pass, 4);
    EXPECT_EQ(tips[0]->text, "hint_point");
    EXPECT_EQ(tips[0]->values, (std::vector<double>{42, 17}));

    host.clear();
    // The hint set above stays in the figure, so the missing call comes from the mode alone.
    fig->tooltip_mode = 0;
    render_all();
    EXPECT_TRUE(host.of_slot(DRAW_TOOLTIP).empty());
}

// ---- Which objects a pass lets through ---------------------------------------------------

struct ToolStub {
    // The services are plain function pointers with no room for test state, so the objects the
    // stubs answer for have to be static. VisibilityTest clears both in its SetUp, or a pointer
    // from an earlier test would remain.
    static FigObject* involved;
    static FigObject* candidate;
    static bool running(Figure*) { return true; }
    static bool is_involved(Figure*, FigObject* obj, int) { return obj == involved; }
    static bool is_candidate(Figure*, FigObject* obj) { return obj == candidate; }
};
FigObject* ToolStub::involved = nullptr;
FigObject* ToolStub::candidate = nullptr;

// Asks the visibility and style functions directly about one point, without rendering. The flags
// stand for a plane pass, and no tool is running until a test calls run_tool().
class VisibilityTest : public RenderPassTest {
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        plane[RF_PLANE] = 1;
        p = point(1, 1);
        ASSERT_NE(p, nullptr);
        // Has to follow the creation of the point, because it sets up the states of the objects
        // that exist by then. Tests that add objects of their own call it again.
        ASSERT_EQ(fig_init_all_object_states(fig), 1);
        ToolStub::involved = ToolStub::candidate = nullptr;
    }
    void run_tool()
    {
        // The figure gets the address of this member, so it has to belong to the fixture; a local
        // would be gone before the first visibility check.
        services = FigureServices{};
        services.tool_running = ToolStub::running;
        services.object_is_involved = ToolStub::is_involved;
        services.object_is_pending_candidate = ToolStub::is_candidate;
        fig->services = &services;
    }
    bool visible() { return render_object_visible(fig, p, plane); }

    uint8_t plane[RF_COUNT] = {};
    FigObject* p = nullptr;
    FigureServices services{};
};

TEST_F(VisibilityTest, PointBelongsToThePlanePasses)
{
    EXPECT_TRUE(visible());
    uint8_t overlay[RF_COUNT] = {};
    // All these bits together do not replace the missing RF_PLANE: a point is let through by the
    // plane bit only.
    overlay[RF_OVERLAY] = overlay[RF_TEXTS] = overlay[RF_WIDGETS] = overlay[RF_SOLIDS] = 1;
    EXPECT_FALSE(render_object_visible(fig, p, overlay));
    EXPECT_FALSE(render_object_visible(nullptr, p, plane));
    EXPECT_FALSE(render_object_visible(fig, nullptr, plane));
    EXPECT_FALSE(render_object_visible(fig, p, nullptr));
}

// The pointer tool keeps a hidden object out. TOOL_CMD_MASK shows it whether or not it is locked
// for editing, while TOOL_CMD_MASK_UNLOCKED shows it only as long as it is not locked.
TEST_F(VisibilityTest, HiddenObjectShowsUnderTheMaskTools)
{
    ASSERT_EQ(fig_set_object_masked(fig, p, 1), 1);
    const struct {
        int32_t tool;
        bool edit_locked;
        bool visible;
    } cases[] = {
        {TOOL_CMD_POINTER, false, false},
        {TOOL_CMD_MASK, false, true},
        {TOOL_CMD_MASK, true, true},
        {TOOL_CMD_MASK_UNLOCKED, false, true},
        {TOOL_CMD_MASK_UNLOCKED, true, false},
    };
    for (const auto& c : cases) {
        fig->current_tool = c.tool;
        ASSERT_EQ(fig_set_object_editlock(fig, p, c.edit_locked ? 1 : 0), 1);
        // Confirms that the lock really changed; otherwise the rows that differ only in the lock
        // would compare the same state twice.
        ASSERT_EQ(fig_is_edit_locked(fig, p) != 0, c.edit_locked);
        EXPECT_EQ(visible(), c.visible) << "tool " << c.tool << " locked " << c.edit_locked;
    }
}

// The steps build on one another: the translator permissions stay set to the end, so the last
// check shows that a designated object appears even under the profile that blocks revealing.
TEST_F(VisibilityTest, RevealedOrDesignatedHiddenObjectShows)
{
    ASSERT_EQ(fig_set_object_masked(fig, p, 1), 1);
    EXPECT_FALSE(visible());
    fig->revealed = 1;
    EXPECT_TRUE(visible());
    fig->permissions = PERMISSIONS_TRANSLATOR;
    EXPECT_FALSE(visible()) << "the translator profile reveals texts only";
    fig->revealed = 0;
    p->state |= STATE_DESIGNATED;
    EXPECT_TRUE(visible());
}

// A running tool is not enough to bring out a ghost; the tool must also report the object as
// involved. That report outranks the hidden state too, as the last step shows.
TEST_F(VisibilityTest, GhostNeverShowsUnlessTheToolWorksWithIt)
{
    p->state |= STATE_GHOST;
    EXPECT_FALSE(visible());
    run_tool();
    EXPECT_FALSE(visible());
    ToolStub::involved = p;
    EXPECT_TRUE(visible());
    ASSERT_EQ(fig_set_object_masked(fig, p, 1), 1);
    EXPECT_TRUE(visible()) << "the tool's own objects show even hidden";
}

// The object is both involved and a pending candidate. Involvement alone would show it, as in the
// ghost test, so the candidate answer has to win.
TEST_F(VisibilityTest, PointAboutToBeReplacedIsLeftOut)
{
    run_tool();
    ToolStub::involved = p;
    ToolStub::candidate = p;
    EXPECT_FALSE(visible());
}

// Only p is put into the container. The segment mid disappears because p is one of its two ends,
// while q, the other end, stays visible.
TEST_F(VisibilityTest, ObjectInAReducedContainerIsLeftOutWithWhatIsBuiltOnIt)
{
    FigObject* anchor = point(5, 5);
    FigObject* container = placed(obj_create_container_1pt(list, anchor));
    FigObject* q = point(6, 6);
    FigObject* mid = placed(obj_create_segment(list, p, q));
    ASSERT_NE(container, nullptr);
    ASSERT_NE(mid, nullptr);
    ASSERT_EQ(fig_init_all_object_states(fig), 1);
    ASSERT_EQ(obj_container_add(container, p), 1);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(render_object_visible(fig, mid, plane));
    // Of the last three arguments the second reduces the container and the third makes it opaque.
    // Either one hides the segment, and clearing all of them brings it back.
    ASSERT_EQ(obj_set_container_state(container, 0, 1, 0), 1);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(render_object_visible(fig, mid, plane));
    EXPECT_TRUE(render_object_visible(fig, q, plane));
    ASSERT_EQ(obj_set_container_state(container, 0, 0, 1), 1);
    EXPECT_FALSE(render_object_visible(fig, mid, plane)) << "opaque";
    ASSERT_EQ(obj_set_container_state(container, 0, 0, 0), 1);
    EXPECT_TRUE(render_object_visible(fig, mid, plane));
}

TEST_F(VisibilityTest, NestedCompositeIsDrawnWithItsOwner)
{
    FigObject* outer = placed(obj_create_group(list));
    FigObject* inner = placed(obj_create_group(list));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(fig_init_all_object_states(fig), 1);
    EXPECT_TRUE(render_object_visible(fig, inner, plane));
    // The link is set by hand, without adding the group to its owner, and is removed again before
    // the teardown.
    inner->composite = outer;
    EXPECT_FALSE(render_object_visible(fig, inner, plane));
    EXPECT_TRUE(render_object_visible(fig, outer, plane));
    inner->composite = nullptr;
}

// ---- Emphasis of the style ---------------------------------------------------------------

TEST_F(VisibilityTest, StyleMarksOfTheObjectState)
{
    const struct {
        uint32_t in;
        bool hovered;
        uint32_t out;
    } cases[] = {
        {0x80000, false, 0x80001},
        {0x2, false, 0x2},
        {0x40, true, 0x0},
        {0x10, true, 0x50},
    };
    // Without hover, 0x80000 adds the 0x1 mark and 0x2 stays as it is. Hovering flips 0x40 instead
    // of setting it: 0x10 becomes 0x50, but a style that already has 0x40 loses it, so the hovered
    // object looks different either way.
    for (const auto& c : cases) {
        DrawStyle style{};
        style.flags = c.in;
        fig->hover_object = c.hovered ? p : nullptr;
        ASSERT_EQ(render_adjust_style(fig, p, &style), 1);
        EXPECT_EQ(style.flags, c.out) << std::hex << c.in;
    }
    fig->hover_object = nullptr;
    DrawStyle style{};
    EXPECT_EQ(render_adjust_style(nullptr, p, &style), 0);
    EXPECT_EQ(render_adjust_style(fig, nullptr, &style), 0);
    EXPECT_EQ(render_adjust_style(fig, p, nullptr), 0);
}

// Only under the grid tool is the 0x2 mark of an involved object exchanged for 0x10: 0x8 with 0x2
// is 0xA and becomes 0x18. The 0x8 bit is kept.
TEST_F(VisibilityTest, GridToolTurnsItsHiddenPicksIntoProvisionalOnes)
{
    run_tool();
    ToolStub::involved = p;
    DrawStyle style{};
    style.flags = 0x8 | 0x2;
    fig->current_tool = TOOL_CMD_POINTER;
    ASSERT_EQ(render_adjust_style(fig, p, &style), 1);
    EXPECT_EQ(style.flags, 0xAu);
    fig->current_tool = TOOL_CMD_GRID;
    ASSERT_EQ(render_adjust_style(fig, p, &style), 1);
    EXPECT_EQ(style.flags, 0x18u);
}

TEST_F(VisibilityTest, OnlySolidsInTheThreeDimensionalViewTakeDepth)
{
    const struct {
        int32_t kind;
        bool depth;
    } cases[] = {
        {KIND_PRISM, true},          {KIND_REGULAR_POLYHEDRON, true}, {KIND_MACRO_PYRAMID, true},
        {KIND_NET, true},            {KIND_POLYHEDRON_FACET, true},   {KIND_CYLINDER, true},
        {KIND_CONE, false},          {KIND_SPHERE, false},            {KIND_FREE_MODEL3D, false},
    };
    for (const auto& c : cases) {
        // Built without parents, as the answer is expected to follow from kind, state and view
        // alone. The object is deleted at the end of each round.
        FigObject* solid = obj_new(obj_record_size(512, c.kind), list, c.kind, 0, nullptr);
        ASSERT_NE(solid, nullptr);
        fig->view_3d = 0;
        EXPECT_FALSE(render_solid_takes_depth(solid, fig)) << c.kind;
        fig->view_3d = 1;
        EXPECT_EQ(render_solid_takes_depth(solid, fig), c.depth) << c.kind;
        // The tangram state lets cones and spheres take depth as well; of the kinds listed only
        // the free 3D model still does not.
        solid->state |= STATE_TANGRAM;
        EXPECT_EQ(render_solid_takes_depth(solid, fig), c.kind != KIND_FREE_MODEL3D) << c.kind;
        ASSERT_EQ(obj_delete(list, &solid, nullptr, nullptr), 1);
    }
    // The 3D view is still on from the last round of the loop, so the point is refused for its
    // kind and not for the view, until the block pattern state admits it.
    EXPECT_FALSE(render_solid_takes_depth(p, fig));
    p->state |= STATE_BLOCK_PATTERN;
    EXPECT_TRUE(render_solid_takes_depth(p, fig));
    EXPECT_FALSE(render_solid_takes_depth(nullptr, fig));
    EXPECT_FALSE(render_solid_takes_depth(p, nullptr));
}

}  // namespace

namespace {

// ---- The walk over the figure's objects --------------------------------------------------

class WalkTest : public RenderPassTest {
protected:
    void SetUp() override
    {
        RenderPassTest::SetUp();
        p = point(1, 2);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(fig_init_all_object_states(fig), 1);
    }
    FigObject* p = nullptr;
};

// The point at (1, 2) lands on x = 100 + 10 and y = 200 - 20 in each plane pass.
TEST_F(WalkTest, PlaneObjectsAreDrawnInThePlanePassesAtTheirViewPixels)
{
    render_all();
    EXPECT_EQ(passes_of(DRAW_POINT), kPlanePasses);
    for (const RecordedCall* c : host.of_slot(DRAW_POINT))
        EXPECT_EQ(c->values, (std::vector<double>{110, 180}));
    EXPECT_EQ(fig->draw_order.order_valid, 0) << "the last pass frees the order";
}

// The selection itself stays in the figure throughout. Only the 0x1 mark in the drawn style
// depends on the tool, and the point is drawn four times in every case.
TEST_F(WalkTest, SelectionShowsUnderThePointerToolOnly)
{
    ASSERT_EQ(fig_select_object(fig, p, 1), 1);
    const struct {
        int32_t tool;
        bool selected;
    } cases[] = {{TOOL_CMD_POINTER, true}, {TOOL_CMD_MASK, false}, {TOOL_CMD_CALCULATOR, false}};
    for (const auto& c : cases) {
        host.clear();
        fig->current_tool = c.tool;
        render_all();
        std::vector<const RecordedCall*> points = host.of_slot(DRAW_POINT);
        ASSERT_EQ(points.size(), 4u) << c.tool;
        for (const RecordedCall* call : points)
            EXPECT_EQ((call->style.flags & 0x1) != 0, c.selected) << "tool " << c.tool;
    }
}

TEST_F(WalkTest, HiddenObjectIsDrawnOnlyUnderTheMaskTool)
{
    ASSERT_EQ(fig_set_object_masked(fig, p, 1), 1);
    render_all();
    EXPECT_TRUE(host.of_slot(DRAW_POINT).empty());
    fig->current_tool = TOOL_CMD_MASK;
    render_all();
    ASSERT_EQ(passes_of(DRAW_POINT), kPlanePasses);
    // Being let through by the tool does not make the object look normal: it still carries the 0x2
    // mark of a hidden one.
    EXPECT_NE(host.of_slot(DRAW_POINT)[0]->style.flags & 0x2, 0u) << "drawn as hidden";
}

}  // namespace

namespace {

// ---- Plane geometry kept for one repaint --------------------------------------------------

// The point moves between passes, which no repaint does: what a later pass
// draws then shows whether it was computed again or handed out from the
// calls kept in pass 0.
class RenderCacheTest : public WalkTest {
protected:
    // Closes the cache before the base class takes the figure down, which also covers a test that
    // stopped at a failed assertion with the cache open. After a test that closed it itself, this
    // is a second call.
    void TearDown() override
    {
        render_cache_end(fig);
        WalkTest::TearDown();
    }
    // The extra bits are added to the pass's own mask, which lets a test render the same pass with
    // different drawing bits.
    void pass(int32_t number, uint32_t extra = 0)
    {
        gl_set_render_pass(number);
        ASSERT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(number, 0, 0) | extra, fig, &host), 1);
    }
    // The host gathers calls over several passes, so the last point belongs to the latest pass
    // that drew one. Without any point the result is empty and fails the comparison instead of
    // reading past the list.
    std::vector<double> last_point() const
    {
        std::vector<const RecordedCall*> points = host.of_slot(DRAW_POINT);
        return points.empty() ? std::vector<double>{} : points.back()->values;
    }
};

TEST_F(RenderCacheTest, LaterPlanePassesRepeatTheCallsOfPassZero)
{
    ASSERT_EQ(render_cache_begin(fig), 1);
    EXPECT_EQ(render_cache_begin(fig), 0) << "a nested repaint keeps the open cache";
    pass(0);
    *obj_point_coords(p) = {3, 4};
    // The point now stands at (3, 4), which would be (130, 160); the old (110, 180) can only come
    // from the kept calls.
    pass(1);
    EXPECT_EQ(last_point(), (std::vector<double>{110, 180})) << "handed out from pass 0";
    // Other drawing bytes (arrows on lines) cannot take the kept calls.
    pass(2, 0x400);
    EXPECT_EQ(last_point(), (std::vector<double>{130, 160}));
    // Pass 2 computed its own calls but did not replace the kept ones: this pass has the usual
    // bits again and still gets the position of pass 0.
    pass(3);
    EXPECT_EQ(last_point(), (std::vector<double>{110, 180}));
    render_cache_end(fig);
    EXPECT_EQ(fig->render_cache, nullptr);
    pass(1);
    EXPECT_EQ(last_point(), (std::vector<double>{130, 160})) << "without a cache every pass computes";
}

TEST_F(RenderCacheTest, KeptCallsCarryTheirStyleAndEveryArgument)
{
    FigObject* q = point(-2, 3);
    FigObject* s = placed(obj_create_segment(list, p, q));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(fig_init_all_object_states(fig), 1);
    // The selection puts a mark on the segment's style, so a replay that lost the style would show
    // up in the log.
    ASSERT_EQ(fig_select_object(fig, s, 1), 1);
    ASSERT_EQ(render_cache_begin(fig), 1);
    pass(0);
    const std::string first = host.log(false);
    // Cleared so that the second log holds pass 3 alone and can be compared with pass 0 as a
    // whole.
    host.clear();
    pass(3);
    EXPECT_EQ(host.log(false), first);
    // Two empty logs would be equal as well; this makes sure the segment was among the calls
    // compared.
    EXPECT_NE(first.find("draw_segment"), std::string::npos);
}

}  // namespace
