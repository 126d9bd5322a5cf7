// Arranging the selection: alignment and distribution against vectors
// computed here from the boxes, the units (shapes through their free
// points, tokens only with their container, a move lock blocking all),
// mirroring, nudging through the arrow keys as one undo step, and scatter
// with the unscatter that puts widgets back exactly, also across a page
// turn and a save.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/arrange.h"
#include "document/doc_arrange.h"
#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_xml_write.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/slider_kind.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "support/blank_document.h"
#include "support/test_lcg.h"

namespace {

// Ends a document through doc_delete rather than plain delete. Resetting a DocPtr runs it on the
// document held before, which is what lets a test call SetUp again within a loop.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// Tolerance for coordinates that went through arithmetic on both sides. Places that an unscatter
// should restore are mostly compared with exact equality instead.
constexpr double kEps = 1e-9;

// Gives a test a fresh document with a second page and a layer on it, plus short helpers to make,
// select and measure objects. Tests that loop over cases call SetUp themselves at the top of each
// pass, and every FigObject pointer from the pass before is dead from then on.
class Arrange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset deletes the document of an earlier pass, so fig points into freed memory until
        // it is set again at the end of SetUp.
        doc.reset(doc_create_blank(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc_append_page(doc.get()), 1);
        ASSERT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
        ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0));
        ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
        // Borrowed from the document. It is taken last, once the page and its layers have been
        // applied.
        fig = doc->figure;
    }

    // Hands back the object it registers, so a create call can be wrapped in place, even as an
    // argument to another create.
    FigObject* reg(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        fig_register_object(obj, fig);
        return obj;
    }
    FigObject* point(double x, double y) { return reg(obj_create_freepoint(fig->objects, x, y)); }
    // The position is the lower left corner: text(1, 2, 2, 1) has the box from x 1 to 3 and from y
    // 2 to 3.
    FigObject* text(double x, double y, double w, double h)
    {
        FigObject* t = reg(obj_create_freetext(fig->objects));
        const Vec2 at{x, y};
        EXPECT_EQ(txt_set_position(t, &at), 1);
        EXPECT_EQ(txt_set_size(t, w, h), 1);
        return t;
    }
    // Adds to the selection and clears nothing. A test that goes on to another selection must
    // deselect with a last argument of 0, or count the earlier objects in.
    void select(std::initializer_list<FigObject*> objects)
    {
        for (FigObject* obj : objects)
            fig_select_object(fig, obj, 1);
    }
    // Expects the object to have a box as a unit. It reads the live position, so a test that needs
    // the box from before a move must take a copy first.
    static ArrangeBox box(FigObject* obj)
    {
        ArrangeBox b{};
        EXPECT_EQ(arrange_unit_box(obj, &b, 0), 1);
        return b;
    }
    static Vec2 at(FigObject* p)
    {
        Vec2 v{};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    static Vec2 text_at(FigObject* t)
    {
        Vec2 v{};
        EXPECT_EQ(obj_get_text_position(t, &v), 1);
        return v;
    }
    // Two answers are involved: arrange_align returns 1 when it accepts the request, even if
    // nothing can move, while would_move tells whether anything had to. A locked selection
    // therefore gives 1 from the call and 0 from this helper.
    int align(int32_t mode)
    {
        ArrangeRequest request{1, 0, 0.0};
        EXPECT_EQ(arrange_align(mode, fig, &request), 1);
        return request.would_move;
    }

    DocPtr doc;
    // Not owned; it is valid as long as doc holds the same document, and SetUp renews it.
    Figure* fig = nullptr;
};

Vec2 centre_of(const ArrangeBox& b)
{
    return {(b.x_min + b.x_max) / 2.0, (b.y_min + b.y_max) / 2.0};
}

// ---- Alignment and distribution --------------------------------------------------------------

TEST_F(Arrange, EveryModeMovesEachBoxByTheVectorItsUnionGives)
{
    // The expected shift of a box b within the union u, written out here so that the engine's
    // result is checked against separate arithmetic. Y grows upwards, so the top is y_max. With
    // the units below, the union reaches up to 8 and the first text has its top at 1, so
    // ARRANGE_TOP lifts it by 7; the point at x = -2 sets the left edge, so ARRANGE_LEFT moves the
    // same text by -2.
    struct Case {
        int32_t mode;
        Vec2 (*vector)(const ArrangeBox& b, const ArrangeBox& u);
    } cases[] = {
        {ARRANGE_TOP, [](const ArrangeBox& b, const ArrangeBox& u) { return Vec2{0, u.y_max - b.y_max}; }},
        {ARRANGE_BOTTOM, [](const ArrangeBox& b, const ArrangeBox& u) { return Vec2{0, u.y_min - b.y_min}; }},
        {ARRANGE_LEFT, [](const ArrangeBox& b, const ArrangeBox& u) { return Vec2{u.x_min - b.x_min, 0}; }},
        {ARRANGE_RIGHT, [](const ArrangeBox& b, const ArrangeBox& u) { return Vec2{u.x_max - b.x_max, 0}; }},
        {ARRANGE_CENTRE_X,
         [](const ArrangeBox& b, const ArrangeBox& u) { return Vec2{(u.x_min + u.x_max - b.x_min - b.x_max) / 2, 0}; }},
        {ARRANGE_CENTRE_Y,
         [](const ArrangeBox& b, const ArrangeBox& u) { return Vec2{0, (u.y_min + u.y_max - b.y_min - b.y_max) / 2}; }},
    };
    for (const Case& c : cases) {
        // Each mode needs the starting layout again, since the mode before has moved the units.
        SetUp();
        std::vector<FigObject*> units = {text(0, 0, 2, 1), text(3, 5, 1, 3), point(-2, 7),
                                         reg(obj_create_segment(fig->objects, point(4, -1), point(6, 2)))};
        // The segment's two end points stay unselected; they have to move through the segment.
        for (FigObject* u : units)
            fig_select_object(fig, u, 1);
        // Taken before aligning, because both the expected vector and the final check start from
        // the old boxes.
        std::vector<ArrangeBox> before;
        for (FigObject* u : units)
            before.push_back(box(u));
        ArrangeBox all{};
        ASSERT_EQ(arrange_units_box(int32_t(units.size()), units.data(), &all, 0), 1);
        EXPECT_EQ(arrange_can_align(fig, c.mode), 1) << c.mode;
        EXPECT_EQ(align(c.mode), 1) << c.mode;
        // A unit is only shifted, so one vertical and one horizontal edge are enough to see both
        // components of the vector.
        for (size_t i = 0; i < units.size(); ++i) {
            const Vec2 v = c.vector(before[i], all);
            const ArrangeBox after = box(units[i]);
            EXPECT_NEAR(after.x_min, before[i].x_min + v.x, kEps) << "mode " << c.mode << " unit " << i;
            EXPECT_NEAR(after.y_max, before[i].y_max + v.y, kEps) << "mode " << c.mode << " unit " << i;
        }
        EXPECT_EQ(arrange_can_align(fig, c.mode), 0) << "aligned once, mode " << c.mode << " has nothing left";
    }
}

TEST_F(Arrange, DistributionSpacesCentresEvenlyBetweenTheOuterUnits)
{
    for (int32_t mode : {ARRANGE_DISTRIBUTE_X, ARRANGE_DISTRIBUTE_Y}) {
        SetUp();
        // One body serves both axes; by_x picks the coordinate that is spread, and the other one
        // must stay as it was.
        const bool by_x = mode == ARRANGE_DISTRIBUTE_X;
        // Listed out of order: the sort by centre decides which stay.
        std::vector<FigObject*> units = {text(1, 1, 2, 2), text(0, 0, 1, 1), text(9, 9, 2, 2), point(2.5, 2.5),
                                         text(5, 7, 4, 1)};
        for (FigObject* u : units)
            fig_select_object(fig, u, 1);
        // Sorted as a copy with the engine's own order, so that index k below is the rank of a
        // unit by its centre. The selection itself keeps the unsorted order.
        std::vector<FigObject*> sorted = units;
        arrange_sort_units(int32_t(sorted.size()), sorted.data(), by_x);
        std::vector<Vec2> centres;
        for (FigObject* u : sorted)
            centres.push_back(centre_of(box(u)));
        EXPECT_EQ(align(mode), 1);
        const double first = by_x ? centres.front().x : centres.front().y;
        const double last = by_x ? centres.back().x : centres.back().y;
        for (size_t k = 0; k < sorted.size(); ++k) {
            const Vec2 c = centre_of(box(sorted[k]));
            // The outer centres are fixed and the rest divide the distance between them. By x the
            // centres are 0.5, 2, 2.5, 7 and 10, so the step is 9.5 / 4 = 2.375 and the wanted
            // places are 0.5, 2.875, 5.25, 7.625 and 10.
            const double want = first + double(k) / double(sorted.size() - 1) * (last - first);
            EXPECT_NEAR(by_x ? c.x : c.y, want, kEps) << "mode " << mode << " unit " << k;
            EXPECT_NEAR(by_x ? c.y : c.x, by_x ? centres[k].y : centres[k].x, kEps) << "the other axis stays";
        }
    }
}

TEST_F(Arrange, PartsCases)
{
    // A text and a segment on free points: aligning left moves the points.
    FigObject* a = point(4, 0);
    FigObject* b = point(6, 1);
    FigObject* seg = reg(obj_create_segment(fig->objects, a, b));
    FigObject* t = text(1, 3, 2, 1);
    select({t, seg});
    // The text's left edge at 1 is the union's, and the segment starts at 4, so the segment shifts
    // by -3: its points go from 4 and 6 to 1 and 3, and the text stays.
    EXPECT_EQ(align(ARRANGE_LEFT), 1);
    EXPECT_NEAR(at(a).x, 1.0, kEps);
    EXPECT_NEAR(at(b).x, 3.0, kEps);
    EXPECT_NEAR(text_at(t).x, 1.0, kEps);

    // One move-locked unit blocks all.
    FigObject* u = text(10, 0, 1, 1);
    // The text and the segment are still selected, so the locked unit joins two that could move.
    select({u});
    ASSERT_EQ(fig_set_object_movelock(fig, u, 1), 1);
    // Checks that the lock took effect before relying on it; otherwise the checks below would say
    // nothing about locks, and the else branch reports that.
    if (fig_is_move_locked(fig, u)) {
        // The tops differ (the text t ends at 4, u at 1), so without the lock there would be
        // something to align.
        EXPECT_EQ(arrange_can_align(fig, ARRANGE_TOP), 0);
        EXPECT_EQ(align(ARRANGE_TOP), 0);
        EXPECT_NEAR(text_at(t).y, 3.0, kEps);
        EXPECT_NEAR(at(a).y, 0.0, kEps);
    } else {
        ADD_FAILURE() << "the lock is not in force";
    }
}

TEST_F(Arrange, ThreeEqualCentresDistributeNowhere)
{
    // All three centres lie on (1, 1). First and last centre coincide, so the step is 0 and each
    // wanted place is the present one, although the boxes differ in size.
    FigObject* units[] = {text(0, 0, 2, 2), text(0.5, 0.5, 1, 1), point(1, 1)};
    select({units[0], units[1], units[2]});
    for (int32_t mode : {ARRANGE_DISTRIBUTE_X, ARRANGE_DISTRIBUTE_Y}) {
        EXPECT_EQ(arrange_can_align(fig, mode), 0);
        EXPECT_EQ(align(mode), 0);
    }
    EXPECT_NEAR(text_at(units[1]).x, 0.5, kEps);
}

TEST_F(Arrange, MirrorAcrossTheYAxisReflectsTheBoxCentre)
{
    // The centre (2, 2.5) goes to (-2, 2.5) and the width of 2 is kept, so the box runs from -3 to
    // -1 while its y range does not change. The text is moved, not turned round.
    FigObject* t = text(1, 2, 2, 1);
    select({t});
    // The same query serves arrows and mirrors, told apart by the type.
    EXPECT_EQ(arrange_can_nudge(ARRANGE_MIRROR_Y_AXIS, fig), 1);
    EXPECT_EQ(arrange_mirror(ARRANGE_MIRROR_Y_AXIS, fig), 1);
    const ArrangeBox b = box(t);
    EXPECT_NEAR(b.x_min, -3.0, kEps);
    EXPECT_NEAR(b.x_max, -1.0, kEps);
    EXPECT_NEAR(b.y_min, 2.0, kEps);
    EXPECT_EQ(arrange_mirror(ARRANGE_UP, fig), 0) << "only types 5 and 6 mirror";
}

TEST_F(Arrange, ATokenMovesOnlyWithItsContainer)
{
    // Placed one right of and one below the corner that the container gets next, then attached to
    // it.
    FigObject* token = point(1, -1);
    FigObject* container = reg(obj_create_freecontainer(fig->objects));
    const Vec2 corner{0, 0};
    ASSERT_EQ(obj_set_container_position(container, &corner), 1);
    ASSERT_EQ(obj_set_container_size(container, 4, 4), 1);
    ASSERT_EQ(obj_container_attach(container, token), 1);
    FigObject* t = text(10, 5, 1, 1);

    // Leaves the text as the one unit of this selection, and a single unit is already aligned with
    // itself.
    select({token, t});
    EXPECT_EQ(arrange_can_align(fig, ARRANGE_LEFT), 0) << "the token is no unit by itself";
    const Vec2 token_before = at(token);

    // The token stays selected beside its container. It must still shift by 7 and not by 14, so it
    // may not be counted a second time.
    fig_select_object(fig, container, 1);
    EXPECT_EQ(align(ARRANGE_RIGHT), 1);
    Vec2 p{};
    ASSERT_EQ(obj_get_container_position(container, &p), 1);
    // The text's right side is at 11 and the container is 4 wide, so its position has to become 7.
    EXPECT_NEAR(p.x, 7.0, kEps) << "the container's right side meets the text's";
    EXPECT_NEAR(at(token).x, token_before.x + 7.0, 1e-6) << "its token went with it";
    EXPECT_NEAR(text_at(t).x, 10.0, kEps);
}

TEST_F(Arrange, EachPieceMovesOnceAndAUniformShapeKeepsItsShape)
{
    // A segment listed with its own end point moves that point once.
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* seg = reg(obj_create_segment(fig->objects, a, b));
    // The point a is reached twice, as a selected object and as an end of the segment. Moving it
    // for both would put it at 1.0 instead of 0.5.
    select({seg, a});
    EXPECT_EQ(arrange_nudge_by(fig, ARRANGE_UP, 0.5), 1);
    EXPECT_NEAR(at(a).y, 0.5, kEps);
    EXPECT_NEAR(at(b).y, 0.5, kEps);

    // One vertex of a uniform triangle brings the other two.
    fig_select_object(fig, seg, 0);
    // Clears the selection of the first half, so that the vertex below is the one selected object
    // and a can serve as the bystander checked at the end.
    fig_select_object(fig, a, 0);
    FigObject* v[] = {point(5, 0), point(7, 0), point(6, 2)};
    FigObject* tri = reg(obj_create_polygon(fig->objects, 3, v));
    // The flag is set straight on the state. It is what makes the two unselected vertices follow
    // the nudged one.
    tri->state |= STATE_UNIFORM;
    select({v[0]});
    EXPECT_EQ(arrange_nudge_by(fig, ARRANGE_RIGHTWARDS, 1.0), 1);
    EXPECT_NEAR(at(v[0]).x, 6.0, kEps);
    EXPECT_NEAR(at(v[1]).x, 8.0, kEps);
    EXPECT_NEAR(at(v[2]).x, 7.0, kEps);
    EXPECT_NEAR(at(a).y, 0.5, kEps) << "unselected";
}

TEST_F(Arrange, AMemberBringsItsWholeGroup)
{
    // The group's box starts at the text's left edge, 4, and the other text's at 1. The group
    // therefore shifts by -3, which takes the text to 1 and the point from 7 to 4.
    FigObject* t = text(4, 0, 2, 1);
    FigObject* p = point(7, 3);
    FigObject* group = reg(obj_create_group(fig->objects));
    ASSERT_EQ(obj_link_member(group, t), 1);
    ASSERT_EQ(obj_link_member(group, p), 1);
    FigObject* other = text(1, 5, 1, 1);
    // Selects the member and not the group; the group has to be found from its member.
    select({t, other});
    EXPECT_EQ(align(ARRANGE_LEFT), 1);
    EXPECT_NEAR(text_at(t).x, 1.0, kEps);
    EXPECT_NEAR(at(p).x, 4.0, kEps) << "the unselected member went with its group";
    EXPECT_NEAR(text_at(other).x, 1.0, kEps);
}

TEST_F(Arrange, APointAndItsLabelNudgeTogether)
{
    FigObject* p = point(2, 3);
    FigObject* label = reg(obj_create_gluetext(fig->objects, 1, &p));
    // Brings the label's position up to date before it is read, as the later comparison starts
    // from it.
    obj_recompute(label);
    Vec2 before{};
    ASSERT_EQ(obj_get_text_position(label, &before), 1);
    select({p, label});
    EXPECT_EQ(arrange_nudge_by(fig, ARRANGE_RIGHTWARDS, 1.0), 1);
    EXPECT_NEAR(at(p).x, 3.0, kEps) << "the point moved";
    // The label is placed from its point, so it is recomputed before reading. Had the nudge also
    // moved the label by itself, the difference could come out as 2 instead of 1.
    obj_recompute(label);
    EXPECT_NEAR(text_at(label).x, before.x + 1.0, kEps) << "and its label followed once";
}

TEST_F(Arrange, BadRequestsMoveNothing)
{
    FigObject* t = text(0, 0, 1, 1);
    text(3, 3, 1, 1);
    select({t});
    // The step of 0.0 does not matter to an alignment, but makes the first nudge below invalid.
    ArrangeRequest request{1, 0, 0.0};
    EXPECT_EQ(arrange_align(0, fig, &request), 0);
    EXPECT_EQ(arrange_align(9, fig, &request), 0);
    EXPECT_EQ(arrange_align(1, nullptr, &request), 0);
    EXPECT_EQ(arrange_align(1, fig, nullptr), 0);
    EXPECT_EQ(arrange_nudge(fig, ARRANGE_UP, &request), 0) << "a step of 0";
    request.step = -1.0;
    EXPECT_EQ(arrange_nudge(fig, ARRANGE_UP, &request), 0);
    // NaN compares false with every number, so a check written as step <= 0 would let it pass; it
    // needs to be refused in its own right.
    request.step = NAN;
    EXPECT_EQ(arrange_nudge(fig, ARRANGE_UP, &request), 0);
    EXPECT_EQ(arrange_nudge(fig, 7, &request), 0);
    EXPECT_EQ(arrange_scatter_run(fig, nullptr), 0);
    EXPECT_NEAR(text_at(t).x, 0.0, kEps);
    EXPECT_NEAR(text_at(t).y, 0.0, kEps);
}

// Random selections: when the test form says nothing would move, the
// applying form moves nothing either.
TEST_F(Arrange, ATestFormThatSaysStillMeansStill)
{
    // A fixed seed, so a failure names a round that can be run again with the same objects.
    Lcg lcg{59};
    for (int round = 0; round < 60; ++round) {
        SetUp();
        std::vector<FigObject*> objects;
        const int n = 1 + lcg.below(4);
        // Putting all objects of a round on one spot makes edges coincide, so that the answer
        // "nothing would move" comes up often. At (1, 2), for instance, point, text and segment
        // share the left edge 1.
        const bool same_spot = lcg.below(2) == 0;
        for (int i = 0; i < n; ++i) {
            const double x = same_spot ? 1.0 : lcg.below(20) / 4.0, y = same_spot ? 2.0 : lcg.below(20) / 4.0;
            switch (lcg.below(3)) {
            case 0: objects.push_back(point(x, y)); break;
            case 1: objects.push_back(text(x, y, same_spot ? 1.0 : 0.5 + lcg.below(4), 1.0)); break;
            default: objects.push_back(reg(obj_create_segment(fig->objects, point(x, y), point(x + 1, y)))); break;
            }
            fig_select_object(fig, objects.back(), 1);
        }
        // Runs two steps past the last alignment mode; those two stand for the mirrors.
        for (int32_t mode = ARRANGE_TOP; mode <= ARRANGE_DISTRIBUTE_Y + 2; ++mode) {
            const bool align_mode = mode <= ARRANGE_DISTRIBUTE_Y;
            // Maps the extra steps to mirror types: ARRANGE_DISTRIBUTE_Y + 1 gives
            // ARRANGE_MIRROR_X_AXIS and the next step the type after it. For alignment modes the
            // value is not used.
            const int32_t type = mode - ARRANGE_DISTRIBUTE_Y + ARRANGE_MIRROR_X_AXIS - 1;
            const int can = align_mode ? arrange_can_align(fig, mode) : arrange_can_nudge(type, fig);
            // Modes that would move something are skipped and not applied, so the layout stays put
            // for the modes that follow.
            if (can)
                continue;
            std::vector<ArrangeBox> before;
            for (FigObject* o : objects)
                before.push_back(box(o));
            if (align_mode)
                align(mode);
            else
                arrange_mirror(type, fig);
            for (size_t i = 0; i < objects.size(); ++i) {
                const ArrangeBox after = box(objects[i]);
                // Sums the shift on both axes, so movement in either direction counts.
                EXPECT_LT(std::fabs(after.x_min - before[i].x_min) + std::fabs(after.y_min - before[i].y_min), 1e-4)
                    << "round " << round << " mode " << mode;
            }
        }
    }
}

// ---- Arrow keys ------------------------------------------------------------------------------

TEST_F(Arrange, AnArrowKeyNudgesByATenthAsOneUndoStep)
{
    // The step is the shift of one press. The test presses once and repeats once, so UP takes the
    // point from (1, 2) to (1, 2.2).
    struct Case {
        int32_t key;
        Vec2 step;
    } cases[] = {{ENGINE_KEY_UP, {0, 0.1}}, {ENGINE_KEY_DOWN, {0, -0.1}}, {ENGINE_KEY_LEFT, {-0.1, 0}},
                 {ENGINE_KEY_RIGHT, {0.1, 0}}};
    for (const Case& c : cases) {
        SetUp();
        FigObject* a = point(1, 2);
        FigObject* t = text(3, 4, 1, 1);
        select({a, t});
        // Drops the steps recorded so far, so that an empty history after one undo proves that
        // press and repeat were recorded together.
        doc_clear_history(doc.get());
        // The arrows nudge with the pointer tool in hand; the next test shows another tool leaving
        // them alone.
        ASSERT_EQ(fig->current_tool, TOOL_CMD_POINTER);
        EXPECT_TRUE(doc_key_press(doc.get(), c.key, 0)) << c.key;
        EXPECT_TRUE(doc_key_press(doc.get(), c.key, 1)) << "held: repeated";
        doc_key_release(doc.get(), c.key, 0);
        EXPECT_NEAR(at(a).x, 1 + 2 * c.step.x, kEps);
        EXPECT_NEAR(at(a).y, 2 + 2 * c.step.y, kEps);
        EXPECT_NEAR(text_at(t).x, 3 + 2 * c.step.x, kEps);
        EXPECT_NEAR(text_at(t).y, 4 + 2 * c.step.y, kEps);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        // The undo rebuilds the figure: its objects are found again.
        Vec2 p{};
        // The point was created first and so heads the list. The pointers a and t must not be used
        // after the undo.
        FigObject* first = fig->objects->first;
        ASSERT_EQ(obj_get_point(first, &p), 1);
        EXPECT_NEAR(p.x, 1.0, kEps) << "press and repeat are one step";
        EXPECT_NEAR(p.y, 2.0, kEps);
        EXPECT_EQ(doc_can_undo(doc.get()), 0);
    }
}

TEST_F(Arrange, ArrowKeysLeaveOtherToolsAlone)
{
    FigObject* a = point(1, 2);
    select({a});
    // The tool is set directly, with the selection still in place, so the tool alone makes the key
    // press go unhandled.
    fig->current_tool = TOOL_CMD_NUMBER_COPY;
    EXPECT_FALSE(doc_key_press(doc.get(), ENGINE_KEY_UP, 0));
    doc_key_release(doc.get(), ENGINE_KEY_UP, 0);
    EXPECT_NEAR(at(a).y, 2.0, kEps);
}

// Each widget family answers its own box about its position (media and
// models centred on it, tables and sliders hanging below it) and moves by
// its own setter, so that aligning two of them lines up those boxes.
TEST_F(Arrange, WidgetsBoxAndMoveByTheirFamilysRule)
{
    // One widget family: how to create it, put it somewhere with a size, and read both back. The
    // flag centred says whether its position is the centre of the box or the upper left corner.
    struct Case {
        const char* name;
        FigObject* (*create)(ObjectList*);
        int (*place)(FigObject*, Vec2, double, double);
        int (*position)(FigObject*, Vec2*);
        int (*size)(FigObject*, double*, double*);
        bool centred;
    };
    const Case cases[] = {
        {"media", obj_create_freemedia,
         [](FigObject* o, Vec2 p, double w, double h) {
             // The size is set only if the position was accepted, and 1 means that both were.
             return obj_set_media_position(o, &p, 0) && obj_set_media_size(o, w, h) ? 1 : 0;
         },
         obj_get_media_position, obj_get_media_size, true},
        {"model", obj_create_freemodel3,
         [](FigObject* o, Vec2 p, double w, double h) {
             return obj_set_model3_position(o, &p, 0) && obj_set_model3_size(o, w, h) ? 1 : 0;
         },
         obj_get_model3_position, obj_get_model3_size, true},
        {"table", obj_create_freecellarray,
         [](FigObject* o, Vec2 p, double w, double h) {
             return obj_set_cellarray_position(o, &p) && obj_set_cellarray_size(o, w, h) ? 1 : 0;
         },
         obj_get_cellarray_position, obj_get_cellarray_size, false},
        {"slider", obj_create_freeslider,
         [](FigObject* o, Vec2 p, double w, double h) {
             return obj_set_slider_position(o, &p) && obj_set_slider_size(o, w, h) ? 1 : 0;
         },
         obj_get_slider_position, obj_get_slider_size, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* w = reg(c.create(fig->objects));
        ASSERT_EQ(c.place(w, {2.0, 3.0}, 4.0, 2.0), 1);
        double width = 0.0, height = 0.0;
        // Read back from the widget, so the box is held against the size it really has and not the
        // one asked for.
        ASSERT_EQ(c.size(w, &width, &height), 1);
        ASSERT_GT(width, 0.0);
        const ArrangeBox b = box(w);
        EXPECT_NEAR(b.x_max - b.x_min, width, kEps);
        EXPECT_NEAR(b.y_max - b.y_min, height, kEps);
        // With position (2, 3) and a size of 4 by 2, a centred box spans x 0 to 4 and y 2 to 4,
        // and a hanging one x 2 to 6 and y 1 to 3.
        const Vec2 anchor = c.centred ? centre_of(b) : Vec2{b.x_min, b.y_max};
        EXPECT_NEAR(anchor.x, 2.0, kEps);
        EXPECT_NEAR(anchor.y, 3.0, kEps);

        // Lies left of the widget, so the alignment has to move the widget and leave the point.
        FigObject* p = point(-5.0, 10.0);
        select({w, p});
        EXPECT_EQ(align(ARRANGE_LEFT), 1);
        Vec2 now{};
        ASSERT_EQ(c.position(w, &now), 1);
        // The shift takes the left edge to -5. At a width of 4, a centred widget goes from x = 2
        // to -3, a hanging one to -5.
        EXPECT_NEAR(now.x, 2.0 - (b.x_min + 5.0), kEps);
        EXPECT_NEAR(now.y, 3.0, kEps);
        EXPECT_NEAR(box(w).x_min, -5.0, kEps);
        // The figure is shared by all four families, so the finished pair leaves the selection
        // before the next one is measured.
        fig_select_object(fig, w, 0);
        fig_select_object(fig, p, 0);
    }
}

// ---- Scatter ---------------------------------------------------------------------------------

struct Placed {
    // An object with the position it was given, kept to tell later whether it stands there again.
    FigObject* obj;
    Vec2 position;
};

// Adds random widgets and an exact check of their places to the Arrange fixture.
class Scatter : public Arrange {
protected:
    // Random overlapping texts and buttons near the middle of the page.
    std::vector<Placed> overlapping(Lcg& lcg, int n)
    {
        std::vector<Placed> placed;
        for (int i = 0; i < n; ++i) {
            // Both coordinates lie within one unit square, so widgets this size tend to overlap,
            // though a given draw need not. Callers ask arrange_can_scatter first where that
            // matters.
            const Vec2 p{lcg.below(100) / 100.0, lcg.below(100) / 100.0};
            FigObject* obj = nullptr;
            if (lcg.below(3) == 0) {
                obj = reg(obj_create_button_icon(fig->objects));
                EXPECT_EQ(obj_set_button_position(obj, &p), 1);
            } else {
                obj = text(p.x, p.y, 1.0 + lcg.below(3), 0.5 + lcg.below(2));
            }
            fig_select_object(fig, obj, 1);
            placed.push_back({obj, p});
        }
        return placed;
    }
    // Asks for a text position first and a button position next; an object that has neither does
    // not count as standing. The comparison is exact because an unscatter should put back the
    // stored numbers, not compute them again.
    static bool stands(const Placed& p)
    {
        Vec2 now{};
        if (!obj_get_text_position(p.obj, &now) && !obj_get_button_position(p.obj, &now))
            return false;
        return now.x == p.position.x && now.y == p.position.y;
    }
    static bool all_stand(const std::vector<Placed>& placed)
    {
        for (const Placed& p : placed)
            if (!stands(p))
                return false;
        return true;
    }
};

TEST_F(Scatter, TwoTextsGoOnACircleThroughTheCornerFromOneHundredTwentyDegrees)
{
    FigObject* a = text(0, 0, 2, 1);
    FigObject* b = text(1, 0, 2, 1);
    select({a, b});
    ASSERT_EQ(arrange_can_scatter(fig), 1);
    // The 0 scatters at once; with 1 the widgets glide apart, as the menu test further down uses
    // it.
    ASSERT_EQ(doc_scatter(doc.get(), 0), 1);
    EXPECT_TRUE(doc_is_scattered(doc.get()));
    EXPECT_EQ(arrange_can_scatter(fig), 0) << "disabled while scattered";
    // Union (0, 0)-(3, 1): centre (1.5, 0.5), radius to the corner.
    const double r = std::hypot(1.5, 0.5);
    for (int k = 0; k < 2; ++k) {
        // Two widgets stand half a turn apart, starting at 120 degrees, so at 120 and 300. With r
        // about 1.581, the centre of a lands near (0.709, 1.869).
        const double theta = k * M_PI + 2.0 * M_PI / 3.0;
        const Vec2 c = centre_of(box(k == 0 ? a : b));
        EXPECT_NEAR(c.x, 1.5 + r * std::cos(theta), kEps) << k;
        EXPECT_NEAR(c.y, 0.5 + r * std::sin(theta), kEps) << k;
    }
    ASSERT_EQ(doc_unscatter(doc.get(), 0), 1);
    EXPECT_FALSE(doc_is_scattered(doc.get()));
    EXPECT_EQ(text_at(a).x, 0.0);
    EXPECT_EQ(text_at(b).x, 1.0);
    EXPECT_EQ(text_at(b).y, 0.0);
}

TEST_F(Scatter, UnscatterRestoresRandomWidgetsExactlyDirectlyAfterAPageTurnAndASave)
{
    Lcg lcg{7};
    // The ways back: 0 calls the unscatter, 1 turns the page, 2 writes the document. In the last
    // two nothing here asks for the unscatter; it has to come with the operation.
    for (int how = 0; how < 3; ++how) {
        for (int round = 0; round < 8; ++round) {
            SetUp();
            if (how == 1) {
                ASSERT_EQ(doc_append_page(doc.get()), 1);
                // Starts from page 1, so that going to page 2 later really leaves the page with
                // the scattered widgets.
                ASSERT_TRUE(doc_goto_page(doc.get(), 1, 0));
            }
            std::vector<Placed> placed = overlapping(lcg, 2 + lcg.below(5));
            if (!arrange_can_scatter(fig))
                continue;
            ASSERT_EQ(doc_scatter(doc.get(), 0), 1);
            // Makes sure that something was moved, or the final check would hold without any
            // unscatter.
            EXPECT_FALSE(all_stand(placed));
            switch (how) {
            case 0: doc_unscatter(doc.get(), 0); break;
            case 1: ASSERT_TRUE(doc_goto_page(doc.get(), 2, 0)); break;
            default: {
                int32_t length = 0;
                char* text_out = nullptr;
                // The written text is not examined, just freed; what counts is the state that
                // writing leaves the document in.
                ASSERT_EQ(io_write_document(doc.get(), &length, &text_out, 0, 0, 0, 0, 1, 0), 1);
                mem_free(text_out);
                break;
            }
            }
            EXPECT_FALSE(doc_is_scattered(doc.get())) << how;
            EXPECT_TRUE(all_stand(placed)) << "how " << how << " round " << round;
        }
    }
}

TEST_F(Scatter, ScatterIsOneUndoStepAndDeletingAScatteredObjectForgetsIt)
{
    FigObject* a = text(0, 0, 2, 1);
    FigObject* b = text(1, 0, 2, 1);
    FigObject* c = text(0.5, 0.2, 2, 1);
    select({a, b, c});
    doc_clear_history(doc.get());
    ASSERT_EQ(doc_scatter(doc.get(), 0), 1);
    ASSERT_EQ(fig->scattered_count, 3);
    // Takes c out of the figure's list of scattered objects, so the unscatter below deals with a
    // and b alone.
    fig_forget_object(c, fig);
    EXPECT_EQ(fig->scattered_count, 2) << "a removed object leaves the list";
    ASSERT_EQ(doc_unscatter(doc.get(), 0), 1);
    EXPECT_EQ(text_at(a).x, 0.0);
    EXPECT_EQ(text_at(b).x, 1.0);
}

}  // namespace

namespace {

// A place that cannot be remembered is not left: the widget stays where it
// is, and the unscatter still brings back every other one.
TEST_F(Scatter, AWidgetWhosePlaceCannotBeKeptStays)
{
    FigObject* a = text(0, 0, 2, 1);
    FigObject* b = text(1, 0, 2, 1);
    select({a, b});
    // Lets the first allocation of the scatter fail. That is the one for a; b's place is kept, as
    // the count of 1 shows.
    mem_fail_after(0);
    // Called on the figure directly, without the undo step that doc_scatter adds, so the failing
    // allocation falls within the scatter itself.
    arrange_scatter(fig, 0);
    // Switches the failure off before anything else allocates.
    mem_fail_after(-1);
    EXPECT_EQ(fig->scattered_count, 1);
    EXPECT_EQ(text_at(a).x, 0.0) << "its place could not be kept";
    EXPECT_NE(text_at(b).x, 1.0);
    arrange_unscatter(fig, 0);
    EXPECT_EQ(text_at(a).x, 0.0);
    EXPECT_EQ(text_at(b).x, 1.0);
    EXPECT_EQ(text_at(b).y, 0.0);
}

}  // namespace

namespace {

// Each command of the menu is one undo step; gliding apart is none.
TEST_F(Scatter, MenuCommandsAreOneUndoStepEachAndAGlideIsNone)
{
    // The flag step says whether the command should leave something to undo.
    struct Case {
        const char* name;
        int (*run)(DocRecord* doc);
        bool step;
    } cases[] = {
        {"align", [](DocRecord* d) { return doc_align_selection(d, ARRANGE_LEFT); }, true},
        {"swap", [](DocRecord* d) { return doc_swap_selection(d, ARRANGE_MIRROR_X_AXIS); }, true},
        {"scatter", [](DocRecord* d) { return doc_scatter(d, 0); }, true},
        {"glide apart", [](DocRecord* d) { return doc_scatter(d, 1); }, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // A braced list is evaluated left to right, so the text at (0, 1) is created first and is
        // the one found at the head of the list after the undo. The two overlap and differ in both
        // coordinates, which gives each command something to do.
        select({text(0, 1, 2, 1), text(1, 0.5, 2, 1)});
        doc_clear_history(doc.get());
        EXPECT_EQ(c.run(doc.get()), 1) << c.name;
        EXPECT_EQ(doc_can_undo(doc.get()), c.step ? 1 : 0) << c.name;
        // A glide has recorded no step, so there is no undo to check.
        if (!c.step)
            continue;
        ASSERT_EQ(doc_undo(doc.get()), 1) << c.name;
        Vec2 p{};
        ASSERT_EQ(obj_get_text_position(fig->objects->first, &p), 1);
        EXPECT_EQ(p.x, 0.0) << c.name;
        EXPECT_EQ(p.y, 1.0) << c.name;
    }
    EXPECT_EQ(doc_can_swap(doc.get(), ARRANGE_UP), 0) << "only the mirrors swap";
    EXPECT_EQ(doc_align_selection(nullptr, 1), 0);
    EXPECT_EQ(doc_unscatter(nullptr, 0), 0);
}

}  // namespace

namespace {

// Every operation on random mixed selections (groups, containers with
// tokens, shapes, widgets): the sanitizers watch, and an unscatter right
// after a scatter leaves every point and text where it stood.
TEST_F(Scatter, RandomMixedSelectionsSurviveEveryOperation)
{
    Lcg lcg{2026};
    for (int round = 0; round < 30; ++round) {
        SetUp();
        std::vector<FigObject*> made;
        // The bound is drawn afresh before each turn, so at least three objects are made and the
        // draws are part of the seeded sequence. Moving the call out of the condition would change
        // every later round.
        for (int i = 0; i < 3 + lcg.below(6); ++i) {
            const double x = lcg.below(40) / 8.0, y = lcg.below(40) / 8.0;
            switch (lcg.below(6)) {
            case 0: made.push_back(point(x, y)); break;
            case 1: made.push_back(text(x, y, 1 + lcg.below(3), 1)); break;
            case 2: {
                FigObject* v[] = {point(x, y), point(x + 1, y), point(x, y + 1)};
                made.push_back(reg(obj_create_polygon(fig->objects, 3, v)));
                break;
            }
            case 3: {
                FigObject* c = reg(obj_create_freecontainer(fig->objects));
                const Vec2 corner{x, y};
                obj_set_container_position(c, &corner);
                obj_set_container_size(c, 3, 3);
                // The token is made and attached in one go; it is not listed in made, but the
                // figure's list holds it.
                obj_container_attach(c, point(x + 1, y - 1));
                made.push_back(c);
                break;
            }
            case 4: {
                FigObject* g = reg(obj_create_group(fig->objects));
                obj_link_member(g, text(x, y, 1, 1));
                obj_link_member(g, point(x + 2, y));
                made.push_back(g);
                break;
            }
            default: {
                FigObject* b = reg(obj_create_button_icon(fig->objects));
                const Vec2 at{x, y};
                obj_set_button_position(b, &at);
                made.push_back(b);
                break;
            }
            }
        }
        // Walks the whole figure, not just made, so vertices, tokens and group members also get
        // selected on their own or beside their owners.
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (lcg.below(2))
                fig_select_object(fig, obj, 1);
        std::vector<std::pair<FigObject*, Vec2>> places;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
            Vec2 p{};
            // Keeps the objects that answer as a point or a text. Containers, polygons and the
            // like are passed over, though their points are recorded.
            if (obj_get_point(obj, &p) || obj_get_text_position(obj, &p))
                places.push_back({obj, p});
        }
        // The result is not checked, as many of these selections cannot be scattered; the
        // unscatter must then leave things as they are.
        arrange_scatter(fig, 0);
        arrange_unscatter(fig, 0);
        for (const auto& [obj, p] : places) {
            Vec2 now{};
            // Asks in the same order as when the place was recorded, so each object is compared by
            // the same kind of position.
            if (!obj_get_point(obj, &now))
                obj_get_text_position(obj, &now);
            EXPECT_NEAR(now.x, p.x, 1e-9) << "round " << round;
            EXPECT_NEAR(now.y, p.y, 1e-9) << "round " << round;
        }
        // From here on the operations build on each other without a new layout. The align helper
        // still expects each request to be accepted, whatever the selection.
        for (int32_t mode = ARRANGE_TOP; mode <= ARRANGE_DISTRIBUTE_Y; ++mode)
            align(mode);
        // The range covers the four arrows and both mirrors.
        for (int32_t type = ARRANGE_UP; type <= ARRANGE_MIRROR_Y_AXIS; ++type)
            arrange_nudge_by(fig, type, 0.25);
    }
}

}  // namespace
