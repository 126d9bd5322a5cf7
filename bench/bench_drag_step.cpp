// One drag step of a free point that carries 1,000 dependents (the chain of
// midpoints and segments of bench_drag.h), in a real window:
//
//   step:    the view's mouse move, through the document to its dispatched
//            signals, with the figure brought up to date; beside the
//            kernel's bare move of the point to the same place and its
//            recomputation (goal: within 2x). The core's own entry point
//            for the step is measured the same way, to show what the
//            window adds.
//   repaint: the same step followed by the view's repaint; beside a bare
//            repaint of the same page (goal: the whole step within one
//            frame at 60 frames per second).
//
// Each round alternates which half runs first; the medians per step and
// their ratios are printed. The repaint needs a display with OpenGL: run
// under `xvfb-run -a -s "-screen 0 1280x1024x24"` with
// LIBGL_ALWAYS_SOFTWARE=1 (without one the program stops after saying so).
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "bench_drag.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

const int kDependents = 1000;
const int kSteps = 400;
const double kStepGoal = 2.0;
const double kFrameSeconds = 1.0 / 60.0;

struct Halves {
    std::vector<double> measured;
    std::vector<double> baseline;
};

double timed(const std::function<void()>& work)
{
    const double t0 = benchNow();
    work();
    return benchNow() - t0;
}

// Runs both halves kSteps times, `prepare` untimed before each pair, the
// first half alternating.
Halves runHalves(const std::function<void()>& prepare, const std::function<void()>& measured,
                 const std::function<void()>& baseline)
{
    Halves h;
    for (int i = 0; i < kSteps; ++i) {
        prepare();
        if (i % 2 == 0) {
            h.measured.push_back(timed(measured));
            h.baseline.push_back(timed(baseline));
        } else {
            h.baseline.push_back(timed(baseline));
            h.measured.push_back(timed(measured));
        }
    }
    return h;
}

void sendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

} // namespace

int main()
{
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    if (!benchUseDisplay("bench_drag_step"))
        return 1;
    BenchArguments arguments({ "vkd", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    MainWindow window(app.windowOptions());
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    GraphicView* view = window.view();
    // A view that is not mapped yet would skip its paints.
    if (!benchWaitFor([&] { return window.isActiveWindow() && view->testAttribute(Qt::WA_Mapped); })) {
        std::fprintf(stderr, "the window did not become active and mapped\n");
        return 1;
    }

    if (!view->isValid()) {
        std::fprintf(stderr, "the view has no OpenGL context (a 24-bit screen is needed: xvfb-run -a -s \"-screen 0 1280x1024x24\")\n");
        return 1;
    }
    Document* document = window.document();
    DocRecord* core = document->record();
    Figure* fig = core->figure;
    ObjectList* list = fig->objects;
    FigObject* point = obj_create_freepoint(list, 0, 0);
    std::vector<FigObject*> chain;
    drag_build_chain(list, point, kDependents, 0.001, &chain);
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        obj_add_layer(obj, doc_current_layer(core));
        fig_register_object(obj, fig);
    }
    obj_list_recompute_all(list, nullptr);
    doc_begin_modification(core, 0);
    doc_end_modification(core);
    document->dispatchChanges();

    Vec2 page = {};
    fig_world_point_to_screen(0, 0, fig, &page);
    const QPointF start = view->pageToView(page.x, page.y);
    const QPoint grip(int(std::lround(start.x())), int(std::lround(start.y())));
    sendMouse(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Past the drag threshold before the timing.
    sendMouse(view, QEvent::MouseMove, grip + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);

    QPoint at = grip + QPoint(10, 0);
    int direction = 1;
    Vec2 target = {};
    const auto prepare = [&] {
        if (at.x() >= grip.x() + 200 || at.x() <= grip.x() - 100)
            direction = -direction;
        at.rx() += direction;
        const QPointF p = view->viewToPage(at.x(), at.y());
        fig_screen_point_to_world(std::trunc(p.x()), std::trunc(p.y()), fig, &target);
    };
    const auto step = [&] {
        sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        obj_list_recompute_all(list, nullptr);
    };
    const auto bareStep = [&] {
        obj_move_point(point, &target, 0);
        obj_list_recompute_all(list, nullptr);
    };
    // The core's own entry point for the same step, which shows what of
    // the step the window adds.
    const auto coreStep = [&] {
        const QPointF p = view->viewToPage(at.x(), at.y());
        doc_pointer_move(core, 1, 0, int32_t(std::trunc(p.x())), int32_t(std::trunc(p.y())));
        obj_list_recompute_all(list, nullptr);
    };
    // What a paint event of the view runs, without waiting for the window
    // system to ask for it.
    const auto repaint = [&] { view->updateGL(); };

    const Halves moves = runHalves(prepare, step, bareStep);
    const Halves coreMoves = runHalves(prepare, coreStep, bareStep);
    const Halves frames = runHalves(prepare, [&] { step(); repaint(); }, repaint);
    sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);

    const double stepTime = benchMedian(moves.measured);
    const double bareTime = benchMedian(moves.baseline);
    const double coreTime = benchMedian(coreMoves.measured);
    const double coreBare = benchMedian(coreMoves.baseline);
    const double frameTime = benchMedian(frames.measured);
    const double bareFrame = benchMedian(frames.baseline);
    std::printf("drag step of a point with %d dependents, median of %d steps\n", kDependents, kSteps);
    std::printf("  step:    %8.1f us  kernel's bare step %8.1f us  ratio %5.2f  (goal %.1f)\n", stepTime * 1e6,
        bareTime * 1e6, bareTime > 0 ? stepTime / bareTime : 0.0, kStepGoal);
    std::printf("  (core's own entry point: %8.1f us, bare %8.1f us, ratio %5.2f)\n", coreTime * 1e6, coreBare * 1e6,
        coreBare > 0 ? coreTime / coreBare : 0.0);
    std::printf("  repaint: %8.1f us  bare repaint       %8.1f us  ratio %5.2f  (%.0f%% of a 60 fps frame)\n",
        frameTime * 1e6, bareFrame * 1e6, bareFrame > 0 ? frameTime / bareFrame : 0.0,
        frameTime / kFrameSeconds * 100);
    return 0;
}
