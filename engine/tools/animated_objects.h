// Animated points: the points that carry the animate bit travel along the
// object they lie on at their own speed, turning back at the ends, one step
// on every document tick.
//
// Each animated point keeps its motion in the animation record of its view
// state (kernel/object_state.h): value_a is the speed in path units per
// second, value_b the document clock (milliseconds) of its last step,
// word_b the direction (1 backwards) and word_c the restart flag, set while
// the point waits to take the clock again before it moves.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// Animation states of a figure (Figure::animation_state).
enum AnimationState : int32_t {
    ANIMATION_STOPPED = 0,
    ANIMATION_STARTING = 1,
    ANIMATION_RUNNING = 2,
    ANIMATION_PAUSED = 3,
};

// One step of an animated point: the signed path length to travel, and
// what the step did.
struct AnimateStep {
    double step;      // path units; negative walks backwards
    int32_t moved;    // out: 1 when the point's position changed
    int32_t turned;   // out: 1 when the point reached an end of its path
};

// Moves a point on an object (line, ray, segment, circle, arc, polygon)
// along its carrier by the record's step, stopping at an end of a bounded
// carrier; when it moved, it is marked changed and its container follows.
// 1 with moved and turned filled in; 0 (moved and turned 0) for a missing
// argument, a step that is not finite, a point that has no path to travel
// (free points, points in regions, other kinds) or a carrier that is not
// defined.
int obj_animate_point_step(FigObject* point, AnimateStep* record);

// Advances every animated object of the figure to the clock value now
// (milliseconds). -1 for a missing figure or an animation state outside 0
// to 3; 0 when stopped or paused, or when nothing moved; 1 when at least
// one object moved. A starting or running figure is running afterwards.
int fig_animate_step(Figure* fig, double now);

// Moves the clock of every animated object's last step by offset
// milliseconds, so that a document clock that was set back measures the
// next step from the new time without a jump. 1; 0 for a missing figure or
// an offset that is not finite.
int fig_shift_animation_clock(Figure* fig, double offset);
