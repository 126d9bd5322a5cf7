// The kernel's entries to containers' properties and tokens: they check
// their arguments, bring the objects up to date where membership needs
// current places, call the container module and mark the container changed.
#pragma once

#include <cstdint>

struct FigObject;

// 1 when the object is a container whose property list has an entry.
int obj_container_has_params(FigObject* container);
// 1 with a new copy of the property text in *out (null without a list);
// 0 with null for other kinds or a missing out.
int obj_get_container_params(FigObject* container, char** out);
// Parses the text into the property list (an empty text removes it): 1; 0
// for other kinds or a failed parse.
int obj_set_container_params(FigObject* container, const char* text);
// 1 with the integer value of the name when present and not 0; otherwise 0
// with value 0 (also for an empty name or other kinds).
int obj_get_container_param(FigObject* container, const char* name, int32_t* out_value);
// The container that holds the object; null when none.
FigObject* obj_get_holding_container(FigObject* obj);
// The number of tokens; 0 for other kinds.
int32_t obj_container_content_count(FigObject* container);
// 1 with a new copy of the token array (the caller frees it) and its count;
// 1 with null and 0 without tokens; 0 with null and 0 for other kinds or
// no memory.
int obj_get_container_contents(FigObject* container, FigObject*** out_array, int32_t* out_count);
// Brings both up to date, puts the token in (it leaves any other container)
// and marks the container changed whatever the outcome: the attach's
// answer (0 also for a token that would hold its own container); 0 for a
// missing argument.
int obj_container_add(FigObject* container, FigObject* token);
// Brings both up to date, takes the token out and marks the container
// changed whatever the outcome: the detach's answer; 0 for a missing
// argument.
int obj_container_remove(FigObject* token, FigObject* container);
