// Labels whose markup is rebuilt from the numbers they show: a point's
// coordinates, a line's or a circle's equation, or a plain row of values.
// Each number stands as a REF element whose value the text references
// refresh; the composers choose the letters, the signs, "=" or "≈", and
// which coefficients of 0, 1 or −1 are left out.
//
// Every composer answers a new markup string (mem_free), inside the
// opening markup of the face, style words and size and, when a face is
// given, its closing markup; null when memory runs out.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// Value kinds of the numbers handed to the composers.
enum EquationValueKind : int32_t {
    EQUATION_VALUE_NUMBER = 0,
    EQUATION_VALUE_INFINITE = 1,
    EQUATION_VALUE_UNDEFINED = 2,
};

// One `<REF ref="N">-</REF>` per slot, nothing between them.
char* rtf_make_references_markup(const char* face, int32_t count, const int32_t* slots, const char* style,
                                 double size);
// "(x, y)" from at least two numbers: "###" when either of the first two
// lies beyond ±10,000,000; only the font elements for fewer than two. The
// list separator keeps its spaces as small spaces (left out without a
// face) and turns into ";" where a value's own text holds it; a value not
// shown exactly gets "≈".
char* rtf_make_coordinates_markup(const double* values, const int32_t* decimals, int32_t count,
                                  const int32_t* slots, const char* face, const char* style, double size);
// " y = m x + p " from exactly two numbers (slope, then constant): "?" for
// an undefined constant, "###" beyond ±10,000,000; " x = c " for a
// vertical line (a slope of kind infinite).
char* rtf_make_line_equation_markup(const double* values, const char* style, int32_t count,
                                    const int32_t* slots, const int32_t* decimals, const int32_t* kinds,
                                    const char* face, double size);
// " x² + y² + a x + b y + c = 0 " from exactly three numbers: "?" when any
// is not a number, "###" beyond ±10,000,000.
char* rtf_make_circle_equation_markup(const char* face, const char* style, int32_t count, const int32_t* slots,
                                      const double* values, const int32_t* decimals, const int32_t* kinds,
                                      double size);

// A small space: the font closed, one space in the face at two thirds of
// the size, and the face opened again at the full size (style tags opened
// before stay open). Nothing without a face. 1, or 0 for a null out or no
// memory.
int rtf_append_small_space(const char* face, double size, char** out);
// "<I>", the letter, "</I>": 1, or 0 for a null out or no memory.
int rtf_append_italic(const char* letter, char** out);

// A label of exactly two numbers, the x and then the y coordinate of a
// point; of the two coefficients of a line's equation; of the three of a
// circle's.
bool obj_label_is_coordinates(FigObject* label);
bool obj_label_is_line_equation(FigObject* label);
bool obj_label_is_circle_equation(FigObject* label);

// Rebuilds the markup of a text from the numbers it references, in the
// figure's default font (Times New Roman for equations) or in the text's
// own, and sets its size to 0 × 1 so that the next layout measures it. 1;
// 0 for a non-text, a text without references or no memory.
int txt_rebuild_references(Figure* fig, FigObject* label, int use_default_font);
