// Charts: the engine's box, then the columns, graduations, legend and
// labels laid out by chartOps.
#include "ui/view/graphic_view.h"

#include <QFont>
#include <QTextDocument>

#include "kernel/style.h"
#include "render/gl_pass.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "render/gl_widget.h"
#include "ui/view/widget_drawing.h"

namespace {

// Carries out the drawing list that chartOps computes, in list order. chartOps calls back into
// measureChartText for text sizes, so the font and margin there have to agree with those
// labelTexture uses later. The frame is drawn before the pass test, the list only in pass 4.
QFont chartFont(double pointSize)
{
    QFont font(QStringLiteral("Arial"));
    // Qt accepts only positive point sizes, so zero or less becomes 1.
    font.setPointSizeF(pointSize > 0 ? pointSize : 1);
    return font;
}

// The same layout the label's texture gets, at zoom 1.
QSizeF measureChartText(const QString& text, double pointSize)
{
    QTextDocument document;
    // labelTexture sets this same margin; with another value the labels would be placed by a wrong
    // size.
    document.setDocumentMargin(1);
    document.setDefaultFont(chartFont(pointSize));
    document.setPlainText(text);
    return document.size();
}

} // namespace

void GraphicView::drawChart(const ChartDrawRecord* record, const DrawStyle* style)
{
    if (!record || !style)
        return;
    gl_draw_chart_frame(record, style, m_textures);
    if (gl_get_render_pass() != 4)
        return;
    DrawStyle line = *style;
    // Only the flags and, for each line, the pen colour are replaced; the other fields stay the
    // caller's.
    line.flags = 0;
    for (const ChartOp& op : chartOps(record, style, measureChartText)) {
        switch (op.kind) {
        case ChartOp::AxisLine:
        case ChartOp::GridLine:
            std::copy(op.rgba, op.rgba + 4, line.pencolor);
            gl_draw_line(op.x1, op.y1, op.x2, op.y2, &line, m_textures, 0);
            break;
        case ChartOp::Fill:
            gl_fill_rect(op.x1, op.y1, op.x2 - op.x1, op.y2 - op.y1, op.rgba);
            break;
        case ChartOp::Label: {
            // labelTexture reads HTML but the text was measured as plain text, so "a<b" must be
            // escaped to show and measure alike.
            const TextureCacheEntry* entry
                = labelTexture(CacheKindKeyLabel, op.text.toHtmlEscaped(), chartFont(op.size), op.rgba, 0, false);
            if (entry)
                drawCachedImage(*entry, op.x1, op.y1, 0, 1);
            break;
        }
        }
    }
}
