/*
 * Checks how a list of recent files is built and how it travels through an INI store. Adding
 * filters by mode, suffix and existence and keeps the newest entry last; saving writes a count and
 * numbered keys to a group chosen by mode; loading reads them back and filters again. The files
 * are created on disk first, because a path that does not exist is refused.
 */
#include "app_fixture.h"

#include <QSettings>

#include "app/recent_files.h"

namespace {

class RecentFilesTest : public AppFixture {
protected:
    // QSettings cannot be copied; returning it by value works because the object is built directly
    // in the caller's variable.
    QSettings store() { return QSettings(storePath(), QSettings::IniFormat); }
};

TEST_F(RecentFilesTest, CappedAtFifteenAndReAddingMovesToTheEnd)
{
    QVector<QString> list;
    QStringList files;
    for (int i = 0; i < 16; ++i)
        files << write(QStringLiteral("f%1.vkdc").arg(i));
    for (const QString& file : files)
        EXPECT_TRUE(recentFilesAdd(&list, file, ModeCreator));
    // Sixteen additions to a list of fifteen push out the oldest, f0, so f1 is now first. Adding
    // f5 again moves it instead of pushing out f1.
    ASSERT_EQ(list.size(), 15);
    EXPECT_EQ(list.first(), files.at(1));
    EXPECT_TRUE(recentFilesAdd(&list, files.at(5), ModeCreator));
    EXPECT_EQ(list.size(), 15);
    EXPECT_EQ(list.last(), files.at(5));
    EXPECT_EQ(list.count(files.at(5)), 1);
}

TEST_F(RecentFilesTest, AddRefusesByModeSuffixAndExistence)
{
    const QString source = write("a.VKDC");
    const QString activity = write("b.vkd");
    const struct {
        QString path;
        int mode;
        bool added;
    } cases[] = {
        { source, ModeCreator, true }, // suffixes compare without case
        { activity, ModeCreator, false },
        { activity, ModeEditor, true },
        { source, ModeEditor, false },
        { source, ModeTranslator, true },
        { activity, ModeTranslator, true },
        { activity, ModePlayer, false },
        { path("missing.vkd"), ModeEditor, false },
        { QString(), ModeTranslator, false },
    };
    for (const auto& c : cases) {
        QVector<QString> list;
        EXPECT_EQ(recentFilesAdd(&list, c.path, c.mode), c.added) << qPrintable(c.path) << " mode " << c.mode;
    }
    EXPECT_FALSE(recentFilesAdd(nullptr, source, ModeCreator));
}

TEST_F(RecentFilesTest, SaveAndLoadKeepOrderAndDropStaleOrForeignEntries)
{
    const QString a = write("a.vkd");
    const QString b = write("b.vkd");
    {
        QSettings s = store();
        // Saving does not filter: the missing file and the .vkdc are written too, so the count is
        // 4 and b sits at the zero-based key file_03. Loading in editor mode then leaves a and b.
        EXPECT_TRUE(recentFilesSave(s, { a, path("gone.vkd"), write("c.vkdc"), b }, ModeEditor));
        EXPECT_EQ(s.value("recentFilesEditor/number").toInt(), 4);
        EXPECT_EQ(s.value("recentFilesEditor/file_00").toString(), a);
        EXPECT_EQ(s.value("recentFilesEditor/file_03").toString(), b);
    }
    QSettings s = store();
    // The old entry proves that loading replaces the list instead of appending to it.
    QVector<QString> list { "left over" };
    EXPECT_TRUE(recentFilesLoad(s, &list, ModeEditor));
    EXPECT_EQ(list, QVector<QString>({ a, b }));
    EXPECT_TRUE(recentFilesLoad(s, &list, ModeCreator)); // another group
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(RecentFilesTest, EmptyListSavesAsAnAbsentGroup)
{
    QSettings s = store();
    // Something has to be stored first, or the absent group below would prove nothing.
    recentFilesSave(s, { write("a.vkdc") }, ModeCreator);
    EXPECT_TRUE(recentFilesSave(s, {}, ModeCreator));
    EXPECT_FALSE(s.childGroups().contains("recentFiles"));
    QVector<QString> list;
    EXPECT_TRUE(recentFilesLoad(s, &list, ModeCreator));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(RecentFilesTest, PlayerModeNeverTouchesTheKeys)
{
    const QString a = write("a.vkdc");
    QSettings s = store();
    s.setValue("recentFiles/number", 1);
    s.setValue("recentFiles/file_00", a);
    QVector<QString> list { a };
    EXPECT_FALSE(recentFilesSave(s, {}, ModePlayer));
    // A refused load still empties the list, so a caller is not left with the entries of another
    // mode.
    EXPECT_FALSE(recentFilesLoad(s, &list, ModePlayer));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(s.value("recentFiles/file_00").toString(), a);
    EXPECT_EQ(recentFilesGroup(ModePlayer), "");
    EXPECT_EQ(recentFilesGroup(7), "");
}

// A damaged count must not make start-up walk two thousand million keys.
TEST_F(RecentFilesTest, DamagedCountIsBoundedByTheEntriesHeld)
{
    const QString a = write("a.vkdc");
    const QString b = write("b.vkdc");
    for (const char* number : { "2147483647", "5", "-3" }) {
        QSettings s = store();
        s.setValue("recentFiles/number", number);
        s.setValue("recentFiles/file_00", a);
        s.setValue("recentFiles/file_01", b);
        QVector<QString> list;
        EXPECT_TRUE(recentFilesLoad(s, &list, ModeCreator));
        // Two entries are held, so counts of 5 and 2147483647 both stop after two, while -3 reads
        // as an empty list. Loading reports success in all three cases.
        const QVector<QString> expected = QByteArray(number) == "-3" ? QVector<QString>() : QVector<QString>({ a, b });
        EXPECT_EQ(list, expected) << number;
    }
}

} // namespace
