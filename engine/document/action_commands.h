// The object commands of action scripts that the engine runs itself:
// showing, hiding and fading, animating, locking, freezing and resetting
// timers, firing other buttons, moving objects, giving them values,
// resetting, incrementing and pulsing them, and setting or emptying
// containers. Any other command is left to the document's queue of action
// requests.
#pragma once

#include <cstdint>

#include "kernel/number_value.h"

struct Figure;
struct FigObject;

// The command's id, 1 to 23; 0 for a null name or one outside the table.
int32_t act_command_id(const char* name);

// Runs one (event, command, arguments) entry of a script. *handled becomes
// 1, then 0 when the command is not one of the table's (nothing else
// happens then). Lists that do not meet a command's needs make it do
// nothing. Afterwards the figure's hooks are told, in this order: tokens
// deleted (changed_other), objects changed (changed), objects moved
// (objects_changed_after_build). 1 after running; 0 for a missing figure,
// event, command or handled flag.
int act_execute_command(const char* args, const char* command, Figure* fig, const char* event, int* handled);

// The object named by "@" and an integer (decimal, 0x hexadecimal or octal
// with a leading 0), or null.
FigObject* act_find_value_source(const char* text, Figure* fig);
// The value and display text of a value text: from the source object when
// one is given (a number's value, an expression's or text's text), else
// read from the text: a number, then after a "," either "PI" (a multiple of
// π) or the unit text of the figure text ("deg", "rad", "bool", "cm[n]",
// "sec[n]", "inf", "ind"). The record stays zeroed and indeterminate when
// no number reads. 1 with a heap display text; 0 for a missing argument or
// no memory.
int act_read_value(FigObject* source, const char* text, NumberValue* value, char** display);
// "a/b" with both sides numbers: 1 with them and the π marks ("PI_num",
// "PI_den" anywhere in the text); 0 otherwise.
int act_parse_fraction(const char* text, double* numerator, double* denominator, int* numerator_pi,
                       int* denominator_pi);
