// Fractions (kind 33: a numerator text, a bar and a denominator text) and
// fraction zones (kind 34, which add a unit text): their member roles, their
// frame around the three texts and their value.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/kinds/composite.h"

struct FigObject;
struct FamilyOps;
struct NumberValue;
struct SegmentList;

// Corners: top left, bottom left, bottom right, top right.
struct FractionFrame {
    Vec2 corners[4];
};

// Kind data of kinds 33 and 34.
struct FractionData {
    CompositeData members;
    FractionFrame frame;
};

// Member positions of the roles.
enum FractionRole : int32_t {
    FRACTION_NUMERATOR = 0,
    FRACTION_BAR = 1,
    FRACTION_DENOMINATOR = 2,
    FRACTION_UNIT = 3,
};

// The record of kinds 33 and 34; null for every other object.
FractionData* obj_fraction_data(FigObject* obj);
// Clears the whole record: 1; 0 for other kinds.
int obj_init_fraction(FigObject* obj);
// Releases the members as obj_free_composite_data does and clears the
// frame: 1; 0 for other kinds.
int obj_free_fraction_data(FigObject* obj);

// The member in the role's position when the fraction has 3 or 4 members
// (the unit text: 4); null otherwise.
FigObject* obj_get_fraction_numerator(FigObject* fraction);
FigObject* obj_get_fraction_text(FigObject* fraction);
FigObject* obj_get_fraction_denominator(FigObject* fraction);
FigObject* obj_get_fraction_zone_text(FigObject* fraction);
// The object's composite when that is a fraction or zone listing it; null
// otherwise.
FigObject* obj_owning_fraction(FigObject* obj);
// 1 when the object is the numerator or denominator of its composite
// fraction or zone, 2 when it is another member of it, 0 otherwise (also
// for a missing object).
int32_t obj_fraction_member_role(FigObject* obj);
// The object when it is a fraction or zone, else obj_owning_fraction.
FigObject* obj_get_fraction(FigObject* obj);
// 1 when the owning fraction lists the object in the role's position with
// 3 or 4 members (4 for the unit text); the bar must also be of kind 51
// and the unit text of kind 46. 0 otherwise.
int obj_is_fraction_numerator(FigObject* obj);
int obj_is_fraction_bar(FigObject* obj);
int obj_is_fraction_denominator(FigObject* obj);
int obj_is_fraction_unit_text(FigObject* obj);

// The frame from the texts' boxes: 1, or 0 when a term or the bar is
// missing (the frame is then unchanged).
int obj_compute_fraction(FigObject* fraction);
// 1 with the frame of a current, defined fraction or zone; 0 with all
// corners zero otherwise.
int obj_get_fraction_frame(FractionFrame* out, FigObject* fraction);
// A new NumberValue (the caller frees it with mem_free) holding the value
// of the fraction that is the object or owns it: numerator / denominator
// with value type 4; undefined (status 2) without terms, with an undefined
// term or a denominator of 0, except that a zone whose denominator text
// shows no text gives the numerator's value. Null only without memory.
NumberValue* obj_fraction_value(FigObject* obj);
// 1 with the value of the first object the term text references; 0 (and
// a zeroed record) when it references nothing or that object has no value.
int obj_text_reference_value(FigObject* text, NumberValue* out);
// Without a list: 1 when a frame corner lies in the rectangle or a side
// meets it. With one: the frame's sides clipped as composite_clip_segments
// does. 0 also for an object that is no fraction.
int obj_fraction_clip_to_rect(const WorldRect* rect, SegmentList* list, FigObject* fraction);

extern const FamilyOps fraction_family_ops;
