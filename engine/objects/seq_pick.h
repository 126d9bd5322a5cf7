// Where the pointer picks an object: the point a recorded input names for
// it and the point a replay aims at, for every kind of object the page
// shows.
#pragma once

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// The world position at which the pointer picks the object: a point at its
// position, a text, widget or frame at the middle of its box, a segment at
// its middle, a curve at three quarters of its course, a solid at its
// base, a number at the label that shows it. A text drawn in space (not a
// box object of a 3D view) is picked where the view shows it: then
// *use_second is 1 and *second holds its middle in space. 1 with the
// position; 0 with zeros for a null argument, an object without a place
// to pick or a position that is not finite (use_second and second may be
// null). A value no text shows is picked in its value box.
int seq_pick_position(Figure* fig, FigObject* obj, Vec2* out, int* use_second, Vec2* second);
