// The text tools through the document's C interface, under a fixed clock,
// with the fixed-metric host as the window's editor: a click makes a text,
// what is typed ends up in it, and the whole of it is one undo step.
#include "engine/construction/construction_fixture.h"

#include "document/doc_modify.h"
#include "kernel/number_value.h"
#include "kernel/object_roles.h"
#include "objects/text_kind.h"
#include "support/fixed_text_host.h"

namespace {

class TextInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        ConstructionDocTest::SetUp();
        fixed_text_host_init(&host);
        fig->text_host = &host.host;
    }
    int32_t count_of(bool (*of_kind)(const FigObject*))
    {
        int32_t n = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            n += of_kind(obj) ? 1 : 0;
        return n;
    }
    std::string content_of(FigObject* text)
    {
        const TextData* t = obj_text_data(text);
        return t && t->content ? t->content : "";
    }

    FixedTextHost host;
};

TEST_F(TextInterface, TextToolClickOnEmptyPageMakesFreeTextTypedAsOneUndoStep)
{
    const std::string before = figure_text(doc.get());
    use("text_tool");
    click(1, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    EXPECT_EQ(host.opened, 1);
    FigObject* text = fig->edit_text;
    ASSERT_TRUE(obj_is_free_text(text));
    const TextData* t = obj_text_data(text);
    // The click (to the nearest pixel) falls at the start of the new line,
    // at its mid-height.
    EXPECT_NEAR(t->x, 1.0, 0.01);
    EXPECT_GT(t->height, 0.0);
    EXPECT_NEAR(t->y + t->height / 2, 1.0, 0.01);

    const char* typed = "<FONT face=\"Arial\" size=\"18\">Hello</FONT>";
    host.typed = typed;
    use("pointer_tool");
    EXPECT_FALSE(fig_text_is_editing(fig));
    ASSERT_EQ(count_of(obj_is_free_text), 1);
    EXPECT_EQ(content_of(fig->objects->first), typed);
    EXPECT_EQ(fig->objects->first->state & STATE_TRANSIENT, 0u);
    EXPECT_EQ(undo_depth(), 1);

    const std::string after = figure_text(doc.get());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);
}

TEST_F(TextInterface, NewTextLeftEmptyLeavesNothingAndNoStep)
{
    const std::string before = figure_text(doc.get());
    use("text_tool");
    click(1, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    use("pointer_tool");
    EXPECT_EQ(count_of(obj_is_free_text), 0);
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_EQ(figure_text(doc.get()), before);
}

TEST_F(TextInterface, FreeNumberToolMakesNumberWithItsLabelSetByTyping)
{
    use("free_number_tool");
    click(-2, 0);
    ASSERT_TRUE(fig_text_is_editing(fig));
    FigObject* label = fig->edit_text;
    FigObject* number = nullptr;
    ASSERT_TRUE(obj_label_number(label, &number));
    host.typed = "<FONT face=\"Arial\" size=\"18\">2.5</FONT>";
    use("pointer_tool");
    NumberValue v = {};
    ASSERT_EQ(obj_get_number_value(number, &v), 1);
    EXPECT_DOUBLE_EQ(v.value, 2.5);
    EXPECT_EQ(undo_depth(), 1);
}

TEST_F(TextInterface, FreeNumberLeftEmptyGoesWithItsLabel)
{
    const std::string before = figure_text(doc.get());
    use("free_number_tool");
    click(-2, 0);
    ASSERT_TRUE(fig_text_is_editing(fig));
    use("pointer_tool");
    EXPECT_EQ(fig->objects->count, 0);
    EXPECT_EQ(figure_text(doc.get()), before);
}

TEST_F(TextInterface, SecondClickOfTextToolOpensTheTextUnderIt)
{
    use("text_tool");
    click(1, 1);
    host.typed = "<FONT face=\"Arial\" size=\"18\">Hello</FONT>";
    click(-5, -5);  // elsewhere: the first text is done
    EXPECT_FALSE(fig_text_is_editing(fig));
    ASSERT_EQ(count_of(obj_is_free_text), 1);
    click(1.1, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    EXPECT_EQ(host.shown, "Hello");
    EXPECT_EQ(count_of(obj_is_free_text), 1);
}

}  // namespace
