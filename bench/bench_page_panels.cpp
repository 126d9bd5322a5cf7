// 1,000 page turns of a 1,000-page document of three layers per page (each
// page's own) in a window whose pages browser and layer tabs are shown and
// follow every turn, beside the same turns in an equal window without them
// (hidden and deaf to the document), in the same run. Each turn ends with
// the events it brought handled, the page's frame drawn included. The
// halves alternate which goes first and each is timed on its own; the
// ratio of the medians is reported (goal: within 1.5).
//
// Needs a display with OpenGL: run under `xvfb-run -a -s "-screen 0
// 1280x1024x24"` with LIBGL_ALWAYS_SOFTWARE=1. The figures of a loaded
// machine vary; the ratio is what counts.
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/vkd_doc.h"
#include "ui/panels/layers_tabs.h"
#include "ui/panels/pages_browser.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

const int kPages = 1000;
const int kTurns = 1000;
const int kRounds = 4;

// Each page its own three layers, named as the author's new layers are.
bool fillPages(Document* document)
{
    DocRecord* core = document->record();
    while (doc_page_count(core) < kPages)
        document->insertPage();
    for (int page = 1; page <= kPages; ++page) {
        document->gotoPage(page);
        while (page_layer_count(core) < 3)
            if (!doc_add_page_layer(core, 0))
                return false;
    }
    document->gotoPage(1);
    return doc_page_count(core) == kPages;
}

// Forward through the document, back to the first page at the end.
double timeTurns(Document* document)
{
    const double start = benchNow();
    for (int i = 0; i < kTurns; ++i) {
        if (doc_has_next_page(document->record()))
            document->gotoNextPage();
        else
            document->gotoPage(1);
        QApplication::processEvents();
    }
    return benchNow() - start;
}

std::unique_ptr<MainWindow> openWindow(const Application& app, int x)
{
    auto window = std::make_unique<MainWindow>(app.windowOptions());
    window->setFixedSize(620, 520);
    window->move(x, 0);
    window->show();
    benchWaitFor([&] { return window->view()->testAttribute(Qt::WA_Mapped); });
    return window;
}

} // namespace

int main()
{
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    if (!benchUseDisplay("bench_page_panels"))
        return 1;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);

    std::unique_ptr<MainWindow> shown = openWindow(app, 0);
    std::unique_ptr<MainWindow> bare = openWindow(app, 640);
    if (!fillPages(shown->document()) || !fillPages(bare->document())) {
        std::fprintf(stderr, "the documents did not reach %d pages\n", kPages);
        return 1;
    }
    LayersTabs* tabs = shown->findChild<LayersTabs*>("layersTabs");
    PagesBrowser* browser = shown->findChild<PagesBrowser*>("pagesBrowser");
    if (!tabs || !browser || !tabs->isVisible() || !browser->isVisible() || tabs->count() != 4) {
        std::fprintf(stderr, "the window does not show its pages browser and three layer tabs\n");
        return 1;
    }
    for (QWidget* panel : { static_cast<QWidget*>(bare->findChild<LayersTabs*>("layersTabs")),
             static_cast<QWidget*>(bare->findChild<PagesBrowser*>("pagesBrowser")) }) {
        QObject::disconnect(bare->document(), nullptr, panel, nullptr);
        panel->hide();
    }
    QApplication::processEvents();

    std::vector<double> withPanels;
    std::vector<double> without;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            withPanels.push_back(timeTurns(shown->document()));
            without.push_back(timeTurns(bare->document()));
        } else {
            without.push_back(timeTurns(bare->document()));
            withPanels.push_back(timeTurns(shown->document()));
        }
    }
    const double base = benchMedian(without);
    const double measured = benchMedian(withPanels);
    std::printf("%d page turns of a %d-page document in a window, median of %d rounds each\n", kTurns, kPages, kRounds);
    std::printf("  without the page panels              %9.2f ms\n", base * 1e3);
    std::printf("  with the pages browser and layer tabs %9.2f ms  ratio %.2fx (goal within 1.5)\n", measured * 1e3,
        base > 0 ? measured / base : 0.0);
    return 0;
}
