// The document's clock: the periodic tick that steps the animated objects,
// the timers and script animations, the pointer-speed filter and the view
// animation and paces the redraws; the three view timers of the host; the
// animated setting as the figure applies it.
//
// Clock values are the host's milliseconds. A tick whose time is not a
// number is ignored; a tick earlier than the last one counts as one at
// which no time passed: every stored time moves back with the clock, so
// nothing jumps and the redraw pacing goes on from the new time.
#pragma once

#include <cstdint>

struct DocRecord;
struct Figure;

// ---- Host entry points ----------------------------------------------------------------------

// One tick at the host's clock value now: steps everything that moves,
// raises 0x5 when something changed and 0x1 when a drawing is due (33.3 ms
// after the last while something moves, else 100 ms), and sets *fast (when
// given) to whether the host should re-arm its timer at 16 ms rather than
// 33 ms. True; false (with *fast 0) for a null document, a document without
// a figure or a time that is not a number.
bool doc_tick(DocRecord* doc, double now, int32_t* fast);
// Whether the drawing the last tick raised is only the idle pace's (nothing
// moved, nothing else asked for a drawing), and forgets it: a host that
// still shows a frame of the unchanged figure may show it again. False
// without a document.
bool doc_take_idle_redraw(DocRecord* doc);
// The time of the last tick; 0.0 without a document.
double doc_get_tick_time(DocRecord* doc);

// The first view timer: when phase differs from the figure's blink phase
// it becomes the blink phase and 0x5 is raised. 1; 0 for a null document or
// a document without a figure.
int doc_view_timer1_elapsed(DocRecord* doc, int32_t phase);
// The second and third view timers: a long press that detaches the dragged
// piece, and a long press that starts dragging at once; each raises 0x5.
// 1; 0 for a null document or a document without a figure.
int doc_view_timer2_elapsed(DocRecord* doc);
int doc_view_timer3_elapsed(DocRecord* doc);

// Copies the animated setting into the figure: animations starting (1) or
// stopped (0), timers running or not. 1; 0 for a null document or a
// document without a figure.
int doc_apply_animated(DocRecord* doc);
// 1 while the figure has a text open for editing; 0 otherwise and for a
// null document.
int32_t doc_is_editing_text(DocRecord* doc);

// Moves the current page's view angles along the running view animation to
// the clock value now, easing in and out, and ends the animation once its
// time is up. True when the angles were set; false for a null document or
// without a current page (the animation then ends where it is, since there
// is nothing left for it to turn).
bool doc_advance_view_animation(double now, DocRecord* doc);

// ---- Figure steps of the tick -------------------------------------------------------------

// Steps the animated objects to now; when they moved while no button is
// recorded and the pointer is in the view, the hover follows them. What the
// step answers: 1 moved, 0 not, -1 for a missing figure or a bad state.
int fig_tick_animations(Figure* fig, double now);
// Steps the animations and pulses that scripts started; a move under a
// held pointer runs the hover again. 1 when something was stepped; 0 for a
// missing figure.
int fig_tick_script_animations(double now, Figure* fig);
// True when a timer lies on the current page; false for a missing figure.
bool fig_has_running_timers(Figure* fig);
// Steps the running timers; a change under a held pointer runs the hover
// again. 1 when a value changed; 0 otherwise and for a missing figure.
int fig_tick_timers(double now, Figure* fig);
// Gives every running timer the value. 1; 0 for a missing figure or a
// value that is not a number.
int fig_set_running_timers(Figure* fig, double value);

// A long press with the pointer tool on a dragged piece detaches the piece
// from its group for one hover refresh; a long press on an object starts
// dragging it without a move. 1 when the press was taken so; 0 otherwise
// and for a missing figure.
int fig_long_press_detach(Figure* fig);
int fig_long_press(Figure* fig);
