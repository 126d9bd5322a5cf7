// Solids, nets and traces built through the document's C interface alone:
// each finished construction is one undo step restored byte for byte,
// Escape at any pick leaves nothing behind, and the one-click net takes
// the place of the polygons it joins.
#include "construction_fixture.h"

#include "english_strings.h"
#include "kernel/kinds/facet.h"
#include "tools/drag.h"
#include "tools/families/solid_tools.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/trace.h"
#include "kernel/object_kinds.h"
#include "tools/tool_activate.h"
#include "tools/tool_settings.h"

namespace {

// Positions in a table are clicked with each tool, and a predicate kept with them counts the
// permanent objects of the expected kind before and after. The fixture lays out polygons and a
// circle for the tools to work on, and its four undo steps are the floor the tests build on. The
// table tests return to that figure after each row by undo or Escape, which matters because a net
// hides the polygons it uses. The remaining tests look at single effects: masking, tool settings,
// the hover preview of a sphere and the feedback shown over the faces of a net.
struct Construction {
    const char* tool;
    std::vector<Vec2> picks;
    bool (*made)(const FigObject*);
};

// The table's field takes a pointer to a function of exactly this type, and these wrappers provide
// it whatever the kernel's own declarations look like.
bool is_trace(const FigObject* obj) { return obj_is_trace(obj); }
bool is_net(const FigObject* obj) { return obj_is_net(obj); }
bool is_cylinder(const FigObject* obj) { return obj_is_cylinder(obj); }
bool is_cone(const FigObject* obj) { return obj_is_cone(obj); }

// The fixture's two triangles share the side from (2, 0) to (0, 2); a
// third lies apart; the circle is about (-5, 0) with radius 2.
const Vec2 kInFirst = {0.5, 0.5};
// The shared side lies on x + y = 2. The sum is 1 for the first point and 3 for this one, so they
// fall on opposite sides of it.
const Vec2 kInSecond = {1.5, 1.5};
const Vec2 kInApart = {5.5, 0.5};

// Picks on polygons fall inside them, while the circle is clicked on its line at (-5, 2). The free
// net is finished by clicking a polygon it already has, hence the first one again at the end.
// Tools that take a number get it from their settings, so one click completes them.
const Construction kConstructions[] = {
    {"trace_tool", {{0, 0}}, is_trace},
    {"rp_tetrahedron_tool", {{-3, -3}, {-1, -3}}, obj_is_polyhedron},
    {"rp_cube_tool", {{-3, -3}, {-1, -3}}, obj_is_polyhedron},
    {"rp_octahedron_tool", {{-3, -3}, {-1, -3}}, obj_is_polyhedron},
    {"rp_dodecahedron_tool", {{-3, -3}, {-1, -3}}, obj_is_polyhedron},
    {"rp_icosahedron_tool", {{-3, -3}, {-1, -3}}, obj_is_polyhedron},
    {"prism_by_polygon_and_number_tool", {kInFirst}, obj_is_prism},
    {"pyramid_by_polygon_and_number_tool", {kInFirst}, obj_is_pyramid},
    {"cylinder_by_circle_and_number_tool", {{-5, 2}}, is_cylinder},
    {"cone_by_circle_and_number_tool", {{-5, 2}}, is_cone},
    {"sphere_by_point_and_number_tool", {{-3, -3}}, obj_is_sphere},
    {"free_net_tool", {kInFirst, kInSecond, kInFirst}, is_net},
    {"free_net_oneclic_tool", {kInSecond}, is_net},
};

class SolidToolsInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        load_english_strings(doc.get());
        use("triangle_tool");
        for (const Vec2& p : {Vec2{0, 0}, Vec2{2, 0}, Vec2{0, 2}})
            click(p.x, p.y);
        // Choosing the tool again starts a fresh triangle. Its clicks at (2, 0) and (0, 2) land on
        // corners of the first one, which gives the two a side in common.
        use("triangle_tool");
        for (const Vec2& p : {Vec2{2, 0}, Vec2{2, 2}, Vec2{0, 2}})
            click(p.x, p.y);
        use("triangle_tool");
        for (const Vec2& p : {Vec2{5, 0}, Vec2{7, 0}, Vec2{5, 2}})
            click(p.x, p.y);
        use("circle_tool");
        click(-5, 0);
        click(-3, 0);
        ASSERT_EQ(permanent(is_polygon), 3);
        // Three triangles and the circle, one step for each. A wrong layout stops here, before the
        // tests can fail for less obvious reasons.
        ASSERT_EQ(undo_depth(), 4);
    }
    static bool is_polygon(const FigObject* obj) { return obj_is_polygon(obj); }
    void pick(const Vec2& p) { click(p.x, p.y); }
    void expect_english_hint()
    {
        ASSERT_NE(fig->tool->hint_key, nullptr);
        EXPECT_NE(res_get_string(doc->resources, fig->tool->hint_key), nullptr) << fig->tool->hint_key;
    }
    // The polygons in the order the fixture made them.
    std::vector<FigObject*> polygons()
    {
        std::vector<FigObject*> out;
        // Follows the figure's own list, so the result is in list order. The pointers still belong
        // to the figure.
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (obj_is_polygon(obj))
                out.push_back(obj);
        return out;
    }
};

TEST_F(SolidToolsInterface, EachConstructionIsOneUndoStepRestoredByteForByte)
{
    for (const Construction& c : kConstructions) {
        SCOPED_TRACE(c.tool);
        use(c.tool);
        move(8, 5);
        const std::string before = figure_text(doc.get());
        const int32_t depth = undo_depth();
        // Taken before the clicks, so that the check is for exactly one more object of the kind,
        // even if the fixture or a hover had some already.
        const int32_t made = permanent(c.made);
        for (const Vec2& p : c.picks) {
            // The stop before the click is a mere 0.05 off, so a pick inside a polygon is
            // approached from inside the same polygon and its preview is up when the click comes.
            move(p.x + 0.05, p.y + 0.05);
            pick(p);
        }
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_EQ(held_count(), 0) << "nothing provisional once built";
        EXPECT_EQ(permanent(c.made), made + 1);
        const std::string after = figure_text(doc.get());
        EXPECT_NE(after, before);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
        // Ends on the undone state so that the next row finds the fixture's polygons and circle as
        // they were, and not masked by a net.
        ASSERT_EQ(doc_undo(doc.get()), 1);
    }
}

TEST_F(SolidToolsInterface, EscapeAtAnyPickLeavesNothingBehind)
{
    for (const Construction& c : kConstructions) {
        // Zero for the constructions of one pick, which have no state halfway and are passed over
        // by the loop. The free net has three picks and is cancelled after one and after two.
        const int32_t last = int32_t(c.picks.size()) - 1;
        for (int32_t picked = 1; picked <= last; ++picked) {
            SCOPED_TRACE(testing::Message() << c.tool << " after " << picked << " picks");
            use(c.tool);
            move(8, 5);
            const std::string text = figure_text(doc.get());
            const int32_t count = fig->objects->count;
            const int32_t depth = undo_depth();
            for (int32_t i = 0; i < picked; ++i)
                pick(c.picks[i]);
            ASSERT_EQ(fig->tool->inputs.count, picked);
            // Hovers over the pick that would come next, so Escape is tried while the tool may
            // have a preview up as well as picks. The index stays in range because picked is at
            // most last.
            move(c.picks[picked].x, c.picks[picked].y);
            expect_english_hint();
            key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->tool->inputs.count, 0);
            // The pointer returns to where the readings were taken before they are compared, since
            // a hover can itself hold objects.
            move(8, 5);
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(fig->objects->count, count);
            EXPECT_EQ(undo_depth(), depth);
        }
    }
}

TEST_F(SolidToolsInterface, TheOneClickNetHidesThePolygonsItJoins)
{
    // Read before the net is made, in the order in which SetUp drew them: the two neighbours, then
    // the one apart.
    const std::vector<FigObject*> made = polygons();
    ASSERT_EQ(made.size(), 3u);
    FigObject* first = made[0];
    FigObject* second = made[1];
    FigObject* apart = made[2];
    use("free_net_oneclic_tool");
    move(8, 5);
    EXPECT_EQ(fig->tool->step, 1) << "no net away from the polygons";
    EXPECT_EQ(held_count(), 0);
    move(kInApart.x, kInApart.y);
    // Joining needs a second polygon along a shared side, and the third triangle has none, so the
    // hover holds nothing and a click could not finish.
    EXPECT_EQ(fig->tool->step, 1) << "a polygon with no neighbour makes no net";
    EXPECT_EQ(held_count(), 0);
    move(kInSecond.x, kInSecond.y);
    ASSERT_EQ(fig->tool->step, 2);
    EXPECT_STREQ(fig->tool->hint_key, "net_oneclic_x");
    pick(kInSecond);
    ASSERT_EQ(permanent(is_net), 1);
    // The click was in the second polygon alone, yet both are masked, together with the points
    // they stand on. The corners they share are looked at twice.
    for (FigObject* polygon : {first, second}) {
        EXPECT_TRUE(polygon->state & STATE_MASKED);
        for (int32_t i = 0; i < polygon->parent_count; ++i)
            EXPECT_TRUE(polygon->parents[i]->state & STATE_MASKED) << "its points too";
    }
    // The polygon that took no part has to stay visible, and so does its first point.
    EXPECT_FALSE(apart->state & STATE_MASKED);
    EXPECT_FALSE(apart->parents[0]->state & STATE_MASKED);
}

TEST_F(SolidToolsInterface, ATraceTakesTheCapacityItsToolWasChosenWith)
{
    ToolSettings settings;
    tool_settings_defaults(&settings);
    // Changed after the defaults are filled in, which would otherwise overwrite it. The settings
    // are passed as the tool is selected, and the trace made later has to report the same 7.
    settings.trace_capacity = 7;
    ASSERT_EQ(doc_select_tool(doc.get(), tool_id_from_name("trace_tool"), -1, &settings), 1);
    move(0, 0);
    EXPECT_STREQ(fig->tool->hint_key, "trace_of_object_trace_of_x");
    pick({0, 0});
    // The fixture makes no trace, so the one found here comes from the click above.
    FigObject* made = nullptr;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_trace(obj))
            made = obj;
    ASSERT_NE(made, nullptr);
    int32_t capacity = 0;
    ASSERT_EQ(obj_get_trace_capacity(made, &capacity), 1);
    EXPECT_EQ(capacity, 7);
}

TEST_F(SolidToolsInterface, TheSphereToolOverEmptyPageShowsANewCentreAndASphereOfThree)
{
    // Chosen without settings, the solid tools take a height of 3.
    ASSERT_EQ(fig_activate_tool(nullptr, fig, tool_id_from_name("sphere_by_point_and_number_tool")), 1);
    move(-3, -3);
    // The sphere needs a single pick, so a hover over empty page is already at the finishing step,
    // with a new point as its candidate.
    ASSERT_EQ(fig->tool->step, 2);
    ASSERT_NE(fig->tool->candidate, nullptr);
    EXPECT_TRUE(obj_is_free_point(fig->tool->candidate));
    // The centre exists merely as part of the preview at this stage; nothing has been clicked.
    EXPECT_TRUE(tool_object_is_provisional(fig->tool->candidate));
    EXPECT_STREQ(fig->tool->hint_key, "z3d_sphere_sphere_with_base_x");
    FigObject* sphere = fig->tool->previews.items[0];
    ASSERT_TRUE(obj_is_sphere(sphere));
    double value = 0.0;
    // The sphere's second parent is the number that gives its size, so the height is read from
    // there and not from the drawn shape.
    ASSERT_EQ(obj_get_value(sphere->parents[1], &value), 1);
    EXPECT_DOUBLE_EQ(value, 3.0);
}

}  // namespace

namespace {

TEST_F(SolidToolsInterface, ANetFacetShowsItsHingeOrItsOutlineToThePointer)
{
    // A third face beside the second: the net from the first runs root,
    // middle, current face.
    use("triangle_tool");
    // Shares the side from (2, 0) to (2, 2) with the second triangle and touches the first at one
    // corner, so the faces can join in a chain of three.
    for (const Vec2& p : {Vec2{2, 0}, Vec2{4, 0}, Vec2{2, 2}})
        click(p.x, p.y);
    use("free_net_oneclic_tool");
    move(kInFirst.x, kInFirst.y);
    pick(kInFirst);
    ASSERT_EQ(permanent(is_net), 1);
    FigObject* net = nullptr;
    std::vector<FigObject*> facets;
    // One walk finds the net and its facets. Three facets are asserted below, one for each
    // triangle in the chain.
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (obj_is_net(obj))
            net = obj;
        if (obj_is_facet(obj))
            facets.push_back(obj);
    }
    ASSERT_EQ(facets.size(), 3u);
    int32_t leaf = 0, root = 0;
    ASSERT_EQ(obj_net_leaf_value(net, &leaf), 1);
    ASSERT_EQ(obj_net_root_id(net, &root), 1);
    for (FigObject* facet : facets) {
        const int32_t face = obj_facet_index(facet);
        // The face whose index equals the net's leaf value is the current one; the other two are
        // told apart by the root id.
        const bool current = face == leaf;
        SCOPED_TRACE(current ? "the current face" : face == root ? "the root" : "the middle face");
        for (bool selected : {false, true}) {
            // Feedback is cleared before each call, so the counts below belong to this facet and
            // this selection state alone.
            fig_drag_clear_feedback(fig);
            // Sets or clears the one bit and keeps the rest of the net's state. The flag is
            // widened to 32 unsigned bits before it is inverted, so the mask covers the whole
            // field.
            net->state = selected ? (net->state | STATE_SELECTED) : (net->state & ~uint32_t(STATE_SELECTED));
            ASSERT_TRUE(net_facet_hover_feedback(fig, facet));
            // The outline of a triangle is three segments. It is shown for the current face, and
            // for the other faces too once the net is selected.
            if (current || selected) {
                EXPECT_EQ(fig->feedback.segment3_count, 3) << "its outline";
                continue;
            }
            // The call still reports that it handled the facet, although an unselected root gives
            // nothing to draw.
            if (face == root) {
                EXPECT_EQ(fig->feedback.segment3_count, 0) << "the root hangs from nothing";
                continue;
            }
            ASSERT_EQ(fig->feedback.segment3_count, 1) << "its hinge";
            // A segment takes two entries of the array, its ends. For the middle face it runs
            // along the diagonal shared with the first triangle, about 2.843 long, and with 0.25
            // added at both ends it comes to about 3.343.
            const Vec3 a = fig->feedback.segments3[0], b = fig->feedback.segments3[1];
            const Vec3 d = {b.x - a.x, b.y - a.y, b.z - a.z};
            // The side shared with the root (the points snap to whole pixels)
            // and 0.25 at each end.
            EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 2.0105820105820107 * std::sqrt(2.0) + 0.5, 1e-9);
        }
    }
    fig_drag_clear_feedback(fig);
    // Neither a net itself nor a plain polygon is a facet, so the call answers false and leaves
    // the cleared feedback empty.
    EXPECT_FALSE(net_facet_hover_feedback(fig, net));
    EXPECT_FALSE(net_facet_hover_feedback(fig, polygons()[2]));
    EXPECT_EQ(fig->feedback.segment3_count, 0);
}

}  // namespace
