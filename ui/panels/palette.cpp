/*
 * Keeps one current colour, lets the user change it in several ways and reports each change by
 * signal. A choice from a picture, a channel row, a custom button or the screen pipette sets
 * m_color and clears m_mixed, then runs updateControls, which refills the widgets and emits
 * colorChanged. During the refill m_updating stops the rows' own signals from starting another
 * round. Images and custom colours live in one process-wide state; the images must be loaded
 * before the labels are built, and the custom colours are read again at each show.
 */
#include "ui/panels/palette.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTimerEvent>

#include "ui/window/window_shell.h"

namespace {

// The header sizes m_customButtons with a literal 8, so the two numbers must change together.
constexpr int kCustomSlots = 8;
constexpr int kCloseDelayMs = 400;
const QColor kHighlightBlue(81, 163, 230);
const QColor kHighlightWhite(255, 255, 255);

// What every palette of the process shares.
struct SharedState {
    bool loaded = false;
    // Each PaletteLabel keeps pointers to its image and mask, so these objects must stay in place
    // for as long as a palette exists.
    QImage picture, pictureMask, spectrum, spectrumMask, cross;
    // The colours of the picture's mask, gathered at the first highlight; an empty set means not
    // gathered yet.
    QSet<QRgb> pictureColours;
    // Only custom[0] to custom[customCount - 1] count, the newest first. Entries past the count
    // may be left over from a longer list.
    int customCount = 0;
    QColor custom[kCustomSlots];
};

SharedState& shared()
{
    // Built at the first call and kept until the process ends. It is used without a lock, so calls
    // belong on the GUI thread.
    static SharedState state;
    return state;
}

void loadImages()
{
    SharedState& s = shared();
    if (s.loaded)
        return;
    // One 32-bit format for all images lets pixel() and setPixel() work with plain QRgb values,
    // alpha included, whatever the format of the stored file.
    const auto load = [](const char* name) {
        return QImage(QStringLiteral(":/resources/bitmaps/") + QLatin1String(name))
            .convertToFormat(QImage::Format_ARGB32);
    };
    s.picture = load("palette.png");
    s.pictureMask = load("palette_mask.png");
    s.spectrum = load("palette2.png");
    s.spectrumMask = load("palette2_mask.png");
    s.cross = load("cross.png");
    s.loaded = true;
}

const QString kCustomColorsKey = QStringLiteral("customColors");

// The stored list, whatever it holds: at most eight entries, channels
// clamped. A store written by hand or by another program may say anything.
void readCustomColors()
{
    // Replaces the shared list with the stored one. Nothing chosen is lost by this, because
    // addToCustomColor writes the store at once.
    SharedState& s = shared();
    QSettings settings;
    // A missing array gives size 0 and so an empty list; a stored size of 20 is cut to 8.
    const int size = settings.beginReadArray(kCustomColorsKey);
    s.customCount = qBound(0, size, kCustomSlots);
    for (int i = 0; i < s.customCount; ++i) {
        settings.setArrayIndex(i);
        const auto channel = [&settings](const char* key) {
            // A missing or non-numeric channel reads as 0, 300 becomes 255 and -5 becomes 0. An
            // entry without "a" is therefore fully transparent.
            return qBound(0, settings.value(QLatin1String(key), 0).toInt(), 255);
        };
        s.custom[i] = QColor(channel("r"), channel("g"), channel("b"), channel("a"));
    }
    settings.endArray();
}

void writeCustomColors()
{
    const SharedState& s = shared();
    QSettings settings;
    // Removing the whole array first keeps entries of a longer earlier list from staying behind
    // the new ones.
    settings.remove(kCustomColorsKey);
    settings.beginWriteArray(kCustomColorsKey, s.customCount);
    for (int i = 0; i < s.customCount; ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("r"), s.custom[i].red());
        settings.setValue(QStringLiteral("g"), s.custom[i].green());
        settings.setValue(QStringLiteral("b"), s.custom[i].blue());
        settings.setValue(QStringLiteral("a"), s.custom[i].alpha());
    }
    settings.endArray();
}

// Sets the three swatch roles for every colour group.
void setSwatchRoles(QPalette* palette, const QColor& window, const QColor& button, const QColor& dark)
{
    palette->setBrush(QPalette::Window, QBrush(window));
    palette->setBrush(QPalette::Button, QBrush(button));
    palette->setBrush(QPalette::Dark, QBrush(dark));
}

// Reads one pixel of the screen under a global position. A point on no screen is looked up on the
// primary one, and black stands in when there is no screen or the grab fails.
QColor screenPixel(const QPoint& globalPos)
{
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QColor(Qt::black);
    // The grab counts from the screen's own corner: global (2000, 50) on a screen that starts at
    // (1920, 0) is local (80, 50).
    const QPoint local = globalPos - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    return pixel.isNull() ? QColor(Qt::black) : QColor(pixel.pixel(0, 0));
}

QPixmap pipettePixmap(bool greyed)
{
    return QPixmap(greyed ? QStringLiteral(":/resources/bitmaps/pipette_grayed.png")
                          : QStringLiteral(":/resources/bitmaps/pipette.png"));
}

} // namespace

// ---- PaletteLabel -------------------------------------------------------------------------------

PaletteLabel::PaletteLabel(const QImage* image, const QImage* mask, QWidget* parent)
    : QLabel(parent)
    , m_image(image)
    , m_mask(mask)
{
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is exactly as large as its image and aligned to the top left, so an event position
    // serves directly as a pixel position in the mask.
    setFixedSize(image->size());
    setPixmap(QPixmap::fromImage(*image));
}

// Clears lastPick before emitting, so that the spectrum marker is searched by colour and not
// placed under the pointer. The position is cleared even when the press hits no opaque pixel.
void PaletteLabel::mousePressEvent(QMouseEvent* event)
{
    m_lastPick = QPoint(-1, -1);
    if (!m_mask->rect().contains(event->pos()))
        return;
    const QRgb pixel = m_mask->pixel(event->pos());
    if (qAlpha(pixel) == 255)
        Q_EMIT colorSelected(pixel);
}

void PaletteLabel::mouseMoveEvent(QMouseEvent* event)
{
    // A drag that leaves the label still sends moves here, with positions outside the mask, and
    // pixel() must not be called with those.
    if (!(event->buttons() & Qt::LeftButton) || !m_mask->rect().contains(event->pos()))
        return;
    const QRgb pixel = m_mask->pixel(event->pos());
    if (qAlpha(pixel) != 255)
        return;
    // The position must be stored before the signal: the slot runs inside the emit and
    // updateSpectrumMarker reads lastPick there.
    m_lastPick = event->pos();
    Q_EMIT colorSelected(pixel);
}

// ---- PaletteValue -------------------------------------------------------------------------------

PaletteValue::PaletteValue(const QString& name, QWidget* palette, QBoxLayout* layout)
    : QObject(palette)
    , m_spinBox(new QSpinBox(palette))
    , m_slider(new QSlider(Qt::Horizontal, palette))
{
    // The row goes to the end of the given layout, so the order in which rows are created is their
    // order on screen. The widgets are children of the palette, as is this object.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(name, palette));
    row->addSpacing(10);
    m_slider->setRange(0, 255);
    row->addWidget(m_slider);
    row->addSpacing(10);
    m_spinBox->setRange(0, 255);
    row->addWidget(m_spinBox);
    layout->addLayout(row);
    m_slider->setObjectName(name + QStringLiteral("Slider"));
    m_spinBox->setObjectName(name + QStringLiteral("SpinBox"));
    // Slider and spin box are not connected to each other. A slider moved to 120 emits
    // valueChanged, the palette stores the channel and calls setValue(120), and that brings the
    // spin box along.
    connect(m_slider, &QSlider::valueChanged, this, &PaletteValue::valueChanged);
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &PaletteValue::valueChanged);
    connect(m_slider, &QSlider::sliderPressed, this, &PaletteValue::sliderPressed);
    connect(m_slider, &QSlider::sliderReleased, this, &PaletteValue::sliderReleased);
}

// A new value can emit valueChanged twice, once from each widget, so the palette calls this with
// m_updating set.
void PaletteValue::setValue(int value)
{
    m_slider->setValue(value);
    m_spinBox->setValue(value);
}

// ---- MagnifyingGlass ----------------------------------------------------------------------------

// A tool-tip window rather than a pop-up: a pop-up would take the pointer
// from the palette in the middle of the pick.
MagnifyingGlass::MagnifyingGlass(QWidget* parent)
    : QDialog(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (WindowShell* shell = WindowShell::instance())
        setCursor(shell->pipetteCursor());
}

// Grabs the screen around the pointer afresh at each paint and stretches it over the window,
// inside a one-pixel frame.
void MagnifyingGlass::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPoint pointer = QCursor::pos();
    // Integer halves give an offset of 3 for a sample of 7, so the sample runs from 3 pixels
    // before the pointer to 3 after it, with the pointer's pixel in the middle.
    const QPoint topLeft(pointer.x() - m_sampleWidth / 2, pointer.y() - m_sampleHeight / 2);
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QPoint local = topLeft - screen->geometry().topLeft();
        const QPixmap sample = screen->grabWindow(0, local.x(), local.y(), m_sampleWidth, m_sampleHeight);
        painter.drawPixmap(rect().adjusted(1, 1, -1, -1), sample);
    }
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const double sx = double(width()) / m_sampleWidth;
    const double sy = double(height()) / m_sampleHeight;
    // At 64 pixels wide, one sampled pixel covers 64 / 7, about 9.14, and the centre one starts at
    // 3 * 9.14, about 27.4. The three nested frames then start at 26, 27 and 28 with sizes 11, 9
    // and 7: blue, white, blue, which stays visible on light and dark samples.
    const double cx = (m_sampleWidth / 2) * sx;
    const double cy = (m_sampleHeight / 2) * sy;
    painter.setPen(kHighlightBlue);
    painter.drawRect(int(cx - 1), int(cy - 1), int(sx + 2), int(sy + 2));
    painter.setPen(kHighlightWhite);
    painter.drawRect(int(cx), int(cy), int(sx), int(sy));
    painter.setPen(kHighlightBlue);
    painter.drawRect(int(cx + 1), int(cy + 1), int(sx - 2), int(sy - 2));
}

// ---- PaletteButton ------------------------------------------------------------------------------

PaletteButton::PaletteButton(QWidget* parent)
    : QToolButton(parent)
{
}

void PaletteButton::mousePressEvent(QMouseEvent* event)
{
    // An ignored event goes on to the parent widget. As QToolButton's own handler is not called,
    // the swatch neither looks pressed nor emits clicked.
    event->ignore();
}

void PaletteButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
}

// ---- Palette ------------------------------------------------------------------------------------

Palette::Palette(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("palette"));
    // The labels below take their fixed size from the images, so this has to come first.
    loadImages();
    SharedState& s = shared();
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_swatch = new PaletteButton(this);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(m_swatch);
    m_pipetteLabel = new QLabel(this);
    m_pipetteLabel->setObjectName(QStringLiteral("pipetteLabel"));
    m_pipetteLabel->setPixmap(pipettePixmap(false));
    top->addWidget(m_pipetteLabel);
    layout->addLayout(top);

    auto* customs = new QHBoxLayout;
    customs->setContentsMargins(0, 0, 0, 0);
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setFixedWidth(32);
    if (WindowShell* shell = WindowShell::instance())
        m_addButton->setIcon(QIcon(QPixmap::fromImage(shell->image(QStringLiteral("pages-browser/page_next")))));
    customs->addWidget(m_addButton);
    for (int i = 0; i < kCustomSlots; ++i) {
        m_customButtons[i] = new QToolButton(this);
        m_customButtons[i]->setObjectName(QStringLiteral("customButton%1").arg(i));
        customs->addWidget(m_customButtons[i]);
        connect(m_customButtons[i], &QToolButton::clicked, this, &Palette::onCustomColorClicked);
    }
    layout->addLayout(customs);

    m_pictureLabel = new PaletteLabel(&s.picture, &s.pictureMask, this);
    m_pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    layout->addWidget(m_pictureLabel);
    m_spectrumLabel = new PaletteLabel(&s.spectrum, &s.spectrumMask, this);
    m_spectrumLabel->setObjectName(QStringLiteral("spectrumLabel"));
    layout->addWidget(m_spectrumLabel);

    // Each row appends itself to the layout, which puts them below the spectrum in the order A, R,
    // G, B.
    m_alphaValue = new PaletteValue(QStringLiteral("A"), this, layout);
    m_redValue = new PaletteValue(QStringLiteral("R"), this, layout);
    m_greenValue = new PaletteValue(QStringLiteral("G"), this, layout);
    m_blueValue = new PaletteValue(QStringLiteral("B"), this, layout);

    m_magnifier = new MagnifyingGlass(this);
    m_magnifier->resize(64, 64);
    // The start values are set before valueChanged is connected to the palette further down, so
    // they cannot count as a choice.
    for (PaletteValue* row : {m_alphaValue, m_redValue, m_greenValue, m_blueValue}) {
        row->setValue(0);
        connect(row, &PaletteValue::sliderPressed, this, &Palette::colorChangeStarted);
        connect(row, &PaletteValue::sliderReleased, this, &Palette::colorChangeFinished);
    }
    connect(m_addButton, &QPushButton::clicked, this, &Palette::addToCustomColor);
    connect(m_pictureLabel, &PaletteLabel::colorSelected, this, &Palette::onRgbChanged);
    connect(m_spectrumLabel, &PaletteLabel::colorSelected, this, &Palette::onRgbChanged);
    connect(m_alphaValue, &PaletteValue::valueChanged, this, &Palette::onAlphaChanged);
    connect(m_redValue, &PaletteValue::valueChanged, this, &Palette::onRedChanged);
    connect(m_greenValue, &PaletteValue::valueChanged, this, &Palette::onGreenChanged);
    connect(m_blueValue, &PaletteValue::valueChanged, this, &Palette::onBlueChanged);
}

void Palette::setMenu(QMenu* menu)
{
    m_menu = menu;
}

void Palette::setButtonStyle(QStyle* style)
{
    // QWidget::setStyle does not take ownership: the style has to outlive these buttons.
    m_swatch->setStyle(style);
    for (QToolButton* button : m_customButtons)
        button->setStyle(style);
}

// Only stores the colour. The widgets follow in showEvent, so calling this on a visible palette
// does not redraw it.
void Palette::setColor(const QColor& color)
{
    m_color = color;
    m_mixed = false;
}

void Palette::setMixedColor(const QColor& color)
{
    m_color = color;
    m_mixed = true;
}

// Returns a copy of the shared list, which stays empty until a palette of this process has been
// shown or has added a colour.
QList<QColor> Palette::customColors()
{
    QList<QColor> out;
    for (int i = 0; i < shared().customCount; ++i)
        out.append(shared().custom[i]);
    return out;
}

// Brings every widget in line with m_color and m_mixed. Choices pass true to report the colour;
// showEvent passes false, since opening the palette is no choice.
void Palette::updateControls(bool notify)
{
    // Setting a row makes its widgets emit valueChanged, and setChannel returns at once while this
    // flag is set. Without it one choice could emit colorChanged several times, and merely showing
    // a mixed colour could clear m_mixed.
    m_updating = true;
    QPalette swatch;
    if (m_mixed) {
        // A fresh palette drops the Button brush left by the colour shown before.
        swatch = QPalette();
        swatch.setBrush(QPalette::Window, QBrush(Qt::black));
        swatch.setBrush(QPalette::Dark, QBrush(Qt::black));
    } else {
        swatch = m_swatch->palette();
        setSwatchRoles(&swatch, Qt::white, m_color, Qt::black);
    }
    m_swatch->setPalette(swatch);
    m_alphaValue->setValue(m_color.alpha());
    m_redValue->setValue(m_color.red());
    m_greenValue->setValue(m_color.green());
    m_blueValue->setValue(m_color.blue());
    updateCustomButtons();
    updatePictureHighlight();
    updateSpectrumMarker();
    // Lowered before the signal, so that a row changed from a slot of colorChanged counts as a
    // choice again.
    m_updating = false;
    if (notify)
        Q_EMIT colorChanged(m_color);
}

void Palette::updateCustomButtons()
{
    // The Dark role marks the entry equal to the current colour in blue and the other entries in
    // light grey. Equality includes alpha, so the same red at alpha 255 and at 128 are two
    // colours. Slots past the count turn white all over.
    const SharedState& s = shared();
    for (int i = 0; i < kCustomSlots; ++i) {
        QPalette palette = m_customButtons[i]->palette();
        if (i < s.customCount)
            setSwatchRoles(&palette, Qt::white, s.custom[i], s.custom[i] == m_color ? QColor(Qt::blue) : QColor(Qt::lightGray));
        else
            setSwatchRoles(&palette, Qt::white, Qt::white, Qt::white);
        m_customButtons[i]->setPalette(palette);
    }
}

// The cell of the current colour gets a blue edge, a white ring just
// outside it and a blue ring one pixel further out: each pass overwrites
// the one before. The mask keeps its cells two pixels from its border, so
// the neighbours looked at all lie inside the image.
void Palette::updatePictureHighlight()
{
    SharedState& s = shared();
    // A cheap shared copy that detaches at the first setPixel, so the rings never reach the
    // picture used by the other palettes.
    QImage shown = s.picture;
    const QImage& mask = s.pictureMask;
    if (!m_mixed) {
        // The mask is scanned once per process; afterwards a colour that is not on the picture
        // costs one lookup instead of three passes.
        if (s.pictureColours.isEmpty())
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x)
                    s.pictureColours.insert(mask.pixel(x, y));
        // Alpha is forced to 255 because the cells are opaque: a current colour of (255, 0, 0) at
        // alpha 128 still marks the cell of that red.
        const QRgb c = qRgba(m_color.red(), m_color.green(), m_color.blue(), 255);
        if (m_color.isValid() && s.pictureColours.contains(c)) {
            const int w = mask.width(), h = mask.height();
            const QRgb blue = kHighlightBlue.rgba(), white = kHighlightWhite.rgba();
            // First pass: paints the border of the 5 x 5 square around each cell pixel, skipping
            // pixels of the cell itself. Take a cell whose straight right edge is at x = 20: the
            // pixel at 20 paints 22 blue, and the one at 19 paints 21 blue as well.
            for (int y = 2; y <= h - 3; ++y)
                for (int x = 2; x <= w - 3; ++x) {
                    if (mask.pixel(x, y) != c)
                        continue;
                    for (int d = -2; d <= 2; ++d)
                        for (const QPoint& p : {QPoint(x + d, y - 2), QPoint(x + d, y + 2)})
                            if (mask.pixel(p) != c)
                                shown.setPixel(p, blue);
                    for (int d = -1; d <= 1; ++d)
                        for (const QPoint& p : {QPoint(x - 2, y + d), QPoint(x + 2, y + d)})
                            if (mask.pixel(p) != c)
                                shown.setPixel(p, blue);
                }
            // Second pass: all eight neighbours outside the cell turn white. In the example x = 21
            // goes from blue to white and 22 stays blue, which is why this pass must follow the
            // first.
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    if (mask.pixel(x, y) != c)
                        continue;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if ((dx || dy) && mask.pixel(x + dx, y + dy) != c)
                                shown.setPixel(x + dx, y + dy, white);
                }
            // Third pass: cell pixels with at least one of four direct neighbours outside the cell
            // turn blue, x = 20 in the example. The inside of the cell keeps its picture.
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x)
                    if (mask.pixel(x, y) == c
                        && (mask.pixel(x - 1, y) != c || mask.pixel(x + 1, y) != c || mask.pixel(x, y - 1) != c
                            || mask.pixel(x, y + 1) != c))
                        shown.setPixel(x, y, blue);
        }
    }
    m_pictureLabel->setPixmap(QPixmap::fromImage(shown));
}

// A press places the marker on the spectrum pixel nearest to the colour
// (searched column by column from the left, each from the bottom up, the
// first of equal distances winning); a drag places it where the pointer is.
void Palette::updateSpectrumMarker()
{
    const SharedState& s = shared();
    QImage shown = s.spectrum;
    if (!m_mixed) {
        QPoint at = m_spectrumLabel->lastPick();
        if (at == QPoint(-1, -1)) {
            const QImage& mask = s.spectrumMask;
            // 0x30000 is 196608, just above the largest possible squared distance 3 * 255 * 255 =
            // 195075, so the first pixel that is not skipped is always taken. If all were
            // transparent, the marker would stay at (0, 0).
            int best = 0x30000;
            at = QPoint(0, 0);
            for (int x = 0; x < mask.width(); ++x)
                for (int y = mask.height() - 1; y >= 0; --y) {
                    const QRgb p = mask.pixel(x, y);
                    if (qAlpha(p) == 0)
                        continue;
                    const int dr = qRed(p) - m_color.red(), dg = qGreen(p) - m_color.green(),
                              db = qBlue(p) - m_color.blue();
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < best) {
                        best = d;
                        at = QPoint(x, y);
                    }
                }
            // The bottom row of the grey strip would hide half the cross.
            if (at.y() == 110)
                at.setY(106);
        } else {
            // A drag position serves for one update only. If it were kept, a later change by
            // slider or custom button would leave the marker at the old place.
            m_spectrumLabel->setLastPick(QPoint(-1, -1));
        }
        QPainter painter(&shown);
        // Near an edge the cross starts outside the image, at (-6, -6) for the point (0, 0), and
        // the painter clips it.
        painter.drawImage(at.x() - 6, at.y() - 6, s.cross);
    }
    m_spectrumLabel->setPixmap(QPixmap::fromImage(shown));
}

// Takes over red, green and blue from a picture and keeps the current alpha: (255, 0, 0) chosen at
// alpha 128 gives that red at 128. With no valid colour yet, alpha becomes 255.
void Palette::onRgbChanged(QRgb rgb)
{
    if (m_updating)
        return;
    const int alpha = m_color.isValid() ? m_color.alpha() : 255;
    m_color = QColor(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha);
    m_mixed = false;
    updateControls(true);
}

// Changes one channel and keeps the other three; 0 is alpha, 1 red, 2 green and any other number
// blue. With no valid colour yet it starts from transparent black, so red 200 gives (200, 0, 0) at
// alpha 0.
void Palette::setChannel(int channel, int value)
{
    if (m_updating)
        return;
    QColor c = m_color.isValid() ? m_color.toRgb() : QColor(0, 0, 0, 0);
    switch (channel) {
    case 0: c.setAlpha(value); break;
    case 1: c.setRed(value); break;
    case 2: c.setGreen(value); break;
    default: c.setBlue(value); break;
    }
    m_color = c;
    m_mixed = false;
    updateControls(true);
}

void Palette::onAlphaChanged(int value)
{
    setChannel(0, value);
}

void Palette::onRedChanged(int value)
{
    setChannel(1, value);
}

void Palette::onGreenChanged(int value)
{
    setChannel(2, value);
}

void Palette::onBlueChanged(int value)
{
    setChannel(3, value);
}

void Palette::addToCustomColor()
{
    SharedState& s = shared();
    if (m_mixed)
        return;
    // A colour already in the list is left where it is; it does not move to the front.
    for (int i = 0; i < s.customCount; ++i)
        if (s.custom[i] == m_color)
            return;
    if (s.customCount < kCustomSlots)
        ++s.customCount;
    // Runs from the end so that no entry is overwritten before it has been copied. With 3 entries
    // the count is now 4 and slots 0 to 2 move to 1 to 3; with 8 the count stays and the oldest,
    // in slot 7, is dropped.
    for (int i = s.customCount - 1; i > 0; --i)
        s.custom[i] = s.custom[i - 1];
    s.custom[0] = m_color;
    updateCustomButtons();
    writeCustomColors();
}

// Finds the clicked slot through sender(), so it works only as a slot called by a button's signal.
// A click on a slot past the count does nothing.
void Palette::onCustomColorClicked()
{
    const SharedState& s = shared();
    for (int i = 0; i < s.customCount; ++i) {
        if (sender() != m_customButtons[i])
            continue;
        m_color = s.custom[i];
        m_updating = true;
        m_alphaValue->setValue(m_color.alpha());
        m_updating = false;
        m_mixed = false;
        updateControls(true);
        return;
    }
}

// 0 means that no timer runs; Qt's timer ids are not 0. Calling this with no timer running is
// harmless.
void Palette::stopCloseTimer()
{
    if (m_closeTimer)
        killTimer(m_closeTimer);
    m_closeTimer = 0;
}

void Palette::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_closeTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // A pick keeps the menu until the pointer has come back and left again.
    if (m_picking || m_pickEnded)
        return;
    stopCloseTimer();
    if (m_menu)
        m_menu->close();
}

void Palette::mousePressEvent(QMouseEvent* event)
{
    // Presses on the swatch and the pipette picture arrive here because those widgets ignore them.
    // Only the pipette starts a pick, and the press alone chooses no colour: that takes a move
    // outside the palette.
    if (!m_pipetteLabel->geometry().contains(event->pos()))
        return;
    m_pipetteLabel->setPixmap(pipettePixmap(true));
    if (WindowShell* shell = WindowShell::instance())
        setCursor(shell->pipetteCursor());
    // With tracking on, moves arrive after the button is released too, and mouseMoveEvent needs
    // them to notice the pointer coming back.
    setMouseTracking(true);
    m_picking = true;
}

// Takes the colour under the pointer as the current one, keeping its alpha because a screen pixel
// has none of use. It runs for each move outside the palette, so colorChanged is emitted all along
// the drag.
void Palette::pickAt(const QPoint& globalPos)
{
    m_magnifier->show();
    QColor c = screenPixel(globalPos);
    c.setAlpha(m_color.isValid() ? m_color.alpha() : 255);
    m_color = c;
    // The sample reaches 3 pixels from the pointer, so a window 16 pixels away does not magnify
    // itself.
    m_magnifier->move(globalPos + QPoint(16, 16));
    // Repaints at once instead of waiting for the event loop, so the sample keeps up with the
    // pointer.
    m_magnifier->repaint();
    m_mixed = false;
    updateControls(true);
}

void Palette::mouseMoveEvent(QMouseEvent* event)
{
    // Compared in global coordinates, since during a pick the pointer is mostly outside the
    // palette.
    const QRect own(mapToGlobal(QPoint(0, 0)), size());
    if (own.contains(event->globalPos())) {
        // First move inside after a pick: the menu may close again, but only after the pointer
        // leaves and leaveEvent starts a new timer.
        if (m_pickEnded) {
            m_pickEnded = false;
            setMouseTracking(false);
            stopCloseTimer();
        }
        if (m_picking)
            m_magnifier->hide();
    } else if (m_picking) {
        pickAt(event->globalPos());
    }
    event->accept();
}

// Ends a pick without choosing again: the colour of the last move outside stands. From here
// m_pickEnded takes over from m_picking in holding the menu open.
void Palette::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_picking) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_magnifier->hide();
    setCursor(Qt::ArrowCursor);
    m_pipetteLabel->setPixmap(pipettePixmap(false));
    m_picking = false;
    m_pickEnded = true;
}

void Palette::enterEvent(QEvent* event)
{
    stopCloseTimer();
    QWidget::enterEvent(event);
}

void Palette::leaveEvent(QEvent* event)
{
    // A second timer would overwrite the id of the first, which could then no longer be stopped.
    // Without a menu there is nothing to close and no timer starts.
    if (m_menu && !m_closeTimer)
        m_closeTimer = startTimer(kCloseDelayMs);
    QWidget::leaveEvent(event);
}

// Every opening starts clean: no pick under way, custom colours from the store, and the widgets
// filled with what setColor or setMixedColor left.
void Palette::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_picking = false;
    m_pickEnded = false;
    readCustomColors();
    updateControls(false);
    updateCustomButtons();
    m_spectrumLabel->setLastPick(QPoint(-1, -1));
    stopCloseTimer();
    setCursor(Qt::ArrowCursor);
    m_pipetteLabel->setPixmap(pipettePixmap(false));
    // Sent last, when the palette is fully set up; hideEvent sends the matching
    // colorChangeFinished.
    Q_EMIT colorChangeStarted();
}

void Palette::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT colorChangeFinished();
}

// ---- MyColorMenu --------------------------------------------------------------------------------

void MyColorMenu::mouseReleaseEvent(QMouseEvent* event)
{
    QMenu::mouseReleaseEvent(event);
}
