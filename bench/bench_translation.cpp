// A figure of free texts exported for translation and its export imported
// back, beside writing the figure's text. The counters "ratio" (export and
// import over the figure text) and "us_per_item" show the cost per text;
// the goal is an import linear in the items: us_per_item the same at 1,000
// and at 5,000 texts.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_halves.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "formats/io_translation.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/util.h"
#include "objects/text_kind.h"

namespace {

Figure* build(int count)
{
    Figure* fig = fig_new();
    for (int i = 0; i < count; ++i) {
        FigObject* text = obj_create_freetext(fig->objects);
        fig_register_object(text, fig);
        text->id = i + 1;
        const Vec2 at = {double(i % 40), double(i / 40)};
        txt_set_position(text, &at);
        txt_set_markup(text, ("<FONT face=\"Arial\" size=\"18\">Text number " + std::to_string(i) + "</FONT>").c_str());
    }
    return fig;
}

void BM_TranslationTexts(benchmark::State& state)
{
    const int count = int(state.range(0));
    Figure* fig = build(count);
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            int32_t* ids = nullptr;
            int32_t id_count = 0, assigned = 0, changed = 0;
            char* text = fig_export_texts(nullptr, fig, 0, nullptr, 0, &ids, &id_count, &assigned);
            char* report = fig_import_texts(text, fig, ids, id_count, &changed);
            mem_free(report);
            mem_free(text);
            mem_free(ids);
        },
        [&] {
            FigureWriteOptions options = {};
            int32_t length = 0;
            char* text = nullptr;
            io_write_figure(nullptr, &options, fig, &length, &text);
            mem_free(text);
        });
    report_halves(state, t);
    state.counters["us_per_item"] = t.measured / double(state.iterations()) / count * 1e6;
    fig_free(&fig);
}

} // namespace

BENCHMARK(BM_TranslationTexts)->Arg(1000)->Arg(5000)->UseManualTime()->Iterations(5);
BENCHMARK_MAIN();
