// The page bar of the status bar. It shows nothing yet: the page buttons
// come with the bar's own work.
#pragma once

#include <QWidget>

class Document;

class PagesBrowser : public QWidget {
    Q_OBJECT
public:
    // The bar of document's pages (document not owned).
    PagesBrowser(Document* document, QWidget* parent);

private:
    Document* m_document = nullptr;
};
