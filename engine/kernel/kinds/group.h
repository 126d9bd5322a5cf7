// Groups (kind 82): a composite whose outline is that of the union of its
// members' polygons.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/composite.h"

struct FigObject;
struct FamilyOps;

// The polygons a group collected from its members (and from the groups
// among them).
struct PolygonSet {
    int32_t count;
    int32_t capacity;
    PolygonData* polygons;  // owned array, each with its own vertex arrays
};

// Frees every polygon, the array and the set; clears the holder.
void polygon_set_free(PolygonSet** holder);

// 1 for kind 82 without parents (count 0, no array); 0 otherwise.
int obj_check_group_parents(int32_t count, FigObject* const* parents, int32_t kind);

// The outline of the union of the polygons: each polygon's edges go into a
// triangulation of their bounding box (widened by 1) as forced segments,
// faces that cannot reach the hull without crossing one are inside, and the
// edges between inside and outside faces are the outline. 1 with a new
// array of segments (the caller frees it) and its count; 0 with null and 0
// without any vertex, when the triangulation fails or memory runs out.
int group_outline_of(int32_t count, const PolygonData* polygons, CompositeSegment** out_segments,
                     int32_t* out_count);
// Recomputes every member, collects their polygons and outlines their
// union: 1; 0 (outline emptied) when a member is missing or undefined,
// there is no polygon, or the outline cannot be made.
int obj_compute_group(FigObject* group);
// The rectangle test or clipping of the outline (composite_clip_segments):
// 0 also for a missing record.
int obj_group_clip_to_rect(const WorldRect* rect, const CompositeData* record, SegmentList* list);

extern const FamilyOps group_family_ops;
