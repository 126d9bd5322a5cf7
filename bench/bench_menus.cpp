// The menus' refresh (updateDocumentMenuItems) on a document of 10,000
// objects with a selection, beside setting the same flags on the same
// actions with no question to the document: repeated with nothing changed,
// right after each change handed out, after dragging one selected point,
// and on the worst case known (points evenly spaced on a row, where only
// the whole selection tells); and a dispatch of the document with the
// quick-access bar listening, beside the same dispatch with the bar
// disconnected. The halves alternate which goes first and each is timed
// on its own; the ratios are reported.
//
// A plain program: the menus need an application object and a window.
// Runs on the offscreen platform.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/doc_codes.h"
#include "document/doc_record.h"
#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "ui/window/document.h"
#include "ui/window/express_toolbar.h"
#include "ui/window/main_window.h"
#include "ui/window/menu_handler.h"

namespace {

const int kObjects = 10000;
const int kRefreshes = 10;
const int kRounds = 5;

template <typename A, typename B>
void alternate(A first, B second, std::vector<double>* a, std::vector<double>* b)
{
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            a->push_back(first());
            b->push_back(second());
        } else {
            b->push_back(second());
            a->push_back(first());
        }
    }
}

} // namespace

int main()
{
    QTemporaryDir root;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    MainWindow window(0);
    DocRecord* core = window.document()->record();
    Figure* fig = core->figure;
    for (int i = 0; i < kObjects; ++i) {
        FigObject* p = obj_create_freepoint(fig->objects, i % 100, i / 100);
        obj_add_layer(p, doc_current_layer(core));
        fig_register_object(p, fig);
    }
    obj_list_recompute_all(fig->objects, nullptr);
    doc_select_layer_objects(core, doc_current_layer(core));
    window.document()->dispatchChanges();
    MenuHandler* menus = window.menuHandler();
    QList<QAction*> actions;
    for (const char* slot : { "newDocument", "openFile", "saveFile", "saveasFile", "revertFile", "closeFile", "cut",
             "copy", "copyPage", "paste", "pasteDynamic", "deleteSelection", "selectAll", "undo", "redo", "alignTop",
             "alignBottom", "alignLeft", "alignRight", "alignVertically", "alignHorizontally", "distributeVertically",
             "distributeHorizontally", "sendToFront", "sendToBack", "swapHorizontally", "swapVertically",
             "lockElevation", "lockAzimuth", "limitMoveOnPage", "changeHasStylePaletteState", "changeCalcSettableMode",
             "viewFromTop", "resetTimers", "appearance", "newPageAction", "appendSummary" })
        if (QAction* action = menus->actionFor(slot))
            actions << action;

    int flips = 0;
    const auto timeRefresh = [&] {
        const double start = benchNow();
        for (int i = 0; i < kRefreshes; ++i)
            menus->updateDocumentMenuItems();
        return benchNow() - start;
    };
    // Each pass follows a change the core handed out, as when a dispatch
    // refreshes the menus: the kept arrangement answers are void and the
    // selection is asked again. `change` makes the change itself (untimed).
    const auto refreshAfter = [&](auto change) {
        return [&, change] {
            double spent = 0;
            for (int i = 0; i < kRefreshes; ++i) {
                change(i);
                core->dirty |= DIRTY_SELECTION;
                doc_take_all_dirty_flags(core);
                const double start = benchNow();
                menus->updateDocumentMenuItems();
                spent += benchNow() - start;
            }
            return spent;
        };
    };
    const auto timeRefreshAfterChange = refreshAfter([](int) {});
    // A real change: one selected point dragged by half a unit and back.
    FigObject* dragged = fig->objects->last;
    const auto timeRefreshAfterDrag = refreshAfter([&](int i) {
        obj_move_point_to(dragged, 99.0 + (i % 2) * 0.5, 99.0);
        obj_recompute(dragged);
    });
    const auto timeFlags = [&] {
        const double start = benchNow();
        for (int i = 0; i < kRefreshes; ++i)
            for (QAction* action : actions) {
                action->setEnabled(i % 2 == 0);
                action->setChecked(false);
                flips += action->isEnabled() ? 1 : 0;
            }
        return benchNow() - start;
    };
    std::vector<double> refreshes, flags, changedRefreshes, changedFlags, dragRefreshes, dragFlags;
    // The first pass asks the core; the repeated passes are what the next
    // refresh with nothing changed costs.
    menus->updateDocumentMenuItems();
    alternate(timeRefresh, timeFlags, &refreshes, &flags);
    alternate(timeRefreshAfterChange, timeFlags, &changedRefreshes, &changedFlags);
    alternate(timeRefreshAfterDrag, timeFlags, &dragRefreshes, &dragFlags);

    // The worst case known: the points evenly spaced on one row. Aligning
    // their tops or spacing them moves nothing, and only the whole
    // selection can tell.
    int index = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        obj_move_point_to(obj, 0.5 * index++, 7.0);
    obj_list_recompute_all(fig->objects, nullptr);
    std::vector<double> rowRefreshes, rowFlags;
    alternate(timeRefreshAfterChange, timeFlags, &rowRefreshes, &rowFlags);

    // Nothing selected from here: the menus' refresh, which every dispatch
    // runs too, would otherwise hide the bar's share.
    fig_select_all(fig, 0, 0);
    ExpressToolbar* bar = window.findChild<ExpressToolbar*>();
    Document* document = window.document();
    // Counted so that the report shows each dispatch reached its receivers:
    // a dispatch with no change flag raised emits nothing.
    int emitted = 0;
    QObject::connect(document, &Document::documentChanged, [&emitted] { ++emitted; });
    const auto timeDispatch = [&](bool withBar) {
        if (!withBar)
            QObject::disconnect(document, &Document::documentChanged, bar, nullptr);
        const double start = benchNow();
        for (int i = 0; i < kRefreshes; ++i) {
            doc_set_modified(core);
            core->dirty |= DIRTY_CONTENT;
            document->dispatchChanges();
        }
        const double spent = benchNow() - start;
        if (!withBar)
            QObject::connect(document, &Document::documentChanged, bar,
                qOverload<>(&ExpressToolbar::onDocumentChanged));
        return spent;
    };
    std::vector<double> withBar, withoutBar;
    alternate([&] { return timeDispatch(true); }, [&] { return timeDispatch(false); }, &withBar, &withoutBar);

    const double flagBase = benchMedian(flags);
    const double changedFlagBase = benchMedian(changedFlags);
    const double dispatchBase = benchMedian(withoutBar);
    std::printf("%d objects selected, %d passes per half, median of %d rounds, offscreen (flips %d)\n", kObjects,
        kRefreshes, kRounds, flips);
    std::printf("  setting the flags alone       %8.3f ms\n", 1e3 * flagBase);
    std::printf("  updateDocumentMenuItems       %8.3f ms  ratio %.2fx  (repeated, nothing changed: kept answers)\n",
        1e3 * benchMedian(refreshes), benchMedian(refreshes) / flagBase);
    std::printf("  setting the flags alone       %8.3f ms\n", 1e3 * changedFlagBase);
    std::printf("  updateDocumentMenuItems       %8.3f ms  ratio %.2fx  (after each change handed out)\n",
        1e3 * benchMedian(changedRefreshes), benchMedian(changedRefreshes) / changedFlagBase);
    const double dragFlagBase = benchMedian(dragFlags);
    std::printf("  setting the flags alone       %8.3f ms\n", 1e3 * dragFlagBase);
    std::printf("  updateDocumentMenuItems       %8.3f ms  ratio %.2fx  (after dragging one selected point)\n",
        1e3 * benchMedian(dragRefreshes), benchMedian(dragRefreshes) / dragFlagBase);
    const double rowFlagBase = benchMedian(rowFlags);
    std::printf("  setting the flags alone       %8.3f ms\n", 1e3 * rowFlagBase);
    std::printf("  updateDocumentMenuItems       %8.3f ms  ratio %.2fx  (worst case: evenly spaced on a row, "
                "walks the selection)\n",
        1e3 * benchMedian(rowRefreshes), benchMedian(rowRefreshes) / rowFlagBase);
    std::printf("  dispatch without the bar      %8.3f ms  (nothing selected, %d changes dispatched)\n", 1e3 * dispatchBase,
        emitted);
    std::printf("  dispatch with the bar         %8.3f ms  ratio %.2fx\n", 1e3 * benchMedian(withBar),
        benchMedian(withBar) / dispatchBase);
    return 0;
}
