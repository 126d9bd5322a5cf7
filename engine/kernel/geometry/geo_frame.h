// The process-wide stack of affine coordinate frames.
//
// Objects built inside a coordinate system with unequal units or oblique axes
// are constructed in that system's own coordinates. The computation pushes
// the system's frame, calls the frame-aware plane operations (which convert
// their points into the top frame, compute there and convert back), and pops
// the frame on every way out. With the stack empty everything is in world
// coordinates.
//
// The stack and its suspend flag are unprotected globals: engine work runs on
// the main thread only.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

// One pushed frame, owned by the stack.
struct CoordFrame {
    Vec2 origin;          // world position of the frame's (0, 0)
    Vec2 axis_u;          // world vector of the frame's unit along its first coordinate
    Vec2 axis_v;          // world vector of the frame's unit along its second coordinate
    CoordFrame* previous; // frame below; null at the bottom
};

// Top of the stack, null when empty. Read-only outside geo_frame.cpp: the
// functions below change it, so that frame_world_state follows.
extern CoordFrame* const& frame_stack_top;
// While non-zero, every test for an active frame sees an empty stack. A nested
// call made while converted points are in hand sets it so that those points
// are not converted twice. Read-only: set it through geo_frame_suspend,
// geo_frame_resume or geo_frame_set_suspended.
extern const uint8_t& frame_suspended;

// What the commonest computes ask before they measure, kept in one byte so
// that asking is one load: FRAME_WORLD while no frame is active (the stack
// empty or suspended), FRAME_WORLD_FAST while besides the closed forms are
// allowed (geo_frame_allow_fast). Every function here that pushes, pops,
// suspends or resumes keeps it up to date.
enum : uint8_t { FRAME_WORLD = 1, FRAME_WORLD_FAST = 2 };
extern uint8_t frame_world_state;
// Whether FRAME_WORLD_FAST may be set (1, the default) or never (0): the
// kernel's fast-path switch.
void geo_frame_allow_fast(int on);
// Sets or clears the suspension directly, as geo_frame_suspend and
// geo_frame_resume do in pairs: for callers that restore a state they saved.
void geo_frame_set_suspended(uint8_t on);

// Pushes a copy of the three vectors. 1; 0 for a missing argument or when
// memory runs out (the stack is then unchanged and callers compute in world
// coordinates).
int geo_push_frame(const Vec2* axis_u, const Vec2* axis_v, const Vec2* origin);
// Unlinks and frees the top frame and in every case clears frame_suspended,
// so that a suspension never outlives the frame it was set under. 1 when a
// frame was popped, 0 when the stack was empty.
int geo_pop_frame(void);
// 1 when a frame is pushed and not suspended. Inline: every computation
// asks before it measures.
inline int geo_frame_active(void)
{
    return frame_world_state & FRAME_WORLD ? 0 : 1;
}
// 1 when the top frame's axes are nearly parallel (|det| < 1e-8·|u|·|v|);
// looks at the top frame even while suspended; 0 for an empty stack.
int geo_frame_is_degenerate(void);

// Frame coordinates of a world point relative to the top frame, whether
// suspended or not. 0 (output zeroed) for an empty stack, a degenerate frame
// or a missing argument.
int geo_to_frame(const Vec2* world, Vec2* out);
int geo_to_frame_in_place(Vec2* point);
// World position origin + x·u + y·v of frame coordinates. 0 (output zeroed)
// for an empty stack or a missing argument.
int geo_from_frame(const Vec2* frame_point, Vec2* out);
int geo_from_frame_in_place(Vec2* point);
// Frame components of a world vector (no origin). 0 as geo_to_frame.
int geo_vector_to_frame(const Vec2* world, Vec2* out);
// World vector of frame components: mode 0 uses the frame's axes as they are;
// any other mode uses them normalised to length 1 (direction only).
int geo_vector_from_frame(const Vec2* frame_vector, Vec2* out, int mode);

// Coordinates (a, b) with p − o = a·u + b·v. 0 (output zeroed) for a missing
// argument, a determinant of exactly 0, or |det| < 1e-8·|u|·|v|.
int geo_solve_in_basis(const Vec2* axis_u, const Vec2* axis_v, const Vec2* p, const Vec2* origin,
                       Vec2* out);
// out = origin + a·u + b·v, with (a, b) given as coords. 0 for a missing
// argument.
int geo_from_basis(Vec2* out, const Vec2* axis_v, const Vec2* axis_u, const Vec2* origin,
                   const Vec2* coords);

// Sets frame_suspended and answers what it was, for geo_frame_resume.
uint8_t geo_frame_suspend(void);
// Clears frame_suspended again only when it was clear before the matching
// geo_frame_suspend.
void geo_frame_resume(uint8_t saved);

// Suspends the frame for the life of the guard: geo_frame_suspend when it is
// made, the matching geo_frame_resume on every way out of its scope, so that
// no early return leaves the frame suspended.
struct GeoFrameSuspension {
    GeoFrameSuspension() : saved(geo_frame_suspend()) {}
    ~GeoFrameSuspension() { geo_frame_resume(saved); }
    GeoFrameSuspension(const GeoFrameSuspension&) = delete;
    GeoFrameSuspension& operator=(const GeoFrameSuspension&) = delete;

    uint8_t saved;
};
