/*
 * Checks the helpers that turn raw arguments into options, documents and a launcher path, and
 * those that pack document paths into one message for a running instance and unpack them again.
 * Further tests cover how relative paths are resolved and how a named marker file shows that some
 * instance is running. None of them needs an application object.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "command_line.h"
#include "named_mutex.h"

namespace {

struct LauncherCase {
    const char* argument;
    const char* launcher; // expected launcher path
    bool option;          // kept among the options
};

// The launcher option must begin with "?launcher" in lower case and split at "=" into exactly two
// parts. Whatever fails this stays among the options and leaves the path empty.
TEST(CommandLine, LauncherOptionForms)
{
    const LauncherCase cases[] = {
        { "?launcher=/opt/launcher", "/opt/launcher", false },
        { "?launcher=", "", false },
        { "?launcher=/a=b", "", true }, // three parts
        { "?launcher", "", true },      // one part
        { "?LAUNCHER=/opt/launcher", "", true },
        { "?launcherpath=/x", "/x", false }, // begins with "?launcher", two parts
        { "?mode=editor", "", true },
    };
    for (const LauncherCase& c : cases) {
        const CommandLine line = splitCommandLine({ "/bin/vkd", c.argument, "a.vkd" });
        EXPECT_EQ(line.launcherPath, QString::fromUtf8(c.launcher)) << c.argument;
        EXPECT_EQ(line.options.contains(QString::fromUtf8(c.argument)), c.option) << c.argument;
        EXPECT_EQ(line.documents, QStringList({ "/bin/vkd", "a.vkd" })) << c.argument;
    }
}

// The first of several equal options wins. An option without a value and one that is absent both
// give an empty string.
TEST(CommandLine, OptionValues)
{
    const CommandLine line = splitCommandLine({ "vkd", "?mode=player", "?mode=editor", "?trace" });
    EXPECT_EQ(commandLineOption(line, "mode"), "player");
    EXPECT_EQ(commandLineOption(line, "trace"), "");
    EXPECT_EQ(commandLineOption(line, "resources"), "");
    EXPECT_TRUE(splitCommandLine({}).documents.isEmpty());
}

// Empty parts are dropped when splitting, so stray separators yield no paths.
TEST(CommandLine, MessageJoinsAndSplits)
{
    EXPECT_EQ(joinInstanceMessage({}), "");
    EXPECT_EQ(joinInstanceMessage({ "/a.vkd", "/b c.vkdc" }), "/a.vkd;/b c.vkdc");
    EXPECT_EQ(splitInstanceMessage(";;/a.vkd;;/b.vkd;"), QStringList({ "/a.vkd", "/b.vkd" }));
    EXPECT_TRUE(splitInstanceMessage(";;;").isEmpty());
    EXPECT_TRUE(splitInstanceMessage("").isEmpty());
}

// The parts are joined as they stand: ".." is kept, not resolved.
TEST(CommandLine, RelativeArgumentsWithAFolderPartComeFromTheProgramFolder)
{
    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {
        { "docs/a.vkd", "/opt/vkd/docs/a.vkd" },
        { "../b.vkd", "/opt/vkd/../b.vkd" },
        { "a.vkd", "a.vkd" }, // stays relative to the current folder
        { "/home/u/a.vkd", "/home/u/a.vkd" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveDocumentArgument(c.argument, "/opt/vkd"), QString::fromUtf8(c.expected)) << c.argument;
}

TEST(NamedMutex, NameCarriesTheProductUnlessBaseEdition)
{
    EXPECT_EQ(namedMutexName("kwo"), QByteArray("kwo-VeznaTech.app"));
    EXPECT_EQ(namedMutexName(""), QByteArray("VeznaTech.app"));
    EXPECT_EQ(namedMutexName(kBaseEditionId), QByteArray("VeznaTech.app"));
    // 2000 letters and the 14 characters of the ending make 2014, which is cut to 1023.
    EXPECT_EQ(namedMutexName(QString(2000, QLatin1Char('p'))).size(), 1023);
}

TEST(NamedMutex, MarkerLastsWhileAnyHolderRuns)
{
    QTemporaryDir folder;
    NamedMutex first;
    NamedMutex second;
    ASSERT_TRUE(first.create(folder.path(), "kwo-VeznaTech.app"));
    ASSERT_TRUE(second.create(folder.path(), "kwo-VeznaTech.app"));
    EXPECT_TRUE(QFileInfo::exists(first.path()));
    // The second holder still keeps the marker, so the file must survive this release and go with
    // the last one.
    first.release();
    EXPECT_FALSE(first.isHeld());
    EXPECT_TRUE(QFileInfo::exists(second.path()));
    second.release();
    EXPECT_FALSE(QFileInfo::exists(second.path()));
    // A missing folder is not created; create() reports failure.
    EXPECT_FALSE(NamedMutex().create(folder.path() + "/missing", "x"));
}

} // namespace
