// What the arrangement menu asks before it opens: whether each alignment,
// distribution, mirror and depth move would change anything. The answers
// over a table of fixture figures are recorded; the one-pass answers and
// each question asked alone must keep giving them, however they are found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/arrange.h"
#include "document/doc_arrange.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_zorder.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "objects/button_kind.h"
#include "objects/text_kind.h"
#include "support/test_lcg.h"
#include "tools/zorder.h"

namespace {

struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};

class MenuAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        fig->movelock_mode = 1;
    }

    FigObject* reg(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        fig_register_object(obj, fig);
        EXPECT_EQ(fig_adopt_new_object(fig, obj), 1);
        return obj;
    }
    FigObject* point(double x, double y) { return reg(obj_create_freepoint(fig->objects, x, y)); }
    FigObject* text(double x, double y, double w, double h)
    {
        FigObject* t = reg(obj_create_freetext(fig->objects));
        const Vec2 at{x, y};
        txt_set_position(t, &at);
        txt_set_size(t, w, h);
        return t;
    }

    // The answers, each asked alone, as digits: modes 1-8, the mirrors 6
    // and 5, front, back (the menu's twelve), then the arrow keys' nudges.
    std::string asked_alone()
    {
        std::string s;
        for (int32_t mode = 1; mode <= 8; ++mode)
            s += char('0' + doc_can_align(doc.get(), mode));
        s += char('0' + doc_can_swap(doc.get(), 6));
        s += char('0' + doc_can_swap(doc.get(), 5));
        s += doc_can_change_z_order(doc.get(), ZORDER_FRONT) ? '1' : '0';
        s += doc_can_change_z_order(doc.get(), ZORDER_BACK) ? '1' : '0';
        for (int32_t type = ARRANGE_UP; type <= ARRANGE_RIGHTWARDS; ++type)
            s += char('0' + arrange_can_nudge(type, fig));
        return s;
    }

    // The menu's twelve from the one-pass answers.
    std::string asked_together()
    {
        DocArrangeAnswers a{};
        EXPECT_EQ(doc_arrange_answers(doc.get(), &a), 1);
        std::string s;
        for (int32_t v : a.align)
            s += char('0' + v);
        for (int32_t v : {a.swap_y, a.swap_x, a.to_front, a.to_back})
            s += char('0' + v);
        return s;
    }

    // A random figure of up to `most` mixed objects on a coarse grid (so
    // that some are aligned already), all but one in `skip_one_in` of them
    // selected, now and then one move-locked.
    void build_random(Lcg& lcg, int most = 7, int skip_one_in = 2)
    {
        const bool same_spot = lcg.below(4) == 0;
        const int n = 1 + lcg.below(most);
        for (int i = 0; i < n; ++i) {
            const double x = same_spot ? 1.0 : lcg.below(6) / 2.0, y = same_spot ? 2.0 : lcg.below(6) / 2.0;
            switch (lcg.below(10)) {
            case 0: point(x, y); break;
            case 1: text(x, y, same_spot ? 1.0 : 1 + lcg.below(3), 1.0); break;
            case 2: reg(obj_create_segment(fig->objects, point(x, y), point(x + 1, y))); break;
            case 3: {
                FigObject* v[] = {point(x, y), point(x + 1, y), point(x, y + 1)};
                reg(obj_create_polygon(fig->objects, 3, v));
                break;
            }
            case 4: reg(obj_create_circle2pts(fig->objects, point(x, y), point(x + 1, y))); break;
            case 5: {
                FigObject* c = reg(obj_create_freecontainer(fig->objects));
                const Vec2 corner{x, y};
                obj_set_container_position(c, &corner);
                obj_set_container_size(c, 3, 3);
                obj_container_attach(c, point(x + 1, y - 1));
                break;
            }
            case 6: {
                FigObject* g = reg(obj_create_group(fig->objects));
                obj_link_member(g, text(x, y, 1, 1));
                obj_link_member(g, point(x + 2, y));
                break;
            }
            case 7: {
                FigObject* p = point(x, y);
                obj_recompute(reg(obj_create_gluetext(fig->objects, 1, &p)));
                break;
            }
            case 8: {
                FigObject* a = point(x, y);
                FigObject* seg = reg(obj_create_segment(fig->objects, a, point(x, y + 1)));
                reg(obj_create_ln_parall(fig->objects, seg, point(x + 1, y)));
                break;
            }
            default: {
                FigObject* b = reg(obj_create_button_icon(fig->objects));
                const Vec2 at{x, y};
                obj_set_button_position(b, &at);
                break;
            }
            }
        }
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (lcg.below(skip_one_in) != 0)
                fig_select_object(fig, obj, 1);
        if (lcg.below(8) == 0)
            for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
                if (obj->state & STATE_SELECTED) {
                    fig_set_object_movelock(fig, obj, 1);
                    break;
                }
    }

    std::unique_ptr<DocRecord, DocDeleter> doc;
    Figure* fig = nullptr;
};

// Recorded from the walk that built the units afresh for each question.
const char* const kRecorded =
    "1100010011001111 1111111111111111 1111111111101111 1111110111111111 0000000000110000 "
    "0000000000110000 1111111011111111 0000000011101111 0000000000000000 1111110111111111 "
    "1111111111001111 1111110011101111 1111111111111111 0000000000110000 1111111111111111 "
    "1111110111111111 0000000011001111 1111110011111111 1111111111111111 0000000000000000 "
    "1111111111111111 1101110011111111 0000000000001111 0000000011001111 1111110011001111 "
    "1111111111111111 1111111111111111 1111111011111111 1001110011111111 1111111111111111 "
    "0000000011001111 1111111111111111 0000000011001111 1111111111111111 0000000011111111 "
    "1111111111111111 1111111111111111 1111111111111111 1111111011111111 0000000011001111 "
    "1111110011001111 1111111111111111 1101110011111111 1111111111111111 0000000000000000 "
    "0011100011101111 1111110111111111 1111111111111111 0000000010011111 0000000011001111 "
    "1011111111001111 1110110011111111 1111010111011111 1111110011111111 0000000011111111 "
    "1111111111111111 1111111111111111 0000000000110000 0000000000000000 1011110011001111 "
    "1111111111111111 0000000000110000 0000000000110000 0000000000000000 1111111111111111 "
    "1111111111111111 1111111111111111 1111111111111111 0001100011011111 0000000011001111 "
    "0000000000000000 1111101011001111 1100010001111111 0000000000000000 1011110011001111 "
    "1111111111111111 1111111111111111 0000000000110000 1111110111001111 1111110011111111 "
    "1111111111111111 0111010011001111 0000000011011111 1111111111111111 1111110111111111 "
    "0000000011111111 1111111111111111 1111110111111111 1100010011111111 1111111111111111 "
    "1101110011111111 0000000011001111 1111111111111111 1111010011101111 1101110011111111 "
    "1111111111111111 0000000011001111 1111111111101111 0101110011111111 1111111111111111 "
    "1111111111111111 0000000000100000 1111111111101111 0000000000110000 1111111011111111 "
    "0000000011101111 0000000011001111 1101111111111111 1111111111111111 0000000000000000 "
    "1101111011111111 0000000000110000 0011100011001111 1111111111111111 0101110011111111 "
    "1111111111111111 1011110011011111 1100010011101111 1111101011111111 1111111111111111 ";

TEST_F(MenuAnswers, RandomFiguresKeepTheirRecordedAnswers)
{
    Lcg lcg{4646};
    std::string all;
    for (int round = 0; round < 120; ++round) {
        SetUp();
        build_random(lcg);
        const std::string alone = asked_alone();
        EXPECT_EQ(asked_together(), alone.substr(0, 12)) << "round " << round;
        all += alone;
        all += ' ';
    }
    EXPECT_EQ(all, kRecorded);
}

// The menu's answers stop at the first objects that decide them; large
// selections, where they stop early or late, must still answer as each
// question asked alone over the whole selection.
TEST_F(MenuAnswers, LargeSelectionsAnswerAsTheWholeSurvey)
{
    Lcg lcg{6464};
    for (int round = 0; round < 40; ++round) {
        SetUp();
        build_random(lcg, 300, 1 + round % 8);
        EXPECT_EQ(asked_together(), asked_alone().substr(0, 12)) << "round " << round;
    }
}

// Rows of points whose witnesses decide early or only at the end, and
// selections where the points are no units of their own.
TEST_F(MenuAnswers, PointRowsAnswerAsTheWholeSurvey)
{
    enum Shape { Grid, EvenRow, EvenRowLastOff, EvenRowLastTwice, Segments, Grouped, LockedLast, FewOfMany, NearlyCentred };
    const struct {
        Shape shape;
        int count;
        const char* answers;  // the twelve, asked alone and recorded
    } cases[] = {
        {Grid, 2500, "111111111111"},
        {EvenRow, 3000, "001110001111"},
        {EvenRowLastOff, 3000, "001110101111"},
        {EvenRowLastTwice, 3000, "001110101111"},
        {Segments, 1000, "001110001111"},
        {Grouped, 1000, "000000001111"},
        {LockedLast, 1000, "000000000011"},
        {FewOfMany, 3000, "001110001111"},
        {NearlyCentred, 10, "111101001111"},
    };
    for (const auto& c : cases) {
        SetUp();
        std::vector<FigObject*> points;
        for (int i = 0; i < c.count; ++i) {
            // Segments stand upright, each on a point at 7 and one at 9.
            // Nearly centred points stand 1.5e-4 apart, too little to move.
            const double x = c.shape == Grid       ? i % 50
                             : c.shape == Segments ? i / 2 * 0.5
                             : c.shape == NearlyCentred ? 1.5e-4 * (i % 2)
                                                        : i * 0.5;
            const double y = c.shape == Grid       ? i / 50
                             : c.shape == Segments ? 7.0 + 2 * (i % 2)
                             : c.shape == NearlyCentred ? i
                                                        : 7.0;
            points.push_back(point(c.shape == EvenRowLastOff && i == c.count - 1 ? x + 3e-4 : x, y));
        }
        if (c.shape == EvenRowLastTwice)
            points.push_back(point(0.5 * (c.count / 2), 7.0));
        if (c.shape == Segments)
            for (int i = 0; i + 1 < c.count; i += 2)
                fig_select_object(fig, reg(obj_create_segment(fig->objects, points[i], points[i + 1])), 1);
        if (c.shape == Grouped) {
            FigObject* g = reg(obj_create_group(fig->objects));
            for (FigObject* p : points)
                obj_link_member(g, p);
        }
        for (size_t i = 0; i < points.size(); ++i)
            if (c.shape != FewOfMany || i % 97 == 3)
                fig_select_object(fig, points[i], 1);
        if (c.shape == LockedLast)
            fig_set_object_movelock(fig, points.back(), 1);
        const std::string alone = asked_alone().substr(0, 12);
        EXPECT_EQ(alone, c.answers) << "shape " << c.shape;
        EXPECT_EQ(asked_together(), alone) << "shape " << c.shape;
    }
}

// A label whose object moves too follows it: its own mirror moves
// nothing, however far from the axis it stands.
TEST_F(MenuAnswers, ALabelFollowingItsObjectMirrorsWithIt)
{
    FigObject* n = reg(obj_create_freenumber(fig->objects, 2.0));
    FigObject* label = reg(obj_create_gluetext(fig->objects, 1, &n));
    obj_recompute(label);
    const Vec2 at{3.0, 4.0};
    txt_set_position(label, &at);
    txt_set_size(label, 1.0, 1.0);
    fig_select_object(fig, n, 1);
    fig_select_object(fig, label, 1);
    ArrangeBox box{};
    ASSERT_EQ(arrange_unit_box(label, &box, 0), 1);
    const std::string alone = asked_alone().substr(0, 12);
    EXPECT_EQ(alone.substr(8, 2), "00");
    EXPECT_EQ(asked_together(), alone);
}

// A shape moved behind the line built on it is dropped as a unit (the
// line, met first, moves it) and so moves none of its points: they stay
// units of their own.
TEST_F(MenuAnswers, AShapeDroppedAsAUnitLeavesItsPointsUnits)
{
    FigObject* a = point(0.0, 7.0);
    FigObject* b = point(0.0, 9.0);
    FigObject* seg = reg(obj_create_segment(fig->objects, a, b));
    FigObject* through = point(1.0, 7.0);
    reg(obj_create_ln_parall(fig->objects, seg, through));
    ASSERT_EQ(obj_list_move_after(fig->objects, seg, fig->objects->last), 1);
    obj_list_order_changed(fig->objects);
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        fig_select_object(fig, obj, 1);
    const std::string alone = asked_alone().substr(0, 12);
    EXPECT_EQ(alone.substr(0, 2), "11");
    EXPECT_EQ(asked_together(), alone);
}

// Distribution asks whether the centres, sorted, lie evenly spaced within
// a ten-thousandth; listed out of order, repeated, or closer than any step
// the answer can tell apart.
TEST_F(MenuAnswers, DistributionSeesUnevenSpacingInAnyOrder)
{
    const struct {
        std::vector<double> xs;
        int32_t moves;
    } cases[] = {
        {{0, 1, 2}, 0},
        {{2, 0, 1}, 0},
        {{0, 3, 1, 2}, 0},
        {{0, 3, 1, 2.5}, 1},
        {{0, 1, 2.001}, 1},
        {{0, 0, 1}, 1},
        {{1, 1, 1}, 0},
        {{0, 1.00004, 2}, 0},
        {{0, 0.00001, 0.00005}, 0},
        {{0, 0.0004, 0.00005}, 1},
        {{-5, 5, 0, -2.5, 2.5}, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        for (double x : c.xs)
            fig_select_object(fig, point(x, 7.0), 1);
        EXPECT_EQ(doc_can_align(doc.get(), ARRANGE_DISTRIBUTE_X), c.moves) << ::testing::PrintToString(c.xs);
        EXPECT_EQ(doc_can_align(doc.get(), ARRANGE_DISTRIBUTE_Y), 0) << ::testing::PrintToString(c.xs);
        DocArrangeAnswers a{};
        ASSERT_EQ(doc_arrange_answers(doc.get(), &a), 1);
        EXPECT_EQ(a.align[ARRANGE_DISTRIBUTE_X - 1], c.moves) << ::testing::PrintToString(c.xs);
    }
}

TEST_F(MenuAnswers, MissingArgumentsAnswerNothing)
{
    DocArrangeAnswers a{};
    a.align[0] = 1;
    EXPECT_EQ(doc_arrange_answers(nullptr, &a), 0);
    EXPECT_EQ(a.align[0], 0);
    EXPECT_EQ(doc_arrange_answers(doc.get(), nullptr), 0);
    ArrangeAnswers b{};
    EXPECT_EQ(arrange_answers(nullptr, &b), 0);
    int32_t front = 1, back = 1;
    EXPECT_EQ(fig_z_order_possible(fig, &front, nullptr), 0);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(fig_z_order_possible(nullptr, &front, &back), 0);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(arrange_can_align(fig, 9), 0);
    EXPECT_EQ(arrange_can_nudge(7, fig), 0);
}

}  // namespace
