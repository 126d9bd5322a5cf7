// The page bar of the status bar: previous and next buttons around the page
// number and count. The player reads the page as text ("3/12"); the other
// modes choose it from a list of page numbers followed by the count
// ("/12"). Everything shown is recomputed from the document on each load,
// page change and language change: the bar keeps no page of its own.
#pragma once

#include <QFrame>

class Document;
class QAction;
class QComboBox;
class QLabel;
class QToolButton;

class PagesBrowser : public QFrame {
    Q_OBJECT
public:
    // The bar of document's pages (document not owned).
    PagesBrowser(Document* document, QWidget* parent);

public Q_SLOTS:
    void onLanguageChanged();
    // Refills the buttons' states, the list and the label from the document.
    void onPagesChanged();
    // A number chosen in the list goes to its page (not while refilling).
    void onCurrentIndexChanged(int index);

private:
    Document* m_document = nullptr;
    bool m_updating = false;
    QToolButton* m_leftButton = nullptr;
    QComboBox* m_comboBox = nullptr;
    QLabel* m_label = nullptr;
    QToolButton* m_rightButton = nullptr;
};
