#include "ui/view/graphic_view.h"
#include "ui/view/graphic_view_pending.h"

#include "ui/models/action_script.h"

QList<ViewDialogRequest>& viewDialogRequests()
{
    static QList<ViewDialogRequest> requests;
    return requests;
}

void GraphicView::openActionDialog(int objectId, const ActionScript& script, bool editable, bool newButton)
{
    ViewDialogRequest request;
    request.dialog = QStringLiteral("action");
    request.objectId = objectId;
    request.script = script.toText();
    request.editable = editable;
    request.newButton = newButton;
    viewDialogRequests().append(request);
}

bool GraphicView::showPropertiesView(const QPoint& globalPosition)
{
    Q_UNUSED(globalPosition);
    ViewDialogRequest request;
    request.dialog = QStringLiteral("properties");
    viewDialogRequests().append(request);
    return false;
}

bool GraphicView::editQuestionText(QString* text)
{
    ViewDialogRequest request;
    request.dialog = QStringLiteral("question");
    if (text)
        request.script = *text;
    viewDialogRequests().append(request);
    return false;
}
