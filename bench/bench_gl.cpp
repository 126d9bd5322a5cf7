// Frames per second of a page of circles and segments in the OpenGL view,
// drawn through the whole chain (the pass hook, the view's drawing table
// and its adapters, the kernel's passes, the host slots and the engine's
// ribbon drawers, the marks batched over the atlas as the view batches
// them, and again drawn one by one), beside a bare immediate-mode loop in the same run that
// draws the same polylines and segments as plain textured quad strips. The
// bare loop gets the exact polylines the kernel sends, recorded once from
// a render into a host without a circle slot.
//
// A plain program rather than a Google Benchmark one: the context needs an
// application object. Run it on a display (scripts/bench.sh starts a
// virtual one with Mesa's software renderer).
#include <QApplication>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <time.h>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/draw_callbacks.h"
#include "document/page_layers.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "kernel/screen.h"
#include "render/gl_camera.h"
#include "render/gl_stroke.h"
#include "render/gl_textures.h"
#include "bench_page.h"
#include "support/gui/gl_figure_host.h"
#include "support/gui/gl_host.h"
#include "support/recording_host.h"
#include "support/sample_figure.h"

namespace {

const int kWidth = 1280;
const int kHeight = 800;
const double kSecondsPerCase = 2.0;
const double kBlockSeconds = 0.25;  // each loop runs this long before the other takes over
const double kGoalRatio = 1.5;
const double kGoalFps = 60.0;

GlPageSetup page_setup()
{
    GlPageSetup setup;
    setup.page_width = kWidth;
    setup.page_height = kHeight;
    setup.zoom = 1;
    setup.elevation = 90;
    return setup;
}

// `count` circles and `count` segments, every position on the page; the
// same figure for the same count.
DocRecord* build_page(int count)
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (!doc || !gl_figure_host_fit(doc, page_setup())) {
        doc_delete(doc);
        return nullptr;
    }
    bench_page_fill(doc, kWidth, kHeight, count, 20261214u + static_cast<uint32_t>(count));
    return doc;
}

// One path of the bare loop: its quad strip, ready to send, and its colour.
struct BareStrip {
    std::vector<GlStrokeVertex> vertices;
    double rgba[4];
};

struct Recorded {
    std::vector<BareStrip> strips;
    int polylines = 0;
    int segments = 0;
    int others = 0;  // calls of any other slot, which the bare loop does not draw
};

// The quad strip of half width h along the screen points: two vertices per
// point, offset along the average normal of the edges beside it, with the
// ribbon's texture coordinates (t across, s falling by 0.5/h per pixel).
BareStrip strip_of(const std::vector<double>& screen, double h, const double* rgba)
{
    BareStrip strip;
    for (int c = 0; c < 4; ++c)
        strip.rgba[c] = rgba[c];
    const size_t n = screen.size() / 2;
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t from = i > 0 ? i - 1 : i, to = i + 1 < n ? i + 1 : i;
        double dx = screen[2 * to] - screen[2 * from], dy = screen[2 * to + 1] - screen[2 * from + 1];
        const double len = std::hypot(dx, dy);
        if (len > 0) {
            dx /= len;
            dy /= len;
        }
        if (i > 0)
            s -= 0.5 / h * std::hypot(screen[2 * i] - screen[2 * i - 2], screen[2 * i + 1] - screen[2 * i - 1]);
        const double x = screen[2 * i], y = screen[2 * i + 1];
        strip.vertices.push_back({x + dy * h, y - dx * h, s, 1});
        strip.vertices.push_back({x - dy * h, y + dx * h, s, 0});
    }
    return strip;
}

// Renders the page once into a recording host whose circle slot is empty,
// as the view's is, and keeps what the OpenGL drawers would stroke in the
// page plane: the polylines and segments of pass 0, through the camera.
Recorded record_page(DocRecord* doc)
{
    Recorded out;
    RecordingHost host;
    DrawCallbacks* table = draw_callbacks_new();
    if (!table)
        return out;
    FigDrawEntry slots[DRAW_SLOT_COUNT];
    host.host_table(slots, uint64_t{1} << DRAW_CIRCLE);
    draw_callbacks_init(table, slots);
    draw_callbacks_set_document(table, doc);
    const int32_t area[4] = {0, 0, kHeight, kWidth};
    draw_callbacks_render(table, area, area, nullptr, &host);
    draw_callbacks_free(table);
    for (const RecordedCall& call : host.calls) {
        if (call.pass != 0)
            continue;
        std::vector<double> page;
        if (call.slot == DRAW_POLYLINE) {
            page = call.values;
            ++out.polylines;
        } else if (call.slot == DRAW_SEGMENT && call.ints.at(0) == 0) {
            page.assign(call.values.begin(), call.values.begin() + 4);
            ++out.segments;
        } else {
            ++out.others;
            continue;
        }
        std::vector<double> screen(page.size());
        for (size_t i = 0; i + 1 < page.size(); i += 2)
            gl_stroke_to_screen(page[i], page[i + 1], &screen[i]);
        out.strips.push_back(strip_of(screen, 0.7 * call.style.pensize, call.style.pencolor));
    }
    return out;
}

void set_camera()
{
    const GlPageSetup setup = page_setup();
    gl_set_camera(kWidth, kHeight, setup.page_width, setup.page_height, 0, 0, 0, 0, setup.elevation,
                  setup.azimuth, setup.zoom, setup.perspective);
}

// The baseline frame: the same camera, a cleared buffer, blending and the
// full-line texture, then one glBegin/glEnd per path.
void bare_frame(const Recorded& page, const GLuint* textures)
{
    set_camera();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textures[GLTEX_LINE_FULL]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const BareStrip& strip : page.strips) {
        glColor4d(strip.rgba[0], strip.rgba[1], strip.rgba[2], strip.rgba[3]);
        glBegin(GL_QUAD_STRIP);
        for (const GlStrokeVertex& v : strip.vertices) {
            glTexCoord2d(v.s, v.t);
            glVertex2d(v.x, v.y);
        }
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
}

// Pixels of the last frame dark enough to be a pen's (every pen is dark).
long inked_pixels(const GlTestHost& view)
{
    long n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const GlPixel p = view.pixel(x, y);
            n += p.r + p.g + p.b < 3 * 160;
        }
    return n;
}

struct Loop {
    const char* name;
    std::function<void()> frame;
    long frames = 0;
    double seconds = 0;
    double main_cpu = 0;  // CPU seconds of this thread, which the rasteriser's threads leave out

    double fps() const { return seconds > 0 ? frames / seconds : 0; }
};

double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs the loop's frames, each finished before the next, for about
// `seconds`; counted unless warming up.
void run_block(GlTestHost& view, Loop& loop, double seconds, bool count)
{
    view.makeCurrent();
    glViewport(0, 0, kWidth, kHeight);
    const double start = now_seconds();
    const double cpu_start = thread_cpu_seconds();
    long frames = 0;
    double elapsed = 0;
    do {
        loop.frame();
        glFinish();
        ++frames;
        elapsed = now_seconds() - start;
    } while (elapsed < seconds);
    if (count) {
        loop.main_cpu += thread_cpu_seconds() - cpu_start;
        loop.frames += frames;
        loop.seconds += elapsed;
    }
}

// Runs blocks of the loops in turn, the first block of each round going to
// the next loop, until every one has run the case's time.
void time_loops(GlTestHost& view, const std::vector<Loop*>& loops)
{
    for (Loop* loop : loops)
        run_block(view, *loop, 0.5, false);
    const auto short_of_time = [&] {
        for (const Loop* loop : loops)
            if (loop->seconds < kSecondsPerCase)
                return true;
        return false;
    };
    for (size_t round = 0; short_of_time(); ++round)
        for (size_t k = 0; k < loops.size(); ++k)
            run_block(view, *loops[(round + k) % loops.size()], kBlockSeconds, true);
}

struct CaseResult {
    double chain_fps = 0;
    double bare_fps = 0;
    bool drawn = false;
};

CaseResult run_case(GlTestHost& view, int count)
{
    CaseResult result;
    DocRecord* doc = build_page(count);
    DrawCallbacks* table = doc ? gl_figure_host_table(doc) : nullptr;
    if (!table) {
        std::printf("%d + %d: the page could not be built\n", count, count);
        doc_delete(doc);
        return result;
    }
    view.makeCurrent();
    set_camera();
    const Recorded page = record_page(doc);
    GlFigureHost host;
    host.view = &view;
    // The chain batches the marks as the view does; one by one it draws
    // each mark with its own texture.
    GlPageSetup setup = page_setup();
    setup.batch = 1;
    GlPageSetup alone_setup = page_setup();
    int painted = 1;
    Loop chain{"chain", [&] { painted &= gl_figure_paint(host, table, setup); }};
    Loop alone{"one by one", [&] { painted &= gl_figure_paint(host, table, alone_setup); }};
    Loop bare{"bare", [&] { bare_frame(page, view.textures()); }};

    // One frame of each, read back, shows that both draw the same lines.
    view.render([&](GlTestHost&) { chain.frame(); });
    const long chain_ink = inked_pixels(view);
    view.render([&](GlTestHost&) { bare.frame(); });
    const long bare_ink = inked_pixels(view);

    time_loops(view, {&chain, &alone, &bare});
    result.chain_fps = chain.fps();
    result.bare_fps = bare.fps();
    result.drawn = painted == 1 && page.others == 0 && chain_ink > 0;
    std::printf("%d circles + %d segments: %d polylines and %d segments per frame%s\n", count, count,
                page.polylines, page.segments, page.others ? " (and other marks)" : "");
    std::printf("  inked pixels: chain %ld, bare %ld%s\n", chain_ink, bare_ink,
                painted == 1 ? "" : " (the chain's render failed)");
    std::printf("  chain %8.1f fps (%ld frames in %.2f s)\n", chain.fps(), chain.frames, chain.seconds);
    std::printf("  one by one %8.1f fps (%ld frames in %.2f s)\n", alone.fps(), alone.frames, alone.seconds);
    std::printf("  bare  %8.1f fps (%ld frames in %.2f s)\n", bare.fps(), bare.frames, bare.seconds);
    if (chain.frames > 0 && bare.frames > 0)
        std::printf("  main thread CPU per frame: chain %.2f ms, bare %.2f ms\n", 1e3 * chain.main_cpu / chain.frames,
                    1e3 * bare.main_cpu / bare.frames);
    std::printf("  ratio %8.2fx (bare fps / chain fps)\n", result.chain_fps > 0 ? result.bare_fps / result.chain_fps : 0);
    std::printf("  ratio %8.2fx (chain fps / one by one fps)\n", alone.fps() > 0 ? result.chain_fps / alone.fps() : 0);
    draw_callbacks_free(table);
    doc_delete(doc);
    return result;
}

// Frames per second of the chain on a page without objects: what the frame
// itself costs (backdrop, sheet, the five passes, the shadow), for reading
// the two cases against.
double empty_page_fps(GlTestHost& view)
{
    DocRecord* doc = build_page(0);
    DrawCallbacks* table = doc ? gl_figure_host_table(doc) : nullptr;
    double fps = 0;
    if (table) {
        GlFigureHost host;
        host.view = &view;
        const GlPageSetup setup = page_setup();
        Loop chain{"chain", [&] { gl_figure_paint(host, table, setup); }};
        run_block(view, chain, 0.5, false);
        run_block(view, chain, kSecondsPerCase / 2, true);
        fps = chain.fps();
    }
    draw_callbacks_free(table);
    doc_delete(doc);
    return fps;
}

// What llvmpipe uses when LP_NUM_THREADS is not set: one thread per CPU.
int llvmpipe_threads(const char** source)
{
    const char* set = std::getenv("LP_NUM_THREADS");
    if (set && *set) {
        *source = "LP_NUM_THREADS";
        return std::atoi(set);
    }
    *source = "CPUs";
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char** argv)
{
    gl_host_keep_driver_loaded();
    QApplication app(argc, argv);
    GlTestHost view(kWidth, kHeight);
    if (!view.show_and_settle()) {
        std::fprintf(stderr, "bench_gl: no OpenGL window of %d x %d pixels on this display\n", kWidth, kHeight);
        return 1;
    }
    view.makeCurrent();
    const char* source = "";
    const int threads = llvmpipe_threads(&source);
    std::printf("GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("llvmpipe threads: %d (%s)\n", threads, source);
    std::printf("window %d x %d, page %d x %d units, zoom 1, flat view, glFinish per frame\n", kWidth, kHeight,
                kWidth, kHeight);

    std::printf("empty page: chain %.1f fps\n", empty_page_fps(view));
    const CaseResult small = run_case(view, 500);
    const CaseResult large = run_case(view, 1000);

    const double small_ratio = small.chain_fps > 0 ? small.bare_fps / small.chain_fps : 0;
    const double large_ratio = large.chain_fps > 0 ? large.bare_fps / large.chain_fps : 0;
    const bool ratio_ok = small.drawn && large.drawn && small_ratio > 0 && small_ratio <= kGoalRatio &&
                          large_ratio > 0 && large_ratio <= kGoalRatio;
    const bool fps_ok = small.drawn && small.chain_fps >= kGoalFps;
    std::printf("goal: chain within %.1fx of the bare loop: %s (%.2fx, %.2fx)\n", kGoalRatio,
                ratio_ok ? "holds" : "missed", small_ratio, large_ratio);
    std::printf("goal: chain at least %.0f fps at 500 + 500: %s (%.1f fps)\n", kGoalFps,
                fps_ok ? "holds" : "missed", small.chain_fps);
    return 0;
}
