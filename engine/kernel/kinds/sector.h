// Circle sectors: the region of a circle between two radii, bounded by the
// arc that turns counterclockwise from its start point to its end point.
// Sectors by a circle and two points (77), by a circle, a point and an angle
// (78), images of a sector under the plane transformations (79), and the
// sectors of macro instances (111), which keep the same record after their
// result index.
//
// A sector that depends on a coordinate system (which must be orthonormal)
// is computed and tested in that system's frame.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/image_points.h"
#include "kernel/object_kinds.h"

struct FigObject;

// Kind data of kinds 77-79 and 111.
struct CircleSectorData {
    Vec2 start;       // on the circle, world
    Vec2 center;      // world
    Vec2 end;         // world
    ArcData arc;      // computed: centre, radius |start − center|, start angle, sweep in [0, 2π), ends
    int32_t subtype;  // kind 79 only (81-86)
};

// Build subtypes of kind 79, with their parents after the source sector.
enum SectorBuildSubtype : int32_t {
    SUB_SECTOR_CENTRAL_SYMMETRY = 81,
    SUB_SECTOR_AXIAL_SYMMETRY = 82,
    SUB_SECTOR_TRANSLATE_VECTOR = 83,
    SUB_SECTOR_TRANSLATE_2P = 84,
    SUB_SECTOR_ROTATE = 85,
    SUB_SECTOR_DILATE = 86,
};
static_assert(SUB_SECTOR_CENTRAL_SYMMETRY == BLOCK_SECTOR + TRANSFORM_CENTRAL_SYMMETRY &&
                  SUB_SECTOR_DILATE == BLOCK_SECTOR + TRANSFORM_DILATE,
              "sector images follow the transformation block");

// Hit parts of a sector (obj_circle_sector_hit_part).
enum SectorHitPart : int32_t {
    SECTOR_HIT_POINT = 11,   // index1 0 start, 1 centre, 2 end
    SECTOR_HIT_OUTLINE = 12, // the arc or a radius side
    SECTOR_HIT_INSIDE = 13,
};

// ---- Records ------------------------------------------------------------------------------

// The CircleSectorData of kinds 77-79 and 111, else null (also the sector
// test).
CircleSectorData* obj_circle_sector_data(FigObject* obj);
// Fills `arc` from start, center and end (frame-aware): 1, or 0 (arc
// cleared) when the radius gives no projection.
int circle_sector_compute_arc(CircleSectorData* data);
// The computations of kinds 77, 78 and 79: 1 defined, 0 undefined (arc
// cleared).
int obj_compute_circle_sector_2pts(FigObject* obj);
int obj_compute_circle_sector_angle(FigObject* obj);
int obj_compute_built_circle_sector(FigObject* obj);
// 1 when the parents fit: 77 a circle that is no arc and two different
// points; 78 a circle that is no arc, a point and a number; 79 a sector and
// the parents of the transformation; 111 the macro-instance rule. 0
// otherwise.
int obj_check_circle_sector_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copies start, center, end and arc (not the subtype): 1, or 0 unless both
// are sectors.
int obj_copy_circle_sector_data(FigObject* dst, const FigObject* src);

// ---- Geometry -------------------------------------------------------------------------------

// The visible arc (into geom's crossings) and radius sides (pairs of points
// in geom's points) in the current frame; geom may be null. 1 visible, 0
// not (geom's counts cleared).
int circle_sector_clip(const WorldRect* rect, const CircleSectorData* data, ObjGeometry* geom);
// The same in the sector's frame, with values[3] the start angle and
// values[4] the sweep; the rectangle test.
int obj_circle_sector_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_circle_sector_in_rect(FigObject* obj, const WorldRect* rect);
// 1 when a radius side or the arc meets the quadrilateral (no frame).
int obj_circle_sector_meets_quad(FigObject* obj, const Vec2* quad);
// The distance from the point to the sector's arc (not its radius sides):
// 1, or 0 for a point at the centre of a sector with a radius.
int obj_circle_sector_distance(FigObject* obj, Vec2 point, double* distance);
// The part in the pick box: 11 with index 0, 1, 2 for start, centre, end;
// 12 the arc or a side; 13 the inside. 1, or 0 with the part cleared.
int obj_circle_sector_hit_part(FigObject* obj, const WorldRect* box, HitPart* out);

// ---- Typed accessors ---------------------------------------------------------------------------

// Current: the computed arc; null for another object or an undefined sector.
const ArcData* obj_get_circle_sector_arc(FigObject* obj);
// Current: the sector's point 0 start, 1 centre, 2 end: 1, or 0 (output
// cleared) for another object, an undefined sector or another index.
int obj_get_circle_sector_point(FigObject* obj, int32_t index, Vec2* out);

// Current; the centre and radius of the sector's circle.
int obj_get_circle_sector_center_radius(FigObject* obj, Vec2* out_center, double* out_radius);

// ---- Constructors ---------------------------------------------------------------------------
// Find-or-create, as the other constructors: none (null) when the parents do
// not fit or memory runs out; the list owns every result.

struct ObjectList;

// The sector of a circle (no arc) from the foot of A to the foot of B,
// turning counterclockwise; A and B different points, in that order.
FigObject* obj_create_circlesector_cc2pts(ObjectList* list, FigObject* circle, FigObject* a, FigObject* b);
// The sector of a circle (no arc) from the foot of A turning by the angle
// number.
FigObject* obj_create_circlesector_ccptnb(ObjectList* list, FigObject* circle, FigObject* a, FigObject* angle);
// The image of a sector (subtype 81-86, the sector first); search 0 when
// the list keeps duplicates.
inline constexpr auto& obj_create_built_circlesector =
    obj_create_built_image<CircleSectorData, obj_check_circle_sector_parents, KIND_BUILT_SECTOR>;
// Its six images, the source first, then the parents of the transformation.
using SectorImages = ImageEntries<obj_create_built_circlesector, BLOCK_SECTOR>;
inline constexpr auto& obj_create_cs_ctrsym = SectorImages::central_symmetry;
inline constexpr auto& obj_create_cs_axisym = SectorImages::axial_symmetry;
inline constexpr auto& obj_create_cs_transl_v = SectorImages::translate_vector;
inline constexpr auto& obj_create_cs_transl_2p = SectorImages::translate_2p;
inline constexpr auto& obj_create_cs_rotate = SectorImages::rotate;
inline constexpr auto& obj_create_cs_dilate = SectorImages::dilate;
