// Smooth normals against the rule computed naively: every pair of vertices
// at one position marked in index order, faces summed unnormalised.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/util.h"
#include "render/model_scene.h"
#include "render/tds_reader.h"
#include "support/test_lcg.h"

namespace {

std::vector<double> naive_normals(const ModelObject& o, bool textured)
{
    const uint32_t n = o.vertex_count;
    std::vector<int> twin(n, -1);
    for (uint32_t j = 0; textured && j < n; ++j) {
        for (uint32_t k = j + 1; k < n; ++k) {
            const double* a = &o.vertices[3 * j];
            const double* b = &o.vertices[3 * k];
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) {
                twin[j] = static_cast<int>(k);
                twin[k] = static_cast<int>(j);
            }
        }
    }
    std::vector<double> sum(3 * n, 0.0);
    for (uint32_t f = 0; f < o.triangle_count; ++f) {
        const int32_t* t = &o.triangles[3 * f];
        const double* p0 = &o.vertices[3 * t[0]];
        const double* p1 = &o.vertices[3 * t[1]];
        const double* p2 = &o.vertices[3 * t[2]];
        const double a[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const double b[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        if (c[0] == 0 && c[1] == 0 && c[2] == 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            std::vector<int> targets = {t[k]};
            if (twin[t[k]] >= 0)
                targets.push_back(twin[t[k]]);
            for (int v : targets)
                for (int m = 0; m < 3; ++m)
                    sum[3 * v + m] += c[m];
        }
    }
    for (uint32_t v = 0; v < n; ++v) {
        double* s = &sum[3 * v];
        if (s[0] == 0 && s[1] == 0 && s[2] == 0)
            s[0] = s[1] = s[2] = 1;
        const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        for (int m = 0; m < 3; ++m)
            s[m] /= length;
    }
    return sum;
}

// A random mesh on a small grid of positions, so that many vertices share a
// position (texture seams, and groups of three or more); a few faces are
// flat, and a few vertices are on no face.
void fill_random_mesh(ModelObject* o, Lcg* random, uint32_t vertex_count, uint32_t face_count)
{
    o->vertex_count = vertex_count;
    o->vertices = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * vertex_count));
    for (uint32_t v = 0; v < vertex_count; ++v) {
        for (int m = 0; m < 3; ++m)
            o->vertices[3 * v + m] = random->below(4) * 0.5 - (m == 1 ? 0.0 : 1.0);
        // -0.0 is the same position as 0.0.
        if (random->below(10) == 0)
            o->vertices[3 * v] = -0.0 * o->vertices[3 * v];
    }
    o->triangle_count = face_count;
    o->triangles = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * 3 * face_count));
    for (uint32_t f = 0; f < 3 * face_count; ++f)
        o->triangles[f] = random->below(static_cast<int32_t>(vertex_count - 3));
}

} // namespace

TEST(TdsNormals, EqualTheTwinRuleOnRandomMeshesWithSeams)
{
    Lcg random{56};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        ModelScene* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
        scene->texture_count = 1;
        scene->textures = static_cast<ModelTexture*>(mem_alloc_zeroed(sizeof(ModelTexture)));
        scene->material_count = 2;
        scene->materials = static_cast<ModelMaterial*>(mem_alloc_zeroed(2 * sizeof(ModelMaterial)));
        scene->materials[0].texture = &scene->textures[0];
        scene->object_count = 2;
        scene->objects = static_cast<ModelObject*>(mem_alloc_zeroed(2 * sizeof(ModelObject)));
        const uint32_t vertex_count = 4 + static_cast<uint32_t>(random.below(120));
        for (int i = 0; i < 2; ++i) {
            fill_random_mesh(&scene->objects[i], &random, vertex_count,
                             1 + static_cast<uint32_t>(random.below(200)));
            scene->objects[i].material = &scene->materials[i];
        }
        // A NaN position equals no other position, not even another NaN.
        if (round % 5 == 0)
            scene->objects[0].vertices[0] = scene->objects[0].vertices[3] = std::numeric_limits<double>::quiet_NaN();
        tds_compute_normals(scene);
        for (int i = 0; i < 2; ++i) {
            const ModelObject& o = scene->objects[i];
            const std::vector<double> expected = naive_normals(o, i == 0);
            ASSERT_EQ(o.normal_count, o.vertex_count);
            for (uint32_t m = 0; m < 3 * o.vertex_count; ++m) {
                if (std::isnan(expected[m]))
                    EXPECT_TRUE(std::isnan(o.normals[m])) << m;
                else
                    EXPECT_NEAR(o.normals[m], expected[m], 1e-12) << "object " << i << " item " << m;
            }
        }
        scene_free(scene);
    }
}

TEST(TdsNormals, ThreeVerticesAtOnePositionShareTheirFacesAsThePairsMarkThem)
{
    // Vertices 0, 2 and 4 share a position: 0 and 2 are twinned with 4 (the
    // last pair of each), 4 with 2. Each lies on one face of its own.
    ModelScene scene = {};
    ModelTexture texture = {};
    ModelMaterial material = {};
    material.texture = &texture;
    ModelObject object = {};
    double vertices[] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    int32_t triangles[] = {0, 3, 1, 2, 5, 3, 4, 1, 5};
    object.vertices = vertices;
    object.vertex_count = 7;
    object.triangles = triangles;
    object.triangle_count = 3;
    object.material = &material;
    scene.objects = &object;
    scene.object_count = 1;
    tds_compute_normals(&scene);
    // Faces A = (0, 3, 1), B = (2, 5, 3), C = (4, 1, 5) have the normals z,
    // x and y. A face adds to its vertices and their twins: 0 gets A alone
    // (4's face C reaches 4's twin, 2), 2 gets B + C, 4 gets A + B + C.
    const double r2 = 1 / std::sqrt(2.0);
    const double r3 = 1 / std::sqrt(3.0);
    const double expected[3][3] = {{0, 0, 1}, {r2, r2, 0}, {r3, r3, r3}};
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m)
            EXPECT_NEAR(object.normals[3 * (2 * k) + m], expected[k][m], 1e-12) << k << " " << m;
    mem_free(object.normals);
}
