/*
 * Shows the construction, states and comment of the selected object and writes edits of the last
 * two back to the document. While shown, a selection change runs updateFromSelection, which fills
 * the document's object index and has buildTree make the rows; making the root row current then
 * marks its objects and fills the check boxes and the comment. Index positions last only until the
 * next doc_index call, so tree rows, m_currentIds and m_history keep object ids and index them
 * again when needed. m_updating is set while the panel changes itself, so that the signals this
 * raises are not taken for user actions.
 */
#include "ui/panels/properties_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

// Lets a vector of ids travel in a QVariant, which is how each tree row carries its objects.
Q_DECLARE_METATYPE(QVector<int>)

namespace {

// Bits of the masks exchanged with objectStates and setObjectStates. They combine: kSelected |
// kDesignated is 0x60.
constexpr uint kHidden = 0x01;
constexpr uint kAnimated = 0x02;
constexpr uint kLockedEdit = 0x04;
constexpr uint kLockedMove = 0x08;
constexpr uint kSelected = 0x20;
constexpr uint kDesignated = 0x40;
constexpr int kTranslatorProfile = 2;

// Empty for a null item and also for the ".." row, which is how onItemDoubleClicked tells that row
// from the root.
QVector<int> idsOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).value<QVector<int>>() : QVector<int>();
}

void setIds(QTreeWidgetItem* item, const QVector<int>& ids)
{
    item->setData(0, Qt::UserRole, QVariant::fromValue(ids));
}

// The key belongs to this function once returned, so it is freed here, after the lookup that reads
// it. No key gives an empty text.
QString constructionText(DocRecord* core, int position)
{
    char* key = doc_get_indexed_relation_key(core, position);
    const QString text = key ? WindowShell::text(key) : QString();
    mem_free(key);
    return text;
}

// The object name is functional: connectSlotsByName pairs "hiddenState" with
// on_hiddenState_clicked, so box and slot must be renamed together.
QCheckBox* newState(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QGroupBox* newGroup(QWidget* parent, const char* name)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

PropertiesView::PropertiesView(Document* document, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_document(document)
{
    qRegisterMetaType<QVector<int>>("QVector<int>");
    setObjectName(QStringLiteral("PropertiesViewClass"));
    resize(206, 280);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);

    m_constructionGroupBox = newGroup(this, "contructionGroupBox");
    auto* treeLayout = new QVBoxLayout(m_constructionGroupBox);
    treeLayout->setSpacing(6);
    treeLayout->setContentsMargins(6, 6, 6, 6);
    m_treeWidget = new QTreeWidget(m_constructionGroupBox);
    m_treeWidget->setObjectName(QStringLiteral("treeWidget"));
    m_treeWidget->setFrameShape(QFrame::NoFrame);
    m_treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_treeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeWidget->setRootIsDecorated(false);
    m_treeWidget->setHeaderHidden(true);
    m_treeWidget->setHeaderLabels({QStringLiteral("1")});
    m_treeWidget->setMinimumSize(150, 80);
    m_treeWidget->setMouseTracking(true);
    m_treeWidget->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_treeWidget->header()->setStretchLastSection(true);
    // The current row keeps the ordinary text colour and the inactive highlight in all three
    // colour groups, so it looks the same whether the panel is active, inactive or disabled.
    QPalette treePalette = m_treeWidget->palette();
    const QColor text = treePalette.color(QPalette::Active, QPalette::Text);
    const QColor highlight = treePalette.color(QPalette::Inactive, QPalette::Highlight);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        treePalette.setColor(group, QPalette::HighlightedText, text);
        treePalette.setColor(group, QPalette::Highlight, highlight);
    }
    m_treeWidget->setPalette(treePalette);
    treeLayout->addWidget(m_treeWidget);
    layout->addWidget(m_constructionGroupBox);

    m_statesGroupBox = newGroup(this, "statesGroupBox");
    auto* grid = new QGridLayout(m_statesGroupBox);
    grid->setSpacing(6);
    grid->setContentsMargins(6, 6, 6, 6);
    m_hiddenState = newState(m_statesGroupBox, "hiddenState");
    m_lockedMoveState = newState(m_statesGroupBox, "lockedMoveState");
    m_animatedState = newState(m_statesGroupBox, "animatedState");
    m_lockedEditState = newState(m_statesGroupBox, "lockedEditState");
    grid->addWidget(m_hiddenState, 0, 0);
    grid->addWidget(m_lockedMoveState, 0, 1);
    grid->addWidget(m_animatedState, 1, 0);
    grid->addWidget(m_lockedEditState, 1, 1);
    layout->addWidget(m_statesGroupBox);

    m_commentGroupBox = newGroup(this, "commentGroupBox");
    auto* commentLayout = new QVBoxLayout(m_commentGroupBox);
    commentLayout->setSpacing(6);
    commentLayout->setContentsMargins(6, 6, 6, 6);
    m_textEdit = new QTextEdit(m_commentGroupBox);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setAcceptRichText(false);
    commentLayout->addWidget(m_textEdit);
    layout->addWidget(m_commentGroupBox);

    retranslate();
    // Has to come after the named children exist, as it searches them to connect the
    // on_<name>_<signal> slots.
    QMetaObject::connectSlotsByName(this);
    // This slot's name does not follow the on_<name>_<signal> pattern, so it is connected by hand.
    connect(m_treeWidget, &QTreeWidget::itemDoubleClicked, this, &PropertiesView::onItemDoubleClicked);
    if (WindowShell* shell = WindowShell::instance())
        connect(shell->notifier(), &ShellNotifier::languageChanged, this, &PropertiesView::onLanguageChanged);
}

void PropertiesView::retranslate()
{
    setWindowTitle(WindowShell::text("properties_title"));
    m_constructionGroupBox->setTitle(WindowShell::text("properties_construction"));
    m_statesGroupBox->setTitle(WindowShell::text("properties_state"));
    m_hiddenState->setText(WindowShell::text("properties_state_hidden"));
    m_lockedMoveState->setText(WindowShell::text("properties_state_locked_move"));
    m_animatedState->setText(WindowShell::text("properties_state_animated"));
    m_lockedEditState->setText(WindowShell::text("properties_state_locked_edit"));
    m_commentGroupBox->setTitle(WindowShell::text("properties_comment"));
}

// Row texts are looked up when the rows are made, so the tree is rebuilt too. That also ends a
// walk into parts, because updateFromSelection clears the history.
void PropertiesView::onLanguageChanged()
{
    retranslate();
    updateFromSelection();
}

bool PropertiesView::updateFromSelection()
{
    if (m_updating)
        return false;
    DocRecord* core = m_document ? m_document->record() : nullptr;
    doc_index_selected_objects(core);
    m_history.clear();
    // A negative main position makes buildTree leave the tree empty and disabled.
    buildTree(doc_index_main_position(core));
    return true;
}

// Takes a position in the current index and replaces that index with the object itself at 0 and
// its parts from 1 to count - 1. With count 3, for example, the root shows entry 0 and its
// children entries 1 and 2. Callers set m_history first, since it decides whether a ".." row is
// made.
void PropertiesView::buildTree(int position)
{
    DocRecord* core = m_document ? m_document->record() : nullptr;
    // Covers clear(), which can change the current item, and the dispatchChanges calls below,
    // whose selectionChanged would otherwise start another rebuild inside this one.
    m_updating = true;
    const int count = position >= 0 ? doc_index_object_parts(core, position) : 0;
    m_treeWidget->clear();
    m_treeWidget->setEnabled(false);
    QTreeWidgetItem* root = nullptr;
    if (position >= 0 && count > 0) {
        // The ".." row comes first and moves the root to top-level index 1; onItemDoubleClicked
        // counts on this.
        if (!m_history.isEmpty()) {
            auto* back = new QTreeWidgetItem(m_treeWidget, {QStringLiteral("..")});
            back->setIcon(0, QIcon(QStringLiteral(":/resources/bitmaps/back.png")));
            setIds(back, {});
        }
        root = new QTreeWidgetItem(m_treeWidget);
        m_treeWidget->setEnabled(true);
        for (int i = 1; i < count; ++i) {
            const int kind = doc_get_indexed_object_kind(core, i);
            const QVector<int> ids = m_document->objectIdVector(i);
            // A label's text alone, without the object it labels, is no part.
            if ((kind == 37 || kind == 38 || kind == 39) && ids.size() < 2)
                continue;
            auto* item = new QTreeWidgetItem(root, {constructionText(core, i)});
            setIds(item, ids);
        }
        setIds(root, m_document->objectIdVector(0));
        root->setText(0, constructionText(core, 0));
        root->setExpanded(true);
        // The document's own selection is dropped because from here on the panel selects the
        // objects of the current row itself.
        doc_deselect_all(core);
        m_document->dispatchChanges();
    }
    doc_clear_hover(core);
    if (m_document)
        m_document->dispatchChanges();
    doc_clear_designation(core);
    if (m_document)
        m_document->dispatchChanges();
    // Must be cleared before setCurrentItem: on_treeWidget_currentItemChanged does nothing while
    // it is set, and that slot is what stores the root's ids, marks its objects and fills the
    // values.
    m_updating = false;
    if (root) {
        m_treeWidget->setCurrentItem(root);
    } else {
        m_updating = true;
        m_currentIds.clear();
        m_updating = false;
        // Without a root no current-item signal comes, so the values are refreshed directly; with
        // no ids the boxes and the comment end up cleared and disabled.
        updateValues();
    }
}

// Replaces the object index with the objects of ids, then sets or clears both marks on each one
// found; ids that are not found are skipped through count. Needs a document, which the caller
// checks.
void PropertiesView::markObjects(const QVector<int>& ids, bool on)
{
    DocRecord* core = m_document->record();
    const int count = doc_index_objects_by_ids(core, ids.size(), ids.constData());
    for (int i = 0; i < count; ++i)
        m_document->setObjectStates(i, kSelected | kDesignated, on ? kSelected | kDesignated : 0);
}

void PropertiesView::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_updating || !m_document)
        return;
    // Marking objects changes the selection, and a selectionChanged answered now would rebuild the
    // tree and delete the very items in use here.
    m_updating = true;
    // The old row is unmarked before the new one is marked, so an object that belongs to both rows
    // ends up marked.
    if (previous) {
        QFont font = previous->font(0);
        font.setWeight(QFont::Normal);
        previous->setFont(0, font);
        markObjects(idsOf(previous), false);
    }
    if (current) {
        QFont font = current->font(0);
        font.setWeight(QFont::Bold);
        current->setFont(0, font);
        m_currentIds = idsOf(current);
        if (!m_currentIds.isEmpty())
            markObjects(m_currentIds, true);
    } else {
        m_currentIds.clear();
    }
    m_updating = false;
    // Both run after the marking because each indexes the object afresh through indexLast.
    updateStates();
    updateComment();
}

// Only the last id is indexed, so a row with several objects shows the values of its last: for {4,
// 9}, object 9 is indexed at position 0. The result is good until the next doc_index call.
int PropertiesView::indexLast(const QVector<int>& ids)
{
    if (ids.isEmpty() || !m_document)
        return -1;
    const int32_t last = ids.last();
    return doc_index_objects_by_ids(m_document->record(), 1, &last) == 1 ? 0 : -1;
}

void PropertiesView::updateValues()
{
    updateStates();
    updateComment();
}

void PropertiesView::updateStates()
{
    uint applicable = 0, set = 0;
    // A position of 0 also implies a document, as indexLast gives -1 without one; the test below
    // relies on that before using m_document.
    const int at = indexLast(m_currentIds);
    if (at < 0 || !m_document->objectStates(at, &applicable, &set))
        applicable = set = 0;
    // In this profile the boxes still show the states but cannot be changed.
    const bool translator = m_document && doc_get_profile(m_document->record()) == kTranslatorProfile;
    const struct {
        QCheckBox* box;
        uint bit;
    } boxes[] = {{m_hiddenState, kHidden}, {m_animatedState, kAnimated}, {m_lockedEditState, kLockedEdit},
        {m_lockedMoveState, kLockedMove}};
    for (const auto& b : boxes) {
        b.box->setEnabled((applicable & b.bit) && !translator);
        // setChecked does not emit clicked, so showing a state never writes it back.
        b.box->setChecked(set & b.bit);
    }
}

void PropertiesView::updateComment()
{
    QString text;
    bool editable = false;
    const int at = indexLast(m_currentIds);
    if (at < 0 || !m_document->objectComment(at, &editable, &text)) {
        text.clear();
        editable = false;
    }
    // The former value is restored rather than false, so a caller that is already updating stays
    // guarded. The guard is needed because setPlainText emits textChanged, which would store the
    // text as if it had been typed.
    const bool saved = m_updating;
    m_updating = true;
    m_textEdit->setEnabled(editable);
    m_textEdit->setPlainText(text);
    m_updating = saved;
}

// mask names the bits to change and values gives their new setting. The values are then read back,
// so a box shows what the document holds even if the change was not taken.
void PropertiesView::applyStates(uint mask, uint values)
{
    const int at = indexLast(m_currentIds);
    if (at >= 0)
        m_document->setObjectStates(at, mask, values);
    updateValues();
}

void PropertiesView::on_animatedState_clicked(bool checked)
{
    applyStates(kAnimated, checked ? kAnimated : 0);
}

// An object shown again is selected, so that the author sees which it is.
void PropertiesView::on_hiddenState_clicked(bool checked)
{
    // Unchecking passes mask 0x21 with values 0x20, which clears hidden and sets selected in one
    // call.
    if (checked)
        applyStates(kHidden, kHidden);
    else
        applyStates(kHidden | kSelected, kSelected);
}

void PropertiesView::on_lockedEditState_clicked(bool checked)
{
    applyStates(kLockedEdit, checked ? kLockedEdit : 0);
}

void PropertiesView::on_lockedMoveState_clicked(bool checked)
{
    applyStates(kLockedMove, checked ? kLockedMove : 0);
}

void PropertiesView::on_textEdit_textChanged()
{
    // Text put in by updateComment is ignored; each edit by the user is stored at once.
    if (m_updating)
        return;
    const int at = indexLast(m_currentIds);
    if (at >= 0)
        m_document->setObjectComment(at, m_textEdit->toPlainText());
}

// Walks down into a part or back up. From A into B and then C the history grows to [A], then [A,
// B]; ".." pops B and shows it again, with [A] left. A double click on the root does nothing.
void PropertiesView::onItemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!item || !m_document)
        return;
    DocRecord* core = m_document->record();
    // Copied before buildTree, which deletes the item along with the other rows.
    const QVector<int> ids = idsOf(item);
    if (item->parent()) {
        // A part is entered through its first id, whereas its states and comment come from its
        // last. If the object is not found, tree and history stay as they are.
        if (ids.isEmpty() || doc_index_objects_by_ids(core, 1, &ids.first()) != 1)
            return;
        // Read before the push below, while the history still matches the rows on screen.
        QTreeWidgetItem* root = m_treeWidget->topLevelItem(m_history.isEmpty() ? 0 : 1);
        const QVector<int> rootIds = idsOf(root);
        if (!rootIds.isEmpty())
            m_history.push(rootIds.first());
        buildTree(0);
    } else if (ids.isEmpty() && !m_history.isEmpty()) {
        const int32_t back = m_history.pop();
        if (doc_index_objects_by_ids(core, 1, &back) == 1)
            buildTree(0);
    }
}

void PropertiesView::keyPressEvent(QKeyEvent* event)
{
    // Hiding runs hideEvent, which also stops following the document.
    if (isActiveWindow() && event->key() == Qt::Key_Escape)
        hide();
    event->accept();
}

void PropertiesView::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (m_document) {
        doc_clear_hover(m_document->record());
        m_document->dispatchChanges();
    }
    // Activates the panel as the pointer enters, but only when its parent window was active, so it
    // takes no focus from other windows. leaveEvent hands the activation back.
    if (parentWidget() && parentWidget()->isActiveWindow())
        activateWindow();
}

void PropertiesView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // While the comment has the focus the panel stays active, so typing goes on when the pointer
    // moves away.
    if (!m_textEdit->hasFocus() && isActiveWindow() && parentWidget())
        parentWidget()->activateWindow();
}

void PropertiesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_document)
        return;
    // Show events can come without a hide in between; UniqueConnection keeps each slot from being
    // connected twice. Nothing here refills the tree, so it keeps its content until
    // updateFromSelection next runs.
    connect(m_document, &Document::selectionChanged, this, &PropertiesView::updateFromSelection, Qt::UniqueConnection);
    connect(m_document, &Document::selectionValuesChanged, this, &PropertiesView::updateValues, Qt::UniqueConnection);
    connect(m_document, &Document::toolsChanged, this, &PropertiesView::onToolsChanged, Qt::UniqueConnection);
    doc_clear_hover(m_document->record());
    m_document->dispatchChanges();
}

void PropertiesView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_document)
        return;
    // Undoes the connections of showEvent, so a hidden panel costs no rebuilds. languageChanged
    // stays connected.
    disconnect(m_document, &Document::selectionChanged, this, &PropertiesView::updateFromSelection);
    disconnect(m_document, &Document::selectionValuesChanged, this, &PropertiesView::updateValues);
    disconnect(m_document, &Document::toolsChanged, this, &PropertiesView::onToolsChanged);
    doc_clear_designation(m_document->record());
    m_document->dispatchChanges();
}

void PropertiesView::onToolsChanged()
{
    if (isVisible() && m_document && !doc_is_pointer_tool(m_document->record()))
        hide();
}
