// The five regular polyhedra: canonical corners and winged-edge tables, and
// the placing of a solid on its lowest face. The tables fix the order of
// faces (and so the face indexes that facets store): the face the solid
// stands on holds corners 0, 1 and 2, and for the cube it is face 4.

#include <cmath>
#include <initializer_list>

#include "kernel/geometry/mesh.h"

namespace {

// One edge: start and end corner, left and right face (positions in the
// finished face list), the left and right wing edges.
struct EdgeRow {
    // left_prev is the edge that meets this one at its start corner on the left face, right_prev
    // the edge that meets it at its end corner on the right face. In cube row 0 (corner 0 to 1,
    // faces 5 and 4) they are edge 4, which leaves corner 0 along face 5, and edge 1, which leaves
    // corner 1 along face 4. Left and right are as seen from outside the solid. int8_t is enough
    // because the largest index is 29.
    int8_t start, end, left, right, left_prev, right_prev;
};

constexpr EdgeRow kTetrahedron[] = {
    {0, 1, 2, 3, 3, 1},
    {1, 2, 1, 3, 4, 2},
    {2, 0, 0, 3, 5, 0},
    {0, 3, 0, 2, 2, 4},
    {1, 3, 2, 1, 0, 5},
    {2, 3, 1, 0, 1, 3},
};
// Rows 0 to 3 run round the bottom, 4 to 7 go up from corner i to corner i + 4, and 8 to 11 run
// round the top. The bottom face is on the right of its edges, since corners 0 to 3 run
// counter-clockwise seen from above.
constexpr EdgeRow kCube[] = {
    {0, 1, 5, 4, 4, 1},
    {1, 2, 3, 4, 5, 2},
    {2, 3, 2, 4, 6, 3},
    {3, 0, 1, 4, 7, 0},
    {0, 4, 1, 5, 3, 8},
    {1, 5, 5, 3, 0, 9},
    {2, 6, 3, 2, 1, 10},
    {3, 7, 2, 1, 2, 11},
    {4, 5, 0, 5, 11, 5},
    {5, 6, 0, 3, 8, 6},
    {6, 7, 0, 2, 9, 7},
    {7, 4, 0, 1, 10, 4},
};
// Here the bottom face, 7, is on the left of edges 0 to 2, because the corners of this solid run
// clockwise seen from above. The sense of the corners and the left and right columns must change
// together.
constexpr EdgeRow kOctahedron[] = {
    {0, 1, 7, 6, 2, 4},
    {1, 2, 7, 5, 0, 6},
    {2, 0, 7, 4, 1, 8},
    {0, 3, 6, 3, 0, 11},
    {1, 3, 2, 6, 5, 3},
    {1, 4, 5, 2, 1, 9},
    {2, 4, 1, 5, 7, 5},
    {2, 5, 4, 1, 2, 10},
    {0, 5, 3, 4, 3, 7},
    {3, 4, 2, 0, 4, 10},
    {4, 5, 1, 0, 6, 11},
    {5, 3, 3, 0, 8, 9},
};
constexpr EdgeRow kDodecahedron[] = {
    {0, 1, 11, 10, 4, 6},
    {1, 2, 11, 9, 0, 7},
    {2, 3, 11, 8, 1, 8},
    {3, 4, 11, 7, 2, 9},
    {4, 0, 11, 6, 3, 5},
    {0, 5, 10, 6, 0, 19},
    {1, 6, 9, 10, 1, 11},
    {2, 7, 8, 9, 2, 13},
    {3, 8, 7, 8, 3, 15},
    {4, 9, 6, 7, 4, 17},
    {5, 10, 10, 1, 5, 20},
    {10, 6, 10, 5, 10, 12},
    {6, 11, 9, 5, 6, 21},
    {11, 7, 9, 4, 12, 14},
    {7, 12, 8, 4, 7, 22},
    {12, 8, 8, 3, 14, 16},
    {8, 13, 7, 3, 8, 23},
    {13, 9, 7, 2, 16, 18},
    {9, 14, 6, 2, 9, 24},
    {14, 5, 6, 1, 18, 10},
    {10, 15, 5, 1, 11, 29},
    {11, 16, 4, 5, 13, 25},
    {12, 17, 3, 4, 15, 26},
    {13, 18, 2, 3, 17, 27},
    {14, 19, 1, 2, 19, 28},
    {15, 16, 5, 0, 20, 26},
    {16, 17, 4, 0, 21, 27},
    {17, 18, 3, 0, 22, 28},
    {18, 19, 2, 0, 23, 29},
    {19, 15, 1, 0, 24, 25},
};
constexpr EdgeRow kIcosahedron[] = {
    {0, 1, 19, 18, 2, 4},
    {1, 2, 19, 17, 0, 6},
    {2, 0, 19, 16, 1, 8},
    {0, 3, 18, 15, 0, 12},
    {1, 3, 14, 18, 10, 3},
    {1, 4, 17, 13, 1, 14},
    {2, 4, 12, 17, 11, 5},
    {2, 5, 16, 11, 2, 16},
    {0, 5, 10, 16, 9, 7},
    {0, 6, 15, 10, 3, 17},
    {1, 7, 13, 14, 5, 13},
    {2, 8, 11, 12, 7, 15},
    {6, 3, 15, 9, 9, 18},
    {3, 7, 14, 8, 4, 22},
    {7, 4, 13, 7, 10, 19},
    {4, 8, 12, 6, 6, 24},
    {8, 5, 11, 5, 11, 20},
    {5, 6, 10, 4, 8, 26},
    {3, 9, 8, 9, 13, 21},
    {4, 10, 6, 7, 15, 23},
    {5, 11, 4, 5, 17, 25},
    {6, 9, 9, 1, 12, 27},
    {9, 7, 8, 3, 18, 23},
    {7, 10, 7, 3, 14, 28},
    {10, 8, 6, 2, 19, 25},
    {8, 11, 5, 2, 16, 29},
    {11, 6, 4, 1, 20, 21},
    {11, 9, 1, 0, 26, 28},
    {9, 10, 3, 0, 22, 29},
    {10, 11, 2, 0, 24, 27},
};

// The counts bound the loops over rows and over the fixed arrays of the builder, so they must
// match the length of the edge table and stay within the kMax limits.
struct SolidTable {
    int32_t vertices;
    int32_t faces;
    int32_t edges;
    const EdgeRow* rows;
};

// Indexed by type - MESH_TETRAHEDRON, so the order here must follow the numbering of the type
// constants.
constexpr SolidTable kTables[] = {
    {4, 4, 6, kTetrahedron},
    {8, 6, 12, kCube},
    {6, 8, 12, kOctahedron},
    {20, 12, 30, kDodecahedron},
    {12, 20, 30, kIcosahedron},
};

// The dodecahedron sets the vertex limit, the icosahedron the face limit, and both have 30 edges.
constexpr int32_t kMaxVertices = 20;
constexpr int32_t kMaxFaces = 20;
constexpr int32_t kMaxEdges = 30;

// Edge length 1, centred on the origin: three corners at -√6/12 balance the one at √6/4. Size and
// heading are free in all these functions, since place() scales and turns the result.
void tetrahedron(Vec3* v)
{
    const double s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
    v[0] = {s3 / 3.0, 0.0, -s6 / 12.0};
    v[1] = {-s3 / 6.0, 0.5, -s6 / 12.0};
    v[2] = {-s3 / 6.0, -0.5, -s6 / 12.0};
    v[3] = {0.0, 0.0, s6 / 4.0};
}

void cube(Vec3* v)
{
    // k goes round the square and i >= 4 selects the upper layer: i = 6 gives k = 2 and the corner
    // (0.5, 0.5, 0.5).
    for (int i = 0; i < 8; ++i) {
        const int k = i % 4;
        v[i] = {(k == 1 || k == 2) ? 0.5 : -0.5, k >= 2 ? 0.5 : -0.5, i >= 4 ? 0.5 : -0.5};
    }
}

void octahedron(Vec3* v)
{
    const double c = std::sqrt(3.0) / 2.0, h = std::sqrt(2.0) / 2.0;
    v[0] = {1.0, 0.0, -h};
    v[1] = {-0.5, -c, -h};
    v[2] = {-0.5, c, -h};
    // The upper corners are the lower ones mirrored through the centre: 3 is opposite 2, 4
    // opposite 0, and 5 opposite 1.
    v[3] = {0.5, -c, h};
    v[4] = {-1.0, 0.0, h};
    v[5] = {0.5, c, h};
}

void dodecahedron(Vec3* v)
{
    const double r5 = std::sqrt(5.0);
    const double phi = (1.0 + r5) / 2.0, c72 = (r5 - 1.0) / 4.0, c36 = (r5 + 1.0) / 4.0;
    const double s72 = std::sin(2.0 * M_PI / 5.0), s36 = std::sin(M_PI / 5.0);
    const double z0 = -(3.0 + r5) / 4.0;
    v[0] = {1.0, 0.0, z0};
    v[1] = {c72, -s72, z0};
    v[2] = {-c36, -s36, z0};
    v[3] = {-c36, s36, z0};
    v[4] = {c72, s72, z0};
    // Turns p by 36° clockwise seen from above and puts it at height z, so that the upper rings
    // sit between the corners of the lower ones.
    auto turned = [&](const Vec3& p, double z) { return Vec3{c36 * p.x + s36 * p.y, -s36 * p.x + c36 * p.y, z}; };
    // Four rings of five corners with radii 1, φ, φ and 1. Corner 10 + i is made from corner 5 +
    // i, which must therefore be set first.
    for (int i = 0; i < 5; ++i) {
        v[5 + i] = {phi * v[i].x, phi * v[i].y, (1.0 - r5) / 4.0};
        v[10 + i] = turned(v[5 + i], (r5 - 1.0) / 4.0);
        v[15 + i] = turned(v[i], (3.0 + r5) / 4.0);
    }
}

void icosahedron(Vec3* v)
{
    const double r5 = std::sqrt(5.0);
    const double phi = (1.0 + r5) / 2.0, u = phi / 2.0, hv = (3.0 + r5) / 4.0, w = (r5 - 1.0) / 4.0;
    const double c = std::sqrt(3.0) / 2.0, e = phi * std::sqrt(3.0) / 2.0;
    v[0] = {1.0, 0.0, -hv};
    v[1] = {-0.5, -c, -hv};
    v[2] = {-0.5, c, -hv};
    v[3] = {u, -e, -w};
    v[4] = {-phi, 0.0, -w};
    v[5] = {u, e, -w};
    v[6] = {phi, 0.0, w};
    v[7] = {-u, -e, w};
    v[8] = {-u, e, w};
    // The last six corners are opposites of the first six: 9 of 2, 10 of 0, 11 of 1, 6 of 4, 7 of
    // 5 and 8 of 3.
    v[9] = {0.5, -c, hv};
    v[10] = {-1.0, 0.0, hv};
    v[11] = {0.5, c, hv};
}

void canonical_corners(int32_t type, Vec3* v)
{
    switch (type) {
    case MESH_TETRAHEDRON: tetrahedron(v); break;
    case MESH_CUBE: cube(v); break;
    case MESH_OCTAHEDRON: octahedron(v); break;
    case MESH_DODECAHEDRON: dodecahedron(v); break;
    // Any unknown type would end up here as an icosahedron, so the type has to be checked before
    // the call.
    default: icosahedron(v); break;
    }
}

int fail(Mesh* mesh, int code)
{
    mesh_reset(mesh);
    return code;
}

// Turns and scales the canonical corners about the vertical so that corner 0
// points from p towards q at q's horizontal distance, lifts them so that
// corner 0 has q's height, and moves them by p. 0 when q lies straight above
// or below p.
bool place(Vec3* v, int32_t n, const Vec3& p, const Vec3& q)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double r0 = std::sqrt(v[0].x * v[0].x + v[0].y * v[0].y);
    if (d == 0.0)
        return false;
    const double s = d / r0;
    // Cosine and sine of the angle from corner 0 to the direction p to q, taken from the dot and
    // cross products. They are computed before the loop because it overwrites v[0]. For the
    // octahedron, with corner 0 at (1, 0), and q - p = (0, 2), s = 2, c = 0 and sn = 1, which
    // takes the corner to (0, 2).
    const double c = (v[0].x * dx + v[0].y * dy) / (r0 * d);
    const double sn = (v[0].x * dy - v[0].y * dx) / (r0 * d);
    for (int32_t i = 0; i < n; ++i)
        v[i] = {s * (c * v[i].x - sn * v[i].y), s * (sn * v[i].x + c * v[i].y), s * v[i].z};
    const double lift = q.z - v[0].z;
    for (int32_t i = 0; i < n; ++i)
        v[i] = {v[i].x + p.x, v[i].y + p.y, v[i].z + lift + p.z};
    return true;
}

}  // namespace

int polyhedron_type_valid(int32_t type)
{
    return type >= MESH_TETRAHEDRON && type <= MESH_ICOSAHEDRON ? 1 : 0;
}

int mesh_build_regular_polyhedron(Mesh* mesh, int32_t type, const Vec3* p, const Vec3* q)
{
    // Without a mesh there is nothing to reset, so 0 is returned directly.
    if (!mesh || !mesh->lists || !p || !q)
        return mesh ? fail(mesh, 0) : 0;
    if (!polyhedron_type_valid(type))
        return fail(mesh, -1);
    const SolidTable& table = kTables[type - MESH_TETRAHEDRON];
    // Euler's formula for a convex solid, V + F = E + 2, as a check on the table: the cube has 8 +
    // 6 = 12 + 2.
    if (table.vertices + table.faces != table.edges + 2)
        return fail(mesh, -98);
    mesh_reset(mesh);
    MeshLists* lists = mesh->lists;
    MeshFace* faces[kMaxFaces] = {};
    MeshEdge* edges[kMaxEdges] = {};
    MeshVertex* vertices[kMaxVertices] = {};
    // Faces go in last to first, so that the head is face 0.
    for (int32_t i = table.faces - 1; i >= 0; --i)
        if (!(faces[i] = mesh_add_face(lists)))
            return fail(mesh, -2);
    for (int32_t i = 0; i < table.edges; ++i)
        if (!(edges[i] = mesh_add_edge(lists)))
            return fail(mesh, -3);
    for (int32_t i = 0; i < table.vertices; ++i)
        if (!(vertices[i] = mesh_add_vertex(lists)))
            return fail(mesh, -4);
    // All elements exist before any is linked, because rows refer to later edges: row 0 of the
    // cube already names edge 4.
    for (int32_t i = 0; i < table.edges; ++i) {
        const EdgeRow& r = table.rows[i];
        MeshEdge* e = edges[i];
        e->start = vertices[r.start];
        e->end = vertices[r.end];
        e->left = faces[r.left];
        e->right = faces[r.right];
        e->left_prev = edges[r.left_prev];
        e->right_prev = edges[r.right_prev];
        // The rows go up, so the first edge seen is the lowest-numbered one.
        for (MeshFace* f : {e->left, e->right})
            if (!f->edge)
                f->edge = e;
        for (MeshVertex* v : {e->start, e->end})
            if (!v->edge)
                v->edge = e;
    }
    Vec3 corners[kMaxVertices];
    canonical_corners(type, corners);
    if (!place(corners, table.vertices, *p, *q))
        return fail(mesh, -8);
    for (int32_t i = 0; i < table.vertices; ++i) {
        vertices[i]->x = corners[i].x;
        vertices[i]->y = corners[i].y;
        vertices[i]->z = corners[i].z;
    }
    // Normals come last because they depend on the coordinates just stored.
    for (MeshFace* f = lists->faces; f; f = f->next)
        if (mesh_face_normal(f) != 1)
            return fail(mesh, -9);
    return 1;
}

// Returns a mesh that the caller owns, or null on any failure, in which case the builder's error
// code is lost. Note that q comes before p here, the reverse of the builder.
Mesh* mesh_new_regular_polyhedron(const Vec3* q, const Vec3* p, int32_t type)
{
    Mesh* mesh = mesh_new();
    if (!mesh || mesh_build_regular_polyhedron(mesh, type, p, q) != 1) {
        mesh_free(mesh);
        return nullptr;
    }
    // The builder does not set these three fields itself, so code that calls it directly has to do
    // so.
    mesh->type = type;
    mesh->convex = 1;
    mesh->regular = 1;
    return mesh;
}
