// Modification brackets of a document, the snapshot functions of its two
// histories and its queue of action requests.
//
// The snapshots take nothing yet, so a bracket never records an undo step:
// it opens and closes the pending node of the history it works on, which is
// what callers test through doc_modification_open.
#pragma once

#include <cstdint>

#include "kernel/history.h"

struct DocRecord;
struct PtrArray;

// Opens a modification of the given kind: on the capture history while a
// sequence is captured (record state 2), else on the undo history when undo
// is active. 1 when a pending node was opened; 0 for a null document or when
// nothing is recorded.
int doc_begin_modification(DocRecord* doc, int32_t kind);
// Closes the open modification: 1 when it changed the document (an undo
// step was recorded); 0 for a null document, when none is open or when
// nothing changed.
int doc_end_modification(DocRecord* doc);
// 1 while the undo history holds a pending node; 0 otherwise and for null.
int doc_modification_open(DocRecord* doc);
// 1 when undo is active: the undo-active setting is on and the document is
// no player or its undoredo setting is on; 0 otherwise and for null.
int doc_undo_active(DocRecord* doc);

// Snapshot functions installed in both histories (user data: the record).
// Fills slot 0-2 of a node; leaves it empty for now.
void hist_capture_entry(HistSlot* slot, int32_t index, int32_t kind, void* user);
// Brings a slot back; an empty slot brings nothing.
void hist_restore_entry(const HistSlot* slot, int32_t index, void* user);
// Frees what a slot holds and empties it; nothing for null.
void hist_free_entry(HistSlot* slot, int32_t index);

// Queues an action request of one command for the host and raises dirty bit
// 0x100. 1 when queued, and 1 without effect when the event or the command
// is missing; 0 for a null document or when memory runs out.
int doc_queue_action_request(const char* command, DocRecord* doc, const char* event, const char* arguments);
// Frees every queued request and the queue, and clears the holder. Nothing
// for a null or empty holder.
void doc_free_action_requests(PtrArray** holder);
