// The document's queries and commands that its window calls: names, the
// modified test across kept records, the page-turn test, properties,
// activation, text direction, tools and the page commands.
#include "app_fixture.h"

#include <functional>
#include <memory>

#include "ui/window/document.h"
#include "document/doc_keys.h"
#include "document/doc_record.h"
#include "document/doc_window_state.h"
#include "document/vkd_doc.h"
#include "kernel/figure.h"
#include "tools/animated_objects.h"

namespace {

// How often a document signal fired since the last clear.
class SignalCount {
public:
    // The lambda holds a pointer to this counter, so the counter must stay where it was built for
    // as long as the connection lives.
    SignalCount(Document* document, void (Document::*signal)())
        : m_connection(QObject::connect(document, signal, [this] { ++m_count; }))
    {
    }
    // The connection has no receiver object that would end it, so it is cut by hand; otherwise a
    // later signal would write to a counter that is gone.
    ~SignalCount() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }
    void clear() { m_count = 0; }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

class DocumentQueriesTest : public AppFixture {
protected:
    // The application is started with the options before the document is built, so the document
    // sees the mode they set. Tests call this once per loop round to get a fresh pair.
    std::unique_ptr<Document> open(const QStringList& options = {})
    {
        start(options);
        return std::make_unique<Document>(0, nullptr);
    }
};

TEST_F(DocumentQueriesTest, DisplayNameIsTheFileNameWithoutFolderAndLastExtension)
{
    auto document = open();
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        { "", "" },
        { "a/b.c.vkd", "b.c" },
        { "/x/dir.d/name", "name" },
        { "Untitled 1", "Untitled 1" },
        { "/x/.vkd", "" },
    };
    // The folder goes first, then the text from the last dot on: "a/b.c.vkd" becomes "b.c.vkd" and
    // then "b.c". In "/x/dir.d/name" the dot belongs to the folder and cuts nothing, while
    // "/x/.vkd" has its last dot at the front and leaves an empty name.
    for (const auto& c : cases) {
        document->setFileName(QString::fromUtf8(c.file));
        EXPECT_EQ(document->displayName(), QString::fromUtf8(c.shown)) << c.file;
    }
}

// The record that counts is the one a save would write: the shown one for
// a player start, else the creator's while previewing, else the spare one.
TEST_F(DocumentQueriesTest, ModifiedReadsTheRecordThatASaveWrites)
{
    // The values index the slots array built in the loop, so both must keep the same order: shown
    // record, creator's record, spare record.
    enum Slot { Current, Creator, Spare };
    const struct {
        const char* mode;
        bool load;    // open a .vkd file (an editor's player start)
        int preview;  // profile to switch to, -1 for none
        Slot marked;
        bool modified;
    } cases[] = {
        { "?mode=creator", false, -1, Current, true },
        { "?mode=creator", false, 3, Current, false },
        { "?mode=creator", false, 3, Creator, true },
        { "?mode=creator", false, 3, Spare, false },
        { "?mode=editor", false, 3, Current, false },
        { "?mode=editor", false, 3, Spare, true },
        { "?mode=editor", true, -1, Current, true },
        { "?mode=editor", true, -1, Spare, false },
    };
    int row = 0;
    for (const auto& c : cases) {
        auto document = open({ c.mode });
        if (c.load) {
            // The call needs "this->" because the local variable hides the fixture's function of
            // the same name.
            ASSERT_TRUE(document->loadFile(this->document("start.vkd"), 0)) << row;
        }
        if (c.preview >= 0)
            document->setProfile(c.preview);
        // Loading and switching must not count as changes themselves, or the mark set below would
        // prove nothing.
        EXPECT_FALSE(document->isModified()) << row;
        // Taken after the load and the profile switch, since both can replace the records; earlier
        // pointers could name a record no longer shown.
        DocRecord* slots[] = { document->record(), document->creatorRecord(), document->spareRecord() };
        ASSERT_NE(slots[c.marked], nullptr) << row;
        doc_set_modified(slots[c.marked]);
        // For a creator previewing with profile 3, a mark on the shown record answers false and
        // one on the creator's record answers true, because the preview is not what gets saved.
        EXPECT_EQ(document->isModified(), c.modified) << row;
        ++row;
    }
}

TEST_F(DocumentQueriesTest, PageTurnsByItselfOnlyWhenEveryLayerIsHiddenByAction)
{
    // A page without layers turns too, as there is no layer left to object; with three layers and
    // two flagged, the third is enough to hold the page.
    const struct {
        int layers;
        int flagged; // the first layers that carry the hidden-by-action flag
        bool turns;
    } cases[] = { { 0, 0, true }, { 1, 1, true }, { 3, 3, true }, { 3, 2, false }, { 1, 0, false } };
    for (const auto& c : cases) {
        auto document = open();
        DocRecord* core = document->record();
        // The page and layers of a new document are removed so that the layer count is exactly the
        // one in the table.
        doc_clear_layers(core);
        doc_clear_pages(core);
        ASSERT_EQ(doc_append_page(core), 1);
        for (int i = 0; i < c.layers; ++i)
            ASSERT_EQ(doc_add_page_layer(core, 0), 1);
        doc_apply_page_layers(core, 1);
        ASSERT_EQ(page_layer_count(core), c.layers);
        // Layer positions count from 1, so with 3 layers and 2 flagged, positions 1 and 2 get the
        // flag and position 3 stays visible.
        for (int position = 1; position <= c.flagged; ++position)
            ASSERT_TRUE(page_change_layer_flags(core, position, 4, 1, 1));
        EXPECT_EQ(document->canTurnPage(), c.turns) << c.layers << " " << c.flagged;
    }
}

TEST_F(DocumentQueriesTest, PropertiesRoundTripAndOnlyADifferenceIsAChange)
{
    auto document = open();
    SignalCount named(document.get(), &Document::documentNameChanged);
    // Writing back what was just read is no change, and neither is a default data object, because
    // a new document holds the same empty values.
    EXPECT_FALSE(document->setProperties(document->properties()));
    EXPECT_FALSE(document->setProperties(DocumentPropertiesData()));
    EXPECT_EQ(named.count(), 0);
    EXPECT_FALSE(document->isModified());

    DocumentPropertiesData data;
    data.title = QStringLiteral("Géométrie");
    data.description = QStringLiteral("d");
    data.rubric = QStringLiteral("r");
    data.type = QStringLiteral("t");
    data.keywords = QStringLiteral("k1 k2");
    // One generation flag is set and the other left off, so a mix-up of the two shows when they
    // are read back.
    data.rubricGeneration = true;
    data.rubricList = QStringLiteral("a|b");
    data.typeList = QStringLiteral("c|d");
    data.rubricGenList = QStringLiteral("e");
    data.typeGenList = QStringLiteral("f|g");
    EXPECT_TRUE(document->setProperties(data));
    EXPECT_EQ(named.count(), 1);
    EXPECT_TRUE(document->isModified());
    const DocumentPropertiesData read = document->properties();
    EXPECT_EQ(read.title, data.title);
    EXPECT_EQ(read.description, data.description);
    EXPECT_EQ(read.rubric, data.rubric);
    EXPECT_EQ(read.type, data.type);
    EXPECT_EQ(read.keywords, data.keywords);
    EXPECT_TRUE(read.rubricGeneration);
    EXPECT_FALSE(read.typeGeneration);
    EXPECT_EQ(read.rubricList, data.rubricList);
    EXPECT_EQ(read.typeList, data.typeList);
    EXPECT_EQ(read.rubricGenList, data.rubricGenList);
    EXPECT_EQ(read.typeGenList, data.typeGenList);
    EXPECT_FALSE(document->setProperties(data));
    EXPECT_EQ(named.count(), 1);

    // A flag and a cleared title change in one call, which gives one more signal, not one per
    // field. The title must end up empty rather than keep its old text.
    data.typeGeneration = true;
    data.title.clear();
    EXPECT_TRUE(document->setProperties(data));
    EXPECT_TRUE(document->properties().title.isEmpty());
    EXPECT_TRUE(document->properties().typeGeneration);
    EXPECT_EQ(named.count(), 2);
}

// Leaving pauses what runs; coming back resumes only what that pause
// stopped; the answer is always the previous state.
TEST_F(DocumentQueriesTest, ActivationPausesAndResumesRunningAnimations)
{
    for (const char* mode : { "?mode=player", "?mode=creator" }) {
        auto document = open({ mode });
        Figure* fig = doc_get_figure(document->record());
        // Read before any activation. The player starts animated and the creator does not, so the
        // two modes cover both outcomes of the conditional expectations below.
        const bool animated = doc_is_animated(document->record()) == 1;
        const int initial = fig->animation_state;
        const int timers = fig->timer_mode;
        // The answer is false because a new document starts inactive; the second identical call
        // then answers true.
        EXPECT_FALSE(document->setActive(true)) << mode;
        EXPECT_EQ(fig->animation_state, initial) << mode; // nothing was paused
        EXPECT_TRUE(document->setActive(true)) << mode;
        EXPECT_TRUE(document->setActive(false)) << mode;
        // Losing activation pauses an animated record and sets its timer mode to 0, while a record
        // that does not animate keeps both values it had.
        EXPECT_EQ(fig->animation_state, animated ? ANIMATION_PAUSED : initial) << mode;
        EXPECT_EQ(fig->timer_mode, animated ? 0 : timers) << mode;
        EXPECT_FALSE(document->setActive(false)) << mode;
        EXPECT_FALSE(document->setActive(true)) << mode;
        // A resumed record is in the starting state, not back in the state read at the beginning,
        // and its timer mode is 1 again.
        EXPECT_EQ(fig->animation_state, animated ? ANIMATION_STARTING : initial) << mode;
        EXPECT_EQ(fig->timer_mode, animated ? 1 : timers) << mode;
        EXPECT_EQ(doc_is_animated(document->record()), animated ? 1 : 0) << mode;
    }
}

// A document that was not animated when it lost activation is not started
// when it gains it, even if it became animated meanwhile.
TEST_F(DocumentQueriesTest, ActivationStartsNothingThatWasNotPaused)
{
    auto document = open({ "?mode=creator" });
    DocRecord* core = document->record();
    ASSERT_EQ(doc_is_animated(core), 0);
    document->setActive(true);
    document->setActive(false);
    // The record becomes animated while the document is inactive and is then put in the paused
    // state by hand, so it looks just like one that deactivation had paused.
    ASSERT_EQ(doc_set_animated(core, 1), 1);
    ASSERT_EQ(doc_set_animation_running(core, 0), 1);
    document->setActive(true);
    // Still paused: what counts is whether the document did the pausing, not the state the record
    // is in when activation returns.
    EXPECT_EQ(doc_get_figure(core)->animation_state, ANIMATION_PAUSED);
}

// Nor does it start a record that stopped animating while it was away.
TEST_F(DocumentQueriesTest, ActivationResumesOnlyARecordThatStillAnimates)
{
    auto document = open({ "?mode=player" });
    DocRecord* core = document->record();
    document->setActive(true);
    document->setActive(false);
    // Here the document did pause the record, but animation is switched off before it returns, so
    // that earlier pause must not lead to a start.
    ASSERT_EQ(doc_set_animated(core, 0), 1);
    document->setActive(true);
    EXPECT_EQ(doc_get_figure(core)->animation_state, ANIMATION_STOPPED);
}

TEST_F(DocumentQueriesTest, RightToLeftOnlyForExactlyOne)
{
    auto document = open();
    // The values 2 and -1 are non-zero and still answer false, so the test is for equality with 1,
    // not for truth.
    for (int value : { 0, 1, 2, -1 }) {
        doc_set_rtl_orientation(document->record(), value);
        EXPECT_EQ(document->isRightToLeft(), value == 1) << value;
    }
}

TEST_F(DocumentQueriesTest, PageCommandsChangeThePagesAndDispatch)
{
    auto document = open();
    DocRecord* core = document->record();
    SignalCount pages(document.get(), &Document::documentPagesChanged);
    // Going to page 1 makes the first step a move with nowhere to go, and taking the flags keeps
    // work pending from the setup out of the first step's result.
    ASSERT_TRUE(doc_goto_page(core, 1, 0));
    doc_take_all_dirty_flags(core);
    const int count = doc_page_count(core);
    // The steps run in order on one document, and each expects the pages the one before it left.
    // Starting from 3 pages: insert gives 4 at page 2, duplicate gives 5 at page 3, the moves go
    // to 2 and back to 3, and remove gives 4 with page 3 still current, now the page that
    // followed.
    const struct {
        const char* name;
        std::function<void()> run;
        int pages, current;
        bool dispatched;
    } steps[] = {
        { "move left on page 1", [&] { document->movePageLeft(); }, count, 1, false },
        { "insert", [&] { document->insertPage(); }, count + 1, 2, true },
        { "duplicate", [&] { document->duplicatePage(); }, count + 2, 3, true },
        { "move left", [&] { document->movePageLeft(); }, count + 2, 2, true },
        { "move right", [&] { document->movePageRight(); }, count + 2, 3, true },
        { "remove", [&] { document->removePage(); }, count + 1, 3, true },
    };
    for (const auto& step : steps) {
        pages.clear();
        step.run();
        EXPECT_EQ(doc_page_count(core), step.pages) << step.name;
        EXPECT_EQ(doc_current_page(core), step.current) << step.name;
        // Tested for more than zero, not for an exact number, so a command may raise the signal
        // several times.
        EXPECT_EQ(pages.count() > 0, step.dispatched) << step.name;
        // Nothing may be left to collect, which shows that each command dispatched its own changes
        // instead of leaving them for a later call.
        EXPECT_EQ(doc_take_all_dirty_flags(core), 0u) << step.name;
    }
    EXPECT_TRUE(doc_has_several_pages(core));
}

TEST_F(DocumentQueriesTest, CancellingAToolReturnsToThePointer)
{
    auto document = open();
    DocRecord* core = document->record();
    ASSERT_EQ(doc_select_tool(core, 5, -1, nullptr), 1);
    EXPECT_TRUE(document->isChooseToolActive());
    document->cancelCurrentTool();
    EXPECT_FALSE(document->isChooseToolActive());
    EXPECT_EQ(doc_is_pointer_tool(core), 1);
}

// While a sequence plays, Escape goes to the core as a whole key stroke:
// the step it opened is closed again.
TEST_F(DocumentQueriesTest, CancellingDuringPlaybackLeavesNoStepOpen)
{
    auto document = open();
    DocRecord* core = document->record();
    ASSERT_EQ(doc_select_tool(core, 5, -1, nullptr), 1);
    // Set directly in the record to stand for a running sequence, and put back to 0 at the end so
    // that the document is not torn down while it seems to play.
    core->play_state = 2;
    document->cancelCurrentTool();
    EXPECT_EQ(doc_modification_open(core), 0);
    EXPECT_TRUE(document->isChooseToolActive()); // the key, not the pointer tool
    core->play_state = 0;
}

TEST_F(DocumentQueriesTest, TextLayoutAndDeselectionDispatch)
{
    auto document = open();
    DocRecord* core = document->record();
    SignalCount changed(document.get(), &Document::documentChanged);
    document->updateAllTexts();
    EXPECT_EQ(changed.count(), 1);
    document->deselectAll();
    // No flags remain after the call, so deselecting has already passed its changes on.
    EXPECT_EQ(doc_take_all_dirty_flags(core), 0u);
}

} // namespace
