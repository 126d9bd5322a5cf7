// The document's entry points for ordering the selection in depth, moving
// it to a layer and grouping it, each bracketed as one undo step where the
// change is one.
#pragma once

#include <cstdint>

struct DocRecord;

// True when the selection can be brought to the front (1) or sent to the
// back (2); false for a missing document or figure, another direction, or
// while a sequence is captured.
bool doc_can_change_z_order(DocRecord* doc, int32_t direction);
// Brings the selection to the front (1) or sends it to the back (2) as one
// undo step and raises the content bit. 1 when handled; 0 for a missing
// document or figure, another direction or a failed move (what moved stays
// moved and still makes one step).
int doc_change_z_order(DocRecord* doc, int32_t direction);
// True when a selected object lies on the layer; false for a missing
// document or figure.
bool doc_selection_on_layer(DocRecord* doc, int32_t layer_id);
// Moves the selection to the layer as one undo step, marks the document
// modified and raises the content and structure bits. 1 when done or when
// the selection lies on that layer alone already; 0 for a missing document
// or figure, a layer not in the figure, or a failed move. The step is closed
// in every case, so a failure never leaves it open for the next change to
// discard.
int doc_move_selection_to_layer(DocRecord* doc, int32_t layer_id);
// Whether the selection can be grouped, or holds groups to dissolve, with
// the pointer tool current; false for a missing document or figure.
bool doc_can_group(DocRecord* doc);
bool doc_can_ungroup(DocRecord* doc);
// Group or ungroup the selection (pointer tool only); nothing for a
// missing document or figure.
void doc_group(DocRecord* doc);
void doc_ungroup(DocRecord* doc);
