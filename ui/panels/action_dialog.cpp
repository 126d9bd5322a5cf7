/*
 * Builds the window around the action table and ties it to the document's tool, selection and
 * reveal state. The constructor lays out the title row, creates the table view that holds the
 * edited script, and connects the buttons. Closing goes through accept or reject, which first end
 * a running object choice, then let QDialog close and signal, and last clear the document's
 * selection. Changes made to the document's selection or hover state are followed by
 * dispatchChanges. The window position is kept in the document, so the next dialog opens where
 * this one stood.
 */
#include "ui/panels/action_dialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/vkd_doc.h"
#include "ui/panels/action_view.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

const int kAutoUpKind = 8;
const int kFormWidth = 1055;
const int kFormHeight = 208;

// Returns null for an event name outside the table; addEventTitles then shows an empty title.
const char* titleKey(const QString& event)
{
    static const char* const table[][2] = { { "onClick", "action_on_click" }, { "onDown", "action_on_down" },
        { "onUp", "action_on_up" }, { "onTrue", "action_on_true" }, { "onFalse", "action_on_false" },
        { "onEnter", "action_on_enter" } };
    for (const auto& row : table)
        if (event == QLatin1String(row[0]))
            return row[1];
    return nullptr;
}

// Without a shell the icon is empty, and the reveal button falls back to its "..." text.
QIcon skinIcon(const char* name)
{
    WindowShell* shell = WindowShell::instance();
    if (!shell)
        return QIcon();
    return QIcon(QPixmap::fromImage(shell->image(QString::fromLatin1(name))));
}

} // namespace

// Both document and script must be non-null, as they are used here without a test.
ActionDialog::ActionDialog(Document* document, int objectId, const ActionScript* script, bool editable, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
    , m_objectId(objectId)
{
    setObjectName(QStringLiteral("ActionDialogClass"));
    setWindowModality(Qt::WindowModal);
    resize(kFormWidth, kFormHeight);
    setWindowIcon(QIcon(QStringLiteral(":/resources/bitmaps/application.png")));
    setWindowTitle(WindowShell::text("action_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(6, 6, 6, 6);
    m_headers = new QHBoxLayout;
    m_headers->setSpacing(0);
    m_revealButton = new QToolButton(this);
    m_revealButton->setObjectName(QStringLiteral("revealButton"));
    m_revealButton->setLayoutDirection(Qt::LeftToRight);
    m_revealButton->setIconSize(QSize(20, 20));
    m_revealButton->setAutoRaise(true);
    m_revealButton->setText(QStringLiteral("..."));
    m_headers->addWidget(m_revealButton);
    layout->addLayout(m_headers);
    QHBoxLayout* viewLayout = new QHBoxLayout;
    viewLayout->setSpacing(6);
    layout->addLayout(viewLayout);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttons->addWidget(m_buttonBox);
    layout->addLayout(buttons);

    QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    // The action table's editors let Return and Escape pass, so these shortcuts work while a cell
    // is being edited.
    ok->setShortcut(Qt::Key_Return);
    m_buttonBox->button(QDialogButtonBox::Cancel)->setShortcut(Qt::Key_Escape);
    if (m_document->hasActionDialogPosition())
        move(m_document->actionDialogPosition());
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &ActionDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &ActionDialog::reject);

    addEventTitles(*script, editable);
    // The stretching spacer takes up the remaining width, which keeps the titles at their fixed
    // distances from the left.
    m_headers->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    showRevealState();
    connect(m_revealButton, &QToolButton::clicked, this, &ActionDialog::onRevealButtonClicked);

    m_view = new ActionView(document, script, doc_current_page(document->record()), editable, this);
    viewLayout->addWidget(m_view);
    // With one event the table has three columns instead of seven, so about half the width will
    // do: 1055 / 2 + 20 gives 547.
    if (script->events.size() == 1)
        resize(width() / 2 + 20, height());
    qDebug() << "ActionDialog objectId: " << objectId;
}

// Places the titles by fixed gaps meant to match the table's columns: for an editable script with
// two events, 30 pixels before the first title and 275 before the second. The widths and these
// numbers have to change together. The auto-up box is created just for an "onUp" event, so
// m_autoUp stays null for other scripts.
void ActionDialog::addEventTitles(const ActionScript& script, bool editable)
{
    for (int i = 0; i < script.events.size(); ++i) {
        const int spacing = i == 0 ? (editable ? 30 : 0) : (editable ? 275 : 217);
        m_headers->addItem(new QSpacerItem(spacing, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        const QString& name = script.events.at(i).name;
        const char* key = titleKey(name);
        QLabel* title = new QLabel(key ? WindowShell::text(key) : QString(), this);
        QFont font = title->font();
        font.setWeight(75);
        title->setFont(font);
        title->setAlignment(Qt::AlignBottom);
        m_headers->addWidget(title);
        if (name != QLatin1String("onUp"))
            continue;
        m_headers->addItem(new QSpacerItem(33, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        m_autoUp = new QCheckBox(WindowShell::text("action_dialog_auto_up"), this);
        m_autoUp->setChecked(script.kind == kAutoUpKind);
        // clicked, unlike toggled, is not sent by setChecked, so setting the initial state does
        // not call onChecked while m_view is still null.
        connect(m_autoUp, &QCheckBox::clicked, this, &ActionDialog::onChecked);
        m_headers->addWidget(m_autoUp);
    }
}

ActionScript ActionDialog::script() const
{
    return m_view->script();
}

void ActionDialog::accept()
{
    if (m_document->isChooseToolActive())
        m_document->validChooseTool();
    // Mirroring has to come before QDialog::accept, which emits accepted(): the caller reads
    // script() in response and must get the linked commands already matched.
    m_view->editedScript()->mirrorLinkedCommands();
    qDebug() << "objectId:" << m_objectId;
    m_view->script().dump();
    QDialog::accept();
    // Deletion on close is deferred to the event loop, so the members can still be used after
    // QDialog::accept returns.
    clearSelection();
}

void ActionDialog::reject()
{
    if (m_document->isChooseToolActive())
        m_document->setPointerTool();
    QDialog::reject();
    clearSelection();
}

void ActionDialog::clearSelection()
{
    doc_deselect_all(m_document->record());
    m_document->dispatchChanges();
}

void ActionDialog::onChecked(bool on)
{
    m_view->editedScript()->setToggleButton(on);
}

void ActionDialog::onRevealButtonClicked()
{
    m_document->setRevealedIfChanged(!m_document->isRevealed());
    // The state is read back from the document rather than assumed, so the icon shows what the
    // document holds.
    showRevealState();
}

void ActionDialog::showRevealState()
{
    m_revealButton->setIcon(skinIcon(m_document->isRevealed() ? "express-toolbar/reveal_on" : "express-toolbar/reveal_off"));
}

// While the dialog is non-modal and active, moving the mouse over its frame hands activation back
// to the parent's window; enterEvent takes it again when the mouse enters the dialog. With the
// window modality set in the constructor neither switch happens.
bool ActionDialog::event(QEvent* event)
{
    if (event->type() == QEvent::NonClientAreaMouseMove && windowModality() == Qt::NonModal && isActiveWindow()
        && parentWidget())
        parentWidget()->window()->activateWindow();
    return QDialog::event(event);
}

void ActionDialog::enterEvent(QEvent* event)
{
    // The hover mark in the document would otherwise stay, since the mouse is now over the dialog.
    doc_clear_hover(m_document->record());
    m_document->dispatchChanges();
    if (windowModality() == Qt::NonModal && parentWidget() && parentWidget()->window()->isActiveWindow())
        activateWindow();
    QDialog::enterEvent(event);
}

void ActionDialog::moveEvent(QMoveEvent* event)
{
    m_document->setActionDialogPosition(pos());
    event->accept();
}
