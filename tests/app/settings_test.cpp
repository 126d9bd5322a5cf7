/*
 * Checks how the installation's INI file becomes application settings, option bits and start-up
 * paths, and what happens when that file or the user's store is unusable. Most tests write a small
 * file and call the reader directly; two helpers that resolve the working folder and the default
 * file are tested on their own. The last two tests start the whole application, so they also cover
 * the order in which these parts work together. Problems are seen through the warnings that the
 * fixture collects.
 */
#include "app_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/app_settings.h"
#include "document/tool_layout.h"

namespace {

class SettingsTest : public AppFixture {
protected:
    // Reads an installation file holding these lines.
    bool read(const QByteArray& ini, AppSettings* settings, int* options = nullptr, InstallationPaths* paths = nullptr)
    {
        // Rewrites the same file at each call, so one test can read several contents in turn. The
        // result is false when the text cannot be parsed.
        return readInstallationSettings(write("res/default_settings.ini", ini), settings, options, paths);
    }
};

// The complete set of defaults, shared by the tests for absent and for unreadable files. A new
// setting should be added here, or a changed default goes unnoticed.
void expectDefaults(const AppSettings& s)
{
    EXPECT_EQ(s.installationLanguage, "en_US");
    EXPECT_EQ(s.skin, "standard");
    EXPECT_EQ(s.defaultSkin, "standard");
    EXPECT_FALSE(s.showFrameRate);
    EXPECT_TRUE(s.showSpirals);
    EXPECT_FALSE(s.template3d);
    EXPECT_EQ(s.fontFolder, "fonts");
    EXPECT_EQ(s.customName, "");
    EXPECT_FALSE(s.textViewEnabled);
    EXPECT_FALSE(s.publishSnapshot);
    EXPECT_EQ(s.snapshotScale, 50);
    EXPECT_EQ(s.snapshotMethod, "smooth");
    EXPECT_EQ(s.snapshotShadowOffset, 10);
    EXPECT_FALSE(s.textsExportEnabled);
    EXPECT_FALSE(s.figureImportEnabled);
    EXPECT_EQ(s.figureImportScript, "");
    EXPECT_FALSE(s.globalLockAccess);
    // Null means that no tool list was configured, which differs from a list with empty groups.
    EXPECT_EQ(s.editorTools, nullptr);
    EXPECT_TRUE(s.shortcuts.isEmpty());
}

// The shipped file, a missing one and an empty one all give the defaults.
TEST_F(SettingsTest, ShippedMissingAndEmptyFilesGiveTheDefaults)
{
    for (const QString& file : { QStringLiteral(VKD_SOURCE_DIR "/resources/settings/default_settings.ini"),
             path("none.ini"), write("empty.ini") }) {
        AppSettings settings;
        int options = 0;
        InstallationPaths paths;
        EXPECT_TRUE(readInstallationSettings(file, &settings, &options, &paths)) << qPrintable(file);
        expectDefaults(settings);
        EXPECT_EQ(options, 0);
        EXPECT_EQ(paths.workingDirectory, "");
        EXPECT_EQ(paths.defaultFile, "");
    }
    // A missing installation file is a normal case, so it must not warn either.
    EXPECT_TRUE(takeWarnings().isEmpty());
    EXPECT_FALSE(readInstallationSettings(path("none.ini"), nullptr, nullptr, nullptr));
}

TEST_F(SettingsTest, ValuesOfEveryGroupAreRead)
{
    AppSettings s;
    // Starts with a bit already set: the reader has to add its bits to the caller's options, not
    // replace them.
    int options = 0x1;
    InstallationPaths paths;
    ASSERT_TRUE(read("language=fr_FR\nskin=dark\ndisplay_fps=true\ndisplay_spirals=false\ntemplate_3d=true\n"
                     "font_path=myfonts\ncustom_name=  School  \nworking_directory=w\ndefault_file=d\n"
                     "[Creator]\nenable_text_view=true\nenable_publish_snapshot=true\nsnapshot_scale=75\n"
                     "snapshot_method=fast\nsnapshot_shadow_offset=3\nenable_texts_export=true\n"
                     "enable_orbalt_import=true\norbalt_import_script=conv.js\nenable_global_lock_access=true\n"
                     "[Player]\ndisable_open_file=true\ndisable_copy_file=true\ndisable_info=true\n"
                     "[Shortcuts]\nfile_save=Ctrl+Shift+S\nfile_open=\n",
        &s, &options, &paths));
    EXPECT_EQ(s.installationLanguage, "fr_FR");
    EXPECT_EQ(s.skin, "dark");
    EXPECT_TRUE(s.showFrameRate);
    EXPECT_FALSE(s.showSpirals);
    EXPECT_TRUE(s.template3d);
    EXPECT_EQ(s.fontFolder, "myfonts");
    // The blanks around the name are trimmed.
    EXPECT_EQ(s.customName, "School");
    EXPECT_TRUE(s.textViewEnabled && s.publishSnapshot && s.textsExportEnabled && s.figureImportEnabled
        && s.globalLockAccess);
    EXPECT_EQ(s.snapshotScale, 75);
    EXPECT_EQ(s.snapshotMethod, "fast");
    EXPECT_EQ(s.snapshotShadowOffset, 3);
    EXPECT_EQ(s.figureImportScript, "conv.js");
    // The three switches of the Player group add one bit each to the 0x1 passed in.
    EXPECT_EQ(options, 0x1 | 0x10 | 0x80 | 0x100);
    EXPECT_EQ(paths.workingDirectory, "w");
    EXPECT_EQ(paths.defaultFile, "d");
    // The entry file_open has no key sequence and is left out, so one shortcut remains.
    EXPECT_EQ(s.shortcuts.size(), 1);
    EXPECT_EQ(s.shortcuts.value("file_save"), QKeySequence("Ctrl+Shift+S"));
}

TEST_F(SettingsTest, SnapshotScaleAtOrBelowZeroBecomesFifty)
{
    const struct {
        const char* value;
        // The limit lies between 0 and 1: a scale of 1 is kept, while 0, a negative number and
        // text that is no number give 50.
        int expected;
    } cases[] = { { "0", 50 }, { "-5", 50 }, { "1", 1 }, { "x", 50 } };
    for (const auto& c : cases) {
        AppSettings s;
        read(QByteArray("[Creator]\nsnapshot_scale=") + c.value + "\n", &s);
        EXPECT_EQ(s.snapshotScale, c.expected) << c.value;
    }
}

TEST_F(SettingsTest, EditorToolsFormOneGroupEach)
{
    AppSettings s;
    read("[Editor]\ntools=\"point,,segment\"\n", &s);
    // Both checks are fatal because the calls below need a valid layout with all three groups.
    ASSERT_NE(s.editorTools, nullptr);
    // The empty item between the commas still makes a group, so segment has index 2 and not 1.
    ASSERT_EQ(tool_layout_group_count(s.editorTools), 3);
    EXPECT_STREQ(tool_layout_entry_name(s.editorTools, 0, 0), "point");
    EXPECT_EQ(tool_layout_entry_count(s.editorTools, 1), 0); // the engine refuses the empty name
    EXPECT_STREQ(tool_layout_entry_name(s.editorTools, 2, 0), "segment");
    // Unquoted, the INI reader sees a list; it is the same text.
    AppSettings unquoted;
    read("[Editor]\ntools=point,,segment\n", &unquoted);
    EXPECT_EQ(tool_layout_group_count(unquoted.editorTools), 3);
}

TEST_F(SettingsTest, GarbageFileGivesDefaultsAndAWarningNamingIt)
{
    // The first literal is split because E is a hex digit and would be read as part of \x7f; its
    // length is given because of the zero byte. The third text has a valid language line before
    // the bad one.
    for (const QByteArray& garbage : { QByteArray("\x7f" "ELF\0\1\2", 7), QByteArray("just some words\n[open"),
             QByteArray("language=fr_FR\nthis is not a key\n") }) {
        AppSettings s;
        EXPECT_FALSE(read(garbage, &s));
        // One bad line discards the whole file: fr_FR was readable, yet the language is still
        // en_US.
        expectDefaults(s);
        const QStringList warnings = takeWarnings();
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().contains(resources() + "default_settings.ini")) << qPrintable(warnings.first());
    }
}

TEST_F(SettingsTest, WorkingFolderRelativeAbsoluteMissingOrFile)
{
    QDir().mkpath(path("program/work"));
    const QString file = write("program/file.txt");
    const QString program = path("program");
    // A relative folder is looked up below the program's folder; an absolute one ignores that
    // base, as the next line shows.
    EXPECT_EQ(fixedWorkingFolder("work", program), path("program/work"));
    EXPECT_EQ(fixedWorkingFolder(path("program/work"), "/elsewhere"), path("program/work"));
    EXPECT_EQ(fixedWorkingFolder("missing", program), "");
    EXPECT_EQ(fixedWorkingFolder("", program), "");
    // A missing or empty folder is passed over silently. This is checked before the next call,
    // which must warn because the name exists but is a file.
    EXPECT_TRUE(takeWarnings().isEmpty());
    EXPECT_EQ(fixedWorkingFolder("file.txt", program), "");
    const QStringList warnings = takeWarnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(file));
}

TEST_F(SettingsTest, DefaultFileSuffixesByMode)
{
    const QString base = path("docs");
    write("docs/start.author.vkdc");
    write("docs/start.teacher.vkd");
    write("docs/plain.vkd");
    write("docs/plain.vkdc");
    write("docs/start");
    // Each mode tries its own long suffix before the plain one: the creator .author.vkdc then
    // .vkdc, the editor .teacher.vkd then .vkd. For start, the translator takes the bare file,
    // which the player does not accept; for plain it prefers .vkd to .vkdc. A value that already
    // ends in .vkd is used as it stands, whatever the mode.
    const struct {
        const char* value;
        int mode;
        const char* expected; // below docs/, empty for none
    } cases[] = {
        { "start", ModeCreator, "start.author.vkdc" },
        { "start", ModeEditor, "start.teacher.vkd" },
        { "start", ModePlayer, "" }, // no .student.vkd, no start.vkd
        { "start", ModeTranslator, "start" },
        { "plain", ModeCreator, "plain.vkdc" },
        { "plain", ModeEditor, "plain.vkd" },
        { "plain", ModePlayer, "plain.vkd" },
        { "plain", ModeTranslator, "plain.vkd" },
        { "plain.vkd", ModeCreator, "plain.vkd" },
        { "start.VKD", ModeEditor, "" }, // the suffix test is case-sensitive
        { "", ModeCreator, "" },
    };
    for (const auto& c : cases) {
        const QString expected = *c.expected ? path(QStringLiteral("docs/") + c.expected) : QString();
        EXPECT_EQ(resolveDefaultFile(c.value, base, c.mode), expected) << c.value << " mode " << c.mode;
    }
}

TEST_F(SettingsTest, WorkingFolderOfTheSettingsBecomesTheCurrentFolder)
{
    QDir().mkpath(path("fixed"));
    write("fixed/intro.author.vkdc");
    // The default file is given as a bare name, so finding it needs both the fixed folder as its
    // base and the suffix search.
    write("res/default_settings.ini",
        QStringLiteral("working_directory=%1\ndefault_file=intro\n").arg(path("fixed")).toUtf8());
    Application& app = start();
    EXPECT_TRUE(app.settings().workingFolderFixed);
    EXPECT_EQ(QDir::currentPath(), path("fixed"));
    EXPECT_EQ(app.settings().defaultFile, path("fixed/intro.author.vkdc"));
    stop();
    // Opened after stop(), so that whatever the application saves on its way out is included in
    // the check.
    QSettings store(storePath(), QSettings::IniFormat);
    EXPECT_FALSE(store.contains("currentDir")); // a fixed folder is not remembered
}

TEST_F(SettingsTest, BadStoresAndFoldersNeverStopTheApplication)
{
    // A working folder naming a file.
    const QString file = write("afile");
    write("res/default_settings.ini", QStringLiteral("working_directory=%1\n").arg(file).toUtf8());
    start();
    EXPECT_FALSE(m_app->settings().workingFolderFixed);
    // The warnings are joined and searched instead of counted. The settings file written above
    // stays in place for the later starts too, so a start may warn about more than the case at
    // hand.
    EXPECT_TRUE(takeWarnings().join("\n").contains(file));
    stop();

    // A store that is no INI text is read as empty and left as it was.
    write("config/Lumetrix/Vezna.conf", QByteArray("\0\1garbage", 9));
    start();
    EXPECT_TRUE(m_app->recentFiles().isEmpty());
    EXPECT_TRUE(takeWarnings().join("\n").contains(storePath()));
    stop();
    // Read back after the application has stopped, because a save at shutdown could have
    // overwritten the damaged file as well.
    QFile store(storePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), QByteArray("\0\1garbage", 9));

    // A store whose folder is a file.
    QDir(path("config/Lumetrix")).removeRecursively();
    // The folder had to be removed first, since a file cannot be created under the name of an
    // existing folder. With a file in its place, the store's path cannot be created.
    write("config/Lumetrix", "not a folder");
    start();
    EXPECT_TRUE(takeWarnings().join("\n").contains(storePath()));
    stop();
}

} // namespace
