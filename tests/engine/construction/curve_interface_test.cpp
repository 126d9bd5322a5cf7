// The locus and conic tools through the document's C interface: each
// finished curve is one undo step restored byte for byte, Escape at any
// pick leaves the document as it was, Backspace takes back one pick.
#include "construction_fixture.h"

#include <cstring>

#include "english_strings.h"
#include "document/app_context.h"
#include "formats/res_catalog.h"

#include "kernel/constructors.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "support/sample_figure.h"

namespace {

// One row of the tests' table: the name goes to use(), the picks are figure positions for click(),
// and the last pick completes the curve.
struct Tool {
    const char* name;
    std::vector<Vec2> picks;  // every pick of one construction, in order
};

// Five points in general position; a circle about O carrying M, which
// drives the crossing X of the line ZM with the line x = 9.
class CurveInterface : public ConstructionDocTest {
protected:
    // Adds the figure after the base set-up has cleared the history, so the clearing is repeated
    // at the end; otherwise the placed objects could count in the undo depth or be undone by a
    // test.
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        ObjectList* list = fig->objects;
        for (const Vec2& p : kPoints)
            place(obj_create_freepoint(list, p.x, p.y));
        FigObject* o = place(obj_create_freepoint(list, 6, -5));
        FigObject* circle = place(obj_create_circle2pts(list, o, place(obj_create_freepoint(list, 8, -5))));
        FigObject* m = place(obj_create_pointon(list, circle));
        // The circle has centre (6, -5) and passes through (8, -5), so its radius is 2 and (6, -3)
        // lies exactly on it, straight above the centre.
        const Vec2 at_m = {6.0, -3.0};
        obj_move_point(m, &at_m, 0);
        // From (2, -5) to M at (6, -3) the slope is 1/2, so at x = 9 the line is at -5 + 7/2 =
        // -1.5. That is kCrossing; moving any of these points means working it out again.
        FigObject* zm = place(obj_create_line2pts(list, place(obj_create_freepoint(list, 2, -5)), m));
        FigObject* upright = place(obj_create_line2pts(list, place(obj_create_freepoint(list, 9, -6)),
                                                       place(obj_create_freepoint(list, 9, 3))));
        place(obj_create_pointinter(list, zm, upright, nullptr));
        obj_list_recompute_all(list, nullptr);
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        doc_clear_history(doc.get());
        doc->dirty = 0;
    }
    // Returns the placed object, which lets the constructor calls in SetUp nest.
    FigObject* place(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        return sample_figure_place(doc.get(), obj, sample_style(1, 0, 0, 0, 1, 1));
    }
    // The picks must match the figure from SetUp: kCrossing is where X lies and kDriver where M
    // lies, while kEmpty is away from all the points, the circle and both lines placed there.
    static constexpr Vec2 kPoints[] = {{-3, -2}, {3, -2}, {0, 3}, {-4, 2}, {4, 1}};
    static constexpr Vec2 kCrossing = {9, -1.5};
    static constexpr Vec2 kDriver = {6, -3};
    static constexpr Vec2 kEmpty = {-7, -5};

    // The order of picks matters: the locus takes the traced point before its driver, and the
    // conics take foci first. The hyperbola uses p[4] because p[2] = (0, 3) is equally far from
    // the foci (-3, -2) and (3, -2), which would leave a distance difference of 0. For p[4] = (4,
    // 1) it is about 7.62 - 3.16 = 4.46, below the focal distance 6 as a hyperbola needs.
    static std::vector<Tool> tools()
    {
        const Vec2* p = kPoints;
        return {
            {"locus_tool", {kCrossing, kDriver}},
            {"conic_by_5_points_tool", {p[0], p[1], p[2], p[3], p[4]}},
            {"conic_ellipse_tool", {p[0], p[1], p[2]}},
            {"conic_hyperbola_tool", {p[0], p[1], p[4]}},
            {"conic_parabola_tool", {p[0], p[2]}},
        };
    }
};

// The table mixes a locus with conics, so one filter for permanent() has to accept both.
bool is_curve(const FigObject* obj)
{
    return obj_is_conic(obj) || obj_is_locus(obj);
}

TEST_F(CurveInterface, EachCurveIsOneUndoStepRestoredByteForByte)
{
    for (const Tool& tool : tools()) {
        SCOPED_TRACE(tool.name);
        use(tool.name);
        move(kEmpty.x, kEmpty.y);
        // The redo at the end of each round leaves its curve in the figure, so the next tool
        // starts from a fuller one. Text, depth and curve count are therefore taken afresh and
        // compared relatively.
        const std::string before = figure_text(doc.get());
        const int32_t depth = undo_depth();
        const int32_t curves = permanent(is_curve);
        for (const Vec2& p : tool.picks)
            click(p.x, p.y);
        EXPECT_EQ(permanent(is_curve), curves + 1);
        ASSERT_EQ(undo_depth(), depth + 1);
        const std::string after = figure_text(doc.get());
        // Without a visible difference between the two texts, the undo and redo comparisons below
        // would prove nothing.
        EXPECT_NE(after, before);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
    }
}

TEST_F(CurveInterface, EscapeAtAnyPickLeavesTheDocumentAsItWas)
{
    for (const Tool& tool : tools()) {
        // Stops one short of the full list, since the last pick would finish the curve: the
        // five-point conic is tried with 1 to 4 picks, the locus with 1 only.
        for (size_t picks = 1; picks < tool.picks.size(); ++picks) {
            SCOPED_TRACE(testing::Message() << tool.name << " after " << picks << " picks");
            use(tool.name);
            move(kEmpty.x, kEmpty.y);
            const std::string text = figure_text(doc.get());
            const int32_t count = fig->objects->count;
            const int32_t depth = undo_depth();
            for (size_t i = 0; i < picks; ++i)
                click(tool.picks[i].x, tool.picks[i].y);
            // Makes sure that every click was taken as a pick; otherwise Escape would have less to
            // drop than the test claims.
            ASSERT_EQ(fig->tool->inputs.count, int32_t(picks));
            key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->tool->inputs.count, 0);
            // Returns to where the baseline was taken, because the object count also includes
            // whatever the hover holds.
            move(kEmpty.x, kEmpty.y);
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(fig->objects->count, count);
            EXPECT_EQ(undo_depth(), depth);
        }
    }
}

TEST_F(CurveInterface, BackspaceTakesBackOnePick)
{
    for (const Tool& tool : tools()) {
        for (size_t picks = 1; picks < tool.picks.size(); ++picks) {
            SCOPED_TRACE(testing::Message() << tool.name << " after " << picks << " picks");
            use(tool.name);
            for (size_t i = 0; i < picks; ++i)
                click(tool.picks[i].x, tool.picks[i].y);
            // Only the latest pick may go: after four picks of the five-point conic, three remain.
            // The Escape below drops those, so no picks carry over into the next round, which
            // selects its tool again.
            key(ENGINE_KEY_BACKSPACE);
            EXPECT_EQ(fig->tool->inputs.count, int32_t(picks) - 1);
            key(ENGINE_KEY_ESCAPE);
        }
    }
}

TEST_F(CurveInterface, TheLocusToolRefusesAFreePoint)
{
    use("locus_tool");
    const std::string text = figure_text(doc.get());
    const int32_t depth = undo_depth();
    click(kPoints[0].x, kPoints[0].y);
    EXPECT_EQ(fig->tool->inputs.count, 0) << "a free point is never traced";
    EXPECT_EQ(fig->tool->candidate, nullptr);
    // A valid traced point has to be in place before the next click can test the driver; the
    // refused driver must then leave that first pick standing.
    click(kCrossing.x, kCrossing.y);
    ASSERT_EQ(fig->tool->inputs.count, 1);
    click(kPoints[1].x, kPoints[1].y);
    EXPECT_EQ(fig->tool->inputs.count, 1) << "nor does a free point drive";
    EXPECT_EQ(undo_depth(), depth);
    key(ENGINE_KEY_ESCAPE);
    EXPECT_EQ(figure_text(doc.get()), text);
}

// Every key the curve tools set reads in English; the numbers of a graph
// name the variable they fill.
TEST_F(CurveInterface, EveryCurveHintKeyHasAnEnglishText)
{
    // The strings have to be loaded before the lookups, which treat a null result as a missing
    // text.
    load_english_strings(doc.get());
    const char* const keys[] = {
        "locus_locus_of_x", "locus_controlled_by_x", "graph_graph_of_x", "graph_in_x",
        "conic_five_points_conic_by_x", "conic_five_points_x", "conic_five_points_and_x",
        "conic_ellipse_2F1P_ellipse_with_focus_x", "conic_ellipse_2F1P_with_focus_x", "conic_ellipse_2F1P_and_x",
        "conic_hyperbola_2F1P_hyperbola_with_focus_x", "conic_hyperbola_2F1P_with_focus_x",
        "conic_hyperbola_2F1P_and_x", "conic_parabola_FV_parabola_with_focus_x", "conic_parabola_FV_and_x",
    };
    for (const char* key : keys)
        EXPECT_NE(res_get_string(doc->resources, key), nullptr) << key;
    // These texts must also contain the literal placeholder ${varname}. The null check is an
    // ASSERT because strstr may not be given a null pointer.
    for (const char* key : {"number_expression_instantiation_with_x", "number_expression_instantiation_x",
                            "number_expression_instantiation_and_x"}) {
        const char* english = res_get_string(doc->resources, key);
        ASSERT_NE(english, nullptr) << key;
        EXPECT_NE(std::strstr(english, "${varname}"), nullptr) << key;
    }
}

}  // namespace
