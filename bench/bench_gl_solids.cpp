// Frames per second of solids drawn through the 3D slots' drawers, each
// beside its baseline in the same run:
//   - 20 translucent spheres and 20 translucent cylinders (queued, sorted
//     through the tree and drawn back to front) beside the same frame with
//     the solids opaque, with the tree's node and split counts;
//   - 200 opaque spheres through the drawers in every pass beside a bare
//     vertex-array loop drawing the same tessellation once each.
// Rounds alternate which half runs first; every frame ends with glFinish.
// A plain program (the context needs an application object); run it on a
// display, as scripts/bench.sh does with Mesa's software renderer.
#include <QApplication>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_solid.h"
#include "render/gl_style.h"
#include "render/gl_translucent.h"
#include "bench_gl_frames.h"
#include "support/gui/gl_host.h"

namespace {

const int kWidth = 1280, kHeight = 800;
const int kRounds = 15;

DrawStyle fill_style(double alpha, uint32_t flags)
{
    DrawStyle s{};
    s.pointshape = 1;
    s.pencolor[3] = 1;
    s.pensize = 1;
    s.filled = 1;
    s.fillcolor[0] = 0.8;
    s.fillcolor[1] = 0.4;
    s.fillcolor[2] = 0.2;
    s.fillcolor[3] = alpha;
    s.flags = flags;
    return s;
}

BenchGlPair alternate(GlTestHost& view, const std::function<void()>& a, const std::function<void()>& b, int frames)
{
    return bench_gl_alternate(view, a, b, frames, kRounds);
}

void passes(const std::function<void()>& draw)
{
    bench_gl_passes(kWidth, kHeight, 60, draw);
}

void solids(const DrawStyle& style)
{
    for (int i = 0; i < 20; ++i) {
        const double x = 160 + (i % 5) * 240, y = 120 + (i / 5) * 180;
        gl_draw_sphere(x, y, 70, &style);
        gl_draw_cylinder(x + 80, y + 40, 30, 60, &style);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    gl_host_keep_driver_loaded();
    QApplication app(argc, argv);
    GlTestHost view(kWidth, kHeight);
    if (!view.show_and_settle()) {
        std::fprintf(stderr, "bench_gl_solids: no OpenGL window of %d x %d pixels on this display\n", kWidth, kHeight);
        return 1;
    }
    view.makeCurrent();
    bench_gl_lights();
    std::printf("GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("window %d x %d, tilted view, glFinish per frame, medians of %d alternating rounds\n", kWidth, kHeight,
                kRounds);

    const DrawStyle translucent = fill_style(1, 0x800000);
    const DrawStyle opaque = fill_style(1, 0);
    const BenchGlPair t = alternate(view, [&] { passes([&] { solids(translucent); }); },
                             [&] { passes([&] { solids(opaque); }); }, 3);
    const BspStats stats = bsp_stats();
    std::printf("20 spheres + 20 cylinders: translucent %.1f fps, opaque %.1f fps, ratio %.2fx "
                "(tree: %d nodes, %d splits, %d dropped)\n",
                1 / bench_gl_median(t.a), 1 / bench_gl_median(t.b), bench_gl_median(t.a) / bench_gl_median(t.b), stats.nodes, stats.splits,
                stats.dropped);

    int32_t count = 0;
    const double* unit = gl_unit_sphere(4, &count);
    const DrawStyle ball = fill_style(1, 0);
    auto place = [](int i, double* x, double* y) {
        *x = 60 + (i % 20) * 60;
        *y = 60 + (i / 20) * 70;
    };
    const BenchGlPair s = alternate(view,
        [&] {
            passes([&] {
                for (int i = 0; i < 200; ++i) {
                    double x, y;
                    place(i, &x, &y);
                    gl_draw_sphere(x, y, 40, &ball);
                }
            });
        },
        [&] {
            passes([&] {
                if (gl_get_render_pass() != 1)
                    return;
                glColor4d(0.8, 0.4, 0.2, 1);
                glEnable(GL_RESCALE_NORMAL);
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_NORMAL_ARRAY);
                glVertexPointer(3, GL_DOUBLE, 0, unit);
                glNormalPointer(GL_DOUBLE, 0, unit);
                for (int i = 0; i < 200; ++i) {
                    double x, y;
                    place(i, &x, &y);
                    glPushMatrix();
                    glTranslated(x, y, 20);
                    glScaled(20, 20, 20);
                    glDrawArrays(GL_TRIANGLES, 0, count);
                    glPopMatrix();
                }
                glDisableClientState(GL_NORMAL_ARRAY);
                glDisableClientState(GL_VERTEX_ARRAY);
            });
        },
        3);
    std::printf("200 opaque spheres: drawers %.1f fps, bare vertex arrays %.1f fps, ratio %.2fx (goal within 1.5x: %s)\n",
                1 / bench_gl_median(s.a), 1 / bench_gl_median(s.b), bench_gl_median(s.a) / bench_gl_median(s.b),
                bench_gl_median(s.a) / bench_gl_median(s.b) <= 1.5 ? "met" : "missed");
    gl_solid_caches_release();
    return 0;
}
