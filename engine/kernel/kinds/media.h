// Media (kinds 60-62 and the macro instance 100): an image or other
// resource of the document's media store shown over four corner points.
// A free medium is centred on a stored position, an attached one takes its
// corners from its single parent (a point, a segment, a polygon of 3 or 4
// vertices or a container), a built one is the image of another medium
// under a plane transformation.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/image_points.h"
#include "kernel/object_kinds.h"

struct FigObject;
struct ObjectList;

// The record every medium starts with.
struct MediaData {
    char* name;        // owned; the resource's name in the media store, may be null
    double width;      // the size the corners are laid out with (free, on a point, on a segment)
    double height;
    Vec2 corners[4];   // computed; counterclockwise from c1 (the lower left of a free medium)
};

// Kind 60: the medium and its centre.
struct FreeMediaData {
    MediaData media;
    Vec2 position;
};

// Kind 62: the medium copied from its source, and how it was moved.
struct BuiltMediaData {
    MediaData media;
    int32_t subtype;  // 63-68
};

// Build subtypes of kind 62, with their parents after the source medium.
enum MediaBuildSubtype : int32_t {
    SUB_MEDIA_CENTRAL_SYMMETRY = 63,
    SUB_MEDIA_AXIAL_SYMMETRY = 64,
    SUB_MEDIA_TRANSLATE_VECTOR = 65,
    SUB_MEDIA_TRANSLATE_2P = 66,
    SUB_MEDIA_ROTATE = 67,
    SUB_MEDIA_DILATE = 68,
};
static_assert(SUB_MEDIA_CENTRAL_SYMMETRY == BLOCK_MEDIA + TRANSFORM_CENTRAL_SYMMETRY &&
                  SUB_MEDIA_DILATE == BLOCK_MEDIA + TRANSFORM_DILATE,
              "media images follow the transformation block");

// Hit parts of a medium. Edge i runs from corner i to corner (i + 1) mod 4.
enum MediaHitPart : int32_t {
    MEDIA_HIT_CORNER = 14,  // index 0-3
    MEDIA_HIT_EDGE = 15,    // index 0-3
    MEDIA_HIT_INSIDE = 16,
};

// Bit 0 of the position setters' flags: each coordinate is rounded to the
// nearest multiple of 0.5.
constexpr int32_t MEDIA_POSITION_HALF_UNITS = 0x1;

// ---- Records --------------------------------------------------------------------------------

// The MediaData of kinds 60-62 and 100, else null (also the media test).
MediaData* obj_media_data(FigObject* obj);
// Replaces dst's record by src's (name duplicated, dst's old name freed);
// a free medium's position is not part of it. 1, or 0 when either is
// missing or the name cannot be duplicated (dst then unchanged).
int media_data_copy(MediaData* dst, const MediaData* src);
// Frees the name and zeroes the record; nothing for null.
void media_data_free(MediaData* data);

// The computations of kinds 60, 61 and 62: 1 defined, 0 undefined.
int obj_compute_media_free(FigObject* obj);
int obj_compute_media_attached(FigObject* obj);
int obj_compute_media_built(FigObject* obj);
// 1 when the parents fit the kind: 60 none; 61 one point, segment, polygon
// of 3 or 4 vertices or container; 62 a medium and the transformation's
// parents for the subtype. 0 otherwise (100 too: macro instances are
// checked by their own family).
int obj_check_media_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// A holder that an attached medium or model accepts: a point, a segment, a
// polygon of 3 or 4 vertices or a container.
bool media_holder_fits(FigObject* holder);
// The corners an attached medium or model takes from its holder, of width w
// and height h (segment holders need both), counterclockwise: 1, or 0 for a
// holder that does not fit or cannot give its corners. *stretch (may be
// null) gets the segment's length over w for a segment holder, 1 otherwise.
// container_from_top: a container's corners start at its top left (models)
// rather than its bottom left (media).
int media_holder_corners(FigObject* holder, double w, double h, bool container_from_top, Vec2* corners,
                         double* stretch);

// ---- Geometry over four corners (shared with the 3D models) --------------------------------

// The corners of a w by h rectangle about the centre, c1 at the lower left,
// counterclockwise.
void media_centred_corners(Vec2 centre, double w, double h, Vec2* corners);
// True when all four corners are finite.
bool media_corners_finite(const Vec2* corners);
// The position a free medium or model stores: rounded to half units with
// MEDIA_POSITION_HALF_UNITS.
Vec2 media_stored_position(Vec2 position, int32_t flags);

// The edges clipped to the rectangle, appended to geom as segments when
// geom is given: 1 when an edge meets the rectangle, else 0.
int media_quad_clip(const Vec2* corners, const WorldRect* rect, ObjGeometry* geom);
// The part of the four corners in the small rectangle (bounds included):
// the first corner inside, else the first edge meeting it, else the inside
// when the rectangle's centre is in the quadrilateral (tested as convex when
// `convex`). 1 with the part, 0 with it cleared.
int media_quad_hit(const Vec2* corners, const WorldRect* rect, bool convex, HitPart* hit);
// 1 when a corner lies in the quadrilateral or an edge meets it.
int media_quad_meets_quad(const Vec2* corners, const Vec2* quad);

int obj_media_hit_part(const WorldRect* rect, FigObject* obj, HitPart* hit);
int obj_media_distance(FigObject* obj, double* distance, Vec2 point);
int obj_media_meets_quad(FigObject* obj, const Vec2* quad);

// ---- Typed accessors ------------------------------------------------------------------------
// Stored unless marked current; each clears its outputs when it fails.

// Current; kind 60: the centre. 1, or 0 for another object or an undefined
// medium.
int obj_get_media_position(FigObject* obj, Vec2* out);
// The size the corners are laid out with. 1, or 0 for another object.
int obj_get_media_size(FigObject* obj, double* out_width, double* out_height);
// Current: the four corners, counterclockwise. 1, or 0 for another object
// or an undefined medium.
int obj_get_media_corners(FigObject* obj, Vec2* out_quad);
// A new copy of the resource's name (null when there is none): 1; 0 for
// another object or a failed copy.
int obj_get_media_file(FigObject* obj, char** out);

// Kind 60: the centre, rounded to half units with MEDIA_POSITION_HALF_UNITS.
// 1, or 0 for another object or a position that is not finite.
int obj_set_media_position(FigObject* obj, const Vec2* position, int32_t flags);
// 1, or 0 for another object or a size that is negative or not finite.
int obj_set_media_size(FigObject* obj, double width, double height);
// The name replaced by a copy (null clears): 1, or 0 for another object or
// a failed copy (the old name stays).
int obj_set_media_file(FigObject* obj, const char* name);

// ---- Constructors ---------------------------------------------------------------------------
// Find-or-create, as the other constructors: none (null) when the parents do
// not fit or memory runs out; the list owns every result.

// A new free medium, never one found again.
FigObject* obj_create_freemedia(ObjectList* list);
// The medium on the holder (a point, a segment, a polygon of 3 or 4
// vertices or a container); asked again, the same medium.
FigObject* obj_create_attachedmedia(ObjectList* list, FigObject* holder);
// The image of a medium (subtype 63-68, the medium first), computed before
// it is returned; search 0 when the list keeps duplicates.
FigObject* obj_create_built_media(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype);
using MediaImages = ImageEntries<obj_create_built_media, BLOCK_MEDIA>;
inline constexpr auto& obj_create_me_ctrsym = MediaImages::central_symmetry;
inline constexpr auto& obj_create_me_axisym = MediaImages::axial_symmetry;
inline constexpr auto& obj_create_me_transl_v = MediaImages::translate_vector;
inline constexpr auto& obj_create_me_transl_2p = MediaImages::translate_2p;
inline constexpr auto& obj_create_me_rotate = MediaImages::rotate;
inline constexpr auto& obj_create_me_dilate = MediaImages::dilate;
