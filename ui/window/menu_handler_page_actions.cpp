// The page action commands: the current page's script (event family 16)
// opened in the action dialog, stored when accepted, or removed.
#include "ui/window/menu_handler.h"

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "ui/panels/action_dialog.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

const int kPageEvents = 16;

} // namespace

// The dialog is shown without blocking, so this returns before the user answers; the result comes
// back through onAcceptedPageAction, and without the accepted signal nothing is stored here.
void MenuHandler::openPageActionDialog(const QString& text)
{
    if (!m_document)
        return;
    const ActionScript script(kPageEvents, text);
    ActionDialog* dialog = new ActionDialog(m_document, 0, &script, true, m_window);
    connect(dialog, &QDialog::accepted, this, &MenuHandler::onAcceptedPageAction);
    dialog->show();
}

void MenuHandler::newPageAction()
{
    openPageActionDialog(QString());
}

void MenuHandler::editPageAction()
{
    if (m_document)
        openPageActionDialog(m_document->pageScript());
}

void MenuHandler::onAcceptedPageAction()
{
    // The dialog is known only as the sender of the accepted signal; called directly, with no
    // signal being delivered, this finds null and stores nothing.
    ActionDialog* dialog = qobject_cast<ActionDialog*>(sender());
    if (!dialog || !m_document)
        return;
    const ActionScript script = dialog->script();
    // A script left without commands is stored as the empty string, the same value
    // deletePageAction sets.
    m_document->setPageScript(script.hasCommands() ? script.toText() : QString());
    m_document->dispatchChanges();
}

void MenuHandler::deletePageAction()
{
    if (!m_document)
        return;
    m_document->setPageScript(QString());
    m_document->dispatchChanges();
}
