// The menus of a window against the tables of what each command shows
// under which profile and when it is enabled, written from the menus'
// description rather than from the code; and the program's own bar.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstring>

#include "../app/app_fixture.h"
#include "document/doc_codes.h"
#include "document/doc_record.h"
#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/snapshots.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "ui/panels/summary_dialog.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/menu_handler.h"
#include "ui/window/prompter.h"

namespace {

// Each command by its slot, the letters of the profiles that show it
// (C creator, E editor, T translator, P player; "-" for no group) and its
// shortcut as text.
struct CommandRow {
    const char* slot;
    // Expected objectName of the action. Keys repeat: vertically_menu belongs to alignVertically,
    // distributeVertically and swapVertically alike, so only the slot identifies a command.
    const char* key;
    const char* shown;
    // Compared with QKeySequence::toString(), whose default form is the portable one, so "Ctrl+Up"
    // or "Del" reads the same on every platform. An empty string demands that the action has no
    // shortcut.
    const char* shortcut;
};

// One row must hold in each mode and profile the table test visits; copyPage and pasteDynamic get
// extra handling there. Commands outside the table, such as undo, redo, exportToScorm and the page
// action items, are checked by tests of their own.
const CommandRow kCommands[] = {
    { "newDocument", "file_new_menu", "C", "Ctrl+N" },
    { "openFile", "file_open_menu", "CETP", "Ctrl+O" },
    { "deleteRecentFilesList", "file_delete_recent_files_list_menu", "CET", "" },
    { "saveFile", "file_save_menu", "CETP", "Ctrl+S" },
    { "saveasFile", "file_saveas_menu", "CET", "" },
    { "revertFile", "file_revert_menu", "CET", "" },
    { "exportTexts", "file_export_texts_title", "CT", "" },
    { "importTexts", "file_import_texts_title", "CT", "" },
    { "importOrbaltFile", "file_import_orbalt_menu", "C", "" },
    { "convertOrbaltFolder", "file_convert_orbalt_folder_menu", "C", "" },
    { "exportImages", "file_export_images_menu", "C", "" },
    { "printFile", "file_print_menu", "CETP", "" },
    { "docsettings", "file_docsettings_menu", "C", "" },
    { "docproperties", "file_docproperties_menu", "CT", "" },
    { "closeFile", "file_close_menu", "CETP", "Ctrl+W" },
    { "exit", "file_exit_menu", "CETP", "Ctrl+Q" },
    { "cut", "edit_cut_menu", "CET", "Ctrl+X" },
    { "copy", "edit_copy_menu", "CET", "Ctrl+C" },
    { "copyPage", "edit_copy_page_menu", "C", "Ctrl+Shift+C" },
    { "paste", "edit_paste_menu", "CE", "Ctrl+V" },
    { "pasteDynamic", "edit_paste_dynamic_menu", "CE", "Ctrl+Shift+V" },
    { "deleteSelection", "edit_delete_menu", "CETP", "Del" },
    { "selectAll", "edit_selectall_menu", "CET", "Ctrl+A" },
    { "alignTop", "align_top_menu", "CET", "Ctrl+Up" },
    { "alignBottom", "align_bottom_menu", "CET", "Ctrl+Down" },
    { "alignLeft", "align_left_menu", "CET", "Ctrl+Left" },
    { "alignRight", "align_right_menu", "CET", "Ctrl+Right" },
    { "alignVertically", "vertically_menu", "CET", "Ctrl+Shift+E" },
    { "alignHorizontally", "horizontally_menu", "CET", "Ctrl+E" },
    { "distributeVertically", "vertically_menu", "CET", "Ctrl+Shift+J" },
    { "distributeHorizontally", "horizontally_menu", "CET", "Ctrl+J" },
    { "sendToFront", "sendto_front_menu", "CET", "Ctrl++" },
    { "sendToBack", "sendto_back_menu", "CET", "Ctrl+-" },
    { "swapHorizontally", "horizontally_menu", "CET", "Ctrl+Shift+S" },
    { "swapVertically", "vertically_menu", "CET", "Ctrl+Shift+T" },
    { "lockElevation", "page_lock_elevation_menu", "C", "" },
    { "lockAzimuth", "page_lock_azimuth_menu", "C", "" },
    { "limitMoveOnPage", "page_limit_move_on_page_menu", "C", "" },
    { "appearance", "page_appearance_menu", "C", "" },
    { "viewFromTop", "view_from_top", "C", "Ctrl+Home" },
    { "resetTimers", "page_menu_reset_timers", "C", "" },
    { "changeHasStylePaletteState", "page_style_palette_menu", "C", "" },
    { "changeCalcSettableMode", "page_calc_settable_mode_menu", "C", "" },
    { "appendSummary", "tools_menu_append_summary", "C", "" },
    { "showAbout", "help_about_menu", "-", "" },
    { "showDocumentation", "help_documentation_menu", "C", "F1" },
};

// Menus and the profiles that show their entries (through their groups).
const struct {
    const char* key;
    const char* shown;
} kMenus[] = {
    { "file_menu", "CETP" }, { "edit_menu", "CETP" }, { "help_menu", "CETP" },
    { "file_open_recent_menu", "CETP" }, { "file_publish_for_menu", "C" },
    { "file_publish_collection_for_menu", "C" }, { "edit_languages_menu", "CT" },
    // The arrangement menu follows its items; the page menu as well.
    { "arrangement_menu", "CET" }, { "page_menu", "C" },
};

// The order of the letters is the mapping: index 0 is C, 1 is E, 2 is T and 3 is P. It has to stay
// in step with the DOC_PROFILE_ values used as indexes.
const char kProfileLetters[] = "CETP"; // by DocProfile 0..3

// For "CT", profile 2 looks for T and gives true, while profile 1 looks for E and gives false. The
// profile must be 0 to 3: at 4 the index would reach the string's closing zero, which strchr finds
// in every string.
bool shownUnder(const char* letters, int profile)
{
    return std::strchr(letters, kProfileLetters[profile]) != nullptr;
}

class MenuHandlerTest : public AppFixture {
protected:
    // The window goes before the base class takes down what it set up. Left to the destructor of
    // m_window, it would outlive AppFixture::TearDown().
    void TearDown() override
    {
        m_window.reset();
        AppFixture::TearDown();
    }
    // Starts the application in the given mode and then builds the window, which m_window keeps;
    // the returned pointer is only borrowed. Tests that open several windows in turn reset
    // m_window and call stop() before the next call.
    MainWindow* open(const char* mode)
    {
        start({ QString::fromLatin1(mode) });
        m_window = std::make_unique<MainWindow>(0);
        return m_window.get();
    }
    // This accessor and the two below dereference m_window unchecked, so a test has to create the
    // window first.
    MenuHandler* menus() const { return m_window->menuHandler(); }
    Document* document() const { return m_window->document(); }
    DocRecord* core() const { return document()->record(); }
    // A missing command is recorded as a failure but does not end the test, and null is still
    // returned. Where absence is the expected answer, the tests call actionFor() directly instead.
    QAction* act(const char* slot) const
    {
        QAction* action = menus()->actionFor(slot);
        EXPECT_NE(action, nullptr) << slot;
        return action;
    }
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

// Commands are found by name whatever the name's storage: one buffer
// asked with one name and then, rewritten, with another gives each its own
// command, and an unknown name gives none.
TEST_F(MenuHandlerTest, ACommandIsFoundByItsNameWhereverTheNameLies)
{
    open("?mode=creator");
    ASSERT_NE(menus(), nullptr);
    QAction* paste = act("paste");
    QAction* copy = act("copy");
    // If both names led to the same action, the comparisons below could not tell a right answer
    // from a stale one.
    ASSERT_NE(paste, copy);
    // All names are written to this one address, so a lookup that remembered names by pointer
    // would answer "copy" with the action found for "paste".
    char name[32];
    // The second round asks again once every name, the unknown one included, has been looked up,
    // so an answer kept from the first round would show.
    for (int round = 0; round < 2; ++round) {
        std::strcpy(name, "paste");
        EXPECT_EQ(menus()->actionFor(name), paste) << round;
        std::strcpy(name, "copy");
        EXPECT_EQ(menus()->actionFor(name), copy) << round;
        std::strcpy(name, "noSuchCommand");
        EXPECT_EQ(menus()->actionFor(name), nullptr) << round;
    }
    EXPECT_EQ(menus()->actionFor(nullptr), nullptr);
}

TEST_F(MenuHandlerTest, EveryCommandShowsUnderItsProfilesWithItsKeyAndShortcut)
{
    const struct {
        const char* mode;
        std::vector<int> profiles;
    } modes[] = {
        { "?mode=creator", { DOC_PROFILE_CREATOR, DOC_PROFILE_EDITOR, DOC_PROFILE_TRANSLATOR, DOC_PROFILE_PLAYER } },
        { "?mode=editor", { DOC_PROFILE_EDITOR, DOC_PROFILE_PLAYER } },
        { "?mode=translator", { DOC_PROFILE_TRANSLATOR, DOC_PROFILE_PLAYER } },
    };
    for (const auto& mode : modes) {
        open(mode.mode);
        ASSERT_NE(menus(), nullptr);
        for (int profile : mode.profiles) {
            // No update method is called after this, so the visibility of actions, menus and
            // separators has to follow from the change of profile itself.
            document()->setProfile(profile);
            for (const CommandRow& row : kCommands) {
                QAction* action = act(row.slot);
                // act() has already recorded the failure; skipping the row lets the remaining
                // commands still be checked.
                if (!action)
                    continue;
                const QString where = QStringLiteral("%1 profile %2 %3").arg(mode.mode).arg(profile).arg(row.slot);
                EXPECT_EQ(action->objectName(), QLatin1String(row.key)) << qPrintable(where);
                EXPECT_EQ(action->shortcut().toString(), QLatin1String(row.shortcut)) << qPrintable(where);
                EXPECT_FALSE(action->text().isEmpty()) << qPrintable(where);
                // A command without a group is not shown or hidden by profile, so the test asks
                // only that it has no action group and leaves its visibility alone.
                if (std::strcmp(row.shown, "-") == 0) {
                    EXPECT_EQ(action->actionGroup(), nullptr) << qPrintable(where);
                    continue;
                }
                const bool special = std::strcmp(row.slot, "copyPage") == 0 || std::strcmp(row.slot, "pasteDynamic") == 0;
                // In a translator window these two are expected to be hidden whatever the profile,
                // so the table is not consulted.
                if (special && std::strcmp(mode.mode, "?mode=translator") == 0) {
                    EXPECT_FALSE(action->isVisible()) << qPrintable(where);
                    continue;
                }
                if (std::strcmp(row.slot, "pasteDynamic") == 0) {
                    // Shown exactly while it can paste: never on an empty clipboard.
                    EXPECT_FALSE(action->isVisible()) << qPrintable(where);
                    continue;
                }
                // For saveasFile with "CET", profile 2 finds T and expects a visible action, while
                // profile 3 looks for P and expects a hidden one.
                EXPECT_EQ(action->isVisible(), shownUnder(row.shown, profile)) << qPrintable(where);
            }
            for (const auto& entry : kMenus) {
                QMenu* menu = menus()->menu(QString::fromLatin1(entry.key));
                ASSERT_NE(menu, nullptr) << entry.key;
                // A submenu is shown or hidden in its parent through its menuAction(). QMenu's own
                // isVisible() would only tell whether it is popped up at the moment.
                EXPECT_EQ(menu->menuAction()->isVisible(), shownUnder(entry.shown, profile))
                    << mode.mode << " profile " << profile << " " << entry.key;
            }
            // Separators follow what they separate.
            EXPECT_EQ(menus()->settingsSeparator()->isVisible(), profile == DOC_PROFILE_CREATOR
                    || profile == DOC_PROFILE_TRANSLATOR) << mode.mode << profile;
            // The languages separator may be null, in which case there is nothing to compare.
            if (menus()->languagesSeparator()) {
                EXPECT_EQ(menus()->languagesSeparator()->isVisible(),
                    profile == DOC_PROFILE_CREATOR || profile == DOC_PROFILE_TRANSLATOR);
            }
        }
        // The shortcut of redo: both bindings.
        EXPECT_EQ(act("redo")->shortcuts().size(), 2);
        EXPECT_EQ(act("undo")->shortcut(), QKeySequence(QKeySequence::Undo));
        // The window has to be gone before stop() ends the application it was built under; the
        // next pass then starts a fresh one.
        m_window.reset();
        stop();
    }
}

TEST_F(MenuHandlerTest, TheBarHoldsTheMenusOfTheModeAndPlayerWindowsHaveNone)
{
    const struct {
        const char* mode;
        QStringList titles;
    } cases[] = {
        { "?mode=creator", { "File", "Edit", "Arrangement", "Page", "Tools", "Help" } },
        { "?mode=editor", { "File", "Edit", "Arrangement", "Tools", "Help" } },
        { "?mode=translator", { "File", "Edit", "Arrangement", "Tools", "Help" } },
    };
    for (const auto& c : cases) {
        MainWindow* window = open(c.mode);
        // Null both when the window has no menu widget and when that widget is something other
        // than a QMenuBar.
        QMenuBar* bar = qobject_cast<QMenuBar*>(window->menuWidget());
        ASSERT_NE(bar, nullptr) << c.mode;
        QStringList titles;
        // actions() lists hidden entries as well, so Page has to be absent from the editor's and
        // translator's bars, not merely invisible.
        for (QAction* entry : bar->actions())
            titles << entry->text();
        EXPECT_EQ(titles, c.titles) << c.mode;
        m_window.reset();
        stop();
    }
    Application& app = start({ "?mode=player" });
    m_window = std::make_unique<MainWindow>(0);
    EXPECT_EQ(m_window->menuWidget(), nullptr);
    // The program's own bar without window: no new, recent files, save,
    // arrangement, page or tools.
    QMenuBar* own = app.applicationMenuBar();
    ASSERT_NE(own, nullptr);
    QStringList keys;
    // These are compared by key rather than by title, which leaves the check independent of the
    // language.
    for (QAction* entry : own->actions())
        keys << entry->objectName();
    EXPECT_EQ(keys, QStringList({ "file_menu", "edit_menu", "help_menu" }));
    QMenu* file = app.applicationMenus()->menu(QStringLiteral("file_menu"));
    for (const char* absent : { "newDocument", "saveFile" })
        EXPECT_FALSE(file->actions().contains(app.applicationMenus()->actionFor(absent))) << absent;
    // The recent files submenu is still built and can be asked for by key; what must be missing is
    // its entry in the File menu.
    EXPECT_FALSE(file->actions().contains(app.applicationMenus()->menu(QStringLiteral("file_open_recent_menu"))->menuAction()));
    EXPECT_TRUE(file->actions().contains(app.applicationMenus()->actionFor("openFile")));
}

TEST_F(MenuHandlerTest, FileItemsFollowTheDocumentsState)
{
    open("?mode=creator");
    MenuHandler* m = menus();
    // Untitled, pointer tool.
    m->updateFileMenu();
    // The states expected on a fresh document right after updateFileMenu(). Revert and print are
    // the two that are off.
    const struct {
        const char* slot;
        bool enabled;
    } untitled[] = { { "newDocument", true }, { "openFile", true }, { "closeFile", true }, { "saveFile", true },
        { "saveasFile", true }, { "revertFile", false }, { "exportImages", true }, { "docsettings", true },
        { "docproperties", true }, { "printFile", false }, { "exportTexts", true }, { "convertOrbaltFolder", true } };
    for (const auto& row : untitled)
        EXPECT_EQ(act(row.slot)->isEnabled(), row.enabled) << "untitled " << row.slot;

    // A choose tool on an untitled document: no opening.
    ASSERT_TRUE(doc_select_tool(core(), TOOL_CMD_CHOOSE_FIRST, 0, nullptr));
    m->updateFileMenu();
    EXPECT_FALSE(act("openFile")->isEnabled());
    EXPECT_FALSE(m->menu(QStringLiteral("file_open_recent_menu"))->isEnabled());
    // The score tool: no settings, properties or print.
    ASSERT_TRUE(doc_select_tool(core(), TOOL_CMD_SELECT_SCORE, 0, nullptr));
    m->updateFileMenu();
    // Opening comes back as soon as the choose tool is left, so each update has to work out the
    // state anew and not only switch entries off.
    EXPECT_TRUE(act("openFile")->isEnabled());
    for (const char* slot : { "docsettings", "docproperties", "printFile" })
        EXPECT_FALSE(act(slot)->isEnabled()) << slot;

    // Disabled: as without a document, new and folder conversion stay.
    m->setDisabled(true);
    m->updateFileMenu();
    for (const char* slot : { "closeFile", "saveFile", "exportImages", "exit", "showAbout", "openFile" })
        EXPECT_FALSE(act(slot)->isEnabled()) << slot;
    // New is off too while the menus are disabled, although it was enabled for the untitled
    // document.
    EXPECT_FALSE(act("newDocument")->isEnabled());
    m->setDisabled(false);
    // Checked without another updateFileMenu(), so setDisabled(false) must by itself bring the
    // entry back.
    EXPECT_TRUE(act("exit")->isEnabled());
}

TEST_F(MenuHandlerTest, RecentFilesShowNewestFirstThenTheClearItem)
{
    Application& app = start({ "?mode=creator" });
    m_window = std::make_unique<MainWindow>(0);
    MenuHandler* m = menus();
    // Starts from a known empty list. The submenu then has to be entirely empty, without even the
    // separator or the clear item.
    app.setRecentFiles({});
    m->updateFileMenu();
    QMenu* recent = m->menu(QStringLiteral("file_open_recent_menu"));
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_FALSE(act("deleteRecentFilesList")->isEnabled());

    // The list runs from oldest to newest and the menu reverses it: the third path, /c/three.vkdc,
    // becomes the first entry.
    app.setRecentFiles({ "/a/one.vkd", "/b/two.vkd", "/c/three.vkdc" });
    m->updateFileMenu();
    QStringList texts;
    for (QAction* entry : recent->actions())
        texts << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
    EXPECT_EQ(texts, QStringList({ "three.vkdc", "two.vkd", "one.vkd", "|", act("deleteRecentFilesList")->text() }));
    EXPECT_TRUE(recent->isEnabled());
    EXPECT_TRUE(act("deleteRecentFilesList")->isEnabled());
    // The entry shows only the file name, so the full path travels in its data.
    EXPECT_EQ(recent->actions().first()->data().toString(), QStringLiteral("/c/three.vkdc"));

    act("deleteRecentFilesList")->trigger();
    EXPECT_TRUE(app.recentFiles().isEmpty());
}

TEST_F(MenuHandlerTest, BusyDocumentsDisableTheEditArrangementAndPageMenus)
{
    open("?mode=creator");
    MenuHandler* m = menus();
    const char* wholes[] = { "edit_menu", "arrangement_menu", "page_menu" };
    m->updateDocumentMenuItems();
    for (const char* key : wholes)
        EXPECT_TRUE(m->menu(QString::fromLatin1(key))->isEnabled()) << key;
    // Walks over two fields of the record through pointers to members. Each is set while the other
    // is 0, which shows that either one alone is enough to disable the three menus.
    for (int32_t DocRecord::*state : { &DocRecord::record_state, &DocRecord::play_state }) {
        core()->*state = state == &DocRecord::record_state ? 2 : 1;
        m->updateDocumentMenuItems();
        for (const char* key : wholes)
            EXPECT_FALSE(m->menu(QString::fromLatin1(key))->isEnabled()) << key;
        // Back to 0 before the next field's turn; otherwise the second pass could succeed because
        // of the first field.
        core()->*state = 0;
        m->updateDocumentMenuItems();
        for (const char* key : wholes)
            EXPECT_TRUE(m->menu(QString::fromLatin1(key))->isEnabled()) << key;
    }
}

TEST_F(MenuHandlerTest, PageActionItemsFollowThePageScript)
{
    open("?mode=creator");
    MenuHandler* m = menus();
    // The items are compared only after an explicit update, since the test relies on this call to
    // read the page's script state.
    m->updatePageMenu();
    EXPECT_TRUE(act("newPageAction")->isVisible());
    EXPECT_TRUE(act("newPageAction")->isEnabled());
    for (const char* slot : { "editPageAction", "deletePageAction", "executePageAction" })
        EXPECT_FALSE(act(slot)->isVisible()) << slot;
    EXPECT_FALSE(m->pageSeparator(2) == nullptr);

    // Either outcome will do: the setter reports success, or the page has an action script
    // regardless. What the rest of the test needs is a page with a script.
    ASSERT_TRUE(document()->setPageScript(QStringLiteral("<actions/>")) || page_has_action_script(core()));
    m->updatePageMenu();
    EXPECT_FALSE(act("newPageAction")->isVisible());
    for (const char* slot : { "editPageAction", "deletePageAction", "executePageAction" })
        EXPECT_TRUE(act(slot)->isVisible()) << slot;

    act("deletePageAction")->trigger();
    // Asked of the page itself and not of the menu, so the command must have removed the script
    // and not just changed the entries.
    EXPECT_FALSE(page_has_action_script(core()));
    // The page switches turn both ways from the menu.
    for (const char* slot : { "limitMoveOnPage", "changeHasStylePaletteState", "changeCalcSettableMode" }) {
        m->updatePageMenu();
        EXPECT_TRUE(act(slot)->isEnabled()) << slot;
        // The starting value is not assumed; the two triggers must first leave it and then return
        // to it.
        const bool before = act(slot)->isChecked();
        act(slot)->trigger();
        // A checkable QAction flips its own mark when triggered. Updating before the comparison
        // makes the mark stand for the document's value and not for that flip.
        m->updatePageMenu();
        EXPECT_NE(act(slot)->isChecked(), before) << slot;
        act(slot)->trigger();
        m->updatePageMenu();
        EXPECT_EQ(act(slot)->isChecked(), before) << slot;
    }
}

TEST_F(MenuHandlerTest, ActionsWithEmptyDataDoNothingAndEntriesOpenTheirDialogs)
{
    // A scorm folder beside the program offers the SCORM export.
    ASSERT_TRUE(QDir().mkpath(resources() + QStringLiteral("scorm")));
    int fileDialogs = 0;
    // Stands in for the file dialog: it counts the calls and returns an empty path, which is how a
    // refused choice looks to the caller.
    prompter().saveFile = [&fileDialogs](QWidget*, const QString&, const QString&, const QString&) {
        ++fileDialogs;
        return QString();
    };
    Application& app = start({ "?mode=creator" });
    m_window = std::make_unique<MainWindow>(0);
    MenuHandler* m = menus();
    app.setRecentFiles({ "/nowhere/gone.vkd" });
    m->updateFileMenu();
    QAction* recent = m->menu(QStringLiteral("file_open_recent_menu"))->actions().first();
    // The entry takes its path from its data, so emptying the data leaves nothing to open: no
    // error may appear and the list must keep its one file.
    recent->setData(QString());
    recent->trigger();
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_EQ(app.recentFiles().size(), 1);

    // The dialogs the entries open are answered as they appear: by Cancel,
    // or by OK for the class named in accepted.
    QStringList shown;
    QString accepted;
    QTimer answer;
    // A trigger that opens a modal dialog does not return until the dialog closes. The timer still
    // fires inside the dialog's own event loop, which is why it can answer from there, and why it
    // has to run before the first trigger.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            const QString name = QString::fromLatin1(modal->metaObject()->className());
            // Recorded on each tick that finds a modal widget, so a dialog that stayed open after
            // its answer would appear twice and break the comparisons below.
            shown << name;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                name == accepted ? dialog->accept() : dialog->reject();
        }
    });
    answer.start(20);
    ASSERT_NE(m->actionFor("exportToScorm"), nullptr);
    for (const char* slot : { "exportToScorm", "docsettings", "docproperties", "appearance" })
        m->actionFor(slot)->trigger();
    // The first DocumentProperties comes from the SCORM export and the second from docproperties;
    // the order is that of the slots triggered above.
    EXPECT_EQ(shown,
        QStringList({ "DocumentProperties", "DocumentSettings", "DocumentProperties", "PageAppearanceDialog" }));
    EXPECT_EQ(fileDialogs, 0) << "the SCORM export cancelled at its properties writes nothing";
    // Accepted, the properties lead on to the package's file, here refused.
    shown.clear();
    accepted = QStringLiteral("DocumentProperties");
    m->actionFor("exportToScorm")->trigger();
    // Stopped before the summary part, so that the timer cannot reject a dialog the test still
    // wants to look at.
    answer.stop();
    EXPECT_EQ(shown, QStringList({ "DocumentProperties" }));
    // One call shows that the export went on past the accepted properties; the empty path then
    // ends it without an error.
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join(","));

    // The summary is offered only for a titled, non-translator document.
    act("appendSummary")->trigger();
    EXPECT_TRUE(m_window->findChildren<SummaryDialog*>().isEmpty()) << "untitled";
    ASSERT_TRUE(document()->loadFile(AppFixture::document(QStringLiteral("titled.vkd")), 0));
    act("appendSummary")->trigger();
    // The dialog is looked for among the window's children, so it has to be created with the
    // window as an ancestor.
    const QList<SummaryDialog*> summaries = m_window->findChildren<SummaryDialog*>();
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_TRUE(summaries.first()->isVisible());
    summaries.first()->reject();
}

// With objects on the clipboard, the paste with links shows and is enabled
// while the last copy saved label states, and says "again" for several; it
// goes back as the states do. The menus are brought up to date on every
// change of the document, so an update that finds nothing new changes no
// entry: each change reaches every menu showing the entry and its shortcut.
TEST_F(MenuHandlerTest, PasteWithLinksFollowsTheSavedStates)
{
    start({ "?mode=creator" });
    m_window = std::make_unique<MainWindow>(0);
    MenuHandler* m = menus();
    Figure* fig = core()->figure;
    FigObject* point = obj_create_freepoint(fig->objects, 1, 2);
    ASSERT_NE(point, nullptr);
    // The point has to be registered and given its id before it is selected and copied; the id is
    // used again below for the saved states.
    fig_register_object(point, fig);
    fig_adopt_new_object(fig, point);
    obj_assign_id(fig->objects, point);
    fig_select_object(fig, point, 1);
    ASSERT_TRUE(doc_copy_selection(core()));
    // The figure may have no list yet. A zeroed one counts as empty, which the clearing and
    // appending below build on.
    if (!fig->snapshots)
        fig->snapshots = static_cast<SnapshotList*>(mem_alloc_zeroed(sizeof(SnapshotList)));
    ASSERT_NE(fig->snapshots, nullptr);
    const struct {
        int saved;
        bool offered;
        // The counts go up and down, with jumps from 3 to 1 and from 2 to 0, so both the
        // visibility and the wording have to change in each direction. The wording turns at two
        // saved states.
        const char* text;
    } rows[] = { { 0, false, "Paste with Links" }, { 1, true, "Paste with Links" }, { 2, true, "Paste with Links Again" },
        { 3, true, "Paste with Links Again" }, { 1, true, "Paste with Links" }, { 2, true, "Paste with Links Again" },
        { 0, false, "Paste with Links" } };
    int changes = 0;
    for (const char* slot : { "paste", "pasteDynamic" })
        QObject::connect(act(slot), &QAction::changed, [&changes] { ++changes; });
    for (const auto& row : rows) {
        // Clearing first makes the number of states exactly row.saved instead of adding to the
        // previous row's.
        tool_clear_snapshots(fig->snapshots);
        for (int i = 0; i < row.saved; ++i) {
            ObjectSnapshot state{};
            state.object_id = point->id;
            ASSERT_TRUE(fig_snapshots_append(fig->snapshots, &state));
        }
        m->updateEditMenu();
        QAction* dynamic = act("pasteDynamic");
        EXPECT_EQ(dynamic->isEnabled(), row.offered) << row.saved;
        EXPECT_EQ(dynamic->isVisible(), row.offered) << row.saved;
        EXPECT_EQ(dynamic->text(), QString::fromLatin1(row.text)) << row.saved;
        // Plain paste depends on the copied point alone and stays enabled even with no saved
        // state.
        EXPECT_TRUE(act("paste")->isEnabled()) << row.saved;
        // The first update may rightly change the entries, so counting starts after it; the second
        // sees the same state and must not emit a single changed signal.
        changes = 0;
        m->updateEditMenu();
        EXPECT_EQ(changes, 0) << row.saved;
    }
    // A change of language reads every text anew, and the update then
    // gives the entry its text for several saved states again.
    tool_clear_snapshots(fig->snapshots);
    for (int i = 0; i < 2; ++i) {
        ObjectSnapshot state{};
        state.object_id = point->id;
        ASSERT_TRUE(fig_snapshots_append(fig->snapshots, &state));
    }
    m->updateEditMenu();
    // Puts the plain text back while two states are still saved. An update that compared only the
    // number of states would see no difference and leave "Paste with Links".
    m->onLanguageChanged();
    m->updateEditMenu();
    EXPECT_EQ(act("pasteDynamic")->text(), QStringLiteral("Paste with Links Again"));
}

TEST_F(MenuHandlerTest, LanguagesSubmenuChecksTheCurrentOneAndKeysWithoutTextShowThemselves)
{
    Application& app = start({ "?mode=creator" });
    m_window = std::make_unique<MainWindow>(0);
    MenuHandler* m = menus();
    m->updateEditMenu();
    QMenu* languages = m->menu(QStringLiteral("edit_languages_menu"));
    const QVector<ShellLanguage> entries = app.shellLanguages();
    // With no languages the loop below would check nothing and still pass.
    ASSERT_FALSE(entries.isEmpty());
    QList<QAction*> items;
    // Dropping the separators makes the item at index i match entries[i].
    for (QAction* item : languages->actions())
        if (!item->isSeparator())
            items << item;
    ASSERT_EQ(items.size(), entries.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->data().toString(), entries[i].code);
        EXPECT_EQ(items[i]->isChecked(), entries[i].current) << qPrintable(entries[i].code);
        if (entries[i].code == QLatin1String("system")) {
            EXPECT_EQ(items[i]->isEnabled(), !app.systemLanguage().isEmpty());
            // Makes sure an action follows the system entry before the next line fetches it by
            // index.
            ASSERT_LT(languages->actions().indexOf(items[i]) + 1, languages->actions().size());
            EXPECT_TRUE(languages->actions().at(languages->actions().indexOf(items[i]) + 1)->isSeparator());
        }
    }
    // Opening again rebuilds rather than appends.
    m->updateEditMenu();
    // The one extra action is the separator after the system entry: three languages would give 4
    // actions, where appending would give 8. Only the size of items is used, as the rebuild may
    // have deleted the actions it points to.
    EXPECT_EQ(languages->actions().size(), items.size() + 1);

    // An item whose key has no text shows the key.
    QAction* about = act("appendSummary");
    // The object name serves as the text key, so renaming the action, here the one of
    // appendSummary, makes the next language change look up a key that has no text.
    about->setObjectName(QStringLiteral("no_such_text_menu"));
    m->onLanguageChanged();
    EXPECT_EQ(about->text(), QStringLiteral("no_such_text_menu"));
}
