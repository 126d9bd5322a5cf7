// The widgets the view draws itself, timed two ways.
//
// 1. A page of 100 buttons, 10 sliders, the calculator and a chart redrawn
//    from the texture cache, beside the same view's context drawing as many
//    plain textured quads as the page's widgets take (goal: within 1.5x).
// 2. A slider's thumb dragged over 100 positions in a skin whose slider bar
//    is an SVG document (every new position renders the bar again), beside
//    the same drag in the "standard" skin, whose bar and thumb are the
//    engine's own textures. The program switches the running skin's name
//    between the halves: one application serves both.
//
// Rounds alternate which half runs first and wait for each frame
// (glFinish); medians and ratios are printed. Needs a display with OpenGL:
// run under `xvfb-run -a -s "-screen 0 1280x1024x24"` with
// LIBGL_ALWAYS_SOFTWARE=1.
#include <QApplication>
#include <QTemporaryDir>

#include <GL/gl.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "objects/button_kind.h"
#include "objects/calculator_kind.h"
#include "objects/chart_kind.h"
#include "objects/slider_kind.h"
#include "objects/table_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

const int kRounds = 40;
const int kDragRounds = 6;
const int kDragPositions = 100;

double timed(const std::function<void()>& frame)
{
    const double t0 = benchNow();
    frame();
    glFinish();
    return benchNow() - t0;
}

FigObject* enter(Figure* fig, FigObject* obj)
{
    int32_t layer = 0;
    if (fig_get_active_layer(fig, &layer))
        obj_add_layer(obj, layer);
    fig_register_object(obj, fig);
    fig_apply_default_style(fig, obj);
    return obj;
}

// 100 buttons in ten rows, ten sliders, a chart of a table below the page;
// the first slider.
FigObject* fillPage(Figure* fig)
{
    FigObject* first = nullptr;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            FigObject* button = enter(fig, obj_create_button_icon(fig->objects));
            btn_set_size(1.2, 0.6, button);
            const Vec2 centre { -10 + 1.4 * column, 6 - 0.8 * row };
            btn_set_position(button, &centre);
            btn_icon_set(button, column % 2 ? "next_page_action" : "previous_page_action");
        }
    }
    for (int i = 0; i < 10; ++i) {
        FigObject* slider = enter(fig, obj_create_freeslider(fig->objects));
        const Vec2 corner { 5.5, 6.5 - 0.7 * i };
        obj_set_slider_position(slider, &corner);
        first = first ? first : slider;
    }
    FigObject* table = enter(fig, obj_create_freecellarray(fig->objects));
    const Vec2 corner { -5, -14 };
    obj_set_cellarray_position(table, &corner);
    obj_set_cellarray_size(table, 8, 4);
    const char* cells[2][2] = { { "3", "2" }, { "5", "-1" } };
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            obj_set_cellarray_cell(table, row + 1, column + 1, cells[row][column]);
            fig_create_cell(row + 1, column + 1, fig, table);
        }
    FigObject* chart = enter(fig, obj_create_dataview_cellarray(fig->objects, table));
    const Vec2 chartCorner { 5.5, -1 };
    dataview_set_position(obj_dataview_data(chart), &chartCorner);
    fig->draw_order.order_valid = 0;
    obj_list_recompute_all(fig->objects, nullptr);
    return first;
}

// The baseline: count textured quads of the texture in the view's context,
// with the same clear and swap as a frame.
void plainQuads(GraphicView* view, GLuint texture, int count)
{
    view->makeCurrent();
    glViewport(0, 0, view->width(), view->height());
    glClearColor(0.97f, 0.97f, 0.97f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, view->width(), view->height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    for (int i = 0; i < count; ++i) {
        const double x = 20 + (i % 20) * 40, y = 20 + (i / 20) * 30;
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4d(1, 1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2d(x, y);
        glTexCoord2d(1, 0);
        glVertex2d(x + 36, y);
        glTexCoord2d(1, 1);
        glVertex2d(x + 36, y + 24);
        glTexCoord2d(0, 1);
        glVertex2d(x, y + 24);
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
    view->swapBuffers();
}

void printPair(const char* measured, double m, const char* baseline, double b)
{
    std::printf("  %-22s %8.2f ms\n  %-22s %8.2f ms\n  ratio %8.2fx\n", measured, 1e3 * m, baseline, 1e3 * b,
        b > 0 ? m / b : 0.0);
}

}  // namespace

int main()
{
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    // The SVG slider's skin of the window tests.
    const QString skin = VKD_SOURCE_DIR "/tests/window/data/clean_skin";
    QDirIterator files(skin, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString target = resources + "/skins/clean" + files.next().mid(skin.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(files.filePath(), target);
    }
    if (!benchUseDisplay("bench_widgets_redraw"))
        return 1;
    BenchArguments arguments({ "vkd", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    MainWindow window(app.windowOptions());
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    GraphicView* view = window.view();
    if (!benchWaitFor([&] { return window.isActiveWindow() && view->testAttribute(Qt::WA_Mapped); })
        || !view->isValid()) {
        std::fprintf(stderr, "the view has no OpenGL window (a 24-bit screen is needed)\n");
        return 1;
    }
    Document* document = window.document();
    document->selectTool(QStringLiteral("virtual_calculator_tool"), false);
    Figure* fig = document->record()->figure;
    FigObject* slider = fillPage(fig);
    document->dispatchChanges();
    const auto viewFrame = [&] { view->updateGL(); };
    for (int i = 0; i < 5; ++i)
        timed(viewFrame);

    // The quads the page's widgets take: one a button, two a slider, a face
    // and a label a calculator key, and the chart's frame and marks.
    const CalculatorData* calculator = calc_data(fig->calculator_object);
    const int quads = 100 + 2 * 10 + 2 * (calculator ? calculator->area_count : 0) + 40;
    const QList<TextureCacheEntry*>& entries = view->textureCache().entries();
    const GLuint texture = entries.isEmpty() ? 0 : GLuint(entries.first()->texture);
    const auto quadFrame = [&] { plainQuads(view, texture, quads); };
    std::vector<double> page, plain;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2) {
            plain.push_back(timed(quadFrame));
            page.push_back(timed(viewFrame));
        } else {
            page.push_back(timed(viewFrame));
            plain.push_back(timed(quadFrame));
        }
    }
    std::printf("page of 100 buttons, 10 sliders, a calculator and a chart from the cache, %d x %d pixels, median of "
                "%d rounds (%d cache entries)\n",
        view->width(), view->height(), kRounds, int(entries.size()));
    printPair("view frame", benchMedian(page), (QString::number(quads) + " plain quads").toUtf8().constData(),
        benchMedian(plain));

    // The drag: the first slider's value through 100 positions.
    if (!slider) {
        std::fprintf(stderr, "no slider on the page\n");
        return 1;
    }
    // Benchmark only: the skin's name is what the drawers read; the
    // application's settings object is not itself const.
    QString& skinName = const_cast<AppSettings&>(app.settings()).skin;
    const auto drag = [&](const QString& name) {
        skinName = name;
        double total = 0;
        for (int i = 0; i < kDragPositions; ++i) {
            obj_set_number_value(slider, -5 + 10.0 * i / (kDragPositions - 1));
            obj_list_recompute_all(fig->objects, nullptr);
            total += timed(viewFrame);
        }
        return total;
    };
    drag(QStringLiteral("clean"));
    drag(QStringLiteral("standard"));
    std::vector<double> svg, standard;
    for (int round = 0; round < kDragRounds; ++round) {
        if (round % 2) {
            standard.push_back(drag(QStringLiteral("standard")));
            svg.push_back(drag(QStringLiteral("clean")));
        } else {
            svg.push_back(drag(QStringLiteral("clean")));
            standard.push_back(drag(QStringLiteral("standard")));
        }
    }
    skinName = QStringLiteral("standard");
    std::printf("slider thumb dragged over %d positions, median of %d rounds\n", kDragPositions, kDragRounds);
    printPair("SVG slider bar skin", benchMedian(svg), "\"standard\" skin", benchMedian(standard));
    return 0;
}
