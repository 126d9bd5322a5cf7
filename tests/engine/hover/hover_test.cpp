// Hovering a figure through the document's pointer entry points: per tool,
// which object is the candidate, which hint it gets, what is highlighted
// and which cursor the host shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/layer_ops.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/style_classes.h"
#include "support/pointer_document.h"
#include "support/sample_figure.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_hover.h"
#include "tools/tool_record.h"

namespace {

// Points, a segment with a point on it, a line with its drawn extent, a
// circle, an arc, a hidden and a ghost point, a coordinate system with its
// grid and axes on one layer; a point on a second layer over a segment of
// the first.
class HoverTest : public PointerDocumentTest {
protected:
    // The base fixture runs first because fig and doc come from it. Everything placed before the
    // page layer is added lands on the first layer, so the order decides that only the point above
    // sits on the second. Masking and ghosting come last, once every object has been placed and
    // computed.
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        list = fig->objects;

        origin = point(-6, -4);
        FigObject* cs = place(obj_create_coordsystem_1pt(list, origin));
        grid = place(obj_create_grid(list, cs));
        // The grid hangs down from its top left corner: 5 wide and 4 high from (-8, -1) gives the
        // corner (-8, -5) and a left side through (-8, -3), the spots the cursor cases use.
        Vec2 top_left{-8, -1};
        obj_set_grid_position_data(grid, &top_left);
        obj_set_grid_size_data(grid, 5, 4, 0);
        x_axis = place(obj_create_axis(list, cs, 0));
        place(obj_create_axis(list, cs, 1));

        FigObject* p = point(-2, 2);
        FigObject* q = point(2, 2);
        segment = place(obj_create_segment(list, p, q));
        // A free point at the middle of the segment from (-2, 2) to (2, 2), not attached to it, so
        // at (0, 2) both objects lie under the pointer and the pick has to choose.
        on_segment = point(0, 2);
        line = place(obj_create_line2pts(list, point(-2, -3), point(2, -3)));
        // Without an enabled extent the line would have no drawn ends for the extremity cases to
        // ask for and hover.
        line_extent_enable(line, 1);
        FigObject* centre = point(5, 0);
        circle = place(obj_create_circle2pts(list, centre, point(6, 0)));
        arc = place(obj_create_arccircle(list, point(-6, 3), point(-5, 4), point(-4, 3)));
        hidden = point(3, 5);
        ghost = point(4, 5);
        // Runs from (2, -1) to (4, -1), so the point placed later at (3, -1) covers its middle.
        under = place(obj_create_segment(list, point(2, -1), point(4, -1)));
        FigObject* corners[] = {point(6, 3), point(8, 3), point(7, 5)};
        polygon = place(obj_create_polygon(list, 3, corners));
        // Built on two of the polygon's own corners, so it coincides with the polygon's lower edge
        // and competes with it at (7, 3).
        side = place(obj_create_segment(list, corners[0], corners[1]));

        ASSERT_EQ(doc_add_page_layer(doc.get(), 0), 1);
        // The id is kept rather than an index, because the lock test compares it with the id of
        // each layer.
        second_layer = doc_current_layer(doc.get());
        above = point(3, -1);

        obj_list_recompute_all(list, nullptr);
        fig_set_object_masked(fig, hidden, 1);
        fig_set_object_flags(fig, ghost, 1, STATE_GHOST);
        doc->dirty = 0;
    }

    // Gives the object back, so that a creation call can be nested in another one or assigned to a
    // field.
    FigObject* place(FigObject* obj) { return sample_figure_place(doc.get(), obj, sample_style(2, 0, 0, 0, 1, 1)); }
    FigObject* point(double x, double y) { return place(obj_create_freepoint(list, x, y)); }

    // Moves the pointer to the view pixel over the figure point.
    bool hover_at(double x, double y, int32_t modifiers = 0)
    {
        // Pixels are whole numbers, so the pointer may stand up to half a pixel from the requested
        // point on either axis; a case must not depend on a finer distance than that.
        Vec2 at{};
        fig_world_point_to_screen(x, y, fig, &at);
        // Cleared just before the move, so that the bits read afterwards were raised by this move
        // alone.
        doc->dirty = 0;
        return doc_pointer_move(doc.get(), 0, modifiers, static_cast<int32_t>(std::lround(at.x)),
                                static_cast<int32_t>(std::lround(at.y)));
    }

    // Collects in list order. Comparing the whole result with a vector of one object also catches
    // a highlight left behind on some other object.
    std::vector<FigObject*> highlighted() const
    {
        std::vector<FigObject*> out;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj->state & STATE_HIGHLIGHT)
                out.push_back(obj);
        return out;
    }

    static void set_locked(FigLayer& layer, bool on)
    {
        // Touches the lock bit alone, so the layer's other flags survive. The cast makes the
        // complement a 32-bit unsigned mask of the same width as the flags.
        layer.flags = on ? layer.flags | LAYER_LOCKED : layer.flags & ~uint32_t(LAYER_LOCKED);
    }

    // A null result means that no hint record exists, or that its key is null, so callers can
    // compare without checking fig->hint first.
    const char* hint_key() const { return fig->hint ? fig->hint->key : nullptr; }

    ObjectList* list = nullptr;
    FigObject *origin = nullptr, *grid = nullptr, *x_axis = nullptr, *segment = nullptr, *on_segment = nullptr;
    FigObject *line = nullptr, *circle = nullptr, *arc = nullptr, *hidden = nullptr, *ghost = nullptr;
    FigObject *under = nullptr, *above = nullptr, *polygon = nullptr, *side = nullptr;
    int32_t second_layer = 0;
};

// Runs every row through the same pointer entry point with only the tool and the position changed,
// then checks the dirty bits, hint, highlight and cursor together.
TEST_F(HoverTest, EachToolFindsItsCandidateHintAndCursor)
{
    // The end is asked from the line instead of being written as a constant, since it lies on the
    // drawn extent and not at either defining point.
    Vec2 line_end{};
    ASSERT_EQ(obj_line_extended_end(line, &line_end, 2), 1);
    // The arc through (-6, 3), (-5, 4) and (-4, 3) has centre (-5, 3) and radius 1. Adding 0.7071
    // to both coordinates gives its point at 45 degrees, about (-4.29, 3.71), clear of the three
    // points that define it.
    const double r = std::sqrt(0.5);
    // A null candidate expects no highlight and a null key expects no hint. The two are
    // independent: the text tool over nothing has a hint but no candidate.
    struct Case {
        const char* what;
        int32_t tool;
        Vec2 at;
        FigObject* candidate;
        const char* key;
        int32_t cursor;
    };
    // Positions are chosen to avoid defining points, which would win the pick: (5, 1) is a quarter
    // turn from the circle's radius point, (7.5, 4) is the middle of the polygon's edge from (8,
    // 3) to (7, 5), and (-5, -4) is one unit along the axis from the origin. Rows for hidden and
    // ghost points appear under both tool 1 and tool 17, because only the masked point becomes
    // available to the second.
    const Case cases[] = {
        {"a point on a segment wins", 1, {0, 2}, on_segment, "this_x", 6},
        {"the segment away from it", 1, {-1, 2}, segment, "this_x", 6},
        {"a line end", 1, line_end, line, "this_extremity", 6},
        {"a line away from its ends", 1, {0, -3}, line, "this_x", 6},
        {"a circle", 1, {5, 1}, circle, "this_x", 6},
        {"a segment over a polygon's side wins", 1, {7, 3}, side, "this_x", 6},
        {"the polygon's other side", 1, {7.5, 4}, polygon, "this_x", 6},
        {"an arc", 1, {-5 + r, 3 + r}, arc, "this_x", 6},
        {"an axis graduation", 1, {-5, -4}, x_axis, "this_graduation_on_axis", 6},
        {"a grid corner", 1, {-8, -1}, grid, "this_x", 18},
        {"the next grid corner", 1, {-8, -5}, grid, "this_x", 19},
        {"a grid side", 1, {-8, -3}, grid, "this_x", 16},
        {"the origin of a system", 1, {-6, -4}, origin, "this_x", 6},
        {"a point of the second layer over the first", 1, {3, -1}, above, "this_x", 6},
        {"a hidden point", 1, {3, 5}, nullptr, nullptr, 1},
        {"a ghost", 1, {4, 5}, nullptr, nullptr, 1},
        {"empty space", 1, {8, 6}, nullptr, nullptr, 1},
        {"the mask tool offers the hidden point", 17, {3, 5}, hidden, "this_x", 6},
        {"but not a ghost", 17, {4, 5}, nullptr, nullptr, 1},
        {"a choose tool over nothing", 5, {8, 6}, nullptr, nullptr, 2},
        {"a choose tool over a point", 5, {0, 2}, on_segment, "this_x", 6},
        {"the trigger tool takes only buttons", 8, {0, 2}, nullptr, nullptr, 2},
        {"the point shape tool", 32, {0, 2}, on_segment, "this_x", 6},
        {"the pen size tool skips what has its size", 33, {0, 2}, nullptr, nullptr, 1},
        {"the text tool over nothing", 27, {8, 6}, nullptr, "edit_x", 10},
        {"the calculator tool over nothing", 37, {8, 6}, nullptr, nullptr, 1},
    };
    // The placed objects already have this pen size, which is why tool 33 is expected to pass over
    // the point at (0, 2) while tool 32 takes it.
    fig->tool_settings.pen_size = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fig->current_tool = c.tool;
        ASSERT_TRUE(hover_at(c.at.x, c.at.y));
        // Both bits are expected on every row, including those where nothing is found.
        EXPECT_EQ(doc->dirty, DIRTY_CONTENT | DIRTY_CURSOR);
        if (c.key)
            EXPECT_STREQ(hint_key(), c.key);
        else
            EXPECT_EQ(hint_key(), nullptr);
        std::vector<FigObject*> expected;
        if (c.candidate)
            expected.push_back(c.candidate);
        EXPECT_EQ(highlighted(), expected);
        // The class can only be compared when there is an object to derive it from, so the text
        // tool's hint without a candidate is left out.
        if (c.candidate && c.key) {
            EXPECT_EQ(fig->hint->objectClass, style_class_of_kind(c.candidate->kind));
        }
        EXPECT_EQ(doc_get_cursor_shape(doc.get()), c.cursor);
        // Leave the spot so that the next case is a move.
        ASSERT_TRUE(hover_at(9.5, 7.5));
    }
}

// Checks the extra fields of the hint and the feedback marker, which depend on the part of an
// object that is hovered and not just on the object.
TEST_F(HoverTest, MarksAndRolesFollowTheHoveredPart)
{
    Vec2 line_end{};
    ASSERT_EQ(obj_line_extended_end(line, &line_end, 2), 1);
    // The pointer is put 0.05 beside the end on purpose: the marker must then match the end itself
    // to 1e-9, which shows that it snaps and does not follow the pointer.
    ASSERT_TRUE(hover_at(line_end.x + 0.05, line_end.y));
    ASSERT_STREQ(hint_key(), "this_extremity");
    ASSERT_EQ(fig->feedback.point_count, 1) << "the end's marker";
    EXPECT_NEAR(fig->feedback.points[0].x, line_end.x, 1e-9);
    EXPECT_EQ(fig->hint->lineShape, obj_line_mode(line));

    ASSERT_TRUE(hover_at(9.5, 7.5));
    EXPECT_EQ(fig->feedback.point_count, 0) << "the next move clears it";

    ASSERT_TRUE(hover_at(-6, -4));
    // The origin of the coordinate system has role 1, while the ordinary free point hovered next
    // has role 0. A point has no line shape, so that field reads -1.
    EXPECT_EQ(fig->hint->pointRole, 1);
    ASSERT_TRUE(hover_at(0, 2));
    EXPECT_EQ(fig->hint->pointRole, 0);
    EXPECT_EQ(fig->hint->lineShape, -1);

    // While a sequence is recorded no mark is read: a line end is the line.
    fig->sequence_recording = 1;
    ASSERT_TRUE(hover_at(line_end.x, line_end.y));
    EXPECT_STREQ(hint_key(), "this_x");
    EXPECT_EQ(fig->feedback.point_count, 0);
}

// The pointer tool finds nothing at (3, 5) by default; here the same spot is tried after
// revealing, then with a permission that narrows what revealing offers.
TEST_F(HoverTest, HiddenObjectsShowOnlyWhenRevealed)
{
    ASSERT_EQ(doc_set_revealed(doc.get(), 1), 1);
    ASSERT_TRUE(hover_at(3, 5));
    EXPECT_EQ(highlighted(), std::vector<FigObject*>{hidden});
    // A profile that reveals only texts does not offer a point.
    fig->permissions |= 0x2;
    ASSERT_TRUE(hover_at(3.01, 5));
    EXPECT_TRUE(highlighted().empty());
    // The document is still revealed at this point, yet the ghost does not become available to
    // hovering.
    EXPECT_FALSE(fig_visible_for_hover(fig, ghost));
}

TEST_F(HoverTest, LockToolsPassOverObjectsOfLockedLayers)
{
    // Locks every layer except the second, which splits the crossing at (3, -1): the segment below
    // is locked and the point on it is not.
    for (int32_t i = 0; i < fig->layer_count; ++i)
        set_locked(fig->layers[i], fig->layers[i].id != second_layer);
    ASSERT_TRUE(fig_object_is_layer_locked(fig, under));
    ASSERT_FALSE(fig_object_is_layer_locked(fig, above));
    fig->current_tool = 9;
    // Only the segment of the locked first layer lies here, so the tool behaves as over empty
    // space.
    ASSERT_TRUE(hover_at(-1, 2));
    EXPECT_TRUE(highlighted().empty());
    EXPECT_EQ(doc_get_cursor_shape(doc.get()), 2);
    ASSERT_TRUE(hover_at(3, -1));
    EXPECT_EQ(highlighted(), std::vector<FigObject*>{above});

    for (int32_t i = 0; i < fig->layer_count; ++i)
        set_locked(fig->layers[i], true);
    // Asks the predicate directly, without a pointer move. The answer follows fig->current_tool,
    // so switching to tool 1 changes it for the same object on the same locked layer.
    EXPECT_FALSE(tool_pick_accepts(fig, above, 0));
    fig->current_tool = 1;
    EXPECT_TRUE(tool_pick_accepts(fig, above, 0)) << "the pointer tool takes any";
}

// The move is still accepted during fast movement, but it neither highlights nor changes the
// cursor for the point beneath it.
TEST_F(HoverTest, FastMovesPausePicking)
{
    fig->pointer.fastMove = 1;
    EXPECT_TRUE(fig_hover_pick_suspended(fig));
    ASSERT_TRUE(hover_at(0, 2));
    EXPECT_TRUE(highlighted().empty());
    EXPECT_EQ(doc_get_cursor_shape(doc.get()), 1);
    fig->pointer.fastMove = 0;
    // No new move is sent. The refresh works from the position stored by the suspended move, so
    // the point at (0, 2) is found as soon as the flag is dropped.
    EXPECT_EQ(tool_refresh_hover(fig, -1), 1);
    EXPECT_EQ(highlighted(), std::vector<FigObject*>{on_segment});
}

TEST_F(HoverTest, HintRecordKeepsItsFieldsAndCopiesShareThem)
{
    HoverHint copy{};
    // Copying succeeds even when there is no hint: the key is then null, and -1 marks the fields
    // that do not apply.
    ASSERT_EQ(fig_hint_copy(fig, &copy), 1);
    EXPECT_EQ(copy.key, nullptr);
    EXPECT_EQ(copy.pointRole, -1);
    EXPECT_EQ(copy.polygonInfo[0], -1);

    ASSERT_EQ(fig_hint_set_kind(fig, "edit_x", KIND_FREE_NUMBER, 1), 1);
    EXPECT_EQ(fig->hint->objectClass, style_class_of_kind(KIND_FREE_NUMBER));
    EXPECT_EQ(fig->hint->value, 1);
    // Other kinds are translated to their style class, as for the free number above; the fraction
    // is the exception and is stored as its kind.
    ASSERT_EQ(fig_hint_set_kind(fig, "this_fraction", KIND_FRACTION, 0), 1);
    EXPECT_EQ(fig->hint->objectClass, KIND_FRACTION) << "fractions keep their kind";

    ASSERT_EQ(fig_hint_set(fig, "this_x", circle, 3), 1);
    EXPECT_EQ(fig->hint->value, 3);
    EXPECT_EQ(fig_hint_set_text(fig, "f(x)"), 1);
    ASSERT_EQ(fig_hint_copy(fig, &copy), 1);
    // Comparing the two char pointers compares addresses, so this holds only if the copy points at
    // the same string as the record.
    EXPECT_EQ(copy.key, fig->hint->key) << "shared, not copied";
    EXPECT_STREQ(copy.extraText, "f(x)");
    EXPECT_EQ(copy.pointRole, -1);

    // An object the pointer may not act on leaves no hint.
    fig->movelock_mode = 1;
    // The circle is locked against both editing and moving, with both modes switched on, and the
    // next assertion confirms that this blocks it before the hint is tried.
    fig->editlock_mode = 1;
    fig_set_object_editlock(fig, circle, 1);
    fig_set_object_movelock(fig, circle, 1);
    ASSERT_EQ(fig_object_pick_blocked(circle, fig), 1);
    // Returns 1 although no hint results: the call succeeded, and its effect was to drop the hint
    // that was there.
    EXPECT_EQ(fig_hint_set(fig, "this_x", circle, 0), 1);
    EXPECT_EQ(fig->hint, nullptr);

    EXPECT_EQ(fig_hint_set(nullptr, "k", circle, 0), 0);
    EXPECT_EQ(fig_hint_set(fig, nullptr, circle, 0), 0);
    // Relies on the blocked pick above having left fig->hint null; the rejected calls in between
    // do not create one.
    EXPECT_EQ(fig_hint_set_text(fig, "x"), 0) << "no hint to add it to";
    EXPECT_EQ(fig_hint_copy(fig, nullptr), 0);
    EXPECT_EQ(fig_hint_clear(nullptr), 0);
}

TEST_F(HoverTest, AConstructionToolDecidesTheCursorItself)
{
    ASSERT_EQ(doc_select_tool(doc.get(), 46, 0, nullptr), 1);
    ASSERT_NE(fig->tool, nullptr);
    // A non-zero engine tool is what sends the move to the construction engine; without it the
    // expectations below would test the pointer tools again.
    ASSERT_NE(fig->tool->engine_tool, 0);
    // With tool 1 this spot highlights the point on the segment, so an empty highlight here shows
    // that the pass was skipped.
    ASSERT_TRUE(hover_at(0, 2));
    EXPECT_TRUE(highlighted().empty()) << "no pass of the pointer tools";
    ASSERT_NE(hint_key(), nullptr);
    EXPECT_STREQ(hint_key(), "line_segment_by_x") << "the engine's hint";
    EXPECT_EQ(doc_get_cursor_shape(doc.get()), 6) << "an existing object as candidate";
}

TEST(HoverPredicates, EveryToolUpTo36HasOneAndNoOtherDoes)
{
    // Starts below 1 and runs past 36, so that both edges of the range are tested: ids -2 to 0 and
    // 37 to 40 must give null.
    for (int32_t id = -2; id <= 40; ++id)
        EXPECT_EQ(tool_pick_predicate(id) != nullptr, id >= 1 && id <= 36) << id;
}

}  // namespace
