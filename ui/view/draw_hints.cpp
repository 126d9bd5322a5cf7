// The translucent ruler and protractor that follow the pointer while a
// measure's points are picked, with their graduations and numbers.
#include "ui/view/graphic_view.h"

#include <QFont>

#include "document/vkd_doc.h"
#include "kernel/style.h"
#include "render/gl_model.h"
#include "render/gl_pass.h"
#include "render/instrument_models.h"
#include "ui/view/widget_drawing.h"

namespace {

// Draws both hints in pass 0 from a HintDrawing computed beforehand by rulerHint or
// protractorHint. The two drawers share one sequence: set the flat state, draw the translucent
// body, then the marks, then the labels, and restore the state. Each helper sets its own colour,
// and the labels switch texturing on only for their own quad.
const double kBody[4] = { 0.5, 0.5, 1, 0.25 };
const double kGraduation[4] = { 0, 0, 0, 0.3 };

// The flat, blended state the hints draw in; the caller's state comes back
// with glPopAttrib.
void beginHintState()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_CULL_FACE);
    // Depth writes are off so that the see-through shapes don't hide what is drawn after them.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_TEXTURE_2D);
}

void drawBody(const HintDrawing& hint, int32_t slot)
{
    // The model is placed by the hint's origin and its three axes u, v and w. Without a model the
    // marks and labels still appear.
    const ModelScene* scene = instruments_scene(slot);
    if (!scene)
        return;
    glColor4dv(kBody);
    const Vec3 origin { hint.origin[0], hint.origin[1], hint.origin[2] };
    const Vec3 u { hint.u[0], hint.u[1], hint.u[2] }, v { hint.v[0], hint.v[1], hint.v[2] },
        w { hint.w[0], hint.w[1], hint.w[2] };
    gl_draw_mesh_translucent(scene, &origin, &u, &v, &w);
}

void drawFan(const HintDrawing& hint)
{
    // A triangle fan needs at least three points to cover anything.
    if (hint.fan.size() < 3)
        return;
    glColor4dv(kBody);
    glBegin(GL_TRIANGLE_FAN);
    for (const QPointF& p : hint.fan)
        glVertex2d(p.x(), p.y());
    glEnd();
}

void drawMarks(const HintDrawing& hint)
{
    glColor4dv(kGraduation);
    for (const HintMark& mark : hint.marks) {
        // GL forbids changing the line width between glBegin and glEnd, so each mark gets its own
        // pair.
        glLineWidth(GLfloat(mark.width));
        glBegin(GL_LINES);
        glVertex2d(mark.x1, mark.y1);
        glVertex2d(mark.x2, mark.y2);
        glEnd();
    }
    glLineWidth(1);
}

} // namespace

void GraphicView::drawRulerHint(const int32_t* tag, int32_t tagLength, const double* points, const DrawStyle* style)
{
    if (!style || !points || gl_get_render_pass() != 0)
        return;
    const HintDrawing hint = rulerHint(hintTag(tag), points, tagLength);
    // This return must stay ahead of beginHintState: once the attributes are pushed, the function
    // has to reach glPopAttrib, or the attribute stack would fill up.
    if (!hint.drawn)
        return;
    beginHintState();
    drawBody(hint, INSTRUMENT_RULER);
    drawMarks(hint);
    for (const HintLabel& label : hint.labels)
        drawAlignedLabel(label);
    glPopAttrib();
}

// Unlike the ruler, this hint ignores the tag. The fan goes under the body, and as both use the
// same translucent colour, the overlap looks denser.
void GraphicView::drawProtractorHint(const int32_t*, int32_t tagLength, const double* points,
    const DrawStyle* style)
{
    if (!points || !style || gl_get_render_pass() != 0)
        return;
    const HintDrawing hint = protractorHint(points, tagLength);
    if (!hint.drawn)
        return;
    beginHintState();
    drawFan(hint);
    drawBody(hint, INSTRUMENT_PROTRACTOR);
    drawMarks(hint);
    for (const HintLabel& label : hint.labels)
        drawAlignedLabel(label);
    glPopAttrib();
}

void GraphicView::drawAlignedLabel(const HintLabel& label)
{
    const double black[4] = { 0, 0, 0, 1 };
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(label.size);
    const TextureCacheEntry* entry = labelTexture(CacheKindAlignedLabel, label.html, font, black, 0, false);
    if (!entry)
        return;
    // Texture pixels become page units here, with 1 standing in for an unusable zoom.
    const double s = zoom() > 0 ? zoom() : 1;
    const double w = entry->width / s, h = entry->height / s;
    // The label is centred along u and starts 10 units away along n. With the anchor at (100, 50),
    // u (1, 0), n (0, 1) and a 40 by 12 label, the corner is (80, 60) and the quad reaches (120,
    // 72).
    const double ox = label.x - w / 2 * label.ux + 10 * label.nx, oy = label.y - w / 2 * label.uy + 10 * label.ny;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(entry->texture));
    // White leaves the texture's colours as they are under GL's default modulation; otherwise the
    // faint black of the marks would tint them.
    glColor4d(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(ox, oy);
    // The far edges use the entry's extents instead of 1, because the image may fill only part of
    // its texture.
    glTexCoord2d(entry->sExtent, 0);
    glVertex2d(ox + w * label.ux, oy + w * label.uy);
    glTexCoord2d(entry->sExtent, entry->tExtent);
    glVertex2d(ox + w * label.ux + h * label.nx, oy + w * label.uy + h * label.ny);
    glTexCoord2d(0, entry->tExtent);
    glVertex2d(ox + h * label.nx, oy + h * label.ny);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}
