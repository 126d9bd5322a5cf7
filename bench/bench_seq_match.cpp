// Matching a finished stage of a played sequence to the live figure, per
// object, at 100 and 1,000 objects (half free points, half segments
// joining them, none found by identifier), beside one pass comparing the
// kinds of the same recorded and live objects. The counter "ratio" is the
// matching over the kind pass; its growth from 100 to 1,000 objects shows
// whether matching stays linear.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/seq_bind.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "tools/seq_capture.h"

namespace {

// Free points, then a segment between each point and the next.
void build(ObjectList* list, int32_t count)
{
    const int32_t half = count / 2;
    std::vector<FigObject*> points;
    for (int32_t i = 0; i < half; ++i)
        points.push_back(obj_create_freepoint(list, i * 0.1, (i % 7) * 0.3));
    for (int32_t i = 0; i < count - half; ++i)
        obj_create_segment(list, points[size_t(i % half)], points[size_t((i + 1) % half)]);
}

struct Scene {
    DocRecord* doc = nullptr;
    std::vector<FigObject*> live;
    std::vector<FigObject*> recorded;

    explicit Scene(int32_t count)
    {
        doc = doc_create(DOC_PROFILE_CREATOR);
        Figure* fig = doc->figure;
        seq_init_state(fig);
        FigObject* played = obj_create_sequence(fig->objects, 1, "s", -100, -100, 100, 100);
        fig->active_sequence = played;
        ptr_array_push(fig->sequence->area_objects, played);

        ObjectList* scratch = obj_list_new();
        fig_install_callbacks(fig, scratch);
        build(scratch, count);
        FigureWriteOptions options = {};
        int32_t length = 0;
        char* block = nullptr;
        io_write_figure(scratch, &options, fig, &length, &block);
        std::string text(block ? block : "", size_t(length));
        mem_free(block);
        obj_list_free(&scratch);
        seq_parse_stage_text(fig, text.c_str());

        build(fig->objects, count);
        for (FigObject* o = played->next; o; o = o->next)
            live.push_back(o);
        for (int32_t n = 1; n <= seq_parsed_count(fig); ++n)
            recorded.push_back(seq_parsed_object(fig, n));
    }
    ~Scene() { doc_delete(doc); }
};

void BM_MatchStage(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    Scene scene(count);
    Figure* fig = scene.doc->figure;
    if (scene.recorded.size() != scene.live.size() || scene.live.size() != size_t(count) || !seq_match_stage(fig)) {
        state.SkipWithError("the recorded stage does not match the live figure");
        return;
    }
    HalfTotals t = run_halves(
        state, [] {}, [&] { benchmark::DoNotOptimize(seq_match_stage(fig)); },
        [&] {
            int32_t same = 0;
            for (size_t i = 0; i < scene.live.size(); ++i)
                same += scene.recorded[i]->kind == scene.live[i]->kind ? 1 : 0;
            benchmark::DoNotOptimize(same);
        });
    report_halves(state, t);
    state.counters["us_per_object"] = t.measured / double(state.iterations()) / count * 1e6;
}

}  // namespace

BENCHMARK(BM_MatchStage)->Arg(100)->Arg(1000)->UseManualTime();
BENCHMARK_MAIN();
