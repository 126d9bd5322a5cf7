// Replayed values and texts whose object the recording had made but the
// replay has not yet: the input itself makes it, shaped after the object
// of the stage text it stands for.
#pragma once

struct Figure;
struct FigObject;
struct StepRecord;

// An object value (7) on an object only in the stage text: a new number
// with its label showing the input's value, the label where the stage's
// label stood; with the fraction flag, two new numbers from the value and
// the denominator value, each with its type, made into a fraction. 1 when
// made; 0 for null arguments, another type, a non-finite value or a part
// that cannot be made (nothing new is left then).
int seq_create_value_object(Figure* fig, FigObject* parsed, const StepRecord* input);
// A text (10) on a text only in the stage text: a free text, or a label of
// the live number or expression bound to the stage text's parent (for an
// expression that is not live yet, a new one of its text), with the stage
// text's position and size and the input's text as content. 1 when made;
// 0 for null arguments, another type, no text, a kind of text it cannot
// make or a part that cannot be made (nothing new is left then).
int seq_create_text_object(Figure* fig, FigObject* parsed, const StepRecord* input);
