// The engine's in-place editing cases, played with the window's own text
// host in place of the scripted one: the editor the view made opens over
// the text, what QTest types into it is what the text keeps, and each edit
// is one undo step (or none when the new text is left empty).
#include <gtest/gtest.h>

#include <QTest>
#include <QTextDocument>

#include <string>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/rich_text.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"
#include "support/figure_text.h"
#include "tools/tool_labels.h"
#include "ui/view/figure_text_edit.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

// Drives text editing from two sides and reads the outcome from the figure itself. Tool clicks go
// through the view and the document, while edit() calls the engine's begin, apply and end
// directly; both ways type into the editor widget that the view holds. Results come from the
// figure's object list, the undo history and the text's tree, all of which the tests share through
// the window's core. An edit must be open before type() is called, since that helper asserts that
// an editor is there.
class RealTextHostTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        openWindow();
        settle();
    }
    // Null when the view holds no editing widget or one of another class; type(), shownInEditor()
    // and edit() check for that.
    FigureTextEdit* editor() { return qobject_cast<FigureTextEdit*>(m_window->view()->textEditWidget()); }
    void use(const char* tool) { m_window->document()->selectTool(QString::fromLatin1(tool), false); }
    void clickAt(double x, double y) { click(widgetPixel({ x, y })); }
    void type(const char* text)
    {
        FigureTextEdit* edit = editor();
        // A failed ASSERT leaves only this helper: the failure is recorded and the calling test
        // goes on.
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    QString shownInEditor()
    {
        FigureTextEdit* edit = editor();
        // A missing editor reads as an empty string, so a comparison with the expected text fails
        // instead of crashing.
        return edit ? edit->document()->toPlainText() : QString();
    }
    int32_t count_of(bool (*of_kind)(const FigObject*))
    {
        int32_t n = 0;
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            n += of_kind(obj) ? 1 : 0;
        return n;
    }
    FigObject* first_of(bool (*of_kind)(const FigObject*))
    {
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            if (of_kind(obj))
                return obj;
        return nullptr;
    }
    int32_t undo_depth()
    {
        int32_t n = 0;
        // Counts the nodes of the undo side only, so an empty history gives 0 and steps waiting
        // for redo are left out.
        for (HistoryNode* node = core()->undo_history->undo; node; node = node->next)
            ++n;
        return n;
    }
    bool alive(FigObject* obj)
    {
        // Compares addresses and never reads through obj, so it may be asked about an object that
        // an edit has already freed.
        for (FigObject* o = figure()->objects->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }
    // The text as it reads with its references resolved to their values.
    std::string shown(FigObject* text)
    {
        TextTree* resolved = rtf_clone_resolved(txt_get_tree(figure(), text));
        // The string is copied before the clone is freed, because resolved->text goes with the
        // clone.
        std::string out = resolved && resolved->text ? resolved->text : "";
        rtf_free(resolved);
        return out;
    }
    // Opens the text through the engine, types into the real editor, and
    // closes it.
    void edit(FigObject* text, const char* typed, bool clear)
    {
        ASSERT_EQ(txt_begin_edit(figure(), text, nullptr), 1);
        FigureTextEdit* e = editor();
        ASSERT_NE(e, nullptr);
        // Selecting all and pressing Delete leaves the editor empty, so an empty `typed` then
        // applies an empty text. Without `clear` the keys go in where the opening left the caret.
        if (clear) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        }
        type(typed);
        // After an emptied edit the object behind `text` may be gone, so nothing from here on
        // reads it; callers ask alive() instead.
        ASSERT_EQ(txt_apply_edit(figure()), 1);
        ASSERT_EQ(txt_end_edit(figure()), 1);
        EXPECT_FALSE(txt_is_editing(figure()));
    }
    FigObject* text_showing(FigObject* number)
    {
        FigObject* text = enter(obj_create_freetext(figure()->objects));
        // The markup names slot 1 and the reference added below binds that slot to the number. The
        // dash is only the placeholder: with a number of 4 the resolved text reads "n=4".
        obj_set_text_content(text, "n=<REF ref=\"1\">-</REF>");
        int32_t slot = 1;
        EXPECT_EQ(obj_add_reference(number, text, &slot), REF_ADDED);
        return text;
    }
};

TEST_F(RealTextHostTest, TextToolClickOnEmptyPageMakesFreeTextTypedAsOneUndoStep)
{
    // The whole figure is kept as text, so undo and redo are compared on everything they restore
    // and not just on the new object.
    const std::string before = figure_text(core());
    use("text_tool");
    clickAt(1, 1);
    ASSERT_TRUE(fig_text_is_editing(figure()));
    FigObject* text = figure()->edit_text;
    ASSERT_TRUE(obj_is_free_text(text));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());

    type("Hello");
    // Choosing another tool ends the edit and keeps what was typed; no apply call is made here.
    use("pointer_tool");
    EXPECT_FALSE(fig_text_is_editing(figure()));
    ASSERT_EQ(count_of(obj_is_free_text), 1);
    EXPECT_EQ(shown(first_of(obj_is_free_text)), "Hello");
    EXPECT_EQ(first_of(obj_is_free_text)->state & STATE_TRANSIENT, 0u);
    EXPECT_EQ(undo_depth(), 1);

    const std::string after = figure_text(core());
    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(figure_text(core()), before);
    ASSERT_EQ(doc_redo(core()), 1);
    EXPECT_EQ(figure_text(core()), after);
}

// A new text, number or fraction whose editor is left empty leaves nothing
// behind, not even an undo step.
TEST_F(RealTextHostTest, ANewTextLeftEmptyLeavesNothingAndNoStep)
{
    // The three tools share one figure, so each pass relies on the one before having left neither
    // an object nor a step.
    for (const char* tool : { "text_tool", "free_number_tool", "free_fraction_tool" }) {
        SCOPED_TRACE(tool);
        const std::string before = figure_text(core());
        use(tool);
        clickAt(-2, 1);
        ASSERT_TRUE(fig_text_is_editing(figure()));
        use("pointer_tool");
        EXPECT_FALSE(fig_text_is_editing(figure()));
        EXPECT_EQ(figure()->objects->count, 0);
        EXPECT_EQ(undo_depth(), 0);
        EXPECT_EQ(figure_text(core()), before);
    }
}

TEST_F(RealTextHostTest, FreeNumberToolMakesNumberWithItsLabelSetByTyping)
{
    use("free_number_tool");
    clickAt(-2, 0);
    ASSERT_TRUE(fig_text_is_editing(figure()));
    FigObject* label = figure()->edit_text;
    FigObject* number = nullptr;
    // What opens for editing is the label, not the number; the number is reached from it and takes
    // its value once the edit ends.
    ASSERT_TRUE(obj_label_number(label, &number));
    type("2.5");
    use("pointer_tool");
    NumberValue v = {};
    ASSERT_EQ(obj_get_number_value(number, &v), 1);
    EXPECT_DOUBLE_EQ(v.value, 2.5);
    EXPECT_EQ(undo_depth(), 1);
}

TEST_F(RealTextHostTest, FreeFractionToolMakesAFractionOfOneStepAroundTheTypedNumerator)
{
    const std::string before = figure_text(core());
    use("free_fraction_tool");
    clickAt(-2, 1);
    ASSERT_TRUE(fig_text_is_editing(figure()));
    FigObject* numerator = figure()->edit_text;
    // The editor opens on the numerator, and the fraction and its other term are found from there.
    FigObject* fraction = obj_get_fraction(numerator);
    ASSERT_TRUE(obj_is_fraction(fraction));
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    type("3");
    use("pointer_tool");
    const TextData* n = obj_text_data(numerator);
    const TextData* d = obj_text_data(denominator);
    // y is a box's bottom edge, because page coordinates grow upwards. The denominator's top, y +
    // height, must therefore lie below the numerator's y.
    EXPECT_LT(d->y + d->height, n->y) << "the terms' boxes do not meet";
    // Only the numerator was typed, so the denominator shows 1 and the value is 3 / 1 = 3.
    EXPECT_EQ(shown(denominator), "1");
    NumberValue* value = obj_fraction_value(fraction);
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->value, 3.0);
    // The value is allocated for the caller, who has to free it.
    mem_free(value);

    // The fraction, its two terms and the typing form a single step, so one undo brings back the
    // starting figure.
    EXPECT_EQ(undo_depth(), 1);
    const std::string after = figure_text(core());
    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(figure_text(core()), before);
    ASSERT_EQ(doc_redo(core()), 1);
    EXPECT_EQ(figure_text(core()), after);
}

TEST_F(RealTextHostTest, SecondClickOfTextToolOpensTheTextUnderIt)
{
    use("text_tool");
    clickAt(1, 1);
    type("Hello");
    clickAt(-5, -5);  // elsewhere: the first text is done
    EXPECT_FALSE(fig_text_is_editing(figure()));
    ASSERT_EQ(count_of(obj_is_free_text), 1);
    // A point 0.1 away from the first click still falls on the text, so the tool opens that text
    // and the count stays at 1.
    clickAt(1.1, 1);
    ASSERT_TRUE(fig_text_is_editing(figure()));
    EXPECT_EQ(shownInEditor(), QStringLiteral("Hello"));
    EXPECT_EQ(count_of(obj_is_free_text), 1);
}

TEST_F(RealTextHostTest, ANumberClickedWhileEditingGoesIntoTheText)
{
    FigObject* number = enter(obj_create_freenumber(figure()->objects, 4));
    const Vec2 at = { 3, 3 };
    int is_new = 0;
    FigObject* label = enter(tool_new_label(figure()->objects, 1, &number, &at, &is_new));
    ASSERT_EQ(txt_set_markup(label, "<FONT face=\"Arial\" size=\"18\"><REF ref=\"1\">-</REF></FONT>"), 1);
    txt_mark_dirty(figure(), label);
    // The box read below comes from this layout, and its centre is the point clicked later.
    txt_layout(label, figure());
    settle();
    const TextData* box = obj_text_data(label);
    const Vec2 onLabel = { box->x + box->width / 2, box->y + box->height / 2 };

    use("text_tool");
    clickAt(-3, 0);
    ASSERT_TRUE(fig_text_is_editing(figure()));
    FigObject* text = figure()->edit_text;
    type("n=");
    clickAt(onLabel.x, onLabel.y);
    ASSERT_EQ(figure()->edit_text, text) << "the text stays open";
    EXPECT_EQ(shownInEditor(), QStringLiteral("n=") + QChar(QChar::ObjectReplacementCharacter))
        << "the reference went in at the caret";
    use("pointer_tool");
    // The text keeps a link to the number and not a copy of its digits: the target is the number
    // itself, and resolving it gives "n=4".
    ASSERT_EQ(obj_reference_count(text), 1);
    EXPECT_EQ(obj_references(text)[0].target, number);
    EXPECT_EQ(shown(text), "n=4");
    // The typed characters and the reference brought in by the click belong to the same edit,
    // hence one step.
    EXPECT_EQ(undo_depth(), 1);
}

TEST_F(RealTextHostTest, AnEmptiedTextGoesWithTheFreeNumbersOnlyItUsed)
{
    struct Case {
        const char* what;
        int32_t options;
        bool shared;
        bool text_stays, number_stays;
    } const cases[] = {
        { "alone", 0, false, false, false },
        { "a number another text shows", 0, true, false, true },
        { "restoring emptied texts", TEXT_OPTION_RESTORE_EMPTIED, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in one figure, and what an earlier case leaves stays there, so survival is
        // checked by address and not by counting objects.
        figure()->tool_options = c.options;
        FigObject* number = enter(obj_create_freenumber(figure()->objects, 4));
        FigObject* text = text_showing(number);
        // A second text that refers to the same number is what keeps the number when the first
        // text goes.
        if (c.shared)
            text_showing(number);
        settle();
        edit(text, "", true);
        EXPECT_EQ(alive(text), c.text_stays);
        EXPECT_EQ(alive(number), c.number_stays);
        if (c.text_stays) {
            // What comes back is the markup with its reference, not the resolved "n=4".
            EXPECT_EQ(std::string(obj_peek_text_content(text)), "n=<REF ref=\"1\">-</REF>");
        }
    }
}

TEST_F(RealTextHostTest, ANumberTypedIntoAFreeNumbersLabelSetsIt)
{
    FigObject* number = enter(obj_create_freenumber(figure()->objects, 1));
    FigObject* label = enter(obj_create_gluetext(figure()->objects, 1, &number));
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(number, label, &slot), REF_ADDED);
    obj_set_text_content(label, "<REF ref=\"1\">-</REF>");
    settle();
    ASSERT_EQ(txt_begin_edit(figure(), label, nullptr), 1);
    EXPECT_EQ(shownInEditor(), QStringLiteral("1")) << "the label is edited as its value";
    // With everything selected, the first key replaces the old value; otherwise 12.5 would be
    // added to the 1 that is already there.
    editor()->selectAll();
    type("12.5");
    ASSERT_EQ(txt_apply_edit(figure()), 1);
    ASSERT_EQ(txt_end_edit(figure()), 1);
    NumberValue v {};
    ASSERT_EQ(obj_get_number_value(number, &v), 1);
    EXPECT_EQ(v.value, 12.5);
    EXPECT_STREQ(txt_get_tree(figure(), label)->text, "-") << "one placeholder shows it again";
    EXPECT_EQ(obj_reference_count(label), 1);
}

TEST_F(RealTextHostTest, PiTypedIntoAnExpressionsLabelIsItsSymbol)
{
    FigObject* expression = enter(obj_create_expression(figure()->objects, "2"));
    FigObject* label = enter(obj_create_gluetext(figure()->objects, 1, &expression));
    ASSERT_NE(label, nullptr);
    settle();
    // Clearing first matters, as the label opens on the expression's present content.
    edit(label, "pi", true);
    char* text = nullptr;
    ASSERT_EQ(obj_get_expression_text(expression, &text), 1);
    // The two typed letters end up as one character, the Greek letter in UTF-8.
    EXPECT_STREQ(text, "\xCF\x80");
    mem_free(text);
}

// Typing past the zone's width makes the editor ask for more room: the
// text's box follows it and keeps its top edge.
TEST_F(RealTextHostTest, TheBoxFollowsTheEditorWhileTheTextGrows)
{
    FigObject* text = enter(obj_create_freetext(figure()->objects));
    ASSERT_EQ(txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\">ab</FONT>"), 1);
    const Vec2 at = { -3, 2 };
    ASSERT_EQ(txt_set_position(text, &at), 1);
    settle();
    // t points at the text's live data, so later reads see the box as it is then; the starting
    // figures are copied for comparison.
    const TextData* t = obj_text_data(text);
    const double top = t->y + t->height, left = t->x, width = t->width;
    ASSERT_EQ(txt_begin_edit(figure(), text, nullptr), 1);
    // The caret moves to the end of the line first, so the typed words lengthen "ab".
    QTest::keyClick(editor(), Qt::Key_End);
    type(" and a good deal more");
    EXPECT_GT(t->width, width + 1) << "the box grew with the editor";
    // With y at the bottom, a box that grows downwards changes y and height together, so it is
    // their sum that has to stay the same.
    EXPECT_NEAR(t->y + t->height, top, 1e-6) << "the top edge stays";
    EXPECT_NEAR(t->x, left, 1e-6) << "so does the edge it starts from";
    ASSERT_EQ(txt_end_edit(figure()), 1);
}

}  // namespace
