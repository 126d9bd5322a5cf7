// The rubric and type editors of a summary: one column per rubric (type)
// holding the documents of the collection that carry it, plus one unnamed
// column for the documents without. Both editors are one design; a side
// record names what differs (the property fields, the texts, the limits),
// and the Rubric* and Type* classes are that design on each side.
//
// Entries are keyed by their file's absolute path, never by their label:
// two documents of one title stay two entries.
#pragma once

#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QListWidget>
#include <QList>
#include <QUrl>

#include <functional>

#include "ui/window/document.h"

class QCheckBox;
class QMimeData;
class QLineEdit;
class QPushButton;
class QToolButton;
class QHBoxLayout;

// What differs between the rubric and the type side.
struct ClassificationSide {
    const char* formName;
    const char* titleKey;
    const char* addTip;
    const char* removeTip;
    int nameLength;
    QString DocumentPropertiesData::*name;
    bool DocumentPropertiesData::*leftOut;
    QString DocumentPropertiesData::*list;
    QString DocumentPropertiesData::*flags;
};
extern const ClassificationSide kRubricSide;
extern const ClassificationSide kTypeSide;

// What opening the editor read of each document, so that it is read once.
struct ClassifiedDocument {
    bool readable = false;
    QString title;
    bool leftOut = false;
};
using ClassifiedCache = QHash<QString, ClassifiedDocument>;

// The documents of one column. A drag starts at the first move with a
// button held and carries the selected entries as file URLs; its entries
// leave the column when the drag leaves the list, and dropped URLs join it.
class ClassificationFiles : public QListWidget {
    Q_OBJECT
public:
    explicit ClassificationFiles(QWidget* parent = nullptr);

    // Tests only: runs a started drag in place of the toolkit's own loop
    // (which waits for a real pointer); an empty function puts it back.
    using DragRunner = std::function<void(ClassificationFiles* source, QMimeData* data)>;
    static void setDragRunnerForTesting(DragRunner runner);

Q_SIGNALS:
    void dropFile(const QFileInfo& file);
    void dragFile(const QFileInfo& file);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QList<QUrl> m_draggedUrls;
};

// One column: its remove button, enable box, name editor and file list.
class ClassificationWidget : public QWidget {
    Q_OBJECT
public:
    ClassificationWidget(const ClassificationSide& side, ClassifiedCache* cache, const QString& name,
                         const QList<QFileInfo>& documents, QWidget* parent = nullptr);

    QString name() const;
    QList<QFileInfo> files() const;
    void addFile(const QFileInfo& file);
    void addFiles(const QList<QFileInfo>& files);
    void removeFile(const QFileInfo& file);
    // The document's label (its title, else its file name without ".vkdc");
    // *include becomes "not left out" when the document reads.
    QString documentLabel(const QFileInfo& file, bool* include);
    // Writes the column's name and each document's inclusion into the
    // files that change; the names of the documents that could not be read
    // or written are appended to failed.
    void saveDocuments(QStringList* failed);

    bool isEnabledForSummary() const;
    QLineEdit* nameEditor() const { return m_nameEdit; }
    QCheckBox* enableBox() const { return m_enableBox; }
    QToolButton* removeButton() const { return m_removeButton; }
    ClassificationFiles* fileList() const { return m_files; }
    // The entry of the file, or null.
    QListWidgetItem* itemOf(const QFileInfo& file) const;

Q_SIGNALS:
    void close(ClassificationWidget* column);
    void nameChanged(ClassificationWidget* column, const QString& name);

private Q_SLOTS:
    void onCheckButton(bool on);
    void onRemoveButton();
    void onNameChanged(const QString& text);
    void onFileDropped(const QFileInfo& file);
    void onFileDragged(const QFileInfo& file);

private:
    const ClassificationSide& m_side;
    ClassifiedCache* m_cache;
    QString m_name;
    QList<QFileInfo> m_documents;
    QToolButton* m_removeButton;
    QCheckBox* m_enableBox;
    QLineEdit* m_nameEdit;
    ClassificationFiles* m_files;
};

// The columns side by side.
class ClassificationView : public QWidget {
    Q_OBJECT
public:
    ClassificationView(const ClassificationSide& side, ClassifiedCache* cache, QHBoxLayout* layout,
                       QWidget* parent = nullptr);

    void addColumn(const QString& name, const QList<QFileInfo>& documents);
    void removeNamedColumns();
    QStringList names() const;
    QStringList generationFlags() const;
    void saveDocuments(QStringList* failed);
    const QList<ClassificationWidget*>& columns() const { return m_columns; }

public Q_SLOTS:
    void onRemoveColumn(ClassificationWidget* column);
    void onNameChanged(ClassificationWidget* column, const QString& name);

private:
    void takeColumn(ClassificationWidget* column);

    const ClassificationSide& m_side;
    ClassifiedCache* m_cache;
    QHBoxLayout* m_layout;
    QList<ClassificationWidget*> m_columns;
};

// The editor dialog of one side; the back and forward buttons differ.
class ClassificationDialog : public QDialog {
    Q_OBJECT
public:
    ClassificationDialog(const ClassificationSide& side, Document* summary, QWidget* parent);

    // Sorts the collection into names and one file list per name plus the
    // list of documents without (last).
    void collectDocuments(const QList<QFileInfo>& files, QStringList* names, QList<QList<QFileInfo>>* columns);
    ClassificationView* view() const { return m_view; }
    QToolButton* addButton() const { return m_addButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* forwardButton() const { return m_forwardButton; }

protected:
    // Writes the columns into the documents and the summary's lists; false
    // when the user stops after being told which documents failed.
    bool saveAll();

    const ClassificationSide& m_side;
    Document* m_summary;
    ClassifiedCache m_cache;
    ClassificationView* m_view = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_forwardButton = nullptr;
};

class RubricDialog : public ClassificationDialog {
    Q_OBJECT
public:
    RubricDialog(Document* summary, QWidget* parent);

public Q_SLOTS:
    void onNewRubricButton();
    void onRemoveRubricButton();
    void onCancelButtonClicked();
    void onSummaryButtonClicked();
    void onTypesButtonClicked();
};

class TypeDialog : public ClassificationDialog {
    Q_OBJECT
public:
    TypeDialog(Document* summary, QWidget* parent);

public Q_SLOTS:
    void onNewTypeButton();
    void onRemoveTypeButton();
    void onCancelButtonClicked();
    void onRubricsButtonClicked();
    void onOkButtonClicked();
};

// The summary settings every step of the chain reads, clamped as the
// summary dialog shows them.
struct SummarySettings {
    int rows = 3;
    int columns = 4;
    bool browse = true;
    bool title = false;
};
SummarySettings readSummarySettings(bool clamped);
