/*
 * Stands between a figure's renderer and the drawing functions a host supplies.
 * draw_callbacks_render runs the figure through its passes with the table as user data; an adapter
 * called during a pass finds the host function for its slot and forwards the arguments with the
 * host's own user data, normally with a corrected copy of the style. Widget records are
 * deep-copied for the call and freed after it. The host functions and the document may be set in
 * either order, since draw_callbacks_init and draw_callbacks_set_document both install the
 * adapters. The host's user data stays in the table only while a render runs.
 */
#include "document/draw_callbacks.h"

#include <algorithm>

#include "document/doc_record.h"
#include "document/hint_format.h"
#include "document/kmt_area.h"
#include "kernel/figure.h"
#include "kernel/figure_hooks.h"
#include "kernel/ptr_array.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/render_cache.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"

namespace {

// Cleared together by drawstyle_fix_flags unless the document's realistic setting is on.
constexpr uint32_t kTangramBits = 0x1000u | 0x2000u;
// Dropped from a style that also carries kShownHiddenBit, so the host never receives both from an
// adapter.
constexpr uint32_t kHiddenBit = 0x2u;
constexpr uint32_t kShownHiddenBit = 0x800000u;
// Passes are numbered 0 to 4; the number selects the render mask and is also given to the host's
// pass hook.
constexpr int32_t kPassCount = 5;

// Where each slot's adapter goes in the table handed to
// fig_set_draw_callbacks (its entry order puts slot 14 before 12 and 13);
// -1 for the instrument hints, which go straight into the figure.
constexpr int8_t kCallbackEntry[DRAW_SLOT_COUNT] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 12, 13, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, -1, -1, -1, -1, 32, 33, 34, 35,
};

// Slots whose adapter is installed only when the host has the slot, so
// that the kernel sees the empty entry and falls back (circles as
// polylines, segments as two-point polylines) or skips the drawing.
bool installed_only_when_present(int32_t slot)
{
    // The range test relies on the slot numbers from DRAW_POINT to BUTTON_IMAGE being contiguous.
    // A slot outside these cases gets its adapter even when the host's is empty, and the adapter
    // then returns without drawing.
    return (slot >= DRAW_POINT && slot <= BUTTON_IMAGE) || slot == CLIP_RECT_BEGIN || slot == CLIP_RECT_INNER;
}

// What an adapter hands the host besides the slot's own arguments.
struct Adapted {
    void* host;       // the host's user data
    DrawStyle style;  // private copy of the caller's style, flags fixed
};

// What every adapter does before calling the host: finds the host's slot
// and the host's user data through the table, and takes a private copy of
// the caller's style with its flags fixed. The host's function, or null
// when nothing is to be drawn (no table or an empty host slot).
template <typename Fn>
Fn adapt(void* user, int32_t slot, const DrawStyle* caller_style, Adapted* out)
{
    // The table arrives as user data because draw_callbacks_render passes it to fig_render as the
    // last argument.
    DrawCallbacks* table = static_cast<DrawCallbacks*>(user);
    Fn fn = reinterpret_cast<Fn>(draw_callbacks_host_slot(table, slot));
    if (!fn)
        return nullptr;
    out->host = table->user_data;
    // The flags are corrected on the copy, so the caller's style keeps its own and can be reused
    // for another slot.
    drawstyle_init_copy(&out->style, caller_style);
    drawstyle_fix_flags(&out->style, table->document);
    return fn;
}

// ---- Widget copies -------------------------------------------------------------------------
// The host receives a private copy of each widget record, so that what it
// keeps or changes while drawing never reaches the kernel's record.

bool dup_text(const char* text, char** out)
{
    *out = nullptr;
    // A missing text counts as copied, leaving null in the output. False therefore means only that
    // memory ran out, and callers can abandon the whole record on it.
    if (!text)
        return true;
    *out = str_dup(text);
    return *out != nullptr;
}

// Copies the elements bitwise, so pointers inside them still refer to the source's data until the
// caller replaces them. A count of 0 succeeds with a null result even when items is set; a
// negative count, or a positive one without items, fails.
template <typename T>
bool dup_array(const T* items, int32_t count, T** out)
{
    *out = nullptr;
    if (count < 0 || (count > 0 && !items))
        return false;
    if (count == 0)
        return true;
    *out = static_cast<T*>(mem_dup(items, sizeof(T) * static_cast<size_t>(count)));
    return *out != nullptr;
}

// Also runs on a half-made copy, where a text that was missing or not yet reached is null, so it
// depends on mem_free accepting null.
void free_copy(CalculatorDrawRecord* r)
{
    mem_free(r->expression);
    mem_free(r->result);
}

bool copy_record(const CalculatorDrawRecord* src, CalculatorDrawRecord* out)
{
    *out = *src;
    // The struct assignment brought over the kernel's pointers. They must be cleared before the
    // first test that can fail, or free_copy would release the kernel's texts.
    out->expression = nullptr;
    out->result = nullptr;
    if (src->area_count < 0 || src->area_count > CALCULATOR_MAX_AREAS || !dup_text(src->expression, &out->expression) ||
        !dup_text(src->result, &out->result)) {
        free_copy(out);
        return false;
    }
    return true;
}

// With no areas there is nothing to show, so draw_widget skips the host call but still frees the
// copy.
bool is_drawn(const CalculatorDrawRecord* r)
{
    return r->area_count > 0;
}

// The slider copy allocates nothing; this overload exists so that draw_widget can treat the record
// types alike.
void free_copy(SliderDrawRecord*) {}

bool copy_record(const SliderDrawRecord* src, SliderDrawRecord* out)
{
    *out = *src;
    // The struct assignment is the whole copy, so a count outside 0..SLIDER_MAX_PARTS is refused
    // without any clean-up.
    return src->area_count >= 0 && src->area_count <= SLIDER_MAX_PARTS;
}

bool is_drawn(const SliderDrawRecord* r)
{
    return r->area_count > 0;
}

// Question and table areas share the owned texts and font names.
template <typename Area>
void free_area_texts(Area* area)
{
    mem_free(area->text);
    mem_free(area->font_name);
    mem_free(area->font_style);
}

// All three pointers are cleared before the first copy. If the second copy fails, the area then
// holds one owned text and two nulls, which free_area_texts can release without touching the
// source.
template <typename Area>
bool copy_area_texts(const Area* src, Area* out)
{
    out->text = nullptr;
    out->font_name = nullptr;
    out->font_style = nullptr;
    return dup_text(src->text, &out->text) && dup_text(src->font_name, &out->font_name) &&
           dup_text(src->font_style, &out->font_style);
}

// Frees the texts of the first area_count areas and then the array. The count must cover only
// areas whose pointers belong to the copy; copy_areas keeps it so while it works.
template <typename Record>
void free_area_copies(Record* r)
{
    for (int32_t i = 0; r->areas && i < r->area_count; ++i)
        free_area_texts(&r->areas[i]);
    mem_free_and_null(&r->areas);
}

template <typename Record>
bool copy_areas(const Record* src, Record* out)
{
    out->areas = nullptr;
    int32_t count = src->area_count;
    // On failure areas is null and nothing is owned yet, so returning without a clean-up leaks
    // nothing.
    if (!dup_array(src->areas, count, &out->areas))
        return false;
    // Until each text is copied the area holds the kernel's pointers;
    // counting only the areas done keeps the clean-up off them.
    out->area_count = 0;
    for (int32_t i = 0; i < count; ++i) {
        bool copied = copy_area_texts(&src->areas[i], &out->areas[i]);
        // Counted before the result is looked at, because a failed area may already own some
        // texts. If the third of five areas fails, area_count is 3 and the clean-up frees areas 0
        // to 2, leaving the kernel's pointers in 3 and 4 alone.
        out->area_count = i + 1;
        if (!copied) {
            free_area_copies(out);
            return false;
        }
    }
    return true;
}

void free_copy(QuestionDrawRecord* r)
{
    free_area_copies(r);
}

bool copy_record(const QuestionDrawRecord* src, QuestionDrawRecord* out)
{
    *out = *src;
    return copy_areas(src, out);
}

void free_copy(TableDrawRecord* r)
{
    free_area_copies(r);
}

bool copy_record(const TableDrawRecord* src, TableDrawRecord* out)
{
    *out = *src;
    return copy_areas(src, out);
}

// Fallback for records without an emptiness test of their own; overload resolution prefers the
// calculator and slider versions above, which are not templates.
template <typename Record>
bool is_drawn(const Record*)
{
    return true;
}

// The label loop runs only when value_labels exists, and entries never filled are null. A series
// abandoned at any point of copy_series can therefore be released here.
void free_series(ChartDrawSeries* s)
{
    mem_free(s->label);
    mem_free(s->values);
    for (int32_t i = 0; s->value_labels && i < s->value_count; ++i)
        mem_free(s->value_labels[i]);
    mem_free(s->value_labels);
}

// Starts from an empty series and leaves a partial one behind on failure; the caller frees it
// through free_series.
bool copy_series(const ChartDrawSeries* src, ChartDrawSeries* out)
{
    *out = ChartDrawSeries{};
    if (!dup_text(src->label, &out->label) || !dup_array(src->values, src->value_count, &out->values))
        return false;
    // Set only once the values array has been copied, so the count never promises values that are
    // not there.
    out->value_count = src->value_count;
    // Value labels are optional: without them, or with no values, the copy keeps a null label
    // array and still succeeds.
    if (!src->value_labels || src->value_count == 0)
        return true;
    // Zeroed so that labels not reached before a failure read as null and are harmless to free. A
    // null label in the source also stays null.
    out->value_labels =
        static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * static_cast<size_t>(src->value_count)));
    if (!out->value_labels)
        return false;
    for (int32_t i = 0; i < src->value_count; ++i)
        if (!dup_text(src->value_labels[i], &out->value_labels[i]))
            return false;
    return true;
}

void free_copy(ChartDrawRecord* r)
{
    for (int32_t i = 0; r->series && i < r->series_count; ++i)
        free_series(&r->series[i]);
    mem_free_and_null(&r->series);
}

bool copy_record(const ChartDrawRecord* src, ChartDrawRecord* out)
{
    *out = *src;
    // Both fields are reset before the tests, so a refused record owns nothing. Unlike the areas,
    // the series array is not duplicated bitwise but built from zeroed memory, so it never holds a
    // kernel pointer.
    out->series = nullptr;
    out->series_count = 0;
    if (src->series_count < 0 || (src->series_count > 0 && !src->series))
        return false;
    if (src->series_count == 0)
        return true;
    out->series =
        static_cast<ChartDrawSeries*>(mem_alloc_zeroed(sizeof(ChartDrawSeries) * static_cast<size_t>(src->series_count)));
    if (!out->series)
        return false;
    for (int32_t i = 0; i < src->series_count; ++i) {
        bool copied = copy_series(&src->series[i], &out->series[i]);
        // Includes the series that may just have failed, since its label or values can already be
        // allocated and free_copy only visits series_count entries.
        out->series_count = i + 1;
        if (!copied) {
            free_copy(out);
            return false;
        }
    }
    return true;
}

// Shared path of the widget adapters. The copy lives on this stack frame and its allocations are
// freed as soon as the host returns, so the host must not keep pointers into the record or the
// style.
template <typename Fn, typename Record>
void draw_widget(void* user, int32_t slot, const Record* record, const DrawStyle* style)
{
    if (!record || !style)
        return;
    Adapted a;
    Fn fn = adapt<Fn>(user, slot, style, &a);
    Record copy;
    // The order matters: with an empty host slot the copy is never started. A copy_record that
    // fails has already released what it allocated, so returning here leaks nothing.
    if (!fn || !copy_record(record, &copy))
        return;
    if (is_drawn(&copy))
        fn(a.host, &copy, &a.style);
    free_copy(&copy);
}

// ---- Adapters ------------------------------------------------------------------------------
// One per slot, each with the kernel side's slot type (render/draw_slots.h)
// and the table as its user data.

void ad_tooltip(void* user, const HoverHint* hint, double x, double y)
{
    // There is no style to copy, so this adapter reads the table directly instead of going through
    // adapt. The hint is turned into text with the document's help, and a null text draws no
    // tooltip.
    DrawCallbacks* table = static_cast<DrawCallbacks*>(user);
    DrawTooltipFn fn = reinterpret_cast<DrawTooltipFn>(draw_callbacks_host_slot(table, DRAW_TOOLTIP));
    if (!fn)
        return;
    const char* text = hint_format(hint, table->document);
    if (text)
        fn(table->user_data, text, x, y);
}

// One body serves the slots that share this signature; the template argument fixes which host
// function is looked up, as the call itself carries no slot number.
template <int32_t Slot>
void ad_rect(void* user, double x, double y, double w, double h, const DrawStyle* s)
{
    Adapted a;
    if (DrawRectFn fn = adapt<DrawRectFn>(user, Slot, s, &a))
        fn(a.host, x, y, w, h, &a.style);
}

void ad_text_note(void* user, double x, double y, double w, double h, const DrawStyle* s)
{
    // A null style ends the call here, whereas the other rectangle slots pass it on to the style
    // copy.
    if (s)
        ad_rect<DRAW_TEXT_NOTE>(user, x, y, w, h, s);
}

void ad_point(void* user, double x, double y, const DrawStyle* s, int32_t overlay)
{
    Adapted a;
    if (DrawPointFn fn = adapt<DrawPointFn>(user, DRAW_POINT, s, &a))
        fn(a.host, x, y, &a.style, overlay);
}

template <int32_t Slot>
void ad_segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* s, int32_t overlay)
{
    Adapted a;
    if (DrawSegmentFn fn = adapt<DrawSegmentFn>(user, Slot, s, &a))
        fn(a.host, x1, y1, x2, y2, &a.style, overlay);
}

void ad_dashed_segment(void* user, double x1, double y1, double x2, double y2, double ax, double ay, double period,
                       double gap, const DrawStyle* s, int32_t overlay)
{
    Adapted a;
    if (DrawDashedSegmentFn fn = adapt<DrawDashedSegmentFn>(user, DRAW_DASHED_SEGMENT, s, &a))
        fn(a.host, x1, y1, x2, y2, ax, ay, period, gap, &a.style, overlay);
}

void ad_polyline(void* user, int32_t count, const double* points, const DrawStyle* s)
{
    Adapted a;
    if (DrawPolylineFn fn = adapt<DrawPolylineFn>(user, DRAW_POLYLINE, s, &a))
        fn(a.host, count, points, &a.style);
}

void ad_triangles(void* user, int32_t outline_count, const double* outline, int32_t triangle_count,
                  const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s)
{
    Adapted a;
    if (DrawTrianglesFn fn = adapt<DrawTrianglesFn>(user, DRAW_TRIANGLES, s, &a))
        fn(a.host, outline_count, outline, triangle_count, triangles, flag_count, flags, &a.style);
}

template <int32_t Slot>
void ad_circle(void* user, double cx, double cy, double r, const DrawStyle* s)
{
    Adapted a;
    if (DrawCircleFn fn = adapt<DrawCircleFn>(user, Slot, s, &a))
        fn(a.host, cx, cy, r, &a.style);
}

void ad_text(void* user, const TextTree* text, double x, double y, double w, double h, const DrawStyle* s)
{
    // Checked before adapt, so a text tree without content costs neither a slot lookup nor a style
    // copy.
    if (!text || !text->text)
        return;
    Adapted a;
    if (DrawTextFn fn = adapt<DrawTextFn>(user, DRAW_TEXT, s, &a))
        fn(a.host, text, x, y, w, h, &a.style);
}

void ad_button(void* user, const char* icon, double x, double y, double w, double h, const DrawStyle* s,
               int32_t option)
{
    Adapted a;
    if (DrawButtonFn fn = adapt<DrawButtonFn>(user, DRAW_BUTTON, s, &a))
        fn(a.host, icon, x, y, w, h, &a.style, option);
}

void ad_button_image(void* user, const char* name, double x, double y, double w, double h, const DrawStyle* s)
{
    Adapted a;
    if (DrawNamedRectFn fn = adapt<DrawNamedRectFn>(user, BUTTON_IMAGE, s, &a))
        fn(a.host, name, x, y, w, h, &a.style);
}

void ad_image(void* user, const char* media, int32_t count, const double* corners, const DrawStyle* s, int32_t box)
{
    Adapted a;
    if (DrawImageFn fn = adapt<DrawImageFn>(user, DRAW_IMAGE, s, &a))
        fn(a.host, media, count, corners, &a.style, box);
}

void ad_hint(void* user, const char* key, int32_t count, const double* corners, const DrawStyle* s)
{
    Adapted a;
    if (DrawHintFn fn = adapt<DrawHintFn>(user, DRAW_HINT, s, &a))
        fn(a.host, key, count, corners, &a.style);
}

void ad_calculator(void* user, const CalculatorDrawRecord* record, const DrawStyle* s)
{
    draw_widget<DrawCalculatorFn>(user, DRAW_CALCULATOR, record, s);
}

void ad_slider(void* user, const SliderDrawRecord* record, const DrawStyle* s)
{
    draw_widget<DrawSliderFn>(user, DRAW_SLIDER, record, s);
}

// The text and frame slots take the same record. Each call makes and frees its own deep copy, so
// nothing the host changes during one is seen by the other.
template <int32_t Slot>
void ad_question(void* user, const QuestionDrawRecord* record, const DrawStyle* s)
{
    draw_widget<DrawQuestionFn>(user, Slot, record, s);
}

void ad_table(void* user, const TableDrawRecord* record, const DrawStyle* s)
{
    draw_widget<DrawTableFn>(user, DRAW_TABLE, record, s);
}

void ad_chart(void* user, const ChartDrawRecord* record, const DrawStyle* s)
{
    draw_widget<DrawChartFn>(user, DRAW_CHART, record, s);
}

template <int32_t Slot>
void ad_solid(void* user, double x, double y, double r, double h, const DrawStyle* s)
{
    Adapted a;
    if (DrawSolidFn fn = adapt<DrawSolidFn>(user, Slot, s, &a))
        fn(a.host, x, y, r, h, &a.style);
}

void ad_sphere(void* user, double x, double y, double size, const DrawStyle* s)
{
    Adapted a;
    if (DrawSphereFn fn = adapt<DrawSphereFn>(user, DRAW_SPHERE, s, &a))
        fn(a.host, x, y, size, &a.style);
}

void ad_3d_point(void* user, const double* p, const DrawStyle* s)
{
    Adapted a;
    if (Draw3dPointFn fn = adapt<Draw3dPointFn>(user, DRAW_3D_POINT, s, &a))
        fn(a.host, p, &a.style);
}

void ad_3d_line(void* user, const double* p, const double* q, const DrawStyle* s)
{
    Adapted a;
    if (Draw3dLineFn fn = adapt<Draw3dLineFn>(user, DRAW_3D_LINE, s, &a))
        fn(a.host, p, q, &a.style);
}

void ad_3d_circle(void* user, const double* centre, const double* normal, double r, const DrawStyle* s)
{
    Adapted a;
    if (Draw3dCircleFn fn = adapt<Draw3dCircleFn>(user, DRAW_3D_CIRCLE, s, &a))
        fn(a.host, centre, normal, r, &a.style);
}

void ad_3d_triangles(void* user, int32_t vertex_count, const double* vertices, int32_t triangle_count,
                     const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* s)
{
    Adapted a;
    if (Draw3dTrianglesFn fn = adapt<Draw3dTrianglesFn>(user, DRAW_3D_TRIANGLES, s, &a))
        fn(a.host, vertex_count, vertices, triangle_count, triangles, flag_count, flags, &a.style);
}

void ad_model3d(void* user, const char* model, int32_t count, const double* corners, double depth,
                const DrawStyle* s)
{
    Adapted a;
    if (DrawModelFn fn = adapt<DrawModelFn>(user, DRAW_MODEL3D, s, &a))
        fn(a.host, model, count, corners, depth, &a.style);
}

template <int32_t Slot>
void ad_instrument_hint(void* user, const int32_t* flags, int32_t count, const double* points, const DrawStyle* s)
{
    Adapted a;
    if (DrawInstrumentHintFn fn = adapt<DrawInstrumentHintFn>(user, Slot, s, &a))
        fn(a.host, flags, count, points, &a.style);
}

void ad_dispenser_hint(void* user, double x, double y, double w, double h, const DrawStyle* s, int32_t box)
{
    Adapted a;
    if (DrawDispenserHintFn fn = adapt<DrawDispenserHintFn>(user, DRAW_DISPENSER_HINT, s, &a))
        fn(a.host, x, y, w, h, &a.style, box);
}

void ad_cursor(void* user, double x, double y, const DrawStyle* s)
{
    Adapted a;
    if (DrawCursorFn fn = adapt<DrawCursorFn>(user, DRAW_CURSOR, s, &a))
        fn(a.host, x, y, &a.style);
}

template <typename Fn>
FigDrawEntry entry(Fn fn)
{
    // Erases the signature so that adapters of different types fit one array. Such a pointer may
    // only be called after a cast back to its exact type, so an adapter's parameters must match
    // its slot's type; a mismatch would still compile.
    return reinterpret_cast<FigDrawEntry>(fn);
}

// The adapters in slot order.
const FigDrawEntry kAdapters[DRAW_SLOT_COUNT] = {
    entry(&ad_tooltip),
    entry(&ad_rect<DRAW_HIGHLIGHT_RECT>),
    entry(&ad_point),
    entry(&ad_segment<DRAW_SEGMENT>),
    entry(&ad_segment<DRAW_ARROW_SEGMENT>),
    entry(&ad_dashed_segment),
    entry(&ad_segment<DRAW_WAVY_SEGMENT>),
    entry(&ad_polyline),
    entry(&ad_triangles),
    entry(&ad_circle<DRAW_CIRCLE>),
    entry(&ad_circle<DRAW_DISC>),
    entry(&ad_text),
    entry(&ad_rect<DRAW_RECT_HALO>),
    entry(&ad_button),
    entry(&ad_button_image),
    entry(&ad_image),
    entry(&ad_hint),
    entry(&ad_calculator),
    entry(&ad_slider),
    entry(&ad_question<DRAW_MCQ_TEXT>),
    entry(&ad_question<DRAW_MCQ_FRAME>),
    entry(&ad_table),
    entry(&ad_chart),
    entry(&ad_text_note),
    entry(&ad_solid<DRAW_CYLINDER>),
    entry(&ad_solid<DRAW_CONE>),
    entry(&ad_sphere),
    entry(&ad_3d_point),
    entry(&ad_3d_line),
    entry(&ad_3d_circle),
    entry(&ad_3d_triangles),
    entry(&ad_model3d),
    entry(&ad_instrument_hint<DRAW_COMPASS_HINT>),
    entry(&ad_instrument_hint<DRAW_RULER_HINT>),
    entry(&ad_instrument_hint<DRAW_PROTRACTOR_HINT>),
    entry(&ad_instrument_hint<DRAW_INSTRUMENT_HINT>),
    entry(&ad_dispenser_hint),
    entry(&ad_cursor),
    entry(&ad_rect<CLIP_RECT_BEGIN>),
    entry(&ad_rect<CLIP_RECT_INNER>),
};

// Hands the document's overlays to the host in array order, skipping null entries. It reads
// table->user_data, so it has to run before draw_callbacks_render clears that field.
void draw_overlays(DrawCallbacks* table, const int32_t* visible_area, const uint32_t* textures)
{
    PtrArray* overlays = table->document->overlays;
    for (int32_t i = 0; i < ptr_array_count(overlays); ++i) {
        const KmtArea* area = static_cast<const KmtArea*>(overlays->items[i]);
        if (!area)
            continue;
        // Room for four bands of four numbers, the most draw_callbacks_overlay_bands can write.
        int32_t bands[16] = {};
        // Only the play and record roots get the bands around them computed; other overlays are
        // passed with a count of 0.
        int32_t count = area->id == KMT_PLAY_ROOT || area->id == KMT_RECORD_ROOT ? draw_callbacks_overlay_bands(visible_area, area, bands) : 0;
        if (table->overlay_drawer)
            table->overlay_drawer(table->user_data, area, count, bands, textures);
    }
}

}  // namespace

DrawCallbacks* draw_callbacks_new(void)
{
    // Zeroed memory is required, not just convenient: draw_callbacks_init reads the document
    // field, which must be null until a document is set.
    return static_cast<DrawCallbacks*>(mem_alloc_zeroed(sizeof(DrawCallbacks)));
}

int draw_callbacks_free(DrawCallbacks* table)
{
    if (!table)
        return 0;
    // Only the table itself is released; the document and the text host it refers to are not freed
    // here.
    mem_zero(table, sizeof(DrawCallbacks));
    mem_free(table);
    return 1;
}

int draw_callbacks_init(DrawCallbacks* table, const FigDrawEntry* host)
{
    if (!table || !host)
        return 0;
    // The host array must hold DRAW_SLOT_COUNT entries in slot order. They are stored by host
    // index, the same mapping draw_callbacks_host_slot applies when reading.
    for (int32_t slot = 0; slot < DRAW_SLOT_COUNT; ++slot)
        table->slots[draw_slot_host_index(slot)] = host[slot];
    draw_callbacks_install(table);
    return 1;
}

int draw_callbacks_set_document(DrawCallbacks* table, DocRecord* doc)
{
    if (!table)
        return 0;
    table->document = doc;
    // Installing again gives the new document's figure its adapters. With a null document this
    // does nothing, and the table keeps its host functions for the next one.
    draw_callbacks_install(table);
    return 1;
}

int draw_callbacks_set_text_host(DrawCallbacks* table, TextEditHost* host)
{
    if (!table)
        return 0;
    // Kept in the table even when there is no figure yet; a figure already present receives it at
    // once.
    table->text_host = host;
    if (Figure* fig = draw_callbacks_figure(table))
        fig->text_host = host;
    return 1;
}

int draw_callbacks_set_overlay_drawer(DrawCallbacks* table, DrawOverlayFn drawer)
{
    if (!table)
        return 0;
    table->overlay_drawer = drawer;
    return 1;
}

Figure* draw_callbacks_figure(const DrawCallbacks* table)
{
    return table && table->document ? table->document->figure : nullptr;
}

int draw_callbacks_set_scale(DrawCallbacks* table, double pixels_x, double pixels_y)
{
    Figure* fig = draw_callbacks_figure(table);
    // Written so that a NaN is refused too.
    if (!fig || !(pixels_x > 0.0) || !(pixels_y > 0.0))
        return 0;
    fig->px_per_unit_x = pixels_x;
    fig->px_per_unit_y = pixels_y;
    return 1;
}

// Rebuilds the figure's whole set of entries from the host slots as they are now. A host slot that
// becomes filled or empty later changes what the kernel sees only after another install.
void draw_callbacks_install(DrawCallbacks* table)
{
    Figure* fig = draw_callbacks_figure(table);
    if (!fig)
        return;
    FigDrawEntry entries[FIGURE_DRAW_CALLBACK_ENTRIES] = {};
    for (int32_t slot = 0; slot < DRAW_SLOT_COUNT; ++slot) {
        bool present = !installed_only_when_present(slot) || draw_callbacks_host_slot(table, slot);
        FigDrawEntry adapter = present ? kAdapters[slot] : nullptr;
        // Most slots go through the entry table, some at a shifted place: slot 12 lands in entry
        // 14 and slot 36 in entry 32. Slots 32 to 35 map to -1 and are set on the figure one by
        // one.
        if (kCallbackEntry[slot] >= 0)
            entries[kCallbackEntry[slot]] = adapter;
        else
            fig_set_draw_entry(fig, slot, adapter);
    }
    fig_set_draw_callbacks(entries, fig);
}

FigDrawEntry draw_callbacks_host_slot(const DrawCallbacks* table, int32_t slot)
{
    // A negative index means the slot has no place in the host table, and it is reported like an
    // empty one.
    int32_t index = draw_slot_host_index(slot);
    return table && index >= 0 ? table->slots[index] : nullptr;
}

void drawstyle_fix_flags(DrawStyle* style, const DocRecord* doc)
{
    // With no flags set there is nothing to clear, so the document is not consulted.
    if (!style || style->flags == 0)
        return;
    // Without a document the setting counts as off. For flags 0x802002 with the setting off, this
    // step leaves 0x800002 and the next one, seeing 0x800000, clears 0x2 to give 0x800000.
    if (!doc || !doc->settings.realistic)
        style->flags &= ~kTangramBits;
    if (style->flags & kShownHiddenBit)
        style->flags &= ~kHiddenBit;
}

// Splits the part of the visible area not covered by the overlay into at most four rectangles,
// written as top, left, bottom, right. The out array needs room for 16 numbers. The upper and
// lower bands take the full width and the side bands only the rows between, so no two overlap.
int32_t draw_callbacks_overlay_bands(const int32_t* visible_area, const KmtArea* area, int32_t* out)
{
    if (!visible_area || !area || !out)
        return 0;
    // Wide arithmetic: an overlay's far edges may lie past the 32-bit range.
    const int64_t top = visible_area[0], left = visible_area[1], bottom = visible_area[2], right = visible_area[3];
    const int64_t area_top = area->y, area_left = area->x;
    const int64_t area_bottom = area_top + area->height, area_right = area_left + area->width;
    // Clamping the overlay's rows to the visible ones keeps the side bands inside the view; an
    // overlay wholly above or below gives an empty range and no side bands.
    const int64_t middle_top = std::max(area_top, top), middle_bottom = std::min(area_bottom, bottom);
    const int64_t candidates[4][4] = {
        {top, left, std::min(area_top, bottom), right},
        {std::max(area_bottom, top), left, bottom, right},
        {middle_top, left, middle_bottom, std::min(area_left, right)},
        {middle_top, std::max(area_right, left), middle_bottom, right},
    };
    int32_t count = 0;
    for (const auto& band : candidates) {
        // For a view of 0, 0, 100, 200 and an overlay at x 50, y 20, 150 wide and 30 high, the
        // bands are 0, 0, 20, 200, then 50, 0, 100, 200, then 20, 0, 50, 50. The fourth would
        // start at column 200 and is dropped as empty.
        if (band[2] <= band[0] || band[3] <= band[1])
            continue;
        // Narrowing back is lossless: the clamping above and the emptiness test keep a surviving
        // band's edges within the visible area's 32-bit range.
        for (int k = 0; k < 4; ++k)
            out[4 * count + k] = static_cast<int32_t>(band[k]);
        ++count;
    }
    return count;
}

// Only stores the hook, which takes effect at the next pass; null switches it off.
int draw_callbacks_set_pass_hook(DrawCallbacks* table, DrawPassFn hook)
{
    if (!table)
        return 0;
    table->pass_begin = hook;
    return 1;
}

int draw_callbacks_render(DrawCallbacks* table, const int32_t* draw_area, const int32_t* visible_area,
                          const uint32_t* textures, void* user_data)
{
    Figure* fig = draw_callbacks_figure(table);
    if (!fig)
        return 0;
    DocRecord* doc = table->document;
    // Must be set before the first pass, since the adapters and the overlay drawer read the host's
    // data from the table rather than from an argument.
    table->user_data = user_data;
    doc->last_drawing = doc->last_tick;
    // Both values are computed once, so all passes of one render use the same profile and arrow
    // setting when their masks are built.
    int player = doc->profile == DOC_PROFILE_PLAYER ? 1 : 0;
    int arrows_on_lines = doc->settings.arrows ? 1 : 0;
    int result = 1;
    // The plane geometry's slot calls of pass 0 serve passes 1 to 3 again.
    const int cached = render_cache_begin(fig);
    for (int32_t pass = 0; pass < kPassCount; ++pass) {
        uint32_t mask = render_pass_mask(pass, player, arrows_on_lines);
        // The pass is selected before the host's hook runs, so the hook already finds it current.
        gl_set_render_pass(pass);
        if (table->pass_begin)
            table->pass_begin(user_data, pass);
        if (fig_render(draw_area, visible_area, mask, fig, table) != 1) {
            // A failed pass stops the remaining ones but does not return: the cache still has to
            // be closed, the overlays drawn and the user data cleared.
            result = 0;
            break;
        }
    }
    // Closed only if render_cache_begin reported a cache, which keeps the two calls paired.
    if (cached)
        render_cache_end(fig);
    draw_overlays(table, visible_area, textures);
    // The host's pointer is valid only for this call, so it is not left behind in the table.
    table->user_data = nullptr;
    return result;
}
