// The play overlay: the controls shown over a sequence's area while it is
// replayed (the big play button, the bottom bar with play/pause, progress
// and close), built and updated from the player's state reports.
#pragma once

#include <cstdint>

struct DocRecord;
struct Figure;
struct KmtArea;

// Builds the play overlay tree of the sequence with that number over the
// view rectangle, laid out and in state 3 (ready): the root (id 1), its
// bottom bar with the play/pause button, the progress track with its fill
// (id 11) and the close button, and the big play button in the middle. The
// caller owns the root. Null when memory runs out (nothing is left over).
KmtArea* seq_build_play_overlay(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Sets the progress fill of the tree to index of count stages of its track:
// the track's width × index / count, truncated; the index is held within
// 0..count, and a count of 0 or less empties the fill. 1, or 0 when the tree
// has no fill with a track.
int seq_overlay_set_progress(KmtArea* root, int32_t stage_index, int32_t stage_count);

// The play-state report of the player, seq_play_state_hook, is declared
// with the recording's entries (seq_record.h).

// The figure hook of the render pass: the replayed pointer in world units
// in out_xy while a sequence plays (state 2). 1 then; 0 otherwise, for a
// missing argument or document (out_xy untouched).
int seq_hook_replayed_pointer(Figure* fig, double* out_xy);
