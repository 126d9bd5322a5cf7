/*
 * Shows the current page and the page count, and lets the user turn pages with two buttons and,
 * outside player mode, a list of page numbers. Navigation goes to the document, whose signals call
 * onPagesChanged to bring the widgets back in line. That refresh moves the list's current item
 * itself, so m_updating keeps onCurrentIndexChanged from treating it as a user's choice.
 */
#include "ui/panels/pages_browser.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

// Without a shell the mode counts as creator, so the page list stays available.
int appMode()
{
    WindowShell* app = WindowShell::instance();
    return app ? app->mode() : ModeCreator;
}

QIcon skinIcon(const char* name)
{
    WindowShell* app = WindowShell::instance();
    const QImage image = app ? app->image(QString::fromLatin1(name)) : QImage();
    // A missing shell or image gives an empty icon rather than a failure.
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QToolButton* newPageButton(const char* name, QWidget* parent)
{
    QToolButton* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setArrowType(Qt::NoArrow);
    return button;
}

// The text is left empty, so the button that shows the action has just the icon.
QAction* newPageAction(const char* name, const char* icon, QKeySequence::StandardKey key, QObject* parent)
{
    QAction* action = new QAction(skinIcon(icon), QString(), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(QKeySequence(key));
    return action;
}

} // namespace

PagesBrowser::PagesBrowser(Document* document, QWidget* parent)
    : QFrame(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("pagesBrowser"));
    resize(147, 23);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setLineWidth(0);
    QHBoxLayout* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("hboxLayout"));
    row->setSpacing(0);
    row->setContentsMargins(3, 0, 3, 0);
    m_leftButton = newPageButton("leftButton", this);
    m_comboBox = new QComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setMaxVisibleItems(20);
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboBox->setMinimumContentsLength(1);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Page numbers read left to right in every language.
    m_label->setLayoutDirection(Qt::LeftToRight);
    m_label->setMargin(2);
    m_rightButton = newPageButton("rightButton", this);
    for (QWidget* part : { static_cast<QWidget*>(m_leftButton), static_cast<QWidget*>(m_comboBox),
             static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_rightButton) })
        row->addWidget(part);
    m_label->setText(WindowShell::text("label"));

    connect(m_document, &Document::documentLoaded, this, &PagesBrowser::onPagesChanged);
    connect(m_document, &Document::documentPagesChanged, this, &PagesBrowser::onPagesChanged);
    QAction* next = newPageAction("nextPageAction", "pages-browser/page_next", QKeySequence::MoveToNextPage, this);
    QAction* previous
        = newPageAction("previousPageAction", "pages-browser/page_previous", QKeySequence::MoveToPreviousPage, this);
    connect(next, &QAction::triggered, m_document, &Document::gotoNextPage);
    connect(previous, &QAction::triggered, m_document, &Document::gotoPreviousPage);
    // setDefaultAction also adds the action to the button, which gives its shortcut a widget to
    // work in.
    m_rightButton->setDefaultAction(next);
    m_leftButton->setDefaultAction(previous);
    if (WindowShell* app = WindowShell::instance())
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &PagesBrowser::onLanguageChanged);
    // The first fill comes before the list is connected, so it cannot turn the page.
    onPagesChanged();
    if (appMode() != ModePlayer)
        connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PagesBrowser::onCurrentIndexChanged);
    else
        m_comboBox->hide();
}

void PagesBrowser::onLanguageChanged()
{
    m_label->setText(WindowShell::text("label"));
    // Writes the page numbers into the label again after the text set above.
    onPagesChanged();
}

void PagesBrowser::onPagesChanged()
{
    DocRecord* core = m_document->record();
    m_leftButton->setEnabled(doc_has_previous_page(core));
    m_rightButton->setEnabled(doc_has_next_page(core));
    m_label->setEnabled(true);
    const int count = doc_page_count(core);
    const int current = doc_current_page(core);
    if (appMode() == ModePlayer) {
        // The player has no visible list, so the label shows both numbers, such as "3/12", and the
        // list is left unfilled.
        m_label->setText(QStringLiteral("%1/%2").arg(current).arg(count));
        return;
    }
    // Clearing and refilling the list changes its index; without the flag each such change would
    // call gotoPage, even with page 0 for the cleared list.
    m_updating = true;
    // Items that already match keep the list: a turn through a long
    // document only moves the current item.
    if (m_comboBox->count() != count) {
        m_comboBox->clear();
        QStringList numbers;
        numbers.reserve(count);
        for (int n = 1; n <= count; ++n)
            numbers.append(QString::number(n));
        m_comboBox->addItems(numbers);
    }
    // Pages count from 1 and items from 0, so page 3 is item 2.
    m_comboBox->setCurrentIndex(current - 1);
    // Sizes the list to the largest number: 9 pages need one digit, 10 need two, and anything from
    // 100 up gets three.
    const int digits = count < 10 ? 1 : count < 100 ? 2 : 3;
    if (m_comboBox->minimumContentsLength() != digits)
        m_comboBox->setMinimumContentsLength(digits);
    const QString total = QStringLiteral("/%1").arg(count);
    // An unchanged total is not set again, so turning a page leaves the label alone.
    if (m_label->text() != total)
        m_label->setText(total);
    m_updating = false;
}

void PagesBrowser::onCurrentIndexChanged(int index)
{
    if (m_updating)
        return;
    // Reverses the offset used in onPagesChanged: item 2 opens page 3.
    m_document->gotoPage(index + 1);
}
