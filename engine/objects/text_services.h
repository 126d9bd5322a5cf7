// Services of the text module that the kernel and the figure's default
// host services call.
#pragma once

#include "kernel/number_value.h"

struct Figure;
struct FigObject;

int txt_get_text(Figure* fig, char** out, FigObject* obj, int flag);
int txt_get_plain_text(FigObject* obj, char** out, Figure* fig);
int txt_get_stored_text(Figure* fig, FigObject* obj, char** out);
int txt_set_plain_text(Figure* fig, const char* plain, FigObject* obj);
int txt_get_font_style(FigObject* obj, Figure* fig, char** face, char** style, double* size);
int txt_get_default_font(Figure* fig, char** face, char** style, double* size);
int txt_measure_text(Figure* fig, double* out_w, double* out_h, const char* sample, const char* face,
                     const char* style, double size);
int txt_make_markup(Figure* fig, const char* plain, const char* face, const char* style, double size, char** out);
int txt_markup_is_empty(const char* markup);
int txt_shown_value(Figure* fig, NumberValue* out, FigObject* obj);
bool txt_is_editing(Figure* fig);
int txt_end_edit(Figure* fig);
int txt_apply_edit(Figure* fig);

// The alignment of the text's markup (the code of its newest ALIGN run, 0
// without one) and whether it runs right to left. 1 when the markup reads;
// 0 with both outputs 0 for missing arguments, a non-text or a markup that
// does not read.
int txt_get_alignment(FigObject* text, Figure* fig, int32_t* out_alignment, int32_t* out_right_to_left);
// The size of a text zone's text in its font, through the figure's text
// measurement: the shown number's text when the zone shows one, else its
// markup. The measurement's answer; 0 with both sizes 0 for missing
// arguments or an object that is no text zone.
int fig_measure_text_zone(FigObject* zone, Figure* fig, double* out_width, double* out_height);
// A new free number holding the value, with a label showing it in the
// default font, both adopted by the figure (fig_adopt_new_object) and the
// label referring to the number. 1 with both; 0 with both null for missing
// arguments or when one cannot be made (nothing is left in the figure).
int fig_create_number_with_label(Figure* fig, FigObject** out_number, FigObject** out_label,
                                 const NumberValue* value);
