// Question groups (kind 88): a multiple-choice question built from text
// objects. The group is a composite whose member 0 is the question text and
// whose members 1 to n are the answer texts (kind 49); it adds one answer
// state per answer member, the answer rule, the check boxes, the layout
// that stacks the answers under the question, and the score.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/composite.h"
#include "kernel/object.h"
#include "objects/mcq_kind.h"

struct FamilyOps;
struct FigObject;
struct ObjectList;

// The kind data of kind 88.
struct McqGroupData {
    CompositeData members;   // member 0 the question, then the answers
    double x, y;             // top-left corner of the texts (computed)
    int32_t type;            // McqType
    int32_t answer_count;    // the member count minus one once laid out
    McqAnswer* answers;      // owned; state i belongs to member i + 1
    double width, height;    // of the texts (computed)
    Vec2 corners[4];         // the texts' box widened by 0.2: top-left, top-right, bottom-right, bottom-left
    int32_t area_count;
    McqArea* areas;          // owned; no texts or fonts (the members draw themselves)
    uint8_t right_to_left;   // 1: the answers hang from the question's right edge
};

// The group data of kind 88; null for any other object.
McqGroupData* obj_mcq_group_data(FigObject* obj);

// ---- Members --------------------------------------------------------------------------------
// Member 0, or null unless the group has at least two members.
FigObject* mcq_group_question(FigObject* group);
// Member i for 1 ≤ i < member count, else null.
FigObject* mcq_get_member(FigObject* group, int32_t i);
// The group that lists the object and that the object names as its owner;
// null otherwise.
FigObject* mcq_owner_of(FigObject* obj);
// True for member 0 of its owning group.
bool mcq_is_question(FigObject* obj);
// True for member i ≥ 1 of its owning group (*out_index = i when given);
// also true, index untouched, for the only member of a one-member group.
bool mcq_is_answer(FigObject* obj, int32_t* out_index);

// ---- Answer states --------------------------------------------------------------------------
// Appends an unticked answer state: 1; 0 for a non-group or no memory.
int mcq_add_response(FigObject* group, int correct, double value);
// Removes answer state i (from 1) and unticks the others, keeping their
// order, correct flags and values; member i leaves the group and is
// deleted. 1; 0 for a non-group, a missing member, i out of range or a
// group with a single state.
int mcq_group_remove_answer(FigObject* group, int32_t i);
// mcq_group_remove_answer with the clean-up called for each object the
// deletion takes (the figure's own, so that it keeps no trace of them).
int mcq_group_remove_answer_with(FigObject* group, int32_t i, ObjCleanupFn cleanup, void* user_data);
// The answer rule: one answer (0) or several (any other value becomes 1).
// A several-answers group turned into a one-answer group loses its correct
// flags when more than one was set, and its ticks when more than one was
// ticked. 1; 0 for a non-group.
int mcq_group_set_type(FigObject* group, int32_t type);
// The correct flag of answer i (from 1); a one-answer group then clears
// every other flag. 1; 0 for a non-group or i out of range.
int mcq_group_set_correct(FigObject* group, int32_t i, int on);
// The answer rule on answer index (from 0), as mcq_rule_toggle.
int mcq_group_toggle_answer(FigObject* group, int32_t index, int32_t* changed);
int mcq_group_clear_checks(FigObject* group);
// The flags of answer i (from 1); 0 for i out of range or a non-group.
int mcq_is_response_checked(FigObject* group, int32_t i);
int mcq_is_response_correct(FigObject* group, int32_t i);
int mcq_group_any_checked(FigObject* group);
int mcq_group_score(FigObject* group, double* out);

// ---- Layout and texts -----------------------------------------------------------------------
// Stacks the answers under the question and lays out boxes and areas (see
// the file's comment): 1; 0 (no areas) when the group has no member, a
// text cannot be measured or moved, or memory runs out. The answer states
// always end up one per answer member.
int mcq_group_layout(FigObject* group);
// Reads a configuration text: the question section's text becomes member
// 0's content, and each response section's text the content of the answer
// member of the same place. Every answer member keeps one state, with its
// correct flag and value; a section's "check" ticks it. 1; 0 for a
// non-group, a null text, no default font or no memory.
int mcq_group_from_text(FigObject* group, const char* text);
// Moves the whole group so that its corner comes to the position (the
// question moves, the answers follow on the next layout). 1; 0 for a
// non-group, a group without a question or a refused move.
int mcq_group_move_to(FigObject* group, const Vec2* position);

// ---- Typed setters (mark the group changed) -------------------------------------------------
int obj_set_mcq_mode(FigObject* obj, int32_t mode);
int obj_set_mcq_flag(FigObject* obj, int32_t value);
int obj_set_mcq_answer_correct(FigObject* obj, int32_t i, int on);
int obj_mcq_add_answer(FigObject* obj);
int obj_mcq_remove_answer(FigObject* obj, int32_t i);

// ---- Constructors -------------------------------------------------------------------------
// A new empty group: no members, no answers, one answer, left to right.
FigObject* obj_create_dynamic_mcq(ObjectList* list);

extern const FamilyOps mcqgroup_family_ops;
