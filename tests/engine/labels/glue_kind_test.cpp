// The glue of labels without a document: what a new label may do, the box
// point that faces its anchor, free placement, angle labels and labels of
// objects that cannot be drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/texts/text_figure_fixture.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "objects/expression_kind.h"
#include "objects/glue_kind.h"
#include "objects/text_kind.h"

namespace {

// Exercises the glue between a label and its parents directly on a figure's object list, from a
// new label's starting state to free placement and release. The tests create parents, glue a label
// to them, give it a size with boxed and then move the label or a parent. After a parent has
// moved, the list is recomputed before the label is looked at again, since labels follow their
// parents through that step. The glue record keeps whether a label may come away, whether it has,
// and its place along the parent.
class GlueKind : public TextFigureTest {
protected:
    // Allocates a bare record of a kind without a constructor of its own; the question kinds made
    // this way serve here just as parents of a label.
    FigObject* raw(int32_t kind, size_t size = 512)
    {
        return obj_new(obj_record_size(size, kind), list, kind, 0, nullptr);
    }
    FigObject* boxed(FigObject* label, double w = 0.6, double h = 0.4)
    {
        EXPECT_EQ(obj_set_text_size(label, w, h), 1);
        return label;
    }
    static Vec2 corner(FigObject* text)
    {
        Vec2 at{};
        EXPECT_EQ(obj_get_text_position(text, &at), 1);
        return at;
    }
};

TEST_F(GlueKind, ANewLabelMayComeAwayAsItsParentsSay)
{
    FigObject* p = obj_create_freepoint(list, 0, 0);
    FigObject* q = obj_create_freepoint(list, 1, 0);
    FigObject* number = obj_create_freenumber(list, 2);
    FigObject* expression = obj_create_expression(list, "1+2");
    FigObject* mcq = raw(KIND_MCQ);
    FigObject* mcq_group = raw(KIND_MCQ_GROUP);
    FigObject* distance = obj_create_nb_distance(list, p, q);
    // detachable says whether the label may come away, detached whether it starts out away. A
    // label can have the first without the second, as with two points, while a free number's label
    // starts with both.
    struct Case {
        const char* name;
        std::vector<FigObject*> parents;
        int detachable, detached;
        double parameter;
    } const cases[] = {
        {"a point's name", {p}, 0, 0, 0},
        {"a label of two objects", {p, q}, 1, 0, 0},
        {"a distance label, at the middle", {p, q, distance}, 1, 0, 0.5},
        {"a free number's label", {number}, 1, 1, 0},
        {"an expression's label", {expression}, 1, 1, 0},
        {"a question's label", {mcq}, 0, 0, 0},
        {"a question group's label", {mcq_group}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* label = obj_create_gluetext(list, int32_t(c.parents.size()), c.parents.data());
        ASSERT_NE(label, nullptr);
        const GlueTextData* g = obj_glue_data(label);
        EXPECT_EQ(g->detachable, c.detachable);
        EXPECT_EQ(g->detached, c.detached);
        EXPECT_EQ(g->parameter, c.parameter);
        EXPECT_EQ(obj_label_is_released(label), c.detached != 0);
    }
}

TEST_F(GlueKind, TheAttachPointIsTheBoxPointNearestTheAnchor)
{
    FigObject* p = obj_create_freepoint(list, 0, 0);
    FigObject* label = boxed(obj_create_gluetext(list, 1, &p), 2, 1);
    // The anchor is (0, 0) and the box 2 by 1. From corner (-1, 0.25) the anchor lies at (1,
    // -0.25) inside the box's own frame, is held to (1, 0) and gives (0.5, 0). From (-0.5, -0.25)
    // it lies inside at (0.5, 0.25), and the bottom, 0.25 away, is nearer than the left side at
    // 0.5.
    struct Case {
        Vec2 corner;
        Vec2 uv;
    } const cases[] = {
        {{0.5, 0.5}, {0, 0}},       // the anchor below and left: the bottom-left corner
        {{-1, 0.25}, {0.5, 0}},     // below the middle of the bottom side
        {{-2.5, -0.5}, {1, 0.5}},   // right of the middle of the right side
        {{-0.5, -0.25}, {0.25, 0}}, // inside, nearest the bottom side
    };
    for (const Case& c : cases) {
        ASSERT_EQ(obj_set_text_position(label, &c.corner), 1);
        obj_list_recompute_all(list, nullptr);
        // Starts outside the range 0 to 1, so a result that was not written cannot pass.
        Vec2 uv{-1, -1};
        ASSERT_EQ(glue_attach_point(label, &uv), 1);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-12) << c.corner.x << ", " << c.corner.y;
        EXPECT_NEAR(uv.y, c.uv.y, 1e-12);
    }
    // The attach point is given in fractions of width and height, which a box of size zero cannot
    // provide.
    ASSERT_EQ(obj_set_text_size(label, 0, 0), 1);
    Vec2 uv{};
    EXPECT_EQ(glue_attach_point(label, &uv), 0) << "a box without size";
}

TEST_F(GlueKind, FreePlacementPutsALabelExactlyAndGluingItAgainFreesIt)
{
    FigObject* p = obj_create_freepoint(list, 0, 0);
    FigObject* q = obj_create_freepoint(list, 5, 5);
    FigObject* parents[2] = {p, q};
    FigObject* label = boxed(obj_create_gluetext(list, 2, parents));
    // Two parents make this label detachable, so it may be placed freely; the name of a single
    // point below is refused until its mode is set to 1.
    EXPECT_EQ(glue_set_glued(label, 0), 1);
    const Vec2 far{1.6, 0};
    ASSERT_EQ(obj_set_text_position(label, &far), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(corner(label).x, 1.6) << "placed exactly, past the near limit";
    EXPECT_EQ(obj_text_is_fixed(label), 1) << "and still following";
    ASSERT_EQ(obj_set_glue_text_flag(label, 1), 1);
    EXPECT_EQ(obj_text_is_fixed(label), 0) << "glued again, it keeps its place on its own";
    // Moving the parent shows the release: a label still following p would shift with it, while
    // this one keeps its corner at 1.6.
    const Vec2 moved{1, 1};
    ASSERT_EQ(obj_move_point(p, &moved, 0), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(corner(label).x, 1.6);

    FigObject* name = obj_create_gluetext(list, 1, &q);
    EXPECT_EQ(glue_set_glued(name, 0), 0) << "a label that cannot come away";
    ASSERT_EQ(obj_set_glue_text_mode(name, 1), 1);
    EXPECT_EQ(glue_set_glued(name, 0), 1);
}

TEST_F(GlueKind, AnAngleLabelHangsOnTheBisectorAndIsHeldWithinOneUnit)
{
    FigObject* a = obj_create_freepoint(list, 2, 0);
    FigObject* o = obj_create_freepoint(list, 0, 0);
    FigObject* c = obj_create_freepoint(list, 0, 2);
    FigObject* angle = obj_create_nb_angle_3pts(list, a, o, c);
    ASSERT_NE(angle, nullptr);
    // The label takes the two outer points, then the vertex, then the number, while the angle's
    // constructor takes the vertex in the middle.
    FigObject* parents[4] = {a, c, o, angle};
    FigObject* label = boxed(obj_create_gluetext(list, 4, parents));
    EXPECT_EQ(glue_limits(label).near_limit, 1.0);
    EXPECT_EQ(glue_limits(label).far_limit, 1.5);
    Vec2 anchor{};
    ASSERT_EQ(glue_anchor_at(label, 0, &anchor, nullptr), 1);
    // The sides run along x and y, so the bisector stands at 45 degrees, and an anchor 0.5 from
    // the vertex has both coordinates near 0.354.
    EXPECT_NEAR(anchor.x, 0.5 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(anchor.y, 0.5 / std::sqrt(2.0), 1e-12);
    // Dropped 1.4 away it is held at one unit; 1.6 away it comes away.
    const double d = 1.4 / std::sqrt(2.0);
    Vec2 at{anchor.x + d, anchor.y + d};
    ASSERT_EQ(obj_set_text_position(label, &at), 1);
    EXPECT_EQ(obj_text_is_fixed(label), 1);
    // Measured from the same anchor as the first drop: 1.4 lies between the limits 1.0 and 1.5 and
    // leaves the label held, while 1.6 is past the far limit.
    const double e = 1.6 / std::sqrt(2.0);
    at = {anchor.x + e, anchor.y + e};
    ASSERT_EQ(obj_set_text_position(label, &at), 1);
    EXPECT_EQ(obj_text_is_fixed(label), 0);
}

TEST_F(GlueKind, ALabelOfAnUndefinedObjectMovesOnlyWhenFreed)
{
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 1, 0);
    FigObject* line = obj_create_line2pts(list, a, b);
    ASSERT_NE(line, nullptr);
    FigObject* q = obj_create_freepoint(list, 4, 4);
    FigObject* parents[2] = {line, q};
    FigObject* label = boxed(obj_create_gluetext(list, 2, parents));
    // With b on top of a the line has no direction and becomes undefined, so there is no anchor to
    // measure a new position against and the move is refused.
    const Vec2 onto{0, 0};
    ASSERT_EQ(obj_move_point(b, &onto, 0), 1);
    obj_list_recompute_all(list, nullptr);
    ASSERT_EQ(obj_is_defined(line), 0) << "a line through one point twice";
    const Vec2 at{3, 3};
    EXPECT_EQ(obj_set_text_position(label, &at), 0);
    // Set straight in the record, so the label is free while its line stays undefined; a detached
    // label needs no anchor and takes the position as given.
    obj_glue_data(label)->detached = 1;
    EXPECT_EQ(obj_set_text_position(label, &at), 1);
    EXPECT_EQ(obj_text_data(label)->x, 3.0);
    EXPECT_EQ(glue_move_to(nullptr, &at), 0);
    EXPECT_EQ(glue_anchor_at(label, 0, nullptr, nullptr), 0);
}

}  // namespace
