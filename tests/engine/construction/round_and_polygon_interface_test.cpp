// Circles, arcs, compasses, sectors and polygons built through the
// document's C interface alone: each finished construction is one undo
// step restored byte for byte, Escape at any pick leaves nothing behind,
// Backspace takes back one pick, and the six regular-polygon commands build
// their own figures with their own hints.
#include "construction_fixture.h"

#include "english_strings.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/polygon.h"

namespace {

// Rows of tool names and page positions are played as pointer moves, clicks and keys, and the
// effect is read from the figure's text, its object count and the undo depth. The fixture first
// builds a circle, which the sector row needs and which makes the starting undo depth 1. The first
// two tests share one document among the rows, so each row has to leave the figure as it found it,
// by undo or by Escape. The last pick of a row is the one that finishes its construction, and the
// loops rely on this.
struct Construction {
    const char* tool;
    std::vector<Vec2> picks;
};

// Every construction starts on empty page, except the sector's, which picks
// the circle about the origin through (2, 0) that the fixture builds first.
const Construction kConstructions[] = {
    {"circle_tool", {{-3, -1}, {1, 2}}},
    {"circle_by_3_points_tool", {{-3, -1}, {1, 2}, {3, -2}}},
    {"arc_of_circle_tool", {{-3, -1}, {1, 2}, {3, -2}}},
    {"circle_and_compass_tool", {{-3, -1}, {1, 2}}},
    {"circle_compass_tool", {{-3, -1}, {1, 2}, {3, -2}}},
    {"circle_sector_tool", {{0, -2}, {0, 2}, {-2, 0}}},
    {"triangle_tool", {{-3, -1}, {1, 2}, {3, -2}}},
    {"quadrilateral_tool", {{-3, -1}, {1, 2}, {3, 1}, {3, -2}}},
    {"polygon_tool", {{-3, -1}, {1, 2}, {3, 1}, {3, -2}, {-3, -1}}},
    {"rp_pentagram_tool", {{-3, -1}, {1, 2}}},
};

class RoundAndPolygonInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the calls below use its document. The
        // strings are loaded here because expect_english_hint looks hint keys up in the document's
        // resources.
        ConstructionDocTest::SetUp();
        use("circle_tool");
        click(0, 0);
        click(2, 0);
        ASSERT_EQ(undo_depth(), 1);
        load_english_strings(doc.get());
    }
    void pick(const Vec2& p) { click(p.x, p.y); }
    // The hint the tool shows reads in English.
    void expect_english_hint()
    {
        ASSERT_NE(fig->tool->hint_key, nullptr);
        EXPECT_NE(res_get_string(doc->resources, fig->tool->hint_key), nullptr) << fig->tool->hint_key;
    }
};

TEST_F(RoundAndPolygonInterface, EachConstructionIsOneUndoStepRestoredByteForByte)
{
    for (const Construction& c : kConstructions) {
        SCOPED_TRACE(c.tool);
        use(c.tool);
        // The pointer is parked away from the picks before the text is taken, so that the
        // comparison starts from a hover that touches none of them.
        move(6, 5);
        const std::string before = figure_text(doc.get());
        const int32_t depth = undo_depth();
        for (const Vec2& p : c.picks) {
            // A stop half a unit off the pick makes the tool show its previews on the way, and
            // none of that may reach the finished figure.
            move(p.x + 0.5, p.y + 0.5);
            pick(p);
        }
        // One step whatever the number of picks: the new points and the figure built on them are
        // undone together.
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_EQ(held_count(), 0) << "nothing provisional once built";
        const std::string after = figure_text(doc.get());
        EXPECT_NE(after, before);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
        // The second undo clears the page for the next row, whose picks often fall on the same
        // positions and would otherwise meet the points of this one.
        ASSERT_EQ(doc_undo(doc.get()), 1);
    }
}

TEST_F(RoundAndPolygonInterface, EscapeAtAnyPickLeavesNothingAndBackspaceTakesBackOne)
{
    for (const Construction& c : kConstructions) {
        // Stops one short of the full list, because the last pick would finish the construction
        // and leave nothing to cancel. The polygon row has five picks and so runs four times.
        const int32_t last = int32_t(c.picks.size()) - 1;
        for (int32_t picked = 1; picked <= last; ++picked) {
            SCOPED_TRACE(testing::Message() << c.tool << " after " << picked << " picks");
            use(c.tool);
            move(6, 5);
            const std::string text = figure_text(doc.get());
            const int32_t count = fig->objects->count;
            const int32_t depth = undo_depth();
            for (int32_t i = 0; i < picked; ++i)
                pick(c.picks[i]);
            ASSERT_EQ(fig->tool->inputs.count, picked);
            expect_english_hint();
            // Backspace acts on the tool's inputs and not on the document's history, hence the
            // unchanged undo depth. Picking the same place again shows that the tool is still
            // usable after the step back.
            key(ENGINE_KEY_BACKSPACE);
            EXPECT_EQ(fig->tool->inputs.count, picked - 1) << "one pick taken back";
            EXPECT_EQ(undo_depth(), depth);
            pick(c.picks[picked - 1]);
            ASSERT_EQ(fig->tool->inputs.count, picked) << "and picked again";
            key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->tool->inputs.count, 0);
            // Back to where the pointer was when text and count were taken. The count includes
            // what a hover holds, so the two readings compare only at the same position.
            move(6, 5);
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(fig->objects->count, count);
            EXPECT_EQ(undo_depth(), depth);
        }
    }
}

TEST_F(RoundAndPolygonInterface, TheSixRegularPolygonCommandsBuildTheirOwnFigures)
{
    // The vertex count and step are what the preview must report. The octagon's command is spelled
    // rp_octogon_tool while its hint key has octagon; both strings are looked up as they stand.
    const struct {
        const char* tool;
        int32_t vertices, step;
        const char* first_hint;
    } commands[] = {
        {"rp_triangle_tool", 3, 1, "polygon_regular_triangle_with_center_x"},
        {"rp_square_tool", 4, 1, "polygon_regular_square_with_center_x"},
        {"rp_pentagon_tool", 5, 1, "polygon_regular_pentagon_with_center_x"},
        {"rp_hexagon_tool", 6, 1, "polygon_regular_hexagon_with_center_x"},
        {"rp_octogon_tool", 8, 1, "polygon_regular_octagon_with_center_x"},
        {"rp_pentagram_tool", 5, 2, "polygon_regular_pentagram_with_center_x"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.tool);
        use(c.tool);
        move(-4, -1);
        EXPECT_STREQ(fig->tool->hint_key, c.first_hint);
        expect_english_hint();
        click(-4, -1);
        move(-2, -1);
        // Step 2 means that the next click finishes the figure. It is asserted before the preview
        // is read from the first place in the list.
        ASSERT_EQ(fig->tool->step, 2);
        EXPECT_STREQ(fig->tool->hint_key, "polygon_regular_and_x");
        expect_english_hint();
        FigObject* preview = fig->tool->previews.items[0];
        int32_t step = 0, count = 0;
        // The step comes out before the vertex count, the reverse of the order in the table above.
        ASSERT_EQ(obj_get_regular_polygon_params(preview, &step, &count), 1);
        EXPECT_EQ(count, c.vertices);
        EXPECT_EQ(step, c.step);
        const int32_t depth = undo_depth();
        click(-2, -1);
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_EQ(held_count(), 0);
    }
}

TEST_F(RoundAndPolygonInterface, APolygonClosedOnItsNewFirstPointKeepsItOnce)
{
    use("polygon_tool");
    // Counted beforehand because the fixture's circle already stands on points of its own.
    const int32_t points = permanent(obj_is_free_point);
    // Four clicks but three different places: the last one closes the polygon on the first corner,
    // so three new points are expected, not four.
    const Vec2 corners[] = {{-3, -1}, {1, 2}, {3, 1}, {-3, -1}};
    for (const Vec2& p : corners)
        pick(p);
    EXPECT_EQ(held_count(), 0);
    EXPECT_EQ(fig->tool->inputs.count, 0) << "closed";
    EXPECT_EQ(permanent(obj_is_free_point), points + 3);
    EXPECT_EQ(permanent(obj_is_polygon), 1);
}

}  // namespace
