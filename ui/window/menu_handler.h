// The menus of a document window. For now the File menu (new, open, save,
// save as, close, quit) and the Edit menu's undo and redo; the other menus,
// the profile groups and the other commands' states come with the menus'
// own work.
#pragma once

#include <QObject>

class Document;
class MainWindow;
class QAction;
class QMenu;
class QMenuBar;

class MenuHandler : public QObject {
    Q_OBJECT
public:
    // The menus of window and its document (both not owned; both null for
    // a handler without window). owner is kept for the commands that
    // parent their actions to it.
    MenuHandler(QObject* owner, MainWindow* window, Document* document);
    ~MenuHandler() override;

    // Puts the menus into bar (nothing for null).
    void fillMenuBar(QMenuBar* bar);
    // The command of that translation key, or null.
    QAction* action(const QString& key) const;

public Q_SLOTS:
    // Undo and redo show while the document keeps an undo history and are
    // enabled by its steps; the whole menu is disabled while a sequence is
    // recorded or played. Run as the menu opens and at every change of the
    // document, so that the shortcuts follow with the menu never opened.
    void updateEditMenu();
    void onLanguageChanged();
    void newDocument();
    void openFile();
    void saveFile();
    void saveasFile();
    void closeFile();
    void exit();
    // Whether the window's document has a step to take back (to do again);
    // false without a document.
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    void toggleTextView();
    // Switches the edit-buttons mode of the tool bar (nothing yet: the mode
    // comes with tool selection).
    void toggleEditButtonsMode(bool on);
    void toggleFullScreen();
    // The current page's script in the action dialog: a new one with the
    // page's default event, or the stored one to edit; accepted, a script
    // with commands replaces the page's, one without removes it.
    void newPageAction();
    void editPageAction();
    void onAcceptedPageAction();
    void deletePageAction();

private:
    void openPageActionDialog(const QString& text);

    QAction* addAction(const char* key, const QKeySequence& shortcut, void (MenuHandler::*slot)());

    QObject* m_owner = nullptr;
    MainWindow* m_window = nullptr;
    Document* m_document = nullptr;
    QMenu* m_fileMenu = nullptr; // owned: menus have no parent widget
    QMenu* m_editMenu = nullptr; // owned
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QList<QAction*> m_actions;
};
