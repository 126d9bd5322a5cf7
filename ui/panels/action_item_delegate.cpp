#include "ui/panels/action_item_delegate.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

#include "ui/panels/action_model.h"
#include "ui/panels/action_item_editor.h"
#include "ui/panels/add_remove_editor.h"
#include "ui/panels/command_editor.h"
#include "ui/panels/file_name_editor.h"
#include "ui/panels/goto_page_editor.h"
#include "ui/panels/is_linked_editor.h"
#include "ui/panels/play_sound_editor.h"
#include "ui/panels/print_editor.h"
#include "ui/panels/string_editor.h"

namespace {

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
    switch (index.column() % 4) {
    case 0: {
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
        editor = parameterEditor(index.data(Qt::DisplayRole).value<CommandType>().name, parent, index);
        break;
    default:
        editor = new IsLinkedEditor(document, parent);
        break;
    }
    if (editor)
        connect(editor, &ActionItemEditor::dataModified, this, &ActionItemDelegate::emitCommitData);
    return editor;
}

// The editors that choose objects, layers, tools, container states and
// pulses on the page are not offered yet: those cells show their command.
ActionItemEditor* ActionItemDelegate::parameterEditor(const QString& name, QWidget* parent, const QModelIndex& index) const
{
    Document* document = actionModel(index)->document();
    if (name == QLatin1String("goto_page"))
        return new GotoPageEditor(document, parent);
    if (name == QLatin1String("open_url"))
        return new StringEditor(document, parent);
    if (name == QLatin1String("open_document"))
        return new FileNameEditor(document, QStringLiteral("*%1 *%2").arg(QStringLiteral(".vkd"), QStringLiteral(".vkdc")),
            false, parent);
    if (name == QLatin1String("play_sound"))
        return new PlaySoundEditor(document, parent);
    if (name == QLatin1String("stop_sound"))
        return new FileNameEditor(document, QStringLiteral("*.wav *.mp3"), true, parent);
    if (name == QLatin1String("print_page"))
        return new PrintEditor(parent);
    return nullptr;
}

void ActionItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (ActionItemEditor* item = qobject_cast<ActionItemEditor*>(editor))
        item->setCommand(index.data(Qt::EditRole).value<CommandType>());
}

void ActionItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (ActionItemEditor* item = qobject_cast<ActionItemEditor*>(editor))
        model->setData(index, QVariant::fromValue<CommandType>(item->command()), Qt::EditRole);
}

void ActionItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void ActionItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 3)
        painter->fillRect(option.rect, Qt::white);
    QItemDelegate::paint(painter, option, index);
}

void ActionItemDelegate::emitCommitData()
{
    if (QWidget* editor = qobject_cast<QWidget*>(sender()))
        Q_EMIT commitData(editor);
}

bool ActionItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return !actionDialogKey(key);
    }
    return qobject_cast<ActionItemEditor*>(watched) != nullptr;
}
