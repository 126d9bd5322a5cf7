// The layer tabs beside the page view. No tab shows yet: the tabs of the
// page's layers come with the panel's own work.
#pragma once

#include <QWidget>

class Document;

class LayersTabs : public QWidget {
    Q_OBJECT
public:
    // The tabs of document's current page (document not owned).
    LayersTabs(Document* document, QWidget* parent);

public Q_SLOTS:
    // The current page's layers changed: the tabs follow them.
    void onLayersModified();

private:
    Document* m_document = nullptr;
};
