// Dragging a point whose 500 distance measures each show in a free text:
// each step moves the point, brings the figure up to date and lays out the
// texts whose values changed, as a drawing would before it draws them. The
// baseline is the same drag of the same figure without the texts. The
// counter "ratio" is the step with texts over the step without (goal:
// within 3); "reparsed" counts the texts whose markup was parsed again
// during the steps (goal: 0, a changed value is no changed markup).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_drag.h"
#include "bench_halves.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"

namespace {

struct Scene {
    Figure* fig = nullptr;
    FigObject* dragged = nullptr;
    std::vector<FigObject*> texts;
};

Scene build(int n, bool with_texts)
{
    Scene s;
    s.fig = fig_new();
    ObjectList* list = s.fig->objects;
    s.dragged = obj_create_freepoint(list, 0, 0);
    for (int i = 0; i < n; ++i) {
        FigObject* other = obj_create_freepoint(list, 1 + i * 0.01, 2 - i * 0.003);
        FigObject* measure = obj_create_nb_distance(list, s.dragged, other);
        if (!with_texts)
            continue;
        FigObject* text = obj_create_freetext(list);
        obj_set_text_content(text, "<FONT face=\"Arial\" size=\"18\">d = <REF ref=\"1\">-</REF> cm</FONT>");
        int32_t slot = 1;
        obj_add_reference(measure, text, &slot);
        s.texts.push_back(text);
    }
    obj_list_recompute_all(list, nullptr);
    for (FigObject* text : s.texts)
        txt_layout(text, s.fig);
    return s;
}

// What a drawing asks of each text before it draws it.
__attribute__((noinline)) void lay_out_texts(Scene& s)
{
    for (FigObject* text : s.texts)
        txt_layout(text, s.fig);
}

void BM_DragWithTexts(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene with = build(n, true);
    Scene without = build(n, false);
    std::vector<const TextTree*> trees;
    for (FigObject* text : with.texts)
        trees.push_back(txt_get_tree(with.fig, text));
    double step_with = 0, step_without = 0;
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            drag_step(with.fig->objects, with.dragged, &step_with);
            lay_out_texts(with);
        },
        [&] { drag_step(without.fig->objects, without.dragged, &step_without); });
    report_halves(state, t);
    int reparsed = 0;
    for (size_t i = 0; i < with.texts.size(); ++i)
        reparsed += txt_get_tree(with.fig, with.texts[i]) != trees[i];
    state.counters["reparsed"] = reparsed;
    fig_free(&with.fig);
    fig_free(&without.fig);
}

BENCHMARK(BM_DragWithTexts)->ArgNames({"n"})->Arg(500)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
