// The scratch room of the graph walks that run on every step of a drag,
// kept with the list so that a step allocates nothing once the first one
// has sized it.
#pragma once

#include <cstdint>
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

// What the invalidation walks met, one record per start object, kept so
// that a drag, which marks the same objects changed on every step with no
// link of the figure edited in between, follows the record instead of the
// graph (graph.cpp says when a record holds). A record is the walk's
// contacts in order: each object it entered, and each object it passed
// over because something else had made it out of date before (tagged 1 in
// the low bit); objects it met again after entering them are left out.
struct InvalidationRecords {
    struct Slot {
        const FigObject* start;
        uint64_t era;     // a slot of another era is free
        int32_t first;    // into `contacts`
        int32_t count;
        bool plain;       // every contact an entered object of the start's list
        bool stale;       // a walk left it: the next one is recorded anew
        // A plain record's contacts that carry an extent tag, as places
        // in the record (ascending, into `tagged`): every other contact
        // of a plain record is the bare address of its object.
        int32_t tagged_first;
        int32_t tagged_count;
        // The slot looked up right after this one the last time, below
        // `capacity` (-1 none): a drag marks its starts in the same order
        // on every step, so it is asked for early. Only a hint.
        int32_t next_asked;
    };
    // Rises whenever the list's graph_edits is found changed, which drops
    // every record at once.
    uint64_t era = 0;
    uint32_t graph_edits = 0;
    bool enabled = true;  // off: every walk goes through the graph
    // Walks that followed a record, and those of them that handed the
    // rest to the graph.
    uint64_t replayed = 0;
    uint64_t resumed = 0;
    WorkStack<uintptr_t> contacts;
    WorkStack<int32_t> tagged;
    Slot* slots = nullptr;  // owned; open addressing, capacity a power of two
    int32_t capacity = 0;
    int32_t used = 0;
    int32_t last_asked = -1;  // the slot of the latest replay; -1 none
    // The objects a record entered, while its passed-over contacts are
    // sorted out.
    StampedPtrSet entered;
    // The stack of a walk that leaves its record.
    WorkStack<FigObject*> resume_stack;

    InvalidationRecords() = default;
    InvalidationRecords(const InvalidationRecords&) = delete;
    InvalidationRecords& operator=(const InvalidationRecords&) = delete;
    ~InvalidationRecords() { std::free(slots); }
};

struct Vec2;

// What a scan of a drag did, for the next scans of the same drag
// (recompute_scan_dequeuing): the objects it took, in list order, and the
// queue it started from.
struct ScanPlan {
    struct Entry {
        FigObject* obj;
        // For a kind that computes from its parents' coordinates (`direct`):
        // where its parents keep their two flags (up to date, defined), and
        // their coordinates, which stay in the parents' records and are
        // handed to the compute as they are noted here. The places of the
        // flags of parents it does not have hold flags that are both set,
        // so that every entry tests three.
        const int32_t* ready[3];
        const Vec2* at[3];
        uint16_t kind;  // of a direct entry, so that its compute is found without the header
        uint8_t parent_count;
        uint8_t direct;
    };
    static_assert(sizeof(Entry) == 64, "an entry a line");
    WorkStack<Entry> entries;
    WorkStack<FigObject*> queue;  // the queue's entries when noted
    uint32_t graph_edits = 0;
    bool held = false;             // a whole scan was noted and nothing was edited since
    bool followed = false;         // a scan went over the note
    bool poor = false;             // the last whole note had too few objects computed from coordinates
    uint32_t marks = 0;            // counts the marks of the list's objects
    uint32_t marks_noted = 0;      // the count when the last scan started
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
    InvalidationRecords records;
    CommonCandidates common[COMMON_CURVES];
    ScanPlan plan;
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
