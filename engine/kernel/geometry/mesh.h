// The polyhedral boundary of a solid as a winged-edge mesh in world
// coordinates: lists of vertices, edges and faces, one unit normal per face,
// and the cached surface area and volume.
//
// Winged-edge invariants, set by every builder and relied on by every walk:
// - seen from the tip of its left face's normal an edge runs from start to
//   end counterclockwise around that face; seen from its right face's normal
//   it runs from end to start counterclockwise around that face;
// - left_prev is the edge of the left face that ends at this edge's start,
//   right_prev the edge of the right face that ends at this edge's end; so
//   following them walks a face clockwise about its normal;
// - the normals point out of the solid when a prism's or pyramid's base runs
//   counterclockwise about the direction in which the solid extends (a base
//   in the other sense gives inward normals; areas and volumes are absolute
//   values either way).
//
// Every list is singly linked through `next`; a new element goes to the
// head, so a list holds its elements newest first unless a builder says
// otherwise. Element positions in their list are the indexes that faces and
// vertices are known by.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_space.h"

struct MeshEdge;

struct MeshVertex {
    MeshVertex* next;
    MeshEdge* edge;    // one edge that touches the vertex
    double x, y, z;
    int32_t mark;      // 0 when built; carried by a copy
    MeshVertex* copy;  // scratch: this vertex's copy while a mesh is copied
};

struct MeshFace {
    MeshFace* next;
    MeshEdge* edge;    // the face's first edge
    Vec3 normal;       // unit, outward on a consistently built solid
    int32_t convex;    // 1 when the face is convex (a new face starts at 1)
    intptr_t mark;     // 0 when built; carried by a copy
    MeshFace* copy;    // scratch, as for vertices
};

struct MeshEdge {
    MeshEdge* next;
    MeshVertex* start;
    MeshVertex* end;
    MeshEdge* left_prev;
    MeshEdge* right_prev;
    MeshFace* left;
    MeshFace* right;
    int32_t mark;
    MeshEdge* copy;
};

struct MeshLists {
    MeshVertex* vertices;
    MeshEdge* edges;
    MeshFace* faces;
};

// Mesh types.
enum MeshType : int32_t {
    MESH_NONE = 0,
    MESH_PYRAMID = 1,
    MESH_PRISM = 2,
    MESH_TETRAHEDRON = 3,
    MESH_CUBE = 4,
    MESH_OCTAHEDRON = 5,
    MESH_DODECAHEDRON = 6,
    MESH_ICOSAHEDRON = 7,
};

struct Mesh {
    MeshLists* lists;  // owned, never null in a mesh from mesh_new
    int32_t type;      // MeshType
    int32_t convex;    // 1 when every face is convex: area and volume then follow from the faces
    int32_t regular;   // 1 for a regular polyhedron
    double area;       // -1 until known
    double volume;     // -1 until known
};

// The mesh holder of the solids' kind data. The three words repeat the
// mesh's own header; the type survives the mesh's release.
struct SolidMesh {
    Mesh* mesh;  // owned or null
    int32_t type;
    int32_t convex;
    int32_t regular;
};

// What a face walk hands to its callback. corners is valid during the call
// only and runs clockwise about the normal.
struct FaceView {
    int32_t count;
    const Vec3* corners;
    int32_t convex;
    Vec3 normal;
    int32_t index;  // position in the face list, 0 for the head
};

// A face walk's callback: 1 to go on, anything else stops the walk.
typedef int (*MeshFaceFn)(const FaceView* face, void* user);

// ---- Records -------------------------------------------------------------------

// A new empty mesh (empty lists, words 0, area and volume -1), or null when
// memory runs out.
Mesh* mesh_new(void);
// Frees the elements, the lists and the mesh: 1; 0 for a missing mesh.
int mesh_free(Mesh* mesh);
// Empties the lists, clears type, convex and regular and forgets area and
// volume. Nothing for a missing mesh.
void mesh_reset(Mesh* mesh);
// Frees every element and leaves the lists empty. Nothing for null.
void mesh_clear_lists(MeshLists* lists);
// A zeroed element at the head of its list (a face with convex = 1), or null
// when memory runs out or the lists are missing.
MeshFace* mesh_add_face(MeshLists* lists);
MeshEdge* mesh_add_edge(MeshLists* lists);
MeshVertex* mesh_add_vertex(MeshLists* lists);
// Frees the mesh behind the pointer and clears it: 1; 0 for a missing
// pointer.
int solid_mesh_release(Mesh** mesh);

// Makes dst a copy of src with the same element order, links, normals, marks
// and header: 1; 0 for a missing argument (dst emptied when given); -2 when
// memory runs out (dst emptied).
int mesh_copy(Mesh* dst, const Mesh* src);

// ---- Faces ---------------------------------------------------------------------

// The corner ring of a face, clockwise about its normal, as a new array the
// caller frees with free(): 1; 0 with 0 and null when the face has no edge,
// a vertex is missing or memory runs out.
int mesh_face_corners(const MeshFace* face, int32_t* out_count, Vec3** out);
// Computes the face's unit normal from its ring: 1; 0 (normal zero) when no
// corner gives one.
int mesh_face_normal(MeshFace* face);
// The number of faces: 1; 0 with 0 for a missing mesh.
int mesh_face_count(const Mesh* mesh, int32_t* out);
// The face at a position of the face list, or null.
MeshFace* mesh_face_at(const Mesh* mesh, int32_t index);
// Calls back with each face in list order until the callback answers
// anything but 1: 1 when the walk ran, 0 for a missing argument, memory
// running out or a ring with a missing vertex.
int mesh_for_each_face(const Mesh* mesh, MeshFaceFn callback, void* user);
// The first vertex in list order whose (x, y) lies in the rectangle, bounds
// included: 1 with it; 0 (zero point) when there is none or an argument is
// missing.
int mesh_for_each_vertex_in_rect(const Mesh* mesh, const WorldRect* rect, Vec3* out);
// The number of vertices and edges: 1; 0 with zeros for a missing mesh.
int mesh_element_counts(const Mesh* mesh, int32_t* out_vertices, int32_t* out_edges);

// ---- Measures --------------------------------------------------------------------

// Area and volume from the faces, stored in the mesh: 1; 0 (nothing stored)
// without lists, for a non-convex mesh or face, or a ring that cannot be
// read. A mesh without faces stores 0 and 0.
int mesh_compute_area_volume(Mesh* mesh);
// The cached value when known (>= 0), else one computed from the faces of a
// convex mesh: 1 with it; 0 with 0 otherwise.
int mesh_get_area(Mesh* mesh, double* out);
int mesh_get_volume(Mesh* mesh, double* out);

// ---- Builders ----------------------------------------------------------------------
// Each empties the mesh first and, on failure, empties it again and resets
// its header. Codes: 1 built; 0 without a mesh; -1 fewer than three corners
// or missing arrays (for the flat polygon also memory running out); -2 or -3
// memory running out; -3 (flat polygon) or -5 (prism, pyramid) a face whose
// normal cannot be computed.

// A flat two-faced polygon: vertex i at corner i, edges i from corner i to
// i + 1, the face list F0, F1 with F1's normal the one about which the corners
// run counterclockwise and F0's its opposite.
int mesh_build_polygon(Mesh* mesh, int32_t n, const Vec3* corners, int32_t convex);
// A prism: the base swept along the vector. Faces in list order: bottom,
// top, then side n - 1 down to side 0 (side k over base edge k). A zero
// vector gives the flat polygon.
int mesh_build_prism(Mesh* mesh, int32_t n, const Vec3* base, const Vec3* vector, int32_t convex);
// A pyramid over the base: faces base, then side n - 1 down to side 0. An
// apex on a base corner gives the flat polygon.
int mesh_build_pyramid(Mesh* mesh, int32_t n, const Vec3* base, const Vec3* apex, int32_t convex);
// The area of a base in the plane z = 0, as a positive number: from the
// outline for a convex base, from its triangles otherwise (from the outline
// again when they cannot be made). 1; 0 for a missing argument, n < 3 or a
// failed computation.
int mesh_base_area(int32_t convex, int32_t n, const Vec3* base, double* out);
// A new prism or pyramid mesh over a base in the plane z = 0, with type,
// convex flag, area and volume set (absolute values); null on any failure.
// base_area, when given, is the base's area as the caller already knows it
// (a prism and a pyramid on one polygon share it); else mesh_base_area
// works it out.
Mesh* mesh_new_prism(int32_t convex, const Vec3* vector, int32_t n, const Vec3* base,
                     const double* base_area = nullptr);
Mesh* mesh_new_pyramid(int32_t convex, const Vec3* apex, int32_t n, const Vec3* base,
                       const double* base_area = nullptr);

// ---- Regular polyhedra (mesh_regular.cpp) -------------------------------------------

// 1 for the types 3 (tetrahedron) to 7 (icosahedron).
int polyhedron_type_valid(int32_t type);
// Builds the regular polyhedron of the type standing on its lowest face,
// whose centre lies at p and one of whose corners lies at q (the solid is
// turned and scaled uniformly to fit): 1; 0 for a missing argument; -1 a
// type out of range; -2 to -4 memory running out; -8 q straight above or
// below p; -9 a face normal that cannot be computed; -98 a table whose
// counts disagree. The mesh is emptied on failure.
int mesh_build_regular_polyhedron(Mesh* mesh, int32_t type, const Vec3* p, const Vec3* q);
// A new mesh of the regular polyhedron, type set, convex and regular 1, area
// and volume left to mesh_get_area and mesh_get_volume; null on any failure.
Mesh* mesh_new_regular_polyhedron(const Vec3* q, const Vec3* p, int32_t type);
