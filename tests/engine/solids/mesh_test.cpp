// Winged-edge meshes of the regular polyhedra and of random prisms and
// pyramids: counts, wings, corner rings, outward normals, measures, copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/geometry/mesh.h"

namespace {

// Builds meshes through the constructors and compares them with values reached another way: closed
// formulas, corner tables and a volume summed from the faces. The helpers read the mesh's linked
// lists directly. ring_of() and expect_wings() rely on the previous-edge links around a face,
// expect_euler() checks the counts, and enclosed_volume() turns the face normals into a signed
// volume whose sign tells outward from inward. The tests feed regular polyhedra, random prisms and
// pyramids and a few fixed bases through these checks; each mesh is freed by the test that made
// it.
template <class T>
std::vector<T*> in_creation_order(T* head)
{
    std::vector<T*> out;
    // New elements are linked in at the head, so putting each one at the front of the vector turns
    // the list back into creation order.
    for (T* e = head; e; e = e->next)
        out.insert(out.begin(), e);
    return out;
}

template <class T>
int index_of(const std::vector<T*>& list, const T* e)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == e)
            return static_cast<int>(i);
    return -1;
}

// Every edge's wings border its faces and meet it at the right corners.
void expect_wings(const Mesh* mesh)
{
    for (const MeshEdge* e = mesh->lists->edges; e; e = e->next) {
        // The face on the left is walked along e from start to end, so the edge before it must
        // finish at e->start. left_prev finishes there with its end if it has the same face on its
        // left, and with its start if the face is on its right. The right face is the mirror case
        // around e->end.
        const MeshEdge* lp = e->left_prev;
        const MeshEdge* rp = e->right_prev;
        ASSERT_TRUE(lp && rp && e->left && e->right && e->start && e->end);
        ASSERT_TRUE(lp->left == e->left || lp->right == e->left);
        EXPECT_EQ(e->start, lp->left == e->left ? lp->end : lp->start);
        ASSERT_TRUE(rp->left == e->right || rp->right == e->right);
        EXPECT_EQ(e->end, rp->right == e->right ? rp->start : rp->end);
        EXPECT_NE(e->left, e->right);
    }
}

void expect_euler(const Mesh* mesh)
{
    int32_t v = 0, e = 0, f = 0;
    ASSERT_EQ(1, mesh_element_counts(mesh, &v, &e));
    ASSERT_EQ(1, mesh_face_count(mesh, &f));
    // Euler's formula for a closed solid: a cube gives 8 - 12 + 6 = 2. A flat prism passes as
    // well, since n corners, n edges and two faces give n - n + 2.
    EXPECT_EQ(2, v - e + f);
}

// The signed volume that the face normals enclose (divergence theorem with
// each face's area taken as positive): positive exactly when every normal
// points out.
double enclosed_volume(Mesh* mesh, double* out_area)
{
    double volume = 0, area = 0;
    for (MeshFace* f = mesh->lists->faces; f; f = f->next) {
        int32_t n = 0;
        Vec3* ring = nullptr;
        EXPECT_EQ(1, mesh_face_corners(f, &n, &ring));
        // The cross products of neighbouring corners add up to twice the face's area along its
        // normal, wherever the origin lies, and non-convex faces need no special case.
        Vec3 newell{};
        for (int32_t i = 0; i < n; ++i) {
            Vec3 c = geo3::cross(ring[i], ring[(i + 1) % n]);
            newell = geo3::add(newell, c);
        }
        // The ring runs clockwise about the normal.
        double a = -0.5 * geo3::dot(newell, f->normal);
        area += std::fabs(a);
        // Each face adds the signed volume of the pyramid from the origin to it. For a unit cube
        // with a corner at the origin, the three faces through the origin add 0 and the other
        // three 1/3 each, 1 in all.
        volume += a * geo3::dot(ring[0], f->normal) / 3.0;
        std::free(ring);
    }
    if (out_area)
        *out_area = area;
    return volume;
}

struct FaceCollect {
    std::vector<std::vector<Vec3>> rings;
    std::vector<int32_t> indexes;
};

int collect_face(const FaceView* face, void* user)
{
    FaceCollect* c = static_cast<FaceCollect*>(user);
    c->rings.emplace_back(face->corners, face->corners + face->count);
    c->indexes.push_back(face->index);
    return 1;
}

void expect_same_walk(const Mesh* a, const Mesh* b)
{
    FaceCollect ca, cb;
    ASSERT_EQ(1, mesh_for_each_face(a, collect_face, &ca));
    ASSERT_EQ(1, mesh_for_each_face(b, collect_face, &cb));
    ASSERT_EQ(ca.rings.size(), cb.rings.size());
    EXPECT_EQ(ca.indexes, cb.indexes);
    for (size_t i = 0; i < ca.rings.size(); ++i) {
        ASSERT_EQ(ca.rings[i].size(), cb.rings[i].size());
        for (size_t k = 0; k < ca.rings[i].size(); ++k)
            EXPECT_EQ(0, std::memcmp(&ca.rings[i][k], &cb.rings[i][k], sizeof(Vec3)));
    }
}

// One expected solid. rings gives the faces in list order, parted by semicolons, with the corner
// numbers of each parted by spaces; the two factors are the area and volume at edge length 1.
struct RegularCase {
    int32_t type;
    const char* rings;  // face: corners; as the tables list them
    double area_per_a2;
    double volume_per_a3;
};

// Must stay above kRegular: both are initialised in order of definition when the program starts,
// and the table reads r5.
const double r5 = std::sqrt(5.0);
const RegularCase kRegular[] = {
    {MESH_TETRAHEDRON, "2 3 0;1 3 2;0 3 1;1 2 0", std::sqrt(3.0), 1.0 / (6.0 * std::sqrt(2.0))},
    {MESH_CUBE, "4 7 6 5;3 7 4 0;2 6 7 3;1 5 6 2;1 2 3 0;0 4 5 1", 6.0, 1.0},
    {MESH_OCTAHEDRON, "4 5 3;2 5 4;1 4 3;3 5 0;0 5 2;2 4 1;1 3 0;0 2 1", 2.0 * std::sqrt(3.0),
     std::sqrt(2.0) / 3.0},
    {MESH_DODECAHEDRON,
     "16 17 18 19 15;10 15 19 14 5;9 14 19 18 13;8 13 18 17 12;7 12 17 16 11;6 11 16 15 10;0 5 14 9 4;"
     "4 9 13 8 3;3 8 12 7 2;2 7 11 6 1;1 6 10 5 0;0 4 3 2 1",
     3.0 * std::sqrt(25.0 + 10.0 * r5), (15.0 + 7.0 * r5) / 4.0},
    {MESH_ICOSAHEDRON,
     "9 10 11;9 11 6;8 11 10;7 10 9;6 11 5;5 11 8;8 10 4;4 10 7;7 9 3;3 9 6;0 6 5;5 8 2;2 8 4;4 7 1;1 7 3;"
     "3 6 0;0 5 2;2 4 1;1 3 0;0 2 1",
     5.0 * std::sqrt(3.0), 5.0 * (3.0 + r5) / 12.0},
};

// The corner ring of a face as vertex numbers (creation order).
std::string ring_of(const MeshFace* face, const std::vector<MeshVertex*>& vertices)
{
    std::string out;
    const MeshEdge* e = face->edge;
    // Stepping to the previous edge of the same face each time lists the corners clockwise about
    // the normal. The test comes last because the walk begins on the very edge that ends it.
    do {
        const bool left = e->left == face;
        out += (out.empty() ? "" : " ") + std::to_string(index_of(vertices, left ? e->start : e->end));
        e = left ? e->left_prev : e->right_prev;
    } while (e != face->edge);
    return out;
}

}  // namespace

TEST(RegularPolyhedra, TablesGiveClosedOutwardSolidsOfEqualEdges)
{
    for (const RegularCase& c : kRegular) {
        SCOPED_TRACE(c.type);
        const Vec3 p{0.3, -0.2, 0}, q{1.7, 0.9, 0};
        Mesh* mesh = mesh_new_regular_polyhedron(&q, &p, c.type);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(c.type, mesh->type);
        expect_euler(mesh);
        expect_wings(mesh);

        std::vector<MeshVertex*> vertices = in_creation_order(mesh->lists->vertices);
        std::string rings;
        for (MeshFace* f = mesh->lists->faces; f; f = f->next)
            rings += (rings.empty() ? "" : ";") + ring_of(f, vertices);
        EXPECT_EQ(c.rings, rings);

        // -1 stands for no edge measured yet; the first length becomes the yardstick for the rest
        // and for the area and volume below.
        double edge = -1;
        for (const MeshEdge* e = mesh->lists->edges; e; e = e->next) {
            const Vec3 a{e->start->x, e->start->y, e->start->z}, b{e->end->x, e->end->y, e->end->z};
            double len = 0;
            geo3_distance(&a, &b, &len);
            if (edge < 0)
                edge = len;
            EXPECT_NEAR(edge, len, 1e-12 * edge);
        }
        // Corner 0 lies at q, the solid stands on z = 0 above it.
        EXPECT_NEAR(q.x, vertices[0]->x, 1e-12);
        EXPECT_NEAR(q.y, vertices[0]->y, 1e-12);
        for (const MeshVertex* v : vertices)
            EXPECT_GE(v->z, -1e-12);

        double area = 0, volume = 0, walked_area = 0;
        ASSERT_EQ(1, mesh_get_area(mesh, &area));
        ASSERT_EQ(1, mesh_get_volume(mesh, &volume));
        EXPECT_NEAR(c.area_per_a2 * edge * edge, area, 1e-9 * area);
        EXPECT_NEAR(c.volume_per_a3 * edge * edge * edge, volume, 1e-9 * volume);
        EXPECT_NEAR(volume, enclosed_volume(mesh, &walked_area), 1e-9 * volume);

        Mesh* copy = mesh_new();
        ASSERT_EQ(1, mesh_copy(copy, mesh));
        expect_same_walk(mesh, copy);
        expect_wings(copy);
        mesh_free(copy);
        mesh_free(mesh);
    }
}

TEST(RegularPolyhedra, CubeExampleAndRefusals)
{
    const Vec3 p{0, 0, 0}, q{1, 0, 0};
    Mesh* cube = mesh_new_regular_polyhedron(&q, &p, MESH_CUBE);
    ASSERT_NE(nullptr, cube);
    double area = 0, volume = 0;
    ASSERT_EQ(1, mesh_get_area(cube, &area));
    ASSERT_EQ(1, mesh_get_volume(cube, &volume));
    // p is the centre of the bottom face and q a corner, 1 apart, so half the diagonal is 1 and
    // the edge is sqrt(2): 6 * 2 = 12 for the area and sqrt(2) cubed for the volume.
    EXPECT_NEAR(12.0, area, 1e-12);
    EXPECT_NEAR(2.0 * std::sqrt(2.0), volume, 1e-12);
    // Face 4 is the bottom, in the plane, face 0 the top at √2.
    EXPECT_NEAR(-1.0, mesh_face_at(cube, 4)->normal.z, 1e-12);
    EXPECT_NEAR(1.0, mesh_face_at(cube, 0)->normal.z, 1e-12);
    EXPECT_NEAR(std::sqrt(2.0), mesh_face_at(cube, 0)->edge->start->z, 1e-12);
    mesh_free(cube);

    // The tetrahedron's apex stands over p.
    const Vec3 q2{0, 1, 0};
    Mesh* tetra = mesh_new_regular_polyhedron(&q2, &p, MESH_TETRAHEDRON);
    ASSERT_NE(nullptr, tetra);
    const MeshVertex* apex = tetra->lists->vertices;  // the newest: corner 3
    EXPECT_NEAR(0.0, apex->x, 1e-12);
    EXPECT_NEAR(0.0, apex->y, 1e-12);
    mesh_free(tetra);

    Mesh* mesh = mesh_new();
    const Vec3 above{0, 0, 3};
    EXPECT_EQ(-8, mesh_build_regular_polyhedron(mesh, MESH_CUBE, &p, &above));
    EXPECT_EQ(nullptr, mesh->lists->faces);
    EXPECT_EQ(-1, mesh_build_regular_polyhedron(mesh, 8, &p, &q));
    EXPECT_EQ(-1, mesh_build_regular_polyhedron(mesh, 2, &p, &q));
    mesh_free(mesh);
    EXPECT_EQ(nullptr, mesh_new_regular_polyhedron(&p, &p, MESH_ICOSAHEDRON));
}

namespace {

// A random simple polygon: corners at increasing angles around the origin
// with random radii (star-shaped, often non-convex), counterclockwise or
// clockwise.
std::vector<Vec3> random_base(std::mt19937& gen, int n, bool clockwise)
{
    std::uniform_real_distribution<double> radius(0.3, 3.0), jitter(-0.3, 0.3);
    std::vector<Vec3> base;
    for (int k = 0; k < n; ++k) {
        // Jitter of at most 0.3 keeps the angles of neighbouring corners at least 0.4 of a step
        // apart, so their order never changes and no radius, however unlike its neighbours', makes
        // edges cross.
        double angle = 2 * M_PI * (k + 0.5 + jitter(gen)) / n * (clockwise ? -1 : 1);
        double r = radius(gen);
        base.push_back(Vec3{r * std::cos(angle) + 0.5, r * std::sin(angle) - 0.25, 0});
    }
    return base;
}

double shoelace(const std::vector<Vec3>& base)
{
    // Positive for a counterclockwise base and negative for a clockwise one. The unit square from
    // the origin sums to 0 + 1 + 1 + 0, which halves to 1.
    double s = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        const Vec3& a = base[i];
        const Vec3& b = base[(i + 1) % base.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5 * s;
}

double perimeter(const std::vector<Vec3>& base)
{
    double s = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        double d = 0;
        geo3_distance(&base[i], &base[(i + 1) % base.size()], &d);
        s += d;
    }
    return s;
}

int convex_flag(const std::vector<Vec3>& base)
{
    int sign = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        const Vec3& a = base[i];
        const Vec3& b = base[(i + 1) % base.size()];
        const Vec3& c = base[(i + 2) % base.size()];
        // Positive for a left turn at b. In the corners (4, 4), (2, 1), (0, 4) it is (-2)(3) -
        // (-3)(-2) = -12, a right turn, which makes a counterclockwise base non-convex. A turn of
        // exactly 0 counts as a right turn.
        double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        int s = turn > 0 ? 1 : -1;
        if (sign && s != sign)
            return 0;
        sign = s;
    }
    return 1;
}

}  // namespace

TEST(PrismsAndPyramids, RandomBasesGiveClosedSolidsWithClosedFormMeasures)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> height(-4.0, 4.0);
    int nonconvex = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        // n runs from 3 to 11, odd trials turn the base clockwise, and every tenth solid has no
        // height.
        const int n = 3 + trial % 9;
        std::vector<Vec3> base = random_base(gen, n, trial % 2 == 1);
        const int convex = convex_flag(base);
        nonconvex += !convex;
        const double h = trial % 10 == 0 ? 0.0 : height(gen);
        const double b = std::fabs(shoelace(base));
        // Counterclockwise about the direction the solid grows: outward.
        const double outward = (shoelace(base) > 0) == (h > 0) ? 1.0 : -1.0;

        const Vec3 up{0, 0, h};
        Mesh* prism = mesh_new_prism(convex, &up, n, base.data());
        ASSERT_NE(nullptr, prism);
        expect_euler(prism);
        expect_wings(prism);
        EXPECT_NEAR(std::fabs(h) * perimeter(base) + 2 * b, prism->area, 1e-9 * prism->area);
        // The added 1 keeps the tolerance above zero when a flat prism's volume is 0.
        EXPECT_NEAR(std::fabs(h) * b, prism->volume, 1e-9 * (prism->volume + 1));
        int32_t faces = 0;
        mesh_face_count(prism, &faces);
        if (h == 0.0) {
            // Without height the sides vanish and two faces on the same corners remain, back to
            // back, hence the opposite normals.
            EXPECT_EQ(2, faces);
            EXPECT_NEAR(-1.0, geo3::dot(mesh_face_at(prism, 0)->normal, mesh_face_at(prism, 1)->normal), 1e-12);
        } else {
            EXPECT_EQ(n + 2, faces);
            // A clockwise base with h above 0 gives outward = -1: its normals point inwards, and
            // the face sum is minus the prism's volume.
            EXPECT_NEAR(outward * prism->volume, enclosed_volume(prism, nullptr), 1e-9 * prism->volume);
        }

        Vec3 apex{0.5, -0.25, h};
        if (trial % 7 == 0)
            apex = Vec3{base[0].x, base[0].y, 0.0};  // on a corner: flat
        Mesh* pyramid = mesh_new_pyramid(convex, &apex, n, base.data());
        ASSERT_NE(nullptr, pyramid);
        expect_euler(pyramid);
        expect_wings(pyramid);
        EXPECT_NEAR(b * std::fabs(apex.z) / 3, pyramid->volume, 1e-9 * (pyramid->volume + 1));
        mesh_face_count(pyramid, &faces);
        // With the apex on corner 0 the solid collapses to the base and its reverse. An apex in
        // the plane but off the corners, as for h = 0, still gets its n sides and only skips the
        // checks on normals.
        if (trial % 7 == 0) {
            EXPECT_EQ(2, faces);
        } else {
            EXPECT_EQ(n + 1, faces);
            if (h != 0.0) {
                double area = 0;
                EXPECT_NEAR(outward * pyramid->volume, enclosed_volume(pyramid, &area), 1e-9 * pyramid->volume);
                EXPECT_NEAR(area, pyramid->area, 1e-9 * area);
            }
        }

        Mesh* copy = mesh_new();
        ASSERT_EQ(1, mesh_copy(copy, pyramid));
        expect_same_walk(pyramid, copy);
        EXPECT_EQ(pyramid->volume, copy->volume);
        mesh_free(copy);
        mesh_free(prism);
        mesh_free(pyramid);
    }
    EXPECT_GT(nonconvex, 50);
}

TEST(PrismsAndPyramids, UnitSquarePrismListsItsFacesInOrder)
{
    const Vec3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vec3 up{0, 0, 2}, down{0, 0, -2};
    Mesh* prism = mesh_new_prism(1, &up, 4, square);
    ASSERT_NE(nullptr, prism);
    EXPECT_DOUBLE_EQ(10.0, prism->area);
    EXPECT_DOUBLE_EQ(2.0, prism->volume);
    // Bottom, top, then sides 3, 2, 1, 0: side k faces away from edge k.
    const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 6; ++i) {
        const Vec3& n = mesh_face_at(prism, i)->normal;
        EXPECT_NEAR(1.0, geo3::dot(n, normals[i]), 1e-12) << i;
    }
    // From the faces the measures come out the same.
    prism->area = prism->volume = -1;
    double area = 0;
    // No real area is -1, so getting 10 here shows a fresh sum over the faces.
    ASSERT_EQ(1, mesh_get_area(prism, &area));
    EXPECT_NEAR(10.0, area, 1e-12);
    mesh_free(prism);

    Mesh* below = mesh_new_prism(1, &down, 4, square);
    EXPECT_DOUBLE_EQ(10.0, below->area);
    EXPECT_DOUBLE_EQ(2.0, below->volume);
    mesh_free(below);

    // A non-convex mesh keeps its constructor's measures only.
    const Vec3 arrow[5] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}};
    Mesh* bent = mesh_new_prism(0, &up, 5, arrow);
    ASSERT_NE(nullptr, bent);
    EXPECT_EQ(0, mesh_compute_area_volume(bent));
    double volume = 0;
    ASSERT_EQ(1, mesh_get_volume(bent, &volume));
    // The arrow's shoelace terms are 0, 16, -4, 8 and 0, half of which is 10, times the height 2.
    EXPECT_NEAR(20.0, volume, 1e-9);
    mesh_free(bent);
}

TEST(PrismsAndPyramids, DenseNonConvexBaseKeepsItsSolidAndMeasures)
{
    // 10,000 corners on a circle of radius 5, the first pulled out to 5.01:
    // its neighbours turn inwards, so the base is not convex, and the
    // triangulation gives up on it.
    const int n = 10000;
    std::vector<Vec3> base;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        base.push_back(Vec3{5 * std::cos(a), 5 * std::sin(a), 0});
    }
    base[0].x = 5.01;
    const double area = shoelace(base);
    const Vec3 up{0, 0, 2}, apex{0, 0, 3}, normal{0, 0, 1};
    int32_t count = 0;
    Triangle3* triangles = nullptr;
    // A result of 0 shows that this base yields no triangulation, so the two constructors below
    // have to manage without one.
    ASSERT_EQ(0, geo3_triangulate_polygon(n, base.data(), &normal, &count, &triangles));
    Mesh* prism = mesh_new_prism(0, &up, n, base.data());
    Mesh* pyramid = mesh_new_pyramid(0, &apex, n, base.data());
    ASSERT_NE(nullptr, prism);
    ASSERT_NE(nullptr, pyramid);
    EXPECT_NEAR(2 * area, prism->volume, 1e-9 * area);
    EXPECT_NEAR(area, pyramid->volume, 1e-9 * area);
    mesh_free(prism);
    mesh_free(pyramid);
}
