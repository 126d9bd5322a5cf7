// The attributes panel's refresh (updateView) for a selection of 1,000
// objects (points and triangles), beside the core's own work for it alone:
// the selection's summary rebuilt and its 25 attribute slots read, in the
// same run. The halves alternate which goes first and each is timed on its
// own; the ratio is what the widgets add (goal: at most 1.5x).
//
// A plain program: the panel needs an application object and a document.
// Runs on the offscreen platform.
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "ui/panels/attributes_view.h"
#include "ui/window/document.h"

namespace {

const int kObjects = 1000;
const int kRefreshes = 20;
const int kRounds = 11;

FigObject* enter(Figure* fig, FigObject* obj)
{
    int32_t layer = 0;
    if (fig_get_active_layer(fig, &layer))
        obj_add_layer(obj, layer);
    fig_register_object(obj, fig);
    fig_apply_default_style(fig, obj);
    fig_select_object(fig, obj, 1);
    return obj;
}

} // namespace

int main()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);

    Document document(0, nullptr);
    Figure* fig = document.record()->figure;
    for (int i = 0; i < kObjects / 4; ++i) {
        FigObject* corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = enter(fig, obj_create_freepoint(fig->objects, i * 0.1 + k, k * 0.5));
        enter(fig, obj_create_polygon(fig->objects, 3, corners));
    }
    AttributesView panel(nullptr, &document, nullptr);

    int present = 0;
    const auto timePanel = [&] {
        const double start = benchNow();
        for (int i = 0; i < kRefreshes; ++i)
            panel.updateView();
        return benchNow() - start;
    };
    const auto timeCore = [&] {
        const double start = benchNow();
        for (int i = 0; i < kRefreshes; ++i) {
            document.applyTextAttribute(1);
            for (int code = 0; code < 25; ++code) {
                StyleAttribute a;
                std::memset(&a, 0, sizeof a);
                a.code = code;
                if (document.textAttributes(&a) && (a.state & STYLE_STATE_CHANGEABLE))
                    ++present;
            }
        }
        return benchNow() - start;
    };
    std::vector<double> panels;
    std::vector<double> cores;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            panels.push_back(timePanel());
            cores.push_back(timeCore());
        } else {
            cores.push_back(timeCore());
            panels.push_back(timePanel());
        }
    }
    if (present == 0) {
        std::fprintf(stderr, "the selection carried no attribute\n");
        return 1;
    }
    const double base = benchMedian(cores);
    std::printf("%d refreshes of the attributes panel for %d selected objects, median of %d rounds each, offscreen\n",
        kRefreshes, kObjects, kRounds);
    std::printf("  summary rebuild and 25 queries %8.3f ms\n", 1e3 * base);
    std::printf("  AttributesView::updateView     %8.3f ms  ratio %.2fx (goal at most 1.50x)\n",
        1e3 * benchMedian(panels), benchMedian(panels) / base);
    return 0;
}
