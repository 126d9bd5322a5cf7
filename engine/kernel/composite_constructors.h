// Constructors of composites (fractions 33, fraction zones 34, groups 82)
// and containers (80, 81). The list owns every result; none (null) means an
// argument is missing, a parent does not fit, or the new object could not
// be prepared (and then the list is as it was).
#pragma once

struct FigObject;
struct ObjectList;

// A new empty fraction, fraction zone or group: always a new one.
FigObject* obj_create_fraction(ObjectList* list);
FigObject* obj_create_fraction_zone(ObjectList* list);
FigObject* obj_create_group(ObjectList* list);
// A new free container: icon size 1 × 1, buttons 0.25 × 0.25, no tokens.
FigObject* obj_create_freecontainer(ObjectList* list);
// A container that follows the point; the point's container is found again
// unless the list keeps duplicates. Null for an object that is no point.
FigObject* obj_create_container_1pt(ObjectList* list, FigObject* point);
