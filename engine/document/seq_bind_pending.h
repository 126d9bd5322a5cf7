// The least binding the sequence player needs until the binding of
// recorded objects to live ones lands: capture numbers of the current stage
// text to live objects, found by identifier or by an equal construction,
// and whole-figure snapshots that bring the figure back.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// Snapshot slots of the played sequence.
enum SeqSnapshotSlot : int32_t { SEQ_SNAP_LOADED = 0, SEQ_SNAP_PREPARED = 1, SEQ_SNAP_PLAYED = 2 };

// Reads the text of stage `index` into the parsed objects, numbered by
// capture number; the bindings of earlier numbers stay. 1; 0 for no block,
// an index outside the stages, an unreadable text or a number missing
// from 1..count (the parsed objects are then empty).
int seq_parse_stage_text(Figure* fig, int32_t index);
// The live object bound to the capture number; else the parsed object of
// that number with *parsed set; null for a number outside 1..count or no
// block. parsed may be null.
FigObject* seq_find_object(Figure* fig, int32_t number, uint8_t* parsed);
// The live object bound to the number, or null (never a parsed object).
FigObject* seq_bound_object(Figure* fig, int32_t number);
// Binds the number to the live object: 1, or 0 for a number outside
// 1..count, no block or a null object.
int seq_bind_number(Figure* fig, int32_t number, FigObject* live);
// Forgets every binding (both maps when both is set; there is one here).
void seq_reset_maps(Figure* fig, int both);
// Parses the first stage and binds its objects by identifier. 1 when it
// parsed; 0 otherwise.
int seq_bind_first_stage(Figure* fig);
// Keeps the identifiers of the live objects bound now: the sequence's
// objects, the only ones a snapshot gives their state back. 1; 0 without
// block or memory.
int seq_list_identifier_objects(Figure* fig);
// 1 when every number of the first stage is bound to a live object, else 0.
int seq_apply_stage_text(Figure* fig);
// Matches the objects of the parsed stage text to the live objects: the
// same identifier binds at once; otherwise the first live object in
// creation order, not yet used, of the same kind with parents of the same
// kinds. 1 when every number is bound; 0 otherwise or without a parsed
// stage.
int seq_match_stage(Figure* fig);
// Takes the figure text of every object (identifiers assigned) into the
// slot. 1, or 0 without block or when the text cannot be written.
int seq_snapshot_objects(Figure* fig, int32_t slot);
// Brings the figure back to the slot: every live object absent from it
// (made since) is deleted, and the sequence's objects take their kind data
// and flags back. 1; 0 without block, with an empty slot or an unreadable text
// (the figure unchanged then).
int seq_restore_snapshot(Figure* fig, int32_t slot);
