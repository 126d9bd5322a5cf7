// The small floating window that confirms or cancels the objects picked
// with a choose tool. It closes itself as soon as no choose tool is active
// any more, and closing it abandons a choice still in progress.
#pragma once

#include <QWidget>

class Document;
class QToolButton;

class ChoosePalette : public QWidget {
    Q_OBJECT
public:
    // A tool window over parent serving document (not owned); it deletes
    // itself once closed.
    ChoosePalette(Document* document, QWidget* parent);

    QToolButton* confirmButton() const { return m_confirm; }
    QToolButton* cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // Closes the palette once the choose tool has ended.
    void onToolChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Document* m_document = nullptr;
    QToolButton* m_confirm = nullptr;
    QToolButton* m_cancel = nullptr;
};
