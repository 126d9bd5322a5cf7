// The action dialog: its titles and size per script, the auto-up box, what
// accept and reject leave behind, the remembered position, the reveal
// button, and which editor each command's parameter cell gets.
#include "action_table_fixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QToolButton>

#include "document/vkd_doc.h"
#include "ui/panels/action_dialog.h"
#include "ui/panels/action_item_delegate.h"
#include "ui/panels/action_model.h"
#include "ui/panels/action_view.h"
#include "ui/panels/container_state_editor.h"
#include "ui/panels/hide_show_editor.h"
#include "ui/panels/my_table_view.h"
#include "ui/panels/object_list_editor.h"
#include "ui/panels/print_editor.h"
#include "ui/panels/pulse_editor.h"
#include "ui/panels/tool_editor.h"

namespace {

// Each test builds its widgets over the fixture's m_document, so state kept there, such as the
// remembered position or a running object choice, is what links one widget to the next within a
// test.
class ActionDialogTest : public ActionTableFixture {
protected:
    // Titles are recognised by font weight alone: 75 is QFont::Bold in Qt 5, so labels of another
    // weight are skipped, and a bold label added for some other purpose would be counted as a
    // title. The callers join the texts with a bar, which checks their number and order in one
    // comparison.
    QStringList titles(ActionDialog* dialog)
    {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->font().weight() == 75)
                texts.append(label->text());
        return texts;
    }
};

TEST_F(ActionDialogTest, APageScriptOpensHalfWideWithItsOneTitle)
{
    const ActionScript script(16, QStringLiteral("onEnter { goto_page(next) }"));
    QPointer<ActionDialog> dialog = new ActionDialog(m_document.get(), 0, &script, true, nullptr);
    // The size, titles and modality are read without a call to show(), so the constructor alone
    // must have set them.
    EXPECT_EQ(dialog->size(), QSize(547, 208));
    EXPECT_EQ(titles(dialog).join(QLatin1Char('|')), WindowShell::text("action_on_enter"));
    // The first item in the layout around the reveal button is the nested row of headers. Its item
    // 1, straight after the single title, must be a spacer 30 wide; the null checks stop the test
    // before a missing item is dereferenced.
    QLayout* headers = dialog->revealButton()->parentWidget()->layout()->itemAt(0)->layout();
    ASSERT_NE(headers, nullptr);
    ASSERT_NE(headers->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(headers->itemAt(1)->spacerItem()->sizeHint().width(), 30);
    EXPECT_EQ(dialog->autoUpBox(), nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // This dialog was never closed, so nothing else frees it. The tests that accept or reject
    // their dialog leave out this delete.
    delete dialog;
}

TEST_F(ActionDialogTest, TheAutoUpBoxSetsTheButtonsCode)
{
    // Kind 8 has the same two titles, down and up, as a script with separate events, but starts
    // with the auto-up box ticked. Clearing the box turns the kind into 4, and ticking it again
    // restores 8.
    const ActionScript script(8, QString());
    ActionDialog* dialog = new ActionDialog(m_document.get(), 0, &script, true, nullptr);
    EXPECT_EQ(titles(dialog).join(QLatin1Char('|')),
        WindowShell::text("action_on_down") + QLatin1Char('|') + WindowShell::text("action_on_up"));
    ASSERT_NE(dialog->autoUpBox(), nullptr);
    EXPECT_TRUE(dialog->autoUpBox()->isChecked());
    dialog->autoUpBox()->click();
    // The change is read from the dialog's script(), since the script passed in is const and stays
    // as it was.
    EXPECT_EQ(dialog->script().kind, 4);
    dialog->autoUpBox()->click();
    EXPECT_EQ(dialog->script().kind, 8);
    delete dialog;
}

TEST_F(ActionDialogTest, RejectKeepsNothingAndAcceptHandsTheScriptOn)
{
    const ActionScript script(2, QStringLiteral("onClick { goto_page(2) }"));
    ActionDialog* rejected = new ActionDialog(m_document.get(), 7, &script, true, nullptr);
    QSignalSpy accepted(rejected, &QDialog::accepted);
    QPointer<ActionDialog> watch = rejected;
    rejected->show();
    rejected->reject();
    EXPECT_EQ(accepted.count(), 0);
    // A closed dialog is destroyed through a deferred delete, which waits in the event queue.
    // Delivering those events here lets the QPointer show that the dialog is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());

    ActionDialog* dialog = new ActionDialog(m_document.get(), 7, &script, true, nullptr);
    QString stored;
    // The script is fetched inside the accepted handler, while the dialog still exists. After
    // accept() the dialog may be on its way to deletion, so the text is copied out for the
    // comparison.
    QObject::connect(dialog, &QDialog::accepted, [&] { stored = dialog->script().toText(); });
    dialog->show();
    dialog->accept();
    EXPECT_EQ(stored, script.toText());
}

TEST_F(ActionDialogTest, ASecondOpeningAppearsWhereTheFirstWasMoved)
{
    EXPECT_FALSE(m_document->hasActionDialogPosition());
    const ActionScript script(16, QString());
    ActionDialog* first = new ActionDialog(m_document.get(), 0, &script, true, nullptr);
    first->show();
    first->move(123, 77);
    // The position is read back instead of assuming 123, 77, because the window system may adjust
    // a requested position.
    const QPoint moved = first->pos();
    first->reject();
    ASSERT_TRUE(m_document->hasActionDialogPosition());
    ActionDialog* second = new ActionDialog(m_document.get(), 0, &script, true, nullptr);
    // The second dialog is compared before it is shown, so its constructor must already have
    // applied the position held by the document.
    EXPECT_EQ(second->pos(), moved);
    delete second;
}

TEST_F(ActionDialogTest, TheRevealButtonTogglesTheFiguresState)
{
    const ActionScript script(16, QString());
    ActionDialog* dialog = new ActionDialog(m_document.get(), 0, &script, true, nullptr);
    const bool before = m_document->isRevealed();
    // An icon's cache key changes when another icon is set, so comparing keys detects the swap
    // without comparing pixels. The null check further down rules out a swap to an empty icon.
    const qint64 iconBefore = dialog->revealButton()->icon().cacheKey();
    dialog->revealButton()->click();
    EXPECT_NE(m_document->isRevealed(), before);
    EXPECT_NE(dialog->revealButton()->icon().cacheKey(), iconBefore);
    EXPECT_FALSE(dialog->revealButton()->icon().isNull());
    dialog->revealButton()->click();
    EXPECT_EQ(m_document->isRevealed(), before);
    delete dialog;
}

TEST_F(ActionDialogTest, EachCommandGetsItsParameterEditor)
{
    const struct {
        const char* command;
        const char* editor;  // class name, or "" for none
    } cases[] = {
        { "select_tool", "ToolEditor" }, { "set_container_state", "ContainerStateEditor" },
        { "pulse_objects", "PulseEditor" }, { "show_layers", "HideShowEditor" },
        { "toggle_objects_visibility", "HideShowEditor" }, { "locate_objects", "ObjectListEditor" },
        { "delete_container_tokens", "ObjectListEditor" }, { "print_page", "PrintEditor" }, { "play_beep", "" },
        { "enable_turnpage", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // A kind 2 script has its one event even when the text is empty, so events[0] can be
        // filled directly. Row 0, column 2 is then the parameter cell of the command just added.
        ActionScript script(2, QString());
        script.events[0].commands.append(ActionCommand(QString::fromLatin1(c.command)));
        ActionView view(m_document.get(), &script, 1, true);
        const QModelIndex cell = view.model()->index(0, 2);
        ActionItemDelegate delegate;
        // The editor is a child of the view's viewport but is also held by a unique_ptr. Being
        // declared after the view, it is destroyed first and detaches from its parent, so it is
        // not deleted twice.
        std::unique_ptr<QWidget> editor(delegate.createEditor(view.table()->viewport(), QStyleOptionViewItem(), cell));
        // A null editor is read as an empty name, which matches the cases without an editor. The
        // std::string on the right makes this a comparison of contents, not of pointers.
        EXPECT_EQ(editor ? editor->metaObject()->className() : "", std::string(c.editor));
    }
}

TEST_F(ActionDialogTest, AcceptWhileChoosingConfirmsTheChoiceFirst)
{
    const ActionScript script(2, QStringLiteral("onClick(lock_objects());"));
    ActionDialog* dialog = new ActionDialog(m_document.get(), 0, &script, true, nullptr);
    m_document->startChooseTool(ActionCommand(QStringLiteral("lock_objects")));
    ASSERT_TRUE(m_document->isChooseToolActive());
    // The spy is created once the choice is running, so the single signal it counts comes from
    // accept(). A confirmed choice announces its end; a rejected one, in the next test, stops
    // silently.
    QSignalSpy ended(m_document.get(), &Document::chooseToolEnded);
    dialog->accept();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(m_document->isChooseToolActive());
}

TEST_F(ActionDialogTest, RejectWhileChoosingReturnsToThePointerWithoutAList)
{
    const ActionScript script(2, QStringLiteral("onClick(lock_objects());"));
    ActionDialog* dialog = new ActionDialog(m_document.get(), 0, &script, true, nullptr);
    m_document->startChooseTool(ActionCommand(QStringLiteral("lock_objects")));
    ASSERT_TRUE(m_document->isChooseToolActive());
    QSignalSpy ended(m_document.get(), &Document::chooseToolEnded);
    dialog->reject();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(m_document->isChooseToolActive());
}

TEST_F(ActionDialogTest, StartingAnotherChoiceConfirmsTheRunningOne)
{
    // Both editors work on the same document, which runs one choice at a time. That is why a click
    // in the second reaches the first.
    ObjectListEditor first(m_document.get(), 1, nullptr);
    ObjectListEditor second(m_document.get(), 1, nullptr);
    ActionCommand locate(QStringLiteral("locate_objects"));
    locate.parameters.clear();
    first.setCommand(locate);
    second.setCommand(locate);
    first.onChooseButtonClicked();
    ASSERT_TRUE(m_document->isChooseToolActive());
    // isHidden() is used because these editors are never shown: isVisible() would be false for
    // both buttons whatever state the editors had given them.
    ASSERT_FALSE(first.okButton()->isHidden());
    second.onChooseButtonClicked();
    // Confirming the first choice, even with nothing picked, turns its command into
    // locate_objects_ex. The second is ended by the pointer tool below, which confirms nothing, so
    // its name stays locate_objects.
    EXPECT_EQ(first.command().name.toStdString(), "locate_objects_ex");
    EXPECT_FALSE(first.isChoosing());
    EXPECT_TRUE(first.okButton()->isHidden());
    EXPECT_TRUE(second.isChoosing());
    EXPECT_FALSE(second.okButton()->isHidden());
    EXPECT_EQ(second.command().name.toStdString(), "locate_objects");
    m_document->setPointerTool();
    EXPECT_TRUE(second.okButton()->isHidden());
    EXPECT_EQ(second.command().name.toStdString(), "locate_objects");
}

} // namespace
