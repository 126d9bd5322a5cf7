// 3D model scenes: triangle meshes with materials, textures and a preview
// image, kept as scene XML inside documents and in the built-in resources,
// parsed into these records on first use.
//
// A scene maps onto a model placed on the page through a frame built from
// the placement's corners (corners 0, 2 and 3) and the model's depth
// perpendicular to the page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct StrBuf;

struct ModelTexture {
    uint32_t gl_name;     // OpenGL texture, filled when the drawing side uploads the image
    char* file_name;      // owned; set by the 3DS reader only
    unsigned char* bytes; // owned; the encoded image file
    int32_t size;         // length of bytes
};

struct ModelMaterial {
    char* name;            // owned; 3DS only
    ModelTexture* texture; // one of the scene's textures, or null
    uint8_t shininess;
    double ambient[3];     // drawn as the object's colour
    double diffuse[3];
    double specular[3];
};

struct ModelObject {
    char* name;        // owned; set by the 3DS reader
    double bounds[6];  // min x, max x, min y, max y, min z, max z
    uint32_t vertex_count;
    uint32_t normal_count;
    uint32_t uv_count;
    uint32_t triangle_count;
    double* vertices;  // three doubles a vertex
    double* normals;   // three doubles a normal, one per vertex
    double* uvs;       // two doubles a vertex, or null
    int32_t* triangles; // three vertex indices a triangle
    ModelMaterial* material; // one of the scene's materials, or null
};

struct ModelScene {
    double bounds[6];  // union of the objects' bounds
    uint32_t object_count;
    uint32_t material_count;
    uint32_t texture_count;
    ModelObject* objects;
    ModelMaterial* materials;
    ModelTexture* textures;
    int32_t preview_size;
    unsigned char* preview; // owned; an encoded image
};

// Four corners of a model's rectangle in the page plane, corner 0 to 3.
struct ModelPlacement {
    double corners[4][2];
};

// A new scene parsed from scene XML, its bounds computed; null when memory
// runs out or no parser can be made. A malformed text gives what was read
// before the fault. What the text announces is bounded: a count is cut to
// the items the rest of the text could hold, a material, object, texture or
// index outside the counts read before it is dropped, a triangle with an
// index outside its object's vertices is dropped, and base64 never fills
// past the size its element announced. A second `materials`, `textures` or
// `objects` list is ignored.
ModelScene* scene_read(const char* text, size_t length);
// Appends the scene XML of scene. False when memory runs out or an argument
// is missing.
bool scene_write(StrBuf* buffer, const ModelScene* scene);
// Frees the scene and everything it owns; null is allowed.
void scene_free(ModelScene* scene);
// Recomputes every object's bounds and the scene's union of them. An object
// without vertices, and a scene without objects, keep inverted bounds
// (minimum +FLT_MAX, maximum -FLT_MAX).
void scene_compute_bounds(ModelScene* scene);
// Maximum minus minimum on x, y and z; all 0 for no scene.
void scene_extent(const ModelScene* scene, double* width, double* height, double* depth);
// The affine frame that maps scene point p onto origin + p.x·x + p.y·y + p.z·z,
// the bounding box filling the placement and the depth. An extent that is 0
// (a flat model) or not positive and finite counts as 1; a null scene is
// framed as the unit cube. Nothing is written when an output or the
// placement is missing.
void scene_frame(const ModelPlacement* placement, Vec3* origin, double depth, Vec3* axis_x, Vec3* axis_y,
                 Vec3* axis_z, const ModelScene* scene);
// The box around a placed model used for its selection halo: its centre and
// half-axes.
void scene_halo_frame(const ModelPlacement* placement, double depth, Vec3* centre, Vec3* axis_z, Vec3* axis_y,
                      Vec3* axis_x);
// Replaces point by its coordinates in the frame of the three axes; no
// change when they are linearly dependent or an argument is missing.
void frame_solve(Vec3* point, const Vec3* axis_z, const Vec3* axis_y, const Vec3* axis_x);
// 1 with *parameter in (0, 1) at the first hit of the segment first→second on
// the placed scene (the model-not-found scene when scene is null), 0 for no
// hit (also for a missing point or placement). Faces turned against the
// segment are never hit; a triangle with an index outside its object's
// vertices is skipped.
int scene_pick(const ModelScene* scene, const Vec3* first, double* parameter, double depth, const Vec3* second,
               const ModelPlacement* placement);
// Draws one mesh in the current modelview, grown along its normals by growth
// in unscaled units (0: as is). colour is red, green, blue, alpha. Normals
// and texture coordinates are drawn only when there is one per vertex, and
// triangles with an index outside the vertices are skipped. Nothing for a
// missing object or colour.
void scene_draw_object(double growth, const double colour[4], ModelObject* object);
// True when the object has one normal (texture coordinate pair) per vertex:
// only then may its normals (coordinates) be drawn beside its vertices.
bool scene_object_has_normals(const ModelObject* object);
bool scene_object_has_uvs(const ModelObject* object);
