// How two constructions of one kind compare their parents when the
// constructors look for an equal existing object, and how constructors with
// a variable number of parents assemble them.
#pragma once

#include <cstdint>

struct FigObject;

// 1 when the parents of such a construction are compared position by
// position, 0 when they are compared as a multiset.
int obj_build_parents_ordered(const char* operator_text, int32_t kind, int32_t subtype);
// 1 when the candidate's parents match the requested ones; 0 for a missing
// array or a count of 0 or less.
int obj_parents_match(int ordered, int32_t count, FigObject* const* candidate, FigObject* const* requested);
// Whether a condition operator gives the same result with its operands swapped.
bool obj_condition_operator_is_symmetric(const char* operator_text);

// The heads followed by the count others, in one new array that the caller
// frees with mem_free; null when a head is missing, the count is negative,
// the others are missing while the count is above 0, there is nothing to
// join, or memory runs out.
FigObject** obj_join_parents(int32_t head_count, FigObject* const* heads, int32_t count, FigObject* const* rest);
