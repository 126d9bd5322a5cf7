#include "render/gl_batch.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/gl_stroke.h"

namespace {

// Each image keeps a transparent pixel on every side.
const int32_t kPad = 1;
// Columns an image of one value per row keeps: reading between them gives
// that value whatever the filter.
const int32_t kRowColumns = 2;
// A full queue is drawn rather than grown further.
const int32_t kMaxQueued = 1 << 16;

// In the driver's own formats, so that it takes the arrays without
// converting them: single precision keeps window positions and atlas
// coordinates to well under a hundredth of a pixel.
struct QueuedVertex {
    float x, y, s, t;
    float rgba[4];
};

struct Batch {
    const GlAtlas* atlas = nullptr;
    const uint32_t* textures = nullptr;
    QueuedVertex* vertices = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t last_index = -1;
    double last_rgba[4] = {0, 0, 0, 0};
};

// The queue's memory is kept from frame to frame: all drawing runs on the
// main thread.
Batch g_batch;

int32_t power_of_two_at_least(int32_t n)
{
    int32_t p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

bool held(const GlAtlas* atlas, int32_t index)
{
    return atlas && index >= 0 && index < GLTEX_COUNT && atlas->entries[index].fit != GL_ATLAS_NONE &&
           atlas->width > 0 && atlas->height > 0;
}

bool grow(int32_t need)
{
    if (need <= g_batch.capacity)
        return true;
    int32_t capacity = g_batch.capacity > 0 ? g_batch.capacity : 1024;
    while (capacity < need)
        capacity *= 2;
    void* grown = std::realloc(g_batch.vertices, sizeof(QueuedVertex) * static_cast<size_t>(capacity));
    if (!grown)
        return false;
    g_batch.vertices = static_cast<QueuedVertex*>(grown);
    g_batch.capacity = capacity;
    return true;
}

// Whether every s lies in 0 to run, the copies the atlas holds of an
// image that repeats along s.
bool within_run(const GlStrokeVertex* v, int32_t count, int32_t run)
{
    for (int32_t i = 0; i < count; ++i)
        if (!(v[i].s >= 0.0 && v[i].s <= run))
            return false;
    return true;
}

// Where the edge a-b crosses the level s = level, from the edge's own ends
// in the order given, so that both pieces beside the level find the same
// point.
GlStrokeVertex crossing(const GlStrokeVertex& a, const GlStrokeVertex& b, double level)
{
    const double f = (level - a.s) / (b.s - a.s);
    return GlStrokeVertex{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), level, a.t + f * (b.t - a.t)};
}

// The runs of `run` repeats a triangle's s spans (at least 1, at most
// past what one draw takes): its pieces lie from run × floor(min s / run)
// on, one run each.
int64_t runs_spanned(const GlStrokeVertex* tri, int32_t run, double* first)
{
    const double lo = std::min({tri[0].s, tri[1].s, tri[2].s}) / run;
    const double hi = std::max({tri[0].s, tri[1].s, tri[2].s}) / run;
    *first = std::floor(lo) * run;
    const double span = std::ceil(hi) - std::floor(lo);
    if (!(span < kMaxQueued))
        return kMaxQueued;
    return span < 1.0 ? 1 : static_cast<int64_t>(span);
}

// The part of the triangle with s from k to k + run, as the polygon its
// boundary walks (at most five corners) in out; answers the corner count.
int32_t slab_polygon(const GlStrokeVertex* tri, double k, int32_t run, GlStrokeVertex* out)
{
    const double top = k + run;
    int32_t n = 0;
    for (int i = 0; i < 3; ++i) {
        const GlStrokeVertex& a = tri[i];
        const GlStrokeVertex& b = tri[(i + 1) % 3];
        if (a.s >= k && a.s <= top)
            out[n++] = a;
        // The levels the edge passes strictly between its ends, in the
        // order it meets them.
        const double levels[2] = {a.s < b.s ? k : top, a.s < b.s ? top : k};
        for (double level : levels)
            if ((a.s < level && level < b.s) || (b.s < level && level < a.s))
                out[n++] = crossing(a, b, level);
    }
    return n;
}

// Scratch for the pieces of the triangles being queued, kept between marks.
GlStrokeVertex* g_pieces = nullptr;
int32_t g_pieces_capacity = 0;

}  // namespace

uint8_t gl_atlas_fit(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t repeat_s)
{
    if (!pixels || width < 1 || height < 1 || stride < width || repeat_s < 0 || repeat_s > 2)
        return GL_ATLAS_NONE;
    if (repeat_s == 0)
        return GL_ATLAS_WHOLE;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<int64_t>(y) * stride;
        for (int32_t x = 1; x < width; ++x)
            if (row[x] != row[0])
                return repeat_s == 1 ? GL_ATLAS_WRAP_S : GL_ATLAS_WRAP_RUN;
    }
    return GL_ATLAS_ROWS;
}

int gl_atlas_layout(const uint8_t* fits, const int32_t* widths, const int32_t* heights, int32_t max_size,
                    GlAtlas* out)
{
    if (!out)
        return 0;
    *out = GlAtlas{};
    if (!fits || !widths || !heights || max_size < 1)
        return 0;
    // The row's height first: an image of one value per row needs no
    // padding rows when it is as high as the atlas.
    int32_t tallest = 0;
    for (int32_t i = 0; i < GLTEX_COUNT; ++i) {
        if (fits[i] == GL_ATLAS_NONE)
            continue;
        if (fits[i] > GL_ATLAS_WRAP_RUN || widths[i] < 1 || heights[i] < 1 || widths[i] > max_size ||
            heights[i] > max_size)
            return 0;
        const int32_t h = heights[i];
        const bool unpadded = fits[i] == GL_ATLAS_ROWS && power_of_two_at_least(h) == h;
        tallest = std::max(tallest, unpadded ? h : h + 2 * kPad);
    }
    const int32_t height = power_of_two_at_least(tallest);
    int64_t x = 0;
    for (int32_t i = 0; i < GLTEX_COUNT; ++i) {
        if (fits[i] == GL_ATLAS_NONE)
            continue;
        const int32_t repeats = fits[i] == GL_ATLAS_WRAP_RUN ? GL_ATLAS_RUN : 1;
        const int32_t w = fits[i] == GL_ATLAS_ROWS ? kRowColumns : widths[i] * repeats, h = heights[i];
        const int32_t y = fits[i] == GL_ATLAS_ROWS && h == height ? 0 : kPad;
        if (y != 0 && y + h + kPad > height) {
            *out = GlAtlas{};
            return 0;
        }
        out->entries[i] = GlAtlasEntry{fits[i], static_cast<int32_t>(x) + kPad, y, w, h, 0, 0, w, h, repeats};
        x += w + 2 * kPad;
        if (x > max_size) {
            *out = GlAtlas{};
            return 0;
        }
    }
    out->width = power_of_two_at_least(static_cast<int32_t>(x > 0 ? x : 1));
    out->height = height;
    if (out->width > max_size || out->height > max_size) {
        *out = GlAtlas{};
        return 0;
    }
    return 1;
}

int gl_atlas_copy_image(const GlAtlas* atlas, int32_t index, const uint8_t* pixels, int32_t stride,
                        uint8_t* atlas_pixels, int32_t atlas_stride)
{
    if (!pixels || !atlas_pixels || !held(atlas, index))
        return 0;
    const GlAtlasEntry& e = atlas->entries[index];
    const int32_t source_width = e.fit == GL_ATLAS_ROWS ? 1 : e.width / e.repeats;
    if (stride < source_width || atlas_stride < atlas->width)
        return 0;
    const bool wrapped = e.fit == GL_ATLAS_WRAP_S || e.fit == GL_ATLAS_WRAP_RUN;
    for (int32_t y = 0; y < e.height; ++y) {
        const uint8_t* from = pixels + static_cast<int64_t>(y) * stride;
        uint8_t* to = atlas_pixels + static_cast<int64_t>(e.y + y) * atlas_stride + e.x;
        if (e.fit == GL_ATLAS_ROWS) {
            std::memset(to, from[0], static_cast<size_t>(e.width));
            continue;
        }
        for (int32_t copy = 0; copy < e.repeats; ++copy)
            std::memcpy(to + static_cast<int64_t>(copy) * source_width, from, static_cast<size_t>(source_width));
        if (wrapped) {
            to[-1] = from[source_width - 1];
            to[e.width] = from[0];
        }
    }
    return 1;
}

int gl_atlas_set_ink(GlAtlas* atlas, int32_t index, const uint8_t* pixels, int32_t stride)
{
    if (!pixels || !held(atlas, index) || atlas->entries[index].fit != GL_ATLAS_WHOLE || stride < 1)
        return 0;
    GlAtlasEntry& e = atlas->entries[index];
    const int32_t w = e.width;
    int32_t x0 = w, y0 = e.height, x1 = -1, y1 = -1;
    for (int32_t y = 0; y < e.height; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (pixels[static_cast<int64_t>(y) * stride + x] != 0) {
                x0 = x < x0 ? x : x0;
                x1 = x > x1 ? x : x1;
                y0 = y < y0 ? y : y0;
                y1 = y > y1 ? y : y1;
            }
    if (x1 < 0)
        return 1;
    e.ink_x0 = x0 > 0 ? x0 - 1 : 0;
    e.ink_y0 = y0 > 0 ? y0 - 1 : 0;
    e.ink_x1 = x1 + 2 < w ? x1 + 2 : w;
    e.ink_y1 = y1 + 2 < e.height ? y1 + 2 : e.height;
    return 1;
}

int gl_atlas_coords(const GlAtlas* atlas, int32_t index, double s, double t, double* out)
{
    if (!out || !held(atlas, index))
        return 0;
    const GlAtlasEntry& e = atlas->entries[index];
    if (e.fit != GL_ATLAS_ROWS)
        out[0] = (e.x + s * e.width / e.repeats) / atlas->width;
    else
        out[0] = static_cast<double>(e.x + kRowColumns / 2) / atlas->width;
    // An image as high as the atlas reads its own t, unrounded.
    out[1] = e.y == 0 && e.height == atlas->height ? t : (e.y + t * e.height) / atlas->height;
    return 1;
}

int gl_atlas_ink(const GlAtlas* atlas, int32_t index, double* out)
{
    if (!out || !held(atlas, index))
        return 0;
    const GlAtlasEntry& e = atlas->entries[index];
    out[0] = static_cast<double>(e.ink_x0) / e.width;
    out[1] = static_cast<double>(e.ink_y0) / e.height;
    out[2] = static_cast<double>(e.ink_x1) / e.width;
    out[3] = static_cast<double>(e.ink_y1) / e.height;
    return 1;
}

int gl_batch_open(void)
{
    return g_batch.atlas ? 1 : 0;
}

const GlAtlas* gl_batch_atlas(void)
{
    return g_batch.atlas;
}

void gl_batch_begin(const GlAtlas* atlas, const uint32_t* textures)
{
    gl_batch_end();
    if (!atlas || !textures || atlas->texture == 0)
        return;
    g_batch.atlas = atlas;
    g_batch.textures = textures;
}

void gl_batch_end(void)
{
    gl_batch_flush();
    g_batch.atlas = nullptr;
    g_batch.textures = nullptr;
}

void gl_batch_flush(void)
{
    if (g_batch.count == 0 || !g_batch.atlas)
        return;
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, g_batch.atlas->texture);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const QueuedVertex* v = g_batch.vertices;
    glVertexPointer(2, GL_FLOAT, sizeof(QueuedVertex), &v[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(QueuedVertex), &v[0].s);
    glColorPointer(4, GL_FLOAT, sizeof(QueuedVertex), v[0].rgba);
    glDrawArrays(GL_TRIANGLES, 0, g_batch.count);
    glPopClientAttrib();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    // What the marks drawn one by one would have left behind.
    glColor4d(g_batch.last_rgba[0], g_batch.last_rgba[1], g_batch.last_rgba[2], g_batch.last_rgba[3]);
    glBindTexture(GL_TEXTURE_2D, g_batch.textures[g_batch.last_index]);
    g_batch.count = 0;
}

int gl_batch_takes(int32_t index)
{
    return held(g_batch.atlas, index) ? 1 : 0;
}

int32_t gl_repeat_pieces(const GlStrokeVertex* v, int32_t count, int32_t run, GlStrokeVertex* out,
                         int32_t capacity)
{
    if (!v || !out || count <= 0 || count % 3 != 0 || run < 1)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].s) || !std::isfinite(v[i].t))
            return -1;
    int32_t written = 0;
    for (int32_t first = 0; first < count; first += 3) {
        const GlStrokeVertex* tri = v + first;
        double k0 = 0;
        const int64_t spans = runs_spanned(tri, run, &k0);
        if (9 * spans > static_cast<int64_t>(capacity) - written)
            return -1;
        for (int64_t j = 0; j < spans; ++j) {
            const double k = k0 + static_cast<double>(j) * run;
            GlStrokeVertex corners[6];
            const int32_t n = slab_polygon(tri, k, run, corners);
            for (int32_t c = 1; c + 1 < n; ++c)
                for (const GlStrokeVertex* corner : {&corners[0], &corners[c], &corners[c + 1]}) {
                    GlStrokeVertex moved = *corner;
                    moved.s -= k;
                    out[written++] = moved;
                }
        }
    }
    return written;
}

namespace {

// The triangles cut into pieces within one run of copies, in the scratch
// buffer; null when they would not fit one draw or memory runs out.
const GlStrokeVertex* cut_into_runs(const GlStrokeVertex* v, int32_t count, int32_t run, int32_t* pieces)
{
    int64_t bound = 0;
    for (int32_t first = 0; first + 2 < count; first += 3) {
        double k0 = 0;
        bound += 9 * runs_spanned(v + first, run, &k0);
        if (bound > kMaxQueued)
            return nullptr;
    }
    if (bound > g_pieces_capacity) {
        void* grown = std::realloc(g_pieces, sizeof(GlStrokeVertex) * static_cast<size_t>(bound));
        if (!grown)
            return nullptr;
        g_pieces = static_cast<GlStrokeVertex*>(grown);
        g_pieces_capacity = static_cast<int32_t>(bound);
    }
    *pieces = gl_repeat_pieces(v, count, run, g_pieces, g_pieces_capacity);
    return *pieces > 0 ? g_pieces : nullptr;
}

}  // namespace

int gl_batch_triangles(int32_t index, const double* rgba, const GlStrokeVertex* v, int32_t count)
{
    if (!gl_batch_takes(index) || !rgba || !v || count <= 0 || count % 3 != 0 || count > kMaxQueued) {
        gl_batch_flush();
        return 0;
    }
    const GlAtlasEntry& e = g_batch.atlas->entries[index];
    const bool wrapped = e.fit == GL_ATLAS_WRAP_S || e.fit == GL_ATLAS_WRAP_RUN;
    if (wrapped && !within_run(v, count, e.repeats)) {
        v = e.fit == GL_ATLAS_WRAP_RUN ? cut_into_runs(v, count, e.repeats, &count) : nullptr;
        if (!v) {
            gl_batch_flush();
            return 0;
        }
    }
    if (g_batch.count + count > kMaxQueued)
        gl_batch_flush();
    if (!grow(g_batch.count + count)) {
        gl_batch_flush();
        return 0;
    }
    QueuedVertex* out = g_batch.vertices + g_batch.count;
    const float colour[4] = {static_cast<float>(rgba[0]), static_cast<float>(rgba[1]), static_cast<float>(rgba[2]),
                             static_cast<float>(rgba[3])};
    for (int32_t i = 0; i < count; ++i) {
        double st[2] = {0, 0};
        gl_atlas_coords(g_batch.atlas, index, v[i].s, v[i].t, st);
        out[i] = QueuedVertex{static_cast<float>(v[i].x), static_cast<float>(v[i].y), static_cast<float>(st[0]),
                              static_cast<float>(st[1]), {colour[0], colour[1], colour[2], colour[3]}};
    }
    g_batch.count += count;
    g_batch.last_index = index;
    std::memcpy(g_batch.last_rgba, rgba, sizeof g_batch.last_rgba);
    return 1;
}
