// Names gathered over a figure's objects for the host's choosers: the token
// classes and the object property names in use.
//
// Tokens and object properties are not read from objects yet, so both
// lists are empty for now.
#pragma once

struct ObjectList;

// The "class" values of all tokens joined with ","; *out null when there is
// none (always, for now). 1; 0 for a missing argument (*out null when
// given).
int fig_collect_token_classes(ObjectList* list, char** out);
// The property names of all objects with properties joined with ",",
// duplicates kept; *out null when there is none (always, for now). 1; 0
// for a missing argument (*out null when given).
int fig_collect_property_names(ObjectList* list, char** out);
