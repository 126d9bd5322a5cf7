// Find-or-create constructors of polygons: by n points (27), regular
// polygons and stars (28), and images of polygons (29). Each checks its
// parents, returns the equal object that exists (unless the list keeps
// duplicates) and only otherwise creates a new one. The list owns every
// result; none (null) means the parents or values do not fit.
#pragma once

#include <cstdint>

struct FigObject;
struct ObjectList;

// The polygon through count ≥ 3 pairwise different points, in that order;
// asked again with the same points in the same order, the same polygon.
FigObject* obj_create_polygon(ObjectList* list, int32_t count, FigObject* const* points);
// The regular polygon of n vertices (2 < n <= REGULAR_POLYGON_MAX_VERTICES)
// and step 0 < k < n about the centre, starting at the first vertex (a
// different point); the same centre, vertex, n and k give the same polygon.
FigObject* obj_create_regular_polygon(ObjectList* list, FigObject* centre, FigObject* first_vertex, int32_t n,
                                      int32_t k);
// The image of a polygon (subtype 45-50 and its parents, the polygon
// first), computed before it is returned. search is 0 when the list keeps
// duplicates.
FigObject* obj_create_built_polygon(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                    int32_t subtype);

// The images under the six plane transforms.
FigObject* obj_create_pg_ctrsym(ObjectList* list, FigObject* polygon, FigObject* centre);
FigObject* obj_create_pg_axisym(ObjectList* list, FigObject* polygon, FigObject* axis);
FigObject* obj_create_pg_transl_v(ObjectList* list, FigObject* polygon, FigObject* vector);
FigObject* obj_create_pg_transl_2p(ObjectList* list, FigObject* polygon, FigObject* start, FigObject* end);
FigObject* obj_create_pg_rotate(ObjectList* list, FigObject* polygon, FigObject* centre, FigObject* angle);
FigObject* obj_create_pg_dilate(ObjectList* list, FigObject* polygon, FigObject* centre, FigObject* ratio);
