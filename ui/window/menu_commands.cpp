// The menus' commands: each hands over to the program, the window, the
// document or its core, with the guards and arguments the commands share.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextEdit>

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "ui/window/document.h"
#include "ui/window/folder_utils.h"
#include "ui/window/import_orbalt.h"
#include "ui/window/main_window.h"
#include "ui/window/menu_handler.h"
#include "ui/panels/action_dialog.h"
#include "ui/panels/document_properties.h"
#include "ui/panels/document_settings.h"
#include "ui/panels/page_appearance_dialog.h"
#include "ui/panels/summary_dialog.h"
#include "ui/view/figure_text_edit.h"
#include "ui/window/window_shell.h"

namespace {

// Load flags of a recent file: clear the parent-document stack, check the
// stored copy, add to the recent files.
constexpr int kOpenRecentFlags = 0x26;
// Revert flags.
constexpr int kRevertFlags = 5;
// The page's own action script kind.
constexpr int kPageScriptKind = 16;

// Gives the string a menu entry carries in its data, so one slot can serve a whole list of
// entries. sender() is null when the slot is called directly rather than by a signal; the cast
// then gives null and the result is empty, which the callers take as nothing chosen.
QString senderData(QObject* sender)
{
    QAction* action = qobject_cast<QAction*>(sender);
    return action ? action->data().toString() : QString();
}

} // namespace

void MenuHandler::newDocument()
{
    // Without a shell there is nobody to create the document, and the command does nothing.
    if (WindowShell* shell = WindowShell::instance())
        shell->createNewDocument();
}

void MenuHandler::openFile()
{
    if (WindowShell* shell = WindowShell::instance())
        shell->openDocumentDialog(m_window);
}

void MenuHandler::openFileRecent()
{
    const QString path = senderData(sender());
    WindowShell* shell = WindowShell::instance();
    if (!path.isEmpty() && shell)
        shell->openDocument(path, kOpenRecentFlags, m_window);
}

void MenuHandler::deleteRecentFilesList()
{
    if (WindowShell* shell = WindowShell::instance())
        shell->clearRecentFiles();
}

void MenuHandler::saveFile()
{
    if (m_document)
        m_document->saveFile();
}

void MenuHandler::saveasFile()
{
    if (m_document)
        m_document->saveasFile(false);
}

void MenuHandler::revertFile()
{
    if (m_document)
        m_document->revertFile(kRevertFlags);
}

void MenuHandler::publishFile()
{
    // The chosen entry's data decides how the document is published; a missing document or an
    // empty key ends the command without a message.
    const QString key = senderData(sender());
    if (m_document && !key.isEmpty())
        m_document->publishFile(key);
}

void MenuHandler::publishCollection()
{
    // The key is all this command needs: it works on a folder, so unlike publishFile it does not
    // ask for an open document.
    QString key = senderData(sender());
    if (key.isEmpty())
        return;
    FolderJob job;
    job.folderKey = QStringLiteral("publishCollectionDir");
    job.fallbackKey = QStringLiteral("publishDir");
    job.chooserTitle = WindowShell::text("file_publish_collection_title");
    job.progressLabel = WindowShell::text("publishing_collection_progress");
    job.destinationSuffix = QStringLiteral("-published");
    job.matchSuffix = QStringLiteral(".vkdc");
    job.excludeSuffix = QStringLiteral(".vkd");
    job.copyOthers = true;
    // The job carries only a pointer to the local key, so the key may be read only until this slot
    // returns.
    job.userData = &key;
    runFolderJob(publishCollectionFile, job);
}

void MenuHandler::exportTexts()
{
    // The document is only a condition here: it must exist, but the shell is not handed it.
    WindowShell* shell = WindowShell::instance();
    if (m_document && shell)
        shell->exportCollectionTexts();
}

void MenuHandler::importTexts()
{
    WindowShell* shell = WindowShell::instance();
    if (m_document && shell)
        shell->importCollectionTexts();
}

void MenuHandler::importOrbaltFile()
{
    if (!m_document)
        return;
    // The dialog starts in the process's current directory and gives an empty path when the user
    // cancels.
    const QString path = QFileDialog::getOpenFileName(m_window, WindowShell::text("file_open_title"),
        QDir::currentPath(), QStringLiteral("Orbalt File (*.fig)"));
    if (path.isEmpty())
        return;
    // Moves the current directory to the chosen file's folder, so that the next dialog starts
    // there: picking /a/b/x.fig makes /a/b current. Only a shell whose settings fix the working
    // folder prevents this; with no shell the directory moves too. It holds for the whole process,
    // so relative paths used elsewhere follow it.
    WindowShell* shell = WindowShell::instance();
    if (!shell || !shell->settings().workingFolderFixed)
        QDir::setCurrent(QFileInfo(path).absolutePath());
    ImportOrbalt importer(m_window);
    importer.importFile(m_document, path);
}

void MenuHandler::convertOrbaltFolder()
{
    ImportOrbalt importer(m_window);
    FolderJob job;
    job.folderKey = QStringLiteral("convertOrbaltDir");
    job.chooserTitle = WindowShell::text("convert_orbalt_folder_title");
    job.progressLabel = WindowShell::text("converting_orbalt_folder_progress");
    job.destinationSuffix = QStringLiteral(" (Import Orbalt)");
    job.matchSuffix = QStringLiteral(".fig");
    job.excludeSuffix = QStringLiteral(".vkdc");
    job.copyOthers = false;
    // convertFile is passed as a plain function, so the importer reaches it through this pointer.
    // The importer is a local of this slot and must not be used after the slot returns.
    job.userData = &importer;
    runFolderJob(ImportOrbalt::convertFile, job);
}

void MenuHandler::printFile()
{
    if (m_document)
        m_document->print();
}

void MenuHandler::closeFile()
{
    // The window may refuse to close, for instance through its closeEvent. Once closed it deletes
    // itself along with this handler, so no work on members should be added after this call.
    if (m_window)
        m_window->close();
}

void MenuHandler::exportToScorm()
{
    // The package is written only once the properties dialog is accepted.
    if (!m_window || !m_document)
        return;
    // The local copy lets the callback capture the document pointer by value instead of the
    // handler. The document itself must still be alive when the callback runs.
    Document* document = m_document;
    documentPropertiesRun(m_document, m_window, [document] { document->exportScormFile(); });
}

void MenuHandler::exportImages()
{
    if (m_document)
        m_document->exportImages(QString());
}

void MenuHandler::docsettings()
{
    if (m_window && m_document)
        documentSettingsRun(m_document, m_window);
}

void MenuHandler::docproperties()
{
    if (m_window && m_document)
        documentPropertiesRun(m_document, m_window);
}

void MenuHandler::exit()
{
    if (WindowShell* shell = WindowShell::instance())
        shell->closeAllAndQuit();
}

// ---- Edit commands ----------------------------------------------------------------------------

QTextEdit* MenuHandler::textEditor() const
{
    // The figure's editor is a frame around its text edit.
    QWidget* widget = m_window ? m_window->textEditWidget() : nullptr;
    if (auto* figure = qobject_cast<FigureTextEdit*>(widget))
        return figure->inner();
    // No widget, or one of another kind, gives null here, so callers test the result before using
    // it.
    return qobject_cast<QTextEdit*>(widget);
}

bool MenuHandler::canUndo()
{
    if (!m_window || !m_document)
        return false;
    // While a text is being edited, the answer comes from the editor's own history and not from
    // the document's.
    if (editing()) {
        QTextEdit* editor = textEditor();
        // Undo stays available with no editor or with an empty one, because undo() can then still
        // end the editing. An editor opened on "abc" and not yet changed gives false; after one
        // typed letter it gives true.
        return !editor || editor->toPlainText().isEmpty() || editor->document()->isUndoAvailable();
    }
    return m_document->canUndo();
}

bool MenuHandler::canRedo()
{
    if (!m_window || !m_document)
        return false;
    if (editing()) {
        QTextEdit* editor = textEditor();
        return editor && editor->document()->isRedoAvailable();
    }
    return m_document->canRedo();
}

void MenuHandler::undo()
{
    if (!m_window || !m_document)
        return;
    if (editing()) {
        // The editor's own undo while it has steps; with none left the
        // undo ends the editing.
        if (auto* figure = qobject_cast<FigureTextEdit*>(m_window->textEditWidget())) {
            // The frame is asked for its own history and does its own undo here, instead of going
            // through textEditor() to the inner edit.
            if (figure->document()->isUndoAvailable())
                figure->undo();
            else
                m_document->stopTextEditing();
            return;
        }
        // Only an editor that is not a FigureTextEdit gets this far. If there is none at all, the
        // command ends the editing just as it does when no steps are left.
        QTextEdit* editor = textEditor();
        if (editor && editor->document()->isUndoAvailable())
            editor->undo();
        else
            m_document->stopTextEditing();
        return;
    }
    m_document->undo();
    // Refreshed after the step, since the step changes what can be undone and redone next.
    updateDocumentMenuItems();
}

void MenuHandler::redo()
{
    if (!m_window || !m_document)
        return;
    if (editing()) {
        // With nothing to redo, QTextEdit ignores the call. Unlike undo, redo never ends the
        // editing.
        if (QTextEdit* editor = textEditor())
            editor->redo();
        return;
    }
    m_document->redo();
    updateDocumentMenuItems();
}

void MenuHandler::cut()
{
    if (!m_window || !m_document)
        return;
    if (editing()) {
        if (QTextEdit* editor = textEditor())
            editor->cut();
        return;
    }
    // The copy must come first, because the delete key then removes the selection it reads. The
    // removal goes through the same key press as deleteSelection, so both commands delete alike.
    // The changes are handed out before the menu entries are refreshed, so that the entries are
    // judged on the new state.
    doc_copy_selection(m_document->record());
    doc_key_press(m_document->record(), ENGINE_KEY_DELETE, 0);
    m_document->dispatchChanges();
    updateDocumentMenuItems();
}

void MenuHandler::copy()
{
    if (!m_window || !m_document)
        return;
    if (editing()) {
        if (QTextEdit* editor = textEditor())
            editor->copy();
        return;
    }
    doc_copy_selection(m_document->record());
    updateDocumentMenuItems();
}

void MenuHandler::copyPage()
{
    // Copying a page has no counterpart inside a text, so the command does nothing while one is
    // being edited.
    if (!m_window || !m_document || editing())
        return;
    doc_copy_page(m_document->record());
    updateDocumentMenuItems();
}

void MenuHandler::paste()
{
    if (!m_window || !m_document)
        return;
    if (editing()) {
        if (QTextEdit* editor = textEditor())
            editor->paste();
        return;
    }
    doc_paste(m_document->record(), 0);
    m_document->dispatchChanges();
    updateDocumentMenuItems();
}

void MenuHandler::pasteDynamic()
{
    // Also ignored during text editing; only the plain paste is passed on to the editor.
    if (!m_window || !m_document || editing())
        return;
    doc_paste_dynamic(m_document->record());
    m_document->dispatchChanges();
    updateDocumentMenuItems();
}

void MenuHandler::deleteSelection()
{
    if (!m_window || !m_document)
        return;
    if (editing()) {
        // textCursor() returns a copy, but a copy edits the same text document, so the removal
        // takes effect without setting the cursor back. With nothing selected it does nothing.
        if (QTextEdit* editor = textEditor())
            editor->textCursor().removeSelectedText();
        return;
    }
    doc_key_press(m_document->record(), ENGINE_KEY_DELETE, 0);
    m_document->dispatchChanges();
    updateDocumentMenuItems();
}

void MenuHandler::selectAll()
{
    if (!m_window || !m_document)
        return;
    if (editing()) {
        if (QTextEdit* editor = textEditor())
            editor->selectAll();
        return;
    }
    DocRecord* core = m_document->record();
    // Only the current layer is passed, so the command does not reach across the other layers.
    doc_select_layer_objects(core, doc_current_layer(core));
    m_document->dispatchChanges();
    updateDocumentMenuItems();
}

void MenuHandler::selectLanguage()
{
    const QString language = senderData(sender());
    WindowShell* shell = WindowShell::instance();
    if (!language.isEmpty() && shell)
        shell->setLanguage(language);
}

// ---- Arrangement ------------------------------------------------------------------------------

// The arrangement commands hand their change out at once, as the other
// commands do: left to the next tick, the figure, the undo entry and the
// arrangement entries showed the state before the command meanwhile, and
// an undo pressed right after it found its entry still disabled.
void MenuHandler::alignWith(int mode)
{
    if (!m_document)
        return;
    doc_align_selection(m_document->record(), mode);
    m_document->dispatchChanges();
}

// The numbers are the core's alignment modes and do not follow one pattern: vertical is 5 and
// horizontal 6 for aligning, while distributing uses 8 for vertical and 7 for horizontal.
void MenuHandler::alignTop() { alignWith(1); }
void MenuHandler::alignBottom() { alignWith(2); }
void MenuHandler::alignLeft() { alignWith(3); }
void MenuHandler::alignRight() { alignWith(4); }
void MenuHandler::alignVertically() { alignWith(5); }
void MenuHandler::alignHorizontally() { alignWith(6); }
void MenuHandler::distributeVertically() { alignWith(8); }
void MenuHandler::distributeHorizontally() { alignWith(7); }

void MenuHandler::sendToFront()
{
    if (!m_document)
        return;
    doc_change_z_order(m_document->record(), 1);
    m_document->dispatchChanges();
}

void MenuHandler::sendToBack()
{
    if (!m_document)
        return;
    doc_change_z_order(m_document->record(), 2);
    m_document->dispatchChanges();
}

void MenuHandler::swapHorizontally()
{
    if (!m_document)
        return;
    // Uses the same direction numbers as aligning: 6 for horizontal, 5 for vertical.
    doc_swap_selection(m_document->record(), 6);
    m_document->dispatchChanges();
}

void MenuHandler::swapVertically()
{
    if (!m_document)
        return;
    doc_swap_selection(m_document->record(), 5);
    m_document->dispatchChanges();
}

void MenuHandler::scatter()
{
    if (!m_document)
        return;
    DocRecord* core = m_document->record();
    // One command works both ways. The present state is tested first, so a scattered selection is
    // put back, and another is scattered only when the core allows it. If neither applies, nothing
    // is asked of the core, though pending changes are still handed out.
    if (doc_is_scattered(core))
        doc_unscatter(core, 1);
    else if (doc_can_scatter(core))
        doc_scatter(core, 1);
    m_document->dispatchChanges();
}

// ---- Page -------------------------------------------------------------------------------------

void MenuHandler::lockElevation(bool b)
{
    if (m_document)
        m_document->setPageElevationLocked(b);
}

void MenuHandler::lockAzimuth(bool b)
{
    if (m_document)
        m_document->setPageAzimuthLocked(b);
}

void MenuHandler::viewFromTop()
{
    if (m_document)
        m_document->animateView(0.0, 90.0, 500.0);
}

void MenuHandler::resetTimers()
{
    if (m_document)
        m_document->resetTimers();
}

void MenuHandler::limitMoveOnPage(bool b)
{
    if (!m_document)
        return;
    page_set_move_on_page(m_document->record(), b ? 1 : 0);
    m_document->dispatchChanges();
}

void MenuHandler::changeHasStylePaletteState(bool b)
{
    // Changes are handed out only when the setter returns exactly 1; with any other result the
    // command ends there.
    if (m_document && page_set_style_palette(m_document->record(), b ? 1 : 0) == 1)
        m_document->dispatchChanges();
}

void MenuHandler::changeCalcSettableMode(bool b)
{
    if (m_document && page_set_calculator_settable(m_document->record(), b ? 1 : 0))
        m_document->dispatchChanges();
}

void MenuHandler::appearance()
{
    // The dialog frees itself once closed.
    if (m_window && m_document)
        (new PageAppearanceDialog(m_document, m_window))->exec();
}

void MenuHandler::runPageActionDialog(const QString& text)
{
    // The script is a local and show() does not wait for the user, so the dialog outlives it. The
    // dialog may use the pointer only until this function returns.
    const ActionScript script(kPageScriptKind, text);
    auto* dialog = new ActionDialog(m_document, 0, &script, true, m_window);
    // Since show() returns at once, the result arrives later through this signal. Passing this
    // handler as receiver also drops the connection if the handler goes first.
    connect(dialog, &QDialog::accepted, this, &MenuHandler::onAcceptedPageAction);
    dialog->show();
}

void MenuHandler::newPageAction()
{
    if (m_window && m_document)
        runPageActionDialog(ActionScript(kPageScriptKind).toText());
}

void MenuHandler::editPageAction()
{
    if (m_window && m_document)
        runPageActionDialog(m_document->pageScript());
}

void MenuHandler::onAcceptedPageAction()
{
    if (!m_document)
        return;
    // The accepted dialog is known only as the signal's sender, so this slot does nothing when
    // called directly.
    auto* dialog = qobject_cast<ActionDialog*>(sender());
    if (!dialog)
        return;
    const ActionScript script = dialog->script();
    // A script without one named command would run nothing: the page keeps
    // none rather than an empty shell.
    m_document->setPageScript(script.hasCommands() ? script.toText() : QString());
    m_document->dispatchChanges();
}

void MenuHandler::deletePageAction()
{
    // Removing the script means storing an empty one, the same value onAcceptedPageAction stores
    // for a script without commands.
    if (m_document)
        m_document->setPageScript(QString());
}

void MenuHandler::executePageAction()
{
    if (!m_document)
        return;
    DocRecord* core = m_document->record();
    page_run_action_script(core, doc_current_page_record(core));
}

// ---- Tools and help ---------------------------------------------------------------------------

void MenuHandler::appendSummary()
{
    // An untitled document and the translator profile get no summary; the command then does
    // nothing. The null test must stay first, as the other two call the document.
    if (!m_document || m_document->isUntitled() || m_document->profile() == DOC_PROFILE_TRANSLATOR)
        return;
    (new SummaryDialog(m_document, m_window))->show();
}

void MenuHandler::toggleTextView()
{
    if (m_window)
        m_window->toggleTextView();
}

void MenuHandler::setAllTextsToRTL()
{
    // Goes on only when the core reports 1 for the right-to-left orientation.
    if (!m_document || doc_get_rtl_orientation(m_document->record()) != 1)
        return;
    // The entry's data holds the direction as a boolean, so one slot can serve both directions.
    // Without a sending action the value is false.
    QAction* action = qobject_cast<QAction*>(sender());
    m_document->setAllTextsRtl(action && action->data().toBool());
}

void MenuHandler::showDocumentation()
{
    if (WindowShell* shell = WindowShell::instance())
        shell->showDocumentation();
}

void MenuHandler::showAbout()
{
    if (WindowShell* shell = WindowShell::instance())
        shell->showAbout();
}

void MenuHandler::toggleEditButtonsMode(bool on)
{
    if (m_document)
        m_document->setEditButtonsMode(on);
}

void MenuHandler::toggleFullScreen()
{
    if (m_window)
        m_window->toggleFullScreen();
}
