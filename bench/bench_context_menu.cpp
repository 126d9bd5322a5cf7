// Filling the object menu of a number in a document of 100 layers, beside
// building a menu of the same entries that asks the document nothing, in
// the same run. The layers submenu is rebuilt at each opening, so the cost
// grows with the layers; the ratio shows what the document's answers add.
// The halves alternate which goes first and each is timed on its own.
//
// A plain program: the view needs an application object and a display
// with OpenGL (xvfb-run -a).
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/doc_record.h"
#include "document/layer_ops.h"
#include "document/object_index.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

const int kLayers = 100;
const int kMenus = 200;
const int kRounds = 9;

// The same shape of menu built from fixed texts: the entries, a decimals
// submenu of 8 and a layers submenu of every layer.
double plainMenus(QWidget* parent, int layers)
{
    const double start = benchNow();
    for (int i = 0; i < kMenus; ++i) {
        QMenu menu(parent);
        menu.addAction(QStringLiteral("Run the click action"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Edit the action..."));
        menu.addAction(QStringLiteral("Remove the action"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Properties..."));
        QMenu* decimals = menu.addMenu(QStringLiteral("Decimals"));
        for (int d = 0; d < 8; ++d)
            decimals->addAction(QString::number(d))->setCheckable(true);
        menu.addSeparator();
        QMenu* layerMenu = menu.addMenu(QStringLiteral("Layer"));
        QActionGroup group(parent);
        for (int l = 0; l < layers; ++l) {
            QAction* action = new QAction(QString::number(l + 1), parent);
            action->setCheckable(true);
            group.addAction(action);
            layerMenu->addAction(action);
        }
        qDeleteAll(group.actions());
    }
    return benchNow() - start;
}

double viewMenus(GraphicView* view)
{
    const double start = benchNow();
    int entries = 0;
    for (int i = 0; i < kMenus; ++i) {
        QMenu menu(view);
        entries += view->fillContextMenu(&menu);
    }
    if (entries == 0)
        std::fprintf(stderr, "the menus were empty\n");
    return benchNow() - start;
}

} // namespace

int main()
{
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    if (!benchUseDisplay("bench_context_menu"))
        return 1;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    MainWindow window(app.windowOptions());
    DocRecord* doc = window.document()->record();
    while (doc_layer_count(doc) < kLayers)
        if (!doc_add_page_layer(doc, 0))
            break;
    Figure* figure = doc->figure;
    FigObject* number = obj_create_freenumber(figure->objects, 2.0);
    obj_add_layer(number, doc_current_layer(doc));
    fig_register_object(number, figure);
    obj_assign_id(figure->objects, number);
    obj_set_script_text(number, "onClick(goto_page(next))");
    const int32_t id = number->id;
    if (doc_index_objects_by_ids(doc, 1, &id) <= 0) {
        std::fprintf(stderr, "the number could not be indexed\n");
        return 1;
    }
    const int layers = doc_layer_count(doc);
    std::vector<double> views, plains;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            views.push_back(viewMenus(window.view()));
            plains.push_back(plainMenus(&window, layers));
        } else {
            plains.push_back(plainMenus(&window, layers));
            views.push_back(viewMenus(window.view()));
        }
    }
    const double base = benchMedian(plains);
    std::printf("%d object menus with %d layers, median of %d rounds each\n", kMenus, layers, kRounds);
    std::printf("  plain menu, no document queries  %8.3f ms\n", 1e3 * base);
    std::printf("  object menu of the view          %8.3f ms  ratio %.2fx\n", 1e3 * benchMedian(views),
        benchMedian(views) / base);
    return 0;
}
