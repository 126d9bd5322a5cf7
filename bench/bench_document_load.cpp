// Loading the benchmark document from its XML text, printed beside a plain
// Expat parse of the same bytes. Built into bench_document once the
// document reader exists.
#include "bench_document.h"

#include <benchmark/benchmark.h>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_xml_read.h"
#include "document/doc_xml_write.h"
#include "kernel/util.h"

namespace {

// Builds one document, keeps just its XML text, then has run_halves time reading that text into an
// empty document against an Expat pass over the same bytes. Each read needs a newly created
// target, which the setup step supplies.
void BM_DocumentLoad(benchmark::State& state)
{
    DocRecord* source = bench_document_build(10000);
    int32_t length = 0;
    char* text = nullptr;
    if (!source || !io_write_document(source, &length, &text, 0, 0, 0, 0, 1, 0)) {
        state.SkipWithError("document not built");
        doc_delete(source);
        return;
    }
    doc_delete(source);
    DocRecord* target = nullptr;
    int loaded = 1;
    HalfTotals t = run_halves(
        state,
        [&] {
            // Frees the document filled by the previous read; on the first call target is still
            // null.
            doc_delete(target);
            target = doc_create(DOC_PROFILE_CREATOR);
        },
        [&] {
            const char* error_key = nullptr;
            // The &= makes one failed read, or a target that could not be created, stick until the
            // check after the run.
            loaded &= target ? io_read_document(target, length, text, &error_key) : 0;
        },
        [&] { bench_expat_count_elements(text, length); });
    if (!loaded)
        state.SkipWithError("read failed");
    double steps = static_cast<double>(state.iterations());
    double mb = static_cast<double>(length) / 1e6;
    state.counters["text_MB"] = mb;
    // Both times are totals over all iterations, hence the factor steps: 5 MB read 100 times in 2
    // s gives 250 MB/s.
    state.counters["load_MB_per_s"] = t.measured > 0 ? mb * steps / t.measured : 0;
    state.counters["expat_MB_per_s"] = t.baseline > 0 ? mb * steps / t.baseline : 0;
    report_halves(state, t);
    // Setup frees only earlier targets, so the last one is still held here.
    doc_delete(target);
    mem_free(text);
}

}  // namespace

BENCHMARK(BM_DocumentLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
