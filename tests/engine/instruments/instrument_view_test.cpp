// What the view is told about the virtual instruments: each one's points in
// view pixels and the key of the pick it waits for, handed to the host's
// slot for that instrument in its own pass; the measurement transfer's
// arrow; and the foot of the perpendicular that places the set square.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/figure_services.h"
#include "kernel/constructors.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/number_constructors.h"
#include "kernel/polygon_constructors.h"
#include "kernel/util.h"
#include "render/draw_slots.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/instrument_keys.h"
#include "render/render_pass.h"
#include "support/layered_figure.h"
#include "support/recording_host.h"
#include "tools/instrument_hints.h"
#include "tools/tool_engine.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"
#include "tools/transfer_direction.h"

namespace {

const int32_t kViewRect[4] = {0, 0, 400, 400};

// One instrument call in the form the tests compare: the slot, the points as a flat x, y list in
// view pixels, and the key turned back from its integer code into text.
struct Shown {
    int32_t slot;
    std::vector<double> values;
    const char* key;
};

class InstrumentView : public LayeredFigureTest {
protected:
    void SetUp() override
    {
        LayeredFigureTest::SetUp();
        ASSERT_EQ(doc_install_figure_services(fig), 1);
        // Figure (x, y) lands on view (100 + 10 x, 200 - 10 y).
        fig->y_down = 1;
        fig->zoom = 1.0;
        fig->px_per_unit_x = fig->px_per_unit_y = 10.0;
        fig->screen_origin_x = 100;
        fig->screen_origin_y = 200;
        fig->view_height = 400;
        host.attach(fig);
        record = fig->tool;
    }
    void TearDown() override
    {
        // The record was taken from fig->tool, so it is reset before the base fixture tears down.
        // shown() leaves the render pass at whichever one it drew last, so that is put back to 0
        // too.
        tool_reset(record);
        gl_set_render_pass(0);
        LayeredFigureTest::TearDown();
    }
    void use(int32_t command, int32_t engine)
    {
        fig->current_tool = command;
        // A failed ASSERT in a helper leaves only the helper: the test that called it carries on.
        ASSERT_EQ(tool_set_engine_tool(engine, record), 1);
    }
    // The position is in figure units, not view pixels: (2, 1) shows up as (120, 190).
    void pointer_at(double x, double y)
    {
        record->pointer_x = x;
        record->pointer_y = y;
        record->pointer_valid = 1;
    }
    // A pick is held among the tool's inputs, a hover as the candidate under the pointer. The
    // instruments show both, and the key tells how far the picks have come.
    void pick(FigObject* obj) { ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_INPUTS, obj, 0), 1); }
    void hover(FigObject* obj) { ASSERT_EQ(tool_hold_object(record, TOOL_ROLE_CANDIDATE, obj, 0), 1); }
    // The instrument calls of one render pass.
    std::vector<Shown> shown(int32_t pass)
    {
        // Earlier passes must not be counted, so the recording starts empty. The pass is then
        // given twice, to gl_set_render_pass and in the mask for fig_render, and the two must
        // agree.
        host.clear();
        gl_set_render_pass(pass);
        EXPECT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(pass, 0, 0), fig, &host), 1);
        std::vector<Shown> out;
        for (const RecordedCall& c : host.calls) {
            // The range test relies on the instruments' slots being numbered in one run, from the
            // compass hint to the instrument hint, with the ruler and the protractor between them.
            if (c.slot < DRAW_COMPASS_HINT || c.slot > DRAW_INSTRUMENT_HINT)
                continue;
            // The first integer is the key's code and the last the number of doubles, so two
            // points give 4. These checks are EXPECTs because ASSERT needs a function that returns
            // void.
            EXPECT_EQ(c.ints.size(), 2u);
            EXPECT_EQ(c.ints.back(), int32_t(c.values.size())) << "twice the point count";
            EXPECT_TRUE(c.has_style);
            EXPECT_EQ(c.style.pensize, 1.0);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(c.style.pencolor[i], 1.0);
                EXPECT_EQ(c.style.fillcolor[i], 1.0);
            }
            EXPECT_EQ(c.style.flags, 0u);
            // Code 0 stands for no key and gives a null name, which then fails the text comparison
            // in expect_one.
            out.push_back({c.slot, c.values, render_instrument_key_name(c.ints.empty() ? 0 : c.ints[0])});
        }
        return out;
    }
    void expect_one(int32_t pass, int32_t slot, const std::vector<double>& values, const char* key)
    {
        std::vector<Shown> s = shown(pass);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].slot, slot);
        // Doubles are compared exactly, so callers pass points whose pixels come out exact.
        // Positions with roots in them need EXPECT_NEAR instead.
        EXPECT_EQ(s[0].values, values);
        EXPECT_STREQ(s[0].key, key);
    }

    RecordingHost host;
    ToolRecord* record = nullptr;
};

TEST_F(InstrumentView, TheCompassSpansItsRadiusInTheSolidsPass)
{
    use(138, 85);
    pointer_at(2, 1);
    FigObject* three = obj_create_freenumber(list, 3.0);
    pick(three);
    EXPECT_TRUE(shown(0).empty()) << "the compass shows with the 3D objects, not in the plane";
    // The pointer at (2, 1) gives (120, 190), and the picked number 3 opens the compass by 3 * 10
    // = 30 pixels to the right, to (150, 190).
    expect_one(1, DRAW_COMPASS_HINT, {120, 190, 150, 190}, "virtual_compass_pick_circle");
    // The reset lets go of the number but leaves the compass in use: the next hints are expected
    // without another use().
    tool_reset(record);
    // A picked point and nothing under the pointer: a closed compass.
    pick(point(3, 4));
    expect_one(1, DRAW_COMPASS_HINT, {130, 160, 130, 160}, "virtual_compass_pick_circle");
    tool_reset(record);
    hover(point(-1, 2));
    // With only a hovered point there is one point and no radius yet: (-1, 2) lands on (90, 180),
    // and the key asks for the centre.
    expect_one(1, DRAW_COMPASS_HINT, {90, 180}, "virtual_compass_pick_center");
}

TEST_F(InstrumentView, TheSweepingCompassReachesThePointerOnItsCircle)
{
    use(138, 85);
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    // Runs one pointer event through the tool engine, as opposed to pick() and hover(), which fill
    // the record directly. Without the commit, the step's previews stay in the record for the hint
    // to read.
    auto event = [&](double x, double y, std::vector<FigObject*> under, bool commit) {
        PointerInput input = {};
        input.position = {x, y};
        input.candidate_count = int32_t(under.size());
        input.candidates = under.empty() ? nullptr : under.data();
        tool_engine_step(list, record, &input, 0);
        if (commit)
            tool_commit(nullptr, list, record);
    };
    event(0, 0, {a}, true);
    event(4, 0, {b}, true);
    // The compass ends on the circle, not at the pointer: a and b are 4 apart, so towards (0, 5)
    // the circle is met at (0, 4), which is (100, 160) in the view. The pointer itself would be at
    // (100, 150).
    event(0, 5, {}, false);
    expect_one(1, DRAW_COMPASS_HINT, {100, 200, 100, 160}, "virtual_compass_pick_circle");
    // Without a circle among the previews the compass cannot be placed.
    tool_clear_role(TOOL_ROLE_PREVIEWS, record, 1);
    char* key = nullptr;
    // Starts at a value other than 0, so that the check below proves the refused call wrote the
    // count.
    int32_t count = 9;
    Vec2 points[INSTR_MAX_POINTS];
    EXPECT_EQ(instr_compass_hint(record, &key, &count, points), 0);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(InstrumentView, EachInstrumentShowsItsPicks)
{
    FigObject* x = point(0, 0);
    FigObject* a = point(4, 0);
    FigObject* b = point(0, 3);
    // Picks are held in order and the candidate follows as the last point. With x and a picked and
    // b hovered, the protractor gets three points, hence six values, while its key still names the
    // pick of b.
    const struct {
        const char* name;
        int32_t command, engine;
        std::vector<FigObject*> picks;
        FigObject* candidate;
        int32_t slot;
        std::vector<double> values;
        const char* key;
    } cases[] = {
        {"ruler start", 139, 86, {}, b, DRAW_RULER_HINT, {100, 170}, "virtual_ruler_pick_startpoint"},
        {"ruler end", 139, 86, {x}, a, DRAW_RULER_HINT, {100, 200, 140, 200}, "virtual_ruler_pick_endpoint"},
        {"protractor vertex", 140, 87, {}, x, DRAW_PROTRACTOR_HINT, {100, 200}, "virtual_protractor_pick_X_point"},
        {"protractor first arm", 140, 87, {x}, a, DRAW_PROTRACTOR_HINT, {100, 200, 140, 200},
         "virtual_protractor_pick_A_point"},
        {"protractor both arms", 140, 87, {x, a}, b, DRAW_PROTRACTOR_HINT, {100, 200, 140, 200, 100, 170},
         "virtual_protractor_pick_B_point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.command, c.engine);
        for (FigObject* obj : c.picks)
            pick(obj);
        hover(c.candidate);
        EXPECT_TRUE(shown(1).empty()) << "these show in the plane's pass";
        expect_one(0, c.slot, c.values, c.key);
        // The points are shared by the rows, so the picks of one row must be dropped before the
        // next.
        tool_reset(record);
    }
}

TEST_F(InstrumentView, StepsWithNothingToShowDrawNothing)
{
    char* key = nullptr;
    int32_t count = 0;
    Vec2 points[INSTR_MAX_POINTS];
    // The ruler with its start and nothing else: it ran, and shows nothing.
    use(139, 86);
    pick(point(1, 1));
    // The ruler takes its point buffer first, unlike the other computations called here, which
    // take it last.
    EXPECT_EQ(instr_ruler_hint(points, record, &key, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(key, nullptr);
    EXPECT_TRUE(shown(0).empty());
    tool_reset(record);
    // The protractor with all three points picked has nothing left to show.
    use(140, 87);
    pick(point(0, 0));
    pick(point(1, 0));
    pick(point(0, 1));
    // A hovered fourth point must not bring the hint back once the three picks are made.
    hover(point(2, 2));
    EXPECT_EQ(instr_protractor_hint(record, &key, &count, points), 0);
    EXPECT_EQ(key, nullptr);
    EXPECT_TRUE(shown(0).empty());
    tool_reset(record);
    // Each computation answers for its own instrument only.
    EXPECT_EQ(instr_compass_hint(record, &key, &count, points), 0);
    // A null record is accepted and answered with 0.
    EXPECT_EQ(instr_set_square_hint(nullptr, &key, &count, points), 0);
}

TEST_F(InstrumentView, TheSetSquareLiesAgainstTheLineAtTheFoot)
{
    use(141, 88);
    pointer_at(1, 1);
    // With no line the set square lies level: from the pointer at (110, 190) to one unit, 10
    // pixels, to its right.
    expect_one(0, DRAW_INSTRUMENT_HINT, {110, 190, 120, 190}, "virtual_triangle_draft_no_line");
    // Against the line y = x / 2 + 1, at the foot of the perpendicular from
    // the pointer (1, 4): (2, 2), and one unit along it.
    FigObject* line = placed(obj_create_line2pts(list, point(0, 1), point(2, 2)));
    hover(line);
    // The line's direction is (2, 1), of length sqrt(5), so one unit along it adds (2 / s5, 1 /
    // s5). From the foot at (120, 180) the second point comes to about (128.94, 175.53).
    const double s5 = std::sqrt(5.0);
    const double fx = 2.0, fy = 2.0;
    pointer_at(1, 4);
    std::vector<Shown> s = shown(0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_STREQ(s[0].key, "virtual_triangle_draft_pick_line");
    const double expected[] = {100 + 10 * fx, 200 - 10 * fy, 100 + 10 * (fx + 2 / s5), 200 - 10 * (fy + 1 / s5)};
    ASSERT_EQ(s[0].values.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s[0].values[i], expected[i], 1e-9) << i;
    tool_reset(record);
    // The line picked, the point under the pointer places it.
    pick(line);
    hover(point(1, 4));
    // The pointer is moved well away from the hovered point, so the unchanged expected values hold
    // only if the point, not the pointer, places the set square.
    pointer_at(7, 7);
    s = shown(0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_STREQ(s[0].key, "virtual_triangle_draft_pick_point");
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s[0].values[i], expected[i], 1e-9) << i;
}

// The foot from the definition, in the coordinates of the basis (u, v) at o.
Vec2 foot_in_basis(Vec2 a, Vec2 b, Vec2 c, Vec2 u, Vec2 v, Vec2 o)
{
    // The basis vectors must not be parallel, or this is zero and the division below fails. For
    // the test's u and v it is 2 * 1.5 + 0.5 * 0.5 = 3.25.
    const double det = u.x * v.y - u.y * v.x;
    // Solves p - o = s * u + t * v by Cramer's rule. For p = (1, 2) and o = (1, -1) the difference
    // is (0, 3), giving s = 1.5 / 3.25 and t = 6 / 3.25.
    auto to = [&](Vec2 p) {
        const double dx = p.x - o.x, dy = p.y - o.y;
        return Vec2{(dx * v.y - dy * v.x) / det, (u.x * dy - u.y * dx) / det};
    };
    const Vec2 fa = to(a), fb = to(b), fc = to(c);
    const Vec2 ab = {fb.x - fa.x, fb.y - fa.y};
    // The share of the way from a to b at which the foot lies, with lengths and angles measured in
    // basis coordinates. For the plain case it is (4 * 2 - 3 * 2) / 25 = 0.08, so the foot is
    // (1.32, 1.76). a and b must differ.
    const double t = (ab.x * (fc.x - fa.x) + ab.y * (fc.y - fa.y)) / (ab.x * ab.x + ab.y * ab.y);
    const Vec2 f = {fa.x + t * ab.x, fa.y + t * ab.y};
    return Vec2{o.x + f.x * u.x + f.y * v.x, o.y + f.x * u.y + f.y * v.y};
}

TEST(PerpendicularFoot, MatchesTheDefinitionAlsoUnderACoordinateFrame)
{
    const Vec2 a = {1, 2}, b = {5, -1}, c = {3, 4};
    const Vec2 e1 = {1, 0}, e2 = {0, 1}, origin = {0, 0};
    const Vec2 u = {2, 0.5}, v = {-0.5, 1.5}, o = {1, -1};
    Vec2 foot = {};
    ASSERT_EQ(instr_perpendicular_foot(&a, &b, &c, &foot), 1);
    const Vec2 plain = foot_in_basis(a, b, c, e1, e2, origin);
    EXPECT_NEAR(foot.x, plain.x, 1e-12);
    EXPECT_NEAR(foot.y, plain.y, 1e-12);
    ASSERT_EQ(geo_push_frame(&u, &v, &o), 1);
    // The answer is kept and checked after the pop: an ASSERT failing here would leave the test
    // with the frame still pushed.
    const int framed_answer = instr_perpendicular_foot(&a, &b, &c, &foot);
    geo_pop_frame();
    ASSERT_EQ(framed_answer, 1);
    const Vec2 framed = foot_in_basis(a, b, c, u, v, o);
    EXPECT_NEAR(foot.x, framed.x, 1e-12);
    EXPECT_NEAR(foot.y, framed.y, 1e-12);
    // Guards against a frame that changes nothing: the framed foot is about (0.72, 2.21) against
    // the plain (1.32, 1.76), some 0.76 apart.
    EXPECT_GT(std::hypot(framed.x - plain.x, framed.y - plain.y), 0.1) << "the frame's metric decides the foot";
    EXPECT_EQ(instr_perpendicular_foot(&a, &a, &c, &foot), 0) << "no line through one point";
}

TEST_F(InstrumentView, TheTransferArrowOnAPolygonFollowsItsEdges)
{
    FigObject* corners[] = {point(0, 0), point(4, 0), point(0, 3)};
    FigObject* triangle = placed(obj_create_polygon(list, 3, corners));
    fig->current_tool = 57;
    ASSERT_EQ(tool_set_engine_tool(21, record), 1);
    // Each arrow is one unit, 10 pixels, long. Forwards from (4, 0) the edge runs to (0, 3), in
    // direction (-0.8, 0.6), so the arrow ends at (132, 194). Backwards from the first corner it
    // runs up the closing edge towards (0, 3), ending at (100, 190).
    const struct {
        const char* name;
        Vec2 start;
        int32_t backwards;
        std::vector<double> values;
    } cases[] = {
        {"mid-edge, forwards", {2, 0}, 0, {120, 200, 130, 200}},
        {"at a vertex, forwards: the edge that starts there", {4, 0}, 0, {140, 200, 132, 194}},
        {"at a vertex, backwards: the edge that ends there", {4, 0}, 1, {140, 200, 130, 200}},
        {"at the first vertex, backwards: the last edge", {0, 0}, 1, {100, 200, 100, 190}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pick(triangle);
        hover(point(c.start.x, c.start.y));
        // 0 sends the arrow along the order of the corners, 1 against it.
        record->transfer_with_direction = c.backwards;
        host.clear();
        gl_set_render_pass(0);
        ASSERT_EQ(fig_render(kViewRect, kViewRect, render_pass_mask(0, 0, 0), fig, &host), 1);
        std::vector<const RecordedCall*> arrows = host.of_slot(DRAW_ARROW_SEGMENT);
        ASSERT_EQ(arrows.size(), 1u);
        ASSERT_EQ(arrows[0]->values.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(arrows[0]->values[i], c.values[i], 1e-9) << i;
        tool_reset(record);
    }
}

TEST(InstrumentKeys, CodesFollowTheListAndComeBackAsTheirKeys)
{
    EXPECT_EQ(render_instrument_key_code("virtual_compass_pick_center"), 1);
    EXPECT_EQ(render_instrument_key_code("virtual_protractor_pick_X_point"), 6);
    EXPECT_EQ(render_instrument_key_code("virtual_triangle_draft_no_line"), 11);
    // A name outside the list gives 0, the same as null, so 0 can never be a real key's code.
    EXPECT_EQ(render_instrument_key_code("virtual_compass_tool"), 0);
    EXPECT_EQ(render_instrument_key_code(nullptr), 0);
    // The round trip also shows that the names differ: two codes sharing one name could not both
    // come back.
    for (int32_t code = 1; code <= 11; ++code)
        EXPECT_EQ(render_instrument_key_code(render_instrument_key_name(code)), code);
    EXPECT_EQ(render_instrument_key_name(0), nullptr);
    EXPECT_EQ(render_instrument_key_name(12), nullptr);
}

}  // namespace
