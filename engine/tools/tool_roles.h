// The role lists of a construction in progress (candidate, inputs,
// companions, previews, macro lists) as the engine moves objects between
// them, and the small object tests its filters share.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ToolRecord;

// Makes obj the candidate: the same candidate changes nothing; otherwise
// the previous one is released, obj gains a hold when new (or already
// provisional) and the object-held callback runs when its count becomes 1.
// Null only releases the candidate. 1; 0 for a missing record.
int tool_set_candidate(ToolRecord* record, FigObject* obj, int is_new);
// Appends to the previews with the same hold rule: 1; 0 for a missing
// argument or when the list cannot grow.
int tool_add_preview(FigObject* obj, ToolRecord* record, int is_new);
// Appends to roles 1 to 3 (0 sets the candidate) with the hold rule: 1; 0
// for a missing argument, another role or a list that cannot grow.
int tool_push_role(ToolRecord* record, int32_t role, FigObject* obj, int is_new);
// Moves the candidate to the end of role 1, 3, 4 or 5 keeping its hold
// count: 1; 0 without a candidate, for another role or when the list
// cannot grow (the candidate stays then).
int tool_accept_candidate(ToolRecord* record, int32_t role);
// Takes the last object of roles 1 to 5, or the candidate (role 0). Unless
// the role is 2, companions that are parents of it leave role 2 too (when
// releasing, only those with no other dependent). Released objects lose a
// hold (deleted at 0); kept ones become permanent. 1; 0 when the role is
// empty or unknown, or for a missing record.
int tool_pop_role(ToolRecord* record, int32_t role, int release);
// True when the role holds the object; false for null arguments.
bool tool_role_contains(ToolRecord* record, int32_t role, FigObject* obj);
// Pops the role (0 to 3) until empty: 1; 0 for a missing record or role.
int tool_clear_role(int32_t role, ToolRecord* record, int release);
// Takes the object out of the role as tool_pop_role does: 1; 0 when absent.
int tool_remove_from_role(ToolRecord* record, FigObject* obj, int32_t role, int release);
// Moves the objects for which last answers true to the end of the array,
// keeping the order within both groups. Nothing for a missing argument.
void tool_candidates_last(int32_t count, FigObject** items, bool (*last)(const FigObject*));
// True when the object's hold count is above 0; false for null.
bool tool_object_is_held(FigObject* obj);

// Line data with the segment shape; false for null.
bool obj_is_segment_shaped(FigObject* obj);
// A number whose value is defined and not indeterminate; false for null.
bool obj_number_is_determinate(FigObject* obj);
// The kind code; -1 for null.
int32_t obj_kind_or_none(FigObject* obj);
// The object's point lies at most d (d > 0) from the point; false for a
// missing argument, an undefined point or d <= 0.
bool obj_within_distance(FigObject* obj, const Vec2* point, double d);
