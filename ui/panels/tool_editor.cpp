#include "document/vkd_doc.h"
#include "ui/panels/tool_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QSpacerItem>

#include "ui/window/document.h"
#include "ui/window/resource_store.h"
#include "ui/window/window_shell.h"

namespace {

bool oneShotOffered(const QString& tool)
{
    return tool_option_offered(tool_id_from_name(tool.toLatin1().constData())) == 1;
}

} // namespace

ToolEditor::ToolEditor(Document* document, QWidget* parent)
    : ActionItemEditor(parent)
    , m_tools(new QComboBox(this))
    , m_oneShot(new QCheckBox(WindowShell::text("action_oneshot_checkbox"), this))
{
    QListView* list = new QListView(m_tools);
    list->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_tools->setView(list);
    const ToolLayout* layout = tool_layout_tools();
    const ResourceStore store = document->resourceStore();
    for (int32_t group = 0; group < tool_layout_group_count(layout); ++group)
        for (int32_t entry = 0; entry < tool_layout_entry_count(layout, group); ++entry) {
            const QString name = QString::fromLatin1(tool_layout_entry_name(layout, group, entry));
            if (name == QLatin1String("-")) {
                m_tools->insertSeparator(m_tools->count());
                continue;
            }
            m_tools->addItem(QIcon(store.pixmap(name)), WindowShell::text(name.toLatin1().constData()), name);
        }
    m_layout->addWidget(m_tools);
    m_layout->addWidget(new QLabel(QStringLiteral("("), this));
    m_layout->addWidget(m_oneShot);
    m_layout->addWidget(new QLabel(QStringLiteral(")"), this));
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_tools, QOverload<int>::of(&QComboBox::activated), this, &ToolEditor::toolSelected);
    connect(m_oneShot, &QCheckBox::clicked, this, &ActionItemEditor::dataModified);
}

void ToolEditor::toolSelected(int row)
{
    if (oneShotOffered(m_tools->itemData(row).toString())) {
        if (!m_oneShot->isEnabled())
            m_oneShot->setChecked(true);
        m_oneShot->setEnabled(true);
    } else {
        m_oneShot->setEnabled(false);
    }
    Q_EMIT dataModified();
}

void ToolEditor::setCommand(ActionCommand command)
{
    if (command.parameters.size() < 2)
        return;
    const int row = m_tools->findData(command.parameters.at(0));
    if (row >= 0) {
        m_tools->setCurrentIndex(row);
        m_oneShot->setEnabled(oneShotOffered(command.parameters.at(0)));
    }
    m_oneShot->setChecked(command.parameters.at(1) == QLatin1String("1"));
}

ActionCommand ToolEditor::command()
{
    ActionCommand edited(QStringLiteral("select_tool"));
    edited.parameters[0] = m_tools->currentData().toString();
    edited.parameters[1] = m_oneShot->isEnabled() && m_oneShot->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return edited;
}
