/*
 * Edits the look of a page in two working records, m_foreground and m_background, and hands them
 * to the document on OK. Both sides have the same widgets, built by buildSide and grouped in a
 * Side, so each pair of slots forwards to one shared setter with its own record. A setter changes
 * the record and calls updateControls, which refills the widgets of both sides from the records.
 * Refilling emits the same signals as a user's edit, so m_updating blocks the setters meanwhile.
 * The records are the source of truth; the widgets merely mirror them.
 */
#include "ui/panels/page_appearance_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

#include "document/vkd_doc.h"
#include "ui/panels/attributes_view_style.h"
#include "ui/panels/palette.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

constexpr int kPicture = 1;
constexpr int kAppearanceUsage = 4;

QLabel* newLabel(const char* name, const char* key, QWidget* parent)
{
    QLabel* label = new QLabel(WindowShell::text(key), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Returns the widget it has named, so that creating, naming and assigning fit in one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

PageAppearanceDialog::PageAppearanceDialog(Document* document, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
{
    // The form comes first: the connections and the palettes below need its widgets.
    buildForm();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Keeps the width of 581 set in buildForm but asks for a height of 240 instead of 410.
    resize(width(), 240);
    // OK and Cancel emit clicked as well as accepted or rejected: accept and reject close the
    // dialog, while onButtonClicked does the work on the document.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &PageAppearanceDialog::onButtonClicked);
    connect(m_fg.imageComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PageAppearanceDialog::onFgImageChanged);
    connect(m_bg.imageComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PageAppearanceDialog::onBgImageChanged);
    connect(m_fg.position, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PageAppearanceDialog::onFgPositionChanged);
    connect(m_bg.position, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PageAppearanceDialog::onBgPositionChanged);
    connect(m_fg.alleviationSlider, &QSlider::sliderMoved, this, &PageAppearanceDialog::onFgAlleviationChanged);
    connect(m_bg.alleviationSlider, &QSlider::sliderMoved, this, &PageAppearanceDialog::onBgAlleviationChanged);
    // Created before hostPalette, which passes it on to the palettes. setStyle does not take
    // ownership, so the destructor has to delete it.
    m_swatchStyle = new AttributesViewStyle;
    m_fg.colorButton->setStyle(m_swatchStyle);
    m_bg.colorButton->setStyle(m_swatchStyle);
    // Adding the first item to an empty combo box moves its index from -1 to 0 and emits a change.
    // The flag keeps that from reaching the records, which are not loaded yet.
    m_updating = true;
    hostPalette(m_fg, &PageAppearanceDialog::onFgColorChanged);
    hostPalette(m_bg, &PageAppearanceDialog::onBgColorChanged);
    // The order matters: setPosition and updateSide take index 0 as stretched and index 1 as
    // tiled.
    for (const char* key : { "appearance_position_stretch", "appearance_position_tile" }) {
        m_bg.position->addItem(WindowShell::text(key));
        m_fg.position->addItem(WindowShell::text(key));
    }
    m_updating = false;
    // These are working copies; the setters change them without touching the document's page.
    m_foreground = m_document->pageForeground();
    m_background = m_document->pageBackground();
    updateControls();
}

PageAppearanceDialog::~PageAppearanceDialog()
{
    // The buttons are deleted with the dialog's children, after this body:
    // they must not keep pointing at the style once it is freed.
    m_fg.colorButton->setStyle(nullptr);
    m_bg.colorButton->setStyle(nullptr);
    // The palettes were given the same style in hostPalette, so they must let go of it too before
    // it is deleted.
    for (Side* side : { &m_fg, &m_bg })
        if (side->palette)
            side->palette->setButtonStyle(nullptr);
    delete m_swatchStyle;
}

void PageAppearanceDialog::buildForm()
{
    setObjectName(QStringLiteral("PageAppearanceDialog"));
    resize(581, 410);
    setMinimumSize(550, 0);
    setWindowTitle(WindowShell::text("appearance_dialog"));
    QVBoxLayout* column = named(new QVBoxLayout(this), "verticalLayout_3");
    column->setSpacing(6);
    column->setContentsMargins(9, 9, 9, 9);
    QLabel* picture = named(new QLabel(this), "label");
    picture->setPixmap(QPixmap(QStringLiteral(":/resources/bitmaps/page_appearance.png")));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(picture);
    QFrame* frame = named(new QFrame(this), "frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    QHBoxLayout* sides = named(new QHBoxLayout(frame), "horizontalLayout");
    sides->setSpacing(6);
    sides->setContentsMargins(0, 0, 0, 0);
    // The four names go, in order, to the labels for colour, image, position and alleviation.
    const char* fgLabels[4] = { "label_2", "label_5", "label_7", "label_9" };
    const char* bgLabels[4] = { "label_3", "label_4", "label_6", "label_8" };
    m_fg = buildSide("groupBox", "fg", fgLabels, frame);
    m_fg.group->setTitle(WindowShell::text("appearance_sheet_group"));
    m_bg = buildSide("groupBox_2", "bg", bgLabels, frame);
    m_bg.group->setTitle(WindowShell::text("appearance_background_group"));
    sides->addWidget(m_fg.group);
    sides->addWidget(m_bg.group);
    column->addWidget(frame);
    QHBoxLayout* applyRow = named(new QHBoxLayout, "horizontalLayout_2");
    applyRow->setSpacing(6);
    applyRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_applyAllCheckBox = named(new QCheckBox(WindowShell::text("appearance_apply_all"), this), "applyAllCheckBox");
    applyRow->addWidget(m_applyAllCheckBox);
    column->addLayout(applyRow);
    m_buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                | QDialogButtonBox::RestoreDefaults, this),
        "buttonBox");
    column->addWidget(m_buttonBox);
    // Connects on_fgImageSelectButton_clicked and on_bgImageSelectButton_clicked by matching
    // object names among the dialog's descendants. It must run after both sides are built, and
    // renaming either button without its slot would leave the button dead.
    QMetaObject::connectSlotsByName(this);
}

// Builds the widgets of one side and returns pointers to them; the Qt parents own the widgets, not
// the Side. The palette pointer stays null until hostPalette fills it.
PageAppearanceDialog::Side PageAppearanceDialog::buildSide(
    const char* group, const char* prefix, const char* labels[4], QWidget* parent)
{
    // Joins the prefix and the part, so "fg" and "ImageSelectButton" give "fgImageSelectButton",
    // the name that the automatic slot connection looks for.
    const auto name = [prefix](const char* part) { return QString::fromLatin1(prefix) + QLatin1String(part); };
    Side side;
    side.group = named(new QGroupBox(parent), group);
    QGridLayout* grid = new QGridLayout(side.group);
    // The first letter of the prefix selects the layout name, so a prefix starting with "f" counts
    // as the foreground.
    grid->setObjectName(QLatin1String(prefix[0] == 'f' ? "gridLayout_2" : "gridLayout"));
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(6);
    grid->addWidget(newLabel(labels[0], "appearance_color", side.group), 0, 0);
    side.colorButton = new QToolButton(side.group);
    side.colorButton->setObjectName(name("ColorButton"));
    // A click opens the colour menu directly, since the button has no action of its own.
    side.colorButton->setPopupMode(QToolButton::InstantPopup);
    grid->addWidget(side.colorButton, 0, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    grid->addWidget(newLabel(labels[1], "appearance_image", side.group), 2, 0);
    QHBoxLayout* image = new QHBoxLayout;
    image->setObjectName(QLatin1String(prefix[0] == 'f' ? "horizontalLayout_3" : "horizontalLayout_4"));
    image->setSpacing(6);
    side.imageComboBox = new QComboBox(side.group);
    side.imageComboBox->setObjectName(name("ImageComboBox"));
    side.imageComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    side.imageSelectButton = new QToolButton(side.group);
    side.imageSelectButton->setObjectName(name("ImageSelectButton"));
    side.imageSelectButton->setText(QStringLiteral("..."));
    image->addWidget(side.imageComboBox);
    image->addWidget(side.imageSelectButton);
    grid->addLayout(image, 2, 1);
    grid->addWidget(newLabel(labels[2], "appearance_position", side.group), 3, 0);
    side.position = new QComboBox(side.group);
    side.position->setObjectName(name("Position"));
    grid->addWidget(side.position, 3, 1);
    grid->addWidget(newLabel(labels[3], "appearance_alleviation", side.group), 4, 0);
    side.alleviationSlider = new QSlider(Qt::Horizontal, side.group);
    side.alleviationSlider->setObjectName(name("AlleviationSlider"));
    // The slider works in whole percent, while the records hold a fraction from 0 to 1.
    side.alleviationSlider->setRange(0, 100);
    side.alleviationSlider->setPageStep(25);
    side.alleviationSlider->setTickPosition(QSlider::TicksBelow);
    grid->addWidget(side.alleviationSlider, 4, 1);
    return side;
}

// The menu is the dialog's child, so that it goes with the dialog.
void PageAppearanceDialog::hostPalette(Side& side, void (PageAppearanceDialog::*slot)(const QColor&))
{
    QMenu* menu = new QMenu(this);
    QWidgetAction* action = new QWidgetAction(menu);
    side.palette = new Palette(menu);
    side.palette->setButtonStyle(m_swatchStyle);
    connect(side.palette, &Palette::colorChanged, this, slot);
    // The action takes ownership of the palette, and the menu owns the action, so the whole chain
    // is deleted with the menu.
    action->setDefaultWidget(side.palette);
    menu->addAction(action);
    side.palette->setMenu(menu);
    // The button only refers to the menu and does not own it.
    side.colorButton->setMenu(menu);
}

// ---- Controls -------------------------------------------------------------------------------

void PageAppearanceDialog::updateControls()
{
    // Without the flag, clearing an image combo box would report index -1 to setImage, which would
    // read an empty name and wipe the image from the record.
    m_updating = true;
    QPalette swatch;
    swatch.setBrush(QPalette::Window, Qt::white);
    swatch.setBrush(QPalette::Button, m_foreground.colour);
    swatch.setBrush(QPalette::Dark, Qt::black);
    updateSide(m_fg, m_foreground, swatch);
    // The same palette serves both sides; only the Button role, which carries the page colour,
    // differs.
    swatch.setBrush(QPalette::Button, m_background.colour);
    updateSide(m_bg, m_background, swatch);
    m_updating = false;
}

void PageAppearanceDialog::updateSide(Side& side, const PageAppearanceData& look, const QPalette& swatch)
{
    side.colorButton->setPalette(swatch);
    side.palette->setColor(look.colour);
    side.position->setCurrentIndex(look.tiled ? 1 : 0);
    // Rounds instead of truncating: a product such as 0.29 * 100 can land just below 29, and a
    // plain cast would then move the slider to 28.
    side.alleviationSlider->setValue(int(std::lround(look.alleviation * 100)));
    side.imageComboBox->clear();
    // This entry carries no data, so choosing it gives setImage an empty name, which means no
    // image.
    side.imageComboBox->addItem(WindowShell::text("appearance_image_none"));
    for (const QString& name : m_document->appearanceImageNames()) {
        // The user sees the original file name, while the item's data holds the stored name that
        // the record uses. If no stored name matches, the first entry stays current.
        side.imageComboBox->addItem(m_document->mediaOriginalName(name), name);
        if (name == look.image)
            side.imageComboBox->setCurrentIndex(side.imageComboBox->count() - 1);
    }
}

// Returns the stored name of the imported picture, or an empty string when the user cancels or the
// import fails; the callers then keep the image they had.
QString PageAppearanceDialog::selectImage()
{
    QString folder = WindowShell::userSetting(QStringLiteral("mediaDir")).toString();
    // Without a configured media folder, the file dialog starts in the current directory.
    if (folder.isEmpty())
        folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Both letter cases are listed because file name matching can be case-sensitive.
    const QString filter = WindowShell::text("media2d_file_filter")
                               .arg(QStringLiteral("*.png *.jpg *.jpeg *.gif *.tif *.tiff *.bmp "
                                                   "*.PNG *.JPG *.JPEG *.GIF *.TIF *.TIFF *.BMP"));
    const QString file
        = prompter().openFile(nullptr, WindowShell::text("appearance_image_select_title"), folder, filter);
    if (file.isEmpty())
        return QString();
    // addMediaFile reports the stored name through this buffer, which starts zeroed and is read
    // only after success.
    char name[33] = {};
    if (!m_document->addMediaFile(file, kPicture, kAppearanceUsage, name, true))
        return QString();
    return QString::fromLatin1(name);
}

// ---- Slots ----------------------------------------------------------------------------------

void PageAppearanceDialog::setColour(PageAppearanceData& look, const QColor& colour)
{
    // Returns during a refill, when the palette is merely being set to the colour the record
    // already has.
    if (m_updating)
        return;
    look.colour = colour;
    updateControls();
}

void PageAppearanceDialog::setImage(PageAppearanceData& look, const Side& side, int index)
{
    if (m_updating)
        return;
    const QString name = side.imageComboBox->itemData(index).toString();
    // Choosing the current image again changes nothing, so the refill is skipped.
    if (name == look.image)
        return;
    look.image = name;
    updateControls();
}

void PageAppearanceDialog::setPosition(PageAppearanceData& look, int index)
{
    // Compares the choice with the record first: index 1 on a tiled side, or index 0 on a
    // stretched one, needs no refill.
    if (m_updating || (index == 1) == look.tiled)
        return;
    look.tiled = index == 1;
    updateControls();
}

void PageAppearanceDialog::setAlleviation(PageAppearanceData& look, int value)
{
    if (m_updating || value / 100.0 == look.alleviation)
        return;
    // Slider position 35 is stored as 0.35, which updateSide turns back into 35.
    look.alleviation = value / 100.0;
    updateControls();
}

void PageAppearanceDialog::onFgColorChanged(const QColor& colour)
{
    setColour(m_foreground, colour);
}

void PageAppearanceDialog::onBgColorChanged(const QColor& colour)
{
    setColour(m_background, colour);
}

void PageAppearanceDialog::onFgImageChanged(int index)
{
    setImage(m_foreground, m_fg, index);
}

void PageAppearanceDialog::onBgImageChanged(int index)
{
    setImage(m_background, m_bg, index);
}

void PageAppearanceDialog::onFgPositionChanged(int index)
{
    setPosition(m_foreground, index);
}

void PageAppearanceDialog::onBgPositionChanged(int index)
{
    setPosition(m_background, index);
}

void PageAppearanceDialog::onFgAlleviationChanged(int value)
{
    setAlleviation(m_foreground, value);
}

void PageAppearanceDialog::onBgAlleviationChanged(int value)
{
    setAlleviation(m_background, value);
}

void PageAppearanceDialog::on_fgImageSelectButton_clicked()
{
    const QString name = selectImage();
    if (!name.isEmpty())
        m_foreground.image = name;
    // Refills even when nothing was chosen; after an import this is what adds the new picture to
    // both image lists and selects it on this side.
    updateControls();
}

void PageAppearanceDialog::on_bgImageSelectButton_clicked()
{
    const QString name = selectImage();
    if (!name.isEmpty())
        m_background.image = name;
    // The foreground's list is refilled too, so a picture imported here can be chosen there as
    // well.
    updateControls();
}

void PageAppearanceDialog::onButtonClicked(QAbstractButton* button)
{
    switch (m_buttonBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
        // Writes both records together; the check box decides whether they go to every page or to
        // the current one.
        m_document->setPageAppearance(m_foreground, m_background, m_applyAllCheckBox->isChecked());
        break;
    case QDialogButtonBox::RejectRole:
        doc_purge_page_images(m_document->record());
        break;
    case QDialogButtonBox::ResetRole:
        // Restores the defaults in the working records and the widgets alone. The dialog stays
        // open, and OK is still needed to apply them.
        m_foreground = Document::defaultPageForeground();
        m_background = Document::defaultPageBackground();
        updateControls();
        break;
    default:
        break;
    }
}
