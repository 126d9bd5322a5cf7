/*
 * Creates, links, copies and frees winged-edge meshes, and derives face normals, surface area and
 * volume from them. The builders allocate all elements first, then wire the edges, order the face
 * list and compute the normals last, since a normal is read off the finished links. Normals,
 * corner arrays, face walks and measures share one ring walk that follows the edges' prev links
 * clockwise round a face. Area and volume are cached in the mesh, with a negative value meaning
 * unknown. A builder that fails empties the mesh again, so no half-linked mesh is left behind.
 */
#include "kernel/geometry/mesh.h"

#include <cmath>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

using geo3::add;
using geo3::cross;
using geo3::dot;
using geo3::sub;

namespace {

// Works for any plain record with a `next` field. The zeroed memory means that links, marks and
// scratch pointers not set later read as null or 0.
template <class T>
T* add_element(T** head)
{
    T* element = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!element)
        return nullptr;
    element->next = *head;
    *head = element;
    return element;
}

// Reads `next` before freeing the element that holds it. The elements' other pointers are left
// alone, as each element belongs to its own list alone.
template <class T>
void free_list(T** head)
{
    for (T* e = *head; e;) {
        T* next = e->next;
        std::free(e);
        e = next;
    }
    *head = nullptr;
}

// Turns the links round in place, so it needs no memory and cannot fail; mesh_copy relies on that
// for its last step.
template <class T>
void reverse_list(T** head)
{
    T* done = nullptr;
    for (T* e = *head; e;) {
        T* next = e->next;
        e->next = done;
        done = e;
        e = next;
    }
    *head = done;
}

// Takes the face out of the face list and puts it at the head.
void face_to_head(MeshLists* lists, MeshFace* face)
{
    // `link` points at the pointer that leads to the current face, so unlinking the head needs no
    // special case.
    for (MeshFace** link = &lists->faces; *link; link = &(*link)->next)
        if (*link == face) {
            *link = face->next;
            break;
        }
    face->next = lists->faces;
    lists->faces = face;
}

Vec3 position(const MeshVertex* v) { return Vec3{v->x, v->y, v->z}; }

void set_position(MeshVertex* v, const Vec3& p)
{
    v->x = p.x;
    v->y = p.y;
    v->z = p.z;
}

// A growable corner ring, reused across the faces of a walk.
struct Ring {
    // Owned by the ring and freed by its destructor, unless a caller takes the array and sets this
    // to null.
    Vec3* corners = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    bool push(const Vec3& p)
    {
        if (count == capacity) {
            // The result goes into a separate pointer because a failed realloc leaves the old
            // array allocated; overwriting `corners` at once would leak it.
            void* more = std::realloc(corners, sizeof(Vec3) * static_cast<size_t>(capacity + 16));
            if (!more)
                return false;
            corners = static_cast<Vec3*>(more);
            capacity += 16;
        }
        corners[count++] = p;
        return true;
    }
    ~Ring() { std::free(corners); }
};

// Fills the ring of a face: its corners clockwise about its normal.
bool read_ring(const MeshFace* face, Ring* ring)
{
    // Only the count is reset: the array stays allocated, so a ring reused over many faces grows
    // just for the largest one.
    ring->count = 0;
    const MeshEdge* first = face->edge;
    if (!first)
        return false;
    const MeshEdge* e = first;
    do {
        // A face lies left of some of its edges and right of others. Going clockwise, a left edge
        // is left at its start and a right edge at its end; that end is the corner stored, and the
        // matching prev link gives the edge that meets it there.
        const bool left = e->left == face;
        const MeshVertex* v = left ? e->start : e->end;
        if (!v || !ring->push(position(v)))
            return false;
        e = left ? e->left_prev : e->right_prev;
    } while (e && e != first);
    // A null link also ends the loop, with the ring still open; only a return to the first edge
    // counts as success. The links must lead back to that edge.
    return e == first;
}

// The other end of the face's first edge: the corner before the ring's
// first corner.
const MeshVertex* corner_before(const MeshFace* face)
{
    const MeshEdge* e = face->edge;
    return e->left == face ? e->end : e->start;
}

// Newell's normal of a closed ring, pointing so that the ring runs clockwise
// about it; right for any simple ring, reflex corners included.
Vec3 newell_clockwise(const Ring& ring)
{
    // The sums give a vector about which the ring runs counterclockwise, hence the negation at the
    // end. For the ring (0,0), (1,0), (1,1), (0,1) in z = 0, n.z adds up to 0 + 0 + 2 + 0 = 2, and
    // the result is (0, 0, -2), about which that ring is clockwise. Its length is twice the area,
    // so the caller normalizes it.
    Vec3 n{};
    for (int32_t i = 0; i < ring.count; ++i) {
        const Vec3& a = ring.corners[i];
        const Vec3& b = ring.corners[(i + 1) % ring.count];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return Vec3{-n.x, -n.y, -n.z};
}

}  // namespace

// ---- Records -------------------------------------------------------------------

Mesh* mesh_new(void)
{
    Mesh* mesh = static_cast<Mesh*>(std::calloc(1, sizeof(Mesh)));
    if (!mesh)
        return nullptr;
    mesh->lists = static_cast<MeshLists*>(std::calloc(1, sizeof(MeshLists)));
    // Both allocations must succeed, so a mesh handed out here has its lists record from the
    // start.
    if (!mesh->lists) {
        std::free(mesh);
        return nullptr;
    }
    // Zero is a valid measure, for example the volume of a flat polygon, so unknown has to be a
    // negative number.
    mesh->area = -1.0;
    mesh->volume = -1.0;
    return mesh;
}

void mesh_clear_lists(MeshLists* lists)
{
    if (!lists)
        return;
    free_list(&lists->vertices);
    free_list(&lists->edges);
    free_list(&lists->faces);
}

int mesh_free(Mesh* mesh)
{
    if (!mesh)
        return 0;
    mesh_clear_lists(mesh->lists);
    std::free(mesh->lists);
    std::free(mesh);
    return 1;
}

// Keeps the mesh and its lists record allocated, so a holder's pointer stays good, but every
// pointer to an element becomes invalid.
void mesh_reset(Mesh* mesh)
{
    if (!mesh)
        return;
    mesh_clear_lists(mesh->lists);
    mesh->type = MESH_NONE;
    mesh->convex = 0;
    mesh->regular = 0;
    mesh->area = -1.0;
    mesh->volume = -1.0;
}

// The builders set `convex` just for base and top faces; the triangles and parallelograms at the
// sides depend on the 1 given here.
MeshFace* mesh_add_face(MeshLists* lists)
{
    MeshFace* face = lists ? add_element(&lists->faces) : nullptr;
    if (face)
        face->convex = 1;
    return face;
}

MeshEdge* mesh_add_edge(MeshLists* lists)
{
    return lists ? add_element(&lists->edges) : nullptr;
}

MeshVertex* mesh_add_vertex(MeshLists* lists)
{
    return lists ? add_element(&lists->vertices) : nullptr;
}

int solid_mesh_release(Mesh** mesh)
{
    if (!mesh)
        return 0;
    // mesh_free accepts null, so a holder without a mesh still answers 1.
    mesh_free(*mesh);
    *mesh = nullptr;
    return 1;
}

int mesh_copy(Mesh* dst, const Mesh* src)
{
    if (!dst)
        return 0;
    // dst must not be src: this reset would empty the source before it is read.
    mesh_reset(dst);
    if (!src || !src->lists || !dst->lists)
        return 0;
    MeshLists* out = dst->lists;
    const MeshLists* in = src->lists;
    // First pass: every element gets its counterpart, noted in the source element's `copy`. Links
    // may point to elements further on in a list, so none can be translated until all counterparts
    // exist. The source's scratch fields are written although src is const, so two copies of one
    // source must not run at the same time.
    for (MeshVertex* v = in->vertices; v; v = v->next)
        if (!(v->copy = mesh_add_vertex(out)))
            return mesh_reset(dst), -2;
    for (MeshEdge* e = in->edges; e; e = e->next)
        if (!(e->copy = mesh_add_edge(out)))
            return mesh_reset(dst), -2;
    for (MeshFace* f = in->faces; f; f = f->next)
        if (!(f->copy = mesh_add_face(out)))
            return mesh_reset(dst), -2;
    // Second pass: each link is translated by going through the `copy` of the element it points
    // to, and a null link stays null.
    for (const MeshVertex* v = in->vertices; v; v = v->next) {
        MeshVertex* c = v->copy;
        set_position(c, position(v));
        c->mark = v->mark;
        c->edge = v->edge ? v->edge->copy : nullptr;
    }
    for (const MeshEdge* e = in->edges; e; e = e->next) {
        MeshEdge* c = e->copy;
        c->start = e->start ? e->start->copy : nullptr;
        c->end = e->end ? e->end->copy : nullptr;
        c->left_prev = e->left_prev ? e->left_prev->copy : nullptr;
        c->right_prev = e->right_prev ? e->right_prev->copy : nullptr;
        c->left = e->left ? e->left->copy : nullptr;
        c->right = e->right ? e->right->copy : nullptr;
        c->mark = e->mark;
    }
    for (const MeshFace* f = in->faces; f; f = f->next) {
        MeshFace* c = f->copy;
        c->edge = f->edge ? f->edge->copy : nullptr;
        c->normal = f->normal;
        c->convex = f->convex;
        c->mark = f->mark;
    }
    // Adding at the head reversed the order: a source list A, B, C has become C', B', A'. Turning
    // it back keeps the face and vertex indexes equal in both meshes.
    reverse_list(&out->vertices);
    reverse_list(&out->edges);
    reverse_list(&out->faces);
    dst->type = src->type;
    dst->convex = src->convex;
    dst->regular = src->regular;
    dst->area = src->area;
    dst->volume = src->volume;
    return 1;
}

// ---- Faces ---------------------------------------------------------------------

int mesh_face_corners(const MeshFace* face, int32_t* out_count, Vec3** out)
{
    if (out_count)
        *out_count = 0;
    if (out)
        *out = nullptr;
    if (!face || !out_count || !out)
        return 0;
    Ring ring;
    if (!read_ring(face, &ring))
        return 0;
    *out_count = ring.count;
    *out = ring.corners;
    // The array now belongs to the caller; without this the ring's destructor would free it on
    // return.
    ring.corners = nullptr;
    return 1;
}

namespace {

// The normal taken corner by corner along the ring: at the ring's first
// corner with the corner before it, then at each next corner.
bool corner_normal(const MeshFace* face, const Ring& ring, Vec3* out)
{
    const int32_t n = ring.count;
    const MeshVertex* before = corner_before(face);
    if (!before || n < 2)
        return false;
    // This is also the ring's last corner, because the walk closes on the first edge; the loop can
    // thus start at corner 0 with a true predecessor.
    Vec3 prev = position(before);
    for (int32_t i = 0; i < n; ++i) {
        const Vec3& x = ring.corners[i];
        const Vec3& next = ring.corners[(i + 1) % n];
        // For a clockwise ring this product points along the normal. With prev (0,0), x (0,1) and
        // next (1,1) it is (0,-1) × (1,0), which gives z = +1.
        Vec3 normal = cross(sub(prev, x), sub(next, x));
        // A corner whose two edges lie in line gives no direction, so the search moves on to the
        // next corner instead of failing.
        if (geo3_normalize_tolerant(&normal) == 1) {
            *out = normal;
            return true;
        }
        prev = x;
    }
    return false;
}

}  // namespace

int mesh_face_normal(MeshFace* face)
{
    if (!face)
        return 0;
    // Cleared first, so that each failure below leaves a zero normal and not an outdated one.
    face->normal = Vec3{};
    Ring ring;
    if (!read_ring(face, &ring))
        return 0;
    Vec3 normal{};
    // At a reflex corner of a non-convex face the corner's normal points
    // the wrong way: such faces take the normal of their whole ring.
    if (face->convex) {
        if (!corner_normal(face, ring, &normal))
            return 0;
    } else {
        normal = newell_clockwise(ring);
        if (geo3_normalize_tolerant(&normal) != 1)
            return 0;
    }
    face->normal = normal;
    return 1;
}

int mesh_face_count(const Mesh* mesh, int32_t* out)
{
    if (!out)
        return 0;
    *out = 0;
    if (!mesh || !mesh->lists)
        return 0;
    for (const MeshFace* f = mesh->lists->faces; f; f = f->next)
        ++*out;
    return 1;
}

MeshFace* mesh_face_at(const Mesh* mesh, int32_t index)
{
    if (!mesh || !mesh->lists || index < 0)
        return nullptr;
    // Walks from the head on each call and gives null for an index past the end. To visit all
    // faces, mesh_for_each_face avoids the repeated walks.
    MeshFace* f = mesh->lists->faces;
    for (int32_t i = 0; f && i < index; ++i)
        f = f->next;
    return f;
}

int mesh_element_counts(const Mesh* mesh, int32_t* out_vertices, int32_t* out_edges)
{
    if (!out_vertices || !out_edges)
        return 0;
    *out_vertices = *out_edges = 0;
    if (!mesh || !mesh->lists)
        return 0;
    for (const MeshVertex* v = mesh->lists->vertices; v; v = v->next)
        ++*out_vertices;
    for (const MeshEdge* e = mesh->lists->edges; e; e = e->next)
        ++*out_edges;
    return 1;
}

int mesh_for_each_face(const Mesh* mesh, MeshFaceFn callback, void* user)
{
    if (!mesh || !mesh->lists || !callback)
        return 0;
    // One ring serves all faces, so the next face overwrites the corners that the previous view
    // pointed to.
    Ring ring;
    int32_t index = 0;
    for (const MeshFace* f = mesh->lists->faces; f; f = f->next, ++index) {
        // An unreadable ring ends the walk with 0, though the callback may already have seen the
        // faces before it.
        if (!read_ring(f, &ring))
            return 0;
        FaceView view{ring.count, ring.corners, f->convex, f->normal, index};
        if (callback(&view, user) != 1)
            break;
    }
    return 1;
}

int mesh_for_each_vertex_in_rect(const Mesh* mesh, const WorldRect* rect, Vec3* out)
{
    if (!out)
        return 0;
    *out = Vec3{};
    if (!mesh || !mesh->lists || !rect)
        return 0;
    // Only x and y are compared; the vertex found may lie at any height. The first match in list
    // order wins, not the nearest.
    for (const MeshVertex* v = mesh->lists->vertices; v; v = v->next)
        if (v->x >= rect->x_min && v->x <= rect->x_max && v->y >= rect->y_min && v->y <= rect->y_max) {
            *out = position(v);
            return 1;
        }
    return 0;
}

// ---- Measures --------------------------------------------------------------------

int mesh_compute_area_volume(Mesh* mesh)
{
    // The builders leave the mesh's own `convex` at 0 through mesh_reset, so it has to be set
    // before measures can be taken from the faces.
    if (!mesh || !mesh->lists || !mesh->convex)
        return 0;
    double area = 0.0, volume = 0.0;
    Ring ring;
    for (const MeshFace* f = mesh->lists->faces; f; f = f->next) {
        if (!f->convex || !read_ring(f, &ring))
            return 0;
        // Rings run clockwise about the normal, so they run counterclockwise about its opposite,
        // which is the axis passed for the area.
        const Vec3 inward{-f->normal.x, -f->normal.y, -f->normal.z};
        double a = 0.0;
        if (geo3_polygon_area(&inward, ring.corners, ring.count, &a) != 1)
            return 0;
        area += a;
        // Adds the signed volume of the pyramid from the origin to the face; any corner serves,
        // since all lie in the face's plane. For the unit cube from (0,0,0) to (1,1,1) the three
        // faces through the origin add 0 and the other three 1/3 each, together 1.
        volume += a * dot(ring.corners[0], f->normal) / 3.0;
    }
    // Stored after the last face, so a failure midway leaves the earlier cached values as they
    // were.
    mesh->area = area;
    mesh->volume = volume;
    return 1;
}

// The member pointer lets area and volume share one lookup. Computing either one stores both, so
// the other is then usually answered from the cache.
static int cached_or_computed(Mesh* mesh, double Mesh::*field, double* out)
{
    if (!out)
        return 0;
    *out = 0.0;
    if (!mesh)
        return 0;
    if (mesh->*field >= 0.0) {
        *out = mesh->*field;
        return 1;
    }
    // The negated comparison also rejects a value that is not a number, as well as a negative
    // volume, which inward normals produce.
    if (!mesh->convex || mesh_compute_area_volume(mesh) != 1 || !(mesh->*field >= 0.0))
        return 0;
    *out = mesh->*field;
    return 1;
}

int mesh_get_area(Mesh* mesh, double* out)
{
    return cached_or_computed(mesh, &Mesh::area, out);
}

int mesh_get_volume(Mesh* mesh, double* out)
{
    return cached_or_computed(mesh, &Mesh::volume, out);
}

// ---- Builders ----------------------------------------------------------------------

namespace {

// The temporary index arrays of one build, allocated once.
struct BuildArrays {
    // A single block that each builder cuts into rows of n pointers. It holds no elements, just
    // their addresses, so freeing it on return leaves the mesh intact.
    void* block = nullptr;
    bool take(size_t bytes)
    {
        block = std::calloc(1, bytes);
        return block != nullptr;
    }
    ~BuildArrays() { std::free(block); }
};

// Lets a builder undo its partial work and pass on its code in one return statement; the mesh
// itself stays allocated.
int fail(Mesh* mesh, int code)
{
    mesh_reset(mesh);
    return code;
}

// To be called once the links and the faces' `convex` flags are set, because mesh_face_normal
// reads both.
bool all_normals(MeshLists* lists)
{
    for (MeshFace* f = lists->faces; f; f = f->next)
        if (mesh_face_normal(f) != 1)
            return false;
    return true;
}

}  // namespace

int mesh_build_polygon(Mesh* mesh, int32_t n, const Vec3* corners, int32_t convex)
{
    if (!mesh || !mesh->lists || !corners || n < 3)
        return mesh ? fail(mesh, 0) : 0;
    mesh_reset(mesh);
    MeshLists* lists = mesh->lists;
    BuildArrays arrays;
    if (!arrays.take(sizeof(void*) * 2 * static_cast<size_t>(n)))
        return fail(mesh, -1);
    // The first n slots hold the vertices and the next n the edges.
    MeshVertex** v = static_cast<MeshVertex**>(arrays.block);
    MeshEdge** e = reinterpret_cast<MeshEdge**>(v + n);
    for (int32_t i = 0; i < n; ++i)
        if (!(v[i] = mesh_add_vertex(lists)))
            return fail(mesh, -1);
    for (int32_t i = 0; i < n; ++i)
        if (!(e[i] = mesh_add_edge(lists)))
            return fail(mesh, -1);
    MeshFace* f0 = mesh_add_face(lists);
    MeshFace* f1 = f0 ? mesh_add_face(lists) : nullptr;
    if (!f1)
        return fail(mesh, -1);
    // Both faces share all n edges, F1 on the left and F0 on the right, so the two rings run in
    // opposite senses. With n = 4, edge 0 gets left_prev e[3] and right_prev e[1]; adding n before
    // the remainder keeps the index from going negative at i = 0.
    for (int32_t i = 0; i < n; ++i) {
        set_position(v[i], corners[i]);
        v[i]->edge = e[i];
        MeshEdge* x = e[i];
        x->start = v[i];
        x->end = v[(i + 1) % n];
        x->left = f1;
        x->right = f0;
        x->left_prev = e[(i + n - 1) % n];
        x->right_prev = e[(i + 1) % n];
    }
    f0->edge = f1->edge = e[0];
    f0->convex = f1->convex = convex;
    // F1 was added last and stands at the head; this gives the order F0, F1.
    face_to_head(lists, f0);
    return all_normals(lists) ? 1 : fail(mesh, -3);
}

int mesh_build_prism(Mesh* mesh, int32_t n, const Vec3* base, const Vec3* vector, int32_t convex)
{
    if (!mesh || !mesh->lists)
        return 0;
    if (!base || !vector || n < 3)
        return fail(mesh, -1);
    double length = 0.0;
    geo3_length(vector, &length);
    // A length that counts as zero would give side faces without a normal, so the flat polygon is
    // built instead, and its result codes apply.
    if (geo3_sign(length) == 0)
        return mesh_build_polygon(mesh, n, base, convex);
    mesh_reset(mesh);
    MeshLists* lists = mesh->lists;
    BuildArrays arrays;
    if (!arrays.take(sizeof(void*) * 6 * static_cast<size_t>(n)))
        return fail(mesh, -2);
    // Six rows of n: side faces s, base edges b, upright edges u, top edges t, base vertices p and
    // top vertices q.
    MeshFace** s = static_cast<MeshFace**>(arrays.block);
    MeshEdge** b = reinterpret_cast<MeshEdge**>(s + n);
    MeshEdge** u = b + n;
    MeshEdge** t = u + n;
    MeshVertex** p = reinterpret_cast<MeshVertex**>(t + n);
    MeshVertex** q = p + n;
    MeshFace* f0 = mesh_add_face(lists);
    MeshFace* f1 = f0 ? mesh_add_face(lists) : nullptr;
    if (!f1)
        return fail(mesh, -2);
    for (int32_t k = 0; k < n; ++k)
        if (!(s[k] = mesh_add_face(lists)))
            return fail(mesh, -2);
    for (MeshEdge** row : {b, u, t})
        for (int32_t k = 0; k < n; ++k)
            if (!(row[k] = mesh_add_edge(lists)))
                return fail(mesh, -3);
    for (MeshVertex** row : {p, q})
        for (int32_t k = 0; k < n; ++k)
            if (!(row[k] = mesh_add_vertex(lists)))
                return fail(mesh, -3);
    // Each edge record is replaced whole, so its own `next` is passed back in; otherwise the edge
    // list would be cut. The ring of side k starts at t[k] and goes on through u[next], b[k] and
    // u[k], giving the corners q[next], p[next], p[k], q[k], clockwise seen from outside when the
    // base runs counterclockwise about the vector.
    for (int32_t k = 0; k < n; ++k) {
        const int32_t next = (k + 1) % n, prev = (k + n - 1) % n;
        set_position(p[k], base[k]);
        set_position(q[k], add(base[k], *vector));
        *b[k] = MeshEdge{b[k]->next, p[k], p[next], u[k], b[next], s[k], f0, 0, nullptr};
        *u[k] = MeshEdge{u[k]->next, p[k], q[k], b[prev], t[k], s[prev], s[k], 0, nullptr};
        *t[k] = MeshEdge{t[k]->next, q[k], q[next], t[prev], u[next], f1, s[k], 0, nullptr};
        s[k]->edge = t[k];
        p[k]->edge = q[k]->edge = u[k];
    }
    f0->edge = b[0];
    f1->edge = t[0];
    f0->convex = f1->convex = convex;
    // The list now reads side n - 1 down to side 0, f1, f0. Moving f1 first and f0 second puts the
    // bottom at index 0 and the top at index 1; the reverse order would swap them.
    face_to_head(lists, f1);
    face_to_head(lists, f0);
    return all_normals(lists) ? 1 : fail(mesh, -5);
}

int mesh_build_pyramid(Mesh* mesh, int32_t n, const Vec3* base, const Vec3* apex, int32_t convex)
{
    if (!mesh || !mesh->lists)
        return 0;
    if (!base || !apex || n < 3)
        return fail(mesh, -1);
    // An apex that coincides with a base corner would collapse the two sides meeting there, so the
    // flat polygon is built instead.
    for (int32_t k = 0; k < n; ++k) {
        double gap = 0.0;
        geo3_distance(&base[k], apex, &gap);
        if (geo3_sign(gap) == 0)
            return mesh_build_polygon(mesh, n, base, convex);
    }
    mesh_reset(mesh);
    MeshLists* lists = mesh->lists;
    BuildArrays arrays;
    if (!arrays.take(sizeof(void*) * 4 * static_cast<size_t>(n)))
        return fail(mesh, -2);
    // Four rows of n: side faces s, base edges b, edges l rising to the apex, and base vertices p.
    // The apex is held apart in `a`.
    MeshFace** s = static_cast<MeshFace**>(arrays.block);
    MeshEdge** b = reinterpret_cast<MeshEdge**>(s + n);
    MeshEdge** l = b + n;
    MeshVertex** p = reinterpret_cast<MeshVertex**>(l + n);
    MeshFace* f0 = mesh_add_face(lists);
    if (!f0)
        return fail(mesh, -2);
    for (int32_t k = 0; k < n; ++k)
        if (!(s[k] = mesh_add_face(lists)))
            return fail(mesh, -2);
    for (MeshEdge** row : {b, l})
        for (int32_t k = 0; k < n; ++k)
            if (!(row[k] = mesh_add_edge(lists)))
                return fail(mesh, -3);
    for (int32_t k = 0; k < n; ++k)
        if (!(p[k] = mesh_add_vertex(lists)))
            return fail(mesh, -3);
    MeshVertex* a = mesh_add_vertex(lists);
    if (!a)
        return fail(mesh, -3);
    set_position(a, *apex);
    a->edge = l[0];
    // As in the prism, each edge keeps its list link when its record is replaced. The ring of side
    // k runs through b[k], l[k] and l[next], giving the corners p[k], apex, p[next].
    for (int32_t k = 0; k < n; ++k) {
        const int32_t next = (k + 1) % n, prev = (k + n - 1) % n;
        set_position(p[k], base[k]);
        *b[k] = MeshEdge{b[k]->next, p[k], p[next], l[k], b[next], s[k], f0, 0, nullptr};
        *l[k] = MeshEdge{l[k]->next, p[k], a, b[prev], l[next], s[prev], s[k], 0, nullptr};
        s[k]->edge = b[k];
        p[k]->edge = b[k];
    }
    f0->edge = b[0];
    f0->convex = convex;
    face_to_head(lists, f0);
    return all_normals(lists) ? 1 : fail(mesh, -5);
}

namespace {

// The base's area as a positive number: from the outline for a convex base,
// from its triangles otherwise.
bool base_area(int32_t convex, int32_t n, const Vec3* base, double* out)
{
    // The base is taken to lie in a plane of constant z. The sign of an outline's area is dropped
    // below, so the sense of the corners does not matter.
    const Vec3 up{0.0, 0.0, 1.0};
    if (convex) {
        if (geo3_polygon_area(&up, base, n, out) != 1)
            return false;
        *out = std::fabs(*out);
        return true;
    }
    int32_t count = 0;
    Triangle3* triangles = nullptr;
    if (geo3_triangulate_polygon(n, base, &up, &count, &triangles) != 1) {
        // The triangulation takes corners closer than its coincidence
        // tolerance to an edge as lying on it, and gives up on a dense
        // outline (a many-sided polygon with one corner pulled out). The
        // outline's own area is exact for every outline that does not
        // cross itself: the solid stays, with its measures.
        if (geo3_polygon_area(&up, base, n, out) != 1)
            return false;
        *out = std::fabs(*out);
        return true;
    }
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const Triangle3& t = triangles[i];
        Vec3 c = cross(sub(t.corners[1], t.corners[0]), sub(t.corners[2], t.corners[0]));
        // Half the length of the cross product is positive whichever way the triangle runs, so no
        // triangle can cancel another.
        sum += 0.5 * std::sqrt(dot(c, c));
    }
    std::free(triangles);
    *out = sum;
    return true;
}

// Must follow the build, because the builders reset the header. The measures have to be
// non-negative, or the getters would take them for unknown.
Mesh* finished(Mesh* mesh, int32_t type, int32_t convex, double area, double volume)
{
    mesh->type = type;
    mesh->convex = convex;
    mesh->regular = 0;
    mesh->area = area;
    mesh->volume = volume;
    return mesh;
}

}  // namespace

int mesh_base_area(int32_t convex, int32_t n, const Vec3* base, double* out)
{
    if (!base || !out || n < 3)
        return 0;
    return base_area(convex, n, base, out) ? 1 : 0;
}

Mesh* mesh_new_prism(int32_t convex, const Vec3* vector, int32_t n, const Vec3* base, const double* known_area)
{
    if (!vector || !base || n < 3)
        return nullptr;
    Mesh* mesh = mesh_new();
    double b = known_area ? std::fabs(*known_area) : 0.0, perimeter = 0.0;
    // The tests run in order: build, then the base area if the caller gave none, then the
    // perimeter. mesh_free accepts the null of a failed mesh_new.
    if (!mesh || mesh_build_prism(mesh, n, base, vector, convex) != 1 ||
        (!known_area && !base_area(convex, n, base, &b)) ||
        geo3_polygon_perimeter(base, n, &perimeter) != 1) {
        mesh_free(mesh);
        return nullptr;
    }
    // The base lies in z = 0, so the height is |z|. A unit square with vector (0,0,2) has
    // perimeter 4 and base area 1: area 2·4 + 2·1 = 10, volume 2·1 = 2.
    const double h = std::fabs(vector->z);
    return finished(mesh, MESH_PRISM, convex, h * perimeter + 2.0 * b, h * b);
}

Mesh* mesh_new_pyramid(int32_t convex, const Vec3* apex, int32_t n, const Vec3* base, const double* known_area)
{
    if (!apex || !base || n < 3)
        return nullptr;
    Mesh* mesh = mesh_new();
    double b = known_area ? std::fabs(*known_area) : 0.0;
    if (!mesh || mesh_build_pyramid(mesh, n, base, apex, convex) != 1 ||
        (!known_area && !base_area(convex, n, base, &b))) {
        mesh_free(mesh);
        return nullptr;
    }
    // Each side is measured as its own triangle, so the apex need not stand over the middle. A 6
    // by 6 base with the apex 4 above its centre has four sides of 15: area 60 + 36 = 96, volume
    // 36·4/3 = 48.
    double lateral = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        const Vec3& p = base[k];
        Vec3 c = cross(sub(base[(k + 1) % n], p), sub(*apex, p));
        lateral += 0.5 * std::sqrt(dot(c, c));
    }
    const double h = std::fabs(apex->z);
    return finished(mesh, MESH_PYRAMID, convex, lateral + b, b * h / 3.0);
}
