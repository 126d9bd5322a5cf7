/*
 * Computes how widgets on the page look without drawing them: button, slider, calculator and chart
 * layouts, ruler and protractor hints, silhouettes and the tooltip glow. The results are plain
 * values such as rectangles, HTML, images and lists of drawing operations, or changes made to an
 * SVG document in place. The key builders fill a TextureCacheEntry so that a rendered face can be
 * looked up again, and what they put in the key decides when a face counts as changed. For a
 * slider, sliderParts has to run first, because the recolouring, the thumb name and both keys work
 * from its result.
 */
#include "ui/view/widget_drawing.h"

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QRegExp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "kernel/style.h"
#include "kernel/ui_defaults.h"
#include "render/gl_widget.h"
#include "render/instrument_keys.h"
#include "render/render_widgets.h"

// Both markers fill the 16 bytes of a digest, closing zero included, so they can stand in a key
// where an MD5 would be.
const char kNotFoundImageKey[16] = "*notfoundimage*";
const char kModelNotFoundKey[16] = { '*', 'm', 'o', 'd', 'e', 'l', 'n', 'o', 't', 'f', 'o', 'u', 'n', 'd', '*', 0 };

namespace {

// View pixels per centimetre at zoom 1: the unit of the skin documents.
constexpr double PixelsPerCentimetre = 37.8;

QDomElement nthElement(QDomDocument* svg, const char* tag, int index)
{
    // Elements are counted in document order. An index past the end gives a null element, which
    // the callers test for, so a document lacking a part just misses that change.
    const QDomNodeList nodes = svg->elementsByTagName(QLatin1String(tag));
    return index < nodes.count() ? nodes.at(index).toElement() : QDomElement();
}

QString centimetres(double pixels)
{
    return QStringLiteral("%1cm").arg(pixels / PixelsPerCentimetre);
}

void keyDigest(TextureCacheEntry* key, const QByteArray& bytes)
{
    cacheKeyDigest(bytes.constData(), key->digest);
}

} // namespace

// ---- Buttons ----------------------------------------------------------------------------------

ButtonMetrics currentButtonMetrics()
{
    const UiDefaults* d = ui_defaults();
    ButtonMetrics m;
    m.offsetX = d->offset_x;
    m.offsetY = d->offset_y;
    m.spaceLeft = d->space_left;
    m.spaceRight = d->space_right;
    m.spaceTop = d->space_top;
    m.spaceBottom = d->space_bottom;
    m.margin = d->margin;
    return m;
}

QString resolvedButtonName(const QString& name, bool forRecording, bool recording, bool rightToLeft)
{
    QString resolved = name;
    if (forRecording && resolved == QLatin1String("sequence_recording_action"))
        resolved += recording ? QLatin1String("_on") : QLatin1String("_off");
    // Each swap returns at once, so a name changed by one test cannot be changed back by the next.
    if (rightToLeft && resolved == QLatin1String("next_page_action"))
        return QStringLiteral("previous_page_action");
    if (rightToLeft && resolved == QLatin1String("previous_page_action"))
        return QStringLiteral("next_page_action");
    return resolved;
}

QRectF buttonContentArea(const QSizeF& face, const ButtonMetrics& m, bool frameless)
{
    const double margin = frameless ? 0 : m.margin;
    // The spaces are shares of the content, so a face is 1 + left + right contents wide. With
    // spaces of 0.1 on both sides, a margin of 0.05 and a face 120 wide, across is 1.2, the area
    // starts at 15 and is 90 wide.
    const double across = 1 + m.spaceLeft + m.spaceRight, down = 1 + m.spaceTop + m.spaceBottom;
    return QRectF(face.width() * (m.spaceLeft + margin) / across, face.height() * (m.spaceTop + margin) / down,
        face.width() * (1 - 2 * margin) / across, face.height() * (1 - 2 * margin) / down);
}

QRectF buttonScreenRect(const QRectF& c, const ButtonMetrics& m, bool highlighted)
{
    // Goes from content to face, the other way from buttonContentArea, with no margin. Content at
    // x 50 and 100 wide, with spaces of 0.1 and an offset of 0.05, gives a face 120 wide at 50 -
    // 10 + 6 = 46.
    const double w = c.width() * (1 + m.spaceLeft + m.spaceRight);
    const double h = c.height() * (1 + m.spaceTop + m.spaceBottom);
    QRectF r(c.x() - m.spaceLeft * c.width() + m.offsetX * w, c.y() - m.spaceTop * c.height() + m.offsetY * h, w, h);
    return highlighted ? r.adjusted(-1, -1, 1, 1) : r;
}

QString hexColour(const double* rgba)
{
    QString text = QStringLiteral("#");
    for (int i = 0; i < 3; ++i) {
        // Clamping keeps a channel at two digits when the colour lies outside 0 to 1; 0.6 gives
        // 153, written 99.
        const int byte = std::clamp(int(std::lround(rgba[i] * 255)), 0, 255);
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}

void recolourCleanButton(QDomDocument* svg, const double* rgba, bool pushed)
{
    if (!svg || !rgba)
        return;
    QDomElement rect = nthElement(svg, "rect", 0);
    if (!rect.isNull()) {
        rect.setAttribute(QStringLiteral("fill"), hexColour(rgba));
        rect.setAttribute(QStringLiteral("opacity"), QString::number(rgba[3] * (pushed ? 0.4 : 1.0)));
    }
    // Unpushed, the stop keeps whatever style the document has, so calling this again does not
    // take back a pushed look; that needs a fresh document.
    QDomElement stop = nthElement(svg, "stop", 1);
    if (pushed && !stop.isNull())
        stop.setAttribute(QStringLiteral("style"), QStringLiteral("stop-color:#FFFFFF;stop-opacity:0.5"));
}

TextureCacheEntry buttonCacheKey(const QString& name, const DrawStyle& style, bool frameless)
{
    TextureCacheEntry key(frameless ? CacheKindFramelessButton : CacheKindButton);
    keyDigest(&key, name.toUtf8());
    key.flags = int(style.flags);
    if (style.filled) {
        key.colourSet = 1;
        std::copy(style.fillcolor, style.fillcolor + 4, key.colour);
    }
    return key;
}

TextureCacheEntry namedImageCacheKey(const QString& name, uint32_t flags, bool missing)
{
    TextureCacheEntry key(CacheKindNamedImage);
    // Missing images share the marker instead of a digest of their name, so one placeholder entry
    // per set of flags serves them.
    if (missing)
        std::memcpy(key.digest, kNotFoundImageKey, 16);
    else
        keyDigest(&key, name.toUtf8());
    key.flags = int(flags);
    return key;
}

// ---- Sliders ----------------------------------------------------------------------------------

int roundedPixels(double v)
{
    // Halves go up: 2.5 gives 3 and -2.5 gives -2. NaN gives 0 and large values are clamped,
    // because converting a double outside the range of int is undefined.
    const double r = std::floor(v + 0.5);
    if (!(r == r))
        return 0;
    return int(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

bool sliderParts(const SliderDrawRecord* record, SliderParts* out)
{
    if (!record || !out)
        return false;
    SliderParts p;
    p.horizontal = record->horizontal != 0;
    // The clamp keeps the loop inside the areas array. An area without a name or a rectangle is
    // passed over, and a repeated name overwrites the earlier one. The answer is true even without
    // a bar or thumb; hasBar and hasThumb tell what was found.
    const int32_t count = std::clamp(record->area_count, 0, int32_t(SLIDER_MAX_PARTS));
    for (int32_t i = 0; i < count; ++i) {
        const NamedArea& a = record->areas[i];
        double r[4];
        if (!a.name || !gl_widget_rect(a.corners, r))
            continue;
        const QRectF rect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
        if (std::strcmp(a.name, "BAR") == 0) {
            p.hasBar = true;
            p.bar = rect;
        } else if (std::strcmp(a.name, "THUMB") == 0) {
            p.hasThumb = true;
            p.thumb = rect;
            p.thumbHovered = a.state != 0;
        }
    }
    // The fill runs from the start of the bar to the middle of the thumb: a bar at x 10 and a
    // thumb at 50, 20 wide, give 50.
    if (p.horizontal) {
        p.fillWidth = p.thumb.x() + p.thumb.width() / 2 - p.bar.x();
        p.fillHeight = p.bar.height();
    } else {
        p.fillWidth = p.bar.width();
        p.fillHeight = p.thumb.y() + p.thumb.height() / 2 - p.bar.y();
    }
    *out = p;
    return true;
}

void recolourSliderBar(QDomDocument* svg, const SliderParts& parts, const double* pen)
{
    if (!svg || !pen)
        return;
    QDomElement gradient = nthElement(svg, "linearGradient", 0);
    if (!parts.horizontal && !gradient.isNull()) {
        gradient.setAttribute(QStringLiteral("x2"), QStringLiteral("100%"));
        gradient.setAttribute(QStringLiteral("y2"), QStringLiteral("0%"));
    }
    // The first rect is the whole bar and the second the filled part; only their order in the
    // document tells them apart.
    QDomElement bar = nthElement(svg, "rect", 0);
    if (!bar.isNull()) {
        bar.setAttribute(QStringLiteral("height"), centimetres(parts.bar.height()));
        bar.setAttribute(QStringLiteral("width"), centimetres(parts.bar.width()));
    }
    QDomElement fill = nthElement(svg, "rect", 1);
    if (!fill.isNull()) {
        fill.setAttribute(QStringLiteral("height"), centimetres(parts.fillHeight));
        fill.setAttribute(QStringLiteral("width"), centimetres(parts.fillWidth));
    }
    QDomElement stop = nthElement(svg, "stop", 1);
    if (!stop.isNull())
        stop.setAttribute(QStringLiteral("style"),
            QStringLiteral("stop-color:%1;stop-opacity:%2").arg(hexColour(pen)).arg(pen[3]));
}

TextureCacheEntry sliderBarCacheKey(const SliderParts& parts, double zoom, const DrawStyle& style)
{
    TextureCacheEntry key(CacheKindSliderBar);
    // The size is counted in zoomed pixels, so a zoom that changes it asks for a new bar. The fill
    // length goes into extra1 without the zoom, so a thumb move lost in rounding finds the same
    // entry.
    key.width = roundedPixels(zoom * parts.bar.width());
    key.height = roundedPixels(zoom * parts.bar.height());
    key.extra1 = roundedPixels(parts.horizontal ? parts.fillWidth : parts.fillHeight);
    key.flags = int(style.flags);
    key.colourSet = 1;
    std::copy(style.pencolor, style.pencolor + 4, key.colour);
    return key;
}

QString sliderThumbName(const SliderParts& parts)
{
    return parts.thumbHovered ? QStringLiteral("objects/slider_cursor_hovered") : QStringLiteral("objects/slider_cursor");
}

TextureCacheEntry sliderThumbCacheKey(const SliderParts& parts, double zoom, uint32_t flags)
{
    TextureCacheEntry key(CacheKindNamedImage);
    // The hovered thumb has another image name and so another digest, which lets both looks stay
    // cached side by side.
    keyDigest(&key, sliderThumbName(parts).toUtf8());
    key.width = roundedPixels(zoom * parts.thumb.width());
    key.height = roundedPixels(zoom * parts.thumb.height());
    key.flags = int(flags);
    return key;
}

// ---- Calculator -------------------------------------------------------------------------------

namespace {

// Keeps a match out of the inside of a tag.
const QString kOutsideTags = QStringLiteral("(?!([^<]+)?>)");

void replaceOutsideTags(QString* text, const QString& pattern, const QString& replacement)
{
    // A match is refused when a closing angle bracket follows with no opening one in between, so
    // the minus in 2-3 is replaced and one inside a tag stays. The lookahead comes after the
    // pattern, so the pattern's own captures keep the numbers the replacement uses.
    text->replace(QRegExp(pattern + kOutsideTags), replacement);
}

// Grouping puts this private character where a thousand separator goes,
// so that the decimal-point step after it cannot mistake a separator "."
// for the decimal point, and an empty or digit separator cannot make the
// grouping run for ever.
const QChar kGroupMark(0xE000);

void groupDigits(QString* text)
{
    // QRegExp's leftmost-longest match takes the one to three leading
    // digits, so each round puts one mark after them.
    const QRegExp groups(QStringLiteral("([^\\.\\d]|^)(\\d{1,3})((?:\\d{3})+)") + kOutsideTags);
    // With the mark written as a bar, 1234567 becomes 1|234567 and then 1|234|567, after which
    // nothing matches. Digits of a fraction are left alone, because a match may not start behind a
    // point or another digit.
    while (groups.indexIn(*text) != -1)
        text->replace(groups, QStringLiteral("\\1\\2") + kGroupMark + QStringLiteral("\\3"));
}

void convertCommon(QString* text, const CalculatorStrings& strings, int level)
{
    // Punctuation is converted before the fixed words are put in, so a point or minus inside those
    // words survives. The group mark is replaced last, so a separator that is itself a point or
    // minus is not converted again.
    replaceOutsideTags(text, QStringLiteral("\\."), strings.decimalSeparator);
    if (level == 0)
        replaceOutsideTags(text, QStringLiteral("/"), QStringLiteral("&divide;"));
    replaceOutsideTags(text, QStringLiteral("-"), QStringLiteral("&minus;"));
    replaceOutsideTags(text, QStringLiteral(":"), QStringLiteral("&#x2F;"));
    text->replace(QStringLiteral("sqrt"), QStringLiteral("&#8730;"));
    text->replace(QStringLiteral("pi"), QStringLiteral("&pi;"));
    text->replace(QStringLiteral("<boolean_true/>"), strings.booleanTrue);
    text->replace(QStringLiteral("<boolean_false/>"), strings.booleanFalse);
    text->replace(QStringLiteral("<big_scalar/>"), strings.bigScalar);
    text->replace(QStringLiteral("<indeterminate_scalar/>"), strings.indeterminate);
    text->replace(kGroupMark, strings.thousandSeparator);
}

} // namespace

QString calculatorExpressionHtml(const QString& tagged, const CalculatorStrings& strings, int level)
{
    QString text = tagged;
    // A mark already in the input would come out as a thousand separator, so it is removed first.
    text.remove(kGroupMark);
    replaceOutsideTags(&text, QStringLiteral("<var_name>"), QStringLiteral("<b>"));
    replaceOutsideTags(&text, QStringLiteral("</var_name>"), QStringLiteral("</b>"));
    replaceOutsideTags(&text, QStringLiteral("\\*"), QStringLiteral("&times;"));
    replaceOutsideTags(&text, QStringLiteral("#"), QStringLiteral("&#x221F;"));
    // 2E-5 becomes 2 times ten with -5 as a superscript; convertCommon later turns that hyphen
    // into a minus sign.
    replaceOutsideTags(&text, QStringLiteral("(\\d)E(-?\\d+)"), QStringLiteral("\\1&times;10<sup>\\2</sup>"));
    // The step for # above also changed a value shown as ###, so that one case is turned back.
    text.replace(QStringLiteral("<var_value>&#x221F;&#x221F;&#x221F;</var_value>"),
        QStringLiteral("<var_value>###</var_value>"));
    // Only a mantissa of 1 itself drops its "1 ×": 21E5 keeps its 21.
    replaceOutsideTags(&text, QStringLiteral("^1&times;10<sup>"), QStringLiteral("10<sup>"));
    convertCommon(&text, strings, level);
    return text;
}

QString calculatorResultHtml(const QString& tagged, const CalculatorStrings& strings, int level, bool* error)
{
    QString text = tagged;
    text.remove(kGroupMark);
    // Grouping comes before convertCommon, because it recognises the digits of a fraction by the
    // plain point in front of them.
    groupDigits(&text);
    const QRegExp errorTag(QStringLiteral("<error/>") + kOutsideTags);
    // The tag is looked for before it is replaced, since the replaced text no longer holds it.
    const bool hasError = errorTag.indexIn(text) != -1;
    text.replace(errorTag, strings.error);
    if (error)
        *error = hasError;
    convertCommon(&text, strings, level);
    return text;
}

namespace {

struct KeyLabelRow {
    const char* name;
    const char* html;
    double size, dx, dy;
    bool grey, twice;
};

const KeyLabelRow kKeyLabels[] = {
    { "(", "&#40;", 11, -0.5, -1.5, false, false },
    { ")", "&#41;", 11, -0.5, -1.5, false, false },
    { "*", "&times;", 14, -0.5, -1, false, false },
    { "+", "+", 14, -0.5, -1, false, false },
    { "-", "&minus;", 14, -0.5, -1, false, false },
    { "/", "&divide;", 14, -0.5, -1, false, false },
    { "CLEAR", "C", 11, -0.5, -1.5, false, false },
    { "CLOSE", "x", 11, -0.5, -1.5, false, false },
    { "DELETE", "&#x232B;", 14, -0.5, -1.5, false, false },
    { "INVERT_FUNCS", "f<sup>-1</sup>", 11, -0.5, -1.5, false, false },
    { "PI", "&pi;", 11, -0.5, -1.5, false, false },
    { "PRECISION_MINUS", "&minus;", 11, -0.5, -1.5, true, false },
    { "PRECISION_PLUS", "+", 11, -0.5, -1.5, true, false },
    { "SQRT", "&#8730;", 12, -1, 0, false, true },
    { "^", "&#94;", 11, -0.5, -1.5, false, false },
};

} // namespace

bool calculatorKeyLabel(const char* name, bool inverse, const QString& decimalSeparator, CalculatorKeyLabel* out)
{
    if (!name || !out)
        return false;
    CalculatorKeyLabel label;
    const QString key = QString::fromLatin1(name);
    // Digits, the point and the three angle functions are built here; the rest come from the
    // table. SIN with inverse gives Asin, and the point shows the decimal separator in size 18. An
    // unknown name answers false and leaves out as it was.
    if (key.size() == 1 && key[0].isDigit()) {
        label.html = key;
    } else if (key == QLatin1String(".")) {
        label.html = decimalSeparator;
        label.size = 18;
        label.dy = -3;
    } else if (key == QLatin1String("SIN") || key == QLatin1String("COS") || key == QLatin1String("TAN")) {
        label.html = (inverse ? QStringLiteral("A") : QString()) + key.toLower();
    } else {
        const auto* row = std::find_if(std::begin(kKeyLabels), std::end(kKeyLabels),
            [&](const KeyLabelRow& r) { return key == QLatin1String(r.name); });
        if (row == std::end(kKeyLabels))
            return false;
        label = CalculatorKeyLabel { QString::fromLatin1(row->html), row->size, row->dx, row->dy, row->grey, row->twice };
    }
    *out = label;
    return true;
}

// ---- Charts -----------------------------------------------------------------------------------

namespace {

const double kSeriesColours[8][4] = {
    { 0.6, 0.6, 1, 1 },
    { 0.6, 0.2, 0.4, 1 },
    { 1, 1, 0.8, 1 },
    { 0.8, 1, 1, 1 },
    { 0.4, 0, 0.4, 1 },
    { 1, 0.5, 0.5, 1 },
    { 0, 0.4, 0.8, 1 },
    { 0.8, 0.8, 1, 1 },
};

// No chart draws more graduations than this on one side, whatever
// rounding does to the step.
constexpr int MaxGraduations = 10000;

QString chartNumber(double v)
{
    // Three significant digits are kept, so 0.12345 reads 0.123 and 1234 reads 1.23e+03.
    return QString::number(v, 'g', 3);
}

// The value of a series in a category; 0 where it has none.
double chartValue(const ChartDrawSeries& series, int category)
{
    // The number of categories comes from the first series, so a later series may be shorter; its
    // missing values count as 0.
    if (category >= series.value_count || !series.values || !series.values[category].valid)
        return 0;
    return series.values[category].value;
}

struct ChartFrame {
    // x0 and y0 are the frame's corner and u is the scale, 1 for a 600 × 400 chart. m, g and b are
    // the margin, gap and legend box: 20, 10 and 20 times u.
    double x0, y0, u, m, g, b;
    // L, T and B bound the plot, which is Q wide and P high, and a is the distance from the
    // frame's left side to L. Z is the pixel row of value 0, k the pixels per unit of value and h2
    // half a number's height.
    double L, T, B, P, Q, a, Z, k, h2;
    double min, max;
    double alpha;
};

void addLine(QVector<ChartOp>* ops, ChartOp::Kind kind, double x1, double y1, double x2, double y2,
    const double* pen, double alpha)
{
    ops->append(ChartOp { kind, x1, y1, x2, y2, { pen[0], pen[1], pen[2], alpha }, QString(), 0 });
}

void addLabel(QVector<ChartOp>* ops, const QString& text, double x, double y, double size, double alpha)
{
    ops->append(ChartOp { ChartOp::Label, x, y, 0, 0, { 0, 0, 0, alpha }, text, size });
}

void addGraduations(QVector<ChartOp>* ops, const ChartFrame& f, const double* pen, double step, double factor,
    bool positive)
{
    const double opacity = f.alpha * factor;
    if (!(step > 0) || !(opacity > 0))
        return;
    // Marks run outward from 0, or from the nearer end of the range when 0 lies outside it. For a
    // range of 0 to 10, step 5 and k 20, they lie at Z, Z - 100 and Z - 200; a range of 3 to 10
    // starts with 3 on the bottom line.
    const double base = positive ? std::max(f.min, 0.0) : std::min(f.max, 0.0);
    const double start = positive ? (f.min > 0 ? f.B : f.Z) : (f.max < 0 ? f.T : f.Z);
    for (int i = 0; i < MaxGraduations; ++i) {
        const double value = positive ? base + step * i : base - step * i;
        if (positive ? value > f.max : value < f.min)
            break;
        const double y = positive ? start - step * i * f.k : start + step * i * f.k;
        addLine(ops, ChartOp::AxisLine, f.L, y, f.x0 + 0.9 * f.a, y, pen, opacity);
        addLine(ops, ChartOp::GridLine, f.L, y, f.L + f.Q, y, pen, 0.3 * opacity);
        // The starting value gets its label from chartOps, which writes it even when no steps are
        // drawn.
        if (i != 0) {
            const double x = value == std::floor(value) ? f.x0 + f.m : f.x0 + 0.1 * f.a;
            addLabel(ops, chartNumber(value), x, y - f.h2, 18 * f.u, opacity);
        }
    }
}

// The pixel height of a side as a whole number; 0 for nothing usable.
int pixelHeight(double h)
{
    // A result of 0 makes chartOps leave the side out and so never divide by it. Heights below 1,
    // NaN and values too large for int end there.
    return h >= 1 && h < INT_MAX ? int(h) : 0;
}

} // namespace

const double* chartSeriesColour(int index)
{
    // The second remainder keeps negative indices in range: 9 gives colour 1 and -1 gives colour
    // 7.
    return kSeriesColours[((index % 8) + 8) % 8];
}

bool chartSteps(double d, bool fade, ChartSteps* out)
{
    if (!out || !(d > 0) || !std::isfinite(d))
        return false;
    // p is the largest power of ten not above d, and major becomes the largest of 1, 2 or 5 times
    // p that is not above d. For d = 30 that is 20, and as 30 / 20 is not below 1.15 there is no
    // minor step.
    const double p = std::pow(10.0, std::floor(std::log10(d)));
    ChartSteps s;
    if (2 * p > d) {
        s.major = p;
        s.minor = d / p < 1.15 ? 0.5 * p : 0;
    } else if (5 * p > d) {
        s.major = 2 * p;
        s.minor = d / (2 * p) < 1.15 ? p : 0;
    } else {
        s.major = 5 * p;
        s.minor = d / (5 * p) < 1.15 ? 2 * p : 0;
        // Marks at multiples of 5 are not all multiples of 2, so these two grids cross-fade while
        // d is within 15 percent above major: d = 52 gives 0.27 to steps of 50 and 0.73 to steps
        // of 20. In the other cases major marks are minor marks too, and the major factor keeps
        // its default.
        if (d / (5 * p) < 1.15)
            s.majorFactor = (d / (5 * p) - 1) * 6.6667;
    }
    s.minorFactor = s.minor > 0 ? (1 - d / s.major) * 6.6667 + 1 : 0;
    // Without fading, the stronger grid is shown alone: d = 52 leaves steps of 20.
    if (!fade) {
        s.majorFactor = s.majorFactor > 0.5 ? 1 : 0;
        s.minorFactor = s.minorFactor > 0.5 ? 1 : 0;
    }
    *out = s;
    return true;
}

QVector<ChartOp> chartOps(const ChartDrawRecord* record, const DrawStyle* style, const TextMeasure& measure)
{
    QVector<ChartOp> ops;
    double box[4];
    if (!record || !style || !measure || record->series_count <= 0 || !record->series
        || !gl_widget_rect(record->frame, box))
        return ops;
    const int series = record->series_count;
    const int categories = std::max(0, record->series[0].value_count);
    ChartFrame f {};
    f.x0 = box[0];
    f.y0 = box[1];
    const double W = box[2] - box[0], H = box[3] - box[1];
    f.alpha = style->pencolor[3];
    f.min = record->range[0];
    f.max = record->range[1];
    // With display set, the range follows the stacked sums: the values 3, -1 and 2 in one category
    // reach from -1 to 5. With no categories min stays above max, and the axes are drawn alone.
    if (record->display) {
        f.min = 1e99;
        f.max = -1e99;
        for (int c = 0; c < categories; ++c) {
            double up = 0, down = 0;
            for (int s = 0; s < series; ++s) {
                const double v = chartValue(record->series[s], c);
                (v > 0 ? up : down) += v;
            }
            f.min = std::min(f.min, down);
            f.max = std::max(f.max, up);
        }
    }
    f.u = std::min(H / 400, W / 600);
    f.m = 20 * f.u;
    f.g = 10 * f.u;
    f.b = 20 * f.u;
    const double size = 18 * f.u;
    const QString minText = chartNumber(f.min), maxText = chartNumber(f.max);
    const QSizeF minSize = measure(minText, size), maxSize = measure(maxText, size);
    const double axisWidth = std::max(minSize.width(), maxSize.width());
    f.h2 = std::max(minSize.height(), maxSize.height()) / 2;
    double legendWidth = 0, legendHeight = 0;
    for (int s = 0; s < series; ++s) {
        const QSizeF name = measure(QString::fromUtf8(record->series[s].label), size);
        legendWidth = std::max(legendWidth, name.width());
        legendHeight += std::max(name.height(), f.b);
    }
    legendWidth += f.b;
    double categoryHeight = 0;
    for (int c = 0; c < categories && record->series[0].value_labels; ++c)
        categoryHeight = std::max(categoryHeight, measure(QString::fromUtf8(record->series[0].value_labels[c]), size).height());
    // This is what margins, labels and legend leave over. At scale 1 and width 600, with numbers
    // 30 wide and a legend of 100, Q is 410 and L lies 60 from the left, so the legend fills 480
    // to 580 and a margin of 20 remains.
    f.P = H - 2 * f.m - categoryHeight - f.h2;
    f.Q = W - 2 * f.m - 2 * f.g - legendWidth - axisWidth;
    f.a = f.g + f.m + axisWidth;
    f.L = f.x0 + f.a;
    f.T = f.y0 + f.m + f.h2;
    f.B = f.T + f.P;
    if (!(f.P > 0) || !(f.Q > 0) || !std::isfinite(f.P) || !std::isfinite(f.Q))
        return ops;
    // Without categories or a range of some height there is nothing to
    // scale: the axes alone show where the chart goes.
    if (categories == 0 || !std::isfinite(f.min) || !std::isfinite(f.max) || !(f.max > f.min)) {
        addLine(&ops, ChartOp::AxisLine, f.L, f.T, f.L, f.B, style->pencolor, f.alpha);
        addLine(&ops, ChartOp::AxisLine, f.L, f.B, f.L + f.Q, f.B, style->pencolor, f.alpha);
        return ops;
    }
    f.k = f.P / (f.max - f.min);
    // Pixel rows grow downward. With a range of -5 to 15 and P 200, k is 10 and Z lies 50 above
    // the bottom. When 0 is outside the range, Z lies outside the plot and the bars are clamped
    // later.
    f.Z = f.B + f.min * f.k;
    const double step = f.Q / categories;

    if (f.max <= 0)
        addLabel(&ops, maxText, f.x0 + f.m, f.T - f.h2, size, f.alpha);
    else if (f.min >= 0)
        addLabel(&ops, minText, f.x0 + f.m, f.B - f.h2, size, f.alpha);
    else
        addLabel(&ops, QStringLiteral("0"), f.x0 + f.m, f.Z - f.h2, size, f.alpha);

    double y = f.T + f.P / 2 - legendHeight / 2;
    // Going from last to first makes the legend read like a stack of positive values, where later
    // series lie higher.
    for (int s = series - 1; s >= 0; --s) {
        const QString name = QString::fromUtf8(record->series[s].label);
        const double nameHeight = measure(name, size).height();
        const double* colour = chartSeriesColour(s);
        const double left = f.L + f.Q + f.g, top = y + nameHeight / 2 - f.b / 2;
        ops.append(ChartOp { ChartOp::Fill, left, top, left + f.b, top + f.b,
            { colour[0], colour[1], colour[2], colour[3] }, QString(), 0 });
        addLabel(&ops, name, f.L + f.Q + f.g + f.b, y, size, 1);
        y += nameHeight;
    }

    addLine(&ops, ChartOp::AxisLine, f.L, f.T, f.L, f.B, style->pencolor, f.alpha);
    if (f.min >= 0)
        addLine(&ops, ChartOp::AxisLine, f.L, f.B, f.L + f.Q, f.B, style->pencolor, f.alpha);

    // d is the value that about 80 pixels cover: a maximum of 10 over 400 pixels gives 2. The
    // major step is not above d, so major marks lie about that far apart or closer. If neither
    // side has height, d stays 0 and chartSteps refuses it.
    double d = 0;
    const int above = pixelHeight(f.Z - f.T), below = pixelHeight(f.P - (f.Z - f.T));
    if (f.max > 0 && above > 0)
        d = f.max * 80 / above;
    if (f.min < 0 && below > 0)
        d = std::max(d, -f.min * 80 / below);
    ChartSteps steps;
    if (chartSteps(d, record->highlighted != 0, &steps)) {
        for (const bool positive : { true, false }) {
            if (positive ? !(f.max > 0) : !(f.min < 0))
                continue;
            addGraduations(&ops, f, style->pencolor, steps.major, steps.majorFactor, positive);
            addGraduations(&ops, f, style->pencolor, steps.minor, steps.minorFactor, positive);
        }
    }

    for (int c = 0; c < categories; ++c) {
        const double left = f.L + c * step + 0.2 * step, right = left + 0.6 * step;
        double up = 0, down = 0;
        for (int s = 0; s < series; ++s) {
            const double v = chartValue(record->series[s], c);
            if (!std::isfinite(v) || v == 0)
                continue;
            // Positive values stack upward and negative ones downward, both from 0. With k 10, the
            // values 3, -1 and 2 cover 30 pixels above Z, 10 below it, and 30 to 50 above.
            double& level = v > 0 ? up : down;
            const double from = f.Z - level * f.k, to = f.Z - (level + v) * f.k;
            level += v;
            // A recorded range may be smaller than the stack, so bars are cut at the plot's edges;
            // one wholly outside has no height and is dropped.
            const double top = std::clamp(std::min(from, to), f.T, f.B), bottom = std::clamp(std::max(from, to), f.T, f.B);
            const double* colour = chartSeriesColour(s);
            if (bottom > top)
                ops.append(ChartOp { ChartOp::Fill, left, top, right, bottom,
                    { colour[0], colour[1], colour[2], colour[3] }, QString(), 0 });
        }
        if (record->series[0].value_labels && record->series[0].value_labels[c]) {
            const QString name = QString::fromUtf8(record->series[0].value_labels[c]);
            const double width = measure(name, size).width();
            addLabel(&ops, name, f.L + c * step + step / 2 - width / 2, f.B + f.g, size, 1);
        }
    }
    if (f.min <= 0 && 0 <= f.max)
        addLine(&ops, ChartOp::AxisLine, f.L, f.Z, f.L + f.Q, f.Z, style->pencolor, f.alpha / 2);
    return ops;
}

// ---- Ruler and protractor hints ----------------------------------------------------------------

namespace {

constexpr double Pi = 3.14159265358979323846;

// The graduation family: every 10th mark long, every 5th middle.
void markShape(int index, double* length, double* width)
{
    if (index % 10 == 0) {
        *length = 12;
        *width = 2;
    } else if (index % 5 == 0) {
        *length = 10;
        *width = 1.5;
    } else {
        *length = 8;
        *width = 1;
    }
}

} // namespace

QString hintTag(const int32_t* tag)
{
    return tag ? QString::fromLatin1(render_instrument_key_name(tag[0])) : QString();
}

HintDrawing rulerHint(const QString& tag, const double* points, int32_t count)
{
    HintDrawing out;
    if (!points || count < 2)
        return out;
    const bool startOnly = tag == QLatin1String("virtual_ruler_pick_startpoint");
    if (!startOnly && tag != QLatin1String("virtual_ruler_pick_endpoint")
        && tag != QLatin1String("virtual_ruler_pick_direction"))
        return out;
    const double sx = points[0], sy = points[1];
    const bool far = !startOnly && count >= 4;
    double dx = far ? points[2] - sx : 0, dy = far ? points[3] - sy : 0;
    double length = std::hypot(dx, dy);
    // Points that nearly coincide give no direction to divide by, so a length of 1 to the right
    // stands in; the negated test also catches NaN.
    if (!(length > 1e-8) || !std::isfinite(length)) {
        dx = 1;
        dy = 0;
        length = 1;
    }
    const double ux = dx / length, uy = dy / length;
    // Across the ruler: the direction turned a quarter turn.
    const double nx = -uy, ny = ux;
    out.drawn = true;
    const double across = 2 * PixelsPerCentimetre;
    // The rows are the origin and the three edge vectors of the body. It begins 20 before the
    // start point and is 40 longer than the line, so a line of 100 gives a body of 140 that
    // reaches 20 past the end.
    const double body[4][3] = { { sx - 20 * ux, sy - 20 * uy, 0 }, { dx + 40 * ux, dy + 40 * uy, 0 },
        { across * nx, across * ny, 0 }, { 0, 0, 5 } };
    std::copy(body[0], body[0] + 3, out.origin);
    std::copy(body[1], body[1] + 3, out.u);
    std::copy(body[2], body[2] + 3, out.v);
    std::copy(body[3], body[3] + 3, out.w);
    // Marks go on for up to a quarter centimetre past the end: a line of 378 gives floor(10.25 ×
    // 10) = 102, besides mark 0. The cap comes before the conversion, as a huge length would not
    // fit int.
    const int marks = int(std::min(std::floor((length / PixelsPerCentimetre + 0.25) * 10), 100000.0));
    for (int i = 0; i <= marks; ++i) {
        double len, width;
        markShape(i, &len, &width);
        const double x = sx + i * 3.78 * ux, y = sy + i * 3.78 * uy;
        out.marks.append(HintMark { x, y, x + len * nx, y + len * ny, width });
        if (i % 10 == 0) {
            const bool bold = i % 50 == 0;
            const QString number = QString::number(i / 10);
            out.labels.append(HintLabel { bold ? QStringLiteral("<b>%1</b>").arg(number) : number, x, y, ux, uy, nx,
                ny, bold ? 14.0 : 12.0 });
        }
    }
    return out;
}

HintDrawing protractorHint(const double* points, int32_t count)
{
    HintDrawing out;
    if (!points || count < 2)
        return out;
    const double cx = points[0], cy = points[1];
    double fx = 1, fy = 0;
    // Without a usable second point the first side points right, which keeps fl below from being
    // 0.
    if (count >= 4 && std::hypot(points[2] - cx, points[3] - cy) > 1e-8) {
        fx = points[2] - cx;
        fy = points[3] - cy;
    }
    const double fl = std::hypot(fx, fy);
    const double ox = fx / fl, oy = fy / fl;
    // The quarter turn of the first side.
    const double px = -oy, py = ox;
    bool positive = false;
    double angle = 0;
    const bool third = count >= 6;
    if (third) {
        const double gx = points[4] - cx, gy = points[5] - cy, gl = std::hypot(gx, gy);
        // The sign of this product tells on which side of the first side the third point lies.
        // With the first side along (1, 0), a third point at (0, 1) gives 1 and counts as
        // positive.
        positive = px * gx + py * gy > 1e-8;
        // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. A
        // third point on the centre leaves the angle 0.
        if (gl > 1e-8)
            angle = std::acos(std::clamp((ox * gx + oy * gy) / gl, -1.0, 1.0)) * 180 / Pi;
    }
    const double vx = positive ? px : -px, vy = positive ? py : -py;
    out.drawn = true;
    if (third) {
        out.fan.append(QPointF(cx, cy));
        // After the centre comes one rim point per whole degree below the angle, then the exact
        // end: 2.5 gives points at 0, 1, 2 and 2.5.
        for (int t = 0; t < angle; ++t) {
            const double r = t * Pi / 180;
            out.fan.append(QPointF(cx + 250 * (std::cos(r) * ox + std::sin(r) * vx),
                cy + 250 * (std::cos(r) * oy + std::sin(r) * vy)));
        }
        const double r = angle * Pi / 180;
        out.fan.append(QPointF(cx + 250 * (std::cos(r) * ox + std::sin(r) * vx),
            cy + 250 * (std::cos(r) * oy + std::sin(r) * vy)));
    }
    // In the positive case both axes are reversed, which is a half turn and not a mirroring, so
    // the labels do not come out mirrored.
    const double flip = positive ? -1 : 1;
    const double ax = flip * ox, ay = flip * oy, bx = flip * px, by = flip * py;
    const double origin[3] = { cx, cy, 0 }, u[3] = { 250 * ax, 250 * ay, 0 }, v[3] = { 250 * bx, 250 * by, 0 },
                 w[3] = { 0, 0, 5 };
    std::copy(origin, origin + 3, out.origin);
    std::copy(u, u + 3, out.u);
    std::copy(v, v + 3, out.v);
    std::copy(w, w + 3, out.w);
    for (int t = 0; t <= 180; ++t) {
        const double r = t * Pi / 180;
        const double dx = std::cos(r) * ax + std::sin(r) * bx, dy = std::cos(r) * ay + std::sin(r) * by;
        double len, width;
        markShape(t, &len, &width);
        out.marks.append(HintMark { cx + 250 * dx, cy + 250 * dy, cx + (250 - len) * dx, cy + (250 - len) * dy, width });
        if (t % 10 != 0)
            continue;
        // Along the arc's tangent, the text's lower side towards the centre.
        const double tx = std::sin(r) * ax - std::cos(r) * bx, ty = std::sin(r) * ay - std::cos(r) * by;
        auto label = [&](int value, double radius, double size) {
            out.labels.append(HintLabel { QString::number(value), cx + radius * dx, cy + radius * dy, tx, ty, -dx,
                -dy, size });
        };
        if (t == 90) {
            label(90, 238, 16);
        } else {
            // The outer number is 0 along the first side in either case, which undoes the half
            // turn made when positive. The inner ring counts the other way: at t = 30, not
            // positive, 30 stands outside and 150 inside.
            const int rim = positive ? 180 - t : t;
            label(rim, 250, 12);
            label(180 - rim, 226, 12);
        }
    }
    return out;
}

// ---- Images, tooltips ---------------------------------------------------------------------------

bool imageWantsSilhouette(uint32_t flags)
{
    // Bit 0x10 overrules the others: 0x1 answers true and 0x11 false.
    return !(flags & 0x10) && (flags & (0x1 | 0x8 | 0x20 | 0x200 | 0x4000 | 0x80000 | 0x100000));
}

QImage imageSilhouette(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Colour becomes white and opacity a quarter: alpha 200 gives 50. ARGB32 is not
        // premultiplied, so full white is valid beside a low alpha.
        for (int x = 0; x < out.width(); ++x)
            row[x] = qRgba(255, 255, 255, qAlpha(row[x]) >> 2);
    }
    return out;
}

TextureCacheEntry modelTextureCacheKey(const QByteArray& name, int index)
{
    TextureCacheEntry key(CacheKindModelTexture);
    // The name's bytes go in as they are, without hashing. At most 16 are copied to stay within
    // the digest, and a shorter name keeps the zeros the constructor put there.
    std::memcpy(key.digest, name.constData(), size_t(std::min(16, name.size())));
    key.extra1 = index;
    return key;
}

QImage tooltipGlow(const QImage& text, const QImage& kernel)
{
    const QImage ink = text.convertToFormat(QImage::Format_ARGB32);
    QImage glow(ink.size(), QImage::Format_ARGB32);
    glow.fill(Qt::transparent);
    if (ink.isNull())
        return glow;
    const QImage weights = kernel.convertToFormat(QImage::Format_ARGB32);
    // Offset 7 is the centre of a 15-wide kernel, so an ink pixel spreads up to 7 pixels to either
    // side; what falls outside the glow is skipped.
    const int kw = std::min(15, weights.width()), kh = std::min(15, weights.height());
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            const double a = qAlpha(ink.pixel(x, y)) / 255.0;
            if (a <= 0)
                continue;
            for (int j = 0; j < kh; ++j) {
                const int gy = y + j - 7;
                if (gy < 0 || gy >= glow.height())
                    continue;
                QRgb* row = reinterpret_cast<QRgb*>(glow.scanLine(gy));
                for (int i = 0; i < kw; ++i) {
                    const int gx = x + i - 7;
                    if (gx < 0 || gx >= glow.width())
                        continue;
                    // Dark kernel pixels weigh most: black gives 1 and white 0, scaled by the
                    // ink's opacity. The weight is then laid over what is already there, so 0.5 on
                    // 0.5 gives 0.75 and repeated layers approach 1 without passing it.
                    const double w = (1 - qRed(weights.pixel(i, j)) / 255.0) * a;
                    const double q = qAlpha(row[gx]) / 255.0;
                    const double alpha = std::min(1.0, std::max(0.0, w + q * (1 - w)));
                    row[gx] = qRgba(0, 0, 0, int(alpha * 255));
                }
            }
        }
    }
    return glow;
}

QPointF tooltipPlacement(const QPointF& at, const QSizeF& size, const QSizeF& view)
{
    QPointF p = at;
    // The tooltip moves back by what sticks out: at x 90 and 30 wide in a view of 100, it shifts
    // by 20 to 70.
    if (p.x() + size.width() > view.width())
        p.rx() -= p.x() + size.width() - view.width();
    if (p.y() + size.height() > view.height())
        p.ry() -= p.y() + size.height() - view.height();
    return p;
}
