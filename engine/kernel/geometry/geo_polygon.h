// Closed polygons as plain vertex arrays: area, perimeter, centroid, the
// inside test, regularity and convexity, positions along the boundary and
// inside, clipping to the visible rectangle; and the records that polygon
// objects and solids keep their vertices and cached triangles in.
//
// A boundary parameter t is an edge index plus a fraction: t = i + f with
// 0 ≤ f < 1 is the point f of the way from vertex i to vertex (i + 1) mod n.
// Functions marked frame-aware measure in the coordinates of the active frame
// (geo_frame.h) and hand back world points.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

// One triangle of a polygon's tessellation: corners counterclockwise, and
// for each side i (corner i to corner (i + 1) mod 3) 1 when it lies on an
// edge of the polygon.
struct PolygonTriangle {
    Vec2 corners[3];
    int32_t on_edge[3];
};

// The vertices of a polygon with what is known of its shape, and what is
// worked out from the vertices and kept until they change: the
// tessellation (valid while `tessellated` is 1) and the area its solids
// measure (valid while `area_known` is 1).
struct PolygonData {
    int32_t count;
    Vec2* vertices;  // owned
    int32_t convex;
    int32_t regular;
    int32_t regular_count;
    int32_t regular_step;
    int32_t tessellated;
    int32_t triangle_count;
    int32_t triangle_capacity;  // 0 exactly when triangles is null
    PolygonTriangle* triangles;  // owned
    int32_t area_known;
    double area;  // ≥ 0, the area of the outline as a prism or pyramid base
};

// Forgets what was worked out from the vertices (the tessellation and the
// area), as every change of the vertices must. Nothing for null.
inline void polygon_data_changed(PolygonData* data)
{
    if (data) {
        data->tessellated = 0;
        data->area_known = 0;
    }
}

// Pieces of clipped outlines: points 2j and 2j + 1 are the ends of piece j.
struct SegmentList {
    int32_t count;
    Vec2* points;  // owned
};

// ---- Records ---------------------------------------------------------------

// Makes room for n vertices and marks what was worked out from them stale: 1 when the data
// holds a vertex array (an existing one stays as it is, count included); 0
// for n ≤ 2, a missing record, a triangle array that disagrees with its
// capacity, or a failed allocation (count then 0).
int polygon_data_reserve(PolygonData* data, int32_t n);
// Frees both arrays and zeroes the record: 1, or 0 for a missing record.
int polygon_data_free(PolygonData* data);
// Appends the piece from `first` to `second`, the array growing to exactly
// the new count: 1; 0 on a failed allocation (the list unchanged); -1 for a
// missing argument.
int geo_segment_list_append(const Vec2* second, SegmentList* list, const Vec2* first);
// Frees the points and zeroes the list; nothing for a missing list.
void geo_segment_list_free(SegmentList* list);

// ---- Boundary --------------------------------------------------------------

// The first cross product (v[i+1] − v[i]) × (v[i+2] − v[i]) of consecutive
// vertices, cyclically from i = 0, that exceeds 1e-8 in magnitude: 1 with
// it in *turn; -1 (turn 0) when every triple is flat; 0 (turn 0) for fewer
// than three vertices or a missing argument.
int geo_polygon_orientation(int32_t count, const Vec2* vertices, double* turn);
// 1 when 0 ≤ index < count and 0 ≤ fraction < 1, else 0.
int geo_polygon_param_valid(int32_t index, int32_t count, double fraction);
// The boundary point at t: 1; -2 (point zeroed) for a t outside the
// boundary's parameters; -1 for a missing argument or count < 3.
int geo_polygon_point_at(double t, Vec2* point, const Vec2* vertices, int32_t count);
// The vector of the edge that t lies on (end vertex minus start vertex): 1;
// -2 and -1 as geo_polygon_point_at.
int geo_polygon_direction_at(double t, int32_t count, Vec2* vector, const Vec2* vertices);
// The boundary point nearest to the point (the lowest edge on a tie; a foot
// at a vertex has fraction 0 on the edge leaving it), its parameter and
// distance (each output may be null): 1. Frame-aware. -1 for a missing
// argument, count < 3 or a point the frame cannot convert; -2 when no edge
// qualifies (a non-finite point).
int geo_polygon_project_point(int32_t count, const Vec2* vertices, const Vec2* point, Vec2* foot, double* t,
                              double* distance);
// Distance from the point to the outline of a frame of four corners (a
// widget's box): 1, or 0 when it cannot be measured.
int geo_frame_distance(const Vec2* corners, Vec2 point, double* distance);
// The sum of the edge lengths, the closing edge first: 1. Frame-aware. -1
// (length 0) for a missing argument, count < 3 or a failed distance.
int geo_polygon_perimeter(const Vec2* vertices, int32_t count, double* length);
// The signed area, positive for counterclockwise vertices: 1; -1 (area 0)
// for a missing argument or count < 3.
int geo_polygon_signed_area(int32_t count, double* area, const Vec2* vertices);
// Even-odd test along a ray towards +x, a point within 1e-7 of a vertex or
// on an edge counting as inside; for a polygon known to be convex the scan
// ends at the second edge crossing the point's horizontal. 1 with *inside
// set (1 or 0); 0 (inside 0) for a missing argument or count ≤ 2.
int geo_point_in_polygon(const Vec2* point, const Vec2* vertices, int32_t count, int convex, int* inside);
// 1 when the polygon meets the quadrilateral quad[0..3]: a vertex inside it,
// or an edge with an end inside or crossing one of its sides; 0 otherwise
// and for a missing argument or count < 3.
int geo_polygon_meets_quad(const Vec2* quad, int32_t count, const Vec2* vertices);
// The centroid of the area (shoelace): 1; -2 (origin) when the signed area
// is exactly 0; -1 for a missing argument or count < 3.
int geo_polygon_centroid(const Vec2* vertices, int32_t count, Vec2* point);
// 1 when convex: every turn beyond 1e-8 has one sign and no vertex lies
// beyond 1e-8 on the outer side of an edge (stars are refused); a triangle
// and a wholly flat chain are convex. 0 when not; -1 for a missing argument
// or count < 3.
int geo_polygon_is_convex(int32_t count, const Vec2* vertices);
// Removes the middle vertex of every flat triple (cross product within
// 1e-8), the rest moving down, and stores the new count (never below 3):
// 1; -1 for a triangle (unchanged), count < 3 or a missing argument.
int geo_polygon_drop_collinear(int32_t* count, Vec2* vertices);
// Whether the vertices form a regular polygon (equal sides within 1e-8,
// equal turns within 1e-8): 1 with its circumcentre, n = count and the star
// step; 0 (outputs zeroed) when not regular; -1 for count < 3 or a missing
// argument; -2 when a side cannot be measured; -3 when a turn or the circle
// fails. Frame-aware.
int geo_polygon_regularity(int32_t count, const Vec2* vertices, Vec2* centre, int32_t* n, int32_t* step);
// The mean of the vertices: 1; 0 (origin) for count < 3 or a missing
// argument.
int geo_points_average(Vec2* point, const Vec2* vertices, int32_t count);
// The position of a point in the polygon as seen from the vertex mean G:
// edge index plus the share u along G→v[i], and the share v along
// G→v[i + 1]; a point outside is first brought back onto the crossed edge.
// 1 with both; 0 when the ray from G through the point crosses no edge; -1
// for a missing argument or count < 3; -2 when G fails; -3 for an
// intersection error. Frame-aware.
int geo_polygon_inner_params(int32_t count, const Vec2* vertices, const Vec2* point, double* u, double* v);
// The inverse of geo_polygon_inner_params: 1 with the point; -1 for a
// missing argument or count < 3; -2 for an index outside the vertices; -3
// for a fraction or v outside [0, 1].
int geo_polygon_inner_point(int32_t count, double u, double v, const Vec2* vertices, Vec2* point);

// ---- Clipping --------------------------------------------------------------

// Without a list: 1 when an edge meets the rectangle (closing edge first).
// With a list: appends the part of every edge inside the rectangle and
// answers 1 when at least one was appended; otherwise, or on a clipping or
// allocation error, the list is emptied and 0 answered. A polygon that only
// surrounds the rectangle does not meet it. 0 for a missing rectangle or
// polygon, or fewer than three vertices.
int geo_polygon_clip_to_rect(const WorldRect* rect, const PolygonData* polygon, SegmentList* list);
