/*
 * Converts points and vectors between world coordinates and those of the frame on top of a linked
 * stack. Pushing, popping, suspending and switching the fast path recompute one cached byte, which
 * the inline activity test reads. The conversions follow the top pointer alone, so they still work
 * while the frame is suspended. Entering a frame solves a 2×2 system, which nearly parallel axes
 * make fail; leaving it only adds up multiples of the axes.
 */
#include "kernel/geometry/geo_frame.h"

#include <cmath>
#include <new>

#include "kernel/geometry/geo_plane.h"

namespace {

CoordFrame* stack_top = nullptr;
uint8_t suspended = 0;
uint8_t fast_allowed = 1;

void refresh_world_state()
{
    const bool world = !stack_top || suspended;
    // Gives 3 or 1 in world coordinates and 0 under an active frame, so the fast bit never appears
    // without the world bit.
    frame_world_state = world ? static_cast<uint8_t>(FRAME_WORLD | (fast_allowed ? FRAME_WORLD_FAST : 0)) : 0;
}

} // namespace

CoordFrame* const& frame_stack_top = stack_top;
const uint8_t& frame_suspended = suspended;
// Must equal what refresh_world_state computes for an empty stack, because nothing calls it before
// the first change.
uint8_t frame_world_state = FRAME_WORLD | FRAME_WORLD_FAST;

namespace {

const double kParallelTolerance = 1e-8;

void zero(Vec2* out)
{
    if (out)
        *out = Vec2{0.0, 0.0};
}

// The parallelism test compares the determinant with the product of the axis
// lengths, so it does not depend on the units of the frame.
bool axes_nearly_parallel(const Vec2& u, const Vec2& v, double det)
{
    double lu = 0.0, lv = 0.0;
    geo_vector_length(&u, &lu);
    geo_vector_length(&v, &lv);
    return std::fabs(det) < kParallelTolerance * lu * lv;
}

} // namespace

int geo_push_frame(const Vec2* axis_u, const Vec2* axis_v, const Vec2* origin)
{
    if (!axis_u || !axis_v || !origin)
        return 0;
    CoordFrame* frame = new (std::nothrow) CoordFrame;
    if (!frame)
        return 0;
    frame->origin = *origin;
    frame->axis_u = *axis_u;
    frame->axis_v = *axis_v;
    frame->previous = stack_top;
    stack_top = frame;
    refresh_world_state();
    return 1;
}

int geo_pop_frame(void)
{
    suspended = 0;
    CoordFrame* top = stack_top;
    if (!top) {
        refresh_world_state();
        return 0;
    }
    stack_top = top->previous;
    delete top;
    refresh_world_state();
    return 1;
}

void geo_frame_allow_fast(int on)
{
    fast_allowed = on ? 1 : 0;
    refresh_world_state();
}

void geo_frame_set_suspended(uint8_t on)
{
    suspended = on ? 1 : 0;
    refresh_world_state();
}


int geo_frame_is_degenerate(void)
{
    const CoordFrame* f = stack_top;
    if (!f)
        return 0;
    double det = f->axis_u.x * f->axis_v.y - f->axis_u.y * f->axis_v.x;
    return axes_nearly_parallel(f->axis_u, f->axis_v, det) ? 1 : 0;
}

int geo_solve_in_basis(const Vec2* axis_u, const Vec2* axis_v, const Vec2* p, const Vec2* origin,
                       Vec2* out)
{
    // Clears out before any input is read, so out must not share storage with p; geo_to_frame
    // copies its point for this reason.
    zero(out);
    if (!axis_u || !axis_v || !p || !origin || !out)
        return 0;
    const Vec2& u = *axis_u;
    const Vec2& v = *axis_v;
    double det = u.x * v.y - v.x * u.y;
    // A zero axis makes both sides of the strict parallelism test 0 and passes it, so the exact
    // zero is caught separately before the division.
    if (det == 0.0 || axes_nearly_parallel(u, v, det))
        return 0;
    double dx = p->x - origin->x;
    double dy = p->y - origin->y;
    // Cramer's rule: u = (2, 0), v = (1, 1), origin (0, 0) and p = (5, 1) give det = 2 and the
    // coordinates (2, 1).
    out->x = (dx * v.y - dy * v.x) / det;
    out->y = (dy * u.x - dx * u.y) / det;
    return 1;
}

int geo_from_basis(Vec2* out, const Vec2* axis_v, const Vec2* axis_u, const Vec2* origin,
                   const Vec2* coords)
{
    if (!out || !axis_v || !axis_u || !origin || !coords)
        return 0;
    Vec2 r;
    r.x = origin->x + coords->x * axis_u->x + coords->y * axis_v->x;
    r.y = origin->y + coords->x * axis_u->y + coords->y * axis_v->y;
    *out = r;
    return 1;
}

int geo_to_frame(const Vec2* world, Vec2* out)
{
    const CoordFrame* f = stack_top;
    if (!f || !world || !out) {
        zero(out);
        return 0;
    }
    Vec2 p = *world; // out may alias world
    return geo_solve_in_basis(&f->axis_u, &f->axis_v, &p, &f->origin, out);
}

int geo_to_frame_in_place(Vec2* point)
{
    // Input and output are one object, so a failed conversion overwrites the point with (0, 0).
    return geo_to_frame(point, point);
}

int geo_from_frame(const Vec2* frame_point, Vec2* out)
{
    const CoordFrame* f = stack_top;
    if (!f || !frame_point || !out) {
        zero(out);
        return 0;
    }
    Vec2 p = *frame_point;
    return geo_from_basis(out, &f->axis_v, &f->axis_u, &f->origin, &p);
}

int geo_from_frame_in_place(Vec2* point)
{
    return geo_from_frame(point, point);
}

int geo_vector_to_frame(const Vec2* world, Vec2* out)
{
    const CoordFrame* f = stack_top;
    if (!f || !world || !out) {
        zero(out);
        return 0;
    }
    Vec2 p = *world;
    // A vector has no position, so the frame's origin must not be subtracted.
    const Vec2 none{0.0, 0.0};
    return geo_solve_in_basis(&f->axis_u, &f->axis_v, &p, &none, out);
}

int geo_vector_from_frame(const Vec2* frame_vector, Vec2* out, int mode)
{
    const CoordFrame* f = stack_top;
    if (!f || !frame_vector || !out) {
        zero(out);
        return 0;
    }
    Vec2 u = f->axis_u;
    Vec2 v = f->axis_v;
    if (mode != 0) {
        geo_normalize(&u);
        geo_normalize(&v);
    }
    // Copied because out may be the input itself, as in geo_bisector_direction.
    Vec2 c = *frame_vector;
    out->x = c.x * u.x + c.y * v.x;
    out->y = c.x * u.y + c.y * v.y;
    return 1;
}

uint8_t geo_frame_suspend(void)
{
    uint8_t saved = suspended;
    geo_frame_set_suspended(1);
    return saved;
}

void geo_frame_resume(uint8_t saved)
{
    // In nested pairs the inner call saved 1 and leaves the flag set; the outermost saved 0 and
    // clears it.
    if (!saved)
        geo_frame_set_suspended(0);
}
