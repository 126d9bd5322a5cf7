#include "ui/window/menu_handler.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "document/vkd_doc.h"
#include "ui/view/edited_text_pending.h"
#include "ui/view/figure_text_edit.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/window_shell.h"

namespace {

// The sequence record state while a sequence captures steps.
constexpr uint32_t kSequenceCapturing = 2;

} // namespace

MenuHandler::MenuHandler(QObject* owner, MainWindow* window, Document* document)
    : m_owner(owner)
    , m_window(window)
    , m_document(document)
{
    m_fileMenu = new QMenu;
    m_fileMenu->menuAction()->setObjectName(QStringLiteral("file_menu"));
    m_fileMenu->addAction(addAction("file_new_menu", QKeySequence::New, &MenuHandler::newDocument));
    m_fileMenu->addAction(addAction("file_open_menu", QKeySequence::Open, &MenuHandler::openFile));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(addAction("file_save_menu", QKeySequence::Save, &MenuHandler::saveFile));
    m_fileMenu->addAction(addAction("file_saveas_menu", QKeySequence(), &MenuHandler::saveasFile));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(addAction("file_close_menu", QKeySequence(Qt::CTRL + Qt::Key_W), &MenuHandler::closeFile));
    QAction* quit = addAction("file_exit_menu", QKeySequence(Qt::CTRL + Qt::Key_Q), &MenuHandler::exit);
    quit->setMenuRole(QAction::QuitRole);
    m_fileMenu->addAction(quit);

    m_editMenu = new QMenu;
    m_editMenu->menuAction()->setObjectName(QStringLiteral("edit_menu"));
    m_undoAction = addAction("edit_undo_menu", QKeySequence::Undo, &MenuHandler::undo);
    m_redoAction = addAction("edit_redo_menu", QKeySequence(), &MenuHandler::redo);
    m_redoAction->setShortcuts({ QKeySequence(Qt::CTRL + Qt::Key_Y), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z) });
    m_editMenu->addAction(m_undoAction);
    m_editMenu->addAction(m_redoAction);
    connect(m_editMenu, &QMenu::aboutToShow, this, &MenuHandler::updateEditMenu);
    if (m_document) {
        for (auto changed : { &Document::documentChanged, &Document::documentLoaded, &Document::profileChanged,
                 &Document::toolsChanged, &Document::selectionChanged, &Document::recordingStateChanged,
                 &Document::playingStateChanged })
            connect(m_document, changed, this, &MenuHandler::updateEditMenu);
    }
    updateEditMenu();
    if (WindowShell* app = WindowShell::instance())
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &MenuHandler::onLanguageChanged);
    onLanguageChanged();
}

MenuHandler::~MenuHandler()
{
    delete m_fileMenu;
    delete m_editMenu;
}

QAction* MenuHandler::addAction(const char* key, const QKeySequence& shortcut, void (MenuHandler::*slot)())
{
    QAction* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(key));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, slot);
    m_actions.append(action);
    return action;
}

void MenuHandler::fillMenuBar(QMenuBar* bar)
{
    if (!bar)
        return;
    bar->addMenu(m_fileMenu);
    bar->addMenu(m_editMenu);
}

QAction* MenuHandler::action(const QString& key) const
{
    for (QAction* candidate : m_actions)
        if (candidate->objectName() == key)
            return candidate;
    return nullptr;
}

void MenuHandler::onLanguageChanged()
{
    m_fileMenu->setTitle(WindowShell::text("file_menu"));
    m_editMenu->setTitle(WindowShell::text("edit_menu"));
    for (QAction* action : qAsConst(m_actions))
        action->setText(WindowShell::text(action->objectName().toLatin1().constData()));
}

void MenuHandler::newDocument()
{
    if (WindowShell* app = WindowShell::instance())
        app->createNewDocument();
}

void MenuHandler::openFile()
{
    if (WindowShell* app = WindowShell::instance())
        app->openDocumentDialog(m_window);
}

void MenuHandler::saveFile()
{
    if (m_document)
        m_document->saveFile();
}

void MenuHandler::saveasFile()
{
    if (m_document)
        m_document->saveasFile();
}

void MenuHandler::closeFile()
{
    if (m_window)
        m_window->close();
}

void MenuHandler::exit()
{
    if (WindowShell* app = WindowShell::instance())
        app->closeAllAndQuit();
}

void MenuHandler::updateEditMenu()
{
    DocRecord* core = m_document ? m_document->record() : nullptr;
    const bool busy = doc_get_sequence_record_state(core) == kSequenceCapturing || doc_get_sequence_play_state(core) != 0;
    m_editMenu->setEnabled(!busy);
    const bool history = doc_undo_active(core) == 1;
    m_undoAction->setVisible(history);
    m_redoAction->setVisible(history);
    m_undoAction->setEnabled(!busy && canUndo());
    m_redoAction->setEnabled(!busy && canRedo());
}

bool MenuHandler::canUndo() const
{
    return m_document && m_document->canUndo();
}

bool MenuHandler::canRedo() const
{
    return m_document && m_document->canRedo();
}

void MenuHandler::undo()
{
    if (!m_document)
        return;
    // While the in-place editor has the focus the undo is its own; with
    // nothing left to undo there it ends the editing.
    FigureTextEdit* editor = m_window ? qobject_cast<FigureTextEdit*>(m_window->textEditWidget()) : nullptr;
    if (editor && editor->hasFocus()) {
        if (editor->document()->isUndoAvailable())
            editor->undo();
        else
            endTextEditing(m_document);
        return;
    }
    m_document->undo();
    updateEditMenu();
}

void MenuHandler::redo()
{
    if (!m_document)
        return;
    m_document->redo();
    updateEditMenu();
}

void MenuHandler::toggleTextView()
{
    if (m_window)
        m_window->toggleTextView();
}

void MenuHandler::toggleEditButtonsMode(bool)
{
}

void MenuHandler::toggleFullScreen()
{
    if (m_window)
        m_window->toggleFullScreen();
}
