// A 50,000-triangle scene read from its scene XML, beside a bare Expat pass
// over the same bytes (handlers that do nothing). The counter "ratio" is the
// read over the bare pass; the goal is within 3.

#include <benchmark/benchmark.h>

#include <expat.h>

#include <cmath>
#include <string>

#include "bench_halves.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"
#include "render/model_scene.h"

namespace {

// A wavy grid of side × side squares, two triangles each, with normals and
// texture coordinates.
std::string grid_scene_text(int side)
{
    // Zeroed memory matters here: only the z of each normal is set below, and the zero x and y
    // make it (0, 0, 1).
    ModelScene* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    scene->object_count = 1;
    scene->objects = static_cast<ModelObject*>(mem_alloc_zeroed(sizeof(ModelObject)));
    ModelObject& o = scene->objects[0];
    // Neighbouring squares share their corners, so a side of 158 needs 159 × 159 = 25,281
    // vertices. Positions, normals and texture coordinates all use this one count and numbering.
    const uint32_t n = uint32_t(side + 1) * uint32_t(side + 1);
    o.vertex_count = o.normal_count = o.uv_count = n;
    o.vertices = static_cast<double*>(mem_alloc_zeroed(n * 3 * sizeof(double)));
    o.normals = static_cast<double*>(mem_alloc_zeroed(n * 3 * sizeof(double)));
    o.uvs = static_cast<double*>(mem_alloc_zeroed(n * 2 * sizeof(double)));
    for (int y = 0; y <= side; ++y) {
        for (int x = 0; x <= side; ++x) {
            const size_t v = size_t(y) * size_t(side + 1) + size_t(x);
            o.vertices[3 * v] = x * 1.5;
            o.vertices[3 * v + 1] = y * 1.5;
            o.vertices[3 * v + 2] = std::sin(x * 0.3) * std::cos(y * 0.2) * 4;
            o.normals[3 * v + 2] = 1;
            // Runs from 0 to 1 across the grid; side must be above zero, as it is the divisor.
            o.uvs[2 * v] = double(x) / side;
            o.uvs[2 * v + 1] = double(y) / side;
        }
    }
    o.triangle_count = uint32_t(2 * side * side);
    o.triangles = static_cast<int32_t*>(mem_alloc_zeroed(size_t(o.triangle_count) * 3 * sizeof(int32_t)));
    int32_t* t = o.triangles;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Vertices are numbered row by row, so the one above a is side + 1 further on. With
            // side 158 the first square has a = 0, b = 1, c = 159, d = 160 and gives triangles (0,
            // 1, 160) and (0, 160, 159). Both turn counter-clockwise seen from +z, in keeping with
            // the normals.
            const int32_t a = y * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
            *t++ = a, *t++ = b, *t++ = d, *t++ = a, *t++ = d, *t++ = c;
        }
    }
    // Has to follow the filling of the vertices, from which the bounds come.
    scene_compute_bounds(scene);
    StrBuf buffer{};
    scene_write(&buffer, scene);
    // Copies by length out of the buffer, so the text outlives both the buffer and the scene freed
    // below.
    std::string text(buffer.data, size_t(buffer.used));
    buf_free(&buffer);
    scene_free(scene);
    return text;
}

// The handlers are empty but still installed, so the bare pass includes Expat's work of preparing
// names, attributes and text for a callback.
void XMLCALL ignore_start(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignore_end(void*, const XML_Char*) {}
void XMLCALL ignore_text(void*, const XML_Char*, int) {}

void BM_SceneRead(benchmark::State& state)
{
    const std::string text = grid_scene_text(int(state.range(0)));
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            ModelScene* scene = scene_read(text.data(), text.size());
            benchmark::DoNotOptimize(scene);
            // Freeing is timed with the read, just as the baseline times the freeing of its
            // parser.
            scene_free(scene);
        },
        [&] {
            // An Expat parser handles one document, so each pass creates its own. XML_TRUE marks
            // the whole text as the final piece.
            XML_Parser parser = XML_ParserCreate(nullptr);
            XML_SetElementHandler(parser, ignore_start, ignore_end);
            XML_SetCharacterDataHandler(parser, ignore_text);
            benchmark::DoNotOptimize(XML_Parse(parser, text.data(), int(text.size()), XML_TRUE));
            XML_ParserFree(parser);
        });
    report_halves(state, t);
    state.counters["bytes"] = double(text.size());
    state.counters["triangles"] = 2.0 * double(state.range(0)) * double(state.range(0));
}

} // namespace

// 158 × 158 squares: 49,928 triangles.
BENCHMARK(BM_SceneRead)->Arg(158)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
