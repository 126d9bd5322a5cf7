// Find-or-create constructors of coordinate systems (57, 58) and their
// grids (59). The list owns every result; none (null) means an argument is
// missing, a parent does not fit, or the new object could not be prepared
// (and then the list is as it was).
#pragma once

struct FigObject;
struct ObjectList;

// A system placed by its origin point, with axes (1, 0) and (0, 1): always a
// new one. Everything built on the origin looks up its systems anew.
FigObject* obj_create_coordsystem_1pt(ObjectList* list, FigObject* origin);
// A system whose origin and axis ends follow the three points, in this
// order; the system over the same three points in the same order is found
// again unless the list keeps duplicates.
FigObject* obj_create_coordsystem_3pts(ObjectList* list, FigObject* origin, FigObject* first, FigObject* second);
// An unbounded grid of the system; the system's grid is found again unless
// the list keeps duplicates.
FigObject* obj_create_grid(ObjectList* list, FigObject* coordsystem);
