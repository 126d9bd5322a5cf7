// The diagnostic dock of the document's text. It lists nothing yet; the
// document's XML lines come with the view's own work.
#pragma once

#include <QDockWidget>

class Document;

class TextView : public QDockWidget {
    Q_OBJECT
public:
    // A dock titled "TextView Debug" for document (not owned); it deletes
    // itself when closed.
    TextView(Document* document, QWidget* parent);

private:
    Document* m_document = nullptr;
};
