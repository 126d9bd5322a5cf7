// The host view's drawing table: the 40 functions with which a view draws a
// figure, the document whose figure it draws, and the adapters that stand
// between the kernel's calls and the host's functions. The view builds one
// table, hands it its functions once, attaches every new document and calls
// draw_callbacks_render at each repaint.
#pragma once

#include <cstdint>

#include "render/draw_slots.h"

struct DocRecord;
struct DrawStyle;
struct Figure;
struct KmtArea;
struct TextEditHost;

// Draws one sequence overlay on top of the figure after the render passes:
// first the dimming of the bands around it (for the roots of the play and
// record overlays, ids 1 and 2; band_count rectangles of four
// integers, top, left, bottom, right in view pixels, each filled with black
// of alpha 0.1), then the overlay itself with the host's texture table. The
// view's OpenGL layer provides it; without it no overlay is drawn.
typedef void (*DrawOverlayFn)(void* user, const KmtArea* area, int32_t band_count, const int32_t* bands,
                              const uint32_t* textures);

// Called at the start of every render pass, right after the pass number is
// set and before the figure is walked in it: the view's OpenGL layer puts
// the pass's state in place (gl_apply_render_pass_state). Without it the
// passes only carry their number.
typedef void (*DrawPassFn)(void* user, int32_t pass);

struct DrawCallbacks {
    DocRecord* document;
    // The host pointer handed first to every host slot; set only while a
    // render runs.
    void* user_data;
    // The host slots in the table's own order (draw_slot_host_index).
    FigDrawEntry slots[DRAW_SLOT_COUNT];
    TextEditHost* text_host;
    DrawOverlayFn overlay_drawer;
    DrawPassFn pass_begin;
};

// A zero-filled table, or null when memory runs out.
DrawCallbacks* draw_callbacks_new(void);
// Clears and releases the table: 1; 0 for none.
int draw_callbacks_free(DrawCallbacks* table);
// Stores the host's 40 functions, given in slot order 0-39 (empty entries
// allowed), then installs the adapters into the attached figure. 1; 0 when
// either argument is missing.
int draw_callbacks_init(DrawCallbacks* table, const FigDrawEntry* host);
// Attaches a document (or none) and installs the adapters into its figure.
// 1; 0 without a table.
int draw_callbacks_set_document(DrawCallbacks* table, DocRecord* doc);
// Stores the text-edit host, and hands it to the attached figure. 1; 0
// without a table.
int draw_callbacks_set_text_host(DrawCallbacks* table, TextEditHost* host);
// The figure of the attached document, or null.
Figure* draw_callbacks_figure(const DrawCallbacks* table);
// Sets the figure's pixels per unit: 1; 0 without a figure or when either
// value is not above 0 (nothing changes).
int draw_callbacks_set_scale(DrawCallbacks* table, double pixels_x, double pixels_y);
// Builds the figure's drawing table from the adapters: those of slots 2-14,
// 38 and 39 only where the host has the slot (the kernel then falls back or
// skips), all others always. Nothing without a table, document or figure.
void draw_callbacks_install(DrawCallbacks* table);
// The host's function of a slot (slot order 0-39), or null for a missing
// table or a slot out of range.
FigDrawEntry draw_callbacks_host_slot(const DrawCallbacks* table, int32_t slot);

// Stores the drawer of the sequence overlays (null: none). 1; 0 without a
// table.
int draw_callbacks_set_overlay_drawer(DrawCallbacks* table, DrawOverlayFn drawer);
// Stores the hook run at the start of every pass (null: none). 1; 0
// without a table.
int draw_callbacks_set_pass_hook(DrawCallbacks* table, DrawPassFn hook);
// The parts of the visible area (top, left, bottom, right) around an
// overlay's rectangle that are dimmed while it shows: the full-width band
// above it, the full-width band below it, and the bands left and right of
// it between its top and bottom edges, each clipped to the visible area and
// only when not empty. Writes them in that order as four integers each
// (top, left, bottom, right) to out, which holds 16; answers how many (0
// for a missing argument).
int32_t draw_callbacks_overlay_bands(const int32_t* visible_area, const KmtArea* area, int32_t* out);

// The style fix that every adapter applies to its private copy: the
// tangram and block-pattern bits only while the document's realistic
// setting is on, and no hidden bit on an object shown although hidden.
// Flags 0 stay 0; nothing for a null style; a null document counts as
// realistic off.
void drawstyle_fix_flags(DrawStyle* style, const DocRecord* doc);

// One repaint: runs passes 0 to 4 over the draw area (view pixels: top,
// left, bottom, right), each after the pass hook, then the document's sequence overlays. The user
// data is handed first to every host slot during the render and cleared
// afterwards. 1 when every pass succeeded; 0 otherwise (the later passes
// are skipped after a failure, the overlays still drawn, the user data
// cleared), and 0 without a table or an attached document with a figure
// (nothing drawn).
int draw_callbacks_render(DrawCallbacks* table, const int32_t* draw_area, const int32_t* visible_area,
                          const uint32_t* textures, void* user_data);
