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
// Recycles the list's samples, then copies the chain from head into it in
// order (parameter, point, invalid, done and break flags): 1, or 0 for a
// missing list or when memory runs out, the list then holding part of the
// copy. The chain must not be the list's own.
int locus_copy_samples(const LocusSample* head, LocusSampleList* list);
// Frees a chain of samples; nothing for null.
void locus_free_samples(LocusSample* head);
// 1 when a segment is drawn from the sample to its successor: it exists, the
// sample is neither invalid nor broken after, and the successor is valid.
int locus_pair_drawable(const LocusSample* sample);

// ---- Walks over the drawable pairs of a chain ------------------------------------------
// Loci and the points that lie on sampled curves read a chain through these,
// so that a curve's polyline means the same wherever it is asked.

struct ObjGeometry;

// The point of the chain at parameter t: on the first drawable pair U, V
// with U.t <= t <= V.t, U + f (V - U) with f = (t - U.t) / (V.t - U.t)
// (exactly U at f = 0 and V at f = 1), and the direction V - U. 1, or 0
// (outputs untouched) when no pair covers t or an argument is missing;
// direction may be null.
int locus_chain_point_at(const LocusSample* head, double t, Vec2* direction, Vec2* point);
// The nearest point of the drawable pairs (clamped feet, in frame
// coordinates when a frame is active; a pair of zero length measures to its
// start), the first on ties: 1 with its foot in world coordinates, its
// parameter (U.t + s (V.t - U.t) inside the pair, U.t or V.t at its ends)
// and its distance; each output may be null. 0 when there is no drawable
// pair, a conversion fails or the point is missing.
int locus_chain_project(const LocusSample* head, const Vec2* point, Vec2* foot, double* t, double* distance);
// 1 when some drawable pair meets the quadrilateral of four corners as a
// segment; 0 otherwise or for a missing argument.
int locus_chain_meets_quad(const LocusSample* head, const Vec2* quad);
// The drawable pairs clipped to the rectangle: 1 when any of them meets it,
// else 0. With a geometry, each clipped piece with two ends is appended to
// its points (pairs of x, y) and counted in its segments; 0 as well when
// memory for them runs out.
int locus_chain_clip(const LocusSample* head, const WorldRect* rect, ObjGeometry* geom);
