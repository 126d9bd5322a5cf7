// The frames of the page's interactive objects: fills, halos, grid lines,
// check boxes, the slider's bar, thumb and ticks, the calculator's body,
// keys and display, and the embossed border of text notes. Texts, chart
// bars and slider labels are the host view's own. Each drawer reads the
// widget's layout record (render/render_widgets.h), whose rectangles are
// four corners of which the first and the third are opposite, and draws in
// pass 4 (the flat overlay: page units, y down the screen) only.
#pragma once

#include <GL/gl.h>

#include <cstdint>

struct DrawStyle;
struct QuestionDrawRecord;
struct TableDrawRecord;
struct ChartDrawRecord;
struct SliderDrawRecord;
struct CalculatorDrawRecord;

// The rectangle of four corners as left, top, right, bottom (the first and
// third corners, ordered). 1; 0 for a missing argument.
int gl_widget_rect(const double* corners, double* out);

// The texture of a calculator key by its area name and pressed word; -1 for
// names that draw no key ("RESULT", "EXPRESSION", "RESULT_SYMBOL", "TITLE",
// unknown names, null).
int32_t gl_calculator_key_texture(const char* name, int32_t pressed);
// How far a lit key grows on every side: 0.756 for "CLOSE" and
// "EXPRESSION_DISPLAY_MODE", else 1.512.
double gl_calculator_key_growth(const char* name);

// The tick marks of a slider in window pixels, the first and last at the
// whole-pixel positions along0 and along1 along the bar: the number of
// quads the marks take. 0 for fewer than two steps; 1 when the marks would
// lie less than a pixel apart (they would fill the band they span, so the
// band is one quad); else the step count, which is then at most the band's
// length in pixels plus one.
int32_t gl_slider_tick_count(int32_t steps, double along0, double along1);
// The quad of one of those (index below gl_slider_tick_count) into out:
// along start and end, across start and end; a mark spans half_pixels
// either side of its position, or one pixel for 0. 1; 0 for an index out
// of range or a null output.
int gl_slider_tick_quad(int32_t index, int32_t steps, double along0, double along1, double across0, double across1,
                        double half_pixels, double* out);

// Slot 20 and the host's question-text drawer: fill, halo, check boxes.
void gl_draw_question_frame(const QuestionDrawRecord* record, const DrawStyle* style, const GLuint* textures);
// Slot 21, call 0 (fill and cell shading) then call 1 (grid lines, the
// current cell's outline, the halo).
void gl_draw_table_frame(const TableDrawRecord* record, int32_t call, const DrawStyle* style,
                         const GLuint* textures);
void gl_draw_chart_frame(const ChartDrawRecord* record, const DrawStyle* style, const GLuint* textures);
// The slider's halo and fill over the rectangle (left, top, width, height).
void gl_draw_slider_frame(double x, double y, double w, double h, const DrawStyle* style, const GLuint* textures);
// The ticks along the bar in the colour (its alpha scaled by the style's),
// spanning the fractions start to start + length of the widget across the
// bar. Leaves texturing on for the host's following drawings.
void gl_draw_slider_ticks(const SliderDrawRecord* record, const double* colour, double start, double length,
                          double half_thickness, const DrawStyle* style);
void gl_draw_slider_parts(const SliderDrawRecord* record, const DrawStyle* style, const GLuint* textures);
void gl_draw_calculator_face(const CalculatorDrawRecord* record, const DrawStyle* style, const GLuint* textures);
// The embossed border straddling the rectangle (x, y − h)–(x + w, y).
void gl_draw_note_frame(double x, double y, double w, double h, const DrawStyle* style);
// Dims the bands around a sequence overlay (each four integers: top, left,
// bottom, right in view pixels) with black of alpha 0.1. Nothing for null.
void gl_dim_overlay_bands(int32_t count, const int32_t* bands);
