// Folder walks, copies and removals on real temporary trees, and the
// collection run that publishes every document of a folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>

#include "app_fixture.h"
#include "ui/window/document.h"
#include "ui/window/folder_utils.h"
#include "ui/window/prompter.h"
#include "vkd_container.h"

namespace {

class FolderRunsTest : public AppFixture {
protected:
    void TearDown() override
    {
        // The simulated failure is set through a free function and not kept in the fixture. A test
        // that ends early at a failed ASSERT would otherwise hand it on to the next test.
        failFileOperationsForTesting(QString());
        AppFixture::TearDown();
    }
    // src/ with documents, a plain file, a skipped folder, system clutter
    // and a subfolder.
    QString sampleTree()
    {
        // In a walk for .vkdc that excludes .vkd, a.vkdc and sub/d.VKDC match, since case does not
        // count, while notes.txt and sub/pic.png are the other files. The remaining entries must
        // be neither handed on nor mirrored.
        document(QStringLiteral("src/a.vkdc"));
        document(QStringLiteral("src/b.vkd"));
        write(QStringLiteral("src/notes.txt"), "notes");
        document(QStringLiteral("src/__old/x.vkdc"));
        write(QStringLiteral("src/._a.vkdc"), "apple");
        write(QStringLiteral("src/.DS_Store"), "x");
        write(QStringLiteral("src/Thumbs.db"), "x");
        document(QStringLiteral("src/sub/d.VKDC"));
        write(QStringLiteral("src/sub/pic.png"), "png");
        return path(QStringLiteral("src"));
    }
    // Lists everything below root, hidden entries included, as paths relative to it, with a folder
    // ahead of its contents and names sorted, so that whole trees can be compared as lists. A link
    // is marked with "@" and not entered, which keeps a link back to a parent from recursing
    // without end.
    static QStringList files(const QString& root)
    {
        QStringList out;
        QDir base(root);
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            for (const QFileInfo& e : QDir(folder).entryInfoList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
                out << base.relativeFilePath(e.absoluteFilePath()) + (e.isSymLink() ? "@" : "");
                if (e.isDir() && !e.isSymLink())
                    walk(e.absoluteFilePath());
            }
        };
        walk(root);
        return out;
    }
};

// A negative stopAt means the walk is never stopped. Otherwise it is the number of files after
// which record ends the walk, either by its return value or, when cancel is set, through that
// dialog.
struct Seen {
    QStringList names;
    int stopAt = -1;
    QProgressDialog* cancel = nullptr;
};

// Logs the file name and the last part of the destination. With stopAt 3 and no dialog it returns
// true for the first two files (1 < 3, 2 < 3) and false for the third. With a dialog it cancels
// that at stopAt but keeps returning true, so only the dialog can end the walk.
bool record(const QFileInfo& file, const QString& destination, void* data)
{
    auto* seen = static_cast<Seen*>(data);
    seen->names << file.fileName() + "->" + QFileInfo(destination).fileName();
    if (seen->cancel && seen->names.size() == seen->stopAt)
        seen->cancel->cancel();
    return seen->stopAt < 0 || seen->cancel || seen->names.size() < seen->stopAt;
}

} // namespace

TEST_F(FolderRunsTest, AWalkHandsMatchesOnMirrorsOthersAndCountsAsTheCountingWalk)
{
    start();
    const QString src = sampleTree();
    int counted = 0;
    // Without a callback and a destination the walk just counts, and the real walk below must
    // arrive at the same number.
    ASSERT_TRUE(walkFolder(nullptr, src, ".vkdc", QString(), ".vkd", true, &counted, nullptr, nullptr));

    Seen seen;
    int steps = 0;
    ASSERT_TRUE(walkFolder(record, src, ".vkdc", path("out"), ".vkd", true, &steps, nullptr, &seen));
    // Sorting makes the check independent of the order in which the walk visits files and folders.
    seen.names.sort();
    EXPECT_EQ(seen.names, QStringList({ "a.vkdc->out", "d.VKDC->sub" }));
    EXPECT_EQ(steps, counted);
    EXPECT_EQ(steps, 4); // two documents, notes.txt, pic.png
    // Matching documents are left to the callback, and record writes nothing, so the mirror holds
    // only the other files and the subfolder.
    EXPECT_EQ(files(path("out")), QStringList({ "notes.txt", "sub", "sub/pic.png" }));

    EXPECT_EQ(findDocumentFiles(src).size(), 2);
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(FolderRunsTest, AWalkStopsWhereTheCallbackOrTheProgressDialogSays)
{
    start();
    for (int i = 0; i < 6; ++i)
        document(QStringLiteral("src/doc%1.vkdc").arg(i));
    Seen refused;
    refused.stopAt = 3;
    EXPECT_FALSE(walkFolder(record, path("src"), ".vkdc", QString(), QString(), false, nullptr, nullptr, &refused));
    // The refused file is in the list too, because record logs it before returning false.
    EXPECT_EQ(refused.names.size(), 3);

    QProgressDialog progress;
    Seen cancelled;
    cancelled.stopAt = 2;
    cancelled.cancel = &progress;
    int count = 0;
    EXPECT_FALSE(walkFolder(record, path("src"), ".vkdc", QString(), QString(), false, &count, &progress,
        &cancelled));
    EXPECT_EQ(cancelled.names.size(), 2);
    // The file during which the dialog was cancelled still counts as a step.
    EXPECT_EQ(count, 2);
}

TEST_F(FolderRunsTest, ACopyReplacesItsTargetAndAFailureIsReportedAndAnsweredFalse)
{
    start();
    const QString src = sampleTree();
    write("dst/stale.txt", "old");
    ASSERT_TRUE(copyDirectory(src, path("dst")));
    EXPECT_FALSE(QFile::exists(path("dst/stale.txt")));
    EXPECT_TRUE(QFile::exists(path("dst/sub/pic.png")));
    // A plain copy takes along the __old folder that a walk passes over.
    EXPECT_TRUE(QFile::exists(path("dst/__old/x.vkdc")));
    EXPECT_FALSE(QFile::exists(path("dst/.DS_Store"))); // hidden files stay behind
    EXPECT_FALSE(copyDirectory(path("missing"), path("dst2")));

    const struct {
        const char* target;
        const char* failing;
        const char* error;
    } cases[] = {
        { "copy1", "sub/pic.png", "could not be copied" },
        { "copy2", "copy2/sub", "could not be created" },
    };
    for (const auto& c : cases) {
        m_errors.clear();
        // The text given is part of a path: the first row makes copying one file fail, the second
        // creating one folder. Each row has a target of its own, so a half-made copy does not
        // affect the next.
        failFileOperationsForTesting(c.failing);
        EXPECT_FALSE(copyDirectory(src, path(c.target))) << c.failing;
        ASSERT_EQ(m_errors.size(), 1) << c.failing;
        EXPECT_TRUE(m_errors.first().contains(c.error)) << qPrintable(m_errors.first());
        failFileOperationsForTesting(QString());
    }

    // A removal that fails names the file and leaves the folder.
    m_errors.clear();
    failFileOperationsForTesting("notes.txt");
    // The failed removal leaves notes.txt in src, and the walk further down needs it there to
    // copy.
    EXPECT_FALSE(removeDirectory(src));
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().contains(path("src/notes.txt"))) << qPrintable(m_errors.first());
    EXPECT_TRUE(QFileInfo(src).isDir());

    // A copy failing inside a walk stops it.
    m_errors.clear();
    failFileOperationsForTesting("notes.txt");
    Seen seen;
    EXPECT_FALSE(walkFolder(record, src, ".vkdc", path("mirror"), ".vkd", true, nullptr, nullptr, &seen));
    ASSERT_EQ(m_errors.size(), 1);
    // The message names the file at its destination, not the one in src.
    EXPECT_TRUE(m_errors.first().contains(path("mirror/notes.txt"))) << qPrintable(m_errors.first());
}

TEST_F(FolderRunsTest, LinksAreNeverFollowed)
{
    start();
    write("outside/keep.txt", "precious");
    write("tree/own.txt", "own");
    // One link leads out of the tree and the next back to its root, where following it would never
    // end. The third has the suffix searched for and must still not reach the callback.
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/to_outside")));
    ASSERT_TRUE(QFile::link(path("tree"), path("tree/sub_loop")));
    ASSERT_TRUE(QFile::link(path("outside/keep.txt"), path("tree/file_link.vkdc")));

    Seen seen;
    int count = 0;
    EXPECT_TRUE(walkFolder(record, path("tree"), ".vkdc", QString(), QString(), true, &count, nullptr, &seen));
    EXPECT_TRUE(seen.names.isEmpty());
    EXPECT_EQ(count, 1); // own.txt

    ASSERT_TRUE(copyDirectory(path("tree"), path("copy")));
    // Links are left out of the copy altogether, not recreated in it.
    EXPECT_EQ(files(path("copy")), QStringList({ "own.txt" }));

    ASSERT_TRUE(removeDirectory(path("tree")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    // Removing the tree deletes the links themselves and leaves what they point to.
    EXPECT_TRUE(QFile::exists(path("outside/keep.txt")));
}

TEST_F(FolderRunsTest, PublishingACollectionMirrorsItWithEveryDocumentScrambled)
{
    Application& app = start();
    const QString src = sampleTree();
    QString key = app.documentKeys().value(0);
    prompter().chooseFolder = [&](QWidget*, const QString&, const QString&) { return src; };
    FolderJob job;
    job.folderKey = "publishCollectionDir";
    job.fallbackKey = "publishDir";
    job.destinationSuffix = "-published";
    job.matchSuffix = ".vkdc";
    job.excludeSuffix = ".vkd";
    job.copyOthers = true;
    // The job holds only a pointer to the key, so the local string has to outlive every run below.
    job.userData = &key;
    ASSERT_TRUE(runFolderJob(publishCollectionFile, job));
    // The mirror is made beside the chosen folder, whose name gets the suffix: src becomes
    // src-published.
    const QString out = path("src-published");
    EXPECT_EQ(files(out), QStringList({ "a.vkd", "notes.txt", "sub", "sub/d.vkd", "sub/pic.png" }));
    // What is remembered is the folder that contains src, not src itself.
    EXPECT_EQ(QSettings().value("publishCollectionDir").toString(), QFileInfo(src).absolutePath());
    for (const char* name : { "a.vkd", "sub/d.vkd" }) {
        QFile file(out + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The published bytes must decode to something with the edition key derived from the
        // chosen key, and a new document must then load the same file.
        EXPECT_FALSE(testDecode(bytes, app.editionKey(key)).isEmpty()) << name;
        Document opened(0, nullptr);
        EXPECT_TRUE(opened.loadFile(out + "/" + name, 0)) << name;
    }

    // The mirror exists: No leaves both folders as they are.
    const QStringList before = files(out);
    int asked = 0;
    prompter().ask = [&](QWidget*, int, const QString& text, int, int) {
        ++asked;
        EXPECT_TRUE(text.contains(out)) << qPrintable(text);
        return int(QMessageBox::No);
    };
    EXPECT_FALSE(runFolderJob(publishCollectionFile, job));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(files(out), before);
    EXPECT_TRUE(QFile::exists(src + "/a.vkdc"));

    // A folder of published files alone has nothing to do: no mirror.
    document("only/a.vkd");
    prompter().chooseFolder = [&](QWidget*, const QString&, const QString&) { return path("only"); };
    EXPECT_TRUE(runFolderJob(publishCollectionFile, job));
    EXPECT_FALSE(QFileInfo::exists(path("only-published")));

    // A chooser that returns no folder makes the run answer false, unlike the folder with nothing
    // to do, which answered true.
    prompter().chooseFolder = [](QWidget*, const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(runFolderJob(publishCollectionFile, job));
}
