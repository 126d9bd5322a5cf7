// Reading action scripts of 10,000 commands beside reading scripts of 100
// commands as many times over, so that both halves read the same number of
// bytes: the counter "ratio" is how much the cost per byte grows with the
// length of a script (the document's sound cache reads every script at
// once). For well-formed scripts, for scripts whose last command holds one
// character the grammar refuses, which spoils the whole event, and for
// damaged texts of the same length made of one run of letters.
#include <benchmark/benchmark.h>

#include <QString>

#include "bench_halves.h"
#include "ui/models/action_script.h"

namespace {

enum Form { WellFormed, Spoiled, WordRun };

// A push button's script of `commands` commands of the common kinds.
QString script(int commands, Form form)
{
    static const char* const forms[] = {
        "show_objects($%1,$%2)",
        "play_sound(\"sounds/clip %1.wav\",1)",
        "goto_page(next)",
        "print_page(orientation=\"portrait\")",
        "set_container_state($%1,on,%2)",
    };
    QStringList parts;
    for (int i = 0; i < commands; ++i) {
        QString command = QLatin1String(forms[i % 5]);
        if (command.contains(QLatin1String("%2")))
            command = command.arg(i).arg(i + 1);
        else if (command.contains(QLatin1String("%1")))
            command = command.arg(i);
        parts.append(command);
    }
    if (form == Spoiled)
        parts.last() = QStringLiteral("hide_objects($1-$2)");
    const QString text = QLatin1String("onClick(") + parts.join(QLatin1Char(';')) + QLatin1String(");");
    return form == WordRun ? QString(text.size(), QLatin1Char('a')) : text;
}

void BM_ReadScriptPerByte(benchmark::State& state)
{
    const Form form = Form(state.range(0));
    const QString small = script(100, form);
    const QString large = script(10000, form);
    const int repeats = large.size() / small.size();
    int sink = 0;
    HalfTotals totals = run_halves(
        state, [] {},
        [&] { sink += ActionScript(2, large).events.size(); },
        [&] {
            for (int i = 0; i < repeats; ++i)
                sink += ActionScript(2, small).events.size();
        });
    benchmark::DoNotOptimize(sink);
    report_halves(state, totals);
    const double steps = double(state.iterations());
    if (steps > 0) {
        state.counters["ns_per_byte_10000"] = totals.measured / steps / large.size() * 1e9;
        state.counters["ns_per_byte_100"] = totals.baseline / steps / (double(small.size()) * repeats) * 1e9;
    }
}

BENCHMARK(BM_ReadScriptPerByte)
    ->ArgName("form")
    ->Arg(WellFormed)
    ->Arg(Spoiled)
    ->Arg(WordRun)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
