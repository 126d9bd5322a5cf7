// Replayed inputs that change the shape of an object rather than its
// place: an axis scaled or a line end pulled (resize), a solid's height,
// and a net's facet folded. Each has where the pointer lets go and what is
// imposed once it has.
#pragma once

struct Figure;
struct FigObject;
struct StepRecord;
struct Vec2;

// The solid's height number (its second parent, a free or symbolic
// number): 1 with the value; 0 with 0 for anything else.
int seq_solid_height(FigObject* solid, double* out);
// Sets the solid's height number when it is a free number: 1; 0 for a
// non-finite height, a height number that is symbolic or built, or none.
int seq_set_solid_height(double height, FigObject* solid);
// The point units × the axis's unit vector (normalised first when asked)
// from its system's origin: 1; 0 for an axis that cannot be read, a unit
// vector of length 0 to normalise, a non-finite result or null.
int seq_axis_position(Vec2* out, int normalise, double units, FigObject* axis);
// Where the pointer presses for a resize: on an axis, t units of its
// current unit vector (where the recorded drag began); on a line, its pick
// position is the caller's. 1 when an axis position was given; 0 when the
// object is no axis of a system or a position cannot be had.
int seq_resize_axis_target(const StepRecord* input, FigObject* obj, Vec2* out);
// True for a resize of an axis of a system with a grid when the point the
// recording pressed (t units of the axis's unit vector) lies outside the
// grid's corners: no press could take the axis there, so the value is
// imposed without one. False otherwise and for null.
bool seq_axis_outside_grid(Figure* fig, const StepRecord* input);
// Where the pointer lets go for a resize (5), a height (8) or a facet
// angle (9), from where it pressed: 1 with the position; 0 for another
// type, an object that does not take the input, or non-finite values.
int seq_shape_release(Figure* fig, FigObject* obj, const StepRecord* input, const Vec2* pressed, Vec2* out);
// Imposes the recorded shape: an axis scaled to length w, a line end (1 or
// 2) extended to parameter w, the solid's height number set to z, the
// net's fold angle at the facet set to angle. 1 when imposed; 0 for
// another type, an object that does not take it or non-finite values.
int seq_apply_shape_input(Figure* fig, FigObject* obj, const StepRecord* input);
