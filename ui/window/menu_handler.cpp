/*
 * Creates the entries and menus of the main window's menu bar and keeps their texts, visibility
 * and enabled states in step with the document, its profile and the application mode. The
 * constructor makes the actions and files most of them under a slot name and a visibility group;
 * buildMenuBar later places them in menus. Language changes reset the texts, profile changes reset
 * visibility, and document signals or the opening of a menu rerun the update methods. Those
 * methods read the document behind a test that it exists. Answers about arranging the selection
 * are kept between updates, as they are costly to get.
 */
#include "ui/window/menu_handler.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>

#include <cstring>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/window_shell.h"

namespace {

// The sequence record state while a sequence captures steps.
constexpr uint32_t kSequenceCapturing = 2;

// Without a shell the mode falls back to creator, for which buildMenuBar puts up the widest set of
// menus.
int appMode()
{
    WindowShell* shell = WindowShell::instance();
    return shell ? shell->mode() : ModeCreator;
}

// Takes a pointer to a bool member, so one helper serves all the settings switches. Without a
// shell the answer is false, and optional entries are left out.
bool settingOn(bool AppSettings::*flag)
{
    WindowShell* shell = WindowShell::instance();
    return shell && shell->settings().*flag;
}

// Null entries are skipped, which lets callers pass optional actions such as m_debugAction without
// a check of their own.
bool anyVisible(std::initializer_list<QAction*> actions)
{
    for (QAction* action : actions)
        if (action && action->isVisible())
            return true;
    return false;
}

bool anyEnabled(const QMenu* menu)
{
    // A separator is an enabled QAction by default, so counting it would keep alignment_menu
    // enabled even with its four entries disabled.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            return true;
    return false;
}

// A null menu counts as empty, so callers need no separate test.
bool menuEmpty(const QMenu* menu)
{
    return !menu || menu->actions().isEmpty();
}

} // namespace

// The last survey of the selection, with the state it was made for. The answers may be reused only
// while known is true and the five key fields still match. The two pointers serve as identities to
// compare and are not dereferenced.
struct MenuHandler::ArrangeMemo {
    bool known = false;
    const void* core = nullptr;
    const void* figure = nullptr;
    uint32_t takes = 0;
    int profile = 0;
    int mode = 0;
    DocArrangeAnswers answers{};
};

MenuHandler::MenuHandler(QObject* owner, MainWindow* window, Document* document)
    : m_owner(owner)
    , m_window(window)
    , m_document(document)
    , m_arrange(std::make_unique<ArrangeMemo>())
{
    // m_groups is indexed by the Group value, so there must be one group for each value below
    // NoGroup before createActions runs.
    for (int i = 0; i < NoGroup; ++i) {
        QActionGroup* group = new QActionGroup(this);
        // An action group is exclusive by default: checking lockAzimuth would then uncheck
        // lockElevation, which is in the same group.
        group->setExclusive(false);
        m_groups.append(group);
    }
    createActions();
    // Without a document there are no signals to follow, and the states are refreshed as the menus
    // open.
    if (m_document) {
        connect(m_document, &Document::profileChanged, this, &MenuHandler::onProfileChanged);
        // A load may put a new core where the old one was: what was derived
        // from the old one goes before any refresh the load causes.
        connect(m_document, &Document::documentLoaded, this, &MenuHandler::forgetArrangeAnswers);
        // Qt calls receivers in the order they were connected. As documentLoaded is in this list
        // too, the loop must stay below the connection to forgetArrangeAnswers.
        for (auto changed : { &Document::toolsChanged, &Document::selectionChanged, &Document::recordingStateChanged,
                 &Document::playingStateChanged, &Document::documentChanged, &Document::documentLoaded })
            connect(m_document, changed, this, &MenuHandler::updateDocumentMenuItems);
    }
    if (WindowShell* shell = WindowShell::instance())
        connect(shell->notifier(), &ShellNotifier::languageChanged, this, &MenuHandler::onLanguageChanged);
}

MenuHandler::~MenuHandler()
{
    // The menus are created without a parent, and adding one to a bar or to another menu does not
    // transfer ownership, so they have to be deleted here.
    qDeleteAll(m_menus);
}

// Creates an entry whose object name is the text key that onLanguageChanged translates, and whose
// slot is the name actionFor finds it by. An entry of NoGroup escapes both the visibility rules
// and that translation loop, so its text has to be set by hand.
QAction* MenuHandler::addAction(const char* key, const QKeySequence& shortcut, Group group, const char* slot,
    void (MenuHandler::*run)())
{
    // A QAction constructed with an action group as parent joins that group by itself.
    QAction* action = group == NoGroup ? new QAction(this) : new QAction(m_groups[group]);
    action->setObjectName(QString::fromLatin1(key));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, run);
    addEntry(action, slot);
    return action;
}

// The lookup table is keyed by a view of slot, not a copy, so slot must live as long as the
// handler; string literals do. If a slot were registered twice, the first action would stay, since
// emplace does not overwrite.
void MenuHandler::addEntry(QAction* action, const char* slot)
{
    m_entries.append({ action, slot });
    m_actionBySlot.emplace(std::string_view(slot), action);
}

// The method is connected to triggered, which Qt emits for a user's click or shortcut but not for
// setChecked. This lets updatePageMenu set the marks from the document without running
// lockElevation and the like.
QAction* MenuHandler::addCheckable(const char* key, Group group, const char* slot, void (MenuHandler::*run)(bool))
{
    QAction* action = new QAction(m_groups[group]);
    action->setObjectName(QString::fromLatin1(key));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, run);
    addEntry(action, slot);
    return action;
}

QMenu* MenuHandler::addMenu(const char* key, Group group)
{
    QMenu* menu = new QMenu;
    const QString name = QString::fromLatin1(key);
    // Naming the menu's own action and putting it in a group gives the menu title the same
    // translation and visibility rules as a plain entry.
    menu->menuAction()->setObjectName(name);
    m_groups[group]->addAction(menu->menuAction());
    m_menus.append(menu);
    // Should a key come twice, lookups keep giving the first menu, while m_menus holds both for
    // deletion.
    if (!m_menuByKey.contains(name))
        m_menuByKey.insert(name, menu);
    return menu;
}

// Text keys may repeat: "horizontally_menu" names one entry each for centring, distributing and
// swapping. Slot names are distinct, which is why the rest of the code asks for entries by slot.
// The group given here decides which profiles see an entry.
void MenuHandler::createActions()
{
    using M = MenuHandler;
    // An empty sequence makes addAction set no shortcut.
    const QKeySequence none;
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL + key); };
    const auto ctrlShift = [](int key) { return QKeySequence(Qt::CTRL + Qt::SHIFT + key); };
    addAction("file_new_menu", QKeySequence::New, CreatorGroup, "newDocument", &M::newDocument);
    addAction("file_open_menu", QKeySequence::Open, CommonGroup, "openFile", &M::openFile);
    addAction("file_delete_recent_files_list_menu", none, NonPlayerGroup, "deleteRecentFilesList",
        &M::deleteRecentFilesList);
    addAction("file_save_menu", QKeySequence::Save, CommonGroup, "saveFile", &M::saveFile);
    addAction("file_saveas_menu", none, NonPlayerGroup, "saveasFile", &M::saveasFile);
    addAction("file_revert_menu", none, NonPlayerGroup, "revertFile", &M::revertFile);
    createPublishActions();
    addAction("file_export_texts_title", none, TranslatingGroup, "exportTexts", &M::exportTexts);
    addAction("file_import_texts_title", none, TranslatingGroup, "importTexts", &M::importTexts);
    addAction("file_import_orbalt_menu", none, CreatorGroup, "importOrbaltFile", &M::importOrbaltFile);
    addAction("file_convert_orbalt_folder_menu", none, CreatorGroup, "convertOrbaltFolder", &M::convertOrbaltFolder);
    addAction("file_export_images_menu", none, CreatorGroup, "exportImages", &M::exportImages);
    // The entry exists only if the setting is on at construction, so users of
    // actionFor("exportToScorm") have to expect null.
    if (settingOn(&AppSettings::scormAvailable))
        addAction("file_scorm_export_menu", none, CreatorGroup, "exportToScorm", &M::exportToScorm);
    addAction("file_print_menu", none, CommonGroup, "printFile", &M::printFile);
    // With the default role, Qt on macOS may move an entry to the application menu because its
    // text looks like settings or preferences. NoRole keeps it in the file menu, while QuitRole
    // and AboutRole below ask for such a move.
    addAction("file_docsettings_menu", none, CreatorGroup, "docsettings", &M::docsettings)->setMenuRole(QAction::NoRole);
    addAction("file_docproperties_menu", none, TranslatingGroup, "docproperties", &M::docproperties)
        ->setMenuRole(QAction::NoRole);
    addAction("file_close_menu", ctrl(Qt::Key_W), CommonGroup, "closeFile", &M::closeFile);
    addAction("file_exit_menu", ctrl(Qt::Key_Q), CommonGroup, "exit", &M::exit)->setMenuRole(QAction::QuitRole);
    addAction("edit_undo_menu", QKeySequence::Undo, CommonGroup, "undo", &M::undo);
    // The platform's first redo binding is Ctrl+Shift+Z here; Ctrl+Y is the
    // one the program documents, and both keep working.
    addAction("edit_redo_menu", none, CommonGroup, "redo", &M::redo)
        ->setShortcuts({ ctrl(Qt::Key_Y), ctrlShift(Qt::Key_Z) });
    addAction("edit_cut_menu", QKeySequence::Cut, NonPlayerGroup, "cut", &M::cut);
    addAction("edit_copy_menu", QKeySequence::Copy, NonPlayerGroup, "copy", &M::copy);
    addAction("edit_copy_page_menu", ctrlShift(Qt::Key_C), CreatorGroup, "copyPage", &M::copyPage);
    addAction("edit_paste_menu", QKeySequence::Paste, AuthoringGroup, "paste", &M::paste);
    addAction("edit_paste_dynamic_menu", ctrlShift(Qt::Key_V), AuthoringGroup, "pasteDynamic", &M::pasteDynamic);
    addAction("edit_delete_menu", QKeySequence::Delete, CommonGroup, "deleteSelection", &M::deleteSelection);
    addAction("edit_selectall_menu", QKeySequence::SelectAll, NonPlayerGroup, "selectAll", &M::selectAll);
    addAction("align_top_menu", ctrl(Qt::Key_Up), NonPlayerGroup, "alignTop", &M::alignTop);
    addAction("align_bottom_menu", ctrl(Qt::Key_Down), NonPlayerGroup, "alignBottom", &M::alignBottom);
    addAction("align_left_menu", ctrl(Qt::Key_Left), NonPlayerGroup, "alignLeft", &M::alignLeft);
    addAction("align_right_menu", ctrl(Qt::Key_Right), NonPlayerGroup, "alignRight", &M::alignRight);
    addAction("vertically_menu", ctrlShift(Qt::Key_E), NonPlayerGroup, "alignVertically", &M::alignVertically);
    addAction("horizontally_menu", ctrl(Qt::Key_E), NonPlayerGroup, "alignHorizontally", &M::alignHorizontally);
    addAction("vertically_menu", ctrlShift(Qt::Key_J), NonPlayerGroup, "distributeVertically", &M::distributeVertically);
    addAction("horizontally_menu", ctrl(Qt::Key_J), NonPlayerGroup, "distributeHorizontally",
        &M::distributeHorizontally);
    addAction("sendto_front_menu", ctrl(Qt::Key_Plus), NonPlayerGroup, "sendToFront", &M::sendToFront);
    addAction("sendto_back_menu", ctrl(Qt::Key_Minus), NonPlayerGroup, "sendToBack", &M::sendToBack);
    addAction("horizontally_menu", ctrlShift(Qt::Key_S), NonPlayerGroup, "swapHorizontally", &M::swapHorizontally);
    addAction("vertically_menu", ctrlShift(Qt::Key_T), NonPlayerGroup, "swapVertically", &M::swapVertically);
    addCheckable("page_lock_elevation_menu", CreatorGroup, "lockElevation", &M::lockElevation);
    addCheckable("page_lock_azimuth_menu", CreatorGroup, "lockAzimuth", &M::lockAzimuth);
    addCheckable("page_limit_move_on_page_menu", CreatorGroup, "limitMoveOnPage", &M::limitMoveOnPage);
    addAction("page_appearance_menu", none, CreatorGroup, "appearance", &M::appearance);
    addAction("view_from_top", ctrl(Qt::Key_Home), CreatorGroup, "viewFromTop", &M::viewFromTop);
    addAction("page_menu_reset_timers", none, CreatorGroup, "resetTimers", &M::resetTimers);
    addCheckable("page_style_palette_menu", CreatorGroup, "changeHasStylePaletteState", &M::changeHasStylePaletteState);
    addCheckable("page_calc_settable_mode_menu", CreatorGroup, "changeCalcSettableMode", &M::changeCalcSettableMode);
    addAction("page_new_action_menu", none, CreatorGroup, "newPageAction", &M::newPageAction);
    addAction("contextual_menu_edit_action", none, CreatorGroup, "editPageAction", &M::editPageAction);
    addAction("contextual_menu_remove_action", none, CreatorGroup, "deletePageAction", &M::deletePageAction);
    addAction("page_execute_action_menu", none, CreatorGroup, "executePageAction", &M::executePageAction);
    addAction("tools_menu_append_summary", none, CreatorGroup, "appendSummary", &M::appendSummary);
    // Both direction entries run setAllTextsToRTL; the bool in their data tells them apart, true
    // for right to left and false for left to right.
    addAction("tools_menu_set_all_texts_to_RtL", none, TranslatingGroup, "setAllTextsToRTL", &M::setAllTextsToRTL)
        ->setData(true);
    addAction("tools_menu_set_all_texts_to_LtR", none, TranslatingGroup, "setAllTextsToLTR", &M::setAllTextsToRTL)
        ->setData(false);
    // This entry has a fixed text and neither object name nor group, so language and profile
    // changes pass it by. It is made only under this setting, hence the null tests wherever
    // m_debugAction is used.
    if (settingOn(&AppSettings::textViewEnabled)) {
        m_debugAction = new QAction(QStringLiteral("TextView Debug"), m_owner);
        m_debugAction->setCheckable(true);
        connect(m_debugAction, &QAction::triggered, this, &MenuHandler::toggleTextView);
        addEntry(m_debugAction, "toggleTextView");
    }
    // Since it is in no group, onLanguageChanged sets its text separately, with the program name
    // filled in. Until then the key itself is shown.
    QAction* about = addAction("help_about_menu", none, NoGroup, "showAbout", &M::showAbout);
    about->setText(about->objectName());
    about->setMenuRole(QAction::AboutRole);
    addAction("help_documentation_menu", QKeySequence(Qt::Key_F1), CreatorGroup, "showDocumentation",
        &M::showDocumentation);

    // The titles stay empty until onLanguageChanged runs. The menus are made for every mode,
    // including those whose bar will not show them, so the update methods can use menu() on these
    // keys without a null test.
    addMenu("file_menu", CommonGroup);
    addMenu("edit_menu", CommonGroup);
    addMenu("arrangement_menu", CommonGroup);
    addMenu("alignment_menu", CommonGroup);
    addMenu("centering_menu", CommonGroup);
    addMenu("distribution_menu", CommonGroup);
    addMenu("swap_menu", CommonGroup);
    addMenu("sendto_menu", CommonGroup);
    addMenu("page_menu", CommonGroup);
    addMenu("tools_menu", CommonGroup);
    addMenu("help_menu", CommonGroup);
    addMenu("file_open_recent_menu", CommonGroup);
    addMenu("file_publish_for_menu", CreatorGroup);
    addMenu("file_publish_collection_for_menu", CreatorGroup);
    addMenu("edit_languages_menu", TranslatingGroup);
}

// One document key gives two plain entries in the file menu; two or more give two submenus with an
// entry per key. With no key or no shell the lists stay empty, and updateFileMenu keeps both
// submenus disabled.
void MenuHandler::createPublishActions()
{
    WindowShell* shell = WindowShell::instance();
    const QStringList keys = shell ? shell->documentKeys() : QStringList();
    if (keys.size() == 1) {
        m_singlePublish = addAction("file_publish_menu", QKeySequence(), CreatorGroup, "publishFile",
            &MenuHandler::publishFile);
        m_singlePublish->setData(keys.first());
        m_singleCollection = addAction("file_publish_collection_menu", QKeySequence(), CreatorGroup,
            "publishCollection", &MenuHandler::publishCollection);
        m_singleCollection->setData(keys.first());
        return;
    }
    // These entries show the edition name and belong to no group; they appear or vanish with their
    // submenus, which are in CreatorGroup. The shell is not null inside the loop, as keys would be
    // empty without it.
    for (const QString& key : keys) {
        QAction* publish = new QAction(shell->editionName(key), m_owner);
        publish->setData(key);
        connect(publish, &QAction::triggered, this, &MenuHandler::publishFile);
        m_publishActions.append(publish);
        QAction* collection = new QAction(shell->editionName(key), m_owner);
        collection->setData(key);
        connect(collection, &QAction::triggered, this, &MenuHandler::publishCollection);
        m_collectionActions.append(collection);
    }
}

// Finds an entry by slot name, first by the address of the name and then by its characters. One
// literal used in two places may have two addresses, and each gets its own cached answer after its
// first lookup. A null or unknown name gives null; unknown names are not cached and are searched
// anew each time.
QAction* MenuHandler::actionFor(const char* slot) const
{
    if (!slot)
        return nullptr;
    // The name asked with may be another's at that address by now, unless
    // it is the entry's own.
    const auto known = m_actionBySlotAddress.find(slot);
    // If the caller's pointer is the one the entry was registered with, the first test settles it
    // without strcmp. If the texts differ, control falls through to the search by content, and a
    // hit there replaces the stale answer.
    if (known != m_actionBySlotAddress.end()
        && (known->second.slot == slot || std::strcmp(known->second.slot, slot) == 0))
        return known->second.action;
    const auto found = m_actionBySlot.find(std::string_view(slot));
    if (found == m_actionBySlot.end())
        return nullptr;
    // The slot stored is the entry's own name rather than the one asked with, so it stays readable
    // after a caller's buffer is gone.
    m_actionBySlotAddress[slot] = SlotAnswer{ found->first.data(), found->second };
    return found->second;
}

// Where entries share a key, the one created first is returned: "vertically_menu" gives
// alignVertically, not distributeVertically or swapVertically.
QAction* MenuHandler::action(const QString& key) const
{
    for (const Entry& entry : m_entries)
        if (entry.action->objectName() == key)
            return entry.action;
    return nullptr;
}

// An unknown key gives null, the default value for a pointer.
QMenu* MenuHandler::menu(const QString& key) const
{
    return m_menuByKey.value(key);
}

// ---- Building ---------------------------------------------------------------------------------

void MenuHandler::buildMenuBar(QMenuBar* bar)
{
    // The fill methods append entries and connect signals without clearing first, so a handler
    // should build its bar once.
    if (!bar)
        return;
    // The application mode fixes which menus go on the bar; the document's profile later shows or
    // hides what is there. Translator mode, for example, gets file, edit, arrangement, tools and
    // help, but no page menu.
    const int mode = appMode();
    const bool player = mode == ModePlayer;
    fillFileMenu(player);
    bar->addMenu(menu(QStringLiteral("file_menu")));
    fillEditMenu(player);
    bar->addMenu(menu(QStringLiteral("edit_menu")));
    if (!player) {
        fillArrangementMenu();
        bar->addMenu(menu(QStringLiteral("arrangement_menu")));
    }
    if (mode == ModeCreator) {
        fillPageMenu();
        bar->addMenu(menu(QStringLiteral("page_menu")));
    }
    if (!player) {
        fillToolsMenu();
        bar->addMenu(menu(QStringLiteral("tools_menu")));
    }
    fillHelpMenu(player);
    bar->addMenu(menu(QStringLiteral("help_menu")));
    // These two come after the filling: onProfileChanged sets the separators that the fill methods
    // have just stored, and it ends with a refresh of the document's menu states.
    onLanguageChanged();
    onProfileChanged();
}

// In player mode the entries for creating and saving are not added at all. Others, such as
// exportImages, are added in any mode and left to their group to hide.
void MenuHandler::fillFileMenu(bool player)
{
    QMenu* file = menu(QStringLiteral("file_menu"));
    if (!player)
        file->addAction(actionFor("newDocument"));
    file->addAction(actionFor("openFile"));
    if (!player)
        file->addMenu(menu(QStringLiteral("file_open_recent_menu")));
    file->addAction(actionFor("closeFile"));
    file->addSeparator();
    if (!player) {
        file->addAction(actionFor("saveFile"));
        file->addAction(actionFor("saveasFile"));
        file->addAction(actionFor("revertFile"));
        // createPublishActions sets both single entries together, so one test covers the two.
        if (m_singlePublish) {
            file->addAction(m_singlePublish);
            file->addAction(m_singleCollection);
        } else {
            QMenu* publish = menu(QStringLiteral("file_publish_for_menu"));
            publish->addActions(m_publishActions);
            file->addMenu(publish);
            QMenu* collection = menu(QStringLiteral("file_publish_collection_for_menu"));
            collection->addActions(m_collectionActions);
            file->addMenu(collection);
        }
    }
    file->addSeparator();
    if (settingOn(&AppSettings::textsExportEnabled)) {
        file->addAction(actionFor("exportTexts"));
        file->addAction(actionFor("importTexts"));
    }
    if (settingOn(&AppSettings::figureImportEnabled)) {
        file->addAction(actionFor("importOrbaltFile"));
        file->addAction(actionFor("convertOrbaltFolder"));
    }
    file->addAction(actionFor("exportImages"));
    if (QAction* scorm = actionFor("exportToScorm"))
        file->addAction(scorm);
    // Kept so that onProfileChanged can hide the line when neither of the two entries below it is
    // visible.
    m_settingsSeparator = file->addSeparator();
    file->addAction(actionFor("docsettings"));
    file->addAction(actionFor("docproperties"));
    file->addSeparator();
    file->addAction(actionFor("exit"));
    // The update also runs as the menu opens, so that state held outside the document, here the
    // shell's list of recent files, is current when seen.
    connect(file, &QMenu::aboutToShow, this, &MenuHandler::updateFileMenu);
}

void MenuHandler::fillEditMenu(bool player)
{
    QMenu* edit = menu(QStringLiteral("edit_menu"));
    edit->addAction(actionFor("undo"));
    edit->addAction(actionFor("redo"));
    edit->addSeparator();
    if (!player) {
        for (const char* slot : { "cut", "copy", "copyPage", "paste", "pasteDynamic" })
            edit->addAction(actionFor(slot));
    }
    edit->addAction(actionFor("deleteSelection"));
    edit->addAction(actionFor("selectAll"));
    const int mode = appMode();
    // In editor and player mode no language submenu is added and m_languagesSeparator is not set,
    // which onProfileChanged tests for.
    if (mode == ModeCreator || mode == ModeTranslator) {
        m_languagesSeparator = edit->addSeparator();
        edit->addMenu(menu(QStringLiteral("edit_languages_menu")));
    }
    connect(edit, &QMenu::aboutToShow, this, &MenuHandler::updateEditMenu);
}

void MenuHandler::fillArrangementMenu()
{
    QMenu* arrangement = menu(QStringLiteral("arrangement_menu"));
    QMenu* alignment = menu(QStringLiteral("alignment_menu"));
    alignment->addAction(actionFor("alignLeft"));
    alignment->addAction(actionFor("alignRight"));
    alignment->addSeparator();
    alignment->addAction(actionFor("alignTop"));
    alignment->addAction(actionFor("alignBottom"));
    arrangement->addMenu(alignment);
    // The three submenus have the same shape, so a row names the menu and its two entries; the
    // order of rows is the order on screen.
    const struct {
        const char* menu;
        const char* first;
        const char* second;
    } pairs[] = {
        { "centering_menu", "alignHorizontally", "alignVertically" },
        { "distribution_menu", "distributeHorizontally", "distributeVertically" },
        { "swap_menu", "swapHorizontally", "swapVertically" },
    };
    for (const auto& pair : pairs) {
        QMenu* sub = menu(QString::fromLatin1(pair.menu));
        sub->addAction(actionFor(pair.first));
        sub->addAction(actionFor(pair.second));
        arrangement->addMenu(sub);
    }
    arrangement->addSeparator();
    QMenu* sendTo = menu(QStringLiteral("sendto_menu"));
    sendTo->addAction(actionFor("sendToFront"));
    sendTo->addAction(actionFor("sendToBack"));
    arrangement->addMenu(sendTo);
    connect(arrangement, &QMenu::aboutToShow, this, &MenuHandler::updateArrangementMenu);
}

void MenuHandler::fillPageMenu()
{
    QMenu* page = menu(QStringLiteral("page_menu"));
    page->addAction(actionFor("lockElevation"));
    page->addAction(actionFor("lockAzimuth"));
    page->addAction(actionFor("viewFromTop"));
    m_pageSeparator1 = page->addSeparator();
    page->addAction(actionFor("resetTimers"));
    page->addSeparator();
    page->addAction(actionFor("limitMoveOnPage"));
    page->addAction(actionFor("changeHasStylePaletteState"));
    page->addAction(actionFor("changeCalcSettableMode"));
    page->addSeparator();
    page->addAction(actionFor("appearance"));
    m_pageSeparator2 = page->addSeparator();
    // All four are added here, but updatePageMenu shows either the new entry or the other three,
    // depending on whether the page has a script.
    for (const char* slot : { "newPageAction", "editPageAction", "executePageAction", "deletePageAction" })
        page->addAction(actionFor(slot));
    connect(page, &QMenu::aboutToShow, this, &MenuHandler::updatePageMenu);
}

void MenuHandler::fillToolsMenu()
{
    QMenu* tools = menu(QStringLiteral("tools_menu"));
    tools->addAction(actionFor("appendSummary"));
    tools->addAction(actionFor("setAllTextsToRTL"));
    tools->addAction(actionFor("setAllTextsToLTR"));
    if (m_debugAction) {
        tools->addSeparator();
        tools->addAction(m_debugAction);
    }
    connect(tools, &QMenu::aboutToShow, this, &MenuHandler::updateToolMenu);
}

void MenuHandler::fillHelpMenu(bool player)
{
    QMenu* help = menu(QStringLiteral("help_menu"));
    WindowShell* shell = WindowShell::instance();
    if (!player && shell && shell->hasDocumentation())
        help->addAction(actionFor("showDocumentation"));
    help->addAction(actionFor("showAbout"));
    connect(help, &QMenu::aboutToShow, this, &MenuHandler::updateHelpMenu);
}

// ---- Titles and profiles ----------------------------------------------------------------------

void MenuHandler::onLanguageChanged()
{
    // Every text is read anew, those of the paste entries by the next
    // update.
    m_pasteKey = m_pasteDynamicKey = nullptr;
    QAction* about = actionFor("showAbout");
    about->setText(tr("help_about_menu").arg(WindowShell::name()));
    // Menu titles are covered as well, since addMenu puts each menu's action in a group. Recent
    // files, languages and the publish entries of several editions are in no group and keep the
    // names they were given.
    for (QActionGroup* group : qAsConst(m_groups)) {
        for (QAction* action : group->actions()) {
            const QByteArray key = action->objectName().toLatin1();
            const QString text = tr(key.constData());
            // An empty translation falls back to the key, so that no entry is left blank.
            action->setText(text.isEmpty() ? action->objectName() : text);
        }
    }
}

// The document's own profile wins over the application mode: a document with the player profile
// hides the authoring entries even in creator mode. Without a document the mode is mapped to a
// profile, and a mode not listed gets that of the player.
int MenuHandler::profile() const
{
    if (m_document)
        return m_document->profile();
    switch (appMode()) {
    case ModeEditor:
        return DOC_PROFILE_EDITOR;
    case ModeTranslator:
        return DOC_PROFILE_TRANSLATOR;
    case ModeCreator:
        return DOC_PROFILE_CREATOR;
    default:
        return DOC_PROFILE_PLAYER;
    }
}

// Sets visibility by group, then the separators and menus that depend on it. An editor profile,
// for example, shows AuthoringGroup and NonPlayerGroup and hides CreatorGroup and
// TranslatingGroup. CommonGroup is not switched here.
void MenuHandler::onProfileChanged()
{
    forgetArrangeAnswers();
    const int p = profile();
    m_groups[CreatorGroup]->setVisible(p == DOC_PROFILE_CREATOR);
    m_groups[AuthoringGroup]->setVisible(p == DOC_PROFILE_CREATOR || p == DOC_PROFILE_EDITOR);
    m_groups[TranslatingGroup]->setVisible(p == DOC_PROFILE_CREATOR || p == DOC_PROFILE_TRANSLATOR);
    m_groups[NonPlayerGroup]->setVisible(p != DOC_PROFILE_PLAYER);
    // Undo and redo are in CommonGroup, so their visibility hangs on the document's history alone.
    // Whether they are enabled is settled in updateEditItems.
    const bool history = m_document && doc_undo_active(m_document->record()) == 1;
    actionFor("undo")->setVisible(history);
    actionFor("redo")->setVisible(history);
    // From here on visibility is derived from that of single entries, so the groups must have been
    // set before.
    if (m_settingsSeparator)
        m_settingsSeparator->setVisible(anyVisible({ actionFor("docsettings"), actionFor("docproperties") }));
    if (m_languagesSeparator)
        m_languagesSeparator->setVisible(menu(QStringLiteral("edit_languages_menu"))->menuAction()->isVisible());
    // One entry stands for each of the five submenus; all five are in NonPlayerGroup and so appear
    // or vanish together.
    menu(QStringLiteral("arrangement_menu"))
        ->menuAction()
        ->setVisible(anyVisible({ actionFor("alignLeft"), actionFor("alignVertically"),
            actionFor("distributeVertically"), actionFor("sendToFront"), actionFor("swapVertically") }));
    const bool pageShown = anyVisible({ actionFor("lockElevation"), actionFor("viewFromTop"), actionFor("resetTimers"),
        actionFor("limitMoveOnPage"), actionFor("changeHasStylePaletteState"), actionFor("changeCalcSettableMode"),
        actionFor("appearance"), actionFor("newPageAction"), actionFor("editPageAction") });
    menu(QStringLiteral("page_menu"))->menuAction()->setVisible(pageShown);
    // fillPageMenu stores both separators together, so testing the first covers the second.
    // Neither is there when the bar was built without a page menu.
    if (pageShown && m_pageSeparator1) {
        m_pageSeparator1->setVisible(actionFor("resetTimers")->isVisible());
        m_pageSeparator2->setVisible(anyVisible({ actionFor("newPageAction"), actionFor("editPageAction"),
            actionFor("executePageAction"), actionFor("deletePageAction") }));
    }
    menu(QStringLiteral("tools_menu"))
        ->menuAction()
        ->setVisible(anyVisible({ actionFor("appendSummary"), actionFor("setAllTextsToRTL"), m_debugAction }));
    // Runs last, since it treats single entries such as newPageAction and pasteDynamic on top of
    // what their groups allow.
    updateDocumentMenuItems();
}

// ---- States -----------------------------------------------------------------------------------

bool MenuHandler::active() const
{
    // When this is true, both the window and the document are set, which the update methods rely
    // on before they dereference them.
    return m_window && m_document && !m_disabled;
}

bool MenuHandler::editing() const
{
    // A text editor without the focus does not count; the edit entries then follow the selected
    // objects instead of the text.
    QWidget* editor = m_window ? m_window->textEditWidget() : nullptr;
    return editor && editor->hasFocus();
}

bool MenuHandler::busy() const
{
    // Recording counts only in its capturing state, playing in any state but zero. While either
    // holds, the edit, arrangement and page menus are disabled as a whole.
    DocRecord* core = m_document ? m_document->record() : nullptr;
    return doc_get_sequence_record_state(core) == kSequenceCapturing || doc_get_sequence_play_state(core) != 0;
}

void MenuHandler::updateDocumentMenuItems()
{
    // The flag makes updateEditMenu pass over the language list, which would otherwise be deleted
    // and rebuilt at each document signal. The list is rebuilt when the edit menu opens.
    m_languagesAside = true;
    updateFileMenu();
    updateEditMenu();
    updateArrangementMenu();
    updatePageMenu();
    updateToolMenu();
    m_languagesAside = false;
}

void MenuHandler::rebuildRecentFiles()
{
    QMenu* recent = menu(QStringLiteral("file_open_recent_menu"));
    // Deleting an action also takes it out of the menu. The clear() below then removes the
    // separator and the entry that empties the list; that entry survives, because it belongs to
    // its action group and not to the menu.
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    recent->clear();
    WindowShell* shell = WindowShell::instance();
    const QVector<QString> files = shell ? shell->recentFiles() : QVector<QString>();
    for (const QString& path : files) {
        QAction* action = new QAction(QFileInfo(path).fileName(), this);
        action->setData(path);
        connect(action, &QAction::triggered, this, &MenuHandler::openFileRecent);
        // Prepending turns the shell's order round: files a, b, c are shown as c, b, a. The entry
        // shows the bare file name, while its data holds the full path.
        m_recentActions.prepend(action);
    }
    recent->addActions(m_recentActions);
    // Without files the menu stays completely empty, which is how updateFileMenu knows to disable
    // it.
    if (!m_recentActions.isEmpty()) {
        recent->addSeparator();
        recent->addAction(actionFor("deleteRecentFilesList"));
    }
}

void MenuHandler::updateFileMenu()
{
    // Has to come first, because recentEmpty below is read from the rebuilt menu.
    rebuildRecentFiles();
    const bool on = active();
    // Each of these flags starts with on, so an absent document is not touched and all four are
    // false when the handler is inactive.
    const bool choose = on && m_document->isChooseToolActive();
    const bool untitled = on && m_document->isUntitled();
    const bool readOnly = on && m_document->isReadOnly();
    const bool score = on && m_document->isScoreToolActive();
    const int mode = appMode();
    QMenu* recent = menu(QStringLiteral("file_open_recent_menu"));
    const bool recentEmpty = menuEmpty(recent);

    // Without a document, a new one can be started in creator mode only.
    actionFor("newDocument")->setEnabled(on || (!m_disabled && mode == ModeCreator));
    QAction* open = actionFor("openFile");
    // With a document open, the one case that blocks opening another is an untitled document with
    // the choose tool active. A document with a title does not block it, whatever the tool.
    open->setEnabled(on ? !(choose && untitled) : !m_disabled);
    recent->setEnabled(on ? open->isEnabled() && !recentEmpty : !m_disabled && !recentEmpty);
    actionFor("deleteRecentFilesList")->setEnabled(!recentEmpty);
    actionFor("closeFile")->setEnabled(on);
    actionFor("saveFile")->setEnabled(on && !readOnly);
    actionFor("saveasFile")->setEnabled(on && !readOnly);
    if (m_singlePublish) {
        m_singlePublish->setEnabled(on);
        // As on already implies that m_disabled is false, this comes down to !m_disabled:
        // publishing a collection needs no open document, unlike publishing a file. The same goes
        // for the collection submenu and convertOrbaltFolder below.
        m_singleCollection->setEnabled(on || !m_disabled);
    }
    QMenu* publish = menu(QStringLiteral("file_publish_for_menu"));
    publish->setEnabled(on && !menuEmpty(publish));
    QMenu* collection = menu(QStringLiteral("file_publish_collection_for_menu"));
    collection->setEnabled((on || !m_disabled) && !menuEmpty(collection));
    for (const char* slot : { "exportTexts", "importTexts", "importOrbaltFile", "exportImages" })
        actionFor(slot)->setEnabled(on);
    actionFor("convertOrbaltFolder")->setEnabled(on || !m_disabled);
    const int docProfile = on ? m_document->profile() : -1;
    // Reverting needs the document's profile to match the application mode. A creator document in
    // editor mode cannot be reverted, nor can any document in translator mode.
    const bool ownMode = (docProfile == DOC_PROFILE_EDITOR && mode == ModeEditor)
        || (docProfile == DOC_PROFILE_CREATOR && mode == ModeCreator);
    actionFor("revertFile")->setEnabled(on && !choose && !untitled && ownMode);
    for (const char* slot : { "exportToScorm", "docsettings", "docproperties" })
        if (QAction* action = actionFor(slot))
            action->setEnabled(on && !score);
    actionFor("printFile")->setEnabled(on && !score && !untitled);
}

// Enables the edit entries for one of three cases: no active document, text being edited, or
// objects on the page. The paste texts and the state of pasteDynamic are returned instead of
// applied, so that updateEditMenu can still change them.
MenuHandler::EditItems MenuHandler::updateEditItems(bool on, bool editingText)
{
    QAction* cut = actionFor("cut");
    QAction* copy = actionFor("copy");
    QAction* copyPage = actionFor("copyPage");
    QAction* paste = actionFor("paste");
    QAction* remove = actionFor("deleteSelection");
    QAction* selectAll = actionFor("selectAll");
    EditItems items;
    if (!on) {
        for (QAction* action : { actionFor("undo"), actionFor("redo"), cut, copy, copyPage, paste, remove, selectAll })
            action->setEnabled(false);
        return items;
    }
    actionFor("undo")->setEnabled(canUndo());
    actionFor("redo")->setEnabled(canRedo());
    // While text is edited, the states come from the editor's cursor and content, not from the
    // selected objects. Without an editor to ask, cut, copy, paste, delete and select all end up
    // disabled.
    if (editingText) {
        QTextEdit* editor = textEditor();
        const bool selected = editor && editor->textCursor().hasSelection();
        cut->setEnabled(selected);
        copy->setEnabled(selected);
        remove->setEnabled(selected);
        copyPage->setEnabled(false);
        paste->setEnabled(editor && editor->canPaste());
        selectAll->setEnabled(editor && !editor->toPlainText().isEmpty());
        return items;
    }
    DocRecord* core = m_document->record();
    const bool pointer = doc_is_pointer_tool(core) != 0;
    const bool selection = !doc_selection_is_empty(core);
    // A missing context or clipboard leaves clip null, and the three tests on it are then false.
    const DocClipboard* clip = ctx_get() ? ctx_get()->clipboard : nullptr;
    const bool objects = clip && clip->text_length > 0;
    const bool page = clip && clip_holds_page(clip);
    const bool layer = clip && clip_holds_layer(clip);
    const int saved = doc_snapshot_count_class(core);
    cut->setEnabled(pointer && selection);
    copy->setEnabled(pointer && selection);
    remove->setEnabled(pointer && selection);
    // Copying a page needs no selection, unlike the three entries above, but it does need a
    // document that is not read-only.
    copyPage->setEnabled(pointer && !m_document->isReadOnly());
    paste->setEnabled(pointer && (objects || page || layer));
    // A saved value of 0 rules this paste out even with objects on the clipboard. A value of 2
    // also picks the "_multi" text; any other keeps the default one.
    items.pasteDynamic = pointer && objects && saved != 0;
    if (saved == 2)
        items.pasteDynamicText = "edit_paste_dynamic_menu_multi";
    selectAll->setEnabled(pointer && !doc_current_layer_is_empty(core));
    // A page is tested before a layer, so it decides the text if both were held. A disabled paste
    // keeps its default text.
    if (paste->isEnabled() && page)
        items.pasteText = "edit_paste_page_menu";
    else if (paste->isEnabled() && layer)
        items.pasteText = "edit_paste_layer_menu";
    return items;
}

void MenuHandler::rebuildLanguages()
{
    QMenu* languages = menu(QStringLiteral("edit_languages_menu"));
    // The list is built from scratch so that the check mark follows the shell's current language.
    // Without a shell it stays empty.
    qDeleteAll(m_languageActions);
    m_languageActions.clear();
    languages->clear();
    WindowShell* shell = WindowShell::instance();
    if (!shell)
        return;
    for (const ShellLanguage& entry : shell->shellLanguages()) {
        QAction* action = new QAction(entry.name, this);
        action->setCheckable(true);
        action->setChecked(entry.current);
        action->setData(entry.code);
        connect(action, &QAction::triggered, this, &MenuHandler::selectLanguage);
        m_languageActions.append(action);
        languages->addAction(action);
        // The "system" entry can be chosen only if the shell knows a system language. The
        // separator after it belongs to the menu and goes with the clear() of the next rebuild.
        if (entry.code == QLatin1String("system")) {
            action->setEnabled(!shell->systemLanguage().isEmpty());
            languages->addSeparator();
        }
    }
}

void MenuHandler::updateEditMenu()
{
    const bool on = active();
    const bool editingText = on && editing();
    // When inactive, the menu as a whole keeps its last state and updateEditItems disables its
    // entries one by one.
    if (on)
        menu(QStringLiteral("edit_menu"))->setEnabled(!busy());
    EditItems items = updateEditItems(on, editingText);
    // The languages come from the shell, so they are offered without a document too, but not while
    // text is being edited.
    if (!m_languagesAside) {
        rebuildLanguages();
        menu(QStringLiteral("edit_languages_menu"))->setEnabled(!m_disabled && !editingText);
    }
    // In translator mode these entries work only while text is edited. This block overrides what
    // updateEditItems has set and so must come after it.
    if (appMode() == ModeTranslator) {
        if (!editingText)
            for (const char* slot : { "cut", "copy", "paste", "deleteSelection", "selectAll" })
                actionFor(slot)->setEnabled(false);
        actionFor("copyPage")->setEnabled(false);
        actionFor("copyPage")->setVisible(false);
        items.pasteDynamic = false;
    }
    // Each entry is told its final state once: every change of an entry
    // reaches the menus that show it and its shortcut, and this runs on
    // every change of the document. The paste with links shows only where
    // it is offered; it is shown before it is enabled, since a hidden entry
    // stays disabled.
    setTextOfKey(actionFor("paste"), items.pasteText, &m_pasteKey);
    QAction* pasteDynamic = actionFor("pasteDynamic");
    setTextOfKey(pasteDynamic, items.pasteDynamicText, &m_pasteDynamicKey);
    pasteDynamic->setVisible(items.pasteDynamic);
    pasteDynamic->setEnabled(items.pasteDynamic);
}

// Compares pointers, not characters: a second copy of the same literal would merely set the same
// text again. As the pointer is kept in shown, key must be a literal or live as long. The null
// that onLanguageChanged leaves there forces the text to be read anew.
void MenuHandler::setTextOfKey(QAction* action, const char* key, const char** shown)
{
    if (*shown == key)
        return;
    *shown = key;
    action->setText(tr(key));
}

void MenuHandler::updateArrangementMenu()
{
    const QString subs[] = { QStringLiteral("alignment_menu"), QStringLiteral("centering_menu"),
        QStringLiteral("distribution_menu"), QStringLiteral("swap_menu"), QStringLiteral("sendto_menu") };
    if (!active()) {
        for (const QString& key : subs)
            menu(key)->setEnabled(false);
        return;
    }
    menu(QStringLiteral("arrangement_menu"))->setEnabled(!busy());
    const struct {
        const char* slot;
        int mode;
    } aligns[] = { { "alignTop", 1 }, { "alignBottom", 2 }, { "alignLeft", 3 }, { "alignRight", 4 },
        { "alignVertically", 5 }, { "alignHorizontally", 6 }, { "distributeHorizontally", 7 },
        { "distributeVertically", 8 } };
    // One survey of the selection answers every entry: asked one by one,
    // a large selection was walked twelve times per refresh.
    const DocArrangeAnswers& answers = arrangeAnswers();
    // Modes count from 1 and the answers from 0: alignTop, mode 1, reads align[0], and
    // distributeVertically, mode 8, reads align[7].
    for (const auto& align : aligns)
        actionFor(align.slot)->setEnabled(answers.align[align.mode - 1] != 0);
    actionFor("sendToFront")->setEnabled(answers.to_front != 0);
    actionFor("sendToBack")->setEnabled(answers.to_back != 0);
    actionFor("swapHorizontally")->setEnabled(answers.swap_y != 0);
    actionFor("swapVertically")->setEnabled(answers.swap_x != 0);
    // Must follow the loop and lines that set the entries, since anyEnabled reads them. A submenu
    // without a usable entry is greyed out in its parent.
    for (const QString& key : subs) {
        QMenu* sub = menu(key);
        sub->setEnabled(anyEnabled(sub));
    }
}

// Every change to the figure, its selection or its draw order raises a
// dirty bit in the core, and only a take clears one. So the kept answers
// hold while no bit is pending and no take happened since they were asked,
// for the same core, figure, profile and mode. With bits pending the
// answers are asked afresh each time: the changes have not been handed out
// yet, and more may join them unseen.
const DocArrangeAnswers& MenuHandler::arrangeAnswers()
{
    // The document must be set; updateArrangementMenu calls this after testing active(). The
    // reference returned points into the memo and holds its values until the next survey
    // overwrites them.
    DocRecord* core = m_document->record();
    const void* figure = doc_get_figure(core);
    const uint32_t takes = doc_dirty_take_count(core);
    const int docProfile = doc_get_profile(core);
    const int mode = appMode();
    ArrangeMemo& memo = *m_arrange;
    if (memo.known && memo.core == core && memo.figure == figure && memo.takes == takes
        && memo.profile == docProfile && memo.mode == mode && doc_peek_dirty_flags(core) == 0)
        return memo.answers;
    doc_arrange_answers(core, &memo.answers);
    // Bits still pending leave known false, so the next call surveys again. Say takes is 5 with a
    // bit pending: nothing is kept. Once a take clears the bit and makes the count 6, the next
    // call surveys once more, and that answer is reused.
    memo.known = doc_peek_dirty_flags(core) == 0;
    memo.core = core;
    memo.figure = figure;
    memo.takes = takes;
    memo.profile = docProfile;
    memo.mode = mode;
    return memo.answers;
}

void MenuHandler::forgetArrangeAnswers()
{
    // Clearing this one field is enough, as arrangeAnswers tests it first and fills in all the
    // others before setting it again.
    m_arrange->known = false;
}

void MenuHandler::updatePageMenu()
{
    QAction* elevation = actionFor("lockElevation");
    QAction* azimuth = actionFor("lockAzimuth");
    QAction* limit = actionFor("limitMoveOnPage");
    QAction* palette = actionFor("changeHasStylePaletteState");
    QAction* settable = actionFor("changeCalcSettableMode");
    QAction* newAction = actionFor("newPageAction");
    QAction* pageActions[] = { actionFor("editPageAction"), actionFor("deletePageAction"),
        actionFor("executePageAction") };
    if (!active()) {
        // Clearing the marks as well keeps the state of an earlier document from showing on
        // disabled switches.
        for (QAction* action : { elevation, azimuth, limit, palette, settable }) {
            action->setChecked(false);
            action->setEnabled(false);
        }
        for (const char* slot : { "appearance", "viewFromTop", "resetTimers" })
            actionFor(slot)->setEnabled(false);
        // Without an active document the new entry stands in as a disabled placeholder, and the
        // three that need a script are hidden.
        newAction->setVisible(true);
        newAction->setEnabled(false);
        for (QAction* action : pageActions)
            action->setVisible(false);
        return;
    }
    DocRecord* core = m_document->record();
    menu(QStringLiteral("page_menu"))->setEnabled(!busy());
    const bool elevationLocked = m_document->isPageElevationLocked();
    const bool azimuthLocked = m_document->isPageAzimuthLocked();
    elevation->setEnabled(true);
    elevation->setChecked(elevationLocked);
    azimuth->setEnabled(true);
    azimuth->setChecked(azimuthLocked);
    const bool creator = m_document->profile() == DOC_PROFILE_CREATOR;
    // Either side is enough. A creator may reset the view of an unlocked document even with the
    // elevation locked; with any other profile, or a locked document, both elevation and azimuth
    // must be free.
    actionFor("viewFromTop")
        ->setEnabled((creator && !m_document->isLocked()) || (!elevationLocked && !azimuthLocked));
    // The three page switches stay enabled while active: a switch enabled
    // only when on could never be turned on from the menu.
    limit->setEnabled(true);
    limit->setChecked(page_get_move_on_page(core) == 1);
    actionFor("resetTimers")->setEnabled(m_document->canResetTimers());
    actionFor("appearance")->setEnabled(true);
    palette->setEnabled(true);
    palette->setChecked(doc_get_page_style_palette(core) == 1);
    settable->setEnabled(true);
    settable->setChecked(page_get_calculator_settable(core) != 0);
    const bool script = page_has_action_script(core);
    newAction->setEnabled(!script);
    // A page with a script shows edit, delete and execute; one without shows the new entry
    // instead. For other profiles visibility is left alone here, since onProfileChanged hides the
    // whole CreatorGroup.
    if (creator) {
        newAction->setVisible(!script);
        for (QAction* action : pageActions)
            action->setVisible(script);
    }
}

void MenuHandler::updateToolMenu()
{
    // Unlike active(), this test does not look at m_disabled. The two direction entries are shown
    // and enabled together, when the record reports an orientation of exactly 1.
    const bool rtl = m_window && m_document && doc_get_rtl_orientation(m_document->record()) == 1;
    for (const char* slot : { "setAllTextsToRTL", "setAllTextsToLTR" }) {
        actionFor(slot)->setEnabled(rtl);
        actionFor(slot)->setVisible(rtl);
    }
    const bool on = active();
    actionFor("appendSummary")
        ->setEnabled(on && m_document->profile() != DOC_PROFILE_TRANSLATOR && !m_document->isUntitled());
    if (m_debugAction) {
        const bool view = on && m_window->hasTextView();
        m_debugAction->setEnabled(view);
        m_debugAction->setChecked(view);
    }
}

void MenuHandler::updateHelpMenu()
{
    WindowShell* shell = WindowShell::instance();
    // fillHelpMenu adds the entry if the shell has documentation when the bar is built; here the
    // shell is asked again each time the menu opens.
    actionFor("showDocumentation")->setEnabled(shell && shell->hasDocumentation());
}

void MenuHandler::setDisabled(bool b)
{
    // Only exit and about are switched at once. The other entries take the new value into account
    // at their next update, for which opening their menu is enough.
    m_disabled = b;
    actionFor("exit")->setEnabled(!b);
    actionFor("showAbout")->setEnabled(!b);
}
