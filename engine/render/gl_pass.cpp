/*
 * Sets the OpenGL state for each pass of a paint and draws the queued translucent triangles on
 * entering passes 1 and 4. Pass 0 is flat, blended and held to the page by the stencil, passes 1
 * to 3 are lit solids with depth, and pass 4 is a flat overlay with its own matrices.
 * gl_set_render_pass only records the number, emptying the queue at 0; gl_apply_render_pass_state
 * changes the OpenGL state and does not record the pass.
 */
#include "render/gl_pass.h"

#include <GL/gl.h>

#include "render/gl_camera.h"
#include "render/gl_style.h"
#include "render/gl_translucent.h"

namespace {

int32_t current_pass = 0;

// Translucent triangles are stored in device coordinates: the modelview
// undoes the projection while they are drawn, so that they come out where
// they were projected.
void flush_translucent_queue(int shiny)
{
    double inverse_projection[16];
    if (!mat4_invert(inverse_projection, gl_view()->projection))
        return;
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    gl_load_matrix(inverse_projection);
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
    bsp_flush(shiny);
    glPopMatrix();
}

void plane_state(bool stencil)
{
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!stencil) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, 2, ~0u);
}

void solid_state(void)
{
    glEnable(GL_LIGHTING);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later pass draw again over a surface at the same depth.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
}

void overlay_state(void)
{
    // The flush must come before the overlay projection is loaded: its modelview undoes the
    // camera's projection, so that one must still be current.
    flush_translucent_queue(0);
    double modelview[16], projection[16];
    gl_overlay_matrices(modelview, projection);
    glMatrixMode(GL_MODELVIEW);
    gl_load_matrix(modelview);
    glMatrixMode(GL_PROJECTION);
    gl_load_matrix(projection);
    glMatrixMode(GL_MODELVIEW);
    gl_halo_wash();
    plane_state(false);
}

}  // namespace

void gl_set_render_pass(int32_t pass)
{
    current_pass = pass;
    if (pass == 0)
        bsp_queue_clear();
}

int32_t gl_get_render_pass(void)
{
    return current_pass;
}

int gl_apply_render_pass_state(int32_t pass)
{
    switch (pass) {
    case 0:
        plane_state(true);
        return 1;
    case 1:
        glClear(GL_STENCIL_BUFFER_BIT);
        flush_translucent_queue(1);
        bsp_queue_clear();
        solid_state();
        return 1;
    case 2:
    case 3:
        solid_state();
        return 1;
    case 4:
        overlay_state();
        return 1;
    default:
        return 0;
    }
}
