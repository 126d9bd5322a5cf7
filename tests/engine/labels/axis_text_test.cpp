// Axis texts around a grid: where each role puts its label on orthogonal
// and oblique grids, the number it writes, and when it shows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/axis_text_kind.h"
#include "objects/text_kind.h"
#include "support/pointer_document.h"

namespace {

// Checks the texts of roles 1 to 10 that stand around a grid, through the object graph of a
// figure. The fixture's build lays out a coordinate system, a grid, two axes and one text per
// role, then recomputes; a test goes on to change the page, the grid or a text, recomputes again
// and reads the outcome back. Box holds a text's lower-left corner and size, which facing turns
// into the point to compare with a computed place. The page rectangle belongs to the figure and
// not to an object, so a new page takes effect on the texts through set_page and a recompute.
struct Box {
    double x, y, w, h;
};

class AxisTexts : public PointerDocumentTest {
protected:
    // The grid position is its upper-left corner, so the defaults cover x from -5 to 5 and y from
    // 4 down to -4, inside the page. The order of creation follows the dependences: axes need cs,
    // and a text needs its axis and the grid.
    void build(Vec2 u, Vec2 v, Vec2 grid_corner = {-5, 4}, double width = 10, double height = 8)
    {
        // Taken before set_page, which walks this list; on a second build in one test the member
        // still holds the previous document's list.
        list = fig->objects;
        set_page(-10, -8, 10, 8);
        origin = obj_create_freepoint(list, 0, 0);
        cs = obj_create_coordsystem_1pt(list, origin);
        ASSERT_EQ(obj_set_coordsystem_axes_data(cs, &u, &v), 1);
        grid = obj_create_grid(list, cs);
        ASSERT_EQ(obj_set_grid_position(grid, &grid_corner), 1);
        ASSERT_EQ(obj_set_grid_size(grid, width, height, 0), 1);
        axes[0] = obj_create_axis(list, cs, 0);
        axes[1] = obj_create_axis(list, cs, 1);
        ASSERT_NE(axes[0], nullptr);
        ASSERT_NE(axes[1], nullptr);
        // Roles index texts directly, so texts[0] stays null. Roles 2, 5, 7 and 9 belong to the
        // second axis, the others, with the scale in role 10, to the first.
        for (int32_t role = 1; role <= 10; ++role) {
            const bool second = role == 2 || role == 5 || role == 7 || role == 9;
            texts[role] = obj_create_axistext(list, axes[second ? 1 : 0], grid, role);
            ASSERT_NE(texts[role], nullptr);
            ASSERT_EQ(obj_set_text_content(texts[role], "x"), 1);
            ASSERT_EQ(obj_set_text_size(texts[role], 0.5, 0.3), 1);
        }
        obj_list_recompute_all(list, nullptr);
    }
    void set_page(double x0, double y0, double x1, double y1)
    {
        fig->page_rect[0] = x0;
        fig->page_rect[1] = y0;
        fig->page_rect[2] = x1;
        fig->page_rect[3] = y1;
        // The page is a plain array, so writing it tells no object; marking the objects by hand
        // makes the next recompute place the texts anew. Before build has run there is no list to
        // walk.
        if (list)
            for (FigObject* obj = list->first; obj; obj = obj->next)
                obj_mark_changed(obj);
    }
    Box box(int32_t role)
    {
        Box b{};
        Vec2 at{};
        EXPECT_EQ(obj_get_text_position(texts[role], &at), 1) << "role " << role;
        EXPECT_EQ(obj_get_text_size(texts[role], &b.w, &b.h), 1);
        b.x = at.x;
        b.y = at.y;
        return b;
    }
    int shown(int32_t role) { return obj_axis_text_is_shown(texts[role]); }
    Vec2 units()
    {
        Vec2 steps{};
        EXPECT_EQ(obj_get_coordsystem_grad_steps(cs, &steps), 1);
        return steps;
    }

    ObjectList* list = nullptr;
    FigObject* origin = nullptr;
    FigObject* cs = nullptr;
    FigObject* grid = nullptr;
    FigObject* axes[2] = {};
    FigObject* texts[11] = {};
};

// The point of the box that faces the labelled point: its top centre for
// a label below, its right middle for a label to the left, and so on.
Vec2 facing(const Box& b, double fx, double fy)
{
    // Fractions run from 0 at the left and bottom to 1 at the right and top: for a box at (2, 3)
    // of 0.5 by 0.3, the fractions (0.5, 1) give (2.25, 3.3).
    return {b.x + fx * b.w, b.y + fy * b.h};
}

void expect_at(Vec2 got, Vec2 wanted, const char* what)
{
    EXPECT_NEAR(got.x, wanted.x, 1e-9) << what;
    EXPECT_NEAR(got.y, wanted.y, 1e-9) << what;
}

TEST_F(AxisTexts, OnAnOrthogonalGridTheLabelsStandBesideTheirPlaces)
{
    build({1, 0}, {0, 1});
    const Vec2 unit = units();
    // The upper right corner faces the origin. The 0.08 is taken along both axes, so that corner
    // ends about 0.113 from the origin.
    expect_at(facing(box(3), 1, 1), {-0.08, -0.08}, "the origin 0.08 away diagonally, against both axes");
    expect_at(facing(box(4), 0.5, 1), {unit.x, -0.08}, "the first-axis unit 0.08 below its graduation");
    expect_at(facing(box(5), 1, 0.5), {-0.08, unit.y}, "the second-axis unit 0.08 left of it");
    // 5.01 is the grid's right side, -5 + 10, plus a margin of 0.01, and 4.01 below is its top
    // with the same margin; the gap of 0.4 is added to that.
    expect_at(facing(box(1), 0, 0.5), {5.01 + 0.4, 0}, "the first name 0.4 beyond the grid's far side");
    expect_at(facing(box(2), 0.5, 0), {0, 4.01 + 0.4}, "the second name 0.4 above the grid's top");
    double first = 0, last = 0;
    // The range is in axis units, which equal page units here because u has length 1, so first and
    // last serve both as places and as the numbers to be written.
    ASSERT_EQ(obj_axis_graduation_range(axes[0], &first, &last), 1);
    expect_at(facing(box(6), 0.5, 1), {first, -0.08}, "the first visible graduation");
    expect_at(facing(box(8), 0.5, 1), {last, -0.08}, "the last visible graduation");
    for (int32_t role : {4, 6, 8}) {
        char* plain = nullptr;
        // The string handed back is the caller's to free, once std::stod has read it.
        ASSERT_EQ(fig_cb_plain_text(list, texts[role], &plain), 1);
        const double value = role == 4 ? unit.x : role == 6 ? first : last;
        EXPECT_EQ(std::stod(plain), value) << "role " << role << " writes its number";
        mem_free(plain);
    }
}

TEST_F(AxisTexts, OnAnObliqueGridTheNumbersStandOffBetweenTheAxes)
{
    // With k the cosine and j the sine of the turn from u to v, the first pair has 0.6 and 0.8 and
    // keeps its own directions, and the second has 0.8 and 0.6 and takes the branch below. The
    // third is a right angle turned the other way, k = 0 and j = -1, which puts the labels on
    // other sides of their points.
    struct Case {
        Vec2 u, v;
    } const cases[] = {{{1, 0}, {0.6, 0.8}}, {{1, 0}, {0.8, 0.6}}, {{0.8, -0.6}, {-0.6, -0.8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v = (" << c.v.x << ", " << c.v.y << ")");
        build(c.u, c.v);
        const Vec2 unit = units();
        // The directions as the layout rule gives them, from the unit axes.
        const double k = c.u.x * c.v.x + c.u.y * c.v.y;
        const double j = c.u.x * c.v.y - c.u.y * c.v.x;
        const double sx = k < 0 ? -1 : 1, sy = j < 0 ? -1 : 1;
        Vec2 a = c.u, b = c.v;
        // Taken when the axes lie less than 45 degrees from a common line. Both directions are
        // then an axis turned by 45 degrees and shortened to about 0.707: for v = (0.8, 0.6), a is
        // (0.7, -0.1) and b is (0.5, 0.5), so the offset is about 0.057 long instead of 0.08.
        if (std::fabs(k) > std::fabs(j)) {
            a = {(c.v.y * sy + c.v.x * sx) / 2, (c.v.y * sx - c.v.x * sy) / 2};
            b = {(c.u.x * sx - c.u.y * sy) / 2, (c.u.y * sx + c.u.x * sy) / 2};
        }
        // The box point that faces an offset o, as the aligned placement
        // of texts reads it.
        auto fractions = [](Vec2 o) {
            // The longer component picks the side of the box and the ratio the spot along it:
            // (-0.048, -0.064) picks the top, and its ratio 0.75 gives (0.875, 1). Dividing by the
            // longer component also keeps the divisor from being zero unless the offset itself is
            // zero.
            if (std::fabs(o.y) >= std::fabs(o.x))
                return o.y < 0 ? Vec2{(o.x / o.y + 1) / 2, 1} : Vec2{(1 - o.x / o.y) / 2, 0};
            return o.x < 0 ? Vec2{1, (o.y / o.x + 1) / 2} : Vec2{0, (1 - o.y / o.x) / 2};
        };
        // A number of the first axis is set off against b and one of the second against a; outside
        // the branch above these are simply the other axis' direction.
        const Vec2 ob{-0.08 * b.x, -0.08 * b.y};
        const Vec2 oa{-0.08 * a.x, -0.08 * a.y};
        const Vec2 fb = fractions(ob), fa = fractions(oa);
        expect_at(facing(box(4), fb.x, fb.y), {unit.x * c.u.x + ob.x, unit.x * c.u.y + ob.y}, "first-axis unit");
        expect_at(facing(box(5), fa.x, fa.y), {unit.y * c.v.x + oa.x, unit.y * c.v.y + oa.y}, "second-axis unit");
        // build adds a whole new set of objects, so the next case gets a new document. Ending on
        // SetUp leaves one for the fixture's own closing TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(AxisTexts, TheScaleStaysRightAlignedUnderTheGridAsItGrows)
{
    build({1, 0}, {0, 1});
    // The right edge stays at -5 + 10 = 5 and the top at 4 - 8 = -4, so a wider scale grows to the
    // left: at width 4.5 its left edge lies at 0.5.
    for (double width : {0.5, 2.0, 4.5}) {
        ASSERT_EQ(obj_set_text_size(texts[10], width, 0.3), 1);
        obj_list_recompute_all(list, nullptr);
        const Box b = box(10);
        EXPECT_NEAR(b.x + b.w, 5.0, 1e-12) << width;
        EXPECT_NEAR(b.y + b.h, -4.0, 1e-12) << width;
        EXPECT_EQ(shown(10), 1);
    }
}

TEST_F(AxisTexts, GraduationNumbersNeverRepeatTheOriginOrTheUnit)
{
    build({1, 0}, {0, 1});
    // The page below is chosen for a step of 1, so the test stops here if the step differs.
    ASSERT_EQ(units().x, 1.0);
    // A page from −1.5 to −0.5 across: −1 is both the first and the last
    // visible graduation of the first axis.
    set_page(-1.5, -8, -0.5, 8);
    obj_list_recompute_all(list, nullptr);
    double first = 0, last = 0;
    ASSERT_EQ(obj_axis_graduation_range(axes[0], &first, &last), 1);
    ASSERT_EQ(first, -1.0);
    ASSERT_EQ(last, -1.0);
    // Role 6 gives way at minus one step while role 8 stays, so the single visible number is
    // written once.
    EXPECT_EQ(shown(6), 0) << "a first graduation of minus one unit";
    EXPECT_EQ(shown(8), 1) << "a last graduation of minus one unit";
    EXPECT_EQ(shown(3), 0) << "the origin lies off the page";
    EXPECT_EQ(shown(4), 0) << "so does one unit";
    EXPECT_EQ(shown(10), 1);
}

TEST_F(AxisTexts, AnAxisOnlyJustOnThePageShowsNeitherNameNorNumbers)
{
    build({1, 0}, {0, 1});
    // Leaves 0.05 of the first axis on the page. The later page leaves 0.15, so the length needed
    // for the name lies between the two.
    set_page(2, -8, 2.05, 8);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(shown(1), 0);
    EXPECT_EQ(shown(6), 0);
    EXPECT_EQ(shown(8), 0);
    EXPECT_EQ(obj_is_defined(texts[6]), 0) << "too short a visible axis leaves the number unplaced";
    set_page(2, -8, 2.15, 8);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(shown(1), 1) << "a little longer, it shows its name";
}

TEST_F(AxisTexts, ShowingFollowsTheGridWhenItIsMovedOrResized)
{
    build({1, 0}, {0, 1});
    EXPECT_EQ(shown(3), 1);
    // The grid now runs from 1.5 to 11.5, past both 0 and 1. No object is marked by hand here: the
    // setter's change has to reach the texts through their dependence on the grid.
    const Vec2 away{1.5, 4};
    ASSERT_EQ(obj_set_grid_position(grid, &away), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(shown(3), 0) << "the origin is left of the grid";
    EXPECT_EQ(shown(4), 0) << "so is one unit";
    const Vec2 back{-1, 4};
    ASSERT_EQ(obj_set_grid_position(grid, &back), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(shown(3), 1);
    ASSERT_EQ(obj_set_grid_size(grid, 0.5, 8, 0), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(shown(4), 0) << "a narrow grid leaves one unit outside";
    expect_at(facing(box(1), 0, 0.5), {-0.5 + 0.01 + 0.4, 0}, "the name follows the grid's new side");
    // The grid, still 0.5 wide, now covers x from 20 to 20.5 and y from 22 to 30, clear of a page
    // that ends at 10 and 8.
    const Vec2 far{20, 30};
    ASSERT_EQ(obj_set_grid_position(grid, &far), 1);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(shown(10), 0) << "a grid off the page shows nothing";
}

TEST_F(AxisTexts, OnlyATextThatShowsCanBePicked)
{
    build({1, 0}, {0, 1});
    for (int32_t role : {1, 3, 4, 10})
        EXPECT_EQ(fig_object_pick_blocked(texts[role], fig), 0) << "role " << role;
    const Vec2 away{1.5, 4};
    ASSERT_EQ(obj_set_grid_position(grid, &away), 1);
    obj_list_recompute_all(list, nullptr);
    // Being placed and being shown are separate states: this text is refused although it is
    // defined, the one further down because it is not.
    ASSERT_TRUE(obj_is_defined(texts[3]));
    EXPECT_EQ(fig_object_pick_blocked(texts[3], fig), 1) << "placed, but its origin is off the grid";
    EXPECT_EQ(fig_object_pick_blocked(texts[10], fig), 0) << "the scale always shows";
    set_page(2, -8, 2.05, 8);
    obj_list_recompute_all(list, nullptr);
    ASSERT_FALSE(obj_is_defined(texts[6]));
    EXPECT_EQ(fig_object_pick_blocked(texts[6], fig), 1) << "an undefined text";
}

TEST_F(AxisTexts, AHugeUnitWritesEveryNumberOfItsAxisInScientificForm)
{
    build({1e-7, 0}, {0, 1});
    // One unit measures 1e-7 on the page, so a step of 2e7 units spans 2 there, and the numbers of
    // this axis are multiples of twenty million.
    ASSERT_EQ(units().x, 2e7);
    for (int32_t role : {4, 6, 8}) {
        // A std::string cannot be built from a null pointer, so missing content becomes an empty
        // string and fails the search below instead.
        const std::string text = obj_peek_text_content(texts[role]) ? obj_peek_text_content(texts[role]) : "";
        EXPECT_NE(text.find("<SUP>"), std::string::npos) << role << ": " << text;
    }
    // The second axis keeps a unit of length 1, so the scientific form has to be chosen per axis.
    const std::string second = obj_peek_text_content(texts[5]) ? obj_peek_text_content(texts[5]) : "";
    EXPECT_EQ(second.find("<SUP>"), std::string::npos) << second;
}

TEST_F(AxisTexts, RolesOutsideTheTableAndTextsWithoutAGridStayUndefined)
{
    build({1, 0}, {0, 1});
    // Creation succeeds even for these roles; the refusal comes from the recompute, which returns
    // 0 and leaves the text undefined.
    for (int32_t role : {0, 11, -3}) {
        FigObject* text = obj_create_axistext(list, axes[0], grid, role);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(axis_text_recompute(text), 0) << role;
        EXPECT_EQ(obj_is_defined(text), 0) << role;
        EXPECT_EQ(obj_axis_text_is_shown(text), 0) << role;
    }
    // The parent rule takes an axis with any second parent; without a
    // grid the text has nothing to stand by.
    FigObject* on_system = obj_create_axistext(list, axes[0], cs, 3);
    ASSERT_NE(on_system, nullptr);
    EXPECT_EQ(obj_is_defined(on_system), 0);
    EXPECT_EQ(obj_axis_text_is_shown(on_system), 0);
}

}  // namespace

#include "objects/expression_kind.h"
#include "objects/text_layout.h"
#include "objects/graph_kind.h"

namespace {

TEST_F(AxisTexts, AGraphPlotsOverTheVariableThatNamesTheFirstAxis)
{
    build({1, 0}, {0, 1});
    FigObject* expression = obj_create_expression(list, "2*t");
    ASSERT_NE(expression, nullptr);
    FigObject* graph = obj_create_graph(list, expression, cs, grid, 0, nullptr);
    ASSERT_NE(graph, nullptr);
    // Named t, the axis gives the curve y = 2t, which passes through (1, 2) and stays about 0.89
    // away from (1, 0). Named x, it no longer makes t the running variable, and the curve is
    // expected along y = 0.
    struct Case {
        const char* name;
        Vec2 on, off;
    } const cases[] = {{"t", {1, 2}, {1, 0}}, {"x", {1, 0}, {1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(obj_set_text_content(texts[1], c.name), 1);
        // The graph was made from the expression, cs and grid, not from the name text, so it is
        // marked by hand to take up the new name.
        obj_mark_changed(graph);
        obj_list_recompute_all(list, nullptr);
        ASSERT_EQ(obj_is_defined(graph), 1);
        double on = -1, off = -1, t = 0;
        ASSERT_EQ(graph_project_point(obj_graph_data(graph), &c.on, nullptr, &t, &on), 1);
        ASSERT_EQ(graph_project_point(obj_graph_data(graph), &c.off, nullptr, &t, &off), 1);
        EXPECT_LT(on, 0.01);
        EXPECT_GT(off, 0.5);
    }
}

}  // namespace

namespace {

TEST_F(AxisTexts, ANumberThatStaysTheSameLeavesItsTextAlone)
{
    build({1, 0}, {0, 1});
    for (int32_t role : {4, 8}) {
        SCOPED_TRACE(role);
        const TextData* t = obj_text_data(texts[role]);
        ASSERT_NE(t->content, nullptr);
        // Copied, because the recompute could replace the content that t points to.
        const std::string before = t->content;
        const TextTree* tree = txt_get_tree(fig, texts[role]);
        ASSERT_NE(tree, nullptr);
        // Forces a recompute although the number has not moved. The tree is then compared by
        // address, since equal content that had been set and parsed anew would look the same as
        // text.
        obj_mark_changed(texts[role]);
        obj_list_recompute_all(list, nullptr);
        EXPECT_EQ(std::string(t->content), before);
        EXPECT_EQ(t->tree, tree) << "the parsed text stands";
    }
}

}  // namespace
