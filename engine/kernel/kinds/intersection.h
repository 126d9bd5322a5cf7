// Intersection points (kind 4): which pairs of objects meet and which of
// their crossings a point stands for.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;

// 1 when the two objects can carry an intersection point.
int obj_inters_pair_valid(FigObject* a, FigObject* b);
// Chooses the crossing of the point's two parents nearest to the position
// and stores its index in the point; may name an existing intersection point
// that stands for the same crossing (*out_existing). 1 on success.
int obj_inters_choose_index(FigObject* point, const Vec2* position, FigObject** out_existing);
