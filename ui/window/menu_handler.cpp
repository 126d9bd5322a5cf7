#include "ui/window/menu_handler.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/window_shell.h"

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
    if (WindowShell* app = WindowShell::instance())
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &MenuHandler::onLanguageChanged);
    onLanguageChanged();
}

MenuHandler::~MenuHandler()
{
    delete m_fileMenu;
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
    if (bar)
        bar->addMenu(m_fileMenu);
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
