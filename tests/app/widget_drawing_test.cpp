// The layouts behind the view's own widgets: button faces, slider bars,
// calculator texts, charts, instrument hints, silhouettes and tooltips.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>
#include <QSet>

#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/style.h"
#include "render/instrument_keys.h"
#include "render/render_widgets.h"
#include "ui/view/widget_drawing.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

DrawStyle plainStyle()
{
    // The pen's alpha is set to 1 after the initialisation, so that an alpha expected in a drawing
    // is the plain factor applied to it, such as 0.5 for a chart's zero line.
    DrawStyle style;
    drawstyle_init(&style);
    style.pencolor[3] = 1;
    return style;
}

void expectRect(const QRectF& actual, double x, double y, double w, double h)
{
    EXPECT_NEAR(actual.x(), x, 1e-9);
    EXPECT_NEAR(actual.y(), y, 1e-9);
    EXPECT_NEAR(actual.width(), w, 1e-9);
    EXPECT_NEAR(actual.height(), h, 1e-9);
}

// ---- Buttons ----------------------------------------------------------------------------------

TEST(ButtonDrawingTest, ContentAreaAndScreenRectangleFollowTheSkinMetrics)
{
    // The spaces are fractions of the icon's size. Left and right add up to 1, as do top and
    // bottom, so a face is twice as wide and twice as high as its icon.
    ButtonMetrics m;
    m.spaceLeft = 0.25;
    m.spaceRight = 0.75;
    m.spaceTop = 0.5;
    m.spaceBottom = 0.5;
    m.margin = 0.1;
    m.offsetX = 0.05;
    m.offsetY = -0.1;
    struct Case {
        bool frameless;
        double x, y, w, h;
    };
    // 200 x 100 face: across 2, down 2.
    const Case cases[] = {
        { false, 200 * 0.35 / 2, 100 * 0.6 / 2, 200 * 0.8 / 2, 100 * 0.8 / 2 },
        { true, 200 * 0.25 / 2, 100 * 0.5 / 2, 200 / 2.0, 100 / 2.0 },
    };
    // With a frame, the margin of 0.1 shrinks the area from each side: x = 200 * (0.25 + 0.1) / 2
    // = 35 and width = 200 * (1 - 0.2) / 2 = 80. Frameless, the margin is left out, giving 25 and
    // 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameless);
        expectRect(buttonContentArea(QSizeF(200, 100), m, c.frameless), c.x, c.y, c.w, c.h);
    }
    // A 40 x 20 icon at (100, 50): the face is 80 x 40.
    expectRect(buttonScreenRect(QRectF(100, 50, 40, 20), m, false), 100 - 10 + 0.05 * 80, 50 - 10 - 0.1 * 40, 80, 40);
    // The offsets are fractions of the face: 0.05 * 80 = 4 to the right and 0.1 * 40 = 4 upwards.
    // A frameless button also grows by one pixel on each side, so the framed 94, 36, 80 x 40
    // becomes 93, 35, 82 x 42.
    expectRect(buttonScreenRect(QRectF(100, 50, 40, 20), m, true), 100 - 10 + 4 - 1, 50 - 10 - 4 - 1, 82, 42);
}

TEST(ButtonDrawingTest, NamesFollowTheRecordingStateAndTheDocumentsDirection)
{
    struct Case {
        const char* name;
        bool forRecording, recording, rtl;
        const char* resolved;
    };
    // Right to left swaps the next and previous page names whether or not the name is meant for a
    // recording button. The on and off endings need forRecording: a running recording alone leaves
    // the name as it is. An empty name stays empty.
    const Case cases[] = {
        { "next_page_action", true, false, true, "previous_page_action" },
        { "previous_page_action", false, false, true, "next_page_action" },
        { "next_page_action", true, false, false, "next_page_action" },
        { "sequence_recording_action", true, true, false, "sequence_recording_action_on" },
        { "sequence_recording_action", true, false, true, "sequence_recording_action_off" },
        { "sequence_recording_action", false, true, false, "sequence_recording_action" },
        { "", true, true, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolvedButtonName(QString::fromLatin1(c.name), c.forRecording, c.recording, c.rtl),
            QString::fromLatin1(c.resolved));
    }
}

TEST(ButtonDrawingTest, CleanFaceTakesTheFillColourAndItsOpacity)
{
    // Two stops and two rectangles, because the recolouring must pick the right one of each: the
    // first rectangle takes the colour, the second stop the pushed look.
    const QString face = QStringLiteral("<svg><defs><linearGradient><stop style='a'/><stop style='b'/>"
                                        "</linearGradient></defs><rect fill='red'/><rect/></svg>");
    // The colour is written as hex bytes: 1, 0.5 and 0 become ff, 80 and 00, the middle one
    // rounded up from 127.5.
    const double fill[4] = { 1, 0.5, 0, 0.5 };
    struct Case {
        bool pushed;
        const char* opacity;
        const char* stop;
    };
    const Case cases[] = { { false, "0.5", "b" }, { true, "0.2", "stop-color:#FFFFFF;stop-opacity:0.5" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pushed);
        QDomDocument svg;
        ASSERT_TRUE(svg.setContent(face));
        recolourCleanButton(&svg, fill, c.pushed);
        QDomDocument written;
        // The document is written out and parsed again, so the checks read what a renderer would
        // be given, not just the tree in memory.
        ASSERT_TRUE(written.setContent(svg.toByteArray()));
        const QDomElement rect = written.elementsByTagName(QStringLiteral("rect")).at(0).toElement();
        EXPECT_EQ(rect.attribute(QStringLiteral("fill")), QStringLiteral("#ff8000"));
        EXPECT_EQ(rect.attribute(QStringLiteral("opacity")), QLatin1String(c.opacity));
        // The second rectangle must stay untouched, or the opacity would be applied to both
        // shapes.
        EXPECT_FALSE(written.elementsByTagName(QStringLiteral("rect")).at(1).toElement().hasAttribute(
            QStringLiteral("opacity")));
        // Unpushed, the second stop keeps its style "b"; pushed, it turns white at the fill's own
        // opacity of 0.5.
        EXPECT_EQ(written.elementsByTagName(QStringLiteral("stop")).at(1).toElement().attribute(QStringLiteral("style")),
            QLatin1String(c.stop));
    }
}

TEST(ButtonDrawingTest, CacheKeysShareMissingIconsAndTellFacesApart)
{
    TextureCache cache;
    DrawStyle style = plainStyle();
    // Two missing icons: one key.
    const TextureCacheEntry a = namedImageCacheKey(QStringLiteral("first"), 0, true);
    const TextureCacheEntry b = namedImageCacheKey(QStringLiteral("second"), 0, true);
    EXPECT_EQ(std::memcmp(a.digest, b.digest, 16), 0);
    // The marker has 15 characters, so the 16 bytes compared take in its terminating zero and fill
    // the digest exactly.
    EXPECT_EQ(std::memcmp(a.digest, "*notfoundimage*", 16), 0);
    // Kept as images (kind 1): the cache compares the rest of the key alike.
    TextureCacheEntry kept = a, other = b, named = namedImageCacheKey(QStringLiteral("first"), 0, false);
    // All three get the same kind, since a differing kind could make the lookups miss for a reason
    // this test is not about.
    kept.kind = other.kind = named.kind = 1;
    ASSERT_NE(cache.addCacheEntry(QImage(4, 4, QImage::Format_ARGB32), kept, false, false), nullptr);
    // Only the first key was stored. The second missing name finds that same entry, so any number
    // of missing icons share one image, while the name of an icon that was found must miss it.
    EXPECT_EQ(cache.findCacheEntry(other), cache.entries().first());
    EXPECT_EQ(cache.findCacheEntry(named), nullptr);

    const TextureCacheEntry plain = buttonCacheKey(QStringLiteral("go"), style, false);
    EXPECT_EQ(plain.kind, CacheKindButton);
    EXPECT_EQ(buttonCacheKey(QStringLiteral("go"), style, true).kind, CacheKindFramelessButton);
    // One style object is changed step by step, and each key is built after the change it should
    // show. If the fill or the flags were left out of the key, buttons that look different would
    // share a cached face.
    style.filled = 1;
    style.fillcolor[0] = 0.25;
    const TextureCacheEntry filled = buttonCacheKey(QStringLiteral("go"), style, false);
    EXPECT_EQ(filled.colourSet, 1);
    EXPECT_EQ(filled.colour[0], 0.25);
    style.flags = 0x40;
    EXPECT_EQ(buttonCacheKey(QStringLiteral("go"), style, false).flags, 0x40);
}

// ---- Sliders ----------------------------------------------------------------------------------

SliderDrawRecord sliderRecord(bool horizontal, QRectF bar, QRectF thumb, int hovered)
{
    // Starts zeroed, so whatever a test does not set is 0.
    SliderDrawRecord record = {};
    record.horizontal = horizontal ? 1 : 0;
    // The corners go from top left down, then right, then up: top left, bottom left, bottom right,
    // top right, each as x and y.
    auto put = [](NamedArea* area, const char* name, QRectF r, int state) {
        area->name = name;
        area->state = state;
        const double corners[8] = { r.left(), r.top(), r.left(), r.bottom(), r.right(), r.bottom(), r.right(), r.top() };
        std::memcpy(area->corners, corners, sizeof corners);
    };
    // A one-pixel bar comes first on purpose: code that takes the first "BAR" it meets, not the
    // last, would get the wrong size.
    put(&record.areas[0], "BAR", QRectF(0, 0, 1, 1), 0);
    put(&record.areas[1], "BAR", bar, 0);
    put(&record.areas[2], "THUMB", thumb, hovered);
    record.area_count = 3;
    return record;
}

TEST(SliderDrawingTest, PartsFillToTheThumbsCentreAlongTheSlider)
{
    struct Case {
        bool horizontal;
        QRectF bar, thumb;
        double fillWidth, fillHeight;
    };
    // Horizontally, the thumb's centre is 90 + 10 = 100, which lies 90 past the bar's left edge at
    // 10. Vertically, it is 140 + 10 = 150, which lies 130 below the top at 20. The other
    // dimension of the fill is the bar's full thickness.
    const Case cases[] = {
        { true, QRectF(10, 20, 200, 8), QRectF(90, 14, 20, 20), 90, 8 },
        { false, QRectF(10, 20, 8, 200), QRectF(4, 140, 20, 20), 8, 130 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizontal);
        const SliderDrawRecord record = sliderRecord(c.horizontal, c.bar, c.thumb, 0);
        SliderParts parts;
        ASSERT_TRUE(sliderParts(&record, &parts));
        EXPECT_EQ(parts.bar, c.bar); // the last "BAR" counts
        EXPECT_NEAR(parts.fillWidth, c.fillWidth, 1e-9);
        EXPECT_NEAR(parts.fillHeight, c.fillHeight, 1e-9);
    }
    SliderDrawRecord noThumb = sliderRecord(true, QRectF(0, 0, 10, 10), QRectF(0, 0, 2, 2), 0);
    // The thumb's area is still in the array; the lower count alone hides it. A slider without a
    // thumb is still accepted, unlike a null record.
    noThumb.area_count = 2;
    SliderParts parts;
    ASSERT_TRUE(sliderParts(&noThumb, &parts));
    EXPECT_FALSE(parts.hasThumb);
    EXPECT_FALSE(sliderParts(nullptr, &parts));
}

TEST(SliderDrawingTest, BarDocumentTakesTheSizesTheDirectionAndThePenColour)
{
    // The gradient comes set up for a horizontal bar, from top to bottom, so only the vertical
    // slider needs it turned.
    const QString bar = QStringLiteral("<svg><linearGradient x2='0%' y2='100%'><stop/><stop/></linearGradient>"
                                       "<rect/><rect/></svg>");
    const double pen[4] = { 0, 0, 1, 0.5 };
    for (const bool horizontal : { true, false }) {
        SCOPED_TRACE(horizontal);
        QDomDocument svg;
        ASSERT_TRUE(svg.setContent(bar));
        // Lengths are written in centimetres at 37.8 pixels each: 75.6 gives 2cm and 37.8 gives
        // 1cm. The thumb's centre is at 27.8 + 10 = 37.8, so the fill also ends at 1cm.
        const SliderDrawRecord record = horizontal ? sliderRecord(true, QRectF(0, 0, 75.6, 37.8), QRectF(27.8, 0, 20, 20), 0)
                                                   : sliderRecord(false, QRectF(0, 0, 37.8, 75.6), QRectF(0, 27.8, 20, 20), 0);
        SliderParts parts;
        ASSERT_TRUE(sliderParts(&record, &parts));
        recolourSliderBar(&svg, parts, pen);
        const QDomElement gradient = svg.elementsByTagName(QStringLiteral("linearGradient")).at(0).toElement();
        // The gradient runs across the slider, not along it, so the shading stays the same over
        // the whole length.
        EXPECT_EQ(gradient.attribute(QStringLiteral("x2")), horizontal ? QStringLiteral("0%") : QStringLiteral("100%"));
        EXPECT_EQ(gradient.attribute(QStringLiteral("y2")), horizontal ? QStringLiteral("100%") : QStringLiteral("0%"));
        const QDomElement first = svg.elementsByTagName(QStringLiteral("rect")).at(0).toElement();
        const QDomElement second = svg.elementsByTagName(QStringLiteral("rect")).at(1).toElement();
        // The first rectangle is the whole bar, the second the filled part. The second is 1cm both
        // ways in either direction, because the fill reaches as far as the bar is thick.
        EXPECT_EQ(first.attribute(QStringLiteral("width")), horizontal ? QStringLiteral("2cm") : QStringLiteral("1cm"));
        EXPECT_EQ(second.attribute(QStringLiteral("width")), horizontal ? QStringLiteral("1cm") : QStringLiteral("1cm"));
        EXPECT_EQ(second.attribute(QStringLiteral("height")), horizontal ? QStringLiteral("1cm") : QStringLiteral("1cm"));
        EXPECT_EQ(svg.elementsByTagName(QStringLiteral("stop")).at(1).toElement().attribute(QStringLiteral("style")),
            QStringLiteral("stop-color:#0000ff;stop-opacity:0.5"));
    }
}

TEST(SliderDrawingTest, KeysFollowZoomFillAndHover)
{
    DrawStyle style = plainStyle();
    style.pencolor[2] = 0.5;
    // The fractional width and the odd thumb height are there to show the rounding: 100.4 * 2 =
    // 200.8 gives 201, and 21 * 1.5 = 31.5 gives 32.
    const SliderDrawRecord record = sliderRecord(true, QRectF(0, 0, 100.4, 8), QRectF(40, 0, 20, 21), 0);
    SliderParts parts;
    ASSERT_TRUE(sliderParts(&record, &parts));
    const TextureCacheEntry bar = sliderBarCacheKey(parts, 2, style);
    EXPECT_EQ(bar.kind, CacheKindSliderBar);
    EXPECT_EQ(bar.width, 201);
    EXPECT_EQ(bar.height, 16);
    // The fill ends at the thumb's centre, 40 + 10 = 50. It has to be part of the key, since
    // moving the thumb changes the bar's picture but not its size.
    EXPECT_EQ(bar.extra1, 50); // not scaled by the zoom
    EXPECT_EQ(bar.colour[2], 0.5);
    const TextureCacheEntry thumb = sliderThumbCacheKey(parts, 1.5, 0);
    EXPECT_EQ(thumb.width, 30);
    EXPECT_EQ(thumb.height, 32);
    EXPECT_EQ(sliderThumbName(parts), QStringLiteral("objects/slider_cursor"));
    const SliderDrawRecord hovered = sliderRecord(true, QRectF(0, 0, 100, 8), QRectF(40, 0, 20, 20), 1);
    // This refills parts from the hovered slider, while the key named thumb still describes the
    // plain one, which the last check compares against.
    ASSERT_TRUE(sliderParts(&hovered, &parts));
    EXPECT_EQ(sliderThumbName(parts), QStringLiteral("objects/slider_cursor_hovered"));
    // With equal digests the cached plain thumb could be drawn for a hovered one.
    EXPECT_NE(std::memcmp(sliderThumbCacheKey(parts, 1.5, 0).digest, thumb.digest, 16), 0);
}

// ---- Calculator -------------------------------------------------------------------------------

TEST(CalculatorDrawingTest, ExpressionsBecomeRichText)
{
    CalculatorStrings comma;
    comma.decimalSeparator = QStringLiteral(",");
    const CalculatorStrings point;
    struct Case {
        const char* tagged;
        int level;
        bool useComma;
        const char* html;
    };
    // A mantissa of exactly 1 is dropped, so 1E5 is 10 to the 5th; 21E5 and 11E3 also have a 1
    // before the E but must keep their whole mantissa. At level 0 a slash becomes a division sign,
    // at level 1 it stays a slash. A colon gives a literal slash, written as an entity so that it
    // is not taken for a division.
    const Case cases[] = {
        { "1E5", 0, false, "10<sup>5</sup>" },
        { "21E5", 0, false, "21&times;10<sup>5</sup>" },
        { "11E3", 0, false, "11&times;10<sup>3</sup>" },
        { "2E-3", 0, false, "2&times;10<sup>&minus;3</sup>" },
        { "3.5", 0, true, "3,5" },
        { "8/2", 0, false, "8&divide;2" },
        { "8/2", 1, false, "8/2" },
        { "2*pi", 0, false, "2&times;&pi;" },
        { "sqrt(4)-1", 0, false, "&#8730;(4)&minus;1" },
        { "<var_name>a</var_name>*2", 0, false, "<b>a</b>&times;2" },
        { "<var_value>###</var_value>", 0, false, "<var_value>###</var_value>" },
        { "a:b", 0, false, "a&#x2F;b" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagged);
        EXPECT_EQ(calculatorExpressionHtml(QString::fromLatin1(c.tagged), c.useComma ? comma : point, c.level),
            QString::fromLatin1(c.html));
    }
}

TEST(CalculatorDrawingTest, ResultsGroupTheirDigitsBeforeTheDecimalPointOnly)
{
    CalculatorStrings strings;
    CalculatorStrings german;
    // The German separators are the default's worst case: the point that marks decimals in the
    // input is the thousands mark in the output. Changing one into the other in the wrong order
    // would mix them up.
    german.decimalSeparator = QStringLiteral(",");
    german.thousandSeparator = QStringLiteral(".");
    CalculatorStrings ungrouped;
    // An empty separator switches grouping off.
    ungrouped.thousandSeparator = QString();
    struct Case {
        const char* tagged;
        const CalculatorStrings* strings;
        const char* html;
        bool error;
    };
    // Groups of three are counted back from the decimal point, so 1234567 splits as 1, 234, 567,
    // while the digits after the point stay together. The sign is no digit: -12345 gets one
    // separator, and 123 gets none in front.
    const Case cases[] = {
        { "1234567.891", &strings, "1 234 567.891", false },
        { "0.1234567", &strings, "0.1234567", false },
        { "-12345", &strings, "&minus;12 345", false },
        { "123", &strings, "123", false },
        { "1234567.891", &german, "1.234.567,891", false },
        { "1234567", &ungrouped, "1234567", false },
        { "<error/>", &strings, "Error", true },
        { "<boolean_true/>", &strings, "true", false },
        { "<big_scalar/>", &strings, "big", false },
        { "<indeterminate_scalar/>", &strings, "?", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagged);
        // Starts as the opposite of what is expected, so the call must write the flag for
        // successes as well as for errors.
        bool error = !c.error;
        EXPECT_EQ(calculatorResultHtml(QString::fromLatin1(c.tagged), *c.strings, 0, &error), QString::fromLatin1(c.html));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CalculatorDrawingTest, KeyLabelsFollowTheirTable)
{
    struct Case {
        const char* name;
        bool inverse;
        const char* html;
        double size, dx, dy;
    };
    // The decimal key shows the separator passed in, here a comma, and not the point in its name.
    // The inverse flag turns the trigonometric names into their A forms. The last three numbers
    // are the text size and the shift from the key's centre, which differ where a sign needs
    // another size or position.
    const Case cases[] = {
        { "7", false, "7", 11, -0.5, -1.5 },
        { ".", false, ",", 18, -0.5, -3 },
        { "DELETE", false, "&#x232B;", 14, -0.5, -1.5 },
        { "SIN", false, "sin", 11, -0.5, -1.5 },
        { "COS", true, "Acos", 11, -0.5, -1.5 },
        { "TAN", true, "Atan", 11, -0.5, -1.5 },
        { "/", false, "&divide;", 14, -0.5, -1 },
        { "SQRT", false, "&#8730;", 12, -1, 0 },
        { "INVERT_FUNCS", false, "f<sup>-1</sup>", 11, -0.5, -1.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalculatorKeyLabel label;
        ASSERT_TRUE(calculatorKeyLabel(c.name, c.inverse, QStringLiteral(","), &label));
        EXPECT_EQ(label.html, QString::fromLatin1(c.html));
        EXPECT_EQ(label.size, c.size);
        EXPECT_EQ(label.dx, c.dx);
        EXPECT_EQ(label.dy, c.dy);
    }
    CalculatorKeyLabel label;
    // An empty separator is passed here, which does not matter to a key that shows none.
    EXPECT_TRUE(calculatorKeyLabel("PRECISION_PLUS", false, QString(), &label));
    EXPECT_TRUE(label.grey);
    // These names get no label from the table, whether they are unknown or belong to parts of the
    // calculator, and the caller learns it from the false result.
    for (const char* none : { "=", "TITLE", "RESULT", "EXPRESSION", "NOTHING" })
        EXPECT_FALSE(calculatorKeyLabel(none, false, QString(), &label)) << none;
}

// ---- Charts -----------------------------------------------------------------------------------

TEST(ChartDrawingTest, StepsAndOpacitiesFollowTheValueOf80Pixels)
{
    struct Case {
        double d;
        bool fade;
        double major, minor, majorFactor, minorFactor;
    };
    // Steps follow 1, 2, 5 in each decade, and the major one is the largest not above d. The minor
    // step shows only while d is less than 1.15 times the major one, and its factor falls from 1
    // to 0 on the way: at 5.5 the ratio is 1.1, which leaves 1 - 0.1 * 6.6667 = 0.33. Without
    // fading that factor is 0 at once, though the minor step is still reported for 1.14.
    const Case cases[] = {
        { 20, true, 20, 10, 1, 1 },
        { 1.05, true, 1, 0.5, 1, (1 - 1.05) * 6.6667 + 1 },
        { 1.5, true, 1, 0, 1, 0 },
        { 3, true, 2, 0, 1, 0 },
        { 5.5, true, 5, 2, (1.1 - 1) * 6.6667, (1 - 1.1) * 6.6667 + 1 },
        { 0.7, true, 0.5, 0, 1, 0 },
        { 5.5, false, 5, 2, 1, 0 },
        { 1.14, false, 1, 0.5, 1, 0 },
        { 0.55, false, 0.5, 0.2, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        ChartSteps steps;
        ASSERT_TRUE(chartSteps(c.d, c.fade, &steps));
        EXPECT_NEAR(steps.major, c.major, 1e-12);
        EXPECT_NEAR(steps.minor, c.minor, 1e-12);
        EXPECT_NEAR(steps.majorFactor, c.majorFactor, 1e-9);
        EXPECT_NEAR(steps.minorFactor, c.minorFactor, 1e-9);
    }
    ChartSteps steps;
    // None of these has a step: the search for a power of ten needs a finite value above 0, so the
    // call must refuse.
    for (double d : { 0.0, -1.0, kNaN, std::numeric_limits<double>::infinity() })
        EXPECT_FALSE(chartSteps(d, true, &steps)) << d;
}

// A chart record over a box, its series' values per category.
struct ChartFixture {
    // The record at the end holds pointers into these containers. It is good only while the
    // fixture lives, and a copied fixture would still point at the storage of the first.
    std::vector<std::vector<ChartDrawValue>> values;
    std::vector<QByteArray> names;
    std::vector<ChartDrawSeries> series;
    std::vector<char*> categoryNames;
    QByteArray category = "cat";
    ChartDrawRecord record = {};

    ChartFixture(const std::vector<std::vector<double>>& columns, bool automatic, double min, double max, double w,
        double h)
    {
        // Each inner list is one series, with one value per category.
        for (size_t s = 0; s < columns.size(); ++s) {
            std::vector<ChartDrawValue> row;
            for (double v : columns[s])
                row.push_back(ChartDrawValue { 1, v });
            values.push_back(row);
            names.push_back("s" + QByteArray::number(int(s)));
        }
        // The number of categories comes from the first series; the test for an empty list comes
        // first because there is no columns[0] then. The entries all point at the same name.
        for (size_t c = 0; c < (columns.empty() ? 0 : columns[0].size()); ++c)
            categoryNames.push_back(category.data());
        // A second loop, run once names and values have stopped growing, so the pointers taken
        // here stay good.
        for (size_t s = 0; s < columns.size(); ++s)
            series.push_back(ChartDrawSeries { names[s].data(), values[s].data(), categoryNames.data(),
                int32_t(values[s].size()) });
        record.display = automatic ? 1 : 0;
        record.range[0] = min;
        record.range[1] = max;
        // The same corner order as for the slider areas: top left, bottom left, bottom right, top
        // right.
        const double frame[8] = { 0, 0, 0, h, w, h, w, 0 };
        std::memcpy(record.frame, frame, sizeof frame);
        record.series = series.data();
        record.series_count = int32_t(series.size());
        // Fading is on unless a test sets this to 0 afterwards.
        record.highlighted = 1;
    }
};

QSizeF noSize(const QString&, double)
{
    // Texts that take no room leave the plot a fixed nine tenths of the frame's height, which is
    // why a frame 4000 / 9 high gives a plot of 400 pixels.
    return QSizeF(0, 0);
}

QSizeF fixedSize(const QString& text, double size)
{
    // Sizes depend only on the number of characters and the text size, so the expected positions
    // do not change with the fonts installed.
    return QSizeF(0.6 * size * text.size(), 1.2 * size);
}

QVector<ChartOp> opsOf(const QVector<ChartOp>& ops, ChartOp::Kind kind)
{
    // The order of drawing is kept, and the tests rely on it when they take the first, the last or
    // a numbered operation.
    QVector<ChartOp> out;
    for (const ChartOp& op : ops)
        if (op.kind == kind)
            out.append(op);
    return out;
}

TEST(ChartDrawingTest, ARangeOf0To100In400PixelsGraduatesEveryTen)
{
    // With texts of no size the plot is 400 pixels high.
    ChartFixture chart({ { 50, 100 } }, false, 0, 100, 800, 4000 / 9.0);
    const DrawStyle style = plainStyle();
    const QVector<ChartOp> ops = chartOps(&chart.record, &style, noSize);
    // Here 80 pixels are worth 20, so lines are drawn every 20 and again every 10. Where both fall
    // on one height they count once, as heights are collected in thousandths of a pixel.
    QSet<int> grid;
    for (const ChartOp& op : opsOf(ops, ChartOp::GridLine)) {
        // Both steps have factor 1 and the pen is opaque, so each line has the plain grid alpha of
        // 0.3.
        EXPECT_NEAR(op.rgba[3], 0.3, 1e-12);
        grid.insert(int(std::lround(op.y1 * 1000)));
    }
    EXPECT_EQ(grid.size(), 11);
    QSet<QString> labels;
    for (const ChartOp& op : opsOf(ops, ChartOp::Label))
        labels.insert(op.text);
    for (int v = 10; v <= 100; v += 10)
        EXPECT_TRUE(labels.contains(QString::number(v))) << v;
    EXPECT_TRUE(labels.contains(QStringLiteral("0"))); // the base label
}

TEST(ChartDrawingTest, ColumnsStackBothWaysFromTheZeroLine)
{
    // One category with a positive and a negative series; the range comes from the values, so it
    // must reach below zero as well.
    ChartFixture chart({ { 3 }, { -2 } }, true, 0, 0, 600, 400);
    const DrawStyle style = plainStyle();
    const QVector<ChartOp> ops = chartOps(&chart.record, &style, fixedSize);
    // The zero line is the last line, at half the pen alpha.
    const ChartOp zero = opsOf(ops, ChartOp::AxisLine).last();
    EXPECT_NEAR(zero.rgba[3], 0.5, 1e-12);
    const QVector<ChartOp> fills = opsOf(ops, ChartOp::Fill);
    ASSERT_EQ(fills.size(), 4); // two legend boxes, two bands
    const ChartOp up = fills[2], down = fills[3];
    // Y grows downwards, so the band of the 3 ends at the zero line with its lower edge and the
    // band of the -2 starts there with its upper one.
    EXPECT_NEAR(up.y2, zero.y1, 1e-9);
    EXPECT_NEAR(down.y1, zero.y1, 1e-9);
    // The heights are as 3 to 2, so both bands use the same scale.
    EXPECT_NEAR((up.y2 - up.y1) / (down.y2 - down.y1), 1.5, 1e-9);
    EXPECT_EQ(std::memcmp(up.rgba, chartSeriesColour(0), sizeof up.rgba), 0);
    EXPECT_EQ(std::memcmp(down.rgba, chartSeriesColour(1), sizeof down.rgba), 0);
    const ChartOp base = opsOf(ops, ChartOp::Label).first();
    EXPECT_EQ(base.text, QStringLiteral("0"));
    // The label is centred on the line: text of size 18 is 1.2 * 18 = 21.6 high, so its top lies
    // 10.8 above.
    EXPECT_NEAR(base.y1, zero.y1 - 1.2 * 18 / 2, 1e-9);
    // The palette starts again at index 8, so a chart with more series reuses colours instead of
    // reading past them.
    EXPECT_EQ(chartSeriesColour(8), chartSeriesColour(0));
}

TEST(ChartDrawingTest, FractionalValuesAreLabelledNearerTheEdge)
{
    ChartFixture chart({ { 1, 2.5 } }, false, 0, 2.5, 600, 400);
    const DrawStyle style = plainStyle();
    // -1 means that the label was not found, which the checks after the loop catch before the
    // positions are compared.
    double whole = -1, fraction = -1;
    for (const ChartOp& op : opsOf(chartOps(&chart.record, &style, fixedSize), ChartOp::Label)) {
        if (op.text == QLatin1String("2"))
            whole = op.x1;
        if (op.text == QLatin1String("2.5"))
            fraction = op.x1;
    }
    ASSERT_GE(whole, 0);
    ASSERT_GE(fraction, 0);
    // A smaller x is nearer the left edge, so the 2.5 at the top of the range stands clear of the
    // whole numbers.
    EXPECT_LT(fraction, whole);
}

TEST(ChartDrawingTest, FadeOffDropsGraduationsItWouldHaveFaded)
{
    // 0 to 55 over 400 pixels: D = 11, p = 10, minor step 5 at factor 0.33.
    ChartFixture chart({ { 55 } }, false, 0, 55, 800, 4000 / 9.0);
    chart.record.highlighted = 0;
    const DrawStyle style = plainStyle();
    const QVector<ChartOp> grid = opsOf(chartOps(&chart.record, &style, noSize), ChartOp::GridLine);
    // At 11 per 80 pixels the minor step of 5 would be drawn at a third of its strength; with
    // fading off it is dropped, and only the major lines remain.
    EXPECT_EQ(grid.size(), 6); // 0, 10, ... 50
    chart.record.highlighted = 1;
    // The steps of 5 from 0 to 55 add 12 lines. They are drawn over the full range, also where a
    // major line already lies.
    EXPECT_EQ(opsOf(chartOps(&chart.record, &style, noSize), ChartOp::GridLine).size(), 6 + 12);
}

TEST(ChartDrawingTest, DegenerateRangesDrawTheAxesOnly)
{
    const DrawStyle style = plainStyle();
    struct Case {
        const char* what;
        std::vector<std::vector<double>> columns;
        bool automatic;
        double min, max;
    };
    // The first two cases have one series without values, which is not the same as having no
    // series at all. The others have values but a range with no usable height: zero, infinite,
    // reversed or not a number. Dividing by such a range would put infinite or undefined positions
    // into the drawing.
    const Case cases[] = {
        { "no categories", { {} }, true, 0, 10 },
        { "no categories, given range", { {} }, false, 0, 10 },
        { "all zero", { { 0, 0 } }, true, 0, 0 },
        { "minimum equals maximum", { { 1 } }, false, 5, 5 },
        { "not a number", { { kNaN } }, true, 0, 0 },
        { "infinite range", { { 1 } }, false, 0, std::numeric_limits<double>::infinity() },
        { "reversed range", { { 1 } }, false, 10, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartFixture chart(c.columns, c.automatic, c.min, c.max, 600, 400);
        const QVector<ChartOp> ops = chartOps(&chart.record, &style, fixedSize);
        // Exactly the two axes and nothing more: no grid, labels or legend.
        ASSERT_EQ(ops.size(), 2);
        EXPECT_EQ(ops[0].kind, ChartOp::AxisLine);
        EXPECT_EQ(ops[1].kind, ChartOp::AxisLine);
    }
    // Without any series, or in a frame without height, not even the axes are drawn.
    ChartFixture empty({}, true, 0, 0, 600, 400);
    EXPECT_TRUE(chartOps(&empty.record, &style, fixedSize).isEmpty());
    ChartFixture tiny({ { 1 } }, true, 0, 0, 600, 0);
    EXPECT_TRUE(chartOps(&tiny.record, &style, fixedSize).isEmpty());
}

// ---- Hints --------------------------------------------------------------------------------------

int32_t tagCode(const char* key)
{
    // Records carry a hint's tag as a number. The tests get that number from the key's text and
    // let hintTag() turn it back, so both directions of the table are used.
    return render_instrument_key_code(key);
}

TEST(HintDrawingTest, TheRulerAtItsStartIsShortAndNumberedZero)
{
    const int32_t tag[1] = { tagCode("virtual_ruler_pick_startpoint") };
    const double points[2] = { 100, 50 };
    // The last argument counts the numbers, not the points: one point is 2. With no second point
    // to aim at, the ruler lies along x, and its body is 2 cm deep at 37.8 pixels each.
    const HintDrawing ruler = rulerHint(hintTag(tag), points, 2);
    ASSERT_TRUE(ruler.drawn);
    EXPECT_DOUBLE_EQ(ruler.u[0], 41);
    EXPECT_DOUBLE_EQ(ruler.u[1], 0);
    EXPECT_DOUBLE_EQ(ruler.origin[0], 80);
    EXPECT_DOUBLE_EQ(ruler.v[1], 2 * 37.8);
    ASSERT_EQ(ruler.marks.size(), 3);
    // A mark on a whole centimetre is 12 pixels long, one on a millimetre 8.
    EXPECT_DOUBLE_EQ(ruler.marks[0].y2 - ruler.marks[0].y1, 12);
    EXPECT_DOUBLE_EQ(ruler.marks[1].y2 - ruler.marks[1].y1, 8);
    ASSERT_EQ(ruler.labels.size(), 1);
    EXPECT_EQ(ruler.labels[0].html, QStringLiteral("<b>0</b>"));
    EXPECT_EQ(ruler.labels[0].size, 14);
}

TEST(HintDrawingTest, ATenCentimetreRulerShows101MarksAndBoldFives)
{
    const int32_t tag[1] = { tagCode("virtual_ruler_pick_endpoint") };
    // The graduations reach a quarter centimetre past the far point.
    const double points[4] = { 0, 0, 0, 9.8 * 37.8 };
    const HintDrawing ruler = rulerHint(hintTag(tag), points, 4);
    // The far point is at 9.8 cm, and a quarter more makes 10.05, so the mark at 10 is still
    // reached: ten times ten millimetres and the one at 0.
    ASSERT_EQ(ruler.marks.size(), 101);
    ASSERT_EQ(ruler.labels.size(), 11);
    for (int cm = 0; cm <= 10; ++cm) {
        const bool bold = cm % 5 == 0;
        EXPECT_EQ(ruler.labels[cm].html, bold ? QStringLiteral("<b>%1</b>").arg(cm) : QString::number(cm));
        EXPECT_EQ(ruler.labels[cm].size, bold ? 14 : 12);
    }
    // Along y: the marks go across, to the body's side.
    EXPECT_DOUBLE_EQ(ruler.marks[50].x2 - ruler.marks[50].x1, -12);
    // Mark 50 is a whole centimetre and 12 long; mark 55 is a half one and 10 long. The sign is
    // negative because the body lies towards smaller x when the ruler points down.
    EXPECT_DOUBLE_EQ(ruler.marks[55].x2 - ruler.marks[55].x1, -10);
    EXPECT_NEAR(ruler.marks[100].y1, 378, 1e-9);
}

TEST(HintDrawingTest, UnknownTagsAndMissingPointsDrawNothing)
{
    const double points[4] = { 0, 0, 10, 0 };
    const int32_t compass[1] = { tagCode("virtual_compass_pick_center") };
    // A known tag of another instrument is refused just like a number that stands for no tag.
    EXPECT_FALSE(rulerHint(hintTag(compass), points, 4).drawn);
    const int32_t unknown[1] = { 999 };
    EXPECT_FALSE(rulerHint(hintTag(unknown), points, 4).drawn);
    // The count promises four numbers, but the pointer is null, so the pointer has to be checked
    // as well.
    EXPECT_FALSE(rulerHint(QStringLiteral("virtual_ruler_pick_endpoint"), nullptr, 4).drawn);
    EXPECT_FALSE(protractorHint(nullptr, 6).drawn);
}

TEST(HintDrawingTest, ProtractorSectorAppearsWithTheThirdPointOnly)
{
    // The first point is the centre and the second gives the first side, here pointing right.
    const double two[4] = { 100, 100, 200, 100 };
    const HintDrawing open = protractorHint(two, 4);
    ASSERT_TRUE(open.drawn);
    EXPECT_TRUE(open.fan.isEmpty());
    // One mark per degree from 0 to 180, both ends included.
    EXPECT_EQ(open.marks.size(), 181);
    // Numbered from the first side: 0 at the rim where it starts.
    EXPECT_EQ(open.labels[0].html, QStringLiteral("0"));
    EXPECT_NEAR(open.labels[0].x, 350, 1e-9);
    EXPECT_EQ(open.labels[1].html, QStringLiteral("180"));

    // The third point is straight below the centre, a right angle from the first side.
    const double three[6] = { 100, 100, 200, 100, 100, 200 };
    const HintDrawing right = protractorHint(three, 6);
    // The fan is the centre followed by a rim point for each degree from 0 to 90, so 92 in all.
    // The last one lies 250 below the centre, the same radius that puts the 0 label at x = 350
    // above.
    ASSERT_EQ(right.fan.size(), 1 + 90 + 1);
    EXPECT_NEAR(right.fan.last().x(), 100, 1e-9);
    EXPECT_NEAR(right.fan.last().y(), 350, 1e-9);
    EXPECT_EQ(right.labels[0].html, QStringLiteral("180")); // the third point is on the positive side
    // Labels come in pairs that add up to 180, such as 0 and 180. In the middle both would be 90,
    // and it must be written once only.
    int nineties = 0;
    for (const HintLabel& label : right.labels)
        nineties += label.html == QLatin1String("90") ? 1 : 0;
    EXPECT_EQ(nineties, 1);
}

// ---- Images, tooltips ---------------------------------------------------------------------------

TEST(ImageDrawingTest, SilhouettesAreWhiteQuarterAlphaAndOnlyForHighlights)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    image.setPixel(1, 0, qRgba(10, 20, 30, 100));
    const QImage silhouette = imageSilhouette(image);
    // The colour is replaced by white and the alpha divided by 4 without rounding up: 255 gives 63
    // and 100 gives 25. The picture's own transparency therefore still shapes the silhouette.
    EXPECT_EQ(silhouette.pixel(0, 0), qRgba(255, 255, 255, 63));
    EXPECT_EQ(silhouette.pixel(1, 0), qRgba(255, 255, 255, 25));
    struct Case {
        uint32_t flags;
        bool wanted;
    };
    // Each of 0x1, 0x200 and 0x100000 asks for a silhouette on its own. 0x11 has the first of them
    // too, but 0x10 overrules it.
    const Case cases[] = { { 0, false }, { 0x1, true }, { 0x200, true }, { 0x11, false }, { 0x100000, true },
        { 0x40, false } };
    for (const Case& c : cases)
        EXPECT_EQ(imageWantsSilhouette(c.flags), c.wanted) << c.flags;
}

TEST(ImageDrawingTest, ModelTexturesAreToldApartByTheirIndex)
{
    TextureCache cache;
    const QImage image(2, 2, QImage::Format_ARGB32);
    // The first round stores three textures; the second must find them all, so the cache still
    // holds three afterwards. If the index were missing from the key, there would be just one.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            TextureCacheEntry key = modelTextureCacheKey("a_long_model_name.xml", i);
            key.kind = 1;
            if (!cache.findCacheEntry(key))
                cache.addCacheEntry(image, key, false, false);
        }
    }
    EXPECT_EQ(cache.entries().size(), 3);
    // Both names start with "a_long_model_nam", which is 16 bytes, so the digest can't tell them
    // apart.
    const TextureCacheEntry a = modelTextureCacheKey("a_long_model_name.xml", 2);
    const TextureCacheEntry b = modelTextureCacheKey("a_long_model_name_too.xml", 2);
    EXPECT_EQ(std::memcmp(a.digest, b.digest, 16), 0); // the first 16 bytes name it
    EXPECT_NE(modelTextureCacheKey("m", 0).extra1, modelTextureCacheKey("m", 1).extra1);
    // As with missing icons, the marker's 15 characters and the zero after them fill the digest.
    EXPECT_EQ(std::memcmp(modelTextureCacheKey(QByteArray(kModelNotFoundKey), 0).digest, "*modelnotfound*", 16), 0);
}

TEST(TooltipDrawingTest, TheGlowStaysWithin7PixelsAndInsideItsImage)
{
    QImage text(40, 30, QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    // A single opaque pixel, so the glow is simply the kernel's own shape around that place.
    text.setPixel(20, 15, qRgba(255, 255, 255, 255));
    QImage kernel(15, 15, QImage::Format_ARGB32);
    // Darker kernel pixels glow more: black in the middle gives alpha 255, and grey 128 gives 255
    // - 128 = 127. The kernel is 15 wide, so it reaches 7 pixels from its centre.
    kernel.fill(qRgb(128, 128, 128));
    kernel.setPixel(7, 7, qRgb(0, 0, 0));
    const QImage glow = tooltipGlow(text, kernel);
    ASSERT_EQ(glow.size(), text.size());
    for (int y = 0; y < glow.height(); ++y) {
        for (int x = 0; x < glow.width(); ++x) {
            const bool near = std::abs(x - 20) <= 7 && std::abs(y - 15) <= 7;
            EXPECT_EQ(qAlpha(glow.pixel(x, y)) > 0, near) << x << "," << y;
        }
    }
    EXPECT_EQ(qAlpha(glow.pixel(20, 15)), 255);
    // The far corner of the kernel's square, at 20 - 7 and 15 - 7, is as strong as the rest of the
    // grey part.
    EXPECT_EQ(qAlpha(glow.pixel(13, 8)), 127);
    // At the image's corner the glow is cut at the border, never wrapped.
    text.fill(Qt::transparent);
    text.setPixel(0, 0, qRgba(255, 255, 255, 255));
    const QImage corner = tooltipGlow(text, kernel);
    // Diagonally 7 away from the corner pixel, this is the last place the kernel reaches inside
    // the image.
    EXPECT_GT(qAlpha(corner.pixel(7, 7)), 0);
    // A glow that wrapped around would show here, one pixel up and left of the corner.
    EXPECT_EQ(qAlpha(corner.pixel(39, 29)), 0);
}

TEST(TooltipDrawingTest, PlacementKeepsTheTooltipInsideTheView)
{
    struct Case {
        QPointF at;
        QPointF placed;
    };
    // The furthest place is the view less the tooltip: 400 - 50 = 350 across and 300 - 20 = 280
    // down. Each axis is limited by itself, so at (380, 10) only x moves.
    const Case cases[] = {
        { QPointF(10, 10), QPointF(10, 10) },
        { QPointF(380, 10), QPointF(350, 10) },
        { QPointF(10, 290), QPointF(10, 280) },
        { QPointF(395, 295), QPointF(350, 280) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tooltipPlacement(c.at, QSizeF(50, 20), QSizeF(400, 300)), c.placed);
}

} // namespace
