// Smooth normals of imported 3DS meshes, per vertex, as meshes grow: a
// textured sphere of 60,000 vertices against the same sphere of 1,000
// vertices done 60 times over. The twins of a textured mesh (vertices split
// by a texture seam) must be found without comparing every vertex with
// every other, so the ratio stays near 1 (goal: under 3). Both halves run in
// each iteration, alternating which goes first.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_halves.h"
#include "kernel/util.h"
#include "render/model_scene.h"
#include "render/tds_reader.h"

namespace {

// A textured sphere of `rows` rings of `columns` + 1 vertices: the last
// column repeats the first (the texture seam) and each pole ring is one
// position, as a 3DS exporter writes them.
ModelScene* textured_sphere(uint32_t rows, uint32_t columns)
{
    auto* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    scene->texture_count = scene->material_count = scene->object_count = 1;
    scene->textures = static_cast<ModelTexture*>(mem_alloc_zeroed(sizeof(ModelTexture)));
    scene->materials = static_cast<ModelMaterial*>(mem_alloc_zeroed(sizeof(ModelMaterial)));
    scene->materials[0].texture = &scene->textures[0];
    scene->objects = static_cast<ModelObject*>(mem_alloc_zeroed(sizeof(ModelObject)));
    ModelObject& o = scene->objects[0];
    o.material = &scene->materials[0];
    const uint32_t ring = columns + 1;
    o.vertex_count = rows * ring;
    o.vertices = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * o.vertex_count));
    const double pi = 3.141592653589793;
    for (uint32_t r = 0; r < rows; ++r) {
        const double polar = pi * r / (rows - 1);
        for (uint32_t c = 0; c < ring; ++c) {
            const double azimuth = 2 * pi * (c % columns) / columns;
            double* v = &o.vertices[3 * (r * ring + c)];
            const bool pole = r == 0 || r == rows - 1;
            v[0] = pole ? 0.0 : std::sin(polar) * std::cos(azimuth);
            v[1] = pole ? 0.0 : std::sin(polar) * std::sin(azimuth);
            v[2] = std::cos(polar);
        }
    }
    o.triangle_count = 2 * columns * (rows - 1);
    o.triangles = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * 3 * o.triangle_count));
    int32_t* t = o.triangles;
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            const int32_t a = int32_t(r * ring + c), b = a + 1, d = int32_t(a + ring), e = d + 1;
            *t++ = a, *t++ = d, *t++ = b;
            *t++ = b, *t++ = d, *t++ = e;
        }
    }
    return scene;
}

void BM_TdsNormalsPerVertex(benchmark::State& state)
{
    ModelScene* large = textured_sphere(199, 300); // 59,899 vertices
    ModelScene* small = textured_sphere(24, 40);   // 984 vertices
    const double large_vertices = large->objects[0].vertex_count;
    const double small_vertices = small->objects[0].vertex_count;
    const int repeats = static_cast<int>(std::lround(large_vertices / small_vertices));
    HalfTotals totals = run_halves(
        state, [] {}, [&] { tds_compute_normals(large); },
        [&] {
            for (int i = 0; i < repeats; ++i)
                tds_compute_normals(small);
        });
    benchmark::DoNotOptimize(large->objects[0].normals[0]);
    const double steps = static_cast<double>(state.iterations());
    if (steps > 0) {
        const double per_large = totals.measured / steps / large_vertices;
        const double per_small = totals.baseline / steps / (repeats * small_vertices);
        state.counters["ns_per_vertex_60k"] = per_large * 1e9;
        state.counters["ns_per_vertex_1k"] = per_small * 1e9;
        state.counters["ratio"] = per_small > 0 ? per_large / per_small : 0;
    }
    scene_free(large);
    scene_free(small);
}

} // namespace

BENCHMARK(BM_TdsNormalsPerVertex)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
