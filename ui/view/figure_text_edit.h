// The in-place rich-text editor shown over a text object while it is
// edited: a hidden ScaledTextEdit holds the document, and this widget
// paints it scaled to the view's zoom with its own caret, so that the text
// looks as it does on the page. It filters the keys by the kind of text
// (free text, zone, numeric zone, value, fraction part, note, cell,
// question answer), keeps the text tool bar in step with the format at the
// caret, and reports every new size to the engine.
#pragma once

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

class Document;
class QMimeData;
class QTextDocument;
struct TextEditResize;
struct ViewTextHost;

class ScaledTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit ScaledTextEdit(QWidget* parent);
    // Screen pixels per unscaled editor pixel.
    double scale = 1.0;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* e) override { QTextEdit::inputMethodEvent(e); }

private:
    // The event with its position in unscaled editor pixels.
    void forwardScaled(QMouseEvent* e);
};

class FigureTextEdit : public QWidget {
    Q_OBJECT
public:
    FigureTextEdit(Document* document, QWidget* view, ViewTextHost* host);

    // Modes of the edit, set by the host when it opens and cleared when it
    // closes.
    struct Modes {
        bool note = false, zone = false, numericZone = false, valueText = false;
        bool numerator = false, denominator = false, noUndoStep = false, answer = false;
        bool valueLike = false, cell = false;
    };
    Modes modes;
    bool editing = false;
    bool measuring = false;
    bool leaveAnswer = false;
    bool defaultColour = false;
    TextEditResize* notify = nullptr;
    double boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
    QString zoneFamily, zoneStyleMarkup;
    int zoneSize = 0;
    int lastKeyWasSpace = -1;
    int maximumWidth = 16384;

    ScaledTextEdit* inner() const { return m_inner; }
    QTextDocument* document() const;
    QTextCursor textCursor() const;
    void resetModes();

    void setZoneSize(double width, double height);
    void resizeZone(double width, double height);
    void fitToText();
    bool textFitsZone();
    void setZoom(double zoom);
    double idealWidth() const;
    double contentHeight() const;
    void setDocument(QTextDocument* doc);
    void setNormalHighlight();
    void moveCaretToStart();
    void setTextColor(const QColor& c);
    void setBackgroundColor(const QColor& c);
    void setCaretAt(const QPoint& p);
    bool isInputValid() const;
    void showInvalid();
    bool insertSpecialInput(QKeyEvent* e);
    bool canPaste() const;
    double zoneWidth() const { return m_zoneWidth; }
    double zoneHeight() const { return m_zoneHeight; }

Q_SIGNALS:
    void charFormatChanged(const QTextCharFormat& f);
    void hidden();
    void shown();
    void validated();
    void currentCharFormatChanged(const QTextCharFormat& f);
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();

public Q_SLOTS:
    void setCurrentFont(const QFont& f);
    void setFontWeight(int w);
    void setFontItalic(bool b);
    void setFontUnderline(bool b);
    void setRTL(bool b);
    bool isRTL() const;
    void selectAll();
    void cut();
    void copy();
    void paste();
    void undo();
    void onCursorPositionChanged();
    void onSelectionChanged();
    void onCurrentCharFormatChanged(const QTextCharFormat& f = QTextCharFormat());
    void onTextChanged();
    void onSelectedTextFontChanged(const QString& family);
    void onSelectedTextSizeChanged(const QString& size);
    void onToggleBold(bool b);
    void onToggleItalic(bool b);
    void onToggleUnderlined(bool b);
    void onToggleExponent(bool b);
    void onToggleRTL(bool b);
    void onSetAlignLeft(bool b);
    void onSetAlignRight(bool b);
    void onSetAlignCenter(bool b);
    void onSetAlignJustify(bool b);
    void onColorChanged(const QColor& c);
    void onFilledStateChanged(int state);
    void onBackgroundColorChanged(const QColor& c);
    void onMcqTypeChanged(int i);
    void onMcqAnswerAdded();
    void onMcqAnswerRemoved();
    void onLanguageChanged();

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // Whether a zone takes the key; resets (out) when it edits the zone.
    bool zoneAccepts(QKeyEvent* e, bool* reset);
    // Whether the key, tried on a copy of the note, leaves it fitting.
    bool noteTakes(QKeyEvent* e);
    bool isAnswerEdgeKey(QKeyEvent* e);
    void mergeFormat(const QTextCharFormat& f);
    void afterToolBar(bool fit);
    bool isPiText() const;

    ScaledTextEdit* m_inner;
    int m_caretTimer = 0;
    Document* m_document;
    bool m_fitPending = false;
    double m_zoneWidth = 0;
    double m_zoneHeight = 16384;
    ViewTextHost* m_host;
    bool m_caretVisible = true;
};
