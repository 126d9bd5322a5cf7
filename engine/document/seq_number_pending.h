// The object value input that sets a number-like object to what it holds
// now (the least form the recorder needs until playback brings its own).
#pragma once

struct FigObject;
struct StepRecord;

// Zeroes the record and, for a number-like object whose value can be
// read, fills an object value input: number value = the value, number
// type "bool" for a boolean and "pi" for a multiple of pi (owned copies),
// object = the number. 1 when filled; 0 for a null argument, another
// object or no memory (the record then zero).
int seq_number_input(StepRecord* out, FigObject* number);
