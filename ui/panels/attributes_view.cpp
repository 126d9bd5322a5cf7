/*
 * Shows the style values that the document reports and sends the user's changes back to it. Both
 * ways use a StyleAttribute record: ask() fills in a code and reads the answer through query(),
 * while the slots add a value and pass the record to send(). updateView() resets the controls,
 * then the show methods fill those that have an answer. Setting a control can fire the same
 * signals as the user does, so m_updating is raised during a refresh and the slots concerned
 * return early. showEvent() and hideEvent() connect and disconnect the refresh on selection, tool
 * and value changes.
 */
#include "ui/panels/attributes_view.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>
#include <cstring>

#include "document/vkd_doc.h"
#include "ui/panels/attributes_view_style.h"
#include "ui/panels/palette.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/window_shell.h"

namespace {

// Flags of a StyleAttribute answer.
constexpr uint32_t kPresent = STYLE_STATE_CHANGEABLE;
// Set when the answer holds one value to show. A present answer without it is shown as mixed: a
// partly checked box, numbers in grey, or no button checked.
constexpr uint32_t kSingle = STYLE_STATE_COMMON;

constexpr int kTextZoneTool = 127;
constexpr int kTextNoteTool = 128;

// Split at the commas into the entries of the size box. showTextAttributes() looks a size up by
// its exact decimal text, so 12 finds its entry, while 11 has none and leaves the box blank.
const char* const kFontSizes = "8,9,10,12,14,16,18,20,24,28,32,36,40,44,48,54,60,66,72,80,88,96";

// Point shapes by value 1 to 8, with their buttons and icons.
struct ShapeButton {
    // The button's object name, which has to match the slot: connectSlotsByName() ties
    // pointDitButton to on_pointDitButton_clicked().
    const char* name;
    const char* icon;
};
const ShapeButton kPointButtons[8] = {{"pointDitButton", ":/resources/bitmaps/point_dit.png"}, {"pointDilButton", ":/resources/bitmaps/point_dil.png"},
    {"pointVctButton", ":/resources/bitmaps/point_vct.png"}, {"pointVclButton", ":/resources/bitmaps/point_vcl.png"}, {"pointDctButton", ":/resources/bitmaps/point_dct.png"},
    {"pointDclButton", ":/resources/bitmaps/point_dcl.png"}, {"pointSqtButton", ":/resources/bitmaps/point_sqt.png"}, {"pointSqlButton", ":/resources/bitmaps/point_sql.png"}};
// The row's order of the point buttons, as values.
const int kPointRowOrder[8] = {2, 1, 8, 7, 6, 5, 4, 3};
const ShapeButton kStrokeButtons[3] = {
    {"stroke1Button", ":/resources/bitmaps/stroke_1.png"}, {"stroke2Button", ":/resources/bitmaps/stroke_2.png"}, {"stroke3Button", ":/resources/bitmaps/stroke_3.png"}};
// Listed by arrow value, from 0: the slots send that index, and showStyleAttributes() uses an
// answer of 0 to 3 directly as the index. With the entries reordered, the wrong button would be
// checked.
const ShapeButton kArrowButtons[4] = {{"arrowNonButton", ":/resources/bitmaps/arrow_undef.png"}, {"arrowTriButton", ":/resources/bitmaps/arrow_triangular.png"},
    {"arrowCirButton", ":/resources/bitmaps/arrow_concave_circular.png"}, {"arrowStrButton", ":/resources/bitmaps/arrow_concave_straight.png"}};

QString text(const char* key)
{
    return WindowShell::text(key);
}

QFrame* newFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(0);
    return frame;
}

QHBoxLayout* newRow(QWidget* parent, int spacing)
{
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QLabel* newPictureLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QToolButton* newIconButton(QWidget* parent, const char* name, const QString& icon, bool exclusive)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(icon));
    button->setCheckable(true);
    // Auto-exclusive buttons are grouped by their parent widget, so the point, stroke and arrow
    // buttons each need a frame of their own. The text buttons share one group box and pass false,
    // so bold and italic can be on together.
    button->setAutoExclusive(exclusive);
    button->setAutoRaise(true);
    return button;
}

QGroupBox* newGroup(QWidget* parent, const char* name)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

void setWidth53(QWidget* w)
{
    w->setFixedWidth(53);
}

// The swatch palette of one colour, or of several.
void setSwatch(QPalette* palette, bool single, const QColor& colour)
{
    palette->setBrush(QPalette::Window, QBrush(single ? QColor(Qt::white) : QColor(Qt::black)));
    // With several colours the Button and Dark brushes stay as the caller's palette had them.
    // After resetControls() the Button brush is then the half-transparent grey of an unknown
    // colour, and the Window brush turns black.
    if (single) {
        palette->setBrush(QPalette::Button, QBrush(colour));
        palette->setBrush(QPalette::Dark, QBrush(Qt::black));
    }
}

// Unchecks every button of an auto-exclusive group, which the group itself
// never allows.
void clearExclusiveGroup(QToolButton* any)
{
    // Checking one member first makes the group uncheck whichever other was on, so any member will
    // do. With exclusivity off that last button can be unchecked as well, and then the group rule
    // is put back. These calls fire toggled but not clicked, so the slots that send a shape do not
    // run.
    any->setChecked(true);
    any->setAutoExclusive(false);
    any->setChecked(false);
    any->setAutoExclusive(true);
}

int roundHalfAway(double v)
{
    // Rounds to the nearest whole number with halves away from zero: 2.5 gives 3 and -2.5 gives
    // -3. A plain cast would cut 2.9 down to 2.
    return static_cast<int>(std::lround(v));
}

} // namespace

// Pointers to the panel's widgets, filled in by buildForm(). The widgets belong to their Qt
// parents, so deleting the Form frees the pointers alone.
struct AttributesView::Form {
    QVBoxLayout* vboxLayout = nullptr;
    QGroupBox* colorsGroupBox = nullptr;
    QFrame* penColorFrame = nullptr;
    QLabel* penColorLabel = nullptr;
    QToolButton* penColorButton = nullptr;
    QFrame* fillColorFrame = nullptr;
    QLabel* fillColorLabel = nullptr;
    QToolButton* fillColorButton = nullptr;
    QCheckBox* filledCheckBox = nullptr;
    QGroupBox* styleGroupBox = nullptr;
    QFrame* pointStyleFrame = nullptr;
    QFrame* strokeStyleFrame = nullptr;
    QFrame* arrowStyleFrame = nullptr;
    QToolButton* pointButtons[8] = {};  // by value - 1
    QToolButton* strokeButtons[3] = {};
    QToolButton* arrowButtons[4] = {};
    QGroupBox* animGroupBox = nullptr;
    QFrame* animFrame = nullptr;
    QLabel* pointAnimLabel = nullptr;
    QCheckBox* animCheckBox = nullptr;
    QFrame* animSpeedFrame = nullptr;
    QSlider* animSlider = nullptr;
    QLabel* animLabel = nullptr;
    QFrame* timerFrame = nullptr;
    QLabel* timerAnimLabel = nullptr;
    QCheckBox* timerCheckBox = nullptr;
    QGroupBox* textsGroupBox = nullptr;
    QComboBox* textFontComboBox = nullptr;
    QComboBox* textSizeComboBox = nullptr;
    QToolButton* boldButton = nullptr;
    QToolButton* italicButton = nullptr;
    QToolButton* underlineButton = nullptr;
    QToolButton* alignLeftButton = nullptr;
    QToolButton* alignCenterButton = nullptr;
    QToolButton* alignRightButton = nullptr;
    QToolButton* alignJustifyButton = nullptr;
    QToolButton* rtlButton = nullptr;
    QGroupBox* slidersGroupBox = nullptr;
    QLabel* sliderMinMaxLabel = nullptr;
    QDoubleSpinBox* sliderMinSpinBox = nullptr;
    QDoubleSpinBox* sliderMaxSpinBox = nullptr;
    QLabel* sliderTicksLabel = nullptr;
    QSpinBox* sliderTicksSpinBox = nullptr;
    QCheckBox* sliderDiscreteCheckBox = nullptr;
    QGroupBox* dataviewsGroupBox = nullptr;
    QLabel* dataviewMinMaxLabel = nullptr;
    QCheckBox* dataviewFreeCheckBox = nullptr;
    QSpinBox* dataviewMinSpinBox = nullptr;
    QSpinBox* dataviewMaxSpinBox = nullptr;
};

AttributesView::AttributesView(QWidget* parent, Document* document, MainWindow* window)
    : QWidget(parent)
    , m_form(new Form)
    , m_document(document)
    , m_mainWindow(window)
    , m_style(new AttributesViewStyle)
{
    setObjectName(QStringLiteral("attributesView"));
    buildForm();
    setFocusPolicy(Qt::NoFocus);
    Form& f = *m_form;

    const struct {
        QLabel* label;
        const char* picture;
    } pictures[] = {{f.penColorLabel, ":/resources/bitmaps/attributes/pen_color.png"}, {f.fillColorLabel, ":/resources/bitmaps/attributes/fill_color.png"},
        {f.pointAnimLabel, ":/resources/bitmaps/attributes/animation_point.png"}, {f.timerAnimLabel, ":/resources/bitmaps/attributes/animation_timer.png"},
        {f.sliderMinMaxLabel, ":/resources/bitmaps/attributes/slider_minmax.png"}, {f.sliderTicksLabel, ":/resources/bitmaps/attributes/slider_ticks.png"},
        {f.dataviewMinMaxLabel, ":/resources/bitmaps/attributes/data_minmax.png"}};
    for (const auto& p : pictures) {
        p.label->setText(QString());
        p.label->setPixmap(QPixmap(QLatin1String(p.picture))
                               .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    // A style set on a widget is not passed on to its children, so the two colour buttons are
    // listed beside their group box. setStyle() takes no ownership either; the one m_style serves
    // them all and is deleted in the destructor.
    for (QWidget* w : std::initializer_list<QWidget*>{f.styleGroupBox, f.animGroupBox, f.colorsGroupBox,
             f.penColorButton, f.fillColorButton, f.textsGroupBox, f.slidersGroupBox, f.dataviewsGroupBox})
        w->setStyle(m_style);

    if (m_document) {
        connect(f.animSlider, &QSlider::sliderPressed, m_document, QOverload<>::of(&Document::createUndoPoint));
        connect(f.animSlider, &QSlider::sliderReleased, m_document, &Document::registerUndoPoint);
    }
    m_penPalette = hostPicker(f.penColorButton, &AttributesView::onPenColorChanged);
    m_fillPalette = hostPicker(f.fillColorButton, &AttributesView::onFillColorChanged);
    m_penMenu = f.penColorButton->menu();
    m_fillMenu = f.fillColorButton->menu();

    if (WindowShell* shell = WindowShell::instance())
        f.textFontComboBox->addItems(shell->fontFamilies());
    // The first item added to an empty combo box becomes the current one; -1 leaves the box blank
    // until a font is known.
    f.textFontComboBox->setCurrentIndex(-1);
    f.textSizeComboBox->view()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    f.textSizeComboBox->addItems(QString::fromLatin1(kFontSizes).split(QLatin1Char(',')));
    f.textSizeComboBox->setEditable(false);
    f.textSizeComboBox->setCurrentIndex(-1);

    // toggled also fires when a refresh calls setChecked(), unlike clicked, so the slots of these
    // eight buttons test m_updating before they send.
    connect(f.boldButton, &QToolButton::toggled, this, &AttributesView::onToggleBold);
    connect(f.italicButton, &QToolButton::toggled, this, &AttributesView::onToggleItalic);
    connect(f.underlineButton, &QToolButton::toggled, this, &AttributesView::onToggleUnderline);
    connect(f.rtlButton, &QToolButton::toggled, this, &AttributesView::onToggleRTL);
    connect(f.alignLeftButton, &QToolButton::toggled, this, &AttributesView::onSetAlignLeft);
    connect(f.alignRightButton, &QToolButton::toggled, this, &AttributesView::onSetAlignRight);
    connect(f.alignCenterButton, &QToolButton::toggled, this, &AttributesView::onSetAlignCenter);
    connect(f.alignJustifyButton, &QToolButton::toggled, this, &AttributesView::onSetAlignJustify);

    m_normalPalette = palette();
    m_greyPalette = m_normalPalette;
    // The palette for number boxes whose objects differ in value. HighlightedText is grey as well,
    // so that the number keeps its colour while it is selected.
    m_greyPalette.setColor(QPalette::Active, QPalette::Text, Qt::gray);
    m_greyPalette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::gray);

    retranslate();
    if (WindowShell* shell = WindowShell::instance())
        connect(shell->notifier(), &ShellNotifier::languageChanged, this, &AttributesView::onLanguageChanged);
    if (m_document)
        connect(m_document, &Document::profileChanged, this, &AttributesView::onProfileChanged);
    // textActivated fires for a choice by the user and not for setCurrentIndex(), so filling the
    // box in a refresh does not reach this slot.
    connect(f.textSizeComboBox, &QComboBox::textActivated, this,
        &AttributesView::onSelectedTextSizeChanged);
    connect(f.textFontComboBox, &QComboBox::textActivated, this,
        &AttributesView::onSelectedTextFontChanged);
    // Ties the on_ slots to children by object name: a child named animSlider and its signal
    // valueChanged find on_animSlider_valueChanged(). It has to run after buildForm() has named
    // the widgets, and a widget renamed there loses its slot.
    QMetaObject::connectSlotsByName(this);
    m_updating = false;
}

// The widgets go before the style they are drawn with.
AttributesView::~AttributesView()
{
    for (QObject* child : children())
        if (child->isWidgetType())
            delete child;
    delete m_style;
    delete m_form;
}

void AttributesView::buildForm()
{
    Form& f = *m_form;
    resize(506, 598);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMaximumSize(2000, 2000);
    setContextMenuPolicy(Qt::PreventContextMenu);
    f.vboxLayout = new QVBoxLayout(this);
    f.vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    f.vboxLayout->setSpacing(3);
    f.vboxLayout->setContentsMargins(3, 3, 3, 3);

    // Colours.
    f.colorsGroupBox = newGroup(this, "colorsGroupBox");
    auto* colours = new QVBoxLayout(f.colorsGroupBox);
    colours->setObjectName(QStringLiteral("verticalLayout_4"));
    colours->setSpacing(3);
    colours->setContentsMargins(3, 3, 3, 6);
    // Builds the picture and the button of one colour in a frame, hands the two back through label
    // and button and returns the frame. InstantPopup makes a click open the picker's menu at once,
    // so the button needs no click slot.
    const auto colourFrame = [&](const char* frameName, const char* labelName, const char* buttonName, QLabel** label,
                                 QToolButton** button) {
        QFrame* frame = newFrame(f.colorsGroupBox, frameName);
        QHBoxLayout* row = newRow(frame, 3);
        *label = newPictureLabel(frame, labelName);
        row->addWidget(*label);
        *button = new QToolButton(frame);
        (*button)->setObjectName(QLatin1String(buttonName));
        (*button)->setAutoFillBackground(true);
        (*button)->setPopupMode(QToolButton::InstantPopup);
        row->addWidget(*button);
        row->addStretch();
        return frame;
    };
    f.penColorFrame = colourFrame("penColorFrame", "penColorLabel", "penColorButton", &f.penColorLabel, &f.penColorButton);
    colours->addWidget(f.penColorFrame);
    auto* fillRow = new QHBoxLayout;
    fillRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    fillRow->setSpacing(9);
    f.fillColorFrame
        = colourFrame("fillColorFrame", "fillColorLabel", "fillColorButton", &f.fillColorLabel, &f.fillColorButton);
    fillRow->addWidget(f.fillColorFrame);
    f.filledCheckBox = new QCheckBox(f.colorsGroupBox);
    f.filledCheckBox->setObjectName(QStringLiteral("filledCheckBox"));
    // Three states let showFilled() mark objects that differ. They also change what clicks do: the
    // box goes from unchecked to partly checked to checked and round again, so the first click on
    // an unchecked box leaves it partly checked, which the slot sends as 1.
    f.filledCheckBox->setTristate(true);
    fillRow->addWidget(f.filledCheckBox);
    fillRow->addSpacing(40);
    fillRow->addStretch();
    colours->addLayout(fillRow);
    f.vboxLayout->addWidget(f.colorsGroupBox);

    // Style.
    f.styleGroupBox = newGroup(this, "styleGroupBox");
    auto* style = new QVBoxLayout(f.styleGroupBox);
    style->setSpacing(3);
    style->setContentsMargins(3, 3, 3, 3);
    f.pointStyleFrame = newFrame(f.styleGroupBox, "pointStyleFrame");
    QHBoxLayout* points = newRow(f.pointStyleFrame, 0);
    // The buttons are stored by value and placed by kPointRowOrder: the first value is 2, so
    // pointDilButton goes into pointButtons[1] and comes first in the row.
    for (int value : kPointRowOrder) {
        const ShapeButton& b = kPointButtons[value - 1];
        f.pointButtons[value - 1] = newIconButton(f.pointStyleFrame, b.name,
            QLatin1String(b.icon), true);
        points->addWidget(f.pointButtons[value - 1]);
    }
    points->addStretch();
    style->addWidget(f.pointStyleFrame);
    f.strokeStyleFrame = newFrame(f.styleGroupBox, "strokeStyleFrame");
    QHBoxLayout* strokes = newRow(f.strokeStyleFrame, 0);
    for (int i = 0; i < 3; ++i) {
        f.strokeButtons[i] = newIconButton(f.strokeStyleFrame, kStrokeButtons[i].name,
            QLatin1String(kStrokeButtons[i].icon), true);
        strokes->addWidget(f.strokeButtons[i]);
    }
    strokes->addStretch();
    style->addWidget(f.strokeStyleFrame);
    f.arrowStyleFrame = newFrame(f.styleGroupBox, "arrowStyleFrame");
    // The arrow buttons are placed by setGeometry() and not by a layout, so the frame gets no
    // height from them and could collapse in the column without this minimum.
    f.arrowStyleFrame->setMinimumHeight(22);
    const int arrowX[4] = {0, 23, 46, 70};
    for (int i = 0; i < 4; ++i) {
        f.arrowButtons[i] = newIconButton(f.arrowStyleFrame, kArrowButtons[i].name,
            QLatin1String(kArrowButtons[i].icon), true);
        f.arrowButtons[i]->setGeometry(arrowX[i], 0, 23, 22);
    }
    style->addWidget(f.arrowStyleFrame);

    // Animation.
    f.animGroupBox = newGroup(this, "animGroupBox");
    auto* anim = new QVBoxLayout(f.animGroupBox);
    anim->setSpacing(0);
    anim->setContentsMargins(3, 3, 3, 3);
    auto* animRow = new QHBoxLayout;
    animRow->setSpacing(0);
    f.animFrame = newFrame(f.animGroupBox, "animFrame");
    QHBoxLayout* animFrameRow = newRow(f.animFrame, 3);
    f.pointAnimLabel = newPictureLabel(f.animFrame, "pointAnimLabel");
    animFrameRow->addWidget(f.pointAnimLabel);
    f.animCheckBox = new QCheckBox(f.animFrame);
    f.animCheckBox->setObjectName(QStringLiteral("animCheckBox"));
    f.animCheckBox->setTristate(true);
    animFrameRow->addWidget(f.animCheckBox);
    animRow->addWidget(f.animFrame);
    f.animSpeedFrame = newFrame(f.animGroupBox, "animSpeedFrame");
    QHBoxLayout* speedRow = newRow(f.animSpeedFrame, 0);
    f.animSlider = new QSlider(Qt::Horizontal, f.animSpeedFrame);
    f.animSlider->setObjectName(QStringLiteral("animSlider"));
    // The slider counts tenths of the shown cm/s: -100 to 100 stands for -10.0 to 10.0. With an
    // interval of 100 the tick marks fall at the two ends and at zero.
    f.animSlider->setRange(-100, 100);
    f.animSlider->setTickPosition(QSlider::TicksBelow);
    f.animSlider->setTickInterval(100);
    f.animSlider->setMinimumWidth(110);
    f.animSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    speedRow->addWidget(f.animSlider);
    f.animLabel = new QLabel(QStringLiteral("0 cm/s"), f.animSpeedFrame);
    f.animLabel->setObjectName(QStringLiteral("animLabel"));
    f.animLabel->setMinimumWidth(52);
    f.animLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    f.animLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    speedRow->addWidget(f.animLabel);
    animRow->addWidget(f.animSpeedFrame);
    anim->addLayout(animRow);
    f.timerFrame = newFrame(f.animGroupBox, "timerFrame");
    QHBoxLayout* timerRow = newRow(f.timerFrame, 3);
    f.timerAnimLabel = newPictureLabel(f.timerFrame, "timerAnimLabel");
    timerRow->addWidget(f.timerAnimLabel);
    f.timerCheckBox = new QCheckBox(f.timerFrame);
    f.timerCheckBox->setObjectName(QStringLiteral("timerCheckBox"));
    timerRow->addWidget(f.timerCheckBox);
    timerRow->addStretch();
    anim->addWidget(f.timerFrame);

    // Texts.
    f.textsGroupBox = newGroup(this, "textsGroupBox");
    f.textsGroupBox->setFocusPolicy(Qt::NoFocus);
    auto* texts = new QVBoxLayout(f.textsGroupBox);
    texts->setSpacing(3);
    texts->setContentsMargins(3, 3, 3, 3);
    auto* fontRow = new QHBoxLayout;
    fontRow->setSpacing(3);
    f.textFontComboBox = new QComboBox(f.textsGroupBox);
    f.textFontComboBox->setObjectName(QStringLiteral("textFontComboBox"));
    f.textFontComboBox->setFocusPolicy(Qt::WheelFocus);
    fontRow->addWidget(f.textFontComboBox);
    f.textSizeComboBox = new QComboBox(f.textsGroupBox);
    f.textSizeComboBox->setObjectName(QStringLiteral("textSizeComboBox"));
    f.textSizeComboBox->setFocusPolicy(Qt::WheelFocus);
    fontRow->addWidget(f.textSizeComboBox);
    fontRow->addStretch();
    texts->addLayout(fontRow);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->setContentsMargins(3, 0, 0, 0);
    // None of these buttons is auto-exclusive, the alignment ones included; showTextAttributes()
    // unchecks the alignment buttons itself before it checks one.
    const auto textButton = [&](const char* name, const char* icon) {
        QToolButton* b = newIconButton(f.textsGroupBox, name, QLatin1String(icon), false);
        buttonRow->addWidget(b);
        return b;
    };
    f.boldButton = textButton("boldButton", ":/resources/bitmaps/icons/bold.png");
    f.italicButton = textButton("italicButton", ":/resources/bitmaps/icons/italic.png");
    f.underlineButton = textButton("underlineButton", ":/resources/bitmaps/icons/underlined.png");
    f.alignLeftButton = textButton("alignLeftButton", ":/resources/bitmaps/icons/align_left.png");
    f.alignCenterButton = textButton("alignCenterButton", ":/resources/bitmaps/icons/align_center.png");
    f.alignRightButton = textButton("alignRightButton", ":/resources/bitmaps/icons/align_right.png");
    f.alignJustifyButton = textButton("alignJustifyButton", ":/resources/bitmaps/icons/align_justify.png");
    f.rtlButton = textButton("rtlButton", ":/resources/bitmaps/icons/rtl.png");
    buttonRow->addStretch();
    texts->addLayout(buttonRow);
    texts->addStretch();

    // Sliders.
    f.slidersGroupBox = newGroup(this, "slidersGroupBox");
    auto* sliders = new QGridLayout(f.slidersGroupBox);
    sliders->setSpacing(6);
    sliders->setContentsMargins(3, 3, 3, 3);
    f.sliderMinMaxLabel = newPictureLabel(f.slidersGroupBox, "sliderMinMaxLabel");
    sliders->addWidget(f.sliderMinMaxLabel, 0, 0);
    // A QDoubleSpinBox has two decimals unless told otherwise, so a bound of 0.126 is shown as
    // 0.13, and the rounded number is what applySliderRange() reads back. Numbers beyond 9999
    // either way are clamped.
    const auto realBox = [&](const char* name) {
        auto* box = new QDoubleSpinBox(f.slidersGroupBox);
        box->setObjectName(QLatin1String(name));
        box->setRange(-9999, 9999);
        setWidth53(box);
        return box;
    };
    f.sliderMinSpinBox = realBox("sliderMinSpinBox");
    sliders->addWidget(f.sliderMinSpinBox, 0, 1);
    f.sliderMaxSpinBox = realBox("sliderMaxSpinBox");
    sliders->addWidget(f.sliderMaxSpinBox, 0, 2);
    f.sliderTicksLabel = newPictureLabel(f.slidersGroupBox, "sliderTicksLabel");
    sliders->addWidget(f.sliderTicksLabel, 1, 0);
    f.sliderTicksSpinBox = new QSpinBox(f.slidersGroupBox);
    f.sliderTicksSpinBox->setObjectName(QStringLiteral("sliderTicksSpinBox"));
    f.sliderTicksSpinBox->setRange(2, 9999);
    f.sliderTicksSpinBox->setValue(11);
    setWidth53(f.sliderTicksSpinBox);
    sliders->addWidget(f.sliderTicksSpinBox, 1, 1);
    f.sliderDiscreteCheckBox = new QCheckBox(f.slidersGroupBox);
    f.sliderDiscreteCheckBox->setObjectName(QStringLiteral("sliderDiscreteCheckBox"));
    sliders->addWidget(f.sliderDiscreteCheckBox, 1, 2, 1, 3);

    // Data views.
    f.dataviewsGroupBox = newGroup(this, "dataviewsGroupBox");
    auto* views = new QGridLayout(f.dataviewsGroupBox);
    views->setSpacing(6);
    views->setContentsMargins(3, 3, 3, 3);
    f.dataviewMinMaxLabel = newPictureLabel(f.dataviewsGroupBox, "dataviewMinMaxLabel");
    views->addWidget(f.dataviewMinMaxLabel, 0, 0);
    f.dataviewFreeCheckBox = new QCheckBox(f.dataviewsGroupBox);
    f.dataviewFreeCheckBox->setObjectName(QStringLiteral("dataviewFreeCheckBox"));
    views->addWidget(f.dataviewFreeCheckBox, 0, 1);
    const auto intBox = [&](const char* name) {
        auto* box = new QSpinBox(f.dataviewsGroupBox);
        box->setObjectName(QLatin1String(name));
        box->setRange(-9999, 9999);
        setWidth53(box);
        return box;
    };
    f.dataviewMinSpinBox = intBox("dataviewMinSpinBox");
    views->addWidget(f.dataviewMinSpinBox, 0, 2);
    f.dataviewMaxSpinBox = intBox("dataviewMaxSpinBox");
    views->addWidget(f.dataviewMaxSpinBox, 0, 3);

    for (QGroupBox* box : {f.colorsGroupBox, f.styleGroupBox, f.animGroupBox, f.textsGroupBox, f.slidersGroupBox,
             f.dataviewsGroupBox})
        f.vboxLayout->addWidget(box);
    f.vboxLayout->addStretch();
    setTabOrder(f.animGroupBox, f.styleGroupBox);
}

// Looks up the titles, check box texts and tooltips by key and changes no value, so it can run
// again at each language change. The widgets must exist by then.
void AttributesView::retranslate()
{
    Form& f = *m_form;
    setWindowTitle(text("panel_attributes"));
    f.colorsGroupBox->setTitle(text("panel_attributes_color"));
    f.penColorLabel->setToolTip(text("panel_attributes_color_pen_tooltip"));
    f.penColorButton->setToolTip(text("panel_attributes_color_pen_tooltip"));
    f.fillColorLabel->setToolTip(text("panel_attributes_color_fill_tooltip"));
    f.fillColorButton->setToolTip(text("panel_attributes_color_fill_tooltip"));
    f.filledCheckBox->setText(text("panel_attributes_color_filled"));
    f.styleGroupBox->setTitle(text("panel_attributes_style"));
    f.animGroupBox->setTitle(text("panel_attributes_animation"));
    f.pointAnimLabel->setToolTip(text("panel_attributes_animation_point"));
    f.animCheckBox->setToolTip(text("panel_attributes_animation_point_tooltip"));
    f.animSlider->setToolTip(text("panel_attributes_animation_speed_tooltip"));
    f.timerAnimLabel->setToolTip(text("panel_attributes_animation_timer"));
    f.timerCheckBox->setToolTip(text("panel_attributes_animation_timer_tooltip"));
    f.textsGroupBox->setTitle(text("panel_attributes_text"));
    f.slidersGroupBox->setTitle(text("panel_attributes_slider"));
    f.sliderMinMaxLabel->setToolTip(text("panel_attributes_slider_minmax"));
    f.sliderMinSpinBox->setToolTip(text("panel_attributes_slider_min_tooltip"));
    f.sliderMaxSpinBox->setToolTip(text("panel_attributes_slider_max_tooltip"));
    f.sliderTicksLabel->setToolTip(text("panel_attributes_slider_ticks"));
    f.sliderTicksSpinBox->setToolTip(text("panel_attributes_slider_ticks_number_tooltip"));
    f.sliderDiscreteCheckBox->setText(text("panel_attributes_slider_discrete"));
    f.dataviewsGroupBox->setTitle(text("panel_attributes_dataview"));
    f.dataviewMinMaxLabel->setToolTip(text("panel_attributes_dataview_minmax"));
    f.dataviewFreeCheckBox->setText(text("panel_attributes_dataview_free"));
    f.dataviewMinSpinBox->setToolTip(text("panel_attributes_dataview_min_tooltip"));
    f.dataviewMaxSpinBox->setToolTip(text("panel_attributes_dataview_max_tooltip"));
}

// Puts a Palette into the button's popup menu: the menu holds a QWidgetAction whose default widget
// is the picker. The menu is a child of this panel because the button's setMenu() takes no
// ownership. The changed argument is the slot that sends the colour; the start and finish signals
// go to the document, so that the colours of one choice can be sent without undo steps of their
// own.
Palette* AttributesView::hostPicker(QToolButton* button, void (AttributesView::*changed)(const QColor&))
{
    auto* menu = new QMenu(this);
    auto* action = new QWidgetAction(menu);
    auto* palette = new Palette(menu);
    palette->setButtonStyle(m_style);
    connect(palette, &Palette::colorChanged, this, changed);
    if (m_document) {
        connect(palette, &Palette::colorChangeStarted, m_document, &Document::onColorChangedStarted);
        connect(palette, &Palette::colorChangeFinished, m_document, &Document::onColorChangedStopped);
    }
    action->setDefaultWidget(palette);
    menu->addAction(action);
    palette->setMenu(menu);
    button->setMenu(menu);
    return palette;
}

// ---- Sending changes ----------------------------------------------------------------------

bool AttributesView::send(StyleAttribute& attribute, bool undo)
{
    // Without a document nothing is sent and the result is false; the slots here do not look at
    // it.
    return m_document && m_document->applyStyleChange(attribute, undo);
}

bool AttributesView::sendInteger(int code, int value, bool undo)
{
    StyleAttribute a;
    // Cleared as a whole, so the fields that this kind of value does not use go out as zero.
    std::memset(&a, 0, sizeof a);
    a.code = code;
    a.value_kind = STYLE_VALUE_INTEGER;
    a.integer = value;
    return send(a, undo);
}

void AttributesView::on_sliderDiscreteCheckBox_clicked(bool checked)
{
    if (!m_updating)
        sendInteger(STYLE_CODE_SLIDER_DISCRETE, checked ? 1 : 0);
}

// editingFinished fires on Return and when the box loses focus, also with the number unchanged,
// and not for the setValue() of a refresh. So leaving the box sends its number again.
void AttributesView::on_sliderTicksSpinBox_editingFinished()
{
    if (!m_updating)
        sendInteger(STYLE_CODE_SLIDER_TICKS, m_form->sliderTicksSpinBox->value());
}

void AttributesView::on_sliderMaxSpinBox_editingFinished()
{
    if (!m_updating)
        applySliderRange();
}

void AttributesView::on_sliderMinSpinBox_editingFinished()
{
    if (!m_updating)
        applySliderRange();
}

void AttributesView::on_dataviewFreeCheckBox_clicked(bool checked)
{
    // The two bounds keep their enabled state here; showDataViewAttributes() sets it from the
    // document's answer at the next refresh.
    if (!m_updating)
        sendInteger(STYLE_CODE_CHART_SETTING, checked ? 1 : 0);
}

void AttributesView::on_dataviewMinSpinBox_editingFinished()
{
    if (!m_updating)
        applyDataViewRange();
}

void AttributesView::on_dataviewMaxSpinBox_editingFinished()
{
    if (!m_updating)
        applyDataViewRange();
}

// Both bounds go out together, whichever box was left. A low above the high is dropped and the
// boxes keep their numbers; equal bounds pass. Say the range 0 to 10 is to become 20 to 30, low
// first: 20 is above 10, so nothing is sent, and once the high is 30 both go out at once.
void AttributesView::applySliderRange()
{
    const double low = m_form->sliderMinSpinBox->value();
    const double high = m_form->sliderMaxSpinBox->value();
    if (high < low)
        return;
    StyleAttribute a;
    std::memset(&a, 0, sizeof a);
    a.code = STYLE_CODE_SLIDER_RANGE;
    a.value_kind = STYLE_VALUE_REALS;
    a.reals[0] = low;
    a.reals[1] = high;
    send(a, true);
}

// Works as applySliderRange() does, with whole numbers from the boxes that travel as reals: 1 and
// 10 go out as 1.0 and 10.0, and a low of 5 with a high of 3 sends nothing.
void AttributesView::applyDataViewRange()
{
    const int low = m_form->dataviewMinSpinBox->value();
    const int high = m_form->dataviewMaxSpinBox->value();
    if (low > high)
        return;
    StyleAttribute a;
    std::memset(&a, 0, sizeof a);
    a.code = STYLE_CODE_CHART_RANGE;
    a.value_kind = STYLE_VALUE_REALS;
    a.reals[0] = low;
    a.reals[1] = high;
    send(a, true);
}

// The check state a click leaves: a partly checked box counts as checked.
void AttributesView::on_filledCheckBox_clicked(bool checked)
{
    sendInteger(STYLE_CODE_FILLED, checked ? 1 : 0);
}

// No test of m_updating is needed in this slot: clicked follows a click and not the
// setCheckState() of a refresh. The same holds for the fill and timer boxes.
void AttributesView::on_animCheckBox_clicked(bool checked)
{
    sendInteger(STYLE_CODE_ANIMATED, checked ? 1 : 0);
}

void AttributesView::on_timerCheckBox_clicked(bool checked)
{
    sendInteger(STYLE_CODE_TIMER_RUNS, checked ? 1 : 0);
}

// A drag is bracketed by the slider's press and release, so its many
// values make one step; a change by keys or wheel has no bracket and is a
// step of its own.
void AttributesView::on_animSlider_valueChanged(int value)
{
    // Filling the slider in a refresh fires valueChanged too. Without this return the 0 shown for
    // differing speeds would be written back to the document over the real ones.
    if (m_updating)
        return;
    StyleAttribute a;
    std::memset(&a, 0, sizeof a);
    a.code = STYLE_CODE_ANIMATION_VALUE;
    a.value_kind = STYLE_VALUE_REAL;
    a.reals[0] = value / 10.0;
    send(a, !m_form->animSlider->isSliderDown());
}

// The number is the button's place in kPointButtons plus one, as showStyleAttributes() checks
// pointButtons[value - 1]: the Dil button is the second entry and sends 2, and an answer of 2
// checks index 1. The table and these slots have to change together.
void AttributesView::on_pointDilButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 2); }
void AttributesView::on_pointDitButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 1); }
void AttributesView::on_pointSqlButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 8); }
void AttributesView::on_pointSqtButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 7); }
void AttributesView::on_pointDclButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 6); }
void AttributesView::on_pointDctButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 5); }
void AttributesView::on_pointVclButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 4); }
void AttributesView::on_pointVctButton_clicked() { sendInteger(STYLE_CODE_POINT_SHAPE, 3); }
// Pen sizes start at 2, one more than the number in the button's name. showStyleAttributes()
// subtracts 2 to find the button: size 2 is index 0, size 4 is index 2, and a size of 5 has no
// button.
void AttributesView::on_stroke1Button_clicked() { sendInteger(STYLE_CODE_PEN_SIZE, 2); }
void AttributesView::on_stroke2Button_clicked() { sendInteger(STYLE_CODE_PEN_SIZE, 3); }
void AttributesView::on_stroke3Button_clicked() { sendInteger(STYLE_CODE_PEN_SIZE, 4); }
void AttributesView::on_arrowNonButton_clicked() { sendInteger(STYLE_CODE_ARROW_SHAPE, 0); }
void AttributesView::on_arrowTriButton_clicked() { sendInteger(STYLE_CODE_ARROW_SHAPE, 1); }
void AttributesView::on_arrowCirButton_clicked() { sendInteger(STYLE_CODE_ARROW_SHAPE, 2); }
void AttributesView::on_arrowStrButton_clicked() { sendInteger(STYLE_CODE_ARROW_SHAPE, 3); }

namespace {

// The colour travels in color[] as red, green, blue and alpha from 0 to 1, so an opaque pure red
// goes out as 1, 0, 0, 1. The integer field stays 0.
StyleAttribute colourAttribute(int code, const QColor& colour)
{
    StyleAttribute a;
    std::memset(&a, 0, sizeof a);
    a.code = code;
    a.value_kind = STYLE_VALUE_INTEGER;
    a.color[0] = colour.redF();
    a.color[1] = colour.greenF();
    a.color[2] = colour.blueF();
    a.color[3] = colour.alphaF();
    return a;
}

} // namespace

void AttributesView::onPenColorChanged(const QColor& color)
{
    StyleAttribute a = colourAttribute(STYLE_CODE_PEN_COLOR, color);
    // Sent without an undo step: one choice in the picker can deliver many colours, and the start
    // and finish signals wired in hostPicker() bracket them for the document.
    send(a, false);
}

// A fill colour chosen for unfilled objects fills them too; the switch is
// undoable and nests in the picker's bracket.
void AttributesView::onFillColorChanged(const QColor& color)
{
    StyleAttribute a = colourAttribute(STYLE_CODE_FILL_COLOR, color);
    send(a, false);
    // A partly checked box, for objects of which some are filled, does not count as unchecked: the
    // colour goes out and no switch follows.
    if (m_form->filledCheckBox->checkState() == Qt::Unchecked)
        sendInteger(STYLE_CODE_FILLED, 1);
}

// Family names may hold any letter: they travel as UTF-8 both ways.
void AttributesView::onSelectedTextFontChanged(const QString& name)
{
    if (m_updating)
        return;
    // The record's text points into this array, so the array has to live until send() returns; a
    // temporary would be gone by then. The cast is there because the field is a plain char
    // pointer.
    const QByteArray bytes = name.toUtf8();
    StyleAttribute a;
    std::memset(&a, 0, sizeof a);
    a.code = STYLE_CODE_FONT_FACE;
    a.value_kind = STYLE_VALUE_TEXT;
    a.text = const_cast<char*>(bytes.constData());
    send(a, true);
    // The panel takes the focus from the combo box, so that keys typed next no longer change the
    // font. setFocus() works despite the NoFocus policy, which only stops focus by tab, click and
    // wheel.
    setFocus(Qt::PopupFocusReason);
    repaint();
}

void AttributesView::onSelectedTextSizeChanged(const QString& size)
{
    if (m_updating)
        return;
    sendInteger(STYLE_CODE_FONT_SIZE, size.toInt(nullptr, 10));
    reselectTextTool();
    setFocus(Qt::PopupFocusReason);
    repaint();
}

void AttributesView::onToggleBold(bool on)
{
    if (m_updating)
        return;
    sendInteger(STYLE_CODE_BOLD, on ? 1 : 0);
    reselectTextTool();
}

void AttributesView::onToggleItalic(bool on)
{
    if (m_updating)
        return;
    sendInteger(STYLE_CODE_ITALIC, on ? 1 : 0);
    reselectTextTool();
}

void AttributesView::onToggleUnderline(bool on)
{
    if (m_updating)
        return;
    sendInteger(STYLE_CODE_UNDERLINE, on ? 1 : 0);
    reselectTextTool();
}

void AttributesView::onToggleRTL(bool on)
{
    if (!m_updating)
        sendInteger(STYLE_CODE_RIGHT_TO_LEFT, on ? 1 : 0);
}

// Unchecking an alignment button applies its alignment as checking does.
void AttributesView::onSetAlignLeft(bool) { applyAlignment(0); }
void AttributesView::onSetAlignRight(bool) { applyAlignment(2); }
void AttributesView::onSetAlignCenter(bool) { applyAlignment(1); }
void AttributesView::onSetAlignJustify(bool) { applyAlignment(3); }

// Alignment values are 0 left, 1 centre, 2 right and 3 justified, the order of the buttons array
// in showTextAttributes(). The test of m_updating matters because that method unchecks and checks
// the buttons, and each change fires toggled; without it a refresh would write alignments to the
// document.
void AttributesView::applyAlignment(int alignment)
{
    if (m_updating)
        return;
    sendInteger(STYLE_CODE_ALIGNMENT, alignment);
    reselectTextTool();
}

// The text tools take their defaults when armed, so a change of those
// defaults arms them again.
void AttributesView::reselectTextTool()
{
    if (!m_document)
        return;
    const int32_t tool = doc_get_tool(m_document->record(), nullptr);
    if (tool != kTextZoneTool && tool != kTextNoteTool)
        return;
    if (const char* name = tool_name_from_id(tool))
        m_document->selectTool(QString::fromLatin1(name), false);
}

// Shows a speed given in tenths: 37 gives the label 3.7 cm/s and the slider value 37. The slider
// clamps at 100 while the label does not, so 150 reads 15.0 cm/s with the slider at its end. The
// old m_updating is put back instead of false, because updateView() comes here in the middle of a
// refresh and its later steps still need the guard.
void AttributesView::setAnimSpeed(int tenths)
{
    const bool saved = m_updating;
    m_updating = true;
    m_form->animLabel->setText(QStringLiteral("%1 cm/s").arg(tenths / 10.0, 0, 'f', 1));
    m_form->animSlider->setValue(tenths);
    m_updating = saved;
}

// ---- Refresh --------------------------------------------------------------------------------

bool AttributesView::query(StyleAttribute* attribute) const
{
    return m_document && m_document->textAttributes(attribute);
}

namespace {

// The reply to one question. single implies present and present implies answered, so testing
// single alone is enough before the value in the record is read.
struct Answer {
    bool answered = false;
    bool present = false;
    bool single = false;
    StyleAttribute a;
};

// Asks for one attribute by its code. The record is cleared first, so it starts with state 0 and a
// null text. If query() returns false, the other two flags stay false whatever the state says.
Answer ask(const AttributesView* view, bool (AttributesView::*query)(StyleAttribute*) const, int code)
{
    Answer r;
    std::memset(&r.a, 0, sizeof r.a);
    r.a.code = code;
    r.answered = (view->*query)(&r.a);
    r.present = r.answered && (r.a.state & kPresent);
    r.single = r.present && (r.a.state & kSingle);
    return r;
}

QColor colourOf(const StyleAttribute& a)
{
    // Scales each part from 0 to 1 up to 0 to 255 and cuts off the fraction: 0.5 becomes 127.5 and
    // then 127. A part above 1 would leave the range that QColor accepts.
    return QColor(int(a.color[0] * 255), int(a.color[1] * 255), int(a.color[2] * 255), int(a.color[3] * 255));
}

} // namespace

// The show methods skip much of what has no answer, so without this step values of the previous
// selection would stay on view. It has to run with m_updating raised, as several of these calls
// fire toggled or valueChanged.
void AttributesView::resetControls()
{
    Form& f = *m_form;
    for (QWidget* w : std::initializer_list<QWidget*>{f.styleGroupBox, f.pointStyleFrame, f.strokeStyleFrame, f.arrowStyleFrame})
        w->setEnabled(false);
    // Any member clears its group. The arrow buttons are cleared by showStyleAttributes(), when an
    // answer has no single arrow shape.
    clearExclusiveGroup(f.pointButtons[5]);
    clearExclusiveGroup(f.strokeButtons[0]);

    f.animGroupBox->setEnabled(false);
    f.animFrame->setEnabled(false);
    f.animCheckBox->setCheckState(Qt::Unchecked);
    f.animSpeedFrame->setEnabled(false);
    f.timerFrame->setEnabled(false);
    f.timerCheckBox->setCheckState(Qt::Unchecked);
    setAnimSpeed(0);

    QPalette unknown;
    unknown.setBrush(QPalette::Window, QBrush(Qt::white));
    unknown.setBrush(QPalette::Button, QBrush(QColor(128, 128, 128, 128)));
    f.penColorFrame->setEnabled(false);
    f.penColorButton->setPalette(unknown);
    f.fillColorFrame->setEnabled(false);
    f.fillColorButton->setPalette(unknown);
    f.filledCheckBox->setCheckState(Qt::Unchecked);
    f.filledCheckBox->setEnabled(false);
    f.colorsGroupBox->setEnabled(false);
    f.textsGroupBox->setEnabled(false);

    f.textSizeComboBox->setCurrentIndex(-1);
    f.textFontComboBox->setCurrentIndex(-1);
    for (QToolButton* b : {f.boldButton, f.italicButton, f.underlineButton, f.rtlButton})
        b->setChecked(false);

    f.sliderDiscreteCheckBox->setCheckState(Qt::Unchecked);
    // Takes back the grey text that an earlier refresh gave some of these boxes for differing
    // values.
    for (QWidget* w : std::initializer_list<QWidget*>{f.sliderMinSpinBox, f.sliderMaxSpinBox, f.sliderDiscreteCheckBox,
             f.sliderTicksSpinBox, f.dataviewMinSpinBox, f.dataviewMaxSpinBox, f.dataviewFreeCheckBox})
        w->setPalette(m_normalPalette);
    f.dataviewFreeCheckBox->setCheckState(Qt::Unchecked);
}

// Raises the guard, resets everything, runs the show methods in turn and lowers the guard. With no
// document, or while the choose tool is active, the panel stays in its reset state. The signals of
// the controls arrive during the calls that set them, so the slots have returned by the time the
// guard goes down.
void AttributesView::updateView()
{
    Form& f = *m_form;
    m_updating = true;
    resetControls();
    DocRecord* core = m_document ? m_document->record() : nullptr;
    f.dataviewsGroupBox->setVisible(doc_get_profile(core) == 0);
    if (m_document && !m_document->isChooseToolActive()) {
        m_document->applyTextAttribute(1);
        QWidget* editor = m_mainWindow ? m_mainWindow->textEditWidget() : nullptr;
        // While the text editor is visible, no query is made for the text, colour and fill
        // controls, so their groups stay disabled as resetControls() left them.
        const bool textEditing = editor && editor->isVisible();
        showTextAttributes(textEditing);
        if (!textEditing) {
            showColor(STYLE_CODE_PEN_COLOR, f.penColorButton, f.penColorFrame, m_penPalette);
            showColor(STYLE_CODE_FILL_COLOR, f.fillColorButton, f.fillColorFrame, m_fillPalette);
            showFilled();
        }
        showStyleAttributes();
        showAnimation();
        showSliderAttributes();
        showDataViewAttributes();
    }
    m_updating = false;
}

void AttributesView::showTextAttributes(bool textEditing)
{
    Form& f = *m_form;
    if (!textEditing) {
        const Answer font = ask(this, &AttributesView::query, STYLE_CODE_FONT_FACE);
        if (font.present)
            f.textsGroupBox->setEnabled(true);
        if (font.single)
            f.textFontComboBox->setCurrentIndex(
                f.textFontComboBox->findText(QString::fromUtf8(font.a.text ? font.a.text : ""), Qt::MatchExactly | Qt::MatchCaseSensitive));
        const Answer size = ask(this, &AttributesView::query, STYLE_CODE_FONT_SIZE);
        if (size.present)
            f.textsGroupBox->setEnabled(true);
        if (size.single)
            f.textSizeComboBox->setCurrentIndex(
                f.textSizeComboBox->findText(QString::number(size.a.integer), Qt::MatchExactly | Qt::MatchCaseSensitive));
        const struct {
            int code;
            QToolButton* button;
        } toggles[] = {{STYLE_CODE_BOLD, f.boldButton}, {STYLE_CODE_ITALIC, f.italicButton},
            {STYLE_CODE_UNDERLINE, f.underlineButton}};
        for (const auto& t : toggles) {
            const Answer r = ask(this, &AttributesView::query, t.code);
            if (r.present)
                f.textsGroupBox->setEnabled(true);
            if (r.single)
                t.button->setChecked(r.a.integer != 0);
        }
    }
    // Hidden before the alignment is shown, so an answer of 3 finds the button not visible and
    // checks none.
    f.alignJustifyButton->hide();
    if (!textEditing) {
        const Answer align = ask(this, &AttributesView::query, STYLE_CODE_ALIGNMENT);
        if (align.present) {
            f.textsGroupBox->setEnabled(true);
            for (QToolButton* b : {f.alignLeftButton, f.alignCenterButton, f.alignRightButton, f.alignJustifyButton})
                b->setChecked(false);
        }
        if (align.single) {
            QToolButton* buttons[4] = {f.alignLeftButton, f.alignCenterButton, f.alignRightButton, f.alignJustifyButton};
            const int v = align.a.integer;
            if (v >= 0 && v <= 2)
                buttons[v]->setChecked(true);
            else if (v == 3 && f.alignJustifyButton->isVisible())
                f.alignJustifyButton->setChecked(true);
        }
    }
    f.rtlButton->hide();
}

void AttributesView::showColor(int code, QToolButton* button, QFrame* frame, Palette* picker)
{
    Form& f = *m_form;
    const Answer r = ask(this, &AttributesView::query, code);
    // No answer at all leaves the look that resetControls() gave; an answer that is not present
    // goes on and disables the frame.
    if (!r.answered)
        return;
    QPalette copy = button->palette();
    if (r.present) {
        const QColor colour = colourOf(r.a);
        f.colorsGroupBox->setEnabled(true);
        frame->setEnabled(true);
        setSwatch(&copy, r.single, colour);
        // Differing colours go to the picker as mixed. A single colour is set only while the
        // picker is closed: a refresh that arrives during a choice would otherwise replace the
        // colour under the user's hand.
        if (!r.single)
            picker->setMixedColor(colour);
        else if (!picker->isVisible())
            picker->setColor(colour);
    } else {
        frame->setEnabled(false);
    }
    button->setPalette(copy);
}

void AttributesView::showFilled()
{
    Form& f = *m_form;
    // The box is enabled just when there is a switch to change. Objects with a fill colour alone
    // get a checked box that stays disabled.
    const Answer filled = ask(this, &AttributesView::query, STYLE_CODE_FILLED);
    if (filled.present) {
        f.colorsGroupBox->setEnabled(true);
        f.filledCheckBox->setEnabled(true);
        f.filledCheckBox->setCheckState(
            filled.single ? (filled.a.integer ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
    } else if (filled.answered) {
        // Objects with a fill colour but no switch show as filled.
        if (ask(this, &AttributesView::query, STYLE_CODE_FILL_COLOR).present)
            f.filledCheckBox->setCheckState(Qt::Checked);
    }
}

void AttributesView::showStyleAttributes()
{
    Form& f = *m_form;
    const Answer shape = ask(this, &AttributesView::query, STYLE_CODE_POINT_SHAPE);
    if (shape.present) {
        f.styleGroupBox->setEnabled(true);
        f.pointStyleFrame->setEnabled(true);
    }
    // The range test guards the array: 8 checks index 7, while 0 or 9 checks nothing and leaves
    // the row cleared.
    if (shape.single && shape.a.integer >= 1 && shape.a.integer <= 8)
        f.pointButtons[shape.a.integer - 1]->setChecked(true);

    const Answer width = ask(this, &AttributesView::query, STYLE_CODE_PEN_SIZE);
    if (width.present) {
        f.styleGroupBox->setEnabled(true);
        f.strokeStyleFrame->setEnabled(true);
    }
    if (width.single && width.a.integer >= 2 && width.a.integer <= 4)
        f.strokeButtons[width.a.integer - 2]->setChecked(true);

    const Answer arrow = ask(this, &AttributesView::query, STYLE_CODE_ARROW_SHAPE);
    if (arrow.present) {
        f.styleGroupBox->setEnabled(true);
        // Besides an answer, the document must allow arrows on lines for the row to be enabled;
        // the shape is shown in either case. The document is not null here, as updateView() tests
        // it before it calls this method.
        f.arrowStyleFrame->setEnabled(doc_get_arrows_on_lines(m_document->record()) == 1);
        if (arrow.single && arrow.a.integer >= 0 && arrow.a.integer <= 3)
            f.arrowButtons[arrow.a.integer]->setChecked(true);
        else
            clearExclusiveGroup(f.arrowButtons[0]);
    } else {
        f.arrowStyleFrame->setEnabled(false);
    }
}

void AttributesView::showAnimation()
{
    Form& f = *m_form;
    const struct {
        int code;
        QFrame* frame;
        QCheckBox* box;
    } flags[] = {{STYLE_CODE_TIMER_RUNS, f.timerFrame, f.timerCheckBox}, {STYLE_CODE_ANIMATED, f.animFrame, f.animCheckBox}};
    for (const auto& flag : flags) {
        const Answer r = ask(this, &AttributesView::query, flag.code);
        if (!r.present)
            continue;
        f.animGroupBox->setEnabled(true);
        flag.frame->setEnabled(true);
        flag.box->setCheckState(r.single ? (r.a.integer ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
    }
    const Answer speed = ask(this, &AttributesView::query, STYLE_CODE_ANIMATION_VALUE);
    if (!speed.present)
        return;
    f.animGroupBox->setEnabled(true);
    f.animSpeedFrame->setEnabled(true);
    if (speed.single) {
        // Speeds arrive as reals and the slider counts tenths: 0.29 becomes 2.9 and is rounded to
        // 3.
        setAnimSpeed(roundHalfAway(speed.a.reals[0] * 10.0));
    } else {
        // Not done through setAnimSpeed(), which would label differing speeds 0.0 cm/s. The label
        // is emptied because resetControls() has just written that text into it.
        f.animSlider->setValue(0);
        f.animLabel->setText(QString());
    }
}

void AttributesView::showSliderAttributes()
{
    Form& f = *m_form;
    const Answer range = ask(this, &AttributesView::query, STYLE_CODE_SLIDER_RANGE);
    f.slidersGroupBox->setEnabled(range.present);
    if (range.single) {
        f.sliderMinSpinBox->setValue(range.a.reals[0]);
        f.sliderMaxSpinBox->setValue(range.a.reals[1]);
    } else if (range.present) {
        // Differing ranges have no one pair of numbers to show, so the boxes read 0 and 10 in
        // grey.
        f.sliderMinSpinBox->setValue(0);
        f.sliderMaxSpinBox->setValue(10);
        f.sliderMinSpinBox->setPalette(m_greyPalette);
        f.sliderMaxSpinBox->setPalette(m_greyPalette);
    }
    const Answer discrete = ask(this, &AttributesView::query, STYLE_CODE_SLIDER_DISCRETE);
    if (discrete.present)
        f.sliderDiscreteCheckBox->setCheckState(
            discrete.single ? (discrete.a.integer ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
    const Answer ticks = ask(this, &AttributesView::query, STYLE_CODE_SLIDER_TICKS);
    // A count below the minimum of 2 would show as 2, since setValue() clamps. Without a single
    // count the box reads 11: in grey where the counts differ, in the normal colour where there is
    // no answer.
    if (ticks.single) {
        f.sliderTicksSpinBox->setMinimum(2);
        f.sliderTicksSpinBox->setValue(ticks.a.integer);
    } else {
        f.sliderTicksSpinBox->setValue(11);
        if (ticks.present)
            f.sliderTicksSpinBox->setPalette(m_greyPalette);
    }
}

void AttributesView::showDataViewAttributes()
{
    Form& f = *m_form;
    const Answer range = ask(this, &AttributesView::query, STYLE_CODE_CHART_RANGE);
    f.dataviewsGroupBox->setEnabled(range.present);
    if (range.single) {
        // The reals are cut towards zero for the whole-number boxes: 2.7 shows as 2 and -2.7 as
        // -2.
        f.dataviewMinSpinBox->setValue(int(range.a.reals[0]));
        f.dataviewMaxSpinBox->setValue(int(range.a.reals[1]));
    } else if (range.present) {
        f.dataviewMinSpinBox->setValue(0);
        f.dataviewMaxSpinBox->setValue(10);
        f.dataviewMinSpinBox->setPalette(m_greyPalette);
        f.dataviewMaxSpinBox->setPalette(m_greyPalette);
    }
    const Answer free = ask(this, &AttributesView::query, STYLE_CODE_CHART_SETTING);
    if (!free.present)
        return;
    f.dataviewFreeCheckBox->setCheckState(
        free.single ? (free.a.integer ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
    // The bounds can be edited only with the box unchecked; a partly checked one, for differing
    // objects, disables them too. Without an answer the method has returned above, and the bounds
    // keep the enabled state of an earlier refresh.
    const bool bounded = f.dataviewFreeCheckBox->checkState() == Qt::Unchecked;
    f.dataviewMinSpinBox->setEnabled(bounded);
    f.dataviewMaxSpinBox->setEnabled(bounded);
}

// ---- Life ---------------------------------------------------------------------------------

void AttributesView::onLanguageChanged()
{
    retranslate();
    updateView();
}

// Connected in the constructor, so it runs for a hidden panel too. The refresh matters because the
// profile decides whether the data view group is shown: it is for 0 alone.
void AttributesView::onProfileChanged()
{
    updateView();
}

void AttributesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_document) {
        // UniqueConnection drops a second connect, so two show events without a hide event between
        // them do not make each signal refresh the panel twice.
        connect(m_document, &Document::selectionChanged, this, &AttributesView::updateView, Qt::UniqueConnection);
        connect(m_document, &Document::toolsChanged, this, &AttributesView::updateView, Qt::UniqueConnection);
        connect(m_document, &Document::selectionValuesChanged, this, &AttributesView::updateView, Qt::UniqueConnection);
    }
    // Catches up with changes made while the panel was hidden and disconnected.
    updateView();
}

// Stops the refresh on these three signals while the panel is hidden. The list must match the one
// in showEvent(): a signal left out here would go on refreshing a hidden panel.
void AttributesView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_document) {
        disconnect(m_document, &Document::selectionChanged, this, &AttributesView::updateView);
        disconnect(m_document, &Document::toolsChanged, this, &AttributesView::updateView);
        disconnect(m_document, &Document::selectionValuesChanged, this, &AttributesView::updateView);
    }
}
