// The virtual instruments driven through the document's C interface alone:
// each finished construction is one undo step restored byte for byte, and
// Escape at any pick before the last leaves the figure as it was.
#include "engine/construction/construction_fixture.h"

#include "engine/construction/english_strings.h"
#include "render/instrument_keys.h"

namespace {

// A click, or a move when move is set; modifiers 0x2 hold Control.
struct Action {
    char type;  // 'c' click, 'm' move
    double x, y;
    int32_t modifiers;
};

// The actions have to end with the click that completes the construction, since the tests count
// clicks as picks and treat the last one as the commit.
struct Construction {
    const char* name;
    const char* tool;
    // In the compass rows the moves before the last click follow the circle in steps of about ten
    // degrees. The first has radius 2 about the origin: (1.97, 0.35), (1.88, 0.68) and so on to
    // (1.29, 1.53) at 50 degrees. The second takes radius 5 from the spacing of (-3, -1) and (1,
    // 2).
    std::vector<Action> actions;
};

// The segment from (-6, -4) to (-3, -4) exists on the page; the compass on
// it takes its length, the set square lies against it.
const Construction kConstructions[] = {
    {"compass by centre and radius point",
     "virtual_compass_tool",
     {{'c', 0, 0, 0}, {'c', 2, 0, 0}, {'m', 1.97, 0.35, 0}, {'m', 1.88, 0.68, 0}, {'m', 1.73, 1, 0},
      {'m', 1.53, 1.29, 0}, {'c', 1.29, 1.53, 0}}},
    {"compass by the spacing of two points",
     "virtual_compass_tool",
     {{'c', -3, -1, 2}, {'c', 1, 2, 0}, {'c', 3, -2, 0}, {'c', 8, -2, 0}, {'m', 7.92, -1.13, 0},
      {'m', 7.7, -0.29, 0}, {'c', 7.33, 0.5, 0}}},
    {"compass by a segment's length",
     "virtual_compass_tool",
     {{'c', -4.5, -4, 0}, {'c', 2, 1, 0}, {'c', 5, 1, 0}, {'m', 4.95, 1.52, 0}, {'m', 4.82, 2.03, 0},
      {'c', 4.6, 2.5, 0}}},
    {"ruler", "virtual_ruler_tool", {{'c', -3, -1, 0}, {'c', 1, 2, 0}}},
    {"protractor", "virtual_protractor_tool", {{'c', 0, 0, 0}, {'c', 2, 0, 0}, {'c', 0, 2, 0}}},
    {"set square", "virtual_triangle_draft_tool", {{'c', -4.5, -4, 0}, {'c', 0, 1, 0}}},
};

class InstrumentInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        // The base fixture must exist before a tool can be used. The segment takes one undo step,
        // so the tests measure depth relative to it, and the strings are loaded for the hint
        // lookups.
        ConstructionDocTest::SetUp();
        use("segment_tool");
        click(-6, -4);
        click(-3, -4);
        ASSERT_EQ(undo_depth(), 1);
        load_english_strings(doc.get());
    }
    void act(const Action& a)
    {
        if (a.type == 'c')
            click(a.x, a.y, a.modifiers);
        else
            move(a.x, a.y, a.modifiers);
    }
    // Moves are not picks, so only clicks count towards the number of inputs a construction needs.
    static int32_t clicks(const Construction& c)
    {
        int32_t n = 0;
        for (const Action& a : c.actions)
            n += a.type == 'c' ? 1 : 0;
        return n;
    }
};

TEST_F(InstrumentInterface, EachConstructionIsOneUndoStepRestoredByteForByte)
{
    for (const Construction& c : kConstructions) {
        SCOPED_TRACE(c.name);
        use(c.tool);
        // The pointer is parked with the tool already chosen before the snapshot is taken, so the
        // comparison covers only what the actions do.
        move(6, 5);
        const std::string before = figure_text(doc.get());
        const int32_t depth = undo_depth();
        for (const Action& a : c.actions)
            act(a);
        // The inputs are emptied on completion, so a zero count tells a finished construction from
        // one still waiting for a pick.
        EXPECT_EQ(fig->tool->inputs.count, 0) << "the construction is complete";
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_EQ(held_count(), 0) << "nothing provisional once built";
        const std::string after = figure_text(doc.get());
        EXPECT_NE(after, before);
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
        // Undone once more after the redo check, so that the next construction again starts from
        // the page with just the segment.
        ASSERT_EQ(doc_undo(doc.get()), 1);
    }
}

TEST_F(InstrumentInterface, EscapeAtAnyPickLeavesTheFigureAsItWas)
{
    for (const Construction& c : kConstructions) {
        // Stops one short of the last click, which would complete the construction. The first
        // compass row has three clicks, so Escape is tried after one and after two.
        for (int32_t picked = 1; picked < clicks(c); ++picked) {
            SCOPED_TRACE(testing::Message() << c.name << " after " << picked << " picks");
            use(c.tool);
            move(6, 5);
            const std::string text = figure_text(doc.get());
            const int32_t count = fig->objects->count;
            const int32_t depth = undo_depth();
            int32_t done = 0;
            // Ends as soon as the wanted number of clicks is made; the moves that follow that
            // click are not replayed.
            for (size_t i = 0; i < c.actions.size() && done < picked; ++i) {
                act(c.actions[i]);
                done += c.actions[i].type == 'c' ? 1 : 0;
            }
            ASSERT_EQ(fig->tool->inputs.count, picked);
            // A tool may have no hint at this stage; when it has one, its key must resolve to a
            // string.
            if (fig->tool->hint_key) {
                EXPECT_NE(res_get_string(doc->resources, fig->tool->hint_key), nullptr) << fig->tool->hint_key;
            }
            key(ENGINE_KEY_ESCAPE);
            EXPECT_EQ(fig->tool->inputs.count, 0);
            // Returns to the spot where the snapshot was taken, so that a difference can only come
            // from the abandoned picks.
            move(6, 5);
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(fig->objects->count, count);
            EXPECT_EQ(undo_depth(), depth);
        }
    }
}

TEST_F(InstrumentInterface, EveryInstrumentKeyReadsInEnglish)
{
    // The list ends at the first code without a name, so keys appended to it are covered without a
    // count to maintain here.
    for (int32_t code = 1; render_instrument_key_name(code); ++code)
        EXPECT_NE(res_get_string(doc->resources, render_instrument_key_name(code)), nullptr)
            << render_instrument_key_name(code);
}

}  // namespace
