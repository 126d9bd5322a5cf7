// The multiple-choice question editor on a question object of a real
// window: answers added, removed, ticked and typed go into the question, OK
// writes its text back to the object, Cancel leaves the object's text as it
// was.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/object_index.h"
#include "objects/mcq_kind.h"
#include "ui/models/qcm_question.h"
#include "ui/panels/qcm_dialog.h"

namespace {

// Drives the question editor with clicks and keys and compares the QCMQuestion behind it, or the
// text of the figure's object, with what was entered. Most tests hand openEditor a local question,
// which the dialog changes in place while it is open, so the question has to outlive the dialog.
// The last test goes through addQuestion and qcmEditIndexedObject instead, where the object's text
// changes only on OK. In the answers table each answer has a row and one more row at the end holds
// the add button.
class QcmDialogTest : public MainWindowFixture {
protected:
    QCMDialog* openEditor(QCMQuestion* question)
    {
        if (!m_window)
            openWindow();
        auto* dialog = new QCMDialog(m_window->document(), question, m_window.get());
        // A closed dialog deletes itself, so a test must not use the pointer after closing it,
        // unless it holds it in a QPointer.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        return dialog;
    }
    static QWidget* editorAt(QCMDialog* dialog, int row, int column)
    {
        QTableView* view = dialog->answersView();
        // A cell without an editor gives null, which the tests use to tell the add row from an
        // answer's row.
        return view->indexWidget(view->model()->index(row, column));
    }
    static void clickButtonAt(QCMDialog* dialog, int row)
    {
        // The editor is looked up anew for each click, since adding or removing an answer changes
        // which row holds what. The button in an answer's row removes that answer; the one in the
        // last row adds another.
        auto* editor = qobject_cast<AddRemoveAnswerEditor*>(editorAt(dialog, row, 0));
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_NE(editor, nullptr) << "row " << row;
        QTest::mouseClick(editor->button(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // On the indicator: a stretched button's centre may lie past its
    // text, where a click does not hit it.
    static void clickIndicator(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static void pressOk(QWidget* dialog)
    {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
    }
    // A question object of the window's page, indexed at position 0.
    void addQuestion(const char* config)
    {
        openWindow();
        // The object is created, registered, put on the active layer and given its text inside one
        // modification.
        doc_begin_modification(core(), 0);
        FigObject* q = obj_create_freemcq(fig()->objects);
        ASSERT_EQ(fig_register_object(q, fig()), 1);
        int32_t layer = 0;
        ASSERT_EQ(fig_get_active_layer(fig(), &layer), 1);
        obj_add_layer(q, layer);
        ASSERT_EQ(obj_set_mcq_from_text(q, config), 1);
        doc_end_modification(core());
        // Forgets the creation of the object, so that an undo step found later comes from the
        // editor.
        doc_clear_history(core());
        const int32_t id = obj_get_id(q);
        // The document's text functions take a position in this index, not an id. With one id
        // indexed, the question is at position 0.
        ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
    }
    Figure* fig() const { return core()->figure; }
};

} // namespace

TEST_F(QcmDialogTest, NoAnswersShowsOnlyTheAddButtonAndAddingGivesADefaultAnswer)
{
    QCMQuestion question(QStringLiteral("question(text=\"Q\");"));
    ASSERT_TRUE(question.responses.isEmpty());
    QCMDialog* dialog = openEditor(&question);
    EXPECT_EQ(dialog->answersView()->model()->rowCount(), 1);
    EXPECT_NE(editorAt(dialog, 0, 0), nullptr);
    EXPECT_EQ(editorAt(dialog, 0, 1), nullptr);
    EXPECT_EQ(editorAt(dialog, 0, 2), nullptr);

    // The add button stands in the row after the last answer, so with i answers it is in row i,
    // and each click moves it down by one.
    for (int i = 0; i < 12; ++i)
        clickButtonAt(dialog, i);
    ASSERT_EQ(question.responses.size(), 12);
    const QCMResponse& added = question.responses.last();
    EXPECT_TRUE(added.text.isEmpty());
    EXPECT_FALSE(added.correct);
    EXPECT_EQ(added.font_name, "Arial");
    EXPECT_EQ(added.font_size, "18");
    EXPECT_EQ(added.value, "0");
    EXPECT_NE(editorAt(dialog, 11, 2), nullptr);
    QScrollBar* bar = dialog->answersView()->verticalScrollBar();
    // Twelve answers are more than the view can show, so there is something to scroll. The bar at
    // its maximum means the view followed the add row down.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    dialog->close();
}

TEST_F(QcmDialogTest, RemovingTheOnlyAnswerLeavesTheAddRow)
{
    QCMQuestion question(QStringLiteral("question(text=\"Q\");response(text=\"a\");"));
    QCMDialog* dialog = openEditor(&question);
    ASSERT_EQ(dialog->answersView()->model()->rowCount(), 2);
    clickButtonAt(dialog, 0);
    EXPECT_TRUE(question.responses.isEmpty());
    EXPECT_EQ(dialog->answersView()->model()->rowCount(), 1);
    // Column 0 holds true in the add row, so the row left over is the add row and not an answer.
    EXPECT_TRUE(dialog->answersView()->model()->index(0, 0).data().toBool());
    dialog->close();
}

TEST_F(QcmDialogTest, SingleAndMultipleChangeOnlyTheType)
{
    // Both answers are marked correct although the type allows one. This shows that switching the
    // type, even back to single choice, clears no tick.
    QCMQuestion question(QStringLiteral(
        "config(type=\"unique\");question(text=\"Q\");response(text=\"a\",correct=\"on\");"
        "response(text=\"b\",correct=\"on\");"));
    const QCMQuestion before = question;
    QCMDialog* dialog = openEditor(&question);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("singleChoiceRadioButton")->isChecked());
    clickIndicator(dialog->findChild<QRadioButton*>("multiChoiceRadioButton"));
    EXPECT_EQ(question.type, 0);
    // Comparing the whole question with a copy that differs in type alone catches a change to any
    // field the comparison covers.
    QCMQuestion expected = before;
    expected.type = 0;
    EXPECT_TRUE(question == expected);
    clickIndicator(dialog->findChild<QRadioButton*>("singleChoiceRadioButton"));
    EXPECT_TRUE(question == before);
    dialog->close();
}

TEST_F(QcmDialogTest, AnAnswerTypedWithoutReturnIsKeptOnOkAndSpecialCharactersSurvive)
{
    QCMQuestion question(QStringLiteral("question(text=\"Q\");response(text=\"a\");"));
    // OK closes the dialog, which then deletes itself. The QPointer becomes null at that point
    // instead of dangling.
    QPointer<QCMDialog> dialog = openEditor(&question);
    auto* tick = qobject_cast<CorrectAnswerEditor*>(editorAt(dialog, 0, 1));
    ASSERT_NE(tick, nullptr);
    clickIndicator(tick->checkBox());
    EXPECT_TRUE(question.responses[0].correct);
    auto* line = qobject_cast<QLineEdit*>(editorAt(dialog, 0, 2));
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    // Key clicks carry ASCII only: the letters beyond it come as a paste.
    QTest::keyClicks(line, "x < y & \"z\" ");
    line->insert(QString::fromUtf8("é ß"));
    const QString typed = QString::fromUtf8("x < y & \"z\" é ß");
    // As a shortcut presses it: the focus stays in the answer's field.
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(question.responses[0].text, typed);
    // Quotes delimit the values in the text form, so the typed quotes survive writing and reading
    // again only if they are escaped.
    const QCMQuestion reread(question.toText());
    EXPECT_EQ(reread.responses[0].text, typed);
    EXPECT_TRUE(reread.responses[0].correct);
}

TEST_F(QcmDialogTest, TheQuestionCommandStoresOnOkAndLeavesTheObjectOnCancel)
{
    addQuestion("config(type=\"unique\");question(text=\"Q\");response(text=\"a\");");
    Document* doc = m_window->document();
    const QByteArray original = doc->objectQcmText(0).toUtf8();
    bool answered = false;
    // qcmEditIndexedObject does not return until its dialog closes, so the input is queued first
    // and runs from the dialog's own event loop.
    QTimer::singleShot(0, [&answered] {
        auto* active = qobject_cast<QCMDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(active, nullptr);
        auto* edit = active->findChild<QLineEdit*>("questionEdit");
        edit->setFocus();
        QTest::keyClicks(edit, "!");
        QTest::mouseClick(active->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
        // Set last, so it stays false if the dialog was not found and the steps above were cut
        // short.
        answered = true;
    });
    EXPECT_FALSE(qcmEditIndexedObject(doc, 0, m_window.get()));
    EXPECT_TRUE(answered);
    // The "!" was typed into the editor, yet the object still has its earlier text.
    EXPECT_EQ(doc->objectQcmText(0).toUtf8(), original);

    answered = false;
    QTimer::singleShot(0, [&answered] {
        auto* active = qobject_cast<QCMDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(active, nullptr);
        auto* edit = active->findChild<QLineEdit*>("questionEdit");
        edit->setFocus();
        // Selecting everything first makes the typing replace the old "Q" instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, "New question");
        QTest::mouseClick(active->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
        answered = true;
    });
    EXPECT_TRUE(qcmEditIndexedObject(doc, 0, m_window.get()));
    EXPECT_TRUE(answered);
    EXPECT_EQ(QCMQuestion(doc->objectQcmText(0)).text, "New question");
    EXPECT_EQ(doc_can_undo(core()), 1) << "the new text is one undo step";
}
