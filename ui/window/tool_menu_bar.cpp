#include "ui/window/tool_menu_bar.h"

VeznaToolbar::VeznaToolbar(Document* document, QWidget* parent)
    : QToolBar(parent)
    , m_document(document)
{
}

void VeznaToolbar::setToolLayout(const ToolLayout* layout)
{
    m_layout = layout;
    constructToolbar();
}

const ToolLayout* VeznaToolbar::toolLayout() const
{
    return m_layout;
}

void VeznaToolbar::constructToolbar()
{
    clear();
}
