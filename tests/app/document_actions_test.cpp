// The action requests a document runs in its window, each queued in the
// core as a click would queue it and dispatched: addresses (through the
// desktop's handler), linked documents, the last displayed page, printing,
// sounds (on a captured ALSA device), layers and the page turn.
#include "app_fixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QThread>
#include <QUrl>

#include <vector>

#include "document/vkd_doc.h"
#include "tests/support/alsa_capture.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/prompter.h"
#include "xaudio.h"

// Records the addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url.toString(); }
};

namespace {

// Every scheme used by the tests must be listed, as an address with an unlisted one would go to
// the real desktop.
const char* const kSchemes[] = { "http", "https", "mailto", "file", "javascript", "ftp" };

// Queues one request as the core does when a script fires, dispatches, and
// lets what waits for the dispatch to end run.
void run(Document* document, const char* command, const char* arguments = "")
{
    // A failed assertion here leaves this helper but not the test that called it.
    ASSERT_EQ(doc_queue_action_request(command, document->record(), "onClick", arguments), 1);
    document->dispatchChanges();
    QCoreApplication::processEvents();
}

QString canonical(const QString& path)
{
    // Resolves links and differences in spelling, so that two paths to one file compare equal. For
    // a file that does not exist the result is empty.
    return QFileInfo(path).canonicalFilePath();
}

// Polls for up to 20 seconds and returns the final state. It runs no event loop while waiting, so
// the player has to reach its end without help from this thread.
bool waitStopped(XAudio* player)
{
    QElapsedTimer clock;
    clock.start();
    while (!player->isStopped() && clock.elapsed() < 20000)
        QThread::msleep(5);
    return player->isStopped();
}

// Routes the desktop's address handling into a recorder for the length of each test, and adds
// helpers for answering questions and opening windows.
class DocumentActionsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
    }
    void TearDown() override
    {
        // The handlers go before the recorder they point to is destroyed. The printer setup is
        // shared by all documents and would otherwise carry over into later tests.
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        Document::setPrinterSetupForTesting(nullptr);
        AppFixture::TearDown();
    }
    // Answers every question with answer and records its text.
    void answer(int answer)
    {
        // The answer is captured by value, because the prompter calls this function long after the
        // helper has returned.
        prompter().ask = [this, answer](QWidget*, int, const QString& text, int, int) {
            m_questions << text;
            return answer;
        };
    }
    // The window showing the document at path, opened by the application.
    MainWindow* openWindow(Application& app, const QString& path)
    {
        // An empty path gives a window with an untitled document. New windows are added at the end
        // of the list, so the last one is the one just made.
        EXPECT_TRUE(app.createMainWindow(0, path));
        return app.windows().isEmpty() ? nullptr : app.windows().last();
    }

    UrlRecorder m_urls;
    QStringList m_questions;
};

TEST_F(DocumentActionsTest, AddressesOfTheWebOpenAtOnceAndOthersOnlyWhenTheUserAgrees)
{
    const struct {
        const char* address;
        int answer;
        const char* opened;  // null: nothing opens
        bool asked;
    } cases[] = {
        { "", QMessageBox::Yes, nullptr, false },
        { "http://", QMessageBox::Yes, nullptr, false },
        { "http://example.org/a?b=1", QMessageBox::No, "http://example.org/a?b=1", false },
        { "HTTPS://example.org/", QMessageBox::No, "https://example.org/", false },
        { "mailto:teacher@example.org", QMessageBox::No, "mailto:teacher@example.org", false },
        { "help/index.html", QMessageBox::Yes, "file://%1/docs/help/index.html", true },
        { "help/index.html", QMessageBox::No, nullptr, true },
        { "file:///etc/passwd", QMessageBox::No, nullptr, true },
        { "javascript:alert(1)", QMessageBox::No, nullptr, true },
        { "ftp://example.org/x", QMessageBox::Yes, "ftp://example.org/x", true },
    };
    start();
    Document document(0, nullptr);
    // The document needs a file name, since a relative address is resolved against its folder:
    // "help/index.html" becomes a file below "docs".
    ASSERT_TRUE(document.loadFile(this->document(QStringLiteral("docs/lesson.vkdc")), 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        m_urls.opened.clear();
        m_questions.clear();
        answer(c.answer);
        run(&document, "open_url", QByteArray(QByteArray("\"") + c.address + "\"").constData());
        // Puts the fixture's folder in place of %1; addresses without that mark stay as they are.
        const QStringList expected = c.opened ? QStringList { QString::fromLatin1(c.opened).arg(m_root.path()) }
                                              : QStringList();
        EXPECT_EQ(m_urls.opened, expected);
        EXPECT_EQ(m_questions.size(), c.asked ? 1 : 0);
    }
}

TEST_F(DocumentActionsTest, LinkedDocumentsOpenBesideTheDocumentAndTheLastPageComesBack)
{
    // A name that spliced into script text would end the command early.
    const struct {
        const char* first;
        // The link may leave out the suffix, as "sub/next" does, and may differ from the file in
        // the case of its suffix.
        const char* argument;
        const char* second;
    } cases[] = {
        { "odd, name);x\".vkdc", "sub/next", "sub/next.vkdc" },
        { "lesson.VKDC", "next.vkdc", "next.VKDC" },
    };
    Application& app = start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const QString first = document(QString::fromUtf8(c.first));
        const QString second = document(QString::fromUtf8(c.second));
        MainWindow* window = openWindow(app, first);
        ASSERT_NE(window, nullptr);
        Document* doc = window->document();
        ASSERT_TRUE(doc_insert_page(doc->record()));
        // The second page must be in the file, because going back loads the first document anew
        // and has to find page 2 there. Saving also leaves no change to ask about.
        ASSERT_TRUE(doc->saveFile());
        doc->gotoPage(2);
        ASSERT_EQ(doc_current_page(doc->record()), 2);

        run(doc, "open_document", c.argument);
        // The link replaces the content of the same Document object; no second window or document
        // is made.
        EXPECT_EQ(window->document(), doc);
        EXPECT_EQ(canonical(doc->fileName()), canonical(second));
        // The document left behind is remembered as a parent, and "latest_displayed" below uses
        // this to return to both its file and its page.
        ASSERT_EQ(doc->parentDocuments().size(), 1);
        EXPECT_EQ(canonical(doc->parentDocuments().first()->path), canonical(first));

        run(doc, "goto_page", "latest_displayed");
        EXPECT_EQ(canonical(doc->fileName()), canonical(first));
        EXPECT_EQ(doc_current_page(doc->record()), 2);
        window->close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join('\n'));
}

// Without a file name there is no document folder, so the link is looked up in the current folder.
TEST_F(DocumentActionsTest, AnUntitledDocumentOpensLinksInTheCurrentFolder)
{
    Application& app = start();
    const QString next = document(QStringLiteral("here/next"));
    QDir::setCurrent(QFileInfo(next).absolutePath());
    MainWindow* window = openWindow(app, QString());
    ASSERT_NE(window, nullptr);
    run(window->document(), "open_document", "next");
    EXPECT_EQ(canonical(window->document()->fileName()), canonical(next));
}

TEST_F(DocumentActionsTest, PrintingAsksThePrinterOrSaysThereIsNone)
{
    start();
    Document document(0, nullptr);
    std::vector<std::pair<int, int>> printed;  // orientation, resolution
    // The values are read while the signal runs, so the test does not depend on how long the
    // printer object lives.
    QObject::connect(&document, &Document::printRequest, [&](QPrinter* printer) {
        printed.emplace_back(int(printer->pageLayout().orientation()), printer->resolution());
    });
    // The test machine has no printer: the toolkit's fallback is no printer.
    run(&document, "print_page");
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(m_errors, QStringList { WindowShell::text("invalid_default_printer_error") });

    const QString pdf = path(QStringLiteral("page.pdf"));
    // An output file ending in .pdf makes the toolkit print to that file, which gives a valid
    // printer on a machine that has none.
    Document::setPrinterSetupForTesting([pdf](QPrinter* printer) { printer->setOutputFileName(pdf); });
    run(&document, "print_page");
    run(&document, "print_page", "orientation=\"portrait\"");
    run(&document, "print_page", "orientation=\"upright\"");
    // No orientation and an unknown one such as "upright" both give landscape; just "portrait"
    // changes it.
    const std::vector<std::pair<int, int>> expected {
        { QPageLayout::Landscape, 300 }, { QPageLayout::Portrait, 300 }, { QPageLayout::Landscape, 300 } };
    EXPECT_EQ(printed, expected);
    // The list still holds the error from the first attempt, so a count of one means that the
    // later three added none.
    EXPECT_EQ(m_errors.size(), 1);
}

TEST_F(DocumentActionsTest, LayerCommandsTakeTheNumbersAmongTheirArguments)
{
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    // The assertion also ends the loop if a layer cannot be added; the count would otherwise stay
    // below six forever.
    while (page_layer_count(core) < 6)
        ASSERT_EQ(doc_add_page_layer(core, 0), 1);
    // One character for each layer in order of position: "--h-h-" means that layers 3 and 5 are
    // hidden.
    const auto hidden = [&] {
        QString marks;
        for (int position = 1; position <= page_layer_count(core); ++position)
            marks += document.isLayerHidden(position) ? QLatin1Char('h') : QLatin1Char('-');
        return marks;
    };
    // The commands take layer ids, not positions, so the ids are looked up by position first.
    const QString id3 = QString::number(page_layer_at(core, 3));
    const QString id5 = QString::number(page_layer_at(core, 5));
    const QString id2 = QString::number(page_layer_at(core, 2));
    // Each row starts from the result of the one before, so their order matters. Toggling layers 2
    // and 3 on "--h-h-" hides the second and shows the third, giving "-h--h-". Parts that are no
    // number and ids without a layer are skipped.
    const struct {
        const char* command;
        QString arguments;
        const char* after;
    } cases[] = {
        { "hide_layers", id3 + ",x," + id5, "--h-h-" },
        { "hide_layers", "999", "--h-h-" },
        { "toggle_layers_visibility", id2 + "," + id3, "-h--h-" },
        { "show_layers", id5 + ",," + id2, "------" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        run(&document, c.command, c.arguments.toUtf8().constData());
        EXPECT_EQ(hidden(), QLatin1String(c.after));
    }
}

TEST_F(DocumentActionsTest, ThePageTurnAndTheRecordingSwitch)
{
    start();
    Document document(0, nullptr);
    run(&document, "enable_turnpage");
    EXPECT_EQ(doc_get_turnpage_active(document.record()), 1);
    run(&document, "disable_turnpage");
    EXPECT_EQ(doc_get_turnpage_active(document.record()), 0);
    // One command both starts and stops the recording. Starting also selects the pointer tool.
    run(&document, "sequence_recording");
    EXPECT_NE(doc_get_sequence_record_state(document.record()), 0u);
    EXPECT_EQ(doc_get_tool(document.record(), nullptr), tool_id_from_name("pointer_tool"));
    run(&document, "sequence_recording");
    EXPECT_EQ(doc_get_sequence_record_state(document.record()), 0u);
}

// Adds a document with two sound files beside it and a capture that takes the place of the sound
// device, so that samples can be counted without hardware.
class DocumentSoundsTest : public DocumentActionsTest {
protected:
    // A titled document in the folder "docs" with the sounds beside it.
    Document* titled()
    {
        start();
        m_document = std::make_unique<Document>(0, nullptr);
        EXPECT_TRUE(m_document->loadFile(document(QStringLiteral("docs/lesson.vkdc")), 0));
        for (const char* name : { "a.wav", "b.wav" })
            EXPECT_TRUE(writeTestSound(path(QStringLiteral("docs/") + name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3000));
        return m_document.get();
    }
    void TearDown() override
    {
        // The document must go while the application still lives, and before the count: it owns
        // the players, and a remaining one would mean a leak.
        m_document.reset();
        EXPECT_EQ(XAudio::liveCount(), 0);
        DocumentActionsTest::TearDown();
    }
    XAudio* playing(const char* name) const
    {
        // Players are kept under the absolute path of their file; the result is null when the file
        // has no player.
        return m_document->playingSounds().value(path(QStringLiteral("docs/") + name));
    }

    AlsaCapture m_capture;
    std::unique_ptr<Document> m_document;
};

// A missing, zero, negative or unreadable repeat count becomes 1. The name may be given with or
// without quotes.
TEST_F(DocumentSoundsTest, RepeatCountsAndExclusiveSoundsFollowTheArguments)
{
    const struct {
        const char* arguments;
        int repeat;
    } cases[] = {
        { "a.wav", 1 }, { "a.wav,0", 1 }, { "a.wav,x", 1 }, { "a.wav,-4", 1 }, { "\"a.wav\",3", 3 },
    };
    Document* document = titled();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        run(document, "play_sound", c.arguments);
        XAudio* player = playing("a.wav");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->repeatCount, c.repeat);
        EXPECT_TRUE(waitStopped(player));
    }

    // A long sound, then another that is not exclusive, then one that is.
    run(document, "play_sound", "b.wav,1000000");
    XAudio* b = playing("b.wav");
    ASSERT_NE(b, nullptr);
    run(document, "play_sound", "a.wav,3,exclusive=\"0\"");
    EXPECT_EQ(playing("b.wav"), b);
    EXPECT_FALSE(b->isStopped());
    // An exclusive sound releases the others. The player of "a.wav" itself is kept or started with
    // the new count.
    run(document, "play_sound", "a.wav,3,exclusive=\"1\"");
    EXPECT_EQ(playing("b.wav"), nullptr);
    ASSERT_NE(playing("a.wav"), nullptr);
    EXPECT_EQ(playing("a.wav")->repeatCount, 3);
}

TEST_F(DocumentSoundsTest, OnePlayerServesEveryCommandOfAFileAndStopSoundReleasesIt)
{
    Document* document = titled();
    run(document, "play_sound", "b.wav,1000000");
    XAudio* player = playing("b.wav");
    // Taken as a baseline: a second play command must not raise it, and stop_sound must lower it
    // by exactly one, since this player is not in the cache.
    const int alive = XAudio::liveCount();
    run(document, "play_sound", "b.wav,1000000");
    EXPECT_EQ(playing("b.wav"), player);
    EXPECT_EQ(XAudio::liveCount(), alive);
    run(document, "stop_sound", "b.wav");
    EXPECT_EQ(playing("b.wav"), nullptr);
    EXPECT_EQ(XAudio::liveCount(), alive - 1);
}

TEST_F(DocumentSoundsTest, TheCacheHoldsTheScriptsSoundsAndFreesWhatPlayedAcrossARebuild)
{
    Document* document = titled();
    // The cache is filled from the sounds named in the page's script, here two, without playing
    // them.
    ASSERT_EQ(page_set_action_script(document->record(), "onEnter(play_sound(\"a.wav\",2);play_sound(\"b.wav\"));"), 1);
    document->updateSoundsCache();
    const QString a = path(QStringLiteral("docs/a.wav"));
    ASSERT_EQ(document->soundCache().keys().size(), 2);
    XAudio* cached = document->soundCache().value(a);
    ASSERT_NE(cached, nullptr);

    run(document, "play_sound", "a.wav,1000000");
    // Playing a cached file borrows the cache's player instead of making another.
    EXPECT_EQ(playing("a.wav"), cached);
    // The cache is rebuilt while the sound plays: the player now belongs to
    // the playing table alone and goes when released.
    document->updateSoundsCache();
    // The old player is still alive, so the new one cannot have the same address. Two new cache
    // players and the one still playing make 3; releasing the last brings the count back to 2.
    EXPECT_NE(document->soundCache().value(a), cached);
    EXPECT_EQ(XAudio::liveCount(), 3);
    document->stopSounds(false);
    EXPECT_TRUE(document->playingSounds().isEmpty());
    EXPECT_EQ(XAudio::liveCount(), 2);

    // Released cache players stay for the next play.
    run(document, "play_sound", "b.wav");
    // Waits for the natural end, so that a finished player is released here rather than a running
    // one. The cache still owns it, and the count stays at 2.
    ASSERT_TRUE(waitStopped(playing("b.wav")));
    document->stopSounds(true);
    EXPECT_EQ(XAudio::liveCount(), 2);
}

TEST_F(DocumentSoundsTest, FilesThatAreNoSoundAreRefusedQuietly)
{
    Document* document = titled();
    QFile text(path(QStringLiteral("docs/notes.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("<html>not a sound</html>");
    text.close();
    // In turn: text under a sound's name, two files that do not exist, an empty name, and a path
    // that leads back to the folder itself.
    for (const char* arguments : { "notes.wav", "missing.mp3", "clip.ogg", "\"\"", "../docs" }) {
        SCOPED_TRACE(arguments);
        m_capture.clear();
        run(document, "play_sound", arguments);
        EXPECT_TRUE(m_capture.samples().isEmpty());
    }
    document->stopSounds(true);
    EXPECT_TRUE(document->playingSounds().isEmpty());
    // Refusing a sound shows no box to the user.
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(DocumentSoundsTest, TheBeepPlaysATone)
{
    Document* document = titled();
    run(document, "play_beep");
    QElapsedTimer clock;
    clock.start();
    // The samples arrive while this thread sleeps, so the loop waits for the expected number and
    // gives up after 20 seconds. The comparison afterwards then fails on too few as well as on too
    // many.
    while (m_capture.samples().size() < 8820 && clock.elapsed() < 20000)
        QThread::msleep(5);
    EXPECT_EQ(m_capture.samples().size(), 8820);
}

}  // namespace

#include "document_actions_test.moc"
