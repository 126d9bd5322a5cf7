// Names gathered over a figure's objects for the host's choosers: the token
// classes and the object property names in use.
#pragma once

struct ObjectList;

// The "class" values of all tokens joined with ","; *out null when there is
// none. 1; 0 for a missing argument or when memory runs out (*out null
// when given).
int fig_collect_token_classes(ObjectList* list, char** out);
// The property names of all objects with properties joined with ",",
// duplicates kept; *out null when there is none. 1; 0 for a missing
// argument or when memory runs out (*out null when given).
int fig_collect_property_names(ObjectList* list, char** out);
