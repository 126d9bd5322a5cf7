#include "ui/view/choose_palette.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

#include "ui/window/document.h"

namespace {

QToolButton* paletteButton(QWidget* parent, const char* iconPath, const QString& tip)
{
    QToolButton* button = new QToolButton(parent);
    const QIcon icon{QString::fromLatin1(iconPath)};
    // A skin without the image still offers a button that can be read.
    if (icon.availableSizes().isEmpty())
        button->setText(tip);
    else
        button->setIcon(icon);
    button->setToolTip(tip);
    return button;
}

}  // namespace

ChoosePalette::ChoosePalette(Document* document, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint)
    , m_document(document)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(tr("action_select_objects"));
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(6);
    m_confirm = paletteButton(this, ":/resources/bitmaps/ok.png", tr("action_select_objects_ok_tooltip"));
    m_cancel = paletteButton(this, ":/resources/bitmaps/cancel.png", tr("action_select_objects_cancel_tooltip"));
    layout->addWidget(m_confirm);
    layout->addWidget(m_cancel);
    if (m_document) {
        connect(m_confirm, &QToolButton::clicked, m_document, &Document::validChooseTool);
        connect(m_cancel, &QToolButton::clicked, m_document, &Document::setPointerTool);
        connect(m_document, &Document::toolsChanged, this, &ChoosePalette::onToolChanged);
    }
}

void ChoosePalette::onToolChanged()
{
    if (m_document && !m_document->isChooseToolActive())
        close();
}

void ChoosePalette::closeEvent(QCloseEvent* event)
{
    if (m_document && m_document->isChooseToolActive())
        m_document->setPointerTool();
    QWidget::closeEvent(event);
}

// The palette takes the activation while the pointer is over it, so that
// its buttons answer the first click, and gives it back to the page after.
void ChoosePalette::enterEvent(QEvent* event)
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!isModal() && owner && owner == QApplication::activeWindow())
        activateWindow();
    QWidget::enterEvent(event);
}

void ChoosePalette::leaveEvent(QEvent* event)
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!isModal() && owner && window() == QApplication::activeWindow())
        owner->activateWindow();
    QWidget::leaveEvent(event);
}
