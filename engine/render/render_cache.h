// The slot calls of plane geometry, kept for one repaint.
//
// The render pass walks the plane objects in each of passes 0 to 3 and,
// for points, lines, circles, polygons, curves and grids, makes exactly the
// same slot calls every time: their style, geometry and visibility cannot
// change within one repaint. A repaint that opens a cache records those
// calls in the pass that rebuilds the draw order and hands them out again
// in the later plane passes, instead of computing clipped geometry and
// flattened circles four times. Objects whose drawing writes state back
// (texts, fraction and question members, widgets) and solids, whose depth
// offset follows a per-pass counter, are always drawn anew.
#pragma once

#include <cstdint>

#include "kernel/style.h"

struct Figure;
struct FigObject;

// One recorded slot call: its numbers and words, and where its points,
// flags, name and style lie in the cache's pools.
struct CachedCall {
    int32_t slot;
    int32_t word;           // overlay flag
    double v[8];
    int32_t data_offset;    // doubles of a polyline or of the triangles' outline
    int32_t data_count;
    int32_t data2_offset;   // doubles of the triangles
    int32_t data2_count;
    int32_t flag_offset;    // edge flags of the triangles
    int32_t flag_count;
    int32_t name_offset;    // -1 without a name
    int32_t style_index;
};

struct CachedObject {
    FigObject* object;
    int32_t first_call;
    int32_t call_count;
    uint8_t spoiled;        // it made a call the cache does not keep
};

struct RenderCache {
    uint8_t recording;      // a plane object of the recording pass is being drawn
    uint8_t recorded;       // the recording pass has run
    uint8_t flags[4];       // the drawing bytes of the recording pass
    int32_t cursor;         // next object to hand out in the current pass
    CachedObject* objects;
    int32_t object_count, object_capacity;
    CachedCall* calls;
    int32_t call_count, call_capacity;
    double* doubles;
    int32_t double_count, double_capacity;
    int32_t* ints;
    int32_t int_count, int_capacity;
    char* names;
    int32_t name_count, name_capacity;
    DrawStyle* styles;
    int32_t style_count, style_capacity;
    uint8_t failed;         // memory ran out: nothing more is kept
};

// Opens the figure's cache for one repaint. 1 when this call opened it, 0
// when one is already open (a nested repaint) or memory runs out.
int render_cache_begin(Figure* fig);
// Closes and frees the figure's cache; nothing without one.
void render_cache_end(Figure* fig);

// In the recording pass, draws a visible plane object with `draw` while
// its calls are recorded. 1 when the cache handled the object; 0 when the
// caller draws it itself.
int render_cache_record(Figure* fig, FigObject* obj, const uint8_t* flags, void (*draw)(void* user), void* user);
// In a later plane pass with the same drawing bytes, makes the calls kept
// for the object again when it is the next one kept (it was visible then,
// and nothing that decides visibility changes within a repaint). 1 when the
// calls were made; 0 when the caller decides and draws as usual.
int render_cache_replay(Figure* fig, FigObject* obj, const uint8_t* flags);
// Starts handing out from the first recorded object; called at the start
// of every pass.
void render_cache_rewind(Figure* fig);

// Called by the slot calls while the cache records: keeps a copy of the
// call, or marks the object drawn anew when the slot is not one kept.
void render_cache_note(RenderCache* cache, int32_t slot, const double* v, int32_t nv, int32_t word,
                       const double* data, int32_t data_count, const double* data2, int32_t data2_count,
                       const int32_t* flags, int32_t flag_count, const char* name, const DrawStyle* style);
