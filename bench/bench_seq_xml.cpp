// Recorded sequences of 1,000 and 10,000 inputs written and read back as
// XML, beside the XML library parsing the same bytes alone. The counter
// "ratio" is write + read over the bare parse; "us_per_input" stays the same
// from 1,000 to 10,000 inputs when reading is linear.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include "bench_halves.h"
#include "formats/seq_xml.h"

namespace {

RecordedSequence sample(int inputs)
{
    RecordedSequence seq(size_t(inputs / 10));
    int n = 0;
    for (RecordedStep& step : seq) {
        step.has_orientation = 1;
        step.azimuth = 30 + n % 7;
        step.elevation = 60;
        step.figure = "create_freepoint(1,0.5,2);\r\ncreate_freepoint(2,3,4);\r\ncreate_segment(3,1,2);";
        for (int i = 0; i < 10; ++i, ++n) {
            SequenceStep s;
            seq_step_init(&s);
            s.type = i % 3 == 0 ? SEQ_MOVE : i % 3 == 1 ? SEQ_CLICK : SEQ_OBJECT_VALUE;
            s.id = 1 + n % 50;
            s.x = n * 0.25;
            s.y = -n * 0.125;
            s.number_value = n / 3.0;
            step.inputs.push_back(s);
        }
    }
    return seq;
}

void BM_SequenceXml(benchmark::State& state)
{
    const RecordedSequence seq = sample(int(state.range(0)));
    const std::string text = seq_write_xml(&seq);
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            RecordedSequence back;
            std::string written = seq_write_xml(&seq);
            benchmark::DoNotOptimize(seq_read_xml(&back, written.c_str()));
        },
        [&] {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_string(text.c_str()));
        });
    report_halves(state, t);
    state.counters["bytes"] = double(text.size());
    state.counters["us_per_input"] = t.measured / double(state.iterations()) / double(state.range(0)) * 1e6;
}

} // namespace

BENCHMARK(BM_SequenceXml)->Arg(1000)->Arg(10000)->UseManualTime();
BENCHMARK_MAIN();
