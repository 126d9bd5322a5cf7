// The text under which a value is stored and compared (tokens dropped into
// containers compare their values as these texts): the value in the figure
// text's number form with its unit and its π marks.
#pragma once

struct FigObject;

// A new text in *out (null when the object stores no value, which is still
// a success): a text's markup, an expression's text, a fraction's
// "numerator/denominator" with ",PI_num" and ",PI_den" for π terms, a
// number's value with "," and its unit ("90,deg") and ",PI" for a π
// multiple. 1; 0 with *out null for a missing argument, a fraction whose
// terms are not single-parent labels, or no memory.
int obj_value_storage_text(FigObject* obj, char** out);
