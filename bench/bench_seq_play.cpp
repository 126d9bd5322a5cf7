// A playback tick in the drag phase of a replayed move, beside the real
// pointer's move at the same position.
//
// BM_PlaybackDragTick: a free point carries a chain of midpoints and
// segments; a sequence replays a move of that point. Once the virtual
// pointer has pressed and is dragging (phase 4), each measured tick
// advances the clock by 12 microseconds and moves the pointer one glide step
// through the pointer handlers; the figure is then brought up to date as a
// repaint would. The baseline drags the same point in a
// second document of the same figure with doc_pointer_move, pressed
// there the same way, to the position the tick moves to (worked out from
// the glide before either half runs), and brings its figure up to date.
//
// The counter "ratio" is the measured half's time over the baseline's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench_drag.h"
#include "bench_halves.h"
#include "document/button_press.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/page_layers.h"
#include "document/seq_play.h"
#include "document/seq_record.h"
#include "formats/seq_xml.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/sequence.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "tools/seq_capture.h"

namespace {

DocRecord* build(int n, FigObject** root)
{
    DocRecord* doc = doc_create(0);
    Figure* fig = doc->figure;
    fig->screen_origin_x = 400;
    fig->screen_origin_y = 300;
    fig->view_width = 800;
    fig->view_height = 600;
    ObjectList* list = fig->objects;
    *root = obj_create_freepoint(list, 0, 0);
    std::vector<FigObject*> chain;
    drag_build_chain(list, *root, n, 0.001, &chain);
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        obj_add_layer(obj, doc_current_layer(doc));
        fig_register_object(obj, fig);
    }
    obj_list_recompute_all(list, nullptr);
    doc_begin_modification(doc, 0);
    doc_end_modification(doc);
    return doc;
}

// A sequence whose second stage drags the root (number 1) far away, loaded
// and played until its pointer drags.
FigObject* start_dragging(DocRecord* doc, double* now)
{
    Figure* fig = doc->figure;
    seq_init_state(fig);
    char* text = seq_write_area_text(fig);
    seq_free_state(fig);
    RecordedSequence stages(2);
    stages[0].figure = text ? text : "";
    stages[1].figure = stages[0].figure;
    mem_free(text);
    SequenceStep move;
    seq_step_init(&move);
    move.type = SEQ_MOVE;
    move.id = 1;
    // Far enough that each measured tick moves the pointer by a pixel or
    // more, so that the real pointer moves too.
    move.dx = 3000;
    move.dy = 2000;
    stages[1].inputs.push_back(move);
    char* xml = str_xml_escape(seq_write_xml(&stages).c_str());
    FigObject* sequence = obj_create_sequence(fig->objects, 1, xml, -7, 5, 7, -5);
    mem_free(xml);
    FigObject* button = obj_create_button_of_sequence(fig->objects, sequence);
    obj_list_recompute_all(fig->objects, nullptr);
    fig_press_sequence_button(fig, button);
    doc_tick(doc, *now += 16, nullptr);
    seq_control(fig, SEQ_REQUEST_PLAY, 1);
    for (int i = 0; i < 1000 && !(fig->sequence && fig->sequence->phase == 4); ++i)
        doc_tick(doc, *now += 16, nullptr);
    // On to the fast middle of the glide.
    doc_tick(doc, *now += 400, nullptr);
    return sequence;
}

// Where the glide puts the pointer at that time, in view pixels.
Vec2 glide_position(Figure* fig, double now)
{
    const SequenceState* s = fig->sequence;
    const double r = std::clamp(1.0 - (now - s->phase_start) / SEQ_GLIDE_MS, 0.0, 1.0);
    const double e = seq_ease_in_out(r);
    double world[2], screen[2];
    for (int i = 0; i < 2; ++i)
        world[i] = s->pointer_target[i] - e * (s->pointer_target[i] - s->pointer_start[i]);
    fig_world_to_screen(fig, &screen[0], 'x', world[0]);
    fig_world_to_screen(fig, &screen[1], 'y', world[1]);
    return Vec2{screen[0], screen[1]};
}

void BM_PlaybackDragTick(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FigObject* root = nullptr;
    FigObject* other_root = nullptr;
    DocRecord* played = build(n, &root);
    DocRecord* dragged = build(n, &other_root);
    double now = 1000;
    start_dragging(played, &now);
    const SequenceState* s = played->figure->sequence;
    if (!s || s->phase != 4) {
        state.SkipWithError("the replay did not reach its drag");
        return;
    }
    // The real pointer presses the same point and leaves the threshold.
    doc_pointer_press(dragged, 1, 0, 400, 300);
    doc_pointer_move(dragged, 1, 0, 405, 300);
    Vec2 at{};
    HalfTotals t = run_halves(
        state,
        [&] {
            now += 0.012;
            at = glide_position(played->figure, now);
        },
        [&] {
            doc_tick(played, now, nullptr);
            obj_list_recompute_all(played->figure->objects, nullptr);
        },
        [&] {
            doc_pointer_move(dragged, 1, 0, int32_t(std::lround(at.x)), int32_t(std::lround(at.y)));
            obj_list_recompute_all(dragged->figure->objects, nullptr);
        });
    if (!played->figure->sequence || played->figure->sequence->phase != 4)
        state.SkipWithError("the replay left its drag while measured");
    report_halves(state, t);
    doc_pointer_release(dragged, 1, 0, 405, 300);
    seq_stop_all(played);
    doc_delete(played);
    doc_delete(dragged);
}

// A fixed count keeps every measured tick inside the glide (480 ms of it).
BENCHMARK(BM_PlaybackDragTick)
    ->ArgNames({"n"})
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
