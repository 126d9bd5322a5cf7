// Frames per second of a 3D model of 50,000 triangles (a rippled sheet of
// 250 × 100 quads with a normal per vertex) drawn through the model slot's
// drawer in every pass of a frame, beside the same arrays drawn by one bare
// glDrawElements in the same place. Rounds alternate which half goes first;
// every frame ends with glFinish. A plain program (the context needs an
// application object); run it on a display, as scripts/bench.sh does with
// Mesa's software renderer.
#include <QApplication>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "kernel/style.h"
#include "kernel/util.h"
#include "render/gl_camera.h"
#include "render/gl_model.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/model_scene.h"
#include "bench_gl_frames.h"
#include "support/gui/gl_host.h"

namespace {

// Builds one mesh in memory, draws it through two frame callbacks and prints their median speeds.
// Both callbacks run the same camera and pass sequence; the model drawer is called in every pass,
// while the bare half draws in pass 1 only. They share the mesh, its placement and its style, so
// the sheet must outlive the timing. The window has to be shown and its context made current
// before any lights are set or frames drawn.
const int kWidth = 1280, kHeight = 800;
// An odd count, so the median is a measured middle value: index 7 of 15 sorted times.
const int kRounds = 15;
// Two triangles a quad give 50,000 triangles, over 251 × 101 = 25,351 shared vertices.
const int kColumns = 250, kRows = 100;

// The sheet as one mesh, its records allocated as the scene reader does.
ModelScene* rippled_sheet(void)
{
    // Zeroed memory leaves every field not set below at zero. The caller owns the result and
    // releases it with scene_free.
    ModelScene* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    scene->objects = static_cast<ModelObject*>(mem_alloc_zeroed(sizeof(ModelObject)));
    scene->object_count = 1;
    ModelObject& mesh = scene->objects[0];
    const uint32_t vertices = (kColumns + 1) * (kRows + 1);
    mesh.vertex_count = mesh.normal_count = vertices;
    mesh.triangle_count = 2 * kColumns * kRows;
    mesh.vertices = static_cast<double*>(mem_alloc_zeroed(3 * sizeof(double) * vertices));
    mesh.normals = static_cast<double*>(mem_alloc_zeroed(3 * sizeof(double) * vertices));
    mesh.triangles = static_cast<int32_t*>(mem_alloc_zeroed(3 * sizeof(int32_t) * mesh.triangle_count));
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            const double x = double(c) / kColumns, y = double(r) / kRows;
            // The ripple keeps z within 0 to 1, the same range as x and y.
            const double k = 12.0, z = 0.5 + 0.5 * std::sin(k * x) * std::cos(k * y);
            // The slopes of z along x and y; the normal is (-dzx, -dzy, 1) divided by its length.
            // At x = y = 0 the slopes are 6 and 0, which gives about (-0.986, 0, 0.164).
            const double dzx = 0.5 * k * std::cos(k * x) * std::cos(k * y), dzy = -0.5 * k * std::sin(k * x) * std::sin(k * y);
            const double n = std::sqrt(dzx * dzx + dzy * dzy + 1);
            double* v = mesh.vertices + 3 * (r * (kColumns + 1) + c);
            double* m = mesh.normals + 3 * (r * (kColumns + 1) + c);
            v[0] = x, v[1] = y, v[2] = z;
            m[0] = -dzx / n, m[1] = -dzy / n, m[2] = 1 / n;
        }
    int32_t* t = mesh.triangles;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Corners of one quad, where d and e lie one row of 251 vertices further on. The first
            // quad is 0, 1, 251, 252 and yields triangles (0, 1, 252) and (0, 252, 251), both
            // counterclockwise in x and y.
            const int32_t a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
            *t++ = a, *t++ = b, *t++ = e;
            *t++ = a, *t++ = e, *t++ = d;
        }
    // Has to follow the loops above, since bounds taken earlier would see only zeroed vertices.
    scene_compute_bounds(scene);
    return scene;
}

// Each half is timed for 15 rounds of `frames` frames, after two untimed-in-the-result frames to
// warm up.
BenchGlPair alternate(GlTestHost& view, const std::function<void()>& a, const std::function<void()>& b, int frames)
{
    return bench_gl_alternate(view, a, b, frames, kRounds);
}

void passes(const std::function<void()>& draw)
{
    bench_gl_passes(kWidth, kHeight, 55, draw);
}

}  // namespace

int main(int argc, char** argv)
{
    gl_host_keep_driver_loaded();
    QApplication app(argc, argv);
    GlTestHost view(kWidth, kHeight);
    if (!view.show_and_settle()) {
        std::fprintf(stderr, "bench_gl_models: no OpenGL window of %d x %d pixels on this display\n", kWidth, kHeight);
        return 1;
    }
    view.makeCurrent();
    bench_gl_lights();
    std::printf("GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("window %d x %d, tilted view, glFinish per frame, medians of %d alternating rounds\n", kWidth, kHeight,
                kRounds);

    ModelScene* sheet = rippled_sheet();
    ModelPlacement place;
    // The corners run round a rectangle of 880 × 600 units that lies inside the page.
    const double corners[4][2] = {{200, 700}, {1080, 700}, {1080, 100}, {200, 100}};
    for (int i = 0; i < 4; ++i) {
        place.corners[i][0] = corners[i][0];
        place.corners[i][1] = corners[i][1];
    }
    const double depth = 120;
    DrawStyle style{};
    style.filled = 1;
    style.fillcolor[0] = 0.8, style.fillcolor[1] = 0.4, style.fillcolor[2] = 0.2, style.fillcolor[3] = 1;
    style.pencolor[3] = 1;
    Vec3 origin, x, y, z;
    // Worked out once before the timing, so the bare half only applies the finished origin and
    // axes.
    scene_frame(&place, &origin, depth, &x, &y, &z, sheet);
    const ModelObject& mesh = sheet->objects[0];
    const BenchGlPair p = alternate(view, [&] { passes([&] { gl_draw_model3d(sheet, &place, depth, &style); }); },
        [&] {
            passes([&] {
                // The other four passes still set their state, so both halves pay for the same
                // frame around the drawing.
                if (gl_get_render_pass() != 1)
                    return;
                gl_state_opaque(&style);
                glPushMatrix();
                glTranslated(origin.x, origin.y, origin.z);
                gl_mult_basis(&z, &x, &y);
                // The same faces as the drawer's, so that both fill the same pixels.
                double modelview[16], projection[16];
                // Read after the placement is multiplied in, because the model's own axes can
                // mirror the faces and so decide which winding is the front.
                glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
                glGetDoublev(GL_PROJECTION_MATRIX, projection);
                glFrontFace(gl_model_keeps_winding(projection, modelview) ? GL_CCW : GL_CW);
                // The placement scales the mesh, and lighting needs normals brought back to unit
                // length after that.
                glEnable(GL_NORMALIZE);
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_NORMAL_ARRAY);
                glVertexPointer(3, GL_DOUBLE, 0, mesh.vertices);
                glNormalPointer(GL_DOUBLE, 0, mesh.normals);
                // The arrays are read from client memory at this call: 150,000 indices, none
                // negative, so the signed values can be read as unsigned.
                glDrawElements(GL_TRIANGLES, GLsizei(3 * mesh.triangle_count), GL_UNSIGNED_INT, mesh.triangles);
                glDisableClientState(GL_NORMAL_ARRAY);
                glDisableClientState(GL_VERTEX_ARRAY);
                glPopMatrix();
                // Back to OpenGL's default, so the winding chosen here does not carry over into
                // later drawing.
                glFrontFace(GL_CCW);
            });
        },
        3);
    // The samples are seconds a frame, so the speeds are reciprocals and the ratio is drawer time
    // over bare time: 20 ms against 16 ms prints 50.0 fps, 62.5 fps and 1.25x.
    std::printf("model of %u triangles: drawer %.1f fps, bare glDrawElements %.1f fps, ratio %.2fx\n",
                mesh.triangle_count, 1 / bench_gl_median(p.a), 1 / bench_gl_median(p.b), bench_gl_median(p.a) / bench_gl_median(p.b));
    scene_free(sheet);
    return 0;
}
