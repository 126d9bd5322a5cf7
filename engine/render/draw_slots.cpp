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
    RenderCache* c = fig->render_cache;
    return c && c->recording ? c : nullptr;
}

template <typename Fn>
Fn entry_of(Figure* fig, int32_t slot)
{
    return reinterpret_cast<Fn>(fig_draw_entry(fig, slot));
}

}  // namespace

int32_t draw_slot_figure_index(int32_t slot)
{
    if (slot < 0 || slot >= DRAW_SLOT_COUNT)
        return -1;
    for (int32_t i = 0; i < DRAW_SLOT_COUNT; ++i)
        if (kFigureOrder[i] == slot)
            return i;
    return -1;
}

int32_t draw_slot_host_index(int32_t slot)
{
    // Host table order: 0-22, 24-30, 32-35, 31, 36, 23, 37, 38, 39.
    if (slot < 0 || slot >= DRAW_SLOT_COUNT)
        return -1;
    if (slot <= 22)
        return slot;
    if (slot >= 24 && slot <= 30)
        return slot - 1;
    if (slot >= 32 && slot <= 35)
        return slot - 2;
    if (slot == 31)
        return 34;
    if (slot == 36)
        return 35;
    if (slot == 23)
        return 36;
    return slot;  // 37, 38, 39
}

FigDrawEntry fig_draw_entry(const Figure* fig, int32_t slot)
{
    int32_t index = draw_slot_figure_index(slot);
    return fig && index >= 0 ? fig->draw_table.entries[index] : nullptr;
}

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
    FigTooltipFn f = entry_of<FigTooltipFn>(fig, DRAW_TOOLTIP);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_TOOLTIP, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, hint, x, y);
    return true;
}

bool fig_draw_highlight_rect(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    DrawRectFn f = entry_of<DrawRectFn>(fig, DRAW_HIGHLIGHT_RECT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_HIGHLIGHT_RECT, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, w, h, s);
    return true;
}

bool fig_draw_point(Figure* fig, double x, double y, const DrawStyle* s, int32_t overlay)
{
    DrawPointFn f = entry_of<DrawPointFn>(fig, DRAW_POINT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[2] = {x, y};
        render_cache_note(c, DRAW_POINT, v, 2, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, x, y, s, overlay);
    return true;
}

bool fig_draw_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    DrawSegmentFn f = entry_of<DrawSegmentFn>(fig, DRAW_SEGMENT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x1, y1, x2, y2};
        render_cache_note(c, DRAW_SEGMENT, v, 4, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, x1, y1, x2, y2, s, overlay);
    return true;
}

bool fig_draw_arrow_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    DrawSegmentFn f = entry_of<DrawSegmentFn>(fig, DRAW_ARROW_SEGMENT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x1, y1, x2, y2};
        render_cache_note(c, DRAW_ARROW_SEGMENT, v, 4, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, x1, y1, x2, y2, s, overlay);
    return true;
}

bool fig_draw_dashed_segment(Figure* fig, double x1, double y1, double x2, double y2, double ax, double ay, double period, double gap, const DrawStyle* s, int32_t overlay)
{
    DrawDashedSegmentFn f = entry_of<DrawDashedSegmentFn>(fig, DRAW_DASHED_SEGMENT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[8] = {x1, y1, x2, y2, ax, ay, period, gap};
        render_cache_note(c, DRAW_DASHED_SEGMENT, v, 8, overlay, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, x1, y1, x2, y2, ax, ay, period, gap, s, overlay);
    return true;
}

bool fig_draw_wavy_segment(Figure* fig, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    DrawSegmentFn f = entry_of<DrawSegmentFn>(fig, DRAW_WAVY_SEGMENT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_WAVY_SEGMENT, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x1, y1, x2, y2, s, overlay);
    return true;
}

bool fig_draw_polyline(Figure* fig, int32_t count, const double* points, const DrawStyle* s)
{
    DrawPolylineFn f = entry_of<DrawPolylineFn>(fig, DRAW_POLYLINE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        render_cache_note(c, DRAW_POLYLINE, nullptr, 0, 0, points, count, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, count, points, s);
    return true;
}

bool fig_draw_triangles(Figure* fig, int32_t outline_count, const double* outline, int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s)
{
    DrawTrianglesFn f = entry_of<DrawTrianglesFn>(fig, DRAW_TRIANGLES);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        render_cache_note(c, DRAW_TRIANGLES, nullptr, 0, 0, outline, outline_count, triangles, triangle_count, flags,
                          flag_count, nullptr, s);
    }
    f(fig->draw_table.user_data, outline_count, outline, triangle_count, triangles, flag_count, flags, s);
    return true;
}

bool fig_draw_circle(Figure* fig, double cx, double cy, double r, const DrawStyle* s)
{
    DrawCircleFn f = entry_of<DrawCircleFn>(fig, DRAW_CIRCLE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[3] = {cx, cy, r};
        render_cache_note(c, DRAW_CIRCLE, v, 3, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, cx, cy, r, s);
    return true;
}

bool fig_draw_disc(Figure* fig, double cx, double cy, double r, const DrawStyle* s)
{
    DrawCircleFn f = entry_of<DrawCircleFn>(fig, DRAW_DISC);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[3] = {cx, cy, r};
        render_cache_note(c, DRAW_DISC, v, 3, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, cx, cy, r, s);
    return true;
}

bool fig_draw_text(Figure* fig, const TextTree* text, double x, double y, double w, double h, const DrawStyle* s)
{
    DrawTextFn f = entry_of<DrawTextFn>(fig, DRAW_TEXT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_TEXT, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, text, x, y, w, h, s);
    return true;
}

bool fig_draw_rect_halo(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    DrawRectFn f = entry_of<DrawRectFn>(fig, DRAW_RECT_HALO);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_RECT_HALO, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, w, h, s);
    return true;
}

bool fig_draw_button(Figure* fig, const char* icon, double x, double y, double w, double h, const DrawStyle* s, int32_t option)
{
    DrawButtonFn f = entry_of<DrawButtonFn>(fig, DRAW_BUTTON);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_BUTTON, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, icon, x, y, w, h, s, option);
    return true;
}

bool fig_button_image(Figure* fig, const char* name, double x, double y, double w, double h, const DrawStyle* s)
{
    DrawNamedRectFn f = entry_of<DrawNamedRectFn>(fig, BUTTON_IMAGE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x, y, w, h};
        render_cache_note(c, BUTTON_IMAGE, v, 4, 0, nullptr, 0, nullptr, 0, nullptr, 0, name, s);
    }
    f(fig->draw_table.user_data, name, x, y, w, h, s);
    return true;
}

bool fig_draw_image(Figure* fig, const char* media, int32_t count, const double* corners, const DrawStyle* s, int32_t box)
{
    DrawImageFn f = entry_of<DrawImageFn>(fig, DRAW_IMAGE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_IMAGE, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, media, count, corners, s, box);
    return true;
}

bool fig_draw_hint(Figure* fig, const char* key, int32_t count, const double* corners, const DrawStyle* s)
{
    DrawHintFn f = entry_of<DrawHintFn>(fig, DRAW_HINT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_HINT, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, key, count, corners, s);
    return true;
}

bool fig_draw_calculator(Figure* fig, const CalculatorDrawRecord* record, const DrawStyle* s)
{
    DrawCalculatorFn f = entry_of<DrawCalculatorFn>(fig, DRAW_CALCULATOR);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_CALCULATOR, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, record, s);
    return true;
}

bool fig_draw_slider(Figure* fig, const SliderDrawRecord* record, const DrawStyle* s)
{
    DrawSliderFn f = entry_of<DrawSliderFn>(fig, DRAW_SLIDER);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_SLIDER, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, record, s);
    return true;
}

bool fig_draw_mcq_text(Figure* fig, const QuestionDrawRecord* record, const DrawStyle* s)
{
    DrawQuestionFn f = entry_of<DrawQuestionFn>(fig, DRAW_MCQ_TEXT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_MCQ_TEXT, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, record, s);
    return true;
}

bool fig_draw_mcq_frame(Figure* fig, const QuestionDrawRecord* record, const DrawStyle* s)
{
    DrawQuestionFn f = entry_of<DrawQuestionFn>(fig, DRAW_MCQ_FRAME);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_MCQ_FRAME, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, record, s);
    return true;
}

bool fig_draw_table(Figure* fig, const TableDrawRecord* record, const DrawStyle* s)
{
    DrawTableFn f = entry_of<DrawTableFn>(fig, DRAW_TABLE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_TABLE, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, record, s);
    return true;
}

bool fig_draw_chart(Figure* fig, const ChartDrawRecord* record, const DrawStyle* s)
{
    DrawChartFn f = entry_of<DrawChartFn>(fig, DRAW_CHART);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_CHART, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, record, s);
    return true;
}

bool fig_draw_text_note(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    DrawRectFn f = entry_of<DrawRectFn>(fig, DRAW_TEXT_NOTE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_TEXT_NOTE, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, w, h, s);
    return true;
}

bool fig_draw_cylinder(Figure* fig, double x, double y, double r, double h, const DrawStyle* s)
{
    DrawSolidFn f = entry_of<DrawSolidFn>(fig, DRAW_CYLINDER);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_CYLINDER, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, r, h, s);
    return true;
}

bool fig_draw_cone(Figure* fig, double x, double y, double r, double h, const DrawStyle* s)
{
    DrawSolidFn f = entry_of<DrawSolidFn>(fig, DRAW_CONE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_CONE, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, r, h, s);
    return true;
}

bool fig_draw_sphere(Figure* fig, double x, double y, double size, const DrawStyle* s)
{
    DrawSphereFn f = entry_of<DrawSphereFn>(fig, DRAW_SPHERE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_SPHERE, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, size, s);
    return true;
}

bool fig_draw_3d_point(Figure* fig, const double* p, const DrawStyle* s)
{
    Draw3dPointFn f = entry_of<Draw3dPointFn>(fig, DRAW_3D_POINT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_3D_POINT, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, p, s);
    return true;
}

bool fig_draw_3d_line(Figure* fig, const double* a, const double* b, const DrawStyle* s)
{
    Draw3dLineFn f = entry_of<Draw3dLineFn>(fig, DRAW_3D_LINE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_3D_LINE, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, a, b, s);
    return true;
}

bool fig_draw_3d_circle(Figure* fig, const double* centre, const double* normal, double r, const DrawStyle* s)
{
    Draw3dCircleFn f = entry_of<Draw3dCircleFn>(fig, DRAW_3D_CIRCLE);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_3D_CIRCLE, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, centre, normal, r, s);
    return true;
}

bool fig_draw_3d_triangles(Figure* fig, int32_t vertex_count, const double* vertices, int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s)
{
    Draw3dTrianglesFn f = entry_of<Draw3dTrianglesFn>(fig, DRAW_3D_TRIANGLES);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_3D_TRIANGLES, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, vertex_count, vertices, triangle_count, triangles, flag_count, flags, s);
    return true;
}

bool fig_draw_model3d(Figure* fig, const char* model, int32_t count, const double* corners, double depth, const DrawStyle* s)
{
    DrawModelFn f = entry_of<DrawModelFn>(fig, DRAW_MODEL3D);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_MODEL3D, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, model, count, corners, depth, s);
    return true;
}

bool fig_draw_dispenser_hint(Figure* fig, double x, double y, double w, double h, const DrawStyle* s, int32_t box)
{
    DrawDispenserHintFn f = entry_of<DrawDispenserHintFn>(fig, DRAW_DISPENSER_HINT);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_DISPENSER_HINT, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, w, h, s, box);
    return true;
}

bool fig_draw_cursor(Figure* fig, double x, double y, const DrawStyle* s)
{
    DrawCursorFn f = entry_of<DrawCursorFn>(fig, DRAW_CURSOR);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, DRAW_CURSOR, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, x, y, s);
    return true;
}

bool fig_clip_rect_begin(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    DrawRectFn f = entry_of<DrawRectFn>(fig, CLIP_RECT_BEGIN);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x, y, w, h};
        render_cache_note(c, CLIP_RECT_BEGIN, v, 4, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, x, y, w, h, s);
    return true;
}

bool fig_clip_rect_inner(Figure* fig, double x, double y, double w, double h, const DrawStyle* s)
{
    DrawRectFn f = entry_of<DrawRectFn>(fig, CLIP_RECT_INNER);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig)) {
        const double v[4] = {x, y, w, h};
        render_cache_note(c, CLIP_RECT_INNER, v, 4, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, s);
    }
    f(fig->draw_table.user_data, x, y, w, h, s);
    return true;
}

bool fig_draw_instrument_hint(Figure* fig, int32_t slot, const int32_t* flags, int32_t count, const double* points,
                              const DrawStyle* s)
{
    if (slot < DRAW_COMPASS_HINT || slot > DRAW_INSTRUMENT_HINT)
        return false;
    DrawInstrumentHintFn f = entry_of<DrawInstrumentHintFn>(fig, slot);
    if (!f)
        return false;
    if (RenderCache* c = recording_cache(fig))
        render_cache_note(c, slot, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr);
    f(fig->draw_table.user_data, flags, count, points, s);
    return true;
}
