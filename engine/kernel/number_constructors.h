// Find-or-create constructors of numbers: free and symbolic numbers, and the
// built numbers that measure their parents. Measures of one object (87-103,
// 107-111) return the equal number that exists unless the list keeps
// duplicates; results, conditions and copies (104-106, 112) are always new.
// The list owns every result; none (null) means the parents do not fit, an
// argument is missing, or a step after the allocation failed (and then the
// list is as it was).
#pragma once

#include <cstdint>

struct FigObject;
struct ObjectList;

// A free number (30) with the value and 7 decimals; none for a non-finite value.
FigObject* obj_create_freenumber(ObjectList* list, double value);
// A symbolic number (31) with 0 decimals, under the source name when one is
// given (null or empty: none).
FigObject* obj_create_freesymbolicnumber(ObjectList* list, const char* source);

// The family worker: a built number of the subtype over the parents, found
// among the first parent's dependents when search is 1 and the subtype
// searches. Decimals: 1, but 0 for counters (103), 2 for expression results
// (104) and 0 for calculator and condition results (105, 106); a copy (112)
// takes them from the caller.
FigObject* obj_create_built_number(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                   int32_t subtype);

// Measures of one or a few objects; each searches.
FigObject* obj_create_nb_xcoord(ObjectList* list, FigObject* point);
FigObject* obj_create_nb_ycoord(ObjectList* list, FigObject* point);
FigObject* obj_create_nb_aparam_line(ObjectList* list, FigObject* line);
FigObject* obj_create_nb_bparam_line(ObjectList* list, FigObject* line);
FigObject* obj_create_nb_aparam_circle(ObjectList* list, FigObject* circle);
FigObject* obj_create_nb_bparam_circle(ObjectList* list, FigObject* circle);
FigObject* obj_create_nb_cparam_circle(ObjectList* list, FigObject* circle);
// The distance between the two in either order: a point and a point, a full
// line or a full circle.
FigObject* obj_create_nb_distance(ObjectList* list, FigObject* a, FigObject* b);
FigObject* obj_create_nb_length(ObjectList* list, FigObject* x);
FigObject* obj_create_nb_area(ObjectList* list, FigObject* x);
FigObject* obj_create_nb_volume(ObjectList* list, FigObject* x);
FigObject* obj_create_nb_slope(ObjectList* list, FigObject* line);
// The angle at the vertex; ABC and CBA are two numbers.
FigObject* obj_create_nb_angle_3pts(ObjectList* list, FigObject* a, FigObject* vertex, FigObject* c);
FigObject* obj_create_nb_angle_arc(ObjectList* list, FigObject* arc);
FigObject* obj_create_nb_angle_anglemark(ObjectList* list, FigObject* mark);
FigObject* obj_create_nb_angle_circlesector(ObjectList* list, FigObject* sector);
// How many of the count points lie in the region; none for a count below 1
// or a missing array.
FigObject* obj_create_nb_incounter(ObjectList* list, FigObject* region, int32_t count, FigObject* const* points);
FigObject* obj_create_nb_not(ObjectList* list, FigObject* boolean);
FigObject* obj_create_nb_cardinal(ObjectList* list, FigObject* holder);
FigObject* obj_create_nb_mcq_result(ObjectList* list, FigObject* question);
FigObject* obj_create_nb_slider_value(ObjectList* list, FigObject* slider);
FigObject* obj_create_nb_container_property(ObjectList* list, FigObject* container, FigObject* expression);

// Results that never search.
// The value of the expression over one number per variable; the array is
// null exactly when the count is 0, else none.
FigObject* obj_create_nb_expression_result(ObjectList* list, FigObject* expression, int32_t count,
                                           FigObject* const* numbers);
// The value of the formula over the numbers (null array exactly for a count
// of 0); none when the formula cannot be stored.
FigObject* obj_create_nb_calculator_result(ObjectList* list, int32_t count, FigObject* const* numbers,
                                           const char* formula);
// The comparison or logical operation named by the word ("eq", "lt", "and"…).
FigObject* obj_create_nb_condition_result(ObjectList* list, FigObject* a, FigObject* b, const char* word);
// A copy of a number or number text zone, showing the decimals of its
// source (7 when the source has none).
FigObject* obj_create_nb_copy(ObjectList* list, FigObject* source);
