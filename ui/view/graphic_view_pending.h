// The view records what it asked of the question editor and the
// properties view here (both are shown as well), so that callers and
// tests see each request; none of them reports work it did not do.
#pragma once

#include <QList>
#include <QString>

struct ViewDialogRequest {
    QString dialog;  // "question" or "properties"
    int objectId = 0;
    QString script;
    bool editable = false;
    bool newButton = false;
};

// The requests made since the last clear, oldest first.
QList<ViewDialogRequest>& viewDialogRequests();
