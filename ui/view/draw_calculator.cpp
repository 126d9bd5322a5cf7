// The calculator's labels over the engine's body and keys: every key's
// label, the display-mode switch, the precision, the result sign, and the
// expression and result lines in the document's number format.
#include "ui/view/graphic_view.h"

#include <QFont>

#include <cstring>

#include "kernel/style.h"
#include "render/gl_pass.h"
#include "render/gl_widget.h"
#include "render/render_widgets.h"
#include "ui/view/widget_drawing.h"
#include "ui/window/document.h"
#include "ui/window/resource_store.h"

namespace {

// Draws the calculator in two stages: gl_draw_calculator_face in whatever pass is running, then
// the texts in pass 4 only. One loop over the record's named areas labels the keys and the mode
// switch at once, but only remembers the three display areas. Those are drawn after it, in a style
// copy without flags. Key texts go through labelTexture and its cache, while the display texts go
// through drawRichTextBox.
const double kWhite[4] = { 1, 1, 1, 1 };
const double kGrey[4] = { 0.2, 0.2, 0.2, 1 };
const double kBlack[4] = { 0, 0, 0, 1 };

struct AreaBox {
    double x, y, w, h;
};

AreaBox areaBox(const NamedArea& area)
{
    // gl_widget_rect gives two opposite corners, which become a position and a size here. The
    // zeros give an empty box at the origin if nothing is written.
    double r[4] = {};
    gl_widget_rect(area.corners, r);
    return AreaBox { r[0], r[1], r[2] - r[0], r[3] - r[1] };
}

// Without a document the strings keep their defaults, so the keys can still be labelled.
CalculatorStrings documentStrings(Document* document)
{
    CalculatorStrings strings;
    if (!document)
        return strings;
    const ResourceStore store = document->resourceStore();
    strings.decimalSeparator = store.string(QStringLiteral("decimal_separator"));
    strings.thousandSeparator = store.string(QStringLiteral("thousand_separator"));
    strings.error = store.string(QStringLiteral("calculator_error_string"));
    strings.bigScalar = store.string(QStringLiteral("number_value_big_scalar"));
    strings.indeterminate = store.string(QStringLiteral("number_value_indeterminate"));
    strings.booleanTrue = store.string(QStringLiteral("boolean_value_true"));
    strings.booleanFalse = store.string(QStringLiteral("boolean_value_false"));
    return strings;
}

bool named(const NamedArea& area, const char* name)
{
    // The whole name must match, so "RESULT" does not catch "RESULT_SYMBOL". A null name matches
    // nothing.
    return area.name && std::strcmp(area.name, name) == 0;
}

} // namespace

void GraphicView::drawCalculator(const CalculatorDrawRecord* record, const DrawStyle* style)
{
    const CalculatorStrings strings = documentStrings(m_document);
    if (!record || !style)
        return;
    // The face comes before the pass test and before any label, so that the texts land on top of
    // the keys.
    gl_draw_calculator_face(record, style, m_textures);
    if (gl_get_render_pass() != 4)
        return;
    const uint32_t flags = style->flags;
    // A label centred in its box.
    auto label = [&](const QString& html, const QFont& font, const double* colour, bool shadowed, AreaBox box) {
        const TextureCacheEntry* entry = labelTexture(CacheKindKeyLabel, html, font, colour, flags, shadowed);
        if (!entry)
            return;
        // The texture was made at the zoom's scale, so its pixels are divided by the zoom to get
        // page units: 40 pixels at zoom 2 take 20 units, and in a box 50 wide start 15 from its
        // left. A zoom of zero or less counts as 1 to keep the division valid.
        const double s = zoom() > 0 ? zoom() : 1;
        const double w = entry->width / s, h = entry->height / s;
        drawCachedImage(*entry, box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, flags, 1);
    };
    // The count is capped at the array's capacity; a negative one simply skips the loop.
    const int32_t count = std::min(record->area_count, int32_t(CALCULATOR_MAX_AREAS));
    // These point into the record and stay null when their area is absent. If a name occurs twice,
    // the last one wins.
    const NamedArea *result = nullptr, *symbol = nullptr, *expression = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const NamedArea& area = record->areas[i];
        if (!area.name || !area.name[0])
            continue;
        const AreaBox box = areaBox(area);
        if (named(area, "RESULT")) {
            result = &area;
        } else if (named(area, "RESULT_SYMBOL")) {
            symbol = &area;
        } else if (named(area, "EXPRESSION")) {
            expression = &area;
        } else if (named(area, "EXPRESSION_DISPLAY_MODE")) {
            const QFont font(QStringLiteral("Arial"), 7);
            // The word sits in the part of the switch that is left free: with x 100 and width 60,
            // "Num" is centred in 100 to 147, and "Alg" in a box starting at 113.
            if (area.checked)
                label(QStringLiteral("Num"), font, kBlack, false, AreaBox { box.x, box.y, box.w - 13, box.h });
            else
                label(QStringLiteral("Alg"), font, kBlack, false, AreaBox { box.x + 13, box.y, box.w - 12, box.h });
        } else {
            CalculatorKeyLabel key;
            // A name that has no key label is skipped here, so new areas can be added to the
            // record without drawing stray text.
            if (!calculatorKeyLabel(area.name, record->inverse != 0, strings.decimalSeparator, &key))
                continue;
            const bool pi = key.html == QLatin1String("&pi;");
            // Pi is set in Times, three points larger than the size asked for.
            const QFont font(pi ? QStringLiteral("Times") : QStringLiteral("Arial"), int(pi ? key.size + 3 : key.size));
            const double* colour = key.grey ? kGrey : kWhite;
            // The extra copy lies one unit left of the box and ignores dx and dy, which shift only
            // the main copy.
            if (key.twice)
                label(key.html, font, colour, true, AreaBox { box.x - 1, box.y, box.w, box.h });
            label(key.html, font, colour, true, AreaBox { box.x + key.dx, box.y + key.dy, box.w, box.h });
            // The number of decimals has no area of its own: it is centred in a box of the same
            // size directly to the right of the minus key.
            if (named(area, "PRECISION_MINUS"))
                label(QString::number(record->decimals), QFont(QStringLiteral("Arial"), 11), kGrey, true,
                    AreaBox { box.x + box.w, box.y, box.w, box.h });
        }
    }
    // The display's texts carry no halo of their own.
    DrawStyle plain = *style;
    plain.flags = 0;
    if (symbol) {
        const AreaBox box = areaBox(*symbol);
        drawRichTextBox(record->approximate ? QStringLiteral("&#8776;") : QStringLiteral("="), box.x + 5, box.y, box.w,
            box.h, "Arial", 16, &plain, 1, false);
    }
    const int level = record->keyboard;
    auto line = [&](const NamedArea* area, const char* text, bool isResult) {
        // A missing area or an empty text leaves its line blank, so both calls below can be made
        // unconditionally.
        if (!area || !text || !text[0])
            return;
        bool error = false;
        const QString tagged = QString::fromUtf8(text);
        // Only the result formatter can set error, and it must run before the size is chosen
        // below: 14 points for an error, 18 otherwise.
        const QString html = isResult ? calculatorResultHtml(tagged, strings, level, &error)
                                      : calculatorExpressionHtml(tagged, strings, level);
        const AreaBox box = areaBox(*area);
        // The text is inset by 3.78 on both sides, hence 7.56 off the width: a box 200 wide leaves
        // 192.44.
        drawRichTextBox(html, box.x + 3.78, box.y, box.w - 7.56, box.h, "Arial", error ? 14 : 18, &plain, 1, isResult);
    };
    line(expression, record->expression, false);
    line(result, record->result, true);
}
