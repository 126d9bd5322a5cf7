// A forced refresh of the construction tool bar (updateCurrentTool) over the
// full tool palette, beside a plain loop over the same entries that reads
// each one's check mark and command id, in the same run. The refresh
// also asks the document for its tool and modes, gives each item its icon
// and schedules a repaint. The halves alternate which goes first and each
// is timed on its own; the ratio is reported (no target).
//
// A plain program: the bar needs an application object and a document.
// Runs on the offscreen platform.
#include <QActionGroup>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/tool_menu_bar.h"

namespace {

const int kRefreshes = 2000;
const int kRounds = 15;

} // namespace

int main()
{
    QTemporaryDir root;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);

    Document document(0, nullptr);
    VeznaToolbar bar(&document, nullptr);
    bar.setToolLayout(tool_layout_tools());
    QList<ToolBarAction*> entries;
    for (VeznaMenu* menu : bar.menus())
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << static_cast<ToolBarAction*>(action);
    if (bar.menus().size() != tool_layout_group_count(tool_layout_tools()) || entries.size() < 90) {
        std::fprintf(stderr, "the bar did not build its %d groups\n", tool_layout_group_count(tool_layout_tools()));
        return 1;
    }

    const int current = doc_get_tool(document.record(), nullptr);
    int marked = 0;
    const auto timeRefreshes = [&] {
        const double start = benchNow();
        for (int i = 0; i < kRefreshes; ++i)
            bar.updateCurrentTool(true);
        return benchNow() - start;
    };
    const auto timeLoop = [&] {
        const double start = benchNow();
        for (int i = 0; i < kRefreshes; ++i)
            for (ToolBarAction* action : entries) {
                const bool checked = action->isChecked();
                marked += action->commandId() == current && checked ? 1 : 0;
            }
        return benchNow() - start;
    };
    std::vector<double> refreshes;
    std::vector<double> loops;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            refreshes.push_back(timeRefreshes());
            loops.push_back(timeLoop());
        } else {
            loops.push_back(timeLoop());
            refreshes.push_back(timeRefreshes());
        }
    }
    if (marked != kRefreshes * kRounds) {
        std::fprintf(stderr, "the current tool's entry was not marked once per pass (%d)\n", marked);
        return 1;
    }
    const double base = benchMedian(loops);
    std::printf("%d refreshes of a tool bar of %d groups and %d entries, median of %d rounds each, offscreen\n",
        kRefreshes, int(bar.menus().size()), int(entries.size()), kRounds);
    std::printf("  plain loop over the entries %8.3f ms\n", 1e3 * base);
    std::printf("  updateCurrentTool(true)     %8.3f ms  ratio %.2fx\n", 1e3 * benchMedian(refreshes),
        benchMedian(refreshes) / base);
    return 0;
}
