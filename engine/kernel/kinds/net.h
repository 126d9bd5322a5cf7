// Nets (83): convex plane faces laid out flat and joined into a tree by
// hinges. Every face but the root hangs from a parent face along an edge
// they share, with a fold angle; folding turns each face about its hinge, so
// that the net rises into a solid above the plane z = 0. A net has no
// parents: its faces are copies of polygon outlines taken when they are
// added. The macro instances (108) join with the macros.
//
// The tree is walked with explicit stacks everywhere (placing, marking,
// orders), so a chain of any length never deepens the call stack.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_space.h"

struct FigObject;
struct ObjectList;

// One face. The hinge to its parent is kept in the child, since a face
// hangs from at most one parent.
struct NetNode {
    int32_t id;        // > 0, unique within the net; facets of the net and hit parts name faces by it
    int32_t flags;     // scratch marks of the snapping step (1 and 2)
    int32_t parent;    // index of the parent face in the node array; -1 for the root
    Vec2 hinge_start;  // the hinge in the flat layout: an edge of the parent's outline
    Vec2 hinge_end;
    double angle;      // fold angle about the hinge, radians; 0 keeps the face in its parent's plane
    Vec3 space_start;  // the hinge in space, set when the parent is placed
    Vec3 space_end;
    int32_t child_count;
    int32_t child_capacity;
    int32_t* children;    // indexes of the faces hanging from this one, in the order they were hung; owned
    PolygonData outline;  // the flat face, counterclockwise when added, convex flag set
    int32_t placed;       // 1 while corners and normal match the outline and the fold angles
    int32_t corner_count; // the outline's vertex count once placed
    Vec3* corners;        // the folded face's corners in space; owned
    Vec3 normal;          // unit normal of the folded face
    FigObject* source;    // the polygon the face was taken from; not owned, never copied or written
};

// The face tree. Nodes keep the order in which faces were added or read.
struct NetTree {
    int32_t count;
    int32_t capacity;
    NetNode* nodes;  // owned
    int32_t* by_id;  // node indexes sorted by id, for many look-ups at once; null until built, freed when a face comes or goes
};

// Kind data of nets: null tree for an empty net.
struct NetData {
    NetTree* tree;
};

// Hit part of a net face: index1 is the face id.
constexpr int32_t NET_HIT_FACE = 30;
// First fold angle of a hinge made by adding a face: 10°.
constexpr double NET_FIRST_FOLD = 0.17453292519943295;

// The kind data of nets, else null (also the kind test).
NetData* obj_net_data(FigObject* obj);

// A new net with no face (never found again: every net is its own). Null
// for a missing list or when memory runs out.
FigObject* obj_create_freenet(ObjectList* list);

// ---- The tree ------------------------------------------------------------------------------

// Frees every face and the tree: the net becomes empty. Nothing for null.
void net_clear(NetData* net);
// Makes dst a deep copy of src (faces, ids, hinges, fold angles, placed
// corners; not the source polygons): 1; 0 for a missing argument or when
// memory runs out, dst then empty.
int net_copy(const NetData* src, NetData* dst);
// The node index of the face id; -1 when no face has it.
int32_t net_find_face(const NetData* net, int32_t id);

// Reading a net back, face by face then hinge by hinge:
// Appends a face with the given id (> 0, not yet used) and outline (more
// than two finite points; the convex flag comes from the points): 1; 0 and
// nothing appended otherwise or when memory runs out.
int net_read_face(NetData* net, int32_t id, int32_t count, const Vec2* points);
// Hangs the face child_id from the face parent_id along the flat hinge
// a–b with the fold angle (finite): 1; 0 when either id names no face, the
// two are the same, the child already hangs from a face or memory runs out.
int net_read_hinge(NetData* net, int32_t child_id, int32_t parent_id, double angle, Vec2 a, Vec2 b);
// Accepts what was read only when it is one tree: exactly one face without
// parent, and every face reached from it (so hinges running in a circle
// beside the root are refused). 1; 0 and the net emptied otherwise. An
// empty net is accepted.
int net_read_finish(NetData* net);

// ---- Faces ---------------------------------------------------------------------------------

// Adds a copy of the polygon's outline as a new face (Algorithms of adding a
// face): the polygon must have more than two vertices and be convex; a face
// after the first must share an edge (within 0.015) with an earlier face,
// from which it then hangs with the fold angle. want_id > 0 asks for that
// id; otherwise the smallest unused positive id is taken. 1 and the id; 0
// and id -1 when refused, the net and its faces unchanged.
int net_add_face(NetData* net, FigObject* polygon, double angle, int32_t want_id, int32_t* out_id);
// Recomputes the net and the polygon, both must be defined, then
// net_add_face with the first fold angle and a chosen id: 1 and the id, 0
// and -1.
int obj_net_add_face(FigObject* net, FigObject* polygon, int32_t* out_id);
// Adds every polygon not added yet, in passes until a pass adds nothing, so
// that faces next to later ones still find their place: 1 when at least
// one was added, else 0.
int obj_net_add_faces(FigObject* net, FigObject* const* polygons, int32_t count);

// Stored; the number of faces, the id at a position of the node array, the
// root's id: 1 with it; 0 with 0 for another object, an empty net or a
// position out of range.
int obj_net_face_count(FigObject* obj, int32_t* out);
int obj_net_face_id_at(FigObject* obj, int32_t position, int32_t* out);
int obj_net_root_id(FigObject* obj, int32_t* out);
// The polygon a face was taken from; null for an unknown id, a face read
// back from a text, or another object.
FigObject* obj_net_face_source(FigObject* obj, int32_t id);

// Stored; the fold angle of the hinge above face id: 1; 0 (angle 0) for an
// unknown id, the root, or another object.
int net_get_fold_angle(FigObject* obj, int32_t id, double* out);
// Sets it (finite) and marks the face and everything hanging from it
// unplaced: 1; 0 as above, nothing changed.
int net_set_fold_angle(FigObject* obj, int32_t id, double angle);
// A placed face: its normal, corner count, a new array of its corners (the
// caller frees it with mem_free) and its convex flag. 1; 0 with zeroed
// outputs otherwise.
int obj_net_get_face(FigObject* obj, int32_t id, Vec3* out_normal, int32_t* out_count, Vec3** out_corners,
                     int32_t* out_convex);
// The hinge above a placed face in space and the face's normal: 1; 0 with
// zeroed outputs for the root, an unplaced face or an unknown id.
int net_get_hinge(FigObject* obj, int32_t id, Vec3* out_start, Vec3* out_end, Vec3* out_normal);
// Moves the flat layout by the vector; every face becomes unplaced: 1; 0
// for another object, a non-finite vector or an empty net.
int net_translate(FigObject* obj, Vec2 vector);
// Turns a placed face with a parent about its hinge so that it faces the
// point: 1; 0 for the root, an unplaced face, an unknown id or a point on
// the hinge's line.
int net_turn_face_to_point(FigObject* obj, int32_t id, const Vec3* point);
// Snaps the folded net shut: nearby corners of different faces are pulled
// together by turns of at most 15° about the hinges, up to 8 passes. The
// net must be defined. 1 when the passes ran (whether or not they turned a
// hinge); 0 for an undefined or empty net.
int net_snap(FigObject* obj);
// Follows the face tree from the root through first children to a leaf: 1
// with that face's id; 0 (0) for another object or an empty net.
int obj_net_leaf_value(FigObject* obj, int32_t* out);

// Current; the sum of the flat faces' areas: 1; 0 (0) otherwise.
int obj_net_area(FigObject* obj, double* out);
// The ray pick from a (t = 0) to b (t = 1) over the folded faces, the last
// face first, nearest crossing winning: 1 with t, the point and part 30
// with the face id; 0 with zeroed outputs.
int obj_pick_net(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit);

// ---- The kernel's entries (each marks the net changed after a success) ------------------------

// net_translate.
int obj_translate_net(Vec2 vector, FigObject* net);
// The net recomputed and defined, then net_turn_face_to_point.
int obj_turn_net_face(FigObject* net, int32_t id, const Vec3* point);
// net_snap.
int obj_snap_net(FigObject* net);
// Recomputes the net, then moves it so that the first corner of its first
// face lands on the point: 1; 0 for another object, an empty net or a
// non-finite point.
int obj_locate_net(FigObject* net, Vec2 at);
// net_set_fold_angle.
int obj_set_net_fold_angle(double angle, FigObject* net, int32_t id);
// net_get_fold_angle: 1 with the angle, 0 with 0.
int obj_get_net_fold_angle(FigObject* net, double* out, int32_t id);
// obj_net_add_face: 1 with the new id; 0 with -1.
int obj_net_attach_face(int32_t* out_id, FigObject* polygon, FigObject* net);
// obj_net_add_faces, count ≥ 1.
int obj_net_attach_faces(FigObject* net, int32_t count, FigObject* const* polygons);
// Current: the hinge above face id in space and the face's normal; 0 with
// zeroed outputs.
int obj_get_net_hinge(Vec3* out_start, Vec3* out_end, Vec3* out_normal, FigObject* net, int32_t id);
