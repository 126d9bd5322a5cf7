// The choose tools' side of action scripts: which objects each accepts, the
// marks an argument text makes and the argument text the marks give back.
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "document/choose_arguments.h"
#include "document/doc_codes.h"
#include "document/doc_tools.h"
#include "document/layer_ops.h"
#include "kernel/constructors.h"
#include "kernel/composite_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/expression_kind.h"
#include "objects/mcq_kind.h"
#include "objects/slider_kind.h"
#include "objects/text_kind.h"

namespace {

// Each helper first makes its tool the current one, because the functions under test take only the
// figure and read the tool from it. Marks are the STATE_VALUED bit on the objects.
class ChooseArgumentsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Choices are made by an author, on a layer that is not locked.
        doc->profile = DOC_PROFILE_EDITOR;
        ASSERT_TRUE(page_set_layer_flags(doc.get(), 1, 0, 0));
    }

    FigObject* add(FigObject* obj) { return placed(obj); }

    // Fetches the filter of the given tool and puts the object to it, without marking anything.
    bool accepts(int32_t tool, FigObject* obj)
    {
        fig->current_tool = tool;
        ChooseFilter filter = nullptr;
        EXPECT_EQ(act_choose_filter(&filter, fig), 1);
        return filter(fig, obj);
    }

    // Returns the argument text for the current marks, with a word of its own for a null text,
    // which is what a figure without marks gives.
    std::string build(int32_t tool)
    {
        fig->current_tool = tool;
        char* text = nullptr;
        EXPECT_EQ(act_build_chosen_arguments(&text, fig), 1);
        std::string s = text ? text : "<null>";
        mem_free(text);
        return s;
    }

    void mark(int32_t tool, const std::string& text)
    {
        fig->current_tool = tool;
        ASSERT_EQ(act_mark_chosen_objects(text.c_str(), fig), 1);
    }

    static bool marked(FigObject* obj) { return (obj->state & STATE_VALUED) != 0; }
};

TEST_F(ChooseArgumentsTest, EachChooseToolAcceptsItsObjects)
{
    ObjectList* l = fig->objects;
    FigObject* a = add(obj_create_freepoint(l, 0, 0));
    FigObject* b = add(obj_create_freepoint(l, 4, 0));
    FigObject* segment = add(obj_create_segment(l, a, b));
    FigObject* on = add(obj_create_pointon(l, segment));
    FigObject* number = add(obj_create_freenumber(l, 3));
    FigObject* expression = add(obj_create_expression(l, "2+3"));
    FigObject* text = add(obj_create_freetext(l));
    FigObject* zone = add(obj_create_freetext_zone(l));
    FigObject* button = add(obj_create_button_icon(l));
    FigObject* slider = add(obj_create_freeslider(l));
    FigObject* question = add(obj_create_freemcq(l));
    FigObject* container = add(obj_create_freecontainer(l));
    // The two glued texts differ only in their parent, a point or a number, and the table shows
    // that the parent matters: tool 12 takes the first and refuses the second.
    FigObject* point_label = add(obj_create_gluetext(l, 1, &a));
    FigObject* number_label = add(obj_create_gluetext(l, 1, &number));
    struct Row {
        const char* name;
        FigObject* obj;
        // Tools 5 to 16 in order: 1 accepted, 0 refused.
        const char* accepted;
    };
    // The first character belongs to tool 5 and the last to tool 16. The free point's
    // "110011100010" thus means that tools 5, 6, 9, 10, 11 and 15 accept it. In this table tool 8
    // takes only the button, tool 16 only the container, and tool 7 none of the objects.
    const Row rows[] = {
        {"free point", a, "110011100010"},
        {"segment", segment, "100011000010"},
        {"point on", on, "110011100010"},
        {"free number", number, "100011011100"},
        {"expression", expression, "100011010010"},
        {"free text", text, "100011110010"},
        {"zone", zone, "100011111010"},
        {"button", button, "100111100010"},
        {"slider", slider, "100011111010"},
        {"question", question, "100011111010"},
        {"container", container, "100011100011"},
        {"label of a point", point_label, "100011110010"},
        {"label of a number", number_label, "100011100010"},
    };
    for (const Row& row : rows) {
        std::string got;
        for (int32_t tool = 5; tool <= 16; ++tool)
            got += accepts(tool, row.obj) ? '1' : '0';
        // Comparing the row as one string shows all twelve answers at once when a single tool
        // disagrees.
        EXPECT_EQ(got, row.accepted) << row.name;
    }
    // The lock choices leave out what lies on a locked layer.
    ASSERT_TRUE(page_set_layer_flags(doc.get(), 1, PAGE_LAYER_LOCKED, 0));
    // Tools 9 and 10 accepted this point while its layer was unlocked, so the refusal comes from
    // the lock alone; tool 5 does not look at it.
    EXPECT_FALSE(accepts(9, a));
    EXPECT_FALSE(accepts(10, a));
    EXPECT_TRUE(accepts(5, a));
    // Any other tool filters as the plain choose tool.
    EXPECT_TRUE(accepts(1, a));
    ChooseFilter filter = nullptr;
    // Without a figure there is no tool to read, so the call answers 0 and hands out no filter.
    EXPECT_EQ(act_choose_filter(&filter, nullptr), 0);
    EXPECT_EQ(filter, nullptr);
}

TEST_F(ChooseArgumentsTest, MarkingFromAnArgumentTextGivesValuesAndSources)
{
    ObjectList* l = fig->objects;
    FigObject* n5 = add(obj_create_freenumber(l, 1));
    FigObject* n6 = add(obj_create_freenumber(l, 2));
    FigObject* n7 = add(obj_create_freenumber(l, 3));
    FigObject* n9 = add(obj_create_freenumber(l, 4));
    FigObject* point = add(obj_create_freepoint(l, 1, 1));
    // The objects come first, then their values in the same order: n5 gets the quoted "1,bool" and
    // n6 gets n9 as its source, written as "@" and the identifier. Being a source does not mark
    // n9, so the count is 2.
    mark(TOOL_CMD_VALUABLE_CHOOSE, ref(n5) + "," + ref(n6) + ",\"1,bool\",@" + std::to_string(n9->id));
    EXPECT_TRUE(marked(n5));
    EXPECT_TRUE(marked(n6));
    EXPECT_FALSE(marked(n7));
    EXPECT_STREQ(obj_action_value_text(n5), "True");
    // The value is kept in two forms: the text shown, "True", and the raw argument it was made
    // from.
    ASSERT_NE(obj_rare(n5), nullptr);
    EXPECT_STREQ(obj_rare(n5)->action_value_raw, "1,bool");
    EXPECT_EQ(obj_action_value_source(n6), n9);
    EXPECT_EQ(fig->count_valued, 2);

    // A source that does not exist stops the marking of what follows it; the
    // point is refused by the filter and skipped.
    mark(TOOL_CMD_VALUABLE_CHOOSE,
         ref(point) + "," + ref(n5) + "," + ref(n6) + "," + ref(n7) + ",\"x\",@999999,\"y\",\"z\"");
    // Marking starts afresh with each text: n6, marked by the previous one, has lost its mark, and
    // the count falls from 2 to 1.
    EXPECT_FALSE(marked(point));
    EXPECT_TRUE(marked(n5));
    EXPECT_FALSE(marked(n6));
    EXPECT_FALSE(marked(n7));
    EXPECT_EQ(fig->count_valued, 1);

    // Display forms of the values.
    struct Case {
        const char* raw;
        const char* shown;
    };
    // The words after the comma choose the form. PI keeps only the sign, so "2,PI" shows π. PI_num
    // puts π in place of the numerator and PI_den in place of the denominator, hence "3/4,PI_den"
    // shows 3/π, and with both words -1/3 becomes -π/π.
    const Case cases[] = {
        {"0,bool", "False"},
        {"2,PI", "\xcf\x80"},
        {"-1,PI", "-\xcf\x80"},
        {"1/2,PI_num", "\xcf\x80/2"},
        {"-1/3,PI_num,PI_den", "-\xcf\x80/\xcf\x80"},
        {"3/4,PI_den", "3/\xcf\x80"},
        {"1.5", "1.5"},
    };
    for (const Case& c : cases) {
        // The same number is marked again for each row, so each new value must replace the one
        // before.
        mark(TOOL_CMD_VALUABLE_CHOOSE, ref(n7) + ",\"" + c.raw + "\"");
        EXPECT_STREQ(obj_action_value_text(n7), c.shown) << c.raw;
    }

    // An empty text only clears.
    mark(TOOL_CMD_VALUABLE_CHOOSE, "");
    EXPECT_EQ(fig->count_valued, 0);
    EXPECT_EQ(act_mark_chosen_objects("$1", nullptr), 0);
}

TEST_F(ChooseArgumentsTest, BuildingTheArgumentTextFromTheMarks)
{
    ObjectList* l = fig->objects;
    // Nothing is marked yet: the call succeeds but gives a null text, not an empty one.
    EXPECT_EQ(build(5), "<null>");
    FigObject* a = add(obj_create_freepoint(l, 1.5, 2));
    FigObject* b = add(obj_create_freepoint(l, 5.5, 2));
    FigObject* segment = add(obj_create_segment(l, a, b));
    FigObject* on = add(obj_create_pointon(l, segment));
    ASSERT_EQ(obj_point_on_set_parameter(on, 0.25), 1);
    FigObject* number = add(obj_create_freenumber(l, 3));
    FigObject* other = add(obj_create_freenumber(l, 8));
    FigObject* unvalued = add(obj_create_freenumber(l, 9));
    // An object marked without an identifier gets one.
    FigObject* fresh = obj_create_freepoint(l, -1, 0.5);
    // Registered directly instead of through add(), so the object is in the figure while its
    // identifier is still 0.
    fig_register_object(fresh, fig);
    ASSERT_EQ(fresh->id, 0);
    for (FigObject* obj : {a, on, fresh})
        fig_set_object_flags(fig, obj, 1, STATE_VALUED);
    // Tool 11 writes the identifiers, then one quoted place for each object: coordinates for the
    // free points, and for the point on the segment its parameter 0.25 followed by 0.
    std::string moved = build(11);
    // Building has a side effect: fresh now has an identifier, and only from here on can
    // ref(fresh) be used in an expected text.
    EXPECT_NE(fresh->id, 0);
    EXPECT_EQ(moved, ref(a) + "," + ref(on) + "," + ref(fresh) + ",\"1.5,2\",\"0.25,0\",\"-1,0.5\"");

    // The plain choose tool writes ids only, the segment among them.
    fig_set_object_flags(fig, segment, 1, STATE_VALUED);
    // The segment was marked last but is written second: the text follows the order in which the
    // objects were created, not the order of marking.
    EXPECT_EQ(build(5), ref(a) + "," + ref(segment) + "," + ref(on) + "," + ref(fresh));

    // Valuation: a source becomes "@id" and is released, a text is quoted
    // and escaped, an object without value is left out.
    mark(TOOL_CMD_VALUABLE_CHOOSE, "");
    fig_set_object_flags(fig, number, 1, STATE_VALUED);
    fig_set_object_flags(fig, other, 1, STATE_VALUED);
    fig_set_object_flags(fig, unvalued, 1, STATE_VALUED);
    // Here other plays two parts: it is the source of number and is itself marked, with a text of
    // its own.
    ASSERT_EQ(obj_set_action_value_source(number, other), 1);
    ASSERT_EQ(obj_set_action_value_text(other, "say \"2\""), 1);
    // The object without a value is missing from the identifiers as well as from the values, which
    // keeps the two halves of the text in step.
    EXPECT_EQ(build(TOOL_CMD_VALUABLE_CHOOSE),
              ref(number) + "," + ref(other) + ",@" + std::to_string(other->id) + ",\"say \\\"2\\\"\"");
    // Building is not a pure read: it drops the link to the source once "@id" has been written.
    EXPECT_EQ(obj_action_value_source(number), nullptr);

    // What was written marks the same objects again.
    std::string again = ref(a) + "," + ref(on) + ",\"1.5,2\",\"0.25,0\"";
    // A round trip: the text marks a and on, clears the earlier marks, fresh's among them, and
    // building gives the same text back.
    mark(11, again);
    EXPECT_TRUE(marked(a));
    EXPECT_TRUE(marked(on));
    EXPECT_FALSE(marked(fresh));
    EXPECT_EQ(build(11), again);

    char* text = nullptr;
    EXPECT_EQ(act_build_chosen_arguments(&text, nullptr), 0);
    EXPECT_EQ(text, nullptr);
}

TEST_F(ChooseArgumentsTest, TheDocumentChoosesForAnArgumentTextAndGivesItBack)
{
    FigObject* number = add(obj_create_freenumber(fig->objects, 1));
    FigObject* point = add(obj_create_freepoint(fig->objects, 0, 0));
    // The document's call does two steps in one, making the tool current and marking from the
    // text.
    ASSERT_EQ(doc_select_choose_tool(doc.get(), TOOL_CMD_VALUABLE_CHOOSE, (ref(number) + ",\"0,bool\"").c_str()), 1);
    EXPECT_EQ(fig->current_tool, TOOL_CMD_VALUABLE_CHOOSE);
    EXPECT_TRUE(marked(number));
    char* text = nullptr;
    ASSERT_EQ(doc_chosen_arguments(doc.get(), &text), 1);
    // The text returned carries the value as shown, so what went in as "0,bool" comes back as
    // "False".
    EXPECT_STREQ(text, (ref(number) + ",\"False\"").c_str());
    mem_free(text);
    // Another choose tool starts from the marks of its own text.
    ASSERT_EQ(doc_select_choose_tool(doc.get(), 15, ref(point).c_str()), 1);
    EXPECT_FALSE(marked(number));
    EXPECT_TRUE(marked(point));
    // 17 lies just past the choose tools, which end at 16 in the table above, and is refused.
    EXPECT_EQ(doc_select_choose_tool(doc.get(), 17, ""), 0);
    ASSERT_EQ(doc_select_pointer_tool(doc.get()), 1);
    // With the pointer tool current there are no arguments to give back. The variable still holds
    // the pointer freed above, so the null checked next must have been written by this call.
    EXPECT_EQ(doc_chosen_arguments(doc.get(), &text), 0);
    EXPECT_EQ(text, nullptr);
}

} // namespace
