// The scratch room of the graph walks that run on every step of a drag,
// kept with the list so that a step allocates nothing once the first one
// has sized it.
#pragma once

#include <cstdlib>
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
    // The point candidates among them (an edge's own points in its place),
    // grouped by the objects each can lie on besides the curve, so that a
    // pair's look-up reads only the points that can be common to it. Made
    // on the first look-up after `items`.
    struct PartnerRange {
        const FigObject* partner;  // null: an empty slot
        int32_t first;             // into `positions`
        int32_t count;
    };
    bool indexed = false;
    WorkStack<FigObject*> points;
    WorkStack<uint8_t> pair_checked;   // 1: the walk passes it over when it is an intersection point of the pair
    WorkStack<int32_t> always;         // positions in `points` that can lie on any object
    WorkStack<int32_t> positions;      // ascending within each partner's range
    PartnerRange* ranges = nullptr;    // owned; open addressing, range_capacity a power of two
    int32_t range_capacity = 0;

    CommonCandidates() = default;
    CommonCandidates(const CommonCandidates&) = delete;
    CommonCandidates& operator=(const CommonCandidates&) = delete;
    ~CommonCandidates() { std::free(ranges); }
};

// Where the invalidation walk stands at an object: the next of its
// dependents to walk from (dependent_count: its composite next; above: done).
struct InvalidationFrame {
    FigObject* obj;
    int32_t next;
};

struct WalkScratch {
    WorkStack<FigObject*> stack;
    WorkStack<FigObject*> found;
    StampedPtrSet seen;
    bool busy = false;
    enum { COMMON_CURVES = 8 };
    // The stack of the invalidation walk, which runs while the others hold
    // theirs (an extent's walk starts inside it).
    WorkStack<InvalidationFrame> invalidation;
    bool invalidating = false;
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
