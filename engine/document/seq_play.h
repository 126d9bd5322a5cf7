// Playing a recorded sequence: pressing a sequence's button loads it and
// brings its area to where the recording began; each tick then replays the
// current input with a virtual pointer that glides, hovers, presses, drags,
// holds and releases through the figure's own pointer handlers, and then
// imposes the recorded values. The document tick drives it; nothing here
// keeps a timer of its own.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DocRecord;
struct Figure;
struct FigObject;
struct StageRecord;

enum SeqPlayState : int32_t {
    SEQ_PLAY_STOPPED = 0,
    SEQ_PLAY_READY = 1,
    SEQ_PLAY_PLAYING = 2,
    SEQ_PLAY_PAUSED = 3,
    SEQ_PLAY_FINISHED = 4,
};

enum SeqPlayRequest : int32_t {
    SEQ_REQUEST_STOP = 0,
    SEQ_REQUEST_LOAD = 1,
    SEQ_REQUEST_PLAY = 2,
    SEQ_REQUEST_PAUSE = 3,
    SEQ_REQUEST_FINISH = 4,
};

// Milliseconds of the pointer's moves.
constexpr double SEQ_GLIDE_MS = 1200.0;
constexpr double SEQ_HOLD_MS = 800.0;
constexpr double SEQ_WAIT_MS = 400.0;

// The figure's play state; 0 without a sequence block or figure.
int32_t seq_play_state(const Figure* fig);
// The sequence object with that number among the figure's objects, or null
// (also for a number 0 or a null figure).
FigObject* seq_find_sequence_object(Figure* fig, int32_t number);
// Loads the sequence object for playing: its stages, its area, the figure
// as it stands (to come back to), play state 1. 1; 0 for a null argument,
// an object that is no sequence, unreadable XML or a failed snapshot (the
// caller then unloads).
int seq_play_object(Figure* fig, FigObject* sequence);
// A request for the sequence with that number: 0 stop (presses its button,
// which unloads with restore), 1 load, 2 play, 3 pause, 4 finish. 1; 0 when
// no sequence object has that number, no sequence is loaded or a snapshot
// fails.
int seq_control(Figure* fig, int32_t request, int32_t number);
// One step of playback at now (ms): 1 when something changed, 0 when
// nothing did, -1 for an invalid state or cursor. 0 for a null figure, no
// block or a non-finite clock.
int seq_tick(Figure* fig, double now);
// Ends playing; with restore the figure comes back to what it was before
// the sequence was pressed. 1 (also when nothing was played); 0 for null.
int seq_unload(Figure* fig, int restore);
// fresh: binds and prepares the first stage after loading (play state 3);
// not fresh: brings the figure back to its state when play was pressed
// from the start, else after preparation. 1; 0 without a played sequence
// or on a failure (playback then stopped and unloaded).
int seq_prepare(Figure* fig, int fresh);
// Installs the stages (ownership taken, the previous ones freed) and
// resets the cursors. Nothing without a block (the stages are then freed).
void seq_set_stages(Figure* fig, StageRecord* stages, int32_t count);
// Reports the state to the document's play-state hook, with the message
// key (may be null). 1; 0 without a played sequence or document.
int seq_notify_state(Figure* fig, const char* message);
// Whether the current input is the last of its stage; false without one.
bool seq_at_last_input(const Figure* fig);
// The virtual pointer in world units: 1 with it while a sequence is
// loaded; 0 otherwise (outputs untouched).
int seq_pointer_position(const Figure* fig, double* x, double* y);

// The angle of a turning glide at ease e (1 at the start, 0 on arrival)
// from one angle to another (radians), turning the short way round: 350°
// to 10° passes through 0°.
double seq_turning_angle(double from, double to, double e);
// The virtual compass as the replay sees it, only while the current tool is
// the compass and the tool shows it open between a centre and a distinct
// pencil: the centre, the radius, and the pencil's angle at the centre
// (radians). The pencil is the one the compass showed when first read in
// the current input, so a sweep turns from where it began. 1 with the
// outputs; 0 otherwise (outputs untouched).
int seq_compass_state(Figure* fig, Vec2* centre, double* radius, double* angle);
// The end angle and the start angle of a compass sweep by dangle from the
// pencil's angle, the start taken a turn back (dangle > 0) or on
// (dangle < 0) when it lies beyond the end.
void seq_compass_sweep(double pencil, double dangle, double* start, double* end);

// The document's playback step: seq_tick while the play state is 1 or 2.
// 1 when it changed something (dirty 0x5 raised; *fast set while playing).
int doc_tick_playback(DocRecord* doc, double now, int32_t* fast);
