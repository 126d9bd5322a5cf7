// The measure tools through the document's C interface: every finished
// measure is one undo step that undo and redo give back byte for byte,
// Escape at any pick leaves nothing behind, Backspace takes back one pick,
// and the inside counter's rectangle picks the points inside it.
#include "construction_fixture.h"

#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/sector.h"
#include "kernel/number_value.h"
#include "kernel/polygon_constructors.h"
#include "support/sample_figure.h"
#include "tools/tool_roles.h"

namespace {

// Plays the measure tools with pointer and key events on a real document and checks the figure
// text, the tool's inputs and the undo depth after them. The set-up places a small figure at fixed
// positions, and settle() makes it the start of the history, so depths compared later come from
// the tools alone. Tests choose a tool, click or drag at figure positions, then compare snapshots
// of the text. Objects placed later by a test need another settle() before any depth is taken.
class MeasureInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, since the figure whose object list is taken on the next
        // line comes from it.
        ConstructionDocTest::SetUp();
        list = fig->objects;
        a = point(-3, -2);
        b = point(3, -2);
        c = point(0, 3);
        place(obj_create_segment(list, point(-4, 4), point(-1, 4)));
        FigObject* corners[] = {point(4, -1), point(7, -1), point(4, 2)};
        triangle = place(obj_create_polygon(list, 3, corners));
        inner[0] = point(4.5, -0.5);
        inner[1] = point(5, 0);
        settle();
    }
    // What was placed is the figure the undo history starts from.
    void settle()
    {
        // Values are recomputed before the empty modification is opened and closed, and the
        // history is cleared last so that nothing recorded up to then counts as a step.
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
    // A press, a few moves with the button held, and the release, in view
    // pixels between two figure positions.
    void drag(Vec2 from, Vec2 to, int32_t modifiers = 0)
    {
        // The pointer is brought to the start before the press. Positions are rounded to whole
        // view pixels, and the four moves go a quarter of the way each, so the last one already
        // lies where the button is released.
        move(from.x, from.y, modifiers);
        const Vec2 start = pixel(from.x, from.y), end = pixel(to.x, to.y);
        doc_pointer_press(doc.get(), 1, modifiers, int32_t(std::lround(start.x)), int32_t(std::lround(start.y)));
        for (int i = 1; i <= 4; ++i) {
            const double t = i / 4.0;
            doc_pointer_move(doc.get(), 1, modifiers, int32_t(std::lround(start.x + t * (end.x - start.x))),
                             int32_t(std::lround(start.y + t * (end.y - start.y))));
        }
        doc_pointer_release(doc.get(), 1, modifiers, int32_t(std::lround(end.x)), int32_t(std::lround(end.y)));
    }
    static double value_of(FigObject* number)
    {
        NumberValue v = {};
        EXPECT_EQ(obj_get_number_value(number, &v), 1);
        return v.value;
    }
    // The last permanent number of the figure.
    FigObject* last_number()
    {
        // Walks the whole list and keeps the latest match, or null when there is none. Provisional
        // numbers are passed over because the tool's preview sits in the same list.
        FigObject* found = nullptr;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj_is_built_number(obj) && !tool_object_is_provisional(obj))
                found = obj;
        return found;
    }

    ObjectList* list = nullptr;
    FigObject* a = nullptr;
    FigObject* b = nullptr;
    FigObject* c = nullptr;
    FigObject* triangle = nullptr;
    FigObject* inner[2] = {};
};

constexpr Vec2 kRest = {-8.0, -6.0};  // empty page, where the pointer waits

struct Construction {
    const char* tool;
    std::vector<Vec2> picks;
};

// Picks are in click order and the last one finishes the measure. (-2.5, 4) is the middle of the
// segment, (4.3, -0.8) lies within the triangle, and (5.5, -1) is on its bottom edge, away from
// the two inner points.
const Construction kConstructions[] = {
    {"angle_of_3_points_tool", {{-3, -2}, {3, -2}, {0, 3}}},
    {"distance_tool", {{-3, -2}, {0, 3}}},
    {"inside_counter_tool", {{4.5, -0.5}, {5, 0}, {5.5, -1}}},
    {"length_tool", {{-2.5, 4}}},
    {"slope_tool", {{-2.5, 4}}},
    {"area_tool", {{4.3, -0.8}}},
};

TEST_F(MeasureInterface, EscapeAtEveryPickLeavesNothingAndBackspaceTakesBackOne)
{
    for (const Construction& k : kConstructions) {
        SCOPED_TRACE(k.tool);
        use(k.tool);
        move(kRest.x, kRest.y);
        // The snapshot is taken with the tool chosen and the pointer at rest; the same state is
        // restored before each comparison, so hovering can't make the texts differ.
        const std::string text = figure_text(doc.get());
        const int32_t count = list->count;
        const int32_t depth = undo_depth();
        // Stops one short of the full count, so no measure is ever finished. A three-pick tool is
        // tried with one and two picks; tools with a single pick have no pass at all.
        for (size_t picks = 1; picks < k.picks.size(); ++picks) {
            SCOPED_TRACE(picks);
            for (size_t i = 0; i < picks; ++i)
                click(k.picks[i].x, k.picks[i].y);
            ASSERT_EQ(fig->tool->inputs.count, int32_t(picks));
            key(ENGINE_KEY_BACKSPACE);
            EXPECT_EQ(fig->tool->inputs.count, int32_t(picks) - 1);
            // Puts back the pick that Backspace removed, so Escape has that many to discard. After
            // a single pick nothing is put back, and Escape is pressed with no inputs.
            if (picks > 1)
                click(k.picks[picks - 1].x, k.picks[picks - 1].y);
            key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->tool->inputs.count, 0);
            use(k.tool);
            move(kRest.x, kRest.y);
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(list->count, count);
            EXPECT_EQ(undo_depth(), depth);
        }
    }
}

TEST_F(MeasureInterface, EachMeasureIsOneUndoStepGivenBackByteForByte)
{
    for (const Construction& k : kConstructions) {
        SCOPED_TRACE(k.tool);
        use(k.tool);
        // Taken again for each tool, because the redo at the end leaves the previous measure in
        // the figure.
        const std::string before = figure_text(doc.get());
        const int32_t depth = undo_depth();
        for (const Vec2& at : k.picks)
            click(at.x, at.y);
        ASSERT_EQ(undo_depth(), depth + 1);
        const std::string after = figure_text(doc.get());
        // Without a visible change, the undo and redo comparisons below would pass while proving
        // nothing.
        EXPECT_NE(after, before);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
    }
}

TEST_F(MeasureInterface, TheInsideCountersRectangleCountsThePointsInsideAndControlTakesThemOut)
{
    use("inside_counter_tool");
    const int32_t depth = undo_depth();
    // Pressed on empty page: a press on the triangle would drag it.
    drag({4.3, -1.3}, {5.2, 0.2});
    ASSERT_EQ(fig->tool->inputs.count, 2) << "the two points inside the rectangle";
    EXPECT_TRUE(tool_role_contains(fig->tool, TOOL_ROLE_INPUTS, inner[0]));
    EXPECT_TRUE(tool_role_contains(fig->tool, TOOL_ROLE_INPUTS, inner[1]));
    EXPECT_EQ(undo_depth(), depth) << "picks are no undo step";
    // Starting at x = 4.8, this rectangle leaves out (4.5, -0.5) and holds only (5, 0), so a
    // single pick is taken back.
    drag({4.8, -1.3}, {5.2, 0.2}, POINTER_CONTROL);
    ASSERT_EQ(fig->tool->inputs.count, 1) << "Control takes back the point inside";
    EXPECT_TRUE(tool_role_contains(fig->tool, TOOL_ROLE_INPUTS, inner[0]));
    // Adds the point a, which is outside the triangle, then the triangle by its bottom edge, which
    // finishes the counter. Three parents with a value of 1 show that the outside point is kept
    // but not counted.
    click(-3, -2);
    click(5.5, -1);
    ASSERT_EQ(undo_depth(), depth + 1);
    FigObject* counter = last_number();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->parent_count, 3) << "the triangle, the point inside and the point outside";
    EXPECT_EQ(value_of(counter), 1.0);
}

// The angle of a mark and of a sector, each picked on its arc.
TEST_F(MeasureInterface, TheAngleOfAMarkOrASectorIsOneUndoStep)
{
    FigObject* mark = place(obj_create_anglemark_3pts(list, a, b, c));
    FigObject* centre = point(-6, 0);
    FigObject* circle = place(obj_create_circle2pts(list, centre, point(-4, 0)));
    FigObject* top = point(-6, 2);
    FigObject* sector = place(obj_create_circlesector_cc2pts(list, circle, point(-4, 0), top));
    // Stops the test here on a failed construction, since the identifiers of both objects are read
    // below.
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(sector, nullptr);
    settle();
    Vec2 mark_centre = {};
    double mark_radius = 0.0;
    ASSERT_EQ(obj_get_anglemark_center_radius(mark, &mark_centre, &mark_radius), 1);
    // Angle ABC: from BA (pointing left) to BC.
    const double half = (std::atan2(5.0, -3.0) + 3.14159265358979323846) / 2.0;
    // Undo and redo read the figure anew: the objects are known by their
    // identifiers.
    const struct {
        const char* name;
        int32_t id;
        Vec2 at;
        double degrees;
    } cases[] = {
        {"mark", mark->id, {3 + mark_radius * std::cos(half), -2 + mark_radius * std::sin(half)},
         std::acos((-3.0 * -6.0 + 5.0 * 0.0) / (6.0 * std::hypot(3.0, 5.0))) * 180.0 / 3.14159265358979323846},
        {"sector", sector->id, {-6 + 2 * std::cos(0.7), 2 * std::sin(0.7)}, 90.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        use("angle_of_3_points_tool");
        const std::string before = figure_text(doc.get());
        const int32_t depth = undo_depth();
        // Hovering alone must already offer the right object and hint, so these are checked before
        // the click, which finishes the measure at once.
        move(k.at.x, k.at.y);
        ASSERT_NE(fig->tool->candidate, nullptr);
        ASSERT_EQ(fig->tool->candidate->id, k.id);
        EXPECT_STREQ(fig->tool->hint_key, "number_angle_defined_by_x");
        click(k.at.x, k.at.y);
        ASSERT_EQ(undo_depth(), depth + 1);
        FigObject* angle = last_number();
        ASSERT_NE(angle, nullptr);
        EXPECT_EQ(angle->parents[0]->id, k.id);
        EXPECT_NEAR(value_of(angle), k.degrees, 1e-9);
        const std::string after = figure_text(doc.get());
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
    }
}

}  // namespace
