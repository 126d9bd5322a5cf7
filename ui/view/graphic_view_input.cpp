// The view's input: pointer, keys, the view timers and drops go to the
// document in page pixels; the view keeps to itself only what the core
// never sees (turning the page's view angles, the long right press of the
// object menu, the button action dialog and the in-place editor's guard).
#include "ui/view/graphic_view.h"
#include "ui/view/figure_text_edit.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

#include "document/vkd_doc.h"
#include "ui/panels/action_dialog.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

constexpr int kContextMenuDelay = 2000;
constexpr int kViewTimer1Period = 1000;
constexpr int kViewTimer2Period = 500;
constexpr int kViewTimer3Period = 1000;
constexpr int kSequencePlaying = 2;
// The class code of the button kinds, whose press the edit-buttons mode
// turns into a Ctrl press so that the button is selected, not fired.
constexpr int32_t kButtonClass = 50;
constexpr int kButtonEventKinds = 0x2 | 0x4 | 0x8;
const char kMediaDragFormat[] = "VKD_Internal_MimeData_DragMedia";

int coreModifiers(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0);
}

int coreButtons(Qt::MouseButtons buttons)
{
    return int(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

bool carriesMedia(const QMimeData* data)
{
    return data && data->hasFormat(QLatin1String(kMediaDragFormat));
}

// Brings an angle in degrees into [-180, 180).
double wrapAzimuth(double degrees)
{
    double a = std::fmod(degrees + 180.0, 360.0);
    if (a < 0)
        a += 360.0;
    return a - 180.0;
}

}  // namespace

// ---- Helpers --------------------------------------------------------------------------------

bool GraphicView::windowIsActive() const
{
    return isActiveWindow();
}

QPoint GraphicView::pagePosition(const QPointF& widgetPosition) const
{
    const QPointF page = viewToPage(widgetPosition.x(), widgetPosition.y());
    // The core counts whole page pixels, and a pointer left of or above the
    // page must not land on its first row or column.
    return QPoint(int(std::trunc(page.x())), int(std::trunc(page.y())));
}

// Every pointer event first ends what a held press had started in the core
// (the blink phase, long-press timers), so that a late timer never acts on
// an event that has already moved on.
void GraphicView::timerPrologue()
{
    doc_view_timer1_elapsed(m_document->record(), 0);
    m_document->dispatchChanges();
    stopViewTimers();
}

void GraphicView::stopViewTimers()
{
    m_viewTimer1.stop();
    m_viewTimer2.stop();
    m_viewTimer3.stop();
}

// While the in-place editor holds a value it cannot take, a press must not
// reach the figure and leave the text half edited: the value is shown in
// red, selected, until it is mended.
bool GraphicView::editorRefusesInput()
{
    FigureTextEdit* editor = qobject_cast<FigureTextEdit*>(textEditWidget());
    if (!editor || editor->isInputValid())
        return false;
    editor->showInvalid();
    return true;
}

void GraphicView::beginPageRotation()
{
    DocRecord* core = m_document->record();
    if (doc_get_sequence_play_state(core) != 0)
        return;
    timerPrologue();
    m_contextTimer.stop();
    m_rotateX = m_lastX;
    m_rotateY = m_lastY;
    m_rotating = true;
    if (!page_get_azimuth(core, &m_rotateAzimuth))
        m_rotateAzimuth = 0;
    if (!page_get_elevation(core, &m_rotateElevation))
        m_rotateElevation = 90;
    doc_clear_hover(core);
    m_document->dispatchChanges();
    updateCursor();
}

// The page's locks bind the player and a locked document only; whoever
// builds the page may always look at it from anywhere.
void GraphicView::turnPageView(int x, int y, bool snap)
{
    bool elevationLocked = m_document->isPageElevationLocked();
    bool azimuthLocked = m_document->isPageAzimuthLocked();
    if (m_document->profile() != DOC_PROFILE_PLAYER && !m_document->isLocked())
        elevationLocked = azimuthLocked = false;
    double a = azimuthLocked ? m_rotateAzimuth : wrapAzimuth(m_rotateAzimuth - 0.3 * (x - m_rotateX));
    double e = elevationLocked ? m_rotateElevation
                               : std::clamp(m_rotateElevation + 0.5 * (y - m_rotateY), 5.0, 90.0);
    // Near the top view the page settles on it exactly.
    if (std::fabs(e - 90) <= 10 && std::fabs(a) <= 2) {
        if (!azimuthLocked && (!elevationLocked || e == 90))
            a = 0;
        if (!elevationLocked && (!azimuthLocked || a == 0))
            e = 90;
    }
    if (snap) {
        a = std::fabs(a) > 172.5 ? 180 : std::trunc(a / 15) * 15;
        e = std::max(5.0, std::trunc(e / 10) * 10);
    }
    if (!azimuthLocked)
        m_document->setPageAzimuth(a);
    if (!elevationLocked)
        m_document->setPageElevation(e);
    update();
}

// The object is found again by its identifier: one deleted while the
// dialog stood aside takes nothing.
void GraphicView::onAcceptedAction()
{
    ActionDialog* dialog = qobject_cast<ActionDialog*>(sender());
    if (!dialog || dialog->objectId() <= 0)
        return;
    const int32_t id = dialog->objectId();
    if (doc_index_objects_by_ids(m_document->record(), 1, &id) <= 0)
        return;
    m_document->setObjectScript(0, dialog->script());
    update();
}

// ---- Pointer --------------------------------------------------------------------------------

bool GraphicView::beginPointerEvent(QMouseEvent* event, bool press)
{
    if (editorRefusesInput())
        return false;
    timerPrologue();
    if (press)
        m_contextTimer.stop();
    if (!windowIsActive())
        return false;
    m_lastX = event->x();
    m_lastY = event->y();
    setupProjection(false);
    return true;
}

void GraphicView::mousePressEvent(QMouseEvent* event)
{
    if (!beginPointerEvent(event, true))
        return;
    DocRecord* core = m_document->record();
    const QPoint page = pagePosition(event->localPos());
    if (event->buttons() & Qt::RightButton) {
        // A long right press over an object opens its menu at the release;
        // anywhere else the right button turns the page.
        if (m_editable && doc_is_pointer_tool(core) && doc_get_sequence_play_state(core) == 0
            && !doc_view_animation_running(core) && m_document->hitTest(page.x(), page.y()) > 0)
            m_contextTimer.start(kContextMenuDelay, this);
        else
            beginPageRotation();
        event->accept();
        return;
    }
    if (event->buttons() & Qt::MiddleButton) {
        event->accept();
        return;
    }
    int modifiers = coreModifiers(event->modifiers());
    bool forced = false;
    if (m_document->isEditButtonsMode() && !m_document->isChooseToolActive()
        && m_document->hitTest(page.x(), page.y()) > 0 && doc_get_indexed_object_kind(core, 0) == kButtonClass) {
        modifiers |= 2;
        m_pressForcedCtrl = true;
        m_pressForcedMoved = false;
        forced = true;
    }
    m_document->pointerPress(modifiers, page.x(), page.y());
    if (modifiers == 0 && !forced) {
        m_viewTimer1.start(kViewTimer1Period, this);
        m_viewTimer2.start(kViewTimer2Period, this);
        m_viewTimer3.start(kViewTimer3Period, this);
    }
    event->accept();
}

void GraphicView::mouseMoveEvent(QMouseEvent* event)
{
    // A pointer that has not moved is no event: the timers of a press held
    // still must run on until they fire.
    if (event->x() == m_lastX && event->y() == m_lastY)
        return;
    m_dragHover = false;
    timerPrologue();
    if (!windowIsActive())
        return;
    QWidget* editor = textEditWidget();
    if (editor && !hasFocus() && !editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_document->animationTick();
    m_lastX = event->x();
    m_lastY = event->y();
    setupProjection(false);
    if (!m_rotating && (event->buttons() & Qt::RightButton))
        beginPageRotation();
    if (m_rotating) {
        turnPageView(m_lastX, m_lastY, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    int modifiers = coreModifiers(event->modifiers());
    // The forced Ctrl of a button press: Shift toggled from the first move
    // on tells the core that the button is being moved, not clicked.
    if (m_pressForcedCtrl) {
        modifiers ^= 1;
        m_pressForcedMoved = true;
    }
    const QPoint page = pagePosition(event->localPos());
    m_document->pointerMove(coreButtons(event->buttons()), modifiers, page.x(), page.y());
}

void GraphicView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!beginPointerEvent(event, false))
        return;
    const int modifiers = coreModifiers(event->modifiers());
    const QPoint page = pagePosition(event->localPos());
    DocRecord* core = m_document->record();
    if (m_rotating) {
        // Two moves, so that the hover finds its place under the pointer
        // even when the page did not turn.
        m_document->pointerMove(0, modifiers, page.x() - 1, page.y() - 1);
        m_document->pointerMove(0, modifiers, page.x(), page.y());
        m_rotating = false;
        updateCursor();
    } else if (m_contextTimer.isActive() && doc_get_sequence_play_state(core) != kSequencePlaying) {
        m_contextTimer.stop();
        doc_index_selected_objects(core);
        m_document->selectObjectAt(page.x(), page.y(), 1);
        showContextMenu(event->globalPos());
    } else if (m_document->isButtonToolActive()) {
        m_document->pointerRelease(modifiers, page.x(), page.y());
        if (m_document->presetMode() > 0) {
            m_document->deselectAll();
            if (doc_index_objects_at(core, page.x(), page.y()) > 0
                && (m_document->objectEventKind(0) & kButtonEventKinds)) {
                int32_t locked = 0;
                doc_is_locked(core, &locked);
                doc_set_locked(core, 0);
                m_document->selectObject(0);
                doc_set_locked(core, locked);
                const QVector<int> ids = m_document->objectIdVector(0);
                showButtonActionDialog(ids.isEmpty() ? 0 : ids.first(), m_document->objectScript(0),
                    m_document->presetMode() > 1, true);
            }
        }
    } else {
        m_document->pointerRelease(modifiers, page.x(), page.y());
    }
    if (m_pressForcedCtrl) {
        m_pressForcedMoved = false;
        m_pressForcedCtrl = false;
    }
    Q_EMIT stopEdition();
    event->accept();
}

void GraphicView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!beginPointerEvent(event, false))
        return;
    const int modifiers = coreModifiers(event->modifiers());
    const QPoint page = pagePosition(event->localPos());
    if (m_rotating) {
        m_document->pointerDrag(modifiers, page.x() - 1, page.y() - 1);
        m_document->pointerDrag(modifiers, page.x(), page.y());
        m_rotating = false;
        updateCursor();
        return;
    }
    if (event->buttons() & (Qt::RightButton | Qt::MiddleButton))
        return;
    // A double click on a scripted object while the buttons are edited
    // opens its actions instead of reaching the figure.
    if (m_document->isEditButtonsMode() && !m_document->isChooseToolActive()
        && m_document->hitTest(page.x(), page.y()) > 0 && m_document->objectEventKind(0) != 0) {
        const QVector<int> ids = m_document->objectIdVector(0);
        showButtonActionDialog(ids.isEmpty() ? 0 : ids.first(), m_document->objectScript(0), true);
        event->accept();
        return;
    }
    m_document->pointerDoubleClick(modifiers, page.x(), page.y());
}

// ---- Keys -----------------------------------------------------------------------------------

void GraphicView::keyPressEvent(QKeyEvent* event)
{
    if (!windowIsActive())
        return;
    // While the in-place editor has the focus only Escape (which ends the
    // editing) is the figure's.
    QWidget* editor = textEditWidget();
    if (editor && editor->hasFocus() && event->key() != Qt::Key_Escape)
        return;
    if (!m_document->keyPress(event->key(), event->isAutoRepeat()))
        QGLWidget::keyPressEvent(event);
}

void GraphicView::keyReleaseEvent(QKeyEvent* event)
{
    if (!windowIsActive())
        return;
    QWidget* editor = textEditWidget();
    if (editor && editor->hasFocus()) {
        const int key = event->key();
        if (key != Qt::Key_Escape && key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Slash)
            return;
    }
    if (!m_document->keyRelease(event->key(), event->isAutoRepeat()))
        QGLWidget::keyReleaseEvent(event);
}

// ---- Timers and leaving ---------------------------------------------------------------------

void GraphicView::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    DocRecord* core = m_document->record();
    if (id == m_contextTimer.timerId())
        return;
    if (id == m_viewTimer1.timerId())
        doc_view_timer1_elapsed(core, 1);
    else if (id == m_viewTimer2.timerId())
        doc_view_timer2_elapsed(core);
    else if (id == m_viewTimer3.timerId())
        doc_view_timer3_elapsed(core);
    else {
        QGLWidget::timerEvent(event);
        return;
    }
    m_document->dispatchChanges();
}

void GraphicView::leaveEvent(QEvent* event)
{
    if (windowIsActive() && m_document) {
        doc_clear_hover(m_document->record());
        m_document->dispatchChanges();
    }
    QGLWidget::leaveEvent(event);
}

// ---- Drag and drop --------------------------------------------------------------------------

void GraphicView::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesMedia(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Each position goes twice, one pixel up-left first, so that the core sees
// a move even where the drag paused and keeps its hover under the pointer.
void GraphicView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesMedia(event->mimeData())) {
        event->ignore();
        return;
    }
    m_lastX = event->pos().x();
    m_lastY = event->pos().y();
    m_dragHover = true;
    const int modifiers = coreModifiers(event->keyboardModifiers());
    const QPoint page = pagePosition(event->posF());
    m_document->pointerDrag(modifiers, page.x() - 1, page.y() - 1);
    m_document->pointerDrag(modifiers, page.x(), page.y());
    event->acceptProposedAction();
}

void GraphicView::dropEvent(QDropEvent* event)
{
    if (!carriesMedia(event->mimeData())) {
        event->ignore();
        return;
    }
    const int modifiers = coreModifiers(event->keyboardModifiers());
    const QPoint page = pagePosition(event->posF());
    m_document->pointerPress(modifiers, page.x(), page.y());
    m_document->pointerRelease(modifiers, page.x(), page.y());
    m_lastX = event->pos().x();
    m_lastY = event->pos().y();
    m_dragHover = false;
    event->acceptProposedAction();
}
