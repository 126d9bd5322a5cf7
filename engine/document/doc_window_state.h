// What a document's window reads to decide which of its controls to offer:
// the page count, the current page's style palette, the sequence states,
// and the pause of the figure's animations while the window is inactive.
#pragma once

#include <cstdint>

struct DocRecord;

// True when the document has more than one page; false for null.
bool doc_has_several_pages(DocRecord* doc);
// The current page's style-palette flag: 1 when the page offers the style
// palette; 0 without a current page or for null.
int32_t doc_get_page_style_palette(DocRecord* doc);
// The sequence record state: 0 idle, 1 armed, 2 capturing steps; 0 for null.
uint32_t doc_get_sequence_record_state(DocRecord* doc);
// The sequence play state: 0 when no sequence plays, 2 while one plays (the
// other values are the player's own steps); 0 for null.
uint32_t doc_get_sequence_play_state(DocRecord* doc);
// Pauses (run 0) or resumes (any other run) the figure's animations and
// timers; a resumed animation takes the clock afresh, so it does not jump
// by the time it was paused. The document's animated setting stays as it
// is. 1; 0 for a missing document or figure.
int doc_set_animation_running(DocRecord* doc, int32_t run);
