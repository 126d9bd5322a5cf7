// Undo and redo over whole-state snapshots.
//
// A snapshot is a node of slot_count opaque byte blocks; the owner's three
// callbacks decide what goes into a slot, bring the state back from one and
// free one. Whether a modification changed anything is decided by comparing
// the bytes of the snapshots taken before and after it. The owner brackets
// every modification with hist_begin and hist_commit.
#pragma once

#include <cstdint>

struct HistSlot {
    void* data;    // owned through the history's free callback
    int32_t size;  // bytes of data; 0 for an empty slot
    uint32_t flag; // 0: redo takes the slot from the redone node;
                   // 1: redo keeps it from the present state (e.g. the view)
};

struct HistoryNode {
    HistSlot* slots;   // owned array of slot_count slots
    uint8_t kind;      // the capture kind handed to the capture callback
    HistoryNode* next; // next node of its stack
};

// Fills one zeroed slot from the present state.
typedef void (*HistCaptureFn)(HistSlot* slot, int32_t index, int32_t kind, void* user);
// Brings the present state back from one slot.
typedef void (*HistRestoreFn)(const HistSlot* slot, int32_t index, void* user);
// Frees what a slot holds.
typedef void (*HistFreeFn)(HistSlot* slot, int32_t index);

// Capture kinds that undo and redo use for their own snapshots of the present.
const int32_t kHistKindRedoCapture = 0;
const int32_t kHistKindUndoCapture = 1;

struct History {
    HistoryNode* undo;    // top of the undo stack
    HistoryNode* redo;    // top of the redo stack
    HistoryNode* current; // the state before the modification under way, or
                          // after an undo or redo the state now shown
    HistoryNode* saved;   // the node that stands for the saved document: the
                          // owner sets it to the undo top on save; undo and
                          // redo move it, freeing its node clears it
    int32_t slot_count;   // 3
    HistCaptureFn capture_fn;
    HistRestoreFn restore_fn;
    HistFreeFn free_fn;
};

// A new empty history with 3 slots per node and the owner's callbacks; null
// when a callback is missing or memory runs out.
History* hist_new(HistCaptureFn capture_fn, HistRestoreFn restore_fn, HistFreeFn free_fn);
// Clears the held history, frees it and clears the holder.
void hist_free(History** holder);
// Frees every node of both stacks and the current node; undo, redo, current
// and saved become null.
void hist_clear(History* history);
// A new node of kind whose zeroed slots are filled by the capture callback in
// slot order; null when memory runs out or an argument is missing.
HistoryNode* hist_capture(History* history, int32_t kind, void* user);
// Frees a node's slots (free callback per slot), the slot array and the node;
// clears saved when it named the node.
void hist_free_node(History* history, HistoryNode* node);
// Frees every node of the held stack, top first, and clears the holder.
void hist_free_stack(History* history, HistoryNode** stack);
// True when every slot has the same size in both nodes and every non-empty
// slot the same bytes; false when a node is missing.
bool hist_snapshots_equal(const HistoryNode* a, const HistoryNode* b, int32_t slot_count);
// Replaces current by a new snapshot of kind; true when one was taken.
bool hist_begin(History* history, int32_t kind, void* user);
// Ends the modification begun by hist_begin: true when it changed the state,
// which pushes current on the undo stack and discards the redo stack. An
// unchanged state leaves both stacks as they were. current is null afterwards.
bool hist_commit(History* history, void* user);
// True when a fresh snapshot of current's kind differs from current; changes
// nothing. False without current or when the capture fails.
bool hist_is_modified(History* history, void* user);
// Restores the top of the undo stack; true when a snapshot was restored. The
// present state goes on the redo stack, captured afresh when there is no
// snapshot of it. On failure nothing changes.
bool hist_undo(History* history, void* user);
// Restores the top of the redo stack, keeping the slots of flag 1 from the
// present state; true when a snapshot was restored.
bool hist_redo(History* history, void* user);
