/*
 * Drives an Application through the ways a document reaches it: start arguments, messages from
 * another process and direct openDocument calls. Most tests start an application from the fixture,
 * feed it paths and then read back its window list, where each window leads to its Document and
 * file name. The mode given at the start decides much of the outcome, such as whether a question
 * is asked, a dialog is shown or recent files are kept. Two tests also read the per-user store,
 * which is written when the application ends, so they call stop() before looking at it.
 */
#include "app_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

#include <algorithm>
#include <new>

#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/prompter.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/page_ops.h"

namespace {

class ApplicationTest : public AppFixture {
protected:
    // Names follow the order of the application's window list, so a comparison checks order as
    // well as content. The folder is stripped; "Untitled 1" has no slash and passes through
    // unchanged.
    QStringList openFiles() const
    {
        QStringList names;
        for (MainWindow* window : m_app->windows())
            names << QFileInfo(window->document()->fileName()).fileName();
        return names;
    }
};

// Modes 0 to 3 map to 3 - mode. Outside that range the subtraction is not used: mode 4 gives 3
// rather than -1, the same profile as mode 0.
TEST(ApplicationProfile, ProfileIsThreeMinusModeWithinRange)
{
    const int cases[][2] = { { 0, 3 }, { 1, 2 }, { 2, 1 }, { 3, 0 }, { -1, 3 }, { 4, 3 } };
    for (const auto& c : cases)
        EXPECT_EQ(Application::profileForMode(c[0]), c[1]) << c[0];
}

// An unknown mode name and a missing mode option both fall back to 3, the creator. Player mode
// alone sets window options here.
TEST_F(ApplicationTest, ModeOptionAndLauncherPath)
{
    const struct {
        const char* option;
        int mode;
    } cases[] = { { "?mode=player", 0 }, { "?mode=translator", 1 }, { "?mode=editor", 2 }, { "?mode=creator", 3 },
        { "?mode=boss", 3 }, { "?trace", 3 } };
    for (const auto& c : cases) {
        Application& app = start({ c.option, "?launcher=/opt/l", "doc.vkd" });
        EXPECT_EQ(app.mode(), c.mode) << c.option;
        EXPECT_EQ(app.windowOptions(), c.mode == 0 ? 0x4e : 0) << c.option;
        EXPECT_EQ(app.launcherPath(), "/opt/l");
        // The options have been taken out of the list, while the program name stays as its first
        // entry, so documents begin at index 1.
        EXPECT_EQ(m_documents, QStringList({ "vkd", "doc.vkd" }));
    }
}

// A plain application and the program's own, made in turn at one address:
// the shell asked for is always the application living now, never one that
// lived there before.
TEST_F(ApplicationTest, TheShellIsTheApplicationLivingNow)
{
    // The argument vector points into these two arrays, and the application keeps using argc and
    // argv by reference, so all of them must outlive every object built below.
    QByteArray name("vkd");
    QByteArray resources = (QStringLiteral("?resources=") + path(QStringLiteral("res"))).toUtf8();
    char* argv[] = { name.data(), resources.data(), nullptr };
    int argc = 2;
    // Large and strictly aligned enough for either class, so that both can be built at exactly the
    // same address in turn.
    alignas(Application) alignas(QApplication) unsigned char room[std::max(sizeof(Application), sizeof(QApplication))];
    // In round 2 the plain application follows a program's application whose end nobody asked
    // about. A shell pointer remembered by address alone would then still look valid, and the null
    // check would fail.
    for (int round = 0; round < 3; ++round) {
        QApplication* plain = new (room) QApplication(argc, argv);
        EXPECT_EQ(WindowShell::instance(), nullptr) << round;
        // Objects made by placement new must be destroyed by hand. This also has to happen before
        // the next one is built, as Qt allows one application object at a time.
        plain->~QApplication();
        Application* app = new (room) Application(QStringLiteral("test"), argc, argv, &m_documents);
        EXPECT_EQ(WindowShell::instance(), static_cast<WindowShell*>(app)) << round;
        app->~Application();
        // The first round asks in between, the second does not.
        if (round == 0)
            EXPECT_EQ(WindowShell::instance(), nullptr);
    }
    EXPECT_EQ(WindowShell::instance(), nullptr);
}

// The list handed over holds just the program name, which counts as no documents in creator mode.
TEST_F(ApplicationTest, StartWithoutDocumentsOpensANewUntitledDocument)
{
    Application& app = start();
    app.openStartDocuments(m_documents);
    ASSERT_EQ(app.windows().size(), 1);
    Document* document = app.windows().first()->document();
    EXPECT_EQ(document->fileName(), "Untitled 1");
    EXPECT_TRUE(document->isUntitled());
    EXPECT_EQ(app.activationWindow(), app.windows().first());
}

// The second "a.vkdc" is already open, so its opening fails and the loop stops there; "b.vkdc" is
// not reached although it could be opened.
TEST_F(ApplicationTest, SameFileTwiceEndsTheArgumentLoop)
{
    const QString a = document("a.vkdc");
    const QString b = document("b.vkdc");
    Application& app = start({ a, a, b });
    app.openStartDocuments(m_documents);
    EXPECT_EQ(openFiles(), QStringList { "a.vkdc" });
    // A failing load ends it too.
    app.openStartDocuments({ "vkd", path("missing.vkdc"), b });
    EXPECT_EQ(openFiles(), QStringList { "a.vkdc" });
}

// A bare name is looked up in the current folder, but a name with a folder part is looked up below
// the program's folder.
TEST_F(ApplicationTest, RelativeArgumentsResolveAgainstProgramOrCurrentFolder)
{
    Application& app = start();
    // Set after start(), because starting can itself change the current folder to the one kept in
    // the store.
    QDir::setCurrent(path(""));
    document("bare.vkdc");
    const QString programFolder = QCoreApplication::applicationDirPath();
    QDir(programFolder).mkpath("reldocs");
    QFile::copy(path("bare.vkdc"), programFolder + "/reldocs/sub.vkdc");
    app.openStartDocuments({ "vkd", "bare.vkdc", "reldocs/sub.vkdc" });
    // Removed before the first assertion that can leave the test, so that a failure does not leave
    // the folder beside the program for the next run.
    QDir(programFolder + "/reldocs").removeRecursively();
    ASSERT_EQ(app.windows().size(), 2);
    EXPECT_EQ(app.windows().at(0)->document()->fileName(), path("bare.vkdc"));
    EXPECT_EQ(app.windows().at(1)->document()->fileName(), QFileInfo(programFolder).canonicalFilePath() + "/reldocs/sub.vkdc");
}

// An untitled window without changes gives its place to the opened document: the same MainWindow
// pointer remains and just its file name changes.
TEST_F(ApplicationTest, UntouchedUntitledWindowIsReused)
{
    Application& app = start();
    app.createNewDocument();
    ASSERT_EQ(app.windows().size(), 1);
    MainWindow* first = app.windows().first();
    EXPECT_TRUE(app.openDocument(document("a.vkdc"), OpenFromDialog, nullptr));
    EXPECT_EQ(app.windows(), QList<MainWindow*> { first });
    EXPECT_EQ(openFiles(), QStringList { "a.vkdc" });

    // A touched one is not.
    app.createNewDocument();
    // The inserted page makes the untitled document count as changed, so the next opening must add
    // a third window instead of replacing it.
    doc_insert_page(app.windows().last()->document()->record());
    EXPECT_TRUE(app.openDocument(document("b.vkdc"), OpenFromDialog, nullptr));
    EXPECT_EQ(app.windows().size(), 3);
    EXPECT_EQ(openFiles(), QStringList({ "a.vkdc", "Untitled 1", "b.vkdc" }));
}

TEST_F(ApplicationTest, ReplacingAChangedDocumentAsksFirst)
{
    const QString a = document("a.vkdc");
    const QString b = document("b.vkdc");
    Application& app = start();
    ASSERT_TRUE(app.openDocument(a, OpenFromCommandLine, nullptr));
    Document* document = app.windows().first()->document();
    doc_insert_page(document->record());
    // The refusal comes first, since it must leave the change in place for the second round to ask
    // about again. Agreeing discards the change and with it the undo history.
    for (bool confirmed : { false, true }) {
        int asked = 0;
        // Counts the questions by reference, so that both a missing and a repeated question are
        // caught.
        prompter().ask = [&](QWidget*, int, const QString&, int, int) {
            ++asked;
            return confirmed ? QMessageBox::Discard : QMessageBox::Cancel;
        };
        EXPECT_EQ(app.openDocument(b, OpenFromDialog | OpenIntoWindow, nullptr), confirmed);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(app.windows().size(), 1);
        EXPECT_EQ(document->fileName(), confirmed ? b : a);
        EXPECT_EQ(document->canUndo(), !confirmed);
    }
}

// A player's window never asks before its document goes (window option 0x40).
TEST_F(ApplicationTest, PlayerReplacesItsChangedDocumentWithoutAsking)
{
    const QString a = document("a.vkd");
    const QString b = document("b.vkd");
    Application& app = start({ "?mode=player" });
    ASSERT_TRUE(app.openDocument(a, OpenFromCommandLine, nullptr));
    Document* document = app.windows().first()->document();
    doc_set_score(document->record(), 7);
    // Makes sure that there is something to lose; otherwise the missing question would prove
    // nothing. No answer is set either, so the fixture fails the test if one is asked.
    ASSERT_TRUE(doc_is_modified(document->record()));
    EXPECT_TRUE(app.openDocument(b, OpenFromDialog, nullptr));
    EXPECT_EQ(app.windows().size(), 1);
    EXPECT_EQ(document->fileName(), b);
    // An empty path with the reuse bit and a window does nothing.
    EXPECT_FALSE(app.openDocument(QString(), OpenDefault, nullptr));
    EXPECT_EQ(app.windows().size(), 1);
}

// A new document takes the lowest free number, but its window still goes to the end of the list.
// After closing number 2 of 1, 2, 3 the next is "Untitled 2" in last place.
TEST_F(ApplicationTest, NewNumbersFillTheFirstGap)
{
    Application& app = start();
    for (int i = 0; i < 3; ++i)
        app.createNewDocument();
    EXPECT_EQ(openFiles(), QStringList({ "Untitled 1", "Untitled 2", "Untitled 3" }));
    app.windows().at(1)->close();
    EXPECT_EQ(openFiles(), QStringList({ "Untitled 1", "Untitled 3" }));
    app.createNewDocument();
    EXPECT_EQ(openFiles(), QStringList({ "Untitled 1", "Untitled 3", "Untitled 2" }));
    EXPECT_EQ(app.activationWindow(), app.windows().last());
}

// In editor mode a start without documents shows the open dialog instead of creating a document.
// An empty path from the dialog means that the user cancelled.
TEST_F(ApplicationTest, CancelledDialogLeavesNoWindowInEditorMode)
{
    Application& app = start({ "?mode=editor" });
    QString filters;
    prompter().openFile = [&](QWidget*, const QString&, const QString&, const QString& offered) {
        filters = offered;
        return QString();
    };
    app.openStartDocuments(m_documents);
    EXPECT_TRUE(app.windows().isEmpty());
    EXPECT_EQ(filters, "Activities (*.vkd);;Activity sources (*.vkdc)");
    const QString a = document("a.vkd");
    prompter().openFile = [&](QWidget*, const QString&, const QString&, const QString&) { return a; };
    app.openStartDocuments(m_documents);
    EXPECT_EQ(openFiles(), QStringList { "a.vkd" });
    EXPECT_EQ(QDir::currentPath(), path("").chopped(1)); // the chosen file's folder
}

// Any local process of the user may write to the socket: only existing
// documents are opened.
TEST_F(ApplicationTest, MessagesOpenOnlyExistingDocuments)
{
    Application& app = start();
    const QString doc = document("b.VKD");
    const QString text = write("a.txt");
    const QString folder = path("folder.vkdc");
    // A folder with a document's suffix shows that the name alone is not enough: the path must
    // also be a file.
    QDir().mkpath(folder);
    app.handleMessage(QStringList({ "/etc/passwd", text, path("missing.vkd"), folder, doc }).join(';'));
    EXPECT_EQ(openFiles(), QStringList { "b.VKD" });
    // Refused are the two files with other suffixes, the missing file and the folder. The
    // upper-case suffix of the fifth path is accepted.
    EXPECT_EQ(takeWarnings().filter("not opening").size(), 4);
}

// Both "" and ";;" split into no paths at all. In creator mode each such message adds a new
// untitled document, even when an untouched one is open.
TEST_F(ApplicationTest, EmptyMessageOpensAsAStartWithoutDocuments)
{
    Application& app = start();
    app.handleMessage("");
    app.handleMessage(";;");
    EXPECT_EQ(openFiles(), QStringList({ "Untitled 1", "Untitled 2" }));
    stop();
    Application& player = start({ "?mode=player" });
    player.openDocument(document("a.vkd"), OpenFromCommandLine, nullptr);
    int asked = 0;
    prompter().openFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        ++asked;
        return QString();
    };
    player.handleMessage("");
    EXPECT_EQ(asked, 0); // the reuse bit with a window open: nothing
    EXPECT_EQ(openFiles(), QStringList { "a.vkd" });
}

// Qt sends ShortcutOverride before it looks for a shortcut; accepting it makes the key go to the
// focused widget instead. The filter does this for the focused field, except for Ctrl+S and
// Ctrl+Q, which must keep reaching the program's commands. The modifiers must match exactly, so
// Ctrl+Shift+S stays with the field.
TEST_F(ApplicationTest, PanelFieldsTakeKeysButCtrlSAndCtrlQ)
{
    Application& app = start();
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    window.show();
    // A field has focus only inside the active window, so the window must be shown and activated
    // before setFocus() can be relied on.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool filtered;
    } cases[] = {
        { Qt::Key_S, Qt::ControlModifier, false },
        { Qt::Key_Q, Qt::ControlModifier, false },
        { Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, true },
        { Qt::Key_A, Qt::ControlModifier, true },
        { Qt::Key_Z, Qt::ControlModifier, true },
        { Qt::Key_S, Qt::NoModifier, true },
    };
    for (const auto& c : cases) {
        QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers);
        // Starts from the ignored state, so that an accepted event afterwards is the filter's
        // doing.
        event.ignore();
        EXPECT_EQ(app.eventFilter(field, &event), c.filtered) << c.key << " " << int(c.modifiers);
        EXPECT_EQ(event.isAccepted(), c.filtered);
        QKeyEvent unfocused(QEvent::ShortcutOverride, c.key, c.modifiers);
        EXPECT_FALSE(app.eventFilter(other, &unfocused));
    }
}

TEST_F(ApplicationTest, WhatOneApplicationWritesTheNextReads)
{
    const QString a = document("a.vkdc");
    const QString b = document("b.vkdc");
    QDir().mkpath(path("work"));
    Application& first = start();
    first.openDocument(a, OpenFromCommandLine, nullptr);
    first.openDocument(b, OpenFromCommandLine, nullptr);
    first.openDocument(document("c.vkd"), OpenFromCommandLine, nullptr); // not a creator's recent file
    // The oldest entry comes first.
    EXPECT_EQ(first.recentFiles(), QVector<QString>({ a, b }));
    QDir::setCurrent(path("work"));
    stop();
    {
        QSettings store(storePath(), QSettings::IniFormat);
        EXPECT_EQ(store.value("currentDir").toString(), path("work"));
        EXPECT_EQ(store.value("recentFiles/number").toInt(), 2);
    }
    // Moves away from the stored folder, so that finding it again after the next start can come
    // only from the store.
    QDir::setCurrent(QDir::tempPath());
    Application& second = start();
    EXPECT_EQ(second.recentFiles(), QVector<QString>({ a, b }));
    EXPECT_EQ(QDir::currentPath(), path("work"));
    second.clearRecentFiles();
    stop();
    QSettings store(storePath(), QSettings::IniFormat);
    // Clearing removes the whole group from the store, not merely its entries.
    EXPECT_FALSE(store.childGroups().contains("recentFiles"));
}

// A player neither reads nor extends the list, and its own save on stop() must leave the stored
// entries as they were.
TEST_F(ApplicationTest, PlayerKeepsTheRecentFilesOfOtherModes)
{
    const QString a = write("a.vkdc");
    {
        // The inner block ends the QSettings object, which writes the values out before the
        // application reads the file.
        QSettings store(storePath(), QSettings::IniFormat);
        store.setValue("recentFiles/number", 1);
        store.setValue("recentFiles/file_00", a);
    }
    Application& player = start({ "?mode=player" });
    EXPECT_TRUE(player.recentFiles().isEmpty());
    EXPECT_FALSE(player.addRecentFile(write("b.vkd")));
    stop();
    QSettings store(storePath(), QSettings::IniFormat);
    EXPECT_EQ(store.value("recentFiles/file_00").toString(), a);
    EXPECT_EQ(store.value("recentFiles/number").toInt(), 1);
}

} // namespace
