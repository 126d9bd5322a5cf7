// The parameter list that any object may carry: name="value" pairs, kept
// parsed as the object's KeyValueList.
#pragma once

#include <cstdint>

struct FigObject;

// A new copy of the object's parameter text in *out (the caller frees it
// with mem_free); 1 with *out null when the object has no list or an empty
// one. 0 with *out null for a missing object or out, or when the copy fails.
int obj_get_params_text(const FigObject* obj, char** out);
// Sets the object's parameter list from a name="value" text. An empty or
// null text removes the list and gives 1; otherwise the list is created when
// missing and the text parsed into it, 1. A parse that fails (no memory)
// removes the list and gives 0; a null object gives 0.
int obj_set_params(const char* text, FigObject* obj);
// 1 with the integer value of "class" in the object's list when present
// and not 0; otherwise 0 with value 0 (also for a missing argument).
int obj_get_params_class(const FigObject* obj, int32_t* out_value);
