/*
 * Runs the application through the shared fixture and checks what it says about its version, its
 * editions and its documentation. Some checks use the settings shipped with the program, others
 * small INI files written for the test and handed straight to the readers. Files written after
 * start() are meant to show up in later answers, so the order of writing, starting and asking
 * matters.
 */
#include "app_fixture.h"

#include <QDir>

#include "app/version_info.h"
#include "document/app_context.h"
#include "named_mutex.h"

namespace {

using VersionTest = AppFixture;

TEST_F(VersionTest, ShippedVersionReachesTheToolkitAndTheContext)
{
    Application& app = start();
    EXPECT_EQ(app.versionInfo().text, "2.2.2 (274) r1");
    EXPECT_EQ(QCoreApplication::applicationVersion(), "2.2.2 (274) r1");
    int32_t numbers[4] = {};
    ctx_get_version(&numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    EXPECT_EQ(numbers[0], 2);
    EXPECT_EQ(numbers[1], 2);
    EXPECT_EQ(numbers[2], 2);
    EXPECT_EQ(numbers[3], 274);
    EXPECT_EQ(app.targetProduct(), "kwo");
    EXPECT_EQ(app.documentKeys(), QStringList { "kwo" });
    EXPECT_EQ(app.versionInfo().productVersion, "2.2");
    EXPECT_EQ(app.versionInfo().productName, QString::fromUtf8("Vezna Géométrie"));
}

TEST_F(VersionTest, VersionFileVariants)
{
    // Absent number parts read as 0, so major 3 and build 9 give "3.0.0 (9)", with no "r" part at
    // the end.
    const VersionInfo plain = readVersionInfo(write("v.ini", "[DEFAULT]\nmajor=3\nbuild=9\n[target]\nproduct=abc\n"));
    EXPECT_EQ(plain.text, "3.0.0 (9)");
    EXPECT_EQ(plain.documentKeys, QStringList { "abc" }); // no id: the product
    const VersionInfo missing = readVersionInfo(path("none.ini"));
    EXPECT_EQ(missing.text, "0.0.0 (0)");
    EXPECT_EQ(missing.targetProduct, "");
}

TEST_F(VersionTest, EditionLookups)
{
    Application& app = start();
    EXPECT_EQ(app.editionKey(kBaseEditionId), "");
    EXPECT_EQ(app.editionKey("nobody"), "");
    EXPECT_EQ(app.editionName("nobody"), "");
    EXPECT_EQ(app.editionKey("kwo").size(), 20);
    EXPECT_EQ(app.editionName("kwo_school"), QString::fromUtf8("Vezna Kwo École"));
    EXPECT_EQ(app.editionName("kwo_teacher"), "Vezna Kwo Teacher");
    EXPECT_EQ(app.editionName("vkd"), "Vezna");

    // Three rows are announced, but row 2 has an empty id, so reading stops there and the complete
    // row 3 is lost.
    const QVector<EditionRow> table = readEditionTable(write("e.ini",
        "[editions]\nsize=3\n1\\id=cut\n1\\key=41420043\n2\\id=\n3\\id=after\n3\\key=41\n"));
    ASSERT_EQ(table.size(), 1); // the row without identifier ends the table
    // The key is hex text that ends at a zero byte: 41 42 00 43 gives "AB", and 43 is dropped.
    EXPECT_EQ(editionKey(table, "cut"), "AB");
    EXPECT_EQ(editionKey(table, "after"), "");
    EXPECT_EQ(decodeEditionKey("00ff"), "");
    EXPECT_EQ(decodeEditionKey("e9"), QString(QChar(0xe9)));
}

TEST_F(VersionTest, DocumentationFallsBackToEnglishAndNeedsAnAuthoringMode)
{
    write("res/docs/en_US/Summary.vkdc");
    for (int mode : { 0, 1, 2, 3 }) {
        static const char* const kNames[] = { "player", "translator", "editor", "creator" };
        Application& app = start({ QStringLiteral("?mode=") + kNames[mode] });
        EXPECT_EQ(app.documentationPath(), resources() + "docs/en_US/Summary.vkdc") << mode;
        EXPECT_EQ(app.hasDocumentation(), mode >= 2) << mode;
    }
    // Creator mode reads the language "system" from the (empty) store.
    Application& app = start();
    EXPECT_EQ(app.currentLanguage(), "system");
    // The application is already running, so this passes only if the path is looked up again on
    // each call.
    write("res/docs/system/Summary.vkdc");
    EXPECT_EQ(app.documentationPath(), resources() + "docs/system/Summary.vkdc");
    QDir(resources() + "docs").removeRecursively();
    // With nothing left on disk the path still names the English file; hasDocumentation() is what
    // tells that it is absent.
    EXPECT_EQ(app.documentationPath(), resources() + "docs/en_US/Summary.vkdc");
    EXPECT_FALSE(app.hasDocumentation());
}

} // namespace
