/*
 * Serves the engine's text requests with Qt: drawing, measuring, hit-testing, caret boxes and
 * editing in place. Each slot finds the host in its user pointer and forwards to a textHost
 * function. Drawing and measuring reload one shared scratch document, while editing has a document
 * of its own, shown in a FigureTextEdit with a tool bar. An edit runs from textHostLoadEditor
 * through textHostCommitEdit to textHostEndEdit, which empties the documents, so the commit has to
 * come before it. The engine works at 96 dots per inch and Qt at the screen's resolution, so
 * screenDpiScale converts between them.
 */
#include "ui/view/text_edit_host.h"

#include <QAbstractTextDocumentLayout>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopWidget>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegExp>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>

#include "document/vkd_doc.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "ui/panels/attributes_view_style.h"
#include "ui/panels/palette.h"
#include "ui/view/figure_text_edit.h"
#include "ui/view/graphic_view.h"
#include "ui/view/text_document.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

// Wide enough that no line wraps; measuring uses it when the caller's width limit is below 0.1,
// and also as the cap on the height.
constexpr double kNoWrapWidth = 999999;
// About 37.8 units at 96 dots per inch, the least width textHostFitZone lays a zone out at.
constexpr double kOneCentimetre = 96 / 2.54;
// Given to the editor as height or maximum width when the text has no fixed box or page edge to
// keep to.
constexpr int kAutomatic = 16384;

// The desktop's horizontal resolution.
double screenDpi()
{
    // Without an application object there is no desktop to ask, and 96 is assumed. A reported
    // value of zero or less is replaced too, so callers can divide by the result.
    const QDesktopWidget* desktop = qApp ? QApplication::desktop() : nullptr;
    const int dpi = desktop ? desktop->physicalDpiX() : 96;
    return dpi > 0 ? dpi : 96;
}

ViewTextHost* hostOf(void* user)
{
    return static_cast<ViewTextHost*>(user);
}

bool hasText(const TextTree* tree)
{
    return tree && tree->text;
}

bool hasRun(const TextTree* tree, RtfTag tag)
{
    return tree && rtf_find_run(tree, rtf_tags[tag]);
}

DocRecord* recordOf(const ViewTextHost* host)
{
    return host && host->owner ? host->owner->record() : nullptr;
}

bool isPlayer(const ViewTextHost* host)
{
    return host->owner && host->owner->profile() == DOC_PROFILE_PLAYER;
}

double viewZoom(const ViewTextHost* host)
{
    // The cast gives null for a missing view or one of another class, and the zoom then counts as
    // 1.
    const GraphicView* view = qobject_cast<const GraphicView*>(host->view);
    return view ? view->zoom() : 1.0;
}

// The layout width of hit-tests and caret rectangles: the text width at
// 96 dots per inch; at other resolutions wider, so that the toolkit's
// layout never wraps a line the engine measured as one.
double layoutWidth(const TextTree* tree, double w)
{
    const double d = screenDpi();
    if (d == 96)
        return w;
    // At 120 dots per inch a width of 100 becomes 100 * 2 * 120 / 96 = 250, or 125.625 for a
    // right-to-left text. Callers allow for the extra width through markupAlignmentFactor.
    return w * (hasRun(tree, RTF_RTL) ? 1.005 : 2.0) * d / 96;
}

void loadScratch(ViewTextHost* host, const TextTree* tree, double width, TextDocumentMap* map)
{
    // Each call throws away what the document held, so nothing read from it stays good after the
    // next load. Soft line ends are loaded as hard breaks, which makes the lines break where the
    // engine put them.
    loadDocumentFromAttributedText(host->scratchDocument, tree, false, map);
    host->scratchDocument->setTextWidth(width);
}

// ---- The engine's slots ------------------------------------------------------------------------

void slotDraw(void* user, const TextTree* tree, const double* box)
{
    if (box)
        textHostDrawText(hostOf(user), box[0], box[1], box[2], box[3], tree, 1, 1);
}

int slotMeasure(double* out, void* user, const TextTree* tree, double widthLimit, double scale)
{
    if (!out)
        return 0;
    textHostMeasureText(hostOf(user), tree, widthLimit, scale, out);
    return 1;
}

int32_t slotIndexAt(void* user, const double* box, const TextTree* tree, const double* point)
{
    if (!box || !point)
        return -1;
    return textHostPositionAtPoint(hostOf(user), box[2], tree, point[0], point[1]);
}

int slotCharRect(double* out, void* user, const double* box, const TextTree* tree, int32_t index)
{
    if (!out || !box)
        return 0;
    textHostCaretRect(hostOf(user), box[2], tree, index, out);
    // A failed lookup leaves -1 in the first value, which becomes the result 0 here.
    return out[0] >= 0 ? 1 : 0;
}

int slotOpenEditor(void* user, const TextTree* tree, const double* box, TextEditResize* resize)
{
    ViewTextHost* host = hostOf(user);
    if (!host || !tree || !box)
        return 0;
    // The host takes the resize record over with this call and later releases it through its
    // free_fn. When 0 is returned above, the record has not been touched.
    textHostLoadEditor(host, tree, box[0], box[1], box[2], box[3], resize);
    return 1;
}

void slotInsert(void* user, const TextTree* tree)
{
    textHostInsertTree(hostOf(user), tree);
}

void slotClear(void* user)
{
    textHostClearEditor(hostOf(user));
}

void slotClose(void* user, int keep)
{
    textHostEndEdit(hostOf(user), keep);
}

void slotCommit(void* user, TextTree* tree)
{
    textHostCommitEdit(hostOf(user), tree);
}

void slotSelection(void* user, int32_t* anchor, int32_t* cursor, int32_t* extra)
{
    // Set beforehand because textHostSelection leaves its outputs alone for a null host.
    int start = 0, end = 0;
    bool atEnd = false;
    textHostSelection(hostOf(user), &start, &end, &atEnd);
    if (anchor)
        *anchor = start;
    if (cursor)
        *cursor = end;
    if (extra)
        *extra = atEnd ? 1 : 0;
}

int slotReflow(double* out, void* user, const TextTree* tree, double width, double height)
{
    return textHostFitZone(hostOf(user), tree, width, height, out);
}

// ---- Tool bar ----------------------------------------------------------------------------------

QToolButton* styleButton(QToolBar* bar, const char* icon, const QString& text)
{
    QToolButton* b = new QToolButton(bar);
    if (icon)
        b->setIcon(QIcon(QString::fromLatin1(icon)));
    // A button without an icon shows its text instead, as the exponent button does.
    if (b->icon().isNull())
        b->setText(text);
    b->setCheckable(true);
    // The buttons toggle independently, so bold and italic can be down together. The alignment
    // buttons are made here too and do not release each other by themselves.
    b->setAutoExclusive(false);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

QLabel* iconLabel(QToolBar* bar, const char* icon)
{
    QLabel* label = new QLabel(bar);
    const QPixmap pixmap(icon ? QString::fromLatin1(icon) : QString());
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}

// A colour button of the tool bar: an instant pop-up whose menu holds a
// picker starting at the colour, both drawn as swatches. The styles belong
// to the view, made after the tool bar so that they outlive it.
QToolButton* colorButton(ViewTextHost* host, const QColor& icon, const QColor& start, Palette** picker)
{
    auto* button = new QToolButton(host->toolBar);
    QPixmap face(16, 16);
    face.fill(icon);
    // The face starts with the icon colour and the picker with the start colour. They differ for
    // the background button, which shows a transparent face while its picker starts at opaque
    // white.
    button->setIcon(QIcon(face));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setCursor(Qt::ArrowCursor);
    auto* menu = new MyColorMenu(button);
    auto* action = new QWidgetAction(menu);
    auto* palette = new Palette(menu);
    palette->setColor(start);
    auto* pickerStyle = new AttributesViewStyle;
    // setStyle does not take ownership of a style, so the parent is what gets it deleted.
    pickerStyle->setParent(host->view);
    palette->setButtonStyle(pickerStyle);
    palette->setMenu(menu);
    action->setDefaultWidget(palette);
    menu->addAction(action);
    button->setMenu(menu);
    auto* buttonStyle = new AttributesViewStyle;
    buttonStyle->setParent(host->view);
    button->setStyle(buttonStyle);
    setTextToolBarSwatch(button, start);
    *picker = palette;
    return button;
}

void buildToolBar(ViewTextHost* host)
{
    // The signals below are connected to the editor and the actions go into the host's two lists,
    // so all three have to exist before this runs.
    FigureTextEdit* editor = host->editor;
    QToolBar* bar = new QToolBar(host->view);
    host->toolBar = bar;
    bar->hide();
    bar->setAutoFillBackground(true);
    bar->setIconSize(QSize(16, 16));

    host->mcqTypeCombo = new QComboBox(bar);
    host->mcqTypeCombo->addItem(WindowShell::text("qcm_single_choice"));
    host->mcqTypeCombo->addItem(WindowShell::text("qcm_multiple_choices"));
    host->mcqTypeCombo->setCursor(Qt::ArrowCursor);
    // activated reports the user's choice alone, so the setCurrentIndex in setTextToolBarMode does
    // not come back as a change of the question type.
    QObject::connect(host->mcqTypeCombo, QOverload<int>::of(&QComboBox::activated), editor,
        &FigureTextEdit::onMcqTypeChanged);
    host->addAnswerButton = new QToolButton(bar);
    host->addAnswerButton->setText(QStringLiteral("+"));
    host->addAnswerButton->setToolTip(WindowShell::text("qcm_add_answer_tooltip"));
    host->addAnswerButton->setCursor(Qt::ArrowCursor);
    QObject::connect(host->addAnswerButton, &QToolButton::clicked, editor, &FigureTextEdit::onMcqAnswerAdded);
    host->removeAnswerButton = new QToolButton(bar);
    host->removeAnswerButton->setText(QStringLiteral("\u2212"));
    host->removeAnswerButton->setCursor(Qt::ArrowCursor);
    QObject::connect(host->removeAnswerButton, &QToolButton::clicked, editor, &FigureTextEdit::onMcqAnswerRemoved);
    // A widget in a QToolBar is shown and hidden through the action that addWidget returns, so the
    // actions are kept rather than the widgets. The separator is among them and disappears with
    // its group.
    host->mcqActions->append(bar->addWidget(host->mcqTypeCombo));
    host->mcqActions->append(bar->addWidget(host->addAnswerButton));
    host->mcqActions->append(bar->addWidget(host->removeAnswerButton));
    host->mcqActions->append(bar->addSeparator());

    host->fontCombo = new QComboBox(bar);
    host->fontCombo->addItems(QFontDatabase().families());
    host->fontCombo->setCursor(Qt::ArrowCursor);
    // As with the type box, the text variant of activated is silent when code changes the current
    // entry.
    QObject::connect(host->fontCombo, &QComboBox::textActivated, editor,
        &FigureTextEdit::onSelectedTextFontChanged);
    bar->addWidget(host->fontCombo);
    host->sizeCombo = new QComboBox(bar);
    host->sizeCombo->addItems(QStringLiteral("8,9,10,12,14,16,18,20,24,28,32,36,40,44,48,54,60,66,72,80,88,96")
                                  .split(QLatin1Char(',')));
    host->sizeCombo->view()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    host->sizeCombo->setCursor(Qt::ArrowCursor);
    QObject::connect(host->sizeCombo, &QComboBox::textActivated, editor,
        &FigureTextEdit::onSelectedTextSizeChanged);
    bar->addWidget(host->sizeCombo);
    bar->addSeparator();

    host->boldButton = styleButton(bar, ":/resources/bitmaps/icons/bold.png", QStringLiteral("B"));
    host->italicButton = styleButton(bar, ":/resources/bitmaps/icons/italic.png", QStringLiteral("I"));
    host->underlineButton = styleButton(bar, ":/resources/bitmaps/icons/underlined.png", QStringLiteral("U"));
    host->exponentButton = styleButton(bar, nullptr, QStringLiteral("x\u00B2"));
    // Unlike clicked, toggled also fires when code changes the checked state, so setChecked on
    // these buttons reaches the editor's handlers as well.
    QObject::connect(host->boldButton, &QToolButton::toggled, editor, &FigureTextEdit::onToggleBold);
    QObject::connect(host->italicButton, &QToolButton::toggled, editor, &FigureTextEdit::onToggleItalic);
    QObject::connect(host->underlineButton, &QToolButton::toggled, editor, &FigureTextEdit::onToggleUnderlined);
    QObject::connect(host->exponentButton, &QToolButton::toggled, editor, &FigureTextEdit::onToggleExponent);
    for (QToolButton* b : { host->boldButton, host->italicButton, host->underlineButton, host->exponentButton })
        bar->addWidget(b);

    // The separator belongs to the alignment group and is hidden together with it for
    // multiple-choice answers.
    host->alignActions->append(bar->addSeparator());
    host->alignLeftButton = styleButton(bar, ":/resources/bitmaps/icons/align_left.png", QStringLiteral("\u2190"));
    host->alignCenterButton
        = styleButton(bar, ":/resources/bitmaps/icons/align_center.png", QStringLiteral("\u2194"));
    host->alignRightButton = styleButton(bar, ":/resources/bitmaps/icons/align_right.png", QStringLiteral("\u2192"));
    QObject::connect(host->alignLeftButton, &QToolButton::toggled, editor, &FigureTextEdit::onSetAlignLeft);
    QObject::connect(host->alignCenterButton, &QToolButton::toggled, editor, &FigureTextEdit::onSetAlignCenter);
    QObject::connect(host->alignRightButton, &QToolButton::toggled, editor, &FigureTextEdit::onSetAlignRight);
    for (QToolButton* b : { host->alignLeftButton, host->alignCenterButton, host->alignRightButton })
        host->alignActions->append(bar->addWidget(b));

    bar->addSeparator();
    host->penLabel = iconLabel(bar, ":/resources/bitmaps/attributes/pen_color.png");
    bar->addWidget(host->penLabel);
    host->textColorButton = colorButton(host, QColor(0, 0, 0, 255), QColor(0, 0, 0, 255), &host->textColorPalette);
    QObject::connect(host->textColorPalette, &Palette::colorChanged, editor, &FigureTextEdit::onColorChanged);
    bar->addWidget(host->textColorButton);
    bar->addSeparator();
    host->highlightLabel = iconLabel(bar, nullptr);
    bar->addWidget(host->highlightLabel);
    // Made without a parent; adding it to the bar hands it over.
    host->filledCheckBox = new QCheckBox();
    QObject::connect(host->filledCheckBox, &QCheckBox::stateChanged, editor, &FigureTextEdit::onFilledStateChanged);
    bar->addWidget(host->filledCheckBox);
    host->backgroundButton
        = colorButton(host, QColor(255, 255, 255, 0), QColor(255, 255, 255, 255), &host->backgroundPalette);
    QObject::connect(host->backgroundPalette, &Palette::colorChanged, editor,
        &FigureTextEdit::onBackgroundColorChanged);
    bar->addWidget(host->backgroundButton);
}

QString styleWordsOf(const TextTree* tree)
{
    // Gives for instance "bold italic", or an empty string for plain text. The editor keeps the
    // words so that textHostCommitEdit can rebuild the markup of an emptied zone.
    QStringList words;
    if (hasRun(tree, RTF_B))
        words << QStringLiteral("bold");
    if (hasRun(tree, RTF_I))
        words << QStringLiteral("italic");
    if (hasRun(tree, RTF_U))
        words << QStringLiteral("underline");
    if (hasRun(tree, RTF_SUP))
        words << QStringLiteral("exponent");
    return words.join(QLatin1Char(' '));
}

// A value whose text is a word (undefined, infinite, too large, a truth)
// is replaced as a whole by what is typed.
bool isValueWord(const QString& text)
{
    // These three are compared with the text of the current interface language, while the truth
    // values below are matched in any letter case.
    for (const char* key : { "number_value_indeterminate", "number_value_infinite", "number_value_big_scalar" })
        if (text == WindowShell::text(key))
            return true;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

bool isDefaultAnswer(const QString& text)
{
    if (text == WindowShell::text("qcm_default_question") || text == QLatin1String("...") || text.trimmed().isEmpty())
        return true;
    // A translation such as "Answer %1." would become the pattern "Answer (\d)(\.)", which accepts
    // "Answer 3." but not "Answer 12.", as it allows one digit. The dots are escaped after the
    // placeholder is replaced, which is harmless because the digit group contains none.
    QString pattern = WindowShell::text("qcm_default_answer");
    pattern.replace(QLatin1String("%1"), QLatin1String("(\\d)"));
    pattern.replace(QLatin1String("."), QLatin1String("(\\.)"));
    return QRegExp(QLatin1Char('^') + pattern + QLatin1Char('$')).exactMatch(text);
}

void setModes(FigureTextEdit* editor, const TextLayout* l)
{
    // The flags stay on the editor until textHostEndEdit calls resetModes. valueLike is built from
    // three of the others and so has to be set after them.
    FigureTextEdit::Modes& m = editor->modes;
    m.zone = l->text_zone;
    m.numericZone = l->text_zone && l->zone_is_number;
    m.note = l->note;
    m.valueText = l->label_of_number;
    m.numerator = l->fraction_numerator;
    m.denominator = l->fraction_denominator;
    m.answer = l->mcq_answer;
    m.cell = l->cell;
    m.valueLike = m.zone || m.valueText || l->glue_on_free_number || l->glue_on_expression || l->glue_on_other || m.cell;
    // The box is copied for fixed texts alone; otherwise the editor's box fields keep their
    // values.
    if (l->fixed_box) {
        editor->boxLeft = l->screen_box[0];
        editor->boxTop = l->screen_box[1];
        editor->boxWidth = l->screen_box[2];
        editor->boxHeight = l->screen_box[3];
    }
}

QColor opaque(const double* rgb)
{
    // Components are cut down, not rounded, so 0.5 gives 127, and values outside 0 to 1 are
    // clamped.
    auto c = [](double v) { return std::max(0, std::min(255, int(v * 255))); };
    return QColor(c(rgb[0]), c(rgb[1]), c(rgb[2]));
}

// The page's foreground colour seen through its transparency over white,
// moved towards the text's own background by that background's alpha.
QColor editorBackground(const ViewTextHost* host, const TextLayout* layout)
{
    const QColor page = host->owner ? host->owner->pageForeground().colour : QColor(Qt::white);
    // An invalid page colour counts as fully transparent, which makes the result white.
    const double a = page.isValid() ? page.alphaF() : 0;
    // Mixing with white, a * page + (1 - a), written in one step: a component of 0.2 at alpha 0.5
    // gives 0.6.
    double c[3] = { a * (page.redF() - 1) + 1, a * (page.greenF() - 1) + 1, a * (page.blueF() - 1) + 1 };
    if (layout && layout->filled) {
        const double t = layout->fill_color[3];
        // Moves each component towards the fill: 0.6 with a fill of 1.0 at alpha 0.25 becomes 0.7,
        // and at alpha 1 the fill replaces the page colour.
        for (int i = 0; i < 3; ++i)
            c[i] += (layout->fill_color[i] - c[i]) * t;
    }
    return opaque(c);
}

}  // namespace

// ---- The host ------------------------------------------------------------------------------------

double screenDpiScale()
{
    // Multiplying by this takes Qt's layout lengths to engine lengths, dividing goes back. At 120
    // dots per inch it is 0.8.
    return 96.0 / screenDpi();
}

ViewTextHost* createTextEditHost(Document* owner, QWidget* view)
{
    ViewTextHost* host = new ViewTextHost();
    host->owner = owner;
    host->view = view;
    TextEditHost& s = host->slots;
    // The slots get this pointer back as their user argument and cast it to the host, so it must
    // be the host itself.
    s.user = host;
    s.draw = slotDraw;
    s.measure = slotMeasure;
    s.index_at = slotIndexAt;
    s.char_rect = slotCharRect;
    s.open_editor = slotOpenEditor;
    s.insert = slotInsert;
    s.prepare_value = slotClear;
    s.close_editor = slotClose;
    s.commit = slotCommit;
    s.selection = slotSelection;
    s.reflow = slotReflow;

    host->editor = new FigureTextEdit(owner, view, host);
    host->editor->hide();
    host->editDocument = new QTextDocument(view);
    host->editDocument->setUndoRedoEnabled(true);
    host->scratchDocument = new QTextDocument(view);
    // The scratch document is refilled for each request, and an undo history of those loads would
    // serve nothing.
    host->scratchDocument->setUndoRedoEnabled(false);
    std::function<bool()> revealed;
    // The function holds the plain owner pointer, so the owner has to outlive the handler. In the
    // player it stays empty and references are not marked.
    if (owner && owner->profile() != DOC_PROFILE_PLAYER)
        revealed = [owner] { return owner->isRevealed(); };
    // Has no parent, so freeTextEditHost deletes it. It is registered on both documents, since a
    // layout draws only the objects it has a handler for.
    host->attachmentHandler = new TextAttachmentHandler(revealed);
    host->attachmentHandler->install(host->editDocument);
    host->attachmentHandler->install(host->scratchDocument);
    host->alignActions = new QList<QAction*>();
    host->mcqActions = new QList<QAction*>();
    // Comes last because it needs the editor and the two action lists.
    buildToolBar(host);
    return host;
}

void freeTextEditHost(ViewTextHost* host)
{
    if (!host)
        return;
    // Releases the record of an edit that is still open; a finished edit has already cleared the
    // pointer. The documents and the tool bar are children of the view and go with it.
    if (host->resize && host->resize->free_fn)
        host->resize->free_fn(host->resize);
    delete host->alignActions;
    delete host->mcqActions;
    delete host->attachmentHandler;
    delete host;
}

void placeTextEditor(ViewTextHost* host)
{
    GraphicView* view = host ? qobject_cast<GraphicView*>(host->view) : nullptr;
    if (!view)
        return;
    // The place is stored in page coordinates, so calling this again after the view's mapping
    // changes puts the editor back over its text.
    const QPointF p = view->pageToView(host->editX, host->editY);
    // Rounds to the nearest pixel with halves going up, for negative values too: -2.5 gives -2.
    const int x = int(std::floor(p.x() + 0.5)), y = int(std::floor(p.y() + 0.5));
    host->editor->move(x, y);
    // The size hint is used because the bar may still be hidden and without its final height. The
    // bar sits directly above the editor.
    host->toolBar->move(x, y - host->toolBar->sizeHint().height());
}

void setTextToolBarMode(ViewTextHost* host, bool mcq, bool removable)
{
    for (QAction* a : *host->mcqActions)
        a->setVisible(mcq);
    if (mcq) {
        // Serves as the index into the type box, so the order in which buildToolBar adds the two
        // entries matters. Without an owner it stays at 0, the single choice.
        int multiple = 0;
        if (host->owner)
            host->owner->isMCQMultiple(&multiple);
        host->mcqTypeCombo->setCurrentIndex(multiple);
        host->removeAnswerButton->setEnabled(removable);
        host->removeAnswerButton->setToolTip(removable ? WindowShell::text("qcm_remove_answer_tooltip") : QString());
    }
    for (QAction* a : *host->alignActions)
        a->setVisible(!mcq);
    host->toolBar->show();
    host->toolBar->adjustSize();
}

void setTextToolBarSwatch(QToolButton* button, const QColor& colour)
{
    if (!button)
        return;
    // A white window tells the swatch style that the button shows one
    // colour (any other stands for several).
    QPalette swatch = button->palette();
    swatch.setBrush(QPalette::Window, QBrush(Qt::white));
    swatch.setBrush(QPalette::Button, QBrush(colour));
    swatch.setBrush(QPalette::Dark, QBrush(Qt::black));
    button->setPalette(swatch);
}

void textHostDrawText(ViewTextHost* host, double x, double y, double w, double, const TextTree* tree, double sx,
    double sy)
{
    if (!host || !hasText(tree) || !host->painter)
        return;
    // Has to be set while drawContents runs, because drawObject reads it there, and is cleared
    // before returning so that later draws get the usual metrics.
    textDashPlaceholder() = std::strcmp(tree->text, "-") == 0;
    loadScratch(host, tree, w, nullptr);
    QPainter* p = host->painter;
    p->save();
    // Moving before scaling keeps x and y in the painter's own units; the scale then affects the
    // text alone.
    p->translate(x, y);
    p->scale(screenDpiScale() * sx, screenDpiScale() * sy);
    host->scratchDocument->drawContents(p);
    p->restore();
    textDashPlaceholder() = false;
}

void textHostMeasureText(ViewTextHost* host, const TextTree* tree, double width, double scale, double* out)
{
    out[0] = out[1] = 0;
    if (!host || !hasText(tree))
        return;
    loadScratch(host, tree, width < 0.1 ? kNoWrapWidth : width, nullptr);
    // The first layout breaks lines at the limit. Narrowing the document to its widest line makes
    // size() report the width in use instead of the limit, and rounding up keeps a line of
    // fractional width from wrapping again.
    host->scratchDocument->setTextWidth(std::ceil(host->scratchDocument->idealWidth()));
    const QSizeF size = host->scratchDocument->size();
    const double k = screenDpiScale() * scale;
    out[0] = size.width() * k;
    out[1] = std::min(size.height(), kNoWrapWidth) * k;
}

int textHostPositionAtPoint(ViewTextHost* host, double w, const TextTree* tree, double px, double py)
{
    if (!host || !hasText(tree))
        return 0;
    const double width = layoutWidth(tree, w);
    TextDocumentMap map;
    loadScratch(host, tree, width, &map);
    const double f = markupAlignmentFactor(tree);
    const double k = screenDpiScale();
    // Undoes the scaling around the anchor. For centred text with a layout width of 200 and k =
    // 0.8, the anchor is at 100 and a point at 60 maps to 100 - 40 / 0.8 = 50. For left-aligned
    // text this is just px / k.
    const QPointF point(f * width - (f * width - px) / k, py / k);
    // An exact hit gives -1 when the point is on no character, and treeIndex passes that on.
    const int p = host->scratchDocument->documentLayout()->hitTest(point, Qt::ExactHit);
    return map.treeIndex(p);
}

void textHostCaretRect(ViewTextHost* host, double w, const TextTree* tree, int n, double* out)
{
    // These values mean that there is no caret and stay in place at each early return below.
    out[0] = out[1] = -1;
    out[2] = out[3] = 0;
    if (!host || !hasText(tree))
        return;
    const double width = layoutWidth(tree, w);
    TextDocumentMap map;
    loadScratch(host, tree, width, &map);
    QTextDocument* doc = host->scratchDocument;
    // Asking for the size makes Qt complete the layout; the block's lines might not exist yet
    // otherwise.
    doc->documentLayout()->documentSize();
    const int position = map.documentPosition(n);
    const QTextBlock block = doc->findBlock(position);
    QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout)
        return;
    // Line functions count from the start of their block, not of the document.
    const int r = position - block.position();
    const QTextLine line = layout->lineForTextPosition(r);
    if (!line.isValid())
        return;
    const QPointF origin = layout->position();
    const double x = origin.x() + line.cursorToX(r);
    // Negative in right-to-left text, where the next cursor place lies to the left, hence the
    // absolute value below.
    const double charWidth = line.cursorToX(r + 1) - line.cursorToX(r);
    const double top = origin.y() + line.y();
    const double f = markupAlignmentFactor(tree);
    const double k = screenDpiScale();
    // The reverse of the mapping in textHostPositionAtPoint: with a width of 200, centred, and k =
    // 0.8, x = 50 goes to 100 - 50 * 0.8 = 60. The two have to change together, or clicks and
    // caret drift apart.
    out[0] = f * width - (f * width - x) * k;
    out[1] = k * top;
    out[2] = k * std::fabs(charWidth);
    out[3] = k * line.height();
}

void textHostLoadEditor(ViewTextHost* host, const TextTree* tree, double x, double y, double w, double h,
    TextEditResize* notify)
{
    FigureTextEdit* editor = host->editor;
    const TextLayout* layout = tree->layout;
    // Set by textHostFitZone while it borrows the editor to size a text. The load then opens no
    // modification, takes no focus, leaves the host's resize record alone and returns before
    // anything is shown.
    const bool measuring = editor->measuring;
    editor->defaultColour = !tree->text;
    DocRecord* record = recordOf(host);
    // A press opens the step its edit ends in; an edit opened otherwise
    // (a key, a double click) opens its own.
    if (!measuring && record && !doc_modification_open(record))
        doc_begin_modification(record, 0);
    editor->maximumWidth = kAutomatic;
    editor->setNormalHighlight();
    const double k = screenDpiScale();
    const bool fixed = layout && layout->fixed_box;
    const bool valueish = layout && (layout->label_of_number || layout->glue_on_free_number || layout->glue_on_expression
                                        || layout->glue_on_other || layout->cell);
    double zoneWidth = 0;
    // A fixed box brings its width, converted to layout units. Other plain text is laid out
    // without wrapping to find its widest line. Empty texts and value texts keep 0.
    if (fixed) {
        zoneWidth = w / k;
    } else if (hasText(tree) && *tree->text && !valueish) {
        loadDocumentFromAttributedText(host->editDocument, tree, true);
        host->editDocument->setTextWidth(-1);
        zoneWidth = host->editDocument->idealWidth();
    }
    loadDocumentFromAttributedText(host->editDocument, tree, true);
    editor->setZoom(viewZoom(host));
    editor->setDocument(host->editDocument);
    // The height is fixed only for a fixed box and otherwise follows the content.
    editor->setZoneSize(zoneWidth, fixed ? h / k : kAutomatic);
    editor->moveCaretToStart();

    const QColor background = editorBackground(host, layout);
    const QColor text = layout ? opaque(layout->pen_color) : QColor(Qt::black);
    editor->setTextColor(text);
    editor->setBackgroundColor(background);
    // Merged into the format at the caret so that typed text gets the pen colour from the start.
    QTextCharFormat current;
    current.setForeground(QBrush(text));
    editor->inner()->mergeCurrentCharFormat(current);

    const QFont font = host->editDocument->defaultFont();
    // An empty document has no characters to carry a font, so the editor's current font has to be
    // set for what is typed first.
    if (!hasText(tree) || !*tree->text) {
        host->editDocument->setModified(false);
        editor->inner()->setCurrentFont(font);
    }
    // Kept for textHostCommitEdit, which needs family, size and style words when the user empties
    // the zone.
    editor->zoneFamily = font.family();
    editor->zoneSize = int(std::lround(font.pointSizeF()));
    editor->zoneStyleMarkup = styleWordsOf(tree);
    if (hasRun(tree, RTF_B) || hasRun(tree, RTF_I) || hasRun(tree, RTF_U)) {
        QTextCharFormat style;
        if (hasRun(tree, RTF_B))
            style.setFontWeight(QFont::Bold);
        if (hasRun(tree, RTF_I))
            style.setFontItalic(true);
        if (hasRun(tree, RTF_U))
            style.setFontUnderline(true);
        editor->inner()->mergeCurrentCharFormat(style);
    }

    // placeTextEditor reads these, so they have to be set before it is called.
    host->editX = int(std::floor(x + 0.5));
    host->editY = int(std::floor(y + 0.5));
    placeTextEditor(host);
    if (!measuring)
        editor->setFocus(Qt::OtherFocusReason);
    editor->fitToText();
    editor->editing = true;
    editor->notify = notify;
    if (!measuring) {
        // A record left over from another edit is released before the new one is taken. If the
        // same record comes in again it must not be freed, as it stays in use.
        if (host->resize && host->resize != notify && host->resize->free_fn)
            host->resize->free_fn(host->resize);
        host->resize = notify;
    }
    editor->lastKeyWasSpace = -1;

    int32_t pageWidth = 0, pageHeight = 0;
    // Lets the text widen to the page's right edge when more than 20 pixels are left. On a page
    // 800 wide an editor at 700 may grow to 100, while one at 790 keeps the automatic limit.
    if (!fixed && record && doc_get_page_size_pixels(record, &pageWidth, &pageHeight) && host->editX + 20 < pageWidth)
        editor->maximumWidth = pageWidth - host->editX;
    // The steps from here on read the editor's modes, so they have to come after this.
    if (layout)
        setModes(editor, layout);
    host->noteEditing = editor->modes.note;
    if (editor->modes.valueText)
        editor->move(editor->x(), int(editor->y() - viewZoom(host) * h * 0.16));

    const QString plain = host->editDocument->toPlainText();
    if (!measuring && layout && !plain.isEmpty()) {
        // The caret goes to the layout's click offset, converted to layout units. The cases below
        // then override it: a value word is selected whole, so typing replaces it, and the default
        // content of a zone or an answer is removed.
        editor->setCaretAt(QPoint(int(layout->click_offset[0] / k), int(layout->click_offset[1] / k)));
        if (editor->modes.valueText && isValueWord(plain))
            editor->selectAll();
        else if ((editor->modes.zone && plain == WindowShell::text("text_zone_default_content"))
            || (editor->modes.answer && isDefaultAnswer(plain)))
            editor->inner()->clear();
    }
    // A width of 0 marks a free text that has none of its own yet; textHostFitZone gives it one on
    // the first fit.
    if (!measuring && !editor->isRTL() && !hasRun(tree, RTF_WR) && !editor->modes.valueLike && !fixed)
        editor->setZoneSize(0, kAutomatic);
    if (measuring)
        return;
    editor->show();
    editor->raise();
    const FigureTextEdit::Modes& m = editor->modes;
    // These texts are edited without the tool bar, which stays as it was.
    if (isPlayer(host) || m.zone || m.note || m.valueText || (layout && layout->glue_on_free_number))
        return;
    setTextToolBarMode(host, m.answer, layout && layout->mcq_check_active);
    QPoint anchor = editor->pos();
    if (m.answer && layout) {
        GraphicView* view = qobject_cast<GraphicView*>(host->view);
        if (view)
            anchor = view->pageToView(layout->mcq_anchor[0], layout->mcq_anchor[1]).toPoint();
    }
    const QSize bar = host->toolBar->sizeHint();
    // Shifts the bar left when it would stick out: 400 wide at 350 in a view of 600, it moves to
    // 200.
    if (host->view && anchor.x() + bar.width() > host->view->width())
        anchor.setX(host->view->width() - bar.width());
    host->toolBar->move(anchor.x(), anchor.y() - bar.height());
    host->toolBar->raise();
}

void textHostInsertTree(ViewTextHost* host, const TextTree* tree)
{
    if (!host || !tree)
        return;
    // The tree is loaded into a document of its own and copied from there as a fragment, which
    // carries the references along with their formats. Soft line ends arrive as hard breaks.
    QTextDocument piece;
    host->attachmentHandler->install(&piece);
    loadDocumentFromAttributedText(&piece, tree, false);
    QTextCursor cursor = host->editor->inner()->textCursor();
    // Makes the insertion and the change of format a single undo step.
    cursor.beginEditBlock();
    QTextCharFormat format = cursor.charFormat();
    // The cursor may sit after a reference: its object data stays there.
    for (int property : { int(TextReferenceBlockProperty), int(TextReferenceNumeratorProperty),
             int(TextReferenceDenominatorProperty), int(QTextFormat::ObjectType) })
        format.clearProperty(property);
    // insertFragment leaves the cursor behind the piece, so the old position is kept to select
    // exactly what came in.
    const int start = cursor.position();
    cursor.insertFragment(QTextDocumentFragment(&piece));
    const int end = cursor.position();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
    cursor.endEditBlock();
    // A selection left on the piece would be replaced by the next key typed.
    cursor.clearSelection();
    host->editor->inner()->setTextCursor(cursor);
    host->editor->setFocus(Qt::OtherFocusReason);
}

void textHostClearEditor(ViewTextHost* host)
{
    if (host)
        host->editor->inner()->clear();
}

void textHostEndEdit(ViewTextHost* host, int)
{
    if (!host)
        return;
    FigureTextEdit* editor = host->editor;
    // Reads the modes, so it has to stay ahead of resetModes.
    if (isPlayer(host) && editor->modes.zone) {
        host->editDocument->clear();
        editor->update();
    }
    // Asked before clearFocus. The view gets the focus only if the editor had it, so that closing
    // an edit does not take it from another widget.
    const bool hadFocus = editor->hasFocus();
    editor->clearFocus();
    editor->hide();
    editor->resetModes();
    host->toolBar->hide();
    host->noteEditing = false;
    // Taken off the editor first, so that no pointer to the record remains there once it is freed
    // below.
    TextEditResize* notify = editor->notify;
    editor->notify = nullptr;
    // After a measuring pass the focus and both documents are left as they are.
    if (!editor->measuring) {
        if (hadFocus && host->view)
            host->view->setFocus(Qt::OtherFocusReason);
        host->editDocument->clear();
        host->scratchDocument->clear();
    }
    // The engine's record of the edit goes with the edit.
    if (notify && notify == host->resize) {
        // Cleared before the call, so that code run by free_fn does not find a dying record in the
        // host.
        host->resize = nullptr;
        if (notify->free_fn)
            notify->free_fn(notify);
    }
}

void textHostCommitEdit(ViewTextHost* host, TextTree* tree)
{
    if (!host || !tree)
        return;
    FigureTextEdit* editor = host->editor;
    if (host->noteEditing) {
        QTextCursor c(host->editDocument);
        c.movePosition(QTextCursor::End);
        // Removes blanks and empty lines at the end of a note; Qt's separator between blocks
        // counts as a space, so lines are joined until a visible character or the start is
        // reached.
        while (c.position() > 0 && host->editDocument->characterAt(c.position() - 1).isSpace())
            c.deletePreviousChar();
    }
    saveDocumentToAttributedText(host->editDocument, tree);
    if ((editor->modes.zone || editor->modes.note) && !hasText(tree) && !editor->zoneFamily.isEmpty()) {
        // An emptied zone keeps its font, size and style for what is
        // typed into it next.
        const QByteArray family = editor->zoneFamily.toUtf8();
        const QByteArray style = editor->zoneStyleMarkup.toUtf8();
        // The markup has empty text, so parsing it leaves the styles with no characters. The
        // string is freed here, and if it could not be made the tree just stays cleared.
        char* markup = rtf_make_markup(family.constData(), style.constData(), editor->zoneSize, "");
        rtf_clear(tree, 1);
        if (markup)
            rtf_parse(tree, markup);
        mem_free(markup);
    }
}

void textHostSelection(ViewTextHost* host, int* start, int* end, bool* atEnd)
{
    if (!host)
        return;
    const QTextCursor c = host->editor->inner()->textCursor();
    // Leaves out the closing separator that characterCount includes, which gives the last position
    // a cursor can take.
    const int length = host->editDocument->characterCount() - 1;
    if (start)
        *start = c.selectionStart();
    if (end)
        *end = c.selectionEnd();
    if (atEnd)
        *atEnd = length == c.selectionStart() || length == c.selectionEnd();
}

int textHostFitZone(ViewTextHost* host, const TextTree* tree, double w, double h, double* out)
{
    if (!out || !host)
        return 0;
    const double k = screenDpiScale();
    // Narrow widths are raised before the conversion: at 120 dots per inch, 20 becomes 37.8 and
    // then about 47.2 layout units.
    w = std::max(w, kOneCentimetre) / k;
    h = h / k;
    FigureTextEdit* editor = host->editor;
    double width = w, height = 0;
    // An open editor is resized on the spot and keeps the focus. With no edit running, the editor
    // is borrowed in measuring mode to lay the tree out and is then closed again.
    if (editor->editing) {
        const int before = editor->width();
        if (editor->zoneWidth() == 0)
            editor->setZoneSize(w, editor->zoneHeight());
        editor->resizeZone(w, h);
        height = editor->contentHeight();
        // Keeps the right edge of a right-to-left text in place: growing from 100 to 130 moves the
        // editor 30 to the left.
        if (tree && tree->layout && tree->layout->right_to_left)
            editor->move(editor->x() - (editor->width() - before), editor->y());
        editor->setFocus(Qt::OtherFocusReason);
        doc_mark_view_dirty(recordOf(host));
    } else if (tree) {
        const bool wasMeasuring = editor->measuring;
        TextEditResize* kept = editor->notify;
        // Has to hold from the load until after textHostEndEdit, both of which behave differently
        // under it. The old value goes back afterwards, as does notify, which the end of the edit
        // sets to null.
        editor->measuring = true;
        // Multiplied by k again because the loader takes engine units and divides by it.
        textHostLoadEditor(host, tree, 0, 0, w * k, h * k, nullptr);
        // The load uses the width only for a fixed box, so the size asked for is set here for the
        // other texts.
        editor->setZoneSize(w, h);
        editor->resizeZone(w, h);
        // Content that cannot wrap any narrower makes the zone wider than requested.
        width = std::max(w, editor->idealWidth());
        height = editor->contentHeight();
        textHostEndEdit(host, 1);
        editor->measuring = wasMeasuring;
        editor->notify = kept;
    }
    out[0] = width * k;
    out[1] = height * k;
    return 1;
}
