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
#include "support/gui/gl_host.h"

namespace {

const int kWidth = 1280, kHeight = 800;
const int kRounds = 15;

double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

void lights()
{
    GlLightTable* t = gl_light_table();
    *t = GlLightTable{};
    t->lights[0] = GlLight{1, 1, 1, {0, 0, 0}, {0, 0, 0}, {37, 37, 37}, {176, 176, 176}, {0, 0, 0}, {1, 0, 0}};
    t->lights[1] = GlLight{1, 0, 1, {0, 0, 100000}, {0, 0, -1}, {0, 0, 0}, {147, 147, 147}, {0, 0, 0}, {1, 0, 0}};
    t->shininess = 56;
}

// The camera, the frame and the five passes, with `draw` in each pass.
void passes(const std::function<void()>& draw)
{
    gl_set_camera(kWidth, kHeight, kWidth, kHeight, 0, 0, 0, 0, 60, 20, 1, 1);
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

// Medians of the two halves over rounds that alternate which goes first.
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
    lights();
    std::printf("GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("window %d x %d, tilted view, glFinish per frame, medians of %d alternating rounds\n", kWidth, kHeight,
                kRounds);

    const DrawStyle translucent = fill_style(1, 0x800000);
    const DrawStyle opaque = fill_style(1, 0);
    const Pair t = alternate(view, [&] { passes([&] { solids(translucent); }); },
                             [&] { passes([&] { solids(opaque); }); }, 3);
    const BspStats stats = bsp_stats();
    std::printf("20 spheres + 20 cylinders: translucent %.1f fps, opaque %.1f fps, ratio %.2fx "
                "(tree: %d nodes, %d splits, %d dropped)\n",
                1 / median(t.a), 1 / median(t.b), median(t.a) / median(t.b), stats.nodes, stats.splits,
                stats.dropped);

    int32_t count = 0;
    const double* unit = gl_unit_sphere(4, &count);
    const DrawStyle ball = fill_style(1, 0);
    auto place = [](int i, double* x, double* y) {
        *x = 60 + (i % 20) * 60;
        *y = 60 + (i / 20) * 70;
    };
    const Pair s = alternate(
        view,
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
                1 / median(s.a), 1 / median(s.b), median(s.a) / median(s.b),
                median(s.a) / median(s.b) <= 1.5 ? "met" : "missed");
    gl_solid_caches_release();
    return 0;
}
