// The tokens panel of the side docks. It shows nothing yet: the tokens
// come with the panel's own work.
#pragma once

#include <QWidget>

class Document;
class QDockWidget;

class ContainerView : public QWidget {
    Q_OBJECT
public:
    // The panel of document (not owned) inside dock.
    ContainerView(QDockWidget* dock, Document* document);

private:
    Document* m_document = nullptr;
};
