// The grid and axis tools through the document's C interface: a free grid
// dragged in whole cells in every direction, a grid on three points fitted
// to the page, a system's grid, and the axes of a grid, the missing axis of
// a system and new axes towards the pointer. Every finished construction is
// one undo step given back byte for byte; Escape at any pick leaves nothing.
#include "construction_fixture.h"

#include "english_strings.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/util.h"
#include "support/sample_figure.h"
#include "tools/tool_roles.h"

namespace {

constexpr Vec2 kRest = {-9.0, -6.5};  // empty page, where the pointer waits
constexpr double kPixel = 0.03;       // a view pixel in figure units, with room

// Works the tools as a user would, with use, move, click and key, and reads the outcome from the
// figure, its undo depth and its text. Objects a test needs beforehand are put in with place, and
// settle then clears the history so that undo_depth counts the tool's steps alone. Tests with
// several finished constructions undo each one, so the next case does not meet it.
class GridAxisInterface : public ConstructionDocTest {
protected:
    // The base class goes first because the document and figure used here come from it. A
    // catalogue that fails to load is a fatal failure, on which googletest skips the test body.
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        load_english_strings(doc.get());
        list = fig->objects;
    }
    // Call this after placing objects by hand and before using a tool. Values are computed first;
    // the history is cleared last, so that anything the empty modification records goes with it
    // and the undo depth starts at 0.
    void settle()
    {
        obj_list_recompute_all(list, nullptr);
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
    }
    FigObject* place(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        return sample_figure_place(doc.get(), obj, sample_style(2, 0, 0, 0, 1, 1));
    }
    FigObject* point(double x, double y) { return place(obj_create_freepoint(list, x, y)); }
    // The last permanent object of the kind.
    FigObject* last(bool (*of_kind)(const FigObject*))
    {
        // The walk runs to the end instead of stopping at a match, so the object furthest along
        // the list wins. Provisional objects of the tool are passed over, and null means that
        // there is none.
        FigObject* found = nullptr;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (of_kind(obj) && !tool_object_is_provisional(obj))
                found = obj;
        return found;
    }
    static Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    static bool is_grid(const FigObject* obj) { return obj_is_grid(obj); }
    static bool is_axis(const FigObject* obj) { return obj_is_axis(obj); }
    static bool is_axis_text(const FigObject* obj) { return obj_is_axis_text(obj); }
    static bool is_point(const FigObject* obj) { return obj_is_point(obj); }
    // The string from obj_get_name belongs to the caller, so it is copied and then freed with
    // mem_free; a missing name becomes an empty string.
    std::string name_of(FigObject* obj)
    {
        char* name = nullptr;
        obj_get_name(obj, &name);
        std::string out = name ? name : "";
        mem_free(name);
        return out;
    }
    FigObject* grid_of_new_system(double x, double y)
    {
        FigObject* system = place(obj_create_coordsystem_1pt(list, point(x, y)));
        return place(obj_create_grid(list, system));
    }

    ObjectList* list = nullptr;
};

// The position is the grid's top-left corner. The origin is that of its coordinate system and need
// not be a corner: it is one for a dragged grid, but lies inside a grid fitted to three points.
struct GridGeometry {
    Vec2 position;
    double width, height;
    Vec2 origin;
};

GridGeometry geometry(FigObject* grid)
{
    GridGeometry g = {};
    EXPECT_EQ(obj_get_grid_position(grid, &g.position), 1);
    EXPECT_EQ(obj_get_grid_size(grid, &g.width, &g.height), 1);
    EXPECT_EQ(obj_get_coordsystem_origin(grid, &g.origin), 1);
    return g;
}

// Drags are rounded to whole cells, with one cell as the least. From (1, 1) a drag of (-3.4, 1.6)
// gives 3 by 2 cells to the left and up, so the top-left corner is (1 - 3, 1 + 2) = (-2, 3) and
// the origin (-2, 1). A drag of (0.3, 0.2) would round to nothing and gives 1 by 1.
TEST_F(GridAxisInterface, AFreeGridIsDraggedInWholeCellsWithItsOriginAtTheBottomLeft)
{
    const Vec2 p = {1.0, 1.0};
    use("grid_tool");
    move(p.x, p.y);
    ASSERT_NE(fig->tool->candidate, nullptr);
    EXPECT_EQ(name_of(fig->tool->candidate), "ghost");
    EXPECT_STREQ(fig->tool->hint_key, "grid_with_origin_x");

    // Drags of 3.4 across and 1.6 up or down, and one cell to the left.
    const struct {
        const char* name;
        Vec2 drag;
        Vec2 top_left;
        double width, height;
    } cases[] = {
        {"right and down", {3.4, -1.6}, {1, 1}, 3, 2},
        {"left and down", {-3.4, -1.6}, {-2, 1}, 3, 2},
        {"right and up", {3.4, 1.6}, {1, 3}, 3, 2},
        {"left and up", {-3.4, 1.6}, {-2, 3}, 3, 2},
        {"one cell left", {-1.0, -1.0}, {0, 1}, 1, 1},
        {"under a cell", {0.3, 0.2}, {1, 2}, 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        use("grid_tool");
        const int32_t depth = undo_depth();
        const std::string before = figure_text(doc.get());
        click(p.x, p.y);
        move(p.x + k.drag.x, p.y + k.drag.y);
        EXPECT_STREQ(fig->tool->hint_key, "grid_x");
        click(p.x + k.drag.x, p.y + k.drag.y);
        ASSERT_EQ(undo_depth(), depth + 1) << "one undo step";
        FigObject* grid = last(is_grid);
        ASSERT_NE(grid, nullptr);
        const GridGeometry g = geometry(grid);
        // Clicks land on whole view pixels: P is within a pixel of (1, 1).
        EXPECT_NEAR(g.position.x, k.top_left.x, kPixel);
        EXPECT_NEAR(g.position.y, k.top_left.y, kPixel);
        // The size is a whole number of cells wherever in a pixel the clicks land, so it is held
        // to 1e-9 while the corner gets a pixel's room.
        EXPECT_NEAR(g.width, k.width, 1e-9);
        EXPECT_NEAR(g.height, k.height, 1e-9);
        EXPECT_NEAR(g.origin.x, g.position.x, 1e-9) << "the origin is the bottom-left corner";
        EXPECT_NEAR(g.origin.y, g.position.y - k.height, 1e-9);
        for (FigObject* obj = list->first; obj; obj = obj->next) {
            if (!tool_object_is_provisional(obj)) {
                EXPECT_NE(name_of(obj), "ghost") << "the ghost corners are gone";
            }
        }
        const std::string after = figure_text(doc.get());
        // The first undo and the redo prove the round trip; the last undo removes the grid, so
        // that the next case finds the page around P empty again.
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
        ASSERT_EQ(doc_undo(doc.get()), 1);
    }
}

// The fitted grid is 6 by 6. About the origin (0, 0) it spans -2 to 4 both ways, two cells to the
// left of and below the origin. Placed likewise about (9, 6) its top-left corner would be (7, 10);
// it is pushed back to (4.502, 7.407), which puts the right edge at 10.502 and keeps the origin
// inside.
TEST_F(GridAxisInterface, AThreePointGridIsFittedToThePage)
{
    const struct {
        const char* name;
        Vec2 origin, u, v;
        Vec2 top_left;
    } cases[] = {
        {"inside the page", {0, 0}, {1, 0}, {0, 1}, {-2, 4}},
        {"past the top right", {9, 6}, {10, 6}, {9, 7}, {4.502, 7.407}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        point(k.origin.x, k.origin.y);
        point(k.u.x, k.u.y);
        point(k.v.x, k.v.y);
        // The points of an earlier case stay in the figure, but the history is cleared again,
        // which is why the depth can be compared with 1 in each case.
        settle();
        use("grid_tool");
        const std::string before = figure_text(doc.get());
        click(k.origin.x, k.origin.y);
        move(k.u.x, k.u.y);
        EXPECT_STREQ(fig->tool->hint_key, "grid_with_u_vector_extremity_x");
        ASSERT_EQ(fig->tool->previews.count, 1) << "the grey first axis";
        click(k.u.x, k.u.y);
        move(k.v.x, k.v.y);
        EXPECT_STREQ(fig->tool->hint_key, "grid_with_v_vector_extremity_x");
        click(k.v.x, k.v.y);
        ASSERT_EQ(undo_depth(), 1);
        FigObject* grid = last(is_grid);
        ASSERT_NE(grid, nullptr);
        const GridGeometry g = geometry(grid);
        EXPECT_NEAR(g.position.x, k.top_left.x, 1e-9);
        EXPECT_NEAR(g.position.y, k.top_left.y, 1e-9);
        EXPECT_NEAR(g.width, 6.0, 1e-9);
        EXPECT_NEAR(g.height, 6.0, 1e-9);
        const std::string after = figure_text(doc.get());
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        doc_clear_history(doc.get());
    }
}

// The corner (-5, 5) and the size 2 by 2 differ from what the fitting gives for these same points,
// (-2, 4) and 6 by 6, so a grid fitted anew by the hover would show. The third point is only
// hovered, never clicked.
TEST_F(GridAxisInterface, AGridTheThreePointsHaveAlreadyStaysWhereItIs)
{
    FigObject* o = point(0, 0);
    FigObject* u = point(1, 0);
    FigObject* v = point(0, 1);
    FigObject* grid = place(obj_create_grid(list, place(obj_create_coordsystem_3pts(list, o, u, v))));
    const Vec2 corner = {-5, 5};
    ASSERT_EQ(obj_set_grid_position(grid, &corner), 1);
    ASSERT_EQ(obj_set_grid_size(grid, 2, 2, 1), 1);
    settle();
    use("grid_tool");
    click(0, 0);
    click(1, 0);
    move(0, 1);
    ASSERT_EQ(fig->tool->step, 2);
    const GridGeometry g = geometry(grid);
    EXPECT_EQ(g.position.x, corner.x) << "a hover moves nothing of the figure's";
    EXPECT_EQ(g.position.y, corner.y);
    EXPECT_EQ(g.width, 2.0);
}

// The three points lie on y = -4, so the vectors from the first are (2, 0) and (5, 0). Their
// determinant is 2 * 0 - 0 * 5 = 0: they give no second direction, and neither the hover nor the
// click may make a system of them.
TEST_F(GridAxisInterface, ACollinearThirdPointIsRefused)
{
    point(-4, -4);
    point(-2, -4);
    point(1, -4);
    settle();
    use("grid_tool");
    click(-4, -4);
    click(-2, -4);
    move(1, -4);
    EXPECT_EQ(fig->tool->candidate, nullptr);
    EXPECT_EQ(fig->tool->previews.count, 0);
    click(1, -4);
    EXPECT_EQ(fig->tool->inputs.count, 2) << "the click takes nothing";
    EXPECT_EQ(undo_depth(), 0);
}

// The grid lines are read from the permanent grid that the click leaves, not from a preview. One
// undo must then take the grid away and leave the system and its axes as they were.
TEST_F(GridAxisInterface, ASystemsGridGetsItsLinesOnCommit)
{
    FigObject* system = place(obj_create_coordsystem_1pt(list, point(0, 0)));
    for (int32_t index = 0; index < 2; ++index)
        obj_set_line_extended(place(obj_create_axis(list, system, index)), 0);
    settle();
    use("grid_tool");
    const std::string before = figure_text(doc.get());
    move(3.0, 0.0);
    ASSERT_EQ(fig->tool->candidate, system) << "a point on its axis stands for the system";
    EXPECT_STREQ(fig->tool->hint_key, "grid_display_x");
    click(3.0, 0.0);
    ASSERT_EQ(undo_depth(), 1);
    FigObject* grid = last(is_grid);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->details->style, nullptr);
    EXPECT_NE(grid->details->style->hasgridlines, 0);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
}

// The other tests compare hint keys as plain strings and would pass with a key that the catalogue
// lacks; this one looks up each key they expect.
TEST_F(GridAxisInterface, EveryHintOfTheGridAndAxisToolsReadsInEnglish)
{
    for (const char* key : {"grid_display_x", "grid_with_origin_x", "grid_x", "grid_with_u_vector_extremity_x",
                            "grid_with_v_vector_extremity_x", "axis_and_direction", "axis_display_x", "axis_by_x"})
        EXPECT_NE(res_get_string(doc->resources, key), nullptr) << key;
}

// One click builds two axes and nine texts in a single undo step, so one undo has to remove all
// eleven. The pointer stays away from the origin, where the system's own point would be under it
// too.
TEST_F(GridAxisInterface, TheAxesOfAGridComeWithTheirLabels)
{
    grid_of_new_system(0, 0);
    settle();
    use("axis_tool");
    const std::string before = figure_text(doc.get());
    move(2.0, 2.0);
    ASSERT_TRUE(obj_is_grid(fig->tool->candidate));
    EXPECT_STREQ(fig->tool->hint_key, "axis_display_x");
    click(2.0, 2.0);
    ASSERT_EQ(undo_depth(), 1);
    EXPECT_EQ(permanent(is_axis), 2);
    EXPECT_EQ(permanent(is_axis_text), 9);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
}

// The new y axis does not follow the vector the system holds, (0, 1), but the x axis turned by a
// quarter: (0.6, 0.8) becomes (-0.8, 0.6). The commit therefore changes the system as well, and
// the undo has to restore its vector besides removing the axis.
TEST_F(GridAxisInterface, TheMissingAxisIsTheOtherTurnedAQuarterTurn)
{
    FigObject* system = place(obj_create_coordsystem_1pt(list, point(0, 0)));
    const Vec2 u = {0.6, 0.8}, v = {0.0, 1.0};
    // The second axis comes first in this call: v is passed before u. The hover at (1.2, 1.6),
    // twice u, relies on u being the x axis.
    ASSERT_EQ(obj_set_coordsystem_axes(system, &v, &u), 1);
    FigObject* x_axis = place(obj_create_axis(list, system, 0));
    obj_set_line_extended(x_axis, 0);
    settle();
    use("axis_tool");
    const std::string before = figure_text(doc.get());
    move(1.2, 1.6);
    ASSERT_EQ(fig->tool->candidate, x_axis);
    EXPECT_STREQ(fig->tool->hint_key, "axis_by_x");
    // The pointer leaves the axis before the texts are compared, so that a difference would come
    // from the system and not from a preview still on show.
    move(kRest.x, kRest.y);
    EXPECT_EQ(figure_text(doc.get()), before) << "a hover leaves the system as it was";
    move(1.2, 1.6);
    click(1.2, 1.6);
    ASSERT_EQ(undo_depth(), 1);
    FigObject* y_axis = obj_find_axis(system, 1, nullptr);
    ASSERT_NE(y_axis, nullptr);
    Vec2 direction = {};
    ASSERT_EQ(obj_get_line_direction(y_axis, &direction), 1);
    EXPECT_NEAR(direction.x, -0.8, 1e-9);
    EXPECT_NEAR(direction.y, 0.6, 1e-9);
    EXPECT_EQ(permanent(is_axis_text), 9);
    const std::string after = figure_text(doc.get());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before) << "the undo gives the system its vector back";
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);
}

// The pointer is (3, 0.1) away from the origin, about 1.9 degrees above the horizontal. Without
// Control the direction snaps to (1, 0); with Control it stays near (0.9994, 0.0333).
TEST_F(GridAxisInterface, NewAxesPointAtThePointerSnappedWithoutControl)
{
    const Vec2 o = {-2.0, -1.0};
    const struct {
        const char* name;
        int32_t modifiers;
        Vec2 direction;
    } cases[] = {
        {"snapped", 0, {1.0, 0.0}},
        {"as pointed with Control", POINTER_CONTROL, {3.0 / std::hypot(3.0, 0.1), 0.1 / std::hypot(3.0, 0.1)}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        use("axis_tool");
        const std::string before = figure_text(doc.get());
        click(o.x, o.y, k.modifiers);
        move(o.x + 3.0, o.y + 0.1, k.modifiers);
        EXPECT_STREQ(fig->tool->hint_key, "axis_and_direction");
        EXPECT_EQ(fig->tool->hint_object, nullptr);
        click(o.x + 3.0, o.y + 0.1, k.modifiers);
        ASSERT_EQ(undo_depth(), 1);
        FigObject* x_axis = nullptr;
        // The click builds both axes; index 0 picks out the one that follows the pointer.
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj_is_axis(obj) && obj_get_axis_index(obj) == 0)
                x_axis = obj;
        ASSERT_NE(x_axis, nullptr);
        Vec2 direction = {};
        ASSERT_EQ(obj_get_line_direction(x_axis, &direction), 1);
        // The pointer lands on whole view pixels.
        EXPECT_NEAR(direction.x, k.direction.x, 0.005);
        // The room of 0.005 is well below 0.0333, the y value that tells the two cases apart.
        EXPECT_NEAR(direction.y, k.direction.y, 0.005);
        EXPECT_EQ(permanent(is_axis_text), 9);
        const std::string after = figure_text(doc.get());
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        doc_clear_history(doc.get());
    }
}

// Escape is tried after each number of picks: the first case runs once with one point and once
// with two, and a single key press has to empty the inputs both times.
TEST_F(GridAxisInterface, EscapeAtEveryPickLeavesNothing)
{
    point(-4, -4);
    point(-2, -4);
    settle();
    const struct {
        const char* tool;
        std::vector<Vec2> picks;
    } cases[] = {
        {"grid_tool", {{-4, -4}, {-2, -4}}},
        {"grid_tool", {{3, 3}}},
        {"axis_tool", {{5, -3}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tool);
        use(k.tool);
        move(kRest.x, kRest.y);
        // Measured with the tool in use and the pointer at rest, since a hover can hold
        // provisional objects that count in the list. After Escape the same use and move are
        // repeated before reading again, so that like is compared with like.
        const std::string text = figure_text(doc.get());
        const int32_t count = list->count;
        for (size_t picks = 1; picks <= k.picks.size(); ++picks) {
            SCOPED_TRACE(picks);
            use(k.tool);
            for (size_t i = 0; i < picks; ++i)
                click(k.picks[i].x, k.picks[i].y);
            ASSERT_EQ(fig->tool->inputs.count, int32_t(picks));
            key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->tool->inputs.count, 0);
            use(k.tool);
            move(kRest.x, kRest.y);
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(list->count, count);
            EXPECT_EQ(undo_depth(), 0);
        }
    }
}

}  // namespace
