// Where the sequence player puts the pointer to replay a step on an object
// of space: positions of the page as the view shows them.
#pragma once

#include "kernel/geometry/geo_space.h"

struct Figure;
struct FigObject;

// The centre of a net's facet as the view shows it, in figure units of the
// page: the facet itself when the object is a facet of a net, else the
// net's current facet (obj_find_net_facet) when it is defined, else the
// net's first defined facet. Read after a step has moved the net, it is
// where the pointer that dragged the facet comes to rest. 1 with the
// position; 0 with a zero position when there is no such facet or the view
// cannot show its centre.
int seq_net_facet_position(Figure* fig, FigObject* net, Vec2* out);
