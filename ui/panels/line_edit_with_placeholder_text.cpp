/*
 * Shows a hint by making it the QLineEdit's real text, in a font and palette of its own, and tells
 * hint from user text by one flag, m_placeholderShown. Editing that ends empty sets the flag;
 * focus or a non-empty setText() clears it. After each such change updatePlaceholder() brings
 * font, palette, length limit and content into line with the flag.
 */
#include "ui/panels/line_edit_with_placeholder_text.h"

namespace {

// The line edit's own limit when none is set.
constexpr int kNoLimit = 32767;

} // namespace

LineEditWithPlaceholderText::LineEditWithPlaceholderText(QWidget* parent)
    : QLineEdit(parent)
    , m_placeholderFont(font())
    , m_placeholderPalette(palette())
{
    m_placeholderFont.setItalic(true);
    m_placeholderPalette.setColor(QPalette::All, QPalette::Text, Qt::gray);
    connect(this, &QLineEdit::editingFinished, this, &LineEditWithPlaceholderText::onEditingFinished);
}

void LineEditWithPlaceholderText::setPlaceholderText(const QString& text)
{
    m_placeholderText = text;
    if (m_placeholderShown)
        updatePlaceholder();
}

QString LineEditWithPlaceholderText::text() const
{
    return m_placeholderShown ? QString() : QLineEdit::text();
}

void LineEditWithPlaceholderText::setText(const QString& text)
{
    // The hint is left first, because leaving it empties the field and restores the limit; a text
    // set earlier would be lost.
    if (m_placeholderShown && !text.isEmpty()) {
        m_placeholderShown = false;
        updatePlaceholder();
    }
    QLineEdit::setText(text);
}

void LineEditWithPlaceholderText::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length);
    if (m_placeholderShown)
        updatePlaceholder();
}

void LineEditWithPlaceholderText::onEditingFinished()
{
    if (!text().isEmpty())
        return;
    m_placeholderShown = true;
    updatePlaceholder();
}

void LineEditWithPlaceholderText::focusInEvent(QFocusEvent* event)
{
    if (m_placeholderShown) {
        m_placeholderShown = false;
        updatePlaceholder();
    }
    QLineEdit::focusInEvent(event);
}

void LineEditWithPlaceholderText::updatePlaceholder()
{
    if (m_placeholderShown) {
        setFont(m_placeholderFont);
        setPalette(m_placeholderPalette);
        // With a limit of 20, 20 is saved and the limit raised, so a longer hint is not cut.
        // setMaxLength() calls back here once, and the raised limit then skips this branch.
        if (maxLength() < kNoLimit) {
            m_savedMaxLength = maxLength();
            setMaxLength(kNoLimit);
        }
        QLineEdit::setText(m_placeholderText);
        return;
    }
    const QWidget* owner = parentWidget();
    setFont(owner ? owner->font() : QFont());
    setPalette(owner ? owner->palette() : QPalette());
    if (m_savedMaxLength < kNoLimit)
        QLineEdit::setMaxLength(m_savedMaxLength);
    QLineEdit::setText(QString());
}
