// Composites: objects made of other objects of the figure, their members
// (groups 82, fractions 33, fraction zones 34, question groups 88).
// Membership is a relation of its own, not a dependency: it is kept in the
// composite's member record and in each member's `composite` header field,
// and deleting a composite leaves its members in the list.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct Figure;
struct PolygonSet;
struct SegmentList;

// One piece of a group's outline.
struct CompositeSegment {
    Vec2 a;
    Vec2 b;
};

// The first part of the kind data of kinds 33, 34, 82 and 88.
struct CompositeData {
    int32_t member_count;       // a negative count is read as 0
    FigObject** members;        // owned array, in the order they were added
    int32_t outline_count;
    CompositeSegment* outline;  // owned; a group's outline
    PolygonSet* polygon_set;    // owned, may be null; a group's polygons
};

// The member record of kinds 33, 34, 82 and 88; null for every other object.
CompositeData* obj_get_composite_data(FigObject* obj);
// The member count; 0 when negative or for an object that is no composite.
int32_t obj_get_member_count(FigObject* composite);
// The member array, borrowed until the membership changes, with its count;
// null and 0 without members or for an object that is no composite.
FigObject** obj_get_members(FigObject* composite, int32_t* out_count);
// 1 with a new copy of the member array (the caller frees it), or 1 with
// null and 0 without members; 0 with null and 0 for an object that is no
// composite, a missing output or no memory.
int obj_copy_members(FigObject* composite, int32_t* out_count, FigObject*** out_array);
// The object's composite when that composite lists it; null otherwise.
FigObject* obj_get_composite(FigObject* obj);
// 1 when the composite has a member record, the object names it and is
// among its members; 0 otherwise.
int obj_is_member_of(FigObject* composite, FigObject* obj);
// The outermost composite reached by climbing the owners while each lists
// the object below it; null when the object belongs to none.
FigObject* obj_get_outermost_owner(FigObject* obj);
// True when `owner` holds `obj` through a chain of owning composites.
bool obj_composite_holds(FigObject* owner, FigObject* obj);

// The leaf members of the composite, depth first in member order: a member
// that is itself a composite gives its own leaves (none when it has no
// members), and one met twice gives them once. 1 with a new array that the
// caller frees (null when there are none) and its count; 0 with null and 0
// for an object that is no composite, a missing output or no memory.
int obj_collect_group_leaves(FigObject* composite, FigObject*** out, int32_t* out_count, Figure* fig);

// Makes the object a member of the composite; it leaves a former composite
// first. 1, also when it is a member already. 0 for a missing argument, the
// composite itself, a composite without a member record, an object that
// holds the composite through its own members (membership would go round),
// or no memory (the object has then left its former composite).
int obj_link_member(FigObject* composite, FigObject* obj);
// Takes every occurrence of the object out of the composite's members and
// clears its field when it names the composite: 1. Without a composite or a
// member record only the field is cleared: 0. 0 for a missing object.
int obj_unlink_member(FigObject* obj, FigObject* composite);
// Frees the outline, the polygons and the member array, clears each
// member's field and zeroes the record: 1 (also for null).
int obj_free_composite_data(CompositeData* record);

// Clips the pieces (a group's outline, a fraction's sides) to the
// rectangle. Without a list: 1 as soon as a piece meets it (a piece reduced
// to a point: when the point lies in it). With one: appends every part
// inside and answers 1 when any was appended; otherwise, and on a clipping
// error or a failed append, the list is freed and the answer is 0.
int composite_clip_segments(const WorldRect* rect, int32_t count, const CompositeSegment* pieces,
                            SegmentList* list);

// True when the object's property "class" lists the name among its comma
// separated items (compared exactly); false for null arguments.
bool obj_class_lists(const FigObject* obj, const char* name);
// The number of objects inside a composite or container, members that are
// composites or containers counting their own (when `nested` is set; else
// counting 1 each); −1 for an object that is neither.
int32_t obj_count_leaf_members(FigObject* obj, int nested);
// The sum over the container's tokens (nested containers recursively) of
// their property `name` read as a real number (a comma read as a decimal
// point), or, for a token without it, 1 when its "class" lists the name.
// 1 with the sum; 0 with 0 for missing arguments or a failed nested sum.
struct ContainerData;
int container_sum_property(const ContainerData* data, const char* name, double* out_value);
