// The core's changes turned into the document's signals, the action
// requests the core queued, the automatic page turn, and the view's input
// handed to the core.
#include "ui/window/document.h"

#include <algorithm>
#include <iterator>

#include "document/vkd_doc.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

// The bits whose change is a change of the document for its listeners.
constexpr uint32_t kDocumentChangedBits =
    DIRTY_CONTENT | DIRTY_STRUCTURE | DIRTY_PAGE_LAYERS | DIRTY_SELECTION | DIRTY_SELECTION_VALUES;

constexpr int kLeftButton = 1;

struct KeyCode {
    int qtKey;
    int code;
};

// Sorted by toolkit key for the binary search.
constexpr KeyCode kKeyCodes[] = {
    { Qt::Key_Space, 3 },
    { Qt::Key_ParenLeft, 18 },
    { Qt::Key_ParenRight, 19 },
    { Qt::Key_Asterisk, 14 },
    { Qt::Key_Plus, 12 },
    { Qt::Key_Comma, 16 },
    { Qt::Key_Minus, 13 },
    { Qt::Key_Period, 16 },
    { Qt::Key_Slash, 15 },
    { Qt::Key_0, 27 },
    { Qt::Key_1, 28 },
    { Qt::Key_2, 29 },
    { Qt::Key_3, 30 },
    { Qt::Key_4, 31 },
    { Qt::Key_5, 32 },
    { Qt::Key_6, 33 },
    { Qt::Key_7, 34 },
    { Qt::Key_8, 35 },
    { Qt::Key_9, 36 },
    { Qt::Key_C, 23 },
    { Qt::Key_F, 25 },
    { Qt::Key_P, 26 },
    { Qt::Key_R, 21 },
    { Qt::Key_S, 22 },
    { Qt::Key_T, 24 },
    { Qt::Key_AsciiCircum, 17 },
    { Qt::Key_degree, 20 },
    { Qt::Key_Escape, 1 },
    { Qt::Key_Backspace, 4 },
    { Qt::Key_Return, 2 },
    { Qt::Key_Enter, 2 },
    { Qt::Key_Delete, 5 },
    { Qt::Key_Clear, 5 },
    { Qt::Key_Left, 10 },
    { Qt::Key_Up, 8 },
    { Qt::Key_Right, 11 },
    { Qt::Key_Down, 9 },
    { Qt::Key_Shift, 7 },
    { Qt::Key_Control, 6 },
};

constexpr bool keyCodesSorted()
{
    for (size_t i = 1; i < std::size(kKeyCodes); ++i)
        if (!(kKeyCodes[i - 1].qtKey < kKeyCodes[i].qtKey))
            return false;
    return true;
}
static_assert(keyCodesSorted(), "the key table is searched by halving");

}  // namespace

int coreKeyCode(int qtKey)
{
    const auto* end = std::end(kKeyCodes);
    const auto* found = std::lower_bound(std::begin(kKeyCodes), end, qtKey,
        [](const KeyCode& entry, int key) { return entry.qtKey < key; });
    return found != end && found->qtKey == qtKey ? found->code : 0;
}

// ---- Change dispatch --------------------------------------------------------------------------

void Document::dispatchChanges()
{
    const bool idleRedraw = doc_take_idle_redraw(m_core);
    uint32_t bits = doc_take_all_dirty_flags(m_core);
    // The message explains what follows, so it comes before any signal.
    if (bits & DIRTY_MESSAGE) {
        char* text = nullptr;
        doc_get_pending_message(&text, m_core);
        const QString message = QString::fromUtf8(text ? text : "");
        mem_free(text);
        prompter().warning(m_parentWindow, message);
    }
    if (bits & DIRTY_PAGE_LIST)
        stopSounds(false);
    if (bits & DIRTY_ACTIONS) {
        const QString fileName = m_fileName;
        const int page = doc_current_page(m_core);
        PtrArray* requests = doc_take_action_requests(m_core);
        for (int32_t i = 0; requests && i < requests->count; ++i) {
            EventScript* script = static_cast<EventScript*>(requests->items[i]);
            if (act_script_run_navigation(script, m_core) != 0)
                runActionScript(script);
        }
        doc_free_action_requests(&requests);
        if (doc_current_page(m_core) != page || m_fileName != fileName) {
            m_lastDisplayedPath = fileName;
            m_lastDisplayedPage = page;
        }
    }
    const int profile = doc_get_profile(m_core);
    if (profile == DOC_PROFILE_PLAYER && doc_get_turnpage_enabled(m_core) == 1 && doc_get_turnpage_active(m_core) == 1)
        bits |= doc_take_dirty_flags(m_core, DIRTY_PAGE_TURN);

    if (bits & DIRTY_NEXT_PAGE)
        Q_EMIT documentNextPage();
    if (bits & DIRTY_PREVIOUS_PAGE)
        Q_EMIT documentPreviousPage();
    if (bits & DIRTY_TEXT_CACHE)
        Q_EMIT emptyTextCache();
    if (bits & DIRTY_RECORD_STATE) {
        Q_EMIT recordingStateChanged();
        if (doc_get_sequence_record_state(m_core) == 2 && m_editButtonsMode) {
            m_editButtonsMode = false;
            Q_EMIT toolbarChanged();
        }
    }
    if (bits & DIRTY_PLAY_STATE)
        Q_EMIT playingStateChanged();

    if (bits & kDocumentChangedBits) {
        // The pointer and the two tools that place buttons keep the
        // edit-buttons mode; the calculator's placement belongs to its page.
        const int32_t tool = doc_get_tool(m_core, nullptr);
        const bool keepsButtonsMode = tool == TOOL_CMD_POINTER || tool == TOOL_CMD_PUSH_BUTTON
            || tool == TOOL_CMD_TOGGLE_BUTTON || isChooseToolActive();
        bool viewChanged = false;  // by this dispatch itself
        if (m_editButtonsMode && !keepsButtonsMode) {
            m_editButtonsMode = false;
            viewChanged = true;
            Q_EMIT toolbarChanged();
        } else if (tool == TOOL_CMD_CALCULATOR) {
            // The engine's three calculator syncs are mode, precision and
            // position; the first two are page states.
            if (page_sync_calculator_precision(m_core))
                bits |= DIRTY_PAGE_STATES;
            if (page_sync_calculator_mode(m_core))
                bits |= DIRTY_PAGE_STATES;
            if (page_sync_calculator_position(m_core)) {
                bits |= DIRTY_CONTENT;
                viewChanged = true;
            }
        }
        // Only the idle pace asked for this drawing: a view that still shows
        // the figure's last frame may show it again.
        m_idleRedraw = idleRedraw && !viewChanged && !(bits & DIRTY_PAGE_STATES)
            && (bits & kDocumentChangedBits) == DIRTY_CONTENT;
        Q_EMIT documentChanged();
        m_idleRedraw = false;
    }

    // A turn dispatches again; were the nested dispatch to turn too, two
    // pages that both qualify would hand the turn back and forth until the
    // stack ran out. The turn answers a change: the view dispatches before
    // every pointer event, and a page that turned on an empty dispatch
    // would turn for a mere move of the pointer.
    if (bits && !m_turningPage && canTurnPage() && (profile != DOC_PROFILE_CREATOR || (bits & DIRTY_ACTIONS))) {
        bits |= doc_take_dirty_flags(m_core, DIRTY_PAGE_TURN);
        const int page = doc_current_page(m_core);
        m_turningPage = true;
        if (page == 1)
            gotoNextPage();
        else if (page == doc_page_count(m_core))
            gotoPreviousPage();
        else if (bits & DIRTY_NEXT_PAGE)
            gotoNextPage();
        else if (bits & DIRTY_PREVIOUS_PAGE)
            gotoPreviousPage();
        m_turningPage = false;
    }
    if ((bits & DIRTY_PAGE_LAYERS) && canTurnPage())
        bits |= DIRTY_CURSOR;

    if (bits & DIRTY_TOOL)
        Q_EMIT toolsChanged();
    if (bits & DIRTY_CURSOR)
        Q_EMIT cursorChanged();
    if (bits & DIRTY_SELECTION)
        Q_EMIT selectionChanged();
    if (bits & DIRTY_SELECTION_VALUES)
        Q_EMIT selectionValuesChanged();
    if (bits & (DIRTY_STRUCTURE | DIRTY_PAGE_LIST))
        Q_EMIT documentPagesChanged();
    if (bits & (DIRTY_STRUCTURE | DIRTY_PAGE_STATES | DIRTY_PAGE_LIST))
        Q_EMIT pageStatesChanged();
    if (bits & (DIRTY_STRUCTURE | DIRTY_PAGE_LIST | DIRTY_PAGE_LAYERS)) {
        Q_EMIT pageLayersChanged();
        Q_EMIT pageContentsChanged();
    }
    if (bits & DIRTY_MEDIA)
        Q_EMIT mediaListChanged();
    if (bits & DIRTY_PAGE_FORMAT)
        Q_EMIT documentFormatChanged();
}

// ---- Page navigation --------------------------------------------------------------------------

void Document::gotoPreviousPage()
{
    m_lastDisplayedPath.clear();
    m_lastDisplayedPage = 0;
    Q_EMIT stopEdition();
    if (doc_goto_previous_page(m_core))
        dispatchChanges();
}

void Document::gotoNextPage()
{
    m_lastDisplayedPath.clear();
    m_lastDisplayedPage = 0;
    Q_EMIT stopEdition();
    if (doc_goto_next_page(m_core))
        dispatchChanges();
}

void Document::gotoPage(int page)
{
    m_lastDisplayedPath.clear();
    m_lastDisplayedPage = 0;
    doc_deselect_all(m_core);
    dispatchChanges();
    Q_EMIT stopEdition();
    if (doc_goto_page(m_core, page, 1))
        dispatchChanges();
}

// ---- Input ------------------------------------------------------------------------------------

void Document::pointerPress(int modifiers, int x, int y)
{
    if (doc_pointer_press(m_core, kLeftButton, modifiers, x, y))
        dispatchChanges();
}

void Document::pointerDrag(int modifiers, int x, int y)
{
    if (doc_pointer_move(m_core, kLeftButton, modifiers, x, y))
        dispatchChanges();
}

void Document::pointerMove(int buttons, int modifiers, int x, int y)
{
    if (doc_pointer_move(m_core, buttons, modifiers, x, y))
        dispatchChanges();
}

void Document::pointerRelease(int modifiers, int x, int y)
{
    if (doc_pointer_release(m_core, kLeftButton, modifiers, x, y))
        dispatchChanges();
}

void Document::pointerDoubleClick(int modifiers, int x, int y)
{
    if (doc_pointer_double_click(m_core, kLeftButton, modifiers, x, y))
        dispatchChanges();
}

bool Document::keyPress(int key, bool autoRepeat)
{
    if (!doc_key_press(m_core, coreKeyCode(key), autoRepeat ? 1 : 0))
        return false;
    dispatchChanges();
    return true;
}

bool Document::keyRelease(int key, bool autoRepeat)
{
    if (!doc_key_release(m_core, coreKeyCode(key), autoRepeat ? 1 : 0))
        return false;
    dispatchChanges();
    return true;
}

// ---- Selection --------------------------------------------------------------------------------

int Document::hitTest(int x, int y)
{
    return doc_index_objects_at(m_core, x, y);
}

bool Document::selectObject(int index)
{
    if (doc_select_indexed_object(m_core, index) != 1)
        return false;
    dispatchChanges();
    return true;
}

void Document::selectObjectAt(int x, int y, int mode)
{
    doc_select_at(m_core, x, y, mode);
    dispatchChanges();
}

bool Document::setObjectStates(int index, uint mask, uint values)
{
    if (doc_set_indexed_object_states(m_core, index, mask, values) != 1)
        return false;
    dispatchChanges();
    return true;
}
