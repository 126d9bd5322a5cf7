// The animations that scripts and the release start on a figure's objects:
// moves that glide an object to a place, appearances, pulses and fades.
// Moves change positions directly; the others drive the phases of the
// object's view state, which the drawing turns into effects. The document
// tick advances them with its clock in milliseconds.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

enum AnimationKind : int32_t {
    ANIM_MOVE = 1,
    ANIM_APPEAR = 5,
    ANIM_PULSE = 6,
    ANIM_FADE_IN = 7,
    ANIM_FADE_OUT = 8,
};

// The fields a gliding step reads come first, so that a tick over many
// glides reads little more than them.
struct AnimationEntry {
    int32_t kind;         // AnimationKind
    int32_t active;       // 0: free for reuse, removed at the next compaction
    int32_t first_tick;   // 1 until the first tick has recorded the clock
    // Kept by the ticks of a move: where the object stood when its heading
    // was taken or the last step put it, the unit direction to the goal, the
    // distance left and the goal itself. They hold only while heading_known
    // is 1; a new entry starts at 0.
    int32_t heading_known;
    FigObject* object;
    double time;          // ms: last step (moves, appearance) or start of the period (pulses, fades)
    double speed;         // figure units per second (moves)
    FigObject* reference;
    double remaining;
    Vec2 placed;
    Vec2 heading;
    Vec2 heading_goal;
    Vec2 target;          // moves; relative to the reference object when there is one
    int32_t steps;        // appearance steps taken
    int32_t repetitions;  // periods of a pulse; 1 for fades
    double duration;      // ms of one period (pulses) or of the fade
};

// The view-state fields the animations drive.
struct AnimationPhases {
    int32_t appearing;
    double appearance;  // 0 to 1
    int32_t blinking;
    double blink;       // 0 to 1
    int32_t periods;    // completed periods
    int32_t running;
    int32_t fading;     // 1 for fades, 0 for pulses
};

// Starts the entry, replacing a running one of the same object and kind.
// Refused (0, nothing changed): a null figure or object, another kind, a
// move without speed, a pulse without duration or repetitions, a fade
// without duration, or no memory. 1 when started; an appearance, pulse or
// fade of a net, a solid drawn as a mesh or a table starts for each of its
// facets or cells too.
int act_start_animation(Figure* fig, const AnimationEntry* entry);
// Stops every entry of the object (as object or reference), and those of
// its facets or cells: true when one was stopped.
bool act_stop_object_animations(Figure* fig, FigObject* obj);
// True when an active entry names the object.
bool anim_object_is_animated(Figure* fig, FigObject* obj);
// True when some entry is active.
bool anim_any_active(Figure* fig);
// Advances every active entry to now: 1 while something animates, 0 when
// nothing does, -1 for a null figure. *moved (when given) tells whether a
// move changed a position.
int anim_tick(Figure* fig, int32_t* moved, double now);
// Completes the object's moves at once, on their targets: 1; 0 for a
// missing argument.
int anim_finish_moves(FigObject* obj, Figure* fig);
// Frees the table and clears the phases of every object it named.
void anim_clear_all(Figure* fig);
// The phases of the object's view state; all zero without one.
AnimationPhases anim_phases(const FigObject* obj);

// The position of an object that has one of its own (a point, button,
// text, question, table, chart, slider or container): 1, else 0.
int anim_get_position(FigObject* obj, Vec2* out);
// Places such an object: 1, else 0.
int anim_set_position(FigObject* obj, const Vec2* at);
