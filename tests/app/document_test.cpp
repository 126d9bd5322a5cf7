/*
 * Checks how a document manages the core records behind it: the rules a new record takes from its
 * mode, the switches between profiles, the ticks that hand the clock to the core, image hit tests
 * and the return to a parent document. Most tests start the application, build a document without
 * a window and compare its answers with the core record's; the closing tests go through a main
 * window. A profile switch shows another record and can keep the creator's record and a spare one,
 * so record pointers are compared to see which one is shown. The time source and the forced
 * preview failure are shared by all documents and are reset after each test.
 */
#include "app_fixture.h"
#include "signal_log.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSettings>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/prompter.h"
#include "document/vkd_doc.h"
#include "document/doc_tick.h"

namespace {

// The signals a profile switch raises, by name and in order.
const QStringList kProfileSignals = { "created", "loaded", "changed", "profile", "toolbar", "context", "textCache" };

class DocumentTest : public AppFixture {
protected:
    // Both settings are static and would outlast the test. The time sources capture local
    // variables of the test by reference, so one left in place would read variables that no longer
    // exist.
    void TearDown() override
    {
        Document::setTimeSource({});
        Document::failPreviewsForTesting(nullptr);
        AppFixture::TearDown();
    }

    // A plain document file of a fresh creator document (three pages).
    QString writeDocument(const QString& name)
    {
        // Built straight from the core, with no document or window, so writing the file leaves no
        // trace in the application under test.
        DocRecord* core = doc_create(0);
        int32_t length = 0;
        char* text = nullptr;
        EXPECT_EQ(io_write_document(core, &length, &text, 0, 0, 0, 0, 1, 0), 1);
        const QString file = write(name, QByteArray(text, length));
        // The writer allocates the text and the caller frees it; this can happen now because the
        // byte array made its own copy.
        mem_free(text);
        doc_delete(core);
        // The canonical path lets tests compare it directly with the name a document reports, even
        // if the temporary folder is reached through a symbolic link.
        return QFileInfo(file).canonicalFilePath();
    }
};

TEST_F(DocumentTest, NewDocumentTakesTheModeRules)
{
    const struct {
        const char* option;
        int profile;
        bool readOnly;
        int locked, animated, revealed;
    } cases[] = {
        { "?mode=creator", 0, false, 0, 0, 0 },
        { "?mode=editor", 1, true, 0, 0, 0 },
        { "?mode=translator", 2, true, 0, 0, 1 },
        { "?mode=player", 3, true, 1, 1, 0 },
    };
    // The application is started anew for each row, since the mode is an option of the start.
    for (const auto& c : cases) {
        start({ c.option });
        Document document(0, nullptr);
        DocRecord* core = document.record();
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(document.profile(), c.profile) << c.option;
        EXPECT_EQ(document.isReadOnly(), c.readOnly) << c.option;
        // Preset to -1, which no row expects, so a call that left the variable unwritten would
        // fail the comparison.
        int32_t locked = -1;
        doc_is_locked(core, &locked);
        EXPECT_EQ(locked, c.locked) << c.option;
        EXPECT_EQ(doc_is_animated(core), c.animated) << c.option;
        EXPECT_EQ(doc_is_revealed(core), c.revealed) << c.option;
        EXPECT_EQ(doc_get_host(core), &document) << c.option;
        EXPECT_TRUE(document.isUntitled());
        EXPECT_FALSE(document.canUndo()) << c.option;
        // Locking, animating or revealing the record for its mode must leave neither an undo step
        // nor a modified mark, or a new document would look edited.
        EXPECT_FALSE(doc_is_modified(core)) << c.option;
        EXPECT_EQ(document.tickInterval(), 33) << c.option;
    }
}

// A creator keeps the lock of a loaded document only where the settings
// give the lock to creators.
TEST_F(DocumentTest, CreatorLockFollowsTheGlobalLockSetting)
{
    const struct {
        bool globalLock, loaded;
        int locked;
    } cases[] = { { false, true, 0 }, { true, true, 1 }, { true, false, 0 }, { false, false, 0 } };
    const QString ini = resources() + QStringLiteral("default_settings.ini");
    for (const auto& c : cases) {
        // Written before the start so that the application reads it; the temporary settings object
        // is destroyed at the end of the statement, which flushes the value to the file.
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Creator/enable_global_lock_access"), c.globalLock);
        start();
        Document document(0, nullptr);
        DocRecord* core = document.record();
        // The lock is set by hand, so a result of 0 means the call below removed it. Only the row
        // with both the setting and a loaded document keeps it.
        ASSERT_TRUE(doc_set_locked(core, 1));
        ASSERT_TRUE(doc_goto_page(core, 2, 0));
        document.applyCoreSettings(c.loaded, true);
        int32_t locked = -1;
        doc_is_locked(core, &locked);
        EXPECT_EQ(locked, c.locked) << c.globalLock << c.loaded;
        // Page 2 was current before the call, so the settings also bring the document back to page
        // 1, and neither this nor the lock leaves it modified.
        EXPECT_EQ(doc_current_page(core), 1);
        EXPECT_FALSE(doc_is_modified(core));
    }
}

TEST_F(DocumentTest, LanguageGivesArrowsOrRightToLeft)
{
    const struct {
        const char* language;
        int arrows, rtl;
    } cases[] = { { "en_US", 1, 0 }, { "ar_SA", 0, 1 }, { "fr_FR", 0, 0 } };
    start();
    Document document(0, nullptr);
    // One document serves all rows, so each language must also undo the one before: after "en_US"
    // has turned the arrows on, "ar_SA" has to turn them off again.
    for (const auto& c : cases) {
        QSettings().setValue(QStringLiteral("language"), QString::fromLatin1(c.language));
        SignalLog log(&document, kProfileSignals);
        document.applyLanguageSettings();
        EXPECT_EQ(doc_get_arrows_on_lines(document.record()), c.arrows) << c.language;
        EXPECT_EQ(doc_get_rtl_orientation(document.record()), c.rtl) << c.language;
        // The count is two for each language, including "fr_FR" where both values are 0, because
        // setting the direction and setting the arrows each announce the cache.
        EXPECT_EQ(log.names.count(QStringLiteral("textCache")), 2) << c.language;
    }
}

TEST_F(DocumentTest, SwitchingToTheShownProfileRaisesNothing)
{
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    // Connected after construction, so the log holds only what the switch itself raises.
    SignalLog log(&document, kProfileSignals);
    document.setCreatorProfile();
    EXPECT_TRUE(log.names.isEmpty()) << log.names.join(' ').toStdString();
    EXPECT_EQ(document.record(), core);
}

TEST_F(DocumentTest, CreatorPlayerEditorCreatorRestoresTheCreatorsRecord)
{
    start();
    Document document(0, nullptr);
    DocRecord* creator = document.record();
    // The inserted page gives the record two marks to recognise it by: a fourth page, which the
    // preview must also show, and an undo step, which must survive the round trip.
    ASSERT_TRUE(doc_insert_page(creator));
    ASSERT_TRUE(doc_can_undo(creator));

    SignalLog log(&document, kProfileSignals);
    document.setPlayerProfile();
    EXPECT_EQ(document.profile(), 3);
    EXPECT_EQ(document.creatorRecord(), creator);
    ASSERT_NE(document.spareRecord(), nullptr);
    // Going to the player also prepares an editor record, profile 1, and keeps it as the spare.
    EXPECT_EQ(doc_get_profile(document.spareRecord()), 1);
    EXPECT_NE(document.record(), creator);
    EXPECT_EQ(doc_page_count(document.record()), 4);
    EXPECT_TRUE(document.isUntitled());
    // Whatever the builds raised, the switch ends with these four.
    EXPECT_EQ(log.names.mid(log.names.size() - 4), QStringList({ "created", "loaded", "profile", "changed" }));

    DocRecord* editor = document.spareRecord();
    document.setEditorProfile();
    // The spare record itself is shown, not a new one built from the creator's. The spare slot is
    // then empty, while the creator's record stays kept.
    EXPECT_EQ(document.record(), editor);
    EXPECT_EQ(document.profile(), 1);
    EXPECT_EQ(document.spareRecord(), nullptr);
    EXPECT_EQ(document.creatorRecord(), creator);

    document.setCreatorProfile();
    EXPECT_EQ(document.record(), creator);
    EXPECT_EQ(document.profile(), 0);
    // The same record returns with its history, and both kept slots are empty, so no second owner
    // of a shown record remains.
    EXPECT_TRUE(doc_can_undo(creator));
    EXPECT_EQ(document.creatorRecord(), nullptr);
    EXPECT_EQ(document.spareRecord(), nullptr);
}

TEST_F(DocumentTest, FailedPreviewLeavesAnEmptyCoreAndTheKeptRecordWhole)
{
    start();
    QStringList shown;
    // The messages are collected in place of a dialog, which would otherwise wait for a user.
    prompter().critical = [&shown](QWidget*, const QString& text) { shown << text; };
    Document document(0, nullptr);
    DocRecord* creator = document.record();
    ASSERT_TRUE(doc_insert_page(creator));

    // Stays in force for each of the three switches below, until the teardown clears it.
    Document::failPreviewsForTesting("objects_parse_error");
    const int profiles[] = { 3, 1, 2 };
    for (int p : profiles) {
        shown.clear();
        document.setProfile(p);
        ASSERT_NE(document.record(), nullptr) << p;
        EXPECT_NE(document.record(), creator) << p;
        EXPECT_EQ(document.profile(), p);
        // The creator's record has 4 pages by now, so 3 or 1 shows that none of its content
        // reached the failed preview.
        EXPECT_EQ(doc_page_count(document.record()), p == 2 ? 3 : 1) << "an empty core of the profile";
        EXPECT_EQ(document.creatorRecord(), creator) << p;
        EXPECT_EQ(document.spareRecord(), nullptr) << p;
        ASSERT_FALSE(shown.isEmpty()) << p;
        EXPECT_TRUE(shown.join('\n').contains(Application::text("file_preview_error"))) << p;
        // Going back between rounds makes each profile start from the same creator's record and
        // shows that a failed preview did it no harm.
        document.setCreatorProfile();
        EXPECT_EQ(document.record(), creator) << p;
        EXPECT_EQ(document.creatorRecord(), nullptr) << p;
        EXPECT_TRUE(doc_can_undo(creator)) << p;
        EXPECT_EQ(doc_page_count(creator), 4) << p;
    }
}

// ---- The tick -------------------------------------------------------------------------------

TEST_F(DocumentTest, TicksHandTheRunningTimeWithoutDrift)
{
    start();
    double clock = 1000.0;
    Document::setTimeSource([&clock] { return clock; });
    Document document(0, nullptr);
    document.setActive(true);
    const double begin = clock;
    double handed = 0.0;
    double last = doc_get_tick_time(document.record());
    document.animationTick();
    last = doc_get_tick_time(document.record());
    ASSERT_EQ(last, begin);
    for (int i = 0; i < 10000; ++i) {
        // Spans with fractions a whole-millisecond clock would lose.
        clock += 16.7 + 0.13 * (i % 7);
        document.animationTick();
        const double time = doc_get_tick_time(document.record());
        handed += time - last;
        last = time;
    }
    // Exact equality: the core must get the clock's own value, not a sum of spans that would
    // gather rounding errors.
    EXPECT_EQ(last, clock);
    // This sum of 10000 differences does round, hence the small tolerance. The spans run from 16.7
    // to 17.48, and dropping the fraction of each would lose about 5000 in total.
    EXPECT_NEAR(handed, clock - begin, 1e-6);
}

TEST_F(DocumentTest, InactiveDocumentIgnoresItsTick)
{
    start();
    int reads = 0;
    double clock = 500.0;
    Document::setTimeSource([&] {
        ++reads;
        return clock;
    });
    Document document(0, nullptr);
    document.setActive(true);
    document.animationTick();
    document.setActive(false);
    // Reset after the deactivation, so that a read made while switching would not be counted
    // against the tick.
    reads = 0;
    clock = 900.0;
    document.animationTick();
    // An inactive document does not even ask for the time, so the core keeps 500 although the
    // clock stands at 900.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(doc_get_tick_time(document.record()), 500.0);
    EXPECT_EQ(document.tickInterval(), 33);
}

TEST_F(DocumentTest, TimerRunsFastWhileTheViewTurns)
{
    start();
    double clock = 1000.0;
    Document::setTimeSource([&clock] { return clock; });
    Document document(0, nullptr);
    DocRecord* core = document.record();
    document.setActive(true);
    // A first tick gives the core its starting time of 1000, from which the turn below is
    // measured.
    document.animationTick();
    EXPECT_EQ(document.tickInterval(), 33);
    double azimuth = 0.0, elevation = 0.0;
    ASSERT_EQ(page_get_azimuth(core, &azimuth), 1);
    ASSERT_EQ(page_get_elevation(core, &elevation), 1);
    // Starts a turn of 30 degrees in azimuth with the elevation left as it is; the ticks that
    // follow move it on.
    ASSERT_TRUE(doc_set_page_view_angles(core, azimuth + 30.0, elevation, 100.0));
    const struct {
        double at;
        int interval;
    } steps[] = { { 1016.0, 16 }, { 1050.0, 16 }, { 1200.0, 16 }, { 1233.0, 33 }, { 1266.0, 33 } };
    // The rate falls back one tick late: the tick at 1200 still leaves 16, and the next one, at
    // 1233, returns to 33.
    for (const auto& step : steps) {
        clock = step.at;
        document.animationTick();
        EXPECT_EQ(document.tickInterval(), step.interval) << step.at;
    }
}

TEST_F(DocumentTest, TheToolkitTimerDrivesTheTick)
{
    start();
    int reads = 0;
    // Each read gives 100 more than the last, so the time found in the core tells which read it
    // came from.
    Document::setTimeSource([&reads] { return 100.0 * ++reads; });
    Document document(0, nullptr);
    document.setActive(true);
    const int before = reads;
    QElapsedTimer guard;
    guard.start();
    // The time limit turns a timer that does not fire into a failed expectation instead of an
    // endless loop.
    while (reads < before + 3 && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(reads, before + 3);
    // The newest read is the one the core holds, so no tick read the clock without handing the
    // time on.
    EXPECT_EQ(doc_get_tick_time(document.record()), 100.0 * reads);
}

// ---- Images ---------------------------------------------------------------------------------

TEST_F(DocumentTest, ClicksHitImagePixelsWithEnoughAlpha)
{
    start();
    Document document(0, nullptr);
    // Column (w - 1) * u and row (h - 1) * (1 - v), both truncated.
    QImage image(11, 11, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Hit by u 0.5 and v 0.25: column 10 * 0.5 = 5 and row 10 * 0.75 = 7.5, cut to 7. With u 0.59
    // the column is 5.9, also cut to 5. Its alpha of 16 is enough, while the pixel at column 2 has
    // 15 and misses.
    image.setPixel(5, 7, qRgba(0, 0, 0, 16));
    image.setPixel(2, 7, qRgba(0, 0, 0, 15));
    // Row 2 answers for v 0.75, since 10 * 0.25 = 2.5 is cut to 2; a row counted from the wrong
    // end would land on row 7.
    image.setPixel(5, 2, qRgba(0, 0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // Room for a 32-character name and its terminator; the registration fills it in, and the cases
    // below ask for the image by it.
    char name[33] = {};
    ASSERT_EQ(media_register(document.record(), 1, 1, nullptr, "dot.png", int32_t(png.size()), png.constData(), name),
        1);
    const struct {
        const char* media;
        double u, v;
        int opaque;
    } cases[] = {
        { name, 0.5, 0.25, 1 },
        { name, 0.59, 0.25, 1 },
        { name, 0.2, 0.25, 0 },
        { name, 0.5, 0.75, 1 },
        { name, 0.5, 0.5, 0 },
        { name, 1.5, 0.5, 0 },
        { name, std::nan(""), 0.5, 0 },
        { "0123456789abcdef0123456789abcdef", 0.5, 0.5, 1 },
    };
    // Coordinates outside the image and NaN miss, but a name that was not registered counts as
    // opaque, so an image that cannot be found still takes clicks.
    for (const auto& c : cases)
        EXPECT_EQ(Document::hostCallback(document.record(), c.media, c.u, c.v), c.opaque) << c.u << " " << c.v;
    // A record with no document behind it answers 0, even at a point where the same name is opaque
    // for the document's own record.
    DocRecord* stranger = doc_create(0);
    EXPECT_EQ(Document::hostCallback(stranger, name, 0.5, 0.75), 0);
    doc_delete(stranger);
}

// ---- Parent documents -----------------------------------------------------------------------

TEST_F(DocumentTest, CloseReturnsToTheParentAtItsPage)
{
    Application& app = start();
    const QString parent = writeDocument("parent.vkdc");
    ASSERT_TRUE(app.createMainWindow(0, QString()));
    Document* document = app.windows().first()->document();
    // Page 2 exists, as the file has three pages, and it differs from the page a document opens
    // at, so the remembered page must really be used.
    document->pushParentDocument(parent, 2);
    // Closing succeeds here without closing the window: the same document now shows the parent,
    // and the parent's entry is used up.
    EXPECT_TRUE(document->close());
    EXPECT_EQ(document->fileName(), parent);
    EXPECT_EQ(doc_current_page(document->record()), 2);
    EXPECT_TRUE(document->parentDocuments().isEmpty());
}

TEST_F(DocumentTest, CloseKeepsTheParentWhenItCannotOpen)
{
    Application& app = start();
    const QString parent = writeDocument("parent.vkdc");
    ASSERT_TRUE(app.createMainWindow(0, QString()));
    ASSERT_TRUE(app.createMainWindow(0, parent));
    Document* document = app.windows().first()->document();
    // The parent is open in the other window, which is raised instead.
    document->pushParentDocument(parent, 2);
    // The parent's entry is put back with its path and page, so a later close can try again.
    EXPECT_FALSE(document->close());
    ASSERT_EQ(document->parentDocuments().size(), 1);
    EXPECT_EQ(document->parentDocuments().first()->path, parent);
    EXPECT_EQ(document->parentDocuments().first()->page, 2);
}

TEST_F(DocumentTest, CloseWithoutParentClosesTheWindow)
{
    Application& app = start();
    ASSERT_TRUE(app.createMainWindow(0, QString()));
    // This pointer turns null when the window is destroyed, so it can be tested afterwards without
    // touching freed memory.
    QPointer<MainWindow> window = app.windows().first();
    EXPECT_TRUE(window->document()->close());
    // The window is deleted later, through a posted event, and no event loop runs here to deliver
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(app.windows().isEmpty());
    // With neither a parent nor a window there is nothing to close, and the answer is false.
    Document orphan(0, nullptr);
    EXPECT_FALSE(orphan.close());
}

}  // namespace
