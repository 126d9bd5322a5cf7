// The editor of one multiple-choice question: single or multiple choice,
// the question, and its answers, each with its correct tick, its text and a
// remove button, above an add row. Every change goes straight into the
// caller's question; the caller writes it back only on Accepted.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QItemDelegate>
#include <QWidget>

class Document;
class QCMQuestion;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;

// The answers as rows (tick, text) and one last row that adds an answer.
// Column 0 holds true on the add row and false on answer rows; editing it
// adds (add row) or removes (answer row) a row.
class QCMModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QCMModel(QCMQuestion* question, Document* doc, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QCMQuestion* m_question;
    Document* m_doc;
};

// A cell editor that reports its one user action as dataModified.
class QCMItemEditor : public QWidget {
    Q_OBJECT
public:
    explicit QCMItemEditor(QWidget* parent);
Q_SIGNALS:
    void dataModified();
};

class AddRemoveAnswerEditor : public QCMItemEditor {
    Q_OBJECT
public:
    AddRemoveAnswerEditor(const QIcon& icon, QWidget* parent);
    QToolButton* button() const { return m_button; }

private:
    QToolButton* m_button;
};

class CorrectAnswerEditor : public QCMItemEditor {
    Q_OBJECT
    Q_PROPERTY(bool correct READ correct WRITE setCorrect USER true)
public:
    explicit CorrectAnswerEditor(QWidget* parent);
    bool correct() const;
    void setCorrect(bool on);
    QCheckBox* checkBox() const { return m_check; }

private:
    QCheckBox* m_check;
};

class QCMItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

public Q_SLOTS:
    void emitCommitData();
};

class QCMDialog : public QDialog {
    Q_OBJECT
public:
    // question is not owned and is edited in place.
    QCMDialog(Document* doc, QCMQuestion* question, QWidget* parent);

    QTableView* answersView() const { return m_answers; }

public Q_SLOTS:
    void on_questionEdit_textEdited(const QString& text);
    void on_multiChoiceRadioButton_clicked(bool checked);
    void on_singleChoiceRadioButton_clicked(bool checked);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    // Takes the focus first so that an answer still being typed is
    // committed, then accepts.
    void accept() override;

private:
    void buildForm();
    void openEditors(int row, int firstColumn);

    QCMQuestion* m_question;
    QCMModel* m_model = nullptr;
    QRadioButton* m_single = nullptr;
    QRadioButton* m_multiple = nullptr;
    QLineEdit* m_questionEdit = nullptr;
    QTableView* m_answers = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// Edits a question's text form in a modal editor: true with *text replaced
// by the edited form when accepted; false with *text as it was otherwise.
bool qcmEditText(Document* doc, QString* text, QWidget* parent);

// The question command on the indexed object at position: edits its text in
// a modal editor and writes it back (one undo step) only when accepted.
// True when the new text was stored; Cancel leaves the object as it was.
bool qcmEditIndexedObject(Document* doc, int position, QWidget* parent);
