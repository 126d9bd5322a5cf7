// Publishing and the SCORM export from a real window: the snapshot is
// rendered off screen, and the exported package is opened by a real SCORM
// 2004 runtime in headless Chromium.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include "app/zip_reader.h"
#include "app/vkd_container.h"
#include "main_window_fixture.h"
#include "ui/window/prompter.h"
#include "ui/window/scorm_packer.h"

namespace {

// Opens a lesson in a real window, produces snapshots, published files and a SCORM package from
// it, and checks what lands on disk as well as what the document keeps. Each test starts with
// openLesson, which must change the settings file before the window opens, and then answers the
// save dialogs through the prompter's replaceable callbacks. The package test carries its data
// furthest: export to a zip, extract into a folder, run that folder under node and Chromium, then
// read the JSON report of the calls the package made.
class PublishWindowTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        // The template folder is set through a static call, so it would outlast the test that sets
        // it. TearDown also runs after a failed assertion, which makes this the place to put it
        // back.
        ScormPacker::setTemplateFolderForTesting(QString());
        MainWindowFixture::TearDown();
    }
    Document* openLesson()
    {
        // The installation asks for snapshots beside published files.
        QFile ini(resources() + "default_settings.ini");
        EXPECT_TRUE(ini.open(QIODevice::ReadWrite));
        QByteArray text = ini.readAll().replace("enable_publish_snapshot=false", "enable_publish_snapshot=true");
        // Reading left the position at the end of the file. Cutting the file to nothing moves it
        // back to the start, so the write replaces the old text.
        ini.resize(0);
        ini.write(text);
        ini.close();
        openWindow();
        Document* doc = m_window->document();
        EXPECT_TRUE(doc->loadFile(document("lesson.vkdc"), 0));
        return doc;
    }
    // Unpacks the archive, refusing what could land outside the folder.
    bool extract(const QByteArray& zip, const QString& folder)
    {
        int count = 0;
        const std::vector<Entry> entries = readZip(zip, &count);
        // An archive with no entries is refused, and so is one where the entries read differ in
        // number from the count readZip reports.
        if (entries.empty() || int(entries.size()) != count)
            return false;
        for (const Entry& e : entries) {
            // The upper 16 bits of the attributes hold the Unix mode, and the mask 0170000 keeps
            // its file type. A symbolic link with mode 0120777 gives 0120000 and is refused; a
            // plain file with 0100644 gives 0100000 and passes.
            const bool link = ((e.attributes >> 16) & 0170000) == 0120000;
            // The name is split at slashes, so "a/../b" is refused for its ".." part while "a..b"
            // is an ordinary name.
            if (link || e.name.isEmpty() || e.name.startsWith('/') || e.name.contains('\\')
                || e.name.split('/').contains(".."))
                return false;
            // No folders are made here: an entry named "a/b.txt" fails to open, and with it the
            // whole extraction, unless "a" already exists. Files written before a failure stay.
            QFile out(folder + "/" + e.name);
            if (!out.open(QIODevice::WriteOnly) || out.write(e.data) != e.data.size())
                return false;
        }
        return true;
    }
};

} // namespace

TEST_F(PublishWindowTest, ASnapshotKeepsTheDocumentsStatesAndScalesThePage)
{
    Document* doc = openLesson();
    doc->setAnimated(true);
    doc->setTooltipsShown(true);
    const QSize page = doc->pageSizePixels();
    ASSERT_GT(page.width(), 0);

    // The scale is a percentage, and zero or less means full size. The shadow is added after
    // scaling, in whole pixels: a page 800 wide gives 400, 800, 800 and 410.
    const struct {
        int scale;
        int shadow;
        int width;
    } cases[] = {
        { 50, 0, page.width() / 2 },
        { 0, 0, page.width() },
        { -5, 0, page.width() },
        { 50, 10, page.width() / 2 + 10 },
    };
    for (const auto& c : cases) {
        const QImage image = doc->pageSnapshot(c.scale, "smooth", c.shadow);
        EXPECT_EQ(image.width(), c.width) << c.scale << " " << c.shadow;
        EXPECT_TRUE(doc->isAnimated());
        EXPECT_TRUE(doc->areTooltipsShown());
        if (c.shadow > 0) {
            // The corner beyond the page is the shadow's: black, partly opaque.
            const QColor corner = image.pixelColor(image.width() - 3, image.height() - 3);
            // rgb() reports a full alpha byte, so it is masked off before the colour is compared
            // with black.
            EXPECT_EQ(corner.rgb() & 0xffffff, 0u);
            EXPECT_GT(corner.alpha(), 0);
        }
    }
}

TEST_F(PublishWindowTest, PublishingWritesAScrambledCopyWithItsSnapshotAndAFailureKeepsTheOldFile)
{
    Document* doc = openLesson();
    const QString key = m_app->documentKeys().value(0);
    QString suggested;
    // Accepts the suggested path unchanged, so the file is published under the name the document
    // proposes.
    prompter().saveFile = [&](QWidget*, const QString&, const QString& path, const QString&) {
        suggested = path;
        return path;
    };
    ASSERT_TRUE(doc->publishFile(key));
    EXPECT_EQ(suggested, path("lesson.vkd"));
    QFile published(path("lesson.vkd"));
    ASSERT_TRUE(published.open(QIODevice::ReadOnly));
    // The file has to be decoded with the edition key that belongs to the key it was published
    // with.
    EXPECT_TRUE(testDecode(published.readAll(), m_app->editionKey(key)).contains("<vkd_data>"));
    const QImage snapshot(path("lesson.snapshot.png"));
    // Half the page width plus 10 is the fourth case of the snapshot test: scale 50 with a shadow
    // of 10.
    EXPECT_EQ(snapshot.width(), doc->pageSizePixels().width() / 2 + 10);
    // Publishing writes a copy: the document stays attached to its .vkdc file and does not become
    // modified.
    EXPECT_EQ(doc->fileName(), path("lesson.vkdc"));
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(QSettings().value("publishDir").toString(), QFileInfo(path("lesson.vkd")).absolutePath());

    // A target the system refuses (a folder stands under that name): the
    // user is asked, No ends it, and what was there stays whole.
    write("taken/lesson.vkd/keep.txt", "old copy");
    prompter().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return path("taken/lesson.vkd");
    };
    int asked = 0;
    prompter().ask = [&](QWidget*, int, const QString&, int, int) {
        ++asked;
        return int(QMessageBox::No);
    };
    EXPECT_FALSE(doc->publishFile(key));
    // Exactly one question shows that No ended the attempt without a second try.
    EXPECT_EQ(asked, 1);
    QFile old(path("taken/lesson.vkd/keep.txt"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old copy"));
    // A refused publication must not leave a snapshot without its published file.
    EXPECT_FALSE(QFileInfo::exists(path("taken/lesson.snapshot.png")));
}

TEST_F(PublishWindowTest, AnExportedPackageRunsUnderARealScormRuntime)
{
    const QString node = QStandardPaths::findExecutable("node");
    const QString chromium = QStandardPaths::findExecutable("chromium");
    const QString runner = QStringLiteral(VKD_SOURCE_DIR "/tests/scorm_runtime/run.mjs");
    if (node.isEmpty() || chromium.isEmpty()
        || !QFileInfo::exists(VKD_SOURCE_DIR "/tests/scorm_runtime/node_modules/scorm-again"))
        GTEST_SKIP() << "node, chromium or the runtime packages are missing (scripts/setup.sh installs them)";

    Document* doc = openLesson();
    ScormPacker::setTemplateFolderForTesting(QStringLiteral(VKD_SOURCE_DIR "/resources/scorm"));
    DocumentPropertiesData properties = doc->properties();
    // The ampersand and angle brackets are markup characters, so the title comes back intact at
    // the end only if it is escaped on the way into the package.
    properties.title = "Angles & <triangles>";
    doc->setProperties(properties);
    prompter().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return path("export/lesson.zip");
    };
    QDir().mkpath(path("export"));
    ASSERT_TRUE(doc->exportScormFile());
    EXPECT_EQ(QSettings().value("exportScormDir").toString(), QFileInfo(path("export/lesson.zip")).absolutePath());

    QFile zip(path("export/lesson.zip"));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    QDir().mkpath(path("site"));
    ASSERT_TRUE(extract(zip.readAll(), path("site")));

    QProcess run;
    // The runner's messages go to the test's own error output, which leaves standard output
    // holding just the JSON parsed below.
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VKD_CHROMIUM", chromium);
    env.remove("LD_PRELOAD");
    run.setProcessEnvironment(env);
    run.start(node, { runner, path("site") });
    ASSERT_TRUE(run.waitForFinished(120000));
    // Output that is not JSON becomes an empty object. It passes the check for "error", but the
    // comparison of the call list then fails.
    const QJsonObject report = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    ASSERT_FALSE(report.contains("error")) << qPrintable(report.value("error").toString());

    QStringList calls;
    for (const QJsonValue& v : report.value("calls").toArray()) {
        const QJsonObject call = v.toObject();
        const QJsonArray args = call.value("args").toArray();
        // Only the first argument is kept, so setting the completion status reads
        // SetValue(cmi.completion_status). Brackets appear only when there are arguments:
        // "Initialize()" stands for a call given one argument with empty text.
        calls << call.value("name").toString() + (args.isEmpty() ? "" : "(" + args.at(0).toString() + ")");
        EXPECT_EQ(call.value("error").toString(), "0") << qPrintable(calls.last());
        EXPECT_FALSE(args.at(0).toString().startsWith("cmi.score")) << "the package sets no score";
    }
    // Order and number both count: a repeated Commit or a missing Terminate fails here.
    EXPECT_EQ(calls, QStringList({ "Initialize()", "SetValue(cmi.completion_status)", "Commit()", "Terminate()" }));
    EXPECT_EQ(report.value("title").toString(), "Angles & <triangles>");
    EXPECT_GT(report.value("previewWidth").toInt(), 0);
    EXPECT_EQ(report.value("courseLink").toString(), "course.vkd");
}
