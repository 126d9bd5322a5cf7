// What the OpenGL frame benchmarks share: the two lights of a lit scene,
// the five passes of a frame, and frame times of two drawings measured in
// rounds that alternate which goes first.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "render/gl_camera.h"
#include "render/gl_page.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "support/gui/gl_host.h"

// A key light with the page's ambient part and a light from straight above.
inline void bench_gl_lights()
{
    GlLightTable* t = gl_light_table();
    *t = GlLightTable{};
    t->lights[0] = GlLight{1, 1, 1, {0, 0, 0}, {0, 0, 0}, {37, 37, 37}, {176, 176, 176}, {0, 0, 0}, {1, 0, 0}};
    t->lights[1] = GlLight{1, 0, 1, {0, 0, 100000}, {0, 0, -1}, {0, 0, 0}, {147, 147, 147}, {0, 0, 0}, {1, 0, 0}};
    t->shininess = 56;
}

// The camera tilted by `tilt` degrees over a width × height page, the
// frame and the five passes, with `draw` in each pass.
inline void bench_gl_passes(int width, int height, double tilt, const std::function<void()>& draw)
{
    gl_set_camera(width, height, width, height, 0, 0, 0, 0, tilt, 20, 1, 1);
    PageFrame frame{};
    frame.page_width = width;
    frame.page_height = height;
    gl_begin_frame(&frame);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int32_t pass = 0; pass <= 4; ++pass) {
        gl_set_render_pass(pass);
        gl_apply_render_pass_state(pass);
        draw();
    }
}

// Seconds a frame, over `frames` frames each finished before the next.
inline double bench_gl_frame_seconds(GlTestHost& view, const std::function<void()>& frame, int frames)
{
    view.makeCurrent();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
        glFinish();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

struct BenchGlPair {
    std::vector<double> a, b;
};

// Frame times of a and b over `rounds` rounds alternating which goes first.
inline BenchGlPair bench_gl_alternate(GlTestHost& view, const std::function<void()>& a,
    const std::function<void()>& b, int frames, int rounds)
{
    BenchGlPair p;
    bench_gl_frame_seconds(view, a, 2);
    bench_gl_frame_seconds(view, b, 2);
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            p.a.push_back(bench_gl_frame_seconds(view, a, frames));
            p.b.push_back(bench_gl_frame_seconds(view, b, frames));
        } else {
            p.b.push_back(bench_gl_frame_seconds(view, b, frames));
            p.a.push_back(bench_gl_frame_seconds(view, a, frames));
        }
    }
    return p;
}

inline double bench_gl_median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
