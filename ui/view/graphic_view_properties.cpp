// The view's properties panel, one per view, made when first asked for.
#include "ui/panels/properties_view.h"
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
