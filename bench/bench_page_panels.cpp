// 1,000 page turns of a 1,000-page document of three layers per page with
// the pages browser and the layer tabs shown and following every turn,
// beside the same turns of an equal document without them, in the same
// run. The halves alternate which goes first and each is timed on its own;
// the ratio of the medians is reported (goal: within 1.5).
//
// A plain program: the panels need an application object and documents.
// Runs on the offscreen platform.
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/layer_ops.h"
#include "document/page_lists.h"
#include "ui/panels/layers_tabs.h"
#include "ui/panels/pages_browser.h"
#include "ui/window/document.h"

namespace {

const int kPages = 1000;
const int kTurns = 1000;
const int kRounds = 7;

bool fillPages(Document& document)
{
    DocRecord* core = document.record();
    while (page_layer_count(core) < 3)
        if (!doc_add_page_layer(core, 0))
            return false;
    while (doc_page_count(core) < kPages)
        document.duplicatePage();
    document.gotoPage(1);
    return doc_page_count(core) == kPages;
}

// Forward through the document and back again, one page at a time.
double timeTurns(Document& document)
{
    const double start = benchNow();
    for (int i = 0; i < kTurns; ++i) {
        if (doc_has_next_page(document.record()))
            document.gotoNextPage();
        else
            document.gotoPage(1);
    }
    return benchNow() - start;
}

} // namespace

int main()
{
    QTemporaryDir root;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);

    Document shown(0, nullptr);
    Document bare(0, nullptr);
    if (!fillPages(shown) || !fillPages(bare)) {
        std::fprintf(stderr, "the documents did not reach %d pages\n", kPages);
        return 1;
    }
    QWidget host;
    QVBoxLayout* column = new QVBoxLayout(&host);
    LayersTabs* tabs = new LayersTabs(&shown, &host);
    QObject::connect(&shown, &Document::pageLayersChanged, tabs, &LayersTabs::onLayersModified);
    PagesBrowser* browser = new PagesBrowser(&shown, &host);
    column->addWidget(tabs);
    column->addWidget(browser);
    host.show();
    QApplication::processEvents();
    if (tabs->count() != 4) {
        std::fprintf(stderr, "the tabs show %d tabs, not 4\n", tabs->count());
        return 1;
    }

    std::vector<double> withPanels;
    std::vector<double> without;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            withPanels.push_back(timeTurns(shown));
            without.push_back(timeTurns(bare));
        } else {
            without.push_back(timeTurns(bare));
            withPanels.push_back(timeTurns(shown));
        }
        QApplication::processEvents();
    }
    const double base = benchMedian(without);
    const double measured = benchMedian(withPanels);
    std::printf("%d page turns of a %d-page document: %.2f ms with the pages browser and layer tabs, "
                "%.2f ms without; ratio %.2f (goal within 1.5)\n",
        kTurns, kPages, measured * 1e3, base * 1e3, base > 0 ? measured / base : 0.0);
    return 0;
}
