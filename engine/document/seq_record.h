// Recording a sequence: the record overlay is shown (armed), the record
// button starts the capture, every modification becomes a stage (the area's
// figure text and the inputs that reproduce it), and stopping collects the
// stages, rewinds the figure to where the capture began and, when asked,
// makes a sequence object with its button from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DocRecord;
struct Figure;
struct KmtArea;

// ---- Document level ------------------------------------------------------------------------

// Shows the record overlay at the stored placement (or the default one),
// stops playback, empties the steps list, arms the recording (record state
// 1, dirty 0x2001 and 0x8000) and, when fresh, starts a new sequence block.
// 1; 0 for a null document or figure, or when the overlay cannot be built
// (nothing changed then).
int seq_build_record_overlay(DocRecord* doc, int fresh);
// Record state 1 to 2: the pointer tool is made current, the area is
// snapshot and the first stage (the area text, no inputs) committed. 1 when
// capturing; 0 in another state, without the record overlay, or when the
// capture cannot begin (the recording then ends).
int seq_start_capture(DocRecord* doc);
// Ends recording from state 1 or 2. From state 2 the last stage is
// committed, the stages collected and the figure rewound to where the
// capture began; with create_button, two stages or more and the overlay
// shown, the sequence-creation tool is selected with the sequence XML and
// the overlay's rectangle. The overlay is removed. 1 when the record state
// was not 0; 0 otherwise or for null.
int seq_stop_recording(DocRecord* doc, int create_button);
// Turns the pending inputs into a new stage with the current page's
// orientation (kept only when it differs from the previous stage's). 1
// when a stage was added.
int seq_commit_stage(DocRecord* doc);
// Fills each stage of the steps list from the committed records: 1 when
// the counts agree, else 0 (nothing filled).
int seq_collect_stages(DocRecord* doc);
// Hands the steps list to the figure's player as stage records: 1, or 0
// for a null document or figure or no memory.
int seq_load_into_figure(DocRecord* doc);
// Stops the sequence being played: 1 when one was, else 0.
int seq_stop_playback(DocRecord* doc);
// Ends recording without a sequence and stops playback (before a page
// turn or a write of the document). Nothing for null.
void seq_stop_all(DocRecord* doc);
// The window's stop command: ends recording keeping what was captured
// (a sequence and its button come from two stages or more). 1 when a
// recording was running; 0 otherwise or for null.
int doc_stop_sequence_recording(DocRecord* doc);
// The recording command: arms a fresh recording in record state 0, stops
// it keeping what was captured otherwise. 1; 0 for null or a failure.
int doc_toggle_sequence_recording(DocRecord* doc);

// ---- Overlays under the pointer --------------------------------------------------------------

// Unpresses the old active overlay, presses the new one (may be null).
void doc_set_active_overlay(KmtArea* area, DocRecord* doc);
// Takes the root with that id out of the overlay list, clears the active
// overlay and hands the root back hidden and marked to be freed (the
// caller owns it); null when there is none.
KmtArea* doc_take_overlay(int32_t id, DocRecord* doc);
// Stores the root's rectangle as the record overlay placement (figure
// units, without the zoom) and marks the document modified: 1, or 0 for a
// missing argument or figure.
int doc_store_record_overlay_placement(DocRecord* doc, const KmtArea* root);
// The play-state report of the player (the document hook of the figure).
// With a playback under way before the call (state 2 to 4) the progress
// fill shows stage index of stage count first. A new state is stored with
// 0x10000. Then by state: 0 turns the view back to where the sequence
// started, makes undo active again and takes the overlay down; 1 builds the
// overlay afresh, keeps the view the sequence starts from, turns to the
// first stage's orientation when it has one, selects the pointer tool and
// holds undo back (0x1, 0x2, 0x2000); 2 turns to the current stage's
// orientation when it has one and shows the overlay playing (the big play
// button goes, the bottom bar shows only under the pointer, and the
// overlay takes every pointer input); 3 paused; 4 finished, with the
// pointer tool and the hover following the last pointer position. A
// message key becomes the pending message (its catalogue text, empty when
// missing) with 0x20000. 1, or 0 without figure or document.
int seq_play_state_hook(Figure* fig, int32_t number, int32_t play_state, int32_t stage_index, int32_t stage_count,
                        int32_t left, int32_t right, int32_t top, int32_t bottom, const char* message_key);

// ---- Figure level ----------------------------------------------------------------------------

// Starts capturing in the view rectangle: stores the area in figure units,
// snapshots it with the locks suspended (they are resumed whatever the
// snapshot gives), lists the unsupported objects into names (may be null)
// and makes constructions always build new objects. 1, or 0 for a null
// figure, no block or a failed snapshot (capturing is then off again).
int seq_capture_begin(Figure* fig, double x0, double y0, double x1, double y1, std::vector<std::string>* names);
// Commits the pending inputs with the area text as a stage record. 1 when
// one was committed; 0 when not capturing with nothing pending, or when the
// text cannot be written or the inputs interpreted (they are dropped).
int seq_capture_commit(Figure* fig);
// Sets the area objects: those that the area's rectangle leaves out. 1, or
// 0 when the pick fails.
int seq_snapshot_area(Figure* fig);
// The figure text (long names) of every object but the area objects, each
// written object numbered 1..n; a terminated text (mem_free), or null.
char* seq_write_area_text(Figure* fig);

// ---- Sequence XML hooks --------------------------------------------------------------------

// Replaces the document's steps by the stages of the XML and hands them to
// the player when there is one. 1, or 0 when the text cannot be read (the
// steps list then empty).
int seq_hook_load_xml(Figure* fig, const char* text);
// The XML with the texts of its stages replaced (a null entry keeps the
// stage's text), when it holds exactly count stages; otherwise an empty
// result. 1 when the result was written, else 0.
int seq_hook_replace_texts(Figure* fig, std::string* result, const char* xml, const char* const* texts,
                           int32_t count);
