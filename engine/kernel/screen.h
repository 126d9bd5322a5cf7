// The figure's screen transform: conversions between view pixels and world
// units, the ground point under the pointer and projections when the page is
// shown in 3D, the snapping of dragged angles and positions, and the page
// rectangle.
//
// Screen x = zoom · x · px_per_unit_x + screen_origin_x; screen y the same
// with px_per_unit_y, subtracted from the origin when y_down is set. A figure
// whose scale (zoom times pixels per unit) is 0 or not finite has no inverse:
// the conversions to world units then answer 0.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;

// One screen coordinate to world units; any axis other than 'x' is y. 1; 0
// with *out = 0 for a missing figure or a figure without scale.
int fig_screen_to_world(Figure* fig, double* out, char axis, double screen);
int fig_screen_to_world_int(char axis, double* out, Figure* fig, int32_t screen);
// One world coordinate to screen pixels. 1; 0 with *out = 0 for a missing
// figure.
int fig_world_to_screen(Figure* fig, double* out, char axis, double world);
// Both coordinates at once.
int fig_screen_point_to_world(double x, double y, Figure* fig, Vec2* out);
int fig_world_point_to_screen(double x, double y, Figure* fig, Vec2* out);
// The world length of a number of pixels along x.
int fig_pixels_to_length(double* out, Figure* fig, int32_t pixels);
// The page rectangle, or the default page (−10.476 … 10.502 by −7.434 …
// 7.407) while all four values of the figure's are 0.
int fig_get_page_rect(double* x_min, double* x_max, double* y_min, double* y_max, Figure* fig);

// The screen position of the ground point (height 0) under the pointer: the
// pointer itself in 2D; in 3D the crossing of the view ray from the host's
// unproject_ray with the ground, mapped by the 2D transform. With record set
// the view ray is kept in last_ray_near/last_ray_far (zeroed in 2D). The
// pointer's own world position goes to last_pointer_x/y. 0 in 3D when the
// host gives no ray or the ray runs parallel to the ground (nothing changes).
int fig_pointer_to_plane(double* out_x, double screen_x, double screen_y, int record, Figure* fig,
                         double* out_y);
// The world position of the ground point under the pointer position, as
// the pointer handlers take it: through fig_pointer_to_plane, or the
// position as it stands when that gives none (no ray from the host). The
// recorded pointer and ray stay as they were. 1; 0 for a missing argument
// or a figure without scale (*out then 0, 0).
int fig_pointer_to_ground(Figure* fig, double screen_x, double screen_y, Vec2* out);
// In 3D, the world position where the ground point appears (in place);
// unchanged in 2D. 0 when the host's projection is missing or fails.
int fig_project_point(Vec2* point, Figure* fig);
// In 3D, where the point at the given height appears, to whole pixels; the
// output is left unchanged in 2D. 0 when the projection is missing, fails or
// lands outside the range of pixel positions.
int fig_project_point3(double x, double y, double height, Vec2* out, Figure* fig);
// The host's two view values in 3D (0 when missing or failed), both 0 in 2D.
// Either output may be null.
int fig_get_view_params(Figure* fig, double* first, double* second);

// With bit 0 of flags, rounds the angle to a multiple of 15 degrees: 1.
// Otherwise 0 and unchanged.
int fig_snap_angle_15(double* angle, Figure* fig, int flags);
// When bit 0 of flags or the figure's snap_to_grid is set and snapping is not
// disabled, rounds the point to the grid step (0.5 when the step is ≤ 0): 1.
// Otherwise 0 and unchanged.
int fig_snap_to_grid_step(Figure* fig, Vec2* point, int flags);
