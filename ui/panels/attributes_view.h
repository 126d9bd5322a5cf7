// The attributes panel of the side docks. It shows nothing yet: the
// attribute editors come with the panel's own work.
#pragma once

#include <QWidget>

class Document;
class MainWindow;
class QDockWidget;

class AttributesView : public QWidget {
    Q_OBJECT
public:
    // The panel of document (not owned) inside dock, for window.
    AttributesView(QDockWidget* dock, Document* document, MainWindow* window);

private:
    Document* m_document = nullptr;
    MainWindow* m_window = nullptr;
};
