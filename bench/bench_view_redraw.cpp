// A redraw of a page of 1,000 objects (500 circles and 500 segments, pens 1
// to 3 wide, spread over the page) by the window's own view, beside the
// OpenGL test host drawing the same objects through the same kernel passes
// and engine drawers into a window of the same size. The host is the
// drawing chain without the view: no skin, no widgets' layer, no texture
// cache, no multisampling, no page-turn snapshots. The difference is what
// the view adds to a frame.
//
// Each round redraws once in each, alternating which goes first, and waits
// for the frame to finish (glFinish); the medians and their ratio are
// printed. Needs a display with OpenGL: run under
// `xvfb-run -a -s "-screen 0 1280x1024x24"` with LIBGL_ALWAYS_SOFTWARE=1.
#include <QApplication>
#include <QTemporaryDir>

#include <GL/gl.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "bench_page.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/draw_callbacks.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "kernel/screen.h"
#include "support/gui/gl_figure_host.h"
#include "support/gui/gl_host.h"
#include "support/sample_figure.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

const int kPairs = 500;
const int kRounds = 60;
const uint32_t kSeed = 20261215u;

// Pixels dark enough to be a pen's (every pen is dark).
long inked(const std::function<QRgb(int, int)>& pixel, int width, int height)
{
    long n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixel(x, y);
            n += qRed(p) + qGreen(p) + qBlue(p) < 3 * 160;
        }
    return n;
}

double timed(const std::function<void()>& frame)
{
    const double t0 = benchNow();
    frame();
    glFinish();
    return benchNow() - t0;
}

}  // namespace

int main()
{
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    if (!benchUseDisplay("bench_view_redraw"))
        return 1;
    gl_host_keep_driver_loaded();
    BenchArguments arguments({"vkd", "?resources=" + resources});
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    MainWindow window(app.windowOptions());
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    GraphicView* view = window.view();
    if (!benchWaitFor([&] { return window.isActiveWindow() && view->testAttribute(Qt::WA_Mapped); }) ||
        !view->isValid()) {
        std::fprintf(stderr, "the view has no OpenGL window (a 24-bit screen is needed)\n");
        return 1;
    }
    Document* document = window.document();
    DocRecord* core = document->record();
    const int width = view->width(), height = view->height();
    if (!bench_page_fill(core, core->figure->view_width, core->figure->view_height, kPairs, kSeed)) {
        std::fprintf(stderr, "the window's page could not be built\n");
        return 1;
    }
    doc_begin_modification(core, 0);
    doc_end_modification(core);
    document->dispatchChanges();

    GlTestHost host(width, height);
    if (!host.show_and_settle()) {
        std::fprintf(stderr, "no OpenGL window of %d x %d pixels for the host\n", width, height);
        return 1;
    }
    GlPageSetup setup;
    setup.page_width = core->figure->view_width;
    setup.page_height = core->figure->view_height;
    DocRecord* twin = doc_create(DOC_PROFILE_CREATOR);
    DrawCallbacks* table = nullptr;
    if (!twin || !gl_figure_host_fit(twin, setup) || !bench_page_fill(twin, setup.page_width, setup.page_height, kPairs, kSeed) ||
        !(table = gl_figure_host_table(twin))) {
        std::fprintf(stderr, "the host's page could not be built\n");
        return 1;
    }
    GlFigureHost figureHost;
    figureHost.view = &host;

    const auto viewFrame = [&] { view->updateGL(); };
    const auto hostFrame = [&] {
        host.makeCurrent();
        glViewport(0, 0, width, height);
        gl_figure_paint(figureHost, table, setup);
        host.swapBuffers();
    };
    // Warm both: textures, caches, the rasteriser's threads.
    for (int i = 0; i < 5; ++i) {
        timed(viewFrame);
        timed(hostFrame);
    }
    // One frame of each, read back, shows that both draw the page.
    view->updateGL();
    const QImage viewImage = view->grabFrameBuffer();
    const long viewInk = inked([&](int x, int y) { return viewImage.pixel(x, y); }, viewImage.width(),
                               viewImage.height());
    host.render([&](GlTestHost&) { gl_figure_paint(figureHost, table, setup); });
    const long hostInk = inked(
        [&](int x, int y) {
            const GlPixel p = host.pixel(x, y);
            return qRgb(p.r, p.g, p.b);
        },
        width, height);

    std::vector<double> viewTimes, hostTimes;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            viewTimes.push_back(timed(viewFrame));
            hostTimes.push_back(timed(hostFrame));
        } else {
            hostTimes.push_back(timed(hostFrame));
            viewTimes.push_back(timed(viewFrame));
        }
    }
    const double viewMedian = benchMedian(viewTimes);
    const double hostMedian = benchMedian(hostTimes);
    std::printf("redraw of %d circles + %d segments in %d x %d pixels, median of %d rounds\n", kPairs, kPairs, width,
                height, kRounds);
    std::printf("  view  %8.2f ms  (%ld inked pixels)\n", 1e3 * viewMedian, viewInk);
    std::printf("  host  %8.2f ms  (%ld inked pixels)\n", 1e3 * hostMedian, hostInk);
    std::printf("  ratio %8.2fx (view / host)\n", hostMedian > 0 ? viewMedian / hostMedian : 0.0);
    draw_callbacks_free(table);
    doc_delete(twin);
    return 0;
}
