// The action table on the offscreen platform: which cells hold an open
// editor, an edit that keeps the editor being typed in, a row removed by
// its own button, the untitled link column, and the dialog keys that pass
// every editor on their way to the dialog.
#include "action_table_fixture.h"

#include <functional>
#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/panels/action_item_editor.h"
#include "ui/panels/action_model.h"
#include "ui/panels/action_view.h"
#include "ui/panels/my_table_view.h"
#include "ui/window/document.h"

namespace {

// Row 0: a linked pair of sound commands; row 1 and 2: no pairs.
const char kScript[] = "onDown(play_sound(\"a.wav\",1);open_url(\"u\");print_page());"
                       "onUp(stop_sound(\"a.wav\");play_beep();goto_page(next));";

class ActionViewTest : public ActionTableFixture {
protected:
    std::unique_ptr<ActionView> view(int kind, const char* text, bool editable)
    {
        const ActionScript script(kind, QString::fromLatin1(text));
        auto shown = std::make_unique<ActionView>(m_document.get(), &script, 1, editable);
        shown->resize(1000, 300);
        return shown;
    }

    // "row,column:Class" for every cell that holds an editor.
    static QStringList editors(ActionView* view)
    {
        QStringList found;
        ActionModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                if (QWidget* editor = view->table()->indexWidget(model->index(row, column)))
                    found << QStringLiteral("%1,%2:%3").arg(row).arg(column).arg(QString::fromLatin1(editor->metaObject()->className()));
        return found;
    }

    static ActionItemEditor* editorAt(ActionView* view, int row, int column)
    {
        return qobject_cast<ActionItemEditor*>(view->table()->indexWidget(view->model()->index(row, column)));
    }

};

TEST_F(ActionViewTest, EditorsOpenExactlyOnTheCellsThatTakeThem)
{
    auto shown = view(4, kScript, true);
    EXPECT_EQ(editors(shown.get()),
        QStringList({ "0,0:AddRemoveEditor", "0,2:PlaySoundEditor", "0,3:IsLinkedEditor", "0,4:AddRemoveEditor",
            "1,0:AddRemoveEditor", "1,2:StringEditor", "1,4:AddRemoveEditor", "2,0:AddRemoveEditor",
            "2,2:PrintEditor", "2,4:AddRemoveEditor", "2,6:GotoPageEditor", "3,1:CommandEditor", "3,5:CommandEditor" }))
        << qPrintable(editors(shown.get()).join(QLatin1Char(' ')));
    // Unlinking the pair gives the partner its own editor.
    editorAt(shown.get(), 0, 3)->findChild<QToolButton*>()->click();
    EXPECT_EQ(view(4, kScript, true)->script().events[0].commands[0].linkFlags, 3);
    EXPECT_EQ(shown->script().events[0].commands[0].linkFlags, ActionCommand::ComplementaryFlag);
    EXPECT_TRUE(editors(shown.get()).contains(QStringLiteral("0,6:FileNameEditor")));

    // Not editable: no add/remove column, no new-command row, no list.
    auto fixed = view(4, kScript, false);
    EXPECT_TRUE(fixed->table()->isColumnHidden(0));
    EXPECT_TRUE(fixed->table()->isColumnHidden(4));
    EXPECT_EQ(editors(fixed.get()),
        QStringList({ "0,2:PlaySoundEditor", "0,3:IsLinkedEditor", "1,2:StringEditor", "2,2:PrintEditor",
            "2,6:GotoPageEditor" }))
        << qPrintable(editors(fixed.get()).join(QLatin1Char(' ')));
}

// The author types in one cell: the change reaches the script and the
// editor keeps its widget.
TEST_F(ActionViewTest, AnEditInOneCellKeepsItsEditor)
{
    auto shown = view(4, kScript, true);
    shown->show();
    QPointer<ActionItemEditor> editor = editorAt(shown.get(), 1, 2);
    ASSERT_TRUE(editor);
    QPointer<ActionItemEditor> other = editorAt(shown.get(), 2, 2);
    QLineEdit* field = editor->findChild<QLineEdit*>();
    field->setText(QStringLiteral("say \"hi\""));
    Q_EMIT field->editingFinished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown->script().events[0].commands[1].parameters, QStringList { QStringLiteral("\"say \\\"hi\\\"\"") });
    EXPECT_EQ(editorAt(shown.get(), 1, 2), editor.data());
    EXPECT_EQ(editorAt(shown.get(), 2, 2), other.data());
    EXPECT_EQ(field->text(), QStringLiteral("say \"hi\""));
}

// The button that removes a row goes with it; what is left is the table of
// the shorter script.
TEST_F(ActionViewTest, ARowRemovedByItsOwnButtonLeavesACleanTable)
{
    auto shown = view(2, "onClick(goto_page(next);print_page();open_url(\"u\"));", true);
    shown->show();
    for (int row : { 2, 0 }) {
        QPointer<ActionItemEditor> remove = editorAt(shown.get(), row, 0);
        ASSERT_TRUE(remove) << row;
        QTest::mouseClick(remove->findChild<QToolButton*>(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(shown->script().toText(), QStringLiteral("onClick(print_page());"));
    EXPECT_EQ(shown->model()->rowCount(), 2);
    EXPECT_EQ(editors(shown.get()), QStringList({ "0,0:AddRemoveEditor", "0,2:PrintEditor", "1,1:CommandEditor" }))
        << qPrintable(editors(shown.get()).join(QLatin1Char(' ')));

    // A command chosen on the new-command cell takes its row and opens the next.
    QComboBox* list = editorAt(shown.get(), 1, 1)->findChild<QComboBox*>();
    list->setCurrentIndex(list->findData(QStringLiteral("goto_page")));
    Q_EMIT list->textActivated(list->currentText());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown->script().toText(), QStringLiteral("onClick(print_page();goto_page(next));"));
    EXPECT_EQ(editors(shown.get()),
        QStringList({ "0,0:AddRemoveEditor", "0,2:PrintEditor", "1,0:AddRemoveEditor", "1,2:GotoPageEditor",
            "2,1:CommandEditor" }))
        << qPrintable(editors(shown.get()).join(QLatin1Char(' ')));
}

// A command of an existing row is changed through an editor that the edit
// key opens and that closes with the change; its row gets the editors of
// the new command.
TEST_F(ActionViewTest, AnotherCommandOnARowReplacesItsEditors)
{
    auto shown = view(2, "onClick(goto_page(2);print_page());", true);
    shown->show();
    const QModelIndex command = shown->model()->index(0, 1);
    EXPECT_EQ(shown->table()->indexWidget(command), nullptr);
    shown->table()->setCurrentIndex(command);
    QTest::keyClick(shown->table(), Qt::Key_F2);
    QPointer<QWidget> editor = shown->table()->indexWidget(command);
    ASSERT_TRUE(editor);
    QComboBox* list = editor->findChild<QComboBox*>();
    EXPECT_EQ(list->currentData().toString(), QStringLiteral("goto_page"));
    list->setCurrentIndex(list->findData(QStringLiteral("open_url")));
    Q_EMIT list->textActivated(list->currentText());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!editor || editor->isHidden());
    EXPECT_EQ(shown->script().toText(), QStringLiteral("onClick(open_url(\"http://\");print_page());"));
    EXPECT_EQ(editors(shown.get()),
        QStringList({ "0,0:AddRemoveEditor", "0,2:StringEditor", "1,0:AddRemoveEditor", "1,2:PrintEditor",
            "2,1:CommandEditor" }))
        << qPrintable(editors(shown.get()).join(QLatin1Char(' ')));
}

TEST_F(ActionViewTest, TheLinkColumnHasNoTitle)
{
    auto shown = view(4, kScript, true);
    shown->show();
    QHeaderView* header = shown->table()->horizontalHeader();
    const QImage image = header->grab().toImage();
    const auto uniform = [&](int section) {
        const int left = header->sectionViewportPosition(section);
        const QRgb first = image.pixel(left + 1, 1);
        for (int x = left + 1; x < left + header->sectionSize(section) - 1; ++x)
            for (int y = 1; y < image.height() - 1; ++y)
                if (image.pixel(x, y) != first)
                    return false;
        return true;
    };
    EXPECT_TRUE(uniform(3));
    EXPECT_FALSE(uniform(1));
}

// Escape, Return and Enter pressed in any editor, or in the table, reach the
// dialog around the table.
TEST_F(ActionViewTest, DialogKeysPassEveryEditorOnToTheDialog)
{
    QDialog dialog;
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    const ActionScript script(4, QString::fromLatin1(kScript));
    ActionView* shown = new ActionView(m_document.get(), &script, 1, true);
    layout->addWidget(shown);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(1100, 300);

    const std::function<QWidget*()> targets[] = {
        [&] { return editorAt(shown, 1, 2)->findChild<QLineEdit*>(); },
        [&] { return editorAt(shown, 0, 2)->findChild<QSpinBox*>(); },
        [&] { return static_cast<QWidget*>(editorAt(shown, 2, 6)->findChild<QComboBox*>()); },
        [&] { return static_cast<QWidget*>(editorAt(shown, 3, 1)->findChild<QComboBox*>()); },
        [&] { return static_cast<QWidget*>(editorAt(shown, 0, 0)); },
        [&] { return static_cast<QWidget*>(shown->table()); },
    };
    const struct {
        Qt::Key key;
        int result;
    } keys[] = { { Qt::Key_Escape, QDialog::Rejected }, { Qt::Key_Return, QDialog::Accepted },
        { Qt::Key_Enter, QDialog::Accepted } };
    int target = 0;
    for (const auto& find : targets) {
        for (const auto& k : keys) {
            dialog.show();
            dialog.setResult(-1);
            QWidget* widget = find();
            ASSERT_NE(widget, nullptr) << target;
            QSignalSpy finished(&dialog, &QDialog::finished);
            QTest::keyClick(widget, k.key);
            ASSERT_EQ(finished.count(), 1) << target << " key " << k.key;
            EXPECT_EQ(finished.at(0).at(0).toInt(), k.result) << target << " key " << k.key;
        }
        ++target;
    }
    // Other keys stop at the table: the dialog stays open.
    dialog.show();
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::keyClick(editorAt(shown, 1, 2)->findChild<QLineEdit*>(), Qt::Key_A);
    QTest::keyClick(shown->table(), Qt::Key_Space);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
