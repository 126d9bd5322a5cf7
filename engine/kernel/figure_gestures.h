// What the pointer does to an object beyond dragging it: the double-click
// operation, and whether an object can be animated.
#pragma once

struct Figure;
struct FigObject;

// True when the object can be animated: a point that moves freely by itself
// and is not move-locked. False for a missing argument.
bool obj_is_animatable(FigObject* obj, Figure* fig);
// True when animating the object is allowed: an animatable point without
// the move lock, with no uniform object among it and its dependents and no
// move lock on any of them (fig_walk_finds_move_lock). False for a missing
// argument.
bool fig_object_can_animate(FigObject* obj, Figure* fig);
// The double-click operation: a tangram or block-pattern piece whose
// vertices are all free points turns over, mirrored about the horizontal
// line through the mean of its vertices (variant 0) or the vertical one
// (any other variant). 1 when a vertex moved; 0 for a missing argument,
// another object, a move-locked vertex or a vertex that refuses the move
// (the vertices before it stay moved).
int fig_double_click(Figure* fig, FigObject* obj, int variant);
