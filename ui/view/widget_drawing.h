// The layout side of the widgets the page view draws itself: button faces,
// slider bars, calculator labels and lines, charts, the ruler and
// protractor hints, image silhouettes, tooltips. Everything here is
// computed without OpenGL, so that the view's drawers (draw_*.cpp) only
// turn these results into textures and quads, and tests read the results
// directly. Lengths are view pixels unless said otherwise.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

#include "ui/view/texture_cache.h"

class QDomDocument;
class QImage;
struct ChartDrawRecord;
struct DrawStyle;
struct NamedArea;
struct SliderDrawRecord;

// The texture cache kinds of the view's widget drawers.
enum WidgetCacheKind {
    CacheKindSliderBar = 4,
    CacheKindAlignedLabel = 5,
    CacheKindKeyLabel = 6,
    CacheKindButton = 7,
    CacheKindFramelessButton = 8,
    CacheKindDispenser = 9,
    CacheKindNamedImage = 10,
    CacheKindSilhouette = 11,
    CacheKindCursor = 12,
    CacheKindTooltip = 13,
    CacheKindModelTexture = 14,
};

// The name a texture of a missing image is kept under, with its zero.
extern const char kNotFoundImageKey[16];
// The name the textures of a missing model are kept under.
extern const char kModelNotFoundKey[16];

// ---- Buttons ----------------------------------------------------------------------------------

// The skin's button metrics (the skin's "Button" group, read at start).
struct ButtonMetrics {
    double offsetX = 0, offsetY = 0;
    double spaceLeft = 0, spaceRight = 0, spaceTop = 0, spaceBottom = 0;
    double margin = 0;
};
// The metrics the program read from the skin.
ButtonMetrics currentButtonMetrics();

// The icon name a button draws: the recording button follows the
// recording state (only when forRecording, which the face drawer sets),
// and a right-to-left document swaps the next and previous page buttons.
QString resolvedButtonName(const QString& name, bool forRecording, bool recording, bool rightToLeft);

// Where the icon goes inside a face image of faceSize; the margin counts
// as 0 for a frameless button.
QRectF buttonContentArea(const QSizeF& faceSize, const ButtonMetrics& metrics, bool frameless);
// The whole face on the page around the icon's content rectangle, one
// pixel larger on each side when highlighted.
QRectF buttonScreenRect(const QRectF& content, const ButtonMetrics& metrics, bool highlighted);

// Recolours a "clean" skin's button face document in place: the first
// rect takes the fill colour (rgba, 0..1) with its alpha as opacity, times
// 0.4 while pushed, and a pushed face lightens its second gradient stop.
void recolourCleanButton(QDomDocument* svg, const double* rgba, bool pushed);

// The cache key of a button face (kind 7, or 8 when frameless).
TextureCacheEntry buttonCacheKey(const QString& resolvedName, const DrawStyle& style, bool frameless);
// The cache key of an icon drawn without a face (kind 10); a missing icon
// uses the not-found name so that every missing icon shares one texture.
TextureCacheEntry namedImageCacheKey(const QString& name, uint32_t flags, bool missing);

// "#rrggbb" in lower-case hexadecimal of an RGBA colour of 0..1 components.
QString hexColour(const double* rgba);

// ---- Sliders ----------------------------------------------------------------------------------

// The parts of a slider record; when several areas carry a name, the last
// one counts.
struct SliderParts {
    bool hasBar = false, hasThumb = false;
    bool horizontal = true;
    bool thumbHovered = false;
    QRectF bar, thumb;
    // The filled part of the bar, from its start to the thumb's centre.
    double fillWidth = 0, fillHeight = 0;
};
// False without a record.
bool sliderParts(const SliderDrawRecord* record, SliderParts* out);

// floor(v + 0.5), kept in the int range.
int roundedPixels(double v);

// Resizes and recolours a skin's slider bar document in place (lengths in
// centimetres of 37.8 pixels): a vertical bar turns its gradient, the
// first rect takes the bar's size, the second the filled part's, and the
// second gradient stop the pen colour.
void recolourSliderBar(QDomDocument* svg, const SliderParts& parts, const double* pen);

TextureCacheEntry sliderBarCacheKey(const SliderParts& parts, double zoom, const DrawStyle& style);
// The thumb's skin image name, and its key at that zoom.
QString sliderThumbName(const SliderParts& parts);
TextureCacheEntry sliderThumbCacheKey(const SliderParts& parts, double zoom, uint32_t flags);

// ---- Calculator -------------------------------------------------------------------------------

// The document strings the calculator's texts use.
struct CalculatorStrings {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandSeparator = QStringLiteral(" ");
    QString error = QStringLiteral("Error");
    QString bigScalar = QStringLiteral("big");
    QString indeterminate = QStringLiteral("?");
    QString booleanTrue = QStringLiteral("true");
    QString booleanFalse = QStringLiteral("false");
};

// The tagged expression of the calculator as rich text; at level 1 the
// division stays a slash.
QString calculatorExpressionHtml(const QString& tagged, const CalculatorStrings& strings, int level);
// The tagged result as rich text, its digits grouped before the decimal
// point; error tells whether it holds the error string.
QString calculatorResultHtml(const QString& tagged, const CalculatorStrings& strings, int level, bool* error);

// A key's label: rich text, point size and offset of its rectangle; grey
// keys are the precision ones; SQRT is drawn twice, one pixel apart.
struct CalculatorKeyLabel {
    QString html;
    double size = 11;
    double dx = -0.5, dy = -1.5;
    bool grey = false;
    bool twice = false;
};
// False for the areas that carry no label ("=", "TITLE", the display
// areas, unknown names).
bool calculatorKeyLabel(const char* name, bool inverse, const QString& decimalSeparator, CalculatorKeyLabel* out);

// ---- Charts -----------------------------------------------------------------------------------

// The graduation steps for D, the value 80 pixels cover, with their
// opacity factors (fade on) or their on/off state (fade off).
struct ChartSteps {
    double major = 0, minor = 0;  // minor 0: no minor graduations
    double majorFactor = 1, minorFactor = 0;
};
// False (out untouched) when D is not a positive finite number.
bool chartSteps(double d, bool fade, ChartSteps* out);

// One drawing of a chart, in order: a line in the axis or grid style with
// its alpha, a filled rectangle in a colour, or a text placed by its
// top-left corner (size in points, black at the alpha).
struct ChartOp {
    enum Kind { AxisLine, GridLine, Fill, Label };
    Kind kind;
    double x1, y1, x2, y2;  // a line's ends; a rectangle's left, top, right, bottom; a text's corner
    double rgba[4];
    QString text;
    double size;
};
// The size of a text in "Arial" at a point size.
using TextMeasure = std::function<QSizeF(const QString& text, double pointSize)>;
// The palette colour of a series.
const double* chartSeriesColour(int index);
// Lays out the chart inside its box. The box itself is the engine's; with
// no series nothing is listed. Without categories, or with a range of no
// height or not finite, only the axes are listed.
QVector<ChartOp> chartOps(const ChartDrawRecord* record, const DrawStyle* style, const TextMeasure& measure);

// ---- Ruler and protractor hints ----------------------------------------------------------------

// A hint's drawing: the body model's frame, the sector fan, the marks and
// the numbers along a direction.
struct HintMark {
    double x1, y1, x2, y2, width;
};
struct HintLabel {
    QString html;
    double x, y;     // the anchor
    double ux, uy;   // along the text
    double nx, ny;   // across the text, towards its lower side
    double size;
};
struct HintDrawing {
    bool drawn = false;
    double origin[3] = {}, u[3] = {}, v[3] = {}, w[3] = {};
    QVector<QPointF> fan;  // the centre first
    QVector<HintMark> marks;
    QVector<HintLabel> labels;
};
// The pick's key that an instrument's tag carries in its first word;
// empty for none.
QString hintTag(const int32_t* tag);
// The ruler from its start to its far point (count doubles: start x, y,
// then end x, y); nothing for other tags.
HintDrawing rulerHint(const QString& tag, const double* points, int32_t count);
// The protractor from up to three points (count doubles).
HintDrawing protractorHint(const double* points, int32_t count);

// ---- Images, tooltips ---------------------------------------------------------------------------

// True when the style asks for an image's highlight silhouette.
bool imageWantsSilhouette(uint32_t flags);
// The image in white with a quarter of its alpha.
QImage imageSilhouette(const QImage& image);
// The model texture key: the first 16 bytes of the name and the index.
TextureCacheEntry modelTextureCacheKey(const QByteArray& name, int index);

// The tooltip's dark glow under white text: kernel's red channel over 15
// by 15 pixels, spread from each inked pixel, clipped to the text image.
QImage tooltipGlow(const QImage& text, const QImage& kernel);
// Where a tooltip of size goes near the point, kept inside the view.
QPointF tooltipPlacement(const QPointF& at, const QSizeF& size, const QSizeF& view);
