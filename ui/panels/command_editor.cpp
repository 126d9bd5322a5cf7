/*
 * Fills a combo box from a fixed table of command names and turns the selected row back into a
 * command. Each row carries the untranslated name as its item data, so setCommand finds a row and
 * command reads it back whatever language is shown. A placeholder row without data stands for a
 * command that has no row. Only a choice made by the user raises dataModified; a row selected by
 * setCommand does not.
 */
#include "ui/panels/command_editor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>

#include "ui/window/document.h"
#include "ui/window/resource_store.h"
#include "ui/window/window_shell.h"

// The name must equal the one an ActionCommand carries, since rows are found by it. The picture is
// named separately because it does not always follow from the command: lock_objects uses
// move_lock_objects_cmd.
const ActionCommandChoice kActionCommandChoices[] = {
    { "select_tool", "select_tool_cmd" },
    { "goto_page", "goto_page_cmd" },
    { "open_url", "open_url_cmd" },
    { "open_document", "open_document_cmd" },
    { "close_document", "close_document_cmd" },
    { "reset_document", "reset_document_cmd" },
    { "play_sound", "play_sound_cmd" },
    { "stop_sound", "stop_sound_cmd" },
    { "play_beep", "play_beep_cmd" },
    { "print_page", "print_page_cmd" },
    { "hide_objects", "hide_objects_cmd" },
    { "show_objects", "show_objects_cmd" },
    { "toggle_objects_visibility", "toggle_objects_visibility_cmd" },
    { "pulse_objects", "pulse_objects_cmd" },
    { "unpulse_objects", "unpulse_objects_cmd" },
    { "lock_objects", "move_lock_objects_cmd" },
    { "unlock_objects", "move_unlock_objects_cmd" },
    { "edit_lock_objects", "edit_lock_objects_cmd" },
    { "edit_unlock_objects", "edit_unlock_objects_cmd" },
    { "locate_objects_ex", "locate_objects_cmd" },
    { "valuate_objects", "valuate_objects_cmd" },
    { "increment_objects", "increment_objects_cmd" },
    { "decrement_objects", "decrement_objects_cmd" },
    { "reset_objects", "reset_objects_cmd" },
    { "animate_objects", "animate_objects_cmd" },
    { "deanimate_objects", "deanimate_objects_cmd" },
    { "set_container_state", "set_container_state_cmd" },
    { "delete_container_tokens", "delete_container_tokens_cmd" },
    { "unfreeze_timers", "unfreeze_timers_cmd" },
    { "freeze_timers", "freeze_timers_cmd" },
    { "trigger_object_action", "trigger_object_action_cmd" },
    { "enable_turnpage", "enable_turnpage_cmd" },
    { "disable_turnpage", "disable_turnpage_cmd" },
};
// The header declares the array without a size, so code that includes it cannot take sizeof and
// needs this count.
const int kActionCommandChoiceCount = int(sizeof kActionCommandChoices / sizeof kActionCommandChoices[0]);

CommandEditor::CommandEditor(Document* document, QWidget* parent)
    : ActionItemEditor(parent)
    , m_document(document)
    , m_list(new QComboBox(this))
{
    m_list->view()->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    const ResourceStore store = document->resourceStore();
    for (const ActionCommandChoice& choice : kActionCommandChoices)
        m_list->addItem(QIcon(store.pixmap(QString::fromLatin1(choice.image))), WindowShell::text(choice.name),
            QString::fromLatin1(choice.name));
    m_layout->addWidget(m_list);
    m_list->installEventFilter(this);
    connect(m_list, &QComboBox::textActivated, this, &ActionItemEditor::dataModified);
}

void CommandEditor::setCommand(ActionCommand command)
{
    // Searching by data rather than by row number keeps the result right after the placeholder has
    // moved the table's rows down by one.
    const int row = m_list->findData(command.name);
    if (row >= 0 && !command.name.isEmpty()) {
        m_list->setCurrentIndex(row);
        return;
    }
    // A first row without data is the placeholder itself, so a second unknown command reuses it.
    if (!m_list->itemData(0).toString().isEmpty())
        m_list->insertItem(0, WindowShell::text("action_select_command"));
    m_list->setCurrentIndex(0);
}

ActionCommand CommandEditor::command()
{
    if (m_document->isChooseToolActive())
        m_document->validChooseTool();
    const QString name = m_list->currentData().toString();
    return name.isEmpty() ? ActionCommand() : ActionCommand(name);
}

// The list sits in a scrolled table: a wheel turned to scroll must never
// change a command on its way.
bool CommandEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only the box itself is watched. Its popup list is a separate widget and still scrolls with
    // the wheel.
    if (watched == m_list && event->type() == QEvent::Wheel)
        return true;
    return ActionItemEditor::eventFilter(watched, event);
}
