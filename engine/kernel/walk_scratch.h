// The scratch room of the graph walks that run on every step of a drag,
// kept with the list so that a step allocates nothing once the first one
// has sized it.
#pragma once

#include "kernel/work_stack.h"

struct FigObject;
struct ObjectList;

struct WalkScratch {
    WorkStack<FigObject*> stack;
    WorkStack<FigObject*> found;
    StampedPtrSet seen;
    bool busy = false;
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
    WalkScratch own_;
};

// Frees the list's scratch (with the list).
void walk_scratch_release(ObjectList* list);
