// Points and segments built through the document's C interface alone: each
// finished construction is one undo step, a first pick is none, undo and
// redo give back the figure texts byte for byte, and Escape leaves nothing
// behind.
#include "construction_fixture.h"

#include "kernel/kind_table.h"
#include "tools/tool_family_table.h"

namespace {

// Has the bool (*)(const FigObject*) signature that permanent() takes, so the kernel's test can be
// passed to it as a filter.
bool is_free_point(const FigObject* obj)
{
    return obj_is_free_point(obj);
}

// tool_is() needs the kind as a second argument; fixing it here leaves a one-argument filter for
// permanent().
bool is_segment(const FigObject* obj)
{
    return tool_is(obj, TT_SEGMENT);
}

class ConstructionInterface : public ConstructionDocTest {};

TEST_F(ConstructionInterface, ThreePointsAndThreeSegmentsAreSixUndoSteps)
{
    // texts[i] holds the figure text after i finished steps, with texts[0] the figure before the
    // first click, so the undo depth has to equal texts.size() - 1 throughout.
    const Vec2 corners[] = {{-3.0, -2.0}, {3.0, -2.0}, {0.0, 3.0}};
    std::vector<std::string> texts = {figure_text(doc.get())};
    use("point_tool");
    for (const Vec2& c : corners) {
        click(c.x, c.y);
        texts.push_back(figure_text(doc.get()));
    }
    EXPECT_EQ(permanent(is_free_point), 3);
    EXPECT_EQ(undo_depth(), 3);
    use("segment_tool");
    // Each corner serves two segments, so these clicks have to find the points already there; a
    // click that made a new one would push the free point count past 3.
    const int picks[][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& pair : picks) {
        click(corners[pair[0]].x, corners[pair[0]].y);
        EXPECT_EQ(figure_text(doc.get()), texts.back()) << "a first pick records nothing";
        EXPECT_EQ(undo_depth(), int32_t(texts.size()) - 1) << "a first pick is no undo step";
        click(corners[pair[1]].x, corners[pair[1]].y);
        texts.push_back(figure_text(doc.get()));
    }
    EXPECT_EQ(permanent(is_free_point), 3);
    EXPECT_EQ(permanent(is_segment), 3);
    ASSERT_EQ(undo_depth(), 6);
    // Six steps give seven texts: i runs from 6 down to 1, and the undo at i must bring back
    // texts[i - 1]. Stopping at i > 0 also keeps the unsigned index from wrapping.
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_EQ(doc_undo(doc.get()), 1) << i;
        EXPECT_EQ(figure_text(doc.get()), texts[i - 1]) << "undo to step " << i - 1;
    }
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_EQ(doc_redo(doc.get()), 1) << i;
        EXPECT_EQ(figure_text(doc.get()), texts[i]) << "redo to step " << i;
    }
}

TEST_F(ConstructionInterface, OverEmptySpaceThePointToolOffersAProvisionalFreePoint)
{
    use("point_tool");
    const struct {
        int32_t modifiers;
        double expect_x, expect_y;
    } cases[] = {
        {0, 1.3, 0.8},
        {1, 1.5, 1.0},  // Shift snaps to halves
    };
    // Both cases aim at the same spot, and the move to (-1, -1) makes the preview travel there
    // anew each time. The tolerance is needed because move() rounds to whole pixels.
    for (const auto& c : cases) {
        move(-1.0, -1.0);
        move(1.3, 0.8, c.modifiers);
        ASSERT_EQ(tool_hover_state(fig->tool), 2) << c.modifiers;
        ASSERT_EQ(fig->tool->previews.count, 1);
        FigObject* p = fig->tool->previews.items[0];
        EXPECT_TRUE(obj_is_free_point(p));
        Vec2 at = {};
        ASSERT_EQ(obj_get_point(p, &at), 1);
        EXPECT_NEAR(at.x, c.expect_x, 0.02) << c.modifiers;
        EXPECT_NEAR(at.y, c.expect_y, 0.02) << c.modifiers;
        EXPECT_STREQ(fig->tool->hint_key, "point_x");
        EXPECT_EQ(doc_get_cursor_shape(doc.get()), 5) << "the pen: a click creates";
    }
    const std::string text = figure_text(doc.get());
    // Plays the pointer leaving by hand: the reset first, then the hover cancel, which must report
    // 0 because the point sits in previews, then the undone pick, after which nothing may be held.
    ASSERT_EQ(fig_pointer_reset(fig, 0, 0), 1);
    ToolRecord* record = fig->tool;
    ASSERT_EQ(tool_cancel_hover(fig->objects, record), 0) << "the point is a preview, not a candidate";
    tool_undo_pick(record);
    EXPECT_EQ(held_count(), 0) << "gone once the pointer leaves";
    EXPECT_EQ(figure_text(doc.get()), text);
}

TEST_F(ConstructionInterface, EscapeLeavesNothingOfAConstructionBehind)
{
    use("point_tool");
    click(-2.0, 0.0);
    use("segment_tool");
    move(1.0, 1.0);
    // The baseline is taken with the segment tool hovering at (1, 1), so the object count includes
    // the provisional end held there. The pointer has to return to (1, 1) after Escape before the
    // counts can be compared.
    const std::string text = figure_text(doc.get());
    const int32_t count = fig->objects->count;
    const int32_t depth = undo_depth();
    // Picks the existing point, so the construction under way holds one input from the figure and
    // provisional objects only for the rest.
    click(-2.0, 0.0);
    move(2.0, 2.0);
    ASSERT_EQ(fig->tool->inputs.count, 1);
    ASSERT_EQ(fig->tool->previews.count, 1) << "the segment";
    ASSERT_NE(fig->tool->candidate, nullptr) << "the new end";
    key(ENGINE_KEY_ESCAPE);
    EXPECT_EQ(fig->tool->inputs.count, 0);
    EXPECT_EQ(doc_get_tool(doc.get(), nullptr), tool_id_from_name("segment_tool")) << "the tool stays";
    move(1.0, 1.0);
    EXPECT_EQ(figure_text(doc.get()), text);
    EXPECT_EQ(fig->objects->count, count);
    EXPECT_EQ(undo_depth(), depth);
    key(ENGINE_KEY_ESCAPE);
    EXPECT_EQ(doc_get_tool(doc.get(), nullptr), 1) << "a second Escape returns to the pointer";
    EXPECT_EQ(held_count(), 0);
}

TEST_F(ConstructionInterface, BackspaceTakesBackOnePickAndReturnClicks)
{
    use("segment_tool");
    click(-1.0, 0.0);
    click(1.0, 0.0);
    // One segment with two new ends is already built. The pick at (2, 2) must not add to this
    // depth, and the second segment adds exactly one, its new ends included.
    const int32_t depth = undo_depth();
    click(2.0, 2.0);
    ASSERT_EQ(fig->tool->inputs.count, 1);
    key(ENGINE_KEY_BACKSPACE);
    EXPECT_EQ(fig->tool->inputs.count, 0);
    EXPECT_EQ(undo_depth(), depth);
    // A key carries no position, so each Return acts where the move before it left the pointer.
    move(3.0, 1.0);
    key(ENGINE_KEY_RETURN);
    EXPECT_EQ(fig->tool->inputs.count, 1) << "Return clicks at the pointer";
    move(3.0, -1.0);
    key(ENGINE_KEY_RETURN);
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_EQ(permanent(is_segment), 2);
}

TEST_F(ConstructionInterface, ToolChangesAndKeysShowTheNewPreviewsAtOnce)
{
    // The pointer is placed before any tool is chosen; the previews checked below can then come
    // only from the tool change, using the remembered position.
    move(1.0, 1.0);
    use("point_tool");
    EXPECT_EQ(fig->tool->previews.count, 1) << "a new point under the pointer without a move";
    EXPECT_EQ(doc_get_cursor_shape(doc.get()), 5);
    use("segment_tool");
    EXPECT_EQ(fig->tool->previews.count, 0);
    EXPECT_NE(fig->tool->candidate, nullptr) << "the segment's first end";
    click(-1.0, 0.0);
    move(2.0, 1.0);
    ASSERT_EQ(fig->tool->previews.count, 1);
    // The pick at (-1, 0) goes and the pointer stays at (2, 1), where the tool must offer a first
    // end again without a move.
    key(ENGINE_KEY_BACKSPACE);
    EXPECT_EQ(fig->tool->previews.count, 0) << "no segment without its first end";
    EXPECT_NE(fig->tool->candidate, nullptr) << "a new first end at once";
}

}  // namespace
