/*
 * Keeps undo and redo as two linked stacks of snapshot nodes plus one loose node, current.
 * hist_begin puts the state before a change into current; hist_commit takes a second snapshot and,
 * only if the bytes differ, moves the first to the undo stack and empties the redo stack.
 * hist_undo and hist_redo pop a node from one stack, restore from it, push the present state on
 * the other and keep the popped node as current. Between calls a node belongs to one stack or to
 * current, while saved merely points at one.
 */
#include "kernel/history.h"

#include "kernel/util.h"

#include <cstring>

namespace {

// Callbacks see slot indexes 0 to 2. Node arrays are sized from the history's slot_count, so that
// must not change while nodes exist.
const int32_t kHistSlotCount = 3;

// The stack must not be empty. Clearing next detaches the node, so it can be freed or pushed
// elsewhere without dragging the old stack along.
HistoryNode* pop(HistoryNode** stack)
{
    HistoryNode* node = *stack;
    *stack = node->next;
    node->next = nullptr;
    return node;
}

void push(HistoryNode** stack, HistoryNode* node)
{
    node->next = *stack;
    *stack = node;
}

// The flag takes no part in the comparison. Two empty slots are equal whatever their pointers;
// with a positive size, a null on one side only makes them differ.
bool slots_equal(const HistSlot& a, const HistSlot& b)
{
    if (a.size != b.size)
        return false;
    if (a.size <= 0 || a.data == b.data)
        return true;
    return a.data && b.data && std::memcmp(a.data, b.data, size_t(a.size)) == 0;
}

// The slots that redo keeps (flag 1, the view) must hold the state shown now.
// After a redo `current` is the redone node, whose kept slots date from when
// it was captured, and the view may have changed since any capture; so they
// are taken afresh before the redone node replaces the rest.
void refresh_kept_slots(History* history, HistoryNode* node, void* user)
{
    for (int32_t i = 0; i < history->slot_count; ++i) {
        if (node->slots[i].flag != 1)
            continue;
        history->free_fn(&node->slots[i], i);
        // The capture callback expects a zeroed slot. This also resets flag to 0, so the callback
        // has to set 1 again for hist_redo to keep the slot.
        node->slots[i] = HistSlot{};
        history->capture_fn(&node->slots[i], i, node->kind, user);
    }
}

} // namespace

History* hist_new(HistCaptureFn capture_fn, HistRestoreFn restore_fn, HistFreeFn free_fn)
{
    if (!capture_fn || !restore_fn || !free_fn)
        return nullptr;
    History* history = static_cast<History*>(mem_alloc_zeroed(sizeof(History)));
    if (!history)
        return nullptr;
    history->slot_count = kHistSlotCount;
    history->capture_fn = capture_fn;
    history->restore_fn = restore_fn;
    history->free_fn = free_fn;
    return history;
}

void hist_free(History** holder)
{
    if (!holder || !*holder)
        return;
    hist_clear(*holder);
    mem_free_and_null(holder);
}

void hist_clear(History* history)
{
    if (!history)
        return;
    hist_free_stack(history, &history->undo);
    hist_free_stack(history, &history->redo);
    hist_free_node(history, history->current);
    history->current = nullptr;
    history->saved = nullptr;
}

HistoryNode* hist_capture(History* history, int32_t kind, void* user)
{
    if (!history || !history->capture_fn || history->slot_count < 1)
        return nullptr;
    HistoryNode* node = static_cast<HistoryNode*>(mem_alloc_zeroed(sizeof(HistoryNode)));
    if (!node)
        return nullptr;
    node->slots = static_cast<HistSlot*>(mem_alloc_zeroed(sizeof(HistSlot) * size_t(history->slot_count)));
    if (!node->slots) {
        mem_free(node);
        return nullptr;
    }
    // The node keeps only the low 8 bits, and hist_commit captures again with this stored kind.
    // Kinds must stay within 0 to 255: 300 would come back as 44.
    node->kind = uint8_t(kind);
    for (int32_t i = 0; i < history->slot_count; ++i)
        history->capture_fn(&node->slots[i], i, kind, user);
    return node;
}

void hist_free_node(History* history, HistoryNode* node)
{
    if (!history || !node)
        return;
    if (node->slots && history->free_fn)
        for (int32_t i = 0; i < history->slot_count; ++i)
            history->free_fn(&node->slots[i], i);
    mem_free(node->slots);
    // A stale saved pointer could later match a new node allocated at the same address.
    if (history->saved == node)
        history->saved = nullptr;
    mem_free(node);
}

void hist_free_stack(History* history, HistoryNode** stack)
{
    if (!history || !stack)
        return;
    while (*stack)
        hist_free_node(history, pop(stack));
}

bool hist_snapshots_equal(const HistoryNode* a, const HistoryNode* b, int32_t slot_count)
{
    if (!a || !b || !a->slots || !b->slots)
        return false;
    for (int32_t i = 0; i < slot_count; ++i)
        if (!slots_equal(a->slots[i], b->slots[i]))
            return false;
    return true;
}

bool hist_begin(History* history, int32_t kind, void* user)
{
    if (!history)
        return false;
    // The old snapshot goes first, so a failed capture leaves current null and the following
    // hist_commit returns false.
    hist_free_node(history, history->current);
    history->current = hist_capture(history, kind, user);
    return history->current != nullptr;
}

bool hist_commit(History* history, void* user)
{
    if (!history || !history->current)
        return false;
    HistoryNode* before = history->current;
    history->current = nullptr;
    HistoryNode* after = hist_capture(history, before->kind, user);
    // A failed second capture counts as unchanged: the first snapshot is dropped and no undo step
    // is recorded.
    bool changed = after && !hist_snapshots_equal(before, after, history->slot_count);
    if (changed) {
        push(&history->undo, before);
        hist_free_stack(history, &history->redo);
    } else {
        hist_free_node(history, before);
    }
    // The second snapshot serves only the comparison; hist_undo captures the present state itself
    // when it needs it.
    hist_free_node(history, after);
    return changed;
}

bool hist_is_modified(History* history, void* user)
{
    if (!history || !history->current)
        return false;
    HistoryNode* now = hist_capture(history, history->current->kind, user);
    bool modified = now && !hist_snapshots_equal(history->current, now, history->slot_count);
    hist_free_node(history, now);
    return modified;
}

bool hist_undo(History* history, void* user)
{
    if (!history || !history->undo)
        return false;
    // The present state must go on the redo stack. current stands for it only
    // while redos are pending; otherwise, and when an unchanged commit has
    // dropped it, capture it afresh. Capture before popping so that a failure
    // loses no undo step.
    HistoryNode* present = history->current;
    if (!history->redo || !present) {
        present = hist_capture(history, kHistKindUndoCapture, user);
        if (!present)
            return false;
        hist_free_node(history, history->current);
    }
    history->current = nullptr;
    HistoryNode* restored = pop(&history->undo);
    // Undo restores every slot, including those of flag 1 that redo would keep.
    for (int32_t i = 0; i < history->slot_count; ++i)
        history->restore_fn(&restored->slots[i], i, user);
    push(&history->redo, present);
    // The mark follows the saved state across the stacks. With A on the undo stack and saved
    // naming A, undo pushes the present P on redo and saved becomes P; redoing P pushes A back and
    // saved names A again.
    if (history->saved == restored)
        history->saved = present;
    history->current = restored;
    return true;
}

bool hist_redo(History* history, void* user)
{
    if (!history || !history->redo)
        return false;
    if (!history->current) {
        history->current = hist_capture(history, kHistKindRedoCapture, user);
        if (!history->current)
            return false;
    } else {
        refresh_kept_slots(history, history->current, user);
    }
    HistoryNode* present = history->current;
    HistoryNode* restored = pop(&history->redo);
    // Slots of flag 0 come from the redone node first, then those of flag 1 from the present one.
    // With flags 1, 0, 0 the restore callback runs for slots 1, 2, 0.
    for (int32_t i = 0; i < history->slot_count; ++i)
        if (restored->slots[i].flag == 0)
            history->restore_fn(&restored->slots[i], i, user);
    for (int32_t i = 0; i < history->slot_count; ++i)
        if (present->slots[i].flag == 1)
            history->restore_fn(&present->slots[i], i, user);
    push(&history->undo, present);
    if (history->saved == restored)
        history->saved = present;
    history->current = restored;
    return true;
}
