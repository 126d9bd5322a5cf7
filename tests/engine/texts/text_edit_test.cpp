// Editing texts in place through a scripted editor: what an emptied text
// takes with it, a value typed into a number's label, π typed into an
// expression's label, and a figure whose host cannot edit.
#include "text_figure_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/rich_text.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"

namespace {

// The tests open a text for editing, leave a string in the host as what was typed, apply and end
// the edit, then look at the figure's objects. The fixture gives each test a fresh figure and its
// list. Begin, apply and end each answer 1 when they worked, and apply comes between the other
// two, while the edit is open. The texts refer to numbers by slot, so the tests watch both the
// markup and the objects behind it.
class TextEdit : public TextFigureTest {
protected:
    // Compares addresses only and never reads through obj, so it may be asked about an object that
    // has been freed. Ask before creating anything new, since a new object could take the same
    // address.
    bool alive(FigObject* obj)
    {
        for (FigObject* o = list->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }
    // Opens the text, types the markup and closes the editor.
    void edit(FigObject* text, const char* typed)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(txt_begin_edit(fig, text, nullptr), 1);
        host.typed = typed;
        ASSERT_EQ(txt_apply_edit(fig), 1);
        ASSERT_EQ(txt_end_edit(fig), 1);
        EXPECT_FALSE(txt_is_editing(fig));
    }
    FigObject* text_showing(FigObject* number)
    {
        FigObject* text = obj_create_freetext(list);
        obj_set_text_content(text, "n=<REF ref=\"1\">-</REF>");
        // Must be the slot that the REF in the markup names, or the text would not show this
        // number.
        int32_t slot = 1;
        EXPECT_EQ(obj_add_reference(number, text, &slot), REF_ADDED);
        return text;
    }

};

TEST_F(TextEdit, AnEmptiedTextGoesWithTheFreeNumbersOnlyItUsed)
{
    // With no option set the text goes in both rows, but the number survives as long as a second
    // text refers to it. The option keeps the text, and with it the number.
    struct Case {
        const char* what;
        int32_t options;
        bool shared;
        bool text_stays, number_stays;
    } const cases[] = {
        {"alone", 0, false, false, false},
        {"a number another text shows", 0, true, false, true},
        {"restoring emptied texts", TEXT_OPTION_RESTORE_EMPTIED, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fig->tool_options = c.options;
        FigObject* number = obj_create_freenumber(list, 4);
        FigObject* text = text_showing(number);
        if (c.shared)
            text_showing(number);
        edit(text, "");
        EXPECT_EQ(alive(text), c.text_stays);
        EXPECT_EQ(alive(number), c.number_stays);
        if (c.text_stays) {
            // The old markup is back, its reference included, and not the empty string that was
            // typed.
            EXPECT_EQ(std::string(obj_peek_text_content(text)), "n=<REF ref=\"1\">-</REF>");
        }
    }
}

TEST_F(TextEdit, ANumberTypedIntoAFreeNumbersLabelSetsIt)
{
    FigObject* number = obj_create_freenumber(list, 1);
    FigObject* label = obj_create_gluetext(list, 1, &number);
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(number, label, &slot), REF_ADDED);
    obj_set_text_content(label, "<REF ref=\"1\">-</REF>");
    ASSERT_EQ(txt_begin_edit(fig, label, nullptr), 1);
    EXPECT_EQ(host.shown, "1") << "the label is edited as its value";
    host.typed = "12.5";
    ASSERT_EQ(txt_apply_edit(fig), 1);
    ASSERT_EQ(txt_end_edit(fig), 1);
    NumberValue v{};
    ASSERT_EQ(obj_get_number_value(number, &v), 1);
    EXPECT_EQ(v.value, 12.5);
    EXPECT_STREQ(txt_get_tree(fig, label)->text, "-") << "one placeholder shows it again";
    // The typed value went into the number itself, so the label still holds the single reference
    // it began with.
    EXPECT_EQ(obj_reference_count(label), 1);
}

TEST_F(TextEdit, PiTypedIntoAnExpressionsLabelIsItsSymbol)
{
    FigObject* expression = obj_create_expression(list, "2");
    FigObject* label = obj_create_gluetext(list, 1, &expression);
    ASSERT_NE(label, nullptr);
    edit(label, "pi");
    char* text = nullptr;
    ASSERT_EQ(obj_get_expression_text(expression, &text), 1);
    EXPECT_STREQ(text, "\xCF\x80");
    // The getter hands over a string that the caller has to free.
    mem_free(text);
}

TEST_F(TextEdit, WithoutAnEditorBeginAnswersNothingAndEndStillCloses)
{
    FixedTextHost no_editor;
    fixed_text_host_init(&no_editor, 0);
    fig->text_host = &no_editor.host;
    FigObject* text = obj_create_freetext(list);
    obj_set_text_content(text, "x");
    EXPECT_EQ(txt_begin_edit(fig, text, nullptr), 0);
    EXPECT_FALSE(txt_is_editing(fig));
    // The local host is gone before the figure is freed in TearDown, so the figure must not keep
    // pointing at it.
    fig->text_host = nullptr;
    EXPECT_EQ(txt_begin_edit(fig, text, nullptr), 0);
    // Ending answers 1 even though no edit was open.
    EXPECT_EQ(txt_end_edit(fig), 1);

    fig->text_host = &host.host;
    ASSERT_EQ(txt_begin_edit(fig, text, nullptr), 1);
    fig->text_host = nullptr;
    EXPECT_EQ(txt_end_edit(fig), 1) << "the edit ends without its host";
    EXPECT_FALSE(txt_is_editing(fig));
    EXPECT_TRUE(alive(text));
}

TEST_F(TextEdit, TheBoxFollowsTheEditorWhileTheTextMayBeResized)
{
    fig->zoom = 1;
    // At 10 pixels per unit, 200 × 40 pixels come to 20 × 4 units.
    fig->px_per_unit_x = fig->px_per_unit_y = 10;
    const struct {
        const char* what;
        FigObject* text;
        bool rtl;
        double width, height;  // after the editor asks for 200 × 40 pixels
    } rows[] = {
        {"free text", obj_create_freetext(list), false, 20, 4},
        {"free text read right to left", obj_create_freetext(list), true, 20, 4},
        {"note, whose box is its own", obj_create_freetext_note(list), false, 3, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(txt_set_markup(r.text, r.rtl ? "<RTL>ab</RTL>" : "ab"), 1);
        const Vec2 at = {1, 2};
        ASSERT_EQ(txt_set_position(r.text, &at), 1);
        // The box runs from x 1 to 4 and from y 2 to 3, y being its bottom edge.
        ASSERT_EQ(txt_set_size(r.text, 3, 1), 1);
        ASSERT_EQ(txt_begin_edit(fig, r.text, nullptr), 1);
        ASSERT_EQ(fixed_text_host_resize(&host, 200, 40), 1);
        const TextData* t = obj_text_data(r.text);
        EXPECT_DOUBLE_EQ(t->width, r.width);
        EXPECT_DOUBLE_EQ(t->height, r.height);
        // Growing to a height of 4 moves y down from 2 to -1.
        EXPECT_DOUBLE_EQ(t->y + t->height, 3) << "the top edge stays";
        // Read right to left, the right edge stays at 4, so x falls to 4 - 20 = -16.
        EXPECT_DOUBLE_EQ(r.rtl ? t->x + t->width : t->x, r.rtl ? 4 : 1) << "so does the edge it starts from";
        ASSERT_EQ(txt_end_edit(fig), 1);
    }
    FigObject* text = obj_create_freetext(list);
    ASSERT_EQ(txt_begin_edit(fig, text, nullptr), 1);
    ASSERT_EQ(fixed_text_host_resize(&host, 0.5, 0), 1);
    // Both 0.5 and 0 pixels are raised to 2, and 2 / 10 is 0.2 units.
    EXPECT_DOUBLE_EQ(obj_text_data(text)->width, 0.2) << "never smaller than two pixels";
    EXPECT_DOUBLE_EQ(obj_text_data(text)->height, 0.2);
    host.typed = "x";
    ASSERT_EQ(txt_end_edit(fig), 1);
    EXPECT_EQ(fixed_text_host_resize(&host, 100, 100), 0) << "the record went with the editor";
}

}  // namespace
