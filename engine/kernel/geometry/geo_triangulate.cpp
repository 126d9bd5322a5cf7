/*
 * Builds a constrained Delaunay triangulation inside a rectangle and sorts its triangles into
 * inside and outside. It starts as two triangles; a new point is located by walking from face to
 * face, splits the face or edge it falls on, and local flips then restore the Delaunay rule. A
 * segment is forced in by tracing what it crosses, dividing it at vertices and constrained edges,
 * and flipping the remaining crossed edges away. An edge stores two faces and, for each, the next
 * edge of that face's clockwise walk; the editing methods depend on that order. Classification
 * floods between constrained edges, so it belongs after the insertions and before the walks, which
 * report from its inside bits.
 */
#include "kernel/geometry/geo_triangulate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_vec.h"

namespace {

// An absolute tolerance, applied to lengths, to cross products of unit vectors (where it is a
// sine) and to segment parameters near 0 and 1.
constexpr double kEps = 1e-8;
// The step limits here turn a damaged or endless chain of links into an error code instead of a
// hang. This one bounds the walk round a face and the turn round a vertex, so a vertex with more
// than 1000 faces is reported as a broken fan.
constexpr int kCycleLimit = 1000;
constexpr int kLocateLimit = 10000;
constexpr int kForceDepthLimit = 256;
constexpr int kTraceLimit = 250;
constexpr int kGrowBy = 32;
// Each pass flips at least one edge; a few thousand flips exceed any segment
// of 250 crossings.
constexpr int kRecoverPassLimit = 100000;

Vec2 pos(const TriVertex* v) { return Vec2{v->x, v->y}; }

// Gives null when the edge has no second face, which is how the walks notice that they have
// reached the hull.
TriFace* other_face(const TriEdge* e, const TriFace* f) { return e->f1 == f ? e->f2 : e->f1; }

// The slot is chosen by face, and a face that is not f1 is taken to be f2. The face must therefore
// already be recorded on the edge: when an edge changes face, either set the link first under the
// old face or replace the face first and use the new one.
void set_next(TriEdge* e, const TriFace* f, TriEdge* next)
{
    if (e->f1 == f)
        e->next1 = next;
    else
        e->next2 = next;
}

// Keeps the slot, so the edge's direction relative to the face stays valid and its next link stays
// in place. An edge that does not have the old face is left alone.
void replace_face(TriEdge* e, const TriFace* from, TriFace* to)
{
    if (e->f1 == from)
        e->f1 = to;
    else if (e->f2 == from)
        e->f2 = to;
}

// Distance from p to the segment a–b, in frame units when a frame is active.
double distance_to_segment(Vec2 p, Vec2 a, Vec2 b)
{
    // The points are passed by value, so converting them here does not touch the caller's
    // coordinates.
    if (geo_frame_active()) {
        geo_to_frame_in_place(&p);
        geo_to_frame_in_place(&a);
        geo_to_frame_in_place(&b);
    }
    Vec2 d = geo_vec::sub(b, a);
    double len2 = geo_vec::dot(d, d);
    // The parameter of the foot of p on the line, clamped to 0..1 below so that beyond an end the
    // distance to that end is measured. A segment of length 0 gives t = 0 and so the distance to
    // a.
    double t = len2 > 0.0 ? geo_vec::dot(geo_vec::sub(p, a), d) / len2 : 0.0;
    if (t < 0.0)
        t = 0.0;
    else if (t > 1.0)
        t = 1.0;
    Vec2 q{a.x + t * d.x, a.y + t * d.y};
    return geo_vec::length(geo_vec::sub(p, q));
}

double distance(Vec2 a, Vec2 b) { return geo_vec::length(geo_vec::sub(a, b)); }

// A growable array of pointers on the C heap (the engine does not throw).
template <class T>
struct PtrStack {
    T** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    // Releases the array alone; the elements pointed to belong to the triangulation's lists or to
    // the caller.
    ~PtrStack() { std::free(items); }
    bool push(T* item)
    {
        if (count == capacity) {
            // Doubling keeps a flood over a huge polygon linear; 32 at a
            // time would copy the stack over and over.
            int32_t grown = capacity < kGrowBy ? kGrowBy : capacity * 2;
            // The result goes to a separate pointer because a failed realloc leaves the old block
            // allocated; items then still holds it, and the destructor frees it.
            void* p = std::realloc(items, sizeof(T*) * static_cast<size_t>(grown));
            if (!p)
                return false;
            items = static_cast<T**>(p);
            capacity = grown;
        }
        items[count++] = item;
        return true;
    }
    // The caller checks count first: there is no test for an empty stack.
    T* pop() { return items[--count]; }
};

// The edge of face f other than e that has v as an end (at most 1000 steps).
TriEdge* other_edge_at(const TriEdge* e, const TriFace* f, const TriVertex* v)
{
    // The search starts after e and gives up when it comes back to e, so e itself is not returned.
    // In a triangle the answer is the other side meeting at v, which is what lets a fan turn from
    // one face to the next.
    TriEdge* cur = tri_edge_next(e, f);
    for (int i = 0; cur && cur != e && i < kCycleLimit; ++i) {
        if (cur->v1 == v || cur->v2 == v)
            return cur;
        cur = tri_edge_next(cur, f);
    }
    return nullptr;
}

// The triangle's vertex not on the edge; null when the face is not a triangle.
TriVertex* apex(const TriEdge* e, const TriFace* f)
{
    TriEdge* n = tri_edge_next(e, f);
    // Three steps must lead back to e, which proves the face has three sides. The side after e
    // starts where e ends in the clockwise walk, so the vertex it ends at is the one off the edge.
    if (!n || tri_edge_next(tri_edge_next(n, f), f) != e)
        return nullptr;
    return tri_edge_vertex(n, f);
}

// The edge of the triangle that does not touch v; null when there is none.
TriEdge* opposite_edge(const TriFace* f, const TriVertex* v)
{
    TriEdge* e = f->edge;
    for (int i = 0; e && i < 3; ++i) {
        if (e->v1 != v && e->v2 != v)
            return e;
        e = tri_edge_next(e, f);
    }
    return nullptr;
}

// Calls visit(face) for each face round the vertex, turning one way from its
// incident edge and, when the hull stops the turn, the other way from the
// same edge. visit answers true to stop. -1 a broken fan, 1 otherwise.
template <class Visit>
int for_each_fan_face(const TriVertex* v, Visit visit)
{
    TriEdge* start = v->edge;
    if (!start)
        return -1;
    // The turn starts in the first face the edge has. If that is f2, the edge is on the hull and
    // there is no second direction to try.
    TriFace* first = start->f1 ? start->f1 : start->f2;
    TriFace* second = start->f1 ? start->f2 : nullptr;
    TriFace* f = first;
    TriEdge* e = start;
    int steps = 0;
    while (f) {
        if (++steps > kCycleLimit)
            return -1;
        if (visit(f))
            return 1;
        e = other_edge_at(e, f, v);
        if (!e)
            return -1;
        // Back at the starting edge the fan is closed and each of its faces has been visited once;
        // carrying on with the second direction would visit them again.
        if (e == start)
            return 1;
        f = other_face(e, f);
    }
    // The first turn ran off the hull. The faces on the other side of the starting edge have not
    // been seen yet, and this turn ends at the hull as well. The step count carries on from the
    // first turn.
    f = second;
    e = start;
    while (f) {
        if (++steps > kCycleLimit)
            return -1;
        if (visit(f))
            return 1;
        e = other_edge_at(e, f, v);
        if (!e)
            return -1;
        f = other_face(e, f);
    }
    return 1;
}

} // namespace

// ---- Numeric helpers ---------------------------------------------------------

int geo_compare(double a, double b)
{
    // When either value is NaN both comparisons fail and the answer is 0, as for equal values.
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

int geo_sign_eps(double x)
{
    if (x > kEps)
        return 1;
    if (x < -kEps)
        return -1;
    return 0;
}

// Answers 1 when the vector was scaled to length 1, 0 when its length is at most 1e-8 and -1 for a
// missing vector. In the 0 case the vector keeps its tiny value, so a cross product taken with it
// afterwards is close to 0 too.
int geo_normalize_eps(Vec2* v)
{
    if (!v)
        return -1;
    double len = std::sqrt(v->x * v->x + v->y * v->y);
    if (std::fabs(len) <= kEps)
        return 0;
    v->x /= len;
    v->y /= len;
    return 1;
}

int geo3_normalize_eps(Vec3* v)
{
    if (!v)
        return -1;
    double len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (std::fabs(len) <= kEps)
        return 0;
    v->x /= len;
    v->y /= len;
    v->z /= len;
    return 1;
}

// ---- Lifecycle -------------------------------------------------------------------

Triangulation* tri_new(void)
{
    // Zeroed memory gives empty lists and no bounds; Delaunay restoration is switched on below by
    // default. Null means that memory ran out, with nothing left allocated.
    auto* t = static_cast<Triangulation*>(std::calloc(1, sizeof(Triangulation)));
    if (!t)
        return nullptr;
    t->lists = static_cast<TriLists*>(std::calloc(1, sizeof(TriLists)));
    if (!t->lists) {
        std::free(t);
        return nullptr;
    }
    t->delaunay = 1;
    return t;
}

// Frees the vertices, edges and faces but not the list record itself, which is reset to empty and
// can be filled again. Pointers to elements held elsewhere are dangling afterwards.
void tri_clear(TriLists* lists)
{
    if (!lists)
        return;
    for (TriVertex* v = lists->vertices; v;) {
        // The link has to be read before the element holding it is freed.
        TriVertex* n = v->next;
        std::free(v);
        v = n;
    }
    for (TriEdge* e = lists->edges; e;) {
        TriEdge* n = e->next;
        std::free(e);
        e = n;
    }
    for (TriFace* f = lists->faces; f;) {
        TriFace* n = f->next;
        std::free(f);
        f = n;
    }
    *lists = TriLists{};
}

void tri_free(Triangulation* t)
{
    if (!t)
        return;
    tri_clear(t->lists);
    std::free(t->lists);
    std::free(t);
}

// The new vertex goes to the head of the list, which owns it from then on. Its mark is -1, meaning
// none, and it has no incident edge yet; until one is set, the fan walk answers -1 for it and an
// edge search from it finds nothing.
TriVertex* tri_new_vertex(TriLists* lists, double x, double y)
{
    if (!lists)
        return nullptr;
    auto* v = static_cast<TriVertex*>(std::calloc(1, sizeof(TriVertex)));
    if (!v)
        return nullptr;
    v->x = x;
    v->y = y;
    v->mark = -1;
    v->next = lists->vertices;
    lists->vertices = v;
    return v;
}

TriEdge* tri_new_edge(TriLists* lists)
{
    if (!lists)
        return nullptr;
    auto* e = static_cast<TriEdge*>(std::calloc(1, sizeof(TriEdge)));
    if (!e)
        return nullptr;
    e->mark = -1;
    e->next = lists->edges;
    lists->edges = e;
    return e;
}

TriFace* tri_new_face(TriLists* lists)
{
    if (!lists)
        return nullptr;
    auto* f = static_cast<TriFace*>(std::calloc(1, sizeof(TriFace)));
    if (!f)
        return nullptr;
    // New faces also go to the head of their list, so the point location, which starts at the
    // head, begins at the most recently created face.
    f->state = TRI_FACE_NEW_STATE;
    f->mark = -1;
    f->next = lists->faces;
    lists->faces = f;
    return f;
}

// Empties the triangulation and starts it again as a rectangle cut into two triangles by the
// diagonal from the lower left to the upper right corner. Answers 1 on success, 0 for a rectangle
// not wider and higher than the tolerance, and -1 for missing arguments or lack of memory. In the
// last two cases it ends up empty, provided the lists exist.
int tri_init_rect(Triangulation* t, double x_min, double y_min, double x_max, double y_max)
{
    if (!t || !t->lists)
        return -1;
    TriLists* l = t->lists;
    tri_clear(l);
    // Written as a negated comparison so that a NaN bound is refused as well. For example x from 0
    // to 1e-9 is too narrow and answers 0.
    if (!(x_min < x_max - kEps) || !(y_min < y_max - kEps))
        return 0;
    TriVertex* v[4] = {tri_new_vertex(l, x_min, y_min), tri_new_vertex(l, x_max, y_min),
                       tri_new_vertex(l, x_max, y_max), tri_new_vertex(l, x_min, y_max)};
    TriEdge* e[5];
    for (auto& edge : e)
        edge = tri_new_edge(l);
    // The checks come after all the allocations. Each element that was created is already in the
    // lists, so clearing them releases whatever part succeeded.
    TriFace* lower = tri_new_face(l);
    TriFace* upper = tri_new_face(l);
    for (TriVertex* vertex : v)
        if (!vertex)
            return tri_clear(l), -1;
    for (TriEdge* edge : e)
        if (!edge)
            return tri_clear(l), -1;
    if (!lower || !upper)
        return tri_clear(l), -1;
    // The whole-record assignments below hand each edge its own next pointer back; without it the
    // edge list would be cut and elements lost.
    TriEdge *bottom = e[0], *right = e[1], *top = e[2], *left = e[3], *diag = e[4];
    // Sides run counter-clockwise round the rectangle, so each has its face
    // on the left (its first face).
    *bottom = TriEdge{bottom->next, v[0], v[1], nullptr, nullptr, lower, nullptr, 0, -1};
    *right = TriEdge{right->next, v[1], v[2], nullptr, nullptr, lower, nullptr, 0, -1};
    *top = TriEdge{top->next, v[2], v[3], nullptr, nullptr, upper, nullptr, 0, -1};
    *left = TriEdge{left->next, v[3], v[0], nullptr, nullptr, upper, nullptr, 0, -1};
    *diag = TriEdge{diag->next, v[0], v[2], nullptr, nullptr, upper, lower, 0, -1};
    // Clockwise cycles: lower V0 → V2 → V1 → V0, upper V0 → V3 → V2 → V0.
    diag->next2 = right;
    // Right, bottom, top and left have one face, held in the first slot, so they use next1. The
    // diagonal serves the upper face through next1 and the lower one through next2.
    right->next1 = bottom;
    bottom->next1 = diag;
    diag->next1 = left;
    left->next1 = top;
    top->next1 = diag;
    lower->edge = diag;
    upper->edge = diag;
    // Each vertex needs one incident edge as the starting point for turning round it; which one
    // does not matter.
    v[0]->edge = bottom;
    v[1]->edge = right;
    v[2]->edge = top;
    v[3]->edge = left;
    l->hull_edge = bottom;
    t->x_min = x_min;
    t->x_max = x_max;
    t->y_min = y_min;
    t->y_max = y_max;
    return 1;
}

// Takes the upper corner first and the lower corner last, with the triangulation between them;
// swapping the corners gives an empty range and the answer 0.
int tri_init_corners(const Vec2* max_corner, Triangulation* t, const Vec2* min_corner)
{
    if (!max_corner || !min_corner)
        return -1;
    return tri_init_rect(t, min_corner->x, min_corner->y, max_corner->x, max_corner->y);
}

// ---- Elements -------------------------------------------------------------------------

int tri_edge_on_hull(const TriEdge* edge)
{
    if (!edge)
        return 0;
    // Exactly one face makes a hull edge; an edge with no face at all does not count.
    return (edge->f1 == nullptr) != (edge->f2 == nullptr) ? 1 : 0;
}

// One step of the clockwise walk round the face. A face that is not on the edge gives null, so
// callers can chain steps and test the last result.
TriEdge* tri_edge_next(const TriEdge* edge, const TriFace* face)
{
    if (!edge || !face)
        return nullptr;
    if (edge->f1 == face)
        return edge->next1;
    if (edge->f2 == face)
        return edge->next2;
    return nullptr;
}

// The vertex the clockwise walk reaches at the end of this edge. The first face lies left of v1 →
// v2, so its clockwise walk runs v2 → v1 and ends at v1; the second face lies on the right and is
// walked v1 → v2, ending at v2.
TriVertex* tri_edge_vertex(const TriEdge* edge, const TriFace* face)
{
    if (!edge || !face)
        return nullptr;
    if (edge->f1 == face)
        return edge->v1;
    if (edge->f2 == face)
        return edge->v2;
    return nullptr;
}

// Counts the steps until the walk returns to the face's own edge: 3 for a triangle, briefly 2 or 4
// while a point is being inserted. Negative answers mean no face or edge (-1), an edge that does
// not know the face (-3), or a walk that breaks off or does not close within 1000 steps (-4).
int tri_face_edge_count(const TriFace* face)
{
    if (!face || !face->edge)
        return -1;
    const TriEdge* e = face->edge;
    for (int n = 1; n <= kCycleLimit; ++n) {
        if (e->f1 != face && e->f2 != face)
            return -3;
        e = tri_edge_next(e, face);
        if (!e)
            return -4;
        if (e == face->edge)
            return n;
    }
    return -4;
}

int tri_face_corners(const TriFace* face, TriVertex** vertices, TriEdge** edges, int ccw)
{
    if (vertices)
        vertices[0] = vertices[1] = vertices[2] = nullptr;
    if (edges)
        edges[0] = edges[1] = edges[2] = nullptr;
    if (tri_face_edge_count(face) != 3)
        return -1;
    TriEdge* e[3];
    TriVertex* v[3];
    e[0] = face->edge;
    e[1] = tri_edge_next(e[0], face);
    e[2] = tri_edge_next(e[1], face);
    // In this clockwise form edge i ends at vertex i, so it runs from vertex i − 1 to vertex i.
    for (int i = 0; i < 3; ++i)
        v[i] = tri_edge_vertex(e[i], face);
    // Reversing the order gives V0, V2, V1 with edges E2, E1, E0. Edge i then lies opposite vertex
    // i rather than ending at it: E2 joins V1 and V2 and is opposite V0. Code that needs the side
    // between two corners must not index the edges as in the clockwise form.
    if (ccw) {
        TriVertex* tv = v[1];
        v[1] = v[2];
        v[2] = tv;
        TriEdge* te = e[0];
        e[0] = e[2];
        e[2] = te;
    }
    for (int i = 0; i < 3; ++i) {
        if (vertices)
            vertices[i] = v[i];
        if (edges)
            edges[i] = e[i];
    }
    return 1;
}

TriEdge* tri_find_edge(const TriVertex* a, const TriVertex* b)
{
    if (!a || !b || !a->edge)
        return nullptr;
    TriEdge* found = nullptr;
    // An edge joining a and b belongs to a face round a, so scanning the borders of those faces is
    // enough. The direction of the edge does not matter.
    for_each_fan_face(a, [&](const TriFace* f) {
        TriEdge* e = f->edge;
        for (int i = 0; e && i < kCycleLimit && !found; ++i) {
            if ((e->v1 == a && e->v2 == b) || (e->v1 == b && e->v2 == a))
                found = e;
            e = tri_edge_next(e, f);
            if (e == f->edge)
                break;
        }
        return found != nullptr;
    });
    return found;
}

// The links run one way, so the predecessor is found by going once round the face until the next
// step would be the given edge.
TriEdge* tri_edge_before(const TriEdge* edge, const TriFace* face)
{
    if (!edge || !face)
        return nullptr;
    TriEdge* e = tri_edge_next(edge, face);
    for (int i = 0; e && i < kCycleLimit; ++i) {
        TriEdge* n = tri_edge_next(e, face);
        if (n == edge)
            return e;
        e = n;
    }
    return nullptr;
}

TriVertex* tri_split_edge(TriLists* lists, TriEdge* edge)
{
    if (!lists || !edge || !edge->v1 || !edge->v2)
        return nullptr;
    // The predecessor is needed for the first face alone, where the new edge is slipped in before
    // the old one. It is looked up before anything is created, so a broken face leaves the lists
    // unchanged.
    TriEdge* before1 = nullptr;
    if (edge->f1) {
        before1 = tri_edge_before(edge, edge->f1);
        if (!before1)
            return nullptr;
    }
    // The vertex sits at the origin until the caller places it, which must happen before any
    // geometric test such as the Delaunay restoration.
    TriVertex* m = tri_new_vertex(lists, 0.0, 0.0);
    if (!m)
        return nullptr;
    TriEdge* e2 = tri_new_edge(lists);
    if (!e2)
        return nullptr;
    TriVertex* old_v2 = edge->v2;
    e2->v1 = m;
    e2->v2 = old_v2;
    e2->f1 = edge->f1;
    e2->f2 = edge->f2;
    // Both halves keep the flags and mark, so a constrained edge remains constrained along its
    // whole length after a split.
    e2->flags = edge->flags;
    e2->mark = edge->mark;
    // First face walks v2 → m → v1: the new edge comes first.
    if (edge->f1) {
        set_next(before1, edge->f1, e2);
        e2->next1 = edge;
    }
    // Second face walks v1 → m → v2: the new edge follows.
    if (edge->f2) {
        e2->next2 = edge->next2;
        edge->next2 = e2;
    }
    edge->v2 = m;
    m->edge = edge;
    // The old edge no longer reaches its former second end; a vertex that used it as its starting
    // edge has to be moved to the new half.
    if (old_v2->edge == edge)
        old_v2->edge = e2;
    return m;
}

// Cuts a face along a new edge from a to b and returns that edge, or null when either vertex is
// not on the face. The old face keeps the part walked b → a, the new one gets the part a → b. This
// works on links alone, so a two-sided piece is allowed as an intermediate state.
TriEdge* tri_split_face(TriLists* lists, TriFace* face, TriVertex* a, TriVertex* b)
{
    if (!lists || !face || !a || !b || a == b || !face->edge)
        return nullptr;
    // ea ends at a, eb ends at b in the clockwise walk.
    TriEdge* ea = nullptr;
    TriEdge* eb = nullptr;
    TriEdge* e = face->edge;
    for (int i = 0; i < kCycleLimit; ++i) {
        TriVertex* v = tri_edge_vertex(e, face);
        if (!v)
            return nullptr;
        if (v == a && !ea)
            ea = e;
        else if (v == b && !eb)
            eb = e;
        e = tri_edge_next(e, face);
        if (!e)
            return nullptr;
        if (e == face->edge)
            break;
    }
    if (!ea || !eb)
        return nullptr;
    TriFace* nf = tri_new_face(lists);
    if (!nf)
        return nullptr;
    TriEdge* ne = tri_new_edge(lists);
    if (!ne)
        return nullptr;
    // The new face inherits state and mark, so a face divided after classification keeps its class
    // on both parts.
    nf->state = face->state;
    nf->mark = face->mark;
    TriEdge* after_a = tri_edge_next(ea, face);
    TriEdge* after_b = tri_edge_next(eb, face);
    ne->v1 = a;
    ne->v2 = b;
    // The chain a → … → b closes with ne walked b → a: ne's first face (new).
    ne->f1 = nf;
    ne->next1 = after_a;
    // The chain b → … → a closes with ne walked a → b: ne's second face.
    ne->f2 = face;
    ne->next2 = after_b;
    // Moves the edges from a to b over to the new face. The successor is read, and the last edge
    // linked to the new one, while the edge still names the old face; after replace_face a lookup
    // under the old face would give null.
    for (TriEdge* c = after_a; c != ne;) {
        TriEdge* n = tri_edge_next(c, face);
        if (c == eb)
            set_next(c, face, ne);
        replace_face(c, face, nf);
        c = c == eb ? ne : n;
    }
    // Closes the part the old face keeps. Both faces then point at the new edge, because the edge
    // the old face pointed at may have moved away.
    set_next(ea, face, ne);
    face->edge = ne;
    nf->edge = ne;
    return ne;
}

// Replaces the shared side of two triangles by the other diagonal of their quadrilateral, reusing
// the same edge and face records. It checks the links but not the shape; whether the quadrilateral
// is convex is for tri_can_flip to decide beforehand. Flags and mark stay on the edge, and the
// negative answers tell which link was wrong.
int tri_flip_edge(TriEdge* edge)
{
    if (!edge || !edge->v1 || !edge->v2)
        return -1;
    TriFace* f1 = edge->f1;
    TriFace* f2 = edge->f2;
    if (!f1)
        return -2;
    if (!f2)
        return -3;
    TriEdge* e1 = edge->next1;                 // a → c in the first face
    TriEdge* e2 = e1 ? tri_edge_next(e1, f1) : nullptr; // c → b
    if (!e2 || tri_edge_next(e2, f1) != edge)
        return -4;
    TriEdge* e3 = edge->next2;                 // b → d in the second face
    TriEdge* e4 = e3 ? tri_edge_next(e3, f2) : nullptr; // d → a
    if (!e4 || tri_edge_next(e4, f2) != edge)
        return -5;
    TriVertex* a = edge->v1;
    TriVertex* b = edge->v2;
    TriVertex* c = tri_edge_vertex(e1, f1);
    TriVertex* d = tri_edge_vertex(e3, f2);
    if (!c || !d)
        return -6;
    // With the same far vertex on both sides the new diagonal would start and end at one vertex.
    if (c == d)
        return -7;
    // The new diagonal runs d → c: the first face (left) holds a, the second b.
    replace_face(e4, f2, f1);
    replace_face(e2, f1, f2);
    edge->v1 = d;
    edge->v2 = c;
    edge->next1 = e4;
    set_next(e4, f1, e1);
    set_next(e1, f1, edge);
    edge->next2 = e2;
    set_next(e2, f2, e3);
    set_next(e3, f2, edge);
    f1->edge = edge;
    f2->edge = edge;
    // The flipped edge no longer touches a or b. If it was their starting edge, they take a side
    // that still does: a–c for a and b–d for b.
    if (a->edge == edge)
        a->edge = e1;
    if (b->edge == edge)
        b->edge = e3;
    return 1;
}

// ---- Location --------------------------------------------------------------------------

int tri_locate(const Triangulation* t, double x, double y, TriLocation* out)
{
    if (out)
        *out = TriLocation{TRI_LOC_OUTSIDE, nullptr, nullptr, nullptr};
    if (!t || !t->lists || !out)
        return -1;
    TriFace* f = t->lists->faces;
    Vec2 p{x, y};
    for (int step = 0; f && step < kLocateLimit; ++step) {
        TriEdge* e[3];
        TriVertex* v[3];
        if (tri_face_corners(f, v, e, 0) != 1)
            return -98;
        double c[3];
        bool outside[3], on_line[3];
        int n_out = 0;
        // The corners are tested before the sides: a point close to a corner is also within
        // tolerance of the sides meeting there, and reporting an edge would lead to a second
        // vertex almost on top of the first.
        for (int i = 0; i < 3; ++i) {
            // Clockwise, edge i runs from vertex i−1 (a) to vertex i (b).
            TriVertex* a = v[(i + 2) % 3];
            TriVertex* b = v[i];
            if (distance(p, pos(b)) < TRI_COINCIDENCE) {
                *out = TriLocation{TRI_LOC_VERTEX, nullptr, nullptr, b};
                return 1;
            }
            if (distance(p, pos(a)) < TRI_COINCIDENCE) {
                *out = TriLocation{TRI_LOC_VERTEX, nullptr, nullptr, a};
                return 1;
            }
        }
        for (int i = 0; i < 3; ++i) {
            TriVertex* a = v[(i + 2) % 3];
            TriVertex* b = v[i];
            if (distance_to_segment(p, pos(a), pos(b)) < TRI_COINCIDENCE) {
                *out = TriLocation{TRI_LOC_EDGE, nullptr, e[i], nullptr};
                return 1;
            }
            Vec2 ua = geo_vec::sub(pos(a), p);
            Vec2 ub = geo_vec::sub(pos(b), p);
            // With unit vectors the cross product is the sine of the angle under which the point
            // sees the side, so one tolerance fits long and short sides.
            geo_normalize_eps(&ua);
            geo_normalize_eps(&ub);
            // Inside a clockwise face, P sees every edge a → b turn clockwise.
            c[i] = geo_vec::cross(ua, ub);
            int s = geo_sign_eps(c[i]);
            // A point on the side's line counts as outside here as well; on_line keeps the two
            // cases apart for the choices below.
            outside[i] = s >= 0;
            on_line[i] = s == 0;
            n_out += outside[i] ? 1 : 0;
        }
        int cross_edge = -1;
        if (n_out == 0) {
            *out = TriLocation{TRI_LOC_FACE, f, nullptr, nullptr};
            return 1;
        }
        if (n_out == 1) {
            int i = outside[0] ? 0 : outside[1] ? 1 : 2;
            if (on_line[i]) {
                *out = TriLocation{TRI_LOC_EDGE, nullptr, e[i], nullptr};
                return 1;
            }
            cross_edge = i;
        } else if (n_out == 2) {
            // Two of the three sides are flagged, and these lines give their indices with i < j.
            // For sides 1 and 2 flagged, i = 1 and j = 2; for 0 and 2, i = 0 and j = 2.
            int i = outside[0] ? 0 : 1;
            int j = outside[2] ? 2 : 1;
            // Side i ends at vertex i and side i + 1 starts there, so sides 0 and 1 share vertex
            // 0. Sides 0 and 2 are neighbours the other way round and share vertex 2, which is the
            // second branch.
            if (on_line[i] && on_line[j]) {
                // The vertex shared by edges i and j.
                TriVertex* shared = (j == (i + 1) % 3) ? v[i] : v[j];
                *out = TriLocation{TRI_LOC_VERTEX, nullptr, nullptr, shared};
                return 1;
            }
            // A side whose line the point lies on is not worth crossing, so the other one is
            // taken. If the point is clearly beyond both, the side seen under the larger sine
            // wins.
            if (on_line[i])
                cross_edge = j;
            else if (on_line[j])
                cross_edge = i;
            else
                cross_edge = c[i] >= c[j] ? i : j;
        } else {
            if (on_line[0] && on_line[1] && on_line[2]) {
                *out = TriLocation{TRI_LOC_VERTEX, nullptr, nullptr, v[0]};
                return 1;
            }
            return -98;
        }
        f = other_face(e[cross_edge], f);
    }
    // Running out of faces means that the point lies beyond the hull or that there are no faces;
    // otherwise the step limit ended the walk.
    if (!f)
        return 0;
    return -1;
}

// ---- Delaunay restoration -------------------------------------------------------------

int tri_in_circle(const Vec2* a, const Vec2* b, const Vec2* c, const Vec2* d)
{
    if (!a || !b || !c || !d)
        return -1;
    Vec3 r[3];
    const Vec2* p[3] = {b, c, d};
    for (int i = 0; i < 3; ++i) {
        double dx = p[i]->x - a->x;
        double dy = p[i]->y - a->y;
        // Lifting |p − a|² rather than |p|² − |a|² gives the same
        // determinant, but keeps the normalised rows, and so the tolerance,
        // independent of the distance from the origin: lifted from the
        // origin, a figure a few hundred units out never flips at all.
        r[i] = Vec3{dx, dy, dx * dx + dy * dy};
        if (geo3_normalize_eps(&r[i]) != 1)
            return -2;
    }
    // Dividing the rows by their lengths scales the determinant by a positive factor and leaves
    // its sign. For a (0,0), b (1,0), c (0,1) and d (0.5,0.5) it is about -0.29, so d is inside.
    // For d (1,1) it is 0 and the answer 0: four points on one circle do not ask for a flip, which
    // would otherwise repeat back and forth.
    double det = r[0].x * (r[1].y * r[2].z - r[1].z * r[2].y) -
                 r[0].y * (r[1].x * r[2].z - r[1].z * r[2].x) +
                 r[0].z * (r[1].x * r[2].y - r[1].y * r[2].x);
    return geo_sign_eps(det) < 0 ? 1 : 0;
}

// Answers 1 when the edge may be replaced by the other diagonal. With circle set, the far vertex
// must also break the Delaunay rule; without it, as for recovering a segment, the shape alone
// decides. Constraints are not looked at here, so callers test that flag themselves.
int tri_can_flip(const TriEdge* edge, int circle)
{
    if (!edge || !edge->f1 || !edge->f2)
        return 0;
    TriVertex* c = apex(edge, edge->f1); // left of v1 → v2
    TriVertex* d = apex(edge, edge->f2); // right
    if (!c || !d)
        return 0;
    Vec2 a = pos(edge->v1), b = pos(edge->v2), pc = pos(c), pd = pos(d);
    Vec2 ad = geo_vec::sub(pd, a), ac = geo_vec::sub(pc, a);
    Vec2 bc = geo_vec::sub(pc, b), bd = geo_vec::sub(pd, b);
    if (geo_normalize_eps(&ad) != 1 || geo_normalize_eps(&ac) != 1 ||
        geo_normalize_eps(&bc) != 1 || geo_normalize_eps(&bd) != 1)
        return 0;
    // The angles at both ends of the edge must be clearly below 180 degrees, or the new diagonal
    // would run outside the quadrilateral and the triangles would overlap. With a (0,0), b (2,0),
    // c (1,1) and d (1,-1) both cross products are 1 and the flip is allowed.
    if (!(geo_vec::cross(ad, ac) > kEps) || !(geo_vec::cross(bc, bd) > kEps))
        return 0;
    if (!circle)
        return 1;
    // (a, d, b) runs counter-clockwise.
    return tri_in_circle(&a, &pd, &b, &pc) == 1 ? 1 : 0;
}

namespace {

bool wants_flip(const TriEdge* e)
{
    return e && e->f1 && e->f2 && !(e->flags & TRI_EDGE_CONSTRAINED) && tri_can_flip(e, 1);
}

bool queue_edge(PtrStack<TriEdge>& q, TriEdge* e)
{
    // An edge that needs no flip, or is already waiting, counts as handled and gives true; false
    // means that memory ran out. The flag keeps an edge from being stacked twice.
    if (!wants_flip(e) || (e->flags & TRI_EDGE_QUEUED))
        return true;
    e->flags |= TRI_EDGE_QUEUED;
    return q.push(e);
}

// Flips queued edges, last in first out, queueing the sides of each flipped
// quadrilateral, until every queued edge is locally Delaunay.
int flip_queued(PtrStack<TriEdge>& q)
{
    int rc = 1;
    while (q.count > 0) {
        TriEdge* e = q.pop();
        if (!(e->flags & TRI_EDGE_QUEUED))
            continue;
        e->flags &= ~TRI_EDGE_QUEUED;
        // The edge is tested again because flips made since it was queued may have changed its
        // quadrilateral. After a failure the loop goes on popping without flipping, so that the
        // queued flags of the waiting edges are still cleared.
        if (rc != 1 || !wants_flip(e))
            continue;
        // The sides are read before the flip, which relinks them.
        TriEdge* sides[4] = {e->next1, tri_edge_next(e->next1, e->f1), e->next2,
                             tri_edge_next(e->next2, e->f2)};
        int f = tri_flip_edge(e);
        if (f != 1) {
            // Shifts the flip codes -1 to -7 to -3 to -9.
            rc = f - 2;
            continue;
        }
        for (TriEdge* s : sides)
            if (!queue_edge(q, s))
                rc = -1;
    }
    return rc;
}

} // namespace

// Queues the edges of the faces round a vertex that need a flip and flips until none is left. With
// restoration switched off it answers 1 at once. The answer -4 just says that no edge needed
// flipping, and the insertions here do not look at the result.
int tri_restore_delaunay(Triangulation* t, TriVertex* vertex)
{
    if (!t || !vertex || !vertex->edge)
        return -1;
    if (t->delaunay != 1)
        return 1;
    PtrStack<TriEdge> q;
    bool ok = true;
    int rc = for_each_fan_face(vertex, [&](const TriFace* f) {
        TriEdge* e = f->edge;
        for (int i = 0; e && i < 3; ++i) {
            ok = ok && queue_edge(q, e);
            e = tri_edge_next(e, f);
        }
        return !ok;
    });
    if (!ok)
        return -1;
    if (rc != 1)
        return -2;
    if (q.count == 0)
        return -4;
    return flip_queued(q);
}

// ---- Insertion -------------------------------------------------------------------------

namespace {

// Splits the edge at (x, y) and joins the new vertex to the far vertex of
// each face beside it.
int insert_on_edge(Triangulation* t, TriEdge* e, double x, double y, TriVertex** out)
{
    // Remembered before the split: the loop below divides these two faces, and f1 or f2 is null on
    // the hull, where one side needs no joining edge.
    TriFace* faces[2] = {e->f1, e->f2};
    TriVertex* m = tri_split_edge(t->lists, e);
    if (!m)
        return -1;
    // The position must be set before the Delaunay tests further down read it.
    m->x = x;
    m->y = y;
    for (TriFace* f : faces) {
        if (!f)
            continue;
        // The four-sided face: its vertex opposite m is two steps after m.
        TriEdge* em = nullptr;
        TriEdge* c = f->edge;
        for (int i = 0; i < 4; ++i, c = tri_edge_next(c, f))
            if (tri_edge_vertex(c, f) == m)
                em = c;
        if (!em)
            return -5;
        // After the split the face is walked w → m → u → far → w, so two steps past the edge
        // ending at m lead to the far vertex.
        TriVertex* far = tri_edge_vertex(tri_edge_next(tri_edge_next(em, f), f), f);
        if (!tri_split_face(t->lists, f, m, far))
            return -6;
    }
    tri_restore_delaunay(t, m);
    *out = m;
    return 1;
}

int insert_in_face(Triangulation* t, TriFace* f, double x, double y, TriVertex** out)
{
    TriVertex* v[3];
    TriEdge* e[3];
    if (tri_face_corners(f, v, e, 0) != 1)
        return -2;
    // A second edge v0–v1 cuts off a two-sided face; splitting that edge at
    // the point turns it into a triangle and leaves a four-sided face that
    // one more edge divides.
    TriEdge* extra = tri_split_face(t->lists, f, v[0], v[1]);
    if (!extra)
        return -3;
    TriVertex* m = tri_split_edge(t->lists, extra);
    if (!m)
        return -1;
    m->x = x;
    m->y = y;
    // The faces are told apart by their side count rather than by slot; the one with four sides
    // still needs dividing.
    TriFace* quad = tri_face_edge_count(extra->f1) == 4 ? extra->f1 : extra->f2;
    if (!quad || tri_face_edge_count(quad) != 4)
        return -4;
    if (!tri_split_face(t->lists, quad, m, v[2]))
        return -5;
    tri_restore_delaunay(t, m);
    *out = m;
    return 1;
}

} // namespace

// Answers 1 with the vertex at the point, which is an existing one if the point falls within
// tolerance of it, so equal points share a vertex. A point outside the hull gives 0. Location
// failures are moved down by 100 (-1 becomes -101, -98 becomes -198) to keep them apart from
// insertion failures.
int tri_insert_point(Triangulation* t, TriVertex** vertex, double x, double y)
{
    if (vertex)
        *vertex = nullptr;
    if (!t || !t->lists || !vertex)
        return -1;
    TriLocation loc;
    int rc = tri_locate(t, x, y, &loc);
    if (rc != 1)
        return rc == 0 ? 0 : rc - 100;
    if (loc.kind == TRI_LOC_VERTEX) {
        *vertex = loc.vertex;
        return 1;
    }
    TriVertex* v = nullptr;
    rc = loc.kind == TRI_LOC_FACE ? insert_in_face(t, loc.face, x, y, &v)
                                  : insert_on_edge(t, loc.edge, x, y, &v);
    if (rc == 1)
        *vertex = v;
    return rc;
}

// Inserts both ends and forces the edge between them as constrained. Any failure gives 0, and a
// point already inserted stays in the triangulation.
int tri_insert_segment(double x0, double y0, double x1, double y1, Triangulation* t)
{
    TriVertex* a = nullptr;
    TriVertex* b = nullptr;
    if (tri_insert_point(t, &a, x0, y0) != 1)
        return 0;
    a->flags |= TRI_VERTEX_SEGMENT_END;
    if (tri_insert_point(t, &b, x1, y1) != 1)
        return 0;
    b->flags |= TRI_VERTEX_SEGMENT_END;
    // Both ends fell on the same vertex, so there is no edge to force and the segment counts as
    // done.
    if (a == b)
        return 1;
    return tri_force_edge(t, a, b, TRI_EDGE_CONSTRAINED, -1, nullptr, 0) == 1 ? 1 : 0;
}

// ---- Segments ----------------------------------------------------------------------------

int tri_segment_crossing(const Vec2* p, const Vec2* q, const Vec2* r, const Vec2* s, Vec2* out,
                         double* out_t, double* out_u, int32_t* flags)
{
    if (out)
        *out = Vec2{0.0, 0.0};
    if (out_t)
        *out_t = 0.0;
    if (out_u)
        *out_u = 0.0;
    if (flags)
        *flags = 0;
    if (!p || !q || !r || !s)
        return -1;
    Vec2 d1 = geo_vec::sub(*q, *p);
    Vec2 d2 = geo_vec::sub(*s, *r);
    double den = geo_vec::cross(d1, d2);
    Vec2 hit{0.0, 0.0};
    double t = 0.0, u = 0.0;
    bool found = false;
    // Pulls parameters within 1e-8 of 0 or 1 onto the exact value, so a crossing at an end is not
    // lost to rounding and the exact comparisons below recognise it.
    auto snap = [](double& v) {
        if (std::fabs(v) < kEps)
            v = 0.0;
        else if (v > 1.0 - kEps && v < 1.0 + kEps)
            v = 1.0;
    };
    if (std::fabs(den) > kEps) {
        Vec2 w = geo_vec::sub(*r, *p);
        // For p (0,0), q (4,0), r (1,-1), s (1,3) the denominator is 16 and the numerators are
        // both 4, so t = u = 0.25 and the crossing is (1,0).
        t = geo_vec::cross(w, d2) / den;
        u = geo_vec::cross(w, d1) / den;
        snap(t);
        snap(u);
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) {
            found = true;
            // At an end of r–s that end's own coordinates are returned, so the crossing matches
            // the vertex bit for bit.
            hit = u == 0.0 ? *r : u == 1.0 ? *s : Vec2{p->x + t * d1.x, p->y + t * d1.y};
        }
    }
    if (!found) {
        // Parallel or missing: an end of r–s lying on p–q serves.
        double best = -1.0;
        const Vec2* ends[2] = {r, s};
        for (int i = 0; i < 2; ++i) {
            if (distance_to_segment(*ends[i], *p, *q) >= TRI_COINCIDENCE)
                continue;
            double len2 = geo_vec::dot(d1, d1);
            double ti = len2 > 0.0 ? geo_vec::dot(geo_vec::sub(*ends[i], *p), d1) / len2 : 0.0;
            // If both ends lie on p–q, the one nearer to p along the segment is taken, and r when
            // they tie. The parameter u is then 0 for r and 1 for s.
            if (!found || ti < best) {
                found = true;
                best = ti;
                hit = *ends[i];
                t = ti < 0.0 ? 0.0 : ti > 1.0 ? 1.0 : ti;
                u = static_cast<double>(i);
            }
        }
    }
    if (!found)
        return 0;
    if (out)
        *out = hit;
    if (out_t)
        *out_t = t;
    if (out_u)
        *out_u = u;
    // Tells the caller that the crossing is practically at an end of r–s; crosses_properly uses
    // this to reject mere touching.
    if (flags) {
        if (distance(hit, *r) < TRI_COINCIDENCE)
            *flags |= TRI_CROSSING_AT_R;
        if (distance(hit, *s) < TRI_COINCIDENCE)
            *flags |= TRI_CROSSING_AT_S;
    }
    return 1;
}

namespace {

// The crossings of one traced segment: a few in place, more on the heap.
// Most segments cross nothing or a handful of edges, and a heap block per
// segment of a large polygon costs more than the rest of its insertion.
struct CrossingList {
    static constexpr int32_t kInPlace = 16;
    TriCrossing in_place[kInPlace];
    TriCrossing* items = in_place;
    int32_t count = 0;
    int32_t capacity = kInPlace;

    CrossingList() = default;
    // Copying is ruled out because items may point into the object itself, and a copied heap
    // pointer would be freed twice.
    CrossingList(const CrossingList&) = delete;
    CrossingList& operator=(const CrossingList&) = delete;
    ~CrossingList()
    {
        if (items != in_place)
            std::free(items);
    }
    // Answers 1, -998 once 250 crossings are stored, or -1 when memory runs out. The capacity goes
    // 16, 32, 64, 128, 256, so the last step covers the limit.
    int add(int32_t type, TriEdge* e, TriVertex* v, double x, double y)
    {
        if (count >= kTraceLimit)
            return -998;
        if (count == capacity) {
            int32_t grown = capacity * 2;
            size_t bytes = sizeof(TriCrossing) * static_cast<size_t>(grown);
            // The built-in array is not a heap block and cannot be passed to realloc; the first
            // growth allocates and copies, later ones resize.
            void* p = items == in_place ? std::malloc(bytes) : std::realloc(items, bytes);
            if (!p)
                return -1;
            if (items == in_place)
                std::memcpy(p, in_place, sizeof(in_place));
            items = static_cast<TriCrossing*>(p);
            capacity = grown;
        }
        items[count++] = TriCrossing{type, e, v, x, y};
        return 1;
    }
};

double orient(const Vec2& p, const Vec2& q, const Vec2& r)
{
    // Twice the signed area of the triangle: positive when r lies left of p → q, negative on the
    // right, 0 on the line.
    return geo_vec::cross(geo_vec::sub(q, p), geo_vec::sub(r, p));
}

// Where the line p–q meets the edge from u to w, whose ends lie on either
// side of it (su, sw: their orientations against p–q).
Vec2 line_meets_edge(const Vec2& u, const Vec2& w, double su, double sw)
{
    // The orientations are proportional to the distances from the line. With su = 2 and sw = -6
    // the crossing is at 2 / 8 = 0.25 of the way from u to w. Opposite signs are required, which
    // also keeps the divisor away from 0.
    double k = su / (su - sw);
    return Vec2{u.x + k * (w.x - u.x), u.y + k * (w.y - u.y)};
}

bool opposite_sides(double su, double sw) { return (su > 0.0 && sw < 0.0) || (su < 0.0 && sw > 0.0); }

// A vertex within the coincidence tolerance of the segment here–b, ahead.
bool on_the_way(const TriVertex* v, const Vec2& here, const Vec2& b)
{
    Vec2 p = pos(v);
    // The scalar product excludes vertices level with or behind the current position, so the walk
    // does not turn back to a vertex it has just left.
    return distance_to_segment(p, here, b) < TRI_COINCIDENCE &&
           geo_vec::dot(geo_vec::sub(p, here), geo_vec::sub(b, here)) > 0.0;
}

// tri_trace_segment into a list of the caller's.
int trace_into(const TriVertex* a, const TriVertex* b, CrossingList& out)
{
    // Follows the segment from a to b through the triangulation and records the vertices it passes
    // and the edges it crosses, in that order and without a and b. The answer is 1 when b was
    // reached, -2 when no way out of a vertex was found, -3 when none was found out of a face,
    // -998 for too many crossings and -1 for lack of memory.
    Vec2 pa = pos(a), pb = pos(b);
    const TriVertex* at = a;         // the walk stands on this vertex, or
    TriEdge* through_edge = nullptr; // has just crossed this edge
    TriFace* from_face = nullptr;    // out of this face
    Vec2 here = pa;
    int rc = 1;
    bool reached = false;
    // Each step records a crossing (at most 250) or reaches b.
    for (int step = 0; rc == 1 && step <= kTraceLimit + 1; ++step) {
        if (at) {
            // An existing edge from here to b means that nothing more is crossed, so the walk can
            // stop one step early.
            if (at == b || tri_find_edge(at, b)) {
                reached = true;
                break;
            }
            // Leave through a vertex of the fan lying on the way, else
            // through the edge opposite the vertex that the segment crosses.
            TriVertex* exit_vertex = nullptr;
            // Vertices are tried in the whole fan before edges: a segment grazing a vertex within
            // tolerance has to pass through it, not be recorded as crossing an edge right beside
            // it.
            int fan = for_each_fan_face(at, [&](TriFace* f) {
                TriEdge* opposite = opposite_edge(f, at);
                if (opposite && on_the_way(opposite->v1, here, pb))
                    exit_vertex = opposite->v1;
                else if (opposite && on_the_way(opposite->v2, here, pb))
                    exit_vertex = opposite->v2;
                return exit_vertex != nullptr;
            });
            if (fan != 1)
                return -2;
            if (exit_vertex) {
                at = exit_vertex;
                here = pos(at);
                // Reaching b is not a crossing, so it is not stored; the next step finds the walk
                // standing on b and ends.
                if (at != b)
                    rc = out.add(TRI_CROSS_VERTEX, nullptr, exit_vertex, here.x, here.y);
                continue;
            }
            TriEdge* exit_edge = nullptr;
            TriFace* exit_face = nullptr;
            Vec2 hit{0.0, 0.0};
            fan = for_each_fan_face(at, [&](TriFace* f) {
                TriEdge* opposite = opposite_edge(f, at);
                if (!opposite)
                    return false;
                Vec2 u = pos(opposite->v1), w = pos(opposite->v2);
                double su = orient(here, pb, u), sw = orient(here, pb, w);
                if (!opposite_sides(su, sw))
                    return false;
                Vec2 x = line_meets_edge(u, w, su, sw);
                // The straight line runs through the vertex in both directions and can meet an
                // opposite edge behind it too; a crossing that is not ahead is skipped.
                if (geo_vec::dot(geo_vec::sub(x, here), geo_vec::sub(pb, here)) <= 0.0)
                    return false;
                exit_edge = opposite;
                exit_face = f;
                hit = x;
                return true;
            });
            if (fan != 1 || !exit_edge)
                return -2;
            rc = out.add(TRI_CROSS_EDGE, exit_edge, nullptr, hit.x, hit.y);
            at = nullptr;
            through_edge = exit_edge;
            from_face = exit_face;
            here = hit;
            continue;
        }
        // Beyond the hull there is no next face, and the missing apex ends the walk with -3.
        TriFace* g = other_face(through_edge, from_face);
        TriVertex* top = g ? apex(through_edge, g) : nullptr;
        if (!top)
            return -3;
        if (top == b) {
            reached = true;
            break;
        }
        if (distance_to_segment(pos(top), pa, pb) < TRI_COINCIDENCE) {
            at = top;
            here = pos(top);
            rc = out.add(TRI_CROSS_VERTEX, nullptr, top, here.x, here.y);
            continue;
        }
        // Leave through the side joining the apex to the crossed edge's end
        // on the other side of the segment's line.
        double st = orient(pa, pb, pos(top));
        TriVertex* r = through_edge->v1;
        // The segment enters between the two ends of the crossed edge, which lie on either side of
        // it. If the apex is on the left, the segment leaves between the apex and the right-hand
        // end.
        TriVertex* other = opposite_sides(st, orient(pa, pb, pos(r))) ? r : through_edge->v2;
        double so = orient(pa, pb, pos(other));
        TriEdge* n1 = tri_edge_next(through_edge, g);
        TriEdge* n2 = n1 ? tri_edge_next(n1, g) : nullptr;
        TriEdge* exit_edge = nullptr;
        for (TriEdge* e : {n1, n2})
            if (e && (e->v1 == other || e->v2 == other))
                exit_edge = e;
        if (!exit_edge || !opposite_sides(st, so))
            return -3;
        here = line_meets_edge(pos(top), pos(other), st, so);
        rc = out.add(TRI_CROSS_EDGE, exit_edge, nullptr, here.x, here.y);
        through_edge = exit_edge;
        from_face = g;
    }
    if (rc != 1)
        return rc;
    return reached ? 1 : -998;
}

} // namespace

// Answers as the trace does. When crossings exist, they are handed over in a new array that the
// caller releases with free(). A count of 0 and a null list together with the answer 1 mean that a
// and b are already joined by an edge.
int tri_trace_segment(const TriVertex* a, const TriVertex* b, int32_t* count, TriCrossing** list)
{
    if (count)
        *count = 0;
    if (list)
        *list = nullptr;
    if (!a || !b || !count || !list || a == b || !a->edge)
        return -1;
    CrossingList out;
    int rc = trace_into(a, b, out);
    if (rc != 1 || out.count == 0)
        return rc;
    size_t bytes = sizeof(TriCrossing) * static_cast<size_t>(out.count);
    *list = static_cast<TriCrossing*>(std::malloc(bytes));
    if (!*list)
        return -1;
    std::memcpy(*list, out.items, bytes);
    *count = out.count;
    return 1;
}

namespace {

// 1 when the edge crosses the open segment a–b away from every end.
bool crosses_properly(const Vec2& a, const Vec2& b, const TriEdge* e)
{
    Vec2 r = pos(e->v1), s = pos(e->v2), pt;
    double t = 0.0, u = 0.0;
    int32_t fl = 0;
    // Any flag means that the segment merely touches an end of the edge. Edges meeting a or b are
    // excluded by the distances below, so the fans at the two ends do not count as crossed.
    if (tri_segment_crossing(&a, &b, &r, &s, &pt, &t, &u, &fl) != 1 || fl != 0)
        return false;
    return distance(pt, a) >= TRI_COINCIDENCE && distance(pt, b) >= TRI_COINCIDENCE;
}

} // namespace

// Flips the given edges until none of them crosses the segment a–b, after which that segment
// should itself be an edge. Answers 1 on success, -1 for bad arguments or lack of memory, -2 for a
// hull edge, -3 for a constrained edge, -4 for a failed flip and -11 when no progress is possible.
int tri_recover_edge(const Vec2* a, const Vec2* b, TriEdge** edges, int32_t count)
{
    if (!a || !b || (count > 0 && !edges))
        return -1;
    PtrStack<TriEdge> work;
    for (int32_t i = 0; i < count; ++i) {
        if (!work.push(edges[i]))
            return -1;
        edges[i]->flags |= TRI_EDGE_RECOVER;
    }
    int rc = 1;
    for (int pass = 0;; ++pass) {
        if (pass > kRecoverPassLimit) {
            rc = -11;
            break;
        }
        bool any_marked = false;
        bool flipped = false;
        // Edges marked during this pass wait for the next one: a diagonal
        // that still crosses after its flip would otherwise flip straight
        // back, before the flips beside it could change its quadrilateral.
        int32_t pass_end = work.count;
        for (int32_t i = 0; i < pass_end && rc == 1; ++i) {
            TriEdge* e = work.items[i];
            if (!(e->flags & TRI_EDGE_RECOVER))
                continue;
            any_marked = true;
            if (!e->f1 || !e->f2)
                rc = -2;
            else if (e->flags & TRI_EDGE_CONSTRAINED)
                rc = -3;
            // An edge whose quadrilateral is not convex cannot flip now. It stays marked, because
            // flips of its neighbours may make it convex by a later pass.
            if (rc != 1 || !tri_can_flip(e, 0))
                continue;
            TriEdge* sides[4] = {e->next1, tri_edge_next(e->next1, e->f1), e->next2,
                                 tri_edge_next(e->next2, e->f2)};
            int f = tri_flip_edge(e);
            if (f != 1) {
                rc = -4;
                continue;
            }
            flipped = true;
            // The new diagonal may still cross (it stays marked, for a later
            // pass), and so may sides flipped away from the list earlier.
            if (!crosses_properly(*a, *b, e))
                e->flags &= ~TRI_EDGE_RECOVER;
            for (TriEdge* s : sides) {
                if (!s || (s->flags & TRI_EDGE_RECOVER) || !crosses_properly(*a, *b, s))
                    continue;
                s->flags |= TRI_EDGE_RECOVER;
                if (!work.push(s))
                    rc = -1;
            }
        }
        if (rc != 1 || !any_marked)
            break;
        // Marked edges remain but not one could be flipped; another pass would find the same
        // situation, so the search ends.
        if (!flipped) {
            rc = -11;
            break;
        }
        // Compacts the list to the edges still marked, in their order, so the next pass does not
        // go over the finished ones.
        int32_t kept = 0;
        for (int32_t i = 0; i < work.count; ++i)
            if (work.items[i]->flags & TRI_EDGE_RECOVER)
                work.items[kept++] = work.items[i];
        work.count = kept;
    }
    // Clears the marks left behind by a failure, since a later recovery would take a marked edge
    // as already listed.
    for (int32_t i = 0; i < work.count; ++i)
        work.items[i]->flags &= ~TRI_EDGE_RECOVER;
    return rc;
}

namespace {

void set_forced(TriEdge* e, int32_t flags, int32_t mark)
{
    // An edge forced a second time is used by more than one segment. This has to be tested before
    // the new flags are added, or the first use would already look shared.
    if (e->flags & TRI_EDGE_CONSTRAINED)
        e->flags |= TRI_EDGE_SHARED;
    e->flags |= flags;
    // The first mark of 0 or more is kept; later segments over the same edge do not replace it.
    if (mark >= 0 && e->mark < 0)
        e->mark = mark;
}

// Forces a → via and via → b, each tried the other way round when the first
// way fails.
int force_through(Triangulation* t, TriVertex* a, TriVertex* via, TriVertex* b, int32_t flags,
                  int32_t mark, TriEdge** edge, int depth)
{
    // A dividing vertex equal to an end would repeat the same task in the recursion without
    // getting any closer.
    if (via == a || via == b)
        return -13;
    // The caller's edge pointer goes with the first part alone. For a divided segment it therefore
    // receives one piece near a, not the whole chain.
    int rc = tri_force_edge(t, a, via, flags, mark, edge, depth + 1);
    if (rc != 1)
        rc = tri_force_edge(t, via, a, flags, mark, edge, depth + 1);
    if (rc != 1)
        return rc;
    rc = tri_force_edge(t, via, b, flags, mark, nullptr, depth + 1);
    if (rc != 1)
        rc = tri_force_edge(t, b, via, flags, mark, nullptr, depth + 1);
    return rc;
}

} // namespace

// Makes the segment from a to b part of the triangulation, as one edge or as a chain when it has
// to be divided, and gives each piece the flags and the mark. Answers 1 on success; -999 stops a
// recursion deeper than 256, -17 means that the flips ended without producing the edge, and the
// other codes come from the steps used.
int tri_force_edge(Triangulation* t, TriVertex* a, TriVertex* b, int32_t flags, int32_t mark,
                   TriEdge** edge, int depth)
{
    if (edge)
        *edge = nullptr;
    if (!t || !t->lists || !a || !b || a == b)
        return -1;
    if (depth > kForceDepthLimit)
        return -999;
    TriEdge* found = tri_find_edge(a, b);
    if (found) {
        set_forced(found, flags, mark);
        if (edge)
            *edge = found;
        return 1;
    }
    PtrStack<TriEdge> crossed;
    TriVertex* via = nullptr;
    int rc = 1;
    {
        // The list lives in its own block so that its heap part is released before the recursion
        // below.
        CrossingList list;
        rc = trace_into(a, b, list);
        if (rc != 1)
            return rc;
        // The first vertex on the way, or constrained edge crossed (split
        // at the crossing), divides the segment.
        for (int32_t i = 0; i < list.count && !via; ++i) {
            const TriCrossing& c = list.items[i];
            if (c.type == TRI_CROSS_VERTEX) {
                via = c.vertex;
            } else if (c.edge->flags & TRI_EDGE_CONSTRAINED) {
                // Inserting the crossing vertex also restores the Delaunay rule, which may flip
                // edges listed further on. The loop therefore stops here, and both parts are
                // traced afresh in the recursion.
                rc = insert_on_edge(t, c.edge, c.x, c.y, &via);
                if (rc != 1)
                    return rc;
            } else if (!crossed.push(c.edge)) {
                return -1;
            }
        }
    }
    if (via)
        return force_through(t, a, via, b, flags, mark, edge, depth);
    Vec2 pa = pos(a), pb = pos(b);
    rc = tri_recover_edge(&pa, &pb, crossed.items, crossed.count);
    if (rc != 1)
        return rc;
    found = tri_find_edge(a, b);
    if (!found)
        return -17;
    // The flags must be set before the Delaunay flips below: a constrained edge is skipped there,
    // whereas an unmarked one could be flipped away again.
    set_forced(found, flags, mark);
    if (edge)
        *edge = found;
    // The flips left the new edges beside the segment as they fell: make
    // them locally Delaunay again.
    if (t->delaunay == 1) {
        PtrStack<TriEdge> q;
        for (int32_t i = 0; i < crossed.count; ++i)
            if (!queue_edge(q, crossed.items[i]))
                return -1;
        flip_queued(q);
    }
    return 1;
}

// ---- Classification --------------------------------------------------------------------

int tri_flood_faces(TriFace* face, int inside)
{
    if (!face || (face->state & TRI_FACE_VISITED))
        return 0;
    PtrStack<TriFace> stack;
    face->state |= TRI_FACE_VISITED;
    if (!stack.push(face))
        return -1;
    int marked = 0;
    while (stack.count > 0) {
        TriFace* f = stack.pop();
        if (inside)
            f->state |= TRI_FACE_INSIDE;
        else
            f->state &= ~TRI_FACE_INSIDE;
        ++marked;
        TriEdge* e = f->edge;
        for (int i = 0; e && i < kCycleLimit; ++i) {
            TriFace* g = other_face(e, f);
            // A face is marked visited when it is pushed rather than when it is popped, so it
            // enters the stack once although several sides may lead to it.
            if (g && !(e->flags & TRI_EDGE_CONSTRAINED) && !(g->state & TRI_FACE_VISITED)) {
                g->state |= TRI_FACE_VISITED;
                if (!stack.push(g))
                    return -1;
            }
            e = tri_edge_next(e, f);
            if (e == f->edge)
                break;
        }
    }
    return marked;
}

namespace {

TriFace* hull_face(const TriEdge* e) { return e->f1 ? e->f1 : e->f2; }

} // namespace

// Decides inside or outside by the number of constrained edges between a face and the exterior:
// odd is inside, even is outside. For a square within a larger square the ring between them is
// inside and the inner square outside.
int tri_classify_even_odd(Triangulation* t)
{
    if (!t || !t->lists)
        return -1;
    for (TriFace* f = t->lists->faces; f; f = f->next)
        f->state &= ~(TRI_FACE_VISITED | TRI_FACE_INSIDE);
    // Regions open to the hull go first. A region can touch the hull with both constrained and
    // free sides, and the first flood to reach it decides, so it counts as outside.
    for (TriEdge* e = t->lists->edges; e; e = e->next)
        if (tri_edge_on_hull(e) && !(e->flags & TRI_EDGE_CONSTRAINED))
            if (tri_flood_faces(hull_face(e), 0) < 0)
                return -1;
    for (TriEdge* e = t->lists->edges; e; e = e->next)
        if (tri_edge_on_hull(e) && (e->flags & TRI_EDGE_CONSTRAINED))
            if (tri_flood_faces(hull_face(e), 1) < 0)
                return -1;
    // Works inwards region by region: across a constrained edge with one side decided, the other
    // side gets the opposite class. Edges whose sides are both decided or both undecided are
    // passed over. A round that floods nothing ends the loop.
    for (bool changed = true; changed;) {
        changed = false;
        for (TriEdge* e = t->lists->edges; e; e = e->next) {
            if (!(e->flags & TRI_EDGE_CONSTRAINED) || !e->f1 || !e->f2)
                continue;
            bool v1 = e->f1->state & TRI_FACE_VISITED;
            bool v2 = e->f2->state & TRI_FACE_VISITED;
            if (v1 == v2)
                continue;
            TriFace* seen = v1 ? e->f1 : e->f2;
            TriFace* unseen = v1 ? e->f2 : e->f1;
            if (tri_flood_faces(unseen, (seen->state & TRI_FACE_INSIDE) ? 0 : 1) < 0)
                return -1;
            changed = true;
        }
    }
    return 1;
}

// Unlike the even-odd rule, nesting does not matter here: whatever cannot be reached from a free
// hull edge without crossing a constrained edge is inside, so a square within a square stays
// inside too.
int tri_classify_enclosed(Triangulation* t)
{
    if (!t || !t->lists)
        return -1;
    for (TriFace* f = t->lists->faces; f; f = f->next) {
        f->state |= TRI_FACE_INSIDE;
        // The visited bit is cleared first because the flood refuses faces that carry it.
        f->state &= ~TRI_FACE_VISITED;
    }
    for (TriEdge* e = t->lists->edges; e; e = e->next)
        if (tri_edge_on_hull(e) && !(e->flags & TRI_EDGE_CONSTRAINED))
            if (tri_flood_faces(hull_face(e), 0) < 0)
                return -1;
    return 1;
}

// ---- Walks --------------------------------------------------------------------------------

namespace {

bool face_inside(const TriFace* f)
{
    return f && (f->state & TRI_FACE_INSIDE) && (f->state & TRI_FACE_REAL);
}

} // namespace

// Passes each inside triangle, counterclockwise, to the callback until that answers something
// other than 1. Returns how many were passed, including the one that stopped the walk. A negative
// answer for a damaged face can come after some triangles have already been delivered.
int tri_walk_triangles(const Triangulation* t, TriTriangleCallback callback, void* user)
{
    if (!t || !t->lists || !callback)
        return -1;
    int passed = 0;
    for (TriFace* f = t->lists->faces; f; f = f->next) {
        if (!face_inside(f))
            continue;
        TriVertex* v[3];
        TriEdge* e[3];
        if (tri_face_corners(f, v, e, 1) != 1)
            return -2;
        TriTriangleRecord rec;
        for (int i = 0; i < 3; ++i) {
            if (!v[i] || !e[i])
                return -3;
            rec.corners[i] = pos(v[i]);
            rec.vertex_marks[i] = v[i]->mark;
        }
        for (int i = 0; i < 3; ++i) {
            const TriVertex* from = v[i];
            const TriVertex* to = v[(i + 1) % 3];
            // The side from corner i to the next is looked up by its ends, since in
            // counterclockwise order the edge with index i lies opposite corner i.
            const TriEdge* side = nullptr;
            for (TriEdge* c : e)
                if ((c->v1 == from && c->v2 == to) || (c->v1 == to && c->v2 == from))
                    side = c;
            if (!side)
                return -3;
            rec.edge_marks[i] = side->mark;
            // Class 1 is a constrained side, 3 a free side on the hull and 0 an inner side. The
            // constraint is tested first, so a constrained hull side is reported as 1.
            rec.edge_classes[i] = (side->flags & TRI_EDGE_CONSTRAINED) ? 1
                                  : tri_edge_on_hull(side)             ? 3
                                                                       : 0;
        }
        ++passed;
        if (callback(&rec, user) != 1)
            break;
    }
    return passed;
}

// Passes the constrained edges, wherever they lie, and the free hull edges of inside faces; other
// inner edges are skipped. Stopping and counting work as in tri_walk_triangles.
int tri_walk_edges(const Triangulation* t, TriEdgeCallback callback, void* user)
{
    if (!t || !t->lists || !callback)
        return -1;
    int passed = 0;
    for (TriEdge* e = t->lists->edges; e; e = e->next) {
        bool constrained = e->flags & TRI_EDGE_CONSTRAINED;
        bool hull_inside = tri_edge_on_hull(e) && face_inside(hull_face(e));
        if (!constrained && !hull_inside)
            continue;
        if (!e->v1 || !e->v2)
            return -2;
        TriEdgeRecord rec;
        rec.ends[0] = pos(e->v1);
        rec.ends[1] = pos(e->v2);
        rec.vertex_marks[0] = e->v1->mark;
        rec.vertex_marks[1] = e->v2->mark;
        // On the hull one side has no face, and its mark is given as -1.
        rec.face_marks[0] = e->f1 ? e->f1->mark : -1;
        rec.face_marks[1] = e->f2 ? e->f2->mark : -1;
        rec.edge_mark = e->mark;
        rec.constrained = constrained ? 1 : 0;
        rec.shared = (e->flags & TRI_EDGE_SHARED) ? 1 : 0;
        // A border edge has an inside face on exactly one side. A missing face counts as not
        // inside, so a hull edge of an inside triangle is a border, while a constrained edge with
        // inside faces on both sides is not.
        rec.border = face_inside(e->f1) != face_inside(e->f2) ? 1 : 0;
        ++passed;
        if (callback(&rec, user) != 1)
            break;
    }
    return passed;
}
