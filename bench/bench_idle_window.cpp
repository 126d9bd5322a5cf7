// The processor time an untouched window takes while its tick runs, over
// a number of seconds (10, or the first argument): an empty document, and
// a document of 1,668 objects (points, the segments between them and
// midpoints). Printed as the share of one core (goal: under 5 %).
//
// Needs a display with OpenGL: run under `xvfb-run -a -s "-screen 0
// 1280x1024x24"` with LIBGL_ALWAYS_SOFTWARE=1.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "bench_app.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// 556 columns of a point pair, its segment and its midpoint: 1,668 objects.
void fillFigure(Document* document)
{
    DocRecord* core = document->record();
    Figure* fig = core->figure;
    ObjectList* list = fig->objects;
    for (int i = 0; i < 417; ++i) {
        FigObject* a = obj_create_freepoint(list, -8 + 0.04 * i, 2);
        FigObject* b = obj_create_freepoint(list, -8 + 0.04 * i, 6 - 0.005 * i);
        obj_create_segment(list, a, b);
        obj_create_pt_mid2pts(list, a, b);
    }
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        obj_add_layer(obj, doc_current_layer(core));
        fig_register_object(obj, fig);
    }
    obj_list_recompute_all(list, nullptr);
    doc_begin_modification(core, 0);
    doc_end_modification(core);
    document->dispatchChanges();
}

// The share of a core the process takes over the seconds, the first
// second (the window's first frames) left out.
double idleShare(double seconds)
{
    const auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(1000);
    const double cpu0 = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runFor(int(seconds * 1000));
    return (cpuSeconds() - cpu0) / (clock.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    if (!benchUseDisplay("bench_idle_window"))
        return 1;
    BenchArguments arguments({ "vkd", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    std::printf("idle window, processor time over %.0f s as the share of one core (goal under 5%%)\n", seconds);
    for (int filled = 0; filled < 2; ++filled) {
        MainWindow window(app.windowOptions());
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        if (!benchWaitFor([&] { return window.isActiveWindow() && window.view()->testAttribute(Qt::WA_Mapped); })) {
            std::fprintf(stderr, "the window did not become active and mapped\n");
            return 1;
        }
        if (filled)
            fillFigure(window.document());
        const int objects = window.document()->record()->figure->objects->count;
        std::printf("  %5d objects: %6.1f %% of a core\n", objects, 100.0 * idleShare(seconds));
    }
    return 0;
}
