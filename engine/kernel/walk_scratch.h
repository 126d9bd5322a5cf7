// The scratch room of the graph walks that run on every step of a drag,
// kept with the list so that a step allocates nothing once the first one
// has sized it.
#pragma once

#include <optional>

#include "kernel/work_stack.h"

struct FigObject;
struct ObjectList;

// The dependents of a curve that can be common points of it and another
// curve, in the curve's order, as they were when the list's graph_edits
// was `graph_edits` (the intersection family fills and reads them).
struct CommonCandidates {
    FigObject* curve = nullptr;
    uint32_t graph_edits = 0;
    int32_t dependent_count = 0;
    WorkStack<FigObject*> items;
};

struct WalkScratch {
    WorkStack<FigObject*> stack;
    WorkStack<FigObject*> found;
    StampedPtrSet seen;
    bool busy = false;
    enum { COMMON_CURVES = 8 };
    CommonCandidates common[COMMON_CURVES];
};

// Lends the list's scratch, empty, for one walk; a walk that starts while
// another holds it (or on an object outside any list) gets scratch of its
// own.
class WalkScratchLease {
public:
    explicit WalkScratchLease(ObjectList* list);
    ~WalkScratchLease();
    WalkScratchLease(const WalkScratchLease&) = delete;
    WalkScratchLease& operator=(const WalkScratchLease&) = delete;
    WalkScratch& operator*() { return *scratch_; }
    WalkScratch* operator->() { return scratch_; }

private:
    WalkScratch* scratch_;
    // Made only when the list's scratch cannot serve: a walk runs for
    // every line that carries a point on each step of a drag, and the
    // record is large.
    std::optional<WalkScratch> own_;
};

// The list's scratch, made on first use; null when memory runs out. For
// records kept between walks (a lease still empties the walk's sets).
WalkScratch* walk_scratch_of(ObjectList* list);
// Frees the list's scratch (with the list).
void walk_scratch_release(ObjectList* list);
