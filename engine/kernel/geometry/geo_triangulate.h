// Constrained Delaunay triangulation of the plane in a winged-edge structure.
//
// A triangulation starts from a rectangle split into two triangles; points
// are inserted one by one (splitting the triangle or edge that holds them and
// flipping edges until every unconstrained edge is locally Delaunay),
// segments are forced in as constrained edges, the faces are classified as
// inside or outside of the constrained edges, and the inside triangles or the
// outline edges are handed to a callback. Polygons tessellate their interior
// with the even-odd rule, groups outline the union of their members with the
// enclosed rule; each computation builds a fresh triangulation and frees it.
//
// Winding: following the next-edge links on a face's side walks its edges
// clockwise. The first face of an edge lies to the left of first vertex →
// second vertex, the second face to its right; either may be null on the
// hull. The vertex of an edge on a face's side is the edge's first vertex
// when the face is its first face, else its second vertex (the end of the
// edge in the clockwise walk).
//
// Coincidence tolerance: points within 0.00001 of a vertex are that vertex,
// within 0.00001 of an edge lie on that edge. Codes: 1 success, 0 unusable
// input, negative codes for structural failures (each function lists its
// own); callers treat anything but 1 as failure and free the triangulation.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct TriEdge;
struct TriFace;

// Vertex flag: end point of an inserted segment.
constexpr int32_t TRI_VERTEX_SEGMENT_END = 0x1;

// Edge flags.
constexpr int32_t TRI_EDGE_CONSTRAINED = 0x1; // lies on an inserted segment; never flipped
constexpr int32_t TRI_EDGE_SHARED = 0x40;     // two inserted segments share this edge
constexpr int32_t TRI_EDGE_RECOVER = 0x2000;  // queued for recovery during segment insertion
constexpr int32_t TRI_EDGE_QUEUED = 0x4000;   // queued for a Delaunay check

// Face state bits. A face is inside when both INSIDE and REAL are set.
constexpr int32_t TRI_FACE_INSIDE = 0x10;
constexpr int32_t TRI_FACE_REAL = 0x20;
constexpr int32_t TRI_FACE_VISITED = 0x1000;
constexpr int32_t TRI_FACE_NEW_STATE = TRI_FACE_INSIDE | TRI_FACE_REAL;

// Coincidence tolerance of points, vertices and edges.
constexpr double TRI_COINCIDENCE = 0.00001;

struct TriVertex {
    TriVertex* next;   // vertex list, newest first
    TriEdge* edge;     // one incident edge
    double x;
    double y;
    int32_t flags;     // TRI_VERTEX_SEGMENT_END
    int32_t mark;      // -1 when created; reported by the walks
};

struct TriEdge {
    TriEdge* next;        // edge list, newest first
    TriVertex* v1;        // first vertex
    TriVertex* v2;        // second vertex
    TriEdge* next1;       // next edge clockwise on the first face's side
    TriEdge* next2;       // next edge clockwise on the second face's side
    TriFace* f1;          // first face (left of v1 → v2), null on the hull
    TriFace* f2;          // second face (right of v1 → v2), null on the hull
    int32_t flags;        // TRI_EDGE_*
    int32_t mark;         // -1 when created; given by tri_force_edge
};

struct TriFace {
    TriFace* next;   // face list, newest first
    TriEdge* edge;   // one of its edges
    int32_t state;   // TRI_FACE_NEW_STATE when created; TRI_FACE_* bits
    int32_t mark;    // -1 when created
};

// The three element lists and the first hull edge (an edge with one face).
struct TriLists {
    TriVertex* vertices;
    TriEdge* edges;
    TriFace* faces;
    TriEdge* hull_edge;
};

struct Triangulation {
    TriLists* lists;   // owned
    int32_t delaunay;  // 1: restore the Delaunay property after each insertion
    double x_min;
    double x_max;
    double y_min;
    double y_max;
};

// One inside face for tri_walk_triangles: corners counter-clockwise; side i
// runs from corner i to corner (i + 1) mod 3. Edge class: 1 constrained, else
// 3 on the hull, else 0.
struct TriTriangleRecord {
    Vec2 corners[3];
    int32_t vertex_marks[3];
    int32_t edge_marks[3];
    int32_t edge_classes[3];
};

// One outline edge for tri_walk_edges. Face marks are -1 where there is no
// face; border is 1 when the edge separates an inside face from an outside
// one (a missing face counting as outside).
struct TriEdgeRecord {
    Vec2 ends[2];
    int32_t vertex_marks[2];
    int32_t face_marks[2];
    int32_t edge_mark;
    int32_t constrained;
    int32_t shared;
    int32_t border;
};

// Walk callbacks: return 1 to go on, anything else to stop.
typedef int (*TriTriangleCallback)(const TriTriangleRecord* triangle, void* user);
typedef int (*TriEdgeCallback)(const TriEdgeRecord* edge, void* user);

// Where a point lies in the triangulation (tri_locate).
enum TriLocationKind {
    TRI_LOC_OUTSIDE = 0,
    TRI_LOC_FACE = 1,
    TRI_LOC_EDGE = 2,
    TRI_LOC_VERTEX = 3,
};

struct TriLocation {
    int32_t kind;      // TriLocationKind
    TriFace* face;     // TRI_LOC_FACE: the face holding the point
    TriEdge* edge;     // TRI_LOC_EDGE: the edge the point lies on
    TriVertex* vertex; // TRI_LOC_VERTEX: the coinciding vertex
};

// One step of a traced segment: an edge crossed at (x, y), or a vertex hit.
enum { TRI_CROSS_EDGE = 2, TRI_CROSS_VERTEX = 3 };

struct TriCrossing {
    int32_t type;      // TRI_CROSS_EDGE or TRI_CROSS_VERTEX
    TriEdge* edge;     // the crossed edge (TRI_CROSS_EDGE)
    TriVertex* vertex; // the vertex hit (TRI_CROSS_VERTEX)
    double x;
    double y;
};

// Flags of tri_segment_crossing.
constexpr int32_t TRI_CROSSING_AT_R = 0x1;
constexpr int32_t TRI_CROSSING_AT_S = 0x2;

// ---- Numeric helpers -------------------------------------------------------

// -1 when a < b, 1 when a > b, else 0 (NaN compares as 0).
int geo_compare(double a, double b);
// 1 for x > 1e-8, -1 for x < -1e-8, else 0.
int geo_sign_eps(double x);
// Divides the vector by its length in place: 1; 0 (unchanged) when the length
// is within 1e-8 of 0; -1 missing vector.
int geo_normalize_eps(Vec2* v);
// The same in space.
int geo3_normalize_eps(Vec3* v);

// ---- Lifecycle ---------------------------------------------------------------

// An empty triangulation (empty lists, delaunay = 1), or null when memory
// runs out.
Triangulation* tri_new(void);
// Frees every element, the lists and the record; null is ignored.
void tri_free(Triangulation* t);
// Frees every element of the lists and empties them; null is ignored.
void tri_clear(TriLists* lists);
// Restarts from the rectangle: two triangles, five edges, four vertices.
// 1; 0 when the rectangle is not wider and taller than 1e-8 (the lists are
// then empty); -1 missing triangulation or memory exhausted.
int tri_init_rect(Triangulation* t, double x_min, double y_min, double x_max, double y_max);
// tri_init_rect from two corners; -1 also for a missing corner.
int tri_init_corners(const Vec2* max_corner, Triangulation* t, const Vec2* min_corner);

// ---- Elements ------------------------------------------------------------------

// A new element, zeroed with mark -1 (faces with TRI_FACE_NEW_STATE), at the
// head of its list; null when memory runs out or lists is null.
TriVertex* tri_new_vertex(TriLists* lists, double x, double y);
TriEdge* tri_new_edge(TriLists* lists);
TriFace* tri_new_face(TriLists* lists);

// 1 when exactly one of the edge's faces is missing; 0 otherwise or for null.
int tri_edge_on_hull(const TriEdge* edge);
// The next edge clockwise on the face's side of the edge; null when the face
// is not one of the edge's faces or an argument is missing.
TriEdge* tri_edge_next(const TriEdge* edge, const TriFace* face);
// The edge's vertex on the face's side (the end of the edge in the face's
// clockwise walk); null when the face does not border the edge.
TriVertex* tri_edge_vertex(const TriEdge* edge, const TriFace* face);
// The number of edges around the face (at most 1000 steps): the count; -1
// missing face; -3 an edge that does not border the face; -4 a broken cycle.
int tri_face_edge_count(const TriFace* face);
// The three vertices and edges of a triangle in cycle order, vertex i being
// edge i's vertex on this face's side; with ccw set, vertices 1 and 2 and
// edges 0 and 2 are swapped. 1; -1 when the face is missing or not a
// triangle (outputs zeroed).
int tri_face_corners(const TriFace* face, TriVertex** vertices, TriEdge** edges, int ccw);
// The edge between a and b found by turning around a (at most 1000 steps);
// null when there is none or an argument is missing.
TriEdge* tri_find_edge(const TriVertex* a, const TriVertex* b);
// The edge whose next edge on the face's side is the given edge (at most 1000
// steps); null when there is none.
TriEdge* tri_edge_before(const TriEdge* edge, const TriFace* face);

// Inserts a new vertex on the edge (its coordinates are the caller's to set,
// (0, 0) until then) and a new edge from it to the edge's former second
// vertex, copying flags and mark; both faces gain an edge. The new vertex, or
// null when memory runs out or the edge is broken.
TriVertex* tri_split_edge(TriLists* lists, TriEdge* edge);
// Adds the edge a → b across a face whose cycle holds both vertices; the
// part walked from b back to a (the right side of a → b) keeps the face, the
// other becomes a new face copying state and mark. The new edge, or null for
// a missing argument, a vertex not on the face, a = b, or memory exhausted.
TriEdge* tri_split_face(TriLists* lists, TriFace* face, TriVertex* a, TriVertex* b);
// Replaces the edge, the diagonal of the quadrilateral of its two triangles,
// by the other diagonal (the same record). 1; -1 missing edge; -2/-3 missing
// face; -4/-5 a face that is not a triangle; -6/-7 broken links.
int tri_flip_edge(TriEdge* edge);

// ---- Location and insertion ------------------------------------------------------

// Where (x, y) lies, walking from the newest face (at most 10000 faces).
// 1 with *out set (face, edge or vertex); 0 outside the triangulation;
// -1 walk too long or missing argument; -98 a degenerate face.
int tri_locate(const Triangulation* t, double x, double y, TriLocation* out);
// Inserts a point, restoring the Delaunay property around it. 1 with *vertex
// the new or coinciding vertex; 0 outside the triangulation; -1 missing
// argument or memory exhausted; other negative codes for a failed location
// or a broken structure. *vertex is null unless the answer is 1.
int tri_insert_point(Triangulation* t, TriVertex** vertex, double x, double y);
// Inserts both end points (flagged TRI_VERTEX_SEGMENT_END) and, when they
// differ, forces the constrained edge between them (mark -1). 1 on success
// (also for a segment whose ends coincide), 0 otherwise.
int tri_insert_segment(double x0, double y0, double x1, double y1, Triangulation* t);
// Makes a → b an edge of the triangulation, adding the flags, and setting the
// mark when mark ≥ 0 and the edge has none. Constrained edges crossed are
// split at the crossing and vertices hit divide the segment, both parts
// being forced in turn; plain edges crossed are flipped away and the
// Delaunay property restored around the result. An edge that was already
// constrained gains TRI_EDGE_SHARED. 1 with *edge (may be null) the edge from
// a to b, or the first part when the segment was divided; -1 a = b or missing
// argument; -999 recursion deeper than 256; other negative codes from
// tracing (-998 more than 250 crossings), recovery (-11 stuck) or a missing
// result (-13 a split landing on an end, -17 no edge after recovery).
int tri_force_edge(Triangulation* t, TriVertex* a, TriVertex* b, int32_t flags, int32_t mark,
                   TriEdge** edge, int depth);
// Walks from a towards b and lists the edges crossed (with the crossing
// point) and the vertices hit, in order; an empty list when a and b share an
// edge. 1 with *count and *list (to be freed with std::free; null when
// empty); -1 missing argument or memory exhausted; -2/-3 a fan with no exit;
// -998 more than 250 crossings.
int tri_trace_segment(const TriVertex* a, const TriVertex* b, int32_t* count, TriCrossing** list);
// Flips the listed plain edges until none crosses the segment a–b; a
// diagonal that still crosses after its flip waits for the next pass over
// the list. 1; -1 missing argument or memory exhausted; -2 an edge on the
// hull; -3 a constrained edge; -4 a failed flip; -11 a pass that flips
// nothing, or 100,000 passes without an end.
int tri_recover_edge(const Vec2* a, const Vec2* b, TriEdge** edges, int32_t count);
// Crossing of the segments p–q and r–s with the parameters snapped to 0 and
// 1 within 1e-8; when parallel or missing, an end of r–s within 0.00001 of
// p–q serves (the one nearer p). 1 with the point, the parameters along p–q
// and r–s and the flags TRI_CROSSING_AT_R / _AT_S (any output may be null);
// 0 when they do not meet (outputs zeroed); -1 missing point.
int tri_segment_crossing(const Vec2* p, const Vec2* q, const Vec2* r, const Vec2* s, Vec2* out,
                         double* out_t, double* out_u, int32_t* flags);
// 1 when the edge has two triangles forming a quadrilateral strictly convex
// at both ends of the edge and, with circle set, the far vertex of one lies
// inside the circumcircle of the other; 0 otherwise or for a missing edge.
int tri_can_flip(const TriEdge* edge, int circle);
// 1 when d lies inside the circle through a, b, c taken counter-clockwise
// (clockwise order turns the answer round); 0 when not or within tolerance;
// -2 when a lifted difference vanishes; -1 missing point.
int tri_in_circle(const Vec2* a, const Vec2* b, const Vec2* c, const Vec2* d);
// With delaunay set, flips edges around the vertex until each unconstrained
// edge there is locally Delaunay. 1; 1 also with delaunay clear (nothing
// done); -4 no edge needed a check; -1 missing argument or memory
// exhausted; -2 to -9 a broken structure.
int tri_restore_delaunay(Triangulation* t, TriVertex* vertex);

// ---- Classification and walks --------------------------------------------------------

// Marks the face and every face reachable from it without crossing a
// constrained edge as visited, with the inside bit set or cleared; faces
// already visited stop the flood. Uses a heap stack, so any number of faces
// is fine. The number of faces marked; -1 memory exhausted.
int tri_flood_faces(TriFace* face, int inside);
// Even-odd rule: a face is inside when an odd number of constrained edges
// separates it from the outside. 1; -1 missing triangulation or memory
// exhausted.
int tri_classify_even_odd(Triangulation* t);
// Enclosed rule: every face that cannot reach the hull without crossing a
// constrained edge is inside. 1; -1 missing triangulation or memory
// exhausted.
int tri_classify_enclosed(Triangulation* t);
// Calls back with each inside face, in face-list order, while the callback
// answers 1. The number of faces passed; -1 missing argument; -2 a face that
// is not a triangle; -3 a face lacking an element.
int tri_walk_triangles(const Triangulation* t, TriTriangleCallback callback, void* user);
// Calls back with each outline edge (constrained, or on the hull beside an
// inside face), in edge-list order, while the callback answers 1. The number
// of edges passed; -1 missing argument; -2 an edge lacking a vertex.
int tri_walk_edges(const Triangulation* t, TriEdgeCallback callback, void* user);
