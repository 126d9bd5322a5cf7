// Redefining a point or a number, choosing a macro's inputs and outputs,
// creating the macro with its button and applying it, driven through the
// document's C interface: each finished construction is one undo step
// restored byte for byte, and Escape at any pick leaves nothing behind.
#include "construction_fixture.h"

#include <string>

#include "document/button_press.h"
#include "english_strings.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "kernel/tool_commands.h"
#include "objects/button_kind.h"
#include "objects/macro_kind.h"
#include "tools/tool_bodies.h"
#include "tools/tool_labels.h"

namespace {

// These tests drive the redefinition, macro and sequence tools in two ways: through pixel moves,
// clicks and keys, or by handing a PointerInput straight to tool_engine_step and tool_commit. Both
// ways work on the figure's one ToolRecord, which holds the picks, the candidate, the previews and
// the macro's input and output lists. A scene is built with put and point, then use fixes it as
// the start of the history. Most tests compare the figure's text, undo depth or held count before
// and after a construction, a cancel or an undo.
class MacroTools : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        load_english_strings(doc.get());
        list = fig->objects;
    }
    // The constructors return an object that still has to be adopted by the figure. A null is
    // reported but returned as it is, since a fatal assertion cannot be used in a function that
    // returns a value; callers that need the object check again.
    FigObject* put(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        if (obj) {
            EXPECT_EQ(fig_adopt_new_object(fig, obj), 1);
        }
        return obj;
    }
    // The scene built so far is where the history starts, with every
    // object named by an identifier.
    void use(const char* tool)
    {
        // Ids come first so that the recorded scene already has them, and the history is cleared
        // last, so the undo depths compared later start from this scene.
        obj_list_assign_missing_ids(list);
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
        // The qualified name is needed: a bare call would find this function again and recurse
        // without end.
        ConstructionDocTest::use(tool);
    }
    // A free point at the pixel nearest the position, where a click on it
    // leaves it.
    FigObject* point(double x, double y)
    {
        // The position goes to a whole pixel and back, so the point may lie slightly off the
        // numbers asked for. Tests that need exact values read them with at().
        Vec2 px = pixel(x, y);
        Vec2 w = {};
        EXPECT_EQ(fig_screen_point_to_world(std::lround(px.x), std::lround(px.y), fig, &w), 1);
        return put(obj_create_freepoint(list, w.x, w.y));
    }
    Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    // The hint key, which must read in English.
    std::string hint()
    {
        const char* key = fig->tool->hint_key;
        // No key becomes the empty string, so a test can also ask that no hint is shown.
        if (!key)
            return "";
        EXPECT_NE(res_get_string(doc->resources, key), nullptr) << key;
        return key;
    }
    // The free point nearest the position (undo and redo rebuild the
    // figure, so objects are found again after them).
    FigObject* free_point_near(double x, double y)
    {
        // Squared distances rank the points just as well as real ones. Looking for (4, 2), a point
        // at (6, 4) scores 4 + 4 = 8 and loses to one within a pixel of the spot. Equal scores
        // keep the earlier object, and a figure without free points gives null.
        FigObject* best = nullptr;
        double best_d = 1e300;
        for (FigObject* o = list->first; o; o = o->next) {
            if (!obj_is_free_point(o))
                continue;
            const Vec2 p = at(o);
            const double d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
            if (d < best_d) {
                best_d = d;
                best = o;
            }
        }
        return best;
    }
    // Only addresses are compared and obj is not read, so the question may be asked about an
    // object that a commit has removed.
    bool contains(FigObject* obj)
    {
        for (FigObject* o = list->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }
    std::string script_of(FigObject* obj)
    {
        // The text belongs to the caller, so it is copied into the string before it is released.
        // It stays null, and reads as empty, when the object hands out none.
        char* text = nullptr;
        obj_get_script_text(obj, &text);
        std::string s = text ? text : "";
        mem_free(text);
        return s;
    }

    // The macro of the midpoint of two points, made with its button at
    // (-6, -4), beside two free points at (4, 2) and (6, 4): the button's
    // centre.
    Vec2 midpoint_macro_button()
    {
        FigObject* a = point(-4, 0);
        FigObject* b = point(0, 0);
        FigObject* mid = put(obj_create_pt_midseg(list, put(obj_create_segment(list, a, b))));
        point(4, 2);
        point(6, 4);
        // The lists are filled directly instead of through the two picking tools. They live in the
        // tool record, so they are still there once use has switched to the creation tool.
        ToolRecord* r = fig->tool;
        tool_list_append(&r->macro_inputs, a);
        tool_list_append(&r->macro_inputs, b);
        tool_list_append(&r->macro_outputs, mid);
        use("macro_creation_tool");
        click(-6, -4);
        EXPECT_EQ(held_count(), 0);
        Vec2 centre = {};
        // The callers click on the button itself, so its own position is asked for rather than the
        // place that was clicked to create it.
        EXPECT_EQ(obj_get_button_position(macro_button(), &centre), 1);
        return centre;
    }
    // With several macro buttons the last in the list would win, and with none the result is null.
    // The scenes that call this hold one.
    FigObject* macro_button()
    {
        FigObject* button = nullptr;
        for (FigObject* o = list->first; o; o = o->next)
            if (obj_is_macro_button(o))
                button = o;
        return button;
    }

    ObjectList* list = nullptr;
};

// ---- Redefinition ------------------------------------------------------------------------------

TEST_F(MacroTools, RedefinedPointIsDrawnOnTheCircleWhileHoveredAndReturnsAfter)
{
    FigObject* a = point(-4, 3);
    const Vec2 home = at(a);
    FigObject* o = point(0, 0);
    // The circle has its centre at the origin and radius 2, so (0, 2) lies on it. The checks there
    // allow 0.05, because the pointer works in whole pixels.
    put(obj_create_circle2pts(list, o, point(2, 0)));
    use("redefinition_tool");
    move(-4, 3);
    EXPECT_EQ(fig->tool->candidate, a);
    EXPECT_EQ(hint(), "redefinition_redefine_x");
    // The text, count and depth are taken before the first click, so they show what Escape has to
    // bring back.
    const std::string text = figure_text(doc.get());
    const int32_t count = list->count;
    const int32_t depth = undo_depth();
    click(-4, 3);
    move(0, 2);
    ASSERT_NE(fig->tool->candidate, nullptr) << "a point of the circle";
    EXPECT_TRUE(obj_is_point_on(fig->tool->candidate));
    EXPECT_EQ(hint(), "redefinition_to_x");
    EXPECT_TRUE(tool_is_redefinition_target(fig->tool, fig->tool->candidate));
    // The picked point itself moves while the pointer hovers, although nothing is committed yet.
    // That is why both leaving the view and Escape have to put it back.
    EXPECT_NEAR(at(a).x, 0.0, 0.05);
    EXPECT_NEAR(at(a).y, 2.0, 0.05);
    EXPECT_NE(fig->tool->candidate->state & STATE_GHOST, 0u) << "the new point shows as a ghost";

    // The pointer leaves the view: the point is back where it was.
    ASSERT_EQ(tool_cancel_hover(list, fig->tool), 1);
    // The comparison is exact on purpose: the old coordinates must come back unchanged, not merely
    // close.
    EXPECT_EQ(at(a).x, home.x);
    EXPECT_EQ(at(a).y, home.y);

    // Over empty page the point follows the new free point there; Escape
    // leaves the figure as it was.
    move(0, 2);
    // Coming from the circle, the tool has to change its candidate from a point on the circle to a
    // new free point.
    move(5, -4);
    EXPECT_NEAR(at(a).x, 5.0, 1e-9);
    key(ENGINE_KEY_ESCAPE);
    EXPECT_EQ(fig->tool->inputs.count, 0);
    EXPECT_EQ(obj_value_source(a), nullptr);
    EXPECT_EQ(figure_text(doc.get()), text);
    EXPECT_EQ(list->count, count);
    EXPECT_EQ(undo_depth(), depth);
    EXPECT_EQ(held_count(), 0);
}

TEST_F(MacroTools, CommitMergesThePointIntoItsNewDefinitionInOneUndoStep)
{
    FigObject* a = point(-4, 3);
    FigObject* b = point(-1, 3);
    FigObject* seg = put(obj_create_segment(list, a, b));
    obj_set_name(a, "A");
    obj_list_assign_missing_ids(list);
    // The id is read now because the commit below removes this point from the figure. With an id
    // of 7 the script would read show($7).
    const int32_t a_id = a->id;
    ASSERT_GT(a_id, 0);
    const std::string script = "show($" + std::to_string(a_id) + ")";
    ASSERT_EQ(obj_set_script_text(seg, script.c_str()), 1);
    FigObject* o = point(0, 0);
    put(obj_create_circle2pts(list, o, point(2, 0)));
    use("redefinition_tool");
    move(6, 5);
    const std::string before = figure_text(doc.get());
    // The first click only picks the point and the second commits, so the two together must add a
    // single undo step.
    const int32_t depth = undo_depth();
    click(-4, 3);
    click(0, 2);
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_EQ(held_count(), 0);
    EXPECT_FALSE(contains(a)) << "the free point gave way to the point on the circle";
    ASSERT_EQ(seg->parent_count, 2);
    // The segment keeps its two parents in their order: slot 0, once the free point, now holds the
    // point on the circle.
    FigObject* end = seg->parents[0];
    EXPECT_TRUE(obj_is_point_on(end));
    EXPECT_STREQ(end->details->name, "A") << "the name goes along";
    EXPECT_EQ(script_of(seg), "show($" + std::to_string(end->id) + ")") << "scripts name the new point";
    EXPECT_NEAR(at(end).y, 2.0, 0.05);
    // Undo and redo are compared by text, since the objects found before them cannot be relied on
    // afterwards.
    const std::string after = figure_text(doc.get());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);
}

TEST_F(MacroTools, VertexPointStaysAfterItsRedefinition)
{
    FigObject* square = put(obj_create_regular_polygon(list, point(-5, -5), point(-3, -4), 4, 1));
    FigObject* vertex = put(obj_create_vertex_polygon(list, square, 1));
    ASSERT_TRUE(obj_kind_has(vertex, TRAIT_PIECE));
    FigObject* circle_through = put(obj_create_circle2pts(list, vertex, point(-1, -4)));
    FigObject* target = point(4, 4);
    // From here the engine is called directly, so the test decides which object is the candidate
    // instead of leaving it to what lies under a pixel.
    tool_set_engine_tool(80, fig->tool);
    FigObject* first[] = {vertex};
    PointerInput input = {};
    input.position = {-3, -4};
    input.candidate_count = 1;
    input.candidates = first;
    // The step reports 1 while the first pick is awaited and 2 at the second. The commits answer 0
    // when a pick is still to come and 1 when the construction is finished.
    ASSERT_EQ(tool_engine_step(list, fig->tool, &input, 0), 1);
    FigObject* out = nullptr;
    ASSERT_EQ(tool_commit(&out, list, fig->tool), 0);
    FigObject* second[] = {target};
    input.position = {4, 4};
    input.candidates = second;
    ASSERT_EQ(tool_engine_step(list, fig->tool, &input, 0), 2);
    ASSERT_EQ(tool_commit(&out, list, fig->tool), 1);
    // The second pick is a free point that already exists, so it is used itself and no new one is
    // made.
    EXPECT_EQ(out, target);
    // Here the replaced point must stay, unlike the free point in the commit test, while the
    // circle built on it still moves over to the target.
    EXPECT_TRUE(contains(vertex)) << "a vertex is a piece of its polygon";
    EXPECT_EQ(circle_through->parents[0], target) << "what was built on the vertex follows the new point";
}

// A point cannot become one built on it, nor can a number become a
// number computed from it: the candidate is refused and the point stays.
TEST_F(MacroTools, RedefinitionOntoWhatIsBuiltOnItIsRefused)
{
    // The midpoint rests on the segment and the segment on its ends, so the dependence to be found
    // goes through more than one object. If the first end became the midpoint, the midpoint would
    // have to be computed from itself.
    FigObject* a = point(-4, 0);
    FigObject* b = point(4, 0);
    FigObject* seg = put(obj_create_segment(list, a, b));
    FigObject* mid = put(obj_create_pt_midseg(list, seg));
    FigObject* n = put(obj_create_freenumber(list, 2.0));
    FigObject* twice = put(obj_create_nb_copy(list, n));
    struct Row {
        const char* name;
        FigObject* redefined;
        FigObject* under;
    } rows[] = {{"midpoint of a segment on the point", a, mid}, {"number computed from the number", n, twice}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.under, nullptr);
        // Each row sets the tool afresh and ends with a reset, so no pick from the point row
        // reaches the number row.
        tool_set_engine_tool(80, fig->tool);
        FigObject* first[] = {row.redefined};
        PointerInput input = {};
        input.candidate_count = 1;
        input.candidates = first;
        tool_engine_step(list, fig->tool, &input, 0);
        FigObject* out = nullptr;
        tool_commit(&out, list, fig->tool);
        // One input must be held here; otherwise the next step would still be making the first
        // pick and the refusal would not be tested.
        ASSERT_EQ(fig->tool->inputs.count, 1);
        FigObject* second[] = {row.under};
        input.candidates = second;
        input.candidate_count = 1;
        input.position = {0, 0};
        tool_engine_step(list, fig->tool, &input, 0);
        FigObject* c = fig->tool->candidate;
        EXPECT_NE(c, row.under);
        // The tool may offer nothing at all, but if it offers something, it must be a free point
        // that does not depend on the redefined object.
        if (c) {
            EXPECT_FALSE(obj_depends_on(c, row.redefined)) << "only what rests elsewhere";
            EXPECT_TRUE(obj_is_free_point(c)) << "a new free point at the pointer";
        }
        tool_reset(fig->tool);
        EXPECT_EQ(held_count(), 0);
    }
}

// The origin of a coordinate system redefined over its own grid: the grid
// point rests on the origin, so only a new free point may stand in.
TEST_F(MacroTools, OriginIsNotRedefinedOntoAPointOfItsOwnGrid)
{
    FigObject* origin = point(0, 0);
    FigObject* system = put(obj_create_coordsystem_1pt(list, origin));
    FigObject* grid = put(obj_create_grid(list, system));
    ASSERT_NE(grid, nullptr);
    tool_set_engine_tool(80, fig->tool);
    FigObject* first[] = {origin};
    PointerInput input = {};
    input.candidate_count = 1;
    input.candidates = first;
    tool_engine_step(list, fig->tool, &input, 0);
    FigObject* out = nullptr;
    tool_commit(&out, list, fig->tool);
    ASSERT_EQ(fig->tool->inputs.count, 1);
    for (int moves = 0; moves < 2; ++moves) {
        FigObject* under[] = {grid};
        input.candidates = under;
        input.candidate_count = 1;
        input.position = {2.1, 1.9};
        tool_engine_step(list, fig->tool, &input, 0);
        FigObject* c = fig->tool->candidate;
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(obj_depends_on(c, origin)) << "the origin would follow itself";
        EXPECT_TRUE(obj_is_free_point(c));
    }
    ASSERT_EQ(tool_commit(&out, list, fig->tool), 1);
    // After the commit the grid must still be computable, and the system must rest on the new
    // point in place of its old origin.
    EXPECT_TRUE(obj_is_defined(grid));
    EXPECT_EQ(system->parents[0], out);
}

// ---- Macros ------------------------------------------------------------------------------------

TEST_F(MacroTools, MacroListsToggleAndSurviveToolChanges)
{
    FigObject* a = point(-4, 0);
    FigObject* b = point(0, 0);
    FigObject* seg = put(obj_create_segment(list, a, b));
    FigObject* mid = put(obj_create_pt_midseg(list, seg));
    ASSERT_NE(mid, nullptr);
    use("macro_inputs_tool");
    move(-4, 0);
    EXPECT_EQ(fig->tool->candidate, a);
    EXPECT_EQ(hint(), "macro_input_x");
    // The clicks toggle the list: a, then a and b, then b alone, then b and a. A point that is
    // taken back and chosen again goes to the end, so the order of the inputs changes.
    click(-4, 0);
    click(0, 0);
    click(-4, 0);  // taken back
    click(-4, 0);
    ASSERT_EQ(fig->tool->macro_inputs.count, 2);
    EXPECT_EQ(fig->tool->macro_inputs.items[0], b);
    EXPECT_EQ(fig->tool->macro_inputs.items[1], a);
    use("macro_outputs_tool");
    move(-4, 0);
    EXPECT_EQ(fig->tool->candidate, nullptr) << "an input is no output";
    // This is the midpoint of (-4, 0) and (0, 0). The segment runs through the same place, yet the
    // midpoint is the candidate.
    move(-2, 0);
    EXPECT_EQ(fig->tool->candidate, mid);
    EXPECT_EQ(hint(), "macro_output_x");
    click(-2, 0);
    // Passing through a tool that has nothing to do with macros shows that the lists outlast a
    // change of tool.
    use("point_tool");
    use("macro_inputs_tool");
    EXPECT_EQ(fig->tool->inputs.count, 2) << "the chosen inputs show as picked again";
    EXPECT_EQ(fig->tool->macro_outputs.count, 1);
    // Backspace must shorten both the visible picks and the list behind them; otherwise a removed
    // input would still go into the macro.
    key(ENGINE_KEY_BACKSPACE);
    EXPECT_EQ(fig->tool->macro_inputs.count, 1) << "taking a pick back takes it off the list";
    EXPECT_EQ(held_count(), 0);
}

TEST_F(MacroTools, MacroButtonCreatesTheMacroAndTheInstantiationToolAppliesIt)
{
    FigObject* a = point(-4, 0);
    FigObject* b = point(0, 0);
    FigObject* seg = put(obj_create_segment(list, a, b));
    put(obj_create_pt_midseg(list, seg));
    // These two points take no part in the macro. They are what it is applied to later.
    FigObject* c = point(4, 2);
    FigObject* d = point(6, 4);
    fig->tool->macro_inputs = {};
    use("macro_inputs_tool");
    click(-4, 0);
    click(0, 0);
    use("macro_outputs_tool");
    click(-2, 0);
    ASSERT_EQ(fig->tool->macro_outputs.count, 1);

    use("macro_creation_tool");
    move(-5, -5);
    const std::string before = figure_text(doc.get());
    const int32_t depth = undo_depth();
    // Step 2 is reached by moving alone, since the filled lists leave only the place of the button
    // to choose.
    ASSERT_EQ(fig->tool->step, 2);
    ASSERT_EQ(fig->tool->previews.count, 2) << "the macro and its button";
    FigObject* macro = fig->tool->previews.items[0];
    EXPECT_TRUE(obj_is_macro(macro));
    EXPECT_TRUE(obj_is_macro_button(fig->tool->previews.items[1]));
    EXPECT_EQ(hint(), "macro_x");
    click(-5, -5);
    EXPECT_EQ(undo_depth(), depth + 1);
    // Creating the macro empties both lists, so the next macro does not start with the old
    // choices.
    EXPECT_EQ(fig->tool->macro_inputs.count, 0) << "the lists are spent";
    EXPECT_EQ(fig->tool->macro_outputs.count, 0);
    EXPECT_EQ(held_count(), 0);
    const std::string made = figure_text(doc.get());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), made);
    // Undo and redo have rebuilt the objects, so the macro and the two points are looked up again.
    // Clearing the pointer first lets the assertion below notice a search that finds nothing.
    macro = nullptr;
    for (FigObject* o = list->first; o; o = o->next)
        if (obj_is_macro(o))
            macro = o;
    ASSERT_NE(macro, nullptr);
    c = free_point_near(4, 2);
    d = free_point_near(6, 4);

    // Applied by a click on its button, then on two points.
    use("macro_instantiation_tool");
    FigObject* first[] = {c};
    PointerInput input = {};
    // The macro is handed in with the input, as if chosen beforehand. One step then takes it as
    // the first pick and already offers the point under the pointer for the next.
    input.macro = macro;
    input.position = {4, 2};
    input.candidate_count = 1;
    input.candidates = first;
    tool_engine_step(list, fig->tool, &input, 0);
    EXPECT_EQ(fig->tool->inputs.count, 1) << "the macro is taken at once";
    EXPECT_EQ(fig->tool->candidate, c);
    EXPECT_EQ(hint(), "macro_instantiation_x");
    key(ENGINE_KEY_ESCAPE);
    EXPECT_EQ(figure_text(doc.get()), made);

    use("macro_instantiation_tool");
    const int32_t applied_depth = undo_depth();
    move(-2, -5.0);  // over nothing: no macro yet
    EXPECT_EQ(fig->tool->candidate, nullptr);
    FigObject* button = nullptr;
    for (FigObject* o = list->first; o; o = o->next)
        if (obj_is_macro_button(o))
            button = o;
    ASSERT_NE(button, nullptr);
    tool_set_engine_tool(84, fig->tool);
    FigObject* over_button[] = {button};
    // Clearing the whole input also drops the macro set earlier, so this time it can be found only
    // through the button.
    input = {};
    input.candidate_count = 1;
    input.candidates = over_button;
    tool_engine_step(list, fig->tool, &input, 0);
    EXPECT_EQ(fig->tool->candidate, macro) << "a macro button stands for its macro";
    EXPECT_EQ(hint(), "macro_instantiation_apply_x");
    FigObject* out = nullptr;
    tool_commit(&out, list, fig->tool);
    // Once the macro is taken no hint is left until the pointer is over an object again.
    EXPECT_EQ(hint(), "");
    // The text is taken after the macro is picked and before the points are, so it is what undoing
    // the instance must give back.
    const std::string applied_before = figure_text(doc.get());
    click(4, 2);
    move(6, 4);
    EXPECT_EQ(fig->tool->step, 2);
    EXPECT_EQ(hint(), "macro_instantiation_and_x");
    ASSERT_EQ(fig->tool->previews.count, 1);
    FigObject* instance = fig->tool->previews.items[0];
    EXPECT_TRUE(obj_is_macro_instance(instance));
    // With the points near (4, 2) and (6, 4) the instance lies near (5, 3). The expected values
    // are computed from the real positions because of the pixel rounding.
    EXPECT_NEAR(at(instance).x, (at(c).x + at(d).x) / 2, 1e-9);
    EXPECT_NEAR(at(instance).y, (at(c).y + at(d).y) / 2, 1e-9);
    click(6, 4);
    EXPECT_EQ(held_count(), 0);
    EXPECT_EQ(undo_depth(), applied_depth + 1);
    const Vec2 moved = {8, 4};
    // Moving the point, marking it as changed and recomputing come in this order, so the instance
    // is worked out from the new place: its x goes from about 5 to about 6.
    obj_move_point(d, &moved, 0);
    obj_mark_changed(d);
    obj_recompute(instance);
    EXPECT_NEAR(at(instance).x, (at(c).x + 8.0) / 2, 1e-9) << "the instance follows its inputs";
    // The point was moved by hand with no modification opened around it, yet undoing the instance
    // must still give the text from before it.
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), applied_before);
}

// The user's way: the macro's button clicked with the pointer tool, then a
// click on each input. Escape at each pick leaves the figure as it was; the
// finished instance is one undo step.
TEST_F(MacroTools, MacroButtonClickThenInputClicksApplyTheMacro)
{
    const Vec2 centre = midpoint_macro_button();

    // The rounds 0 and 1 cancel after that many input picks, while round 2 finishes the instance
    // and undoes it. Each round must leave the figure as it found it, because the next one starts
    // from it.
    for (int escape_after = 0; escape_after <= 2; ++escape_after) {
        SCOPED_TRACE(testing::Message() << "Escape after " << escape_after << " input picks");
        use("pointer_tool");
        const std::string text = figure_text(doc.get());
        const int32_t count = list->count;
        const int32_t depth = undo_depth();
        click(centre.x, centre.y);
        ASSERT_EQ(fig->current_tool, TOOL_CMD_MACRO_INSTANTIATION) << "the button starts the tool";
        EXPECT_EQ(undo_depth(), depth) << "starting the tool changes nothing";
        move(4, 2);
        EXPECT_EQ(fig->tool->inputs.count, 1) << "the macro is picked at once";
        EXPECT_EQ(hint(), "macro_instantiation_x");
        if (escape_after == 2) {
            click(4, 2);
            move(6, 4);
            EXPECT_EQ(hint(), "macro_instantiation_and_x");
            click(6, 4);
            EXPECT_EQ(undo_depth(), depth + 1);
            EXPECT_EQ(held_count(), 0);
            // Only the instance may be added: two clicks on existing points must not create points
            // of their own.
            EXPECT_EQ(list->count, count + 1) << "one instance";
            ASSERT_EQ(doc_undo(doc.get()), 1);
        } else {
            if (escape_after == 1) {
                click(4, 2);
                move(6, 4);
                EXPECT_EQ(fig->tool->previews.count, 1);
            }
            key(ENGINE_KEY_ESCAPE);
            // The macro counts as a pick too. In round 0 the one pick held goes and 0 remain; in
            // round 1 the macro and a point are held and 1 remains.
            EXPECT_EQ(fig->tool->inputs.count, escape_after) << "one pick taken back";
            // Further Escapes take back what is left and then leave the tool. The limit of three
            // keeps a tool that does not give way from looping forever, and the check after it
            // reports that case.
            for (int i = 0; i < 3 && fig->current_tool != TOOL_CMD_POINTER; ++i)
                key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->current_tool, TOOL_CMD_POINTER);
            move(9, 9);
            EXPECT_EQ(undo_depth(), depth);
            EXPECT_EQ(held_count(), 0);
        }
        EXPECT_EQ(figure_text(doc.get()), text);
        // The undo in the last round may have rebuilt the figure, so the list is fetched again
        // before its count is read.
        list = fig->objects;
        EXPECT_EQ(list->count, count);
    }
}

// A click on a macro button runs its script and starts the instantiation;
// a second click on it while its macro is applied gives the pointer back
// and runs nothing.
TEST_F(MacroTools, ASecondClickOnTheMacroButtonEndsTheInstantiation)
{
    const Vec2 centre = midpoint_macro_button();
    FigObject* counter = put(obj_create_freenumber(list, 2.0));
    // The tool is set before the script is written, because use gives the counter the id that the
    // script names.
    use("pointer_tool");
    FigObject* button = macro_button();
    const std::string script = "onClick(increment_objects($" + std::to_string(counter->id) + "))";
    ASSERT_EQ(obj_set_button_script(button, script.c_str()), 1);
    click(centre.x, centre.y);
    ASSERT_EQ(fig->current_tool, TOOL_CMD_MACRO_INSTANTIATION);
    // The macro is the button's first parent, and starting the instantiation records it as the
    // chosen one.
    EXPECT_EQ(fig->chosen_macro, button->parents[0]);
    EXPECT_EQ(obj_number_value(counter)->value, 3.0) << "the first click ran the script";
    click(centre.x, centre.y);
    EXPECT_EQ(fig->current_tool, TOOL_CMD_POINTER) << "the second click ends the instantiation";
    // The value went from 2 to 3 at the first click; a 4 here would mean that the second click had
    // run the script again.
    EXPECT_EQ(obj_number_value(counter)->value, 3.0) << "and runs nothing";
}

TEST_F(MacroTools, ValueLabelOfANumericResultBecomesAResult)
{
    FigObject* a = point(-4, 0);
    FigObject* b = point(0, 0);
    FigObject* distance = put(obj_create_nb_distance(list, a, b));
    ASSERT_NE(distance, nullptr);
    FigObject* shown[] = {distance};
    int is_new = 0;
    const Vec2 where = {-2, 1};
    // The label shows the distance but is not put on the output list by the test, so that its
    // being added can be seen.
    FigObject* label = tool_new_label(list, 1, shown, &where, &is_new);
    ASSERT_NE(label, nullptr);
    fig_init_object_state(label, fig);
    ToolRecord* r = fig->tool;
    tool_set_engine_tool(83, r);
    tool_list_append(&r->macro_inputs, a);
    tool_list_append(&r->macro_inputs, b);
    tool_list_append(&r->macro_outputs, distance);
    PointerInput input = {};
    // An empty input is enough, because creation takes what it needs from the two lists. This step
    // also adds the label, so the outputs go from one to two.
    ASSERT_EQ(tool_engine_step(list, r, &input, 0), 2);
    ASSERT_EQ(r->macro_outputs.count, 2);
    EXPECT_EQ(r->macro_outputs.items[1], label);
    tool_reset(r);
    // The lists are emptied by hand so that no later step finds them filled, and the held count is
    // read only after that.
    r->macro_inputs.count = 0;
    r->macro_outputs.count = 0;
    EXPECT_EQ(held_count(), 0);
}

TEST_F(MacroTools, MacroCreationWithoutInputsOrOutputsBuildsNothing)
{
    FigObject* a = point(-4, 0);
    ToolRecord* r = fig->tool;
    tool_set_engine_tool(83, r);
    PointerInput input = {};
    // With both lists empty, and then with inputs alone, the step stays at 1 and makes no
    // previews: a macro needs at least one of each.
    EXPECT_EQ(tool_engine_step(list, r, &input, 0), 1);
    tool_list_append(&r->macro_inputs, a);
    EXPECT_EQ(tool_engine_step(list, r, &input, 0), 1);
    EXPECT_EQ(r->previews.count, 0);
    r->macro_inputs.count = 0;
}

// The sequence tool places the figure's recorded sequence with its button;
// with nothing recorded it builds nothing.
TEST_F(MacroTools, SequenceCreationPlacesTheRecordedSequence)
{
    ToolRecord* r = fig->tool;
    tool_set_engine_tool(89, r);
    PointerInput input = {};
    // Without a recorded sequence there is nothing to place, so the step stays at 1. The same
    // record is then used again with a recording.
    EXPECT_EQ(tool_engine_step(list, r, &input, 0), 1);
    EXPECT_EQ(r->previews.count, 0);
    // An empty figure element is enough here, since the test looks at the objects that are made
    // and does not play the sequence.
    input.recorded_sequence = "<figure></figure>";
    input.sequence_name = "walk";
    input.box_point = {3, 3};
    ASSERT_EQ(tool_engine_step(list, r, &input, 0), 2);
    ASSERT_EQ(r->previews.count, 2) << "the sequence and its button";
    EXPECT_TRUE(obj_is_sequence(r->previews.items[0]));
    EXPECT_TRUE(obj_is_sequence_button(r->previews.items[1]));
    EXPECT_EQ(hint(), "sequence_x");
    // Nothing is committed, so the reset must let go of both the sequence and its button.
    tool_reset(r);
    EXPECT_EQ(held_count(), 0);
}

}  // namespace
