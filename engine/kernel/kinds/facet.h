// Facets: an object standing for one face of a polyhedral solid (73: a
// prism, pyramid or regular polyhedron, by the face's position in the
// solid's face list) or of a net (74: by the face's id), with its own copy
// of the face's corners in space. Facets are how solids and nets are drawn
// and picked. The macro instances (109) join with the macros.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_space.h"

struct FigObject;
struct ObjectList;

// The face as the facet last computed it.
struct FacetData {
    int32_t corner_count;  // ≥ 3 while defined
    Vec3* corners;         // owned
    Vec3 normal;           // unit normal of the face
    int32_t convex;
    int32_t tessellated;   // 1 while triangles match the corners
    int32_t triangle_count;
    Triangle3* triangles;  // owned, made on demand
};

// Kind data of kinds 73 and 74: the face index, then the face.
struct FacetRecord {
    int32_t index;  // ≥ 0: position in the solid's face list (73) or face id (74)
    FacetData face;
};

// One triangle of a facet as the getters hand it out.
struct FacetTriangle {
    Vec3 corners[3];
    int32_t boundary[3];  // 1 where the side lies on the face's outline
};

// Hit parts of the facet pick.
constexpr int32_t FACET_HIT_RIM = 31;   // within 0.2 of the outline
constexpr int32_t FACET_HIT_FACE = 32;  // further inside
constexpr double FACET_RIM_REACH = 0.2;

// The face of kinds 73, 74 and 109, else null (also the kind test).
FacetData* obj_facet_data(FigObject* obj);
// Stored: the index of kinds 73 and 74; -1 for other objects.
int32_t obj_facet_index(FigObject* obj);
// Stores the index (≥ 0) of a facet of kind 73 or 74: 1; 0 otherwise.
int obj_set_facet_index(FigObject* obj, int32_t index);

// Exactly one parent: a prism, pyramid or regular polyhedron for 73, a net
// for 74. 1 fits, 0 not.
int obj_check_facet_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Frees the corners and triangles and zeroes the face: 1; 0 for null.
int facet_data_free(FacetData* data);
// Makes dst a copy of src's corners, normal and convex flag (untessellated):
// 1; 0 for a missing argument or when memory runs out, dst then empty.
int facet_data_copy(FacetData* dst, const FacetData* src);

// Current: a new array of the corners (mem_free), the normal, count and
// convex flag: 1; 0 with zeroed outputs when the facet has fewer than 3.
int obj_get_facet_corners(FigObject* obj, Vec3** out_corners, Vec3* out_normal, int32_t* out_count,
                          int32_t* out_convex);
// Triangulates the corners about the normal unless the triangles are
// current: 1; 0 for another object or a failed triangulation.
int obj_facet_tessellate(FigObject* obj);
// The first corner whose (x, y) lies in the rectangle, bounds included: 1
// and that point; 0 and a zero point otherwise.
int obj_facet_vertex_in_rect(FigObject* obj, const WorldRect* rect, Vec2* out);
// The first corner whose (x, y) lies in the quadrilateral quad[0..3] (a
// rectangle carried onto a tilted view), its sides included: 1 and that
// point; 0 and a zero point otherwise.
int obj_facet_vertex_in_quad(FigObject* obj, const Vec2* quad, Vec2* out);
// The ray pick from a (t = 0) to b (t = 1): 1 with t, the point and part 31
// (within 0.2 of the outline) or 32; 0 with zeroed outputs.
int obj_pick_facet(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit);

// Current: the length of the face's outline (area 0) or its area (area 1),
// positive: 1; 0 (0) for another object or an undefined facet.
int obj_facet_measure(FigObject* obj, int area, double* out);

// Stored; the first facet built on the net whose index is the net's leaf
// face (obj_net_leaf_value): the net's current facet; null when none.
FigObject* obj_find_net_facet(FigObject* net);

// Find-or-create: the facet of the solid (73) or net (74) at the index
// (≥ 0); an existing facet of the same parent and index is found again
// while the list lets constructors reuse objects. Null for parents that do
// not fit, a negative index or memory running out.
FigObject* obj_create_facet_polyhedron(ObjectList* list, FigObject* solid, int32_t index);
FigObject* obj_create_facet_net(ObjectList* list, FigObject* net, int32_t index);
