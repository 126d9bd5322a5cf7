// The in-place editor's keys through QTest on a real FigureTextEdit of a
// window's view: values validate or turn red, cells break lines on
// Ctrl+Enter, numeric zones take only what a number can hold, a full note
// refuses more, Tab stays in the editor, Up leaves an answer, and a click
// lands where the zoomed text shows it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <string>

#include "main_window_fixture.h"
#include "ui/view/figure_text_edit.h"
#include "ui/view/graphic_view.h"
#include "ui/view/text_edit_host.h"

namespace {

using Modes = FigureTextEdit::Modes;

// Types into the view's own text editor and checks the text, the caret and the validated signal.
// The Modes value given to openEditor says what kind of text is edited, and so which keys are
// taken and what Enter does. One window and one editor serve a whole test, so openEditor is called
// again for each case and puts text, modes, zoom, zone and caret back to a known state.
class FigureTextEditTest : public MainWindowFixture {
protected:
    FigureTextEdit* openEditor(const Modes& modes, const QString& text)
    {
        if (!m_window)
            openWindow();
        FigureTextEdit* edit = m_window->view()->textHost()->editor;
        QTextDocument* doc = m_window->view()->textHost()->editDocument;
        doc->setPlainText(text);
        edit->setZoom(1);
        edit->setDocument(doc);
        edit->modes = modes;
        edit->editing = true;
        edit->lastKeyWasSpace = -1;
        // So tall that no text is refused for lack of room; the full-note test sets a tight zone
        // of its own.
        edit->setZoneSize(0, 16384);
        edit->show();
        edit->setFocus();
        QTextCursor end(doc);
        // Typed keys therefore append, unless a test moves the caret afterwards.
        end.movePosition(QTextCursor::End);
        edit->inner()->setTextCursor(end);
        return edit;
    }
    static void caretAt(FigureTextEdit* edit, int position)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(position);
        // Moving c changes only this cursor object; the editor's caret moves when it is set back.
        edit->inner()->setTextCursor(c);
    }
    static QString text(FigureTextEdit* edit) { return edit->document()->toPlainText(); }
};

Modes valueText(bool denominator = false)
{
    // valueLike is set here and in numericZone() alike; valueText or numericZone then tells the
    // two kinds apart.
    Modes m;
    m.valueText = m.valueLike = true;
    m.denominator = denominator;
    return m;
}

Modes numericZone()
{
    Modes m;
    m.zone = m.numericZone = m.valueLike = true;
    return m;
}

TEST_F(FigureTextEditTest, EnterValidatesValuesAndTurnsAZeroDenominatorRed)
{
    // PI passes in capitals, in lower case and as the Greek letter, with or without a sign. As
    // denominators "0" and "0,0" are both zero, the comma being a decimal separator, while "10"
    // merely contains a zero.
    struct Case {
        Modes modes;
        QString text;
        bool valid;
    } cases[] = {
        { valueText(), QStringLiteral("PI"), true },
        { valueText(), QStringLiteral("-") + QChar(0x03C0), true },
        { valueText(), QStringLiteral("+pi"), true },
        { valueText(true), QStringLiteral("0"), false },
        { valueText(true), QStringLiteral("0,0"), false },
        { valueText(true), QStringLiteral("10"), true },
    };
    for (const Case& c : cases) {
        FigureTextEdit* edit = openEditor(c.modes, c.text);
        // A new spy for each case, so the count starts from 0 although the editor is the same.
        QSignalSpy validated(edit, &FigureTextEdit::validated);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(validated.count(), c.valid ? 1 : 0) << c.text.toStdString();
        EXPECT_EQ(text(edit), c.text) << "Enter never breaks a value's line";
        if (!c.valid) {
            // A refused value stays in place with a red highlight and is wholly selected, so the
            // next typed key would replace it.
            EXPECT_EQ(edit->inner()->palette().color(QPalette::Highlight), QColor(255, 127, 127));
            EXPECT_EQ(edit->textCursor().selectedText(), c.text);
        }
    }
}

TEST_F(FigureTextEditTest, CtrlEnterBreaksTheLineOfACell)
{
    Modes cell;
    cell.cell = cell.valueLike = true;
    FigureTextEdit* edit = openEditor(cell, QStringLiteral("ab"));
    QSignalSpy validated(edit, &FigureTextEdit::validated);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(validated.count(), 0);
    // Blocks are paragraphs: a soft line break would leave the count at 1.
    EXPECT_EQ(edit->document()->blockCount(), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(validated.count(), 1);
}

TEST_F(FigureTextEditTest, NumericZonesTakeOnlyWhatANumberHolds)
{
    struct Case {
        const char* name;
        QString before;
        int caret; // -1: at the end
        QString keys;
        QString after;
    } cases[] = {
        { "sign at the start", QString(), -1, QStringLiteral("-"), QStringLiteral("-") },
        { "sign after digits", QStringLiteral("1"), -1, QStringLiteral("-"), QStringLiteral("1") },
        { "second separator", QStringLiteral("1.5"), -1, QStringLiteral(","), QStringLiteral("1.5") },
        { "separator first", QString(), -1, QStringLiteral("."), QString() },
        { "zero before digits", QStringLiteral("12"), 0, QStringLiteral("0"), QStringLiteral("12") },
        { "digit replaces zero", QStringLiteral("0"), -1, QStringLiteral("5"), QStringLiteral("5") },
        { "pi", QString(), -1, QStringLiteral("PI"), QStringLiteral("PI") },
        { "I alone", QString(), -1, QStringLiteral("I"), QString() },
        { "letters", QStringLiteral("1"), -1, QStringLiteral("x"), QStringLiteral("1") },
        { "decimals", QStringLiteral("1"), -1, QStringLiteral(".25"), QStringLiteral("1.25") },
    };
    for (const Case& c : cases) {
        FigureTextEdit* edit = openEditor(numericZone(), c.before);
        if (c.caret >= 0)
            caretAt(edit, c.caret);
        QTest::keyClicks(edit, c.keys);
        EXPECT_EQ(text(edit), c.after) << c.name;
    }
}

TEST_F(FigureTextEditTest, AFullNoteRefusesMoreButStillEdits)
{
    Modes note;
    note.note = true;
    FigureTextEdit* edit = openEditor(note, QStringLiteral("abc"));
    const double height = edit->document()->size().height();
    // Room for the one existing line and one unit more: a fourth letter stays on that line, but a
    // second line would be too high.
    edit->setZoneSize(200, height + 1);
    QTest::keyClick(edit, Qt::Key_D);
    EXPECT_EQ(text(edit), QStringLiteral("abcd")) << "a character that fits goes in";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(text(edit), QStringLiteral("abcd")) << "a new line would not fit";
    // Left puts the caret between c and d, so Backspace removes the c and "abcd" becomes "abd".
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(text(edit), QStringLiteral("abd"));
}

TEST_F(FigureTextEditTest, TabStaysInTheEditorAndUpLeavesAnAnswer)
{
    FigureTextEdit* edit = openEditor(Modes(), QStringLiteral("a"));
    // In Qt, Tab normally moves the focus to the next widget; here it has to arrive as a
    // character.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(text(edit), QStringLiteral("a\t"));

    Modes answer;
    answer.answer = true;
    edit = openEditor(answer, QStringLiteral("first"));
    caretAt(edit, 2);
    // Cleared first, so that finding it true is the work of the Up key.
    edit->leaveAnswer = false;
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_TRUE(edit->leaveAnswer);
    EXPECT_EQ(edit->textCursor().position(), 2) << "the key is not applied to the text";
}

TEST_F(FigureTextEditTest, TypingIsUndoneWordByWord)
{
    FigureTextEdit* edit = openEditor(Modes(), QString());
    // Drops any steps left by the setup, so the undo calls meet only the typing.
    edit->document()->clearUndoRedoStacks();
    QTest::keyClicks(edit, QStringLiteral("a b c"));
    // A space closes the step of its word: "a b c" is undone as "c", then "b ", then "a ".
    edit->undo();
    EXPECT_EQ(text(edit), QStringLiteral("a b "));
    edit->undo();
    EXPECT_EQ(text(edit), QStringLiteral("a "));
    edit->undo();
    EXPECT_EQ(text(edit), QString());
}

TEST_F(FigureTextEditTest, AClickAtZoomTwoLandsAtHalfTheDistance)
{
    FigureTextEdit* edit = openEditor(Modes(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    // Set after openEditor, which puts the zoom back to 1.
    edit->setZoom(2);
    edit->fitToText();
    const int y = edit->height() / 2;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(40, y));
    // The inner editor works in unzoomed coordinates, so a click at 40 on the zoomed widget is 20
    // there, and y is halved as well.
    const int expected = edit->inner()->cursorForPosition(QPoint(20, y / 2)).position();
    EXPECT_EQ(edit->textCursor().position(), expected);
    // Guards the test itself: if 20 and 40 fell on the same character, ignoring the zoom would
    // pass unnoticed.
    EXPECT_NE(expected, edit->inner()->cursorForPosition(QPoint(40, y / 2)).position());
}

}  // namespace
