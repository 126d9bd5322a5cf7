// The simple editors of the action table: what each shows of a command and
// what it hands back, the command list with its pictures and placeholder,
// and the wheel that never changes a command.
#include "action_table_fixture.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>

#include "document/vkd_doc.h"
#include "ui/panels/command_editor.h"
#include "ui/panels/goto_page_editor.h"
#include "ui/panels/is_linked_editor.h"
#include "ui/panels/play_sound_editor.h"
#include "ui/panels/print_editor.h"
#include "ui/panels/string_editor.h"
#include "ui/window/document.h"
#include "ui/window/resource_store.h"

namespace {

// The fields are set one by one, so the parameter list is exactly the one given, and an empty list
// stays empty. Both link flags are switched on so that a test can tell whether an editor passes
// them through or drops them.
ActionCommand made(const char* name, const QStringList& parameters)
{
    ActionCommand command;
    command.name = QString::fromLatin1(name);
    command.parameters = parameters;
    command.linkFlags = ActionCommand::ComplementaryFlag | ActionCommand::LinkedFlag;
    return command;
}

class ActionEditorsTest : public ActionTableFixture {};

TEST_F(ActionEditorsTest, EachEditorShowsTheCommandAndHandsItBack)
{
    // Pages for the page chooser: three.
    DocRecord* core = m_document->record();
    // Appending must return 1 each time. The ASSERT leaves the test on a failure, without which
    // this loop would never reach three pages and never end.
    while (doc_page_count(core) < 3)
        ASSERT_EQ(doc_append_page(core), 1);
    ASSERT_EQ(doc_page_count(core), 3);

    // Each row loads one command into a fresh editor. The string cases keep only the first
    // parameter, adding quotes and escapes on the way out. The sound cases hold the count within 1
    // to 999999, so 0 and x both give 1 and 5000000 gives 999999, and write the exclusive option
    // back only when it is 1. The print cases fall back to landscape when no orientation is given.
    const struct {
        const char* editor;  // string, sound, page, print
        ActionCommand given;
        std::function<void(QWidget*)> change;  // the author's edit, or none
        // For the page chooser this is the row: previous, next and first take rows 0 to 2, the
        // three pages rows 3 to 5, then last and latest_displayed rows 6 and 7. Page 2 is
        // therefore row 4, and row 5 hands back 3. Pages 0 and 4 do not exist, so no row is
        // selected, which reads as -1 and gives an empty parameter.
        const char* shown;   // the text field, the repeat count, the selected row
        QStringList back;    // command().parameters
    } cases[] = {
        { "string", made("open_url", {}), nullptr, "", { "\"\"" } },
        { "string", made("open_url", { "\"say \\\"hi\\\"\"" }), nullptr, "say \"hi\"", { "\"say \\\"hi\\\"\"" } },
        { "string", made("open_url", { "\"a\"", "\"b\"" }), nullptr, "a", { "\"a\"" } },
        { "string", made("open_url", {}),
            [](QWidget* e) { e->findChild<QLineEdit*>()->setText(QStringLiteral("say \"hi\"")); }, "say \"hi\"",
            { "\"say \\\"hi\\\"\"" } },
        { "sound", made("play_sound", { "\"s.wav\"", "x" }), nullptr, "1", { "\"s.wav\"", "1" } },
        { "sound", made("play_sound", { "\"s.wav\"", "0" }), nullptr, "1", { "\"s.wav\"", "1" } },
        { "sound", made("play_sound", { "\"s.wav\"", "5000000" }), nullptr, "999999", { "\"s.wav\"", "999999" } },
        { "sound", made("play_sound", { "\"s.wav\"" }), nullptr, "1", { "\"s.wav\"", "1" } },
        { "sound", made("play_sound", { "\"s.wav\"", "3", "exclusive=\"1\"" }), nullptr, "3",
            { "\"s.wav\"", "3", "exclusive=\"1\"" } },
        { "sound", made("play_sound", { "\"s.wav\"", "3", " exclusive=\"1\" " }), nullptr, "3",
            { "\"s.wav\"", "3", "exclusive=\"1\"" } },
        { "sound", made("play_sound", { "\"s.wav\"", "3", "exclusive=\"0\"" }), nullptr, "3", { "\"s.wav\"", "3" } },
        { "sound", made("play_sound", { "\"s.wav\"", "2", "exclusive=\"yes\"" }), nullptr, "2", { "\"s.wav\"", "2" } },
        { "page", made("goto_page", { "previous" }), nullptr, "0", { "previous" } },
        { "page", made("goto_page", { "next" }), nullptr, "1", { "next" } },
        { "page", made("goto_page", { "first" }), nullptr, "2", { "first" } },
        { "page", made("goto_page", { "2" }), nullptr, "4", { "2" } },
        { "page", made("goto_page", { "last" }), nullptr, "6", { "last" } },
        { "page", made("goto_page", { "latest_displayed" }), nullptr, "7", { "latest_displayed" } },
        { "page", made("goto_page", { "4" }), nullptr, "-1", { "" } },
        { "page", made("goto_page", { "0" }), nullptr, "-1", { "" } },
        { "page", made("goto_page", { "2" }), [](QWidget* e) { e->findChild<QComboBox*>()->setCurrentIndex(5); }, "5",
            { "3" } },
        { "print", made("print_page", {}), nullptr, "0", { "orientation=\"landscape\"" } },
        { "print", made("print_page", { "orientation=\"portrait\"" }), nullptr, "1", { "orientation=\"portrait\"" } },
        { "print", made("print_page", { "orientation=\"landscape\"" }), nullptr, "0", { "orientation=\"landscape\"" } },
    };
    int row = 0;
    for (const auto& c : cases) {
        const std::string editorName = c.editor;
        // The base class pointer lets setCommand() and command() be called the same way for the
        // four editors. Any name other than the first three falls through to the print editor, so
        // a misspelt one would go there too.
        std::unique_ptr<ActionItemEditor> editor;
        if (editorName == "string")
            editor = std::make_unique<StringEditor>(m_document.get(), nullptr);
        else if (editorName == "sound")
            editor = std::make_unique<PlaySoundEditor>(m_document.get(), nullptr);
        else if (editorName == "page")
            editor = std::make_unique<GotoPageEditor>(m_document.get(), nullptr);
        else
            editor = std::make_unique<PrintEditor>(nullptr);
        editor->setCommand(c.given);
        // A null entry becomes an empty std::function, which tests false. Such a case checks a
        // plain load and read back with no edit between.
        if (c.change)
            c.change(editor.get());
        // The visible state is read from the child widget itself, not from the editor, and numbers
        // are turned into text so that one column of the table can serve every editor.
        QString shown;
        if (editorName == "string")
            shown = editor->findChild<QLineEdit*>()->text();
        else if (editorName == "sound")
            shown = QString::number(editor->findChild<QSpinBox*>()->value());
        else
            shown = QString::number(editor->findChild<QComboBox*>()->currentIndex());
        // The row number is added to each failure message because many cases share the same editor
        // and command.
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << row;
        const ActionCommand back = editor->command();
        EXPECT_EQ(back.name, c.given.name) << row;
        EXPECT_EQ(back.parameters, c.back) << row;
        // made() set both link flags, so a zero here shows that an editor returns a command of its
        // own making rather than the one it was given.
        EXPECT_EQ(back.linkFlags, 0) << row;
        // Five fixed entries and three pages make eight rows, whichever page was asked for. A page
        // out of range must not add a row.
        if (editorName == "page") {
            EXPECT_EQ(editor->findChild<QComboBox*>()->count(), 8) << row;
        }
        ++row;
    }
}

// Loading a command emits nothing, apart from the spin box, which follows
// its value like an author's change.
TEST_F(ActionEditorsTest, LoadingEmitsOnlyForARepeatCountThatChanges)
{
    // The spin box already stands at 1, so loading a count of 1 changes nothing and emits nothing,
    // while the step from 1 to 4 emits once. The exclusive option in the first command shows that
    // ticking the box by loading is silent too.
    PlaySoundEditor sound(m_document.get(), nullptr);
    QSignalSpy modified(&sound, &ActionItemEditor::dataModified);
    sound.setCommand(made("play_sound", { "\"a.wav\"", "1", "exclusive=\"1\"" }));
    EXPECT_EQ(modified.count(), 0);
    sound.setCommand(made("play_sound", { "\"a.wav\"", "4" }));
    EXPECT_EQ(modified.count(), 1);
    // "1" ticks, "0" clears, anything else leaves the box as it was.
    QCheckBox* exclusive = sound.findChild<QCheckBox*>();
    // The order matters, because yes is expected to keep whatever the row before it left: ticked
    // after 1, clear after 0. Sorting or dropping rows would lose one of these two outcomes.
    const struct {
        const char* value;
        bool ticked;
    } options[] = { { "1", true }, { "yes", true }, { "0", false }, { "yes", false }, { "1", true } };
    for (const auto& o : options) {
        sound.setCommand(made("play_sound", { "\"a.wav\"", "4", QStringLiteral("exclusive=\"%1\"").arg(o.value) }));
        EXPECT_EQ(exclusive->isChecked(), o.ticked) << o.value;
    }
    // The count stays at 1 because the options above all repeat the value 4, so the spin box has
    // not moved, and the box changing state did not emit either.
    EXPECT_EQ(modified.count(), 1);
    StringEditor text(m_document.get(), nullptr);
    // Setting the text of the line edit by loading is silent, unlike the spin box above.
    QSignalSpy typed(&text, &ActionItemEditor::dataModified);
    text.setCommand(made("open_url", { "\"x\"" }));
    EXPECT_EQ(typed.count(), 0);
}

TEST_F(ActionEditorsTest, TheCommandListOffersEveryCommandWithItsPictureAndOnePlaceholder)
{
    CommandEditor editor(m_document.get(), nullptr);
    QComboBox* list = editor.findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    // The literal is checked against both the table and the combo box, so a command added to the
    // table needs this number, and the counts of 34 below, changed with it.
    ASSERT_EQ(kActionCommandChoiceCount, 33);
    ASSERT_EQ(list->count(), 33);
    const ResourceStore store = m_document->resourceStore();
    // Row n of the combo box is compared with entry n of the table, which holds only while no
    // placeholder sits at row 0. This loop therefore has to run before a blank command is loaded.
    for (int row = 0; row < list->count(); ++row) {
        const QString image = QString::fromLatin1(kActionCommandChoices[row].image);
        EXPECT_TRUE(image.endsWith(QLatin1String("_cmd"))) << row;
        // The image is first looked up in the resources and then on the list item, so a failure
        // tells a missing picture apart from one that was not set.
        EXPECT_FALSE(store.image(image).isNull()) << qPrintable(image);
        EXPECT_FALSE(list->itemIcon(row).isNull()) << qPrintable(image);
        EXPECT_EQ(list->itemData(row).toString(), QString::fromLatin1(kActionCommandChoices[row].name));
    }
    // The picture's name does not always follow from the command's: this entry uses
    // move_lock_objects_cmd. Images must be taken from the table, not built from the command name.
    EXPECT_EQ(list->itemData(15).toString(), QStringLiteral("lock_objects"));
    EXPECT_EQ(QString::fromLatin1(kActionCommandChoices[15].image), QStringLiteral("move_lock_objects_cmd"));

    // A command that the list knows adds no placeholder, so goto_page is at row 1 and the count
    // stays at 33.
    editor.setCommand(made("goto_page", { "3" }));
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->count(), 33);
    // A blank and a layer command show the placeholder, inserted once.
    for (const char* name : { "", "hide_layers", "" }) {
        // The layer command is not among the choices, so it is shown like a blank one and reads
        // back with an empty name. The second blank checks that an existing placeholder is reused,
        // as the count would otherwise reach 35.
        editor.setCommand(made(name, {}));
        EXPECT_EQ(list->count(), 34) << name;
        EXPECT_EQ(list->currentIndex(), 0) << name;
        EXPECT_TRUE(editor.command().name.isEmpty()) << name;
    }
    EXPECT_EQ(list->itemText(0), QStringLiteral("Choose a command"));
    // The placeholder has moved each command down by one row, so goto_page is found by its data
    // and not by the row 1 used earlier. Choosing it also supplies the parameter next, which no
    // loaded command had given.
    list->setCurrentIndex(list->findData(QStringLiteral("goto_page")));
    const ActionCommand chosen = editor.command();
    EXPECT_EQ(chosen.name, QStringLiteral("goto_page"));
    EXPECT_EQ(chosen.parameters, QStringList { QStringLiteral("next") });
    // This name selects an entry carrying the same name instead of falling back to the placeholder
    // as hide_layers did.
    editor.setCommand(made("locate_objects_ex", {}));
    EXPECT_EQ(list->currentData().toString(), QStringLiteral("locate_objects_ex"));
}

TEST_F(ActionEditorsTest, TheWheelNeverChangesTheCommand)
{
    CommandEditor editor(m_document.get(), nullptr);
    editor.resize(200, 30);
    editor.show();
    QComboBox* list = editor.findChild<QComboBox*>();
    editor.setCommand(made("open_url", {}));
    const int before = list->currentIndex();
    // The spy starts after the command is loaded, so whatever it counted would have come from the
    // wheel.
    QSignalSpy modified(&editor, &ActionItemEditor::dataModified);
    // A step of 120 is one notch of a usual wheel. Both directions are tried because a combo box
    // at one end of its list could ignore one of them and hide a change. An ordinary combo box
    // would step to a neighbouring command here.
    for (int delta : { -120, 120 }) {
        QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
    }
    EXPECT_EQ(list->currentIndex(), before);
    EXPECT_EQ(modified.count(), 0);
}

// The link button shows the state it was given and commits a blank command.
TEST_F(ActionEditorsTest, TheLinkButtonShowsTheLinkState)
{
    IsLinkedEditor editor(m_document.get(), nullptr);
    QToolButton* button = editor.findChild<QToolButton*>();
    QSignalSpy modified(&editor, &ActionItemEditor::dataModified);
    // The expected tooltip depends on the LinkedFlag bit alone, whatever the other bit says. The
    // same editor is reused, so each load has to replace the text left by the one before. A prefix
    // is enough, since "Not linked" does not begin with "Linked".
    for (int flags : { 3, 1, 0, 2 }) {
        ActionCommand command = made("show_objects", { "$1" });
        command.linkFlags = flags;
        editor.setCommand(command);
        const bool linked = flags & ActionCommand::LinkedFlag;
        EXPECT_TRUE(button->toolTip().startsWith(QLatin1String(linked ? "Linked" : "Not linked"))) << flags;
        EXPECT_FALSE(button->icon().isNull()) << flags;
    }
    button->click();
    // One signal in total shows that the four loads were silent and only the click was announced.
    // The blank command is enough for the model, which flips the link by the cell it is written to
    // and needs no value.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(editor.command().name.isEmpty());
}

TEST(ActionNamedParameterTest, CapturesTheNameAndTheValueAsWritten)
{
    // The value is captured raw: the escaped quote and backslash of the third case come back still
    // escaped, so unescaping is left to the caller. A leading space, a missing quote, a missing
    // name, or a bare quote inside the value each prevent a match.
    const struct {
        const char* text;
        bool matches;
        const char* name;
        const char* value;
    } cases[] = {
        { "orientation=\"portrait\"", true, "orientation", "portrait" },
        { "exclusive=\"1\"", true, "exclusive", "1" },
        { "a_1=\"x\\\"y\\\\\"", true, "a_1", "x\\\"y\\\\" },
        { "name=\"\"", true, "name", "" },
        { " exclusive=\"1\"", false, "", "" },
        { "exclusive=1", false, "", "" },
        { "exclusive=\"a\"b\"", false, "", "" },
        { "=\"1\"", false, "", "" },
    };
    for (const auto& c : cases) {
        QRegExp named = actionNamedParameterRegExp();
        // exactMatch() requires the whole text to match and leaves the captures in the QRegExp, so
        // cap() has to be read from this same object afterwards.
        ASSERT_EQ(named.exactMatch(QString::fromUtf8(c.text)), c.matches) << c.text;
        if (!c.matches)
            continue;
        EXPECT_EQ(named.cap(1), QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(named.cap(2), QString::fromUtf8(c.value)) << c.text;
    }
}

} // namespace
