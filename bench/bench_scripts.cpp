// Firing scripts beside the work they hand on, in the same run: a button
// whose script has 50 entries beside calling the action hook with the 50
// entries parsed once (goal: within 3×), and 1,000 action objects evaluated
// after their boolean changes beside recomputing the boolean alone. The
// counter "ratio" is the first half's time over the baseline's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_halves.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"

namespace {

int g_calls = 0;

int count_call(ObjectList*, const char*, const char*, const char*, void*)
{
    ++g_calls;
    return 1;
}

ObjectList* counting_list()
{
    ObjectList* list = obj_list_new();
    list->callbacks.fire_action = count_call;
    return list;
}

void BM_ButtonFiresFiftyEntries(benchmark::State& state)
{
    ObjectList* list = counting_list();
    std::string script = "onClick(";
    for (int i = 0; i < 50; ++i)
        script += "show_objects($" + std::to_string(100 + i) + ",\"a (b)\");";
    script += ");";
    FigObject* button = obj_create_button_icon(list);
    btn_script_set(script.c_str(), button);
    ActionTable parsed = {};
    parsed.text = str_dup(script.c_str());
    act_table_parse(&parsed);
    HalfTotals totals = run_halves(
        state, [] {}, [&] { obj_trigger_button(button); },
        [&] {
            for (int32_t i = 0; i < parsed.count; ++i)
                fig_cb_fire_action(list, "onClick", parsed.entries[i].command, parsed.entries[i].arguments);
        });
    benchmark::DoNotOptimize(g_calls);
    report_halves(state, totals);
    act_table_clear(&parsed);
    obj_list_free(&list);
}
BENCHMARK(BM_ButtonFiresFiftyEntries)->UseManualTime();

void BM_ThousandActionObjectsFollowTheirBoolean(benchmark::State& state)
{
    ObjectList* list = counting_list();
    FigObject* watched = obj_create_freenumber(list, 0);
    obj_number_value(watched)->value_type = NUMBER_BOOLEAN;
    obj_recompute(watched);
    // The baseline's boolean has no action objects.
    FigObject* alone = obj_create_freenumber(list, 0);
    obj_number_value(alone)->value_type = NUMBER_BOOLEAN;
    obj_recompute(alone);
    std::vector<FigObject*> actions;
    for (int i = 0; i < 1000; ++i) {
        FigObject* action = obj_new(obj_record_size(sizeof(ActionTable), KIND_ACTION), list, KIND_ACTION, 1, &watched);
        act_set_action_script(action, "onTrue(show_objects($1));onFalse(hide_objects($1))");
        obj_recompute(action);
        actions.push_back(action);
    }
    double value = 0;
    HalfTotals totals = run_halves(
        state, [&] { value = value > 0.5 ? 0.0 : 1.0; },
        [&] {
            obj_number_value(watched)->value = value;
            obj_mark_changed(watched);
            obj_recompute(watched);
        },
        [&] {
            obj_number_value(alone)->value = value;
            obj_mark_changed(alone);
            obj_recompute(alone);
        });
    benchmark::DoNotOptimize(g_calls);
    report_halves(state, totals);
    // What each action object adds, against the boolean's own recomputation.
    state.counters["ratio_per_object"] = state.counters["ratio"] / double(actions.size());
    obj_list_free(&list);
}
BENCHMARK(BM_ThousandActionObjectsFollowTheirBoolean)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
