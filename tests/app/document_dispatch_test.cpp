#include "app_fixture.h"
#include "signal_log.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ui/window/prompter.h"
#include "ui/window/document.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/layer_ops.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/tool_table.h"
#include "kernel/util.h"

namespace {

// Marks every layer of the current page hidden by the layer actions, the
// mark that lets the page turn by itself.
void flagAllLayers(DocRecord* core, bool set = true)
{
    for (int32_t position = 1; position <= page_layer_count(core); ++position)
        ASSERT_TRUE(page_change_layer_flags(core, position, 4, set ? 1 : 0, 0));
}

// The document with `count` pages, those listed in `flagged` with all
// their layers flagged and the others with none (a new player page has
// its layer flagged), on page `page` with nothing left to dispatch.
void preparePages(DocRecord* core, int count, const std::vector<int>& flagged, int page)
{
    while (doc_page_count(core) < count)
        ASSERT_TRUE(doc_insert_page(core));
    for (int p = 1; p <= count; ++p) {
        ASSERT_TRUE(doc_goto_page(core, p, 0));
        flagAllLayers(core, std::find(flagged.begin(), flagged.end(), p) != flagged.end());
    }
    ASSERT_TRUE(doc_goto_page(core, page, 0));
    doc_take_all_dirty_flags(core);
}

class DocumentDispatchTest : public AppFixture {};

TEST_F(DocumentDispatchTest, DirtyWordsRaiseTheirSignalsInTheFixedOrder)
{
    const struct {
        uint32_t bits;
        const char* signals;
    } cases[] = {
        { 0x0, "" },
        { 0x1, "changed" },
        { 0x2, "tools" },
        { 0x4, "cursor" },
        { 0x8, "changed pages pageStates pageLayers pageContents" },
        { 0x10, "pageStates" },
        { 0x20, "pages pageStates pageLayers pageContents" },
        { 0x28, "changed pages pageStates pageLayers pageContents" },
        { 0x40, "changed pageLayers pageContents" },
        { 0x80, "media" },
        { 0x200, "changed selection" },
        { 0x400, "changed selectionValues" },
        { 0x800, "next" },
        { 0x1000, "previous" },
        { 0x2000, "textCache" },
        { 0x4000, "format" },
        { 0x8000, "recording" },
        { 0x10000, "playing" },
        { 0x1feff, "next previous textCache recording playing changed tools cursor selection selectionValues pages "
                   "pageStates pageLayers pageContents media format" },
    };
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    for (const auto& c : cases) {
        doc_take_all_dirty_flags(core);
        core->dirty |= c.bits;
        SignalLog log(&document, {}, true);
        document.dispatchChanges();
        EXPECT_EQ(log.text(), QString::fromLatin1(c.signals)) << std::hex << c.bits;
        EXPECT_EQ(doc_take_all_dirty_flags(core), 0u) << std::hex << c.bits;
    }
}

TEST_F(DocumentDispatchTest, CoreMessageIsShownBeforeAnySignal)
{
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    doc_take_all_dirty_flags(core);
    mem_free(core->message.data);
    core->message.data = str_dup("Cette étape ne s'enregistre pas");
    core->message.length = int32_t(std::strlen(core->message.data));
    core->message.capacity = core->message.length + 1;
    core->dirty |= 0x20000 | 0x2000 | 0x201;
    SignalLog log(&document, {}, true);
    document.dispatchChanges();
    EXPECT_EQ(log.text(), QStringLiteral("box:Cette étape ne s'enregistre pas textCache changed selection"));
}

TEST_F(DocumentDispatchTest, LeavingTheEditButtonsModeRaisesToolbarBeforeChanged)
{
    const struct {
        const char* tool;
        const char* signals;
        bool modeKept;
    } cases[] = {
        { "circle_tool", "toolbar changed tools", false },
        { "pointer_tool", "changed tools", true },
    };
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    for (const auto& c : cases) {
        document.setEditButtonsMode(true);
        ASSERT_TRUE(doc_select_tool(core, tool_id_from_name(c.tool), -1, nullptr)) << c.tool;
        doc_take_all_dirty_flags(core);
        core->dirty |= 0x3;
        SignalLog log(&document, {}, true);
        document.dispatchChanges();
        EXPECT_EQ(log.text(), QString::fromLatin1(c.signals)) << c.tool;
        EXPECT_EQ(document.isEditButtonsMode(), c.modeKept) << c.tool;
    }
}

TEST_F(DocumentDispatchTest, CapturingASequenceEndsTheEditButtonsMode)
{
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    document.setEditButtonsMode(true);
    doc_take_all_dirty_flags(core);
    core->record_state = 2;
    core->dirty |= 0x8000;
    SignalLog log(&document, {}, true);
    document.dispatchChanges();
    core->record_state = 0;
    EXPECT_EQ(log.text(), QStringLiteral("recording toolbar"));
    EXPECT_FALSE(document.isEditButtonsMode());
}

// With no change to report the dispatch only asks the core, whatever the
// profile and whether or not the page qualifies for turning by itself: the
// view dispatches before every pointer event, and a page that turned then
// would turn for a mere move of the pointer.
TEST_F(DocumentDispatchTest, NothingChangedRaisesNothing)
{
    const struct {
        const char* mode;
        std::vector<int> flagged;
        int page;
    } cases[] = {
        { "?mode=creator", { 1, 2, 3 }, 1 },  // a creator's page needs action requests to turn
        { "?mode=creator", {}, 2 },
        { "?mode=player", {}, 1 },
        { "?mode=player", { 1, 3 }, 2 },
        { "?mode=player", { 1, 2, 3 }, 1 },  // the first page would turn forward
        { "?mode=player", { 1, 2, 3 }, 3 },  // the last page would turn back
    };
    for (const auto& c : cases) {
        start({ QString::fromLatin1(c.mode) });
        Document document(0, nullptr);
        DocRecord* core = document.record();
        preparePages(core, 3, c.flagged, c.page);
        int edits = 0;
        QObject::connect(m_app.get(), &Application::stopEdition, [&] { ++edits; });
        SignalLog log(&document, {}, true);
        document.dispatchChanges();
        EXPECT_TRUE(log.names.isEmpty()) << c.mode << " page " << c.page << ": " << log.text().toStdString();
        EXPECT_EQ(edits, 0) << c.mode << " page " << c.page;
        EXPECT_EQ(doc_current_page(core), c.page) << c.mode;
    }
}

// A new player document is one page whose only layer is masked, the mark
// of a page that turns by itself; with nowhere to turn to, a dispatch with
// nothing to report leaves the in-place editing alone.
TEST_F(DocumentDispatchTest, NewPlayerDocumentKeepsItsEditingWhenNothingChanged)
{
    start({ QStringLiteral("?mode=player") });
    Document document(0, nullptr);
    DocRecord* core = document.record();
    ASSERT_EQ(doc_page_count(core), 1);
    ASSERT_TRUE(document.canTurnPage());
    doc_take_all_dirty_flags(core);
    int edits = 0;
    QObject::connect(m_app.get(), &Application::stopEdition, [&] { ++edits; });
    SignalLog log(&document, {}, true);
    for (int i = 0; i < 3; ++i)
        document.dispatchChanges();
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(log.names.isEmpty()) << log.text().toStdString();
}

TEST_F(DocumentDispatchTest, PagesTurnByThemselvesAsTheProfileAllows)
{
    const struct {
        const char* mode;
        int page;
        uint32_t bits;
        int expected;
    } cases[] = {
        { "?mode=player", 1, 0x1, 2 },     // the first page turns forward
        { "?mode=player", 3, 0x1, 2 },     // the last page turns back
        { "?mode=player", 2, 0x1, 2 },     // a middle page waits for a direction
        { "?mode=player", 2, 0x801, 3 },
        { "?mode=player", 2, 0x1001, 1 },
        { "?mode=creator", 1, 0x1, 1 },    // a creator's page turns only for action requests
        { "?mode=creator", 1, 0x101, 2 },
        { "?mode=creator", 3, 0x100, 2 },
    };
    for (const auto& c : cases) {
        start({ QString::fromLatin1(c.mode) });
        Document document(0, nullptr);
        DocRecord* core = document.record();
        preparePages(core, 3, { 1, 2, 3 }, c.page);
        ASSERT_TRUE(document.canTurnPage()) << "a page whose layers are all flagged may turn";
        core->dirty |= c.bits;
        document.dispatchChanges();
        EXPECT_EQ(doc_current_page(core), c.expected) << c.mode << " page " << c.page << std::hex << " bits " << c.bits;
    }
}

TEST_F(DocumentDispatchTest, UnflaggedPageStaysWhateverTheProfile)
{
    for (const char* mode : { "?mode=player", "?mode=creator" }) {
        start({ QString::fromLatin1(mode) });
        Document document(0, nullptr);
        DocRecord* core = document.record();
        preparePages(core, 3, { 2 }, 1);
        core->dirty |= 0x101;
        document.dispatchChanges();
        EXPECT_EQ(doc_current_page(core), 1) << mode;
    }
}

// Two pages that both qualify once handed the turn back and forth from one
// nested dispatch to the next until the stack ran out.
TEST_F(DocumentDispatchTest, TurnDoesNotTurnAgainInsideItsOwnDispatch)
{
    start({ QStringLiteral("?mode=player") });
    Document document(0, nullptr);
    DocRecord* core = document.record();
    preparePages(core, 2, { 1, 2 }, 1);
    ASSERT_TRUE(document.canTurnPage()) << "a page whose layers are all flagged may turn";
    int turns = 0;
    // Ends a runaway with a failure instead of a stack overflow: past a few
    // turns every page left loses the mark that turns it.
    QObject::connect(m_app.get(), &Application::stopEdition, [&] {
        if (++turns > 4)
            flagAllLayers(core, false);
    });
    SignalLog log(&document, {}, true);
    core->dirty |= 0x1;
    document.dispatchChanges();
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(doc_current_page(core), 2);
    EXPECT_EQ(log.names.count(QStringLiteral("pages")), 1) << log.text().toStdString();
}

TEST_F(DocumentDispatchTest, QueuedNavigationIsCarriedOutByTheCore)
{
    const struct {
        const char* command;
        const char* arguments;
        int page;
        int32_t tool;
    } cases[] = {
        { "goto_page", "next", 2, 1 },
        { "goto_page", "last", 3, 1 },
        { "goto_page", "3", 3, 1 },
        // Arguments are taken as written: a quoted number names no page.
        { "goto_page", "\"3\"", 1, 1 },
        { "goto_page", "latest_displayed", 1, 1 },
        { "select_tool", "circle_tool", 1, tool_id_from_name("circle_tool") },
    };
    start();
    for (const auto& c : cases) {
        Document document(0, nullptr);
        DocRecord* core = document.record();
        ASSERT_EQ(doc_current_page(core), 1);
        ASSERT_TRUE(doc_queue_action_request(c.command, core, "onClick", c.arguments));
        document.dispatchChanges();
        EXPECT_EQ(doc_current_page(core), c.page) << c.command << "(" << c.arguments << ")";
        EXPECT_EQ(doc_get_tool(core, nullptr), c.tool) << c.command << "(" << c.arguments << ")";
        EXPECT_EQ(doc_take_action_requests(core), nullptr);
    }
}

TEST_F(DocumentDispatchTest, ToolkitKeysMapToTheCoresCodes)
{
    const struct {
        int key, code;
    } cases[] = {
        { Qt::Key_Escape, 1 }, { Qt::Key_Return, 2 }, { Qt::Key_Enter, 2 }, { Qt::Key_Space, 3 },
        { Qt::Key_Backspace, 4 }, { Qt::Key_Delete, 5 }, { Qt::Key_Clear, 5 }, { Qt::Key_Control, 6 },
        { Qt::Key_Shift, 7 }, { Qt::Key_Up, 8 }, { Qt::Key_Down, 9 }, { Qt::Key_Left, 10 },
        { Qt::Key_Right, 11 }, { Qt::Key_Plus, 12 }, { Qt::Key_Minus, 13 }, { Qt::Key_Asterisk, 14 },
        { Qt::Key_Slash, 15 }, { Qt::Key_Comma, 16 }, { Qt::Key_Period, 16 }, { Qt::Key_AsciiCircum, 17 },
        { Qt::Key_ParenLeft, 18 }, { Qt::Key_ParenRight, 19 }, { Qt::Key_degree, 20 }, { Qt::Key_R, 21 },
        { Qt::Key_S, 22 }, { Qt::Key_C, 23 }, { Qt::Key_T, 24 }, { Qt::Key_F, 25 }, { Qt::Key_P, 26 },
        { Qt::Key_0, 27 }, { Qt::Key_5, 32 }, { Qt::Key_9, 36 },
        { Qt::Key_A, 0 }, { Qt::Key_Z, 0 }, { Qt::Key_F1, 0 }, { Qt::Key_Tab, 0 }, { Qt::Key_Equal, 0 },
        { 0, 0 }, { -1, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(coreKeyCode(c.key), c.code) << std::hex << c.key;
}

TEST_F(DocumentDispatchTest, KeyTheCoreIgnoresAnswersFalseAndRaisesNothing)
{
    start();
    Document document(0, nullptr);
    doc_take_all_dirty_flags(document.record());
    SignalLog log(&document, {}, true);
    EXPECT_FALSE(document.keyPress(Qt::Key_A, false));
    EXPECT_FALSE(document.keyRelease(Qt::Key_A, false));
    EXPECT_FALSE(document.keyRelease(Qt::Key_Escape, true));
    EXPECT_TRUE(log.names.isEmpty()) << log.text().toStdString();
}

TEST_F(DocumentDispatchTest, SelectionCallsOverAnEmptySpot)
{
    start();
    Document document(0, nullptr);
    doc_take_all_dirty_flags(document.record());
    SignalLog log(&document, {}, true);
    EXPECT_EQ(document.hitTest(5, 5), 0);
    EXPECT_FALSE(document.selectObject(0));
    EXPECT_FALSE(document.setObjectStates(0, 0x1, 0x1));
    EXPECT_TRUE(log.names.isEmpty()) << log.text().toStdString();
    document.selectObjectAt(5, 5, 0);
    EXPECT_EQ(log.text(), QStringLiteral("changed selection"));
}

} // namespace
