// The first step of the summary chain: the grid of the summary pages and
// their buttons, remembered per user; OK builds the summary, the rubrics
// button goes on to the rubric editor.
#pragma once

#include <QDialog>

class Document;
class QCheckBox;
class QComboBox;
class QPushButton;

class SummaryDialog : public QDialog {
    Q_OBJECT
public:
    // summary may be null: the buttons then only remember the choices.
    SummaryDialog(Document* summary, QWidget* parent);

    QComboBox* rowsBox() const { return m_rows; }
    QComboBox* columnsBox() const { return m_columns; }
    QCheckBox* browseBox() const { return m_browse; }
    QCheckBox* titleBox() const { return m_title; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* rubricsButton() const { return m_rubrics; }

public Q_SLOTS:
    void onOkButtonClicked();
    void onCancelButtonClicked();
    void onRubricsButtonClicked();

private:
    void remember();

    Document* m_summary;
    QComboBox* m_rows;
    QComboBox* m_columns;
    QCheckBox* m_browse;
    QCheckBox* m_title;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_rubrics;
};
