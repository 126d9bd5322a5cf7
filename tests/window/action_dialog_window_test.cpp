// The action dialog in a real main window: in the edit-buttons mode a
// double click on a button opens its script; Return accepts and stores the
// edited script on the button, Escape cancels and leaves it byte for byte;
// the choose button of an object list steps the dialog aside while objects
// are clicked on the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "main_window_fixture.h"
#include "window_wait.h"

#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"
#include "ui/panels/action_dialog.h"
#include "ui/panels/action_view.h"
#include "ui/panels/action_model.h"
#include "ui/panels/my_table_view.h"
#include "ui/panels/object_list_editor.h"
#include "ui/window/menu_handler.h"
#include "ui/window/prompter.h"

namespace {

// Holds the steps the tests share. addButton puts a scripted button on the page, doubleClickButton
// opens its dialog, and scriptOf reads back what the document stores. Comparing scriptOf before
// and after closing the dialog shows whether an edit was stored or dropped.
class ActionDialogWindowTest : public MainWindowFixture {
protected:
    // A push button at the page's origin with the script; answers its id.
    int32_t addButton(const char* script)
    {
        FigObject* button = obj_create_button_icon(figure()->objects);
        EXPECT_NE(button, nullptr);
        btn_set_size(3.0, 1.5, button);
        btn_script_set(script, button);
        enter(button);
        // The id is assigned here because the tests find the button again by it. The
        // recomputation, dispatchChanges and processEvents then bring the window up to date before
        // a test aims the pointer at the button.
        obj_assign_id(figure()->objects, button);
        obj_list_recompute_all(figure()->objects, nullptr);
        m_window->document()->dispatchChanges();
        QApplication::processEvents();
        return button->id;
    }
    // Indexing the single id puts its object at index 0, which is where objectScript then reads.
    // The marker "<gone>" tells a deleted object from a button whose script is empty.
    QString scriptOf(int32_t id)
    {
        if (doc_index_objects_by_ids(core(), 1, &id) <= 0)
            return QStringLiteral("<gone>");
        return m_window->document()->objectScript(0);
    }
    // Nothing hands the dialog to the test, so it is looked for among the application's top-level
    // widgets until a visible one turns up. The answer is null when the wait runs out, so callers
    // assert on it before use.
    ActionDialog* openedDialog()
    {
        ActionDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (ActionDialog* dialog = qobject_cast<ActionDialog*>(widget))
                    if (dialog->isVisible())
                        found = dialog;
            return found != nullptr;
        });
        // A modal dialog asks the display for the focus as it opens. Its
        // focus changes are let through before the test goes on: arriving
        // late, they would take the focus from the main window again after
        // the test has given it back, and the page would ignore its clicks.
        if (found && found->windowModality() != Qt::NonModal)
            waitUntil([&] { return found->isActiveWindow(); });
        return found;
    }
    ActionDialog* doubleClickButton()
    {
        m_window->document()->setEditButtonsMode(true);
        // Half a unit from the origin on both axes, which lies inside the 3.0 by 1.5 button that
        // addButton made.
        const QPoint at = widgetPixel({ 0.5, -0.5 });
        move(at);
        QTest::mouseDClick(viewWindow(), Qt::LeftButton, Qt::NoModifier, at);
        return openedDialog();
    }
};

// Follows one edit through three places: the dialog's editor, the button in the open document, and
// a second document loaded from the saved file.
TEST_F(ActionDialogWindowTest, DoubleClickOpensTheScriptAndReturnStoresIt)
{
    openWindow();
    const int32_t id = addButton("onClick(goto_page(2));");
    ActionDialog* dialog = doubleClickButton();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectId(), id);
    EXPECT_EQ(dialog->script().toText().toStdString(), "onClick(goto_page(2));");
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // The page chooser's list takes the next page, then Return from inside
    // the editor accepts.
    QWidget* editor = dialog->actionView()->table()->indexWidget(dialog->actionView()->model()->index(0, 2));
    ASSERT_NE(editor, nullptr);
    QComboBox* pages = editor->findChild<QComboBox*>();
    ASSERT_NE(pages, nullptr);
    // Setting the index from code does not emit textActivated, which Qt keeps for a user's choice,
    // so the signal is emitted by hand. Entry 0 turns goto_page(2) into goto_page(previous).
    pages->setCurrentIndex(0);
    Q_EMIT pages->textActivated(pages->currentText());
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return scriptOf(id) == QStringLiteral("onClick(goto_page(previous));"); }))
        << scriptOf(id).toStdString();

    // Saved and loaded again, the button carries exactly that text.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("buttons.vkd"));
    // Answers the request for a file name with the temporary path, so no file dialog opens and
    // blocks the test.
    prompter().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) { return path; };
    ASSERT_TRUE(m_window->document()->saveFile());
    // The name is taken from the document, so the checks below read the file it says it saved.
    const QString saved = m_window->document()->fileName();
    ASSERT_TRUE(QFileInfo::exists(saved)) << qPrintable(saved) << " " << qPrintable(QDir(folder.path()).entryList().join(QLatin1Char(' ')));
    Document loaded(0, nullptr);
    ASSERT_TRUE(loaded.loadFile(saved, 0)) << qPrintable(m_errors.join(QLatin1Char('\n')));
    // The lookup uses the id from before saving, so the test also requires that ids survive the
    // round trip.
    ASSERT_EQ(doc_index_objects_by_ids(loaded.record(), 1, &id), 1);
    EXPECT_EQ(loaded.objectScript(0).toStdString(), "onClick(goto_page(previous));");
}

TEST_F(ActionDialogWindowTest, EscapeFromAnEditorLeavesTheScriptByteForByte)
{
    openWindow();
    const char* text = "onClick(goto_page(2));";
    const int32_t id = addButton(text);
    ActionDialog* dialog = doubleClickButton();
    ASSERT_NE(dialog, nullptr);
    // The QPointer turns null when the dialog is destroyed, so it can be polled where a plain
    // pointer would dangle. The script is compared only after that, when closing can no longer
    // change it.
    QPointer<ActionDialog> watch = dialog;
    QWidget* editor = dialog->actionView()->table()->indexWidget(dialog->actionView()->model()->index(0, 2));
    ASSERT_NE(editor, nullptr);
    QComboBox* pages = editor->findChild<QComboBox*>();
    // Changes the page before Escape, so that there is an edit to discard; accepted, it would have
    // stored goto_page(previous).
    pages->setCurrentIndex(0);
    Q_EMIT pages->textActivated(pages->currentText());
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(scriptOf(id).toStdString(), text);
}

TEST_F(ActionDialogWindowTest, ObjectsChosenOnThePageBecomeTheCommandsReferences)
{
    openWindow();
    QList<int32_t> points;
    const Vec2 places[] = { { -4, 3 }, { 4, 3 }, { 4, -4 } };
    for (const Vec2& at : places) {
        FigObject* point = enter(obj_create_freepoint(figure()->objects, at.x, at.y));
        // Each point needs its id now, since the script refers to objects as "$" followed by the
        // id.
        obj_assign_id(figure()->objects, point);
        points.append(point->id);
    }
    const int32_t id = addButton("onClick(locate_objects());");
    ActionDialog* dialog = doubleClickButton();
    ASSERT_NE(dialog, nullptr);
    // Remembered to check that the dialog is back in the same place after stepping aside.
    const QPoint where = dialog->pos();
    ObjectListEditor* editor = qobject_cast<ObjectListEditor*>(
        dialog->actionView()->table()->indexWidget(dialog->actionView()->model()->index(0, 2)));
    ASSERT_NE(editor, nullptr);

    // Records the order of the two signals, and handedBack keeps the list that the choosing tool
    // delivers.
    QList<QString> order;
    QString handedBack;
    QObject::connect(m_window->document(), &Document::chooseToolEnded, [&](const QString& list) {
        order.append(QStringLiteral("ended"));
        handedBack = list;
    });
    QObject::connect(m_window->document(), &Document::toolsChanged, [&] { order.append(QStringLiteral("tools")); });
    QTest::mouseClick(editor->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !editor->okButton()->isHidden(); }));
    EXPECT_FALSE(editor->chooseButton()->isEnabled());
    EXPECT_FALSE(editor->cancelButton()->isHidden());
    // A window-modal dialog would block input to the main window, so the page could not be clicked
    // while it stayed modal.
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);

    // The author's first click on the page brings the main window forward.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(waitUntil([&] { return m_window->isActiveWindow(); }));
    // The points are clicked in the order they were created, which is the order the expected
    // references are built in below.
    for (const Vec2& at : places) {
        click(widgetPixel(at));
        QApplication::processEvents();
    }
    // Drops the signals sent while choosing began and went on, so that only those caused by the OK
    // button are judged.
    order.clear();
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor->okButton()->isHidden(); }));
    ASSERT_GE(order.size(), 2);
    // The list has to arrive before the change of tools is announced.
    EXPECT_EQ(order.first().toStdString(), "ended");
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->pos(), where);
    EXPECT_TRUE(editor->chooseButton()->isEnabled());

    // value(0) answers a default command when the list is empty, so a missing command fails the
    // comparisons instead of reading out of range.
    const ActionCommand chosen = dialog->script().events.value(0).commands.value(0);
    EXPECT_EQ(chosen.name.toStdString(), "locate_objects_ex");
    QStringList expected;
    for (int32_t point : points)
        expected.append(QStringLiteral("$%1").arg(point));
    // The locating tool hands back the references, in the clicked order,
    // then where each was clicked: the command takes exactly that list.
    EXPECT_EQ(chosen.parameters.join(QLatin1Char(',')).toStdString(), handedBack.toStdString());
    // Only the first three parameters are references. With ids 5, 6 and 7 they would read
    // "$5,$6,$7"; the click positions come after them.
    EXPECT_EQ(chosen.parameters.mid(0, 3).join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString());

    // Up to here the new command exists only in the dialog; OK stores it on the button.
    dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(waitUntil([&] { return scriptOf(id).contains(QStringLiteral("locate_objects_ex")); }))
        << scriptOf(id).toStdString();
}

TEST_F(ActionDialogWindowTest, CancelledChoiceLeavesTheParameters)
{
    openWindow();
    FigObject* point = enter(obj_create_freepoint(figure()->objects, -4, 3));
    obj_assign_id(figure()->objects, point);
    addButton("onClick(lock_objects($77));");
    ActionDialog* dialog = doubleClickButton();
    ASSERT_NE(dialog, nullptr);
    ObjectListEditor* editor = qobject_cast<ObjectListEditor*>(
        dialog->actionView()->table()->indexWidget(dialog->actionView()->model()->index(0, 2)));
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !editor->cancelButton()->isHidden(); }));
    // Clicks a point before cancelling, so that there is a choice to throw away and "$77" is kept
    // in spite of it.
    click(widgetPixel({ -4, 3 }));
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editor->cancelButton()->isHidden(); }));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    const ActionCommand kept = dialog->script().events.value(0).commands.value(0);
    EXPECT_EQ(kept.name.toStdString(), "lock_objects");
    EXPECT_EQ(kept.parameters.join(QLatin1Char(',')).toStdString(), "$77");
    // Closes the dialog before the fixture takes the window down.
    dialog->reject();
}

TEST_F(ActionDialogWindowTest, AScriptOfThreeEventsOpensEmptyAndCancelKeepsItsText)
{
    openWindow();
    const int32_t id = addButton("onClick(goto_page(2));onDown(goto_page(3));onUp(goto_page(4));");
    // Read through scriptOf, so the later comparison is with the text as the document holds it,
    // not with the literal above.
    const QString before = scriptOf(id);
    ActionDialog* dialog = doubleClickButton();
    ASSERT_NE(dialog, nullptr);
    QPointer<ActionDialog> watch = dialog;
    // The dialog shows no rows for this script, so an edit cannot start from its commands; Cancel
    // must still leave the stored text alone.
    EXPECT_EQ(dialog->actionView()->model()->rowCount(), 0);
    dialog->buttonBox()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(scriptOf(id).toUtf8().toStdString(), before.toUtf8().toStdString());
}

TEST_F(ActionDialogWindowTest, AnObjectDeletedWhileTheDialogStoodAsideTakesNothing)
{
    openWindow();
    const int32_t id = addButton("onClick(goto_page(2));");
    ActionDialog* dialog = doubleClickButton();
    ASSERT_NE(dialog, nullptr);
    QPointer<ActionDialog> watch = dialog;
    // The button is looked up by id, as addButton answers only that, and is deleted while its
    // dialog is still open.
    FigObject* button = obj_list_find_by_id(figure()->objects, id);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(fig_delete_object(&button, figure()), 1);
    // Lets the window learn of the deletion before OK is pressed.
    m_window->document()->dispatchChanges();
    // OK must still close the dialog although the object it was opened for no longer exists.
    dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(scriptOf(id).toStdString(), "<gone>");
    // Gives events still pending time to run while the window exists, so that trouble they cause
    // shows up in this test.
    QTest::qWait(50);
}

TEST_F(ActionDialogWindowTest, APageScriptIsEditedThroughThePageActionCommand)
{
    openWindow();
    Document* document = m_window->document();
    ASSERT_TRUE(document->setPageScript(QStringLiteral("onEnter(goto_page(2));")));
    MenuHandler menus(nullptr, m_window.get(), document);
    menus.editPageAction();
    ActionDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(547, 208));
    // An id of 0 stands for the page's own script, as no object is being edited.
    EXPECT_EQ(dialog->objectId(), 0);
    QWidget* editor = dialog->actionView()->table()->indexWidget(dialog->actionView()->model()->index(0, 2));
    ASSERT_NE(editor, nullptr);
    QComboBox* pages = editor->findChild<QComboBox*>();
    // Entry 1 of the page list gives goto_page(next), where entry 0 gives goto_page(previous).
    pages->setCurrentIndex(1);
    Q_EMIT pages->textActivated(pages->currentText());
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return document->pageScript() == QStringLiteral("onEnter(goto_page(next));"); }))
        << document->pageScript().toStdString();

    // A new page script accepted without commands removes the page's.
    menus.newPageAction();
    // openedDialog accepts only a visible dialog, so the one closed by Return is not taken for the
    // new one.
    dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(waitUntil([&] { return document->pageScript().isEmpty(); })) << document->pageScript().toStdString();
}

} // namespace
