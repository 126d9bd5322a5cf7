// What the sequence player asks of one recorded input before replaying it:
// whether it is already done, whether it needs the pointer to travel,
// which inputs stand in for it, which object a calculator variable key
// names, and the first stage read with the state of its live objects.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct ObjectList;
struct StepRecord;

// 3 for "bool", 5 for "pi", else 0 (also for null).
int32_t seq_type_text_kind(const char* text);
// True when the input needs no replay: type 0; a calculator move with the
// calculator within 0.001 of (x, y); a rotation whose object already has
// the angle; an object value already held with its value kind (a fraction
// value on a bound object); a multiple-choice check out of range or
// already in its state; "NUM"/"ALG" in that mode. target (may be null)
// stands for the input's object; with lookup clear only target is used.
// False for null arguments and anything else.
bool seq_input_satisfied(Figure* fig, const StepRecord* input, FigObject* target, int lookup);
// True for inputs applied without pointer travel: destroy, text,
// multiple-choice check, calculator key; a move on empty space (number 0,
// calc clear); an object value on an object that is not a slider. False
// for a null figure.
bool seq_input_in_place(Figure* fig, int32_t type, int32_t number, uint8_t calc);
// True for inputs ready at once, without the hover wait: click, destroy,
// multiple-choice check, calculator keys but "VAR_" keys.
bool seq_input_is_click(Figure* fig, int32_t type, const char* key);
// Fills the sub-inputs of the player for the input when it has none:
// object values of the members of a fraction, the key presses that turn
// the calculator's text into the recorded expression. 1 when the
// sub-inputs stand (possibly none); 0 for null arguments or no memory
// (those derived so far stay).
int seq_derive_inputs(Figure* fig, const StepRecord* input);
// For "VAR_n", the object of the n-th calculator variable of the current
// recorded input becomes the player's target; two following sub-inputs
// "FRAC" and another "VAR_" over the labels of one fraction's terms are
// dropped and the fraction is the target. True when resolved; false for
// another key, n = 0, n past the input's variables, or no such object.
bool seq_resolve_var_key(Figure* fig, const char* key);
// The first stage's objects read into a new list, each mapped live
// object's kind data and mask, ghost and template states copied in. Null
// when the text cannot be read, an object has no serial, or a mapped live
// object has another kind than the object of its serial (nothing of the
// list is left then).
ObjectList* seq_read_first_step(Figure* fig);
// Zeroes the record and, for a number-like object whose value can be
// read, fills an object value input: number value = the value, number
// type "bool" for a boolean and "pi" for a multiple of pi (owned copies),
// object = the number. 1 when filled; 0 for a null argument, another
// object or no memory (the record then zero).
int seq_number_input(StepRecord* out, FigObject* number);
