// Modification brackets of a document, the snapshot functions of its two
// histories, undo and redo, the saved mark, the dirty bits that the host
// drains, the pending message and the queue of action requests.
//
// A snapshot node holds three slots: the figure as figure text, the
// document's structure (settings, properties, page size, layers and pages)
// in a compact byte form, and the view (current page, position of its
// current layer, its azimuth and elevation). Pages carry a history key in
// the structure slot, and the view names its page by that key as well as
// by number, so that a step that moves or removes pages brings the view
// back to its own page. A bracket records an undo step when any slot's
// bytes differ between its begin and its end.
#pragma once

#include <cstdint>

#include "kernel/history.h"

struct DocRecord;
struct Figure;
struct PtrArray;

// What the snapshot functions receive as user data: the document, the
// dirty bits that the restores cause, and whether a capture failed.
struct DocHistContext {
    DocRecord* doc;
    uint32_t flags;
    int32_t failed;
};

// ---- Brackets -------------------------------------------------------------------------------

// Opens a modification of the given kind: on the capture history while a
// sequence is captured (record state 2), else on the undo history when undo
// is active. Inside a modification already open there, the new one nests:
// it only counts, and its end records nothing (the outermost end records
// the one step). 1 when a snapshot was taken (nested ones take one for
// doc_revert_modification); 0 for a null document, when nothing is recorded
// or the snapshot failed (a nested begin then does not count).
int doc_begin_modification(DocRecord* doc, int32_t kind);
// Closes the innermost open modification: 1 when it was the outermost and
// changed the document (a step was recorded); 0 for a null document, for a
// nested one, when no modification is open on that history, when nothing
// changed or when the closing snapshot failed (the change then stays
// without a step).
int doc_end_modification(DocRecord* doc);
// Brings the document back to the snapshot that the innermost open
// modification took and closes it without recording a step, raising the
// bits the restore causes: an operation that failed half-way leaves nothing
// behind, and the modifications around it keep what was changed before it.
// 1 when restored; 0 for a null document or when no modification is open.
int doc_revert_modification(DocRecord* doc);
// Ends every modification open on the history that doc_end_modification
// closes, nested ones first: what they changed becomes one step. Nothing
// for a null document or when none is open.
void doc_close_modifications(DocRecord* doc);
// Frees the snapshots of nested modifications on both histories (the
// record's teardown); nothing for a null document.
void doc_free_inner_brackets(DocRecord* doc);
// A snapshot of the document as it is now (figure, structure and view), for
// doc_restore_snapshot where no modification records one; null for a null
// document or when it cannot be taken.
HistoryNode* doc_take_snapshot(DocRecord* doc);
// Brings the document back to the snapshot (restore set) and frees it, or
// only frees it. 1 when restored; 0 for missing arguments or when not asked.
int doc_restore_snapshot(DocRecord* doc, HistoryNode* snapshot, int32_t restore);
// 1 while a modification begun on the undo history has not been ended (the
// snapshot that an undo or a redo leaves behind does not count); 0 otherwise
// and for null.
int doc_modification_open(DocRecord* doc);
// 1 when undo is active: the undo-active setting is on and the document is
// no player or its undoredo setting is on; 0 otherwise and for null.
int doc_undo_active(DocRecord* doc);

// ---- Snapshot functions (user data: a DocHistContext) -----------------------------------------

// Fills slot 0 (figure text), 1 (document structure) or 2 (view, flag 1);
// leaves the slot empty and marks the context failed when the document has
// no figure, the figure cannot be written or memory runs out.
void hist_capture_entry(HistSlot* slot, int32_t index, int32_t kind, void* user);
// Brings a slot back: the figure (raising 0x205 in the context), the
// document structure (0x8) or the view. An empty slot, a slot that does not
// read back or a missing context brings nothing.
void hist_restore_entry(const HistSlot* slot, int32_t index, void* user);
// Frees what a slot holds and empties it; nothing for null.
void hist_free_entry(HistSlot* slot, int32_t index);
// The figure as figure text with the fixed capture options (short codes,
// layers and settings, identifiers given to the objects that lack one, no
// timer or user-change values), a new block of
// *out_length bytes (mem_free); null with length 0 for a missing argument or
// a failed write. The kind is accepted for the writer's history option.
char* hist_capture_figure(Figure* fig, int32_t* out_length, int32_t kind);
// Replaces the figure's objects by those of the text, keeping the values of
// its user-change counters (by identifier). 1 when the text was read; 0 for
// a missing argument or a failed read (objects read before it stay).
int hist_restore_figure(Figure* fig, const char* text, int32_t length);

// ---- Undo and saved state -----------------------------------------------------------------

// Whether the undo history's undo (redo) stack holds a step; 0 for null.
int doc_can_undo(DocRecord* doc);
int doc_can_redo(DocRecord* doc);
// Takes back the last step: abandons the tool input, restores the step,
// raises the bits the restore causes, keeps the animated setting and the
// lock, drops the page-turn bits when the page stayed, sets modified. An
// open modification is discarded first. A recording ends first (armed:
// nothing else changes; capturing: it is rewound and nothing from before it
// is undone, the answer is then 1) and playback stops. 1 when a step was
// undone; 0 for null or nothing to undo.
int doc_undo(DocRecord* doc);
// Does again the last step taken back, in the same way, after stopping
// playback; the view stays where the change was made. 1 when done; 0 for
// null or nothing to redo.
int doc_redo(DocRecord* doc);
// Empties both stacks and the open modification, and clears modified and
// forced modified. Nothing for null.
void doc_clear_history(DocRecord* doc);
// Clears modified and forced modified and makes the present undo top the
// saved state. Nothing for null.
void doc_mark_saved(DocRecord* doc);
// Whether the document differs from its saved state: forced modified → 1;
// untouched → 0; without active undo the modified flag; else whether the
// undo top is another than at the last save. 0 for null.
int doc_is_modified(DocRecord* doc);
// Sets forced modified. Nothing for null.
void doc_set_modified(DocRecord* doc);

// ---- Capture --------------------------------------------------------------------------------

// Undoes every step of the capture history, keeping the animated setting
// and the lock; the restores raise no dirty bits, the page-turn bits are
// dropped. The result of the last undo; 0 for null or an empty history.
int seq_rewind_capture(DocRecord* doc);
// Eases x in 0..1: 4x³ below 0.5, 4(x − 1)³ + 1 from 0.5 on.
double seq_ease_in_out(double x);

// ---- Dirty bits and messages ----------------------------------------------------------------

// The bits of the mask that were set; they are cleared. 0 for null.
uint32_t doc_take_dirty_flags(DocRecord* doc, uint32_t mask);
// Every bit from 0x1 to 0x20000 that was set; they are cleared. 0 for null.
uint32_t doc_take_all_dirty_flags(DocRecord* doc);
// Every bit from 0x1 to 0x20000 that is set, left set. 0 for null.
uint32_t doc_peek_dirty_flags(DocRecord* doc);
// How many takes have cleared at least one bit, wrapping at 2^32; 0 for
// null. A reader that saw no bit pending and the same count has seen no
// change since.
uint32_t doc_dirty_take_count(DocRecord* doc);
// Raises 0x5 (view and figure). Nothing for null.
void doc_mark_view_dirty(DocRecord* doc);
// A fresh copy (mem_free) of the pending message in *out, "" when there is
// none: 1; 0 with *out null for a missing argument or no memory.
int doc_get_pending_message(char** out, DocRecord* doc);
// The string of the document's catalogue under the name; "" when it has
// none (or for a null argument).
const char* doc_catalog_string(DocRecord* doc, const char* name);
// Makes a copy of the text the pending message and raises DIRTY_MESSAGE.
// Nothing for a null argument or no memory (the old message then stays).
void doc_set_pending_message(DocRecord* doc, const char* text);

// ---- Action requests ------------------------------------------------------------------------

// Queues an action request of one command for the host and raises dirty bit
// 0x100. 1 when queued, and 1 without effect when the event or the command
// is missing; 0 for a null document, a request that does not parse or when
// memory runs out.
int doc_queue_action_request(const char* command, DocRecord* doc, const char* event, const char* arguments);
// The queue of requests in arrival order, handed to the caller, who frees
// it with doc_free_action_requests; null for null or when none is queued.
PtrArray* doc_take_action_requests(DocRecord* doc);
// The action scripts of the document, one after the other: those of pages 1
// to n, then those of the buttons (kinds 52 to 54) and action objects (85)
// of the figure in list order. A fresh text (mem_free), "" when there is
// none; null for null or when memory runs out. The host scans it for the
// sounds the document uses.
char* doc_collect_action_scripts(DocRecord* doc);
// Frees every queued request and the queue, and clears the holder. Nothing
// for a null or empty holder.
void doc_free_action_requests(PtrArray** holder);
