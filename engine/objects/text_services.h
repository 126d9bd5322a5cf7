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
