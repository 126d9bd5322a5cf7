// The object menu of the page view: a right press released over an object
// offers, in the creator profile, to run, create, edit, remove or re-target
// its action script, then its properties and the entries that change it
// directly (decimals, correct answers, clipping, numeric text, layer).
// The actions are made once with the view; the menu is filled at each
// opening from what the document reports about the indexed object.
#include "ui/view/graphic_view.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QVector>

#include <algorithm>

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "ui/panels/action_dialog.h"
#include "ui/view/choose_palette.h"
#include "ui/window/document.h"

namespace {

// Event families of Document::objectEventKind.
enum : int {
    // These values are distinct bits and are read in two ways: fillContextMenu compares the whole
    // value with ==, while addDirectChangeEntries masks it with &, so one test there can cover two
    // families, as with kNumber and kTextZone.
    kCondition = 0x1,
    // This and the next two values are the bits that the release handler of the view tests through
    // its own mask, 0x2 | 0x4 | 0x8; a change here has to be made there too.
    kPushButton = 0x2,
    kToggleButton = 0x4,
    kSelfReleasingButton = 0x8,
    kNumber = 0x20,
    kUniqueQuestion = 0x40,
    kMultipleQuestion = 0x80,
    kCoordSystem = 0x100,
    kTextZone = 0x200,
    kClickable = 0x400,
};
// Compared with the result of doc_get_indexed_object_kind, a different numbering from the event
// families above.
constexpr int32_t kQuestionClass = 89;
// Choices run from 0 to 7, so a valid number of decimals is also the index of its action.
constexpr int kDecimalsCount = 8;
// Bounds the two answer arrays and the flags buffer; answers are numbered from 1, so answer n sits
// at index n - 1.
constexpr int kAnswerCount = 30;
constexpr int kBoldWeight = 75;

}  // namespace

// Holds plain pointers to actions, groups and submenus whose Qt parent is the view. Deleting the
// struct therefore frees none of them, and the same objects serve again at the next opening, which
// is why their ticks, texts and enabled states have to be set anew for the object at hand.
struct ContextActions {
    QAction* execute = nullptr;
    // The second run entry, for families with a pair of events: onDown and onUp, or onTrue and
    // onFalse.
    QAction* execute2 = nullptr;
    QAction* newAction = nullptr;
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    QAction* choose = nullptr;
    QAction* properties = nullptr;
    QAction* editQcm = nullptr;
    QAction* coordClip = nullptr;
    QAction* numericText = nullptr;
    QMenu* decimalsMenu = nullptr;
    QActionGroup* decimalsGroup = nullptr;
    QAction* decimals[kDecimalsCount] = {};
    QMenu* uniqueMenu = nullptr;
    QActionGroup* uniqueGroup = nullptr;
    QAction* unique[kAnswerCount] = {};
    QMenu* multipleMenu = nullptr;
    // No group goes with these, unlike the unique answers, so several can be ticked at once.
    QAction* multiple[kAnswerCount] = {};
    QMenu* layersMenu = nullptr;
    QActionGroup* layersGroup = nullptr;
};

namespace {

// The slot is tied to triggered, which Qt emits on a user's choice but not on setChecked. Filling
// the menu can thus set ticks without writing anything back to the document.
QAction* plainAction(GraphicView* view, void (GraphicView::*slot)(), bool checkable = false)
{
    QAction* action = new QAction(view);
    action->setCheckable(checkable);
    QObject::connect(action, &QAction::triggered, view, slot);
    return action;
}

}  // namespace

// Builds the lasting entries once. The decimals go into their submenu here because their list is
// fixed; the answers are created but left out, since their number depends on the question, and the
// layer entries are made at each opening.
void GraphicView::createContextActions()
{
    m_menu = new ContextActions;
    ContextActions& a = *m_menu;
    a.execute = plainAction(this, &GraphicView::onExecuteAction);
    a.execute2 = plainAction(this, &GraphicView::onExecuteAction);
    a.newAction = plainAction(this, &GraphicView::onNewAction);
    a.edit = plainAction(this, &GraphicView::onEditAction);
    a.remove = plainAction(this, &GraphicView::onRemoveAction);
    a.choose = plainAction(this, &GraphicView::onChooseAction);
    a.properties = plainAction(this, &GraphicView::onPropertiesAction);
    a.editQcm = plainAction(this, &GraphicView::onEditQCM);
    a.coordClip = plainAction(this, &GraphicView::onCoordSysClipAction, true);
    a.numericText = plainAction(this, &GraphicView::onNumericTZAction, true);

    a.decimalsMenu = new QMenu(this);
    a.decimalsGroup = new QActionGroup(this);
    a.decimalsGroup->setExclusive(true);
    for (int i = 0; i < kDecimalsCount; ++i) {
        QAction* action = plainAction(this, &GraphicView::onDecimalsAction, true);
        action->setText(QString::number(i));
        // The data is what the slot later hands to the core: the number of decimals itself here, a
        // number counted from 1 for the answers below.
        action->setData(i);
        a.decimalsGroup->addAction(action);
        a.decimalsMenu->addAction(action);
        a.decimals[i] = action;
    }
    a.uniqueMenu = new QMenu(this);
    a.uniqueGroup = new QActionGroup(this);
    a.uniqueGroup->setExclusive(true);
    a.multipleMenu = new QMenu(this);
    for (int i = 0; i < kAnswerCount; ++i) {
        QAction* one = plainAction(this, &GraphicView::onMCQUniResponsesAction, true);
        one->setText(QString::number(i + 1));
        one->setData(i + 1);
        a.uniqueGroup->addAction(one);
        a.unique[i] = one;
        QAction* many = plainAction(this, &GraphicView::onMCQMulResponsesAction, true);
        many->setText(QString::number(i + 1));
        many->setData(i + 1);
        a.multiple[i] = many;
    }
    a.layersMenu = new QMenu(this);
    a.layersGroup = new QActionGroup(this);
    a.layersGroup->setExclusive(true);
    // Comes last because it writes to actions and submenus that must already exist.
    retranslateContextActions();
}

// The actions themselves are the view's children.
void GraphicView::destroyContextActions()
{
    delete m_menu;
    // fillContextMenu tests this pointer, so after the teardown it returns 0 and no menu opens.
    m_menu = nullptr;
}

// Covers the fixed texts only. Digits need no translation, and the run entries get their text in
// fillContextMenu, because it depends on the family of the object.
void GraphicView::retranslateContextActions()
{
    ContextActions& a = *m_menu;
    a.newAction->setText(tr("contextual_menu_new_action"));
    a.edit->setText(tr("contextual_menu_edit_action"));
    a.remove->setText(tr("contextual_menu_remove_action"));
    a.choose->setText(tr("contextual_menu_choose_action"));
    a.properties->setText(tr("contextual_menu_properties"));
    a.editQcm->setText(tr("contextual_menu_edit_qcm"));
    a.coordClip->setText(tr("contextual_menu_coordsys_clip"));
    a.numericText->setText(tr("contextual_menu_text_numeric"));
    a.decimalsMenu->setTitle(tr("contextual_menu_decimals"));
    a.uniqueMenu->setTitle(tr("qcm_correct_menu_unique"));
    a.multipleMenu->setTitle(tr("qcm_correct_menu_multiple"));
    a.layersMenu->setTitle(tr("contextual_menu_layers"));
}

// Works on the objects the core has indexed beforehand, which the release handler arranges before
// it opens the menu. The result is the number of entries, separators included; 0 tells
// showContextMenu to open nothing.
int GraphicView::fillContextMenu(QMenu* menu)
{
    if (!menu || !m_document || !m_menu)
        return 0;
    ContextActions& a = *m_menu;
    DocRecord* core = m_document->record();
    // A negative position means there is no main object: the script, properties and direct change
    // entries are skipped, and the layers may still be offered.
    const int index = doc_index_main_position(core);
    if (index >= 0) {
        const int family = m_document->objectEventKind(index);
        const QString script = m_document->objectScript(index);
        // Questions are sorted out before the script test, so they get no script entries even when
        // m_creatorEdit is set, and their text can be edited when it is not.
        if (doc_get_indexed_object_kind(core, 0) == kQuestionClass) {
            // The test is for null, not for empty: a question whose text is an empty string still
            // gets the entry.
            if (!m_document->objectQcmText(0).isNull()) {
                a.editQcm->setData(0);
                menu->addAction(a.editQcm);
            }
        } else if (m_creatorEdit && family != 0) {
            // The event name travels in the object name of the action, where onExecuteAction reads
            // it back. It has to be set at each opening, because the same action stands for
            // onClick on one object and onDown or onTrue on another.
            auto setExecute = [](QAction* action, const QString& text, const char* event) {
                action->setText(text);
                action->setObjectName(QLatin1String(event));
            };
            // The three button families get the edit entry without a look at the script, and no
            // remove entry. The other families choose by the script: null offers a new one,
            // anything else offers run, edit and remove.
            if (family == kPushButton) {
                setExecute(a.execute, tr("contextual_menu_execute_onclick_action"), "onClick");
                menu->addAction(a.execute);
                menu->addSeparator();
                menu->addAction(a.edit);
            } else if (family == kToggleButton || family == kSelfReleasingButton) {
                setExecute(a.execute, tr("contextual_menu_execute_ondown_action"), "onDown");
                setExecute(a.execute2, tr("contextual_menu_execute_onup_action"), "onUp");
                menu->addAction(a.execute);
                menu->addAction(a.execute2);
                menu->addSeparator();
                menu->addAction(a.edit);
            } else if (family == kCondition) {
                if (script.isNull()) {
                    menu->addAction(a.newAction);
                } else {
                    setExecute(a.execute, tr("contextual_menu_execute_ontrue_action"), "onTrue");
                    setExecute(a.execute2, tr("contextual_menu_execute_onfalse_action"), "onFalse");
                    menu->addAction(a.execute);
                    menu->addAction(a.execute2);
                    menu->addSeparator();
                    menu->addAction(a.edit);
                    menu->addAction(a.remove);
                }
            } else if (family == kNumber || family == kCoordSystem || family == kTextZone || family == kClickable) {
                if (script.isNull()) {
                    menu->addAction(a.newAction);
                } else {
                    setExecute(a.execute, tr("contextual_menu_execute_onclick_action"), "onClick");
                    menu->addAction(a.execute);
                    menu->addSeparator();
                    menu->addAction(a.edit);
                    menu->addAction(a.remove);
                }
            }
            // Added after the family's own entries, and only when the parsed script is one that
            // acts on a list of objects, the same condition onChooseAction checks again.
            if (!script.isNull() && ActionScript(family, script).isObjectListAction())
                menu->addAction(a.choose);
        }
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        menu->addAction(a.properties);
        addDirectChangeEntries(menu, index);
    }
    if (m_creatorMenus)
        addLayerEntries(menu);
    return menu->actions().size();
}

// Shows the present state of the object in entries that outlive the menu, so what the last object
// left in them is overwritten first. The masks are independent tests, and each family adds just
// its own entries.
void GraphicView::addDirectChangeEntries(QMenu* menu, int index)
{
    ContextActions& a = *m_menu;
    DocRecord* core = m_document->record();
    const int family = m_document->objectEventKind(index);
    if (family & (kNumber | kTextZone)) {
        // A value outside 0 to 7 has no action and must not be used as an index.
        const int32_t d = doc_get_number_decimals(core);
        if (d >= 0 && d < kDecimalsCount)
            a.decimals[d]->setChecked(true);
        // Set both ways each time, since the action is shared: a number that needs decimals greys
        // out the 0, and the next one that does not must get it back.
        a.decimals[0]->setEnabled(!doc_indexed_number_needs_decimals(core, index));
        // addMenu does not take ownership, so the submenu outlives the temporary menu it is shown
        // in.
        menu->addMenu(a.decimalsMenu);
    }
    if (family & kUniqueQuestion) {
        // Clears the ticks and the list of the previous question; otherwise a question with no
        // correct answer yet would show the old one, and a shorter question would keep the surplus
        // answers.
        for (QAction* action : a.unique) {
            action->setChecked(false);
            a.uniqueMenu->removeAction(action);
        }
        int32_t count = 0;
        const int32_t right = doc_get_mcq_correct_response(core, &count);
        // With 4 answers and answer 3 correct, unique[2] is ticked and the submenu lists 1 to 4. A
        // result of 0 ticks nothing.
        if (right > 0 && right <= kAnswerCount)
            a.unique[right - 1]->setChecked(true);
        for (int i = 0; i < count && i < kAnswerCount; ++i)
            a.uniqueMenu->addAction(a.unique[i]);
        menu->addSeparator();
        menu->addMenu(a.uniqueMenu);
    }
    if (family & kMultipleQuestion) {
        for (QAction* action : a.multiple) {
            action->setChecked(false);
            a.multipleMenu->removeAction(action);
        }
        int32_t count = 0;
        int32_t flags[kAnswerCount] = {};
        // When the core cannot give the answers the count drops to 0, and the submenu comes up
        // empty.
        if (!doc_get_mcq_correct_responses(core, &count, flags))
            count = 0;
        // Keeps the loop within both the flags and the actions, which hold 30 each.
        count = std::min<int32_t>(count, kAnswerCount);
        for (int i = 0; i < count; ++i) {
            a.multiple[i]->setChecked(flags[i] != 0);
            a.multipleMenu->addAction(a.multiple[i]);
        }
        menu->addSeparator();
        menu->addMenu(a.multipleMenu);
    }
    if (family & kCoordSystem) {
        a.coordClip->setChecked(doc_is_coordsystem_clipping(core) != 0);
        menu->addAction(a.coordClip);
    }
    if (family & kTextZone) {
        a.numericText->setChecked(doc_is_text_numeric(core) != 0);
        menu->addAction(a.numericText);
    }
    // Sets the layers apart. When none follow, QMenu by default hides a separator that ends the
    // menu.
    menu->addSeparator();
}

// Rebuilds the layer submenu at each opening, in two blocks: layers of the current page in their
// order on the page, then the remaining layers in document order. With 5 layers, 3 of them on the
// page, slots 0 to 2 take the page's, slots 3 and 4 the others, and a separator goes before slot
// 3.
void GraphicView::addLayerEntries(QMenu* menu)
{
    ContextActions& a = *m_menu;
    DocRecord* core = m_document->record();
    // The loop runs over the list returned by value, so taking entries out of the group does not
    // disturb it.
    for (QAction* old : a.layersGroup->actions()) {
        a.layersGroup->removeAction(old);
        a.layersMenu->removeAction(old);
        delete old;
    }
    // The separator between the two blocks is not in the group, so the loop above misses it; clear
    // removes it.
    a.layersMenu->clear();
    const int32_t count = doc_layer_count(core);
    if (count <= 0)
        return;
    const int32_t page = doc_current_page(core);
    QVector<QAction*> slots(count, nullptr);
    // The two numbers are not interchangeable: the position finds the label, while the layer value
    // is what the core is asked about and what onLayersAction sends back.
    auto makeEntry = [&](int32_t position, int32_t layer) {
        QAction* action = plainAction(this, &GraphicView::onLayersAction, true);
        a.layersGroup->addAction(action);
        action->setData(layer);
        QString text = m_document->layerLabel(position, true);
        action->setText(text.isEmpty() ? QString::number(layer) : text);
        if (doc_selection_on_layer(core, layer)) {
            QFont font = action->font();
            font.setWeight(kBoldWeight);
            action->setFont(font);
        }
        return action;
    };
    int onPage = 0;
    for (int32_t p = 1; p <= count; ++p) {
        const int32_t layer = doc_layer_at(core, p);
        if (!page_has_layer(core, page, layer))
            continue;
        const int32_t slot = page_layer_position(core, layer) - 1;
        // Guards against a position outside the vector and against two layers claiming one slot;
        // the first keeps it, and no action is made for the second.
        if (slot >= 0 && slot < count && !slots[slot]) {
            slots[slot] = makeEntry(p, layer);
            ++onPage;
        }
    }
    int next = onPage;
    for (int32_t p = 1; p <= count && next < count; ++p) {
        const int32_t layer = doc_layer_at(core, p);
        if (!page_has_layer(core, page, layer))
            slots[next++] = makeEntry(p, layer);
    }
    for (int i = 0; i < count; ++i) {
        if (!slots[i])
            continue;
        // The separator needs layers on both sides of it: none on the page, or none off it, gives
        // a single block without a line.
        if (i == onPage && onPage < next && onPage > 0)
            a.layersMenu->addSeparator();
        a.layersMenu->addAction(slots[i]);
    }
    menu->addMenu(a.layersMenu);
}

// exec returns once the menu is closed, so the menu can live on the stack; the entries belong to
// the view and remain.
void GraphicView::showContextMenu(const QPoint& globalPosition)
{
    QMenu menu(this);
    if (fillContextMenu(&menu) > 0)
        menu.exec(globalPosition);
}

// Callers pass 0 when the object has no identifier, and nothing opens then. The family is read
// from index 0, so the object must still be the first one indexed when this is called.
void GraphicView::showButtonActionDialog(int objectId, const QString& script, bool editable, bool newButton)
{
    if (objectId <= 0)
        return;
    openActionDialog(objectId, ActionScript(m_document->objectEventKind(0), script), editable, newButton);
}

// ---- Slots ----------------------------------------------------------------------------------

void GraphicView::onExecuteAction()
{
    QAction* action = qobject_cast<QAction*>(sender());
    // Two actions share this slot; a call from any other sender, or a direct call with no sender,
    // has no event name to offer and is dropped.
    if (!action || (action != m_menu->execute && action != m_menu->execute2))
        return;
    // The byte array is kept in a variable so that the pointer given to the core stays valid
    // during the call.
    const QByteArray event = action->objectName().toUtf8();
    if (doc_trigger_indexed_object(m_document->record(), 0, event.constData()))
        m_document->dispatchChanges();
}

void GraphicView::onNewAction()
{
    const QVector<int> ids = m_document->objectIdVector(0);
    if (ids.isEmpty())
        return;
    // Built from the family alone, with no script text, whereas onEditAction passes the existing
    // text as well.
    openActionDialog(ids.first(), ActionScript(m_document->objectEventKind(0)), true, false);
}

void GraphicView::onEditAction()
{
    const QVector<int> ids = m_document->objectIdVector(0);
    if (ids.isEmpty())
        return;
    const ActionScript script(m_document->objectEventKind(0), m_document->objectScript(0));
    openActionDialog(ids.first(), script, true, false);
}

void GraphicView::onRemoveAction()
{
    m_document->setObjectScript(0, ActionScript());
    doc_deselect_all(m_document->record());
    m_document->dispatchChanges();
}

// Takes back a button whose first action dialog was cancelled. The button is looked up again by
// identifier, as it may have gone while the dialog was open, and it is then made the sole
// selection, because the Delete key is sent without naming an object.
void GraphicView::rejectNewButton(int objectId)
{
    if (objectId <= 0)
        return;
    DocRecord* core = m_document->record();
    const int32_t id = objectId;
    if (doc_index_objects_by_ids(core, 1, &id) <= 0)
        return;
    doc_deselect_all(core);
    m_document->dispatchChanges();
    // Only the button itself may go: with nothing selected, nothing is deleted.
    if (!doc_select_indexed_object(core, 0))
        return;
    m_document->dispatchChanges();
    // The Delete key's way: one undo step, refused while a sequence owns
    // the figure.
    doc_key_press(core, ENGINE_KEY_DELETE, 0);
    doc_key_release(core, ENGINE_KEY_DELETE, 0);
    m_document->dispatchChanges();
}

// A script without any event has nothing to edit.
void GraphicView::openActionDialog(int objectId, const ActionScript& script, bool editable, bool newButton)
{
    if (script.isEmpty())
        return;
    ActionDialog* dialog = new ActionDialog(m_document, objectId, &script, editable, this);
    connect(dialog, &QDialog::accepted, this, &GraphicView::onAcceptedAction);
    // Connected for a new button only: cancelling the dialog of an existing object must not delete
    // that object.
    if (newButton)
        connect(dialog, &QDialog::rejected, this, &GraphicView::onRejectedAction);
    // show returns at once, so the outcome arrives later through the accepted and rejected
    // signals, and the slots get the object's identifier from the dialog rather than from the
    // index.
    dialog->show();
}

void GraphicView::onRejectedAction()
{
    if (ActionDialog* dialog = qobject_cast<ActionDialog*>(sender()))
        rejectNewButton(dialog->objectId());
    update();
}

void GraphicView::onChooseAction()
{
    ActionScript script(m_document->objectEventKind(0), m_document->objectScript(0));
    // Checked in this order so that first() is not called on an empty list; the tool works from
    // the first command of the first event.
    if (!script.isObjectListAction() || script.events.isEmpty() || script.events.first().commands.isEmpty())
        return;
    const ActionCommand command = script.events.first().commands.first();
    // This runs at every choice. Without the unique connection a second choice would add a second
    // link, and one end of the tool would update the objects twice.
    connect(m_document, &Document::chooseToolEnded, m_document, &Document::updateChosenObjectsForObjectVector,
        Qt::UniqueConnection);
    m_document->startChooseTool(command);
    m_document->setPendingObject(0);
    ChoosePalette* palette = new ChoosePalette(m_document, QApplication::activeWindow());
    // m_lastX and m_lastY are widget pixels of the last pointer event the view took, hence the
    // mapping to the screen.
    palette->move(mapToGlobal(QPoint(m_lastX, m_lastY)));
    palette->show();
}

void GraphicView::onPropertiesAction()
{
    showPropertiesView(mapToGlobal(QPoint(m_lastX, m_lastY)));
}

// The text goes in as the starting value and comes back changed; it is written only if the editor
// reports success, but the selection is cleared either way.
void GraphicView::onEditQCM()
{
    QString text = m_document->objectQcmText(0);
    if (editQuestionText(&text))
        m_document->setObjectQcmText(0, text);
    doc_deselect_all(m_document->record());
    m_document->dispatchChanges();
}

void GraphicView::onDecimalsAction()
{
    if (QAction* action = qobject_cast<QAction*>(sender()))
        doc_set_number_decimals(m_document->record(), action->data().toInt());
}

void GraphicView::onMCQUniResponsesAction()
{
    if (QAction* action = qobject_cast<QAction*>(sender()))
        doc_set_mcq_correct_response(m_document->record(), action->data().toInt());
}

void GraphicView::onMCQMulResponsesAction()
{
    // The core flips the answer itself, so only the number is sent and the tick of the action is
    // not consulted; the next opening reads the ticks afresh from the core.
    if (QAction* action = qobject_cast<QAction*>(sender()))
        doc_toggle_mcq_correct_response(m_document->record(), action->data().toInt());
}

void GraphicView::onLayersAction()
{
    // The data is the layer value stored by makeEntry, not the entry's place in the submenu.
    if (QAction* action = qobject_cast<QAction*>(sender()))
        doc_move_selection_to_layer(m_document->record(), action->data().toInt());
}

void GraphicView::onCoordSysClipAction()
{
    if (QAction* action = qobject_cast<QAction*>(sender()))
        doc_set_coordsystem_clipping(m_document->record(), action->isChecked() ? 1 : 0);
}

void GraphicView::onNumericTZAction()
{
    if (QAction* action = qobject_cast<QAction*>(sender()))
        doc_set_text_numeric(m_document->record(), action->isChecked() ? 1 : 0);
}
