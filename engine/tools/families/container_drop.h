// Which containers take a dropped token. A token is a free point whose
// property "class" lists its class names; a container's own properties
// "accept" and "limit" list the classes it takes and how many of each.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// True for a free point that carries a non-empty property list; false
// otherwise and for null.
bool obj_is_token(FigObject* obj, Figure* fig);
// Counts the tokens held by the container whose "class" lists the class
// exactly. True with the count; false with 0 for an object that is not a
// container, a missing argument, or contents that cannot be read.
bool container_count_class_tokens(FigObject* container, const char* class_name, int32_t* out_count);
// True when the container takes the token: both are what they claim and
// differ, the container is not closed, a class of the token is accepted
// ("*" takes any), and no "limit" entry class[n] is reached ("*" limits the
// total). An entry whose n is not a whole number in the 32-bit range is
// ignored like a malformed one.
bool container_accepts_token(Figure* fig, FigObject* token, FigObject* container);
