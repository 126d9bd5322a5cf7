// The candidate filters of the construction engine: from the objects under
// the pointer they find the point a tool would take (an existing point, a
// vertex, a crossing, a new point on or in an object, a grid point or a new
// free point) or the segment (an existing one or a polygon edge).
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ObjectList;
struct PointerInput;
struct ToolRecord;

// Filter bits of tool_pick_point.
enum ToolPickBits : int32_t {
    PICK_POINT_EXISTING = 0x1,
    PICK_POINT_VERTEX = 0x2,
    PICK_POINT_CROSSING = 0x4,     // within 0.2 of the pointer
    PICK_POINT_ON_OBJECT = 0x8,
    PICK_POINT_FREE = 0x10,        // a grid point, else a new free point
    PICK_POINT_IN_REGION = 0x20,
    PICK_POINT_NO_EDGES = 0x40,    // crossings of the objects as they are
};

// Bits of tool_pick_segment.
enum ToolPickSegmentBits : int32_t {
    PICK_SEGMENT_EXISTING = 0x1,
    PICK_SEGMENT_EDGE = 0x2,
};

// The distance within which a new point or crossing counts as under the
// pointer, in figure units.
constexpr double kToolPickReach = 0.2;

// The first point the filter bits allow, tried in the order existing,
// vertex, crossing, on an object, in a region, grid, free; objects the tool
// holds are never used. *is_new tells whether the filter created it. A new
// point it tried and did not keep is deleted. Null when nothing fits, for a
// missing argument (is_new 0).
FigObject* tool_pick_point(ToolRecord* record, PointerInput* input, int32_t bits, int32_t snap_flags,
                           int* is_new);
// The first candidate not held by the tool with the segment shape (bit 1),
// else the first with a polygon edge under the pointer (bit 2, *is_new set
// for a new edge). Null when none, for a missing argument.
FigObject* tool_pick_segment(ObjectList* list, PointerInput* input, int32_t bits, int* is_new);
// The edge of the polygon under the pointer (a square of side 0.4 around
// it), found or created; null when none or for a missing argument.
FigObject* tool_edge_under_pointer(PointerInput* input, FigObject* polygon, ObjectList* list);
// The vertex of the candidate in the same square: an end of a segment or the
// first end of a ray, a polygon vertex, an arc end, a sector vertex; found
// or created, a new one that is not defined deleted again. Null when none.
FigObject* tool_vertex_under_pointer(const Vec2* point, FigObject* candidate, ObjectList* list);
