/*
 * Edits a multiple-choice question in a modal dialog whose answer table keeps its cell editors
 * open. A change in a cell goes from the editor's dataModified signal through the delegate's
 * commitData and setModelData to QCMModel::setData, which writes into the shared QCMQuestion; the
 * question text and the choice type are written by the dialog's own slots. The question is a
 * working copy made by qcmEditText, which turns it back into text only when the dialog is
 * accepted, so cancelling discards the edits.
 */
#include "ui/panels/qcm_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/models/qcm_question.h"
#include "ui/panels/document_settings.h"
#include "ui/window/document.h"

namespace {

enum QCMColumn { kAddRemoveColumn = 0, kCorrectColumn = 1, kTextColumn = 2, kColumnCount = 3 };

} // namespace

// Keeps a pointer to the question and edits it in place, so the question must outlive the model.
QCMModel::QCMModel(QCMQuestion* question, Document* doc, QObject* parent)
    : QAbstractTableModel(parent)
    , m_question(question)
    , m_doc(doc)
{
}

int QCMModel::rowCount(const QModelIndex&) const
{
    // The extra row at the end holds the add button: three answers make four rows, and row 3 is
    // the add row.
    return m_question->responses.size() + 1;
}

int QCMModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QVariant QCMModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int answers = m_question->responses.size();
    // True on the add row and false on answers; createEditor reads this to choose the icon.
    if (index.column() == kAddRemoveColumn)
        return index.row() >= answers;
    if (index.row() >= answers)
        return QVariant();
    const QCMResponse& response = m_question->responses.at(index.row());
    if (index.column() == kCorrectColumn)
        return response.correct;
    return response.text;
}

// Writing to the first column is a command, not a value: the add row appends an empty answer,
// another row removes its own, and value is ignored.
bool QCMModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row();
    const int answers = m_question->responses.size();
    if (index.column() == kAddRemoveColumn) {
        if (row >= answers) {
            // The new answer takes the add row's index and pushes the add row, with its open
            // button, one down. With two answers, row 2 becomes the new answer and the add row
            // moves to 3.
            beginInsertRows(index.parent(), row, row);
            m_question->responses.append(QCMResponse());
            endInsertRows();
        } else {
            beginRemoveRows(index.parent(), row, row);
            m_question->responses.removeAt(row);
            endRemoveRows();
        }
        return true;
    }
    // The add row has no answer behind its other cells.
    if (row >= answers)
        return false;
    if (index.column() == kCorrectColumn)
        m_question->responses[row].correct = value.toBool();
    else
        m_question->responses[row].text = value.toString();
    // Tells the view to reload the cell's open editor from the stored value.
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant QCMModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == kCorrectColumn)
        return dialogText("qcm_correct");
    if (section == kTextColumn)
        return dialogText("qcm_answers");
    return QVariant();
}

Qt::ItemFlags QCMModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    // The add row does not get the editable flag. Its button works all the same, because it is
    // opened as a persistent editor and setData does not look at the flags.
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.row() < m_question->responses.size())
        f |= Qt::ItemIsEditable;
    return f;
}

QCMItemEditor::QCMItemEditor(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    // The editor lies over a cell that still paints its own value, such as true or false; an
    // opaque background hides it.
    setAutoFillBackground(true);
}

AddRemoveAnswerEditor::AddRemoveAnswerEditor(const QIcon& icon, QWidget* parent)
    : QCMItemEditor(parent)
    , m_button(new QToolButton(this))
{
    m_button->setAutoRaise(true);
    m_button->setIcon(icon);
    layout()->addWidget(m_button);
    // The click is passed on as the editor's own signal because emitCommitData needs the cell
    // editor, not the button inside it, as the sender.
    connect(m_button, &QToolButton::clicked, this, &QCMItemEditor::dataModified);
}

CorrectAnswerEditor::CorrectAnswerEditor(QWidget* parent)
    : QCMItemEditor(parent)
    , m_check(new QCheckBox(this))
{
    layout()->addWidget(m_check);
    // clicked comes from the user only, so setCorrect can load a value without committing it back.
    connect(m_check, &QCheckBox::clicked, this, &QCMItemEditor::dataModified);
}

bool CorrectAnswerEditor::correct() const
{
    return m_check->checkState() == Qt::Checked;
}

void CorrectAnswerEditor::setCorrect(bool on)
{
    m_check->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QWidget* QCMItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
    const QModelIndex& index) const
{
    QCMItemEditor* editor = nullptr;
    if (index.column() == kAddRemoveColumn) {
        const bool addRow = index.data(Qt::DisplayRole).toBool();
        editor = new AddRemoveAnswerEditor(QIcon(addRow ? QStringLiteral(":/resources/bitmaps/add.png")
                                                        : QStringLiteral(":/resources/bitmaps/remove.png")),
            parent);
    } else if (index.column() == kCorrectColumn) {
        editor = new CorrectAnswerEditor(parent);
    } else {
        QWidget* base = QItemDelegate::createEditor(parent, option, index);
        // Text cells use the stock line edit. Return commits it here; Qt's delegate also commits
        // it when it loses the focus.
        if (auto* line = qobject_cast<QLineEdit*>(base))
            connect(line, &QLineEdit::returnPressed, this, &QCMItemDelegate::emitCommitData);
        return base;
    }
    connect(editor, &QCMItemEditor::dataModified, this, &QCMItemDelegate::emitCommitData);
    return editor;
}

void QCMItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() == kCorrectColumn) {
        if (auto* correct = qobject_cast<CorrectAnswerEditor*>(editor))
            correct->setCorrect(index.data(Qt::EditRole).toBool());
        return;
    }
    // The add/remove button keeps the icon it was made with.
    if (index.column() == kAddRemoveColumn)
        return;
    QItemDelegate::setEditorData(editor, index);
}

void QCMItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (index.column() == kCorrectColumn) {
        if (auto* correct = qobject_cast<CorrectAnswerEditor*>(editor))
            model->setData(index, correct->correct(), Qt::EditRole);
        return;
    }
    if (index.column() == kAddRemoveColumn) {
        // The value is empty because the commit alone triggers the add or remove.
        model->setData(index, QVariant(), Qt::EditRole);
        return;
    }
    QItemDelegate::setModelData(editor, model, index);
}

void QCMItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
    const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QSize QCMItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QItemDelegate::sizeHint(option, index);
}

// Works only as a slot connected to a cell editor: the view finds the cell to commit from the
// widget given to commitData, and that widget is the sender.
void QCMItemDelegate::emitCommitData()
{
    Q_EMIT commitData(qobject_cast<QWidget*>(sender()));
}

QCMDialog::QCMDialog(Document* doc, QCMQuestion* question, QWidget* parent)
    : QDialog(parent)
    , m_question(question)
{
    buildForm();
    // qcmEditText checks this result before it calls exec, which sets its own.
    setResult(QDialog::Accepted);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QCMDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QCMDialog::reject);

    // Loading the form writes nothing back: the slots listen to textEdited and clicked, which
    // setText and setChecked do not emit.
    m_questionEdit->setText(question->text);
    // Type 0 is multiple choice and any other value single choice; the slots store 0 or 1.
    if (question->type != 0)
        m_single->setChecked(true);
    else
        m_multiple->setChecked(true);

    m_model = new QCMModel(question, doc, this);
    m_answers->setModel(m_model);
    m_answers->setItemDelegate(new QCMItemDelegate(this));
    m_answers->verticalHeader()->hide();
    QHeaderView* header = m_answers->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(true);
    m_answers->setColumnWidth(kAddRemoveColumn, 30);
    m_answers->setColumnWidth(kCorrectColumn, 50);
    m_answers->setColumnWidth(kTextColumn, 200);
    const int rows = m_model->rowCount();
    // With two answers rows is 3: rows 0 and 1 get all three editors, and row 2, the add row, gets
    // -1 and so just the button.
    for (int row = 0; row < rows; ++row)
        openEditors(row, row < rows - 1 ? kAddRemoveColumn : -1);
    // Answers added later get their editors through this signal, as the loop above covers the rows
    // present at the start.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &QCMDialog::onRowsInserted);
}

void QCMDialog::buildForm()
{
    setObjectName(QStringLiteral("QCMDialogClass"));
    setWindowModality(Qt::WindowModal);
    resize(510, 300);
    setSizeGripEnabled(true);
    setModal(true);
    setWindowTitle(dialogText("qcm_dialog"));
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(6);
    vertical->setContentsMargins(11, 11, 11, 11);
    auto* choice = new QHBoxLayout;
    choice->setSpacing(6);
    m_single = new QRadioButton(dialogText("qcm_single_choice"));
    m_single->setObjectName(QStringLiteral("singleChoiceRadioButton"));
    m_multiple = new QRadioButton(dialogText("qcm_multiple_choices"));
    m_multiple->setObjectName(QStringLiteral("multiChoiceRadioButton"));
    choice->addWidget(m_single);
    choice->addWidget(m_multiple);
    vertical->addLayout(choice);
    auto* questionRow = new QHBoxLayout;
    questionRow->setSpacing(6);
    auto* label = new QLabel(dialogText("qcm_question"));
    label->setObjectName(QStringLiteral("questionLabel"));
    m_questionEdit = new QLineEdit;
    m_questionEdit->setObjectName(QStringLiteral("questionEdit"));
    questionRow->addWidget(label);
    questionRow->addWidget(m_questionEdit);
    vertical->addLayout(questionRow);
    m_answers = new QTableView;
    m_answers->setObjectName(QStringLiteral("answersView"));
    m_answers->setSelectionMode(QAbstractItemView::NoSelection);
    m_answers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_answers->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_answers->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    vertical->addWidget(m_answers);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    vertical->addWidget(m_buttons);
    // Must follow the layout calls: the widgets are made without a parent and become children of
    // the dialog, where this search finds them, when their layouts are added.
    QMetaObject::connectSlotsByName(this);
}

// The add row (firstColumn -1) only has its button; answer rows get all
// three editors.
void QCMDialog::openEditors(int row, int firstColumn)
{
    m_answers->openPersistentEditor(m_model->index(row, kAddRemoveColumn));
    if (firstColumn < 0)
        return;
    m_answers->openPersistentEditor(m_model->index(row, kCorrectColumn));
    m_answers->openPersistentEditor(m_model->index(row, kTextColumn));
}

void QCMDialog::on_questionEdit_textEdited(const QString& text)
{
    m_question->text = text;
}

void QCMDialog::on_multiChoiceRadioButton_clicked(bool)
{
    m_question->type = 0;
}

void QCMDialog::on_singleChoiceRadioButton_clicked(bool)
{
    m_question->type = 1;
}

void QCMDialog::onRowsInserted(const QModelIndex&, int first, int last)
{
    for (int row = first; row <= last; ++row)
        openEditors(row, kAddRemoveColumn);
    // Scrolls to the end, so that after an addition the new answer and the add button are in view.
    m_answers->verticalScrollBar()->setValue(m_answers->verticalScrollBar()->maximum());
}

void QCMDialog::accept()
{
    // Taking the focus from a line edit makes the delegate commit its text. This has to precede
    // the loop, since closing a persistent editor does not commit what is in it.
    setFocus(Qt::OtherFocusReason);
    // Leaves out the add row, which has no editor in these two columns.
    const int answers = m_model->rowCount() - 1;
    for (int row = 0; row < answers; ++row) {
        m_answers->closePersistentEditor(m_model->index(row, kCorrectColumn));
        m_answers->closePersistentEditor(m_model->index(row, kTextColumn));
    }
    QDialog::accept();
}

// *text changes only when the dialog is accepted; a null text or a cancelled dialog returns false.
bool qcmEditText(Document* doc, QString* text, QWidget* parent)
{
    if (!text)
        return false;
    QCMQuestion question(*text);
    // Declared after question, so the dialog and its model are destroyed before the object they
    // point to.
    QCMDialog dialog(doc, &question, parent);
    if (dialog.result() != QDialog::Accepted || dialog.exec() != QDialog::Accepted)
        return false;
    *text = question.toText();
    return true;
}

// The same position is read before the dialog and written after it, so the index must still hold
// the same object then. False when the dialog is cancelled or the document does not take the text.
bool qcmEditIndexedObject(Document* doc, int position, QWidget* parent)
{
    QString text = doc->objectQcmText(position);
    return qcmEditText(doc, &text, parent) && doc->setObjectQcmText(position, text);
}
