// The view's properties panel, one per view, made when first asked for,
// and the question editor it opens on a question.
#include "ui/panels/properties_view.h"
#include "ui/panels/qcm_dialog.h"
#include "ui/view/graphic_view.h"

void GraphicView::showProperties()
{
    PropertiesView* panel = findChild<PropertiesView*>(QString(), Qt::FindDirectChildrenOnly);
    if (!panel)
        panel = new PropertiesView(m_document, this);
    panel->updateFromSelection();
    panel->show();
    panel->raise();
}

bool GraphicView::showPropertiesView(const QPoint& globalPosition)
{
    Q_UNUSED(globalPosition);
    showProperties();
    return true;
}

bool GraphicView::editQuestionText(QString* text)
{
    return text && qcmEditText(m_document, text, this);
}
