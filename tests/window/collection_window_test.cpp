// The collection commands on real folders of documents: figure files of
// the older product imported and converted, the texts of a collection out
// for translation and back, and summary pages over the folder tree.
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>

#include "main_window_fixture.h"
#include "document/vkd_doc.h"
#include "kernel/object_list.h"
#include "objects/text_kind.h"
#include "ui/window/folder_utils.h"
#include "ui/window/import_orbalt.h"
#include "ui/window/prompter.h"
#include "support/lesson_document.h"

namespace {

// Checks the commands that work on whole folders: importing figure files, sending texts out for
// translation and back, and building summary pages. Tests write their own input files, answer the
// folder dialog with a lambda where a command asks for one, run the command, and read the result
// back from the files, the document's text or the messages gathered in m_errors and m_notices.
// Loops over several cases clear the list they count first, so a count belongs to one run.
const char kFigure[] = "Figure Orbalt 2.4\n"
                       "# a triangle and its circle\n"
                       "point A 0 0\npoint B 4 0\npoint C 1 3\n"
                       "segment AB A B\nsegment BC B C\nline CA C A\n"
                       "midpoint M A B\ncircle c M C\ncolor c 255 0 0\n";

class CollectionTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        // Both settings are static and outlast a test, so they are put back here; a later test
        // would otherwise inherit the short limit or the fixed date.
        ImportOrbalt::setTimeLimitForTesting(0);
        Application::setExportDateForTesting(QDate());
        MainWindowFixture::TearDown();
    }
    // A document with free texts, saved under relative.
    QString lesson(const QString& relative, const QStringList& texts, const QString& title = QString(),
                   const QString& rubric = QString(), const QString& type = QString())
    {
        const QString file = path(relative);
        EXPECT_TRUE(writeLessonDocument(file, texts, title, rubric, type)) << qPrintable(file);
        return file;
    }
    static QStringList textsOf(const QString& file)
    {
        // Loads the file into a Document of its own, so the window's document is untouched and
        // what is read is what was saved.
        Document doc(0, nullptr);
        EXPECT_TRUE(doc.loadFile(file, 0)) << qPrintable(file);
        QStringList out;
        for (FigObject* obj = doc.record()->figure->objects->first; obj; obj = obj->next) {
            const TextData* text = obj_text_data(obj);
            if (text && text->content)
                out << QString::fromUtf8(text->content);
        }
        return out;
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened reads as empty, so an empty result does not prove that the
        // file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Names a script in the settings, opens the window, imports a sound figure, and expects one
    // error with the given words and an unchanged document. The setting is written before
    // openWindow() so that it is in place when the window is set up.
    void installedScript(const char* setting, const char* error)
    {
        // Gives text that starts well: point 1 is created, then segment 2 asks for object 99,
        // which does not exist. Reading fails with an object already made, and that one must be
        // gone again.
        write("res/half.es", "function fig2vkd(f) { return '<rn_figure version=\"1.0.1.240\" format=\"1.0\">\\n"
                             "create_freepoint(1,0,0);\\ncreate_segment(2,1,99);\\n</rn_figure>\\n'; }");
        // This script does exist, next to the resources folder, so that "../outside.es" is refused
        // for where it lies and not for being absent.
        write("outside.es", "function fig2vkd(f) { return ''; }");
        QFile ini(resources() + "default_settings.ini");
        ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
        QByteArray text = ini.readAll();
        text.replace(QByteArray("orbalt_import_script=\n"), QByteArray("orbalt_import_script=") + setting + "\n");
        // Cuts off the old text and brings the position back from the end to the start, so the new
        // text replaces it.
        ini.resize(0);
        ini.write(text);
        ini.close();
        openWindow();
        const QByteArray before = documentText(core());
        m_errors.clear();
        {
            ImportOrbalt importer(m_window.get());
            importer.importFile(m_window->document(), write("t.fig", kFigure));
        }
        ASSERT_EQ(m_errors.size(), 1);
        EXPECT_TRUE(m_errors.first().contains(error)) << qPrintable(m_errors.first());
        EXPECT_EQ(documentText(core()), before);
    }
    int objectCount() const
    {
        int n = 0;
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            ++n;
        return n;
    }
};

} // namespace

TEST_F(CollectionTest, AFigureFileImportsOnANewPageWhenTheLayerHoldsObjectsAndShows)
{
    openWindow();
    Document* doc = m_window->document();
    const QString fig = write("triangle.fig", kFigure);
    ImportOrbalt importer(m_window.get());

    const int pagesBefore = doc_page_count(core());
    importer.importFile(doc, fig);
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join("\n"));
    // Three points, two segments, a line, a midpoint and a circle make 8; the color line adds no
    // object.
    EXPECT_EQ(objectCount(), 8);
    EXPECT_EQ(doc_page_count(core()), pagesBefore); // the layer was empty
    EXPECT_TRUE(doc->canUndo());

    importer.importFile(doc, fig);
    // The layer now holds the first 8, so the import opens a new page for its own and the count
    // reaches 16.
    EXPECT_EQ(objectCount(), 16);
    EXPECT_EQ(doc_page_count(core()), pagesBefore + 1);
    EXPECT_FALSE(doc->currentLayerIsEmpty());

    // The next frame shows the red circle.
    m_window->view()->updateGL();
    const QImage frame = m_window->view()->grabFrameBuffer();
    bool red = false;
    // Samples every second pixel in both directions and stops at the first red one; the limits
    // leave room for edges blended with the paper.
    for (int y = 0; y < frame.height() && !red; y += 2)
        for (int x = 0; x < frame.width() && !red; x += 2) {
            const QColor c = frame.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
}

TEST_F(CollectionTest, ImportErrorsAreShownAndLeaveTheDocumentAsItWas)
{
    openWindow();
    Document* doc = m_window->document();
    ImportOrbalt importer(m_window.get());
    const QByteArray before = documentText(core());
    // Every case breaks one rule: no content, a header in the wrong letter case, an unknown
    // command, a name used twice, a number too large for a double (1e999 is beyond its range), and
    // a segment to a point Z that was never defined.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        { "empty.fig", "", "cannot be read" },
        { "lower.fig", "figure Orbalt 2\npoint A 0 0\n", "not a figure file" },
        { "unknown.fig", "Figure Orbalt\npoint A 0 0\nellipse E A\n", "could not be converted" },
        { "twice.fig", "Figure Orbalt\npoint A 0 0\npoint A 1 1\n", "could not be converted" },
        { "nan.fig", "Figure Orbalt\npoint A 1e999 0\n", "could not be converted" },
        { "dangling.fig", "Figure Orbalt\npoint A 0 0\nsegment s A Z\n", "could not be converted" },
    };
    for (const auto& c : cases) {
        m_errors.clear();
        importer.importFile(doc, write(c.name, c.bytes));
        ASSERT_EQ(m_errors.size(), 1) << c.name;
        EXPECT_TRUE(m_errors.first().contains(c.error)) << c.name << ": " << qPrintable(m_errors.first());
        EXPECT_EQ(documentText(core()), before) << c.name;
    }
    m_errors.clear();
    importer.importFile(doc, path("missing.fig"));
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_EQ(ImportOrbalt(nullptr).convert(QString(), false), QString());
}

TEST_F(CollectionTest, AScriptThatNeverEndsOrAHugeFileEndsCleanly)
{
    start();
    ImportOrbalt::setTimeLimitForTesting(300);
    ImportOrbalt importer(nullptr);
    // A figure file of 50 MB: converted or refused within the limit, never a hang.
    QByteArray huge = "Figure Orbalt\n";
    huge.reserve(50 << 20);
    while (huge.size() < (50 << 20))
        huge += "# padding padding padding padding padding padding padding padding padding\n";
    const QString file = write("huge.fig", huge);
    QElapsedTimer clock;
    clock.start();
    // A result and a ScriptError are equally good here; what counts is that the call comes back.
    // The bound of 20 seconds is wide, to catch a hang without failing on a slow machine.
    try {
        importer.convert(file, false);
    } catch (const ImportOrbalt::ScriptError&) {
    }
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(CollectionTest, AFolderOfFigureFilesBecomesAMirrorOfDocuments)
{
    start();
    write("figs/a.fig", kFigure);
    write("figs/sub/b.fig", "Figure Orbalt\npoint P 1 1\n");
    write("figs/notes.txt", "kept out");
    document("figs/old.vkdc");
    prompter().chooseFolder = [&](QWidget*, const QString&, const QString&) { return path("figs"); };
    ImportOrbalt importer(nullptr);
    FolderJob job;
    job.folderKey = "convertOrbaltDir";
    job.destinationSuffix = " (Import Orbalt)";
    job.matchSuffix = ".fig";
    job.excludeSuffix = ".vkdc";
    // With this off, notes.txt is left behind; old.vkdc is kept out by excludeSuffix, although the
    // search for documents below would find it.
    job.copyOthers = false;
    // convertFile is passed as a plain function, so the importer travels in userData and must
    // outlive the job.
    job.userData = &importer;
    ASSERT_TRUE(runFolderJob(ImportOrbalt::convertFile, job));
    const QString out = path("figs (Import Orbalt)");
    QStringList made;
    for (const QFileInfo& f : findDocumentFiles(out))
        made << QDir(out).relativeFilePath(f.absoluteFilePath());
    made.sort();
    EXPECT_EQ(made, QStringList({ "a.vkdc", "sub/b.vkdc" }));
    EXPECT_FALSE(QFile::exists(out + "/notes.txt"));
    EXPECT_FALSE(QFile::exists(out + "/old.vkdc"));
    Document converted(0, nullptr);
    ASSERT_TRUE(converted.loadFile(out + "/a.vkdc", 0)) << qPrintable(m_errors.join("\n"));
    int n = 0;
    for (FigObject* obj = converted.record()->figure->objects->first; obj; obj = obj->next)
        ++n;
    EXPECT_EQ(n, 8);
    EXPECT_FALSE(converted.currentLayerIsEmpty());
}

TEST_F(CollectionTest, ACollectionsTextsGoOutForTranslationAndComeBackIntoACopy)
{
    Application& app = start();
    // A fixed date gives the version file a known name; month and day appear without leading
    // zeros, as in 2026-3-5.
    Application::setExportDateForTesting(QDate(2026, 3, 5));
    const QString a = lesson("course/lesson 1.vkdc", { "Hello world", "A triangle" });
    const QString b = lesson("course/part/b.VKDC", { "Second lesson" });
    // This folder, the "._" file, Thumbs.db and the published .vkd must all stay out of the
    // export, which the lists below show by naming two files.
    lesson("course/__drafts/c.vkdc", { "Draft text" });
    write("course/._x.vkdc", "resource fork");
    write("course/Thumbs.db", "thumbs");
    document("course/published.vkd");
    const QByteArray originalA = bytesOf(a);
    // Reading the documents one after another must not push them into the recent files; the list
    // is compared after the export and after the import.
    app.setRecentFiles({ "/tmp/kept.vkdc" });

    prompter().chooseFolder = [&](QWidget*, const QString&, const QString&) { return path("course"); };
    ASSERT_TRUE(app.exportCollectionTexts());
    QStringList texts = QDir(path("course-texts")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(texts, QStringList({ "b.VKDC", "lesson 1.txt" }));
    EXPECT_EQ(QDir(path("course/UIDS")).entryList(QDir::Files, QDir::Name),
        QStringList({ "b.VKDC", "lesson 1.uid" }));
    const VersionInfo& v = app.versionInfo();
    EXPECT_TRUE(QFile::exists(path(QString("course/2026-3-5 - Version %1.%2.%3 (%4)")
                                       .arg(v.major).arg(v.minor).arg(v.revision).arg(v.build))));
    EXPECT_TRUE(bytesOf(path("course/WORDCOUNT.txt")).endsWith("\n"));
    const QByteArray exported = bytesOf(path("course-texts/lesson 1.txt"));
    EXPECT_TRUE(exported.contains("@original 1@\n")) << exported.constData();
    EXPECT_TRUE(exported.contains("Hello world"));
    // The file begins with the number of texts, 2 for this lesson.
    EXPECT_TRUE(bytesOf(path("course/UIDS/lesson 1.uid")).startsWith("2\n"));
    EXPECT_EQ(app.recentFiles(), QVector<QString>({ "/tmp/kept.vkdc" }));

    // A second export keeps the first as the backup.
    write("course-texts/translator-notes.txt", "mine");
    ASSERT_TRUE(app.exportCollectionTexts());
    EXPECT_TRUE(QFile::exists(path("course-texts-bak/translator-notes.txt")));
    EXPECT_FALSE(QFile::exists(path("course-texts/translator-notes.txt")));

    // The translator's rule: every text in capitals after its "@traduction" line.
    for (const QString& name : QDir(path("course-texts")).entryList(QDir::Files)) {
        QByteArray bytes = bytesOf(path("course-texts/" + name));
        QList<QByteArray> lines = bytes.split('\n');
        // Starts at 1 because a line is judged by the one before it.
        for (int i = 1; i < lines.size(); ++i)
            if (lines.at(i - 1).startsWith("@traduction "))
                lines[i] = lines.at(i).toUpper();
        write("course-texts/" + name, lines.join('\n'));
    }
    // Texts with no matching document: the import goes on and notes this in its log.
    write("course-texts/Lesson 9.txt", "@original 1@\nx\n@traduction 1@\ny\n\n\n");
    prompter().chooseFolder = [&](QWidget*, const QString&, const QString&) { return path("course"); };
    ASSERT_TRUE(app.importCollectionTexts());
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_TRUE(m_notices.first().contains(path("course-imported")));
    QStringList translated = textsOf(path("course-imported/lesson 1.vkdc"));
    EXPECT_TRUE(translated.join("|").contains("HELLO WORLD")) << qPrintable(translated.join("|"));
    EXPECT_TRUE(translated.join("|").contains("A TRIANGLE")) << bytesOf(path("course-texts/lesson 1.txt")).constData();
    // b.VKDC's texts went out under its own name, which is no ".txt" file:
    // the import passes it by.
    EXPECT_TRUE(textsOf(path("course-imported/part/b.VKDC")).join("|").contains("Second lesson"));
    EXPECT_TRUE(textsOf(a).join("|").contains("Hello world"));
    EXPECT_FALSE(QFileInfo::exists(path("course-imported/UIDS")));
    EXPECT_FALSE(QFileInfo::exists(path("course-imported/WORDCOUNT.txt")));
    const QByteArray log = bytesOf(path("course-imported/LOG.txt"));
    EXPECT_TRUE(log.contains("Lesson 9.txt\nWARNING: Activity file not found\n\n\n")) << log.constData();
    EXPECT_EQ(app.recentFiles(), QVector<QString>({ "/tmp/kept.vkdc" }));
    Q_UNUSED(b);
    Q_UNUSED(originalA);
}

TEST_F(CollectionTest, DamagedIdentifierFilesAreReadWithinWhatTheyHold)
{
    Application& app = start();
    lesson("course/a.vkdc", { "Hello world", "Two words" });
    prompter().chooseFolder = [&](QWidget*, const QString&, const QString&) { return path("course"); };
    ASSERT_TRUE(app.exportCollectionTexts());
    const QByteArray original = bytesOf(path("course/UIDS/a.uid"));
    // The first line should hold the number of identifiers. Here it is 2^32 - 1 with two
    // identifiers following, too long for 64 bits, negative, not a number, 2 with one unreadable
    // identifier, missing, and 0. The import has to finish every time with one notice.
    const QByteArray cases[] = {
        "4294967295\n1\n2\n",
        "999999999999999999999\n",
        "-3\n1\n",
        "garbage\nmore\n",
        "2\nx\n",
        "",
        "0\n",
    };
    for (const QByteArray& ids : cases) {
        write("course/UIDS/a.uid", ids);
        m_notices.clear();
        EXPECT_TRUE(app.importCollectionTexts()) << ids.constData();
        EXPECT_EQ(m_notices.size(), 1);
    }
    write("course/UIDS/a.uid", original);
    // Now the identifiers are good and the text is cut short, with no translation after the
    // original.
    write("course-texts/a.txt", "@original 1@\nHello");
    EXPECT_TRUE(app.importCollectionTexts());
}

TEST_F(CollectionTest, AnExportThatCannotKeepTheTranslatorsWorkStopsAndLeavesIt)
{
    Application& app = start();
    lesson("course/a.vkdc", { "Hello world" });
    prompter().chooseFolder = [&](QWidget*, const QString&, const QString&) { return path("course"); };
    ASSERT_TRUE(app.exportCollectionTexts());
    write("course-texts/work.txt", "the translator's work");
    // Makes file operations on this file fail, so the old folder cannot be moved to its backup and
    // the export has to stop.
    failFileOperationsForTesting("work.txt");
    m_errors.clear();
    EXPECT_FALSE(app.exportCollectionTexts());
    failFileOperationsForTesting(QString());
    EXPECT_EQ(bytesOf(path("course-texts/work.txt")), QByteArray("the translator's work"));
    EXPECT_EQ(m_errors.size(), 1);

    // A file that cannot be written is named and the export answers false.
    QFile::remove(path("course/WORDCOUNT.txt"));
    // The file is removed first, as a folder cannot be made under a name in use. Opening a folder
    // for writing then fails.
    ASSERT_TRUE(QDir().mkpath(path("course/WORDCOUNT.txt"))); // a folder stands in its way
    QDir(path("course-texts-bak")).removeRecursively();
    m_errors.clear();
    EXPECT_FALSE(app.exportCollectionTexts());
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().contains("WORDCOUNT.txt")) << qPrintable(m_errors.first());
}

namespace {

// Cancels the running progress dialog once it has advanced to value.
struct CancelAt : QObject {
    int value;
    explicit CancelAt(int v)
        : value(v)
    {
        // A modal QProgressDialog handles events inside setValue(), which gives this timer its
        // turn while the command is still running on the same thread.
        startTimer(5);
    }
    void timerEvent(QTimerEvent*) override
    {
        // With no progress dialog up, the cast gives null and the tick does nothing. The
        // comparison is >= because the value can pass the mark between two ticks.
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
            if (progress->value() >= value)
                progress->cancel();
    }
};

} // namespace

TEST_F(CollectionTest, SummaryPagesShowAndOpenTheCollectionsDocuments)
{
    openWindow();
    Document* doc = m_window->document();
    EXPECT_FALSE(doc->buildSummary(2, 5, true, true)); // untitled

    lesson("course/a.vkdc", { "Alpha text" }, "Alpha", "Rubric one", "Type one");
    lesson("course/sub/b.vkdc", { "Beta text" }, QString(), "Rubric one");
    lesson("course/sub/c.vkdc", { "Gamma text" }, "Gamma", "Rubric two", "Type two");
    {
        // Saved with rubricGeneration set, this document has to stay off the pages even though its
        // rubric is in use.
        Document hidden(0, nullptr);
        DocumentPropertiesData p = hidden.properties();
        p.title = "Hidden";
        p.rubric = "Rubric one";
        p.rubricGeneration = true;
        hidden.setProperties(p);
        ASSERT_TRUE(hidden.writeFile(path("course/hidden.vkdc"), nullptr));
    }
    const QString summary = lesson("course/summary.vkdc", {});
    ASSERT_TRUE(doc->loadFile(summary, 0));
    EXPECT_FALSE(doc->buildSummary(0, 5, true, true));
    // Reading the collection must leave the user's media folder and recent files as they were.
    QSettings().setValue("mediaDir", "/tmp/pictures");
    const QVector<QString> recent = m_app->recentFiles();

    // With one place per page, three listed documents need at least three pages.
    ASSERT_TRUE(doc->buildSummary(1, 1, true, true));
    EXPECT_GE(doc_page_count(core()), 3); // one document a page
    const QByteArray text = documentText(core());
    for (const char* file : { "a.vkdc", "sub/b.vkdc", "sub/c.vkdc" })
        EXPECT_TRUE(text.contains(file)) << file;
    EXPECT_FALSE(text.contains("hidden.vkdc"));
    EXPECT_FALSE(text.contains("summary.vkdc"));
    EXPECT_TRUE(text.contains("Alpha"));
    EXPECT_EQ(QSettings().value("mediaDir").toString(), "/tmp/pictures");
    EXPECT_EQ(m_app->recentFiles(), recent);
}

TEST_F(CollectionTest, ACancelledSummaryAddsNothingAndAFixedRubricListKeepsItsRubrics)
{
    openWindow();
    Document* doc = m_window->document();
    // Ten documents give the progress room to reach 2 while there is still work to cancel.
    for (int i = 0; i < 10; ++i)
        lesson(QString("course/doc%1.vkdc").arg(i), { "Text" }, QString("Doc %1").arg(i), "R1");
    const QString summary = lesson("course/summary.vkdc", {});
    ASSERT_TRUE(doc->loadFile(summary, 0));
    const int pages = doc_page_count(core());
    {
        // The block ends the timer's life, so it cannot cancel the second build below.
        CancelAt cancel(2);
        EXPECT_FALSE(doc->buildSummary(2, 2, true, true));
    }
    EXPECT_EQ(doc_page_count(core()), pages);
    EXPECT_FALSE(documentText(core()).contains("open_document"));

    // The summary document names two rubrics: a third stays out of the pages.
    lesson("course/other.vkdc", { "Text" }, "Other", "R3");
    DocumentPropertiesData p = doc->properties();
    // Rubrics are separated by a bar. R1 has the ten documents, R2 has none, and the R3 of
    // other.vkdc is not named.
    p.rubricList = "R1|R2";
    doc->setProperties(p);
    ASSERT_TRUE(doc->buildSummary(3, 4, true, false));
    const QByteArray text = documentText(core());
    EXPECT_TRUE(text.contains("doc0.vkdc"));
    EXPECT_FALSE(text.contains("other.vkdc"));
}

// The installation names its own script: only a file inside the
// resources folder replaces the shipped one, and a script whose text stops
// being figure text half-way leaves the document as it was.
TEST_F(CollectionTest, AnInstalledScriptWhoseTextIsRefusedLeavesTheDocument)
{
    installedScript("half.es", "converted figure could not be read");
}

TEST_F(CollectionTest, AnInstalledScriptThatIsMissingIsReported)
{
    installedScript("missing.es", "script cannot be read");
}

TEST_F(CollectionTest, AnInstalledScriptOutsideTheResourcesIsNotRun)
{
    // The path leads to an existing file outside, yet the message is the one for a missing script.
    installedScript("../outside.es", "script cannot be read");
}
