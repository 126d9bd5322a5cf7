// Files dragged from the desktop onto a main window: a document opens, a
// figure of the older product is imported into this document, and images
// and 3D models join the document's media.
#include "ui/window/main_window.h"
#include "ui/window/main_window_drops.h"

#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "ui/window/import_orbalt.h"
#include "ui/window/window_shell.h"

namespace {

// Windows opened with this option take no drops at all.
constexpr int kRefusesDrops = 0x20;
// Open as a document of its own, remembered among the recent files.
constexpr int kDropLoadFlags = 0x37;

std::function<bool(const QString&)>& documentOpenerForTesting()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}

bool figureImportEnabled()
{
    const WindowShell* shell = WindowShell::instance();
    return shell && shell->settings().figureImportEnabled;
}

// The local plain files the drag names, in order.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (info.exists() && info.isFile())
            files << path;
    }
    return files;
}

}  // namespace

// The side panels are built at their first opening: a window that can show
// them takes media even before the user opened them.
bool MainWindow::canTakeMedia() const
{
    return m_mediaDock || m_attributesTabButton;
}

DropKind dropKind(const QString& path, bool figureImport, bool mediaPanel)
{
    if (path.endsWith(QLatin1String(".vkdc"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".vkd"), Qt::CaseInsensitive))
        return DropKind::Document;
    if (figureImport && path.endsWith(QLatin1String(".fig"), Qt::CaseInsensitive))
        return DropKind::Figure;
    if (mediaPanel && dropMediaFileKind(path) != 0)
        return DropKind::Media;
    return DropKind::None;
}

void setDropDocumentOpenerForTesting(std::function<bool(const QString&)> opener)
{
    documentOpenerForTesting() = std::move(opener);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (windowOptions() & kRefusesDrops) {
        event->ignore();
        return;
    }
    const bool figures = figureImportEnabled();
    for (const QString& path : droppedFiles(event->mimeData())) {
        if (dropKind(path, figures, canTakeMedia()) != DropKind::None) {
            event->acceptProposedAction();
            event->setDropAction(Qt::CopyAction);
            return;
        }
    }
    event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const bool figures = figureImportEnabled();
    QStringList media;
    for (const QString& path : droppedFiles(event->mimeData())) {
        const DropKind kind = dropKind(path, figures, canTakeMedia());
        if (kind == DropKind::Document) {
            if (documentOpenerForTesting())
                documentOpenerForTesting()(path);
            else if (WindowShell* shell = WindowShell::instance())
                shell->openDocument(path, kDropLoadFlags, this);
            media.clear();
            break;
        }
        if (kind == DropKind::Figure) {
            ImportOrbalt importer(this);
            importer.importFile(m_document, path);
        } else if (kind == DropKind::Media) {
            media << path;
        }
    }
    if (!media.isEmpty())
        buildSidePanels();
    if (!media.isEmpty() && m_mediaDock && addDroppedMedia(m_mediaDock->widget(), media) > 0) {
        if (m_mediaDock->isHidden())
            toggleAttributesView();
        m_mediaDock->raise();
    }
    event->acceptProposedAction();
}
