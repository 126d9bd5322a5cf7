#include "support/recording_host.h"

#include <cmath>
#include <cstring>

#include "objects/rich_text.h"
#include "render/gl_pass.h"
#include "render/render_widgets.h"

namespace {

RecordedCall& begin_call(void* user, int32_t slot)
{
    RecordingHost* host = static_cast<RecordingHost*>(user);
    host->calls.emplace_back();
    RecordedCall& c = host->calls.back();
    c.slot = slot;
    c.pass = gl_get_render_pass();
    c.user = user;
    return c;
}

void add_doubles(RecordedCall& c, int32_t count, const double* values)
{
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
    c.text = r->layout ? r->layout : "";
}

void rec_draw_tooltip(void* user, const char* text, double x, double y)
{
    RecordedCall& c = begin_call(user, 0);
    c.text = text ? text : "(null)";
    c.values.push_back(x);
    c.values.push_back(y);
}
void rec_draw_highlight_rect(void* user, double x, double y, double w, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 1);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_draw_point(void* user, double x, double y, const DrawStyle* style, int32_t overlay)
{
    RecordedCall& c = begin_call(user, 2);
    c.values.push_back(x);
    c.values.push_back(y);
    set_style(c, style);
    c.ints.push_back(overlay);
}
void rec_draw_segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* style, int32_t overlay)
{
    RecordedCall& c = begin_call(user, 3);
    c.values.push_back(x1);
    c.values.push_back(y1);
    c.values.push_back(x2);
    c.values.push_back(y2);
    set_style(c, style);
    c.ints.push_back(overlay);
}
void rec_draw_arrow_segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* style, int32_t overlay)
{
    RecordedCall& c = begin_call(user, 4);
    c.values.push_back(x1);
    c.values.push_back(y1);
    c.values.push_back(x2);
    c.values.push_back(y2);
    set_style(c, style);
    c.ints.push_back(overlay);
}
void rec_draw_dashed_segment(void* user, double x1, double y1, double x2, double y2, double ax, double ay, double period, double gap, const DrawStyle* style, int32_t overlay)
{
    RecordedCall& c = begin_call(user, 5);
    c.values.push_back(x1);
    c.values.push_back(y1);
    c.values.push_back(x2);
    c.values.push_back(y2);
    c.values.push_back(ax);
    c.values.push_back(ay);
    c.values.push_back(period);
    c.values.push_back(gap);
    set_style(c, style);
    c.ints.push_back(overlay);
}
void rec_draw_wavy_segment(void* user, double x1, double y1, double x2, double y2, const DrawStyle* style, int32_t overlay)
{
    RecordedCall& c = begin_call(user, 6);
    c.values.push_back(x1);
    c.values.push_back(y1);
    c.values.push_back(x2);
    c.values.push_back(y2);
    set_style(c, style);
    c.ints.push_back(overlay);
}
void rec_draw_polyline(void* user, int32_t count, const double* points, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 7);
    c.ints.push_back(count);
    add_doubles(c, count, points);
    set_style(c, style);
}
void rec_draw_triangles(void* user, int32_t outline_count, const double* outline, int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 8);
    c.ints.push_back(outline_count);
    add_doubles(c, outline_count, outline);
    c.ints.push_back(triangle_count);
    add_doubles(c, triangle_count, triangles);
    c.ints.push_back(flag_count);
    add_ints(c, flag_count, flags);
    set_style(c, style);
}
void rec_draw_circle(void* user, double cx, double cy, double r, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 9);
    c.values.push_back(cx);
    c.values.push_back(cy);
    c.values.push_back(r);
    set_style(c, style);
}
void rec_draw_disc(void* user, double cx, double cy, double r, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 10);
    c.values.push_back(cx);
    c.values.push_back(cy);
    c.values.push_back(r);
    set_style(c, style);
}
void rec_draw_text(void* user, const TextTree* text, double x, double y, double w, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 11);
    c.text = text && text->text ? text->text : "(no text)";
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_draw_rect_halo(void* user, double x, double y, double w, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 12);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_draw_button(void* user, const char* icon, double x, double y, double w, double h, const DrawStyle* style, int32_t option)
{
    RecordedCall& c = begin_call(user, 13);
    c.text = icon ? icon : "(null)";
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
    c.ints.push_back(option);
}
void rec_button_image(void* user, const char* name, double x, double y, double w, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 14);
    c.text = name ? name : "(null)";
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_draw_image(void* user, const char* media, int32_t count, const double* corners, const DrawStyle* style, int32_t box)
{
    RecordedCall& c = begin_call(user, 15);
    c.text = media ? media : "(null)";
    c.ints.push_back(count);
    add_doubles(c, count, corners);
    set_style(c, style);
    c.ints.push_back(box);
}
void rec_draw_hint(void* user, const char* key, int32_t count, const double* corners, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 16);
    c.text = key ? key : "(null)";
    c.ints.push_back(count);
    add_doubles(c, count, corners);
    set_style(c, style);
}
void rec_draw_calculator(void* user, const CalculatorDrawRecord* record, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 17);
    add_record(c, record);
    set_style(c, style);
}
void rec_draw_slider(void* user, const SliderDrawRecord* record, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 18);
    add_record(c, record);
    set_style(c, style);
}
void rec_draw_mcq_text(void* user, const QuestionDrawRecord* record, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 19);
    add_record(c, record);
    set_style(c, style);
}
void rec_draw_mcq_frame(void* user, const QuestionDrawRecord* record, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 20);
    add_record(c, record);
    set_style(c, style);
}
void rec_draw_table(void* user, const TableDrawRecord* record, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 21);
    add_record(c, record);
    set_style(c, style);
}
void rec_draw_chart(void* user, const ChartDrawRecord* record, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 22);
    add_record(c, record);
    set_style(c, style);
}
void rec_draw_text_note(void* user, double x, double y, double w, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 23);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_draw_cylinder(void* user, double x, double y, double r, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 24);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(r);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_draw_cone(void* user, double x, double y, double r, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 25);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(r);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_draw_sphere(void* user, double x, double y, double size, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 26);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(size);
    set_style(c, style);
}
void rec_draw_3d_point(void* user, const double* p, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 27);
    add_doubles(c, 3, p);
    set_style(c, style);
}
void rec_draw_3d_line(void* user, const double* a, const double* b, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 28);
    add_doubles(c, 3, a);
    add_doubles(c, 3, b);
    set_style(c, style);
}
void rec_draw_3d_circle(void* user, const double* centre, const double* normal, double r, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 29);
    add_doubles(c, 3, centre);
    add_doubles(c, 3, normal);
    c.values.push_back(r);
    set_style(c, style);
}
void rec_draw_3d_triangles(void* user, int32_t vertex_count, const double* vertices, int32_t triangle_count, const double* triangles, int32_t flag_count, const int32_t* flags, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 30);
    c.ints.push_back(vertex_count);
    add_doubles(c, vertex_count, vertices);
    c.ints.push_back(triangle_count);
    add_doubles(c, triangle_count, triangles);
    c.ints.push_back(flag_count);
    add_ints(c, flag_count, flags);
    set_style(c, style);
}
void rec_draw_model3d(void* user, const char* model, int32_t count, const double* corners, double depth, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 31);
    c.text = model ? model : "(null)";
    c.ints.push_back(count);
    add_doubles(c, count, corners);
    c.values.push_back(depth);
    set_style(c, style);
}
void rec_draw_compass_hint(void* user, const int32_t* flags, int32_t count, const double* points, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 32);
    c.ints.push_back(flags ? flags[0] : -1);
    c.ints.push_back(count);
    add_doubles(c, count, points);
    set_style(c, style);
}
void rec_draw_ruler_hint(void* user, const int32_t* flags, int32_t count, const double* points, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 33);
    c.ints.push_back(flags ? flags[0] : -1);
    c.ints.push_back(count);
    add_doubles(c, count, points);
    set_style(c, style);
}
void rec_draw_protractor_hint(void* user, const int32_t* flags, int32_t count, const double* points, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 34);
    c.ints.push_back(flags ? flags[0] : -1);
    c.ints.push_back(count);
    add_doubles(c, count, points);
    set_style(c, style);
}
void rec_draw_instrument_hint(void* user, const int32_t* flags, int32_t count, const double* points, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 35);
    c.ints.push_back(flags ? flags[0] : -1);
    c.ints.push_back(count);
    add_doubles(c, count, points);
    set_style(c, style);
}
void rec_draw_dispenser_hint(void* user, double x, double y, double w, double h, const DrawStyle* style, int32_t box)
{
    RecordedCall& c = begin_call(user, 36);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
    c.ints.push_back(box);
}
void rec_draw_cursor(void* user, double x, double y, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 37);
    c.values.push_back(x);
    c.values.push_back(y);
    set_style(c, style);
}
void rec_clip_rect_begin(void* user, double x, double y, double w, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 38);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
}
void rec_clip_rect_inner(void* user, double x, double y, double w, double h, const DrawStyle* style)
{
    RecordedCall& c = begin_call(user, 39);
    c.values.push_back(x);
    c.values.push_back(y);
    c.values.push_back(w);
    c.values.push_back(h);
    set_style(c, style);
}

// The kernel side of slot 0 hands the hint record itself.
void rec_figure_tooltip(void* user, const HoverHint* hint, double x, double y)
{
    RecordedCall& c = begin_call(user, 0);
    c.text = hint && hint->key ? hint->key : "(null)";
    c.values.push_back(x);
    c.values.push_back(y);
}

const FigDrawEntry kRecorders[DRAW_SLOT_COUNT] = {
    reinterpret_cast<FigDrawEntry>(&rec_draw_tooltip),
    reinterpret_cast<FigDrawEntry>(&rec_draw_highlight_rect),
    reinterpret_cast<FigDrawEntry>(&rec_draw_point),
    reinterpret_cast<FigDrawEntry>(&rec_draw_segment),
    reinterpret_cast<FigDrawEntry>(&rec_draw_arrow_segment),
    reinterpret_cast<FigDrawEntry>(&rec_draw_dashed_segment),
    reinterpret_cast<FigDrawEntry>(&rec_draw_wavy_segment),
    reinterpret_cast<FigDrawEntry>(&rec_draw_polyline),
    reinterpret_cast<FigDrawEntry>(&rec_draw_triangles),
    reinterpret_cast<FigDrawEntry>(&rec_draw_circle),
    reinterpret_cast<FigDrawEntry>(&rec_draw_disc),
    reinterpret_cast<FigDrawEntry>(&rec_draw_text),
    reinterpret_cast<FigDrawEntry>(&rec_draw_rect_halo),
    reinterpret_cast<FigDrawEntry>(&rec_draw_button),
    reinterpret_cast<FigDrawEntry>(&rec_button_image),
    reinterpret_cast<FigDrawEntry>(&rec_draw_image),
    reinterpret_cast<FigDrawEntry>(&rec_draw_hint),
    reinterpret_cast<FigDrawEntry>(&rec_draw_calculator),
    reinterpret_cast<FigDrawEntry>(&rec_draw_slider),
    reinterpret_cast<FigDrawEntry>(&rec_draw_mcq_text),
    reinterpret_cast<FigDrawEntry>(&rec_draw_mcq_frame),
    reinterpret_cast<FigDrawEntry>(&rec_draw_table),
    reinterpret_cast<FigDrawEntry>(&rec_draw_chart),
    reinterpret_cast<FigDrawEntry>(&rec_draw_text_note),
    reinterpret_cast<FigDrawEntry>(&rec_draw_cylinder),
    reinterpret_cast<FigDrawEntry>(&rec_draw_cone),
    reinterpret_cast<FigDrawEntry>(&rec_draw_sphere),
    reinterpret_cast<FigDrawEntry>(&rec_draw_3d_point),
    reinterpret_cast<FigDrawEntry>(&rec_draw_3d_line),
    reinterpret_cast<FigDrawEntry>(&rec_draw_3d_circle),
    reinterpret_cast<FigDrawEntry>(&rec_draw_3d_triangles),
    reinterpret_cast<FigDrawEntry>(&rec_draw_model3d),
    reinterpret_cast<FigDrawEntry>(&rec_draw_compass_hint),
    reinterpret_cast<FigDrawEntry>(&rec_draw_ruler_hint),
    reinterpret_cast<FigDrawEntry>(&rec_draw_protractor_hint),
    reinterpret_cast<FigDrawEntry>(&rec_draw_instrument_hint),
    reinterpret_cast<FigDrawEntry>(&rec_draw_dispenser_hint),
    reinterpret_cast<FigDrawEntry>(&rec_draw_cursor),
    reinterpret_cast<FigDrawEntry>(&rec_clip_rect_begin),
    reinterpret_cast<FigDrawEntry>(&rec_clip_rect_inner),
};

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
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "inf" : "-inf";
        return;
    }
    const long long thousandths = std::llround(v * 1000.0);
    if (thousandths < 0)
        out += "-";
    const unsigned long long magnitude =
        thousandths < 0 ? 0ull - static_cast<unsigned long long>(thousandths) : static_cast<unsigned long long>(thousandths);
    out += std::to_string(magnitude / 1000);
    out += ".";
    const std::string fraction = std::to_string(magnitude % 1000);
    out += std::string(3 - fraction.size(), '0') + fraction;
}

}  // namespace

const char* recording_slot_name(int32_t slot)
{
    return slot >= 0 && slot < DRAW_SLOT_COUNT ? kSlotNames[slot] : "?";
}

void RecordingHost::host_table(FigDrawEntry* out, uint64_t missing) const
{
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
    if (!((missing >> DRAW_TOOLTIP) & 1u))
        fig_set_draw_entry(fig, DRAW_TOOLTIP, reinterpret_cast<FigDrawEntry>(&rec_figure_tooltip));
    fig->draw_table.user_data = this;
}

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
        if (s.depth_offset != 0.0) {
            out += " depth ";
            append_number(out, s.depth_offset);
        }
        if (s.has_frame) {
            out += " frame";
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
    for (const RecordedCall& c : calls) {
        out += format(c, with_pass);
        out += "\n";
    }
    return out;
}

std::vector<const RecordedCall*> RecordingHost::of_slot(int32_t slot) const
{
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : calls)
        if (c.slot == slot)
            out.push_back(&c);
    return out;
}
