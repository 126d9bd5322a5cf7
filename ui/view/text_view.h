// The diagnostic dock of the document's text: the XML the document writer
// produces, one line per row, following the document's changes at most
// once a second.
#pragma once

#include <QDockWidget>
#include <QStringList>

class Document;
class QListWidget;

class TextView : public QDockWidget {
    Q_OBJECT
public:
    // A dock titled "TextView Debug" for document (not owned); it deletes
    // itself when closed.
    TextView(Document* document, QWidget* parent);
    ~TextView() override;

    QListWidget* list() const { return m_list; }
    int refreshTimerId() const { return m_timer; }
    // The rows of a document text: tabs become spaces, empty lines stay.
    static QStringList linesOf(const QByteArray& bytes);

public Q_SLOTS:
    // Lists the document's XML again, unless a list was made less than a
    // second ago: a burst of changes rebuilds the list once.
    void updateView();

protected:
    // The second is over: the next change may rebuild the list.
    void timerEvent(QTimerEvent* event) override;

private:
    Document* m_document = nullptr;
    bool m_refreshAllowed = true;
    QListWidget* m_list = nullptr;
    int m_timer = 0;
};
