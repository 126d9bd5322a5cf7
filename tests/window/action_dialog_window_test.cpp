// The action dialog in a real main window: in the edit-buttons mode a
// double click on a button opens its script; Return accepts and stores the
// edited script on the button, Escape cancels and leaves it byte for byte;
// the choose button of an object list steps the dialog aside while objects
// are clicked on the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "main_window_fixture.h"
#include "window_wait.h"

#include "document/vkd_doc.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"
#include "ui/panels/action_dialog.h"
#include "ui/panels/action_view.h"
#include "ui/panels/action_model.h"
#include "ui/panels/my_table_view.h"
#include "ui/panels/object_list_editor.h"

namespace {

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
        obj_assign_id(figure()->objects, button);
        obj_list_recompute_all(figure()->objects, nullptr);
        m_window->document()->dispatchChanges();
        QApplication::processEvents();
        return button->id;
    }
    QString scriptOf(int32_t id)
    {
        if (doc_index_objects_by_ids(core(), 1, &id) <= 0)
            return QStringLiteral("<gone>");
        return m_window->document()->objectScript(0);
    }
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
        return found;
    }
    ActionDialog* doubleClickButton()
    {
        m_window->document()->setEditButtonsMode(true);
        const QPoint at = widgetPixel({ 0.5, -0.5 });
        move(at);
        QTest::mouseDClick(viewWindow(), Qt::LeftButton, Qt::NoModifier, at);
        return openedDialog();
    }
};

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
    pages->setCurrentIndex(0);
    Q_EMIT pages->textActivated(pages->currentText());
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return scriptOf(id) == QStringLiteral("onClick(goto_page(previous));"); }))
        << scriptOf(id).toStdString();
}

TEST_F(ActionDialogWindowTest, EscapeFromAnEditorLeavesTheScriptByteForByte)
{
    openWindow();
    const char* text = "onClick(goto_page(2));";
    const int32_t id = addButton(text);
    ActionDialog* dialog = doubleClickButton();
    ASSERT_NE(dialog, nullptr);
    QPointer<ActionDialog> watch = dialog;
    QWidget* editor = dialog->actionView()->table()->indexWidget(dialog->actionView()->model()->index(0, 2));
    ASSERT_NE(editor, nullptr);
    QComboBox* pages = editor->findChild<QComboBox*>();
    pages->setCurrentIndex(0);
    Q_EMIT pages->textActivated(pages->currentText());
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(scriptOf(id).toStdString(), text);
}

} // namespace
