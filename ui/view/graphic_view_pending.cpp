/*
 * Each call appends its request to one process-wide list before the panel or editor opens, so a
 * request is on record even when the edit then returns false.
 */
#include "ui/view/graphic_view.h"
#include "ui/view/graphic_view_pending.h"
#include "ui/panels/qcm_dialog.h"

QList<ViewDialogRequest>& viewDialogRequests()
{
    static QList<ViewDialogRequest> requests;
    return requests;
}

bool GraphicView::showPropertiesView(const QPoint& globalPosition)
{
    Q_UNUSED(globalPosition);
    ViewDialogRequest request;
    request.dialog = QStringLiteral("properties");
    viewDialogRequests().append(request);
    showProperties();
    return true;
}

bool GraphicView::editQuestionText(QString* text)
{
    ViewDialogRequest request;
    request.dialog = QStringLiteral("question");
    // The script is the text as it stood before editing; with a null text it stays empty.
    if (text)
        request.script = *text;
    viewDialogRequests().append(request);
    return text && qcmEditText(m_document, text, this);
}
