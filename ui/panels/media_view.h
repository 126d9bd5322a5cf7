// The media panel of the side docks. It lists nothing yet: the media list,
// adding and removing come with the panel's own work.
#pragma once

#include <QWidget>

class Document;
class QDockWidget;

class MediaView : public QWidget {
    Q_OBJECT
public:
    // The panel of document (not owned) inside dock.
    MediaView(QDockWidget* dock, Document* document);

Q_SIGNALS:
    // An image was removed from the document's media: its stored name.
    void media2dRemoved(const QString& mediaName);

private:
    Document* m_document = nullptr;
};
