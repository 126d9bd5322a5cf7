/*
 * Runs in-place text editing through a hidden QTextEdit that owns cursor, undo and layout at
 * unscaled size, while the visible widget takes the events and paints the document scaled. Mouse
 * positions are divided by the scale on the way in, and keys pass the filters in keyPressEvent
 * before the inner editor gets them. Changes come back as signals from the inner editor, which
 * refit the widget, inform the document, refresh the tool bar and restart the caret. The editing
 * flag gates the tool-bar slots in both directions: it is off while the tool bar itself is being
 * updated. The zone width and height, with their automatic values, decide how each fit computes
 * the size.
 */
#include "ui/view/figure_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <cmath>

#include "document/vkd_doc.h"
#include "kernel/text_host.h"
#include "ui/panels/palette.h"
#include "ui/view/text_edit_host.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

// As a zone height this means that the height follows the text; it also serves as a roomy size for
// the hidden editor.
constexpr int kAutomatic = 16384;
// The toolkit's own upper limit for a widget dimension, so as a maximum it means no limit.
constexpr int kLargest = 16777215;

bool isSpaceKey(int k)
{
    return k == Qt::Key_Space || k == Qt::Key_Tab;
}

bool isEnter(int k)
{
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Keys that move or select without changing the text.
bool isNavigation(int k)
{
    switch (k) {
    case Qt::Key_Escape:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Shift:
    case Qt::Key_Control:
        return true;
    default:
        return false;
    }
}

bool isLoneSign(const QString& t)
{
    return t == QLatin1String("-") || t == QLatin1String("+");
}

// The number a zone's text reads as; "," stands for the decimal point.
double numberOf(const QString& t, bool* ok)
{
    // "3,5" is read as 3.5 whatever the user's locale, because the parse runs in the C locale
    // after the replacement. Empty text fails and clears ok.
    QString s = t.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(s, ok);
}

// "0", "-0" and "0,00" count as zero; empty text or a lone sign does not parse and so does not.
bool isZero(const QString& t)
{
    bool ok = false;
    const double v = numberOf(t, &ok);
    return ok && v == 0;
}

}  // namespace

// ---- ScaledTextEdit ------------------------------------------------------------------------------

ScaledTextEdit::ScaledTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

void ScaledTextEdit::forwardScaled(QMouseEvent* e)
{
    // Rounds to the nearest whole unscaled pixel: at scale 2 a press at x = 101 gives 50.5, which
    // becomes 51. Window and screen positions stay unscaled by this step.
    const QPointF p(std::floor(e->localPos().x() / scale + 0.5), std::floor(e->localPos().y() / scale + 0.5));
    QMouseEvent scaled(e->type(), p, e->windowPos(), e->screenPos(), e->button(), e->buttons(), e->modifiers());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        QTextEdit::mousePressEvent(&scaled);
        break;
    case QEvent::MouseButtonRelease:
        QTextEdit::mouseReleaseEvent(&scaled);
        break;
    default:
        QTextEdit::mouseMoveEvent(&scaled);
        break;
    }
}

void ScaledTextEdit::mousePressEvent(QMouseEvent* e)
{
    forwardScaled(e);
}

void ScaledTextEdit::mouseReleaseEvent(QMouseEvent* e)
{
    forwardScaled(e);
}

void ScaledTextEdit::mouseMoveEvent(QMouseEvent* e)
{
    forwardScaled(e);
}

void ScaledTextEdit::keyPressEvent(QKeyEvent* e)
{
    QTextEdit::keyPressEvent(e);
}

// Goes to QWidget rather than QTextEdit, so a key release has no effect on the text.
void ScaledTextEdit::keyReleaseEvent(QKeyEvent* e)
{
    QWidget::keyReleaseEvent(e);
}

void ScaledTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source)
        return;
    // HTML wins when the source offers both forms. Plain text takes the format at the caret, so it
    // looks like typed text.
    if (source->hasHtml())
        textCursor().insertHtml(source->html());
    else if (source->hasText())
        textCursor().insertText(source->text(), currentCharFormat());
    Q_EMIT QTextEdit::textChanged();
}

// ---- FigureTextEdit ------------------------------------------------------------------------------

FigureTextEdit::FigureTextEdit(Document* document, QWidget* view, ViewTextHost* host)
    : QWidget(view)
    , m_inner(new ScaledTextEdit(this))
    , m_document(document)
    , m_host(host)
{
    // Focus and input-method events arrive at this widget, because the inner editor stays hidden
    // and serves only as the text engine.
    setAttribute(Qt::WA_InputMethodEnabled);
    m_inner->setAttribute(Qt::WA_InputMethodEnabled);
    m_inner->hide();
    m_inner->resize(kLargest, kLargest);
    m_inner->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_inner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_inner->setFrameShape(QFrame::NoFrame);
    m_inner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The caret is drawn by paintEvent, with its own blink timer.
    m_inner->setCursorWidth(0);
    m_inner->setLineWrapMode(QTextEdit::NoWrap);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setNormalHighlight();
    connect(m_inner, &QTextEdit::textChanged, this, &FigureTextEdit::onTextChanged);
    // A validated text is applied and the edit ends; the tool then starts
    // afresh.
    if (m_document)
        connect(this, &FigureTextEdit::validated, m_document, [this] {
            m_document->stopTextEditing();
            m_document->resetTool();
        });
    connect(m_inner, &QTextEdit::currentCharFormatChanged, this, &FigureTextEdit::onCurrentCharFormatChanged);
    connect(m_inner, &QTextEdit::selectionChanged, this, &FigureTextEdit::onSelectionChanged);
    connect(m_inner, &QTextEdit::cursorPositionChanged, this, &FigureTextEdit::onCursorPositionChanged);
    if (WindowShell* shell = WindowShell::instance())
        setCursor(shell->cursor(11, false));
}

QTextDocument* FigureTextEdit::document() const
{
    return m_inner->document();
}

QTextCursor FigureTextEdit::textCursor() const
{
    return m_inner->textCursor();
}

// Clearing editing also turns the tool-bar slots into no-ops. The fields notify, defaultColour,
// lastKeyWasSpace and maximumWidth are not touched, so they carry over to the next edit unless set
// again.
void FigureTextEdit::resetModes()
{
    modes = Modes();
    zoneFamily.clear();
    zoneStyleMarkup.clear();
    zoneSize = 0;
    editing = false;
    leaveAnswer = false;
}

// Width and height are in unscaled editor pixels. A width of 0 lets the text run unwrapped at its
// natural width; another width is fixed and wraps the text. The fit at the end applies the scale
// to the visible widget.
void FigureTextEdit::setZoneSize(double w, double h)
{
    m_zoneWidth = w;
    m_zoneHeight = h;
    if (w == 0) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_inner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_inner->setMinimumSize(0, 0);
        m_inner->setMaximumSize(kLargest, kLargest);
        m_inner->resize(kAutomatic, kAutomatic);
        m_inner->setLineWrapMode(QTextEdit::NoWrap);
    } else {
        const int width = int(std::floor(w + 0.5));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_inner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_inner->setMinimumSize(width, 0);
        m_inner->setMaximumSize(width, kLargest);
        m_inner->resize(width, h == 0 ? kAutomatic : int(h));
        m_inner->setLineWrapMode(QTextEdit::WidgetWidth);
    }
    fitToText();
}

// Keeps an automatic dimension automatic and changes only the fixed ones: a zone 200 wide with
// automatic height, resized to 300 by 80, becomes 300 wide and its height still follows the text.
void FigureTextEdit::resizeZone(double w, double h)
{
    const double height = (m_zoneHeight == 0 || m_zoneHeight == kAutomatic) ? kAutomatic : h;
    const double width = (m_zoneWidth == 0 || m_zoneWidth == kAutomatic) ? 0 : w;
    setZoneSize(width, height);
}

// Resizes the visible widget to the text or the zone at the current scale, then reports the size.
// It must run after anything that alters the text's extent or the scale.
void FigureTextEdit::fitToText()
{
    const double scale = m_inner->scale;
    QTextDocument* doc = document();
    // Text that outgrew the maximum width turns into a wrapped zone of that width, and stays one.
    // With a maximum of 400 and scale 2, a widget 900 wide gives 899 > 800, so the zone width
    // becomes 400. width() here is still what the previous fit left. Value text is exempt and
    // keeps growing on one line.
    if (width() - 1 > maximumWidth * scale && !modes.valueText) {
        m_zoneWidth = maximumWidth;
        m_inner->setLineWrapMode(QTextEdit::WidgetWidth);
    }
    int newWidth = 0;
    double basis = 0;
    if (m_zoneWidth > 0) {
        doc->setTextWidth(m_zoneWidth);
        newWidth = int(std::floor(m_zoneWidth * scale + 0.5));
        // A fixed height is taken as it is, even if the text is taller; only the automatic one
        // measures the laid-out document, which is why the text width is set first.
        basis = m_zoneHeight != kAutomatic ? m_zoneHeight : doc->size().height();
    } else {
        // Right-aligned or centred lines need a definite width to align within, so the document is
        // given its ideal width instead of being left unbounded.
        const double iw = doc->idealWidth();
        doc->setTextWidth(-1);
        doc->setTextWidth(iw);
        newWidth = int(std::floor(iw * scale + 0.5));
        basis = doc->size().height();
    }
    resize(newWidth, int(std::floor(basis * scale + 0.5)));
    // The scale is screen scale times zoom, so this takes the zoom out again: with screen scale
    // 1.25 and zoom 2 the scale is 2.5, and a width of 500 is reported as 500 / 2.5 * 1.25 = 250.
    if (notify && notify->resized)
        notify->resized(notify, std::floor(screenDpiScale() * width() / scale + 0.5),
            std::floor(screenDpiScale() * height() / scale + 0.5));
}

// Not a pure query: like fitToText it can switch the zone to the maximum width. Only a zone with a
// fixed width can be overfull; otherwise the answer is true.
bool FigureTextEdit::textFitsZone()
{
    const double scale = m_inner->scale;
    if (width() - 1 > maximumWidth * scale && !modes.valueText) {
        m_zoneWidth = maximumWidth;
        m_inner->setLineWrapMode(QTextEdit::WidgetWidth);
    }
    // The scale stands on both sides, so the comparison amounts to document height against zone
    // height in unscaled pixels.
    if (m_zoneWidth > 0 && m_zoneWidth < kAutomatic)
        return !(document()->size().height() * scale > m_zoneHeight * scale);
    return true;
}

// Only stores the scale; the widget keeps its old size until the next fitToText.
void FigureTextEdit::setZoom(double zoom)
{
    m_inner->scale = screenDpiScale() * zoom;
}

double FigureTextEdit::idealWidth() const
{
    return document()->idealWidth();
}

double FigureTextEdit::contentHeight() const
{
    return document()->size().height();
}

// The constructor's connections are to the inner editor, not to its document, so they go on
// working after the exchange.
void FigureTextEdit::setDocument(QTextDocument* doc)
{
    m_inner->setDocument(doc);
}

// Undoes the red selection of showInvalid; keyPressEvent calls it first, so the next key ends the
// error display.
void FigureTextEdit::setNormalHighlight()
{
    QPalette p = m_inner->palette();
    p.setColor(QPalette::Highlight, QColor(220, 220, 255));
    p.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
    m_inner->setPalette(p);
}

void FigureTextEdit::moveCaretToStart()
{
    m_inner->moveCursor(QTextCursor::Start);
}

// Kept in the inner editor's palette, which paintEvent passes to the layout and which the tool bar
// reads while defaultColour is set.
void FigureTextEdit::setTextColor(const QColor& c)
{
    QPalette p = m_inner->palette();
    p.setColor(QPalette::Text, c);
    m_inner->setPalette(p);
}

void FigureTextEdit::setBackgroundColor(const QColor& c)
{
    QPalette p = m_inner->palette();
    p.setColor(QPalette::Base, c);
    m_inner->setPalette(p);
}

// The point is handed over undivided, so it must already be in unscaled editor pixels, unlike the
// mouse events, which are converted.
void FigureTextEdit::setCaretAt(const QPoint& point)
{
    m_inner->setTextCursor(m_inner->cursorForPosition(point));
}

// Drops one leading sign, either ASCII or the Unicode minus, and then accepts "PI" in any case or
// the single Greek letter: "-pi" passes, "+-pi" does not.
bool FigureTextEdit::isPiText() const
{
    QString t = document()->toPlainText();
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) || t.startsWith(QChar(0x2212)))
        t.remove(0, 1);
    return t.compare(QLatin1String("PI"), Qt::CaseInsensitive) == 0 || t == QString(QChar(0x03C0));
}

// Checks value texts only; other kinds pass. keyPressEvent asks this before it emits validated.
bool FigureTextEdit::isInputValid() const
{
    if (!modes.valueText)
        return true;
    if (isPiText())
        return true;
    const QString t = document()->toPlainText();
    // A denominator containing the digit 0 is refused when its whole part is zero: "0" and "0,5"
    // both truncate to 0, while "10" passes.
    if (modes.denominator && t.contains(QLatin1Char('0'))) {
        bool ok = false;
        const double v = numberOf(t, &ok);
        if (ok && std::trunc(v) == 0)
            return false;
    }
    const QString lower = t.toLower();
    // A fraction part cannot be a truth value, in whatever case it is typed.
    if ((modes.numerator || modes.denominator) && (lower == QLatin1String("true") || lower == QLatin1String("false")))
        return false;
    return true;
}

// Selecting everything makes the red highlight cover the whole text and lets the next typed
// character replace it.
void FigureTextEdit::showInvalid()
{
    QPalette p = m_inner->palette();
    p.setColor(QPalette::Highlight, QColor(255, 127, 127));
    m_inner->setPalette(p);
    m_inner->selectAll();
    setFocus(Qt::OtherFocusReason);
    update();
}

// Decides whether a digit may enter an expression zone, and may clear the text first so that the
// digit replaces it. Called from zoneAccepts, which needs m_document to be non-null. The flags
// below describe the text as it was before any clearing.
bool FigureTextEdit::insertSpecialInput(QKeyEvent* e)
{
    const QString text = document()->toPlainText();
    QTextCursor c = textCursor();
    const bool selectionEmpty = !c.hasSelection();
    if ((m_document->isEditedNumberRefused() || m_document->editedTextOverflows()) && selectionEmpty)
        return false;
    const bool lone = isLoneSign(text);
    // A digit typed in front of a lone sign would give "5-", so the sign is removed.
    if (lone && c.position() == 0)
        m_inner->clear();
    const int key = e->key();
    const bool hasSeparator = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.'));
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // A leading zero gives way to the digit: "0" then 5 becomes "5". With a separator it is
        // kept, so "0," then 5 becomes "0,5".
        if (!text.isEmpty() && !lone && isZero(text) && !hasSeparator && c.position() > 0)
            m_inner->clear();
        return true;
    }
    // From here on the key is the digit 0. A denominator may not start with it, whether the text
    // is empty, a lone sign or about to be replaced entirely.
    const bool whole = c.hasSelection() && c.selectionStart() == 0 && c.selectionEnd() == text.size();
    if (modes.denominator && (text.isEmpty() || lone || whole))
        return false;
    if (whole)
        return true;
    const int comma = text.indexOf(QLatin1Char(','));
    // Zeros after the decimal separator are significant and accepted, as in "1,0" going to "1,00".
    const int separator = comma > 0 ? comma : text.indexOf(QLatin1Char('.'));
    if (separator >= 0 && c.position() > separator)
        return true;
    // Stops "0" from growing into "00".
    if (!text.isEmpty() && !lone && isZero(text))
        return false;
    // A zero in front of existing digits would turn "5" into "05". With nothing selected
    // selectedText is empty and startsWith is true, so a plain caret at the start is refused as
    // well.
    if (c.position() == 0 && !text.isEmpty() && !lone && text.startsWith(c.selectedText()))
        return false;
    return true;
}

bool FigureTextEdit::canPaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return !m_inner->isReadOnly() && data && m_inner->canPaste();
}

// ---- Tool-bar slots ------------------------------------------------------------------------------

void FigureTextEdit::setCurrentFont(const QFont& f)
{
    m_inner->setCurrentFont(f);
}

void FigureTextEdit::setFontWeight(int w)
{
    m_inner->setFontWeight(w);
}

void FigureTextEdit::setFontItalic(bool b)
{
    m_inner->setFontItalic(b);
}

void FigureTextEdit::setFontUnderline(bool b)
{
    m_inner->setFontUnderline(b);
}

// The direction lives in the document's default text option, so it applies to the whole text and
// not to the selection. Editing a copy of the option preserves the alignment.
void FigureTextEdit::setRTL(bool b)
{
    QTextOption o = document()->defaultTextOption();
    o.setTextDirection(b ? Qt::RightToLeft : Qt::LeftToRight);
    document()->setDefaultTextOption(o);
}

bool FigureTextEdit::isRTL() const
{
    return document()->defaultTextOption().textDirection() == Qt::RightToLeft;
}

void FigureTextEdit::selectAll()
{
    m_inner->selectAll();
}

void FigureTextEdit::cut()
{
    m_inner->cut();
}

void FigureTextEdit::copy()
{
    if (m_inner->textCursor().hasSelection())
        m_inner->copy();
}

// insertFromMimeData returns at once on a null source, so an unavailable clipboard changes
// nothing.
void FigureTextEdit::paste()
{
    m_inner->insertFromMimeData(QApplication::clipboard()->mimeData());
}

void FigureTextEdit::undo()
{
    m_inner->undo();
}

// Gives the keyboard back to the editor after a click on the tool bar. Callers pass true for the
// font, style and direction changes that call for a new size.
void FigureTextEdit::afterToolBar(bool fit)
{
    setFocus(Qt::PopupFocusReason);
    if (fit)
        fitToText();
}

// Each slot sets a single property in an otherwise empty format, so the merge leaves the rest of
// the selection's formatting alone.
void FigureTextEdit::mergeFormat(const QTextCharFormat& f)
{
    m_inner->mergeCurrentCharFormat(f);
}

// The editing test here and in the slots below ignores signals that the combo boxes and buttons
// send while onCurrentCharFormatChanged is setting them; without it, a caret move would reformat
// the text.
void FigureTextEdit::onSelectedTextFontChanged(const QString& family)
{
    if (!editing)
        return;
    QTextCharFormat f;
    f.setFontFamily(family);
    mergeFormat(f);
    afterToolBar(true);
}

void FigureTextEdit::onSelectedTextSizeChanged(const QString& size)
{
    if (!editing)
        return;
    bool ok = false;
    const double points = QLocale::c().toDouble(size, &ok);
    // Text that is not a positive number leaves the size alone, yet the focus still returns to the
    // editor.
    if (ok && points > 0) {
        QTextCharFormat f;
        f.setFontPointSize(points);
        mergeFormat(f);
    }
    afterToolBar(true);
}

void FigureTextEdit::onToggleBold(bool b)
{
    if (!editing)
        return;
    QTextCharFormat f;
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
    afterToolBar(true);
}

void FigureTextEdit::onToggleItalic(bool b)
{
    if (!editing)
        return;
    QTextCharFormat f;
    f.setFontItalic(b);
    mergeFormat(f);
    afterToolBar(true);
}

void FigureTextEdit::onToggleUnderlined(bool b)
{
    if (!editing)
        return;
    QTextCharFormat f;
    f.setFontUnderline(b);
    mergeFormat(f);
    afterToolBar(true);
}

void FigureTextEdit::onToggleExponent(bool b)
{
    if (!editing)
        return;
    QTextCharFormat f;
    f.setVerticalAlignment(b ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    mergeFormat(f);
    afterToolBar(false);
}

void FigureTextEdit::onToggleRTL(bool b)
{
    if (!editing)
        return;
    setRTL(b);
    afterToolBar(true);
}

namespace {

// Replaces only the alignment in a copy of the option, so the writing direction set by setRTL
// survives.
void setAlignment(QTextDocument* doc, Qt::Alignment a)
{
    QTextOption o = doc->defaultTextOption();
    o.setAlignment(a);
    doc->setDefaultTextOption(o);
}

}  // namespace

void FigureTextEdit::onSetAlignLeft(bool)
{
    if (!editing)
        return;
    setAlignment(document(), Qt::AlignLeft);
    // Alignment is not part of the character format, so no signal announces the change and the
    // buttons are brought up to date by hand.
    onCurrentCharFormatChanged();
    afterToolBar(false);
}

void FigureTextEdit::onSetAlignRight(bool)
{
    if (!editing)
        return;
    setAlignment(document(), Qt::AlignRight);
    onCurrentCharFormatChanged();
    afterToolBar(false);
}

void FigureTextEdit::onSetAlignCenter(bool)
{
    if (!editing)
        return;
    setAlignment(document(), Qt::AlignHCenter);
    onCurrentCharFormatChanged();
    afterToolBar(false);
}

void FigureTextEdit::onSetAlignJustify(bool)
{
    if (!editing)
        return;
    setAlignment(document(), Qt::AlignJustify);
    onCurrentCharFormatChanged();
    afterToolBar(false);
}

void FigureTextEdit::onColorChanged(const QColor& c)
{
    if (!editing)
        return;
    // Cleared first: the merge refreshes the tool bar, which shows the
    // default colour while the flag stands.
    defaultColour = false;
    QTextCharFormat f;
    f.setForeground(QBrush(c));
    mergeFormat(f);
    afterToolBar(false);
}

void FigureTextEdit::onBackgroundColorChanged(const QColor& c)
{
    if (!editing)
        return;
    QTextCharFormat f;
    f.setBackground(QBrush(c));
    mergeFormat(f);
    afterToolBar(false);
}

void FigureTextEdit::onFilledStateChanged(int state)
{
    if (!editing)
        return;
    QTextCharFormat f;
    // Uses the colour chosen in the background palette, or white when there is no palette or its
    // colour is invalid.
    if (state == Qt::Checked)
        f.setBackground(QBrush(m_host && m_host->backgroundPalette && m_host->backgroundPalette->color().isValid()
                ? m_host->backgroundPalette->color()
                : QColor(Qt::white)));
    else
        f.setBackground(QBrush());
    // An unticked box merges an explicit empty brush, because a merge carries over only properties
    // that are set; a format without a background would leave the old fill in place.
    mergeFormat(f);
    afterToolBar(false);
}

void FigureTextEdit::onMcqTypeChanged(int i)
{
    int multiple = 0;
    // The combo's index doubles as the mode, 0 single and 1 multiple. Comparing it with the
    // document's mode avoids sending a command that changes nothing.
    if (editing && m_document && m_document->isMCQMultiple(&multiple) && i != multiple)
        m_document->setMCQMultiple(i);
}

void FigureTextEdit::onMcqAnswerAdded()
{
    if (editing && m_document)
        m_document->addMCQResponse();
}

void FigureTextEdit::onMcqAnswerRemoved()
{
    if (editing && m_document)
        m_document->removeMCQResponse();
}

void FigureTextEdit::onLanguageChanged()
{
    // The combo stands for the whole group of question controls: when it exists, both answer
    // buttons must exist too.
    if (!m_host || !m_host->mcqTypeCombo)
        return;
    m_host->mcqTypeCombo->setItemText(0, WindowShell::text("qcm_single_choice"));
    m_host->mcqTypeCombo->setItemText(1, WindowShell::text("qcm_multiple_choices"));
    m_host->addAnswerButton->setToolTip(WindowShell::text("qcm_add_answer_tooltip"));
    // A disabled remove button keeps whatever tooltip it has.
    if (m_host->removeAnswerButton->isEnabled())
        m_host->removeAnswerButton->setToolTip(WindowShell::text("qcm_remove_answer_tooltip"));
}

// Copies the format at the caret into the tool bar. The argument is ignored and the format read
// afresh, so it can be called without one. A tool bar must come with its controls; only the
// right-to-left and justify buttons may be null.
void FigureTextEdit::onCurrentCharFormatChanged(const QTextCharFormat&)
{
    if (!editing || !m_host || !m_host->toolBar)
        return;
    // Switched off so that the controls' change signals find the slots inactive, and restored at
    // the end. An early return added in between would leave the tool bar dead.
    editing = false;
    const QTextCharFormat f = m_inner->currentCharFormat();
    ViewTextHost* h = m_host;
    const QString family = f.hasProperty(QTextFormat::FontFamily) ? f.fontFamily() : document()->defaultFont().family();
    // An unlisted family falls back to the document's default font; if that is missing too, index
    // -1 leaves the combo without a selection.
    int index = h->fontCombo->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = h->fontCombo->findText(document()->defaultFont().family(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    h->fontCombo->setCurrentIndex(index);
    const double points = f.fontPointSize() > 0 ? f.fontPointSize() : document()->defaultFont().pointSizeF();
    // Six significant digits without trailing zeros match list entries such as "12" or "10.5"; a
    // size not in the list clears the selection.
    h->sizeCombo->setCurrentIndex(h->sizeCombo->findText(QString::number(points, 'g', 6)));
    h->italicButton->setChecked(f.fontItalic());
    h->underlineButton->setChecked(f.fontUnderline());
    h->boldButton->setChecked(f.fontWeight() >= QFont::Bold);
    h->exponentButton->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    if (h->rtlButton)
        h->rtlButton->setChecked(isRTL());
    // With defaultColour set, the text carries no chosen colour and the palette's text colour is
    // shown.
    const QColor text = defaultColour ? m_inner->palette().color(QPalette::Text) : f.foreground().color();
    setTextToolBarSwatch(h->textColorButton, text);
    h->textColorPalette->setColor(text);
    // No brush means no fill: the palette then shows white, while the button keeps its last
    // swatch.
    const bool filled = f.background().style() != Qt::NoBrush;
    if (filled)
        setTextToolBarSwatch(h->backgroundButton, f.background().color());
    h->backgroundPalette->setColor(filled ? f.background().color() : QColor(255, 255, 255, 255));
    const Qt::Alignment a = document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
    // An alignment without horizontal bits counts as left.
    h->alignLeftButton->setChecked(a == Qt::AlignLeft || a == 0);
    h->alignRightButton->setChecked(a == Qt::AlignRight);
    h->alignCenterButton->setChecked(a == Qt::AlignHCenter);
    if (h->justifyButton)
        h->justifyButton->setChecked(a == Qt::AlignJustify);
    h->filledCheckBox->setChecked(f.background().style() != Qt::NoBrush);
    editing = true;
}

void FigureTextEdit::onTextChanged()
{
    // Fitting waits until editing is on, but the document is told of the text in either case.
    if (editing)
        fitToText();
    if (m_document)
        m_document->setEditedText(document()->toPlainText());
    Q_EMIT textChanged();
}

void FigureTextEdit::onCursorPositionChanged()
{
    onCurrentCharFormatChanged();
    onSelectionChanged();
}

// Restarts the blink with the caret shown, so it stays visible for a full 500 ms after each move.
// The old timer is killed first, since otherwise two would toggle the same flag. A selection hides
// the caret and needs no timer.
void FigureTextEdit::onSelectionChanged()
{
    if (m_caretTimer)
        killTimer(m_caretTimer);
    m_caretTimer = 0;
    m_caretVisible = !m_inner->textCursor().hasSelection();
    if (m_caretVisible && isVisible())
        m_caretTimer = startTimer(500);
    update();
}

// ---- Events --------------------------------------------------------------------------------------

bool FigureTextEdit::event(QEvent* e)
{
    // Tab is text here: it never moves the focus out of the editor.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QWidget::event(e);
}

void FigureTextEdit::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_caretTimer)
        return QWidget::timerEvent(e);
    m_caretVisible = !m_caretVisible;
    update();
    // The fit requested by showEvent runs once, on the first tick of the caret timer after
    // showing.
    if (m_fitPending) {
        m_fitPending = false;
        fitToText();
    }
}

// Mouse events go on in this widget's scaled coordinates; the inner editor's handlers do the
// division.
void FigureTextEdit::mousePressEvent(QMouseEvent* e)
{
    m_inner->mousePressEvent(e);
}

void FigureTextEdit::mouseReleaseEvent(QMouseEvent* e)
{
    m_inner->mouseReleaseEvent(e);
}

void FigureTextEdit::mouseMoveEvent(QMouseEvent* e)
{
    m_inner->mouseMoveEvent(e);
}

void FigureTextEdit::keyReleaseEvent(QKeyEvent* e)
{
    m_inner->keyReleaseEvent(e);
}

void FigureTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    m_inner->inputMethodEvent(e);
}

// The caller must have checked m_document. The reset flag is filled before the first return but
// counts only if the key is accepted; moves, select-all and copy leave it false. Digits may go
// through insertSpecialInput, which can clear text.
bool FigureTextEdit::zoneAccepts(QKeyEvent* e, bool* reset)
{
    const int k = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const QString text = document()->toPlainText();
    QTextCursor c = textCursor();
    const bool selectionEmpty = !c.hasSelection();
    const bool numeric = modes.numericZone;
    *reset = !isNavigation(k) && !(ctrl && (k == Qt::Key_A || k == Qt::Key_C));
    // A zone holding one item can only be navigated, deleted, or handled with the select-all and
    // clipboard shortcuts.
    if (m_document->editedTextHasOneItem()) {
        const bool allowed = isNavigation(k) || k == Qt::Key_Backspace || k == Qt::Key_Delete
            || (ctrl && (k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X));
        if (!allowed)
            return false;
    }
    if (isNavigation(k) || k == Qt::Key_Backspace || k == Qt::Key_Delete)
        return true;
    const bool full = m_document->editedTextOverflows();
    const bool oneItem = m_document->editedTextHasOneItem();
    if (k == Qt::Key_Plus || k == Qt::Key_Minus) {
        if (!numeric)
            return true;
        // In a numeric zone a sign belongs in front: at the caret's start position, or over a
        // selection matching the beginning of the text.
        return c.position() == 0 || (!selectionEmpty && text.startsWith(c.selectedText()));
    }
    if (k == Qt::Key_Comma || k == Qt::Key_Period) {
        if (!numeric)
            return true;
        // Allows one separator, and not as the first character: "3" takes a comma, "3,1" and an
        // empty zone do not.
        return !(text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')) || c.position() == 0);
    }
    if (k == Qt::Key_Slash) {
        if (m_document->isEditedTextExpression())
            return false;
        // A numeric zone takes a slash only after something has been typed.
        return !(numeric && text.isEmpty());
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // A full zone still takes a digit that replaces a selection.
        if (selectionEmpty && full)
            return false;
        if (m_document->isEditedTextExpression())
            return insertSpecialInput(e);
        return true;
    }
    if (k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X) {
        // With Ctrl these letters are shortcuts; alone they are ordinary text, which a numeric
        // zone refuses.
        if (ctrl)
            return true;
        return !(full || numeric || oneItem);
    }
    if (k == Qt::Key_E)
        return !(full || numeric);
    if (k == Qt::Key_P && numeric) {
        const bool whole = c.hasSelection() && c.selectionStart() == 0 && c.selectionEnd() == text.size();
        return text.isEmpty() || isLoneSign(text) || whole;
    }
    if (k == Qt::Key_I && numeric) {
        const QString upper = text.toUpper();
        return upper == QLatin1String("P") || upper == QLatin1String("-P") || upper == QLatin1String("+P");
    }
    if (numeric)
        return false;
    return !(selectionEmpty && full);
}

// Plays the key on a clone of the document and measures the result, leaving the real text and its
// undo history alone. On success keyPressEvent sends the same event again to the real document.
bool FigureTextEdit::noteTakes(QKeyEvent* e)
{
    QTextDocument* own = document();
    const QTextCursor kept = textCursor();
    QTextDocument* trial = own->clone(this);
    // Blocked so that the trial text does not reach onTextChanged and, through it, the document or
    // the widget's size.
    const bool blocked = m_inner->blockSignals(true);
    m_inner->setDocument(trial);
    QTextCursor c(trial);
    // Anchor first, then position, rebuilds the selection in its original direction, so the key
    // replaces the same text as it will in the real document.
    c.setPosition(kept.anchor());
    c.setPosition(kept.position(), QTextCursor::KeepAnchor);
    m_inner->setTextCursor(c);
    m_inner->keyPressEvent(e);
    const bool fits = textFitsZone();
    // The real document goes back before the clone is deleted, since the editor must not point at
    // a destroyed one. The cursor is restored after that, because setting a document resets it.
    m_inner->setDocument(own);
    m_inner->setTextCursor(kept);
    m_inner->blockSignals(blocked);
    delete trial;
    // The trial may have accepted the event; it has to look unhandled for its second delivery.
    e->setAccepted(false);
    return fits;
}

// True when Up on the first line or Down on the last leaves the caret nowhere to go; in an empty
// answer both qualify. Shift is excluded because it extends the selection.
bool FigureTextEdit::isAnswerEdgeKey(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (shift || (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down))
        return false;
    if (document()->isEmpty())
        return true;
    QTextCursor c = textCursor();
    const bool down = e->key() == Qt::Key_Down;
    // Moves a copy of the cursor, so the visible caret stays put. If the end of the current line
    // is also the end of the text, this is the last line.
    c.movePosition(down ? QTextCursor::EndOfLine : QTextCursor::StartOfLine);
    return down ? c.atEnd() : c.atStart();
}

// The order matters: Enter is settled first, then the undo grouping, then the filters of the
// active mode, and only a key that passes them reaches the inner editor.
void FigureTextEdit::keyPressEvent(QKeyEvent* e)
{
    setNormalHighlight();
    const int k = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // In a cell, Ctrl+Enter is a line break, so it must not validate.
    if (isEnter(k) && modes.valueLike && !(modes.cell && ctrl)) {
        if (isInputValid()) {
            Q_EMIT validated();
            e->accept();
        } else {
            showInvalid();
        }
        return;
    }
    // The toolkit's editor drops Ctrl+Enter: a cell's line break is put in
    // here.
    if (isEnter(k) && modes.cell && ctrl) {
        m_inner->textCursor().insertBlock();
        return;
    }
    const bool sp = isSpaceKey(k);
    // One undo step per word with the spaces after it: the document
    // merges typing only while it is marked modified.
    if (lastKeyWasSpace >= 0) {
        // In "ab cd" the space after b sets the mark and joins the first word's step; c clears it
        // and opens a new one. The initial -1 means no key has come yet, so nothing is changed.
        if (sp && lastKeyWasSpace == 0)
            document()->setModified(true);
        else if (!sp && lastKeyWasSpace == 1)
            document()->setModified(false);
    }
    lastKeyWasSpace = sp ? 1 : 0;
    // Backspace with nothing left to delete is passed to the document with true instead of to the
    // editor; ordinary keys in a fraction part end with the same call and false.
    if (k == Qt::Key_Backspace && modes.denominator && document()->isEmpty() && m_document) {
        m_document->insertEditedText(true);
        return;
    }
    bool reset = false;
    if (modes.zone && m_document && !zoneAccepts(e, &reset))
        return;
    // The key is swallowed and only recorded in leaveAnswer, which stays set until resetModes.
    if (modes.answer && isAnswerEdgeKey(e)) {
        leaveAnswer = true;
        return;
    }
    if (modes.valueText && k == Qt::Key_Slash)
        return;
    // Keys that cannot add text skip the trial, so an overfull note can still be navigated and
    // shortened.
    if (modes.note && !isNavigation(k) && k != Qt::Key_Backspace && k != Qt::Key_Delete && !noteTakes(e))
        return;
    m_inner->keyPressEvent(e);
    // reset can be true only after zoneAccepts ran, which implies a document, so no null check is
    // needed.
    if (reset)
        m_document->resetEditedTextZone();
    if ((modes.numerator || modes.denominator) && m_document)
        m_document->insertEditedText(false);
}

void FigureTextEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double scale = m_inner->scale;
    painter.save();
    painter.scale(scale, scale);
    // Rounded up so that a fractional last pixel is still filled and not clipped.
    const QRectF area(0, 0, std::ceil(width() / scale), std::ceil(height() / scale));
    painter.fillRect(area, m_inner->palette().color(QPalette::Base));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = m_inner->palette();
    context.clip = area;
    const QTextCursor c = textCursor();
    // The hidden editor paints nothing, so the selection is passed to the layout here, in the
    // colours set by setNormalHighlight or showInvalid.
    if (c.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = c;
        selection.format.setBackground(context.palette.color(QPalette::Highlight));
        selection.format.setForeground(context.palette.color(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    painter.setClipRect(area);
    document()->documentLayout()->draw(&painter, context);
    painter.restore();
    // Drawn after restore, so the frame is one screen pixel wide at any zoom. The 1 is subtracted
    // because drawRect puts its right and bottom edges at x + width and y + height.
    if (m_zoneHeight == kAutomatic && !modes.numerator && !modes.denominator && !modes.answer) {
        painter.setPen(QColor(116, 181, 235));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    // The selection is tested again because the timer started by showEvent can switch the flag on
    // while text is selected.
    if (m_caretVisible && !c.hasSelection()) {
        painter.scale(scale, scale);
        const QRect caret = m_inner->cursorRect(c);
        // Dividing by the scale keeps the caret two screen pixels wide: at scale 2.5 it is 0.8
        // units, and 0.8 * 2.5 = 2.
        painter.fillRect(QRectF(caret.left(), caret.top(), 2 / scale, caret.height()), Qt::black);
    }
}

void FigureTextEdit::showEvent(QShowEvent*)
{
    // The caret blinks only while the editor shows: a hidden editor wakes
    // nothing.
    if (!m_caretTimer)
        m_caretTimer = startTimer(500);
    onCurrentCharFormatChanged();
    Q_EMIT shown();
    // Asks for another fit at the next timer tick instead of resizing inside the show event.
    m_fitPending = true;
}

void FigureTextEdit::hideEvent(QHideEvent*)
{
    if (m_caretTimer)
        killTimer(m_caretTimer);
    // Zero marks the timer as stopped, which lets the next showEvent start a new one.
    m_caretTimer = 0;
    Q_EMIT hidden();
}
