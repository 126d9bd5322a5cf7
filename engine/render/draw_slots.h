// The 40 drawing slots through which a figure is drawn, and the kernel's side
// of them: the type of each slot, where each sits in the figure's drawing
// table, and one call per slot that reaches the figure's entry.
//
// The kernel never draws itself. It converts geometry to view pixels and
// calls a slot; the host view (through the adapters of the document's
// drawing table) draws. Every slot takes the table's user data first. A
// style is handed by pointer to the caller's own copy. "overlay" non-zero
// puts a primitive into the final flat pass; 0 keeps it in the page plane.
#pragma once

#include <cstdint>

#include "kernel/figure.h"

struct DrawStyle;
struct TextTree;
struct CalculatorDrawRecord;
struct SliderDrawRecord;
struct QuestionDrawRecord;
struct TableDrawRecord;
struct ChartDrawRecord;

enum DrawSlot : int32_t {
    DRAW_TOOLTIP = 0,
    DRAW_HIGHLIGHT_RECT = 1,
    DRAW_POINT = 2,
    DRAW_SEGMENT = 3,
    DRAW_ARROW_SEGMENT = 4,
    DRAW_DASHED_SEGMENT = 5,
    DRAW_WAVY_SEGMENT = 6,
    DRAW_POLYLINE = 7,
    DRAW_TRIANGLES = 8,
    DRAW_CIRCLE = 9,
    DRAW_DISC = 10,
    DRAW_TEXT = 11,
    DRAW_RECT_HALO = 12,
    DRAW_BUTTON = 13,
    BUTTON_IMAGE = 14,
    DRAW_IMAGE = 15,
    DRAW_HINT = 16,
    DRAW_CALCULATOR = 17,
    DRAW_SLIDER = 18,
    DRAW_MCQ_TEXT = 19,
    DRAW_MCQ_FRAME = 20,
    DRAW_TABLE = 21,
    DRAW_CHART = 22,
    DRAW_TEXT_NOTE = 23,
    DRAW_CYLINDER = 24,
    DRAW_CONE = 25,
    DRAW_SPHERE = 26,
    DRAW_3D_POINT = 27,
    DRAW_3D_LINE = 28,
    DRAW_3D_CIRCLE = 29,
    DRAW_3D_TRIANGLES = 30,
    DRAW_MODEL3D = 31,
    DRAW_COMPASS_HINT = 32,
    DRAW_RULER_HINT = 33,
    DRAW_PROTRACTOR_HINT = 34,
    DRAW_INSTRUMENT_HINT = 35,
    DRAW_DISPENSER_HINT = 36,
    DRAW_CURSOR = 37,
    CLIP_RECT_BEGIN = 38,
    CLIP_RECT_INNER = 39,
    DRAW_SLOT_COUNT = 40,
};

// The type of each slot. The first argument is the user data of the table
// the call goes through (the host's pointer on the host side).
typedef void (*DrawTooltipFn)(void* user, const char* text, double x, double y);
typedef void (*DrawRectFn)(void* user, double x, double y, double width, double height, const DrawStyle* style);
typedef void (*DrawPointFn)(void* user, double x, double y, const DrawStyle* style, int32_t overlay);
typedef void (*DrawSegmentFn)(void* user, double x1, double y1, double x2, double y2, const DrawStyle* style,
                              int32_t overlay);
typedef void (*DrawDashedSegmentFn)(void* user, double x1, double y1, double x2, double y2, double ax, double ay,
                                    double period, double gap, const DrawStyle* style, int32_t overlay);
typedef void (*DrawPolylineFn)(void* user, int32_t count, const double* points, const DrawStyle* style);
typedef void (*DrawTrianglesFn)(void* user, int32_t outline_count, const double* outline, int32_t triangle_count,
                                const double* triangles, int32_t flag_count, const int32_t* edge_flags,
                                const DrawStyle* style);
typedef void (*DrawCircleFn)(void* user, double cx, double cy, double radius, const DrawStyle* style);
typedef void (*DrawTextFn)(void* user, const TextTree* text, double x, double y, double width, double height,
                           const DrawStyle* style);
typedef void (*DrawButtonFn)(void* user, const char* icon, double x, double y, double width, double height,
                             const DrawStyle* style, int32_t option);
typedef void (*DrawNamedRectFn)(void* user, const char* name, double x, double y, double width, double height,
                                const DrawStyle* style);
typedef void (*DrawImageFn)(void* user, const char* media, int32_t count, const double* corners,
                            const DrawStyle* style, int32_t box);
typedef void (*DrawHintFn)(void* user, const char* key, int32_t count, const double* corners,
                           const DrawStyle* style);
typedef void (*DrawCalculatorFn)(void* user, const CalculatorDrawRecord* record, const DrawStyle* style);
typedef void (*DrawSliderFn)(void* user, const SliderDrawRecord* record, const DrawStyle* style);
typedef void (*DrawQuestionFn)(void* user, const QuestionDrawRecord* record, const DrawStyle* style);
typedef void (*DrawTableFn)(void* user, const TableDrawRecord* record, const DrawStyle* style);
typedef void (*DrawChartFn)(void* user, const ChartDrawRecord* record, const DrawStyle* style);
typedef void (*DrawSolidFn)(void* user, double x, double y, double radius, double height, const DrawStyle* style);
typedef void (*DrawSphereFn)(void* user, double x, double y, double size, const DrawStyle* style);
typedef void (*Draw3dPointFn)(void* user, const double* point, const DrawStyle* style);
typedef void (*Draw3dLineFn)(void* user, const double* a, const double* b, const DrawStyle* style);
typedef void (*Draw3dCircleFn)(void* user, const double* centre, const double* normal, double radius,
                               const DrawStyle* style);
typedef void (*Draw3dTrianglesFn)(void* user, int32_t vertex_count, const double* vertices, int32_t triangle_count,
                                  const double* triangles, int32_t flag_count, const int32_t* edge_flags,
                                  const DrawStyle* style);
typedef void (*DrawModelFn)(void* user, const char* model, int32_t count, const double* corners, double depth,
                            const DrawStyle* style);
typedef void (*DrawInstrumentHintFn)(void* user, const int32_t* flags, int32_t count, const double* points,
                                     const DrawStyle* style);
typedef void (*DrawDispenserHintFn)(void* user, double x, double y, double width, double height,
                                    const DrawStyle* style, int32_t box);
typedef void (*DrawCursorFn)(void* user, double x, double y, const DrawStyle* style);

// On the kernel side slot 0 carries the hint record; the adapter turns it
// into the hint text that the host's slot takes.
typedef void (*FigTooltipFn)(void* user, const HoverHint* hint, double x, double y);

// Slot 1 (rectangle), 12, 23, 38 and 39 share DrawRectFn; 3, 4 and 6 share
// DrawSegmentFn; 9 and 10 DrawCircleFn; 24 and 25 DrawSolidFn; 19 and 20
// DrawQuestionFn; 32 to 35 DrawInstrumentHintFn; 14 is DrawNamedRectFn.

// Where a slot sits in the figure's drawing table: 0, 2-11, 12, 13, 14,
// 15-23, 1, 24-31, 32-35, 36, 37, 38, 39. -1 for a slot out of range.
int32_t draw_slot_figure_index(int32_t slot);
// Where a slot sits in the host table of a DrawCallbacks: 0-22, 24-30,
// 32-35, 31, 36, 23, 37, 38, 39. -1 for a slot out of range.
int32_t draw_slot_host_index(int32_t slot);

// The figure's entry of a slot, or null (also for a missing figure).
FigDrawEntry fig_draw_entry(const Figure* fig, int32_t slot);
// Stores an entry for a slot (null empties it). 1; 0 out of range.
int fig_set_draw_entry(Figure* fig, int32_t slot, FigDrawEntry entry);
// True when the figure has an entry for the slot.
inline bool fig_has_draw_slot(const Figure* fig, int32_t slot)
{
    return fig_draw_entry(fig, slot) != nullptr;
}

// One call per slot, through the figure's table with its user data; each
// does nothing when the figure or the entry is missing and answers whether
// the call was made.
bool fig_draw_tooltip(Figure* fig, const HoverHint* hint, double x, double y);
bool fig_draw_highlight_rect(Figure* fig, double x, double y, double w, double h, const DrawStyle* s);
bool fig_draw_point(Figure* fig, double x, double y, const DrawStyle* s, int32_t overlay);
bool fig_draw_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay);
bool fig_draw_arrow_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s,
                            int32_t overlay);
bool fig_draw_dashed_segment(Figure* fig, double x1, double y1, double x2, double y2, double ax, double ay,
                             double period, double gap, const DrawStyle* s, int32_t overlay);
bool fig_draw_wavy_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s,
                           int32_t overlay);
bool fig_draw_polyline(Figure* fig, int32_t count, const double* points, const DrawStyle* s);
bool fig_draw_triangles(Figure* fig, int32_t outline_count, const double* outline, int32_t triangle_count,
                        const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s);
bool fig_draw_circle(Figure* fig, double cx, double cy, double r, const DrawStyle* s);
bool fig_draw_disc(Figure* fig, double cx, double cy, double r, const DrawStyle* s);
bool fig_draw_text(Figure* fig, const TextTree* text, double x, double y, double w, double h, const DrawStyle* s);
bool fig_draw_rect_halo(Figure* fig, double x, double y, double w, double h, const DrawStyle* s);
bool fig_draw_button(Figure* fig, const char* icon, double x, double y, double w, double h, const DrawStyle* s,
                     int32_t option);
bool fig_button_image(Figure* fig, const char* name, double x, double y, double w, double h, const DrawStyle* s);
bool fig_draw_image(Figure* fig, const char* media, int32_t count, const double* corners, const DrawStyle* s,
                    int32_t box);
bool fig_draw_hint(Figure* fig, const char* key, int32_t count, const double* corners, const DrawStyle* s);
bool fig_draw_calculator(Figure* fig, const CalculatorDrawRecord* record, const DrawStyle* s);
bool fig_draw_slider(Figure* fig, const SliderDrawRecord* record, const DrawStyle* s);
bool fig_draw_mcq_text(Figure* fig, const QuestionDrawRecord* record, const DrawStyle* s);
bool fig_draw_mcq_frame(Figure* fig, const QuestionDrawRecord* record, const DrawStyle* s);
bool fig_draw_table(Figure* fig, const TableDrawRecord* record, const DrawStyle* s);
bool fig_draw_chart(Figure* fig, const ChartDrawRecord* record, const DrawStyle* s);
bool fig_draw_text_note(Figure* fig, double x, double y, double w, double h, const DrawStyle* s);
bool fig_draw_cylinder(Figure* fig, double x, double y, double r, double h, const DrawStyle* s);
bool fig_draw_cone(Figure* fig, double x, double y, double r, double h, const DrawStyle* s);
bool fig_draw_sphere(Figure* fig, double x, double y, double size, const DrawStyle* s);
bool fig_draw_3d_point(Figure* fig, const double* p, const DrawStyle* s);
bool fig_draw_3d_line(Figure* fig, const double* a, const double* b, const DrawStyle* s);
bool fig_draw_3d_circle(Figure* fig, const double* centre, const double* normal, double r, const DrawStyle* s);
bool fig_draw_3d_triangles(Figure* fig, int32_t vertex_count, const double* vertices, int32_t triangle_count,
                           const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s);
bool fig_draw_model3d(Figure* fig, const char* model, int32_t count, const double* corners, double depth,
                      const DrawStyle* s);
// Slots 32-35: the slot number picks the instrument.
bool fig_draw_instrument_hint(Figure* fig, int32_t slot, const int32_t* flags, int32_t count, const double* points,
                              const DrawStyle* s);
bool fig_draw_dispenser_hint(Figure* fig, double x, double y, double w, double h, const DrawStyle* s, int32_t box);
bool fig_draw_cursor(Figure* fig, double x, double y, const DrawStyle* s);
bool fig_clip_rect_begin(Figure* fig, double x, double y, double w, double h, const DrawStyle* s);
bool fig_clip_rect_inner(Figure* fig, double x, double y, double w, double h, const DrawStyle* s);

// View pixels of a figure point and of a figure length (zoom × pixels per
// unit x), with the y flip of a figure whose y axis points up.
// Inline: every point of every polyline goes through them.
inline double fig_view_x(const Figure* fig, double x)
{
    return fig->screen_origin_x + x * fig->zoom * fig->px_per_unit_x;
}
inline double fig_view_y(const Figure* fig, double y)
{
    const double d = y * fig->zoom * fig->px_per_unit_y;
    return fig->y_down ? fig->screen_origin_y - d : fig->screen_origin_y + d;
}
inline double fig_view_length(const Figure* fig, double length)
{
    return length * fig->zoom * fig->px_per_unit_x;
}
