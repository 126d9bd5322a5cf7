// The renderer's view state: the camera that tilts and turns the page sheet,
// the matrices made from it, the conversions between page coordinates,
// window pixels and the kernel's view pixels, the light table and the start
// of a frame.
//
// Page units are pixels at zoom 1; the page lies in the plane z = 0 with z
// towards the viewer. Matrices are row-major (element (r, c) is entry
// 4r + c; 3r + c for 3×3 blocks) and act on column vectors; they are
// transposed only when handed to OpenGL.
//
// Functions whose names end in "_load", gl_set_camera, gl_begin_frame,
// gl_setup_lights and gl_halo_wash speak OpenGL and need a current context;
// everything else is plain arithmetic on the state and runs without one.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct PageFrame;

struct GlView {
    double azimuth;    // radians
    double elevation;  // radians; π/2 looks straight down on the page
    double azimuth_degrees, elevation_degrees;  // as the host gave them
    double zoom;       // page units to pixels
    double inverse_zoom;
    double page_width, page_height;
    double margin_left, margin_top, margin_right, margin_bottom;  // pixels
    double scroll_x, scroll_y;
    double viewport_width, viewport_height;
    double projection[16];
    double modelview[16];
    double combined[16];          // projection × modelview
    double inverse_combined[16];  // identity while the combined matrix is singular
    double normal[9];             // inverse(modelview₃) × inverse(projection₃)
    double viewport[4];           // 0, 0, width, height
    float pulse_phase;
    uint8_t shadow;
    // Set when something drawn since the frame began follows the pulse
    // phase, so that the frame changes with the time alone.
    uint8_t pulse_phase_used;
};

// One OpenGL light as the light description gives it.
struct GlLight {
    int32_t enabled;
    int32_t camera_relative;  // 1: placed from the camera
    int32_t positional;
    double position[3];
    double direction[3];
    uint8_t ambient[3], diffuse[3], specular[3];
    double attenuation[3];  // constant, linear, quadratic
};

struct GlLightTable {
    GlLight lights[8];
    uint8_t material_specular[3];
    int32_t shininess;
};

// ---- Matrix library ---------------------------------------------------------------------------
// Every matrix argument may alias the output.

// out = other × m. Answers out; null when an argument is missing.
double* mat4_mul(double* out, const double* other, const double* m);
// The point p = (x, y, z) becomes M·(x, y, z, 1) divided by its fourth
// component. 1; 0 with p unchanged when an argument is missing or the fourth
// component is 0.
int mat4_transform_point(const double* m, double* p);
// The cofactor inverse of m into out. 1; 0 with out unchanged when an
// argument is missing or the determinant is 0 or not finite.
int mat4_invert(double* out, const double* m);
// mv = mv × R, R the rotation by the angle in degrees about the axis
// (x, y, z) (Rodrigues' formula; the axis is taken as given, so callers pass
// a unit axis). Answers mv; null when it is missing.
double* camera_rotate(double* mv, double angle_degrees, double x, double y, double z);
// mv = mv × T(x, y, z). Answers mv; null when it is missing.
double* camera_translate(double* mv, double x, double y, double z);
// p = p × S(x, y, z). Answers p; null when it is missing.
double* camera_scale(double* p, double x, double y, double z);
// Inverts the 3×3 matrix in place. 1; 0 with m unchanged when it is missing
// or its determinant is 0 or not finite.
int mat3_invert(double* m);
// The upper-left 3×3 block of m4 into out3. Answers out3; null when an
// argument is missing.
double* mat3_from_mat4(double* out3, const double* m4);
// out = a × b (3×3). Answers out; null when an argument is missing.
double* mat3_mul_normal(double* out, const double* a, const double* b);
// v = nᵀ·v. Answers v; null when an argument is missing.
double* mat3_apply_transposed(const double* n, double* v);

// ---- View state -------------------------------------------------------------------------------

// The process-wide view state (zoom 1 and identity matrices before the first
// camera). Never null.
GlView* gl_view(void);
// The process-wide light table, every light off until the light description
// fills it. Never null.
GlLightTable* gl_light_table(void);

// The perspective strength for an elevation in degrees: 0.0005, falling
// linearly to 0 between 60° and 90° when the flag is set (0 from 90° on).
double gl_camera_perspective(double elevation_degrees, int perspective);
// The eye distance for a perspective strength: 0.5 / strength, or 10000 when
// the strength is 0.
double gl_camera_eye_distance(double strength);

// Stores the camera in the view state and rebuilds every matrix, without
// touching OpenGL. 1; 0 with the state unchanged when a viewport side or
// the zoom is 0 or not finite.
int gl_camera_store(double viewport_width, double viewport_height, double page_width,
                    double page_height, double margin_left, double margin_top, double margin_right,
                    double margin_bottom, double elevation_degrees, double azimuth_degrees,
                    double zoom, int perspective);
// Loads the stored modelview and projection into OpenGL and sets the
// viewport. Needs a current context. Always 1.
int gl_camera_load(void);
// gl_camera_store, then gl_camera_load when it succeeded: what the store
// answers.
int gl_set_camera(double viewport_width, double viewport_height, double page_width,
                  double page_height, double margin_left, double margin_top, double margin_right,
                  double margin_bottom, double elevation_degrees, double azimuth_degrees,
                  double zoom, int perspective);

// 1 when the stored camera looks straight down on an upright page (elevation
// exactly 90°, azimuth 0 or within 0.01 rad of π), else 0.
int gl_view_is_flat(void);
// The matrices of the flat overlay: modelview T(−scrollX, −scrollY, 0) ×
// S(zoom, zoom, 1) and projection S(2/vw, −2/vh, 1). 1; 0 when an output
// is missing.
int gl_overlay_matrices(double* modelview, double* projection);

// ---- Conversions ------------------------------------------------------------------------------

// Where a page point is drawn as a flat screen-aligned mark with an identity
// modelview and the current projection of the current pass. 1; 0 when out is
// missing or the projection divides by 0 (out unchanged).
int gl_page_to_screen(const Vec2* page, Vec2* out);
// The point through the combined matrix, in normalised device coordinates.
// 1; 0 when an argument is missing or the point lies in the eye plane.
int gl_project_point(const Vec3* point, Vec3* out);
// The window point (x, y, depth) back through the inverse combined matrix.
// 1; 0 when out is missing or the result lies at infinity.
int gl_unproject(double x, double y, double depth, Vec3* out);
// The kernel's view pixels of a page point lifted by z. 1 with both outputs
// written; 0, outputs untouched, for a missing argument or a point that does
// not project.
int gl_project_to_view(Figure* fig, double* out_x, double* out_y, double x, double y, double z);
// The figure-unit ray under a view pixel (y counted up from the bottom of
// the figure's view), at the far and near planes. 1 with both written; 0,
// nothing written, for a missing argument, a figure without scale, or a
// camera that cannot be inverted.
int gl_pick_ray(double x, double y, Figure* fig, Vec3* out_far, Vec3* out_near);

// ---- Frame ------------------------------------------------------------------------------------

// Keeps the pulse phase and the shadow flag of the frame and sets the pass
// to 0, without touching OpenGL. Always 1.
int gl_frame_store(float pulse_phase, uint8_t shadow);
// gl_frame_store with the frame's pulse phase and shadow flag, then the
// frame's OpenGL state: scissor and texturing off, depth writes on, depth
// and stencil cleared, multisampling on, the lights. Needs a current
// context. 1; 0 without a frame (nothing changes).
int gl_begin_frame(const PageFrame* frame);
// Where a light stands this frame, as OpenGL takes it (x, y, z, w): from
// the stored camera when it is camera relative (the centre of the near plane
// when positional, else the unit line of sight towards the viewer), else its
// stored position (w = 1) or its negated direction (w = 0). 1; 0 when an
// argument is missing.
int gl_light_position(const GlLight* light, double* out);
// Lighting from the light table and the stored camera. Needs a current
// context. Always 1.
int gl_setup_lights(void);
// Paints every pixel that still holds stencil 2 in highlight blue (alpha
// 0.4). Needs a current context. Always 1.
int gl_halo_wash(void);
