// The render pass: walks the figure's objects layer by layer in draw order,
// lets through those that belong to the pass, adjusts their styles for the
// current tool and hands each to the per-kind drawing (render_emit.h); then
// draws the tools' pointer feedback, the instrument hints, the calculator,
// the tool hint, the rubber band and the replayed pointer.
#pragma once

#include <cstdint>

struct DrawStyle;
struct Figure;
struct FigObject;

// The bytes of the render flags, each 1 or 0 (fig_render_switches builds
// them from a mask).
enum RenderFlagByte : int32_t {
    RF_REBUILD_ORDER = 0,   // 0x1000: rebuild the draw order, keep the two rectangles
    RF_OVERLAY = 1,         // 0x2000: free the draw order at the end; overlay feedback
    RF_TOOL_HINT = 2,       // 0x1
    RF_TEXTS = 3,           // 0x2: texts and feedback labels
    RF_WIDGETS = 4,         // 0x4: widgets, dispenser hints, rubber band
    RF_CALCULATOR = 5,      // 0x8
    RF_PLANE = 6,           // 0x10: 2D objects and page-plane feedback
    RF_SOLIDS = 7,          // 0x20: 3D objects and 3D feedback
    RF_RULER_HINTS = 8,     // 0x40: ruler, protractor and triangle draft hints
    RF_COMPASS_HINT = 9,    // 0x80
    RF_INNER = 10,          // 0x100: filled shapes pass their inner triangles
    RF_PLAYER = 11,         // 0x200: the document is in the player profile
    RF_ARROWS_ON_LINES = 12,// 0x400: the document's arrowsonlines setting
    RF_COUNT = 13,
};

// The mask of a pass (0-4): 0x1050, 0x00B0, 0x0030, 0x0030, 0x200F, with
// 0x100 added to every mask holding 0x10 or 0x20, 0x200 in the player
// profile and 0x400 with arrows on lines. 0 for any other pass number.
uint32_t render_pass_mask(int32_t pass, int player, int arrows_on_lines);

// What one pass hands with every object to the per-kind drawing.
struct RenderContext {
    Figure* figure;
    double area[4];            // figure units: x min, y min, x max, y max
    uint8_t flags[RF_COUNT];
    int32_t solid_counter;     // solids drawn so far, modulo the period
    int32_t period;            // 20
    double depth_step;         // 0.001 × pixels per unit x × zoom
    double depth;              // current depth offset
    FigObject* calculator;     // the last calculator met during the walk
};

// Runs one pass over the figure: rebuilds the draw order and keeps the two
// rectangles (figure units) on byte 0, hands every object visible in the
// pass to the per-kind drawing, frees the draw order on byte 1, then draws
// the pointer feedback, the tool hint and the rubber band as the bytes say.
// 1, or 0 without drawing when an argument is missing or the figure has no
// object list.
int fig_render_pass(Figure* fig, const uint8_t* flags, const double* area, const double* visible);
// True when the object is drawn in the pass with these flags: its category
// is in the pass, and the running tool, the hidden and ghost marks, the
// calculator tool, the player's page and the containers it lies in let it
// show. False for a missing argument.
bool render_object_visible(Figure* fig, FigObject* obj, const uint8_t* flags);
// The per-tool emphasis rules applied to an object's style after it is
// taken from the object. 1; 0 for a missing argument.
int render_adjust_style(Figure* fig, FigObject* obj, DrawStyle* style);
// True when the object gets a depth offset: in the figure's 3D view, a
// solid with a mesh, a net, a facet, a cylinder, a tangram or block-pattern
// piece, never a 3D model. False for a missing argument.
bool render_solid_takes_depth(FigObject* obj, Figure* fig);
