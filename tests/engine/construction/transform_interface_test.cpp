// The transformation tools through the document's C interface: each image
// is one undo step given back byte for byte, Escape at any pick leaves the
// document as it was, Backspace takes back one pick; and every hint key the
// tools set reads in English.
#include "construction_fixture.h"


#include "english_strings.h"
#include "document/app_context.h"
#include "document/page_layers.h"
#include "formats/res_catalog.h"
#include "kernel/constructors.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "support/test_lcg.h"

namespace {

// A place in figure coordinates, the same units in which SetUp lays out the points.
struct Pick {
    double x, y;
};

// Places where each scene object is alone under the pointer.
constexpr Pick kPointA = {-4.0, -2.0};
// B stands two units to the right of A, so the translation that maps A to B moves an object by (2,
// 0).
constexpr Pick kPointB = {-2.0, -2.0};
// The segment runs from (-4, 2) to (-1, 2). This is its middle, 1.5 from either end, so the
// pointer meets the segment and not an end point.
constexpr Pick kSegment = {-2.5, 2.0};
// The top of a circle of radius 1 about (2, 2), well away from its centre and from the point (3,
// 2) that fixes the radius.
constexpr Pick kCircle = {2.0, 3.0};
// The vector runs from x = -5 to x = -1.5 on the axis; this place is 2 from its tail and 1.5 from
// its head.
constexpr Pick kVector = {-3.0, 0.0};
// The middle of the side from (1, -1) to (2, -1), half a unit from each of those corners.
constexpr Pick kTriangle = {1.5, -1.0};

// The scene is built straight through the kernel's constructors, not with tools, so the history
// starts empty and each recorded step comes from a test.
class TransformInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the next line already reads fig.
        ConstructionDocTest::SetUp();
        ObjectList* list = fig->objects;
        place(obj_create_freepoint(list, kPointA.x, kPointA.y));
        place(obj_create_freepoint(list, kPointB.x, kPointB.y));
        // Both end points are in the list before the segment that rests on them. C++ leaves open
        // which of the two arguments is evaluated first, so nothing may depend on their order; the
        // tests compare figure texts within one run only.
        place(obj_create_segment(list, place(obj_create_freepoint(list, -4, 2)),
                                 place(obj_create_freepoint(list, -1, 2))));
        place(obj_create_circle2pts(list, place(obj_create_freepoint(list, 2, 2)),
                                    place(obj_create_freepoint(list, 3, 2))));
        place(obj_create_vector2pts(list, place(obj_create_freepoint(list, -5, 0)),
                                    place(obj_create_freepoint(list, -1.5, 0))));
        FigObject* corners[] = {place(obj_create_freepoint(list, 1, -1)), place(obj_create_freepoint(list, 2, -1)),
                                place(obj_create_freepoint(list, 1, 0))};
        place(obj_create_polygon(list, 3, corners));
        // Runs once the whole scene stands, so that every object has its geometry before a pointer
        // looks for it.
        obj_list_recompute_all(list, nullptr);
        // The first bracket gives every object its identifier.
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        // Drops the step that the bracket may have recorded, so undo_depth() starts at 0. The
        // identifiers are given by now, so a test's first step does not bring them into the text.
        doc_clear_history(doc.get());
    }
    // Hands the object back so that calls can be nested. A null is reported with EXPECT, because
    // ASSERT cannot be used in a function that returns a value, and is passed on without being
    // touched.
    FigObject* place(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        if (obj) {
            obj_add_layer(obj, doc_current_layer(doc.get()));
            fig_register_object(obj, fig);
        }
        return obj;
    }
    void click_at(Pick p) { click(p.x, p.y); }
    // Away from every object: the hover there is the same before and after.
    void rest() { move(4.5, -3.5); }
};

// One construction: the tool's command name, its clicks in order, and the test that recognises the
// kind of image.
struct ToolPicks {
    const char* tool;
    std::vector<Pick> picks;
    bool (*image)(const FigObject*);  // null: the last pick is a number, which no click reaches yet
};

// Images stay in the figure while later rows click the same places. The circle's centre lies on
// the segment's line y = 2, so its mirror image coincides with it, and the counts hold whichever
// of the two a later click takes. The segment moved by (2, 0) starts at x = -2, half a unit clear
// of kSegment.
const ToolPicks kToolPicks[] = {
    {"central_symetry_tool", {kCircle, kPointA}, obj_is_circle},
    {"central_symetry_tool", {kPointA, kPointB}, obj_is_point},
    {"axial_symetry_tool", {kSegment, kCircle}, obj_is_circle},
    {"axial_symetry_tool", {kSegment, kTriangle}, obj_is_polygon},
    {"translation_tool", {kCircle, kVector}, obj_is_circle},
    {"translation_tool", {kPointA, kPointB, kTriangle}, obj_is_polygon},
    {"translation_tool", {kSegment, kPointA, kPointB}, obj_is_line},
    {"rotation_tool", {kTriangle, kPointA}, nullptr},
    {"dilation_tool", {kPointA, kCircle}, nullptr},
};

TEST_F(TransformInterface, EachImageIsOneUndoStepGivenBackByteForByte)
{
    // texts[i] is the figure after i steps, so an index into it is also an undo depth.
    std::vector<std::string> texts = {figure_text(doc.get())};
    for (const ToolPicks& t : kToolPicks) {
        // These rows still lack their number, so they would record no step.
        if (!t.image)
            continue;
        SCOPED_TRACE(t.tool);
        use(t.tool);
        // The sources and earlier images satisfy the same test, so only the difference counts.
        const int32_t before = permanent(t.image);

        for (const Pick& p : t.picks)
            click_at(p);
        EXPECT_EQ(permanent(t.image), before + 1) << "the image";
        EXPECT_EQ(fig->tool->inputs.count, 0);
        texts.push_back(figure_text(doc.get()));
        // After the first image there are two texts and the depth must be 1; an image recorded as
        // two steps would give 2.
        EXPECT_EQ(undo_depth(), int32_t(texts.size()) - 1) << "one step";
    }
    use("pointer_tool");
    // Seven rows build, so i runs from 7 down to 1. Stopping above 0 keeps texts[i - 1] in range,
    // since size_t cannot go negative.
    for (size_t i = texts.size() - 1; i > 0; --i) {
        // ASSERT, because after a refused undo each later comparison would be one step off.
        ASSERT_EQ(doc_undo(doc.get()), 1) << i;
        EXPECT_EQ(figure_text(doc.get()), texts[i - 1]) << "undo to step " << i - 1;
    }
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_EQ(doc_redo(doc.get()), 1) << i;
        EXPECT_EQ(figure_text(doc.get()), texts[i]) << "redo to step " << i;
    }
}

TEST_F(TransformInterface, EscapeAtAnyPickLeavesTheDocumentAsItWas)
{
    for (const ToolPicks& t : kToolPicks) {
        // The pick that completes an image cannot be escaped from, so it is left out: a row of
        // three picks is tried after 1 and 2. A row without an image waits for its number, so both
        // of its picks are tried.
        const size_t last = t.image ? t.picks.size() - 1 : t.picks.size();
        for (size_t picked = 1; picked <= last; ++picked) {
            SCOPED_TRACE(std::string(t.tool) + " after " + std::to_string(picked) + " picks");
            use(t.tool);
            rest();
            // Taken with the pointer at rest, because hovering can itself put a provisional point
            // in the list. The same hover is repeated after Escape, so the counts can be compared.
            const std::string text = figure_text(doc.get());
            const int32_t count = fig->objects->count;
            const int32_t depth = undo_depth();
            for (size_t i = 0; i < picked; ++i)
                click_at(t.picks[i]);
            // Without held picks Escape would take another path and leave for the pointer tool,
            // and the test would show nothing.
            ASSERT_EQ(fig->tool->inputs.count, int32_t(picked));
            key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->tool->inputs.count, 0);
            rest();
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(fig->objects->count, count);
            EXPECT_EQ(undo_depth(), depth);
        }
    }
}

TEST_F(TransformInterface, BackspaceTakesBackOnePick)
{
    for (const ToolPicks& t : kToolPicks) {
        if (t.picks.size() < 2 || !t.image)
            continue;
        SCOPED_TRACE(t.tool);
        use(t.tool);
        const int32_t depth = undo_depth();
        click_at(t.picks[0]);
        click_at(t.picks[1]);
        // The second click has already completed the image, so there is no pick left to take back.
        if (t.picks.size() == 2) {
            EXPECT_EQ(undo_depth(), depth + 1) << "built";
            continue;
        }
        // With A and B held, this must leave A alone; B is then clicked again before the triangle.
        // The depth still grows by one, so neither the Backspace nor the repeated pick counts as a
        // step.
        key(ENGINE_KEY_BACKSPACE);
        ASSERT_EQ(fig->tool->inputs.count, 1);
        click_at(t.picks[1]);
        click_at(t.picks[2]);
        EXPECT_EQ(undo_depth(), depth + 1) << "built after the pick taken back was made again";
    }
    // The loop skips this tool, whose two picks stay held for want of a number.
    use("rotation_tool");
    click_at(kTriangle);
    click_at(kPointA);
    key(ENGINE_KEY_BACKSPACE);
    ASSERT_EQ(fig->tool->inputs.count, 1);
    EXPECT_TRUE(obj_is_polygon(fig->tool->inputs.items[0])) << "the centre went, the polygon stays";
}

// Random moves, clicks (with Shift and Control), Backspace and Escape with
// the transformation tools over the scene and what they build: the tool
// holds only what it knows of, Escape changes nothing, and undoing every
// step gives back the first figure text.
TEST_F(TransformInterface, RandomRunsHoldOnlyWhatTheToolKnowsAndUndoToTheStart)
{
    // point_tool is among them so that the runs also gain new points to transform and to transform
    // by.
    const char* const tools[] = {"central_symetry_tool", "axial_symetry_tool", "translation_tool", "rotation_tool",
                                 "dilation_tool", "point_tool"};
    const std::string first = figure_text(doc.get());
    const int32_t tool_count = int32_t(sizeof tools / sizeof tools[0]);
    // Fixed seeds repeat the same events at each run of the test. The figure is not reset between
    // them, so a later seed works on what the earlier ones built, and one walk back at the end
    // covers all three.
    for (uint64_t seed : {3u, 11u, 2026u}) {
        SCOPED_TRACE(seed);
        Lcg rng{seed};
        use(tools[rng.below(tool_count)]);
        for (int event = 0; event < 300; ++event) {
            // Out of 100: 40 moves, 40 clicks, 6 Backspaces, 6 Escapes and 8 changes of tool.
            const int32_t kind = rng.below(100);
            // Half of the places are whole coordinates, where most scene points stand, and half
            // are hundredths, which mostly miss them. Braces evaluate from left to right, so x is
            // drawn before y and a seed gives the same run with any compiler.
            const Pick at = rng.below(2) ? Pick{rng.below(11) - 5.0, rng.below(9) - 4.0}
                                         : Pick{rng.below(1000) / 100.0 - 5.0, rng.below(800) / 100.0 - 4.0};
            const int32_t modifiers = rng.below(4);
            if (kind < 40) {
                move(at.x, at.y, modifiers);
            } else if (kind < 80) {
                click(at.x, at.y, modifiers);
            } else if (kind < 86) {
                key(ENGINE_KEY_BACKSPACE);
            } else if (kind < 92) {
                // This may fall in the middle of a construction, so the comparison also requires
                // that the text leaves provisional objects out.
                const std::string before = figure_text(doc.get());
                key(ENGINE_KEY_ESCAPE);
                EXPECT_EQ(fig->tool->inputs.count, 0) << event;
                EXPECT_EQ(figure_text(doc.get()), before) << "Escape changed the figure, event " << event;
                // A second Escape leaves for the pointer tool, whose
                // Backspace would delete the selection.
                if (doc_get_tool(doc.get(), nullptr) == 1)
                    use(tools[rng.below(tool_count)]);
            } else {
                use(tools[rng.below(tool_count)]);
            }
            // A provisional object that the current tool does not hold was left behind by a
            // dropped pick or a change of tool.
            for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
                if (tool_object_is_provisional(obj)) {
                    ASSERT_TRUE(tool_holds_object(fig->tool, obj, 0)) << "a stray hold after event " << event;
                }
            }
        }
    }
    // The last run may stop halfway through a construction; leaving the tool ends it before the
    // images are counted.
    doc_select_pointer_tool(doc.get());
    int32_t images = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        images += obj_kind_has(obj, TRAIT_BUILT) ? 1 : 0;
    // Guards against an empty success: if the clicks built nothing, the comparison at the end
    // would pass all the same.
    EXPECT_GT(images, 10) << "the runs built too few images to show anything";
    int32_t undone = 0;
    // The result of the undo is tested too, so a refused undo ends the loop instead of repeating
    // it for ever.
    while (doc_can_undo(doc.get()) && doc_undo(doc.get()))
        ++undone;
    EXPECT_GT(undone, 10) << "the runs built too little to show anything";
    EXPECT_EQ(figure_text(doc.get()), first);
}

TEST_F(TransformInterface, EveryHintKeyOfTheToolsReadsInEnglish)
{
    load_english_strings(doc.get());
    const char* const keys[] = {
        "object_point_reflection_reflection_in_x", "object_point_reflection_reflection_of_x",
        "object_point_reflection_of_x", "object_point_reflection_in_x", "object_line_reflection_reflection_in_x",
        "object_line_reflection_reflection_of_x", "object_line_reflection_of_x", "object_line_reflection_in_x",
        "object_translation_translation_by_x", "object_translation_translation_of_x",
        "object_translation_translation_mapping_x", "object_translation_of_x", "object_translation_by_x",
        "object_translation_mapping_x", "object_translation_mapping_to_x", "object_rotation_rotation_by_x",
        "object_rotation_rotation_around_x", "object_rotation_rotation_of_x", "object_rotation_by_x",
        "object_rotation_around_x", "object_rotation_of_x", "object_dilation_dilation_by_x",
        "object_dilation_dilation_from_x", "object_dilation_dilation_of_x", "object_dilation_by_x",
        "object_dilation_from_x", "object_dilation_of_x",
    };
    // Only the presence of a text is checked, not its wording. EXPECT lets one run name every
    // missing key.
    for (const char* key : keys)
        EXPECT_NE(res_get_string(doc->resources, key), nullptr) << key;
}

}  // namespace
