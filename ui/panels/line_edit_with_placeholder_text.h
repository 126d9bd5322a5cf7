// A line edit that shows a grey italic hint while it holds no text of the
// user's. The hint is the widget's own text while shown, so every caller
// works through this type: its text() answers empty then, and its
// setText() and setMaxLength() keep the hint and the user's limit apart.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QPalette>

class LineEditWithPlaceholderText : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEditWithPlaceholderText(QWidget* parent);

    void setPlaceholderText(const QString& text);
    // Empty while the hint is shown.
    QString text() const;
    // A non-empty text replaces a shown hint; an empty one leaves the mode.
    void setText(const QString& text);
    // The user's limit; lifted while the hint is shown and put back after.
    void setMaxLength(int length);

public Q_SLOTS:
    void onEditingFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void updatePlaceholder();

    bool m_placeholderShown = true;
    QString m_placeholderText;
    QFont m_placeholderFont;
    QPalette m_placeholderPalette;
    int m_savedMaxLength = 32767;
};
