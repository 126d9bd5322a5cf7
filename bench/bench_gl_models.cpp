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
#include "support/gui/gl_host.h"

namespace {

const int kWidth = 1280, kHeight = 800;
const int kRounds = 15;
const int kColumns = 250, kRows = 100;

double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void lights()
{
    GlLightTable* t = gl_light_table();
    *t = GlLightTable{};
    t->lights[0] = GlLight{1, 1, 1, {0, 0, 0}, {0, 0, 0}, {37, 37, 37}, {176, 176, 176}, {0, 0, 0}, {1, 0, 0}};
    t->lights[1] = GlLight{1, 0, 1, {0, 0, 100000}, {0, 0, -1}, {0, 0, 0}, {147, 147, 147}, {0, 0, 0}, {1, 0, 0}};
    t->shininess = 56;
}

// The sheet as one mesh, its records allocated as the scene reader does.
ModelScene* rippled_sheet(void)
{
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
            const double k = 12.0, z = 0.5 + 0.5 * std::sin(k * x) * std::cos(k * y);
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
            const int32_t a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
            *t++ = a, *t++ = b, *t++ = e;
            *t++ = a, *t++ = e, *t++ = d;
        }
    scene_compute_bounds(scene);
    return scene;
}

// The camera, the frame and the five passes, with `draw` in each pass.
void passes(const std::function<void()>& draw)
{
    gl_set_camera(kWidth, kHeight, kWidth, kHeight, 0, 0, 0, 0, 55, 20, 1, 1);
    PageFrame frame{};
    frame.page_width = kWidth;
    frame.page_height = kHeight;
    gl_begin_frame(&frame);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int32_t pass = 0; pass <= 4; ++pass) {
        gl_set_render_pass(pass);
        gl_apply_render_pass_state(pass);
        draw();
    }
}

double frame_seconds(GlTestHost& view, const std::function<void()>& frame, int frames)
{
    view.makeCurrent();
    const double start = now_seconds();
    for (int i = 0; i < frames; ++i) {
        frame();
        glFinish();
    }
    return (now_seconds() - start) / frames;
}

struct Pair {
    std::vector<double> a, b;
};

Pair alternate(GlTestHost& view, const std::function<void()>& a, const std::function<void()>& b, int frames)
{
    Pair p;
    frame_seconds(view, a, 2);
    frame_seconds(view, b, 2);
    for (int r = 0; r < kRounds; ++r) {
        if (r % 2 == 0) {
            p.a.push_back(frame_seconds(view, a, frames));
            p.b.push_back(frame_seconds(view, b, frames));
        } else {
            p.b.push_back(frame_seconds(view, b, frames));
            p.a.push_back(frame_seconds(view, a, frames));
        }
    }
    return p;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
    lights();
    std::printf("GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("window %d x %d, tilted view, glFinish per frame, medians of %d alternating rounds\n", kWidth, kHeight,
                kRounds);

    ModelScene* sheet = rippled_sheet();
    ModelPlacement place;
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
    scene_frame(&place, &origin, depth, &x, &y, &z, sheet);
    const ModelObject& mesh = sheet->objects[0];
    const Pair p = alternate(
        view, [&] { passes([&] { gl_draw_model3d(sheet, &place, depth, &style); }); },
        [&] {
            passes([&] {
                if (gl_get_render_pass() != 1)
                    return;
                gl_state_opaque(&style);
                glPushMatrix();
                glTranslated(origin.x, origin.y, origin.z);
                gl_mult_basis(&z, &x, &y);
                // The same faces as the drawer's, so that both fill the same pixels.
                double modelview[16], projection[16];
                glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
                glGetDoublev(GL_PROJECTION_MATRIX, projection);
                glFrontFace(gl_model_keeps_winding(projection, modelview) ? GL_CCW : GL_CW);
                glEnable(GL_NORMALIZE);
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_NORMAL_ARRAY);
                glVertexPointer(3, GL_DOUBLE, 0, mesh.vertices);
                glNormalPointer(GL_DOUBLE, 0, mesh.normals);
                glDrawElements(GL_TRIANGLES, GLsizei(3 * mesh.triangle_count), GL_UNSIGNED_INT, mesh.triangles);
                glDisableClientState(GL_NORMAL_ARRAY);
                glDisableClientState(GL_VERTEX_ARRAY);
                glPopMatrix();
                glFrontFace(GL_CCW);
            });
        },
        3);
    std::printf("model of %u triangles: drawer %.1f fps, bare glDrawElements %.1f fps, ratio %.2fx\n",
                mesh.triangle_count, 1 / median(p.a), 1 / median(p.b), median(p.a) / median(p.b));
    scene_free(sheet);
    return 0;
}
