/*
 * Slot calls are copied into growing pools while an object draws, and are issued again from there
 * in later passes. render_cache_record opens an entry, raises recording and runs the draw
 * callback; the slot calls made inside it reach render_cache_note, which appends them to that
 * entry. render_cache_replay walks the entries in recorded order with one shared cursor, so
 * render_cache_rewind has to run before each pass that replays. Running out of memory sets failed,
 * which stops both recording and replay until the cache is closed.
 */
#include "render/render_cache.h"

#include <cstring>

#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/util.h"
#include "render/draw_slots.h"
#include "render/render_pass.h"

namespace {

// Grows a pool so that `need` more items fit; false when memory runs out.
template <typename T>
bool reserve(T** items, int32_t count, int32_t* capacity, int32_t need)
{
    // The sum is held to INT32_MAX / 2 (1073741823), so neither count + need nor the doubling
    // below can overflow.
    if (need < 0 || count > INT32_MAX / 2 - need)
        return false;
    if (count + need <= *capacity)
        return true;
    // Doubling from at least 64 keeps reallocations rare: at capacity 64, 60 items and 10 more
    // grow the pool to 128.
    int32_t grown = *capacity < 64 ? 64 : *capacity;
    while (grown < count + need)
        grown *= 2;
    // The block may move here, which is why a CachedCall holds offsets into the pools and not
    // pointers.
    void* block = mem_realloc(sizeof(T) * static_cast<size_t>(grown), *items);
    if (!block)
        return false;
    *items = static_cast<T*>(block);
    *capacity = grown;
    return true;
}

// Plane geometry whose drawing only reads the figure: points, lines, axes,
// vectors, circles and arcs, polygons, loci, graphs, conics, grids and their
// macro instances. Solids in the 3D view take a depth offset that follows a
// per-pass counter, so they are drawn anew.
bool cacheable(Figure* fig, FigObject* obj)
{
    // Kind 42 passes the range test and kind 43 does not; a plane kind is still refused when
    // render_solid_takes_depth answers yes for it.
    const int32_t k = obj->kind;
    const bool plane = (k >= 1 && k <= 29) || (k >= 35 && k <= 42) || k == 59 || (k >= 90 && k <= 94);
    return plane && !render_solid_takes_depth(obj, fig);
}

// The drawing bytes that the kept calls depend on.
void drawing_bytes(const uint8_t* flags, uint8_t* out)
{
    // Recording and replay both fill their four bytes here, so the memcmp in render_cache_replay
    // compares the same flags in the same order.
    out[0] = flags[RF_PLANE];
    out[1] = flags[RF_INNER];
    out[2] = flags[RF_PLAYER];
    out[3] = flags[RF_ARROWS_ON_LINES];
}

void free_cache(RenderCache* cache)
{
    mem_free(cache->objects);
    mem_free(cache->calls);
    mem_free(cache->doubles);
    mem_free(cache->ints);
    mem_free(cache->names);
    mem_free(cache->styles);
    mem_free(cache);
}

// Answers the offset of the copy, counted in doubles, or -1 when the pool cannot grow. An empty or
// missing list gives 0, so that it is not taken for a failure.
int32_t keep_doubles(RenderCache* c, const double* values, int32_t count)
{
    if (count <= 0 || !values)
        return 0;
    if (!reserve(&c->doubles, c->double_count, &c->double_capacity, count))
        return -1;
    std::memcpy(c->doubles + c->double_count, values, sizeof(double) * static_cast<size_t>(count));
    const int32_t at = c->double_count;
    c->double_count += count;
    return at;
}

// Runs of calls in one style share one copy, as only the last kept style is compared: styles A, A,
// B take two entries, but A, B, A take three.
int32_t keep_style(RenderCache* c, const DrawStyle* style)
{
    if (c->style_count > 0 && std::memcmp(&c->styles[c->style_count - 1], style, sizeof *style) == 0)
        return c->style_count - 1;
    if (!reserve(&c->styles, c->style_count, &c->style_capacity, 1))
        return -1;
    c->styles[c->style_count] = *style;
    return c->style_count++;
}

// This list and the cases of replay_call have to match: a slot accepted here without a case there
// would be recorded and then silently left out of the replay.
bool slot_kept(int32_t slot)
{
    switch (slot) {
    case DRAW_POINT:
    case DRAW_SEGMENT:
    case DRAW_ARROW_SEGMENT:
    case DRAW_DASHED_SEGMENT:
    case DRAW_POLYLINE:
    case DRAW_TRIANGLES:
    case DRAW_CIRCLE:
    case DRAW_DISC:
    case BUTTON_IMAGE:
    case CLIP_RECT_BEGIN:
    case CLIP_RECT_INNER:
        return true;
    default:
        return false;
    }
}

// recording is 0 during a replay, so render_cache_note ignores the calls made here and the pools
// that k, s and v point into do not move.
void replay_call(Figure* fig, const RenderCache* c, const CachedCall& k)
{
    const DrawStyle* s = &c->styles[k.style_index];
    const double* v = k.v;
    switch (k.slot) {
    case DRAW_POINT:
        fig_draw_point(fig, v[0], v[1], s, k.word);
        break;
    case DRAW_SEGMENT:
        fig_draw_segment(fig, v[0], v[1], v[2], v[3], s, k.word);
        break;
    case DRAW_ARROW_SEGMENT:
        fig_draw_arrow_segment(fig, v[0], v[1], v[2], v[3], s, k.word);
        break;
    case DRAW_DASHED_SEGMENT:
        fig_draw_dashed_segment(fig, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], s, k.word);
        break;
    case DRAW_POLYLINE:
        fig_draw_polyline(fig, k.data_count, c->doubles + k.data_offset, s);
        break;
    case DRAW_TRIANGLES:
        fig_draw_triangles(fig, k.data_count, c->doubles + k.data_offset, k.data2_count, c->doubles + k.data2_offset,
                           k.flag_count, c->ints + k.flag_offset, s);
        break;
    case DRAW_CIRCLE:
        fig_draw_circle(fig, v[0], v[1], v[2], s);
        break;
    case DRAW_DISC:
        fig_draw_disc(fig, v[0], v[1], v[2], s);
        break;
    case BUTTON_IMAGE:
        // Offset 0 is the first name in the pool, so a call without a name is marked by -1 and
        // gets its null pointer back here.
        fig_button_image(fig, k.name_offset >= 0 ? c->names + k.name_offset : nullptr, v[0], v[1], v[2], v[3], s);
        break;
    case CLIP_RECT_BEGIN:
        fig_clip_rect_begin(fig, v[0], v[1], v[2], v[3], s);
        break;
    case CLIP_RECT_INNER:
        fig_clip_rect_inner(fig, v[0], v[1], v[2], v[3], s);
        break;
    default:
        break;
    }
}

}  // namespace

// The zeroed block is already a valid empty cache; reserve allocates each pool on first use. A
// nested repaint that gets 0 must not call render_cache_end, which frees the open cache whoever
// opened it.
int render_cache_begin(Figure* fig)
{
    if (!fig || fig->render_cache)
        return 0;
    fig->render_cache = static_cast<RenderCache*>(mem_alloc_zeroed(sizeof(RenderCache)));
    return fig->render_cache ? 1 : 0;
}

void render_cache_end(Figure* fig)
{
    if (!fig || !fig->render_cache)
        return;
    free_cache(fig->render_cache);
    fig->render_cache = nullptr;
}

void render_cache_rewind(Figure* fig)
{
    if (fig && fig->render_cache)
        fig->render_cache->cursor = 0;
}

int render_cache_record(Figure* fig, FigObject* obj, const uint8_t* flags, void (*draw)(void* user), void* user)
{
    RenderCache* c = fig ? fig->render_cache : nullptr;
    // While recording is set, a nested object is refused here; if its caller then draws it, those
    // calls join the outer object's entry.
    if (!c || c->failed || c->recording || !obj || !flags || !draw || !flags[RF_REBUILD_ORDER] ||
        !flags[RF_PLANE] || !cacheable(fig, obj))
        return 0;
    if (!reserve(&c->objects, c->object_count, &c->object_capacity, 1)) {
        c->failed = 1;
        return 0;
    }
    drawing_bytes(flags, c->flags);
    c->recorded = 1;
    // Nothing adds objects while one is drawn, so the entry stays put.
    CachedObject& entry = c->objects[c->object_count++];
    // first_call is fixed before drawing and call_count filled in afterwards, so an entry is one
    // consecutive run: with 10 calls kept earlier and 3 made by draw, it holds 10 and 3.
    entry = CachedObject{obj, c->call_count, 0, 0};
    c->recording = 1;
    draw(user);
    c->recording = 0;
    entry.call_count = c->call_count - entry.first_call;
    // The answer is 1 even if the entry was spoiled or memory ran out meanwhile, because draw has
    // already run and a 0 would have the object drawn twice.
    return 1;
}

int render_cache_replay(Figure* fig, FigObject* obj, const uint8_t* flags)
{
    RenderCache* c = fig ? fig->render_cache : nullptr;
    // A mismatch leaves the cursor where it is, so unrecorded objects may come in between: with A
    // and C kept, B gets 0 and C still matches.
    if (!c || !c->recorded || c->failed || c->recording || !obj || !flags || flags[RF_REBUILD_ORDER] ||
        c->cursor >= c->object_count || c->objects[c->cursor].object != obj)
        return 0;
    uint8_t bytes[4];
    drawing_bytes(flags, bytes);
    if (std::memcmp(c->flags, bytes, sizeof bytes) != 0)
        return 0;
    // The cursor moves on before the spoiled test; otherwise one spoiled object would block all
    // those after it for the rest of the pass.
    const CachedObject& entry = c->objects[c->cursor++];
    if (entry.spoiled)
        return 0;
    for (int32_t i = 0; i < entry.call_count; ++i)
        replay_call(fig, c, c->calls[entry.first_call + i]);
    return 1;
}

void render_cache_note(RenderCache* c, int32_t slot, const double* v, int32_t nv, int32_t word, const double* data,
                       int32_t data_count, const double* data2, int32_t data2_count, const int32_t* flags,
                       int32_t flag_count, const char* name, const DrawStyle* style)
{
    if (!c || !c->recording || c->failed || c->object_count == 0)
        return;
    CachedObject& entry = c->objects[c->object_count - 1];
    if (entry.spoiled)
        return;
    // CachedCall has room for eight numbers. One call that cannot be kept spoils the whole object,
    // since replaying the others alone would draw it incompletely.
    if (!slot_kept(slot) || !style || nv > 8) {
        entry.spoiled = 1;
        return;
    }
    if (!reserve(&c->calls, c->call_count, &c->call_capacity, 1)) {
        c->failed = 1;
        return;
    }
    CachedCall k{};
    k.slot = slot;
    k.word = word;
    for (int32_t i = 0; i < nv; ++i)
        k.v[i] = v[i];
    // The lists are copied because the caller's buffers, often on its stack, may be gone by the
    // time of the replay.
    k.data_offset = keep_doubles(c, data, data_count);
    k.data_count = data ? data_count : 0;
    k.data2_offset = keep_doubles(c, data2, data2_count);
    k.data2_count = data2 ? data2_count : 0;
    k.flag_offset = 0;
    k.flag_count = 0;
    if (flags && flag_count > 0) {
        if (!reserve(&c->ints, c->int_count, &c->int_capacity, flag_count)) {
            c->failed = 1;
            return;
        }
        std::memcpy(c->ints + c->int_count, flags, sizeof(int32_t) * static_cast<size_t>(flag_count));
        k.flag_offset = c->int_count;
        k.flag_count = flag_count;
        c->int_count += flag_count;
    }
    k.name_offset = -1;
    if (name) {
        // The terminating zero is counted and copied too, so replay can pass a pointer into the
        // pool as an ordinary C string.
        const int32_t length = static_cast<int32_t>(std::strlen(name)) + 1;
        if (!reserve(&c->names, c->name_count, &c->name_capacity, length)) {
            c->failed = 1;
            return;
        }
        std::memcpy(c->names + c->name_count, name, static_cast<size_t>(length));
        k.name_offset = c->name_count;
        c->name_count += length;
    }
    k.style_index = keep_style(c, style);
    if (k.data_offset < 0 || k.data2_offset < 0 || k.style_index < 0) {
        c->failed = 1;
        return;
    }
    // The count rises last, so a call that failed half way never becomes part of an entry.
    c->calls[c->call_count++] = k;
}
