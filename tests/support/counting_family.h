// A kind family that exists only in the tests: each object's value is the
// sum of its parents' values plus its own offset, and every computation is
// counted, so the graph and the dispatchers can be checked without the real
// kinds.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/object.h"
#include "kernel/object_list.h"

enum : int32_t {
    KIND_COUNTING = KIND_HOST_FIRST,   // computes from its parents
    KIND_COUNTING_FAILING = KIND_HOST_FIRST + 1,  // computes to "undefined"
};

struct CountingData {
    double offset;
    double value;
    int32_t computations;
    FigObject* marks_changed;  // marked changed on each computation, when set
};

void counting_family_install(void);
CountingData* counting_data(FigObject* obj);
FigObject* counting_new(ObjectList* list, int32_t parent_count = 0, FigObject* const* parents = nullptr,
                        int32_t kind = KIND_COUNTING);
// Total computations of the family since the last reset.
int64_t counting_total(void);
void counting_reset_total(void);
// The objects computed since the log was cleared, in the order of
// computation, while logging is on (it is off until a test turns it on).
const std::vector<FigObject*>& counting_log(void);
void counting_clear_log(void);
void counting_set_logging(bool on);
// The offsets of the objects whose data was freed, in order, while logging
// is on; cleared with the log.
const std::vector<double>& counting_freed(void);
// Called with each object the family computes, after it is counted and
// before its value is worked out (null: none), so that a test can act from
// inside a recomputation.
void counting_set_compute_hook(void (*hook)(FigObject* obj));
// The family's compute operation, as the dispatchers call it.
int counting_compute(FigObject* obj);
