// One captured stage of a sequence on a figure of 5,000 points of which
// 100 lie in the recording area, beside writing the area's figure text
// once. The counter "ratio" is the capture commit over the bare write: the
// stage costs little more than the text it keeps.

#include <benchmark/benchmark.h>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_view.h"
#include "document/seq_record.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "tools/seq_capture.h"

namespace {

struct Scene {
    DocRecord* doc = nullptr;

    Scene()
    {
        // The document owns the figure, which owns the points; the destructor's doc_delete is the
        // only clean-up.
        doc = doc_create(DOC_PROFILE_CREATOR);
        Figure* fig = doc->figure;
        fig->screen_origin_x = 400;
        fig->screen_origin_y = 300;
        fig->view_width = 800;
        fig->view_height = 600;
        int32_t layer = 0;
        fig_get_active_layer(fig, &layer);
        for (int i = 0; i < 5000; ++i) {
            // Every fiftieth point goes inside: i / 50 runs from 0 to 99, so x goes from -5 to 4.9
            // at y = 1. The others start at x = 20, y = 20, well outside the area of -7 to 7 by -5
            // to 5.
            const bool inside = i % 50 == 0;
            FigObject* p = inside ? obj_create_freepoint(fig->objects, -5 + (i / 50) * 0.1, 1)
                                  : obj_create_freepoint(fig->objects, 20 + i * 0.01, 20);
            obj_add_layer(p, layer);
            fig_register_object(p, fig);
        }
        obj_list_recompute_all(fig->objects, nullptr);
        seq_init_state(fig);
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        // The area is given in figure units, where y grows upwards, so the top left corner is (-7,
        // 5). The capture takes view coordinates, hence the conversion.
        doc_figure_to_view(doc, -7, 5, &left, &top);
        doc_figure_to_view(doc, 7, -5, &right, &bottom);
        seq_capture_begin(fig, left, top, right, bottom, nullptr);
    }
    ~Scene() { doc_delete(doc); }
};

void BM_CaptureCommit(benchmark::State& state)
{
    Scene scene;
    Figure* fig = scene.doc->figure;
    SequenceState* s = fig->sequence;
    // area_objects is expected to list the 4,900 points outside the area, not the 100 inside:
    // 5,000 - 100.
    if (!s || !s->capturing || ptr_array_count(s->area_objects) != 4900) {
        state.SkipWithError("the recording area holds other objects than the 100 points");
        return;
    }
    StepRecord click{};
    click.type = 1;
    HalfTotals t = run_halves(
        state,
        [&] {
            // Each round queues one click before the halves run, so every commit has an input to
            // keep. The pointer s is taken once, so this relies on the figure keeping the same
            // state object from commit to commit.
            s->tool_override = 1;
            seq_append_input(&s->pending, &s->pending_count, &click);
        },
        [&] { benchmark::DoNotOptimize(seq_capture_commit(fig)); },
        [&] {
            char* text = seq_write_area_text(fig);
            benchmark::DoNotOptimize(text);
            // The caller owns the written text; freeing it here stops the rounds from piling up
            // memory.
            mem_free(text);
        });
    report_halves(state, t);
}

}  // namespace

BENCHMARK(BM_CaptureCommit)->UseManualTime();
BENCHMARK_MAIN();
