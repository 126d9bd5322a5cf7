// Every menu command of the program: one QAction per command, named by its
// translation key, grouped by the document profiles that show it, placed
// into a menu bar and kept enabled, checked, shown and titled from one
// document's state. The program's own handler has neither window nor
// document; each window's handler is bound to both.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <string_view>
#include <unordered_map>

struct DocArrangeAnswers;

class Document;
class MainWindow;
class QAction;
class QActionGroup;
class QKeySequence;
class QMenu;
class QMenuBar;
class QTextEdit;

class MenuHandler : public QObject {
    Q_OBJECT
public:
    // The groups, by the profiles that show their actions.
    enum Group { CreatorGroup, AuthoringGroup, TranslatingGroup, NonPlayerGroup, CommonGroup, NoGroup };

    // The commands of window and its document (both not owned; both null
    // for the program's own handler). owner parents the per-key publish
    // actions and the text-view switch.
    MenuHandler(QObject* owner, MainWindow* window, Document* document);
    ~MenuHandler() override;

    // Fills bar with the menus the program's mode allows, then titles and
    // shows them (nothing for null).
    void buildMenuBar(QMenuBar* bar);
    // The command whose slot has this name ("alignTop"), the first one
    // when several share it; null when none exists.
    QAction* actionFor(const char* slot) const;
    // The first command under this translation key, or null.
    QAction* action(const QString& key) const;
    // The menu under this key ("file_menu", "swap_menu"), or null.
    QMenu* menu(const QString& key) const;
    // The per-key publish actions and the per-key collection-publish
    // actions (empty with exactly one document key).
    const QList<QAction*>& publishActions() const { return m_publishActions; }
    const QList<QAction*>& collectionActions() const { return m_collectionActions; }
    // The separators whose visibility follows the profile: settings,
    // languages, first and second page separators.
    QAction* settingsSeparator() const { return m_settingsSeparator; }
    QAction* languagesSeparator() const { return m_languagesSeparator; }
    QAction* pageSeparator(int which) const { return which == 1 ? m_pageSeparator1 : m_pageSeparator2; }

public Q_SLOTS:
    void updateDocumentMenuItems();
    void updateFileMenu();
    void updateEditMenu();
    void updateArrangementMenu();
    void updatePageMenu();
    void updateToolMenu();
    void updateHelpMenu();
    void onAcceptedPageAction();
    void onLanguageChanged();
    void onProfileChanged();
    void newDocument();
    void openFile();
    void openFileRecent();
    void revertFile();
    void saveFile();
    void saveasFile();
    void deleteRecentFilesList();
    void publishFile();
    void publishCollection();
    void exportTexts();
    void importTexts();
    void importOrbaltFile();
    void convertOrbaltFolder();
    void printFile();
    void closeFile();
    void exportToScorm();
    void exportImages();
    void docsettings();
    void docproperties();
    void exit();
    // Whether a step can be taken back (done again): the in-place text
    // editor's while it edits, else the document's; false without a window
    // or a document.
    bool canUndo();
    bool canRedo();
    void undo();
    void redo();
    void cut();
    void copy();
    void copyPage();
    void paste();
    void pasteDynamic();
    void deleteSelection();
    void selectAll();
    void selectLanguage();
    void alignTop();
    void alignBottom();
    void alignLeft();
    void alignRight();
    void alignVertically();
    void alignHorizontally();
    void distributeVertically();
    void distributeHorizontally();
    void sendToFront();
    void sendToBack();
    void swapHorizontally();
    void swapVertically();
    void scatter();
    void lockElevation(bool b);
    void lockAzimuth(bool b);
    void viewFromTop();
    void resetTimers();
    void limitMoveOnPage(bool b);
    void changeHasStylePaletteState(bool b);
    void changeCalcSettableMode(bool b);
    void appearance();
    void newPageAction();
    void editPageAction();
    void deletePageAction();
    void executePageAction();
    void appendSummary();
    void toggleTextView();
    void setAllTextsToRTL();
    void showDocumentation();
    void showAbout();
    void toggleEditButtonsMode(bool on);
    void toggleFullScreen();
    // While set, every update treats the handler as having no document;
    // exit and about stay usable only while it is clear.
    void setDisabled(bool b);

private:
    struct Entry {
        QAction* action;
        const char* slot;
    };
    QAction* addAction(const char* key, const QKeySequence& shortcut, Group group, const char* slot,
        void (MenuHandler::*run)());
    QAction* addCheckable(const char* key, Group group, const char* slot, void (MenuHandler::*run)(bool));
    QMenu* addMenu(const char* key, Group group);
    void addEntry(QAction* action, const char* slot);
    void createActions();
    void createPublishActions();
    void fillFileMenu(bool player);
    void fillEditMenu(bool player);
    void fillArrangementMenu();
    void fillPageMenu();
    void fillToolsMenu();
    void fillHelpMenu(bool player);
    void rebuildRecentFiles();
    void rebuildLanguages();
    // What the edit items leave to the menu's update: the paste with
    // links, offered or not, and the keys of the two paste entries' texts.
    struct EditItems {
        bool pasteDynamic = false;
        const char* pasteText = "edit_paste_menu";
        const char* pasteDynamicText = "edit_paste_dynamic_menu";
    };
    EditItems updateEditItems(bool active, bool editing);
    // Gives the action the text of `key` unless *shown says it has it: the
    // edit menu's update runs on every change of the document, and its
    // texts change seldom.
    void setTextOfKey(QAction* action, const char* key, const char** shown);
    bool active() const;
    bool editing() const;
    // The text edit of the in-place editor, null while none shows.
    QTextEdit* textEditor() const;
    bool busy() const;
    int profile() const;
    void alignWith(int mode);
    const DocArrangeAnswers& arrangeAnswers();
    void forgetArrangeAnswers();
    void runPageActionDialog(const QString& script);

    // The keys whose texts the paste entries show (null: read anew).
    const char* m_pasteKey = nullptr;
    const char* m_pasteDynamicKey = nullptr;
    QObject* m_owner = nullptr;
    MainWindow* m_window = nullptr;
    Document* m_document = nullptr;
    bool m_disabled = false;
    bool m_languagesAside = false;
    QList<QActionGroup*> m_groups;
    QList<Entry> m_entries;
    QList<QMenu*> m_menus; // owned: menus have no parent widget
    // The first entry of each slot (keyed by the entry's own slot name,
    // which lives as long as the entry) and the first menu of each key: the
    // menus are brought up to date on every change of the document (each
    // step of a drag), asking for dozens of them by name.
    std::unordered_map<std::string_view, QAction*> m_actionBySlot;
    // The same answers by the address of the name asked with, which is
    // most often the entry's own: a name at an address asked before is
    // found without reading it.
    struct SlotAnswer {
        const char* slot; // the entry's
        QAction* action;
    };
    mutable std::unordered_map<const char*, SlotAnswer> m_actionBySlotAddress;
    QHash<QString, QMenu*> m_menuByKey;
    QAction* m_settingsSeparator = nullptr;
    QAction* m_languagesSeparator = nullptr;
    QAction* m_pageSeparator1 = nullptr;
    QAction* m_pageSeparator2 = nullptr;
    QAction* m_debugAction = nullptr;
    QAction* m_singlePublish = nullptr;
    QAction* m_singleCollection = nullptr;
    QList<QAction*> m_recentActions;
    QList<QAction*> m_publishActions;
    QList<QAction*> m_collectionActions;
    QList<QAction*> m_languageActions;
    // The arrangement answers walk the whole selection; one dispatch
    // refreshes the menus several times over, and a large selection made
    // each refresh cost a walk. They are kept with what they were asked
    // of, and asked again once the core has raised or handed out any
    // change since (see arrangeAnswers).
    struct ArrangeMemo;
    std::unique_ptr<ArrangeMemo> m_arrange;
};
