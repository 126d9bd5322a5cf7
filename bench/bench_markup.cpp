// Reading a 100 KB markup text into a tree and writing it back, beside
// copying the same bytes. The counter "ratio" is the round trip's time over
// the copy's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_halves.h"
#include "kernel/util.h"
#include "objects/rich_text.h"

namespace {

// Paragraphs as the text objects write them: a font over everything,
// styled words, colours, references, line breaks, entities and some
// right-to-left text.
const std::string& markup()
{
    static const std::string text = [] {
        const std::string paragraph =
            "The <B>triangle</B> ABC has <I>sides</I> a = <REF ref=\"1\">-</REF> cm and "
            "<FC color=\"200 0 0 255\">b &lt; c</FC>; x<SUP>2</SUP> + y<SUP>2</SUP> &amp; "
            "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\xAD<REF ref=\"2\">-</REF>\xE2\x80\xAC<wr/>"
            "<U>underlined</U> words<br/>";
        std::string s = "<RTL/><FONT face=\"Arial\" size=\"12\">";
        while (s.size() < 100 * 1024)
            s += paragraph;
        return s + "</FONT>";
    }();
    return text;
}

void BM_MarkupRoundTrip(benchmark::State& state)
{
    const std::string& in = markup();
    TextTree* tree = rtf_new();
    std::string copy;
    size_t sink = 0;
    HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            char* out = nullptr;
            if (rtf_parse(tree, in.c_str()) && rtf_write(tree, &out))
                sink += std::strlen(out);
            mem_free(out);
        },
        [&] {
            char* out = static_cast<char*>(mem_alloc_zeroed(in.size() + 1));
            if (out) {
                std::memcpy(out, in.data(), in.size());
                sink += std::strlen(out);
            }
            mem_free(out);
        });
    benchmark::DoNotOptimize(sink);
    rtf_free(tree);
    report_halves(state, totals);
    state.counters["markup_bytes"] = static_cast<double>(in.size());
}

BENCHMARK(BM_MarkupRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
