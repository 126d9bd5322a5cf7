// The sample lists of curves sampled along a parameter (function graphs,
// loci): samples in increasing parameter order, drawn as a polyline with
// gaps, with a spare list whose records are reused before allocating.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct LocusSample {
    LocusSample* next;
    double t;
    Vec2 point;           // zero for an invalid sample
    int32_t done;         // the gap to the next sample needs no more refinement
    int32_t break_after;  // no segment from this sample to the next
    int32_t invalid;      // the curve is undefined at t
};

struct LocusSampleList {
    LocusSample* head;
    LocusSample* spare;
};

// Inserts a sample at t after `after` (at the head when null), reusing a
// spare record first; a null point makes it invalid. The new sample, or null
// for a missing list or no memory.
LocusSample* locus_insert_sample(double t, LocusSample* after, LocusSampleList* list, const Vec2* point);
// Moves every sample to the spare list, so that a new sampling reuses them.
// Nothing for null.
void locus_recycle_samples(LocusSampleList* list);
// Frees a chain of samples; nothing for null.
void locus_free_samples(LocusSample* head);
// 1 when a segment is drawn from the sample to its successor: it exists, the
// sample is neither invalid nor broken after, and the successor is valid.
int locus_pair_drawable(const LocusSample* sample);
