/*
 * Connects the cells of the action table with their editors. createEditor picks an editor from the
 * column's place in its group of four and, for parameter cells, from the command's name;
 * setEditorData and setModelData then carry a whole command between model and editor. An editor's
 * dataModified signal runs emitCommitData, so the view calls setModelData on each change instead
 * of waiting for the editor to close. The event filter replaces the one of QItemDelegate, so the
 * usual closing on Tab or loss of focus does not apply.
 */
#include "ui/panels/action_item_delegate.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

#include "ui/panels/action_model.h"
#include "ui/panels/action_item_editor.h"
#include "ui/panels/add_remove_editor.h"
#include "ui/panels/command_editor.h"
#include "ui/panels/container_state_editor.h"
#include "ui/panels/file_name_editor.h"
#include "ui/panels/goto_page_editor.h"
#include "ui/panels/hide_show_editor.h"
#include "ui/panels/is_linked_editor.h"
#include "ui/panels/object_list_editor.h"
#include "ui/panels/play_sound_editor.h"
#include "ui/panels/print_editor.h"
#include "ui/panels/pulse_editor.h"
#include "ui/panels/string_editor.h"
#include "ui/panels/tool_editor.h"

namespace {

// Gives null when the index belongs to another kind of model, such as a proxy; createEditor then
// makes no editor.
const ActionModel* actionModel(const QModelIndex& index)
{
    return qobject_cast<const ActionModel*>(index.model());
}

} // namespace

ActionItemDelegate::ActionItemDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* ActionItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const ActionModel* model = actionModel(index);
    if (!model)
        return nullptr;
    Document* document = model->document();
    ActionItemEditor* editor = nullptr;
    // A script with two events has seven columns, and the remainder gives both halves the same
    // editors: columns 1 and 5 hold commands, 2 and 6 parameters, and 3 the link.
    switch (index.column() % 4) {
    case 0: {
        // The cell's text doubles as the name of the icon file, so "remove" loads remove.png; an
        // empty cell gets no editor.
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text == QLatin1String("add") || text == QLatin1String("remove"))
            editor = new AddRemoveEditor(document, QIcon(QStringLiteral(":/resources/bitmaps/") + text + QStringLiteral(".png")),
                parent);
        break;
    }
    case 1:
        editor = new CommandEditor(document, parent);
        break;
    case 2:
        // In a parameter column the display role holds the whole command, not a text, so its
        // untranslated name can be compared here. A command column would give the translated name.
        editor = parameterEditor(index.data(Qt::DisplayRole).value<CommandType>().name, parent, index);
        break;
    default:
        editor = new IsLinkedEditor(document, parent);
        break;
    }
    // The connection is made after the switch so that it covers every kind of editor;
    // emitCommitData depends on the editor being the sender.
    if (editor)
        connect(editor, &ActionItemEditor::dataModified, this, &ActionItemDelegate::emitCommitData);
    return editor;
}

// Commands without an editor (play_beep, the page-turn switches, unknown
// names) show only their painted command.
ActionItemEditor* ActionItemDelegate::parameterEditor(const QString& name, QWidget* parent, const QModelIndex& index) const
{
    // The model is not tested again, because createEditor has already returned for an index of
    // another model.
    Document* document = actionModel(index)->document();
    if (name == QLatin1String("goto_page"))
        return new GotoPageEditor(document, parent);
    if (name == QLatin1String("open_url"))
        return new StringEditor(document, parent);
    // The filter comes out as "*.vkd *.vkdc".
    if (name == QLatin1String("open_document"))
        return new FileNameEditor(document, QStringLiteral("*%1 *%2").arg(QStringLiteral(".vkd"), QStringLiteral(".vkdc")),
            false, parent);
    if (name == QLatin1String("play_sound"))
        return new PlaySoundEditor(document, parent);
    if (name == QLatin1String("stop_sound"))
        return new FileNameEditor(document, QStringLiteral("*.wav *.mp3"), true, parent);
    if (name == QLatin1String("print_page"))
        return new PrintEditor(parent);
    if (name == QLatin1String("select_tool"))
        return new ToolEditor(document, parent);
    // The editors created from here on also get the page, as they deal with objects or layers.
    const int page = actionModel(index)->page();
    if (name == QLatin1String("set_container_state"))
        return new ContainerStateEditor(document, page, parent);
    if (name == QLatin1String("pulse_objects"))
        return new PulseEditor(document, page, parent);
    static const QStringList hideShow { QStringLiteral("hide_objects"), QStringLiteral("show_objects"),
        QStringLiteral("toggle_objects_visibility"), QStringLiteral("hide_layers"), QStringLiteral("show_layers"),
        QStringLiteral("toggle_layers_visibility") };
    if (hideShow.contains(name))
        return new HideShowEditor(document, page, parent);
    // A new command that takes just a list of objects needs only its name added here; a name in no
    // branch ends at the null return and gets no editor.
    static const QStringList objectLists { QStringLiteral("animate_objects"), QStringLiteral("deanimate_objects"),
        QStringLiteral("lock_objects"), QStringLiteral("unlock_objects"), QStringLiteral("edit_lock_objects"),
        QStringLiteral("edit_unlock_objects"), QStringLiteral("locate_objects"), QStringLiteral("valuate_objects"),
        QStringLiteral("locate_objects_ex"), QStringLiteral("increment_objects"), QStringLiteral("decrement_objects"),
        QStringLiteral("reset_objects"), QStringLiteral("freeze_timers"), QStringLiteral("unfreeze_timers"),
        QStringLiteral("reset_timers"), QStringLiteral("trigger_object_action"), QStringLiteral("unpulse_objects"),
        QStringLiteral("delete_container_tokens") };
    if (objectLists.contains(name))
        return new ObjectListEditor(document, page, parent);
    return nullptr;
}

void ActionItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Editors of another class are left alone, here and in setModelData.
    if (ActionItemEditor* item = qobject_cast<ActionItemEditor*>(editor))
        item->setCommand(index.data(Qt::EditRole).value<CommandType>());
}

void ActionItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The command passes through the model's setData, which decides by column what to take from
    // it: a link cell, for example, flips its flag whatever the command says.
    if (ActionItemEditor* item = qobject_cast<ActionItemEditor*>(editor))
        model->setData(index, QVariant::fromValue<CommandType>(item->command()), Qt::EditRole);
}

void ActionItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void ActionItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The fill comes before the base class paints, or it would cover the cell's contents.
    if (index.column() != 3)
        painter->fillRect(option.rect, Qt::white);
    QItemDelegate::paint(painter, option, index);
}

void ActionItemDelegate::emitCommitData()
{
    // sender() is set only during a signal's delivery, so a direct call of this slot commits
    // nothing.
    if (QWidget* editor = qobject_cast<QWidget*>(sender()))
        Q_EMIT commitData(editor);
}

bool ActionItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops an event. Escape, Return and Enter give false and travel on to the
    // editor, which ignores them so that they reach the dialog; other keys end here. Events that
    // are not key presses are stopped for an ActionItemEditor and let through for any other
    // watched object.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return !actionDialogKey(key);
    }
    return qobject_cast<ActionItemEditor*>(watched) != nullptr;
}
