// A redraw of a page of 1,000 objects (500 circles and 500 segments, pens 1
// to 3 wide, spread over the page) by the window's own view, beside the
// OpenGL test host drawing the same objects through the same kernel passes
// and engine drawers into a window of the same size. The host is the
// drawing chain without the view: no skin, no widgets' layer, no texture
// cache, no multisampling, no page-turn snapshots. The difference is what
// the view adds to a frame.
//
// The view's frame is timed three ways: as the window makes it (4x
// multisampling, the figure's marks batched), with its marks drawn one by
// one, and in a second view of the same document whose context has no
// multisampling. Each round redraws once in each of the four, the first
// one turning from round to round, and waits for the frame to finish
// (glFinish); the medians, frames per second (goal: 60) and ratios are
// printed. Needs a display with OpenGL: run under
// `xvfb-run -a -s "-screen 0 1280x1024x24"` with LIBGL_ALWAYS_SOFTWARE=1.
#include <QApplication>
#include <QGLFormat>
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
#include "kernel/figure_state.h"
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

    // The same view without multisampling, as large and on the same page.
    QGLFormat single = view->format();
    single.setSampleBuffers(false);
    single.setSamples(0);
    GraphicView plain(document, single, nullptr);
    plain.resize(width, height);
    plain.show();
    if (!benchWaitFor([&] { return plain.testAttribute(Qt::WA_Mapped) && plain.isValid(); }) ||
        plain.width() != width || plain.height() != height) {
        std::fprintf(stderr, "no second view of %d x %d pixels\n", width, height);
        return 1;
    }

    const auto viewFrame = [&] { view->updateGL(); };
    const auto oneByOneFrame = [&] {
        view->setMarkBatching(false);
        view->updateGL();
        view->setMarkBatching(true);
    };
    const auto plainFrame = [&] { plain.updateGL(); };
    const auto hostFrame = [&] {
        host.makeCurrent();
        glViewport(0, 0, width, height);
        gl_figure_paint(figureHost, table, setup);
        host.swapBuffers();
    };
    struct Timed {
        const char* name;
        std::function<void()> frame;
        std::vector<double> times;
        long ink;
    };
    std::vector<Timed> frames = {
        {"view", viewFrame, {}, 0},
        {"one by one", oneByOneFrame, {}, 0},
        {"no msaa", plainFrame, {}, 0},
        {"host", hostFrame, {}, 0},
    };
    // Warm all: textures, caches, the rasteriser's threads.
    for (int i = 0; i < 5; ++i)
        for (Timed& f : frames)
            timed(f.frame);
    // One frame of each, read back, shows that all draw the page.
    const auto viewInk = [](GraphicView* v) {
        v->updateGL();
        const QImage image = v->grabFrameBuffer();
        return inked([&](int x, int y) { return image.pixel(x, y); }, image.width(), image.height());
    };
    frames[0].ink = viewInk(view);
    view->setMarkBatching(false);
    frames[1].ink = viewInk(view);
    view->setMarkBatching(true);
    frames[2].ink = viewInk(&plain);
    host.render([&](GlTestHost&) { gl_figure_paint(figureHost, table, setup); });
    frames[3].ink = inked(
        [&](int x, int y) {
            const GlPixel p = host.pixel(x, y);
            return qRgb(p.r, p.g, p.b);
        },
        width, height);

    const size_t n = frames.size();
    for (int round = 0; round < kRounds; ++round)
        for (size_t k = 0; k < n; ++k) {
            Timed& f = frames[(size_t(round) + k) % n];
            f.times.push_back(timed(f.frame));
        }
    std::printf("redraw of %d circles + %d segments in %d x %d pixels, median of %d rounds\n", kPairs, kPairs, width,
                height, kRounds);
    std::printf("  samples per pixel: view %d, second view %d\n", view->format().sampleBuffers() ? view->format().samples() : 1,
                plain.format().sampleBuffers() ? plain.format().samples() : 1);
    std::vector<double> median(n);
    for (size_t k = 0; k < n; ++k) {
        median[k] = benchMedian(frames[k].times);
        std::printf("  %-10s %8.2f ms  %6.1f fps  (%ld inked pixels)\n", frames[k].name, 1e3 * median[k],
                    median[k] > 0 ? 1.0 / median[k] : 0.0, frames[k].ink);
    }
    const auto ratio = [&](size_t a, size_t b) { return median[b] > 0 ? median[a] / median[b] : 0.0; };
    std::printf("  ratio %8.2fx (view / host)\n", ratio(0, 3));
    std::printf("  ratio %8.2fx (view without multisampling / host)\n", ratio(2, 3));
    std::printf("  ratio %8.2fx (view / view without multisampling)\n", ratio(0, 2));
    std::printf("  ratio %8.2fx (marks one by one / batched)\n", ratio(1, 0));

    // Everything selected: each mark has its halo, whose ribbon the batch
    // cuts at every repeat of its texture.
    fig_select_all(core->figure, 1, 1);
    doc_begin_modification(core, 0);
    doc_end_modification(core);
    document->dispatchChanges();
    std::vector<double> selected[2];
    for (int i = 0; i < 3; ++i) {
        timed(viewFrame);
        timed(oneByOneFrame);
    }
    const std::function<void()> selectedFrames[2] = { viewFrame, oneByOneFrame };
    for (int round = 0; round < kRounds / 2; ++round)
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k) % 2;
            selected[which].push_back(timed(selectedFrames[which]));
        }
    const double selectedBatched = benchMedian(selected[0]), selectedAlone = benchMedian(selected[1]);
    std::printf("everything selected, median of %d rounds\n", kRounds / 2);
    std::printf("  view       %8.2f ms  %6.1f fps\n", 1e3 * selectedBatched,
                selectedBatched > 0 ? 1.0 / selectedBatched : 0.0);
    std::printf("  one by one %8.2f ms  %6.1f fps\n", 1e3 * selectedAlone, selectedAlone > 0 ? 1.0 / selectedAlone : 0.0);
    std::printf("  ratio %8.2fx (marks one by one / batched)\n",
                selectedBatched > 0 ? selectedAlone / selectedBatched : 0.0);
    draw_callbacks_free(table);
    doc_delete(twin);
    return 0;
}
