// The objects a choose tool picks for a command of an action script: the
// tool's filter, the marks made from the command's argument text when the
// tool is activated, and the argument text written back from the marks when
// the choice is validated.
//
// A chosen object carries the valued mark (STATE_VALUED). Under the
// valuable choose tool it also carries the value it is to take: an object
// that gives it (obj_action_value_source) or a value text, raw and as shown.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// Whether the figure's current choose tool accepts the object.
typedef bool (*ChooseFilter)(Figure* fig, FigObject* obj);

// The filter of the figure's current tool (the plain choose tool's for
// tools outside the choose family): 1 and *out; 0 with *out null for a
// null figure or output.
int act_choose_filter(ChooseFilter* out, Figure* fig);

// Clears every valued mark, then marks the objects the argument text names
// ("$id" references) that the current tool's filter accepts. When the text
// has one string per reference, each string gives its object's value: "@id"
// makes that object the value source (a source that does not exist stops
// the marking of the objects after it), any other string becomes the raw
// value text with its display form ("True"/"False" for a boolean of a
// number, "π" forms for multiples of π, else the string itself). An empty
// or null text only clears. 1; 0 for a null figure or a figure without
// objects.
int act_mark_chosen_objects(const char* text, Figure* fig);

// The argument text of the marked objects the current tool's filter
// accepts, in creation order: their "$id" references, each object given an
// identifier when it has none; under the movable choose tool followed by
// each object's place in quotes, under the valuable choose tool by each
// value ("@id" of its source, or its quoted display text; objects without
// a value are left out). 1 with a heap text (mem_free) or with null when no
// object is marked; 0 with null for a missing argument or when an
// identifier cannot be given or memory runs out.
int act_build_chosen_arguments(char** out, Figure* fig);
