// The pointer's way into a document: press, move, release and double click
// in view pixels. Each entry point offers the event to the sequence
// overlays first, hands the rest to the figure's pointer handlers, turns a
// press and its release into one modification, and raises the dirty bits
// the host drains when the answer is true.
#pragma once

#include <cstdint>

struct DocRecord;
struct Figure;

// A press of the button (the host passes 1). An overlay area under the
// pointer becomes the active overlay (none for another button); a draggable
// one keeps the position as its drag anchor. True when the figure took it
// (content, view and selection may change: 0x5 raised, untouched cleared)
// or an overlay area was hit; false for a missing document, while the view
// animation runs, for input the overlays take, or a press the figure
// refuses (such as a second press before the release: no modification is
// opened for it then).
bool doc_pointer_press(DocRecord* doc, int32_t button, int32_t modifiers, int32_t x, int32_t y);
// A move; held is 1 while the button is down. The position is stored even
// when the move goes no further. The overlays' hover follows it; with the
// button held on the record bar the record overlay moves, on a resize
// handle it is resized (never below 200 × 124 pixels), and its placement
// is stored in the document. True when the figure handled the move (0x5
// raised) or an active overlay took it; false for a missing document, while
// the view animation runs, while a sequence plays, for input the overlays
// take, or when the figure refuses.
bool doc_pointer_move(DocRecord* doc, int32_t held, int32_t modifiers, int32_t x, int32_t y);
// A release: the figure finishes the press, the hover follows the pointer
// and the press's modification is closed (unless a text is edited). Over
// the active overlay area it runs the area's action instead: the close
// button ends recording and playback, the record button starts the
// capture when armed and stops the recording (keeping it) when capturing. True
// when the figure processed a release of a taken press (0x207 raised,
// untouched cleared); false for a missing document, a release without a
// press, or input the overlays take. A release during the view animation
// still goes through when its press was taken, so the button never stays
// down.
bool doc_pointer_release(DocRecord* doc, int32_t button, int32_t modifiers, int32_t x, int32_t y);
// A double click. It opens its modification as a press does; with the
// pointer tool it then mirrors a piece or opens the editing tool of a text
// under the pointer; in every case not refused the figure is then pressed
// at the position. True when the pointer tool was current; false for a
// missing document, while the view animation runs, over an overlay, with
// another tool, or while a press is down (nothing changes then).
bool doc_pointer_double_click(DocRecord* doc, int32_t button, int32_t modifiers, int32_t x, int32_t y);
// True when the current tool opens its modification on the first move
// rather than at the press: the media and model tools with their insertion
// flag set, and the redefinition tool. False for a missing document.
bool doc_tool_brackets_on_move(DocRecord* doc);

// The figure handlers at a view position mapped to the page plane,
// recording the pointer's figure position on the way (a view without a ray
// for the position takes it as it is). What the handler answers; 0 for a
// missing figure.
int fig_pointer_press_at(Figure* fig, int32_t button, int32_t modifiers, double x, double y);
int fig_pointer_move_at(Figure* fig, int32_t modifiers, double x, double y);
int fig_pointer_release_at(Figure* fig, double x, double y);
