/*
 * Stands in for a drawing host: it supplies a function for each draw slot that stores the call and
 * its arguments instead of drawing, and it turns the stored calls into text that tests can
 * compare. The functions reach a renderer through host_table or a figure through attach, and the
 * user pointer passed with each call leads back to the RecordingHost. Each call is appended in the
 * order it arrives, its arguments sorted by type into numbers, integers, text and style. Nothing
 * here empties the list, so calls from several paints add up until the owner clears it.
 */
#include "support/recording_host.h"

#include <cmath>
#include <cstring>

#include "kernel/util.h"
#include "objects/rich_text.h"
#include "render/gl_pass.h"
#include "render/render_widgets.h"

namespace {

// Starts the record of one call. The user pointer is cast without a check, so it must be the
// RecordingHost itself.
RecordedCall& begin_call(void* user, int32_t slot)
{
    RecordingHost* host = static_cast<RecordingHost*>(user);
    host->calls.emplace_back();
    RecordedCall& c = host->calls.back();
    c.slot = slot;
    // Read now, because the render pass is global state that will have moved on by the time a test
    // looks at the record.
    c.pass = gl_get_render_pass();
    c.user = user;
    return c;
}

void add_doubles(RecordedCall& c, int32_t count, const double* values)
{
    // A null array or a count of zero or less adds nothing.
    for (int32_t i = 0; values && i < count; ++i)
        c.values.push_back(values[i]);
}

void add_ints(RecordedCall& c, int32_t count, const int32_t* values)
{
    for (int32_t i = 0; values && i < count; ++i)
        c.ints.push_back(values[i]);
}

void set_style(RecordedCall& c, const DrawStyle* style)
{
    // With a null style the flag stays false, and format then leaves out the whole style part.
    c.has_style = style != nullptr;
    if (style)
        c.style = *style;
}

void add_corners(RecordedCall& c, const double* corners)
{
    add_doubles(c, 8, corners);
}

void add_record(RecordedCall& c, const CalculatorDrawRecord* r)
{
    if (!r)
        return;
    add_corners(c, r->frame);
    c.ints.push_back(r->area_count);
    // A missing result becomes empty text, which format does not print, unlike a null string
    // argument, which shows as "(null)".
    c.text = r->result ? r->result : "";
}

void add_record(RecordedCall& c, const SliderDrawRecord* r)
{
    if (!r)
        return;
    add_corners(c, r->frame);
    c.ints.push_back(r->area_count);
}

void add_record(RecordedCall& c, const QuestionDrawRecord* r)
{
    if (!r)
        return;
    add_corners(c, r->frame);
    c.ints.push_back(r->area_count);
}

void add_record(RecordedCall& c, const TableDrawRecord* r)
{
    if (!r)
        return;
    add_corners(c, r->frame);
    c.ints.push_back(r->area_count);
}

void add_record(RecordedCall& c, const ChartDrawRecord* r)
{
    if (!r)
        return;
    add_corners(c, r->frame);
    c.ints.push_back(r->series_count);
    // The layout string takes the text field, so it is what appears in quotes in the log.
    c.text = r->layout ? r->layout : "";
}

// One argument into the call's record. An integer is remembered as the
// count of the array that follows it; an array without a count before it
// is a 3D point (three numbers), or the flags of an instrument hint (its
// first word).
void add(RecordedCall& c, double v, int32_t*)
{
    // Leaves the count alone, so a count still holds for its array when plain numbers stand
    // between them.
    c.values.push_back(v);
}
void add(RecordedCall& c, int32_t v, int32_t* count)
{
    // The integer is logged itself and also kept as a possible length: the arguments 2 and then an
    // array of doubles give the integer 2 and two values.
    c.ints.push_back(v);
    *count = v;
}
void add(RecordedCall& c, const double* v, int32_t* count)
{
    // A count of 0 means an empty array, not a point; only -1 selects the three numbers. The count
    // is then used up, so a second array does not take the length of the first.
    add_doubles(c, *count >= 0 ? *count : 3, v);
    *count = -1;
}
void add(RecordedCall& c, const int32_t* v, int32_t* count)
{
    if (*count >= 0)
        add_ints(c, *count, v);
    else
        c.ints.push_back(v ? v[0] : -1);
    *count = -1;
}
void add(RecordedCall& c, const char* text, int32_t*)
{
    c.text = text ? text : "(null)";
}
void add(RecordedCall& c, const DrawStyle* style, int32_t*)
{
    set_style(c, style);
}
void add(RecordedCall& c, const TextTree* tree, int32_t*)
{
    // Tells a missing tree or text from an empty one, which would leave no quotes in the log.
    c.text = tree && tree->text ? tree->text : "(no text)";
    // rtf_write allocates the markup; it is copied into the record and then released here. format
    // does not print it, so a test has to read the field.
    char* markup = nullptr;
    if (tree && rtf_write(tree, &markup) && markup)
        c.markup = markup;
    mem_free(markup);
}
// Takes the pointer types that have no overload above, since an exact non-template match wins. A
// new record type needs its own add_record, or this does not compile.
template <typename Record>
void add(RecordedCall& c, const Record* record, int32_t*)
{
    add_record(c, record);
}

// The recorder of a slot, from the slot's own function type.
template <int32_t Slot, typename Fn>
struct Recorder;

// Splits the slot's function type into its argument types, so the recorder has exactly the
// signature the caller uses. The slot number is a template argument because a plain function
// pointer carries no data; slots that share a type still get separate functions. A type without a
// leading void* has no definition and fails to compile.
template <int32_t Slot, typename... Args>
struct Recorder<Slot, void (*)(void*, Args...)> {
    static void record(void* user, Args... args)
    {
        RecordedCall& c = begin_call(user, Slot);
        // Starts at -1, no count seen, for every call. The comma fold runs from left to right,
        // which is what lets an integer set the length of an array after it.
        int32_t count = -1;
        (add(c, args, &count), ...);
    }
};

// The kernel side of slot 0 hands the hint record itself.
void rec_figure_tooltip(void* user, const HoverHint* hint, double x, double y)
{
    // Logged under slot 0 like the generic recorder there, but from a HoverHint, of which only the
    // key is kept.
    RecordedCall& c = begin_call(user, 0);
    c.text = hint && hint->key ? hint->key : "(null)";
    c.values.push_back(x);
    c.values.push_back(y);
}

// The position in this table is the slot number. The casts hide the signatures from the compiler,
// so the number, the function type and the position must be kept in step by hand.
const FigDrawEntry kRecorders[DRAW_SLOT_COUNT] = {
    reinterpret_cast<FigDrawEntry>(&Recorder<0, DrawTooltipFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<1, DrawRectFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<2, DrawPointFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<3, DrawSegmentFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<4, DrawSegmentFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<5, DrawDashedSegmentFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<6, DrawSegmentFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<7, DrawPolylineFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<8, DrawTrianglesFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<9, DrawCircleFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<10, DrawCircleFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<11, DrawTextFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<12, DrawRectFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<13, DrawButtonFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<14, DrawNamedRectFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<15, DrawImageFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<16, DrawHintFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<17, DrawCalculatorFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<18, DrawSliderFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<19, DrawQuestionFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<20, DrawQuestionFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<21, DrawTableFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<22, DrawChartFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<23, DrawRectFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<24, DrawSolidFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<25, DrawSolidFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<26, DrawSphereFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<27, Draw3dPointFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<28, Draw3dLineFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<29, Draw3dCircleFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<30, Draw3dTrianglesFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<31, DrawModelFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<32, DrawInstrumentHintFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<33, DrawInstrumentHintFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<34, DrawInstrumentHintFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<35, DrawInstrumentHintFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<36, DrawDispenserHintFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<37, DrawCursorFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<38, DrawRectFn>::record),
    reinterpret_cast<FigDrawEntry>(&Recorder<39, DrawRectFn>::record),
};

// Same order as kRecorders; a name out of place would mislabel calls in every log.
const char* const kSlotNames[DRAW_SLOT_COUNT] = {
    "draw_tooltip",
    "draw_highlight_rect",
    "draw_point",
    "draw_segment",
    "draw_arrow_segment",
    "draw_dashed_segment",
    "draw_wavy_segment",
    "draw_polyline",
    "draw_triangles",
    "draw_circle",
    "draw_disc",
    "draw_text",
    "draw_rect_halo",
    "draw_button",
    "button_image",
    "draw_image",
    "draw_hint",
    "draw_calculator",
    "draw_slider",
    "draw_mcq_text",
    "draw_mcq_frame",
    "draw_table",
    "draw_chart",
    "draw_text_note",
    "draw_cylinder",
    "draw_cone",
    "draw_sphere",
    "draw_3d_point",
    "draw_3d_line",
    "draw_3d_circle",
    "draw_3d_triangles",
    "draw_model3d",
    "draw_compass_hint",
    "draw_ruler_hint",
    "draw_protractor_hint",
    "draw_instrument_hint",
    "draw_dispenser_hint",
    "draw_cursor",
    "clip_rect_begin",
    "clip_rect_inner",
};

// Three decimals, rounded, without the C locale; integers go through
// std::to_string, which never groups or localises.
void append_number(std::string& out, double v)
{
    // NaN and the infinities are dealt with first because llround has no defined result for them.
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "inf" : "-inf";
        return;
    }
    // Rounds before looking at the sign: -1.2346 becomes -1235 and prints as "-1.235", while
    // -0.0004 becomes 0 and prints as "0.000" without a minus.
    const long long thousandths = std::llround(v * 1000.0);
    if (thousandths < 0)
        out += "-";
    // Negated as unsigned, since the most negative long long has no positive counterpart and
    // negating it directly would overflow.
    const unsigned long long magnitude =
        thousandths < 0 ? 0ull - static_cast<unsigned long long>(thousandths) : static_cast<unsigned long long>(thousandths);
    out += std::to_string(magnitude / 1000);
    out += ".";
    const std::string fraction = std::to_string(magnitude % 1000);
    // Restores leading zeros: 2.05 is 2050 thousandths, the remainder is 50, and one zero in front
    // makes "2.050".
    out += std::string(3 - fraction.size(), '0') + fraction;
}

}  // namespace

const char* recording_slot_name(int32_t slot)
{
    // A number outside the table gives "?" so that a log can still be printed.
    return slot >= 0 && slot < DRAW_SLOT_COUNT ? kSlotNames[slot] : "?";
}

void RecordingHost::host_table(FigDrawEntry* out, uint64_t missing) const
{
    // Bit n of the mask leaves slot n null: a mask of 5 removes slots 0 and 2. The 64 bits are
    // enough for the 40 slots.
    for (int32_t slot = 0; slot < DRAW_SLOT_COUNT; ++slot)
        out[slot] = (missing >> slot) & 1u ? nullptr : kRecorders[slot];
}

FigDrawEntry RecordingHost::recorder(int32_t slot)
{
    return slot >= 0 && slot < DRAW_SLOT_COUNT ? kRecorders[slot] : nullptr;
}

void RecordingHost::attach(Figure* fig, uint64_t missing)
{
    for (int32_t slot = 0; slot < DRAW_SLOT_COUNT; ++slot)
        fig_set_draw_entry(fig, slot, (missing >> slot) & 1u ? nullptr : kRecorders[slot]);
    // Must come after the loop, which has just put the generic recorder in this slot. A figure
    // passes a hint record here, so the signature differs; a slot masked as missing stays null.
    if (!((missing >> DRAW_TOOLTIP) & 1u))
        fig_set_draw_entry(fig, DRAW_TOOLTIP, reinterpret_cast<FigDrawEntry>(&rec_figure_tooltip));
    // The figure keeps a bare pointer to this host, so the host must live as long as the figure
    // may draw.
    fig->draw_table.user_data = this;
}

// Builds one line: pass if asked for, slot name, quoted text, numbers, integers in brackets, then
// the style. Parts that are empty or unset are left out, so changing the order or spacing changes
// every log a test compares with.
std::string RecordingHost::format(const RecordedCall& c, bool with_pass)
{
    std::string out;
    if (with_pass) {
        out += "p";
        out += std::to_string(c.pass);
        out += " ";
    }
    out += recording_slot_name(c.slot);
    if (!c.text.empty()) {
        out += " \"";
        out += c.text;
        out += "\"";
    }
    for (double v : c.values) {
        out += " ";
        append_number(out, v);
    }
    if (!c.ints.empty()) {
        out += " [";
        for (size_t i = 0; i < c.ints.size(); ++i) {
            if (i)
                out += " ";
            out += std::to_string(c.ints[i]);
        }
        out += "]";
    }
    if (c.has_style) {
        const DrawStyle& s = c.style;
        out += " | shape ";
        out += std::to_string(s.pointshape);
        out += " arrow ";
        out += std::to_string(s.arrowshape);
        out += " pen";
        for (double v : s.pencolor) {
            out += " ";
            append_number(out, v);
        }
        out += " w ";
        append_number(out, s.pensize);
        if (s.filled) {
            out += " fill";
            for (double v : s.fillcolor) {
                out += " ";
                append_number(out, v);
            }
        }
        // Eight hexadecimal digits, highest four bits first: the shift runs from 28 down to 0, so
        // flags of 0x1a2 print as "000001a2".
        char flags[16];
        static const char digits[] = "0123456789abcdef";
        for (int i = 0; i < 8; ++i)
            flags[i] = digits[(s.flags >> (28 - 4 * i)) & 0xf];
        flags[8] = 0;
        out += " flags ";
        out += flags;
        if (s.boxframe) {
            out += " box ";
            out += std::to_string(s.boxframe);
        }
        // Printed only when set, so a line without "depth" means an offset of exactly zero; a tiny
        // offset still prints, as "0.000".
        if (s.depth_offset != 0.0) {
            out += " depth ";
            append_number(out, s.depth_offset);
        }
        if (s.has_frame) {
            out += " frame";
            // Origin, x axis, y axis, two numbers each.
            for (double v : {s.frame_origin[0], s.frame_origin[1], s.frame_xaxis[0], s.frame_xaxis[1],
                             s.frame_yaxis[0], s.frame_yaxis[1]}) {
                out += " ";
                append_number(out, v);
            }
        }
    }
    return out;
}

std::string RecordingHost::log(bool with_pass) const
{
    std::string out;
    // Each call ends with a newline, the last one too; with no calls the result is an empty
    // string.
    for (const RecordedCall& c : calls) {
        out += format(c, with_pass);
        out += "\n";
    }
    return out;
}

std::vector<const RecordedCall*> RecordingHost::of_slot(int32_t slot) const
{
    // The pointers lead into calls, so they are good only while the host lives and its list is
    // unchanged. Fetch them again after further drawing.
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : calls)
        if (c.slot == slot)
            out.push_back(&c);
    return out;
}
