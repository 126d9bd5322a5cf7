/*
 * Sends a figure's drawing calls through its table of untyped function pointers. Each wrapper
 * first tells the figure's render cache about the call, if that cache is recording, and then casts
 * the slot's entry to its real signature and calls it with the table's user data. Cacheable
 * wrappers hand the cache their full arguments; the others pass the slot alone. The note is made
 * before the entry is looked up, so an object's recording covers slots with no entry too. Two
 * index functions translate slot numbers into positions in the figure's table and in the host's,
 * which are ordered differently.
 */
#include "render/draw_slots.h"

#include "render/render_cache.h"

namespace {

// Figure table order: slot 0, slots 2-11, 12, 13, 14, 15-23, slot 1,
// 24-31, 32-35, 36, 37, 38, 39.
constexpr int32_t kFigureOrder[DRAW_SLOT_COUNT] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                                   15, 16, 17, 18, 19, 20, 21, 22, 23, 1,  24, 25, 26, 27,
                                                   28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};

// The figure's cache while it records an object's calls, else null.
RenderCache* recording_cache(Figure* fig)
{
    // A missing figure yields null here, so the wrappers need no check of their own before noting
    // a call.
    RenderCache* c = fig ? fig->render_cache : nullptr;
    return c && c->recording ? c : nullptr;
}

// The table holds every entry as one generic pointer type, so the compiler cannot check Fn. It
// must be exactly the signature declared for the slot, or the call through it is undefined
// behaviour.
template <typename Fn>
Fn entry_of(Figure* fig, int32_t slot)
{
    return reinterpret_cast<Fn>(fig_draw_entry(fig, slot));
}

// Calls the figure's entry of the slot with the table's user data: false
// without one.
template <typename Fn, typename... Args>
bool call(Figure* fig, int32_t slot, Args... args)
{
    // The lookup gives null for a missing figure as well as for an empty entry, so this test must
    // come before fig is dereferenced for the user data.
    Fn f = entry_of<Fn>(fig, slot);
    if (!f)
        return false;
    // The arguments go out in the order given, after the user data, so each wrapper has to list
    // them in the slot's own order.
    f(fig->draw_table.user_data, args...);
    return true;
}

// A slot whose calls the repaint's cache does not keep: an object drawing
// through it is drawn anew in every pass.
void spoil(Figure* fig, int32_t slot)
{
    // The note names the slot and nothing else: no numbers, arrays, name or style. It must still
    // be made, since otherwise the cache would hold a recording that lacks this call without
    // knowing it.
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, slot, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
}

}  // namespace

// Inverts kFigureOrder by searching it, so the array stays the one place that states the order.
// Slot 1 is found at index 23, slots 2 to 23 each sit one lower than their number (slot 2 at 1,
// slot 23 at 22), and slot 0 and slots 24 to 39 sit at their own number.
int32_t draw_slot_figure_index(int32_t slot)
{
    // Out-of-range slots, including DRAW_SLOT_COUNT itself, are refused here, and callers must
    // test for the negative result before indexing.
    if (slot < 0 || slot >= DRAW_SLOT_COUNT)
        return -1;
    for (int32_t i = 0; i < DRAW_SLOT_COUNT; ++i)
        if (kFigureOrder[i] == slot)
            return i;
    return -1;
}

// Computes the position by ranges instead of a search. The result differs from the figure index
// for many slots, so the two must not be mixed: slot 1 is 1 here but 23 in the figure's table.
int32_t draw_slot_host_index(int32_t slot)
{
    // Host table order: 0-22, 24-30, 32-35, 31, 36, 23, 37, 38, 39.
    if (slot < 0 || slot >= DRAW_SLOT_COUNT)
        return -1;
    if (slot <= 22)
        return slot;
    // Slot 23 is moved further back, so these close up by one: 24 becomes 23 and 30 becomes 29.
    if (slot >= 24 && slot <= 30)
        return slot - 1;
    // Slots 23 and 31 are both placed later, so these move down by two: 32 becomes 30 and 35
    // becomes 33.
    if (slot >= 32 && slot <= 35)
        return slot - 2;
    // Slot 31 follows the four instrument hints, which end at 33.
    if (slot == 31)
        return 34;
    if (slot == 36)
        return 35;
    // Slot 23 takes the position after slot 36, which fills the last gap before 37.
    if (slot == 23)
        return 36;
    return slot;  // 37, 38, 39
}

FigDrawEntry fig_draw_entry(const Figure* fig, int32_t slot)
{
    // The index is worked out before fig is tested, which is harmless because it depends on the
    // slot alone.
    int32_t index = draw_slot_figure_index(slot);
    return fig && index >= 0 ? fig->draw_table.entries[index] : nullptr;
}

// A null entry is stored like any other and still answers 1. From then on the slot's wrapper
// answers false, though it goes on noting its calls.
int fig_set_draw_entry(Figure* fig, int32_t slot, FigDrawEntry entry)
{
    int32_t index = draw_slot_figure_index(slot);
    if (!fig || index < 0)
        return 0;
    fig->draw_table.entries[index] = entry;
    return 1;
}

bool fig_draw_tooltip(Figure* fig, const HoverHint* hint, double x, double y)
{
    spoil(fig, DRAW_TOOLTIP);
    return call<FigTooltipFn>(fig, DRAW_TOOLTIP, hint, x, y);
}

bool fig_draw_highlight_rect(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    spoil(fig, DRAW_HIGHLIGHT_RECT);
    return call<DrawRectFn>(fig, DRAW_HIGHLIGHT_RECT, x, y, w, h, s);
}

bool fig_draw_point(Figure* fig, double x, double y, const DrawStyle* s, int32_t overlay)
{
    // The coordinates are packed into a local array for the note, so the cache has to take what it
    // needs before this block ends. Overlay is noted as well, because it decides which pass the
    // point belongs to.
    if (RenderCache* c = recording_cache(fig)) {
        const double v[2] = {x, y};
        render_cache_note(c, DRAW_POINT, v, 2, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawPointFn>(fig, DRAW_POINT, x, y, s, overlay);
}

bool fig_draw_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x1, y1, x2, y2};
        render_cache_note(c, DRAW_SEGMENT, v, 4, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawSegmentFn>(fig, DRAW_SEGMENT, x1, y1, x2, y2, s, overlay);
}

bool fig_draw_arrow_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s,
                            int32_t overlay)
{
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x1, y1, x2, y2};
        // The arguments match those of a plain segment, so the slot number is what tells the two
        // apart in the cache.
        render_cache_note(c, DRAW_ARROW_SEGMENT, v, 4, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawSegmentFn>(fig, DRAW_ARROW_SEGMENT, x1, y1, x2, y2, s, overlay);
}

bool fig_draw_dashed_segment(Figure* fig, double x1, double y1, double x2, double y2, double ax, double ay,
                             double period, double gap, const DrawStyle* s, int32_t overlay)
{
    if (RenderCache* c = recording_cache(fig)) {
        // The eight values keep the order of the slot's own parameters: both ends, then ax and ay,
        // then period and gap. Code that reads the note back depends on this order.
        const double v[8] = {x1, y1, x2, y2, ax, ay, period, gap};
        render_cache_note(c, DRAW_DASHED_SEGMENT, v, 8, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawDashedSegmentFn>(fig, DRAW_DASHED_SEGMENT, x1, y1, x2, y2, ax, ay, period, gap, s, overlay);
}

bool fig_draw_wavy_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s,
                           int32_t overlay)
{
    // This shares its signature with the plain and arrow segments but is not cached, so a wavy
    // segment makes its object draw anew.
    spoil(fig, DRAW_WAVY_SEGMENT);
    return call<DrawSegmentFn>(fig, DRAW_WAVY_SEGMENT, x1, y1, x2, y2, s, overlay);
}

bool fig_draw_polyline(Figure* fig, int32_t count, const double* points, const DrawStyle* s)
{
    if (RenderCache* c = recording_cache(fig)) {
        // The point array goes in the first array position of the note, with no loose numbers. The
        // note takes pointer then count, while the slot takes count then pointer.
        render_cache_note(c, DRAW_POLYLINE, nullptr, 0, 0, points, count, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawPolylineFn>(fig, DRAW_POLYLINE, count, points, s);
}

bool fig_draw_triangles(Figure* fig, int32_t outline_count, const double* outline, int32_t triangle_count,
                        const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s)
{
    if (RenderCache* c = recording_cache(fig)) {
        // Uses all three array positions: outline, triangles and flags, each with its own count.
        // The pairs are again pointer first here and count first in the call below.
        render_cache_note(c, DRAW_TRIANGLES, nullptr, 0, 0, outline, outline_count, triangles, triangle_count, flags,
                          flag_count, nullptr, s);
    }
    return call<DrawTrianglesFn>(fig, DRAW_TRIANGLES, outline_count, outline, triangle_count, triangles, flag_count,
            flags, s);
}

bool fig_draw_circle(Figure* fig, double cx, double cy, double r, const DrawStyle* s)
{
    if (RenderCache* c = recording_cache(fig)) {
        const double v[3] = {cx, cy, r};
        render_cache_note(c, DRAW_CIRCLE, v, 3, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawCircleFn>(fig, DRAW_CIRCLE, cx, cy, r, s);
}

bool fig_draw_disc(Figure* fig, double cx, double cy, double r, const DrawStyle* s)
{
    if (RenderCache* c = recording_cache(fig)) {
        const double v[3] = {cx, cy, r};
        // A disc is noted with the same three numbers as a circle and called through the same
        // type; only the slot differs.
        render_cache_note(c, DRAW_DISC, v, 3, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawCircleFn>(fig, DRAW_DISC, cx, cy, r, s);
}

bool fig_draw_text(Figure* fig, const TextTree* text, double x, double y, double w, double h, const DrawStyle* s)
{
    spoil(fig, DRAW_TEXT);
    return call<DrawTextFn>(fig, DRAW_TEXT, text, x, y, w, h, s);
}

bool fig_draw_rect_halo(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    spoil(fig, DRAW_RECT_HALO);
    return call<DrawRectFn>(fig, DRAW_RECT_HALO, x, y, w, h, s);
}

bool fig_draw_button(Figure* fig, const char* icon, double x, double y, double w, double h, const DrawStyle* s,
                     int32_t option)
{
    spoil(fig, DRAW_BUTTON);
    return call<DrawButtonFn>(fig, DRAW_BUTTON, icon, x, y, w, h, s, option);
}

bool fig_button_image(Figure* fig, const char* name, double x, double y, double w, double h, const DrawStyle* s)
{
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x, y, w, h};
        // The image name travels in the note's text position, which the other wrappers here leave
        // null.
        render_cache_note(c, BUTTON_IMAGE, v, 4, 0, nullptr, 0, nullptr, 0, nullptr, 0, name, s);
    }
    return call<DrawNamedRectFn>(fig, BUTTON_IMAGE, name, x, y, w, h, s);
}

bool fig_draw_image(Figure* fig, const char* media, int32_t count, const double* corners, const DrawStyle* s,
                    int32_t box)
{
    spoil(fig, DRAW_IMAGE);
    return call<DrawImageFn>(fig, DRAW_IMAGE, media, count, corners, s, box);
}

bool fig_draw_hint(Figure* fig, const char* key, int32_t count, const double* corners, const DrawStyle* s)
{
    spoil(fig, DRAW_HINT);
    return call<DrawHintFn>(fig, DRAW_HINT, key, count, corners, s);
}

bool fig_draw_calculator(Figure* fig, const CalculatorDrawRecord* record, const DrawStyle* s)
{
    spoil(fig, DRAW_CALCULATOR);
    return call<DrawCalculatorFn>(fig, DRAW_CALCULATOR, record, s);
}

bool fig_draw_slider(Figure* fig, const SliderDrawRecord* record, const DrawStyle* s)
{
    spoil(fig, DRAW_SLIDER);
    return call<DrawSliderFn>(fig, DRAW_SLIDER, record, s);
}

bool fig_draw_mcq_text(Figure* fig, const QuestionDrawRecord* record, const DrawStyle* s)
{
    spoil(fig, DRAW_MCQ_TEXT);
    return call<DrawQuestionFn>(fig, DRAW_MCQ_TEXT, record, s);
}

bool fig_draw_mcq_frame(Figure* fig, const QuestionDrawRecord* record, const DrawStyle* s)
{
    spoil(fig, DRAW_MCQ_FRAME);
    return call<DrawQuestionFn>(fig, DRAW_MCQ_FRAME, record, s);
}

bool fig_draw_table(Figure* fig, const TableDrawRecord* record, const DrawStyle* s)
{
    spoil(fig, DRAW_TABLE);
    return call<DrawTableFn>(fig, DRAW_TABLE, record, s);
}

bool fig_draw_chart(Figure* fig, const ChartDrawRecord* record, const DrawStyle* s)
{
    spoil(fig, DRAW_CHART);
    return call<DrawChartFn>(fig, DRAW_CHART, record, s);
}

bool fig_draw_text_note(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    spoil(fig, DRAW_TEXT_NOTE);
    return call<DrawRectFn>(fig, DRAW_TEXT_NOTE, x, y, w, h, s);
}

bool fig_draw_cylinder(Figure* fig, double x, double y, double r, double h, const DrawStyle* s)
{
    spoil(fig, DRAW_CYLINDER);
    return call<DrawSolidFn>(fig, DRAW_CYLINDER, x, y, r, h, s);
}

bool fig_draw_cone(Figure* fig, double x, double y, double r, double h, const DrawStyle* s)
{
    spoil(fig, DRAW_CONE);
    return call<DrawSolidFn>(fig, DRAW_CONE, x, y, r, h, s);
}

bool fig_draw_sphere(Figure* fig, double x, double y, double size, const DrawStyle* s)
{
    spoil(fig, DRAW_SPHERE);
    return call<DrawSphereFn>(fig, DRAW_SPHERE, x, y, size, s);
}

bool fig_draw_3d_point(Figure* fig, const double* p, const DrawStyle* s)
{
    spoil(fig, DRAW_3D_POINT);
    return call<Draw3dPointFn>(fig, DRAW_3D_POINT, p, s);
}

bool fig_draw_3d_line(Figure* fig, const double* a, const double* b, const DrawStyle* s)
{
    spoil(fig, DRAW_3D_LINE);
    return call<Draw3dLineFn>(fig, DRAW_3D_LINE, a, b, s);
}

bool fig_draw_3d_circle(Figure* fig, const double* centre, const double* normal, double r, const DrawStyle* s)
{
    spoil(fig, DRAW_3D_CIRCLE);
    return call<Draw3dCircleFn>(fig, DRAW_3D_CIRCLE, centre, normal, r, s);
}

bool fig_draw_3d_triangles(Figure* fig, int32_t vertex_count, const double* vertices, int32_t triangle_count,
                           const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s)
{
    // Unlike the flat triangles, the 3D ones are not recorded, despite the similar argument list.
    spoil(fig, DRAW_3D_TRIANGLES);
    return call<Draw3dTrianglesFn>(fig, DRAW_3D_TRIANGLES, vertex_count, vertices, triangle_count, triangles,
            flag_count, flags, s);
}

bool fig_draw_model3d(Figure* fig, const char* model, int32_t count, const double* corners, double depth,
                      const DrawStyle* s)
{
    spoil(fig, DRAW_MODEL3D);
    return call<DrawModelFn>(fig, DRAW_MODEL3D, model, count, corners, depth, s);
}

bool fig_draw_dispenser_hint(Figure* fig, double x, double y, double w, double h, const DrawStyle* s, int32_t box)
{
    spoil(fig, DRAW_DISPENSER_HINT);
    return call<DrawDispenserHintFn>(fig, DRAW_DISPENSER_HINT, x, y, w, h, s, box);
}

bool fig_draw_cursor(Figure* fig, double x, double y, const DrawStyle* s)
{
    spoil(fig, DRAW_CURSOR);
    return call<DrawCursorFn>(fig, DRAW_CURSOR, x, y, s);
}

bool fig_clip_rect_begin(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x, y, w, h};
        // Clip calls are noted along with the primitives, since a replay without them would draw
        // the kept shapes unclipped.
        render_cache_note(c, CLIP_RECT_BEGIN, v, 4, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawRectFn>(fig, CLIP_RECT_BEGIN, x, y, w, h, s);
}

bool fig_clip_rect_inner(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x, y, w, h};
        render_cache_note(c, CLIP_RECT_INNER, v, 4, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    return call<DrawRectFn>(fig, CLIP_RECT_INNER, x, y, w, h, s);
}

bool fig_draw_instrument_hint(Figure* fig, int32_t slot, const int32_t* flags, int32_t count, const double* points,
                              const DrawStyle* s)
{
    // The slot comes from the caller, and only slots 32 to 35 have this signature; any other would
    // be called through the wrong type. The test precedes the note, so a refused slot leaves the
    // recording untouched.
    if (slot < DRAW_COMPASS_HINT || slot > DRAW_INSTRUMENT_HINT)
        return false;
    spoil(fig, slot);
    return call<DrawInstrumentHintFn>(fig, slot, flags, count, points, s);
}
