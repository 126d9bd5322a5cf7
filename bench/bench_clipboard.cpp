// Copying 2,000 selected objects that show 10 MB of images and pasting them
// into another document as one undo step, beside the least such a copy and
// paste must do in the same run: writing the same figure text, reading it
// into a figure and storing the same bytes once. The counter "ratio" is the
// clipboard's time over that baseline's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_halves.h"
#include "document/app_context.h"
#include "document/clipboard.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/fig_text.h"
#include "document/media_store.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

constexpr int32_t kObjects = 2000;
constexpr int32_t kImages = 10;
constexpr int32_t kImageBytes = 1 << 20;

DocRecord* page_document()
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (doc && doc_page_count(doc) == 0)
        doc_append_page(doc);
    return doc;
}

FigObject* adopt(Figure* fig, FigObject* obj, int32_t layer)
{
    if (!obj)
        return nullptr;
    obj_add_layer(obj, layer);
    fig_register_object(obj, fig);
    obj_assign_id(fig->objects, obj);
    return obj;
}

// Points and ten media objects, each showing its own megabyte image, all
// selected.
DocRecord* source_document(std::vector<std::string>* images)
{
    DocRecord* doc = page_document();
    if (!doc)
        return nullptr;
    Figure* fig = doc->figure;
    int32_t layer = doc_layer_at(doc, 1);
    for (int32_t i = 0; i < kImages; ++i) {
        std::string bytes(size_t(kImageBytes), char('a' + i));
        char name[MEDIA_NAME_SIZE];
        media_register(doc, MEDIA_IMAGE, MEDIA_USE_OBJECTS, nullptr, nullptr, kImageBytes, bytes.data(), name);
        images->push_back(bytes);
        FigObject* medium = adopt(fig, obj_create_freemedia(fig->objects), layer);
        obj_set_media_file(medium, name);
    }
    for (int32_t i = kImages; i < kObjects; ++i)
        adopt(fig, obj_create_freepoint(fig->objects, i * 0.01, (i % 50) * 0.1), layer);
    obj_list_recompute_all(fig->objects, nullptr);
    fig_select_all(fig, 1, 0);
    doc_clear_history(doc);
    return doc;
}

void BM_CopyAndPaste(benchmark::State& state)
{
    AppContext* ctx = ctx_create();
    ctx_set(ctx);
    std::vector<std::string> images;
    DocRecord* from = source_document(&images);
    DocRecord* to = page_document();
    if (!ctx || !from || !to || from->figure->objects->count != kObjects) {
        state.SkipWithError("documents not built");
    } else {
        double copy_seconds = 0;
        HalfTotals totals = run_halves(
            state,
            [&] {
                // Each paste meets an empty target, with nothing to undo.
                doc_clear_history(to);
                fig_clear_contents(to->figure);
                doc_apply_page_layers(to, 1);
                media_free_all(to);
            },
            [&] {
                copy_seconds += half_seconds([&] { benchmark::DoNotOptimize(doc_copy_selection(from)); });
                benchmark::DoNotOptimize(doc_paste(to, 0));
            },
            [&] {
                int32_t length = 0;
                char* text = nullptr;
                fig_write_selection_text(from->figure, &length, &text);
                Figure* fig = fig_new();
                FigureReadOptions options = {};
                benchmark::DoNotOptimize(io_read_figure(fig, length, text, &options));
                mem_free(options.name_out);
                fig_free(&fig);
                mem_free(text);
                for (const std::string& bytes : images) {
                    void* stored = mem_dup(bytes.data(), bytes.size());
                    benchmark::DoNotOptimize(stored);
                    mem_free(stored);
                }
            });
        report_halves(state, totals);
        state.counters["copy_us"] = copy_seconds / double(state.iterations()) * 1e6;
        if (to->figure->objects->count != kObjects || media_count(to, 0, 0) != kImages)
            state.SkipWithError("the paste did not bring everything");
    }
    doc_delete(to);
    doc_delete(from);
    ctx_set(nullptr);
    ctx_destroy(ctx);
}

BENCHMARK(BM_CopyAndPaste)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
