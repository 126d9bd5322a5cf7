// Inserting a page into a document whose 5,000 objects carry action scripts
// that name pages: every script is read and renumbered, and the undo step
// takes the figure text before and after. The baseline writes the figure
// text once in the same run, so the ratio says how many figure writes an
// insertion costs; ns_per_object should stay flat as the document grows.
#include <benchmark/benchmark.h>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

// A creator's document of 4 pages with the objects on page 1's layer, each
// with a script that names page 3.
DocRecord* build_document(int32_t objects)
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (!doc || !doc_append_page(doc))
        return doc;
    int32_t layer = doc_layer_at(doc, 1);
    for (int32_t i = 0; i < objects; ++i) {
        FigObject* obj = obj_create_freepoint(doc->figure->objects, i * 0.01, (i % 50) * 0.1);
        obj_add_layer(obj, layer);
        obj_set_script_text(obj, "onClick(hide_objects(12);goto_page(3))");
    }
    doc_set_current_page_number(doc, 1);
    doc_clear_history(doc);
    return doc;
}

void BM_PageInsert(benchmark::State& state)
{
    const int32_t objects = static_cast<int32_t>(state.range(0));
    DocRecord* doc = build_document(objects);
    if (!doc || doc->figure->objects->count != objects) {
        state.SkipWithError("document not built");
        doc_delete(doc);
        return;
    }
    HalfTotals totals = run_halves(
        state,
        [&] {
            // Each insertion starts from page 1 with an empty history, as
            // the first insertion of a session does.
            doc_clear_history(doc);
            doc_set_current_page_number(doc, 1);
        },
        [&] { benchmark::DoNotOptimize(doc_insert_page(doc)); },
        [&] {
            int32_t length = 0;
            char* text = hist_capture_figure(doc->figure, &length, 0);
            benchmark::DoNotOptimize(text);
            mem_free(text);
        });
    report_halves(state, totals);
    double steps = static_cast<double>(state.iterations());
    if (steps > 0)
        state.counters["ns_per_object"] = totals.measured / steps / objects * 1e9;
    doc_delete(doc);
}

}  // namespace

BENCHMARK(BM_PageInsert)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
