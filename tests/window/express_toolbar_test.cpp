// The quick-access bar per program mode, window options and document
// profile, and its switches following the document.
#include <QAction>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <QTest>

#include <cstring>
#include <string>

#include "../app/app_fixture.h"
#include "document/doc_codes.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "ui/window/document.h"
#include "ui/window/express_toolbar.h"
#include "ui/window/main_window.h"
#include "ui/window/resource_store.h"

namespace {

// Starts the application in one of its modes, builds a main window with that mode's options and
// examines the quick-access bar through its actions. Buttons are found by object name, and a null
// result means the mode did not create the button, which differs from one that exists but is
// hidden or disabled. Many checks change the document directly and then call the bar's handler by
// hand, while others trigger a button and look at the document. The window has to be destroyed
// before the application stops.
class ExpressToolbarTest : public AppFixture {
protected:
    void TearDown() override
    {
        // Reset here and not left to the member's destructor, which would run only after
        // AppFixture::TearDown.
        m_window.reset();
        AppFixture::TearDown();
    }
    // The application must be started first, since the window takes its options from it. The bar
    // belongs to the window, so the returned pointer is dead after close(); it is null when the
    // window has no bar.
    ExpressToolbar* open(const char* mode)
    {
        Application& app = start({ QString::fromLatin1(mode) });
        m_window = std::make_unique<MainWindow>(app.windowOptions());
        return m_window->findChild<ExpressToolbar*>();
    }
    // Needed between two open() calls in one test, so that the old window and application are gone
    // before the next start.
    void close()
    {
        m_window.reset();
        stop();
    }
    std::unique_ptr<MainWindow> m_window;
};

QStringList created(ExpressToolbar* bar)
{
    QStringList names;
    // The result follows this list and not the bar's own order, so the expected lists must keep
    // the same order. "lock" is asked for although no mode expects it: a bar that had it would
    // fail the comparison.
    for (const char* name : { "new", "open", "save", "undo", "redo", "reset_view", "scatter", "reveal", "rtl", "lock",
             "animation", "info", "profile_player", "profile_editor", "profile_traductor", "profile_creator",
             "full_screen", "close" })
        if (bar->button(QString::fromLatin1(name)))
            names << QString::fromLatin1(name);
    return names;
}

} // namespace

TEST_F(ExpressToolbarTest, ButtonsExistPerModeAndOptions)
{
    // Creator and editor differ only by profile_creator. The translator has profile_traductor
    // where the editor has profile_editor, and the player has no profile buttons but is alone in
    // having info.
    const struct {
        const char* mode;
        QStringList buttons;
    } cases[] = {
        { "?mode=creator",
            { "new", "open", "save", "undo", "redo", "reset_view", "scatter", "reveal", "rtl", "animation",
                "profile_player", "profile_editor", "profile_creator", "full_screen", "close" } },
        { "?mode=editor",
            { "new", "open", "save", "undo", "redo", "reset_view", "scatter", "reveal", "rtl", "animation",
                "profile_player", "profile_editor", "full_screen", "close" } },
        { "?mode=translator",
            { "new", "open", "save", "undo", "redo", "reset_view", "scatter", "reveal", "rtl", "animation",
                "profile_player", "profile_traductor", "full_screen", "close" } },
        // The player's options 0x4e leave out new and save; the copy
        // button takes save's place.
        { "?mode=player",
            { "open", "save", "undo", "redo", "reset_view", "reveal", "rtl", "animation", "info", "full_screen", "close" } },
    };
    for (const auto& c : cases) {
        ExpressToolbar* bar = open(c.mode);
        ASSERT_NE(bar, nullptr) << c.mode;
        EXPECT_EQ(created(bar), c.buttons) << c.mode;
        EXPECT_EQ(bar->iconSize(), QSize(32, 32));
        for (QAction* button : bar->actions()) {
            // Separators and unnamed actions need no icon or title, so they are left out of the
            // checks below.
            if (button->isSeparator() || button->objectName().isEmpty())
                continue;
            EXPECT_FALSE(button->icon().isNull()) << c.mode << " " << qPrintable(button->objectName());
            EXPECT_FALSE(button->text().isEmpty()) << c.mode << " " << qPrintable(button->objectName());
            // An underscore would point to a raw key such as reset_view shown in place of a title.
            EXPECT_FALSE(button->text().contains(QLatin1Char('_'))) << c.mode << " " << qPrintable(button->text());
        }
        // Compared with strcmp because mode is a char pointer, for which == would compare
        // addresses.
        if (std::strcmp(c.mode, "?mode=player") == 0) {
            EXPECT_EQ(bar->button(QStringLiteral("save"))->text(), QStringLiteral("Keep a Copy"));
            EXPECT_FALSE(bar->button(QStringLiteral("save"))->isEnabled()) << "no saved .vkd shown yet";
        }
        // Ends this mode before the next round starts another; bar must not be used after this.
        close();
    }
}

TEST_F(ExpressToolbarTest, ProfilesShowTheirButtonsAndSwitchExclusively)
{
    ExpressToolbar* bar = open("?mode=creator");
    Document* document = m_window->document();
    const struct {
        int profile;
        // Null for the translator, because creator mode makes no profile_traductor button that
        // could be checked.
        const char* checked;
        bool creatorOnly; // new, scatter and the switches
        bool save;
        bool reveal;
    } rows[] = {
        { DOC_PROFILE_CREATOR, "profile_creator", true, true, true },
        { DOC_PROFILE_EDITOR, "profile_editor", false, false, true },
        { DOC_PROFILE_TRANSLATOR, nullptr, false, false, true },
        { DOC_PROFILE_PLAYER, "profile_player", false, false, false },
    };
    for (const auto& row : rows) {
        document->setProfile(row.profile);
        bar->onProfileChanged();
        if (row.checked) {
            EXPECT_TRUE(bar->button(QString::fromLatin1(row.checked))->isChecked()) << row.profile;
        }
        // QAction::isVisible is the action's own flag, so these checks do not depend on the window
        // being on screen.
        EXPECT_EQ(bar->button(QStringLiteral("new"))->isVisible(), row.creatorOnly) << row.profile;
        EXPECT_EQ(bar->button(QStringLiteral("scatter"))->isVisible(), row.creatorOnly) << row.profile;
        EXPECT_EQ(bar->button(QStringLiteral("animation"))->isVisible(), row.creatorOnly) << row.profile;
        EXPECT_EQ(bar->button(QStringLiteral("save"))->isVisible(), row.save) << row.profile;
        EXPECT_EQ(bar->button(QStringLiteral("reveal"))->isVisible(), row.reveal) << row.profile;
        EXPECT_TRUE(bar->button(QStringLiteral("open"))->isVisible());
    }
    // A profile button switches the document's profile, one at a time.
    document->setProfile(DOC_PROFILE_CREATOR);
    // No handler is called by hand after this: the trigger alone must change the document and move
    // the check mark from one button to the other.
    bar->button(QStringLiteral("profile_editor"))->trigger();
    EXPECT_EQ(document->profile(), DOC_PROFILE_EDITOR);
    EXPECT_TRUE(bar->button(QStringLiteral("profile_editor"))->isChecked());
    EXPECT_FALSE(bar->button(QStringLiteral("profile_creator"))->isChecked());
}

TEST_F(ExpressToolbarTest, SwitchesFollowTheDocumentAndCloseFollowsFullScreen)
{
    ExpressToolbar* bar = open("?mode=creator");
    Document* document = m_window->document();
    QAction* animation = bar->button(QStringLiteral("animation"));
    // The title differs between the two states, so the first one is kept to see it change and then
    // come back after a second trigger.
    const QString off = animation->text();
    animation->trigger();
    // The action's data carries the switch's state and has to agree with the document.
    EXPECT_EQ(document->isAnimated(), animation->data().toBool());
    EXPECT_NE(animation->text(), off);
    animation->trigger();
    EXPECT_EQ(animation->text(), off);

    QAction* reveal = bar->button(QStringLiteral("reveal"));
    // The starting state is read and not assumed; the test only requires that the trigger flips
    // it.
    const bool revealed = document->isRevealed();
    reveal->trigger();
    EXPECT_NE(document->isRevealed(), revealed);
    EXPECT_EQ(reveal->data().toBool(), document->isRevealed());

    bar->updateFullScreenButton(false);
    EXPECT_FALSE(bar->button(QStringLiteral("close"))->isVisible()) << "no parent document and no full screen";
    // Only the flag is passed: the bar is told of full screen without the window entering it.
    bar->updateFullScreenButton(true);
    EXPECT_TRUE(bar->button(QStringLiteral("close"))->isVisible());
    EXPECT_EQ(bar->button(QStringLiteral("full_screen"))->text(), QStringLiteral("Leave Full Screen"));
    EXPECT_EQ(bar->button(QStringLiteral("close"))->text(), QStringLiteral("Close"));
}

namespace {

// The buttons of the bar in its order, separators as "|", the editor
// tools by their names.
QStringList layoutOf(ExpressToolbar* bar)
{
    QStringList names;
    // actions() lists hidden actions too, so the layout is the same whichever profile is shown.
    for (QAction* action : bar->actions())
        names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return names;
}

} // namespace

TEST_F(ExpressToolbarTest, EditorToolsAreButtonsOfTheirOwnShownForTheEditorProfile)
{
    const QString ini = resources() + QStringLiteral("default_settings.ini");
    ExpressToolbar* plain = open("?mode=editor");
    // Taken before any tools are configured, as the base for the expected layout further down.
    const QStringList without = layoutOf(plain);
    EXPECT_EQ(without.count(QStringLiteral("|")), 2) << "no tool separator without an Editor tools list";
    close();

    // Empty parts and separators of the list make no button.
    QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Editor/tools"),
        QStringLiteral("point_tool,,segment_tool,-,circle_sector_tool"));
    // The unnamed QSettings above is destroyed at the end of its statement, which writes the file,
    // so this start already finds the tools list.
    ExpressToolbar* creator = open("?mode=creator");
    ASSERT_NE(creator->button(QStringLiteral("segment_tool")), nullptr);
    EXPECT_FALSE(creator->button(QStringLiteral("segment_tool"))->isEnabled()) << "off outside the editor profile";
    close();
    ExpressToolbar* bar = open("?mode=editor");
    Document* document = m_window->document();
    EXPECT_TRUE(bar->button(QStringLiteral("reveal"))->isEnabled()) << "loaded before its window is ever active";
    EXPECT_TRUE(bar->button(QStringLiteral("segment_tool"))->isEnabled());
    const QStringList tools = { QStringLiteral("point_tool"), QStringLiteral("segment_tool"),
        QStringLiteral("circle_sector_tool") };
    QStringList expected = without;
    // With reveal at index at, the three tools go in at at, at + 1 and at + 2 and their separator
    // at at + 3, which pushes reveal to at + 4. The rest of the plain layout keeps its order.
    const int at = expected.indexOf(QStringLiteral("reveal"));
    for (int i = 0; i < tools.size(); ++i)
        expected.insert(at + i, tools[i]);
    expected.insert(at + tools.size(), QStringLiteral("|"));
    EXPECT_EQ(layoutOf(bar), expected) << "after scatter's separator, before reveal";

    // The picture a tool button must not show; each tool is compared with it below.
    const QImage undefined = document->resourceStore().image(QStringLiteral("undef_tool"));
    QList<QImage> images;
    for (const QString& name : tools) {
        QAction* tool = bar->button(name);
        ASSERT_NE(tool, nullptr) << qPrintable(name);
        EXPECT_TRUE(tool->isCheckable());
        EXPECT_TRUE(tool->text().isEmpty());
        EXPECT_GT(tool->data().toInt(), 0) << qPrintable(name) << " carries its command id";
        ASSERT_FALSE(tool->icon().isNull()) << qPrintable(name);
        // Both pictures are brought to one size and format before comparing. Otherwise a mere
        // difference in format would make them unequal and the check would pass without proving
        // anything.
        const QImage image = tool->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_NE(image, undefined.scaled(image.size()).convertToFormat(QImage::Format_ARGB32))
            << qPrintable(name) << " shows its own picture";
        // The list holds the pictures of the tools before this one, so two tools sharing a picture
        // fail.
        EXPECT_FALSE(images.contains(image)) << qPrintable(name);
        images << image;
    }

    // Shown for the editor profile only, separator included.
    const struct {
        int profile;
        bool shown;
    } rows[] = { { DOC_PROFILE_EDITOR, true }, { DOC_PROFILE_TRANSLATOR, false }, { DOC_PROFILE_PLAYER, false },
        { DOC_PROFILE_CREATOR, false } };
    for (const auto& row : rows) {
        document->setProfile(row.profile);
        // Makes sure the profile was really taken; otherwise the bar would be judged by the wrong
        // row.
        ASSERT_EQ(document->profile(), row.profile);
        bar->onProfileChanged();
        // The tool separator is told from the bar's other separators by its action group, as the
        // others have none and are skipped.
        for (QAction* action : bar->actions())
            if (tools.contains(action->objectName()) || (action->isSeparator() && action->actionGroup())) {
                EXPECT_EQ(action->isVisible(), row.shown) << row.profile << " " << qPrintable(action->objectName());
            }
    }

    // A button selects its tool; the tool selected elsewhere checks its
    // button and unchecks the others.
    document->setProfile(DOC_PROFILE_EDITOR);
    ASSERT_EQ(document->profile(), DOC_PROFILE_EDITOR);
    bar->onProfileChanged();
    QAction* segment = bar->button(QStringLiteral("segment_tool"));
    bar->onDocumentLoaded();
    ASSERT_TRUE(segment->isEnabled()) << "a document loaded in the editor profile enables the tools";
    segment->trigger();
    // The command id in the button's data is the same number the core reports as its current tool.
    EXPECT_EQ(doc_get_tool(document->record(), nullptr), segment->data().toInt());
    EXPECT_TRUE(segment->isChecked());
    document->selectTool(QStringLiteral("point_tool"), false);
    bar->onToolsChanged();
    EXPECT_TRUE(bar->button(QStringLiteral("point_tool"))->isChecked());
    EXPECT_FALSE(segment->isChecked());
    // pointer_tool is not in the configured list, so none of the three buttons may stay checked.
    document->selectTool(QStringLiteral("pointer_tool"), false);
    bar->onToolsChanged();
    for (const QString& name : tools)
        EXPECT_FALSE(bar->button(name)->isChecked()) << qPrintable(name);

    // Recording or playing a sequence disables them.
    for (int32_t DocRecord::*state : { &DocRecord::record_state, &DocRecord::play_state }) {
        // The loop runs over pointers to members: record_state is set to 2 and play_state to 1.
        // Each goes back to 0 before the next round, so each state is tested alone.
        document->record()->*state = state == &DocRecord::record_state ? 2 : 1;
        bar->onSequenceStateChanged();
        EXPECT_FALSE(segment->isEnabled());
        // The tools follow the sequence handler, while reveal is checked after the document
        // handler, hence the two calls.
        bar->onDocumentChanged();
        EXPECT_FALSE(bar->button(QStringLiteral("reveal"))->isEnabled());
        document->record()->*state = 0;
        bar->onSequenceStateChanged();
        EXPECT_TRUE(segment->isEnabled());
    }
}

// Another language retitles every button, the switches and a disabled
// scatter button included, whose states did not change.
TEST_F(ExpressToolbarTest, AnotherLanguageRetitlesTheSwitches)
{
    // Copied before the application starts. QFile::copy does not overwrite, so this also fails if
    // the file is already there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VKD_SOURCE_DIR "/resources/languages/strings_fr_FR.xml"),
        resources() + QStringLiteral("languages/strings_fr_FR.xml")));
    ExpressToolbar* bar = open("?mode=creator");
    // A precondition: the scatter row below is only of use while the button is disabled.
    ASSERT_FALSE(bar->button(QStringLiteral("scatter"))->isEnabled());
    m_app->setLanguage(QStringLiteral("fr_FR"));
    const struct {
        const char* button;
        const char* text;
    } rows[] = { { "animation", "Animer" }, { "reveal", "Révéler" }, { "scatter", "Éclater" } };
    // The expected titles are compared as UTF-8 bytes; fromLatin1 would turn each accented letter
    // into two characters.
    for (const auto& row : rows)
        EXPECT_EQ(bar->button(QString::fromLatin1(row.button))->text().toStdString(), std::string(row.text)) << row.button;
}
