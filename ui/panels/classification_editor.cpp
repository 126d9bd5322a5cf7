/*
 * Lets the user sort the documents of a summary's collection into named columns, first by rubric
 * and then by type, and writes the outcome back into the document files. A dialog loads the
 * collection's files into a cache, groups them by the name stored in each, and builds one column
 * per name plus an unnamed one at the end. Dragging entries, renaming a column or removing one
 * changes only the widgets; the files change in saveAll, which the forward buttons call. The
 * columns share their dialog's cache through a pointer, keyed by absolute path. Going back or
 * cancelling drops the edits not yet saved, while OK on the type side saves and then builds the
 * summary.
 */
#include "ui/panels/classification_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/panels/summary_dialog.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

// The member pointers let the shared code reach the right property with p.*side.name and the like.
// The initialisers follow the field order of ClassificationSide, and several neighbours have the
// same type, so swapping two of them would still compile.
const ClassificationSide kRubricSide = {
    "RubricDialogClass", "summary_dialog_rubrics", "summary_dialog_add_rubric", "summary_dialog_rem_rubrics", 24,
    &DocumentPropertiesData::rubric, &DocumentPropertiesData::rubricGeneration, &DocumentPropertiesData::rubricList,
    &DocumentPropertiesData::rubricGenList,
};

// Same design over the type properties, with names limited to 16 characters instead of 24.
const ClassificationSide kTypeSide = {
    "TypeDialogClass", "summary_dialog_types", "summary_dialog_add_type", "summary_dialog_rem_types", 16,
    &DocumentPropertiesData::type, &DocumentPropertiesData::typeGeneration, &DocumentPropertiesData::typeList,
    &DocumentPropertiesData::typeGenList,
};

namespace {

// Item data slot holding the absolute path. Both itemOf and the drag code identify an entry by it,
// so each item needs it set.
constexpr int kPathRole = Qt::UserRole;
// Shared by every list; while it is empty, drags run through QDrag.
ClassificationFiles::DragRunner g_dragRunner;

// Cuts the last five characters, the length of ".vkdc", without checking that they are that
// suffix: "report.vkdc" has 11 characters, so the first 6, "report", remain.
QString fallbackLabel(const QFileInfo& file)
{
    return file.fileName().left(file.fileName().size() - 5);
}

// Loads the whole document to get at its properties. When loading fails the result keeps its
// defaults, so readable is false and the title is empty.
ClassifiedDocument readDocument(const ClassificationSide& side, const QFileInfo& file)
{
    ClassifiedDocument read;
    Document document(0, nullptr);
    if (document.loadFile(file.absoluteFilePath(), 0)) {
        const DocumentPropertiesData p = document.properties();
        read.readable = true;
        read.title = p.title;
        read.leftOut = p.*side.leftOut;
    }
    return read;
}

} // namespace

// Missing keys fall back to 3 rows, 4 columns, browse on and title off. A stored row count of 25
// comes back as 10 when clamped and as 25 when not; text that is no number reads as 0, which
// clamping raises to 1.
SummarySettings readSummarySettings(bool clamped)
{
    QSettings store;
    SummarySettings s;
    s.rows = store.value(QStringLiteral("summary/nRows"), QStringLiteral("3")).toInt();
    s.columns = store.value(QStringLiteral("summary/nCols"), QStringLiteral("4")).toInt();
    s.browse = store.value(QStringLiteral("summary/browseBtn"), QStringLiteral("true")).toBool();
    s.title = store.value(QStringLiteral("summary/titleBtn"), QStringLiteral("false")).toBool();
    if (clamped) {
        s.rows = qBound(1, s.rows, 10);
        s.columns = qBound(1, s.columns, 10);
    }
    return s;
}

// ---- File list ------------------------------------------------------------------------------

ClassificationFiles::ClassificationFiles(QWidget* parent)
    : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Replaces the base class handling, so the list view's own drag start and drag selection do not
// run. The selected entries are turned into file URLs from their stored paths, not from their
// labels.
void ClassificationFiles::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton || !currentItem())
        return;
    QList<QUrl> urls;
    for (QListWidgetItem* item : selectedItems())
        urls << QUrl::fromLocalFile(item->data(kPathRole).toString());
    // Must be set before the drag runs: exec blocks in its own event loop, and dragLeaveEvent,
    // which needs this list, arrives during that time.
    m_draggedUrls = urls;
    auto* data = new QMimeData;
    data->setUrls(urls);
    if (g_dragRunner) {
        g_dragRunner(this, data);
        // Without a QDrag nobody takes ownership of the mime data, so it is deleted here; on the
        // normal path setMimeData hands it to the drag.
        delete data;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void ClassificationFiles::setDragRunnerForTesting(DragRunner runner)
{
    g_dragRunner = std::move(runner);
}

void ClassificationFiles::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepts whatever is dragged in; whether it carries URLs is only checked on the drop.
    event->acceptProposedAction();
}

void ClassificationFiles::dragMoveEvent(QDragMoveEvent* event)
{
    // Overrides the base class so that a drop is possible anywhere in the list, not just where the
    // item view would allow one.
    event->acceptProposedAction();
}

// Takes the dragged entries out of this column as soon as the pointer leaves the list, before it
// is known where they land. A drag that merely passes over this list finds m_draggedUrls empty and
// changes nothing.
void ClassificationFiles::dragLeaveEvent(QDragLeaveEvent*)
{
    if (m_draggedUrls.isEmpty())
        return;
    const QList<QUrl> urls = m_draggedUrls;
    // Cleared before the signals go out, so leaving the list a second time in the same drag does
    // not report the entries again. The loop works on the copy.
    m_draggedUrls.clear();
    for (const QUrl& url : urls)
        Q_EMIT dragFile(QFileInfo(url.toLocalFile()));
}

// Does not call the base class, which would insert items of its own; the column adds the entries
// through dropFile instead. Dropping entries back on their own list without having left it changes
// nothing, because addFile ignores files it already holds.
void ClassificationFiles::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            Q_EMIT dropFile(QFileInfo(url.toLocalFile()));
}

// ---- Column ---------------------------------------------------------------------------------

ClassificationWidget::ClassificationWidget(const ClassificationSide& side, ClassifiedCache* cache,
    const QString& name, const QList<QFileInfo>& documents, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_cache(cache)
    , m_name(name)
{
    auto* column = new QVBoxLayout;
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    m_removeButton = new QToolButton;
    m_removeButton->setAutoRaise(true);
    m_removeButton->setIcon(QIcon(QStringLiteral(":/resources/bitmaps/remove.png")));
    m_enableBox = new QCheckBox;
    m_enableBox->setChecked(true);
    m_nameEdit = new QLineEdit;
    // The limit has to precede setText so that it cuts the initial text too.
    m_nameEdit->setMaxLength(side.nameLength);
    m_nameEdit->setText(name);
    // Reads the name back because the editor may have shortened it: a stored rubric of 30
    // characters becomes its first 24, and name() must agree with what is shown and saved.
    m_name = m_nameEdit->text();
    header->addWidget(m_removeButton);
    header->addWidget(m_enableBox);
    header->addWidget(m_nameEdit);
    column->addLayout(header);
    m_files = new ClassificationFiles;
    column->addWidget(m_files);
    addFiles(documents);
    setLayout(column);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Connected only after the widgets are filled, so the initial check state and text trigger no
    // slots and no nameChanged signal.
    connect(m_enableBox, &QCheckBox::toggled, this, &ClassificationWidget::onCheckButton);
    connect(m_removeButton, &QToolButton::clicked, this, &ClassificationWidget::onRemoveButton);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &ClassificationWidget::onNameChanged);
    connect(m_files, &ClassificationFiles::dropFile, this, &ClassificationWidget::onFileDropped);
    connect(m_files, &ClassificationFiles::dragFile, this, &ClassificationWidget::onFileDragged);
}

QString ClassificationWidget::name() const
{
    return m_name;
}

QList<QFileInfo> ClassificationWidget::files() const
{
    return m_documents;
}

bool ClassificationWidget::isEnabledForSummary() const
{
    return m_enableBox->checkState() == Qt::Checked;
}

// Looks in the cache first and reads the file only on a miss, storing the result even when the
// file was unreadable so that it is not tried again. For an unreadable file *include keeps the
// caller's value, and the label comes from the file name, as it does for an empty title.
QString ClassificationWidget::documentLabel(const QFileInfo& file, bool* include)
{
    const QString key = file.absoluteFilePath();
    // With no cache this is a default iterator that must not be dereferenced; the test of m_cache
    // below comes first for that reason.
    auto found = m_cache ? m_cache->constFind(key) : ClassifiedCache::const_iterator();
    ClassifiedDocument read;
    if (m_cache && found != m_cache->constEnd()) {
        read = *found;
    } else {
        read = readDocument(m_side, file);
        if (m_cache)
            m_cache->insert(key, read);
    }
    if (read.readable) {
        if (include)
            *include = !read.leftOut;
        if (!read.title.isEmpty())
            return read.title;
    }
    return fallbackLabel(file);
}

// Compares stored paths one by one, since two entries may show the same title.
QListWidgetItem* ClassificationWidget::itemOf(const QFileInfo& file) const
{
    const QString key = file.absoluteFilePath();
    for (int i = 0; i < m_files->count(); ++i)
        if (m_files->item(i)->data(kPathRole).toString() == key)
            return m_files->item(i);
    return nullptr;
}

// Keeps m_documents and the list widget in step: one item per file, duplicates ignored. The tick
// starts from the document's stored leftOut, and stays on when the file cannot be read.
void ClassificationWidget::addFile(const QFileInfo& file)
{
    if (m_documents.contains(file))
        return;
    m_documents.append(file);
    bool include = true;
    const QString label = documentLabel(file, &include);
    // Passing the list as parent also appends the item to it.
    auto* item = new QListWidgetItem(label, m_files);
    item->setToolTip(file.absoluteFilePath());
    item->setData(kPathRole, file.absoluteFilePath());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(include ? Qt::Checked : Qt::Unchecked);
}

void ClassificationWidget::addFiles(const QList<QFileInfo>& files)
{
    for (const QFileInfo& file : files)
        addFile(file);
}

void ClassificationWidget::removeFile(const QFileInfo& file)
{
    const int at = m_documents.indexOf(file);
    if (at < 0)
        return;
    m_documents.removeAt(at);
    // Deleting a QListWidgetItem also removes it from its list, and deleting null is harmless
    // should no item match.
    delete itemOf(file);
}

// Loads each file afresh and changes only the name and leftOut, so its other properties are kept.
// The unnamed column writes an empty name, which clears the rubric or type of its documents. A
// failure is noted and the loop moves on to the next file.
void ClassificationWidget::saveDocuments(QStringList* failed)
{
    const QString name = m_nameEdit->text();
    for (const QFileInfo& file : m_documents) {
        Document document(0, nullptr);
        if (!document.loadFile(file.absoluteFilePath(), 0)) {
            if (failed)
                failed->append(file.fileName());
            continue;
        }
        const QListWidgetItem* item = itemOf(file);
        // A document counts as included only if both the column's box and its own tick are on;
        // switching the column off leaves out all its documents, whatever their ticks say.
        const bool include = isEnabledForSummary() && item && item->checkState() == Qt::Checked;
        DocumentPropertiesData p = document.properties();
        p.*m_side.name = name;
        p.*m_side.leftOut = !include;
        document.setProperties(p);
        // Files whose properties did not change are not written again.
        if (document.isModified()) {
            WindowShell* shell = WindowShell::instance();
            // The shell's recent files are remembered before the write and put back after it, so
            // saving a whole collection does not show up in that list.
            const QVector<QString> recent = shell ? shell->recentFiles() : QVector<QString>();
            const bool written = document.writeFile(file.absoluteFilePath(), nullptr);
            if (shell)
                shell->setRecentFiles(recent);
            if (!written && failed)
                failed->append(file.fileName());
        }
        // The cached leftOut may now be out of date, so the next lookup has to read the file
        // again.
        if (m_cache)
            m_cache->remove(file.absoluteFilePath());
    }
}

// Only editing is blocked: a switched-off column keeps its name, which is still saved and listed,
// with the flag "0".
void ClassificationWidget::onCheckButton(bool on)
{
    m_nameEdit->setEnabled(on);
}

void ClassificationWidget::onRemoveButton()
{
    Q_EMIT close(this);
}

void ClassificationWidget::onNameChanged(const QString& text)
{
    // Updated before the signal, because the view's handler may compare or move columns by name().
    // textChanged fires on each edit, not just when editing ends.
    m_name = text;
    Q_EMIT nameChanged(this, text);
}

void ClassificationWidget::onFileDropped(const QFileInfo& file)
{
    addFile(file);
}

void ClassificationWidget::onFileDragged(const QFileInfo& file)
{
    removeFile(file);
}

// ---- Columns --------------------------------------------------------------------------------

ClassificationView::ClassificationView(const ClassificationSide& side, ClassifiedCache* cache, QHBoxLayout* layout,
    QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_cache(cache)
    , m_layout(layout)
{
    setLayout(layout);
}

void ClassificationView::addColumn(const QString& name, const QList<QFileInfo>& documents)
{
    // Created without a parent; adding it to the layout, which is already installed on this view,
    // makes the view its parent.
    auto* column = new ClassificationWidget(m_side, m_cache, name, documents);
    m_layout->addWidget(column);
    m_columns.append(column);
    connect(column, &ClassificationWidget::close, this, &ClassificationView::onRemoveColumn);
    connect(column, &ClassificationWidget::nameChanged, this, &ClassificationView::onNameChanged);
    column->nameEditor()->setFocus();
}

// Detaches a column at once but deletes it later. Hiding it keeps it from being painted until
// then, as it remains a child of the view. Callers must have copied or moved its files first.
void ClassificationView::takeColumn(ClassificationWidget* column)
{
    m_layout->removeWidget(column);
    m_columns.removeOne(column);
    column->hide();
    // The column may be inside its own signal: it goes once that returns.
    column->deleteLater();
}

// Removes a column and hands its documents to the first unnamed column left, or to the first
// column if there is none. With columns "A", "B" and an unnamed one, removing "A" moves its files
// to the unnamed one; with just "A" and "B", removing "B" moves them to "A".
void ClassificationView::onRemoveColumn(ClassificationWidget* column)
{
    // A column already taken out lives on until its deferred deletion, so a late signal from it is
    // ignored.
    if (!m_columns.contains(column))
        return;
    if (column->name().isEmpty()) {
        int unnamed = 0;
        for (ClassificationWidget* c : m_columns)
            unnamed += c->name().isEmpty() ? 1 : 0;
        // The only unnamed column stays, as it collects the documents without a name; further
        // ones, made with the add button, can go.
        if (unnamed == 1)
            return;
    }
    if (m_columns.size() == 1)
        return; // the documents would have nowhere to go
    // Copied before the column is taken out, and target is chosen afterwards so that it cannot be
    // the column being removed.
    const QList<QFileInfo> documents = column->files();
    takeColumn(column);
    ClassificationWidget* target = m_columns.first();
    for (ClassificationWidget* c : m_columns) {
        if (c->name().isEmpty()) {
            target = c;
            break;
        }
    }
    target->addFiles(documents);
}

void ClassificationView::removeNamedColumns()
{
    // Iterates over a copy because onRemoveColumn shortens m_columns. The pointers stay valid
    // throughout, since removed columns are deleted only later. If there is no unnamed column, the
    // last named one remains and holds everything.
    const QList<ClassificationWidget*> columns = m_columns;
    for (ClassificationWidget* c : columns)
        if (!c->name().isEmpty())
            onRemoveColumn(c);
}

// Keeps column names unique by merging: when "B" is renamed to "A" and an "A" exists, B's files
// join that column and B disappears. Clearing a name merges the column into an unnamed one in the
// same way.
void ClassificationView::onNameChanged(ClassificationWidget* column, const QString& name)
{
    for (ClassificationWidget* other : m_columns) {
        if (other == column || other->name() != name)
            continue;
        other->addFiles(column->files());
        takeColumn(column);
        // Leaving here is required: takeColumn has changed the list this loop runs over.
        return;
    }
}

QStringList ClassificationView::names() const
{
    QStringList out;
    for (ClassificationWidget* c : m_columns)
        if (!c->name().isEmpty())
            out << c->name();
    return out;
}

// Must use the same filter and order as names(), because the two lists are matched by position:
// "A" on and "B" off give the names "A|B" and the flags "1|0".
QStringList ClassificationView::generationFlags() const
{
    QStringList out;
    for (ClassificationWidget* c : m_columns)
        if (!c->name().isEmpty())
            out << (c->isEnabledForSummary() ? QStringLiteral("1") : QStringLiteral("0"));
    return out;
}

void ClassificationView::saveDocuments(QStringList* failed)
{
    for (ClassificationWidget* c : m_columns)
        c->saveDocuments(failed);
}

// ---- Dialog ---------------------------------------------------------------------------------

ClassificationDialog::ClassificationDialog(const ClassificationSide& side, Document* summary, QWidget* parent)
    : QDialog(parent)
    , m_side(side)
    , m_summary(summary)
{
    setObjectName(QLatin1String(side.formName));
    setWindowModality(Qt::WindowModal);
    // Accepting or rejecting the dialog also deletes it, which is why the next dialog of the chain
    // is given parentWidget() as its parent and not this one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/resources/bitmaps/application.png")));
    setWindowTitle(WindowShell::text(side.titleKey));
    resize(720, 360);

    auto* vertical = new QVBoxLayout(this);
    vertical->setSpacing(6);
    vertical->setContentsMargins(6, 6, 6, 6);
    auto* headers = new QHBoxLayout;
    headers->setSpacing(0);
    auto* viewLayout = new QHBoxLayout;
    viewLayout->setSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    vertical->addLayout(headers);
    vertical->addLayout(viewLayout);
    vertical->addLayout(buttons);

    m_addButton = new QToolButton;
    m_addButton->setIcon(QIcon(QStringLiteral(":/resources/bitmaps/add.png")));
    m_addButton->setIconSize(QSize(24, 24));
    m_addButton->setAutoRaise(true);
    m_addButton->setText(QStringLiteral("..."));
    m_addButton->setToolTip(WindowShell::text(side.addTip));
    m_removeButton = new QToolButton;
    m_removeButton->setIcon(QIcon(QStringLiteral(":/resources/bitmaps/cancel.png")));
    m_removeButton->setIconSize(QSize(24, 24));
    m_removeButton->setAutoRaise(true);
    m_removeButton->setText(QStringLiteral("..."));
    m_removeButton->setToolTip(WindowShell::text(side.removeTip));
    m_cancelButton = new QPushButton(WindowShell::text("cancel_btn"));
    m_backButton = new QPushButton;
    m_forwardButton = new QPushButton;
    // Escape therefore triggers the back button instead of QDialog's plain reject.
    m_backButton->setShortcut(QKeySequence(Qt::Key_Escape));
    m_forwardButton->setDefault(true);
    m_forwardButton->setShortcut(QKeySequence(Qt::Key_Return));
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_forwardButton);

    QStringList names;
    QList<QList<QFileInfo>> columns;
    // Runs before the columns are built, so that the cache is already filled and the columns need
    // not load the files a second time for their labels.
    collectDocuments(m_summary ? m_summary->folderDocumentFiles() : QList<QFileInfo>(), &names, &columns);

    auto* columnsLayout = new QHBoxLayout;
    m_view = new ClassificationView(side, &m_cache, columnsLayout);
    // The scroll area does not resize its widget, so the layout itself keeps the view at its size
    // hint, letting it grow and shrink as columns come and go.
    columnsLayout->setSizeConstraint(QLayout::SetFixedSize);
    auto* scroll = new QScrollArea;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(false);
    scroll->setWidget(m_view);
    headers->addWidget(scroll);
    headers->setAlignment(Qt::AlignLeft);
    viewLayout->setAlignment(Qt::AlignLeft);
    for (int i = 0; i < names.size(); ++i)
        m_view->addColumn(names.at(i), columns.at(i));
    // There is always one list more than there are names; the last holds the documents without
    // one.
    m_view->addColumn(QString(), columns.last());
    // Each addColumn moved the focus to its name editor, so it is set back here once they are all
    // in place.
    m_forwardButton->setFocus();
}

void ClassificationDialog::collectDocuments(const QList<QFileInfo>& files, QStringList* names,
                                            QList<QList<QFileInfo>>* columns)
{
    // From here on columns holds one list more than names, with the unnamed list last. New lists
    // are therefore inserted just before the end, so that names[i] always belongs to columns[i].
    names->clear();
    columns->clear();
    columns->append(QList<QFileInfo>());
    const DocumentPropertiesData own = m_summary ? m_summary->properties() : DocumentPropertiesData();
    const QString stored = own.*m_side.list;
    // Splitting an empty string would yield one empty name, and with it a second unnamed column.
    if (!stored.isEmpty()) {
        *names = stored.split(QLatin1Char('|'));
        for (int i = 0; i < names->size(); ++i)
            columns->insert(columns->size() - 1, QList<QFileInfo>());
    }
    const QString self = m_summary ? m_summary->fileName() : QString();
    for (const QFileInfo& file : files) {
        // The summary lies in the folder it summarises and must not be sorted as one of its own
        // documents.
        if (file.absoluteFilePath() == self)
            continue;
        Document document(0, nullptr);
        // Files that cannot be read appear in no column, so saving does not touch them.
        if (!document.loadFile(file.absoluteFilePath(), 0))
            continue;
        const DocumentPropertiesData p = document.properties();
        m_cache.insert(file.absoluteFilePath(), { true, p.title, p.*m_side.leftOut });
        const QString name = p.*m_side.name;
        if (name.isEmpty()) {
            columns->last().append(file);
            continue;
        }
        int at = names->indexOf(name);
        if (at < 0) {
            // A name missing from a stored list gets its own column all
            // the same: going forward without edits then leaves the file
            // as it is, where the unnamed column would clear its name.
            names->append(name);
            // With names "A" and "B" there are three lists; a document named "C" inserts a list at
            // index 2, moving the unnamed one to 3, and at becomes 2.
            columns->insert(columns->size() - 1, QList<QFileInfo>());
            at = names->size() - 1;
        }
        (*columns)[at].append(file);
    }
}

// Writes the documents first, then the names and flags into the summary's properties, even if some
// documents failed. Failures are gathered over all columns and shown in a single message.
bool ClassificationDialog::saveAll()
{
    QStringList failed;
    m_view->saveDocuments(&failed);
    if (m_summary) {
        DocumentPropertiesData p = m_summary->properties();
        p.*m_side.list = m_view->names().join(QLatin1Char('|'));
        p.*m_side.flags = m_view->generationFlags().join(QLatin1Char('|'));
        m_summary->setProperties(p);
    }
    if (!failed.isEmpty()) {
        QString text = WindowShell::text("summary_documents_not_saved");
        text.replace(QStringLiteral("%1"), failed.join(QStringLiteral("\n")));
        // The callers have set the wait cursor, so an arrow is put over it while the message is
        // open and taken off afterwards.
        WindowShell::setArrowCursor();
        prompter().warning(parentWidget(), text);
        WindowShell::restoreCursor();
    }
    return true;
}

// ---- The two sides --------------------------------------------------------------------------

RubricDialog::RubricDialog(Document* summary, QWidget* parent)
    : ClassificationDialog(kRubricSide, summary, parent)
{
    m_backButton->setObjectName(QStringLiteral("summaryButton"));
    m_forwardButton->setObjectName(QStringLiteral("typesButton"));
    m_backButton->setText(QStringLiteral("< ") + WindowShell::text("summary_dialog"));
    m_forwardButton->setText(WindowShell::text("summary_dialog_types") + QStringLiteral(" >"));
    connect(m_addButton, &QToolButton::clicked, this, &RubricDialog::onNewRubricButton);
    connect(m_removeButton, &QToolButton::clicked, this, &RubricDialog::onRemoveRubricButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &RubricDialog::onCancelButtonClicked);
    connect(m_backButton, &QPushButton::clicked, this, &RubricDialog::onSummaryButtonClicked);
    connect(m_forwardButton, &QPushButton::clicked, this, &RubricDialog::onTypesButtonClicked);
}

void RubricDialog::onNewRubricButton()
{
    // The new column starts unnamed and empty; it enters the stored list only once it has been
    // given a name.
    m_view->addColumn(QString(), {});
}

void RubricDialog::onRemoveRubricButton()
{
    m_view->removeNamedColumns();
}

void RubricDialog::onCancelButtonClicked()
{
    reject();
}

// Goes back without saving, so changes made to the columns are dropped.
void RubricDialog::onSummaryButtonClicked()
{
    auto* next = new SummaryDialog(m_summary, parentWidget());
    next->show();
    reject();
}

// Saves the rubrics before moving on. The type dialog then loads the collection again for its own
// columns, which is why the wait cursor covers its construction as well.
void RubricDialog::onTypesButtonClicked()
{
    WindowShell::setWaitCursor();
    saveAll();
    auto* next = new TypeDialog(m_summary, parentWidget());
    WindowShell::restoreCursor();
    next->show();
    accept();
}

TypeDialog::TypeDialog(Document* summary, QWidget* parent)
    : ClassificationDialog(kTypeSide, summary, parent)
{
    m_backButton->setObjectName(QStringLiteral("rubricsButton"));
    m_forwardButton->setObjectName(QStringLiteral("okButton"));
    m_backButton->setText(QStringLiteral("< ") + WindowShell::text("summary_dialog_rubrics"));
    m_forwardButton->setText(WindowShell::text("ok_btn"));
    m_forwardButton->setIconSize(QSize(16, 16));
    connect(m_addButton, &QToolButton::clicked, this, &TypeDialog::onNewTypeButton);
    connect(m_removeButton, &QToolButton::clicked, this, &TypeDialog::onRemoveTypeButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &TypeDialog::onCancelButtonClicked);
    connect(m_backButton, &QPushButton::clicked, this, &TypeDialog::onRubricsButtonClicked);
    connect(m_forwardButton, &QPushButton::clicked, this, &TypeDialog::onOkButtonClicked);
}

void TypeDialog::onNewTypeButton()
{
    m_view->addColumn(QString(), {});
}

void TypeDialog::onRemoveTypeButton()
{
    m_view->removeNamedColumns();
}

void TypeDialog::onCancelButtonClicked()
{
    reject();
}

// Drops the type changes. The rubric dialog is built afresh from the files and the summary's
// properties, so it shows the rubrics saved on the way forward.
void TypeDialog::onRubricsButtonClicked()
{
    WindowShell::setWaitCursor();
    auto* previous = new RubricDialog(m_summary, parentWidget());
    WindowShell::restoreCursor();
    previous->show();
    reject();
}

// Ends the chain: the columns are saved first, so the summary's properties already hold the final
// type names and flags when buildSummary runs. The stored settings are passed on unclamped.
void TypeDialog::onOkButtonClicked()
{
    WindowShell::setWaitCursor();
    const SummarySettings settings = readSummarySettings(false);
    saveAll();
    if (m_summary)
        m_summary->buildSummary(settings.rows, settings.columns, settings.browse, settings.title);
    accept();
    WindowShell::restoreCursor();
}
