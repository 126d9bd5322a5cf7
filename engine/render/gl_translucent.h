// Translucent 3D surfaces drawn after everything opaque, back to front.
//
// The 3D drawers do not draw a triangle whose colour is not (nearly)
// opaque: they queue it here, already projected into normalised device
// coordinates. A flush builds a space-partitioning tree of everything
// queued (splitting triangles that straddle a plane) and draws it from the
// far side to the near side with lighting. The tree is built in device
// space, so its order holds for the current camera only: it is rebuilt at
// every flush. Passes 1 and 4 flush (render/gl_pass.h); pass 0 and the
// flush of pass 1 empty the queue.
//
// Capacities are fixed and nothing is allocated while a frame is drawn:
// the queue and the tree are static arrays reused every frame. Overflow
// drops triangles silently (the 8193rd queued, anything once the tree holds
// 32768 nodes).
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

enum : int32_t {
    BSP_MAX_QUEUED = 8192,
    BSP_MAX_NODES = 32768,
};

// Insertion classes, in the order in which a flush inserts them: earlier
// triangles become the splitting planes of later ones.
enum TranslucentClass : int32_t {
    TRANSLUCENT_TANGRAM_TOP = 0,
    TRANSLUCENT_BLOCK_TOP = 1,
    TRANSLUCENT_BEVEL = 2,  // the last bevel band of a slab
    TRANSLUCENT_FLAT = 3,   // triangle lists, cylinder caps, model meshes
    TRANSLUCENT_CURVED = 4, // slab sides, cones, cylinders, spheres
};

struct TranslucentTriangle {
    Vec3 vertices[3];  // normalised device coordinates
    Vec3 normals[3];   // already multiplied by the transpose of the normal matrix
    Vec3 plane;        // unit plane normal with z >= 0, set when the triangle enters the tree
    double colour[4];
    int32_t cls;
};

struct BspNode {
    TranslucentTriangle triangle;
    int32_t near_child;  // negative side of the plane, towards the viewer; -1 for none
    int32_t far_child;   // positive side; -1 for none
    int32_t coplanar;    // next node in the same plane; -1 for none
};

// What the last build did, for benchmarks and tests.
struct BspStats {
    int32_t nodes;
    int32_t splits;   // triangles cut by a plane
    int32_t dropped;  // degenerate triangles and pieces beyond the node capacity
};

// ---- The queue ---------------------------------------------------------------------------------

// Empties the queue.
void bsp_queue_clear(void);
// Triangles waiting for the next flush.
int32_t bsp_queue_count(void);
// The queued triangle at the index; null out of range.
const TranslucentTriangle* bsp_queued(int32_t index);
// Appends a triangle as given (already projected). 1; 0 when it is null or
// the queue is full (dropped).
int bsp_queue_append(const TranslucentTriangle* triangle);
// Projects the page-space triangle p0, p1, p2 through the stored camera and
// queues it with the colour and class. Normals: the first vertex's normal
// serves the others when theirs is null; without any, the face normal
// (p1 − p0) × (p2 − p0) serves all three; each is multiplied by the
// transpose of the normal matrix. 1 when queued; 0 when a point or the
// colour is null, the alpha is not above 0, a point does not project or the
// queue is full.
int bsp_stage_triangle(const Vec3* n1, const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* n0,
                       const Vec3* n2, const double* colour, int32_t cls);
// What 3D drawers call for a triangle that is not opaque. In passes 2 and
// 3 the triangle is first drawn with colour and depth writes and culling
// off, so that the stencil marks of the current preset are made at once
// (colour and depth writes and culling are on afterwards); in pass 2
// nothing more. Otherwise bsp_stage_triangle. Needs a current context.
void gl_queue_triangle(const Vec3* n1, const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* n0,
                       const Vec3* n2, const double* colour, int32_t cls);

// ---- The tree ----------------------------------------------------------------------------------

// Empties the tree and its statistics.
void bsp_clear(void);
// Nodes in the tree.
int32_t bsp_node_count(void);
// The node at the index; null out of range.
const BspNode* bsp_node(int32_t index);
// The statistics of the tree as built so far.
BspStats bsp_stats(void);
// Appends a node holding the triangle with no children. Its index; -1 when
// the triangle is null or the tree is full (the triangle is dropped).
int32_t bsp_add_node(const TranslucentTriangle* triangle);
// Counts the triangle's vertices on the near (negative) and far (positive)
// side of the node's plane, and writes each vertex's signed distance (may
// be null) and side (-1, 0, 1; may be null). Distances within 1e-8 count as
// on the plane. Nothing when an argument is missing.
void bsp_classify(const BspNode* node, const TranslucentTriangle* triangle, double* distances, int32_t* sides,
                  int32_t* near_count, int32_t* far_count);
// Where the edge from a (normal na) to b (normal nb) meets the plane of
// normal n, b lying at signed distance s: x = b − t·(b − a) with
// t = s / ((b − a)·n), and its normal (1 − t)·nb + t·na, not renormalised.
// An edge parallel to the plane gives b with a's normal. Nothing when an
// argument is missing.
void bsp_split_edge(const Vec3* a, const Vec3* na, const Vec3* b, const Vec3* nb, double s, const Vec3* n,
                    Vec3* x, Vec3* nx);
// Inserts the triangle below the node (first: the triangle enters the tree
// now, so its plane normal is set and an empty tree takes it as the root).
// A degenerate triangle (squared normal below 1e-13) entering the tree is
// dropped; one that straddles a plane is cut into pieces, each inserted on
// its own side with its parent's plane normal and colour (so pieces are
// kept however thin). Nothing for a null triangle or a
// node out of range of a non-empty tree.
void bsp_insert(int32_t node, const TranslucentTriangle* triangle, int first);
// Inserts a piece into the node's child on the side (-1 near, 1 far),
// making it that child when there is none.
void bsp_insert_piece(int32_t node, int32_t side, const TranslucentTriangle* piece);
// Empties the tree and inserts the queued triangles of classes 0, 1, 3, 2
// and 4 in that order, each class in queue order. The node count.
int32_t bsp_build(void);
// Visits the subtree back to front: for each node its far subtree, the
// node, its coplanar chain in order, then its near subtree. Nothing when the
// node is out of range or the visitor null.
void bsp_walk(int32_t node, void (*visit)(const BspNode* node, int32_t index, void* user), void* user);
// Emits the subtree back to front (colour, then normal and position of each
// vertex) inside the caller's GL_TRIANGLES pair.
void bsp_draw(int32_t node);
// Emits one node inside the caller's GL_TRIANGLES pair.
void bsp_draw_node(const BspNode* node);
// Builds the tree from the queue and draws it back to front with lighting
// (shiny: the white specular highlight of the opaque pass), leaving the
// OpenGL state as it found it. The caller has loaded the inverse of the
// projection as the modelview. Nothing, not even a state change, when the
// queue is empty. Needs a current context.
void bsp_flush(int shiny);
