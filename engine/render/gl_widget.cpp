#include "render/gl_widget.h"

#include <cmath>
#include <cstring>

#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_pass.h"
#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "render/gl_textures.h"
#include "render/render_widgets.h"

namespace {

const int32_t kOverlayPass = 4;

bool same(const char* a, const char* b)
{
    return a && std::strcmp(a, b) == 0;
}

double widget_alpha(const DrawStyle* style)
{
    return gl_emphasis_alpha(style) * gl_blink_alpha(style);
}

void widget_fill(const double* rect, const DrawStyle* style)
{
    if (!style->filled)
        return;
    const double rgba[4] = {style->fillcolor[0], style->fillcolor[1], style->fillcolor[2],
                            style->fillcolor[3] * widget_alpha(style)};
    gl_fill_rect(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1], rgba);
}

void rect_halo(const double* rect, const DrawStyle* style, const GLuint* textures)
{
    gl_draw_rect_halo(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1], style, textures, 0);
}

void textured_rect(GLuint texture, double x0, double y0, double x1, double y1, double s0, double t0, double s1,
                   double t1)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    gl_textured_quad(x0, y0, x1, y1, s0, t0, s1, t1);
}

// A style whose pen draws the table's thin lines.
DrawStyle line_style(double r, double g, double b, double a)
{
    DrawStyle s{};
    s.pencolor[0] = r;
    s.pencolor[1] = g;
    s.pencolor[2] = b;
    s.pencolor[3] = a;
    s.pensize = 1;
    return s;
}

bool overlay_pass(void)
{
    return gl_get_render_pass() == kOverlayPass;
}

const NamedArea* find_area(const NamedArea* areas, int32_t count, const char* name)
{
    for (int32_t i = 0; i < count; ++i)
        if (same(areas[i].name, name))
            return &areas[i];
    return nullptr;
}

struct KeyRow {
    const char* name;
    int32_t up, down;
};

const KeyRow kKeys[] = {
    {"(", 34, 40},     {")", 34, 40},    {"*", 34, 40},      {"+", 34, 40},
    {"-", 34, 40},     {".", 33, 39},    {"/", 34, 40},      {"0", 33, 39},
    {"1", 33, 39},     {"2", 33, 39},    {"3", 33, 39},      {"4", 33, 39},
    {"5", 33, 39},     {"6", 33, 39},    {"7", 33, 39},      {"8", 33, 39},
    {"9", 33, 39},     {"CLEAR", 32, 38}, {"CLOSE", 50, 50}, {"COS", 34, 40},
    {"DELETE", 32, 38}, {"EXPRESSION_DISPLAY_MODE", 47, 46}, {"INVERT_FUNCS", 37, 43},
    {"PI", 33, 39},    {"PRECISION_MINUS", 52, 53}, {"PRECISION_PLUS", 52, 53}, {"SIN", 34, 40},
    {"SQRT", 34, 40},  {"TAN", 34, 40},  {"^", 34, 40},
};

}  // namespace

int gl_widget_rect(const double* corners, double* out)
{
    if (!corners || !out)
        return 0;
    out[0] = std::fmin(corners[0], corners[4]);
    out[1] = std::fmin(corners[1], corners[5]);
    out[2] = std::fmax(corners[0], corners[4]);
    out[3] = std::fmax(corners[1], corners[5]);
    return 1;
}

int32_t gl_calculator_key_texture(const char* name, int32_t pressed)
{
    if (!name)
        return -1;
    for (const KeyRow& k : kKeys)
        if (std::strcmp(k.name, name) == 0)
            return pressed ? k.down : k.up;
    return -1;
}

double gl_calculator_key_growth(const char* name)
{
    return (same(name, "CLOSE") || same(name, "EXPRESSION_DISPLAY_MODE")) ? 0.756 : 1.512;
}

int32_t gl_slider_tick_count(int32_t steps, double along0, double along1)
{
    if (steps < 2)
        return 0;
    return static_cast<double>(steps - 1) > std::fabs(along1 - along0) ? 1 : steps;
}

int gl_slider_tick_quad(int32_t index, int32_t steps, double along0, double along1, double across0, double across1,
                        double half_pixels, double* out)
{
    const int32_t count = gl_slider_tick_count(steps, along0, along1);
    if (!out || index < 0 || index >= count)
        return 0;
    const double lo = half_pixels > 0 ? half_pixels : 0, hi = half_pixels > 0 ? half_pixels : 1;
    double a = 0, b = 0;
    if (count == 1) {
        a = std::fmin(along0, along1);
        b = std::fmax(along0, along1);
    } else {
        a = b = std::floor(along0 + (along1 - along0) * index / (count - 1));
    }
    out[0] = a - lo;
    out[1] = b + hi;
    out[2] = across0;
    out[3] = across1;
    return 1;
}

void gl_draw_question_frame(const QuestionDrawRecord* record, const DrawStyle* style, const GLuint* textures)
{
    double rect[4];
    if (!record || !style || !textures || !overlay_pass() || !gl_widget_rect(record->frame, rect))
        return;
    widget_fill(rect, style);
    if (style->flags != 0)
        rect_halo(rect, style, textures);
    const double alpha = widget_alpha(style);
    glEnable(GL_TEXTURE_2D);
    glColor4d(1, 1, 1, alpha);
    for (int32_t i = 0; record->areas && i < record->area_count; ++i) {
        const QuestionDrawArea& a = record->areas[i];
        if (!same(a.name, "RESPONSE_CHECKBOX"))
            continue;
        double box[4];
        gl_widget_rect(a.corners, box);
        const double grow = a.state ? 1 : 0;
        const int32_t texture = a.round ? (a.checked ? GLTEX_MCQ_RADIO_CHECKED : GLTEX_MCQ_RADIO)
                                        : (a.checked ? GLTEX_MCQ_BOX_CHECKED : GLTEX_MCQ_BOX);
        textured_rect(textures[texture], box[0] - grow, box[1] - grow, box[2] + grow, box[3] + grow, 0, 0, 1, 1);
    }
    glDisable(GL_TEXTURE_2D);
}

void gl_draw_table_frame(const TableDrawRecord* record, int32_t call, const DrawStyle* style,
                         const GLuint* textures)
{
    double table[4];
    if (!record || !style || !textures || !overlay_pass() || !gl_widget_rect(record->frame, table))
        return;
    const bool selected = (style->flags & 0x1u) != 0;
    if (call == 0) {
        widget_fill(table, style);
        const double header[4] = {0.9, 0.9, 0.9, 0.7};
        const double marked[4] = {0.9, 0.9, 1.0, selected ? 0.7 : 0.5};
        const double strong[4] = {0.5, 0.5, 1.0, selected ? 0.7 : 0.5};
        for (int32_t i = 0; record->areas && i < record->area_count; ++i) {
            const TableDrawArea& a = record->areas[i];
            double r[4];
            gl_widget_rect(a.corners, r);
            const double w = r[2] - r[0], h = r[3] - r[1];
            if (same(a.name, "ROW_HEADER") || (same(a.name, "COLUMN_HEADER") && r[0] != table[0]))
                gl_fill_rect(r[0], r[1], w, h, header);
            if (a.selected != 0)
                gl_fill_rect(r[0], r[1], w, h, marked);
            if (a.selected == 2)
                gl_fill_rect(r[0], r[1], w, h, strong);
        }
        return;
    }
    const DrawStyle grid = line_style(0.5, 0.5, 0.5, 0.7);
    for (int32_t i = 0; record->areas && i < record->area_count; ++i) {
        const TableDrawArea& a = record->areas[i];
        double r[4];
        gl_widget_rect(a.corners, r);
        if (same(a.name, "ROW_HEADER")) {
            gl_draw_line(table[0], r[1], table[2], r[1], &grid, textures, 0);
            if (r[3] == table[3])
                gl_draw_line(table[0], r[3], table[2], r[3], &grid, textures, 0);
        } else if (same(a.name, "COLUMN_HEADER")) {
            gl_draw_line(r[0], table[1], r[0], table[3], &grid, textures, 0);
            if (r[2] == table[2])
                gl_draw_line(r[2], table[1], r[2], table[3], &grid, textures, 0);
        }
    }
    double cell[4];
    gl_widget_rect(record->selection, cell);
    if (cell[2] > cell[0] && cell[3] > cell[1]) {
        const DrawStyle pen = line_style(0, 0, 0.5, selected ? 0.7 : 0.5);
        const double path[10] = {cell[0], cell[1], cell[2], cell[1], cell[2], cell[3], cell[0], cell[3],
                                 cell[0], cell[1]};
        gl_stroke(0, &pen, 5, path, textures);
    }
    rect_halo(table, style, textures);
}

void gl_draw_chart_frame(const ChartDrawRecord* record, const DrawStyle* style, const GLuint* textures)
{
    double r[4];
    if (!record || !style || !textures || !overlay_pass() || !gl_widget_rect(record->frame, r))
        return;
    widget_fill(r, style);
    gl_draw_line(r[0], r[1], r[2], r[1], style, textures, 0);
    gl_draw_line(r[2], r[1], r[2], r[3], style, textures, 0);
    gl_draw_line(r[2], r[3], r[0], r[3], style, textures, 0);
    gl_draw_line(r[0], r[3], r[0], r[1], style, textures, 0);
    rect_halo(r, style, textures);
}

void gl_draw_slider_frame(double x, double y, double w, double h, const DrawStyle* style, const GLuint* textures)
{
    if (!style || !textures || !overlay_pass())
        return;
    const double rect[4] = {x, y, x + w, y + h};
    if (style->flags != 0)
        rect_halo(rect, style, textures);
    widget_fill(rect, style);
}

void gl_draw_slider_ticks(const SliderDrawRecord* record, const double* colour, double start, double length,
                          double half_thickness, const DrawStyle* style)
{
    if (!record || !colour || !style || !overlay_pass())
        return;
    const NamedArea* bar = find_area(record->areas, record->area_count, "BAR");
    double b[4], widget[4];
    if (!bar || record->steps < 2 || !gl_widget_rect(bar->corners, b) || !gl_widget_rect(record->frame, widget))
        return;
    const bool horizontal = record->horizontal != 0;
    // Both ends of the marks' band to the screen, as whole pixels.
    Vec2 first, last, cross0, cross1;
    const Vec2 page_first{b[0], b[1]}, page_last{horizontal ? b[2] : b[0], horizontal ? b[1] : b[3]};
    const Vec2 page_c0 = horizontal ? Vec2{b[0], widget[1] + start * (widget[3] - widget[1])}
                                    : Vec2{widget[0] + start * (widget[2] - widget[0]), b[1]};
    const Vec2 page_c1 = horizontal ? Vec2{b[0], widget[1] + (start + length) * (widget[3] - widget[1])}
                                    : Vec2{widget[0] + (start + length) * (widget[2] - widget[0]), b[1]};
    if (!gl_page_to_screen(&page_first, &first) || !gl_page_to_screen(&page_last, &last) ||
        !gl_page_to_screen(&page_c0, &cross0) || !gl_page_to_screen(&page_c1, &cross1))
        return;
    const double along0 = std::floor(horizontal ? first.x : first.y), along1 = std::floor(horizontal ? last.x : last.y);
    const double across0 = std::floor(horizontal ? cross0.y : cross0.x);
    const double across1 = std::floor(horizontal ? cross1.y : cross1.x);
    const double half = std::floor(half_thickness * gl_view()->zoom + 0.5);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor4d(colour[0], colour[1], colour[2], colour[3] * widget_alpha(style));
    glBegin(GL_QUADS);
    // Marks less than a pixel apart become one band, so their number is
    // bounded by the band's pixels whatever the step count.
    const int32_t marks = gl_slider_tick_count(record->steps, along0, along1);
    for (int32_t k = 0; k < marks; ++k) {
        double quad[4];
        gl_slider_tick_quad(k, record->steps, along0, along1, across0, across1, half, quad);
        if (horizontal)
            gl_quad_vertices(quad[0], quad[2], quad[1], quad[3]);
        else
            gl_quad_vertices(quad[2], quad[0], quad[3], quad[1]);
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}

void gl_draw_slider_parts(const SliderDrawRecord* record, const DrawStyle* style, const GLuint* textures)
{
    if (!record || !style || !textures || !overlay_pass())
        return;
    const bool horizontal = record->horizontal != 0;
    const double alpha = widget_alpha(style);
    glEnable(GL_TEXTURE_2D);
    const NamedArea* bar = find_area(record->areas, record->area_count, "BAR");
    double r[4];
    if (bar && gl_widget_rect(bar->corners, r)) {
        glColor4d(style->pencolor[0], style->pencolor[1], style->pencolor[2], style->pencolor[3] * alpha);
        if (horizontal)
            textured_rect(textures[GLTEX_BAR_LEFT], r[0], r[1], r[2], r[3], 0, 0, 1, 1);
        else
            textured_rect(textures[GLTEX_BAR_TOP], r[0], r[3], r[2], r[1], 0, 0, 1, 1);
    }
    const NamedArea* thumb = find_area(record->areas, record->area_count, "THUMB");
    if (thumb && gl_widget_rect(thumb->corners, r)) {
        glColor4d(1, 1, 1, alpha);
        const int32_t texture = thumb->state ? (horizontal ? GLTEX_THUMB_HILITED_V : GLTEX_THUMB_HILITED_H)
                                             : (horizontal ? GLTEX_THUMB_V : GLTEX_THUMB_H);
        textured_rect(textures[texture], r[0], r[1], r[2], r[3], 0, 0, 1, 1);
    }
    glDisable(GL_TEXTURE_2D);
}

void gl_draw_calculator_face(const CalculatorDrawRecord* record, const DrawStyle* style, const GLuint* textures)
{
    double body[4];
    if (!record || !style || !textures || !overlay_pass() || !gl_widget_rect(record->frame, body))
        return;
    glEnable(GL_TEXTURE_2D);
    glColor4d(1, 1, 1, 0.9);
    textured_rect(textures[GLTEX_BODY], body[0], body[1], body[2], body[3], 0, 0, 1, 1);
    if (record->area_count <= 0) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    double result[4] = {0, 0, 0, 0}, expression[2] = {0, 0};
    bool have_result = false, have_expression = false, light_result = false;
    glColor4d(1, 1, 1, 1);
    for (int32_t i = 0; i < record->area_count && i < CALCULATOR_MAX_AREAS; ++i) {
        const NamedArea& a = record->areas[i];
        if (!a.name || !a.name[0])
            continue;
        double r[4];
        gl_widget_rect(a.corners, r);
        if (same(a.name, "RESULT")) {
            std::memcpy(result, r, sizeof r);
            have_result = true;
            light_result = a.state == 2;
            continue;
        }
        if (same(a.name, "EXPRESSION")) {
            expression[0] = r[0];
            expression[1] = r[1];
            have_expression = true;
            continue;
        }
        const int32_t texture = gl_calculator_key_texture(a.name, a.checked);
        if (texture < 0)
            continue;
        const double grow = a.state ? gl_calculator_key_growth(a.name) : 0;
        textured_rect(textures[texture], r[0] - grow, r[1] - grow, r[2] + grow, r[3] + grow, 0, 0, 1, 1);
    }
    if (have_result && have_expression) {
        glColor4d(1, 1, 0.8, 0.5);
        textured_rect(textures[GLTEX_NOISE], expression[0], expression[1] - 4.5, result[2], result[3] + 4.5, 0, 0,
                      1, 1);
    }
    glDisable(GL_TEXTURE_2D);
    if (have_result && light_result) {
        const double white[4] = {1, 1, 1, 0.2};
        gl_fill_rect(result[0], result[1], result[2] - result[0], result[3] - result[1], white);
    }
}

void gl_draw_note_frame(double x, double y, double w, double h, const DrawStyle* style)
{
    if (!style || !overlay_pass())
        return;
    const double light[4] = {0.9, 0.9, 0.9, 1}, dark[4] = {0.5, 0.5, 0.5, 1};
    const double top = y - h, right = x + w;
    const double edge_y[8] = {x - 2, y + 2, right + 2, y + 2, right - 2, y - 2, x + 2, y - 2};
    const double edge_right[8] = {right + 2, top - 2, right + 2, y + 2, right - 2, y - 2, right - 2, top + 2};
    const double edge_top[8] = {x - 2, top - 2, right + 2, top - 2, right - 2, top + 2, x + 2, top + 2};
    const double edge_left[8] = {x - 2, top - 2, x - 2, y + 2, x + 2, y - 2, x + 2, top + 2};
    gl_fill_quad(light, edge_y);
    gl_fill_quad(light, edge_right);
    gl_fill_quad(dark, edge_top);
    gl_fill_quad(dark, edge_left);
}

void gl_dim_overlay_bands(int32_t count, const int32_t* bands)
{
    if (!bands)
        return;
    const double black[4] = {0, 0, 0, 0.1};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* b = bands + 4 * i;
        gl_fill_rect(b[1], b[0], b[3] - b[1], b[2] - b[0], black);
    }
}
