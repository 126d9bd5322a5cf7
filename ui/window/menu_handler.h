// The menus of a document window. For now the File menu only (new, open,
// save, save as, close, quit); the other menus, the profile groups and the
// commands' states come with the menus' own work.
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
    void onLanguageChanged();
    void newDocument();
    void openFile();
    void saveFile();
    void saveasFile();
    void closeFile();
    void exit();
    void toggleTextView();
    // Switches the edit-buttons mode of the tool bar (nothing yet: the mode
    // comes with tool selection).
    void toggleEditButtonsMode(bool on);
    void toggleFullScreen();

private:
    QAction* addAction(const char* key, const QKeySequence& shortcut, void (MenuHandler::*slot)());

    QObject* m_owner = nullptr;
    MainWindow* m_window = nullptr;
    Document* m_document = nullptr;
    QMenu* m_fileMenu = nullptr; // owned: menus have no parent widget
    QList<QAction*> m_actions;
};
