// A drawing host for tests: every slot records its call (the render pass
// it came in, its numbers in view pixels, its integers, its text and a copy
// of the style) so that a test can compare what a figure draws with what it
// should draw, or with a golden log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/style.h"
#include "render/draw_slots.h"

struct RecordedCall {
    int32_t slot = -1;
    int32_t pass = 0;
    void* user = nullptr;          // the first argument the slot received
    std::vector<double> values;    // the numbers in argument order (points, sizes)
    std::vector<int32_t> ints;     // counts, flags, overlay and option words
    std::string text;              // a text or name argument
    std::string markup;            // a text tree written back as markup (not in the log)
    bool has_style = false;
    DrawStyle style{};
};

// The slot's name as the drawing table names it ("draw_point"...).
const char* recording_slot_name(int32_t slot);

struct RecordingHost {
    std::vector<RecordedCall> calls;

    // The 40 recording functions in slot order, for draw_callbacks_init;
    // a slot whose bit is set in `missing` is left empty.
    void host_table(FigDrawEntry* out, uint64_t missing = 0) const;
    // The recording function of one slot.
    static FigDrawEntry recorder(int32_t slot);
    // Puts the recording functions straight into the figure's drawing
    // table, without adapters, with this host as the table's user data
    // (slot 0 then records the hint's key).
    void attach(Figure* fig, uint64_t missing = 0);

    void clear() { calls.clear(); }
    std::vector<const RecordedCall*> of_slot(int32_t slot) const;
    // One line per call: "p<pass> <slot> \"text\" numbers [ints] | style",
    // numbers with three decimals.
    static std::string format(const RecordedCall& call, bool with_pass = true);
    std::string log(bool with_pass = true) const;
};
