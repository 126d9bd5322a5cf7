// Summary pages: the collection in the document's folder tree gathered
// into one request for the core, which lays out the pages.
#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QSettings>

#include <vector>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/folder_utils.h"
#include "ui/window/window_shell.h"

namespace {

// Texts that stay alive while the request points at them.
struct TextColumn {
    // Owns the UTF-8 copies. The pointers handed out by data() lead into these arrays, so the
    // column has to outlive the request that uses them.
    std::vector<QByteArray> bytes;
    std::vector<const char*> pointers;
    void append(const QString& text) { bytes.push_back(text.toUtf8()); }
    // Rebuilds the pointer table from scratch at each call, so it is to be called after the last
    // append: a text added later is counted by size() but missing from a table already handed out.
    // An empty column gives a null pointer.
    const char* const* data()
    {
        pointers.clear();
        for (const QByteArray& b : bytes)
            pointers.push_back(b.constData());
        return pointers.empty() ? nullptr : pointers.data();
    }
    int size() const { return int(bytes.size()); }
};

} // namespace

// Loads each other document of the folder in turn, takes a snapshot of its page into this
// document's media, and collects its title, rubric, type and relative path in parallel columns.
// The core then receives them as one request. Returns true only when the core answers 1; a
// cancelled run or a folder with no usable document gives false.
bool Document::buildSummary(int rows, int columns, bool browse, bool title)
{
    // Leaves before the wait cursor is set. Past this point there is no early return, so the
    // restoreCursor at the end always matches.
    if (isUntitled() || rows < 1 || columns < 1)
        return false;
    WindowShell::setWaitCursor();
    deselectAll();
    setPointerTool();
    stopSounds(false);

    QScopedPointer<QProgressDialog> progress(
        newRunProgress(WindowShell::text("summary_dialog_progress"), 1, m_parentWindow));

    const DocumentPropertiesData own = properties();
    // Splitting an empty string would give a list with one empty name, hence the test; "A|B" gives
    // two rubrics.
    QStringList rubrics = own.rubricList.isEmpty() ? QStringList() : own.rubricList.split(QLatin1Char('|'));
    QStringList types = own.typeList.isEmpty() ? QStringList() : own.typeList.split(QLatin1Char('|'));
    // Must be noted before the loop, which adds to both lists. A list the document declares itself
    // is kept as it is; an empty one is filled with the names found, in the order of discovery.
    const bool rubricsFixed = !rubrics.isEmpty();
    const bool typesFixed = !types.isEmpty();

    WindowShell* shell = WindowShell::instance();
    const int scale = shell ? shell->settings().snapshotScale : 50;
    const QString method = shell ? shell->settings().snapshotMethod : QStringLiteral("smooth");
    const int shadow = shell ? shell->settings().snapshotShadowOffset : 10;
    const QString folder = directoryPath();
    const QList<QFileInfo> files = findDocumentFiles(folder);
    // A maximum of 0 would turn the dialog into a busy indicator without progress.
    progress->setMaximum(qMax(1, files.size()));
    // The media folder setting and the recent files are noted here and put back after the loop, so
    // that loading the collection leaves no trace in either.
    const QVariant mediaDir = QSettings().value(QStringLiteral("mediaDir"));
    const QVector<QString> recent = shell ? shell->recentFiles() : QVector<QString>();
    gotoPage(1);

    // These columns and vectors run in parallel: entry i of each describes the same document. They
    // are filled together, and only once the snapshot has been stored.
    TextColumn snapshots, paths, titles, docRubrics, docTypes;
    std::vector<int32_t> rubricShown, typeShown, rubricIndex;
    const QString self = QFileInfo(fileName()).absoluteFilePath();
    bool cancelled = false;
    int done = 0;
    for (const QFileInfo& file : files) {
        if (file.absoluteFilePath() == self)
            continue;
        {
            // The inner block destroys the loaded document before progress is shown and events are
            // processed, so only one of the collection is open at a time.
            Document other(0, nullptr);
            if (other.loadFile(file.absoluteFilePath(), 0)) {
                const DocumentPropertiesData data = other.properties();
                // Passes over a document whose rubric is both generated and filled in. One marked
                // as generated but with an empty rubric still takes part.
                if (!(data.rubricGeneration && !data.rubric.isEmpty())) {
                    const QImage snapshot = other.pageSnapshot(scale, method, shadow);
                    char name[40] = "";
                    if (addMediaImage(snapshot, 1, name, file.fileName())) {
                        QString shown = data.title;
                        if (shown.isEmpty())
                            shown = file.fileName().left(file.fileName().size() - 5);
                        if (!rubricsFixed && !data.rubric.isEmpty() && !rubrics.contains(data.rubric))
                            rubrics << data.rubric;
                        if (!typesFixed && !data.type.isEmpty() && !data.typeGeneration && !types.contains(data.type))
                            types << data.type;
                        titles.append(shown);
                        docRubrics.append(data.rubric);
                        docTypes.append(data.type);
                        rubricShown.push_back(data.rubricGeneration ? 0 : 1);
                        typeShown.push_back(data.typeGeneration ? 0 : 1);
                        // With a declared list "A|B", a document of rubric "C" gets -1, as does
                        // one without a rubric: it stays in the summary but belongs to no entry of
                        // the list.
                        rubricIndex.push_back(data.rubric.isEmpty() ? -1 : int32_t(rubrics.indexOf(data.rubric)));
                        paths.append(QDir(folder).relativeFilePath(file.absoluteFilePath()));
                        snapshots.append(QString::fromLatin1(name));
                    }
                }
            }
        }
        progress->setValue(++done);
        QApplication::processEvents();
        if (progress->wasCanceled()) {
            // Leaves only the loop: the settings, the dialog and the cursor are still put back
            // below.
            cancelled = true;
            break;
        }
    }

    char buttonName[40] = "";
    const QImage button = shell ? shell->image(QStringLiteral("objects/button_type")) : QImage();
    if (!button.isNull())
        addMediaImage(button, 1, buttonName, QStringLiteral("button_type.png"));
    // An invalid value means the key was absent, so it is removed rather than written back empty.
    if (mediaDir.isValid())
        QSettings().setValue(QStringLiteral("mediaDir"), mediaDir);
    else
        QSettings().remove(QStringLiteral("mediaDir"));
    if (shell)
        shell->setRecentFiles(recent);

    bool built = false;
    if (!cancelled && paths.size() > 0 && paths.size() == snapshots.size()) {
        TextColumn rubricNames, typeNames;
        for (const QString& r : rubrics)
            rubricNames.append(r);
        for (const QString& t : types)
            typeNames.append(t);
        // Documents per rubric: the indexes 0, 1, 0, -1 over two rubrics give the counts 2 and 1.
        // Rubrics are only ever appended, so an index taken early in the loop still points at the
        // same name.
        std::vector<int32_t> perRubric(size_t(rubrics.size()), 0);
        for (int32_t index : rubricIndex)
            if (index >= 0)
                ++perRubric[size_t(index)];
        // The request only borrows its pointers. The columns behind them live until after the call
        // to the core, and nothing is appended once data() has been taken.
        SummaryRequest request = {};
        request.rows = rows;
        request.columns = columns;
        request.browse = browse ? 1 : 0;
        request.titles = title ? 1 : 0;
        request.right_to_left = isRightToLeft() ? 1 : 0;
        request.rubric_count = rubricNames.size();
        request.type_count = typeNames.size();
        request.document_count = paths.size();
        request.picture_names = snapshots.data();
        request.files = paths.data();
        request.rubric_names = rubricNames.data();
        request.type_names = typeNames.data();
        request.document_titles = titles.data();
        request.document_notes = docRubrics.data();
        request.type_labels = docTypes.data();
        request.document_numbers = rubricShown.data();
        request.show_type = typeShown.data();
        request.rubric_sizes = perRubric.empty() ? nullptr : perRubric.data();
        request.rubric_of = rubricIndex.data();
        request.type_button_picture = buttonName;
        built = doc_append_summary(record(), &request) == 1;
        setTooltipsEnabled(false);
        // The loop passes over this document without counting it, so the bar may still be short of
        // its maximum.
        progress->setValue(progress->maximum());
    }
    progress->close();
    dispatchChanges();
    WindowShell::restoreCursor();
    return built;
}
