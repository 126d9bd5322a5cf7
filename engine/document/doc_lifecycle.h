// Creation and destruction of a document record, its plain accessors and
// the thin entry points that check the document, run one figure operation
// and raise dirty bits. Every entry point takes the record first and
// answers 0, false or null for a missing one unless it says otherwise.
#pragma once

#include <cstdint>

#include "document/doc_record.h"

// A new document of the profile with its figure, hooks and default set-up;
// null when memory runs out (nothing is left behind).
DocRecord* doc_create(int32_t profile);
// Gives every field of a record that holds nothing its default (old fields
// are not freed) and creates both histories, the resource catalogue (in
// front of the process-wide strings when a context is registered) and the
// overlay list. 1, or 0 for null or when memory runs out (what was built
// stays for doc_destroy).
int doc_init(DocRecord* doc);
// Frees everything the record owns, the figure after the pages and layers,
// and leaves the record's own memory; nothing for null.
void doc_destroy(DocRecord* doc);
// doc_destroy, then frees the record: 1, or 0 for null.
int doc_delete(DocRecord* doc);

// The figure, or null.
Figure* doc_get_figure(DocRecord* doc);
// Stores the host's object: 1, or 0 for null.
int doc_set_host(DocRecord* doc, void* host);
// The host's object, or null.
void* doc_get_host(DocRecord* doc);
// Replaces the location by a copy (null clears it): 1, or 0 for null or when
// the copy fails (the old location stays).
int doc_set_location(DocRecord* doc, const char* location);
// Replaces the window context by a copy (null clears it): 1, or 0 for null
// or when the copy fails.
int doc_set_window_context(DocRecord* doc, const char* text);
// The window context (borrowed), or null.
const char* doc_get_window_context(DocRecord* doc);
// Frees the window context: 1, or 0 for null.
int doc_clear_window_context(DocRecord* doc);
// Stores the host callback (null removes it): 1, or 0 for null.
int doc_set_host_callback(DocRecord* doc, DocHostCallback callback);
// Replaces the media-name array by an empty one of capacity 8: 1, or 0 for
// null or when memory runs out (no array is held then).
int doc_reset_media_names(DocRecord* doc);

// Mode 1, settable mode 1, precision 2 and the calculator position of a
// fresh figure. 1, or 0 for null or when no figure can be made (the
// position is then 0, 0).
int doc_init_calculator_placement(CalculatorPlacement* out);
// The default set-up of a new document (doc_apply_setup): not animated, a
// 21 x 14.85 cm page, "Arial" 18 with empty markup; the creator and the
// translator get 3 pages and the default style of every slot, the editor
// and the player 1 page with its first layer masked, other profiles no
// page. 1, or 0 for null or when memory runs out.
int doc_apply_default_setup(DocRecord* doc, int32_t profile);

// ---- Selection ----------------------------------------------------------------------------

// True when nothing is selected, also without a figure or document.
bool doc_selection_is_empty(DocRecord* doc);
// How many label states the last copy saved in the figure's list: 0 none
// (also without a figure or document), 1 one, 2 several. The dynamic
// paste is offered on it, and named for several.
int32_t doc_snapshot_count_class(DocRecord* doc);
// With the pointer tool and no sequence being captured, selects exactly
// the layer's objects, lifts the lock suspension and raises 0x201. 1 (also
// when refused, which changes nothing), 0 for null.
int doc_select_layer_objects(DocRecord* doc, int32_t layer);
// Deselects every object, lifts the lock suspension, raises 0x201: 1, or 0
// for a missing document or figure.
int doc_deselect_all(DocRecord* doc);
// Clears every pointer highlight, raises 0x1: 1, or 0 for a missing
// document or figure.
int doc_clear_hover(DocRecord* doc);
// Clears every designation, raises 0x3: 1, or 0 for a missing document or
// figure.
int doc_clear_designation(DocRecord* doc);
// True when no object lies on the figure's active layer, the current
// page's current layer; true without pages, current page, figure or
// document.
bool doc_current_layer_is_empty(DocRecord* doc);
// Reads figure text (objects and view commands) into the current figure
// as one modification, its objects on the active layer, as a merge of an
// outside figure reads it. 1 when
// read; 0 for a missing document, figure or text, a length below 1, or a
// text the reader refuses, and the figure is then exactly as it was.
int doc_merge_figure_text(DocRecord* doc, const char* text, int32_t length);
// The cursor code for the view: the active overlay area's own code (move,
// moving, the resize directions), 1 while a sequence plays, else the
// figure's code; 0 without figure or document.
int32_t doc_get_cursor_shape(DocRecord* doc);

// ---- Numbers and questions ------------------------------------------------------------------

// Gives every selected number n decimals in one modification and raises
// 0x1: 1, or 0 for null, a missing figure or n below 0 (nothing changes).
int doc_set_number_decimals(DocRecord* doc, int32_t n);
// The decimals of the first selected number; 0 when none or for null.
int32_t doc_get_number_decimals(DocRecord* doc);
// Sets the clipping of the coordinate systems of the selected grids and
// axes in one modification and raises 0x1: 1, or 0 for a missing document
// or figure.
int doc_set_coordsystem_clipping(DocRecord* doc, int flag);
// The clipping of the first selected grid's or axis's coordinate system;
// 0 when none or for null.
int doc_is_coordsystem_clipping(DocRecord* doc);

enum { DOC_MCQ_MAX_RESPONSES = 30 };
// The correct flag (0 or 1) of answer `answer` (from 1) of a question.
typedef int (*DocCorrectFlagFn)(void* question, int32_t answer);
// Zeroes the 30 flags, then writes the correct flags of the question's
// first answers, at most 30, and their number in *out_count (0 for a
// negative count). 1, or 0 for a missing argument (outputs untouched).
int doc_copy_correct_flags(int32_t count, DocCorrectFlagFn flag_of, void* question, int32_t* out_count,
                           int32_t flags[DOC_MCQ_MAX_RESPONSES]);
// For each selected multiple-answer question (a later one overwrites an
// earlier one): its answer count, at most 30, in *out_count and its correct
// flags in the caller's 30 entries, all of which are written. *out_count is
// 0 first. 1; 0 for a missing argument or figure.
int doc_get_mcq_correct_responses(DocRecord* doc, int32_t* out_count, int32_t* out_flags);
