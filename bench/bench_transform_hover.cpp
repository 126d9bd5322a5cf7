// A hover step of the rotation tool over its centre, with a polygon of n
// vertices and the angle picked, through the document's entry point: the
// engine picks the centre under the pointer and previews the rotated
// polygon with its vertices on every move. The baseline builds the same
// image and its vertices once with the kernel's constructors, in the same
// run. The counter "ratio" is the hover's time over the build's (goal: at
// most 2 at 1,000 vertices).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/page_layers.h"
#include "document/tool_table.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

constexpr double kCentreX = 4.0;
constexpr double kCentreY = 0.0;

struct Scene {
    DocRecord* doc;
    FigObject* polygon;
    FigObject* centre;
    FigObject* angle;
};

FigObject* place(DocRecord* doc, FigObject* obj)
{
    obj_add_layer(obj, doc_current_layer(doc));
    fig_register_object(obj, doc->figure);
    return obj;
}

// A polygon of n vertices on a circle of radius 3 left of the page centre,
// a centre point right of it and a number of 30 degrees.
Scene build(int n)
{
    Scene s = {};
    s.doc = doc_create(0);
    Figure* fig = s.doc->figure;
    fig->screen_origin_x = 400;
    fig->screen_origin_y = 300;
    fig->view_width = 800;
    fig->view_height = 600;
    ObjectList* list = fig->objects;
    std::vector<FigObject*> corners;
    for (int i = 0; i < n; ++i) {
        const double turn = 2.0 * 3.14159265358979323846 * i / n;
        corners.push_back(place(s.doc, obj_create_freepoint(list, -4.0 + 3.0 * std::cos(turn), 3.0 * std::sin(turn))));
    }
    s.polygon = place(s.doc, obj_create_polygon(list, n, corners.data()));
    s.centre = place(s.doc, obj_create_freepoint(list, kCentreX, kCentreY));
    s.angle = place(s.doc, obj_create_freenumber(list, 30.0));
    obj_list_recompute_all(list, nullptr);
    return s;
}

int32_t pixel(Figure* fig, double x, double y, char axis)
{
    Vec2 at{};
    fig_world_point_to_screen(x, y, fig, &at);
    return static_cast<int32_t>(axis == 'x' ? at.x : at.y);
}

// The image and its vertices, as the preview has them.
FigObject* build_image(const Scene& s, int n)
{
    ObjectList* list = s.doc->figure->objects;
    FigObject* image = obj_create_pg_rotate(list, s.polygon, s.centre, s.angle);
    obj_recompute(image);
    for (int i = 0; i < n; ++i)
        obj_recompute(obj_create_vertex_polygon(list, image, i));
    return image;
}

void BM_RotationToolHover(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene hover = build(n);
    Scene kernel = build(n);
    Figure* fig = hover.doc->figure;
    doc_select_tool(hover.doc, tool_id_from_name("rotation_tool"), 0, nullptr);
    // The number has no place on the page to be clicked yet: the picks go
    // straight into the tool, the centre is hovered.
    tool_push_role(fig->tool, TOOL_ROLE_INPUTS, hover.polygon, 0);
    tool_push_role(fig->tool, TOOL_ROLE_INPUTS, hover.angle, 0);
    const int32_t px = pixel(fig, kCentreX, kCentreY, 'x'), py = pixel(fig, kCentreX, kCentreY, 'y');
    doc_pointer_move(hover.doc, 0, 0, px, py);
    if (fig->tool->previews.count != n + 1) {
        state.SkipWithError("the rotated polygon and its vertices are not previewed");
        doc_delete(hover.doc);
        doc_delete(kernel.doc);
        return;
    }
    FigObject* image = nullptr;
    int32_t toggle = 0;
    HalfTotals t = run_halves(
        state,
        [&] {
            toggle = (toggle + 1) % 3;
            if (image)
                obj_delete(kernel.doc->figure->objects, &image, nullptr, nullptr);
        },
        [&] { benchmark::DoNotOptimize(doc_pointer_move(hover.doc, 0, 0, px + toggle, py)); },
        [&] { image = build_image(kernel, n); });
    report_halves(state, t);
    state.counters["previews"] = fig->tool->previews.count;
    if (image)
        obj_delete(kernel.doc->figure->objects, &image, nullptr, nullptr);
    doc_delete(hover.doc);
    doc_delete(kernel.doc);
}

BENCHMARK(BM_RotationToolHover)->ArgName("n")->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
