// The colour picker and the swatch style: the generated pictures keep the
// rules the picker reads them by, choices emit flat colours, custom colours
// live in the per-user store, and swatches draw from their palette roles.
#include <QGroupBox>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>

#include "app_fixture.h"
#include "ui/panels/attributes_view_style.h"
#include "ui/panels/palette.h"

namespace {

using PaletteTest = AppFixture;

// Every picture here is brought to ARGB32 because the tests compare raw pixel values, and QImage
// equality also compares the format. A path that doesn't load gives a null image of size 0 x 0, so
// the size checks catch it.
QImage resource(const char* name)
{
    return QImage(QStringLiteral(":/resources/bitmaps/") + QLatin1String(name)).convertToFormat(QImage::Format_ARGB32);
}

// Uses the same final format as plainShown(), so the two results can be compared as whole images.
QImage shown(QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The picture as a label shows it without marks (the pixmap's round trip
// rounds translucent edges).
QImage plainShown(const QImage* image)
{
    return QPixmap::fromImage(*image).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A palette hosted as every owner hosts it, shown once so that it reads
// the store.
struct Hosted {
    // The menu is the palette's parent and holds the action that takes the palette over as its
    // default widget. The raw pointer below is therefore never deleted here and is valid only as
    // long as the menu lives.
    QMenu menu;
    Palette* palette;
    explicit Hosted(QStyle* style = nullptr)
    {
        palette = new Palette(&menu);
        if (style)
            palette->setButtonStyle(style);
        auto* action = new QWidgetAction(&menu);
        action->setDefaultWidget(palette);
        menu.addAction(action);
        palette->setMenu(&menu);
    }
    // The colour is set before the popup, so the show already finds it. Running the event loop
    // once lets the show and its pending events be handled before a test looks at the labels.
    void open(const QColor& c)
    {
        palette->setColor(c);
        menu.popup(QPoint(0, 0));
        QCoreApplication::processEvents();
    }
    // Finds a part of the palette by type and object name, so the names in the tests must match
    // those the palette sets. The result is null when either doesn't match.
    template <typename T> T* child(const char* name) { return palette->findChild<T*>(QLatin1String(name)); }
};

TEST_F(PaletteTest, TheGeneratedPicturesKeepTheRulesThePickerReadsThemBy)
{
    start();
    const QImage mask = resource("palette_mask.png");
    // This must stop the test on failure, since the checks below rely on these dimensions.
    ASSERT_EQ(mask.size(), QSize(208, 136));
    EXPECT_EQ(resource("palette.png").size(), QSize(208, 136));
    QSet<QRgb> cells;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb p = mask.pixel(x, y);
            // A pixel either belongs to a cell or to none. A half transparent edge pixel would
            // carry a colour that is neither.
            ASSERT_TRUE(qAlpha(p) == 0 || qAlpha(p) == 255) << x << "," << y;
            if (qAlpha(p) == 0)
                continue;
            cells.insert(p);
            // Cells stay two pixels away from each border, here x from 2 to 205 and y from 2 to
            // 133. That leaves room for the white and blue rings, which lie one and two pixels
            // outside a cell.
            ASSERT_TRUE(x >= 2 && y >= 2 && x <= mask.width() - 3 && y <= mask.height() - 3) << x << "," << y;
        }
    // The set counts distinct colours, so two cells sharing one would give 47. The highlight test
    // below finds the extent of a cell by its colour alone and needs them to be unique.
    EXPECT_EQ(cells.size(), 48);

    const QImage spectrum = resource("palette2_mask.png");
    ASSERT_EQ(spectrum.size(), QSize(208, 112));
    EXPECT_EQ(resource("palette2.png").size(), QSize(208, 112));
    for (int y = 0; y < spectrum.height(); ++y)
        for (int x = 0; x < spectrum.width(); ++x)
            ASSERT_TRUE(qAlpha(spectrum.pixel(x, y)) == 0 || qAlpha(spectrum.pixel(x, y)) == 255);
    // The grey strip ends in row 110, which the marker avoids.
    EXPECT_EQ(qAlpha(spectrum.pixel(100, 110)), 255);
    EXPECT_EQ(qRed(spectrum.pixel(100, 110)), qBlue(spectrum.pixel(100, 110)));
    // Row 111 is the last of the 112 rows and is clear, so the strip's bottom row is 110.
    EXPECT_EQ(qAlpha(spectrum.pixel(100, 111)), 0);
    EXPECT_EQ(resource("cross.png").size(), QSize(13, 13));
    EXPECT_EQ(resource("pipette.png").size(), QSize(40, 40));
    EXPECT_EQ(resource("pipette_grayed.png").size(), QSize(40, 40));
}

// A press reads the flat mask, not the shaded picture, and keeps alpha; a
// clear pixel chooses nothing.
TEST_F(PaletteTest, APressOnACellEmitsItsFlatColourKeepingTheAlpha)
{
    start();
    Hosted host;
    host.open(QColor(10, 20, 30, 77));
    QSignalSpy changed(host.palette, &Palette::colorChanged);
    auto* picture = host.child<PaletteLabel>("pictureLabel");
    ASSERT_TRUE(picture);
    const QImage mask = *picture->mask();
    QPoint cell(-1, -1), clear(-1, -1);
    for (int y = 0; y < mask.height() && (cell.x() < 0 || clear.x() < 0); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            // The cell pixel must differ between mask and picture; otherwise the test couldn't
            // tell which of the two the press had read.
            if (cell.x() < 0 && qAlpha(mask.pixel(x, y)) == 255 && mask.pixel(x, y) != picture->image()->pixel(x, y))
                cell = QPoint(x, y);
            if (clear.x() < 0 && x > 2 && qAlpha(mask.pixel(x, y)) == 0)
                clear = QPoint(x, y);
        }
    ASSERT_GE(cell.x(), 0);
    // The clear pixel is pressed first, so the single signal counted afterwards can only come from
    // the press on the cell.
    QTest::mousePress(picture, Qt::LeftButton, {}, clear);
    EXPECT_EQ(changed.count(), 0);
    QTest::mousePress(picture, Qt::LeftButton, {}, cell);
    ASSERT_EQ(changed.count(), 1);
    const QColor got = changed.at(0).at(0).value<QColor>();
    // Building a QColor from a QRgb drops its alpha, so the colour channels are compared here and
    // the alpha of 77, kept from the colour set at the start, is checked separately.
    EXPECT_EQ(got.rgb(), QColor(mask.pixel(cell)).rgb());
    EXPECT_EQ(got.alpha(), 77);
    EXPECT_EQ(host.palette->color(), got);
}

// The chosen cell gets a blue edge, a white ring and a blue ring; a colour
// that is no cell gets none, and a mixed colour neither highlight nor marker.
TEST_F(PaletteTest, TheCurrentCellIsRingedAndTheSpectrumMarkerAvoidsTheStripsLastRow)
{
    start();
    Hosted host;
    auto* picture = host.child<PaletteLabel>("pictureLabel");
    auto* spectrum = host.child<PaletteLabel>("spectrumLabel");
    const QImage mask = *picture->mask();
    const QRgb cell = mask.pixel(100, 68);
    ASSERT_EQ(qAlpha(cell), 255);
    // The middle row of the cell, where its right side is upright.
    int top = mask.height(), bottom = 0;
    // Collects the first and last row in which the cell's colour appears; their mean gives the
    // middle row.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixel(x, y) == cell) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    QPoint inside(0, (top + bottom) / 2);
    // Walks right from column 0 to the first pixel of the cell in that row. It ends only because
    // the row is known to cross the cell.
    while (mask.pixel(inside) != cell)
        inside.rx()++;
    host.open(QColor(cell));
    const QImage lit = shown(picture);
    int x = inside.x();
    // Moves on to the last pixel of the cell in this row, so x is the edge and x + 1 and x + 2 lie
    // outside the cell, where the two rings are expected.
    while (mask.pixel(x + 1, inside.y()) == cell)
        ++x;
    EXPECT_EQ(lit.pixel(x, inside.y()), qRgb(81, 163, 230));      // edge
    EXPECT_EQ(lit.pixel(x + 1, inside.y()), qRgb(255, 255, 255)); // white ring
    EXPECT_EQ(lit.pixel(x + 2, inside.y()), qRgb(81, 163, 230));  // blue ring
    // Three pixels further in, the shaded picture must be untouched: the highlight recolours the
    // edge, not the whole cell.
    EXPECT_EQ(lit.pixel(x - 3, inside.y()), picture->image()->pixel(x - 3, inside.y()));
    host.menu.hide();

    // Grey 128 lies first in the strip's bottom row; the marker moves up.
    host.open(QColor(128, 128, 128));
    // Grey 128 is no cell, so the whole picture must be free of rings. Both sides have passed
    // through a pixmap, which makes an exact comparison possible.
    EXPECT_EQ(shown(picture), plainShown(picture->image()));
    const QImage marked = shown(spectrum);
    const QImage plain = *spectrum->image();
    int column = 0;
    // Finds the leftmost column of row 110 with this grey. Comparing red is enough because the
    // strip's channels are equal.
    while (qRed(plain.pixel(column, 110)) != 128)
        ++column;
    EXPECT_EQ(marked.pixel(column, 106), qRgb(0, 0, 0));
    // Shows that the black above comes from the marker and wasn't in the picture already. Row 95,
    // checked next, lies beyond the marker's reach.
    EXPECT_NE(marked.pixel(column, 106), plain.pixel(column, 106));
    EXPECT_EQ(marked.pixel(column, 95), plain.pixel(column, 95));
    host.menu.hide();

    // The colour is one that was ringed above, so only the mixed state can explain the missing
    // marks. The menu is popped up directly because open() would call setColor() and replace the
    // mixed colour.
    host.palette->setMixedColor(QColor(cell));
    host.menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(picture), plainShown(picture->image()));
    EXPECT_EQ(shown(spectrum), plainShown(spectrum->image()));
}

// Added colours reach the store, other palettes and later runs; a
// duplicate changes nothing; a ninth drops the oldest.
TEST_F(PaletteTest, CustomColoursAreSharedKeptAndLimitedToEight)
{
    start();
    {
        Hosted host;
        host.open(QColor(1, 2, 3, 4));
        host.palette->addToCustomColor();
        EXPECT_EQ(Palette::customColors(), QList<QColor>({QColor(1, 2, 3, 4)}));
        // Writes pending settings out, since the next lines look at the file itself and not at the
        // values QSettings holds in memory.
        QSettings().sync();
        const QByteArray before = QFile(storePath()).exists() ? [&] {
            QFile f(storePath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }() : QByteArray();
        EXPECT_FALSE(before.isEmpty());
        host.palette->addToCustomColor();
        EXPECT_EQ(Palette::customColors().size(), 1);
        // Adds reds 100 to 107 to the one colour already there. That makes nine, so (1, 2, 3, 4)
        // drops out, and with the newest first the list runs from 107 down to 100.
        for (int i = 0; i < 8; ++i) {
            host.palette->setColor(QColor(100 + i, 0, 0));
            host.palette->addToCustomColor();
        }
        const QList<QColor> all = Palette::customColors();
        ASSERT_EQ(all.size(), 8);
        EXPECT_EQ(all.first(), QColor(107, 0, 0));
        EXPECT_EQ(all.last(), QColor(100, 0, 0));
        EXPECT_FALSE(all.contains(QColor(1, 2, 3, 4)));

        // A second palette opened while the first still exists must show the shared list, with the
        // newest colour on button 0.
        Hosted other;
        other.open(QColor(0, 0, 0));
        auto* first = other.child<QToolButton>("customButton0");
        EXPECT_EQ(first->palette().color(QPalette::Button), QColor(107, 0, 0));
        QSignalSpy changed(other.palette, &Palette::colorChanged);
        first->click();
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(other.palette->color(), QColor(107, 0, 0));
    }
    // The scope above has ended, so both palettes are destroyed before the application stops.
    stop();
    start();
    {
        QSettings store;
        // beginReadArray() returns the stored size, which checks the layout in the store apart
        // from the palette's own reading of it.
        EXPECT_EQ(store.beginReadArray(QStringLiteral("customColors")), 8);
        store.endArray();
        Hosted host;
        host.open(QColor(0, 0, 0));
        EXPECT_EQ(Palette::customColors().first(), QColor(107, 0, 0));
    }
}

// A store written by hand may hold anything: the palette keeps eight
// colours at most, channels clamped.
TEST_F(PaletteTest, AStoredListOfAnySizeAndValueGivesAtMostEightClampedColours)
{
    start();
    // One stored list: the size entry as written, the value given to all four channels of each
    // entry, and the number of colours and channel value expected back.
    struct Case {
        int size;
        int channel;
        int expectedCount;
        int expectedChannel;
    };
    // 1000 entries of 300 give 8 colours of 255, a size of -3 gives none, and 2 entries of -5 give
    // 2 colours of 0.
    for (const Case& c : {Case{1000, 300, 8, 255}, Case{-3, 10, 0, 0}, Case{2, -5, 2, 0}}) {
        SCOPED_TRACE(c.size);
        {
            QSettings store;
            // Clears the entries of the previous case, so that each list holds only what is
            // written here.
            store.remove(QStringLiteral("customColors"));
            // The keys are written by hand in the layout of a QSettings array, with entries
            // counted from 1, which allows a size such as -3. The loop then writes no entries.
            store.setValue(QStringLiteral("customColors/size"), c.size);
            for (int i = 1; i <= qMin(c.size, 1000); ++i)
                for (const char* key : {"r", "g", "b", "a"})
                    store.setValue(QStringLiteral("customColors/%1/%2").arg(i).arg(QLatin1String(key)), c.channel);
        }
        Hosted host;
        host.open(QColor(0, 0, 0));
        const QList<QColor> got = Palette::customColors();
        ASSERT_EQ(got.size(), c.expectedCount);
        // Alpha is clamped like the other channels. The stored entries are all equal yet all
        // count, so duplicates are not merged on reading.
        for (const QColor& colour : got)
            EXPECT_EQ(colour, QColor(c.expectedChannel, c.expectedChannel, c.expectedChannel, c.expectedChannel));
    }
}

// A show starts, each drag starts and finishes, the hide finishes; the
// refresh on show emits no colour.
TEST_F(PaletteTest, ASliderDragEmitsOneStartAndOneFinish)
{
    start();
    Hosted host;
    QSignalSpy started(host.palette, &Palette::colorChangeStarted);
    QSignalSpy finished(host.palette, &Palette::colorChangeFinished);
    QSignalSpy changed(host.palette, &Palette::colorChanged);
    host.open(QColor(50, 60, 70));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    auto* red = host.child<QSlider>("RSlider");
    ASSERT_TRUE(red);
    // Pressing, moving and releasing through the slider's own calls sends the same signals as a
    // drag with the mouse.
    red->setSliderDown(true);
    red->setSliderPosition(200);
    red->setSliderDown(false);
    // Two starts, from the show and the drag, but only one finish, from the drag. The finish that
    // belongs to the show comes with the hide below.
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(finished.count(), 1);
    // Only a lower bound, as a drag may report more than one colour on its way.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(host.palette->color(), QColor(200, 60, 70));
    host.menu.hide();
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(PaletteTest, TheAddButtonAndSwatchDoNothingForAMixedColour)
{
    start();
    Hosted host;
    host.palette->setMixedColor(QColor(9, 9, 9));
    host.menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    // Taken after the show, because that is when the palette reads the store.
    const int before = Palette::customColors().size();
    host.palette->addToCustomColor();
    EXPECT_EQ(Palette::customColors().size(), before);
    auto* swatch = host.child<QToolButton>("swatch");
    // A black Window brush marks the mixed state; the swatch style test below uses the same role
    // to get the picture of several colours.
    EXPECT_EQ(swatch->palette().brush(QPalette::Window), QBrush(Qt::black));
    QSignalSpy changed(host.palette, &Palette::colorChanged);
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(host.palette->isMixed());
}

// ---- The swatch style ---------------------------------------------------------------------

QImage grabSwatch(QStyle* style, const QColor& window, const QColor& button, const QColor& dark, bool enabled)
{
    QToolButton swatch;
    // setStyle() doesn't take ownership, so the caller's style must outlive this button.
    swatch.setStyle(style);
    swatch.resize(30, 22);
    QPalette p = swatch.palette();
    // The three roles are the swatch's whole input: Window selects between colour and
    // several-colours picture, Button is the colour shown, and Dark is the outline.
    p.setBrush(QPalette::Window, QBrush(window));
    p.setBrush(QPalette::Button, QBrush(button));
    p.setBrush(QPalette::Dark, QBrush(dark));
    swatch.setPalette(p);
    swatch.setEnabled(enabled);
    // grab() renders the button without showing it. RGB32 has no alpha, so pixels can be compared
    // with plain qRgb() values.
    return swatch.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(PaletteTest, SwatchesShowTheirColourOverACheckerboardOrTheSeveralColoursPicture)
{
    start();
    AttributesViewStyle style;
    // With a fully transparent colour only the checkerboard is left to see inside the outline.
    const QImage clear = grabSwatch(&style, Qt::white, QColor(0, 0, 0, 0), Qt::red, true);
    EXPECT_EQ(clear.pixel(0, 0), qRgb(255, 0, 0));    // outline
    EXPECT_EQ(clear.pixel(29, 21), qRgb(255, 0, 0));
    EXPECT_EQ(clear.pixel(3, 3), qRgb(255, 255, 255)); // square (0, 0)
    EXPECT_EQ(clear.pixel(10, 3), qRgb(0, 0, 0));      // square (1, 0)
    EXPECT_EQ(clear.pixel(10, 10), qRgb(255, 255, 255));

    const QImage disabled = grabSwatch(&style, Qt::white, QColor(0, 0, 0, 0), Qt::red, false);
    // The same pixel was black when enabled, so a disabled swatch shows no dark squares.
    EXPECT_EQ(disabled.pixel(10, 3), qRgb(255, 255, 255));

    const QImage half = grabSwatch(&style, Qt::white, QColor(0, 0, 255, 255), Qt::black, true);
    // At alpha 255 the blue hides the board completely, even on a square that would be black.
    EXPECT_EQ(half.pixel(10, 3), qRgb(0, 0, 255));

    const QImage several = grabSwatch(&style, Qt::black, QColor(0, 0, 255), Qt::red, true);
    // The 30 x 22 swatch loses one pixel to the outline on each side, which leaves 28 x 20 for the
    // picture. Swatch pixel (3, 3) is therefore picture pixel (2, 2), and (26, 18) is (25, 17).
    const QImage picture = QImage(QStringLiteral(":/resources/bitmaps/heterogeneous_colors.png"))
                               .scaled(28, 20).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(several.pixel(3, 3), picture.pixel(2, 2));
    EXPECT_EQ(several.pixel(26, 18), picture.pixel(25, 17));

    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonIconSize), 16);
}

// Counts the title pixels drawn in pure red.
int redPixels(QStyle* style, bool enabled)
{
    QGroupBox box(QStringLiteral("Title Title"));
    box.setStyle(style);
    box.resize(120, 60);
    QPalette p = box.palette();
    // Red stands out from the greys around it, so any text drawn in the Dark role can be found by
    // colour.
    p.setColor(QPalette::Dark, Qt::red);
    box.setPalette(p);
    box.setEnabled(enabled);
    const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    // Only the top 20 rows are searched, where the title is. Red must exceed green by more than
    // 100, which no grey, black or white pixel does.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qRed(image.pixel(x, y)) - qGreen(image.pixel(x, y)) > 100 ? 1 : 0;
    return count;
}

TEST_F(PaletteTest, ADisabledGroupBoxDrawsItsTitleInDark)
{
    start();
    AttributesViewStyle style;
    // The exact number of pixels depends on the font, so a few are enough here, while the enabled
    // box must have none at all.
    EXPECT_GT(redPixels(&style, false), 5);
    EXPECT_EQ(redPixels(&style, true), 0);
}

} // namespace
