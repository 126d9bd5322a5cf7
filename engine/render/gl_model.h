// 3D models placed on the page, the contact shadow under raised objects,
// the meshes of the virtual instruments' hints and the virtual compass,
// whose legs, head and extension are posed from the distance between its
// needle and its pencil.
//
// The pose and the placement of the compass's parts are plain arithmetic
// (gl_compass_pose, gl_compass_parts) and run without a context; the
// drawers need a current OpenGL context.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DrawStyle;
struct ModelPlacement;
struct ModelScene;

// Shadow colour of every contact shadow.
extern const double GL_SHADOW_COLOUR[4];

// Compass dimensions in page units.
extern const double GL_COMPASS_NEEDLE_LEG;   // ℓ₁, needle tip to hinge
extern const double GL_COMPASS_HEAD;         // δ, between the tops of the two legs
extern const double GL_COMPASS_UPPER_LEG;    // ℓ₂, pencil leg above the knee
extern const double GL_COMPASS_FOOT;         // ℓ₃, knee to pencil tip
extern const double GL_COMPASS_MAX_SPREAD;   // widest the legs open
extern const double GL_COMPASS_PART_SCALE;   // every part is drawn at this scale

// How the compass stands. Positions along the spread are pairs (a, h): a
// along the unit direction u from the needle, h up from the page.
struct GlCompassPose {
    Vec3 needle;      // A, on the page
    Vec3 pencil;      // B, on the page at the spread (moved in when the spread is clamped)
    Vec3 direction;   // u
    Vec3 side;        // s = unit (u.y, −u.x, 0), horizontal and across the spread
    double spread;    // v = |B − A|, at most GL_COMPASS_MAX_SPREAD
    double hinge[2];  // H, top of the needle leg
    double top[2];    // T, top of the pencil leg
    double knee[2];   // K, knee of the pencil leg
    int32_t step;     // 1 closed, 2 symmetric legs, 3 bent knee, 4 stretched
    int32_t extension;  // 1 when the extension is drawn between knee and head
};

// The pose of the compass from needle (ax, ay) to pencil (bx, by), both on
// the page. When they coincide the direction is the first column of the
// stored camera projection. 1 with out written; 0 for a null out or a
// coordinate that is not finite (out untouched).
int gl_compass_pose(double ax, double ay, double bx, double by, GlCompassPose* out);

// The point (a, h) of a pose in page space: A + a·u + h·(0, 0, 1).
Vec3 gl_compass_point(const GlCompassPose* pose, const double* ah);

// One group of compass meshes drawn in one local frame: translate to the
// origin, multiply by the basis (local x, y, z along axis_x, axis_y,
// axis_z), scale, draw the listed meshes.
struct GlCompassPart {
    Vec3 origin;
    Vec3 axis_x, axis_y, axis_z;
    double scale[3];
    int32_t meshes[5];
    int32_t mesh_count;
};

// The parts of a pose in drawing order (needle leg, pencil foot, pencil
// leg's upper part, head, then the extension when the pose has one) into
// out[5]. The count written; 0 for a null argument.
int32_t gl_compass_parts(const GlCompassPose* pose, GlCompassPart* out);

// ---- OpenGL drawers -----------------------------------------------------------------------------
// These need a current context.

// 1 when a mapping of this orientation keeps the meshes' counterclockwise
// faces counterclockwise on the screen, 0 when it mirrors them: the sign of
// det(projection) × det(modelview), both column-major 4×4 as OpenGL gives
// them. Plain arithmetic; 1 for a null argument.
int gl_model_keeps_winding(const double* projection, const double* modelview);

// Places the scene on the placement (its frame of the model placement at
// the depth) and draws every mesh, grown by growth along its normals, in the
// current colour, with normal rescaling on and the front faces set from the
// orientation of the mapping, so that no model shows its inside. Nothing
// for a null argument.
void gl_draw_model(const ModelPlacement* placement, double depth, double growth, const ModelScene* scene);

// Slot 31: a 3D model in the current pass (the model-not-found scene when
// scene is null; nothing when that is not loaded either). Pass 1: the
// contact shadow under its footprint with bit 0x400, then the model opaque
// unless a bit of 0x9843A3 is set; pass 2 its halo shell when emphasised;
// pass 3 translucent or highlighted. Nothing for a null placement or style.
void gl_draw_model3d(const ModelScene* scene, const ModelPlacement* placement, double depth,
                     const DrawStyle* style);

// The contact-shadow scene in the shadow colour, queued as translucent
// triangles on the frame (centre, axes); nothing when the frame's shadow
// flag is clear or the scene is not loaded.
void gl_draw_shadow(const Vec3* centre, const Vec3* axis_x, const Vec3* axis_y, const Vec3* axis_z);

// The contact shadow under the bounding box of the points (count doubles,
// x and y pairs; values that are not finite are passed over): centre at its
// middle on the page, half axes (half width + 5, 0, 0), (0, half height +
// 5, 0) and (0, 0, 5), drawn as gl_draw_shadow draws. Nothing without a
// finite point.
void gl_draw_outline_shadow(int32_t count, const double* points);

// Every face of every mesh of the scene queued as a translucent triangle
// (insertion class 3) in the current colour: vertex v at origin + v.x·X +
// v.y·Y + v.z·Z, normal n along n.x·X̂ + n.y·Ŷ + n.z·Ẑ. A mesh whose normal
// count differs from its vertex count is lit by its face normals; faces
// with an index outside the vertices are skipped. Nothing for a null
// argument.
void gl_draw_mesh_translucent(const ModelScene* scene, const Vec3* origin, const Vec3* axis_x,
                              const Vec3* axis_y, const Vec3* axis_z);

// Slot 32: in pass 1 only, with every argument given and a tag that equals
// "virtual_compass_pick_center" or "virtual_compass_pick_circle" over its
// full length with the terminator (tag_length counts the terminator): the
// opaque preset of the style, then the compass in white, closed on the
// needle (parameters 0, 1) or from the needle to the pencil (parameters
// 2, 3). Nothing otherwise.
void gl_draw_compass_hint(const char* tag, int32_t tag_length, const double* parameters, const DrawStyle* style);

// Slot 32 as the render pass fills it: the key code of the pick in
// flags[0] (render/instrument_keys.h) and count doubles of points, the
// needle first and the pencil after it when count is 4 or more. Turns them
// into gl_draw_compass_hint's tag and four parameters (a lone needle stands
// for the pencil too). Nothing for a missing argument or fewer than two
// doubles.
void gl_draw_compass_hint_slot(const int32_t* flags, int32_t count, const double* points, const DrawStyle* style);

// The compasses scene posed from the needle to the pencil and drawn in the
// style's fill colour with growth 0; nothing without a style or the scene.
void gl_pose_compass(const DrawStyle* style, double needle_x, double needle_y, double pencil_x, double pencil_y);
